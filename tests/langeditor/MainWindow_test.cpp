/*
 * Tests the main editor window TForm_qLangEditor on a prepared folder: loading index and target
 * into the ItemListModel, status texts, editing through Memo_Edit, the previews, sorting,
 * switching language from the change-to menu, and how load and save failures are reported. The
 * fixture writes index.txt plus German and English files. open() then sets TargetFile and
 * SourceFile and calls Button_LoadIndexClick before showing the window. Closing the editor saves
 * the target and writes the index back, so several tests compare bytes on disk after
 * closeEditor(). ScriptedDialogs records messages and can answer a question with a preset reply.
 */
#include "EditorFixture.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"
#include "ResourceProbe.h"
#include "RichText.h"
#include "TLang.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// An index of four items with German and English texts; one item has no English line.
class EditorWindow : public ::testing::Test
{
protected:
    LanguageFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm_qLangEditor> editor;

    void SetUp() override
    {
        // Six index lines, one empty and one of spaces; only the four filled lines become rows,
        // but the status text counts all six.
        folder.index({QStringLiteral("Form_ORV3.Form_ORV3=TEXT,0,3.20"),
                      QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20"), QStringLiteral(""),
                      QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=HTML,200,3.10"),
                      QStringLiteral("MESSAGES.MESSAGE_NEED_REBOOT=TEXT,0,3.20"), QStringLiteral("   ")});
        // The German file covers every item, and its MESSAGE_NEED_REBOOT line writes a line break
        // as %CRLF.
        folder.language(QStringLiteral("de-de"),
                        {QStringLiteral("Form_ORV3.Form_ORV3=Kestrune Linkpace 3"),
                         QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                         QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=Kommentar<br>Zeile 2"),
                         QStringLiteral("MESSAGES.MESSAGE_NEED_REBOOT=Bitte neu starten%CRLFJetzt?")});
        // The English target lacks Form_ORV3.Form_ORV3 and MESSAGE_NEED_REBOOT, and it holds
        // Label_TAB1 twice.
        folder.language(QStringLiteral("en"),
                        {QStringLiteral("Form_ORV3.Label_TAB1=Overview"),
                         QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=Comment<BR>line 2"),
                         QStringLiteral("Form_ORV3.Label_TAB1=second line never read")});
        // English is the file being edited, and German is the source shown beside it.
        open(QStringLiteral("en"), QStringLiteral("de-de"));
    }

    // Builds a fresh editor each time, so a test can rewrite the folder and reopen it; an empty
    // source leaves SourceFile empty and only the target is read.
    void open(const QString& target, const QString& source)
    {
        editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
        editor->TargetFile = folder.path(target + QStringLiteral(".qlang3"));
        editor->SourceFile = source.isEmpty() ? QString() : folder.path(source + QStringLiteral(".qlang3"));
        // Loading must succeed here; failing loads are tested by calling Button_LoadIndexClick
        // directly.
        ASSERT_TRUE(editor->Button_LoadIndexClick());
        editor->show();
    }

    ItemListModel& rows() { return *editor->model(); }
    // Replaces the memo's text through real key events, so the row and previews change the way
    // they do when a user types.
    void typeInMemo(const QString& text)
    {
        editor->Memo_Edit()->setFocus();
        editor->Memo_Edit()->selectAll();
        QTest::keyClick(editor->Memo_Edit(), Qt::Key_Delete);
        QTest::keyClicks(editor->Memo_Edit(), text);
    }
    // close() is what saves; reset() then destroys the window, so a later open() starts from
    // nothing.
    void closeEditor()
    {
        editor->close();
        editor.reset();
    }
};

