// The "Firefox" page driven through its widgets against a user profile on a copy of the
// machine template: the four files it reads, and what "Übernehmen" and "Zurücksetzen" leave
// in them, byte for byte.
#include "FirefoxPage.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "FirefoxLocation.h"
#include "Machine.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TextHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgIcon;

namespace {

// Folder of the profile in the machine template, below Profiles; StyleRulesTest also builds its
// path from it.
const QString kProfileName = QStringLiteral("k3x9q2mf.default");

// Each test gets a fresh TestMachine with a user profile, an AppContext pointing at that machine,
// its registry and the scripted dialogs, and the paths of the Firefox folder and its profile.
class FirefoxPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user name is set before the user profile is made, because firefoxDir below lies
        // inside that user's folder.
        machine.machine().setUserName(QStringLiteral("Berger"));
        ASSERT_TRUE(machine.machine().ensureUserProfile());
        // The context only points at the fixture's members, so every page a test makes must be
        // gone before the fixture is destroyed.
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        firefoxDir =
            machine.path(QStringLiteral("Documents and Settings/Berger/Application Data/Mozilla/Firefox"));
        profile = firefoxDir + QStringLiteral("/Profiles/") + kProfileName;
        // Later tests remove or replace this folder, so they rely on the template having it.
        ASSERT_TRUE(QFileInfo(profile).isDir());
    }

    // The page is shown so that isVisible checks on its labels mean something, then
    // ReadFirefoxSettings fills the controls from the profile files.
    std::unique_ptr<FirefoxPage> makePage()
    {
        auto page = std::make_unique<FirefoxPage>(context);
        page->resize(620, 440);
        page->show();
        page->ReadFirefoxSettings();
        return page;
    }

    // The profile without any of its files.
    void emptyProfile()
    {
        // Removing and remaking the folder leaves the profile present but with none of its files.
        ASSERT_TRUE(QDir(profile).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(profile));
    }
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = profile + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened records a test failure and reads as empty bytes.
    QByteArray read(const QString& relative) const
    {
        QFile file(profile + QLatin1Char('/') + relative);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        return file.readAll();
    }
    bool exists(const QString& relative) const
    {
        return QFileInfo::exists(profile + QLatin1Char('/') + relative);
    }

    // Looks a widget up by object name and records a failure naming it when none is found.
    template <typename T> static T* child(QWidget& page, const char* name)
    {
        T* widget = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Clicks through QTest, so the button's clicked signal fires as for a user's click.
    static void click(QWidget& page, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(page, name), Qt::LeftButton);
    }
    // QAbstractButton covers both check boxes and radio buttons.
    static bool checked(QWidget& page, const char* name)
    {
        return child<QAbstractButton>(page, name)->isChecked();
    }
    // Sets the state directly, without a click, so only the control's state changes until an
    // apply.
    static void setChecked(QWidget& page, const char* name, bool on)
    {
        child<QAbstractButton>(page, name)->setChecked(on);
    }
    static int value(QWidget& page, const char* name) { return child<QSpinBox>(page, name)->value(); }

    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    QString firefoxDir;
    QString profile;
};

// Builds expected file text with CR LF after every line, the last one included.
QByteArray lines(std::initializer_list<const char*> items)
{
    QByteArray out;
    for (const char* item : items)
        out += QByteArray(item) + "\r\n";
    return out;
}

// Reads a file from the test data folder; a missing one records a failure and gives empty bytes.
QByteArray fixture(const QString& relative)
{
    QFile file(testDataDir() + QLatin1Char('/') + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

} // namespace

TEST_F(FirefoxPageTest, NewcomerProfileReadsAndSurvivesAnUnchangedApply)
{
    // Snapshots taken before the page exists, to compare with what the apply leaves.
    const QByteArray prefsBefore = read(QStringLiteral("prefs.js"));
    const QByteArray contentBefore = read(QStringLiteral("chrome/userContent.css"));
    auto page = makePage();
    EXPECT_EQ(page->FirefoxProfileDir(), profile);
    EXPECT_FALSE(child<QLabel>(*page, "Label_Firefox_NoProfile")->isVisible());

    EXPECT_TRUE(checked(*page, "CheckBox_Firefox_network_prefetch_next"));
    EXPECT_EQ(value(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay"), 250);
    EXPECT_FALSE(checked(*page, "CheckBox_firefox_layout_spellcheckDefault"));
    EXPECT_TRUE(checked(*page, "CheckBox_FireFox_browser_search_openintab"));
    EXPECT_TRUE(checked(*page, "CheckBox_FireFox_browser_tabs_opentabfor_middleclick"));
    EXPECT_FALSE(checked(*page, "CheckBox_Firefox_browser_blink_allowed"));
    EXPECT_TRUE(checked(*page, "CheckBox_FireFox_Marquee"));
    EXPECT_TRUE(checked(*page, "RadioButton_FireFox_SideBarPosition1"));
    EXPECT_TRUE(checked(*page, "CheckBox_FireFox_ColorActiveTab"));
    // The colour comes from the tab rule in the template's userChrome.css.
    EXPECT_EQ(page->settings().Shape_FireFox_ActiveTabColor, QColor(70, 110, 170));
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 120);
    // user.js says 3, prefs.js 0: user.js wins.
    EXPECT_TRUE(checked(*page, "RadioButton_FireFox_browser_tabs_closeButtons3"));

    // One apply shows exactly one dialog, the restart hint, with the program's title as caption.
    click(*page, "AdvGlowButton_Set_Firefox");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_NEED_BROWSERRESTART);
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.shown().at(0).caption, context.AppTitle);

    // prefs.js changes only in its closeButtons line, which takes the 3 from user.js that the
    // control shows.
    QByteArray prefsExpected = prefsBefore;
    prefsExpected.replace("user_pref(\"browser.tabs.closeButtons\", 0);",
                          "user_pref(\"browser.tabs.closeButtons\", 3);");
    EXPECT_EQ(read(QStringLiteral("prefs.js")), prefsExpected);
    // Every line of user.js is rewritten in place and in its own order; nothing is appended, since
    // prefetch, spellcheck and search already stand in prefs.js.
    EXPECT_EQ(read(QStringLiteral("user.js")),
              lines({
                  "// Eigene Einstellungen, von Hand eingetragen",
                  "// Diese Datei liest Firefox nach prefs.js; was hier steht, gilt.",
                  "",
                  "user_pref(\"browser.tabs.closeButtons\", 3);",
                  "user_pref(\"browser.tabs.tabMinWidth\", 120);",
                  "user_pref(\"browser.blink_allowed\", false);",
                  "user_pref(\"nglayout.initialpaint.delay\", 250);",
                  "user_pref(\"browser.tabs.opentabfor.middleclick\", true);",
              }));
    // The hand-written part is kept; the tab rule is rewritten in the program's own form, with two
    // spaces before the closing brace.
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")),
              lines({
                  "/* userChrome.css - Anpassungen der Browseroberflaeche */",
                  "@namespace url(\"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul\");",
                  "",
                  "/* Lesezeichen-Symbolleiste etwas kompakter */",
                  "#PersonalToolbar toolbarbutton {",
                  "  margin: 0 2px !important;",
                  "  font-family: \"Trebuchet MS\", sans-serif;",
                  "}",
                  "",
                  "/* Der aktive Tab soll auffallen */",
                  "tab[selected=\"true\"] { background-color: rgb(70,110,170)!important; color: "
                  "black!important;  }",
              }));
    // Marquee is allowed and userContent.css holds nothing of the program's, so its bytes stay as
    // they were.
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")), contentBefore);

    // A second apply of what the program wrote changes nothing.
    const QByteArray chromeOnce = read(QStringLiteral("chrome/userChrome.css"));
    const QByteArray userOnce = read(QStringLiteral("user.js"));
    // Reading again before the second apply makes the page start from exactly what it wrote.
    page->ReadFirefoxSettings();
    click(*page, "AdvGlowButton_Set_Firefox");
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")), chromeOnce);
    EXPECT_EQ(read(QStringLiteral("user.js")), userOnce);
}

