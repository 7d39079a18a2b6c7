// The main window's ways out: the "Internet" menu's link targets, the speed test, the help
// (menu and F1, per language, with its fallback and its missing-file box), the update choice
// and the kes_inet calls at start and on update, with the library or a recording stand-in.
#include "AppContext.h"
#include "FakeUsers.h"
#include "Form_ORV3.h"
#include "HelpViewer.h"
#include "LanguageMenu.h"
#include "LinksAndHelp.h"
#include "ResourceProbe.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "kes_inet.h"
#include "tarn_REG.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

using platform::RegRoot;

namespace {

// Every call the program makes into the library, in order, with its arguments.
struct Recorder
{
    // Each entry is the function name followed by its arguments as text: handles in decimal, the
    // registry root in hexadecimal and null strings as "(null)".
    QStringList calls;
    // Handles handed out by the two create calls. A test sets them to 0 to make creation fail.
    std::int32_t infoHandle = 7;
    std::int32_t updateHandle = 9;
    // Returned by InfoCheckStartAllAuto and UpdateManagerDoModalCheck, so tests can choose the
    // library's answer.
    std::int32_t startResult = 0;
    std::int32_t checkResult = 1;
    // Last window passed by InfoCheckSetParentWindow or UpdateManagerDoModalCheck, compared with
    // the main window by the tests.
    void* parent = nullptr;
};
// The lambdas in RecordingApi capture nothing, so they reach the recorder through this pointer.
// The fixture sets it in its constructor and clears it in its destructor.
Recorder* rec = nullptr;

// Turns a null argument into the text "(null)", so a call with a missing string is still recorded.
QString s(const char* text)
{
    return QString::fromLatin1(text ? text : "(null)");
}

// Every entry appends its call to rec->calls and then yields a value through the comma operator.
// That value is a fixed 1, or for creates, starts and checks, the recorder's chosen value.
KesInetApi RecordingApi()
{
    KesInetApi api{};
    api.Init = [] { return rec->calls << QStringLiteral("Init"), std::int32_t(1); };
    api.InfoCheckCreate = [] { return rec->calls << QStringLiteral("InfoCheckCreate"), rec->infoHandle; };
    api.InfoCheckSetProduct = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("InfoCheckSetProduct %1 %2").arg(h).arg(s(t)), std::int32_t(1);
    };
    api.InfoCheckSetProductVersion = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("InfoCheckSetProductVersion %1 %2").arg(h).arg(s(t)),
               std::int32_t(1);
    };
    api.InfoCheckSetProductLangLCID = [](std::int32_t h, std::int32_t lcid) {
        return rec->calls << QStringLiteral("InfoCheckSetProductLangLCID %1 %2").arg(h).arg(lcid),
               std::int32_t(1);
    };
    api.InfoCheckSetParentWindow = [](std::int32_t h, void* w) {
        rec->parent = w;
        return rec->calls << QStringLiteral("InfoCheckSetParentWindow %1").arg(h), std::int32_t(1);
    };
    // arg(root, 0, 16) prints the root in hexadecimal, which is why the expected call lines carry
    // it as 80000002 with no prefix.
    api.InfoCheckSetRegistryKey = [](std::int32_t h, std::uint32_t root, const char* key) {
        return rec->calls
                   << QStringLiteral("InfoCheckSetRegistryKey %1 %2 %3").arg(h).arg(root, 0, 16).arg(s(key)),
               std::int32_t(1);
    };
    api.InfoCheckStartAllAuto = [](std::int32_t h) {
        return rec->calls << QStringLiteral("InfoCheckStartAllAuto %1").arg(h), rec->startResult;
    };
    api.UpdateManagerCreate = [] {
        return rec->calls << QStringLiteral("UpdateManagerCreate"), rec->updateHandle;
    };
    api.UpdateManagerSetRegistryKey = [](std::int32_t h, std::uint32_t root, const char* key) {
        return rec->calls << QStringLiteral("UpdateManagerSetRegistryKey %1 %2 %3")
                                 .arg(h)
                                 .arg(root, 0, 16)
                                 .arg(s(key)),
               std::int32_t(1);
    };
    api.UpdateManagerSetProduct = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("UpdateManagerSetProduct %1 %2").arg(h).arg(s(t)),
               std::int32_t(1);
    };
    api.UpdateManagerSetProductVersion = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("UpdateManagerSetProductVersion %1 %2").arg(h).arg(s(t)),
               std::int32_t(1);
    };
    api.UpdateManagerSetProductEdition = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("UpdateManagerSetProductEdition %1 %2").arg(h).arg(s(t)),
               std::int32_t(1);
    };
    api.UpdateManagerSetProductLang = [](std::int32_t h, const char* t) {
        return rec->calls << QStringLiteral("UpdateManagerSetProductLang %1 %2").arg(h).arg(s(t)),
               std::int32_t(1);
    };
    api.UpdateManagerDoModalCheck = [](std::int32_t h, void* w, std::int32_t channel) {
        rec->parent = w;
        return rec->calls << QStringLiteral("UpdateManagerDoModalCheck %1 %2").arg(h).arg(channel),
               rec->checkResult;
    };
    api.UpdateManagerDestroy = [](std::int32_t h) {
        return rec->calls << QStringLiteral("UpdateManagerDestroy %1").arg(h), std::int32_t(1);
    };
    return api;
}

