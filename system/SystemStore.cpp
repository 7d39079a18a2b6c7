#include "SystemStore.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "Kernel.h"
#include "tarn_REG.h"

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

const QStringList& ownedParameters()
{
    using namespace kernel_param;
    static const QStringList list{DefaultTtl,      WindowScaling, Timestamps,   Sack,
                                  NoPmtuDiscovery, MtuProbing,    ReceiveMemory};
    return list;
}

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

qint64 receiveWindowOf(const QString& rmem)
{
    const QList<qint64> parts = numbers(rmem);
    return parts.size() == 3 ? parts.at(1) : 0;
}

int field(qint64 value, int low, int high)
{
    return int(std::clamp<qint64>(value, low, high));
}

} // namespace

KernelSystemStore::KernelSystemStore(ChangeJournal& journal, QString dropInPath)
    : m_journal(journal), m_dropInPath(std::move(dropInPath))
{
}

QString KernelSystemStore::systemValue(const QString& parameter) const
{
    if (const std::optional<QString> original = m_journal.originalKernelParameter(parameter))
        return *original;
    return kernelDefault(parameter);
}

int KernelSystemStore::systemMtu(const QString& interfaceName) const
{
    return m_journal.originalInterfaceMtu(interfaceName).value_or(kWindowsMtu);
}

qint64 KernelSystemStore::number(const QString& parameter, qint64 fallback) const
{
    const QList<qint64> parts = numbers(m_journal.kernelParameter(parameter).value_or(QString()));
    return parts.size() == 1 ? parts.first() : fallback;
}

AdapterList KernelSystemStore::adapters()
{
    AdapterList list;
    for (const platform::KernelInterface& iface : platform::listKernelInterfaces()) {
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
    controls.SpinEdit_MTU = kWindowsMtu;
    controls.mtuMode = MtuMode::RadioButton_MTU1;
    QString name;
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
    if (*mtu != systemMtu(name))
        controls.mtuMode = MtuMode::RadioButton_MTU2;
}

void KernelSystemStore::readSystemSettings(SystemControls& controls)
{
    using namespace kernel_param;
    const qint64 window = receiveWindowOf(m_journal.kernelParameter(ReceiveMemory).value_or(QString()));
    const qint64 systemWindow = receiveWindowOf(systemValue(ReceiveMemory));
    controls.SpinEdit_RWIN = field(window > 0 ? window : systemWindow, kRwinMin, kRwinMax);
    controls.rwinMode =
        window > 0 && window != systemWindow ? RwinMode::RadioButton_RWIN3 : RwinMode::RadioButton_RWIN1;

    const qint64 systemTtl = systemValue(DefaultTtl).toLongLong();
    const qint64 ttl = number(DefaultTtl, systemTtl);
    controls.SpinEdit_TTL = field(ttl, kTtlMin, kTtlMax);
    controls.ttlMode = ttl != systemTtl ? TtlMode::RadioButton_TTL2 : TtlMode::RadioButton_TTL1;

    controls.CheckBox_PMTUDiscovery = number(NoPmtuDiscovery, 0) == 0;
    controls.CheckBox_PMTU_BlackHole = number(MtuProbing, 0) != 0;
    controls.CheckBox_SackOpts = number(Sack, 1) != 0;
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

void KernelSystemStore::set(const QString& parameter, const QString& value)
{
    if (m_journal.kernelParameter(parameter) == value)
        return;
    QString error;
    if (!m_journal.setKernelParameter(parameter, value, &error))
        throw tarn_REG::RegistryWriteError(parameter);
}

void KernelSystemStore::applyAdapterMtu(const AdapterList& adapters, int selectedEntry,
                                        const SystemControls& controls)
{
    QStringList names;
    if (selectedEntry == 0)
        for (const NetworkAdapter& adapter : adapters)
            names << adapter.InterfaceKey;
    else if (selectedEntry >= 1 && selectedEntry <= adapters.size())
        names << adapters.at(selectedEntry - 1).InterfaceKey;
    for (const QString& name : names) {
        const int mtu =
            controls.mtuMode == MtuMode::RadioButton_MTU2 ? controls.SpinEdit_MTU : systemMtu(name);
        if (m_journal.interfaceMtu(name) == mtu)
            continue;
        QString error;
        if (!m_journal.setInterfaceMtu(name, mtu, &error))
            throw tarn_REG::RegistryWriteError(name);
    }
    flushSystemChanges();
}

void KernelSystemStore::flushSystemChanges()
{
    // Where a helper makes the changes, they are made here, all at once, and its refusal is the
    // apply's.
    QString error;
    if (!m_journal.flushSystemChanges(&error))
        throw tarn_REG::RegistryWriteError(error, tarn_REG::RegistryWriteError::Reason::Shown);
}

void KernelSystemStore::applySystemSettings(const SystemControls& controls)
{
    using namespace kernel_param;
    // The receive window is the middle of the three receive-buffer sizes; the other two follow
    // only as far as they must to keep the three in order.
    const QString currentRmem = m_journal.kernelParameter(ReceiveMemory).value_or(systemValue(ReceiveMemory));
    QList<qint64> rmem = numbers(currentRmem);
    if (rmem.size() != 3)
        rmem = numbers(systemValue(ReceiveMemory));
    const qint64 window = controls.rwinMode == RwinMode::RadioButton_RWIN1
                              ? receiveWindowOf(systemValue(ReceiveMemory))
                              : qint64(RwinToWrite(controls));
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
    const QByteArray text = dropInText();
    const std::optional<QByteArray> current = m_journal.readFile(m_dropInPath);
    QString error;
    if (text.isEmpty()) {
        if (current && !m_journal.removeFile(m_dropInPath, &error))
            throw tarn_REG::RegistryWriteError(m_dropInPath);
    } else if (current != text && !m_journal.writeFile(m_dropInPath, text, &error)) {
        throw tarn_REG::RegistryWriteError(m_dropInPath);
    }
    flushSystemChanges();
}

QByteArray KernelSystemStore::dropInText() const
{
    QByteArray lines;
    // Only what the program changed has a line: a value another tool set stays that tool's.
    for (const QString& parameter : ownedParameters()) {
        const std::optional<QString> value = m_journal.kernelParameter(parameter);
        const std::optional<QString> original = m_journal.originalKernelParameter(parameter);
        if (!value || !original || *value == *original)
            continue;
        lines += parameter.toLatin1() + " = " + value->toLatin1() + '\n';
    }
    if (lines.isEmpty())
        return {};
    return "# Written by Kestrune Linkpace 3: the network values chosen there, applied at every start.\n"
           "# Linkpace rewrites this file; choose \"let the system decide\" there to remove a line.\n" +
           lines;
}
