// Message boxes and the few standard dialogs, behind one seam that tests answer from a script.
#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) = 0;
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

class QtDialogs : public Dialogs
{
public:
    MsgAnswer messageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override;
    QString openFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& folder, const QString& filter) override;
    void openUrl(const QUrl& url) override;
};

// The program's one Dialogs object; windows created without one given use this.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs); // nullptr restores the Qt dialogs

} // namespace platform
