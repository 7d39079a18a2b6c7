// The atomic save: what it leaves at the path, beside it and behind a link, below a root folder
// that no link on the way may leave; and the temporaries a killed save leaves behind.
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture that gives each test a fresh temporary folder `dir`. Every helper resolves its names
// inside that folder, and QTemporaryDir deletes the folder with the fixture, so files and links
// made in one test never reach the next.
class AtomicFileTest : public ::testing::Test
{
protected:
    // Joins a name onto the test folder. Names with slashes, such as "machine/profile/user.js",
    // give nested paths whose folders must already exist before `write` can use them.
    QString path(const QString& name) const { return dir.filePath(name); }
    // Truncates or creates the file and writes every byte. An ASSERT in this void helper only
    // leaves the helper, so a failed open records the failure and the test goes on.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Uses EXPECT because a non-void function cannot hold an ASSERT. A file that fails to open
    // records a failure, names the file and gives back empty bytes.
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // Lists every entry, hidden and system ones included, sorted by name. A temporary left beside
    // the target, whatever its name, therefore changes the list, and literal lists compare in a
    // fixed order.
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Uses lstat, so a symbolic link reports its own status, not its target's. The struct starts
    // zeroed, so after a failed call the caller reads zeros and the failure has already been
    // recorded.
    static struct stat statOf(const QString& file)
    {
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        return st;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    write(QStringLiteral("hosts"), "old\r\n");
    // Preset so the test can show that a successful save leaves the reason string as it was.
    QString reason = QStringLiteral("untouched");
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\r\nlines\r\n", &reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\r\nlines\r\n"));
    // Only the target remains, so the save left no temporary beside it.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("hosts")});

    // A folder in the way: refused with the system's reason, and no temporary file stays.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("user.js"))));
    // A folder stands at the target path, so the save must refuse it and leave the folder as a
    // folder.
    EXPECT_FALSE(platform::saveFileAtomically(path(QStringLiteral("user.js")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("user.js"))).isDir());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("hosts"), QStringLiteral("user.js")}));

    // A folder that does not exist.
    EXPECT_FALSE(platform::saveFileAtomically(path(QStringLiteral("missing/prefs.js")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(AtomicFileTest, NeverWritesThroughASymbolicLink)
{
    // A link to a file, a link to nothing yet, a link to a folder: the link stays a link and
    // what it leads to stays as it was.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("passwd"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("root:x:0:0\n");
    }
    struct Case
    {
        const char* link;
        QString leadsTo;
    };
    // Three link kinds: one to an existing file, one dangling, one to a folder. The save must
    // refuse each one.
    const Case cases[] = {
        {"prefs.js", target},
        {"user.js", elsewhere.filePath(QStringLiteral("not-there-yet"))},
        {"chrome", elsewhere.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = path(QString::fromLatin1(c.link));
        ASSERT_TRUE(QFile::link(c.leadsTo, link));
        QString reason;
        EXPECT_FALSE(platform::saveFileAtomically(link, "written through the link\n", &reason));
        EXPECT_FALSE(reason.isEmpty());
        // The link must still lead exactly where it did, so the save neither replaced it nor
        // retargeted it.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(c.leadsTo).absoluteFilePath());
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("root:x:0:0\n"));
    // The dangling link's target must not have been created by a write through it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("not-there-yet"))));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("passwd")});
    EXPECT_EQ(entries().size(), 3); // the three links, no temporary file
}

// The 0444 row expects the save to succeed even though the file itself is read-only.
TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0444), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        write(QStringLiteral("hosts"), "old\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("hosts"))).constData(), mode), 0);
        EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\n"));
        EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\n"));
        EXPECT_EQ(statOf(path(QStringLiteral("hosts"))).st_mode & 07777, mode);
        // Removed so that each mode starts from a new file; `write` keeps an existing file's mode.
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("hosts"))));
    }

    // A new file is made as a plain create makes it.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("new.txt")), "x"));
    ::umask(mask);
    EXPECT_EQ(statOf(path(QStringLiteral("new.txt"))).st_mode & 07777, mode_t(0644));
}

