// The translator's checks: each check on a case that must trip it and on one that must not,
// the row marks, the filter, the search for the next problem, the list under the memos, the
// review of items whose German text changed, and the one-line preview of short controls.
#include "EditorFixture.h"
#include "EditorIcons.h"
#include "Form_qLangEditor.h"
#include "ItemListModel.h"
#include "TranslationChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <bit>

namespace {

using namespace translation_checks;

// ---------------------------------------------------------------------------------------------
// The checks of one row, against a German text

struct CheckCase
{
    // Names the case for SCOPED_TRACE, so a failure shows which case broke.
    const char* name;
    QString item;
    QString typ;
    int width;
    QString german;
    QString text;
    Problems expected; // the problems that must be found (and no others)
};

// Lets a case write a line break as "|". For example, "Zeile 1|Zeile 2" becomes "Zeile 1\r\nZeile
// 2".
QString crlf(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1String("|"), QLatin1String("\r\n"));
}

TEST(TranslationChecks, EachCheckTripsOnItsCaseAndStaysSilentOtherwise)
{
    // A fixed font and size make the widths used by the width checks the same on every run.
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    const QString button = QStringLiteral("Form_ORV3.Button_Open");
    const QString label = QStringLiteral("Form_ORV3.Label_Info");
    const QString message = QStringLiteral("MESSAGES.MESSAGE_FILE");
    const QString html = QStringLiteral("MESSAGES.MESSAGEHTML_INFO");
    const QString text = QStringLiteral("Text"), htmlTyp = QStringLiteral("HTML");
    // Among the cases, %1 and %2 count as placeholders while %5 does not, how often a placeholder
    // stands does not matter, a tag's attributes and letter case do not matter, and the order of
    // tags does. Only named one-line controls can be too wide.
    const std::vector<CheckCase> cases = {
        {"placeholder missing", message, text, 0, "Datei %1 fehlt", "The file is missing",
         PlaceholderMissing},
        {"placeholder kept", message, text, 0, "Datei %1 fehlt", "File %1 is missing", 0},
        {"placeholder added", message, text, 0, "Datei %1", "File %1 in %3", PlaceholderAdded},
        {"placeholder moved", message, text, 0, "%2 von %1", "%1 of %2", 0},
        {"missing and added", message, text, 0, "%1 und %2", "%1 and %4",
         PlaceholderMissing | PlaceholderAdded},
        // The program replaces every copy of a placeholder: how often it stands is free.
        {"placeholder twice against once", message, text, 0, "%1 oder %1?", "%1?", 0},
        {"placeholder once against twice", message, text, 0, "%1?", "%1, yes %1?", 0},
        {"%5 is no placeholder", message, text, 0, "Wert %5", "Value", 0},
        {"line breaks differ", message, text, 0, crlf("Zeile 1|Zeile 2"), "Line 1 Line 2", LineBreaks},
        {"line breaks added", message, text, 0, "Eine Zeile", crlf("One|line"), LineBreaks},
        {"line breaks alike", message, text, 0, crlf("Zeile 1|Zeile 2"), crlf("Line 1|Line 2"), 0},
        {"tags differ", html, htmlTyp, 0, "<b>fett</b>", "<i>bold</i>", Tags},
        {"tags alike in other letter case", html, htmlTyp, 0, "<b>fett</b><br>", "<B>bold</B><BR>", 0},
        {"tags in another order", html, htmlTyp, 0, "<b>a</b> <i>b</i>", "<i>b</i> <b>a</b>", Tags},
        {"tag left open", html, htmlTyp, 0, "<b>fett</b> Text", "<b>bold text", Tags},
        {"attributes may differ", html, htmlTyp, 0, "<a href=\"de\">hier</a>", "<a href=\"en\">here</a>", 0},
        {"a lone < is no tag", message, text, 0, "a < b", "a < b, c", 0},
        {"html line breaks by <br>", html, htmlTyp, 0, crlf("a|<br>b"), "a<br>b", 0},
        {"too wide for a button", button, text, 40, "Öffnen", "Open the selected file right now", TooWide},
        {"fits a button", button, text, 40, "Öffnen", "Open", 0},
        // The window makes room for a German text wider than the stored width.
        {"no wider than an overflowing German text", button, text, 40, "Die ausgewählte Datei öffnen",
         "Open the chosen file", 0},
        {"wider than an overflowing German text", button, text, 40, "Datei jetzt öffnen",
         "Open the selected file right now, please", TooWide},
        {"a label that wraps is never too wide", label, text, 60,
         "Ein langer deutscher Hinweis, der umbrochen wird", "A long English hint that wraps as well", 0},
        {"a one-line label too wide", label, text, 60, "Kurz", "A long English caption", TooWide},
        {"the German text is not compared with itself when missing", message, text, 0, "", "%3 <b>", 0},
        {"an empty text is only missing", message, text, 0, "Datei %1", "  ", 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback captures a reference, so the German text is copied into a local that lives
        // as long as the checker does. The callback returns that text whatever item it is asked
        // for.
        const QString german = c.german;
        // Passing false means the target is not the German file, and a null versions table turns
        // off the review check.
        Checker checker(
            font, [&german](const QString&) { return german; }, false, nullptr);
        ItemRow row;
        row.Item = c.item;
        row.Typ = c.typ;
        row.Width = c.width;
        row.Version = QStringLiteral("3.20");
        row.Caption = c.text;
        const Findings found = checker.check(row);
        EXPECT_EQ(int(found.problems), int(c.expected));
        // describe writes one sentence per problem flag. For example, PlaceholderMissing |
        // PlaceholderAdded gives 2 set bits and so 2 sentences.
        EXPECT_EQ(Checker::describe(found).size(), std::popcount(unsigned(c.expected)));
    }
}

TEST(TranslationChecks, TheSentencesNameWhatIsWrong)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    // The translation keeps only <b> and %3. That gives three sentences in this order: the missing
    // placeholders %1 and %2 joined by commas, the added %3, and the <b> that is never closed.
    QString german = QStringLiteral("<b>%1</b>%2");
    Checker checker(
        font, [&german](const QString&) { return german; }, false, nullptr);
    ItemRow row{QStringLiteral("MESSAGES.MESSAGEHTML_X"), QStringLiteral("HTML"), 0, QStringLiteral("3.20"),
                QStringLiteral("<b>%3")};
    const QStringList lines = Checker::describe(checker.check(row));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Missing placeholder (in the German text): %1, %2"));
    EXPECT_EQ(lines[1], QStringLiteral("Placeholder not in the German text: %3"));
    EXPECT_EQ(lines[2], QStringLiteral("The tag <b> is not closed"));

    // When the tags differ, the sentence lists the translation's tags first and the German text's
    // tags second.
    german = QStringLiteral("<b>a</b>");
    row.Caption = QStringLiteral("<i>a</i>");
    EXPECT_EQ(Checker::describe(checker.check(row)),
              QStringList{QStringLiteral(
                  "Tags differ from the German text: <i> </i> here, <b> </b> in the German text")});
}

