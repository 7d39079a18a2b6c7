/*
 * Tests how TranslateWindow puts the texts of a language file onto a window's tagged components,
 * counts and reports the missing ones and loads the messages, and how ExportWindow and
 * ExportMessages write texts and index entries back. A sample main window holds one component of
 * each kind the engine knows, with some components untagged and one placed inside an untagged
 * panel. The fixture writes the language file and index.txt into a temporary folder and routes
 * message boxes into scripted dialogs. Before and after each test it resets the messages and the
 * two global flags, since translation changes them for the whole program.
 */
#include "ComponentKinds.h"
#include "LangTestHelpers.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TLang.h"
#include "Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Creates the component under the parent, giving widget types a widget parent and other types a
// plain object parent. A tag of 0 leaves the tag property unset, so translation and export skip
// that component.
template <typename W> W* tagged(QObject* parent, const char* name, int tag = 1)
{
    W* w = nullptr;
    if constexpr (std::is_base_of_v<QWidget, W>)
        w = new W(qobject_cast<QWidget*>(parent));
    else
        w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if (tag)
        w->setProperty("tag", tag);
    return w;
}

// A small window with one component of every kind the engine knows.
struct TestWindow
{
    // The window has eleven tagged components: the window itself and ten children. The central
    // widget and the panel are untagged, yet the checkbox inside the panel is tagged, which checks
    // that untagged parents are still walked.
    TestWindow()
    {
        window.setObjectName(QStringLiteral("Form_Test"));
        window.setProperty("tag", 1);
        window.setWindowTitle(QStringLiteral("Testfenster"));
        auto* central = new QWidget(&window); // untagged: walked, not translated
        window.setCentralWidget(central);
        label = tagged<QLabel>(central, "Label1");
        label->setText(QStringLiteral("Hallo"));
        untagged = tagged<QLabel>(central, "Label_Untagged", 0);
        untagged->setText(QStringLiteral("Bleibt"));
        auto* holder = tagged<QWidget>(central, "Panel_Untagged", 0);
        nested = tagged<QCheckBox>(holder, "CheckBox_Nested");
        nested->setText(QStringLiteral("Innen"));
        html = tagged<QLabel>(central, "HTMLabel1");
        html->setTextFormat(Qt::RichText);
        html->setText(QStringLiteral("<b>Fett</b>"));
        tabs = tagged<QTabBar>(central, "TabSet1");
        for (const char* t : {"Eins", "Zwei", "Drei"})
            tabs->addTab(QString::fromLatin1(t));
        list = tagged<QTreeWidget>(central, "ListView1");
        list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Wert")});
        pages = tagged<QTabWidget>(central, "PageControl1");
        pages->addTab(new QWidget, QStringLiteral("Seite A"));
        pages->addTab(new QWidget, QStringLiteral("Seite B"));
        tree = tagged<QTreeView>(central, "VirtualDrawTree1");
        auto* model = new QStandardItemModel(0, 2, tree);
        model->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Eintrag")});
        tree->setModel(model);
        button = tagged<QPushButton>(central, "AdvGlowButton_Set");
        button->setText(QStringLiteral("Übernehmen"));
        // The fixed width gives the button a width in its exported index entry; the labels export
        // width 0.
        button->setFixedWidth(100);
        // The menu is a child of the menu bar rather than the central widget, and the action is a
        // child of the window; both are still translated.
        menu = tagged<QMenu>(window.menuBar(), "Datei1");
        menu->setTitle(QStringLiteral("Datei"));
        action = tagged<QAction>(&window, "Beenden1");
        action->setText(QStringLiteral("Beenden"));
        menu->addAction(action);
    }

    QMainWindow window;
    QLabel* label;
    QLabel* untagged;
    QCheckBox* nested;
    QLabel* html;
    QTabBar* tabs;
    QTreeWidget* list;
    QTabWidget* pages;
    QTreeView* tree;
    QPushButton* button;
    QMenu* menu;
    QAction* action;
};

