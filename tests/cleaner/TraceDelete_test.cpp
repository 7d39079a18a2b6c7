// Deleting traces and the keep list of cookie sites.
#include "CleanerFixture.h"
#include "tarn_REG.h"

#include <QProcessEnvironment>
#include <fcntl.h>
#include <unistd.h>

using platform::COOKIE_CACHE_ENTRY;
using platform::NORMAL_CACHE_ENTRY;

class TraceDelete : public CleanerFixture
{
};

TEST_F(TraceDelete, CheckedInternetExplorerEntriesGoWithTheirFiles)
{
    const QString cache = QStringLiteral("Local Settings/Temporary Internet Files/Content.IE5/Q1/");
    addIeEntry(QStringLiteral("http://a.example/1.gif"), NORMAL_CACHE_ENTRY,
               cache + QStringLiteral("1[1].gif"), 10);
    addIeEntry(QStringLiteral("http://a.example/2.gif"), NORMAL_CACHE_ENTRY,
               cache + QStringLiteral("2[1].gif"), 20);
    // Both entries become checked rows; unchecking row 1 leaves only 1.gif to delete.
    TraceListModel list(TraceKind::Cache);
    logic->TargetList = &list;
    ASSERT_EQ(2, logic->ScanTraces(TraceKind::Cache, InternetExplorer));
    list.setChecked(1, false);

    int progress = 0;
    logic->advanceProgress = [&] { ++progress; };
    // Only the checked row goes: one entry, its 10 bytes as given to addIeEntry, and one call of
    // the progress hook.
    EXPECT_EQ(1, logic->DeleteIeEntries(QString(), NORMAL_CACHE_ENTRY));
    EXPECT_EQ(1, logic->DeletedCount);
    EXPECT_EQ(10, logic->DeletedBytes);
    EXPECT_EQ(1, progress);
    // The deleted row leaves the list; the unchecked 2.gif row stays.
    ASSERT_EQ(1, list.size());
    EXPECT_EQ(QStringLiteral("http://a.example/2.gif"), list.row(0).Url);
    // The local string cache hides the fixture member of that name, so the index checks below go
    // through this->cache.
    EXPECT_FALSE(cache.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(native(cache + QStringLiteral("1[1].gif"))));
    EXPECT_TRUE(QFileInfo::exists(native(cache + QStringLiteral("2[1].gif"))));
    EXPECT_FALSE(this->cache.entryInfo(QStringLiteral("http://a.example/1.gif"), nullptr));
    EXPECT_TRUE(this->cache.entryInfo(QStringLiteral("http://a.example/2.gif"), nullptr));
}