TEST(TranslationChecks, ChangedGermanTextAsksForAReview)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    // The keys are in upper case, yet the rows below use mixed-case item names and still find
    // their entries. The Open row was recorded at 3.10 and its version is now 3.20, so it asks for
    // a review.
    const QHash<QString, QString> versions{{QStringLiteral("FORM_ORV3.BUTTON_OPEN"), QStringLiteral("3.10")},
                                           {QStringLiteral("FORM_ORV3.BUTTON_SAVE"), QStringLiteral("3.20")}};
    auto german = [](const QString&) { return QStringLiteral("Öffnen"); };
    ItemRow row{QStringLiteral("Form_ORV3.Button_Open"), QStringLiteral("Text"), 0, QStringLiteral("3.20"),
                QStringLiteral("Open")};
    const Checker checker(font, german, false, &versions);
    EXPECT_EQ(int(checker.check(row).problems), int(SourceChanged));
    EXPECT_EQ(Checker::describe(checker.check(row)),
              QStringList{QStringLiteral(
                  "Please review: the German text changed in version 3.20 (translated at 3.10)")});
    row.Item = QStringLiteral("Form_ORV3.Button_Save"); // translated at the version of now
    EXPECT_EQ(int(checker.check(row).problems), 0);
    row.Item = QStringLiteral("Form_ORV3.Button_New"); // never recorded: nothing to compare with
    EXPECT_EQ(int(checker.check(row).problems), 0);
    // The German file itself is the source: it is compared with nothing.
    row.Item = QStringLiteral("Form_ORV3.Button_Open");
    row.Caption = QStringLiteral("%1 öffnen");
    // Passing true marks the target as the German file. It is then checked against nothing, so
    // even the added %1 and the older version give no problem.
    const Checker germanChecker(font, german, true, &versions);
    EXPECT_EQ(int(germanChecker.check(row).problems), 0);
}

