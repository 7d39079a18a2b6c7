/*
 * Drives the start dialog TForm2 through its three task radio buttons and TntButton1. Each test
 * checks which warning a bad choice raises, or which files end up in the editor's TargetFile and
 * SourceFile, and what the folder holds afterwards. Each test starts from a LanguageFolder holding
 * an index and language files, and ScriptedDialogs records every message box in place of showing
 * it. Tests that rename, add or remove files call create() again, so a fresh editor and dialog are
 * built on the changed folder. Results are read back through taskDone(), the dialog's visibility
 * and the editor's model rows.
 */
#include "EditorFixture.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class StartDialog : public ::testing::Test
{
protected:
    LanguageFolder folder;
    // Stands in for message boxes: it records the text, caption and icon of each one shown, and
    // clear() empties that record.
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm_qLangEditor> editor;
    std::unique_ptr<TForm2> start;

    void SetUp() override
    {
        // Index lines read item=type,width,version, so both items here are TEXT rows with width 0
        // and version "1".
        folder.index({QStringLiteral("A.b=TEXT,0,1"), QStringLiteral("A.c=TEXT,0,1")});
        // Each language() call writes <name>.qlang3 into the folder, which is the name the tests
        // later pass to folder.path.
        folder.language(QStringLiteral("de-de"), {QStringLiteral("A.b=Deutsch")});
        folder.language(QStringLiteral("fr-ca"), {QStringLiteral("A.b=Français")});
        create();
    }
    void create()
    {
        // The editor is built first because the start dialog is given *editor, and both are
        // pointed at the same folder.dir.
        editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
        start = std::make_unique<TForm2>(*editor, dialogs, folder.dir);
        start->show();
    }
    // findText gives -1 for a name not in the list, and setCurrentIndex(-1) then clears the
    // selection rather than picking some other entry.
    static void choose(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }
};

TEST_F(StartDialog, OpensWithTheLanguagesListedAndNoTaskChosen)
{
    // No radio button is checked at first, so pressing TntButton1 straight away gives the "You
    // MUST select a task!" case below.
    EXPECT_FALSE(start->TntRadioButton1()->isChecked() || start->TntRadioButton2()->isChecked() ||
                 start->TntRadioButton3()->isChecked());
    QStringList names;
    // Sorting the entries of TntComboBox_DUMMY keeps the check independent of the order in which
    // the folder lists its files.
    for (int i = 0; i < start->TntComboBox_DUMMY()->count(); ++i)
        names << start->TntComboBox_DUMMY()->itemText(i);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("de-de"), QStringLiteral("fr-ca")}));
    // The target box starts with nothing selected, while the source and existing boxes start on
    // their first entry; this is why a bare translate choice is refused with the "no target"
    // warning.
    EXPECT_EQ(start->TntComboBox_To1()->currentIndex(), -1);
    EXPECT_EQ(start->TntComboBox_From1()->currentIndex(), 0);
    EXPECT_EQ(start->TntComboBox_Existing2()->currentIndex(), 0);
    // Edit_OSLang is never empty at start, and Edit_New begins with the same text.
    EXPECT_FALSE(start->Edit_OSLang()->text().isEmpty());
    EXPECT_EQ(start->Edit_New()->text(), start->Edit_OSLang()->text());
}

