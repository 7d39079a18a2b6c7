// The profile's files on this computer keep the line ends they have, a file made anew gets
// LF as the system's Firefox writes, and no empty style sheet is made for nothing.
#include "FirefoxLocation.h"
#include "FirefoxSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

// The line-end form a profile file has after an apply, as endsOf classifies its bytes; each File
// case below names the form it expects.
enum class Ends
{
    Missing,
    Empty,
    Lf,
    CrLf,
    // Also given for a non-empty file that holds no LF at all, since its line ends cannot be told.
    Mixed
};

// What a file is after the apply, by the line ends it uses throughout.
Ends endsOf(const std::optional<QByteArray>& bytes)
{
    // Absence is checked before any counting, because read() gives nullopt only when the file
    // cannot be opened.
    if (!bytes)
        return Ends::Missing;
    // Every LF is counted, those inside CR LF pairs too, so a file that uses CR LF throughout has
    // crlf equal to lines.
    const qsizetype lines = bytes->count('\n');
    const qsizetype crlf = bytes->count("\r\n");
    if (bytes->isEmpty())
        return Ends::Empty;
    // For "a\r\nb\n" lines is 2 and crlf is 1, so the file is Mixed; a non-empty file with no LF
    // is Mixed as well.
    if (lines == 0 || (crlf != 0 && crlf != lines))
        return Ends::Mixed;
    return crlf == 0 ? Ends::Lf : Ends::CrLf;
}

