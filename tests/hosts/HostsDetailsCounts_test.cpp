// The hosts details name each count in the singular for one and keep their text for every other
// count, in German and in the shipped English translation.
#include "AppContext.h"
#include "HostsAnalysis.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TForm_BRT2_HV.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "Translation.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One row of expected texts per language: a singular phrase for a count of one, and a plural
// template with %1 where the count goes, for redirects and for filters.
struct Language
{
    const char* baseName; // empty: the built-in German texts
    const char* redirectsOne;
    const char* redirectsOther; // with the count put in
    const char* filtersOne;
    const char* filtersOther;
};

class HostsDetailsCounts : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Restores the default messages and clears MessagesLoaded, in both SetUp and TearDown, so a
    // translation loaded by one test or loop pass does not carry into the next.
    static void reset()
    {
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
};

} // namespace

TEST_F(HostsDetailsCounts, OneAddressReadsInTheSingularInBothLanguages)
{
    // The English rows include the start of the following sentence ("This may" against "These
    // may"), so the check also covers the sentence after the count.
    const Language languages[] = {
        {"", "<br>1 Adresse wird umgeleitet auf", "<br>%1 Adressen werden umgeleitet auf",
         "<br>1 Adresse wird blockiert.", "<br>%1 Adressen werden blockiert."},
        {"en-us", "<br>1 address is redirected to", "<br>%1 addresses are redirected to",
         "<br>1 address is blocked. This may", "<br>%1 addresses are blocked. These may"},
    };
    for (const Language& language : languages) {
        // Resets on every pass, so the German row is checked against the built-in texts even when
        // it follows a loaded translation.
        reset();
        if (*language.baseName)
            ASSERT_TRUE(LoadMessagesWithoutWindow(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation"),
                                                  QLatin1String(language.baseName)));
        // Both 0 and 2 must take the plural. Using 21 checks that only the exact count 1 is
        // singular, not every count ending in 1.
        for (const qint64 redirects : {0, 1, 2, 21}) {
            for (const qint64 filters : {0, 1, 2, 21}) {
                HostsCounts counts;
                counts.RedirectCount = int(redirects);
                counts.FilterCount = int(filters);
                const QString details = HostsDetailsText(counts);
                // Failure label, e.g. "en-us 1/2: " followed by the produced details text.
                const std::string where = std::string(language.baseName) + " " + std::to_string(redirects) +
                                          "/" + std::to_string(filters) + ": " + details.toStdString();
                // For example, with no translation loaded, redirects = 21 expects "<br>21 Adressen
                // werden umgeleitet auf", while redirects = 1 expects the fixed singular phrase.
                const QString redirectText =
                    redirects == 1 ? QString::fromUtf8(language.redirectsOne)
                                   : QString::fromUtf8(language.redirectsOther)
                                         .replace(QLatin1String("%1"), QString::number(redirects));
                const QString filterText = filters == 1
                                               ? QString::fromUtf8(language.filtersOne)
                                               : QString::fromUtf8(language.filtersOther)
                                                     .replace(QLatin1String("%1"), QString::number(filters));
                EXPECT_TRUE(details.contains(redirectText)) << where;
                EXPECT_TRUE(details.contains(filterText)) << where;
                // Both counts in the plural: the text exactly as the message gives it.
                if (redirects != 1 && filters != 1) {
                    // Takes the message as it stands after the reset or load, so the plural case
                    // must match the current language's text with %1 and %2 filled in.
                    QString general = msg::MESSAGEHTML_HV_ANALYSE_DETAILS;
                    general.replace(QLatin1String("%1"), QString::number(redirects))
                        .replace(QLatin1String("%2"), QString::number(filters));
                    EXPECT_EQ(details, general) << where;
                }
            }
        }
    }
}

TEST_F(HostsDetailsCounts, TheCheckerWindowShowsOneRedirectAndOneBlockInTheSingular)
{
    // Wires the window to a test machine, scripted dialogs and the skin under the binary
    // directory.
    TestMachine machine;
    ScriptedDialogs dialogs;
    AppContext context;
    context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
    context.SkinDir = context.AppDir + QStringLiteral("/skin");
    context.registry = &machine.registry();
    context.machine = &machine.machine();
    context.dialogs = &dialogs;
    context.SystemDir = machine.machine().nativePath(machine.machine().systemDirectory());
    // Writes a hosts file holding one entry with a non-loopback address and one with 127.0.0.1.
    // The test expects this to report one redirect and one block.
    QFile hosts(machine.path(QStringLiteral("WINDOWS/system32/drivers/etc/hosts")));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hosts.write("10.0.0.1 bank.example\r\n127.0.0.1 ads.example\r\n");
    hosts.close();

    // German is selected here by the language file name "de-de", not by the empty built-in row
    // used above.
    const std::pair<const char*, QStringList> languages[] = {
        {"de-de", {QStringLiteral("1 Adresse wird umgeleitet"), QStringLiteral("1 Adresse wird blockiert")}},
        {"en-us",
         {QStringLiteral("1 address is redirected"), QStringLiteral("1 address is blocked. This may")}},
    };
    for (const auto& [language, expected] : languages) {
        reset();
        // The language file is set before the window is constructed for this pass.
        CurrentLanguageFile = QLatin1String(language);
        TForm_BRT2_HV window(context);
        window.show();
        QApplication::processEvents();
        // Clicks the Check button after the shown window's events are processed. The next
        // processEvents lets the result reach the details label.
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("TarnSTButtonGDIP_Check")),
                          Qt::LeftButton);
        QApplication::processEvents();
        const QString details = window.findChild<QLabel*>(QStringLiteral("UniHTMLabel_Details"))->text();
        for (const QString& phrase : expected)
            EXPECT_TRUE(details.contains(phrase)) << language << ": " << details.toStdString();
        const QString dir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LINKPACE_SHOT_DIR"));
        // Saves a screenshot only when LINKPACE_SHOT_DIR is set, e.g. "hosts-one-en-us.png".
        if (!dir.isEmpty())
            window.grab().save(dir + QStringLiteral("/hosts-one-") + QLatin1String(language) +
                               QStringLiteral(".png"));
    }
    // Clears the language file so later tests do not inherit the last one used.
    CurrentLanguageFile.clear();
}
