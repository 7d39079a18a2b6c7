// The TCP/IP, QoS, Explorer and server values of the System page: read from the registry into
// a mirror of the page's controls and written back from it. The page, the overview and the
// automatic optimization all work on this one mirror.
#pragma once

#include "NetworkAdapter.h"

struct AppContext;

// Values that mean "Windows decides"; they are never stored.
constexpr int kWindowsMtu = 1500;
constexpr int kWindowsRwin = 8760;
constexpr int kWindowsTtl = 32;
constexpr int kDefaultQosLimit = 20;

// Bounds of the page's number fields.
constexpr int kMtuMin = 44, kMtuMax = 999999999;
constexpr int kRwinMin = 44, kRwinMax = 999999999;
constexpr int kTtlMin = 1, kTtlMax = 9999;
constexpr int kQosMin = 1, kQosMax = 80;

inline const QString kTcpipParametersKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
inline const QString kPschedKey = QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Psched");
inline const QString kExplorerAdvancedKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
inline const QString kLanmanServerKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters");

// The choice groups of the page; each enumerator names its radio button.
enum class MtuMode
{
    RadioButton_MTU1,
    RadioButton_MTU2
}; // Windows / fixed
enum class RwinMode
{
    RadioButton_RWIN1,
    RadioButton_RWIN3,
    RadioButton_RWIN2
}; // Windows / fixed / (MTU-40)*4
enum class TtlMode
{
    RadioButton_TTL1,
    RadioButton_TTL2
}; // Windows / fixed

struct SystemControls
{
    MtuMode mtuMode = MtuMode::RadioButton_MTU1;
    int SpinEdit_MTU = kWindowsMtu;
    bool CheckBox_PMTUDiscovery = false;
    bool CheckBox_PMTU_BlackHole = false;

    RwinMode rwinMode = RwinMode::RadioButton_RWIN1;
    int SpinEdit_RWIN = kWindowsRwin;
    bool CheckBox_Tcp1323Opts = false;
    bool CheckBox_SackOpts = false;

    TtlMode ttlMode = TtlMode::RadioButton_TTL1;
    int SpinEdit_TTL = kWindowsTtl;

    bool CheckBox_Network_NonBestEffortLimit = true;
    bool CheckBox_Network_NonBestEffortLimit_Enabled = true;
    int AdvSpinEdit_Network_NonBestEffortLimit = kDefaultQosLimit;

    bool CheckBox_Network_NoNetcrawling = true; // checked: Explorer searches the network
    bool CheckBox_Network_AutoShareWks = true;  // checked: the administrative shares exist
    // Off where the computer has no such thing.
    bool CheckBox_Network_NoNetcrawling_Enabled = true;
    bool CheckBox_Network_AutoShareWks_Enabled = true;

    bool operator==(const SystemControls&) const = default;
};

// Which Interfaces key or keys the MTU belongs to for an entry of the adapter box: entry 0 is
// every adapter, i >= 1 adapter i - 1, -1 none; with no adapters, the Interfaces key itself.
QStringList MtuTargetKeys(const AdapterList& adapters, int selectedEntry);

// The receive window written: the RWIN field, or (MTU - 40) * 4 for the third choice, kept
// within the RWIN field's bounds.
int RwinToWrite(const SystemControls& controls);

void ReadAdapterMtu(platform::Registry& reg, const AdapterList& adapters, int selectedEntry,
                    SystemControls& controls);
void ReadSystemSettings(const AppContext& context, SystemControls& controls);

// The applies stop at the first refused write by raising tarn_REG::RegistryWriteError; what
// was written before stays written.
void ApplyAdapterMtu(platform::Registry& reg, const AdapterList& adapters, int selectedEntry,
                     const SystemControls& controls);
void ApplySystemSettings(const AppContext& context, const SystemControls& controls);
void ApplyQosSetting(const AppContext& context, const SystemControls& controls);
void ApplyAdminShares(const AppContext& context, const SystemControls& controls);
