/*
 * Collects the program's file and folder helpers over Qt directory listings and POSIX calls; each
 * one reports failure through its result. FindFiles and FindFilesRecursive share withSeparator and
 * nameFilters. FindFilesRecursive lists the files of one folder level through FindFiles and then
 * descends into its sub-folders. GetFileSize64 uses the same filter mapping for wildcard names.
 * Special folders and the recycle bin are handled by the platform layer.
 */
#include "FileHelpers.h"

#include "Machine.h"
#include "Shell.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString withSeparator(const QString& folder)
{
    // An empty folder stays empty, so FindFiles then yields bare names. A folder that already ends
    // in a backslash gets no extra slash.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// The system's "*.*" means every name, with or without a dot.
QStringList nameFilters(const QString& mask)
{
    // An empty mask also lists everything, so FindFiles(folder, "", list) appends every file.
    if (mask == QLatin1String("*.*") || mask.isEmpty())
        return {QStringLiteral("*")};
    return {mask};
}

} // namespace

QString GetSpecialFolderPath(const platform::Machine& machine, int csidl)
{
    const QString windowsPath = machine.specialFolder(csidl);
    // nativePath is only called when the machine knows the folder.
    return windowsPath.isEmpty() ? QString() : machine.nativePath(windowsPath);
}

bool IsFileLocked(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // A missing file, or one this process may not open for writing, counts as locked.
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Another process's lock on any part of the file keeps it from us, as sharing rules would.
    struct flock probe = {};
    // The zeroed l_start and l_len ask about the whole file. F_GETLK answers for other processes'
    // locks only, and a failing fcntl also counts as locked.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

qint64 GetFileSize64(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    QFileInfo match = info;
    // Wildcards count only in the last path component. The listing is unsorted, so "first" is
    // whichever entry the listing returns first.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QFileInfoList found = QDir(info.absolutePath())
                                        .entryInfoList(nameFilters(name), QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                               QDir::NoDotAndDotDot,
                                                       QDir::Unsorted);
        if (found.isEmpty())
            return -1;
        match = found.first();
    }
    if (!match.exists() || match.isDir())
        return -1;
    return match.size();
}

bool DeleteToRecycleBin(const QString& path)
{
    const QFileInfo info(path);
    // A dangling symbolic link fails exists() but is still moved, since the link itself is the
    // entry.
    if (!info.exists() && !info.isSymLink())
        return false;
    return platform::moveToRecycleBin(info.absoluteFilePath());
}

void ListSubFolders(const QString& folder, QStringList& list)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (!name.startsWith(QLatin1Char('.')))
            list.append(name);
}

void FindFiles(const QString& folder, const QString& mask, QStringList& list)
{
    const QString base = withSeparator(folder);
    const QStringList names =
        QDir(folder).entryList(nameFilters(mask), QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        list.append(base + name);
}

void FindFilesRecursive(const QString& folder, const QString& mask, QStringList& list)
{
    FindFiles(folder, mask, list);
    const QString base = withSeparator(folder);
    const QFileInfoList subs =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subs) {
        if (sub.fileName().startsWith(QLatin1Char('.')) || sub.isSymLink())
            continue;
        // Skipping links keeps a link to an ancestor folder from recursing without end. The
        // trailing '/' makes withSeparator leave the sub-path as it is.
        FindFilesRecursive(base + sub.fileName() + QLatin1Char('/'), mask, list);
    }
}
