/*
 * Chooses the language of the run at start and switches it later from a menu. SelectStartLanguage
 * refills the shared language lists and sets CurrentLanguageId and CurrentLanguageFile through
 * makeCurrent, which takes both from one list index. BuildLanguageMenu turns each index into a
 * checkable action that carries index + 1 as "helpContext". Sprache1Click turns a click back into
 * that index, stores the base name under kForceLanguageValue, retranslates the window and moves
 * the check mark. The "languageChecked" property keeps the current entry apart from Qt's check
 * state, which has already moved by the time the click arrives.
 */
#include "LanguageMenu.h"

#include "AppContext.h"
#include "FileHelpers.h"
#include "LanguageFile.h"
#include "LanguageList.h"
#include "ProgramData.h"
#include "QtTranslation.h"
#include "Translation.h"
#include "UserAction.h"
#include "tarn_REG.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScopeGuard>

int CurrentLanguageId = 0;
QString CurrentLanguageFile;

namespace {

const QString kValueName = QString::fromLatin1(kForceLanguageValue);

int indexOfNoCase(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Callers check i against the lists first, because at() does not check bounds in release builds.
void makeCurrent(int i)
{
    CurrentLanguageId = LanguageIds.at(i).toInt();
    CurrentLanguageFile = LanguageFiles.at(i);
}

// Returns empty when the name is missing or names a folder, so the flag search skips it.
QString existing(const QString& folder, const QString& name)
{
    const QString path = langfile::PathNoCase(folder, name);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// English is set first as the fallback. A remembered base name that is found in the lists wins and
// returns at once. Otherwise the full locale code, then the bare language, replaces English.
// Matching is whole-string: with locale de-AT and the codes de-de and en, the tries are "de-at"
// and "de", neither equals "de-de", so English stays.
void SelectStartLanguage(const AppContext& context)
{
    // Qt's own texts follow whichever language this ends with.
    const auto qtTexts = qScopeGuard([] { LoadQtTranslation(); });
    const QString language = UserLanguageCode().toLower();
    const QString country = UserCountryCode().toLower();
    // The user's own translations first: one of the same name hides the one that ships.
    FindLanguageFiles(TranslationReadDirs(TranslationDir(context.AppDir)));

    for (int i = 0; i < LanguageCodes.size(); ++i) {
        if (LanguageCodes.at(i).left(2).toLower() == QLatin1String("en")) {
            makeCurrent(i);
            break;
        }
    }

    platform::Registry& reg = *context.registry;
    const auto root = platform::RegRoot::CurrentUser;
    if (tarn_REG::RegValueExists(reg, root, context.RegBaseKey, kValueName)) {
        const int i =
            indexOfNoCase(LanguageFiles, tarn_REG::ReadRegString(reg, root, context.RegBaseKey, kValueName));
        if (i >= 0) {
            makeCurrent(i);
            return;
        }
        // A stored name that no listed file carries is removed, so later starts go straight to the
        // system language.
        tarn_REG::DeleteRegValue(reg, root, context.RegBaseKey, kValueName);
    }

    const QString full = country.isEmpty() ? language : language + QLatin1Char('-') + country;
    int i = indexOfNoCase(LanguageCodes, full);
    if (i < 0)
        i = indexOfNoCase(LanguageCodes, language);
    if (i >= 0)
        makeCurrent(i);
}

QString FindFlagPicture(const QString& appDir, const QString& baseName, const QString& code)
{
    // Takes the text before the first '-', or the whole code when it has none: "de-at" gives "de",
    // "fr" stays "fr".
    const QString language =
        code.left(code.indexOf(QLatin1Char('-')) < 0 ? code.size() : code.indexOf(QLatin1Char('-')));
    const QString flags = langfile::PathNoCase(appDir, QStringLiteral("Flags"));
    // Example for base name and code de-at: de-at.png in the translation folder, then
    // Flags/de-at.png, Flags/de-at.bmp, Flags/de-de.bmp, and last the first Flags/de-*.bmp that
    // FindFiles reports.
    for (const QString& path :
         {existing(TranslationDir(appDir), baseName + QStringLiteral(".png")),
          existing(flags, code + QStringLiteral(".png")), existing(flags, code + QStringLiteral(".bmp")),
          existing(flags, language + QLatin1Char('-') + language + QStringLiteral(".bmp"))}) {
        if (!path.isEmpty())
            return path;
    }
    QStringList found;
    FindFiles(flags, language + QStringLiteral("-*.bmp"), found);
    return found.value(0);
}

QIcon LoadFlagPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QIcon(path);
    QImage image(path);
    if (image.isNull())
        return {};
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Only exact white becomes transparent; edge pixels blended by the smooth scaling stay
    // visible.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(0xff, 0xff, 0xff), Qt::MaskInColor));
    return QIcon(pixmap);
}

void BuildLanguageMenu(QMenu* Sprache1, AppContext& context, const LanguageMenuHooks& hooks)
{
    if (!Sprache1 || LanguageIds.isEmpty())
        return;
    auto* group = new QActionGroup(Sprache1);
    group->setExclusive(true);
    for (int i = 0; i < LanguageIds.size(); ++i) {
        const int lcid = LanguageIds.at(i).toInt();
        const QString code = LanguageCodes.at(i);
        auto* entry = new QAction(LanguageDisplayName(lcid), Sprache1);
        entry->setObjectName(QStringLiteral("Sprache1_") + LanguageFiles.at(i));
        // Stores index + 1 so that a missing property, which reads as 0, never names a language;
        // Sprache1Click subtracts the 1 again.
        entry->setProperty("helpContext", i + 1);
        entry->setProperty("tag", 0);
        entry->setCheckable(true);
        entry->setActionGroup(group);
        // Identifiers are compared, so when two files share one identifier the exclusive group
        // leaves the mark on the later one.
        const bool current = lcid == CurrentLanguageId;
        entry->setChecked(current);
        if (current) {
            // Entries added later have no property yet and read as false.
            for (QAction* other : group->actions())
                other->setProperty("languageChecked", other == entry);
        }
        entry->setIcon(LoadFlagPicture(FindFlagPicture(context.AppDir, LanguageFiles.at(i), code)));
        entry->setIconVisibleInMenu(true);
        // context is captured by reference and must outlive the menu's actions; hooks is copied
        // into the lambda.
        QObject::connect(entry, &QAction::triggered, Sprache1, [entry, Sprache1, &context, hooks] {
            Sprache1Click(entry, Sprache1, context, hooks);
        });
        Sprache1->addAction(entry);
    }
}

void Sprache1Click(QObject* sender, QMenu* Sprache1, AppContext& context, const LanguageMenuHooks& hooks)
{
    // Anything with a positive tag, such as the menu's own action, stops here; language entries
    // carry 0.
    if (!sender || sender->property("tag").toInt() > 0)
        return;
    auto* entry = qobject_cast<QAction*>(sender);
    // Qt has already moved the check mark when the handler runs; the remembered state tells
    // whether this entry was the current one.
    if (!entry || entry->property("languageChecked").toBool()) {
        if (entry)
            entry->setChecked(true);
        return;
    }
    const int i = entry->property("helpContext").toInt() - 1;
    // Guards against lists that were refilled smaller after the menu was built.
    if (i < 0 || i >= LanguageIds.size())
        return;
    runUserAction(context, hooks.window, [&] {
        // Remembered first: a refused write leaves the language as it is.
        tarn_REG::WriteRegString(*context.registry, platform::RegRoot::CurrentUser, context.RegBaseKey,
                                 kValueName, LanguageFiles.at(i));
        makeCurrent(i);
        MessagesLoaded = false;
        TranslateWindow(TranslationDir(context.AppDir), CurrentLanguageFile, hooks.window, context.dialogs);
        LoadQtTranslation();
        if (hooks.FillConnectionTypes)
            hooks.FillConnectionTypes();
        // The check helpContext > 0 limits the reset to language entries.
        for (QAction* other : Sprache1->actions()) {
            if (other->property("helpContext").toInt() > 0) {
                other->setChecked(false);
                other->setProperty("languageChecked", false);
            }
        }
        entry->setChecked(true);
        entry->setProperty("languageChecked", true);
        if (hooks.AfterSwitch)
            hooks.AfterSwitch();
    });
    // A refused write ends the switch: the check mark goes back to the language still shown.
    if (!entry->property("languageChecked").toBool()) {
        for (QAction* other : Sprache1->actions()) {
            if (other->property("languageChecked").toBool())
                other->setChecked(true);
        }
    }
}
