/*
 * Colours and draws the numeric grid of the project's LCA results and connects two controls of
 * that results page. ConnectResultControls finds them by object name: the limits list is passed on
 * to LCATab, and the grid gets a TProjLCANumDelegate. The delegate paints a cell on the colour
 * ProjLCANumRowColor gives its row, with the text inside CellTextRect. A property set on a control
 * marks it as connected, so that calling ConnectResultControls again changes nothing for it.
 */
#include "ui/editing/ResultDisplay.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"

#include "core/ui/PageHost.h"

#include "common/widgets/Guarded.h"
#include "meImpacts/LCAStatus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>

namespace
{
constexpr const char *ConnectedProperty = "editingPagesConnected";

// True the first time a control is met, so that each is connected once.
bool FirstConnection(QObject *control)
{
    // A missing control counts as met, so a failed lookup is skipped without a check of its own.
    if (!control || control->property(ConnectedProperty).toBool())
        return false;
    control->setProperty(ConnectedProperty, true);
    return true;
}
} // namespace

QRect CellTextRect(const QStyleOptionViewItem &option)
{
    const QWidget *view = option.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    // Qt's common style leaves one pixel more than the focus frame margin beside an item's text.
    // With a frame margin of 2, a cell 100 wide keeps 94 for its text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

QColor ProjLCANumRowColor(int row, const QColor &buttonFace)
{
    // The tests run upwards, so a bound covers the rows since the one before it: row 13 fails the
    // test for 12 and gets the deeper shade of its group.
    if (row <= 0)
        return buttonFace;
    if (row <= 4)
        return ColorFromHex(QStringLiteral("e5e9ff"));
    if (row == 5)
        return ColorFromHex(QStringLiteral("c5cfff"));
    if (row <= 12)
        return ColorFromHex(QStringLiteral("ffe7e5"));
    if (row == 13)
        return ColorFromHex(QStringLiteral("ffd0cb"));
    if (row <= 19)
        return ColorFromHex(QStringLiteral("d2ffd1"));
    if (row == 20)
        return ColorFromHex(QStringLiteral("b9ffb7"));
    if (row == 21)
        return ColorFromHex(QStringLiteral("ffe5a7"));
    return QColor(Qt::white);
}

void TProjLCANumDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->fillRect(option.rect, ProjLCANumRowColor(index.row(), option.palette.color(QPalette::Button)));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    // A heading wider than its column goes onto more lines (the table makes
    // its row as high as they need); a figure never needs to.
    painter->drawText(CellTextRect(option), Qt::AlignCenter | Qt::TextWordWrap,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// ---- connection ------------------------------------------------------------------------------------

void TEditingPages::ConnectResultControls()
{
    QWidget *page = FHost.InfoSheet(QStringLiteral("tsProjectLCA"));
    if (!page)
        return;
    QWidget *window = page->window();
    auto *limits = page->findChild<QComboBox *>(QStringLiteral("cbLimits"));
    if (FirstConnection(limits))
        connect(limits, &QComboBox::activated, LCATab, [this, window, limits] {
            Guarded(window, [this, limits] { LCATab->LCAParamsChange(limits); });
        });
    auto *grid = page->findChild<QAbstractItemView *>(QStringLiteral("gdProjLCANum"));
    if (FirstConnection(grid))
        grid->setItemDelegate(new TProjLCANumDelegate(grid));
}
