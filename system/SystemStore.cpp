/*
 * Two stores behind the System page's interface. The registry store hands each read to the free
 * functions of SystemSettings and wraps each apply in a registry transaction that is committed
 * only when the apply returns without throwing. The kernel store reads and writes kernel
 * parameters, interface MTUs, NetworkManager profiles and one drop-in file, all through the
 * ChangeJournal. Each write outside a preview first records the value it replaces in m_pending.
 * flushSystemChanges moves m_pending into m_made for the journal's current session, and abandon
 * puts both back before raising RegistryWriteError.
 */
#include "SystemStore.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "Kernel.h"
#include "Messages.h"
#include "NetworkManagerSettings.h"
#include "SysctlConfig.h"
#include "tarn_REG.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

// ----- the machine folder --------------------------------------------------------------------
// Each apply's registry writes are saved together, each hive once.

AdapterList RegistrySystemStore::adapters()
{
    return ReadAdapterList(*m_context.registry);
}

void RegistrySystemStore::readAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                         SystemControls& controls)
{
    ::ReadAdapterMtu(*m_context.registry, adapters, selectedEntry, controls);
}

void RegistrySystemStore::readSystemSettings(SystemControls& controls)
{
    ::ReadSystemSettings(m_context, controls);
}

void RegistrySystemStore::applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                          const SystemControls& controls)
{
    // commit() is reached only when the apply returns; a RegistryWriteError thrown at a refused
    // write leaves this scope before it.
    tarn_REG::RegTransaction transaction(m_context.registry);
    ::ApplyAdapterMtu(*m_context.registry, adapters, selectedEntry, controls);
    transaction.commit();
}

void RegistrySystemStore::applySystemSettings(const SystemControls& controls)
{
    tarn_REG::RegTransaction transaction(m_context.registry);
    ::ApplySystemSettings(m_context, controls);
    transaction.commit();
}

void RegistrySystemStore::applyQosSetting(const SystemControls& controls)
{
    tarn_REG::RegTransaction transaction(m_context.registry);
    ::ApplyQosSetting(m_context, controls);
    transaction.commit();
}

void RegistrySystemStore::applyAdminShares(const SystemControls& controls)
{
    tarn_REG::RegTransaction transaction(m_context.registry);
    ::ApplyAdminShares(m_context, controls);
    transaction.commit();
}

// ----- this computer -------------------------------------------------------------------------

namespace {

// What the kernel has when nobody changed it.
QString kernelDefault(const QString& parameter)
{
    using namespace kernel_param;
    // Each parameter's default has as many numbers as its live value: one for the flags and the
    // TTL, three for tcp_rmem. An unknown parameter gets an empty string, which parses to no
    // numbers.
    if (parameter == DefaultTtl)
        return QStringLiteral("64");
    if (parameter == WindowScaling || parameter == Timestamps || parameter == Sack)
        return QStringLiteral("1");
    if (parameter == NoPmtuDiscovery || parameter == MtuProbing)
        return QStringLiteral("0");
    if (parameter == ReceiveMemory)
        return QStringLiteral("4096 131072 6291456");
    return {};
}

// These are the only parameters the drop-in's lines are rewritten for, and new lines are appended
// in this order.
const QStringList& ownedParameters()
{
    using namespace kernel_param;
    static const QStringList list{DefaultTtl,      WindowScaling, Timestamps,   Sack,
                                  NoPmtuDiscovery, MtuProbing,    ReceiveMemory};
    return list;
}

// Any part that is not an integer empties the whole result, so "4096 x 6291456" gives {} rather
// than two numbers; empty text also gives {}.
QList<qint64> numbers(const QString& text)
{
    QList<qint64> list;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok)
            return {};
        list << n;
    }
    return list;
}

// "4096 131072 6291456" gives 131072. Any other count of numbers gives 0, which the callers take
// as "no window".
qint64 receiveWindowOf(const QString& rmem)
{
    const QList<qint64> parts = numbers(rmem);
    return parts.size() == 3 ? parts.at(1) : 0;
}

