// Qt's own texts (the buttons of every question box, the standard dialogs, the command line's
// help headings) in the language the program shows: Qt's translation files, as the system
// keeps them, loaded at start and again on every language switch.
#pragma once

#include <QString>

// The language whose Qt texts are wanted for the program's current language: the language
// part of CurrentLanguageId, or German, the language of the designs, while no language file is
// current.
QString QtTranslationLanguage();

// Installs Qt's translation for that language in the application (replacing the one installed
// before); English, and a language Qt has no file for, leave Qt's own English texts. True when
// a translation is installed now.
bool LoadQtTranslation();
bool LoadQtTranslation(const QString& language);

// The folders searched for Qt's files ("qtbase_de.qm"): the one Qt was built with, then the
// usual places of Linux distributions.
QString FindQtTranslationFile(const QString& language);
