/*
 * Dialog that asks for the text to search for. Ok, or Return in the edit, accepts it. Cancel
 * empties the edit before rejecting, so searchText() of a cancelled dialog returns an empty
 * string.
 */
#include "Form_qLangEditor_SearchFor.h"

#include "EditorWindowFlags.h"
#include "ui_Form_qLangEditor_SearchFor.h"

TForm_qLangEditor_SearchFor::TForm_qLangEditor_SearchFor(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_qLangEditor_SearchFor>())
{
    ui->setupUi(this);
    applySmallWindowStyle(this, true);
    connect(ui->Button_Cancel, &QPushButton::clicked, this, &TForm_qLangEditor_SearchFor::reject);
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->TntEdit1, &QLineEdit::returnPressed, this, &QDialog::accept);
}

TForm_qLangEditor_SearchFor::~TForm_qLangEditor_SearchFor() = default;

QLineEdit* TForm_qLangEditor_SearchFor::TntEdit1() const
{
    return ui->TntEdit1;
}

QString TForm_qLangEditor_SearchFor::searchText() const
{
    return ui->TntEdit1->text();
}

// The Cancel button and Escape both come here, so the edit is emptied on every rejection.
void TForm_qLangEditor_SearchFor::reject()
{
    ui->TntEdit1->clear();
    QDialog::reject();
}
