// "The system decides" on this computer gives back the administrator's value, not the kernel's
// default; a profile applied twice changes nothing the second time; the administrator's own
// lines in the drop-in stay; and an apply is made all or none, with the reason said.
#include "KernelState.h"
#include "Sandbox.h"

#include "../app/CommandLineRun.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "Kernel.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "SystemHelperChannel.h"
#include "SystemPage.h"
#include "SystemStore.h"
#include "TestPaths.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
const QString kDropIn = platform::kernelDropInPath();
const QByteArray kForeign = "# the administrator's own\nnet.core.somaxconn = 1024\n";

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

bool ip(const QByteArray& shellArguments)
{
    // Through the shell, so that a name can hold any byte (printf's octal escapes).
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1("ip " + shellArguments)});
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// A folder read-only while the object lives: bound over itself, read-only, in the test's own
// mount namespace (the programs the test starts share it).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const char* path) : m_path(path)
    {
        m_ok = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() { ::umount2(m_path, MNT_DETACH); }
    bool ok() const { return m_ok; }

private:
    const char* m_path;
    bool m_ok = false;
};

class ThisComputerSystemDecides : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        ResetSandboxKernel(QStringLiteral("64"), 1500);
        for (const QString& name : QDir(QStringLiteral("/etc/sysctl.d")).entryList(QDir::Files))
            QFile::remove(QStringLiteral("/etc/sysctl.d/") + name);
        QFile::remove(QStringLiteral("/etc/sysctl.conf"));
    }

    ProgramRun linkpace(const QString& dataHome, QStringList arguments)
    {
        arguments << QStringLiteral("--this-computer") << QStringLiteral("--machine")
                  << dir.filePath(QStringLiteral("m"));
        return RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome));
    }

    // The kernel's values, the MTUs of the sandbox's interfaces and the drop-in file.
    QStringList snapshot() const
    {
        QStringList values;
        for (const QString& name : {kernel_param::DefaultTtl, kernel_param::Sack, kernel_param::WindowScaling,
                                    kernel_param::Timestamps, kernel_param::NoPmtuDiscovery,
                                    kernel_param::MtuProbing, kernel_param::ReceiveMemory})
            values << name + QLatin1Char('=') +
                          platform::readKernelParameter(name).value_or(QStringLiteral("?"));
        for (const platform::KernelInterface& iface : platform::listKernelInterfaces())
            values << iface.name + QLatin1Char('=') + QString::number(iface.mtu);
        values << QString::fromUtf8(readAll(kDropIn));
        return values;
    }

    QTemporaryDir dir;
};

// The administrator set the TTL (in a file read before or after the program's, or only live);
// the LAN profile lets the system decide it. Neither the first run nor the second touches it,
// and the administrator's own lines in the program's file stay as they are.
TEST_F(ThisComputerSystemDecides, RepeatedProfileKeepsTheAdministratorsValues)
{
    const struct
    {
        const char* what;
        const char* file; // the administrator's file, or nullptr
        const char* ttl;
    } cases[] = {
        {"a file read before the program's", "/etc/sysctl.d/50-admin.conf", "77"},
        {"a file read after the program's", "/etc/sysctl.d/99-admin.conf", "80"},
        {"/etc/sysctl.conf", "/etc/sysctl.conf", "81"},
        {"a live value only", nullptr, "77"},
    };
    for (const auto& c : cases) {
        SetUp();
        QTemporaryDir data;
        if (c.file)
            writeFile(QString::fromLatin1(c.file), QByteArray("net.ipv4.ip_default_ttl = ") + c.ttl + "\n");
        ASSERT_TRUE(platform::writeKernelParameter(kernel_param::DefaultTtl, QString::fromLatin1(c.ttl)));
        writeFile(kDropIn, kForeign);

        for (int run = 1; run <= 2; ++run) {
            const ProgramRun applied =
                linkpace(data.path(), {QStringLiteral("--apply-profile"), QStringLiteral("lan"),
                                       QStringLiteral("--adapter"), QStringLiteral("all")});
            ASSERT_TRUE(applied.started) << qPrintable(applied.startError);
            EXPECT_EQ(applied.exitCode, 0) << c.what << ", run " << run << "\n"
                                           << qPrintable(applied.out) << qPrintable(applied.err);
            EXPECT_EQ(platform::readKernelParameter(kernel_param::DefaultTtl), QString::fromLatin1(c.ttl))
                << c.what << ", run " << run;
            EXPECT_FALSE(applied.out.contains(QStringLiteral("ip_default_ttl")))
                << c.what << ", run " << run << "\n"
                << qPrintable(applied.out);
            const QByteArray dropIn = readAll(kDropIn);
            EXPECT_FALSE(dropIn.contains("ip_default_ttl")) << c.what << ", run " << run << "\n"
                                                            << dropIn.constData();
            EXPECT_TRUE(dropIn.contains(kForeign)) << c.what << ", run " << run << "\n" << dropIn.constData();
        }
        // The second run found nothing left to change.
        const ProgramRun again = linkpace(data.path(), {QStringLiteral("--apply-profile"),
                                                        QStringLiteral("lan"), QStringLiteral("--adapter"),
                                                        QStringLiteral("all"), QStringLiteral("--dry-run")});
        EXPECT_TRUE(again.out.contains(GermanText(msg::MESSAGE_NO_CHANGES))) << c.what << "\n"
                                                                             << qPrintable(again.out);
        if (c.file)
            QFile::remove(QString::fromLatin1(c.file));
    }
}