TEST(TranslationChecks, OneLineKindsAreTheControlsThatShowOneLine)
{
    struct Case
    {
        const char* item;
        bool html;
        int width, germanWidth;
        bool oneLine;
    };
    // The columns are item, html, width, German text's width, and whether the control is one-line.
    // CheckBox_Alexa stays one-line although its German text (300) is wider than its width (100).
    // Label_MTU_Info's German text wraps, so it does not count as one-line. A memo, a message, an
    // HTML text and a width of 0 all count as not one-line.
    const Case cases[] = {
        {"Form_ORV3.AdvGlowButton_Set_System", false, 74, 40, true},
        {"Form_ORV3.CheckBox_Alexa", false, 100, 300, true},
        {"Form_ORV3.RadioButton_TTL1", false, 100, 20, true},
        {"Form_ORV3.GroupBox_Options", false, 200, 20, true},
        {"Form_ORV3.Label_Adapter", false, 170, 60, true},
        {"Form_ORV3.Label_MTU_Info", false, 612, 1400, false}, // its German text wraps
        {"Form_QM4_IC.Memo_Log", false, 300, 20, false},
        {"MESSAGES.MESSAGE_NEED_REBOOT", false, 300, 20, false},
        {"Form_ORV3.Button_Open", true, 100, 20, false},
        {"Form_ORV3.Button_Open", false, 0, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(isOneLineKind(QString::fromLatin1(c.item), c.html, c.width, c.germanWidth), c.oneLine);
    }
}

// ---------------------------------------------------------------------------------------------
// The checks in the editor

class CheckedEditor : public ::testing::Test
{
protected:
    LanguageFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm_qLangEditor> editor;

    // Follows the index order in SetUp: Label_TAB1, MESSAGE_FILE, MESSAGE_OK, Button_Open,
    // Button_Save, Button_Quit, Memo_Info.
    enum Row
    {
        Clean = 0,
        Placeholder,
        Clean2,
        Wide,
        Review,
        Clean3,
        Memo
    };

    void SetUp() override
    {
        folder.index({QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20"),
                      QStringLiteral("MESSAGES.MESSAGE_FILE=TEXT,0,3.20"),
                      QStringLiteral("MESSAGES.MESSAGE_OK=TEXT,0,3.20"),
                      QStringLiteral("Form_ORV3.Button_Open=TEXT,60,3.20"),
                      QStringLiteral("Form_ORV3.Button_Save=TEXT,60,3.20"),
                      QStringLiteral("Form_ORV3.Button_Quit=TEXT,60,3.20"),
                      QStringLiteral("Form_QM4_IC.Memo_Info=TEXT,120,3.20")});
        folder.language(QStringLiteral("de-de"), {QStringLiteral("Form_ORV3.Label_TAB1=Übersicht"),
                                                  QStringLiteral("MESSAGES.MESSAGE_FILE=Die Datei %1 fehlt."),
                                                  QStringLiteral("MESSAGES.MESSAGE_OK=OK"),
                                                  QStringLiteral("Form_ORV3.Button_Open=Öffnen"),
                                                  QStringLiteral("Form_ORV3.Button_Save=Sichern"),
                                                  QStringLiteral("Form_ORV3.Button_Quit=Ende"),
                                                  QStringLiteral("Form_QM4_IC.Memo_Info=Hinweis")});
        // The English texts set off one problem each. MESSAGE_FILE loses the German text's %1
        // (Placeholder). Button_Open's long caption does not fit the width of 60 (Wide). The
        // memo's long text wraps and so passes.
        folder.language(
            QStringLiteral("en-us"),
            {QStringLiteral("Form_ORV3.Label_TAB1=Overview"),
             QStringLiteral("MESSAGES.MESSAGE_FILE=The file is missing."),
             QStringLiteral("MESSAGES.MESSAGE_OK=OK"),
             QStringLiteral("Form_ORV3.Button_Open=Open the selected file in the editor now"),
             QStringLiteral("Form_ORV3.Button_Save=Save"), QStringLiteral("Form_ORV3.Button_Quit=Quit"),
             QStringLiteral("Form_QM4_IC.Memo_Info=A long hint that the memo shows on several lines "
                            "as it wraps its text inside its width")});
        // Save was translated before its German text changed in 3.20.
        writeBytes(folder.path(QStringLiteral("en-us.qlang3.versions")),
                   utf16File({QStringLiteral("Form_ORV3.Button_Save=3.10")}));
    }

    void open(const QString& source = QStringLiteral("de-de"))
    {
        editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
        editor->TargetFile = folder.path(QStringLiteral("en-us.qlang3"));
        // An empty source leaves SourceFile unset. The test
        // WithoutASourceTheGermanFileIsStillTheReference uses this.
        editor->SourceFile = source.isEmpty() ? QString() : folder.path(source + QStringLiteral(".qlang3"));
        ASSERT_TRUE(editor->Button_LoadIndexClick());
        editor->show();
        // Gives the event loop a short time after show() before the test looks at the widgets.
        QTest::qWait(10);
    }

    ItemListModel& rows() { return *editor->model(); }
    // Copies of one QIcon share its cacheKey, so equal keys show that the row uses that very icon
    // from editor_icons.
    qint64 iconOf(int r) const
    {
        return editor->model()
            ->data(editor->model()->index(r, 0), Qt::DecorationRole)
            .value<QIcon>()
            .cacheKey();
    }
    // Types through key events on the focused memo rather than calling setPlainText, so the edit
    // goes the same way as a user's typing.
    void typeInMemo(const QString& text)
    {
        editor->Memo_Edit()->setFocus();
        editor->Memo_Edit()->selectAll();
        QTest::keyClick(editor->Memo_Edit(), Qt::Key_Delete);
        QTest::keyClicks(editor->Memo_Edit(), text);
    }
};

TEST_F(CheckedEditor, RowsCarryAMarkWithATextForToolTipAndScreenReader)
{
    open();
    EXPECT_EQ(iconOf(Clean), editor_icons::doneIcon().cacheKey());
    EXPECT_EQ(iconOf(Placeholder), editor_icons::problemIcon().cacheKey());
    EXPECT_EQ(iconOf(Wide), editor_icons::problemIcon().cacheKey());
    EXPECT_EQ(iconOf(Review), editor_icons::reviewIcon().cacheKey());
    EXPECT_EQ(iconOf(Memo), editor_icons::doneIcon().cacheKey()); // a memo wraps: never too wide
    const QModelIndex placeholder = rows().index(Placeholder, 0);
    EXPECT_EQ(rows().data(placeholder, Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("Missing placeholder (in the German text): %1"));
    EXPECT_TRUE(
        rows().data(placeholder, Qt::ToolTipRole).toString().contains(QStringLiteral("Missing placeholder")));
    // A clean row has no accessible description at all, and its tooltip holds only the item name.
    EXPECT_FALSE(rows().data(rows().index(Clean, 0), Qt::AccessibleDescriptionRole).isValid());
    EXPECT_EQ(rows().data(rows().index(Clean, 0), Qt::ToolTipRole).toString(),
              QStringLiteral("Form_ORV3.Label_TAB1"));
}

TEST_F(CheckedEditor, WithoutASourceTheGermanFileIsStillTheReference)
{
    open(QString());
    EXPECT_EQ(iconOf(Placeholder), editor_icons::problemIcon().cacheKey());
    EXPECT_EQ(iconOf(Clean2), editor_icons::doneIcon().cacheKey());
}

TEST_F(CheckedEditor, TheFilterShowsOnlyRowsWithProblems)
{
    open();
    QTableView* list = editor->ListView_Items();
    editor->stepToRow(Clean2);
    // The filter hides the clean rows but keeps the selected Clean2 visible.
    editor->CheckBox_OnlyProblems()->click();
    EXPECT_FALSE(list->isRowHidden(Placeholder));
    EXPECT_FALSE(list->isRowHidden(Wide));
    EXPECT_FALSE(list->isRowHidden(Review));
    EXPECT_TRUE(list->isRowHidden(Clean));
    EXPECT_TRUE(list->isRowHidden(Clean3));
    EXPECT_TRUE(list->isRowHidden(Memo));
    EXPECT_FALSE(list->isRowHidden(Clean2)); // the selected row stays in sight
    // "Next" walks the rows that are shown.
    editor->Menu_NextClick();
    EXPECT_EQ(editor->selectedRow(), int(Wide));
    editor->Menu_PrevClick();
    EXPECT_EQ(editor->selectedRow(), int(Placeholder));
    editor->CheckBox_OnlyProblems()->click();
    for (int r = 0; r < rows().size(); ++r)
        EXPECT_FALSE(list->isRowHidden(r)) << r;
}

TEST_F(CheckedEditor, NextProblemMovesOnAndStopsAtTheEnd)
{
    open();
    int f8 = 0, ctrlR = 0;
    // Counts every action that has each shortcut. Adding the bool gives 1 per match, and each key
    // must belong to a single action.
    for (QAction* action : editor->findChildren<QAction*>()) {
        f8 += action->shortcut() == QKeySequence(Qt::Key_F8);
        ctrlR += action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R);
    }
    EXPECT_EQ(f8, 1) << "F8 belongs to the search for problems alone";
    EXPECT_EQ(ctrlR, 1) << "Ctrl+R belongs to the review mark alone";
    EXPECT_EQ(editor->action(QStringLiteral("Menu_NextProblem"))->shortcut(), QKeySequence(Qt::Key_F8));

    editor->stepToRow(Clean);
    // Puts the focus on the list, so the shortcut is not taken by the memo.
    editor->ListView_Items()->setFocus();
    QTest::keyClick(editor.get(), Qt::Key_F8);
    EXPECT_EQ(editor->selectedRow(), int(Placeholder));
    QTest::keyClick(editor.get(), Qt::Key_F8);
    EXPECT_EQ(editor->selectedRow(), int(Wide));
    QTest::keyClick(editor.get(), Qt::Key_F8);
    EXPECT_EQ(editor->selectedRow(), int(Review));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    QTest::keyClick(editor.get(), Qt::Key_F8);
    EXPECT_EQ(editor->selectedRow(), int(Review)); // no further one: it stays, and says so
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("No (more) items with problems found."));
}

