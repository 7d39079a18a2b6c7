/*
 * Replaces, removes and cleans up files through a handle on their parent folder, so every step
 * works on the same folder even if names on the way change. openParentFolder resolves that folder,
 * walking down from a root without following links when one is given. saveFileAtomically and
 * removeFileBelow then act by name inside it with the *at() calls. A save writes a randomly named
 * temporary beside the target, syncs and closes it, then renames it over the target, and removes
 * the temporary on any failure.
 */
#include "AtomicFile.h"

#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Stores the reason only when the caller asked for one and always answers false, so a failing path
// can return its result directly.
bool fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

bool failWith(QString* reason, int* errorNumber, int error)
{
    if (errorNumber)
        *errorNumber = error;
    return fail(reason, systemReason(error));
}

// A name beside the file that does not exist yet, opened exclusively (never through a link).
int createTemporary(int folder, const QByteArray& leaf, QByteArray& tempName)
{
    // Only a name clash is retried, up to 100 times; any other error returns -1 at once and keeps
    // the system's errno for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A random 64-bit number in base 36 gives at most 13 letters and digits after the dot,
        // which is what removeStaleTemporaries looks for.
        tempName = leaf + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::openat(folder, tempName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

int openParentFolder(const QString& root, const QString& path, QByteArray& leaf)
{
    // A relative path is taken from the current folder and cleaned, so "." and ".." parts are
    // resolved as text before any folder is opened.
    const QString cleanPath =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    leaf = QFile::encodeName(cleanPath.mid(slash + 1));
    if (leaf.isEmpty() || leaf == "." || leaf == "..") {
        errno = EISDIR;
        return -1;
    }
    if (root.isEmpty()) {
        // A path just below "/" has its slash at 0, so "/f" gives the folder "/" and the leaf "f".
        const QString folder = slash <= 0 ? QStringLiteral("/") : cleanPath.left(slash);
        return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // A path that is not lexically inside root, or that root is lexically inside (root itself or a
    // folder above it), is refused with EXDEV.
    if (!isLexicallyInside(root, cleanPath) || isLexicallyInside(cleanPath, root)) {
        errno = EXDEV;
        return -1;
    }
    const QString cleanRoot =
        QDir::cleanPath(QDir::isAbsolutePath(root) ? root : QDir::current().absoluteFilePath(root));
    int fd = ::open(QFile::encodeName(cleanRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // These are the folders between root and leaf: root "/data" and path "/data/a/b/f.txt" give
    // "/a/b", split into "a" and "b" and opened one below the other.
    const QStringList folders =
        cleanPath.mid(cleanRoot.size(), slash - cleanRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : folders) {
        const int next = ::openat(fd, QFile::encodeName(name).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // O_NOFOLLOW|O_DIRECTORY on a link gives ELOOP or ENOTDIR, depending on the system.
            int error = errno;
            struct stat st
            {
            };
            // ENOTDIR becomes ELOOP only when the entry is itself a link, so callers see one error
            // for a link on the way whatever the system reports.
            if (error == ENOTDIR &&
                ::fstatat(fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                error = ELOOP;
            ::close(fd);
            errno = error;
            return -1;
        }
        ::close(fd);
        // Each handle is closed once the next one is open, so only the folder holding the leaf
        // stays open, and the caller owns it.
        fd = next;
    }
    return fd;
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, int* errorNumber,
                        const SaveOptions& options)
{
    if (errorNumber)
        *errorNumber = 0;
    if (path.isEmpty())
        return failWith(reason, errorNumber, ENOENT);
    QByteArray leaf;
    const int folder = openParentFolder(options.root, path, leaf);
    if (folder < 0)
        return failWith(reason, errorNumber, errno);
    struct FolderCloser
    {
        int fd;
        ~FolderCloser() { ::close(fd); }
    } folderCloser{folder};

    struct stat old
    {
    };
    const bool replacing = ::fstatat(folder, leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // The leaf is examined without following it, so a link is refused rather than written through;
    // a missing leaf just means a new file.
    if (replacing && S_ISLNK(old.st_mode))
        return fail(reason, QStringLiteral("The file is a symbolic link; it is not written through."));
    if (replacing && S_ISDIR(old.st_mode))
        return failWith(reason, errorNumber, EISDIR);

    QByteArray tempName;
    const int fd = createTemporary(folder, leaf, tempName);
    if (fd < 0)
        return failWith(reason, errorNumber, errno);

    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlinkat(folder, tempName.constData(), 0);
        return failWith(reason, errorNumber, error);
    };
    // A value from the options wins, else the replaced file's own; a new file with no options gets
    // none and keeps what the create gave it.
    const std::optional<uid_t> uid = options.uid ? options.uid
                                     : replacing ? std::optional<uid_t>(old.st_uid)
                                                 : std::nullopt;
    const std::optional<gid_t> gid = options.gid ? options.gid
                                     : replacing ? std::optional<gid_t>(old.st_gid)
                                                 : std::nullopt;
    const std::optional<mode_t> mode = options.mode ? options.mode
                                       : replacing  ? std::optional<mode_t>(old.st_mode & 07777)
                                                    : std::nullopt;
    // Owner first: a change of owner may clear set-id bits, which the mode then restores. Either
    // may be refused to a process without the right; the file is written all the same.
    if (uid || gid) {
        // If the owner cannot be given, the group alone is tried; both results are ignored, so the
        // save goes on.
        if (::fchown(fd, uid.value_or(uid_t(-1)), gid.value_or(gid_t(-1))) != 0 && gid)
            (void)::fchown(fd, uid_t(-1), *gid);
    }
    if (mode)
        (void)::fchmod(fd, *mode & 07777);
    // The sync comes before the rename, so the name never points at a file whose bytes are not yet
    // on disk.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return abandon(errno);
    // The handle is already released here, so only the temporary is removed; abandon would close
    // it a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(folder, tempName.constData(), 0);
        return failWith(reason, errorNumber, error);
    }
    // A rename inside one folder replaces the leaf in one step, so readers see either the old file
    // or the new one.
    if (::renameat(folder, tempName.constData(), folder, leaf.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, tempName.constData(), 0);
        return failWith(reason, errorNumber, error);
    }
    return true;
}

bool removeFileBelow(const QString& root, const QString& path, QString* reason, int* errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    QByteArray leaf;
    const int folder = openParentFolder(root, path, leaf);
    // A missing folder on the way means the file cannot exist either, which counts as removed.
    if (folder < 0) {
        if (errno == ENOENT)
            return true;
        return failWith(reason, errorNumber, errno);
    }
    const int result = ::unlinkat(folder, leaf.constData(), 0);
    const int error = errno;
    ::close(folder);
    if (result != 0 && error != ENOENT)
        return failWith(reason, errorNumber, error);
    return true;
}

int removeStaleTemporaries(const QString& folder, const QStringList& names, qint64 ageSeconds)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    const auto isSuffix = [](const QString& suffix) {
        if (suffix.size() < 6 || suffix.size() > 13)
            return false;
        for (const QChar c : suffix)
            if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                  (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
                return false;
        return true;
    };
    const qint64 now = qint64(::time(nullptr));
    int removed = 0;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        bool ours = false;
        // An entry counts when it is one of the names, a dot, then such a suffix: with names
        // {"hosts"}, "hosts.k3f9a2b1" matches, and "hosts.bak" does not because its suffix is too
        // short.
        for (const QString& name : names)
            if (entry.size() > name.size() + 1 && entry.startsWith(name + QLatin1Char('.')) &&
                isSuffix(entry.mid(name.size() + 1)))
                ours = true;
        if (!ours)
            continue;
        const QByteArray leaf = QFile::encodeName(entry);
        struct stat st
        {
        };
        // Links, anything that is not a regular file, and files changed within ageSeconds are
        // kept: with 3600, a file modified 1800 seconds ago stays.
        if (::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - qint64(st.st_mtim.tv_sec) < ageSeconds)
            continue;
        if (::unlinkat(dir, leaf.constData(), 0) == 0)
            ++removed;
    }
    ::close(dir);
    return removed;
}

} // namespace platform
