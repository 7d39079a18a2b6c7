// Runs a built program as a script would: no display, a private data folder, the German
// language unless the case says otherwise; gives its exit code and both outputs.
#pragma once

#include "Messages.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct ProgramRun
{
    int exitCode = -1;
    bool started = false; // false: the program never ran (startError says why), exitCode means nothing
    QString startError;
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
    if (!process.waitForStarted(30000)) {
        run.startError = process.errorString();
        return run;
    }
    run.started = true;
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
    if (process.error() == QProcess::FailedToStart ||
        (run.exitCode == 127 && run.err.contains(QLatin1String("error while loading shared libraries")))) {
        // The child began but could not run the program: exec refused (a user who cannot reach
        // it), or the loader found no library for it.
        run.started = false;
        run.startError =
            process.error() == QProcess::FailedToStart ? process.errorString() : run.err.trimmed();
    }
    return run;
}

// A copy of a program folder (the program, its library and the data beside it) that every user
// may read and run. A test that starts the program as another user must not depend on where the
// checkout lies: a checkout under /root (mode 0700) is out of every other user's reach.
class ReachableProgramCopy
{
public:
    explicit ReachableProgramCopy(const QString& programPath)
    {
        if (!m_folder.isValid()) {
            m_reason = QStringLiteral("no temporary folder: ") + m_folder.errorString();
            return;
        }
        const QFileInfo program(programPath);
        if (!copyFolder(program.absolutePath(), m_folder.path()))
            return;
        // Every folder from the root down must let others pass; /tmp does, the copy's own folder
        // is made so.
        for (QString folder = m_folder.path(); folder.size() > 1; folder = QFileInfo(folder).path()) {
            QFile::Permissions p = QFileInfo(folder).permissions();
            if (!(p & QFileDevice::ExeOther)) {
                if (folder == m_folder.path()) {
                    QFile::setPermissions(folder, p | QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup);
                } else {
                    m_reason = QStringLiteral("the temporary folder's parent %1 is closed to other users")
                                   .arg(folder);
                    return;
                }
            }
        }
        m_program = m_folder.filePath(program.fileName());
    }
    // Empty when the copy could not be made; reason() says why.
    QString program() const { return m_program; }
    QString reason() const { return m_reason; }

private:
    bool copyFolder(const QString& from, const QString& to)
    {
        const QFile::Permissions open =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        if (!QDir().mkpath(to) || !QFile::setPermissions(to, open)) {
            m_reason = QStringLiteral("cannot make %1").arg(to);
            return false;
        }
        const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir() && !entry.isSymLink()) {
                if (!copyFolder(entry.filePath(), target))
                    return false;
            } else if (entry.isFile()) {
                if (!QFile::copy(entry.filePath(), target)) {
                    m_reason = QStringLiteral("cannot copy %1").arg(entry.filePath());
                    return false;
                }
                QFile::Permissions p =
                    QFile::permissions(target) | QFileDevice::ReadGroup | QFileDevice::ReadOther;
                if (p & QFileDevice::ExeOwner)
                    p |= QFileDevice::ExeGroup | QFileDevice::ExeOther;
                QFile::setPermissions(target, p);
            }
        }
        return true;
    }

    QTemporaryDir m_folder;
    QString m_program;
    QString m_reason;
};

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
