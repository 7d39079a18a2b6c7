// The browser profiles of one user on this computer: where Firefox and the Chromium-family
// browsers keep their databases and their caches, and whether a browser runs with a profile now.
#pragma once

#include "TraceListModel.h"

#include <QList>
#include <QString>

struct BrowserProfile
{
    TraceBrowser browser = Firefox;
    QString name;        // as the browser names it ("default-release", "Default"); may be empty
    QString root;        // the browser's own folder; nothing of the profile lies outside it
    QString folder;      // the profile's folder inside root
    QString cacheRoot;   // the browser's cache folder; empty when it has none
    QString cacheFolder; // the profile's cache inside cacheRoot (need not exist)
    QString lockFolder;  // where the browser marks that it runs with the profile
};

// Every profile of the browser below the user's home, in a stable order. Firefox: the profiles
// that profiles.ini names in every folder where Firefox keeps them (firefox::FirefoxPlaces); Chromium family:
// the user data folder itself when it holds a profile (Opera), and each of its sub-folders that does. A
// profile whose folder would lie outside its browser's folder, or be reached through a symbolic link, is not
// taken.
QList<BrowserProfile> FindBrowserProfiles(TraceBrowser browser, const QString& home);

// Whether a running browser holds the profile: Firefox's "lock" link ("address:+pid") naming a
// live process or a lock held on ".parentlock"; the Chromium family's "SingletonLock" link
// ("host-pid") naming a live process.
bool ProfileInUse(const BrowserProfile& profile);

// Whether a process with that id exists (one of another user counts too).
bool ProcessAlive(qint64 pid);
