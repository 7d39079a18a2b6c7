/*
 * Entry point with two paths. When the arguments ask for help or the version, a console-only
 * QCoreApplication is created, QCommandLineParser answers on stdout or stderr, and no window
 * opens. Otherwise a QApplication is started with a desktop file name and a theme icon when the
 * theme has one. The start options get the data folder when the executable sits in an installed
 * layout, and the arguments are handed to RunEditor, whose result becomes the exit code.
 */
#include "EditorStartup.h"
#include "ProgramData.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>

namespace {

const QString kEditorTitle = QStringLiteral("qLang3-Editor");
const QString kEditorVersion = QStringLiteral("3.20");

bool asksForHelpOrVersion(int argc, char* argv[])
{
    // Runs before any application object exists. The value after --machine is skipped, so a folder
    // named "-h" is not taken for a help request.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--machine")) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help") || arg == QLatin1String("-?") ||
            arg == QLatin1String("-v") || arg == QLatin1String("--version"))
            return true;
    }
    return false;
}

void print(std::FILE* stream, const QString& text)
{
    // Appends the line break and writes in the local 8-bit encoding, unbuffered by Qt.
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// --help and --version, without a window; the editor's texts are English, as its windows are.
int answerHelpOrVersion()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates, translates, merges and cleans up the language files of Linkpace."));
    // The options are declared here again so that parse() accepts the same command line the editor
    // itself takes and the help text lists all of them.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption machine(
        QStringLiteral("machine"),
        QStringLiteral("The machine folder whose registry gets the file association."),
        QStringLiteral("folder"));
    parser.addOptions({help, version, machine});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A language file (.qlang3) to open."),
                                 QStringLiteral("[file]"));
    // An unknown option or a --machine without a value prints the parser's message to stderr and
    // ends with a non-zero code.
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, parser.errorText());
        return 64;
    }
    // When both are given, help wins over the version.
    if (parser.isSet(help))
        print(stdout, parser.helpText().trimmed());
    else
        print(stdout, kEditorTitle + QStringLiteral(" – Version ") + kEditorVersion);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (asksForHelpOrVersion(argc, argv)) {
        // QCoreApplication is needed because the parser reads QCoreApplication::arguments(). Name
        // and version are set before the parser runs.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(kEditorTitle);
        QCoreApplication::setApplicationVersion(kEditorVersion);
        return answerHelpOrVersion();
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrune.qLang3Editor"));
    // Without such a theme icon the application keeps Qt's default window icon.
    if (QIcon::hasThemeIcon(QStringLiteral("com.kestrune.qLang3Editor")))
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.kestrune.qLang3Editor")));
    // An installed editor finds the language files in ../share/linkpace.
    EditorStartOptions options;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString dataDir = ProgramDataDir(exeDir);
    // appDir is set only when IsInstalledDataDir accepts the pair; otherwise the options keep
    // their defaults.
    if (IsInstalledDataDir(exeDir, dataDir))
        options.appDir = dataDir;
    return RunEditor(QApplication::arguments(), options);
}
