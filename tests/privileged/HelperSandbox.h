// The sandbox of the tests of this computer, and what the helper needs beyond it: a stand-in
// for /var/lib (so that /var/lib/linkpace/backups is made in memory) and a veth interface
// whose name is not ASCII.
#pragma once

#include "Sandbox.h"

#include <QByteArray>
#include <QString>

namespace helpersandbox {

// Called once from main after sandbox::enter().
void enter();
// Empty when the helper's sandbox is in place.
QString unavailableReason();
// That interface's name, as the kernel's bytes.
QByteArray extraInterface();
// The helper as built beside the programs.
QString helperPath();

} // namespace helpersandbox

#define REQUIRE_HELPER_SANDBOX()                                                                             \
    do {                                                                                                     \
        if (!helpersandbox::unavailableReason().isEmpty())                                                   \
            GTEST_SKIP() << helpersandbox::unavailableReason().toStdString();                                \
    } while (false)
