// The cleaner on this computer, in a home folder the test makes: what the search lists of
// Firefox and the Chromium family, deletion through SQLite with the keep list, what survives,
// running browsers, locked and damaged databases, link traps, and the backup and its restore.
#include "BrowserHome.h"
#include "ChangeJournal.h"
#include "CleanerFixture.h"
#include "ComputerTraceSource.h"
#include "Messages.h"
#include "TextHelpers.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bh = browser_home;

namespace {

// The pid of a process that has ended (its number is free).
pid_t endedPid()
{
    // The child does nothing and leaves at once; waitpid then reaps it, so the returned pid names
    // no live process until the system hands the number out again.
    const pid_t child = ::fork();
    // _exit skips the atexit handlers and stdio flushing that the forked copy of the test process
    // would otherwise run a second time.
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Holds a lock on a file from another process, as a running Firefox holds ".parentlock".
class LockHolder
{
public:
    // An fcntl lock never conflicts with the process's own locks, so the lock is taken in a forked
    // child to be seen as held by another process. The pipe "ready" carries the child's one-byte
    // answer, and the pipe "release" keeps the child waiting until the parent closes its write
    // end.
    explicit LockHolder(const QString& path)
    {
        int ready[2], release[2];
        // If either pipe fails, no child is made, m_locked stays false and the destructor has
        // nothing to undo.
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        // The path is encoded before the fork, so the child works only with bytes already
        // prepared.
        const QByteArray native = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(native.constData(), O_RDWR | O_CREAT, 0644);
            // The zero-initialised flock has l_start 0 and l_len 0, which covers the whole file
            // whatever its length.
            struct flock lock
            {
            };
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // The answer is 'y' only when the file opened and the non-blocking F_SETLK got the
            // write lock; a failure in either gives 'n'.
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            // The read blocks until the parent closes release[1] and the read sees end of file;
            // the lock then ends with the child's exit.
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The write end of "release" is kept; closing it is the only signal that lets the child
        // finish.
        m_release = release[1];
        // The default is 'n', so if the child ends before writing, its read returns nothing and
        // the lock counts as not taken.
        char ok = 'n';
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        m_locked = ok == 'y';
    }
    // The pipe must be closed before waitpid: the child is blocked reading it, so waiting first
    // would never return.
    ~LockHolder()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_locked = false;
};

// Holds a database with an exclusive transaction, as a browser writing to it does.
class ExclusiveHolder
{
public:
    // Each holder gets its own Qt connection name from the shared counter, so several holders and
    // the cleaner's own connections never share a name.
    explicit ExclusiveHolder(const QString& path)
        : m_name(QStringLiteral("holder-%1").arg(++bh::connectionCounter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        // m_held is true only if the connection opened and SQLite granted the exclusive
        // transaction; exec fails on a connection that did not open.
        m_held = query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~ExclusiveHolder() { release(); }
    // Running this a second time does nothing, because the name is cleared at the end; the
    // destructor calls it again after an explicit release.
    void release()
    {
        if (m_name.isEmpty())
            return;
        {
            // The inner scope destroys the query and the database handle before removeDatabase,
            // since Qt expects no handle to a connection to remain when it is removed.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery query(db);
            // ROLLBACK ends the exclusive transaction without writing anything, so the file keeps
            // the bytes it had while held.
            query.exec(QStringLiteral("ROLLBACK"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }
    bool held() const { return m_held; }

private:
    QString m_name;
    bool m_held = false;
};

// The display text of one column for each row, in row order.
QStringList texts(const TraceListModel& model, int column)
{
    QStringList list;
    for (int i = 0; i < model.rowCount(); ++i)
        list << model.data(model.index(i, column), Qt::DisplayRole).toString();
    return list;
}

// Paths are made relative by cutting the folder's own length, so each entry starts with "/".
// Without FollowSymlinks, the iterator does not descend into linked folders.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size());
    // Sorting makes comparisons independent of the order the file system returns.
    files.sort();
    return files;
}

} // namespace

// The members are declared in the order homeDir, backupDir, home, journal, so backupDir already
// exists when journal is built from its path.
class ComputerTraces : public CleanerFixture
{
protected:
    // The previous XDG_DATA_HOME is saved here and put back by the destructor, so the redirect
    // stays within each test.
    ComputerTraces()
        : journal(backupDir.path(), QStringLiteral("this-computer"), nullptr),
          m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        home = homeDir.path();
        // The cache files go to this user's own trash, inside the test's home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        // The source is built only after the context is filled in.
        context.target = TargetKind::ThisComputer;
        context.launchingUserHome = home;
        context.journal = &journal;
        source = std::make_unique<ComputerTraceSource>(context, *logic);
    }
    ~ComputerTraces() override { qputenv("XDG_DATA_HOME", m_oldData); }

    // A whole search of every kind and browser, as the window runs it.
    QStringList search(const QStringList& keep = {})
    {
        // The keep list and the abort flag are set before BeginSearch so that each search starts
        // from this test's settings.
        logic->KeepSites = keep;
        logic->AbortRequested = false;
        source->BeginSearch();
        for (TraceListModel* model : lists)
            model->clear();
        int found = 0;
        // Three kinds times five browsers gives fifteen scans. Each returns a count, and their sum
        // must equal the rows that AddRows puts into the three lists.
        for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History})
            for (TraceBrowser browser : {InternetExplorer, Firefox, Opera, Chromium, GoogleChrome})
                found += source->ScanTraces(kind, browser);
        source->AddRows(cache, cookies, history);
        EXPECT_EQ(found, cache.size() + cookies.size() + history.size());
        return source->TakeNotices();
    }
    QStringList deleteAll()
    {
        // The count is reset so that a test can compare it with the number of rows it checked.
        logic->DeletedCount = 0;
        for (TraceListModel* model : lists)
            model->setAllChecked(true);
        DeletionChoice choice;
        choice.cache = choice.cookies = choice.history = true;
        // The step runner calls each step at once on this thread, so the deletion has finished
        // when DeleteChecked returns.
        source->DeleteChecked(lists, choice, [](const std::function<void()>& step) { step(); });
        return source->TakeNotices();
    }

    QTemporaryDir homeDir, backupDir;
    QString home;
    ChangeJournal journal;
    std::unique_ptr<ComputerTraceSource> source;
    TraceListModel cache{TraceKind::Cache}, cookies{TraceKind::Cookies}, history{TraceKind::History};
    // Fixed pointers to the three lists, in the order cache, cookies, history, used by the loops
    // and by DeleteChecked.
    TraceListModel* const lists[3] = {&cache, &cookies, &history};

private:
    QByteArray m_oldData;
};

// With Opera and Chrome set up, all four browsers report Searched; Internet Explorer has nothing
// in the home and reports Absent.
TEST_F(ComputerTraces, SearchListsWhatTheUserRecognises)
{
    bh::addFirefox(home);
    bh::addChromium(home);
    // An empty profile name is passed for Opera, while Chrome uses "Profile 1".
    bh::addChromium(home, QStringLiteral(".config/opera"), QStringLiteral(".cache/opera"), QString());
    bh::addChromium(home, QStringLiteral(".config/google-chrome"), QStringLiteral(".cache/google-chrome"),
                    QStringLiteral("Profile 1"));

    EXPECT_TRUE(search({QStringLiteral("www.kept.example")}).isEmpty());
    EXPECT_EQ(BrowserOffer::Absent, source->offer(InternetExplorer));
    for (TraceBrowser browser : {Firefox, Opera, Chromium, GoogleChrome})
        EXPECT_EQ(BrowserOffer::Searched, source->offer(browser));

    // Cookies: the cookie's name and its site; the kept site's cookies ("www." rule) are not
    // offered, in Firefox nor in the Chromium family.
    QStringList cookieRows;
    // Each cookie row becomes "name @ site", built from columns 0 and 1.
    for (int i = 0; i < cookies.rowCount(); ++i)
        cookieRows << texts(cookies, 0).at(i) + QStringLiteral(" @ ") + texts(cookies, 1).at(i);
    cookieRows.sort();
    QStringList expected = {QStringLiteral("session @ news.example"),
                            QStringLiteral("_ga @ tracker.example")};
    // The three Chromium-family profiles each give VISITOR and id, and Firefox gives session and
    // _ga, for eight rows in all.
    for (int n = 0; n < 3; ++n)
        expected << QStringLiteral("VISITOR @ video.example") << QStringLiteral("id @ ads.example");
    expected.sort();
    EXPECT_EQ(expected, cookieRows);
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        if (cookies.row(i).Name == QLatin1String("session")) {
            // The size is the name's bytes plus the value's bytes: 7 + 6 = 13.
            EXPECT_EQ(int(QByteArray("session").size() + QByteArray("abc123").size()), cookies.row(i).Size);
        }
    }

    // History: the address and the title of each page, form entries, downloads; the page only a
    // bookmark keeps is no trace.
    const QStringList pages = texts(history, 0);
    EXPECT_TRUE(pages.contains(QStringLiteral("https://news.example/today  –  News of today")))
        << qPrintable(pages.join('\n'));
    EXPECT_TRUE(pages.contains(QStringLiteral("https://bookmarked.example/  –  A bookmarked page")));
    EXPECT_TRUE(pages.contains(QStringLiteral("linkpace download  –  q")));
    EXPECT_TRUE(pages.contains(QStringLiteral("https://search.example/?q=linkpace  –  linkpace - Search")));
    EXPECT_TRUE(pages.contains(
        QStringLiteral("https://mirror.example/setup.tar.gz  –  /home/user/Downloads/setup.tar.gz")));
    EXPECT_FALSE(pages.join('\n').contains(QStringLiteral("only-bookmark.example")));
    // 3 + 2 + 3 * 3 = 14 rows; the bookmark-only page, excluded above, adds none.
    EXPECT_EQ(3 + 2 + 3 * 3, history.size());

    // Cache: each file with its size, below the profile's cache folder.
    QStringList files;
    for (qsizetype i = 0; i < cache.size(); ++i)
        files << cache.row(i).Name + QLatin1Char(' ') + QString::number(cache.row(i).Size);
    files.sort();
    // Firefox gives three cache files; each Chromium-family profile gives f_000001 and index, six
    // more.
    QStringList expectedFiles = {QStringLiteral("0A1B2C3D 100"), QStringLiteral("4E5F6A7B 2048"),
                                 QStringLiteral("index 30")};
    for (int n = 0; n < 3; ++n)
        expectedFiles << QStringLiteral("f_000001 500") << QStringLiteral("index 64");
    expectedFiles.sort();
    EXPECT_EQ(expectedFiles, files);
    EXPECT_TRUE(
        texts(cache, 1).contains(home + QStringLiteral("/.cache/mozilla/firefox/abcd1234.default-release/"
                                                       "cache2/entries/0A1B2C3D")));
}

// Snap and Flatpak keep the profile and its cache in other folders under the home. Each case
// builds a fresh home and points the context at it.
TEST_F(ComputerTraces, FirefoxProfilesOfSnapAndFlatpakAreFound)
{
    const struct
    {
        const char* place;
        const char* cache;
    } cases[] = {
        {"snap/firefox/common/.mozilla/firefox", "snap/firefox/common/.cache/mozilla/firefox"},
        {".var/app/org.mozilla.firefox/.mozilla/firefox",
         ".var/app/org.mozilla.firefox/cache/mozilla/firefox"},
    };
    for (const auto& c : cases) {
        QTemporaryDir other;
        context.launchingUserHome = other.path();
        bh::addFirefox(other.path(), QLatin1String(c.place), QLatin1String(c.cache));
        search();
        // With no keep list, all four Firefox cookies are listed, including those of the kept
        // site.
        EXPECT_EQ(4, cookies.size()) << c.place;
        EXPECT_EQ(3, cache.size()) << c.place;
    }
}

// The logins and Chromium bookmarks are read as bytes before the deletion, so any change to them
// shows up as a difference.
TEST_F(ComputerTraces, DeletionKeepsBookmarksLoginsKeptCookiesAndOtherTables)
{
    const bh::Firefox ff = bh::addFirefox(home);
    const bh::ChromiumFamily chromium = bh::addChromium(home);
    const QByteArray ffLogins = bh::bytes(ff.logins());
    const QByteArray chromiumLogins = bh::bytes(chromium.logins());
    const QByteArray chromiumBookmarks = bh::bytes(chromium.bookmarks());

    search({QStringLiteral("www.kept.example")});
    // Every listed row is checked by deleteAll, so the deleted count must equal the number of rows
    // the search found.
    const int toDelete = int(cache.size() + cookies.size() + history.size());
    EXPECT_TRUE(deleteAll().isEmpty());
    EXPECT_EQ(toDelete, logic->DeletedCount);
    EXPECT_TRUE(cache.isEmpty() && cookies.isEmpty() && history.isEmpty());

    // Firefox: only the kept site's cookies; the bookmarks and their pages, no visit; no form
    // entry; the table the cleaner does not know and the saved logins as they were.
    EXPECT_EQ(
        QStringList({QStringLiteral("3|www.kept.example|login"), QStringLiteral("4|.kept.example|lang")}),
        bh::rows(ff.cookies(), QStringLiteral("SELECT id, host, name FROM moz_cookies ORDER BY id")));
    EXPECT_EQ(QStringList({QStringLiteral("3|https://bookmarked.example/"),
                           QStringLiteral("4|https://only-bookmark.example/")}),
              bh::rows(ff.places(), QStringLiteral("SELECT id, url FROM moz_places ORDER BY id")));
    EXPECT_TRUE(bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_historyvisits")).isEmpty());
    EXPECT_EQ(QStringList({QStringLiteral("1||menu"), QStringLiteral("2|3|A bookmarked page"),
                           QStringLiteral("3|4|Never visited")}),
              bh::rows(ff.places(), QStringLiteral("SELECT id, fk, title FROM moz_bookmarks ORDER BY id")));
    // A table the cleaner does not touch keeps its one row.
    EXPECT_EQ(QStringList({QStringLiteral("origin_frecency_count|5")}),
              bh::rows(ff.places(), QStringLiteral("SELECT key, value FROM moz_meta")));
    EXPECT_TRUE(bh::rows(ff.forms(), QStringLiteral("SELECT id FROM moz_formhistory")).isEmpty());
    EXPECT_EQ(ffLogins, bh::bytes(ff.logins()));

    // Chromium: the kept cookie, no page, visit, search term or download; logins, bookmarks
    // and the version table untouched.
    EXPECT_EQ(QStringList({QStringLiteral("www.kept.example|sid")}),
              bh::rows(chromium.cookies(), QStringLiteral("SELECT host_key, name FROM cookies")));
    for (const char* table : {"urls", "visits", "keyword_search_terms", "downloads", "downloads_url_chains"})
        EXPECT_TRUE(bh::rows(chromium.history(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))
                        .isEmpty())
            << table;
    EXPECT_EQ(QStringList({QStringLiteral("version|66")}),
              bh::rows(chromium.history(), QStringLiteral("SELECT key, value FROM meta")));
    EXPECT_EQ(chromiumLogins, bh::bytes(chromium.logins()));
    EXPECT_EQ(chromiumBookmarks, bh::bytes(chromium.bookmarks()));

    // The databases are compacted and whole.
    for (const QString& db :
         {ff.cookies(), ff.places(), ff.forms(), chromium.cookies(), chromium.history()}) {
        // integrity_check gives the single row "ok" for a whole database.
        EXPECT_EQ(QStringList({QStringLiteral("ok")}), bh::rows(db, QStringLiteral("PRAGMA integrity_check")))
            << qPrintable(db);
        // A freelist count of 0 means the deletion left no free pages behind.
        EXPECT_EQ(QStringList({QStringLiteral("0")}), bh::rows(db, QStringLiteral("PRAGMA freelist_count")))
            << qPrintable(db);
    }
    // The cache files went to the user's trash; the folders stay.
    EXPECT_TRUE(filesBelow(ff.cache).isEmpty());
    EXPECT_TRUE(filesBelow(chromium.cache).isEmpty());
    // 3 Firefox cache files plus 2 from the one Chromium profile make 5 files in the trash below
    // the redirected data folder.
    EXPECT_EQ(5, filesBelow(home + QStringLiteral("/.local/share/Trash/files")).size());
}

// Only the session cookie is unchecked. Row 2 keeps its id but gets another name and host, so the
// deletion must compare more than the id.
TEST_F(ComputerTraces, UncheckedRowsAndRowsGoneSinceTheSearchStay)
{
    const bh::Firefox ff = bh::addFirefox(home);
    search({QStringLiteral("www.kept.example")});
    // The user keeps one cookie; the browser has meanwhile deleted another and used its id
    // for a new one, which the search never showed.
    for (qsizetype i = 0; i < cookies.size(); ++i)
        cookies.setChecked(i, cookies.row(i).Name != QLatin1String("session"));
    // The change is made straight in the database after the search, as the browser would make it.
    bh::exec(ff.cookies(),
             {QStringLiteral("UPDATE moz_cookies SET name = 'fresh', host = 'new.example' WHERE id = 2")});
    // No deletion flags are set here.
    DeletionChoice choice;
    source->DeleteChecked(lists, choice, [](const std::function<void()>& step) { step(); });
    // Row 2 survives under its new name, so a row the search did not show is never deleted.
    EXPECT_EQ(QStringList({QStringLiteral("1|session"), QStringLiteral("2|fresh"), QStringLiteral("3|login"),
                           QStringLiteral("4|lang")}),
              bh::rows(ff.cookies(), QStringLiteral("SELECT id, name FROM moz_cookies ORDER BY id")));
    // Only the unchecked session row is left in the list.
    ASSERT_EQ(1, cookies.size());
    EXPECT_EQ(QStringLiteral("session"), cookies.row(0).Name);
}

// A lock naming this test's own pid looks like a running browser; a pid from endedPid looks like
// one that has ended.
TEST_F(ComputerTraces, BrowserRunningWithTheProfileIsSkipped)
{
    const QString self = QString::number(::getpid());
    const QString dead = QString::number(endedPid());
    // lock sets up the lock in the profiles and may return a holder, which keeps a .parentlock
    // locked for as long as it lives.
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<LockHolder>(const bh::Firefox&, const bh::ChromiumFamily&)> lock;
        bool running;
    };
    const Case cases[] = {
        {"Firefox lock naming a live process",
         [&](const bh::Firefox& ff, const bh::ChromiumFamily&) {
             // Firefox's lock is a symbolic link whose target names a host and pid; it is made
             // with QFile::link whether or not the target exists.
             QFile::link(QStringLiteral("127.0.1.1:+") + self, ff.profile + QStringLiteral("/lock"));
             return nullptr;
         },
         true},
        {"Firefox .parentlock held",
         [&](const bh::Firefox& ff, const bh::ChromiumFamily&) {
             auto holder = std::make_unique<LockHolder>(ff.profile + QStringLiteral("/.parentlock"));
             EXPECT_TRUE(holder->locked());
             return holder;
         },
         true},
        {"Chromium singleton lock naming a live process",
         [&](const bh::Firefox&, const bh::ChromiumFamily& c) {
             QFile::link(QStringLiteral("thishost-") + self, c.root + QStringLiteral("/SingletonLock"));
             return nullptr;
         },
         true},
        {"locks left by processes that ended",
         [&](const bh::Firefox& ff, const bh::ChromiumFamily& c) {
             QFile::link(QStringLiteral("127.0.1.1:+") + dead, ff.profile + QStringLiteral("/lock"));
             bh::write(ff.profile + QStringLiteral("/.parentlock"), QByteArray());
             QFile::link(QStringLiteral("thishost-") + dead, c.root + QStringLiteral("/SingletonLock"));
             return nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        QTemporaryDir other;
        context.launchingUserHome = other.path();
        const bh::Firefox ff = bh::addFirefox(other.path());
        const bh::ChromiumFamily chromium = bh::addChromium(other.path());
        const QByteArray before = bh::bytes(ff.places()) + bh::bytes(chromium.history());
        // Which browser is locked comes from the case's name: the last case starts with neither
        // word, so both flags are false for it.
        const bool firefoxLocked = QString::fromLatin1(c.what).startsWith(QLatin1String("Firefox"));
        const bool chromiumLocked = QString::fromLatin1(c.what).startsWith(QLatin1String("Chromium"));

        // At the search: the profile gives no row and one message.
        {
            // The holder ends at the end of this block, so the later search sees the .parentlock
            // unlocked.
            auto holder = c.lock(ff, chromium);
            const QStringList notices = search();
            int firefoxRows = 0, chromiumRows = 0;
            for (TraceListModel* model : lists)
                for (qsizetype i = 0; i < model->size(); ++i)
                    ++(model->row(i).Browser == Firefox ? firefoxRows : chromiumRows);
            EXPECT_EQ(c.running && firefoxLocked, firefoxRows == 0) << c.what;
            EXPECT_EQ(c.running && chromiumLocked, chromiumRows == 0) << c.what;
            // The message fills %1 with the browser and %2 with the profile name, e.g. "Firefox"
            // and "default-release".
            const QString name =
                firefoxLocked ? QStringLiteral("default-release") : QStringLiteral("Default");
            const QString message = ReplaceAllText(
                ReplaceAllText(msg::MESSAGE_IC_BROWSER_RUNNING, QStringLiteral("%1"),
                               firefoxLocked ? QStringLiteral("Firefox") : QStringLiteral("Chromium")),
                QStringLiteral("%2"), name);
            // Only a live lock gives a message; stale locks give none and leave every row listed.
            EXPECT_EQ(c.running ? QStringList{message} : QStringList{}, notices) << c.what;
        }
        // Cases with stale locks end here; a live lock also needs the part below.
        if (!c.running)
            continue;
        // A browser started between the search and the deletion: its profile stays as it is.
        QFile::remove(ff.profile + QStringLiteral("/lock"));
        QFile::remove(chromium.root + QStringLiteral("/SingletonLock"));
        // With the lock gone, this search lists the rows of both browsers again.
        search();
        const QString lockedFile = firefoxLocked ? ff.places() : chromium.history();
        const QByteArray lockedBefore = bh::bytes(lockedFile);
        // The lock comes back after the search and before the deletion.
        auto holder = c.lock(ff, chromium);
        // The one notice is for the locked profile, whose database keeps its bytes while the other
        // browser's database changes.
        EXPECT_EQ(1, deleteAll().size()) << c.what;
        EXPECT_EQ(lockedBefore, bh::bytes(lockedFile)) << c.what;
        EXPECT_NE(before, bh::bytes(ff.places()) + bh::bytes(chromium.history())) << c.what;
        // What stays is the running browser's, all of it; the other browser's rows are gone.
        qsizetype left = 0;
        for (TraceListModel* model : lists)
            for (qsizetype i = 0; i < model->size(); ++i, ++left)
                EXPECT_EQ(firefoxLocked ? Firefox : Chromium, model->row(i).Browser) << c.what;
        EXPECT_GT(left, 0) << c.what;
    }
}

// Each case spoils Firefox's places database after the search, so the deletion meets the problem
// and the search does not.
TEST_F(ComputerTraces, LockedOrDamagedDatabaseIsReportedAndLeftAsItIs)
{
    struct Case
    {
        const char* what;
        // Spoils the database after the search; returns what undoes it (nothing when empty).
        std::function<std::function<void()>(const QString&)> spoil;
        // A pointer to the expected message constant, whose fixed beginning is what gets compared.
        const QString* message;
    };
    const Case cases[] = {
        {"another program holds it",
         [](const QString& db) -> std::function<void()> {
             // A shared_ptr is used because std::function needs a copyable callable, and a
             // unique_ptr could not be captured in one.
             auto holder = std::make_shared<ExclusiveHolder>(db);
             EXPECT_TRUE(holder->held());
             // Undo ends the transaction and removes the connection; the holder itself lives as
             // long as this callable does.
             return [holder] { holder->release(); };
         },
         &msg::MESSAGE_IC_DATABASE_LOCKED},
        {"a page of it is damaged",
         [](const QString& db) -> std::function<void()> {
             QFile file(db);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             // The file must be at least three blocks of 4096 bytes, so the overwrite lands inside
             // the file rather than extending it.
             EXPECT_GE(file.size(), 3 * 4096);
             // The first 4096 bytes, which hold SQLite's header, stay intact; the block after them
             // is overwritten with 0xA5 bytes.
             file.seek(4096);
             file.write(QByteArray(4096, '\xA5'));
             return {};
         },
         &msg::MESSAGE_IC_DATABASE_DAMAGED},
    };
    for (const Case& c : cases) {
        QTemporaryDir other;
        context.launchingUserHome = other.path();
        const bh::Firefox ff = bh::addFirefox(other.path());
        search();
        // The bytes are read after spoiling, so the check below proves the deletion changed
        // nothing further.
        const std::function<void()> undo = c.spoil(ff.places());
        const QByteArray spoiled = bh::bytes(ff.places());
        // This is the history row count after the search. Only Firefox is set up here, so
        // afterwards the count should be two rows fewer: the form entries, whose table is checked
        // empty below.
        const qsizetype pages = history.size();
        const QStringList notices = deleteAll();
        // A spoil that needs no undo returns an empty function, which is skipped.
        if (undo)
            undo();
        ASSERT_EQ(1, notices.size()) << c.what;
        // The text before the first '%' is the part of the message that does not depend on the
        // filled-in path.
        const QString expected = c.message->left(c.message->indexOf(QLatin1Char('%')));
        EXPECT_TRUE(notices.first().startsWith(expected)) << qPrintable(notices.first());
        EXPECT_TRUE(notices.first().contains(ff.places())) << qPrintable(notices.first());
        EXPECT_EQ(spoiled, bh::bytes(ff.places())) << c.what;
        // Its rows stay checked, the other databases were cleaned.
        EXPECT_EQ(pages - 2, history.size()) << c.what;
        // Every remaining row is still checked, so a second deletion would try those rows again.
        EXPECT_EQ(history.size(), history.checkedCount()) << c.what;
        EXPECT_TRUE(bh::rows(ff.forms(), QStringLiteral("SELECT id FROM moz_formhistory")).isEmpty())
            << c.what;
    }

    // A file that is no database at all is reported at the search and gives no row.
    QTemporaryDir other;
    context.launchingUserHome = other.path();
    const bh::Firefox ff = bh::addFirefox(other.path());
    // Two hundred copies of a line of text make a file of several kilobytes that is not a SQLite
    // database.
    bh::write(ff.cookies(), QByteArray("This is not a database, but a file of text.\n").repeated(200));
    const QByteArray garbage = bh::bytes(ff.cookies());
    // The bad cookie file gives one notice at the search, and no cookie rows.
    const QStringList notices = search();
    ASSERT_EQ(1, notices.size());
    EXPECT_TRUE(notices.first().contains(ff.cookies()));
    EXPECT_TRUE(cookies.isEmpty());
    // The deletion does not touch the bad cookie file: its bytes match what was written.
    deleteAll();
    EXPECT_EQ(garbage, bh::bytes(ff.cookies()));
}

// A Firefox profile outside the home serves as the target of the links; its bytes are saved to
// prove they never change.
TEST_F(ComputerTraces, SymbolicLinksAreNeverFollowed)
{
    QTemporaryDir outside;
    const QString victim = outside.path() + QStringLiteral("/victim");
    bh::write(victim, "OUTSIDE");
    const bh::Firefox ffOriginal = bh::addFirefox(outside.path());
    const QByteArray outsideCookies = bh::bytes(ffOriginal.cookies());
    const QByteArray outsidePlaces = bh::bytes(ffOriginal.places());

    const bh::Firefox ff = bh::addFirefox(home);
    const bh::ChromiumFamily chromium = bh::addChromium(home);
    // A file link in the cache, a linked sub-folder of the cache, a linked cache folder of a
    // profile, and databases that are links to another profile's.
    QFile::link(victim, ff.cache + QStringLiteral("/entries/trap"));
    // A folder in the cache that is a link to the outside folder.
    QFile::link(outside.path(), ff.cache + QStringLiteral("/doomed"));
    // Chromium's whole cache folder is replaced by a link.
    QDir(chromium.cache).removeRecursively();
    QFile::link(outside.path(), chromium.cache);
    QFile::remove(ff.cookies());
    // The cookie and places databases become links to the outside profile's databases.
    QFile::link(ffOriginal.cookies(), ff.cookies());
    QFile::remove(ff.places());
    QFile::link(ffOriginal.places(), ff.places());

    search();
    // Every cache row lies inside Firefox's own cache folder, and the linked file "trap" is not
    // among them.
    for (qsizetype i = 0; i < cache.size(); ++i) {
        EXPECT_TRUE(cache.row(i).LocalPath.startsWith(ff.cache)) << qPrintable(cache.row(i).LocalPath);
        EXPECT_NE(QStringLiteral("trap"), cache.row(i).Name);
    }
    // These are the same three Firefox cache files that an untouched profile gives.
    EXPECT_EQ(3, cache.size());
    // Chromium has three cookies with no keep list; the linked Firefox database gives none.
    EXPECT_EQ(3, cookies.size()); // Chromium's own; none through the linked database
    for (qsizetype i = 0; i < cookies.size(); ++i)
        EXPECT_EQ(Chromium, cookies.row(i).Browser);

    // A cache folder swapped for a link after the search is not emptied.
    const QString entries = ff.cache + QStringLiteral("/entries");
    // The entries folder is swapped for a link after the search; the outside file reuses a name
    // the search listed.
    QDir(entries).removeRecursively();
    QDir().mkpath(outside.path() + QStringLiteral("/entries"));
    bh::write(outside.path() + QStringLiteral("/entries/0A1B2C3D"), "OUTSIDE ENTRY");
    QFile::link(outside.path() + QStringLiteral("/entries"), entries);
    // The file below the linked folder keeps its content, even though the search listed a file of
    // that name.
    deleteAll();
    EXPECT_EQ(QByteArray("OUTSIDE"), bh::bytes(victim));
    EXPECT_EQ(QByteArray("OUTSIDE ENTRY"), bh::bytes(outside.path() + QStringLiteral("/entries/0A1B2C3D")));
    EXPECT_EQ(outsideCookies, bh::bytes(ffOriginal.cookies()));
    EXPECT_EQ(outsidePlaces, bh::bytes(ffOriginal.places()));
    // The trap link no longer exists by that path once entries is a link, so either form of the
    // swap counts.
    EXPECT_TRUE(QFileInfo(ff.cache + QStringLiteral("/entries/trap")).isSymLink() ||
                QFileInfo(entries).isSymLink());
}

TEST_F(ComputerTraces, BackupThenRestoreGivesTheDatabasesBack)
{
    // Firefox keeps its databases in write-ahead-log mode.
    const bh::Firefox ff =
        bh::addFirefox(home, QStringLiteral(".mozilla/firefox"), QStringLiteral(".cache/mozilla/firefox"),
                       QStringLiteral("abcd1234.default-release"), true);
    // Firefox's databases here are in write-ahead-log mode, and the Chromium databases are not.
    const bh::ChromiumFamily chromium = bh::addChromium(home);
    // Each database's bytes are saved before the search so that the restore can be compared
    // against them.
    const QStringList databases = {ff.cookies(), ff.places(), ff.forms(), chromium.cookies(),
                                   chromium.history()};
    QList<QByteArray> before;
    for (const QString& db : databases)
        before << bh::bytes(db);

    search();
    deleteAll();
    for (qsizetype i = 0; i < databases.size(); ++i)
        EXPECT_NE(before.at(i), bh::bytes(databases.at(i))) << qPrintable(databases.at(i));
    // After the deletion, no companion file remains beside any database.
    for (const QString& db : databases)
        for (const QString& companion : DatabaseCompanionFiles(db))
            EXPECT_FALSE(QFileInfo::exists(companion)) << qPrintable(companion);

    // The deletion made exactly one backup, titled with the cleaner's message.
    const QList<BackupInfo> backups = journal.backups();
    ASSERT_EQ(1, backups.size());
    EXPECT_EQ(msg::MESSAGE_BACKUP_CLEANER, backups.first().title);
    QStringList kept;
    // Each item names a database by its path, with empty old and new texts.
    for (const ChangeItem& item : backups.first().items) {
        kept << item.what;
        // A database is kept whole: the backup lists it, not lines of its bytes.
        EXPECT_TRUE(item.oldText.isEmpty() && item.newText.isEmpty()) << qPrintable(item.what);
    }
    for (const QString& db : databases)
        EXPECT_TRUE(kept.contains(db)) << qPrintable(db);

    QString error;
    // The restore is asked for by the backup's id and gives its reason in error when it fails.
    ASSERT_TRUE(journal.restore(backups.first().id, &error)) << qPrintable(error);
    for (qsizetype i = 0; i < databases.size(); ++i)
        EXPECT_EQ(before.at(i), bh::bytes(databases.at(i))) << qPrintable(databases.at(i));
    // The four visits deleted before are back.
    EXPECT_EQ(
        QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}),
        bh::rows(ff.places(), QStringLiteral("SELECT id FROM moz_historyvisits ORDER BY id")));
    // The restore was itself backed up.
    EXPECT_EQ(2, journal.backups().size());
}

TEST_F(ComputerTraces, NoDatabaseChangesWithoutABackup)
{
    const bh::Firefox ff = bh::addFirefox(home);
    const QByteArray places = bh::bytes(ff.places());
    // With no journal, no backup can be made, so no database is changed.
    context.journal = nullptr;
    search();
    const QStringList notices = deleteAll();
    // Each of the three Firefox databases (cookies, places, forms) gives one notice.
    EXPECT_EQ(3, notices.size()); // one per Firefox database
    EXPECT_EQ(places, bh::bytes(ff.places()));
}

// The cache rows are those the system's folder walk names, in its order: every file below the
// profile's cache folder that is a file and no link, with its size; no linked folder entered.
TEST_F(ComputerTraces, CacheRowsAreThoseOfTheFolderWalk)
{
    // Files outside the cache are targets of links and must neither appear in the list nor be
    // touched.
    QTemporaryDir outside;
    bh::write(outside.path() + QStringLiteral("/precious.txt"), "keep me");
    bh::write(outside.path() + QStringLiteral("/sub/more.txt"), "keep me too");
    const bh::Firefox ff = bh::addFirefox(home);
    // Each file gets a different size, from 1 to 13 bytes, so each row identifies its file.
    int size = 1;
    for (const char* name : {"entries/readme", "entries/README", "entries/ReadMe", "entries/.hidden",
                             "entries/wild*card", "entries/back\\slash", "entries/ümlaut", "doomed/0/1A/x",
                             "doomed/0/1a/x", "doomed/.dot/x", "startupCache/a/b/c/d", "F/index", "f/index"})
        bh::write(ff.cache + QLatin1Char('/') + QString::fromUtf8(name), QByteArray(size++, 'c'));
    // An empty folder chain gives no row.
    QDir().mkpath(ff.cache + QStringLiteral("/empty/inner"));
    // A file link, a link to an outside folder and a link to a folder inside the cache; none of
    // them is a file to list.
    QFile::link(outside.path() + QStringLiteral("/precious.txt"), ff.cache + QStringLiteral("/entries/trap"));
    QFile::link(outside.path() + QStringLiteral("/sub"), ff.cache + QStringLiteral("/doomed/linked"));
    // Even a link pointing inside the cache is not entered, so F's files show up once, by their
    // real path.
    QFile::link(ff.cache + QStringLiteral("/F"), ff.cache + QStringLiteral("/innerlink"));
    // A named pipe is neither a file nor a link, and the walk below skips it.
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(ff.cache + QStringLiteral("/F/pipe")).constData(), 0600));

    QStringList walked;
    // This walk does not follow links into folders, so the loop only has to skip links and
    // anything that is not a regular file.
    QDirIterator it(ff.cache, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // This drops file links and special files such as the pipe.
        if (info.isSymLink() || !info.isFile())
            continue;
        walked << info.fileName() + QStringLiteral(" | ") + info.absoluteFilePath() + QStringLiteral(" | ") +
                      QString::number(info.size());
    }
    // The 13 written files plus the profile's own cache files give at least 15.
    ASSERT_GE(walked.size(), 15);

    // The search runs after the walk, over the same folder.
    search();
    QStringList rows;
    // Only Firefox rows are compared, since the Chromium profile has no such files.
    for (qsizetype i = 0; i < cache.size(); ++i)
        if (cache.row(i).Browser == Firefox)
            rows << cache.row(i).Name + QStringLiteral(" | ") + cache.row(i).LocalPath +
                        QStringLiteral(" | ") + QString::number(cache.row(i).Size);
    // Names, paths, sizes and order must all match the walk.
    EXPECT_EQ(walked, rows);
}
