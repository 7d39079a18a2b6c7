// A program started as root on behalf of a user (sudo, pkexec) does that user's work as that
// user: it splits at once, before it has touched anything. The child drops to the user for
// good and runs the program; the parent stays root and does nothing but run the privileged
// helper with the plans the child sends it over a socket, so no root process ever opens a path
// the user controls.
#pragma once

#include <QByteArray>
#include <QString>

namespace privileged {
struct Plan;
struct HelperOutcome;
} // namespace privileged

namespace rootsplit {

// In the user's process: the socket to the root agent; -1 when the program does not run as root
// for someone else (nothing was split). The root process never returns: it ends with the user
// process's exit status. helperPath is the helper the agent runs.
int SplitForLaunchingUser(const QString& helperPath);

// The agent's side of one request, and the child's (both ends of the socket).
privileged::HelperOutcome AskAgent(int socket, const privileged::Plan& plan);
void ServeAgent(int socket, const QString& helperPath);

} // namespace rootsplit
