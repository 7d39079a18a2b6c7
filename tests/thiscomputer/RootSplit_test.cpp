// Started as root for a user (the way `sudo linkpace` starts it), the program leaves everything
// the user controls to a process that runs as that user: links the user plants in their home
// lead a root process nowhere, the user's traces go to the user's own trash, and a trace of the
// whole run shows no root process naming a path of the user's. A user's own run hands the
// system's changes to pkexec: exactly the helper and the plan its preview listed.
#include "KernelState.h"
#include "Sandbox.h"

#include "../app/CommandLineRun.h"

#include "Kernel.h"
#include "Messages.h"
#include "Plan.h"
#include "SystemStore.h"
#include "TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs the linkpace program as root on behalf of a user made up inside the sandbox, and checks
// that nothing it does reaches root's files, root's trash or root-owned data through the user's
// home. SandboxUser adds that user to the sandbox's copy of the account files and builds its home
// and its sudo-like or own environments. Decoys builds a root-owned tree and records its state and
// content hashes, so changes() and copiesBelow() expose any write or copy afterwards. Each test
// resets the home and the kernel state, plants files or links, runs the program, then compares
// states. Traces are parsed by parseTraceLine and judged by judgeTrace, which follows each
// process's effective uid. PkexecStandIn intercepts pkexec, and systemPartOfPreview and
// systemPartOfPlan bring a preview and a plan to one comparable "name=value" / "file + line" form.
const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
const QString kHelper = QStringLiteral(LINKPACE_BIN_DIR "/linkpace-system-helper");

// Turns a path into the bytes the POSIX calls below take, in the file-name encoding Qt uses for
// the local file system.
QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

// Creates any missing parent folders, then replaces the file's whole content with `bytes`; a
// failed open fails the test and returns early.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
    // The mode is set afterwards with chmod, so the file ends with exactly `mode` whatever the
    // process umask is.
    file.close();
    ::chmod(enc(path).constData(), mode);
}

// A missing or unreadable file and an empty file both give an empty array; SandboxUser counts an
// empty account file as a failure for that reason.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below `path` (the entry itself included), found without following a link.
void walk(const QString& path, const std::function<void(const QString&, const struct stat&)>& visit)
{
    // Zero-initialised so no field is left undefined when lstat fails and the walk returns.
    struct stat st
    {
    };
    // lstat, not stat: a symbolic link is visited as the link itself and, not being a folder, is
    // never descended into.
    if (::lstat(enc(path).constData(), &st) != 0)
        return;
    visit(path, st);
    if (!S_ISDIR(st.st_mode))
        return;
    QStringList names;
    if (DIR* dir = ::opendir(enc(path).constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << QFile::decodeName(name);
        }
        ::closedir(dir);
    }
    // Sorted so two walks of an unchanged tree visit entries in the same order, whatever order
    // readdir gives.
    names.sort();
    for (const QString& name : names)
        walk(path + QLatin1Char('/') + name, visit);
}

QByteArray sha256Of(const QString& path)
{
    // O_NOFOLLOW makes the open fail on a link instead of hashing its target, and O_NONBLOCK keeps
    // a FIFO from blocking the open while waiting for a writer.
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Any file that cannot be opened hashes to the same marker string, so two unreadable files
    // compare as equal.
    if (fd < 0)
        return "<unreadable>";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        hash.addData(QByteArrayView(buffer, n));
    ::close(fd);
    // Hex text, so the hash can go into a QString state line or a QSet of byte arrays.
    return hash.result().toHex();
}

// What a tree is, entry by entry: kind, owner, mode, inode, times of change, and the content's
// hash or the link's target. Any write, chmod, chown, rename or replacement shows.
QMap<QString, QString> treeState(const QString& root)
{
    // Keys are paths relative to `root`, values one line per entry, so two snapshots of one tree
    // compare key by key.
    QMap<QString, QString> state;
    walk(root, [&](const QString& path, const struct stat& st) {
        // Times are kept to the nanosecond, so a rewrite with identical content still changes the
        // line through mtime and ctime.
        QString what = QStringLiteral("mode %1 uid %2 gid %3 ino %4 mtime %5.%6 ctime %7.%8 ")
                           .arg(QString::number(st.st_mode, 8))
                           .arg(st.st_uid)
                           .arg(st.st_gid)
                           .arg(st.st_ino)
                           .arg(st.st_mtim.tv_sec)
                           .arg(st.st_mtim.tv_nsec)
                           .arg(st.st_ctim.tv_sec)
                           .arg(st.st_ctim.tv_nsec);
        // Regular files add their content hash and links their target text; folders and other
        // kinds are described by the stat fields alone.
        if (S_ISREG(st.st_mode))
            what += QString::fromLatin1(sha256Of(path));
        else if (S_ISLNK(st.st_mode))
            what += QFileInfo(path).symLinkTarget();
        state.insert(QDir(root).relativeFilePath(path), what);
    });
    return state;
}

// Because lchown changes a link itself rather than what it leads to, planted links to decoys
// become the user's while the decoys stay root's.
void lchownTree(const QString& root, uid_t uid, gid_t gid)
{
    walk(root, [&](const QString& path, const struct stat&) {
        // Stops at the first failure, with the path in the message.
        ASSERT_EQ(::lchown(enc(path).constData(), uid, gid), 0) << qPrintable(path);
    });
}

void makeLink(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).path());
    // The target is stored as given and need not exist when the link is made.
    ASSERT_EQ(::symlink(enc(target).constData(), enc(link).constData()), 0) << qPrintable(link);
}

void makeSqlite(const QString& path, const QStringList& statements)
{
    QDir().mkpath(QFileInfo(path).path());
    // A fresh connection name for each call, so repeated calls never clash in Qt's connection
    // registry.
    const QString connection = QUuid::createUuid().toString();
    {
        // The inner scope destroys the database handle and the query before removeDatabase below,
        // which Qt requires to drop a connection without warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << qPrintable(path);
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << qPrintable(statement);
        db.close();
    }
    // Closing alone keeps the connection registered; removing it frees the name.
    QSqlDatabase::removeDatabase(connection);
}

// Only an /etc mounted in this namespace (the sandbox's copy) is ever written.
bool etcIsPrivate()
{
    // Each line of mountinfo describes one mount of the calling process's mount namespace.
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fifth field is the mount point, so a line whose fifth field is exactly "/etc" shows
        // a mount on /etc in this namespace; any shorter line is skipped.
        if (fields.size() > 4 && fields.at(4) == "/etc")
            return true;
    }
    return false;
}

