/*
 * Builds the list of available languages from the *.qlang3 files in one or more folders, and
 * converts between locale codes, numeric locale identifiers and display names through a fixed
 * table and ICU. FindLanguageFiles clears and refills four parallel global lists, scanning the
 * folders in the given order, so a base name found in an earlier folder hides the same name in a
 * later one. It also records which folders it scanned, and ListedLanguageFolder uses that record
 * to map a base name back to the folder it came from.
 */
#include "LanguageList.h"

#include <QDir>
#include <QHash>
#include <QLocale>

#include <unicode/uloc.h>

// The same index in all four lists describes one file: its identifier as decimal text, its
// lower-case base name, its code and its folder.
QStringList LanguageIds;
QStringList LanguageFiles;
QStringList LanguageCodes;
QStringList LanguageFolders;

namespace {

struct LocaleCode
{
    const char* code;
    int lcid;
};

// Codes are stored lower-case and looked up after lower-casing the input; the table is the only
// source for code-to-identifier lookups.
const LocaleCode kLocaleCodes[] = {
    {"af", 1078},     {"sq", 1052},     {"ar-sa", 1025},  {"ar-iq", 2049},  {"ar-eg", 3073},
    {"ar-ly", 4097},  {"ar-dz", 5121},  {"ar-ma", 6145},  {"ar-tn", 7169},  {"ar-om", 8193},
    {"ar-ye", 9217},  {"ar-sy", 10241}, {"ar-jo", 11265}, {"ar-lb", 12289}, {"ar-kw", 13313},
    {"ar-ae", 14337}, {"ar-bh", 15361}, {"ar-qa", 16385}, {"eu", 1069},     {"bg", 1026},
    {"be", 1059},     {"ca", 1027},     {"zh-tw", 1028},  {"zh-cn", 2052},  {"zh-hk", 3076},
    {"zh-sg", 4100},  {"hr", 1050},     {"cs", 1029},     {"da", 1030},     {"nl", 1043},
    {"nl-be", 2067},  {"en", 9},        {"en-us", 1033},  {"en-gb", 2057},  {"en-au", 3081},
    {"en-ca", 4105},  {"en-nz", 5129},  {"en-ie", 6153},  {"en-za", 7177},  {"en-jm", 8201},
    {"en-bz", 10249}, {"en-tt", 11273}, {"et", 1061},     {"fo", 1080},     {"fa", 1065},
    {"fi", 1035},     {"fr", 1036},     {"fr-be", 2060},  {"fr-ca", 3084},  {"fr-ch", 4108},
    {"fr-lu", 5132},  {"mk", 1071},     {"gd", 1084},     {"gd-ie", 2108},  {"de", 1031},
    {"de-ch", 2055},  {"de-at", 3079},  {"de-lu", 4103},  {"de-li", 5127},  {"el", 1032},
    {"he", 1037},     {"hi", 1081},     {"hu", 1038},     {"is", 1039},     {"in", 1057},
    {"it", 1040},     {"it-ch", 2064},  {"ja", 1041},     {"ko", 1042},     {"lv", 1062},
    {"lt", 1063},     {"ms", 1086},     {"mt", 1082},     {"no", 1044},     {"pl", 1045},
    {"pt-br", 1046},  {"pt", 2070},     {"rm", 1047},     {"ro", 1048},     {"ro-mo", 2072},
    {"ru", 1049},     {"ru-mo", 2073},  {"sz", 1083},     {"sr", 3098},     {"sk", 1051},
    {"sl", 1060},     {"sb", 1070},     {"es", 1034},     {"es-mx", 2058},  {"es-gt", 4106},
    {"es-cr", 5130},  {"es-pa", 6154},  {"es-do", 7178},  {"es-ve", 8202},  {"es-co", 9226},
    {"es-pe", 10250}, {"es-ar", 11274}, {"es-ec", 12298}, {"es-cl", 13322}, {"es-uy", 14346},
    {"es-py", 15370}, {"es-bo", 16394}, {"es-sv", 17418}, {"es-hn", 18442}, {"es-ni", 19466},
    {"es-pr", 20490}, {"sx", 1072},     {"sv", 1053},     {"sv-fi", 2077},  {"th", 1054},
    {"ts", 1073},     {"tn", 1074},     {"tr", 1055},     {"uk", 1058},     {"ur", 1056},
    {"ve", 1075},     {"vi", 1066},     {"xh", 1076},     {"ji", 1085},     {"zu", 1077},
};
// Fails the build if an entry is added or removed without updating this count.
static_assert(std::size(kLocaleCodes) == 120);

// The ICU locale of an identifier, or empty when the identifier names no locale the system
// knows (ICU maps unknown identifiers to their primary language; the round trip rejects them).
QByteArray localeOfLcid(int lcid)
{
    // Zero and negative identifiers never reach ICU.
    if (lcid <= 0)
        return {};
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(uint32_t(lcid), buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || buffer[0] == 0 || uloc_getLCID(buffer) != uint32_t(lcid))
        return {};
    return QByteArray(buffer);
}

QString languageOf(const char* locale)
{
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale, language, sizeof language, &status);
    if (U_SUCCESS(status) && language[0])
        return QString::fromLatin1(language);
    // When ICU gives no language subtag, the first two letters of the three-letter ISO code stand
    // in.
    return QString::fromLatin1(uloc_getISO3Language(locale)).left(2);
}

// The user's locale. ICU takes an empty LC_ALL for a locale of its own (the root locale) where
// POSIX says it is unset; Qt reads the environment as POSIX does, so it decides then.
QByteArray userLocale()
{
    const char* id = uloc_getDefault();
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(id, language, sizeof language, &status);
    if (U_SUCCESS(status) && language[0])
        return QByteArray(id);
    return QLocale::system().name().toLatin1();
}