class Translation : public ::testing::Test
{
protected:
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
    QString path(const QString& name) const { return dir.filePath(name); }
    // A translation holding every message, so that only the window's own items can be missing.
    QStringList withMessages(QStringList lines) const
    {
        for (const msg::MessageEntry& e : msg::MessageTable())
            lines.append(QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QStringLiteral("=en ") +
                         QLatin1String(e.id));
        return lines;
    }
    // The default index holds one filler line, because translation needs the index file to exist.
    void writeLanguage(const QString& base, const QStringList& lines,
                       const QByteArray& index = "x=TEXT,0,1\r\n")
    {
        writeBytes(path(base + QStringLiteral(".qlang3")), translationFile(lines));
        writeBytes(path(QStringLiteral("index.txt")), index);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(Translation, EveryKindGetsItsTextAndUntaggedComponentsKeepTheirs)
{
    TestWindow w;
    writeLanguage(
        QStringLiteral("en"),
        withMessages({QStringLiteral("Form_Test.Form_Test=Test window"),
                      QStringLiteral("Form_Test.Label1=Hello"),
                      QStringLiteral("Form_Test.Label_Untagged=Stays?"),
                      QStringLiteral("Form_Test.CheckBox_Nested=Inside"),
                      QStringLiteral("Form_Test.HTMLabel1=<i>bold</i>%CRLF"),
                      QStringLiteral("Form_Test.TabSet1=A%CRLFB"),
                      QStringLiteral("Form_Test.ListView1=Name%CRLFValue"),
                      QStringLiteral("Form_Test.PageControl1=Page A%CRLFPage B"),
                      QStringLiteral("Form_Test.VirtualDrawTree1=Line%CRLFEntry"),
                      QStringLiteral("form_test.advglowbutton_set=Apply"),
                      QStringLiteral("Form_Test.Datei1=&File"), QStringLiteral("Form_Test.Beenden1=E&xit")}));
    // Every tagged item and every message has a value, so nothing is missing and no box appears.
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Test window"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Hello"));
    // The untagged label keeps its text even though the file holds a line for it.
    EXPECT_EQ(w.untagged->text(), QStringLiteral("Bleibt"));
    EXPECT_EQ(w.nested->text(), QStringLiteral("Inside"));
    // The escape at the end of the rich text reaches the label as a single line feed.
    EXPECT_EQ(w.html->text(), QStringLiteral("<i>bold</i>\n"));
    // Fewer parts than tabs: the last part fills the rest.
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("A"));
    EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(w.tabs->tabText(2), QStringLiteral("B"));
    EXPECT_EQ(w.list->headerItem()->text(1), QStringLiteral("Value"));
    EXPECT_EQ(w.pages->tabText(1), QStringLiteral("Page B"));
    // The tree's header texts come from the model's horizontal header, and translation also sets
    // the header's font.
    EXPECT_EQ(w.tree->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Line"));
    EXPECT_EQ(w.tree->header()->font().family(), QStringLiteral("Tahoma"));
    // The key for this item was written in lower case and still matched.
    EXPECT_EQ(w.button->text(), QStringLiteral("Apply"));
    EXPECT_EQ(w.menu->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.action->text(), QStringLiteral("E&xit"));
    // Messages are translated in the same call and flagged as loaded.
    EXPECT_EQ(msg::MESSAGE_NEED_REBOOT, QStringLiteral("en MESSAGE_NEED_REBOOT"));
    EXPECT_TRUE(MessagesLoaded);
}

TEST_F(Translation, MissingItemsKeepTheirTextAndAreReportedOnce)
{
    TestWindow w;
    // Label1 empty, the rest missing; the messages too, except the translator's two lines.
    writeLanguage(QStringLiteral("en"),
                  {QStringLiteral("Form_Test.Label1="), QStringLiteral("Form_Test.Beenden1=Exit")});
    QStringList empties;
    // The hook takes the empty-value lines, so the only box shown is the missing-items report.
    TLang::SetEmptyValueReport([&](const QStringList& lines) { empties.append(lines); });
    const int missing = TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs);
    TLang::SetEmptyValueReport({});
    EXPECT_EQ(empties, QStringList{QStringLiteral("Form_Test.Label1=")});
    const int windowItems = 10; // tagged components without a text, the window included
    // Ten is the eleven tagged items less Beenden1, the only one translated; the empty Label1
    // counts as missing like the absent ones.
    EXPECT_EQ(missing, windowItems + int(msg::MessageTable().size()) - 2);
    // A missing or empty item keeps the text the window already had.
    EXPECT_EQ(w.label->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(w.action->text(), QStringLiteral("Exit"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("Translation-Error"));
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Error);
    // The report text is the count, a fixed sentence, CRLF and the window's name.
    EXPECT_EQ(dialogs.shown().first().text,
              QString::number(missing) +
                  QStringLiteral(" Items in current Translation are missing!\r\nForm_Test"));
    // Missing messages lose their German default.
    EXPECT_TRUE(msg::MESSAGE_NEED_REBOOT.isEmpty());

    // Later windows count only their own items.
    TestWindow second;
    dialogs.clear();
    // The first call has already loaded the messages, so the second window counts only its own ten
    // items.
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &second.window, &dialogs), windowItems);
}

