// A Firefox profile file that cannot be written is reported in the program's own words and in
// its language, with the path as the user knows it: the Windows path on the machine folder,
// the real one on this computer; the system's reason only where it is one the user can act on. A
// pipe in a file's place is a file that cannot be read.
#include "FirefoxPage.h"

#include "AppContext.h"
#include "ChildWithin.h"
#include "FirefoxLocation.h"
#include "FirefoxSettings.h"
#include "Machine.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "Translation.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProfileName = QStringLiteral("k3x9q2mf.default");
const QString kWindowsProfile =
    QStringLiteral("C:\\Documents and Settings\\Berger\\Application Data\\Mozilla\\Firefox\\Profiles\\") +
    kProfileName;

// The messages of one language for the time of a test.
class Language
{
public:
    explicit Language(const char* baseName)
    {
        msg::ResetMessagesToDefaults();
        if (QLatin1String(baseName) != QLatin1String("de-de")) {
            loaded = LoadMessagesWithoutWindow(QStringLiteral(LINKPACE_BIN_DIR "/translation"),
                                               QLatin1String(baseName));
        }
    }
    ~Language() { msg::ResetMessagesToDefaults(); }
    bool loaded = true;
};

// While it lives, files are opened with the rights of a user without any: the profile folder
// belongs to root, so nothing can be made in it. Only the calling thread is affected.
class WithoutWriteRights
{
public:
    WithoutWriteRights()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~WithoutWriteRights()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

// What the system itself says for an error, in whatever language it speaks.
QStringList systemWordings(int error)
{
    return {QString::fromLocal8Bit(std::strerror(error)), QStringLiteral("Cannot create file"),
            QStringLiteral("No such file"), QStringLiteral("Is a directory"),
            QStringLiteral("Permission denied")};
}

class FirefoxWriteErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        machine.machine().setUserName(QStringLiteral("Berger"));
        ASSERT_TRUE(machine.machine().ensureUserProfile());
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        profile = machine.path(QStringLiteral(
                      "Documents and Settings/Berger/Application Data/Mozilla/Firefox/Profiles/")) +
                  kProfileName;
        ASSERT_TRUE(QFileInfo(profile).isDir());
    }

    // Changes a setting and presses "Übernehmen"; the one message it shows.
    QString applyThroughThePage()
    {
        dialogs.clear();
        FirefoxPage page(context);
        page.resize(620, 440);
        page.show();
        page.ReadFirefoxSettings();
        auto* spin =
            page.findChild<QSpinBox*>(QStringLiteral("AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"));
        EXPECT_TRUE(spin);
        if (spin)
            spin->setValue(spin->value() + 1);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("AdvGlowButton_Set_Firefox")),
                          Qt::LeftButton);
        EXPECT_EQ(1, dialogs.shown().size());
        if (dialogs.shown().isEmpty())
            return {};
        EXPECT_EQ(platform::MsgIcon::Error, dialogs.shown().at(0).icon);
        return dialogs.shown().at(0).text;
    }

    void expectOwnWords(const QString& text, const QString& shownPath, const QString& reason, int error)
    {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ReplaceAllText(msg::MESSAGE_FIREFOX_FILE_NOT_WRITTEN, QStringLiteral("%1"), shownPath) +
                      (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason),
                  text);
        EXPECT_FALSE(text.contains(machine.folder())) << "the machine folder's real path";
        EXPECT_FALSE(text.contains(QLatin1Char('/')));
        for (const QString& wording : systemWordings(error))
            EXPECT_FALSE(text.contains(wording, Qt::CaseInsensitive)) << wording.toStdString();
    }

    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString profile;
};

} // namespace

