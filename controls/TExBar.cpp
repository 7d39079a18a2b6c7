/*
 * Lays out captioned groups of items as a side bar, rebuilding the layout from the current width
 * and each group's Expanded flag on every call of layoutPlaces; painting and mouse hit tests both
 * use it. The bar owns its groups and items through unique pointers and hands out raw pointers to
 * them, which clear() destroys. Mouse tracking keeps the hot item, a press and release on the same
 * item emits itemClicked, and Up, Down, Enter and Space do the same through the focus item. Only
 * MenuItem items become hot or are hit by the mouse, and the arrow keys step only through them.
 * SelectExBarItem deselects the item the caller holds and selects the menu item with a given
 * identifier, storing it back.
 */
#include "TExBar.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// A group takes a 28-pixel header, then, if expanded, 6 pixels of padding, 26 per item and 6 more,
// then a 12-pixel gap before the next group.
constexpr int kMargin = 10;
constexpr int kHeaderHeight = 28;
constexpr int kItemHeight = 26;
constexpr int kGroupGap = 12;
constexpr int kBodyPad = 6;
constexpr int kIconSize = 16;

} // namespace

TExBar::TExBar(QWidget* parent) : QWidget(parent)
{
    // Until a skin arrives the bar wears the program's navy and cyan.
    m_scheme = {QColor(0x17, 0x35, 0x55), QColor(0x2b, 0x6c, 0xa0), QColor(0x1a, 0x4c, 0x78),
                QColor(Qt::white),        QColor(0xd6, 0xe8, 0xf7), QColor(0x2b, 0x9c, 0xd0),
                QColor(0xf5, 0x9e, 0x2e)};
    // Mouse tracking lets mouseMoveEvent run without a button held, so the hot item follows the
    // pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect with the background colour first, so Qt need not clear the
    // widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateAccessibleName();
}

TExBar::~TExBar() = default;

TExBarGroup* TExBar::addGroup(const QString& caption)
{
    auto group = std::make_unique<TExBarGroup>();
    group->Caption = caption;
    m_groups.push_back(std::move(group));
    update();
    // The pointer stays valid while the group is in m_groups; growing the vector moves the
    // unique_ptr, not the group.
    return m_groups.back().get();
}

TExBarItem* TExBar::addItem(TExBarGroup* group, const QString& caption, int imageIndex, int identifier,
                            TExBarItem::Kind kind)
{
    // A null group adds nothing and returns null.
    if (!group)
        return nullptr;
    auto item = std::make_unique<TExBarItem>();
    item->Caption = caption;
    item->ImageIndex = imageIndex;
    item->Identifier = identifier;
    item->ItemKind = kind;
    item->Group = group;
    group->Items.push_back(std::move(item));
    update();
    updateAccessibleName();
    return group->Items.back().get();
}

void TExBar::clear()
{
    // These pointers point into the items destroyed next, so they are reset with them.
    m_hot = m_pressed = m_focusItem = nullptr;
    m_groups.clear();
    update();
    updateAccessibleName();
}

void TExBar::setImages(const QList<QPixmap>& images)
{
    m_images = images;
    update();
}

void TExBar::setSchemeColor(int index, const QColor& color)
{
    // Out-of-range indices are ignored here; schemeColor returns an invalid QColor for them.
    if (index < 0 || index >= SchemeColorCount)
        return;
    m_scheme[size_t(index)] = color;
    update();
}

QColor TExBar::schemeColor(int index) const
{
    if (index < 0 || index >= SchemeColorCount)
        return {};
    return m_scheme[size_t(index)];
}

void TExBar::setGradient(bool on, const QColor& from, const QColor& to)
{
    // When on, the two colours replace the scheme's HeaderFrom and HeaderTo in every group header.
    m_gradient = on;
    m_gradientFrom = from;
    m_gradientTo = to;
    update();
}

void TExBar::setBackgroundPicture(const QImage& picture)
{
    // Drawn unscaled at the top left; where it is smaller than the bar, the background colour
    // shows.
    m_background = picture;
    update();
}

void TExBar::setItemSelected(TExBarItem* item, bool selected)
{
    if (!item)
        return;
    item->Selected = selected;
    // Selecting moves the keyboard item there too; deselecting leaves it as it was.
    if (selected)
        m_focusItem = item;
    update();
    updateAccessibleName();
}