TEST_F(FirefoxPageTest, AppliedControlsReadBackTheSame)
{
    auto page = makePage();
    // Counts the settingsApplied signals, one for each successful apply click.
    QSignalSpy applied(page.get(), &FirefoxPage::settingsApplied);
    setChecked(*page, "CheckBox_Firefox_network_prefetch_next", false);
    child<QSpinBox>(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay")->setValue(50);
    setChecked(*page, "CheckBox_firefox_layout_spellcheckDefault", true);
    setChecked(*page, "CheckBox_FireFox_browser_search_openintab", false);
    setChecked(*page, "CheckBox_FireFox_browser_tabs_opentabfor_middleclick", false);
    setChecked(*page, "CheckBox_Firefox_browser_blink_allowed", true);
    setChecked(*page, "CheckBox_FireFox_Marquee", false);
    setChecked(*page, "RadioButton_FireFox_SideBarPosition2", true);
    setChecked(*page, "CheckBox_FireFox_ColorActiveTab", false);
    child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(80);
    setChecked(*page, "RadioButton_FireFox_browser_tabs_closeButtons2", true);
    // Kept to compare with what a fresh page reads back from the written files.
    const firefox::FirefoxSettings chosen = page->settings();

    click(*page, "AdvGlowButton_Set_Firefox");
    EXPECT_EQ(applied.count(), 1);
    // The tab-colour rule is gone and the sidebar pair is appended, the inner rule before the
    // outer one.
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")),
              lines({
                  "/* userChrome.css - Anpassungen der Browseroberflaeche */",
                  "@namespace url(\"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul\");",
                  "",
                  "/* Lesezeichen-Symbolleiste etwas kompakter */",
                  "#PersonalToolbar toolbarbutton {",
                  "  margin: 0 2px !important;",
                  "  font-family: \"Trebuchet MS\", sans-serif;",
                  "}",
                  "",
                  "/* Der aktive Tab soll auffallen */",
                  "hbox#browser>vbox { direction: ltr;  }",
                  "hbox#browser { direction: rtl;  }",
              }));
    // The marquee rule is appended after the file's own text, since marquee is no longer allowed.
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")),
              lines({
                  "/* userContent.css - Anpassungen fuer Internetseiten */",
                  "a:visited { color: #551A8B !important; }",
                  "",
                  "@-moz-document domain(example.de) {",
                  "  body { font-size: 110% !important; }",
                  "}",
                  "marquee { -moz-binding: none!important; display: block; height: auto!important;  }",
              }));
    // prefs.js keeps its CR LF line ends; a ticked spellcheck box is stored as 2 and the second
    // close-button choice as 2.
    const QByteArray prefs = read(QStringLiteral("prefs.js"));
    EXPECT_TRUE(prefs.contains("\r\nuser_pref(\"network.prefetch-next\", false);\r\n"));
    EXPECT_TRUE(prefs.contains("\r\nuser_pref(\"layout.spellcheckDefault\", 2);\r\n"));
    EXPECT_TRUE(prefs.contains("\r\nuser_pref(\"browser.search.openintab\", false);\r\n"));
    EXPECT_TRUE(prefs.contains("\r\nuser_pref(\"browser.tabs.closeButtons\", 2);\r\n"));
    // user.js lines are replaced where they stand, holding the new tab width, delay and
    // middle-click values.
    EXPECT_EQ(read(QStringLiteral("user.js")),
              lines({
                  "// Eigene Einstellungen, von Hand eingetragen",
                  "// Diese Datei liest Firefox nach prefs.js; was hier steht, gilt.",
                  "",
                  "user_pref(\"browser.tabs.closeButtons\", 2);",
                  "user_pref(\"browser.tabs.tabMinWidth\", 80);",
                  "user_pref(\"browser.blink_allowed\", true);",
                  "user_pref(\"nglayout.initialpaint.delay\", 50);",
                  "user_pref(\"browser.tabs.opentabfor.middleclick\", false);",
              }));

    // Without a tab-colour rule the sample of a new page shows its first colour.
    firefox::FirefoxSettings expected = chosen;
    // With the colour switched off no tab rule remains, so a fresh page cannot read the chosen
    // colour back.
    expected.Shape_FireFox_ActiveTabColor = firefox::FirefoxSettings().Shape_FireFox_ActiveTabColor;
    expected.Shape_FireFox_ActiveTabColor = firefox::FirefoxSettings().Shape_FireFox_ActiveTabColor;
    // A second page reads everything anew from the files, which checks the whole write and read
    // round trip.
    auto fresh = makePage();
    EXPECT_EQ(fresh->settings(), expected);
}

TEST_F(FirefoxPageTest, EmptyProfileShowsDefaultsAndGetsItsFiles)
{
    emptyProfile();
    auto page = makePage();
    firefox::FirefoxSettings defaults;
    // Without any file every control shows the FirefoxSettings defaults.
    EXPECT_EQ(page->settings(), defaults);

    click(*page, "AdvGlowButton_Set_Firefox");
    // prefs.js is created but left empty; every preference goes to user.js.
    EXPECT_EQ(read(QStringLiteral("prefs.js")), QByteArray());
    // Preferences found in neither file are appended to user.js in a fixed order, the same order
    // that CommentsAreNotThePreference shows after its own lines.
    EXPECT_EQ(read(QStringLiteral("user.js")),
              lines({
                  "user_pref(\"browser.blink_allowed\", true);",
                  "user_pref(\"network.prefetch-next\", true);",
                  "user_pref(\"nglayout.initialpaint.delay\", 250);",
                  "user_pref(\"layout.spellcheckDefault\", 1);",
                  "user_pref(\"browser.search.openintab\", false);",
                  "user_pref(\"browser.tabs.closeButtons\", 1);",
                  "user_pref(\"browser.tabs.opentabfor.middleclick\", true);",
                  "user_pref(\"browser.tabs.tabMinWidth\", 100);",
              }));
    // The chrome folder did not exist: it is made for the two style files.
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")), QByteArray());
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")), QByteArray());
}

