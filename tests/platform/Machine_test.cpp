/*
 * Tests Machine, which maps Windows paths onto a Linux machine folder and back. Names are matched
 * in any letter case, and a path is kept on drive C: without following any link. The SafePath
 * checks that such paths pass are tested on their own. Further tests cover expansion of %NAME%
 * references, creation of a user profile, choice of the machine folder, and refusal of a bad
 * machine.ini without writing to it. The last test covers the ANSI code page text helpers.
 */
#include "AnsiText.h"
#include "Machine.h"
#include "SafePath.h"
#include "TestMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Machine;

TEST(Machine, TemplateBecomesTheMachineFolder)
{
    TestMachine m;
    Machine& machine = m.machine();
    // The version comes from the [Version] section of machine.ini, as the failing cases below
    // show; the test machine's is 5.1.
    EXPECT_EQ(machine.version().majorVersion, 5);
    EXPECT_EQ(machine.version().minorVersion, 1);
    EXPECT_EQ(machine.nativePath(machine.systemDirectory()), m.path(QStringLiteral("WINDOWS/system32")));
    // Windows path texts are found whatever their letter case.
    EXPECT_EQ(machine.nativePath(QStringLiteral("c:\\windows\\SYSTEM32\\Drivers\\ETC\\HOSTS")),
              m.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts")));
    // Parts that do not exist yet still map and keep the letter case they were given, so New.txt
    // stays New.txt.
    EXPECT_EQ(machine.nativePath(QStringLiteral("C:\\WINDOWS\\notyet\\New.txt")),
              m.path(QStringLiteral("WINDOWS/notyet/New.txt")));
    // windowsPath is the inverse: the path relative to the folder, joined with backslashes and put
    // after C:.
    EXPECT_EQ(machine.windowsPath(m.path(QStringLiteral("WINDOWS/system32"))),
              QStringLiteral("C:\\WINDOWS\\system32"));
}

namespace {

// An ASSERT in a void helper returns only from the helper, so a failed open ends this function
// while the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Paths from data (registry values, ini files, cache indexes) are read and rewritten by a
// program that runs elevated: whatever they say, they name a place of drive C: or nothing.
TEST(Machine, WindowsPathsStayOnDriveC)
{
    TestMachine m(false);
    const Machine& machine = m.machine();
    // Made in mixed case so that lower-case Windows paths such as srv\x must find it by a
    // case-blind match.
    writeFile(m.path(QStringLiteral("Srv/X")));
    struct Case
    {
        QString windowsPath;
        // An empty text means the machine folder itself.
        const char* inside; // relative to the machine folder; nullptr: refused
    };
    // Traced example: in C:\registry\..\srv\.\x the .. cancels registry and the . is dropped,
    // leaving srv\x, which is found as Srv/X. Relative and drive-relative forms are read from the
    // root. In C:\srv\new\..\..\missing\file.txt the part new does not exist, but it is still
    // cancelled.
    const Case cases[] = {
        {QStringLiteral("C:\\registry\\..\\srv\\.\\x"), "Srv/X"},
        {QStringLiteral("c:/WINDOWS/system32/../../srv/x"), "Srv/X"},
        {QStringLiteral("\\srv\\x"), "Srv/X"},
        {QStringLiteral("srv\\x"), "Srv/X"},
        {QStringLiteral("C:srv\\x"), "Srv/X"},
        {QStringLiteral("C:\\srv\\x\\..\\.."), ""},
        {QStringLiteral("C:"), ""},
        {QStringLiteral("C:\\"), ""},
        {QStringLiteral("C:\\srv\\new\\..\\..\\missing\\file.txt"), "missing/file.txt"},
        // ".." above the drive's root is a path made to leave its place.
        {QStringLiteral("C:\\..\\..\\srv\\x"), nullptr},
        {QStringLiteral("c:/../../../../srv/x"), nullptr},
        {QStringLiteral("C:\\registry\\..\\..\\..\\srv\\.\\x"), nullptr},
        {QStringLiteral("C:\\srv\\x\\..\\..\\..\\srv\\x"), nullptr},
        {QStringLiteral("..\\..\\..\\srv\\x"), nullptr},
        {QStringLiteral("\\..\\srv\\x"), nullptr},
        {QStringLiteral("C:..\\srv\\x"), nullptr},
        // Only ".." itself climbs; more dots are a name.
        {QStringLiteral("C:\\...\\x"), ".../x"},
        // A Linux path is not a Windows path, even when it names the machine folder itself.
        {QStringLiteral("/srv/x"), nullptr},
        {m.path(QStringLiteral("Srv/X")), nullptr},
        {QStringLiteral("/"), nullptr},
        // The machine has drive C: only.
        {QStringLiteral("D:\\srv\\x"), nullptr},
        {QStringLiteral("d:..\\x"), nullptr},
        {QStringLiteral("1:\\x"), nullptr},
        {QStringLiteral("\\\\server\\share\\x"), nullptr},
        {QStringLiteral("//server/share/x"), nullptr},
        {QStringLiteral("\\\\?\\C:\\srv\\x"), nullptr},
        {QStringLiteral("\\/server/x"), nullptr},
        {QString(), nullptr},
        {QStringLiteral("C:\\srv") + QChar(0) + QStringLiteral("\\..\\x"), nullptr},
    };
    for (const Case& c : cases) {
        const QString got = machine.nativePath(c.windowsPath);
        // cleanPath removes the trailing slash that an empty relative path leaves, so "" compares
        // equal to the folder itself; a refused path must give an empty text.
        const QString want = c.inside ? QDir::cleanPath(m.path(QLatin1String(c.inside))) : QString();
        // Compared as std::string so that gtest prints both texts on a failure; the streamed
        // Windows path names the failing case.
        EXPECT_EQ(got.toStdString(), want.toStdString()) << c.windowsPath.toStdString();
    }
}

// The lookup that finds a name whatever its letter case walks the machine folder, and a link
// found there is never followed: not out of the folder, and not to another place inside it.
TEST(Machine, NoSymbolicLinkIsFollowed)
{
    TestMachine m(false);
    const Machine& machine = m.machine();
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("secret")));
    writeFile(m.path(QStringLiteral("WINDOWS/system32/real.txt")));
    // A link to a folder outside, a link to a file outside, a link to a place inside, and a link
    // whose target does not exist.
    ASSERT_TRUE(QFile::link(outside.path(), m.path(QStringLiteral("out"))));
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("secret")), m.path(QStringLiteral("WINDOWS/hosts"))));
    ASSERT_TRUE(
        QFile::link(m.path(QStringLiteral("WINDOWS/system32")), m.path(QStringLiteral("WINDOWS/sys"))));
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("not-yet")), m.path(QStringLiteral("WINDOWS/Dangling"))));
    // All are refused: the links themselves, any name below a link (even one that does not exist
    // yet), and every letter case of them.
    for (const char* path : {"C:\\out", "C:\\out\\secret", "C:\\OUT\\SECRET", "C:\\Out\\new\\file.txt",
                             "C:\\WINDOWS\\hosts", "C:\\windows\\HOSTS", "C:\\WINDOWS\\sys\\real.txt",
                             "C:\\WINDOWS\\SYS", "C:\\WINDOWS\\dangling", "C:\\WINDOWS\\Dangling"})
        EXPECT_EQ(machine.nativePath(QLatin1String(path)).toStdString(), "") << path;
    // The real file is still found in any letter case when the path holds no link.
    EXPECT_EQ(machine.nativePath(QStringLiteral("C:\\Windows\\System32\\REAL.txt")),
              m.path(QStringLiteral("WINDOWS/system32/real.txt")));
    // Refusing the paths did not touch the outside file.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("secret"))));
}

