// The result lists' tool tips show addresses and file names as they are: markup in them is
// neither rendered nor does it load what it names.
#include "ResourceProbe.h"
#include "TraceListModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

TEST(TraceToolTips, AddressesAndFileNamesAreShownAsWritten)
{
    QTemporaryDir dir;
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    TraceListModel model(TraceKind::Cookies);
    TraceRow row;
    row.Browser = InternetExplorer;
    row.Name = QStringLiteral("<img src=\"%1\">cookie.txt").arg(large);
    row.Url = QStringLiteral("Cookie:user@shop.example/<b>x</b><img src=\"%1\">").arg(large);
    model.append(row);
    TraceRow plain;
    plain.Browser = Firefox;
    plain.Name = QStringLiteral("cookies.sqlite");
    plain.LocalPath = QStringLiteral("/home/user/profile/cookies.sqlite");
    model.append(plain);

    QTreeView view;
    view.setModel(&model);
    view.show();
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString tip = model.data(model.index(r, c), Qt::ToolTipRole).toString();
            QToolTip::showText(view.mapToGlobal(QPoint(5, 5)), tip, &view);
            QApplication::processEvents();
        }
    }
    QToolTip::hideText();
    EXPECT_FALSE(watch.touched());
    const QString tip = model.data(model.index(0, 1), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;"))) << tip.toStdString();
    // Texts without markup stay as they are.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ToolTipRole).toString(), plain.LocalPath);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), plain.Name);
}

} // namespace
