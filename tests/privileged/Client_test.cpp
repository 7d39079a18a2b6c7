// The program's side: how the helper is started, and how pkexec's refusals are told apart
// from the helper's answers and from failures. A stand-in pkexec plays each of pkexec's
// outcomes; the real helper answers where one runs.
#include "HelperSandbox.h"
#include "SystemHelperClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace privileged;

namespace {

// Writes an executable shell script with the given body into dir and returns its path; a second
// call with the same name replaces the earlier script, as each case below does with its pkexec.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::ExeOther);
    return path;
}

// The default command depends on the effective uid: as root the helper runs alone, otherwise
// behind /usr/bin/pkexec, and setLaunch overrides the choice in either direction.
TEST(SystemHelperClient, StartsTheFixedHelperDirectlyOnlyAsRoot)
{
    SystemHelperClient client;
    EXPECT_EQ(client.helperPath(), installedHelperPath());
    EXPECT_TRUE(installedHelperPath().endsWith(QStringLiteral("/lib/linkpace/linkpace-system-helper")));
    const QStringList viaPkexec{QStringLiteral("/usr/bin/pkexec"), installedHelperPath()};
    EXPECT_EQ(client.command(), ::geteuid() == 0 ? QStringList{installedHelperPath()} : viaPkexec);
    client.setLaunch(SystemHelperClient::Launch::ThroughPkexec);
    EXPECT_EQ(client.command(), viaPkexec);
    client.setLaunch(SystemHelperClient::Launch::Direct);
    EXPECT_EQ(client.command(), QStringList{installedHelperPath()});
}

// Each script drains its standard input first, so the plan the client writes is consumed as the
// helper would consume it. Exit 126 with no output must read as a dismissed dialog, and 127 with
// pkexec's error text as a refusal; partial answers, output that is not an answer, or death by a
// signal are failures.
TEST(SystemHelperClient, TellsPkexecsRefusalsFromFailures)
{
    QTemporaryDir dir;
    const struct
    {
        const char* what;
        QByteArray pkexec;
        HelperOutcome::Status status;
    } cases[] = {
        {"the dialog dismissed", "cat >/dev/null; exit 126", HelperOutcome::Status::AuthenticationCancelled},
        {"not authorized", "cat >/dev/null; echo 'Error executing command as another user' >&2; exit 127",
         HelperOutcome::Status::NotAuthorized},
        {"stopped halfway", "cat >/dev/null; echo 'ok 1'; exit 1", HelperOutcome::Status::Failed},
        {"foreign output", "cat >/dev/null; echo 'hello'; echo done; exit 0", HelperOutcome::Status::Failed},
        {"crashed", "cat >/dev/null; kill -SEGV $$", HelperOutcome::Status::Failed},
        // 126 after a complete answer is the helper's own status, not pkexec's.
        {"answers, then 126", "cat >/dev/null; echo 'ok 1'; echo done; exit 126",
         HelperOutcome::Status::Completed},
    };
    // A fresh client per case, so that no state from the previous script's run carries over.
    for (const auto& c : cases) {
        SystemHelperClient client;
        client.setHelperPath(helpersandbox::helperPath());
        client.setPkexecPath(writeScript(dir, QStringLiteral("pkexec"), c.pkexec));
        client.setLaunch(SystemHelperClient::Launch::ThroughPkexec);
        const HelperOutcome outcome = client.run(Plan{{PlanEntry::listBackups()}}, 30000);
        EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.error.toStdString();
        // A failure must always explain itself in the error text.
        if (c.status == HelperOutcome::Status::Failed)
            EXPECT_FALSE(outcome.error.isEmpty()) << c.what;
        // For these one-entry plans, success is expected exactly when the status is Completed.
        EXPECT_EQ(outcome.succeeded(), c.status == HelperOutcome::Status::Completed) << c.what;
    }
}

// The status has to say which program is absent: a helper path that does not exist and a bare name
// without a directory both count as a missing helper, while a present helper behind a missing
// pkexec fails to start.
TEST(SystemHelperClient, SaysWhatIsMissing)
{
    QTemporaryDir dir;
    SystemHelperClient client;
    client.setLaunch(SystemHelperClient::Launch::ThroughPkexec);
    client.setHelperPath(dir.filePath(QStringLiteral("no-helper")));
    EXPECT_EQ(client.run(Plan{}).status, HelperOutcome::Status::HelperMissing);
    client.setHelperPath(QStringLiteral("linkpace-system-helper"));
    EXPECT_EQ(client.run(Plan{}).status, HelperOutcome::Status::HelperMissing);
    client.setHelperPath(helpersandbox::helperPath());
    client.setPkexecPath(dir.filePath(QStringLiteral("no-pkexec")));
    EXPECT_EQ(client.run(Plan{}).status, HelperOutcome::Status::StartFailed);
}

// The plan reaches the helper as written and every entry's answer comes back, also when pkexec
// (here a stand-in that only runs what it is given) stands between them.
TEST(SystemHelperClient, CarriesThePlanAndTheAnswers)
{
    REQUIRE_HELPER_SANDBOX();
    QTemporaryDir dir;
    // Both launch modes must give the same answers; the script named pkexec execs its arguments,
    // so the helper runs the same way either way.
    for (const bool throughPkexec : {false, true}) {
        SystemHelperClient client;
        client.setHelperPath(helpersandbox::helperPath());
        client.setPkexecPath(writeScript(dir, QStringLiteral("pkexec"), "exec \"$@\""));
        client.setLaunch(throughPkexec ? SystemHelperClient::Launch::ThroughPkexec
                                       : SystemHelperClient::Launch::Direct);
        // A refused plan is still a complete answer: the helper exits with 1, and both entries are
        // refused, including the TTL entry that the next plan applies, so one refused entry
        // refuses the whole plan. Entries are numbered from 1 in answerFor.
        const HelperOutcome refused = client.run(Plan{{PlanEntry::sysctl("net.ipv4.ip_default_ttl", "91"),
                                                       PlanEntry::sysctl("net.ipv4.ip_forward", "1")}});
        ASSERT_EQ(refused.status, HelperOutcome::Status::Completed) << refused.error.toStdString();
        EXPECT_FALSE(refused.succeeded());
        EXPECT_EQ(refused.exitCode, 1);
        ASSERT_TRUE(refused.answerFor(2));
        EXPECT_EQ(refused.answerFor(2)->status, EntryAnswer::Status::Refused);
        EXPECT_EQ(refused.answerFor(1)->status, EntryAnswer::Status::Refused);

        // Applied for real: the new TTL is read back from /proc, and listBackups must report at
        // least one backup.
        const HelperOutcome applied =
            client.run(Plan{{PlanEntry::sysctl("net.ipv4.ip_default_ttl", "91"), PlanEntry::listBackups()}});
        ASSERT_EQ(applied.status, HelperOutcome::Status::Completed) << applied.error.toStdString();
        EXPECT_TRUE(applied.succeeded());
        EXPECT_EQ(applied.answers.entries.size(), 2);
        EXPECT_FALSE(applied.answers.backups.isEmpty());
        QFile ttl(QStringLiteral("/proc/sys/net/ipv4/ip_default_ttl"));
        ASSERT_TRUE(ttl.open(QIODevice::ReadOnly));
        EXPECT_EQ(ttl.readAll().trimmed(), "91");
    }
}

} // namespace
