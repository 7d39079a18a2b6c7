// The small window that asks for (part of) an item name to jump to.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Form_qLangEditor_JumpTo;
}
class QLineEdit;

class TForm_qLangEditor_JumpTo : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_qLangEditor_JumpTo(QWidget* parent = nullptr);
    ~TForm_qLangEditor_JumpTo() override;

    QLineEdit* TntEdit1() const;
    QString jumpText() const;
    void reject() override; // as Cancel

private:
    std::unique_ptr<Ui::Form_qLangEditor_JumpTo> ui;
};
