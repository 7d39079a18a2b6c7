// Check boxes and radio buttons whose caption wraps onto further lines when the page is
// narrower than the caption, so long (and translated) captions never widen the window.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace wrapping {

// Shared layout and painting: the indicator at the top left, the caption word-wrapped beside it.
struct Geometry
{
    static QSize sizeHint(const QAbstractButton& button, bool radio);
    static QSize minimumSizeHint(const QAbstractButton& button, bool radio);
    static int heightForWidth(const QAbstractButton& button, bool radio, int width);
    static void paint(QAbstractButton& button, bool radio);
    // The height follows the width the layout gives, so a narrow page gets more lines.
    static void prepare(QAbstractButton& button);
};

} // namespace wrapping

class WrappingCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit WrappingCheckBox(QWidget* parent = nullptr) : QCheckBox(parent)
    {
        wrapping::Geometry::prepare(*this);
    }
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent)
    {
        wrapping::Geometry::prepare(*this);
    }
    QSize sizeHint() const override { return wrapping::Geometry::sizeHint(*this, false); }
    QSize minimumSizeHint() const override { return wrapping::Geometry::minimumSizeHint(*this, false); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return wrapping::Geometry::heightForWidth(*this, false, width);
    }

protected:
    void paintEvent(QPaintEvent*) override { wrapping::Geometry::paint(*this, false); }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class WrappingRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit WrappingRadioButton(QWidget* parent = nullptr) : QRadioButton(parent)
    {
        wrapping::Geometry::prepare(*this);
    }
    explicit WrappingRadioButton(const QString& text, QWidget* parent = nullptr) : QRadioButton(text, parent)
    {
        wrapping::Geometry::prepare(*this);
    }
    QSize sizeHint() const override { return wrapping::Geometry::sizeHint(*this, true); }
    QSize minimumSizeHint() const override { return wrapping::Geometry::minimumSizeHint(*this, true); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return wrapping::Geometry::heightForWidth(*this, true, width);
    }

protected:
    void paintEvent(QPaintEvent*) override { wrapping::Geometry::paint(*this, true); }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
