/*
 * Shows the full text of a cut cell, heading or combo box choice as a tooltip. One event filter on
 * the application catches tooltip requests, finds the header, item view or combo box they belong
 * to, and asks the matching measuring function whether the text fits. If it is cut, the filter
 * shows the text and consumes the event; otherwise the event goes on to the widget. The measuring
 * functions rebuild the style options the widget would be drawn with, so their answer follows the
 * current style, fonts and sizes.
 */
#include "common/widgets/CutTextTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

#include <climits>

namespace
{

// Word wrap is no property of the common base class, so each view type that has it is asked in
// turn; any other view counts as not wrapping.
bool Wraps(const QAbstractItemView &view)
{
    if (auto *table = qobject_cast<const QTableView *>(&view))
        return table->wordWrap();
    if (auto *tree = qobject_cast<const QTreeView *>(&view))
        return tree->wordWrap();
    if (auto *list = qobject_cast<const QListView *>(&view))
        return list->wordWrap();
    return false;
}

class TCutTextTips : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application filter sees the events of non-widget objects too, so this check must come
        // before the casts below.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *port = static_cast<QWidget *>(watched);
        auto *help = static_cast<QHelpEvent *>(event);
        // A header is an item view too: its sections first.
        if (auto *header = qobject_cast<QHeaderView *>(port->parentWidget());
            header && header->viewport() == port)
            return HeadingTip(*header, *help);
        // Help events reach the viewport, not the view itself. Comparing with viewport() leaves
        // out the view's other children, whose positions would not be in viewport coordinates.
        if (auto *view = qobject_cast<QAbstractItemView *>(port->parentWidget());
            view && view->viewport() == port)
            return CellTip(*view, *help);
        if (auto *box = qobject_cast<QComboBox *>(port);
            box && box->toolTip().isEmpty() && !ChoiceWhole(*box)) {
            QToolTip::showText(help->globalPos(), box->currentText().trimmed(), box);
            return true;
        }
        return false;
    }

  private:
    static bool HeadingTip(QHeaderView &header, const QHelpEvent &help)
    {
        const int section = header.logicalIndexAt(help.pos());
        // The tests run in this order because headerData needs a valid section and a model:
        // logicalIndexAt gives -1 beyond the last section.
        if (section < 0 || !header.model() || HeadingWhole(header, section) ||
            !header.model()->headerData(section, header.orientation(), Qt::ToolTipRole).toString().isEmpty())
            return false;
        QToolTip::showText(help.globalPos(),
                           header.model()->headerData(section, header.orientation()).toString(),
                           header.viewport());
        return true;
    }

    static bool CellTip(QAbstractItemView &view, const QHelpEvent &help)
    {
        const QModelIndex index = view.indexAt(help.pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty() ||
            CellTextWhole(view, index))
            return false;
        // The cell's rectangle ties the tip to the cell: it goes away once the mouse leaves it,
        // and the neighbouring cell can then show its own.
        QToolTip::showText(help.globalPos(), index.data(Qt::DisplayRole).toString(), view.viewport(),
                           view.visualRect(index));
        return true;
    }
};

} // namespace

QStyleOptionViewItem ViewItemOption(const QAbstractItemView &view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    // Fills the rectangle with the whole widget's, so the cell's rectangle has to be set after
    // this call.
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view.textElideMode();
    option.rect = view.visualRect(index);
    return option;
}

