#include "CommandLine.h"
#include "Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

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
    // The desktop matches the window with the menu entry, and its icon where it is installed.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrune.Linkpace"));
    if (QIcon::hasThemeIcon(QStringLiteral("com.kestrune.Linkpace")))
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.kestrune.Linkpace")));
    LinkpaceStartup startup;
    return startup.run(QApplication::arguments()).exitCode;
}
