// An MTU set on an interface NetworkManager manages goes into its connection profile, and a
// backup puts the profile's value back. NetworkManager is python-dbusmock's stand-in on a
// private bus the test starts; the live MTU is kept in the test through the journal's seam.
#include "ChangeJournal.h"
#include "Messages.h"
#include "NetworkManagerSettings.h"
#include "SystemStore.h"
#include "tarn_REG.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <net/if.h>
#include <sys/prctl.h>

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// The interface must exist for an apply to go ahead; the loopback one always does.
const QString kInterface = QStringLiteral("lo");

// One private bus for the whole program: Qt keeps its system-bus connection for good.
QProcess* g_bus = nullptr;
QString g_skip;
QString g_python;

// A bus or mock left behind by a test that crashed would outlive it.
void endsWithTest(QProcess& process)
{
    // Runs in the child between fork and exec, so the kernel sends SIGTERM to the bus daemon or
    // mock when the test process dies, even where no TearDown runs.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// gtest calls its TearDown once, after every test of the program; it stops the private bus and
// waits at most five seconds for it to end.
class BusEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (g_bus) {
            g_bus->terminate();
            g_bus->waitForFinished(5000);
        }
    }
};
// Registering at static initialization puts the environment in place before any test runs; gtest
// owns the object, and the pointer is kept only so the call has somewhere to go.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BusEnvironment);

// Returns an empty string when the bus is up and otherwise the reason every test of the suite is
// skipped for.
QString startBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    // The distribution's python has the distribution's dbusmock, whatever python comes first.
    for (const QString& python :
         {QStandardPaths::findExecutable(QStringLiteral("python3")), QStringLiteral("/usr/bin/python3")})
        if (!python.isEmpty() && g_python.isEmpty() &&
            QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0)
            g_python = python;
    // Only a python whose dbusmock imports can run the mock; without one the suite is skipped
    // rather than failed.
    if (g_python.isEmpty())
        return QStringLiteral("python3-dbusmock is not installed");
    g_bus = new QProcess;
    endsWithTest(*g_bus);
    // The daemon runs with the session configuration but its address is exported as the system
    // bus's, so code that talks to the system bus lands on this private daemon. --nofork keeps it
    // a child that can be terminated, and --print-address writes its address as the first line of
    // output.
    g_bus->start(
        daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // Waits up to ten seconds for that address line.
    if (!g_bus->waitForStarted() || !g_bus->waitForReadyRead(10000))
        return QStringLiteral("dbus-daemon did not start");
    const QByteArray address = g_bus->readLine().trimmed();
    // Must be set before anything opens the system bus, which is why this runs from SetUpTestSuite
    // before the first test.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    return {};
}

