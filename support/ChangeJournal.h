// Every change the program makes to the computer it tunes passes through one journal: before a
// value or file changes, its prior state goes into a dated backup that can be restored; and an
// action can be run as a preview that changes nothing and lists what it would change.
#pragma once

#include "Registry.h"
#include "SystemChannel.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One thing that changes: what it is, as the user knows it, and its value before and after.
struct ChangeItem
{
    enum class Kind
    {
        RegistryValue,
        File,
        KernelParameter,
        InterfaceMtu,
        ProfileSetting // a setting of a network connection profile, changed through its service
    };
    Kind kind = Kind::RegistryValue;
    QString what;    // "HKEY_LOCAL_MACHINE\...\Parameters\DefaultTTL", "/etc/hosts", "eth0"
    QString oldText; // empty: the value or file did not exist
    QString newText; // empty: the value or file is removed
    QString note;    // what the user should know beside it (a file that overrules it at start)
    bool operator==(const ChangeItem&) const = default;
};

struct BackupInfo
{
    QString id; // folder name, sortable by time
    QDateTime created;
    QString title;
    QList<ChangeItem> items; // what the backed-up action changed (old -> new as it happened)
};

class ChangeJournal
{
public:
    // `backupRoot` holds one folder per backup; `targetId` names the computer being tuned, so a
    // backup is only ever offered for the computer it came from. `registry` may be null.
    ChangeJournal(QString backupRoot, QString targetId, platform::Registry* registry);
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // The registry as the program should use it: writes made inside a session are backed up,
    // writes made during a preview only pretend.
    platform::Registry* registry();
    // Shows Windows-style paths for files of an emulated machine; identity when unset.
    void setPathDisplay(std::function<QString(const QString&)> display) { m_display = std::move(display); }

    // The folders below which the files the program changes lie (the machine folder; on this
    // computer the user's home and /etc). A file below one of them is written folder by folder
    // from it without following links; a restore writes only there.
    void setFileRoots(QStringList roots) { m_fileRoots = std::move(roots); }

    // Where the system's own settings are changed by a privileged helper (this computer, for a
    // program that runs as the user): what an action changes of them is collected and handed to
    // the channel at once by flushSystemChanges, at the latest when the session ends; until then
    // the action reads it back as made. Null: the changes are made in this process.
    void setSystemChannel(SystemChannel* channel) { m_channel = channel; }
    // Hands the collected system changes to the channel; false with the channel's words when
    // they were not all made (nothing is collected any more either way).
    bool flushSystemChanges(QString* error = nullptr);
    // The words of the last hand-over that failed; empty after one that succeeded.
    QString lastSystemError() const { return m_lastSystemError; }

    // A session groups the changes of one user action into one backup, made on the first change.
    void beginSession(const QString& title);
    void endSession();
    // Different for every session, 0 outside one: whether changes were made in the same one.
    quint64 sessionNumber() const { return m_sessionDepth > 0 ? m_sessionNumber : 0; }
    bool previewing() const { return m_previewing; }

    // Runs the action without changing anything; returns what it would have changed.
    QList<ChangeItem> preview(const std::function<void()>& action);

