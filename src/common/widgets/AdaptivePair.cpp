#include "common/widgets/AdaptivePair.h"

#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>
#include <QWidgetItem>

#include <algorithm>

namespace
{
// The least room the part's parent layout would give it: its explicit
// minimum, else its minimum size hint; nothing when it is hidden.
QSize LeastSize(QWidget *part)
{
    if (part->isHidden())
        return {0, 0};
    QWidgetItem item(part);
    return item.minimumSize();
}
} // namespace

TAdaptivePair::TAdaptivePair(QWidget *first, int firstStretch, QWidget *second, int secondStretch,
                             QWidget *parent, Qt::Alignment alignment)
    : QWidget(parent), FFirst(first), FSecond(second)
{
    FLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->addWidget(first, firstStretch, alignment);
    FLayout->addWidget(second, secondStretch, alignment);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize TAdaptivePair::FirstMin() const
{
    return LeastSize(FFirst);
}

QSize TAdaptivePair::SecondMin() const
{
    return LeastSize(FSecond);
}

bool TAdaptivePair::FitsSideBySide(int width) const
{
    const QSize a = FirstMin(), b = SecondMin();
    if (a.isEmpty() || b.isEmpty())
        return true;
    return width >= a.width() + FLayout->spacing() + b.width();
}

bool TAdaptivePair::SideBySide() const
{
    return FLayout->direction() == QBoxLayout::LeftToRight;
}

QSize TAdaptivePair::minimumSizeHint() const
{
    // Stacked, the pair needs no more width than its wider part.
    const QSize a = FirstMin(), b = SecondMin();
    return {std::max(a.width(), b.width()), heightForWidth(std::max(a.width(), b.width()))};
}

QSize TAdaptivePair::sizeHint() const
{
    const QSize a = FirstMin(), b = SecondMin();
    const int width = a.width() + FLayout->spacing() + b.width();
    return {width, heightForWidth(width)};
}

int TAdaptivePair::heightForWidth(int width) const
{
    const QSize a = FirstMin(), b = SecondMin();
    if (FitsSideBySide(width))
        return std::max(a.height(), b.height());
    return a.height() + FLayout->spacing() + b.height();
}

void TAdaptivePair::Arrange(int width)
{
    FLayout->setDirection(FitsSideBySide(width) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool TAdaptivePair::event(QEvent *event)
{
    // A part grew or shrank (shown controls, a translated text): the
    // arrangement is chosen again for the width the pair has.
    if (event->type() == QEvent::LayoutRequest)
        Arrange(width());
    return QWidget::event(event);
}

void TAdaptivePair::resizeEvent(QResizeEvent *event)
{
    Arrange(event->size().width());
    QWidget::resizeEvent(event);
}
