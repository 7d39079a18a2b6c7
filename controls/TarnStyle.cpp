/*
 * Returns one Qt style sheet held as a raw string literal, so any change is made directly in the
 * text. Selectors starting with ".QPushButton" match only exact QPushButton objects, not
 * subclasses such as TTarnUnicodeSTButton. Among those, flat buttons get a transparent frame that
 * shows only a focus outline, while other buttons get the gradient look with hover, pressed, focus
 * and disabled states. The last rule matches page stacks by object name, so it applies only to
 * widgets named PageControl_Manuell, PageControl_IE or PageControl_Firefox.
 */
#include "TarnStyle.h"

QString TarnPageStyleSheet()
{
    // QGroupBox's margin-top leaves room above the frame, and subcontrol-origin: margin places the
    // title in that space, 10 pixels from the left.
    return QStringLiteral(R"(
QDialog {
    background: #f6f9fc;
}
QGroupBox {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #f3f7fb);
    border: 1px solid #c4d3e2;
    border-radius: 6px;
    margin-top: 16px;
    padding-top: 6px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 4px;
    color: #17355a;
    font-weight: bold;
}
.QPushButton:!flat {
    color: #ffffff;
    font-weight: bold;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3cc4ea, stop:1 #1586bd);
    border: 1px solid #12729f;
    border-radius: 5px;
    padding: 5px 12px;
    min-height: 18px;
}
.QPushButton:!flat:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5fd2f1, stop:1 #1f95cc);
}
.QPushButton:!flat:pressed {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1586bd, stop:1 #3cb0de);
}
.QPushButton:!flat:focus {
    border: 2px solid #f59e2e;
}
.QPushButton:!flat:disabled {
    color: #e8eef4;
    background: #a9bccd;
    border-color: #98abbd;
}
.QPushButton:flat {
    border: 2px solid transparent;
    border-radius: 8px;
    background: transparent;
}
.QPushButton:flat:focus {
    border: 2px dotted #1fa3d8;
}
QTabBar::tab {
    color: #17355a;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fafd, stop:1 #dfe9f3);
    border: 1px solid #c4d3e2;
    border-bottom: none;
    border-top-left-radius: 5px;
    border-top-right-radius: 5px;
    padding: 5px 12px;
    margin-right: 2px;
}
QTabBar::tab:selected {
    background: #ffffff;
    border-top: 3px solid #1fa3d8;
    font-weight: bold;
}
QTabBar::tab:hover:!selected {
    background: #eef6fc;
}
QStackedWidget#PageControl_Manuell, QStackedWidget#PageControl_IE, QStackedWidget#PageControl_Firefox {
    background: #ffffff;
    border: 1px solid #c4d3e2;
    border-radius: 0 6px 6px 6px;
}
)");
}
