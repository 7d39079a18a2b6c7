// The TCP/IP interfaces that carry a connection name, and the two adapter boxes that offer
// them: entry 0 means every adapter, entry i adapter i - 1.
#pragma once

#include "Registry.h"

#include <QList>
#include <QString>

class QComboBox;

struct NetworkAdapter
{
    QString InterfaceKey; // the interface's sub-key (a GUID in braces)
    QString DisplayName;  // the connection name, trimmed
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
