/*
 * Splits the check box into two drawings: the style paints the indicator alone in a strip one line
 * high, and the caption is laid out beside it as wrapped text. Measuring and painting share the
 * same caption rectangle and text flags, so the line breaks a layout allowed for are those
 * painted. Nothing is cached: sizes come from the current text, font and style at each call.
 */
#include "common/widgets/WrappingCheckBox.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace
{
constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
} // namespace

TWrappingCheckBox::TWrappingCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    // It gives up width for further lines of its caption.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect TWrappingCheckBox::CaptionRect(const QSize &size) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), QSize(size.width(), FirstLineHeight()));
    const QRect line = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // The style's rectangle covers one line, so only its left edge and width are kept. A width of
    // at least 1 keeps the rectangle valid in a box narrower than its indicator.
    return {line.left(), 0, std::max(1, line.width()), size.height()};
}

int TWrappingCheckBox::FirstLineHeight() const
{
    return QCheckBox::sizeHint().height();
}

int TWrappingCheckBox::CaptionHeight(int width) const
{
    const int room = CaptionRect(QSize(width, 0)).width();
    // The height 1 << 20 just leaves ample room downwards; the width alone decides the line
    // breaks.
    return fontMetrics().boundingRect(QRect(0, 0, room, 1 << 20), CaptionFlags, text()).height();
}

QSize TWrappingCheckBox::minimumSizeHint() const
{
    // The indicator and the spacing beside it are what the one-line box
    // needs besides its caption.
    const QFontMetrics metrics = fontMetrics();
    // The '&' marking the shortcut letter is not drawn, so it must not count in the widths.
    const QString shown = QString(text()).remove(QLatin1Char('&'));
    const int oneLine = QCheckBox::sizeHint().width() - metrics.horizontalAdvance(shown);
    int word = 0;
    for (const QString &w : shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(w));
    // With a one-line width of 220, a caption of 200 and a longest word of 60, this gives 20 + 60
    // = 80.
    const int width = std::min(QCheckBox::sizeHint().width(), oneLine + word);
    return {width, heightForWidth(width)};
}

int TWrappingCheckBox::heightForWidth(int width) const
{
    // The caption's lines below the first one add to the one-line height.
    const int lines = CaptionHeight(width);
    const int first = fontMetrics().height();
    // With a font height of 16, a one-line box of 20 and three lines measuring 48, the result is
    // 20 + 32 = 52.
    return FirstLineHeight() + std::max(0, lines - first);
}

void TWrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The indicator beside the first line, as a one-line box draws it.
    option.text.clear();
    // Styles centre the indicator in the rectangle they get; at full height it would sink to the
    // middle of a wrapped caption.
    option.rect.setHeight(FirstLineHeight());
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect rect =
        CaptionRect(size()).adjusted(0, (FirstLineHeight() - fontMetrics().height()) / 2, 0, 0);
    style()->drawItemText(&painter, rect, CaptionFlags, option.palette, isEnabled(), caption,
                          QPalette::WindowText);
}

bool TWrappingCheckBox::hitButton(const QPoint &pos) const
{
    // The base class tests the style's click rectangle, which knows nothing of the wrapped lines.
    return rect().contains(pos);
}
