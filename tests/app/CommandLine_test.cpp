// Linkpace's command line, run as a script runs it: the built program on a machine folder made
// from the template, without a display, its output and exit code checked.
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
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLinkpace = QStringLiteral(LINKPACE_BIN_DIR "/linkpace");
const QString kEditor = QStringLiteral(LINKPACE_BIN_DIR "/qlang3-editor");

class CommandLineTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString machineFolder = dir.path() + QStringLiteral("/machine");
    QString dataHome = dir.path() + QStringLiteral("/data");

    void SetUp() override
    {
        platform::Machine machine;
        QString error;
        ASSERT_TRUE(machine.open(machineFolder, sourceDataDir() + QStringLiteral("/machine"), &error))
            << error.toStdString();
    }

    ProgramRun linkpace(QStringList arguments, const QString& lang = QStringLiteral("de_DE.UTF-8"))
    {
        arguments << QStringLiteral("--machine") << machineFolder;
        return RunProgram(kLinkpace, arguments, ScriptEnvironment(dataHome, lang));
    }

    QString hostsFile()
    {
        return platform::findPathCaseInsensitive(machineFolder +
                                                 QStringLiteral("/WINDOWS/system32/drivers/etc/hosts"));
    }

    int registryNumber(const QString& key, const QString& name)
    {
        platform::Machine machine;
        EXPECT_TRUE(machine.open(machineFolder, QString(), nullptr));
        platform::FileRegistry registry(machine.registryFolder(), QString());
        EXPECT_TRUE(registry.load());
        return int(tarn_REG::ReadRegInteger(registry, platform::RegRoot::LocalMachine, key, name));
    }

    QStringList backups()
    {
        return QDir(dataHome + QStringLiteral("/linkpace/backups"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(CommandLineTest, HelpNamesEveryCommandInTheProgramsLanguageWithoutADisplay)
{
    const ProgramRun run = RunProgram(kLinkpace, {QStringLiteral("--help")}, ScriptEnvironment(dataHome));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* option :
         {"--list-profiles", "--apply-profile", "--adapter", "--dry-run", "--check-hosts", "--clean",
          "--browser", "--preview", "--measure-mtu", "--ttl", "--machine", "--this-computer", "--version"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    for (const QString& text :
         {GermanText(msg::MESSAGE_CLI_OPT_DRY_RUN), GermanText(msg::MESSAGE_CLI_OPT_CHECK_HOSTS)})
        EXPECT_TRUE(run.out.simplified().contains(text.simplified())) << text.toStdString();
    // Qt's own headings follow the language too, where Qt's German file is installed.
    if (!FindQtTranslationFile(QStringLiteral("de")).isEmpty()) {
        EXPECT_FALSE(run.out.contains(QLatin1String("Usage:"))) << run.out.toStdString();
    }
    // The machine folder is not made for a question about the program.
    EXPECT_FALSE(QFileInfo::exists(dataHome + QStringLiteral("/linkpace/machine")));
}

TEST_F(CommandLineTest, BothProgramsAnswerHelpAndVersion)
{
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
    const ProgramRun run = linkpace({QStringLiteral("--list-profiles")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.lines();
    const auto profiles = autoopt::connectionProfiles();
    ASSERT_EQ(lines.size(), qsizetype(profiles.size())) << run.out.toStdString();
    QStringList keys;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const QStringList columns = lines.at(qsizetype(i)).split(QLatin1Char('\t'));
        ASSERT_EQ(columns.size(), 3) << lines.at(qsizetype(i)).toStdString();
        EXPECT_EQ(columns.at(0), cli::ProfileKey(profiles[i]));
        EXPECT_EQ(columns.at(1), GermanText(*profiles[i].text));
        EXPECT_TRUE(columns.at(2).contains(QString::number(profiles[i].rwin)));
        EXPECT_EQ(cli::FindProfileByName(columns.at(0).toUpper()), &profiles[i]);
        EXPECT_EQ(cli::FindProfileByName(*profiles[i].text), &profiles[i]);
        keys << columns.at(0);
    }
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), qsizetype(profiles.size()));
}

TEST_F(CommandLineTest, DryRunListsOldAndNewAndChangesNothing)
{
    // A first start gives the users their registry keys and profiles, as any start does.
    ASSERT_EQ(linkpace({QStringLiteral("--check-hosts")}).finished, true);
    const QMap<QString, QByteArray> before = FolderSnapshot(machineFolder);
    const QStringList backupsBefore = backups();

    const ProgramRun run =
        linkpace({QStringLiteral("--apply-profile"), QStringLiteral("isdn"), QStringLiteral("--dry-run")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(GermanText(msg::MESSAGE_CHANGES_LIST))) << run.out.toStdString();
    // The receive window of the ISDN profile is among the changes, with its old value.
    const QString rwin = QString::number(autoopt::findConnectionProfile(msg::MESSAGE_AUTO_TYP_ISDN)->rwin);
    EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("TcpWindowSize: \\S+ → ") + rwin)))
        << run.out.toStdString();

    EXPECT_EQ(FolderSnapshot(machineFolder), before);
    EXPECT_EQ(backups(), backupsBefore);
}

TEST_F(CommandLineTest, ApplyMovesTheSystemToTheProfileInOneBackupAndAgainChangesNothing)
{
    const autoopt::ConnectionProfile* isdn = autoopt::findConnectionProfile(msg::MESSAGE_AUTO_TYP_ISDN);
    ASSERT_TRUE(isdn);
    const ProgramRun run = linkpace({QStringLiteral("--apply-profile"), QStringLiteral("isdn")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.simplified().contains(GermanText(msg::MESSAGE_NEED_REBOOT).simplified()))
        << run.out.toStdString();
    EXPECT_EQ(registryNumber(kTcpipParametersKey, QStringLiteral("TcpWindowSize")), isdn->rwin);
    EXPECT_EQ(backups().size(), 1);

    // The same profile again finds everything in place, as the Automatisch page does.
    const ProgramRun again =
        linkpace({QStringLiteral("--apply-profile"), GermanText(*isdn->text), QStringLiteral("--dry-run")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(GermanText(msg::MESSAGE_NO_CHANGES))) << again.out.toStdString();
}

TEST_F(CommandLineTest, MistakesGoToStandardErrorWithTheUsageExitCode)
{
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
        EXPECT_EQ(run.exitCode, cli::kExitUsage) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.inError)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST_F(CommandLineTest, HostsCheckReportsEachEntryAndAnswersTheVerdict)
{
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
        EXPECT_TRUE(run.out.contains(cli::PlainFromHtml(verdicts[c.exitCode]))) << run.out.toStdString();
    }
}

// The warnings of the checker's verdict page follow the verdict; the exit code stays the verdict's.
TEST_F(CommandLineTest, HostsCheckWarnsAboutImportantAndRepeatedNames)
{
    const auto check = [this](const QByteArray& file) {
        QFile hosts(hostsFile());
        EXPECT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(file);
        hosts.close();
        return linkpace({QStringLiteral("--check-hosts")});
    };
    const QString dangerous = cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_WARN_DANGEROUS));
    const QString conflicts = cli::PlainFromHtml(GermanText(msg::MESSAGEHTML_HV_WARN_CONFLICTS));
    const ProgramRun warned = check("127.0.0.1 localhost\r\n10.0.0.1 www.paypal.com\r\n"
                                    "1.2.3.4 nas.example\r\n1.2.3.5 nas.example\r\n");
    EXPECT_EQ(warned.exitCode, 2) << warned.err.toStdString();
    for (const QString& text : {dangerous, conflicts, QStringLiteral("www.paypal.com \u2192 10.0.0.1"),
                                QStringLiteral("nas.example")})
        EXPECT_TRUE(warned.out.contains(text)) << text.toStdString() << warned.out.toStdString();

    const ProgramRun quiet = check("127.0.0.1 localhost\r\n10.0.0.1 intranet.example\r\n");
    EXPECT_EQ(quiet.exitCode, 2);
    EXPECT_FALSE(quiet.out.contains(dangerous)) << quiet.out.toStdString();
    EXPECT_FALSE(quiet.out.contains(conflicts)) << quiet.out.toStdString();
}

