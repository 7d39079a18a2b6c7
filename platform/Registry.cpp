/*
 * Builds the raw bytes a RegValue keeps from texts, string lists and numbers, and names the
 * predefined roots. Strings become UTF-16LE with a two-byte terminator, and a multi-string is its
 * terminated items followed by one more terminator.
 */
#include "Registry.h"

#include <QtEndian>

namespace platform {

// Each QChar is one UTF-16 unit, written low byte first, so "A" gives 41 00 and then 00 00 for the
// terminator.
static QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append('\0');
    bytes.append('\0');
    return bytes;
}

RegValue RegValue::fromString(const QString& text, RegType type)
{
    return {type, utf16Bytes(text)};
}

RegValue RegValue::fromMultiString(const QStringList& items)
{
    QByteArray bytes;
    for (const QString& item : items)
        bytes += utf16Bytes(item);
    // The closing pair ends the list: {"a"} gives 61 00 00 00 00 00, and an empty list gives just
    // 00 00.
    bytes.append('\0');
    bytes.append('\0');
    return {RegType::MultiSz, bytes};
}

RegValue RegValue::fromDword(quint32 number)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(number, bytes.data());
    return {RegType::Dword, bytes};
}

RegValue RegValue::fromBinary(const QByteArray& bytes, RegType type)
{
    return {type, bytes};
}

QString regRootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegRoot::Users:
        return QStringLiteral("HKEY_USERS");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

} // namespace platform
