#include "HostsAnalysis.h"

#include "AnsiText.h"
#include "AtomicFile.h"
#include "AppContext.h"
#include "Dialogs.h"
#include "FileHelpers.h"
#include "Machine.h"
#include "Messages.h"
#include "TextHelpers.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kTcpipParameters = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");

platform::Dialogs& dialogsOf(const AppContext& context)
{
    return context.dialogs ? *context.dialogs : platform::dialogs();
}

void showFileError(const AppContext& context, QWidget* owner, const QString& path, const QString& reason)
{
    // the toolkit's own error text, as for any file that cannot be opened or written
    dialogsOf(context).messageBox(
        owner,
        QStringLiteral("Cannot open file \"%1\". %2")
            .arg(context.machine ? context.machine->windowsPath(path) : path, reason),
        context.AppTitle, platform::MsgIcon::Error);
}

} // namespace

QString LocateHostsFile(const AppContext& context)
{
    QString path;
    if (context.registry) {
        const QString base = tarn_REG::ReadRegString(*context.registry, platform::RegRoot::LocalMachine,
                                                     kTcpipParameters, QStringLiteral("DataBasePath"));
        if (!base.isEmpty())
            path = base + QStringLiteral("\\hosts");
    }
    if (path.isEmpty()) {
        if (context.SystemDir.isEmpty())
            return {};
        path = context.SystemDir + QStringLiteral("/drivers/etc/hosts");
    }
    if (!context.machine)
        return platform::findPathCaseInsensitive(path);
    return context.machine->nativePath(context.machine->expandEnvironment(path));
}

bool ReadHostsFileLines(const QString& path, QStringList& lines, QString* error)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const QString& line : SplitHostsText(platform::decodeTextFile(bytes)))
        lines.append(platform::decodeAnsi(platform::encodeAnsi(line)));
    return true;
}

void LoadHostsLines(const AppContext& context, QWidget* owner, QList<HostsLine>& rows, HostsCounts& counts)
{
    rows.clear();
    counts = HostsCounts();
    const QString path = LocateHostsFile(context);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QStringList lines;
    if (!ReadHostsFileLines(path, lines)) {
        dialogsOf(context).messageBox(owner, msg::MESSAGE_HV_HOSTSFILE_INUSE, context.AppTitle,
                                      platform::MsgIcon::Error);
        return;
    }
    ClassifyHostsLines(lines, rows, counts);
}

bool IsStandardEntry(const HostsLine& row)
{
    return row.Kind == HostsLineKind::Filter &&
           platform::localeUpper(row.FilterHost) == QLatin1String("LOCALHOST");
}

QString DescribeHostsLine(const HostsLine& row)
{
    switch (row.Kind) {
    case HostsLineKind::Comment:
        return msg::MESSAGEHTML_HV_DESC_COMMENT;
    case HostsLineKind::Filter:
        if (IsStandardEntry(row))
            return msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER;
        return ReplaceAllText(msg::MESSAGEHTML_HV_DESC_FITLER, QStringLiteral("%1"),
                              row.FilterHost.toHtmlEscaped());
    case HostsLineKind::Redirect: {
        const QString text = ReplaceAllText(msg::MESSAGEHTML_HV_DESC_REDIRECT, QStringLiteral("%1"),
                                            row.RedirectHost.toHtmlEscaped());
        return ReplaceAllText(text, QStringLiteral("%2"), row.RedirectAddress.toHtmlEscaped());
    }
    }
    return {};
}

HostsVerdict JudgeHostsFile(const QList<HostsLine>& rows, const HostsCounts& counts)
{
    if (counts.RedirectCount > 0)
        return HostsVerdict::Redirects;
    if (counts.FilterCount == 0)
        return HostsVerdict::Harmless;
    for (const HostsLine& row : rows) {
        if (row.Kind != HostsLineKind::Filter)
            continue;
        const QString host = platform::localeUpper(row.FilterHost);
        if (host != QLatin1String("LOCALHOST") && host != QLatin1String(".PSF"))
            return HostsVerdict::Filters;
    }
    return HostsVerdict::Harmless;
}

QString HostsDetailsText(const HostsCounts& counts)
{
    const QString text = ReplaceAllText(msg::MESSAGEHTML_HV_ANALYSE_DETAILS, QStringLiteral("%1"),
                                        QString::number(counts.RedirectCount));
    return ReplaceAllText(text, QStringLiteral("%2"), QString::number(counts.FilterCount));
}

bool RemoveHostsLine(const AppContext& context, QWidget* owner, const HostsLine& row)
{
    const QString path = LocateHostsFile(context);
    if (path.isEmpty())
        return false;
    platform::Dialogs& dialogs = dialogsOf(context);
    if (IsStandardEntry(row)) {
        dialogs.messageBox(owner, msg::MESSAGE_HV_CANT_DELETE, context.AppTitle,
                           platform::MsgIcon::Information);
        return false;
    }
    if (dialogs.messageBox(owner, msg::MESSAGE_HV_REALLY_DELETE, context.AppTitle,
                           platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return false;

    QStringList lines;
    QString error;
    if (!ReadHostsFileLines(path, lines, &error)) {
        showFileError(context, owner, path, error);
        return true;
    }
    // The row holds the line as the load made it (trimmed, and for entries with TABs as
    // blanks), so the file's line is brought into the same form before the two are compared.
    if (row.LineIndex >= 0 && row.LineIndex < lines.size()) {
        const QString& line = lines.at(row.LineIndex);
        const QString loaded =
            row.Kind == HostsLineKind::Comment ? TrimHostsText(line) : HostsEntryText(line);
        if (loaded == row.LineText)
            lines.removeAt(row.LineIndex);
    }

    QString reason;
    if (!platform::saveFileAtomically(path, platform::encodeAnsiLines(lines), &reason))
        showFileError(context, owner, path, reason);
    return true;
}

QString StockHostsFile(const AppContext& context)
{
    const QString name = context.osFacts.MajorVersion >= 6 ? QStringLiteral("hosts-WinVista")
                                                           : QStringLiteral("hosts-Win2000XP");
    return platform::findPathCaseInsensitive(context.AppDir + QLatin1Char('/') + name);
}

RestoreOutcome RestoreStockHostsFile(const AppContext& context, QWidget* owner)
{
    platform::Dialogs& dialogs = dialogsOf(context);
    if (dialogs.messageBox(owner, msg::MESSAGE_HV_REALLY_OVERWRITE, context.AppTitle,
                           platform::MsgIcon::Warning,
                           platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return RestoreOutcome::NotAttempted;
    const QString source = StockHostsFile(context);
    if (!QFileInfo(source).isFile())
        return RestoreOutcome::NotAttempted;

    const QString target = LocateHostsFile(context);
    if (target.isEmpty())
        return RestoreOutcome::CopyFailed;
    // The copy is made ready before the old file goes to the recycle bin, so a copy that
    // cannot be made leaves the system with its hosts file rather than with none.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return RestoreOutcome::CopyFailed;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return RestoreOutcome::CopyFailed;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return RestoreOutcome::CopyFailed;
    if (QFileInfo(target).isFile())
        DeleteToRecycleBin(target);
    if (!out.commit())
        return RestoreOutcome::CopyFailed;

    dialogs.messageBox(owner, msg::MESSAGE_HV_OVERWRITEN, context.AppTitle, platform::MsgIcon::Information);
    return RestoreOutcome::Restored;
}
