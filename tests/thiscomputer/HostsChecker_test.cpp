// The hosts checker on this computer: /etc/hosts read and judged, a line removed and the stock
// file of this system restored through the journal, with owner and mode kept, nothing changed
// without root or through a symbolic link, and every change undone from its backup.
#include "Sandbox.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "HostsAnalysis.h"
#include "HostsTarget.h"
#include "LanguageMenu.h"
#include "Machine.h"
#include "Messages.h"
#include "ScriptedDialogs.h"
#include "TForm_BRT2_HV.h"
#include "TestPaths.h"
#include "TextHelpers.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::MsgAnswer;

namespace {

// Every test writes this real path inside the sandbox, and TearDown puts a plain file back here,
// so no test inherits another's file.
const QString kHosts = QStringLiteral("/etc/hosts");

// What a change could touch: the bytes, the owner, the mode, and whether the name is a link.
struct FileState
{
    QByteArray bytes;
    // Stays zero when stat fails; mode keeps only the permission and special bits (mask 07777), so
    // a 0640 file reads as 0640 whatever its file type bits are.
    uint uid = 0, gid = 0, mode = 0;
    // Comes from lstat, so it describes the name itself, while owner, mode and bytes below come
    // through the link from its target.
    bool link = false;
    // The defaulted comparison covers all five fields, so one EXPECT_EQ on two states checks
    // bytes, owner, group, mode and link-ness together.
    bool operator==(const FileState&) const = default;
};

// Lets gtest print a mismatching FileState readably; the mode is printed in octal and std::dec is
// set again before the bytes.
std::ostream& operator<<(std::ostream& out, const FileState& s)
{
    return out << (s.link ? "link " : "") << "uid " << s.uid << " gid " << s.gid << " mode 0" << std::oct
               << s.mode << std::dec << " bytes \"" << s.bytes.toStdString() << "\"";
}

// Snapshots a path the way the tests compare it: a missing name gives the default state (no bytes,
// zero ids, not a link), and a link gives the target's owner, mode and contents with link set.
FileState stateOf(const QString& path)
{
    FileState state;
    struct stat st
    {
    };
    // Without lstat a missing file would be indistinguishable from a failed stat; returning early
    // keeps every field at its default.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return state;
    state.link = S_ISLNK(st.st_mode);
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        state.uid = st.st_uid;
        state.gid = st.st_gid;
        state.mode = st.st_mode & 07777;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    return state;
}

// Puts a fresh regular /etc/hosts in place (a link left by a test goes first).
void putHosts(const QByteArray& bytes, uint mode = 0644, uint uid = 0, uint gid = 0)
{
    // Removing first means a symbolic link at /etc/hosts is replaced by a regular file instead of
    // being written through to its target.
    QFile::remove(kHosts);
    QFile file(kHosts);
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The new file gets the writer's owner and a umask-filtered mode, so owner and mode are set
    // afterwards to make each case exact, e.g. 0640 for 1234:1234.
    const QByteArray native = QFile::encodeName(kHosts);
    ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(native.constData(), mode), 0);
}

// Returns the empty string if gethostname fails.
QString hostName()
{
    // The buffer is zeroed and one byte is kept back from gethostname, so the name stays
    // terminated even if it is truncated.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLatin1(name);
}

// Every file in the trashes a file of /etc can go to: the user's own and the one at the top of
// the file system that holds /etc.
QList<QByteArray> trashedFiles()
{
    // Collects contents rather than names, so a test can check that the exact old bytes arrived in
    // a trash.
    QList<QByteArray> files;
    // If XDG_DATA_HOME is unset the first folder becomes "/Trash/files"; a folder that does not
    // exist simply contributes nothing.
    const QStringList folders{qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"),
                              QStringLiteral("/etc/.Trash-%1/files").arg(::getuid())};
    for (const QString& folder : folders) {
        // Hidden is included so files whose names start with a dot are counted too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files << file.readAll();
        }
    }
    return files;
}

