// Any bytes as the cookie keep list "SafeCookies.txt": it is read without crashing, every line
// is one site, and once written back and read again it reads the same ever after.
#include "ICnoGUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir appDir;
    if (!appDir.isValid())
        std::abort();
    // The keep list is the user's: it is kept in the temporary folder, not in the fuzzing user's.
    static const bool ownConfig = qputenv("XDG_CONFIG_HOME", QFile::encodeName(appDir.path()));
    if (!ownConfig)
        std::abort();
    {
        QDir().mkpath(QFileInfo(KeepListPath(appDir.path())).absolutePath());
        QFile file(KeepListPath(appDir.path()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QStringList sites = LoadKeepList(appDir.path());
    for (const QString& site : sites) {
        if (site.contains(QLatin1Char('\n')) || !ContainsSite(sites, site))
            std::abort();
    }
    QStringList grown = sites;
    if (AddKeepSite(grown, QStringLiteral("keep.example")) !=
        !ContainsSite(sites, QStringLiteral("keep.example")))
        std::abort();

    if (!SaveKeepList(appDir.path(), sites))
        std::abort();
    const QStringList once = LoadKeepList(appDir.path());
    if (once.size() != sites.size() || !SaveKeepList(appDir.path(), once))
        std::abort();
    if (LoadKeepList(appDir.path()) != once)
        std::abort();
    return 0;
}
