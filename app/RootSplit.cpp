/*
 * Splits a root start into a user process and a root agent joined by one socket pair. Each request
 * is one length-prefixed plan; each reply is a 32-bit status followed by two length-prefixed
 * blocks, the answers text and then the error text, and AskAgent and ServeAgent must keep that
 * order exactly. SplitForLaunchingUser forks: the child drops to the launching user for good and
 * returns its end of the socket, while the parent clears its environment and serves plans through
 * the helper until the child's end closes. The parent then exits with the child's status.
 */
#include "RootSplit.h"

#include "Plan.h"
#include "SystemHelperClient.h"
#include "Users.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rootsplit {

namespace {

// MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE, and a send of zero
// bytes also counts as failure, so the loop cannot spin.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A recv of 0 means the peer closed before size bytes arrived; that false is how ServeAgent learns
// that the user process has ended.
bool readAll(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Frame layout is an 8-byte size in host byte order, then the bytes. An empty array sends only the
// size, and receiveBlock reads it back as an empty block.
bool sendBlock(int fd, const QByteArray& bytes)
{
    const std::uint64_t size = std::uint64_t(bytes.size());
    return writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
           writeAll(fd, bytes.constData(), size_t(size));
}

std::optional<QByteArray> receiveBlock(int fd, qsizetype limit)
{
    std::uint64_t size = 0;
    // The size is checked before anything is allocated, so a bad header cannot force a huge
    // buffer: with limit 1 << 20, a header of 2 MiB gives nullopt.
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size > std::uint64_t(limit))
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!readAll(fd, bytes.data(), size_t(size)))
        return std::nullopt;
    return bytes;
}

// The text that parseAnswers reads on the user's side: all backup lines first, then one line per
// entry, then "done" only when the run finished.
QByteArray answersText(const privileged::Answers& answers)
{
    QByteArray text;
    for (const privileged::BackupSummary& backup : answers.backups)
        text += privileged::backupLines(backup);
    for (const privileged::EntryAnswer& answer : answers.entries)
        text += privileged::answerLine(answer);
    if (answers.done)
        text += "done\n";
    return text;
}

// The user's session as the user's own programs see it: the variables that name root's folders
// are set to the user's, and nothing of the elevator's is kept that would point back at root.
void takeUsersEnvironment(const passwd& user)
{
    ::setenv("HOME", user.pw_dir, 1);
    ::setenv("USER", user.pw_name, 1);
    ::setenv("LOGNAME", user.pw_name, 1);
    // The home prefix test below uses a trailing '/', so with home "/home/a" a value under
    // "/home/ab" is still unset.
    const QByteArray home = QByteArray(user.pw_dir);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray value = qgetenv(name);
        // Kept only when it lies in the user's home (sudo -E keeps the user's own).
        if (!value.isEmpty() && !(value == home || value.startsWith(QByteArray(home + '/'))))
            ::unsetenv(name);
    }
    // XDG_RUNTIME_DIR is set only when the folder exists and is owned by the user, for example
    // /run/user/1000 for uid 1000; otherwise the inherited value is dropped.
    const QByteArray runtime = "/run/user/" + QByteArray::number(user.pw_uid);
    struct stat st
    {
    };
    if (::stat(runtime.constData(), &st) == 0 && st.st_uid == user.pw_uid)
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    for (const char* name : {"SUDO_UID", "SUDO_GID", "SUDO_USER", "SUDO_COMMAND", "PKEXEC_UID", "MAIL"})
        ::unsetenv(name);
}

// For good: the supplementary groups, then the group, then the user, each real, effective and
// saved; then a check that root cannot be had back.
bool dropTo(const passwd& user)
{
    // Groups must change first, because once the uid is dropped the process no longer has the
    // right to change them.
    if (::initgroups(user.pw_name, user.pw_gid) != 0)
        return false;
    if (::setresgid(user.pw_gid, user.pw_gid, user.pw_gid) != 0)
        return false;
    if (::setresuid(user.pw_uid, user.pw_uid, user.pw_uid) != 0)
        return false;
    // If either call succeeds, root could still be regained, so the drop counts as failed.
    if (::setuid(0) == 0 || ::seteuid(0) == 0)
        return false;
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    return true;
}

} // namespace