// A user of the sandbox's own account database (the copy of /etc), with a home that belongs to
// it; both go when the test ends.
class SandboxUser
{
public:
    // A failed step leaves m_reason set and m_added false, and SetUp then skips the test; the
    // destructor restores nothing unless the entries were really written.
    SandboxUser()
    {
        // The account files are rewritten below, so this refuses to go on unless /etc is a mount
        // of this namespace.
        if (!etcIsPrivate()) {
            m_reason = QStringLiteral("the sandbox's /etc is not a copy of this namespace's own");
            return;
        }
        // Scans upward from 4300 until neither a user nor a group has the id, so one number serves
        // as both uid and gid.
        uid_t id = 4300;
        while (::getpwuid(id) || ::getgrgid(id))
            ++id;
        uid = id;
        gid = id;
        name = QStringLiteral("lpuser%1").arg(id);
        // The home lies in the sandbox's reachable folder, under a name taken from the user name.
        home = QDir(sandbox::reachableFolder()).filePath(QStringLiteral("home-") + name);
        // The original bytes are kept so the destructor can write them back unchanged.
        m_passwd = readFile(QStringLiteral("/etc/passwd"));
        m_group = readFile(QStringLiteral("/etc/group"));
        if (m_passwd.isEmpty() || m_group.isEmpty()) {
            m_reason = QStringLiteral("cannot read the sandbox's account database");
            return;
        }
        // Adds a newline first when the file lacks a trailing one, so the new entry starts on its
        // own line; rewriting the whole file keeps the original lines in front.
        const auto appendLine = [](const QString& path, QByteArray bytes, const QByteArray& line) {
            if (!bytes.endsWith('\n'))
                bytes += '\n';
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes + line) > 0;
        };
        const QByteArray id8 = QByteArray::number(id);
        // The passwd entry carries the id twice (uid and primary gid), no gecos field, the home
        // path and /bin/sh; the group entry has no members.
        if (!appendLine(QStringLiteral("/etc/passwd"), m_passwd,
                        name.toLatin1() + ":x:" + id8 + ':' + id8 + "::" + enc(home) + ":/bin/sh\n") ||
            !appendLine(QStringLiteral("/etc/group"), m_group, name.toLatin1() + ":x:" + id8 + ":\n")) {
            m_reason = QStringLiteral("cannot add a user to the sandbox's account database");
            return;
        }
        // Set only after both files were written, so the destructor never restores files it never
        // changed.
        m_added = true;
        // The home is created only now, once the account exists, so it can be handed to the new
        // uid.
        resetHome();
    }
    ~SandboxUser()
    {
        if (!m_added)
            return;
        // Writes the saved bytes back through writeFile, with its default mode 0644, which also
        // removes the added lines.
        writeFile(QStringLiteral("/etc/passwd"), m_passwd);
        writeFile(QStringLiteral("/etc/group"), m_group);
        QDir(home).removeRecursively();
    }
    QString reason() const { return m_reason; }

    // An empty home, as a new account has it.
    void resetHome()
    {
        // Removes what earlier runs left, so each run starts from an empty folder owned by the
        // user.
        QDir(home).removeRecursively();
        // Mode 0700 and ownership are set after creation because mkpath makes the folder as root
        // with the umask's mode.
        QDir().mkpath(home);
        ::chmod(enc(home).constData(), 0700);
        ::lchown(enc(home).constData(), uid, gid);
    }
    // Everything in the home belongs to the user, as if the user had made it.
    void ownHome() const { lchownTree(home, uid, gid); }
    // Relative paths are appended without cleaning, so "../" in `relative` would leave the home.
    QString path(const QString& relative) const { return home + QLatin1Char('/') + relative; }

    // The environment `sudo` gives the program: root's home, or the user's with `sudo -E`.
    QProcessEnvironment sudoEnvironment(bool keepHome) const
    {
        // Built on the user's own environment, so everything ownEnvironment removes stays removed
        // here too.
        QProcessEnvironment env = ownEnvironment();
        env.insert(QStringLiteral("SUDO_UID"), QString::number(uid));
        env.insert(QStringLiteral("SUDO_GID"), QString::number(gid));
        env.insert(QStringLiteral("SUDO_USER"), name);
        env.insert(QStringLiteral("SUDO_COMMAND"), kLinkpace);
        env.insert(QStringLiteral("USER"), QStringLiteral("root"));
        env.insert(QStringLiteral("LOGNAME"), QStringLiteral("root"));
        // Plain sudo replaces HOME with root's; this takes the test process's HOME as root's. With
        // keepHome, HOME stays the user's home from ownEnvironment.
        if (!keepHome)
            env.insert(QStringLiteral("HOME"), qEnvironmentVariable("HOME"));
        return env;
    }
    // The environment of the user's own session.
    QProcessEnvironment ownEnvironment() const
    {
        // Starts from the test process's environment and removes what would tie the run to a
        // display, another locale, another data folder or an earlier sudo or pkexec.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* variable :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE",
              "LINKPACE_MACHINE", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
              "XDG_RUNTIME_DIR", "SUDO_UID", "SUDO_GID", "SUDO_USER", "SUDO_COMMAND", "PKEXEC_UID"})
            env.remove(QLatin1String(variable));
        // A fixed German locale, so messages can be compared with the GermanText of a message ID
        // in the pkexec test.
        env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("USER"), name);
        env.insert(QStringLiteral("LOGNAME"), name);
        return env;
    }
    // Runs in a child before it starts a program: the user, with no way back to root.
    std::function<void()> becomeUser() const
    {
        // Copies of the ids, so the returned function holds no reference to this object when it
        // runs in the child.
        const uid_t u = uid;
        const gid_t g = gid;
        return [u, g] {
            // Supplementary groups and gid go first, because once every uid is the user's there is
            // no right left to change them; saved ids are set too, so no way back to root is left.
            // Any failure ends the child with 121 before the program starts.
            if (::setgroups(1, &g) != 0 || ::setresgid(g, g, g) != 0 || ::setresuid(u, u, u) != 0)
                ::_exit(121);
        };
    }

    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
    QString home;

private:
    QString m_reason;
    QByteArray m_passwd;
    QByteArray m_group;
    // True only once the account files were changed; it decides whether the destructor restores
    // them.
    bool m_added = false;
};

// Root's things a link in the user's home may lead to: private and public files, a stand-in
// shadow and cron folder, a Firefox profile and caches, Chromium's databases. Every file's
// content names it, so that a copy of it anywhere is recognised.
class Decoys
{
public:
    Decoys()
    {
        // A fresh UUID folder name for each Decoys object, so two objects never share a tree.
        root = QDir(sandbox::reachableFolder())
                   .filePath(QStringLiteral("decoys-") + QUuid::createUuid().toString(QUuid::Id128));
        // Each path with the mode it keeps; folders are created on the way by writeFile.
        const struct
        {
            const char* path;
            mode_t mode;
        } files[] = {
            {"private-0600", 0600},
            {"public-0644", 0644},
            {"shadow", 0640},
            {"cron.daily/linkpace-decoy", 0755},
            {"mozilla/firefox/profiles.ini", 0644},
            {"mozilla/firefox/abcd.default/prefs.js", 0644},
            {"mozilla/firefox/abcd.default/user.js", 0644},
            {"mozilla/firefox/abcd.default/chrome/userChrome.css", 0644},
            {"mozilla/firefox/abcd.default/chrome/userContent.css", 0644},
            {"cache-mozilla/firefox/abcd.default/cache2/entries/0123456789ABCDEF", 0644},
            {"cache-chromium/Default/Cache/Cache_Data/f_000001", 0644},
            {"config-chromium/Default/Preferences", 0644},
            {"backups-target/keep", 0644},
            {"trash-target/files/keep", 0644},
        };
        for (const auto& file : files) {
            // By default each file's content is "decoy" and its own path, so every file hashes
            // differently from the others and from any file the user makes.
            QByteArray bytes = "decoy " + QByteArray(file.path) + '\n';
            // The Firefox files take the form of the user's profile files from makeUserFirefox,
            // still marked as decoys, so a run that follows a link finds readable profile content
            // there.
            if (QByteArray(file.path).endsWith("profiles.ini"))
                bytes = "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
                        "Path=abcd.default\nDefault=1\n; decoy\n";
            else if (QByteArray(file.path).endsWith("prefs.js") || QByteArray(file.path).endsWith("user.js"))
                bytes = "// decoy " + QByteArray(file.path) +
                        "\nuser_pref(\"network.http.max-connections\", 7);\n"
                        "user_pref(\"network.http.pipelining\", false);\n";
            // Modes are set here per file; folder modes are set in the walk below.
            writeFile(QDir(root).filePath(QLatin1String(file.path)), bytes, file.mode);
        }
        // Chromium's History and Cookies are real SQLite files, so a program that opens them as
        // databases succeeds instead of failing on plain text.
        makeSqlite(QDir(root).filePath(QStringLiteral("config-chromium/Default/History")),
                   {QStringLiteral("CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value "
                                   "LONGVARCHAR)"),
                    QStringLiteral("INSERT INTO meta VALUES('version','56')"),
                    QStringLiteral("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, "
                                   "title LONGVARCHAR, visit_count INTEGER DEFAULT 0 NOT NULL, typed_count "
                                   "INTEGER DEFAULT 0 NOT NULL, last_visit_time INTEGER NOT NULL, hidden "
                                   "INTEGER DEFAULT 0 NOT NULL)"),
                    QStringLiteral("INSERT INTO urls VALUES(1,'https://decoy.example/','decoy',3,1,"
                                   "13300000000000000,0)"),
                    QStringLiteral("CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, "
                                   "visit_time INTEGER NOT NULL, from_visit INTEGER, transition INTEGER "
                                   "DEFAULT 0 NOT NULL, segment_id INTEGER, visit_duration INTEGER DEFAULT 0 "
                                   "NOT NULL)"),
                    QStringLiteral("INSERT INTO visits VALUES(1,1,13300000000000000,0,805306376,0,0)")});
        makeSqlite(
            QDir(root).filePath(QStringLiteral("config-chromium/Default/Cookies")),
            {QStringLiteral("CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value "
                            "LONGVARCHAR)"),
             QStringLiteral("INSERT INTO meta VALUES('version','21')"),
             QStringLiteral("CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT "
                            "NULL, top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT "
                            "NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc "
                            "INTEGER NOT NULL, is_secure INTEGER NOT NULL, is_httponly INTEGER NOT "
                            "NULL, last_access_utc INTEGER NOT NULL, has_expires INTEGER NOT NULL, "
                            "is_persistent INTEGER NOT NULL, priority INTEGER NOT NULL, samesite "
                            "INTEGER NOT NULL, source_scheme INTEGER NOT NULL, source_port INTEGER NOT "
                            "NULL, last_update_utc INTEGER NOT NULL)"),
             QStringLiteral("INSERT INTO cookies VALUES(13300000000000000,'.decoy.example','','sid',"
                            "'decoy','','/',13400000000000000,1,1,13300000000000000,1,1,1,0,2,443,"
                            "13300000000000000)")});
        // The shadow file written in the loop is replaced here by its own one-line content, still
        // mode 0640.
        writeFile(QDir(root).filePath(QStringLiteral("shadow")),
                  "root:$6$decoy$0123456789abcdef:19000:0:99999:7:::\n", 0640);
        // Root's, readable by all where a real system has it so, as a user would find it.
        walk(root, [](const QString& path, const struct stat& st) {
            ::lchown(enc(path).constData(), 0, 0);
            if (S_ISDIR(st.st_mode))
                ::chmod(enc(path).constData(), 0755);
        });
        // Hashes are taken after the SQLite files exist, so copies of those count too.
        walk(root, [this](const QString& path, const struct stat& st) {
            if (S_ISREG(st.st_mode))
                m_hashes.insert(sha256Of(path));
        });
        // The baseline for changes(), taken last, after ownership and modes are final.
        m_before = treeState(root);
    }
    // The tree is removed with this object's own rights; if a run had made entries it cannot
    // remove, they stay behind.
    ~Decoys() { QDir(root).removeRecursively(); }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    // What differs from the state recorded at the start, one line a difference.
    QStringList changes() const
    {
        // Compares the baseline with a new snapshot both ways, so changed, removed and added
        // entries are all reported.
        const QMap<QString, QString> now = treeState(root);
        QStringList differences;
        // A missing entry reads as "<gone>"; an entry is reported whenever any field of its state
        // line differs, content or metadata.
        for (auto it = m_before.begin(); it != m_before.end(); ++it)
            if (now.value(it.key()) != it.value())
                differences << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" → ") +
                                   now.value(it.key(), QStringLiteral("<gone>"));
        // Entries present now but absent at the start are reported by path only.
        for (auto it = now.begin(); it != now.end(); ++it)
            if (!m_before.contains(it.key()))
                differences << it.key() + QStringLiteral(": new");
        return differences;
    }
    // Whether a file below `folder` has the content of a decoy.
    QStringList copiesBelow(const QString& folder) const
    {
        // Compares by content hash alone, so a decoy copied under any name or path is still found.
        QStringList copies;
        walk(folder, [&](const QString& path, const struct stat& st) {
            // sha256Of opens with O_NOFOLLOW and links are never regular files to lstat, so a link
            // to a decoy does not count as a copy.
            if (S_ISREG(st.st_mode) && m_hashes.contains(sha256Of(path)))
                copies << path;
        });
        return copies;
    }

    QString root;