// The clamp runs on 64 bits, so the narrowing to int cannot wrap: 70000 within 1..255 gives 255.
int field(qint64 value, int low, int high)
{
    return int(std::clamp<qint64>(value, low, high));
}

} // namespace

KernelSystemStore::KernelSystemStore(ChangeJournal& journal, QString dropInPath, QString sysctlRoot)
    : m_journal(journal), m_dropInPath(std::move(dropInPath)), m_sysctlRoot(std::move(sysctlRoot))
{
}

// The drop-in's path as seen from inside the sysctl root. With root "/tmp/t" and drop-in
// "/tmp/t/etc/sysctl.d/x.conf" this gives "/etc/sysctl.d/x.conf". When the root is "/" or the
// drop-in lies outside the root, the path is returned as it stands.
QString KernelSystemStore::shownDropIn() const
{
    const QString root = QDir::cleanPath(m_sysctlRoot);
    if (root == QLatin1String("/") || !m_dropInPath.startsWith(root + QLatin1Char('/')))
        return m_dropInPath;
    return m_dropInPath.mid(root.size());
}

QString KernelSystemStore::systemValue(const QString& parameter) const
{
    // A value of the configuration that the kernel could not take is no value to go back to.
    const auto usable = [&](const QString& value) {
        // A value counts when it has as many numbers as the kernel default (so a one-number
        // tcp_rmem is rejected) and, for the TTL, lies within 1..255.
        const QList<qint64> parts = numbers(value);
        return !parts.isEmpty() && parts.size() == numbers(kernelDefault(parameter)).size() &&
               (parameter != kernel_param::DefaultTtl ||
                (parts.first() >= 1 && parts.first() <= kKernelTtlMax));
    };
    // The drop-in is named to SysctlConfig so that the program's own line is not taken as the
    // system's value.
    const SysctlConfig config(m_sysctlRoot);
    if (const std::optional<SysctlSetting> setting = config.valueAtStart(parameter, shownDropIn());
        setting && usable(setting->value))
        return setting->value;
    // The journal's recorded original is returned without the usable check.
    if (const std::optional<QString> original = m_journal.originalKernelParameter(parameter))
        return *original;
    // Never changed by the program: what it holds now is the administrator's or the kernel's.
    if (const std::optional<QString> now = m_journal.kernelParameter(parameter); now && usable(*now))
        return *now;
    return kernelDefault(parameter);
}

// The journal's MTU from before the program first changed the interface, else 1500.
int KernelSystemStore::systemMtu(const QString& interfaceName) const
{
    return m_journal.originalInterfaceMtu(interfaceName).value_or(kWindowsMtu);
}

// Only a value that is exactly one integer counts; an absent, non-numeric or many-number value
// gives the fallback.
qint64 KernelSystemStore::number(const QString& parameter, qint64 fallback) const
{
    const QList<qint64> parts = numbers(m_journal.kernelParameter(parameter).value_or(QString()));
    return parts.size() == 1 ? parts.first() : fallback;
}

AdapterList KernelSystemStore::adapters()
{
    AdapterList list;
    // The interface name fills both of the adapter's first two fields. The wireless flag wins over
    // the ethernet flag; an interface with neither is Other.
    for (const platform::KernelInterface& iface : platform::listKernelInterfaces()) {
        // The name stands for the kernel's bytes exactly (platform::interfaceNameBytes).
        NetworkAdapter adapter{iface.name, iface.name, AdapterKind::Other};
        if (iface.wireless)
            adapter.kind = AdapterKind::Wireless;
        else if (iface.ethernet)
            adapter.kind = AdapterKind::Wired;
        list.append(adapter);
    }
    return list;
}

void KernelSystemStore::readAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                       SystemControls& controls)
{
    // Reset first, so an unknown entry, an empty adapter list or an unreadable MTU shows 1500
    // under the system choice.
    controls.SpinEdit_MTU = kWindowsMtu;
    controls.mtuMode = MtuMode::RadioButton_MTU1;
    QString name;
    // Entry 0 stands for every adapter, and it shows the first adapter's MTU.
    if (selectedEntry == 0 && !adapters.isEmpty())
        name = adapters.first().InterfaceKey;
    else if (selectedEntry >= 1 && selectedEntry <= adapters.size())
        name = adapters.at(selectedEntry - 1).InterfaceKey;
    if (name.isEmpty())
        return;
    const std::optional<int> mtu = m_journal.interfaceMtu(name);
    if (!mtu)
        return;
    controls.SpinEdit_MTU = field(*mtu, kMtuMin, kMtuMax);
    // Fixed is chosen only when the live MTU differs from the original. For example, live 9000
    // against original 1500 shows 9000 as fixed; live 1500 against 1500 shows the system choice.
    if (*mtu != systemMtu(name))
        controls.mtuMode = MtuMode::RadioButton_MTU2;
}

