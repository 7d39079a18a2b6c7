#include "Sandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sandbox {

namespace {

QString g_reason = QStringLiteral("not entered");
QString g_folder;

bool mountOrSay(const char* source, const QString& target, const char* type, unsigned long flags,
                QString what)
{
    if (::mount(source, QFile::encodeName(target).constData(), type, flags, nullptr) == 0)
        return true;
    g_reason = QStringLiteral("cannot %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool run(const QStringList& args)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), args);
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
        g_reason = QStringLiteral("ip %1 failed: %2")
                       .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(ip.readAllStandardError()));
        return false;
    }
    return true;
}

} // namespace

const QString& unavailableReason()
{
    return g_reason;
}

const QString& folder()
{
    return g_folder;
}

QString reachableFolder()
{
    if (g_folder.isEmpty())
        return {};
    // The sandbox's own folder stays closed to listing; others may only pass through it.
    ::chmod(QFile::encodeName(g_folder).constData(), 0711);
    const QString reachable = QDir(g_folder).filePath(QStringLiteral("reachable"));
    QDir().mkpath(reachable);
    ::chmod(QFile::encodeName(reachable).constData(), 0755);
    return reachable;
}

void enter()
{
    if (::geteuid() != 0) {
        g_reason =
            QStringLiteral("skipped: changes to this computer are tested only as root, inside private "
                           "network and mount namespaces the test makes itself; run the tests as root");
        return;
    }
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        g_reason = QStringLiteral("skipped: cannot make private namespaces (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Nothing mounted from here on is seen outside this process.
    if (!mountOrSay(nullptr, QStringLiteral("/"), nullptr, MS_REC | MS_PRIVATE,
                    QStringLiteral("make / private")))
        return;
    // The interfaces of the new namespace show in a sysfs mounted from inside it.
    if (!mountOrSay("sysfs", QStringLiteral("/sys"), "sysfs", 0, QStringLiteral("mount sysfs")))
        return;

    char pattern[] = "/tmp/linkpace-sandbox-XXXXXX";
    if (!::mkdtemp(pattern)) {
        g_reason = QStringLiteral("cannot make a temporary folder");
        return;
    }
    g_folder = QString::fromLocal8Bit(pattern);
    QDir root(g_folder);
    root.mkpath(QStringLiteral("sysctl.d"));
    root.mkpath(QStringLiteral("home"));
    // /etc is hidden by a copy of itself in memory: what the tests write there (a new /etc/hosts
    // renamed over the old one, the temporary files and the trash beside it) stays in the copy,
    // and a file renamed over /etc/hosts is an ordinary rename on one file system, as on a real
    // system. A stand-in bound over the file alone could not be replaced that way, and the
    // temporary files would land in the real /etc.
    const QString layer = root.filePath(QStringLiteral("etc"));
    root.mkpath(layer);
    if (!mountOrSay("tmpfs", layer, "tmpfs", 0, QStringLiteral("make the copy of /etc")))
        return;
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("/etc/."), layer});
    if (!copy.waitForFinished(60000) || copy.exitCode() != 0) {
        g_reason =
            QStringLiteral("cannot copy /etc: %1").arg(QString::fromLocal8Bit(copy.readAllStandardError()));
        return;
    }
    if (!mountOrSay(QFile::encodeName(layer).constData(), QStringLiteral("/etc"), nullptr, MS_BIND,
                    QStringLiteral("stand in for /etc")))
        return;
    // The real /etc/hosts is never touched: the stand-in is written only once /etc is the copy.
    struct stat etc
    {
    };
    struct stat copied
    {
    };
    if (::stat("/etc", &etc) != 0 || ::stat(QFile::encodeName(layer).constData(), &copied) != 0 ||
        etc.st_dev != copied.st_dev || etc.st_ino != copied.st_ino) {
        g_reason = QStringLiteral("cannot stand in for /etc");
        return;
    }
    QFile::remove(QStringLiteral("/etc/hosts"));
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (!hosts.open(QIODevice::WriteOnly)) {
        g_reason = QStringLiteral("cannot write the stand-in /etc/hosts");
        return;
    }
    hosts.write("127.0.0.1\tlocalhost\n127.0.1.1\tsandbox\n\n::1\tlocalhost ip6-localhost ip6-loopback\n");
    hosts.close();
    if (!QDir(QStringLiteral("/etc/sysctl.d")).exists()) {
        g_reason = QStringLiteral("skipped: this system has no /etc/sysctl.d to stand in for");
        return;
    }
    if (!mountOrSay(QFile::encodeName(root.filePath(QStringLiteral("sysctl.d"))).constData(),
                    QStringLiteral("/etc/sysctl.d"), nullptr, MS_BIND,
                    QStringLiteral("stand in for /etc/sysctl.d")))
        return;
    // The system helper keeps its backups below /var/lib: in memory here.
    if (::mount("tmpfs", "/var/lib", "tmpfs", 0, "mode=0755") != 0) {
        g_reason = QStringLiteral("cannot stand in for /var/lib: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    // The program's own data (machine folder, backups, trash) stays in the sandbox too.
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = root.filePath(QStringLiteral("xdg/") + QString::fromLatin1(var).toLower());
        root.mkpath(dir);
        qputenv(var, QFile::encodeName(dir));
    }

    if (!run({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}) ||
        !run({QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("eth0"), QStringLiteral("type"),
              QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
              QStringLiteral("eth1")}))
        return;
    g_reason.clear();
}

void leave()
{
    if (g_folder.isEmpty())
        return;
    ::umount2("/var/lib", MNT_DETACH);
    ::umount2("/etc/sysctl.d", MNT_DETACH);
    ::umount2("/etc", MNT_DETACH);
    ::umount2(QFile::encodeName(QDir(g_folder).filePath(QStringLiteral("etc"))).constData(), MNT_DETACH);
    QDir(g_folder).removeRecursively();
}

QString unreachableByOthers(const QString& path)
{
    for (QString folder = QDir::cleanPath(path); !folder.isEmpty() && folder != QStringLiteral("/");
         folder = QFileInfo(folder).path()) {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return QStringLiteral("other users cannot reach %1 (the checkout lies in a closed folder)")
                .arg(folder);
    }
    return {};
}

} // namespace sandbox
