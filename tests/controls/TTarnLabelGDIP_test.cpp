// The drawn label paints its text as written: markup in a translated heading is not laid out,
// so nothing it names is loaded.
#include "ResourceProbe.h"
#include "TTarnLabelGDIP.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TarnLabelGDIPTest, MarkupInTheTextIsNeitherLaidOutNorLoaded)
{
    QTemporaryDir dir;
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    TTarnLabelGDIP label;
    label.setText(
        QStringLiteral("<img src=\"%1\">Kopf<p style=\"background-image:url(%1)\">x</p>").arg(large));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    label.show();
    label.adjustSize();
    (void)label.grab();
    EXPECT_FALSE(watch.touched());
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("<img src=")));
}

} // namespace
