#include "HostsAnalysis.h"

#include "AnsiText.h"
#include "AppContext.h"
#include "AtomicFile.h"
#include "ChangeJournal.h"
#include "DataFile.h"
#include "Dialogs.h"
#include "Machine.h"
#include "Messages.h"
#include "Plural.h"
#include "Shell.h"
#include "TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The question lists this many lines of changes at most; a longer list goes into the box's
// scrolling part, itself cut after kChangeLinesInDetails lines.
constexpr qsizetype kChangeLinesInQuestion = 12;
constexpr qsizetype kChangeLinesInDetails = 1000;

platform::Dialogs& dialogsOf(const AppContext& context)
{
    return context.dialogs ? *context.dialogs : platform::dialogs();
}

void showFileError(const AppContext& context, QWidget* owner, const HostsTarget& target,
                   const QString& reason)
{
    // the toolkit's own error text, as for any file that cannot be opened or written
    dialogsOf(context).messageBox(owner,
                                  QStringLiteral("Cannot open file \"%1\". %2").arg(target.shownPath, reason),
                                  context.AppTitle, platform::MsgIcon::Error);
}

// Every change to the hosts file goes through the journal, which backs the old file up first
// (and only pretends during a preview); the atomic save under it keeps owner and mode and
// writes through no link.
bool writeHostsFile(const AppContext& context, const QString& path, const QByteArray& bytes, QString* error)
{
    // Where a helper changes the system's files, the file is written when the journal hands it
    // over, here and now.
    if (context.journal)
        return context.journal->writeFile(path, bytes, error) && context.journal->flushSystemChanges(error);
    return platform::saveFileAtomically(path, bytes, error);
}

// A hosts file that is a symbolic link is someone's deliberate arrangement: it is read as the
// resolver reads it, but never changed, and the user is told why.
bool refuseLink(const AppContext& context, QWidget* owner, const HostsTarget& target)
{
    if (target.path.isEmpty() || !QFileInfo(target.path).isSymLink())
        return false;
    dialogsOf(context).messageBox(
        owner, ReplaceAllText(msg::MESSAGE_HV_HOSTSFILE_LINK, QStringLiteral("%1"), target.shownPath),
        context.AppTitle, platform::MsgIcon::Warning);
    return true;
}

// Changing the hosts file of this computer needs root; without it nothing is asked or changed.
bool refuseWithoutRights(const AppContext& context, QWidget* owner)
{
    if (context.mayChangeSystem)
        return false;
    dialogsOf(context).messageBox(owner, msg::MESSAGE_NEED_ROOT, context.AppTitle,
                                  platform::MsgIcon::Warning);
    return true;
}