// Works in two steps: the delegate's size hint settles text that fits on its line, and only a
// wrapping view has its lines measured. Empty text counts as whole, so it gets no tip.
bool CellTextWhole(const QAbstractItemView &view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return true;
    const QStyleOptionViewItem option = ViewItemOption(view, index);
    if (view.itemDelegateForIndex(index)->sizeHint(option, index).width() <= option.rect.width())
        return true;
    if (!Wraps(view))
        return false;
    // Wrapped: the lines the cell's height holds, beside its icon.
    const QVariant font = index.data(Qt::FontRole);
    // Attributes the cell's own font leaves unset come from the view's font.
    const QFontMetrics fm(font.canConvert<QFont>() ? font.value<QFont>().resolve(view.font()) : view.font());
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    // With a cell 100 wide and a margin of 3, 94 pixels are left; a 16 pixel icon with its own
    // margins takes 22 more, leaving 72.
    int room = option.rect.width() - 2 * margin;
    if (index.data(Qt::DecorationRole).isValid())
        room -= option.decorationSize.width() + 2 * margin;
    // The width is kept at 1 or more for cells narrower than their margins, and the height is
    // practically unlimited so that it doesn't restrict the layout.
    const QRect lines = fm.boundingRect(QRect(0, 0, std::max(1, room), INT_MAX / 2), Qt::TextWordWrap, text);
    // Wrapping breaks between words only, so a single long word can still be too wide; hence the
    // width is tested as well as the height.
    return lines.width() <= room && lines.height() <= option.rect.height();
}

bool HeadingWhole(const QHeaderView &header, int section)
{
    const QAbstractItemModel *model = header.model();
    if (!model)
        return true;
    const Qt::Orientation orientation = header.orientation();
    const QString text = model->headerData(section, orientation).toString();
    if (text.isEmpty())
        return true;
    // Negative for a section that starts left of or above the visible part; the sight test below
    // relies on this.
    const int position = header.sectionViewportPosition(section);
    const int size = header.sectionSize(section);
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = orientation;
    if (orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.section = section;
    option.text = text;
    option.rect = orientation == Qt::Horizontal ? QRect(position, 0, size, header.height())
                                                : QRect(0, position, header.width(), size);
    const QVariant align = model->headerData(section, orientation, Qt::TextAlignmentRole);
    option.textAlignment = align.isValid() ? Qt::Alignment(align.toInt()) : header.defaultAlignment();
    // The arrow can take room from the label, so the style must know of it before it is asked for
    // the label's rectangle.
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
        option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder
                                   ? QStyleOptionHeader::SortUp
                                   : QStyleOptionHeader::SortDown;
    const QVariant ownFont = model->headerData(section, orientation, Qt::FontRole);
    QFont font = ownFont.canConvert<QFont>() ? ownFont.value<QFont>().resolve(header.font()) : header.font();
    // Drawn bold while its column holds the selection.
    if (header.highlightSections())
        font.setBold(true);
    const QFontMetrics fm(font);
    option.fontMetrics = fm;
    const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
    if (header.textElideMode() != Qt::ElideNone && fm.horizontalAdvance(text) > label.width())
        return false;
    // Places the text by its alignment, in viewport coordinates; text larger than the label sticks
    // out of it.
    const QRect drawn = fm.boundingRect(label, int(option.textAlignment), text);
    // A section scrolled half out of sight may hide its text.
    const QRect port = header.viewport()->rect();
    // Only the scrolling direction matters here. QRect's right() and bottom() are inclusive: a
    // viewport 200 wide ends at 199.
    const bool inSight = orientation == Qt::Horizontal ? drawn.left() >= 0 && drawn.right() <= port.right()
                                                       : drawn.top() >= 0 && drawn.bottom() <= port.bottom();
    return inSight && drawn.width() <= label.width() && drawn.height() <= label.height();
}

bool ChoiceWhole(const QComboBox &box)
{
    const QString text = box.currentText();
    // An editable box counts as whole, since the user can move through its text in the edit field.
    if (box.isEditable() || text.isEmpty())
        return true;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = false;
    option.frame = box.hasFrame();
    option.currentText = text;
    option.currentIcon = box.itemIcon(box.currentIndex());
    option.iconSize = box.iconSize();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    // The style draws the text a pixel inside the field, after the icon.
    int room = field.width() - 2;
    // A field 80 wide leaves 78 for text, or 58 beside a 16 pixel icon.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    return box.fontMetrics().horizontalAdvance(text) <= room;
}

void InstallCutTextTips()
{
    // The application owns the filter and deletes it; the QPointer then turns null, so a later
    // application object can get a new one.
    static QPointer<TCutTextTips> tips;
    // Without an application object nothing is installed, and a later call can still do it.
    if (tips || !qApp)
        return;
    tips = new TCutTextTips(qApp);
    qApp->installEventFilter(tips);
}
