// The merge window: which other language file, which items (by name fragments) and whether
// texts already present may be overwritten.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Form_qlang3Editor_merge;
}
namespace platform {
class Dialogs;
}
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QPushButton;

class TForm_qlang3Editor_merge : public QDialog
{
    Q_OBJECT
public:
    TForm_qlang3Editor_merge(platform::Dialogs& dialogs, const QString& translationDir,
                             QWidget* parent = nullptr);
    ~TForm_qlang3Editor_merge() override;

    bool confirmed() const { return m_confirmed; }
    QString fileName() const;
    // The name fragments as typed, one per line (an empty memo gives no lines).
    QStringList filterLines() const;
    bool overwrite() const;

    QLineEdit* AdvFileNameEdit1() const;
    QPlainTextEdit* Memo1() const;
    QCheckBox* CheckBox_Overwrite() const;
    QPushButton* Button_Ok() const;
    QPushButton* Button_Cancel() const;

    void reject() override;

private:
    void FormCreate();
    void Button_OkClick();
    void Button_CancelClick();
    void BrowseClick();

    std::unique_ptr<Ui::Form_qlang3Editor_merge> ui;
    platform::Dialogs& m_dialogs;
    QString m_startFolder;
    bool m_confirmed = false;
};
