// The desktop trash that deleted traces go to: only a proper trash folder, never a stand-in.
#include "Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // Saves whether the variable was set and its old value first. A null QByteArray, as the cases
    // below pass for a missing home, unsets the variable.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores what the constructor found, even an empty value; objects for the same name unwind
    // in reverse order, so an inner override falls back to the outer one.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; each caller passes a string
    // literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Makes a folder the current one for the life of the object.
class ScopedCurrentDir
{
public:
    // Tests point this at an empty folder, where a trash made relative to the current folder would
    // show up.
    explicit ScopedCurrentDir(const QString& dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~ScopedCurrentDir() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a void helper ASSERT_TRUE returns only from the helper, so the calling test runs on after
    // a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which differs from any content the tests
    // expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& dir)
{
    // Hidden entries count too, so a stray dot-file is seen; name order keeps list comparisons
    // stable.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// The original path an info file names, or empty when the file is not a proper one.
QString trashInfoPath(const QString& infoFile)
{
    const QList<QByteArray> lines = read(infoFile).split('\n');
    // Header, Path and DeletionDate lines make at least three pieces; fewer, or a first line other
    // than the exact header, is rejected.
    if (lines.size() < 3 || lines.at(0) != "[Trash Info]")
        return {};
    QString path;
    bool dated = false;
    for (const QByteArray& line : lines) {
        // The value is undone from percent-encoding, then from the local file-name encoding, and a
        // later Path line overrides an earlier one; Path=/src/a%20b%25.txt gives /src/a b%.txt.
        if (line.startsWith("Path="))
            path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        if (line.startsWith("DeletionDate="))
            dated = QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                        .match(QString::fromLatin1(line.mid(13)))
                        .hasMatch();
    }
    // A Path without a valid date gives empty, so comparisons with an expected path fail.
    return dated ? path : QString();
}

} // namespace

TEST(RecycleBin, MissingDataFolderIsCreatedAndTheFileGoesThere)
{
    QTemporaryDir base;
    // Two missing levels, one with a space: the trash must be made with all its parents.
    const QString data = base.path() + QStringLiteral("/not yet/data");
    const QString cwd = base.path() + QStringLiteral("/cwd");
    QDir().mkpath(cwd);
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(data));
    ScopedCurrentDir here(cwd);
    // A space, a percent sign and a non-ASCII letter test the Path encoding and that the file
    // keeps its name under files.
    const QString file = base.path() + QStringLiteral("/src/a b%ü.txt");
    write(file, "trace");

    ASSERT_TRUE(platform::moveToRecycleBin(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString trash = data + QStringLiteral("/Trash");
    EXPECT_EQ(QStringList{QStringLiteral("a b%ü.txt")}, entries(trash + QStringLiteral("/files")));
    EXPECT_EQ(QByteArray("trace"), read(trash + QStringLiteral("/files/a b%ü.txt")));
    EXPECT_EQ(QStringList{QStringLiteral("a b%ü.txt.trashinfo")}, entries(trash + QStringLiteral("/info")));
    const QByteArray info = read(trash + QStringLiteral("/info/a b%ü.txt.trashinfo"));
    // Only slashes stay unescaped: a space becomes %20, the percent sign %25, and the line ends in
    // a newline.
    EXPECT_TRUE(info.contains(
        QByteArray(QByteArray("Path=") + QFile::encodeName(file).toPercentEncoding("/") + "\n")))
        << info.data();
    EXPECT_EQ(file, trashInfoPath(trash + QStringLiteral("/info/a b%ü.txt.trashinfo")));
    EXPECT_TRUE(entries(cwd).isEmpty());

    // A relative data folder is no data folder: the one in the home folder is used.
    ScopedEnv relative("XDG_DATA_HOME", "data");
    // This home does not exist yet; the relative data folder, if it were used, would resolve into
    // the current folder checked below.
    ScopedEnv home("HOME", QFile::encodeName(base.path() + QStringLiteral("/home")));
    // The same name again; its first copy lies in the other data folder's trash, so the home trash
    // has no clash.
    write(file, "again");
    ASSERT_TRUE(platform::moveToRecycleBin(file));
    EXPECT_EQ(QByteArray("again"),
              read(base.path() + QStringLiteral("/home/.local/share/Trash/files/a b%ü.txt")));
    EXPECT_TRUE(entries(cwd).isEmpty());
}

TEST(RecycleBin, WithoutAProperTrashTheFileStays)
{
    QTemporaryDir base;
    const QString cwd = base.path() + QStringLiteral("/cwd");
    QDir().mkpath(cwd);
    // A regular file, so no folder below it can be made.
    write(base.path() + QStringLiteral("/plain"), "not a folder");
    const QString file = base.path() + QStringLiteral("/src/cache.bin");
    write(file, "trace");
    ScopedCurrentDir here(cwd);

    struct Case
    {
        const char* what;
        QByteArray dataHome;
        QByteArray home;
    };
    // Each case leaves no usable place for a trash.
    const Case cases[] = {
        {"the data folder lies below a plain file",
         QFile::encodeName(base.path() + QStringLiteral("/plain/data")),
         QFile::encodeName(base.path() + QStringLiteral("/plain/home"))},
        {"no data folder and no home", QByteArray(), QByteArray()},
        {"a relative data folder and no home", QByteArray("data"), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so each case starts from the environment the test began with.
        ScopedEnv xdg("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        // No fallback is taken: the call fails and the file keeps its content.
        EXPECT_FALSE(platform::moveToRecycleBin(file));
        EXPECT_EQ(QByteArray("trace"), read(file));
        EXPECT_TRUE(entries(cwd).isEmpty()) << entries(cwd).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(RecycleBin, NamesTakenAlreadyAreNotReplaced)
{
    QTemporaryDir base;
    const QString data = base.path() + QStringLiteral("/data");
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(data));
    const QString trash = data + QStringLiteral("/Trash");
    // A file left in the trash without its info, as an interrupted program may leave it.
    write(trash + QStringLiteral("/files/cookies.txt"), "orphan");
    QDir().mkpath(trash + QStringLiteral("/info"));

    const QString first = base.path() + QStringLiteral("/one/cookies.txt");
    const QString second = base.path() + QStringLiteral("/two/cookies.txt");
    write(first, "first");
    write(second, "second");
    ASSERT_TRUE(platform::moveToRecycleBin(first));
    // Both share the orphan's name, so each needs a name of its own in files without overwriting
    // the orphan or each other.
    ASSERT_TRUE(platform::moveToRecycleBin(second));

    EXPECT_EQ(QByteArray("orphan"), read(trash + QStringLiteral("/files/cookies.txt")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/info/cookies.txt.trashinfo")));
    const QStringList files = entries(trash + QStringLiteral("/files"));
    const QStringList infos = entries(trash + QStringLiteral("/info"));
    ASSERT_EQ(3, files.size());
    ASSERT_EQ(2, infos.size());
    QMap<QString, QByteArray> restored; // original path -> content in the trash
    for (const QString& info : infos) {
        ASSERT_TRUE(info.endsWith(QStringLiteral(".trashinfo")));
        // chopped(10) drops the ten characters of .trashinfo, leaving the name under files.
        const QString name = info.chopped(10);
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
        // A malformed info gives an empty key, so the lookups below would miss.
        restored.insert(trashInfoPath(trash + QStringLiteral("/info/") + info),
                        read(trash + QStringLiteral("/files/") + name));
    }
    EXPECT_EQ(QByteArray("first"), restored.value(first));
    EXPECT_EQ(QByteArray("second"), restored.value(second));
}

TEST(RecycleBin, LinksOnTheWayAreRefused)
{
    QTemporaryDir base;
    const QString data = base.path() + QStringLiteral("/data");
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(data));
    const QString root = base.path() + QStringLiteral("/root");
    const QString outside = base.path() + QStringLiteral("/outside");
    write(outside + QStringLiteral("/victim.txt"), "outside");
    write(root + QStringLiteral("/real/trace.txt"), "trace");
    // A linked folder in the middle of the path, leading outside the root.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked")));
    // A link as the last component, naming a file outside.
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/victim.txt"), root + QStringLiteral("/real/link.txt")));

    EXPECT_FALSE(platform::moveToRecycleBinInside(root, root + QStringLiteral("/linked/victim.txt")));
    EXPECT_FALSE(platform::moveToRecycleBinInside(root, root + QStringLiteral("/real/link.txt")));
    // The .. steps lead out of the root to a file that exists; the call still fails.
    EXPECT_FALSE(
        platform::moveToRecycleBinInside(root, root + QStringLiteral("/real/../../outside/victim.txt")));
    EXPECT_FALSE(platform::removeFileInside(root, root + QStringLiteral("/linked/victim.txt")));
    EXPECT_FALSE(platform::removeFileInside(root, outside + QStringLiteral("/victim.txt")));
    EXPECT_EQ(QByteArray("outside"), read(outside + QStringLiteral("/victim.txt")));
    // A missing folder also lists empty, so these hold whether or not the trash was made.
    EXPECT_TRUE(entries(data + QStringLiteral("/Trash/info")).isEmpty());
    EXPECT_TRUE(entries(data + QStringLiteral("/Trash/files")).isEmpty());

    // The root itself may be reached through a link; below it, real folders are fine.
    ASSERT_TRUE(QFile::link(root, base.path() + QStringLiteral("/root-link")));
    EXPECT_TRUE(platform::moveToRecycleBinInside(base.path() + QStringLiteral("/root-link"),
                                                 base.path() + QStringLiteral("/root-link/real/trace.txt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/real/trace.txt")));
    // A link as the last component is removed as a link.
    EXPECT_TRUE(platform::removeFileInside(root, root + QStringLiteral("/real/link.txt")));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/real/link.txt")).isSymLink());
    EXPECT_EQ(QByteArray("outside"), read(outside + QStringLiteral("/victim.txt")));
}

// A file on another file system than the home trash goes to the trash at that file system's
// top, by a rename there; it is never copied across. Needs a mount of its own, so the test
// runs in a mount namespace it makes itself (as root only).
TEST(RecycleBin, FilesOnAnotherFileSystemUseItsTopTrash)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system in a private mount namespace";
    QTemporaryDir base;
    const QString data = base.path() + QStringLiteral("/data");
    const QString mountPoint = base.path() + QStringLiteral("/mnt");
    QDir().mkpath(mountPoint);
    ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(data));
    // Only the child enters the new namespace; its checks go to a counter and its exit status,
    // since gtest results recorded after fork stay in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Mounts are made private recursively so the tmpfs stays out of the parent's namespace;
        // any setup failure exits with 77, which the parent reads as a skip.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(77);
        int failures = 0;
        auto check = [&failures](bool ok) { failures += ok ? 0 : 1; };
        // The 0 is the effective user, checked above.
        const QString own = mountPoint + QStringLiteral("/.Trash-0");
        // No trash there yet: $topdir/.Trash-$uid is made.
        write(mountPoint + QStringLiteral("/sub/one.bin"), "one");
        check(platform::moveToRecycleBin(mountPoint + QStringLiteral("/sub/one.bin")));
        check(read(own + QStringLiteral("/files/one.bin")) == "one");
        check(trashInfoPath(own + QStringLiteral("/info/one.bin.trashinfo")) ==
              mountPoint + QStringLiteral("/sub/one.bin"));
        check(!QFileInfo::exists(data + QStringLiteral("/Trash/files/one.bin")));
        // A shared .Trash with the sticky bit takes the user's folder in it.
        ::mkdir(QFile::encodeName(mountPoint + QStringLiteral("/.Trash")).constData(), 01777);
        ::chmod(QFile::encodeName(mountPoint + QStringLiteral("/.Trash")).constData(), 01777);
        write(mountPoint + QStringLiteral("/two.bin"), "two");
        check(platform::moveToRecycleBin(mountPoint + QStringLiteral("/two.bin")));
        check(read(mountPoint + QStringLiteral("/.Trash/0/files/two.bin")) == "two");
        // A shared .Trash that is a link is not used.
        QDir(mountPoint + QStringLiteral("/.Trash")).removeRecursively();
        QDir().mkpath(mountPoint + QStringLiteral("/elsewhere"));
        // With .Trash a link, the file must go to .Trash-0, kept from the first step.
        QFile::link(mountPoint + QStringLiteral("/elsewhere"), mountPoint + QStringLiteral("/.Trash"));
        write(mountPoint + QStringLiteral("/three.bin"), "three");
        check(platform::moveToRecycleBin(mountPoint + QStringLiteral("/three.bin")));
        check(read(own + QStringLiteral("/files/three.bin")) == "three");
        check(entries(mountPoint + QStringLiteral("/elsewhere")).isEmpty());
        // When the file's own file system has no usable trash, the home trash on another one
        // is not copied into: the file stays.
        QDir(own).removeRecursively();
        // With .Trash-0 a plain file and .Trash still a link, no top trash on this file system is
        // usable.
        write(own, "not a folder");
        write(mountPoint + QStringLiteral("/four.bin"), "four");
        check(!platform::moveToRecycleBin(mountPoint + QStringLiteral("/four.bin")));
        check(read(mountPoint + QStringLiteral("/four.bin")) == "four");
        check(!QFileInfo::exists(data + QStringLiteral("/Trash/files/four.bin")));
        ::_exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // A child ended by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace could be made here";
    EXPECT_EQ(0, WEXITSTATUS(status));
}
