#include "ResourceProbe.h"

#include <QFile>

#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

FileReadWatch::FileReadWatch(const QString& path)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
}

FileReadWatch::~FileReadWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileReadWatch::touched()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & (IN_OPEN | IN_ACCESS))
                m_touched = true;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return m_touched;
}

QString MakeLargeFile(const QString& folder, const QString& name, qint64 size)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.resize(size);
    return path;
}

namespace {

// The process's present address-space size in bytes (VmSize), 0 when unknown.
unsigned long long currentAddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            unsigned long long kib = 0;
            status >> kib;
            return kib * 1024;
        }
        std::string rest;
        std::getline(status, rest);
    }
    return 0;
}

} // namespace

void RunWithMemoryCap(const std::function<void()>& work)
{
    const unsigned long long now = currentAddressSpace();
    if (now > 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = now + 768ull * 1024 * 1024;
        setrlimit(RLIMIT_AS, &limit);
    }
    work();
    std::_Exit(0);
}
