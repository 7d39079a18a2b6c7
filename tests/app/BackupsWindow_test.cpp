// The backups window over a real journal on a copy of the template machine: the list and the
// change details, the restore question and its two answers, a failed restore, the empty list,
// the texts after a language switch, and the window's look in German and English; a restore
// that meets a link where a folder or file of the backup was.
#include "AppContext.h"
#include "BackupsWindow.h"
#include "ChangeJournal.h"
#include "FileRegistry.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TLang.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::RegRoot;
using platform::RegValue;

// Readable failure messages for the texts compared below.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << "\"" << text.toStdString() << "\"";
}
QT_END_NAMESPACE

namespace {

const QString kParameters = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
const QString kFirst = QStringLiteral("Systemeinstellungen übernommen");
const QString kSecond = QStringLiteral("Optimierung für DSL");
const QByteArray kRemovedLine = "127.0.0.1\tads.doubleclick-example.net";
const QByteArray kAddedLine = "10.0.0.1        blocked.example";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts every message back to its German default when a test has changed the table.
struct MessagesReset
{
    ~MessagesReset() { msg::ResetMessagesToDefaults(); }
};

class BackupsWindowTest : public ::testing::Test
{
protected:
    TestMachine machine;
    QTemporaryDir backupDir;
    ScriptedDialogs dialogs;
    AppContext context;
    std::unique_ptr<ChangeJournal> journal;
    QString hostsPath;
    QByteArray hostsBefore;

    BackupsWindowTest()
    {
        journal = std::make_unique<ChangeJournal>(backupDir.filePath(QStringLiteral("backups")),
                                                  QStringLiteral("machine-under-test"), &machine.registry());
        context.registry = journal->registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.journal = journal.get();
        hostsPath = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
        hostsBefore = bytesOf(hostsPath);
    }

    platform::Registry& registry() { return *journal->registry(); }
    std::optional<RegValue> value(const QString& name)
    {
        return machine.registry().queryValue(RegRoot::LocalMachine, kParameters, name);
    }
    // The values as the hive file on disk holds them, read by a registry of its own.
    std::optional<RegValue> valueOnDisk(const QString& name)
    {
        platform::FileRegistry fresh(machine.machine().registryFolder(), QStringLiteral("S-1-22-1-1000"));
        QString error;
        EXPECT_TRUE(fresh.load(&error)) << error.toStdString();
        return fresh.queryValue(RegRoot::LocalMachine, kParameters, name);
    }
    void set(const QString& name, quint32 number)
    {
        ASSERT_EQ(registry().setValue(RegRoot::LocalMachine, kParameters, name, RegValue::fromDword(number)),
                  platform::RegStatus::Ok);
    }

    // Two user actions: the older changes two values and the hosts file, the newer changes
    // one of the same values again and one more.
    void makeHistory(const QString& firstTitle = kFirst)
    {
        ASSERT_TRUE(hostsBefore.contains(kRemovedLine));
        {
            ChangeSession session(journal.get(), firstTitle);
            set(QStringLiteral("DefaultTTL"), 64);
            set(QStringLiteral("TcpMaxDupAcks"), 2);
            QByteArray hosts = hostsBefore;
            hosts.replace(QByteArray(kRemovedLine + "\r\n"), QByteArray());
            hosts.append(kAddedLine + "\r\n");
            QString error;
            ASSERT_TRUE(journal->writeFile(hostsPath, hosts, &error)) << error.toStdString();
        }
        {
            ChangeSession session(journal.get(), kSecond);
            set(QStringLiteral("DefaultTTL"), 32);
            set(QStringLiteral("EnableICMPRedirect"), 0);
        }
        ASSERT_EQ(journal->backups().size(), 2);
    }

