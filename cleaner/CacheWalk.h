// The files of a browser's cache folder, found with one read of each folder: a folder is
// opened relative to the one above it, never through a symbolic link, and each entry's type and
// size come from one look at it relative to its open folder. Links are never followed and
// never listed, so every path the walk yields was reached without one.
#pragma once

#include <QString>

#include <functional>

namespace cachewalk {

enum class Order
{
    // Each folder's files sorted by name without regard to case, then its sub-folders in the
    // same order, leaving out those whose name begins with "."; as the machine's folder lists
    // are read.
    SortedFilesFirst,
    // Depth first, in the order the system reads each folder; every sub-folder is entered.
    AsRead,
};

// Calls `file` for every regular file below `folder` with the path from `folder` down (names
// joined by "/", beginning without one; valid during the call) and the file's size. `proceed` is asked every
// few dozen entries; the walk stops when it says no. False when the walk was stopped or `folder` could not be
// opened as a folder (a link there is not followed).
bool walkFiles(const QString& folder, Order order,
               const std::function<void(const QString& relative, qint64 size)>& file,
               const std::function<bool()>& proceed);

} // namespace cachewalk
