#include "Shell.h"

#include "SafePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// A file descriptor closed with its owner.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A folder the program itself chose (the trash's own place); links to it are the user's choice.
Fd openChosenDir(const QString& path)
{
    return Fd(::open(QFile::encodeName(path).constData(), kDirFlags));
}

// A folder below an open one, never through a link; created (private to the user) on demand.
Fd openSubDir(const Fd& parent, const QByteArray& name, bool create)
{
    if (!parent.valid())
        return {};
    if (create && ::mkdirat(parent.get(), name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return Fd(::openat(parent.get(), name.constData(), kDirFlags | O_NOFOLLOW));
}

// Every missing folder of the path is created private to the user, as the base-directory rules
// ask for the data folder.
bool makePrivatePath(const QString& path)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $XDG_DATA_HOME, or $HOME/.local/share when it is unset, empty or not absolute. Empty when
// neither names an absolute folder: then there is no home trash, and nothing falls back to the
// current folder.
QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

struct Trash
{
    Fd files;
    Fd info;
    dev_t device = 0;
};

bool openTrashParts(Fd base, Trash& trash)
{
    trash.files = openSubDir(base, "files", true);
    trash.info = openSubDir(base, "info", true);
    struct stat st
    {
    };
    if (!trash.files.valid() || !trash.info.valid() || ::fstat(trash.files.get(), &st) != 0)
        return false;
    trash.device = st.st_dev;
    return true;
}

bool openHomeTrash(Trash& trash)
{
    const QString data = dataHome();
    if (data.isEmpty() || !makePrivatePath(data))
        return false;
    // The trash folder itself may be a link the user made; its two parts may not.
    const QString folder = data + QStringLiteral("/Trash");
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return openTrashParts(openChosenDir(folder), trash);
}

// The device the home trash would lie on: that of its nearest existing folder.
bool homeTrashDevice(dev_t* device)
{
    QString path = dataHome();
    if (path.isEmpty())
        return false;
    for (;;) {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (path == QLatin1String("/"))
            return false;
        path = QFileInfo(path).absolutePath();
    }
}

// The top folder of the file system that holds `folder` (a real, absolute path).
QString topDirectory(const QString& folder, dev_t device)
{
    QString current = folder;
    while (current != QLatin1String("/")) {
        const QString parent = QFileInfo(current).absolutePath();
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(parent).constData(), &st) != 0 || st.st_dev != device)
            break;
        current = parent;
    }
    return current;
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid; either must be a real folder that belongs to the user.
bool openTopTrash(const QString& topdir, Trash& trash)
{
    const Fd top = openChosenDir(topdir);
    if (!top.valid())
        return false;
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    auto ownFolder = [](const Fd& fd) {
        struct stat st
        {
        };
        return fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    };
    struct stat shared
    {
    };
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        Fd mine = openSubDir(openSubDir(top, ".Trash", false), uid, true);
        if (ownFolder(mine) && openTrashParts(std::move(mine), trash))
            return true;
    }
    Fd own = openSubDir(top, ".Trash-" + uid, true);
    return ownFolder(own) && openTrashParts(std::move(own), trash);
}

