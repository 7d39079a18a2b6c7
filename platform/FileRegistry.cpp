#include "FileRegistry.h"

#include "HiveLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

    QString lockPath() const { return filePath + QStringLiteral(".lock"); }
};

namespace {

const char kMachineFile[] = "HKEY_LOCAL_MACHINE.reg";
const char kUsersFile[] = "HKEY_USERS.reg";

// How long the writer whose turn it is may keep the others waiting; a write of even a large
// hive takes far less, also on a busy machine, so a longer hold means the holder hangs.
constexpr std::chrono::milliseconds kLockStall(30000);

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
    if (::stat(native.constData(), &st) != 0)
        return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(native.constData(), W_OK) == 0;
}

// Whoever may write the hive may lock it: a new lock file takes the hive's permissions (kept
// writable for its owner, as a read-only hive must still be lockable once made writable).
mode_t lockFileMode(const QString& hivePath)
{
    struct stat st;
    if (::stat(QFile::encodeName(hivePath).constData(), &st) != 0)
        return 0;
    return (st.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

} // namespace

FileRegistry::FileRegistry(QString folder, QString currentUserSid)
    : m_folder(std::move(folder)), m_currentUserSid(std::move(currentUserSid)),
      m_machine(std::make_unique<Hive>()), m_users(std::make_unique<Hive>())
{
    m_machine->filePath = QDir(m_folder).filePath(QLatin1String(kMachineFile));
    m_machine->file = RegistryFile(QStringLiteral("HKEY_LOCAL_MACHINE"));
    m_users->filePath = QDir(m_folder).filePath(QLatin1String(kUsersFile));
    m_users->file = RegistryFile(QStringLiteral("HKEY_USERS"));
}

FileRegistry::~FileRegistry() = default;

QStringList FileRegistry::hiveFileNames()
{
    return {QLatin1String(kMachineFile), QLatin1String(kUsersFile)};
}

bool FileRegistry::load(QString* error)
{
    return refresh(*m_machine, error) && refresh(*m_users, error);
}

bool FileRegistry::refresh(Hive& hive, QString* error, std::optional<quint64> generation)
{
    struct stat st;
    if (::stat(QFile::encodeName(hive.filePath).constData(), &st) != 0) {
        if (!hive.loaded || hive.stamp.exists) {
            hive.file = RegistryFile(hive.file.rootName());
            hive.stamp = FileStamp();
            hive.loaded = true;
        }
        hive.generation = generation;
        return true;
    }
    if (hive.loaded && FileStamp::of(st) == hive.stamp) {
        if (generation)
            hive.generation = generation;
        return true;
    }
    // The generation is read before the file, so it is never newer than what is parsed.
    if (!generation)
        generation = HiveLock::peekGeneration(hive.lockPath());
    QFile file(hive.filePath);
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &st) != 0) {
        if (error)
            *error =
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(hive.filePath), file.errorString());
        return false;
    }
    RegistryFile parsed(hive.file.rootName());
    QString why;
    if (!parsed.parse(file.readAll(), &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(hive.filePath), why);
        return false;
    }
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

// Every change answers other than Ok before it touches the hive, so only a change that was
// made but cannot be saved has to be dropped from memory.
template <typename Change> RegStatus FileRegistry::modify(Hive& hive, Change&& change)
{
    QDir().mkpath(m_folder);
    HiveLock lock(hive.lockPath(), lockFileMode(hive.filePath));
    if (lock.acquire(kLockStall) != HiveLock::Result::Acquired)
        return RegStatus::AccessDenied;
    // Parsed again only when someone else wrote since this process last read or wrote the hive.
    const quint64 generation = lock.generation();
    if (hive.generation != generation)
        hive.loaded = false;
    if (!refresh(hive, nullptr, generation))
        return RegStatus::AccessDenied;
    const bool writable = hiveWritable(hive.filePath);
    const RegStatus status = change(hive.file);
    if (status != RegStatus::Ok)
        return status;
    const auto dropChange = [&] {
        hive.loaded = false;
        refresh(hive, nullptr, generation);
        return RegStatus::AccessDenied;
    };
    if (!writable)
        return dropChange();
    QSaveFile out(hive.filePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(hive.file.serialize()) < 0 || !out.commit())
        return dropChange();
    lock.setGeneration(generation + 1);
    struct stat st;
    if (::stat(QFile::encodeName(hive.filePath).constData(), &st) != 0)
        return dropChange();
    hive.stamp = FileStamp::of(st);
    hive.generation = generation + 1;
    hive.loaded = true;
    return RegStatus::Ok;
}

RegStatus FileRegistry::createKey(RegRoot root, const QString& key)
{
    const Location at = locate(root, key);
    refresh(*at.hive);
    if (at.hive->file.findKey(at.path))
        return RegStatus::Ok;
    return modify(*at.hive, [&](RegistryFile& file) {
        if (file.isReadOnly(at.path))
            return RegStatus::AccessDenied;
        file.ensureKey(at.path);
        return RegStatus::Ok;
    });
}

RegStatus FileRegistry::setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value)
{
    const Location at = locate(root, key);
    return modify(*at.hive, [&](RegistryFile& file) {
        RegKeyNode* node = file.findKey(at.path);
        if (!node)
            return RegStatus::NotFound;
        if (file.isReadOnly(at.path))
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
    return modify(*at.hive, [&](RegistryFile& file) {
        RegKeyNode* node = file.findKey(at.path);
        if (!node)
            return RegStatus::NotFound;
        const auto match = [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; };
        if (std::none_of(node->values.cbegin(), node->values.cend(), match))
            return RegStatus::NotFound;
        if (file.isReadOnly(at.path))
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
    return modify(*at.hive, [&](RegistryFile& file) {
        if (!file.findKey(at.path))
            return RegStatus::NotFound;
        if (file.isReadOnly(at.path))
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
    const RegStatus status = modify(*m_users, [&](RegistryFile& file) {
        if (file.findKey(sid))
            return RegStatus::Ok;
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
