/*
 * Finds the warnings for a hosts load: names from the important-names list that an entry blocks or
 * redirects, names repeated in later lines, and oversized files. ImportantNames::parse fills an
 * exact table and a "below" table whose keys are views into the lowered strings it keeps. Both
 * FindHostsWarnings overloads gather non-comment rows as EntryLine views in line order and share
 * one pass. That pass parses each distinct address spelling once, checks every name against the
 * list and remembers each name's first use per address family, so later uses are sorted into
 * duplicates or conflicts. HostsWarningsHtml then turns the capped lists into escaped rich text.
 */
#include "HostsWarnings.h"

#include "Messages.h"
#include "TextHelpers.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>

namespace {

// A name this long is shown by its start and its end, so the domain that made it important
// stays in view; a hostile file may hold names of megabytes.
constexpr qsizetype kShownNameHalf = 40;
// The list file is a few kilobytes; anything far beyond is not the program's list.
constexpr qint64 kImportantNamesMaxBytes = 4 * 1024 * 1024;

// Space, tab, carriage return and every other control character all separate words.
bool isSeparator(QChar c)
{
    return c.unicode() <= 0x20;
}

// Lower case, without the one trailing dot that names the root (www.example.com. resolves as
// www.example.com).
QStringView withoutRootDot(QStringView name)
{
    // Only one dot is removed: "a.." becomes "a.". The function does not change letter case.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// Lets callers skip a lowered copy when the name is already lower case.
bool needsLowering(QStringView name)
{
    for (QChar c : name) {
        if (c.isUpper())
            return true;
    }
    return false;
}

QString shortened(const QString& text)
{
    // Up to 81 characters are returned whole. Longer text becomes 40 leading characters, an
    // ellipsis and 40 trailing ones, and each side gives up one character rather than split a
    // surrogate pair.
    if (text.size() <= 2 * kShownNameHalf + 1)
        return text;
    qsizetype head = kShownNameHalf;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = kShownNameHalf;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

enum class Family
{
    None,
    V4,
    V6
};

struct AddressInfo
{
    // None means the text is not an address the resolver accepts.
    Family family = Family::None;
    QString key; // the address in one spelling, so 127.000.000.001 and 127.0.0.1 compare equal
    bool blocking = false;
};

// The address as the resolver reads it (inet_pton, a scope after "%" for IPv6); anything else
// makes the resolver pass the line over.
AddressInfo addressInfo(QStringView text)
{
    AddressInfo info;
    // Rejects very long words cheaply, before any conversion.
    if (text.size() > INET6_ADDRSTRLEN + 64)
        return info;
    // Characters outside Latin-1 become '?', which inet_pton then rejects.
    QByteArray bytes = text.toLatin1();
    QByteArray scope;
    // The scope keeps its '%' and becomes part of the key.
    if (const qsizetype percent = bytes.indexOf('%'); percent >= 0) {
        scope = bytes.mid(percent);
        bytes.truncate(percent);
    }
    char spelled[INET6_ADDRSTRLEN] = {};
    unsigned char v4[4] = {};
    unsigned char v6[16] = {};
    if (scope.isEmpty() && ::inet_pton(AF_INET, bytes.constData(), v4) == 1) {
        info.family = Family::V4;
        info.blocking =
            v4[0] == 127 || std::all_of(std::begin(v4), std::end(v4), [](unsigned char b) { return b == 0; });
        ::inet_ntop(AF_INET, v4, spelled, sizeof spelled);
    } else if (::inet_pton(AF_INET6, bytes.constData(), v6) == 1) {
        info.family = Family::V6;
        const bool zeroHead = std::all_of(v6, v6 + 15, [](unsigned char b) { return b == 0; });
        info.blocking = zeroHead && (v6[15] == 0 || v6[15] == 1); // :: and ::1
        ::inet_ntop(AF_INET6, v6, spelled, sizeof spelled);
    } else {
        return info;
    }
    // The key is inet_ntop's canonical spelling plus the scope, so "0:0:0:0:0:0:0:1" and "::1"
    // share the key "::1".
    info.key = QString::fromLatin1(spelled) + QString::fromLatin1(scope);
    return info;
}

// Kept for every name of a block list: as small as it can be, as the table is that large.
struct FirstUse
{
    // A LineIndex, and an index into both the addresses and spellings lists of findWarnings.
    qint32 line = 0;
    qint32 address = 0; // in the pass's list of parsed addresses, with its spelling as written
};

} // namespace

ImportantNames ImportantNames::parse(const QString& text)
{
    ImportantNames names;
    // Stays -1 until the first header. Names that come before any header fall under a category
    // with an empty name.
    int category = -1;
    // A repeated "[bank]" header reuses its index.
    const auto categoryIndex = [&names](const QString& name) {
        const qsizetype at = names.m_categories.indexOf(name);
        if (at >= 0)
            return int(at);
        names.m_categories.append(name);
        return int(names.m_categories.size() - 1);
    };
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        // Trimming also drops the '\r' of CRLF files.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // "[ bank ]" names the category "bank".
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            category = categoryIndex(line.mid(1, line.size() - 2).trimmed().toString());
            continue;
        }
        // A line with two words is not a name and is skipped.
        if (line.contains(QLatin1Char(' ')) || line.contains(QLatin1Char('\t')))
            continue;
        // "*.bank.example" becomes a below rule for "bank.example".
        const bool below = line.startsWith(QLatin1String("*."));
        QStringView name = withoutRootDot(below ? line.mid(2) : line);
        // "*.com" would take a whole top-level domain, and a label may not be empty.
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")) ||
            name.contains(QLatin1Char('*')) || (below && !name.contains(QLatin1Char('.'))))
            continue;
        if (category < 0)
            category = categoryIndex(QString());
        // The keys view the character data of the string kept in m_keep, which stays in place as
        // the list grows. A name listed twice keeps the category of its later line.
        names.m_keep.append(name.toString().toLower());
        QHash<QStringView, int>& table = below ? names.m_below : names.m_exact;
        table.insert(QStringView(names.m_keep.constLast()), category);
    }
    return names;
}