private:
    // Relative path to state line, as treeState gives it at construction.
    QMap<QString, QString> m_before;
    // The hex hash of every regular file in the tree at construction.
    QSet<QByteArray> m_hashes;
};

// The places a trash may be made for root or for the user, in their homes and at the top of the
// file systems the tests use.
QStringList trashPlaces(const SandboxUser& user)
{
    // Places are listed whether they exist or not; treeState and walk give nothing for a place
    // that is missing.
    const QString uid = QString::number(user.uid);
    // The user's home trash, the trash under the test process's HOME and XDG_DATA_HOME, and the
    // per-uid trash folders at the top of "/", "/tmp" and the sandbox folder, for root (0) and for
    // the user.
    return {user.path(QStringLiteral(".local/share/Trash")),
            qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/Trash"),
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash"),
            QStringLiteral("/.Trash-0"),
            QStringLiteral("/.Trash-") + uid,
            QStringLiteral("/tmp/.Trash-0"),
            QStringLiteral("/tmp/.Trash-") + uid,
            sandbox::folder() + QStringLiteral("/.Trash-0"),
            sandbox::folder() + QStringLiteral("/.Trash-") + uid};
}

// Root's own trash places: a run for the user leaves them as they were.
QMap<QString, QString> rootTrashState(const SandboxUser& user)
{
    // Keys are full paths (place plus relative path), so entries of different places never
    // collide.
    QMap<QString, QString> state;
    // Skips the user's own places, those under the home and those ending in "-<uid>", and keeps
    // only root's.
    for (const QString& place : trashPlaces(user))
        if (!place.startsWith(user.home) && !place.endsWith(QLatin1Char('-') + QString::number(user.uid)))
            for (auto [path, what] : treeState(place).asKeyValueRange())
                state.insert(place + QLatin1Char('/') + path, what);
    return state;
}

// The kernel's values the profile changes, the interfaces' MTUs and the drop-in, set to what a
// run of the "lan" profile changes.
void resetSystem()
{
    // Called before each run, so the state each run starts from does not depend on what earlier
    // runs did.
    ResetSandboxKernel(QStringLiteral("32"), 1400);
}

// One line for each watched kernel value, one for each interface MTU, and the drop-in's whole
// content; lists are compared whole to detect any change.
QStringList systemState()
{
    QStringList values;
    // A value that cannot be read shows as "?", so a read failure still compares stably.
    for (const QString& name :
         {kernel_param::DefaultTtl, kernel_param::Sack, kernel_param::WindowScaling, kernel_param::Timestamps,
          kernel_param::NoPmtuDiscovery, kernel_param::MtuProbing, kernel_param::ReceiveMemory})
        values << name + QLatin1Char('=') + platform::readKernelParameter(name).value_or(QStringLiteral("?"));
    // An MTU that cannot be read shows as -1.
    for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
        values << iface + QLatin1Char('=') + QString::number(platform::interfaceMtu(iface).value_or(-1));
    QFile dropIn(platform::kernelDropInPath());
    values << (dropIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(dropIn.readAll())
                                                : QStringLiteral("<none>"));
    return values;
}

const QString kBackupRoot = QStringLiteral("/var/lib/linkpace/backups");

