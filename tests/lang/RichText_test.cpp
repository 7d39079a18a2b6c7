// Rich text from language files loads nothing but the program's own resources: not a file, not
// a device, not an address, whether named by a picture, a background or a style sheet.
#include "ComponentKinds.h"
#include "LangTestHelpers.h"
#include "Messages.h"
#include "ResourceProbe.h"
#include "RichText.h"
#include "ScriptedDialogs.h"
#include "TLang.h"
#include "Translation.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A picture among Qt's own compiled-in resources, named in the ":/" form; the tests expect it to
// count as an own resource and to load as a 16 by 16 image.
const QString kOwnPicture = QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png");

// Every way the text engine has to name something to load, each naming `target`.
QStringList foreignReferences(const QString& target)
{
    // Writes every character of the target as a numeric character reference, so a check that only
    // searches the raw markup for the target's text cannot find it, while the HTML parser still
    // decodes it to the same name.
    QString escaped;
    for (QChar c : target)
        escaped += QStringLiteral("&#%1;").arg(c.unicode());
    // Ten forms: picture sources plain, in capitals, entity-escaped and with a file scheme;
    // background images from an inline style and from table, cell and body attributes; and a style
    // sheet, both imported and written in a style block.
    return {
        QStringLiteral("<img src=\"%1\">").arg(target),
        QStringLiteral("Text <IMG SRC='%1' width=20> more").arg(target),
        QStringLiteral("<img src=\"%1\">").arg(escaped),
        QStringLiteral("<img src=\"file://%1\">").arg(target),
        QStringLiteral("<p style=\"background-image: url(%1)\">x</p>").arg(target),
        QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>").arg(target),
        QStringLiteral("<table><tr><td background=\"%1\">x</td></tr></table>").arg(target),
        QStringLiteral("<body background=\"%1\">x</body>").arg(target),
        QStringLiteral("<html><head><style>@import url(%1);</style></head><body>x</body></html>").arg(target),
        QStringLiteral("<style>p { background-image: url(%1) }</style><p>x</p>").arg(target),
    };
}

// Lays out and paints the document or widget the way the screen would.
void paint(QWidget* widget)
{
    // Showing and sizing give the widget its layout, and grab then renders it off screen, so any
    // resource named in a label's text would be asked for inside the test.
    widget->show();
    widget->adjustSize();
    (void)widget->grab();
}

TEST(RichTextRule, ForeignResourcesAreFoundWhereverTheMarkupNamesThem)
{
    for (const QString& text : foreignReferences(QStringLiteral("/dev/zero")))
        EXPECT_TRUE(richtext::LoadsForeignResources(text)) << text.toStdString();
    // Besides local paths, a web address, a bare relative name and an inline data address are all
    // foreign too; only the program's own resources pass.
    const char* foreign[] = {"<img src=\"http://example.org/x.png\">", "<img src=picture.png>",
                             "<img src=\"data:image/png;base64,iVBORw0KGgo=\">"};
    for (const char* text : foreign)
        EXPECT_TRUE(richtext::LoadsForeignResources(QString::fromLatin1(text))) << text;
    // Texts as the program's windows hold them, and the program's own pictures.
    const QString harmless[] = {
        QString(),
        QStringLiteral("Plain text with a < and a > and &lt;img src=x&gt;"),
        QStringLiteral("<b>Die Analyse</b><br>Zeile zwei"),
        QStringLiteral("Siehe <a href=\"open\">hier</a> und <a href=\"file:///dev/zero\">da</a>"),
        QStringLiteral("<img src=\"%1\">").arg(kOwnPicture),
        QStringLiteral("<img src=\"qrc%1\">").arg(kOwnPicture),
        QStringLiteral("<p style=\"color:red; background-color:#eee\">x</p>")};
    // Escaped markup is plain text, and a link's target, even a file link, is not loaded just by
    // showing the text. The own picture passes in both the ":/" and the "qrc" spelling, and a
    // style without a url names nothing.
    for (const QString& text : harmless)
        EXPECT_FALSE(richtext::LoadsForeignResources(text)) << text.toStdString();
}

