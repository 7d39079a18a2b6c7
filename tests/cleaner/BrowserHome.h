// A home folder for the tests of the cleaner on this computer: Firefox and Chromium-family
// profiles with real SQLite databases in the browsers' layouts (the tables and columns the
// cleaner uses, beside a table it must leave alone), cache files, bookmarks and saved logins.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace browser_home {

inline int& connectionCounter()
{
    static int n = 0;
    return n;
}

// Runs statements on a database of its own connection (made when missing).
inline void exec(const QString& path, const QStringList& statements)
{
    // Each call takes a new connection name, e.g. "browser-home-1" on the first call of the
    // process, so the connection added here never collides with one from an earlier exec or rows
    // call.
    const QString name = QStringLiteral("browser-home-%1").arg(++connectionCounter());
    {
        // The handle lives only inside this block, so it is gone by the time removeDatabase runs
        // after the block; the SQLite driver creates the file at path when it does not exist yet.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // ASSERT_TRUE returns from this void helper on failure and fails the calling test with the
        // driver's error text.
        ASSERT_TRUE(db.open()) << qPrintable(db.lastError().text());
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            // Statements run one by one in list order; the first that fails stops the rest and the
            // message names that statement and the driver error.
            ASSERT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The rows of a query, each as its values joined by "|".
inline QStringList rows(const QString& path, const QString& sql)
{
    // Result rows in query order; an empty list means the query ran and matched nothing.
    QStringList result;
    const QString name = QStringLiteral("browser-home-%1").arg(++connectionCounter());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Instead of failing the test, an unopenable database yields the single row "<cannot
        // open>", so a comparison against the expected rows shows what went wrong.
        if (!db.open())
            return {QStringLiteral("<cannot open>")};
        QSqlQuery query(db);
        // A failing statement likewise comes back as one row, "<error> " followed by the driver's
        // message.
        if (!query.exec(sql))
            return {QStringLiteral("<error> ") + query.lastError().text()};
        while (query.next()) {
            QStringList values;
            // Every column of the current row is turned into text and joined, so a row (1, 'abc',
            // NULL) becomes "1|abc|", a NULL giving an empty field.
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            result << values.join(QLatin1Char('|'));
        }
        // The statement is finished and the database closed before the scope ends and the
        // connection is removed.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Whole file content, or the text "<missing>" when the file cannot be opened, so an absent file
// never compares equal to an empty one.
inline QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void write(const QString& path, const QByteArray& content)
{
    // Parent folders are made first, so callers may write deep paths such as cache entries without
    // creating folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate replaces any earlier content; on failure the test stops and the path is printed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

// Paths of one fake Firefox profile as filled in by addFirefox; the accessors derive each data
// file from the profile folder.
struct Firefox
{
    QString root;    // the browser's folder (profiles.ini)
    QString profile; // the profile folder
    QString cache;   // the profile's cache2 folder
    QString cookies() const { return profile + QStringLiteral("/cookies.sqlite"); }
    QString places() const { return profile + QStringLiteral("/places.sqlite"); }
    QString forms() const { return profile + QStringLiteral("/formhistory.sqlite"); }
    QString logins() const { return profile + QStringLiteral("/logins.json"); }
};

// Paths of one fake Chromium-family profile as filled in by addChromium; the accessors derive the
// data files from the profile folder.
struct ChromiumFamily
{
    QString root;    // the user data folder
    QString profile; // the profile folder (the user data folder itself for Opera)
    QString cache;   // the profile's cache folder
    QString cookies() const { return profile + QStringLiteral("/Cookies"); }
    QString history() const { return profile + QStringLiteral("/History"); }
    QString logins() const { return profile + QStringLiteral("/Login Data"); }
    QString bookmarks() const { return profile + QStringLiteral("/Bookmarks"); }
};

// A Firefox profile below `home`: `place` is where profiles.ini lives, `cachePlace` the
// browser's cache folder; `wal` keeps the databases in write-ahead-log mode as Firefox does.
inline Firefox addFirefox(const QString& home, const QString& place = QStringLiteral(".mozilla/firefox"),
                          const QString& cachePlace = QStringLiteral(".cache/mozilla/firefox"),
                          const QString& folder = QStringLiteral("abcd1234.default-release"),
                          bool wal = false)
{
    // With home "/h" and the defaults: root "/h/.mozilla/firefox", profile
    // "/h/.mozilla/firefox/abcd1234.default-release", cache
    // "/h/.cache/mozilla/firefox/abcd1234.default-release/cache2".
    Firefox ff;
    ff.root = home + QLatin1Char('/') + place;
    ff.profile = ff.root + QLatin1Char('/') + folder;
    ff.cache = home + QLatin1Char('/') + cachePlace + QLatin1Char('/') + folder + QStringLiteral("/cache2");
    QDir().mkpath(ff.profile);
    // profiles.ini names the folder both as the install's default and as Profile0 with
    // IsRelative=1, so a reader resolving it from root arrives at ff.profile.
    write(
        ff.root + QStringLiteral("/profiles.ini"),
        QStringLiteral("[Install4F96D1932A9F858E]\nDefault=%1\nLocked=1\n\n[Profile0]\nName=default-release\n"
                       "IsRelative=1\nPath=%1\nDefault=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n")
            .arg(folder)
            .toUtf8());
    const QString mode =
        wal ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA user_version=0");
    exec(ff.cookies(),
         {mode,
          QStringLiteral(
              "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', "
              "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER)"),
          QStringLiteral(
              "INSERT INTO moz_cookies VALUES (1, '', 'session', 'abc123', 'news.example', '/', 0)"),
          QStringLiteral(
              "INSERT INTO moz_cookies VALUES (2, '', '_ga', 'GA1.2.3', '.tracker.example', '/', 0)"),
          QStringLiteral(
              "INSERT INTO moz_cookies VALUES (3, '', 'login', 'secret', 'www.kept.example', '/', 0)"),
          QStringLiteral("INSERT INTO moz_cookies VALUES (4, '', 'lang', 'de', '.kept.example', '/', 0)")});
    // Pages 1 and 2 are only visited (foreign_count 0), page 3 is visited and bookmarked, page 4
    // is bookmarked but has visit_count 0 and no visit row; foreign_count 1 matches the bookmark
    // rows whose fk points at pages 3 and 4.
    exec(ff.places(),
         {mode,
          QStringLiteral(
              "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
              "visit_count INTEGER DEFAULT 0, foreign_count INTEGER DEFAULT 0 NOT NULL)"),
          QStringLiteral("CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, "
                         "place_id INTEGER, visit_date INTEGER)"),
          QStringLiteral(
              "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
              "parent INTEGER, title LONGVARCHAR)"),
          QStringLiteral("CREATE TABLE moz_meta (key TEXT PRIMARY KEY, value NOT NULL)"),
          QStringLiteral(
              "INSERT INTO moz_places VALUES (1, 'https://news.example/today', 'News of today', 2, 0)"),
          QStringLiteral("INSERT INTO moz_places VALUES (2, 'https://shop.example/cart', 'Your cart', 1, 0)"),
          QStringLiteral(
              "INSERT INTO moz_places VALUES (3, 'https://bookmarked.example/', 'A bookmarked page', 1, 1)"),
          QStringLiteral(
              "INSERT INTO moz_places VALUES (4, 'https://only-bookmark.example/', 'Never visited', 0, 1)"),
          QStringLiteral("INSERT INTO moz_historyvisits VALUES (1, 0, 1, 1700000000000000)"),
          QStringLiteral("INSERT INTO moz_historyvisits VALUES (2, 1, 1, 1700000001000000)"),
          QStringLiteral("INSERT INTO moz_historyvisits VALUES (3, 0, 2, 1700000002000000)"),
          QStringLiteral("INSERT INTO moz_historyvisits VALUES (4, 0, 3, 1700000003000000)"),
          QStringLiteral("INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 'menu')"),
          QStringLiteral("INSERT INTO moz_bookmarks VALUES (2, 1, 3, 1, 'A bookmarked page')"),
          QStringLiteral("INSERT INTO moz_bookmarks VALUES (3, 1, 4, 1, 'Never visited')"),
          QStringLiteral("INSERT INTO moz_meta VALUES ('origin_frecency_count', 5)")});
    // Two form entries: a search field value and an email value.
    exec(ff.forms(),
         {mode,
          QStringLiteral("CREATE TABLE moz_formhistory (id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, "
                         "value TEXT NOT NULL, timesUsed INTEGER)"),
          QStringLiteral("INSERT INTO moz_formhistory VALUES (1, 'q', 'linkpace download', 3)"),
          QStringLiteral("INSERT INTO moz_formhistory VALUES (2, 'email', 'me@mail.example', 1)")});
    // logins.json holds a single login for news.example, the same host as the first cookie and
    // first place.
    write(ff.logins(),
          "{\"logins\":[{\"hostname\":\"https://news.example\",\"encryptedUsername\":\"MDIEEPgAAAA\"}]}");
    // Cache content totals 2178 bytes: entries of 100 and 2048 bytes plus a 30-byte index.
    write(ff.cache + QStringLiteral("/entries/0A1B2C3D"), QByteArray(100, 'a'));
    write(ff.cache + QStringLiteral("/entries/4E5F6A7B"), QByteArray(2048, 'b'));
    write(ff.cache + QStringLiteral("/index"), QByteArray(30, 'i'));
    return ff;
}

// A Chromium-family profile: `config` is the user data folder below `home`, `profile` the
// profile's sub-folder (empty: the user data folder itself, as Opera keeps it).
inline ChromiumFamily addChromium(const QString& home,
                                  const QString& config = QStringLiteral(".config/chromium"),
                                  const QString& cachePlace = QStringLiteral(".cache/chromium"),
                                  const QString& profile = QStringLiteral("Default"))
{
    // With home "/h" and defaults: root "/h/.config/chromium", profile
    // "/h/.config/chromium/Default", cache "/h/.cache/chromium/Default"; with an empty profile,
    // profile equals root and cache is "/h/.cache/chromium" with no sub-folder.
    ChromiumFamily c;
    c.root = home + QLatin1Char('/') + config;
    c.profile = profile.isEmpty() ? c.root : c.root + QLatin1Char('/') + profile;
    c.cache =
        home + QLatin1Char('/') + cachePlace + (profile.isEmpty() ? QString() : QLatin1Char('/') + profile);
    QDir().mkpath(c.profile);
    // The first cookie keeps value empty and carries its data in encrypted_value; the other two
    // have plain values and an empty blob.
    exec(
        c.cookies(),
        {QStringLiteral("CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)"),
         QStringLiteral("INSERT INTO meta VALUES ('version', '21')"),
         QStringLiteral(
             "CREATE TABLE cookies (creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, "
             "top_frame_site_key TEXT NOT NULL DEFAULT '', name TEXT NOT NULL, value TEXT NOT NULL, "
             "encrypted_value BLOB NOT NULL DEFAULT '', path TEXT NOT NULL, expires_utc INTEGER NOT NULL "
             "DEFAULT 0)"),
         QStringLiteral("INSERT INTO cookies VALUES (13300000000000001, '.video.example', '', 'VISITOR', '', "
                        "x'7631305f0102', '/', 0)"),
         QStringLiteral(
             "INSERT INTO cookies VALUES (13300000000000002, 'www.kept.example', '', 'sid', 'abc', x'', "
             "'/', 0)"),
         QStringLiteral(
             "INSERT INTO cookies VALUES (13300000000000003, 'ads.example', '', 'id', '42', x'', '/', "
             "0)")});
    // Two URLs with one visit each; URL 2 has a keyword search term, and download 1 has a redirect
    // chain of two URLs at chain_index 0 and 1.
    exec(
        c.history(),
        {QStringLiteral("CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)"),
         QStringLiteral("INSERT INTO meta VALUES ('version', '66')"),
         QStringLiteral(
             "CREATE TABLE urls (id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
             "visit_count INTEGER DEFAULT 0 NOT NULL)"),
         QStringLiteral(
             "CREATE TABLE visits (id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER)"),
         QStringLiteral(
             "CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL, "
             "term LONGVARCHAR NOT NULL)"),
         QStringLiteral("CREATE TABLE downloads (id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, target_path "
                        "LONGVARCHAR NOT NULL)"),
         QStringLiteral(
             "CREATE TABLE downloads_url_chains (id INTEGER NOT NULL, chain_index INTEGER NOT NULL, url "
             "LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index))"),
         QStringLiteral("INSERT INTO urls VALUES (1, 'https://video.example/watch?v=1', 'A video', 1)"),
         QStringLiteral(
             "INSERT INTO urls VALUES (2, 'https://search.example/?q=linkpace', 'linkpace - Search', 1)"),
         QStringLiteral("INSERT INTO visits VALUES (1, 1, 13300000000000000)"),
         QStringLiteral("INSERT INTO visits VALUES (2, 2, 13300000001000000)"),
         QStringLiteral("INSERT INTO keyword_search_terms VALUES (1, 2, 'linkpace')"),
         QStringLiteral("INSERT INTO downloads VALUES (1, 'A1B2C3D4-0000-0000-0000-000000000001', "
                        "'/home/user/Downloads/setup.tar.gz')"),
         QStringLiteral("INSERT INTO downloads_url_chains VALUES (1, 0, 'https://dl.example/setup')"),
         QStringLiteral(
             "INSERT INTO downloads_url_chains VALUES (1, 1, 'https://mirror.example/setup.tar.gz')")});
    // One saved login for video.example with a non-empty password blob.
    exec(c.logins(),
         {QStringLiteral("CREATE TABLE logins (origin_url VARCHAR NOT NULL, username_value VARCHAR, "
                         "password_value BLOB)"),
          QStringLiteral("INSERT INTO logins VALUES ('https://video.example/', 'me', x'763130')")});
    // The single bookmark points at the same URL as history row 1, so history and bookmarks
    // overlap on that page.
    write(c.bookmarks(), "{\"roots\":{\"bookmark_bar\":{\"children\":[{\"name\":\"A video\",\"type\":\"url\","
                         "\"url\":\"https://video.example/watch?v=1\"}]}}}");
    // Two cache files, 500 bytes in Cache/Cache_Data and 64 bytes in Code Cache/js, both below
    // c.cache.
    write(c.cache + QStringLiteral("/Cache/Cache_Data/f_000001"), QByteArray(500, 'f'));
    write(c.cache + QStringLiteral("/Code Cache/js/index"), QByteArray(64, 'j'));
    return c;
}

} // namespace browser_home
