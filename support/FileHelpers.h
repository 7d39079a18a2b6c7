// File and folder helpers. Paths are native paths; folders may end with a separator.
// Failures are reported by the result, never shown.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Machine;
}

// The native path of a special folder (CSIDL number) of the machine; empty when unknown.
QString GetSpecialFolderPath(const platform::Machine& machine, int csidl);
// True when the file cannot be opened for exclusive reading and writing, also when it is missing.
bool IsFileLocked(const QString& path);
// Size of the first entry matching the path (wildcards allowed); -1 for none or a folder.
qint64 GetFileSize64(const QString& path);
// Moves the file to the recycle bin; false when it does not exist or the move is refused.
bool DeleteToRecycleBin(const QString& path);
// Appends the names of the folder's sub-folders that do not begin with ".".
void ListSubFolders(const QString& folder, QStringList& list);
// Appends folder + name of every file (not folder) matching the mask ("*.*" matches all).
void FindFiles(const QString& folder, const QString& mask, QStringList& list);
// As FindFiles, then the same in every sub-folder; symbolic links to folders are not followed.
void FindFilesRecursive(const QString& folder, const QString& mask, QStringList& list);
