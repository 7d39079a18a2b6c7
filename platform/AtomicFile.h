// Files are replaced whole or not at all: a crash or a full disk never leaves half a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace platform {

// Writes the bytes to a temporary file beside the path and renames it over the path; on
// failure the old file stays as it was and *reason tells the system's why.
//
// A path whose last component is a symbolic link is refused (nothing is written, the link and
// what it leads to stay as they are): a save never writes through a link, and replacing the
// link by a file would silently cut what someone linked on purpose. Should the path become a
// link between that check and the rename, the rename replaces the link itself, never its
// target. The folders above the path are the caller's to check.
//
// The new file keeps the owner, group and permission bits of the file it replaces, as far as
// the process may set them (an owner it may not give is left at the process's own); a new file
// gets the permissions a plain create would give it (0666 less the umask).
//
// *errorNumber gets the system's error number of a failure (0 on success, and for a link that
// is refused), for callers that tell the user the reason in their own words.
struct SaveOptions
{
    // When set, the path must lie below this folder, and every folder from it down to the file is
    // opened without following a symbolic link (a link on the way fails with ELOOP): the file is
    // written where it stands, even if someone swaps a folder for a link meanwhile. The root
    // itself may be reached through links; it is the program's choice, not the data's.
    QString root;
    // The owner, group and permissions the new file gets instead of those of the file it
    // replaces (a restore puts back what a backup kept).
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
    std::optional<mode_t> mode;
};

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                        int* errorNumber = nullptr, const SaveOptions& options = {});

// Removes a file (never a folder) below root, the folders on the way opened as a save with a root
// opens them. A missing file is no failure.
bool removeFileBelow(const QString& root, const QString& path, QString* reason = nullptr,
                     int* errorNumber = nullptr);

// What a save leaves behind when its process dies between writing the temporary beside a file and
// renaming it: regular files in `folder` named `<name>.<suffix>`, `name` one of `names` and the
// suffix one a save gives (6 to 13 letters and digits), unchanged for at least `age`. Removes
// those, never a link or anything else; answers how many went.
int removeStaleTemporaries(const QString& folder, const QStringList& names, qint64 ageSeconds);
constexpr qint64 kStaleTemporaryAgeSeconds = 60 * 60;

// Opens the folder that holds `path` for *at() calls: below `root` (when not empty) folder by
// folder without following links, else the folder as it is reached. Sets `leaf` to the file's
// name; -1 with errno on failure (ELOOP for a link on the way, EXDEV for a path outside root).
int openParentFolder(const QString& root, const QString& path, QByteArray& leaf);

} // namespace platform