    std::unique_ptr<BackupsWindow> open()
    {
        auto window = std::make_unique<BackupsWindow>(context);
        window->show();
        QApplication::processEvents();
        return window;
    }
    template <typename T> static T* find(QWidget* window, const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QTreeWidget* list(QWidget* w) { return find<QTreeWidget>(w, "List_Backups"); }
    static QPlainTextEdit* details(QWidget* w) { return find<QPlainTextEdit>(w, "Text_BackupChanges"); }
    static QPushButton* restoreButton(QWidget* w) { return find<QPushButton>(w, "Button_Restore"); }
    static void selectRow(QWidget* w, int row)
    {
        QTreeWidget* tree = list(w);
        QTreeWidgetItem* item = tree->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }
};

TEST_F(BackupsWindowTest, ListsEveryBackupNewestFirstAndShowsTheSelectedOnesChanges)
{
    makeHistory();
    const QList<BackupInfo> backups = journal->backups();
    auto window = open();
    EXPECT_EQ(window->windowTitle(), msg::MESSAGE_BACKUPS_TITLE);
    QTreeWidget* tree = list(window.get());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(find<QLabel>(window.get(), "Label_NoBackups")->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    struct Row
    {
        QString title;
        QString summary;
    };
    const Row rows[] = {
        {kSecond, QStringLiteral("DefaultTTL: 64 → 32; EnableICMPRedirect: 1 → 0")},
        {kFirst, QStringLiteral("DefaultTTL: 128 → 64; TcpMaxDupAcks: – → 2; hosts: −1 +1")},
    };
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        EXPECT_EQ(item->text(0), QLocale().toString(backups.at(i).created, QLocale::ShortFormat)) << i;
        EXPECT_FALSE(item->text(0).isEmpty());
        EXPECT_EQ(item->text(1), rows[i].title) << i;
        EXPECT_EQ(item->text(2), rows[i].summary) << i;
    }
    EXPECT_EQ(tree->headerItem()->text(0), msg::MESSAGE_BACKUPS_DATE);
    EXPECT_EQ(tree->headerItem()->text(1), msg::MESSAGE_BACKUPS_ACTION);
    EXPECT_EQ(tree->headerItem()->text(2), msg::MESSAGE_BACKUPS_CHANGED);

    // Nothing is chosen yet: nothing to restore, nothing to detail.
    EXPECT_FALSE(restoreButton(window.get())->isEnabled());
    EXPECT_TRUE(details(window.get())->toPlainText().isEmpty());

    selectRow(window.get(), 1);
    EXPECT_TRUE(restoreButton(window.get())->isEnabled());
    const QString text = details(window.get())->toPlainText();
    EXPECT_EQ(text, DescribeChanges(backups.at(1).items));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString ttl =
        QStringLiteral("HKEY_LOCAL_MACHINE\\") + kParameters + QStringLiteral("\\DefaultTTL: 128 → 64");
    EXPECT_TRUE(lines.contains(ttl)) << text.toStdString();
    EXPECT_TRUE(lines.contains(hostsPath + QLatin1Char(':'))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   − ") + QString::fromUtf8(kRemovedLine)))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   + ") + QString::fromUtf8(kAddedLine)))
        << text.toStdString();
    EXPECT_TRUE(details(window.get())->isReadOnly());

    selectRow(window.get(), 0);
    EXPECT_EQ(details(window.get())->toPlainText(), DescribeChanges(backups.at(0).items));
}

