/*
 * Records the prior state of every change the program makes to its target, so changes can be
 * listed beforehand and undone later. Registry values pass through JournalRegistry, and files,
 * kernel parameters, interface MTUs and profile settings through the journal's own setters;
 * remember captures the first change of each thing within an outermost session into a Prior,
 * copies file contents into a per-session backup folder and rewrites the manifest after every
 * item. With a channel set, changes to files it handles, kernel parameters and MTUs are queued
 * instead of applied, read back from pending maps, and sent in one batch by flushSystemChanges
 * when the outermost session ends. preview runs an action against in-memory overlays and returns
 * only the items whose value differs; backups lists this target's manifests and restore replays
 * one, newest item first. originals.json separately keeps the first value ever seen of each kernel
 * parameter, MTU and profile setting.
 */
#include "ChangeJournal.h"

#include "AtomicFile.h"
#include "DataFile.h"
#include "Kernel.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

using platform::RegRoot;
using platform::RegStatus;
using platform::RegType;
using platform::RegValue;

namespace {

// The manifest goes into each backup folder; the originals file sits directly in the backup root
// and is shared by every backup of every target.
const QString kManifest = QStringLiteral("manifest.json");
const QString kOriginals = QStringLiteral("originals.json");

// Key and name are lowercased so that registry paths differing only in case map to one record: key
// "Software\Foo" and name "Bar" give "reg:" plus the root's number plus ":software\foo:bar". This
// id keys both the session's priors and the preview overlay.
QString regKeyId(RegRoot root, const QString& key, const QString& name)
{
    return QStringLiteral("reg:%1:%2:%3").arg(int(root)).arg(key.toLower(), name.toLower());
}

QString valueText(const std::optional<RegValue>& value)
{
    if (!value)
        return {};
    // Text for manifests and previews; an absent value gives an empty string.
    switch (value->type) {
    case RegType::Dword:
        // A DWORD is read little-endian from its first four bytes: 2C 01 00 00 gives 0x12C, shown
        // as "300". Shorter data falls through to the hex dump at the end.
        if (value->data.size() >= 4) {
            quint32 n = 0;
            for (int i = 3; i >= 0; --i)
                n = (n << 8) | quint8(value->data.at(i));
            return QString::number(n);
        }
        break;
    case RegType::Sz:
    case RegType::ExpandSz: {
        // Data is read as UTF-16, an odd last byte being dropped by the halving, and the text
        // stops at the first NUL so the stored terminator is not shown.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value->data.constData()),
                                          value->data.size() / 2);
        const int nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case RegType::MultiSz: {
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value->data.constData()),
                                          value->data.size() / 2);
        // Empty items are skipped, so the double NUL ending the list adds nothing: "a\0b\0\0"
        // shows as "a", "b".
        QStringList items = text.split(QChar(0), Qt::SkipEmptyParts);
        return QLatin1Char('"') + items.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    }
    default:
        break;
    }
    // Binary and other types, and DWORDs shorter than four bytes, show as hex bytes separated by
    // blanks, e.g. "01 ff".
    return QString::fromLatin1(value->data.toHex(' '));
}

// The lines one text has and the other lacks, counted as a multiset so that moved lines and
// repeated lines are not reported.
void lineDifference(const QByteArray& before, const QByteArray& after, QStringList& removed,
                    QStringList& added)
{
    // A trailing CR is dropped from each line, so a change from CRLF to LF endings alone shows no
    // difference; the empty piece after a final newline is dropped, so "a\n" is the single line
    // "a".
    auto lines = [](const QByteArray& bytes) {
        QList<QByteArray> list = bytes.split('\n');
        for (QByteArray& line : list)
            if (line.endsWith('\r'))
                line.chop(1);
        if (!list.isEmpty() && list.last().isEmpty())
            list.removeLast();
        return list;
    };
    const QList<QByteArray> oldLines = lines(before);
    const QList<QByteArray> newLines = lines(after);
    // Example: before "a\nb\na\n", after "a\nc\n". The first pass counts after's lines {a:1, c:1};
    // before's first a uses up that a, then b and the second a are reported removed. The second
    // pass counts before's {a:2, b:1} and reports c added.
    QHash<QByteArray, int> count;
    for (const QByteArray& line : newLines)
        ++count[line];
    for (const QByteArray& line : oldLines) {
        if (count.value(line) > 0)
            --count[line];
        else
            removed << QString::fromUtf8(line);
    }
    count.clear();
    for (const QByteArray& line : oldLines)
        ++count[line];
    for (const QByteArray& line : newLines) {
        if (count.value(line) > 0)
            --count[line];
        else
            added << QString::fromUtf8(line);
    }
}

// The data goes into JSON as Base64 so any bytes survive the text file; "exists" false stands for
// a value that was absent.
QJsonObject regValueJson(const std::optional<RegValue>& value)
{
    QJsonObject o;
    o.insert(QStringLiteral("exists"), bool(value));
    if (value) {
        o.insert(QStringLiteral("type"), int(value->type));
        o.insert(QStringLiteral("data"), QString::fromLatin1(value->data.toBase64()));
    }
    return o;
}

// Reverses regValueJson; a missing or false "exists" gives no value, which restore treats as a
// value to delete.
std::optional<RegValue> regValueFromJson(const QJsonObject& o)
{
    if (!o.value(QStringLiteral("exists")).toBool())
        return std::nullopt;
    RegValue value;
    value.type = RegType(o.value(QStringLiteral("type")).toInt());
    value.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
    return value;
}

} // namespace

// The state of one thing before its first change in a session or preview; only the fields of its
// kind are filled. Held by shared pointer, so a note set later through the preview map reaches the
// same record the listing reads.
struct ChangeJournal::Prior
{
    ChangeItem::Kind kind = ChangeItem::Kind::RegistryValue;
    QString what;
    // registry value
    RegRoot root = RegRoot::LocalMachine;
    QString key, name;
    std::optional<RegValue> value;
    // file
    QString path;
    // No value means the file did not exist, or could not be read as a data file, when it was
    // captured.
    std::optional<QByteArray> bytes;
    QString copyName; // the copy inside the backup folder
    // Taken from lstat, so for a symbolic link they are the link's own; mode keeps the permission,
    // setuid, setgid and sticky bits. They stay 0 when lstat fails.
    uint uid = 0, gid = 0, mode = 0;
    bool opaque = false; // kept whole: no line comparison
    // kernel parameter / interface MTU
    QString param;
    // No value when the parameter, MTU or setting could not be read; the manifest's "exists" is
    // then false and restore leaves the thing alone.
    std::optional<QString> text;
    // A line shown under the item in a preview, set through noteKernelParameter or
    // noteInterfaceMtu.
    QString note;

