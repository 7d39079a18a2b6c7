// Linkpace's command line, run as a script runs it: the built program on a machine folder made
// from the template, without a display, its output and exit code checked.
#include "AtomicFile.h"
#include "CommandLine.h"
#include "CommandLineRun.h"
#include "ConnectionProfiles.h"
#include "FileRegistry.h"
#include "HostsAnalysis.h"
#include "LinksAndHelp.h"
#include "Machine.h"
#include "Messages.h"
#include "QtTranslation.h"
#include "SystemSettings.h"
#include "TestMachine.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "tarn_REG.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// LINKPACE_BIN_DIR is a string pasted at compile time in front of the file name, so the tests run
// the program from the build folder.
const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
// The second program is only checked for answering --help and --version.
const QString kEditor = QStringLiteral(LINKPACE_BIN_DIR "/qlang3-editor");

// Each test gets a fresh temporary folder, and SetUp copies the machine template into it. A test
// may therefore change the hosts file, registry and profiles freely without affecting the next
// test.
class CommandLineTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // `dir` is declared above, so it exists before these paths are built from it.
    QString machineFolder = dir.path() + QStringLiteral("/machine");
    QString dataHome = dir.path() + QStringLiteral("/data");

    void SetUp() override
    {
        platform::Machine machine;
        QString error;
        ASSERT_TRUE(machine.open(machineFolder, sourceDataDir() + QStringLiteral("/machine"), &error))
            << error.toStdString();
    }

    // Every run is pointed at this test's machine folder. German is the default language so the
    // output can be compared with GermanText().
    ProgramRun linkpace(QStringList arguments, const QString& lang = QStringLiteral("de_DE.UTF-8"))
    {
        // The arguments are taken by value, so appending --machine does not touch the caller's
        // list.
        arguments << QStringLiteral("--machine") << machineFolder;
        return RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome, lang));
    }

    QString hostsFile()
    {
        return platform::findPathCaseInsensitive(machineFolder +
                                                 QStringLiteral("/WINDOWS/system32/drivers/etc/hosts"));
    }

    // Opens the machine without a template and reloads the registry, so it reads what the program
    // wrote to disk. It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in
    // functions returning void.
    int registryNumber(const QString& key, const QString& name)
    {
        platform::Machine machine;
        EXPECT_TRUE(machine.open(machineFolder, QString(), nullptr));
        platform::FileRegistry registry(machine.registryFolder(), QString());
        EXPECT_TRUE(registry.load());
        return int(tarn_REG::ReadRegInteger(registry, platform::RegRoot::LocalMachine, key, name));
    }

    // Names of the backup folders the program made under the data home. The list is empty when the
    // folder does not exist yet.
    QStringList backups()
    {
        return QDir(dataHome + QStringLiteral("/linkpace/backups"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(CommandLineTest, HelpNamesEveryCommandInTheProgramsLanguageWithoutADisplay)
{
    // This run has no --machine argument and no display. The help must still come out, and the
    // check below shows no machine folder is made.
    const ProgramRun run = RunProgram(kLinkpace, {QStringLiteral("--help")}, ScriptEnvironment(dataHome));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each command and option must appear by name in the help.
    for (const char* option :
         {"--list-profiles", "--apply-profile", "--adapter", "--dry-run", "--check-hosts", "--clean",
          "--browser", "--preview", "--measure-mtu", "--ttl", "--machine", "--this-computer", "--version"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    // simplified() collapses whitespace, so the help's line wrapping and indentation do not affect
    // the match.
    for (const QString& text :
         {GermanText(msg::MESSAGE_CLI_OPT_DRY_RUN), GermanText(msg::MESSAGE_CLI_OPT_CHECK_HOSTS)})
        EXPECT_TRUE(run.out.simplified().contains(text.simplified())) << text.toStdString();
    // Qt's own headings follow the language too, where Qt's German file is installed.
    if (!FindQtTranslationFile(QStringLiteral("de")).isEmpty()) {
        // Without the German Qt file, Qt's English heading would be correct, so this check runs
        // only when the file is found.
        EXPECT_FALSE(run.out.contains(QLatin1String("Usage:"))) << run.out.toStdString();
    }
    // The machine folder is not made for a question about the program.
    EXPECT_FALSE(QFileInfo::exists(dataHome + QStringLiteral("/linkpace/machine")));
}

// Two programs times two options gives four runs. Each must exit 0.
TEST_F(CommandLineTest, BothProgramsAnswerHelpAndVersion)
{
    // The version string must appear in --version output. The help must at least mention the
    // --version option.
    for (const QString& program : {kLinkpace, kEditor}) {
        for (const char* option : {"--help", "--version"}) {
            const ProgramRun run = RunProgram(program, {QLatin1String(option)}, ScriptEnvironment(dataHome));
            ASSERT_TRUE(run.finished) << program.toStdString() << " " << option;
            EXPECT_EQ(run.exitCode, 0) << program.toStdString() << " " << option << run.err.toStdString();
            if (QLatin1String(option) == QLatin1String("--version"))
                EXPECT_TRUE(run.out.contains(kProgramVersion)) << run.out.toStdString();
            else
                EXPECT_TRUE(run.out.contains(QLatin1String("--version"))) << run.out.toStdString();
        }
    }
}

TEST_F(CommandLineTest, ListsEveryProfileWithItsScriptNameInPickListOrder)
{
    // Every profile has one output line, in the order connectionProfiles() gives them, so line i
    // is checked against profile i.
    const ProgramRun run = linkpace({QStringLiteral("--list-profiles")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.lines();
    const auto profiles = autoopt::connectionProfiles();
    // The line count must equal the profile count: no heading, no extra lines.
    ASSERT_EQ(lines.size(), qsizetype(profiles.size())) << run.out.toStdString();
    QStringList keys;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const QStringList columns = lines.at(qsizetype(i)).split(QLatin1Char('\t'));
        // Each line has three tab-separated columns: the script key, the German name, and a text
        // containing the receive window.
        ASSERT_EQ(columns.size(), 3) << lines.at(qsizetype(i)).toStdString();
        EXPECT_EQ(columns.at(0), cli::ProfileKey(profiles[i]));
        EXPECT_EQ(columns.at(1), GermanText(*profiles[i].text));
        EXPECT_TRUE(columns.at(2).contains(QString::number(profiles[i].rwin)));
        // FindProfileByName must find the same entry by pointer from the upper-cased key and from
        // the displayed name. This shows the key lookup ignores case and names work too.
        EXPECT_EQ(cli::FindProfileByName(columns.at(0).toUpper()), &profiles[i]);
        EXPECT_EQ(cli::FindProfileByName(*profiles[i].text), &profiles[i]);
        keys << columns.at(0);
    }
    // After removing duplicates the count must be unchanged, so no two profiles share a script
    // key.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), qsizetype(profiles.size()));
}

TEST_F(CommandLineTest, DryRunListsOldAndNewAndChangesNothing)
{
    // A first start gives the users their registry keys and profiles, as any start does.
    ASSERT_EQ(linkpace({QStringLiteral("--check-hosts")}).finished, true);
    // The snapshot is taken after the first run, so files any start creates are not counted as
    // changes made by the dry run.
    const QMap<QString, QByteArray> before = FolderSnapshot(machineFolder);
    const QStringList backupsBefore = backups();

    const ProgramRun run =
        linkpace({QStringLiteral("--apply-profile"), QStringLiteral("isdn"), QStringLiteral("--dry-run")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(GermanText(msg::MESSAGE_CHANGES_LIST))) << run.out.toStdString();
    // The receive window of the ISDN profile is among the changes, with its old value.
    const QString rwin = QString::number(autoopt::findConnectionProfile(msg::MESSAGE_AUTO_TYP_ISDN)->rwin);
    // The regex accepts any non-blank old value before the arrow. The new value must be the ISDN
    // profile's receive window, for example "TcpWindowSize: 64240 → " followed by that number.
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("TcpWindowSize: \\S+ → ") + rwin)))
        << run.out.toStdString();

    // Comparing the QMaps checks every file path and every byte. The backup list must be unchanged
    // too, so a dry run leaves no backup.
    EXPECT_EQ(FolderSnapshot(machineFolder), before);
    EXPECT_EQ(backups(), backupsBefore);
}

TEST_F(CommandLineTest, ApplyMovesTheSystemToTheProfileInOneBackupAndAgainChangesNothing)
{
    const autoopt::ConnectionProfile* isdn = autoopt::findConnectionProfile(msg::MESSAGE_AUTO_TYP_ISDN);
    ASSERT_TRUE(isdn);
    // The real apply must end by telling the user to reboot.
    const ProgramRun run = linkpace({QStringLiteral("--apply-profile"), QStringLiteral("isdn")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.simplified().contains(GermanText(msg::MESSAGE_NEED_REBOOT).simplified()))
        << run.out.toStdString();
    // The registry is read again from disk, so this checks what the program actually saved.
    EXPECT_EQ(registryNumber(kTcpipParametersKey, QStringLiteral("TcpWindowSize")), isdn->rwin);
    // One backup for the whole apply, not one per changed value.
    EXPECT_EQ(backups().size(), 1);

    // The same profile again finds everything in place, as the Automatisch page does.
    const ProgramRun again =
        linkpace({QStringLiteral("--apply-profile"), GermanText(*isdn->text), QStringLiteral("--dry-run")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(GermanText(msg::MESSAGE_NO_CHANGES))) << again.out.toStdString();
}

TEST_F(CommandLineTest, MistakesGoToStandardErrorWithTheUsageExitCode)
{
    // Each case pairs wrong arguments with a text the error must contain: an unknown profile, an
    // unknown adapter, --dry-run without --apply-profile, two commands at once, an unknown clean
    // item, an unknown browser, a non-numeric --ttl, an unknown option, and an extra word.
    const struct
    {
        QStringList arguments;
        QString inError;
    } cases[] = {
        {{QStringLiteral("--apply-profile"), QStringLiteral("gigabit")}, QStringLiteral("gigabit")},
        {{QStringLiteral("--apply-profile"), QStringLiteral("lan"), QStringLiteral("--adapter"),
          QStringLiteral("nowhere0")},
         QStringLiteral("nowhere0")},
        {{QStringLiteral("--dry-run")}, QStringLiteral("--apply-profile")},
        {{QStringLiteral("--check-hosts"), QStringLiteral("--list-profiles")}, QStringLiteral("--clean")},
        {{QStringLiteral("--clean"), QStringLiteral("cache,passwords")}, QStringLiteral("passwords")},
        {{QStringLiteral("--clean"), QStringLiteral("cache"), QStringLiteral("--browser"),
          QStringLiteral("netscape")},
         QStringLiteral("netscape")},
        {{QStringLiteral("--measure-mtu"), QStringLiteral("127.0.0.1"), QStringLiteral("--ttl"),
          QStringLiteral("many")},
         QStringLiteral("many")},
        {{QStringLiteral("--check-hosts"), QStringLiteral("--frobnicate")}, QStringLiteral("frobnicate")},
        {{QStringLiteral("--check-hosts"), QStringLiteral("extra")}, QStringLiteral("extra")},
    };
    for (const auto& c : cases) {
        const ProgramRun run = linkpace(c.arguments);
        ASSERT_TRUE(run.finished);
        // All of these cases share one usage exit code, so a script can tell a bad call from a
        // failed command.
        EXPECT_EQ(run.exitCode, cli::kExitUsage) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.inError)) << run.err.toStdString();
        // Standard output must stay empty on a mistake, so a script reading it gets nothing.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST_F(CommandLineTest, HostsCheckReportsEachEntryAndAnswersTheVerdict)
{
    // exitCode is the expected verdict, and shown lists texts the report must contain.
    const struct
    {
        const char* file;
        int exitCode;
        QStringList shown;
    } cases[] = {
        {"# a comment\r\n127.0.0.1       localhost\r\n::1 localhost\r\n", 0, {}},
        {"127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n", 1, {QStringLiteral("ads.example")}},
        {"127.0.0.1 localhost\r\n127.0.0.1 ads.example\r\n10.0.0.1\tbank.example\r\n",
         2,
         {QStringLiteral("ads.example"), QStringLiteral("bank.example"), QStringLiteral("10.0.0.1")}},
    };
    // The verdicts are ordered by exit code (0 harmless, 1 filters, 2 redirects), so
    // verdicts[c.exitCode] gives the text each case expects.
    const QString verdicts[] = {GermanText(msg::MESSAGEHTML_HV_ANALYSE_OK),
                                GermanText(msg::MESSAGEHTML_HV_ANALYSE_WARN),
                                GermanText(msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS)};
    for (const auto& c : cases) {
        QFile hosts(hostsFile());
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(c.file);
        hosts.close();
        const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.file << run.err.toStdString();
        for (const QString& text : c.shown)
            EXPECT_TRUE(run.out.contains(text)) << text.toStdString() << run.out.toStdString();
        // The verdicts are HTML messages. The command line prints them converted with
        // PlainFromHtml, so the expectation is converted the same way.
        EXPECT_TRUE(run.out.contains(cli::PlainFromHtml(verdicts[c.exitCode]))) << run.out.toStdString();
    }
}

// The warnings of the checker's verdict page follow the verdict; the exit code stays the verdict's.
TEST_F(CommandLineTest, HostsCheckWarnsAboutImportantAndRepeatedNames)
{
    // Rewrites the hosts file and runs the check. It uses EXPECT because a lambda that returns a
    // value cannot use ASSERT.
    const auto check = [this](const QByteArray& file) {
        QFile hosts(hostsFile());
        EXPECT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(file);
        hosts.close();
        return linkpace({QStringLiteral("--check-hosts")});
    };
    const QString dangerous = cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_WARN_DANGEROUS));
    const QString conflicts = cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_WARN_CONFLICTS));
    // One redirect of a well-known banking name and one name given two addresses. Both warnings
    // must follow, along with the "name → address" line and the repeated name.
    const ProgramRun warned = check("127.0.0.1 localhost\r\n10.0.0.1 www.paypal.com\r\n"
                                    "1.2.3.4 nas.example\r\n1.2.3.5 nas.example\r\n");
    EXPECT_EQ(warned.exitCode, 2) << warned.err.toStdString();
    for (const QString& text : {dangerous, conflicts, QStringLiteral("www.paypal.com \u2192 10.0.0.1"),
                                QStringLiteral("nas.example")})
        EXPECT_TRUE(warned.out.contains(text)) << text.toStdString() << warned.out.toStdString();

    // A redirect of an ordinary intranet name still gives verdict 2, but neither warning may
    // appear.
    const ProgramRun quiet = check("127.0.0.1 localhost\r\n10.0.0.1 intranet.example\r\n");
    EXPECT_EQ(quiet.exitCode, 2);
    EXPECT_FALSE(quiet.out.contains(dangerous)) << quiet.out.toStdString();
    EXPECT_FALSE(quiet.out.contains(conflicts)) << quiet.out.toStdString();
}

TEST_F(CommandLineTest, HostsCheckShowsControlCharactersOfTheFileAsReplacements)
{
    QFile hosts(hostsFile());
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An escape sequence and a BEL are written inside a host name. Printed raw, they would act on
    // the terminal.
    hosts.write("127.0.0.1 evil\x1b]0;title\x07.example\r\n");
    hosts.close();
    const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains(QChar(0x1b)));
    EXPECT_FALSE(run.out.contains(QChar(0x07)));
    // Each control character becomes U+FFFD in place, and the characters around it stay as they
    // were.
    EXPECT_TRUE(run.out.contains(QStringLiteral("evil\uFFFD]0;title\uFFFD.example")))
        << run.out.toStdString();
}

// However the file is written (byte-order marks, lone CRs, bytes of the ANSI code page, a last
// line without its break), the check lists the lines as the window's passes sort them.
TEST_F(CommandLineTest, HostsCheckListsTheRowsOfTheWindowForEveryWayOfWriting)
{
    // Written from utf16() below, these bytes are UTF-16 in the machine's native byte order, led
    // by a byte-order mark.
    const QString wide = QStringLiteral("\uFEFF1.2.3.4 wide.example\r\n0.0.0.0 ads.example\n");
    // The four files: a UTF-8 mark with CRLF and no final break; UTF-16; only lone CRs plus an
    // empty line; and single bytes above 0x7F that are not UTF-8, with tabs, a trailing comment
    // and a blank line.
    const QByteArray files[] = {
        "\xEF\xBB\xBF# Liste\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n10.0.0.2 bank.example",
        QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
        "127.0.0.1 localhost\r0.0.0.0 one.example\r\r# Kommentar\r10.1.1.1 two.example\r",
        "0.0.0.0 caf\xE9.example\n\t10.0.0.3\tm\xFCller.example  # alt\n  \n127.0.0.1 ads.example\n",
    };
    for (const QByteArray& bytes : files) {
        // The hex dump names the failing file in the report.
        SCOPED_TRACE(bytes.toHex().toStdString());
        QFile hosts(hostsFile());
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(bytes);
        hosts.close();
        QStringList lines;
        // The expected rows are computed in this process with ReadHostsFileLines and
        // ClassifyHostsLines. The test therefore checks that the command line lists the same rows
        // in the same order, not a hand-written list.
        ASSERT_TRUE(ReadHostsFileLines(hostsFile(), lines));
        QList<HostsLine> rows;
        HostsCounts counts;
        ClassifyHostsLines(lines, rows, counts);
        QStringList expected;
        for (const HostsLine& row : std::as_const(rows)) {
            // A filter row uses the standard or the filter message depending on IsStandardEntry. A
            // redirect fills %1 with the host and %2 with the address.
            if (row.Kind == HostsLineKind::Filter)
                expected << QString(IsStandardEntry(row) ? msg::MESSAGE_CLI_HOSTS_STANDARD
                                                         : msg::MESSAGE_CLI_HOSTS_FILTER)
                                .replace(QLatin1String("%1"), row.FilterHost);
            else if (row.Kind == HostsLineKind::Redirect)
                expected << QString(msg::MESSAGE_CLI_HOSTS_REDIRECT)
                                .replace(QLatin1String("%1"), row.RedirectHost)
                                .replace(QLatin1String("%2"), row.RedirectAddress);
        }
        // This guard stops an empty expectation from matching an output that lists nothing.
        ASSERT_FALSE(expected.isEmpty());
        const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
        ASSERT_TRUE(run.finished);
        QStringList listed;
        // Only lines starting with the three German row prefixes are collected, so the counts and
        // the verdict are left out of the comparison.
        for (const QString& line : run.out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Filter: ")) ||
                line.startsWith(QLatin1String("Standardeintrag: ")) ||
                line.startsWith(QLatin1String("Umleitung: ")))
                listed << line;
        EXPECT_EQ(listed, expected) << run.out.toStdString();
        // The comment count must match the classifier's. The prefix " Kommentar" matches both the
        // singular and the plural form.
        EXPECT_TRUE(run.out.contains(QString::number(counts.CommentCount) + QStringLiteral(" Kommentar")))
            << run.out.toStdString();
    }
}

// The check's whole output, byte for byte, for hosts files written every way: line ends, tabs,
// comments, filters, redirects, encodings, names outside ASCII, control characters and warnings.
// The expected outputs are what the program printed for these files before its output was
// written in blocks; a faster output must not change one byte.
TEST_F(CommandLineTest, HostsCheckPrintsExactlyTheKnownOutputForEveryWayOfWriting)
{
    const struct
    {
        // Each name picks a fixture pair in cli-hosts: the .hosts file written to the machine, and
        // the .out bytes expected on standard output.
        const char* name;
        int exitCode;
    } cases[] = {
        {"ansi-bytes", 2},
        {"blocklist-crlf", 2},
        {"comments-only", 0},
        {"control-characters", 2},
        {"control-characters-utf8", 2},
        {"empty", 0},
        {"filters-lf-tabs", 1},
        {"lone-cr", 2},
        {"no-final-break", 2},
        {"redirects-and-warnings", 2},
        {"repeats-beyond-list", 2},
        {"utf16be-bom", 2},
        {"utf16le-bom", 2},
        {"utf8-bom-umlauts", 2},
    };
    const QString fixtures = testDataDir() + QStringLiteral("/cli-hosts/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile input(fixtures + QLatin1String(c.name) + QStringLiteral(".hosts"));
        QFile expected(fixtures + QLatin1String(c.name) + QStringLiteral(".out"));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        QFile hosts(hostsFile());
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(input.readAll());
        hosts.close();

        // QProcess is used directly instead of RunProgram, so standard output is compared as raw
        // bytes without being decoded to a QString first.
        QProcess process;
        process.setProcessEnvironment(ScriptEnvironment(dataHome));
        process.start(kLinkpace,
                      {QStringLiteral("--check-hosts"), QStringLiteral("--machine"), machineFolder});
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray want = expected.readAll();
        EXPECT_EQ(out, want) << out.toStdString();
        // No fixture may produce anything on standard error.
        EXPECT_TRUE(process.readAllStandardError().isEmpty());
    }
}

// A block list far longer than any one write of the output: every row is listed once, whole and
// in the window's order, the texts beside it as for a short file.
TEST_F(CommandLineTest, HostsCheckListsEveryRowOfALongFile)
{
    QByteArray bytes = "\xEF\xBB\xBF# Liste\r\n127.0.0.1 localhost\r\n";
    for (int i = 0; i < 6000; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 5) {
        case 0:
            bytes += "0.0.0.0 ad" + n + ".example\r\n";
            break;
        case 1:
            bytes += "127.0.0.1\tb\xC3\xBCro" + n + ".example # Werbung\n";
            break;
        case 2:
            bytes += "# Abschnitt " + n + "\r";
            break;
        case 3:
            // i % 250 keeps the third part of the address between 0 and 249.
            bytes += "10.0." + QByteArray::number(i % 250) + ".1 host" + n + ".intranet alias" + n + "\r\n";
            break;
        default:
            bytes += "  127.0.0.1 x" + n + "\x1B[0m.example\r\n";
        }
    }
    QFile hosts(hostsFile());
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hosts.write(bytes);
    hosts.close();
    QStringList lines;
    ASSERT_TRUE(ReadHostsFileLines(hostsFile(), lines));
    QList<HostsLine> rows;
    HostsCounts counts;
    ClassifyHostsLines(lines, rows, counts);
    QStringList expected;
    for (const HostsLine& row : std::as_const(rows)) {
        if (row.Kind == HostsLineKind::Filter)
            expected << cli::TerminalText(GermanText(IsStandardEntry(row) ? msg::MESSAGE_CLI_HOSTS_STANDARD
                                                                          : msg::MESSAGE_CLI_HOSTS_FILTER)
                                              .replace(QLatin1String("%1"), row.FilterHost));
        else if (row.Kind == HostsLineKind::Redirect)
            expected << cli::TerminalText(GermanText(msg::MESSAGE_CLI_HOSTS_REDIRECT)
                                              .replace(QLatin1String("%1"), row.RedirectHost)
                                              .replace(QLatin1String("%2"), row.RedirectAddress));
    }
    const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    // Splitting on '\n' keeps empty pieces, so the final line break yields a last empty element.
    const QStringList out = run.out.split(QLatin1Char('\n'));
    // The rows are expected from index 2, after two leading lines. The second of these carries the
    // counts, checked below.
    ASSERT_GT(out.size(), expected.size() + 2);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // ASSERT stops at the first wrong row instead of reporting thousands of failures.
        ASSERT_EQ(out.at(i + 2), expected.at(i)) << "row " << i;
    }
    EXPECT_TRUE(out.at(1).startsWith(QString::number(counts.CommentCount) + QStringLiteral(" Kommentar")))
        << out.at(1).toStdString();
    EXPECT_TRUE(run.out.contains(cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS))));
    // The output must end with a line break, so the last block was written out whole.
    EXPECT_TRUE(run.out.endsWith(QLatin1Char('\n')));
}

