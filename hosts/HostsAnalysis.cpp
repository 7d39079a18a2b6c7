#include "HostsAnalysis.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "Machine.h"
#include "Messages.h"
#include "Shell.h"
#include "TextHelpers.h"
#include "tarn_REG.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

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

// A line of megabytes would keep the detail panel busy laying it out for many seconds: the
// panel shows the start of a long name, as text, never as markup. The row keeps it whole.
QString shownName(const QString& name)
{
    if (name.size() <= kHostsShownNameLength)
        return name.toHtmlEscaped();
    qsizetype cut = kHostsShownNameLength;
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut).toHtmlEscaped() + QChar(0x2026);
}

// A restore that did not happen says so; the old file is still in place and nothing went to
// the recycle bin.
RestoreOutcome restoreFailed(const AppContext& context, QWidget* owner)
{
    dialogsOf(context).messageBox(owner, msg::MESSAGE_HV_OVERWRITE_FAILED, context.AppTitle,
                                  platform::MsgIcon::Error);
    return RestoreOutcome::CopyFailed;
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
        path = context.machine ? context.machine->systemDirectory() + QStringLiteral("\\drivers\\etc\\hosts")
                               : context.SystemDir + QStringLiteral("/drivers/etc/hosts");
    }
    if (!context.machine)
        return platform::findPathCaseInsensitive(path);
    return context.machine->nativePath(context.machine->expandEnvironment(path));
}

bool ReadHostsFile(const QString& path, HostsFileBytes& file, QString* error)
{
    file = HostsFileBytes();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = in.errorString();
        return false;
    }
    file = SplitHostsFile(bytes);
    return true;
}

bool ReadHostsFileLines(const QString& path, QStringList& lines, QString* error)
{
    lines.clear();
    HostsFileBytes file;
    if (!ReadHostsFile(path, file, error))
        return false;
    lines = HostsFileTexts(file);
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
                              shownName(row.FilterHost));
    case HostsLineKind::Redirect: {
        const QString text = ReplaceAllText(msg::MESSAGEHTML_HV_DESC_REDIRECT, QStringLiteral("%1"),
                                            shownName(row.RedirectHost));
        return ReplaceAllText(text, QStringLiteral("%2"), shownName(row.RedirectAddress));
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

    HostsFileBytes file;
    QString error;
    if (!ReadHostsFile(path, file, &error)) {
        showFileError(context, owner, path, error);
        return true;
    }
    // The row holds the line as the load made it (trimmed, and for entries with TABs as
    // blanks), so the file's line is brought into the same form before the two are compared.
    // Only the bytes of that line and its line end go: every other line stays as it lies in
    // the file, also where the ANSI code page could not hold its characters.
    const QStringList lines = HostsFileTexts(file);
    if (row.LineIndex >= 0 && row.LineIndex < lines.size()) {
        const QString& line = lines.at(row.LineIndex);
        const QString loaded =
            row.Kind == HostsLineKind::Comment ? TrimHostsText(line) : HostsEntryText(line);
        if (loaded == row.LineText)
            file.lines.removeAt(row.LineIndex);
    }

    QString reason;
    if (!platform::saveFileAtomically(path, JoinHostsFile(file), &reason))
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
        return restoreFailed(context, owner);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return restoreFailed(context, owner);
    const QByteArray stock = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return restoreFailed(context, owner);

    // The stock file takes the old one's place in one step, and only then does a copy of the
    // old file go to the recycle bin: at no moment is the system without a hosts file, and a
    // failure at any step leaves the old file where it was. The copy is made beside the file
    // before anything changes, so the old content is never only in memory.
    const bool hadFile = QFileInfo(target).isFile();
    QByteArray old;
    std::optional<QTemporaryDir> copyFolder;
    QString copy;
    if (hadFile) {
        QFile current(target);
        if (!current.open(QIODevice::ReadOnly))
            return restoreFailed(context, owner);
        old = current.readAll();
        if (current.error() != QFileDevice::NoError)
            return restoreFailed(context, owner);
        const QFileInfo info(target);
        copyFolder.emplace(info.absolutePath() + QStringLiteral("/.hosts-XXXXXX"));
        if (!copyFolder->isValid())
            return restoreFailed(context, owner);
        copy = copyFolder->filePath(info.fileName());
        if (!platform::saveFileAtomically(copy, old))
            return restoreFailed(context, owner);
    }
    if (!platform::saveFileAtomically(target, stock))
        return restoreFailed(context, owner);
    if (hadFile && !platform::moveToRecycleBin(copy)) {
        // The old file's only copy would be lost with the folder: put it back in its place,
        // and where even that fails keep the copy on disk.
        if (!platform::saveFileAtomically(target, old))
            copyFolder->setAutoRemove(false);
        return restoreFailed(context, owner);
    }

    dialogs.messageBox(owner, msg::MESSAGE_HV_OVERWRITEN, context.AppTitle, platform::MsgIcon::Information);
    return RestoreOutcome::Restored;
}
