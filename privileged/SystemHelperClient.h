// The program's side of the privileged helper: hands it a plan and reads its answers. A caller
// that is not root starts the helper through pkexec, which asks for an administrator's
// authentication under the polkit action org.kestrune.linkpace.change-system; root starts it
// directly. The helper is always the file fixed at build time, unless a test points elsewhere.
#pragma once

#include "Plan.h"

#include <QString>

namespace privileged {

// The installed helper, e.g. /usr/lib/linkpace/linkpace-system-helper.
QString installedHelperPath();

struct HelperOutcome
{
    enum class Status
    {
        Completed,               // the helper answered every entry (each may still have failed)
        AuthenticationCancelled, // the user dismissed the authentication dialog (pkexec 126)
        NotAuthorized,           // authentication failed or was not allowed (pkexec 127)
        HelperMissing,           // the helper is not installed where it belongs
        StartFailed,             // the helper or pkexec could not be started
        Failed,                  // it stopped without a complete answer (crash, time-out, bad output)
    };
    Status status = Status::Failed;
    Answers answers;
    int exitCode = -1;
    QString error; // what went wrong, for the failures; the helper's standard error included

    bool completed() const { return status == Status::Completed; }
    // Every entry was applied.
    bool succeeded() const;
    // The helper's answer for entry `number` (1-based), if it gave one.
    std::optional<EntryAnswer> answerFor(int number) const;
};

class SystemHelperClient
{
public:
    enum class Launch
    {
        Automatic,
        Direct,
        ThroughPkexec
    };

    SystemHelperClient();

    // Seams for tests: the build tree's helper, a stand-in pkexec, and how it is started.
    void setHelperPath(const QString& path) { m_helperPath = path; }
    void setPkexecPath(const QString& path) { m_pkexecPath = path; }
    void setLaunch(Launch launch) { m_launch = launch; }
    QString helperPath() const { return m_helperPath; }

    // The program and arguments run for a plan.
    QStringList command() const;

    // Runs the helper with the plan and waits for its answers. An authentication dialog may be
    // open for a long time meanwhile: call this from a worker, not from the window's thread.
    // `timeoutMs` < 0 waits as long as it takes.
    HelperOutcome run(const Plan& plan, int timeoutMs = -1) const;

private:
    bool throughPkexec() const;

    QString m_helperPath;
    QString m_pkexecPath;
    Launch m_launch = Launch::Automatic;
};

} // namespace privileged
