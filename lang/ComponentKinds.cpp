/*
 * Maps each QObject to one translation role by testing it against an ordered table, then reads or
 * writes its text through the accessor that role needs: a single caption, an HTML text, or a list
 * of parts (tabs, columns or page captions) joined by CR LF. KindOf picks the first matching row,
 * and PutComponentText, TakeComponentText and ShowsRichText all switch on that result, so
 * reordering the table changes where every text goes. Line breaks are converted between the files'
 * CR LF and Qt's LF at this boundary, while parts keep CR LF as their separator. ComponentWidth
 * works apart from the table, from the control's properties and class.
 */
#include "ComponentKinds.h"

#include "LanguageFile.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVariant>

namespace lang {
namespace {

// Qt keeps line breaks as LF; the language files as CR LF.
QString toFile(const QString& qtText)
{
    // CR LF is first folded to LF so that the second replace does not turn it into CR CR LF:
    // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString text = qtText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString toQt(const QString& fileText)
{
    QString text = fileText;
    // Only CR LF pairs are changed; a lone CR stays in the text as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool hasProperty(const QObject* o, const char* name)
{
    // True for a property declared in the class's meta-object and also for a dynamic one set with
    // setProperty, so own controls may use either.
    return o->metaObject()->indexOfProperty(name) >= 0 || o->dynamicPropertyNames().contains(name);
}

// --- parts: tab captions, column captions, page captions -----------------------------------

QAbstractItemModel* headerModel(const QObject* o)
{
    // Item widgets are views too and would pass here; partCount, partText and setPartText test
    // QTreeWidget and QTableWidget before calling this, so those widgets use their own header
    // items.
    if (auto* tree = qobject_cast<const QTreeView*>(o))
        return tree->model();
    if (auto* table = qobject_cast<const QTableView*>(o))
        return table->model();
    return nullptr;
}

int partCount(const QObject* o)
{
    if (auto* tabs = qobject_cast<const QTabBar*>(o))
        return tabs->count();
    if (auto* pages = qobject_cast<const QTabWidget*>(o))
        return pages->count();
    if (auto* tree = qobject_cast<const QTreeWidget*>(o))
        return tree->columnCount();
    if (auto* table = qobject_cast<const QTableWidget*>(o))
        return table->columnCount();
    if (QAbstractItemModel* model = headerModel(o))
        return model->columnCount();
    return 0;
}

QString partText(const QObject* o, int i)
{
    if (auto* tabs = qobject_cast<const QTabBar*>(o))
        return tabs->tabText(i);
    if (auto* pages = qobject_cast<const QTabWidget*>(o))
        return pages->tabText(i);
    if (auto* tree = qobject_cast<const QTreeWidget*>(o))
        return tree->headerItem()->text(i);
    // A column without a header item reads as an empty text.
    if (auto* table = qobject_cast<const QTableWidget*>(o))
        return table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text() : QString();
    if (QAbstractItemModel* model = headerModel(o))
        return model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return {};
}

void setPartText(QObject* o, int i, const QString& text)
{
    if (auto* tabs = qobject_cast<QTabBar*>(o))
        tabs->setTabText(i, text);
    else if (auto* pages = qobject_cast<QTabWidget*>(o))
        pages->setTabText(i, text);
    else if (auto* tree = qobject_cast<QTreeWidget*>(o))
        tree->headerItem()->setText(i, text);
    else if (auto* table = qobject_cast<QTableWidget*>(o)) {
        // A column may have no header item yet; one is created so the text has somewhere to go.
        if (!table->horizontalHeaderItem(i))
            table->setHorizontalHeaderItem(i, new QTableWidgetItem);
        table->horizontalHeaderItem(i)->setText(text);
    } else if (QAbstractItemModel* model = headerModel(o))
        model->setHeaderData(i, Qt::Horizontal, text, Qt::DisplayRole);
}

// Each part takes the text up to the next CR LF; once none is left, the remaining text goes to
// every later part as well.
bool putParts(QObject* o, const QString& text)
{
    // With three tabs and "A\r\nB": tab 0 gets "A" and the rest becomes "B"; tab 1 finds no break
    // and gets "B", and the rest stays "B"; tab 2 gets "B" as well.
    const int count = partCount(o);
    QString rest = text;
    for (int i = 0; i < count; ++i) {
        const qsizetype br = rest.indexOf(QLatin1String("\r\n"));
        if (br >= 0) {
            setPartText(o, i, rest.left(br));
            rest = rest.mid(br + 2);
        } else {
            setPartText(o, i, rest);
        }
    }
    // Success only means the component has at least one part; lines beyond the part count are
    // dropped.
    return count > 0;
}

QString takeParts(const QObject* o)
{
    QStringList parts;
    // The parts are joined with CR LF so putParts can split them back in the same order; a
    // component without parts gives an empty string.
    for (int i = 0; i < partCount(o); ++i)
        parts.append(partText(o, i));
    return parts.join(QLatin1String("\r\n"));
}

// --- single texts ---------------------------------------------------------------------------

QString readCaption(const QObject* o)
{
    // A "Caption" property is looked at first, so an own label or button that declares one is read
    // through it and not through its Qt text; any other widget falls back to its window title.
    if (hasProperty(o, "Caption"))
        return o->property("Caption").toString();
    if (auto* label = qobject_cast<const QLabel*>(o))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(o))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(o))
        return group->title();
    if (auto* menu = qobject_cast<const QMenu*>(o))
        return menu->title();
    if (auto* action = qobject_cast<const QAction*>(o))
        return action->text();
    if (auto* widget = qobject_cast<const QWidget*>(o))
        return widget->windowTitle();
    return {};
}

void writeCaption(QObject* o, const QString& text)
{
    // The same order as readCaption, so a text put here is read back from the same place.
    if (hasProperty(o, "Caption"))
        o->setProperty("Caption", text);
    else if (auto* label = qobject_cast<QLabel*>(o))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(o))
        group->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(text);
    else if (auto* widget = qobject_cast<QWidget*>(o))
        widget->setWindowTitle(text);
}

bool hasCaption(const QObject* o)
{
    // Unlike readCaption, a plain QWidget counts only when it is a window (QDockWidget aside), so
    // an ordinary container is not given the Caption role.
    if (hasProperty(o, "Caption") || qobject_cast<const QLabel*>(o) ||
        qobject_cast<const QAbstractButton*>(o) || qobject_cast<const QGroupBox*>(o) ||
        qobject_cast<const QMenu*>(o) || qobject_cast<const QAction*>(o) ||
        qobject_cast<const QDockWidget*>(o))
        return true;
    auto* widget = qobject_cast<const QWidget*>(o);
    return widget && widget->isWindow();
}

bool isHtmlLabel(const QObject* o)
{
    auto* label = qobject_cast<const QLabel*>(o);
    // A rich-text label that declares "Caption" is left to the later rows.
    return label && label->textFormat() == Qt::RichText && !hasProperty(o, "Caption");
}

bool isDrawTree(const QObject* o)
{
    // Only views on an external model; the item widgets are excluded here and fall to the ListView
    // row.
    return (qobject_cast<const QTreeView*>(o) && !qobject_cast<const QTreeWidget*>(o)) ||
           (qobject_cast<const QTableView*>(o) && !qobject_cast<const QTableWidget*>(o));
}

// --- the table --------------------------------------------------------------------------------
//
// One row per kind the engine knows, in the order in which a translated text looks for its
// place; the first row whose test matches the component decides.
struct KindRow
{
    ComponentKind kind;
    const char* name;    // the kind as the language files' authors know it
    const char* qtRoles; // which classes play it here
    // The test KindOf applies; rows are tried from top to bottom.
    bool (*matches)(const QObject*);
};

// Order matters: a rich-text QLabel also passes hasCaption, and an object with both "HTMLText" and
// "Caption" properties passes both last rows, so HtmlLabel and HtmlText must stay above Caption.
const KindRow kKindTable[] = {
    {ComponentKind::HtmlLabel, "THTMLabel", "QLabel with textFormat Qt::RichText", isHtmlLabel},
    {ComponentKind::TabSet, "TAdvOfficeTabSet", "QTabBar (and own tab strips derived from it)",
     [](const QObject* o) { return qobject_cast<const QTabBar*>(o) != nullptr; }},
    {ComponentKind::DrawTree, "TVirtualDrawTree", "QTreeView / QTableView on a model (header columns)",
     isDrawTree},
    {ComponentKind::ListView, "TListView", "QTreeWidget / QTableWidget (header columns)",
     [](const QObject* o) {
         return qobject_cast<const QTreeWidget*>(o) || qobject_cast<const QTableWidget*>(o);
     }},
    {ComponentKind::PageControl, "TTntPageControl", "QTabWidget (page captions)",
     [](const QObject* o) { return qobject_cast<const QTabWidget*>(o) != nullptr; }},
    {ComponentKind::HtmlText, "HTMLText", "any class with a QString property \"HTMLText\"",
     [](const QObject* o) { return hasProperty(o, "HTMLText"); }},
    {ComponentKind::Caption, "Caption",
     "property \"Caption\"; QLabel / QAbstractButton text; QGroupBox, QMenu title; QAction text; "
     "QDockWidget and top-level QWidget window title",
     hasCaption},
};

} // namespace

