/*
 * Converts the text of Firefox profile files to lines and style pieces and back again.
 * ParseStyleText cuts a style file into StyleItems that keep the user's text as written, alongside
 * a normalized form with spaces and line breaks removed. HasMarkers tests that upper-cased form
 * against two marker strings per StyleRule. OwnRule builds the program's own rules through the
 * same normalize, so they are recognised the same way as parsed ones. StyleText and PrefText write
 * everything back with CR LF endings. DecodeProfileText and EncodeProfileText form a pair, and the
 * faithful flag reports whether the decoded text could be rewritten without losing bytes.
 */
#include "FirefoxFiles.h"

#include "AnsiText.h"

#include <QStringDecoder>

#include <algorithm>

namespace firefox {

namespace {

// Lines split at CR LF, CR or LF; a line break at the very end starts no further line. The
// breaks are found character by character: a text that is not valid UTF-16 (an unpaired
// surrogate from a damaged file) still splits where its line ends are.
QStringList splitLinesImpl(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break: for "a\r\nb", i steps over the LF, start
        // becomes 3, and the lines are "a" and "b". For "a\n\n" the lines are "a" and "", with no
        // third line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString withCrLf(const QString& text)
{
    // Joining drops the final break that splitting discarded, so one is appended only when the
    // text ended with CR or LF: "a\nb\n" becomes "a\r\nb\r\n".
    return splitLinesImpl(text).join(QStringLiteral("\r\n")) +
           (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                 : QString());
}

QString normalize(const QString& text)
{
    // Only space, CR and LF are removed; tabs and other characters stay in the normalized form.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out.append(c);
    return out;
}

QString respace(const QString& normalized)
{
    // Spacing for display only, since recognition uses the normalized form:
    // "hbox#browser{direction:rtl;}" becomes "hbox#browser { direction: rtl;  }".
    QString out = normalized;
    out.replace(QLatin1Char('{'), QStringLiteral(" { "));
    out.replace(QLatin1Char(':'), QStringLiteral(": "));
    out.replace(QLatin1Char(';'), QStringLiteral("; "));
    out.replace(QLatin1Char('}'), QStringLiteral(" }"));
    return out;
}

struct Markers
{
    const char* first;
    const char* second;
};

// The markers are upper case without spaces, because HasMarkers compares them with the normalized
// text after toUpper.
Markers markersOf(StyleRule rule)
{
    switch (rule) {
    case StyleRule::TabColor:
        return {"TAB[SELECTED=\"TRUE\"]{", "BACKGROUND-COLOR"};
    case StyleRule::Marquee:
        return {"MARQUEE{", "-BINDING:NONE"};
    case StyleRule::SidebarInner:
        return {"HBOX#BROWSER>VBOX{", "DIRECTION:LTR"};
    case StyleRule::SidebarOuter:
        return {"HBOX#BROWSER{", "DIRECTION:RTL"};
    }
    return {"", ""};
}

// A colour component as the rule gives it: a decimal number, 128 when it is none, low 8 bits.
int colorPart(const QString& text)
{
    // Examples: " 300" gives 300 & 0xff = 44, and "x" gives 128.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return (ok ? value : 128) & 0xff;
}

} // namespace

QStringList SplitLines(const QString& text)
{
    return splitLinesImpl(text);
}

// A rule the program writes: re-spaced from its normalized form.
StyleItem OwnRule(StyleRule rule, int red, int green, int blue)
{
    StyleItem item;
    // normalized comes from the raw rule text rather than from the re-spaced text, so it equals
    // what ParseStyleText would produce for the same rule read back.
    item.normalized = normalize(StyleRuleText(rule, red, green, blue));
    item.text = respace(item.normalized);
    item.recognisable = true;
    return item;
}

bool FindPrefLine(const QStringList& lines, const QString& name, int& index, QString& value)
{
    // Cleared first, so a failed search leaves index at -1 and value empty.
    index = -1;
    value.clear();
    const QString upperName = name.toUpper();
    // Firefox ignores what stands in comments; a name mentioned there is not the preference,
    // and replacing that line would leave the real one in force.
    bool inBlockComment = false;
    // Lines are visited from the first because inBlockComment carries state from one line to the
    // next. The search stops at the first line whose code holds the name anywhere as a substring.
    for (int i = 0; i < lines.size(); ++i) {
        if (CodeOfLine(lines.at(i), inBlockComment).toUpper().trimmed().contains(upperName)) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    const QString& line = lines.at(index);
    // The comma is looked for in the full stored line, comments included: for user_pref("a.b", 5);
    // the value is " 5);" trimmed and stripped to "5".
    const int comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        value = line;
        return true;
    }
    value = line.mid(comma + 1).trimmed();
    value.remove(QLatin1Char(' '));
    value.remove(QLatin1Char(')'));
    value.remove(QLatin1Char(';'));
    return true;
}

QString CodeOfLine(const QString& line, bool& inBlockComment)
{
    QString code;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (inBlockComment) {
            const qsizetype close = line.indexOf(QLatin1String("*/"), i);
            if (close < 0)
                return code;
            inBlockComment = false;
            i = close + 2;
            code += QLatin1Char(' '); // a comment parts what stands either side of it
            continue;
        }
        const QChar c = line.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('/'))
            return code;
        if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('*')) {
            inBlockComment = true;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Comment marks inside a string are text ("http://..."); a string ends with its line.
            const qsizetype start = i++;
            // Only the opening quote character closes the string, and a backslash skips the
            // character after it. An unterminated string runs to the line's end, where the min
            // below keeps i at n.
            while (i < n && line.at(i) != c) {
                if (line.at(i) == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            i = std::min(i + 1, n);
            code += line.mid(start, i - start);
            continue;
        }
        code += c;
        ++i;
    }
    return code;
}

// Pieces end after a "}" that closes a top-level block, after a ";" outside any block, and
// around comments between rules; braces and semicolons inside strings and comments do not
// count. Only plain rules (one level of braces) are matched against the program's markers:
// comments, at-rules and nested blocks are the user's and pass through as they stand.
StyleList ParseStyleText(const QString& text)
{
    StyleList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool blankLine = false;
    // Pieces are trimmed, and empty ones are dropped. blankLineBefore is only set after a piece
    // has been kept, so leading blank lines are lost.
    auto addItem = [&](qsizetype from, qsizetype to, bool plainRule) {
        const QString piece = text.mid(from, to - from).trimmed();
        if (piece.isEmpty())
            return;
        StyleItem item;
        item.text = piece;
        item.normalized = normalize(piece);
        item.recognisable = plainRule;
        item.blankLineBefore = blankLine && !items.isEmpty();
        items.append(item);
    };
    while (i < n) {
        int lineBreaks = 0;
        while (i < n && text.at(i).isSpace()) {
            // CR LF counts once, through its LF, and a lone CR counts as one break. Two breaks in
            // the whitespace before a piece mean a blank line separated it from the previous one.
            if (text.at(i) == QLatin1Char('\n') ||
                (text.at(i) == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))))
                ++lineBreaks;
            ++i;
        }
        blankLine = lineBreaks >= 2;
        if (i >= n)
            break;
        const qsizetype start = i;
        // A comment between pieces becomes its own non-recognisable piece; an unclosed one runs to
        // the end of the text.
        if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            addItem(start, i, false);
            continue;
        }
        int depth = 0;
        int maxDepth = 0;
        bool ended = false;
        while (i < n && !ended) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
                const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
                i = close < 0 ? n : close + 2;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                ++i;
                // Inside a piece, a string ends at its quote or at a line feed, so a broken string
                // cannot swallow the rest of the file.
                while (i < n && text.at(i) != c && text.at(i) != QLatin1Char('\n')) {
                    if (text.at(i) == QLatin1Char('\\'))
                        ++i;
                    ++i;
                }
                ++i;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            // i moves past the character before the braces are counted. A "}" that brings depth to
            // zero or below (a stray one at the top level too) ends the piece.
            ++i;
            if (c == QLatin1Char('{')) {
                maxDepth = std::max(maxDepth, ++depth);
            } else if (c == QLatin1Char('}')) {
                if (--depth <= 0)
                    ended = true;
            } else if (c == QLatin1Char(';') && depth == 0) {
                ended = true;
            }
        }
        // Skipping an escape or a string's closing quote can push i past n.
        i = std::min(i, n);
        // Example: "@media x { a { b:c } }" reaches maxDepth 2, and "@import u;" ends with ";", so
        // neither is matched against markers. A stray "}" leaves depth at -1 and is not plain
        // either. i is at least start + 1 here, because each pass of the scan advances it.
        const bool plainRule = ended && depth == 0 && maxDepth == 1 && text.at(i - 1) == QLatin1Char('}');
        addItem(start, i, plainRule);
    }
    return items;
}

