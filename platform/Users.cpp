/*
 * Maps Unix users to SIDs and finds the user who started the program. A process not running as
 * root is its own user; as root, the uid left by pkexec and then sudo in the environment is tried,
 * then the real uid read from the parent's /proc status file. Accounts come from the password
 * database, and admin rights mean root or membership in a sudo, wheel or admin group.
 */
#include "Users.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform {

QString sidForUid(uid_t uid)
{
    return QStringLiteral("S-1-22-1-%1").arg(uid);
}

namespace {

// A uid as the elevators write it: decimal digits only, within uid_t, and not (uid_t)-1,
// which the system uses for "no user".
std::optional<uid_t> parseUid(QByteArrayView text)
{
    // Ten digits are the most a 32-bit uid can have, and the cap keeps the sum below quint64's
    // limit.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    quint64 number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + quint64(c - '0');
    }
    // Rejects (uid_t)-1 and anything too large for uid_t; "4294967295" fails here when uid_t has
    // 32 bits.
    if (number >= quint64(uid_t(-1)))
        return std::nullopt;
    return uid_t(number);
}

// The real uid of a process: the first number of the "Uid:" line of its status file.
std::optional<uid_t> realUidOf(pid_t pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/status";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray status;
    char buffer[4096];
    // Reads to the end of the file, retrying a read cut short by a signal.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        status.append(buffer, n);
    }
    ::close(fd);
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The line lists the real, effective, saved and file-system uids: "Uid:\t1000\t0\t0\t0"
        // simplifies to "1000 0 0 0", giving 1000.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        return fields.isEmpty() ? std::nullopt : parseUid(fields.first());
    }
    return std::nullopt;
}

} // namespace

std::optional<UserAccount> userAccount(uid_t uid)
{
    // sysconf answers -1 when the system sets no size; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // The buffer doubles while the entry does not fit, up to 1 MiB; no error with a null result
    // means the uid names no user.
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found)
        return std::nullopt;
    return UserAccount{found->pw_uid, QFile::decodeName(found->pw_name), QFile::decodeName(found->pw_dir)};
}

LaunchRecord currentLaunchRecord()
{
    LaunchRecord record;
    record.pkexecUid = qgetenv("PKEXEC_UID");
    record.sudoUid = qgetenv("SUDO_UID");
    record.parent = getppid();
    record.effectiveUid = geteuid();
    return record;
}

std::optional<UserAccount> findLaunchingUser(const LaunchRecord& record)
{
    // Only root acts for another user; the environment of any other process is ignored.
    if (record.effectiveUid != 0)
        return userAccount(record.effectiveUid);
    // A text that is no plain uid, or a uid naming no user, falls through to the next source.
    for (const QByteArray& text : {record.pkexecUid, record.sudoUid}) {
        if (const std::optional<uid_t> uid = parseUid(text))
            if (std::optional<UserAccount> account = userAccount(*uid))
                return account;
    }
    // An orphaned process is handed to init: its real parent is gone.
    if (record.parent <= 1)
        return std::nullopt;
    // A parent whose status cannot be read, or whose uid names no user, gives no account.
    if (const std::optional<uid_t> uid = realUidOf(record.parent))
        return userAccount(*uid);
    return std::nullopt;
}

QString SystemUsers::currentUserSid()
{
    return sidForUid(geteuid());
}

QString SystemUsers::currentUserName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    // Fallback name when the password database has no entry for the uid.
    return QStringLiteral("User");
}

bool SystemUsers::isUserAdmin()
{
    if (geteuid() == 0)
        return true;
    // A first call with size 0 returns the count; the list may then shrink before the second call,
    // so its result sets the final size.
    const int count = getgroups(0, nullptr);
    if (count < 0)
        return false;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int n = getgroups(count, groups.data());
    groups.resize(n < 0 ? 0 : size_t(n));
    // The effective group is added because the supplementary list need not contain it.
    groups.push_back(getegid());
    for (const char* name : {"sudo", "wheel", "admin"}) {
        if (const group* gr = getgrnam(name)) {
            for (gid_t gid : groups)
                if (gid == gr->gr_gid)
                    return true;
        }
    }
    return false;
}

QString SystemUsers::launchingUserSid()
{
    const std::optional<UserAccount> account = launchingUser();
    // Empty when no launching user is found.
    return account ? sidForUid(account->uid) : QString();
}

std::optional<UserAccount> SystemUsers::launchingUser()
{
    return findLaunchingUser(currentLaunchRecord());
}

} // namespace platform
