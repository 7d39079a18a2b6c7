// How the program changes this computer's own settings: through the small privileged helper,
// started with pkexec for a user (one authentication, kept for a while by polkit), directly for
// root, or by the root process that started this one as the user (see RootSplit).
#pragma once

#include "SystemChannel.h"

#include <QString>

namespace privileged {
struct Plan;
struct HelperOutcome;
} // namespace privileged

class SystemHelperChannel : public SystemChannel
{
public:
    // helperPath: the helper that belongs to this program (the installed one, or the one beside
    // a program run from its build folder); agentSocket: the root agent's end, or -1.
    explicit SystemHelperChannel(QString helperPath, int agentSocket = -1);

    bool handlesFile(const QString& path) const override;
    SystemChangeOutcome apply(const QList<SystemChange>& changes) override;

    // Whether changes can be made at all: as root, through the root agent, or with pkexec and
    // the helper in their places.
    bool available() const;

    // The helper that belongs to a program started from exeDir: beside it when it runs from its
    // build folder, else the installed one.
    static QString helperFor(const QString& exeDir, bool installed);

    // The root agent's socket of this process, when RootSplit made one; -1 otherwise.
    static int rootAgentSocket();
    static void setRootAgentSocket(int socket);

private:
    privileged::HelperOutcome run(const privileged::Plan& plan) const;
    QString m_helperPath;
    int m_agentSocket;
};
