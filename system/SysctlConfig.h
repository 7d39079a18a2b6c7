// The kernel parameters this computer's own configuration sets at every start, read the way
// systemd-sysctl reads them: which files count, in which order, and which line wins. The store
// asks it what "let the system decide" gives back, and which file would overrule a chosen value.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct SysctlSetting
{
    QString key;               // dotted: "net.ipv4.ip_default_ttl"
    QString value;             // several numbers with single blanks between them, as the kernel's are read
    QString file;              // the file as the system names it: "/etc/sysctl.d/99-admin.conf"
    bool ignoreErrors = false; // the line began with '-'
    bool operator==(const SysctlSetting&) const = default;
};

// "net/ipv4/ip_default_ttl" -> "net.ipv4.ip_default_ttl". As systemd does it: a name whose first
// separator is '/' has its '/' and '.' swapped ("net/ipv4/conf/eth0.100/rp_filter" names the
// interface "eth0.100"), a dotted name stays as it is.
QString normalizedSysctlKey(QString key);
// Runs of blanks and tabs become one blank; nothing around the value.
QString normalizedSysctlValue(const QString& value);

// The settings of one file's text, in their order. Comments ('#', ';'), blank lines and lines
// without '=' set nothing.
QList<SysctlSetting> parseSysctlText(const QByteArray& text, const QString& file);
// The key a line of such a file sets, normalized; empty for a line that sets nothing.
QString sysctlLineKey(const QByteArray& line);

class SysctlConfig
{
public:
    // `root` stands for "/": a test hands in a folder with its own etc/, run/, usr/ and lib/.
    explicit SysctlConfig(QString root = QStringLiteral("/"));

    // The files read at start, in the order they are applied (a later one wins), as the system
    // names them. A name in an earlier folder hides the same name in later ones; /etc/sysctl.conf
    // comes last.
    QStringList files() const;
    // Every setting of those files, in the order they are applied.
    const QList<SysctlSetting>& settings() const { return m_settings; }

    // What the configuration sets the key to at the next start, as if `without` (a file as the
    // system names it) were not there; nullopt when nothing sets it.
    std::optional<SysctlSetting> valueAtStart(const QString& key, const QString& without = {}) const;
    // The last setting of the key in a file applied after the file named `file` (as the system
    // names it; it need not exist yet).
    std::optional<SysctlSetting> setAfter(const QString& file, const QString& key) const;

private:
    struct File
    {
        QString shown; // as the system names it
        QList<SysctlSetting> settings;
    };
    // The files that apply when `without` is not there, in their order.
    QList<const File*> applied(const QString& without) const;

    QString m_root;
    // Each name's files, from the folder read first to the last; ordered by name.
    QList<QList<File>> m_byName;
    std::optional<File> m_sysctlConf;
    QList<SysctlSetting> m_settings;
};