ImportantNames ImportantNames::load(const QString& path)
{
    QFile file(path);
    // A file over 4 MB is treated like a missing one: the list is empty.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kImportantNamesMaxBytes)
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

std::optional<QString> ImportantNames::categoryOf(QStringView name) const
{
    // A name that is only "." gives none.
    name = withoutRootDot(name);
    if (name.isEmpty())
        return std::nullopt;
    QString lowered;
    if (needsLowering(name)) {
        lowered = name.toString().toLower();
        name = lowered;
    }
    // An exact rule wins over a below rule.
    if (const auto it = m_exact.constFind(name); it != m_exact.cend())
        return m_categories.at(it.value());
    // The name itself and each name above it, label by label: www.bank.example, bank.example,
    // example. A rule can only match at a dot, so evil-bank.example never meets bank.example.
    for (QStringView rest = name;;) {
        if (const auto it = m_below.constFind(rest); it != m_below.cend())
            return m_categories.at(it.value());
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return std::nullopt;
        rest = rest.mid(dot + 1);
    }
}

QString ImportantNamesFile(const QString& appDir)
{
    return appDir + QStringLiteral("/hosts/important-names.txt");
}

bool IsBlockingHostsAddress(QStringView address)
{
    // Text that is no address gives false.
    return addressInfo(address).blocking;
}

namespace {

struct EntryLine
{
    qint32 LineIndex = 0;
    QStringView LineText;
};

HostsWarnings findWarnings(std::vector<EntryLine>& entries, qsizetype lineCount, qint64 fileBytes,
                           const ImportantNames& names);

// The load groups the rows by kind; which line wins is a matter of the file's order.
template <typename Row>
HostsWarnings findWarnings(const QList<Row>& rows, qint64 fileBytes, const ImportantNames& names)
{
    std::vector<EntryLine> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows) {
        // Only the views are stored, so the rows must outlive the pass.
        if (row.Kind != HostsLineKind::Comment)
            entries.push_back({row.LineIndex, row.LineText});
    }
    const auto byLine = [](const EntryLine& a, const EntryLine& b) { return a.LineIndex < b.LineIndex; };
    // Sorting happens only when the rows are out of line order. The stable sort keeps rows with
    // equal indices in their given order.
    if (!std::is_sorted(entries.begin(), entries.end(), byLine))
        std::stable_sort(entries.begin(), entries.end(), byLine);
    // lineCount is every row, comment rows included.
    return findWarnings(entries, rows.size(), fileBytes, names);
}

} // namespace

