// The editor's item list: one row per index item with its type, width, version and the text
// in the language being edited. The rows are the working copy of the target; the window
// keeps them and the engine's lines in step.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

struct ItemRow
{
    QString Item; // the item name as the index spells it
    QString Typ;  // "HTML" or "Text"
    int Width = 0;
    QString Version;
    QString Caption; // the target text, line breaks as CR LF

    bool isHtml() const { return Typ.toUpper().contains(QLatin1String("HTML")); }
};

class ItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColItem = 0,
        ColTyp,
        ColWidth,
        ColVersion,
        ColCaption,
        ColumnCount
    };
    // The stored Caption text (with its CR LF) rather than the one-line form the list shows.
    static constexpr int CaptionRole = Qt::UserRole + 1;

    explicit ItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void clear();
    void setRows(std::vector<ItemRow> rows);
    void appendRow(ItemRow row);
    const ItemRow& row(int r) const { return m_rows[size_t(r)]; }
    int size() const { return int(m_rows.size()); }
    // Changes one row's text; returns true when it differed.
    bool setCaption(int r, const QString& caption);

    // Rows whose text, trimmed, is empty; kept up to date with every change.
    int missingCount() const { return m_missing; }

    // The translation checks of a row (translation_checks::Problems) and their sentences, asked
    // for when a row is shown or sought and kept until its text changes.
    using ProblemCheck = std::function<quint8(const ItemRow& row)>;
    using ProblemText = std::function<QStringList(const ItemRow& row)>;
    void setChecks(ProblemCheck check, ProblemText text);
    quint8 problems(int r) const;
    void recheck(); // the checks' grounds changed (another German text, a review)
    void recheckRow(int r);

    static bool isMissingText(const QString& caption);

private:
    std::vector<ItemRow> m_rows;
    int m_missing = 0;
    ProblemCheck m_check;
    ProblemText m_problemText;
    mutable std::vector<quint8> m_problems; // kUnchecked until asked for
};