void KernelSystemStore::readSystemSettings(SystemControls& controls)
{
    using namespace kernel_param;
    // The live middle value wins; when it is absent or malformed (0), the system's window is shown
    // under the system choice.
    const qint64 window = receiveWindowOf(m_journal.kernelParameter(ReceiveMemory).value_or(QString()));
    const qint64 systemWindow = receiveWindowOf(systemValue(ReceiveMemory));
    controls.SpinEdit_RWIN = field(window > 0 ? window : systemWindow, kRwinMin, kRwinMax);
    // Example: live "4096 262144 6291456" against a system middle of 131072 shows 262144 with the
    // fixed choice (RWIN3).
    controls.rwinMode =
        window > 0 && window != systemWindow ? RwinMode::RadioButton_RWIN3 : RwinMode::RadioButton_RWIN1;

    const qint64 systemTtl = systemValue(DefaultTtl).toLongLong();
    const qint64 ttl = number(DefaultTtl, systemTtl);
    // The TTL is clamped to the kernel's 255, not to the page's own limit.
    controls.SpinEdit_TTL = field(ttl, kTtlMin, kKernelTtlMax);
    controls.ttlMode = ttl != systemTtl ? TtlMode::RadioButton_TTL2 : TtlMode::RadioButton_TTL1;

    // The box is checked when ip_no_pmtu_disc is 0, the inverse of the parameter. Each fallback is
    // the kernel default listed in kernelDefault.
    controls.CheckBox_PMTUDiscovery = number(NoPmtuDiscovery, 0) == 0;
    controls.CheckBox_PMTU_BlackHole = number(MtuProbing, 0) != 0;
    controls.CheckBox_SackOpts = number(Sack, 1) != 0;
    // One box stands for both parameters; it shows checked when either is on, and an apply writes
    // both from it.
    controls.CheckBox_Tcp1323Opts = number(WindowScaling, 1) != 0 || number(Timestamps, 1) != 0;

    // No bandwidth reservation, network search or administrative shares on this computer.
    controls.CheckBox_Network_NonBestEffortLimit = false;
    controls.CheckBox_Network_NonBestEffortLimit_Enabled = false;
    controls.AdvSpinEdit_Network_NonBestEffortLimit = kDefaultQosLimit;
    controls.CheckBox_Network_NoNetcrawling = false;
    controls.CheckBox_Network_NoNetcrawling_Enabled = false;
    controls.CheckBox_Network_AutoShareWks = false;
    controls.CheckBox_Network_AutoShareWks_Enabled = false;
}

// An entry whose name is already present keeps the receiver's value, and the file is taken only
// when the receiver has none. Adding newer records to older ones therefore keeps the older state.
void KernelSystemStore::Prior::add(const Prior& other)
{
    // The earliest state of each thing is the one to go back to.
    for (const auto& entry : other.parameters) {
        const bool known = std::any_of(parameters.cbegin(), parameters.cend(),
                                       [&](const auto& p) { return p.first == entry.first; });
        if (!known)
            parameters.append(entry);
    }
    for (const auto& entry : other.mtus) {
        const bool known =
            std::any_of(mtus.cbegin(), mtus.cend(), [&](const auto& m) { return m.first == entry.first; });
        if (!known)
            mtus.append(entry);
    }
    if (other.hasFile && !hasFile) {
        hasFile = true;
        file = other.file;
    }
}