// Program settings key under the local-machine root. The library keys kes_inet and infochannels
// are read and written as subkeys of it.
const QString kBase = QStringLiteral("Software\\Kestrune\\Kestrune Linkpace 3");

// Fixture with a private machine, scripted dialogs and a context pointing at the built program
// folder. The window is only created by open(), and the library is only replaced by record().
class LinksTest : public ::testing::Test
{
protected:
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    std::unique_ptr<Form_ORV3> window;
    Recorder recorder;
    int endedNow = 0;
    int endRequests = 0;

    LinksTest()
    {
        // The built program folder supplies the skin and the help files used by the help tests.
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        // German program language, so the expected addresses carry lang=de-de and the update
        // manager is told "de".
        CurrentLanguageId = 1031;
        CurrentLanguageFile = QStringLiteral("de-de");
        rec = &recorder;
        // The program-ending hooks only count calls here, so a result that would end the program
        // leaves the test running. endedNow counts ends at once; endRequests counts requested
        // ends.
        EndProgramNow = [this] { ++endedNow; };
        RequestProgramEnd = [this] { ++endRequests; };
    }
    // Puts the real library back and detaches this test's registry before the machine goes. It
    // also hides any existing help viewer, since the viewer outlives the fixture and the help
    // tests expect it to start hidden.
    ~LinksTest() override
    {
        kesInet() = LibraryKesInet();
        kinet_SetHostRegistry(nullptr); // this test's registry goes with it
        rec = nullptr;
        if (HelpViewer* viewer = HelpViewer::instance(false))
            viewer->hide();
    }