HostsWarnings FindHostsWarnings(const QList<HostsLine>& rows, qint64 fileBytes, const ImportantNames& names)
{
    return findWarnings(rows, fileBytes, names);
}

HostsWarnings FindHostsWarnings(const HostsRowBuilder& rows, qint64 fileBytes, const ImportantNames& names)
{
    std::vector<EntryLine> entries;
    entries.reserve(rows.lineCount());
    for (qsizetype line = 0; line < rows.lineCount(); ++line) {
        if (rows.kind(line) != HostsLineKind::Comment)
            entries.push_back({qint32(line), rows.view(line).LineText});
    }
    return findWarnings(entries, rows.lineCount(), fileBytes, names);
}

namespace {

HostsWarnings findWarnings(std::vector<EntryLine>& entries, qsizetype lineCount, qint64 fileBytes,
                           const ImportantNames& names)
{
    HostsWarnings warnings;
    warnings.fileBytes = fileBytes;
    // Counts are stored as qint32.
    warnings.lineCount = qint32(lineCount);
    warnings.entryCount = qint32(entries.size());

    // Block lists repeat the same address on every line: each spelling is parsed once. The
    // keys and the names below point into the rows' texts, which outlive this pass; only names
    // that need lowering are copied.
    QHash<QStringView, qint32> addressIndex;
    std::vector<AddressInfo> addresses;
    std::vector<QStringView> spellings; // each address as first written
    QHash<QStringView, FirstUse> seen[2];
    seen[0].reserve(entries.size());
    // Keeps the lowered copies alive, since keys in seen view them.
    QList<QString> lowered;
    for (const EntryLine* row = entries.data(); row != entries.data() + entries.size(); ++row) {
        QStringView text(row->LineText);
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            text.truncate(hash);
        qsizetype at = 0;
        // Skips separators and returns the next word, or an empty view at the end of the text.
        const auto nextWord = [&text, &at]() -> QStringView {
            while (at < text.size() && isSeparator(text.at(at)))
                ++at;
            const qsizetype start = at;
            while (at < text.size() && !isSeparator(text.at(at)))
                ++at;
            return text.mid(start, at - start);
        };
        const QStringView address = nextWord();
        if (address.isEmpty())
            continue;
        // The cache is keyed by the spelling exactly as written. Two spellings of one address are
        // parsed separately but share a key.
        auto known = addressIndex.constFind(address);
        if (known == addressIndex.cend()) {
            known = addressIndex.insert(address, qint32(addresses.size()));
            addresses.push_back(addressInfo(address));
            spellings.push_back(address);
        }
        const qint32 infoIndex = known.value();
        const AddressInfo& info = addresses[infoIndex];
        // A line whose first word is no address is skipped whole, names included.
        if (info.family == Family::None)
            continue;
        QHash<QStringView, FirstUse>& firstUses = seen[info.family == Family::V4 ? 0 : 1];
        for (QStringView name = nextWord(); !name.isEmpty(); name = nextWord()) {
            // Every use of a listed name is reported, repeats too.
            if (const std::optional<QString> category = names.categoryOf(name)) {
                ImportantNameUse use{row->LineIndex, name.toString(), address.toString(), *category};
                if (info.blocking)
                    warnings.blockedImportant.add(std::move(use));
                else
                    warnings.redirectedImportant.add(std::move(use));
            }
            // "Example.COM." and "example.com" give the same key.
            QStringView key = withoutRootDot(name);
            if (key.isEmpty())
                continue;
            if (needsLowering(key)) {
                lowered.append(key.toString().toLower());
                key = lowered.constLast();
            }
            const auto first = firstUses.constFind(key);
            if (first == firstUses.cend()) {
                // The first use is never overwritten, so each later use is compared with the line
                // the resolver uses.
                firstUses.insert(key, FirstUse{row->LineIndex, infoIndex});
                continue;
            }
            const FirstUse& earlier = first.value();
            if (earlier.line == row->LineIndex)
                continue; // the same name twice in one line is still one entry
            const AddressInfo& earlierInfo = addresses[earlier.address];
            RepeatedName repeat{name.toString(), earlier.line, spellings[earlier.address].toString(),
                                row->LineIndex, address.toString()};
            if (earlier.address == infoIndex || earlierInfo.key == info.key ||
                (earlierInfo.blocking && info.blocking))
                warnings.duplicates.add(std::move(repeat));
            else
                warnings.conflicts.add(std::move(repeat));
        }
    }
    // Over 1 MiB, or over 10000 entry lines.
    warnings.large = fileBytes > kLargeHostsFileBytes || warnings.entryCount > kLargeHostsFileEntries;
    return warnings;
}

} // namespace