    // *errorNumber gets the system's error number when the file itself could not be written
    // (0 otherwise, also when keeping its prior state failed).
    bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                   int* errorNumber = nullptr);
    bool removeFile(const QString& path, QString* error = nullptr);
    // Keeps the file's present state (its bytes, or that it does not exist) in the open session
    // without changing the file, before something else changes it in place (a database changed
    // through its own engine); a restore puts that state back. Such a file is kept whole, not
    // compared line by line. Does nothing outside a session or in a preview.
    bool backupFile(const QString& path, QString* error = nullptr);
    // The file as an action sees it: in a preview, what the preview has written so far.
    std::optional<QByteArray> readFile(const QString& path) const;

    bool setKernelParameter(const QString& name, const QString& value, QString* error = nullptr);
    // In a preview, a note shown with the parameter's change.
    void noteKernelParameter(const QString& name, const QString& note);
    std::optional<QString> kernelParameter(const QString& name) const;
    bool setInterfaceMtu(const QString& name, int mtu, QString* error = nullptr);
    std::optional<int> interfaceMtu(const QString& name) const;

    // In a preview, a note shown with the MTU's change.
    void noteInterfaceMtu(const QString& name, const QString& note);

    // Settings that a service of the computer keeps and lets the user's own process change (an
    // MTU in a NetworkManager connection profile). They are changed at once, not through the
    // helper; `key` names the setting for good and `what` as the user knows it.
    bool setProfileSetting(const QString& key, const QString& what, const QString& value,
                           QString* error = nullptr);
    std::optional<QString> profileSetting(const QString& key) const;

    // The value a kernel parameter or an interface MTU had before the program first changed it.
    std::optional<QString> originalKernelParameter(const QString& name) const;
    std::optional<int> originalInterfaceMtu(const QString& name) const;
    std::optional<QString> originalProfileSetting(const QString& key) const;

    // The backups of this target, newest first.
    QList<BackupInfo> backups() const;
    // Puts back what a backup holds; the restore is itself backed up first. A file whose way
    // from its root now leads through a symbolic link is not written; *linkedPath names the
    // first such file as the user knows it.
    bool restore(const QString& id, QString* error = nullptr, QString* linkedPath = nullptr);

    // Seams for tests: where kernel values and MTUs are read and written.
    struct KernelAccess
    {
        std::function<std::optional<QString>(const QString&)> read;
        std::function<bool(const QString&, const QString&, QString*)> write;
        std::function<std::optional<int>(const QString&)> readMtu;
        std::function<bool(const QString&, int, QString*)> writeMtu;
    };
    void setKernelAccess(KernelAccess access) { m_kernel = std::move(access); }
    // Where profile settings are read and written; unset, there are none.
    struct ProfileAccess
    {
        std::function<std::optional<QString>(const QString&)> read;
        std::function<bool(const QString&, const QString&, QString*)> write;
    };
    void setProfileAccess(ProfileAccess access) { m_profiles = std::move(access); }

private:
    class JournalRegistry;
    friend class JournalRegistry;

    struct Prior; // the saved state of one item
    bool ensureBackupFolder(QString* error);
    bool remember(const QString& key, const std::function<bool(Prior&)>& capture, QString* error);
    bool rememberFile(const QString& path, bool opaque, QString* error);
    void rememberOriginal(const QString& key, const QString& value);
    bool writeManifest(QString* error);
    QString displayPath(const QString& path) const;
    QString fileRootOf(const QString& path) const;

    QString m_root;
    QString m_targetId;
    platform::Registry* m_registry = nullptr;
    std::unique_ptr<JournalRegistry> m_journalRegistry;
    std::function<QString(const QString&)> m_display;
    SystemChannel* m_channel = nullptr;
    QList<SystemChange> m_pending;
    QStringList m_pendingKeys; // beside m_pending, one key per change
    QHash<QString, QString> m_pendingKernel;
    QHash<QString, int> m_pendingMtu;
    QHash<QString, std::optional<QByteArray>> m_pendingFiles;
    QString m_lastSystemError;
    void queue(const SystemChange& change, const QString& key);
    QStringList m_fileRoots;
    KernelAccess m_kernel;
    ProfileAccess m_profiles;

    int m_sessionDepth = 0;
    quint64 m_sessionNumber = 0;
    QString m_sessionTitle;
    QString m_sessionFolder; // empty until the first change of the session
    QList<QString> m_sessionOrder;
    QHash<QString, std::shared_ptr<Prior>> m_sessionPriors;

    bool m_previewing = false;
    QList<QString> m_previewOrder;
    QHash<QString, std::shared_ptr<Prior>> m_previewPriors; // state before the preview
    QHash<QString, std::optional<QByteArray>> m_previewFiles;
    QHash<QString, QString> m_previewKernel;
    QHash<QString, int> m_previewMtu;
    QHash<QString, QString> m_previewProfiles;
};

// RAII for a session: every apply handler opens one, so its changes form one backup.
class ChangeSession
{
public:
    ChangeSession(ChangeJournal* journal, const QString& title) : m_journal(journal)
    {
        if (m_journal)
            m_journal->beginSession(title);
    }
    ~ChangeSession()
    {
        if (m_journal)
            m_journal->endSession();
    }
    ChangeSession(const ChangeSession&) = delete;
    ChangeSession& operator=(const ChangeSession&) = delete;

private:
    ChangeJournal* m_journal;
};

// One line per change, "what: old → new", for the question before an apply.
QString DescribeChanges(const QList<ChangeItem>& items);
