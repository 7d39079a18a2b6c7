// The tool windows' tab strip: tabs drawn from two skin pictures (normal and selected, the
// middle of each stretched to the tab's width), neighbours overlapping by a few pixels, an
// optional icon per tab and scroll arrows when the tabs do not fit.
#pragma once

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QTabBar>

class TAdvTabSetUniCode : public QTabBar
{
    Q_OBJECT
    Q_PROPERTY(int TabOverlap READ tabOverlap WRITE setTabOverlap)
public:
    explicit TAdvTabSetUniCode(QWidget* parent = nullptr);

    void setTabPictures(const QPixmap& normal, const QPixmap& selected);
    const QPixmap& normalPicture() const { return m_normal; }
    const QPixmap& selectedPicture() const { return m_selected; }

    // A tab reaches under its left neighbour by at most the width of its rounded edge; more
    // would hide the start of its caption.
    static constexpr int MaxTabOverlap = 12;
    // Negative values (a skin without the key) count as no overlap and are kept as -1; larger
    // ones than MaxTabOverlap are taken as MaxTabOverlap, as the number comes from the skin.
    void setTabOverlap(int overlap);
    int tabOverlap() const { return m_overlap; }

    void setImages(const QList<QPixmap>& images);
    // Replaces every tab by one tab with the caption and the icon of the image list.
    void setSingleTab(const QString& caption, int imageIndex);
    // Replaces every tab by the given ones (caption and icon of the image list, -1 for none)
    // and selects one of them.
    void setTabs(const QList<QPair<QString, int>>& tabs, int selected = 0);
    // The icon of a tab; its width is part of the tab's.
    void setTabImage(int index, int imageIndex);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintTab(QPainter& painter, int index) const;
    // Lays the tabs out again after something their widths depend on has changed, which the
    // tab bar does not see by itself (icons, overlap, pictures).
    void relayout();

    QPixmap m_normal;
    QPixmap m_selected;
    QList<QPixmap> m_images;
    int m_overlap = 0;
    bool m_keyboardFocus = false; // the focus mark shows only for the keyboard
};