void KernelSystemStore::set(const QString& parameter, const QString& value)
{
    // An unchanged value is neither recorded nor written, so it is not put back later.
    const std::optional<QString> before = m_journal.kernelParameter(parameter);
    if (before == value)
        return;
    // A preview records nothing: abandon then throws without putting anything back.
    if (!m_journal.previewing())
        m_pending.add(Prior{{{parameter, before}}, {}, false, {}});
    QString error;
    if (!m_journal.setKernelParameter(parameter, value, &error))
        abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(parameter, error));
}

void KernelSystemStore::setMtu(const QString& name, int mtu)
{
    // An interface whose MTU cannot be read is changed without a record, so nothing is put back
    // for it.
    const std::optional<int> before = m_journal.interfaceMtu(name);
    if (before == mtu)
        return;
    if (!m_journal.previewing() && before)
        m_pending.add(Prior{{}, {{name, *before}}, false, {}});
    QString error;
    if (!m_journal.setInterfaceMtu(name, mtu, &error))
        abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(name + QStringLiteral(" (MTU)"), error));
}

void KernelSystemStore::writeDropIn(const QByteArray& text)
{
    const std::optional<QByteArray> current = m_journal.readFile(m_dropInPath);
    // Empty text means "no file": the write is skipped when the file is already absent, or when it
    // already holds exactly this text.
    if (text.isEmpty() ? !current : current == text)
        return;
    if (!m_journal.previewing())
        m_pending.add(Prior{{}, {}, true, current});
    QString error;
    const bool done = text.isEmpty() ? m_journal.removeFile(m_dropInPath, &error)
                                     : m_journal.writeFile(m_dropInPath, text, &error);
    if (!done)
        abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(m_dropInPath, error));
}

bool KernelSystemStore::putBack(const Prior& prior, QString* error)
{
    // Every entry is tried even after a failure, with `ok` gathering the results. A parameter that
    // had no value before is left as it is.
    bool ok = true;
    for (const auto& [name, value] : prior.parameters)
        if (value && m_journal.kernelParameter(name) != value)
            ok = m_journal.setKernelParameter(name, *value, error) && ok;
    for (const auto& [name, mtu] : prior.mtus)
        if (m_journal.interfaceMtu(name) != mtu)
            ok = m_journal.setInterfaceMtu(name, mtu, error) && ok;
    if (prior.hasFile && m_journal.readFile(m_dropInPath) != prior.file)
        ok = (prior.file ? m_journal.writeFile(m_dropInPath, *prior.file, error)
                         : m_journal.removeFile(m_dropInPath, error)) &&
             ok;
    // The flush is called first, so it runs even when an earlier step failed.
    return m_journal.flushSystemChanges(error) && ok;
}

void KernelSystemStore::abandon(const QString& text)
{
    // In a preview nothing was recorded or made, so the error is raised as it is.
    if (m_journal.previewing())
        throw tarn_REG::RegistryWriteError(text, tarn_REG::RegistryWriteError::Reason::Shown);
    // What this apply set but the system did not take goes back too: made here already (without
    // a helper) or only collected, it must not be made later.
    Prior prior = m_pending;
    // The changes in m_made are put back only while the journal is still in the session that made
    // them.
    if (m_session != 0 && m_session == m_journal.sessionNumber())
        prior.add(m_made);
    // Both records are cleared before putBack, so a second failure cannot put the same values back
    // again.
    m_pending = {};
    m_made = {};
    QString error;
    // The raised text always begins with the cause; when putting back fails as well, the failure
    // message follows on a new line.
    if (!prior.isEmpty() && !putBack(prior, &error))
        throw tarn_REG::RegistryWriteError(text + QLatin1Char('\n') +
                                               msg::MESSAGE_SYSTEM_CHANGE_FAILED.arg(error),
                                           tarn_REG::RegistryWriteError::Reason::Shown);
    throw tarn_REG::RegistryWriteError(text, tarn_REG::RegistryWriteError::Reason::Shown);
}

