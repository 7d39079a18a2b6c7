// The TCP/IP interfaces that carry a connection name, and the two adapter boxes that offer
// them: entry 0 means every adapter, entry i adapter i - 1.
#pragma once

#include "Registry.h"

#include <QList>
#include <QString>

class QComboBox;

// How an adapter's kind is known: from its connection name (the registry names it), or from
// the kernel, which marks wireless interfaces.
enum class AdapterKind { ByName, Wireless, Wired, Other };

struct NetworkAdapter
{
    QString InterfaceKey; // the interface's sub-key (a GUID in braces), or the interface name
    QString DisplayName;  // the connection name, trimmed
    AdapterKind kind = AdapterKind::ByName;
};

using AdapterList = QList<NetworkAdapter>;

inline const QString kInterfacesKey =
    QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces");

// The named interfaces in the order the registry lists them.
AdapterList ReadAdapterList(platform::Registry& reg);

// The box entry most likely to carry the internet connection: the last wireless adapter, else
// the last wired one, else 0 ("Alle Adapter").
int PreselectedAdapterEntry(const AdapterList& adapters);

// Fills the list and both boxes and preselects; autoBox may be null while that page is absent.
// With no interface at all, the system box is emptied and the other keeps what it held.
void BuildAdapterList(platform::Registry& reg, AdapterList& adapters, QComboBox* systemBox,
                      QComboBox* autoBox);
// The same for a list found elsewhere (the interfaces of this computer).
void FillAdapterBoxes(const AdapterList& adapters, QComboBox* systemBox, QComboBox* autoBox);
// After a language switch: entry 0 of each filled box takes the current "Alle Adapter" text;
// the selection and the adapter entries stay as they are.
void RetranslateAdapterBoxes(QComboBox* systemBox, QComboBox* autoBox);
