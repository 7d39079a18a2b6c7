/*
 * Tests how the editor starts up: which folder and files RunEditor takes from the command line or
 * from the start dialog (TForm2), and that it writes the file association in the machine's
 * registry on every start. Each test builds a temporary program folder with its translation files
 * and a machine folder. run() passes the scripted dialogs, the fake users and the program paths to
 * RunEditor, without an event loop, and records the main window's target, source, folder and row
 * count through a callback. Scripts that drive the start dialog queue their clicks with a
 * zero-delay timer on the dialog. classesValue reads association values back from the machine's
 * file registry.
 */
#include "EditorFixture.h"
#include "EditorStartup.h"
#include "FakeUsers.h"
#include "FileRegistry.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"
#include "TestMachine.h"
#include "tarn_REG.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using platform::RegRoot;

// A start of the editor: a program folder with its translation folder and the machine folder.
class EditorStart : public ::testing::Test
{
protected:
    // Declared first on purpose: members are initialised in declaration order, and the path fields
    // below are built from tmp.path().
    QTemporaryDir tmp;
    QString appDir = tmp.path() + QStringLiteral("/bin");
    QString machineDir = tmp.path() + QStringLiteral("/machine");
    QString exePath = appDir + QStringLiteral("/qlang3-editor");
    ScriptedDialogs dialogs;
    FakeUsers users;
    QString targetFile, sourceFile, translationDir;
    // These keep their starting values (-1 and false) unless the main-window callback runs, which
    // lets a test tell that no main window was shown.
    int rowCount = -1;
    bool mainShown = false;

    void SetUp() override
    {
        // Spelt in small letters: the program asks for "Translation" and finds it all the same.
        QDir().mkpath(appDir + QStringLiteral("/translation"));
        QFile::link(sourceDataDir() + QStringLiteral("/machine"),
                    appDir + QStringLiteral("/machine-template"));
        makeLanguages(appDir + QStringLiteral("/translation"));
    }

    // The index has two items, and each language translates only A.b. That is why a loaded file
    // shows 2 rows.
    static void makeLanguages(const QString& dir)
    {
        writeBytes(dir + QStringLiteral("/index.txt"),
                   ansiFile({QStringLiteral("A.b=TEXT,0,1"), QStringLiteral("A.c=TEXT,0,1")}));
        writeBytes(dir + QStringLiteral("/de-de.qlang3"), utf16File({QStringLiteral("A.b=Deutsch")}));
        writeBytes(dir + QStringLiteral("/fr-ca.qlang3"), utf16File({QStringLiteral("A.b=Français")}));
    }

    // The arguments are the program path, "--machine" with the machine folder, and then the test's
    // own arguments.
    int run(const QStringList& args, std::function<void(TForm2*)> onDialog = {})
    {
        EditorStartOptions options;
        options.dialogs = &dialogs;
        options.users = &users;
        options.appDir = appDir;
        options.exePath = exePath;
        // With runEventLoop set to false, RunEditor returns once its windows are set up, and its
        // return value is handed back to the test.
        options.runEventLoop = false;
        options.onStartDialog = std::move(onDialog);
        options.onMainWindow = [this](TForm_qLangEditor* w) {
            mainShown = true;
            targetFile = w->TargetFile;
            sourceFile = w->SourceFile;
            translationDir = w->translationDir();
            rowCount = w->model()->size();
        };
        return RunEditor(QStringList{exePath, QStringLiteral("--machine"), machineDir} + args, options);
    }

    // Opens the machine and the fake user's registry afresh on each call, so the value read is the
    // one stored on disk. The empty QString is the default when the key has no value.
    QString classesValue(const QString& key)
    {
        platform::Machine machine;
        EXPECT_TRUE(machine.open(machineDir, QString(), nullptr));
        platform::FileRegistry reg(machine.registryFolder(), users.sid);
        EXPECT_TRUE(reg.load());
        return tarn_REG::ReadRegString(reg, RegRoot::ClassesRoot, key, QString());
    }
};