// Work files of a restore left beside /etc/hosts.
QStringList leftBesideHosts()
{
    // "hosts?*" needs at least one more character, so /etc/hosts itself never matches, while names
    // like hosts.real or a dotted work file do.
    return QDir(QStringLiteral("/etc"))
        .entryList({QStringLiteral(".hosts*"), QStringLiteral("hosts?*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Each test gets a fresh fixture: a new journal in a new temporary folder, empty scripted dialogs,
// and an AppContext aimed at this computer.
class ThisComputerHosts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test here rewrites the real /etc/hosts, so nothing runs without the sandbox.
        REQUIRE_SANDBOX();
        host = hostName();
        // The stock file is compared after substituting this name; if UsableHostName changed it,
        // the expected bytes would not match what the restore writes.
        ASSERT_EQ(UsableHostName(host), host) << "the test fills the stock file with this computer's name";
        system = "# Kommentar\n127.0.0.1\tlocalhost\n127.0.1.1\t" + host.toLatin1() + ".example.org " +
                 host.toLatin1() + "\n\n::1\tlocalhost ip6-localhost ip6-loopback\nff02::1\tip6-allnodes\n";
        // Backups live in the per-test temporary folder, so every test starts with an empty backup
        // list.
        journal = std::make_unique<ChangeJournal>(backups.path(), QStringLiteral("this-computer"), nullptr);
        context.AppDir = QStringLiteral(LINKPACE_BIN_DIR);
        context.SkinDir = context.AppDir + QStringLiteral("/skin");
        context.target = TargetKind::ThisComputer;
        context.dialogs = &dialogs;
        context.journal = journal.get();
        // Defaults to allowed; tests that model a user without root switch it off.
        context.mayChangeSystem = true;
    }
    void TearDown() override
    {
        // When the sandbox is unavailable SetUp skipped the test and nothing was changed, so the
        // real /etc/hosts is left alone.
        if (!sandbox::unavailableReason().isEmpty())
            return;
        // The link test leaves this target behind; removing it keeps later leftBesideHosts checks
        // empty.
        QFile::remove(QStringLiteral("/etc/hosts.real"));
        // Leaves a plain regular root-owned file, replacing any link a test made.
        putHosts("127.0.0.1\tlocalhost\n");
    }

    // Reads through the application's loader with no parent window; counts are only copied out
    // when asked for.
    QList<HostsLine> load(HostsCounts* countsOut = nullptr)
    {
        QList<HostsLine> rows;
        HostsCounts counts;
        LoadHostsLines(context, nullptr, rows, counts);
        if (countsOut)
            *countsOut = counts;
        return rows;
    }
    // Reloads the file on every call, so the row matches the current contents; if no row has this
    // text, a non-fatal failure is recorded and a default row comes back.
    HostsLine rowOf(const QString& text)
    {
        for (const HostsLine& row : load())
            if (row.LineText == text)
                return row;
        ADD_FAILURE() << "no row " << text.toStdString();
        return {};
    }
    // Builds the bytes a restore must write: the hosts-Linux template with every "<hostname>"
    // replaced by this computer's name.
    QByteArray stockForThisComputer() const
    {
        QFile source(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/hosts-Linux"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        return source.readAll().replace("<hostname>", host.toLatin1());
    }

    QString host;
    QByteArray system; // the system's own entries, as an installer writes them
    // Removed with the fixture, so the backups vanish with each test.
    QTemporaryDir backups;
    std::unique_ptr<ChangeJournal> journal;
    ScriptedDialogs dialogs;
    // Holds pointers to the dialogs and journal above; members are destroyed in reverse order, so
    // the context goes first.
    AppContext context;
};

TEST_F(ThisComputerHosts, ReadsAndJudgesEtcHostsWithoutRoot)
{
    // Reading and judging must work, and show no dialog, even without permission to change the
    // system.
    context.mayChangeSystem = false;
    EXPECT_EQ(LocateHostsFile(context), kHosts);
    putHosts(system + "127.0.0.1 ads.example\n0.0.0.0\tbank.example # forged\n");
    HostsCounts counts;
    const QList<HostsLine> rows = load(&counts);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The eight lines split 2 + 3 + 3; the two comments are "# Kommentar" and the empty line.
    EXPECT_EQ(counts.CommentCount, 2);
    EXPECT_EQ(counts.FilterCount, 3);   // localhost, ::1, ads.example
    EXPECT_EQ(counts.RedirectCount, 3); // the host's own line, ff02::1, bank.example
    const HostsTarget target = HostsTargetOf(context);
    QStringList standard, other;
    // Comment lines are left out, so the standard and other lists hold only entries.
    for (const HostsLine& row : rows)
        if (row.Kind != HostsLineKind::Comment)
            (IsStandardEntry(target, row) ? standard : other) << row.LineText;
    EXPECT_EQ(other, (QStringList{QStringLiteral("127.0.0.1 ads.example"),
                                  QStringLiteral("0.0.0.0 bank.example # forged")}));
    EXPECT_EQ(standard.size(), 4) << standard.join(QLatin1String(" | ")).toStdString();
    // The remaining non-standard redirect decides the verdict even though a non-standard filter is
    // there too.
    EXPECT_EQ(JudgeHostsFile(target, rows, counts), HostsVerdict::Redirects);
    // The system's entries are subtracted: 3 filters less 2 standard leaves 1, and 3 redirects
    // less 2 standard leaves 1.
    const HostsCounts suspicious = CountsBesideSystemEntries(target, rows, counts);
    EXPECT_EQ(suspicious.FilterCount, 1);
    EXPECT_EQ(suspicious.RedirectCount, 1);

    const std::pair<QByteArray, HostsVerdict> files[] = {
        {system, HostsVerdict::Harmless},
        {system + "127.0.0.1 ads.example\n", HostsVerdict::Filters},
        {system + "127.0.1.1 someone-else\n", HostsVerdict::Redirects},
    };
    for (const auto& [bytes, verdict] : files) {
        putHosts(bytes);
        HostsCounts c;
        const QList<HostsLine> r = load(&c);
        EXPECT_EQ(JudgeHostsFile(target, r, c), verdict) << bytes.toStdString();
    }
}

// A removal takes its line and nothing else, and the file keeps the owner and mode it had:
// root's 0644 as installed, and a file another user owns with a mode of its own.
TEST_F(ThisComputerHosts, RemovalKeepsOwnerModeAndEveryOtherByte)
{
    struct Case
    {
        uint mode, uid, gid;
    };
    // Root's installed mode, a file owned by another user and group, and a mixed owner with a
    // strict mode.
    for (const Case& c : {Case{0644, 0, 0}, Case{0640, 1234, 1234}, Case{0600, 0, 1234}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << std::dec << " " << c.uid << ":" << c.gid);
        // CRLF endings, trailing spaces after the entry and a last line without a newline check
        // that only the removed line's bytes, with its CRLF, disappear.
        const QByteArray before =
            "# Liste \xc3\xa4\xc3\xb6\r\n" + system + "0.0.0.0\tads.example  \r\n127.0.0.1 b.example";
        putHosts(before, c.mode, c.uid, c.gid);
        dialogs.clear();
        // The journal persists across rounds, so the count is taken per round and must grow by
        // exactly one.
        const int backupsBefore = int(journal->backups().size());

        // The answer is scripted before the call, because the question is asked inside
        // RemoveHostsLine.
        dialogs.setNextAnswer(MsgAnswer::Yes);
        // The row is found by its normalized text although the file has a tab and trailing spaces
        // on that line.
        EXPECT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("0.0.0.0 ads.example"))));
        FileState expected;
        expected.bytes = "# Liste \xc3\xa4\xc3\xb6\r\n" + system + "127.0.0.1 b.example";
        expected.uid = c.uid;
        expected.gid = c.gid;
        expected.mode = c.mode;
        EXPECT_EQ(stateOf(kHosts), expected);

        // The question named the line that goes, before anything changed.
        ASSERT_EQ(dialogs.shown().size(), 1);
        const QString question = dialogs.shown().first().text;
        EXPECT_TRUE(question.startsWith(msg::MESSAGE_HV_REALLY_DELETE_THIS_COMPUTER))
            << question.toStdString();
        // The question shows the raw line with its tab under the file's path, each removed line
        // prefixed "   − ".
        EXPECT_TRUE(question.contains(QStringLiteral("/etc/hosts:\n   − 0.0.0.0\tads.example")))
            << question.toStdString();
        // Neighbouring lines are not listed; only what goes is named.
        EXPECT_FALSE(question.contains(QStringLiteral("b.example")));
        EXPECT_EQ(journal->backups().size(), backupsBefore + 1);
        // The list is newest first, so first() is the backup of this round's removal.
        EXPECT_EQ(journal->backups().first().title, msg::MESSAGE_BACKUP_HOSTS_REMOVE);
        EXPECT_TRUE(leftBesideHosts().isEmpty()) << leftBesideHosts().join(QLatin1Char(' ')).toStdString();
    }

    // The system's own entries stay, with the reason that fits this system.
    const FileState kept = stateOf(kHosts);
    // From here on each refusal is the only dialog; no question is asked before it.
    dialogs.clear();
    EXPECT_FALSE(
        RemoveHostsLine(context, nullptr,
                        rowOf(QStringLiteral("127.0.1.1 ") + host + QStringLiteral(".example.org ") + host)));
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("ff02::1 ip6-allnodes"))));
    ASSERT_EQ(dialogs.shown().size(), 2);
    // Both the host's own line and the IPv6 multicast entry get the this-computer refusal text.
    EXPECT_EQ(dialogs.texts(), (QStringList{msg::MESSAGE_HV_CANT_DELETE_THIS_COMPUTER,
                                            msg::MESSAGE_HV_CANT_DELETE_THIS_COMPUTER}));
    EXPECT_EQ(stateOf(kHosts), kept);
}