QString cappedLine(const QString& line)
{
    if (line.size() <= kHostsShownNameLength)
        return line;
    qsizetype cut = kHostsShownNameLength;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

// The question before a change. Where the target lists its changes, the action runs first as a
// preview and the question names every line that would go or come; a hosts file of many lines
// (or of very long ones) keeps the box readable: long lines show their start, a long list
// scrolls in the box's own part.
platform::MsgAnswer askBeforeChange(const AppContext& context, const HostsTarget& target, QWidget* owner,
                                    const QString& question, platform::MsgIcon icon,
                                    const std::function<void()>& change)
{
    platform::Dialogs& dialogs = dialogsOf(context);
    if (!target.listChangesInQuestion || !context.journal)
        return dialogs.messageBox(owner, question, context.AppTitle, icon, platform::MsgButtons::YesNo);
    const QList<ChangeItem> items = context.journal->preview(change);
    const QString eol = QStringLiteral("\r\n");
    if (items.isEmpty())
        return dialogs.messageBox(owner, question + eol + eol + msg::MESSAGE_NO_CHANGES, context.AppTitle,
                                  icon, platform::MsgButtons::YesNo);
    QStringList lines = DescribeChanges(items).split(QLatin1Char('\n'));
    const bool cut = lines.size() > kChangeLinesInDetails;
    if (cut)
        lines.resize(kChangeLinesInDetails);
    for (QString& line : lines)
        line = cappedLine(line);
    if (cut)
        lines << QString(QChar(0x2026));
    const QString header = question + eol + eol + msg::MESSAGE_CHANGES_LIST;
    if (lines.size() <= kChangeLinesInQuestion)
        return dialogs.messageBox(owner, header + eol + lines.join(QLatin1Char('\n')), context.AppTitle, icon,
                                  platform::MsgButtons::YesNo);
    return dialogs.messageBoxWithDetails(owner, header, lines.join(QLatin1Char('\n')), context.AppTitle, icon,
                                         platform::MsgButtons::YesNo);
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
RestoreOutcome restoreFailed(const AppContext& context, const HostsTarget& target, QWidget* owner)
{
    dialogsOf(context).messageBox(owner, *target.restoreFailedText, context.AppTitle,
                                  platform::MsgIcon::Error);
    return RestoreOutcome::CopyFailed;
}

} // namespace

QString LocateHostsFile(const AppContext& context)
{
    return HostsTargetOf(context).path;
}

bool ReadHostsFile(const QString& path, HostsFileBytes& file, QString* error)
{
    file = HostsFileBytes();
    QByteArray bytes;
    if (!ReadHostsBytes(path, bytes, nullptr, error))
        return false;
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

namespace {

HostsFileStamp stampOf(const struct stat& status)
{
    HostsFileStamp stamp;
    stamp.exists = true;
    stamp.size = status.st_size;
    stamp.inode = status.st_ino;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

bool ReadHostsBytes(const QString& path, QByteArray& bytes, HostsFileStamp* stamp, QString* error)
{
    // A pipe or a device in the file's place is no hosts file: reading it could hang or never
    // end. A link is read through (systems keep /etc/hosts as one), but never written through.
    struct stat status;
    platform::DataFileResult result;
    std::optional<QByteArray> read =
        platform::readDataFile(path, platform::datalimit::kHosts, &result, &status, true);
    if (!read) {
        if (error)
            *error = result.reason;
        return false;
    }
    if (stamp)
        *stamp = stampOf(status);
    bytes = std::move(*read);
    return true;
}

HostsFileStamp StampHostsFile(const QString& path)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOf(status);
}

bool ReadHostsRows(const QString& path, QList<HostsLine>& rows, HostsCounts& counts, HostsFileStamp* stamp,
                   QString* error)
{
    rows.clear();
    counts = HostsCounts();
    QByteArray bytes;
    if (!ReadHostsBytes(path, bytes, stamp, error))
        return false;
    ClassifyHostsFile(bytes, rows, counts);
    return true;
}

void LoadHostsLines(const AppContext& context, QWidget* owner, QList<HostsLine>& rows, HostsCounts& counts)
{
    rows.clear();
    counts = HostsCounts();
    const QString path = HostsTargetOf(context).path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!ReadHostsRows(path, rows, counts)) {
        dialogsOf(context).messageBox(owner, msg::MESSAGE_HV_HOSTSFILE_INUSE, context.AppTitle,
                                      platform::MsgIcon::Error);
        return;
    }
}

bool IsStandardEntry(const HostsLine& row)
{
    return IsStandardEntry(ViewOfHostsLine(row));
}

bool IsStandardEntry(const HostsLineView& row)
{
    if (row.Kind != HostsLineKind::Filter)
        return false;
    // A name of ASCII letters upper-cases by the ASCII rules in every locale but the Turkic
    // ones, where only the "i" differs, and "localhost" has none: such a name needs no locale.
    const QStringView host = row.FilterHost;
    if (std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    return platform::localeUpper(host.toString()) == QLatin1String("LOCALHOST");
}

bool IsStandardEntry(const HostsTarget& target, const HostsLine& row)
{
    return IsStandardEntry(row) ||
           (row.Kind != HostsLineKind::Comment && IsSystemEntry(target, row.LineText));
}

bool IsStandardEntry(const HostsTarget& target, const HostsLineView& row)
{
    return IsStandardEntry(row) || (row.Kind != HostsLineKind::Comment && !target.systemEntries.isEmpty() &&
                                    IsSystemEntry(target, row.LineText.toString()));
}

QString DescribeHostsLine(const HostsTarget& target, const HostsLine& row)
{
    if (IsStandardEntry(target, row))
        return *target.standardEntryText;
    return DescribeHostsLine(row);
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
        // Both from the file at once: a name holding "%2" must not take the address in.
        return FillPlaceholders(msg::MESSAGEHTML_HV_DESC_REDIRECT,
                                {shownName(row.RedirectHost), shownName(row.RedirectAddress)});
    }
    }
    return {};
}

namespace {

// The builder's rows as a list, in the order of the file: the verdict does not depend on the
// order of the rows.
struct BuilderRows
{
    const HostsRowBuilder& builder;
    qsizetype size() const { return builder.lineCount(); }
    HostsLineView at(qsizetype line) const { return builder.view(line); }
};

template <typename Rows> HostsVerdict judge(const Rows& rows, const HostsCounts& counts)
{
    if (counts.RedirectCount > 0)
        return HostsVerdict::Redirects;
    if (counts.FilterCount == 0)
        return HostsVerdict::Harmless;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto& row = rows.at(i);
        if (row.Kind != HostsLineKind::Filter)
            continue;
        const QString host = platform::localeUpper(QStringView(row.FilterHost).toString());
        if (host != QLatin1String("LOCALHOST") && host != QLatin1String(".PSF"))
            return HostsVerdict::Filters;
    }
    return HostsVerdict::Harmless;
}

template <typename Rows>
HostsVerdict judge(const HostsTarget& target, const Rows& rows, const HostsCounts& counts)
{
    if (target.systemEntries.isEmpty())
        return judge(rows, counts);
    bool filters = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto& row = rows.at(i);
        if (row.Kind == HostsLineKind::Comment || IsStandardEntry(target, row))
            continue;
        if (row.Kind == HostsLineKind::Redirect)
            return HostsVerdict::Redirects;
        if (platform::localeUpper(QStringView(row.FilterHost).toString()) != QLatin1String(".PSF"))
            filters = true;
    }
    return filters ? HostsVerdict::Filters : HostsVerdict::Harmless;
}

} // namespace

