// Reading a data file whole, as data that someone else may have put there: never through a
// symbolic link, never waiting on a pipe or device, never more than a kind of file can hold.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace platform {

// The most each kind of file is read; anything larger is refused as unreadable.
namespace datalimit {
constexpr qint64 kRegistryHive = qint64(256) << 20; // a hive exported whole by the registry editor
constexpr qint64 kHosts = qint64(64) << 20;         // ad-block lists run to a few hundred thousand lines
constexpr qint64 kFirefoxPrefs = qint64(32) << 20;  // prefs.js and user.js
constexpr qint64 kStyleSheet = qint64(8) << 20;     // userChrome.css and userContent.css
constexpr qint64 kUrlCacheIndex = qint64(64) << 20; // the old browser's cache index
constexpr qint64 kSettingsFile = qint64(1) << 20;   // machine.ini and other small settings
constexpr qint64 kBackedUpFile = qint64(1) << 30;   // any file a backup keeps whole (a browser database)
} // namespace datalimit

enum class DataFileError
{
    None,
    Missing,    // nothing at the path
    Link,       // the last component is a symbolic link
    NotRegular, // a folder, pipe, socket or device
    TooLarge,   // larger than the limit (also when it grows beyond it while read)
    Unreadable, // no access or a read error; the reason says which
};

struct DataFileResult
{
    DataFileError error = DataFileError::None;
    int errorNumber = 0; // the system's error number, where there was one
    QString reason;      // the system's words (English), for logs and technical details
    bool ok() const { return error == DataFileError::None; }
};

// Opens the file with O_NOFOLLOW|O_NONBLOCK, checks it is a regular file and reads at most
// maxBytes; anything else fails with the result saying why. *status gets the file's status as
// it was opened. The folders above are the caller's to check. A file that the system itself may
// keep as a link (/etc/hosts) is read through one with `followLink`; it still must lead to a
// regular file.
std::optional<QByteArray> readDataFile(const QString& path, qint64 maxBytes, DataFileResult* result = nullptr,
                                       struct stat* status = nullptr, bool followLink = false);

// True when the path names a regular file, seen without following a link in its last component.
bool isRegularDataFile(const QString& path);

} // namespace platform
