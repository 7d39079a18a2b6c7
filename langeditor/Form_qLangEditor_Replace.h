// The window that asks for a text and its replacement in every target text.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Form_qLangEditor_Replace;
}
class QLineEdit;

class TForm_qLangEditor_Replace : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_qLangEditor_Replace(QWidget* parent = nullptr);
    ~TForm_qLangEditor_Replace() override;

    QLineEdit* TntEdit1() const;
    QLineEdit* TntEdit2() const;
    void reject() override; // as Cancel

private:
    std::unique_ptr<Ui::Form_qLangEditor_Replace> ui;
};