    void record() { kesInet() = RecordingApi(); }
    // Waits until the window is active, so that key clicks such as F1 reach it. processEvents lets
    // start-up work queued by the window run first.
    void open()
    {
        window = std::make_unique<Form_ORV3>(context);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    // Uses EXPECT, not ASSERT, so a missing child names itself in the failure and the helper still
    // returns.
    template <typename T = QWidget> T* find(const char* name)
    {
        T* object = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    void setBase(const QString& name, const QString& value)
    {
        tarn_REG::WriteRegString(machine.registry(), RegRoot::LocalMachine, kBase, name, value);
    }
    void setUpdateType(int type)
    {
        tarn_REG::WriteRegInteger(machine.registry(), RegRoot::LocalMachine, kBase,
                                  QStringLiteral("UpdateType"), type);
    }
    // An empty QUrl when nothing was opened yet, so comparisons fail instead of reading past the
    // list.
    QUrl lastUrl() const { return dialogs.openedUrls().isEmpty() ? QUrl() : dialogs.openedUrls().last(); }
};

TEST_F(LinksTest, EachInternetEntryOpensItsLinkTargetWithTheQueryKeysInOrder)
{
    setBase(QStringLiteral("Edition"), QStringLiteral("Gold"));
    open();
    // The seven menu actions and the target each must put last in the query. The other keys keep
    // the fixed order product, version, edition, syslang, lang.
    const std::pair<const char*, const char*> entries[] = {
        {"IM_Recommend", "friend"}, {"IM_Homepage", "homepage"}, {"IM_Products", "products"},
        {"IM_Support", "support"},  {"IM_offer", "advertising"}, {"IM_Newsletter", "newsletter"},
        {"IM_MyArea", "myarea"}};
    for (const auto& [name, target] : entries) {
        find<QAction>(name)->trigger();
        const QString expected =
            QStringLiteral("http://") + kDefaultWebHost +
            QStringLiteral("/linktarget/?product=0381&version=3.20&edition=Gold&syslang=de-de"
                           "&lang=de-de&target=") +
            QString::fromLatin1(target);
        EXPECT_EQ(lastUrl().toString(), expected) << name;
    }
    // Exactly one opened address per action. No message box may appear, and on failure the texts
    // of any boxes are printed.
    EXPECT_EQ(dialogs.openedUrls().size(), 7);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LinksTest, AddressFollowsEditionProgramLanguageAndHostSetting)
{
    // No edition: "edition=" runs straight into "&syslang=".
    tarn_REG::DeleteRegValue(machine.registry(), RegRoot::LocalMachine, kBase, QStringLiteral("Edition"));
    // With the English language ID, lang becomes en-us while syslang stays de-de, so the two keys
    // come from different sources.
    CurrentLanguageId = 1033;
    const QString address = LinkTargetAddress(context, QStringLiteral("support"));
    EXPECT_TRUE(address.endsWith(QStringLiteral("&edition=&syslang=de-de&lang=en-us&target=support")))
        << address.toStdString();
    EXPECT_EQ(LanguageCountryCode(1036), QStringLiteral("fr-fr"));
    EXPECT_EQ(LanguageCountryCode(2055), QStringLiteral("de-ch"));

    // The host setting is trimmed of surrounding spaces and keeps its port.
    setBase(kWebHostValue, QStringLiteral(" links.example.org:8080 "));
    EXPECT_TRUE(LinkTargetAddress(context, QStringLiteral("x"))
                    .startsWith(QStringLiteral("http://links.example.org:8080/linktarget/?product=0381&")));
    // A setting that would bend the path or query is not taken.
    for (const char* bad : {"evil.example/x?target=", "a b", "user@host", "host#frag", ""}) {
        setBase(kWebHostValue, QString::fromLatin1(bad));
        EXPECT_EQ(WebHost(context), kDefaultWebHost) << bad;
    }
}

// The addresses of the link targets, for the values the program passes, are exactly the
// documented ones.
TEST_F(LinksTest, LinkTargetAddressesForTheProgramsOwnValuesAreAsDocumented)
{
    struct Case
    {
        const char* edition; // null: no value
        int lcid;
        const char* target;
    };
    // The cases cover a deleted edition (null), an empty one, a version-like one and an unusual
    // language ID. Deleted and empty editions both yield "edition=" with nothing after it.
    const Case cases[] = {{"Gold", 1031, "friend"},      {nullptr, 1033, "homepage"},
                          {"", 1036, "products"},        {"Free", 2055, "support"},
                          {"3.20", 1031, "advertising"}, {"Pro", 1033, "newsletter"},
                          {"Gold", 9, "myarea"},         {"Gold", 1031, "update"}};
    for (const Case& c : cases) {
        if (c.edition)
            setBase(QStringLiteral("Edition"), QString::fromLatin1(c.edition));
        else
            tarn_REG::DeleteRegValue(machine.registry(), RegRoot::LocalMachine, kBase,
                                     QStringLiteral("Edition"));
        CurrentLanguageId = c.lcid;
        // The expected address is built from SystemLanguageCountryCode and LanguageCountryCode, so
        // this test checks the joining and not the language tables.
        const QString expected = QStringLiteral("http://") + kDefaultWebHost +
                                 QStringLiteral("/linktarget/?product=0381&version=3.20&edition=") +
                                 QString::fromLatin1(c.edition ? c.edition : "") +
                                 QStringLiteral("&syslang=") + SystemLanguageCountryCode() +
                                 QStringLiteral("&lang=") + LanguageCountryCode(c.lcid) +
                                 QStringLiteral("&target=") + QString::fromLatin1(c.target);
        EXPECT_EQ(LinkTargetAddress(context, QString::fromLatin1(c.target)), expected) << c.target;
        OpenLinkTarget(context, QString::fromLatin1(c.target));
        // Compared fully encoded, so opening the link must not re-encode or alter the address
        // LinkTargetAddress built.
        EXPECT_EQ(lastUrl().toString(QUrl::FullyEncoded), expected) << c.target;
    }
}

// Every value stays one value: an edition cannot add keys, end the query or change the target.
TEST_F(LinksTest, EditionsWithDelimitersStayOneValue)
{
    // Editions carrying &, =, #, +, %, spaces, quotes, angle brackets, path parts and non-ASCII
    // UTF-8, each of which could split or end the query if left unencoded.
    const char* editions[] = {"Free&target=evil#x", "a+b=c", "50% off", "Gold Edition",
                              "Gr\xc3\xbcn/../x?y", "&&",    "#",       "%26",
                              "x;y,z'\"<>"};
    for (const char* raw : editions) {
        const QString edition = QString::fromUtf8(raw);
        setBase(QStringLiteral("Edition"), edition);
        OpenLinkTarget(context, QStringLiteral("support"));
        const QUrl url = lastUrl();
        // For each edition, the host, path, the six keys in order and the decoded edition must all
        // survive. For example, "Free&target=evil#x" must come back whole as the edition value,
        // with the target still "support".
        ASSERT_TRUE(url.isValid()) << raw;
        EXPECT_FALSE(url.hasFragment()) << raw;
        EXPECT_EQ(url.host(), kDefaultWebHost) << raw;
        EXPECT_EQ(url.path(), QStringLiteral("/linktarget/")) << raw;
        const QUrlQuery query(url);
        QStringList keys;
        for (const auto& item : query.queryItems())
            keys << item.first;
        EXPECT_EQ(keys, (QStringList{QStringLiteral("product"), QStringLiteral("version"),
                                     QStringLiteral("edition"), QStringLiteral("syslang"),
                                     QStringLiteral("lang"), QStringLiteral("target")}))
            << raw;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("edition"), QUrl::FullyDecoded), edition) << raw;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("target"), QUrl::FullyDecoded),
                  QStringLiteral("support"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("product"), QUrl::FullyDecoded), kProductNumber);
    }
}

