/*
 * Reads, writes and deletes values through platform::Registry. Reads decode the raw bytes by value
 * type. Writes run inside a RegTransaction and go through check, which turns AccessDenied and Busy
 * into RegistryWriteError. The busy text is a pointer handed in by SetRegistryBusyMessage and read
 * when an error is built.
 */
#include "tarn_REG.h"

#include <QtEndian>

namespace tarn_REG {

using platform::RegStatus;
using platform::RegType;
using platform::RegValue;

namespace {

// Not owned. While null or empty, the built-in English busy text is used.
const QString* busyMessage = nullptr;

QString writeErrorText(const QString& valueName, RegistryWriteError::Reason reason)
{
    // For Shown, valueName already holds the whole message.
    if (reason == RegistryWriteError::Reason::Shown)
        return valueName;
    if (reason == RegistryWriteError::Reason::Busy && busyMessage && !busyMessage->isEmpty())
        return QString(*busyMessage).replace(QLatin1String("%1"), valueName);
    if (reason == RegistryWriteError::Reason::Busy)
        return QStringLiteral(
                   "The registry is busy: another program has kept it too long. '%1' was not saved.")
            .arg(valueName);
    return QStringLiteral("Failed to set data for '%1'").arg(valueName);
}

} // namespace

// what() gets a fixed ASCII summary per reason; the text for the user is m_text.
RegistryWriteError::RegistryWriteError(const QString& valueName, Reason reason)
    : std::runtime_error(reason == Reason::Busy    ? "registry busy"
                         : reason == Reason::Shown ? "system change refused"
                                                   : "registry write refused"),
      m_text(writeErrorText(valueName, reason)), m_reason(reason)
{
}

void SetRegistryBusyMessage(const QString* text)
{
    busyMessage = text;
}

void RegTransaction::commit()
{
    QString unsaved;
    // The platform reports which value went unsaved, and the error names it with reason Refused.
    if (m_transaction.end(&unsaved) != RegStatus::Ok)
        throw RegistryWriteError(unsaved);
}

namespace {

// The data read into a zero-filled buffer of UTF-16 characters, up to the first zero.
QString textUpToZero(const QByteArray& data)
{
    QString text;
    text.reserve(data.size() / 2);
    // Bytes pair up little-endian, and an odd last byte gets a zero high byte. 41 00 42 00 00 00
    // gives "AB".
    for (int i = 0; i < data.size(); i += 2) {
        const quint16 low = uchar(data.at(i));
        const quint16 high = i + 1 < data.size() ? uchar(data.at(i + 1)) : 0;
        const char16_t c = char16_t(low | (high << 8));
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

bool isStringType(RegType type)
{
    return type == RegType::Sz || type == RegType::ExpandSz || type == RegType::MultiSz;
}

void check(RegStatus status, const QString& name)
{
    // Every other status returns without raising.
    if (status == RegStatus::AccessDenied)
        throw RegistryWriteError(name);
    if (status == RegStatus::Busy)
        throw RegistryWriteError(name, RegistryWriteError::Reason::Busy);
}

void openForWriting(Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    check(reg.createKey(root, key), name);
}

// Decimal text as the program's number conversion reads it: optional sign, digits only.
bool parseDecimal(const QString& text, qint32* out)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Text with surrounding spaces and values outside 32 bits fail. "2147483648" makes
    // ReadRegInteger return 0.
    if (!ok || value < INT32_MIN || value > INT32_MAX || text.trimmed() != text)
        return false;
    *out = qint32(value);
    return true;
}

} // namespace

bool RegKeyExists(Registry& reg, RegRoot root, const QString& key)
{
    return reg.keyExists(root, key);
}

bool RegValueExists(Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    return reg.queryValue(root, key, name).has_value();
}

QString ReadRegString(Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    const auto value = reg.queryValue(root, key, name);
    if (!value || value->data.isEmpty())
        return {};
    // Binary and None values are decoded as UTF-16 text too.
    if (isStringType(value->type) || value->type == RegType::Binary || value->type == RegType::None)
        return textUpToZero(value->data);
    // Bytes FF FF FF FF read as the signed text "-1".
    if (value->type == RegType::Dword && value->data.size() == 4)
        return QString::number(qFromLittleEndian<qint32>(value->data.constData()));
    return {};
}

qint32 ReadRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    const auto value = reg.queryValue(root, key, name);
    if (!value || value->data.isEmpty())
        return 0;
    if (isStringType(value->type)) {
        qint32 number = 0;
        // Unparsable text gives 0, the same as a stored 0, which is why RegValueIs checks
        // existence first.
        return parseDecimal(textUpToZero(value->data), &number) ? number : 0;
    }
    if (value->data.size() == 4 &&
        (value->type == RegType::Dword || value->type == RegType::Binary || value->type == RegType::None))
        return qFromLittleEndian<qint32>(value->data.constData());
    return 0;
}

bool RegValueIs(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number)
{
    // Without the existence test, a missing value would match 0.
    return RegValueExists(reg, root, key, name) && ReadRegInteger(reg, root, key, name) == number;
}

bool WriteRegString(Registry& reg, RegRoot root, const QString& key, const QString& name, const QString& text)
{
    RegTransaction transaction(&reg);
    // The old value is deleted first so that a value of another type is replaced. The transaction
    // keeps the delete and the write together.
    if (RegValueExists(reg, root, key, name))
        DeleteRegValue(reg, root, key, name);
    openForWriting(reg, root, key, name);
    check(reg.setValue(root, key, name, RegValue::fromString(text)), name);
    transaction.commit();
    // The result comes from reading the value back after commit.
    return ReadRegString(reg, root, key, name) == text;
}

bool WriteRegInteger(Registry& reg, RegRoot root, const QString& key, const QString& name, qint32 number)
{
    RegTransaction transaction(&reg);
    if (RegValueExists(reg, root, key, name))
        DeleteRegValue(reg, root, key, name);
    openForWriting(reg, root, key, name);
    check(reg.setValue(root, key, name, RegValue::fromDword(quint32(number))), name);
    transaction.commit();
    return RegValueIs(reg, root, key, name, number);
}

bool WriteRegBinary(Registry& reg, RegRoot root, const QString& key, const QString& name,
                    const QByteArray& bytes)
{
    RegTransaction transaction(&reg);
    // DeleteRegValue is called unconditionally because it returns early when the key is missing.
    // Empty bytes leave the key created and the value gone, and the call still returns true.
    DeleteRegValue(reg, root, key, name);
    openForWriting(reg, root, key, name);
    if (!bytes.isEmpty())
        check(reg.setValue(root, key, name, RegValue::fromBinary(bytes)), name);
    transaction.commit();
    return true;
}

bool DeleteRegValue(Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    // A missing key counts as already deleted.
    if (!reg.keyExists(root, key))
        return true;
    check(reg.deleteValue(root, key, name), name);
    return !RegValueExists(reg, root, key, name);
}

bool DeleteRegKey(Registry& reg, RegRoot root, const QString& key)
{
    if (reg.keyExists(root, key))
        check(reg.deleteKey(root, key), key.section(QLatin1Char('\\'), -1));
    return !reg.keyExists(root, key);
}

bool ListRegValueNames(Registry& reg, RegRoot root, const QString& key, QStringList& list)
{
    const auto names = reg.valueNames(root, key);
    if (!names)
        return false;
    // Names are appended here, whereas ListRegSubKeys replaces the list and leaves it empty on
    // failure.
    list += *names;
    return true;
}

bool ListRegSubKeys(Registry& reg, RegRoot root, const QString& key, QStringList& list)
{
    list.clear();
    const auto names = reg.subKeys(root, key);
    if (!names)
        return false;
    list = *names;
    return true;
}

void RedirectUserKey(const QString& launchingUserSid, RegRoot& root, QString& key)
{
    // With root CurrentUser and key "Software\X", the result is root Users with key
    // "<sid>\Software\X".
    if (launchingUserSid.isEmpty() || root != RegRoot::CurrentUser)
        return;
    root = RegRoot::Users;
    key = launchingUserSid + QLatin1Char('\\') + key;
}

} // namespace tarn_REG