TEST_F(FirefoxPageTest, PreferenceInBothFilesIsReplacedInBoth)
{
    emptyProfile();
    // prefs.js uses LF line ends here.
    write(QStringLiteral("prefs.js"), "user_pref(\"nglayout.initialpaint.delay\", 0);\n"
                                      "user_pref(\"browser.tabs.tabMinWidth\", 75);\n");
    // The name is in other case and the value differs from prefs.js: names match without regard to
    // case, and user.js wins, giving 400.
    write(QStringLiteral("user.js"), "user_pref(\"NGLAYOUT.initialpaint.delay\", 400);\n");
    auto page = makePage();
    EXPECT_EQ(value(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay"), 400);
    // tabMinWidth stands only in prefs.js, so its 75 is read from there.
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 75);
    child<QSpinBox>(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay")->setValue(50);
    page->ApplyFirefoxSettings();
    const QByteArray prefs = read(QStringLiteral("prefs.js"));
    // Both lines of prefs.js come back with CR LF, the changed delay replaced in its place.
    EXPECT_TRUE(prefs.startsWith("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n"
                                 "user_pref(\"browser.tabs.tabMinWidth\", 75);\r\n"));
    const QByteArray user = read(QStringLiteral("user.js"));
    // The user.js line in other case is replaced by one with the lower-case name and the new
    // value.
    EXPECT_TRUE(user.startsWith("user_pref(\"nglayout.initialpaint.delay\", 50);\r\n"));
    // Each file keeps exactly one line for the delay: it is replaced, never added a second time.
    EXPECT_EQ(user.count("nglayout.initialpaint.delay"), 1);
    EXPECT_EQ(prefs.count("nglayout.initialpaint.delay"), 1);
    EXPECT_FALSE(user.contains("tabMinWidth")); // found in prefs.js, so nothing appended
}

TEST(FindPrefLineTest, FindsTheFirstLineNamingThePreference)
{
    // Line indices start at 0; the cases below give the index of the first line whose preference,
    // outside comments, is the name.
    const QStringList lines = {
        QStringLiteral("# Mozilla User Preferences"),
        QStringLiteral("// old: user_pref(\"browser.blink_allowed\", false);"),
        QStringLiteral("user_pref(\"Browser.Blink_Allowed\", true);"),
        QStringLiteral("  user_pref( \"layout.spellcheckDefault\" ,  2 ) ; "),
        QStringLiteral("browser.tabs.closeButtons"),
        QStringLiteral("user_pref(\"browser.startup.homepage\", \"http://a.de/, http://b.de/\");"),
        QStringLiteral("/* network.prefetch-next and nglayout.initialpaint.delay were:"),
        QStringLiteral("   user_pref(\"network.prefetch-next\", false);"),
        QStringLiteral("   user_pref(\"nglayout.initialpaint.delay\", 0); */ user_pref(\"a\", 1); /* still"),
        QStringLiteral("   a comment: browser.tabs.tabMinWidth */"),
        QStringLiteral("user_pref(\"network.prefetch-next\", true);"),
        QStringLiteral(
            "user_pref(\"browser.display.use_system_colors\", true); // nglayout.initialpaint.delay"),
        QStringLiteral("/* x */ user_pref(\"nglayout.initialpaint.delay\", 50);"),
        QStringLiteral("user_pref(\"x\", \"// browser.search.openintab\");"),
    };
    struct Case
    {
        const char* name;
        bool found;
        int index;
        const char* value;
    };
    // Matching ignores case, a bare name on a line counts with the whole line as value, spaces
    // vanish from the value, and a miss gives index -1 and an empty value.
    const Case cases[] = {
        // Names in "//" and "/* */" comments (over several lines too) are not the preference.
        {"browser.blink_allowed", true, 2, "true"},
        {"LAYOUT.SPELLCHECKDEFAULT", true, 3, "2"},
        {"browser.tabs.closeButtons", true, 4, "browser.tabs.closeButtons"},
        {"browser.startup.homepage", true, 5, "\"http://a.de/,http://b.de/\""},
        {"network.prefetch-next", true, 10, "true"},
        {"nglayout.initialpaint.delay", true, 12, "50"},
        {"browser.tabs.tabMinWidth", false, -1, ""},
        // "//" inside a string is no comment.
        {"browser.search.openintab", true, 13, "\"//browser.search.openintab\""},
        {"network.dns.disableIPv6", false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are preset to values no case expects, so each case shows that a miss resets them
        // and a hit overwrites them.
        int index = 99;
        QString value = QStringLiteral("x");
        EXPECT_EQ(firefox::FindPrefLine(lines, QString::fromLatin1(c.name), index, value), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
    }
}

TEST_F(FirefoxPageTest, OddStoredValuesFallBack)
{
    emptyProfile();
    // prefs.js holds plain values with CR LF line ends.
    write(QStringLiteral("prefs.js"), "user_pref(\"layout.spellcheckDefault\", 2);\r\n"
                                      "user_pref(\"browser.tabs.closeButtons\", 0);\r\n"
                                      "user_pref(\"browser.blink_allowed\", false);\r\n"
                                      "user_pref(\"browser.tabs.tabMinWidth\", 90);\r\n");
    // user.js ends its lines with a lone CR, which still splits it into five lines.
    write(QStringLiteral("user.js"), "user_pref(\"layout.spellcheckDefault\", 0);\r"
                                     "user_pref(\"browser.tabs.closeButtons\", 7);\r"
                                     "user_pref(\"browser.blink_allowed\", \"ja\");\r"
                                     "user_pref(\"browser.tabs.tabMinWidth\", breit);\r"
                                     "user_pref(\"nglayout.initialpaint.delay\", 99999);\r");
    auto page = makePage();
    // Values that say nothing leave what prefs.js said; numbers that are none give the default.
    EXPECT_TRUE(checked(*page, "CheckBox_firefox_layout_spellcheckDefault"));
    // 7 is no close-button choice, so prefs.js's 0 stays.
    EXPECT_TRUE(checked(*page, "RadioButton_FireFox_browser_tabs_closeButtons0"));
    // "ja" is no boolean, so prefs.js's false stays.
    EXPECT_FALSE(checked(*page, "CheckBox_Firefox_browser_blink_allowed"));
    // "breit" is no number, so the default 100 is shown rather than prefs.js's 90.
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 100);
    // 99999 shows as 10000, the maximum of this spin box.
    EXPECT_EQ(value(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay"), 10000);

    // Only in user.js: 0 and 7 leave the absent states.
    emptyProfile();
    write(QStringLiteral("user.js"), "user_pref(\"layout.spellcheckDefault\", 0);\n"
                                     "user_pref(\"browser.tabs.closeButtons\", 7);\n");
    // The page reads the emptied profile again without being rebuilt.
    page->ReadFirefoxSettings();
    // With nothing else to fall back on, 0 leaves the box unticked and 7 leaves the first
    // close-button choice.
    EXPECT_FALSE(checked(*page, "CheckBox_firefox_layout_spellcheckDefault"));
    EXPECT_TRUE(checked(*page, "RadioButton_FireFox_browser_tabs_closeButtons1"));
    page->ApplyFirefoxSettings();
    // The two lines are replaced in place with the values of those states, 1 and 1, now ending in
    // CR LF.
    EXPECT_TRUE(read(QStringLiteral("user.js"))
                    .startsWith(QByteArray("user_pref(\"layout.spellcheckDefault\", 1);\r\n"
                                           "user_pref(\"browser.tabs.closeButtons\", 1);\r\n")));
}

TEST_F(FirefoxPageTest, HandWrittenRulesAreRecognisedAndForeignTextKept)
{
    emptyProfile();
    // The fixture holds hand-written rules beside the program's kind of rules.
    write(QStringLiteral("chrome/userChrome.css"),
          fixture(QStringLiteral("firefox-foreign-styles/chrome/userChrome.css")));
    auto page = makePage();
    EXPECT_TRUE(checked(*page, "CheckBox_FireFox_ColorActiveTab"));
    // The tab colour is read from a hand-written rule in the fixture.
    EXPECT_EQ(page->settings().Shape_FireFox_ActiveTabColor, QColor(10, 20, 30));
    EXPECT_TRUE(checked(*page, "RadioButton_FireFox_SideBarPosition2")); // outer rule first, inner after

    // The scripted colour dialog answers the next request with this colour; nullopt below stands
    // for a cancelled dialog.
    dialogs.setNextColor(QColor(1, 2, 3));
    click(*page, "Button_FireFox_ChangeActiveTabColor");
    EXPECT_EQ(page->settings().Shape_FireFox_ActiveTabColor, QColor(1, 2, 3));
    dialogs.setNextColor(std::nullopt); // cancelled: the sample keeps its colour
    click(*page, "Button_FireFox_ChangeActiveTabColor");
    EXPECT_EQ(page->settings().Shape_FireFox_ActiveTabColor, QColor(1, 2, 3));

    // Choosing the first sidebar position takes the pair of sidebar rules out; the rest of the
    // file must match the expected fixture byte for byte.
    setChecked(*page, "RadioButton_FireFox_SideBarPosition1", true);
    click(*page, "AdvGlowButton_Set_Firefox");
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")),
              fixture(QStringLiteral("firefox-foreign-styles/expected-userChrome-left.css")));
}

TEST(StyleRulesTest, ColourComponentsThatAreNoNumbersReadAs128)
{
    struct Case
    {
        const char* rule;
        QColor color;
    };
    // Each component keeps only its low byte (300 gives 44, -1 gives 255), a component that is no
    // number reads as 128, and RGB in capitals is read too.
    const Case cases[] = {
        {"tab[selected=\"true\"]{background-color:rgb(10,,30)}", QColor(10, 128, 30)},
        {"tab[selected=\"true\"]{background-color:rgb(10,x,300)}", QColor(10, 128, 300 & 0xff)},
        {"tab[selected=\"true\"]{background-color:rgb(-1,0,0)}", QColor(255, 0, 0)},
        {"tab[selected=\"true\"]{background-color:RGB(7)}", QColor(0, 0, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case gets its own machine so the files of one case cannot reach the next.
        TestMachine machine;
        machine.machine().setUserName(QStringLiteral("Berger"));
        ASSERT_TRUE(machine.machine().ensureUserProfile());
        const QString chrome = machine.path(
            QStringLiteral("Documents and Settings/Berger/Application Data/Mozilla/Firefox/Profiles/") +
            kProfileName + QStringLiteral("/chrome/userChrome.css"));
        QFile file(chrome);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file holds only the rule, with no line end.
        file.write(c.rule);
        file.close();
        QString profileDir;
        firefox::FirefoxSettings settings;
        // This overload reads through the machine directly, without a page.
        firefox::ReadFirefoxSettings(machine.machine(), profileDir, settings);
        EXPECT_TRUE(settings.CheckBox_FireFox_ColorActiveTab);
        EXPECT_EQ(settings.Shape_FireFox_ActiveTabColor, c.color);
    }
}

TEST_F(FirefoxPageTest, SidebarRulesComeAndGoAsAPair)
{
    // Both orders of the sidebar pair are recognised.
    for (const bool outerFirst : {false, true}) {
        SCOPED_TRACE(outerFirst ? "outer rule first" : "inner rule first");
        emptyProfile();
        const QByteArray inner = "hbox#browser>vbox {direction: ltr}\n";
        const QByteArray outer = "hbox#browser {direction: rtl}\n";
        write(QStringLiteral("chrome/userChrome.css"),
              "#a { color: red }\n" + (outerFirst ? outer + inner : inner + outer));
        auto page = makePage();
        EXPECT_TRUE(checked(*page, "RadioButton_FireFox_SideBarPosition2"));
        setChecked(*page, "RadioButton_FireFox_SideBarPosition1", true);
        page->ApplyFirefoxSettings();
        // Both sidebar rules are removed and the foreign line stays, now ending in CR LF.
        EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")), lines({"#a { color: red }"}));

        setChecked(*page, "RadioButton_FireFox_SideBarPosition2", true);
        page->ApplyFirefoxSettings();
        // A second apply of the same settings does not add the pair again.
        page->ApplyFirefoxSettings();
        EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")),
                  lines({"#a { color: red }", "hbox#browser>vbox { direction: ltr;  }",
                         "hbox#browser { direction: rtl;  }"}));
    }
}

TEST_F(FirefoxPageTest, MarqueeRuleIsAddedOnceAndRemovedWhenAllowed)
{
    auto page = makePage();
    setChecked(*page, "CheckBox_FireFox_Marquee", false);
    // Applying, reading back and applying again must not duplicate the marquee rule.
    page->ApplyFirefoxSettings();
    page->ReadFirefoxSettings();
    EXPECT_FALSE(checked(*page, "CheckBox_FireFox_Marquee"));
    page->ApplyFirefoxSettings();
    const QByteArray content = read(QStringLiteral("chrome/userContent.css"));
    EXPECT_EQ(content.count("marquee"), 1);

    setChecked(*page, "CheckBox_FireFox_Marquee", true);
    page->ApplyFirefoxSettings();
    // Allowing marquee again takes the rule out completely.
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")).count("marquee"), 0);
}

TEST_F(FirefoxPageTest, OnlyTheLastOfSeveralTabRulesIsReplaced)
{
    emptyProfile();
    write(QStringLiteral("chrome/userChrome.css"), "tab[selected=\"true\"]{background-color:rgb(1,1,1)}\n"
                                                   "tab[selected=\"true\"]{background-color:rgb(2,2,2)}\n");
    auto page = makePage();
    // Of two tab rules the later one gives the colour.
    EXPECT_EQ(page->settings().Shape_FireFox_ActiveTabColor, QColor(2, 2, 2));
    page->ApplyFirefoxSettings();
    // Only the last tab rule is rewritten in the program's form; the earlier one stays as written.
    EXPECT_EQ(
        read(QStringLiteral("chrome/userChrome.css")),
        lines(
            {"tab[selected=\"true\"]{background-color:rgb(1,1,1)}",
             "tab[selected=\"true\"] { background-color: rgb(2,2,2)!important; color: black!important;  }"}));
    // Switching the colour off takes every tab-colour rule away, so the next read agrees.
    setChecked(*page, "CheckBox_FireFox_ColorActiveTab", false);
    page->ApplyFirefoxSettings();
    // Every tab rule goes, so the file is left with zero bytes.
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")), QByteArray());
    page->ReadFirefoxSettings();
    EXPECT_FALSE(checked(*page, "CheckBox_FireFox_ColorActiveTab"));
}

TEST_F(FirefoxPageTest, FileThatCannotBeWrittenIsShownAndEndsTheApply)
{
    // user.js is a folder: prefs.js is written, nothing after it.
    const QByteArray chromeBefore = read(QStringLiteral("chrome/userChrome.css"));
    // A folder named user.js stands where the file was, so it cannot be written.
    ASSERT_TRUE(QFile::remove(profile + QStringLiteral("/user.js")));
    ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/user.js")));
    auto page = makePage();
    child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(200);
    setChecked(*page, "CheckBox_Firefox_network_prefetch_next", false);
    // A changed tab colour would alter userChrome.css if the apply went on past user.js.
    setChecked(*page, "CheckBox_FireFox_ColorActiveTab", false);
    click(*page, "AdvGlowButton_Set_Firefox");
    // Only the error is shown; the restart hint does not follow a failed apply.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs.shown().at(0).text.contains(QStringLiteral("user.js")))
        << dialogs.shown().at(0).text.toStdString();
    // Files are written in order, prefs.js before user.js, so prefs.js already holds the new
    // value.
    EXPECT_TRUE(
        read(QStringLiteral("prefs.js")).contains("user_pref(\"network.prefetch-next\", false);\r\n"));
    EXPECT_TRUE(QFileInfo(profile + QStringLiteral("/user.js")).isDir());
    // The style file after user.js keeps its bytes.
    EXPECT_EQ(read(QStringLiteral("chrome/userChrome.css")), chromeBefore);

    // The chrome folder is a file: prefs.js and user.js are written, the style files are not.
    dialogs.clear();
    // The folder named user.js and the real chrome folder are both removed first.
    ASSERT_TRUE(QDir(profile + QStringLiteral("/user.js")).removeRecursively());
    ASSERT_TRUE(QDir(profile + QStringLiteral("/chrome")).removeRecursively());
    // A plain file named chrome stands where the style files' folder would be.
    write(QStringLiteral("chrome"), "kein Ordner");
    // The profile also holds the browser's own files (cookies, history), which stay as they are.
    const qsizetype filesBefore = QDir(profile).entryList(QDir::Files | QDir::Hidden).size();
    click(*page, "AdvGlowButton_Set_Firefox");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs.shown().at(0).text.contains(QStringLiteral("userChrome.css")));
    // prefs.js and user.js are written before the style files, so user.js now holds 200.
    EXPECT_TRUE(
        read(QStringLiteral("user.js")).contains("user_pref(\"browser.tabs.tabMinWidth\", 200);\r\n"));
    EXPECT_EQ(read(QStringLiteral("chrome")), QByteArray("kein Ordner"));
    // No temporary file is left beside the profile's files.
    EXPECT_EQ(QDir(profile).entryList(QDir::Files | QDir::Hidden).size(), filesBefore + 1); // + user.js
}

TEST_F(FirefoxPageTest, WithoutProfileThePageIsOff)
{
    // Removing the whole Firefox folder leaves no profile to find.
    ASSERT_TRUE(QDir(firefoxDir).removeRecursively());
    auto page = makePage();
    EXPECT_TRUE(page->FirefoxProfileDir().isEmpty());
    EXPECT_TRUE(child<QLabel>(*page, "Label_Firefox_NoProfile")->isVisible());
    for (const char* name :
         {"CheckBox_Firefox_network_prefetch_next", "AdvSpinEdit_firefox_nglayout_initialpaint_delay",
          "CheckBox_FireFox_Marquee", "RadioButton_FireFox_SideBarPosition2",
          "CheckBox_FireFox_ColorActiveTab", "Button_FireFox_ChangeActiveTabColor",
          "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth", "RadioButton_FireFox_browser_tabs_closeButtons3"})
        EXPECT_FALSE(child<QWidget>(*page, name)->isEnabled()) << name;
    // With no profile the apply counts as done and writes nothing, not even the Firefox folder.
    EXPECT_TRUE(page->ApplyFirefoxSettings());
    EXPECT_FALSE(QFileInfo::exists(firefoxDir));
    // Nothing can be applied, so no success is reported either.
    EXPECT_FALSE(child<QPushButton>(*page, "AdvGlowButton_Set_Firefox")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*page, "AdvGlowButton_Reset_Firefox")->isEnabled());
    // Calling the click handler directly shows that even it reports nothing without a profile.
    page->AdvGlowButton_Set_FirefoxClick();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A profile made later is read and written, but the controls stay off for the run.
    ASSERT_TRUE(QDir().mkpath(profile));
    // Reading again finds the profile made after the page was built.
    page->ReadFirefoxSettings();
    EXPECT_EQ(page->FirefoxProfileDir(), profile);
    // The controls stay off while the apply button becomes usable again.
    EXPECT_FALSE(child<QWidget>(*page, "CheckBox_FireFox_Marquee")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*page, "AdvGlowButton_Set_Firefox")->isEnabled());
    EXPECT_TRUE(page->ApplyFirefoxSettings());
    EXPECT_TRUE(exists(QStringLiteral("user.js")));
}

TEST_F(FirefoxPageTest, ResetAsksThenWritesTheDefaults)
{
    auto page = makePage();
    // The scripted dialog answers No, so the reset leaves the template's tab width.
    dialogs.setNextAnswer(MsgAnswer::No);
    click(*page, "AdvGlowButton_Reset_Firefox");
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 120);

    dialogs.setNextAnswer(MsgAnswer::Yes);
    click(*page, "AdvGlowButton_Reset_Firefox");
    // The dialog list keeps the first No question, so it holds two questions and no success
    // report.
    ASSERT_EQ(dialogs.shown().size(), 2); // the two questions, no report
    EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_ASK_SURETORESET);
    EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Question);
    firefox::FirefoxSettings expected;
    // The colour sample keeps its colour, while every other control takes its default.
    expected.Shape_FireFox_ActiveTabColor = QColor(70, 110, 170); // the sample keeps its colour
    EXPECT_EQ(page->settings(), expected);
    const QByteArray user = read(QStringLiteral("user.js"));
    EXPECT_TRUE(user.contains("user_pref(\"browser.tabs.closeButtons\", 1);\r\n"));
    EXPECT_TRUE(user.contains("user_pref(\"browser.tabs.tabMinWidth\", 100);\r\n"));
    EXPECT_TRUE(user.contains("user_pref(\"browser.blink_allowed\", true);\r\n"));
    // The reset takes the tab rule out of userChrome.css.
    EXPECT_FALSE(read(QStringLiteral("chrome/userChrome.css")).contains("tab[selected"));
    // A fresh page finds no tab rule and shows the default colour.
    expected.Shape_FireFox_ActiveTabColor = firefox::FirefoxSettings().Shape_FireFox_ActiveTabColor;
    auto fresh = makePage();
    EXPECT_EQ(fresh->settings(), expected);
}

