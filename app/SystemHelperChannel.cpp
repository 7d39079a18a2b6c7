/*
 * Turns a list of SystemChange requests into one privileged::Plan, sends it to the root agent over
 * its socket or to the helper through SystemHelperClient, and turns the answer into a
 * SystemChangeOutcome whose error text the user can read. apply appends one plan entry per change
 * in list order, so the helper's 1-based entry numbers point back into the change list. File
 * changes are accepted only for the paths systemFileAt recognises. On the GUI thread of a GUI
 * application the helper runs on a worker thread while a local event loop keeps the window
 * painted. The process-wide agent socket is kept by setRootAgentSocket and read by
 * rootAgentSocket, apart from each channel's own m_agentSocket.
 */
#include "SystemHelperChannel.h"

#include "Interfaces.h"
#include "Kernel.h"
#include "Messages.h"
#include "RootSplit.h"
#include "SystemHelperClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QThread>

#include <memory>

#include <unistd.h>

namespace {

// Process-wide value behind rootAgentSocket and setRootAgentSocket; -1 until a socket is set.
int agentSocketOfProcess = -1;

// available requires this file to be executable when not root, and run hands it to the client.
const QString kPkexec = QStringLiteral("/usr/bin/pkexec");

// Compares the cleaned path with the path of each file the helper knows, so a doubled slash or a
// "." segment still matches. Any other path gives nullopt: handlesFile then answers false and
// apply stops with an error.
std::optional<privileged::SystemFile> systemFileAt(const QString& path)
{
    for (const privileged::SystemFile file :
         {privileged::SystemFile::SysctlDropIn, privileged::SystemFile::Hosts})
        if (QDir::cleanPath(path) == privileged::filePath(file))
            return file;
    return std::nullopt;
}

// What a change is called in a message: the parameter, the interface or the file.
QString shownName(const SystemChange& change)
{
    // File kinds break out of the switch and are named by their path below.
    switch (change.kind) {
    case SystemChange::Kind::KernelParameter:
        return change.name;
    case SystemChange::Kind::InterfaceMtu:
        return change.name + QStringLiteral(" (MTU)");
    case SystemChange::Kind::WriteFile:
    case SystemChange::Kind::RemoveFile:
        break;
    }
    return change.path;
}

// Why the system refused a change, said so that the user knows what to do about it; the
// helper's own words where there is nothing better to say.
QString reasonFor(const SystemChange& change, const privileged::EntryAnswer& answer)
{
    // A vanished interface is reported as missing whatever error name the helper gave.
    if (change.kind == SystemChange::Kind::InterfaceMtu &&
        !privileged::interfaceExists(platform::interfaceNameBytes(change.name)))
        return msg::MESSAGE_SYSTEM_REASON_NO_INTERFACE;
    // Error names are compared as bytes; an empty or unknown name falls through to the helper's
    // own text.
    const QByteArray& error = answer.errorName;
    if (error == "EROFS")
        return msg::MESSAGE_SYSTEM_REASON_READONLY;
    if (error == "ENODEV" || error == "ENXIO")
        return msg::MESSAGE_SYSTEM_REASON_NO_INTERFACE;
    if (error == "EINVAL" || error == "ERANGE")
        return msg::MESSAGE_SYSTEM_REASON_VALUE;
    if (error == "EACCES" || error == "EPERM")
        return msg::MESSAGE_SYSTEM_REASON_DENIED;
    return answer.text;
}

} // namespace

SystemHelperChannel::SystemHelperChannel(QString helperPath, int agentSocket)
    : m_helperPath(std::move(helperPath)), m_agentSocket(agentSocket)
{
}

QString SystemHelperChannel::helperFor(const QString& exeDir, bool installed)
{
    if (installed)
        return privileged::installedHelperPath();
    return QDir(exeDir).filePath(QStringLiteral("linkpace-system-helper"));
}

int SystemHelperChannel::rootAgentSocket()
{
    return agentSocketOfProcess;
}

void SystemHelperChannel::setRootAgentSocket(int socket)
{
    agentSocketOfProcess = socket;
}

bool SystemHelperChannel::handlesFile(const QString& path) const
{
    return systemFileAt(path).has_value();
}

// An agent socket alone is enough. Otherwise the helper must be an executable file, and the
// process must be root or find pkexec executable. This only says a start is possible;
// authentication can still fail in run.
bool SystemHelperChannel::available() const
{
    if (m_agentSocket >= 0)
        return true;
    const QFileInfo helper(m_helperPath);
    if (!helper.isFile() || !helper.isExecutable())
        return false;
    return ::geteuid() == 0 || QFileInfo(kPkexec).isExecutable();
}

// The client is set up afresh on every call with the helper and pkexec paths.
privileged::HelperOutcome SystemHelperChannel::run(const privileged::Plan& plan) const
{
    if (m_agentSocket >= 0)
        return rootsplit::AskAgent(m_agentSocket, plan);
    privileged::SystemHelperClient client;
    client.setHelperPath(m_helperPath);
    client.setPkexecPath(kPkexec);
    return client.run(plan);
}

