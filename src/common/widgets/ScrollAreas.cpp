/*
 * Wraps content in frameless scroll areas that stretch it to the room they have and scroll it when
 * that room is too small. One helper rebuilds a page around such an area; the other part is an
 * area with its horizontal bar off, which therefore asks its parent layout for enough width. Both
 * of its size hints take that width from one calculation, and a layout request from the content
 * makes them be asked for again.
 */
#include "common/widgets/ScrollAreas.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

QWidget *ScrollingContent(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    // The page must have its object name by now: "Options" gives "OptionsScroll" and
    // "OptionsContent".
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return content;
}

TVerticalScrollArea::TVerticalScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TVerticalScrollArea::NeededWidth() const
{
    const QWidget *content = widget();
    if (!content)
        return 0;
    // The content's own needs, whichever is larger: a layout's minimum or
    // a minimum set by hand.
    const int need = std::max(content->minimumSizeHint().width(), content->minimumWidth());
    // Content needing 200 pixels beside a 17 pixel bar, without a frame, asks for 217.
    return need + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize TVerticalScrollArea::minimumSizeHint() const
{
    return {NeededWidth(), QScrollArea::minimumSizeHint().height()};
}

QSize TVerticalScrollArea::sizeHint() const
{
    return {NeededWidth(), QScrollArea::sizeHint().height()};
}

bool TVerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content's layout changed (a translated text, a shown row): the
    // width asked for follows it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
