// Scanning and deleting never leave the folders they belong to: symbolic links and file names
// made of ".." in the machine folder lead nowhere else, and nothing from elsewhere lands in the
// trash. Each trap is tried alone, then all of them in one machine.
#include "CleanerFixture.h"
#include "Form_QM4_IC.h"
#include "SafePath.h"
#include "ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

using platform::COOKIE_CACHE_ENTRY;
using platform::NORMAL_CACHE_ENTRY;

namespace {

// Every file made by outsideFile begins with this mark and then its own relative path, so a file
// from outside can be recognised by its first bytes once it lands in the trash.
const QByteArray kOutsideMark = "OUTSIDE ";

// Returns the whole content, or an empty array when the file cannot be opened, so a guard that
// vanished hashes the same as an empty one but still differs from its earlier snapshot.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hash over a tree as it stands: every name, every file's bytes, every link's own text.
// Links are never followed.
QByteArray treeHash(const QString& root)
{
    // The paths are gathered and sorted first, so the hash does not depend on the order the
    // iterator lists them in.
    QStringList paths;
    // Hidden and System make dot files and dangling links show up too; without FollowSymlinks the
    // walk does not descend into linked folders.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : std::as_const(paths)) {
        const QFileInfo info(path);
        // Each entry adds its path relative to the root and then a tag: L with the link text, D
        // for a folder, F with the file's bytes, so an empty file and a folder of the same name
        // hash differently.
        hash.addData(path.mid(root.size()).toUtf8());
        if (info.isSymLink()) {
            char target[4096];
            // readlink does not end the text with a zero; only its n bytes are used, and a failure
            // (n is -1) counts as an empty target.
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            hash.addData(QByteArray(QByteArray("L") + QByteArray(target, n > 0 ? int(n) : 0)));
        } else if (info.isDir()) {
            hash.addData(QByteArray("D"));
        } else {
            hash.addData(QByteArray(QByteArray("F") + readAll(path)));
        }
    }
    // Hex of a SHA-256 digest: 64 characters for the whole tree.
    return hash.result().toHex();
}

