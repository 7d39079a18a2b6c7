// The look every window of the editor shares: its font and its title-bar buttons.
#pragma once

class QWidget;
class QDialog;

// Tahoma 8 pt where installed; the system's sans-serif face otherwise.
void applyEditorFont(QWidget* window);
// A dialog border with only the close button; optionally above the other windows.
void applySmallWindowStyle(QDialog* dialog, bool stayOnTop);
// Places the window in the middle of the screen's free area.
void centreOnScreen(QWidget* window);
