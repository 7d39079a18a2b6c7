// Shell services: the recycle bin and the list of running programs.
#pragma once

#include <QString>

namespace platform {

// Moves a file or folder into the desktop trash; false when the system refuses.
bool moveToRecycleBin(const QString& nativePath);

// Whether a process of that executable runs now; "firefox.exe" also matches the names the
// same program has on this system (firefox, firefox-esr, firefox-bin).
bool isProcessRunning(const QString& exeName);

} // namespace platform