TEST_F(CheckedEditor, TheListUnderTheMemosFollowsTheItemAndItsEdits)
{
    open();
    editor->stepToRow(Placeholder);
    EXPECT_EQ(editor->Label_Problems()->text(),
              QStringLiteral("\u2022 Missing placeholder (in the German text): %1"));
    // Plain text makes the label show problem texts such as "<b>" as they are written.
    EXPECT_EQ(editor->Label_Problems()->textFormat(), Qt::PlainText);
    typeInMemo(QStringLiteral("The file %1 is missing."));
    EXPECT_EQ(editor->Label_Problems()->text(), QStringLiteral("Checks: no problems found."));
    EXPECT_EQ(iconOf(Placeholder), editor_icons::doneIcon().cacheKey());
    // Adding %2, which the German text does not have, turns the row's mark back into a problem.
    typeInMemo(QStringLiteral("The file %1 %2 is missing."));
    EXPECT_EQ(editor->Label_Problems()->text(),
              QStringLiteral("\u2022 Placeholder not in the German text: %2"));
    EXPECT_EQ(iconOf(Placeholder), editor_icons::problemIcon().cacheKey());
    editor->stepToRow(Clean);
    EXPECT_EQ(editor->Label_Problems()->text(), QStringLiteral("Checks: no problems found."));
}

