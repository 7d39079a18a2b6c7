#include "AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// A name beside the path that does not exist yet, opened exclusively (never through a link).
int createTemporary(const QByteArray& path, QByteArray& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd =
            ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, int* errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return failWith(reason, errorNumber, ENOENT);

    struct stat old
    {
    };
    const bool replacing = ::lstat(target.constData(), &old) == 0;
    if (replacing && S_ISLNK(old.st_mode))
        return fail(reason, QStringLiteral("The file is a symbolic link; it is not written through."));
    if (replacing && S_ISDIR(old.st_mode))
        return failWith(reason, errorNumber, EISDIR);

    QByteArray tempPath;
    const int fd = createTemporary(target, tempPath);
    if (fd < 0)
        return failWith(reason, errorNumber, errno);

    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.constData());
        return failWith(reason, errorNumber, error);
    };
    if (replacing) {
        // Owner first: a change of owner may clear set-id bits, which the mode then restores.
        // Either may be refused to a process without the right; the file is written all the same.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return failWith(reason, errorNumber, error);
    }
    if (::rename(tempPath.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return failWith(reason, errorNumber, error);
    }
    return true;
}

} // namespace platform
