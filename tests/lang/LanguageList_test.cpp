/*
 * Checks the language lookups: the table between locale codes and numeric identifiers, the user's
 * language and country taken from the ICU default locale, and the directory scan that fills the
 * three parallel lists LanguageIds, LanguageFiles and LanguageCodes. The scan test seeds a stale
 * entry first, because each scan must replace the lists and not append to them.
 */
#include "LangTestHelpers.h"
#include "LanguageList.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <unicode/uloc.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

TEST(LanguageList, LocaleCodeTableHoldsItsTellingRows)
{
    // Case does not matter, since "EN-US" maps like a lowercase code. A regional code without its
    // own row gives 0 even when its bare language has one: "de" gives 1031 but "de-de" gives 0.
    // Unknown and empty codes also give 0.
    const std::pair<const char*, int> rows[] = {
        {"af", 1078},    {"en", 9},       {"EN-US", 1033},  {"en-gb", 2057}, {"pt", 2070}, {"pt-br", 1046},
        {"sr", 3098},    {"in", 1057},    {"ji", 1085},     {"sz", 1083},    {"sx", 1072}, {"sb", 1070},
        {"ro-mo", 2072}, {"ru-mo", 2073}, {"es-pr", 20490}, {"zu", 1077},    {"de", 1031}, {"de-de", 0},
        {"fr-fr", 0},    {"xx", 0},       {"", 0},
    };
    for (const auto& [code, lcid] : rows)
        EXPECT_EQ(LocaleCodeToLcid(QString::fromLatin1(code)), lcid) << code;
}

TEST(LanguageList, IdentifiersGiveTheirLanguageCode)
{
    // The reverse lookup gives the bare language even for a regional identifier: 1046, which
    // "pt-br" maps to above, gives "pt". The unknown 12345 and 0 give an empty string.
    EXPECT_EQ(LcidToLanguageCode(1036), QStringLiteral("fr"));
    EXPECT_EQ(LcidToLanguageCode(9), QStringLiteral("en"));
    EXPECT_EQ(LcidToLanguageCode(1046), QStringLiteral("pt"));
    EXPECT_TRUE(LcidToLanguageCode(12345).isEmpty());
    EXPECT_TRUE(LcidToLanguageCode(0).isEmpty());
    // Only emptiness is checked, not the wording of the name.
    EXPECT_FALSE(LanguageDisplayName(1031).isEmpty());
    EXPECT_TRUE(LanguageDisplayName(12345).isEmpty());
}

TEST(LanguageList, UserLanguageComesFromTheProcessLocale)
{
    // The ICU default is process-wide, so it is saved here and restored at the end. EXPECT
    // failures do not stop the test, so the restore is always reached.
    const std::string saved = uloc_getDefault();
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("fr_CH", &status);
    // "fr_CH" splits into language "fr" and country "CH". A locale with no country, such as "ja",
    // gives an empty country.
    EXPECT_EQ(UserLanguageCode(), QStringLiteral("fr"));
    EXPECT_EQ(UserCountryCode(), QStringLiteral("CH"));
    uloc_setDefault("ja", &status);
    EXPECT_EQ(UserLanguageCode(), QStringLiteral("ja"));
    EXPECT_TRUE(UserCountryCode().isEmpty());
    // What ICU makes of an empty LC_ALL: the root locale. The environment decides then.
    uloc_setDefault("", &status);
    // With the root locale the result follows the system locale, so the expected values are read
    // from Qt. A "C" system locale has no language part to compare, so the check is skipped.
    const QString system = QLocale::system().name();
    if (system != QLatin1String("C")) {
        EXPECT_EQ(UserLanguageCode(), system.section(QLatin1Char('_'), 0, 0));
        EXPECT_EQ(UserCountryCode(), system.section(QLatin1Char('_'), 1, 1));
    }
    uloc_setDefault(saved.c_str(), &status);
}

TEST(LanguageList, ScanListsEveryFileThatNamesALanguage)
{
    QTemporaryDir dir;
    // The expected set below fixes what each name yields. "de-de" is listed under its bare
    // language's 1031. A numeric name is taken as the identifier and given its code ("1036" gets
    // "fr"). "xx" and "0" are dropped, while "12345" stays with an empty code. The prefix before
    // "_" is left out of the code, and "IT.QLANG3" is listed as "it". "readme.txt" is ignored.
    for (const char* name :
         {"de-de.qlang3", "pt-br.qlang3", "en.qlang3", "1036.qlang3", "xx.qlang3", "abc_fr-ca.qlang3",
          "de-de.old.qlang3", "0.qlang3", "12345.qlang3", "IT.QLANG3", "es-es.qlang3", "readme.txt"})
        writeBytes(dir.filePath(QString::fromLatin1(name)), "\xff\xfe");
    // A directory carrying the extension must not be listed.
    QDir(dir.path()).mkdir(QStringLiteral("ru.qlang3"));

    LanguageIds = {QStringLiteral("stale")};
    FindLanguageFiles(dir.path());
    ASSERT_EQ(LanguageIds.size(), LanguageFiles.size());
    ASSERT_EQ(LanguageIds.size(), LanguageCodes.size());
    // The scan order is not fixed, so rows are compared as a multiset. It must be a multiset
    // because "de-de.old.qlang3" also yields file "de-de", which gives a duplicate row.
    std::multiset<std::tuple<QString, QString, QString>> found;
    for (int i = 0; i < LanguageIds.size(); ++i)
        found.insert({LanguageIds.at(i), LanguageFiles.at(i), LanguageCodes.at(i)});
    const std::multiset<std::tuple<QString, QString, QString>> expected = {
        {"1031", "de-de", "de-de"}, {"1031", "de-de", "de-de"}, {"1046", "pt-br", "pt-br"},
        {"9", "en", "en"},          {"1036", "1036", "fr"},     {"3084", "abc_fr-ca", "fr-ca"},
        {"12345", "12345", ""},     {"1040", "it", "it"},       {"1034", "es-es", "es-es"},
    };
    EXPECT_EQ(found, expected);

    // A folder that does not exist leaves the lists empty instead of keeping the previous result.
    FindLanguageFiles(dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(LanguageIds.isEmpty());
    EXPECT_TRUE(LanguageFiles.isEmpty());
}
