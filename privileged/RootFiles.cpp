/*
 * Reaches system files from root: each folder is opened from "/" one component at a time by
 * descriptor, and is checked to be a root-owned folder that no one else may write before the next
 * name is looked up in it. Callers first get a folder descriptor from openSystemFolder, then pass
 * it with a single name to readFileIn, checkReplaceable, replaceFileIn or removeFileIn. Those
 * resolve the name only within that descriptor and refuse links and anything but regular files.
 * Every failure is reported through an optional FileError holding the errno and a readable text,
 * and the function returns false or nullopt.
 */
#include "RootFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        // Any descriptor already held is closed before the other's is taken, so none leaks; the
        // self check keeps a self-move from closing the descriptor it is about to keep.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int Fd::release()
{
    const int fd = m_fd;
    // Marking the object empty means its destructor will not close a descriptor that now belongs
    // to the caller.
    m_fd = -1;
    return fd;
}

QByteArray errorName(int errorNumber)
{
    // For a number without a symbolic name, the name is built from the number, so 9999 becomes
    // "E9999".
    if (const char* name = ::strerrorname_np(errorNumber))
        return QByteArray(name);
    return "E" + QByteArray::number(errorNumber);
}

FileError systemError(int errorNumber, const QString& what)
{
    // The text is the given subject, a colon and the system's message for the number.
    return {errorNumber,
            QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errorNumber)))};
}

namespace {

bool fail(FileError* error, int errorNumber, const QString& text)
{
    // The error is optional, and false is always returned, so callers can write "return
    // fail(...)".
    if (error)
        *error = {errorNumber, text};
    return false;
}

QString shown(const QByteArray& name)
{
    // The raw name bytes are decoded as UTF-8 only for messages; the lookups themselves always use
    // the bytes.
    return QString::fromUtf8(name);
}

// A folder a root process may trust: a user who could write it could swap what lies in it.
bool trustedFolder(int fd, const QString& path, FileError* error)
{
    struct stat st
    {
    };
    // The checks run on the open descriptor, so they judge the very folder that later lookups go
    // through, not whatever a path names now.
    if (::fstat(fd, &st) != 0)
        return fail(error, errno, systemError(errno, path).text);
    if (!S_ISDIR(st.st_mode))
        return fail(error, ENOTDIR, QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != 0)
        return fail(error, EPERM, QStringLiteral("%1 is not owned by root").arg(path));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return fail(error, EPERM, QStringLiteral("%1 may be written by others than root").arg(path));
    return true;
}

// Why a name in a folder could not be opened as what it should be.
FileError kindError(int folder, const QByteArray& name, const QString& path, int errorNumber)
{
    struct stat st
    {
    };
    // The open failed without following links; looking at the name itself tells a link (reported
    // as ELOOP) apart from other causes. The caller's errno is taken as an argument because
    // fstatat may change errno.
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return {ELOOP, QStringLiteral("%1 is a symbolic link").arg(path)};
    return systemError(errorNumber, path);
}

QByteArray temporaryName(const QByteArray& name)
{
    unsigned char random[6] = {};
    // If getrandom does not return all six bytes, each byte is taken from the process id and the
    // time instead.
    if (::getrandom(random, sizeof random, 0) != sizeof random)
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(::getpid() ^ ::time(nullptr));
    // The name is hidden, starts from the target's name and carries twelve hex digits, so it stays
    // in the same folder and the later rename never crosses file systems.
    return "." + name + ".linkpace-" +
           QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    // Short writes are continued from where they stopped, and a write interrupted by a signal is
    // retried; a write of zero bytes ends the loop as a failure.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

std::optional<Fd> openSystemFolder(const QList<QByteArray>& components, FileError* error, int create,
                                   mode_t createMode)
{
    Fd folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QString path = QStringLiteral("/");
    // The descriptor is tested first, so errno still comes from the failed open when the message
    // is built.
    if (!folder.isOpen() || !trustedFolder(folder.get(), path, error)) {
        if (!folder.isOpen())
            fail(error, errno, systemError(errno, path).text);
        return std::nullopt;
    }
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QByteArray& name = components.at(i);
        // The first component replaces the "/" start instead of being appended to it, so the path
        // reads "/a" and not "//a".
        path = (i == 0 ? QString() : path) + QLatin1Char('/') + shown(name);
        // A name that is empty, "." or "..", or that holds a slash or NUL could climb out of or
        // skip past a checked folder, so each name must be exactly one folder entry.
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) {
            fail(error, EINVAL, QStringLiteral("%1 is not a folder name").arg(path));
            return std::nullopt;
        }
        // Only the last `create` components may be made, e.g. with {"a","b","c"} and create 1, i
        // >= 2 selects only "c"; with create 0 no index qualifies.
        const bool ours = i >= components.size() - create;
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Fd next(::openat(folder.get(), name.constData(), flags));
        if (!next.isOpen() && errno == ENOENT && ours) {
            // EEXIST means the folder appeared between the failed open and mkdirat; in that case
            // it is opened and checked like any existing folder.
            if (::mkdirat(folder.get(), name.constData(), createMode) != 0 && errno != EEXIST) {
                fail(error, errno, systemError(errno, path).text);
                return std::nullopt;
            }
            next = Fd(::openat(folder.get(), name.constData(), flags));
        }
        if (!next.isOpen()) {
            const FileError why = kindError(folder.get(), name, path, errno);
            fail(error, why.errorNumber, why.text);
            return std::nullopt;
        }
        if (ours) {
            struct stat st
            {
            };
            // Only root's own folder that no one else could write is brought to its mode; one
            // that someone else made or could have filled is refused below.
            if (::fstat(next.get(), &st) == 0 && st.st_uid == 0 && !(st.st_mode & (S_IWGRP | S_IWOTH)) &&
                (st.st_mode & 07777) != createMode && ::fchmod(next.get(), createMode) != 0) {
                fail(error, errno, systemError(errno, path).text);
                return std::nullopt;
            }
        }
        // A newly made or re-moded folder still goes through this check, so a folder owned by
        // someone else or writable by others is refused rather than reused.
        if (!trustedFolder(next.get(), path, error))
            return std::nullopt;
        folder = std::move(next);
    }
    return folder;
}