TEST_F(EditorStart, AFileOnTheCommandLineIsOpenedAloneFromItsFolder)
{
    // The file sits outside the program folder. Its own folder becomes the translation folder, the
    // index there gives the 2 rows, no source file is set, and no message appears.
    QTemporaryDir other;
    makeLanguages(other.path());
    const QString file = other.path() + QStringLiteral("/fr-ca.qlang3");
    EXPECT_EQ(run({file}), 0);
    ASSERT_TRUE(mainShown);
    EXPECT_EQ(translationDir, other.path());
    EXPECT_EQ(targetFile, file);
    EXPECT_TRUE(sourceFile.isEmpty());
    EXPECT_EQ(rowCount, 2);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(EditorStart, AFileOnTheCommandLineNamedInCapitalsIsOpened)
{
    QTemporaryDir other;
    makeLanguages(other.path());
    // mainShown and the dialog record are reset on each pass, so a pass cannot pass on the result
    // of the one before it.
    for (const char* name : {"pt-BR.qlang3", "EN.qlang3"}) {
        const QString file = other.path() + QLatin1Char('/') + QString::fromLatin1(name);
        writeBytes(file, utf16File({QStringLiteral("A.b=") + QString::fromLatin1(name)}));
        mainShown = false;
        dialogs.clear();
        // Should the file not be opened, the start dialog that then opens is quit.
        EXPECT_EQ(run({file}, [](TForm2* d) { QTimer::singleShot(0, d, &TForm2::Button_QuitClick); }), 0);
        ASSERT_TRUE(mainShown) << name;
        EXPECT_EQ(targetFile, file);
        EXPECT_EQ(rowCount, 2);
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(EditorStart, AWindowsPathNamesAFileOfTheMachine)
{
    platform::Machine machine;
    // The second argument gives a template for the machine folder. The languages are then placed
    // under the machine folder's x subfolder, which the C: path names.
    ASSERT_TRUE(machine.open(machineDir, sourceDataDir() + QStringLiteral("/machine"), nullptr));
    QDir().mkpath(machineDir + QStringLiteral("/x"));
    makeLanguages(machineDir + QStringLiteral("/x"));
    dialogs.clear();
    run({QStringLiteral("C:\\x\\fr-ca.qlang3")});
    ASSERT_TRUE(mainShown);
    // Both paths are compared in canonical form, so different spellings of the same folder still
    // count as equal.
    EXPECT_EQ(QFileInfo(translationDir).canonicalFilePath(),
              QFileInfo(machineDir + QStringLiteral("/x")).canonicalFilePath());
    EXPECT_TRUE(targetFile.endsWith(QStringLiteral("/x/fr-ca.qlang3")));
}

TEST_F(EditorStart, AWindowsPathOffTheMachinesDriveNamesNoFile)
{
    // Languages beside the machine folder, where "C:\.." would lead if it could leave the drive.
    const QString beside = tmp.path() + QStringLiteral("/beside");
    QDir().mkpath(beside);
    makeLanguages(beside);
    // Both arguments fail to name a file: one climbs out of the drive with "..", the other uses
    // another drive letter. The script then picks the de-de to fr-ca task, and the check below
    // expects the files of the program's own translation folder.
    for (const QString& argument :
         {QStringLiteral("C:\\..\\beside\\fr-ca.qlang3"), QStringLiteral("D:\\beside\\fr-ca.qlang3")}) {
        SCOPED_TRACE(argument.toStdString());
        mainShown = false;
        // The start dialog asks, in the program's own translation folder.
        run({argument}, [](TForm2* d) {
            QTimer::singleShot(0, d, [d] {
                d->TntRadioButton1()->setChecked(true);
                d->TntComboBox_From1()->setCurrentIndex(
                    d->TntComboBox_From1()->findText(QStringLiteral("de-de")));
                d->TntComboBox_To1()->setCurrentIndex(
                    d->TntComboBox_To1()->findText(QStringLiteral("fr-ca")));
                d->TntButton1()->click();
            });
        });
        ASSERT_TRUE(mainShown);
        EXPECT_EQ(translationDir, appDir + QStringLiteral("/translation"));
        EXPECT_EQ(targetFile, appDir + QStringLiteral("/translation/fr-ca.qlang3"));
    }
}

TEST_F(EditorStart, TheFileAssociationIsRewrittenAtEveryStart)
{
    // Quitting the start dialog ends the run with 0 and no main window, but the association has
    // been written by then.
    const auto quit = [](TForm2* d) { QTimer::singleShot(0, d, &TForm2::Button_QuitClick); };
    EXPECT_EQ(run({}, quit), 0);
    EXPECT_FALSE(mainShown);
    // The program path is stored in quotes. ",1" is added for the icon and " \"%1\"" for the open
    // command.
    const QString quoted = QLatin1Char('"') + exePath + QLatin1Char('"');
    EXPECT_EQ(classesValue(QStringLiteral(".qlang3")), QStringLiteral("qlang3files"));
    EXPECT_EQ(classesValue(QStringLiteral("qlang3files")), QStringLiteral("Language Files (qlang3)"));
    EXPECT_EQ(classesValue(QStringLiteral("qlang3files\\DefaultIcon")), quoted + QStringLiteral(",1"));
    EXPECT_EQ(classesValue(QStringLiteral("qlang3files\\shell\\open\\command")),
              quoted + QStringLiteral(" \"%1\""));

    {
        platform::Machine machine;
        ASSERT_TRUE(machine.open(machineDir, QString(), nullptr));
        platform::FileRegistry reg(machine.registryFolder(), users.sid);
        ASSERT_TRUE(reg.load());
        tarn_REG::WriteRegString(reg, RegRoot::ClassesRoot, QStringLiteral(".qlang3"), QString(),
                                 QStringLiteral("other"));
        tarn_REG::DeleteRegKey(reg, RegRoot::ClassesRoot, QStringLiteral("qlang3files\\shell"));
    }
    run({}, quit);
    EXPECT_EQ(classesValue(QStringLiteral(".qlang3")), QStringLiteral("qlang3files"));
    EXPECT_EQ(classesValue(QStringLiteral("qlang3files\\shell\\open\\command")),
              quoted + QStringLiteral(" \"%1\""));
}

TEST_F(EditorStart, TheStartDialogLoadsTheChosenTaskFromTheProgramsTranslationFolder)
{
    // Choosing the first radio button with de-de as source and fr-ca as target opens fr-ca as the
    // target file and de-de as the source file, both from appDir's translation folder.
    run({}, [](TForm2* d) {
        QTimer::singleShot(0, d, [d] {
            d->TntRadioButton1()->setChecked(true);
            d->TntComboBox_From1()->setCurrentIndex(
                d->TntComboBox_From1()->findText(QStringLiteral("de-de")));
            d->TntComboBox_To1()->setCurrentIndex(d->TntComboBox_To1()->findText(QStringLiteral("fr-ca")));
            d->TntButton1()->click();
        });
    });
    ASSERT_TRUE(mainShown);
    EXPECT_EQ(translationDir, appDir + QStringLiteral("/translation"));
    EXPECT_EQ(targetFile, appDir + QStringLiteral("/translation/fr-ca.qlang3"));
    EXPECT_EQ(sourceFile, appDir + QStringLiteral("/translation/de-de.qlang3"));
}

TEST_F(EditorStart, AnUnknownFileOnTheCommandLineIsOpenedAsItIs)
{
    QTemporaryDir other;
    makeLanguages(other.path());
    // The name matches none of the known languages, but the file is still opened as the target,
    // with rows coming from the index in its folder.
    const QString file = other.path() + QStringLiteral("/my-own.qlang3");
    writeBytes(file, utf16File({QStringLiteral("A.c=mine")}));
    run({file});
    ASSERT_TRUE(mainShown);
    EXPECT_EQ(targetFile, file);

    // A file that does not exist is reported; the start dialog then offers the tasks.
    mainShown = false;
    // dialogs is not cleared, which is fine: the first run showed no message, so the single
    // message counted here is the report about the missing file.
    run({other.path() + QStringLiteral("/nothing.qlang3")},
        [](TForm2* d) { QTimer::singleShot(0, d, &TForm2::Button_QuitClick); });
    EXPECT_FALSE(mainShown);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("nothing.qlang3")));
}

} // namespace