int ComponentTag(const QObject* component)
{
    // A null component, or one without a "tag" property, yields 0, because an invalid QVariant
    // converts to 0.
    return component ? component->property("tag").toInt() : 0;
}

ComponentKind KindOf(const QObject* component)
{
    // An object that no row matches is None, and PutComponentText then leaves it unchanged.
    for (const KindRow& row : kKindTable) {
        if (row.matches(component))
            return row.kind;
    }
    return ComponentKind::None;
}

const char* KindName(ComponentKind kind)
{
    // None, or a kind not in the table, gives an empty name.
    for (const KindRow& row : kKindTable) {
        if (row.kind == kind)
            return row.name;
    }
    return "";
}

bool PutComponentText(QObject* o, const QString& text)
{
    bool done = false;
    switch (KindOf(o)) {
    case ComponentKind::HtmlLabel:
        // The static_cast holds because the HtmlLabel row matches only QLabel objects.
        static_cast<QLabel*>(o)->setText(toQt(text));
        done = true;
        break;
    case ComponentKind::DrawTree:
        if (auto* view = qobject_cast<QTreeView*>(o)) {
            // Only tree views get the header font family changed, before their captions are set;
            // table views in the DrawTree row keep their font.
            QFont font = view->header()->font();
            font.setFamily(QStringLiteral("Tahoma"));
            view->header()->setFont(font);
        }
        // Parts are not passed through toQt, because their CR LF breaks are the separators
        // putParts splits at.
        done = putParts(o, text);
        break;
    case ComponentKind::TabSet:
    case ComponentKind::ListView:
    case ComponentKind::PageControl:
        done = putParts(o, text);
        break;
    case ComponentKind::HtmlText:
        o->setProperty("HTMLText", toQt(text));
        done = true;
        break;
    case ComponentKind::Caption:
        writeCaption(o, toQt(text));
        done = true;
        break;
    case ComponentKind::None:
        break;
    }
    // The widget is repainted only when the text went in.
    if (done) {
        if (auto* widget = qobject_cast<QWidget*>(o))
            widget->update();
    }
    return done;
}