// Each invalid choice is answered by its warning; nothing is created or loaded.
TEST_F(StartDialog, InvalidChoicesAreRefusedWithTheirWarning)
{
    // Each case prepares the dialog through its choose function and names the single warning that
    // TntButton1 must then show.
    struct Case
    {
        const char* name;
        std::function<void(TForm2*)> choose;
        QString warning;
    };
    // The two messages are shared by several cases. For example, the "different" warning answers
    // both equal translate languages and a new name equal to its existing base.
    const QString different = QStringLiteral("You have to select 2 different languages!");
    const QString target = QStringLiteral("You have to select a target language!");
    const Case cases[] = {
        {"no task", [](TForm2*) {}, QStringLiteral("You MUST select a task!")},
        {"no target", [](TForm2* d) { d->TntRadioButton1()->setChecked(true); }, target},
        {"same two",
         [](TForm2* d) {
             d->TntRadioButton1()->setChecked(true);
             // Choosing fr-ca on both sides makes source and target equal.
             choose(d->TntComboBox_From1(), QStringLiteral("fr-ca"));
             choose(d->TntComboBox_To1(), QStringLiteral("fr-ca"));
         },
         different},
        {"new equals existing",
         [](TForm2* d) {
             d->TntRadioButton3()->setChecked(true);
             choose(d->TntComboBox_Existing3(), QStringLiteral("de-de"));
             // A new name equal to the language it starts from counts as two equal languages, not
             // as an already existing target.
             d->Edit_New()->setText(QStringLiteral("de-de"));
         },
         different},
        {"new is blank",
         [](TForm2* d) {
             d->TntRadioButton3()->setChecked(true);
             // A name made only of spaces counts as no target chosen.
             d->Edit_New()->setText(QStringLiteral("  "));
         },
         target},
        {"new exists in other letters",
         [](TForm2* d) {
             d->TntRadioButton3()->setChecked(true);
             choose(d->TntComboBox_Existing3(), QStringLiteral("de-de"));
             // FR-CA differs from the existing fr-ca file only in letter case, yet it is refused
             // as already existing, so the comparison ignores case.
             d->Edit_New()->setText(QStringLiteral("FR-CA"));
         },
         QStringLiteral(
             "This target language already exists! You can NOT create a this language - please use "
             "\"Translate/Edit\" or \"edit existing\" !")},
        {"new leaves the folder",
         [](TForm2* d) {
             d->TntRadioButton3()->setChecked(true);
             // The name contains a slash, so it is refused with the list of forbidden characters;
             // after the loop the test checks that no evil.qlang3 appeared in the temporary
             // directory.
             d->Edit_New()->setText(QStringLiteral("../evil"));
         },
         QStringLiteral(
             "The name of the new language must not contain any of these characters: / \\ : * ? \" < > |")},
    };
    // The bytes of fr-ca are kept so that, after every case has run, the file can be shown to be
    // unchanged.
    const QByteArray frBefore = readBytes(folder.path(QStringLiteral("fr-ca.qlang3")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh dialog and editor, and clear() drops the messages of earlier
        // cases, so exactly one message is expected.
        create();
        dialogs.clear();
        c.choose(start.get());
        QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
        // The ASSERT stops this case when zero or several boxes were shown, since first() would
        // then be meaningless.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, c.warning);
        EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("qLang-Editor"));
        EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Warning);
        // A refused choice keeps the dialog open, marks no task done and loads nothing into the
        // editor.
        EXPECT_TRUE(start->isVisible());
        EXPECT_FALSE(start->taskDone());
        EXPECT_FALSE(editor->isLoaded());
    }
    EXPECT_EQ(readBytes(folder.path(QStringLiteral("fr-ca.qlang3"))), frBefore);
    // Three files remain, the index and the two languages, so no refused case created a file.
    EXPECT_EQ(QDir(folder.dir).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QFile::exists(folder.tmp.path() + QStringLiteral("/evil.qlang3")));
}

TEST_F(StartDialog, TranslateAndEditTasksHandTheirFilesToTheEditor)
{
    start->TntRadioButton1()->setChecked(true);
    choose(start->TntComboBox_From1(), QStringLiteral("de-de"));
    choose(start->TntComboBox_To1(), QStringLiteral("fr-ca"));
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    // A valid translate choice marks the task done and hides the dialog; the target is loaded, so
    // row 0 (A.b) holds the French text.
    EXPECT_TRUE(start->taskDone());
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(editor->TargetFile, folder.path(QStringLiteral("fr-ca.qlang3")));
    EXPECT_EQ(editor->SourceFile, folder.path(QStringLiteral("de-de.qlang3")));
    EXPECT_EQ(editor->model()->row(0).Caption, QStringLiteral("Français"));

    // The edit-existing task on a fresh dialog leaves SourceFile empty, so only the target is
    // opened.
    create();
    start->TntRadioButton2()->setChecked(true);
    choose(start->TntComboBox_Existing2(), QStringLiteral("de-de"));
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    EXPECT_EQ(editor->TargetFile, folder.path(QStringLiteral("de-de.qlang3")));
    EXPECT_TRUE(editor->SourceFile.isEmpty());
    // dialogs was not cleared between the two tasks, so this check covers the translate task above
    // as well.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(StartDialog, ANewLanguageStartsAsAnEmptyFileAndGetsItsItemsAtTheSave)
{
    start->TntRadioButton3()->setChecked(true);
    choose(start->TntComboBox_Existing3(), QStringLiteral("de-de"));
    start->Edit_New()->setText(QStringLiteral("it-it"));
    const QString created = folder.path(QStringLiteral("it-it.qlang3"));
    // Creating a language makes the target file at once but leaves it empty; the editor gets de-de
    // as its source.
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    ASSERT_TRUE(start->taskDone());
    EXPECT_EQ(readBytes(created), QByteArray()); // nothing is written before the first save
    EXPECT_EQ(editor->TargetFile, created);
    EXPECT_EQ(editor->SourceFile, folder.path(QStringLiteral("de-de.qlang3")));
    // close() writes the target, and A.c, which was never selected, gets no line at all.
    editor->close();
    // The first row was shown, so it has its (empty) line.
    EXPECT_EQ(readBytes(created), utf16File({QStringLiteral("A.b=")}));
}

// Language files are listed by their base names in small letters and found whatever letters
// their names are written in, as the system's own file names are.
TEST_F(StartDialog, FilesNamedInCapitalsAreListedAndOpened)
{
    QFile::rename(folder.path(QStringLiteral("fr-ca.qlang3")), folder.path(QStringLiteral("FR-CA.qlang3")));
    folder.language(QStringLiteral("pt-BR"), {QStringLiteral("A.b=Português")});
    folder.language(QStringLiteral("EN"), {QStringLiteral("A.b=English")});
    create();
    QStringList names;
    for (int i = 0; i < start->TntComboBox_DUMMY()->count(); ++i)
        names << start->TntComboBox_DUMMY()->itemText(i);
    // All four names are listed in small letters, whatever the case of their file names.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("de-de"), QStringLiteral("en"), QStringLiteral("fr-ca"),
                                  QStringLiteral("pt-br")}));

    struct Case
    {
        QString target, file, caption;
    };
    // Each case pairs the small-letter list entry with the file name it must open and that file's
    // A.b text.
    const Case cases[] = {
        {QStringLiteral("en"), QStringLiteral("EN.qlang3"), QStringLiteral("English")},
        {QStringLiteral("pt-br"), QStringLiteral("pt-BR.qlang3"), QStringLiteral("Português")},
        {QStringLiteral("fr-ca"), QStringLiteral("FR-CA.qlang3"), QStringLiteral("Français")}};
    for (const Case& c : cases) {
        // Editing alone.
        create();
        start->TntRadioButton2()->setChecked(true);
        // Choosing the lowered entry must open the file under its real spelling; for example,
        // pt-br opens pt-BR.qlang3.
        choose(start->TntComboBox_Existing2(), c.target);
        QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
        ASSERT_TRUE(start->taskDone()) << c.file.toStdString();
        EXPECT_EQ(editor->TargetFile, folder.path(c.file));
        EXPECT_EQ(editor->model()->row(0).Caption, c.caption);
        // Translating from it.
        create();
        start->TntRadioButton1()->setChecked(true);
        choose(start->TntComboBox_From1(), c.target);
        choose(start->TntComboBox_To1(), QStringLiteral("de-de"));
        QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
        ASSERT_TRUE(start->taskDone()) << c.file.toStdString();
        EXPECT_EQ(editor->SourceFile, folder.path(c.file));
        // Used as a source, the file's A.b text appears in Memo_Orginal for the selected row 0.
        EXPECT_EQ(editor->Memo_Orginal()->toPlainText(), c.caption);
    }
    // No message may have been shown in any round; if one was, their joined texts are printed.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

