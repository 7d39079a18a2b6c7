// The warnings of the verdict page: a framed, scrolling text under the verdict. Tinted red
// when the file redirects a name a user must reach, else a calm yellow.
#pragma once

#include "HostsWarnings.h"

#include <QScrollArea>

class QLabel;

class HostsWarningsBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit HostsWarningsBox(QWidget* parent = nullptr);

    // Shows the warnings; hides the box when there are none.
    void showWarnings(const HostsWarnings& warnings);
    // The box at (x, top) and width: as high as its text, but never below maxBottom, where
    // it scrolls instead. Gives its bottom.
    int place(int x, int top, int width, int maxBottom);

    QLabel* textLabel() const { return m_text; }
    bool isDangerous() const { return m_dangerous; }

private:
    QLabel* m_text = nullptr;
    bool m_dangerous = false;
};