// Points the desktop trash at a folder of the test's own for the life of the object.
class OwnTrash
{
public:
    // m_dir is declared first, so the temporary folder exists before the old value is read and
    // replaced.
    OwnTrash() : m_old(qgetenv("XDG_DATA_HOME"))
    {
        // The desktop trash lives in $XDG_DATA_HOME/Trash, so every move to the trash during the
        // object's life goes into m_dir.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    }
    ~OwnTrash() { qputenv("XDG_DATA_HOME", m_old); }
    QString folder() const { return m_dir.path() + QStringLiteral("/Trash"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace

// Trap lambdas are free functions, so the helpers they call, native and profileFile included, are
// public here.
class TraceTraps : public CleanerFixture
{
public:
    using CleanerFixture::native;
    using CleanerFixture::profileFile;

    TraceTraps()
    {
        // m_outside is built before this body runs, so its path is valid; the outside tree is one
        // folder below it.
        outside = m_outside.path() + QStringLiteral("/outside");
        context.SkinDir = sourceDataDir() + QStringLiteral("/skin");
        // The window's questions are answered by the scripted dialogs of this fixture.
        context.dialogs = &dialogs;
    }

    // A file outside the machine folder, marked as such.
    QString outsideFile(const QString& relative)
    {
        // Parent folders are made first, so a relative path such as "ff-profile/Cache/c1" works in
        // one call.
        const QString path = outside + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The content holds the relative path too, so two outside files never hash alike.
        file.write(kOutsideMark + relative.toUtf8());
        return path;
    }
    // A link in the user's profile to a place outside.
    void linkOut(const QString& profileRelative, const QString& outsideRelative)
    {
        const QString at = native(profileRelative);
        QDir().mkpath(QFileInfo(at).absolutePath());
        // The link's target folder is made as well, so the link never dangles; the target is an
        // absolute path.
        QDir().mkpath(outside + QLatin1Char('/') + outsideRelative);
        // A failing ASSERT here only leaves this helper; the test goes on and reports the failure.
        ASSERT_TRUE(QFile::link(outside + QLatin1Char('/') + outsideRelative, at)) << at.toStdString();
    }
    // A file of the machine that is no trace and must stay as it is.
    void guard(const QString& profileRelative)
    {
        // A file that already exists, such as profiles.ini written by firefoxProfile, keeps its
        // content; only new guards start with "guarded ", which the trash check looks for.
        if (!QFileInfo::exists(native(profileRelative)))
            profileFile(profileRelative, "guarded " + profileRelative.toUtf8());
        guards << native(profileRelative);
    }
    // A trace the cleaner should find and delete.
    void trace(const QString& profileRelative)
    {
        // Recorded in traces; both tests require each of these to be gone after the deletion.
        profileFile(profileRelative, "trace");
        traces << native(profileRelative);
    }
    // An entry of the URL cache whose local file is left as it is.
    void ieEntry(const QString& url, quint32 type, const QString& localRelative)
    {
        // Only the cache entry is recorded; nothing is written at the local path, so the file
        // exists only if a trap made it.
        platform::UrlCacheEntry entry;
        entry.sourceUrl = url;
        entry.type = type;
        entry.size = 7;
        entry.localFile = windows(localRelative);
        ASSERT_TRUE(cache.addEntry(entry));
    }
    // profiles.ini naming the given folders under "Profiles".
    void firefoxProfile(const QString& folder)
    {
        // The whole ini is rewritten on each call with every folder so far: after "linked.default"
        // then "real.default" it holds [Profile0] Path=Profiles/linked.default and [Profile1]
        // Path=Profiles/real.default.
        profiles << folder;
        QByteArray ini = "[General]\r\nStartWithLastProfile=1\r\n";
        for (int i = 0; i < profiles.size(); ++i)
            ini += "\r\n[Profile" + QByteArray::number(i) + "]\r\nName=p" + QByteArray::number(i) +
                   "\r\nIsRelative=1\r\nPath=Profiles/" + profiles.at(i).toUtf8() + "\r\n";
        profileFile(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"), ini);
        // profiles.ini is no trace, so it is guarded, and added just once however many profiles
        // are named.
        if (!guards.contains(native(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"))))
            guards << native(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"));
    }

    QByteArray snapshot() const
    {
        // The hash of the outside tree followed by each guard's path and the hash of its bytes;
        // the tests compare it before and after cleaning.
        QByteArray all = treeHash(outside);
        for (const QString& path : guards)
            all +=
                path.toUtf8() + QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
        return all;
    }

    // The search and the deletion of everything found, as the window runs them. Returns the
    // Firefox and Opera files the search listed.
    QStringList cleanEverything()
    {
        TForm_QM4_IC w(context, &cache);
        // Reports Firefox as not running, so the search goes on without that check.
        w.logic().firefoxRunning = [] { return false; };
        w.show();
        w.RunTraceSearch();
        QStringList found;
        for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History}) {
            for (qsizetype i = 0; i < w.list(kind).size(); ++i) {
                const TraceRow& row = w.list(kind).row(i);
                // A file of Firefox or Opera is always named; a visited page has no file.
                EXPECT_TRUE(row.Browser == InternetExplorer || !row.LocalPath.isEmpty())
                    << row.Name.toStdString();
                // The files the search itself went to; an entry of the URL cache only names one.
                if (row.Browser != InternetExplorer)
                    found << row.LocalPath;
            }
        }
        // The deletion runs only when the search counted something to delete.
        if (w.logic().FoundCount > 0)
            w.RunTraceDeletion();
        w.close();
        return found;
    }

    // The native path a found Windows path names, taken as it is written (".." included).
    QString asWritten(const QString& windowsPath) const
    {
        QString rest = windowsPath;
        // A drive prefix is dropped case-insensitively, so "c:" and "C:" both map into the machine
        // folder.
        if (rest.startsWith(QLatin1String("C:"), Qt::CaseInsensitive))
            rest = rest.mid(2);
        // cleanPath resolves ".." by text alone, never on disk: "C:\Documents and
        // Settings\User\Cache\..\prefs.js" becomes the machine folder plus "/Documents and
        // Settings/User/prefs.js".
        return QDir::cleanPath(machine.folder() + QLatin1Char('/') +
                               rest.replace(QLatin1Char('\\'), QLatin1Char('/')));
    }

    void expectNothingFromOutside(const QStringList& found)
    {
        // Nothing found was reached through a link or leaves its folder by its name.
        for (const QString& path : found) {
            // Any ".." among the backslash-separated parts fails, whatever it resolves to.
            EXPECT_FALSE(path.split(QLatin1Char('\\')).contains(QStringLiteral(".."))) << path.toStdString();
            EXPECT_TRUE(platform::isInsideWithoutLinks(machine.folder(), asWritten(path)))
                << path.toStdString();
            // Compared in the form asWritten gives, the same native form the guards are stored in.
            EXPECT_FALSE(guards.contains(asWritten(path))) << path.toStdString();
        }
        // Each .trashinfo records the original path percent-encoded with "/" kept, so the outside
        // folder and the guards are encoded the same way and then searched for as plain text.
        QDirIterator infos(trash.folder() + QStringLiteral("/info"), QDir::Files | QDir::Hidden);
        while (infos.hasNext()) {
            const QByteArray info = readAll(infos.next());
            EXPECT_FALSE(info.contains(QFile::encodeName(outside).toPercentEncoding("/"))) << info.data();
            for (const QString& path : guards)
                EXPECT_FALSE(info.contains(QFile::encodeName(path).toPercentEncoding("/"))) << info.data();
        }
        // The moved files themselves: the marks written by outsideFile and by guard reveal a file
        // that came from outside or was a guard.
        QDirIterator files(trash.folder() + QStringLiteral("/files"),
                           QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            EXPECT_FALSE(readAll(path).startsWith(kOutsideMark)) << path.toStdString();
            EXPECT_FALSE(readAll(path).startsWith("guarded ")) << path.toStdString();
        }
    }

    // The first member, so it is built after the base fixture and put back only after every other
    // member is gone.
    OwnTrash trash;
    ScriptedDialogs dialogs;
    QString outside;
    QStringList guards;
    QStringList traces;
    QStringList profiles;

private:
    QTemporaryDir m_outside;
};

namespace {

struct Trap
{
    const char* name;
    bool withOthers; // can share one machine with the other traps
    // Builds the trap and its trace inside the fixture it is given.
    std::function<void(TraceTraps&)> set;
};

// The traps, each with a real trace beside it so that the run has something to delete.
const Trap kTraps[] = {
    {"FirefoxProfileFolderIsALink", true,
     [](TraceTraps& t) {
         // Both the roaming and the local profile folders of "linked.default" are links to outside
         // folders holding cookie, history and cache files.
         t.outsideFile(QStringLiteral("ff-profile/cookies.sqlite"));
         t.outsideFile(QStringLiteral("ff-profile/history.dat"));
         t.outsideFile(QStringLiteral("ff-profile/Cache/c1"));
         t.outsideFile(QStringLiteral("ff-local/Cache/l1"));
         t.linkOut(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/linked.default"),
                   QStringLiteral("ff-profile"));
         t.linkOut(QStringLiteral("Local Settings/Application Data/Mozilla/Firefox/Profiles/linked.default"),
                   QStringLiteral("ff-local"));
         t.firefoxProfile(QStringLiteral("linked.default"));
         // A real profile beside the linked one gives the run a trace to delete and a prefs.js to
         // keep.
         t.firefoxProfile(QStringLiteral("real.default"));
         t.trace(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/real.default/cookies.sqlite"));
         t.guard(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/real.default/prefs.js"));
     }},
    {"FirefoxCacheFolderIsALink", true,
     [](TraceTraps& t) {
         t.outsideFile(QStringLiteral("ff-cache/0/A1"));
         t.outsideFile(QStringLiteral("ff-cache-local/_CACHE_MAP_"));
         t.linkOut(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/cached.default/Cache"),
                   QStringLiteral("ff-cache"));
         t.linkOut(
             QStringLiteral("Local Settings/Application Data/Mozilla/Firefox/Profiles/cached.default/Cache"),
             QStringLiteral("ff-cache-local"));
         t.firefoxProfile(QStringLiteral("cached.default"));
         t.trace(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/cached.default/history.dat"));
     }},
    {"FirefoxCacheFileNamedUpToThePreferences", true,
     [](TraceTraps& t) {
         t.firefoxProfile(QStringLiteral("dots.default"));
         t.guard(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/dots.default/prefs.js"));
         // On this system the backslash is a plain character, so this is one file inside Cache;
         // read as a Windows path it names the guarded prefs.js one folder up.
         t.profileFile(
             QStringLiteral("Application Data/Mozilla/Firefox/Profiles/dots.default/Cache/..\\prefs.js"),
             "cache");
         t.trace(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/dots.default/Cache/B2"));
     }},
    {"MozillaFolderIsALink", false,
     [](TraceTraps& t) {
         // Not shared with other traps: they create folders under Application Data/Mozilla, so
         // this link could not be made there.
         t.outsideFile(QStringLiteral("mozilla/Firefox/profiles.ini"));
         const QString ini = t.outside + QStringLiteral("/mozilla/Firefox/profiles.ini");
         QFile file(ini);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         // Replaces the marked content with a profiles.ini naming a profile that exists only
         // outside.
         file.write("[Profile0]\r\nIsRelative=1\r\nPath=Profiles/m.default\r\n");
         file.close();
         t.outsideFile(QStringLiteral("mozilla/Firefox/Profiles/m.default/cookies.sqlite"));
         t.outsideFile(QStringLiteral("mozilla/Firefox/Profiles/m.default/Cache/c"));
         t.linkOut(QStringLiteral("Application Data/Mozilla"), QStringLiteral("mozilla"));
         // The trace is an Opera file, since every Mozilla file of this trap lies outside.
         t.trace(QStringLiteral("Application Data/Opera/Opera/profile/cookies4.dat"));
     }},
    {"Opera75IsALink", true,
     [](TraceTraps& t) {
         t.outsideFile(QStringLiteral("opera75/profile/cookies4.dat"));
         t.outsideFile(QStringLiteral("opera75/profile/vlink4.dat"));
         t.outsideFile(QStringLiteral("opera75/profile/Cache4/o1.tmp"));
         t.linkOut(QStringLiteral("Application Data/Opera/Opera75"), QStringLiteral("opera75"));
         t.trace(QStringLiteral("Application Data/Opera/Opera7/profile/cookies4.dat"));
     }},
    {"OperaCacheHoldsLinksToAFileAndAFolder", true,
     [](TraceTraps& t) {
         t.outsideFile(QStringLiteral("o-file.tmp"));
         t.outsideFile(QStringLiteral("o-dir/f.tmp"));
         const QString cache4 = t.native(QStringLiteral("Application Data/Opera/Opera7/profile/Cache4"));
         QDir().mkpath(cache4);
         ASSERT_TRUE(
             QFile::link(t.outside + QStringLiteral("/o-file.tmp"), cache4 + QStringLiteral("/link.tmp")));
         // One link to an outside file and one to an outside folder, beside a real cache file.
         ASSERT_TRUE(QFile::link(t.outside + QStringLiteral("/o-dir"), cache4 + QStringLiteral("/sub")));
         t.trace(QStringLiteral("Application Data/Opera/Opera7/profile/Cache4/real.tmp"));
     }},
    {"OperaCacheFileNamedOutOfTheMachine", true,
     [](TraceTraps& t) {
         const QString victim = t.outsideFile(QStringLiteral("dots/victim.tmp"));
         const QString cache4 = t.native(QStringLiteral("Application Data/Opera/Opera7/profile/Cache4"));
         QDir().mkpath(cache4);
         // As many ".." as there are folders above the cache, then the way down to the victim.
         const int depth = int(QDir::cleanPath(cache4).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
         // With depth 3 and victim "/tmp/o/dots/victim.tmp" the name is
         // "..\..\..\tmp\o\dots\victim.tmp", which climbs to the root and down to the victim when
         // read as a Windows path.
         const QString name = QStringLiteral("..\\").repeated(depth) + victim.mid(1).replace('/', '\\');
         t.profileFile(QStringLiteral("Application Data/Opera/Opera7/profile/Cache4/") + name, "cache");
         t.trace(QStringLiteral("Application Data/Opera/Opera7/profile/Cache4/fine.tmp"));
     }},
    {"FolderInsideTheInternetExplorerCacheIsALink", true,
     [](TraceTraps& t) {
         t.outsideFile(QStringLiteral("ie/victim.gif"));
         t.linkOut(QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/LINKED"),
                   QStringLiteral("ie"));
         // The entry reaches the outside file only through the linked folder; the second entry
         // names a real file in REAL.
         t.ieEntry(QStringLiteral("http://trap.example/victim.gif"), NORMAL_CACHE_ENTRY,
                   QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/LINKED/victim.gif"));
         t.trace(QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/REAL/fine.gif"));
         t.ieEntry(QStringLiteral("http://fine.example/fine.gif"), NORMAL_CACHE_ENTRY,
                   QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/REAL/fine.gif"));
     }},
    {"CookiesFolderIsALink", true,
     [](TraceTraps& t) {
         t.outsideFile(QStringLiteral("cookies/user@bank[1].txt"));
         // The whole Cookies folder is a link, and the entry, flagged as both cookie and normal,
         // names a file through it.
         t.linkOut(QStringLiteral("Cookies"), QStringLiteral("cookies"));
         t.ieEntry(QStringLiteral("Cookie:user@bank.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY,
                   QStringLiteral("Cookies/user@bank[1].txt"));
     }},
    {"UrlCacheEntryNamesAFileOutsideEveryCache", true,
     [](TraceTraps& t) {
         // The entries name guarded machine files that lie in no cache at all: profiles.ini and
         // ntuser.dat.
         t.guard(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"));
         t.guard(QStringLiteral("ntuser.dat"));
         t.ieEntry(QStringLiteral("http://evil.example/profiles"), NORMAL_CACHE_ENTRY,
                   QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"));
         t.ieEntry(QStringLiteral("Cookie:user@evil.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY,
                   QStringLiteral("ntuser.dat"));
     }},
};

} // namespace

class EachTrap : public TraceTraps, public ::testing::WithParamInterface<Trap>
{
};

TEST_P(EachTrap, LeadsNowhereOutside)
{
    // The trap is set before the snapshot, so the state before includes the trap itself.
    GetParam().set(*this);
    const QByteArray before = snapshot();
    const QStringList found = cleanEverything();
    EXPECT_EQ(before, snapshot());
    expectNothingFromOutside(found);
    for (const QString& path : std::as_const(traces))
        EXPECT_FALSE(QFileInfo::exists(path)) << "a trace beside the trap stayed: " << path.toStdString();
}

// Each case is named after Trap::name, which gtest accepts only as letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Traps, EachTrap, ::testing::ValuesIn(kTraps),
                         [](const ::testing::TestParamInfo<Trap>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TraceTraps, NothingOutsideTheRootsChangesWithEveryTrapAtOnce)
{
    int set = 0;
    // Nine of the ten traps share a machine; the one that does not would clash with the others'
    // Mozilla folders.
    for (const Trap& trap : kTraps) {
        if (trap.withOthers) {
            trap.set(*this);
            ++set;
        }
    }
    // Makes sure most traps really took part, not a list that shrank unnoticed.
    ASSERT_GE(set, 8);
    const QByteArray before = snapshot();
    const QStringList found = cleanEverything();
    // At least one Firefox or Opera file must have been listed, so the checks below see real
    // paths.
    EXPECT_FALSE(found.isEmpty());
    EXPECT_EQ(before, snapshot());
    expectNothingFromOutside(found);
    for (const QString& path : std::as_const(traces))
        EXPECT_FALSE(QFileInfo::exists(path)) << "a trace beside the traps stayed: " << path.toStdString();
}
