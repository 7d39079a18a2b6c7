#include "Users.h"

#include <QTemporaryDir>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::LaunchRecord;
using platform::UserAccount;

namespace {

// An existing account other than the given uid, so that each source of a record can name a
// different user.
std::optional<UserAccount> otherUser(uid_t besides)
{
    setpwent();
    std::optional<UserAccount> found;
    while (const passwd* pw = getpwent()) {
        if (pw->pw_uid != besides) {
            found = platform::userAccount(pw->pw_uid);
            break;
        }
    }
    endpwent();
    return found;
}

// A uid no account carries, counting down from the top of the range.
std::optional<uid_t> uidWithoutAccount()
{
    for (uid_t uid = 4000000000u; uid > 3999990000u; --uid)
        if (!platform::userAccount(uid))
            return uid;
    return std::nullopt;
}

QByteArray number(quint64 n)
{
    return QByteArray::number(n);
}

} // namespace

TEST(Users, SidsFollowTheUnixUserMapping)
{
    platform::SystemUsers users;
    EXPECT_EQ(users.currentUserSid(), QStringLiteral("S-1-22-1-%1").arg(geteuid()));
    // The test runner's parent is a live process owned by someone.
    EXPECT_TRUE(users.launchingUserSid().startsWith(QStringLiteral("S-1-22-1-")));
    if (geteuid() == 0) {
        EXPECT_TRUE(users.isUserAdmin());
    }
}

TEST(Users, AccountsComeFromThePasswordDatabase)
{
    const std::optional<UserAccount> own = platform::userAccount(getuid());
    ASSERT_TRUE(own.has_value());
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(own->uid, getuid());
    EXPECT_EQ(own->name, QString::fromLocal8Bit(pw->pw_name));
    EXPECT_EQ(own->home, QString::fromLocal8Bit(pw->pw_dir));
    if (const std::optional<uid_t> nobody = uidWithoutAccount()) {
        EXPECT_FALSE(platform::userAccount(*nobody).has_value());
    }
}

// pkexec's record first, then sudo's, then the parent's real uid; anything that is not a plain
// uid of an existing account is passed over.
TEST(Users, LaunchingUserFollowsTheElevatorsRecordsInOrder)
{
    const uid_t self = getuid(); // the real uid of this process, which stands in as the parent
    const std::optional<UserAccount> other = otherUser(self);
    if (!other)
        GTEST_SKIP() << "the system has only one account; two are needed to tell the sources apart";
    const std::optional<uid_t> unknown = uidWithoutAccount();
    ASSERT_TRUE(unknown.has_value());
    const pid_t me = getpid();

    enum class Expect
    {
        Other,
        Self,
        Nobody
    };
    struct Case
    {
        const char* what;
        LaunchRecord record;
        Expect expect;
    };
    const QByteArray otherUid = number(other->uid);
    const QByteArray selfUid = number(self);
    const Case cases[] = {
        {"pkexec before sudo", {otherUid, selfUid, 0}, Expect::Other},
        {"pkexec before the parent", {otherUid, {}, me}, Expect::Other},
        {"sudo before the parent", {{}, otherUid, me}, Expect::Other},
        {"only the parent", {{}, {}, me}, Expect::Self},
        {"garbage pkexec is passed over", {"abc", otherUid, me}, Expect::Other},
        {"negative", {"-1", {}, me}, Expect::Self},
        {"no-user uid", {"4294967295", "4294967295", me}, Expect::Self},
        {"too large", {"99999999999", {}, me}, Expect::Self},
        {"sign", {"+" + otherUid, {}, me}, Expect::Self},
        {"spaces", {" " + otherUid, otherUid + " ", me}, Expect::Self},
        {"hex", {"0x10", {}, me}, Expect::Self},
        {"trailing garbage", {otherUid + "x", {}, me}, Expect::Self},
        {"embedded zero", {otherUid + QByteArray(1, '\0') + "1", {}, me}, Expect::Self},
        {"uid without an account", {number(*unknown), number(*unknown), me}, Expect::Self},
        {"nothing and no parent", {{}, {}, 0}, Expect::Nobody},
        {"garbage and an orphan", {"root", "", 1}, Expect::Nobody},
        {"a parent that has gone", {{}, {}, 0x7ffffff0}, Expect::Nobody},
        // Only root acts for someone else: a user's process started by runuser, su, sudo -u or
        // cron from root keeps root's variables and parent, and is still its own user.
        // The process runs as the other user here; the record names this test's user.
        {"not root, pkexec names another", {selfUid, {}, me, other->uid}, Expect::Other},
        {"not root, sudo names another", {{}, selfUid, me, other->uid}, Expect::Other},
        {"not root, parent is another's", {{}, {}, me, other->uid}, Expect::Other},
        {"not root, no parent", {{}, {}, 0, other->uid}, Expect::Other},
    };
    for (const Case& c : cases) {
        const std::optional<UserAccount> found = platform::findLaunchingUser(c.record);
        switch (c.expect) {
        case Expect::Other:
            ASSERT_TRUE(found.has_value()) << c.what;
            EXPECT_EQ(found->uid, other->uid) << c.what;
            EXPECT_EQ(found->name, other->name) << c.what;
            EXPECT_EQ(found->home, other->home) << c.what;
            break;
        case Expect::Self:
            ASSERT_TRUE(found.has_value()) << c.what;
            EXPECT_EQ(found->uid, self) << c.what;
            break;
        case Expect::Nobody:
            EXPECT_FALSE(found.has_value()) << c.what;
            break;
        }
    }
}

// sudo forks and stays as the parent: its real uid is the caller's, its effective uid root.
// The launching user is the caller, not root.
TEST(Users, LaunchedThroughAnElevatorTheUserIsTheCallerNotRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a parent whose real user is not its effective user";
    const std::optional<UserAccount> caller = otherUser(0);
    if (!caller)
        GTEST_SKIP() << "the system has no account besides root";

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t elevator = fork();
    ASSERT_GE(elevator, 0);
    if (elevator == 0) {
        // The elevator: the caller's real uid, root's effective uid, no record in the
        // environment, so only the parent can tell.
        close(pipeFds[0]);
        unsetenv("SUDO_UID");
        unsetenv("PKEXEC_UID");
        if (setreuid(caller->uid, 0) != 0)
            _exit(2);
        const pid_t program = fork();
        if (program < 0)
            _exit(3);
        if (program == 0) {
            platform::SystemUsers users;
            const std::optional<UserAccount> found = users.launchingUser();
            const QByteArray answer =
                (found ? number(found->uid) : QByteArray("none")) + ' ' + users.launchingUserSid().toUtf8();
            (void)!write(pipeFds[1], answer.constData(), size_t(answer.size()));
            _exit(0);
        }
        close(pipeFds[1]);
        int status = 0;
        waitpid(program, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    close(pipeFds[1]);
    QByteArray answer;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(elevator, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "elevator status " << status;
    const QByteArray expected = number(caller->uid) + ' ' + platform::sidForUid(caller->uid).toUtf8();
    EXPECT_EQ(answer.toStdString(), expected.toStdString());
}