TEST(WriteErrorReason, OnlyErrorsTheUserCanActOnAreNamed)
{
    const struct
    {
        int error;
        const QString* reason; // null: none is named
    } cases[] = {
        {EACCES, &msg::MESSAGE_FILE_ACCESS_DENIED},
        {EPERM, &msg::MESSAGE_FILE_ACCESS_DENIED},
        {ENOSPC, &msg::MESSAGE_NOTENOUGH_FREEDISKSPACE},
        {EDQUOT, &msg::MESSAGE_NOTENOUGH_FREEDISKSPACE},
        {EROFS, &msg::MESSAGE_FILE_DRIVE_READONLY},
        {EISDIR, nullptr},
        {EIO, nullptr},
        {ENOENT, nullptr},
        {0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.reason ? *c.reason : QString(), firefox::WriteErrorReason(c.error));
    }
}

TEST_F(FirefoxWriteErrors, MachineFolderNamesTheWindowsPathInTheProgramsLanguage)
{
    for (const char* language : {"de-de", "en-us"}) {
        SCOPED_TRACE(language);
        const Language messages(language);
        ASSERT_TRUE(messages.loaded);
        if (QLatin1String(language) == QLatin1String("en-us")) {
            ASSERT_EQ(QStringLiteral("The file \"%1\" could not be written."),
                      msg::MESSAGE_FIREFOX_FILE_NOT_WRITTEN);
        }

        // user.js cannot be replaced: a folder stands in its place. No reason the user could
        // act on, so none is given.
        ASSERT_TRUE(QFile::remove(profile + QStringLiteral("/user.js")));
        ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/user.js")));
        expectOwnWords(applyThroughThePage(), kWindowsProfile + QStringLiteral("\\user.js"), QString(),
                       EISDIR);
        ASSERT_TRUE(QDir(profile + QStringLiteral("/user.js")).removeRecursively());

        // The chrome folder cannot be made: a file has its name.
        ASSERT_TRUE(QDir(profile + QStringLiteral("/chrome")).removeRecursively());
        QFile chrome(profile + QStringLiteral("/chrome"));
        ASSERT_TRUE(chrome.open(QIODevice::WriteOnly));
        chrome.close();
        expectOwnWords(applyThroughThePage(), kWindowsProfile + QStringLiteral("\\chrome\\userChrome.css"),
                       QString(), EEXIST);
        ASSERT_TRUE(QFile::remove(profile + QStringLiteral("/chrome")));
    }
}

TEST_F(FirefoxWriteErrors, NoRightToWriteIsNamedAsTheReason)
{
    // The folders down to the profile may be passed by anyone; the profile itself is written
    // only by its owner, root.
    for (QString dir = profile; dir.startsWith(QFileInfo(machine.folder()).path());
         dir = QFileInfo(dir).path())
        ASSERT_EQ(0, ::chmod(QFile::encodeName(dir).constData(), 0755)) << dir.toStdString();
    if (::geteuid() != 0)
        ASSERT_EQ(0, ::chmod(QFile::encodeName(profile).constData(), 0555));
    for (const char* language : {"de-de", "en-us"}) {
        SCOPED_TRACE(language);
        const Language messages(language);
        ASSERT_TRUE(messages.loaded);
        const QByteArray before = [&] {
            QFile prefs(profile + QStringLiteral("/prefs.js"));
            return prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
        }();
        QString text;
        {
            const WithoutWriteRights guard;
            text = applyThroughThePage();
        }
        expectOwnWords(text, kWindowsProfile + QStringLiteral("\\prefs.js"), msg::MESSAGE_FILE_ACCESS_DENIED,
                       EACCES);
        QFile prefs(profile + QStringLiteral("/prefs.js"));
        ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
        EXPECT_EQ(before, prefs.readAll());
    }
    ::chmod(QFile::encodeName(profile).constData(), 0755);
}

