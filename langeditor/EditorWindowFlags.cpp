/*
 * Gives every window of the editor the same look: a font with fallback faces, a fixed-size dialog
 * frame with only a close button, and a centred place on the screen. applySmallWindowStyle calls
 * the other two: the font comes before the size is fixed from the size hint, and the window is
 * centred last, once its final size is known.
 */
#include "EditorWindowFlags.h"

#include "EditorIcons.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

void applyEditorFont(QWidget* window)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    font.setPointSize(8);
    window->setFont(font);
}

void applySmallWindowStyle(QDialog* dialog, bool stayOnTop)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    dialog->setWindowFlags(flags);
    applyEditorFont(dialog);
    dialog->setWindowIcon(editor_icons::programIcon());
    dialog->setModal(true);
    dialog->setFixedSize(dialog->size().expandedTo(dialog->sizeHint()));
    centreOnScreen(dialog);
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(free.center());
    // qMax keeps the top-left corner inside the free area when the window is larger than that
    // area, so the title bar stays on screen.
    window->move(qMax(frame.left(), free.left()), qMax(frame.top(), free.top()));
}
