// The emulated registry: one registry-editor file per hive in the machine folder's
// "registry" folder. Every write takes the hive's lock (writers take turns in the order they
// ask), re-reads the hive when another process changed it, changes it and replaces the file
// atomically, so two running programs never lose each other's writes; reads re-read the hive
// when another process has changed it. A write rewrites the whole hive file, so it costs time
// in proportion to the hive's size (the format has no journal); nothing else is read or parsed
// for it when no one else wrote. A transaction holds the locks of both hives and saves each
// changed hive once at its end.
//
// The files are data someone else may have put there: the registry folder, the hives and their
// lock files are never used through a symbolic link, a pipe or a device, and a hive is read up
// to the size a hive may have. The machine folder above may be reached through links.
#pragma once

#include "Registry.h"
#include "RegistryFile.h"

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

class FileRegistry : public Registry
{
public:
    // folder holds HKEY_LOCAL_MACHINE.reg and HKEY_USERS.reg; HKEY_CURRENT_USER is
    // HKEY_USERS\<currentUserSid>, HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
    FileRegistry(QString folder, QString currentUserSid);
    ~FileRegistry() override;

    // Reads every hive once; a hive that does not parse, or that is a link or no regular file,
    // is reported with its file name.
    bool load(QString* error = nullptr);

    // How long a writer waits for the writer ahead of it while that one shows no progress;
    // past it the write is given up as busy.
    void setLockStall(std::chrono::milliseconds stall) { m_lockStall = stall; }

    static QStringList hiveFileNames();

    bool keyExists(RegRoot root, const QString& key) override;
    std::optional<RegValue> queryValue(RegRoot root, const QString& key, const QString& name) override;
    std::optional<QStringList> valueNames(RegRoot root, const QString& key) override;
    std::optional<QStringList> subKeys(RegRoot root, const QString& key) override;
    RegStatus createKey(RegRoot root, const QString& key) override;
    RegStatus setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value) override;
    RegStatus deleteValue(RegRoot root, const QString& key, const QString& name) override;
    RegStatus deleteKey(RegRoot root, const QString& key) override;
    void beginTransaction() override;
    RegStatus endTransaction(QString* unsaved = nullptr) override;

    // Copies HKEY_USERS\.DEFAULT to HKEY_USERS\<sid> when the user has no key yet, as a
    // first logon does.
    bool ensureUserHive(const QString& sid, QString* error = nullptr);

private:
    struct Hive;
    struct Location
    {
        Hive* hive;
        QString path;
    };
    Location locate(RegRoot root, const QString& key);
    // Reads the hive again when its file changed; generation is the lock's count when the lock
    // is held.
    bool refresh(Hive& hive, QString* error = nullptr, std::optional<quint64> generation = std::nullopt);
    // name: the value or key the change is about, for the message when it cannot be saved.
    template <typename Change> RegStatus modify(Hive& hive, const QString& name, Change&& change);
    RegStatus hold(Hive& hive, bool alone);
    RegStatus take(Hive& hive);
    bool save(Hive& hive);
    bool makeFolder() const;
    bool reachedWithoutLinks(const QString& path) const;

    QString m_folder;
    QString m_machineFolder; // the folder above m_folder, chosen by the user
    QString m_currentUserSid;
    std::chrono::milliseconds m_lockStall;
    int m_transactionDepth = 0;
    std::unique_ptr<Hive> m_machine;
    std::unique_ptr<Hive> m_users;
};

} // namespace platform
