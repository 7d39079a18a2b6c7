// The process-wide facts found at start-up and the platform services every part of the
// program works through. Start-up fills one; windows and page logic receive it.
#pragma once

#include <QString>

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
};
