/*
 * Computes size hints and paints for WrappingCheckBox and WrappingRadioButton; radio picks each
 * kind's style metrics and indicator. Each measure is the indicator plus label spacing, then the
 * word-wrapped caption in the remaining width, with kMargin on every side. Layouts ask
 * heightForWidth only because prepare sets a height-for-width policy.
 */
#include "WrappingButtons.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace wrapping {

namespace {

// Wider captions than this wrap even where there is room, so pages keep a calm width.
constexpr int kPreferredTextWidth = 520;
constexpr int kMinimumTextWidth = 160;

QSize indicatorSize(const QAbstractButton& button, bool radio)
{
    const QStyle* style = button.style();
    return radio ? QSize(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button),
                         style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, &button))
                 : QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &button));
}

int spacing(const QAbstractButton& button, bool radio)
{
    return button.style()->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
}

int textLeft(const QAbstractButton& button, bool radio)
{
    return indicatorSize(button, radio).width() + spacing(button, radio);
}

QRect textBounds(const QAbstractButton& button, int textWidth)
{
    // The 100000-pixel height leaves room for any number of lines. The width is kept at least 1
    // even when a layout offers less than the indicator needs.
    return button.fontMetrics().boundingRect(QRect(0, 0, std::max(textWidth, 1), 100000),
                                             Qt::TextWordWrap | Qt::TextShowMnemonic, button.text());
}

constexpr int kMargin = 2; // room for the focus frame

} // namespace

void Geometry::prepare(QAbstractButton& button)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    button.setSizePolicy(policy);
}

QSize Geometry::sizeHint(const QAbstractButton& button, bool radio)
{
    // E.g. a caption 800 pixels wide wraps at 520, while a 300-pixel caption keeps one line. The
    // hint uses the wrapped text's real width, which can be below the cap.
    const int natural = button.fontMetrics().horizontalAdvance(button.text()) + 1;
    const int textWidth = std::min(natural, kPreferredTextWidth);
    const QRect text = textBounds(button, textWidth);
    return QSize(textLeft(button, radio) + text.width() + 2 * kMargin,
                 std::max(indicatorSize(button, radio).height(), text.height()) + 2 * kMargin);
}

QSize Geometry::minimumSizeHint(const QAbstractButton& button, bool radio)
{
    // Reserves at most 160 pixels of text but only one line of height; heightForWidth supplies the
    // extra lines once the width is known.
    const int natural = button.fontMetrics().horizontalAdvance(button.text()) + 1;
    const int textWidth = std::min(natural, kMinimumTextWidth);
    return QSize(textLeft(button, radio) + textWidth + 2 * kMargin,
                 std::max(indicatorSize(button, radio).height(), button.fontMetrics().height()) +
                     2 * kMargin);
}

int Geometry::heightForWidth(const QAbstractButton& button, bool radio, int width)
{
    // With a 13-pixel indicator and 4 pixels of spacing, a width of 300 leaves 300 - 17 - 4 = 279
    // pixels for wrapping.
    const QRect text = textBounds(button, width - textLeft(button, radio) - 2 * kMargin);
    return std::max(indicatorSize(button, radio).height(), text.height()) + 2 * kMargin;
}

void Geometry::paint(QAbstractButton& button, bool radio)
{
    QPainter painter(&button);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.state |= button.isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    const QSize indicator = indicatorSize(button, radio);
    const int lineHeight = button.fontMetrics().height();
    // Centres the indicator on the first text line rather than the whole button, so it stays
    // beside that line when the caption wraps. A 16-pixel line and a 13-pixel indicator give a top
    // of 2 + 1 = 3.
    const int indicatorTop = kMargin + std::max(0, (lineHeight - indicator.height()) / 2);
    option.rect = QRect(QPoint(kMargin, indicatorTop), indicator);
    button.style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                                  &option, &painter, &button);

    const QRect textRect(kMargin + textLeft(button, radio), kMargin,
                         button.width() - textLeft(button, radio) - 2 * kMargin,
                         button.height() - 2 * kMargin);
    button.style()->drawItemText(&painter, textRect,
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                 button.palette(), button.isEnabled(), button.text(), QPalette::WindowText);
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        // The focus frame hugs the wrapped text, moved to where the text is drawn and widened one
        // pixel on each side into the margin.
        focus.rect =
            textBounds(button, textRect.width()).translated(textRect.topLeft()).adjusted(-1, 0, 1, 0);
        button.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &button);
    }
}

} // namespace wrapping
