// The translation engine: one translation file and the index in memory, item look-up and
// update, and the walk that puts translated texts into a window or takes its texts out.
// Shared by Linkpace and the qLang3-Editor; it knows nothing of either program.
//
// Look-ups go through a map from the upper-cased item name to the first line that carries it,
// so the first matching line wins without scanning the file; writes keep the map current.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {
class Dialogs;
}

class TLang
{
public:
    TLang() = default;

    // Lookups since creation that found no entry or an empty one.
    qint32 MissingCount = 0;
    // Where the empty-value report shows its boxes; the program's dialogs when null.
    platform::Dialogs* ReportDialogs = nullptr;

    // Loads each file that exists (a missing one leaves its list empty), then shows the
    // translation lines with an empty value through the report (see EmptyValueReport).
    void LoadFiles(const QString& translationPath, const QString& indexPath);
    // Writes the index (ANSI), then the translation (UTF-16LE); each replaced atomically.
    bool SaveFiles(const QString& translationPath, const QString& indexPath, QString* error = nullptr);

    int FindItem(const QString& owner, const QString& component) const;
    QString ReadItem(const QString& owner, const QString& component);
    void WriteItem(const QString& owner, const QString& component, const QString& text);

    int FindIndexEntry(const QString& owner, const QString& component) const;
    // Leaves the outputs untouched when the item has no index line. False, with a message
    // naming the line, when the line's width is not a number: the caller's operation stops.
    bool ReadIndexEntry(const QString& owner, const QString& component, QString& version, int& width,
                        bool& html, QString* error = nullptr) const;
    void WriteIndexEntry(const QString& owner, const QString& component, const QString& version, int width,
                         bool html);

    static void SplitItemName(const QString& itemName, QString& owner, QString& component);

    // Window texts in and out (the component kinds are mapped in ComponentKinds.h).
    void TranslateComponent(const QString& owner, QObject* component);
    // False, with the error, when an index line stopped the export.
    bool ExportComponent(const QString& owner, QObject* component, const QString& version,
                         QString* error = nullptr);

    // The raw lines, for the editor's list, clean-up and merge. The setters rebuild the maps.
    const QStringList& TranslationLines() const { return m_translationLines; }
    const QStringList& IndexLines() const { return m_indexLines; }
    void SetTranslationLines(const QStringList& lines);
    void SetIndexLines(const QStringList& lines);
    // By whole item name ("Owner.Component"); -1 when there is none.
    int FindTranslationLine(const QString& itemName) const;
    int FindIndexLine(const QString& itemName) const;

    // Shows the translation lines whose value is empty, all of one load at once. The default is
    // one plain message box through the program's dialogs, captioned with the application's
    // name, that lists the lines; a long list (a language just begun holds hundreds) goes into
    // the box's scrolling part.
    using EmptyValueReport = std::function<void(const QStringList& lines)>;
    static void SetEmptyValueReport(EmptyValueReport report);
    // How many of the lines the box's text itself lists; the rest are in its scrolling part.
    static constexpr int EmptyValueLinesInText = 10;

private:
    static void BuildMap(const QStringList& lines, QHash<QString, int>& map);
    static void SetLine(QStringList& lines, QHash<QString, int>& map, const QString& itemName,
                        const QString& line);
    void ReportEmptyValues() const;

    QStringList m_translationLines;
    QStringList m_indexLines;
    QHash<QString, int> m_translationMap; // upper-cased name -> first line with it
    QHash<QString, int> m_indexMap;
};
