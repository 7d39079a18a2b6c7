/*
 * Reads the sysctl.d folders below a root the way systemd-sysctl does, and answers which value a
 * key gets at the next start. The constructor groups every *.conf by file name across the folders,
 * keeps one entry per real file, parses each, then reads /etc/sysctl.conf on its own. applied()
 * picks, for each name in name order, the first file in folder order that is not excluded, and
 * puts sysctl.conf last. valueAtStart and setAfter walk that list, and the last matching line
 * wins. The parser and sysctlLineKey share splitLine, so a line's key compares equal to a stored
 * key.
 */
#include "SysctlConfig.h"

#include "DataFile.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders systemd-sysctl reads, the first one's files hiding the others' of the same name.
const char* const kFolders[] = {"/etc/sysctl.d", "/run/sysctl.d", "/usr/local/lib/sysctl.d",
                                "/usr/lib/sysctl.d", "/lib/sysctl.d"};
// Kept apart from the folders' files so that it is applied after all of them.
const char kSysctlConf[] = "/etc/sysctl.conf";
// A configuration file is a few lines; anything beyond this is not one.
constexpr qint64 kMaxConfigFile = qint64(1) << 20;

} // namespace

QString normalizedSysctlKey(QString key)
{
    // Only the first '.' or '/' decides. "net/ipv4/conf/eth0.100/rp_filter" becomes
    // "net.ipv4.conf.eth0/100.rp_filter". A key with no separator stays as it is.
    const qsizetype separator = key.indexOf(QRegularExpression(QStringLiteral("[./]")));
    if (separator >= 0 && key.at(separator) == QLatin1Char('/')) {
        for (QChar& c : key) {
            if (c == QLatin1Char('/'))
                c = QLatin1Char('.');
            else if (c == QLatin1Char('.'))
                c = QLatin1Char('/');
        }
    }
    return key;
}

QString normalizedSysctlValue(const QString& value)
{
    // simplified() also trims the value and turns tabs and other whitespace into single blanks.
    return value.simplified();
}

namespace {

// The key of a line and what follows its '='; false for a line that sets nothing.
bool splitLine(const QByteArray& raw, QString& key, QString& value, bool& ignoreErrors)
{
    const QByteArray line = raw.trimmed();
    // A line is a comment only when '#' or ';' is its first non-blank character.
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
        return false;
    // The line splits at its first '=': "a = b=c" gives key "a" and value "b=c". An empty value
    // ("a =") still counts as a setting.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    QByteArray name = line.left(equals).trimmed();
    // "-net.x = 1" gives key "net.x" with ignoreErrors set. A name that is only '-' sets nothing.
    ignoreErrors = name.startsWith('-');
    if (ignoreErrors)
        name = name.mid(1).trimmed();
    if (name.isEmpty())
        return false;
    key = normalizedSysctlKey(QString::fromUtf8(name));
    value = normalizedSysctlValue(QString::fromUtf8(line.mid(equals + 1)));
    return true;
}

} // namespace

QList<SysctlSetting> parseSysctlText(const QByteArray& text, const QString& file)
{
    QList<SysctlSetting> list;
    for (QByteArray line : text.split('\n')) {
        // A line ending in CRLF loses its '\r', so the value does not end in it.
        if (line.endsWith('\r'))
            line.chop(1);
        SysctlSetting setting;
        setting.file = file;
        if (splitLine(line, setting.key, setting.value, setting.ignoreErrors))
            list.append(setting);
    }
    return list;
}

QString sysctlLineKey(const QByteArray& line)
{
    QString key, value;
    bool ignore = false;
    return splitLine(line, key, value, ignore) ? key : QString();
}

namespace {

// The file's bytes as systemd-sysctl would read them. A link is followed once, and only to a
// place inside the root (the system's own "99-sysctl.conf -> ../sysctl.conf"); a link to
// /dev/null masks the name and reads as empty. Anything that is not a plain file reads as
// nothing at all.
std::optional<QByteArray> readConfigFile(const QString& root, const QString& shown)
{
    // An empty root leaves the system path as it is.
    const QString path = QDir::cleanPath(root + shown);
    struct stat st
    {
    };
    // lstat does not follow a link, so the link itself is examined here.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    QString target = path;
    if (S_ISLNK(st.st_mode)) {
        char buffer[4096];
        // readlink writes no terminator, so only n bytes are used.
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return std::nullopt;
        const QString raw = QFile::decodeName(QByteArray(buffer, int(n)));
        // An empty result, unlike nullopt, still hides files of the same name in later folders.
        if (raw == QLatin1String("/dev/null"))
            return QByteArray();
        // An absolute target is placed under the root. A relative one resolves against the link's
        // folder: "../sysctl.conf" from /etc/sysctl.d gives /etc/sysctl.conf.
        target = raw.startsWith(QLatin1Char('/'))
                     ? QDir::cleanPath(root + raw)
                     : QDir::cleanPath(QFileInfo(path).path() + QLatin1Char('/') + raw);
        if (!platform::isLexicallyInside(root.isEmpty() ? QStringLiteral("/") : root, target))
            return std::nullopt;
    }
    // This is the only link resolved here; the read is capped at kMaxConfigFile.
    return platform::readDataFile(target, kMaxConfigFile);
}

} // namespace