TEST_F(BackupsWindowTest, YesPutsTheOlderStateBackAndTheRestoreBecomesTheNewestBackup)
{
    makeHistory();
    const BackupInfo older = journal->backups().at(1);
    const QString date = BackupsWindow::dateText(older.created);
    auto window = open();
    int restoredSignals = 0;
    QObject::connect(window.get(), &BackupsWindow::restored, [&] { ++restoredSignals; });

    selectRow(window.get(), 1);
    dialogs.setNextAnswer(MsgAnswer::Yes);
    QTest::mouseClick(restoreButton(window.get()), Qt::LeftButton);

    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    const ShownMessage& question = dialogs.shown().at(0);
    EXPECT_EQ(question.text, msg::MESSAGE_BACKUPS_ASK.arg(kFirst, date));
    EXPECT_EQ(question.caption, context.AppTitle);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    const ShownMessage& result = dialogs.shown().at(1);
    EXPECT_EQ(result.text, msg::MESSAGE_BACKUPS_DONE);
    EXPECT_EQ(result.caption, context.AppTitle);
    EXPECT_EQ(result.icon, MsgIcon::Information);
    EXPECT_EQ(restoredSignals, 1);

    // The state before the older action, in memory and in the hive file; the newer action's
    // other value is not part of that backup and stays.
    EXPECT_EQ(value(QStringLiteral("DefaultTTL")), RegValue::fromDword(128));
    EXPECT_EQ(valueOnDisk(QStringLiteral("DefaultTTL")), RegValue::fromDword(128));
    EXPECT_FALSE(value(QStringLiteral("TcpMaxDupAcks")));
    EXPECT_FALSE(valueOnDisk(QStringLiteral("TcpMaxDupAcks")));
    EXPECT_EQ(valueOnDisk(QStringLiteral("EnableICMPRedirect")), RegValue::fromDword(0));
    EXPECT_TRUE(bytesOf(hostsPath) == hostsBefore);

    // The restore was backed up first and is listed at the top, named after what it put back.
    const QList<BackupInfo> backups = journal->backups();
    ASSERT_EQ(backups.size(), 3);
    EXPECT_EQ(backups.at(0).title, msg::MESSAGE_BACKUP_RESTORE.arg(date));
    QTreeWidget* tree = list(window.get());
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), backups.at(0).title);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), kSecond);
    EXPECT_EQ(tree->topLevelItem(2)->text(1), kFirst);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_FALSE(restoreButton(window.get())->isEnabled());

    // And the restore itself can be undone: the state just before it comes back.
    selectRow(window.get(), 0);
    dialogs.setNextAnswer(MsgAnswer::Yes);
    QTest::mouseClick(restoreButton(window.get()), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown().last().text, msg::MESSAGE_BACKUPS_DONE);
    EXPECT_EQ(valueOnDisk(QStringLiteral("DefaultTTL")), RegValue::fromDword(32));
    EXPECT_EQ(valueOnDisk(QStringLiteral("TcpMaxDupAcks")), RegValue::fromDword(2));
    EXPECT_TRUE(bytesOf(hostsPath).contains(kAddedLine));
    EXPECT_FALSE(bytesOf(hostsPath).contains(kRemovedLine));
    EXPECT_EQ(journal->backups().size(), 4);
    EXPECT_EQ(restoredSignals, 2);
}

TEST_F(BackupsWindowTest, NoChangesNothing)
{
    makeHistory();
    const QByteArray hostsNow = bytesOf(hostsPath);
    auto window = open();
    int restoredSignals = 0;
    QObject::connect(window.get(), &BackupsWindow::restored, [&] { ++restoredSignals; });

    selectRow(window.get(), 1);
    dialogs.setNextAnswer(MsgAnswer::No);
    QTest::mouseClick(restoreButton(window.get()), Qt::LeftButton);

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Question);
    EXPECT_EQ(restoredSignals, 0);
    EXPECT_EQ(valueOnDisk(QStringLiteral("DefaultTTL")), RegValue::fromDword(32));
    EXPECT_EQ(valueOnDisk(QStringLiteral("TcpMaxDupAcks")), RegValue::fromDword(2));
    EXPECT_EQ(valueOnDisk(QStringLiteral("EnableICMPRedirect")), RegValue::fromDword(0));
    EXPECT_TRUE(bytesOf(hostsPath) == hostsNow);
    EXPECT_EQ(journal->backups().size(), 2);
    EXPECT_EQ(list(window.get())->topLevelItemCount(), 2);
    // The choice stays, so the user can look again or answer otherwise.
    EXPECT_TRUE(list(window.get())->topLevelItem(1)->isSelected());
    EXPECT_TRUE(restoreButton(window.get())->isEnabled());
}

