/*
 * Carries out one plan as root. run parses the plan and checks every entry with validatePlan and
 * against the present state of its target file; it then either refuses the whole plan or hands it
 * to applyWithBackup. applyWithBackup first reads, through presentState, the present value of
 * everything the plan would change and stores that as an undo plan with BackupStore. It then
 * applies the changes in order with applyChange, putting earlier ones back in reverse order at the
 * first failure, and serves list-backups and restore entries afterwards. Every entry gets an
 * answer line through m_output, and a "done" line ends each run.
 */
#include "Helper.h"

#include "Backups.h"
#include "Interfaces.h"
#include "RootFiles.h"
#include "Validation.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace privileged {

namespace {

// /proc/sys/net/ipv4/tcp_sack for "net.ipv4.tcp_sack": the name is one of the allowed ones.
QList<QByteArray> parameterFolders(const QByteArray& name)
{
    // For example, "net.ipv4.tcp_sack" splits into net, ipv4 and tcp_sack. The last part is
    // dropped as the leaf, leaving proc/sys/net/ipv4.
    QList<QByteArray> parts = name.split('.');
    parts.removeLast();
    return QList<QByteArray>{"proc", "sys"} + parts;
}

QByteArray parameterLeaf(const QByteArray& name)
{
    // This is the part after the last dot. With no dot, lastIndexOf gives -1, so the whole name is
    // returned.
    return name.mid(name.lastIndexOf('.') + 1);
}

std::optional<FileError> writeParameter(const QByteArray& name, const QByteArray& value)
{
    FileError error;
    const std::optional<Fd> folder = openSystemFolder(parameterFolders(name), &error);
    if (!folder)
        return error;
    const QByteArray leaf = parameterLeaf(name);
    // There is no O_CREAT, so only an existing parameter file is written. O_NOFOLLOW refuses a
    // symbolic link at the leaf.
    const Fd file(::openat(folder->get(), leaf.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    // The value is written with a trailing newline in a single write; a write shorter than the
    // line counts as an error.
    const QByteArray line = value + '\n';
    if (!file.isOpen() || ::write(file.get(), line.constData(), size_t(line.size())) != line.size())
        return systemError(errno, QString::fromLatin1(name));
    return std::nullopt;
}

std::optional<FileError> writeSystemFile(SystemFile which, const QByteArray* bytes)
{
    FileError error;
    const std::optional<Fd> folder = openSystemFolder(fileFolders(which), &error);
    if (!folder)
        return error;
    // Given bytes replace the file, and a null pointer removes it; that is how a RemoveFile entry
    // is applied.
    const bool done = bytes ? replaceFileIn(folder->get(), fileLeafName(which), *bytes, &error)
                            : removeFileIn(folder->get(), fileLeafName(which), &error);
    if (!done)
        return error;
    return std::nullopt;
}

// The drop-in file as it is now: the lines of it a new one may keep. Unreadable counts as empty,
// so that then nothing but the program's own lines passes.
QByteArray presentDropIn()
{
    FileError error;
    const std::optional<Fd> folder = openSystemFolder(fileFolders(SystemFile::SysctlDropIn), &error);
    if (!folder)
        return {};
    const std::optional<FileState> state =
        readFileIn(folder->get(), fileLeafName(SystemFile::SysctlDropIn), kMaxDropInSize, &error);
    return state ? state->bytes : QByteArray();
}

} // namespace

// Builds the entry that would put the present state back. For a parameter that is a Sysctl entry
// with the normalized value, and for an interface an Mtu entry with the link's present MTU. For
// either file kind it is WriteFile with the file's present bytes, or RemoveFile when the file is
// absent, so undoing a created file deletes it. Restore and ListBackups have no state: they return
// nullopt without touching error.
std::optional<PlanEntry> presentState(const PlanEntry& entry, FileError* error)
{
    switch (entry.kind) {
    case PlanEntry::Kind::Sysctl: {
        const std::optional<Fd> folder = openSystemFolder(parameterFolders(entry.name), error);
        if (!folder)
            return std::nullopt;
        const std::optional<FileState> state =
            readFileIn(folder->get(), parameterLeaf(entry.name), 4096, error);
        if (!state)
            return std::nullopt;
        // Unlike a file, an absent parameter has no state that could be put back, so it is an
        // ENOENT error.
        if (!state->exists) {
            if (error)
                *error = {ENOENT, QStringLiteral("%1 does not exist").arg(QString::fromLatin1(entry.name))};
            return std::nullopt;
        }
        return PlanEntry::sysctl(entry.name, normalizedParameterValue(state->bytes));
    }
    case PlanEntry::Kind::Mtu: {
        int errorNumber = 0;
        const std::optional<int> mtu = interfaceMtu(entry.name, &errorNumber);
        if (!mtu) {
            if (error)
                *error = systemError(errorNumber, QString::fromLatin1(toHex(entry.name)));
            return std::nullopt;
        }
        return PlanEntry::interfaceMtu(entry.name, *mtu);
    }
    case PlanEntry::Kind::WriteFile:
    case PlanEntry::Kind::RemoveFile: {
        const std::optional<Fd> folder = openSystemFolder(fileFolders(entry.file), error);
        if (!folder)
            return std::nullopt;
        // The hosts file is read with its own size limit, and the drop-in with kMaxDropInSize.
        const qsizetype limit = entry.file == SystemFile::Hosts ? kMaxHostsSize : kMaxDropInSize;
        const std::optional<FileState> state =
            readFileIn(folder->get(), fileLeafName(entry.file), limit, error);
        if (!state)
            return std::nullopt;
        return state->exists ? PlanEntry::writeFile(entry.file, state->bytes)
                             : PlanEntry::removeFile(entry.file);
    }
    case PlanEntry::Kind::Restore:
    case PlanEntry::Kind::ListBackups:
        break;
    }
    return std::nullopt;
}

// Returns nullopt on success. Restore and ListBackups reach the end of the switch and yield
// EINVAL.
std::optional<FileError> applyChange(const PlanEntry& entry)
{
    switch (entry.kind) {
    case PlanEntry::Kind::Sysctl:
        return writeParameter(entry.name, entry.value);
    case PlanEntry::Kind::Mtu: {
        int errorNumber = 0;
        if (!setInterfaceMtu(entry.name, entry.mtu, &errorNumber))
            return systemError(errorNumber, QString::fromLatin1(toHex(entry.name)));
        return std::nullopt;
    }
    case PlanEntry::Kind::WriteFile:
        return writeSystemFile(entry.file, &entry.value);
    case PlanEntry::Kind::RemoveFile:
        return writeSystemFile(entry.file, nullptr);
    case PlanEntry::Kind::Restore:
    case PlanEntry::Kind::ListBackups:
        break;
    }
    return FileError{EINVAL, QStringLiteral("not a change")};
}

void HelperRun::answer(const EntryAnswer& answer)
{
    m_output(answerLine(answer));
}

int HelperRun::refuseAll(const Plan& plan, QList<QString> reasons)
{
    // Every entry is answered. One with its own reason gets that reason, and the others get a note
    // that the plan was refused because of another entry, since a plan is applied whole or not at
    // all. The exit status is always 1.
    for (int i = 0; i < plan.entries.size(); ++i) {
        const QString reason = reasons.value(i);
        answer({i + 1,
                EntryAnswer::Status::Refused,
                {},
                reason.isEmpty() ? QStringLiteral("not applied: another entry of the plan was refused")
                                 : reason});
    }
    m_output("done\n");
    return 1;
}

QString HelperRun::checkTargets(const PlanEntry& entry) const
{
    // Only the two file kinds have a target whose present form is checked here; every other kind
    // passes.
    if (entry.kind != PlanEntry::Kind::WriteFile && entry.kind != PlanEntry::Kind::RemoveFile)
        return {};
    FileError error;
    const std::optional<Fd> folder = openSystemFolder(fileFolders(entry.file), &error);
    // The target is checked before anything changes, so a file that cannot be replaced refuses the
    // whole plan instead of failing halfway.
    if (!folder || !checkReplaceable(folder->get(), fileLeafName(entry.file), &error))
        return QStringLiteral("%1 is not written: %2").arg(filePath(entry.file), error.text);
    return {};
}

int HelperRun::run(const QByteArray& input)
{
    PlanParseError parseError;
    const std::optional<Plan> plan = parsePlan(input, &parseError);
    if (!plan) {
        // A plan that cannot be parsed gets a single refusal numbered 0, since no entry number
        // applies, and exit status 2.
        answer({0, EntryAnswer::Status::Refused, {}, parseError.reason});
        m_output("done\n");
        return 2;
    }
    // Only entries that validatePlan accepted are checked against their target files, so each
    // entry ends with at most one reason.
    Verdict verdict = validatePlan(*plan, presentDropIn());
    for (int i = 0; i < plan->entries.size(); ++i)
        if (verdict.reasons.at(i).isEmpty())
            verdict.reasons[i] = checkTargets(plan->entries.at(i));
    if (!verdict.accepted())
        return refuseAll(*plan, verdict.reasons);
    return applyWithBackup(*plan);
}

int HelperRun::applyWithBackup(const Plan& plan)
{
    // Nothing changes before the state it replaces is kept where only root can reach it.
    FileError error;
    bool kept = true;
    // before is indexed like plan.entries. At each changing entry it holds the entry that puts
    // that target back, which is what the rollback applies.
    QList<std::optional<PlanEntry>> before(plan.entries.size());
    Plan undo;
    // The loop stops at the first state that cannot be read, leaving kept false and error set, and
    // then nothing is changed.
    for (int i = 0; i < plan.entries.size() && kept; ++i) {
        if (!plan.entries.at(i).changesSystem())
            continue;
        before[i] = presentState(plan.entries.at(i), &error);
        kept = before[i].has_value();
        if (kept)
            undo.entries << *before[i];
    }
    // A backup is written only when there is something to undo, so a plan made only of
    // list-backups and restore entries writes none.
    if (kept && !undo.entries.isEmpty()) {
        std::optional<BackupStore> store = BackupStore::open(&error);
        kept = store && store->write(undo, QDateTime::currentDateTimeUtc(), &error);
    }

    // A plan's changes are made all or none: at the first one the system refuses, those made
    // before it are put back from the state just kept, and the rest are not tried.
    QList<EntryAnswer> answers(plan.entries.size());
    QList<int> applied;
    bool failed = false;
    for (int i = 0; i < plan.entries.size(); ++i) {
        const PlanEntry& e = plan.entries.at(i);
        answers[i].entry = i + 1;
        if (!e.changesSystem())
            continue;
        // Without a backup, every changing entry fails with the backup's error and none is
        // applied.
        if (!kept) {
            answers[i] = {i + 1, EntryAnswer::Status::Failed, errorName(error.errorNumber),
                          QStringLiteral("no backup could be made, nothing was changed: %1").arg(error.text)};
        } else if (failed) {
            // After a failure, the remaining changes are not tried and are answered as undone.
            answers[i].status = EntryAnswer::Status::Undone;
        } else if (const std::optional<FileError> failure = applyChange(e)) {
            answers[i] = {i + 1, EntryAnswer::Status::Failed, errorName(failure->errorNumber), failure->text};
            failed = true;
            // Earlier changes are put back newest first from the states in before. For example, if
            // entries 1 and 2 were applied and 3 fails, 2 is restored, then 1, and 3 is answered
            // as failed. A change that cannot be put back is answered as failed with that error.
            for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
                if (const std::optional<FileError> stuck = applyChange(*before.at(*it)))
                    answers[*it] = {*it + 1, EntryAnswer::Status::Failed, errorName(stuck->errorNumber),
                                    QStringLiteral("made, but could not be put back: %1").arg(stuck->text)};
                else
                    answers[*it].status = EntryAnswer::Status::Undone;
            }
        } else {
            applied << i;
        }
    }

    // The exit status is 0 only when the backup was made and no change failed. A failing listing
    // or restore below can still raise it to 1.
    int status = kept && !failed ? 0 : 1;
    // Answers go out in plan order. Listing and restoring run here, after all changes, so they see
    // the plan's own changes and any backup just written.
    for (int i = 0; i < plan.entries.size(); ++i) {
        const PlanEntry& e = plan.entries.at(i);
        const int number = i + 1;
        if (e.kind == PlanEntry::Kind::ListBackups) {
            std::optional<BackupStore> store = BackupStore::open(&error);
            if (!store) {
                answer({number, EntryAnswer::Status::Failed, errorName(error.errorNumber), error.text});
                status = 1;
                continue;
            }
            // A backup's lines come before the ok answer of the list-backups entry that asked for
            // them.
            for (const BackupSummary& backup : store->list())
                m_output(backupLines(backup));
            answer({number, EntryAnswer::Status::Ok, {}, {}});
        } else if (e.kind == PlanEntry::Kind::Restore) {
            if (!restore(number, e.name))
                status = 1;
        } else {
            answer(answers.at(i));
        }
    }
    m_output("done\n");
    return status;
}

// Restores one backup as a single plan entry, answered with one line. It reads the backup's undo
// plan and keeps the entries that change the system, dropping MTU entries for interfaces that no
// longer exist. It checks them as it would an incoming plan, then saves the present state as a new
// backup, so the restore itself can be undone. Unlike applyWithBackup it does not roll back: it
// applies every entry and reports the first failure.
bool HelperRun::restore(int number, const QByteArray& id)
{
    FileError error;
    std::optional<BackupStore> store = BackupStore::open(&error);
    std::optional<Plan> undo = store ? store->read(id, &error) : std::nullopt;
    // Either opening the store or reading the backup failed, and error holds whichever message was
    // set.
    if (!undo) {
        answer({number, EntryAnswer::Status::Failed, errorName(error.errorNumber), error.text});
        return false;
    }
    // An interface that is gone has no MTU to put back; the rest of the backup still counts.
    Plan changes;
    for (const PlanEntry& e : undo->entries)
        if (e.changesSystem() && (e.kind != PlanEntry::Kind::Mtu || interfaceExists(e.name)))
            changes.entries << e;
    // A backup is read back as any plan is: only what may be changed is put back.
    const Verdict verdict = validatePlan(changes, presentDropIn());
    for (int i = 0; i < changes.entries.size(); ++i) {
        QString reason = verdict.reasons.at(i);
        if (reason.isEmpty())
            reason = checkTargets(changes.entries.at(i));
        // A single refused entry refuses the whole restore before any backup is written or
        // anything is changed.
        if (!reason.isEmpty()) {
            answer({number, EntryAnswer::Status::Refused, {}, reason});
            return false;
        }
    }

    Plan present;
    for (const PlanEntry& e : changes.entries) {
        const std::optional<PlanEntry> before = presentState(e, &error);
        if (!before) {
            answer({number, EntryAnswer::Status::Failed, errorName(error.errorNumber), error.text});
            return false;
        }
        present.entries << *before;
    }
    // store is set here, since undo would otherwise be empty and the method would have returned
    // above.
    if (!store->write(present, QDateTime::currentDateTimeUtc(), &error)) {
        answer({number, EntryAnswer::Status::Failed, errorName(error.errorNumber),
                QStringLiteral("no backup could be made, nothing was changed: %1").arg(error.text)});
        return false;
    }
    // Everything that can be put back is; the first failure is the answer.
    std::optional<FileError> first;
    for (const PlanEntry& e : changes.entries)
        if (const std::optional<FileError> failure = applyChange(e); failure && !first)
            first = failure;
    if (first) {
        answer({number, EntryAnswer::Status::Failed, errorName(first->errorNumber), first->text});
        return false;
    }
    answer({number, EntryAnswer::Status::Ok, {}, {}});
    return true;
}

} // namespace privileged
