/*
 * Maps SystemControls to and from Windows registry values through the tarn_REG helpers. A read
 * starts from the Windows defaults and overrides them only where a value is found, clamping it to
 * the field's range. An apply deletes a value first and writes it only when the control leaves the
 * default in its chosen mode, so choosing the default leaves the value absent. MtuTargetKeys turns
 * the adapter list and the combo entry into the keys the MTU is read from and written to.
 * ApplySystemSettings also calls ApplyQosSetting and ApplyAdminShares.
 */
#include "SystemSettings.h"

#include "AppContext.h"
#include "tarn_REG.h"

#include <algorithm>

using platform::RegRoot;
using namespace tarn_REG;

namespace {

const RegRoot HKLM = RegRoot::LocalMachine;

int clampField(qint64 value, int low, int high)
{
    // Clamping happens in 64 bits before the narrowing, so an out-of-range registry value cannot
    // wrap.
    return int(std::clamp<qint64>(value, low, high));
}

void removeIfPresent(platform::Registry& reg, RegRoot root, const QString& key, const QString& name)
{
    // The existence check means only a value that is there gets deleted.
    if (RegValueExists(reg, root, key, name))
        DeleteRegValue(reg, root, key, name);
}

} // namespace

QStringList MtuTargetKeys(const AdapterList& adapters, int selectedEntry)
{
    // With no adapters listed, the Interfaces key itself is the target.
    if (adapters.isEmpty())
        return {kInterfacesKey};
    if (selectedEntry == 0) {
        QStringList keys;
        for (const NetworkAdapter& adapter : adapters)
            keys.append(kInterfacesKey + QLatin1Char('\\') + adapter.InterfaceKey);
        return keys;
    }
    // Entry n stands for the (n-1)th adapter. Any other index gives no keys: a read keeps the
    // defaults and an apply writes nothing.
    if (selectedEntry >= 1 && selectedEntry <= adapters.size())
        return {kInterfacesKey + QLatin1Char('\\') + adapters.at(selectedEntry - 1).InterfaceKey};
    return {};
}

int RwinToWrite(const SystemControls& controls)
{
    // A large MTU field gives a window beyond 32 bits; what is written must also read back
    // into the RWIN field unchanged.
    if (controls.rwinMode == RwinMode::RadioButton_RWIN2)
        return clampField((qint64(controls.SpinEdit_MTU) - 40) * 4, kRwinMin, kRwinMax);
    return controls.SpinEdit_RWIN;
}

void ReadAdapterMtu(platform::Registry& reg, const AdapterList& adapters, int selectedEntry,
                    SystemControls& controls)
{
    // The defaults are set first so that an early return leaves them in place.
    controls.SpinEdit_MTU = kWindowsMtu;
    controls.mtuMode = MtuMode::RadioButton_MTU1;
    // A read shows the first adapter's value for "Alle Adapter".
    const QStringList keys = MtuTargetKeys(adapters, selectedEntry);
    if (keys.isEmpty())
        return;
    const qint32 mtu = ReadRegInteger(reg, HKLM, keys.first(), QStringLiteral("MTU"));
    // A value reading as 0 leaves MTU1 and the default.
    if (mtu != 0) {
        controls.mtuMode = MtuMode::RadioButton_MTU2;
        controls.SpinEdit_MTU = clampField(mtu, kMtuMin, kMtuMax);
    }
}