// The restore puts this system's stock file, with this computer's name, in the old file's place
// (its owner and mode kept), and the old file lands in the trash.
TEST_F(ThisComputerHosts, RestoreInstallsTheStockFileWithThisHostsNameAndTrashesTheOldOne)
{
    struct Case
    {
        uint mode, uid, gid;
    };
    // A round number makes each old file's bytes unique, so the trash check can find exactly this
    // round's file.
    int round = 0;
    for (const Case& c : {Case{0644, 0, 0}, Case{0640, 1234, 1234}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << std::dec << " " << c.uid << ":" << c.gid);
        const QByteArray old =
            "# eigene Liste " + QByteArray::number(++round) + "\n127.0.0.1 localhost\n0.0.0.0 ads.example\n";
        putHosts(old, c.mode, c.uid, c.gid);
        dialogs.clear();
        // The trash may already hold files from an earlier round or test, so only growth is
        // checked.
        const QList<QByteArray> binBefore = trashedFiles();

        dialogs.setNextAnswer(MsgAnswer::Yes);
        EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);
        FileState expected;
        expected.bytes = stockForThisComputer();
        expected.uid = c.uid;
        expected.gid = c.gid;
        expected.mode = c.mode;
        EXPECT_EQ(stateOf(kHosts), expected);
        // Confirms the template really carries the host line with a tab after substitution, not
        // just that both sides match.
        EXPECT_TRUE(expected.bytes.contains(QByteArray("127.0.1.1\t" + host.toLatin1() + "\n")));

        const QList<QByteArray> bin = trashedFiles();
        // Exactly one file goes to the trash per restore, and it is the old file byte for byte.
        EXPECT_EQ(bin.size(), binBefore.size() + 1);
        EXPECT_TRUE(bin.contains(old));
        EXPECT_TRUE(leftBesideHosts().isEmpty()) << leftBesideHosts().join(QLatin1Char(' ')).toStdString();

        // The question showed what goes and what comes; the result says no restart is needed.
        ASSERT_EQ(dialogs.shown().size(), 2);
        const ShownMessage& question = dialogs.shown().first();
        EXPECT_TRUE(question.text.startsWith(msg::MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER));
        // The listing may be split between the main text and the details, so both are searched
        // together.
        const QString listed = question.text + question.details;
        EXPECT_TRUE(listed.contains(QStringLiteral("   − 0.0.0.0 ads.example"))) << listed.toStdString();
        EXPECT_TRUE(listed.contains(QStringLiteral("   + 127.0.1.1\t") + host)) << listed.toStdString();
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITEN_THIS_COMPUTER);
        EXPECT_EQ(journal->backups().first().title, msg::MESSAGE_BACKUP_HOSTS_RESTORE);
    }
    // This system's own file is harmless on it.
    HostsCounts counts;
    const QList<HostsLine> rows = load(&counts);
    // Every entry in this system's stock file counts as standard, so the verdict after a restore
    // is harmless.
    EXPECT_EQ(JudgeHostsFile(HostsTargetOf(context), rows, counts), HostsVerdict::Harmless);

    // Answering No changes nothing.
    putHosts("0.0.0.0 ads.example\n");
    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::No);
    const int backupsBefore = int(journal->backups().size());
    // Answering No returns NotAttempted, keeps the bytes and adds no backup.
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    EXPECT_EQ(stateOf(kHosts).bytes, QByteArray("0.0.0.0 ads.example\n"));
    EXPECT_EQ(journal->backups().size(), backupsBefore);
}

