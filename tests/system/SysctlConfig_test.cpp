// The sysctl configuration as systemd-sysctl reads it at start: which files count, in which
// order, which line wins, and what a line means. Each case builds its own folders below a
// temporary root.
#include "SysctlConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One file to create below the temporary root; a list of these describes the whole configuration
// tree for one case.
struct FileSpec
{
    // Appended to the root string as it stands, so it must begin with a slash: root /tmp/x and
    // "/etc/sysctl.conf" give /tmp/x/etc/sysctl.conf.
    const char* path; // below the root
    // The link's target is the absolute /dev/null, outside the root, so the masking case passes
    // only if masking is recognised even though links leaving the root are otherwise not followed
    // (see LinksStayInsideTheRoot).
    const char* text; // nullptr: a link to /dev/null
};

// Creates every parent folder first, then the link or the file. A failed ASSERT here returns from
// build only, so the calling test goes on with the files made so far.
void build(const QString& root, const QList<FileSpec>& files)
{
    for (const FileSpec& spec : files) {
        const QString path = root + QString::fromLatin1(spec.path);
        QDir().mkpath(QFileInfo(path).path());
        if (!spec.text) {
            // symlink fails, and the assertion with it, when the path already exists, so each path
            // may appear only once in a list.
            ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(path).constData()), 0);
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << spec.path;
        // An empty text still creates an empty file, and the order test shows such files are still
        // listed; the QFile closes at the end of the iteration, before any SysctlConfig reads it.
        file.write(spec.text);
    }
}

// The key most cases query, in dotted form; the files may spell it with slashes or a leading '-'.
const QString kTtl = QStringLiteral("net.ipv4.ip_default_ttl");

TEST(SysctlConfig, PrecedenceOfFoldersNamesAndLines)
{
    struct Case
    {
        const char* name;
        QList<FileSpec> files;
        const char* value; // of net.ipv4.ip_default_ttl at start; nullptr: none
        // Reported without the temporary root: the expected paths are the ones given to build, not
        // the absolute paths on disk.
        const char* from;  // the file it comes from
    };
    // Worked examples: in "a later name wins", 60-vendor.conf sorts after 10-admin.conf and so
    // applies last, though /usr/lib ranks below /etc; in "lexical order", "10-b.conf" sorts before
    // "9-a.conf" because '1' < '9', so 85 wins.
    const Case cases[] = {
        {"nothing configured", {}, nullptr, nullptr},
        {"one file",
         {{"/usr/lib/sysctl.d/50-default.conf", "net.ipv4.ip_default_ttl = 70\n"}},
         "70",
         "/usr/lib/sysctl.d/50-default.conf"},
        {"a later name wins whatever its folder",
         {{"/etc/sysctl.d/10-admin.conf", "net.ipv4.ip_default_ttl = 71\n"},
          {"/usr/lib/sysctl.d/60-vendor.conf", "net.ipv4.ip_default_ttl = 72\n"}},
         "72",
         "/usr/lib/sysctl.d/60-vendor.conf"},
        {"/etc hides the same name in /usr/lib",
         {{"/etc/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 73\n"},
          {"/usr/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 74\n"}},
         "73",
         "/etc/sysctl.d/50-x.conf"},
        {"/run hides /usr/local/lib, which hides /usr/lib and /lib",
         {{"/run/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 75\n"},
          {"/usr/local/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 76\n"},
          {"/usr/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 77\n"},
          {"/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 78\n"}},
         "75",
         "/run/sysctl.d/50-x.conf"},
        {"/usr/local/lib before /lib",
         {{"/usr/local/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 76\n"},
          {"/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 78\n"}},
         "76",
         "/usr/local/lib/sysctl.d/50-x.conf"},
        {"a link to /dev/null masks the name",
         {{"/etc/sysctl.d/50-x.conf", nullptr},
          {"/usr/lib/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 77\n"}},
         nullptr,
         nullptr},
        {"/etc/sysctl.conf comes after every folder",
         {{"/etc/sysctl.conf", "net.ipv4.ip_default_ttl = 79\n"},
          {"/etc/sysctl.d/99-zz.conf", "net.ipv4.ip_default_ttl = 80\n"}},
         "79",
         "/etc/sysctl.conf"},
        {"the last line of a file wins",
         {{"/etc/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 81\nnet.ipv4.ip_default_ttl=82\n"}},
         "82",
         "/etc/sysctl.d/50-x.conf"},
        {"only *.conf files count",
         {{"/etc/sysctl.d/50-x.conf.dpkg-old", "net.ipv4.ip_default_ttl = 83\n"},
          {"/etc/sysctl.d/README", "net.ipv4.ip_default_ttl = 84\n"}},
         nullptr,
         nullptr},
        {"names in lexical order, not numeric",
         {{"/etc/sysctl.d/9-a.conf", "net.ipv4.ip_default_ttl = 85\n"},
          {"/etc/sysctl.d/10-b.conf", "net.ipv4.ip_default_ttl = 86\n"}},
         "85",
         "/etc/sysctl.d/9-a.conf"},
        {"slash-separated key",
         {{"/etc/sysctl.d/50-x.conf", "net/ipv4/ip_default_ttl = 87\n"}},
         "87",
         "/etc/sysctl.d/50-x.conf"},
        {"leading '-' and blanks around it",
         {{"/etc/sysctl.d/50-x.conf", "  -net.ipv4.ip_default_ttl   =   88  \n"}},
         "88",
         "/etc/sysctl.d/50-x.conf"},
        {"comments and lines without '='",
         {{"/etc/sysctl.d/50-x.conf",
           "# net.ipv4.ip_default_ttl = 1\n; net.ipv4.ip_default_ttl = 2\nnet.ipv4.ip_default_ttl\n"}},
         nullptr,
         nullptr},
        {"Windows line ends",
         {{"/etc/sysctl.d/50-x.conf", "net.ipv4.ip_default_ttl = 89\r\n"}},
         "89",
         "/etc/sysctl.d/50-x.conf"},
    };
    // Each case gets its own QTemporaryDir, removed at the end of the iteration, so no case sees
    // another's files.
    for (const Case& test : cases) {
        QTemporaryDir root;
        build(root.path(), test.files);
        const SysctlConfig config(root.path());
        const std::optional<SysctlSetting> setting = config.valueAtStart(kTtl);
        if (!test.value) {
            // The message after << is evaluated only when the expectation fails, that is when
            // setting holds a value, so setting->value is read only when there is a value to read.
            EXPECT_FALSE(setting) << test.name << ": " << qPrintable(setting->value);
            continue;
        }
        // ASSERT rather than EXPECT: the lines below dereference setting, so a missing value ends
        // the whole test, including the cases not yet run.
        ASSERT_TRUE(setting) << test.name;
        EXPECT_EQ(setting->value, QString::fromLatin1(test.value)) << test.name;
        EXPECT_EQ(setting->file, QString::fromLatin1(test.from)) << test.name;
    }
}

