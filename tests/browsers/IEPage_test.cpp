// The "IE" page driven through its widgets against a copy of the machine template: what it
// reads, what "Übernehmen" and "Zurücksetzen" leave in the registry, and the overview switch.
#include "IEPage.h"

#include "AppContext.h"
#include "Messages.h"
#include "ResourceProbe.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "tarn_REG.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::RegRoot;
using platform::RegType;
using platform::RegValue;

namespace {

// The launching user's SID. SetUp creates its hive and hands it to the context, and user() puts it
// in front of every key, so the page's user-side writes land under HKEY_USERS for this SID and not
// under the process's own user.
const QString kSid = QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-1003");
// Short aliases for the key paths the page uses. The ReadCase table names them by the strings "K1"
// to "K6", and the map in ReadTurnsStoredValuesIntoControls turns those back into paths. K4 is not
// in that map, so no read case can use it.
const QString K1 = ie::kInternetSettingsKey;
const QString K2 = ie::kCacheKey;
const QString K3 = ie::kMainKey;
const QString K4 = ie::kExplorerKey;
const QString K5 = ie::kToolbarKey;
const QString K6 = ie::kUserAgentKey;

// Each test gets its own TestMachine, scripted dialogs and context, so registry changes and shown
// messages never carry over from one test to the next.
class IEPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user hive must exist before any page reads or writes it. A failure here stops the
        // test before a page is built.
        ASSERT_TRUE(machine.registry().ensureUserHive(kSid));
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        // The page takes the user it writes for from this SID.
        // ApplyWritesEveryControlForTheLaunchingUser checks that nothing reaches
        // RegRoot::CurrentUser.
        context.LaunchingUserSid = kSid;
    }

    // A fresh page as the main window makes it: defaults, then the first read.
    std::unique_ptr<IEPage> makePage()
    {
        // The page is resized and shown before the read. A child of a hidden widget always reports
        // isVisible() false, so the visibility checks below only mean something on a shown page.
        // The user-agent defaults are computed before ReadIESettings, in the same order as the
        // main window.
        auto page = std::make_unique<IEPage>(context);
        page->resize(620, 440);
        page->show();
        page->ComputeUserAgentDefaults();
        page->ReadIESettings();
        return page;
    }

    platform::Registry& reg() { return machine.registry(); }
    QString user(const QString& key) const { return kSid + QLatin1Char('\\') + key; }
    // Returns nullopt when the value is absent. Tests use has_value() to tell "removed" apart from
    // a stored empty string.
    std::optional<RegValue> userValue(const QString& key, const QString& name)
    {
        return reg().queryValue(RegRoot::Users, user(key), name);
    }
    // The key is created first, so a value can be set under a key the template lacks. Because
    // these are fatal assertions in a void helper, a failure ends only this helper and the test
    // goes on.
    void setUserValue(const QString& key, const QString& name, const RegValue& value)
    {
        ASSERT_EQ(reg().createKey(RegRoot::Users, user(key)), platform::RegStatus::Ok);
        ASSERT_EQ(reg().setValue(RegRoot::Users, user(key), name, value), platform::RegStatus::Ok);
    }
    // The result is ignored, so removing a value that is already absent is accepted. The read
    // cases rely on this when a row asks for "removed".
    void removeUserValue(const QString& key, const QString& name)
    {
        tarn_REG::DeleteRegValue(reg(), RegRoot::Users, user(key), name);
    }

    // Looks a widget up by object name. A missing one is recorded as a failure that names it.
    template <typename T> static T* child(QWidget& page, const char* name)
    {
        T* widget = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A real mouse click, so the button's clicked handling runs as it does for a user.
    static void click(QWidget& page, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(page, name), Qt::LeftButton);
    }

    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
};

// sz("") gives an empty string value. That is a different result from an absent value, and several
// expectations below depend on the difference.
RegValue sz(const char* text)
{
    return RegValue::fromString(QString::fromUtf8(text));
}

} // namespace

