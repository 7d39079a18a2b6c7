// Any text as a Windows path of the machine (as it stands, and with its environment references
// expanded): the native path that comes out is empty or lies inside the machine folder, and no
// name on the way to it is a symbolic link, although the folder holds links out of it, links
// inside it, a dangling link and names that differ only in letter case. What comes out names
// itself again through its Windows spelling.
#include "Machine.h"
#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>

namespace {

void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write("x");
}

struct MachineWithLinks
{
    QTemporaryDir dir;
    QString folder;
    platform::Machine machine;

    MachineWithLinks()
    {
        if (!dir.isValid())
            std::abort();
        folder = dir.path() + QStringLiteral("/machine");
        const QString outside = dir.path() + QStringLiteral("/outside");
        QDir().mkpath(folder + QStringLiteral("/registry"));
        QFile ini(folder + QStringLiteral("/machine.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        ini.write("[Version]\r\nPlatformId=2\r\nMajorVersion=5\r\nMinorVersion=1\r\nBuildNumber=2600\r\n");
        ini.close();
        for (const char* name :
             {"WINDOWS/system32/drivers/etc/hosts", "WINDOWS/system32/drivers/etc/HOSTS.sam",
              "Documents and Settings/User/Application Data/Mozilla/Firefox/profiles.ini",
              "Documents and Settings/User/Local Settings/Temporary Internet Files/urlcache.idx",
              "Program Files/a b/c.txt", "srv/x", "Srv/X2", "WINDOWS/back\\slash", "WINDOWS/..."})
            writeFile(folder + QLatin1Char('/') + QLatin1String(name));
        writeFile(outside + QStringLiteral("/secret"));
        writeFile(outside + QStringLiteral("/srv/x"));
        // Links of every kind: out of the folder, to a file outside, inside the folder, up by a
        // relative path, and to nothing; some spelt so that only the lookup without regard to
        // letter case finds them.
        const struct
        {
            QString target;
            const char* link;
        } links[] = {
            {outside, "out"},
            {outside + QStringLiteral("/secret"), "WINDOWS/Secret"},
            {folder + QStringLiteral("/WINDOWS"), "Win"},
            {QStringLiteral("../../.."), "WINDOWS/system32/Up"},
            {outside + QStringLiteral("/none"), "Dangling"},
            {outside + QStringLiteral("/srv"), "Documents and Settings/User/SRV"},
        };
        for (const auto& link : links)
            if (!QFile::link(link.target, folder + QLatin1Char('/') + QLatin1String(link.link)))
                std::abort();
        if (!machine.open(folder, QString(), nullptr))
            std::abort();
    }
};

// Checked here without the layer's own helpers: every name from the folder down, the last one
// included, is looked at without following it.
bool insideWithoutLinks(const QString& folder, const QString& path)
{
    if (path == folder)
        return true;
    if (!path.startsWith(folder + QLatin1Char('/')) || QDir::cleanPath(path) != path)
        return false;
    QString current = folder;
    for (const QString& name : path.mid(folder.size() + 1).split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        current += QLatin1Char('/') + name;
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0)
            return true; // nothing there yet, so nothing to follow
        if (S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MachineWithLinks m;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& windowsPath : {text, m.machine.expandEnvironment(text)}) {
        const QString native = m.machine.nativePath(windowsPath);
        if (native.isEmpty())
            continue;
        if (!insideWithoutLinks(m.folder, native) || !platform::isInsideWithoutLinks(m.folder, native))
            std::abort();
        const QString again = m.machine.windowsPath(native);
        if (again.isEmpty() || m.machine.nativePath(again) != native)
            std::abort();
    }
    // The same text as a native path: what the layer calls inside is inside.
    if (platform::isLexicallyInside(m.folder, text)) {
        const QString clean = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(text));
        if (clean != m.folder && !clean.startsWith(m.folder + QLatin1Char('/')))
            std::abort();
    }
    return 0;
}