void KernelSystemStore::flushSystemChanges()
{
    if (m_journal.previewing())
        return;
    const quint64 session = m_journal.sessionNumber();
    // A new session, or session 0, discards m_made, whose changes belong to a session that is no
    // longer open.
    if (session == 0 || session != m_session) {
        m_made = {};
        m_session = session;
    }
    // Where a helper makes the changes, they are made here, all at once, and its refusal is the
    // apply's. The helper has put back what it made of them itself.
    QString error;
    if (!m_journal.flushSystemChanges(&error)) {
        // Pending is cleared before abandon, so only what earlier flushes made goes back; the
        // helper already undid its part.
        m_pending = {};
        abandon(error);
    }
    // Reached only after a successful flush, since abandon never returns.
    m_made.add(m_pending);
    m_pending = {};
}

void KernelSystemStore::applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                        const SystemControls& controls)
{
    QStringList names;
    // -1 or an out-of-range entry gives no names, so nothing is set and keepMtus has nothing to
    // do.
    if (selectedEntry == 0)
        for (const NetworkAdapter& adapter : adapters)
            names << adapter.InterfaceKey;
    else if (selectedEntry >= 1 && selectedEntry <= adapters.size())
        names << adapters.at(selectedEntry - 1).InterfaceKey;
    // Every interface is there before any of them changes.
    for (const QString& name : std::as_const(names))
        if (!platform::interfaceMtu(name))
            abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(name + QStringLiteral(" (MTU)"),
                                                          msg::MESSAGE_SYSTEM_REASON_NO_INTERFACE));
    // The system choice writes each interface's original MTU, or 1500 when none was recorded.
    for (const QString& name : std::as_const(names))
        setMtu(name, controls.mtuMode == MtuMode::RadioButton_MTU2 ? controls.SpinEdit_MTU : systemMtu(name));
    // The live MTUs are flushed before any profile is touched; a refused flush throws here, and no
    // profile is written.
    flushSystemChanges();
    // The profiles change only after the live values are made, so a profile failure can put back
    // both.
    keepMtus(names, controls);
}

void KernelSystemStore::setNetworkServices(std::unique_ptr<NetworkManagerSettings> networkManager,
                                           QString runRoot)
{
    // The journal's read and write closures hold this raw pointer. It stays valid only while
    // m_networkManager keeps this manager, up to the next call here.
    m_networkManager = std::move(networkManager);
    m_runRoot = std::move(runRoot);
    NetworkManagerSettings* manager = m_networkManager.get();
    // No manager: the journal loses profile access altogether.
    if (!manager) {
        m_journal.setProfileAccess({});
        return;
    }
    // A backup names the profile by its key alone, so that a restore finds it again.
    ChangeJournal::ProfileAccess access;
    access.read = [manager](const QString& key) -> std::optional<QString> {
        const std::optional<ManagedConnection> connection = connectionOfProfileMtuKey(key);
        const std::optional<quint32> mtu = connection ? manager->connectionMtu(*connection) : std::nullopt;
        // A key that names no connection, or a connection with no MTU, reads as absent.
        return mtu ? std::optional<QString>(QString::number(*mtu)) : std::nullopt;
    };
    access.write = [manager](const QString& key, const QString& value, QString* error) {
        const std::optional<ManagedConnection> connection = connectionOfProfileMtuKey(key);
        bool ok = false;
        const uint mtu = value.toUInt(&ok);
        // A key that names no connection, or a value that is not an unsigned number, is refused
        // with the value reason, and the manager is never reached.
        if (!connection || !ok) {
            if (error)
                *error = msg::MESSAGE_SYSTEM_REASON_VALUE;
            return false;
        }
        return manager->setConnectionMtu(*connection, mtu, error);
    };
    m_journal.setProfileAccess(access);
}

