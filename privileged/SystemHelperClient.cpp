/*
 * Runs the privileged helper, either directly or through pkexec, feeds it a serialized plan on
 * standard input and turns its standard output, standard error and exit into a HelperOutcome. run
 * first checks that the helper file exists and can be executed, then parses the answers whatever
 * the exit. It then sorts the result into completed, a pkexec authentication result or a failure
 * with the best text available.
 */
#include "SystemHelperClient.h"

#include "HelperPath.h"

#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace privileged {

QString installedHelperPath()
{
    // The path is fixed when the program is built, not looked up at run time.
    return QStringLiteral(LINKPACE_SYSTEM_HELPER_PATH);
}

bool HelperOutcome::succeeded() const
{
    // Only a completed run counts, and every answer must be "ok"; a completed run with no answers
    // at all also succeeds.
    if (!completed())
        return false;
    for (const EntryAnswer& answer : answers.entries)
        if (answer.status != EntryAnswer::Status::Ok)
            return false;
    return true;
}

std::optional<EntryAnswer> HelperOutcome::answerFor(int number) const
{
    // The first answer carrying that entry number is returned; number 0 finds an answer about the
    // plan as a whole.
    for (const EntryAnswer& answer : answers.entries)
        if (answer.entry == number)
            return answer;
    return std::nullopt;
}

SystemHelperClient::SystemHelperClient()
    // pkexec is taken from its fixed place, not looked up in a search path the user sets.
    : m_helperPath(installedHelperPath()), m_pkexecPath(QStringLiteral("/usr/bin/pkexec"))
{
}

bool SystemHelperClient::throughPkexec() const
{
    // Automatic goes through pkexec exactly when the process does not already run as root.
    if (m_launch == Launch::Automatic)
        return ::geteuid() != 0;
    return m_launch == Launch::ThroughPkexec;
}

QStringList SystemHelperClient::command() const
{
    if (throughPkexec())
        return {m_pkexecPath, m_helperPath};
    return {m_helperPath};
}

HelperOutcome SystemHelperClient::run(const Plan& plan, int timeoutMs) const
{
    HelperOutcome outcome;
    const QFileInfo helper(m_helperPath);
    if (!helper.isAbsolute() || !helper.isFile() || !helper.isExecutable()) {
        outcome.status = HelperOutcome::Status::HelperMissing;
        outcome.error = QStringLiteral("%1 is not installed").arg(m_helperPath);
        return outcome;
    }
    const QStringList args = command();
    QProcess process;
    // The helper clears its environment itself; started directly it is given none to begin with.
    if (!throughPkexec())
        process.setProcessEnvironment(QProcessEnvironment());
    process.start(args.first(), args.mid(1));
    // A negative timeout lets the run itself wait without limit, but starting still waits at most
    // one minute.
    if (!process.waitForStarted(timeoutMs < 0 ? 60000 : timeoutMs)) {
        outcome.status = HelperOutcome::Status::StartFailed;
        outcome.error = process.errorString();
        return outcome;
    }
    process.write(serializePlan(plan));
    // Closing standard input tells the helper that the plan has ended, so it can read the whole
    // plan before answering.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        outcome.error = QStringLiteral("the helper did not finish in time");
        return outcome;
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    QString answerError;
    outcome.answers = parseAnswers(process.readAllStandardOutput(), &answerError);
    // A crashed helper has no meaningful exit code, so -1 stands for it.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The exit code alone never decides success; the helper must have written "done", and every
    // line must belong to the answer format.
    if (outcome.answers.done && answerError.isEmpty() && process.exitStatus() == QProcess::NormalExit) {
        outcome.status = HelperOutcome::Status::Completed;
        return outcome;
    }
    // pkexec answers with 126 and 127 before the helper ran; the helper itself never uses them.
    if (throughPkexec() && process.exitStatus() == QProcess::NormalExit &&
        outcome.answers.entries.isEmpty()) {
        if (outcome.exitCode == 126) {
            outcome.status = HelperOutcome::Status::AuthenticationCancelled;
            outcome.error = errors;
            return outcome;
        }
        if (outcome.exitCode == 127) {
            outcome.status = HelperOutcome::Status::NotAuthorized;
            outcome.error = errors;
            return outcome;
        }
    }
    outcome.status = HelperOutcome::Status::Failed;
    // Errors from parsing the answers come before the helper's standard error, separated by a
    // newline.
    outcome.error = answerError.isEmpty() ? errors : answerError + QLatin1Char('\n') + errors;
    if (outcome.error.trimmed().isEmpty())
        outcome.error =
            process.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("the helper stopped unexpectedly")
                : QStringLiteral("the helper gave no complete answer (exit status %1)").arg(outcome.exitCode);
    return outcome;
}

} // namespace privileged
