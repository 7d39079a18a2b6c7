// Rich text that comes from data (language files, the registry, hosts lines, help pages) is
// shown by Qt's text engine, which on its own reads whatever file or device an <img>, a
// background or a style sheet names. Here is the one rule for what such text may load: the
// program's own resources (":/..." and "qrc:" addresses), and what an owner serves from a file
// it opened itself (the help window's help file); nothing else is opened.
//
// Documents the program makes itself are GuardedTextDocuments. A QLabel keeps its document to
// itself, so a text meant for a label is first checked with LoadsForeignResources; one that
// would load anything else is not shown as markup.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace richtext {

// Whether the name denotes one of the program's own, compiled-in resources.
bool IsOwnResource(const QString& name);
bool IsOwnResource(const QUrl& url);

// What a document gets for a resource: an own resource as the resource system holds it, any
// other an empty stand-in (a transparent picture, an empty style sheet). Never an invalid or
// null value: that would make Qt look for a file of the same name itself.
QVariant LoadResource(int type, const QUrl& url);
QVariant StandIn(int type);

class GuardedTextDocument : public QTextDocument
{
public:
    // Asked before the rule above for resources the owner serves itself; an invalid QVariant
    // means "not mine".
    using OwnerSource = std::function<QVariant(int type, const QUrl& url)>;

    explicit GuardedTextDocument(QObject* parent = nullptr, OwnerSource ownerSource = {});

    // The addresses asked for that got a stand-in, in order.
    const QStringList& refused() const { return m_refused; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    OwnerSource m_ownerSource;
    QStringList m_refused;
};

// Whether the text, shown as rich text, would make Qt load anything but the program's own
// resources: a picture, a background or a style sheet from a file, a device or another
// address. A text without markup never does.
bool LoadsForeignResources(const QString& text);

// The text for a label or tool tip that shows it as rich text: the text itself when it loads
// nothing foreign, else the text shown literally, as plain text.
QString ForRichTextLabel(const QString& text);

// A data text for a tool tip (which Qt reads as markup when it looks like markup): shown
// literally, whatever it holds.
QString PlainToolTip(const QString& text);

} // namespace richtext
