// Files of the system reached the way a root process must reach them: folder by folder from
// "/", never through a symbolic link, only through folders that root owns and no one else may
// write, and replaced whole by a rename of a finished temporary file beside them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace privileged {

// An open file descriptor, closed with its owner.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();

private:
    int m_fd = -1;
};

struct FileError
{
    int errorNumber = 0;
    QString text;
};

// Opens the folder /a/b/c given as {"a", "b", "c"}. With `createMode`, missing folders among
// the last `create` components are made with that mode (and owned by root), and an existing
// one of them is brought to that mode. A component that is a link, is not a folder, is not
// owned by root, or may be written by group or others is refused (ELOOP, ENOTDIR, EPERM).
std::optional<Fd> openSystemFolder(const QList<QByteArray>& components, FileError* error, int create = 0,
                                   mode_t createMode = 0700);

struct FileState
{
    bool exists = false;
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0644;
};

// The state of a regular file in the folder (absent counts); a link or any other kind of
// file, or a file over `maxSize` bytes, is an error.
std::optional<FileState> readFileIn(int folder, const QByteArray& name, qsizetype maxSize, FileError* error);
// Checks only what readFileIn would refuse of the name's kind, without reading.
bool checkReplaceable(int folder, const QByteArray& name, FileError* error);

// Writes the bytes to a new temporary file in the folder, gives it the owner and mode of the
// file it replaces (else root and `newMode`), syncs it and renames it over `name`; on any
// failure the temporary file is gone and the old file is as it was.
bool replaceFileIn(int folder, const QByteArray& name, const QByteArray& bytes, FileError* error,
                   mode_t newMode = 0644);
// Removes a regular file (never a link's target); a missing file counts as removed.
bool removeFileIn(int folder, const QByteArray& name, FileError* error);

// The symbolic name of an error number ("EACCES").
QByteArray errorName(int errorNumber);
FileError systemError(int errorNumber, const QString& what);

} // namespace privileged