TEST_F(IEPageTest, NewcomerSeesTheTemplateValues)
{
    auto page = makePage();
    EXPECT_EQ(child<QSpinBox>(*page, "SpinEdit_HTTP10")->value(), 4);
    EXPECT_EQ(child<QSpinBox>(*page, "SpinEdit_HTTP11")->value(), 2);
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_Persistent")->isChecked()); // stored 1
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_EnableNegotiate")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_Alexa")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_Alexa")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_DownloadDIR")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*page, "AdvDirectoryEdit_DownloadDir")->text(),
              QStringLiteral("C:\\Eigene Downloads"));
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_FavIntelliMenus")->isChecked()); // "No"
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_ShowGoButton")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_ID")->text(), QStringLiteral("Mozilla/4.0"));
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_Version")->text(), QStringLiteral("MSIE 6.0"));
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_Platform")->text(),
              QStringLiteral("Windows NT 5.1"));
    // The default-version field exists but stays hidden on a shown page.
    EXPECT_FALSE(child<QLineEdit>(*page, "Edit_IE_UserAgent_Version_Default")->isVisible());
    EXPECT_TRUE(child<QCheckBox>(*page, "Checkbox_IE_UserAgent_Compatible")->isChecked());
}

TEST_F(IEPageTest, TabStripChoosesTheSubPage)
{
    auto page = makePage();
    // The tab strip and the stacked widget are separate widgets. Choosing tab i must bring page i
    // of the stack forward.
    QTabBar* tabs = child<QTabBar>(*page, "AdvOfficeTabSet_IE");
    ASSERT_EQ(tabs->count(), 5);
    const QStringList captions = {QStringLiteral("HTTP"), QStringLiteral("Sicherheit"),
                                  QStringLiteral("Downloads"), QStringLiteral("Optik"),
                                  QStringLiteral("User Agent String")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions.at(i));
        tabs->setCurrentIndex(i);
        EXPECT_EQ(child<QStackedWidget>(*page, "PageControl_IE")->currentIndex(), i);
    }
    // Both widgets carry an integer "tag" property of 1.
    EXPECT_EQ(tabs->property("tag").toInt(), 1);
    EXPECT_EQ(child<QCheckBox>(*page, "CheckBox_Alexa")->property("tag").toInt(), 1);
    EXPECT_EQ(child<QCheckBox>(*page, "CheckBox_Alexa")->text(),
              QStringLiteral("Das Plug-In\"Alexa\" aktivieren im Internet Explorer"));
}

TEST_F(IEPageTest, ApplyWritesEveryControlForTheLaunchingUser)
{
    auto page = makePage();
    // Counts settingsApplied emissions. Only "at least once" is required, since an apply may emit
    // more than once.
    QSignalSpy applied(page.get(), &IEPage::settingsApplied);
    child<QSpinBox>(*page, "SpinEdit_HTTP10")->setValue(10);
    child<QSpinBox>(*page, "SpinEdit_HTTP11")->setValue(6);
    child<QCheckBox>(*page, "CheckBox_Persistent")->setChecked(true);
    child<QCheckBox>(*page, "CheckBox_EnableNegotiate")->setChecked(false);
    child<QCheckBox>(*page, "CheckBox_Alexa")->setChecked(false);
    child<QCheckBox>(*page, "CheckBox_NotifyDownloadComplete")->setChecked(false);
    child<QLineEdit>(*page, "AdvDirectoryEdit_DownloadDir")->setText(QStringLiteral("D:\\Laden"));
    child<QCheckBox>(*page, "CheckBox_WindowTitle_IE")->setChecked(true);
    child<QLineEdit>(*page, "Edit_WindowTitle_IE")->setText(QStringLiteral("Surfen bei Bergers"));
    child<QCheckBox>(*page, "CheckBox_BackBitmap_IE")->setChecked(true);
    child<QLineEdit>(*page, "AdvFileNameEdit_IEBackBitmap")
        ->setText(QStringLiteral("C:\\WINDOWS\\Kaffee.bmp"));
    child<QCheckBox>(*page, "CheckBox_FavIntelliMenus")->setChecked(false);
    child<QCheckBox>(*page, "CheckBox_ShowGoButton")->setChecked(false);
    child<QLineEdit>(*page, "Edit_IE_UserAgent_Version")->setText(QStringLiteral("MSIE 8.0"));
    child<QLineEdit>(*page, "Edit_IE_UserAgent_Platform")->setText(QStringLiteral("windows nt 5.1"));
    child<QCheckBox>(*page, "Checkbox_IE_UserAgent_Compatible")->setChecked(false);

    // One press of "Übernehmen" writes every control in turn. The one Information message asks for
    // a browser restart.
    click(*page, "AdvGlowButton_Set_IE");

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().at(0).text, msg::MESSAGE_NEED_BROWSERRESTART);
    EXPECT_EQ(dialogs.shown().at(0).caption, context.AppTitle);
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Information);
    EXPECT_GE(applied.count(), 1);

    EXPECT_EQ(userValue(K1, QStringLiteral("MaxConnectionsPer1_0Server")), RegValue::fromDword(10));
    EXPECT_EQ(userValue(K1, QStringLiteral("MaxConnectionsPerServer")), RegValue::fromDword(6));
    // The persistence check box is stored inverted. Checked writes 0, and reading 0 gives checked.
    EXPECT_EQ(userValue(K2, QStringLiteral("Persistent")), RegValue::fromDword(0));
    EXPECT_EQ(userValue(K1, QStringLiteral("EnableNegotiate")), RegValue::fromDword(0));
    // Alexa lives under HKEY_LOCAL_MACHINE, not the user hive. Unchecking it removes its key.
    EXPECT_FALSE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    // The "off" spelling differs by value: "no" here, "No" for FavIntelliMenus and ShowGoButton.
    EXPECT_EQ(userValue(K3, QStringLiteral("NotifyDownloadComplete")), sz("no"));
    // One download-folder field is written to two values in two keys, here the Explorer key and
    // the Main key.
    EXPECT_EQ(userValue(K4, QStringLiteral("Download Directory")), sz("D:\\Laden"));
    EXPECT_EQ(userValue(K3, QStringLiteral("Save Directory")), sz("D:\\Laden"));
    EXPECT_EQ(userValue(K3, QStringLiteral("Window Title")), sz("Surfen bei Bergers"));
    EXPECT_EQ(userValue(K5, QStringLiteral("BackBitmapIE5")), sz("C:\\WINDOWS\\Kaffee.bmp"));
    EXPECT_EQ(userValue(K3, QStringLiteral("FavIntelliMenus")), sz("No"));
    EXPECT_EQ(userValue(K3, QStringLiteral("ShowGoButton")), sz("No"));
    // The identifier field still holds the default "Mozilla/4.0", so no identifier value is
    // written.
    EXPECT_FALSE(userValue(K6, QString()).has_value()); // identifier left at its default
    EXPECT_EQ(userValue(K6, QStringLiteral("Version")), sz("MSIE 8.0"));
    EXPECT_EQ(userValue(K6, QStringLiteral("Platform")), sz("windows nt 5.1")); // differs in case only
    // An unchecked "compatible" box stores an empty string rather than removing the value.
    EXPECT_EQ(userValue(K6, QStringLiteral("Compatible")), sz(""));

    // Nothing went to the process's own user.
    EXPECT_FALSE(reg().keyExists(RegRoot::CurrentUser, K3));

    // Reading back shows what was applied.
    const ie::IESettings before = page->settings();
    child<QSpinBox>(*page, "SpinEdit_HTTP10")->setValue(1);
    click(*page, "AdvGlowButton_Refresh_IE");
    ie::IESettings after = page->settings();
    ie::IESettings expected = before;
    EXPECT_EQ(after, expected);
}