class NetworkManagerProfile : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The bus is started once per program: a later suite neither restarts it nor retries after
        // a failure, since g_skip then stays set.
        if (!g_bus && g_skip.isEmpty())
            g_skip = startBus();
        // Registration lets these Qt types travel as D-Bus maps and arrays and lets qdbus_cast
        // read them back. It is needed for AddConnection, Update and the nested address list.
        qDBusRegisterMetaType<QVariantMap>();
        qDBusRegisterMetaType<ConnectionSettings>();
        qDBusRegisterMetaType<QList<uint>>();
        qDBusRegisterMetaType<QList<QList<uint>>>();
    }

    void SetUp() override
    {
        if (!g_skip.isEmpty())
            GTEST_SKIP() << qPrintable(g_skip);
        // The mock's error output appears in the test log; its standard output is never read.
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endsWithTest(mock);
        // --system puts the mock on the bus named by DBUS_SYSTEM_BUS_ADDRESS, that is the private
        // daemon.
        mock.start(g_python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                              QStringLiteral("--template"), QStringLiteral("networkmanager")});
        ASSERT_TRUE(mock.waitForStarted());
        // The mock is there when its name answers.
        bool up = false;
        // Polls for at most 100 × 50 ms, about five seconds.
        for (int i = 0; i < 100 && !up; ++i) {
            up = bus().interface()->isServiceRegistered(kService).value();
            if (!up)
                QThread::msleep(50);
        }
        ASSERT_TRUE(up) << "the NetworkManager mock did not start";

        journal = std::make_unique<ChangeJournal>(backups.path(), QStringLiteral("this-computer"), nullptr);
        ChangeJournal::KernelAccess access;
        // Plain kernel values are never read and every write reports success without effect. Only
        // the MTU goes through liveMtu, so apply and restore can be checked there.
        access.read = [](const QString&) { return std::optional<QString>(); };
        access.write = [](const QString&, const QString&, QString*) { return true; };
        // An interface missing from liveMtu reads as no value.
        access.readMtu = [this](const QString& name) -> std::optional<int> {
            const auto it = liveMtu.find(name);
            return it == liveMtu.end() ? std::nullopt : std::optional<int>(it->second);
        };
        access.writeMtu = [this](const QString& name, int mtu, QString*) {
            liveMtu[name] = mtu;
            return true;
        };
        journal->setKernelAccess(access);
        // The sysctl file and the network-service state both live under the temporary root. The
        // UnmanagedInterface test relies on this when it writes link files below root's run
        // directory.
        store = std::make_unique<KernelSystemStore>(
            *journal, root.filePath(QStringLiteral("etc/sysctl.d/90-linkpace.conf")), root.path());
        store->setNetworkServices(makeNetworkManagerSettings(), root.filePath(QStringLiteral("run")));
        adapters = {NetworkAdapter{kInterface, kInterface, AdapterKind::Wired}};
    }

    void TearDown() override
    {
        // Stops this test's mock; the bus itself lives on for the next test.
        if (mock.state() != QProcess::NotRunning) {
            mock.terminate();
            mock.waitForFinished(5000);
        }
        // The next test's mock takes the name; wait until this one has let go of it.
        for (int i = 0; i < 100 && bus().interface()->isServiceRegistered(kService).value(); ++i)
            QThread::msleep(50);
    }

    static QDBusConnection bus() { return QDBusConnection::systemBus(); }

    // Makes a blocking call to the NetworkManager name and returns the reply, which may be an
    // error message; most callers ignore the result.
    static QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        return bus().call(message);
    }

    // Gives an empty string for an error reply or a reply without arguments. An object path yields
    // its path; any other first argument is taken as text.
    static QString pathOf(const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QVariant value = reply.arguments().first();
        return value.canConvert<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path() : value.toString();
    }

    // A wired profile with an MTU and nested values that must come back as they were.
    QString addEthernet(quint32 mtu)
    {
        // The device is bound to kInterface, so managedConnection(kInterface) can find it once the
        // profile is listed as available.
        const QString device = pathOf(call(kManagerPath, kMock, QStringLiteral("AddEthernetDevice"),
                                           {QStringLiteral("eth"), kInterface, 100}));
        ConnectionSettings settings;
        settings[QStringLiteral("connection")] = {
            {QStringLiteral("id"), QStringLiteral("Kabel 1")},
            {QStringLiteral("uuid"), QStringLiteral("7c2a1b3e-1111-4a4a-9b9b-000000000001")},
            {QStringLiteral("type"), QStringLiteral("802-3-ethernet")}};
        // quint32 makes the MTU travel as an unsigned integer. The value 0 is the case the suite
        // names automatic.
        settings[QStringLiteral("802-3-ethernet")] = {{QStringLiteral("mtu"), QVariant::fromValue(mtu)}};
        // The nested list travels as an array of arrays;
        // UpdateKeepsTheProfilesOtherValuesWithTheirKinds checks that exactly this list and its
        // type survive an apply.
        settings[QStringLiteral("ipv4")] = {
            {QStringLiteral("method"), QStringLiteral("manual")},
            {QStringLiteral("addresses"),
             QVariant::fromValue(QList<QList<uint>>{{0x0100a8c0u, 24u, 0xfe00a8c0u}})}};
        const QString profile =
            pathOf(call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                        QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                        QStringLiteral("AddConnection"), {QVariant::fromValue(settings)}));
        // Lists the new profile in the device's AvailableConnections; without this the profile is
        // not tied to the interface. The value is wrapped in QDBusVariant because SetProperty
        // takes a variant.
        call(kManagerPath, kMock, QStringLiteral("SetProperty"),
             {device, QStringLiteral("org.freedesktop.NetworkManager.Device"),
              QStringLiteral("AvailableConnections"),
              QVariant::fromValue(
                  QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(profile)})))});
        return profile;
    }

    QString addWifi(quint32 mtu)
    {
        const QString device = pathOf(call(kManagerPath, kMock, QStringLiteral("AddWiFiDevice"),
                                           {QStringLiteral("wlan"), kInterface, 100}));
        call(kManagerPath, kMock, QStringLiteral("AddAccessPoint"),
             {device, QStringLiteral("ap"), QStringLiteral("Heimnetz"), QStringLiteral("02:00:00:00:00:01"),
              2u, 2412u, 54000u, QVariant::fromValue(uchar(80)), 0u});
        // The Wi-Fi profile is created without an MTU.
        const QString profile =
            pathOf(call(kManagerPath, kMock, QStringLiteral("AddWiFiConnection"),
                        {device, QStringLiteral("funk"), QStringLiteral("Heimnetz"), QString()}));
        // An MTU of 0 leaves the profile untouched; any other value is written with Update.
        if (mtu != 0) {
            ConnectionSettings settings;
            settings[QStringLiteral("802-11-wireless")] = {{QStringLiteral("mtu"), QVariant::fromValue(mtu)}};
            settings[QStringLiteral("connection")] = {};
            call(profile, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                 QStringLiteral("Update"), {QVariant::fromValue(settings)});
        }
        return profile;
    }

    // A new settings object on every call reads the profile's current state from the bus, through
    // the code under test. The result is nullopt when no connection is managed for the interface.
    static std::optional<quint32> profileMtu()
    {
        const std::unique_ptr<NetworkManagerSettings> manager = makeNetworkManagerSettings();
        const std::optional<ManagedConnection> connection = manager->managedConnection(kInterface);
        return connection ? manager->connectionMtu(*connection) : std::nullopt;
    }

    // The session covers only this apply; journal->backups() afterwards lists the backup that the
    // tests restore.
    void apply(int mtu)
    {
        SystemControls controls;
        controls.mtuMode = MtuMode::RadioButton_MTU2;
        controls.SpinEdit_MTU = mtu;
        ChangeSession session(journal.get(), QStringLiteral("MTU"));
        store->applyAdapterMtu(adapters, 1, controls);
    }

    // Runs the same apply inside journal->preview without a session. The tests check that this
    // leaves both the profile and liveMtu unchanged.
    QList<ChangeItem> preview(int mtu)
    {
        SystemControls controls;
        controls.mtuMode = MtuMode::RadioButton_MTU2;
        controls.SpinEdit_MTU = mtu;
        return journal->preview([&] { store->applyAdapterMtu(adapters, 1, controls); });
    }

    QProcess mock;
    QTemporaryDir backups;
    QTemporaryDir root;
    // The MTU that the kernel access reads and writes; lo starts at 1500.
    std::map<QString, int> liveMtu{{kInterface, 1500}};
    std::unique_ptr<ChangeJournal> journal;
    std::unique_ptr<KernelSystemStore> store;
    AdapterList adapters;
};