    // A file gives no text here because writeManifest and preview compute its removed and added
    // lines against the bytes it has afterwards.
    QString oldText() const
    {
        switch (kind) {
        case ChangeItem::Kind::RegistryValue:
            return valueText(value);
        case ChangeItem::Kind::File:
            return {}; // a file's old lines are found against its new bytes, when known
        case ChangeItem::Kind::KernelParameter:
        case ChangeItem::Kind::InterfaceMtu:
        case ChangeItem::Kind::ProfileSetting:
            return text.value_or(QString());
        }
        return {};
    }
};

// ---------------------------------------------------------------------------------------------

class ChangeJournal::JournalRegistry : public platform::Registry
{
public:
    // Reads pass through to the journal's registry; every change is first recorded with the
    // journal and, during a preview, kept in the maps below instead of reaching the real registry.
    explicit JournalRegistry(ChangeJournal& journal) : m_journal(journal) {}

    // In a preview a key the action deleted reads as absent and one it created as present;
    // deletion is checked first and createKey clears a deletion, so the later of the two wins.
    bool keyExists(RegRoot root, const QString& key) override
    {
        if (m_journal.m_previewing) {
            if (m_deletedKeys.contains(keyId(root, key)))
                return false;
            if (m_createdKeys.contains(keyId(root, key)))
                return true;
        }
        return real().keyExists(root, key);
    }
    // A value the preview has set or deleted answers from the overlay, even under a deleted key,
    // since deleteKey records each of its values as deleted and a later setValue replaces that
    // entry.
    std::optional<RegValue> queryValue(RegRoot root, const QString& key, const QString& name) override
    {
        if (m_journal.m_previewing) {
            const QString id = regKeyId(root, key, name);
            if (m_values.contains(id))
                return m_values.value(id);
            if (underDeletedKey(root, key))
                return std::nullopt;
        }
        return real().queryValue(root, key, name);
    }
    // The real names are corrected by every name the preview touched: a name now holding a value
    // is added if missing, one now deleted is removed. A key with no real names, none left and not
    // created in the preview reads as missing.
    std::optional<QStringList> valueNames(RegRoot root, const QString& key) override
    {
        std::optional<QStringList> names = real().valueNames(root, key);
        if (!m_journal.m_previewing)
            return names;
        if (underDeletedKey(root, key))
            return std::nullopt;
        QStringList result = names.value_or(QStringList());
        for (auto it = m_valueNames.cbegin(); it != m_valueNames.cend(); ++it) {
            if (it->root != root || it->key.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            const bool present = m_values.value(regKeyId(root, key, it->name)).has_value();
            const int at = result.indexOf(it->name, 0);
            if (present && at < 0)
                result << it->name;
            if (!present && at >= 0)
                result.removeAt(at);
        }
        if (!names && result.isEmpty() && !m_createdKeys.contains(keyId(root, key)))
            return std::nullopt;
        return result;
    }
    std::optional<QStringList> subKeys(RegRoot root, const QString& key) override
    {
        // During a preview a deleted key and everything below it has no sub-keys; otherwise the
        // real registry answers.
        if (m_journal.m_previewing && underDeletedKey(root, key))
            return std::nullopt;
        return real().subKeys(root, key);
    }
    // In a preview creating a key only marks it, undoing an earlier deletion of it in the same
    // preview.
    RegStatus createKey(RegRoot root, const QString& key) override
    {
        if (m_journal.m_previewing) {
            m_createdKeys.insert(keyId(root, key));
            m_deletedKeys.remove(keyId(root, key));
            return RegStatus::Ok;
        }
        return real().createKey(root, key);
    }
    RegStatus setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value) override
    {
        return change(root, key, name, value);
    }
    RegStatus deleteValue(RegRoot root, const QString& key, const QString& name) override
    {
        // A value that does not exist, as seen through the overlay, has nothing to record: a
        // preview reports NotFound, and outside one the real registry gives its own status for the
        // delete.
        if (!queryValue(root, key, name))
            return m_journal.m_previewing ? RegStatus::NotFound : real().deleteValue(root, key, name);
        return change(root, key, name, std::nullopt);
    }
    RegStatus deleteKey(RegRoot root, const QString& key) override
    {
        // Every value of the key and its sub-keys is kept first, so the key can be rebuilt.
        QList<std::pair<QString, QString>> values;
        // collect reads through this wrapper, so in a preview it sees the values and keys the
        // action has already changed.
        collect(root, key, values);
        for (const auto& [k, n] : values) {
            // Outside a preview the values are only remembered here and the real deleteKey below
            // removes them; in a preview each is recorded as deleted in the overlay. A value that
            // cannot be remembered stops the deletion before anything is removed.
            const RegStatus status = change(root, k, n, std::nullopt, /*only record*/ true);
            if (status != RegStatus::Ok)
                return status;
        }
        if (m_journal.m_previewing) {
            m_deletedKeys.insert(keyId(root, key));
            return RegStatus::Ok;
        }
        return real().deleteKey(root, key);
    }
    // Transactions are passed to the real registry as they are, also during a preview.
    void beginTransaction() override { real().beginTransaction(); }
    RegStatus endTransaction(QString* unsaved) override { return real().endTransaction(unsaved); }

    // Empties all four overlays; preview calls it before and after running its action.
    void clearPreview()
    {
        m_values.clear();
        m_valueNames.clear();
        m_createdKeys.clear();
        m_deletedKeys.clear();
    }

private:
    // One touched value's address; appended on every change, so a name may appear more than once.
    struct Name
    {
        RegRoot root;
        QString key, name;
    };

