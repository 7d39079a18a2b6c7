// Any bytes as Firefox's profiles.ini: the Firefox page and the internet cleaner read it
// without crashing; the profile the page would work on, and every file the cleaner would list,
// lie in the user's own folder and are reached through no link, although the profiles folder
// holds links out of the machine.
#include "AppContext.h"
#include "FirefoxLocation.h"
#include "ICnoGUI.h"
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

// Creates any missing parent folders first. The default content is one byte, which is enough for
// the file to exist.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(bytes);
}

// Built once, as a static in the fuzz entry point, and shared by every input. Only profiles.ini is
// rewritten for each input.
struct FirefoxMachine
{
    QTemporaryDir dir;
    QString folder;
    platform::Machine machine;
    QString profile;
    QString iniPath;

    FirefoxMachine()
    {
        if (!dir.isValid())
            std::abort();
        folder = dir.path() + QStringLiteral("/machine");
        writeFile(folder + QStringLiteral("/machine.ini"),
                  "[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=2600\r\n");
        QDir().mkpath(folder + QStringLiteral("/registry"));
        // ensureUserProfile must succeed before profileFolder() can be mapped to a native path
        // below.
        if (!machine.open(folder, QString(), nullptr) || !machine.ensureUserProfile())
            std::abort();
        profile = machine.nativePath(machine.profileFolder());
        const QString firefox = profile + QStringLiteral("/Application Data/Mozilla/Firefox");
        iniPath = firefox + QStringLiteral("/profiles.ini");
        const QString outside = dir.path() + QStringLiteral("/outside");
        // The same five trace files lie in two profiles under the Firefox folder, in the user
        // profile itself, and outside the machine. A file reached through a wrong path therefore
        // exists and would be listed.
        const QStringList bases = {firefox + QStringLiteral("/Profiles/k3x9q2mf.default"),
                                   firefox + QStringLiteral("/Profiles/Second"), profile, outside,
                                   outside + QStringLiteral("/Profiles/k3x9q2mf.default")};
        for (const QString& base : bases) {
            for (const char* name :
                 {"prefs.js", "cookies.txt", "history.dat", "formhistory.dat", "Cache/a.tmp"})
                writeFile(base + QLatin1Char('/') + QLatin1String(name));
        }
        // Profiles/out and the profile's Outside lead out of the machine. Profiles/Linked reaches
        // a folder outside that holds a profile-like name. Profiles/up is resolved from Profiles
        // and climbs four levels back to the user profile folder itself.
        const struct
        {
            QString target;
            QString link;
        } links[] = {
            {outside, firefox + QStringLiteral("/Profiles/out")},
            {outside + QStringLiteral("/Profiles"), firefox + QStringLiteral("/Profiles/Linked")},
            {QStringLiteral("../../../.."), firefox + QStringLiteral("/Profiles/up")},
            {outside, profile + QStringLiteral("/Outside")},
        };
        for (const auto& link : links)
            if (!QFile::link(link.target, link.link))
                std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FirefoxMachine m;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each input replaces profiles.ini. The other files and links stay as the fixture made them.
    writeFile(m.iniPath, bytes);

    const QString chosen = firefox::MachineFirefoxLocation(m.machine).findProfile();
    // A chosen profile is accepted only below the user folder, reached through no link, and never
    // as the user folder itself.
    if (!chosen.isEmpty() && (chosen == m.profile || !platform::isInsideWithoutLinks(m.profile, chosen)))
        std::abort();
    (void)firefox::DefaultProfileFromIni(QString::fromUtf8(bytes), QStringLiteral("C:\\Firefox"));

    AppContext context;
    context.machine = &m.machine;
    platform::IndexedUrlCache cache(m.machine);
    ICnoGUI cleaner(context, cache);
    // processEvents does nothing and firefoxRunning reports false, so the scan runs without an
    // event loop and without a running browser in the way.
    cleaner.processEvents = [] {};
    cleaner.firefoxRunning = [] { return false; };
    for (TraceKind kind : {TraceKind::Cache, TraceKind::Cookies, TraceKind::History}) {
        cleaner.ScanTraces(kind, Firefox);
        // All three lists are checked after each kind is scanned, not just the list of the kind
        // scanned last.
        for (const QStringList* files :
             {&cleaner.FirefoxCacheFiles, &cleaner.FirefoxCookieFiles, &cleaner.FirefoxHistoryFiles}) {
            for (const QString& file : *files) {
                // The listed names are Windows paths. One that maps to no native path counts as a
                // failure too.
                const QString native = m.machine.nativePath(file);
                if (native.isEmpty() || !platform::isInsideWithoutLinks(m.profile, native))
                    std::abort();
            }
        }
    }
    return 0;
}