// A value the program set, let back to the system, returns to what the system's own
// configuration gives; the program's own line goes and the foreign ones stay in their place.
TEST_F(ThisComputerSystemDecides, TheProgramsLineGoesAndTheConfiguredValueComesBack)
{
    writeFile(QStringLiteral("/etc/sysctl.d/50-admin.conf"), "net.ipv4.ip_default_ttl = 77\n");
    ASSERT_TRUE(platform::writeKernelParameter(kernel_param::DefaultTtl, QStringLiteral("77")));
    writeFile(kDropIn, "# mine\nnet.ipv4.ip_default_ttl = 90\nnet.core.somaxconn = 1024\n");
    QTemporaryDir backups;
    ChangeJournal journal(backups.path(), QStringLiteral("this-computer"), nullptr);
    KernelSystemStore store(journal, kDropIn);

    SystemControls c;
    store.readSystemSettings(c);
    EXPECT_EQ(c.ttlMode, TtlMode::RadioButton_TTL1);
    EXPECT_EQ(c.SpinEdit_TTL, 77);
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 128;
    journal.beginSession(QStringLiteral("fixed"));
    store.applySystemSettings(c);
    journal.endSession();
    EXPECT_EQ(platform::readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("128"));
    const QByteArray fixed = readAll(kDropIn);
    EXPECT_TRUE(fixed.endsWith("# mine\nnet.ipv4.ip_default_ttl = 128\nnet.core.somaxconn = 1024\n"))
        << fixed.constData();

    c.ttlMode = TtlMode::RadioButton_TTL1;
    journal.beginSession(QStringLiteral("system"));
    store.applySystemSettings(c);
    journal.endSession();
    EXPECT_EQ(platform::readKernelParameter(kernel_param::DefaultTtl), QStringLiteral("77"));
    EXPECT_EQ(readAll(kDropIn), QByteArray("# mine\nnet.core.somaxconn = 1024\n"));
}

// A file read after the program's sets the parameter again at the next start: the list of
// changes says so beside the change.
TEST_F(ThisComputerSystemDecides, PreviewNamesAFileThatOverrulesTheChoice)
{
    writeFile(QStringLiteral("/etc/sysctl.d/99-admin.conf"), "net.ipv4.ip_default_ttl = 80\n");
    QTemporaryDir backups;
    ChangeJournal journal(backups.path(), QStringLiteral("this-computer"), nullptr);
    KernelSystemStore store(journal, kDropIn);
    SystemControls c;
    store.readSystemSettings(c);
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 128;
    const QList<ChangeItem> items = journal.preview([&] { store.applySystemSettings(c); });
    const QString note = msg::MESSAGE_SYSTEM_NEXT_START.arg(QStringLiteral("/etc/sysctl.d/99-admin.conf"),
                                                            QStringLiteral("80"));
    bool noted = false;
    for (const ChangeItem& item : items) {
        if (item.what == kernel_param::DefaultTtl)
            noted = item.note == note;
        else
            EXPECT_TRUE(item.note.isEmpty()) << qPrintable(item.what);
    }
    EXPECT_TRUE(noted);
    const QString text = DescribeChanges(items);
    EXPECT_TRUE(text.contains(QStringLiteral("net.ipv4.ip_default_ttl: 64 → 128\n   ") + note))
        << qPrintable(text);
}

// A read-only /etc/sysctl.d: the kernel's values that went first are put back, the MTUs are
// never changed, and the message names the file and why.
TEST_F(ThisComputerSystemDecides, ReadOnlyDropInFolderChangesNothing)
{
    QTemporaryDir data;
    const QStringList before = snapshot();
    ReadOnlyFolder readOnly("/etc/sysctl.d");
    ASSERT_TRUE(readOnly.ok());
    const ProgramRun run = linkpace(data.path(), {QStringLiteral("--apply-profile"), QStringLiteral("wlan"),
                                                  QStringLiteral("--adapter"), QStringLiteral("all")});
    ASSERT_TRUE(run.started) << qPrintable(run.startError);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(snapshot(), before);
    const QString expected = GermanText(msg::MESSAGE_SYSTEM_CHANGE_UNDONE)
                                 .arg(kDropIn, GermanText(msg::MESSAGE_SYSTEM_REASON_READONLY));
    EXPECT_TRUE(run.err.contains(expected)) << qPrintable(run.err) << "\n" << qPrintable(expected);
}

