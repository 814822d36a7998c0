#include "common/widgets/AdaptivePair.h"

#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>
#include <QWidgetItem>

#include <algorithm>

namespace
{
// The row's layout: the layouts around the row ask it, not the row, for the
// height it needs at a width, and it answers as the row does, for either
// arrangement.
class TRowLayout : public QBoxLayout
{
  public:
    explicit TRowLayout(TAdaptiveRow *row) : QBoxLayout(QBoxLayout::LeftToRight, row), FRow(row) {}

    bool hasHeightForWidth() const override
    {
        // The box layout brings its item data up to date only when asked
        // this; its own height for a width reads that data.
        QBoxLayout::hasHeightForWidth();
        return true;
    }
    int heightForWidth(int width) const override { return FRow->heightForWidth(width); }
    int minimumHeightForWidth(int width) const override { return FRow->heightForWidth(width); }
    // The height of the arrangement the layout holds, at that width.
    int ArrangedHeight(int width) const { return QBoxLayout::heightForWidth(width); }

  private:
    TAdaptiveRow *FRow;
};

// The least room the part's parent layout would give it: its explicit
// minimum, else its minimum size hint; nothing when it is hidden.
QSize LeastSize(QWidget *part)
{
    if (part->isHidden())
        return {0, 0};
    QWidgetItem item(part);
    return item.minimumSize();
}

// The height the part needs at that width: more than its minimum where its
// text wraps.
int LeastHeight(QWidget *part, int width)
{
    if (part->isHidden())
        return 0;
    QWidgetItem item(part);
    const int least = item.minimumSize().height();
    return item.hasHeightForWidth() ? std::max(least, item.heightForWidth(width)) : least;
}
} // namespace

TAdaptiveRow::TAdaptiveRow(const QList<std::pair<QWidget *, int>> &parts, QWidget *parent,
                           Qt::Alignment alignment)
    : QWidget(parent)
{
    FLayout = new TRowLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[part, stretch] : parts) {
        FParts << part;
        FLayout->addWidget(part, stretch, alignment);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QSize> TAdaptiveRow::ShownMinimums() const
{
    QList<QSize> sizes;
    for (QWidget *part : FParts)
        if (const QSize s = LeastSize(part); !s.isEmpty())
            sizes << s;
    return sizes;
}

bool TAdaptiveRow::FitsSideBySide(int width) const
{
    const QList<QSize> sizes = ShownMinimums();
    int need = 0;
    for (const QSize &s : sizes)
        need += s.width();
    need += FLayout->spacing() * std::max<int>(0, int(sizes.size()) - 1);
    return width >= need;
}

bool TAdaptiveRow::SideBySide() const
{
    return FLayout->direction() == QBoxLayout::LeftToRight;
}

QSize TAdaptiveRow::minimumSizeHint() const
{
    // Stacked, the row needs no more width than its widest part.
    int width = 0;
    for (const QSize &s : ShownMinimums())
        width = std::max(width, s.width());
    return {width, heightForWidth(width)};
}

QSize TAdaptiveRow::sizeHint() const
{
    const QList<QSize> sizes = ShownMinimums();
    int width = FLayout->spacing() * std::max<int>(0, int(sizes.size()) - 1);
    for (const QSize &s : sizes)
        width += s.width();
    return {width, heightForWidth(width)};
}

int TAdaptiveRow::heightForWidth(int width) const
{
    const bool side = FitsSideBySide(width);
    // The layout knows the height of the arrangement it holds at that width.
    if (side == SideBySide())
        return static_cast<const TRowLayout *>(FLayout)->ArrangedHeight(width);
    // The other arrangement's, as its parts need it.
    int height = 0, shown = 0;
    for (QWidget *part : FParts) {
        if (part->isHidden())
            continue;
        ++shown;
        if (side)
            height = std::max(height, LeastHeight(part, LeastSize(part).width()));
        else
            height += LeastHeight(part, width);
    }
    if (!side)
        height += FLayout->spacing() * std::max(0, shown - 1);
    return height;
}

void TAdaptiveRow::Arrange(int width)
{
    FLayout->setDirection(FitsSideBySide(width) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool TAdaptiveRow::event(QEvent *event)
{
    // A part grew or shrank (shown controls, a translated text): the
    // arrangement is chosen again for the width the row has.
    if (event->type() == QEvent::LayoutRequest)
        Arrange(width());
    return QWidget::event(event);
}

void TAdaptiveRow::resizeEvent(QResizeEvent *event)
{
    Arrange(event->size().width());
    QWidget::resizeEvent(event);
}
