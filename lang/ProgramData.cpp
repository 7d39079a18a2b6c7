#include "ProgramData.h"

#include "LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

bool holdsProgramData(const QString& folder)
{
    for (const char* name : {"translation", "skin"}) {
        if (QFileInfo(langfile::PathNoCase(folder, QLatin1String(name))).isDir())
            return true;
    }
    return false;
}

// The data of an installation sit in <prefix>/share/linkpace, whichever program reads them.
bool isInstalledTranslationDir(const QString& translationDir)
{
    const QString data = QFileInfo(QDir::cleanPath(translationDir)).path();
    return data.endsWith(QLatin1String("/share/linkpace"));
}

// Whether this user may create and replace files in the folder, or create the folder where it
// is missing: access() asks the system, so a read-only mount counts even for root, where the
// permission bits would not.
bool writableByUser(const QString& folder)
{
    const QFileInfo info(folder);
    const QString existing = info.exists() ? folder : info.path();
    if (!QFileInfo(existing).isDir())
        return false;
    return ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0;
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

QString UserTranslationDir()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/linkpace/translation"));
}

QString TranslationWriteDir(const QString& translationDir)
{
    if (!translationDir.isEmpty() && !isInstalledTranslationDir(translationDir) &&
        writableByUser(translationDir))
        return translationDir;
    return UserTranslationDir();
}

QStringList TranslationReadDirs(const QString& translationDir)
{
    const QString own = TranslationWriteDir(translationDir);
    if (QDir::cleanPath(own) == QDir::cleanPath(translationDir))
        return {translationDir};
    return {own, translationDir};
}