bool HasMarkers(const StyleItem& item, StyleRule rule)
{
    if (!item.recognisable)
        return false;
    const Markers markers = markersOf(rule);
    const QString upper = item.normalized.toUpper();
    // Example: a user's "tab[selected="true"] { background-color: red }" normalizes to contain
    // both TabColor markers, so it is treated as the program's tab rule.
    return upper.contains(QLatin1String(markers.first)) && upper.contains(QLatin1String(markers.second));
}

QString StyleRuleText(StyleRule rule, int red, int green, int blue)
{
    // Only TabColor uses the colour arguments; the other rules ignore them.
    switch (rule) {
    case StyleRule::TabColor:
        return QStringLiteral(
                   "tab[selected=\"true\"] { background-color: rgb(%1,%2,%3) !important; color: black "
                   "!important; }")
            .arg(red)
            .arg(green)
            .arg(blue);
    case StyleRule::Marquee:
        return QStringLiteral(
            "marquee { -moz-binding : none !important; display : block; height : auto !important; }");
    case StyleRule::SidebarInner:
        return QStringLiteral("hbox#browser>vbox{direction:ltr;}");
    case StyleRule::SidebarOuter:
        return QStringLiteral("hbox#browser{direction:rtl;}");
    }
    return {};
}

QString StyleText(const StyleList& items)
{
    QString out;
    for (const StyleItem& item : items) {
        // A kept blank line is written only after some output, so the file never starts with an
        // empty line.
        if (item.blankLineBefore && !out.isEmpty())
            out += QStringLiteral("\r\n");
        // Line breaks inside a piece become CR LF; the pieces are trimmed, so each ends with
        // exactly one CR LF.
        out += withCrLf(item.text) + QStringLiteral("\r\n");
    }
    return out;
}