HostsVerdict JudgeHostsFile(const QList<HostsLine>& rows, const HostsCounts& counts)
{
    return judge(rows, counts);
}

HostsVerdict JudgeHostsFile(const HostsTarget& target, const QList<HostsLine>& rows,
                            const HostsCounts& counts)
{
    return judge(target, rows, counts);
}

HostsVerdict JudgeHostsFile(const HostsTarget& target, const HostsRowBuilder& rows, const HostsCounts& counts)
{
    return judge(target, BuilderRows{rows}, counts);
}

HostsCounts CountsBesideSystemEntries(const HostsTarget& target, const QList<HostsLine>& rows,
                                      const HostsCounts& counts)
{
    if (target.systemEntries.isEmpty())
        return counts;
    HostsCounts left = counts;
    for (const HostsLine& row : rows) {
        if (row.Kind == HostsLineKind::Comment || !IsStandardEntry(target, row))
            continue;
        if (row.Kind == HostsLineKind::Filter)
            --left.FilterCount;
        else
            --left.RedirectCount;
    }
    return left;
}

QString HostsVerdictText(const HostsTarget& target, HostsVerdict verdict)
{
    switch (verdict) {
    case HostsVerdict::Harmless:
        return *target.harmlessText;
    case HostsVerdict::Filters:
        return *target.filtersText;
    case HostsVerdict::Redirects:
        return *target.redirectsText;
    }
    return {};
}

QString HostsDetailsText(const HostsCounts& counts)
{
    const QString details = msg::ForCounts(msg::MESSAGEHTML_HV_ANALYSE_DETAILS,
                                           {{1, counts.RedirectCount}, {2, counts.FilterCount}});
    const QString text = ReplaceAllText(details, QStringLiteral("%1"), QString::number(counts.RedirectCount));
    return ReplaceAllText(text, QStringLiteral("%2"), QString::number(counts.FilterCount));
}

bool RemoveHostsLine(const AppContext& context, QWidget* owner, const HostsLine& row, HostsRemoval* outcome)
{
    if (outcome)
        *outcome = HostsRemoval();
    const HostsTarget target = HostsTargetOf(context);
    const QString& path = target.path;
    if (path.isEmpty())
        return false;
    platform::Dialogs& dialogs = dialogsOf(context);
    if (refuseWithoutRights(context, owner))
        return false;
    if (IsStandardEntry(target, row)) {
        dialogs.messageBox(owner, *target.cannotRemoveText, context.AppTitle, platform::MsgIcon::Information);
        return false;
    }
    if (refuseLink(context, owner, target))
        return false;

    // The row holds the line as the load made it (trimmed, and for entries with TABs as
    // blanks), so the file's line is brought into the same form before the two are compared.
    // Only the bytes of that line and its line end go: every other line stays as it lies in
    // the file, also where the ANSI code page could not hold its characters. Only that line is
    // decoded.
    const auto removal = [&](QString* error, HostsRemoval* done) {
        QByteArray bytes;
        HostsFileStamp before;
        if (!ReadHostsBytes(path, bytes, &before, error))
            return false;
        // the lines up to the one after it: whether that one starts with a LF matters
        const HostsFileLayout layout =
            LayoutHostsFile(bytes, row.LineIndex >= 0 ? qsizetype(row.LineIndex) + 2 : 0);
        bool removed = false;
        bool othersKept = true;
        if (row.LineIndex >= 0 && row.LineIndex < layout.lines.size()) {
            const QString line = HostsLineText(bytes, layout, row.LineIndex);
            const QString loaded =
                row.Kind == HostsLineKind::Comment ? TrimHostsText(line) : HostsEntryText(line);
            if (loaded == row.LineText) {
                bytes = WithoutHostsLine(bytes, layout, row.LineIndex, &othersKept);
                removed = true;
            }
        }
        if (!writeHostsFile(context, path, bytes, error))
            return false;
        if (done)
            *done = HostsRemoval{removed, othersKept, before};
        return true;
    };
    if (askBeforeChange(context, target, owner, *target.reallyRemoveText, platform::MsgIcon::Question,
                        [&] { removal(nullptr, nullptr); }) != platform::MsgAnswer::Yes)
        return false;

    ChangeSession session(context.journal, msg::MESSAGE_BACKUP_HOSTS_REMOVE);
    QString reason;
    if (!removal(&reason, outcome))
        showFileError(context, owner, target, reason);
    return true;
}