TEST_F(AtomicFileTest, KeepsTheOwnerOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root; run the tests as root to check this";
    write(QStringLiteral("hosts"), "old\n");
    const QByteArray file = QFile::encodeName(path(QStringLiteral("hosts")));
    // Root may give numeric ids that no account uses; 4321 and 8765 only need to differ from the
    // caller's ids.
    ASSERT_EQ(::chown(file.constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\n"));
    const struct stat st = statOf(path(QStringLiteral("hosts")));
    EXPECT_EQ(st.st_uid, uid_t(4321));
    EXPECT_EQ(st.st_gid, gid_t(8765));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\n"));
}

// A save below a root opens every folder on the way without following a link: a folder that
// became a link (to anywhere, inside the root too) stops the save before anything is written.
TEST_F(AtomicFileTest, BelowARootALinkOnTheWayStopsTheSaveWithELOOP)
{
    // A second folder outside the root. Each case points a link at it and then checks that nothing
    // in it changed.
    QTemporaryDir decoy;
    const QString root = path(QStringLiteral("machine"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/profile/chrome")));
    ASSERT_TRUE(QDir().mkpath(decoy.filePath(QStringLiteral("chrome"))));
    for (const QString& file : {decoy.filePath(QStringLiteral("prefs.js")),
                                decoy.filePath(QStringLiteral("chrome/userChrome.css"))}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("decoy\n");
    }
    struct Case
    {
        const char* what;
        const char* linkAt;  // below the root; replaced by a link to the decoy
        const char* leadsTo; // below the decoy
        const char* saved;   // below the root
    };
    // An empty `leadsTo` makes the link lead to the decoy folder itself, where a prefs.js waits.
    // The third row names a file the decoy's chrome folder lacks, so it checks that nothing is
    // created there.
    const Case cases[] = {
        {"the first folder", "profile", "", "profile/prefs.js"},
        {"a deeper folder", "profile/chrome", "chrome", "profile/chrome/userChrome.css"},
        {"a folder that would be made", "profile/chrome", "chrome", "profile/chrome/new.css"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root is rebuilt for every case, so the link made by the previous case is gone.
        ASSERT_TRUE(QDir(root).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/profile/chrome")));
        const QString link = root + QLatin1Char('/') + QLatin1String(c.linkAt);
        // The real folder at `linkAt` is removed first, because the link has to take its place.
        ASSERT_TRUE(QDir(link).removeRecursively());
        ASSERT_TRUE(QFile::link(decoy.filePath(QLatin1String(c.leadsTo)), link));
        const QStringList decoyBefore =
            QDir(decoy.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStringList chromeBefore =
            QDir(decoy.filePath(QStringLiteral("chrome")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The inode is recorded so that a rename over prefs.js would show even if its bytes stayed
        // the same.
        const ino_t prefsInode = statOf(decoy.filePath(QStringLiteral("prefs.js"))).st_ino;

        QString reason;
        int errorNumber = -1;
        platform::SaveOptions options;
        options.root = root;
        EXPECT_FALSE(platform::saveFileAtomically(root + QLatin1Char('/') + QLatin1String(c.saved),
                                                  "written\n", &reason, &errorNumber, options));
        // ELOOP tells the caller that a link was met on the way, which differs from the EXDEV that
        // a path outside the root gives.
        EXPECT_EQ(errorNumber, ELOOP);
        EXPECT_FALSE(reason.isEmpty());

        // Nothing new in the decoy, nothing replaced there.
        EXPECT_EQ(QDir(decoy.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  decoyBefore);
        EXPECT_EQ(QDir(decoy.filePath(QStringLiteral("chrome")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  chromeBefore);
        EXPECT_EQ(statOf(decoy.filePath(QStringLiteral("prefs.js"))).st_ino, prefsInode);
        for (const QString& file : {decoy.filePath(QStringLiteral("prefs.js")),
                                    decoy.filePath(QStringLiteral("chrome/userChrome.css"))}) {
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), QByteArray("decoy\n"));
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }

    // Without a link on the way the same save is made; the root itself may be reached through a
    // link, as the program's own choice.
    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/profile/chrome")));
    const QString linkedRoot = path(QStringLiteral("machine-link"));
    // Only the root itself is reached through this link; the folders below it are real.
    ASSERT_TRUE(QFile::link(root, linkedRoot));
    for (const QString& base : {root, linkedRoot}) {
        SCOPED_TRACE(base.toStdString());
        platform::SaveOptions options;
        options.root = base;
        int errorNumber = -1;
        // The bytes differ per base, so the second save visibly replaces the first. The error
        // number is expected to be set to 0 on success.
        EXPECT_TRUE(platform::saveFileAtomically(base + QStringLiteral("/profile/chrome/userChrome.css"),
                                                 base.toUtf8(), nullptr, &errorNumber, options));
        EXPECT_EQ(errorNumber, 0);
        QFile in(root + QStringLiteral("/profile/chrome/userChrome.css"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), base.toUtf8());
        // Only the saved file remains in the folder, so no temporary was left there.
        EXPECT_EQ(QDir(root + QStringLiteral("/profile/chrome")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("userChrome.css")});
    }
}

TEST_F(AtomicFileTest, BelowARootAPathOutsideItIsRefusedWithEXDEV)
{
    const QString root = path(QStringLiteral("machine"));
    ASSERT_TRUE(QDir().mkpath(root));
    // Each target lies outside the root: beside it, escaping through "..", escaping through a
    // folder "a" that does not exist, a sibling whose name starts with the root's text, the root
    // itself, and an absolute path elsewhere.
    const QString cases[] = {
        path(QStringLiteral("beside.txt")),
        root + QStringLiteral("/../beside.txt"),
        root + QStringLiteral("/a/../../beside.txt"),
        root + QStringLiteral("-sibling/file.txt"),
        root,
        QStringLiteral("/etc/passwd"),
    };
    for (const QString& target : cases) {
        SCOPED_TRACE(target.toStdString());
        platform::SaveOptions options;
        options.root = root;
        int errorNumber = -1;
        QString reason;
        EXPECT_FALSE(platform::saveFileAtomically(target, "x", &reason, &errorNumber, options));
        EXPECT_EQ(errorNumber, EXDEV);
        EXPECT_FALSE(reason.isEmpty());
        QByteArray leaf;
        // The lower-level opener also refuses each target, with a negative result.
        EXPECT_LT(platform::openParentFolder(root, target, leaf), 0);
    }
    // Nothing was made beside the root or inside it by any refused save.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("machine")});
    EXPECT_TRUE(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// What a restore asks for: the owner and permissions the backup kept, not those of the file
// the save replaces, nor those a plain create gives.
TEST_F(AtomicFileTest, OwnerAndModeFromTheOptionsAreGiven)
{
    struct Case
    {
        const char* what;
        bool existing;
        mode_t oldMode;
        mode_t wanted;
    };
    // The last row asks for set-group-id along with 0755; the bits are compared over 07777, so it
    // must survive.
    const Case cases[] = {
        {"replacing a file of another mode", true, 0644, 0600},
        {"replacing a file open to all", true, 0666, 0640},
        {"a file made new", false, 0, 0600},
        {"set-group-id kept", true, 0600, 02755},
    };
    // Owner ids are only asked for and checked when running as root; the mode checks run for
    // everyone.
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("prefs.js"));
        // The result is ignored so that the "made new" row starts with no file at the path.
        QFile::remove(file);
        if (c.existing) {
            write(QStringLiteral("prefs.js"), "old\n");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.oldMode), 0);
        }
        platform::SaveOptions options;
        // The file lies directly below the root, so these saves pass the checks that refuse paths
        // outside it.
        options.root = dir.path();
        options.mode = c.wanted;
        if (root) {
            options.uid = uid_t(4321);
            options.gid = gid_t(8765);
        }
        EXPECT_TRUE(platform::saveFileAtomically(file, "new\n", nullptr, nullptr, options));
        EXPECT_EQ(read(QStringLiteral("prefs.js")), QByteArray("new\n"));
        const struct stat st = statOf(file);
        EXPECT_EQ(st.st_mode & 07777, c.wanted);
        if (root) {
            EXPECT_EQ(st.st_uid, uid_t(4321));
            EXPECT_EQ(st.st_gid, gid_t(8765));
        }
        // Only the saved file remains, so no temporary was left.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("prefs.js")});
    }
    // A printed notice in place of GTEST_SKIP, so the mode checks above still count for a caller
    // that is not root.
    if (!root)
        std::cout << "[  SKIPPED ] the owner part: giving a file another owner needs root\n";
}

TEST_F(AtomicFileTest, RemovalBelowARootNeverGoesThroughALink)
{
    QTemporaryDir decoy;
    {
        QFile file(decoy.filePath(QStringLiteral("userChrome.css")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("decoy\n");
    }
    const QString root = path(QStringLiteral("machine"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/profile")));
    // The chrome folder is a link to the decoy, and linked.css is a link to the decoy's file.
    ASSERT_TRUE(QFile::link(decoy.path(), root + QStringLiteral("/profile/chrome")));
    ASSERT_TRUE(QFile::link(decoy.filePath(QStringLiteral("userChrome.css")),
                            root + QStringLiteral("/profile/linked.css")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/profile/folder.css")));
    write(QStringLiteral("machine/profile/user.js"), "x");

    struct Case
    {
        const char* what;
        const char* file;
        bool removed;    // answered true
        int errorNumber; // when not
    };
    // A missing file, or one below a missing folder, counts as removed with error number 0. A link
    // named as the file is removed itself, and the check after the loop shows that its target
    // stays.
    const Case cases[] = {
        {"through a linked folder", "profile/chrome/userChrome.css", false, ELOOP},
        {"a folder", "profile/folder.css", false, EISDIR},
        {"outside the root", "../outside.txt", false, EXDEV},
        {"a missing file", "profile/absent.js", true, 0},
        {"a file below a missing folder", "profile/gone/absent.js", true, 0},
        {"a link as the file itself: the link goes, never its target", "profile/linked.css", true, 0},
        {"a regular file", "profile/user.js", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = root + QLatin1Char('/') + QLatin1String(c.file);
        QString reason;
        int errorNumber = -1;
        EXPECT_EQ(platform::removeFileBelow(root, file, &reason, &errorNumber), c.removed);
        if (c.removed) {
            EXPECT_EQ(errorNumber, 0);
            struct stat st
            {
            };
            // lstat failing shows that nothing, not even a link, is left at the path.
            EXPECT_NE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        } else {
            EXPECT_EQ(errorNumber, c.errorNumber);
            EXPECT_FALSE(reason.isEmpty());
        }
    }
    QFile kept(decoy.filePath(QStringLiteral("userChrome.css")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("decoy\n"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/profile/folder.css")).isDir());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/profile/chrome")).isSymLink());
}

// What a save killed between writing its temporary and renaming it leaves: only regular files
// named as a save names its temporaries, and only old ones, go; look-alikes stay.
TEST_F(AtomicFileTest, StaleTemporariesOfTheNamedFilesGoAndNothingElse)
{
    const qint64 age = platform::kStaleTemporaryAgeSeconds;
    const QString folder = path(QStringLiteral("registry"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    // Target of the link row, outside the folder being cleaned, so removing through the link would
    // show.
    const QString target = elsewhere.filePath(QStringLiteral("HKEY_USERS.reg"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("elsewhere");
    }
    enum Kind
    {
        File,
        Link,
        Folder
    };
    struct Case
    {
        const char* name;
        Kind kind;
        bool old;
        bool goes;
    };
    // Only the two names given below count. The rows remove suffixes of six, eleven and thirteen
    // letters and digits, and keep those of five or fourteen, those with a hyphen or a further
    // extension, other base names, links and folders.
    const Case cases[] = {
        {"HKEY_USERS.reg.3x9q2mfk0a1", File, true, true},
        {"HKEY_LOCAL_MACHINE.reg.abc123", File, true, true},
        {"HKEY_USERS.reg.ABCdef1234567", File, true, true}, // thirteen letters and digits
        {"HKEY_USERS.reg.3x9q2mfk0a2", File, false, false}, // a save may be writing it now
        {"HKEY_USERS.reg", File, true, false},
        {"HKEY_USERS.reg.bak", File, true, false},
        {"HKEY_USERS.reg.12345", File, true, false},
        {"HKEY_USERS.reg.ABCdef12345678", File, true, false}, // fourteen
        {"HKEY_USERS.reg.abc-123", File, true, false},
        {"HKEY_USERS.reg.abc123.old", File, true, false},
        {"HKEY_CURRENT_USER.reg.abc123", File, true, false}, // not a file of ours
        {"xHKEY_USERS.reg.abc123", File, true, false},
        {"HKEY_USERS.reg.linked1", Link, true, false},
        {"HKEY_USERS.reg.folder1", Folder, true, false},
    };
    // One reference time for all rows, so each row's age is fixed relative to the same moment.
    const struct timespec now = {::time(nullptr), 0};
    for (const Case& c : cases) {
        const QString entry = QDir(folder).filePath(QLatin1String(c.name));
        if (c.kind == File) {
            QFile file(entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.name);
        } else if (c.kind == Link) {
            ASSERT_TRUE(QFile::link(target, entry));
        } else {
            ASSERT_TRUE(QDir().mkpath(entry + QStringLiteral("/inside")));
        }
        // Old: unchanged for longer than the age; fresh: changed a little within it.
        const struct timespec when = {now.tv_sec + (c.old ? -age - 60 : -age + 120), 0};
        const struct timespec times[2] = {when, when};
        // AT_SYMLINK_NOFOLLOW sets the link's own times and leaves its target's alone.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
            << c.name;
    }
    // The expected count comes from the table: three rows go.
    int going = 0;
    for (const Case& c : cases)
        going += c.goes ? 1 : 0;

    // The call gives back how many entries it removed, which must match the rows marked to go.
    EXPECT_EQ(platform::removeStaleTemporaries(
                  folder, {QStringLiteral("HKEY_LOCAL_MACHINE.reg"), QStringLiteral("HKEY_USERS.reg")}, age),
              going);
    for (const Case& c : cases) {
        struct stat st
        {
        };
        const bool there =
            ::lstat(QFile::encodeName(QDir(folder).filePath(QLatin1String(c.name))).constData(), &st) == 0;
        EXPECT_EQ(there, !c.goes) << c.name;
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("elsewhere"));
    // The folder that looks like a temporary keeps its contents as well.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("HKEY_USERS.reg.folder1/inside"))));

    // A folder that is not there, or no names to look for, removes nothing.
    EXPECT_EQ(platform::removeStaleTemporaries(path(QStringLiteral("absent")), {QStringLiteral("hosts")}, 0),
              0);
    // With age 0 every entry counts as old, yet an empty name list still removes nothing.
    EXPECT_EQ(platform::removeStaleTemporaries(folder, {}, 0), 0);
}
