#include "FileHelpers.h"
#include "TestMachine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(FileHelpers, ListsFilesFoldersAndRecursesWithoutFollowingLinks)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    touch(base + QStringLiteral("a.txt"));
    touch(base + QStringLiteral("B.TXT"));
    touch(base + QStringLiteral("noext"));
    touch(base + QStringLiteral("sub/c.txt"));
    touch(base + QStringLiteral(".hidden/d.txt"));
    QTemporaryDir outside;
    touch(outside.path() + QStringLiteral("/e.txt"));
    QFile::link(outside.path(), base + QStringLiteral("link"));

    QStringList folders;
    ListSubFolders(base, folders);
    EXPECT_EQ(folders, (QStringList{QStringLiteral("link"), QStringLiteral("sub")}));

    QStringList files;
    FindFiles(base, QStringLiteral("*.txt"), files);
    EXPECT_EQ(files, (QStringList{base + QStringLiteral("a.txt"), base + QStringLiteral("B.TXT")}));

    QStringList all;
    FindFilesRecursive(base, QStringLiteral("*.*"), all);
    EXPECT_TRUE(all.contains(base + QStringLiteral("noext")));
    EXPECT_TRUE(all.contains(base + QStringLiteral("sub/c.txt")));
    EXPECT_FALSE(all.contains(base + QStringLiteral(".hidden/d.txt")));
    EXPECT_FALSE(all.contains(base + QStringLiteral("link/e.txt")));
}

TEST(FileHelpers, SizesAndLocks)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/data.bin");
    touch(file, QByteArray(1234, 'z'));
    EXPECT_EQ(GetFileSize64(file), 1234);
    EXPECT_EQ(GetFileSize64(dir.path() + QStringLiteral("/*.bin")), 1234);
    EXPECT_EQ(GetFileSize64(dir.path()), -1);
    EXPECT_EQ(GetFileSize64(dir.path() + QStringLiteral("/missing")), -1);

    // A sparse file beyond 4 GB reports its full size.
    const QString big = dir.path() + QStringLiteral("/big");
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(bigFile.resize(5LL * 1024 * 1024 * 1024));
    bigFile.close();
    EXPECT_EQ(GetFileSize64(big), 5LL * 1024 * 1024 * 1024);

    EXPECT_FALSE(IsFileLocked(file));
    EXPECT_TRUE(IsFileLocked(dir.path() + QStringLiteral("/missing")));
}

TEST(FileHelpers, RecycleBinTakesLongPathsAndRefusesMissingFiles)
{
    QTemporaryDir dir;
    QString folder = dir.path();
    while (folder.size() < 400)
        folder += QStringLiteral("/a-rather-long-folder-name-for-the-trash");
    const QString file = folder + QStringLiteral("/victim.txt");
    touch(file);
    EXPECT_TRUE(DeleteToRecycleBin(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(DeleteToRecycleBin(file));
}

TEST(FileHelpers, SpecialFoldersLieInTheMachine)
{
    TestMachine m;
    m.machine().setUserName(QStringLiteral("anna"));
    EXPECT_EQ(GetSpecialFolderPath(m.machine(), platform::CSIDL_APPDATA),
              m.path(QStringLiteral("Documents and Settings/anna/Application Data")));
    EXPECT_TRUE(GetSpecialFolderPath(m.machine(), 0x7777).isEmpty());
}

} // namespace
