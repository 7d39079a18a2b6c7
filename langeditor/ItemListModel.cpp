/*
 * Table model over a vector of ItemRow with five columns: item, type, width, version and target
 * text. Two derived states are kept beside the rows: m_missing, the count of rows with blank text,
 * adjusted on every insert, reset or caption change, and m_problems, a per-row cache of check
 * bits. That cache is filled lazily by m_check only when data() or problems() asks for a row. The
 * cache is indexed by row, so setRows, sort, setCaption and the recheck calls reset entries to
 * kUnchecked, and the next display asks the check again. Item-column tool tips come from
 * m_problemText and are given only when a row has problem bits.
 */
#include "ItemListModel.h"

#include "EditorIcons.h"
#include "RichText.h"
#include "TranslationChecks.h"

#include <algorithm>
#include <numeric>

namespace {

// Marks a cache entry as not yet computed. The translation_checks flags combined reach at most
// 0x3f, so this value cannot be mistaken for a result of those flags.
constexpr quint8 kUnchecked = 0xff;

// Width texts are read as integers for sorting; the rows hold the number already.
bool lessByColumn(const ItemRow& a, const ItemRow& b, int column)
{
    switch (column) {
    case ItemListModel::ColItem:
        return a.Item < b.Item;
    case ItemListModel::ColTyp:
        return a.Typ < b.Typ;
    case ItemListModel::ColWidth:
        return a.Width < b.Width;
    case ItemListModel::ColVersion:
        return a.Version < b.Version;
    default:
        return a.Caption < b.Caption;
    }
}

// CR LF is replaced first so that the pair becomes a single arrow marker; replacing LF first would
// leave a stray space from the CR. For example, "Yes\r\nNo" is shown as "Yes ↵ No", and a lone CR
// becomes a space.
QString oneLine(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    out.replace(QLatin1Char('\n'), QStringLiteral(" \u21b5 "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

} // namespace

ItemListModel::ItemListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// A text of only spaces or line breaks counts as missing as well.
bool ItemListModel::isMissingText(const QString& caption)
{
    return caption.trimmed().isEmpty();
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ItemRow& r = m_rows[size_t(index.row())];
    // Only the Item column of a row with problem bits and a sentence source gets these texts.
    // problems() may run the check here and fill the mutable cache from this const method.
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && index.column() == ColItem &&
        m_problemText && problems(index.row()) != 0) {
        const QStringList lines = m_problemText(r);
        if (role == Qt::AccessibleDescriptionRole)
            return lines.join(QStringLiteral("; "));
        // The sentences name tags: the tip is given as markup so that they show as written.
        QStringList escaped{r.Item.toHtmlEscaped()};
        for (const QString& line : lines)
            escaped << QStringLiteral("\u2022 ") + line.toHtmlEscaped();
        return QString(QStringLiteral("<p style=\"white-space:pre\">") +
                       escaped.join(QStringLiteral("<br>")) + QStringLiteral("</p>"));
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case ColItem:
            return r.Item;
        case ColTyp:
            return r.Typ;
        case ColWidth:
            return QString::number(r.Width);
        case ColVersion:
            return r.Version;
        case ColCaption:
            // A tool tip reads markup: one that would load a file, a device or an address is
            // shown as written.
            return role == Qt::ToolTipRole ? QVariant(richtext::ForRichTextLabel(r.Caption.left(2000)))
                                           : QVariant(oneLine(r.Caption));
        }
    }
    if (role == CaptionRole)
        return r.Caption;
    // The order decides which icon wins. A blank text shows the missing icon without running the
    // check, a mistake outranks a changed source, and a row with no bits, or no check set, shows
    // as done.
    if (role == Qt::DecorationRole && index.column() == ColItem) {
        if (isMissingText(r.Caption))
            return editor_icons::missingIcon();
        const quint8 found = problems(index.row());
        if (found & translation_checks::kMistakes)
            return editor_icons::problemIcon();
        if (found & translation_checks::SourceChanged)
            return editor_icons::reviewIcon();
        return editor_icons::doneIcon();
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColWidth)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[] = {"Item", "Typ", "Width", "Version", "Caption"};
    // A section outside 0..ColumnCount-1 gets no title rather than reading past the array.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

// Sorts by column only; the order argument is not read. Row indices are stably sorted, so equal
// keys keep their current order. newPos maps each old row to its new place. For widths 30, 10, 20,
// order is 1, 2, 0, and newPos becomes [2, 0, 1].
void ItemListModel::sort(int column, Qt::SortOrder)
{
    if (column < 0 || column >= ColumnCount || m_rows.empty())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return lessByColumn(m_rows[size_t(a)], m_rows[size_t(b)], column);
    });
    std::vector<int> newPos(m_rows.size());
    std::vector<ItemRow> sorted;
    sorted.reserve(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newPos[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
    }
    m_rows = std::move(sorted);
    // The cached bits belonged to the old row numbers, so all of them are dropped.
    m_problems.assign(m_rows.size(), kUnchecked);
    // The selection and the current row follow their items to the new places.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(newPos[size_t(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_problems.clear();
    m_missing = 0;
    endResetModel();
}

void ItemListModel::setRows(std::vector<ItemRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_problems.assign(m_rows.size(), kUnchecked);
    // The missing count is rebuilt in one pass, because the new rows replace every old one.
    m_missing = int(std::count_if(m_rows.begin(), m_rows.end(),
                                  [](const ItemRow& r) { return isMissingText(r.Caption); }));
    endResetModel();
}

void ItemListModel::appendRow(ItemRow row)
{
    const int at = int(m_rows.size());
    // The insert is announced before the vectors grow, and both vectors grow together so that
    // m_problems stays as long as m_rows.
    beginInsertRows({}, at, at);
    if (isMissingText(row.Caption))
        ++m_missing;
    m_rows.push_back(std::move(row));
    m_problems.push_back(kUnchecked);
    endInsertRows();
}

bool ItemListModel::setCaption(int r, const QString& caption)
{
    if (r < 0 || r >= int(m_rows.size()))
        return false;
    ItemRow& row = m_rows[size_t(r)];
    // Unchanged text emits nothing and keeps the cached bits.
    if (row.Caption == caption)
        return false;
    // Adjusts the count by the change in state. Going from "" to "Ja" adds 0 - 1, so the count
    // drops by one; text to text adds 0.
    m_missing += int(isMissingText(caption)) - int(isMissingText(row.Caption));
    row.Caption = caption;
    m_problems[size_t(r)] = kUnchecked;
    // The whole row is refreshed, because the caption, the icon and the tool tips can all change.
    Q_EMIT dataChanged(index(r, ColItem), index(r, ColCaption));
    return true;
}

void ItemListModel::setChecks(ProblemCheck check, ProblemText text)
{
    m_check = std::move(check);
    m_problemText = std::move(text);
    // Drops any bits computed with the previous check so that shown rows are asked again.
    recheck();
}

quint8 ItemListModel::problems(int r) const
{
    // Without a check, or for a row out of range, the answer is 0, and the row shows as done.
    if (r < 0 || r >= int(m_rows.size()) || !m_check)
        return 0;
    quint8& cached = m_problems[size_t(r)];
    if (cached == kUnchecked)
        cached = m_check(m_rows[size_t(r)]);
    return cached;
}

void ItemListModel::recheck()
{
    m_problems.assign(m_rows.size(), kUnchecked);
    // Only the Item column roles that depend on the check bits are refreshed, and nothing is
    // emitted for an empty list.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, ColItem), index(int(m_rows.size()) - 1, ColItem),
                           {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void ItemListModel::recheckRow(int r)
{
    if (r < 0 || r >= int(m_rows.size()))
        return;
    m_problems[size_t(r)] = kUnchecked;
    // Same roles as recheck(), for one row. The text itself is unchanged, so m_missing stays as it
    // is.
    Q_EMIT dataChanged(index(r, ColItem), index(r, ColItem),
                       {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}
