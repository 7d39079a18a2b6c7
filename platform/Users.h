// Users and rights: a Unix user is the SID S-1-22-1-<uid>.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace platform {

QString sidForUid(uid_t uid);

// A user account of the system, as the password database names it.
struct UserAccount
{
    uid_t uid = 0;
    QString name;
    QString home;
};

// The account of the uid; none when the system knows no such user.
std::optional<UserAccount> userAccount(uid_t uid);

// Where the user who started the program is recorded: pkexec and sudo write the caller's uid
// into the environment; without them, the parent process's real uid names the user (its
// effective uid is root when the parent is an elevator such as sudo, which forks and stays).
struct LaunchRecord
{
    QByteArray pkexecUid;   // PKEXEC_UID
    QByteArray sudoUid;     // SUDO_UID
    pid_t parent = 0;       // 0 or 1 when the parent has gone
    uid_t effectiveUid = 0; // the process's own; only root acts for a launching user
};

// The record of the running process: its environment and its parent.
LaunchRecord currentLaunchRecord();

// The first source of the record that names an existing user, in the order pkexec, sudo, the
// parent; texts that are no plain decimal uid or name no user are passed over. A process that
// does not run as root is its own user, whatever its environment or parent says (a program
// started with runuser, su or sudo -u keeps the variables of the one who started it).
std::optional<UserAccount> findLaunchingUser(const LaunchRecord& record);

class Users
{
public:
    virtual ~Users() = default;
    virtual QString currentUserSid() = 0;
    virtual QString currentUserName() = 0;
    // Whether the process's token holds the Administrators group.
    virtual bool isUserAdmin() = 0;
    // The SID of the user who started the program; empty when it cannot be found.
    virtual QString launchingUserSid() = 0;
    // That user's account, for code that acts on the computer itself (its home folder and
    // name); none when it cannot be found.
    virtual std::optional<UserAccount> launchingUser() { return std::nullopt; }
};

class SystemUsers : public Users
{
public:
    QString currentUserSid() override;
    QString currentUserName() override;
    bool isUserAdmin() override;
    QString launchingUserSid() override;
    std::optional<UserAccount> launchingUser() override;
};

} // namespace platform
