#include "CommandLine.h"
#include "Startup.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // A command, --help or --version runs without a window and without a display, beside a
    // running copy too.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        if (cli::IsCommandLineRun(arguments)) {
            QCoreApplication app(argc, argv);
            return cli::RunCommandLine(QCoreApplication::arguments());
        }
    }
    // Only one copy runs; a second start ends at once, silently.
    if (!LinkpaceStartup::TakeSingleInstance())
        return 0;
    QApplication app(argc, argv);
    LinkpaceStartup startup;
    return startup.run(QApplication::arguments()).exitCode;
}
