/*
 * Tests the editor's search, jump, empty-item search, list stepping, replace, clean-up and merge
 * commands against a five-item index and its German translation. Each test starts from a fresh
 * LanguageFolder. open() builds the editor on that folder, loads the index and makes the editor
 * the active window. The search, jump and merge helpers hand a script to whenModal before calling
 * the command that opens the small window, and the script fills and closes that window.
 * ScriptedDialogs records each message box, and open() clears it. Results are read from the
 * selected row, the model's rows and the bytes of the target file.
 */
#include "EditorFixture.h"
#include "Form_qLangEditor.h"
#include "Form_qLangEditor_JumpTo.h"
#include "Form_qLangEditor_Replace.h"
#include "Form_qLangEditor_SearchFor.h"
#include "Form_qlang3Editor_merge.h"
#include "ItemListModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Five items; the target (de-de) has texts for four.
class EditorTools : public ::testing::Test
{
protected:
    LanguageFolder folder;
    ScriptedDialogs dialogs;
    // Owned here, and replaced when open() runs again, as the clean-up test does after it rewrites
    // the language file.
    std::unique_ptr<TForm_qLangEditor> editor;

    void SetUp() override
    {
        // The list rows follow this index order: 0 Label_TAB1, 1 Button_Open, 2 HV_PANEL1, 3
        // MESSAGE_OK, 4 HV_PANEL2.
        folder.index({QStringLiteral("Form_ORV3.Label_TAB1=TEXT,0,3.20"),
                      QStringLiteral("Form_ORV3.Button_Open=TEXT,0,3.20"),
                      QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1=TEXT,0,3.20"),
                      QStringLiteral("MESSAGES.MESSAGE_OK=TEXT,0,3.20"),
                      QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=TEXT,0,3.20")});
        // MESSAGE_OK has an empty text and HV_PANEL2 has no line at all, so rows 3 and 4 are the
        // empty ones. "datei" stands in row 1, in both letter cases, and in row 2, which the
        // search and replace tests rely on.
        folder.language(QStringLiteral("de-de"), {QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                                                  QStringLiteral("Form_ORV3.Button_Open=datei öffnen, Datei"),
                                                  QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1=Hosts-Datei"),
                                                  QStringLiteral("MESSAGES.MESSAGE_OK=")});
        open();
    }
    void open()
    {
        editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
        editor->TargetFile = folder.path(QStringLiteral("de-de.qlang3"));
        // A failing ASSERT inside a void helper returns only from open(), not from the test, so
        // later checks in that test still run.
        ASSERT_TRUE(editor->Button_LoadIndexClick());
        editor->show();
        // Menu short-cuts reach the active window only.
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // Drops any message the loading produced, so each test sees only the messages caused by
        // its own steps.
        dialogs.clear();
    }
    ItemListModel& rows() { return *editor->model(); }
    QString target() { return QString::fromUtf8(readBytes(editor->TargetFile)); }

    void search(const QString& text)
    {
        // The script is registered before Ctrl+S, because the search window opens from that key
        // press and the script has to fill it and close it.
        whenModal<TForm_qLangEditor_SearchFor>([text](TForm_qLangEditor_SearchFor* w) {
            w->TntEdit1()->setText(text);                   // the key helpers type ASCII only
            QTest::keyClick(w->TntEdit1(), Qt::Key_Return); // Enter acts as "Search"
        });
        QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier);
        // The key clicks that follow, such as F3, must reach the editor again after the search
        // window is gone.
        editor->activateWindow(); // back from the search window
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    void jump(const QString& text)
    {
        whenModal<TForm_qLangEditor_JumpTo>([text](TForm_qLangEditor_JumpTo* w) {
            // keyClicks sends real key events, so only ASCII text can be used here. Button_Ok is
            // looked up by its object name.
            QTest::keyClicks(w->TntEdit1(), text);
            w->findChild<QPushButton*>(QStringLiteral("Button_Ok"))->click();
        });
        editor->JumptoItem1Click();
    }
    void merge(const QString& file, const QString& filter, bool overwrite)
    {
        // Captures the file, the filter and the flag by value. The filter holds one entry per line
        // of Memo1, and an empty filter takes every item, as the merge test shows.
        whenModal<TForm_qlang3Editor_merge>([=](TForm_qlang3Editor_merge* w) {
            w->AdvFileNameEdit1()->setText(file);
            w->Memo1()->setPlainText(filter);
            w->CheckBox_Overwrite()->setChecked(overwrite);
            w->Button_Ok()->click();
        });
        editor->Menu_MergeClick();
    }
};

// With no selection, the lower-case "übersicht" still finds "Übersicht" in row 0, so the search
// ignores letter case. It also stores the text in SearchText for F3 to reuse.
TEST_F(EditorTools, SearchIgnoresCaseAndContinuesWithoutWrapping)
{
    editor->ListView_Items()->clearSelection();
    search(QStringLiteral("übersicht"));
    EXPECT_EQ(editor->selectedRow(), 0);
    EXPECT_EQ(editor->SearchText, QStringLiteral("übersicht"));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // F3 searches onward from the selected row. "DATEI" finds row 1 ("datei öffnen"), then row 2
    // ("Hosts-Datei"). The third press finds nothing in rows 3 and 4, keeps row 2 selected and
    // shows one message.
    editor->SearchText = QStringLiteral("DATEI");
    QTest::keyClick(editor.get(), Qt::Key_F3);
    EXPECT_EQ(editor->selectedRow(), 1);
    QTest::keyClick(editor.get(), Qt::Key_F3);
    EXPECT_EQ(editor->selectedRow(), 2);
    QTest::keyClick(editor.get(), Qt::Key_F3);
    EXPECT_EQ(editor->selectedRow(), 2);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Text not found.")});
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("qLang-Editor"));

    // On the last row nothing happens, although the text occurs above.
    dialogs.clear();
    // The search does not wrap: rows 1 and 2 above still hold "Datei", yet from the last row there
    // is neither a hit nor a message.
    editor->stepToRow(4);
    editor->ContinueSearch1Click();
    EXPECT_EQ(editor->selectedRow(), 4);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The search starts with the selected row itself: from row 0, "tab1" finds row 0 again. The second
// jump shows that surrounding spaces and letter case do not stop a match: from row 0 it reaches
// HV_PANEL1 in row 2. "button" matches only row 1, which lies above row 2, so the selection stays
// where it is and a message is shown.
TEST_F(EditorTools, JumpStartsAtTheSelectedItem)
{
    editor->stepToRow(0);
    jump(QStringLiteral("tab1"));
    EXPECT_EQ(editor->selectedRow(), 0);
    jump(QStringLiteral("  hv_panel "));
    EXPECT_EQ(editor->selectedRow(), 2);
    jump(QStringLiteral("button"));
    EXPECT_EQ(editor->selectedRow(), 2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No ItemID found matching this text.")});
}

// F4 looks from the row below the selection: from row 0 it finds row 3 (empty text) and then row 4
// (no line at all). On the last row F4 does nothing and shows no message.
TEST_F(EditorTools, FindNextEmptyItemLooksOnlyBelowTheSelection)
{
    editor->stepToRow(0);
    QTest::keyClick(editor.get(), Qt::Key_F4);
    EXPECT_EQ(editor->selectedRow(), 3);
    QTest::keyClick(editor.get(), Qt::Key_F4);
    EXPECT_EQ(editor->selectedRow(), 4);
    QTest::keyClick(editor.get(), Qt::Key_F4); // the last row: nothing, no message
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Fill the last one; from row 3 on nothing is empty any more, rows above do not count.
    editor->Memo_Edit()->setPlainText(QStringLiteral("Panel"));
    editor->stepToRow(3);
    editor->Memo_Edit()->setPlainText(QStringLiteral("OK"));
    editor->stepToRow(0);
    editor->Memo_Edit()->setPlainText(QStringLiteral(" "));
    // From row 2 only rows 3 and 4 are searched. Both are filled now, so the search reports "No
    // (more) empty items found." under the caption qLang3-Editor, and row 0 is never looked at.
    editor->stepToRow(2);
    editor->Menu_FindMissingClick();
    EXPECT_EQ(editor->selectedRow(), 2);
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("No (more) empty items found.")});
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("qLang3-Editor"));
}