// Splits a code at its first "-" into language and country.
void splitCode(const QString& code, QString& language, QString& country)
{
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    language = dash < 0 ? code : code.left(dash);
    country = dash < 0 ? QString() : code.mid(dash + 1);
}

} // namespace

int LocaleCodeToLcid(const QString& code)
{
    // The map is built from the table once, on the first call; C++ runs this initialisation only
    // once, even with several threads.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> map;
        for (const LocaleCode& row : kLocaleCodes)
            map.insert(QString::fromLatin1(row.code), row.lcid);
        return map;
    }();
    // The lookup ignores letter case; an unknown code gives 0, which addLanguagesOf reads as no
    // language.
    return table.value(code.toLower(), 0);
}

QString LcidToLanguageCode(int lcid)
{
    const QByteArray locale = localeOfLcid(lcid);
    // Only the language is returned, with no country, so a file whose code was a number is listed
    // without a country.
    return locale.isEmpty() ? QString() : languageOf(locale.constData());
}

QString UserLanguageCode()
{
    return languageOf(userLocale().constData());
}

QString UserCountryCode()
{
    const QByteArray id = userLocale();
    const char* locale = id.constData();
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(locale, country, sizeof country, &status);
    if (U_SUCCESS(status) && country[0])
        return QString::fromLatin1(country);
    // Same fallback as languageOf: the first two letters of the three-letter ISO country code.
    return QString::fromLatin1(uloc_getISO3Country(locale)).left(2);
}

QString LanguageDisplayName(int lcid)
{
    const QByteArray locale = localeOfLcid(lcid);
    if (locale.isEmpty())
        return {};
    UChar name[256];
    UErrorCode status = U_ZERO_ERROR;
    // The name is written in the user's language, as userLocale gives it, not in the language it
    // names.
    const int32_t length =
        uloc_getDisplayName(locale.constData(), userLocale().constData(), name, 256, &status);
    if (U_FAILURE(status))
        return {};
    // At most 255 UTF-16 units are taken, even when ICU reports a longer name.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), qMin(length, 255));
}

namespace {

// The folders the list was last made from.
QStringList g_listedFolders;

// Appends one entry per *.qlang3 file in the folder whose code resolves to a non-zero identifier
// and whose base name no earlier folder listed.
void addLanguagesOf(const QString& folder)
{
    // Only a folder listed before hides a name: two spellings in one folder stay two entries.
    const QStringList hiding = LanguageFiles;
    // The names in the order the system's own file system lists them: alphabetically.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.qlang3")}, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : names) {
        const QString lower = fileName.toLower();
        // The base is everything before the first dot, and the code is everything after the base's
        // first underscore: "Lang_DE-CH.qlang3" gives base "lang_de-ch", code "de-ch", language
        // "de" and country "ch". A base without an underscore is its own code.
        const QString base = lower.left(lower.indexOf(QLatin1Char('.')));
        QString code = base.contains(QLatin1Char('_')) ? base.mid(base.indexOf(QLatin1Char('_')) + 1) : base;
        QString language, country;
        splitCode(code, language, country);

        bool isNumber = false;
        // A code made only of digits is taken as the identifier itself.
        int lcid = code.toInt(&isNumber, 10);
        if (!isNumber)
            lcid = 0;
        if (lcid != 0) {
            // The stored code becomes ICU's language code for that identifier, or empty when ICU
            // does not know it; the entry is still listed, because the identifier is non-zero.
            code = LcidToLanguageCode(lcid);
            splitCode(code, language, country);
        } else if (!language.isEmpty()) {
            // The lookup tries language-country, then the language alone, then the language
            // doubled, so a file coded "xx" also finds a row written "xx-xx".
            const QString twice = language + QLatin1Char('-') + language;
            if (!country.isEmpty())
                lcid = LocaleCodeToLcid(language + QLatin1Char('-') + country);
            if (lcid == 0)
                lcid = LocaleCodeToLcid(language);
            if (lcid == 0)
                lcid = LocaleCodeToLcid(twice);
        }
        // Files whose code resolves to nothing, or whose base name an earlier folder already
        // listed, are skipped without notice.
        if (lcid == 0 || hiding.contains(base))
            continue;
        LanguageIds.append(QString::number(lcid));
        LanguageFiles.append(base);
        LanguageCodes.append(code);
        LanguageFolders.append(folder);
    }
}

} // namespace

void FindLanguageFiles(const QString& folder)
{
    FindLanguageFiles(QStringList{folder});
}

void FindLanguageFiles(const QStringList& folders)
{
    // Everything is cleared first, so each call replaces the whole listing instead of adding to
    // it.
    LanguageIds.clear();
    LanguageFiles.clear();
    LanguageCodes.clear();
    LanguageFolders.clear();
    g_listedFolders.clear();
    for (const QString& folder : folders) {
        // Folders are stored cleaned, so "lang/" and "lang" compare equal in ListedLanguageFolder.
        g_listedFolders.append(QDir::cleanPath(folder));
        addLanguagesOf(folder);
    }
}

QString ListedLanguageFolder(const QString& folder, const QString& baseName)
{
    // A folder outside the last listing is returned unchanged.
    if (!g_listedFolders.contains(QDir::cleanPath(folder)))
        return folder;
    // Base names are stored lower-case, so the input is lowered too. The first match, from the
    // earliest folder, decides, and an unlisted name keeps the given folder.
    const qsizetype i = LanguageFiles.indexOf(baseName.toLower());
    return i < 0 ? folder : LanguageFolders.at(i);
}