SystemChangeOutcome SystemHelperChannel::apply(const QList<SystemChange>& changes)
{
    SystemChangeOutcome outcome;
    privileged::Plan plan;
    // Entries keep the order of changes: answer entry n belongs to changes[n-1].
    for (const SystemChange& change : changes) {
        switch (change.kind) {
        case SystemChange::Kind::KernelParameter:
            plan.entries.append(
                privileged::PlanEntry::sysctl(change.name.toLatin1(), change.value.toLatin1()));
            break;
        case SystemChange::Kind::InterfaceMtu:
            // The interface's name goes back as the bytes the kernel gave for it.
            plan.entries.append(
                privileged::PlanEntry::interfaceMtu(platform::interfaceNameBytes(change.name), change.mtu));
            break;
        case SystemChange::Kind::WriteFile:
        case SystemChange::Kind::RemoveFile: {
            const std::optional<privileged::SystemFile> file = systemFileAt(change.path);
            // One unsupported path ends apply before any plan is sent, so none of the changes is
            // made.
            if (!file) {
                outcome.error = msg::MESSAGE_SYSTEM_CHANGE_FAILED.arg(change.path);
                return outcome;
            }
            plan.entries.append(change.kind == SystemChange::Kind::WriteFile
                                    ? privileged::PlanEntry::writeFile(*file, change.bytes)
                                    : privileged::PlanEntry::removeFile(*file));
            break;
        }
        }
    }

    // The authentication dialog may stay open a long time: the window keeps drawing meanwhile.
    privileged::HelperOutcome result;
    // False in a QCoreApplication, such as a command-line run, or off the main thread; the call
    // then simply blocks.
    const bool window = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                        QThread::currentThread() == QCoreApplication::instance()->thread();
    if (window) {
        QEventLoop loop;
        // The worker writes result by reference; wait() makes sure it has ended before result is
        // read and before the unique_ptr destroys the thread.
        std::unique_ptr<QThread> worker(QThread::create([&] { result = run(plan); }));
        // Connected before start: if the worker finishes early, the queued quit is delivered as
        // soon as exec begins.
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        // Painting continues but clicks and keys are held back, so the user cannot start another
        // change meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
    } else {
        result = run(plan);
    }

    using Status = privileged::HelperOutcome::Status;
    // Every status but Completed ends here; cancelled lets the caller tell a dismissed dialog from
    // a failure.
    switch (result.status) {
    case Status::AuthenticationCancelled:
        outcome.cancelled = true;
        outcome.error = msg::MESSAGE_SYSTEM_AUTH_CANCELLED;
        return outcome;
    case Status::NotAuthorized:
        outcome.error = msg::MESSAGE_SYSTEM_NOT_AUTHORIZED;
        return outcome;
    case Status::HelperMissing:
    case Status::StartFailed:
    case Status::Failed:
        outcome.error = msg::MESSAGE_SYSTEM_HELPER_FAILED.arg(result.error.trimmed());
        return outcome;
    case Status::Completed:
        break;
    }
    // The helper makes a plan all or none. The entry that stopped it, when one did, is named
    // with its reason; everything else of the plan is as it was.
    const QList<privileged::EntryAnswer>& answers = result.answers.entries;
    // With three changes, entry 3 gives changes[2]; entry 0 or 4 gives nullptr.
    const auto changeOf = [&](const privileged::EntryAnswer& answer) -> const SystemChange* {
        return answer.entry >= 1 && answer.entry <= changes.size() ? &changes.at(answer.entry - 1) : nullptr;
    };
    // The helper stops at the change the system refused and answers those before it as undone
    // (or failed, if one could not be put back): the cause is the last failure. A plan refused
    // before anything was made names the entry at fault.
    using S = privileged::EntryAnswer::Status;
    // The last Failed answer with a known change becomes the cause.
    const privileged::EntryAnswer* cause = nullptr;
    for (const privileged::EntryAnswer& answer : answers)
        if (answer.status == S::Failed && changeOf(answer))
            cause = &answer;
    // Only when no Failed answer exists: the first Refused answer whose text does not start with
    // "not applied".
    for (const privileged::EntryAnswer& answer : answers)
        if (!cause && answer.status == S::Refused && changeOf(answer) &&
            !answer.text.startsWith(QLatin1String("not applied")))
            cause = &answer;
    // True only when a cause exists and every other answer is Undone or Refused. Answers Undone,
    // Undone, Failed give one "undone" message naming change 3; Ok, Failed falls to the list
    // below.
    bool allAsBefore = cause != nullptr;
    for (const privileged::EntryAnswer& answer : answers)
        if (&answer != cause && (answer.status == S::Ok || answer.status == S::Failed))
            allAsBefore = false;
    if (cause && allAsBefore) {
        outcome.error = msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(shownName(*changeOf(*cause)),
                                                              reasonFor(*changeOf(*cause), *cause));
        return outcome;
    }
    // Each answer that is not Ok becomes "name: reason", joined by "; ". Undone answers keep the
    // helper's text, and answers without a change show only the reason. When all answers are Ok,
    // the error stays empty.
    QStringList failed;
    for (const privileged::EntryAnswer& answer : answers) {
        if (answer.status == privileged::EntryAnswer::Status::Ok)
            continue;
        const SystemChange* change = changeOf(answer);
        const QString what = change ? shownName(*change) : QString();
        const QString why = change && answer.status != privileged::EntryAnswer::Status::Undone
                                ? reasonFor(*change, answer)
                                : answer.text;
        failed << (what.isEmpty() ? why : what + QStringLiteral(": ") + why);
    }
    if (!failed.isEmpty())
        outcome.error = msg::MESSAGE_SYSTEM_CHANGE_FAILED.arg(failed.join(QStringLiteral("; ")));
    return outcome;
}
