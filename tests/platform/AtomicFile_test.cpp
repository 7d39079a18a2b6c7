// The atomic save: what it leaves at the path, beside it and behind a link.
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static struct stat statOf(const QString& file)
    {
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        return st;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    write(QStringLiteral("hosts"), "old\r\n");
    QString reason = QStringLiteral("untouched");
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\r\nlines\r\n", &reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\r\nlines\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("hosts")});

    // A folder in the way: refused with the system's reason, and no temporary file stays.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("user.js"))));
    EXPECT_FALSE(platform::saveFileAtomically(path(QStringLiteral("user.js")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("user.js"))).isDir());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("hosts"), QStringLiteral("user.js")}));

    // A folder that does not exist.
    EXPECT_FALSE(platform::saveFileAtomically(path(QStringLiteral("missing/prefs.js")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(AtomicFileTest, NeverWritesThroughASymbolicLink)
{
    // A link to a file, a link to nothing yet, a link to a folder: the link stays a link and
    // what it leads to stays as it was.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("passwd"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("root:x:0:0\n");
    }
    struct Case
    {
        const char* link;
        QString leadsTo;
    };
    const Case cases[] = {
        {"prefs.js", target},
        {"user.js", elsewhere.filePath(QStringLiteral("not-there-yet"))},
        {"chrome", elsewhere.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = path(QString::fromLatin1(c.link));
        ASSERT_TRUE(QFile::link(c.leadsTo, link));
        QString reason;
        EXPECT_FALSE(platform::saveFileAtomically(link, "written through the link\n", &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(c.leadsTo).absoluteFilePath());
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("root:x:0:0\n"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("not-there-yet"))));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("passwd")});
    EXPECT_EQ(entries().size(), 3); // the three links, no temporary file
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0444), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        write(QStringLiteral("hosts"), "old\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("hosts"))).constData(), mode), 0);
        EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\n"));
        EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\n"));
        EXPECT_EQ(statOf(path(QStringLiteral("hosts"))).st_mode & 07777, mode);
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("hosts"))));
    }

    // A new file is made as a plain create makes it.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("new.txt")), "x"));
    ::umask(mask);
    EXPECT_EQ(statOf(path(QStringLiteral("new.txt"))).st_mode & 07777, mode_t(0644));
}

TEST_F(AtomicFileTest, KeepsTheOwnerOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root; run the tests as root to check this";
    write(QStringLiteral("hosts"), "old\n");
    const QByteArray file = QFile::encodeName(path(QStringLiteral("hosts")));
    ASSERT_EQ(::chown(file.constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    EXPECT_TRUE(platform::saveFileAtomically(path(QStringLiteral("hosts")), "new\n"));
    const struct stat st = statOf(path(QStringLiteral("hosts")));
    EXPECT_EQ(st.st_uid, uid_t(4321));
    EXPECT_EQ(st.st_gid, gid_t(8765));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(read(QStringLiteral("hosts")), QByteArray("new\n"));
}
