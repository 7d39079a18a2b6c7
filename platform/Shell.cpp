#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

bool moveToRecycleBin(const QString& nativePath)
{
    QString ignored;
    return QFile::moveToTrash(nativePath, &ignored);
}

bool isProcessRunning(const QString& exeName)
{
    QString base = exeName.toLower();
    if (base.endsWith(QLatin1String(".exe")))
        base.chop(4);
    const QStringList names = {base, base + QStringLiteral("-esr"), base + QStringLiteral("-bin")};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed().toLower();
        if (names.contains(name))
            return true;
    }
    return false;
}

} // namespace platform
