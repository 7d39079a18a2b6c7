#include "HelperSandbox.h"

#include "TestPaths.h"

#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace helpersandbox {

namespace {
QString g_reason = QStringLiteral("not entered");
}

void enter()
{
    g_reason = sandbox::unavailableReason();
    if (!g_reason.isEmpty())
        return;
    // The real /var/lib stays as it is: the helper makes its folders in memory.
    if (::mount("tmpfs", "/var/lib", "tmpfs", 0, "mode=0755") != 0) {
        g_reason = QStringLiteral("cannot stand in for /var/lib: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("name"),
              QString::fromUtf8(extraInterface()), QStringLiteral("type"), QStringLiteral("veth"),
              QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("lp-peer")});
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
        g_reason = QStringLiteral("cannot add a veth pair: %1")
                       .arg(QString::fromLocal8Bit(ip.readAllStandardError()));
        return;
    }
    g_reason.clear();
}

QString unavailableReason()
{
    return g_reason;
}

QByteArray extraInterface()
{
    return QByteArrayLiteral("lp-\xc3\xa9"
                             "1");
}

QString helperPath()
{
    return QStringLiteral(LINKPACE_BIN_DIR "/linkpace-system-helper");
}

} // namespace helpersandbox
