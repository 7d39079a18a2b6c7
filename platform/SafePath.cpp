/*
 * Decides whether a path stays under a root, first by comparing cleaned absolute strings, then by
 * walking each component below the root with lstat so no symbolic link is followed.
 * isInsideWithoutLinks rejects anything isLexicallyInside rejects, then walks only the part of the
 * path below the root.
 */
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace platform {

namespace {

QString cleanAbsolute(const QString& path)
{
    // Relative paths are made absolute against the current folder before cleaning, so ".."
    // components collapse lexically.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

} // namespace

bool isLexicallyInside(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString cleanRoot = cleanAbsolute(root);
    const QString cleanPath = cleanAbsolute(path);
    if (cleanPath == cleanRoot)
        return true;
    // The trailing slash keeps "/data/ab" from counting as inside "/data/a"; a root of "/" already
    // ends in one.
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

bool isInsideWithoutLinks(const QString& root, const QString& path)
{
    if (!isLexicallyInside(root, path))
        return false;
    const QString cleanRoot = cleanAbsolute(root);
    // Root "/a" and path "/a/b/c" give "/b/c", split into "b" and "c".
    const QString rest = cleanAbsolute(path).mid(cleanRoot.size());
    QString current = cleanRoot;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += part;
        struct stat st {};
        // lstat reports a link itself rather than its target, so each component is judged as it
        // stands.
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0)
            return true; // the rest does not exist yet: nothing there to follow
        if (S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

} // namespace platform