// The question lists the changes, but a huge line shows its start and a list of thousands of
// lines is cut in the box's scrolling part, so the box never lays out megabytes.
TEST_F(ThisComputerHosts, QuestionStaysReadableForHugeFiles)
{
    // One line of two MiB of 'x' after the address, followed by 5000 ordinary entries.
    const QByteArray huge = "0.0.0.0 " + QByteArray(2 * 1024 * 1024, 'x');
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "0.0.0.0 ads" + QByteArray::number(i) + ".example\n";
    putHosts(system + huge + "\n" + many);

    dialogs.setNextAnswer(MsgAnswer::No);
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, rowOf(QString::fromLatin1(huge))));
    ASSERT_EQ(dialogs.shown().size(), 1);
    const ShownMessage& removal = dialogs.shown().first();
    // The whole removal question stays under 2000 characters although the line itself is over two
    // million.
    EXPECT_LT(removal.text.size() + removal.details.size(), 2000);
    EXPECT_TRUE(removal.text.contains(QStringLiteral("   − 0.0.0.0 xxxx")))
        << removal.text.left(400).toStdString();
    // A cut line ends the text with the ellipsis character U+2026.
    EXPECT_TRUE(removal.text.endsWith(QChar(0x2026)));

    dialogs.clear();
    dialogs.setNextAnswer(MsgAnswer::No);
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    ASSERT_EQ(dialogs.shown().size(), 1);
    const ShownMessage& restore = dialogs.shown().first();
    // For the restore the list does not go in the main text, which ends with the changes-list
    // label; the lines are in details.
    EXPECT_TRUE(restore.text.endsWith(msg::MESSAGE_CHANGES_LIST)) << restore.text.toStdString();
    const QStringList listed = restore.details.split(QLatin1Char('\n'));
    // At most 1000 listed lines plus one closing line holding only the ellipsis.
    EXPECT_LE(listed.size(), 1001);
    EXPECT_EQ(listed.last(), QString(QChar(0x2026)));
    // On average no listed line may exceed 300 characters, so the huge line is cut here too.
    EXPECT_LT(restore.details.size(), 1001 * 300);
    // Both questions were answered No, so the file is unchanged and no backup exists.
    EXPECT_EQ(stateOf(kHosts).bytes, system + huge + "\n" + many);
    EXPECT_TRUE(journal->backups().isEmpty());
}

