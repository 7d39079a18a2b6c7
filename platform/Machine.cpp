/*
 * Maps a Windows machine kept as a folder onto the Linux file system. The code picks that folder
 * from command-line options, the environment or the XDG data home, creates it from a template on
 * first use, and reads its facts from machine.ini. After open succeeds, nativePath turns a path on
 * drive C: into a path below the folder, matching names regardless of case and refusing symbolic
 * links, and windowsPath maps the other way. The version, system root and user name then drive the
 * profile paths, special folders and environment expansion.
 */
#include "Machine.h"

#include "IniFile.h"
#include "SafePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>

namespace platform {

// A name that does not exist as written is replaced by the first entry of its folder that differs
// only in case. From the first name with no such match on, the rest is appended unchanged. For
// example, "/data/Foo/new.txt" with "/data/foo" present and no new.txt gives "/data/foo/new.txt".
// A path that is empty or already exists comes back cleaned, without any folder being listed.
QString findPathCaseInsensitive(const QString& rawPath)
{
    const QString path = QDir::cleanPath(rawPath);
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    // A relative path starts empty and looks up its first name in the working directory.
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty())
            continue;
        const QString exact = current.isEmpty() ? part : QDir(current).filePath(part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty()) {
            QStringList rest = parts.mid(i);
            return current.isEmpty() ? rest.join(QLatin1Char('/'))
                                     : QDir(current).filePath(rest.join(QLatin1Char('/')));
        }
        current = current.isEmpty() ? found : QDir(current).filePath(found);
    }
    return current;
}

bool Machine::choosesThisComputer(const QStringList& arguments)
{
    // mid(1) skips the program's own name, so only real arguments count.
    if (arguments.mid(1).contains(QLatin1String("--this-computer")))
        return true;
    return qEnvironmentVariable("LINKPACE_MACHINE") == kThisComputer;
}

QString Machine::chooseFolder(const QStringList& arguments)
{
    // Options win over the environment, and the environment over the default. A relative value is
    // made absolute against the working directory. A "--machine" given last, with no value, is
    // ignored and the search goes on.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--machine") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (arg.startsWith(QLatin1String("--machine=")))
            return QDir(arg.mid(10)).absolutePath();
    }
    const QString env = qEnvironmentVariable("LINKPACE_MACHINE");
    // The variable doubles as the switch for this computer, so that one value never names a
    // folder.
    if (!env.isEmpty() && env != kThisComputer)
        return QDir(env).absolutePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(dataHome).filePath(QStringLiteral("linkpace/machine"));
}

QStringList Machine::withoutMachineOption(const QStringList& arguments)
{
    QStringList out;
    // The program name at index 0 is dropped too. "--machine" takes the following argument with
    // it; when it is the last argument, the loop simply ends.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--machine")) {
            ++i;
            continue;
        }
        if (arguments.at(i).startsWith(QLatin1String("--machine=")) ||
            arguments.at(i) == QLatin1String("--this-computer"))
            continue;
        out.append(arguments.at(i));
    }
    return out;
}

QString Machine::findTemplate(const QString& appDir)
{
    // The candidates are tried in this order relative to appDir. The first one holding a
    // machine.ini wins, and the result is empty when none has one.
    for (const QString& candidate : {QStringLiteral("machine-template"), QStringLiteral("data/machine"),
                                     QStringLiteral("../data/machine"), QStringLiteral("../../data/machine"),
                                     QStringLiteral("../share/linkpace/machine")}) {
        const QString path = QDir(appDir).filePath(candidate);
        if (QFileInfo::exists(path + QStringLiteral("/machine.ini")))
            return QDir::cleanPath(path);
    }
    return {};
}

