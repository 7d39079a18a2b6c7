/*
 * Table model behind one list of found traces. Each row in m_rows has its check flag at the same
 * index in m_checked, and every method that adds, moves or removes rows keeps the two in step.
 * History lists show two columns (entry, bytes) and the others three (entry, URL, bytes), so the
 * last column is the byte count in both layouts. Sorting reorders rows in place and shades the
 * sorted column. Check changes from the view emit checkToggled, while setChecked and setAllChecked
 * only notify the view.
 */
#include "TraceListModel.h"

#include "RichText.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Ordinal, case-sensitive; unequal texts that are not less count as greater.
int compareText(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// The first four code units of a text as one number that orders as the texts do (missing
// units count as 0): texts whose numbers differ compare as their numbers; equal numbers say
// nothing, and the texts themselves decide.
quint64 textHead(const QString& text)
{
    // Example: "ab" gives 0x0061006200000000 and "abc" gives 0x0061006200630000, so "ab" sorts
    // first, as the texts do.
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i)
        head = head << 16 | (i < text.size() ? text.at(i).unicode() : 0u);
    return head;
}

int compareSize(qint32 a, qint32 b)
{
    return a < b ? -1 : (a == b ? 0 : 1);
}

} // namespace

// History rows have no separate URL column; their entry column shows the address itself.
TraceListModel::TraceListModel(TraceKind kind, QObject* parent) : QAbstractTableModel(parent), m_kind(kind)
{
    if (kind == TraceKind::History)
        m_headers = {QStringLiteral("Eintrag"), QStringLiteral("Bytes")};
    else
        m_headers = {QStringLiteral("Eintrag"), QStringLiteral("URL"), QStringLiteral("Bytes")};
}

int TraceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TraceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QString TraceListModel::cellText(const TraceRow& row, int column) const
{
    const bool record = row.Record != TraceRecord::None;
    // Internet Explorer rows and rows of a record show their URL; every other row shows its local
    // path.
    const QString place = row.Browser == InternetExplorer || record ? row.Url : row.LocalPath;
    if (m_kind == TraceKind::History) {
        if (column != 0)
            return QString::number(row.Size);
        // A page of a browser's history is known by its address and its title.
        return record && !row.Name.isEmpty() ? place + QStringLiteral("  –  ") + row.Name : place;
    }
    switch (column) {
    case 0:
        return row.Name;
    case 1:
        return place;
    default:
        return QString::number(row.Size);
    }
}

QVariant TraceListModel::data(const QModelIndex& index, int role) const
{
    // A row past the end gives an empty value instead of reaching at() out of range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TraceRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column());
    case Qt::ToolTipRole:
        // Addresses and file names are data; a tool tip would read markup in them.
        return richtext::PlainToolTip(cellText(row, index.column()));
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return m_checked.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // The last column is the byte count in both layouts, so it is right-aligned.
        if (index.column() == columnCount() - 1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // m_sortColumn is -1 until a sort and after clear, so no column is shaded then.
        if (index.column() == m_sortColumn)
            return QBrush(QColor(0xF7, 0xF7, 0xF7));
        return {};
    default:
        return {};
    }
}

bool TraceListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check box of column 0 can be edited; flags() offers it nowhere else.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Setting the state a row already has returns true without emitting checkToggled, so listeners
    // see only real toggles.
    if (m_checked.at(index.row()) == checked)
        return true;
    setChecked(index.row(), checked);
    Q_EMIT checkToggled(index.row(), checked);
    return true;
}

QVariant TraceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TraceListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_headers.size())
        return false;
    m_headers[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TraceListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Every sort is ascending whatever order is asked, and stable, so rows with equal keys keep their
// earlier order.
void TraceListModel::sort(int column, Qt::SortOrder)
{
    if (column < 0 || column >= columnCount())
        return;
    // In a history list, column 0 sorts by URL and any other column by size.
    const bool history = m_kind == TraceKind::History;
    auto compare = [&](const TraceRow& a, const TraceRow& b) {
        if (history)
            return column == 0 ? compareText(a.Url, b.Url) : compareSize(a.Size, b.Size);
        if (column == 0)
            return compareText(a.Name, b.Name);
        if (column == 1)
            return compareText(a.Url, b.Url);
        return compareSize(a.Size, b.Size);
    };
    Q_EMIT layoutAboutToBeChanged();
    // The order is found on row numbers and then applied in place, cycle by cycle, so no second
    // list of the rows is made. Each number carries its row's first characters (or its size),
    // so most comparisons of a large list stay in that list instead of reaching each row's text.
    const QString TraceRow::*field = nullptr;
    if (column == 0)
        field = history ? &TraceRow::Url : &TraceRow::Name;
    else if (column == 1 && !history)
        field = &TraceRow::Url;
    struct Keyed
    {
        quint64 head;
        qsizetype row;
    };
    std::vector<Keyed> keyed(size_t(m_rows.size()));
    // For sizes, flipping the sign bit maps qint32 onto unsigned order: -1 becomes 0x7FFFFFFF and
    // 0 becomes 0x80000000, so negative sizes stay below zero.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        keyed[size_t(i)] = {
            field ? textHead(m_rows.at(i).*field) : quint64(quint32(m_rows.at(i).Size) ^ 0x80000000u), i};
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.head != b.head)
            return a.head < b.head;
        // Equal size heads mean equal sizes, so the comparison ends there; for texts the full
        // compare breaks the tie.
        return field && compare(m_rows.at(a.row), m_rows.at(b.row)) < 0;
    });
    const auto order = [&keyed](qsizetype i) -> qsizetype& { return keyed[size_t(i)].row; };
    // Example: with keyed rows 2,0,1, place 0 takes row 2, place 2 takes row 1, and place 1 takes
    // the saved row 0. Each finished place is marked by order(i) == i, so later starts skip it.
    for (qsizetype start = 0; start < qsizetype(keyed.size()); ++start) {
        if (order(start) == start)
            continue;
        // place i takes the row that was at order(i)
        qsizetype at = start;
        TraceRow row = std::move(m_rows[start]);
        const bool checked = m_checked.at(start);
        while (order(at) != start) {
            const qsizetype from = order(at);
            m_rows[at] = std::move(m_rows[from]);
            m_checked[at] = m_checked.at(from);
            order(at) = at;
            at = from;
        }
        m_rows[at] = std::move(row);
        m_checked[at] = checked;
        order(at) = at;
    }
    // Remembered only for the background shading.
    m_sortColumn = column;
    Q_EMIT layoutChanged();
}