TEST_F(ThisComputerHosts, WithoutRootNothingChanges)
{
    // Owned by another user with mode 0640, so a wrongly attempted write would also show in owner
    // or mode.
    putHosts(system + "0.0.0.0 ads.example\n", 0640, 1234, 1234);
    const HostsLine row = rowOf(QStringLiteral("0.0.0.0 ads.example"));
    const FileState before = stateOf(kHosts);
    const QList<QByteArray> binBefore = trashedFiles();
    context.mayChangeSystem = false;

    EXPECT_FALSE(RemoveHostsLine(context, nullptr, row));
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    // Nothing asked, nothing changed: the two answers say root is needed.
    EXPECT_EQ(dialogs.texts(), (QStringList{msg::MESSAGE_NEED_ROOT, msg::MESSAGE_NEED_ROOT}));
    // Bytes, owner, mode, trash, backups and work files are all compared, so any partial change
    // fails the test.
    EXPECT_EQ(stateOf(kHosts), before);
    EXPECT_EQ(trashedFiles(), binBefore);
    EXPECT_TRUE(journal->backups().isEmpty());
    EXPECT_TRUE(leftBesideHosts().isEmpty());
}

// The backups window's work: each change is a backup, and restoring one gives the file back
// as it was, byte for byte, with its owner and mode.
TEST_F(ThisComputerHosts, JournalGivesTheFileBackByteForByte)
{
    // A CRLF line and a last line without a newline make a byte-exact restore visible.
    const QByteArray original = system + "0.0.0.0\tads.example\r\n# Ende ohne Zeilenende";
    putHosts(original, 0640, 1234, 1234);
    const FileState first = stateOf(kHosts);

    dialogs.setNextAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(RemoveHostsLine(context, nullptr, rowOf(QStringLiteral("0.0.0.0 ads.example"))));
    const FileState removed = stateOf(kHosts);
    // Guarantees the removal changed the file; otherwise restoring to the first state would prove
    // nothing.
    ASSERT_NE(removed, first);
    dialogs.setNextAnswer(MsgAnswer::Yes);
    ASSERT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::Restored);
    ASSERT_EQ(stateOf(kHosts).bytes, stockForThisComputer());

    const QList<BackupInfo> list = journal->backups();
    // Two backups, newest first: the restore, then the removal.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).title, msg::MESSAGE_BACKUP_HOSTS_RESTORE);
    EXPECT_EQ(list.at(1).title, msg::MESSAGE_BACKUP_HOSTS_REMOVE);
    ASSERT_EQ(list.at(1).items.size(), 1);
    // The removal backup covers one item, named by the hosts path.
    EXPECT_EQ(list.at(1).items.first().what, kHosts);

    QString error;
    // Backups are undone newest first: undoing the restore gives back the file after the removal,
    // owner and mode included.
    ASSERT_TRUE(journal->restore(list.at(0).id, &error)) << error.toStdString();
    EXPECT_EQ(stateOf(kHosts), removed);
    // Undoing the removal then gives back the very first state.
    ASSERT_TRUE(journal->restore(list.at(1).id, &error)) << error.toStdString();
    EXPECT_EQ(stateOf(kHosts), first);
}