TEST_F(EditorTools, FirstNextPreviousStepThroughTheList)
{
    editor->stepToRow(2);
    // Ctrl+F goes to the first row. Ctrl+P on the first row stays there. Two Ctrl+N presses reach
    // row 2.
    QTest::keyClick(editor.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedRow(), 0);
    QTest::keyClick(editor.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedRow(), 0);
    QTest::keyClick(editor.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedRow(), 2);
    editor->stepToRow(4);
    // Next on the last row and Previous on the first row both stay put. Previous from 4 lands on
    // row 3, and the memo then shows that row's empty text.
    editor->Menu_NextClick();
    EXPECT_EQ(editor->selectedRow(), 4);
    editor->Menu_PrevClick();
    EXPECT_EQ(editor->selectedRow(), 3);
    EXPECT_EQ(editor->Memo_Edit()->toPlainText(), QString());
}

TEST_F(EditorTools, ReplaceCountsChangedRowsAndTheSaveWritesThem)
{
    editor->stepToRow(1);
    // "Datei" is replaced in both letter cases: "datei öffnen, Datei" turns into "File öffnen,
    // File". Row 1 holds two matches yet counts once, so the message counts rows (1 and 2), not
    // matches.
    whenModal<TForm_qLangEditor_Replace>([](TForm_qLangEditor_Replace* w) {
        QTest::keyClicks(w->TntEdit1(), QStringLiteral("Datei"));
        QTest::keyClicks(w->TntEdit2(), QStringLiteral("File"));
        w->findChild<QPushButton*>(QStringLiteral("Button_Ok"))->click();
    });
    editor->SearchandReplace1Click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("2 Items have been changed in current Translation!")});
    EXPECT_EQ(rows().row(1).Caption, QStringLiteral("File öffnen, File"));
    EXPECT_EQ(rows().row(2).Caption, QStringLiteral("Hosts-File"));
    // The memo shows the new text, so typing goes on from it.
    EXPECT_EQ(editor->Memo_Edit()->toPlainText(), QStringLiteral("File öffnen, File"));
    // Closing saves the file. It holds one line per index item in index order, including
    // HV_PANEL2, which had no line before and is now written with an empty text.
    editor->close();
    EXPECT_EQ(
        readBytes(editor->TargetFile),
        utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                   QStringLiteral("Form_ORV3.Button_Open=File öffnen, File"),
                   QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1=Hosts-File"),
                   QStringLiteral("MESSAGES.MESSAGE_OK="), QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=")}));
}