TEST_F(EditorWindow, LoadListsEveryIndexItemWithItsTargetTextAndCounts)
{
    // Four rows, because the two blank index lines give none.
    ASSERT_EQ(rows().size(), 4);
    EXPECT_EQ(rows().row(0).Item, QStringLiteral("Form_ORV3.Form_ORV3"));
    EXPECT_EQ(rows().row(1).Caption, QStringLiteral("Overview")); // first of two lines wins
    EXPECT_EQ(rows().row(2).Typ, QStringLiteral("HTML"));
    EXPECT_EQ(rows().row(2).Width, 200);
    EXPECT_EQ(rows().row(2).Version, QStringLiteral("3.10"));
    // An HTML index type is kept as written, but TEXT becomes "Text".
    EXPECT_EQ(rows().row(3).Typ, QStringLiteral("Text"));
    EXPECT_TRUE(rows().row(3).Caption.isEmpty());
    // Six index lines (blank ones too), three target lines; the first row was selected, which
    // gave it its line, and two rows are still empty.
    EXPECT_EQ(editor->statusText(0), QStringLiteral("Items in Index: 6"));
    // Four is the three file lines, counting the repeated Label_TAB1, plus the line row 0 got on
    // selection; the two missing items are rows 0 and 3, whose captions are empty.
    EXPECT_EQ(editor->statusText(1), QStringLiteral("Items in Translation: 4"));
    EXPECT_EQ(editor->statusText(2), QStringLiteral("Items missing in Translation: 2"));
    EXPECT_EQ(editor->selectedRow(), 0);
    // The title is a fixed prefix followed by the target path in the platform's separators.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("qLang3 - Editor (Version: 1.03) ; ") +
                                         QDir::toNativeSeparators(editor->TargetFile));
    // Memo_Orginal shows the German text of the selected row 0.
    EXPECT_EQ(editor->Memo_Orginal()->toPlainText(), QStringLiteral("Kestrune Linkpace 3"));
    QStringList menu;
    // The change-to menu has one entry per language file in the folder, named by its base name.
    for (QAction* a : editor->changeToActions())
        menu << a->text();
    menu.sort();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("de-de"), QStringLiteral("en")}));
    // The done and missing pictures follow the texts.
    const QModelIndex missing = rows().index(3, 0);
    const QModelIndex done = rows().index(1, 0);
    EXPECT_NE(rows().data(missing, Qt::DecorationRole).value<QIcon>().cacheKey(),
              rows().data(done, Qt::DecorationRole).value<QIcon>().cacheKey());
}

TEST_F(EditorWindow, EditingWritesRowsPreviewAndFileOnClose)
{
    // Row 3's German %CRLF appears as a real newline in the original memo.
    editor->stepToRow(3);
    EXPECT_EQ(editor->Memo_Orginal()->toPlainText(), QStringLiteral("Bitte neu starten\nJetzt?"));
    typeInMemo(QStringLiteral("Please restart"));
    // A typed Return becomes \r\n in the caption and a plain \n in the text preview.
    QTest::keyClick(editor->Memo_Edit(), Qt::Key_Return);
    QTest::keyClicks(editor->Memo_Edit(), QStringLiteral("Now?"));
    EXPECT_EQ(rows().row(3).Caption, QStringLiteral("Please restart\r\nNow?"));
    EXPECT_EQ(editor->Label_Preview()->text(), QStringLiteral("Please restart\nNow?"));
    EXPECT_EQ(editor->TntLabel_PreviewSTART()->text(), QStringLiteral("Preview (Text):"));
    // Row 3 now has text, so the missing count falls from 2 to 1.
    EXPECT_EQ(editor->statusText(2), QStringLiteral("Items missing in Translation: 1"));
    // Width 0: no marks, the preview takes the width of the window.
    EXPECT_FALSE(editor->Shape_Preview1()->isVisible());
    // The preview label must reach to within 60 pixels of the window's width.
    EXPECT_GT(editor->Label_Preview()->width(), editor->width() - 60);

    // The saved file keeps its three old lines in order and then appends rows that had none:
    // Form_ORV3 with an empty text from its selection, then the reboot text with %CRLF.
    closeEditor();
    EXPECT_EQ(readBytes(folder.path(QStringLiteral("en.qlang3"))),
              utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Overview"),
                         QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=Comment<BR>line 2"),
                         QStringLiteral("Form_ORV3.Label_TAB1=second line never read"),
                         QStringLiteral("Form_ORV3.Form_ORV3="),
                         QStringLiteral("MESSAGES.MESSAGE_NEED_REBOOT=Please restart%CRLFNow?")}));
    // The index is written back as it was read, in the ANSI code page.
    EXPECT_EQ(readBytes(folder.path(QStringLiteral("index.txt"))),
              ansiFile({QStringLiteral("Form_ORV3.Form_ORV3=TEXT,0,3.20"),
                        QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20"), QStringLiteral(""),
                        QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=HTML,200,3.10"),
                        QStringLiteral("MESSAGES.MESSAGE_NEED_REBOOT=TEXT,0,3.20"), QStringLiteral("   ")}));
}