std::vector<TExBar::Place> TExBar::layoutPlaces() const
{
    std::vector<Place> places;
    // Example: the first header spans y 10 to 37; expanded with two items, they start at 44 and
    // 70, the body padding ends at 102 and the next header starts at 114. A collapsed group gives
    // no places for its items.
    int y = kMargin;
    const int w = width() - 2 * kMargin;
    for (const auto& group : m_groups) {
        // Headers are places with a null item; every place keeps its group, which paintEvent uses
        // to join a group's places into one body.
        places.push_back({QRect(kMargin, y, w, kHeaderHeight), group.get(), nullptr});
        y += kHeaderHeight;
        if (group->Expanded) {
            y += kBodyPad;
            for (const auto& item : group->Items) {
                places.push_back({QRect(kMargin + 4, y, w - 8, kItemHeight), group.get(), item.get()});
                y += kItemHeight;
            }
            y += kBodyPad;
        }
        y += kGroupGap;
    }
    return places;
}

QRect TExBar::itemRect(const TExBarItem* item) const
{
    // The layout is rebuilt on each call; an item of a collapsed group has no place and gets an
    // empty rect.
    for (const Place& place : layoutPlaces()) {
        if (place.item == item)
            return place.rect;
    }
    return {};
}

TExBarItem* TExBar::itemAt(const QPoint& pos) const
{
    for (const Place& place : layoutPlaces()) {
        // Headers and items of other kinds are never hits, so a click on a header does nothing
        // here.
        if (place.item && place.item->ItemKind == TExBarItem::Kind::MenuItem && place.rect.contains(pos))
            return place.item;
    }
    return nullptr;
}

QSize TExBar::sizeHint() const
{
    // The height is the lowest place's bottom plus the margin, the width a fixed 215; for the
    // two-item example the last item ends at 95, giving 105.
    int height = kMargin;
    for (const Place& place : layoutPlaces())
        height = std::max(height, place.rect.bottom() + kMargin);
    return {215, height};
}

void TExBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_scheme[Background]);
    if (!m_background.isNull())
        p.drawImage(0, 0, m_background);
    p.setRenderHint(QPainter::Antialiasing);

    const std::vector<Place> places = layoutPlaces();
    // group bodies first, so the headers and items lie on them
    for (const auto& group : m_groups) {
        QRect body;
        for (const Place& place : places) {
            if (place.group == group.get())
                body = body.united(place.rect);
        }
        if (body.isNull())
            continue;
        // The body spans the full inner width, wider than the inset items, and for an expanded
        // group with items reaches kBodyPad below the last one.
        body.setLeft(kMargin);
        body.setRight(width() - kMargin - 1);
        if (group->Expanded && !group->Items.empty())
            body.setBottom(body.bottom() + kBodyPad);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

    QFont headerFont = font();
    headerFont.setBold(true);
    QFont itemFont = font();
    for (const Place& place : places) {
        // The half-pixel inset puts 1-pixel pens on whole pixels.
        const QRectF r = QRectF(place.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!place.item) {
            QPainterPath header;
            header.addRoundedRect(r, 6, 6);
            QLinearGradient fill(r.topLeft(), r.topRight());
            fill.setColorAt(0, m_gradient ? m_gradientFrom : m_scheme[HeaderFrom]);
            fill.setColorAt(1, m_gradient ? m_gradientTo : m_scheme[HeaderTo]);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(header);
            // A white fade over the top half of the header gives it a gloss.
            QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
            gloss.setColorAt(0, QColor(255, 255, 255, 60));
            gloss.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(gloss);
            p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2), 6, 6);
            p.setFont(headerFont);
            p.setPen(m_scheme[HeaderText]);
            p.drawText(r.adjusted(10, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(place.group->Caption, Qt::ElideRight, int(r.width()) - 18));
            continue;
        }
        const TExBarItem* item = place.item;
        const bool hot = item == m_hot && item->ItemKind == TExBarItem::Kind::MenuItem;
        if (item->Selected || hot) {
            QColor fill = m_scheme[ItemHot];
            // Hover alone uses the same fill at alpha 90 of 255; selection draws it opaque with an
            // accent bar at the left edge.
            if (!item->Selected)
                fill.setAlpha(90);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, 4, 4);
            if (item->Selected) {
                p.setBrush(m_scheme[ItemAccent]);
                p.drawRoundedRect(QRectF(r.left() + 2, r.top() + 5, 3, r.height() - 10), 1.5, 1.5);
            }
        }
        // The dotted frame shows only after keyboard navigation; a mouse press or focus loss
        // clears m_keyboardFocus.
        if (hasFocus() && m_keyboardFocus && item == m_focusItem) {
            p.setPen(QPen(m_scheme[ItemAccent], 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
        }
        int x = int(r.left()) + 10;
        if (item->ImageIndex >= 0 && item->ImageIndex < m_images.size()) {
            const QPixmap& icon = m_images.at(item->ImageIndex);
            const QRect target(x, place.rect.top() + (kItemHeight - kIconSize) / 2, kIconSize, kIconSize);
            p.drawPixmap(target, icon);
        }
        // The text starts after the icon slot even without an icon, so captions stay aligned.
        x += kIconSize + 8;
        itemFont.setUnderline(hot && !item->Selected);
        itemFont.setBold(item->Selected);
        p.setFont(itemFont);
        p.setPen(item->Selected || hot ? QColor(Qt::white) : m_scheme[ItemText]);
        const QRectF text(x, r.top(), r.right() - x - 4, r.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(item->Caption, Qt::ElideRight, int(text.width())));
    }
}

