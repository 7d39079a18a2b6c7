#include "BrowserDatabase.h"

#include "SafePath.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> g_connections{0};

// One connection of its own for one piece of work, gone with the object.
class Connection
{
public:
    enum class Mode
    {
        ReadWrite,
        // Nothing of the file or its companions may change, not even when the connection
        // closes: the file is opened as immutable, which takes no lock, reads no journal and
        // folds no write-ahead log in.
        Immutable,
    };

    explicit Connection(const QString& path, Mode mode = Mode::ReadWrite)
        : m_name(QStringLiteral("linkpace-cleaner-%1").arg(++g_connections))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (mode == Mode::Immutable) {
            // A URI keeps any character of the path as it is, "?" and "#" included.
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?mode=ro&immutable=1"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        } else {
            db.setDatabaseName(path);
            // A browser that holds the database answers "busy" at once, not after seconds.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
        }
        m_open = db.open();
        m_error = db.lastError();
        if (m_open && mode == Mode::Immutable) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA query_only = 1"));
        }
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    const QSqlError& openError() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};

DatabaseResult fromError(const QSqlError& error)
{
    DatabaseResult result;
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */)
        result.status = DatabaseStatus::Locked;
    else if (code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */)
        result.status = DatabaseStatus::Damaged;
    else
        result.status = DatabaseStatus::Failed;
    result.detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return result;
}

DatabaseResult damaged(const QString& detail)
{
    return {DatabaseStatus::Damaged, detail};
}

// Runs a statement with its values bound in order.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// The columns of a table (none when it does not exist).
bool columnsOf(const QSqlDatabase& db, const QString& table, QStringList& columns, QSqlError& error)
{
    columns.clear();
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        error = query.lastError();
        return false;
    }
    while (query.next())
        columns << query.value(0).toString();
    return true;
}

// What the cleaner needs of the database's layout.
struct Layout
{
    bool placesForeignCount = false; // moz_places.foreign_count (bookmark keywords and the like)
    bool chromiumEncryptedValue = false;
    bool chromiumSearchTerms = false;
    bool chromiumDownloads = false;
    // Every table of the database with its columns: what else a page leaves behind is looked
    // for wherever the browser's version keeps it.
    QHash<QString, QStringList> tables;
    bool has(const char* table, const char* column) const
    {
        return tables.value(QLatin1String(table)).contains(QLatin1String(column));
    }
};