TEST_F(TraceDelete, IndexCannotReachFilesOutsideTheProfile)
{
    QTemporaryDir outside;
    const QString victim = machine.path(QStringLiteral("WINDOWS/important.dll"));
    QDir().mkpath(QFileInfo(victim).absolutePath());
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile index(cache.indexPath());
    QDir().mkpath(QFileInfo(cache.indexPath()).absolutePath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Two hand-written index lines name the same file, one by a path climbing two levels out and
    // one by an absolute drive path.
    index.write("00000001\t5\t..\\..\\WINDOWS\\important.dll\thttp://evil.example/\r\n"
                "00000001\t5\tC:\\WINDOWS\\important.dll\thttp://evil2.example/\r\n");
    index.close();
    // Each call drops its index entry and reports true, yet the file it names must stay.
    EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://evil.example/")));
    EXPECT_TRUE(cache.deleteEntry(QStringLiteral("http://evil2.example/")));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

TEST_F(TraceDelete, FilesGoToTheTrashUnlessLocked)
{
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/cookies4.dat"), "cookies");
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"), "visited");
    profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/global.dat"), "global");
    TraceListModel history(TraceKind::History);
    ASSERT_EQ(2, logic->ScanTraces(TraceKind::History, Opera));
    logic->AddFileRows(logic->OperaHistoryFiles, history, Opera);
    TraceListModel cookies(TraceKind::Cookies);
    ASSERT_EQ(1, logic->ScanTraces(TraceKind::Cookies, Opera));
    logic->AddFileRows(logic->OperaCookieFiles, cookies, Opera);

    // Another program holds a lock on global.dat.
    const QString locked = native(QStringLiteral("Application Data/Opera/Opera75/profile/global.dat"));
    // The child inherits this descriptor; its lock, with zeroed start and length covering the
    // whole file, belongs to the child's process.
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A lock held by a child process is seen by this one.
    const pid_t child = ::fork();
    // The child holds the lock for five seconds, well past the deletion; the parent waits 0.3
    // seconds so the lock is in place first, and kills the child afterwards.
    if (child == 0) {
        ::fcntl(fd, F_SETLK, &lock);
        ::sleep(5);
        ::_exit(0);
    }
    ::usleep(300000);

    QStringList statuses;
    logic->showDeleteStatus = [&](const QString& path) { statuses << path; };
    // Both history files get a status line, but only vlink4.dat is deleted: 7 bytes is the length
    // of its content. The locked global.dat stays as a row and stays checked.
    logic->DeleteFileRows(history);
    ::kill(child, SIGKILL);
    ::close(fd);

    EXPECT_EQ(1, logic->DeletedCount);
    EXPECT_EQ(7, logic->DeletedBytes);
    EXPECT_EQ(2, statuses.size());
    ASSERT_EQ(1, history.size());
    EXPECT_EQ(QStringLiteral("global.dat"), history.row(0).Name);
    EXPECT_TRUE(history.isChecked(0));
    EXPECT_FALSE(
        QFileInfo::exists(native(QStringLiteral("Application Data/Opera/Opera75/profile/vlink4.dat"))));
    // The pattern also matches the file if the trash stored it under a changed name.
    const QString trash = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_DATA_HOME")) +
                          QStringLiteral("/Trash/files");
    EXPECT_FALSE(QDir(trash).entryList({QStringLiteral("vlink4*")}, QDir::Files).isEmpty());

    // Unchecked rows and rows of Internet Explorer are left alone.
    cookies.setChecked(0, false);
    TraceRow ie;
    ie.Url = QStringLiteral("Cookie:user@a.example/");
    cookies.append(ie);
    logic->DeleteFileRows(cookies);
    // The unchecked row and the appended row, which has only a cookie URL, both stay, and so does
    // cookies4.dat.
    EXPECT_EQ(2, cookies.size());
    EXPECT_TRUE(
        QFileInfo::exists(native(QStringLiteral("Application Data/Opera/Opera75/profile/cookies4.dat"))));
}

TEST_F(TraceDelete, AbortStopsBetweenFiles)
{
    TraceListModel cache(TraceKind::Cache);
    for (int i = 0; i < 5; ++i)
        profileFile(QStringLiteral("Application Data/Opera/Opera75/profile/Cache4/f%1.tmp").arg(i));
    logic->ScanTraces(TraceKind::Cache, Opera);
    logic->AddFileRows(logic->OperaCacheFiles, cache, Opera);
    // Run by the deletion loop; it raises the abort flag once two files are gone.
    logic->processEvents = [&] {
        if (logic->DeletedCount == 2)
            logic->AbortRequested = true;
    };
    logic->DeleteFileRows(cache);
    // Three, not two: one more file is deleted after the flag is raised before the loop stops, and
    // the two unreached rows remain.
    EXPECT_EQ(3, logic->DeletedCount);
    EXPECT_EQ(2, cache.size());
}

TEST_F(TraceDelete, TypedUrlsAreAllRemoved)
{
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs");
    for (const char* name : {"url1", "url2", "url3"})
        tarn_REG::WriteRegString(machine.registry(), platform::RegRoot::CurrentUser, key, QLatin1String(name),
                                 QStringLiteral("http://x.example/"));
    // The return value is the number of values removed, three here; afterwards none are left and
    // the count reads zero.
    EXPECT_EQ(3, logic->DeleteTypedUrls());
    QStringList left;
    tarn_REG::ListRegValueNames(machine.registry(), platform::RegRoot::CurrentUser, key, left);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(0, logic->CountTypedUrls());
}

TEST_F(TraceDelete, KeepListFileIsAnsiWithCrLf)
{
    QStringList sites;
    // Surrounding spaces are trimmed before the site is stored, so the file holds bank.example.
    EXPECT_TRUE(AddKeepSite(sites, QStringLiteral("  bank.example ")));
    // Duplicates are found without regard to case; a blank entry is refused.
    EXPECT_FALSE(AddKeepSite(sites, QStringLiteral("BANK.example")));
    EXPECT_FALSE(AddKeepSite(sites, QStringLiteral("   ")));
    EXPECT_TRUE(AddKeepSite(sites, QStringLiteral("www.bücher.example")));
    ASSERT_TRUE(SaveKeepList(context.AppDir, sites));
    QFile file(KeepListPath(context.AppDir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every line, the last included, ends in CR LF, and the non-ASCII letter takes a single byte.
    EXPECT_EQ(QByteArray("bank.example\r\nwww.b\xfc"
                         "cher.example\r\n"),
              file.readAll());
    file.close();
    EXPECT_EQ(sites, LoadKeepList(context.AppDir));

    // An empty list writes an empty file rather than removing it.
    ASSERT_TRUE(SaveKeepList(context.AppDir, {}));
    EXPECT_EQ(0, QFileInfo(KeepListPath(context.AppDir)).size());
    EXPECT_TRUE(LoadKeepList(context.AppDir).isEmpty());

    // A list written by another editor in UTF-8 with a byte-order mark reads as such.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte-order mark is dropped and the last line is read without a line end.
    file.write("\xef\xbb\xbfwww.b\xc3\xbc"
               "cher.example\r\nnews.example");
    file.close();
    EXPECT_EQ(QStringList({QStringLiteral("www.bücher.example"), QStringLiteral("news.example")}),
              LoadKeepList(context.AppDir));
}

TEST_F(TraceDelete, SitesOfSelectedCookiesJoinTheKeepList)
{
    // The site is the URL with the Cookie:user@ prefix and trailing slash removed; a host followed
    // by a backslash gives the same.
    EXPECT_EQ(QStringLiteral("shop.example"), CookieSiteOfUrl(QStringLiteral("Cookie:user@shop.example/")));
    EXPECT_EQ(QStringLiteral("shop.example"), CookieSiteOfUrl(QStringLiteral("shop.example\\")));

    TraceListModel cookies(TraceKind::Cookies);
    for (const char* url : {"Cookie:user@shop.example/", "Cookie:user@www.shop.example/",
                            "Cookie:user@ads.example/", "Cookie:user@shop.example/cart/"}) {
        TraceRow row;
        row.Url = QLatin1String(url);
        cookies.append(row);
    }
    TraceRow firefox;
    firefox.Browser = Firefox;
    cookies.append(firefox);

    QStringList sites;
    // Row 0 adds shop.example and unchecks every row whose URL holds it, rows 0, 1 and 3; the ads
    // row and the Firefox row without a URL stay checked.
    EXPECT_TRUE(KeepSitesOfRows(cookies, {0}, sites));
    EXPECT_EQ(QStringList{QStringLiteral("shop.example")}, sites);
    EXPECT_FALSE(cookies.isChecked(0));
    EXPECT_FALSE(cookies.isChecked(1)); // its URL holds the site taken
    EXPECT_TRUE(cookies.isChecked(2));
    EXPECT_FALSE(cookies.isChecked(3));
    EXPECT_TRUE(cookies.isChecked(4));

    // An unchecked row gives nothing; a site already kept does not grow the list.
    EXPECT_FALSE(KeepSitesOfRows(cookies, {0, 1}, sites));
    EXPECT_EQ(1, sites.size());
}