TEST_F(LinksTest, SpeedTestPageDependsOnTheLanguageFile)
{
    open();
    // The German language file opens one page; after switching to en-us, the overview's button
    // opens the other.
    QTest::mouseClick(find("Image_Tools_SpeedTest"), Qt::LeftButton);
    EXPECT_EQ(lastUrl().toString(),
              QStringLiteral("http://") + kDefaultWebHost + QStringLiteral("/r.php?id=24790&ri=7nfq&u"));
    CurrentLanguageFile = QStringLiteral("en-us");
    QTest::mouseClick(find("AdvGlowButton_Uebersicht_SpeedTest"), Qt::LeftButton);
    EXPECT_EQ(lastUrl().toString(),
              QStringLiteral("http://") + kDefaultWebHost + QStringLiteral("/r.php?id=24791&ri=7rwg&u"));
    // A link inside the description runs the same.
    CurrentLanguageFile = QStringLiteral("DE-at");
    // Any link text in the description label starts the same speed test, here "open".
    Q_EMIT find<QLabel>("Label_Tools_SpeedTest_Desc")->linkActivated(QStringLiteral("open"));
    EXPECT_TRUE(lastUrl().toString().endsWith(QStringLiteral("/r.php?id=24790&ri=7nfq&u")));
    // One opened address per click or link, three in all.
    EXPECT_EQ(dialogs.openedUrls().size(), 3);
}

TEST_F(LinksTest, UpdateEntryHiddenOnlyByUpdateTypeZero)
{
    open();
    // With no UpdateType value the update entry is visible. Button_UpdateNow stays hidden either
    // way.
    EXPECT_TRUE(find<QAction>("IM_Update")->isVisible());
    EXPECT_FALSE(find<QPushButton>("Button_UpdateNow")->isVisible());
    // UpdateType is read when the window is built, so the window is destroyed and rebuilt after
    // writing 0.
    window.reset();
    setUpdateType(0);
    open();
    EXPECT_FALSE(find<QAction>("IM_Update")->isVisible());
    // Never shown again during the run, even when the value changes.
    setUpdateType(3);
    window->SetupInternetMenu();
    EXPECT_FALSE(find<QAction>("IM_Update")->isVisible());
}

TEST_F(LinksTest, UpdateTypeChoosesLinkOrChannel)
{
    record();
    open();
    struct Case
    {
        std::optional<int> type;
        QString expected;
    };
    // A missing UpdateType and the types 3 and 5 give channel 793; type 2 gives 2841. The window
    // is reused, so each case overwrites the value from the one before.
    const Case cases[] = {{std::nullopt, QStringLiteral("UpdateManagerDoModalCheck 9 793")},
                          {2, QStringLiteral("UpdateManagerDoModalCheck 9 2841")},
                          {3, QStringLiteral("UpdateManagerDoModalCheck 9 793")},
                          {5, QStringLiteral("UpdateManagerDoModalCheck 9 793")}};
    for (const Case& c : cases) {
        if (c.type)
            setUpdateType(*c.type);
        recorder.calls.clear();
        find<QAction>("IM_Update")->trigger();
        EXPECT_TRUE(recorder.calls.contains(c.expected))
            << recorder.calls.join(QLatin1Char('\n')).toStdString();
        // The modal check gets the main window as its parent.
        EXPECT_EQ(recorder.parent, window.get());
    }
    // Channel types never open a browser. Type 1 is the one case that makes no library call and
    // opens the "update" link target instead.
    EXPECT_TRUE(dialogs.openedUrls().isEmpty());
    setUpdateType(1);
    recorder.calls.clear();
    find<QAction>("IM_Update")->trigger();
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(lastUrl().toString().endsWith(QStringLiteral("&target=update")));
}

