/*
 * Reads one file whole into memory after checking, on the opened handle, that it is a regular file
 * within a given limit, and records the kind of each refusal in a DataFileResult. The read loop
 * does not trust the size seen at open. It grows its buffer as needed but never past one byte over
 * the limit, which is how a file growing past the limit is caught.
 */
#include "DataFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Fills the result only when one was given. The fixed reasons cover refusals the code decides
// itself; the others take the system's text for errorNumber.
std::optional<QByteArray> failed(DataFileResult* result, DataFileError error, int errorNumber)
{
    if (result) {
        result->error = error;
        result->errorNumber = errorNumber;
        if (error == DataFileError::TooLarge)
            result->reason = QStringLiteral("The file is larger than this kind of file may be.");
        else if (error == DataFileError::NotRegular)
            result->reason = QStringLiteral("Not a regular file.");
        else if (error == DataFileError::Link)
            result->reason = QStringLiteral("The file is a symbolic link; it is not read through.");
        else
            result->reason = QString::fromLocal8Bit(std::strerror(errorNumber));
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> readDataFile(const QString& path, qint64 maxBytes, DataFileResult* result,
                                       struct stat* status, bool followLink)
{
    if (result)
        *result = DataFileResult();
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return failed(result, DataFileError::Missing, ENOENT);
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; without followLink,
    // O_NOFOLLOW makes a link in the last component fail with ELOOP.
    const int fd = ::open(native.constData(),
                          O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failed(result, DataFileError::Missing, error);
        if (error == ELOOP)
            return failed(result, DataFileError::Link, error);
        if (error == ENXIO || error == ENODEV) // a FIFO without a writer, a socket, a device
            return failed(result, DataFileError::NotRegular, error);
        return failed(result, DataFileError::Unreadable, error);
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return failed(result, DataFileError::Unreadable, errno);
    // errorNumber is EISDIR for a folder and 0 for a pipe, socket or device.
    if (!S_ISREG(st.st_mode))
        return failed(result, DataFileError::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0);
    if (st.st_size > maxBytes)
        return failed(result, DataFileError::TooLarge, EFBIG);
    if (status)
        *status = st;

    // The size is a hint: a file that grows while read is read up to the limit and refused past it.
    QByteArray bytes;
    // The one byte beyond the size gives the read that finds the end some room, so an unchanged
    // file is read without growing the buffer.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes)
                return failed(result, DataFileError::TooLarge, EFBIG);
            // The buffer doubles plus 4096 but stops at maxBytes+1: with maxBytes 1048576 and a
            // 10-byte file that grew, 11 bytes become 4118; once all maxBytes+1 are filled, the
            // check above refuses the file.
            bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 4096)));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(result, DataFileError::Unreadable, errno);
        }
        if (got == 0)
            break;
        have += got;
    }
    if (have > maxBytes)
        return failed(result, DataFileError::TooLarge, EFBIG);
    bytes.truncate(have);
    return bytes;
}

bool isRegularDataFile(const QString& path)
{
    struct stat st
    {
    };
    // lstat is used, so a link, even one to a regular file, answers false.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform
