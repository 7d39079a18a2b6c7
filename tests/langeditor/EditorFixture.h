// Language folders for the editor's tests, written byte by byte as the file format fixes them,
// and helpers that answer the editor's small modal windows.
#pragma once

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

inline QByteArray utf16File(const QStringList& lines)
{
    QByteArray out("\xff\xfe", 2);
    for (const QString& line : lines) {
        const QString text = line + QStringLiteral("\r\n");
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return out;
}

inline QByteArray ansiFile(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out.append(line.toLatin1()).append("\r\n");
    return out;
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Runs `answer` on the next modal window of type T as soon as it is open (the caller then
// calls the menu command that opens it).
template <typename T> void whenModal(std::function<void(T*)> answer, int tries = 200)
{
    QTimer::singleShot(5, [answer, tries] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            answer(w);
            return;
        }
        if (tries > 0)
            whenModal<T>(answer, tries - 1);
        else
            ADD_FAILURE() << "no modal window appeared";
    });
}

// A translation folder: the index and two languages, German and English.
struct LanguageFolder
{
    QTemporaryDir tmp;
    QString dir = tmp.path() + QStringLiteral("/Translation");

    LanguageFolder() { QDir().mkpath(dir); }
    QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }
    void index(const QStringList& lines) { writeBytes(path(QStringLiteral("index.txt")), ansiFile(lines)); }
    void language(const QString& base, const QStringList& lines)
    {
        writeBytes(path(base + QStringLiteral(".qlang3")), utf16File(lines));
    }
};

// A folder that refuses new files. Root passes over permission bits, so the folder is made
// immutable (which binds root too) where the file system allows it; other users get a folder
// without write permission.
class RefusingFolder
{
public:
    explicit RefusingFolder(const QString& path) : m_path(path)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            if (::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0) {
                m_immutable = true;
                return;
            }
        }
        if (::geteuid() != 0 && ::chmod(path.toLocal8Bit().constData(), 0555) == 0)
            m_chmod = true;
    }
    ~RefusingFolder()
    {
        if (m_immutable) {
            int flags = 0;
            ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_chmod)
            ::chmod(m_path.toLocal8Bit().constData(), 0755);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool refuses() const { return m_immutable || m_chmod; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_immutable = false;
    bool m_chmod = false;
};