ComponentText TakeComponentText(const QObject* o)
{
    switch (KindOf(o)) {
    case ComponentKind::HtmlLabel: {
        // The label text is split at any kind of break and each line gets CR LF, so "a\nb" becomes
        // "a\r\nb\r\n" and an empty text stays empty.
        QString text;
        for (const QString& line : langfile::SplitLines(static_cast<const QLabel*>(o)->text()))
            text += line + QLatin1String("\r\n");
        return {text, true};
    }
    case ComponentKind::HtmlText: {
        // An empty HTMLText falls back to the caption, exported as plain text (html false);
        // without a caption, nothing is exported.
        const QString text = toFile(o->property("HTMLText").toString());
        if (!text.isEmpty())
            return {text, true};
        if (hasCaption(o))
            return {toFile(readCaption(o)), false};
        return {};
    }
    case ComponentKind::Caption:
        return {toFile(readCaption(o)), false};
    case ComponentKind::DrawTree:
    case ComponentKind::ListView:
    case ComponentKind::TabSet:
    case ComponentKind::PageControl:
        // Parts are always exported as plain text.
        return {takeParts(o), false};
    case ComponentKind::None:
        break;
    }
    return {};
}

bool ShowsRichText(const QObject* o)
{
    switch (KindOf(o)) {
    case ComponentKind::HtmlLabel:
    case ComponentKind::HtmlText:
        return true;
    case ComponentKind::Caption:
        // Only plain-text-format labels reach this test, because rich-text labels were classed as
        // HtmlLabel. Any other format, such as Qt::AutoText, counts as markup.
        if (auto* label = qobject_cast<const QLabel*>(o); label && !hasProperty(o, "Caption"))
            return label->textFormat() != Qt::PlainText;
        return false;
    default:
        return false;
    }
}

int ComponentWidth(const QObject* o)
{
    auto* widget = qobject_cast<const QWidget*>(o);
    // For a non-widget, such as a QAction, only an explicit "CaptionMaxWidth" gives a width.
    if (!widget)
        return hasProperty(o, "CaptionMaxWidth") ? o->property("CaptionMaxWidth").toInt() : 0;
    // Each later test that matches overwrites the value, so the last one wins: a push button with
    // "CaptionMaxWidth" still reports its own width.
    int width = 0;
    // A text that wraps inside the control's width instead of growing it (AutoSize off, or an
    // HTML label that grows downwards only).
    if (hasProperty(o, "AutoSize") && !o->property("AutoSize").toBool())
        width = widget->width();
    if (auto* label = qobject_cast<const QLabel*>(o); label && label->wordWrap())
        width = widget->width();
    if (hasProperty(o, "CaptionMaxWidth"))
        width = o->property("CaptionMaxWidth").toInt();
    if (qobject_cast<const QCheckBox*>(o) || qobject_cast<const QRadioButton*>(o) ||
        qobject_cast<const QPushButton*>(o))
        width = widget->width();
    // Glow buttons keep room for their glyph.
    const bool glowButton =
        QLatin1String(o->metaObject()->className()) == QLatin1String("TAdvGlowButton") ||
        (qobject_cast<const QPushButton*>(o) && o->objectName().startsWith(QLatin1String("AdvGlowButton")));
    // A glow button wider than 48 pixels loses 26 for its glyph: 100 gives 74, while 40 stays 40.
    if (glowButton)
        width = widget->width() > 48 ? widget->width() - 26 : widget->width();
    return width;
}

} // namespace lang