// /etc/hosts as a symbolic link is read as the resolver reads it, but never changed.
TEST_F(ThisComputerHosts, SymbolicLinkIsReadButNeverChanged)
{
    putHosts("x");
    // Leaves no /etc/hosts at all before the link is created.
    QFile::remove(kHosts);
    {
        QFile real(QStringLiteral("/etc/hosts.real"));
        ASSERT_TRUE(real.open(QIODevice::WriteOnly));
        real.write(system + "0.0.0.0 ads.example\n");
    }
    // The relative target is resolved from /etc, so the link points at /etc/hosts.real.
    ASSERT_TRUE(QFile::link(QStringLiteral("hosts.real"), kHosts));
    const FileState link = stateOf(kHosts);
    const FileState real = stateOf(QStringLiteral("/etc/hosts.real"));
    ASSERT_TRUE(link.link);

    const HostsLine row = rowOf(QStringLiteral("0.0.0.0 ads.example"));
    EXPECT_EQ(row.Kind, HostsLineKind::Redirect);
    EXPECT_FALSE(RemoveHostsLine(context, nullptr, row));
    EXPECT_EQ(RestoreStockHostsFile(context, nullptr), RestoreOutcome::NotAttempted);
    // The message's %1 placeholder is filled with the path; removal and restore both answer with
    // it and ask nothing.
    const QString said = ReplaceAllText(msg::MESSAGE_HV_HOSTSFILE_LINK, QStringLiteral("%1"), kHosts);
    EXPECT_EQ(dialogs.texts(), (QStringList{said, said}));
    EXPECT_EQ(stateOf(kHosts), link);
    // Neither the link nor its target changed, and no backup was made.
    EXPECT_EQ(stateOf(QStringLiteral("/etc/hosts.real")), real);
    EXPECT_TRUE(journal->backups().isEmpty());
    // A link that appears between the check and the write is refused by the save itself.
    QString reason;
    // Calls the journal's write directly, past the earlier link check, to show the write itself
    // refuses a link.
    EXPECT_FALSE(journal->writeFile(kHosts, "127.0.0.1 localhost\n", &reason));
    EXPECT_EQ(stateOf(QStringLiteral("/etc/hosts.real")), real);
}

