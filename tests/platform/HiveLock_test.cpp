// The registry hive's lock: writers get it in the order they asked, a writer that dies never
// blocks the others, and a holder that hangs ends the wait with a time-out, not forever.
#include "HiveLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::HiveLock;
using namespace std::chrono_literals;

namespace {

// A one-way signal between two processes.
class Signal
{
public:
    Signal()
    {
        if (pipe(m_fds) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~Signal()
    {
        for (int fd : m_fds)
            if (fd >= 0)
                close(fd);
    }
    void send(char c = 'x') { (void)!write(m_fds[1], &c, 1); }
    char wait()
    {
        char c = 0;
        return read(m_fds[0], &c, 1) == 1 ? c : 0;
    }

private:
    int m_fds[2];
};

// Runs body in a child process; the child's exit code is body's answer.
pid_t spawn(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    return child;
}

int exitCode(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void appendLine(const QString& path, const QByteArray& line)
{
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    (void)!write(fd, line.constData(), size_t(line.size()));
    close(fd);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(HiveLock, WritersGetTheLockInTheOrderTheyAsked)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    const QString order = dir.filePath(QStringLiteral("order"));

    Signal held, release;
    const pid_t holder = spawn([&] {
        HiveLock lock(lockPath);
        if (lock.acquire(60s) != HiveLock::Result::Acquired)
            return 1;
        held.send();
        release.wait();
        return 0;
    });
    ASSERT_EQ(held.wait(), 'x');

    // Each waiter asks only once the one before has its place in the queue.
    constexpr int kWaiters = 5;
    std::vector<pid_t> waiters;
    for (int k = 0; k < kWaiters; ++k) {
        Signal queued;
        waiters.push_back(spawn([&, k] {
            HiveLock lock(lockPath);
            if (lock.acquire(60s, [&] { queued.send(); }) != HiveLock::Result::Acquired)
                return 1;
            appendLine(order, QByteArray::number(k) + '\n');
            return 0;
        }));
        ASSERT_EQ(queued.wait(), 'x') << k;
    }
    release.send();
    EXPECT_EQ(exitCode(holder), 0);
    for (pid_t waiter : waiters)
        EXPECT_EQ(exitCode(waiter), 0);
    EXPECT_EQ(readAll(order), QByteArray("0\n1\n2\n3\n4\n"));
}

TEST(HiveLock, AWriterThatDiesHoldingOrWaitingBlocksNoOne)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    Signal held, queued;
    const pid_t holder = spawn([&] {
        HiveLock lock(lockPath);
        if (lock.acquire(60s) != HiveLock::Result::Acquired)
            return 1;
        held.send();
        pause();
        return 0;
    });
    ASSERT_EQ(held.wait(), 'x');
    const pid_t waiter = spawn([&] {
        HiveLock lock(lockPath);
        lock.acquire(60s, [&] { queued.send(); });
        pause();
        return 0;
    });
    ASSERT_EQ(queued.wait(), 'x');

    // Both die: the one holding the lock and the one in the queue before this writer.
    kill(holder, SIGKILL);
    kill(waiter, SIGKILL);
    exitCode(holder);
    exitCode(waiter);
    HiveLock lock(lockPath);
    EXPECT_EQ(lock.acquire(60s), HiveLock::Result::Acquired);
    EXPECT_TRUE(lock.isHeld());
}

TEST(HiveLock, AHolderThatHangsEndsTheWaitWithATimeOut)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    Signal held;
    const pid_t holder = spawn([&] {
        HiveLock lock(lockPath);
        if (lock.acquire(60s) != HiveLock::Result::Acquired)
            return 1;
        held.send();
        pause();
        return 0;
    });
    ASSERT_EQ(held.wait(), 'x');
    HiveLock lock(lockPath);
    EXPECT_EQ(lock.acquire(200ms), HiveLock::Result::TimedOut);
    EXPECT_FALSE(lock.isHeld());
    kill(holder, SIGKILL);
    exitCode(holder);
    // The writer that gave up left the queue: the next one is not held up by it.
    HiveLock next(lockPath);
    EXPECT_EQ(next.acquire(60s), HiveLock::Result::Acquired);
}

TEST(HiveLock, GenerationIsKeptInTheLockFile)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    EXPECT_EQ(HiveLock::peekGeneration(lockPath), 0u);
    {
        HiveLock lock(lockPath);
        ASSERT_EQ(lock.acquire(60s), HiveLock::Result::Acquired);
        EXPECT_EQ(lock.generation(), 0u);
        lock.setGeneration(41);
    }
    EXPECT_EQ(HiveLock::peekGeneration(lockPath), 41u);
    HiveLock lock(lockPath);
    ASSERT_EQ(lock.acquire(60s), HiveLock::Result::Acquired);
    EXPECT_EQ(lock.generation(), 41u);
}

TEST(HiveLock, ALockFileThatCannotBeOpenedFailsAndALinkIsNotFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    ASSERT_TRUE(QFile::link(target, lockPath));
    HiveLock lock(lockPath);
    EXPECT_EQ(lock.acquire(1s), HiveLock::Result::Failed);
    EXPECT_FALSE(lock.errorString().isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    HiveLock missingFolder(dir.filePath(QStringLiteral("no/such/folder.lock")));
    EXPECT_EQ(missingFolder.acquire(1s), HiveLock::Result::Failed);
}

// A new lock file takes the permissions asked for, not narrowed by the umask, so that whoever
// may write the hive may lock it too.
TEST(HiveLock, ANewLockFileGetsTheHivesPermissions)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("HKEY_USERS.reg.lock"));
    const mode_t before = umask(022);
    {
        HiveLock lock(lockPath, 0666);
        ASSERT_EQ(lock.acquire(1s), HiveLock::Result::Acquired);
    }
    umask(before);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(lockPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}
