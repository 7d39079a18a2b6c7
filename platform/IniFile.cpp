/*
 * Reads a settings file within a size limit, decodes it to text and keeps every entry as a flat
 * list of section, key and value in file order. Lookups scan that list from the start, so load or
 * parse must run before any lookup, and each parse replaces all that an earlier one kept.
 */
#include "IniFile.h"

#include "AnsiText.h"
#include "DataFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace platform {

bool IniFile::load(const QString& path, QString* error)
{
    DataFileResult result;
    const std::optional<QByteArray> bytes = readDataFile(path, datalimit::kSettingsFile, &result);
    if (!bytes) {
        if (error)
            *error = result.reason;
        return false;
    }
    parse(decodeTextFile(*bytes));
    return true;
}

void IniFile::parse(const QString& text)
{
    // Parsing a second text keeps only that text's entries.
    m_entries.clear();
    QString section;
    bool inSection = false;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // The name runs to the first ']' or, when there is none, to the end of the line, so "[
            // Net ]x" gives "Net".
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = true;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines before the first section header and lines without '=' are dropped. A repeated key
        // is kept in the list but never found, because value returns the first match.
        if (!inSection || eq < 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // Only a matching pair of quotes is removed: "\"a\"" gives a, while "\"a'" stays as
        // written.
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
                                  (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        m_entries.append({section, line.left(eq).trimmed(), value});
    }
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    for (const Entry& e : m_entries)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return std::nullopt;
}

QString IniFile::string(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniFile::integer(const QString& section, const QString& key, int fallback) const
{
    const auto text = value(section, key);
    if (!text)
        return fallback;
    int i = 0;
    bool negative = false;
    if (i < text->size() && (text->at(i) == QLatin1Char('-') || text->at(i) == QLatin1Char('+')))
        negative = text->at(i++) == QLatin1Char('-');
    const int start = i;
    qint64 number = 0;
    // Reading stops at the first non-digit, so "12ms" gives 12. It also stops once the number
    // reaches 2^31, so the 64-bit sum cannot overflow. A text with no digit after the sign, such
    // as "-" or "x", gives the fallback.
    while (i < text->size() && text->at(i).isDigit() && number < 0x80000000LL)
        number = number * 10 + text->at(i++).digitValue();
    if (i == start)
        return fallback;
    return int(negative ? -number : number);
}

QStringList IniFile::sections() const
{
    QStringList list;
    // Names are unique regardless of letter case and keep the order in which they first appear.
    for (const Entry& e : m_entries)
        if (!list.contains(e.section, Qt::CaseInsensitive))
            list.append(e.section);
    return list;
}

} // namespace platform
