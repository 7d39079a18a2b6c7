// The plan: what the program asks the privileged helper to change on this computer, and the
// helper's answers. The same text travels on the helper's standard input, is kept in every
// backup as the plan that undoes it, and lists what a backup holds.
//
// A plan is a byte stream of '\n'-terminated lines (no '\r', at most kMaxLineLength bytes each):
//
//   linkpace-plan 1                    first line, the format's version
//   sysctl <name> <value>              a kernel parameter, dotted name; a value of several
//                                      numbers has them separated by single blanks
//   mtu <interface-hex> <mtu>          an interface's MTU; the name is the kernel's bytes in hex
//                                      (Linux names may hold any byte but '/', ':', blanks, NUL)
//   file <file-name> <byte-count>      a file's new content: the line is followed by exactly
//                                      <byte-count> bytes and one '\n'
//   remove <file-name>                 the file is removed
//   restore <backup-id>                puts back what a backup holds (alone in its plan)
//   list-backups                       lists the backups
//   end                                last line; nothing may follow
//
// <file-name> is "sysctl-dropin" (/etc/sysctl.d/90-linkpace.conf) or "hosts" (/etc/hosts):
// a plan never names a path. Entries are numbered from 1 in the order they stand.
//
// The helper answers on its standard output, one line per entry in order, then "done":
//
//   ok <N>
//   failed <N> <errno-name> <text>     the system refused the change (EACCES, EINVAL, ...)
//   refused <N> <reason>               the entry was not valid, or another one was not, and
//                                      nothing of the plan was applied
//   refused 0 <reason>                 the plan as a whole could not be read (then "done")
//   undone <N>                         the entry was applied and put back, or not applied,
//                                      because another one failed: a plan's changes are made
//                                      all or none, and the failed entry says why
//
// Before the "ok" of a list-backups entry come its backups, newest first:
//
//   backup <backup-id> <time, ISO 8601 UTC> <item-count>
//   item sysctl <name> <old value>
//   item mtu <interface-hex> <old mtu>
//   item file <file-name> <old byte-count>
//   item remove <file-name>            the file did not exist before
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace privileged {

inline constexpr int kPlanVersion = 1;
inline constexpr qsizetype kMaxLineLength = 4096;
inline constexpr qsizetype kMaxHostsSize = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxDropInSize = 64 * 1024;
// Two files at their largest and the lines around them.
inline constexpr qsizetype kMaxPlanSize = kMaxHostsSize + kMaxDropInSize + 1024 * 1024;

// The files a plan may change, each at one fixed place.
enum class SystemFile
{
    SysctlDropIn,
    Hosts
};
QByteArray fileName(SystemFile file);
std::optional<SystemFile> systemFileNamed(const QByteArray& name);
// Where the file lies, as the folders to walk from "/" and the file's own name.
QList<QByteArray> fileFolders(SystemFile file);
QByteArray fileLeafName(SystemFile file);
QString filePath(SystemFile file);

struct PlanEntry
{
    enum class Kind
    {
        Sysctl,
        Mtu,
        WriteFile,
        RemoveFile,
        Restore,
        ListBackups
    };
    Kind kind = Kind::Sysctl;
    QByteArray name;  // parameter name, interface name (raw bytes), or backup id
    QByteArray value; // parameter value, or the file's new bytes
    int mtu = 0;
    SystemFile file = SystemFile::SysctlDropIn;

    static PlanEntry sysctl(const QByteArray& name, const QByteArray& value);
    static PlanEntry interfaceMtu(const QByteArray& interfaceName, int mtu);
    static PlanEntry writeFile(SystemFile file, const QByteArray& bytes);
    static PlanEntry removeFile(SystemFile file);
    static PlanEntry restore(const QByteArray& backupId);
    static PlanEntry listBackups();

    bool changesSystem() const { return kind != Kind::Restore && kind != Kind::ListBackups; }
    bool operator==(const PlanEntry&) const = default;
};

struct Plan
{
    QList<PlanEntry> entries;
    bool operator==(const Plan&) const = default;
};

QByteArray serializePlan(const Plan& plan);

struct PlanParseError
{
    QString reason;
};
// Reads a whole plan; a plan that is cut short, too large, or has anything after "end" is an error.
std::optional<Plan> parsePlan(const QByteArray& bytes, PlanParseError* error = nullptr);

// ----- answers ------------------------------------------------------------------------------

struct EntryAnswer
{
    enum class Status
    {
        Ok,
        Failed,
        Refused,
        Undone
    };
    int entry = 0; // 0: the plan as a whole
    Status status = Status::Ok;
    QByteArray errorName; // "EACCES" for a failure
    QString text;
    bool operator==(const EntryAnswer&) const = default;
};

struct BackupItem
{
    PlanEntry::Kind kind = PlanEntry::Kind::Sysctl; // Sysctl, Mtu, WriteFile or RemoveFile
    QByteArray name;                                // parameter or raw interface name
    SystemFile file = SystemFile::SysctlDropIn;
    QByteArray oldValue; // old parameter value, old MTU or old byte count, as text
    bool operator==(const BackupItem&) const = default;
};

struct BackupSummary
{
    QByteArray id;
    QDateTime created; // UTC
    QList<BackupItem> items;
    bool operator==(const BackupSummary&) const = default;
};

struct Answers
{
    QList<EntryAnswer> entries;
    QList<BackupSummary> backups;
    bool done = false; // the helper finished its answer
    bool operator==(const Answers&) const = default;
};

QByteArray answerLine(const EntryAnswer& answer);
QByteArray backupLines(const BackupSummary& backup);
// Lines that do not belong to the format are reported as an error; what was read stays.
Answers parseAnswers(const QByteArray& bytes, QString* error = nullptr);

// Hex of the raw bytes of an interface name, and back (nullopt for anything that is not hex).
QByteArray toHex(const QByteArray& bytes);
std::optional<QByteArray> fromHex(const QByteArray& hex);

} // namespace privileged
