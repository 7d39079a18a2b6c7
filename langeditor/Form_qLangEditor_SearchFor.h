// The small window that asks for the text to search in the target texts.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Form_qLangEditor_SearchFor;
}
class QLineEdit;

class TForm_qLangEditor_SearchFor : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_qLangEditor_SearchFor(QWidget* parent = nullptr);
    ~TForm_qLangEditor_SearchFor() override;

    QLineEdit* TntEdit1() const;
    QString searchText() const;

    // Closing by the title bar or Escape counts as Cancel: the caller finds nothing to do.
    void reject() override;

private:
    std::unique_ptr<Ui::Form_qLangEditor_SearchFor> ui;
};