TEST_F(FirefoxPageTest, TextEncodingsAreReadAndNothingIsLostOnWriting)
{
    // Starts without files so only the two written below are read.
    emptyProfile();
    // UTF-8 with its mark and LF line ends; the umlaut fits the ANSI code page.
    write(QStringLiteral("prefs.js"), "\xef\xbb\xbf// Gr\xc3\xbc\xc3\x9f"
                                      "e\nuser_pref(\"browser.blink_allowed\", false);\n");
    // UTF-16 with an arrow that the ANSI code page cannot hold.
    const QString styles = QStringLiteral("a::after { content: \"\u2192\"; }\r\n");
    // UTF-16LE by hand: the byte-order mark, then each code unit with its low byte first.
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar c : styles)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    write(QStringLiteral("chrome/userContent.css"), utf16);
    auto page = makePage();
    EXPECT_FALSE(checked(*page, "CheckBox_Firefox_browser_blink_allowed"));
    page->ApplyFirefoxSettings();
    // The mark goes and line ends become CR LF; the umlaut and sharp s are written as single ANSI
    // bytes.
    EXPECT_EQ(read(QStringLiteral("prefs.js")),
              QByteArray("// Gr\xfc\xdf"
                         "e\r\nuser_pref(\"browser.blink_allowed\", false);\r\n"));
    // The arrow does not fit the ANSI code page, so this file is written as UTF-8 with its mark.
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")), QByteArray("\xef\xbb\xbf") + styles.toUtf8());

    // Bytes without a mark come back exactly as they were (Firefox itself writes UTF-8).
    const QByteArray utf8Line = "user_pref(\"browser.download.dir\", \"C:\\\\M\xc3\xbcller\");";
    // Multi-byte UTF-8 without a mark is decoded as UTF-8, so it is written back unchanged.
    write(QStringLiteral("prefs.js"), utf8Line + "\r\n");
    page->ReadFirefoxSettings();
    page->ApplyFirefoxSettings();
    EXPECT_TRUE(read(QStringLiteral("prefs.js")).startsWith(QByteArray(utf8Line + "\r\n")));
}