// Builds a temporary home whose profiles.ini names one relative default profile, so a
// UserFirefoxLocation on that home finds the profile folder the tests write into.
class FirefoxFileFormat : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // home is declared before this member, so it is constructed first and home.path() is valid
    // here.
    QString profile = home.path() + QStringLiteral("/.mozilla/firefox/k3x9q2mf.default-release");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(profile));
        QFile ini(home.path() + QStringLiteral("/.mozilla/firefox/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Profile0]\nName=default-release\nIsRelative=1\nPath=k3x9q2mf.default-release\nDefault=1\n");
    }

    // Parent folders are made first so that names such as "chrome/userChrome.css" can be written
    // into a fresh profile.
    void write(const QString& name, const QByteArray& bytes)
    {
        const QString path = profile + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    std::optional<QByteArray> read(const QString& name) const
    {
        QFile file(profile + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
};

TEST_F(FirefoxFileFormat, EachFileKeepsItsLineEndsAndNewFilesGetLf)
{
    struct File
    {
        const char* name;
        QByteArray before; // empty: the file does not exist
        Ends after;
    };
    // tabColor and marqueeAllowed set the two check boxes whose rules go into userChrome.css and
    // userContent.css.
    struct Case
    {
        const char* what;
        bool tabColor;
        bool marqueeAllowed;
        QList<File> files;
    };
    // In the second case a missing prefs.js is expected to end up empty; in the third, user.js's
    // first line ends with LF, so the whole file is expected as Lf though its second line ended
    // with CR LF.
    const Case cases[] = {
        {"as Firefox writes them: LF, user.js by hand with CR LF",
         true,
         true,
         {{"prefs.js", "// Mozilla User Preferences\n\nuser_pref(\"network.prefetch-next\", true);\n",
           Ends::Lf},
          {"user.js", "user_pref(\"browser.tabs.tabMinWidth\", 120);\r\n", Ends::CrLf},
          {"chrome/userChrome.css", "/* eigene Regeln */\r\n#nav-bar { background: #eee; }\r\n", Ends::CrLf},
          {"chrome/userContent.css", "", Ends::Missing}}},
        {"a new profile: every file made with LF",
         true,
         false,
         {{"prefs.js", "", Ends::Empty},
          {"user.js", "", Ends::Lf},
          {"chrome/userChrome.css", "", Ends::Lf},
          {"chrome/userContent.css", "", Ends::Lf}}},
        {"style sheets written with LF, the first line end decides",
         false,
         false,
         {{"prefs.js", "user_pref(\"a\", 1);\r\n", Ends::CrLf},
          {"user.js", "user_pref(\"b\", 1);\nuser_pref(\"c\", 1);\r\n", Ends::Lf},
          {"chrome/userChrome.css", "#a { color: red }\n#b { color: blue }\n", Ends::Lf},
          {"chrome/userContent.css", "", Ends::Lf}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty profile folder, so no file of the previous case carries
        // over.
        QDir(profile).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(profile));
        for (const File& f : c.files)
            if (!f.before.isEmpty())
                write(QString::fromLatin1(f.name), f.before);

        const firefox::UserFirefoxLocation location(home.path(), ::getuid());
        QString profileDir;
        firefox::FirefoxSettings s;
        firefox::ReadFirefoxSettings(location, profileDir, s);
        // Canonical paths are compared so that two spellings of the same folder, such as one
        // through a link in the temporary path, still match.
        ASSERT_EQ(QFileInfo(profileDir).canonicalFilePath(), QFileInfo(profile).canonicalFilePath());
        // prefs.js of the first case says true, so false makes the apply rewrite that file.
        s.CheckBox_Firefox_network_prefetch_next = false;
        s.CheckBox_FireFox_ColorActiveTab = c.tabColor;
        s.CheckBox_FireFox_Marquee = c.marqueeAllowed;
        QString error;
        ASSERT_TRUE(firefox::ApplyFirefoxSettings(location, profileDir, s, nullptr, &error))
            << error.toStdString();

        for (const File& f : c.files) {
            SCOPED_TRACE(f.name);
            const std::optional<QByteArray> after = read(QString::fromLatin1(f.name));
            EXPECT_EQ(endsOf(after), f.after) << after.value_or(QByteArray()).toStdString();
        }
        // What was written reads back the same.
        firefox::FirefoxSettings back;
        // Reading into a fresh FirefoxSettings and comparing it whole checks that every control
        // survives the write, whatever line ends were used.
        firefox::ReadFirefoxSettings(location, profileDir, back);
        EXPECT_EQ(back, s);
    }
}

TEST_F(FirefoxFileFormat, StyleSheetsAreMadeOnlyForSomethingToPutInThem)
{
    const firefox::UserFirefoxLocation location(home.path(), ::getuid());
    write(QStringLiteral("prefs.js"), "user_pref(\"network.prefetch-next\", true);\n");
    QString profileDir;
    firefox::FirefoxSettings s;
    firefox::ReadFirefoxSettings(location, profileDir, s);
    ASSERT_FALSE(profileDir.isEmpty());

    // Nothing of the program's in the style sheets: no chrome folder, no empty files.
    ASSERT_TRUE(firefox::ApplyFirefoxSettings(location, profileDir, s));
    // With the settings read from this prefs.js no style rule is needed, so the apply makes no
    // chrome folder at all.
    EXPECT_FALSE(QFileInfo::exists(profile + QStringLiteral("/chrome")));
    EXPECT_TRUE(read(QStringLiteral("user.js")).has_value());

    // A rule brings its file, and only its file.
    s.CheckBox_FireFox_Marquee = false;
    ASSERT_TRUE(firefox::ApplyFirefoxSettings(location, profileDir, s));
    ASSERT_TRUE(read(QStringLiteral("chrome/userContent.css")).has_value());
    EXPECT_TRUE(read(QStringLiteral("chrome/userContent.css"))->contains("marquee"));
    EXPECT_FALSE(read(QStringLiteral("chrome/userChrome.css")).has_value());

    // A file that exists is rewritten even when its last rule goes, or the rule would stay.
    s.CheckBox_FireFox_Marquee = true;
    ASSERT_TRUE(firefox::ApplyFirefoxSettings(location, profileDir, s));
    // Allowing marquee again leaves userContent.css present with zero bytes rather than deleting
    // it.
    EXPECT_EQ(read(QStringLiteral("chrome/userContent.css")), QByteArray());
    EXPECT_FALSE(read(QStringLiteral("chrome/userChrome.css")).has_value());
}

} // namespace
