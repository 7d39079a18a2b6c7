// Registry-editor files ("Windows Registry Editor Version 5.00"): the emulated registry keeps
// each hive in one such file. This is the parser and writer, with no file locking.
#pragma once

#include "Registry.h"

#include <QList>
#include <QMap>
#include <QPair>

namespace platform {

struct RegKeyNode
{
    QString path; // full path below the hive root, original spelling, no leading backslash
    QList<QPair<QString, RegValue>> values; // in creation order, as the system enumerates them
    bool readOnly = false;                   // marked ";ReadOnly" in the file: refuses writes
};

class RegistryFile
{
public:
    // rootName is the hive's root as written in the file, e.g. "HKEY_LOCAL_MACHINE".
    explicit RegistryFile(QString rootName = QString());

    // Parses the file's bytes (UTF-16LE with byte-order mark, or UTF-8). On failure returns
    // false and describes the first fault with its line number.
    bool parse(const QByteArray& bytes, QString* error = nullptr);
    QByteArray serialize() const; // in the encoding the file was read in (UTF-16LE for new files)

    const QString& rootName() const { return m_rootName; }

    RegKeyNode* findKey(const QString& path);
    const RegKeyNode* findKey(const QString& path) const;
    RegKeyNode& ensureKey(const QString& path); // with missing parents
    QStringList subKeyNames(const QString& path) const;
    bool isReadOnly(const QString& path) const; // the key or one of its parents is read-only
    void removeKeyTree(const QString& path);
    QList<const RegKeyNode*> keys() const;

    static QString normalizePath(const QString& path); // trims backslashes, collapses doubles

private:
    static QString fold(const QString& path) { return path.toUpper(); }
    QString m_rootName;
    QMap<QString, RegKeyNode> m_keys; // by upper-cased path: parents sort before children
    bool m_utf16 = true;
};

} // namespace platform
