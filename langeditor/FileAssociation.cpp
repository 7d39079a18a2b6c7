/*
 * Writes four registry entries that tie the ".qlang3" extension to a file class whose icon and
 * open command point at the quoted executable. The first write that throws stops the rest and
 * makes the result false.
 */
#include "FileAssociation.h"

#include "Registry.h"
#include "tarn_REG.h"

bool RegisterFileAssociation(platform::Registry& registry, const QString& exePath)
{
    using platform::RegRoot;
    const QString quoted = QLatin1Char('"') + exePath + QLatin1Char('"');
    const struct
    {
        QString key;
        QString value;
    } entries[] = {
        {QStringLiteral(".qlang3"), QStringLiteral("qlang3files")},
        {QStringLiteral("qlang3files"), QStringLiteral("Language Files (qlang3)")},
        {QStringLiteral("qlang3files\\DefaultIcon"), quoted + QStringLiteral(",1")},
        {QStringLiteral("qlang3files\\shell\\open\\command"), quoted + QStringLiteral(" \"%1\"")},
    };
    try {
        for (const auto& entry : entries)
            tarn_REG::WriteRegString(registry, RegRoot::ClassesRoot, entry.key, QString(), entry.value);
    } catch (const tarn_REG::RegistryWriteError&) {
        return false;
    }
    return true;
}
