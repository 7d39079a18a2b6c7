// The rows of a browser's SQLite databases that the cleaner lists and deletes: cookies, the
// pages and visits of the history, form entries and downloads. A database is changed only
// through SQLite, in one transaction, with bound values; bookmarks, saved logins and settings
// live in other tables or files and are never touched.
#pragma once

#include "TraceListModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class BrowserDatabaseKind
{
    FirefoxCookies,  // cookies.sqlite
    FirefoxPlaces,   // places.sqlite: pages and visits; bookmarks stay
    FirefoxForms,    // formhistory.sqlite
    ChromiumCookies, // Cookies
    ChromiumHistory, // History: pages with their visits and search terms, downloads
};

enum class DatabaseStatus
{
    Ok,
    Locked,  // another program holds it
    Damaged, // not a database, damaged, or not laid out as the browser lays it out
    Failed,  // anything else (the backup could not be made, a write failed)
};

struct DatabaseResult
{
    DatabaseStatus status = DatabaseStatus::Ok;
    QString detail; // the engine's words, for the message
    bool ok() const { return status == DatabaseStatus::Ok; }
};

// One row as the cleaner shows it and finds it again.
struct DatabaseRow
{
    TraceRecord record = TraceRecord::None;
    qint64 key = 0;
    QStringList match; // the values the row must still have when it is deleted
    QString name;      // cookie name, page title, form field, download target
    QString url;       // site of a cookie, address of a page or download, a form entry's value
    qint64 size = 0;   // the bytes of its texts
    bool deleted = false;
};

// The database file is checked first: a regular file inside `root`, reached without symbolic
// links, with no link or folder in place of its journal files.
bool IsSafeDatabaseFile(const QString& root, const QString& path);

// Reads the rows the cleaner offers from the database.
DatabaseResult ReadDatabaseRows(const QString& root, const QString& path, BrowserDatabaseKind kind,
                                QList<DatabaseRow>& rows);

struct DeletionHooks
{
    // Keeps the database's files as they are before anything changes; false stops the deletion.
    std::function<bool(const QString& file, QString* error)> backup;
    std::function<bool()> aborted;                // checked before each row
    std::function<void(const DatabaseRow&)> step; // after each row, deleted or not
};

// Deletes the rows in one transaction, after checking the database and backing it up, then
// compacts the file. Each row deleted gets `deleted` set; with any error nothing is changed.
DatabaseResult DeleteDatabaseRows(const QString& root, const QString& path, BrowserDatabaseKind kind,
                                  QList<DatabaseRow>& rows, const DeletionHooks& hooks);

// The file names of a database's companions that SQLite keeps beside it.
QStringList DatabaseCompanionFiles(const QString& path);