QString StockHostsFile(const AppContext& context)
{
    return HostsTargetOf(context).stockFile;
}

RestoreOutcome RestoreStockHostsFile(const AppContext& context, QWidget* owner)
{
    const HostsTarget target = HostsTargetOf(context);
    platform::Dialogs& dialogs = dialogsOf(context);
    if (refuseWithoutRights(context, owner) || refuseLink(context, owner, target))
        return RestoreOutcome::NotAttempted;
    QByteArray stock;
    const bool stockRead = StockHostsBytes(target, stock);
    if (askBeforeChange(context, target, owner, *target.reallyRestoreText, platform::MsgIcon::Warning, [&] {
            if (stockRead && !target.path.isEmpty())
                writeHostsFile(context, target.path, stock, nullptr);
        }) != platform::MsgAnswer::Yes)
        return RestoreOutcome::NotAttempted;
    if (!QFileInfo(target.stockFile).isFile())
        return RestoreOutcome::NotAttempted;

    const QString& path = target.path;
    if (path.isEmpty() || !stockRead)
        return restoreFailed(context, target, owner);

    // The stock file takes the old one's place in one step, and only then does a copy of the
    // old file go to the recycle bin: at no moment is the system without a hosts file, and a
    // failure at any step leaves the old file where it was. The copy is made beside the file
    // before anything changes, so the old content is never only in memory.
    const bool hadFile = QFileInfo(path).isFile();
    QByteArray old;
    std::optional<QTemporaryDir> copyFolder;
    QString copy;
    if (hadFile) {
        if (!ReadHostsBytes(path, old, nullptr))
            return restoreFailed(context, target, owner);
        const QFileInfo info(path);
        // Beside the file where the program may write there; where a helper changes the file
        // for it (this computer), in a folder of the user's own.
        const bool besideFile = ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
        copyFolder.emplace(besideFile ? info.absolutePath() + QStringLiteral("/.hosts-XXXXXX")
                                      : QDir::temp().filePath(QStringLiteral(".hosts-XXXXXX")));
        if (!copyFolder->isValid())
            return restoreFailed(context, target, owner);
        copy = copyFolder->filePath(info.fileName());
        if (!platform::saveFileAtomically(copy, old))
            return restoreFailed(context, target, owner);
    }
    ChangeSession session(context.journal, msg::MESSAGE_BACKUP_HOSTS_RESTORE);
    if (!writeHostsFile(context, path, stock, nullptr))
        return restoreFailed(context, target, owner);
    if (hadFile && !platform::moveToRecycleBin(copy)) {
        // The old file's only copy would be lost with the folder: put it back in its place,
        // and where even that fails keep the copy on disk.
        if (!writeHostsFile(context, path, old, nullptr))
            copyFolder->setAutoRemove(false);
        return restoreFailed(context, target, owner);
    }

    dialogs.messageBox(owner, *target.restoredText, context.AppTitle, platform::MsgIcon::Information);
    return RestoreOutcome::Restored;
}

void RemoveStaleHostsLeftovers(const HostsTarget& target, qint64 ageSeconds)
{
    if (target.path.isEmpty())
        return;
    const QFileInfo hosts(target.path);
    const QString folder = hosts.absolutePath();
    platform::removeStaleTemporaries(folder, {hosts.fileName()}, ageSeconds);
    static const QRegularExpression copyFolderName(QStringLiteral("^\\.hosts-[A-Za-z0-9]{6}$"));
    const qint64 now = qint64(::time(nullptr));
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!copyFolderName.match(name).hasMatch())
            continue;
        const QString copyFolder = QDir(folder).filePath(name);
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(copyFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            now - qint64(st.st_mtim.tv_sec) < ageSeconds)
            continue;
        platform::removeStaleTemporaries(copyFolder, {hosts.fileName()}, ageSeconds);
        const QString copy = QDir(copyFolder).filePath(hosts.fileName());
        if (platform::isRegularDataFile(copy) && !platform::moveToRecycleBinInside(copyFolder, copy))
            continue; // the old file's copy stays rather than being lost
        ::rmdir(QFile::encodeName(copyFolder).constData()); // only when nothing else is inside
    }
}