TEST_F(EditorWindow, HtmlItemsShowBrAsLineBreakAndStoreItBack)
{
    editor->stepToRow(2);
    // With CheckBox_BRasCRLF checked each <br> starts a new memo line, and the file's <BR> comes
    // out as <br>.
    EXPECT_EQ(editor->Memo_Edit()->toPlainText(), QStringLiteral("Comment\n<br>line 2"));
    EXPECT_EQ(editor->Memo_Orginal()->toPlainText(), QStringLiteral("Kommentar\n<br>Zeile 2"));
    EXPECT_EQ(editor->TntLabel_PreviewSTART()->text(), QStringLiteral("Preview (HTML):"));
    EXPECT_TRUE(editor->UniHTMLabel_Preview()->isVisible());
    EXPECT_FALSE(editor->Label_Preview()->isVisible());
    // Width 200: the marks stand left of the preview and at its right edge.
    EXPECT_TRUE(editor->Shape_Preview2()->isVisible());
    // The 200-pixel preview starts at x 16, with Shape_Preview1 at 8 and Shape_Preview2 at 16 +
    // 200 + 8 = 224.
    EXPECT_EQ(editor->UniHTMLabel_Preview()->x(), 16);
    EXPECT_EQ(editor->UniHTMLabel_Preview()->width(), 200);
    EXPECT_EQ(editor->Shape_Preview1()->x(), 8);
    EXPECT_EQ(editor->Shape_Preview2()->x(), 224);
    EXPECT_EQ(editor->Shape_Preview2()->height(), editor->UniHTMLabel_Preview()->height());

    // Showing the item stored it with the <br> as the memo writes it; a typed line break is
    // dropped because <br> makes the breaks of HTML.
    QTextCursor c = editor->Memo_Edit()->textCursor();
    c.movePosition(QTextCursor::End);
    editor->Memo_Edit()->setTextCursor(c);
    editor->Memo_Edit()->setFocus();
    QTest::keyClick(editor->Memo_Edit(), Qt::Key_Return);
    QTest::keyClicks(editor->Memo_Edit(), QStringLiteral("x"));
    EXPECT_EQ(rows().row(2).Caption, QStringLiteral("Comment<br>line 2x"));
    EXPECT_EQ(editor->UniHTMLabel_Preview()->text(), QStringLiteral("Comment<br>line 2x"));

    // Without the check box the text is edited as it stands (after the next selection).
    editor->CheckBox_BRasCRLF()->setChecked(false);
    // Unchecking changes nothing at once, since the memo keeps its newlines; only reselecting the
    // row shows the stored caption unconverted.
    EXPECT_EQ(editor->Memo_Edit()->toPlainText(), QStringLiteral("Comment\n<br>line 2\nx"));
    editor->stepToRow(1);
    editor->stepToRow(2);
    EXPECT_EQ(editor->Memo_Edit()->toPlainText(), QStringLiteral("Comment<br>line 2x"));
}