TEST(SysctlConfig, FilesInTheOrderTheyAreApplied)
{
    QTemporaryDir root;
    build(root.path(), {{"/usr/lib/sysctl.d/50-default.conf", ""},
                        {"/etc/sysctl.d/50-default.conf", ""},
                        {"/etc/sysctl.d/99-admin.conf", ""},
                        {"/run/sysctl.d/10-run.conf", ""},
                        {"/etc/sysctl.conf", ""}});
    // The expected list shows the whole rule: /run's 10 first, /etc's 50-default hiding the
    // /usr/lib file of the same name, then 99-admin, and /etc/sysctl.conf after every folder. The
    // extra parentheses keep the list's commas out of the macro's arguments.
    EXPECT_EQ(SysctlConfig(root.path()).files(), (QStringList{QStringLiteral("/run/sysctl.d/10-run.conf"),
                                                              QStringLiteral("/etc/sysctl.d/50-default.conf"),
                                                              QStringLiteral("/etc/sysctl.d/99-admin.conf"),
                                                              QStringLiteral("/etc/sysctl.conf")}));
}

TEST(SysctlConfig, ValuesAndKeysAsTheKernelNamesThem)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Values: runs of tabs and spaces between fields collapse to one space and blanks at either
    // end go, so " 1 " gives "1".
    for (const Case& c : {Case{"4096\t131072   6291456", "4096 131072 6291456"}, Case{" 1 ", "1"}})
        EXPECT_EQ(normalizedSysctlValue(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    // Keys: a slash-separated key has its separators swapped, so a dot inside a component such as
    // eth0.100 becomes '/'; a key already in dotted form comes back unchanged.
    for (const Case& c :
         {Case{"net.ipv4.tcp_sack", "net.ipv4.tcp_sack"}, Case{"net/ipv4/tcp_sack", "net.ipv4.tcp_sack"},
          Case{"net/ipv4/conf/eth0.100/rp_filter", "net.ipv4.conf.eth0/100.rp_filter"},
          Case{"net.ipv4.conf.eth0/100.rp_filter", "net.ipv4.conf.eth0/100.rp_filter"}})
        EXPECT_EQ(normalizedSysctlKey(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

    QTemporaryDir root;
    build(root.path(), {{"/etc/sysctl.d/50-x.conf", "net.ipv4.tcp_rmem = 4096\t87380   6291456\n"}});
    // The same normalisation applies to a value read from a file: the tab and the three spaces
    // each become a single space.
    EXPECT_EQ(SysctlConfig(root.path()).valueAtStart(QStringLiteral("net.ipv4.tcp_rmem"))->value,
              QStringLiteral("4096 87380 6291456"));
}

// What the system's own configuration gives once the program's file is gone, and which file
// read after it would overrule it at the next start.
TEST(SysctlConfig, WithoutOneFileAndAfterIt)
{
    // Given as the path below the root, the same form valueAtStart and setAfter report.
    const QString own = QStringLiteral("/etc/sysctl.d/90-linkpace.conf");
    struct Case
    {
        const char* name;
        QList<FileSpec> files;
        const char* withoutOwn; // value at start without the program's file
        const char* after;      // the value a file after it sets
        // The file that setting comes from, as reported below the root.
        const char* afterFile;
    };
    // Worked example: in the vendor case the /etc file of the same name hides
    // /usr/lib/sysctl.d/90-linkpace.conf; leaving the program's file out lets 82 show, but that
    // file is not read after the program's, so setAfter finds nothing.
    const Case cases[] = {
        {"an earlier administrator's file",
         {{"/etc/sysctl.d/50-admin.conf", "net.ipv4.ip_default_ttl = 77\n"},
          {"/etc/sysctl.d/90-linkpace.conf", "net.ipv4.ip_default_ttl = 128\n"}},
         "77",
         nullptr,
         nullptr},
        {"a later administrator's file",
         {{"/etc/sysctl.d/90-linkpace.conf", "net.ipv4.ip_default_ttl = 128\n"},
          {"/etc/sysctl.d/99-admin.conf", "net.ipv4.ip_default_ttl = 80\n"}},
         "80",
         "80",
         "/etc/sysctl.d/99-admin.conf"},
        {"/etc/sysctl.conf is always later",
         {{"/etc/sysctl.conf", "net.ipv4.ip_default_ttl = 81\n"}},
         "81",
         "81",
         "/etc/sysctl.conf"},
        {"a vendor file of the same name shows once the program's is gone",
         {{"/usr/lib/sysctl.d/90-linkpace.conf", "net.ipv4.ip_default_ttl = 82\n"},
          {"/etc/sysctl.d/90-linkpace.conf", "net.ipv4.ip_default_ttl = 128\n"}},
         "82",
         nullptr,
         nullptr},
        {"nothing but the program's file",
         {{"/etc/sysctl.d/90-linkpace.conf", "net.ipv4.ip_default_ttl = 128\n"}},
         nullptr,
         nullptr,
         nullptr},
    };
    for (const Case& test : cases) {
        QTemporaryDir root;
        build(root.path(), test.files);
        const SysctlConfig config(root.path());
        // The second argument leaves that one file out, so anything it hid or overruled takes its
        // place.
        const std::optional<SysctlSetting> without = config.valueAtStart(kTtl, own);
        // A nullptr in the table becomes a null QString through fromLatin1, which equals the
        // QString() an empty result maps to.
        EXPECT_EQ(without ? without->value : QString(), QString::fromLatin1(test.withoutOwn)) << test.name;
        // The argument order here is the file first, then the key, the reverse of valueAtStart.
        const std::optional<SysctlSetting> after = config.setAfter(own, kTtl);
        EXPECT_EQ(after ? after->value : QString(), QString::fromLatin1(test.after)) << test.name;
        EXPECT_EQ(after ? after->file : QString(), QString::fromLatin1(test.afterFile)) << test.name;
    }
}

// A link is followed only to a file inside the root: the system's own "99-sysctl.conf ->
// ../sysctl.conf", never out of it.
TEST(SysctlConfig, LinksStayInsideTheRoot)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    build(root.path(), {{"/etc/sysctl.conf", "net.ipv4.tcp_sack = 0\n"}});
    build(outside.path(), {{"/x.conf", "net.ipv4.ip_default_ttl = 99\n"}});
    // filePath takes a path relative to the root, without the leading slash that build's paths
    // carry.
    QDir().mkpath(root.filePath(QStringLiteral("etc/sysctl.d")));
    // A relative link that resolves to etc/sysctl.conf inside the root.
    ASSERT_EQ(
        ::symlink(
            "../sysctl.conf",
            QFile::encodeName(root.filePath(QStringLiteral("etc/sysctl.d/99-sysctl.conf"))).constData()),
        0);
    // An absolute link to a file in the other temporary folder, outside the root.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(outside.filePath(QStringLiteral("x.conf"))).constData(),
                  QFile::encodeName(root.filePath(QStringLiteral("etc/sysctl.d/50-out.conf"))).constData()),
        0);
    const SysctlConfig config(root.path());
    EXPECT_EQ(config.valueAtStart(QStringLiteral("net.ipv4.tcp_sack"))->value, QStringLiteral("0"));
    // The only file that sets the TTL is reached through the outside link, so no value may be
    // found.
    EXPECT_FALSE(config.valueAtStart(kTtl));
}

} // namespace