TEST_F(CommandLineTest, HostsCheckShowsControlCharactersOfTheFileAsReplacements)
{
    QFile hosts(hostsFile());
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hosts.write("127.0.0.1 evil\x1b]0;title\x07.example\r\n");
    hosts.close();
    const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains(QChar(0x1b)));
    EXPECT_FALSE(run.out.contains(QChar(0x07)));
    EXPECT_TRUE(run.out.contains(QStringLiteral("evil\uFFFD]0;title\uFFFD.example")))
        << run.out.toStdString();
}

// However the file is written (byte-order marks, lone CRs, bytes of the ANSI code page, a last
// line without its break), the check lists the lines as the window's passes sort them.
TEST_F(CommandLineTest, HostsCheckListsTheRowsOfTheWindowForEveryWayOfWriting)
{
    const QString wide = QStringLiteral("\uFEFF1.2.3.4 wide.example\r\n0.0.0.0 ads.example\n");
    const QByteArray files[] = {
        "\xEF\xBB\xBF# Liste\r\n127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n10.0.0.2 bank.example",
        QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
        "127.0.0.1 localhost\r0.0.0.0 one.example\r\r# Kommentar\r10.1.1.1 two.example\r",
        "0.0.0.0 caf\xE9.example\n\t10.0.0.3\tm\xFCller.example  # alt\n  \n127.0.0.1 ads.example\n",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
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
                expected << (IsStandardEntry(row) ? msg::MESSAGE_CLI_HOSTS_STANDARD
                                                  : msg::MESSAGE_CLI_HOSTS_FILTER)
                                .replace(QLatin1String("%1"), row.FilterHost);
            else if (row.Kind == HostsLineKind::Redirect)
                expected << QString(msg::MESSAGE_CLI_HOSTS_REDIRECT)
                                .replace(QLatin1String("%1"), row.RedirectHost)
                                .replace(QLatin1String("%2"), row.RedirectAddress);
        }
        ASSERT_FALSE(expected.isEmpty());
        const ProgramRun run = linkpace({QStringLiteral("--check-hosts")});
        ASSERT_TRUE(run.finished);
        QStringList listed;
        for (const QString& line : run.out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Filter: ")) ||
                line.startsWith(QLatin1String("Standardeintrag: ")) ||
                line.startsWith(QLatin1String("Umleitung: ")))
                listed << line;
        EXPECT_EQ(listed, expected) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::number(counts.CommentCount) + QStringLiteral(" Kommentar")))
            << run.out.toStdString();
    }
}

