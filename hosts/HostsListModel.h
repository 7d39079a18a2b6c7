// The rows of the last hosts-file load as the list's data, with the list's drawing: the kind's
// icon and the line number in the first column, the entry in the second.
#pragma once

#include "HostsAnalysis.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>

class HostsListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HostsListModel(QObject* parent = nullptr);

    void setRows(const QList<HostsLine>& rows);
    void setRows(QList<HostsLine>&& rows);
    // Takes out the row of a line that has left the file: the lines after it move up by one.
    void removeLine(int row);
    // The same rows anew: a view forgets what it noted about them (hidden rows included).
    void renew();
    const QList<HostsLine>& rows() const { return m_rows; }
    void setIcons(const QList<QPixmap>& icons) { m_icons = icons; }
    QPixmap icon(HostsLineKind kind) const;

    // What the second column shows for a row.
    static QString EntryText(const HostsLine& row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    QList<HostsLine> m_rows;
    QList<QPixmap> m_icons;
    QString m_headers[2];
};

class HostsRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
