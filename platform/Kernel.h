// The Linux computer the program runs on: its kernel network parameters and its network
// interfaces. Reads need no rights; writes need root and act at once.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct KernelInterface
{
    QString name;          // "eth0", "wlp2s0": also the name the user sees (interfaceNameText)
    QByteArray rawName;    // the kernel's bytes for it
    bool wireless = false; // the kernel gives it a wireless extension or an 802.11 PHY
    bool ethernet = false; // an Ethernet-type link that is not wireless
    int mtu = 0;
};

// "net.ipv4.tcp_sack" <-> /proc/sys/net/ipv4/tcp_sack. Names are checked: only letters, digits,
// '_', '-' and dots between components, so a name can never reach a file outside /proc/sys.
bool isKernelParameterName(const QString& name);
std::optional<QString> readKernelParameter(const QString& name);
bool writeKernelParameter(const QString& name, const QString& value, QString* error = nullptr);

// Linux names an interface by up to 15 bytes of any value but '/', ':', NUL and blanks; they
// need not be UTF-8. The text shown for a name is its UTF-8 reading, with each byte that is not
// part of one standing as U+DC80 + byte (as Python's "surrogateescape"), so that the text
// turns back into exactly the bytes the kernel gave.
QString interfaceNameText(const QByteArray& bytes);
QByteArray interfaceNameBytes(const QString& text);

// The interfaces of this network namespace except loopback, in the kernel's index order.
QList<KernelInterface> listKernelInterfaces();
std::optional<int> interfaceMtu(const QString& name);
bool setInterfaceMtu(const QString& name, int mtu, QString* error = nullptr);

// The drop-in file of persistent kernel parameters the program owns.
QString kernelDropInPath();

} // namespace platform
