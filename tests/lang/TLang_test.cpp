/*
 * Tests the TLang engine, which holds a translation file and its index as lists of lines. The
 * tests cover loading through LoadFiles, look-ups and updates by owner and component name
 * regardless of case, saving through SaveFiles, the report of empty values, and index entries made
 * of kind, width and version. Before each test the fixture installs a hook that collects every
 * empty-value report, so tests can check what one load reported and how often. Each load first
 * writes both files into a temporary folder. Tests that need the dialog box instead clear the hook
 * first.
 */
#include "LangTestHelpers.h"
#include "LanguageFile.h"
#include "ScriptedDialogs.h"
#include "TLang.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TLangFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook receives all empty lines of one load in a single call; reports counts the calls
        // and reported keeps the lines.
        TLang::SetEmptyValueReport([this](const QStringList& lines) {
            ++reports;
            reported.append(lines);
        });
    }
    // Clearing the hook keeps it from calling into a destroyed fixture in later tests.
    void TearDown() override { TLang::SetEmptyValueReport({}); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the translation through the test helper and the index as raw bytes, empty by default,
    // then loads both into a fresh engine.
    TLang load(const QStringList& translation, const QByteArray& index = QByteArray())
    {
        writeBytes(path(QStringLiteral("t.qlang3")), translationFile(translation));
        writeBytes(path(QStringLiteral("index.txt")), index);
        TLang lang;
        lang.LoadFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("index.txt")));
        return lang;
    }

    QTemporaryDir dir;
    QStringList reported;
    int reports = 0;
};

} // namespace

TEST_F(TLangFiles, ValuesReadBackAsWritten)
{
    // A value is split at the first "=", so Label1 reads "a=b"; the line without "=" and the empty
    // line are kept but hold no items.
    TLang lang = load({QStringLiteral("Form_ORV3.Label1=a=b"), QStringLiteral("Form_ORV3.Label2=x%crlfy"),
                       QStringLiteral("no equals sign"), QString()});
    EXPECT_EQ(lang.ReadItem(QStringLiteral("Form_ORV3"), QStringLiteral("Label1")), QStringLiteral("a=b"));
    // Look-ups ignore case, and the lower-case escape %crlf reads as a carriage return followed by
    // a line feed.
    EXPECT_EQ(lang.ReadItem(QStringLiteral("FORM_ORV3"), QStringLiteral("LABEL2")), QStringLiteral("x\r\ny"));
    // Both items were found, so nothing counts as missing.
    EXPECT_EQ(lang.MissingCount, 0);

    // Writing back puts the escape in capitals and keeps the lines that are no items.
    lang.WriteItem(QStringLiteral("form_orv3"), QStringLiteral("label2"),
                   lang.ReadItem(QStringLiteral("Form_ORV3"), QStringLiteral("Label2")));
    ASSERT_TRUE(lang.SaveFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("index.txt"))));
    // The replaced line takes the names exactly as WriteItem was given them, in lower case, while
    // every other line comes back unchanged.
    EXPECT_EQ(
        readBytes(path(QStringLiteral("t.qlang3"))),
        translationFile({QStringLiteral("Form_ORV3.Label1=a=b"), QStringLiteral("form_orv3.label2=x%CRLFy"),
                         QStringLiteral("no equals sign"), QString()}));
}

TEST_F(TLangFiles, FirstMatchingLineWinsForLookupsAndUpdates)
{
    TLang lang = load({QStringLiteral("F.L=first"), QStringLiteral("f.l=second")});
    EXPECT_EQ(lang.FindItem(QStringLiteral("F"), QStringLiteral("L")), 0);
    EXPECT_EQ(lang.ReadItem(QStringLiteral("f"), QStringLiteral("L")), QStringLiteral("first"));
    // WriteItem changes only that first line; a name with no line is appended at the end, here at
    // index 2.
    lang.WriteItem(QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("new"));
    lang.WriteItem(QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("appended"));
    EXPECT_EQ(lang.TranslationLines(), (QStringList{QStringLiteral("F.L=new"), QStringLiteral("f.l=second"),
                                                    QStringLiteral("F.M=appended")}));
    EXPECT_EQ(lang.FindItem(QStringLiteral("F"), QStringLiteral("M")), 2);

    // The editor replaces whole line lists; the look-up follows.
    lang.SetTranslationLines({QStringLiteral("x"), QStringLiteral("F.M=moved"), QStringLiteral("F.M=later")});
    EXPECT_EQ(lang.FindItem(QStringLiteral("F"), QStringLiteral("M")), 1);
    EXPECT_EQ(lang.FindItem(QStringLiteral("F"), QStringLiteral("L")), -1);
}

