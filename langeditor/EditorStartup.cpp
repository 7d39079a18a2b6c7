#include "EditorStartup.h"

#include "AnsiText.h"
#include "Dialogs.h"
#include "FileAssociation.h"
#include "FileRegistry.h"
#include "Form2.h"
#include "Form_qLangEditor.h"
#include "Machine.h"
#include "ProgramData.h"
#include "Users.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

// A Windows path ("C:\x\fr-ca.qlang3") names a file of the emulated machine's drive C:;
// empty when the machine refuses it (another drive, a way above the root, a link on the way).
QString nativeFileArgument(const QString& argument, const platform::Machine* machine)
{
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:\\\\"));
    if (machine && drivePath.match(argument).hasMatch())
        return machine->nativePath(argument);
    return QFileInfo(argument).absoluteFilePath();
}

QString folderOf(const QString& file)
{
    const qsizetype slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QDir::currentPath() : file.left(slash);
}

} // namespace

QStringList EditorArguments(const QStringList& arguments)
{
    return platform::Machine::withoutMachineOption(arguments);
}

QString EditorTranslationDir(const QString& appDir, const QStringList& programArguments)
{
    if (!programArguments.isEmpty())
        return folderOf(programArguments.first());
    // An installed editor finds the language files where Linkpace does: in ../share/linkpace.
    return platform::findPathCaseInsensitive(ProgramDataDir(appDir) + QStringLiteral("/Translation"));
}

int RunEditor(const QStringList& arguments, EditorStartOptions options)
{
    platform::Dialogs& dialogs = options.dialogs ? *options.dialogs : platform::dialogs();
    std::unique_ptr<platform::Users> ownUsers;
    if (!options.users) {
        ownUsers = std::make_unique<platform::SystemUsers>();
        options.users = ownUsers.get();
    }
    QString appDir = options.appDir.isEmpty() ? QCoreApplication::applicationDirPath() : options.appDir;
    while (appDir.size() > 1 && appDir.endsWith(QLatin1Char('/')))
        appDir.chop(1);
    const QString exePath =
        options.exePath.isEmpty() ? QCoreApplication::applicationFilePath() : options.exePath;

    QApplication::setApplicationName(QStringLiteral("qLang3-Editor"));
    QApplication::setApplicationDisplayName(QString());

    // The association lives in the emulated machine's registry. The editor does its work
    // without it, so a machine folder that cannot be opened or a refused write is no reason
    // to stop.
    platform::Machine machine;
    bool haveMachine = false;
    {
        QString error;
        haveMachine = machine.open(platform::Machine::chooseFolder(arguments),
                                   platform::Machine::findTemplate(appDir), &error);
        if (haveMachine) {
            platform::setAnsiCodePage(machine.ansiCodePage());
            platform::FileRegistry registry(machine.registryFolder(), options.users->currentUserSid());
            if (registry.load(&error))
                RegisterFileAssociation(registry, QDir::toNativeSeparators(exePath));
        }
    }

    QStringList programArguments = EditorArguments(arguments);
    QString fileArgument;
    if (!programArguments.isEmpty()) {
        fileArgument = nativeFileArgument(programArguments.first(), haveMachine ? &machine : nullptr);
        // A path that names no file of the machine leaves the editor as started without one.
        if (fileArgument.isEmpty())
            programArguments.clear();
        else
            programArguments[0] = fileArgument;
    }
    const QString translationDir = EditorTranslationDir(appDir, programArguments);

    TForm_qLangEditor editor(dialogs, translationDir);
    bool started = false;
    {
        TForm2 start(editor, dialogs, translationDir, &editor);
        if (options.onStartDialog)
            options.onStartDialog(&start);
        if (!fileArgument.isEmpty())
            started = start.CommandLineOpen(fileArgument);
        if (!started) {
            start.exec();
            started = start.taskDone();
        }
    }
    if (!started)
        return 0;
    editor.show();
    if (options.onMainWindow)
        options.onMainWindow(&editor);
    if (options.runEventLoop)
        return QApplication::exec();
    return 0;
}
