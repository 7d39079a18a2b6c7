// Where Firefox keeps its profiles on this computer, as the cleaner and the Firefox page both
// find them through one reader of profiles.ini and installs.ini: every layout Firefox makes,
// the one default both agree on, and no profile reached through a link.
#include "BrowserHome.h"
#include "BrowserProfiles.h"
#include "FirefoxLocation.h"
#include "FirefoxProfilesIni.h"

#include <QTemporaryDir>

#include <functional>

namespace bh = browser_home;

namespace {

// One way Firefox may be laid out in a home: a label for failure traces, the function that builds
// it, and what the cleaner and the Firefox page must then find.
struct Layout
{
    const char* what;
    // Builds the layout below the given home, which already exists when it is called.
    std::function<void(const QString& home)> make;
    // The profiles the cleaner finds, each as "profile folder|cache folder" below the home.
    QStringList cleaner;
    // The profile the Firefox page works on, below the home; empty when none.
    QString page;
};

// Writes the given text as profiles.ini inside folder.
void ini(const QString& folder, const QByteArray& text)
{
    bh::write(folder + QStringLiteral("/profiles.ini"), text);
}

// Makes expectations independent of the temporary folder: with home /t/home,
// /t/home/.mozilla/firefox/a becomes .mozilla/firefox/a. The added slash leaves /t/homex/a
// unchanged, any path outside home is returned whole so a mismatch shows in full, and an empty
// path stays empty.
QString below(const QString& home, const QString& path)
{
    return path.startsWith(home + QLatin1Char('/')) ? path.mid(home.size() + 1) : path;
}

// Makes the parent folders, then a symbolic link at 'at' pointing to target; a failed link ends
// only this helper and fails the test.
void link(const QString& target, const QString& at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    ASSERT_TRUE(QFile::link(target, at)) << qPrintable(at);
}

} // namespace