// Values equal to their defaults are removed rather than written, and switches that are on are
// written as "yes". The template's MaxConnectionsPerServer of 2 equals the default, so it
// disappears.
TEST_F(IEPageTest, DefaultsAndOnSwitchesAreWrittenAsInternetExplorerWritesThem)
{
    auto page = makePage();
    child<QCheckBox>(*page, "CheckBox_FavIntelliMenus")->setChecked(true);
    child<QCheckBox>(*page, "CheckBox_DownloadDIR")->setChecked(false);
    child<QCheckBox>(*page, "CheckBox_Alexa")->setChecked(true);
    child<QLineEdit>(*page, "Edit_IE_UserAgent_ID")->setText(QStringLiteral("Mozilla/5.0"));
    // The identifier is typed away and back, so it ends at the default. The stored "Opera/9.0" set
    // just below must then be removed by the apply.
    child<QLineEdit>(*page, "Edit_IE_UserAgent_ID")
        ->setText(QStringLiteral("Mozilla/4.0")); // back to the default
    setUserValue(K6, QString(), sz("Opera/9.0"));
    // A stored title with its check box off is removed, not kept.
    setUserValue(K3, QStringLiteral("Window Title"), sz("alt"));
    click(*page, "AdvGlowButton_Set_IE");

    // The template value of 4 equals the default for HTTP 1.0, so it is removed as well.
    EXPECT_FALSE(userValue(K1, QStringLiteral("MaxConnectionsPer1_0Server")).has_value());
    EXPECT_FALSE(userValue(K1, QStringLiteral("MaxConnectionsPerServer")).has_value()); // template had 2
    EXPECT_EQ(userValue(K2, QStringLiteral("Persistent")), RegValue::fromDword(1));
    EXPECT_EQ(userValue(K1, QStringLiteral("EnableNegotiate")), RegValue::fromDword(1));
    // "On" for NotifyDownloadComplete is the lowercase "yes", just like FavIntelliMenus and
    // ShowGoButton below.
    EXPECT_EQ(userValue(K3, QStringLiteral("NotifyDownloadComplete")), sz("yes"));
    EXPECT_FALSE(userValue(K4, QStringLiteral("Download Directory")).has_value());
    EXPECT_FALSE(userValue(K3, QStringLiteral("Save Directory")).has_value());
    EXPECT_FALSE(userValue(K3, QStringLiteral("Window Title")).has_value());
    EXPECT_EQ(userValue(K3, QStringLiteral("FavIntelliMenus")), sz("yes"));
    EXPECT_EQ(userValue(K3, QStringLiteral("ShowGoButton")), sz("yes"));
    EXPECT_FALSE(userValue(K6, QString()).has_value());
    EXPECT_FALSE(userValue(K6, QStringLiteral("Compatible")).has_value());
    EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
}

