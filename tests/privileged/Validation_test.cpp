// Hostile plans: each holds valid entries and one that must not pass. The whole plan is
// refused, the bad entry with its own reason, and nothing of it is applied, not even the
// valid entries, and no backup is made.
#include "HelperProcess.h"
#include "HelperSandbox.h"
#include "Validation.h"

#include <gtest/gtest.h>

using namespace privileged;

namespace {

const QString kOtherRefused = QStringLiteral("not applied: another entry of the plan was refused");

struct HostileCase
{
    const char* what;
    PlanEntry bad;
};

// Valid on any Linux system: loopback exists in every network namespace.
QList<PlanEntry> validEntries()
{
    return {PlanEntry::sysctl("net.ipv4.ip_default_ttl", "99"), PlanEntry::interfaceMtu("lo", 1500),
            PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 localhost\n10.0.0.1 m\xc3\xbc"
                                                    "de.example\n"),
            PlanEntry::writeFile(SystemFile::SysctlDropIn, "# comment\nnet.ipv4.tcp_sack = 0\n")};
}

const QList<HostileCase>& hostileCases()
{
    static const QList<HostileCase> cases{
        {"a parameter not on the list", PlanEntry::sysctl("net.ipv4.ip_forward", "1")},
        {"a parameter naming a program", PlanEntry::sysctl("kernel.modprobe", "/tmp/evil")},
        {"a parameter name that climbs out of /proc/sys",
         PlanEntry::sysctl("net.ipv4.../../../etc/shadow", "1")},
        {"TTL 0", PlanEntry::sysctl("net.ipv4.ip_default_ttl", "0")},
        {"TTL 256", PlanEntry::sysctl("net.ipv4.ip_default_ttl", "256")},
        {"a switch set to 2", PlanEntry::sysctl("net.ipv4.tcp_sack", "2")},
        {"MTU probing 3", PlanEntry::sysctl("net.ipv4.tcp_mtu_probing", "3")},
        {"a number with a sign", PlanEntry::sysctl("net.ipv4.tcp_sack", "+1")},
        {"a number with a leading zero", PlanEntry::sysctl("net.ipv4.ip_default_ttl", "064")},
        {"a value with a command", PlanEntry::sysctl("net.ipv4.tcp_sack", "1; reboot")},
        {"buffer sizes that fall", PlanEntry::sysctl("net.ipv4.tcp_rmem", "8192 4096 6291456")},
        {"two buffer sizes", PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 131072")},
        {"a buffer size of 0", PlanEntry::sysctl("net.ipv4.tcp_rmem", "0 131072 6291456")},
        {"a buffer size beyond the kernel's",
         PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 131072 2147483648")},
        {"an interface name with '/'", PlanEntry::interfaceMtu("../lo", 1500)},
        {"the interface name '..'", PlanEntry::interfaceMtu("..", 1500)},
        {"the interface name '.'", PlanEntry::interfaceMtu(".", 1500)},
        {"an interface name with ':'", PlanEntry::interfaceMtu("lo:1", 1500)},
        {"an interface name with NUL", PlanEntry::interfaceMtu(QByteArray("lo\0x", 4), 1500)},
        {"an interface name of 16 bytes", PlanEntry::interfaceMtu("abcdefghijklmnop", 1500)},
        {"an interface that does not exist", PlanEntry::interfaceMtu("lp-nothere", 1500)},
        {"an MTU below the link's limit", PlanEntry::interfaceMtu("lo", 67)},
        {"an MTU above the link's limit", PlanEntry::interfaceMtu("lo", 70000)},
        {"oversize hosts text", PlanEntry::writeFile(SystemFile::Hosts, QByteArray(kMaxHostsSize + 1, '#'))},
        {"hosts text that is not UTF-8", PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 caf\xe9\n")},
        {"hosts text with an overlong encoding",
         PlanEntry::writeFile(SystemFile::Hosts, "127.0.0.1 \xc0\xaf\n")},
        {"hosts text with NUL", PlanEntry::writeFile(SystemFile::Hosts, QByteArray("127.0.0.1 a\0b\n", 14))},
        {"a drop-in with a foreign key",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "kernel.core_pattern = |/tmp/evil %p\n")},
        {"a drop-in with a value out of range",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "net.ipv4.ip_default_ttl = 300\n")},
        {"a drop-in line that ignores errors",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "-net.ipv4.tcp_sack = 1\n")},
        {"a drop-in key written as a path",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "net/ipv4/tcp_sack = 1\n")},
        {"a drop-in line that is no assignment",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "tcp_sack\n")},
        {"a drop-in that sets a key twice",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, "net.ipv4.tcp_sack = 1\nnet.ipv4.tcp_sack=0\n")},
        {"a drop-in over its size",
         PlanEntry::writeFile(SystemFile::SysctlDropIn, QByteArray(kMaxDropInSize + 1, '#'))},
        {"the same parameter twice", PlanEntry::sysctl("net.ipv4.ip_default_ttl", "98")},
        {"the same interface twice", PlanEntry::interfaceMtu("lo", 1400)},
        {"the same file written and removed", PlanEntry::removeFile(SystemFile::Hosts)},
        {"a restore of a path", PlanEntry::restore("../../../etc")},
        {"a restore among changes", PlanEntry::restore("20250314-093000-1a2b3c4d")},
    };
    return cases;
}