    // Non-null whenever this wrapper exists, since the constructor creates the wrapper only when
    // the journal has a registry.
    platform::Registry& real() { return *m_journal.m_registry; }
    // The root's number followed by the lowercased key, with no separator; used for created and
    // deleted keys.
    static QString keyId(RegRoot root, const QString& key)
    {
        return QString::number(int(root)) + key.toLower();
    }
    // A key counts as deleted when it is a deleted key or lies below one: with "Software\A"
    // deleted, "Software\A\B" matches through the added backslash, while "Software\AB" does not.
    bool underDeletedKey(RegRoot root, const QString& key) const
    {
        for (const QString& deleted : m_deletedKeys) {
            const QString id = keyId(root, key);
            if (id == deleted || id.startsWith(deleted + QLatin1Char('\\')))
                return true;
        }
        return false;
    }
    // Depth-first: a key's values come before those of its sub-keys, whose paths are the key and
    // sub-key joined by a backslash.
    void collect(RegRoot root, const QString& key, QList<std::pair<QString, QString>>& values)
    {
        for (const QString& name : valueNames(root, key).value_or(QStringList()))
            values.append({key, name});
        for (const QString& sub : subKeys(root, key).value_or(QStringList()))
            collect(root, key + QLatin1Char('\\') + sub, values);
    }

    RegStatus change(RegRoot root, const QString& key, const QString& name,
                     const std::optional<RegValue>& value, bool onlyRecord = false)
    {
        const QString id = regKeyId(root, key, name);
        // capture runs only for the first change of this id in the session or preview, reading the
        // current value through the overlay, so it records the value from before that first
        // change. An empty name shows as "(Standard)".
        auto capture = [&](Prior& prior) {
            prior.kind = ChangeItem::Kind::RegistryValue;
            prior.root = root;
            prior.key = key;
            prior.name = name;
            prior.what = platform::regRootName(root) + QLatin1Char('\\') + key + QLatin1Char('\\') +
                         (name.isEmpty() ? QStringLiteral("(Standard)") : name);
            prior.value = queryValue(root, key, name);
            return true;
        };
        // If the prior state cannot be kept, nothing is changed and the caller sees AccessDenied.
        if (!m_journal.remember(id, capture, nullptr))
            return RegStatus::AccessDenied;
        // The new value, or its absence, goes into the overlay, and its name into m_valueNames so
        // valueNames can show or hide it.
        if (m_journal.m_previewing) {
            m_values.insert(id, value);
            m_valueNames.append({root, key, name});
            return RegStatus::Ok;
        }
        // Set only by deleteKey, which leaves the removal to the real deleteKey.
        if (onlyRecord)
            return RegStatus::Ok;
        return value ? real().setValue(root, key, name, *value) : real().deleteValue(root, key, name);
    }

    ChangeJournal& m_journal;
    QHash<QString, std::optional<RegValue>> m_values;
    QList<Name> m_valueNames;
    QSet<QString> m_createdKeys;
    QSet<QString> m_deletedKeys;
};

// ---------------------------------------------------------------------------------------------

ChangeJournal::ChangeJournal(QString backupRoot, QString targetId, platform::Registry* registry)
    : m_root(std::move(backupRoot)), m_targetId(std::move(targetId)), m_registry(registry)
{
    // Without a real registry there is no wrapper, and registry() returns null.
    if (m_registry)
        m_journalRegistry = std::make_unique<JournalRegistry>(*this);
    // The kernel hooks default to the platform's readers and writers of kernel parameters and
    // interface MTUs; every kernel read and write in this class goes through m_kernel.
    m_kernel.read = [](const QString& name) { return platform::readKernelParameter(name); };
    m_kernel.write = [](const QString& name, const QString& value, QString* error) {
        return platform::writeKernelParameter(name, value, error);
    };
    m_kernel.readMtu = [](const QString& name) { return platform::interfaceMtu(name); };
    m_kernel.writeMtu = [](const QString& name, int mtu, QString* error) {
        return platform::setInterfaceMtu(name, mtu, error);
    };
}

ChangeJournal::~ChangeJournal() = default;

// Callers change registry values through this wrapper so that each change is journaled and
// previewable.
platform::Registry* ChangeJournal::registry()
{
    return m_journalRegistry.get();
}

// m_display, when set, turns a path into the text shown in manifests, previews and link refusals.
QString ChangeJournal::displayPath(const QString& path) const
{
    return m_display ? m_display(path) : path;
}

void ChangeJournal::beginSession(const QString& title)
{
    // Sessions nest: inner calls only count, and only the outermost starts a new backup. Clearing
    // the folder makes the session's first remembered change create a fresh one.
    if (m_sessionDepth++ > 0)
        return;
    ++m_sessionNumber;
    m_sessionTitle = title;
    m_sessionFolder.clear();
    m_sessionOrder.clear();
    m_sessionPriors.clear();
}

void ChangeJournal::endSession()
{
    // An unmatched endSession is ignored and only the outermost one finishes. Failures of the
    // flush and manifest are not returned here; the flush's text stays in m_lastSystemError.
    if (m_sessionDepth == 0 || --m_sessionDepth > 0)
        return;
    // What the helper has made is what the backup lists as the new state.
    flushSystemChanges(nullptr);
    // A session that remembered nothing never made a folder and writes no manifest.
    if (!m_sessionFolder.isEmpty())
        writeManifest(nullptr);
    m_sessionFolder.clear();
    m_sessionOrder.clear();
    m_sessionPriors.clear();
}

// Called lazily from remember, so a session without changes leaves no folder behind.
bool ChangeJournal::ensureBackupFolder(QString* error)
{
    if (!m_sessionFolder.isEmpty())
        return true;
    const QDateTime now = QDateTime::currentDateTime();
    // The id is local time to the millisecond in the form yyyyMMdd-HHmmss-zzz; if that folder
    // exists, "-2", "-3" and so on are appended until a free name is found.
    QString id = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 2; QFileInfo::exists(QDir(m_root).filePath(id)); ++n)
        id = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-') + QString::number(n);
    const QString folder = QDir(m_root).filePath(id);
    // The files subfolder is made together with the folder, ready for copies.
    if (!QDir().mkpath(folder + QStringLiteral("/files"))) {
        if (error)
            *error = QStringLiteral("cannot create the backup folder %1").arg(folder);
        return false;
    }
    // Backups may hold other users' files: only the owner reads them.
    ::chmod(QFile::encodeName(m_root).constData(), 0700);
    // Kept until the outermost session ends, so every later item of the session lands in the same
    // backup.
    m_sessionFolder = folder;
    return true;
}