// A checked download folder is always written, even with an empty field. Both values then hold an
// empty string instead of being removed.
TEST_F(IEPageTest, CheckedDownloadFolderIsWrittenEvenWhenEmpty)
{
    auto page = makePage();
    child<QCheckBox>(*page, "CheckBox_DownloadDIR")->setChecked(true);
    child<QLineEdit>(*page, "AdvDirectoryEdit_DownloadDir")->clear();
    click(*page, "AdvGlowButton_Set_IE");
    EXPECT_EQ(userValue(K4, QStringLiteral("Download Directory")), sz(""));
    EXPECT_EQ(userValue(K3, QStringLiteral("Save Directory")), sz(""));
}

// One row of the read table. Key is an alias name such as "K1", resolved through the map in the
// test.
struct ReadCase
{
    const char* key;
    const char* name;
    std::optional<RegValue> stored; // nullopt: removed
    const char* widget;
    // For a spin box, expected is the value shown. For a check box, 1 means checked.
    int expected; // spin value, or 1/0 for a check box
};

TEST_F(IEPageTest, ReadTurnsStoredValuesIntoControls)
{
    // Rows run in order against one page and one hive, and each row changes only its own value.
    // Edge cases covered: a DWORD 0 connection count falls back to the default (0 to 2); a string
    // "12" is read as the number 12; any nonzero EnableNegotiate counts as on; "no" is matched
    // with case and surrounding spaces ignored, while any other text such as "nein" reads as on;
    // an empty title reads as off; an empty Compatible reads as off, while an absent one reads as
    // on.
    const QList<ReadCase> cases = {
        {"K1", "MaxConnectionsPerServer", std::nullopt, "SpinEdit_HTTP11", 2},
        {"K1", "MaxConnectionsPerServer", RegValue::fromDword(0), "SpinEdit_HTTP11", 2},
        {"K1", "MaxConnectionsPerServer", RegValue::fromDword(16), "SpinEdit_HTTP11", 16},
        {"K1", "MaxConnectionsPerServer", sz("12"), "SpinEdit_HTTP11", 12},
        {"K1", "MaxConnectionsPer1_0Server", std::nullopt, "SpinEdit_HTTP10", 4},
        {"K1", "MaxConnectionsPer1_0Server", RegValue::fromDword(0), "SpinEdit_HTTP10", 4},
        {"K1", "MaxConnectionsPer1_0Server", RegValue::fromDword(8), "SpinEdit_HTTP10", 8},
        {"K2", "Persistent", std::nullopt, "CheckBox_Persistent", 0},
        {"K2", "Persistent", RegValue::fromDword(0), "CheckBox_Persistent", 1},
        {"K1", "EnableNegotiate", std::nullopt, "CheckBox_EnableNegotiate", 1},
        {"K1", "EnableNegotiate", RegValue::fromDword(0), "CheckBox_EnableNegotiate", 0},
        {"K1", "EnableNegotiate", RegValue::fromDword(5), "CheckBox_EnableNegotiate", 1},
        {"K3", "NotifyDownloadComplete", std::nullopt, "CheckBox_NotifyDownloadComplete", 1},
        {"K3", "NotifyDownloadComplete", sz(" no "), "CheckBox_NotifyDownloadComplete", 0},
        {"K3", "NotifyDownloadComplete", sz("No"), "CheckBox_NotifyDownloadComplete", 0},
        {"K3", "NotifyDownloadComplete", sz("nein"), "CheckBox_NotifyDownloadComplete", 1},
        {"K3", "FavIntelliMenus", sz("NO"), "CheckBox_FavIntelliMenus", 0},
        {"K3", "FavIntelliMenus", std::nullopt, "CheckBox_FavIntelliMenus", 1},
        {"K3", "ShowGoButton", sz("no"), "CheckBox_ShowGoButton", 0},
        {"K3", "Window Title", sz(""), "CheckBox_WindowTitle_IE", 0},
        {"K3", "Window Title", sz("Hallo"), "CheckBox_WindowTitle_IE", 1},
        {"K5", "BackBitmapIE5", sz("C:\\a.bmp"), "CheckBox_BackBitmap_IE", 1},
        {"K6", "Compatible", sz("compatible"), "Checkbox_IE_UserAgent_Compatible", 1},
        {"K6", "Compatible", sz(" COMPATIBLE "), "Checkbox_IE_UserAgent_Compatible", 1},
        {"K6", "Compatible", sz(""), "Checkbox_IE_UserAgent_Compatible", 0},
        {"K6", "Compatible", std::nullopt, "Checkbox_IE_UserAgent_Compatible", 1},
    };
    const QMap<QString, QString> keys = {{"K1", K1}, {"K2", K2}, {"K3", K3}, {"K5", K5}, {"K6", K6}};
    auto page = makePage();
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.widget);
        // An alias missing from the map yields an empty key path through QMap::value.
        const QString key = keys.value(QString::fromLatin1(c.key));
        if (c.stored)
            setUserValue(key, QString::fromLatin1(c.name), *c.stored);
        else
            removeUserValue(key, QString::fromLatin1(c.name));
        page->ReadIESettings();
        // The spin box is looked up without the failing helper. A check-box row therefore records
        // no failure here and falls through to child<QCheckBox>.
        if (auto* spin = page->findChild<QSpinBox*>(QString::fromLatin1(c.widget)))
            EXPECT_EQ(spin->value(), c.expected);
        else
            EXPECT_EQ(child<QCheckBox>(*page, c.widget)->isChecked(), c.expected == 1);
    }
}

