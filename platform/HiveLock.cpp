#include "HiveLock.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The counters, at fixed places in the file.
constexpr off_t kNextTicket = 0;
constexpr off_t kGeneration = 8;
constexpr off_t kServing = 16;
constexpr off_t kProgress = 24;
// The locked ranges; byte-range locks do not touch the file's bytes, so these may lie on the
// counters or beyond the end of the file.
constexpr off_t kGate = 0;
constexpr off_t kTickets = 64; // ticket t is marked at kTickets + t
// A damaged counter starts the tickets again from 0; the queue stays safe (every writer's range
// begins at kTickets) and only the order of the writers waiting at that moment may differ.
constexpr quint64 kTicketLimit = quint64(1) << 60;
// Short and fixed: a waiter that sleeps longer and longer lets a busy writer pass it again
// and again; here the tickets keep the order and the poll only decides how soon a waiter sees
// its turn.
constexpr auto kPoll = std::chrono::milliseconds(1);

using Clock = std::chrono::steady_clock;

bool setLock(int fd, short type, off_t start, off_t length)
{
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool heldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

quint64 readCounter(int fd, off_t at)
{
    uchar bytes[8];
    if (::pread(fd, bytes, sizeof bytes, at) != ssize_t(sizeof bytes))
        return 0; // a new or short file counts from 0
    return qFromLittleEndian<quint64>(bytes);
}

bool writeCounter(int fd, off_t at, quint64 value)
{
    uchar bytes[8];
    qToLittleEndian(value, bytes);
    return ::pwrite(fd, bytes, sizeof bytes, at) == ssize_t(sizeof bytes);
}

} // namespace

HiveLock::HiveLock(QString path, mode_t mode) : m_path(std::move(path)), m_mode(mode)
{
}

HiveLock::~HiveLock()
{
    release();
}

HiveLock::Result HiveLock::fail(const char* what)
{
    m_error = QStringLiteral("%1: %2: %3")
                  .arg(m_path, QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
    release();
    return Result::Failed;
}

HiveLock::Result HiveLock::timedOut()
{
    release();
    return Result::TimedOut;
}

HiveLock::Result HiveLock::acquire(std::chrono::milliseconds stall, const std::function<void()>& queued)
{
    if (m_held)
        return Result::Acquired;
    m_error.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // The lock file stays: removing it could let two writers lock two different files.
    // Whatever someone else put at its place is not waited on (a pipe) nor followed (a link).
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    m_fd = ::open(path.constData(), flags);
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, m_mode ? m_mode : 0666);
        if (m_fd >= 0 && m_mode)
            ::fchmod(m_fd, m_mode); // the umask narrowed it
        else if (m_fd < 0 && errno == EEXIST)
            m_fd = ::open(path.constData(), flags);
    }
    if (m_fd < 0)
        return fail("cannot open the lock file");
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return fail("cannot open the lock file");
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        m_error = QStringLiteral("%1: the lock file is not a regular file").arg(m_path);
        release();
        return Result::Failed;
    }

    // Drawing a ticket takes only a moment under the gate.
    auto deadline = Clock::now() + stall;
    while (!setLock(m_fd, F_WRLCK, kGate, 1)) {
        if (!heldByAnother(errno))
            return fail("cannot lock");
        if (Clock::now() >= deadline)
            return timedOut();
        std::this_thread::sleep_for(kPoll);
    }
    quint64 ticket = readCounter(m_fd, kNextTicket);
    if (ticket >= kTicketLimit)
        ticket = 0;
    // A ticket another writer still holds means the counter was damaged: take the next free one.
    while (!setLock(m_fd, F_WRLCK, kTickets + off_t(ticket), 1)) {
        if (!heldByAnother(errno))
            return fail("cannot lock");
        ++ticket;
    }
    if (!writeCounter(m_fd, kNextTicket, ticket + 1))
        return fail("cannot write the lock file");
    setLock(m_fd, F_UNLCK, kGate, 1);
    if (queued)
        queued();

    // The turn comes when no earlier ticket is marked any more. The range always includes the
    // first ticket byte, which the writer in turn holds too, so two writers never hold the
    // lock at once, whatever the counters say.
    quint64 serving = readCounter(m_fd, kServing);
    quint64 progress = readCounter(m_fd, kProgress);
    deadline = Clock::now() + stall;
    while (!setLock(m_fd, F_WRLCK, kTickets, off_t(ticket) + 1)) {
        if (!heldByAnother(errno))
            return fail("cannot lock");
        const quint64 nowServing = readCounter(m_fd, kServing);
        const quint64 nowProgress = readCounter(m_fd, kProgress);
        if (nowServing != serving || nowProgress != progress) {
            serving = nowServing; // the queue moves or its head works on: wait on
            progress = nowProgress;
            deadline = Clock::now() + stall;
        } else if (Clock::now() >= deadline) {
            return timedOut();
        }
        std::this_thread::sleep_for(kPoll);
    }
    writeCounter(m_fd, kServing, ticket);
    m_held = true;
    return Result::Acquired;
}

void HiveLock::release()
{
    // Closing the only descriptor of the open file drops every lock it holds.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
}

quint64 HiveLock::generation() const
{
    return m_held ? readCounter(m_fd, kGeneration) : 0;
}

void HiveLock::setGeneration(quint64 generation)
{
    if (m_held)
        writeCounter(m_fd, kGeneration, generation);
}

void HiveLock::markProgress()
{
    if (m_held)
        writeCounter(m_fd, kProgress, readCounter(m_fd, kProgress) + 1);
}

quint64 HiveLock::peekGeneration(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st
    {
    };
    const quint64 generation =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? readCounter(fd, kGeneration) : 0;
    ::close(fd);
    return generation;
}

} // namespace platform
