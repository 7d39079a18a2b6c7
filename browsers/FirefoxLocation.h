// Where the Firefox profile the page works on lives, and what working there takes: the
// emulated Windows user's profile inside the machine folder, or the default profile of the
// user who started the program on this computer. Chosen once when the page is made.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct AppContext;

namespace platform {
class Machine;
}

namespace firefox {

class FirefoxLocation
{
public:
    virtual ~FirefoxLocation() = default;

    // The profile folder to read and write; empty when there is none.
    virtual QString findProfile() const = 0;
    // The folder a profile path may not lead out of; no link from it down is followed.
    virtual QString containmentRoot(const QString& profileDir) const = 0;
    // A file of a folder of the profile, by the name Firefox gives it ("chrome/userChrome.css").
    virtual QString fileIn(const QString& folder, const QString& name) const = 0;
    // A path as the user knows it, for messages.
    virtual QString shownPath(const QString& nativePath) const = 0;
    // Gives a file or folder the apply has made to the user the profile belongs to.
    virtual void adoptNew(const QString& path) const = 0;
    // True while a running Firefox holds the profile: it rewrites prefs.js when it ends, and a
    // change made meanwhile would be lost.
    virtual bool profileInUse(const QString& profileDir) const = 0;
    // Firefox reads userChrome.css and userContent.css only when the profile says so.
    virtual bool styleSheetsNeedPreference() const = 0;
    // The user sees the changes listed and answers a question before "Übernehmen" makes them.
    virtual bool asksBeforeChanging() const = 0;
    // The profile's files keep their own line ends (a new file gets LF) and an empty style
    // sheet is not made, as on the system Firefox runs on; otherwise every file is written with
    // CR LF and both style sheets always, as the Windows program does.
    virtual bool keepsFileFormat() const { return false; }

    // After findProfile found none: the profile folder it would have taken but refused, because
    // a symbolic link lies on the way to it (as the user knows the path); else empty. Whoever
    // leaves Firefox out for that says so.
    QString refusedProfile() const { return m_refusedProfile; }

protected:
    mutable QString m_refusedProfile;
};

// The emulated user's profile: the application-data folder's Firefox profile, as profiles.ini
// names it, else the first folder of Profiles; Windows paths in messages.
class MachineFirefoxLocation : public FirefoxLocation
{
public:
    explicit MachineFirefoxLocation(const platform::Machine& machine) : m_machine(machine) {}

    QString findProfile() const override;
    QString containmentRoot(const QString& profileDir) const override;
    QString fileIn(const QString& folder, const QString& name) const override;
    QString shownPath(const QString& nativePath) const override;
    void adoptNew(const QString&) const override {}
    bool profileInUse(const QString&) const override { return false; }
    bool styleSheetsNeedPreference() const override { return false; }
    bool asksBeforeChanging() const override { return false; }

private:
    const platform::Machine& m_machine;
};

// The launching user's default profile on this computer: profiles.ini in ~/.mozilla/firefox,
// else in $XDG_CONFIG_HOME/mozilla/firefox, Snap's or Flatpak's folder (the first found wins);
// real paths in messages.
class UserFirefoxLocation : public FirefoxLocation
{
public:
    UserFirefoxLocation(QString home, uint uid) : m_home(std::move(home)), m_uid(uid) {}

    // The Firefox folders, in the order they are looked at.
    QStringList firefoxFolders() const;

    QString findProfile() const override;
    QString containmentRoot(const QString& profileDir) const override;
    QString fileIn(const QString& folder, const QString& name) const override;
    QString shownPath(const QString& nativePath) const override;
    void adoptNew(const QString& path) const override;
    bool profileInUse(const QString& profileDir) const override;
    bool styleSheetsNeedPreference() const override { return true; }
    bool asksBeforeChanging() const override { return true; }
    bool keepsFileFormat() const override { return true; }

private:
    QString m_home;
    uint m_uid = 0;
};

// The location for the context's target; null when there is nothing to work on.
std::unique_ptr<FirefoxLocation> FirefoxLocationFor(const AppContext& context);

// The profile folder profiles.ini's text names as the default: the [Install…] section's
// Default, else the [Profile…] section with Default=1, else the first profile; relative to
// firefoxDir when the profile's IsRelative says so (and for an install's default that names
// no profile section). Empty when it names none.
QString DefaultProfileFromIni(const QString& iniText, const QString& firefoxDir);

} // namespace firefox
