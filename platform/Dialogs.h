// Message boxes and the few standard dialogs, behind one seam that tests answer from a script.
// A box shows its texts as they are: data in them (paths, registry names, lines of a file) is
// never read as markup.
#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace platform {

enum class MsgIcon
{
    None,
    Information,
    Warning,
    Error,
    Question
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    // A box whose text comes with a list too long to show whole: the list is kept in a part of
    // the box of its own that scrolls. Seams that cannot show such a part put it below the text.
    virtual MsgAnswer messageBoxWithDetails(QWidget* owner, const QString& text, const QString& details,
                                            const QString& caption, MsgIcon icon,
                                            MsgButtons buttons = MsgButtons::Ok);
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // A folder that exists, chosen by the user; empty when none was chosen. Seams that cannot ask
    // choose none.
    virtual QString existingFolder(QWidget* owner, const QString& caption, const QString& folder);
    virtual void openUrl(const QUrl& url) = 0;
};

class QtDialogs : public Dialogs
{
public:
    MsgAnswer messageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    MsgAnswer messageBoxWithDetails(QWidget* owner, const QString& text, const QString& details,
                                    const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString existingFolder(QWidget* owner, const QString& caption, const QString& folder) override;
    void openUrl(const QUrl& url) override;
};

// The program's one Dialogs object; windows created without one given use this.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs); // nullptr restores the Qt dialogs

} // namespace platform