static bool copyTree(const QString& from, const QString& to, QString* error)
{
    if (!QDir().mkpath(to)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(to));
        return false;
    }
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Symbolic links are skipped, so a template never carries a link into the machine folder.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!copyTree(entry.filePath(), target, error))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            if (error)
                *error =
                    QStringLiteral("%1: the file cannot be copied").arg(QDir::toNativeSeparators(target));
            return false;
        } else {
            // Owner write permission is added, so copies of read-only template files can be
            // changed inside the machine folder.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// The names of a Windows path below the root of drive C:, with "." dropped and ".." taking
// back the name before it. None for a text that is no path on drive C:, and for one whose ".."
// would climb above the drive's root: Windows would stop there, but such a path in data is
// made to leave its place, so it names nothing.
std::optional<QStringList> namesOnDriveC(const QString& windowsPath)
{
    if (windowsPath.isEmpty() || windowsPath.contains(QChar(0)))
        return std::nullopt;
    // "/srv/x" here is a path of the Linux system that runs us, not one of the machine.
    if (windowsPath.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString rest = windowsPath;
    // Any other drive letter is refused. "C:" followed directly by a name is read from the root as
    // well, so "C:x" and "C:\x" give the same names.
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':')) {
        if (rest.at(0) != QLatin1Char('C') && rest.at(0) != QLatin1Char('c'))
            return std::nullopt; // the machine has no other drive
        rest = rest.mid(2);
    } else if (rest.size() >= 2 && isSeparator(rest.at(0)) && isSeparator(rest.at(1))) {
        return std::nullopt; // a network or device path ("\\server\share", "\\?\C:\")
    }
    QStringList names;
    qsizetype start = 0;
    // i runs one past the end so that the last name is taken too. Empty names from doubled or
    // trailing separators, and ".", are skipped. Example: "c:\a\.\b\..\c\" gives ["a", "c"], while
    // "C:\a\..\.." gives none.
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSeparator(rest.at(i)))
            continue;
        const QString name = rest.mid(start, i - start);
        start = i + 1;
        if (name.isEmpty() || name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            if (names.isEmpty())
                return std::nullopt; // above the drive's root there is nothing
            names.removeLast();
            continue;
        }
        names.append(name);
    }
    return names;
}

bool entryExists(const QString& path, bool* isLink)
{
    struct stat st
    {
    };
    // lstat examines the entry itself, so a link is reported as a link rather than followed.
    // isLink is written only when the entry exists.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *isLink = S_ISLNK(st.st_mode);
    return true;
}

// Goes down from `root` name by name, each found whatever its letter case; names that do not
// exist yet are kept as given. Empty when a name on the way is a symbolic link: a lookup
// must never be led out of the folder.
QString lookUpBelow(const QString& root, const QStringList& names)
{
    QString current = root;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        QString next = current + QLatin1Char('/') + name;
        bool isLink = false;
        // A name missing as written is searched for, regardless of case, among the entries of the
        // current folder.
        if (!entryExists(next, &isLink)) {
            QString found;
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
            // From the first name with no match on, the remaining names are appended as given, so
            // a path to a file not yet created still comes back.
            if (found.isEmpty())
                return current + QLatin1Char('/') + names.mid(i).join(QLatin1Char('/'));
            next = current + QLatin1Char('/') + found;
            // If the listed entry is gone by the time it is checked, it counts as missing, and the
            // rest is appended as given.
            if (!entryExists(next, &isLink))
                return current + QLatin1Char('/') + names.mid(i).join(QLatin1Char('/'));
        }
        // A link on the way, whether found as written or by case matching, ends the lookup with an
        // empty result.
        if (isLink)
            return {};
        current = next;
    }
    return current;
}

} // namespace

