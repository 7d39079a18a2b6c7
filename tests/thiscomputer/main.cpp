// Test entry for the tests of "this computer": the namespaces come first, while the process
// still has one thread, then the application object.
#include "Sandbox.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sandbox::enter();
    if (!sandbox::unavailableReason().isEmpty())
        fprintf(stderr, "%s\n", qPrintable(sandbox::unavailableReason()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString dir = qEnvironmentVariable(var);
        if (!dir.isEmpty())
            QDir().mkpath(dir);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    sandbox::leave();
    return result;
}
