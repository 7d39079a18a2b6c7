// Singular and plural wordings of the messages that show counts, in German, English and in
// languages with more plural categories that a translator adds.
#include "LangTestHelpers.h"
#include "Messages.h"
#include "Plural.h"
#include "ScriptedDialogs.h"
#include "TLang.h"
#include "TestPaths.h"
#include "Translation.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One count placeholder of a message with what its phrase must read for the count 1 ("1" put
// in), and what it must not read then (the general wording; null where the two are the same).
struct CountPhrase
{
    // The number after the % sign in the message, from 1 to 4 in the table below.
    int placeholder;
    const char* germanOne;
    // nullptr for the German filter count, where "1 Filter," and the plural share the same words.
    const char* germanNotOne;
    const char* englishOne;
    const char* englishNotOne;
};

// Ties a message's table id to its live text. Loading a language file replaces that text, so
// reading through the pointer gives the text of the current language.
struct CountedMessage
{
    const char* id;
    const QString* message;
    const char* german;  // the general text, which every count but 1 shows unchanged
    const char* english; // the same in the shipped English file
    // Only the placeholders that hold counts; the others are sizes and are filled by filled().
    std::vector<CountPhrase> counts;
};

const std::vector<CountedMessage>& countedMessages()
{
    // Built once, so the pointers stay valid. The German and English texts must equal the defaults
    // and the shipped file exactly, which the first test asserts before it checks any phrase. In
    // MESSAGE_IC_DELETEDNOTALL, %1 = 1 with the others at 5 must give English containing "traces
    // was deleted." and not "were deleted.".
    static const std::vector<CountedMessage> cases = {
        {"MESSAGE_AUTO_DONE",
         &msg::MESSAGE_AUTO_DONE,
         "%1 Einstellungen wurden verändert.",
         "%1 settings were changed.",
         {{1, "1 Einstellung wurde verändert.", "Einstellungen", "1 setting was changed.", "settings"}}},
        {"MESSAGE_IC_PANEL_SEARCHED",
         &msg::MESSAGE_IC_PANEL_SEARCHED,
         "Suche beendet. Es wurden %1 Objekte gefunden.",
         "Search finished. %1 objects were found.",
         {{1, "Es wurde 1 Objekt gefunden.", "Objekte", "1 object was found.", "objects"}}},
        {"MESSAGE_IC_PANEL_DELETED",
         &msg::MESSAGE_IC_PANEL_DELETED,
         "Es wurden %1 Objekte gelöscht.",
         "%1 objects were deleted.",
         {{1, "Es wurde 1 Objekt gelöscht.", "Objekte", "1 object was deleted.", "objects"}}},
        {"MESSAGE_CLI_CLEAN_FOUND",
         &msg::MESSAGE_CLI_CLEAN_FOUND,
         "%1 Internet-Spuren gefunden (%2 MB).",
         "%1 traces found (%2 MB).",
         {{1, "1 Internet-Spur gefunden", "Spuren", "1 trace found", "traces"}}},
        {"MESSAGEHTML_HV_ANALYSE_DETAILS",
         &msg::MESSAGEHTML_HV_ANALYSE_DETAILS,
         "<b>Details:</b><br>%1 Adressen werden umgeleitet auf eine andere IP (Hinweis auf mögliche "
         "Täuschung)<br>%2 Adressen werden blockiert. Dies kann z.B. durch Werbeblocker eingetragen worden "
         "sein.",
         "<b>Details:</b><br>%1 addresses are redirected to another IP (a sign of possible deception)<br>%2 "
         "addresses are blocked. These may have been entered by an ad blocker, for example.",
         {{1, "1 Adresse wird umgeleitet", "1 Adressen", "1 address is redirected", "1 addresses"},
          {2, "1 Adresse wird blockiert", "1 Adressen", "1 address is blocked", "1 addresses"}}},
        {"MESSAGE_CLI_HOSTS_COUNTS",
         &msg::MESSAGE_CLI_HOSTS_COUNTS,
         "%1 Kommentare oder leere Zeilen, %2 Filter, %3 Umleitungen",
         "%1 comments or empty lines, %2 filters, %3 redirects",
         {{1, "1 Kommentar oder leere Zeile,", "1 Kommentare", "1 comment or empty line,", "1 comments"},
          {2, "1 Filter,", nullptr, "1 filter,", "1 filters"},
          {3, "1 Umleitung", "1 Umleitungen", "1 redirect", "1 redirects"}}},
        {"MESSAGE_IC_FOUNDXXX",
         &msg::MESSAGE_IC_FOUNDXXX,
         "Es wurden insgesamt %1 Elemente gefunden, die zusammen %2 MB belegen.<br>Davon sind %3 Elemente "
         "zum Löschen markiert, diese belegen insgesamt %4 MB.",
         "A total of %1 items were found, taking up %2 MB together.<br>%3 of them are marked for deletion, "
         "taking up %4 MB in total.",
         {{1, "Es wurde insgesamt 1 Element gefunden", "1 Elemente", "A total of 1 item was found",
           "1 items"},
          {3, "Davon ist 1 Element zum Löschen markiert", "1 Elemente", "1 of them is marked",
           "are marked"}}},
        {"MESSAGE_IC_DELETEDNOTALL",
         &msg::MESSAGE_IC_DELETEDNOTALL,
         "Es wurden %1 der %2 markierten Internet-Spuren gelöscht.\r\nJedoch konnten %3 Internet-Spuren "
         "nicht "
         "gelöscht werden!\r\nBitte schliessen Sie alle evtl. geöffneten Anwendungen und versuchen Sie es "
         "erneut.\r\nSie können unter \"Details\" die nicht gelöschten Objekte einsehen.",
         "%1 of the %2 marked internet traces were deleted.\r\nHowever, %3 internet traces could not be "
         "deleted!\r\nPlease close any applications that may be open and try again.\r\nYou can see the "
         "objects that were not deleted under \"Details\".",
         {{1, "Es wurde 1 der", "Es wurden 1", "traces was deleted.", "were deleted."},
          {2, "1 markierten Internet-Spur gelöscht", "1 markierten Internet-Spuren",
           "1 marked internet trace ", "1 marked internet traces"},
          {3, "konnte 1 Internet-Spur nicht", "1 Internet-Spuren", "1 internet trace could",
           "1 internet traces"}}},
    };
    return cases;
}

