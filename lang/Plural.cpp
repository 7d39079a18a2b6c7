/*
 * Picks the wording of a message for a count. ICU's plural rules for the current language give the
 * count a category, and that category is appended to the message's identifier to find the wording.
 * One shared state holds the language, the rules (built on first use), and the forms a translation
 * adds. SetPluralLanguage drops the rules so that the next PluralCategory call builds them for the
 * new language. ForCount swaps the whole message, while ForCounts swaps count phrases inside the
 * text; both find the identifier from the address of the table's variable.
 */
#include "Plural.h"

#include "LanguageList.h"
#include "Messages.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>

namespace msg {

namespace {

const QString kGerman = QStringLiteral("de");

struct PluralState
{
    // Counts follow German rules until a language is set; this matches the default
    // SetPluralLanguage takes for an empty code.
    QString language = kGerman;
    std::unique_ptr<icu::PluralRules> rules;
    // A failed ICU lookup is not repeated on every count: rules stays null, and PluralCategory
    // answers OTHER.
    bool rulesTried = false;
    QHash<QString, QString> extraForms;
};

PluralState& state()
{
    static PluralState s;
    return s;
}

const icu::PluralRules* rules()
{
    PluralState& s = state();
    if (!s.rulesTried) {
        s.rulesTried = true;
        // Some regions count apart from their language (pt-pt and pt); an unknown language gets
        // the root rules, where every count is OTHER and so every message keeps its general text.
        const QString language = s.language.section(QLatin1Char('-'), 0, 0);
        // "pt-br" gives language "pt" and country "BR"; a code without a dash gives an empty
        // country, so only the language counts.
        const QString country = s.language.section(QLatin1Char('-'), 1, 1).toUpper();
        const icu::Locale locale(language.toLatin1().constData(), country.toLatin1().constData());
        UErrorCode status = U_ZERO_ERROR;
        // The unique_ptr takes the object ICU returns, so it is deleted on the next reset.
        s.rules.reset(icu::PluralRules::forLocale(locale, status));
        if (U_FAILURE(status))
            s.rules.reset();
    }
    return s.rules.get();
}

// The identifier of a message variable of the table; empty for any other text.
QString identifierOf(const QString& message)
{
    // Built once, on first use, and keyed by each variable's address: only the table's variable
    // itself finds its identifier, and an equal copy gets an empty one.
    static const QHash<const QString*, QString> ids = [] {
        QHash<const QString*, QString> map;
        for (const MessageEntry& entry : MessageTable())
            map.insert(entry.text, QString::fromLatin1(entry.id));
        return map;
    }();
    return ids.value(&message);
}

// The text of a wording by identifier: the table's variable, else what the translation added.
QString formText(const QString& id)
{
    static const QHash<QString, const QString*> variables = [] {
        QHash<QString, const QString*> map;
        for (const MessageEntry& entry : MessageTable())
            map.insert(QString::fromLatin1(entry.id).toUpper(), entry.text);
        return map;
    }();
    const QString key = id.toUpper();
    // A table variable wins over a translation-added form of the same identifier.
    if (const QString* variable = variables.value(key))
        return *variable;
    return state().extraForms.value(key);
}

} // namespace

void SetPluralLanguage(const QString& languageCode)
{
    PluralState& s = state();
    // Lower-casing makes "PT-BR" equal to "pt-br", so a repeated call keeps the rules already
    // built.
    const QString language = languageCode.isEmpty() ? kGerman : languageCode.toLower();
    if (language == s.language)
        return;
    s.language = language;
    s.rules.reset();
    s.rulesTried = false;
}

QString PluralLanguage()
{
    return state().language;
}

QString LanguageCodeOfFile(const QString& baseName)
{
    QString code = baseName.toLower();
    // Only the first underscore splits: "x_1036" gives "1036", which is then turned into a
    // language code; "0" stays as it is.
    const qsizetype underscore = code.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        code = code.mid(underscore + 1);
    bool isNumber = false;
    const int lcid = code.toInt(&isNumber);
    if (isNumber && lcid != 0)
        code = LcidToLanguageCode(lcid).toLower();
    return code;
}

QString PluralCategory(qint64 count)
{
    const icu::PluralRules* pluralRules = rules();
    if (!pluralRules)
        return QStringLiteral("OTHER");
    // ICU answers a lower-case keyword such as "one"; it is upper-cased to match the identifier
    // suffixes.
    const icu::UnicodeString keyword = pluralRules->select(double(count));
    return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length()).toUpper();
}

void SetExtraForms(const QHash<QString, QString>& forms)
{
    state().extraForms = forms;
}

bool IsCategoryForm(const QString& component)
{
    // OTHER is missing on purpose: its wording is the message's own general text.
    static const QStringList endings = {QStringLiteral("_ZERO"), QStringLiteral("_ONE"),
                                        QStringLiteral("_TWO"), QStringLiteral("_FEW"),
                                        QStringLiteral("_MANY")};
    for (const QString& ending : endings)
        if (component.endsWith(ending, Qt::CaseInsensitive))
            return true;
    return false;
}

QString ForCount(const QString& message, qint64 count)
{
    const QString category = PluralCategory(count);
    if (category == QLatin1String("OTHER"))
        return message;
    const QString id = identifierOf(message);
    if (id.isEmpty())
        return message;
    // For example, identifier "ABC" with count 1 under English rules asks for "ABC_ONE"; if that
    // is empty, the general message is used.
    const QString form = formText(id + QLatin1Char('_') + category);
    return form.isEmpty() ? message : form;
}

QString ForCounts(const QString& message, const QList<std::pair<int, qint64>>& counts)
{
    const QString id = identifierOf(message);
    if (id.isEmpty())
        return message;
    QString text = message;
    for (const auto& [placeholder, count] : counts) {
        const QString category = PluralCategory(count);
        if (category == QLatin1String("OTHER"))
            continue;
        const QString phraseId = id + QLatin1Char('_') + QString::number(placeholder);
        const QString general = formText(phraseId);
        const QString form = formText(phraseId + QLatin1Char('_') + category);
        if (general.isEmpty() || form.isEmpty())
            continue;
        // Only the first occurrence is exchanged. Later counts search the text as already changed,
        // so a phrase inserted earlier can be matched again.
        const qsizetype at = text.indexOf(general);
        if (at >= 0)
            text.replace(at, general.size(), form);
    }
    return text;
}

} // namespace msg
