/*
 * Runs the start dialog, where the user picks one of three tasks: translate one language into
 * another, edit an existing language alone, or create a new language from an existing one.
 * FormCreate fills five combo boxes with the same list of found language files, and m_folders
 * holds each entry's folder at the same index. TntButton1Click checks the choice, creates the new
 * file when that task is chosen, and passes target and source paths to the main window through
 * startTask. The dialog is accepted only when that load succeeds, and m_taskDone tells the caller
 * whether a task was started.
 */
#include "Form2.h"

#include "Dialogs.h"
#include "EditorIcons.h"
#include "EditorWindowFlags.h"
#include "Form_qLangEditor.h"
#include "LanguageFile.h"
#include "LanguageList.h"
#include "Machine.h"
#include "ProgramData.h"
#include "ui_Form2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCaption = QStringLiteral("qLang-Editor");

// Characters that would make the new language's name leave the translation folder or that
// no file name on the system may hold.
bool isUsableBaseName(const QString& name)
{
    // The set holds the path separators and the characters a Windows file name cannot contain.
    // Control characters below 32 are refused as well, so "de/ch" or a name with a tab gives
    // false.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            return false;
    // "." or ".." alone would name the folder itself or its parent rather than a new file.
    return name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

TForm2::TForm2(TForm_qLangEditor& editor, platform::Dialogs& dialogs, QString translationDir, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form2>()), m_editor(editor), m_dialogs(dialogs),
      m_translationDir(std::move(translationDir))
{
    ui->setupUi(this);
    applyEditorFont(this);
    setWindowIcon(editor_icons::programIcon());
    // The title bar gets no close button. Quit and Escape both end in reject, which records that
    // no task was chosen.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The size is fixed after setupUi and the font, so the size hint already reflects the final
    // layout.
    setFixedSize(size().expandedTo(sizeHint()));
    centreOnScreen(this);
    // This hidden box holds the same entries as the visible ones. It serves only as the reference
    // for the entry count and the names in pathForSelection.
    ui->TntComboBox_DUMMY->hide();

    connect(ui->TntButton1, &QPushButton::clicked, this, &TForm2::TntButton1Click);
    connect(ui->Button_Quit, &QPushButton::clicked, this, &TForm2::Button_QuitClick);
    // Choosing a language of a task chooses the task as well.
    connect(ui->TntComboBox_From1, &QComboBox::activated, ui->TntRadioButton1,
            [this] { ui->TntRadioButton1->setChecked(true); });
    connect(ui->TntComboBox_To1, &QComboBox::activated, ui->TntRadioButton1,
            [this] { ui->TntRadioButton1->setChecked(true); });
    connect(ui->TntComboBox_Existing2, &QComboBox::activated, ui->TntRadioButton2,
            [this] { ui->TntRadioButton2->setChecked(true); });
    connect(ui->TntComboBox_Existing3, &QComboBox::activated, ui->TntRadioButton3,
            [this] { ui->TntRadioButton3->setChecked(true); });
    // textEdited fires only when the user types, not on the setText in FormCreate, so filling in
    // the default name does not choose task three.
    connect(ui->Edit_New, &QLineEdit::textEdited, ui->TntRadioButton3,
            [this] { ui->TntRadioButton3->setChecked(true); });
    // Runs after the connections. setCurrentIndex does not emit activated, so the default
    // selections choose no task.
    FormCreate();
}

TForm2::~TForm2() = default;

QRadioButton* TForm2::TntRadioButton1() const
{
    return ui->TntRadioButton1;
}
QRadioButton* TForm2::TntRadioButton2() const
{
    return ui->TntRadioButton2;
}
QRadioButton* TForm2::TntRadioButton3() const
{
    return ui->TntRadioButton3;
}
QComboBox* TForm2::TntComboBox_From1() const
{
    return ui->TntComboBox_From1;
}
QComboBox* TForm2::TntComboBox_To1() const
{
    return ui->TntComboBox_To1;
}
QComboBox* TForm2::TntComboBox_Existing2() const
{
    return ui->TntComboBox_Existing2;
}
QComboBox* TForm2::TntComboBox_Existing3() const
{
    return ui->TntComboBox_Existing3;
}
QComboBox* TForm2::TntComboBox_DUMMY() const
{
    return ui->TntComboBox_DUMMY;
}
QLineEdit* TForm2::Edit_New() const
{
    return ui->Edit_New;
}
QLineEdit* TForm2::Edit_OSLang() const
{
    return ui->Edit_OSLang;
}
QPushButton* TForm2::TntButton1() const
{
    return ui->TntButton1;
}
QPushButton* TForm2::Button_Quit() const
{
    return ui->Button_Quit;
}

void TForm2::FormCreate()
{
    // The default name for a new language is built from the system's language and country codes:
    // "DE" and "at" give "de-at". It is also shown as the system's language.
    const QString code = (UserLanguageCode() + QLatin1Char('-') + UserCountryCode()).toLower().trimmed();
    ui->Edit_OSLang->setText(code);
    ui->Edit_New->setText(code);

    QComboBox* const lists[] = {ui->TntComboBox_From1, ui->TntComboBox_To1, ui->TntComboBox_Existing2,
                                ui->TntComboBox_Existing3, ui->TntComboBox_DUMMY};
    for (QComboBox* box : lists)
        box->clear();
    // The user's own translations first: one of the same name hides the one that ships.
    FindLanguageFiles(TranslationReadDirs(m_translationDir));
    // Copied right after the search, so entry i of every combo box stays paired with the folder at
    // index i.
    m_folders = LanguageFolders;
    for (const QString& name : LanguageFiles) {
        for (QComboBox* box : lists)
            box->addItem(name);
    }
    // With no language found, the boxes stay at -1 and pathForSelection returns an empty path.
    if (ui->TntComboBox_DUMMY->count() > 0) {
        ui->TntComboBox_From1->setCurrentIndex(0);
        ui->TntComboBox_Existing2->setCurrentIndex(0);
        ui->TntComboBox_Existing3->setCurrentIndex(0);
    }
    // The target starts blank so that task one needs an explicit choice. An empty target is caught
    // by the target check in TntButton1Click.
    ui->TntComboBox_To1->setCurrentIndex(-1);
}

QString TForm2::pathForSelection(const QComboBox* box) const
{
    const int index = box->currentIndex();
    // The bounds come from the hidden box, which was filled in the same loop as the visible ones.
    // Index -1 (nothing chosen) gives an empty path.
    if (index < 0 || index >= ui->TntComboBox_DUMMY->count())
        return QString();
    // The list holds base names in small letters; the file may be written in capitals.
    return platform::findPathCaseInsensitive(m_folders.value(index, m_translationDir) + QLatin1Char('/') +
                                             ui->TntComboBox_DUMMY->itemText(index) +
                                             QStringLiteral(".qlang3"));
}

void TForm2::warn(const QString& text)
{
    m_dialogs.messageBox(this, text, kCaption, platform::MsgIcon::Warning);
}

// The editor's file fields are set first because Button_LoadIndexClick reads them. On a failed
// load the editor has already shown the error, and the dialog stays open for another choice.
bool TForm2::startTask(const QString& targetFile, const QString& sourceFile)
{
    m_editor.TargetFile = targetFile;
    m_editor.SourceFile = sourceFile;
    if (!m_editor.Button_LoadIndexClick())
        return false;
    m_taskDone = true;
    accept();
    return true;
}

void TForm2::TntButton1Click()
{
    const bool task1 = ui->TntRadioButton1->isChecked();
    const bool task2 = ui->TntRadioButton2->isChecked();
    const bool task3 = ui->TntRadioButton3->isChecked();
    if (!task1 && !task2 && !task3) {
        warn(QStringLiteral("You MUST select a task!"));
        return;
    }
    // Every task starts from a language that exists; with none there is nothing to choose.
    if (ui->TntComboBox_DUMMY->count() == 0) {
        warn(QStringLiteral("There is no language file in the folder \"%1\"!")
                 .arg(QDir::toNativeSeparators(m_translationDir)));
        return;
    }

    if (task1) {
        // Comparing the displayed names catches the same language chosen as both source and
        // target.
        if (ui->TntComboBox_From1->currentText() == ui->TntComboBox_To1->currentText()) {
            warn(QStringLiteral("You have to select 2 different languages!"));
            return;
        }
        if (ui->TntComboBox_To1->currentText().trimmed().isEmpty()) {
            warn(QStringLiteral("You have to select a target language!"));
            return;
        }
        // "To" is the file being edited; "From" supplies the texts shown beside it as the
        // original.
        startTask(pathForSelection(ui->TntComboBox_To1), pathForSelection(ui->TntComboBox_From1));
        return;
    }
    if (task2) {
        // Editing alone uses no source file, so the original memo stays empty.
        startTask(pathForSelection(ui->TntComboBox_Existing2), QString());
        return;
    }

    const QString newName = ui->Edit_New->text();
    // This compares the exact text; a name that differs from the base language only in letter case
    // is caught by the existence check below.
    if (ui->TntComboBox_Existing3->currentText() == newName) {
        warn(QStringLiteral("You have to select 2 different languages!"));
        return;
    }
    if (newName.trimmed().isEmpty()) {
        warn(QStringLiteral("You have to select a target language!"));
        return;
    }
    if (!isUsableBaseName(newName)) {
        warn(QStringLiteral(
            "The name of the new language must not contain any of these characters: / \\ : * ? \" < > |"));
        return;
    }
    const QString fileName = newName + QStringLiteral(".qlang3");
    // A new language is the user's own: it goes where the user may write.
    const QString folder = TranslationWriteDir(m_translationDir);
    const QString newPath = folder + QLatin1Char('/') + fileName;
    // The system's file names ignore letter case: DE-DE names the file de-de too.
    bool exists = false;
    for (const QString& listed : TranslationReadDirs(m_translationDir))
        exists = exists || QFileInfo::exists(langfile::PathNoCase(listed, fileName));
    if (exists) {
        warn(QStringLiteral(
            "This target language already exists! You can NOT create a this language - please use "
            "\"Translate/Edit\" or \"edit existing\" !"));
        return;
    }
    // If the folder cannot be made, the problem surfaces as the open failure below.
    QDir().mkpath(folder);
    QFile file(newPath);
    // NewOnly makes the open fail if the file appeared after the check above, so an existing
    // translation is never truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_dialogs.messageBox(this,
                             QStringLiteral("The file \"%1\" could not be created:\r\n%2")
                                 .arg(QDir::toNativeSeparators(newPath), file.errorString()),
                             kCaption, platform::MsgIcon::Error);
        return;
    }
    // The new file is left empty: the load builds the rows from the index and takes the original
    // texts from the chosen base language.
    file.close();
    startTask(newPath, pathForSelection(ui->TntComboBox_Existing3));
}