TEST(FirefoxProfileLookup, EveryLayoutFirefoxMakesIsFoundAndNoLinkIsFollowed)
{
    // Profile1 comes first in the text and the expected cleaner lists keep that order, so profiles
    // are reported in file order rather than by section number; Default=1 marks e5r.default-esr.
    const QByteArray twoProfiles =
        "[Profile1]\nName=work\nIsRelative=1\nPath=w0rk.work\n\n"
        "[Profile0]\nName=default-esr\nIsRelative=1\nPath=e5r.default-esr\nDefault=1\n"
        "[General]\nStartWithLastProfile=1\nVersion=2\n";
    // Creates both profile folders under home + place and writes twoProfiles there; place must
    // start with a slash.
    auto twoIn = [twoProfiles](const QString& home, const QString& place) {
        QDir().mkpath(home + place + QStringLiteral("/w0rk.work"));
        QDir().mkpath(home + place + QStringLiteral("/e5r.default-esr"));
        ini(home + place, twoProfiles);
    };
    // Each cleaner entry pairs a profile folder with a cache folder made from the cache root plus
    // the profile's folder name and /cache2; Snap and Flatpak keep the cache inside their own
    // tree, Flatpak's as cache without a dot.
    const Layout layouts[] = {
        {"classic ~/.mozilla/firefox",
         [&](const QString& home) { twoIn(home, QStringLiteral("/.mozilla/firefox")); },
         {".mozilla/firefox/w0rk.work|.cache/mozilla/firefox/w0rk.work/cache2",
          ".mozilla/firefox/e5r.default-esr|.cache/mozilla/firefox/e5r.default-esr/cache2"},
         ".mozilla/firefox/e5r.default-esr"},
        {"first start without ~/.mozilla: the XDG config folder",
         [&](const QString& home) { twoIn(home, QStringLiteral("/.config/mozilla/firefox")); },
         {".config/mozilla/firefox/w0rk.work|.cache/mozilla/firefox/w0rk.work/cache2",
          ".config/mozilla/firefox/e5r.default-esr|.cache/mozilla/firefox/e5r.default-esr/cache2"},
         ".config/mozilla/firefox/e5r.default-esr"},
        {"Snap",
         [&](const QString& home) { twoIn(home, QStringLiteral("/snap/firefox/common/.mozilla/firefox")); },
         {"snap/firefox/common/.mozilla/firefox/w0rk.work|snap/firefox/common/.cache/mozilla/firefox/"
          "w0rk.work/cache2",
          "snap/firefox/common/.mozilla/firefox/e5r.default-esr|"
          "snap/firefox/common/.cache/mozilla/firefox/e5r.default-esr/cache2"},
         "snap/firefox/common/.mozilla/firefox/e5r.default-esr"},
        {"Flatpak",
         [&](const QString& home) {
             twoIn(home, QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox"));
         },
         {".var/app/org.mozilla.firefox/.mozilla/firefox/w0rk.work|"
          ".var/app/org.mozilla.firefox/cache/mozilla/firefox/w0rk.work/cache2",
          ".var/app/org.mozilla.firefox/.mozilla/firefox/e5r.default-esr|"
          ".var/app/org.mozilla.firefox/cache/mozilla/firefox/e5r.default-esr/cache2"},
         ".var/app/org.mozilla.firefox/.mozilla/firefox/e5r.default-esr"},
        {"classic and XDG both: the cleaner takes both, the page the classic one Firefox prefers",
         [&](const QString& home) {
             // Both the classic and the XDG folder hold profiles: the cleaner lists the classic
             // ones first, and the page stays on the classic default.
             twoIn(home, QStringLiteral("/.mozilla/firefox"));
             QDir().mkpath(home + QStringLiteral("/.config/mozilla/firefox/x.default-release"));
             ini(home + QStringLiteral("/.config/mozilla/firefox"),
                 "[Profile0]\nIsRelative=1\nPath=x.default-release\n");
         },
         {".mozilla/firefox/w0rk.work|.cache/mozilla/firefox/w0rk.work/cache2",
          ".mozilla/firefox/e5r.default-esr|.cache/mozilla/firefox/e5r.default-esr/cache2",
          ".config/mozilla/firefox/x.default-release|.cache/mozilla/firefox/x.default-release/cache2"},
         ".mozilla/firefox/e5r.default-esr"},
        {"installs.ini names the default over Default=1",
         [&](const QString& home) {
             twoIn(home, QStringLiteral("/.config/mozilla/firefox"));
             // installs.ini names w0rk.work, which the page then takes over the Default=1 profile;
             // the cleaner's list is unchanged.
             bh::write(home + QStringLiteral("/.config/mozilla/firefox/installs.ini"),
                       "[4F96D1932A9F858E]\nDefault=w0rk.work\nLocked=1\n");
         },
         {".config/mozilla/firefox/w0rk.work|.cache/mozilla/firefox/w0rk.work/cache2",
          ".config/mozilla/firefox/e5r.default-esr|.cache/mozilla/firefox/e5r.default-esr/cache2"},
         ".config/mozilla/firefox/w0rk.work"},
        {"an absolute path inside the folder is taken, one outside is not",
         [&](const QString& home) {
             const QString root = home + QStringLiteral("/.config/mozilla/firefox");
             QDir().mkpath(root + QStringLiteral("/abs.default"));
             QDir().mkpath(home + QStringLiteral("/elsewhere"));
             // Two absolute paths: the one outside the Firefox folder is dropped, the one inside
             // is taken even though it is written absolute.
             ini(root, "[Profile0]\nIsRelative=0\nPath=" + (home + QStringLiteral("/elsewhere")).toUtf8() +
                           "\n[Profile1]\nIsRelative=0\nPath=" +
                           (root + QStringLiteral("/abs.default")).toUtf8() + "\nDefault=1\n");
         },
         {".config/mozilla/firefox/abs.default|.cache/mozilla/firefox/abs.default/cache2"},
         ".config/mozilla/firefox/abs.default"},
        {"a way up is refused",
         [&](const QString& home) {
             QDir().mkpath(home + QStringLiteral("/.mozilla/elsewhere"));
             // A relative path climbing out with .. is refused, leaving both the cleaner and the
             // page with nothing.
             ini(home + QStringLiteral("/.mozilla/firefox"), "[Profile0]\nIsRelative=1\nPath=../elsewhere\n");
         },
         {},
         QString()},
        {"a linked profile folder is refused",
         [&](const QString& home) {
             QDir().mkpath(home + QStringLiteral("/real.default"));
             // The profile entry leads to a link to a real folder, which must not be followed.
             link(home + QStringLiteral("/real.default"),
                  home + QStringLiteral("/.config/mozilla/firefox/l.default"));
             ini(home + QStringLiteral("/.config/mozilla/firefox"),
                 "[Profile0]\nIsRelative=1\nPath=l.default\n");
         },
         {},
         QString()},
        {"a linked Firefox folder is refused",
         [&](const QString& home) {
             twoIn(home, QStringLiteral("/other/firefox"));
             // Here the whole XDG Firefox folder is a link to a real one holding two valid
             // profiles.
             link(home + QStringLiteral("/other/firefox"), home + QStringLiteral("/.config/mozilla/firefox"));
         },
         {},
         QString()},
        {"a linked profiles.ini is refused",
         [&](const QString& home) {
             twoIn(home, QStringLiteral("/other"));
             QDir().mkpath(home + QStringLiteral("/.mozilla/firefox/e5r.default-esr"));
             // The profile folder is real, but profiles.ini is a link to another folder's file, so
             // no profile may be found.
             link(home + QStringLiteral("/other/profiles.ini"),
                  home + QStringLiteral("/.mozilla/firefox/profiles.ini"));
         },
         {},
         QString()},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // A home made fresh for each layout, so no layout sees another's files.
        const QString home = dir.path() + QStringLiteral("/home");
        QDir().mkpath(home);
        layout.make(home);

        QStringList found;
        for (const BrowserProfile& profile : FindBrowserProfiles(Firefox, home)) {
            // For Firefox the folder checked for a lock is the profile folder itself.
            EXPECT_EQ(profile.lockFolder, profile.folder);
            found << below(home, profile.folder) + QLatin1Char('|') + below(home, profile.cacheFolder);
        }
        EXPECT_EQ(found, layout.cleaner);

        // The Firefox page's own lookup for the current user id must land on the expected default;
        // an empty result matches an empty page.
        const firefox::UserFirefoxLocation page(home, ::getuid());
        EXPECT_EQ(below(home, page.findProfile()), layout.page);
    }
}

TEST(FirefoxProfileLookup, XdgFoldersComeFromTheEnvironmentOnlyInsideTheHome)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path() + QStringLiteral("/home");
    // Saved so both variables can be put back after the cases run.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    struct Case
    {
        const char* what;
        QString config, cache;         // the environment
        QString configRoot, cacheRoot; // what the second place is then
    };
    // Only absolute XDG paths inside the home are taken; ones outside, relative ones, and ones
    // whose .. leads out all fall back to home/.config and home/.cache.
    const Case cases[] = {
        {"inside the home", home + QStringLiteral("/cfg"), home + QStringLiteral("/tmp/c"),
         home + QStringLiteral("/cfg/mozilla/firefox"), home + QStringLiteral("/tmp/c/mozilla/firefox")},
        {"outside the home: the home's own", dir.path() + QStringLiteral("/other"),
         QStringLiteral("/var/tmp"), home + QStringLiteral("/.config/mozilla/firefox"),
         home + QStringLiteral("/.cache/mozilla/firefox")},
        {"relative: the home's own", QStringLiteral("cfg"), QStringLiteral("c"),
         home + QStringLiteral("/.config/mozilla/firefox"), home + QStringLiteral("/.cache/mozilla/firefox")},
        {"a way out: the home's own", home + QStringLiteral("/../other"), home + QStringLiteral("/x/../../c"),
         home + QStringLiteral("/.config/mozilla/firefox"), home + QStringLiteral("/.cache/mozilla/firefox")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_CONFIG_HOME", c.config.toUtf8());
        qputenv("XDG_CACHE_HOME", c.cache.toUtf8());
        const QList<firefox::FirefoxPlace> places = firefox::FirefoxPlaces(home);
        ASSERT_GE(places.size(), 2);
        // The first place is always the classic folder, yet it shares the cache root used by the
        // second.
        EXPECT_EQ(places.at(0).root, home + QStringLiteral("/.mozilla/firefox"));
        EXPECT_EQ(places.at(0).cacheRoot, c.cacheRoot);
        EXPECT_EQ(places.at(1).root, c.configRoot);
        EXPECT_EQ(places.at(1).cacheRoot, c.cacheRoot);
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_CACHE_HOME", savedCache);
}

TEST(FirefoxProfileLookup, OneRuleForIsRelative)
{
    struct Case
    {
        const char* what;
        const char* ini;
        bool relative;
    };
    // Only IsRelative=1 or a missing key make the path relative; any other value, even yes or 2,
    // makes it absolute.
    const Case cases[] = {
        {"1", "[Profile0]\nPath=a\nIsRelative=1\n", true},
        {"0", "[Profile0]\nPath=/a\nIsRelative=0\n", false},
        {"missing", "[Profile0]\nPath=a\n", true},
        {"anything but 1 is absolute, as Firefox compares", "[Profile0]\nPath=a\nIsRelative=yes\n", false},
        {"2", "[Profile0]\nPath=a\nIsRelative=2\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const firefox::ProfilesIni ini = firefox::ParseProfilesIniText(QString::fromUtf8(c.ini));
        ASSERT_EQ(ini.profiles.size(), 1);
        EXPECT_EQ(ini.profiles.first().relative, c.relative);
        // DefaultProfileFromIni must give an empty result exactly when the profile is absolute yet
        // its path is not: yes with Path=a gives empty, 0 with Path=/a does not, and relative ones
        // give a non-empty result.
        EXPECT_EQ(firefox::DefaultProfileFromIni(QString::fromUtf8(c.ini), QStringLiteral("/h/ff")).isEmpty(),
                  !c.relative && !QDir::isAbsolutePath(ini.profiles.first().path));
    }
}