TEST_F(Translation, NothingHappensWithoutBothFilesOrInExportMode)
{
    TestWindow w;
    writeBytes(path(QStringLiteral("en.qlang3")),
               translationFile({QStringLiteral("Form_Test.Label1=Hello")}));
    // Without index.txt nothing is translated and 0 comes back; an empty language name also gives
    // 0.
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs), 0);
    EXPECT_EQ(w.label->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(TranslateWindow(dir.path(), QString(), &w.window, &dialogs), 0);
    writeBytes(path(QStringLiteral("index.txt")), "");
    // With both files present, export mode still turns translation into a no-op that shows no box.
    TranslationExportMode = true;
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs), 0);
    TranslationExportMode = false;
    EXPECT_EQ(w.label->text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Back in normal mode, only Label1 is in the file, so the other ten tagged items count as
    // missing together with the messages.
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &dialogs),
              10 + int(msg::MessageTable().size()) - 2);
    EXPECT_EQ(w.label->text(), QStringLiteral("Hello"));
}

TEST_F(Translation, ExportWritesEveryTaggedTextWithItsIndexEntry)
{
    TestWindow w;
    QString error;
    // Export writes the current texts of the tagged components under the given language name, and
    // every index entry gets version 3.20.
    ASSERT_TRUE(ExportWindow(dir.path(), QStringLiteral("de-de"), &w.window, QStringLiteral("3.20"), &error))
        << error.toStdString();
    TLang lang;
    lang.LoadFiles(path(QStringLiteral("de-de.qlang3")), path(QStringLiteral("index.txt")));
    // The lines follow the order of the walk and leave out the untagged label and panel.
    // Multi-part texts are joined with %CRLF, and the rich label keeps its markup followed by a
    // trailing escape.
    const QStringList expected = {
        QStringLiteral("Form_Test.Form_Test=Testfenster"),
        QStringLiteral("Form_Test.Label1=Hallo"),
        QStringLiteral("Form_Test.CheckBox_Nested=Innen"),
        QStringLiteral("Form_Test.HTMLabel1=<b>Fett</b>%CRLF"),
        QStringLiteral("Form_Test.TabSet1=Eins%CRLFZwei%CRLFDrei"),
        QStringLiteral("Form_Test.ListView1=Name%CRLFWert"),
        QStringLiteral("Form_Test.PageControl1=Seite A%CRLFSeite B"),
        QStringLiteral("Form_Test.VirtualDrawTree1=Zeile%CRLFEintrag"),
        QStringLiteral("Form_Test.AdvGlowButton_Set=Übernehmen"),
        QStringLiteral("Form_Test.Datei1=Datei"),
        QStringLiteral("Form_Test.Beenden1=Beenden"),
    };
    EXPECT_EQ(lang.TranslationLines(), expected);
    const QStringList index = lang.IndexLines();
    // Each exported line has exactly one index entry.
    ASSERT_EQ(index.size(), expected.size());
    EXPECT_EQ(index.at(1), QStringLiteral("Form_Test.Label1=TEXT,0,3.20"));
    // For the checkbox entry only the key is compared.
    EXPECT_EQ(index.at(2).left(index.at(2).indexOf(QLatin1Char('='))),
              QStringLiteral("Form_Test.CheckBox_Nested"));
    EXPECT_EQ(index.at(3), QStringLiteral("Form_Test.HTMLabel1=HTML,0,3.20"));
    // The fixed-width button records a non-zero width, unlike the labels.
    EXPECT_EQ(index.at(8), QStringLiteral("Form_Test.AdvGlowButton_Set=TEXT,74,3.20"));

    // A second export of the unchanged window writes the same bytes.
    const QByteArray translation = readBytes(path(QStringLiteral("de-de.qlang3")));
    const QByteArray indexBytes = readBytes(path(QStringLiteral("index.txt")));
    // The second export passes version 3.30, yet because the texts are unchanged their entries
    // stay as they were, and both files match the first export byte for byte.
    ASSERT_TRUE(ExportWindow(dir.path(), QStringLiteral("de-de"), &w.window, QStringLiteral("3.30")));
    EXPECT_EQ(readBytes(path(QStringLiteral("de-de.qlang3"))), translation);
    EXPECT_EQ(readBytes(path(QStringLiteral("index.txt"))), indexBytes);
}

