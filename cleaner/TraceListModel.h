// The rows of one result list of the internet cleaner: one trace each, with its check mark.
// The cleaner window shows the model in a tree view; the scanning and deletion code fills and
// empties it.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

enum class TraceKind
{
    Cache,
    Cookies,
    History
};

enum TraceBrowser : quint8
{
    InternetExplorer = 0,
    Opera = 3,
    Firefox = 5,
    Chromium = 6,
    GoogleChrome = 7
};

// What a row of this computer's browsers stands for when it is not a file of its own: a row
// of one of the browser's databases.
enum class TraceRecord : quint8
{
    None, // a file, or an entry of the URL cache
    FirefoxCookie,
    FirefoxPage,
    FirefoxFormEntry,
    ChromiumCookie,
    ChromiumPage,
    ChromiumDownload
};

struct TraceRow
{
    quint8 Browser = InternetExplorer;
    QString Name;
    QString LocalPath;
    qint32 Size = 0;
    QString Url;
    bool Deleted = false;

    // Rows of a database (LocalPath is the database file): the row's key, and the values that
    // must still be found with it when it is deleted, so a key used again since the search
    // never takes another row. For a file of this computer, Match holds the folder it must
    // stay inside.
    TraceRecord Record = TraceRecord::None;
    qint64 RowKey = 0;
    QStringList Match;
};
// Lists of rows grow and sort by moving their bytes, not by copying every text of every row.
Q_DECLARE_TYPEINFO(TraceRow, Q_RELOCATABLE_TYPE);

class TraceListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TraceListModel(TraceKind kind, QObject* parent = nullptr);

    TraceKind kind() const { return m_kind; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Always ascending, whatever order is asked; rows compare by the column's field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const TraceRow& row(qsizetype i) const { return m_rows.at(i); }
    TraceRow& row(qsizetype i) { return m_rows[i]; }
    bool isChecked(qsizetype i) const { return m_checked.at(i); }
    void setChecked(qsizetype i, bool checked);
    void setAllChecked(bool checked);
    void append(const TraceRow& row, bool checked = true);
    // Appends the rows, checked, as one insertion.
    void appendRows(QList<TraceRow>&& rows);
    void removeRowAt(qsizetype i);
    // Removes every row marked Deleted; a few runs of rows go as removals of their own, many
    // as one reset of the list.
    void removeDeletedRows();
    void clear();
    int checkedCount() const;
    qint64 checkedBytes() const;
    qint64 totalBytes() const;
    int sortColumn() const { return m_sortColumn; }

Q_SIGNALS:
    // A check mark changed by the user through the view (not by the program).
    void checkToggled(int row, bool checked);

private:
    QString cellText(const TraceRow& row, int column) const;

    TraceKind m_kind;
    // A search gives its rows as one list, which the model takes over as it is; a search of
    // a hundred thousand files must not hold a second copy of them.
    QList<TraceRow> m_rows;
    QList<bool> m_checked; // beside each row
    QStringList m_headers;
    int m_sortColumn = -1;
};
