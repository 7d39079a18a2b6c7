// Warnings beside the hosts file's verdict: names a user must reach that the file redirects or
// blocks, names listed twice or to two addresses, a file too large; and their place on the
// checker's verdict page.
#include "AnsiText.h"
#include "AppContext.h"
#include "HostsWarnings.h"
#include "HostsWarningsBox.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TForm_BRT2_HV.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "Translation.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list of the shipped list's form, small enough to reason about in each case.
const char kNames[] = "# names for the tests\n"
                      "[bank]\n"
                      "*.paypal.com\n"
                      "online.bank.example   # this name only, not the names below it\n"
                      "\n"
                      "[mail]\n"
                      "*.MAIL.example\n"
                      "[payments of the future]\n"
                      "pay.example\n";

// Four rules under three headings: *.paypal.com, online.bank.example, *.MAIL.example and
// pay.example.
ImportantNames testNames()
{
    return ImportantNames::parse(QString::fromUtf8(kNames));
}

QList<HostsLine> classify(const QStringList& lines)
{
    QList<HostsLine> rows;
    // The counts are discarded; only the rows matter to the warnings.
    HostsCounts counts;
    ClassifyHostsLines(lines, rows, counts);
    return rows;
}

HostsWarnings warningsOf(const QStringList& lines, const ImportantNames& names = testNames())
{
    // The file's size is given as the character count of the lines joined by CR LF, the same
    // length the table test gives when it reads this text as places.
    return FindHostsWarnings(classify(lines), lines.join(QStringLiteral("\r\n")).size(), names);
}

QStringList namesOf(const CappedList<ImportantNameUse>& list)
{
    // Only the shown part of a capped list is formatted, one "name@line>address[category]" per
    // use, with line counted from zero.
    QStringList out;
    for (const ImportantNameUse& use : list.shown)
        out << QStringLiteral("%1@%2>%3[%4]").arg(use.name).arg(use.line).arg(use.address, use.category);
    return out;
}

