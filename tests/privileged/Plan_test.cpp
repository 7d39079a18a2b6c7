// The plan format: what the program writes is what the helper reads, and anything that is not
// exactly a plan is refused before a single entry counts.
#include "Plan.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace privileged;

namespace {

Plan everyKind()
{
    Plan plan;
    plan.entries << PlanEntry::sysctl("net.ipv4.ip_default_ttl", "77")
                 << PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 262144 6291456")
                 << PlanEntry::interfaceMtu("lp-\xc3\xa9"
                                            "1",
                                            1280)
                 // Bytes that look like plan lines stay bytes of the file.
                 << PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 localhost\nend\nsysctl x 1\n\n")
                 << PlanEntry::writeFile(SystemFile::SysctlDropIn, "")
                 << PlanEntry::removeFile(SystemFile::Hosts) << PlanEntry::restore("20250314-093000-1a2b3c4d")
                 << PlanEntry::listBackups();
    return plan;
}

TEST(PlanFormat, RoundTripKeepsEveryEntryAndItsBytes)
{
    const Plan plan = everyKind();
    const QByteArray text = serializePlan(plan);
    PlanParseError error;
    const std::optional<Plan> read = parsePlan(text, &error);
    ASSERT_TRUE(read) << error.reason.toStdString();
    EXPECT_EQ(*read, plan);
    EXPECT_EQ(serializePlan(*read), text);
    // The interface goes as the kernel's bytes in hex, the file with its byte count.
    EXPECT_TRUE(text.contains("\nmtu 6c702dc3a931 1280\n"));
    EXPECT_TRUE(text.startsWith("linkpace-plan 1\n"));
    EXPECT_TRUE(text.endsWith("\nlist-backups\nend\n"));
}

TEST(PlanFormat, AnythingButAWholePlanIsRefused)
{
    const QByteArray head = "linkpace-plan 1\n";
    const struct
    {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty input", ""},
        {"no header", "sysctl net.ipv4.tcp_sack 1\nend\n"},
        {"another version", "linkpace-plan 2\nend\n"},
        {"missing end", head + "sysctl net.ipv4.tcp_sack 1\n"},
        {"last line without line end", head + "sysctl net.ipv4.tcp_sack 1\nend"},
        {"trailing junk after end", head + "end\nsysctl net.ipv4.tcp_sack 0\n"},
        {"trailing blank line", head + "end\n\n"},
        {"end with an argument", head + "end now\n"},
        {"unknown command", head + "exec /bin/sh\nend\n"},
        {"empty line", head + "\nend\n"},
        {"carriage return", head + "sysctl net.ipv4.tcp_sack 1\r\nend\n"},
        {"NUL in a line", head + QByteArray("sysctl net.ipv4.tcp_sack 1\0\nend\n", 31)},
        {"two blanks", head + "sysctl  net.ipv4.tcp_sack 1\nend\n"},
        {"sysctl without a value", head + "sysctl net.ipv4.tcp_sack\nend\n"},
        {"interface not in hex", head + "mtu eth0 1500\nend\n"},
        {"interface of odd hex length", head + "mtu 657 1500\nend\n"},
        {"MTU not a number", head + "mtu 65746830 15x0\nend\n"},
        {"negative MTU", head + "mtu 65746830 -1\nend\n"},
        {"a path as file name", head + "file /etc/passwd 3\nabc\nend\n"},
        {"unknown file name", head + "file shadow 3\nabc\nend\n"},
        {"byte count longer than the plan", head + "file hosts 100\nabc\nend\n"},
        {"byte count cut short", head + "file hosts 2\nabc\nend\n"},
        {"byte count not a number", head + "file hosts 0x3\nabc\nend\n"},
        {"bytes without their line end", head + "file hosts 3\nabcend\n"},
        {"remove a path", head + "remove ../etc/hosts\nend\n"},
        {"restore without an id", head + "restore\nend\n"},
        {"list-backups with an argument", head + "list-backups all\nend\n"},
        {"oversized line", head + "sysctl net.ipv4.tcp_sack " + QByteArray(kMaxLineLength, '1') + "\nend\n"},
        {"oversized plan", head + "file hosts " + QByteArray::number(kMaxPlanSize) + "\n" +
                               QByteArray(kMaxPlanSize, 'a') + "\nend\n"},
    };
    for (const auto& c : cases) {
        PlanParseError error;
        EXPECT_FALSE(parsePlan(c.text, &error)) << c.what;
        EXPECT_FALSE(error.reason.isEmpty()) << c.what;
    }
}

TEST(PlanFormat, AnswersReadBackAsWritten)
{
    Answers answers;
    answers.entries
        << EntryAnswer{1, EntryAnswer::Status::Ok, {}, {}}
        << EntryAnswer{2, EntryAnswer::Status::Failed, "EINVAL", QStringLiteral("Invalid argument")}
        << EntryAnswer{3, EntryAnswer::Status::Refused, {}, QStringLiteral("there is no interface 6c6f31")};
    BackupSummary backup;
    backup.id = "20250314-093000-1a2b3c4d";
    backup.created = QDateTime(QDate(2025, 3, 14), QTime(9, 30), QTimeZone::utc());
    backup.items << BackupItem{PlanEntry::Kind::Sysctl, "net.ipv4.tcp_rmem", SystemFile::SysctlDropIn,
                               "4096 131072 6291456"}
                 << BackupItem{PlanEntry::Kind::Mtu,
                               "lp-\xc3\xa9"
                               "1",
                               SystemFile::SysctlDropIn, "1500"}
                 << BackupItem{PlanEntry::Kind::WriteFile, {}, SystemFile::Hosts, "87"}
                 << BackupItem{PlanEntry::Kind::RemoveFile, {}, SystemFile::SysctlDropIn, {}};
    answers.backups << backup
                    << BackupSummary{"20250313-080000-00000001",
                                     QDateTime(QDate(2025, 3, 13), QTime(8, 0), QTimeZone::utc()),
                                     {}};
    answers.done = true;

    QByteArray text = answerLine(answers.entries.at(0)) + backupLines(answers.backups.at(0)) +
                      backupLines(answers.backups.at(1)) + answerLine(answers.entries.at(1)) +
                      answerLine(answers.entries.at(2)) + "done\n";
    QString error;
    EXPECT_EQ(parseAnswers(text, &error), answers);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(PlanFormat, AnswerTextsStayOnTheirLine)
{
    const QByteArray line =
        answerLine({4, EntryAnswer::Status::Refused, {}, QStringLiteral("one\ntwo\rthree\x1b[31m")});
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_TRUE(line.endsWith('\n'));
    QString error;
    const Answers read = parseAnswers(line + "done\n", &error);
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries.first().entry, 4);
}

TEST(PlanFormat, ForeignOrIncompleteAnswersAreReported)
{
    const QByteArray cases[] = {
        "ok 1\nwhoami\ndone\n",
        "ok one\ndone\n",
        "backup 20250314-093000-1a2b3c4d 2025-03-14T09:30:00Z 2\nitem sysctl net.ipv4.tcp_sack 1\n",
        "done\nok 1\n",
    };
    for (const QByteArray& text : cases) {
        QString error;
        parseAnswers(text, &error);
        EXPECT_FALSE(error.isEmpty()) << text.constData();
    }
    QString error;
    EXPECT_FALSE(parseAnswers("ok 1\n", &error).done);
}

} // namespace