TEST_F(FirefoxPageTest, ProfilesIniNamesTheProfile)
{
    // A second profile folder beside the template's, for profiles.ini to name.
    const QString second = firefoxDir + QStringLiteral("/Profiles/aaaa.zweit");
    ASSERT_TRUE(QDir().mkpath(second));
    const auto writeIni = [&](const QByteArray& text) {
        QFile ini(firefoxDir + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    };
    auto page = makePage();
    EXPECT_EQ(page->FirefoxProfileDir(), profile); // the template's only entry

    // Default=1 on the second section makes that profile the one used.
    writeIni("[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath="
             "Profiles/"
             "k3x9q2mf.default\r\n\r\n[Profile1]\r\nName=zweit\r\nIsRelative=1\r\nPath=Profiles/"
             "aaaa.zweit\r\nDefault=1\r\n");
    page->ReadFirefoxSettings();
    EXPECT_EQ(page->FirefoxProfileDir(), second);

    // An absolute Windows path in other case still finds the template's folder.
    writeIni("[Profile0]\r\nName=abs\r\nIsRelative=0\r\nPath=C:\\Documents and Settings\\Berger\\Application "
             "Data\\Mozilla\\Firefox\\Profiles\\K3X9Q2MF.DEFAULT\r\n");
    page->ReadFirefoxSettings();
    EXPECT_EQ(page->FirefoxProfileDir(), profile);

    // A profile outside the user's own files is not followed; the first folder of Profiles is used.
    ASSERT_TRUE(QDir().mkpath(machine.path(QStringLiteral("WINDOWS/fremd"))));
    // The climbing path leaves the user's folder, so it is not followed and a folder of Profiles
    // is taken instead.
    writeIni(
        "[Profile0]\r\nName=fremd\r\nIsRelative=1\r\nPath=../../../../../WINDOWS/fremd\r\nDefault=1\r\n");
    page->ReadFirefoxSettings();
    // Of the two folders in Profiles the result is aaaa.zweit, not the template's folder.
    EXPECT_EQ(page->FirefoxProfileDir(), second);
}

TEST_F(FirefoxPageTest, TabStripChoosesTheSubPage)
{
    auto page = makePage();
    QTabBar* tabs = child<QTabBar>(*page, "AdvOfficeTabSet_Firefox");
    // The tab strip has four tabs, each selecting the stacked sub-page of the same index.
    ASSERT_EQ(tabs->count(), 4);
    const QStringList captions = {QStringLiteral("Performance"), QStringLiteral("Bedienung"),
                                  QStringLiteral("Darstellung"), QStringLiteral("Tabbed-Browsing")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions.at(i));
        tabs->setCurrentIndex(i);
        EXPECT_EQ(child<QStackedWidget>(*page, "PageControl_Firefox")->currentIndex(), i);
    }
    // The marquee box carries a tag property of 1.
    EXPECT_EQ(child<QCheckBox>(*page, "CheckBox_FireFox_Marquee")->property("tag").toInt(), 1);
    // The delay spin box steps by 10 up to 10000, which is why 99999 showed as 10000 above.
    EXPECT_EQ(child<QSpinBox>(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay")->singleStep(), 10);
    EXPECT_EQ(child<QSpinBox>(*page, "AdvSpinEdit_firefox_nglayout_initialpaint_delay")->maximum(), 10000);
}

namespace {

// The byte-order mark is FF FE, then each UTF-16 code unit low byte first; surrogates are written
// as single code units, so unpaired ones pass through too.
QByteArray utf16Le(const QString& text)
{
    QByteArray out("\xff\xfe", 2);
    for (const QChar c : text)
        out += char(c.unicode() & 0xff), out += char(c.unicode() >> 8);
    return out;
}

// The same with mark FE FF and the high byte of each code unit first.
QByteArray utf16Be(const QString& text)
{
    QByteArray out("\xfe\xff", 2);
    for (const QChar c : text)
        out += char(c.unicode() >> 8), out += char(c.unicode() & 0xff);
    return out;
}

// The profile path in Windows form, as messages and the journal show it; the trailing backslash
// lets a file name be appended directly.
const QString kProfileWindows = QStringLiteral(
    "C:\\Documents and Settings\\Berger\\Application Data\\Mozilla\\Firefox\\Profiles\\k3x9q2mf.default\\");

} // namespace

TEST(ProfileTextTest, LinesEndWhereTheFileSaysWhateverTheTextHolds)
{
    // An unpaired high surrogate, which no clean UTF-16 text contains.
    const QChar lone(0xd800);
    const QString text =
        QStringLiteral("// Notiz ") + lone + QStringLiteral("\r\nuser_pref(\"a\", 1);\rb\n\nc");
    // CR LF, a lone CR and a lone LF each end a line, an empty line between two LFs is kept, and
    // the last line needs no end.
    EXPECT_EQ(firefox::SplitLines(text),
              (QStringList{QStringLiteral("// Notiz ") + lone, QStringLiteral("user_pref(\"a\", 1);"),
                           QStringLiteral("b"), QString(), QStringLiteral("c")}));
    bool faithful = true;
    // The damaged UTF-16LE text still splits into the same five lines, but is reported as not
    // faithful.
    EXPECT_EQ(firefox::SplitLines(firefox::DecodeProfileText(utf16Le(text), &faithful)).size(), 5);
    EXPECT_FALSE(faithful);
}

TEST(ProfileTextTest, OnlyTextThatDecodesCleanlyIsFaithful)
{
    const QString arrow = QStringLiteral("a \u2192 b\r\n");
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool faithful;
    };
    // Bytes without a mark that are no valid UTF-8, such as the ANSI case, still count as
    // faithful; damage counts only where a mark names the encoding or a UTF-16 text breaks.
    const Case cases[] = {
        {"nothing", QByteArray(), true},
        {"ANSI", QByteArray("user_pref(\"x\", \"M\xfcller\");\r\n"), true},
        {"UTF-8 without its mark", QByteArray("\"M\xc3\xbcller\"\r\n"), true},
        {"UTF-8", QByteArray("\xef\xbb\xbf") + arrow.toUtf8(), true},
        {"UTF-8 broken",
         QByteArray("\xef\xbb\xbf"
                    "a\xff"
                    "b\r\n"),
         false},
        {"UTF-16LE", utf16Le(arrow), true},
        {"UTF-16BE", utf16Be(arrow), true},
        {"UTF-16LE pair", utf16Le(QString::fromUtf16(u"\U0001F600\r\n")), true},
        {"UTF-16LE unpaired high", utf16Le(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b\r\n")),
         false},
        {"UTF-16LE unpaired low", utf16Le(QStringLiteral("a") + QChar(0xdc00) + QStringLiteral("b\r\n")),
         false},
        {"UTF-16LE high at the end", utf16Le(QStringLiteral("a\r\n") + QChar(0xd800)), false},
        {"UTF-16BE unpaired", utf16Be(QStringLiteral("a") + QChar(0xdfff) + QStringLiteral("b")), false},
        {"UTF-16LE half a character", utf16Le(arrow) + 'x', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag starts at the opposite of the expected result, so each case shows it being set
        // either way.
        bool faithful = !c.faithful;
        firefox::DecodeProfileText(c.bytes, &faithful);
        EXPECT_EQ(faithful, c.faithful);
    }
}

TEST_F(FirefoxPageTest, FileThatCannotBeReadFaithfullyIsNeverRewritten)
{
    const QChar lone(0xd800);
    struct Case
    {
        const char* file;
        QByteArray bytes;
    };
    // Each case holds one damaged file: an unpaired surrogate in UTF-16LE, or a UTF-8 file with
    // its mark that ends in a cut-off byte sequence.
    const Case cases[] = {
        {"user.js", utf16Le(QStringLiteral("// Notiz ") + lone +
                            QStringLiteral("\r\nuser_pref(\"browser.tabs.tabMinWidth\", 140);\r\n"
                                           "user_pref(\"network.prefetch-next\", false);\r\n"))},
        {"prefs.js", utf16Le(QStringLiteral("user_pref(\"browser.tabs.tabMinWidth\", 140);\r\n"
                                            "user_pref(\"network.prefetch-next\", false);\r\n") +
                             lone + QStringLiteral("\r\n"))},
        {"prefs.js", QByteArray("\xef\xbb\xbfuser_pref(\"browser.tabs.tabMinWidth\", 140);\r\n"
                                "user_pref(\"network.prefetch-next\", false);\r\n// \xc3\r\n")},
        {"chrome/userContent.css",
         utf16Le(QStringLiteral("a::after { content: \"") + lone + QStringLiteral("\"; }\r\n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        emptyProfile();
        const QString file = QString::fromLatin1(c.file);
        // For the two preference files a style file is present too; for the style case user.js
        // holds the values that the checks below expect.
        if (!file.endsWith(QLatin1String(".css"))) {
            write(QStringLiteral("chrome/userContent.css"), "a { color: red }\r\n");
        } else {
            write(QStringLiteral("user.js"), "user_pref(\"browser.tabs.tabMinWidth\", 140);\r\n"
                                             "user_pref(\"network.prefetch-next\", false);\r\n");
        }
        write(file, c.bytes);
        const QStringList files = {QStringLiteral("prefs.js"), QStringLiteral("user.js"),
                                   QStringLiteral("chrome/userContent.css")};
        QMap<QString, QByteArray> before;
        for (const QString& name : files)
            if (exists(name))
                before[name] = read(name);

        // The lines around the damage are read as the file has them.
        auto page = makePage();
        // The readable lines around the damage still give 140 and false.
        EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 140);
        EXPECT_FALSE(checked(*page, "CheckBox_Firefox_network_prefetch_next"));

        child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(200);
        click(*page, "AdvGlowButton_Set_Firefox");
        ASSERT_EQ(dialogs.shown().size(), 1); // the refusal, no success
        EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Error);
        EXPECT_EQ(dialogs.shown().at(0).caption, context.AppTitle);
        // The message names the file with backslashes, as Windows writes paths.
        QString windowsName = file;
        windowsName.replace(QLatin1Char('/'), QLatin1Char('\\'));
        EXPECT_EQ(dialogs.shown().at(0).text,
                  ReplaceAllText(msg::MESSAGE_FIREFOX_FILE_UNREADABLE, QStringLiteral("%1"),
                                 kProfileWindows + windowsName));
        // A direct apply refuses as well and reports failure.
        EXPECT_FALSE(page->ApplyFirefoxSettings());
        // Nothing at all is written, the damaged file least of all.
        for (const QString& name : files) {
            EXPECT_EQ(exists(name), before.contains(name)) << name.toStdString();
            if (before.contains(name)) {
                EXPECT_EQ(read(name), before.value(name)) << name.toStdString();
            }
        }
        // Not even a missing style file is created by the refused apply.
        EXPECT_FALSE(exists(QStringLiteral("chrome/userChrome.css")));
        dialogs.clear();
    }
}

TEST_F(FirefoxPageTest, CommentsAreNotThePreference)
{
    emptyProfile();
    write(QStringLiteral("user.js"), lines({
                                         "// network.prefetch-next is false here",
                                         "/* browser.tabs.tabMinWidth was",
                                         "   user_pref(\"browser.tabs.tabMinWidth\", 60); */",
                                         "user_pref(\"network.prefetch-next\", true);",
                                         "user_pref(\"browser.tabs.tabMinWidth\", 140);",
                                     }));
    auto page = makePage();
    EXPECT_TRUE(checked(*page, "CheckBox_Firefox_network_prefetch_next"));
    // Both values come from the real preference lines, not from the comments.
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 140);

    setChecked(*page, "CheckBox_Firefox_network_prefetch_next", false);
    child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(160);
    click(*page, "AdvGlowButton_Set_Firefox");
    // The comment lines stay as they were, the two real lines take the new values, and the
    // preferences missing from both files are appended.
    EXPECT_EQ(read(QStringLiteral("user.js")),
              lines({
                  "// network.prefetch-next is false here",
                  "/* browser.tabs.tabMinWidth was",
                  "   user_pref(\"browser.tabs.tabMinWidth\", 60); */",
                  "user_pref(\"network.prefetch-next\", false);",
                  "user_pref(\"browser.tabs.tabMinWidth\", 160);",
                  "user_pref(\"browser.blink_allowed\", true);",
                  "user_pref(\"nglayout.initialpaint.delay\", 250);",
                  "user_pref(\"layout.spellcheckDefault\", 1);",
                  "user_pref(\"browser.search.openintab\", false);",
                  "user_pref(\"browser.tabs.closeButtons\", 1);",
                  "user_pref(\"browser.tabs.opentabfor.middleclick\", true);",
              }));
    page->ReadFirefoxSettings();
    EXPECT_FALSE(checked(*page, "CheckBox_Firefox_network_prefetch_next"));
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 160);
}

TEST_F(FirefoxPageTest, LinkedProfileFolderIsNotFollowed)
{
    // The profile folder that profiles.ini names, and the first one in Profiles, leads out of
    // the machine folder.
    QTemporaryDir outside;
    // Distinct value 333 shows whether the page ever reads through the link.
    const QByteArray prefsOutside = "user_pref(\"browser.tabs.tabMinWidth\", 333);\r\n";
    {
        QFile file(outside.filePath(QStringLiteral("prefs.js")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(prefsOutside);
    }
    ASSERT_TRUE(QDir(profile).removeRecursively());
    // The profile folder itself becomes a link to a folder outside the machine.
    ASSERT_TRUE(QFile::link(outside.path(), profile));
    auto page = makePage();
    // No profile is used at all: the link is not followed and no other folder takes its place.
    EXPECT_TRUE(page->FirefoxProfileDir().isEmpty());
    // The default 100 shows, not the 333 behind the link.
    EXPECT_EQ(value(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"), 100);
    page->AdvGlowButton_Set_FirefoxClick();
    EXPECT_TRUE(page->ApplyFirefoxSettings());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The outside folder holds only its prefs.js, with the same bytes as before.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("prefs.js")});
    QFile file(outside.filePath(QStringLiteral("prefs.js")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), prefsOutside);
}

TEST_F(FirefoxPageTest, NothingIsWrittenThroughALink)
{
    struct Case
    {
        const char* what;
        // The link's name inside the profile; empty means the profile folder itself.
        const char* link;     // in the profile
        bool leadsOut;        // else to a file in the profile
        bool linkedAfterRead; // the link appears after the page was read
        const char* named;    // the file the message names
    };
    const Case cases[] = {
        {"prefs.js leads out", "prefs.js", true, false, "prefs.js"},
        {"user.js leads to a file beside it", "user.js", false, false, "user.js"},
        {"chrome folder leads out", "chrome", true, false, "chrome\\userChrome.css"},
        {"profile folder becomes a link after the read", "", true, true, "prefs.js"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir outside;
        const QString name = QString::fromLatin1(c.link);
        const QByteArray targetBytes = "user_pref(\"browser.tabs.tabMinWidth\", 333);\r\n";
        // A link leading out points into the outside folder; the other kind points at elsewhere.js
        // inside the profile.
        const QString target = c.leadsOut ? outside.filePath(name.isEmpty() ? QStringLiteral("x") : name)
                                          : profile + QStringLiteral("/elsewhere.js");
        const QString linkPath = name.isEmpty() ? profile : profile + QLatin1Char('/') + name;
        // Removes what stands at the link's place, a real folder with its contents or else a file,
        // then links folders to the outside folder and files to a freshly written target.
        const auto makeLink = [&] {
            if (QFileInfo(linkPath).isDir() && !QFileInfo(linkPath).isSymLink())
                ASSERT_TRUE(QDir(linkPath).removeRecursively());
            else
                QFile::remove(linkPath);
            if (name == QLatin1String("chrome") || name.isEmpty()) {
                ASSERT_TRUE(QFile::link(outside.path(), linkPath));
            } else {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(targetBytes);
                file.close();
                ASSERT_TRUE(QFile::link(target, linkPath));
            }
        };
        if (!c.linkedAfterRead)
            makeLink();
        const QStringList files = {QStringLiteral("prefs.js"), QStringLiteral("user.js"),
                                   QStringLiteral("chrome/userChrome.css"),
                                   QStringLiteral("chrome/userContent.css")};
        auto page = makePage();
        // The profile is found at read time in every case, also where it becomes a link only
        // afterwards.
        ASSERT_EQ(page->FirefoxProfileDir(), profile);
        // Linking after the read makes the apply itself notice the link, not only the read.
        if (c.linkedAfterRead)
            makeLink();
        QMap<QString, QByteArray> before;
        for (const QString& file : files)
            if (exists(file))
                before[file] = read(file);
        const QStringList outsideBefore =
            QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(200);
        click(*page, "AdvGlowButton_Set_Firefox");
        ASSERT_EQ(dialogs.shown().size(), 1); // the refusal, no success
        EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Error);
        // The refusal names the linked file or, for a linked folder, the first file behind it, in
        // Windows form.
        EXPECT_EQ(dialogs.shown().at(0).text,
                  ReplaceAllText(msg::MESSAGE_FIREFOX_FILE_LINKED, QStringLiteral("%1"),
                                 kProfileWindows + QString::fromLatin1(c.named)));
        for (const QString& file : files) {
            if (before.contains(file)) {
                EXPECT_EQ(read(file), before.value(file)) << file.toStdString();
            }
        }
        // The link stays in place, and neither its target nor the outside folder gains or loses
        // anything.
        EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  outsideBefore);
        if (!name.isEmpty() && name != QLatin1String("chrome")) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), targetBytes);
        }
        dialogs.clear();
        // The page goes before its files are replaced for the next case.
        page.reset();
        // A fresh profile from the template for the next case.
        QFile::remove(linkPath);
        // removeRecursively clears a real folder and remove clears any leftover file, so mkpath
        // makes an empty profile folder.
        QDir(profile).removeRecursively();
        QFile::remove(profile);
        ASSERT_TRUE(QDir().mkpath(profile));
    }
}

