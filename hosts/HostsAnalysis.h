// The hosts file: finding it, sorting its lines into comments, filters and redirects, judging
// the whole file, removing one line and putting back the stock file that ships with the
// program. The hosts checker window shows what these functions find.
#pragma once

#include "HostsLines.h"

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

// Native path of the hosts file from the TCP/IP "DataBasePath", else the system folder's
// drivers\etc; empty when the machine gives no place for it.
QString LocateHostsFile(const AppContext& context);

// Reads the file's lines as they lie in it; false when it cannot be opened or read.
bool ReadHostsFile(const QString& path, HostsFileBytes& file, QString* error = nullptr);
// Reads the file with byte-order-mark detection and gives its lines as ANSI texts; false when
// it cannot be opened or read.
bool ReadHostsFileLines(const QString& path, QStringList& lines, QString* error = nullptr);

// Locates, reads and classifies; an unreadable file is reported to the user and gives no rows.
void LoadHostsLines(const AppContext& context, QWidget* owner, QList<HostsLine>& rows, HostsCounts& counts);

// A filter whose host is "localhost" in any letter case: Windows needs it.
bool IsStandardEntry(const HostsLine& row);
// The explanation of the detail panel; names longer than kHostsShownNameLength characters show
// their start and an ellipsis mark.
constexpr qsizetype kHostsShownNameLength = 256;
QString DescribeHostsLine(const HostsLine& row);
HostsVerdict JudgeHostsFile(const QList<HostsLine>& rows, const HostsCounts& counts);
QString HostsDetailsText(const HostsCounts& counts);

// Asks, then removes the row's line when the file still holds it there; every other byte of
// the file stays as it was. True when the user confirmed (the caller reloads).
bool RemoveHostsLine(const AppContext& context, QWidget* owner, const HostsLine& row);
// Asks, then replaces the hosts file by the stock file of the Windows generation; a copy of the
// old file goes to the recycle bin. A restore that fails says so and leaves the old file.
RestoreOutcome RestoreStockHostsFile(const AppContext& context, QWidget* owner);
// The stock file for the system's major version, in the program's folder.
QString StockHostsFile(const AppContext& context);