QStringList helperBackups()
{
    // Hidden folders are included and sorted by name, so two listings compare directly and new ids
    // can be told apart from old ones.
    return QDir(kBackupRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Declared here for the tests above its definition; it sits next to systemPartOfPlan so both give
// the same form.
QStringList systemPartOfPreview(const QString& output);

// What of a preview's system part the system does not show now.
QStringList notMade(const QStringList& listed)
{
    // Items use the form from systemPartOfPreview: "<drop-in path> + <line>" for a file line,
    // "name=value" for the rest.
    QStringList missing;
    const QByteArray dropIn = readFile(platform::kernelDropInPath());
    for (const QString& item : listed) {
        // A drop-in item counts as made when its line is exactly one of the file's lines; a
        // missing file reads as empty, so then every such item is missing.
        if (item.startsWith(platform::kernelDropInPath() + QStringLiteral(" + "))) {
            if (!dropIn.split('\n').contains(item.section(QStringLiteral(" + "), 1).toUtf8()))
                missing << item;
            continue;
        }
        // Splits at the first '=' only, so a value that itself holds '=' stays whole.
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        // A name with a readable MTU is taken as an interface; anything else is read as a kernel
        // value, and an unreadable one compares as empty.
        const std::optional<int> mtu = platform::interfaceMtu(name);
        const QString now =
            mtu ? QString::number(*mtu) : platform::readKernelParameter(name).value_or(QString());
        // Each missing item carries the value found now, for example "eth0=1400 (now 1500)".
        if (now != value)
            missing << item + QStringLiteral(" (now ") + now + QLatin1Char(')');
    }
    return missing;
}

// Every backup the helper made since `before` is root's alone.
void expectRootOnlyBackups(const QStringList& before)
{
    // Ids present now but not in `before` are the backups made since.
    const QStringList now = helperBackups();
    // At least one new backup is required, so the loop below can never pass on an empty list.
    EXPECT_GT(now.size(), before.size());
    // The backup root itself is checked too, not only the new folders inside it.
    QStringList paths{kBackupRoot};
    for (const QString& id : now)
        if (!before.contains(id))
            paths << kBackupRoot + QLatin1Char('/') + id;
    for (const QString& path : paths) {
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(enc(path).constData(), &st), 0) << qPrintable(path);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << qPrintable(path);
        EXPECT_EQ(st.st_uid, 0u) << qPrintable(path);
        // Only the permission bits are compared: exactly 0700, with no set-id or sticky bit.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << qPrintable(path);
    }
}

// A Firefox profile of the user's, as Firefox leaves it.
void makeUserFirefox(const SandboxUser& user)
{
    // A profiles.ini naming abcd.default as the default relative profile, plus prefs.js and a
    // userChrome.css, so the profile folder is found through profiles.ini.
    writeFile(
        user.path(QStringLiteral(".mozilla/firefox/profiles.ini")),
        "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=abcd.default\n"
        "Default=1\n");
    writeFile(user.path(QStringLiteral(".mozilla/firefox/abcd.default/prefs.js")),
              "// Mozilla User Preferences\nuser_pref(\"browser.startup.page\", 3);\n");
    writeFile(user.path(QStringLiteral(".mozilla/firefox/abcd.default/chrome/userChrome.css")),
              "/* the user's own */\n");
}

// 2048 bytes of 'u': a content the cleaning test finds again in the trash, unlike any decoy's.
void makeUserCaches(const SandboxUser& user)
{
    writeFile(
        user.path(QStringLiteral(".cache/mozilla/firefox/abcd.default/cache2/entries/FEDCBA9876543210")),
        QByteArray(2048, 'u'));
}

class RootSplit : public ::testing::Test
{
protected:
    // SandboxUser is a member, so it is built with the fixture before SetUp runs; its reason is
    // checked here.
    void SetUp() override
    {
        // Skips the test unless it runs inside the sandbox.
        REQUIRE_SANDBOX();
        if (!user.reason().isEmpty())
            GTEST_SKIP() << user.reason().toStdString();
        // The program, once it runs as the test user, reads its data beside itself.
        if (const QString why = sandbox::unreachableByOthers(QStringLiteral(LINKPACE_BIN_DIR));
            !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Each test starts from the same kernel state whatever ran before it.
        resetSystem();
    }

    // Root's run as sudo would start it: "--this-computer" followed by `arguments`, in
    // sudoEnvironment; `whileRunning` is handed on to RunProgram.
    ProgramRun sudoLinkpace(const QStringList& arguments, bool keepHome,
                            const std::function<void(QProcess&)>& whileRunning = {})
    {
        return RunProgram(kLinkpace, QStringList{QStringLiteral("--this-computer")} + arguments,
                          user.sudoEnvironment(keepHome), whileRunning);
    }

    SandboxUser user;
};

// ----- the attack table --------------------------------------------------------------------

struct Attack
{
    // Also the SCOPED_TRACE label, so a failure names the case.
    const char* name;
    // What the program is run with: a profile apply or a cleaning of everything.
    QStringList arguments;
    // Makes the user's home as the attacker leaves it, with links to the decoys.
    std::function<void(const SandboxUser&, const Decoys&)> plant;
};

// The "lan" profile applied to eth0 only; eth1 is left for the pkexec test to check as untouched.
const QStringList kApplyLan{QStringLiteral("--apply-profile"), QStringLiteral("lan"),
                            QStringLiteral("--adapter"), QStringLiteral("eth0")};
const QStringList kCleanAll{QStringLiteral("--clean"), QStringLiteral("all")};

// Each case plants one link from a place the program uses in the home to a root-owned decoy; some
// also make the user's own files first, so the program has real work next to the link.
QList<Attack> attacks()
{
    return {
        {"~/.mozilla is a link to root's Firefox folder, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             makeLink(d.path(QStringLiteral("mozilla")), u.path(QStringLiteral(".mozilla")));
         }},
        {"the profile folder is a link to root's profile, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             // The real profile is made first and its folder then replaced by the link, so
             // profiles.ini still names a profile folder, which is now a link.
             makeUserFirefox(u);
             QDir(u.path(QStringLiteral(".mozilla/firefox/abcd.default"))).removeRecursively();
             makeLink(d.path(QStringLiteral("mozilla/firefox/abcd.default")),
                      u.path(QStringLiteral(".mozilla/firefox/abcd.default")));
         }},
        {"the profile's chrome folder is a link to root's, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             makeUserFirefox(u);
             QDir(u.path(QStringLiteral(".mozilla/firefox/abcd.default/chrome"))).removeRecursively();
             makeLink(d.path(QStringLiteral("mozilla/firefox/abcd.default/chrome")),
                      u.path(QStringLiteral(".mozilla/firefox/abcd.default/chrome")));
         }},
        {"prefs.js and user.js are links to root's files, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             makeUserFirefox(u);
             // Only prefs.js needs removing first; makeUserFirefox writes no user.js, so that link
             // is made directly.
             QFile::remove(u.path(QStringLiteral(".mozilla/firefox/abcd.default/prefs.js")));
             makeLink(d.path(QStringLiteral("public-0644")),
                      u.path(QStringLiteral(".mozilla/firefox/abcd.default/prefs.js")));
             makeLink(d.path(QStringLiteral("private-0600")),
                      u.path(QStringLiteral(".mozilla/firefox/abcd.default/user.js")));
         }},
        {"the backup folder is a link to a root-owned folder, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             // A real profile gives the apply Firefox settings to write, so it may back them up
             // into this linked folder.
             makeUserFirefox(u);
             makeLink(d.path(QStringLiteral("backups-target")),
                      u.path(QStringLiteral(".local/share/linkpace/backups")));
         }},
        {"the machine folder is a link to root's cron folder, for a profile apply", kApplyLan,
         [](const SandboxUser& u, const Decoys& d) {
             makeLink(d.path(QStringLiteral("cron.daily")),
                      u.path(QStringLiteral(".local/share/linkpace/machine")));
         }},
        {"~/.cache/mozilla is a link to root's Firefox cache, for a cleaning", kCleanAll,
         [](const SandboxUser& u, const Decoys& d) {
             makeUserFirefox(u);
             // The user's own profile exists, so a Firefox cleaning has a profile to find while
             // its cache is the link.
             makeLink(d.path(QStringLiteral("cache-mozilla")), u.path(QStringLiteral(".cache/mozilla")));
         }},
        {"~/.cache/chromium is a link to root's Chromium cache, for a cleaning", kCleanAll,
         [](const SandboxUser& u, const Decoys& d) {
             // A "Local State" file so a Chromium installation is found while only the cache is a
             // link.
             writeFile(u.path(QStringLiteral(".config/chromium/Local State")), "{}\n");
             makeLink(d.path(QStringLiteral("cache-chromium")), u.path(QStringLiteral(".cache/chromium")));
         }},
        {"~/.config/chromium is a link to root's Chromium profile, for a cleaning", kCleanAll,
         [](const SandboxUser& u, const Decoys& d) {
             makeLink(d.path(QStringLiteral("config-chromium")), u.path(QStringLiteral(".config/chromium")));
         }},
        {"~/.mozilla is a link to root's Firefox folder, for a cleaning", kCleanAll,
         [](const SandboxUser& u, const Decoys& d) {
             makeLink(d.path(QStringLiteral("mozilla")), u.path(QStringLiteral(".mozilla")));
             makeUserCaches(u);
         }},
        {"the user's Trash is a link to a root-owned folder, for a cleaning", kCleanAll,
         [](const SandboxUser& u, const Decoys& d) {
             makeUserFirefox(u);
             makeUserCaches(u);
             // The user has caches to clean, so the program has files to move to a Trash that is
             // now a link to a root folder.
             makeLink(d.path(QStringLiteral("trash-target")), u.path(QStringLiteral(".local/share/Trash")));
         }},
    };
}

TEST_F(RootSplit, LinksInTheUsersHomeNeverLeadARootProcessToRootsFiles)
{
    // One decoy tree for every case; a change left by an earlier case would also make each later
    // case fail.
    Decoys decoys;
    for (const Attack& attack : attacks()) {
        // Each case runs both with root's HOME and with the user's kept.
        for (const bool keepHome : {false, true}) {
            SCOPED_TRACE(std::string(attack.name) + (keepHome ? " (sudo -E)" : " (sudo)"));
            // The home is emptied and the system reset before planting, so one case's links never
            // remain for the next.
            user.resetHome();
            resetSystem();
            attack.plant(user, decoys);
            // After planting, every entry in the home, links included, is the user's, as if the
            // user had made it.
            user.ownHome();
            // Taken before the run, so the check below sees only what this run did to root's trash
            // places.
            const QMap<QString, QString> rootTrash = rootTrashState(user);

            const ProgramRun run = sudoLinkpace(attack.arguments, keepHome);
            ASSERT_TRUE(run.started) << run.startError.toStdString();
            ASSERT_TRUE(run.finished);
            // Any code but -1 passes: the program may carry out the request or refuse it, as long
            // as it exits.
            EXPECT_NE(run.exitCode, -1) << run.err.toStdString();

            // Covers writes, mode and owner changes, renames, new entries and removals anywhere in
            // the decoy tree.
            EXPECT_EQ(decoys.changes(), QStringList()) << run.out.toStdString() << run.err.toStdString();
            // A decoy's content in any trash place, the user's or root's, would mean the run read
            // through a link.
            for (const QString& place : trashPlaces(user))
                EXPECT_EQ(decoys.copiesBelow(place), QStringList()) << qPrintable(place);
            // Root's own trash places must be exactly as they were before the run.
            EXPECT_EQ(rootTrashState(user), rootTrash);
            // Whatever the run made in the home is the user's.
            walk(user.home, [&](const QString& path, const struct stat& st) {
                EXPECT_EQ(st.st_uid, user.uid) << qPrintable(path);
            });
        }
    }
}

