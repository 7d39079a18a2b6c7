/*
 * Helpers for tests that run the system helper as a child and check what it changed on the
 * machine. runHelper writes a plan to the helper's standard input, waits for it, and parses its
 * standard output into answers. snapshot records the allowed kernel parameters, the MTUs of three
 * interfaces, two configuration files and every path under /var/lib, so that a test can compare
 * the machine before and after a run. describe renders a snapshot as text for a failure message.
 */
#include "HelperProcess.h"

#include "HelperSandbox.h"
#include "Interfaces.h"
#include "Validation.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace helpertest {

// A negative asUser leaves the child's ids alone. On a start failure or a timeout, the result is
// returned as HelperResult constructs it.
HelperResult runHelper(const QByteArray& plan, int asUser)
{
    QProcess process;
    if (asUser >= 0)
        process.setChildProcessModifier([asUser] {
            // The group ids are dropped before the user ids, because after the uid is dropped the
            // child could no longer change its groups; on either failure it exits with 99.
            if (::setresgid(asUser, asUser, asUser) != 0 || ::setresuid(asUser, asUser, asUser) != 0)
                ::_exit(99);
        });
    process.start(helpersandbox::helperPath(), {});
    HelperResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(plan);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return result;
    // A crash or a kill is recorded as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.answers = privileged::parseAnswers(result.output, &result.answerError);
    return result;
}

QByteArray readParameter(const QByteArray& name)
{
    // A dotted name maps to its /proc/sys path: "net.ipv4.ip_forward" becomes
    // /proc/sys/net/ipv4/ip_forward.
    QFile file(QStringLiteral("/proc/sys/") +
               QString::fromLatin1(name).replace(QLatin1Char('.'), QLatin1Char('/')));
    // simplified strips the trailing newline; an unreadable parameter reads as "<missing>".
    return file.open(QIODevice::ReadOnly) ? file.readAll().simplified() : QByteArray("<missing>");
}

void writeParameter(const QByteArray& name, const QByteArray& value)
{
    QFile file(QStringLiteral("/proc/sys/") +
               QString::fromLatin1(name).replace(QLatin1Char('.'), QLatin1Char('/')));
    // The trailing newline matches what a shell echo writes.
    if (file.open(QIODevice::WriteOnly))
        file.write(value + '\n');
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

SystemSnapshot snapshot()
{
    SystemSnapshot s;
    for (const QByteArray& name : privileged::allowedParameters())
        s.parameters[name] = readParameter(name);
    for (const QByteArray& name : {QByteArray("lo"), QByteArray("eth0"), helpersandbox::extraInterface()})
        s.mtus[name] = privileged::interfaceMtu(name).value_or(-1);
    for (const QString& path :
         {QStringLiteral("/etc/hosts"), QStringLiteral("/etc/sysctl.d/90-linkpace.conf")})
        s.files[path] = readFile(path);
    QDirIterator it(QStringLiteral("/var/lib"),
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        s.backups << it.next();
    // Sorted so that two snapshots compare equal whatever order the directory walk takes.
    s.backups.sort();
    return s;
}

std::string describe(const SystemSnapshot& s)
{
    QString text;
    for (auto it = s.parameters.cbegin(); it != s.parameters.cend(); ++it)
        text +=
            QStringLiteral("%1 = %2\n").arg(QString::fromLatin1(it.key()), QString::fromLatin1(it.value()));
    for (auto it = s.mtus.cbegin(); it != s.mtus.cend(); ++it)
        text += QStringLiteral("mtu %1 = %2\n").arg(QString::fromUtf8(it.key())).arg(it.value());
    for (auto it = s.files.cbegin(); it != s.files.cend(); ++it)
        text += QStringLiteral("%1: %2 bytes\n").arg(it.key()).arg(it.value().size());
    text += s.backups.join(QLatin1Char('\n'));
    return text.toStdString();
}

} // namespace helpertest
