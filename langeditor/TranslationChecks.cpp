/*
 * Free functions read one text for the placeholders %1 to %4, line breaks, markup tags and
 * on-screen width. Checker::check looks up the German text by item name, compares the row's
 * caption with it, and records each difference as a Problem bit in Findings together with the
 * numbers behind it. describe() later turns those numbers into sentences. The German comparisons
 * run only when a German text exists and German is not the target. The width check needs a
 * non-HTML row with a positive width, and the version check needs a version map.
 */
#include "TranslationChecks.h"

#include "ItemListModel.h"

namespace translation_checks {

namespace {

bool isNameChar(QChar c)
{
    // ASCII only, so a letter such as ä ends a tag name.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Tags that stand alone or whose end the markup leaves to the next one of their kind.
bool needsNoEnd(const QString& name)
{
    static const QStringList alone = {
        QStringLiteral("br"),    QStringLiteral("hr"),   QStringLiteral("img"),   QStringLiteral("input"),
        QStringLiteral("meta"),  QStringLiteral("link"), QStringLiteral("wbr"),   QStringLiteral("col"),
        QStringLiteral("area"),  QStringLiteral("base"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("embed"), QStringLiteral("p"),    QStringLiteral("li")};
    // Compared with the lower-case names that tags() gives, so "<BR>" is excepted too.
    return alone.contains(name);
}

QString componentOf(const QString& itemName)
{
    // Only the text after the first dot is kept: "Form1.Label3" gives "Label3", and a name without
    // a dot is returned whole.
    const qsizetype dot = itemName.indexOf(QLatin1Char('.'));
    return dot < 0 ? itemName : itemName.mid(dot + 1);
}

QString placeholderList(unsigned bits)
{
    QStringList names;
    // Bit i stands for %(i+1); the bits 0b0101 give "%1, %3".
    for (int i = 0; i < 4; ++i)
        if (bits & (1u << i))
            names << QLatin1Char('%') + QString::number(i + 1);
    return names.join(QStringLiteral(", "));
}

} // namespace

unsigned placeholders(const QString& text)
{
    unsigned bits = 0;
    // A % as the last character has no digit after it and ends the loop. "%10" counts as %1, "%5"
    // is ignored, and in "%%1" the second % is found on the next step and counts %1.
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('%'), i + 1)) {
        const QChar digit = text.at(i + 1);
        if (digit >= QLatin1Char('1') && digit <= QLatin1Char('4'))
            bits |= 1u << (digit.unicode() - '1');
    }
    return bits;
}

int lineBreaks(const QString& text)
{
    // Counts LF only: CR LF counts once, and a lone CR not at all.
    return int(text.count(QLatin1Char('\n')));
}

QList<Tag> tags(const QString& text)
{
    QList<Tag> out;
    const qsizetype n = text.size();
    // "<b>Hi</b>" gives b then /b, and "<a href=x>" gives "a". A '<' met before the '>' abandons
    // the candidate. In "<b<i>" the search goes on from the next '<', so only i is taken. After a
    // tag, i jumps to its '>'.
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1)) {
        qsizetype p = i + 1;
        const bool closing = p < n && text.at(p) == QLatin1Char('/');
        if (closing)
            ++p;
        if (p >= n || !isLetter(text.at(p)))
            continue; // "a < b" or "<3" is no tag
        const qsizetype nameStart = p;
        while (p < n && isNameChar(text.at(p)))
            ++p;
        const qsizetype nameEnd = p;
        while (p < n && text.at(p) != QLatin1Char('>') && text.at(p) != QLatin1Char('<'))
            ++p;
        if (p >= n || text.at(p) != QLatin1Char('>'))
            continue;
        out.append({text.mid(nameStart, nameEnd - nameStart).toLower(), closing});
        i = p;
    }
    return out;
}

QString unclosedTag(const QList<Tag>& list)
{
    // Works as a stack of open names. A closing tag removes its last match together with
    // everything opened after it, and a closing tag with no match is ignored. "<b><i></b>" leaves
    // nothing open, and "<b><i>" returns "b", the outermost one.
    QStringList open;
    for (const Tag& tag : list) {
        if (needsNoEnd(tag.name))
            continue;
        if (!tag.closing) {
            open.append(tag.name);
            continue;
        }
        const qsizetype at = open.lastIndexOf(tag.name);
        if (at >= 0)
            open.remove(at, open.size() - at);
    }
    return open.isEmpty() ? QString() : open.first();
}

QString tagText(const QList<Tag>& list)
{
    QStringList parts;
    for (const Tag& tag : list)
        parts << (tag.closing ? QStringLiteral("</") : QStringLiteral("<")) + tag.name + QLatin1Char('>');
    // An empty list prints as "none", so a message can still show both sides.
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(' '));
}

bool isOneLineKind(const QString& itemName, bool html, int width, int germanTextWidth)
{
    // The tests run in order: HTML or no width, then the MESSAGES prefix, then memo in the part
    // after the first dot, then label. Any other name counts as one line.
    if (html || width <= 0)
        return false;
    if (itemName.startsWith(QLatin1String("MESSAGES."), Qt::CaseInsensitive))
        return false; // message boxes wrap their texts
    const QString component = componentOf(itemName);
    if (component.contains(QLatin1String("memo"), Qt::CaseInsensitive))
        return false;
    if (component.contains(QLatin1String("label"), Qt::CaseInsensitive))
        return germanTextWidth <= width; // a longer German text can only be shown wrapped
    return true;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    qsizetype start = 0;
    // Uses <= so that a text ending in a line break also measures the empty line after it, and an
    // empty text measures one empty line, giving 0. A CR left before each LF is cut off before
    // measuring.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        widest = qMax(widest, metrics.horizontalAdvance(line.toString()));
        start = end + 1;
    }
    return widest;
}