void KernelSystemStore::keepMtus(const QStringList& names, const SystemControls& controls)
{
    struct Saved
    {
        QString key, what, before;
    };
    QList<Saved> changed;
    for (const QString& name : names) {
        const std::optional<ManagedConnection> connection =
            m_networkManager ? m_networkManager->managedConnection(name) : std::nullopt;
        // Only a note is kept, naming networkd where it manages the link.
        if (!connection) {
            // The live value is all there is: the next reconnect sets the link's own again.
            m_journal.noteInterfaceMtu(name, networkdManages(name, m_runRoot)
                                                 ? msg::MESSAGE_SYSTEM_MTU_NETWORKD
                                                 : msg::MESSAGE_SYSTEM_MTU_NOT_KEPT);
            continue;
        }
        const QString key = profileMtuKey(*connection);
        // Letting the system decide gives the profile back what it said before the program
        // first changed it; a profile the program never changed stays as it is.
        QString wanted;
        // Fixed writes the field. The system choice restores the recorded original, or leaves a
        // profile the program never changed untouched.
        if (controls.mtuMode == MtuMode::RadioButton_MTU2)
            wanted = QString::number(controls.SpinEdit_MTU);
        else if (const std::optional<QString> original = m_journal.originalProfileSetting(key))
            wanted = *original;
        else
            continue;
        const std::optional<QString> before = m_journal.profileSetting(key);
        // A profile that already holds the wanted value is skipped and not recorded.
        if (before == wanted)
            continue;
        const QString what = connection->id + QStringLiteral(" (NetworkManager, MTU)");
        QString error;
        if (!m_journal.setProfileSetting(key, what, wanted, &error)) {
            // Profiles saved before this one go back with the live values abandon() restores.
            for (const Saved& saved : std::as_const(changed))
                m_journal.setProfileSetting(saved.key, saved.what, saved.before);
            abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(what, error));
        }
        // A profile that had no MTU before is not recorded, so a later failure does not restore
        // it.
        if (before)
            changed.append({key, what, *before});
    }
}

void KernelSystemStore::applySystemSettings(const SystemControls& controls)
{
    using namespace kernel_param;
    // The TTL is checked before any parameter is set, so an out-of-range fixed TTL changes nothing
    // in this apply.
    if (controls.ttlMode == TtlMode::RadioButton_TTL2 &&
        (controls.SpinEdit_TTL < 1 || controls.SpinEdit_TTL > kKernelTtlMax))
        abandon(msg::MESSAGE_SYSTEM_CHANGE_UNDONE.arg(
            DefaultTtl, msg::MESSAGE_SYSTEM_OUT_OF_RANGE.arg(QStringLiteral("TTL"), QStringLiteral("1"),
                                                             QString::number(kKernelTtlMax))));
    // The receive window is the middle of the three receive-buffer sizes; the other two follow
    // only as far as they must to keep the three in order.
    const QString currentRmem = m_journal.kernelParameter(ReceiveMemory).value_or(systemValue(ReceiveMemory));
    // A live value that is not three numbers is replaced by the system's three numbers.
    QList<qint64> rmem = numbers(currentRmem);
    if (rmem.size() != 3)
        rmem = numbers(systemValue(ReceiveMemory));
    const qint64 window = controls.rwinMode == RwinMode::RadioButton_RWIN1
                              ? receiveWindowOf(systemValue(ReceiveMemory))
                              : qint64(RwinToWrite(controls));
    // Example: "4096 87380 6291456" with window 8000000 becomes "4096 8000000 8000000"; with 2000
    // it becomes "2000 2000 6291456". When no three numbers or no window are available, tcp_rmem
    // stays as it is.
    if (rmem.size() == 3 && window > 0) {
        rmem[1] = window;
        rmem[0] = std::min(rmem[0], window);
        rmem[2] = std::max(rmem[2], window);
        set(ReceiveMemory, QStringLiteral("%1 %2 %3").arg(rmem[0]).arg(rmem[1]).arg(rmem[2]));
    }
    set(DefaultTtl, controls.ttlMode == TtlMode::RadioButton_TTL2 ? QString::number(controls.SpinEdit_TTL)
                                                                  : systemValue(DefaultTtl));
    set(NoPmtuDiscovery, controls.CheckBox_PMTUDiscovery ? QStringLiteral("0") : QStringLiteral("1"));
    set(MtuProbing, controls.CheckBox_PMTU_BlackHole ? QStringLiteral("1") : QStringLiteral("0"));
    set(Sack, controls.CheckBox_SackOpts ? QStringLiteral("1") : QStringLiteral("0"));
    set(WindowScaling, controls.CheckBox_Tcp1323Opts ? QStringLiteral("1") : QStringLiteral("0"));
    set(Timestamps, controls.CheckBox_Tcp1323Opts ? QStringLiteral("1") : QStringLiteral("0"));

    // What differs from the system's own values lasts beyond a restart; the rest has no line.
    writeDropIn(dropInText());
    // The drop-in text is built from the values just set through the journal, so it must follow
    // the set() calls; the flush comes last.
    noteLaterFiles();
    flushSystemChanges();
}

