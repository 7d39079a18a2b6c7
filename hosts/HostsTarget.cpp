/*
 * Builds the HostsTarget that the checker works on and serves its stock file and system entries.
 * For the machine folder, the hosts file comes from the registry's DataBasePath or the system
 * directory and is mapped through the machine to a native path, and the default texts are kept.
 * For this computer, the file is /etc/hosts, and HostsTargetOf also fills in the host name, the
 * this-computer texts and the system entries read from the Linux stock file. StockHostsBytes and
 * IsSystemEntry read the target that HostsTargetOf returns, so they depend on the fields it set.
 */
#include "HostsTarget.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "Machine.h"
#include "tarn_REG.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

// Key under LocalMachine whose DataBasePath value names the folder of the hosts file.
const QString kTcpipParameters = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
const QString kThisComputerHostsFile = QStringLiteral("/etc/hosts");

// The TCP/IP "DataBasePath", else the system folder's drivers\etc, as a path of the machine.
// `refused` gets the location as written when it leads out of the machine or through a link.
QString machineFolderHostsFile(const AppContext& context, QString& refused)
{
    QString path;
    if (context.registry) {
        const QString base = tarn_REG::ReadRegString(*context.registry, platform::RegRoot::LocalMachine,
                                                     kTcpipParameters, QStringLiteral("DataBasePath"));
        // A missing registry or an empty DataBasePath falls back to the system directory below;
        // the registry path is joined with a backslash because it is written as a Windows path.
        if (!base.isEmpty())
            path = base + QStringLiteral("\\hosts");
    }
    if (path.isEmpty()) {
        // Without SystemDir there is no path at all, and refused stays empty, even when a machine
        // is present.
        if (context.SystemDir.isEmpty())
            return {};
        // With a machine the path is built in Windows form from the machine's own system
        // directory; without one, it is built with slashes under SystemDir.
        path = context.machine ? context.machine->systemDirectory() + QStringLiteral("\\drivers\\etc\\hosts")
                               : context.SystemDir + QStringLiteral("/drivers/etc/hosts");
    }
    // Without a machine the path is only matched on disk without regard to case, and refused is
    // never set.
    if (!context.machine)
        return platform::findPathCaseInsensitive(path);
    // Environment variables in the written path are expanded before the machine maps it. An empty
    // result means the machine refused it, and refused gets the path unexpanded, as written.
    const QString native = context.machine->nativePath(context.machine->expandEnvironment(path));
    if (native.isEmpty())
        refused = path;
    return native;
}

QString stockFileNamed(const AppContext& context, const QString& name)
{
    // Stock files lie directly in AppDir, and their names are matched without regard to case.
    return platform::findPathCaseInsensitive(context.AppDir + QLatin1Char('/') + name);
}

QString thisHostName()
{
    // The buffer is zero-filled and gethostname gets one byte less than its size, so the last byte
    // stays a terminator even when the name is cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLatin1(name);
}

// An entry line as address and names, its comment left out; false for a line without names.
bool splitEntry(const QString& line, QString& address, QStringList& names)
{
    QString text = HostsEntryText(line);
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    names = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (names.size() < 2)
        return false;
    address = names.takeFirst();
    return true;
}

QHash<QString, QStringList> entriesOf(const QByteArray& stock)
{
    QHash<QString, QStringList> entries;
    for (const QString& line : HostsFileTexts(SplitHostsFile(stock))) {
        QString address;
        QStringList names;
        // Comment lines and lines without any name add nothing.
        if (TrimHostsText(line).startsWith(QLatin1Char('#')) || !splitEntry(line, address, names))
            continue;
        QStringList& known = entries[platform::localeUpper(address)];
        for (const QString& name : std::as_const(names)) {
            const QString upper = platform::localeUpper(name);
            if (!known.contains(upper))
                known.append(upper);
        }
    }
    return entries;
}

} // namespace