TEST_F(IEPageTest, UserAgentFieldsTakeStoredTextsEvenEmptyOnes)
{
    // Stored texts, even empty ones, are taken as they are. Only the absent Platform falls back to
    // its default, "Windows NT 5.1".
    setUserValue(K6, QString(), sz("Mozilla/5.0"));
    setUserValue(K6, QStringLiteral("Version"), sz(""));
    auto page = makePage();
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_ID")->text(), QStringLiteral("Mozilla/5.0"));
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_Version")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_IE_UserAgent_Platform")->text(),
              QStringLiteral("Windows NT 5.1"));
}

// The preview shows the string as it will be sent: what was typed or stored, markup included,
// as text; nothing it names is loaded.
TEST_F(IEPageTest, UserAgentPreviewShowsWhatWasTypedAsText)
{
    QTemporaryDir dir;
    // The img tag names a real file watched for reads. If the preview treated its text as markup
    // and loaded the image, the watch would report it.
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    const QString stored = QStringLiteral("<b>Mozilla</b><img src=\"%1\">").arg(large);
    setUserValue(K6, QString(), RegValue::fromString(stored));
    auto page = makePage();
    auto* preview = child<QLabel>(*page, "Label_IE_UserAgent_Preview");
    (void)page->grab();
    EXPECT_EQ(preview->textFormat(), Qt::PlainText);
    auto* id = child<QLineEdit>(*page, "Edit_IE_UserAgent_ID");
    EXPECT_EQ(id->text(), stored);
    // The preview is built as identifier, " (compatible; ", version, "; ", platform, ")". With the
    // stored markup as identifier, it starts with the literal "<b>Mozilla</b>".
    EXPECT_EQ(preview->text(),
              stored + QStringLiteral(" (compatible; ") +
                  child<QLineEdit>(*page, "Edit_IE_UserAgent_Version")->text() + QStringLiteral("; ") +
                  child<QLineEdit>(*page, "Edit_IE_UserAgent_Platform")->text() + QLatin1Char(')'));
    id->clear();
    // Typed text updates the preview at once, still as plain text.
    QTest::keyClicks(id, QStringLiteral("<i>typed</i><img src=\"%1\">").arg(large));
    (void)page->grab();
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("<i>typed</i><img src=")));
    EXPECT_FALSE(watch.touched());
}

