// The sub-page driven through its buttons, with a fake network behind it: measuring, stopping,
// a name server that does not answer, and closing the window during a measurement.
#include "Messages.h"
#include "MtuFakes.h"
#include "MtuPage.h"
#include "ScriptedDialogs.h"
#include "TestMachine.h"

#include "AppContext.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Hashes the path and contents of every file under the machine's folder, so two digests match only
// if no file was added, removed, renamed or changed in between; files that cannot be opened are
// skipped.
QByteArray registryDigest(const TestMachine& machine)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(machine.folder(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // Sorting fixes the order, because the directory iterator does not promise one and the digest
    // depends on the order of the data fed to it.
    files.sort();
    for (const QString& file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            // The path goes into the hash as well, so even a new empty file changes the digest.
            hash.addData(file.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

class MtuPageTest : public ::testing::Test
{
protected:
    // Each test gets a page bound to a fresh test machine; the probe factory and the name lookup
    // are swapped for fakes before the page is shown.
    MtuPageTest()
    {
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        page = std::make_unique<MtuPage>(context);
        page->SetProbeServices(
            [this]() -> std::unique_ptr<platform::IcmpEcho> {
                // The lambda reads `answer` when the page asks for an echo, not when it is
                // installed, so a test can reassign `answer` before clicking start and the next
                // measurement uses it.
                return std::make_unique<FakeIcmpEcho>(record, answer);
            },
            [this](const QByteArray& name, platform::Ipv4Address& address,
                   const std::function<void()>& whileWaiting, const std::function<bool()>& stopRequested) {
                // When a test sets no `lookup`, the name resolves at once to a fixed address.
                if (lookup)
                    return lookup(name, whileWaiting, stopRequested);
                address = {198, 18, 2, 2};
                return MtuLookup::Found;
            });
        page->show();
        // Clicks sent before the window is exposed might not reach the buttons.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    template <typename T> T* child(const char* name)
    {
        // Finds a child by object name; the result is null if no such child exists, which is why
        // the first test asserts both buttons before using them.
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* start() { return child<QPushButton>("Button_AutoMTU"); }
    QPushButton* stop() { return child<QPushButton>("Button_AutoMTU_Stop"); }
    QStringList logLines()
    {
        // One element per log line; a trailing newline would add an empty last element.
        return child<QPlainTextEdit>("Memo_AutoMTU")->toPlainText().split(QLatin1Char('\n'));
    }

    TestMachine machine;
    AppContext context;
    // Shared with every fake echo the page creates, so the counts survive after the page destroys
    // its echo.
    std::shared_ptr<FakeProbeRecord> record = std::make_shared<FakeProbeRecord>();
    FakeIcmpEcho::Answer answer = pathWithMtu(1400);
    // Replaces the instant answer of the name lookup.
    std::function<MtuLookup(const QByteArray&, const std::function<void()>&, const std::function<bool()>&)>
        lookup;
    std::unique_ptr<MtuPage> page;
};

} // namespace

TEST_F(MtuPageTest, StartsIdleWithTheHint)
{
    ASSERT_TRUE(start() && stop());
    EXPECT_EQ(child<QPlainTextEdit>("Memo_AutoMTU")->toPlainText(), msg::MESSAGE_AUTOMTU_CLICKME);
    EXPECT_EQ(child<QSpinBox>("AdvSpinEdit_AutoMTU_TTL")->value(), 48);
    EXPECT_FALSE(child<QLineEdit>("Edit_AutoMTU_Server")->text().isEmpty());
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    for (const char* name :
         {"Label_AutoMTU_Server", "Label_AutoMTU_TTL", "Button_AutoMTU", "Button_AutoMTU_Stop"})
        EXPECT_EQ(child<QWidget>(name)->property("tag").toInt(), 1) << name;
}

TEST_F(MtuPageTest, MeasureShowsTheResultAndWritesNothing)
{
    const QByteArray before = registryDigest(machine);
    // The spin box clamps the value to its own range; the TTL of the first probe is checked below
    // as 44.
    child<QSpinBox>("AdvSpinEdit_AutoMTU_TTL")->setValue(300);
    std::vector<bool> measuring;
    QObject::connect(page.get(), &MtuPage::measuringChanged, [&](bool on) { measuring.push_back(on); });

    // The measurement runs inside the click, so the log is complete when this returns.
    QTest::mouseClick(start(), Qt::LeftButton);

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("IP ermitteln ") + child<QLineEdit>("Edit_AutoMTU_Server")->text());
    // 1372 is 1400 minus 28, the 20-byte IPv4 header and the 8-byte ICMP header.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("Test abgeschlossen."),
                           QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1372"),
                           QStringLiteral("Optimaler MTU-Wert = 1400")}));
    EXPECT_EQ(record->ttls.front(), 44);
    // The page reports exactly one start and one end.
    EXPECT_EQ(measuring, (std::vector<bool>{true, false}));
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    EXPECT_FALSE(page->IsMeasuring());
    // An unchanged digest shows the measurement wrote no file under the machine's folder.
    EXPECT_EQ(registryDigest(machine), before);
}

TEST_F(MtuPageTest, StopButtonEndsAMeasurementWhoseServerFellSilent)
{
    const auto path = pathWithMtu(1400);
    // Probes 0 and 1 get normal answers; from index 2 on, every probe times out, so the page keeps
    // retrying.
    answer = [path](int size, int ttl, int index) {
        return index < 2 ? path(size, ttl, index) : fakeReply(platform::ipstatus::RequestTimedOut);
    };
    bool sawRunningState = false;
    // The user's click arrives while the measurement waits between retries.
    QTimer::singleShot(450, page.get(), [&] {
        sawRunningState = !start()->isEnabled() && stop()->isEnabled() && page->IsMeasuring();
        QTest::mouseClick(stop(), Qt::LeftButton);
    });

    QTest::mouseClick(start(), Qt::LeftButton);

    EXPECT_TRUE(sawRunningState);
    const QStringList lines = logLines();
    EXPECT_EQ(lines.last(), QStringLiteral("Test abgebrochen."));
    EXPECT_GE(lines.filter(QStringLiteral("Fehlschlag -> TimeOut ; wiederhole")).size(), 2);
    EXPECT_TRUE(lines.filter(QStringLiteral("Paketgrösse")).isEmpty());
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    // Every echo handle the page opened was closed again, even on the stopped path.
    EXPECT_EQ(record->handlesOpened, record->handlesClosed);

    // The next measurement starts with a cleared stop flag.
    answer = pathWithMtu(1500);
    QTest::mouseClick(start(), Qt::LeftButton);
    EXPECT_EQ(logLines().last(), QStringLiteral("Optimaler MTU-Wert = 1500"));
}

// A name server that never answers: the lookup waits until the measurement gives up, and the
// window goes on meanwhile, so the stop button can be pressed.
TEST_F(MtuPageTest, StopButtonEndsTheWaitForASilentNameServer)
{
    child<QLineEdit>("Edit_AutoMTU_Server")->setText(QStringLiteral("silent.example"));
    QByteArray asked;
    bool waitedWithStopEnabled = false;
    lookup = [&](const QByteArray& name, const std::function<void()>& whileWaiting,
                 const std::function<bool()>& stopRequested) {
        asked = name;
        // The user's click, queued where a real one would arrive: among the window's events.
        QTimer::singleShot(0, page.get(), [&] {
            waitedWithStopEnabled = stop()->isEnabled() && !start()->isEnabled();
            QTest::mouseClick(stop(), Qt::LeftButton);
        });
        // Spins until the stop button, clicked from the timer above, sets the page's stop flag.
        while (!stopRequested())
            whileWaiting();
        return MtuLookup::Stopped;
    };

    QTest::mouseClick(start(), Qt::LeftButton);

    EXPECT_EQ(asked, QByteArray("silent.example"));
    EXPECT_TRUE(waitedWithStopEnabled);
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("IP ermitteln silent.example"),
                                       QStringLiteral("Test abgebrochen.")}));
    // No probe was sent after the lookup was stopped.
    EXPECT_TRUE(record->sizes.empty());
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    EXPECT_FALSE(page->IsMeasuring());
}

