// A machine with an empty user profile and the cleaner's logic bound to it.
#pragma once

#include "AppContext.h"
#include "ICnoGUI.h"
#include "TestMachine.h"
#include "UrlCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

class CleanerFixture : public ::testing::Test
{
protected:
    CleanerFixture() : machine(false), cache(machine.machine())
    {
        // The user's configuration folder (where the keep list lives) is this test's own: no test
        // sees a list another one left.
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(machine.path(QStringLiteral("config"))));
        machine.machine().ensureUserProfile();
        context.AppDir = machine.path(QStringLiteral("app"));
        QDir().mkpath(context.AppDir);
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        logic = std::make_unique<ICnoGUI>(context, cache);
        logic->firefoxRunning = [this] { return firefoxRuns; };
    }

    ~CleanerFixture() override
    {
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // A file under the user's profile, given as a path relative to it; returns its native path.
    QString profileFile(const QString& relative, const QByteArray& content = QByteArray("x"))
    {
        const QString path = native(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QString native(const QString& relative) const
    {
        return machine.path(QStringLiteral("Documents and Settings/User/") + relative);
    }
    QString windows(const QString& relative) const
    {
        return QStringLiteral("C:\\Documents and Settings\\User\\") +
               QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    void addIeEntry(const QString& url, quint32 type, const QString& localRelative = QString(),
                    quint32 size = 0)
    {
        platform::UrlCacheEntry entry;
        entry.sourceUrl = url;
        entry.type = type;
        entry.size = size;
        if (!localRelative.isEmpty()) {
            profileFile(localRelative, QByteArray(int(size), 'c'));
            entry.localFile = windows(localRelative);
        }
        ASSERT_TRUE(cache.addEntry(entry));
    }

    bool hadConfigHome = false;

    QByteArray oldConfigHome;

    TestMachine machine;
    platform::IndexedUrlCache cache;
    AppContext context;
    std::unique_ptr<ICnoGUI> logic;
    bool firefoxRuns = false;
};