QString PrefText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

QString DecodeProfileText(const QByteArray& bytes, bool* faithful)
{
    const QString text = platform::decodeTextFile(bytes);
    // The text is the same either way; the checks below run only when the caller asks for
    // faithful.
    if (!faithful)
        return text;
    const auto cleanUtf16 = [&](QStringDecoder::Encoding encoding) {
        if (bytes.size() % 2 != 0)
            return false; // a half character at the end
        QStringDecoder decoder(encoding);
        // mid(2) skips the two-byte mark. A lone surrogate may pass the decoder, so the loop below
        // checks pairs itself.
        const QString decoded = decoder(bytes.mid(2));
        if (decoder.hasError())
            return false;
        for (qsizetype i = 0; i < decoded.size(); ++i) {
            const QChar c = decoded.at(i);
            if (c.isHighSurrogate() && i + 1 < decoded.size() && decoded.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return false;
        }
        return true;
    };
    // The marks are tested in this order, and any other start is read as ANSI.
    if (bytes.startsWith("\xef\xbb\xbf")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder(bytes.mid(3)); // decoding happens on conversion
        *faithful = !decoder.hasError();
    } else if (bytes.startsWith("\xff\xfe")) {
        *faithful = cleanUtf16(QStringDecoder::Utf16LE);
    } else if (bytes.startsWith("\xfe\xff")) {
        *faithful = cleanUtf16(QStringDecoder::Utf16BE);
    } else {
        *faithful = platform::encodeAnsi(text) == bytes;
    }
    return text;
}

QByteArray EncodeProfileText(const QString& text)
{
    const QByteArray ansi = platform::encodeAnsi(text);
    // The ANSI bytes are used when they decode back to the same text; the UTF-8 mark lets
    // DecodeProfileText choose UTF-8 on reading.
    if (platform::decodeAnsi(ansi) == text)
        return ansi;
    return QByteArrayLiteral("\xef\xbb\xbf") + text.toUtf8();
}

void TabRuleColor(const StyleItem& rule, int& red, int& green, int& blue)
{
    const int rgb = rule.normalized.toUpper().indexOf(QLatin1String("RGB"));
    if (rgb < 0)
        return;
    // The +4 skips "RGB(". Example: "RGB(10,20,300)" leaves "10,20,300", which gives red 10, green
    // 20 and blue 44.
    QString rest = rule.normalized.mid(rgb + 4);
    const int close = rest.indexOf(QLatin1Char(')'));
    if (close >= 0)
        rest.truncate(close);
    int comma = rest.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        red = colorPart(rest.left(comma));
        rest = rest.mid(comma + 1);
        comma = rest.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            green = colorPart(rest.left(comma));
            rest = rest.mid(comma + 1);
        }
    }
    // The last part always goes to blue: "RGB(5,6)" sets red 5 and blue 6 and leaves green
    // unchanged, and without "RGB" nothing changes.
    blue = colorPart(rest);
}

} // namespace firefox