TEST_F(IEPageTest, VersionDefaultFollowsInternetExplorersVersion)
{
    // The version default comes from Internet Explorer's own version value. "8.0.6001.18702" keeps
    // major.minor and gives "MSIE 8.0". An absent or blank value gives "MSIE 7.0". "10" has no
    // minor part and gives "MSIE 10".
    const QList<QPair<std::optional<QString>, QString>> cases = {
        {QStringLiteral("8.0.6001.18702"), QStringLiteral("MSIE 8.0")},
        {std::nullopt, QStringLiteral("MSIE 7.0")},
        {QStringLiteral("   "), QStringLiteral("MSIE 7.0")},
        {QStringLiteral("10"), QStringLiteral("MSIE 10")},
    };
    // Cases run one after another on the same machine, and each row writes or deletes the value
    // before computing.
    for (const auto& [stored, expected] : cases) {
        if (stored)
            tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine, ie::kVersionKey, QStringLiteral("Version"),
                                     *stored);
        else
            tarn_REG::DeleteRegValue(reg(), RegRoot::LocalMachine, ie::kVersionKey,
                                     QStringLiteral("Version"));
        EXPECT_EQ(ie::ComputeUserAgentDefaults(context).Version, expected);
    }
    // The platform default follows the operating system's version facts, not the registry: 6.0
    // gives "Windows NT 6.0".
    context.osFacts.MajorVersion = 6;
    context.osFacts.MinorVersion = 0;
    EXPECT_EQ(ie::ComputeUserAgentDefaults(context).Platform, QStringLiteral("Windows NT 6.0"));
}

TEST_F(IEPageTest, ResetAsksThenWritesTheDefaults)
{
    setUserValue(K1, QStringLiteral("MaxConnectionsPerServer"), RegValue::fromDword(10));
    setUserValue(K1, QStringLiteral("MaxConnectionsPer1_0Server"), RegValue::fromDword(20));
    setUserValue(K6, QStringLiteral("Version"), sz("MSIE 9.9"));
    setUserValue(K3, QStringLiteral("Window Title"), sz("Titel"));
    auto page = makePage();
    QSignalSpy applied(page.get(), &IEPage::settingsApplied);

    // The first answer is No, so nothing is written, no apply is signalled, and the page keeps the
    // values it read (20 for HTTP 1.0).
    dialogs.setNextAnswer(MsgAnswer::No);
    click(*page, "AdvGlowButton_Reset_IE");
    EXPECT_EQ(userValue(K1, QStringLiteral("MaxConnectionsPerServer")), RegValue::fromDword(10));
    EXPECT_EQ(child<QSpinBox>(*page, "SpinEdit_HTTP10")->value(), 20);
    EXPECT_EQ(applied.count(), 0);

    // This time Yes is answered. The defaults are then written to the registry and shown in the
    // controls.
    dialogs.setNextAnswer(MsgAnswer::Yes);
    click(*page, "AdvGlowButton_Reset_IE");
    ASSERT_EQ(dialogs.shown().size(), 2); // the two questions, no report
    EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_ASK_SURETORESET);
    EXPECT_EQ(dialogs.shown().at(1).icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.shown().at(1).buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.shown().at(1).caption, context.AppTitle);
    EXPECT_GE(applied.count(), 1);

    // After the reset, values equal to the defaults are removed and the switches are written as
    // they are when on.
    EXPECT_EQ(child<QSpinBox>(*page, "SpinEdit_HTTP10")->value(), 4);
    EXPECT_EQ(child<QSpinBox>(*page, "SpinEdit_HTTP11")->value(), 2);
    EXPECT_FALSE(userValue(K1, QStringLiteral("MaxConnectionsPerServer")).has_value());
    EXPECT_FALSE(userValue(K1, QStringLiteral("MaxConnectionsPer1_0Server")).has_value());
    EXPECT_EQ(userValue(K2, QStringLiteral("Persistent")), RegValue::fromDword(1));
    EXPECT_EQ(userValue(K1, QStringLiteral("EnableNegotiate")), RegValue::fromDword(1));
    EXPECT_EQ(userValue(K3, QStringLiteral("NotifyDownloadComplete")), sz("yes"));
    EXPECT_FALSE(userValue(K4, QStringLiteral("Download Directory")).has_value());
    EXPECT_FALSE(userValue(K3, QStringLiteral("Save Directory")).has_value());
    EXPECT_FALSE(userValue(K3, QStringLiteral("Window Title")).has_value());
    EXPECT_FALSE(userValue(K5, QStringLiteral("BackBitmapIE5")).has_value());
    EXPECT_EQ(userValue(K3, QStringLiteral("FavIntelliMenus")), sz("yes"));
    EXPECT_EQ(userValue(K3, QStringLiteral("ShowGoButton")), sz("yes"));
    EXPECT_FALSE(userValue(K6, QStringLiteral("Version")).has_value());
    EXPECT_FALSE(userValue(K6, QStringLiteral("Compatible")).has_value());
    // The reset leaves Alexa and the texts of the fields as they were.
    EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    // The reset does not touch Alexa, and it keeps the texts in the title and download fields even
    // though their values were removed.
    EXPECT_TRUE(child<QCheckBox>(*page, "CheckBox_Alexa")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*page, "Edit_WindowTitle_IE")->text(), QStringLiteral("Titel"));
    EXPECT_EQ(child<QLineEdit>(*page, "AdvDirectoryEdit_DownloadDir")->text(),
              QStringLiteral("C:\\Eigene Downloads"));
}