bool Machine::open(const QString& folder, const QString& templateFolder, QString* error)
{
    const QString ini = QDir(folder).filePath(QStringLiteral("machine.ini"));
    // A missing folder is made by copying the template into a sibling ending in ".creating" and
    // then renaming it, so the final name only ever appears complete. A staging folder left by an
    // earlier attempt is removed first.
    if (!QFileInfo::exists(folder)) {
        if (templateFolder.isEmpty() || !QFileInfo::exists(templateFolder)) {
            if (error)
                *error = QStringLiteral(
                             "%1: the machine folder does not exist and no template was found to create it")
                             .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        const QString staging = folder + QStringLiteral(".creating");
        QDir(staging).removeRecursively();
        if (!copyTree(templateFolder, staging, error) || !QDir().rename(staging, folder)) {
            QDir(staging).removeRecursively();
            // copyTree may already have set a message. An empty one is replaced by a generic text,
            // and one that does not name the folder is wrapped so that it does.
            if (error && error->isEmpty())
                *error = QStringLiteral("%1: the machine folder cannot be created")
                             .arg(QDir::toNativeSeparators(folder));
            else if (error && !error->contains(QDir::toNativeSeparators(folder)))
                *error = QStringLiteral("%1: the machine folder cannot be created (%2)")
                             .arg(QDir::toNativeSeparators(folder), *error);
            return false;
        }
    }
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("%1: the machine folder is not a folder")
                         .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    IniFile facts;
    QString why;
    if (!facts.load(ini, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ini), why);
        return false;
    }
    // Each [Version] value must be a whole number within its range. An empty or missing key fails
    // toInt and is reported the same way as a number out of range.
    auto number = [&](const char* key, int low, int high, int* out) {
        const QString text = facts.string(QStringLiteral("Version"), QLatin1String(key));
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < low || value > high) {
            if (error)
                *error = QStringLiteral("%1: [Version] %2 must be a number from %3 to %4, not \"%5\"")
                             .arg(QDir::toNativeSeparators(ini), QLatin1String(key))
                             .arg(low)
                             .arg(high)
                             .arg(text);
            return false;
        }
        *out = value;
        return true;
    };
    VersionInfo version;
    // The first failing key stops the checks, and its message stays in error.
    if (!number("PlatformId", 0, 3, &version.platformId) ||
        !number("MajorVersion", 3, 99, &version.majorVersion) ||
        !number("MinorVersion", 0, 99, &version.minorVersion) ||
        !number("BuildNumber", 0, 999999, &version.buildNumber))
        return false;
    version.servicePack = facts.string(QStringLiteral("Version"), QStringLiteral("CSDVersion"));
    // A missing AnsiCodePage defaults to 1252; only a positive number is accepted.
    const QString cp =
        facts.string(QStringLiteral("System"), QStringLiteral("AnsiCodePage"), QStringLiteral("1252"));
    bool cpOk = false;
    const int codePage = cp.toInt(&cpOk);
    if (!cpOk || codePage <= 0) {
        if (error)
            *error = QStringLiteral("%1: [System] AnsiCodePage must be a code-page number, not \"%2\"")
                         .arg(QDir::toNativeSeparators(ini), cp);
        return false;
    }
    const QString root =
        facts.string(QStringLiteral("System"), QStringLiteral("SystemRoot"), QStringLiteral("C:\\WINDOWS"));
    // SystemRoot must start with "C:\" in either letter case and must not climb above the root
    // with "..", so "C:\..\x" is refused.
    if (!root.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive) || !namesOnDriveC(root)) {
        if (error)
            *error = QStringLiteral("%1: [System] SystemRoot must be a folder on drive C:, not \"%2\"")
                         .arg(QDir::toNativeSeparators(ini), root);
        return false;
    }
    // The members change only after every check has passed, so a failed open leaves the earlier
    // state as it was.
    m_folder = QDir(folder).absolutePath();
    m_version = version;
    m_codePage = codePage;
    m_systemRoot = root;
    // ProgramFiles is taken as written, without any check.
    m_programFiles = facts.string(QStringLiteral("System"), QStringLiteral("ProgramFiles"),
                                  QStringLiteral("C:\\Program Files"));
    return true;
}

QString Machine::registryFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("registry"));
}

QString Machine::systemDirectory() const
{
    // The folder is appended to the system root as text, with no lookup or case matching.
    return m_systemRoot + QStringLiteral("\\system32");
}