TEST_F(Translation, ChangedTextsTakeTheNewVersionAndKeepAnEnteredWidth)
{
    TestWindow w;
    // The file holds an older text for Label1 with an entered width of 250 and version 3.10.
    writeLanguage(QStringLiteral("de-de"),
                  {QStringLiteral("Form_Test.Label1=Alt"), QStringLiteral("Form_Test.MESSAGEHTML_Name=x")},
                  "Form_Test.Label1=TEXT,250,3.10\r\n");
    auto* htmlNamed = tagged<QLabel>(w.window.centralWidget(), "MESSAGEHTML_Name");
    htmlNamed->setText(QStringLiteral("plain"));
    ASSERT_TRUE(ExportWindow(dir.path(), QStringLiteral("de-de"), &w.window, QStringLiteral("3.20")));
    TLang lang;
    lang.LoadFiles(path(QStringLiteral("de-de.qlang3")), path(QStringLiteral("index.txt")));
    // The changed text replaces the old one, and its index entry takes version 3.20 while keeping
    // the width of 250.
    EXPECT_EQ(lang.TranslationLines().at(0), QStringLiteral("Form_Test.Label1=Hallo"));
    EXPECT_EQ(lang.IndexLines().at(0), QStringLiteral("Form_Test.Label1=TEXT,250,3.20"));
    // This label is not set to rich text, yet its entry is written with the HTML kind and width 0.
    EXPECT_EQ(lang.IndexLines().at(
                  lang.FindIndexEntry(QStringLiteral("Form_Test"), QStringLiteral("MESSAGEHTML_Name"))),
              QStringLiteral("Form_Test.MESSAGEHTML_Name=HTML,0,3.20"));
}