bool checkReplaceable(int folder, const QByteArray& name, FileError* error)
{
    struct stat st
    {
    };
    // An absent name can always be created by the rename, so it passes; any other lookup failure
    // is reported.
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? true : fail(error, errno, systemError(errno, shown(name)).text);
    if (S_ISLNK(st.st_mode))
        return fail(error, ELOOP, QStringLiteral("%1 is a symbolic link").arg(shown(name)));
    if (!S_ISREG(st.st_mode))
        return fail(error, EINVAL, QStringLiteral("%1 is not a plain file").arg(shown(name)));
    return true;
}

std::optional<FileState> readFileIn(int folder, const QByteArray& name, qsizetype maxSize, FileError* error)
{
    FileState state;
    // With O_NOFOLLOW a link fails the open, and with O_NONBLOCK opening a pipe or device does not
    // hang before the regular-file check below rejects it.
    const Fd file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        // A missing file gives exists false with empty bytes, owner and group 0 and mode 0644.
        if (errno == ENOENT)
            return state;
        const FileError why = kindError(folder, name, shown(name), errno);
        fail(error, why.errorNumber, why.text);
        return std::nullopt;
    }
    struct stat st
    {
    };
    if (::fstat(file.get(), &st) != 0) {
        fail(error, errno, systemError(errno, shown(name)).text);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(error, EINVAL, QStringLiteral("%1 is not a plain file").arg(shown(name)));
        return std::nullopt;
    }
    // The size is checked before reading and again while reading, because the file may grow after
    // fstat.
    if (st.st_size > maxSize) {
        fail(error, EFBIG, QStringLiteral("%1 is larger than %2 bytes").arg(shown(name)).arg(maxSize));
        return std::nullopt;
    }
    state.exists = true;
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.mode = st.st_mode & 07777;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(error, errno, systemError(errno, shown(name)).text);
            return std::nullopt;
        }
        if (n == 0)
            break;
        state.bytes.append(buffer, n);
        if (state.bytes.size() > maxSize) {
            fail(error, EFBIG, QStringLiteral("%1 is larger than %2 bytes").arg(shown(name)).arg(maxSize));
            return std::nullopt;
        }
    }
    return state;
}

bool replaceFileIn(int folder, const QByteArray& name, const QByteArray& bytes, FileError* error,
                   mode_t newMode)
{
    if (!checkReplaceable(folder, name, error))
        return false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = newMode;
    struct stat old
    {
    };
    // Without an old file, the new file belongs to root (uid and gid 0) and gets `newMode`.
    if (::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        owner = old.st_uid;
        group = old.st_gid;
        mode = old.st_mode & 07777;
    }
    const QByteArray temporary = temporaryName(name);
    const Fd file(
        ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return fail(error, errno, systemError(errno, shown(temporary)).text);
    // The steps stop at the first failure, and the data is synced before the rename, so the name
    // never points to a file whose bytes are not yet on disk.
    const bool written = writeAll(file.get(), bytes) && ::fchown(file.get(), owner, group) == 0 &&
                         ::fchmod(file.get(), mode) == 0 && ::fsync(file.get()) == 0 &&
                         ::renameat(folder, temporary.constData(), folder, name.constData()) == 0;
    if (!written) {
        // errno is saved first because unlinkat may overwrite it; up to the failed rename the old
        // file was never touched.
        const int saved = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return fail(error, saved, systemError(saved, shown(name)).text);
    }
    // The rename itself lasts only once the folder is on disk.
    ::fsync(folder);
    return true;
}

bool removeFileIn(int folder, const QByteArray& name, FileError* error)
{
    struct stat st
    {
    };
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? true : fail(error, errno, systemError(errno, shown(name)).text);
    // A link is reported as ELOOP and is never followed, so only a regular file is unlinked.
    if (!S_ISREG(st.st_mode))
        return fail(error, S_ISLNK(st.st_mode) ? ELOOP : EINVAL,
                    QStringLiteral("%1 is not a plain file").arg(shown(name)));
    if (::unlinkat(folder, name.constData(), 0) != 0)
        return fail(error, errno, systemError(errno, shown(name)).text);
    ::fsync(folder);
    return true;
}

} // namespace privileged