void TraceListModel::setChecked(qsizetype i, bool checked)
{
    if (m_checked.at(i) == checked)
        return;
    m_checked[i] = checked;
    const QModelIndex cell = index(int(i), 0);
    // Only the view is told; checkToggled is left to setData.
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TraceListModel::setAllChecked(bool checked)
{
    // One change covers the whole first column, even where flags were already set.
    m_checked.fill(checked);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

void TraceListModel::append(const TraceRow& row, bool checked)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(row);
    m_checked.append(checked);
    endInsertRows();
}

// New rows come checked. An empty model takes the whole list over at once, and otherwise the rows
// are moved one by one; rows is left empty either way.
void TraceListModel::appendRows(QList<TraceRow>&& rows)
{
    if (rows.isEmpty())
        return;
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    m_checked.insert(m_checked.size(), rows.size(), true);
    if (m_rows.isEmpty()) {
        m_rows = std::exchange(rows, {});
    } else {
        m_rows.reserve(m_rows.size() + rows.size());
        for (TraceRow& row : rows)
            m_rows.append(std::move(row));
        rows = {};
    }
    endInsertRows();
}

// Example: rows D D k D k (D deleted) form two runs, removed from the back as row 3 and then rows
// 0 to 1, so the indices still to be removed stay valid.
void TraceListModel::removeDeletedRows()
{
    // Each run removed on its own moves every row after it: beyond a few runs the list is
    // rebuilt at once.
    constexpr int kMostRuns = 32;
    int runs = 0;
    // Counting stops once past kMostRuns, which is enough to choose the reset.
    for (qsizetype i = 0; i < m_rows.size() && runs <= kMostRuns; ++i)
        if (m_rows.at(i).Deleted && (i == 0 || !m_rows.at(i - 1).Deleted))
            ++runs;
    if (runs == 0)
        return;
    if (runs > kMostRuns) {
        // Compacts the surviving rows forward in one pass, keeping their order and check flags.
        beginResetModel();
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).Deleted)
                continue;
            if (kept != i) {
                m_rows[kept] = std::move(m_rows[i]);
                m_checked[kept] = m_checked.at(i);
            }
            ++kept;
        }
        m_rows.resize(kept);
        m_checked.resize(kept);
        endResetModel();
        return;
    }
    qsizetype end = m_rows.size();
    while (end > 0) {
        if (!m_rows.at(end - 1).Deleted) {
            --end;
            continue;
        }
        qsizetype first = end - 1;
        while (first > 0 && m_rows.at(first - 1).Deleted)
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(end - 1));
        m_rows.remove(first, end - first);
        m_checked.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
}

void TraceListModel::removeRowAt(qsizetype i)
{
    beginRemoveRows(QModelIndex(), int(i), int(i));
    m_rows.removeAt(i);
    m_checked.removeAt(i);
    endRemoveRows();
}

void TraceListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_checked.clear();
    // The sorted column is forgotten too, so no shading remains on an empty list.
    m_sortColumn = -1;
    endResetModel();
}

int TraceListModel::checkedCount() const
{
    return int(std::count(m_checked.cbegin(), m_checked.cend(), true));
}

// Sums into 64 bits, so many large rows cannot overflow the qint32 sizes.
qint64 TraceListModel::checkedBytes() const
{
    qint64 sum = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_checked.at(i))
            sum += m_rows.at(i).Size;
    return sum;
}

qint64 TraceListModel::totalBytes() const
{
    qint64 sum = 0;
    for (const TraceRow& row : m_rows)
        sum += row.Size;
    return sum;
}