// The window on this computer: its texts speak of this system, the system's own entries hide
// with the comments, and without root the buttons change nothing. Kept as pictures for a look
// with LINKPACE_SHOT_DIR.
TEST_F(ThisComputerHosts, WindowSpeaksOfThisSystem)
{
    putHosts(system + "127.0.0.1 ads.example\n0.0.0.0 bank.example\n");
    const QString shots = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    // Language settings are process-wide, so they are saved here and restored after both rounds.
    const QString languageBefore = CurrentLanguageFile;
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        // The "de" round keeps the language already set; only the English round switches files and
        // forces messages to reload.
        if (QLatin1String(language) == QLatin1String("en")) {
            CurrentLanguageFile = QStringLiteral("en-us");
            MessagesLoaded = false;
        }
        dialogs.clear();
        TForm_BRT2_HV window(context);
        window.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        // Pictures are saved only when LINKPACE_SHOT_DIR is set; otherwise grab does nothing.
        auto grab = [&](const QString& name) {
            if (!shots.isEmpty())
                window.grab().save(
                    shots +
                    QStringLiteral("/thiscomputer-hosts-%1-%2.png").arg(name, QLatin1String(language)));
        };
        grab(QStringLiteral("intro"));

        window.ShowHostsAction(2);
        auto* result = window.findChild<QLabel*>(QStringLiteral("UniHTMLabel_Result"));
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->text().contains(QStringLiteral("/etc/hosts"))) << result->text().toStdString();
        // The verdict names /etc/hosts and never Windows on this target.
        EXPECT_FALSE(result->text().contains(QStringLiteral("Windows")));
        auto* details = window.findChild<QLabel*>(QStringLiteral("UniHTMLabel_Details"));
        EXPECT_EQ(details->text(), HostsDetailsText(HostsCounts{1, 1, 0}));
        grab(QStringLiteral("verdict"));

        window.ShowHostsAction(3);
        auto* tree = window.findChild<QTreeView*>(QStringLiteral("VirtualDrawTree_HV"));
        QAbstractItemModel* model = tree->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            // Column 1 shows the names, with " -> address" appended for redirects; this picks the
            // host's own line.
            if (model->index(i, 1).data().toString() ==
                host + QStringLiteral(".example.org ") + host + QStringLiteral(" -> 127.0.1.1"))
                tree->setCurrentIndex(model->index(i, 1));
        }
        auto* selected = window.findChild<QLabel*>(QStringLiteral("UniHTMLabel_Selected"));
        // Selecting the host's line shows this computer's description for a default entry.
        EXPECT_EQ(selected->text(), msg::MESSAGEHTML_HV_DESC_DEFAULTFILTER_THIS_COMPUTER);
        grab(QStringLiteral("list"));

        // Comments and the system's own entries hide together; what is left is the user's.
        window.findChild<QCheckBox*>(QStringLiteral("CheckBox_HideMS"))->setChecked(true);
        QStringList shown;
        for (int i = 0; i < model->rowCount(); ++i)
            if (!tree->isRowHidden(i, QModelIndex()))
                shown << model->index(i, 1).data().toString();
        // After hiding, only the user's filter (the name alone) and the user's redirect (with its
        // address) remain.
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("ads.example"), QStringLiteral("bank.example -> 0.0.0.0")}));
        // Unchecked again so the next round starts with every row visible.
        window.findChild<QCheckBox*>(QStringLiteral("CheckBox_HideMS"))->setChecked(false);

        // Without root the restore button says so and changes nothing.
        context.mayChangeSystem = false;
        const FileState before = stateOf(kHosts);
        dialogs.clear();
        window.ShowHostsAction(1);
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("TarnSTButtonGDIP_Overwrite")),
                          Qt::LeftButton);
        // The single dialog is the need-root message; no question is asked.
        EXPECT_EQ(dialogs.texts(), QStringList{msg::MESSAGE_NEED_ROOT});
        EXPECT_EQ(stateOf(kHosts), before);
        // Turned back on for the next language round.
        context.mayChangeSystem = true;
    }
    // Puts back the language file and default messages for later tests.
    CurrentLanguageFile = languageBefore;
    MessagesLoaded = false;
    msg::ResetMessagesToDefaults();
}

