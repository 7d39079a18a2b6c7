#include "Users.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

QString sidForUid(uid_t uid)
{
    return QStringLiteral("S-1-22-1-%1").arg(uid);
}

QString SystemUsers::currentUserSid()
{
    return sidForUid(geteuid());
}

QString SystemUsers::currentUserName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("User");
}

bool SystemUsers::isUserAdmin()
{
    if (geteuid() == 0)
        return true;
    const int count = getgroups(0, nullptr);
    if (count < 0)
        return false;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int n = getgroups(count, groups.data());
    groups.resize(n < 0 ? 0 : size_t(n));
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
    const pid_t parent = getppid();
    // An orphaned process is handed to init: its real parent is gone.
    if (parent <= 1)
        return {};
    struct stat st;
    const QByteArray proc = "/proc/" + QByteArray::number(parent);
    if (::stat(proc.constData(), &st) != 0)
        return {};
    return sidForUid(st.st_uid);
}

} // namespace platform
