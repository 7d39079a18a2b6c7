// Datei -> Beenden while the MTU measurement runs: the main window asks, stops the measurement
// and closes once it has ended; answered no, the measurement goes on and the window stays.
#include "../system/MtuFakes.h"
#include "AppContext.h"
#include "Form_ORV3.h"
#include "Messages.h"
#include "MtuPage.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(MainWindowMtu, QuittingDuringAMeasurementAsksStopsAndCloses)
{
    // Runs the scenario twice, answering Yes to the close question in one pass and No in the
    // other. Each pass builds its own machine, dialogs and window, so nothing carries over from
    // the first pass.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        TestMachine machine;
        ScriptedDialogs dialogs;
        AppContext context;
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        context.dialogs = &dialogs;
        Form_ORV3 window(context);
        window.show();
        QApplication::processEvents();

        auto* page = window.findChild<MtuPage*>();
        auto* quit = window.findChild<QAction*>(QStringLiteral("Beenden1"));
        auto* start = window.findChild<QPushButton*>(QStringLiteral("Button_AutoMTU"));
        // If the page, the Beenden1 action or the start button is missing, the ASSERT ends the
        // test before any of them is used.
        ASSERT_TRUE(page && quit && start);

        // The fake echo writes into this shared record. The end of each pass reads the sizes it
        // sent and its handle counts.
        auto record = std::make_shared<FakeProbeRecord>();
        const auto path = pathWithMtu(1400);
        bool openDuringStop = false;
        // Replaces the measurement's echo factory and address lookup, so no network is touched.
        // The echo callback gets size, ttl and the probe's index; index 3 is the fourth probe.
        page->SetProbeServices(
            [&]() -> std::unique_ptr<platform::IcmpEcho> {
                return std::make_unique<FakeIcmpEcho>(record, [&](int size, int ttl, int index) {
                    // The menu entry chosen while the fourth probe waits for its answer.
                    if (index == 3) {
                        // The quit comes from inside a probe, so the question is asked while the
                        // measurement runs. Right after the answer, with Yes too, the window must
                        // still be visible and measuring: it closes only once the measurement has
                        // ended.
                        quit->trigger();
                        openDuringStop = window.isVisible() && page->IsMeasuring();
                    }
                    // Every probe is answered as a path with MTU 1400 would answer it.
                    return path(size, ttl, index);
                });
            },
            [](const QByteArray&, platform::Ipv4Address& address, const std::function<void()>&,
               const std::function<bool()>&) {
                // Any name resolves to this fixed address with Found, so the measurement can
                // start.
                address = {198, 18, 2, 2};
                return MtuLookup::Found;
            });
        dialogs.setNextAnswer(yes ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);

        // By the time processEvents returns, the measurement has ended in both passes, which the
        // checks below rely on.
        start->click();
        QApplication::processEvents();

        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, msg::MESSAGE_AUTOMTU_ASKCLOSE);
        EXPECT_EQ(dialogs.shown()[0].caption, context.AppTitle);
        EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Question);
        EXPECT_EQ(dialogs.shown()[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_TRUE(openDuringStop);
        EXPECT_FALSE(page->IsMeasuring());
        const QString log = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo_AutoMTU"))->toPlainText();
        if (yes) {
            // On Yes, exactly four sizes were sent: the probe that was waiting at the quit is the
            // last one.
            EXPECT_EQ(record->sizes.size(), 4u);
            EXPECT_TRUE(log.endsWith(QStringLiteral("\nTest abgebrochen."))) << log.toStdString();
            EXPECT_FALSE(window.isVisible());
        } else {
            // On No, the measurement runs to its end and reports the 1400 that pathWithMtu gave
            // the fake path.
            EXPECT_TRUE(log.endsWith(QStringLiteral("\nOptimaler MTU-Wert = 1400"))) << log.toStdString();
            EXPECT_TRUE(window.isVisible());
        }
        // In both passes, every handle the fake echo opened has been closed.
        EXPECT_EQ(record->handlesOpened, record->handlesClosed);
    }
}
