#include "Users.h"

#include <unistd.h>

#include <gtest/gtest.h>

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