QString Machine::nativePath(const QString& windowsPath) const
{
    // Before a successful open there is no folder, and every path maps to nothing.
    if (m_folder.isEmpty())
        return {};
    const std::optional<QStringList> names = namesOnDriveC(windowsPath);
    if (!names)
        return {};
    const QString path = lookUpBelow(m_folder, *names);
    // The rule itself, checked on the result whatever the steps above did.
    if (path.isEmpty() || !isInsideWithoutLinks(m_folder, path))
        return {};
    return path;
}

QString Machine::windowsPath(const QString& nativePath) const
{
    const QString clean = QDir::cleanPath(nativePath);
    // A backslash inside a Linux name cannot be written as part of a Windows path, so such paths
    // map to nothing.
    if (clean.contains(QLatin1Char('\\')))
        return {};
    if (clean == m_folder)
        return QStringLiteral("C:\\");
    // The '/' added to the prefix keeps a sibling such as "/m2" from matching the folder "/m".
    // Paths outside the folder come back in their cleaned Linux form. Example: with folder "/m",
    // "/m/WINDOWS/x" gives "C:\WINDOWS\x".
    if (!clean.startsWith(m_folder + QLatin1Char('/')))
        return QDir::toNativeSeparators(clean);
    QString rest = clean.mid(m_folder.size() + 1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("C:\\") + rest;
}

QString Machine::expandEnvironment(const QString& text) const
{
    const QString profile = profileFolder();
    // The table below is rebuilt on every call from the current user name and version.
    const bool vista = m_version.majorVersion >= 6;
    const QList<QPair<QString, QString>> vars = {
        {QStringLiteral("SystemRoot"), m_systemRoot},
        {QStringLiteral("windir"), m_systemRoot},
        {QStringLiteral("SystemDrive"), QStringLiteral("C:")},
        {QStringLiteral("ProgramFiles"), m_programFiles},
        {QStringLiteral("USERPROFILE"), profile},
        {QStringLiteral("USERNAME"), m_userName},
        {QStringLiteral("APPDATA"), specialFolder(CSIDL_APPDATA)},
        {QStringLiteral("LOCALAPPDATA"), vista ? specialFolder(CSIDL_LOCAL_APPDATA) : QString()},
        {QStringLiteral("TEMP"),
         specialFolder(CSIDL_LOCAL_APPDATA).section(QLatin1Char('\\'), 0, -2) + QStringLiteral("\\Temp")},
        {QStringLiteral("TMP"),
         specialFolder(CSIDL_LOCAL_APPDATA).section(QLatin1Char('\\'), 0, -2) + QStringLiteral("\\Temp")},
        {QStringLiteral("ALLUSERSPROFILE"),
         vista ? QStringLiteral("C:\\ProgramData") : QStringLiteral("C:\\Documents and Settings\\All Users")},
    };
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        const int start = text.indexOf(QLatin1Char('%'), pos);
        const int end = start < 0 ? -1 : text.indexOf(QLatin1Char('%'), start + 1);
        // A '%' with no closing partner ends the scan, and the rest of the text is copied
        // unchanged.
        if (start < 0 || end < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, start - pos);
        const QString name = text.mid(start + 1, end - start - 1);
        QString replacement;
        bool known = false;
        for (const auto& [var, value] : vars) {
            // Matching ignores case. An entry with an empty value counts as unknown, such as
            // LOCALAPPDATA below version 6, or USERNAME while no user name has been set.
            if (var.compare(name, Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
                replacement = value;
                known = true;
                break;
            }
        }
        if (known) {
            out += replacement;
            pos = end + 1;
        } else { // unknown references stay as they are, as the system leaves them
            out += QLatin1Char('%') + name;
            // pos stays on the closing '%', which may open the next reference: "%FOO%bar%TEMP%"
            // keeps "%FOO%bar" and expands only TEMP.
            pos = end;
        }
    }
    return out;
}

void Machine::setUserName(const QString& userName)
{
    // An empty name falls back to "User", so the profile path always ends in a name.
    m_userName = userName.isEmpty() ? QStringLiteral("User") : userName;
}

QString Machine::profileFolder() const
{
    // Versions from 6 up use the "Users" layout; every other version uses "Documents and
    // Settings".
    if (m_version.majorVersion >= 6)
        return QStringLiteral("C:\\Users\\") + m_userName;
    return QStringLiteral("C:\\Documents and Settings\\") + m_userName;
}

bool Machine::ensureUserProfile(QString* error) const
{
    // nativePath is empty when the profile path cannot map below the folder, for example because a
    // link lies on the way.
    const QString profile = nativePath(profileFolder());
    if (profile.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("%1: the profile folder is not a folder of the machine").arg(profileFolder());
        return false;
    }
    // An existing profile is left as it is.
    if (QFileInfo::exists(profile))
        return true;
    // The default profile is a sibling of the user's profile: "C:\Users\Default" from version 6
    // up, and "C:\Documents and Settings\Default User" before.
    const QString defaultUser = nativePath(
        profileFolder().section(QLatin1Char('\\'), 0, -2) + QLatin1Char('\\') +
        (m_version.majorVersion >= 6 ? QStringLiteral("Default") : QStringLiteral("Default User")));
    // Without a default profile an empty folder is made instead, and a failure of that leaves
    // error unset.
    if (defaultUser.isEmpty() || !QFileInfo::exists(defaultUser))
        return QDir().mkpath(profile);
    return copyTree(defaultUser, profile, error);
}

QString Machine::specialFolder(int csidl) const
{
    const QString profile = profileFolder();
    const bool vista = m_version.majorVersion >= 6;
    // Both layouts' local folders are built up front, and the switch below picks from them for
    // each CSIDL value.
    const QString local = vista ? profile + QStringLiteral("\\AppData\\Local")
                                : profile + QStringLiteral("\\Local Settings\\Application Data");
    const QString localSettings = vista ? profile + QStringLiteral("\\AppData\\Local\\Microsoft\\Windows")
                                        : profile + QStringLiteral("\\Local Settings");
    switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY:
        return profile + QStringLiteral("\\Desktop");
    case CSIDL_APPDATA:
        return vista ? profile + QStringLiteral("\\AppData\\Roaming")
                     : profile + QStringLiteral("\\Application Data");
    case CSIDL_LOCAL_APPDATA:
        return local;
    case CSIDL_INTERNET_CACHE:
        return localSettings + QStringLiteral("\\Temporary Internet Files");
    case CSIDL_COOKIES:
        return vista ? profile + QStringLiteral("\\AppData\\Roaming\\Microsoft\\Windows\\Cookies")
                     : profile + QStringLiteral("\\Cookies");
    case CSIDL_HISTORY:
        return localSettings + QStringLiteral("\\History");
    case CSIDL_WINDOWS:
        return m_systemRoot;
    case CSIDL_SYSTEM:
        return systemDirectory();
    case CSIDL_PROGRAM_FILES:
        return m_programFiles;
    case CSIDL_PROFILE:
        return profile;
    default:
        // An unknown CSIDL value gives an empty path.
        return {};
    }
}

QString exactNativePath(const QString& root, const QString& windowsPath)
{
    // Unlike nativePath, this does no case matching, cleanup or lookup. The path must start with
    // "C:\" exactly, use only backslashes and contain no empty, "." or ".." name; otherwise the
    // result is empty. With root "/m", "C:\Windows\x" gives "/m/Windows/x", case as written. A
    // trailing backslash, or "C:\" alone, yields an empty name and so an empty result.
    if (!windowsPath.startsWith(QLatin1String("C:\\")) || windowsPath.contains(QLatin1Char('/')) ||
        windowsPath.contains(QChar(0)))
        return {};
    QString native = root;
    for (const QStringView name : QStringView(windowsPath).mid(3).split(QLatin1Char('\\'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return {};
        native += QLatin1Char('/');
        native += name;
    }
    return native == root ? QString() : native;
}

} // namespace platform
