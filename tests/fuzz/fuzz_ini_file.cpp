// Profile files of any content are read without crashing.
#include "AnsiText.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile ini;
    ini.parse(platform::decodeTextFile(QByteArray(reinterpret_cast<const char*>(data), int(size))));
    for (const QString& section : ini.sections())
        ini.integer(section, QStringLiteral("x"), 0);
    return 0;
}