TEST(RichTextRule, AGuardedDocumentReadsNothingAndServesOwnPictures)
{
    QTemporaryDir dir;
    // The large file gives the watch something a read would touch, and the watch must be valid
    // before its later answer means anything.
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    richtext::GuardedTextDocument document;
    // All ten foreign forms go into one document together with one own picture, so the same
    // document has to refuse some names and serve another.
    document.setHtml(foreignReferences(large).join(QStringLiteral("<br>")) +
                     QStringLiteral("<img src=\"%1\">").arg(kOwnPicture));
    QImage canvas(400, 400, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // Drawing makes the document lay itself out and ask for its image resources, which is when any
    // load would happen.
    document.drawContents(&painter);
    painter.end();
    EXPECT_FALSE(watch.touched());
    // The guarded document lists what it turned away; the list must hold something, and none of
    // its entries may be an own resource.
    EXPECT_FALSE(document.refused().isEmpty());
    for (const QString& url : document.refused())
        EXPECT_FALSE(richtext::IsOwnResource(url)) << url.toStdString();
    // The own picture is asked for in its "qrc" url form and must come back as the real image.
    const QImage own =
        document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc") + kOwnPicture))
            .value<QImage>();
    EXPECT_EQ(own.size(), QSize(16, 16));
}

TEST(RichTextRule, TextsForLabelsAndToolTipsAreShownLiterallyWhenTheyWouldLoad)
{
    const QString hostile = QStringLiteral("<img src=\"/dev/zero\">Name");
    EXPECT_EQ(richtext::ForRichTextLabel(QStringLiteral("<b>ok</b>")), QStringLiteral("<b>ok</b>"));
    const QString shown = richtext::ForRichTextLabel(hostile);
    EXPECT_FALSE(richtext::LoadsForeignResources(shown));
    // A text that would load is escaped so it shows literally, and it comes back wrapped in a
    // paragraph; the result passes the check.
    EXPECT_EQ(shown, QStringLiteral("<p>&lt;img src=\"/dev/zero\"&gt;Name</p>")) << shown.toStdString();
    // Tool tips become plain: text without markup, backslashes included, stays as it is, while
    // angle brackets are escaped.
    EXPECT_EQ(richtext::PlainToolTip(QStringLiteral("C:\\x\\y.txt")), QStringLiteral("C:\\x\\y.txt"));
    EXPECT_FALSE(richtext::LoadsForeignResources(richtext::PlainToolTip(hostile)));
    EXPECT_TRUE(richtext::PlainToolTip(QStringLiteral("<b>x</b>")).contains(QStringLiteral("&lt;b&gt;")));
}

// A window with a label of each kind the translations reach.
struct HostileWindow
{
    // Every component except the message label carries tag 1. The message label has tag 0, so
    // translation leaves it alone and the test fills it from a message.
    HostileWindow()
    {
        window.setObjectName(QStringLiteral("Form_Test"));
        window.setProperty("tag", 1);
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        window.setCentralWidget(central);
        const auto add = [&](const char* name, const QString& text, Qt::TextFormat format) {
            auto* label = new QLabel(text, central);
            label->setObjectName(QString::fromLatin1(name));
            label->setProperty("tag", 1);
            label->setTextFormat(format);
            layout->addWidget(label);
            return label;
        };
        // The caption label uses automatic format, which may read markup, so it is handled like
        // the rich label; the plain label and the button show their text literally.
        caption = add("Label_Caption", QStringLiteral("Beschriftung"), Qt::AutoText);
        html = add("UniHTMLabel_Desc", QStringLiteral("<b>Beschreibung</b>"), Qt::RichText);
        plain = add("Label_Plain", QStringLiteral("Schlicht"), Qt::PlainText);
        button = new QPushButton(QStringLiteral("Knopf"), central);
        button->setObjectName(QStringLiteral("Button_Go"));
        button->setProperty("tag", 1);
        layout->addWidget(button);
        // A label that shows a message, as the tool windows do.
        message = add("Label_Message", QString(), Qt::RichText);
        message->setProperty("tag", 0);
    }
    QMainWindow window;
    QLabel* caption;
    QLabel* html;
    QLabel* plain;
    QPushButton* button;
    QLabel* message;
};

class HostileTranslation : public ::testing::Test
{
protected:
    // Routes message boxes into the scripted dialogs and resets the messages and both flags, so
    // each test starts with default messages, messages not yet loaded and export mode off.
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
        TranslationExportMode = false;
    }
    void TearDown() override
    {
        platform::setDialogs(nullptr);
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
    // A complete translation whose texts all name `target` as a picture.
    void writeHostile(const QString& target)
    {
        // The window title gets no picture, so it is the one window item that translates normally;
        // each message gets only the picture.
        const QString img = QStringLiteral("<img src=\"%1\">").arg(target);
        QStringList lines{QStringLiteral("Form_Test.Form_Test=Test window"),
                          QStringLiteral("Form_Test.Label_Caption=") + img + QStringLiteral("Caption"),
                          QStringLiteral("Form_Test.UniHTMLabel_Desc=<b>Desc</b>") + img,
                          QStringLiteral("Form_Test.Label_Plain=Plain ") + img,
                          QStringLiteral("Form_Test.Button_Go=Go ") + img};
        for (const msg::MessageEntry& e : msg::MessageTable())
            lines.append(QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QStringLiteral("=") + img);
        // An index file is written too, because translation does nothing unless both files exist;
        // its single line is only filler.
        writeBytes(dir.filePath(QStringLiteral("en.qlang3")), translationFile(lines));
        writeBytes(dir.filePath(QStringLiteral("index.txt")), "x=TEXT,0,1\r\n");
    }
    int translateAndShow(HostileWindow& w)
    {
        // The message label is filled after translation from the message as translation left it,
        // then the whole window is painted, so any load would happen here.
        const int missing = TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs);
        w.message->setText(msg::MESSAGEHTML_HV_ANALYSE_OK);
        paint(&w.window);
        return missing;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(HostileTranslation, TextsThatWouldLoadAFileAreRefusedLikeEmptyOnes)
{
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    writeHostile(large);
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    HostileWindow w;
    const int missing = translateAndShow(w);
    EXPECT_FALSE(watch.touched());
    // The labels that read markup keep their design texts; plain places show the text as it is.
    EXPECT_EQ(w.caption->text(), QStringLiteral("Beschriftung"));
    EXPECT_EQ(w.html->text(), QStringLiteral("<b>Beschreibung</b>"));
    EXPECT_TRUE(w.plain->text().startsWith(QStringLiteral("Plain <img")));
    EXPECT_TRUE(w.button->text().startsWith(QStringLiteral("Go <img")));
    // Like a missing message, a refused one is left empty.
    EXPECT_TRUE(msg::MESSAGEHTML_HV_ANALYSE_OK.isEmpty());
    // Refused texts count as missing: the two labels and every message but the translator's two.
    EXPECT_EQ(missing, 2 + int(msg::MessageTable().size()) - 2);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("Translation-Error"));
}

TEST_F(HostileTranslation, ADeviceNamedByATextIsNeverRead)
{
    writeHostile(QStringLiteral("/dev/zero"));
    // Reading a device that yields bytes without end would never return, so the body must finish
    // under the macro.
    EXPECT_ENDS_WITHOUT_ENDLESS_READ([this] {
        {
            // The inner block destroys the window before its folder is removed.
            HostileWindow w;
            translateAndShow(w);
        }
        dir.remove(); // the test's process ends without its clean-up
    });
}

} // namespace
