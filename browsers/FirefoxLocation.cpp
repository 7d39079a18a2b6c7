#include "FirefoxLocation.h"

#include "FirefoxProfilesIni.h"

#include "AppContext.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "Machine.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace firefox {

namespace {

// The profile profiles.ini names (the default one, else the first), when it lies among the
// user's own files: the program runs elevated and must not be sent to write elsewhere.
QString profileFromIni(const platform::Machine& machine, const QString& firefoxWindowsDir, QString& refused)
{
    const QString firefoxDir = machine.nativePath(firefoxWindowsDir);
    if (firefoxDir.isEmpty())
        return {};
    const QString iniPath =
        platform::findPathCaseInsensitive(QDir(firefoxDir).filePath(QStringLiteral("profiles.ini")));
    platform::IniFile ini;
    if (!QFileInfo(iniPath).isFile() || !ini.load(iniPath))
        return {};
    platform::IniFile installs;
    const QString installsPath =
        platform::findPathCaseInsensitive(QDir(firefoxDir).filePath(QStringLiteral("installs.ini")));
    const bool withInstalls = platform::isInsideWithoutLinks(machine.folder(), installsPath) &&
                              QFileInfo(installsPath).isFile() && installs.load(installsPath);
    const IniProfile chosen = ParseProfilesIni(ini, withInstalls ? &installs : nullptr).defaultProfile();
    if (chosen.path.isEmpty())
        return {};
    QString path = chosen.path;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString windowsPath;
    if (chosen.relative)
        windowsPath = firefoxWindowsDir + QLatin1Char('\\') + path;
    else if (path.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive))
        windowsPath = path;
    else
        return {};
    const QString folder = machine.nativePath(windowsPath);
    const QString userProfile = machine.nativePath(machine.profileFolder());
    // A linked folder is not followed: the link could lead anywhere, out of the machine too. The
    // machine gives no native path through a link, so the path as spelled below the machine
    // folder tells whether a link is what stands in the way.
    QString spelled = folder;
    if (spelled.isEmpty() && windowsPath.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive)) {
        QString rest = windowsPath.mid(3);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        spelled =
            platform::findPathCaseInsensitive(QDir::cleanPath(machine.folder() + QLatin1Char('/') + rest));
    }
    if (!spelled.isEmpty() && platform::isLexicallyInside(machine.folder(), spelled) &&
        !platform::isInsideWithoutLinks(machine.folder(), spelled)) {
        refused = windowsPath;
        return {};
    }
    if (folder.isEmpty() || userProfile.isEmpty() || !QFileInfo(folder).isDir() ||
        !platform::isLexicallyInside(userProfile, folder) ||
        QDir::cleanPath(folder) == QDir::cleanPath(userProfile))
        return {};
    return QDir::cleanPath(folder);
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString MachineFirefoxLocation::findProfile() const
{
    m_refusedProfile.clear();
    const QString appData = m_machine.specialFolder(platform::CSIDL_APPDATA);
    if (appData.isEmpty())
        return {};
    const QString firefoxDir = appData + QStringLiteral("\\Mozilla\\Firefox");
    const QString fromIni = profileFromIni(m_machine, firefoxDir, m_refusedProfile);
    if (!fromIni.isEmpty() || !m_refusedProfile.isEmpty())
        return fromIni;
    const QString profiles = m_machine.nativePath(firefoxDir + QStringLiteral("\\Profiles"));
    if (profiles.isEmpty() || !QFileInfo(profiles).isDir())
        return {};
    QStringList folders;
    ListSubFolders(profiles, folders);
    if (folders.isEmpty())
        return {};
    // Only the first folder is the profile; when it is a link, there is none to work on.
    const QString first = QDir(profiles).filePath(folders.first());
    if (!platform::isInsideWithoutLinks(m_machine.folder(), first)) {
        m_refusedProfile = shownPath(first);
        return {};
    }
    return first;
}

QString MachineFirefoxLocation::containmentRoot(const QString&) const
{
    return m_machine.folder();
}

QString MachineFirefoxLocation::fileIn(const QString& folder, const QString& name) const
{
    // Windows finds the file whatever the letter case of its spelling on disk.
    return platform::findPathCaseInsensitive(QDir(folder).filePath(name));
}

QString MachineFirefoxLocation::shownPath(const QString& nativePath) const
{
    const QString windowsPath = m_machine.windowsPath(nativePath);
    return windowsPath.isEmpty() ? QDir::toNativeSeparators(nativePath) : windowsPath;
}

