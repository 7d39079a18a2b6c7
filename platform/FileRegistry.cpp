#include "FileRegistry.h"

#include "DataFile.h"
#include "HiveLock.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What identifies one state of a hive file: a replaced file is a new inode, a changed one has
// new times.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static FileStamp of(const struct stat& st)
    {
        return {true,
                st.st_dev,
                st.st_ino,
                st.st_size,
                qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    }
    bool operator==(const FileStamp&) const = default;
};

} // namespace

struct FileRegistry::Hive
{
    QString filePath;
    RegistryFile file;
    FileStamp stamp;
    // The generation of the hive that file holds, as the lock file counts it; none when not
    // known, which makes the next write read the hive again.
    std::optional<quint64> generation;
    bool loaded = false;

    // While a transaction holds the hive: no one else writes it, so what memory holds is newest.
    std::unique_ptr<HiveLock> lock;
    bool writable = false;
    bool changed = false;
    QString firstChange;

    QString lockPath() const { return filePath + QStringLiteral(".lock"); }
    QString fileName() const { return QFileInfo(filePath).fileName(); }
};

namespace {

const char kMachineFile[] = "HKEY_LOCAL_MACHINE.reg";
const char kUsersFile[] = "HKEY_USERS.reg";
// A save's temporary file beside the hive: "<hive>.<random>.tmp".
const char kTemporarySuffix[] = ".tmp";

// How long the writer whose turn it is may keep the others waiting without progress; a write
// marks progress as it goes, so only a holder that hangs is given up on.
constexpr std::chrono::milliseconds kLockStall(30000);
// A save marks progress after each piece, so a large hive on a slow disk keeps the others waiting
// rather than giving up.
constexpr qsizetype kSavePiece = qsizetype(4) << 20;

QString joinPath(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return RegistryFile::normalizePath(b);
    if (b.isEmpty())
        return RegistryFile::normalizePath(a);
    return RegistryFile::normalizePath(a + QLatin1Char('\\') + b);
}

// A hive file whose write bits are all cleared refuses writes, also for root, who would
// otherwise pass every permission check.
bool hiveWritable(const QString& path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(native.constData(), W_OK) == 0;
}

// Whoever may write the hive may lock it: a new lock file takes the hive's permissions (kept
// writable for its owner, as a read-only hive must still be lockable once made writable).
mode_t lockFileMode(const QString& hivePath)
{
    struct stat st;
    if (::lstat(QFile::encodeName(hivePath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return (st.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// As saveFileAtomically saves (a temporary file beside, renamed over the hive, owner and
// permissions kept), in pieces that each tell the waiting writers this one is still at work.
bool writeHiveFile(const QString& path, const QByteArray& bytes, HiveLock& lock)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat old
    {
    };
    const bool replacing = ::lstat(target.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return false;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                    kTemporarySuffix;
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    if (replacing) {
        // Owner first: a change of owner may clear set-id bits, which the mode then restores.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    bool written = true;
    for (qsizetype at = 0; written && at < bytes.size(); at += kSavePiece) {
        written = writeAll(fd, bytes.constData() + at, std::min(kSavePiece, bytes.size() - at));
        lock.markProgress();
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename is made lasting too: a save that has answered survives a power cut.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace

FileRegistry::FileRegistry(QString folder, QString currentUserSid)
    : m_folder(std::move(folder)), m_currentUserSid(std::move(currentUserSid)), m_lockStall(kLockStall),
      m_machine(std::make_unique<Hive>()), m_users(std::make_unique<Hive>())
{
    m_machineFolder = QFileInfo(QDir(m_folder).absolutePath()).path();
    m_machine->filePath = QDir(m_folder).filePath(QLatin1String(kMachineFile));
    m_machine->file = RegistryFile(QStringLiteral("HKEY_LOCAL_MACHINE"));
    m_users->filePath = QDir(m_folder).filePath(QLatin1String(kUsersFile));
    m_users->file = RegistryFile(QStringLiteral("HKEY_USERS"));
}

FileRegistry::~FileRegistry()
{
    while (m_transactionDepth > 0)
        endTransaction();
}

QStringList FileRegistry::hiveFileNames()
{
    return {QLatin1String(kMachineFile), QLatin1String(kUsersFile)};
}

bool FileRegistry::load(QString* error)
{
    return refresh(*m_machine, error) && refresh(*m_users, error);
}

bool FileRegistry::reachedWithoutLinks(const QString& path) const
{
    return isInsideWithoutLinks(m_machineFolder, path);
}

// The registry folder is made on the first write, as a folder of its own, never through a link.
bool FileRegistry::makeFolder() const
{
    if (!reachedWithoutLinks(m_folder))
        return false;
    const QByteArray native = QFile::encodeName(m_folder);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0) {
        QDir().mkpath(m_machineFolder);
        if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (::lstat(native.constData(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode);
}

bool FileRegistry::refresh(Hive& hive, QString* error, std::optional<quint64> generation)
{
    if (hive.lock)
        return true;
    const auto fail = [&](const QString& path, const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (!reachedWithoutLinks(hive.filePath)) {
        struct stat folder
        {
        };
        if (::lstat(QFile::encodeName(m_folder).constData(), &folder) == 0 && S_ISLNK(folder.st_mode))
            return fail(m_folder, QStringLiteral(
                                      "The folder is a symbolic link; the registry is not read through it."));
        return fail(hive.filePath, QStringLiteral("The file is a symbolic link; it is not read through."));
    }
    const auto empty = [&] {
        if (!hive.loaded || hive.stamp.exists) {
            hive.file = RegistryFile(hive.file.rootName());
            hive.stamp = FileStamp();
            hive.loaded = true;
        }
        hive.generation = generation;
        return true;
    };
    struct stat st;
    if (::lstat(QFile::encodeName(hive.filePath).constData(), &st) != 0)
        return empty();
    if (hive.loaded && S_ISREG(st.st_mode) && FileStamp::of(st) == hive.stamp) {
        if (generation)
            hive.generation = generation;
        return true;
    }
    // The generation is read before the file, so it is never newer than what is parsed; the
    // stamp is taken before it too, so a file replaced meanwhile is only read once more.
    if (!generation)
        generation = HiveLock::peekGeneration(hive.lockPath());
    DataFileResult result;
    const std::optional<QByteArray> bytes = readDataFile(hive.filePath, datalimit::kRegistryHive, &result);
    if (!bytes) {
        if (result.error == DataFileError::Missing)
            return empty();
        return fail(hive.filePath, result.reason);
    }
    RegistryFile parsed(hive.file.rootName());
    QString why;
    if (!parsed.parse(*bytes, &why))
        return fail(hive.filePath, why);
    hive.file = std::move(parsed);
    hive.stamp = FileStamp::of(st);
    hive.generation = generation;
    hive.loaded = true;
    return true;
}

FileRegistry::Location FileRegistry::locate(RegRoot root, const QString& key)
{
    switch (root) {
    case RegRoot::LocalMachine:
        return {m_machine.get(), RegistryFile::normalizePath(key)};
    case RegRoot::ClassesRoot:
        return {m_machine.get(), joinPath(QStringLiteral("SOFTWARE\\Classes"), key)};
    case RegRoot::Users:
        return {m_users.get(), RegistryFile::normalizePath(key)};
    case RegRoot::CurrentUser:
        return {m_users.get(), joinPath(m_currentUserSid, key)};
    }
    return {m_machine.get(), key};
}

bool FileRegistry::keyExists(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    return at.hive->file.findKey(at.path) != nullptr;
}

std::optional<RegValue> FileRegistry::queryValue(RegRoot root, const QString& key, const QString& name)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    const RegKeyNode* node = at.hive->file.findKey(at.path);
    if (!node)
        return std::nullopt;
    for (const auto& [valueName, value] : node->values)
        if (valueName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

std::optional<QStringList> FileRegistry::valueNames(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    const RegKeyNode* node = at.hive->file.findKey(at.path);
    if (!node)
        return std::nullopt;
    QStringList names;
    for (const auto& value : node->values)
        names.append(value.first);
    return names;
}

std::optional<QStringList> FileRegistry::subKeys(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    if (!at.hive->file.findKey(at.path))
        return std::nullopt;
    return at.hive->file.subKeyNames(at.path);
}

void FileRegistry::beginTransaction()
{
    ++m_transactionDepth;
}

RegStatus FileRegistry::endTransaction(QString* unsaved)
{
    if (m_transactionDepth == 0 || --m_transactionDepth > 0)
        return RegStatus::Ok;
    RegStatus status = RegStatus::Ok;
    for (Hive* hive : {m_machine.get(), m_users.get()}) {
        if (!hive->lock)
            continue;
        if (hive->changed && !save(*hive)) {
            if (status == RegStatus::Ok && unsaved)
                *unsaved = hive->firstChange;
            status = RegStatus::AccessDenied;
            // What memory holds was not saved: the hive is what its file says.
            const quint64 generation = hive->lock->generation();
            const std::unique_ptr<HiveLock> lock = std::move(hive->lock);
            hive->loaded = false;
            refresh(*hive, nullptr, generation);
        }
        hive->lock.reset();
        hive->changed = false;
        hive->firstChange.clear();
    }
    return status;
}

// In a transaction both hives are taken, always in the same order, so that two programs each
// holding one of them never wait for each other; a single write takes only its own.
RegStatus FileRegistry::hold(Hive& hive, bool alone)
{
    if (hive.lock)
        return RegStatus::Ok;
    if (alone)
        return take(hive);
    for (Hive* each : {m_machine.get(), m_users.get()}) {
        if (each->lock)
            continue;
        if (const RegStatus status = take(*each); status != RegStatus::Ok)
            return status;
    }
    return RegStatus::Ok;
}

RegStatus FileRegistry::take(Hive& hive)
{
    if (!makeFolder() || !reachedWithoutLinks(hive.lockPath()) || !reachedWithoutLinks(hive.filePath))
        return RegStatus::AccessDenied;
    auto lock = std::make_unique<HiveLock>(hive.lockPath(), lockFileMode(hive.filePath));
    switch (lock->acquire(m_lockStall)) {
    case HiveLock::Result::Acquired:
        break;
    case HiveLock::Result::TimedOut:
        return RegStatus::Busy;
    case HiveLock::Result::Failed:
        return RegStatus::AccessDenied;
    }
    // Parsed again only when someone else wrote since this process last read or wrote the hive.
    const quint64 generation = lock->generation();
    if (hive.generation != generation)
        hive.loaded = false;
    if (!refresh(hive, nullptr, generation))
        return RegStatus::AccessDenied;
    lock->markProgress();
    // What a save that crashed left behind; under the lock no save of this hive is under way.
    const QStringList leftovers =
        QDir(m_folder).entryList({hive.fileName() + QStringLiteral(".*") + QLatin1String(kTemporarySuffix)},
                                 QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : leftovers)
        ::unlink(QFile::encodeName(QDir(m_folder).filePath(name)).constData());
    hive.writable = hiveWritable(hive.filePath);
    hive.changed = false;
    hive.firstChange.clear();
    hive.lock = std::move(lock);
    return RegStatus::Ok;
}

bool FileRegistry::save(Hive& hive)
{
    HiveLock& lock = *hive.lock;
    if (!reachedWithoutLinks(hive.filePath))
        return false;
    const quint64 generation = lock.generation();
    lock.markProgress();
    const QByteArray bytes = hive.file.serialize();
    lock.markProgress();
    if (!writeHiveFile(hive.filePath, bytes, lock))
        return false;
    lock.setGeneration(generation + 1);
    struct stat st;
    hive.stamp =
        ::lstat(QFile::encodeName(hive.filePath).constData(), &st) == 0 ? FileStamp::of(st) : FileStamp();
    hive.generation = generation + 1;
    hive.loaded = true;
    return true;
}

// A write outside a transaction is a transaction of its own. Every change answers other than Ok
// before it touches the hive, so a refused change leaves memory as it was.
template <typename Change> RegStatus FileRegistry::modify(Hive& hive, const QString& name, Change&& change)
{
    const bool alone = m_transactionDepth == 0;
    RegistryTransaction own(this);
    if (const RegStatus held = hold(hive, alone); held != RegStatus::Ok)
        return held;
    const RegStatus status = change(hive.file, hive.writable);
    if (status == RegStatus::Ok) {
        if (!hive.changed)
            hive.firstChange = name;
        hive.changed = true;
    }
    const RegStatus saved = own.end();
    return status == RegStatus::Ok ? saved : status;
}

RegStatus FileRegistry::createKey(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    if (at.hive->file.findKey(at.path))
        return RegStatus::Ok;
    return modify(*at.hive, key.section(QLatin1Char('\\'), -1), [&](RegistryFile& file, bool writable) {
        if (file.findKey(at.path))
            return RegStatus::Ok;
        if (!writable || file.isReadOnly(at.path))
            return RegStatus::AccessDenied;
        file.ensureKey(at.path);
        return RegStatus::Ok;
    });
}

RegStatus FileRegistry::setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value)
{
    const Location at = locate(root, key);
    return modify(*at.hive, name, [&](RegistryFile& file, bool writable) {
        RegKeyNode* node = file.findKey(at.path);
        if (!node)
            return RegStatus::NotFound;
        if (!writable || file.isReadOnly(at.path))
            return RegStatus::AccessDenied;
        for (auto& existing : node->values) {
            if (existing.first.compare(name, Qt::CaseInsensitive) == 0) {
                existing.second = value;
                return RegStatus::Ok;
            }
        }
        node->values.append({name, value});
        return RegStatus::Ok;
    });
}

RegStatus FileRegistry::deleteValue(RegRoot root, const QString& key, const QString& name)
{
    const Location at = locate(root, key);
    return modify(*at.hive, name, [&](RegistryFile& file, bool writable) {
        RegKeyNode* node = file.findKey(at.path);
        if (!node)
            return RegStatus::NotFound;
        const auto match = [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; };
        if (std::none_of(node->values.cbegin(), node->values.cend(), match))
            return RegStatus::NotFound;
        if (!writable || file.isReadOnly(at.path))
            return RegStatus::AccessDenied;
        node->values.removeIf(match);
        return RegStatus::Ok;
    });
}

RegStatus FileRegistry::deleteKey(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    if (at.path.isEmpty())
        return RegStatus::AccessDenied; // a hive root cannot be deleted
    return modify(*at.hive, key.section(QLatin1Char('\\'), -1), [&](RegistryFile& file, bool writable) {
        if (!file.findKey(at.path))
            return RegStatus::NotFound;
        if (!writable || file.isReadOnly(at.path))
            return RegStatus::AccessDenied;
        for (const RegKeyNode* node : file.keys()) {
            const QString upper = node->path.toUpper();
            if (node->readOnly && upper.startsWith(at.path.toUpper() + QLatin1Char('\\')))
                return RegStatus::AccessDenied;
        }
        file.removeKeyTree(at.path);
        return RegStatus::Ok;
    });
}

bool FileRegistry::ensureUserHive(const QString& sid, QString* error)
{
    if (sid.isEmpty())
        return true;
    if (!refresh(*m_users, error))
        return false;
    if (m_users->file.findKey(sid))
        return true;
    const RegStatus status = modify(*m_users, sid, [&](RegistryFile& file, bool writable) {
        if (file.findKey(sid))
            return RegStatus::Ok;
        if (!writable)
            return RegStatus::AccessDenied;
        const QString from = QStringLiteral(".DEFAULT");
        const QString prefix = from.toUpper() + QLatin1Char('\\');
        QList<RegKeyNode> copies;
        for (const RegKeyNode* node : file.keys()) {
            const QString upper = node->path.toUpper();
            if (upper == from.toUpper() || upper.startsWith(prefix)) {
                RegKeyNode copy = *node;
                copy.path = sid + node->path.mid(from.size());
                copy.readOnly = false;
                copies.append(copy);
            }
        }
        file.ensureKey(sid);
        for (const RegKeyNode& copy : copies)
            file.ensureKey(copy.path).values = copy.values;
        return RegStatus::Ok;
    });
    if (status != RegStatus::Ok && error)
        *error = QStringLiteral("%1: the user's registry key could not be created")
                     .arg(QDir::toNativeSeparators(m_users->filePath));
    return status == RegStatus::Ok;
}

} // namespace platform