TEST_F(TLangFiles, MissingAndEmptyItemsCount)
{
    TLang lang = load({QStringLiteral("F.Empty="), QStringLiteral("F.Full=x")});
    // The empty item is reported during loading, before any read.
    EXPECT_EQ(reported, QStringList{QStringLiteral("F.Empty=")});
    EXPECT_TRUE(lang.ReadItem(QStringLiteral("F"), QStringLiteral("Empty")).isEmpty());
    EXPECT_TRUE(lang.ReadItem(QStringLiteral("F"), QStringLiteral("Gone")).isEmpty());
    lang.ReadItem(QStringLiteral("F"), QStringLiteral("Full"));
    // An empty value and an absent item each count as missing, 2 in all; the successful read of
    // Full adds nothing.
    EXPECT_EQ(lang.MissingCount, 2);
}

TEST_F(TLangFiles, EmptyValuesAreEachReportedOnce)
{
    // Worked cases: A is empty, and C holds only spaces and the capital escape, so both are
    // reported. D, written with the lower-case escape, is not reported. E ends in "=" and is
    // reported even though its whole value reads "x=".
    load({QStringLiteral("F.A="), QStringLiteral("F.B=ok"), QStringLiteral("F.C=  %CRLF "),
          QStringLiteral("F.D=%crlf"), QStringLiteral("F.E=x=")});
    // The test looks at the text after the line's last "=".
    EXPECT_EQ(reported, (QStringList{QStringLiteral("F.A="), QStringLiteral("F.C=  %CRLF "),
                                     QStringLiteral("F.E=x=")}));
    // All of one load in one report.
    EXPECT_EQ(reports, 1);
}

// A language the editor has just begun holds an empty line for every item: one box lists them,
// the long list in the box's scrolling part; a short list is the box's text itself.
TEST_F(TLangFiles, EmptyValuesOfOneLoadShowInOneBox)
{
    // Without the hook, the empty lines go to the dialogs set in ReportDialogs, which each case
    // checks.
    TLang::SetEmptyValueReport({});
    struct Case
    {
        int emptyLines;
        bool scrolls;
    };
    // Counts up to EmptyValueLinesInText fit in the box's text; one line more, and the long list
    // of 345, move the full list into the details.
    for (const Case c : {Case{1, false}, Case{3, false}, Case{TLang::EmptyValueLinesInText, false},
                         Case{TLang::EmptyValueLinesInText + 1, true}, Case{345, true}}) {
        QStringList lines{QStringLiteral("F.Done=x")};
        QStringList empty;
        for (int i = 0; i < c.emptyLines; ++i)
            empty << QStringLiteral("Form_ORV3.Label%1=").arg(i);
        lines << empty;
        writeBytes(path(QStringLiteral("t.qlang3")), translationFile(lines));
        ScriptedDialogs dialogs;
        TLang lang;
        lang.ReportDialogs = &dialogs;
        // The index file does not exist here; the box comes from the translation file alone.
        lang.LoadFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("none.txt")));
        ASSERT_EQ(dialogs.shown().size(), 1) << c.emptyLines;
        const ShownMessage& box = dialogs.shown().first();
        EXPECT_EQ(box.icon, platform::MsgIcon::None);
        EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
        if (!c.scrolls) {
            EXPECT_EQ(box.text, empty.join(QStringLiteral("\r\n"))) << c.emptyLines;
            EXPECT_TRUE(box.details.isEmpty());
        } else {
            EXPECT_EQ(box.details, empty.join(QStringLiteral("\r\n"))) << c.emptyLines;
            // With a scrolling list, the text starts with the first EmptyValueLinesInText lines,
            // each followed by CRLF, and holds no more line feeds than that.
            EXPECT_TRUE(
                box.text.startsWith(empty.mid(0, TLang::EmptyValueLinesInText).join(QStringLiteral("\r\n")) +
                                    QStringLiteral("\r\n")))
                << box.text.toStdString();
            EXPECT_LE(box.text.count(QLatin1Char('\n')), TLang::EmptyValueLinesInText);
        }
    }
}