TEST_F(CommandLineTest, CleanPreviewListsAndDeletesNothingThenCleanDeletes)
{
    ASSERT_TRUE(linkpace({QStringLiteral("--check-hosts")}).finished);
    const QMap<QString, QByteArray> before = FolderSnapshot(machineFolder);
    const ProgramRun preview =
        linkpace({QStringLiteral("--clean"), QStringLiteral("all"), QStringLiteral("--preview")});
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Internet Explorer"))) << preview.out.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("Firefox"))) << preview.out.toStdString();
    EXPECT_EQ(FolderSnapshot(machineFolder), before);

    const ProgramRun clean = linkpace({QStringLiteral("--clean"), QStringLiteral("cookies,history"),
                                       QStringLiteral("--browser"), QStringLiteral("ie")});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString() << clean.out.toStdString();
    EXPECT_TRUE(clean.out.contains(GermanText(msg::MESSAGE_IC_DELETEDALL))) << clean.out.toStdString();
    EXPECT_NE(FolderSnapshot(machineFolder), before);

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
    if (run.out.contains(QLatin1String("*** ERROR")))
        GTEST_SKIP() << "no ICMP socket for this user: " << run.out.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.lines();
    const int done = int(lines.indexOf(GermanText(msg::MESSAGE_MESSUNG_PINGALLDONE)));
    ASSERT_GE(done, 0) << run.out.toStdString();
    const QString mtuLine =
        GermanText(msg::MESSAGE_MESSUNG_PINGDONE2)
            .left(GermanText(msg::MESSAGE_MESSUNG_PINGDONE2).indexOf(QLatin1String("%1")));
    bool result = false;
    for (int i = done + 1; i < lines.size(); ++i)
        result = result || lines.at(i).startsWith(mtuLine);
    EXPECT_TRUE(result) << run.out.toStdString();
    const QString probe = GermanText(msg::MESSAGE_MESSUNG_PINGING)
                              .left(GermanText(msg::MESSAGE_MESSUNG_PINGING).indexOf(QLatin1String("%1")));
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
                       while (process.waitForReadyRead(30000)) {
                           seen += process.peek(1 << 20);
                           if (QString::fromUtf8(seen).contains(QLatin1String("*** ERROR")))
                               return;
                           if (seen.count('\n') >= 3) {
                               sawProbe = true;
                               ::kill(pid_t(process.processId()), SIGINT);
                               return;
                           }
                       }
                   });
    if (!sawProbe)
        GTEST_SKIP() << "the measurement did not get going: " << run.out.toStdString();
    EXPECT_EQ(run.exitCode, cli::kExitInterrupted) << run.out.toStdString();
    EXPECT_TRUE(run.lines().contains(GermanText(msg::MESSAGE_MESSUNG_PINGABORTED))) << run.out.toStdString();
    EXPECT_FALSE(run.lines().contains(GermanText(msg::MESSAGE_MESSUNG_PINGALLDONE)));
}