namespace {

// A window holding the page that asks it before closing, as the main window does.
class PageHost : public QWidget
{
public:
    explicit PageHost(AppContext& context)
    {
        auto* layout = new QVBoxLayout(this);
        // The host owns the page through Qt's parent; the page is deleted with the host.
        page = new MtuPage(context, this);
        layout->addWidget(page);
    }
    MtuPage* page;
    int closeEvents = 0;

protected:
    // Counts every close attempt; if the page refuses, the event is ignored and the window stays
    // open.
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (!page->MayCloseWindow()) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }
};

} // namespace

TEST_F(MtuPageTest, ClosingDuringAMeasurementAsksThenStopsAndCloses)
{
    // Both answers to the close question run in one test, each with its own dialogs, host and
    // record.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ScriptedDialogs dialogs;
        // The dialogs object lives only for this iteration, so the pointer is cleared at the end
        // of it.
        context.dialogs = &dialogs;
        PageHost host(context);
        auto fakes = std::make_shared<FakeProbeRecord>();
        const auto path = pathWithMtu(1400);
        bool closeAsked = false;
        bool stillMeasuringAfterQuestion = false;
        host.page->SetProbeServices(
            [&]() -> std::unique_ptr<platform::IcmpEcho> {
                return std::make_unique<FakeIcmpEcho>(fakes, [&](int size, int ttl, int index) {
                    // Datei -> Beenden while the fourth probe waits for its answer.
                    if (index == 3 && !closeAsked) {
                        closeAsked = true;
                        host.close();
                        // Just after `close()` returns, the window must still be open and
                        // measuring: the question was asked but the close was not carried out yet.
                        stillMeasuringAfterQuestion = host.isVisible() && host.page->IsMeasuring();
                    }
                    return path(size, ttl, index);
                });
            },
            [](const QByteArray&, platform::Ipv4Address& address, const std::function<void()>&,
               const std::function<bool()>&) {
                address = {198, 18, 2, 2};
                return MtuLookup::Found;
            });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        dialogs.setNextAnswer(yes ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);

        QTest::mouseClick(host.page->findChild<QPushButton*>(QStringLiteral("Button_AutoMTU")),
                          Qt::LeftButton);
        // Delivers events still queued when the click returns, before the checks run.
        QCoreApplication::processEvents();

        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, msg::MESSAGE_AUTOMTU_ASKCLOSE);
        EXPECT_EQ(dialogs.shown()[0].caption, context.AppTitle);
        EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Question);
        EXPECT_EQ(dialogs.shown()[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_TRUE(stillMeasuringAfterQuestion);
        const QStringList lines = host.page->findChild<QPlainTextEdit*>(QStringLiteral("Memo_AutoMTU"))
                                      ->toPlainText()
                                      .split(QLatin1Char('\n'));
        if (yes) {
            // Stopped after the probe that was waiting, then closed.
            EXPECT_EQ(fakes->sizes.size(), 4u);
            EXPECT_EQ(lines.last(), QStringLiteral("Test abgebrochen."));
            EXPECT_FALSE(host.isVisible());
            // The first close was refused during the measurement; a second close event then closed
            // the window.
            EXPECT_EQ(host.closeEvents, 2);
        } else {
            EXPECT_EQ(lines.last(), QStringLiteral("Optimaler MTU-Wert = 1400"));
            EXPECT_TRUE(host.isVisible());
            // Only the refused close happened, and the measurement ran to its end.
            EXPECT_EQ(host.closeEvents, 1);
        }
        EXPECT_FALSE(host.page->IsMeasuring());
        EXPECT_EQ(fakes->handlesOpened, fakes->handlesClosed);
        context.dialogs = nullptr;
    }
}
