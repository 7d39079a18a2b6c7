/*
 * Dialog that collects part of an item name to jump to. Ok, or Return in the edit, accepts it.
 * Cancel empties the edit before rejecting, so jumpText() of a cancelled dialog returns an empty
 * string.
 */
#include "Form_qLangEditor_JumpTo.h"

#include "EditorWindowFlags.h"
#include "ui_Form_qLangEditor_JumpTo.h"

TForm_qLangEditor_JumpTo::TForm_qLangEditor_JumpTo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_qLangEditor_JumpTo>())
{
    ui->setupUi(this);
    applySmallWindowStyle(this, true);
    connect(ui->Button_Cancel, &QPushButton::clicked, this, &TForm_qLangEditor_JumpTo::reject);
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->TntEdit1, &QLineEdit::returnPressed, this, &QDialog::accept);
}

TForm_qLangEditor_JumpTo::~TForm_qLangEditor_JumpTo() = default;

QLineEdit* TForm_qLangEditor_JumpTo::TntEdit1() const
{
    return ui->TntEdit1;
}

QString TForm_qLangEditor_JumpTo::jumpText() const
{
    return ui->TntEdit1->text();
}

// Escape and the Cancel button both arrive here, so every rejection leaves the edit empty.
void TForm_qLangEditor_JumpTo::reject()
{
    ui->TntEdit1->clear();
    QDialog::reject();
}