TEST_F(LinksTest, UpdateManagerIsToldProductVersionEditionAndLanguageInOrder)
{
    record();
    // An edition of only spaces under kes_inet counts as none, so the program's own edition "Gold"
    // is passed instead.
    tarn_REG::WriteRegString(machine.registry(), RegRoot::LocalMachine, kBase + QStringLiteral("\\kes_inet"),
                             QStringLiteral("Edition"), QStringLiteral("  "));
    setBase(QStringLiteral("Edition"), QStringLiteral("Gold"));
    RunUpdateCheck(context, nullptr, 793);
    // The full order of calls: Init, create, registry key, then product, version, edition and
    // language, the check, and finally destroy.
    const QStringList expected = {
        QStringLiteral("Init"),
        QStringLiteral("UpdateManagerCreate"),
        QStringLiteral(
            "UpdateManagerSetRegistryKey 9 80000002 Software\\Kestrune\\Kestrune Linkpace 3\\kes_inet"),
        QStringLiteral("UpdateManagerSetProduct 9 0381"),
        QStringLiteral("UpdateManagerSetProductVersion 9 3.20"),
        QStringLiteral("UpdateManagerSetProductEdition 9 Gold"),
        QStringLiteral("UpdateManagerSetProductLang 9 de"),
        QStringLiteral("UpdateManagerDoModalCheck 9 793"),
        QStringLiteral("UpdateManagerDestroy 9")};
    EXPECT_EQ(recorder.calls, expected);

    // The library's own edition wins; with none anywhere the call is left out.
    tarn_REG::WriteRegString(machine.registry(), RegRoot::LocalMachine, kBase + QStringLiteral("\\kes_inet"),
                             QStringLiteral("Edition"), QStringLiteral("Platin"));
    recorder.calls.clear();
    // The English language ID makes the update manager language "en", against "de" for the German
    // one.
    CurrentLanguageId = 1033;
    RunUpdateCheck(context, nullptr, 2841);
    EXPECT_TRUE(recorder.calls.contains(QStringLiteral("UpdateManagerSetProductEdition 9 Platin")));
    EXPECT_TRUE(recorder.calls.contains(QStringLiteral("UpdateManagerSetProductLang 9 en")));
    tarn_REG::DeleteRegValue(machine.registry(), RegRoot::LocalMachine, kBase + QStringLiteral("\\kes_inet"),
                             QStringLiteral("Edition"));
    tarn_REG::DeleteRegValue(machine.registry(), RegRoot::LocalMachine, kBase, QStringLiteral("Edition"));
    recorder.calls.clear();
    // With no edition under either key, the SetProductEdition call is left out rather than sent
    // empty.
    RunUpdateCheck(context, nullptr, 793);
    EXPECT_FALSE(recorder.calls.join(QLatin1Char('\n')).contains(QLatin1String("SetProductEdition")));

    // "Beta" is dropped in any case and surrounding space trimmed, but what follows stays. For
    // example, "3.20 bEtA2" becomes "3.20 2".
    EXPECT_EQ(UpdateManagerVersion(QStringLiteral("3.20")), QStringLiteral("3.20"));
    EXPECT_EQ(UpdateManagerVersion(QStringLiteral("3.20 Beta")), QStringLiteral("3.20"));
    EXPECT_EQ(UpdateManagerVersion(QStringLiteral("3.20 bEtA2")), QStringLiteral("3.20 2"));
    // A check result of 1 does not end the program.
    EXPECT_EQ(endedNow, 0);
}

TEST_F(LinksTest, UpdateResultsTwoAndThreeEndTheProgramAtOnce)
{
    record();
    // For check results 2 and 3, the program ends at once and the manager is not destroyed. 496
    // expects two ends, one per result.
    for (int result : {2, 3}) {
        recorder.checkResult = result;
        recorder.calls.clear();
        RunUpdateCheck(context, nullptr, 793);
        EXPECT_FALSE(recorder.calls.contains(QStringLiteral("UpdateManagerDestroy 9"))) << result;
    }
    EXPECT_EQ(endedNow, 2);
    // Result 0 neither ends the program nor skips the destroy call.
    recorder.checkResult = 0;
    RunUpdateCheck(context, nullptr, 793);
    EXPECT_EQ(endedNow, 2);
    EXPECT_TRUE(recorder.calls.contains(QStringLiteral("UpdateManagerDestroy 9")));
}

TEST_F(LinksTest, LibraryObjectsThatCannotBeMadeAreReported)
{
    record();
    // Handle 0 stands for a failed create. Each failed create gets its own error box, and no call
    // is made on the object after its create.
    recorder.updateHandle = 0;
    recorder.infoHandle = 0;
    RunUpdateCheck(context, nullptr, 793);
    StartInfoChannels(context, nullptr, kProductNumber, kProgramVersion, kHKEY_LOCAL_MACHINE, kBase);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("UpdateManager : pObject is NIL"));
    EXPECT_EQ(dialogs.shown().at(0).icon, platform::MsgIcon::Error);
    EXPECT_EQ(dialogs.shown().at(1).text, QStringLiteral("NewsChannels : pObject is NIL!!!"));
    EXPECT_EQ(dialogs.shown().at(1).caption, QStringLiteral("Kestrune Linkpace 3"));
    // Init precedes each create, so the two runs record four calls and nothing more.
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("Init"), QStringLiteral("UpdateManagerCreate"),
                                           QStringLiteral("Init"), QStringLiteral("InfoCheckCreate")}));
}

