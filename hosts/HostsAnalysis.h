// The hosts file: finding it, sorting its lines into comments, filters and redirects, judging
// the whole file, removing one line and putting back the stock file that ships with the
// program. The hosts checker window shows what these functions find.
#pragma once

#include "HostsLines.h"
#include "HostsTarget.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;
class QWidget;

enum class HostsVerdict
{
    Harmless,
    Filters,
    Redirects
};

enum class RestoreOutcome
{
    NotAttempted,
    CopyFailed,
    Restored
};

// Native path of the hosts file of the context's target (see HostsTargetOf); empty when the
// computer gives no place for it.
QString LocateHostsFile(const AppContext& context);

// Reads the file's lines as they lie in it; false when it cannot be opened or read.
bool ReadHostsFile(const QString& path, HostsFileBytes& file, QString* error = nullptr);
// Reads the file with byte-order-mark detection and gives its lines as ANSI texts; false when
// it cannot be opened or read.
bool ReadHostsFileLines(const QString& path, QStringList& lines, QString* error = nullptr);

// What tells one state of the file from another without reading it: a rewrite in place changes
// its size or modification time, a save by renaming its inode.
struct HostsFileStamp
{
    bool exists = false;
    qint64 size = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const HostsFileStamp&) const = default;
};
HostsFileStamp StampHostsFile(const QString& path);

// The file's bytes and the stamp of the very file they came from; false when it cannot be
// opened or read.
bool ReadHostsBytes(const QString& path, QByteArray& bytes, HostsFileStamp* stamp = nullptr,
                    QString* error = nullptr);
// Reads and sorts the file in one pass (no dialog, so it may run away from the window's
// thread); false when it cannot be opened or read. The stamp is the one of the file read.
bool ReadHostsRows(const QString& path, QList<HostsLine>& rows, HostsCounts& counts,
                   HostsFileStamp* stamp = nullptr, QString* error = nullptr);

// Locates, reads and classifies; an unreadable file is reported to the user and gives no rows.
void LoadHostsLines(const AppContext& context, QWidget* owner, QList<HostsLine>& rows, HostsCounts& counts);

// A filter whose host is "localhost" in any letter case: Windows needs it.
bool IsStandardEntry(const HostsLine& row);
bool IsStandardEntry(const HostsLineView& row);
// That, or an entry made only of the target's own system entries.
bool IsStandardEntry(const HostsTarget& target, const HostsLine& row);
bool IsStandardEntry(const HostsTarget& target, const HostsLineView& row);
// The explanation of the detail panel; names longer than kHostsShownNameLength characters show
// their start and an ellipsis mark.
constexpr qsizetype kHostsShownNameLength = 256;
QString DescribeHostsLine(const HostsLine& row);
QString DescribeHostsLine(const HostsTarget& target, const HostsLine& row);
HostsVerdict JudgeHostsFile(const QList<HostsLine>& rows, const HostsCounts& counts);
// Where the target has system entries of its own, these judge as harmless as "localhost" does.
HostsVerdict JudgeHostsFile(const HostsTarget& target, const QList<HostsLine>& rows,
                            const HostsCounts& counts);
// The rows of a builder's viewLines().
HostsVerdict JudgeHostsFile(const HostsTarget& target, const HostsRowBuilder& rows,
                            const HostsCounts& counts);
// The counts the details of the verdict give: without the target's system entries.
HostsCounts CountsBesideSystemEntries(const HostsTarget& target, const QList<HostsLine>& rows,
                                      const HostsCounts& counts);
// The verdict's text for the target.
QString HostsVerdictText(const HostsTarget& target, HostsVerdict verdict);
QString HostsDetailsText(const HostsCounts& counts);

// Asks, then removes the row's line when the file still holds it there; every other byte of
// the file stays as it was. True when the user confirmed (the caller reloads).
//
// Both changes go through the context's journal, one backup for each (so they can be undone),
// and only where the program may change the system; a hosts file that is a symbolic link is
// never changed. On a target that lists its changes the question shows them.
//
// The outcome tells the caller whether the file it loaded lost just that line, so that its rows
// can follow without a new load: the file's stamp before the change, and whether every other
// line keeps its place (a lone CR before the line and a LF after it would become one line end).
struct HostsRemoval
{
    bool removed = false;
    bool othersKept = true;
    HostsFileStamp before;
};
bool RemoveHostsLine(const AppContext& context, QWidget* owner, const HostsLine& row,
                     HostsRemoval* outcome = nullptr);
// Asks, then replaces the hosts file by the target's stock file; a copy of the old file goes to
// the recycle bin. A restore that fails says so and leaves the old file.
RestoreOutcome RestoreStockHostsFile(const AppContext& context, QWidget* owner);
// What a restore of the stock file left beside the hosts file when its process died: the folder
// with the copy of the old file (the copy goes to the recycle bin, as the restore would have
// sent it) and the temporaries of its saves. Only what the program names so, and only when it
// has not changed for a while (another program may be in the middle of a restore).
void RemoveStaleHostsLeftovers(const HostsTarget& target, qint64 ageSeconds);
// The target's stock file in the program's folder (for the machine folder: the one for the
// system's major version).
QString StockHostsFile(const AppContext& context);