DatabaseResult readLayout(const QSqlDatabase& db, BrowserDatabaseKind kind, Layout& layout)
{
    struct Need
    {
        const char* table;
        QStringList columns;
        bool required;
    };
    QList<Need> needs;
    switch (kind) {
    case BrowserDatabaseKind::FirefoxCookies:
        needs = {{"moz_cookies", {"id", "host", "name", "path", "value"}, true}};
        break;
    case BrowserDatabaseKind::FirefoxPlaces:
        // Without the bookmarks table a page could not be told from a bookmark's page.
        needs = {{"moz_places", {"id", "url", "title"}, true},
                 {"moz_historyvisits", {"place_id"}, true},
                 {"moz_bookmarks", {"fk"}, true}};
        break;
    case BrowserDatabaseKind::FirefoxForms:
        needs = {{"moz_formhistory", {"id", "fieldname", "value"}, true}};
        break;
    case BrowserDatabaseKind::ChromiumCookies:
        needs = {{"cookies", {"creation_utc", "host_key", "name", "path", "value"}, true}};
        break;
    case BrowserDatabaseKind::ChromiumHistory:
        needs = {{"urls", {"id", "url", "title"}, true},
                 {"visits", {"url"}, true},
                 {"keyword_search_terms", {"url_id"}, false},
                 {"downloads", {"id", "guid", "target_path"}, false},
                 {"downloads_url_chains", {"id", "chain_index", "url"}, false}};
        break;
    }
    bool downloads = true;
    for (const Need& need : std::as_const(needs)) {
        QStringList columns;
        QSqlError error;
        if (!columnsOf(db, QLatin1String(need.table), columns, error))
            return fromError(error);
        bool complete = !columns.isEmpty();
        for (const QString& column : need.columns)
            complete = complete && columns.contains(column);
        if (!complete && need.required)
            return damaged(QStringLiteral("unexpected layout: table %1").arg(QLatin1String(need.table)));
        const QLatin1String table(need.table);
        if (table == QLatin1String("moz_places"))
            layout.placesForeignCount = columns.contains(QStringLiteral("foreign_count"));
        if (table == QLatin1String("cookies"))
            layout.chromiumEncryptedValue = columns.contains(QStringLiteral("encrypted_value"));
        if (table == QLatin1String("keyword_search_terms"))
            layout.chromiumSearchTerms = complete;
        if (table == QLatin1String("downloads") || table == QLatin1String("downloads_url_chains"))
            downloads = downloads && complete;
    }
    layout.chromiumDownloads = kind == BrowserDatabaseKind::ChromiumHistory && downloads;
    QSqlQuery query(db);
    QStringList names;
    if (!run(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return fromError(query.lastError());
    while (query.next())
        names << query.value(0).toString();
    query.finish();
    for (const QString& name : std::as_const(names)) {
        QStringList columns;
        QSqlError error;
        if (!columnsOf(db, name, columns, error))
            return fromError(error);
        layout.tables.insert(name, columns);
    }
    return {};
}

QString siteOfHost(const QString& host)
{
    return host.startsWith(QLatin1Char('.')) ? host.mid(1) : host;
}

bool isRegularOrMissing(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Which columns a query gives, after the row's key in the first one.
enum class RowShape
{
    Cookie,    // host, name, path, bytes
    Page,      // address, title, bytes
    FormEntry, // field, value, bytes
    Download   // guid, target, address, bytes of the target
};

DatabaseRow rowOf(const QSqlQuery& query, TraceRecord record, RowShape shape)
{
    DatabaseRow row;
    row.record = record;
    row.key = query.value(0).toLongLong();
    switch (shape) {
    case RowShape::Cookie: {
        const QString host = query.value(1).toString();
        row.name = query.value(2).toString();
        row.match = {host, row.name, query.value(3).toString()};
        row.url = siteOfHost(host);
        row.size = query.value(4).toLongLong();
        break;
    }
    case RowShape::Page:
        row.url = query.value(1).toString();
        row.name = query.value(2).toString();
        row.match = {row.url};
        row.size = query.value(3).toLongLong();
        break;
    case RowShape::FormEntry:
        row.name = query.value(1).toString();
        row.url = query.value(2).toString();
        row.match = {row.name, row.url};
        row.size = query.value(3).toLongLong();
        break;
    case RowShape::Download:
        row.match = {query.value(1).toString()};
        row.name = query.value(2).toString();
        row.url = query.value(3).toString();
        row.size = query.value(4).toLongLong() + row.url.toUtf8().size();
        break;
    }
    return row;
}

DatabaseResult readRows(const QSqlDatabase& db, BrowserDatabaseKind kind, const Layout& layout,
                        QList<DatabaseRow>& rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    auto readAll = [&](const QString& sql, TraceRecord record, RowShape shape) {
        if (!run(query, sql))
            return false;
        while (query.next())
            rows.append(rowOf(query, record, shape));
        return true;
    };
    bool read = true;
    switch (kind) {
    case BrowserDatabaseKind::FirefoxCookies:
        read = readAll(QStringLiteral("SELECT id, host, name, path, length(CAST(name AS BLOB)) + "
                                      "length(CAST(value AS BLOB)) FROM moz_cookies ORDER BY host, name, id"),
                       TraceRecord::FirefoxCookie, RowShape::Cookie);
        break;
    case BrowserDatabaseKind::FirefoxPlaces:
        // The pages of the history: every page visited, and every page no bookmark (nor any
        // other reference the browser counts) keeps.
        read = readAll(
            layout.placesForeignCount
                ? QStringLiteral("SELECT p.id, p.url, p.title, length(CAST(p.url AS BLOB)) + "
                                 "length(CAST(coalesce(p.title, '') AS BLOB)) FROM moz_places p "
                                 "WHERE EXISTS (SELECT 1 FROM moz_historyvisits v WHERE v.place_id = p.id) "
                                 "OR (NOT EXISTS (SELECT 1 FROM moz_bookmarks b WHERE b.fk = p.id) "
                                 "AND coalesce(p.foreign_count, 0) = 0) ORDER BY p.url, p.id")
                : QStringLiteral("SELECT p.id, p.url, p.title, length(CAST(p.url AS BLOB)) + "
                                 "length(CAST(coalesce(p.title, '') AS BLOB)) FROM moz_places p "
                                 "WHERE EXISTS (SELECT 1 FROM moz_historyvisits v WHERE v.place_id = p.id) "
                                 "OR NOT EXISTS (SELECT 1 FROM moz_bookmarks b WHERE b.fk = p.id) "
                                 "ORDER BY p.url, p.id"),
            TraceRecord::FirefoxPage, RowShape::Page);
        break;
    case BrowserDatabaseKind::FirefoxForms:
        read = readAll(QStringLiteral("SELECT id, fieldname, value, length(CAST(fieldname AS BLOB)) + "
                                      "length(CAST(value AS BLOB)) FROM moz_formhistory "
                                      "ORDER BY fieldname, value, id"),
                       TraceRecord::FirefoxFormEntry, RowShape::FormEntry);
        break;
    case BrowserDatabaseKind::ChromiumCookies:
        read = readAll(
            layout.chromiumEncryptedValue
                ? QStringLiteral(
                      "SELECT creation_utc, host_key, name, path, length(CAST(name AS BLOB)) + "
                      "length(CAST(value AS BLOB)) + coalesce(length(encrypted_value), 0) FROM cookies "
                      "ORDER BY host_key, name, creation_utc")
                : QStringLiteral(
                      "SELECT creation_utc, host_key, name, path, length(CAST(name AS BLOB)) + "
                      "length(CAST(value AS BLOB)) FROM cookies ORDER BY host_key, name, creation_utc"),
            TraceRecord::ChromiumCookie, RowShape::Cookie);
        break;
    case BrowserDatabaseKind::ChromiumHistory:
        read = readAll(QStringLiteral("SELECT id, url, title, length(CAST(url AS BLOB)) + "
                                      "length(CAST(coalesce(title, '') AS BLOB)) FROM urls ORDER BY url, id"),
                       TraceRecord::ChromiumPage, RowShape::Page) &&
               (!layout.chromiumDownloads ||
                readAll(QStringLiteral(
                            "SELECT d.id, d.guid, d.target_path, (SELECT c.url FROM downloads_url_chains c "
                            "WHERE c.id = d.id ORDER BY c.chain_index DESC LIMIT 1), "
                            "length(CAST(d.target_path AS BLOB)) FROM downloads d ORDER BY d.id"),
                        TraceRecord::ChromiumDownload, RowShape::Download));
        break;
    }
    if (!read)
        return fromError(query.lastError());
    return {};
}

// A statement that deletes what belongs to a row, run when its table has the column.
struct Deletion
{
    const char* table;
    const char* column;
    const char* sql; // the row's key as ":id"; null: nothing to run
};

template <std::size_t N>
bool deleteAll(const QSqlDatabase& db, const Layout& layout, const Deletion (&deletions)[N], qint64 key,
               QSqlError& error)
{
    for (const Deletion& deletion : deletions) {
        if (!deletion.sql || !layout.has(deletion.table, deletion.column))
            continue;
        QSqlQuery query(db);
        if (!query.prepare(QLatin1String(deletion.sql))) {
            error = query.lastError();
            return false;
        }
        query.bindValue(QStringLiteral(":id"), key);
        if (!query.exec()) {
            error = query.lastError();
            return false;
        }
    }
    return true;
}

// Deletes one row and what belongs to it alone. A row whose key now names something else is
// left alone; either way the row the search found is no longer there afterwards.
bool deleteRow(const QSqlDatabase& db, const Layout& layout, const DatabaseRow& row, QSqlError& error)
{
    QSqlQuery query(db);
    auto step = [&](const QString& sql, const QVariantList& values) {
        if (run(query, sql, values))
            return true;
        error = query.lastError();
        return false;
    };
    // Whether the key still names the row found, by the value given.
    auto stillNamed = [&](const QString& sql, const QString& expected, bool& named) {
        if (!run(query, sql, {row.key})) {
            error = query.lastError();
            return false;
        }
        named = query.next() && query.value(0).toString() == expected;
        query.finish();
        return true;
    };
    const QString first = row.match.value(0);
    const QString second = row.match.value(1);
    const QString third = row.match.value(2);
    bool named = false;
    switch (row.record) {
    case TraceRecord::FirefoxCookie:
        return step(
            QStringLiteral("DELETE FROM moz_cookies WHERE id = ? AND host = ? AND name = ? AND path = ?"),
            {row.key, first, second, third});
    case TraceRecord::FirefoxFormEntry:
        return step(
            QStringLiteral("DELETE FROM moz_formhistory WHERE id = ? AND fieldname = ? AND value = ?"),
            {row.key, first, second});
    case TraceRecord::ChromiumCookie:
        return step(
            QStringLiteral(
                "DELETE FROM cookies WHERE creation_utc = ? AND host_key = ? AND name = ? AND path = ?"),
            {row.key, first, second, third});
    case TraceRecord::FirefoxPage: {
        if (!stillNamed(QStringLiteral("SELECT url FROM moz_places WHERE id = ?"), first, named))
            return false;
        if (!named)
            return true;
        // What the browser keeps of the visits and of the page's use beside them goes too,
        // also for a page a bookmark keeps.
        const Deletion visitsAndUse[] = {
            {"moz_historyvisits_extra", "visit_id",
             "DELETE FROM moz_historyvisits_extra WHERE visit_id IN "
             "(SELECT id FROM moz_historyvisits WHERE place_id = :id)"},
            {"moz_historyvisits", "place_id", "DELETE FROM moz_historyvisits WHERE place_id = :id"},
            {"moz_inputhistory", "place_id", "DELETE FROM moz_inputhistory WHERE place_id = :id"},
            {"moz_places_metadata", "place_id", "DELETE FROM moz_places_metadata WHERE place_id = :id"},
            {"moz_places_metadata", "referrer_place_id",
             "DELETE FROM moz_places_metadata WHERE referrer_place_id = :id"},
            // A download is kept as annotations of the page it came from (its file's address).
            {"moz_annos", "place_id",
             layout.has("moz_anno_attributes", "name")
                 ? "DELETE FROM moz_annos WHERE place_id = :id AND anno_attribute_id IN "
                   "(SELECT id FROM moz_anno_attributes WHERE name LIKE 'downloads/%')"
                 : nullptr},
        };
        if (!deleteAll(db, layout, visitsAndUse, row.key, error))
            return false;
        // The page of a bookmark stays: only its visits go.
        if (!step(
                layout.placesForeignCount
                    ? QStringLiteral("DELETE FROM moz_places WHERE id = ? AND coalesce(foreign_count, 0) = 0 "
                                     "AND NOT EXISTS (SELECT 1 FROM moz_bookmarks WHERE fk = ?)")
                    : QStringLiteral("DELETE FROM moz_places WHERE id = ? "
                                     "AND NOT EXISTS (SELECT 1 FROM moz_bookmarks WHERE fk = ?)"),
                {row.key, row.key}))
            return false;
        const bool kept = query.numRowsAffected() == 0;
        if (kept) {
            // A page kept for its bookmark no longer says when and how often it was visited.
            for (const char* column : {"visit_count", "typed"})
                if (layout.has("moz_places", column) &&
                    !step(QStringLiteral("UPDATE moz_places SET %1 = 0 WHERE id = ?")
                              .arg(QLatin1String(column)),
                          {row.key}))
                    return false;
            if (layout.has("moz_places", "last_visit_date") &&
                !step(QStringLiteral("UPDATE moz_places SET last_visit_date = NULL WHERE id = ?"), {row.key}))
                return false;
            return true;
        }
        const Deletion pageOwn[] = {
            {"moz_annos", "place_id", "DELETE FROM moz_annos WHERE place_id = :id"},
            {"moz_places_extra", "place_id", "DELETE FROM moz_places_extra WHERE place_id = :id"},
        };
        return deleteAll(db, layout, pageOwn, row.key, error);
    }
    case TraceRecord::ChromiumPage: {
        if (!stillNamed(QStringLiteral("SELECT url FROM urls WHERE id = ?"), first, named))
            return false;
        if (!named)
            return true;
        // The visits' annotations, clusters and sources name the page through its visits; the
        // segments, visited links and search terms through the page.
        const Deletion everything[] = {
            {"visit_source", "id",
             "DELETE FROM visit_source WHERE id IN (SELECT id FROM visits WHERE url = :id)"},
            {"content_annotations", "visit_id",
             "DELETE FROM content_annotations WHERE visit_id IN (SELECT id FROM visits WHERE url = :id)"},
            {"context_annotations", "visit_id",
             "DELETE FROM context_annotations WHERE visit_id IN (SELECT id FROM visits WHERE url = :id)"},
            {"clusters_and_visits", "visit_id",
             "DELETE FROM clusters_and_visits WHERE visit_id IN (SELECT id FROM visits WHERE url = :id)"},
            {"cluster_visit_duplicates", "visit_id",
             "DELETE FROM cluster_visit_duplicates WHERE visit_id IN (SELECT id FROM visits WHERE url = "
             ":id)"},
            {"cluster_visit_duplicates", "duplicate_visit_id",
             "DELETE FROM cluster_visit_duplicates WHERE duplicate_visit_id IN "
             "(SELECT id FROM visits WHERE url = :id)"},
            {"visits", "url", "DELETE FROM visits WHERE url = :id"},
            {"keyword_search_terms", "url_id", "DELETE FROM keyword_search_terms WHERE url_id = :id"},
            {"segment_usage", "segment_id",
             "DELETE FROM segment_usage WHERE segment_id IN (SELECT id FROM segments WHERE url_id = :id)"},
            {"segments", "url_id", "DELETE FROM segments WHERE url_id = :id"},
            {"visited_links", "link_url_id", "DELETE FROM visited_links WHERE link_url_id = :id"},
            {"typed_url_sync_metadata", "storage_key",
             "DELETE FROM typed_url_sync_metadata WHERE storage_key = :id"},
            {"urls", "id", "DELETE FROM urls WHERE id = :id"},
        };
        return deleteAll(db, layout, everything, row.key, error);
    }
    case TraceRecord::ChromiumDownload:
        if (!layout.chromiumDownloads)
            return true;
        if (!stillNamed(QStringLiteral("SELECT guid FROM downloads WHERE id = ?"), first, named))
            return false;
        if (!named)
            return true;
        if (!step(QStringLiteral("DELETE FROM downloads_url_chains WHERE id = ?"), {row.key}))
            return false;
        return step(QStringLiteral("DELETE FROM downloads WHERE id = ?"), {row.key});
    case TraceRecord::None:
        break;
    }
    return true;
}

bool exec(const QSqlDatabase& db, const QString& sql, QSqlError& error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    error = query.lastError();
    return false;
}

// After the rows: what only the deleted rows kept alive. The browsers run without foreign
// keys being enforced, so the rows their schema would have deleted along ("ON DELETE CASCADE")
// are deleted here, until none is left that names a row gone.
bool tidyUp(const QSqlDatabase& db, const Layout& layout, QSqlError& error)
{
    struct Tidy
    {
        const char* table;
        const char* column;
        const char* sql;
    };
    const Tidy tidies[] = {
        // A host stays listed as an origin while any page of it is left.
        {"moz_origins", "id",
         layout.has("moz_places", "origin_id")
             ? "DELETE FROM moz_origins WHERE NOT EXISTS (SELECT 1 FROM moz_places p WHERE p.origin_id = "
               "moz_origins.id)"
             : nullptr},
        {"moz_places_metadata_search_queries", "id",
         layout.has("moz_places_metadata", "search_query_id")
             ? "DELETE FROM moz_places_metadata_search_queries WHERE id NOT IN (SELECT search_query_id FROM "
               "moz_places_metadata WHERE search_query_id IS NOT NULL)"
             : nullptr},
        {"clusters", "cluster_id",
         layout.has("clusters_and_visits", "cluster_id")
             ? "DELETE FROM clusters WHERE cluster_id NOT IN (SELECT cluster_id FROM clusters_and_visits)"
             : nullptr},
        {"cluster_keywords", "cluster_id",
         layout.has("clusters", "cluster_id")
             ? "DELETE FROM cluster_keywords WHERE cluster_id NOT IN (SELECT cluster_id FROM clusters)"
             : nullptr},
    };
    for (const Tidy& tidy : tidies)
        if (tidy.sql && layout.has(tidy.table, tidy.column) && !exec(db, QLatin1String(tidy.sql), error))
            return false;

    for (int pass = 0; pass < 16; ++pass) {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT c.\"table\", c.rowid FROM pragma_foreign_key_check AS c "
                                       "JOIN pragma_foreign_key_list(c.\"table\") AS f ON f.id = c.fkid "
                                       "WHERE upper(f.on_delete) = 'CASCADE' AND c.rowid IS NOT NULL"))) {
            error = check.lastError();
            return false;
        }
        QList<std::pair<QString, qint64>> orphans;
        while (check.next())
            orphans.append({check.value(0).toString(), check.value(1).toLongLong()});
        check.finish();
        if (orphans.isEmpty())
            return true;
        QSqlQuery remove(db);
        for (const auto& [table, rowid] : std::as_const(orphans)) {
            QString quoted = table;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            if (!run(remove, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(quoted), {rowid})) {
                error = remove.lastError();
                return false;
            }
        }
    }
    return true;
}

