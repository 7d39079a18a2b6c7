// Files are replaced whole or not at all: a crash or a full disk never leaves half a file.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes the bytes to a temporary file beside the path and renames it over the path; on
// failure the old file stays as it was and *reason tells the system's why.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

} // namespace platform