TEST_F(BackupsWindowTest, FailedRestoreNamesWhatFailedAndStillAsksTheMainWindowToReadAgain)
{
    makeHistory();
    // The older backup's copy of the hosts file is gone: that part cannot be put back.
    const QString copies =
        backupDir.filePath(QStringLiteral("backups/") + journal->backups().at(1).id + "/files");
    ASSERT_TRUE(QDir(copies).removeRecursively());
    auto window = open();
    int restoredSignals = 0;
    QObject::connect(window.get(), &BackupsWindow::restored, [&] { ++restoredSignals; });

    selectRow(window.get(), 1);
    dialogs.setNextAnswer(MsgAnswer::Yes);
    QTest::mouseClick(restoreButton(window.get()), Qt::LeftButton);

    ASSERT_EQ(dialogs.shown().size(), 2);
    const ShownMessage& result = dialogs.shown().at(1);
    EXPECT_EQ(result.icon, MsgIcon::Error);
    EXPECT_EQ(result.caption, context.AppTitle);
    const QString failed = msg::MESSAGE_BACKUPS_FAILED;
    EXPECT_TRUE(result.text.startsWith(failed.left(failed.indexOf(QStringLiteral("%1")))))
        << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(hostsPath)) << result.text.toStdString();
    // The values were put back even so; the main window must show them.
    EXPECT_EQ(restoredSignals, 1);
    EXPECT_EQ(valueOnDisk(QStringLiteral("DefaultTTL")), RegValue::fromDword(128));
    EXPECT_TRUE(bytesOf(hostsPath).contains(kAddedLine));
}

TEST_F(BackupsWindowTest, TitlesAreDataShownAsTheyAreAndPutIntoTheQuestionOnce)
{
    // Markup and a placeholder in a title stay what they are.
    const QString title = QStringLiteral("<b>Filter</b> & 100% %2 <img src=\"x\">");
    makeHistory(title);
    const QString date = BackupsWindow::dateText(journal->backups().at(1).created);
    auto window = open();
    EXPECT_EQ(list(window.get())->topLevelItem(1)->text(1), title);

    selectRow(window.get(), 1);
    dialogs.setNextAnswer(MsgAnswer::No);
    QTest::mouseClick(restoreButton(window.get()), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1);
    QString expected = msg::MESSAGE_BACKUPS_ASK;
    expected.replace(QStringLiteral("%2"), date);
    expected.replace(QStringLiteral("%1"), title);
    EXPECT_EQ(dialogs.shown().at(0).text, expected);
}

TEST_F(BackupsWindowTest, WithoutBackupsTheNoneLineShowsInsteadOfTheList)
{
    ChangeJournal empty(backupDir.filePath(QStringLiteral("none-yet")), QStringLiteral("machine-under-test"),
                        &machine.registry());
    // Another computer's backups are not this one's.
    makeHistory();
    ChangeJournal other(backupDir.filePath(QStringLiteral("backups")), QStringLiteral("another-computer"),
                        &machine.registry());
    const struct
    {
        const char* name;
        ChangeJournal* journal;
    } cases[] = {{"empty journal", &empty}, {"backups of another computer", &other}, {"no journal", nullptr}};
    for (const auto& c : cases) {
        context.journal = c.journal;
        auto window = open();
        auto* none = find<QLabel>(window.get(), "Label_NoBackups");
        EXPECT_TRUE(none->isVisible()) << c.name;
        EXPECT_EQ(none->text(), msg::MESSAGE_BACKUPS_NONE) << c.name;
        EXPECT_EQ(none->textFormat(), Qt::PlainText) << c.name;
        EXPECT_FALSE(list(window.get())->isVisible()) << c.name;
        EXPECT_FALSE(restoreButton(window.get())->isEnabled()) << c.name;
        EXPECT_TRUE(find<QPushButton>(window.get(), "Button_Close")->isEnabled()) << c.name;
    }
}

