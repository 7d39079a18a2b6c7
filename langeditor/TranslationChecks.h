// The translator's checks of one item: its text against the German source (placeholders, line
// breaks, markup), its width on screen, and whether the German text changed since the item was
// translated. The list asks for a row's checks only when it shows or seeks that row, so a large
// language loads as fast as without them.
#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ItemRow;

namespace translation_checks {

enum Problem : quint8
{
    PlaceholderMissing = 0x01, // a %1 .. %4 of the German text is not in the translation
    PlaceholderAdded = 0x02,   // the translation has a %1 .. %4 the German text has not
    LineBreaks = 0x04,         // another number of line breaks than the German text
    Tags = 0x08,               // other markup tags, or another order of them, or one left open
    TooWide = 0x10,            // a line of a one-line control is wider than its stored width (and
                               // than the German text, for which the window makes room)
    SourceChanged = 0x20,      // the German text changed after the item was translated
};
using Problems = quint8;
constexpr Problems kMistakes = PlaceholderMissing | PlaceholderAdded | LineBreaks | Tags | TooWide;

// The placeholders %1 to %4 a text holds, as bits 0 to 3. The program replaces every copy of
// one, so how often a placeholder stands in a text does not matter, only whether it does.
unsigned placeholders(const QString& text);
// Line breaks as the rows keep them (CR LF; a lone LF counts as well).
int lineBreaks(const QString& text);

struct Tag
{
    QString name; // in small letters
    bool closing = false;
    bool operator==(const Tag& other) const = default;
};
// The markup tags of a text in their order ("<b>", "</b>", "<br>", "<a href=...>" gives "a").
QList<Tag> tags(const QString& text);
// The first tag opened and never closed (tags that stand alone, as <br>, excepted); empty when
// every opened tag is closed.
QString unclosedTag(const QList<Tag>& tags);
QString tagText(const QList<Tag>& tags); // "<b> </b>" for messages

// Whether the item's control shows its text on one line: buttons, check and radio boxes,
// group and tab captions, and labels whose German text fits their width. Memos, messages,
// labels whose German text needs more than their width (they wrap in the program) and HTML
// texts wrap; an item without a width sizes its control to the text and wraps in the preview.
bool isOneLineKind(const QString& itemName, bool html, int width, int germanTextWidth);

// The widest line of a text in the given font, as the preview lays it out.
int textWidth(const QFontMetrics& metrics, const QString& text);

struct Findings
{
    Problems problems = 0;
    unsigned missing = 0, added = 0; // placeholder bits
    int germanBreaks = 0, breaks = 0;
    QList<Tag> germanTags, ownTags;
    QString unclosed;
    int width = 0, textWidth = 0, germanWidth = 0;
    QString translatedVersion, version;
};

// Checks rows of one target language. The German texts come from a lookup (by item name; an
// empty text when the German file has none); `germanTarget` is set when the German file itself
// is edited, which has nothing to be compared with. `translatedVersions` maps upper-cased item
// names to the index version the item was last translated or reviewed at.
class Checker
{
public:
    using GermanLookup = std::function<QString(const QString& itemName)>;

    Checker(const QFont& font, GermanLookup german, bool germanTarget,
            const QHash<QString, QString>* translatedVersions);

    Findings check(const ItemRow& row) const;
    bool isOneLine(const ItemRow& row) const;
    // One plain sentence per problem, for the list under the memos and the row's tool tip.
    static QStringList describe(const Findings& findings);

private:
    QFontMetrics m_metrics;
    GermanLookup m_german;
    bool m_germanTarget = false;
    const QHash<QString, QString>* m_versions = nullptr;
};

} // namespace translation_checks