TEST_F(IEPageTest, AlexaExtensionValueSet)
{
    // Switching off when the key is absent must neither fail nor create anything.
    ie::ApplyAlexaExtension(context, false);
    EXPECT_FALSE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    ie::ApplyAlexaExtension(context, false); // already gone: nothing to do, no error

    // Switching on writes the key's values, which are counted below.
    ie::ApplyAlexaExtension(context, true);
    const auto value = [&](const char* name) {
        return reg().queryValue(RegRoot::LocalMachine, ie::kAlexaKey, QString::fromLatin1(name));
    };
    EXPECT_EQ(value("ButtonText"), sz("@shdoclc.dll,-866"));
    EXPECT_EQ(value("clsid"), sz("{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}"));
    EXPECT_EQ(value("HotIcon"), sz(",4"));
    EXPECT_EQ(value("Icon"), sz(",4"));
    EXPECT_EQ(value("MenuStatusBar"), sz("@shdoclc.dll,-865"));
    EXPECT_EQ(value("MenuText"), sz("@shdoclc.dll,-864"));
    // Script is binary: the 28 characters of the path plus a terminating NUL, 29 bytes in all.
    const auto script = value("Script");
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->type, RegType::Binary);
    EXPECT_EQ(script->data.size(), 29);
    EXPECT_EQ(script->data, QByteArray("%SystemRoot%\\web\\related.htm", 28) + QByteArray(1, '\0'));
    QStringList names;
    tarn_REG::ListRegValueNames(reg(), RegRoot::LocalMachine, ie::kAlexaKey, names);
    // Exactly seven values: the six strings checked above and Script.
    EXPECT_EQ(names.size(), 7);

    // Switching on over an existing key rewrites every value.
    tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine, ie::kAlexaKey, QStringLiteral("Icon"),
                             QStringLiteral("x"));
    tarn_REG::WriteRegString(reg(), RegRoot::LocalMachine, ie::kAlexaKey, QStringLiteral("Script"),
                             QStringLiteral("y"));
    // Writing over an existing key restores every value, and Script is binary again even though a
    // string was stored over it.
    ie::ApplyAlexaExtension(context, true);
    EXPECT_EQ(value("Icon"), sz(",4"));
    EXPECT_EQ(value("Script")->type, RegType::Binary);
    EXPECT_EQ(value("Script")->data.size(), 29);

    // Off removes the whole key, sub-keys too.
    ASSERT_EQ(reg().createKey(RegRoot::LocalMachine, ie::kAlexaKey + QStringLiteral("\\Sub")),
              platform::RegStatus::Ok);
    ie::ApplyAlexaExtension(context, false);
    EXPECT_FALSE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
}

