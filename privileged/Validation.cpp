/*
 * Checks a plan entry by entry against fixed rules before the helper applies any of it. kRules
 * lists each allowed kernel parameter with how many numbers its value has and their range;
 * checkParameter and plainNumber test a value against that row, checkDropInText and checkHostsText
 * test whole file contents, and isValidUtf8 and isBackupId test raw bytes. validatePlan gives
 * every entry a target name, refuses entries that share a target and a restore beside entries that
 * change the system, and once any entry is refused marks every other one as not applied, so the
 * plan is taken whole or not at all.
 */
#include "Validation.h"

#include "Interfaces.h"

#include <QHash>
#include <QSet>

#include <climits>

namespace privileged {

namespace {

// One row of the closed parameter list: the sysctl name, how many blank-separated numbers its
// value has, and the bounds every one of those numbers must keep.
struct ParameterRule
{
    const char* name;
    int numbers; // 1, or 3 for the buffer sizes (minimum, default, maximum)
    // Inclusive bounds, applied to each number of the value on its own.
    qint64 low;
    qint64 high;
};

// The ranges are the kernel's own where the program writes only part of them (the timestamps
// without random offsets, the path MTU discovery modes): a restore puts back whatever the
// computer had.
constexpr ParameterRule kRules[] = {
    {"net.ipv4.ip_default_ttl", 1, 1, 255}, {"net.ipv4.tcp_window_scaling", 1, 0, 1},
    {"net.ipv4.tcp_timestamps", 1, 0, 2},   {"net.ipv4.tcp_sack", 1, 0, 1},
    {"net.ipv4.ip_no_pmtu_disc", 1, 0, 3},  {"net.ipv4.tcp_mtu_probing", 1, 0, 2},
    {"net.ipv4.tcp_rmem", 3, 1, INT_MAX},
};

// Linear search over kRules by exact byte comparison; nullptr means the name is not one the helper
// may set.
const ParameterRule* ruleFor(const QByteArray& name)
{
    for (const ParameterRule& rule : kRules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

// Accepts only canonical decimal: non-empty, at most 10 digits and no leading zero, so "0" passes
// while "00", "07", "+1", "-1" and " 1" do not. Ten digits keep the result below 10^10, far inside
// qint64, so the accumulation cannot overflow before the range check.
std::optional<qint64> plainNumber(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Example: "255" accumulates 2, then 25, then 255.
        n = n * 10 + (c - '0');
    }
    return n;
}

QString describe(const QByteArray& name)
{
    // Latin-1 maps every byte to one character, so any bytes from the plan can go into a message
    // without a decoding failure.
    return QString::fromLatin1(name);
}

} // namespace

// Built once on first call from kRules, so it always has the rows' order and no name outside them.
const QByteArrayList& allowedParameters()
{
    static const QByteArrayList list = [] {
        QByteArrayList names;
        for (const ParameterRule& rule : kRules)
            names << rule.name;
        return names;
    }();
    return list;
}

QString checkParameter(const QByteArray& name, const QByteArray& value)
{
    const ParameterRule* rule = ruleFor(name);
    // Only the first 64 bytes of an unknown name are echoed back, however long the plan's name is.
    if (!rule)
        return QStringLiteral("%1 is not a parameter this program changes").arg(describe(name.left(64)));
    // Splitting on single blanks makes other spacing fail: a doubled blank either changes the
    // count or leaves an empty part that plainNumber refuses, so values must be normalized before
    // they get here.
    const QByteArrayList parts = value.split(' ');
    if (parts.size() != rule->numbers)
        return QStringLiteral("%1 takes %2 number(s) between single blanks")
            .arg(describe(name))
            .arg(rule->numbers);
    // Starting from the lower bound makes the fall check a no-op for the first number; for
    // tcp_rmem, "4096 131072 6291456" passes while "4096 100 200" stops at 100 with the falling
    // message.
    qint64 previous = rule->low;
    for (const QByteArray& part : parts) {
        const std::optional<qint64> n = plainNumber(part);
        if (!n || *n < rule->low || *n > rule->high)
            return QStringLiteral("%1 takes numbers from %2 to %3")
                .arg(describe(name))
                .arg(rule->low)
                .arg(rule->high);
        // Buffer sizes go minimum <= default <= maximum.
        if (*n < previous)
            return QStringLiteral("the numbers of %1 must not fall").arg(describe(name));
        previous = *n;
    }
    // An empty string means accepted, which is what Verdict::accepted looks for.
    return {};
}

QByteArray normalizedParameterValue(const QByteArray& value)
{
    // simplified trims both ends and turns every run of whitespace into one blank, e.g.
    // "4096\t131072   6291456\n" becomes "4096 131072 6291456", the form checkParameter splits.
    return value.simplified();
}

QString checkDropInText(const QByteArray& text, const QByteArray& present)
{
    if (text.size() > kMaxDropInSize)
        return QStringLiteral("the drop-in file is larger than %1 bytes").arg(kMaxDropInSize);
    if (!isValidUtf8(text))
        return QStringLiteral("the drop-in file is not valid UTF-8 or holds NUL");
    // seen holds keys already set by an earlier line; kept holds the present file's lines byte for
    // byte, untrimmed.
    QSet<QByteArray> seen;
    const QList<QByteArray> presentLines = present.split('\n');
    const QSet<QByteArray> kept(presentLines.cbegin(), presentLines.cend());
    int number = 0;
    // Lines are counted from 1 over every line, comments and blanks included, so a reported number
    // matches the line in an editor.
    for (const QByteArray& line : text.split('\n')) {
        ++number;
        const QByteArray trimmed = line.trimmed();
        // Lines starting with '#' or ';' are comments; they and blank lines pass unchecked.
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';'))
            continue;
        const qsizetype equals = trimmed.indexOf('=');
        // A line whose key is on the list is always checked, even when the present file has it
        // too, so an out-of-range value is not carried over. Any other line passes only as an
        // exact copy of a present line: an administrator's "vm.swappiness = 10" may stay as it is,
        // but an edited or new one is refused.
        const bool allowed = equals >= 0 && ruleFor(trimmed.left(equals).trimmed());
        if (!allowed && kept.contains(line))
            continue;
        // A line that reaches this point is new and not a comment, so it must have the "key =
        // value" form.
        if (equals < 0)
            return QStringLiteral("drop-in line %1 is neither a comment nor \"key = value\"").arg(number);
        const QByteArray key = trimmed.left(equals).trimmed();
        const QByteArray value = normalizedParameterValue(trimmed.mid(equals + 1));
        const QString reason = checkParameter(key, value);
        if (!reason.isEmpty())
            return QStringLiteral("drop-in line %1: %2").arg(number).arg(reason);
        // A key set twice is refused even when both values are valid.
        if (seen.contains(key))
            return QStringLiteral("drop-in line %1 sets %2 a second time").arg(number).arg(describe(key));
        seen.insert(key);
    }
    return {};
}

