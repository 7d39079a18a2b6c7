// The cleaner against databases laid out as the current browsers lay them out (the schema
// files in tests/data/browser-schemas): a search leaves every byte of the profile as it was,
// write-ahead log included, and a deletion of everything leaves no table naming a site,
// address or download it cleaned, with the databases whole and their foreign keys intact.
#include "BrowserHome.h"
#include "ChangeJournal.h"
#include "CleanerFixture.h"
#include "ComputerTraceSource.h"
#include "TestPaths.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

namespace bh = browser_home;

namespace {

// The statements of a schema file, one per ";" at a line's end; comment lines left out.
QStringList schema(const char* name)
{
    // The path is built from a compile-time data folder. EXPECT rather than ASSERT is used because
    // gtest's ASSERT macros only work in functions returning void. If the file fails to open, the
    // read is empty and an empty list comes back.
    QFile file(QStringLiteral(LINKPACE_TEST_DATA_DIR "/browser-schemas/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QStringList statements;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Only lines whose first two characters are "--" count as comments; blank lines are
        // skipped as well.
        if (line.startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        // Lines gather until one ends in ";". For example, "CREATE TABLE t (", "  a INT", ");"
        // become one statement. Text after the last ";" is never added to the list.
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    return statements;
}

// Deletes the database together with its -wal and -shm companions, so no log left from an earlier
// layout can be replayed over the new one. Then it runs the schema statements followed by the
// rows.
void replaceDatabase(const QString& path, const char* schemaFile, const QStringList& rows)
{
    for (const QString& file :
         QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    // The schema statements come first because the INSERTs need their tables to exist.
    bh::exec(path, schema(schemaFile) + rows);
}

// Every value of every table, as "table: values".
QStringList everyValue(const QString& db)
{
    // Covers only entries of type 'table', not views or indexes. The tables are read in name
    // order.
    QStringList values;
    for (const QString& table :
         bh::rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        // SELECT * takes every column, so a cleaned name is caught wherever it sits. Rows take the
        // form bh::rows gives them: columns joined by "|", as the expectations further down show.
        for (const QString& row : bh::rows(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
            values << table + QStringLiteral(": ") + row;
    }
    return values;
}

// The bytes of every file below the folder, by its path there.
QMap<QString, QByteArray> hashes(const QString& folder)
{
    // Keys are paths relative to the folder, and values are hex SHA-256 digests, so two snapshots
    // compare equal only if no file was added, removed or changed by a single byte.
    QMap<QString, QByteArray> result;
    // Hidden and System are included so that dot files, -wal and -shm files and entries that are
    // not plain files are also hashed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        result.insert(path.mid(folder.size()),
                      QCryptographicHash::hash(bh::bytes(path), QCryptographicHash::Sha256).toHex());
    }
    return result;
}

// Firefox's places.sqlite with its pages, visits, their companions and a download.
const QStringList kPlacesRows = {
    "INSERT INTO moz_origins VALUES (1, 'https://', 'news.example', 100, 0, NULL, 0)",
    "INSERT INTO moz_origins VALUES (2, 'https://', 'shop.example', 50, 0, NULL, 0)",
    "INSERT INTO moz_origins VALUES (3, 'https://', 'bookmarked.example', 10, 0, NULL, 0)",
    "INSERT INTO moz_origins VALUES (4, 'https://', 'dl.example', 5, 0, NULL, 0)",
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, typed, last_visit_date, guid, "
    "foreign_count, origin_id) VALUES (1, 'https://news.example/today', 'News of today', 'elpmaxe.swen.', 2, "
    "1, "
    "1700000001000000, 'g1', 0, 1)",
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, last_visit_date, guid, foreign_count, "
    "origin_id) VALUES (2, 'https://shop.example/cart', 'Your cart', 'elpmaxe.pohs.', 1, 1700000002000000, "
    "'g2', 0, 2)",
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, last_visit_date, guid, foreign_count, "
    "origin_id) VALUES (3, 'https://bookmarked.example/', 'A bookmarked page', 'elpmaxe.dekramkoob.', 1, "
    "1700000003000000, 'g3', 1, 3)",
    "INSERT INTO moz_places (id, url, title, rev_host, visit_count, last_visit_date, guid, foreign_count, "
    "origin_id) VALUES (4, 'https://dl.example/file.zip', 'file.zip', 'elpmaxe.ld.', 1, 1700000004000000, "
    "'g4', 0, 4)",
    "INSERT INTO moz_places_extra VALUES (2, '{\"url\":\"https://shop.example/cart\"}')",
    "INSERT INTO moz_historyvisits VALUES (1, 0, 1, 1700000000000000, 1, 0, 0, NULL)",
    "INSERT INTO moz_historyvisits VALUES (2, 1, 1, 1700000001000000, 1, 0, 0, NULL)",
    "INSERT INTO moz_historyvisits VALUES (3, 0, 2, 1700000002000000, 2, 0, 0, 1)",
    "INSERT INTO moz_historyvisits VALUES (4, 0, 3, 1700000003000000, 1, 0, 0, NULL)",
    "INSERT INTO moz_historyvisits VALUES (5, 0, 4, 1700000004000000, 7, 0, 0, NULL)",
    "INSERT INTO moz_historyvisits_extra VALUES (3, '{\"url\":\"https://shop.example/cart\"}')",
    "INSERT INTO moz_inputhistory VALUES (1, 'new', 2)",
    "INSERT INTO moz_inputhistory VALUES (3, 'book', 1)",
    "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES (1, 2, NULL, 0, 0, '', "
    "'root________')",
    "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES (2, 1, 3, 1, 0, "
    "'A bookmarked page', 'bm1')",
    "INSERT INTO moz_anno_attributes VALUES (1, 'downloads/destinationFileURI')",
    "INSERT INTO moz_anno_attributes VALUES (2, 'downloads/metaData')",
    "INSERT INTO moz_annos (id, place_id, anno_attribute_id, content) VALUES (1, 4, 1, "
    "'file:///home/user/Downloads/file.zip')",
    "INSERT INTO moz_annos (id, place_id, anno_attribute_id, content) VALUES (2, 4, 2, "
    "'{\"state\":1,\"fileSize\":2048}')",
    "INSERT INTO moz_places_metadata_search_queries VALUES (1, 'cheap shoes')",
    "INSERT INTO moz_places_metadata (id, place_id, referrer_place_id, created_at, total_view_time, "
    "search_query_id) VALUES (1, 1, 2, 1, 1000, 1)",
    "INSERT INTO moz_places_metadata (id, place_id, created_at, total_view_time) VALUES (2, 2, 2, 500)",
    "INSERT INTO moz_places_metadata (id, place_id, referrer_place_id, created_at) VALUES (3, 3, 1, 3)",
    "INSERT INTO moz_meta VALUES ('origin_frecency_count', 4)",
};
// Every name here appears in a row the cleaner should remove, including the reversed hosts from
// rev_host. The trailing dot is left out so a substring match finds them. bookmarked.example is
// absent because its page and origin are expected to stay.
const QStringList kPlacesCleaned = {"news.example", "shop.example",  "dl.example",
                                    "file.zip",     "cheap shoes",   "elpmaxe.swen",
                                    "elpmaxe.pohs", "News of today", "Your cart"};

// Chromium's History with every table that names a page.
const QStringList kHistoryRows = {
    "INSERT INTO urls VALUES (1, 'https://video.example/watch?v=1', 'A video', 2, 0, 13300000002000000, 0)",
    "INSERT INTO urls VALUES (2, 'https://search.example/?q=linkpace', 'linkpace - Search', 1, 1, "
    "13300000001000000, 0)",
    "INSERT INTO visits (id, url, visit_time, from_visit, transition, segment_id) VALUES (1, 1, "
    "13300000000000000, 0, 805306368, 1)",
    "INSERT INTO visits (id, url, visit_time, from_visit, external_referrer_url, transition) VALUES (2, 2, "
    "13300000001000000, 0, 'https://referrer.example/', 1)",
    "INSERT INTO visits (id, url, visit_time, from_visit, transition) VALUES (3, 1, 13300000002000000, 2, 0)",
    "INSERT INTO visit_source VALUES (2, 1)",
    "INSERT INTO keyword_search_terms VALUES (1, 2, 'linkpace', 'linkpace')",
    "INSERT INTO downloads VALUES (1, 'A1B2C3D4-0000-0000-0000-000000000001', "
    "'/home/user/Downloads/setup.tar.gz', '/home/user/Downloads/setup.tar.gz', 13300000003000000, 10, 10, 1, "
    "0, 0, x'', 13300000004000000, 0, 0, 0, 'https://dl.example/page', 'https://dl.example/', '', "
    "'https://dl.example/page', '', 'GET', '', '', '', '', '', 'application/gzip', 'application/gzip')",
    "INSERT INTO downloads_url_chains VALUES (1, 0, 'https://dl.example/setup')",
    "INSERT INTO downloads_url_chains VALUES (1, 1, 'https://mirror.example/setup.tar.gz')",
    "INSERT INTO downloads_slices VALUES (1, 0, 10, 1)",
    "INSERT INTO segments VALUES (1, 'http://video.example/', 1)",
    "INSERT INTO segment_usage VALUES (1, 1, 13299984000000000, 2)",
    "INSERT INTO typed_url_sync_metadata VALUES (2, CAST('https://search.example/?q=linkpace' AS BLOB))",
    "INSERT INTO content_annotations (visit_id, annotation_flags, search_normalized_url, search_terms, "
    "has_url_keyed_image) VALUES (2, 0, 'https://search.example/?q=linkpace', 'linkpace', 0)",
    "INSERT INTO context_annotations (visit_id, context_annotation_flags) VALUES (1, 0)",
    "INSERT INTO clusters VALUES (1, 1, 'video.example', 'video.example', 1, '', 0)",
    "INSERT INTO clusters_and_visits VALUES (1, 1, 1, 1, 'https://video.example/watch?v=1', "
    "'https://video.example/watch?v=1', 'video.example/watch', 0)",
    "INSERT INTO cluster_keywords VALUES (1, 'video.example', 1, 1, '')",
    "INSERT INTO cluster_visit_duplicates VALUES (1, 3)",
    "INSERT INTO visited_links VALUES (1, 1, 'https://search.example/', 'https://search.example/', 1)",
};
// Each of these occurs in some History value: page URLs, the search term, the download's paths and
// URL chain, and the external referrer. The test asserts all of them are present before cleaning.
const QStringList kHistoryCleaned = {"video.example",  "search.example", "linkpace",        "dl.example",
                                     "mirror.example", "setup.tar.gz",   "referrer.example"};

} // namespace

class BrowserSchemas : public CleanerFixture
{
protected:
    // Members are initialised in declaration order, so backupDir exists before the journal takes
    // its path. The old XDG_DATA_HOME is saved here so the destructor can put it back.
    BrowserSchemas()
        : journal(backupDir.path(), QStringLiteral("this-computer"), nullptr),
          m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        home = homeDir.path();
        // Points XDG_DATA_HOME into the temporary home, so whatever the source resolves through
        // that variable stays inside it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        context.target = TargetKind::ThisComputer;
        context.launchingUserHome = home;
        context.journal = &journal;
        // The source is created last, after the context carries the target, home and journal.
        source = std::make_unique<ComputerTraceSource>(context, *logic);
    }
    ~BrowserSchemas() override { qputenv("XDG_DATA_HOME", m_oldData); }

    // Sets KeepSites before BeginSearch. It then scans three kinds for two browsers, six calls in
    // all, and sums the counts. AddRows fills the three lists. Any notice the search raised fails
    // the test.
    int search(const QStringList& keep = {})
    {
        logic->KeepSites = keep;
        source->BeginSearch();
        int found = 0;
        for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History})
            for (TraceBrowser browser : {Firefox, Chromium})
                found += source->ScanTraces(kind, browser);
        source->AddRows(cache, cookies, history);
        // EXPECT rather than ASSERT, because this function returns a value.
        EXPECT_TRUE(source->TakeNotices().isEmpty());
        return found;
    }

    QTemporaryDir homeDir, backupDir;
    QString home;
    ChangeJournal journal;
    std::unique_ptr<ComputerTraceSource> source;
    TraceListModel cache{TraceKind::Cache}, cookies{TraceKind::Cookies}, history{TraceKind::History};
    // Cache, cookies, history: the order DeleteChecked receives. These are declared after the
    // three models, so the pointers refer to members that already exist.
    TraceListModel* const lists[3] = {&cache, &cookies, &history};

private:
    QByteArray m_oldData;
};

TEST_F(BrowserSchemas, CleaningAllLeavesNothingOfWhatItDeletedInAnyTable)
{
    // This Firefox profile goes under .config/mozilla/firefox. The other test uses the helper's
    // default place.
    const bh::Firefox ff = bh::addFirefox(home, QStringLiteral(".config/mozilla/firefox"));
    const bh::ChromiumFamily chromium = bh::addChromium(home);
    replaceDatabase(ff.places(), "firefox-places.sql", kPlacesRows);
    replaceDatabase(chromium.history(), "chromium-history.sql", kHistoryRows);
    for (const QString& db : {ff.places(), chromium.history()}) {
        // Foreign keys must hold before cleaning, so a broken key afterwards can only come from
        // the deletion.
        ASSERT_EQ(bh::rows(db, QStringLiteral("PRAGMA foreign_key_check")), QStringList()) << qPrintable(db);
        // Every cleaned name is there to begin with, so its absence afterwards means something.
        const QString all = everyValue(db).join(QLatin1Char('\n'));
        // The name list is chosen by which database this is.
        for (const QString& name : db == ff.places() ? kPlacesCleaned : kHistoryCleaned)
            ASSERT_TRUE(all.contains(name)) << qPrintable(name);
    }

    search({QStringLiteral("www.kept.example")});
    for (TraceListModel* list : lists)
        list->setAllChecked(true);
    DeletionChoice choice;
    choice.cache = choice.cookies = choice.history = true;
    // The step runner calls each step at once on this thread, so the whole deletion is done before
    // the checks below.
    source->DeleteChecked(lists, choice, [](const std::function<void()>& step) { step(); });
    EXPECT_TRUE(source->TakeNotices().isEmpty());

    struct Database
    {
        QString path;
        QStringList cleaned;
    };
    // The cookie and form databases are not filled in this test, so their names are only checked
    // for absence, not for presence beforehand.
    const Database databases[] = {
        {ff.places(), kPlacesCleaned},
        {chromium.history(), kHistoryCleaned},
        {ff.cookies(), {"news.example", "tracker.example"}},
        {ff.forms(), {"linkpace download", "me@mail.example"}},
        {chromium.cookies(), {"video.example", "ads.example"}},
    };
    for (const Database& db : databases) {
        SCOPED_TRACE(qPrintable(db.path));
        // Every value of every table is searched without regard to letter case, for each name.
        for (const QString& value : everyValue(db.path))
            for (const QString& name : db.cleaned)
                EXPECT_FALSE(value.contains(name, Qt::CaseInsensitive)) << qPrintable(value);
        // An empty foreign_key_check and a single "ok" from integrity_check mean the database is
        // still whole after rows were taken out.
        EXPECT_EQ(bh::rows(db.path, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        EXPECT_EQ(bh::rows(db.path, QStringLiteral("PRAGMA integrity_check")),
                  QStringList({QStringLiteral("ok")}));
    }

    // The bookmark, its page and its origin stay, without a trace of the visit; the kept site's
    // cookies stay; the version tables stay.
    EXPECT_EQ(
        bh::rows(ff.places(), QStringLiteral("SELECT id, url, visit_count, last_visit_date FROM moz_places")),
        QStringList({QStringLiteral("3|https://bookmarked.example/|0|")}));
    // The bookmark row that points at page 3 stays with its title.
    EXPECT_EQ(
        bh::rows(ff.places(), QStringLiteral("SELECT fk, title FROM moz_bookmarks WHERE fk IS NOT NULL")),
        QStringList({QStringLiteral("3|A bookmarked page")}));
    EXPECT_EQ(bh::rows(ff.places(), QStringLiteral("SELECT host FROM moz_origins")),
              QStringList({QStringLiteral("bookmarked.example")}));
    // moz_meta keeps its inserted count of 4, even though only one origin is left.
    EXPECT_EQ(bh::rows(ff.places(), QStringLiteral("SELECT key, value FROM moz_meta")),
              QStringList({QStringLiteral("origin_frecency_count|4")}));
    EXPECT_EQ(bh::rows(ff.cookies(), QStringLiteral("SELECT host FROM moz_cookies ORDER BY id")),
              QStringList({QStringLiteral("www.kept.example"), QStringLiteral(".kept.example")}));
    EXPECT_EQ(bh::rows(chromium.cookies(), QStringLiteral("SELECT host_key FROM cookies")),
              QStringList({QStringLiteral("www.kept.example")}));
    // Chromium's meta table keeps exactly its two version keys.
    EXPECT_EQ(bh::rows(chromium.history(), QStringLiteral("SELECT key FROM meta ORDER BY key")),
              QStringList({QStringLiteral("last_compatible_version"), QStringLiteral("version")}));
}

TEST_F(BrowserSchemas, SearchChangesNoByteOfTheProfileAndReadsTheWriteAheadLog)
{
    const bh::Firefox ff = bh::addFirefox(home);
    replaceDatabase(ff.places(), "firefox-places.sql", kPlacesRows);
    // Rows only the write-ahead log holds, as Firefox leaves it when it ends without folding it
    // in: written through a connection that stays open while the files are copied into place.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString work = scratch.filePath(QStringLiteral("places.sqlite"));
    ASSERT_TRUE(QFile::copy(ff.places(), work));
    const QString name = QStringLiteral("wal-writer");
    {
        // A named connection, opened in its own scope so it and its query are gone before
        // removeDatabase. Qt expects no objects to be using a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(work);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        // With automatic checkpoints off, SQLite does not fold the log into the main file on
        // commit, so the two inserted rows live only in -wal.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(query.exec(
            QStringLiteral("INSERT INTO moz_places (id, url, title, visit_count, origin_id) VALUES (9, "
                           "'https://only-in-the-log.example/', 'Logged', 1, NULL)")));
        // A visit for place 9, so the page shows up as history and not merely as a stored URL.
        ASSERT_TRUE(
            query.exec(QStringLiteral("INSERT INTO moz_historyvisits VALUES (9, 0, 9, 1, 1, 0, 0, NULL)")));
        // Releases the statement while the connection stays open.
        query.finish();
        // The main file is copied first, then -wal, while the connection still holds the log. The
        // profile therefore gets a non-empty log and no -shm.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile::remove(ff.places() + suffix);
            ASSERT_TRUE(QFile::copy(work + suffix, ff.places() + suffix));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Confirms the profile really starts with rows that only the log holds.
    ASSERT_GT(QFileInfo(ff.places() + QStringLiteral("-wal")).size(), 0);

    struct Case
    {
        const char* what;
        bool withLog;
    };
    // Both cases run in turn on the same profile. The second one folds the log in first.
    for (const Case& c : {Case{"with the write-ahead log", true}, Case{"without a journal", false}}) {
        SCOPED_TRACE(c.what);
        if (!c.withLog) {
            // The log folded in by the test, as a clean end of Firefox leaves the profile.
            bh::exec(ff.places(), {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
            QFile::remove(ff.places() + QStringLiteral("-wal"));
            QFile::remove(ff.places() + QStringLiteral("-shm"));
            ASSERT_FALSE(QFileInfo::exists(ff.places() + QStringLiteral("-wal")));
        }
        // The snapshot is taken after any folding, so only the search itself is measured.
        const QMap<QString, QByteArray> before = hashes(home);
        // Cleared so the second case does not add to the rows of the first.
        for (TraceListModel* list : lists)
            list->clear();
        search();
        // Every file must be unchanged, -wal included, so the search may read but must not
        // check-point or rewrite anything.
        EXPECT_EQ(hashes(home), before);
        QStringList urls;
        for (qsizetype i = 0; i < history.size(); ++i)
            urls << history.row(i).Url;
        // The log-only page must be found in both cases: from the log in the first case, and from
        // the main file after folding in the second.
        EXPECT_TRUE(urls.contains(QStringLiteral("https://only-in-the-log.example/")))
            << qPrintable(urls.join(' '));
        EXPECT_TRUE(urls.contains(QStringLiteral("https://news.example/today")));
    }
}
