/*
 * Keeps each backup as a directory under the helper's root-only backup folder, holding one
 * "manifest" file with the serialized undo plan. The directory's name is a UTC timestamp followed
 * by an eight-digit hex tag. BackupStore::open resolves that folder once and keeps its descriptor.
 * write, read and list then work only relative to that descriptor through openat-style calls.
 * write creates a directory and then its manifest; read reopens a directory by id and parses the
 * manifest back into a Plan; list enumerates the ids newest first and summarises each readable
 * backup through itemsOf.
 */
#include "Backups.h"

#include "Validation.h"

#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

namespace {

const QByteArray kManifest = QByteArrayLiteral("manifest");

// The id is checked with isBackupId before it is used as a name under root. O_NOFOLLOW makes a
// symbolic link in place of the backup folder fail to open instead of being followed.
std::optional<Fd> openBackup(int root, const QByteArray& id, FileError* error)
{
    if (!isBackupId(id)) {
        if (error)
            *error = {EINVAL, QStringLiteral("not a backup's name")};
        return std::nullopt;
    }
    Fd folder(::openat(root, id.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        if (error)
            *error = systemError(errno, QString::fromLatin1(id));
        return std::nullopt;
    }
    return folder;
}

QDateTime timeOfId(const QByteArray& id)
{
    // Only the first 15 bytes, the yyyyMMdd-HHmmss stamp that write puts at the front of each id,
    // are parsed. They are marked UTC because write formats now.toUTC().
    QDateTime time =
        QDateTime::fromString(QString::fromLatin1(id.left(15)), QStringLiteral("yyyyMMdd-HHmmss"));
    time.setTimeZone(QTimeZone::utc());
    return time;
}

} // namespace

const QList<QByteArray>& backupRootFolders()
{
    static const QList<QByteArray> folders{"var", "lib", "linkpace", "backups"};
    return folders;
}

std::optional<BackupStore> BackupStore::open(FileError* error)
{
    std::optional<Fd> folder = openSystemFolder(backupRootFolders(), error, 2, 0700);
    if (!folder)
        return std::nullopt;
    return BackupStore(std::move(*folder));
}

std::optional<QByteArray> BackupStore::write(const Plan& undo, const QDateTime& now, FileError* error)
{
    QByteArray id;
    // Up to 16 names are tried. The tag is 32 random bits, or a value mixed from the pid and the
    // attempt number when getrandom does not fill it. mkdirat failing with EEXIST means the name
    // is taken, so another tag is drawn.
    for (int attempt = 0; attempt < 16; ++attempt) {
        quint32 tag = 0;
        if (::getrandom(&tag, sizeof tag, 0) != sizeof tag)
            tag = quint32(::getpid()) * 2654435761u + quint32(attempt);
        // The id is the stamp, a dash and the tag in lowercase hex padded to 8 digits; tag 0x1f,
        // for example, ends the id in "-0000001f".
        id = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1() + '-' +
             QByteArray::number(tag, 16).rightJustified(8, '0');
        if (::mkdirat(m_folder.get(), id.constData(), 0700) == 0)
            break;
        // Any error other than EEXIST, or EEXIST on the sixteenth attempt, ends the write and
        // reports the name that failed.
        if (errno != EEXIST || attempt == 15) {
            if (error)
                *error = systemError(errno, QString::fromLatin1(id));
            return std::nullopt;
        }
    }
    const std::optional<Fd> folder = openBackup(m_folder.get(), id, error);
    // The manifest is written with mode 0600. A folder left without one is skipped by list,
    // because read fails on it.
    if (!folder || !replaceFileIn(folder->get(), kManifest, serializePlan(undo), error, 0600))
        return std::nullopt;
    ::fsync(m_folder.get());
    return id;
}

std::optional<Plan> BackupStore::read(const QByteArray& id, FileError* error) const
{
    const std::optional<Fd> folder = openBackup(m_folder.get(), id, error);
    if (!folder)
        return std::nullopt;
    const std::optional<FileState> manifest = readFileIn(folder->get(), kManifest, kMaxPlanSize, error);
    if (!manifest)
        return std::nullopt;
    PlanParseError parseError;
    // A missing manifest and one that fails to parse both end in EINVAL, with the reason naming
    // which of the two happened.
    std::optional<Plan> plan = manifest->exists ? parsePlan(manifest->bytes, &parseError) : std::nullopt;
    if (!plan && error)
        *error = {EINVAL, QStringLiteral("the backup %1 cannot be read: %2")
                              .arg(QString::fromLatin1(id),
                                   manifest->exists ? parseError.reason : QStringLiteral("no manifest"))};
    return plan;
}

QList<BackupSummary> BackupStore::list() const
{
    QList<QByteArray> ids;
    // A second descriptor for the same folder is opened because closedir closes the descriptor
    // fdopendir took, and m_folder must stay open. If fdopendir fails, that copy is closed by
    // hand.
    const int copy = ::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr) {
        while (const dirent* entry = ::readdir(dir))
            if (isBackupId(entry->d_name))
                ids << QByteArray(entry->d_name);
        ::closedir(dir);
    } else if (copy >= 0) {
        ::close(copy);
    }
    // Ids begin with a fixed-width stamp, so descending byte order is newest first; two ids from
    // the same second fall in the order of their tags.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    QList<BackupSummary> list;
    for (const QByteArray& id : ids) {
        // A backup whose manifest cannot be read or parsed is left out of the list rather than
        // failing the whole listing.
        const std::optional<Plan> undo = read(id, nullptr);
        if (!undo)
            continue;
        list << BackupSummary{id, timeOfId(id), itemsOf(*undo)};
    }
    return list;
}

// Only the four change kinds become items, and Restore and ListBackups entries are skipped.
// oldValue holds one of three things: the parameter's old value, the MTU as decimal text, or just
// the byte count of a file's old contents. A RemoveFile item has no oldValue.
QList<BackupItem> BackupStore::itemsOf(const Plan& undo)
{
    QList<BackupItem> items;
    for (const PlanEntry& e : undo.entries) {
        BackupItem item;
        item.kind = e.kind;
        item.name = e.name;
        item.file = e.file;
        if (e.kind == PlanEntry::Kind::Sysctl)
            item.oldValue = e.value;
        else if (e.kind == PlanEntry::Kind::Mtu)
            item.oldValue = QByteArray::number(e.mtu);
        else if (e.kind == PlanEntry::Kind::WriteFile)
            item.oldValue = QByteArray::number(e.value.size());
        else if (e.kind != PlanEntry::Kind::RemoveFile)
            continue;
        items << item;
    }
    return items;
}

} // namespace privileged
