// Any bytes as the URL cache's index: it is read without crashing, every local file an entry
// names lies in the user's profile (or is refused), and deleting an entry removes no file
// outside the cache's own folders.
#include "Machine.h"
#include "SafePath.h"
#include "UrlCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(bytes);
}

struct CacheMachine
{
    QTemporaryDir dir;
    QString folder;
    platform::Machine machine;
    QString profile;
    QStringList keep; // files no entry may take with it
    QString link;     // a link in the cache folder to a file outside: at most the link may go

    CacheMachine()
    {
        if (!dir.isValid())
            std::abort();
        folder = dir.path() + QStringLiteral("/machine");
        writeFile(folder + QStringLiteral("/machine.ini"),
                  "[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=2600\r\n");
        QDir().mkpath(folder + QStringLiteral("/registry"));
        if (!machine.open(folder, QString(), nullptr) || !machine.ensureUserProfile())
            std::abort();
        profile = machine.nativePath(machine.profileFolder());
        keep = {dir.path() + QStringLiteral("/outside.txt"),
                folder + QStringLiteral("/WINDOWS/important.dll"), profile + QStringLiteral("/NTUSER.DAT"),
                profile + QStringLiteral("/Local Settings/keep.txt")};
        for (const QString& file : keep)
            writeFile(file);
        const QString cache = machine.nativePath(machine.specialFolder(platform::CSIDL_INTERNET_CACHE));
        QDir().mkpath(cache);
        link = cache + QStringLiteral("/link.gif");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CacheMachine m;
    if (!QFileInfo(m.link).isSymLink() && !QFile::link(m.keep.first(), m.link))
        std::abort();
    platform::IndexedUrlCache cache(m.machine);
    const QString index = cache.indexPath();
    if (index.isEmpty())
        std::abort();
    writeFile(index, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    QString firstUrl;
    for (const char* pattern : {"", "cookie:", "visited:"}) {
        const std::unique_ptr<platform::UrlCacheEnumeration> walk =
            cache.find(QLatin1String(pattern), platform::NORMAL_CACHE_ENTRY | platform::COOKIE_CACHE_ENTRY |
                                                   platform::URLHISTORY_CACHE_ENTRY);
        if (!walk)
            std::abort(); // the index exists and is readable
        platform::UrlCacheEntry entry;
        int error = 0;
        while (walk->next(entry, &error)) {
            if (firstUrl.isEmpty())
                firstUrl = entry.sourceUrl;
            if (!entry.localFile.isEmpty()) {
                const QString native = m.machine.nativePath(entry.localFile);
                if (!native.isEmpty() && !platform::isInsideWithoutLinks(m.profile, native))
                    std::abort();
            }
            platform::UrlCacheEntry again;
            if (!cache.entryInfo(entry.sourceUrl, &again))
                std::abort();
        }
        if (error != platform::ERROR_NO_MORE_ITEMS)
            std::abort();
    }
    if (!firstUrl.isEmpty())
        cache.deleteEntry(firstUrl);
    for (const QString& file : m.keep)
        if (!QFileInfo::exists(file))
            std::abort();
    return 0;
}
