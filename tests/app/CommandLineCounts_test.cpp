// The counts the command line prints read in the singular for one, in German and English.
#include "CommandLineRun.h"
#include "Machine.h"
#include "TestMachine.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the singular and plural checks. Each test gets its own temporary folder: SetUp
// builds a machine folder from the template, and the program's environment gets a separate data
// home.
class CommandLineCounts : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // `dir` is declared before these two paths, so it is built first and its path is valid when
    // they are made from it.
    QString machineFolder = dir.path() + QStringLiteral("/machine");
    QString dataHome = dir.path() + QStringLiteral("/data");

    void SetUp() override
    {
        platform::Machine machine;
        QString error;
        // If the template cannot be copied, the test fails here and prints the reason instead of
        // running against a half-made folder.
        ASSERT_TRUE(machine.open(machineFolder, sourceDataDir() + QStringLiteral("/machine"), &error))
            << error.toStdString();
    }

    void writeHosts(const QByteArray& bytes)
    {
        QFile hosts(platform::findPathCaseInsensitive(machineFolder +
                                                      QStringLiteral("/WINDOWS/system32/drivers/etc/hosts")));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate makes each case replace the previous hosts file completely.
        hosts.write(bytes);
    }

    ProgramRun checkHosts(const QString& lang)
    {
        // The two runs of a case differ only in LANG, which picks German or English output.
        return RunProgram(QStringLiteral(LINKPACE_BIN_DIR "/linkpace"),
                          {QStringLiteral("--check-hosts"), QStringLiteral("--machine"), machineFolder},
                          ScriptEnvironment(dataHome, lang));
    }
};

} // namespace

TEST_F(CommandLineCounts, HostsCheckCountsReadInTheSingularForOne)
{
    struct Case
    {
        QByteArray hosts;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {"# a\r\n127.0.0.1 ads.example\r\n10.0.0.1 bank.example\r\n",
         "1 Kommentar oder leere Zeile, 1 Filter, 1 Umleitung",
         "1 comment or empty line, 1 filter, 1 redirect"},
        {"# a\r\n# b\r\n127.0.0.1 a.example\r\n127.0.0.1 b.example\r\n10.0.0.1 x.example\r\n10.0.0.2 "
         "y.example\r\n",
         "2 Kommentare oder leere Zeilen, 2 Filter, 2 Umleitungen",
         "2 comments or empty lines, 2 filters, 2 redirects"},
        {"10.0.0.1 x.example\r\n", "0 Kommentare oder leere Zeilen, 0 Filter, 1 Umleitung",
         "0 comments or empty lines, 0 filters, 1 redirect"},
    };
    for (const Case& c : cases) {
        writeHosts(c.hosts);
        for (const bool english : {false, true}) {
            const ProgramRun run =
                checkHosts(english ? QStringLiteral("en_US.UTF-8") : QStringLiteral("de_DE.UTF-8"));
            ASSERT_TRUE(run.finished);
            // lines() splits on line breaks, so the summary must be a whole output line, not part
            // of one.
            EXPECT_TRUE(run.lines().contains(QString::fromUtf8(english ? c.english : c.german)))
                << run.out.toStdString();
        }
    }
}
