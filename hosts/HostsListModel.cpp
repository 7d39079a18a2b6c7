/*
 * Holds the rows of a hosts file for a two-column table view, and draws those rows. Rows arrive
 * whole through setRows or renew, and each call resets the model. removeLine takes out one row and
 * renumbers the lines after it. data gives column 0 the row's line index and the kind's icon, and
 * column 1 the entry text. HostsRowDelegate paints both itself over the style's background.
 */
#include "HostsListModel.h"

#include <QApplication>
#include <QPainter>

HostsListModel::HostsListModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_headers[0] = QStringLiteral("Zeile");
    m_headers[1] = QStringLiteral("Eintrag / Beschreibung");
}

void HostsListModel::setRows(const QList<HostsLine>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// Moves the list in instead of copying it. Like the other overload, it resets the model, so views
// rebuild from rowCount and data.
void HostsListModel::setRows(QList<HostsLine>&& rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void HostsListModel::renew()
{
    beginResetModel();
    endResetModel();
}

void HostsListModel::removeLine(int row)
{
    // A row number out of range is ignored, so a stale number does nothing.
    if (row < 0 || row >= m_rows.size())
        return;
    const qint32 line = m_rows.at(row).LineIndex;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    for (HostsLine& other : m_rows) {
        if (other.LineIndex > line)
            --other.LineIndex;
    }
    // Column 0 shows LineIndex, so every row's number is reported as changed. An empty list has no
    // index range to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole});
}

QPixmap HostsListModel::icon(HostsLineKind kind) const
{
    // The kind's value indexes the icon list, so setIcons must supply the icons in the enum's
    // order. A missing icon yields a null pixmap, which the delegate skips.
    const int index = int(kind);
    return index < m_icons.size() ? m_icons.at(index) : QPixmap();
}

QString HostsListModel::EntryText(const HostsLine& row)
{
    switch (row.Kind) {
    case HostsLineKind::Comment:
        return row.LineText;
    case HostsLineKind::Filter:
        return row.FilterHost;
    case HostsLineKind::Redirect:
        // A redirect reads host, arrow, address: host a and address b give "a -> b".
        return row.RedirectHost + QStringLiteral(" -> ") + row.RedirectAddress;
    }
    // Reached only for a value outside the three kinds, and gives an empty text.
    return {};
}

int HostsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HostsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant HostsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const HostsLine& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return index.column() == 0 ? QString::number(row.LineIndex) : EntryText(row);
    if (role == Qt::DecorationRole && index.column() == 0)
        return icon(row.Kind);
    return {};
}

QVariant HostsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool HostsListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only the two horizontal sections take a new title, by display or edit role. Anything else is
    // refused with false.
    if (orientation != Qt::Horizontal || section < 0 || section >= 2 ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void HostsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // The style paints only the cell's background and selection. Text and icon are cleared so they
    // aren't drawn a second time under the delegate's own.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(selected ? Qt::white : Qt::black);
    const QRect cell = option.rect;
    QString text = index.data(Qt::DisplayRole).toString();
    QRect textRect = cell.adjusted(2, 1, -2, 0);
    if (index.column() == 0) {
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        // A 16 x 16 icon sits one pixel from the left, centred vertically: a cell 20 high puts it
        // 2 pixels below the top.
        if (!icon.isNull())
            painter->drawPixmap(QRect(cell.left() + 1, cell.top() + (cell.height() - 16) / 2, 16, 16), icon);
        // In the first column the text starts 20 pixels in, clear of the icon.
        textRect = QRect(cell.left() + 20, cell.top() + 1, cell.width() - 20, cell.height() - 1);
    }
    // The max keeps a negative width from a very narrow cell out of the elision.
    text = option.fontMetrics.elidedText(text, Qt::ElideRight, std::max(0, textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize HostsRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least 20 pixels high, so the 16-pixel icon fits with a pixel to spare on each side.
    size.setHeight(std::max(size.height(), 20));
    return size;
}