// A Linux name may hold backslashes; written as a Windows path it would name another file.
TEST(Machine, ANameWithABackslashHasNoWindowsPath)
{
    TestMachine m(false);
    // A single file named ..\..\..\srv\x inside cache; as a Windows path it would climb out of
    // cache to srv\x.
    const QString odd = m.path(QStringLiteral("cache/..\\..\\..\\srv\\x"));
    writeFile(odd);
    writeFile(m.path(QStringLiteral("srv/x")));
    EXPECT_EQ(m.machine().windowsPath(odd).toStdString(), "");
    EXPECT_EQ(m.machine().windowsPath(m.path(QStringLiteral("cache"))), QStringLiteral("C:\\cache"));
    // The folder itself maps to the drive's root, C:\.
    EXPECT_EQ(m.machine().windowsPath(m.folder()), QStringLiteral("C:\\"));
}

// The two checks every path from data goes through before it is read, written or removed.
TEST(SafePath, InsideMeansBelowTheRootAfterDotsAndWithoutLinks)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    writeFile(root + QStringLiteral("/a/file"));
    // A sibling whose name starts with root's name checks that a matching prefix alone does not
    // count as inside.
    writeFile(dir.filePath(QStringLiteral("rootx/file")));
    writeFile(dir.filePath(QStringLiteral("outside/file")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/out")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/inner")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("outside/file")), root + QStringLiteral("/a/linked")));
    ASSERT_TRUE(QFile::link(root, dir.filePath(QStringLiteral("rootlink"))));
    struct Case
    {
        QString path;
        bool lexically, withoutLinks;
    };
    // lexically resolves only . and .. against root; withoutLinks also refuses any link on the way
    // below root, whether it points inside (inner), outside (out), or is the last part (a/linked).
    // Tails that do not exist yet pass both checks.
    const Case cases[] = {
        {root, true, true},
        {root + QStringLiteral("/"), true, true},
        {root + QStringLiteral("/a/file"), true, true},
        {root + QStringLiteral("/a/./b/../file"), true, true},
        {root + QStringLiteral("/a/not/yet/there"), true, true},
        {root + QStringLiteral("/a/../../outside/file"), false, false},
        {dir.filePath(QStringLiteral("rootx/file")), false, false},
        {root + QStringLiteral("/.."), false, false},
        {root + QStringLiteral("/out"), true, false},
        {root + QStringLiteral("/out/file"), true, false},
        {root + QStringLiteral("/out/not/yet"), true, false},
        {root + QStringLiteral("/inner/file"), true, false},
        {root + QStringLiteral("/a/linked"), true, false},
        {QStringLiteral("/"), false, false},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isLexicallyInside(root, c.path), c.lexically) << c.path.toStdString();
        EXPECT_EQ(platform::isInsideWithoutLinks(root, c.path), c.withoutLinks) << c.path.toStdString();
    }
    // The root itself is the program's choice and may be reached through a link.
    const QString viaLink = dir.filePath(QStringLiteral("rootlink"));
    // A link in the root's own path is allowed, but links below it are still refused.
    EXPECT_TRUE(platform::isInsideWithoutLinks(viaLink, viaLink + QStringLiteral("/a/file")));
    EXPECT_FALSE(platform::isInsideWithoutLinks(viaLink, viaLink + QStringLiteral("/out/file")));
}

