// The result list's rows and their check marks: a search's rows are taken over, sorted and
// thinned out, and every check mark stays with its row.
#include "TraceListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

TraceRow rowNamed(const QString& name, qint32 size)
{
    TraceRow row;
    row.Browser = Firefox;
    row.Name = name;
    row.LocalPath = QStringLiteral("/cache/") + name;
    row.Size = size;
    return row;
}

// Rows in a shuffled order, some names twice; the size tells each row's place as appended and
// whether it was left checked (odd sizes are unchecked).
QList<TraceRow> shuffledRows(int count, int firstSize)
{
    QList<TraceRow> rows;
    for (int i = 0; i < count; ++i)
        rows << rowNamed(QStringLiteral("entry%1").arg(i % (count / 2 + 1), 5, 10, QLatin1Char('0')),
                         firstSize + i);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
}

void checkBySize(TraceListModel& model)
{
    for (qsizetype i = 0; i < model.size(); ++i)
        model.setChecked(i, model.row(i).Size % 2 == 0);
}

void expectChecksFollowTheRows(const TraceListModel& model)
{
    for (qsizetype i = 0; i < model.size(); ++i)
        EXPECT_EQ(model.isChecked(i), model.row(i).Size % 2 == 0) << i;
}

} // namespace

TEST(TraceListModelRows, SortingByNameKeepsEachCheckMarkAndTheOrderOfEqualNames)
{
    TraceListModel model(TraceKind::Cache);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QList<TraceRow> first = shuffledRows(301, 1000);
    const QList<TraceRow> second = shuffledRows(120, 5000);
    model.appendRows(QList<TraceRow>(first));  // taken over whole
    model.appendRows(QList<TraceRow>(second)); // added behind
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(model.size(), first.size() + second.size());
    EXPECT_EQ(model.checkedCount(), model.size());
    checkBySize(model);

    QList<TraceRow> expected = first + second;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TraceRow& a, const TraceRow& b) { return a.Name < b.Name; });
    model.sort(0);
    ASSERT_EQ(model.size(), expected.size());
    for (qsizetype i = 0; i < model.size(); ++i) {
        EXPECT_EQ(model.row(i).Name, expected.at(i).Name) << i;
        EXPECT_EQ(model.row(i).Size, expected.at(i).Size) << i;
        EXPECT_EQ(model.row(i).LocalPath, QStringLiteral("/cache/") + model.row(i).Name) << i;
    }
    expectChecksFollowTheRows(model);

    model.sort(2); // by size: every row back in the order of its size
    for (qsizetype i = 1; i < model.size(); ++i)
        EXPECT_LT(model.row(i - 1).Size, model.row(i).Size);
    expectChecksFollowTheRows(model);
}

TEST(TraceListModelRows, DeletedRowsGoWithTheirCheckMarksInFewRunsAndInMany)
{
    for (const int every : {97, 3}) { // a few runs of deleted rows, then more than one removal each
        SCOPED_TRACE(every);
        TraceListModel model(TraceKind::Cache);
        model.appendRows(shuffledRows(400, 0));
        checkBySize(model);
        QList<qint32> kept;
        for (qsizetype i = 0; i < model.size(); ++i) {
            model.row(i).Deleted = i % every == 0;
            if (!model.row(i).Deleted)
                kept << model.row(i).Size;
        }
        model.removeDeletedRows();
        ASSERT_EQ(model.size(), kept.size());
        qint64 checkedBytes = 0;
        for (qsizetype i = 0; i < model.size(); ++i) {
            EXPECT_EQ(model.row(i).Size, kept.at(i));
            if (kept.at(i) % 2 == 0)
                checkedBytes += kept.at(i);
        }
        expectChecksFollowTheRows(model);
        EXPECT_EQ(model.checkedBytes(), checkedBytes);
    }
}