TEST_F(CommandLineTest, CleanPreviewListsAndDeletesNothingThenCleanDeletes)
{
    // A first start creates what every start sets up, so the snapshot does not confuse that with a
    // preview's changes.
    ASSERT_TRUE(linkpace({QStringLiteral("--check-hosts")}).finished);
    const QMap<QString, QByteArray> before = FolderSnapshot(machineFolder);
    // A preview of everything must name both browsers and change no file.
    const ProgramRun preview =
        linkpace({QStringLiteral("--clean"), QStringLiteral("all"), QStringLiteral("--preview")});
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Internet Explorer"))) << preview.out.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Firefox"))) << preview.out.toStdString();
    EXPECT_EQ(FolderSnapshot(machineFolder), before);

    // A real clean of two items for one browser must report everything deleted, and the folder
    // must differ afterwards.
    const ProgramRun clean = linkpace({QStringLiteral("--clean"), QStringLiteral("cookies,history"),
                                       QStringLiteral("--browser"), QStringLiteral("ie")});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString() << clean.out.toStdString();
    EXPECT_TRUE(clean.out.contains(GermanText(msg::MESSAGE_IC_DELETEDALL))) << clean.out.toStdString();
    EXPECT_NE(FolderSnapshot(machineFolder), before);

    // The same preview afterwards must find nothing, which shows the clean removed those items.
    const ProgramRun after =
        linkpace({QStringLiteral("--clean"), QStringLiteral("cookies,history"), QStringLiteral("--browser"),
                  QStringLiteral("ie"), QStringLiteral("--preview")});
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_TRUE(after.out.contains(GermanText(msg::MESSAGE_IC_NOTHINGFOUND))) << after.out.toStdString();
}

