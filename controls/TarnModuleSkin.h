// Dresses the tool windows (hosts checker, internet cleaner) from the skin folder: header and
// footer pictures, the title labels' fonts, the tab strip and the page area, and the explorer
// bar's colours and background.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;
class QTabWidget;
class QWidget;
class TAdvTabSetUniCode;
class TExBar;

// The file of the skin folder, looked up without regard to letter case as Windows does (the
// windows spell "module_tab.bmp" also "module_Tab.bmp"); the exact spelling when none exists.
QString SkinFilePath(const QString& skinDir, const QString& name);

// The parts in the order the tool windows hand them over. Picture labels are stretched where
// the window is wider than their picture; a missing picture leaves its place empty.
void ApplyModuleSkin(const QString& skinDir, QWidget* window, QLabel* headerLeft, QLabel* headerRight,
                     QLabel* shadowLabel, QLabel* frontLabel, TAdvTabSetUniCode* tabSet,
                     QTabWidget* pageControl, QLabel* bottomRight, QLabel* bottomLeft);

// Palette from "exbar.bmp", gradient from skin.ini [ExBar], background from "exbarback.bmp"
// grown to the bar's size. Call again after the bar changed its size.
void ApplyExBarSkin(const QString& skinDir, TExBar* bar);

// The background picture of a bar of the given size: the picture at the top left, and below
// it, when it is lower than the bar, its last row repeated down to the bottom.
QImage ExBarBackground(const QImage& picture, const QSize& barSize, const QColor& fill);