struct ProfileCase
{
    const char* name;
    const char* setting;
    // The profile's MTU before the apply; 0 means none is set.
    quint32 before;
};

class NetworkManagerProfileKinds : public NetworkManagerProfile,
                                   public ::testing::WithParamInterface<ProfileCase>
{
};

TEST_P(NetworkManagerProfileKinds, MtuGoesIntoTheProfileAndTheBackupPutsItBack)
{
    const ProfileCase& c = GetParam();
    // Any setting group other than the wired one builds a Wi-Fi profile.
    const QString profile = QLatin1String(c.setting) == QLatin1String("802-3-ethernet")
                                ? addEthernet(c.before)
                                : addWifi(c.before);
    ASSERT_FALSE(profile.isEmpty());
    const std::unique_ptr<NetworkManagerSettings> manager = makeNetworkManagerSettings();
    const std::optional<ManagedConnection> connection = manager->managedConnection(kInterface);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->setting, QLatin1String(c.setting));
    EXPECT_FALSE(connection->uuid.isEmpty());
    ASSERT_EQ(profileMtu(), c.before);

    // The preview lists the profile beside the live value and changes neither.
    const QList<ChangeItem> items = preview(1400);
    // The live value comes as its own InterfaceMtu item; this picks the profile's item.
    const auto profileItem = std::find_if(items.cbegin(), items.cend(), [](const ChangeItem& item) {
        return item.kind == ChangeItem::Kind::ProfileSetting;
    });
    ASSERT_NE(profileItem, items.cend());
    EXPECT_TRUE(profileItem->what.contains(connection->id));
    EXPECT_EQ(profileItem->oldText, QString::number(c.before));
    EXPECT_EQ(profileItem->newText, QStringLiteral("1400"));
    EXPECT_EQ(profileMtu(), c.before);
    EXPECT_EQ(liveMtu[kInterface], 1500);

    apply(1400);
    EXPECT_EQ(liveMtu[kInterface], 1400);
    EXPECT_EQ(profileMtu(), 1400u);

    const QList<BackupInfo> list = journal->backups();
    ASSERT_FALSE(list.isEmpty());
    QString error;
    // Only one apply ran, so the first backup is the one it made.
    ASSERT_TRUE(journal->restore(list.first().id, &error)) << qPrintable(error);
    EXPECT_EQ(profileMtu(), c.before);
    EXPECT_EQ(liveMtu[kInterface], 1500);
}