TEST_F(LinksTest, InfoChannelsAskingToEndRequestTheEnd)
{
    record();
    StartInfoChannels(context, nullptr, kProductNumber, kProgramVersion, kHKEY_LOCAL_MACHINE, kBase);
    EXPECT_EQ(endRequests, 0);
    // A start answer of -1 requests the end through RequestProgramEnd; it does not end the program
    // at once like the update results. Answer 0 requests nothing.
    recorder.startResult = -1;
    StartInfoChannels(context, nullptr, kProductNumber, kProgramVersion, kHKEY_LOCAL_MACHINE, kBase);
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(endedNow, 0);
}

TEST_F(LinksTest, TheLibraryKeepsItsUpdateStateUnderItsKey)
{
    // The library's own dialog, closed as a user would.
    QString shownText;
    // No record() here, so the real library runs and shows its modal dialog. The timer polls every
    // 20 ms, reads the label text and accepts the dialog as a user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("kinet_UpdateText")))
                shownText = label->text();
            dialog->accept();
        }
    });
    closer.start(20);
    setBase(QStringLiteral("Edition"), QStringLiteral("Gold"));
    RunUpdateChoice(context, nullptr);
    closer.stop();
    const QString key = kBase + QStringLiteral("\\kes_inet");
    auto& reg = machine.registry();
    // With no UpdateType, RunUpdateChoice uses channel 793. The library itself stores the channel,
    // version, edition and language under kes_inet.
    EXPECT_EQ(tarn_REG::ReadRegInteger(reg, RegRoot::LocalMachine, key, QStringLiteral("Channel")), 793);
    EXPECT_EQ(tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, key, QStringLiteral("ProductVersion")),
              QStringLiteral("3.20"));
    EXPECT_EQ(tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, key, QStringLiteral("ProductEdition")),
              QStringLiteral("Gold"));
    EXPECT_EQ(tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, key, QStringLiteral("ProductLang")),
              QStringLiteral("de"));
    EXPECT_TRUE(shownText.contains(QStringLiteral("3.20 Gold"))) << shownText.toStdString();
    EXPECT_EQ(endedNow, 0);
}

TEST_F(LinksTest, TheUpdateDialogShowsTheEditionAsWritten)
{
    // MakeLargeFile and FileReadWatch detect whether the dialog ever reads the file named in the
    // edition's img tag.
    QTemporaryDir dir;
    const QString large = MakeLargeFile(dir.path(), QStringLiteral("large.bin"));
    FileReadWatch watch(large);
    ASSERT_TRUE(watch.valid());
    // An edition holding markup and an image reference to that file.
    const QString edition = QStringLiteral("<b>Gold</b><img src=\"%1\">").arg(large);
    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("kinet_UpdateText"))) {
                shownText = label->text();
                format = label->textFormat();
            }
            (void)dialog->grab();
            dialog->accept();
        }
    });
    closer.start(20);
    setBase(QStringLiteral("Edition"), edition);
    RunUpdateChoice(context, nullptr);
    closer.stop();
    // The label must be plain text, show the edition verbatim after "3.20 " and leave the large
    // file unread.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(shownText.contains(QStringLiteral("3.20 ") + edition)) << shownText.toStdString();
    EXPECT_FALSE(watch.touched());
}

// Uses the real library functions directly, without the fixture.
TEST(KesInetLibrary, UnknownHandlesAreRefusedAndObjectsEndOnce)
{
    // Negative, zero and never-issued handles are all refused with 0.
    EXPECT_EQ(kinet_InfoCheckSetProduct(-5, "0381"), 0);
    EXPECT_EQ(kinet_InfoCheckStartAllAuto(0), 0);
    EXPECT_EQ(kinet_UpdateManagerSetProduct(123456, "0381"), 0);
    const std::int32_t info = kinet_InfoCheckCreate();
    const std::int32_t update = kinet_UpdateManagerCreate();
    EXPECT_NE(info, 0);
    EXPECT_NE(update, 0);
    EXPECT_NE(info, update);
    // Objects of one kind are not objects of the other.
    EXPECT_EQ(kinet_UpdateManagerSetProduct(info, "0381"), 0);
    EXPECT_EQ(kinet_UpdateManagerSetProduct(update, "0381"), 1);
    EXPECT_EQ(kinet_UpdateManagerSetProductVersion(update, nullptr), 1);
    EXPECT_EQ(kinet_UpdateManagerDestroy(update), 1);
    // A second destroy returns 0, and the destroyed handle is refused afterwards.
    EXPECT_EQ(kinet_UpdateManagerDestroy(update), 0);
    EXPECT_EQ(kinet_UpdateManagerSetProduct(update, "0381"), 0);
}