bool ChangeJournal::remember(const QString& key, const std::function<bool(Prior&)>& capture, QString* error)
{
    // In a preview only the first capture per key is kept, in m_previewOrder's order, and nothing
    // touches the disk.
    if (m_previewing) {
        if (!m_previewPriors.contains(key)) {
            auto prior = std::make_shared<Prior>();
            if (!capture(*prior))
                return false;
            m_previewPriors.insert(key, prior);
            m_previewOrder.append(key);
        }
        return true;
    }
    // Outside any session changes go ahead unrecorded; within one, a key already remembered is not
    // captured again, so the backup keeps the state from before the session's first change of that
    // thing.
    if (m_sessionDepth == 0 || m_sessionPriors.contains(key))
        return true;
    auto prior = std::make_shared<Prior>();
    // A failed capture or folder creation returns false, and the caller's change is then not made.
    if (!capture(*prior))
        return false;
    if (!ensureBackupFolder(error))
        return false;
    // Only a file that existed gets a copy; its name comes from the item's position, so the third
    // item remembered in a session is copied to "files/0003".
    if (prior->kind == ChangeItem::Kind::File && prior->bytes) {
        prior->copyName = QStringLiteral("files/%1").arg(m_sessionOrder.size() + 1, 4, 10, QLatin1Char('0'));
        if (!platform::saveFileAtomically(QDir(m_sessionFolder).filePath(prior->copyName), *prior->bytes,
                                          error))
            return false;
    }
    m_sessionPriors.insert(key, prior);
    m_sessionOrder.append(key);
    // The manifest is rewritten with every item, so a crash leaves a usable backup.
    return writeManifest(error);
}

