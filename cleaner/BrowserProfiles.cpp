/*
 * Finds one user's browser profiles below the home folder and tells whether a browser holds one
 * now. For Firefox it reads profiles.ini in each place firefox::FirefoxPlaces names, turns each
 * entry into a folder that must lie inside the browser's folder without links, and drops
 * duplicates. For the Chromium family it maps the browser to fixed config and cache folders, then
 * takes the user data folder itself and each sub-folder that holds a History or Cookies file.
 * ProfileInUse reads the lock link the browser leaves in lockFolder; for Firefox it also probes a
 * lock on ".parentlock".
 */
#include "BrowserProfiles.h"

#include "FirefoxProfilesIni.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Place
{
    const char* root;  // below the home folder
    const char* cache; // below the home folder
};

// Firefox is searched elsewhere; any other browser gets null pointers, which findChromiumProfiles
// takes as having no profiles.
Place chromiumPlace(TraceBrowser browser)
{
    switch (browser) {
    case Opera:
        return {".config/opera", ".cache/opera"};
    case Chromium:
        return {".config/chromium", ".cache/chromium"};
    case GoogleChrome:
        return {".config/google-chrome", ".cache/google-chrome"};
    default:
        return {nullptr, nullptr};
    }
}

// lstat looks at the entry itself, so a symbolic link to a folder does not count as a folder.
bool isDirectoryNoLink(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// As above, a link to a regular file does not count as a file.
bool isFileNoLink(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A relative profile path from profiles.ini: plain names only, no way up and no absolute part.
bool isPlainRelativePath(const QString& path)
{
    // An empty path or an absolute one is refused before it is split.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return false;
    // Empty parts are skipped, so "Profiles//abc/" gives "Profiles" and "abc"; "../abc" fails on
    // its "..".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// The process id a lock link names after its last separator, or 0.
qint64 pidOfLink(const QString& link, QChar separator)
{
    const QByteArray native = QFile::encodeName(link);
    struct stat st
    {
    };
    // A missing entry or a regular file yields 0 without calling readlink.
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return 0;
    char target[512];
    // The returned length marks the end of the text, since readlink writes no terminator.
    const ssize_t n = ::readlink(native.constData(), target, sizeof target - 1);
    if (n <= 0)
        return 0;
    const QString text = QString::fromLocal8Bit(target, int(n));
    const int at = text.lastIndexOf(separator);
    bool ok = false;
    const qint64 pid = text.mid(at + 1).toLongLong(&ok);
    // A target that is not a number, or is zero or negative, yields 0, which ProcessAlive rejects.
    return ok && pid > 0 ? pid : 0;
}

// Whether another process holds a lock on the file (Firefox keeps one on ".parentlock").
bool fileLockedByOther(const QString& path)
{
    // O_NOFOLLOW makes a link in place of the file fail to open, and a failed open counts as not
    // locked, as a missing file does.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock probe
    {
    };
    // The value-initialised struct leaves start and length at zero, so the query covers the whole
    // file; F_GETLK sets l_type to F_UNLCK when no lock would conflict.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

void findFirefoxProfiles(const QString& home, QList<BrowserProfile>& profiles)
{
    // Folders already taken, so two places or two entries naming the same folder give one profile.
    QSet<QString> seen;
    for (const firefox::FirefoxPlace& place : firefox::FirefoxPlaces(home)) {
        const QString& root = place.root;
        const QString ini = root + QStringLiteral("/profiles.ini");
        // The browser's folder is the user's: one reached through a link is not taken.
        if (!platform::isInsideWithoutLinks(home, root) || !isDirectoryNoLink(root) || !isFileNoLink(ini))
            continue;
        // The file is parsed only after the checks above, so a profiles.ini reached through a link
        // is never read.
        const std::optional<firefox::ProfilesIni> file = firefox::ReadProfilesIni(root);
        if (!file)
            continue;
        for (const firefox::IniProfile& entry : file->profiles) {
            QString folder;
            QString inRoot; // the profile's place relative to the browser's folder
            if (entry.relative) {
                if (!isPlainRelativePath(entry.path))
                    continue;
                // cleanPath drops doubled and trailing slashes, so inRoot matches the tail of
                // folder.
                inRoot = QDir::cleanPath(entry.path);
                folder = root + QLatin1Char('/') + inRoot;
            } else {
                // A profile named by an absolute path is taken only inside the browser's folder.
                folder = firefox::JoinProfilePath(entry, root);
                if (folder.isEmpty() || !platform::isLexicallyInside(root, folder))
                    continue;
                // The part after root and its slash; a folder equal to root leaves it empty and is
                // skipped, so the browser's folder itself never becomes a profile.
                inRoot = folder.mid(root.size() + 1);
                if (inRoot.isEmpty())
                    continue;
            }
            // Both kinds of entry meet this check; the first entry naming a folder wins.
            if (!platform::isInsideWithoutLinks(root, folder) || !isDirectoryNoLink(folder) ||
                seen.contains(folder))
                continue;
            seen.insert(folder);
            BrowserProfile profile;
            profile.browser = Firefox;
            // Without a name in profiles.ini the profile is named by its place, e.g.
            // "Profiles/abc".
            profile.name = entry.name.isEmpty() ? inRoot : entry.name;
            profile.root = root;
            profile.folder = folder;
            profile.cacheRoot = place.cacheRoot;
            // The cache mirrors the profile's place below the cache root: "Profiles/abc" gives
            // cacheRoot + "/Profiles/abc/cache2".
            profile.cacheFolder = place.cacheRoot + QLatin1Char('/') + inRoot + QStringLiteral("/cache2");
            profile.lockFolder = folder;
            profiles.append(profile);
        }
    }
}

bool holdsChromiumProfile(const QString& folder)
{
    // Any one of these, as a regular file and not a link, makes the folder a profile.
    for (const char* name : {"History", "Cookies", "Network/Cookies"})
        if (isFileNoLink(folder + QLatin1Char('/') + QLatin1String(name)))
            return true;
    return false;
}

void findChromiumProfiles(TraceBrowser browser, const QString& home, QList<BrowserProfile>& profiles)
{
    const Place place = chromiumPlace(browser);
    if (!place.root)
        return;
    // cleanPath removes a trailing slash of home: "/home/u/" gives "/home/u/.config/opera".
    const QString root = QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(place.root));
    const QString cacheRoot = QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(place.cache));
    if (!QFileInfo(root).isDir())
        return;
    auto add = [&](const QString& name) {
        BrowserProfile profile;
        profile.browser = browser;
        profile.name = name;
        profile.root = root;
        // An empty name stands for the user data folder itself, so folder and cacheFolder are then
        // the roots.
        profile.folder = name.isEmpty() ? root : root + QLatin1Char('/') + name;
        profile.cacheRoot = cacheRoot;
        profile.cacheFolder = name.isEmpty() ? cacheRoot : cacheRoot + QLatin1Char('/') + name;
        profile.lockFolder = root; // one browser process serves every profile of the folder
        profiles.append(profile);
    };
    // Opera keeps its one profile in the user data folder itself.
    if (holdsChromiumProfile(root))
        add(QString());
    // Hidden folders are listed too, sorted by name so the order is the same each search.
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : std::as_const(names)) {
        const QString folder = root + QLatin1Char('/') + name;
        if (name.contains(QLatin1Char('/')) || !isDirectoryNoLink(folder) || !holdsChromiumProfile(folder))
            continue;
        add(name);
    }
}

} // namespace

QList<BrowserProfile> FindBrowserProfiles(TraceBrowser browser, const QString& home)
{
    QList<BrowserProfile> profiles;
    // Only a non-empty absolute home is searched; otherwise the list is empty.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return profiles;
    if (browser == Firefox)
        findFirefoxProfiles(home, profiles);
    else
        findChromiumProfiles(browser, home, profiles);
    return profiles;
}

bool ProcessAlive(qint64 pid)
{
    // Zero and negatives make kill address process groups, and larger ids would wrap in the cast,
    // so all of them count as not alive.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool ProfileInUse(const BrowserProfile& profile)
{
    if (profile.browser == Firefox) {
        // A lock link naming a dead process does not count; the profile is then in use only if
        // ".parentlock" is locked.
        if (ProcessAlive(pidOfLink(profile.lockFolder + QStringLiteral("/lock"), QLatin1Char('+'))))
            return true;
        return fileLockedByOther(profile.lockFolder + QStringLiteral("/.parentlock"));
    }
    // lockFolder is the user data folder, so one live SingletonLock marks every profile below it
    // as in use.
    return ProcessAlive(pidOfLink(profile.lockFolder + QStringLiteral("/SingletonLock"), QLatin1Char('-')));
}
