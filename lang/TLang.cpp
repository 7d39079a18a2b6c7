/*
 * Keeps a translation file and an index file as lists of "NAME=value" lines. Each list has a hash
 * from the upper-cased name to the position of its first line. Items are named "owner.component".
 * Reads and writes go through the hashes, and SetLine keeps lines and hash in step when it
 * appends. TranslateComponent and ExportComponent walk a QObject tree recursively: one puts
 * translated texts into components, the other writes changed texts back with their index entries.
 * After loading, empty values are reported through a replaceable callback or a dialog.
 */
#include "TLang.h"

#include "ComponentKinds.h"
#include "Dialogs.h"
#include "LanguageFile.h"
#include "RichText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace {

QString itemKey(const QString& itemName)
{
    // Names are compared without regard to case: both hashes use upper-cased keys.
    return itemName.toUpper();
}

QString itemName(const QString& owner, const QString& component)
{
    return owner + QLatin1Char('.') + component;
}

TLang::EmptyValueReport& emptyValueReport()
{
    // Shared by every TLang; while it is empty, the dialogs are used instead.
    static TLang::EmptyValueReport report;
    return report;
}

} // namespace

void TLang::SetEmptyValueReport(EmptyValueReport report)
{
    emptyValueReport() = std::move(report);
}

void TLang::BuildMap(const QStringList& lines, QHash<QString, int>& map)
{
    map.clear();
    map.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A line without '=' gets no entry but keeps its place, so hash values stay true line
        // positions. The key is the text before the first '='.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = QStringView(line).left(eq).toString().toUpper();
        if (!map.contains(key)) // later lines of the same name are never read
            map.insert(key, i);
    }
}

void TLang::SetTranslationLines(const QStringList& lines)
{
    m_translationLines = lines;
    // The hash must be rebuilt whenever the lines are replaced, since its values are positions.
    BuildMap(m_translationLines, m_translationMap);
}

void TLang::SetIndexLines(const QStringList& lines)
{
    m_indexLines = lines;
    BuildMap(m_indexLines, m_indexMap);
}

void TLang::LoadFiles(const QString& translationPath, const QString& indexPath)
{
    QStringList lines;
    // A missing file, or one ReadLines fails on, leaves the previous lines and hash as they were.
    if (QFileInfo(translationPath).isFile() && langfile::ReadLines(translationPath, lines))
        SetTranslationLines(lines);
    lines.clear();
    if (QFileInfo(indexPath).isFile() && langfile::ReadLines(indexPath, lines))
        SetIndexLines(lines);
    // Runs on the current lines even when neither file was read.
    ReportEmptyValues();
}

void TLang::ReportEmptyValues() const
{
    QStringList empty;
    for (const QString& line : m_translationLines) {
        // The value is taken after the last '=', so "A.B=x=" counts as empty.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QStringView value = QStringView(line).mid(eq + 1).trimmed();
        if (value.isEmpty() || value == QLatin1String("%CRLF"))
            empty.append(line);
    }
    if (empty.isEmpty())
        return;
    if (emptyValueReport()) {
        emptyValueReport()(empty);
        return;
    }
    platform::Dialogs& dialogs = ReportDialogs ? *ReportDialogs : platform::dialogs();
    const QString caption = QCoreApplication::applicationName();
    const QString newline = QStringLiteral("\r\n");
    // Up to EmptyValueLinesInText lines go in the message itself. Beyond that, only that many and
    // "..." are shown, with the full list in the details.
    if (empty.size() <= EmptyValueLinesInText) {
        dialogs.messageBox(nullptr, empty.join(newline), caption, platform::MsgIcon::None);
        return;
    }
    dialogs.messageBoxWithDetails(
        nullptr, empty.mid(0, EmptyValueLinesInText).join(newline) + newline + QStringLiteral("..."),
        empty.join(newline), caption, platform::MsgIcon::None);
}

bool TLang::SaveFiles(const QString& translationPath, const QString& indexPath, QString* error)
{
    // The index is written first; if that fails, the translation file is not written at all.
    return langfile::WriteFileAtomic(indexPath, langfile::EncodeIndex(m_indexLines), error) &&
           langfile::WriteFileAtomic(translationPath, langfile::EncodeTranslation(m_translationLines), error);
}

int TLang::FindTranslationLine(const QString& name) const
{
    // -1 when the name has no line.
    return m_translationMap.value(itemKey(name), -1);
}

int TLang::FindIndexLine(const QString& name) const
{
    return m_indexMap.value(itemKey(name), -1);
}

int TLang::FindItem(const QString& owner, const QString& component) const
{
    return FindTranslationLine(itemName(owner, component));
}

int TLang::FindIndexEntry(const QString& owner, const QString& component) const
{
    return FindIndexLine(itemName(owner, component));
}

