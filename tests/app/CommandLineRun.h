// Runs a built program as a script would: no display, a private data folder, the German
// language unless the case says otherwise; gives its exit code and both outputs.
#pragma once

#include "Messages.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun
{
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// The environment of a script on a computer without a desktop: no display at all, so a window
// (or a widget application object) could not even start.
// RunProgram runs the program to its end (at most two minutes); `whileRunning` is called once it
// has started, with the process, to talk to it. FolderSnapshot gives every file below the
// folder with its bytes (links are not followed).
inline QProcessEnvironment ScriptEnvironment(const QString& dataHome,
                                             const QString& lang = QStringLiteral("de_DE.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES",
                             "LANGUAGE", "LINKPACE_MACHINE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dataHome + QStringLiteral("/run"));
    QDir().mkpath(dataHome + QStringLiteral("/run"));
    return env;
}

inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment,
                             const std::function<void(QProcess&)>& whileRunning = {},
                             const std::function<void()>& inChild = {})
{
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return run;
    if (whileRunning)
        whileRunning(process);
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline QMap<QString, QByteArray> FolderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// A message as the program started in German shows it: its German default, whatever language
// this test process has switched to meanwhile.
inline QString GermanText(const QString& message)
{
    for (const msg::MessageEntry& entry : msg::MessageTable()) {
        if (entry.text == &message)
            return QString::fromUtf8(entry.germanDefault);
    }
    return message;
}
