#include "CommandLine.h"
#include "ProgramData.h"
#include "RootSplit.h"
#include "Startup.h"
#include "SystemHelperChannel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <unistd.h>

namespace {

// The folder of the running program, read before anything else is set up.
QString programFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return QFileInfo(QFile::decodeName(QByteArray(path, length))).absolutePath();
}

} // namespace

int main(int argc, char* argv[])
{
    // Started as root for a user, the program goes on as that user; a root process stays only
    // to run the system helper for it.
    {
        const QString exeDir = programFolder();
        const QString helper =
            SystemHelperChannel::helperFor(exeDir, IsInstalledDataDir(exeDir, ProgramDataDir(exeDir)));
        SystemHelperChannel::setRootAgentSocket(rootsplit::SplitForLaunchingUser(helper));
    }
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
