// Users and rights as a test sets them.
#pragma once

#include "Users.h"

class FakeUsers : public platform::Users
{
public:
    QString sid = QStringLiteral("S-1-22-1-1000");
    QString name = QStringLiteral("anna");
    bool admin = true;
    QString launching = QStringLiteral("S-1-22-1-1001");
    int launchingAsked = 0;
    int adminAsked = 0;

    QString currentUserSid() override { return sid; }
    QString currentUserName() override { return name; }
    bool isUserAdmin() override
    {
        ++adminAsked;
        return admin;
    }
    QString launchingUserSid() override
    {
        ++launchingAsked;
        return launching;
    }
};