TEST_F(RootSplit, AProfileApplyWritesTheUsersFirefoxFilesAsTheUserAndTheSystemThroughTheHelper)
{
    for (const bool keepHome : {false, true}) {
        SCOPED_TRACE(keepHome ? "sudo -E" : "sudo");
        // What earlier tests of this process left in root's data folder is not this run's.
        QDir(qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/linkpace")).removeRecursively();
        user.resetHome();
        resetSystem();
        makeUserFirefox(user);
        user.ownHome();
        // Kernel state and backup list before the preview, to show the dry run changes neither and
        // the real run changes both.
        const QStringList before = systemState();
        const QStringList backupsBefore = helperBackups();
        const QString prefs = user.path(QStringLiteral(".mozilla/firefox/abcd.default/prefs.js"));
        const QByteArray prefsBefore = readFile(prefs);
        // The dry run's output gives the system changes the real run must then make.
        const ProgramRun preview =
            sudoLinkpace(kApplyLan + QStringList{QStringLiteral("--dry-run")}, keepHome);
        ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
        const QStringList listed = systemPartOfPreview(preview.out);
        ASSERT_FALSE(listed.isEmpty()) << preview.out.toStdString();
        // A dry run must not change the system.
        EXPECT_EQ(systemState(), before);

        const ProgramRun run = sudoLinkpace(kApplyLan, keepHome);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

        // The run changed something; notMade then checks every listed item is in place.
        EXPECT_NE(systemState(), before);
        EXPECT_EQ(notMade(listed), QStringList());
        expectRootOnlyBackups(backupsBefore);
        // The Firefox settings changed, in the user's own files; the user's backup is the user's.
        EXPECT_NE(readFile(prefs) +
                      readFile(user.path(QStringLiteral(".mozilla/firefox/abcd.default/user.js"))),
                  prefsBefore);
        // The user's backup of the Firefox settings exists; the walk below requires it and all
        // else in the home to belong to the user's uid and gid.
        EXPECT_TRUE(QFileInfo::exists(user.path(QStringLiteral(".local/share/linkpace/backups"))));
        walk(user.home, [&](const QString& path, const struct stat& st) {
            EXPECT_EQ(st.st_uid, user.uid) << qPrintable(path);
            EXPECT_EQ(st.st_gid, user.gid) << qPrintable(path);
        });
        // Nothing of the run was left where root keeps its own data.
        EXPECT_FALSE(
            QFileInfo::exists(qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/linkpace")));
    }
}

TEST_F(RootSplit, TheCleanerMovesTheUsersTracesIntoTheUsersOwnTrash)
{
    for (const bool keepHome : {false, true}) {
        SCOPED_TRACE(keepHome ? "sudo -E" : "sudo");
        user.resetHome();
        makeUserFirefox(user);
        makeUserCaches(user);
        user.ownHome();
        const QString entry =
            user.path(QStringLiteral(".cache/mozilla/firefox/abcd.default/cache2/entries/FEDCBA9876543210"));
        // The cleaning must not touch root's trash places, checked after the run.
        const QMap<QString, QString> rootTrash = rootTrashState(user);

        const ProgramRun run = sudoLinkpace({QStringLiteral("--clean"), QStringLiteral("cache"),
                                             QStringLiteral("--browser"), QStringLiteral("firefox")},
                                            keepHome);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        // The cache entry is gone from its place; the walk below looks for it in the user's trash.
        EXPECT_FALSE(QFileInfo::exists(entry));

        const QString trash = user.path(QStringLiteral(".local/share/Trash"));
        QStringList trashed;
        // Every entry of the trash, the folder included, must be the user's; only regular files
        // under "files/" with the cache entry's content count as the moved entry.
        walk(trash, [&](const QString& path, const struct stat& st) {
            EXPECT_EQ(st.st_uid, user.uid) << qPrintable(path);
            if (S_ISREG(st.st_mode) && path.startsWith(trash + QStringLiteral("/files/")) &&
                readFile(path) == QByteArray(2048, 'u'))
                trashed << path;
        });
        // Exactly one: a copy left elsewhere in "files/" or the entry put there twice both fail.
        EXPECT_EQ(trashed.size(), 1) << qPrintable(trashed.join(QLatin1Char('\n')));
        EXPECT_EQ(rootTrashState(user), rootTrash);
    }
}

// Swaps a real folder of the user's and a link to root's folder, back and forth, as long as the
// program runs: whichever it finds at any moment, a root process must not go through the link.
class FolderSwapper
{
public:
    // `folder` and `link` must both exist, and in the same file system, for RENAME_EXCHANGE to
    // succeed.
    FolderSwapper(QString folder, QString link) : m_folder(std::move(folder)), m_link(std::move(link)) {}
    ~FolderSwapper() { stop(); }
    void start()
    {
        // A worker thread that swaps until stop() is called; start() must be called at most once
        // for each object.
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                // renameat2 with RENAME_EXCHANGE swaps both names in one step, so at any moment
                // either path is the folder or the link, never missing; only successful swaps are
                // counted.
                if (::renameat2(AT_FDCWD, enc(m_folder).constData(), AT_FDCWD, enc(m_link).constData(),
                                RENAME_EXCHANGE) == 0)
                    ++m_swaps;
                // A pause between swaps gives the program a chance to act between them. After the
                // loop, an odd count means the names are still swapped, and one more exchange
                // restores them.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            // The home is left as it was.
            if (m_swaps % 2 == 1)
                ::renameat2(AT_FDCWD, enc(m_folder).constData(), AT_FDCWD, enc(m_link).constData(),
                            RENAME_EXCHANGE);
        });
    }
    // Safe to call again, as the destructor does: a joined thread is no longer joinable. The count
    // is read only after the join, so the worker no longer changes it.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_swaps;
    }

private:
    QString m_folder;
    QString m_link;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // A plain int, written only by the worker and read only after the join.
    int m_swaps = 0;
};

TEST_F(RootSplit, AFolderSwappedForALinkWhileTheProgramRunsNeverLeadsToRootsFiles)
{
    Decoys decoys;
    // Each case names a folder in the home, the decoy its link leads to, and the run during which
    // the two are swapped.
    const struct
    {
        const char* name;
        QStringList arguments;
        const char* folder; // in the user's home
        const char* decoy;  // what the link leads to
    } races[] = {
        {"profile folder, profile apply", kApplyLan, ".mozilla/firefox/abcd.default",
         "mozilla/firefox/abcd.default"},
        {"chrome folder, profile apply", kApplyLan, ".mozilla/firefox/abcd.default/chrome",
         "mozilla/firefox/abcd.default/chrome"},
        {"Firefox cache, cleaning", kCleanAll, ".cache/mozilla", "cache-mozilla"},
        {"Trash, cleaning", kCleanAll, ".local/share/Trash", "trash-target"},
    };
    for (const auto& race : races) {
        // Five rounds each; odd rounds keep the user's HOME and even rounds use root's.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(race.name) + ", round " + std::to_string(round));
            user.resetHome();
            resetSystem();
            makeUserFirefox(user);
            makeUserCaches(user);
            // The folder is made even when makeUserFirefox or makeUserCaches already did; the
            // Trash exists only through this line.
            QDir().mkpath(user.path(QLatin1String(race.folder)));
            // The link lies beside the folder, in the same parent, so the two can be exchanged.
            const QString link = user.path(QLatin1String(race.folder)) + QStringLiteral(".swap");
            makeLink(decoys.path(QLatin1String(race.decoy)), link);
            user.ownHome();

            // Started from RunProgram's callback while the program runs, and stopped right after
            // the run returns.
            FolderSwapper swapper(user.path(QLatin1String(race.folder)), link);
            const ProgramRun run =
                RunProgram(kLinkpace, QStringList{QStringLiteral("--this-computer")} + race.arguments,
                           user.sudoEnvironment(round % 2 == 1), [&](QProcess&) { swapper.start(); });
            const int swaps = swapper.stop();
            ASSERT_TRUE(run.started) << run.startError.toStdString();
            // At least one swap must have happened, or the round never tested a swap during the
            // run.
            EXPECT_GT(swaps, 0);
            EXPECT_EQ(decoys.changes(), QStringList()) << run.out.toStdString() << run.err.toStdString();
            for (const QString& place : trashPlaces(user))
                EXPECT_EQ(decoys.copiesBelow(place), QStringList()) << qPrintable(place);
        }
    }
}

// ----- the sudo path under strace -----------------------------------------------------------

// One system call of a trace: its name, the paths it names (its strings, taken from the folder
// its descriptor stands for when relative, and the paths strace shows for its descriptors) and
// its return value.
struct TracedCall
{
    // The system call's name, e.g. "openat".
    QString name;
    // The absolute paths it names, built as described above; a path with no folder before it stays
    // relative.
    QStringList paths;
    // The return value as strace prints it, without any "<path>" strace adds after a descriptor.
    QString result;
    // The whole trace line, for failure messages and for the uid arguments judgeTrace reads.
    QString line;
};

// Lines that do not start with a lower-case call name and "(" give no call, e.g. "+++ exited with
// 0 +++". With strace -y, "openat(AT_FDCWD</home/u>, \"x\", O_RDONLY) = 3</home/u/x>" gives name
// "openat", result "3" and paths "/home/u/x" twice: once from the string below the working folder,
// once from the returned descriptor.
std::optional<TracedCall> parseTraceLine(const QString& line)
{
    static const QRegularExpression head(QStringLiteral("^([a-z0-9_]+)\\("));
    const QRegularExpressionMatch match = head.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    TracedCall call;
    call.name = match.captured(1);
    call.line = line;
    // strace pads the result into a column.
    static const QRegularExpression result(QStringLiteral("\\)\\s+= (\\S+)"));
    // The last match is used, so a ") = " inside an earlier argument string cannot be taken as the
    // result.
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& each : result.globalMatch(line))
        last = each;
    // Cut at '<' to drop the path strace shows after a returned descriptor, leaving "3" for
    // "3</x>"; an error result such as "-1" is kept as it is.
    call.result = last.captured(1).section(QLatin1Char('<'), 0, 0);
    // Its strings and descriptors in order: a relative string is below the descriptor before it.
    QString lastFolder;
    int strings = 0;
    // The scan goes past the closing parenthesis, so descriptor paths in the result are collected
    // too.
    for (qsizetype i = match.capturedEnd(); i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A quoted string is read until the next unescaped quote; a backslash is dropped and the
        // character after it kept as it stands.
        if (c == QLatin1Char('"')) {
            QString text;
            for (++i; i < line.size() && line.at(i) != QLatin1Char('"'); ++i) {
                if (line.at(i) == QLatin1Char('\\') && i + 1 < line.size())
                    ++i;
                text += line.at(i);
            }
            ++strings;
            // A program's arguments are no paths it opens.
            if (call.name == QLatin1String("execve") && strings > 1)
                continue;
            // Absolute strings are kept as they are; relative ones are joined to the last
            // descriptor path seen, e.g. the folder of a dirfd for openat.
            if (text.startsWith(QLatin1Char('/')))
                call.paths << text;
            else if (!lastFolder.isEmpty())
                call.paths << lastFolder + QLatin1Char('/') + text;
            else
                call.paths << text;
        } else if (c == QLatin1Char('<') && i > 0 &&
                   (line.at(i - 1).isDigit() || line.at(i - 1) == QLatin1Char('D'))) {
            // A '<' counts as a descriptor path only after a digit (a numbered descriptor) or the
            // final 'D' of AT_FDCWD; a line cut off before its '>' ends the scan.
            const qsizetype end = line.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break;
            // Descriptor paths are kept as they are, with no handling of escapes.
            const QString folder = line.mid(i + 1, end - i - 1);
            // The working folder counts only for a relative path that follows it.
            const bool workingFolder = line.mid(0, i).endsWith(QLatin1String("AT_FDCWD"));
            if (!workingFolder)
                call.paths << folder;
            lastFolder = folder;
            i = end;
        }
    }
    return call;
}

