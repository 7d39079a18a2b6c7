// Users and rights: a Unix user is the SID S-1-22-1-<uid>.
#pragma once

#include <QString>

#include <sys/types.h>

namespace platform {

QString sidForUid(uid_t uid);

class Users
{
public:
    virtual ~Users() = default;
    virtual QString currentUserSid() = 0;
    virtual QString currentUserName() = 0;
    // Whether the process's token holds the Administrators group.
    virtual bool isUserAdmin() = 0;
    // The SID of the user who owns the parent process; empty when it cannot be found.
    virtual QString launchingUserSid() = 0;
};

class SystemUsers : public Users
{
public:
    QString currentUserSid() override;
    QString currentUserName() override;
    bool isUserAdmin() override;
    QString launchingUserSid() override;
};

} // namespace platform