QStringList repeatsOf(const CappedList<RepeatedName>& list)
{
    // Formats each shown repeat as "name: firstLine>firstAddress then laterLine>laterAddress", the
    // form the table's conflicts and duplicates are written in.
    QStringList out;
    for (const RepeatedName& r : list.shown)
        out << QStringLiteral("%1: %2>%3 then %4>%5")
                   .arg(r.name)
                   .arg(r.firstLine)
                   .arg(r.firstAddress)
                   .arg(r.laterLine)
                   .arg(r.laterAddress);
    return out;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, which the callers' emptiness and equality checks then catch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One row of the table: the lines of a hosts file and every warning expected from it; a list left
// empty expects no warning of that kind.
struct WarningCase
{
    const char* name;
    QStringList lines;
    bool dangerous = false;
    QStringList redirected = {}; // name@line>address[category]
    QStringList blocked = {};
    QStringList conflicts = {}; // name: firstLine>address then laterLine>address
    QStringList duplicates = {};
};

// googletest finds this for the parameter, so a failing case prints its name instead of the
// struct's bytes.
void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostsWarningTable : public ::testing::TestWithParam<WarningCase>
{
};

TEST_P(HostsWarningTable, WarnsExactlyAboutTheCase)
{
    const WarningCase& c = GetParam();
    const HostsWarnings warnings = warningsOf(c.lines);
    EXPECT_EQ(warnings.dangerous(), c.dangerous);
    EXPECT_EQ(namesOf(warnings.redirectedImportant), c.redirected);
    EXPECT_EQ(namesOf(warnings.blockedImportant), c.blocked);
    EXPECT_EQ(repeatsOf(warnings.conflicts), c.conflicts);
    EXPECT_EQ(repeatsOf(warnings.duplicates), c.duplicates);
    EXPECT_FALSE(warnings.large);
    // A file is silent exactly when all four lists are empty, and then neither isEmpty nor the
    // HTML may report anything.
    const bool silent =
        c.redirected.isEmpty() && c.blocked.isEmpty() && c.conflicts.isEmpty() && c.duplicates.isEmpty();
    EXPECT_EQ(warnings.isEmpty(), silent);
    EXPECT_EQ(HostsWarningsHtml(warnings).isEmpty(), silent);

    // The same file read as places in its text, as the command line reads it.
    const QString text = c.lines.join(QStringLiteral("\r\n"));
    // The same text encoded to the ANSI code page and read through the row builder's views must
    // give the same lists and identical HTML.
    HostsRowBuilder builder(platform::encodeAnsi(text));
    builder.viewLines();
    const HostsWarnings placed = FindHostsWarnings(builder, text.size(), testNames());
    EXPECT_EQ(namesOf(placed.redirectedImportant), c.redirected);
    EXPECT_EQ(namesOf(placed.blockedImportant), c.blocked);
    EXPECT_EQ(repeatsOf(placed.conflicts), c.conflicts);
    EXPECT_EQ(repeatsOf(placed.duplicates), c.duplicates);
    EXPECT_EQ(HostsWarningsHtml(placed), HostsWarningsHtml(warnings));
}

// The name generator puts each case's name into the test name, so names must keep to the letters,
// digits and underscores googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostsWarningTable,
    ::testing::Values(
        WarningCase{"ImportantNameRedirected",
                    {"# forged", "10.0.0.1 www.PayPal.com", "192.0.2.7\tpaypal.com.  # with the root dot"},
                    true,
                    {"www.PayPal.com@1>10.0.0.1[bank]", "paypal.com.@2>192.0.2.7[bank]"}},
        WarningCase{"RedirectedToIPv6AndAmongOtherNames",
                    {"2001:db8::5 intranet.example inbox.mail.example"},
                    true,
                    {"inbox.mail.example@0>2001:db8::5[mail]"}},
        WarningCase{"CategoryOfTheListAsWritten",
                    {"10.0.0.1 pay.example"},
                    true,
                    {"pay.example@0>10.0.0.1[payments of the future]"}},
        WarningCase{"SameNamesBlocked",
                    {"0.0.0.0 www.paypal.com", "127.0.0.1 online.bank.example", "::1 paypal.com",
                     "127.0.0.2 mail.example"},
                    false,
                    {},
                    {"www.paypal.com@0>0.0.0.0[bank]", "online.bank.example@1>127.0.0.1[bank]",
                     "paypal.com@2>::1[bank]", "mail.example@3>127.0.0.2[mail]"}},
        WarningCase{
            "UnrelatedRedirectIsOrdinary", {"10.0.0.1 intranet.example", "0.0.0.0 ads.example"}, false},
        WarningCase{"LookalikesOnOtherLabelsAreSilent",
                    {"10.0.0.1 evil-paypal.com", "10.0.0.1 paypal.com.evil.example", "10.0.0.1 mypaypal.com",
                     "10.0.0.1 paypal.co", "10.0.0.1 www.online.bank.example", "10.0.0.1 bank.example",
                     "10.0.0.1 xmail.example"},
                    false},
        WarningCase{"NamesInCommentsOrBehindNoAddressAreSilent",
                    {"# 10.0.0.1 www.paypal.com", "10.0.0.1 intranet.example # paypal.com",
                     "paypal www.paypal.com", "10.0.0.1"},
                    false},
        WarningCase{"DuplicateToTheSameAddress",
                    {"1.2.3.4 files.example", "# again", "1.2.3.4 FILES.example"},
                    false,
                    {},
                    {},
                    {},
                    {"FILES.example: 0>1.2.3.4 then 2>1.2.3.4"}},
        WarningCase{"TwoBlockingAddressesAreADuplicate",
                    {"127.0.0.1 ads.example", "0.0.0.0 ads.example"},
                    false,
                    {},
                    {},
                    {},
                    {"ads.example: 0>127.0.0.1 then 1>0.0.0.0"}},
        WarningCase{"ConflictTheFirstLineWins",
                    {"10.0.0.1 nas.example", "10.0.0.2 nas.example", "10.0.0.3 nas.example"},
                    false,
                    {},
                    {},
                    {"nas.example: 0>10.0.0.1 then 1>10.0.0.2", "nas.example: 0>10.0.0.1 then 2>10.0.0.3"}},
        // The load puts filters before redirects; the file's order decides all the same.
        WarningCase{"ConflictFollowsTheFileNotTheRows",
                    {"10.0.0.9 printer.example", "127.0.0.1 printer.example"},
                    false,
                    {},
                    {},
                    {"printer.example: 0>10.0.0.9 then 1>127.0.0.1"}},
        WarningCase{"EachAddressFamilyHasItsOwnEntry",
                    {"127.0.0.1 localhost", "::1 localhost", "10.0.0.1 box.example", "fd00::1 box.example"},
                    false},
        WarningCase{"OneLineNamingANameTwiceIsOneEntry", {"10.0.0.1 box.example box.example"}, false}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(ImportantNamesTest, RulesHoldWholeLabelsInAnyCase)
{
    const ImportantNames names = testNames();
    // Four rules; comments, blank lines and the three headings add none.
    EXPECT_EQ(names.size(), 4);
    // A "*." rule takes the name itself and every name below it, in any case and with or without
    // the root dot, while online.bank.example takes that one name alone.
    EXPECT_EQ(names.categoryOf(u"PAYPAL.COM"), QStringLiteral("bank"));
    EXPECT_EQ(names.categoryOf(u"a.b.paypal.com."), QStringLiteral("bank"));
    EXPECT_EQ(names.categoryOf(u"Mail.Example"), QStringLiteral("mail"));
    EXPECT_FALSE(names.categoryOf(u"evil-paypal.com"));
    EXPECT_FALSE(names.categoryOf(u"paypal.com.example"));
    EXPECT_FALSE(names.categoryOf(u"x.online.bank.example"));
    EXPECT_FALSE(names.categoryOf(u"."));
    EXPECT_FALSE(names.categoryOf(u""));

    // Rules that would take a whole top-level domain, or no name at all, are left out; names
    // before the first heading have no category.
    const ImportantNames odd = ImportantNames::parse(
        QStringLiteral("first.example\n*.com\n*\n*.\n..example\n*.*.example\nwith blank.example\n[x]\n"));
    // Of the seven lines, only first.example is kept as a rule; the heading [x] with nothing under
    // it adds none.
    EXPECT_EQ(odd.size(), 1);
    // A rule before any heading has an empty category, which is still a match, unlike a name no
    // rule covers.
    EXPECT_EQ(odd.categoryOf(u"first.example"), QString());
    EXPECT_FALSE(odd.categoryOf(u"anything.com"));
    // The empty category maps to the "other" text, a shipped key matches whatever its case, and an
    // unknown one comes back as written.
    EXPECT_EQ(ImportantCategoryText(QString()), msg::MESSAGE_HV_CATEGORY_OTHER);
    EXPECT_EQ(ImportantCategoryText(QStringLiteral("Bank")), msg::MESSAGE_HV_CATEGORY_BANK);
    EXPECT_EQ(ImportantCategoryText(QStringLiteral("<i>own</i>")), QStringLiteral("<i>own</i>"));
}

TEST(ImportantNamesTest, TheShippedListLiesBesideTheProgramAndKnowsItsCategories)
{
    const QString source = QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts/important-names.txt");
    // The build places a copy of the list beside the program, and it must equal the source byte
    // for byte.
    const QString staged = ImportantNamesFile(QStringLiteral(LINKPACE_BIN_DIR));
    ASSERT_TRUE(QFile::exists(staged)) << staged.toStdString();
    EXPECT_EQ(readBytes(staged), readBytes(source));
    const ImportantNames names = ImportantNames::load(staged);
    EXPECT_GT(names.size(), 50);
    for (const auto& [name, category] :
         {std::pair{u"www.paypal.com", "bank"}, std::pair{u"download.windowsupdate.com", "system-update"},
          std::pair{u"aus5.mozilla.org", "browser-update"}, std::pair{u"update.avira-update.com", "security"},
          std::pair{u"www.google.com", "search"}, std::pair{u"mail.google.com", "mail"}}) {
        const std::optional<QString> found = names.categoryOf(name);
        ASSERT_TRUE(found) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(*found, QLatin1String(category));
        // A category with a text of its own maps to something other than its key, unlike an
        // unknown one, which comes back unchanged.
        EXPECT_NE(ImportantCategoryText(*found), *found) << "each shipped category has a text";
    }
    // A missing list loads as an empty one.
    EXPECT_TRUE(ImportantNames::load(staged + QStringLiteral(".missing")).isEmpty());
}

// The stock files the restore puts in place must not warn, on either target.
TEST(HostsWarningsTest, ShippedStockFilesGiveNoWarning)
{
    const ImportantNames names =
        ImportantNames::load(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts/important-names.txt"));
    for (const char* stock : {"hosts-Win2000XP", "hosts-WinVista", "hosts-Linux"}) {
        SCOPED_TRACE(stock);
        QByteArray bytes = readBytes(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/") + QLatin1String(stock));
        ASSERT_FALSE(bytes.isEmpty());
        // The Linux stock file holds a placeholder for the computer's name, which is filled before
        // the file is read.
        bytes.replace(kHostNamePlaceholder, "workstation");
        const QList<HostsLine> rows = classify(HostsFileTexts(SplitHostsFile(bytes)));
        const HostsWarnings warnings = FindHostsWarnings(rows, bytes.size(), names);
        EXPECT_TRUE(warnings.isEmpty()) << HostsWarningsHtml(warnings).toStdString();
    }
}

TEST(HostsWarningsTest, LargeAboveEitherBound)
{
    const auto blockList = [](int entries) {
        QStringList lines;
        for (int i = 0; i < entries; ++i)
            lines << QStringLiteral("0.0.0.0 ads%1.example").arg(i);
        return classify(lines);
    };
    // Exactly kLargeHostsFileEntries entries at 300000 characters is not large; each bound counts
    // only when exceeded, as the byte checks at kLargeHostsFileBytes and one more show.
    const QList<HostsLine> atBound = blockList(kLargeHostsFileEntries);
    EXPECT_FALSE(FindHostsWarnings(atBound, 300000, testNames()).large);
    EXPECT_TRUE(FindHostsWarnings(atBound, kLargeHostsFileBytes + 1, testNames()).large);
    EXPECT_FALSE(FindHostsWarnings(atBound, kLargeHostsFileBytes, testNames()).large);

    const HostsWarnings over = FindHostsWarnings(blockList(kLargeHostsFileEntries + 1), 300000, testNames());
    EXPECT_TRUE(over.large);
    // Entries and lines are counted separately; here each line is one entry.
    EXPECT_EQ(over.entryCount, kLargeHostsFileEntries + 1);
    EXPECT_EQ(over.lineCount, kLargeHostsFileEntries + 1);
    // Every name differs, so a long block list alone yields neither duplicates nor danger.
    EXPECT_TRUE(over.duplicates.isEmpty());
    EXPECT_FALSE(over.dangerous());
    // The text states the size (in kilobytes, rounded up) and the lines and entries.
    const QString html = HostsWarningsHtml(over);
    // 300000 characters are 292.97 kilobytes of 1024, which rounds up to 293.
    EXPECT_TRUE(html.contains(QStringLiteral("293"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::number(kLargeHostsFileEntries + 1)));

    // Comments are read by the resolver as well: a megabyte of them is large, few entries or not.
    QStringList comments(20000,
                         QStringLiteral("# a note of some sixty characters, repeated for the file's size"));
    // Each comment is 63 characters, so 20000 of them joined by CR LF make 1,299,998 characters
    // with no entry at all: the size bound alone makes the file large.
    const HostsWarnings commented =
        FindHostsWarnings(classify(comments), comments.join(QStringLiteral("\r\n")).size(), testNames());
    EXPECT_TRUE(commented.large);
    EXPECT_EQ(commented.entryCount, 0);
}

TEST(HostsWarningsTest, LongListsAreCutAndNamesFromTheFileAreEscaped)
{
    QStringList lines;
    // 25 names under *.paypal.com plus the two hostile ones make 27 redirected important names.
    for (int i = 0; i < 25; ++i)
        lines << QStringLiteral("10.0.0.1 host%1.paypal.com").arg(i);
    lines << QStringLiteral("10.0.0.1 <img/src=x>%2<b>.paypal.com")
          << QStringLiteral("10.0.0.1 ") + QString(5000, QLatin1Char('a')) + QStringLiteral(".paypal.com");
    const HostsWarnings warnings = warningsOf(lines);
    // 27 found and kLargeHostsFileEntries aside, the first kHostsWarningsListed are shown; with
    // host19 in and host20 out that is twenty, and the HTML reports 7 more.
    EXPECT_EQ(warnings.redirectedImportant.total, 27);
    EXPECT_EQ(warnings.redirectedImportant.shown.size(), kHostsWarningsListed);
    const QString html = HostsWarningsHtml(warnings);
    EXPECT_TRUE(html.contains(QStringLiteral("host19.paypal.com")));
    EXPECT_FALSE(html.contains(QStringLiteral("host20.paypal.com")));
    EXPECT_TRUE(
        html.contains(ReplaceAllText(msg::MESSAGE_HV_WARN_MORE, QStringLiteral("%1"), QString::number(7))))
        << html.toStdString();

    // Beyond the cut, and at the head of the list: escaped, and a placeholder stays as written.
    QStringList hostile = {QStringLiteral("10.0.0.1 <img/src=x>%2<b>.paypal.com"),
                           QStringLiteral("10.0.0.1 ") + QString(5000, QLatin1Char('a')) +
                               QStringLiteral(".paypal.com")};
    // With only the two hostile names, both are listed: markup is escaped, and %2 is not taken for
    // a placeholder.
    const QString escaped = HostsWarningsHtml(warningsOf(hostile));
    EXPECT_FALSE(escaped.contains(QStringLiteral("<img")));
    EXPECT_TRUE(escaped.contains(QStringLiteral("&lt;img/src=x&gt;%2&lt;b&gt;.paypal.com")))
        << escaped.toStdString();
    // A long name shows its start and its end, where the important domain is.
    EXPECT_LT(escaped.size(), 3000);
    // The 5000-character name is cut to an ellipsis followed by its last 29 a's and ".paypal.com",
    // keeping the part where the matching domain is.
    EXPECT_TRUE(escaped.contains(QString(QChar(0x2026)) + QString(29, QLatin1Char('a')) +
                                 QStringLiteral(".paypal.com")));
}

// --- the checker window -------------------------------------------------------------------

class HostsWarningsWindowTest : public ::testing::Test
{
protected:
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString hostsPath;
    std::unique_ptr<TForm_BRT2_HV> window;

    // Each test gets its own machine and a context reading the built program's folder and skin;
    // the hosts file lives in that machine's Windows folder.
    HostsWarningsWindowTest()
    {
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
        hostsPath = machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
    }
    ~HostsWarningsWindowTest() override
    {
        // The window goes before the message globals are reset, and the reset keeps a language
        // chosen by one test from carrying into the next.
        window.reset();
        msg::ResetMessagesToDefaults();
        CurrentLanguageFile.clear();
        MessagesLoaded = false;
    }
    void writeHosts(const QByteArray& bytes)
    {
        QFile file(hostsPath);
        // A failed open ends only this helper, since a googletest assertion returns from the
        // function it is in; the test itself carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void openOnVerdict()
    {
        // Each call makes a new window, destroying the previous one, and clicks the check button;
        // events are processed before and after so that the verdict page is shown.
        window = std::make_unique<TForm_BRT2_HV>(context);
        window->show();
        QApplication::processEvents();
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("TarnSTButtonGDIP_Check")),
                          Qt::LeftButton);
        QApplication::processEvents();
    }
    HostsWarningsBox* box()
    {
        // Null when the window has no child of that name.
        return window->findChild<HostsWarningsBox*>(QStringLiteral("HostsWarningsBox"));
    }
};

TEST_F(HostsWarningsWindowTest, VerdictPageShowsTheWarningsInEachLanguage)
{
    // One redirected bank name, one blocked update name, nas.example at two addresses and again at
    // the first, and 30 more redirected paypal names to make the list long.
    QByteArray file = "127.0.0.1 localhost\r\n"
                      "10.0.0.1 www.paypal.com\r\n"
                      "0.0.0.0 download.windowsupdate.com\r\n"
                      "1.2.3.4 nas.example\r\n"
                      "1.2.3.5 nas.example\r\n"
                      "1.2.3.4 nas.example\r\n";
    for (int i = 0; i < 30; ++i)
        file += "10.0.0.66 login" + QByteArray::number(i) + ".paypal.com\r\n";
    writeHosts(file);
    for (const char* language : {"de-de", "en-us"}) {
        SCOPED_TRACE(language);
        // Setting the language and clearing MessagesLoaded lets the next window load the messages
        // again for that language.
        CurrentLanguageFile = QString::fromLatin1(language);
        MessagesLoaded = false;
        openOnVerdict();
        HostsWarningsBox* warnings = box();
        ASSERT_NE(warnings, nullptr);
        EXPECT_TRUE(warnings->isVisible());
        // Dangerous because a bank name is redirected; blocked names alone do not make it so, as
        // the table's blocked case shows.
        EXPECT_TRUE(warnings->isDangerous());
        EXPECT_EQ(warnings->accessibleName(), msg::MESSAGE_HV_WARNINGS);
        const QString text = warnings->textLabel()->text();
        for (const QString& part :
             {msg::MESSAGEHTML_HV_WARN_DANGEROUS, msg::MESSAGEHTML_HV_WARN_BLOCKED,
              msg::MESSAGEHTML_HV_WARN_CONFLICTS, msg::MESSAGEHTML_HV_WARN_DUPLICATES,
              msg::MESSAGE_HV_CATEGORY_BANK, msg::MESSAGE_HV_CATEGORY_SYSTEM_UPDATE,
              QStringLiteral("www.paypal.com"), QStringLiteral("download.windowsupdate.com")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
        // The file is small, so the opening words of the large warning must be absent.
        EXPECT_FALSE(text.contains(msg::MESSAGEHTML_HV_WARN_LARGE.left(20)));
        // The verdict itself is the file's as ever; the box stands between it and the options,
        // on the page, however long its list.
        const auto* result = window->findChild<QLabel*>(QStringLiteral("UniHTMLabel_Result"));
        const auto* details = window->findChild<QLabel*>(QStringLiteral("UniHTMLabel_Details"));
        const auto* lastButton = window->findChild<QWidget*>(QStringLiteral("TarnSTButtonGDIP_Overwrite2"));
        // Box below the verdict, details below the box, and the last button still inside its
        // parent: the page grows with the list instead of overlapping it.
        EXPECT_GE(warnings->y(), result->y() + result->height());
        EXPECT_GE(details->y(), warnings->y() + warnings->height());
        EXPECT_LE(lastButton->y() + lastButton->height(), lastButton->parentWidget()->height());
        EXPECT_GE(warnings->height(), 60);
        window.reset();
    }
}

TEST_F(HostsWarningsWindowTest, NoBoxWithoutWarningsOrWithoutFile)
{
    // The stock file raises no warning, but the box still exists, hidden.
    writeHosts(readBytes(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-Win2000XP")));
    openOnVerdict();
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isVisible());

    // An ordinary redirect keeps its verdict and gets no box.
    writeHosts("127.0.0.1 localhost\r\n10.0.0.1 intranet.example\r\n");
    openOnVerdict();
    EXPECT_FALSE(box()->isVisible());

    // Names listed twice alone: a calm box, not a dangerous one.
    writeHosts("127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n127.0.0.1 ads.example\r\n");
    openOnVerdict();
    EXPECT_TRUE(box()->isVisible());
    EXPECT_FALSE(box()->isDangerous());

    // With no hosts file there is nothing to warn about, and the box stays hidden.
    QFile::remove(hostsPath);
    openOnVerdict();
    EXPECT_FALSE(box()->isVisible());
}

} // namespace
