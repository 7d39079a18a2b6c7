// linkpace-system-helper: the one program that changes this computer's system settings for
// Linkpace, started as root through pkexec. It takes nothing from its caller but the plan on
// standard input: no environment, no paths, no arguments.
#include "Helper.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void writeOut(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A caller that went away still gets every change applied and backed up as planned.
        if (n <= 0)
            return;
        done += n;
    }
}

// The plan up to one byte more than a plan may have, so that an oversized one is seen as such.
QByteArray readPlan()
{
    QByteArray plan;
    char buffer[65536];
    while (plan.size() <= privileged::kMaxPlanSize) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        plan.append(buffer, n);
    }
    return plan;
}

// Standard input, output and error are there, so that no file the helper opens becomes one of them.
void ensureStandardFiles()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argv;
    ensureStandardFiles();
    // Nothing inherited reaches the work: no descriptors beyond the three, no environment a
    // caller chose (loaders, locales, Qt's plug-in and logging settings), a fixed search path
    // and a umask that makes nothing writable for others.
    ::syscall(SYS_close_range, 3u, ~0u, 0u);
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    ::umask(022);
    std::signal(SIGPIPE, SIG_IGN);
    if (::chdir("/") != 0)
        return 2;

    if (argc > 1) {
        writeOut("refused 0 the helper takes no arguments\ndone\n");
        return 2;
    }
    if (::geteuid() != 0 || ::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0) {
        writeOut("refused 0 the helper runs only as root\ndone\n");
        return 2;
    }
    privileged::HelperRun run(writeOut);
    return run.run(readPlan());
}