TEST_F(TLangFiles, LoneLineFeedSplitsTheItemOnReading)
{
    TLang lang;
    // A lone line feed is not escaped on writing.
    lang.WriteItem(QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("one\ntwo"));
    ASSERT_TRUE(lang.SaveFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("index.txt"))));
    // The saved line ends with CRLF but keeps the lone line feed inside the value.
    EXPECT_EQ(readBytes(path(QStringLiteral("t.qlang3"))), utf16le(QStringLiteral("F.L=one\ntwo\r\n")));
    TLang again;
    again.LoadFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("index.txt")));
    // On loading, the lone line feed ends a line, so the item splits in two and the second half
    // becomes a line without "=".
    EXPECT_EQ(again.TranslationLines(), (QStringList{QStringLiteral("F.L=one"), QStringLiteral("two")}));
}

TEST_F(TLangFiles, EmptyEngineWritesTheMarkOnlyAndAnEmptyIndex)
{
    TLang lang;
    ASSERT_TRUE(lang.SaveFiles(path(QStringLiteral("t.qlang3")), path(QStringLiteral("index.txt"))));
    // An engine with no lines saves only the two-byte mark in the translation file.
    EXPECT_EQ(readBytes(path(QStringLiteral("t.qlang3"))), QByteArray("\xff\xfe", 2));
    // The index file is still created, with no bytes in it.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("index.txt"))));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("index.txt"))).size(), 0);
}

TEST_F(TLangFiles, MissingFilesLoadAsEmpty)
{
    TLang lang;
    // Neither file exists; loading gives empty line lists and reports nothing.
    lang.LoadFiles(path(QStringLiteral("none.qlang3")), path(QStringLiteral("none.txt")));
    EXPECT_TRUE(lang.TranslationLines().isEmpty());
    EXPECT_TRUE(lang.IndexLines().isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(TLangFiles, IndexEntriesAreReadAndWritten)
{
    // The index holds one good entry and one whose width is not a number; each entry reads
    // KIND,width,version.
    TLang lang = load({}, "Form_ORV3.Button1=TEXT,120,3.20\r\nF.Bad=TEXT,wide,3.20\r\n");
    QString version = QStringLiteral("untouched");
    int width = -1;
    bool html = true;
    // An entry that does not exist still returns true and leaves the outputs as they were.
    ASSERT_TRUE(lang.ReadIndexEntry(QStringLiteral("F"), QStringLiteral("None"), version, width, html));
    EXPECT_EQ(version, QStringLiteral("untouched"));
    EXPECT_EQ(width, -1);
    ASSERT_TRUE(
        lang.ReadIndexEntry(QStringLiteral("form_orv3"), QStringLiteral("button1"), version, width, html));
    EXPECT_EQ(version, QStringLiteral("3.20"));
    EXPECT_EQ(width, 120);
    EXPECT_FALSE(html);

    QString error;
    // A width that is not a number makes the read fail; the error names the line number, counting
    // from 1, and quotes the whole line.
    EXPECT_FALSE(
        lang.ReadIndexEntry(QStringLiteral("F"), QStringLiteral("Bad"), version, width, html, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("line 2"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("F.Bad=TEXT,wide,3.20"))) << error.toStdString();

    // An existing entry is rewritten at its position, new entries are appended, and passing true
    // writes the HTML kind.
    lang.WriteIndexEntry(QStringLiteral("Form_ORV3"), QStringLiteral("Button1"), QStringLiteral("3.30"), 80,
                         false);
    lang.WriteIndexEntry(QStringLiteral("MESSAGES"), QStringLiteral("MESSAGEHTML_X"), QStringLiteral("3.20"),
                         0, false);
    lang.WriteIndexEntry(QStringLiteral("F"), QStringLiteral("Html"), QStringLiteral("3.20"), 5, true);
    EXPECT_EQ(lang.IndexLines(), (QStringList{QStringLiteral("Form_ORV3.Button1=TEXT,80,3.30"),
                                              QStringLiteral("F.Bad=TEXT,wide,3.20"),
                                              QStringLiteral("MESSAGES.MESSAGEHTML_X=HTML,0,3.20"),
                                              QStringLiteral("F.Html=HTML,5,3.20")}));
}

TEST(TLang, SplitItemNameAtTheFirstDot)
{
    QString owner, component;
    // Only the first dot splits, so the component keeps the rest, later dots included; without a
    // dot the owner is empty and the whole name becomes the component.
    TLang::SplitItemName(QStringLiteral("Form_ORV3.Menu.Item"), owner, component);
    EXPECT_EQ(owner, QStringLiteral("Form_ORV3"));
    EXPECT_EQ(component, QStringLiteral("Menu.Item"));
    TLang::SplitItemName(QStringLiteral("NoDot"), owner, component);
    EXPECT_TRUE(owner.isEmpty());
    EXPECT_EQ(component, QStringLiteral("NoDot"));
}