QString TLang::ReadItem(const QString& owner, const QString& component)
{
    const int line = FindItem(owner, component);
    QString value;
    if (line >= 0) {
        const QString& text = m_translationLines.at(line);
        // The value follows the first '=', with its encoded line breaks decoded.
        value = langfile::DecodeLineBreaks(text.mid(text.indexOf(QLatin1Char('=')) + 1));
    }
    // Missing and empty items both count, including reads made by ExportComponent.
    if (value.isEmpty())
        ++MissingCount;
    return value;
}

void TLang::SetLine(QStringList& lines, QHash<QString, int>& map, const QString& name, const QString& line)
{
    const QString key = itemKey(name);
    const auto found = map.constFind(key);
    if (found != map.constEnd()) {
        // An existing name is replaced in place; a new one is appended and its position recorded
        // so later lookups find it.
        lines[found.value()] = line;
        return;
    }
    lines.append(line);
    map.insert(key, int(lines.size()) - 1);
}

void TLang::WriteItem(const QString& owner, const QString& component, const QString& text)
{
    const QString name = itemName(owner, component);
    SetLine(m_translationLines, m_translationMap, name,
            name + QLatin1Char('=') + langfile::EncodeLineBreaks(text));
}

bool TLang::ReadIndexEntry(const QString& owner, const QString& component, QString& version, int& width,
                           bool& html, QString* error) const
{
    const int line = FindIndexEntry(owner, component);
    // No entry is not an error: the outputs keep the caller's defaults.
    if (line < 0)
        return true;
    const QString& text = m_indexLines.at(line);
    langfile::IndexEntry entry;
    if (!langfile::ParseIndexValue(text.mid(text.indexOf(QLatin1Char('=')) + 1), entry)) {
        if (error)
            *error = QStringLiteral("The width in line %1 of the index is not a valid integer value:\r\n%2")
                         .arg(line + 1)
                         .arg(text);
        return false;
    }
    version = entry.version;
    width = entry.width;
    html = entry.html;
    return true;
}

void TLang::WriteIndexEntry(const QString& owner, const QString& component, const QString& version, int width,
                            bool html)
{
    const QString name = itemName(owner, component);
    // A component whose name holds "MESSAGEHTML_" is always HTML. For example, "Form.Label" with
    // width 120 and version "2" gives "Form.Label=TEXT,120,2".
    const bool isHtml = html || component.contains(QLatin1String("MESSAGEHTML_"));
    const QString line = name + QLatin1Char('=') + (isHtml ? QLatin1String("HTML") : QLatin1String("TEXT")) +
                         QLatin1Char(',') + QString::number(width) + QLatin1Char(',') + version;
    SetLine(m_indexLines, m_indexMap, name, line);
}

void TLang::SplitItemName(const QString& item, QString& owner, QString& component)
{
    // The split is at the first dot: "Main.Tab.Caption" gives owner "Main" and component
    // "Tab.Caption"; without a dot, owner is empty.
    const qsizetype dot = item.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        owner.clear();
        component = item;
        return;
    }
    owner = item.left(dot);
    component = item.mid(dot + 1);
}

void TLang::TranslateComponent(const QString& owner, QObject* component)
{
    // Only tagged, named components are looked up, and an empty text leaves the design text as it
    // is.
    if (lang::ComponentTag(component) != 0 && !component->objectName().isEmpty()) {
        const QString text = ReadItem(owner, component->objectName());
        // Markup that would load a file, a device or an address (an <img>, a background, a
        // style sheet) is refused like an empty text: the component keeps its design text.
        if (!text.isEmpty() && lang::ShowsRichText(component) && richtext::LoadsForeignResources(text))
            ++MissingCount;
        else if (!text.isEmpty())
            lang::PutComponentText(component, text);
    }
    // Children share the owner's name, so a whole form's subtree uses one owner prefix.
    for (QObject* child : component->children())
        TranslateComponent(owner, child);
}

bool TLang::ExportComponent(const QString& owner, QObject* component, const QString& version, QString* error)
{
    if (lang::ComponentTag(component) != 0 && !component->objectName().isEmpty()) {
        const QString name = component->objectName();
        // Only a text that differs from the stored one is written, together with its index entry.
        const lang::ComponentText current = lang::TakeComponentText(component);
        const QString stored = ReadItem(owner, name);
        if (current.text != stored) {
            WriteItem(owner, name, current.text);
            int width = lang::ComponentWidth(component);
            QString oldVersion;
            int oldWidth = 0;
            bool oldHtml = false;
            // An unreadable index entry stops the export; items already written stay in memory
            // unsaved.
            if (!ReadIndexEntry(owner, name, oldVersion, oldWidth, oldHtml, error))
                return false;
            // A stored positive width wins over the component's current width.
            if (oldWidth > 0)
                width = oldWidth;
            WriteIndexEntry(owner, name, version, width, current.html);
        }
    }
    for (QObject* child : component->children()) {
        // The first failure in any child stops the walk and is passed up.
        if (!ExportComponent(owner, child, version, error))
            return false;
    }
    return true;
}