SysctlConfig::SysctlConfig(QString root) : m_root(QDir::cleanPath(root))
{
    // A root of "/" is cleared so that joining it with "/etc/..." does not give "//etc/...".
    if (m_root == QLatin1String("/"))
        m_root.clear();
    // A QMap is keyed by file name, so its iteration below follows name order.
    QMap<QString, QList<File>> byName;
    for (const char* folder : kFolders) {
        const QString shownFolder = QString::fromLatin1(folder);
        const QDir dir(m_root + shownFolder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString shown = shownFolder + QLatin1Char('/') + name;
            // The same file reached through a linked folder (/lib -> usr/lib) is read once.
            QList<File>& files = byName[name];
            bool again = false;
            for (const File& f : std::as_const(files))
                again = again || QFileInfo(m_root + f.shown).canonicalFilePath() ==
                                     QFileInfo(m_root + shown).canonicalFilePath();
            if (again)
                continue;
            File file;
            file.shown = shown;
            // A file that reads as nothing still gets an entry with no settings. Being first for
            // its name, it hides later folders' files of that name.
            file.settings = parseSysctlText(::readConfigFile(m_root, shown).value_or(QByteArray()), shown);
            files.append(file);
        }
    }
    // m_byName ends up in name order, with each inner list in folder order.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        m_byName.append(it.value());
    // sysctl.conf takes part only when it can be read.
    if (const std::optional<QByteArray> text = ::readConfigFile(m_root, QString::fromLatin1(kSysctlConf))) {
        File file;
        file.shown = QString::fromLatin1(kSysctlConf);
        file.settings = parseSysctlText(*text, file.shown);
        m_sysctlConf = file;
    }
    // The settings are gathered once; later edits on disk are not seen by this object.
    for (const File* file : applied({}))
        m_settings += file->settings;
}

QList<const SysctlConfig::File*> SysctlConfig::applied(const QString& without) const
{
    QList<const File*> list;
    for (const QList<File>& files : m_byName) {
        for (const File& file : files) {
            // Skipping the excluded file lets the next folder's file of the same name take its
            // place.
            if (file.shown == without)
                continue;
            list.append(&file);
            break;
        }
    }
    if (m_sysctlConf && m_sysctlConf->shown != without)
        list.append(&*m_sysctlConf);
    return list;
}

QStringList SysctlConfig::files() const
{
    QStringList list;
    for (const File* file : applied({}))
        list << file->shown;
    return list;
}

std::optional<SysctlSetting> SysctlConfig::valueAtStart(const QString& key, const QString& without) const
{
    const QString wanted = normalizedSysctlKey(key);
    std::optional<SysctlSetting> found;
    for (const File* file : applied(without))
        for (const SysctlSetting& setting : file->settings)
            if (setting.key == wanted)
                found = setting;
    return found;
}

std::optional<SysctlSetting> SysctlConfig::setAfter(const QString& file, const QString& key) const
{
    const QString wanted = normalizedSysctlKey(key);
    // Order is decided by file name alone, the way applied() sorts, not by folder.
    const QString name = QFileInfo(file).fileName();
    const bool fileIsLast = file == QLatin1String(kSysctlConf);
    std::optional<SysctlSetting> found;
    for (const File* f : applied(file)) {
        // For "/etc/sysctl.d/50-a.conf", "60-b.conf" from any folder counts and sysctl.conf
        // counts; "10-c.conf" does not. Because applied(file) drops that exact path, a same-named
        // file from another folder is not greater and does not count. Nothing comes after
        // sysctl.conf itself.
        const bool later = f->shown == QLatin1String(kSysctlConf)
                               ? !fileIsLast
                               : !fileIsLast && QFileInfo(f->shown).fileName() > name;
        if (!later)
            continue;
        for (const SysctlSetting& setting : f->settings)
            if (setting.key == wanted)
                found = setting;
    }
    return found;
}