TEST_F(EditorTools, CancelInTheSmallWindowsChangesNothing)
{
    editor->stepToRow(1);
    const QByteArray before = readBytes(editor->TargetFile);
    // Each of the three small windows is left without OK: Cancel for replace and jump, Escape for
    // search. The checks below show that none of them changes the selection, a row, SearchText or
    // the file, and that none shows a message.
    whenModal<TForm_qLangEditor_Replace>([](TForm_qLangEditor_Replace* w) {
        QTest::keyClicks(w->TntEdit1(), QStringLiteral("Datei"));
        w->findChild<QPushButton*>(QStringLiteral("Button_Cancel"))->click();
    });
    editor->SearchandReplace1Click();
    whenModal<TForm_qLangEditor_SearchFor>([](TForm_qLangEditor_SearchFor* w) {
        QTest::keyClicks(w->TntEdit1(), QStringLiteral("Hosts"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    editor->Search1Click();
    whenModal<TForm_qLangEditor_JumpTo>([](TForm_qLangEditor_JumpTo* w) {
        QTest::keyClicks(w->TntEdit1(), QStringLiteral("OK"));
        w->findChild<QPushButton*>(QStringLiteral("Button_Cancel"))->click();
    });
    editor->JumptoItem1Click();
    EXPECT_EQ(editor->selectedRow(), 1);
    EXPECT_EQ(rows().row(1).Caption, QStringLiteral("datei öffnen, Datei"));
    EXPECT_TRUE(editor->SearchText.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(readBytes(editor->TargetFile), before);
}

TEST_F(EditorTools, CleanUpWritesOneLinePerItemInListOrderAndReloads)
{
    // The file mixes cases the clean-up has to deal with: an item missing from the index (Gone), a
    // line without "=", an empty line, MESSAGE_OK twice, and the marker written in lower case as
    // "%crlf".
    folder.language(QStringLiteral("de-de"),
                    {QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                     QStringLiteral("Form_ORV3.Gone=nicht im Index"), QStringLiteral("a line without equals"),
                     QStringLiteral(""), QStringLiteral("MESSAGES.MESSAGE_OK=Zeile 1%crlfZeile 2"),
                     QStringLiteral("MESSAGES.MESSAGE_OK=zweite"),
                     QStringLiteral("Form_ORV3.Button_Open=Öffnen")});
    open();
    // Sorting by column 4 orders the rows by Caption. The expected file follows that order: the
    // two empty texts first, then "Zeile…", "Öffnen" and "Übersicht".
    editor->ListView_ItemsColumnClick(4); // by Caption
    editor->Menu_CleanUpClick();
    // The lines that do not fit are dropped. Of the two MESSAGE_OK lines, the first text is kept
    // and "zweite" is lost. The marker comes back written as "%CRLF", and HV_PANEL1 and HV_PANEL2
    // are written with empty texts.
    EXPECT_EQ(readBytes(editor->TargetFile),
              utf16File({QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1="),
                         QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2="),
                         QStringLiteral("MESSAGES.MESSAGE_OK=Zeile 1%CRLFZeile 2"),
                         QStringLiteral("Form_ORV3.Button_Open=Öffnen"),
                         QStringLiteral("Form_ORV3.Label_TAB1=Übersicht")}));
    // The clean-up reloads the file, so the rows return to index order and the status bar counts
    // all 5 items.
    EXPECT_EQ(rows().row(0).Item, QStringLiteral("Form_ORV3.Label_TAB1")); // index order again
    EXPECT_EQ(editor->statusText(1), QStringLiteral("Items in Translation: 5"));
    // No temporary file is left beside the translation.
    EXPECT_EQ(QDir(folder.dir).entryList(QDir::Files).size(), 2);
}

TEST_F(EditorTools, MergeTakesTextsByFilterAndOverwriteRules)
{
    const QString other = folder.path(QStringLiteral("other.qlang"));
    // The first line spells the item name in lower case, yet it still matches HV_PANEL1 in the
    // results below. HV_PANEL2 stands twice. Button_Open has an empty text.
    writeBytes(other, utf16File({QStringLiteral("messages.message_hv_panel1=Hosts file"),
                                 QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=Panel%CRLFtwo"),
                                 QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=Panel 2"),
                                 QStringLiteral("MESSAGES.MESSAGE_OK=OK"),
                                 QStringLiteral("Form_ORV3.Label_TAB1=Overview"),
                                 QStringLiteral("Form_ORV3.Button_Open=")}));
    // Only the HV items; the filled one keeps its text, the empty one takes both lines (the
    // later wins, both count).
    merge(other, QStringLiteral("message_hv\n"), false);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Items changed/merged: 2")});
    EXPECT_EQ(readBytes(editor->TargetFile),
              utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                         QStringLiteral("Form_ORV3.Button_Open=datei öffnen, Datei"),
                         QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1=Hosts-Datei"),
                         QStringLiteral("MESSAGES.MESSAGE_OK="),
                         QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=Panel 2")}));

    // All items, overwriting: an empty text empties the row and does not count.
    dialogs.clear();
    merge(other, QString(), true);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Items changed/merged: 5")});
    EXPECT_EQ(
        readBytes(editor->TargetFile),
        utf16File({QStringLiteral("Form_ORV3.Label_TAB1=Overview"), QStringLiteral("Form_ORV3.Button_Open="),
                   QStringLiteral("MESSAGES.MESSAGE_HV_PANEL1=Hosts file"),
                   QStringLiteral("MESSAGES.MESSAGE_OK=OK"),
                   QStringLiteral("MESSAGES.MESSAGE_HV_PANEL2=Panel 2")}));
    // Button_Open is now the only empty item, so status field 2 reports 1 missing.
    EXPECT_EQ(editor->statusText(2), QStringLiteral("Items missing in Translation: 1"));
}

TEST_F(EditorTools, MergeWindowChecksTheFileNameAndCancelMergesNothing)
{
    const QByteArray before = readBytes(editor->TargetFile);
    // Inside one visit of the window, OK with no file gives the first message. OK with a .txt file
    // gives the second one and leaves the window open. Cancel then closes it, and no merge runs.
    whenModal<TForm_qlang3Editor_merge>([this](TForm_qlang3Editor_merge* w) {
        w->Button_Ok()->click();
        w->AdvFileNameEdit1()->setText(folder.path(QStringLiteral("x.txt")));
        w->Button_Ok()->click();
        EXPECT_TRUE(w->isVisible());
        w->Button_Cancel()->click();
    });
    editor->Menu_MergeClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("No file selected to merge..."),
                                            QStringLiteral("You must select an qlang or qlang3-file!")}));
    EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("qLang3-Editor"));
    EXPECT_EQ(readBytes(editor->TargetFile), before);

    // A file that cannot be read stops the merge before any row changes.
    dialogs.clear();
    // The merge of a file that does not exist stops with exactly one message, which has the Error
    // icon. The file and row 0 stay as they were.
    merge(folder.path(QStringLiteral("missing.qlang3")), QString(), true);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Error);
    EXPECT_EQ(readBytes(editor->TargetFile), before);
    EXPECT_EQ(rows().row(0).Caption, QStringLiteral("Übersicht"));
}

} // namespace
