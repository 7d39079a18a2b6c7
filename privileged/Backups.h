// The helper's backups: one folder per run below /var/lib/linkpace/backups, a place only root
// can reach (0700, owned by root, never below a home or a user's XDG folder). Each holds a
// "manifest": the plan that puts back what the run changed, in the plan format, with the old
// bytes of each file inside it.
#pragma once

#include "Plan.h"
#include "RootFiles.h"

#include <QDateTime>

namespace privileged {

// {"var", "lib", "linkpace", "backups"}: the last two are the helper's own.
const QList<QByteArray>& backupRootFolders();

class BackupStore
{
public:
    // Opens the backup folder, making it (and /var/lib/linkpace) as needed.
    static std::optional<BackupStore> open(FileError* error);

    // Writes a new backup holding the plan that undoes a run; returns its id.
    std::optional<QByteArray> write(const Plan& undo, const QDateTime& now, FileError* error);
    // The backup's undo plan; nullopt when there is no such backup or it cannot be read.
    std::optional<Plan> read(const QByteArray& id, FileError* error) const;
    // Newest first.
    QList<BackupSummary> list() const;

    // The items a backup lists for its undo plan.
    static QList<BackupItem> itemsOf(const Plan& undo);

private:
    explicit BackupStore(Fd folder) : m_folder(std::move(folder)) {}
    Fd m_folder;
};

} // namespace privileged