QString ImportantCategoryText(const QString& category)
{
    static const struct
    {
        const char* name;
        const QString* text;
    } known[] = {
        {"bank", &msg::MESSAGE_HV_CATEGORY_BANK},
        {"system-update", &msg::MESSAGE_HV_CATEGORY_SYSTEM_UPDATE},
        {"browser-update", &msg::MESSAGE_HV_CATEGORY_BROWSER_UPDATE},
        {"security", &msg::MESSAGE_HV_CATEGORY_SECURITY},
        {"search", &msg::MESSAGE_HV_CATEGORY_SEARCH},
        {"mail", &msg::MESSAGE_HV_CATEGORY_MAIL},
    };
    // Names listed before any header show as "other".
    if (category.isEmpty())
        return msg::MESSAGE_HV_CATEGORY_OTHER;
    for (const auto& entry : known) {
        // Compared without regard to case, so "Bank" finds the bank text.
        if (category.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return *entry.text;
    }
    return category;
}

namespace {

// One paragraph: the heading (rich text of the message table), then the items as escaped
// plain text, one a line, and how many more there are.
template <typename T, typename Item>
void appendSection(QString& html, const QString& heading, const CappedList<T>& list, Item itemText)
{
    // An empty list adds no paragraph, not even its heading.
    if (list.isEmpty())
        return;
    // The heading is rich text from the message table and is not escaped.
    html += QStringLiteral("<p>") + heading;
    for (const T& item : list.shown)
        html += QStringLiteral("<br>&nbsp;&nbsp;") + itemText(item).toHtmlEscaped();
    // If 25 items were found and 20 are shown, the count "5" fills the message.
    if (list.total > list.shown.size())
        html += QStringLiteral("<br>&nbsp;&nbsp;") +
                FillPlaceholders(msg::MESSAGE_HV_WARN_MORE, {QString::number(list.total - list.shown.size())})
                    .toHtmlEscaped();
    html += QStringLiteral("</p>");
}

QString nameUseText(const ImportantNameUse& use)
{
    // Fills, in order: the stored LineIndex, the shortened name, the shortened address and the
    // category text.
    return FillPlaceholders(msg::MESSAGE_HV_WARN_ITEM_NAME,
                            {QString::number(use.line), shortened(use.name), shortened(use.address),
                             ImportantCategoryText(use.category)});
}

QString repeatText(const QString& message, const RepeatedName& repeat)
{
    return FillPlaceholders(message, {shortened(repeat.name), QString::number(repeat.firstLine),
                                      shortened(repeat.firstAddress), QString::number(repeat.laterLine),
                                      shortened(repeat.laterAddress)});
}

} // namespace

QString HostsWarningsHtml(const HostsWarnings& warnings)
{
    QString html;
    // The sections appear in a fixed order: redirected important names, blocked ones, conflicts,
    // duplicates, then the size note.
    appendSection(html, msg::MESSAGEHTML_HV_WARN_DANGEROUS, warnings.redirectedImportant, nameUseText);
    appendSection(html, msg::MESSAGEHTML_HV_WARN_BLOCKED, warnings.blockedImportant, nameUseText);
    appendSection(html, msg::MESSAGEHTML_HV_WARN_CONFLICTS, warnings.conflicts,
                  [](const RepeatedName& r) { return repeatText(msg::MESSAGE_HV_WARN_ITEM_CONFLICT, r); });
    appendSection(html, msg::MESSAGEHTML_HV_WARN_DUPLICATES, warnings.duplicates,
                  [](const RepeatedName& r) { return repeatText(msg::MESSAGE_HV_WARN_ITEM_DUPLICATE, r); });
    if (warnings.large) {
        // Rounds up: 1048577 bytes show as 1025 KB.
        const qint64 kilobytes = (warnings.fileBytes + 1023) / 1024;
        html += QStringLiteral("<p>") +
                FillPlaceholders(msg::MESSAGEHTML_HV_WARN_LARGE,
                                 {QString::number(kilobytes), QString::number(warnings.lineCount),
                                  QString::number(warnings.entryCount)}) +
                QStringLiteral("</p>");
    }
    return html;
}