TEST_F(BackupsWindowTest, TextsAndAccessibleNamesFollowALanguageSwitchAndEveryPartIsReachedByKeyboard)
{
    makeHistory();
    MessagesReset reset;
    auto window = open();
    auto* close = find<QPushButton>(window.get(), "Button_Close");
    EXPECT_EQ(close->text(), msg::MESSAGE_BACKUPS_CLOSE);
    EXPECT_EQ(close->accessibleName(), msg::MESSAGE_BACKUPS_CLOSE);

    // A translation is loaded: every message changes.
    for (const msg::MessageEntry& e : msg::MessageTable())
        *e.text = QStringLiteral("xx ") + QLatin1String(e.id);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(window.get(), &change);

    EXPECT_EQ(window->windowTitle(), QStringLiteral("xx MESSAGE_BACKUPS_TITLE"));
    QTreeWidget* tree = list(window.get());
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("xx MESSAGE_BACKUPS_DATE"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("xx MESSAGE_BACKUPS_ACTION"));
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("xx MESSAGE_BACKUPS_CHANGED"));
    EXPECT_EQ(tree->accessibleName(), QStringLiteral("xx MESSAGE_BACKUPS_TITLE"));
    EXPECT_EQ(details(window.get())->accessibleName(), QStringLiteral("xx MESSAGE_BACKUPS_CHANGED"));
    EXPECT_EQ(restoreButton(window.get())->text(), QStringLiteral("xx MESSAGE_BACKUPS_RESTORE"));
    EXPECT_EQ(restoreButton(window.get())->accessibleName(), QStringLiteral("xx MESSAGE_BACKUPS_RESTORE"));
    EXPECT_EQ(close->text(), QStringLiteral("xx MESSAGE_BACKUPS_CLOSE"));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("xx MESSAGE_BACKUPS_CLOSE"));
    auto* none = find<QLabel>(window.get(), "Label_NoBackups");
    EXPECT_EQ(none->text(), QStringLiteral("xx MESSAGE_BACKUPS_NONE"));
    EXPECT_EQ(none->accessibleName(), QStringLiteral("xx MESSAGE_BACKUPS_NONE"));

    // From the list, Tab walks the details, Restore and Close; arrows choose a backup.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_FALSE(tree->selectedItems().isEmpty());
    EXPECT_EQ(details(window.get())->toPlainText(), DescribeChanges(journal->backups().at(0).items));
    QWidget* expected[] = {details(window.get()), restoreButton(window.get()), close};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Escape closes the window.
    QTest::keyClick(close, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Loads the shipped English messages, as the language switch does at run time.
void loadEnglishMessages()
{
    TLang english;
    english.LoadFiles(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation/en-us.qlang3"),
                      QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation/index.txt"));
    for (const msg::MessageEntry& e : msg::MessageTable()) {
        const QString text = english.ReadItem(QStringLiteral("MESSAGES"), QLatin1String(e.id));
        if (!text.isEmpty())
            *e.text = text;
    }
}

TEST_F(BackupsWindowTest, LooksFinishedInGermanAndEnglish)
{
    makeHistory();
    MessagesReset reset;
    const QString folder = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    for (const char* language : {"de-de", "en-us"}) {
        if (QLatin1String(language) == QLatin1String("en-us"))
            loadEnglishMessages();
        auto window = open();
        EXPECT_EQ(window->size(), QSize(640, 420)) << language;
        EXPECT_LE(window->minimumSizeHint().width(), 640) << language;
        EXPECT_LE(window->minimumSizeHint().height(), 420) << language;
        QTreeWidget* tree = list(window.get());
        selectRow(window.get(), 1);
        // Date and action are readable whole; the changes take the rest.
        for (int column : {0, 1}) {
            EXPECT_GE(tree->columnWidth(column), tree->header()->sectionSizeHint(column)) << language;
            for (int row = 0; row < tree->topLevelItemCount(); ++row)
                EXPECT_GE(tree->columnWidth(column),
                          tree->sizeHintForIndex(tree->model()->index(row, column)).width())
                    << language << " " << row << "/" << column;
        }
        EXPECT_GE(tree->header()->sectionSize(2), 200) << language;
        for (const char* name : {"Button_Restore", "Button_Close"}) {
            auto* button = find<QPushButton>(window.get(), name);
            EXPECT_GE(button->width(), button->sizeHint().width()) << language << " " << name;
        }
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        if (!folder.isEmpty()) {
            picture.save(
                QDir(folder).filePath(QStringLiteral("backups-%1.png").arg(QLatin1String(language))));
            context.journal = nullptr;
            auto empty = open();
            empty->grab().save(
                QDir(folder).filePath(QStringLiteral("backups-none-%1.png").arg(QLatin1String(language))));
            context.journal = journal.get();
        }
    }
}

} // namespace

namespace {

// A backup of Firefox files of a machine folder, and a decoy tree outside the machine that a
// link made after the backup leads to: a restore must not write, remove, chmod or chown there.
struct Row
{
    const char* what;
    const char* linked; // below the profile folder ("" for the folder itself), made a link
};

const Row kLinkRows[] = {
    {"the profile folder became a link", ""},
    {"the chrome folder became a link", "chrome"},
    {"prefs.js itself became a link", "prefs.js"},
    {"the file the change made became a link", "chrome/userContent.css"},
};

struct FileState
{
    QByteArray bytes;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

class LinkedRestore
{
public:
    // The files the change writes, in the order it writes them; the last is new.
    const QStringList files = {QStringLiteral("prefs.js"), QStringLiteral("user.js"),
                               QStringLiteral("chrome/userChrome.css"),
                               QStringLiteral("chrome/userContent.css")};
    TestMachine machine;
    QTemporaryDir backupDir;
    QTemporaryDir decoy;
    std::unique_ptr<ChangeJournal> journal;
    QString profile;
    QMap<QString, QByteArray> original;
    const bool root = ::geteuid() == 0;

    // The backup made by the change, then the part of the profile the row names replaced by a
    // link to the same part of the decoy.
    void prepare(const Row& row)
    {
        machine.machine().setUserName(QStringLiteral("Berger"));
        ASSERT_TRUE(machine.machine().ensureUserProfile());
        profile = machine.path(QStringLiteral(
            "Documents and Settings/Berger/Application Data/Mozilla/Firefox/Profiles/k3x9q2mf.default"));
        ASSERT_TRUE(QFileInfo(profile + QStringLiteral("/prefs.js")).isFile());
        journal = std::make_unique<ChangeJournal>(backupDir.filePath(QStringLiteral("backups")),
                                                  QStringLiteral("machine-under-test"), &machine.registry());
        journal->setFileRoots({machine.folder()});
        journal->setPathDisplay(
            [this](const QString& native) { return machine.machine().windowsPath(native); });

        // The files as the backup keeps them: an owner and mode of their own.
        QFile::remove(at(files.last()));
        for (const QString& name : files.mid(0, 3)) {
            original.insert(name, bytesOf(at(name)));
            setOwnerAndMode(at(name), 1234, 1234, 0640);
        }
        {
            ChangeSession session(journal.get(), QStringLiteral("Firefox-Einstellungen übernommen"));
            for (const QString& name : files) {
                QString error;
                ASSERT_TRUE(journal->writeFile(at(name), "changed " + name.toUtf8() + "\r\n", &error))
                    << error.toStdString();
            }
        }
        ASSERT_EQ(journal->backups().size(), 1);

        // The decoy: files of another owner, open to nobody else.
        for (const QString& name : files) {
            const QString file = decoy.filePath(name);
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("decoy " + name.toUtf8() + "\n");
            out.close();
            setOwnerAndMode(file, 4321, 4321, 0600);
        }

        const QString linked = QLatin1String(row.linked);
        const QString part = linkPath(row);
        const QString target = linked.isEmpty() ? decoy.path() : decoy.filePath(linked);
        if (QFileInfo(part).isDir())
            ASSERT_TRUE(QDir(part).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(part));
        ASSERT_TRUE(QFile::link(target, part));
    }

    QString at(const QString& name) const { return profile + QLatin1Char('/') + name; }
    QString linkPath(const Row& row) const
    {
        return QLatin1String(row.linked).isEmpty() ? profile : at(QLatin1String(row.linked));
    }
    void setOwnerAndMode(const QString& file, uid_t uid, gid_t gid, mode_t mode)
    {
        const QByteArray native = QFile::encodeName(file);
        if (root)
            ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
    }
    static FileState stateOf(const QString& file)
    {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return {};
        return {bytesOf(file), st.st_uid, st.st_gid, mode_t(st.st_mode & 07777), st.st_ino};
    }
    // Every entry below the decoy with its state: nothing may appear, go or change there.
    QMap<QString, FileState> decoyState() const
    {
        QMap<QString, FileState> state;
        QDirIterator it(decoy.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            state.insert(QDir(decoy.path()).relativeFilePath(path), stateOf(path));
        }
        return state;
    }
    bool behindLink(const Row& row, const QString& name) const
    {
        const QString linked = QLatin1String(row.linked);
        return linked.isEmpty() || name == linked || name.startsWith(linked + QLatin1Char('/'));
    }
    // The first file the restore meets behind the link, as the user knows it: the restore goes
    // newest change first.
    QString firstRefused(const Row& row)
    {
        for (qsizetype i = files.size() - 1; i >= 0; --i)
            if (behindLink(row, files.at(i)))
                return machine.machine().windowsPath(at(files.at(i)));
        return {};
    }
};

TEST(RestoreThroughLinks, NothingIsWrittenWhereALinkNowLeadsAndTheFileIsNamed)
{
    for (const Row& row : kLinkRows) {
        SCOPED_TRACE(row.what);
        LinkedRestore scene;
        scene.prepare(row);
        if (::testing::Test::HasFatalFailure())
            return;
        const QMap<QString, FileState> decoyBefore = scene.decoyState();
        ASSERT_EQ(decoyBefore.size(), 5); // four files and the chrome folder

        QString error;
        QString linked;
        EXPECT_FALSE(scene.journal->restore(scene.journal->backups().at(0).id, &error, &linked));
        EXPECT_FALSE(linked.isEmpty());
        EXPECT_EQ(linked, scene.firstRefused(row));
        EXPECT_FALSE(error.isEmpty());

        EXPECT_EQ(scene.decoyState(), decoyBefore);
        EXPECT_TRUE(QFileInfo(scene.linkPath(row)).isSymLink());

        // What no link stands before is put back, with the owner and mode the backup kept.
        for (const QString& name : scene.files) {
            if (scene.behindLink(row, name))
                continue;
            SCOPED_TRACE(name.toStdString());
            if (!scene.original.contains(name)) {
                EXPECT_FALSE(QFileInfo::exists(scene.at(name)));
                continue;
            }
            const FileState state = LinkedRestore::stateOf(scene.at(name));
            EXPECT_EQ(state.bytes, scene.original.value(name));
            EXPECT_EQ(state.mode, mode_t(0640));
            if (scene.root) {
                EXPECT_EQ(state.uid, uid_t(1234));
                EXPECT_EQ(state.gid, gid_t(1234));
            }
        }
    }
}

// The backups window says which file was not put back and why, in the program's words.
TEST(RestoreThroughLinks, TheWindowShowsTheLinkRefused)
{
    for (const Row& row : {kLinkRows[0], kLinkRows[2]}) {
        SCOPED_TRACE(row.what);
        LinkedRestore scene;
        scene.prepare(row);
        if (::testing::Test::HasFatalFailure())
            return;
        const QMap<QString, FileState> decoyBefore = scene.decoyState();
        ScriptedDialogs dialogs;
        AppContext context;
        context.registry = scene.journal->registry();
        context.machine = &scene.machine.machine();
        context.dialogs = &dialogs;
        context.journal = scene.journal.get();
        BackupsWindow window(context);
        window.show();
        QApplication::processEvents();
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("List_Backups"));
        ASSERT_TRUE(tree);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        dialogs.setNextAnswer(MsgAnswer::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button_Restore")), Qt::LeftButton);

        ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        const ShownMessage& result = dialogs.shown().at(1);
        EXPECT_EQ(result.icon, MsgIcon::Error);
        EXPECT_EQ(result.text, msg::MESSAGE_BACKUPS_FAILED.arg(
                                   msg::MESSAGE_BACKUP_LINK_REFUSED.arg(scene.firstRefused(row))));
        EXPECT_TRUE(result.text.contains(QStringLiteral("C:\\Documents and Settings\\Berger\\")))
            << result.text.toStdString();
        EXPECT_EQ(scene.decoyState(), decoyBefore);
    }
}

} // namespace
