// The single-instance lock: only a lock that another running copy holds refuses a start.
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kName = QStringLiteral("Kestrune_ORV3");

// Runs the check in a child process and answers its exit code; with dropRights the child runs
// as an unprivileged user first, for whom folder permissions count.
int inChild(bool dropRights, const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        if (dropRights) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(90);
        }
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

} // namespace

TEST(SingleInstance, OnlyALockHeldByAnotherRunningCopyRefusesTheStart)
{
    QTemporaryDir dir;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        platform::SingleInstance guard(kName, dir.path());
        const char ok = guard.acquire() && guard.holdsLock() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    {
        platform::SingleInstance second(kName, dir.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.holdsLock());
        EXPECT_TRUE(second.error().isEmpty());
    }
    (void)!write(done[1], "x", 1);
    int status = 0;
    waitpid(first, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);

    platform::SingleInstance third(kName, dir.path());
    EXPECT_TRUE(third.acquire());
    EXPECT_TRUE(third.holdsLock());
}

// A folder that refuses the lock file is no sign of another copy: the start goes on, unguarded,
// and the reason is kept.
TEST(SingleInstance, ALockThatCannotBeMadeLetsTheProgramRun)
{
    const auto refusedButRuns = [](const QString& folder) {
        platform::SingleInstance guard(kName, folder);
        if (!guard.acquire())
            return 1;
        if (guard.holdsLock())
            return 2;
        if (!guard.error().contains(kName))
            return 3;
        return 0;
    };
    // No one, root included, can create a file in /proc.
    EXPECT_EQ(inChild(false, [&] { return refusedButRuns(QStringLiteral("/proc")); }), 0);

    // A read-only folder refuses everyone but root, so the check drops root's rights first.
    QTemporaryDir dir;
    const QString readOnly = dir.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    if (geteuid() == 0) {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther));
        if (!getpwnam("nobody"))
            GTEST_SKIP() << "the read-only case needs the user nobody to drop root's rights";
    }
    EXPECT_EQ(inChild(geteuid() == 0, [&] { return refusedButRuns(readOnly); }), 0);
}