Checker::Checker(const QFont& font, GermanLookup german, bool germanTarget,
                 const QHash<QString, QString>* translatedVersions)
    : m_metrics(font), m_german(std::move(german)), m_germanTarget(germanTarget),
      m_versions(translatedVersions)
{
}

bool Checker::isOneLine(const ItemRow& row) const
{
    // Makes the same decision as the width branch of check(), without measuring the translation.
    if (row.isHtml() || row.Width <= 0)
        return false;
    const QString german = m_german ? m_german(row.Item) : QString();
    return isOneLineKind(row.Item, false, row.Width, german.isEmpty() ? 0 : textWidth(m_metrics, german));
}

Findings Checker::check(const ItemRow& row) const
{
    Findings f;
    if (ItemListModel::isMissingText(row.Caption))
        return f; // an empty item is marked as missing; there is nothing to check yet
    const bool html = row.isHtml();
    const QString german = m_german ? m_german(row.Item) : QString();

    // All comparisons with the German text are skipped when German is the target or the lookup
    // gives an empty text.
    if (!m_germanTarget && !german.isEmpty()) {
        const unsigned source = placeholders(german);
        const unsigned own = placeholders(row.Caption);
        // German with %1 and %2 (0b011) against a translation with %2 and %3 (0b110) gives missing
        // 0b001 (%1) and added 0b100 (%3).
        f.missing = source & ~own;
        f.added = own & ~source;
        if (f.missing)
            f.problems |= PlaceholderMissing;
        if (f.added)
            f.problems |= PlaceholderAdded;
        if (!html) {
            // HTML texts break their lines with <br>; the tags below compare those.
            f.germanBreaks = lineBreaks(german);
            f.breaks = lineBreaks(row.Caption);
            if (f.germanBreaks != f.breaks)
                f.problems |= LineBreaks;
        }
        f.germanTags = tags(german);
        f.ownTags = tags(row.Caption);
        // The lists must match in order and in their closing flags. An open tag is named only when
        // the German tags close properly; otherwise the sentence shows both lists.
        if (f.germanTags != f.ownTags) {
            f.problems |= Tags;
            if (unclosedTag(f.germanTags).isEmpty())
                f.unclosed = unclosedTag(f.ownTags);
        }
    }

    if (!html && row.Width > 0) {
        const int germanWidth = german.isEmpty() ? 0 : textWidth(m_metrics, german);
        if (isOneLineKind(row.Item, false, row.Width, germanWidth)) {
            f.width = row.Width;
            f.germanWidth = germanWidth;
            f.textWidth = textWidth(m_metrics, row.Caption);
            // Where the German text itself is wider than the stored width, the window makes room
            // for it: a translation no wider than the German text fits there too.
            if (f.textWidth > f.width && f.textWidth > germanWidth)
                f.problems |= TooWide;
        }
    }

    if (!m_germanTarget && m_versions) {
        // The map is keyed by upper-cased item names. An item it does not hold, or holds with an
        // empty version, is not flagged.
        const QString translated = m_versions->value(row.Item.toUpper());
        if (!translated.isEmpty() && translated != row.Version) {
            f.problems |= SourceChanged;
            f.translatedVersion = translated;
            f.version = row.Version;
        }
    }
    return f;
}

QStringList Checker::describe(const Findings& f)
{
    // One sentence per set bit, always in the order of the tests below, whichever bits are set.
    QStringList out;
    if (f.problems & PlaceholderMissing)
        out << QStringLiteral("Missing placeholder (in the German text): ") + placeholderList(f.missing);
    if (f.problems & PlaceholderAdded)
        out << QStringLiteral("Placeholder not in the German text: ") + placeholderList(f.added);
    if (f.problems & LineBreaks)
        out << QStringLiteral("Line breaks: %1 here, %2 in the German text")
                   .arg(QString::number(f.breaks), QString::number(f.germanBreaks));
    if (f.problems & Tags) {
        if (!f.unclosed.isEmpty())
            out << QStringLiteral("The tag <%1> is not closed").arg(f.unclosed);
        else
            out << QStringLiteral("Tags differ from the German text: %1 here, %2 in the German text")
                       .arg(tagText(f.ownTags), tagText(f.germanTags));
    }
    if (f.problems & TooWide) {
        // The German width is named only when it too exceeds the stored width, which is the case
        // where the window widens the control.
        if (f.germanWidth > f.width)
            out << QStringLiteral("Too wide: %1 pixels for a width of %2 (the German text takes %3)")
                       .arg(QString::number(f.textWidth), QString::number(f.width),
                            QString::number(f.germanWidth));
        else
            out << QStringLiteral("Too wide: %1 pixels for a width of %2")
                       .arg(QString::number(f.textWidth), QString::number(f.width));
    }
    if (f.problems & SourceChanged)
        out << QStringLiteral("Please review: the German text changed in version %1 (translated at %2)")
                   .arg(f.version, f.translatedVersion);
    return out;
}

} // namespace translation_checks
