// The registry module: read, write, delete, test and list values and keys. Reads report
// failure by their result; a refused write raises RegistryWriteError, which ends the current
// user action (see runUserAction).
#pragma once

#include "Registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tarn_REG {

using platform::Registry;
using platform::RegRoot;

// "Failed to set data for '<value name>'".
class RegistryWriteError : public std::runtime_error
{
public:
    explicit RegistryWriteError(const QString& valueName);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

bool RegKeyExists(Registry& reg, RegRoot root, const QString& key);
bool RegValueExists(Registry& reg, RegRoot root, const QString& key, const QString& name);
QString ReadRegString(Registry& reg, RegRoot root, const QString& key, const QString& name);
qint32 ReadRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name);
bool RegValueIs(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number);
bool WriteRegString(Registry& reg, RegRoot root, const QString& key, const QString& name, const QString& text);
bool WriteRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number);
bool WriteRegBinary(Registry& reg, RegRoot root, const QString& key, const QString& name, const QByteArray& bytes);
bool DeleteRegValue(Registry& reg, RegRoot root, const QString& key, const QString& name);
bool DeleteRegKey(Registry& reg, RegRoot root, const QString& key);
bool ListRegValueNames(Registry& reg, RegRoot root, const QString& key, QStringList& list);
bool ListRegSubKeys(Registry& reg, RegRoot root, const QString& key, QStringList& list);

// Per-user settings belong to the user who launched the program: HKEY_CURRENT_USER\K becomes
// HKEY_USERS\<sid>\K when that user's SID is known.
void RedirectUserKey(const QString& launchingUserSid, RegRoot& root, QString& key);

} // namespace tarn_REG