TEST_F(IEPageTest, OverviewSwitchWritesAlexaAtOnce)
{
    auto page = makePage();
    QSignalSpy applied(page.get(), &IEPage::settingsApplied);
    ASSERT_TRUE(page->alexaChecked());
    // SwitchAlexa writes the registry at once, without "Übernehmen". It emits settingsApplied on
    // each call, two in all here, and shows no message.
    EXPECT_TRUE(page->SwitchAlexa(false));
    EXPECT_FALSE(page->alexaChecked());
    EXPECT_FALSE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    EXPECT_TRUE(page->SwitchAlexa(true));
    EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    EXPECT_EQ(applied.count(), 2);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(IEPageTest, FromVistaOnTheOldSwitchesAreOffAndUntouched)
{
    // Major version 6 is the first one with these switches off.
    context.osFacts.MajorVersion = 6;
    context.osFacts.MinorVersion = 0;
    // Stored values for the old switches stay untouched. The background-bitmap box still shows
    // unchecked despite its stored value, while Alexa shows the key that exists.
    setUserValue(K5, QStringLiteral("BackBitmapIE5"), sz("C:\\alt.bmp"));
    setUserValue(K3, QStringLiteral("ShowGoButton"), sz("No"));
    auto page = makePage();
    EXPECT_FALSE(page->alexaEnabled());
    EXPECT_TRUE(page->alexaChecked()); // still shows what is there
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_BackBitmap_IE")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_BackBitmap_IE")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(*page, "AdvFileNameEdit_IEBackBitmap")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_ShowGoButton")->isEnabled());

    // Unchecking a disabled Alexa box and applying must still leave the key and the user's old
    // values in place.
    child<QCheckBox>(*page, "CheckBox_Alexa")->setChecked(false);
    click(*page, "AdvGlowButton_Set_IE");
    EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));
    EXPECT_EQ(userValue(K5, QStringLiteral("BackBitmapIE5")), sz("C:\\alt.bmp"));
    EXPECT_EQ(userValue(K3, QStringLiteral("ShowGoButton")), sz("No"));

    // The overview switch only flips what the page shows.
    EXPECT_TRUE(page->SwitchAlexa(false));
    EXPECT_FALSE(page->alexaChecked());
    EXPECT_TRUE(reg().keyExists(RegRoot::LocalMachine, ie::kAlexaKey));

    // Later reads never enable them again.
    page->ReadIESettings();
    EXPECT_FALSE(page->alexaEnabled());
    EXPECT_FALSE(child<QCheckBox>(*page, "CheckBox_ShowGoButton")->isEnabled());
}

TEST_F(IEPageTest, RefusedWriteIsShownAndEndsTheApply)
{
    auto page = makePage();
    // Three edits in three places: one in the Internet Settings key, which is written before Main,
    // and two in the Main key, which will refuse writes.
    child<QSpinBox>(*page, "SpinEdit_HTTP11")->setValue(8);
    child<QCheckBox>(*page, "CheckBox_NotifyDownloadComplete")->setChecked(false);
    child<QCheckBox>(*page, "CheckBox_FavIntelliMenus")->setChecked(true);
    // The "Main" key refuses writes from here on.
    QFile hive(machine.machine().registryFolder() + QStringLiteral("/HKEY_USERS.reg"));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(hive.readAll());
    hive.close();
    // The user's Main key is found by its section header in the HKEY_USERS hive file. The marker
    // line goes right after that header, so only that key becomes read-only.
    const QString header = QStringLiteral("[HKEY_USERS\\") + user(K3) + QStringLiteral("]");
    ASSERT_TRUE(text.contains(header));
    text.replace(header, header + QStringLiteral("\r\n;ReadOnly"));
    machine.writeHive(QStringLiteral("HKEY_USERS.reg"), text);

    click(*page, "AdvGlowButton_Set_IE");
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The error names the first value that was refused, and the apply stops there.
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("Failed to set data for 'NotifyDownloadComplete'"));
    EXPECT_EQ(dialogs.shown().at(0).icon, MsgIcon::Error);
    // Written before the refusal; never reached after it.
    EXPECT_EQ(userValue(K1, QStringLiteral("MaxConnectionsPerServer")), RegValue::fromDword(8));
    // Still the template's "yes" although the box was unchecked. FavIntelliMenus, written after
    // it, keeps "No" although its box was checked.
    EXPECT_EQ(userValue(K3, QStringLiteral("NotifyDownloadComplete")), sz("yes"));
    EXPECT_EQ(userValue(K3, QStringLiteral("FavIntelliMenus")), sz("No"));
}

TEST_F(IEPageTest, BackgroundPictureIsChosenAsTheSystemSpellsIt)
{
    auto page = makePage();
    QLineEdit* field = child<QLineEdit>(*page, "AdvFileNameEdit_IEBackBitmap");
    // The field offers at least one action; its first one is used as the picker below.
    ASSERT_FALSE(field->actions().isEmpty());
    EXPECT_FALSE(field->isEnabled()); // follows its check box
    child<QCheckBox>(*page, "CheckBox_BackBitmap_IE")->setChecked(true);
    ASSERT_TRUE(field->isEnabled());
    // The chooser answers with a real path under the machine folder. The field must show it as the
    // Windows path on drive C:, with backslashes.
    dialogs.setNextFileName(machine.path(QStringLiteral("WINDOWS/Kaffee.bmp")));
    // F4 in the field opens the chooser.
    QTest::keyClick(field, Qt::Key_F4);
    EXPECT_EQ(field->text(), QStringLiteral("C:\\WINDOWS\\Kaffee.bmp"));
    field->actions().first()->trigger(); // cancelled: the name stays
    EXPECT_EQ(field->text(), QStringLiteral("C:\\WINDOWS\\Kaffee.bmp"));
}