// ---------------------------------------------------------------------------------------------

QStringList UserFirefoxLocation::firefoxFolders() const
{
    QStringList folders;
    for (const FirefoxPlace& place : FirefoxPlaces(m_home))
        if (!folders.contains(place.root))
            folders.append(place.root);
    return folders;
}

QString UserFirefoxLocation::findProfile() const
{
    m_refusedProfile.clear();
    for (const QString& firefoxDir : firefoxFolders()) {
        const QString iniPath = QDir(firefoxDir).filePath(QStringLiteral("profiles.ini"));
        const QFileInfo info(iniPath);
        if (!info.exists() && !info.isSymLink())
            continue;
        // This Firefox is the user's; when its files are reached through a link, or name a
        // profile elsewhere, there is no profile to work on rather than another one.
        if (!platform::isInsideWithoutLinks(m_home, iniPath)) {
            m_refusedProfile = shownPath(firefoxDir);
            return {};
        }
        if (!info.isFile())
            return {};
        const std::optional<ProfilesIni> ini = ReadProfilesIni(firefoxDir);
        if (!ini)
            return {};
        const QString profile = JoinProfilePath(ini->defaultProfile(), firefoxDir);
        if (profile.isEmpty() || profile == QDir::cleanPath(firefoxDir))
            return {};
        if (platform::isLexicallyInside(firefoxDir, profile) &&
            !platform::isInsideWithoutLinks(firefoxDir, profile)) {
            m_refusedProfile = shownPath(profile);
            return {};
        }
        if (!platform::isInsideWithoutLinks(firefoxDir, profile) || !QFileInfo(profile).isDir())
            return {};
        return profile;
    }
    return {};
}

QString UserFirefoxLocation::containmentRoot(const QString& profileDir) const
{
    for (const QString& firefoxDir : firefoxFolders())
        if (platform::isLexicallyInside(firefoxDir, profileDir))
            return firefoxDir;
    return {};
}

QString UserFirefoxLocation::fileIn(const QString& folder, const QString& name) const
{
    // Firefox on Linux opens its files by their exact names.
    return QDir(folder).filePath(name);
}

QString UserFirefoxLocation::shownPath(const QString& nativePath) const
{
    return QDir::toNativeSeparators(nativePath);
}

void UserFirefoxLocation::adoptNew(const QString& path) const
{
    // Run as root for the user, the program must not leave root's files in the user's profile:
    // Firefox could not rewrite them. The group is the one of the folder the file is made in.
    if (::geteuid() != 0)
        return;
    struct stat folder
    {
    };
    const gid_t group = ::lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0
                            ? folder.st_gid
                            : gid_t(-1);
    (void)::lchown(QFile::encodeName(path).constData(), uid_t(m_uid), group);
}

bool UserFirefoxLocation::profileInUse(const QString& profileDir) const
{
    // Firefox marks its profile twice: a link "lock" whose target ends in "+PID", and an fcntl
    // lock on ".parentlock" while it runs. A link whose process is gone is a crash's leftover.
    const QByteArray lock = QFile::encodeName(QDir(profileDir).filePath(QStringLiteral("lock")));
    struct stat st
    {
    };
    if (::lstat(lock.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[256];
        const ssize_t length = ::readlink(lock.constData(), target, sizeof target);
        if (length > 0 && size_t(length) < sizeof target) {
            const QByteArray text(target, length);
            const qsizetype at = text.lastIndexOf(":+");
            bool ok = false;
            const long pid = at >= 0 ? text.mid(at + 2).toLong(&ok) : 0;
            if (ok && pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
                return true;
        }
    }
    const QByteArray parentLock = QFile::encodeName(QDir(profileDir).filePath(QStringLiteral(".parentlock")));
    const int fd = ::open(parentLock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock query
    {
    };
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<FirefoxLocation> FirefoxLocationFor(const AppContext& context)
{
    if (context.target == TargetKind::ThisComputer)
        return std::make_unique<UserFirefoxLocation>(context.launchingUserHome, context.launchingUid);
    if (context.machine)
        return std::make_unique<MachineFirefoxLocation>(*context.machine);
    return nullptr;
}

QString DefaultProfileFromIni(const QString& iniText, const QString& firefoxDir)
{
    return JoinProfilePath(ParseProfilesIniText(iniText).defaultProfile(), firefoxDir);
}

} // namespace firefox