// Rebuilt from every item of the session each time. Each item's "new" is read from the live system
// when the manifest is written, so the copy written at the end of a session lists what the changes
// and the helper left.
bool ChangeJournal::writeManifest(QString* error)
{
    QJsonArray items;
    for (const QString& key : std::as_const(m_sessionOrder)) {
        const Prior& p = *m_sessionPriors.value(key);
        QJsonObject o;
        o.insert(QStringLiteral("kind"), int(p.kind));
        o.insert(QStringLiteral("what"), p.what);
        // For kernel parameters, MTUs and profile settings "old" is the full prior value, which
        // restore sets back; for files it is overwritten below.
        o.insert(QStringLiteral("old"), p.oldText());
        switch (p.kind) {
        case ChangeItem::Kind::RegistryValue:
            o.insert(QStringLiteral("root"), int(p.root));
            o.insert(QStringLiteral("key"), p.key);
            o.insert(QStringLiteral("name"), p.name);
            o.insert(QStringLiteral("value"), regValueJson(p.value));
            o.insert(QStringLiteral("new"), valueText(m_registry->queryValue(p.root, p.key, p.name)));
            break;
        case ChangeItem::Kind::File: {
            o.insert(QStringLiteral("path"), p.path);
            o.insert(QStringLiteral("exists"), bool(p.bytes));
            o.insert(QStringLiteral("copy"), p.copyName);
            o.insert(QStringLiteral("uid"), qint64(p.uid));
            o.insert(QStringLiteral("gid"), qint64(p.gid));
            o.insert(QStringLiteral("mode"), qint64(p.mode));
            // A file kept whole lists no lines: its old and new texts stay empty.
            if (p.opaque) {
                o.insert(QStringLiteral("opaque"), true);
                o.insert(QStringLiteral("old"), QString());
                o.insert(QStringLiteral("new"), QString());
                break;
            }
            // The current bytes are read straight from disk, not through readFile, so queued
            // contents do not count; a file missing now compares as empty.
            QFile now(p.path);
            const QByteArray after = now.open(QIODevice::ReadOnly) ? now.readAll() : QByteArray();
            QStringList removed, added;
            lineDifference(p.bytes.value_or(QByteArray()), after, removed, added);
            o.insert(QStringLiteral("old"), removed.join(QLatin1Char('\n')));
            o.insert(QStringLiteral("new"), added.join(QLatin1Char('\n')));
            break;
        }
        case ChangeItem::Kind::KernelParameter:
            o.insert(QStringLiteral("param"), p.param);
            o.insert(QStringLiteral("exists"), bool(p.text));
            o.insert(QStringLiteral("new"), m_kernel.read(p.param).value_or(QString()));
            break;
        case ChangeItem::Kind::InterfaceMtu:
            o.insert(QStringLiteral("param"), p.param);
            o.insert(QStringLiteral("exists"), bool(p.text));
            // An MTU that cannot be read now is listed as "0".
            o.insert(QStringLiteral("new"), QString::number(m_kernel.readMtu(p.param).value_or(0)));
            break;
        case ChangeItem::Kind::ProfileSetting:
            o.insert(QStringLiteral("param"), p.param);
            o.insert(QStringLiteral("exists"), bool(p.text));
            o.insert(QStringLiteral("new"), profileSetting(p.param).value_or(QString()));
            break;
        }
        items.append(o);
    }
    // "target" ties the backup to this journal's target id; backups skips and restore refuses a
    // manifest with another one.
    QJsonObject manifest;
    manifest.insert(QStringLiteral("target"), m_targetId);
    manifest.insert(QStringLiteral("created"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    manifest.insert(QStringLiteral("title"), m_sessionTitle);
    manifest.insert(QStringLiteral("items"), items);
    return platform::saveFileAtomically(QDir(m_sessionFolder).filePath(kManifest),
                                        QJsonDocument(manifest).toJson(), error);
}

// Keeps the first value ever seen for each key of this target across all sessions: an existing key
// is never overwritten, so later changes do not replace what the computer started with. The whole
// file is read, updated and saved on each call.
void ChangeJournal::rememberOriginal(const QString& key, const QString& value)
{
    const QString path = QDir(m_root).filePath(kOriginals);
    QFile file(path);
    QJsonObject all;
    if (file.open(QIODevice::ReadOnly))
        all = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject mine = all.value(m_targetId).toObject();
    if (mine.contains(key))
        return;
    mine.insert(key, value);
    all.insert(m_targetId, mine);
    QDir().mkpath(m_root);
    platform::saveFileAtomically(path, QJsonDocument(all).toJson());
}

// Keys in originals.json are "sysctl:" plus the name, as setKernelParameter writes them.
std::optional<QString> ChangeJournal::originalKernelParameter(const QString& name) const
{
    QFile file(QDir(m_root).filePath(kOriginals));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonValue value = QJsonDocument::fromJson(file.readAll())
                                     .object()
                                     .value(m_targetId)
                                     .toObject()
                                     .value(QStringLiteral("sysctl:") + name);
        if (value.isString())
            return value.toString();
    }
    // A preview's first change would record the value it found.
    if (m_previewing) {
        // The preview's prior holds the value found before the preview's first change, which
        // rememberOriginal would have kept had the change been real.
        if (const std::shared_ptr<Prior> prior = m_previewPriors.value(QStringLiteral("sysctl:") + name))
            return prior->text;
    }
    return std::nullopt;
}

// Unlike kernel parameters there is no preview fallback: a profile setting not yet in
// originals.json has no original.
std::optional<QString> ChangeJournal::originalProfileSetting(const QString& key) const
{
    QFile file(QDir(m_root).filePath(kOriginals));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonValue value = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(m_targetId)
                                 .toObject()
                                 .value(QStringLiteral("profile:") + key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// MTUs are stored as text; a missing entry or anything that does not parse as an integer gives no
// value.
std::optional<int> ChangeJournal::originalInterfaceMtu(const QString& name) const
{
    QFile file(QDir(m_root).filePath(kOriginals));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonValue value = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(m_targetId)
                                 .toObject()
                                 .value(QStringLiteral("mtu:") + name);
    bool ok = false;
    const int mtu = value.toString().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return mtu;
}

// ---------------------------------------------------------------------------------------------

QList<ChangeItem> ChangeJournal::preview(const std::function<void()>& action)
{
    // Every setter here and in the wrapper checks this flag and keeps its change in memory while
    // it is set, instead of queueing it, writing it or recording it in the backup folder.
    m_previewing = true;
    m_previewOrder.clear();
    m_previewPriors.clear();
    m_previewFiles.clear();
    m_previewKernel.clear();
    m_previewMtu.clear();
    m_previewProfiles.clear();
    if (m_journalRegistry)
        m_journalRegistry->clearPreview();
    // An exception ends the action early; what it reached is still listed and the preview state is
    // still cleared below.
    try {
        action();
    } catch (...) {
        // A preview never fails; what it reached is what it lists.
    }
    QList<ChangeItem> items;
    // m_previewing is still true while listing, so queryValue on the wrapper answers from the
    // overlay with the value the action left.
    for (const QString& key : std::as_const(m_previewOrder)) {
        const Prior& p = *m_previewPriors.value(key);
        ChangeItem item;
        item.kind = p.kind;
        item.what = p.what;
        item.note = p.note;
        switch (p.kind) {
        case ChangeItem::Kind::RegistryValue: {
            item.oldText = valueText(p.value);
            item.newText = valueText(m_journalRegistry->queryValue(p.root, p.key, p.name));
            // A value set back to what it was is not listed.
            if (p.value == m_journalRegistry->queryValue(p.root, p.key, p.name))
                continue;
            break;
        }
        case ChangeItem::Kind::File: {
            const std::optional<QByteArray> after = m_previewFiles.value(p.path);
            // Unchanged bytes, including a file that was and still is absent, list nothing.
            if (after == p.bytes)
                continue;
            QStringList removed, added;
            lineDifference(p.bytes.value_or(QByteArray()), after.value_or(QByteArray()), removed, added);
            // Bytes that differ only in line endings or line order give no removed or added lines;
            // such a file is listed only when it was created or removed.
            if (removed.isEmpty() && added.isEmpty() && bool(after) == bool(p.bytes))
                continue;
            item.oldText = removed.join(QLatin1Char('\n'));
            item.newText = added.join(QLatin1Char('\n'));
            break;
        }
        case ChangeItem::Kind::KernelParameter:
            item.oldText = p.text.value_or(QString());
            item.newText = m_previewKernel.value(p.param);
            if (item.oldText == item.newText)
                continue;
            break;
        case ChangeItem::Kind::InterfaceMtu:
            item.oldText = p.text.value_or(QString());
            item.newText = QString::number(m_previewMtu.value(p.param));
            if (item.oldText == item.newText)
                continue;
            break;
        case ChangeItem::Kind::ProfileSetting:
            item.oldText = p.text.value_or(QString());
            item.newText = m_previewProfiles.value(p.param);
            if (item.oldText == item.newText)
                continue;
            break;
        }
        items.append(item);
    }
    // Everything is reset after the listing, so real changes and the next preview start from the
    // live state.
    m_previewing = false;
    m_previewOrder.clear();
    m_previewPriors.clear();
    m_previewFiles.clear();
    m_previewKernel.clear();
    m_previewMtu.clear();
    m_previewProfiles.clear();
    if (m_journalRegistry)
        m_journalRegistry->clearPreview();
    return items;
}

std::optional<QByteArray> ChangeJournal::readFile(const QString& path) const
{
    // Reads see the preview's own writes first, then contents queued for the helper but not yet
    // applied, then the disk, so an action reading back a file it just wrote gets its new
    // contents.
    if (m_previewing && m_previewFiles.contains(path))
        return m_previewFiles.value(path);
    if (m_pendingFiles.contains(path))
        return m_pendingFiles.value(path);
    // A pipe, a device or a link where a file should be is no file to keep or change.
    return platform::readDataFile(path, platform::datalimit::kBackedUpFile);
}

bool ChangeJournal::writeFile(const QString& path, const QByteArray& bytes, QString* error, int* errorNumber)
{
    // Stays zero unless the direct save below sets an error number.
    if (errorNumber)
        *errorNumber = 0;
    // The prior state is kept before anything is written; if it cannot be, the file is left
    // untouched.
    if (!rememberFile(path, false, error))
        return false;
    if (m_previewing) {
        m_previewFiles.insert(path, bytes);
        return true;
    }
    // A file the channel handles is not written here: the change is queued for the helper and its
    // bytes kept in m_pendingFiles so reads see them until flushSystemChanges.
    if (m_channel && m_channel->handlesFile(path)) {
        SystemChange change;
        change.kind = SystemChange::Kind::WriteFile;
        change.path = path;
        change.bytes = bytes;
        queue(change, QStringLiteral("file:") + path);
        m_pendingFiles.insert(path, bytes);
        return true;
    }
    // Otherwise the file is saved atomically, bounded by the deepest configured root containing
    // it, or an empty root when none does.
    platform::SaveOptions options;
    options.root = fileRootOf(path);
    return platform::saveFileAtomically(path, bytes, error, errorNumber, options);
}

void ChangeJournal::queue(const SystemChange& change, const QString& key)
{
    // The last change of a thing is the one that counts; the key is the one its backup has.
    if (const qsizetype at = m_pendingKeys.indexOf(key); at >= 0) {
        // m_pending and m_pendingKeys stay index-aligned. Example: writing file A, setting sysctl
        // x, then writing A again leaves x followed by A with the second contents, one change per
        // thing in the order of their last change.
        m_pending.removeAt(at);
        m_pendingKeys.removeAt(at);
    }
    m_pendingKeys.append(key);
    m_pending.append(change);
}

bool ChangeJournal::flushSystemChanges(QString* error)
{
    // Changes are only queued when a channel is set, so reaching the channel call below implies
    // one exists.
    if (m_pending.isEmpty())
        return true;
    // The queue and all pending values are emptied before the channel runs, so after a failure
    // reads go back to the live system instead of values that may not have been applied.
    const QList<SystemChange> changes = m_pending;
    m_pending.clear();
    m_pendingKeys.clear();
    m_pendingKernel.clear();
    m_pendingMtu.clear();
    m_pendingFiles.clear();
    const SystemChangeOutcome outcome = m_channel->apply(changes);
    // Kept on success as well, replacing any earlier text.
    m_lastSystemError = outcome.error;
    if (outcome.succeeded())
        return true;
    if (error)
        *error = outcome.error;
    return false;
}

// Picks the deepest configured root the path lies inside, skipping an empty root and one that lies
// inside the path itself: with roots "/etc" and "/etc/systemd", "/etc/systemd/a.conf" gets
// "/etc/systemd". Empty when no root contains the path.
QString ChangeJournal::fileRootOf(const QString& path) const
{
    QString best;
    for (const QString& root : m_fileRoots) {
        if (!root.isEmpty() && platform::isLexicallyInside(root, path) &&
            !platform::isLexicallyInside(path, root) && root.size() > best.size())
            best = root;
    }
    return best;
}

bool ChangeJournal::removeFile(const QString& path, QString* error)
{
    // A file already absent as reads see it, preview and queue included, is not recorded and
    // counts as removed.
    if (!readFile(path))
        return true;
    if (!rememberFile(path, false, error))
        return false;
    if (m_previewing) {
        m_previewFiles.insert(path, std::nullopt);
        return true;
    }
    // As in writeFile, a handled file's removal is queued, and the pending absence makes reads
    // report it gone until the flush.
    if (m_channel && m_channel->handlesFile(path)) {
        SystemChange change;
        change.kind = SystemChange::Kind::RemoveFile;
        change.path = path;
        queue(change, QStringLiteral("file:") + path);
        m_pendingFiles.insert(path, std::nullopt);
        return true;
    }
    QFile file(path);
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ChangeJournal::backupFile(const QString& path, QString* error)
{
    // Nothing is recorded in a preview, so a file that is only backed up never appears in the
    // listing.
    if (m_previewing)
        return true;
    // opaque: the file is copied whole and its lines are not compared in the manifest.
    return rememberFile(path, true, error);
}

// A file's prior state: its bytes (as an action sees them), owner and permissions.
bool ChangeJournal::rememberFile(const QString& path, bool opaque, QString* error)
{
    // The bytes come through readFile, so the capture records the contents an action sees,
    // previewed or queued ones included.
    auto capture = [&](Prior& prior) {
        prior.kind = ChangeItem::Kind::File;
        prior.path = path;
        prior.what = displayPath(path);
        prior.bytes = readFile(path);
        prior.opaque = opaque;
        // Zero-initialized, so owner, group and mode stay 0 when lstat fails.
        struct stat st
        {
        };
        // lstat does not follow a final symbolic link, so a link records its own owner and mode.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            prior.uid = st.st_uid;
            prior.gid = st.st_gid;
            prior.mode = st.st_mode & 07777;
        }
        return true;
    };
    return remember(QStringLiteral("file:") + path, capture, error);
}

std::optional<QString> ChangeJournal::kernelParameter(const QString& name) const
{
    // Reads go to the preview overlay, then to a value queued for the helper, then to the kernel.
    if (m_previewing && m_previewKernel.contains(name))
        return m_previewKernel.value(name);
    if (m_pendingKernel.contains(name))
        return m_pendingKernel.value(name);
    return m_kernel.read(name);
}

bool ChangeJournal::setKernelParameter(const QString& name, const QString& value, QString* error)
{
    auto capture = [&](Prior& prior) {
        prior.kind = ChangeItem::Kind::KernelParameter;
        prior.param = name;
        prior.what = name;
        // Captured through kernelParameter, so a value still queued counts as the current one.
        prior.text = kernelParameter(name);
        return true;
    };
    if (!remember(QStringLiteral("sysctl:") + name, capture, error))
        return false;
    if (m_previewing) {
        m_previewKernel.insert(name, value);
        return true;
    }
    // The original comes from the kernel itself, not the queue, so it is the value live on the
    // system; rememberOriginal keeps only the first one per key.
    if (const std::optional<QString> before = m_kernel.read(name))
        rememberOriginal(QStringLiteral("sysctl:") + name, *before);
    // With a channel the write is queued and the pending map answers reads until the flush;
    // without one the kernel hook writes at once.
    if (m_channel) {
        SystemChange change;
        change.kind = SystemChange::Kind::KernelParameter;
        change.name = name;
        change.value = value;
        queue(change, QStringLiteral("sysctl:") + name);
        m_pendingKernel.insert(name, value);
        return true;
    }
    return m_kernel.write(name, value, error);
}

// Attaches a note to a parameter's item only during a preview that has already changed that
// parameter; otherwise it does nothing.
void ChangeJournal::noteKernelParameter(const QString& name, const QString& note)
{
    if (!m_previewing)
        return;
    if (const std::shared_ptr<Prior> prior = m_previewPriors.value(QStringLiteral("sysctl:") + name))
        prior->note = note;
}

std::optional<int> ChangeJournal::interfaceMtu(const QString& name) const
{
    if (m_previewing && m_previewMtu.contains(name))
        return m_previewMtu.value(name);
    if (m_pendingMtu.contains(name))
        return m_pendingMtu.value(name);
    return m_kernel.readMtu(name);
}

bool ChangeJournal::setInterfaceMtu(const QString& name, int mtu, QString* error)
{
    auto capture = [&](Prior& prior) {
        prior.kind = ChangeItem::Kind::InterfaceMtu;
        prior.param = name;
        prior.what = name;
        // An MTU that cannot be read leaves text empty, so the manifest marks it as not existing
        // and restore will not set it.
        if (const std::optional<int> before = interfaceMtu(name))
            prior.text = QString::number(*before);
        return true;
    };
    if (!remember(QStringLiteral("mtu:") + name, capture, error))
        return false;
    if (m_previewing) {
        m_previewMtu.insert(name, mtu);
        return true;
    }
    if (const std::optional<int> before = m_kernel.readMtu(name))
        rememberOriginal(QStringLiteral("mtu:") + name, QString::number(*before));
    if (m_channel) {
        SystemChange change;
        change.kind = SystemChange::Kind::InterfaceMtu;
        change.name = name;
        change.mtu = mtu;
        queue(change, QStringLiteral("mtu:") + name);
        m_pendingMtu.insert(name, mtu);
        return true;
    }
    return m_kernel.writeMtu(name, mtu, error);
}

void ChangeJournal::noteInterfaceMtu(const QString& name, const QString& note)
{
    if (!m_previewing)
        return;
    if (const std::shared_ptr<Prior> prior = m_previewPriors.value(QStringLiteral("mtu:") + name))
        prior->note = note;
}

// Profile settings have no queue: they come from the preview overlay or straight through the read
// hook, and give nothing without one.
std::optional<QString> ChangeJournal::profileSetting(const QString& key) const
{
    if (m_previewing && m_previewProfiles.contains(key))
        return m_previewProfiles.value(key);
    if (!m_profiles.read)
        return std::nullopt;
    return m_profiles.read(key);
}

bool ChangeJournal::setProfileSetting(const QString& key, const QString& what, const QString& value,
                                      QString* error)
{
    // Without a write hook the change fails before anything is recorded, and the error text is the
    // caller's description of the setting.
    if (!m_profiles.write) {
        if (error)
            *error = what;
        return false;
    }
    auto capture = [&](Prior& prior) {
        prior.kind = ChangeItem::Kind::ProfileSetting;
        prior.param = key;
        prior.what = what;
        prior.text = profileSetting(key);
        return true;
    };
    if (!remember(QStringLiteral("profile:") + key, capture, error))
        return false;
    if (m_previewing) {
        m_previewProfiles.insert(key, value);
        return true;
    }
    // As with kernel values, the live value is offered to originals.json, which keeps only the
    // first one seen.
    if (const std::optional<QString> before = m_profiles.read(key))
        rememberOriginal(QStringLiteral("profile:") + key, *before);
    // The service asks whether the user may change it and answers at once: there is nothing
    // for the helper to do.
    return m_profiles.write(key, value, error);
}

// ---------------------------------------------------------------------------------------------

QList<BackupInfo> ChangeJournal::backups() const
{
    // Folders sorted by name descending; since ids begin with their creation time, the newest
    // backups come first.
    QList<BackupInfo> list;
    const QDir root(m_root);
    QStringList ids = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& id : ids) {
        QFile file(root.filePath(id + QLatin1Char('/') + kManifest));
        // A folder that is a symbolic link, or one without a readable manifest, is skipped.
        if (QFileInfo(root.filePath(id)).isSymLink() || !file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
        // Backups of other targets share the root but are left out.
        if (manifest.value(QStringLiteral("target")).toString() != m_targetId)
            continue;
        BackupInfo info;
        info.id = id;
        info.created =
            QDateTime::fromString(manifest.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
        info.title = manifest.value(QStringLiteral("title")).toString();
        for (const QJsonValue& v : manifest.value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            ChangeItem item;
            // Only the display texts are read here; restore reads the full records from the
            // manifest again.
            item.kind = ChangeItem::Kind(o.value(QStringLiteral("kind")).toInt());
            item.what = o.value(QStringLiteral("what")).toString();
            item.oldText = o.value(QStringLiteral("old")).toString();
            item.newText = o.value(QStringLiteral("new")).toString();
            info.items.append(item);
        }
        list.append(info);
    }
    return list;
}

bool ChangeJournal::restore(const QString& id, QString* error, QString* linkedPath)
{
    const QDir root(m_root);
    // An id must name a folder directly inside the root: empty ids, ids with a slash and ids
    // starting with a dot, "." and ".." among them, are refused.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.'))) {
        if (error)
            *error = QStringLiteral("no such backup");
        return false;
    }
    const QString folder = root.filePath(id);
    QFile file(QDir(folder).filePath(kManifest));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    if (manifest.value(QStringLiteral("target")).toString() != m_targetId) {
        if (error)
            *error = QStringLiteral("the backup belongs to another computer");
        return false;
    }
    const QJsonArray items = manifest.value(QStringLiteral("items")).toArray();
    bool ok = true;
    // Marks the restore as failed and reports, in display form, only the first path refused
    // because of a link.
    const auto refuseLink = [&](const QString& path) {
        ok = false;
        if (linkedPath && linkedPath->isEmpty())
            *linkedPath = displayPath(path);
    };
    ChangeSession session(this, manifest.value(QStringLiteral("title")).toString());
    // Newest change first, so that an item touched twice ends in its oldest state.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject o = items.at(i).toObject();
        const auto kind = ChangeItem::Kind(o.value(QStringLiteral("kind")).toInt());
        const bool existed = o.value(QStringLiteral("exists")).toBool();
        QString why;
        switch (kind) {
        case ChangeItem::Kind::RegistryValue: {
            // Without a registry, registry items are skipped and not counted as failures.
            if (!m_journalRegistry)
                break;
            const auto root = RegRoot(o.value(QStringLiteral("root")).toInt());
            const QString key = o.value(QStringLiteral("key")).toString();
            const QString name = o.value(QStringLiteral("name")).toString();
            const std::optional<RegValue> value =
                regValueFromJson(o.value(QStringLiteral("value")).toObject());
            RegStatus status = RegStatus::Ok;
            // A value that existed is written back after recreating its key; one that did not is
            // deleted only if it is present now.
            if (value) {
                status = m_journalRegistry->createKey(root, key);
                if (status == RegStatus::Ok)
                    status = m_journalRegistry->setValue(root, key, name, *value);
            } else if (m_journalRegistry->queryValue(root, key, name)) {
                status = m_journalRegistry->deleteValue(root, key, name);
            }
            if (status != RegStatus::Ok) {
                ok = false;
                why = key + QLatin1Char('\\') + name;
            }
            break;
        }
        case ChangeItem::Kind::File: {
            const QString path = o.value(QStringLiteral("path")).toString();
            const QString copy = o.value(QStringLiteral("copy")).toString();
            // A file kept whole is kept whole again before the restore overwrites it.
            if (o.value(QStringLiteral("opaque")).toBool() && !backupFile(path, &why)) {
                // The whole-file copy is made first; if it fails, the file is not restored.
                ok = false;
                break;
            }
            // The system's own files go back through the helper, which keeps its own rules.
            if (m_channel && m_channel->handlesFile(path)) {
                std::optional<QByteArray> bytes;
                // A copy name must start with "files/" and contain no "..", keeping it inside the
                // backup's files folder; such a name, or a copy that cannot be read, fails the
                // item.
                if (existed &&
                    (copy.contains(QStringLiteral("..")) || !copy.startsWith(QStringLiteral("files/")) ||
                     !(bytes = platform::readDataFile(QDir(folder).filePath(copy),
                                                      platform::datalimit::kBackedUpFile)))) {
                    ok = false;
                    break;
                }
                // writeFile and removeFile queue the change for the helper; the flush at the end
                // sends it.
                if (!(existed ? writeFile(path, *bytes, &why) : removeFile(path, &why)))
                    ok = false;
                break;
            }
            if (existed) {
                if (copy.contains(QStringLiteral("..")) || !copy.startsWith(QStringLiteral("files/"))) {
                    ok = false;
                    break;
                }
                // Only where the file is reached from its root without a link: a folder swapped
                // for a link since the backup must not lead the restore elsewhere.
                const QString root = fileRootOf(path);
                // With no configured roots the link check is skipped; with roots, a path outside
                // all of them is refused like a link.
                if (!m_fileRoots.isEmpty() &&
                    (root.isEmpty() || !platform::isInsideWithoutLinks(root, path))) {
                    refuseLink(path);
                    break;
                }
                const std::optional<QByteArray> bytes =
                    platform::readDataFile(QDir(folder).filePath(copy), platform::datalimit::kBackedUpFile);
                if (!bytes || !rememberFile(path, false, &why)) {
                    ok = false;
                    break;
                }
                platform::SaveOptions options;
                options.root = root;
                // Owner and group are set back only when running as root; the mode is always set
                // back.
                if (::geteuid() == 0) {
                    options.uid = uid_t(o.value(QStringLiteral("uid")).toInteger());
                    options.gid = gid_t(o.value(QStringLiteral("gid")).toInteger());
                }
                options.mode = mode_t(o.value(QStringLiteral("mode")).toInteger()) & 07777;
                int errorNumber = 0;
                if (m_previewing) {
                    m_previewFiles.insert(path, *bytes);
                } else if (!platform::saveFileAtomically(path, *bytes, &why, &errorNumber, options)) {
                    // ELOOP, or a failure with no error number, counts as a link in the way; other
                    // failures count as ordinary errors.
                    if (errorNumber == ELOOP || errorNumber == 0)
                        refuseLink(path);
                    else
                        ok = false;
                }
            } else {
                const QString root = fileRootOf(path);
                if (!m_fileRoots.isEmpty() &&
                    (root.isEmpty() || !platform::isInsideWithoutLinks(root, path))) {
                    refuseLink(path);
                    break;
                }
                // A file that is already absent needs nothing.
                if (!readFile(path))
                    break;
                if (!rememberFile(path, false, &why)) {
                    ok = false;
                    break;
                }
                // The removal is bounded by the same root the link check used; ELOOP again counts
                // as a link.
                int errorNumber = 0;
                if (m_previewing)
                    m_previewFiles.insert(path, std::nullopt);
                else if (!platform::removeFileBelow(root, path, &why, &errorNumber)) {
                    if (errorNumber == ELOOP)
                        refuseLink(path);
                    else
                        ok = false;
                }
            }
            break;
        }
        case ChangeItem::Kind::KernelParameter:
            // Values unreadable at backup time ("exists" false) are not set; the others get their
            // recorded "old" text through the journal's setters, which queue them when a channel
            // is set.
            if (existed && !setKernelParameter(o.value(QStringLiteral("param")).toString(),
                                               o.value(QStringLiteral("old")).toString(), &why))
                ok = false;
            break;
        case ChangeItem::Kind::InterfaceMtu:
            if (existed && !setInterfaceMtu(o.value(QStringLiteral("param")).toString(),
                                            o.value(QStringLiteral("old")).toString().toInt(), &why))
                ok = false;
            break;
        case ChangeItem::Kind::ProfileSetting:
            if (existed && !setProfileSetting(o.value(QStringLiteral("param")).toString(),
                                              o.value(QStringLiteral("what")).toString(),
                                              o.value(QStringLiteral("old")).toString(), &why))
                ok = false;
            break;
        }
        // Only the first failure's text is reported: the failing thing's reason, or the item's
        // "what" when none was given.
        if (!ok && error && error->isEmpty())
            *error = why.isEmpty() ? o.value(QStringLiteral("what")).toString() : why;
    }
    QString systemError;
    // Queued changes are sent before returning, so a refusal by the channel makes the restore
    // fail.
    if (!flushSystemChanges(&systemError)) {
        ok = false;
        if (error && error->isEmpty())
            *error = systemError;
    }
    return ok;
}

// A file shows as its name followed by its removed lines marked − and added lines marked +;
// anything else as one line "what: old → new" with an en dash for an empty side, e.g.
// "net.ipv4.tcp_sack: 1 → 0", and its note indented below.
QString DescribeChanges(const QList<ChangeItem>& items)
{
    QStringList lines;
    const QString none = QStringLiteral("–");
    for (const ChangeItem& item : items) {
        if (item.kind == ChangeItem::Kind::File) {
            lines << item.what + QLatin1Char(':');
            for (const QString& line : item.oldText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines << QStringLiteral("   − ") + line;
            for (const QString& line : item.newText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines << QStringLiteral("   + ") + line;
            continue;
        }
        lines << QStringLiteral("%1: %2 → %3")
                     .arg(item.what, item.oldText.isEmpty() ? none : item.oldText,
                          item.newText.isEmpty() ? none : item.newText);
        if (!item.note.isEmpty())
            lines << QStringLiteral("   ") + item.note;
    }
    return lines.join(QLatin1Char('\n'));
}
