// Runs a piece of a test in a child process with a time limit, for code that could wait forever
// on what it reads (a pipe without a writer, a device): a regression then fails its test instead
// of stopping the whole suite. The child hands back bytes for the parent to check, because
// failures recorded in the child would be lost with it.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// What `body` answered, or nothing when the child did not end within `seconds` (it is killed
// then) or ended otherwise than by answering.
inline std::optional<QByteArray> RunInChildWithin(int seconds, const std::function<QByteArray()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(channel[0]);
        const QByteArray answer = body();
        const char* at = answer.constData();
        qsizetype left = answer.size();
        while (left > 0) {
            const ssize_t written = ::write(channel[1], at, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                ::_exit(3);
            at += written;
            left -= written;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    struct timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const qint64 limitMs = qint64(seconds) * 1000;
    QByteArray answer;
    bool ended = false;
    for (;;) {
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (spent >= limitMs)
            break;
        struct pollfd wait = {channel[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(limitMs - spent));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        answer.append(buffer, got);
    }
    ::close(channel[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        std::fprintf(stderr, "the child did not end within %d seconds and was killed\n", seconds);
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "the child ended by signal %d\n", WTERMSIG(status));
        else
            std::fprintf(stderr, "the child ended with exit code %d\n", WEXITSTATUS(status));
        return std::nullopt;
    }
    return answer;
}
