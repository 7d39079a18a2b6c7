// Ini files of any content (machine.ini, skin.ini, profiles.ini), decoded as a file is, are
// read without crashing, and the keys the program asks for are looked up in every section.
#include "AnsiText.h"
#include "IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::IniFile ini;
    ini.parse(platform::decodeTextFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    for (const QString& section : ini.sections()) {
        ini.integer(section, QStringLiteral("x"), 0);
        ini.string(section, QStringLiteral("Path"));
        for (const char* key : {"IsRelative", "Default", "MajorVersion", "FontSize", "TabOverlap"})
            ini.integer(section, QLatin1String(key), -1);
    }
    return 0;
}