void KernelSystemStore::noteLaterFiles()
{
    // The notes are made only in a preview.
    if (!m_journal.previewing())
        return;
    // A file read after the drop-in sets the parameter at start, whatever the drop-in says.
    const SysctlConfig config(m_sysctlRoot);
    // A later file's different value is noted so the preview shows what the next start will set.
    for (const QString& parameter : ownedParameters()) {
        const std::optional<SysctlSetting> later = config.setAfter(shownDropIn(), parameter);
        const std::optional<QString> value = m_journal.kernelParameter(parameter);
        if (later && value && later->value != *value)
            m_journal.noteKernelParameter(parameter,
                                          msg::MESSAGE_SYSTEM_NEXT_START.arg(later->file, later->value));
    }
}

namespace {

// The comment the program puts at the top of its file, and the one it put there before.
const QByteArray kHeader =
    "# Written by Kestrune Linkpace 3: the network values chosen there, applied at every start.\n"
    "# Linkpace rewrites its own lines; choose \"let the system decide\" there to remove one. Other\n"
    "# lines stay as they are.\n";

// The current header and the earlier one are recognised by their starts, dropped on reading, and
// added back when the file needs them.
bool isHeaderLine(const QByteArray& line)
{
    return line.startsWith("# Written by Kestrune Linkpace") || line.startsWith("# Linkpace rewrites") ||
           line == "# lines stay as they are.";
}

} // namespace

QByteArray KernelSystemStore::dropInText() const
{
    // Only what the program changed has a line: a value another tool set stays that tool's.
    QHash<QString, QString> wanted;
    // A line is wanted only when the journal has a value, an original was recorded (the program
    // changed it), and the value differs from the system's. For example, TTL 128 against 64 gives
    // "net.ipv4.ip_default_ttl = 128".
    for (const QString& parameter : ownedParameters()) {
        const std::optional<QString> value = m_journal.kernelParameter(parameter);
        if (!value || !m_journal.originalKernelParameter(parameter) || *value == systemValue(parameter))
            continue;
        wanted.insert(parameter, *value);
    }
    const auto line = [&](const QString& parameter) -> QByteArray {
        return parameter.toLatin1() + " = " + wanted.value(parameter).toLatin1();
    };

    // The program's lines are those of the parameters it owns, wherever they stand and however
    // they are spelled; each takes the place of the first of them, the rest go. Every other line
    // is kept as it is, where it is.
    QList<QByteArray> lines = m_journal.readFile(m_dropInPath).value_or(QByteArray()).split('\n');
    // Without this, the empty piece after the last newline would come back as a blank line, and
    // the file would grow by one line on each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QByteArray> out;
    QSet<QString> written;
    for (const QByteArray& existing : std::as_const(lines)) {
        if (isHeaderLine(existing))
            continue;
        const QString key = sysctlLineKey(existing);
        // sysctlLineKey finds the key however the line is spelled, so each owned parameter keeps
        // at most one line.
        if (!key.isEmpty() && ownedParameters().contains(key)) {
            if (wanted.contains(key) && !written.contains(key)) {
                out << line(key);
                written.insert(key);
            }
            continue;
        }
        out << existing;
    }
    // A wanted parameter that had no line yet is appended at the end, in the order of
    // ownedParameters.
    for (const QString& parameter : ownedParameters())
        if (wanted.contains(parameter) && !written.contains(parameter))
            out << line(parameter);
    const bool foreign =
        std::any_of(out.cbegin(), out.cend(), [](const QByteArray& l) { return !l.trimmed().isEmpty(); });
    // A file with nothing but blank lines left is removed rather than written.
    if (!foreign)
        return {};
    QByteArray text = out.join('\n') + '\n';
    // The header is added only when the program has lines of its own; a file holding only other
    // lines is kept without it.
    return wanted.isEmpty() ? text : kHeader + text;
}
