// Which languages the translation folder offers: the language codes of file names, the table
// from codes to Windows language identifiers (LCIDs), and the user's own language.
#pragma once

#include <QString>
#include <QStringList>

// Parallel lists, one language per index, refilled by each FindLanguageFiles.
extern QStringList LanguageIds;     // the identifier in decimal
extern QStringList LanguageFiles;   // the base name ("de-de")
extern QStringList LanguageCodes;   // the language code ("de-de", "fr" for 1036.qlang3)
extern QStringList LanguageFolders; // the folder the file lies in

void FindLanguageFiles(const QString& folder);
// The languages of several folders, the first folder's first; a file hides those of the same
// name in later folders (the user's own translation hides the one that ships).
void FindLanguageFiles(const QStringList& folders);

// The folder to read the language baseName from when a program asks for it in folder: the
// folder the list found it in when folder is one the list was made from, else folder.
QString ListedLanguageFolder(const QString& folder, const QString& baseName);

// The locale-code table (120 lower-case codes); 0 for a code it does not hold.
int LocaleCodeToLcid(const QString& code);
// ISO 639 language name of the identifier; else the first two letters of its three-letter
// abbreviation; else empty (also for identifiers the system does not know).
QString LcidToLanguageCode(int lcid);
// The same for the user's default locale, and its ISO 3166 country name.
QString UserLanguageCode();
QString UserCountryCode();
// The system's display name of the language (in the user's language); empty when unknown.
QString LanguageDisplayName(int lcid);
