// How the translation engine sees a window's components: which Qt or own control class plays
// which role, where a translated text goes, where an exported text comes from and which width
// the index records. The whole mapping is the one table in ComponentKinds.cpp.
//
// For window authors:
//   - the component name is objectName(); the tag is the dynamic int property "tag" (1 = the
//     component's texts are translated and exported; 0 or none = skipped, children still walked);
//   - an HTML label is a QLabel whose textFormat is Qt::RichText (set it in the .ui); an own
//     control that holds HTML declares a QString property "HTMLText"; one that has a caption of
//     its own declares a QString property "Caption";
//   - column headers: QTreeWidget / QTableWidget (list views), other QTreeView / QTableView
//     (draw trees; their model must accept setHeaderData); tab strips: QTabBar; page controls:
//     QTabWidget; menus: tag the QMenu (its title) and each QAction (its text).
#pragma once

#include <QString>

class QObject;

namespace lang {

enum class ComponentKind
{
    None,
    HtmlLabel,   // THTMLabel
    TabSet,      // TAdvOfficeTabSet
    DrawTree,    // TVirtualDrawTree
    ListView,    // TListView, TTntListView
    PageControl, // TTntPageControl
    HtmlText,    // any class with a published "HTMLText"
    Caption,     // any class with a published "Caption"
};

struct ComponentText
{
    QString text;
    bool html = false;
};

int ComponentTag(const QObject* component);
ComponentKind KindOf(const QObject* component);
// The designer's name of the kind, for messages and tests ("THTMLabel", "Caption", ...).
const char* KindName(ComponentKind kind);

// Puts a translated text into the component; false when it had no place for it (the text
// then stays as designed). Several parts (tabs, columns) are separated by CR LF.
bool PutComponentText(QObject* component, const QString& text);
// The component's current text as the export stores it (line breaks as CR LF).
ComponentText TakeComponentText(const QObject* component);
// The width in pixels the component offers its text; 0 when the control sizes itself.
int ComponentWidth(const QObject* component);
// Whether a text put into the component is read as markup (an HTML label, an "HTMLText", a
// label that takes markup when its text looks like some).
bool ShowsRichText(const QObject* component);

} // namespace lang