TEST_F(CheckedEditor, AReviewOrAnEditRecordsTheVersionOfNowWhenSaved)
{
    open();
    editor->stepToRow(Review);
    EXPECT_TRUE(editor->Label_Problems()->text().contains(QStringLiteral("Please review")));
    editor->ListView_Items()->setFocus();
    // Ctrl+R marks the row as reviewed, which clears both its review note and its mark.
    QTest::keyClick(editor.get(), Qt::Key_R, Qt::ControlModifier); // mark as reviewed
    EXPECT_EQ(editor->Label_Problems()->text(), QStringLiteral("Checks: no problems found."));
    EXPECT_EQ(iconOf(Review), editor_icons::doneIcon().cacheKey());
    editor->close();
    // Every translated item is recorded with the version it now fits; the empty one is not.
    EXPECT_EQ(
        readBytes(folder.path(QStringLiteral("en-us.qlang3.versions"))),
        utf16File({QStringLiteral("Form_ORV3.Label_TAB1=3.20"), QStringLiteral("MESSAGES.MESSAGE_FILE=3.20"),
                   QStringLiteral("MESSAGES.MESSAGE_OK=3.20"), QStringLiteral("Form_ORV3.Button_Open=3.20"),
                   QStringLiteral("Form_ORV3.Button_Save=3.20"), QStringLiteral("Form_ORV3.Button_Quit=3.20"),
                   QStringLiteral("Form_QM4_IC.Memo_Info=3.20")}));

    // The German text of Quit changes in 3.30: it waits for a review until it is edited.
    folder.index({QStringLiteral("Form_ORV3.Label_TAB1=TEXT,120,3.20"),
                  QStringLiteral("MESSAGES.MESSAGE_FILE=TEXT,0,3.20"),
                  QStringLiteral("MESSAGES.MESSAGE_OK=TEXT,0,3.20"),
                  QStringLiteral("Form_ORV3.Button_Open=TEXT,60,3.20"),
                  QStringLiteral("Form_ORV3.Button_Save=TEXT,60,3.20"),
                  QStringLiteral("Form_ORV3.Button_Quit=TEXT,60,3.30"),
                  QStringLiteral("Form_QM4_IC.Memo_Info=TEXT,120,3.20")});
    open();
    EXPECT_EQ(iconOf(Clean3), editor_icons::reviewIcon().cacheKey());
    editor->stepToRow(Clean3);
    typeInMemo(QStringLiteral("Exit"));
    EXPECT_EQ(iconOf(Clean3), editor_icons::doneIcon().cacheKey());
    editor->close();
    EXPECT_TRUE(readBytes(folder.path(QStringLiteral("en-us.qlang3.versions")))
                    .contains(utf16File({QStringLiteral("Form_ORV3.Button_Quit=3.30")}).mid(2)));
}

