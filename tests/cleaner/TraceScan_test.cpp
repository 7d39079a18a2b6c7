// Finding traces: the URL cache of Internet Explorer, the typed URLs, Firefox profiles and the
// Opera profile.
#include "CleanerFixture.h"
#include "tarn_REG.h"

using platform::COOKIE_CACHE_ENTRY;
using platform::NORMAL_CACHE_ENTRY;
using platform::URLHISTORY_CACHE_ENTRY;

namespace {
// Shared folder of the Internet Explorer cache files, relative to the profile.
const QString kCache = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/K3M2/");
}

class TraceScan : public CleanerFixture
{
};

TEST_F(TraceScan, InternetExplorerCacheGivesOneRowPerUrlAndSkipsVanishedEntries)
{
    addIeEntry(QStringLiteral("http://news.example/logo.gif"), NORMAL_CACHE_ENTRY,
               kCache + QStringLiteral("logo[1].gif"), 120);
    // The same URL in other case must not give a second row; the row kept is the first one, with
    // logo[1].gif.
    addIeEntry(QStringLiteral("HTTP://NEWS.EXAMPLE/LOGO.GIF"), NORMAL_CACHE_ENTRY,
               kCache + QStringLiteral("logo[2].gif"), 120);
    addIeEntry(QStringLiteral("http://news.example/app.js"), NORMAL_CACHE_ENTRY,
               kCache + QStringLiteral("app[1].js"), 300);
    // A cookie entry, even with the normal flag set too, is not counted as cache.
    addIeEntry(QStringLiteral("Cookie:user@news.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY,
               QStringLiteral("Cookies/user@news[1].txt"), 80);

    TraceListModel list(TraceKind::Cache);
    logic->TargetList = &list;
    // Two rows: the logo, once, and app.js.
    EXPECT_EQ(2, logic->ScanTraces(TraceKind::Cache, InternetExplorer));
    ASSERT_EQ(2, list.size());
    // The Name is the file part of the local path, the path is in Windows form, and new rows start
    // checked.
    EXPECT_EQ(QStringLiteral("logo[1].gif"), list.row(0).Name);
    EXPECT_EQ(windows(kCache + QStringLiteral("logo[1].gif")), list.row(0).LocalPath);
    EXPECT_EQ(QStringLiteral("http://news.example/logo.gif"), list.row(0).Url);
    EXPECT_EQ(120, list.row(0).Size);
    EXPECT_TRUE(list.isChecked(0));

    // An entry that disappears between listing and re-reading is not taken.
    platform::UrlCacheEntry first;
    ASSERT_TRUE(cache.entryInfo(QStringLiteral("http://news.example/app.js"), &first));
    ASSERT_TRUE(cache.deleteEntry(QStringLiteral("http://news.example/app.js")));
    EXPECT_FALSE(logic->AcceptIeEntry(first));
}

TEST_F(TraceScan, KeptCookieSitesAreNotFound)
{
    addIeEntry(QStringLiteral("Cookie:user@shop.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
    addIeEntry(QStringLiteral("Cookie:user@www.shop.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
    addIeEntry(QStringLiteral("Cookie:user@ads.example/"), COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY);

    struct Case
    {
        QStringList keep;
        int found;
    };
    // The count is what remains of the three cookie sites after the keep list, and case does not
    // matter.
    const Case cases[] = {
        {{}, 3},
        {{QStringLiteral("www.shop.example")}, 1}, // "www." + S spares S and www.S
        {{QStringLiteral("Shop.Example")}, 2},     // S alone spares only S
        {{QStringLiteral("ads.example"), QStringLiteral("www.shop.example")}, 0},
    };
    // A fresh list per case, and KeepSites replaced each time, so no case sees the rows of
    // another.
    for (const Case& c : cases) {
        TraceListModel list(TraceKind::Cookies);
        logic->TargetList = &list;
        logic->KeepSites = c.keep;
        EXPECT_EQ(c.found, logic->ScanTraces(TraceKind::Cookies, InternetExplorer))
            << c.keep.join(',').toStdString();
    }
}

TEST_F(TraceScan, HistoryCountsTypedUrlsWithoutRows)
{
    addIeEntry(QStringLiteral("Visited:user@http://news.example/"),
               URLHISTORY_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs");
    tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser, key, QStringLiteral("url1"),
                             QStringLiteral("http://a.example/"));
    tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser, key, QStringLiteral("url2"),
                             QStringLiteral("http://b.example/"));
    TraceListModel list(TraceKind::History);
    logic->TargetList = &list;
    // The returned total is the one visited entry plus the two typed URLs, though only the visited
    // entry becomes a row, without a Name.
    EXPECT_EQ(3, logic->ScanTraces(TraceKind::History, InternetExplorer));
    ASSERT_EQ(1, list.size());
    EXPECT_EQ(QStringLiteral("Visited:user@http://news.example/"), list.row(0).Url);
    EXPECT_TRUE(list.row(0).Name.isEmpty());
}

TEST_F(TraceScan, AbortEndsTheEnumerationAtTheNextEntry)
{
    for (int i = 0; i < 20; ++i)
        addIeEntry(QStringLiteral("http://e.example/%1").arg(i), NORMAL_CACHE_ENTRY);
    TraceListModel list(TraceKind::Cache);
    logic->TargetList = &list;
    int pumped = 0;
    // Called while the entries are enumerated; the flag rises on the fifth call.
    logic->processEvents = [&] {
        if (++pumped == 5)
            logic->AbortRequested = true;
    };
    logic->ScanTraces(TraceKind::Cache, InternetExplorer);
    // Exactly five rows show that no entry past the one at the fifth call is taken.
    EXPECT_EQ(5, list.size());
}

TEST_F(TraceScan, FirefoxProfilesFromProfilesIni)
{
    // Four sections: a relative profile, an absolute one on another drive, one without a Path, and
    // one with IsRelative=yes; three profiles come of them.
    profileFile(QStringLiteral("Application Data/Mozilla/Firefox/profiles.ini"),
                "[General]\r\nStartWithLastProfile=1\r\n\r\n"
                "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abcd.default\r\n\r\n"
                "[Profile1]\r\nName=work\r\nIsRelative=0\r\nPath=D:\\FF\\xyz\r\n\r\n"
                "[Profile2]\r\nName=broken\r\n\r\n"
                "[Profile3]\r\nName=flat\r\nIsRelative=yes\r\nPath=flat\r\n");
    logic->FindFirefoxProfiles();
    ASSERT_EQ(3, logic->FirefoxProfiles.size());
    // Folder is the last component of the profile path, which is built in backslash form under the
    // Firefox folder.
    EXPECT_EQ(QStringLiteral("abcd.default"), logic->FirefoxProfiles[0].Folder);
    EXPECT_TRUE(logic->FirefoxProfiles[0].Path.endsWith(QStringLiteral("\\Firefox\\Profiles\\abcd.default")));
    EXPECT_EQ(QStringLiteral("default"), logic->FirefoxProfiles[0].Name);
    EXPECT_EQ(QStringLiteral("xyz"), logic->FirefoxProfiles[1].Folder);
    EXPECT_EQ(QStringLiteral("D:\\FF\\xyz"), logic->FirefoxProfiles[1].Path);
    EXPECT_TRUE(logic->FirefoxProfiles[2].Folder.isEmpty());

    // The absolute profile's files are looked for under the standard Profiles folder.
    profileFile(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/xyz/cookies.sqlite"));
    // One cache file of four bytes in the roaming profile and a cache map under Local Settings
    // give two cache traces.
    profileFile(QStringLiteral("Application Data/Mozilla/Firefox/Profiles/abcd.default/Cache/0/A1"), "1234");
    profileFile(QStringLiteral(
        "Local Settings/Application Data/Mozilla/Firefox/Profiles/abcd.default/Cache/_CACHE_MAP_"));
    EXPECT_EQ(1, logic->ScanTraces(TraceKind::Cookies, Firefox));
    EXPECT_EQ(2, logic->ScanTraces(TraceKind::Cache, Firefox));
    TraceListModel rows(TraceKind::Cache);
    logic->AddFileRows(logic->FirefoxCacheFiles, rows, Firefox);
    ASSERT_EQ(2, rows.size());
    EXPECT_EQ(Firefox, rows.row(0).Browser);
    EXPECT_EQ(4, rows.row(0).Size);
    EXPECT_EQ(QStringLiteral("A1"), rows.row(0).Name);
    // Rows carry the Windows form of the path, under the user's Documents and Settings folder.
    EXPECT_TRUE(rows.row(0).LocalPath.startsWith(QStringLiteral("C:\\Documents and Settings\\User\\")));

    // While Firefox runs nothing of it is searched.
    firefoxRuns = true;
    EXPECT_EQ(0, logic->ScanTraces(TraceKind::Cookies, Firefox));
    EXPECT_EQ(0, logic->ScanTraces(TraceKind::Cache, Firefox));
}

TEST_F(TraceScan, OperaNewestProfileOnly)
{
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/cookies4.dat"));
    // An older version folder also has a cookie file; only the Opera75 one is counted.
    profileFile(QStringLiteral("Application Data/Opera/Opera7/profile/cookies4.dat"));
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"));
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/global.dat"));
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/opr00001.tmp"));
    EXPECT_TRUE(logic->FindOperaProfile().endsWith(QStringLiteral("Opera75/profile")));
    EXPECT_EQ(1, logic->ScanTraces(TraceKind::Cookies, Opera));
    EXPECT_TRUE(logic->OperaCookieFiles.first().contains(QStringLiteral("Opera75")));
    // History is vlink4.dat and global.dat; the cache holds the one temporary file.
    EXPECT_EQ(2, logic->ScanTraces(TraceKind::History, Opera));
    EXPECT_EQ(1, logic->ScanTraces(TraceKind::Cache, Opera));
}

TEST_F(TraceScan, SymbolicLinksOutOfTheProfileAreNotFollowed)
{
    QTemporaryDir outside;
    QFile precious(outside.path() + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    QDir().mkpath(outside.path() + QStringLiteral("/sub"));
    QFile(outside.path() + QStringLiteral("/precious.txt"))
        .copy(outside.path() + QStringLiteral("/sub/more.txt"));

    // real.tmp is the only regular file; beside it come a link to a file outside and a link to a
    // folder outside, and cookies4.dat itself becomes a link.
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/real.tmp"));
    const QString cache4 = native(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/"));
    ASSERT_TRUE(
        QFile::link(outside.path() + QStringLiteral("/precious.txt"), cache4 + QStringLiteral("link.tmp")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/sub"), cache4 + QStringLiteral("subdir")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/precious.txt"),
                            native(QStringLiteral("Application Data/Opera/Opera75/profile/cookies4.dat"))));

    // Neither link is counted, nor is anything below the linked folder.
    EXPECT_EQ(1, logic->ScanTraces(TraceKind::Cache, Opera));
    EXPECT_TRUE(logic->OperaCacheFiles.first().endsWith(QStringLiteral("real.tmp")));
    // cookies4.dat is a link, so no cookie file is found.
    EXPECT_EQ(0, logic->ScanTraces(TraceKind::Cookies, Opera));

    // A found file replaced by a link before the deletion stays, and so does what it names.
    TraceListModel rows(TraceKind::Cache);
    logic->AddFileRows(logic->OperaCacheFiles, rows, Opera);
    // The scanned file is swapped for a link after its row was made.
    QFile::remove(cache4 + QStringLiteral("real.tmp"));
    ASSERT_TRUE(
        QFile::link(outside.path() + QStringLiteral("/precious.txt"), cache4 + QStringLiteral("real.tmp")));
    logic->DeleteFileRows(rows);
    // The row stays in the list and both outside files keep existing.
    EXPECT_EQ(1, rows.size());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/sub/more.txt")));
}

// The shipped machine holds traces of all three browsers, so a first search finds something.
TEST(ShippedMachine, HoldsTracesOfEveryBrowser)
{
    TestMachine machine(true);
    ASSERT_TRUE(machine.machine().ensureUserProfile());
    AppContext context;
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    platform::IndexedUrlCache cache(machine.machine());
    ICnoGUI logic(context, cache);
    // Reports Firefox as not running, so the Firefox searches are made whatever runs on the host.
    logic.firefoxRunning = [] { return false; };
    // Each kind must find something in all three browsers; only the Internet Explorer scan fills
    // the list checked here.
    for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History}) {
        TraceListModel list(kind);
        logic.TargetList = &list;
        EXPECT_GT(logic.ScanTraces(kind, InternetExplorer), 0);
        EXPECT_GT(list.size(), 0);
        EXPECT_GT(logic.ScanTraces(kind, Firefox), 0);
        EXPECT_GT(logic.ScanTraces(kind, Opera), 0);
    }
    // The typed-URL list comes with the settings template that every new user gets.
    context.LaunchingUserSid = QStringLiteral(".DEFAULT");
    EXPECT_GT(logic.CountTypedUrls(), 0);
}