// Whether a journal beside the database holds anything: a write-ahead log or a rollback
// journal with content.
bool hasJournal(const QString& path)
{
    for (const char* suffix : {"-wal", "-journal"}) {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &st) == 0 && st.st_size > 0)
            return true;
    }
    return false;
}

// Copies a regular file opened without following a link; a missing one is no error and makes
// no copy.
bool copyPlainFile(const QString& from, const QString& to, QString* why)
{
    const int fd =
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile source;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = QStringLiteral("not a plain file");
        return false;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *why = target.errorString();
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0) {
            *why = source.errorString();
            return false;
        }
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n) {
            *why = target.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

QStringList DatabaseCompanionFiles(const QString& path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-journal"), path + QStringLiteral("-shm")};
}

bool IsSafeDatabaseFile(const QString& root, const QString& path)
{
    if (!platform::isInsideWithoutLinks(root, path))
        return false;
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // SQLite opens its journal files by name: a link put there would be written through.
    for (const QString& companion : DatabaseCompanionFiles(path))
        if (!isRegularOrMissing(companion))
            return false;
    return true;
}

DatabaseResult ReadDatabaseRows(const QString& root, const QString& path, BrowserDatabaseKind kind,
                                QList<DatabaseRow>& rows)
{
    rows.clear();
    if (!IsSafeDatabaseFile(root, path))
        return {DatabaseStatus::Failed, QStringLiteral("not a plain file")};
    // A search changes nothing of the profile. Without a journal the file alone is the whole
    // database and is read as it lies; a write-ahead log or a journal a crash left would be
    // folded into the file by any connection that may write, so then a private copy of the
    // three is read, which SQLite sees exactly as the browser will.
    QTemporaryDir copyFolder;
    QString readFrom = path;
    Connection::Mode mode = Connection::Mode::Immutable;
    if (hasJournal(path)) {
        if (!copyFolder.isValid())
            return {DatabaseStatus::Failed, copyFolder.errorString()};
        readFrom = copyFolder.filePath(QStringLiteral("copy.sqlite"));
        QString why;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            if (!copyPlainFile(path + suffix, readFrom + suffix, &why))
                return {DatabaseStatus::Failed, why};
        }
        mode = Connection::Mode::ReadWrite;
    }
    Connection connection(readFrom, mode);
    if (!connection.isOpen())
        return fromError(connection.openError());
    Layout layout;
    DatabaseResult result = readLayout(connection.db(), kind, layout);
    if (result.ok())
        result = readRows(connection.db(), kind, layout, rows);
    if (!result.ok())
        rows.clear();
    return result;
}

