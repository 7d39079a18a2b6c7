/*
 * Installs Qt's own qtbase translation for the program's current language. A single QTranslator
 * lives in a function-local static, so it can be removed before the next one is installed. The
 * language is taken from CurrentLanguageId, with German used while that is 0. The file is looked
 * for in Qt's configured translations folder and then in a fixed distribution folder.
 */
#include "QtTranslation.h"

#include "LanguageList.h"
#include "LanguageMenu.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace {

// The one translator of Qt's texts; replaced on each switch.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString QtTranslationLanguage()
{
    if (CurrentLanguageId == 0)
        return QStringLiteral("de");
    return LcidToLanguageCode(CurrentLanguageId).toLower();
}

QString FindQtTranslationFile(const QString& language)
{
    if (language.isEmpty())
        return {};
    // Only a plain language code names a file: nothing from a language list leads elsewhere.
    for (const QChar c : language) {
        // Only ASCII letters and underscores pass: "pt_BR" is searched for, while a code holding a
        // dash, dot or slash finds no file.
        if (!(c.isLetter() && c.unicode() < 128) && c != QLatin1Char('_'))
            return {};
    }
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/qtbase_") + language + QStringLiteral(".qm");
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

bool LoadQtTranslation(const QString& language)
{
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        // The old translator is removed first, so any failure below leaves Qt's English texts in
        // place.
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    // Qt's texts are English to begin with.
    if (language.isEmpty() || language == QLatin1String("en") || !QCoreApplication::instance())
        return false;
    const QString file = FindQtTranslationFile(language);
    if (file.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // On failure, the unique_ptr deletes the new translator when the function returns.
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Kept here because the application holds only a pointer and does not own the translator.
    current = std::move(translator);
    return true;
}

bool LoadQtTranslation()
{
    return LoadQtTranslation(QtTranslationLanguage());
}