// The n-th name tried for a file in the trash: the name itself, then "stem (n).ext". Names too
// long to take ".trashinfo" as well are shortened, never cut inside a UTF-8 sequence.
QByteArray trashName(const QByteArray& name, int n)
{
    QByteArray stem = name;
    QByteArray ext;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0) {
        stem = name.left(dot);
        ext = name.mid(dot);
    }
    const QByteArray number = n > 1 ? " (" + QByteArray::number(n) + ")" : QByteArray();
    const qsizetype room = NAME_MAX - qsizetype(sizeof(".trashinfo") - 1);
    if (ext.size() > room / 2) {
        stem = name;
        ext.clear();
    }
    qsizetype keep = room - ext.size() - number.size();
    if (stem.size() > keep) {
        while (keep > 0 && (uchar(stem.at(keep)) & 0xC0) == 0x80)
            --keep;
        stem.truncate(keep);
    }
    return stem + number + ext;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int renameNoReplace(int fromDir, const char* from, int toDir, const char* to)
{
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: the name was reserved by its info file, so only a file
    // left behind without one can be in the way.
    struct stat st
    {
    };
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

// Reserves a name by creating its info file, then renames the file in under that name; the info
// file goes again when the rename fails.
bool moveIntoTrash(const Trash& trash, int parent, const QByteArray& name, const QString& originalPath)
{
    const QByteArray info =
        "[Trash Info]\nPath=" + QFile::encodeName(originalPath).toPercentEncoding("/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const QByteArray candidate = trashName(name, n);
        const QByteArray infoName = candidate + ".trashinfo";
        const int fd = ::openat(trash.info.get(), infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(fd, info);
        if (::close(fd) != 0 || !written) {
            ::unlinkat(trash.info.get(), infoName.constData(), 0);
            return false;
        }
        const int error = renameNoReplace(parent, name.constData(), trash.files.get(), candidate.constData());
        if (error == 0)
            return true;
        ::unlinkat(trash.info.get(), infoName.constData(), 0);
        if (error != EEXIST && error != ENOTEMPTY)
            return false;
    }
    return false;
}

// Opens the folder that holds `path`, going down from `root` without following a link; `name`
// receives the last component. The path must lie below root. `openRoot`, when valid, is root
// opened already.
Fd openParentBelow(const QString& root, const QString& path, QByteArray* name, const Fd* openRoot = nullptr)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(cleanRoot) || !isLexicallyInside(cleanRoot, cleanPath) ||
        cleanPath == cleanRoot)
        return {};
    const QString rest =
        cleanPath.mid(cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot.size() : cleanRoot.size() + 1);
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    Fd current = openRoot && openRoot->valid() ? Fd(::fcntl(openRoot->get(), F_DUPFD_CLOEXEC, 0))
                                               : openChosenDir(cleanRoot);
    *name = QFile::encodeName(parts.last());
    if (parts.size() == 1 || !current.valid())
        return current;
    // One call where the system can refuse every link on the way itself; else folder by folder.
    struct open_how how = {};
    how.flags = kDirFlags | O_NOFOLLOW;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    const QByteArray folders =
        QFile::encodeName(QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('/')));
    const long fd = ::syscall(SYS_openat2, current.get(), folders.constData(), &how, sizeof how);
    if (fd >= 0)
        return Fd(int(fd));
    if (errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG)
        return {};
    for (qsizetype i = 0; i + 1 < parts.size() && current.valid(); ++i)
        current = openSubDir(current, QFile::encodeName(parts.at(i)), false);
    return current;
}

} // namespace

// The trashes a run has found so far: the home trash and that of each other file system.
struct RecycleBinRun::Trashes
{
    bool homeLooked = false;
    Trash home;
    bool homeOpened = false;
    bool homeDeviceKnown = false;
    dev_t homeDevice = 0;
    QHash<dev_t, std::shared_ptr<Trash>> tops; // null: that file system has no trash to use
    // The root of the last file, opened: the program's own choice, the same for a whole run.
    QString rootPath;
    Fd root;
};

