// The sub-page driven through its buttons, with a fake network behind it.
#include "Messages.h"
#include "MtuFakes.h"
#include "MtuPage.h"
#include "TestMachine.h"

#include "AppContext.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

QByteArray registryDigest(const TestMachine& machine)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(machine.folder(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(file.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

class MtuPageTest : public ::testing::Test
{
protected:
    MtuPageTest()
    {
        context.registry = &machine.registry();
        context.machine = &machine.machine();
        page = std::make_unique<MtuPage>(context);
        page->SetProbeServices(
            [this]() -> std::unique_ptr<platform::IcmpEcho> {
                return std::make_unique<FakeIcmpEcho>(record, answer);
            },
            [](const QByteArray&, platform::Ipv4Address& address) {
                address = {198, 18, 2, 2};
                return true;
            });
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    template <typename T> T* child(const char* name)
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* start() { return child<QPushButton>("Button_AutoMTU"); }
    QPushButton* stop() { return child<QPushButton>("Button_AutoMTU_Stop"); }
    QStringList logLines()
    {
        return child<QPlainTextEdit>("Memo_AutoMTU")->toPlainText().split(QLatin1Char('\n'));
    }

    TestMachine machine;
    AppContext context;
    std::shared_ptr<FakeProbeRecord> record = std::make_shared<FakeProbeRecord>();
    FakeIcmpEcho::Answer answer = pathWithMtu(1400);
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
    child<QSpinBox>("AdvSpinEdit_AutoMTU_TTL")->setValue(300);
    std::vector<bool> measuring;
    QObject::connect(page.get(), &MtuPage::measuringChanged, [&](bool on) { measuring.push_back(on); });

    QTest::mouseClick(start(), Qt::LeftButton);

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("IP ermitteln ") + child<QLineEdit>("Edit_AutoMTU_Server")->text());
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("Test abgeschlossen."),
                           QStringLiteral("Grösste nicht fragmentierte Paketgrösse = 1372"),
                           QStringLiteral("Optimaler MTU-Wert = 1400")}));
    EXPECT_EQ(record->ttls.front(), 44);
    EXPECT_EQ(measuring, (std::vector<bool>{true, false}));
    EXPECT_TRUE(start()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    EXPECT_FALSE(page->IsMeasuring());
    EXPECT_EQ(registryDigest(machine), before);
}

TEST_F(MtuPageTest, StopButtonEndsAMeasurementWhoseServerFellSilent)
{
    const auto path = pathWithMtu(1400);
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
    EXPECT_EQ(record->handlesOpened, record->handlesClosed);

    // The next measurement starts with a cleared stop flag.
    answer = pathWithMtu(1500);
    QTest::mouseClick(start(), Qt::LeftButton);
    EXPECT_EQ(logLines().last(), QStringLiteral("Optimaler MTU-Wert = 1500"));
}