TEST_F(FirefoxPageTest, ProfilesIniCannotLeadOutOfTheMachine)
{
    // profiles.ini names a folder outside the machine folder, by climbing out of drive C: or by
    // a link inside the user's files: neither is taken. A folder that is not the machine's is as
    // good as none, and the first folder of Profiles is taken; a linked one is the profile, left
    // out and named, and no other is taken in its place.
    QTemporaryDir outside;
    // Enough parent steps to climb past the machine's drive root, then the absolute outside path.
    const QString climbing = QStringLiteral("../../../../../../../../../../../..") + outside.path();
    const QString linked = firefoxDir + QStringLiteral("/Profiles/zz.linked");
    // A link inside Profiles that leads to the outside folder.
    ASSERT_TRUE(QFile::link(outside.path(), linked));
    for (const QString& path : {climbing, QStringLiteral("Profiles/zz.linked")}) {
        SCOPED_TRACE(path.toStdString());
        QFile ini(firefoxDir + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Profile0]\r\nName=fremd\r\nIsRelative=1\r\nDefault=1\r\nPath=" + path.toUtf8() + "\r\n");
        ini.close();
        // The two paths: climbing reaches a folder that is not the machine's, the other is the
        // link in Profiles.
        const bool throughLink = path != climbing;
        const firefox::MachineFirefoxLocation location(machine.machine());
        // A climbing path counts as no entry and the template's folder is taken; a linked profile
        // leaves no profile and is reported by refusedProfile in Windows form.
        EXPECT_EQ(location.findProfile(), throughLink ? QString() : profile);
        EXPECT_EQ(location.refusedProfile(), throughLink ? machine.machine().windowsPath(linked) : QString());
        auto page = makePage();
        EXPECT_EQ(page->FirefoxProfileDir(), throughLink ? QString() : profile);
        click(*page, "AdvGlowButton_Set_Firefox");
        // In neither case does an apply put anything into the outside folder.
        EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(FirefoxPageTest, ApplyAndResetAreBackedUpWithoutAQuestion)
{
    // The machine folder is changed at once, as ever; the journal keeps what was there.
    QTemporaryDir backups;
    // The journal keeps its backups in a temporary folder.
    ChangeJournal journal(backups.path(), QStringLiteral("machine:test"), nullptr);
    // Backup items show machine paths in Windows form, which the check below on the first item
    // relies on.
    journal.setPathDisplay([this](const QString& native) { return machine.machine().windowsPath(native); });
    context.journal = &journal;
    const QStringList files = {QStringLiteral("prefs.js"), QStringLiteral("user.js"),
                               QStringLiteral("chrome/userChrome.css"),
                               QStringLiteral("chrome/userContent.css")};
    QMap<QString, QByteArray> before;
    // "<missing>" stands for an absent file, so a restore must also remove files the apply
    // created.
    for (const QString& file : files)
        before[file] = exists(file) ? read(file) : QByteArray("<missing>");
    const auto now = [&] {
        QMap<QString, QByteArray> state;
        for (const QString& file : files)
            state[file] = exists(file) ? read(file) : QByteArray("<missing>");
        return state;
    };

    auto page = makePage();
    child<QSpinBox>(*page, "AdvSpinEdit_FireFox_browser_tabs_tabMinWidth")->setValue(200);
    setChecked(*page, "CheckBox_FireFox_Marquee", false);
    click(*page, "AdvGlowButton_Set_Firefox");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_NEED_BROWSERRESTART);
    ASSERT_NE(now(), before);
    QList<BackupInfo> list = journal.backups();
    // One apply makes exactly one backup, with no question asked.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().title, msg::MESSAGE_BACKUP_FIREFOX);
    ASSERT_FALSE(list.first().items.isEmpty());
    EXPECT_TRUE(list.first().items.first().what.startsWith(kProfileWindows))
        << list.first().items.first().what.toStdString();
    QString error;
    // Restoring that backup brings all four files back to their state before the apply.
    ASSERT_TRUE(journal.restore(list.first().id, &error)) << error.toStdString();
    EXPECT_EQ(now(), before);

    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::Yes);
    // The page reads the restored files before the reset.
    page->ReadFirefoxSettings();
    click(*page, "AdvGlowButton_Reset_Firefox");
    // The only dialog is the reset question; the backup itself asks nothing.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_ASK_SURETORESET);
    ASSERT_NE(now(), before);
    list = journal.backups();
    // The reset's backup comes first in the list, before the apply's.
    EXPECT_EQ(list.first().title, msg::MESSAGE_BACKUP_FIREFOX_RESET);
    ASSERT_TRUE(journal.restore(list.first().id, &error)) << error.toStdString();
    EXPECT_EQ(now(), before);
}

