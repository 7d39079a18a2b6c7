// Firefox's list of profiles (profiles.ini, with installs.ini beside it) and the folders where
// Firefox on Linux keeps them. The one reader of these files for the whole program: the Firefox
// page and the internet cleaner take their profiles from here and add their own checks of
// where a profile may lie.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class IniFile;
}

namespace firefox {

// A [Profile…] section that names a folder.
struct IniProfile
{
    QString name;
    QString path;         // as written, trimmed
    bool relative = true; // relative to the folder of profiles.ini
    bool marked = false;  // Default=1
};

struct ProfilesIni
{
    QList<IniProfile> profiles; // in the order of the file
    // The first installation's default profile path (profiles.ini's [Install…] section, else
    // installs.ini's); empty when no installation names one.
    QString installDefault;

    // The profile Firefox starts: the installation's default, else the one marked Default=1,
    // else the first. An installation's default that names no section stands on its own,
    // relative unless absolute. Empty (no path) when there is none.
    IniProfile defaultProfile() const;
};

// Reads the sections Firefox reads. IsRelative is "1" for a relative path and "0" for an
// absolute one; Firefox always writes it, and a file without it is taken as relative, as the
// path mostly is. Any other value makes the path absolute, as Firefox compares with "1" alone.
ProfilesIni ParseProfilesIni(const platform::IniFile& profiles, const platform::IniFile* installs = nullptr);
ProfilesIni ParseProfilesIniText(const QString& profiles, const QString& installs = QString());

// profiles.ini and installs.ini of a folder of this computer, read as Firefox on Linux writes
// them: UTF-8, no link followed in the files' own names. Null when profiles.ini cannot be read
// or is no clean UTF-8; a missing or unreadable installs.ini is left out.
std::optional<ProfilesIni> ReadProfilesIni(const QString& firefoxDir);

// A profile's folder on this computer: a relative path below the folder of profiles.ini, an
// absolute one as it stands, both cleaned; empty when a path said to be absolute is not. Where
// the folder may lie is the caller's to check.
QString JoinProfilePath(const IniProfile& profile, const QString& firefoxDir);

// One place where Firefox on Linux keeps profiles, and the cache folder that goes with it.
struct FirefoxPlace
{
    QString root;      // holds profiles.ini
    QString cacheRoot; // a profile's cache lies at the same relative path below it
};

// Every place Firefox keeps profiles for the user of `home`, in the order Firefox prefers them:
// ~/.mozilla/firefox, $XDG_CONFIG_HOME/mozilla/firefox (a Firefox that never had the first
// keeps them there), Snap's and Flatpak's folders (Flatpak's own and its XDG one). The XDG folders are taken
// from the environment only when they lie inside the home (the program may act for another user);
// `configHome` and `cacheHome`, when given, stand for them.
QList<FirefoxPlace> FirefoxPlaces(const QString& home, const QString& configHome = QString(),
                                  const QString& cacheHome = QString());

} // namespace firefox