// ---- help ----

TEST_F(LinksTest, F1AndTheHelpEntryOpenTheMainTopicOfTheLanguagesHelp)
{
    open();
    // F1 opens the main topic of the current language file: de-de.chm at /main.htm, checked by its
    // German text.
    QTest::keyClick(window.get(), Qt::Key_F1);
    HelpViewer* viewer = HelpViewer::instance(false);
    ASSERT_NE(viewer, nullptr) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QFileInfo(viewer->file()).fileName(), QStringLiteral("de-de.chm"));
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/main.htm"));
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("Die Seiten des Hauptfensters")));
    viewer->hide();

    // Changing the language file before the menu entry switches the viewer to en-us.chm.
    CurrentLanguageFile = QStringLiteral("en-us");
    find<QAction>("Hilfe2")->trigger();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QFileInfo(viewer->file()).fileName(), QStringLiteral("en-us.chm"));
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("The pages of the main window")));
    // The way back does not lead into the German file.
    EXPECT_FALSE(viewer->findChild<QToolButton*>(QStringLiteral("HelpViewer_Back"))->isEnabled());
    EXPECT_EQ(viewer->findChild<QToolButton*>(QStringLiteral("HelpViewer_Back"))->accessibleName(),
              QStringLiteral("Back"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(LinksTest, EveryTopicIsInEveryHelpFileAndLinksBetweenThemWork)
{
    // Each of the topics main, ic and hv must open in both help files with more than 300
    // characters of text. Afterwards the viewer holds en-us at hv.htm.
    for (const char* language : {"de-de", "en-us"}) {
        CurrentLanguageFile = QString::fromLatin1(language);
        for (const char* topic : {"main", "ic", "hv"}) {
            ASSERT_TRUE(OpenHelpTopic(context, QString::fromLatin1(topic))) << language << topic;
            HelpViewer* viewer = HelpViewer::instance(false);
            EXPECT_EQ(viewer->currentPage(), QStringLiteral("/%1.htm").arg(QString::fromLatin1(topic)));
            EXPECT_GT(viewer->browser()->toPlainText().size(), 300);
        }
    }
    HelpViewer* viewer = HelpViewer::instance(false);
    // Follows a relative link from hv.htm to ic.htm the way the browser would. Back then returns
    // to hv.htm.
    viewer->browser()->setSource(viewer->browser()->source().resolved(QUrl(QStringLiteral("ic.htm"))));
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/ic.htm"));
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("SafeCookies.txt")));
    QTest::mouseClick(viewer->findChild<QToolButton*>(QStringLiteral("HelpViewer_Back")), Qt::LeftButton);
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/hv.htm"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(LinksTest, HelpFallsBackToHelpChmAndNamesItWhenMissing)
{
    QTemporaryDir appDir;
    // An empty translation folder in a temporary program folder, so no help file exists at first.
    context.AppDir = appDir.path();
    ASSERT_TRUE(QDir().mkpath(appDir.path() + QStringLiteral("/translation")));
    // Neither file: the box names help.chm in the translation folder.
    EXPECT_FALSE(OpenHelpTopic(context, QStringLiteral("main")));
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The box joins its parts with carriage returns and names help.chm in the translation folder,
    // not the language's file.
    const QString expected = QStringLiteral("Unable to locate helpfile\r") + appDir.path() +
                             QStringLiteral("/translation/help.chm\rPlease reinstall application.");
    EXPECT_EQ(dialogs.shown().at(0).text, expected);
    EXPECT_EQ(dialogs.shown().at(0).icon, platform::MsgIcon::Information);

    // Only help.chm: the German language opens it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINKPACE_BIN_DIR "/help/en-us.chm"),
                            appDir.path() + QStringLiteral("/translation/help.chm")));
    EXPECT_TRUE(OpenHelpTopic(context, QStringLiteral("hv")));
    EXPECT_EQ(HelpViewer::instance(false)->file(), appDir.path() + QStringLiteral("/translation/help.chm"));
    EXPECT_EQ(HelpViewer::instance(false)->currentPage(), QStringLiteral("/hv.htm"));

    // A file that is not a help file, or lacks the topic, is reported the same way.
    QFile broken(appDir.path() + QStringLiteral("/translation/de-de.chm"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a help file");
    broken.close();
    EXPECT_FALSE(OpenHelpTopic(context, QStringLiteral("main")));
    EXPECT_EQ(dialogs.shown().size(), 2);
    ASSERT_TRUE(broken.remove());
    EXPECT_FALSE(OpenHelpTopic(context, QStringLiteral("nosuchtopic")));
    EXPECT_EQ(dialogs.shown().size(), 3);
}

TEST_F(LinksTest, HelpLookupPrefersTheTranslationFolderThenTheBuiltHelp)
{
    QTemporaryDir appDir;
    ASSERT_TRUE(QDir().mkpath(appDir.path() + QStringLiteral("/translation")));
    ASSERT_TRUE(QDir().mkpath(appDir.path() + QStringLiteral("/help")));
    // The ASSERT_TRUE inside the lambda ends only the lambda, not the test.
    const auto touch = [&](const QString& relative) {
        QFile file(appDir.path() + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Lookup order shown step by step: help/help.chm, then help/<language>.chm, then
    // translation/<language>.chm, each later file winning once present. An empty language gets
    // help/help.chm.
    touch(QStringLiteral("help/help.chm"));
    EXPECT_EQ(FindHelpFile(appDir.path(), QStringLiteral("de-de")),
              appDir.path() + QStringLiteral("/help/help.chm"));
    touch(QStringLiteral("help/de-de.chm"));
    EXPECT_EQ(FindHelpFile(appDir.path(), QStringLiteral("de-de")),
              appDir.path() + QStringLiteral("/help/de-de.chm"));
    touch(QStringLiteral("translation/de-de.chm"));
    EXPECT_EQ(FindHelpFile(appDir.path(), QStringLiteral("de-de")),
              appDir.path() + QStringLiteral("/translation/de-de.chm"));
    EXPECT_EQ(FindHelpFile(appDir.path(), QString()), appDir.path() + QStringLiteral("/help/help.chm"));
}

// ---- start-up ----

class StartInfoTest : public LinksTest
{
protected:
    FakeUsers users;
    // Runs the whole start-up against this machine folder without an event loop. The main window
    // is handed back through onMainWindow so its pointer can be compared.
    StartResult start(QWidget** shown)
    {
        StartupOptions options;
        options.users = &users;
        options.dialogs = &dialogs;
        options.appDir = QStringLiteral(LINKPACE_BIN_DIR);
        options.runEventLoop = false;
        options.onMainWindow = [shown](QWidget* w) { *shown = w; };
        LinkpaceStartup startup(options);
        return startup.run(
            QStringList{QStringLiteral("linkpace"), QStringLiteral("--machine"), machine.folder()});
    }
};

TEST_F(StartInfoTest, StartUpStartsTheInfoChannelsWithTheMainWindow)
{
    record();
    QWidget* shown = nullptr;
    EXPECT_EQ(start(&shown).outcome, StartOutcome::Ran);
    const QString id = QString::number(CurrentLanguageId);
    // Start-up makes the info-check calls in this order, with the current language ID and the
    // infochannels subkey.
    const QStringList expected = {
        QStringLiteral("Init"),
        QStringLiteral("InfoCheckCreate"),
        QStringLiteral("InfoCheckSetProduct 7 0381"),
        QStringLiteral("InfoCheckSetProductVersion 7 3.20"),
        QStringLiteral("InfoCheckSetProductLangLCID 7 ") + id,
        QStringLiteral("InfoCheckSetParentWindow 7"),
        QStringLiteral(
            "InfoCheckSetRegistryKey 7 80000002 Software\\Kestrune\\Kestrune Linkpace 3\\infochannels"),
        QStringLiteral("InfoCheckStartAllAuto 7")};
    EXPECT_EQ(recorder.calls, expected);
    // The parent given to the info check is the main window that start-up showed.
    EXPECT_EQ(recorder.parent, shown);
}

TEST_F(StartInfoTest, TheLibraryRecordsTheStartUnderTheInfoChannelKey)
{
    QWidget* shown = nullptr;
    // No record() here, so the real library runs and writes under the infochannels key.
    EXPECT_EQ(start(&shown).outcome, StartOutcome::Ran);
    // The run's registry is the machine folder's; read it afresh.
    platform::FileRegistry reg(machine.machine().registryFolder(), users.sid);
    ASSERT_TRUE(reg.load());
    const QString key = kBase + QStringLiteral("\\infochannels");
    EXPECT_EQ(tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, key, QStringLiteral("Product")),
              QStringLiteral("0381"));
    EXPECT_EQ(tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, key, QStringLiteral("ProductVersion")),
              QStringLiteral("3.20"));
    EXPECT_EQ(tarn_REG::ReadRegInteger(reg, RegRoot::LocalMachine, key, QStringLiteral("ProductLangLCID")),
              CurrentLanguageId);
    // After one start the library has counted exactly one, and has neither requested an end nor
    // shown a box.
    EXPECT_EQ(tarn_REG::ReadRegInteger(reg, RegRoot::LocalMachine, key, QStringLiteral("Starts")), 1);
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