HostsTarget HostsTargetOf(const AppContext& context)
{
    HostsTarget target;
    switch (context.target) {
    case TargetKind::MachineFolder:
        // This may leave path empty and set refusedLocation.
        target.path = machineFolderHostsFile(context, target.refusedLocation);
        target.shownPath = context.machine ? context.machine->windowsPath(target.path) : target.path;
        // Major version 6 or later takes the Vista stock file, and older ones take the 2000/XP
        // one. This target gets no hostName and no systemEntries, so StockHostsBytes drops every
        // placeholder line and IsSystemEntry is always false.
        target.stockFile =
            stockFileNamed(context, context.osFacts.MajorVersion >= 6 ? QStringLiteral("hosts-WinVista")
                                                                      : QStringLiteral("hosts-Win2000XP"));
        break;
    case TargetKind::ThisComputer: {
        target.path = kThisComputerHostsFile;
        target.shownPath = target.path;
        target.stockFile = stockFileNamed(context, QStringLiteral("hosts-Linux"));
        // A name that UsableHostName rejects leaves hostName empty, so the stock file's host-name
        // line is dropped.
        target.hostName = UsableHostName(thisHostName());
        // Changes to this computer are shown before they are made, and can be undone.
        target.listChangesInQuestion = true;
        // If the stock file is missing or unreadable, systemEntries stays empty and IsSystemEntry
        // returns false for every line.
        QFile stock(target.stockFile);
        if (!target.stockFile.isEmpty() && stock.open(QIODevice::ReadOnly))
            target.systemEntries = entriesOf(stock.readAll());
        target.standardEntryText = &msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER;
        target.cannotRemoveText = &msg::MESSAGE_HV_CANT_DELETE_THIS_COMPUTER;
        target.reallyRemoveText = &msg::MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER;
        target.restoredText = &msg::MESSAGE_HV_OVERWRITEN_THIS_COMPUTER;
        target.harmlessText = &msg::MESSAGEHTML_HV_ANALYSE_OK_THIS_COMPUTER;
        target.filtersText = &msg::MESSAGEHTML_HV_ANALYSE_WARN_THIS_COMPUTER;
        target.redirectsText = &msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS_THIS_COMPUTER;
        target.reallyRestoreText = &msg::MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER;
        target.restoreFailedText = &msg::MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER;
        target.introText = &msg::MESSAGEHTML_HV_INTRO_THIS_COMPUTER;
        target.restoreButtonText = &msg::MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER;
        break;
    }
    }
    return target;
}

QString UsableHostName(const QString& name)
{
    // 253 characters is the upper bound, and a name may not start with a hyphen or a dot.
    if (name.isEmpty() || name.size() > 253 || name.startsWith(QLatin1Char('-')) ||
        name.startsWith(QLatin1Char('.')))
        return {};
    // Only ASCII letters, digits, hyphens and dots pass. "my_host" is rejected for its underscore.
    // An accepted name is returned unchanged, letter case included.
    for (const QChar c : name) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                             c == QLatin1Char('.');
        if (!allowed)
            return {};
    }
    return name;
}

bool StockHostsBytes(const HostsTarget& target, QByteArray& bytes, QString* error)
{
    // Cleared first, so a failing call leaves bytes empty.
    bytes.clear();
    QFile in(target.stockFile);
    // The empty check comes first. In both cases the error text is QFile's own.
    if (target.stockFile.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray stock = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray placeholder(kHostNamePlaceholder);
    // Without a placeholder the bytes are returned exactly as read, with no split and join.
    if (!stock.contains(placeholder)) {
        bytes = stock;
        return true;
    }
    HostsFileBytes file = SplitHostsFile(stock);
    // Walking backwards keeps removeAt from shifting lines that are still to be visited.
    for (qsizetype i = file.lines.size() - 1; i >= 0; --i) {
        QByteArray& line = file.lines[i].bytes;
        if (!line.contains(placeholder))
            continue;
        // With no usable host name the whole line goes. Otherwise every placeholder in it becomes
        // the Latin-1 name.
        if (target.hostName.isEmpty())
            file.lines.removeAt(i);
        else
            line.replace(placeholder, target.hostName.toLatin1());
    }
    bytes = JoinHostsFile(file);
    return true;
}

bool IsSystemEntry(const HostsTarget& target, const QString& line)
{
    // Empty for the machine folder, and whenever the stock file could not be read.
    if (target.systemEntries.isEmpty())
        return false;
    QString address;
    QStringList names;
    if (!splitEntry(line, address, names))
        return false;
    const auto known = target.systemEntries.constFind(platform::localeUpper(address));
    if (known == target.systemEntries.constEnd())
        return false;
    // The host's own line may name it short or fully qualified, as installers write it.
    const QString host = platform::localeUpper(target.hostName);
    // The first label of the host name: "BOX.LAN" gives "BOX". An empty hostName leaves shortHost
    // empty, which turns the host-name rule below off.
    const QString shortHost = host.section(QLatin1Char('.'), 0, 0);
    const QString placeholder = platform::localeUpper(QString::fromLatin1(kHostNamePlaceholder));
    // Host names are accepted only for an address whose stock line carried the placeholder.
    const bool hasHostLine = known->contains(placeholder);
    for (const QString& name : std::as_const(names)) {
        const QString upper = platform::localeUpper(name);
        // A literal "<hostname>" in the checked line is not accepted as a known name.
        if (upper != placeholder && known->contains(upper))
            continue;
        // With hostName box.lan, the names BOX, BOX.LAN and BOX.HOME all pass, but BOXER fails
        // because a dot must follow the short name.
        if (hasHostLine && !shortHost.isEmpty() &&
            (upper == host || upper == shortHost || upper.startsWith(shortHost + QLatin1Char('.'))))
            continue;
        return false;
    }
    return true;
}