// Every count of the message at 5 (plural) but the one under test; other placeholders hold a size.
QList<std::pair<int, qint64>> countsWith(const CountedMessage& m, int placeholder, qint64 count)
{
    // For example, a message with counts %1 and %3, tested with %3 = 1, gives [(1, 5), (3, 1)].
    QList<std::pair<int, qint64>> counts;
    for (const CountPhrase& c : m.counts)
        counts.append({c.placeholder, c.placeholder == placeholder ? count : 5});
    return counts;
}

QString filled(QString text, const QList<std::pair<int, qint64>>& counts)
{
    // Count placeholders go first. Then every remaining % sign becomes "7.0", and only the sign is
    // replaced, so "%2 MB" turns into "7.02 MB". Both sides of each comparison pass through here,
    // so the exact filler does not matter.
    for (const auto& [placeholder, count] : counts)
        text.replace(QLatin1Char('%') + QString::number(placeholder), QString::number(count));
    return text.replace(QLatin1Char('%'), QLatin1String("7.0"));
}

// What a call site shows: the wording for the counts, then the numbers put in.
QString shown(const CountedMessage& m, const QList<std::pair<int, qint64>>& counts)
{
    // One count goes to ForCount. Several go to ForCounts together, so each phrase is chosen by
    // its own number.
    const QString text = counts.size() == 1 ? msg::ForCount(*m.message, counts.first().second)
                                            : msg::ForCounts(*m.message, counts);
    return filled(text, counts);
}