namespace {

// The file's trash: its file system's, found once per run. Null when there is none to use.
const Trash* trashFor(RecycleBinRun::Trashes& run, dev_t device, const QString& original)
{
    if (!run.homeLooked) {
        run.homeLooked = true;
        run.homeOpened = openHomeTrash(run.home);
        run.homeDeviceKnown = homeTrashDevice(&run.homeDevice);
    }
    if (run.homeOpened && run.home.device == device)
        return &run.home;
    // A file on the home trash's own file system has no other trash.
    if (run.homeDeviceKnown && run.homeDevice == device)
        return nullptr;
    const auto known = run.tops.constFind(device);
    if (known != run.tops.cend())
        return known->get();
    std::shared_ptr<Trash> top;
    const QString folder = QFileInfo(QFileInfo(original).absolutePath()).canonicalFilePath();
    if (!folder.isEmpty()) {
        auto found = std::make_shared<Trash>();
        if (openTopTrash(topDirectory(folder, device), *found) && found->device == device)
            top = found;
    }
    // A folder that cannot be found now (the file's own) is no answer for the whole device.
    if (top || !folder.isEmpty())
        run.tops.insert(device, top);
    return top.get();
}

// Whether another process holds a lock on the file, or it cannot be opened to read and write.
bool heldByOther(int parent, const QByteArray& name)
{
    const int fd = ::openat(parent, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

RecycleBinRun::Outcome trashBelow(const QString& root, const QString& path, bool refuseLink, bool refuseHeld,
                                  RecycleBinRun::Trashes& run)
{
    using Outcome = RecycleBinRun::Outcome;
    if (run.rootPath != root || !run.root.valid()) {
        run.rootPath = root;
        run.root = openChosenDir(QDir::cleanPath(root));
    }
    QByteArray name;
    const Fd parent = openParentBelow(root, path, &name, &run.root);
    struct stat st
    {
    };
    if (!parent.valid() || ::fstatat(parent.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome::NotReached;
    if (refuseLink && S_ISLNK(st.st_mode))
        return Outcome::Link;
    if (refuseHeld && heldByOther(parent.get(), name))
        return Outcome::Held;
    const QString original = QDir::cleanPath(path);

    // Without a home there is no trash of the user's at all.
    if (dataHome().isEmpty())
        return Outcome::Failed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Trash* trash = trashFor(run, st.st_dev, original);
        if (!trash)
            return Outcome::Failed;
        if (moveIntoTrash(*trash, parent.get(), name, original))
            return Outcome::Moved;
        // The trash found earlier may have gone since: looked for once more, afresh.
        struct stat files
        {
        };
        if (attempt > 0 || (::fstat(trash->files.get(), &files) == 0 && files.st_nlink > 0))
            return Outcome::Failed;
        run = RecycleBinRun::Trashes();
    }
    return Outcome::Failed;
}

bool trashBelow(const QString& root, const QString& path, bool refuseLink)
{
    RecycleBinRun::Trashes run;
    return trashBelow(root, path, refuseLink, false, run) == RecycleBinRun::Outcome::Moved;
}

} // namespace

bool moveToRecycleBin(const QString& nativePath)
{
    const QString path = QDir::cleanPath(
        QDir::isAbsolutePath(nativePath) ? nativePath : QDir::current().absoluteFilePath(nativePath));
    return trashBelow(QFileInfo(path).absolutePath(), path, false);
}

bool moveToRecycleBinInside(const QString& root, const QString& nativePath)
{
    return trashBelow(root, nativePath, true);
}

RecycleBinRun::RecycleBinRun() : m_trashes(std::make_unique<Trashes>())
{
}

RecycleBinRun::~RecycleBinRun() = default;

bool RecycleBinRun::moveInside(const QString& root, const QString& nativePath)
{
    return trashBelow(root, nativePath, true, false, *m_trashes) == Outcome::Moved;
}

RecycleBinRun::Outcome RecycleBinRun::moveInsideUnlessHeld(const QString& root, const QString& nativePath)
{
    return trashBelow(root, nativePath, true, true, *m_trashes);
}

bool removeFileInside(const QString& root, const QString& nativePath)
{
    QByteArray name;
    const Fd parent = openParentBelow(root, nativePath, &name);
    return parent.valid() && ::unlinkat(parent.get(), name.constData(), 0) == 0;
}

RemoveOutcome removeFileInsideUnlessLink(const QString& root, const QString& nativePath)
{
    QByteArray name;
    const Fd parent = openParentBelow(root, nativePath, &name);
    struct stat st
    {
    };
    if (!parent.valid() || ::fstatat(parent.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return RemoveOutcome::NotReached;
    if (S_ISLNK(st.st_mode))
        return RemoveOutcome::Link;
    return ::unlinkat(parent.get(), name.constData(), 0) == 0 ? RemoveOutcome::Removed
                                                              : RemoveOutcome::Failed;
}

bool isProcessRunning(const QString& exeName)
{
    QString base = exeName.toLower();
    if (base.endsWith(QLatin1String(".exe")))
        base.chop(4);
    const QStringList names = {base, base + QStringLiteral("-esr"), base + QStringLiteral("-bin")};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed().toLower();
        if (names.contains(name))
            return true;
    }
    return false;
}

} // namespace platform
