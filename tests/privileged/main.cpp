// Test entry for the privileged helper: the namespaces come first, while the process still has
// one thread, then the application object.
#include "HelperSandbox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sandbox::enter();
    helpersandbox::enter();
    if (!helpersandbox::unavailableReason().isEmpty())
        fprintf(stderr, "%s\n", qPrintable(helpersandbox::unavailableReason()));
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    sandbox::leave();
    return result;
}