TEST_F(CommandLineTest, ThisComputerWithoutRootIsOnlyShownWhatWouldChange)
{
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
    for (const QString& folder : QStringList{home.path(), data, data + QStringLiteral("/run")})
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    const auto asNobody = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(125);
    };
    const QStringList arguments = {QStringLiteral("--this-computer"), QStringLiteral("--machine"),
                                   home.filePath(QStringLiteral("machine")),
                                   QStringLiteral("--apply-profile"), QStringLiteral("lan")};
    const ProgramRun refused = RunProgram(copy.program(), arguments, env, {}, asNobody);
    ASSERT_TRUE(refused.started) << "the program did not start as nobody: "
                                 << refused.startError.toStdString();
    ASSERT_NE(refused.exitCode, 125) << "cannot become nobody";
    EXPECT_EQ(refused.exitCode, cli::kExitNeedRoot) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(GermanText(msg::MESSAGE_NEED_ROOT))) << refused.err.toStdString();
    EXPECT_FALSE(refused.out.contains(GermanText(msg::MESSAGE_CHANGES_LIST)));

    const ProgramRun dryRun =
        RunProgram(copy.program(), arguments + QStringList{QStringLiteral("--dry-run")}, env, {}, asNobody);
    ASSERT_TRUE(dryRun.started) << dryRun.startError.toStdString();
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_TRUE(QDir(data + QStringLiteral("/linkpace/backups"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST(CommandLineText, TerminalTextKeepsLinesAndReplacesControlCharacters)
{
    EXPECT_EQ(cli::TerminalText(QStringLiteral("a\r\nb\nc\td")), QStringLiteral("a\nb\nc\td"));
    EXPECT_EQ(cli::TerminalText(QStringLiteral("x\x1b[31my\rz")), QStringLiteral("x\uFFFD[31my\uFFFDz"));
    EXPECT_EQ(cli::TerminalText(QStringLiteral("a\u009bb\u202ec")), QStringLiteral("a\uFFFDb\uFFFDc"));
    EXPECT_EQ(cli::TerminalText(QStringLiteral("Grösse → ß")), QStringLiteral("Grösse → ß"));
}

TEST(CommandLineText, PlainFromHtmlKeepsLineBreaksAndReadsEntities)
{
    EXPECT_EQ(cli::PlainFromHtml(QStringLiteral("<b>Details:</b><br>a &lt;b&gt; &amp; c<BR/>d")),
              QStringLiteral("Details:\na <b> & c\nd"));
}

TEST(CommandLineText, OnlyCommandsAndTheirOptionsLeaveTheWindowOut)
{
    const QString exe = QStringLiteral("linkpace");
    for (const QStringList& args :
         {QStringList{exe, QStringLiteral("--help")}, QStringList{exe, QStringLiteral("-v")},
          QStringList{exe, QStringLiteral("--clean=cache")},
          QStringList{exe, QStringLiteral("--this-computer"), QStringLiteral("--check-hosts")},
          QStringList{exe, QStringLiteral("--dry-run")}})
        EXPECT_TRUE(cli::IsCommandLineRun(args)) << args.join(QLatin1Char(' ')).toStdString();
    for (const QStringList& args : {QStringList{exe}, QStringList{exe, QStringLiteral("-SAVE")},
                                    QStringList{exe, QStringLiteral("--this-computer")},
                                    QStringList{exe, QStringLiteral("--machine"), QStringLiteral("--help")},
                                    QStringList{exe, QStringLiteral("--machine=/x")}})
        EXPECT_FALSE(cli::IsCommandLineRun(args)) << args.join(QLatin1Char(' ')).toStdString();
}

} // namespace
