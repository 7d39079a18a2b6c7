/*
 * Dialog that asks for a text (TntEdit1) and its replacement (TntEdit2). Only the Ok button is
 * connected to accept, and Cancel rejects through the override below.
 */
#include "Form_qLangEditor_Replace.h"

#include "EditorWindowFlags.h"
#include "ui_Form_qLangEditor_Replace.h"

TForm_qLangEditor_Replace::TForm_qLangEditor_Replace(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_qLangEditor_Replace>())
{
    ui->setupUi(this);
    applySmallWindowStyle(this, false);
    connect(ui->Button_Cancel, &QPushButton::clicked, this, &TForm_qLangEditor_Replace::reject);
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
}

TForm_qLangEditor_Replace::~TForm_qLangEditor_Replace() = default;

QLineEdit* TForm_qLangEditor_Replace::TntEdit1() const
{
    return ui->TntEdit1;
}

QLineEdit* TForm_qLangEditor_Replace::TntEdit2() const
{
    return ui->TntEdit2;
}

// Cancel and Escape clear only the text to find; the replacement edit keeps what was typed.
void TForm_qLangEditor_Replace::reject()
{
    ui->TntEdit1->clear();
    QDialog::reject();
}