// The window's restore buttons, its introduction and the restore's question and failure name
// this system's default file in each language, and the machine folder keeps the designed texts.
TEST_F(ThisComputerHosts, RestoreTextsNameThisSystemsDefaultFile)
{
    const QByteArray old = system + "0.0.0.0 ads.example\n";
    putHosts(old);
    const QString shots = qEnvironmentVariable("LINKPACE_SHOT_DIR");
    const QString languageBefore = CurrentLanguageFile;
    // Collects the visible text and the accessible name of both restore buttons: four strings,
    // each expected to be the caption.
    const auto buttonTexts = [](TForm_BRT2_HV& window) {
        QStringList texts;
        for (const char* name : {"TarnSTButtonGDIP_Overwrite", "TarnSTButtonGDIP_Overwrite2"}) {
            auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
            texts << button->text();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            // Without an accessible interface the name is empty, which fails the comparison.
            texts << (accessible ? accessible->text(QAccessible::Name) : QString());
        }
        return texts;
    };
    const auto introText = [](TForm_BRT2_HV& window) {
        return window.findChild<QLabel*>(QStringLiteral("UniHTMLabel1"))->text();
    };
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        CurrentLanguageFile = QLatin1String(language) == QLatin1String("en") ? QStringLiteral("en-us")
                                                                             : QStringLiteral("de-de");
        MessagesLoaded = false;
        context.target = TargetKind::ThisComputer;
        dialogs.clear();
        TForm_BRT2_HV window(context);
        window.show();
        QApplication::processEvents();
        const QString caption = msg::MESSAGE_HV_OVERWRITE_BUTTON_THIS_COMPUTER;
        // The caption equals the English wording only in the English round, proving the German
        // round really loaded other texts.
        EXPECT_EQ(caption == QLatin1String("Replace hosts file with the default file of this system"),
                  QLatin1String(language) == QLatin1String("en"));
        EXPECT_EQ(buttonTexts(window), QStringList(4, caption));
        EXPECT_FALSE(introText(window).contains(QStringLiteral("Windows")))
            << introText(window).toStdString();
        // Only the intro message's first part, up to the first "<br>", is looked for in the label.
        EXPECT_TRUE(introText(window).contains(
            msg::MESSAGEHTML_HV_INTRO_THIS_COMPUTER.section(QStringLiteral("<br>"), 0, 0)));
        if (!shots.isEmpty())
            window.grab().save(
                shots + QStringLiteral("/thiscomputer-hosts-restore-%1.png").arg(QLatin1String(language)));
        window.ShowHostsAction(2);
        EXPECT_EQ(buttonTexts(window), QStringList(4, caption));
        if (!shots.isEmpty())
            window.grab().save(
                shots +
                QStringLiteral("/thiscomputer-hosts-restore-verdict-%1.png").arg(QLatin1String(language)));

        // The question names this system's default file; No changes nothing.
        window.ShowHostsAction(1);
        dialogs.setNextAnswer(MsgAnswer::No);
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("TarnSTButtonGDIP_Overwrite")),
                          Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.shown().first().text.startsWith(msg::MESSAGE_HV_REALLY_OVERWRITE_THIS_COMPUTER))
            << dialogs.shown().first().text.toStdString();
        EXPECT_FALSE(dialogs.shown().first().text.contains(QStringLiteral("Windows")));
        EXPECT_EQ(stateOf(kHosts).bytes, old);

        // A restore that cannot write says so in the same words.
        dialogs.clear();
        dialogs.setNextAnswer(MsgAnswer::Yes);
        // The current limit is saved so it can be put back right after the call.
        struct rlimit fileSize;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &fileSize), 0);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = fileSize;
        // A four-byte limit lets the restore start but makes writing the stock file fail.
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit and the signal are restored immediately after the call, before any assertion
        // can end the test.
        const RestoreOutcome outcome = RestoreStockHostsFile(context, &window);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::signal(SIGXFSZ, SIG_DFL);
        // The failure is reported as CopyFailed, shown in this computer's words, and the old bytes
        // stay.
        EXPECT_EQ(outcome, RestoreOutcome::CopyFailed);
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().at(1).text, msg::MESSAGE_HV_OVERWRITE_FAILED_THIS_COMPUTER);
        EXPECT_FALSE(dialogs.shown().at(1).text.contains(QStringLiteral("Windows")));
        EXPECT_EQ(stateOf(kHosts).bytes, old);
    }

    // The machine folder keeps the designed texts, whatever this computer showed before.
    QTemporaryDir machineDir;
    platform::Machine machine;
    QString error;
    // A machine folder is set up in a temporary directory from the source template.
    ASSERT_TRUE(machine.open(machineDir.path() + QStringLiteral("/machine"),
                             QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/machine"), &error))
        << error.toStdString();
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        CurrentLanguageFile = QLatin1String(language) == QLatin1String("en") ? QStringLiteral("en-us")
                                                                             : QStringLiteral("de-de");
        MessagesLoaded = false;
        // A copy of the context aimed at the machine folder, so this computer's context stays
        // unchanged.
        AppContext folder = context;
        folder.target = TargetKind::MachineFolder;
        folder.machine = &machine;
        folder.SystemDir = machine.nativePath(machine.systemDirectory());
        TForm_BRT2_HV window(folder);
        const QString designed = QLatin1String(language) == QLatin1String("en")
                                     ? QStringLiteral("Replace hosts file with the original Windows file")
                                     : QStringLiteral("Hostsfile-Datei durch Windows-Orginaldatei ersetzen");
        // The machine folder shows the designed texts, which name Windows, in both languages.
        EXPECT_EQ(buttonTexts(window), QStringList(4, designed));
        EXPECT_TRUE(introText(window).contains(QStringLiteral("Windows"))) << introText(window).toStdString();
        // For the machine folder the target's restore question and failure texts are the general
        // ones, not this computer's.
        EXPECT_EQ(*HostsTargetOf(folder).reallyRestoreText, msg::MESSAGE_HV_REALLY_OVERWRITE);
        EXPECT_EQ(*HostsTargetOf(folder).restoreFailedText, msg::MESSAGE_HV_OVERWRITE_FAILED);
    }
    // Restores the language state this test found.
    CurrentLanguageFile = languageBefore;
    MessagesLoaded = false;
    msg::ResetMessagesToDefaults();
}

} // namespace