void TExBar::mouseMoveEvent(QMouseEvent* event)
{
    TExBarItem* hot = itemAt(event->position().toPoint());
    // Cursor change and repaint happen only when the hot item changes, not on every move.
    if (hot != m_hot) {
        m_hot = hot;
        setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TExBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press also hides the dotted focus frame.
        m_pressed = itemAt(event->position().toPoint());
        m_keyboardFocus = false;
    }
}

void TExBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TExBarItem* item = itemAt(event->position().toPoint());
    // A click needs press and release on the same item; releasing over another item or none emits
    // nothing.
    const bool click = item && item == m_pressed;
    m_pressed = nullptr;
    if (click) {
        // The clicked item becomes the keyboard item, so the arrow keys continue from it.
        m_focusItem = item;
        Q_EMIT itemClicked(item);
    }
}

void TExBar::leaveEvent(QEvent*)
{
    if (m_hot) {
        m_hot = nullptr;
        unsetCursor();
        update();
    }
}

std::vector<TExBarItem*> TExBar::menuItems() const
{
    std::vector<TExBarItem*> items;
    for (const auto& group : m_groups) {
        for (const auto& item : group->Items) {
            if (item->ItemKind == TExBarItem::Kind::MenuItem)
                items.push_back(item.get());
        }
    }
    return items;
}

void TExBar::moveFocusItem(int step)
{
    const std::vector<TExBarItem*> items = menuItems();
    if (items.empty())
        return;
    auto at = std::find(items.begin(), items.end(), m_focusItem);
    // Without a focus item among the menu items, Down starts at the first (-1 + 1 = 0) and Up at
    // the last (size - 1); the clamp stops at the ends instead of wrapping.
    int index = at == items.end() ? (step > 0 ? -1 : int(items.size())) : int(at - items.begin());
    index = std::clamp(index + step, 0, int(items.size()) - 1);
    m_focusItem = items[size_t(index)];
    m_keyboardFocus = true;
    updateAccessibleName();
    update();
}

void TExBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveFocusItem(-1);
        return;
    case Qt::Key_Down:
        moveFocusItem(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter and Space emit itemClicked for the focus item, as a mouse click would; nothing
        // happens without one.
        if (m_focusItem) {
            TExBarItem* item = m_focusItem;
            Q_EMIT itemClicked(item);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TExBar::focusInEvent(QFocusEvent* event)
{
    // The dotted mark appears once the arrow keys move in the bar; the selected item already
    // shows where the keyboard stands, also when the window hands the bar its first focus.
    if (!m_focusItem) {
        const std::vector<TExBarItem*> items = menuItems();
        if (!items.empty())
            m_focusItem = items.front();
    }
    updateAccessibleName();
    update();
    QWidget::focusInEvent(event);
}

void TExBar::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

// A screen reader hears the item the arrow keys are on.
void TExBar::updateAccessibleName()
{
    // Empty while no item has the keyboard.
    setAccessibleName(m_focusItem ? m_focusItem->Caption : QString());
}

void SelectExBarItem(int identifier, TExBar* bar, TExBarItem*& current)
{
    if (!bar)
        return;
    // The previous item is deselected even when no item has the identifier; current then stays
    // null.
    if (current) {
        bar->setItemSelected(current, false);
        current = nullptr;
    }
    for (const auto& group : bar->groups()) {
        for (const auto& item : group->Items) {
            // The first menu item with the identifier wins; later ones with the same identifier
            // stay unselected.
            if (item->ItemKind == TExBarItem::Kind::MenuItem && item->Identifier == identifier) {
                bar->setItemSelected(item.get(), true);
                current = item.get();
                return;
            }
        }
    }
}