// StartFailed only when the plan could not be sent; a missing status or block after that is
// reported as Failed.
privileged::HelperOutcome AskAgent(int socket, const privileged::Plan& plan)
{
    privileged::HelperOutcome outcome;
    if (!sendBlock(socket, privileged::serializePlan(plan))) {
        outcome.status = privileged::HelperOutcome::Status::StartFailed;
        outcome.error = QStringLiteral("the root process that started the program has gone");
        return outcome;
    }
    std::int32_t status = 0;
    const bool gotStatus = readAll(socket, reinterpret_cast<char*>(&status), sizeof status);
    // Each block is read only if the one before it arrived, so a single missing piece leaves error
    // empty and takes the failure path.
    const std::optional<QByteArray> answers =
        gotStatus ? receiveBlock(socket, privileged::kMaxPlanSize) : std::nullopt;
    const std::optional<QByteArray> error = answers ? receiveBlock(socket, 1 << 20) : std::nullopt;
    if (!error) {
        outcome.status = privileged::HelperOutcome::Status::Failed;
        outcome.error = QStringLiteral("the root process that started the program gave no answer");
        return outcome;
    }
    outcome.status = privileged::HelperOutcome::Status(status);
    outcome.answers = privileged::parseAnswers(*answers);
    outcome.error = QString::fromUtf8(*error);
    return outcome;
}

void ServeAgent(int socket, const QString& helperPath)
{
    privileged::SystemHelperClient client;
    client.setHelperPath(helperPath);
    client.setLaunch(privileged::SystemHelperClient::Launch::Direct);
    for (;;) {
        const std::optional<QByteArray> request = receiveBlock(socket, privileged::kMaxPlanSize);
        if (!request)
            return; // the user's process has ended
        privileged::HelperOutcome outcome;
        privileged::PlanParseError why;
        // A plan that does not parse is answered with Failed and the parser's reason, and the loop
        // keeps serving.
        if (const std::optional<privileged::Plan> plan = privileged::parsePlan(*request, &why)) {
            outcome = client.run(*plan);
        } else {
            outcome.status = privileged::HelperOutcome::Status::Failed;
            outcome.error = why.reason;
        }
        // If the reply cannot be written, the user's end is gone and the agent stops.
        const std::int32_t status = std::int32_t(outcome.status);
        if (!writeAll(socket, reinterpret_cast<const char*>(&status), sizeof status) ||
            !sendBlock(socket, answersText(outcome.answers)) || !sendBlock(socket, outcome.error.toUtf8()))
            return;
    }
}

// Returns -1 and splits nothing when the process is not root, no launching user is found, that
// user is root, or the user has no passwd entry.
int SplitForLaunchingUser(const QString& helperPath)
{
    if (::geteuid() != 0)
        return -1;
    const std::optional<platform::UserAccount> account =
        platform::findLaunchingUser(platform::currentLaunchRecord());
    if (!account || account->uid == 0)
        return -1;
    const passwd* entry = ::getpwuid(account->uid);
    if (!entry)
        return -1;
    // getpwuid's result lives in static storage that later lookups can overwrite, so the entry and
    // its strings are copied before initgroups runs.
    const passwd user = *entry;
    const QByteArray name(user.pw_name), dir(user.pw_dir);

    int sockets[2];
    // SOCK_CLOEXEC keeps both ends out of any program these processes exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        std::perror("linkpace: socketpair");
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("linkpace: fork");
        std::exit(1);
    }
    if (child == 0) {
        ::close(sockets[0]);
        passwd own = user;
        own.pw_name = const_cast<char*>(name.constData());
        own.pw_dir = const_cast<char*>(dir.constData());
        if (!dropTo(own)) {
            std::fprintf(stderr, "linkpace: cannot run as the user %s\n", name.constData());
            ::_exit(1);
        }
        takeUsersEnvironment(own);
        // Were the root process to end, this one ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0);
        // The child continues as the program itself, talking to the agent through this end.
        return sockets[1];
    }

    // The root agent: nothing but the helper's plans from here on; Ctrl+C is the user process's.
    // Nothing of the caller's environment or folders is used: Qt would look for its settings
    // where the variables point, in the user's home too.
    ::close(sockets[1]);
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    if (::chdir("/") != 0) {
        std::perror("linkpace: chdir");
    }
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    // QCoreApplication keeps references to argc and argv, so both stay alive for the whole scope
    // below.
    int argc = 1;
    char program[] = "linkpace-root-agent";
    char* argv[] = {program, nullptr};
    {
        // The application object is destroyed before the agent waits for the child.
        QCoreApplication app(argc, argv);
        ServeAgent(sockets[0], helperPath);
    }
    ::close(sockets[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child's killing signal is raised again with its default action restored, so the caller
    // sees the same kind of termination as the child's.
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace rootsplit