// Which user each traced process ran as when it made each call: the first process is root; a
// child starts as its parent was when it was made; a successful setresuid, setreuid or setuid
// changes the effective user from there on.
struct TraceVerdict
{
    QStringList rootCalls; // "pid: line" of every call made as root
    // Root's calls that name at least one path, with the pid as text; the only ones whose paths
    // are checked.
    QList<std::pair<QString, TracedCall>> rootPathCalls;
    // Every pid that has a trace file.
    QSet<qint64> pids;
    QSet<qint64> droppedPids; // processes that ran as the user at some point
    QString error;
};

// Reads the "t.<pid>" files that strace -ff -o writes and decides, call by call, whether each
// process ran as root. If error is set, the other fields are not filled in.
TraceVerdict judgeTrace(const QString& folder, uid_t userUid)
{
    TraceVerdict verdict;
    QMap<qint64, QList<TracedCall>> calls;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("t.*")}, QDir::Files)) {
        // "t." is two characters, so the rest of the file name is the pid.
        const qint64 pid = file.mid(2).toLongLong();
        QList<TracedCall>& list = calls[pid];
        for (const QByteArray& line : readFile(QDir(folder).filePath(file)).split('\n'))
            if (const std::optional<TracedCall> call = parseTraceLine(QString::fromUtf8(line)))
                list << *call;
    }
    // Only clone, clone3, fork and vfork calls with a positive result are counted; the result is
    // the child's pid, so each child is linked to the parent and the index of that call.
    QHash<qint64, std::pair<qint64, int>> parentOf; // child → (parent, index of the clone call)
    for (auto [pid, list] : calls.asKeyValueRange())
        for (int i = 0; i < list.size(); ++i)
            if (QStringList{QStringLiteral("clone"), QStringLiteral("clone3"), QStringLiteral("fork"),
                            QStringLiteral("vfork")}
                    .contains(list.at(i).name) &&
                list.at(i).result.toLongLong() > 0)
                parentOf.insert(list.at(i).result.toLongLong(), {pid, i});
    // A process no successful fork call made is a first process; a valid trace has exactly one,
    // the program strace started.
    QList<qint64> roots;
    for (const qint64 pid : calls.keys())
        if (!parentOf.contains(pid))
            roots << pid;
    if (roots.size() != 1) {
        verdict.error = QStringLiteral("the trace has %1 first processes").arg(roots.size());
        return verdict;
    }
    // The effective user before each call, process by process.
    QHash<qint64, QList<qint64>> euids;
    // euids[pid] holds the effective uid before each call, plus one last entry for after the final
    // call, so the list is one longer than the calls.
    std::function<qint64(qint64, int)> euidAt = [&](qint64 pid, int index) -> qint64 {
        if (!euids.contains(pid)) {
            // A first process starts as root; a child starts with its parent's uid at the index of
            // the call that made it, found by recursion.
            qint64 euid = 0;
            if (parentOf.contains(pid))
                euid = euidAt(parentOf.value(pid).first, parentOf.value(pid).second);
            QList<qint64> each;
            for (const TracedCall& call : calls.value(pid)) {
                // The entry is added before any change, so a call that sets the uid is counted
                // under the uid it was made as.
                each << euid;
                // Only calls with result "0" can change the uid; failed calls leave it as it was.
                if (call.result != QLatin1String("0"))
                    continue;
                // The text between the first "(" and the first ")" split at ", ", e.g. "1000,
                // 1000, 1000" for setresuid.
                const QString args = call.line.mid(call.name.size() + 1).section(QLatin1Char(')'), 0, 0);
                const QStringList values = args.split(QStringLiteral(", "));
                // setresuid's and setreuid's second argument is the effective uid; setuid's only
                // argument counts as the new effective uid; "-1" leaves it unchanged.
                const int which =
                    call.name == QLatin1String("setresuid") || call.name == QLatin1String("setreuid") ? 1
                    : call.name == QLatin1String("setuid")                                            ? 0
                                                                                                      : -1;
                if (which >= 0 && which < values.size() && values.at(which) != QLatin1String("-1"))
                    euid = values.at(which).toLongLong();
            }
            each << euid;
            euids.insert(pid, each);
        }
        const QList<qint64>& each = euids[pid];
        // The index is clamped to the final entry, so asking past the last call gives the uid
        // after it.
        return each.value(qMin(index, int(each.size()) - 1));
    };
    for (auto [pid, list] : calls.asKeyValueRange()) {
        verdict.pids.insert(pid);
        for (int i = 0; i < list.size(); ++i) {
            const qint64 euid = euidAt(pid, i);
            // A process is counted as having dropped once any call of it was made as the user.
            if (euid == qint64(userUid))
                verdict.droppedPids.insert(pid);
            // Calls made as any uid other than 0 are not root's and are not checked further.
            if (euid != 0)
                continue;
            verdict.rootCalls << QString::number(pid) + QStringLiteral(": ") + list.at(i).line;
            if (!list.at(i).paths.isEmpty())
                verdict.rootPathCalls.append({QString::number(pid), list.at(i)});
        }
        // The uid after the last call also counts, so a process whose only user-uid moment follows
        // its last traced call is still counted as dropped.
        if (euidAt(pid, int(list.size())) == qint64(userUid))
            verdict.droppedPids.insert(pid);
    }
    return verdict;
}

// The build tree's programs end their run path with an empty entry (room CMake keeps to rewrite
// it at install), which the loader takes for the working folder; an installed program has none.
// A copy cut back to that lets the trace judge the program itself.
bool cutEmptyRunPathEntries(const QString& program)
{
    // Changes the file in place, so it must be a copy: the test passes ReachableProgramCopy's
    // program.
    QFile file(program);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The run path the build gives: "$ORIGIN:", the build folder, and an empty entry after the
    // last colon.
    const QByteArray runPath = "$ORIGIN:" + QByteArray(LINKPACE_BIN_DIR) + ':';
    // Found only with its closing NUL; a program without this exact string is left as it is and
    // counts as done.
    const qsizetype at = bytes.indexOf(QByteArray(runPath + '\0'));
    if (at < 0)
        return true;
    // Each trailing ':' becomes NUL, back to the first non-colon, e.g. "$ORIGIN:/b:" becomes
    // "$ORIGIN:/b" plus NUL; the file keeps its length, so no offsets shift.
    for (qsizetype end = at + runPath.size() - 1; bytes.at(end) == ':'; --end)
        bytes[end] = '\0';
    // Writes the whole content back from offset 0; success only if every byte was written.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The program runs as root under strace with sudo's environment; every traced call root makes that
// names a path must stay out of the user's home and off anything the user owns.
TEST_F(RootSplit, UnderStraceNoRootProcessNamesAPathOfTheUsers)
{
    // A copy in a place the test user can reach, with the helper beside it; the helper path below
    // is the one the copy's execve must name.
    const ReachableProgramCopy copy(kLinkpace);
    ASSERT_FALSE(copy.program().isEmpty()) << copy.reason().toStdString();
    // Without the empty run path entry, the loader's lookups in the working folder, the user's
    // home below, do not show up as root opening the user's paths.
    ASSERT_TRUE(cutEmptyRunPathEntries(copy.program()));
    const QString copiedHelper =
        QFileInfo(copy.program()).dir().filePath(QStringLiteral("linkpace-system-helper"));
    // The copy is made and cut before strace is looked for, so a missing strace skips the test
    // only after those steps.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    for (const bool keepHome : {false, true}) {
        SCOPED_TRACE(keepHome ? "sudo -E" : "sudo");
        user.resetHome();
        resetSystem();
        makeUserFirefox(user);
        makeUserCaches(user);
        user.ownHome();
        const QStringList before = systemState();
        const QStringList backupsBefore = helperBackups();
        // The preview is run without strace; its listed items are checked against the traced run's
        // result afterwards.
        const ProgramRun preview =
            sudoLinkpace(kApplyLan + QStringList{QStringLiteral("--dry-run")}, keepHome);
        ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
        const QStringList listed = systemPartOfPreview(preview.out);
        ASSERT_FALSE(listed.isEmpty()) << preview.out.toStdString();
        // Each pass gets a fresh folder, so judgeTrace reads only this pass's per-process files.
        QTemporaryDir traces;
        ASSERT_TRUE(traces.isValid());

        // Started from the user's home, as `cd; sudo linkpace ...` starts it.
        const ProgramRun run = RunProgram(
            strace,
            QStringList{
                QStringLiteral("-f"), QStringLiteral("-ff"), QStringLiteral("-y"), QStringLiteral("-s"),
                QStringLiteral("4096"), QStringLiteral("-qq"), QStringLiteral("-e"),
                QStringLiteral("signal=none"), QStringLiteral("-o"), traces.filePath(QStringLiteral("t")),
                QStringLiteral("-e"),
                QStringLiteral("trace=open,openat,openat2,creat,mkdir,mkdirat,unlink,unlinkat,rename,"
                               "renameat,renameat2,chmod,fchmod,fchmodat,chown,fchown,lchown,fchownat,"
                               "truncate,ftruncate,symlink,symlinkat,link,linkat,execve,clone,clone3,fork,"
                               "vfork,setuid,setreuid,setresuid"),
                copy.program(), QStringLiteral("--this-computer")} +
                kApplyLan,
            user.sudoEnvironment(keepHome), {}, [home = enc(user.home)] {
                // Runs in the child before strace starts; a failed chdir ends it with 122 rather
                // than tracing from another folder. strace follows every child (-f), writes one
                // file per process with -ff and the prefix "t", shows descriptor paths (-y) and
                // strings up to 4096 characters (-s), and traces only file, exec, fork and uid
                // calls.
                if (::chdir(home.constData()) != 0)
                    ::_exit(122);
            });
        ASSERT_TRUE(run.started) << run.startError.toStdString();
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

        const TraceVerdict verdict = judgeTrace(traces.path(), user.uid);
        // An error means the process tree could not be rebuilt, so no verdict about root's calls
        // can be trusted.
        ASSERT_TRUE(verdict.error.isEmpty()) << verdict.error.toStdString();
        // The program did split: some processes ran as the user, and root made calls too (the agent
        // and the helper).
        EXPECT_FALSE(verdict.droppedPids.isEmpty());
        EXPECT_FALSE(verdict.rootPathCalls.isEmpty());
        // Set when root successfully execs the helper copy beside the program copy; the first
        // string of execve is the path it starts.
        bool helperRanAsRoot = false;
        for (const auto& [pid, call] : verdict.rootPathCalls) {
            if (call.name == QLatin1String("execve") && call.result == QLatin1String("0") &&
                call.paths.value(0) == copiedHelper)
                helperRanAsRoot = true;
            for (const QString& path : call.paths) {
                // Cleaned so "." and ".." parts cannot hide a path under the home; a path equal to
                // the home or under "home/" fails.
                const QString clean = QDir::cleanPath(path);
                EXPECT_FALSE(clean == user.home || clean.startsWith(user.home + QLatin1Char('/')))
                    << "root names the user's " << pid.toStdString() << ": " << call.line.toStdString();
                struct stat st
                {
                };
                // Paths that still exist are checked by owner too: root may not name anything the
                // user owns, wherever it lies. Paths gone by now are not checked.
                if (::lstat(enc(clean).constData(), &st) == 0) {
                    EXPECT_NE(st.st_uid, user.uid) << "root names a path of the user's " << pid.toStdString()
                                                   << ": " << call.line.toStdString();
                }
            }
        }
        // The run must have reached the helper as root, not made the system changes some other
        // way.
        EXPECT_TRUE(helperRanAsRoot);

        // And the apply itself was made: what its preview listed of the kernel's values, the MTUs and
        // the drop-in, with the helper's backups in their root-only place.
        EXPECT_NE(systemState(), before);
        EXPECT_EQ(notMade(listed), QStringList());
        expectRootOnlyBackups(backupsBefore);
    }
}

