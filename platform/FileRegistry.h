// The emulated registry: one registry-editor file per hive in the machine folder's
// "registry" folder. Every write takes a file lock, re-reads the hive, changes it and replaces
// the file atomically, so two running programs never lose each other's writes; reads re-read
// the hive when another process has changed it.
#pragma once

#include "Registry.h"
#include "RegistryFile.h"

#include <QDateTime>

#include <memory>

namespace platform {

class FileRegistry : public Registry
{
public:
    // folder holds HKEY_LOCAL_MACHINE.reg and HKEY_USERS.reg; HKEY_CURRENT_USER is
    // HKEY_USERS\<currentUserSid>, HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
    FileRegistry(QString folder, QString currentUserSid);
    ~FileRegistry() override;

    // Reads every hive once; a hive that does not parse is reported with its file name.
    bool load(QString* error = nullptr);

    static QStringList hiveFileNames();

    bool keyExists(RegRoot root, const QString& key) override;
    std::optional<RegValue> queryValue(RegRoot root, const QString& key, const QString& name) override;
    std::optional<QStringList> valueNames(RegRoot root, const QString& key) override;
    std::optional<QStringList> subKeys(RegRoot root, const QString& key) override;
    RegStatus createKey(RegRoot root, const QString& key) override;
    RegStatus setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value) override;
    RegStatus deleteValue(RegRoot root, const QString& key, const QString& name) override;
    RegStatus deleteKey(RegRoot root, const QString& key) override;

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
    bool refresh(Hive& hive, QString* error = nullptr);
    template <typename Change> RegStatus modify(Hive& hive, Change&& change);

    QString m_folder;
    QString m_currentUserSid;
    std::unique_ptr<Hive> m_machine;
    std::unique_ptr<Hive> m_users;
};

} // namespace platform
