// The program's message boxes show their texts as written: a path, a registry name or a line of
// a language file that looks like markup is neither rendered nor does it load what it names.
#include "Dialogs.h"
#include "ResourceProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenBox
{
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QString detailedText;
    QString labelText;
};

// Shows one box through the Qt dialogs and closes it as a user would, noting what it held.
SeenBox showBox(const QString& text, const QString& details)
{
    SeenBox seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.format = box->textFormat();
            seen.text = box->text();
            seen.detailedText = box->detailedText();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                seen.labelText = label->text();
            (void)box->grab();
            box->accept();
        }
    });
    closer.start(10);
    platform::QtDialogs qtDialogs;
    platform::Dialogs& dialogs = qtDialogs;
    if (details.isEmpty())
        dialogs.messageBox(nullptr, text, QStringLiteral("Kestrune Linkpace 3"),
                           platform::MsgIcon::Information);
    else
        dialogs.messageBoxWithDetails(nullptr, text, details, QStringLiteral("Kestrune Linkpace 3"),
                                      platform::MsgIcon::None);
    closer.stop();
    return seen;
}

TEST(MessageBoxes, DataInTheTextIsShownAsWritten)
{
    QTemporaryDir dir;
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    const QString text =
        QStringLiteral("Failed to set data for 'Software\\<b>Key</b><img src=\"%1\">'").arg(large);
    const SeenBox seen = showBox(text, QString());
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.labelText, text);
    EXPECT_FALSE(watch.touched());
}

TEST(MessageBoxes, AListGoesIntoTheBoxsScrollingPart)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Form_ORV3.<i>Label%1</i>=").arg(i);
    const SeenBox seen = showBox(lines.first(), lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, lines.first());
    // The scrolling part keeps the lines (as its text widget writes line breaks).
    EXPECT_EQ(seen.detailedText, lines.join(QLatin1Char('\n')));
}

} // namespace
