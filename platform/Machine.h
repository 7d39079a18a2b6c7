// The emulated Windows computer: one folder that is drive C:, with "machine.ini" for the
// version facts and the hives of the registry in its "registry" folder.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct VersionInfo
{
    int platformId = 2; // 2: Windows NT
    int majorVersion = 5;
    int minorVersion = 1;
    int buildNumber = 2600;
    QString servicePack;
};

// Shell folder numbers as the system numbers them.
enum Csidl : int
{
    CSIDL_DESKTOPDIRECTORY = 0x10,
    CSIDL_APPDATA = 0x1a,
    CSIDL_LOCAL_APPDATA = 0x1c,
    CSIDL_INTERNET_CACHE = 0x20,
    CSIDL_COOKIES = 0x21,
    CSIDL_HISTORY = 0x22,
    CSIDL_WINDOWS = 0x24,
    CSIDL_SYSTEM = 0x25,
    CSIDL_PROGRAM_FILES = 0x26,
    CSIDL_PROFILE = 0x28,
};

class Machine
{
public:
    // The folder chosen by "--machine DIR", else LINKPACE_MACHINE, else
    // $XDG_DATA_HOME/linkpace/machine.
    static QString chooseFolder(const QStringList& arguments);
    // "--this-computer" (or LINKPACE_MACHINE=this-computer) tunes the computer the program runs
    // on; the machine folder then only keeps the program's own settings.
    static bool choosesThisComputer(const QStringList& arguments);
    static inline const QString kThisComputer = QStringLiteral("this-computer");
    // The program's own arguments: everything after the program name except the
    // machine-folder and target options, which belong to this layer.
    static QStringList withoutMachineOption(const QStringList& arguments);
    // The template shipped with the program (data/machine beside or above the executable).
    static QString findTemplate(const QString& appDir);

    // Opens the folder, creating it from the template when it does not exist yet. Fails with a
    // message naming the file and the fault; nothing is rewritten on failure.
    bool open(const QString& folder, const QString& templateFolder, QString* error);

    const QString& folder() const { return m_folder; }
    QString registryFolder() const;
    const VersionInfo& version() const { return m_version; }
    int ansiCodePage() const { return m_codePage; }

    QString systemRoot() const { return m_systemRoot; } // "C:\WINDOWS"
    QString systemDirectory() const;                    // "C:\WINDOWS\system32"

    // Windows path text (drive C:, backslashes or slashes, any letter case) to a native path
    // inside the machine folder; an existing file or folder is found whatever its letter case.
    // Paths come from data (registry values, ini files, cache indexes), so the result never
    // leaves the folder: it is EMPTY when the text names no place on drive C: (another drive,
    // a network path, a Linux path, an empty text, ".." above the drive's root) or when a name
    // on the way, the last one included, is a symbolic link.
    QString nativePath(const QString& windowsPath) const;
    // The Windows spelling of a native path; empty when no Windows path can name it (a name
    // that holds a backslash would be read back as several names).
    QString windowsPath(const QString& nativePath) const;
    QString expandEnvironment(const QString& text) const;

    // The user whose profile folders the special folders name; the profile is created from
    // "Default User" at the first use, as a first logon does.
    void setUserName(const QString& userName);
    const QString& userName() const { return m_userName; }
    bool ensureUserProfile(QString* error = nullptr) const;
    QString profileFolder() const;          // Windows path
    QString specialFolder(int csidl) const; // Windows path; empty for an unknown folder

private:
    QString m_folder;
    VersionInfo m_version;
    QString m_systemRoot = QStringLiteral("C:\\WINDOWS");
    QString m_programFiles = QStringLiteral("C:\\Program Files");
    QString m_userName = QStringLiteral("User");
    int m_codePage = 1252;
};

// The existing path that matches `path` without regard to letter case, component by
// component; where nothing matches, the rest is kept as given.
QString findPathCaseInsensitive(const QString& path);

// The native path below `root` of a Windows path on drive C: named plainly ("C:\\" and names,
// none of them "." or ".."), as the machine names it when every name exists in exactly that
// case; empty for any other path. Nothing is looked up: callers that take the answer still
// open it without following links.
QString exactNativePath(const QString& root, const QString& windowsPath);

} // namespace platform
