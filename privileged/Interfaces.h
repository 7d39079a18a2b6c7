// The network interfaces of the helper's namespace, named by the kernel's raw bytes: their
// existence, MTU limits and MTU. Nothing here takes a path.
#pragma once

#include <QByteArray>

#include <optional>

namespace privileged {

// The bytes Linux allows in an interface name: 1 to 15 of them, none of '/', ':', NUL or a
// blank, and not "." or "..".
bool isValidInterfaceName(const QByteArray& name);
bool interfaceExists(const QByteArray& name);

struct MtuLimits
{
    int low = 68;
    int high = 65535;
};
// What the link's driver accepts, as the kernel reports it; 68-65535 where it reports nothing
// (but never less than the link's present MTU).
MtuLimits mtuLimits(const QByteArray& name);

std::optional<int> interfaceMtu(const QByteArray& name, int* errorNumber = nullptr);
bool setInterfaceMtu(const QByteArray& name, int mtu, int* errorNumber = nullptr);

} // namespace privileged