void TForm2::Button_QuitClick()
{
    // Cleared before the dialog closes, so a caller that reads taskDone after exec sees that the
    // user quit.
    m_taskDone = false;
    QDialog::reject();
}

void TForm2::reject()
{
    // Every way of closing passes through Button_QuitClick, which calls QDialog::reject directly;
    // calling this override there would recurse.
    Button_QuitClick();
}

bool TForm2::CommandLineOpen(const QString& fileName)
{
    // Choosing task two makes TntButton1Click take the edit-existing path.
    ui->TntRadioButton2->setChecked(true);
    // Handles both separators. With no separator, lastIndexOf returns -1 and mid(0) keeps the
    // whole name.
    const int slash = qMax(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
    QString base = fileName.mid(slash + 1);
    // Drops the seven characters of ".qlang3": "C:\x\DE-DE.qlang3" becomes "DE-DE", then "de-de".
    base.chop(7);
    base = base.toLower();
    for (int i = 0; i < ui->TntComboBox_Existing2->count(); ++i) {
        // A listed name is opened through the same checks and folder pairing as a choice made in
        // the dialog.
        if (ui->TntComboBox_Existing2->itemText(i).toLower() == base) {
            ui->TntComboBox_Existing2->setCurrentIndex(i);
            TntButton1Click();
            // False here means the load failed and the dialog stays open.
            return m_taskDone;
        }
    }
    // A file that names no known language is still a language file the user asked for.
    if (!QFileInfo(fileName).isFile()) {
        m_dialogs.messageBox(
            this, QStringLiteral("The file \"%1\" does not exist.").arg(QDir::toNativeSeparators(fileName)),
            kCaption, platform::MsgIcon::Warning);
        return false;
    }
    // The absolute path makes the target, its save location and its review record independent of
    // the working directory.
    return startTask(QFileInfo(fileName).absoluteFilePath(), QString());
}