TEST_F(Translation, ABadIndexWidthStopsTheExportBeforeAnythingIsSaved)
{
    TestWindow w;
    writeLanguage(QStringLiteral("de-de"), {QStringLiteral("Form_Test.Label1=Alt")},
                  "Form_Test.Label1=TEXT,wide,3.10\r\n");
    const QByteArray before = readBytes(path(QStringLiteral("de-de.qlang3")));
    QString error;
    // The width that is not a number makes the export fail, and the error quotes the offending
    // index line.
    EXPECT_FALSE(
        ExportWindow(dir.path(), QStringLiteral("de-de"), &w.window, QStringLiteral("3.20"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Form_Test.Label1=TEXT,wide,3.10"))) << error.toStdString();
    // Neither file was rewritten: both keep their bytes from before the export.
    EXPECT_EQ(readBytes(path(QStringLiteral("de-de.qlang3"))), before);
    EXPECT_EQ(readBytes(path(QStringLiteral("index.txt"))),
              QByteArray("Form_Test.Label1=TEXT,wide,3.10\r\n"));
}

TEST_F(Translation, MessagesExportWithTheirGermanDefaults)
{
    // The run-time value is changed first, to show that export takes the German default rather
    // than the current value.
    msg::MESSAGE_NEED_REBOOT = QStringLiteral("changed at run time");
    ASSERT_TRUE(ExportMessages(dir.path(), QStringLiteral("de-de"), QStringLiteral("3.20")));
    TLang lang;
    lang.LoadFiles(path(QStringLiteral("de-de.qlang3")), path(QStringLiteral("index.txt")));
    // Export writes exactly one line per message.
    EXPECT_EQ(lang.TranslationLines().size(), msg::MessageTable().size());
    EXPECT_EQ(lang.ReadItem(QStringLiteral("MESSAGES"), QStringLiteral("MESSAGE_NEED_REBOOT")),
              QStringLiteral(
                  "Die geänderten Systemeinstellungen werden erst nach einem Windows-Neustart wirksam."));
    // A default that holds a line break reads back with CRLF.
    EXPECT_EQ(lang.ReadItem(QStringLiteral("MESSAGES"), QStringLiteral("MESSAGE_ASK_SUREAUTO")),
              QStringLiteral(
                  "Sind Sie sicher, dass die Internetverbindung mit den gewählten Einstellungen optimiert "
                  "werden soll?\r\nEs ist wichtig, dass die Art der Internetanbindung und der Adapter "
                  "korrekt gewählt wurden!"));
    // Every message read above was present, so nothing counts as missing.
    EXPECT_EQ(lang.MissingCount, 0);
    const int html =
        lang.FindIndexEntry(QStringLiteral("MESSAGES"), QStringLiteral("MESSAGEHTML_HV_ANALYSE_OK"));
    // A message whose name starts with MESSAGEHTML gets the HTML kind with width 0.
    EXPECT_EQ(lang.IndexLines().at(html), QStringLiteral("MESSAGES.MESSAGEHTML_HV_ANALYSE_OK=HTML,0,3.20"));
}

TEST(ComponentKinds, EveryQtRoleMapsToItsKind)
{
    QWidget parent;
    QLabel rich(&parent);
    rich.setTextFormat(Qt::RichText);
    QLabel plain(&parent);
    QTabBar tabs(&parent);
    QTreeWidget list(&parent);
    QTreeView tree(&parent);
    QTabWidget pages(&parent);
    QPushButton button(&parent);
    QWidget panel(&parent);
    QObject withHtml;
    withHtml.setProperty("HTMLText", QStringLiteral("<b>x</b>"));
    // A plain label and a push button both map to Caption. A widget without a parent maps to
    // Caption, while a plain child widget maps to no kind. An object carrying an HTMLText property
    // maps to HTMLText.
    const std::pair<QObject*, const char*> cases[] = {
        {&rich, "THTMLabel"}, {&plain, "Caption"},         {&tabs, "TAdvOfficeTabSet"},
        {&list, "TListView"}, {&tree, "TVirtualDrawTree"}, {&pages, "TTntPageControl"},
        {&button, "Caption"}, {&withHtml, "HTMLText"},     {&parent, "Caption"},
        {&panel, ""},
    };
    for (const auto& [object, kind] : cases)
        EXPECT_STREQ(lang::KindName(lang::KindOf(object)), kind) << object->metaObject()->className();
}

TEST_F(Translation, EmptyValuesAreShownBeforeTheWindowIsTranslated)
{
    TestWindow w;
    writeLanguage(QStringLiteral("en"), withMessages({QStringLiteral("Form_Test.Label1="),
                                                      QStringLiteral("Form_Test.Beenden1=%CRLF")}));
    ScriptedDialogs windowDialogs;
    QString labelWhenShown;
    // Records the label's text when the first box appears, to compare it with the design text.
    windowDialogs.onMessage = [&](const ShownMessage&) {
        if (labelWhenShown.isEmpty())
            labelWhenShown = w.label->text();
    };
    TranslateWindow(dir.path(), QStringLiteral("en"), &w.window, &windowDialogs);
    // One box for both lines, then the report of the missing items.
    ASSERT_EQ(windowDialogs.shown().size(), 2);
    // Both empty lines arrive in one box, joined by CRLF: Label1 is empty and Beenden1 holds only
    // the escape.
    EXPECT_EQ(windowDialogs.shown().at(0).text, QStringLiteral("Form_Test.Label1=\r\nForm_Test.Beenden1=%CRLF"));
    EXPECT_EQ(windowDialogs.shown().at(0).icon, platform::MsgIcon::None);
    EXPECT_EQ(windowDialogs.shown().at(1).caption, QStringLiteral("Translation-Error"));
    // The label still showed its design text when the box appeared.
    EXPECT_EQ(labelWhenShown, QStringLiteral("Hallo"));
    // Every box went to the dialogs passed in, and none went to the ones installed by the fixture.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}
