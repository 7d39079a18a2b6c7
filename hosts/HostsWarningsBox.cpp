#include "HostsWarningsBox.h"

#include "Messages.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kPadding = 6;
// Below this the box shows too little to read; the page then scrolls the rest in the box.
constexpr int kMinimumHeight = 60;

} // namespace

HostsWarningsBox::HostsWarningsBox(QWidget* parent) : QScrollArea(parent), m_text(new QLabel)
{
    setObjectName(QStringLiteral("HostsWarningsBox"));
    m_text->setObjectName(QStringLiteral("UniHTMLabel_Warnings"));
    // The names come from the file: the text is rich only through the message table's markup
    // and the escaping of every name; it follows no link and loads nothing.
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setOpenExternalLinks(false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_text->setAutoFillBackground(false);
    setWidget(m_text);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    hide();
}

void HostsWarningsBox::showWarnings(const HostsWarnings& warnings)
{
    m_dangerous = warnings.dangerous();
    setAccessibleName(msg::MESSAGE_HV_WARNINGS);
    m_text->setAccessibleName(msg::MESSAGE_HV_WARNINGS);
    if (warnings.isEmpty()) {
        m_text->clear();
        hide();
        return;
    }
    m_text->setText(HostsWarningsHtml(warnings));
    setStyleSheet(m_dangerous
                      ? QStringLiteral("HostsWarningsBox { border: 1px solid #d89a9a; background: #fff3f3; }"
                                       "QLabel { background: #fff3f3; color: #000000; }")
                      : QStringLiteral("HostsWarningsBox { border: 1px solid #e2cf7c; background: #fffbe8; }"
                                       "QLabel { background: #fffbe8; color: #000000; }"));
    show();
}

int HostsWarningsBox::place(int x, int top, int width, int maxBottom)
{
    const int frame = 2 * frameWidth();
    const int textWidth = std::max(0, width - frame);
    int wanted = m_text->heightForWidth(textWidth) + frame;
    int height = std::min(wanted, std::max(kMinimumHeight, maxBottom - top));
    if (height < wanted) {
        // The scroll bar takes its width from the text.
        const int bar = verticalScrollBar()->sizeHint().width();
        wanted = m_text->heightForWidth(std::max(0, textWidth - bar)) + frame;
        height = std::min(wanted, std::max(kMinimumHeight, maxBottom - top));
    }
    setGeometry(x, top, width, height);
    return top + height;
}