TEST_F(CheckedEditor, TheGermanFileHasNoChecksAgainstItselfAndNoVersions)
{
    // de-de is the target here and en-us the source. No row gets a problem, and closing writes no
    // versions file for the German file.
    editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
    editor->TargetFile = folder.path(QStringLiteral("de-de.qlang3"));
    editor->SourceFile = folder.path(QStringLiteral("en-us.qlang3"));
    ASSERT_TRUE(editor->Button_LoadIndexClick());
    for (int r = 0; r < rows().size(); ++r)
        EXPECT_EQ(int(rows().problems(r)), 0) << r;
    editor->close();
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("de-de.qlang3.versions"))));
}

// ---------------------------------------------------------------------------------------------
// The plain preview of one-line controls

// Columns right of `fromX` in the preview panel's picture that hold text (pixels much darker
// than the panel's background) within the rows of `label`.
int inkColumnsRightOf(QWidget* panel, QLabel* label, int fromX)
{
    // The panel's picture is compared against a background colour sampled 2 pixels inside its
    // lower right corner.
    const QImage image = panel->grab().toImage();
    const QColor background = image.pixelColor(panel->width() - 2, panel->height() - 2);
    int columns = 0;
    for (int x = fromX; x < image.width(); ++x) {
        bool ink = false;
        for (int y = label->y(); y < label->y() + label->height() && y < image.height(); ++y) {
            // A pixel counts as ink when its grey value is more than 80 below the background's. A
            // column counts once, however many ink pixels it holds.
            if (qGray(image.pixel(x, y)) < qGray(background.rgb()) - 80)
                ink = true;
        }
        columns += ink;
    }
    return columns;
}