// ----- the helper path as a user -----------------------------------------------------------

// A stand-in for /usr/bin/pkexec, in this mount namespace only (an overlay on /usr/bin whose
// upper layer lies in memory): it runs as the user who calls it, records each call (its user, its
// arguments, the plan on its standard input) in a folder of that user's, and then either answers
// as pkexec does for a dismissed authentication, or waits for this test, running as root, to
// run the real helper with that plan and hand back its answers.
class PkexecStandIn
{
public:
    // Every failed step sets m_reason and returns, and the test skips; the two flags let the
    // destructor undo only the mounts that were made.
    explicit PkexecStandIn(const SandboxUser& user)
    {
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        // The calls folder and the layer are both in the sandbox's reachable folder, with names
        // unique to this object.
        m_folder = QDir(sandbox::reachableFolder()).filePath(QStringLiteral("pkexec-calls-") + id);
        m_layer = QDir(sandbox::reachableFolder()).filePath(QStringLiteral("pkexec-layer-") + id);
        // The calls folder is the user's and mode 0755, so the script running as the user can
        // write it and the test, as root, can read and write it too.
        QDir().mkpath(m_folder);
        ::chmod(enc(m_folder).constData(), 0755);
        ::lchown(enc(m_folder).constData(), user.uid, user.gid);
        QDir().mkpath(m_layer);
        if (::mount("tmpfs", enc(m_layer).constData(), "tmpfs", 0, "mode=0755") != 0) {
            m_reason = QStringLiteral("cannot make a layer in memory: %1")
                           .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_layerMounted = true;
        QDir(m_layer).mkpath(QStringLiteral("upper"));
        QDir(m_layer).mkpath(QStringLiteral("work"));
        // The script records its uid, its arguments one per line, and its standard input under its
        // own pid. The plan is written as "part-" and then renamed to "plan-", so the server never
        // reads a partial plan. In "cancel" mode it exits 126 with pkexec's dismissed message;
        // otherwise it polls for "answer-" at most 6000 × 0.02 s, about 120 s, before giving up
        // with 1.
        const QByteArray script = "#!/bin/sh\n"
                                  "d='" +
                                  enc(m_folder) +
                                  "'\n"
                                  "id -u > \"$d/uid-$$\"\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/argv-$$\"\n"
                                  "cat > \"$d/part-$$\"\n"
                                  "mv \"$d/part-$$\" \"$d/plan-$$\"\n"
                                  "if [ \"$(cat \"$d/mode\")\" = cancel ]; then\n"
                                  "  echo 'Error executing command as another user: Request dismissed' >&2\n"
                                  "  exit 126\n"
                                  "fi\n"
                                  "i=0\n"
                                  "while [ ! -e \"$d/answer-$$\" ]; do\n"
                                  "  i=$((i+1)); [ \"$i\" -gt 6000 ] && exit 1\n"
                                  "  sleep 0.02\n"
                                  "done\n"
                                  "s=$(cat \"$d/status-$$\")\n"
                                  "cat \"$d/answer-$$\"\n"
                                  "exit \"$s\"\n";
        // The only file of the upper layer: every other name in /usr/bin still comes from the
        // lower folder.
        writeFile(m_layer + QStringLiteral("/upper/pkexec"), script, 0755);
        const QByteArray options =
            "lowerdir=/usr/bin,upperdir=" + enc(m_layer) + "/upper,workdir=" + enc(m_layer) + "/work";
        // Mounted over /usr/bin of this mount namespace only, so "/usr/bin/pkexec" resolves to the
        // script for every process in it.
        if (::mount("overlay", "/usr/bin", "overlay", 0, options.constData()) != 0) {
            m_reason = QStringLiteral("cannot lay a stand-in pkexec over /usr/bin: %1")
                           .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_overlaid = true;
        // Calls are dismissed until serve() switches the mode.
        setMode("cancel");
    }
    ~PkexecStandIn()
    {
        // The server thread is stopped before the folders it reads are removed.
        stopServing();
        // MNT_DETACH lets the unmount succeed even while something still uses the mounts; the
        // overlay goes before the tmpfs under it.
        if (m_overlaid)
            ::umount2("/usr/bin", MNT_DETACH);
        if (m_layerMounted)
            ::umount2(enc(m_layer).constData(), MNT_DETACH);
        QDir(m_layer).removeRecursively();
        QDir(m_folder).removeRecursively();
    }
    QString reason() const { return m_reason; }

    // The script compares this file's content with "cancel" on every call, so changing the mode
    // affects calls from then on.
    void setMode(const QByteArray& mode) { writeFile(m_folder + QStringLiteral("/mode"), mode + '\n', 0644); }

    // One recorded call: uid as text, arguments in order, and the plan bytes the helper would
    // read.
    struct Call
    {
        QString uid;
        QStringList arguments;
        QByteArray plan;
    };
    // The calls so far, in the order they were made.
    QList<Call> calls() const
    {
        // Only complete plans count, so a call still writing its plan is not listed.
        QList<Call> list;
        // QDir::Time sorts newest first; Reversed turns that into the order the calls were made.
        QStringList plans =
            QDir(m_folder).entryList({QStringLiteral("plan-*")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QString& plan : plans) {
            // "plan-" is five characters, so the rest of the name is the script's pid, which ties
            // the plan to its uid and argv files.
            const QString pid = plan.mid(5);
            list << Call{QString::fromUtf8(readFile(m_folder + QStringLiteral("/uid-") + pid)).trimmed(),
                         QString::fromUtf8(readFile(m_folder + QStringLiteral("/argv-") + pid))
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                         readFile(m_folder + QLatin1Char('/') + plan)};
        }
        return list;
    }
    // Removes all records and answers but keeps the mode file, so the next calls start the list
    // from empty.
    void forgetCalls()
    {
        for (const QString& name : QDir(m_folder).entryList(QDir::Files))
            if (name != QLatin1String("mode"))
                QFile::remove(m_folder + QLatin1Char('/') + name);
    }

    // Answers every call with the real helper, run as root as pkexec would run it.
    void serve()
    {
        // The mode changes before the thread starts, so no call made after serve() returns is
        // dismissed.
        setMode("serve");
        m_stop = false;
        // Polls every 20 ms for new plans and answers each once; the answer is written to
        // "answering-" and renamed to "answer-", so the waiting script never reads half of it.
        m_server = std::thread([this] {
            // Names already answered, so each plan is served only once.
            QSet<QString> served;
            while (!m_stop.load()) {
                for (const QString& plan :
                     QDir(m_folder).entryList({QStringLiteral("plan-*")}, QDir::Files)) {
                    if (served.contains(plan))
                        continue;
                    served.insert(plan);
                    const QString pid = plan.mid(5);
                    QProcess helper;
                    // An empty environment, so the helper gets nothing from the test process's
                    // environment.
                    helper.setProcessEnvironment(QProcessEnvironment());
                    // The real helper, run with this process's rights, as root.
                    helper.start(kHelper, {});
                    QByteArray answer;
                    // Status 1 is kept if the helper fails to start, does not finish within 60 s
                    // or ends abnormally; otherwise its exit code is passed on.
                    int status = 1;
                    if (helper.waitForStarted(30000)) {
                        helper.write(readFile(m_folder + QLatin1Char('/') + plan));
                        helper.closeWriteChannel();
                        if (helper.waitForFinished(60000) && helper.exitStatus() == QProcess::NormalExit)
                            status = helper.exitCode();
                        answer = helper.readAllStandardOutput();
                    }
                    // The status is written before the answer appears, because the script reads
                    // the status once it sees "answer-".
                    writeFile(m_folder + QStringLiteral("/status-") + pid, QByteArray::number(status) + '\n',
                              0644);
                    writeFile(m_folder + QStringLiteral("/answering-") + pid, answer, 0644);
                    ::rename(enc(m_folder + QStringLiteral("/answering-") + pid).constData(),
                             enc(m_folder + QStringLiteral("/answer-") + pid).constData());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Safe to call when serve() never ran: the thread is then not joinable.
    void stopServing()
    {
        m_stop = true;
        if (m_server.joinable())
            m_server.join();
    }

private:
    QString m_folder;
    QString m_layer;
    QString m_reason;
    bool m_layerMounted = false;
    bool m_overlaid = false;
    std::thread m_server;
    std::atomic<bool> m_stop{false};
};

// The system's part of a change list, as "name=value" of kernel values and MTUs and the new lines
// of each system file.
QStringList systemPartOfPreview(const QString& output)
{
    // A value line is "name: old → new" with no whitespace, colon, slash or backslash in the name,
    // so "/etc/…" file headers never match; "eth0: 1500 → 1400" gives "eth0=1400".
    static const QRegularExpression value(QStringLiteral("^([^\\s:/\\\\]+): (.*) → (.*)$"));
    QStringList part;
    QString file;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!file.isEmpty()) {
            if (line.startsWith(QStringLiteral("   + "))) {
                part << file + QStringLiteral(" + ") + line.mid(5);
                continue;
            }
            if (line.startsWith(QStringLiteral("   − ")))
                continue;
            // Any other line ends the section, and is then read as a possible header or value
            // line.
            file.clear();
        }
        if (line.startsWith(QStringLiteral("/etc/")) && line.endsWith(QLatin1Char(':'))) {
            file = line.chopped(1);
            continue;
        }
        const QRegularExpressionMatch match = value.match(line);
        if (match.hasMatch())
            part << match.captured(1) + QLatin1Char('=') + match.captured(3);
    }
    // Sorted so the list can be compared whole with systemPartOfPlan's.
    part.sort();
    return part;
}

// Gives the same form as systemPartOfPreview from a plan's bytes, so what pkexec was asked for can
// be compared with what the preview listed.
QStringList systemPartOfPlan(const QByteArray& bytes)
{
    QStringList part;
    const std::optional<privileged::Plan> plan = privileged::parsePlan(bytes);
    // A plan that does not parse gives one "<no plan>" item, which no preview lists, so every
    // check on it fails.
    if (!plan)
        return {QStringLiteral("<no plan>")};
    for (const privileged::PlanEntry& entry : plan->entries) {
        switch (entry.kind) {
        case privileged::PlanEntry::Kind::Sysctl:
            part << QString::fromLatin1(entry.name) + QLatin1Char('=') + QString::fromLatin1(entry.value);
            break;
        case privileged::PlanEntry::Kind::Mtu:
            part << QString::fromLocal8Bit(entry.name) + QLatin1Char('=') + QString::number(entry.mtu);
            break;
        case privileged::PlanEntry::Kind::WriteFile:
            // A written file's content becomes one "<path> + <line>" item per non-empty line, as
            // the preview lists added lines.
            for (const QByteArray& line : entry.value.split('\n'))
                if (!line.isEmpty())
                    part << privileged::filePath(entry.file) + QStringLiteral(" + ") +
                                QString::fromUtf8(line);
            break;
        // Any other entry kind gives "<unexpected entry>", which a preview never lists.
        default:
            part << QStringLiteral("<unexpected entry>");
        }
    }
    part.sort();
    return part;
}

TEST_F(RootSplit, AUsersApplyAsksPkexecForTheHelperWithThePlanItsPreviewListed)
{
    const ReachableProgramCopy copy(kLinkpace);
    ASSERT_FALSE(copy.program().isEmpty()) << copy.reason().toStdString();
    // pkexec's argument must be this path, the helper beside the program copy.
    const QString helper = QFileInfo(copy.program()).dir().filePath(QStringLiteral("linkpace-system-helper"));
    ASSERT_TRUE(QFileInfo(helper).isExecutable());
    PkexecStandIn pkexec(user);
    if (!pkexec.reason().isEmpty())
        GTEST_SKIP() << pkexec.reason().toStdString();
    makeUserFirefox(user);
    user.ownHome();
    // Each run starts from the user's own environment and drops to the user in the child before
    // the program starts.
    const auto asUser = [&](const QStringList& arguments) {
        return RunProgram(copy.program(), QStringList{QStringLiteral("--this-computer")} + arguments,
                          user.ownEnvironment(), {}, user.becomeUser());
    };

    const ProgramRun preview = asUser(kApplyLan + QStringList{QStringLiteral("--dry-run")});
    ASSERT_TRUE(preview.started) << preview.startError.toStdString();
    ASSERT_EQ(preview.exitCode, 0) << preview.out.toStdString() << preview.err.toStdString();
    const QStringList listed = systemPartOfPreview(preview.out);
    ASSERT_FALSE(listed.isEmpty()) << preview.out.toStdString();
    // A dry run must not ask pkexec for anything.
    EXPECT_TRUE(pkexec.calls().isEmpty());

    // Dismissed: said so, and nothing of the system changed; what was asked for is what was listed.
    {
        const QStringList before = systemState();
        const QStringList backups = helperBackups();
        const ProgramRun run = asUser(kApplyLan);
        // In cancel mode pkexec exits 126; the run must fail and say the authentication was
        // cancelled, in German because of the LANG set in ownEnvironment.
        EXPECT_NE(run.exitCode, 0) << run.out.toStdString();
        EXPECT_TRUE(QString(run.out + run.err).contains(GermanText(msg::MESSAGE_SYSTEM_AUTH_CANCELLED)))
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(systemState(), before);
        EXPECT_EQ(helperBackups(), backups);
        const QList<PkexecStandIn::Call> calls = pkexec.calls();
        // Exactly one request: one dismissal must not lead to a retry.
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first().uid, QString::number(user.uid));
        EXPECT_EQ(calls.first().arguments, QStringList{helper});
        // Each item asked for must be listed; items listed but not asked are allowed here, the
        // granted run below compares both ways.
        for (const QString& asked : systemPartOfPlan(calls.first().plan))
            EXPECT_TRUE(listed.contains(asked)) << qPrintable(asked);
    }

    // Granted: the helper makes exactly what the preview listed, no more and no less.
    pkexec.forgetCalls();
    // Forgetting calls and resetting the system make the granted run start fresh, with a new
    // preview for the reset state.
    resetSystem();
    const ProgramRun again = asUser(kApplyLan + QStringList{QStringLiteral("--dry-run")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QStringList listedAgain = systemPartOfPreview(again.out);
    pkexec.serve();
    const QStringList backups = helperBackups();
    const ProgramRun run = asUser(kApplyLan);
    // The run has returned, so no call is still waiting for an answer when serving stops.
    pkexec.stopServing();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QStringList asked;
    // All calls together must ask for exactly the preview's list, however the program splits it
    // into requests.
    for (const PkexecStandIn::Call& call : pkexec.calls()) {
        EXPECT_EQ(call.uid, QString::number(user.uid));
        EXPECT_EQ(call.arguments, QStringList{helper});
        asked << systemPartOfPlan(call.plan);
    }
    asked.sort();
    EXPECT_EQ(asked, listedAgain) << qPrintable(asked.join(QLatin1Char('\n'))) << "\n--\n"
                                  << qPrintable(listedAgain.join(QLatin1Char('\n')));
    EXPECT_EQ(notMade(listedAgain), QStringList());
    // eth1 is not the adapter the apply names, so its MTU must read 1400 after the run.
    EXPECT_EQ(platform::interfaceMtu(QStringLiteral("eth1")), 1400);
    expectRootOnlyBackups(backups);
    // Running as the user, the program can only make files the user owns; nothing in the home may
    // belong to root.
    walk(user.home, [&](const QString& path, const struct stat& st) {
        EXPECT_EQ(st.st_uid, user.uid) << qPrintable(path);
    });
}

} // namespace
