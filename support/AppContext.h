// The process-wide facts found at start-up and the platform services every part of the
// program works through. Start-up fills one; windows and page logic receive it.
#pragma once

#include <QString>

class ChangeJournal;
class SystemStore;

namespace platform {
class Registry;
class Machine;
class Dialogs;
} // namespace platform

struct OsFacts
{
    bool IsNt = true;
    int MajorVersion = 5;
    int MinorVersion = 1;
    bool IsWin2000Family = false;
};

inline const QString kAppTitle = QStringLiteral("Kestrune Linkpace 3");
inline const QString kRegBaseKey = QStringLiteral("Software\\Kestrune\\Kestrune Linkpace 3");
inline const QString kRegOptionsKey = kRegBaseKey + QStringLiteral("\\Options");

// What the program tunes: the emulated Windows machine folder, or the Linux computer it runs on.
enum class TargetKind { MachineFolder, ThisComputer };

struct AppContext
{
    QString AppDir;    // folder of the executable, native, no trailing separator
    QString SystemDir; // the system folder, native path inside the machine folder
    QString AppTitle = kAppTitle;
    QString RegBaseKey = kRegBaseKey;
    QString SkinDir;
    OsFacts osFacts;
    QString LaunchingUserSid;

    platform::Registry* registry = nullptr;
    platform::Machine* machine = nullptr;
    platform::Dialogs* dialogs = nullptr;

    TargetKind target = TargetKind::MachineFolder;
    // The one place every change to the target goes through (backup and preview); may be null.
    ChangeJournal* journal = nullptr;
    // Where the System page's values live; null means the machine folder's registry.
    SystemStore* systemStore = nullptr;
    // On this computer, system values and /etc/hosts change only for root.
    bool mayChangeSystem = true;
    // The user who started the program (through sudo or pkexec: the one who asked for them).
    uint launchingUid = 0;
    QString launchingUserHome;
};
