// Singular and plural: which wording of a message fits a count in the language whose messages
// are loaded.
//
// A message that shows a count keeps its identifier; its text is the general (plural) wording.
// Other wordings are messages of their own named after it with the language's plural category:
// <ID>_ONE is in the message table (with a German default), so every translation is asked for
// it; <ID>_ZERO, _TWO, _FEW and _MANY are added by a translator whose language has those
// categories. A wording that is missing or empty falls back to the general text.
//
// A message with several counts keeps one text, too; each count phrase that changes with its
// count is given twice more: <ID>_<n> holds the phrase of placeholder %n as the text says it in
// general, and <ID>_<n>_ONE (and the other categories) the phrase for that category. The
// phrase is exchanged inside the text; when the text does not hold it, the text stays.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace msg {

// The language whose plural rules choose the wordings, as a language code ("de", "pt-br");
// German until a translation's messages are loaded.
void SetPluralLanguage(const QString& languageCode);
QString PluralLanguage();
// The language code of a language file's base name ("abc_pt-br" -> "pt-br", "1036" -> "fr").
QString LanguageCodeOfFile(const QString& baseName);

// The category of the count under the current language's rules, in capitals: "ZERO", "ONE",
// "TWO", "FEW", "MANY" or "OTHER".
QString PluralCategory(qint64 count);

// The wordings a translation adds beyond the message table, by upper-cased identifier.
void SetExtraForms(const QHash<QString, QString>& forms);
// Whether the component of a MESSAGES item names a wording for a category (ends in _ZERO,
// _ONE, _TWO, _FEW or _MANY).
bool IsCategoryForm(const QString& component);

// The text of a message for a count: the wording of the count's category, else the message
// itself. message is one of the table's variables (msg::MESSAGE_...); placeholders stay.
QString ForCount(const QString& message, qint64 count);
// The same for a message with several counts, each given with the number of its placeholder.
QString ForCounts(const QString& message, const QList<std::pair<int, qint64>>& counts);

} // namespace msg
