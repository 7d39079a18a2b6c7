/*
 * Searches, replaces, merges and cleans up over the editor's item list model. The find functions
 * scan forward from a start row, with a negative start counting as 0, and return the first
 * matching row or -1. replaceAll and mergeLines change captions only through setCaption and report
 * each row they handle through an optional callback. cleanUpLines turns the rows back into
 * "Name=Text" lines.
 */
#include "EditorTools.h"

#include "ItemListModel.h"
#include "LanguageFile.h"
#include "TextHelpers.h"

#include <QHash>

#include <vector>

namespace editor_tools {

// Only A to Z are lowered, so "ÄB" becomes "Äb"; other characters compare exactly.
QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

int findTextFrom(const ItemListModel& model, int start, const QString& text)
{
    for (int r = qMax(0, start); r < model.size(); ++r) {
        if (model.row(r).Caption.contains(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

int findItemFrom(const ItemListModel& model, int start, const QString& text)
{
    for (int r = qMax(0, start); r < model.size(); ++r) {
        if (model.row(r).Item.contains(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

int findEmptyFrom(const ItemListModel& model, int start)
{
    for (int r = qMax(0, start); r < model.size(); ++r) {
        if (ItemListModel::isMissingText(model.row(r).Caption))
            return r;
    }
    return -1;
}

int replaceAll(ItemListModel& model, const QString& search, const QString& replacement,
               const std::function<void(int, const QString&)>& written)
{
    int count = 0;
    for (int r = 0; r < model.size(); ++r) {
        const QString result = ReplaceAllText(model.row(r).Caption, search, replacement);
        // Only rows for which setCaption reports true are counted.
        if (model.setCaption(r, result))
            ++count;
        // The callback runs for every row, including those whose caption came out unchanged.
        if (written)
            written(r, result);
    }
    return count;
}

int mergeLines(ItemListModel& model, const QStringList& fileLines, const QStringList& filters, bool overwrite,
               const std::function<void(int, const QString&)>& changed)
{
    if (fileLines.isEmpty())
        return 0;
    // The file's lines by name, in file order, so each row finds its lines without a scan.
    QHash<QString, std::vector<int>> byName;
    byName.reserve(fileLines.size());
    for (int i = 0; i < fileLines.size(); ++i) {
        const QString& line = fileLines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=' is filed under the empty name.
        byName[asciiLower(eq < 0 ? QString() : line.left(eq))].push_back(i);
    }
    QStringList lowFilters;
    for (const QString& f : filters)
        lowFilters.append(asciiLower(f));

    int count = 0;
    for (int r = 0; r < model.size(); ++r) {
        const QString name = asciiLower(model.row(r).Item);
        // An empty filter list lets every row take part. Otherwise a row takes part when its
        // lowered name contains any non-empty filter; the filter "form1." takes in "Form1.Label1".
        // A list of only empty filters lets no row take part.
        if (!lowFilters.isEmpty()) {
            bool takesPart = false;
            for (const QString& f : lowFilters) {
                if (!f.isEmpty() && name.contains(f)) {
                    takesPart = true;
                    break;
                }
            }
            if (!takesPart)
                continue;
        }
        const auto found = byName.constFind(name);
        if (found == byName.constEnd())
            continue;
        // Emptiness is judged once, before any line is applied. Every line of the name is then
        // applied in file order, so the last one stays. Each non-empty one is counted, so a name
        // given twice with text counts twice.
        const bool wasEmpty = model.row(r).Caption.isEmpty();
        if (!overwrite && !wasEmpty)
            continue;
        for (int i : found.value()) {
            const QString& line = fileLines.at(i);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // A line without '=' yields an empty text, which clears the caption and is not
            // counted.
            const QString text = eq < 0 ? QString() : langfile::DecodeLineBreaks(line.mid(eq + 1));
            model.setCaption(r, text);
            if (changed)
                changed(r, text);
            if (!text.isEmpty())
                ++count;
        }
    }
    return count;
}

QStringList cleanUpLines(const ItemListModel& model)
{
    QStringList lines;
    lines.reserve(model.size());
    for (int r = 0; r < model.size(); ++r) {
        const ItemRow& row = model.row(r);
        // Every row is written in model order, empty captions included, with its line breaks
        // encoded again.
        lines.append(row.Item + QLatin1Char('=') + langfile::EncodeLineBreaks(row.Caption));
    }
    return lines;
}

} // namespace editor_tools
