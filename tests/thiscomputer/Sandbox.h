// Tests that change "this computer" run only inside namespaces this program makes for itself:
// a network namespace with its own kernel parameters and interfaces, a private mount namespace
// in which a copy of /etc in memory (with a stand-in /etc/hosts) and a stand-in folder for
// /etc/sysctl.d hide the real ones, and a temporary HOME. Nothing the tests do reaches the machine
// they run on; everything goes when the process ends.
#pragma once

#include <QString>

namespace sandbox {

// Empty when the sandbox is in place; else why the tests that need it are skipped.
const QString& unavailableReason();
// The temporary folder that holds the stand-ins (and HOME).
const QString& folder();
// A folder inside it that every user may pass through and read (made on first use): another
// user's home, and the files that user is meant to reach, lie here.
QString reachableFolder();

// Empty when every folder from / down to `path` lets other users pass (a test user can run the
// program there); else why not, e.g. a checkout below /root.
QString unreachableByOthers(const QString& path);

// Enters the namespaces; called once at the start of main, while the process has one thread.
void enter();
// Removes the stand-ins' folder; called at the end of main.
void leave();

} // namespace sandbox

// Skips the current test with the reason when the sandbox is not there.
#define REQUIRE_SANDBOX()                                                                                    \
    do {                                                                                                     \
        if (!sandbox::unavailableReason().isEmpty())                                                         \
            GTEST_SKIP() << sandbox::unavailableReason().toStdString();                                      \
    } while (false)
