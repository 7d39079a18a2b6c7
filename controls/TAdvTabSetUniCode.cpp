#include "TAdvTabSetUniCode.h"

#include <QBitmap>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTab>

#include <algorithm>

namespace {

constexpr int kIconSize = 16;
constexpr int kPadding = 14;

// Draws a picture into the target with its left and right edges kept and its middle stretched,
// so rounded tab corners keep their shape at any width.
void drawStretched(QPainter& painter, const QPixmap& picture, const QRect& target)
{
    if (picture.isNull())
        return;
    const int edge = std::min(picture.width() / 3, 12);
    const int h = picture.height();
    painter.drawPixmap(QRect(target.left(), target.top(), edge, target.height()), picture,
                       QRect(0, 0, edge, h));
    painter.drawPixmap(QRect(target.left() + edge, target.top(), target.width() - 2 * edge, target.height()),
                       picture, QRect(edge, 0, picture.width() - 2 * edge, h));
    painter.drawPixmap(QRect(target.right() - edge + 1, target.top(), edge, target.height()), picture,
                       QRect(picture.width() - edge, 0, edge, h));
}

// Like the skin's other bitmaps, a tab picture has no alpha channel: the colour of its top left
// pixel stands for "transparent", so the rounded corners show the header behind them.
QPixmap keyed(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    QPixmap out = picture;
    out.setMask(picture.createMaskFromColor(picture.toImage().pixelColor(0, 0), Qt::MaskInColor));
    return out;
}

} // namespace

TAdvTabSetUniCode::TAdvTabSetUniCode(QWidget* parent) : QTabBar(parent)
{
    setUsesScrollButtons(true);
    setDrawBase(false);
    setExpanding(false);
    // A caption is always shown whole; where the tabs do not fit, the strip scrolls.
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::TabFocus);
}

void TAdvTabSetUniCode::setTabPictures(const QPixmap& normal, const QPixmap& selected)
{
    m_normal = keyed(normal);
    m_selected = keyed(selected);
    relayout();
}

void TAdvTabSetUniCode::setTabOverlap(int overlap)
{
    m_overlap = std::clamp(overlap, -1, MaxTabOverlap);
    relayout();
}

void TAdvTabSetUniCode::setImages(const QList<QPixmap>& images)
{
    m_images = images;
    relayout();
}

void TAdvTabSetUniCode::relayout()
{
    // The tab bar measures its tabs again on a font change; nothing else makes it do so.
    QEvent change(QEvent::FontChange);
    QTabBar::changeEvent(&change);
    updateGeometry();
    update();
}

void TAdvTabSetUniCode::setTabImage(int index, int imageIndex)
{
    if (index < 0 || index >= count())
        return;
    setTabData(index, imageIndex);
    relayout();
}

void TAdvTabSetUniCode::setTabs(const QList<QPair<QString, int>>& tabs, int selected)
{
    const QSignalBlocker block(this);
    while (count() > 0)
        removeTab(count() - 1);
    for (const auto& [caption, image] : tabs)
        setTabData(addTab(caption), image);
    relayout();
    if (!tabs.isEmpty())
        setCurrentIndex(std::clamp(selected, 0, int(tabs.size()) - 1));
}

void TAdvTabSetUniCode::setSingleTab(const QString& caption, int imageIndex)
{
    while (count() > 1)
        removeTab(count() - 1);
    if (count() == 0)
        addTab(caption);
    else
        setTabText(0, caption);
    setTabData(0, imageIndex);
    relayout();
    setCurrentIndex(0);
    setAccessibleName(caption);
}

QSize TAdvTabSetUniCode::tabSizeHint(int index) const
{
    // The selected tab draws its caption in bold, so every tab is measured that way.
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(tabText(index)) + 2;
    const bool icon = tabData(index).isValid() && tabData(index).toInt() >= 0;
    const int height = m_normal.isNull() ? fontMetrics().height() + 14 : m_normal.height();
    const int width = kPadding * 2 + textWidth + (icon ? kIconSize + 6 : 0) + std::max(m_overlap, 0);
    return {std::max(width, m_normal.isNull() ? 60 : m_normal.width() / 2), height};
}

void TAdvTabSetUniCode::paintTab(QPainter& painter, int index) const
{
    const int overlap = std::max(m_overlap, 0);
    QRect r = tabRect(index);
    // every tab after the first reaches under its left neighbour
    if (index > 0)
        r.setLeft(r.left() - overlap);
    const bool selected = index == currentIndex();
    const QPixmap& picture = selected ? m_selected : m_normal;
    if (!picture.isNull()) {
        drawStretched(painter, picture, r);
    } else {
        painter.setPen(QColor(0xb8, 0xcb, 0xe0));
        painter.setBrush(selected ? QColor(0xf6, 0xf9, 0xfc) : QColor(0xd6, 0xe3, 0xf0));
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, 4), 5, 5);
    }
    int x = r.left() + kPadding;
    const int image = tabData(index).isValid() ? tabData(index).toInt() : -1;
    if (image >= 0 && image < m_images.size()) {
        painter.drawPixmap(QRect(x, r.top() + (r.height() - kIconSize) / 2 + 1, kIconSize, kIconSize),
                           m_images.at(image));
        x += kIconSize + 6;
    }
    QFont font = painter.font();
    font.setBold(selected);
    painter.setFont(font);
    painter.setPen(selected ? QColor(0x17, 0x35, 0x55) : QColor(0x3a, 0x56, 0x74));
    const QRect text(x, r.top() + 1, r.right() - x - kPadding / 2, r.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, tabText(index));
    if (selected && hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(QColor(0xf5, 0x9e, 0x2e), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(text.adjusted(-3, 5, 0, -5));
    }
}

void TAdvTabSetUniCode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // unselected tabs from right to left, so each overlaps its right neighbour; the selected
    // one last, on top of both of its neighbours
    for (int i = count() - 1; i >= 0; --i) {
        if (i != currentIndex())
            paintTab(painter, i);
    }
    if (currentIndex() >= 0)
        paintTab(painter, currentIndex());
}

void TAdvTabSetUniCode::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QTabBar::focusInEvent(event);
}

void TAdvTabSetUniCode::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QTabBar::focusOutEvent(event);
}

void TAdvTabSetUniCode::keyPressEvent(QKeyEvent* event)
{
    m_keyboardFocus = true;
    QTabBar::keyPressEvent(event);
    update();
}