TEST_F(EditorWindow, SelectingAnHtmlItemNeverChangesItsText)
{
    // en is rewritten so that row 2's caption holds both %CRLF and a trailing <br>, and it is
    // reopened with no source.
    folder.language(QStringLiteral("en"),
                    {QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=Hello%CRLFWorld<br>")});
    open(QStringLiteral("en"), QString());
    // Stepping onto row 2 and off again must store back exactly what was read, with \r\n and the
    // trailing <br> intact.
    editor->stepToRow(2);
    editor->stepToRow(0);
    EXPECT_EQ(rows().row(2).Caption, QStringLiteral("Hello\r\nWorld<br>"));
}

// The preview and the list's tool tips show what a translator wrote; markup that names a file,
// a device or an address is shown as written, and nothing it names is read.
TEST_F(EditorWindow, PreviewAndToolTipsLoadNothingATextNames)
{
    // The large file is only named by the markup below; FileReadWatch reports whether anything
    // reads it.
    const QString large = MakeLargeFile(folder.tmp.path(), QStringLiteral("large.bin"));
    // The same file is named twice, as an image source and as a table background.
    const QString hostile = QStringLiteral("<b>Hi</b><img src=\"%1\"><table background=\"%1\"><tr><td>x</td>"
                                           "</tr></table>")
                                .arg(large);
    folder.index({QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=HTML,200,3.10"),
                  QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20")});
    // Both an HTML row and a TEXT row carry the markup, so both previews and both tool tips are
    // covered.
    folder.language(QStringLiteral("en"), {QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=") + hostile,
                                           QStringLiteral("Form_ORV3.Label_TAB1=") + hostile});
    // The watch is set up before open(), so a read during loading counts too; if it cannot watch,
    // the test stops.
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    open(QStringLiteral("en"), QString());
    (void)editor->grab();
    // The grab() calls paint the window and the preview, so rendering happens before the check.
    ASSERT_TRUE(editor->UniHTMLabel_Preview()->isVisible());
    (void)editor->UniHTMLabel_Preview()->grab();
    // Each row's tool tip is checked with richtext::LoadsForeignResources and then actually shown
    // and processed.
    for (int row = 0; row < 2; ++row) {
        const QString tip =
            rows().data(rows().index(row, ItemListModel::ColCaption), Qt::ToolTipRole).toString();
        EXPECT_FALSE(richtext::LoadsForeignResources(tip)) << tip.toStdString();
        QToolTip::showText(editor->mapToGlobal(QPoint(10, 10)), tip, editor.get());
        QApplication::processEvents();
    }
    QToolTip::hideText();
    EXPECT_FALSE(watch.touched());
    // The translator sees the markup as written; the item keeps it.
    EXPECT_TRUE(editor->UniHTMLabel_Preview()->text().contains(QStringLiteral("&lt;img src=")));
    EXPECT_EQ(rows().row(0).Caption, hostile);
    // A harmless text is previewed as HTML.
    typeInMemo(QStringLiteral("<b>Hi</b>"));
    // Markup that names nothing is passed to the HTML preview unchanged.
    EXPECT_EQ(editor->UniHTMLabel_Preview()->text(), QStringLiteral("<b>Hi</b>"));
}

TEST_F(EditorWindow, APreviewNamingADeviceNeverReadsIt)
{
    folder.index({QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=HTML,200,3.10")});
    folder.language(QStringLiteral("en"),
                    {QStringLiteral("MESSAGES.MESSAGEHTML_HV_DESC_COMMENT=<img src=\"/dev/zero\">")});
    // /dev/zero yields data without end, so a reader of it would never finish; every step that
    // could read it runs inside EXPECT_ENDS_WITHOUT_ENDLESS_READ.
    EXPECT_ENDS_WITHOUT_ENDLESS_READ([this] {
        open(QStringLiteral("en"), QString());
        (void)editor->grab();
        const QString tip =
            rows().data(rows().index(0, ItemListModel::ColCaption), Qt::ToolTipRole).toString();
        QToolTip::showText(editor->mapToGlobal(QPoint(10, 10)), tip, editor.get());
        QApplication::processEvents();
        QToolTip::hideText();
        editor.reset();
        folder.tmp.remove(); // the test's process ends without its clean-up
    });
}

TEST_F(EditorWindow, SortingOrdersByTheClickedColumn)
{
    // The three rows are built so that width (10, 9, 100), version (9.0, 10.0, 3.20) and name each
    // sort differently.
    folder.index({QStringLiteral("A.b=TEXT,10,9.0"), QStringLiteral("A.a=TEXT,9,10.0"),
                  QStringLiteral("A.c=HTML,100,3.20")});
    open(QStringLiteral("en"), QString());
    const auto order = [&] {
        QStringList names;
        for (int r = 0; r < rows().size(); ++r)
            names << rows().row(r).Item;
        return names.join(QLatin1Char(' '));
    };
    // A.c is selected before sorting so the test can show that the selection moves with the item.
    editor->stepToRow(2);
    QHeaderView* header = editor->ListView_Items()->horizontalHeader();
    // A real click 5 pixels into header section 2 must set SortColumn to 2 and sort by width as
    // numbers.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(editor->SortColumn, 2);
    EXPECT_EQ(order(), QStringLiteral("A.a A.b A.c"));                        // 9 before 10 before 100
    EXPECT_EQ(rows().row(editor->selectedRow()).Item, QStringLiteral("A.c")); // the selection follows
    // ListView_ItemsColumnClick is called directly for version, which sorts as text, and then for
    // the item column.
    editor->ListView_ItemsColumnClick(3);
    EXPECT_EQ(order(), QStringLiteral("A.a A.c A.b")); // "10.0" < "3.20" < "9.0" as text
    editor->ListView_ItemsColumnClick(0);
    EXPECT_EQ(order(), QStringLiteral("A.a A.b A.c"));
}

TEST_F(EditorWindow, SaveAndChangeToKeepsTheSourceAndSavesFirst)
{
    editor->stepToRow(1);
    // The typed text is still unsaved when the language is switched.
    typeInMemo(QStringLiteral("Start"));
    QAction* german = nullptr;
    for (QAction* a : editor->changeToActions())
        if (a->text() == QLatin1String("de-de"))
            german = a;
    ASSERT_NE(german, nullptr);
    // Choosing de-de saves en first and then opens de-de as the target, while SourceFile stays the
    // de-de file it already was.
    german->trigger();
    EXPECT_EQ(editor->TargetFile, folder.path(QStringLiteral("de-de.qlang3")));
    EXPECT_EQ(editor->SourceFile, folder.path(QStringLiteral("de-de.qlang3")));
    EXPECT_EQ(rows().row(1).Caption, QStringLiteral("Übersicht"));
    // mid(2) drops the first two bytes of utf16File's output, so the line can be found inside the
    // saved file.
    EXPECT_TRUE(readBytes(folder.path(QStringLiteral("en.qlang3")))
                    .contains(utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Start")}).mid(2)));
}

TEST_F(EditorWindow, SaveAndChangeToFindsFilesNamedInCapitals)
{
    // pt-BR is created in mixed case and de-de is renamed to capitals, yet the menu must list both
    // in small letters.
    folder.language(QStringLiteral("pt-BR"), {QStringLiteral("Form_ORV3.Label_TAB1=Visão geral")});
    QFile::rename(folder.path(QStringLiteral("de-de.qlang3")), folder.path(QStringLiteral("DE-DE.qlang3")));
    open(QStringLiteral("en"), QString());
    // Each entry gives the menu text, the file it must open and that file's Label_TAB1 text.
    for (const auto& [entry, file, caption] : {std::tuple{"pt-br", "pt-BR.qlang3", "Visão geral"},
                                               std::tuple{"de-de", "DE-DE.qlang3", "Übersicht"}}) {
        QAction* action = nullptr;
        for (QAction* a : editor->changeToActions())
            if (a->text() == QLatin1String(entry))
                action = a;
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
        EXPECT_EQ(editor->TargetFile, folder.path(QString::fromLatin1(file)));
        EXPECT_TRUE(editor->isLoaded()) << entry;
        EXPECT_EQ(rows().row(1).Caption, QString::fromUtf8(caption));
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // Switching to pt-br must not create a copy of the file spelled in small letters.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("pt-br.qlang3"))));
}

TEST_F(EditorWindow, MissingFilesAtLoadAreReportedAndNothingIsSavedLater)
{
    // First round: a target fr.qlang3 that does not exist; second round: the real en target with
    // index.txt renamed away.
    for (const QString& missing : {QStringLiteral("target"), QStringLiteral("index")}) {
        SCOPED_TRACE(missing.toStdString());
        dialogs.clear();
        editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
        editor->TargetFile = folder.path(QStringLiteral("fr.qlang3"));
        if (missing == QLatin1String("index")) {
            editor->TargetFile = folder.path(QStringLiteral("en.qlang3"));
            QFile::rename(folder.path(QStringLiteral("index.txt")), folder.path(QStringLiteral("index.old")));
        }
        // A failed load returns false, shows a single error naming the missing file, and leaves
        // the list empty.
        EXPECT_FALSE(editor->Button_LoadIndexClick());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Error);
        const QString named =
            missing == QLatin1String("index") ? QStringLiteral("index.txt") : QStringLiteral("fr.qlang3");
        EXPECT_TRUE(dialogs.shown().first().text.contains(named, Qt::CaseInsensitive));
        EXPECT_EQ(rows().size(), 0);
        // Closing after a failed load writes nothing: fr.qlang3 is not created, and in the index
        // round index.txt is not recreated.
        closeEditor();
        EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("fr.qlang3"))));
        EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("index.txt"))) &&
                     missing == QLatin1String("index"));
    }
}

TEST_F(EditorWindow, ABadWidthStopsTheListAtThatLine)
{
    // The width field x1 of A.b is not a number.
    folder.index(
        {QStringLiteral("A.a=TEXT,1,1"), QStringLiteral("A.b=TEXT,x1,1"), QStringLiteral("A.c=TEXT,3,1")});
    editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
    editor->TargetFile = folder.path(QStringLiteral("en.qlang3"));
    editor->Button_LoadIndexClick();
    // Only A.a, read before the bad line, becomes a row, and the message quotes the whole bad
    // line.
    EXPECT_EQ(rows().size(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("A.b=TEXT,x1,1")));
}

TEST_F(EditorWindow, SavingIntoARefusingFolderShowsTheErrorAndKeepsTheOldFiles)
{
    const QByteArray before = readBytes(folder.path(QStringLiteral("en.qlang3")));
    const QByteArray indexBefore = readBytes(folder.path(QStringLiteral("index.txt")));
    editor->stepToRow(1);
    typeInMemo(QStringLiteral("Lost?"));
    {
        // RefusingFolder makes folder.dir refuse writes while it exists; the test is skipped where
        // that cannot be arranged.
        RefusingFolder refusing(folder.dir);
        if (!refusing.refuses())
            GTEST_SKIP() << "this file system offers no way to refuse writes to this user";
        // The failed save returns false and shows one error, and both files keep their old bytes.
        EXPECT_FALSE(editor->Button_SaveTranslationClick());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Error);
        // Closing asks before the edits are thrown away; No keeps the window.
        dialogs.setNextAnswer(platform::MsgAnswer::No);
        EXPECT_FALSE(editor->close());
        EXPECT_TRUE(editor->isVisible());
        // Nor does a switch of the language drop them.
        for (QAction* a : editor->changeToActions())
            if (a->text() == QLatin1String("de-de"))
                a->trigger();
        // The de-de switch fails in the same way, leaving the target and the edited row unchanged.
        EXPECT_EQ(editor->TargetFile, folder.path(QStringLiteral("en.qlang3")));
        EXPECT_EQ(rows().row(1).Caption, QStringLiteral("Lost?"));
        EXPECT_EQ(readBytes(folder.path(QStringLiteral("en.qlang3"))), before);
        EXPECT_EQ(readBytes(folder.path(QStringLiteral("index.txt"))), indexBefore);
    }
    // Once the folder accepts writes again, close() saves and the typed text reaches the file.
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(readBytes(folder.path(QStringLiteral("en.qlang3")))
                    .contains(utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Lost?")}).mid(2)));
}

} // namespace
