// A translation folder the user may not write: the editor reads the program's files, lists the
// user's own first and saves into the user's folder; the program's folder stays as it was.
#include "EditorFixture.h"
#include "EditorStartup.h"
#include "FakeUsers.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <map>

namespace {

std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = readBytes(path);
    }
    return files;
}

// Fixture that builds a temporary tree with a program folder under bin and a user folder under
// data, and points XDG_DATA_HOME at data so the editor's user folder resolves inside the temporary
// tree.
class EditorUserFolder : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString appDir = tmp.path() + QStringLiteral("/bin");
    QString program = appDir + QStringLiteral("/Translation");
    QString dataHome = tmp.path() + QStringLiteral("/data");
    // The folder the tests expect saves to land in whenever the program folder refuses writes.
    QString own = dataHome + QStringLiteral("/linkpace/translation");
    ScriptedDialogs dialogs;
    FakeUsers users;
    // Member initializers run before SetUp changes the variable, so these two hold the original
    // environment, and TearDown can restore it or unset it.
    QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");

    void SetUp() override
    {
        // This must happen before any run(), or the editor would resolve its user folder outside
        // the temporary tree.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QDir().mkpath(program);
        // The index has two items, A.b and A.c. Only de-de has a text for A.c, so fr-ca's row 1 is
        // the empty one the tests type into.
        writeBytes(program + QStringLiteral("/index.txt"),
                   ansiFile({QStringLiteral("A.b=TEXT,0,1"), QStringLiteral("A.c=TEXT,0,1")}));
        writeBytes(program + QStringLiteral("/de-de.qlang3"),
                   utf16File({QStringLiteral("A.b=Deutsch"), QStringLiteral("A.c=Zwei")}));
        writeBytes(program + QStringLiteral("/fr-ca.qlang3"), utf16File({QStringLiteral("A.b=Français")}));
        writeBytes(program + QStringLiteral("/en-us.qlang3"), utf16File({QStringLiteral("A.b=English")}));
    }
    void TearDown() override
    {
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Starts the editor on the start dialog's choice; `work` runs on the main window.
    void run(std::function<void(TForm2*)> choose, std::function<void(TForm_qLangEditor*)> work)
    {
        // onStartDialog defers the choice with a zero-time single shot, so it runs from the event
        // loop after the hook returns rather than inside it.
        EditorStartOptions options;
        options.dialogs = &dialogs;
        options.users = &users;
        options.appDir = appDir;
        options.exePath = appDir + QStringLiteral("/qlang3-editor");
        options.runEventLoop = false;
        options.onStartDialog = [choose](TForm2* d) { QTimer::singleShot(0, d, [d, choose] { choose(d); }); };
        options.onMainWindow = std::move(work);
        // The machine folder also lives under the temporary tree, so nothing outside it is
        // touched.
        RunEditor({options.exePath, QStringLiteral("--machine"), tmp.path() + QStringLiteral("/machine")},
                  options);
    }
    // Radio button 2 selects editing an existing language. If the name is not in the combo,
    // findText gives -1 and setCurrentIndex clears the selection before the button is clicked.
    static void editExisting(TForm2* d, const QString& name)
    {
        d->TntRadioButton2()->setChecked(true);
        d->TntComboBox_Existing2()->setCurrentIndex(d->TntComboBox_Existing2()->findText(name));
        d->TntButton1Click();
    }
    // Clears the memo with select-all and Delete, then types key by key, so the editor sees real
    // key events and not a programmatic text change.
    static void typeIn(TForm_qLangEditor* w, int row, const QString& text)
    {
        w->stepToRow(row);
        w->Memo_Edit()->setFocus();
        w->Memo_Edit()->selectAll();
        QTest::keyClick(w->Memo_Edit(), Qt::Key_Delete);
        QTest::keyClicks(w->Memo_Edit(), text);
    }
};

