#include "Translation.h"

#include "Dialogs.h"
#include "LanguageFile.h"
#include "LanguageList.h"
#include "Messages.h"
#include "Plural.h"
#include "RichText.h"
#include "TLang.h"

#include <QFileInfo>
#include <QSet>
#include <QWidget>

bool MessagesLoaded = false;
bool TranslationExportMode = false;

namespace {

const QString kMessagesOwner = QStringLiteral("MESSAGES");

// The engine of the TranslateWindow in progress and the base name of its translation;
// LoadMessages reads from them.
TLang* g_engine = nullptr;
QString g_engineBaseName;

struct EngineInUse
{
    EngineInUse(TLang* engine, const QString& baseName)
    {
        g_engine = engine;
        g_engineBaseName = baseName;
    }
    ~EngineInUse()
    {
        g_engine = nullptr;
        g_engineBaseName.clear();
    }
};

// A text from the translation that would load a file, a device or an address in a label that
// reads markup is refused like an empty one.
bool refused(const QString& text)
{
    return richtext::LoadsForeignResources(text);
}

// The singular and plural wordings beyond the table that the translation adds (<ID>_FEW and
// the like): read like messages, but optional, so never counted as missing.
QHash<QString, QString> extraForms(TLang& engine)
{
    QSet<QString> tableIds;
    for (const msg::MessageEntry& entry : msg::MessageTable())
        tableIds.insert(QString::fromLatin1(entry.id).toUpper());
    QHash<QString, QString> forms;
    const qint32 missing = engine.MissingCount;
    for (const QString& line : engine.TranslationLines()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString owner, component;
        TLang::SplitItemName(line.left(eq), owner, component);
        const QString key = component.toUpper();
        if (owner.compare(kMessagesOwner, Qt::CaseInsensitive) != 0 || !msg::IsCategoryForm(component) ||
            tableIds.contains(key) || forms.contains(key))
            continue;
        const QString text = engine.ReadItem(kMessagesOwner, component);
        if (!text.isEmpty() && !refused(text))
            forms.insert(key, text);
    }
    engine.MissingCount = missing;
    return forms;
}

QString translationPath(const QString& folder, const QString& baseName)
{
    return langfile::PathNoCase(folder, baseName + QStringLiteral(".qlang3"));
}

QString indexPath(const QString& folder)
{
    return langfile::PathNoCase(folder, QStringLiteral("index.txt"));
}

// The files a language is read from: the user's own translation where the language list found
// one, with the index saved beside it, else the program's index.
void languageFiles(const QString& folder, const QString& baseName, QString& translation, QString& index)
{
    const QString source = ListedLanguageFolder(folder, baseName);
    translation = translationPath(source, baseName);
    index = indexPath(source);
    if (!QFileInfo(index).isFile())
        index = indexPath(folder);
}

} // namespace

QString TranslationDir(const QString& appDir)
{
    return langfile::PathNoCase(appDir, QStringLiteral("translation"));
}

void LoadMessages()
{
    if (MessagesLoaded || !g_engine)
        return;
    MessagesLoaded = true;
    const QList<msg::MessageEntry>& table = msg::MessageTable();
    // The translator's name and address are no texts of the program: never counted as missing.
    const qint32 missing = g_engine->MissingCount;
    *table.at(0).text = g_engine->ReadItem(kMessagesOwner, QString::fromLatin1(table.at(0).id));
    *table.at(1).text = g_engine->ReadItem(kMessagesOwner, QString::fromLatin1(table.at(1).id));
    g_engine->MissingCount = missing;
    for (qsizetype i = 2; i < table.size(); ++i) {
        QString text = g_engine->ReadItem(kMessagesOwner, QString::fromLatin1(table.at(i).id));
        // Messages end up in labels that read markup; one that would load a file, a device or
        // an address there is refused like an empty one.
        if (refused(text)) {
            ++g_engine->MissingCount;
            text.clear();
        }
        *table.at(i).text = text;
    }
    msg::SetPluralLanguage(msg::LanguageCodeOfFile(g_engineBaseName));
    msg::SetExtraForms(extraForms(*g_engine));
}

bool LoadMessagesWithoutWindow(const QString& folder, const QString& baseName, platform::Dialogs* dialogs)
{
    QString translation, index;
    languageFiles(folder, baseName, translation, index);
    if (baseName.isEmpty() || !QFileInfo(translation).isFile() || !QFileInfo(index).isFile())
        return false;
    TLang engine;
    EngineInUse inUse(&engine, baseName);
    engine.ReportDialogs = dialogs;
    engine.LoadFiles(translation, index);
    LoadMessages();
    return true;
}

int TranslateWindow(const QString& folder, const QString& baseName, QWidget* window,
                    platform::Dialogs* dialogs)
{
    if (!window || TranslationExportMode)
        return 0;
    QString translation, index;
    languageFiles(folder, baseName, translation, index);
    if (baseName.isEmpty() || !QFileInfo(translation).isFile() || !QFileInfo(index).isFile())
        return 0;

    TLang engine;
    EngineInUse inUse(&engine, baseName);
    engine.ReportDialogs = dialogs;
    engine.LoadFiles(translation, index);
    engine.TranslateComponent(window->objectName(), window);
    LoadMessages();
    if (engine.MissingCount > 0) {
        QString text =
            (engine.MissingCount == 1 ? QStringLiteral("%1 Item in current Translation is missing!\r\n")
                                      : QStringLiteral("%1 Items in current Translation are missing!\r\n")) +
            window->objectName();
        text.replace(QLatin1String("%1"), QString::number(engine.MissingCount), Qt::CaseInsensitive);
        (dialogs ? *dialogs : platform::dialogs())
            .messageBox(nullptr, text, QStringLiteral("Translation-Error"), platform::MsgIcon::Error);
    }
    return engine.MissingCount;
}

bool ExportWindow(const QString& folder, const QString& baseName, QWidget* window, const QString& version,
                  QString* error)
{
    const QString translation = translationPath(folder, baseName);
    const QString index = indexPath(folder);
    TLang engine;
    engine.LoadFiles(translation, index);
    if (!engine.ExportComponent(window->objectName(), window, version, error))
        return false;
    return engine.SaveFiles(translation, index, error);
}

bool ExportMessages(const QString& folder, const QString& baseName, const QString& version, QString* error)
{
    const QString translation = translationPath(folder, baseName);
    const QString index = indexPath(folder);
    TLang engine;
    engine.LoadFiles(translation, index);
    for (const msg::MessageEntry& entry : msg::MessageTable()) {
        const QString id = QString::fromLatin1(entry.id);
        const QString text = QString::fromUtf8(entry.germanDefault);
        if (engine.ReadItem(kMessagesOwner, id) == text)
            continue;
        engine.WriteItem(kMessagesOwner, id, text);
        QString oldVersion;
        int width = 0;
        bool html = false;
        if (!engine.ReadIndexEntry(kMessagesOwner, id, oldVersion, width, html, error))
            return false;
        engine.WriteIndexEntry(kMessagesOwner, id, version, width > 0 ? width : 0, false);
    }
    return engine.SaveFiles(translation, index, error);
}
