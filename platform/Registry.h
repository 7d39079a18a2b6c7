// The registry as the program sees it: keys under a few predefined roots, typed values.
// The program reaches it only through this interface, so a native Windows registry can
// stand beside the emulated one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace platform {

enum class RegRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users
};

// Numbers as Windows defines them; they also appear in registry-editor files as hex(N).
enum class RegType : quint32
{
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
};

struct RegValue
{
    RegType type = RegType::None;
    QByteArray data; // raw bytes as the system stores them (strings: UTF-16LE with terminator)

    static RegValue fromString(const QString& text, RegType type = RegType::Sz);
    static RegValue fromMultiString(const QStringList& items);
    static RegValue fromDword(quint32 number);
    static RegValue fromBinary(const QByteArray& bytes, RegType type = RegType::Binary);
    bool operator==(const RegValue&) const = default;
};

enum class RegStatus
{
    Ok,
    NotFound,
    AccessDenied, // the hive or key refuses writes
    Busy,         // another program kept the hive for too long without getting on with its write
};

QString regRootName(RegRoot root); // "HKEY_LOCAL_MACHINE", ...

class Registry
{
public:
    virtual ~Registry() = default;

    virtual bool keyExists(RegRoot root, const QString& key) = 0;
    virtual std::optional<RegValue> queryValue(RegRoot root, const QString& key, const QString& name) = 0;
    // Enumeration: std::nullopt when the key does not exist.
    virtual std::optional<QStringList> valueNames(RegRoot root, const QString& key) = 0;
    virtual std::optional<QStringList> subKeys(RegRoot root, const QString& key) = 0;

    virtual RegStatus createKey(RegRoot root, const QString& key) = 0; // with missing parents
    virtual RegStatus setValue(RegRoot root, const QString& key, const QString& name,
                               const RegValue& value) = 0; // the key must exist
    virtual RegStatus deleteValue(RegRoot root, const QString& key, const QString& name) = 0;
    virtual RegStatus deleteKey(RegRoot root, const QString& key) = 0; // with all sub-keys

    // Writes between begin and end form one transaction: until the end they are kept in memory,
    // where every reader of this object sees them, and the end saves each changed hive once, so
    // a crash leaves every value as it was before or after, never lost between a delete and a
    // write. Transactions nest; only the outermost end saves. A refused write is refused at once,
    // as outside a transaction. The end answers Ok, or why a hive could not be saved: its
    // changes are dropped then and *unsaved names the first value among them.
    virtual void beginTransaction() {}
    virtual RegStatus endTransaction(QString* unsaved = nullptr)
    {
        Q_UNUSED(unsaved);
        return RegStatus::Ok;
    }
};

// A transaction that ends with its scope; end() ends it sooner and tells how it went.
class RegistryTransaction
{
public:
    explicit RegistryTransaction(Registry* registry) : m_registry(registry)
    {
        if (m_registry)
            m_registry->beginTransaction();
    }
    ~RegistryTransaction() { end(); }
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    RegStatus end(QString* unsaved = nullptr)
    {
        Registry* registry = std::exchange(m_registry, nullptr);
        return registry ? registry->endTransaction(unsaved) : RegStatus::Ok;
    }

private:
    Registry* m_registry;
};

} // namespace platform
