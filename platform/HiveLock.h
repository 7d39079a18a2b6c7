// The lock that writers of one registry hive take, each in the order it asked for it.
//
// The lock file beside the hive holds four counters: the next ticket, the hive's generation
// (raised by every write made under the lock), the ticket being served and the holder's progress
// (raised as a long write goes on, so the waiters can tell a slow holder from a hung one). A writer draws a
// ticket under a short gate lock and marks its ticket's byte; it may write once no earlier
// ticket's byte is marked. The marks are byte-range locks of the open file (F_OFD_SETLK), which
// the system drops when a process ends, so a writer that crashed never blocks the others.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

#include <sys/types.h>

namespace platform {

class HiveLock
{
public:
    // mode: the permissions a new lock file gets, so that whoever may write the hive may also
    // lock it; 0 gives the usual ones under the process's umask.
    explicit HiveLock(QString path, mode_t mode = 0);
    ~HiveLock();
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    enum class Result
    {
        Acquired,
        TimedOut, // the writer ahead showed no progress for the stall time: busy
        Failed,   // the lock file cannot be opened or locked, or is no regular file (a link,
                  // pipe or device is never opened through); errorString() tells why
    };
    // Waits for the writers that asked before; the wait goes on while they hand the lock on or
    // mark progress, and ends when one of them has held it for `stall` without doing either (a
    // holder that dies lets go at once). `queued` runs once, when this writer has its place in
    // the queue.
    Result acquire(std::chrono::milliseconds stall, const std::function<void()>& queued = {});
    void release();
    bool isHeld() const { return m_held; }
    QString errorString() const { return m_error; }

    // The hive's generation; only while the lock is held.
    quint64 generation() const;
    void setGeneration(quint64 generation);
    // Tells the waiters that the holder is still at work; only while the lock is held.
    void markProgress();
    // The generation as it stands, read without the lock (0 without a lock file, or when the
    // path is no regular file). Read before the hive, it is never newer than what is read then.
    static quint64 peekGeneration(const QString& path);

private:
    Result fail(const char* what);
    Result timedOut();
    QString m_path;
    mode_t m_mode;
    int m_fd = -1;
    bool m_held = false;
    QString m_error;
};

} // namespace platform