// A new language is created under the name as typed; it is found again by that name.
TEST_F(StartDialog, ANewLanguageNamedInCapitalsCanBeOpenedAgain)
{
    start->TntRadioButton3()->setChecked(true);
    choose(start->TntComboBox_Existing3(), QStringLiteral("de-de"));
    // Fr-FR is in mixed case, and the file is created under exactly that spelling.
    start->Edit_New()->setText(QStringLiteral("Fr-FR"));
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    ASSERT_TRUE(start->taskDone());
    const QString created = folder.path(QStringLiteral("Fr-FR.qlang3"));
    EXPECT_EQ(editor->TargetFile, created);
    // Typing into Memo_Edit sets row 0's caption, which the following close() saves into
    // Fr-FR.qlang3.
    editor->Memo_Edit()->setPlainText(QStringLiteral("Bonjour"));
    editor->close();

    create();
    start->TntRadioButton2()->setChecked(true);
    // The list offers the file as fr-fr, and choosing that entry must reopen Fr-FR.qlang3 with the
    // saved "Bonjour".
    choose(start->TntComboBox_Existing2(), QStringLiteral("fr-fr"));
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    ASSERT_TRUE(start->taskDone());
    EXPECT_EQ(editor->TargetFile, created);
    EXPECT_EQ(editor->model()->row(0).Caption, QStringLiteral("Bonjour"));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // Reopening did not create a second file spelled in small letters.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("fr-fr.qlang3"))));
}

TEST_F(StartDialog, AFolderWithoutLanguagesSaysSo)
{
    // With both language files removed only the index is left, so the edit-existing task has
    // nothing to pick and must report that.
    QFile::remove(folder.path(QStringLiteral("de-de.qlang3")));
    QFile::remove(folder.path(QStringLiteral("fr-ca.qlang3")));
    create();
    start->TntRadioButton2()->setChecked(true);
    QTest::mouseClick(start->TntButton1(), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().text.startsWith(QStringLiteral("There is no language file")));
    EXPECT_FALSE(start->taskDone());
}

TEST_F(StartDialog, QuitEndsWithoutATask)
{
    // Quit hides the dialog without marking a task done or loading anything into the editor.
    QTest::mouseClick(start->Button_Quit(), Qt::LeftButton);
    EXPECT_FALSE(start->isVisible());
    EXPECT_FALSE(start->taskDone());
    EXPECT_FALSE(editor->isLoaded());
}

} // namespace
