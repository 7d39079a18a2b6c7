/*
 * Defines the line-based plan format: a header carrying kPlanVersion, one command per line, raw
 * contents after each "file" line, and a closing "end". serializePlan writes plans and parsePlan
 * reads them back strictly through Reader. Reader hands out lines and counted byte blocks,
 * tracking line numbers for error texts. The second half covers the helper's replies: answerLine
 * and backupLines write result lines and backup listings, and parseAnswers turns a whole reply
 * back into Answers. It also maps each SystemFile to its word in plans, its folders and its file
 * name.
 */
#include "Plan.h"

namespace privileged {

namespace {

// The header is a fixed word followed by kPlanVersion in decimal, so a plan of any other version
// fails the header comparison.
const QByteArray kHeader = QByteArrayLiteral("linkpace-plan ") + QByteArray::number(kPlanVersion);

// Plain decimal without sign or leading zeros, so that one number has one spelling.
std::optional<qint64> decimal(const QByteArray& text, int maxDigits = 18)
{
    // maxDigits bounds the value. The default of 18 digits stays inside qint64, and 9 digits stays
    // below INT_MAX. "0" alone is accepted but "007" is not.
    if (text.isEmpty() || text.size() > maxDigits || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool hasControlBytes(const QByteArray& line)
{
    // Bytes below 0x20 and DEL count, so a plan line can hold no tab and no carriage return.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// A plan line read from a byte stream: the position moves past the line and its '\n'.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // The length is checked before the missing newline, so an overlong last line reports its
    // length. Position and count advance before the control check, so that error names the line
    // just read.
    std::optional<QByteArray> line(QString* error)
    {
        const qsizetype end = m_bytes.indexOf('\n', m_pos);
        const qsizetype length = (end < 0 ? m_bytes.size() : end) - m_pos;
        if (length > kMaxLineLength) {
            *error = QStringLiteral("line %1 is longer than %2 bytes").arg(m_line + 1).arg(kMaxLineLength);
            return std::nullopt;
        }
        if (end < 0) {
            *error = QStringLiteral("the plan ends inside line %1").arg(m_line + 1);
            return std::nullopt;
        }
        QByteArray text = m_bytes.mid(m_pos, length);
        m_pos = end + 1;
        ++m_line;
        if (hasControlBytes(text)) {
            *error = QStringLiteral("line %1 holds a control character").arg(m_line);
            return std::nullopt;
        }
        return text;
    }

    std::optional<QByteArray> bytes(qint64 count, QString* error)
    {
        // Takes exactly count raw bytes, which may hold newlines, and requires a newline right
        // after them. The middle test catches count equal to all that is left, where at() would
        // read past the end.
        if (count > m_bytes.size() - m_pos || m_bytes.size() - m_pos - count < 1 ||
            m_bytes.at(m_pos + count) != '\n') {
            *error = QStringLiteral("the %1 bytes after line %2 are not there, followed by a line end")
                         .arg(count)
                         .arg(m_line);
            return std::nullopt;
        }
        QByteArray data = m_bytes.mid(m_pos, count);
        m_line += int(data.count('\n')) + 1;
        m_pos += count + 1;
        return data;
    }

    int lineNumber() const { return m_line; }

private:
    // This is a reference, so a Reader must not outlive the array it was built on.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    int m_line = 0;
};

} // namespace

QByteArray fileName(SystemFile file)
{
    // This is the file's word in plans and answers; fileLeafName gives its name on disk.
    return file == SystemFile::Hosts ? QByteArrayLiteral("hosts") : QByteArrayLiteral("sysctl-dropin");
}

std::optional<SystemFile> systemFileNamed(const QByteArray& name)
{
    if (name == "hosts")
        return SystemFile::Hosts;
    if (name == "sysctl-dropin")
        return SystemFile::SysctlDropIn;
    return std::nullopt;
}

QList<QByteArray> fileFolders(SystemFile file)
{
    if (file == SystemFile::Hosts)
        return {QByteArrayLiteral("etc")};
    return {QByteArrayLiteral("etc"), QByteArrayLiteral("sysctl.d")};
}

QByteArray fileLeafName(SystemFile file)
{
    return file == SystemFile::Hosts ? QByteArrayLiteral("hosts") : QByteArrayLiteral("90-linkpace.conf");
}

// For example, Hosts gives "/etc/hosts".
QString filePath(SystemFile file)
{
    QByteArray path;
    for (const QByteArray& folder : fileFolders(file))
        path += '/' + folder;
    return QString::fromLatin1(path + '/' + fileLeafName(file));
}

PlanEntry PlanEntry::sysctl(const QByteArray& name, const QByteArray& value)
{
    PlanEntry e;
    e.kind = Kind::Sysctl;
    e.name = name;
    e.value = value;
    return e;
}

PlanEntry PlanEntry::interfaceMtu(const QByteArray& interfaceName, int mtu)
{
    PlanEntry e;
    e.kind = Kind::Mtu;
    e.name = interfaceName;
    e.mtu = mtu;
    return e;
}

PlanEntry PlanEntry::writeFile(SystemFile file, const QByteArray& bytes)
{
    PlanEntry e;
    e.kind = Kind::WriteFile;
    e.file = file;
    e.value = bytes;
    return e;
}

PlanEntry PlanEntry::removeFile(SystemFile file)
{
    PlanEntry e;
    e.kind = Kind::RemoveFile;
    e.file = file;
    return e;
}

PlanEntry PlanEntry::restore(const QByteArray& backupId)
{
    PlanEntry e;
    e.kind = Kind::Restore;
    e.name = backupId;
    return e;
}

PlanEntry PlanEntry::listBackups()
{
    PlanEntry e;
    e.kind = Kind::ListBackups;
    return e;
}

QByteArray toHex(const QByteArray& bytes)
{
    return bytes.toHex();
}

std::optional<QByteArray> fromHex(const QByteArray& hex)
{
    // The digits are checked first because QByteArray::fromHex skips invalid characters instead of
    // failing. Empty hex gives empty bytes, which parsePlan refuses as an interface name.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

QByteArray serializePlan(const Plan& plan)
{
    // Interface names go out as hex, so any byte survives the blank-separated line. File contents
    // go out raw after a line giving their length, plus a newline, which is what Reader::bytes
    // expects.
    QByteArray out = kHeader + '\n';
    for (const PlanEntry& e : plan.entries) {
        switch (e.kind) {
        case PlanEntry::Kind::Sysctl:
            out += "sysctl " + e.name + ' ' + e.value + '\n';
            break;
        case PlanEntry::Kind::Mtu:
            out += "mtu " + toHex(e.name) + ' ' + QByteArray::number(e.mtu) + '\n';
            break;
        case PlanEntry::Kind::WriteFile:
            out +=
                "file " + fileName(e.file) + ' ' + QByteArray::number(e.value.size()) + '\n' + e.value + '\n';
            break;
        case PlanEntry::Kind::RemoveFile:
            out += "remove " + fileName(e.file) + '\n';
            break;
        case PlanEntry::Kind::Restore:
            out += "restore " + e.name + '\n';
            break;
        case PlanEntry::Kind::ListBackups:
            out += "list-backups\n";
            break;
        }
    }
    return out + "end\n";
}

std::optional<Plan> parsePlan(const QByteArray& bytes, PlanParseError* error)
{
    QString reason;
    const auto fail = [&](const QString& why) -> std::optional<Plan> {
        if (error)
            error->reason = why;
        return std::nullopt;
    };
    // The size limit is checked before any parsing, so a plan over kMaxPlanSize is rejected whole.
    if (bytes.size() > kMaxPlanSize)
        return fail(QStringLiteral("the plan is larger than %1 bytes").arg(kMaxPlanSize));
    Reader reader(bytes);
    const std::optional<QByteArray> header = reader.line(&reason);
    if (!header)
        return fail(reason);
    if (*header != kHeader)
        return fail(QStringLiteral("the plan does not start with \"%1\"").arg(QString::fromLatin1(kHeader)));

    Plan plan;
    for (;;) {
        // Running out of input before an "end" line is an error, so a cut-off plan is never
        // accepted.
        if (reader.atEnd())
            return fail(QStringLiteral("the plan has no \"end\""));
        const std::optional<QByteArray> line = reader.line(&reason);
        if (!line)
            return fail(reason);
        const int number = reader.lineNumber();
        const auto bad = [&](const char* why) {
            return fail(QStringLiteral("line %1: %2").arg(number).arg(QLatin1String(why)));
        };
        const qsizetype blank = line->indexOf(' ');
        const QByteArray command = blank < 0 ? *line : line->left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : line->mid(blank + 1);
        // Every argument but a parameter's value is one word, between single blanks.
        const QList<QByteArray> args = rest.isEmpty() ? QList<QByteArray>() : rest.split(' ');
        for (const QByteArray& arg : args)
            if (arg.isEmpty())
                return bad("an argument is empty or two blanks stand together");

        if (command == "end") {
            if (!args.isEmpty())
                return bad("\"end\" takes nothing");
            if (!reader.atEnd())
                return fail(QStringLiteral("something follows \"end\""));
            return plan;
        }
        if (command == "sysctl") {
            if (args.size() < 2)
                return bad("\"sysctl\" needs a name and a value");
            // The value is everything after the name and its blank, so it may hold blanks. For
            // example, "sysctl a.b 4096 87380" gives the value "4096 87380".
            plan.entries << PlanEntry::sysctl(args.at(0), rest.mid(args.at(0).size() + 1));
        } else if (command == "mtu") {
            if (args.size() != 2)
                return bad("\"mtu\" needs an interface and a number");
            const std::optional<QByteArray> name = fromHex(args.at(0));
            // Allowing at most 9 digits keeps the int cast below from overflowing.
            const std::optional<qint64> mtu = decimal(args.at(1), 9);
            if (!name || name->isEmpty())
                return bad("the interface name is not in hex");
            if (!mtu)
                return bad("the MTU is not a number");
            plan.entries << PlanEntry::interfaceMtu(*name, int(*mtu));
        } else if (command == "file") {
            if (args.size() != 2)
                return bad("\"file\" needs a file name and a byte count");
            const std::optional<SystemFile> file = systemFileNamed(args.at(0));
            if (!file)
                return bad("no such file");
            const std::optional<qint64> count = decimal(args.at(1));
            // The byte count may not exceed kMaxPlanSize; the bytes themselves are then taken by
            // Reader::bytes, which also demands the newline after them.
            if (!count || *count > kMaxPlanSize)
                return bad("the byte count is not a number of a plan's size");
            const std::optional<QByteArray> data = reader.bytes(*count, &reason);
            if (!data)
                return fail(reason);
            plan.entries << PlanEntry::writeFile(*file, *data);
        } else if (command == "remove") {
            if (args.size() != 1)
                return bad("\"remove\" needs a file name");
            const std::optional<SystemFile> file = systemFileNamed(args.at(0));
            if (!file)
                return bad("no such file");
            plan.entries << PlanEntry::removeFile(*file);
        } else if (command == "restore") {
            if (args.size() != 1)
                return bad("\"restore\" needs a backup");
            // The backup id is kept as it stands; BackupStore checks it with isBackupId when it
            // opens the backup.
            plan.entries << PlanEntry::restore(args.at(0));
        } else if (command == "list-backups") {
            if (!args.isEmpty())
                return bad("\"list-backups\" takes nothing");
            plan.entries << PlanEntry::listBackups();
        } else {
            return bad("unknown command");
        }
    }
}

// ----- answers ------------------------------------------------------------------------------

namespace {

// Answer texts stay on their line whatever a system message holds.
QByteArray oneLine(const QString& text)
{
    // Control bytes become blanks, and bytes of multibyte UTF-8 characters pass unchanged.
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return bytes;
}

QByteArray itemKindWord(PlanEntry::Kind kind)
{
    switch (kind) {
    case PlanEntry::Kind::Sysctl:
        return "sysctl";
    case PlanEntry::Kind::Mtu:
        return "mtu";
    case PlanEntry::Kind::WriteFile:
        return "file";
    // The default also covers RemoveFile; itemsOf never makes items of the other kinds.
    default:
        return "remove";
    }
}

} // namespace

QByteArray answerLine(const EntryAnswer& answer)
{
    // The four forms are "ok N", "undone N", "failed N NAME text" (with EIO when no error name is
    // known) and "refused N text". For example, entry 2 failing with ENOENT gives "failed 2
    // ENOENT" followed by its text.
    const QByteArray n = QByteArray::number(answer.entry);
    switch (answer.status) {
    case EntryAnswer::Status::Ok:
        return "ok " + n + '\n';
    case EntryAnswer::Status::Failed:
        return "failed " + n + ' ' + (answer.errorName.isEmpty() ? QByteArray("EIO") : answer.errorName) +
               ' ' + oneLine(answer.text) + '\n';
    case EntryAnswer::Status::Undone:
        return "undone " + n + '\n';
    case EntryAnswer::Status::Refused:
        break;
    }
    return "refused " + n + ' ' + oneLine(answer.text) + '\n';
}

QByteArray backupLines(const BackupSummary& backup)
{
    // A "backup id time count" line is followed by count item lines, which tells parseAnswers how
    // many item lines belong to it. The time is ISO 8601 in UTC and contains no blank, so it stays
    // one word.
    QByteArray out = "backup " + backup.id + ' ' + backup.created.toUTC().toString(Qt::ISODate).toLatin1() +
                     ' ' + QByteArray::number(backup.items.size()) + '\n';
    for (const BackupItem& item : backup.items) {
        out += "item " + itemKindWord(item.kind) + ' ';
        if (item.kind == PlanEntry::Kind::Sysctl)
            out += item.name + ' ' + item.oldValue;
        else if (item.kind == PlanEntry::Kind::Mtu)
            out += toHex(item.name) + ' ' + item.oldValue;
        else if (item.kind == PlanEntry::Kind::WriteFile)
            out += fileName(item.file) + ' ' + item.oldValue;
        else
            out += fileName(item.file);
        out += '\n';
    }
    return out;
}

// Reads a reply line by line, skipping empty lines, and nothing may follow "done". On any
// unexpected line it sets error and returns what was parsed so far, so a caller must check error
// and not only the result.
Answers parseAnswers(const QByteArray& bytes, QString* error)
{
    Answers answers;
    const auto fail = [&](const QByteArray& line) {
        if (error)
            *error = QStringLiteral("unexpected answer: %1").arg(QString::fromUtf8(line.left(200)));
        return answers;
    };
    int itemsLeft = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        if (answers.done)
            return fail(line);
        const QList<QByteArray> words = line.split(' ');
        const QByteArray& word = words.first();
        // While a backup's items are outstanding, each line must be an item line, and the count
        // decides where they stop.
        if (itemsLeft > 0) {
            if (word != "item" || words.size() < 3)
                return fail(line);
            BackupItem item;
            const QByteArray kind = words.at(1);
            if (kind == "sysctl" && words.size() >= 4) {
                item.kind = PlanEntry::Kind::Sysctl;
                item.name = words.at(2);
                // The value is the rest of the line after the name. The search starts at byte 12,
                // just past "item sysctl ", so it finds the blank that ends the name.
                item.oldValue = line.mid(line.indexOf(' ', 12) + 1);
            } else if (kind == "mtu" && words.size() == 4 && fromHex(words.at(2))) {
                item.kind = PlanEntry::Kind::Mtu;
                item.name = *fromHex(words.at(2));
                item.oldValue = words.at(3);
            } else if ((kind == "file" && words.size() == 4) || (kind == "remove" && words.size() == 3)) {
                const std::optional<SystemFile> file = systemFileNamed(words.at(2));
                if (!file)
                    return fail(line);
                item.kind = kind == "file" ? PlanEntry::Kind::WriteFile : PlanEntry::Kind::RemoveFile;
                item.file = *file;
                item.oldValue = kind == "file" ? words.at(3) : QByteArray();
            } else {
                return fail(line);
            }
            answers.backups.last().items << item;
            --itemsLeft;
            continue;
        }
        bool ok = false;
        if (word == "done" && words.size() == 1) {
            answers.done = true;
        } else if (word == "backup" && words.size() == 4) {
            BackupSummary backup;
            backup.id = words.at(1);
            backup.created = QDateTime::fromString(QString::fromLatin1(words.at(2)), Qt::ISODate).toUTC();
            itemsLeft = words.at(3).toInt(&ok);
            // A count that is not a number, a negative count or a time that does not parse rejects
            // the line.
            if (!ok || itemsLeft < 0 || !backup.created.isValid())
                return fail(line);
            answers.backups << backup;
        } else if ((word == "ok" || word == "failed" || word == "refused" || word == "undone") &&
                   words.size() >= 2) {
            EntryAnswer answer;
            answer.entry = words.at(1).toInt(&ok);
            if (!ok || answer.entry < 0)
                return fail(line);
            if (word == "ok" || word == "undone") {
                if (words.size() != 2)
                    return fail(line);
                if (word == "undone")
                    answer.status = EntryAnswer::Status::Undone;
            } else if (word == "failed") {
                if (words.size() < 3)
                    return fail(line);
                answer.status = EntryAnswer::Status::Failed;
                answer.errorName = words.at(2);
                answer.text = QString::fromUtf8(words.mid(3).join(' '));
            } else {
                answer.status = EntryAnswer::Status::Refused;
                answer.text = QString::fromUtf8(words.mid(2).join(' '));
            }
            answers.entries << answer;
        } else {
            return fail(line);
        }
    }
    // A reply that stops inside a listing reports an error but still returns the part parsed. A
    // missing "done" shows only as answers.done staying false.
    if (itemsLeft > 0 && error)
        *error = QStringLiteral("the answer ends inside a backup");
    return answers;
}

} // namespace privileged
