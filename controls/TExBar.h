// A side bar of groups and items for the tool windows: each group has a header and a column of
// items with an icon; an item can be marked as selected. Its look comes from seven scheme
// colours, an optional gradient for the group headers and a background picture (the skin hands
// all three over through ApplyExBarSkin).
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class TExBarGroup;

class TExBarItem
{
public:
    enum class Kind
    {
        MenuItem, // clickable, can be selected
        Text,     // a line of text only
    };

    QString Caption;
    int ImageIndex = -1;
    int Identifier = 0;
    Kind ItemKind = Kind::MenuItem;
    bool Selected = false;
    TExBarGroup* Group = nullptr;
};

class TExBarGroup
{
public:
    QString Caption;
    bool Expanded = true;
    std::vector<std::unique_ptr<TExBarItem>> Items;
};

class TExBar : public QWidget
{
    Q_OBJECT
public:
    // The roles of the seven scheme colours; the first is also the bar's background.
    enum SchemeColor
    {
        Background = 0,
        HeaderFrom,
        HeaderTo,
        HeaderText,
        ItemText,
        ItemHot,    // the fill of the selected or hot item
        ItemAccent, // the mark beside the selected item
        SchemeColorCount
    };

    explicit TExBar(QWidget* parent = nullptr);
    ~TExBar() override;

    TExBarGroup* addGroup(const QString& caption);
    TExBarItem* addItem(TExBarGroup* group, const QString& caption, int imageIndex, int identifier,
                        TExBarItem::Kind kind = TExBarItem::Kind::MenuItem);
    void clear();
    const std::vector<std::unique_ptr<TExBarGroup>>& groups() const { return m_groups; }

    void setImages(const QList<QPixmap>& images);
    const QList<QPixmap>& images() const { return m_images; }

    void setSchemeColor(int index, const QColor& color);
    QColor schemeColor(int index) const;

    void setGradient(bool on, const QColor& from = QColor(), const QColor& to = QColor());
    bool gradientOn() const { return m_gradient; }
    QColor gradientFrom() const { return m_gradientFrom; }
    QColor gradientTo() const { return m_gradientTo; }

    void setBackgroundPicture(const QImage& picture);
    const QImage& backgroundPicture() const { return m_background; }

    void setItemSelected(TExBarItem* item, bool selected);
    // Where an item is drawn (for tests and for the keyboard mark); empty when not shown.
    QRect itemRect(const TExBarItem* item) const;
    TExBarItem* itemAt(const QPoint& pos) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void itemClicked(TExBarItem* item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Place
    {
        QRect rect;
        TExBarGroup* group = nullptr; // a group header when item is null
        TExBarItem* item = nullptr;
    };
    std::vector<Place> layoutPlaces() const;
    std::vector<TExBarItem*> menuItems() const;
    void moveFocusItem(int step);
    void updateAccessibleName();

    std::vector<std::unique_ptr<TExBarGroup>> m_groups;
    QList<QPixmap> m_images;
    std::array<QColor, SchemeColorCount> m_scheme;
    bool m_gradient = false;
    QColor m_gradientFrom, m_gradientTo;
    QImage m_background;
    TExBarItem* m_hot = nullptr;
    TExBarItem* m_pressed = nullptr;
    TExBarItem* m_focusItem = nullptr;
    bool m_keyboardFocus = false;
};

// Deselects the recorded item, then selects and records the first menu item (groups in order,
// items in order) that carries the identifier; none matching leaves nothing selected.
void SelectExBarItem(int identifier, TExBar* bar, TExBarItem*& current);