TEST_F(CommandLineTest, MeasurementLogsEachProbeAndEndsWithTheResult)
{
    const ProgramRun run = linkpace({QStringLiteral("--measure-mtu"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(run.finished);
    // The program prints an error line when it cannot probe, for example without an ICMP socket
    // for this user. Such a run is skipped, not failed.
    if (run.out.contains(QLatin1String("*** ERROR")))
        GTEST_SKIP() << "no ICMP socket for this user: " << run.out.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.lines();
    // The index of the all-done line. The result line is searched only after it, so it must come
    // last.
    const int done = int(lines.indexOf(GermanText(msg::MESSAGE_MESSUNG_PINGALLDONE)));
    ASSERT_GE(done, 0) << run.out.toStdString();
    // The result message is cut at its %1 placeholder, so the line matches whatever value was
    // measured. For example, "MTU: %1" gives "MTU: ".
    const QString mtuLine =
        GermanText(msg::MESSAGE_MESSUNG_PINGDONE2)
            .left(GermanText(msg::MESSAGE_MESSUNG_PINGDONE2).indexOf(QLatin1String("%1")));
    bool result = false;
    for (int i = done + 1; i < lines.size(); ++i)
        result = result || lines.at(i).startsWith(mtuLine);
    EXPECT_TRUE(result) << run.out.toStdString();
    const QString probe = GermanText(msg::MESSAGE_MESSUNG_PINGING)
                              .left(GermanText(msg::MESSAGE_MESSUNG_PINGING).indexOf(QLatin1String("%1")));
    // More than three probe lines show each probe was logged.
    EXPECT_GT(lines.filter(probe).size(), 3) << run.out.toStdString();
}

TEST_F(CommandLineTest, InterruptStopsTheMeasurementAsTheStopButtonDoes)
{
    bool sawProbe = false;
    const ProgramRun run =
        RunProgram(kLinkpace, {QStringLiteral("--measure-mtu"), QStringLiteral("127.0.0.1")},
                   ScriptEnvironment(dataHome), [&](QProcess& process) {
                       // Once the first probe has been answered, Ctrl+C.
                       QByteArray seen;
                       // Waits up to 30 s for each new output. peek() does not consume the output,
                       // so RunProgram still reads all of standard output afterwards.
                       while (process.waitForReadyRead(30000)) {
                           seen += process.peek(1 << 20);
                           if (QString::fromUtf8(seen).contains(QLatin1String("*** ERROR")))
                               return;
                           // After three line breaks it sends SIGINT, the signal Ctrl+C sends, and
                           // returns. RunProgram then waits for the program to end.
                           if (seen.count('\n') >= 3) {
                               sawProbe = true;
                               ::kill(pid_t(process.processId()), SIGINT);
                               return;
                           }
                       }
                   });
    // If no SIGINT was sent (an error line, or no output in time), nothing was interrupted, so the
    // test is skipped.
    if (!sawProbe)
        GTEST_SKIP() << "the measurement did not get going: " << run.out.toStdString();
    // An interrupted run must have its own exit code, print the aborted message, and never print
    // the all-done line.
    EXPECT_EQ(run.exitCode, cli::kExitInterrupted) << run.out.toStdString();
    EXPECT_TRUE(run.lines().contains(GermanText(msg::MESSAGE_MESSUNG_PINGABORTED))) << run.out.toStdString();
    EXPECT_FALSE(run.lines().contains(GermanText(msg::MESSAGE_MESSUNG_PINGALLDONE)));
}

TEST_F(CommandLineTest, ThisComputerWithoutRootIsOnlyShownWhatWouldChange)
{
    // Changing groups and user in the child needs root in this process.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start the program as another user";
    // The program runs as "nobody": it may read this computer, not change it. It runs from a copy
    // nobody can reach, wherever the checkout lies.
    const ReachableProgramCopy copy(kLinkpace);
    if (copy.program().isEmpty())
        GTEST_SKIP() << "no copy of the program another user can run: " << copy.reason().toStdString();
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QProcessEnvironment env = ScriptEnvironment(data);
    // The folders are made by root under a temporary folder, so 0777 lets the other user create
    // its data and run folders there.
    for (const QString& folder : QStringList{home.path(), data, data + QStringLiteral("/run")})
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    // Without a way to authenticate: where pkexec is installed, it is hidden from the program in
    // a mount namespace of its own, so the run can never reach this computer's real settings.
    const auto asNobody = [] {
        // A new mount namespace, made recursively private, so the bind mount below stays invisible
        // to the rest of the system.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(124);
        // Binds /dev/null over the file only if it exists. When it is absent, nothing needs
        // hiding.
        if (::access("/usr/bin/pkexec", F_OK) == 0 &&
            ::mount("/dev/null", "/usr/bin/pkexec", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(124);
        // Groups are dropped first and the user last, because after setuid the process can no
        // longer change its groups or group id.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(125);
    };
    const QStringList arguments = {QStringLiteral("--this-computer"), QStringLiteral("--machine"),
                                   home.filePath(QStringLiteral("machine")),
                                   QStringLiteral("--apply-profile"), QStringLiteral("lan")};
    const ProgramRun refused = RunProgram(copy.program(), arguments, env, {}, asNobody);
    ASSERT_TRUE(refused.started) << "the program did not start as nobody: "
                                 << refused.startError.toStdString();
    // 124 means no private namespace could be made, so the test is skipped. 125 means the child
    // could not drop to user 65534, so the test fails.
    if (refused.exitCode == 124)
        GTEST_SKIP() << "no private mount namespace to hide pkexec in";
    ASSERT_NE(refused.exitCode, 125) << "cannot become nobody";
    // Without --dry-run, the change must be refused with the need-root exit code and message, and
    // no change list may appear.
    EXPECT_EQ(refused.exitCode, cli::kExitNeedRoot) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(GermanText(msg::MESSAGE_NEED_ROOT))) << refused.err.toStdString();
    EXPECT_FALSE(refused.out.contains(GermanText(msg::MESSAGE_CHANGES_LIST)));

    // The same call with --dry-run must succeed and make no backup in the data home.
    const ProgramRun dryRun =
        RunProgram(copy.program(), arguments + QStringList{QStringLiteral("--dry-run")}, env, {}, asNobody);
    ASSERT_TRUE(dryRun.started) << dryRun.startError.toStdString();
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_TRUE(QDir(data + QStringLiteral("/linkpace/backups"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// Runs the program as linkpace() does, but at most `seconds`: a run that waits on what it reads
// is killed and fails its case instead of stopping the tests.
ProgramRun linkpaceWithin(const QString& machineFolder, const QString& dataHome, QStringList arguments,
                          int seconds = 60)
{
    arguments << QStringLiteral("--machine") << machineFolder;
    // Set only by the callback, so it stays false if the program never started.
    bool inTime = false;
    ProgramRun run =
        RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome), [&inTime, seconds](QProcess& process) {
            // Waits inside the callback with its own limit and kills the program if it is late.
            // RunProgram's later wait then finds the program already ended.
            inTime = process.waitForFinished(seconds * 1000);
            if (!inTime)
                process.kill();
        });
    // The callback has already waited, so RunProgram's own waitForFinished finds no running
    // process and its finished flag says nothing. inTime replaces it.
    run.finished = inTime;
    return run;
}

// A message with its one placeholder filled, as the program prints it.
QString filled(const QString& message, const QString& value)
{
    // Every "%1" is replaced, matching how the program fills a single-placeholder message.
    return ReplaceAllText(message, QStringLiteral("%1"), value);
}

bool isPipe(const QString& path)
{
    struct stat st
    {
    };
    // lstat looks at the entry itself, so a link to a pipe does not count. The result is true only
    // for the FIFO in place.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The user's Firefox profile in the machine folder, made by a first start.
QString firefoxProfileOf(const QString& machineFolder)
{
    // Each folder under Documents and Settings is a user; the two shared folders are skipped.
    // Returns the first user's profile with this fixed folder name, or an empty string when none
    // exists.
    const QStringList users = QDir(machineFolder + QStringLiteral("/Documents and Settings"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& user : users) {
        if (user == QLatin1String("Default User") || user == QLatin1String("All Users"))
            continue;
        const QString profile = machineFolder + QStringLiteral("/Documents and Settings/") + user +
                                QStringLiteral("/Application Data/Mozilla/Firefox/Profiles/k3x9q2mf.default");
        if (QFileInfo(profile).isDir())
            return profile;
    }
    return {};
}

// A pipe in the place of a file the program reads is no file: the run says it cannot read it,
// ends, and leaves the pipe as it was.
TEST_F(CommandLineTest, APipeInPlaceOfAFileIsNotReadAndTheRunEnds)
{
    ASSERT_TRUE(linkpace({QStringLiteral("--check-hosts")}).finished); // makes the user's profile
    const QString profile = firefoxProfileOf(machineFolder);
    ASSERT_FALSE(profile.isEmpty());
    platform::Machine machine;
    ASSERT_TRUE(machine.open(machineFolder, QString(), nullptr));
    // The prefs.js path as the program shows it, in the machine's own form, for the expected error
    // line.
    const QString prefsShown = machine.windowsPath(profile + QStringLiteral("/prefs.js"));
    const QString unreadablePrefs = filled(GermanText(msg::MESSAGE_FIREFOX_FILE_UNREADABLE), prefsShown);
    // The harmless verdict must never appear: a file that could not be read was not judged.
    const QString harmless = cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_ANALYSE_OK));

    struct Case
    {
        const char* what;
        QString file;
        QStringList arguments;
        int exitCode;
        QString inError; // a line of the error output
        bool writerHoldsItOpen = false;
    };
    // Five cases: the hosts file as a pipe, with no writer and with a writer holding it open;
    // prefs.js in a dry and a real apply; and the machine's own ini file.
    const Case cases[] = {
        {"hosts, no writer",
         hostsFile(),
         {QStringLiteral("--check-hosts")},
         cli::kExitUnreadable,
         GermanText(msg::MESSAGE_HV_HOSTSFILE_INUSE)},
        {"hosts, a writer holding it open",
         hostsFile(),
         {QStringLiteral("--check-hosts")},
         cli::kExitUnreadable,
         GermanText(msg::MESSAGE_HV_HOSTSFILE_INUSE),
         true},
        {"prefs.js, dry run",
         profile + QStringLiteral("/prefs.js"),
         {QStringLiteral("--apply-profile"), QStringLiteral("isdn"), QStringLiteral("--dry-run")},
         cli::kExitFailure,
         unreadablePrefs},
        {"prefs.js",
         profile + QStringLiteral("/prefs.js"),
         {QStringLiteral("--apply-profile"), QStringLiteral("isdn")},
         cli::kExitFailure,
         unreadablePrefs},
        {"machine.ini",
         machineFolder + QStringLiteral("/machine.ini"),
         {QStringLiteral("--check-hosts")},
         cli::kExitFailure,
         QDir::toNativeSeparators(machineFolder + QStringLiteral("/machine.ini"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real file is renamed aside, a FIFO takes its place, and the file is restored at the
        // end of the case.
        const QString kept = c.file + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::rename(c.file, kept));
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.file).constData(), 0644), 0);
        int writerEnd = -1;
        // A non-blocking write-only open of a FIFO fails when no reader exists, so a reader is
        // opened first and closed once the writer holds the pipe. With a writer open, a reader
        // waiting for end of file would never get it.
        if (c.writerHoldsItOpen) {
            const int readerEnd =
                ::open(QFile::encodeName(c.file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(readerEnd, 0);
            writerEnd = ::open(QFile::encodeName(c.file).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(writerEnd, 0);
            ::close(readerEnd);
        }
        // The 30-second limit turns a read that blocks on the pipe into a failed case instead of a
        // hung test.
        const ProgramRun run = linkpaceWithin(machineFolder, dataHome, c.arguments, 30);
        // The writer is closed only after the run, so it held the pipe open the whole time.
        if (writerEnd >= 0)
            ::close(writerEnd);
        ASSERT_TRUE(run.started) << run.startError.toStdString();
        EXPECT_TRUE(run.finished) << "the program waited on the pipe and was killed";
        EXPECT_EQ(run.exitCode, c.exitCode) << "-1: killed, it waited on the pipe\n"
                                            << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.inError)) << c.inError.toStdString() << "\n" << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(harmless)) << run.out.toStdString();
        // The pipe must still be there, neither replaced nor emptied.
        EXPECT_TRUE(isPipe(c.file));
        ASSERT_TRUE(QFile::remove(c.file));
        ASSERT_TRUE(QFile::rename(kept, c.file));
    }
}

// A hosts location the registry gives outside the machine folder, or one reached through a
// link, is said as written; it is never judged, least of all as harmless.
TEST_F(CommandLineTest, HostsCheckSaysARefusedLocationAndJudgesNothing)
{
    const QString parameters = QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters");
    // Reads DataBasePath as it is stored on disk right now.
    const auto dataBasePath = [&] {
        platform::Machine machine;
        EXPECT_TRUE(machine.open(machineFolder, QString(), nullptr));
        platform::FileRegistry registry(machine.registryFolder(), QString());
        EXPECT_TRUE(registry.load());
        return tarn_REG::ReadRegString(registry, platform::RegRoot::LocalMachine, parameters,
                                       QStringLiteral("DataBasePath"));
    };
    // The machine's own location, written back after each registry case and used as the expected
    // location in the link cases.
    const QString stockLocation = dataBasePath();
    ASSERT_FALSE(stockLocation.isEmpty());
    // What a link would lead to: a hosts file full of redirects.
    QTemporaryDir decoy;
    // The link cases lead to a hosts file full of redirects. Their names must never show up in the
    // output.
    const QString redirects = QStringLiteral("10.0.0.1 bank.example\r\n10.0.0.2 mail.example\r\n");

    struct Case
    {
        const char* what;
        QString location;   // DataBasePath; empty: the machine's own
        const char* linked; // below the machine folder, made a link to the decoy; empty: none
    };
    // Four locations outside the machine folder set in the registry, and two cases where a folder
    // on the way to the hosts file is replaced by a link to the decoy tree.
    const Case cases[] = {
        {"climbing out of drive C:", QStringLiteral("C:\\..\\..\\x"), ""},
        {"another drive", QStringLiteral("D:\\etc"), ""},
        {"a network share", QStringLiteral("\\\\server\\etc"), ""},
        {"a path of the Linux system", QStringLiteral("/etc"), ""},
        {"the WINDOWS folder is a link", QString(), "WINDOWS"},
        {"the etc folder is a link", QString(), "WINDOWS/system32/drivers/etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the case is set up, so the end of the case can check that the decoy is back
        // as it was.
        const QMap<QString, QByteArray> decoyBefore = FolderSnapshot(decoy.path());
        QString moved;
        if (!c.location.isEmpty()) {
            platform::Machine machine;
            ASSERT_TRUE(machine.open(machineFolder, QString(), nullptr));
            platform::FileRegistry registry(machine.registryFolder(), QString());
            ASSERT_TRUE(registry.load());
            ASSERT_EQ(registry.setValue(platform::RegRoot::LocalMachine, parameters,
                                        QStringLiteral("DataBasePath"),
                                        platform::RegValue::fromString(c.location)),
                      platform::RegStatus::Ok);
        } else {
            // The folder as it exists on disk is moved into the decoy as "moved" and replaced by a
            // link to a decoy folder with the same relative path.
            const QString part =
                platform::findPathCaseInsensitive(machineFolder + QLatin1Char('/') + QLatin1String(c.linked));
            moved = decoy.filePath(QStringLiteral("moved"));
            ASSERT_TRUE(QFile::rename(part, moved));
            const QString target = decoy.filePath(QLatin1String(c.linked));
            ASSERT_TRUE(QDir().mkpath(target));
            // The decoy hosts file always sits at the full relative path. The WINDOWS link leads
            // above it and the etc link leads straight to its folder.
            const QString decoyHosts = decoy.filePath(QStringLiteral("WINDOWS/system32/drivers/etc/hosts"));
            QDir().mkpath(QFileInfo(decoyHosts).absolutePath());
            QFile hosts(decoyHosts);
            ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
            hosts.write(redirects.toUtf8());
            hosts.close();
            ASSERT_TRUE(QFile::link(target, part));
            // Stores "moved folder|link" so the end of the case can undo both.
            moved += QLatin1Char('|') + part;
        }
        // Taken after setup. The run must not write through the link into the decoy.
        const QMap<QString, QByteArray> decoyNow = FolderSnapshot(decoy.path());
        // The location the refusal must name: the DataBasePath plus "\hosts", or the stock value
        // when only a link was made.
        const QString location =
            (c.location.isEmpty() ? stockLocation : c.location) + QStringLiteral("\\hosts");

        const ProgramRun run = linkpaceWithin(machineFolder, dataHome, {QStringLiteral("--check-hosts")});
        ASSERT_TRUE(run.started) << run.startError.toStdString();
        // The run must use the refusal exit code and name the location, print no verdict at all,
        // and print no name from the decoy's file.
        EXPECT_EQ(run.exitCode, cli::kExitLocationRefused) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.lines().contains(filled(GermanText(msg::MESSAGE_HV_HOSTSFILE_REFUSED), location)))
            << run.out.toStdString();
        for (const QString* verdict : {&msg::MESSAGEHTML_HV_ANALYSE_OK, &msg::MESSAGEHTML_HV_ANALYSE_WARN,
                                       &msg::MESSAGEHTML_HV_ANALYSE_REDIRECTS})
            EXPECT_FALSE(run.out.contains(cli::PlainFromHtml(GermanText(*verdict)))) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("bank.example")));
        EXPECT_EQ(FolderSnapshot(decoy.path()), decoyNow);

        // The machine as it was for the next case.
        if (!moved.isEmpty()) {
            // Removes the link, moves the real folder back, and deletes the decoy's WINDOWS tree,
            // so the decoy matches decoyBefore again.
            const QStringList parts = moved.split(QLatin1Char('|'));
            ASSERT_TRUE(QFile::remove(parts.at(1)));
            ASSERT_TRUE(QFile::rename(parts.at(0), parts.at(1)));
            ASSERT_TRUE(QDir(decoy.filePath(QStringLiteral("WINDOWS"))).removeRecursively());
        } else {
            platform::Machine machine;
            ASSERT_TRUE(machine.open(machineFolder, QString(), nullptr));
            platform::FileRegistry registry(machine.registryFolder(), QString());
            ASSERT_TRUE(registry.load());
            // The stock location is written back as ExpandSz.
            ASSERT_EQ(
                registry.setValue(platform::RegRoot::LocalMachine, parameters, QStringLiteral("DataBasePath"),
                                  platform::RegValue::fromString(stockLocation, platform::RegType::ExpandSz)),
                platform::RegStatus::Ok);
        }
        EXPECT_EQ(FolderSnapshot(decoy.path()), decoyBefore);
    }
    // The machine's own location is judged again.
    const ProgramRun judged = linkpaceWithin(machineFolder, dataHome, {QStringLiteral("--check-hosts")});
    // With everything restored, the check must no longer refuse, which shows each case was undone.
    EXPECT_NE(judged.exitCode, cli::kExitLocationRefused) << judged.out.toStdString();
}

// A Firefox profile folder that became a link is left out and named, in a dry run and in a real
// one; what the link leads to stays as it was, and no other profile is taken instead.
TEST_F(CommandLineTest, ALinkedFirefoxProfileIsNamedAndLeftAlone)
{
    ASSERT_TRUE(linkpace({QStringLiteral("--check-hosts")}).finished); // makes the user's profile
    const QString profile = firefoxProfileOf(machineFolder);
    ASSERT_FALSE(profile.isEmpty());
    platform::Machine machine;
    ASSERT_TRUE(machine.open(machineFolder, QString(), nullptr));
    // The refusal must name the profile folder in the form the program shows paths.
    const QString refused =
        filled(GermanText(msg::MESSAGE_FIREFOX_PROFILE_REFUSED), machine.windowsPath(profile));
    QTemporaryDir decoy;
    const QString moved = decoy.filePath(QStringLiteral("profile"));
    // The profile is moved into the decoy, and a link to it takes its place.
    ASSERT_TRUE(QFile::rename(profile, moved));
    ASSERT_TRUE(QFile::link(moved, profile));
    const QMap<QString, QByteArray> decoyBefore = FolderSnapshot(decoy.path());

    struct Case
    {
        const char* what;
        QString otherProfile; // another folder beside it, before it in the list; empty: none
        bool dryRun;
    };
    // "0000aaaa.other" sorts before the real profile's name, so a run that took the first folder
    // it found would pick this one.
    const QString other = QFileInfo(profile).absolutePath() + QStringLiteral("/0000aaaa.other");
    const Case cases[] = {
        {"dry run", QString(), true},
        {"real run", QString(), false},
        {"another profile folder beside it, dry run", other, true},
        {"another profile folder beside it", other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.otherProfile.isEmpty())
            ASSERT_TRUE(QDir().mkpath(c.otherProfile));
        QStringList arguments = {QStringLiteral("--apply-profile"), QStringLiteral("lan")};
        if (c.dryRun)
            arguments << QStringLiteral("--dry-run");
        const ProgramRun run = linkpaceWithin(machineFolder, dataHome, arguments);
        // Leaving out a linked profile does not fail the run as a whole.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.lines().contains(refused)) << run.out.toStdString();
        // prefs.js must not be named at all, so nothing from the linked profile was read or
        // listed.
        EXPECT_FALSE(run.out.contains(QStringLiteral("prefs.js"))) << run.out.toStdString();
        EXPECT_EQ(FolderSnapshot(decoy.path()), decoyBefore);
        EXPECT_TRUE(QFileInfo(profile).isSymLink());
        if (!c.otherProfile.isEmpty()) {
            // The other folder must stay empty, so the program did not use it in place of the
            // refused profile.
            EXPECT_TRUE(QDir(c.otherProfile).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
}

// A start takes away what saves cut short by a crash left: old temporaries of the hives and of
// the hosts file, and the folder of an interrupted stock restore (its copy to the recycle bin).
// Fresh ones, and what only looks like them, stay.
TEST_F(CommandLineTest, AStartRemovesTheOldTemporariesOfKilledSaves)
{
    platform::Machine machine;
    ASSERT_TRUE(machine.open(machineFolder, QString(), nullptr));
    const QString registry = machine.registryFolder();
    const QString etc = QFileInfo(hostsFile()).absolutePath();
    // Each entry is set either 60 s older or 300 s younger than this threshold. For example, an
    // old entry gets now - age - 60.
    const qint64 age = platform::kStaleTemporaryAgeSeconds;
    struct Entry
    {
        QString path;
        bool folder;
        bool old;
        bool goes;
    };
    // Fields are path, folder, old, and expected to be removed. Names ending in .bak or in only
    // digits stay even when old. A fresh restore folder stays even though the file in it is old,
    // so the folder's own age decides.
    const Entry entries[] = {
        {registry + QStringLiteral("/HKEY_USERS.reg.k3x9q2mf0a"), false, true, true},
        {registry + QStringLiteral("/HKEY_LOCAL_MACHINE.reg.abc123"), false, true, true},
        {registry + QStringLiteral("/HKEY_USERS.reg.fresh123"), false, false, false},
        {registry + QStringLiteral("/HKEY_USERS.reg.bak"), false, true, false},
        {registry + QStringLiteral("/HKEY_USERS.reg.12345"), false, true, false},
        {etc + QStringLiteral("/hosts.q2mf0a1b"), false, true, true},
        {etc + QStringLiteral("/hosts.q2mf0a1c"), false, false, false},
        {etc + QStringLiteral("/.hosts-Ab12Cd/hosts"), false, true, true},
        {etc + QStringLiteral("/.hosts-Ab12Cd"), true, true, true},
        {etc + QStringLiteral("/.hosts-Fr3shX/hosts"), false, true, false},
        {etc + QStringLiteral("/.hosts-Fr3shX"), true, false, false},
    };
    const time_t now = ::time(nullptr);
    for (const Entry& e : entries) {
        if (e.folder) {
            ASSERT_TRUE(QDir().mkpath(e.path));
        } else {
            QDir().mkpath(QFileInfo(e.path).absolutePath());
            QFile file(e.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("left by a killed save of " + QFileInfo(e.path).fileName().toUtf8());
        }
    }
    // Times last: a file made in a folder changes the folder's.
    for (const Entry& e : entries) {
        // The same time is used for access and change.
        const struct timespec when = {now + (e.old ? -age - 60 : -age + 300), 0};
        const struct timespec times[2] = {when, when};
        // AT_SYMLINK_NOFOLLOW sets the entry's own times.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(e.path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
            << e.path.toStdString();
    }

    const ProgramRun run = linkpaceWithin(machineFolder, dataHome, {QStringLiteral("--check-hosts")});
    ASSERT_TRUE(run.finished);
    // -1 would mean the run was killed or crashed. Any verdict code is accepted here.
    EXPECT_NE(run.exitCode, -1) << run.err.toStdString();
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(e.path), !e.goes) << e.path.toStdString();
    // The copy of the old hosts file is in the recycle bin, not lost.
    const QStringList trashed = QDir(dataHome + QStringLiteral("/Trash/files")).entryList(QDir::Files);
    // Exactly one file must land in the trash: the hosts copy from the old restore folder,
    // identified by its content below.
    ASSERT_EQ(trashed.size(), 1) << trashed.join(QLatin1Char(' ')).toStdString();
    QFile copy(dataHome + QStringLiteral("/Trash/files/") + trashed.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("left by a killed save of hosts"));
}

TEST(CommandLineText, TerminalTextKeepsLinesAndReplacesControlCharacters)
{
    // CRLF becomes LF, and LF and tab stay.
    EXPECT_EQ(cli::TerminalText(QStringLiteral("a\r\nb\nc\td")), QStringLiteral("a\nb\nc\td"));
    // A lone CR and an escape character each become U+FFFD.
    EXPECT_EQ(cli::TerminalText(QStringLiteral("x\x1b[31my\rz")), QStringLiteral("x\uFFFD[31my\uFFFDz"));
    // The C1 character 0x9B and the right-to-left override U+202E are replaced too.
    EXPECT_EQ(cli::TerminalText(QStringLiteral("a\u009bb\u202ec")), QStringLiteral("a\uFFFDb\uFFFDc"));
    // Letters outside ASCII and the arrow pass through unchanged.
    EXPECT_EQ(cli::TerminalText(QStringLiteral("Grösse → ß")), QStringLiteral("Grösse → ß"));
}

TEST(CommandLineText, PlainFromHtmlKeepsLineBreaksAndReadsEntities)
{
    // Tags are dropped, <br> in any letter case, with or without a slash, becomes a line break,
    // and entities are decoded.
    EXPECT_EQ(cli::PlainFromHtml(QStringLiteral("<b>Details:</b><br>a &lt;b&gt; &amp; c<BR/>d")),
              QStringLiteral("Details:\na <b> & c\nd"));
}

TEST(CommandLineText, OnlyCommandsAndTheirOptionsLeaveTheWindowOut)
{
    const QString exe = QStringLiteral("linkpace");
    // These count as command-line runs: help, -v, the option=value form, --this-computer together
    // with a command, and --dry-run alone (which is rejected later as a usage mistake).
    for (const QStringList& args :
         {QStringList{exe, QStringLiteral("--help")}, QStringList{exe, QStringLiteral("-v")},
          QStringList{exe, QStringLiteral("--clean=cache")},
          QStringList{exe, QStringLiteral("--this-computer"), QStringLiteral("--check-hosts")},
          QStringList{exe, QStringLiteral("--dry-run")}})
        EXPECT_TRUE(cli::IsCommandLineRun(args)) << args.join(QLatin1Char(' ')).toStdString();
    // These do not: no arguments, -SAVE, --this-computer alone, --machine taking --help as its
    // value, and --machine=/x alone.
    for (const QStringList& args : {QStringList{exe}, QStringList{exe, QStringLiteral("-SAVE")},
                                    QStringList{exe, QStringLiteral("--this-computer")},
                                    QStringList{exe, QStringLiteral("--machine"), QStringLiteral("--help")},
                                    QStringList{exe, QStringLiteral("--machine=/x")}})
        EXPECT_FALSE(cli::IsCommandLineRun(args)) << args.join(QLatin1Char(' ')).toStdString();
}

} // namespace
