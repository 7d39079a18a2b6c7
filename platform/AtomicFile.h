// Files are replaced whole or not at all: a crash or a full disk never leaves half a file.
#pragma once

#include <QByteArray>
#include <QString>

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
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                        int* errorNumber = nullptr);

} // namespace platform