// The interfaces were listed, then one vanished before its MTU was set: the kernel's values the
// same apply already changed through the helper are put back.
TEST_F(ThisComputerSystemDecides, VanishedInterfaceChangesNothing)
{
    ASSERT_TRUE(ip("link add lp-gone0 type veth peer name lp-gone1"));
    QTemporaryDir backups;
    ChangeJournal journal(backups.path(), QStringLiteral("this-computer"), nullptr);
    SystemHelperChannel channel(QStringLiteral(LINKPACE_BIN_DIR "/linkpace-system-helper"), -1);
    journal.setSystemChannel(&channel);
    KernelSystemStore store(journal, kDropIn);
    const AdapterList adapters = store.adapters();
    SystemControls c;
    store.readSystemSettings(c);
    store.readAdapterMtu(adapters, 0, c);
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 99;
    c.mtuMode = MtuMode::RadioButton_MTU2;
    c.SpinEdit_MTU = 1400;
    // A veth pair goes as a whole: the first of the two in the list is the one found missing.
    QString vanished;
    for (const NetworkAdapter& adapter : adapters)
        if (vanished.isEmpty() && adapter.InterfaceKey.startsWith(QLatin1String("lp-gone")))
            vanished = adapter.InterfaceKey;
    ASSERT_TRUE(ip("link del lp-gone0"));
    const QStringList before = snapshot();

    QString error;
    {
        ChangeSession session(&journal, QStringLiteral("profile"));
        try {
            // The order of a profile run: the system's values first, then the MTUs.
            store.applySystemSettings(c);
            store.applyAdapterMtu(adapters, 0, c);
        } catch (const tarn_REG::RegistryWriteError& refused) {
            error = refused.text();
        }
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(error, msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(vanished + QStringLiteral(" (MTU)"),
                                                           msg::MESSAGE_SYSTEM_REASON_NO_INTERFACE));
}

// Interface names are the kernel's bytes, whatever they are: shown, read and changed as such.
TEST_F(ThisComputerSystemDecides, OddInterfaceNamesAreTheKernelsBytes)
{
    const QList<QByteArray> names{QByteArray("lp-\xc3\xa9"
                                             "1"),
                                  QByteArray("lp-\xe9x")};
    for (const QByteArray& raw : names)
        EXPECT_EQ(platform::interfaceNameBytes(platform::interfaceNameText(raw)), raw)
            << raw.toHex().constData();
    EXPECT_EQ(platform::interfaceNameText("lp-\xc3\xa9"
                                          "1"),
              QStringLiteral("lp-é1"));

    ASSERT_TRUE(ip("link add \"$(printf 'lp-\\303\\2511')\" type veth peer name lp-odd1"));
    ASSERT_TRUE(ip("link add \"$(printf 'lp-\\351x')\" type veth peer name lp-odd2"));
    QStringList listed;
    for (const platform::KernelInterface& iface : platform::listKernelInterfaces()) {
        if (!names.contains(iface.rawName))
            continue;
        listed << iface.name;
        EXPECT_EQ(iface.mtu, 1500) << iface.rawName.toHex().constData();
        EXPECT_EQ(platform::interfaceNameBytes(iface.name), iface.rawName);
    }
    EXPECT_EQ(listed.size(), 2);

    QTemporaryDir data;
    const ProgramRun run = linkpace(data.path(), {QStringLiteral("--apply-profile"), QStringLiteral("wlan"),
                                                  QStringLiteral("--adapter"), QStringLiteral("all")});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out) << qPrintable(run.err);
    for (const QString& name : std::as_const(listed))
        EXPECT_EQ(platform::interfaceMtu(name), 1492)
            << platform::interfaceNameBytes(name).toHex().constData();
    ip("link del lp-odd1");
    ip("link del lp-odd2");
}

// On this computer the TTL field takes 1 to 255, and the store refuses anything else before it
// changes a thing.
TEST_F(ThisComputerSystemDecides, TtlAboveTheKernelsLimitIsRefused)
{
    QTemporaryDir backups;
    ChangeJournal journal(backups.path(), QStringLiteral("this-computer"), nullptr);
    KernelSystemStore store(journal, kDropIn);
    ScriptedDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.target = TargetKind::ThisComputer;
    context.journal = &journal;
    context.systemStore = &store;
    context.mayChangeSystem = true;
    SystemPage page(context);
    auto* field = page.findChild<QSpinBox*>(QStringLiteral("SpinEdit_TTL"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->maximum(), 255);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("300"));
    EXPECT_NE(field->value(), 300);
    EXPECT_LE(field->value(), 255);

    SystemControls c;
    store.readSystemSettings(c);
    c.ttlMode = TtlMode::RadioButton_TTL2;
    c.SpinEdit_TTL = 300;
    c.CheckBox_SackOpts = !c.CheckBox_SackOpts;
    const QStringList before = snapshot();
    QString error;
    try {
        ChangeSession session(&journal, QStringLiteral("ttl"));
        store.applySystemSettings(c);
    } catch (const tarn_REG::RegistryWriteError& refused) {
        error = refused.text();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(error, msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(
                         kernel_param::DefaultTtl,
                         msg::MESSAGE_SYSTEM_OUT_OF_RANGE.arg(QStringLiteral("TTL"), QStringLiteral("1"),
                                                              QStringLiteral("255"))));
}

} // namespace