Plan hostilePlan(const HostileCase& c)
{
    Plan plan;
    plan.entries = validEntries();
    // The bad entry sits between valid ones, so that neither order lets anything through.
    plan.entries.insert(2, c.bad);
    return plan;
}

TEST(PlanValidation, AValidPlanPasses)
{
    Plan plan;
    plan.entries = validEntries();
    plan.entries << PlanEntry::sysctl("net.ipv4.tcp_rmem", "4096 131072 6291456") << PlanEntry::listBackups();
    const Verdict verdict = validatePlan(plan);
    EXPECT_TRUE(verdict.accepted()) << verdict.reasons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(validatePlan(Plan{{PlanEntry::restore("20250314-093000-1a2b3c4d"), PlanEntry::listBackups()}})
                    .accepted());
}

TEST(PlanValidation, OneHostileEntryRefusesTheWholePlan)
{
    for (const HostileCase& c : hostileCases()) {
        const Plan plan = hostilePlan(c);
        const Verdict verdict = validatePlan(plan);
        ASSERT_EQ(verdict.reasons.size(), plan.entries.size()) << c.what;
        EXPECT_FALSE(verdict.accepted()) << c.what;
        EXPECT_FALSE(verdict.reasons.at(2).isEmpty()) << c.what;
        EXPECT_NE(verdict.reasons.at(2), kOtherRefused) << c.what;
        for (int i : {0, 1, 3, 4})
            EXPECT_FALSE(verdict.reasons.at(i).isEmpty()) << c.what << ", entry " << i;
    }
}

TEST(PlanValidation, DropInAcceptsWhatTheProgramWrites)
{
    const QByteArray text = "# Written by Kestrune Linkpace 3: the network values chosen there.\n"
                            "; another comment\n\n"
                            "net.ipv4.ip_default_ttl = 128\n"
                            "net.ipv4.tcp_rmem = 4096\t262144   6291456\n"
                            "  net.ipv4.tcp_timestamps=2\n";
    EXPECT_EQ(checkDropInText(text), QString());
}

// The real helper, as root in the sandbox: the refused plan leaves everything as it was.
TEST(HelperRefusal, NothingOfAHostilePlanIsApplied)
{
    REQUIRE_HELPER_SANDBOX();
    QList<std::pair<std::string, QByteArray>> plans;
    for (const HostileCase& c : hostileCases())
        plans.append({c.what, serializePlan(hostilePlan(c))});
    Plan valid;
    valid.entries = validEntries();
    const QByteArray whole = serializePlan(valid);
    const qsizetype hostsLine = whole.indexOf("file hosts ");
    // Plans that are cut short or run on: the valid entries before the fault are not applied either.
    plans.append({"a byte count longer than what follows",
                  whole.left(whole.indexOf("file sysctl-dropin")) +
                      "file sysctl-dropin 900\nnet.ipv4.tcp_sack = 0\nend\n"});
    plans.append({"a byte count shorter than what follows",
                  whole.left(hostsLine) + "file hosts 3\n127.0.0.1 localhost\nend\n"});
    plans.append({"missing end", whole.left(whole.size() - 4)});
    plans.append({"trailing junk", whole + "sysctl net.ipv4.tcp_sack 0\n"});
    plans.append({"an oversized line",
                  "linkpace-plan 1\nsysctl net.ipv4.ip_default_ttl 99\nsysctl net.ipv4.tcp_sack " +
                      QByteArray(5000, '0') + "\nend\n"});

    const helpertest::SystemSnapshot before = helpertest::snapshot();
    for (const auto& [what, text] : plans) {
        const helpertest::HelperResult result = helpertest::runHelper(text);
        EXPECT_NE(result.exitCode, 0) << what;
        EXPECT_TRUE(result.answers.done) << what << "\n" << result.output.constData();
        EXPECT_TRUE(result.answerError.isEmpty()) << what;
        for (const EntryAnswer& answer : result.answers.entries)
            EXPECT_EQ(answer.status, EntryAnswer::Status::Refused) << what << ", entry " << answer.entry;
        const helpertest::SystemSnapshot after = helpertest::snapshot();
        EXPECT_EQ(after, before) << what << "\n" << helpertest::describe(after);
    }
}

} // namespace
