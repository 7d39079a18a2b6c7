/*
 * Rebuilds strings character by character. ReplaceAllText searches an upper-cased copy and copies
 * spans of the original text. FillPlaceholders and AccessibleNameOf each scan their input once.
 */
#include "TextHelpers.h"

#include "AnsiText.h"

QString ReplaceAllText(const QString& text, const QString& pattern, const QString& replacement)
{
    if (pattern.isEmpty() || text.isEmpty())
        return text;
    const QString upperText = platform::localeUpper(text);
    const QString upperPattern = platform::localeUpper(pattern);
    // Upper-casing may change a text's length (ß becomes SS); positions then no longer line up,
    // and the character-wise case-insensitive search serves instead.
    const bool aligned = upperText.size() == text.size() && upperPattern.size() == pattern.size();
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Positions found in upperText are valid in text only because the lengths match.
        const qsizetype at = aligned ? upperText.indexOf(upperPattern, pos) : text.indexOf(pattern, pos, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(pos, at - pos);
        out += replacement;
        // Resuming after the match means replacement text is never searched. For example, "aXa"
        // with "x" replaced by "xx" gives "axxa".
        pos = at + pattern.size();
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString AccessibleNameOf(const QString& caption)
{
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" stands for one ampersand; a single one marks the mnemonic.
        if (caption.at(i) == QLatin1Char('&')) {
            // A lone '&' at the end is dropped. "Save &&&As:" becomes "Save &As".
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                name += caption.at(++i);
            continue;
        }
        name += caption.at(i);
    }
    name = name.trimmed();
    // Trimming first lets "Name :" lose its colon and become "Name".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString FillPlaceholders(const QString& text, const QStringList& values)
{
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            // Only one digit is read, and non-digits give -1. With values {"a","b"}, "%2%1%3%12"
            // becomes "ba%3a2".
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