TEST(FirefoxWriteErrorsHere, ThisComputerNamesTheRealPath)
{
    for (const char* language : {"de-de", "en-us"}) {
        SCOPED_TRACE(language);
        const Language messages(language);
        ASSERT_TRUE(messages.loaded);
        QTemporaryDir home;
        const QString profile = home.path() + QStringLiteral("/.mozilla/firefox/abcd1234.default-release");
        ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/user.js")));
        const firefox::UserFirefoxLocation location(home.path(), ::getuid());
        firefox::FirefoxSettings settings;
        firefox::ResetFirefoxSettings(settings);
        QString error;
        EXPECT_FALSE(firefox::ApplyFirefoxSettings(location, profile, settings, nullptr, &error));
        EXPECT_EQ(ReplaceAllText(msg::MESSAGE_FIREFOX_FILE_NOT_WRITTEN, QStringLiteral("%1"),
                                 QDir::toNativeSeparators(profile + QStringLiteral("/user.js"))),
                  error);
        for (const QString& wording : systemWordings(EISDIR))
            EXPECT_FALSE(error.contains(wording, Qt::CaseInsensitive)) << wording.toStdString();
    }
}

// A pipe in the place of a profile file cannot be read faithfully: the apply says so, writes
// nothing, and leaves the pipe. Each case runs in a child with a time limit, so that a read that
// waits on the pipe fails the case instead of stopping the tests.
TEST_F(FirefoxWriteErrors, APipeInPlaceOfAProfileFileIsUnreadableAndStays)
{
    struct Case
    {
        const char* file;
        bool writerHoldsItOpen;
    };
    const Case cases[] = {
        {"prefs.js", false},
        {"user.js", false},
        {"chrome/userChrome.css", false},
        {"chrome/userContent.css", false},
        {"prefs.js", true},
    };
    const QStringList files = {QStringLiteral("prefs.js"), QStringLiteral("user.js"),
                               QStringLiteral("chrome/userChrome.css"),
                               QStringLiteral("chrome/userContent.css")};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.writerHoldsItOpen ? ", a writer holding it open" : ""));
        const QString name = QString::fromLatin1(c.file);
        const QString pipe = profile + QLatin1Char('/') + name;
        const QString kept = pipe + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::rename(pipe, kept));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QMap<QString, QByteArray> before;
        for (const QString& other : files) {
            QFile file(profile + QLatin1Char('/') + other);
            if (other != name && file.open(QIODevice::ReadOnly))
                before.insert(other, file.readAll());
        }
        int writerEnd = -1;
        if (c.writerHoldsItOpen) {
            const int readerEnd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(readerEnd, 0);
            writerEnd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(writerEnd, 0);
            ::close(readerEnd);
        }

        const std::optional<QByteArray> shown = RunInChildWithin(20, [&]() -> QByteArray {
            const QString text = applyThroughThePage();
            return QByteArray::number(dialogs.shown().size()) + '\n' +
                   QByteArray::number(dialogs.shown().isEmpty() ? -1 : int(dialogs.shown().at(0).icon)) +
                   '\n' + text.toUtf8();
        });
        if (writerEnd >= 0)
            ::close(writerEnd);
        ASSERT_TRUE(shown) << "the apply waited on the pipe";
        const QList<QByteArray> parts = shown->split('\n');
        ASSERT_GE(parts.size(), 3);
        EXPECT_EQ(parts.at(0), QByteArray("1"));
        EXPECT_EQ(parts.at(1), QByteArray::number(int(platform::MsgIcon::Error)));
        EXPECT_EQ(QString::fromUtf8(shown->mid(parts.at(0).size() + parts.at(1).size() + 2)),
                  ReplaceAllText(msg::MESSAGE_FIREFOX_FILE_UNREADABLE, QStringLiteral("%1"),
                                 kWindowsProfile + QLatin1Char('\\') +
                                     QString(name).replace(QLatin1Char('/'), QLatin1Char('\\'))));

        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile file(profile + QLatin1Char('/') + it.key());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.key().toStdString();
            EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
        }
        ASSERT_TRUE(QFile::remove(pipe));
        ASSERT_TRUE(QFile::rename(kept, pipe));
    }
}
