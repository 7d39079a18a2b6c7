// The help window loads pictures and style sheets from its help file only: a page that names a
// file, a device or an address elsewhere gets nothing from it, and nothing of it is read.
#include "HelpViewer.h"
#include "ResourceProbe.h"
#include "RichText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A help file with one page "main.htm" and one picture of its own, compiled with chmcmd; empty
// when chmcmd is missing.
QString compileHelp(const QString& folder, const QString& page)
{
    const QString chmcmd = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
    if (chmcmd.isEmpty())
        return {};
    QImage own(3, 2, QImage::Format_RGB32);
    own.fill(Qt::red);
    own.save(folder + QStringLiteral("/own.png"));
    writeText(folder + QStringLiteral("/main.htm"), page);
    writeText(folder + QStringLiteral("/help.hhp"),
              QStringLiteral("[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=probe.chm\r\n"
                             "Default topic=main.htm\r\nDisplay compile progress=No\r\n"
                             "Language=0x409 English (United States)\r\nTitle=Probe\r\n\r\n"
                             "[FILES]\r\nmain.htm\r\nown.png\r\n"));
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(chmcmd, {QStringLiteral("help.hhp")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return folder + QStringLiteral("/probe.chm");
}

QString hostilePage(const QString& target)
{
    return QStringLiteral("<html><head><title>Probe</title><style>@import url(%1);</style></head>"
                          "<body background=\"%1\"><p>Probe page</p><img src=\"own.png\">"
                          "<img src=\"%1\"><img src=\"file://%1\">"
                          "<p style=\"background-image:url(%1)\">x</p></body></html>")
        .arg(target);
}

TEST(HelpResources, PicturesComeFromTheHelpFileOnly)
{
    // The help's sources in a folder of their own: the help compiler takes in what a page names
    // beside it.
    QTemporaryDir dir, sources;
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    const QString help = compileHelp(sources.path(), hostilePage(large));
    if (help.isEmpty())
        GTEST_SKIP() << "chmcmd (fp-utils) is needed to build a help file";
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    HelpViewer viewer;
    ASSERT_TRUE(viewer.showTopic(help, QStringLiteral("main")));
    viewer.show();
    (void)viewer.grab();
    EXPECT_FALSE(watch.touched());
    EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("Probe page")));
    // The help file's own picture is there; what the page names elsewhere is refused.
    QTextDocument* document = viewer.browser()->document();
    const QImage own =
        document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("own.png"))).value<QImage>();
    EXPECT_EQ(own.size(), QSize(3, 2));
    auto* guarded = dynamic_cast<richtext::GuardedTextDocument*>(document);
    ASSERT_NE(guarded, nullptr);
    EXPECT_FALSE(guarded->refused().isEmpty());
}

TEST(HelpResources, ADeviceNamedByAPageIsNeverRead)
{
    QTemporaryDir dir;
    const QString help = compileHelp(dir.path(), hostilePage(QStringLiteral("/dev/zero")));
    if (help.isEmpty())
        GTEST_SKIP() << "chmcmd (fp-utils) is needed to build a help file";
    EXPECT_ENDS_WITHOUT_ENDLESS_READ([&dir, help] {
        {
            HelpViewer viewer;
            viewer.showTopic(help, QStringLiteral("main"));
            viewer.show();
            (void)viewer.grab();
        }
        dir.remove(); // the test's process ends without its clean-up
    });
}

} // namespace
