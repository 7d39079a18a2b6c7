// The cleaner's keep list belongs to the user: it lives in the user's configuration folder, and
// a list an older version kept beside the program is taken over once, never written there.
#include "CommandLineRun.h"
#include "ICnoGUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Returns nullopt when the file cannot be opened, so a missing list stays distinct from an empty
// one; the fourth case depends on that, since it expects an empty byte array and not nullopt.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Creates the parent folders first, because each case wipes the whole temporary folder and the
// user's list sits two levels down under config/linkpace. The ASSERT_TRUE ends only this helper,
// not the test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(KeepListLocation, TheUsersListWinsAndAnOlderListBesideTheProgramIsTakenOverOnce)
{
    QTemporaryDir folder;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Points XDG_CONFIG_HOME into the temporary folder so that KeepListPath resolves there. The
    // scope guard puts the old value back even when an assertion leaves the test early.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    const QString programDir = folder.filePath(QStringLiteral("program"));
    const QString older = programDir + QStringLiteral("/SafeCookies.txt");
    const QString own = KeepListPath(programDir);
    ASSERT_EQ(own, folder.filePath(QStringLiteral("config/linkpace/SafeCookies.txt")));

    // In each case, nullopt means the file does not exist. ownAfter is what the user's file must
    // hold after the first load.
    struct Case
    {
        const char* what;
        std::optional<QByteArray> olderList; // beside the program
        std::optional<QByteArray> ownList;   // the user's
        QStringList sites;
        std::optional<QByteArray> ownAfter;
    };
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, std::nullopt, {}, std::nullopt},
        {"only the older list: taken over",
         QByteArray("bank.example\r\nshop.example\r\n"),
         std::nullopt,
         {QStringLiteral("bank.example"), QStringLiteral("shop.example")},
         QByteArray("bank.example\r\nshop.example\r\n")},
        {"the user's list wins",
         QByteArray("bank.example\r\n"),
         QByteArray("mail.example\r\n"),
         {QStringLiteral("mail.example")},
         QByteArray("mail.example\r\n")},
        {"the user emptied the list: the older one stays gone",
         QByteArray("bank.example\r\n"),
         QByteArray(),
         {},
         QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the config folder too, so no case sees the file that the previous case took
        // over.
        QDir(folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(programDir));
        if (c.olderList)
            writeFile(older, *c.olderList);
        if (c.ownList)
            writeFile(own, *c.ownList);
        // Snapshot of the program folder before any load, including the older list if one was
        // written.
        const QMap<QString, QByteArray> program = FolderSnapshot(programDir);

        EXPECT_EQ(LoadKeepList(programDir), c.sites);
        EXPECT_EQ(readFile(own), c.ownAfter);
        // Read again, the list is the same, whatever became of the older file.
        QFile::remove(older);
        EXPECT_EQ(LoadKeepList(programDir), c.sites);

        // Saving adds one site. The program folder must then match the first snapshot minus only
        // the older list deleted above, so a save never writes beside the program.
        ASSERT_TRUE(SaveKeepList(programDir, c.sites + QStringList{QStringLiteral("new.example")}));
        EXPECT_EQ(LoadKeepList(programDir), c.sites + QStringList{QStringLiteral("new.example")});
        QMap<QString, QByteArray> programWithoutOlder = program;
        programWithoutOlder.remove(QStringLiteral("SafeCookies.txt"));
        EXPECT_EQ(FolderSnapshot(programDir), programWithoutOlder);
    }
}

} // namespace
