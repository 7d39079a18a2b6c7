// The start dialog: which of the three tasks to do, with which languages. It checks the
// choice, creates the file of a new language and lets the main window load the files.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class Form2;
}
namespace platform {
class Dialogs;
}
class TForm_qLangEditor;
class QComboBox;
class QRadioButton;
class QLineEdit;
class QPushButton;

class TForm2 : public QDialog
{
    Q_OBJECT
public:
    TForm2(TForm_qLangEditor& editor, platform::Dialogs& dialogs, QString translationDir,
           QWidget* parent = nullptr);
    ~TForm2() override;

    // Opens the given language file for editing alone, as a double click on it does. False
    // when it could not be opened (the dialog then stays for a choice of the user's own).
    bool CommandLineOpen(const QString& fileName);

    // True once a task has been started; false when the user quit.
    bool taskDone() const { return m_taskDone; }

    QRadioButton* TntRadioButton1() const;
    QRadioButton* TntRadioButton2() const;
    QRadioButton* TntRadioButton3() const;
    QComboBox* TntComboBox_From1() const;
    QComboBox* TntComboBox_To1() const;
    QComboBox* TntComboBox_Existing2() const;
    QComboBox* TntComboBox_Existing3() const;
    QComboBox* TntComboBox_DUMMY() const;
    QLineEdit* Edit_New() const;
    QLineEdit* Edit_OSLang() const;
    QPushButton* TntButton1() const;
    QPushButton* Button_Quit() const;

    void TntButton1Click();
    void Button_QuitClick();

    // Escape or the window manager's close: nothing was chosen, so the editor ends.
    void reject() override;

private:
    void FormCreate();
    QString pathForSelection(const QComboBox* box) const;
    void warn(const QString& text);
    bool startTask(const QString& targetFile, const QString& sourceFile);

    std::unique_ptr<Ui::Form2> ui;
    TForm_qLangEditor& m_editor;
    platform::Dialogs& m_dialogs;
    QString m_translationDir;
    QStringList m_folders; // the folder of each listed language
    bool m_taskDone = false;
};
