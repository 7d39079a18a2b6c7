/*
 * Reads the named network interfaces from the registry and offers them in the adapter boxes. Each
 * interface sub-key under kInterfacesKey is paired with a Name value below kConnectionRoot, and
 * only those with a non-empty name become adapters, in registry order. The boxes list the
 * all-adapters entry first, so box index i + 1 stands for adapter i, and PreselectedAdapterEntry
 * counts the same way.
 */
#include "NetworkAdapter.h"

#include "Messages.h"
#include "tarn_REG.h"

#include <QComboBox>

namespace {
const QString kConnectionRoot =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}");
} // namespace

AdapterList ReadAdapterList(platform::Registry& reg)
{
    using platform::RegRoot;
    AdapterList adapters;
    QStringList keys;
    if (tarn_REG::RegKeyExists(reg, RegRoot::LocalMachine, kInterfacesKey))
        tarn_REG::ListRegSubKeys(reg, RegRoot::LocalMachine, kInterfacesKey, keys);
    // Interfaces without a Connection key or with a blank name are skipped, so the list can be
    // shorter than keys.
    for (const QString& key : keys) {
        const QString connection = kConnectionRoot + QLatin1Char('\\') + key + QStringLiteral("\\Connection");
        if (!tarn_REG::RegKeyExists(reg, RegRoot::LocalMachine, connection))
            continue;
        const QString name =
            tarn_REG::ReadRegString(reg, RegRoot::LocalMachine, connection, QStringLiteral("Name")).trimmed();
        if (!name.isEmpty())
            adapters.append({key, name});
    }
    return adapters;
}

int PreselectedAdapterEntry(const AdapterList& adapters)
{
    // Names are compared after toUpper, so "wlan" also matches; the name tests apply only to
    // ByName entries, while a kind set by the kernel decides on its own.
    auto wireless = [](const NetworkAdapter& a) {
        return a.kind == AdapterKind::Wireless ||
               (a.kind == AdapterKind::ByName && a.DisplayName.toUpper().contains(QLatin1String("WLAN")));
    };
    auto wired = [](const NetworkAdapter& a) {
        return a.kind == AdapterKind::Wired ||
               (a.kind == AdapterKind::ByName && a.DisplayName.toUpper().contains(QLatin1String("LAN-")));
    };
    // entry stays 0 when nothing matches, and each match overwrites it, so the last one wins.
    // Example: [LAN-Verbindung, WLAN] by name gives a wireless match at i = 1, so entry 2; with
    // only "LAN-Verbindung 2" at i = 0, the wired pass gives entry 1.
    int entry = 0;
    for (int i = 0; i < adapters.size(); ++i)
        if (wireless(adapters.at(i)))
            entry = i + 1;
    if (entry == 0)
        for (int i = 0; i < adapters.size(); ++i)
            if (wired(adapters.at(i)))
                entry = i + 1;
    return entry;
}

void BuildAdapterList(platform::Registry& reg, AdapterList& adapters, QComboBox* systemBox,
                      QComboBox* autoBox)
{
    adapters.clear();
    if (systemBox)
        systemBox->clear();
    QStringList keys;
    if (tarn_REG::RegKeyExists(reg, platform::RegRoot::LocalMachine, kInterfacesKey))
        tarn_REG::ListRegSubKeys(reg, platform::RegRoot::LocalMachine, kInterfacesKey, keys);
    // With no interface keys the function returns before autoBox is touched, so autoBox keeps its
    // entries while systemBox stays empty.
    if (keys.isEmpty())
        return;
    adapters = ReadAdapterList(reg);
    FillAdapterBoxes(adapters, systemBox, autoBox);
}

void FillAdapterBoxes(const AdapterList& adapters, QComboBox* systemBox, QComboBox* autoBox)
{
    QStringList entries{msg::MESSAGE_ALL_ADAPTERS};
    for (const NetworkAdapter& adapter : adapters)
        entries.append(adapter.DisplayName);
    const int selected = PreselectedAdapterEntry(adapters);
    for (QComboBox* box : {systemBox, autoBox}) {
        if (!box)
            continue;
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(selected);
    }
}

void RetranslateAdapterBoxes(QComboBox* systemBox, QComboBox* autoBox)
{
    for (QComboBox* box : {systemBox, autoBox}) {
        // Empty boxes are skipped because they have no entry 0 to retranslate.
        if (!box || box->count() == 0)
            continue;
        // setItemText leaves the current index alone and emits no change of selection.
        box->setItemText(0, msg::MESSAGE_ALL_ADAPTERS);
    }
}
