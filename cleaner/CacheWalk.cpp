#include "CacheWalk.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cachewalk {

namespace {

constexpr int kAskEvery = 64;

// An open folder, read with readdir; closed with its owner.
class Folder
{
public:
    Folder(int parent, const char* name)
    {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        m_dir = ::fdopendir(fd);
        if (!m_dir)
            ::close(fd);
    }
    ~Folder()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    bool valid() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }
    struct dirent* next() { return ::readdir(m_dir); }

private:
    DIR* m_dir = nullptr;
};

enum class Kind
{
    File,       // a regular file: listed
    Folder,     // a real folder: entered
    FolderLink, // a link that leads to a folder: sorted with the folders, never entered
    Other,      // anything else (links to files, broken links, devices): sorted with the files
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The entry's kind and, for a file, its size: one look at the entry itself, and for a link one
// more at what it names, only to know where it is sorted.
Kind kindOf(int folder, const struct dirent* entry, qint64* size)
{
    const unsigned char type = entry->d_type;
    if (type == DT_DIR)
        return Kind::Folder;
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    struct stat st
    {
    };
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Other;
    if (S_ISREG(st.st_mode)) {
        *size = qint64(st.st_size);
        return Kind::File;
    }
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISLNK(st.st_mode)) {
        struct stat target
        {
        };
        if (::fstatat(folder, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            return Kind::FolderLink;
    }
    return Kind::Other;
}

class Walk
{
public:
    Walk(Order order, const std::function<void(const QString&, qint64)>& file,
         const std::function<bool()>& proceed)
        : m_order(order), m_file(file), m_proceed(proceed)
    {
    }

    bool folder(const Folder& dir, const QString& prefix)
    {
        if (m_order == Order::SortedFilesFirst)
            return sorted(dir, prefix);
        m_path = prefix;
        return asRead(dir);
    }

private:
    bool ask()
    {
        if (++m_seen % kAskEvery != 0 || !m_proceed)
            return true;
        m_stopped = m_stopped || !m_proceed();
        return !m_stopped;
    }

    // A cache holds a hundred thousand files: their paths are made in one text, each name
    // added behind its folder's path and taken off again, so no text is made for a file.
    static void appendName(QString& path, const char* name)
    {
        const qsizetype size = qsizetype(std::strlen(name));
        if (std::all_of(name, name + size, [](char c) { return uchar(c) < 0x80; }))
            path.append(QLatin1StringView(name, size));
        else
            path.append(QFile::decodeName(name));
    }

    bool asRead(const Folder& dir)
    {
        const qsizetype base = m_path.size();
        while (struct dirent* entry = const_cast<Folder&>(dir).next()) {
            if (isDotOrDotDot(entry->d_name))
                continue;
            if (!ask())
                return false;
            qint64 size = 0;
            const Kind kind = kindOf(dir.fd(), entry, &size);
            if (kind == Kind::File) {
                appendName(m_path, entry->d_name);
                m_file(m_path, size);
                m_path.truncate(base);
            } else if (kind == Kind::Folder) {
                const Folder sub(dir.fd(), entry->d_name);
                if (!sub.valid())
                    continue;
                appendName(m_path, entry->d_name);
                m_path.append(QLatin1Char('/'));
                const bool walked = asRead(sub);
                m_path.truncate(base);
                if (!walked)
                    return false;
            }
        }
        return true;
    }

    struct Entry
    {
        QString name;
        qint64 size = 0;
        Kind kind = Kind::Other;
    };

    static void sortByName(QList<Entry>& entries)
    {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
        });
    }

    bool sorted(const Folder& dir, const QString& prefix)
    {
        QList<Entry> files;
        QList<Entry> folders;
        while (struct dirent* entry = const_cast<Folder&>(dir).next()) {
            if (isDotOrDotDot(entry->d_name))
                continue;
            if (!ask())
                return false;
            Entry found;
            found.kind = kindOf(dir.fd(), entry, &found.size);
            found.name = QFile::decodeName(entry->d_name);
            (found.kind == Kind::Folder || found.kind == Kind::FolderLink ? folders : files).append(found);
        }
        sortByName(files);
        for (const Entry& entry : std::as_const(files)) {
            if (entry.kind != Kind::File)
                continue;
            if (!ask())
                return false;
            m_file(prefix + entry.name, entry.size);
        }
        files = {};
        sortByName(folders);
        for (const Entry& entry : std::as_const(folders)) {
            if (entry.kind != Kind::Folder || entry.name.startsWith(QLatin1Char('.')))
                continue;
            const Folder sub(dir.fd(), QFile::encodeName(entry.name).constData());
            if (sub.valid() && !folder(sub, prefix + entry.name + QLatin1Char('/')))
                return false;
        }
        return true;
    }

    Order m_order;
    const std::function<void(const QString&, qint64)>& m_file;
    const std::function<bool()>& m_proceed;
    int m_seen = 0;
    bool m_stopped = false;
    QString m_path; // of the folder read, and of its file while `file` is called
};

} // namespace

bool walkFiles(const QString& folder, Order order,
               const std::function<void(const QString& relative, qint64 size)>& file,
               const std::function<bool()>& proceed)
{
    const Folder top(AT_FDCWD, QFile::encodeName(folder).constData());
    if (!top.valid())
        return false;
    Walk walk(order, file, proceed);
    return walk.folder(top, QString());
}

} // namespace cachewalk