bool isValidUtf8(const QByteArray& text)
{
    // Walks the bytes as UTF-8 sequences: a lead byte gives the length, its payload bits and the
    // smallest code point that length may encode, and each continuation byte must be 10xxxxxx.
    // Stray continuation bytes 0x80 to 0xBF and lead bytes from 0xF8 up fall to the final else and
    // fail.
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        // NUL is refused here although UTF-8 can encode it.
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((c & 0xe0) == 0xc0) {
            length = 2, code = c & 0x1f, least = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3, code = c & 0x0f, least = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails before any byte past the end is read.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // Overlong forms, code points past U+10FFFF and UTF-16 surrogates fail: C0 80 decodes to
        // 0, below 0x80, and ED A0 80 decodes to 0xD800.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += length;
    }
    return true;
}

// Only size and encoding are checked; the hosts lines themselves are not parsed.
QString checkHostsText(const QByteArray& text)
{
    if (text.size() > kMaxHostsSize)
        return QStringLiteral("the hosts file is larger than %1 bytes").arg(kMaxHostsSize);
    if (!isValidUtf8(text))
        return QStringLiteral("the hosts file is not valid UTF-8 or holds NUL");
    return {};
}

// Checks the shape only: 24 bytes, dashes at indexes 8 and 15, digits in every place before index
// 15, and digits or lowercase hex letters after it, so uppercase hex is refused.
bool isBackupId(const QByteArray& id)
{
    // yyyyMMdd-hhmmss-xxxxxxxx
    if (id.size() != 24 || id.at(8) != '-' || id.at(15) != '-')
        return false;
    for (int i = 0; i < id.size(); ++i) {
        const char c = id.at(i);
        if (i == 8 || i == 15)
            continue;
        const bool digit = c >= '0' && c <= '9';
        if (i < 15 ? !digit : !(digit || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// An empty list of reasons counts as accepted.
bool Verdict::accepted() const
{
    for (const QString& reason : reasons)
        if (!reason.isEmpty())
            return false;
    return true;
}

// The first pass gives each entry its own reason and a target naming the thing it acts on; the
// second pass refuses what only the plan as a whole shows.
Verdict validatePlan(const Plan& plan, const QByteArray& presentDropIn)
{
    Verdict verdict;
    QHash<QByteArray, int> targetCount;
    QList<QByteArray> targets;
    bool changes = false;
    bool restores = false;
    for (const PlanEntry& e : plan.entries) {
        // Two entries with equal target strings act on the same thing.
        QString reason;
        QByteArray target;
        switch (e.kind) {
        case PlanEntry::Kind::Sysctl:
            reason = checkParameter(e.name, e.value);
            target = "sysctl " + e.name;
            break;
        case PlanEntry::Kind::Mtu:
            target = "mtu " + e.name;
            if (!isValidInterfaceName(e.name)) {
                reason = QStringLiteral("%1 cannot be an interface name").arg(describe(toHex(e.name)));
            } else if (!interfaceExists(e.name)) {
                reason = QStringLiteral("there is no interface %1").arg(describe(toHex(e.name)));
            } else {
                const MtuLimits limits = mtuLimits(e.name);
                if (e.mtu < limits.low || e.mtu > limits.high)
                    reason = QStringLiteral("the MTU of %1 must lie from %2 to %3")
                                 .arg(describe(toHex(e.name)))
                                 .arg(limits.low)
                                 .arg(limits.high);
            }
            break;
        case PlanEntry::Kind::WriteFile:
            // Hosts content is checked for size and encoding only; any other file is checked as
            // the drop-in, against the drop-in as it is now.
            reason = e.file == SystemFile::Hosts ? checkHostsText(e.value)
                                                 : checkDropInText(e.value, presentDropIn);
            target = "file " + fileName(e.file);
            break;
        // A removal has no content to check; it takes part only in the duplicate test.
        case PlanEntry::Kind::RemoveFile:
            target = "file " + fileName(e.file);
            break;
        case PlanEntry::Kind::Restore:
            if (!isBackupId(e.name))
                reason = QStringLiteral("not a backup's name");
            // All restores share one target, so a plan with two restores refuses both.
            target = "restore";
            restores = true;
            break;
        case PlanEntry::Kind::ListBackups:
            // Likewise, a second list-backups entry refuses both of them.
            target = "list-backups";
            break;
        }
        // Whether any entry reports changesSystem(), for the restore rule below.
        changes = changes || e.changesSystem();
        ++targetCount[target];
        targets << target;
        // One reason per entry in entry order, so index i of reasons always belongs to entry i.
        verdict.reasons << reason;
    }
    // Which of two entries for one thing was meant is not for the helper to guess.
    for (int i = 0; i < plan.entries.size(); ++i) {
        // An entry already refused for its own reason keeps that reason.
        if (!verdict.reasons.at(i).isEmpty())
            continue;
        // Every entry of a shared target is refused, not just the later one: a plan setting
        // tcp_sack twice gets both entries refused.
        if (targetCount.value(targets.at(i)) > 1)
            verdict.reasons[i] = QStringLiteral("more than one entry for the same thing");
        else if (restores && changes && plan.entries.at(i).kind == PlanEntry::Kind::Restore)
            verdict.reasons[i] = QStringLiteral("a restore stands alone in its plan");
    }
    // Filling every empty reason keeps accepted() false and tells the caller why a valid entry was
    // not applied.
    if (!verdict.accepted()) {
        for (QString& reason : verdict.reasons)
            if (reason.isEmpty())
                reason = QStringLiteral("not applied: another entry of the plan was refused");
    }
    return verdict;
}

} // namespace privileged