TEST_F(EditorUserFolder, AReadOnlyProgramFolderSendsTheSavesToTheUsersFolder)
{
    // Taken before the folder is made read-only and compared at the very end, so any write to the
    // program folder by any of the four runs fails the test.
    const auto shipped = snapshot(program);
    RefusingFolder refusing(program);
    if (!refusing.refuses())
        GTEST_SKIP() << "this file system offers no way to refuse writes to this user";

    // Editing a shipped language: read from the program's folder, saved as the user's own.
    bool shown = false;
    run([](TForm2* d) { editExisting(d, QStringLiteral("fr-ca")); },
        [&](TForm_qLangEditor* w) {
            shown = true;
            // Before saving, the file is still read from the program's folder while the save
            // target is already the user's copy.
            EXPECT_EQ(w->TargetFile, program + QStringLiteral("/fr-ca.qlang3"));
            EXPECT_EQ(w->saveFile(), own + QStringLiteral("/fr-ca.qlang3"));
            typeIn(w, 1, QStringLiteral("Deux"));
            EXPECT_TRUE(w->Button_SaveTranslationClick());
            // After the first save the editor switches to the user's copy, and its versions file
            // sits beside it.
            EXPECT_EQ(w->TargetFile, own + QStringLiteral("/fr-ca.qlang3"));
            EXPECT_EQ(w->versionsFile(), own + QStringLiteral("/fr-ca.qlang3.versions"));
            w->close();
        });
    ASSERT_TRUE(shown);
    // No dialog may appear; on failure the message joins every dialog text with '|'.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    const QByteArray saved = readBytes(own + QStringLiteral("/fr-ca.qlang3"));
    // mid(2) leaves out the two leading bytes of the encoded file, so the line can be matched
    // inside the saved file. The untouched A.b text must survive next to the typed one.
    EXPECT_TRUE(saved.contains(utf16File({QStringLiteral("A.b=Français")}).mid(2))) << saved.toHex().data();
    EXPECT_TRUE(saved.contains(utf16File({QStringLiteral("A.c=Deux")}).mid(2))) << saved.toHex().data();
    // The index is copied into the user's folder as Index.txt, with a capital I.
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/Index.txt")).isFile());
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/fr-ca.qlang3.versions")).isFile());

    // The next start lists the user's copy in the shipped one's place and opens it; a new
    // language is made in the user's folder too.
    shown = false;
    QStringList listed;
    run(
        [&](TForm2* d) {
            for (int i = 0; i < d->TntComboBox_DUMMY()->count(); ++i)
                listed << d->TntComboBox_DUMMY()->itemText(i);
            editExisting(d, QStringLiteral("fr-ca"));
        },
        [&](TForm_qLangEditor* w) {
            shown = true;
            EXPECT_EQ(w->TargetFile, own + QStringLiteral("/fr-ca.qlang3"));
            // The text typed in the first run is read back from the user's copy.
            EXPECT_EQ(w->model()->row(1).Caption, QStringLiteral("Deux"));
            QStringList menu;
            for (QAction* a : w->changeToActions())
                menu << a->text();
            // The main window's change-to menu must list the same names, in the same order, as the
            // start dialog.
            EXPECT_EQ(menu, listed);
            w->close();
        });
    ASSERT_TRUE(shown);
    // fr-ca appears once and first, because the user's copy takes the shipped one's place; the
    // shipped languages follow.
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("fr-ca"), QStringLiteral("de-de"), QStringLiteral("en-us")}));

    run(
        [](TForm2* d) {
            // Radio button 3 makes a new language, here "it", starting from de-de.
            d->TntRadioButton3()->setChecked(true);
            d->Edit_New()->setText(QStringLiteral("it"));
            d->TntComboBox_Existing3()->setCurrentIndex(
                d->TntComboBox_Existing3()->findText(QStringLiteral("de-de")));
            d->TntButton1Click();
        },
        [&](TForm_qLangEditor* w) {
            EXPECT_EQ(w->TargetFile, own + QStringLiteral("/it.qlang3"));
            w->close();
        });
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/it.qlang3")).isFile());
    // A shipped name cannot be made again as a new language of the user's.
    run(
        [](TForm2* d) {
            // en-us exists only in the program's folder. The button must refuse the name, so Quit
            // ends the start dialog and the main-window callback must never run.
            d->TntRadioButton3()->setChecked(true);
            d->Edit_New()->setText(QStringLiteral("en-us"));
            d->TntButton1Click();
            d->Button_QuitClick();
        },
        [](TForm_qLangEditor*) { ADD_FAILURE() << "an existing name was made anew"; });
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("/en-us.qlang3")));
    EXPECT_EQ(snapshot(program), shipped);
}

TEST_F(EditorUserFolder, AWritableProgramFolderIsSavedIntoAsBefore)
{
    // No RefusingFolder here, so the program folder stays writable and the save target equals the
    // file that was read.
    bool shown = false;
    run([](TForm2* d) { editExisting(d, QStringLiteral("fr-ca")); },
        [&](TForm_qLangEditor* w) {
            shown = true;
            EXPECT_EQ(w->saveFile(), w->TargetFile);
            typeIn(w, 1, QStringLiteral("Deux"));
            EXPECT_TRUE(w->Button_SaveTranslationClick());
            w->close();
        });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(readBytes(program + QStringLiteral("/fr-ca.qlang3"))
                    .contains(utf16File({QStringLiteral("A.c=Deux")}).mid(2)));
    // The user's folder must not even be created when it is not needed.
    EXPECT_FALSE(QFileInfo::exists(own));
}

} // namespace