DatabaseResult DeleteDatabaseRows(const QString& root, const QString& path, BrowserDatabaseKind kind,
                                  QList<DatabaseRow>& rows, const DeletionHooks& hooks)
{
    for (DatabaseRow& row : rows)
        row.deleted = false;
    if (!IsSafeDatabaseFile(root, path))
        return {DatabaseStatus::Failed, QStringLiteral("not a plain file")};
    Connection connection(path);
    if (!connection.isOpen())
        return fromError(connection.openError());
    const QSqlDatabase db = connection.db();
    QSqlError error;
    {
        // A damaged file is left as it is: the browser may still save what it can.
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")))
            return fromError(check.lastError());
        if (!check.next())
            return damaged(QStringLiteral("quick_check"));
        const QString verdict = check.value(0).toString();
        if (verdict != QLatin1String("ok"))
            return damaged(verdict);
    }
    Layout layout;
    DatabaseResult result = readLayout(db, kind, layout);
    if (!result.ok())
        return result;
    {
        // Whatever a write-ahead log still holds goes into the file first, so the backup of the
        // file is the whole database.
        QSqlQuery checkpoint(db);
        if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            return fromError(checkpoint.lastError());
        if (checkpoint.next() && checkpoint.value(0).toInt() != 0)
            return {DatabaseStatus::Locked, QStringLiteral("database is locked")};
    }
    // From here on no other program writes to the database until the end of the transaction.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return fromError(error);
    auto rollback = [&](const DatabaseResult& why) {
        QSqlError ignored;
        exec(db, QStringLiteral("ROLLBACK"), ignored);
        for (DatabaseRow& row : rows)
            row.deleted = false;
        return why;
    };
    if (hooks.backup) {
        for (const QString& file :
             QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
            QString why;
            if (!hooks.backup(file, &why))
                return rollback({DatabaseStatus::Failed, why});
        }
    }
    for (DatabaseRow& row : rows) {
        if (hooks.aborted && hooks.aborted())
            break;
        if (!deleteRow(db, layout, row, error))
            return rollback(fromError(error));
        row.deleted = true;
        if (hooks.step)
            hooks.step(row);
    }
    if (!tidyUp(db, layout, error))
        return rollback(fromError(error));
    if (!exec(db, QStringLiteral("COMMIT"), error))
        return rollback(fromError(error));
    // The deleted rows' bytes stay in the file's free pages until it is compacted; a failed
    // compaction leaves the rows deleted all the same.
    exec(db, QStringLiteral("VACUUM"), error);
    return {};
}
