// Firefox's settings in the user's profile: preferences in prefs.js and user.js, and the
// program's four kinds of style rules in chrome\userChrome.css and chrome\userContent.css.
// Read, apply and reset work over a plain record that mirrors the "Firefox" page's controls.
#pragma once

#include "FirefoxFiles.h"

#include <QColor>
#include <QString>
#include <QStringList>

class ChangeJournal;

namespace platform {
class Machine;
}

namespace firefox {

class FirefoxLocation;

// The controls of the "Firefox" page, named after them.
struct FirefoxSettings
{
    // False once a read found no profile: the page's setting controls are then disabled.
    bool controlsEnabled = true;

    bool CheckBox_Firefox_network_prefetch_next = true;
    int AdvSpinEdit_firefox_nglayout_initialpaint_delay = 250;
    bool CheckBox_firefox_layout_spellcheckDefault = false;
    bool CheckBox_FireFox_browser_search_openintab = false;
    bool CheckBox_FireFox_browser_tabs_opentabfor_middleclick = true;
    bool CheckBox_Firefox_browser_blink_allowed = true;
    bool CheckBox_FireFox_Marquee = true;
    bool sidebarRight = false; // RadioButton_FireFox_SideBarPosition2, else ...Position1
    bool CheckBox_FireFox_ColorActiveTab = false;
    QColor Shape_FireFox_ActiveTabColor = QColor(128, 0, 0);
    int AdvSpinEdit_FireFox_browser_tabs_tabMinWidth = 100;
    int closeButtons = 1; // the checked RadioButton_FireFox_browser_tabs_closeButtons<n>

    bool operator==(const FirefoxSettings&) const = default;
};

// The profile the read and apply work on: the application-data folder's Firefox profile, or
// empty when there is none.
QString FindFirefoxProfileDir(const platform::Machine& machine);

// Text files of the profile: byte-order mark honoured, else the ANSI code page; missing files
// give an empty text. faithful: see DecodeProfileText (true for a missing file).
QStringList LoadPrefLines(const QString& path, bool* faithful = nullptr);
StyleList LoadStyleFile(const QString& path, bool* faithful = nullptr);

// Finds the profile (profileDir) and fills the record from its four files. Without a profile
// the record only loses controlsEnabled. Neither a linked profile folder nor a linked file is
// followed: a linked file reads as missing.
void ReadFirefoxSettings(const FirefoxLocation& location, QString& profileDir, FirefoxSettings& settings);
void ReadFirefoxSettings(const platform::Machine& machine, QString& profileDir, FirefoxSettings& settings);
// Writes prefs.js, user.js, chrome\userChrome.css and chrome\userContent.css, each replaced
// as a whole, through the journal when one is given (backed up in its session; only listed in
// its preview). Ends at the first file that cannot be written (error names it); the files
// before it stay written; the message says which file and, where it is one the user can act
// on, why. Writes nothing and gives the program's message in error while
// Firefox runs with the profile, when a symbolic link stands anywhere between the location's
// root and one of the four files, or when one of them cannot be read faithfully. Where the
// location's Firefox needs it, a program's style rule comes with the preference that lets
// Firefox read the style files. Files and folders made anew go to the profile's user. Does
// nothing without a profile.
bool ApplyFirefoxSettings(const FirefoxLocation& location, const QString& profileDir,
                          const FirefoxSettings& settings, ChangeJournal* journal = nullptr,
                          QString* error = nullptr);
bool ApplyFirefoxSettings(const platform::Machine& machine, const QString& profileDir,
                          const FirefoxSettings& settings, QString* error = nullptr);
void ResetFirefoxSettings(FirefoxSettings& settings);

// Why a file could not be written, in the program's words, for the few system errors a user
// can act on (no access, a full disk, a write-protected drive); empty for any other.
QString WriteErrorReason(int errorNumber);

} // namespace firefox
