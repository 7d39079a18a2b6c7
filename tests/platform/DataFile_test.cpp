// Reading a data file whole: only a regular file of a sensible size is read; a link, a pipe, a
// device, a socket or a folder in its place is refused at once, without waiting on it.
#include "DataFile.h"

#include "ChildWithin.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using platform::DataFileError;

namespace {

// What one read gave, carried out of the child that made it.
struct Outcome
{
    bool read = false;
    QByteArray bytes;
    int error = -1;
    int errorNumber = 0;
    bool reasonGiven = false;
    quint64 inode = 0;
    bool regular = false;

    QByteArray encode() const
    {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << read << bytes << error << errorNumber << reasonGiven << inode << regular;
        return out;
    }
    static Outcome decode(const QByteArray& in)
    {
        Outcome o;
        QDataStream stream(in);
        stream >> o.read >> o.bytes >> o.error >> o.errorNumber >> o.reasonGiven >> o.inode >> o.regular;
        return o;
    }
};

// Reads in a child with a time limit: a read that waits on a pipe or device fails the case.
std::optional<Outcome> readWithin(const QString& path, qint64 limit, bool followLink)
{
    const std::optional<QByteArray> answer = RunInChildWithin(10, [&] {
        platform::DataFileResult result;
        struct stat status
        {
        };
        const std::optional<QByteArray> bytes =
            platform::readDataFile(path, limit, &result, &status, followLink);
        Outcome o;
        o.read = bytes.has_value();
        o.bytes = bytes.value_or(QByteArray());
        o.error = int(result.error);
        o.errorNumber = result.errorNumber;
        o.reasonGiven = !result.reason.isEmpty();
        o.inode = quint64(status.st_ino);
        o.regular = S_ISREG(status.st_mode);
        return o.encode();
    });
    if (!answer)
        return std::nullopt;
    return Outcome::decode(*answer);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

quint64 inodeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

mode_t typeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

} // namespace

TEST(DataFile, OnlyARegularFileWithinItsLimitIsRead)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    writeFile(at("prefs.js"), "user_pref(\"a\", 1);\n");
    writeFile(at("ten"), "0123456789");
    writeFile(at("eleven"), "0123456789A");
    writeFile(at("empty"), QByteArray());
    ASSERT_TRUE(QFile::link(at("prefs.js"), at("link-to-file")));
    ASSERT_TRUE(QFile::link(at("missing"), at("link-to-nothing")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo-with-writer")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(at("fifo"), at("link-to-fifo")));
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    ASSERT_TRUE(QFile::link(at("folder"), at("link-to-folder")));

    // A writer that holds its end open and never writes: a blocking read would wait forever.
    const QByteArray writerPath = QFile::encodeName(at("fifo-with-writer"));
    const int readerEnd = ::open(writerPath.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readerEnd, 0);
    const int writerEnd = ::open(writerPath.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writerEnd, 0);
    ::close(readerEnd);

    // A socket bound in the file's place.
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    struct sockaddr_un address
    {
    };
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(at("socket"));
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    ::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // A device that reads as empty, as /dev/null does; making one needs root.
    const bool device =
        ::mknod(QFile::encodeName(at("device")).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;

    struct Case
    {
        const char* name;
        qint64 limit;
        bool followLink;
        DataFileError error; // None: read
        int errorNumber;     // checked where it is one the callers tell apart
    };
    const Case cases[] = {
        {"prefs.js", 1 << 20, false, DataFileError::None, 0},
        {"empty", 1 << 20, false, DataFileError::None, 0},
        {"ten", 10, false, DataFileError::None, 0},
        {"eleven", 10, false, DataFileError::TooLarge, EFBIG},
        {"missing", 1 << 20, false, DataFileError::Missing, ENOENT},
        {"prefs.js/below-a-file", 1 << 20, false, DataFileError::Missing, ENOTDIR},
        {"link-to-file", 1 << 20, false, DataFileError::Link, ELOOP},
        {"link-to-file", 1 << 20, true, DataFileError::None, 0},
        {"link-to-nothing", 1 << 20, false, DataFileError::Link, ELOOP},
        {"link-to-nothing", 1 << 20, true, DataFileError::Missing, ENOENT},
        {"link-to-fifo", 1 << 20, true, DataFileError::NotRegular, -1},
        {"link-to-folder", 1 << 20, true, DataFileError::NotRegular, EISDIR},
        {"fifo", 1 << 20, false, DataFileError::NotRegular, -1},
        {"fifo-with-writer", 1 << 20, false, DataFileError::NotRegular, -1},
        {"folder", 1 << 20, false, DataFileError::NotRegular, EISDIR},
        {"socket", 1 << 20, false, DataFileError::NotRegular, -1},
        {"device", 1 << 20, false, DataFileError::NotRegular, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.followLink ? " (link followed)" : ""));
        if (QLatin1String(c.name) == QLatin1String("device") && !device) {
            std::cout << "[  SKIPPED ] the device row: making a device needs root (" << std::strerror(errno)
                      << ")\n";
            continue;
        }
        const QString path = at(c.name);
        const mode_t typeBefore = typeOf(path);
        const std::optional<Outcome> o = readWithin(path, c.limit, c.followLink);
        ASSERT_TRUE(o) << "the read did not end: it waited on what stands at the path";
        EXPECT_EQ(o->error, int(c.error));
        EXPECT_EQ(o->read, c.error == DataFileError::None);
        if (c.errorNumber >= 0) {
            EXPECT_EQ(o->errorNumber, c.errorNumber);
        }
        EXPECT_EQ(o->reasonGiven, c.error != DataFileError::None);
        if (c.error == DataFileError::None) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(o->bytes, file.readAll());
            // The status is that of the file read, the link's target where one was followed.
            EXPECT_TRUE(o->regular);
            EXPECT_EQ(o->inode, inodeOf(QFileInfo(path).canonicalFilePath()));
        } else {
            EXPECT_TRUE(o->bytes.isEmpty());
        }
        // Whatever stands there is left as it was.
        EXPECT_EQ(typeOf(path), typeBefore);
    }
    ::close(writerEnd);
    ::close(socketFd);

    // The quick look callers use before a read sees the same kinds.
    EXPECT_FALSE(platform::isRegularDataFile(at("fifo")));
    EXPECT_FALSE(platform::isRegularDataFile(at("link-to-file")));
    EXPECT_FALSE(platform::isRegularDataFile(at("folder")));
    EXPECT_TRUE(platform::isRegularDataFile(at("prefs.js")));
}
