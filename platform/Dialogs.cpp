/*
 * Routes the program's message boxes and its file, folder and colour pickers through a Dialogs
 * object chosen at run time; QtDialogs opens the real Qt dialogs. dialogs() answers the current
 * object, and setDialogs swaps it, falling back to the Qt one. The base messageBoxWithDetails
 * folds the details into the text and calls messageBox. QtDialogs turns that around: its
 * messageBox calls its own messageBoxWithDetails, and since it overrides both, the two calls meet
 * in one box without looping.
 */
#include "Dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace platform {

MsgAnswer Dialogs::messageBoxWithDetails(QWidget* owner, const QString& text, const QString& details,
                                         const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    // Details are joined below the text after a blank line; empty details leave the text as it is.
    return messageBox(owner, details.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + details, caption,
                      icon, buttons);
}

MsgAnswer QtDialogs::messageBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                                MsgButtons buttons)
{
    return messageBoxWithDetails(owner, text, QString(), caption, icon, buttons);
}

MsgAnswer QtDialogs::messageBoxWithDetails(QWidget* owner, const QString& text, const QString& details,
                                           const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    // The texts hold data (file names, registry names, lines of language files): shown as
    // written, never as markup. The details part is plain text already.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        // Any other answer, Ok or a box closed without a button, counts as Ok, except in a Yes/No
        // box, which has no Ok and reads it as No.
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* owner, const QColor& initial)
{
    // QColorDialog answers an invalid colour when cancelled, and that becomes no colour.
    const QColor color = QColorDialog::getColor(initial, owner);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

QString QtDialogs::openFileName(QWidget* owner, const QString& caption, const QString& folder,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString QtDialogs::saveFileName(QWidget* owner, const QString& caption, const QString& folder,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(owner, caption, folder, filter);
}

QString Dialogs::existingFolder(QWidget*, const QString&, const QString&)
{
    return {};
}

QString QtDialogs::existingFolder(QWidget* owner, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(owner, caption, folder);
}

void QtDialogs::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

namespace {
// The fallback object lives as long as the program, so dialogs() always has one to answer.
QtDialogs g_qtDialogs;
Dialogs* g_dialogs = &g_qtDialogs;
} // namespace

Dialogs& dialogs()
{
    return *g_dialogs;
}

void setDialogs(Dialogs* dialogs)
{
    // The pointer is kept, not owned: an object set here must outlive its use and is never deleted
    // here.
    g_dialogs = dialogs ? dialogs : &g_qtDialogs;
}

} // namespace platform