void ReadSystemSettings(const AppContext& context, SystemControls& controls)
{
    platform::Registry& reg = *context.registry;
    const QString& tp = kTcpipParametersKey;

    controls.rwinMode = RwinMode::RadioButton_RWIN1;
    controls.SpinEdit_RWIN = kWindowsRwin;
    if (const qint32 rwin = ReadRegInteger(reg, HKLM, tp, QStringLiteral("TcpWindowSize")); rwin != 0) {
        // A read never yields RWIN2; a stored window shows as the explicit RWIN3 value.
        controls.rwinMode = RwinMode::RadioButton_RWIN3;
        controls.SpinEdit_RWIN = clampField(rwin, kRwinMin, kRwinMax);
    }

    controls.SpinEdit_TTL = kWindowsTtl;
    controls.ttlMode = TtlMode::RadioButton_TTL1;
    // TTL goes by existence rather than by a nonzero value, so a stored 0 still selects TTL2,
    // clamped to kTtlMin.
    if (RegValueExists(reg, HKLM, tp, QStringLiteral("DefaultTTL"))) {
        controls.ttlMode = TtlMode::RadioButton_TTL2;
        controls.SpinEdit_TTL =
            clampField(ReadRegInteger(reg, HKLM, tp, QStringLiteral("DefaultTTL")), kTtlMin, kTtlMax);
    }

    controls.CheckBox_PMTUDiscovery = RegValueIs(reg, HKLM, tp, QStringLiteral("EnablePMTUDiscovery"), 1);
    controls.CheckBox_PMTU_BlackHole = RegValueIs(reg, HKLM, tp, QStringLiteral("EnablePMTUBHDetect"), 1);
    controls.CheckBox_SackOpts = RegValueIs(reg, HKLM, tp, QStringLiteral("SackOpts"), 1);
    // Any nonzero value counts as on; an apply writes 3 or 0.
    controls.CheckBox_Tcp1323Opts = ReadRegInteger(reg, HKLM, tp, QStringLiteral("Tcp1323Opts")) != 0;

    // With no value present, the reservation switch is on with the default limit.
    controls.CheckBox_Network_NonBestEffortLimit = true;
    controls.AdvSpinEdit_Network_NonBestEffortLimit = kDefaultQosLimit;
    // On the Windows 2000 family the switch is off and disabled. Elsewhere its enabled flag keeps
    // whatever the caller passed in.
    if (context.osFacts.IsWin2000Family) {
        controls.CheckBox_Network_NonBestEffortLimit = false;
        controls.CheckBox_Network_NonBestEffortLimit_Enabled = false;
    } else if (RegValueExists(reg, HKLM, kPschedKey, QStringLiteral("NonBestEffortLimit"))) {
        const qint32 limit = ReadRegInteger(reg, HKLM, kPschedKey, QStringLiteral("NonBestEffortLimit"));
        // A stored 0 means the switch is off; the field keeps the default limit.
        if (limit != 0)
            controls.AdvSpinEdit_Network_NonBestEffortLimit = clampField(limit, kQosMin, kQosMax);
        else
            controls.CheckBox_Network_NonBestEffortLimit = false;
    }

    RegRoot root = RegRoot::CurrentUser;
    QString key = kExplorerAdvancedKey;
    // root and key are handed to RedirectUserKey together with the launching user's SID.
    RedirectUserKey(context.LaunchingUserSid, root, key);
    // The box is inverted: it is checked unless NoNetcrawling is 1.
    controls.CheckBox_Network_NoNetcrawling = !RegValueIs(reg, root, key, QStringLiteral("NoNetcrawling"), 1);

    // Checked unless AutoShareWks is 0, the value ApplyAdminShares writes for off.
    controls.CheckBox_Network_AutoShareWks =
        !RegValueIs(reg, HKLM, kLanmanServerKey, QStringLiteral("AutoShareWks"), 0);
}

void ApplyAdapterMtu(platform::Registry& reg, const AdapterList& adapters, int selectedEntry,
                     const SystemControls& controls)
{
    const int mtu = controls.SpinEdit_MTU;
    for (const QString& key : MtuTargetKeys(adapters, selectedEntry)) {
        // The MTU is removed at every target and written back only in MTU2 with a non-default
        // value, so "Alle Adapter" gives all of them the same value.
        removeIfPresent(reg, HKLM, key, QStringLiteral("MTU"));
        if (mtu != kWindowsMtu && controls.mtuMode == MtuMode::RadioButton_MTU2)
            WriteRegInteger(reg, HKLM, key, QStringLiteral("MTU"), mtu);
    }
}

