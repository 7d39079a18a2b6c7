// The registry module: read, write, delete, test and list values and keys. Reads report
// failure by their result; a refused write raises RegistryWriteError, which ends the current
// user action (see runUserAction). Each write is saved whole: a value is never lost between the
// delete and the write that replace it.
#pragma once

#include "Registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tarn_REG {

using platform::Registry;
using platform::RegRoot;

// "Failed to set data for '<value name>'"; when another program kept the registry too long, the
// busy message instead.
class RegistryWriteError : public std::runtime_error
{
public:
    enum class Reason
    {
        Refused,
        Busy,
        Shown // the text is given whole, in the user's language (a system change refused)
    };
    explicit RegistryWriteError(const QString& valueName, Reason reason = Reason::Refused);
    const QString& text() const { return m_text; }
    Reason reason() const { return m_reason; }

private:
    QString m_text;
    Reason m_reason;
};

// The translated words of the busy message ("%1": the value's name); the message table lies
// above this module and hands them in. Read when the error is raised.
void SetRegistryBusyMessage(const QString* text);

// One apply's registry writes, saved together when it ends: each hive is written once, and a
// crash leaves every value as it was before the apply or after it. An action that ends by an
// exception keeps what it wrote before (the scope ends the transaction).
class RegTransaction
{
public:
    explicit RegTransaction(Registry* reg) : m_transaction(reg) {}
    // Raises RegistryWriteError when a hive could not be saved; its changes are then dropped.
    void commit();

private:
    platform::RegistryTransaction m_transaction;
};

bool RegKeyExists(Registry& reg, RegRoot root, const QString& key);
bool RegValueExists(Registry& reg, RegRoot root, const QString& key, const QString& name);
QString ReadRegString(Registry& reg, RegRoot root, const QString& key, const QString& name);
qint32 ReadRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name);
bool RegValueIs(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number);
bool WriteRegString(Registry& reg, RegRoot root, const QString& key, const QString& name,
                    const QString& text);
bool WriteRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number);
bool WriteRegBinary(Registry& reg, RegRoot root, const QString& key, const QString& name,
                    const QByteArray& bytes);
bool DeleteRegValue(Registry& reg, RegRoot root, const QString& key, const QString& name);
bool DeleteRegKey(Registry& reg, RegRoot root, const QString& key);
bool ListRegValueNames(Registry& reg, RegRoot root, const QString& key, QStringList& list);
bool ListRegSubKeys(Registry& reg, RegRoot root, const QString& key, QStringList& list);

// Per-user settings belong to the user who launched the program: HKEY_CURRENT_USER\K becomes
// HKEY_USERS\<sid>\K when that user's SID is known.
void RedirectUserKey(const QString& launchingUserSid, RegRoot& root, QString& key);

} // namespace tarn_REG