TEST_F(CheckedEditor, ATooLongButtonCaptionRunsPastTheBar)
{
    open();
    editor->stepToRow(Wide);
    QLabel* preview = editor->Label_Preview();
    QWidget* bar = editor->Shape_Preview2();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(bar->isVisible());
    // The bar stands at 84, the item's stored width of 60 plus 24.
    EXPECT_EQ(bar->x(), 60 + 24);
    EXPECT_FALSE(preview->wordWrap());
    // A one-line label that is not wrapped runs past the bar. More than 20 columns of ink to the
    // right of the bar show that the text is painted there and not clipped.
    EXPECT_GT(preview->x() + preview->width(), bar->x() + bar->width());
    EXPECT_EQ(preview->height(), preview->sizeHint().height()); // one line
    EXPECT_GT(inkColumnsRightOf(preview->parentWidget(), preview, bar->x() + bar->width() + 1), 20);

    // "Quit" ends at or before the bar, and no ink appears to its right.
    editor->stepToRow(Clean3); // "Quit" fits
    EXPECT_FALSE(preview->wordWrap());
    EXPECT_LE(preview->x() + preview->width(), bar->x());
    EXPECT_EQ(inkColumnsRightOf(preview->parentWidget(), preview, bar->x() + bar->width() + 1), 0);
}

TEST_F(CheckedEditor, AMemoKeepsWrappingInsideTheBars)
{
    open();
    editor->stepToRow(Memo);
    QLabel* preview = editor->Label_Preview();
    QWidget* bar = editor->Shape_Preview2();
    EXPECT_TRUE(preview->wordWrap());
    // The memo's preview takes the stored width of 120 and grows taller than two lines, so its
    // text wraps instead of running past the bar.
    EXPECT_EQ(preview->width(), 120);
    EXPECT_GT(preview->height(), 2 * QFontMetrics(preview->font()).height());
    EXPECT_EQ(inkColumnsRightOf(preview->parentWidget(), preview, bar->x() + bar->width() + 1), 0);
    // Editing a one-line item into the memo's place and back keeps each kind's way.
    editor->stepToRow(Wide);
    EXPECT_FALSE(preview->wordWrap());
    editor->stepToRow(Memo);
    EXPECT_TRUE(preview->wordWrap());
}

// Pictures of the checks for a look by eye, with LINKPACE_SHOT_DIR set: English translated from
// German, and German itself.
TEST_F(CheckedEditor, Pictures)
{
    // When the variable is unset, the pictures are not saved but the steps still run, so the test
    // still checks the problem label.
    const QString dir = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    open();
    editor->resize(900, 820);
    editor->stepToRow(Wide);
    QTest::qWait(20);
    EXPECT_FALSE(editor->Label_Problems()->text().isEmpty());
    if (!dir.isEmpty())
        editor->grab().save(dir + QStringLiteral("/checks_en.png"));
    editor->stepToRow(Placeholder);
    editor->CheckBox_OnlyProblems()->click();
    QTest::qWait(20);
    if (!dir.isEmpty())
        editor->grab().save(dir + QStringLiteral("/checks_en_filter.png"));
    editor->hide();

    // Replacing the pointer destroys the first editor. The second one shows the German file
    // checked against en-us.
    editor = std::make_unique<TForm_qLangEditor>(dialogs, folder.dir);
    editor->TargetFile = folder.path(QStringLiteral("de-de.qlang3"));
    editor->SourceFile = folder.path(QStringLiteral("en-us.qlang3"));
    ASSERT_TRUE(editor->Button_LoadIndexClick());
    editor->resize(900, 820);
    editor->show();
    editor->stepToRow(Wide);
    QTest::qWait(20);
    if (!dir.isEmpty())
        editor->grab().save(dir + QStringLiteral("/checks_de.png"));
    editor->hide();
}

} // namespace