class Plural : public ::testing::Test
{
protected:
    // Both ends reset, so a language loaded in one test, such as the shipped English file, does
    // not reach the next.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        msg::ResetMessagesToDefaults();
        MessagesLoaded = false;
    }
    // Writes the translation file and an index.txt holding a single entry that is not one of the
    // messages.
    void writeLanguage(const QString& base, const QStringList& lines)
    {
        writeBytes(dir.filePath(base + QStringLiteral(".qlang3")), translationFile(lines));
        writeBytes(dir.filePath(QStringLiteral("index.txt")), "x=TEXT,0,1\r\n");
    }
    // Loads only the messages of the file into the live texts, reporting through the scripted
    // dialogs; the result tells whether loading worked.
    bool load(const QString& base) { return LoadMessagesWithoutWindow(dir.path(), base, &dialogs); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(Plural, EveryCountedMessageReadsInTheSingularForOneAndAsDefinedOtherwise)
{
    // First against the built-in German texts, then after loading the shipped English file, which
    // replaces the live texts in place.
    for (const bool english : {false, true}) {
        if (english) {
            ASSERT_TRUE(LoadMessagesWithoutWindow(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation"),
                                                  QStringLiteral("en-us")));
            EXPECT_EQ(msg::PluralLanguage(), QStringLiteral("en-us"));
        }
        for (const CountedMessage& m : countedMessages()) {
            const QString defined = QString::fromUtf8(english ? m.english : m.german);
            // Guards the table above: if a text differed, every phrase check below would test the
            // wrong wording.
            ASSERT_EQ(*m.message, defined) << m.id;
            for (const CountPhrase& c : m.counts) {
                // 0, 2 and 21 must leave the general text unchanged. The count 21 shows that
                // German and English, unlike Russian below, do not group 21 with 1.
                for (const qint64 n : {0, 1, 2, 21}) {
                    // Every other count of the message is held at 5, so only the count under test
                    // can turn singular.
                    const QList<std::pair<int, qint64>> counts = countsWith(m, c.placeholder, n);
                    const QString text = shown(m, counts);
                    const std::string where = std::string(m.id) + " %" + std::to_string(c.placeholder) +
                                              " = " + std::to_string(n) + (english ? " en" : " de") + ": " +
                                              text.toStdString();
                    if (n != 1) {
                        EXPECT_EQ(text, filled(defined, counts)) << where;
                        continue;
                    }
                    EXPECT_TRUE(text.contains(QString::fromUtf8(english ? c.englishOne : c.germanOne)))
                        << where;
                    // Where a general wording is given it must be gone, which shows the phrase was
                    // replaced and not just added.
                    if (const char* general = english ? c.englishNotOne : c.germanNotOne) {
                        EXPECT_FALSE(text.contains(QString::fromUtf8(general))) << where;
                    }
                }
            }
        }
    }
}

TEST_F(Plural, SeveralCountsOfOneMessageEachTakeTheirOwnWording)
{
    // Both counts at 1 turn both phrases singular within one text.
    const QList<std::pair<int, qint64>> counts = {{1, 1}, {2, 1}};
    EXPECT_EQ(
        filled(msg::ForCounts(msg::MESSAGEHTML_HV_ANALYSE_DETAILS, counts), counts),
        QString::fromUtf8("<b>Details:</b><br>1 Adresse wird umgeleitet auf eine andere IP (Hinweis auf "
                          "mögliche Täuschung)<br>1 Adresse wird blockiert. Dies kann z.B. durch "
                          "Werbeblocker eingetragen worden sein."));
    // %2 = 2 keeps "Filter", whose singular is the same word, while %1 and %3 turn singular.
    const QList<std::pair<int, qint64>> hosts = {{1, 1}, {2, 2}, {3, 1}};
    EXPECT_EQ(filled(msg::ForCounts(msg::MESSAGE_CLI_HOSTS_COUNTS, hosts), hosts),
              QStringLiteral("1 Kommentar oder leere Zeile, 2 Filter, 1 Umleitung"));
}

TEST_F(Plural, ATranslatorsFewAndManyWordingsAreUsedForTheirCounts)
{
    // Item names match without regard to case, since the lowercase line serves as the FEW form. A
    // numbered item such as "_2" names the phrase of that placeholder, and "_2_FEW" replaces only
    // that phrase.
    writeLanguage(QStringLiteral("pl"),
                  {QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_DELETED=Usunięto %1 obiektów."),
                   QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_DELETED_ONE=Usunięto %1 obiekt."),
                   QStringLiteral("MESSAGES.message_ic_panel_deleted_few=Usunięto %1 obiekty."),
                   QStringLiteral("MESSAGES.MESSAGEHTML_HV_ANALYSE_DETAILS=%1 adresów przekierowano<br>%2 "
                                  "adresów zablokowano"),
                   QStringLiteral("MESSAGES.MESSAGEHTML_HV_ANALYSE_DETAILS_2=%2 adresów zablokowano"),
                   QStringLiteral("MESSAGES.MESSAGEHTML_HV_ANALYSE_DETAILS_2_FEW=%2 adresy zablokowano")});
    ASSERT_TRUE(load(QStringLiteral("pl")));
    EXPECT_EQ(msg::PluralLanguage(), QStringLiteral("pl"));
    struct Case
    {
        qint64 count;
        const char* category;
        const char* text;
    };
    // Under Polish rules 1 is ONE; 2, 4 and 22 are FEW; 5, 0 and 21 are MANY. The file has no MANY
    // wording, so those counts fall back to the general text.
    const Case cases[] = {
        {1, "ONE", "Usunięto 1 obiekt."},      {2, "FEW", "Usunięto 2 obiekty."},
        {4, "FEW", "Usunięto 4 obiekty."},     {22, "FEW", "Usunięto 22 obiekty."},
        {5, "MANY", "Usunięto 5 obiektów."},   {0, "MANY", "Usunięto 0 obiektów."},
        {21, "MANY", "Usunięto 21 obiektów."}, // no MANY wording: the general text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msg::PluralCategory(c.count), QLatin1String(c.category)) << c.count;
        EXPECT_EQ(filled(msg::ForCount(msg::MESSAGE_IC_PANEL_DELETED, c.count), {{1, c.count}}),
                  QString::fromUtf8(c.text))
            << c.count;
    }
    // Both counts are 3, which is FEW. %2 has a FEW form and becomes "adresy", while %1 has none,
    // so its phrase keeps "adresów".
    const QList<std::pair<int, qint64>> details = {{1, 3}, {2, 3}};
    EXPECT_EQ(filled(msg::ForCounts(msg::MESSAGEHTML_HV_ANALYSE_DETAILS, details), details),
              QString::fromUtf8("3 adresów przekierowano<br>3 adresy zablokowano"));

    // Optional wordings are never reported as missing items, and go with the next language.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Reset brings back the German plural rules and drops the Polish forms, so the count 2 gives
    // the general text again.
    reset();
    EXPECT_EQ(msg::PluralLanguage(), QStringLiteral("de"));
    EXPECT_EQ(msg::ForCount(msg::MESSAGE_IC_PANEL_DELETED, 2), msg::MESSAGE_IC_PANEL_DELETED);
}

TEST_F(Plural, TheLanguageOfTheFileChoosesTheRulesAndAMissingWordingFallsBack)
{
    // Russian puts 21 with 1; the file's prefix before "_" is no part of the language.
    writeLanguage(
        QStringLiteral("abc_ru-ru"),
        {QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_DELETED=Удалено %1 объектов."),
         QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_DELETED_ONE=Удалён %1 объект."),
         QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_SEARCHED=Найдено объектов: %1."),
         QStringLiteral("MESSAGES.MESSAGE_IC_PANEL_SEARCHED_ONE="),
         QStringLiteral("MESSAGES.MESSAGE_AUTO_DONE=Изменено настроек: %1."),
         QStringLiteral("MESSAGES.MESSAGE_IC_FOUNDXXX=Найдено элементов: %1 (%2 МБ), отмечено: %3 (%4 МБ)."),
         QStringLiteral("MESSAGES.MESSAGE_IC_FOUNDXXX_1=Найдено %1 элементов"),
         QStringLiteral("MESSAGES.MESSAGE_IC_FOUNDXXX_1_ONE=Найден %1 элемент")});
    // The language is taken from the file name without its prefix: "abc_ru-ru" gives "ru-ru".
    ASSERT_TRUE(load(QStringLiteral("abc_ru-ru")));
    EXPECT_EQ(msg::PluralLanguage(), QStringLiteral("ru-ru"));
    // 1, 21 and 101 all fall in ONE under Russian rules and take the singular wording.
    for (const qint64 n : {1, 21, 101})
        EXPECT_EQ(msg::ForCount(msg::MESSAGE_IC_PANEL_DELETED, n), QString::fromUtf8("Удалён %1 объект."))
            << n;
    for (const qint64 n : {2, 3, 22}) // no FEW wording
        EXPECT_EQ(msg::ForCount(msg::MESSAGE_IC_PANEL_DELETED, n), msg::MESSAGE_IC_PANEL_DELETED) << n;
    // An empty and a missing singular: the general text.
    EXPECT_EQ(msg::ForCount(msg::MESSAGE_IC_PANEL_SEARCHED, 1), msg::MESSAGE_IC_PANEL_SEARCHED);
    EXPECT_EQ(msg::ForCount(msg::MESSAGE_AUTO_DONE, 1), msg::MESSAGE_AUTO_DONE);
    // A phrase the translated text does not hold leaves the text as it is.
    const QList<std::pair<int, qint64>> counts = {{1, 1}, {3, 1}};
    // The file's "_1" phrase, "Найдено %1 элементов", does not occur in its own translated text,
    // so its "_1_ONE" form cannot be put in.
    EXPECT_EQ(msg::ForCounts(msg::MESSAGE_IC_FOUNDXXX, counts),
              QString::fromUtf8("Найдено элементов: %1 (%2 МБ), отмечено: %3 (%4 МБ)."));
    // Texts that are no message of the table have no other wordings.
    const QString loose = msg::MESSAGE_IC_PANEL_DELETED;
    // The copy has the same content as the live message, yet it is left unchanged while the live
    // message would take its singular. So a message is recognised by the object, not by its text.
    EXPECT_EQ(msg::ForCount(loose, 1), loose);
}

// Each wording keeps the placeholders of its German text, and each count phrase stands word for
// word in its message, in German and in the shipped English file: else the exchange would not
// find it and the singular would never show.
TEST_F(Plural, ShippedWordingsKeepTheirPlaceholdersAndPhrasesStandInTheirMessage)
{
    // The base id, then "_" and a placeholder number, optionally followed by a category. For
    // example, "MESSAGE_IC_FOUNDXXX_3_ONE" gives base MESSAGE_IC_FOUNDXXX, placeholder 3 and
    // "_ONE" in group 3.
    const QRegularExpression phrase(QStringLiteral("^(.*)_([1-4])(_(ZERO|ONE|TWO|FEW|MANY))?$"));
    const QRegularExpression placeholder(QStringLiteral("%[1-4]"));
    // Duplicates are removed and the list is sorted, so a wording may repeat or reorder its
    // placeholders.
    const auto placeholders = [&](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
            found.append(m.captured());
        found.removeDuplicates();
        found.sort();
        return found;
    };
    // Taken from the entries' fixed German defaults, so the comparison base stays German after the
    // English file replaces the live texts.
    QHash<QString, QString> germanDefaults;
    for (const msg::MessageEntry& e : msg::MessageTable())
        germanDefaults.insert(QLatin1String(e.id), QString::fromUtf8(e.germanDefault));
    for (const bool english : {false, true}) {
        if (english)
            ASSERT_TRUE(LoadMessagesWithoutWindow(QStringLiteral(LINKPACE_SOURCE_DATA_DIR "/translation"),
                                                  QStringLiteral("en-us")));
        int phrases = 0;
        for (const msg::MessageEntry& e : msg::MessageTable()) {
            const QString id = QLatin1String(e.id);
            const QRegularExpressionMatch m = phrase.match(id);
            // Catches whole-message forms such as "MESSAGE_AUTO_DONE_ONE", which the pattern
            // misses because they carry no placeholder number.
            const bool form = msg::IsCategoryForm(id);
            if (!form && !m.hasMatch())
                continue;
            EXPECT_FALSE(e.text->isEmpty()) << e.id;
            EXPECT_EQ(placeholders(*e.text), placeholders(germanDefaults.value(id))) << e.id;
            // Only plain phrases, without a category, must stand in their message; category forms
            // are replacements and need not.
            if (m.hasMatch() && m.captured(3).isEmpty()) {
                ++phrases;
                const QString* message = nullptr;
                // Finds the base message's live text by id, which after loading is the English
                // text.
                for (const msg::MessageEntry& base : msg::MessageTable())
                    if (QLatin1String(base.id) == m.captured(1))
                        message = base.text;
                ASSERT_NE(message, nullptr) << e.id;
                EXPECT_TRUE(message->contains(*e.text)) << e.id << (english ? " en" : " de");
            }
        }
        // Ensures the pattern matched something, so the loop cannot pass without checking
        // anything.
        EXPECT_GT(phrases, 0);
    }
}

TEST(PluralLanguage, TheCodeOfALanguageFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de-de", "de-de"}, {"EN-US", "en-us"}, {"abc_pt-br", "pt-br"}, {"pl", "pl"}, {"", ""}};
    for (const auto& [base, code] : cases)
        EXPECT_EQ(msg::LanguageCodeOfFile(QLatin1String(base)), QLatin1String(code)) << base;
}

TEST_F(Plural, TheExportListsEveryWordingForTranslators)
{
    // The export must list each optional singular form, so that translators can see them.
    ASSERT_TRUE(ExportMessages(dir.path(), QStringLiteral("de-de"), QStringLiteral("3.20")));
    TLang lang;
    lang.LoadFiles(dir.filePath(QStringLiteral("de-de.qlang3")), dir.filePath(QStringLiteral("index.txt")));
    for (const char* id :
         {"MESSAGE_AUTO_DONE_ONE", "MESSAGE_IC_PANEL_SEARCHED_ONE", "MESSAGE_IC_PANEL_DELETED_ONE",
          "MESSAGE_CLI_CLEAN_FOUND_ONE", "MESSAGEHTML_HV_ANALYSE_DETAILS_1_ONE",
          "MESSAGE_CLI_HOSTS_COUNTS_3_ONE", "MESSAGE_IC_FOUNDXXX_3_ONE", "MESSAGE_IC_DELETEDNOTALL_2_ONE"}) {
        // Each form needs both an index entry and a non-empty text in the exported file.
        EXPECT_GE(lang.FindIndexEntry(QStringLiteral("MESSAGES"), QLatin1String(id)), 0) << id;
        EXPECT_FALSE(lang.ReadItem(QStringLiteral("MESSAGES"), QLatin1String(id)).isEmpty()) << id;
    }
}

TEST_F(Plural, OneMissingItemIsReportedInTheSingular)
{
    QStringList lines;
    // Every message is present, so the only item left without a translation is the window's own.
    for (const msg::MessageEntry& e : msg::MessageTable())
        lines.append(QStringLiteral("MESSAGES.") + QLatin1String(e.id) + QStringLiteral("=x"));
    writeLanguage(QStringLiteral("en"), lines);
    QWidget window;
    window.setObjectName(QStringLiteral("Form_One"));
    window.setProperty("tag", 1);
    // With exactly one item lacking, the count is 1 and the report uses the singular "Item ... is
    // missing", with the item's name on the next line.
    EXPECT_EQ(TranslateWindow(dir.path(), QStringLiteral("en"), &window, &dialogs), 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text,
              QStringLiteral("1 Item in current Translation is missing!\r\nForm_One"));
}