TEST(DefaultProfileTest, ProfilesIniOfLinuxFirefoxNamesTheDefault)
{
    const QString dir = QStringLiteral("/home/anna/.mozilla/firefox");
    struct Case
    {
        const char* what;
        const char* ini;
        QString expected;
    };
    // An install section's Default wins over Default=1, even when no profile section names it;
    // without one Default=1 decides, and otherwise the first section with a path.
    const Case cases[] = {
        {"the install's default wins over Default=1",
         "[Profile0]\nPath=a.default\nIsRelative=1\nDefault=1\n[Install4F96D1932A9F858E]\nDefault=b.release\n"
         "Locked=1\n[Profile1]\nPath=b.release\nIsRelative=1\n",
         dir + QStringLiteral("/b.release")},
        {"the install's default as an absolute profile",
         "[Install1]\nDefault=/srv/p\n[Profile0]\nPath=/srv/p\nIsRelative=0\n", QStringLiteral("/srv/p")},
        {"the install's default naming no profile section",
         "[Install1]\nDefault=c.alone\n[Profile0]\nPath=a.default\n", dir + QStringLiteral("/c.alone")},
        {"an install without a default",
         "[Install1]\nLocked=1\n[Profile0]\nPath=a\n[Profile1]\nPath=b\nDefault=1\n",
         dir + QStringLiteral("/b")},
        {"Default=1", "[Profile0]\nPath=a\n[Profile1]\nPath=b\nDefault=1\n", dir + QStringLiteral("/b")},
        {"the first profile", "[General]\nVersion=2\n[Profile0]\nPath=a\n[Profile1]\nPath=b\n",
         dir + QStringLiteral("/a")},
        {"a profile section without a path is none", "[Profile0]\nName=x\nDefault=1\n[Profile1]\nPath=b\n",
         dir + QStringLiteral("/b")},
        {"a relative path is cleaned", "[Profile0]\nPath=x/../../../etc\nIsRelative=1\n",
         QStringLiteral("/home/anna/etc")},
        {"not relative and not absolute", "[Profile0]\nPath=a\nIsRelative=0\n", QString()},
        {"no profile", "[General]\nVersion=2\n", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firefox::DefaultProfileFromIni(QString::fromUtf8(c.ini), dir), c.expected);
    }
}
