// Where the hosts checker works: the hosts file of the computer being tuned, the stock file that
// stands for its fresh state, which entries that computer needs, and the texts that speak of it.
// Chosen once from the target, so the analysis and the window never ask which target they serve.
#pragma once

#include "HostsLines.h"
#include "Messages.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct AppContext;

struct HostsTarget
{
    QString path;      // native path of the hosts file; empty when the computer gives no place
    QString shownPath; // the path as the user knows it (a Windows path on the machine folder)
    QString stockFile; // the stock file beside the program; empty when none ships
    QString hostName;  // fills the stock file's host-name line; empty: that line is left out
    // The location the computer's settings give, as written there, when it was refused (outside
    // the machine folder, or through a symbolic link); path is empty then.
    QString refusedLocation;

    // Entries the system itself writes, from the stock file: address (upper case) to the names
    // that may follow it (upper case). An entry made only of these is a standard entry, as the
    // "localhost" filter is everywhere. Empty where the "localhost" rule alone holds.
    QHash<QString, QStringList> systemEntries;
    // The question before a change lists what would change (the preview of the journal).
    bool listChangesInQuestion = false;

    // Texts that name the system, as pointers into the message table so they follow every
    // language switch.
    const QString* standardEntryText = &msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER;
    const QString* cannotRemoveText = &msg::MESSAGE_HV_CANT_DELETE;
    const QString* reallyRemoveText = &msg::MESSAGE_HV_REALLY_DELETE;
    const QString* restoredText = &msg::MESSAGE_HV_OVERWRITEN;
    const QString* harmlessText = &msg::MESSAGEHTML_HV_ANALYSE_OK;
    const QString* filtersText = &msg::MESSAGEHTML_HV_ANALYSE_WARN;
    const QString* redirectsText = &msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS;
    const QString* reallyRestoreText = &msg::MESSAGE_HV_REALLY_OVERWRITE;
    const QString* restoreFailedText = &msg::MESSAGE_HV_OVERWRITE_FAILED;
    // The window's own texts that name the system; none: the window keeps its designed texts.
    const QString* introText = nullptr;
    const QString* restoreButtonText = nullptr;
};

// The machine folder: the hosts file the TCP/IP parameters or the system folder name, the stock
// file of the Windows generation. This computer: /etc/hosts and the stock file of this system.
HostsTarget HostsTargetOf(const AppContext& context);

// The placeholder of the stock file's line for this computer's own name.
inline constexpr char kHostNamePlaceholder[] = "<hostname>";
// The stock file as it is installed: the placeholder becomes the host name; without a usable
// name its line is left out. False when the stock file cannot be read.
bool StockHostsBytes(const HostsTarget& target, QByteArray& bytes, QString* error = nullptr);
// Whether the entry line (a filter or redirect row's text) is made only of the system's own
// entries: the address of one of them and none but its names.
bool IsSystemEntry(const HostsTarget& target, const QString& line);
// The name gethostname() gives, when it can stand in a hosts file; else empty.
QString UsableHostName(const QString& name);
