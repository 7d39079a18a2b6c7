// A panel filled with a two-colour gradient and an optional rounded border; a background for
// groups of controls and for highlight bars.
#pragma once

#include <QColor>
#include <QFrame>

// Q_PROPERTY lets style sheets and designer files set these values by name. paintEvent paints
// everything itself and does not call QFrame::paintEvent, so the frame QFrame would draw never
// appears.
class TTarnGradientPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor colorFrom READ colorFrom WRITE setColorFrom)
    Q_PROPERTY(QColor colorTo READ colorTo WRITE setColorTo)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(int radius READ radius WRITE setRadius)
public:
    explicit TTarnGradientPanel(QWidget* parent = nullptr);

    QColor colorFrom() const { return m_from; }
    void setColorFrom(const QColor& color);
    QColor colorTo() const { return m_to; }
    void setColorTo(const QColor& color);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor& color);
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool horizontal);
    int radius() const { return m_radius; }
    void setRadius(int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from = QColor(0xfb, 0xfd, 0xff);
    QColor m_to = QColor(0xe4, 0xee, 0xf8);
    QColor m_border = QColor(0xb8, 0xcb, 0xe0);
    // False runs the gradient from top to bottom; true runs it from left to right.
    bool m_horizontal = false;
    // Corner radius in pixels, used for both axes in drawRoundedRect.
    int m_radius = 6;
};