void ApplySystemSettings(const AppContext& context, const SystemControls& controls)
{
    platform::Registry& reg = *context.registry;
    const QString& tp = kTcpipParametersKey;

    // The window is worked out before the deletes, and both window values always go.
    const int window = RwinToWrite(controls);
    DeleteRegValue(reg, HKLM, tp, QStringLiteral("TcpWindowSize"));
    DeleteRegValue(reg, HKLM, tp, QStringLiteral("GlobalMaxTcpWindowSize"));
    // RWIN2 with MTU 1500 writes 5840 to both names, unless that equals kWindowsRwin.
    if (window != kWindowsRwin && controls.rwinMode != RwinMode::RadioButton_RWIN1) {
        WriteRegInteger(reg, HKLM, tp, QStringLiteral("TcpWindowSize"), window);
        WriteRegInteger(reg, HKLM, tp, QStringLiteral("GlobalMaxTcpWindowSize"), window);
    }

    DeleteRegValue(reg, HKLM, tp, QStringLiteral("DefaultTTL"));
    if (controls.SpinEdit_TTL != kWindowsTtl && controls.ttlMode == TtlMode::RadioButton_TTL2)
        WriteRegInteger(reg, HKLM, tp, QStringLiteral("DefaultTTL"), controls.SpinEdit_TTL);

    // Stored as text, the way Windows itself keeps this one.
    DeleteRegValue(reg, HKLM, tp, QStringLiteral("EnablePMTUDiscovery"));
    WriteRegString(reg, HKLM, tp, QStringLiteral("EnablePMTUDiscovery"),
                   controls.CheckBox_PMTUDiscovery ? QStringLiteral("1") : QStringLiteral("0"));

    // The old value is removed before the write, so the new integer replaces it whatever it was.
    removeIfPresent(reg, HKLM, tp, QStringLiteral("EnablePMTUBHDetect"));
    WriteRegInteger(reg, HKLM, tp, QStringLiteral("EnablePMTUBHDetect"),
                    controls.CheckBox_PMTU_BlackHole ? 1 : 0);
    removeIfPresent(reg, HKLM, tp, QStringLiteral("SackOpts"));
    WriteRegInteger(reg, HKLM, tp, QStringLiteral("SackOpts"), controls.CheckBox_SackOpts ? 1 : 0);

    // Checked writes 3, unchecked writes 0.
    WriteRegInteger(reg, HKLM, tp, QStringLiteral("Tcp1323Opts"), controls.CheckBox_Tcp1323Opts ? 3 : 0);

    // QoS and the admin shares are written as part of every system apply.
    ApplyQosSetting(context, controls);

    RegRoot root = RegRoot::CurrentUser;
    QString key = kExplorerAdvancedKey;
    RedirectUserKey(context.LaunchingUserSid, root, key);
    if (controls.CheckBox_Network_NoNetcrawling)
        DeleteRegValue(reg, root, key, QStringLiteral("NoNetcrawling"));
    else
        WriteRegInteger(reg, root, key, QStringLiteral("NoNetcrawling"), 1);

    ApplyAdminShares(context, controls);
}

void ApplyQosSetting(const AppContext& context, const SystemControls& controls)
{
    // On the Windows 2000 family the QoS value is left untouched.
    if (context.osFacts.IsWin2000Family)
        return;
    // An unchecked switch writes 0, which a read shows as unchecked.
    WriteRegInteger(
        *context.registry, HKLM, kPschedKey, QStringLiteral("NonBestEffortLimit"),
        controls.CheckBox_Network_NonBestEffortLimit ? controls.AdvSpinEdit_Network_NonBestEffortLimit : 0);
}

void ApplyAdminShares(const AppContext& context, const SystemControls& controls)
{
    platform::Registry& reg = *context.registry;
    // Both names follow the one box: checked deletes them, unchecked writes 0 to each.
    for (const QString& name : {QStringLiteral("AutoShareWks"), QStringLiteral("AutoShareServer")}) {
        if (controls.CheckBox_Network_AutoShareWks)
            DeleteRegValue(reg, HKLM, kLanmanServerKey, name);
        else
            WriteRegInteger(reg, HKLM, kLanmanServerKey, name, 0);
    }
}