INSTANTIATE_TEST_SUITE_P(Profiles, NetworkManagerProfileKinds,
                         ::testing::Values(ProfileCase{"ethernet_automatic", "802-3-ethernet", 0},
                                           ProfileCase{"ethernet_fixed", "802-3-ethernet", 1492},
                                           ProfileCase{"wifi", "802-11-wireless", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkManagerProfile, UpdateKeepsTheProfilesOtherValuesWithTheirKinds)
{
    const QString profile = addEthernet(0);
    apply(1400);
    const QDBusMessage reply =
        call(profile, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
             QStringLiteral("GetSettings"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const ConnectionSettings settings = qdbus_cast<ConnectionSettings>(reply.arguments().first());
    const QVariant addresses = settings.value(QStringLiteral("ipv4")).value(QStringLiteral("addresses"));
    // The nested list arrives still marshalled. Its signature shows that the apply sent it back as
    // an array of arrays and not as some other type.
    ASSERT_TRUE(addresses.canConvert<QDBusArgument>());
    EXPECT_EQ(addresses.value<QDBusArgument>().currentSignature(), QStringLiteral("aau"));
    EXPECT_EQ(qdbus_cast<QList<QList<uint>>>(addresses),
              (QList<QList<uint>>{{0x0100a8c0u, 24u, 0xfe00a8c0u}}));
    EXPECT_EQ(settings.value(QStringLiteral("ipv4")).value(QStringLiteral("method")).toString(),
              QStringLiteral("manual"));
    EXPECT_EQ(settings.value(QStringLiteral("connection")).value(QStringLiteral("id")).toString(),
              QStringLiteral("Kabel 1"));
}

TEST_F(NetworkManagerProfile, RefusedProfileChangeIsReportedInTheProgramsWordsAndUndoesTheLiveValue)
{
    const QString profile = addEthernet(0);
    // What polkit's refusal looks like from NetworkManager.
    const QString denied =
        QStringLiteral("raise dbus.exceptions.DBusException('Insufficient privileges', "
                       "name='org.freedesktop.NetworkManager.Settings.Connection.PermissionDenied')");
    // Replaces both update methods on the profile with ones that raise the refusal. The arguments
    // are the interface, the method name, the input and output signatures, and the code to run.
    // Update takes the settings map only, while Update2 also takes flags and options and returns a
    // map.
    for (const char* method : {"Update", "Update2"})
        call(profile, kMock, QStringLiteral("AddMethod"),
             {QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"), QLatin1String(method),
              QLatin1String(qstrcmp(method, "Update") == 0 ? "a{sa{sv}}" : "a{sa{sv}}ua{sv}"),
              QLatin1String(qstrcmp(method, "Update") == 0 ? "" : "a{sv}"), denied});
    // The refusal must surface as a RegistryWriteError whose text uses the program's message, not
    // the one from D-Bus.
    try {
        apply(1400);
        FAIL() << "the apply went through";
    } catch (const tarn_REG::RegistryWriteError& e) {
        const QString text = e.text();
        EXPECT_TRUE(text.contains(msg::MESSAGE_SYSTEM_REASON_DENIED)) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("Insufficient privileges"))) << qPrintable(text);
    }
    // writeMtu had set 1400 before the profile was refused; 1500 shows that the live change was
    // undone.
    EXPECT_EQ(liveMtu[kInterface], 1500);
    EXPECT_EQ(profileMtu(), 0u);
}

TEST_F(NetworkManagerProfile, UnmanagedInterfaceIsLeftAloneWithANote)
{
    // Link state files are named by interface index, so lo's index must be known.
    const int index = int(::if_nametoindex(kInterface.toLatin1().constData()));
    ASSERT_GT(index, 0);
    const QString linkState = root.filePath(QStringLiteral("run/systemd/netif/links/%1").arg(index));
    struct Case
    {
        const char* name;
        const char* networkdState; // null: no file
        const QString* note;
    };
    // The ADMIN_STATE line alone decides the note. The comment line in the third case checks that
    // lines before it do not confuse the reader.
    const Case cases[] = {
        {"no service", nullptr, &msg::MESSAGE_SYSTEM_MTU_NOT_KEPT},
        {"networkd leaves it", "ADMIN_STATE=unmanaged\n", &msg::MESSAGE_SYSTEM_MTU_NOT_KEPT},
        {"networkd", "# This is private data. Do not parse.\nADMIN_STATE=configured\n",
         &msg::MESSAGE_SYSTEM_MTU_NETWORKD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file so each case starts from its own state.
        QFile::remove(linkState);
        if (c.networkdState) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(linkState).path()));
            QFile file(linkState);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.networkdState);
        }
        const QList<ChangeItem> items = preview(1400);
        // No NetworkManager device exists for lo in this test, so the live MTU is the only item.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first().kind, ChangeItem::Kind::InterfaceMtu);
        EXPECT_EQ(items.first().note, *c.note);
    }
    // The last case's file, configured by networkd, is still in place, and the apply still writes
    // the live value.
    apply(1400);
    EXPECT_EQ(liveMtu[kInterface], 1400);
    const QList<BackupInfo> list = journal->backups();
    ASSERT_FALSE(list.isEmpty());
    // The backup holds no profile item, because no profile was touched.
    for (const ChangeItem& item : list.first().items)
        EXPECT_NE(item.kind, ChangeItem::Kind::ProfileSetting);
}

} // namespace