TEST(Machine, ExpandsEnvironmentReferences)
{
    TestMachine m;
    // The user name feeds USERNAME and the profile folders that APPDATA and USERPROFILE expand to.
    m.machine().setUserName(QStringLiteral("anna"));
    struct Case
    {
        QString in, out;
    };
    // Names match in any letter case; an unknown name and a lone % stay as written; two references
    // that touch are both expanded.
    const Case cases[] = {
        {QStringLiteral("%SystemRoot%\\system32"), QStringLiteral("C:\\WINDOWS\\system32")},
        {QStringLiteral("%windir%"), QStringLiteral("C:\\WINDOWS")},
        {QStringLiteral("%APPDATA%\\Mozilla"),
         QStringLiteral("C:\\Documents and Settings\\anna\\Application Data\\Mozilla")},
        {QStringLiteral("%Unknown%\\x"), QStringLiteral("%Unknown%\\x")},
        {QStringLiteral("100% sicher"), QStringLiteral("100% sicher")},
        {QStringLiteral("%USERPROFILE%%USERNAME%"), QStringLiteral("C:\\Documents and Settings\\annaanna")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.machine().expandEnvironment(c.in), c.out) << c.in.toStdString();
}

TEST(Machine, FirstUseOfAProfileCopiesTheDefaultUser)
{
    TestMachine m;
    m.machine().setUserName(QStringLiteral("bert"));
    // The new profile holds Application Data, so the user's folders exist before use.
    ASSERT_TRUE(m.machine().ensureUserProfile());
    EXPECT_TRUE(QFileInfo(m.path(QStringLiteral("Documents and Settings/bert/Application Data"))).isDir());
}

TEST(Machine, ChoosesTheFolderFromOptionEnvironmentAndDataHome)
{
    // Order of choice: the --machine option beats LINKPACE_MACHINE, which beats XDG_DATA_HOME; an
    // empty variable counts as unset.
    qputenv("LINKPACE_MACHINE", "/tmp/from-env");
    EXPECT_EQ(Machine::chooseFolder(
                  {QStringLiteral("linkpace"), QStringLiteral("--machine"), QStringLiteral("/tmp/opt")}),
              QStringLiteral("/tmp/opt"));
    EXPECT_EQ(Machine::chooseFolder({QStringLiteral("linkpace")}), QStringLiteral("/tmp/from-env"));
    qputenv("LINKPACE_MACHINE", "");
    qputenv("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(Machine::chooseFolder({QStringLiteral("linkpace")}),
              QStringLiteral("/tmp/xdg/linkpace/machine"));
}

TEST(Machine, BadMachineFoldersAreReportedAndNotTouched)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray ini;
        const char* want;
    };
    // Each machine.ini is malformed in one key, and the error must name both the file and that
    // key. A text without any [Version] section is reported by PlatformId.
    const Case cases[] = {
        {"[Version]\r\nPlatformId=2\r\nMajorVersion=fünf\r\nMinorVersion=1\r\nBuildNumber=1\r\n",
         "MajorVersion"},
        {"[Version]\r\nPlatformId=9\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=1\r\n", "PlatformId"},
        {"[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=1\r\n[System]"
         "\r\nAnsiCodePage=x\r\n",
         "AnsiCodePage"},
        {"garbage", "PlatformId"},
        // The system folder is looked up below it: a way out of drive C: is no system folder.
        {"[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=1\r\n[System]"
         "\r\nSystemRoot=C:\\..\\..\\etc\r\n",
         "SystemRoot"},
    };
    for (const Case& c : cases) {
        // Each case reuses the same folder, and the ini is truncated before it is written.
        const QString folder = dir.path() + QStringLiteral("/m");
        QDir().mkpath(folder);
        QFile ini(folder + QStringLiteral("/machine.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        Machine machine;
        QString error;
        EXPECT_FALSE(machine.open(folder, QString(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("machine.ini"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.want))) << error.toStdString();
        // The bytes read back equal those written, so a failed open left machine.ini unchanged.
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), c.ini);
        ini.close();
    }
    Machine machine;
    QString error;
    EXPECT_FALSE(machine.open(dir.path() + QStringLiteral("/none"), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none")));
    // A plain file stands where a parent folder would have to be made, so the folder cannot be
    // created even when a second folder is passed, and the error names the path.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(machine.open(dir.path() + QStringLiteral("/file/sub"),
                              sourceDataDir() + QStringLiteral("/machine"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("file/sub"))) << error.toStdString();
}

TEST(AnsiText, CodePageAndLocaleUpperCase)
{
    // The code page is process-wide state, so it also holds for the encode and decode calls that
    // follow.
    platform::setAnsiCodePage(1252);
    // Each character becomes one byte of code page 1252, the euro sign included.
    EXPECT_EQ(platform::encodeAnsi(QStringLiteral("Grüße €")), QByteArray("Gr\xfc\xdf"
                                                                          "e \x80"));
    EXPECT_EQ(platform::decodeAnsi(QByteArray("\xe4\x80")), QStringLiteral("ä€"));
    // decodeTextFile follows a byte-order mark: UTF-8 here, UTF-16LE below.
    EXPECT_EQ(platform::decodeTextFile(QByteArray("\xef\xbb\xbf\xc3\xa4")), QStringLiteral("ä"));
    // The length is given because the data holds a zero byte, where a plain C string would end.
    EXPECT_EQ(platform::decodeTextFile(QByteArray("\xff\xfe\xe4\x00", 4)), QStringLiteral("ä"));
    // The upper-casing maps ß to SS, so the text grows by one character.
    EXPECT_EQ(platform::localeUpper(QStringLiteral("straße")), QStringLiteral("STRASSE"));
}
