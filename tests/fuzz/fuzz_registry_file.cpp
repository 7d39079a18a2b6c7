// Any bytes given as a hive file must parse or be refused, never crash; what parses must
// survive a round trip through the writer unchanged.
#include "RegistryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::RegistryFile file(QStringLiteral("HKEY_LOCAL_MACHINE"));
    if (!file.parse(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    const QByteArray once = file.serialize();
    platform::RegistryFile again(QStringLiteral("HKEY_LOCAL_MACHINE"));
    if (!again.parse(once) || again.serialize() != once)
        abort();
    return 0;
}
