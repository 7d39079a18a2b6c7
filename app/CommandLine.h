// Linkpace without a window: the commands a script runs (list and apply the connection
// profiles, check the hosts file, clean browser traces, measure the MTU), and --help and
// --version. Texts come in the program's language; results go to standard output, errors to
// standard error, and the exit code tells a script how it went.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace autoopt {
struct ConnectionProfile;
}

namespace cli {

// Exit codes besides 0; the hosts check answers 0, 1 or 2 for its verdict.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 64;           // a wrong or missing argument
constexpr int kExitLocationRefused = 65; // the hosts file's location lies outside or through a link
constexpr int kExitUnreadable = 74;      // the hosts file cannot be read
constexpr int kExitNeedRoot = 77;        // changing this computer needs root
constexpr int kExitBrowserSkipped = 75;  // the cleaner left out a browser that runs; try again later
constexpr int kExitInterrupted = 130;    // stopped by Ctrl+C

// Whether the arguments ask for a run without a window: a command, one of its options, --help
// or --version. The machine-folder options alone, "-SAVE" and no argument start the window.
bool IsCommandLineRun(const QStringList& arguments);

// Runs the command; a core application object must exist, none of the windows' kind. Returns
// the process's exit code.
int RunCommandLine(const QStringList& arguments);

// The profile's name for scripts ("dsl6000", "lan"), taken from its message's identifier.
QString ProfileKey(const autoopt::ConnectionProfile& profile);
// The profile that the name given on the command line means: its name for scripts or its
// shown text, in any letter case; nullptr when none.
const autoopt::ConnectionProfile* FindProfileByName(const QString& name);

// A text as a terminal gets it: lines end at LF, and control characters (which could steer the
// terminal when they come from a file) show as U+FFFD.
QString TerminalText(const QString& text);
// The same appended to a text; lineEnd: a LF follows the piece.
void AppendTerminalText(QString& to, QStringView text, bool lineEnd);
// The plain text of a message written as HTML: line breaks kept, tags dropped, entities read.
QString PlainFromHtml(const QString& html);

} // namespace cli
