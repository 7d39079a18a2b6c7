#include "ProgramData.h"

#include "LanguageFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool holdsProgramData(const QString& folder)
{
    for (const char* name : {"translation", "skin"}) {
        if (QFileInfo(langfile::PathNoCase(folder, QLatin1String(name))).isDir())
            return true;
    }
    return false;
}

} // namespace

QString ProgramDataDir(const QString& exeDir)
{
    if (holdsProgramData(exeDir))
        return exeDir;
    const QString installed = QDir::cleanPath(QDir(exeDir).filePath(QLatin1String(kInstalledDataFolder)));
    if (QFileInfo(installed).isDir())
        return installed;
    return exeDir;
}

bool IsInstalledDataDir(const QString& exeDir, const QString& dataDir)
{
    return QDir::cleanPath(exeDir) != QDir::cleanPath(dataDir);
}
