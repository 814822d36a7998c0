/*
 * Finds texts that a widget shows cut and answers a phrase for each fault, or an empty list.
 * CutTexts picks the check by the widget's class. Item views go through TViewCheck, which gathers
 * faults from headings, then columns, then a table's rows of totals; charts, gauges and list boxes
 * have a function each. A cut name, heading, gauge title or choice is excused when the tooltip at
 * that place holds the whole text, while a cut figure or chart text is a fault in any case.
 */
#include "WholeTexts.h"

#include "DrawnTexts.h"

#include "common/AppTexts.h"
#include "common/widgets/CutTextTips.h"
#include "results/ui/GaugeWidgets.h"

#include "support/ShownTooltip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

#include <climits>

namespace
{

// The rows looked at in a long list: the first ones show the fault.
const int MostRows = 300;

// A number as the tables write it (grouped, signed, a percentage) or the
// dash that stands for a missing one.
bool IsFigure(const QString &text)
{
    // At least one digit is required, with signs in front, grouping around it and a percent sign
    // last: "-12'345.6" and "45 %" match, and so does "--" through the second alternative. "12 cm"
    // does not match and is treated as a name. The expression is static so that it is compiled
    // once, not for each cell.
    static const QRegularExpression figure(
        QStringLiteral("^[-+\\x{2212}]?[\\d\\s'\\x{2019}.,\\x{00A0}\\x{202F}]*\\d[\\d\\s'\\x{2019}.,\\x{00A0}"
                       "\\x{202F}]*%?$|^-+$"));
    return figure.match(text.trimmed()).hasMatch();
}

QString Quoted(const QString &text)
{
    // For messages alone: line breaks become spaces and the text ends after 60 characters. The
    // checks themselves compare the full texts.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(60) +
           QLatin1Char('"');
}

// The cells as the view's delegate draws them.
class TCellOption : public QStyledItemDelegate
{
  public:
    // initStyleOption is protected in QStyledItemDelegate, hence the subclass. It fills the option
    // with the index's text, font and alignment, so the text measured is the displayed one and not
    // the raw data.
    QStyleOptionViewItem Of(const QAbstractItemView &view, const QModelIndex &index) const
    {
        QStyleOptionViewItem option = ViewItemOption(view, index);
        initStyleOption(&option, index);
        return option;
    }
};

// Checks one table or tree. At most one of FTable and FTree is set, and the methods branch on
// which; with neither, Faults answers an empty list before either is used. The view is held by
// reference and must outlive the check.
class TViewCheck
{
  public:
    explicit TViewCheck(QAbstractItemView &view)
        : FView(view), FTable(qobject_cast<QTableView *>(&view)), FTree(qobject_cast<QTreeView *>(&view))
    {
    }

    // Meant for one call on each object, since the faults are appended to a member that is not
    // cleared. Hidden columns and those of no width are passed over, as they show no text that
    // could be cut.
    QStringList Faults()
    {
        if ((!FTable && !FTree) || !FView.model())
            return {};
        QHeaderView *header = FTable ? FTable->horizontalHeader() : FTree->header();
        if (!header->isHidden())
            Headings(*header);
        const QList<QModelIndex> rows = Rows();
        for (int c = 0; c < FView.model()->columnCount(FView.rootIndex()); ++c)
            if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                Column(rows, c);
        if (FTable)
            Totals(rows);
        return FFaults;
    }

  private:
    // Answers the first column's index of each row to look at, and Column moves from there to its
    // own column. Hidden rows do not count towards MostRows. In a tree, indexBelow steps through
    // the rows as they are laid out, so the children of a collapsed item are not visited.
    QList<QModelIndex> Rows() const
    {
        QList<QModelIndex> rows;
        const QAbstractItemModel &model = *FView.model();
        if (FTable) {
            for (int r = 0; r < model.rowCount(FView.rootIndex()) && rows.size() < MostRows; ++r)
                if (!FTable->isRowHidden(r))
                    rows << model.index(r, 0, FView.rootIndex());
            return rows;
        }
        for (QModelIndex i = model.index(0, 0, FView.rootIndex()); i.isValid() && rows.size() < MostRows;
             i = FTree->indexBelow(i))
            if (!FTree->isRowHidden(i.row(), i.parent()))
                rows << i;
        return rows;
    }

    bool Wraps() const { return FTable ? FTable->wordWrap() : FTree->wordWrap(); }

    // The cell's rectangle as the view draws it (a table's grid line left
    // out).
    QRect Cell(const QModelIndex &index) const { return FView.visualRect(index); }

    // Whether the text shows whole: on one line, or on the lines of its
    // cell where the view wraps.
    bool Whole(const QModelIndex &index, const QStyleOptionViewItem &drawn, bool figure) const
    {
        // The option is copied because its rectangle and features are changed here, while the
        // caller still uses its own for the message.
        QStyleOptionViewItem option = drawn;
        option.rect = Cell(index);
        // The width the delegate asks for includes its margins and any icon, so it is compared
        // with the whole cell and not with the text's part of it.
        const int oneLine = FView.itemDelegateForIndex(index)->sizeHint(option, index).width();
        if (oneLine <= option.rect.width())
            return true;
        // A figure broken over two lines does not count as whole, even in a view that wraps.
        if (figure || !Wraps())
            return false;
        option.features |= QStyleOptionViewItem::WrapText;
        // The margin Qt's common style leaves on each side of an item's text. Without taking it
        // off, a text would seem to have more room than it is drawn in.
        const int margin = FView.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &FView) + 1;
        const QRect room = FView.style()
                               ->subElementRect(QStyle::SE_ItemViewItemText, &option, &FView)
                               .adjusted(margin, 0, -margin, 0);
        // Wrapped at the room's width with practically no limit in height, so the result is the
        // height the text needs. The width is compared as well, because a single word longer than
        // the line cannot be wrapped and sticks out sideways. The width of at least 1 keeps the
        // rectangle valid in a very narrow cell.
        const QRect text = QFontMetrics(option.font)
                               .boundingRect(QRect(0, 0, std::max(1, room.width()), INT_MAX / 2),
                                             Qt::TextWordWrap, option.text);
        return text.width() <= room.width() && text.height() <= room.height();
    }

    // Whether the view shows all its columns but its widest (its names)
    // with room for a few words of those: then a table hides no figure
    // beyond its right edge. A table of more columns, and a list (a tree),
    // scroll sideways to them.
    bool HoldsItsColumns(const QHeaderView &header) const
    {
        if (!FTable)
            return false;
        int sum = 0, widest = 0;
        for (int c = 0; c < header.count(); ++c)
            if (!header.isSectionHidden(c)) {
                sum += header.sectionSize(c);
                widest = std::max(widest, header.sectionSize(c));
            }
        // The widest column is counted with 16 average characters at most. With columns of 200, 60
        // and 60 and characters 6 wide, names is 96 and the need is 320 - 200 + 96 = 216: a
        // viewport of 250 holds the columns, one of 210 does not.
        const int names = std::min(widest, 16 * FView.fontMetrics().averageCharWidth());
        return sum - widest + names <= FView.viewport()->width();
    }

    void Column(const QList<QModelIndex> &rows, int column)
    {
        const int viewport = FView.viewport()->width();
        QHeaderView *header = FTable ? FTable->horizontalHeader() : FTree->header();
        // Starts true where the columns cannot all fit, which turns off the check for figures
        // beyond the edge. It is also set after the first such fault, so a column is reported once
        // and not for each row.
        bool beyond = !HoldsItsColumns(*header);
        for (const QModelIndex &row : rows) {
            const QModelIndex index = row.siblingAtColumn(column);
            const QStyleOptionViewItem drawn = TCellOption().Of(FView, index);
            const QString text = drawn.text;
            if (text.trimmed().isEmpty())
                continue;
            const bool figure = IsFigure(text);
            const QRect cell = Cell(index);
            // QRect::right() is left + width - 1, hence >=: a cell from 0 with a width of 100 has
            // its right at 99 and fits a viewport of 100.
            if (figure && !beyond && (cell.left() < 0 || cell.right() >= viewport)) {
                beyond = true;
                FFaults << QStringLiteral(
                               "shows its column %1 of figures (%2) from %3 to %4 in a view %5 wide")
                               .arg(column)
                               .arg(Quoted(text))
                               .arg(cell.left())
                               .arg(cell.right())
                               .arg(viewport);
            }
            if (Whole(index, drawn, figure))
                continue;
            const int need = FView.itemDelegateForIndex(index)->sizeHint(drawn, index).width();
            // No tooltip is asked for here: a figure has to be readable in the cell itself.
            if (figure) {
                FFaults << QStringLiteral(
                               "cuts the figure %1 in row %2, column %3: %4 pixels where it needs %5")
                               .arg(Quoted(text))
                               .arg(index.row())
                               .arg(column)
                               .arg(cell.width())
                               .arg(need);
                continue;
            }
            // A name cut shows whole in its tooltip, when it is in sight.
            if (!FView.viewport()->rect().contains(cell.center()))
                continue;
            // The tooltip may say more than the cell, so it is enough that it contains the text.
            const QString tip = TooltipShownAt(*FView.viewport(), cell.center());
            if (!tip.contains(text))
                FFaults << QStringLiteral(
                               "cuts %1 in row %2, column %3 (%4 pixels where it needs %5) and its "
                               "tooltip reads %6")
                               .arg(Quoted(text))
                               .arg(index.row())
                               .arg(column)
                               .arg(cell.width())
                               .arg(need)
                               .arg(Quoted(tip));
        }
    }

    // The rows of totals lie wholly in sight, below the headings.
    void Totals(const QList<QModelIndex> &rows)
    {
        const QString total =
            AppTexts().Translate(QStringLiteral("total"), QStringLiteral("Total")).trimmed();
        // Every name starts with an empty text, so without this return each row would be taken for
        // a row of totals.
        if (total.isEmpty())
            return;
        for (const QModelIndex &row : rows) {
            // The row's name is its first text that is not blank in a visible column, so a leading
            // column without text does not hide a total.
            QString name;
            for (int c = 0; c < FView.model()->columnCount(FView.rootIndex()) && name.isEmpty(); ++c)
                if (!FTable->isColumnHidden(c))
                    name = row.siblingAtColumn(c).data().toString().trimmed();
            // The word must stand at the beginning, in either case: for "Total", "TOTAL 1" counts
            // and "Subtotal" does not.
            if (!name.startsWith(total, Qt::CaseInsensitive))
                continue;
            // Positions are relative to the viewport, which begins below the headings, so a
            // negative top means the row is partly or wholly scrolled under them. A row at 180
            // with a height of 20 ends at 200 and just fits a view 200 high.
            const int top = FTable->rowViewportPosition(row.row());
            const int bottom = top + FTable->rowHeight(row.row());
            if (top < 0 || bottom > FView.viewport()->height())
                FFaults << QStringLiteral("shows its row of totals %1 from %2 to %3 in a view %4 high")
                               .arg(Quoted(name))
                               .arg(top)
                               .arg(bottom)
                               .arg(FView.viewport()->height());
        }
    }

    // Rebuilds for each section the option a header paints with, so that the style can tell the
    // room left for the label, and then measures the text against that room.
    void Headings(QHeaderView &header)
    {
        const QAbstractItemModel &model = *FView.model();
        for (int s = 0; s < header.count(); ++s) {
            if (header.isSectionHidden(s) || header.sectionSize(s) <= 0)
                continue;
            const QString text = model.headerData(s, header.orientation()).toString();
            if (text.trimmed().isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(&header);
            option.state |= QStyle::State_Horizontal;
            option.orientation = header.orientation();
            option.section = s;
            option.rect = QRect(header.sectionViewportPosition(s), 0, header.sectionSize(s), header.height());
            option.text = text;
            const QVariant align = model.headerData(s, header.orientation(), Qt::TextAlignmentRole);
            // An alignment given by the model wins over the header's default, as it does when the
            // header is painted.
            option.textAlignment = align.isValid() ? Qt::Alignment(align.toInt()) : header.defaultAlignment();
            // The arrow can take room from the label. SortDown stands for either order here, as
            // the option serves for measuring and not for drawing.
            if (header.isSortIndicatorShown() && header.sortIndicatorSection() == s)
                option.sortIndicator = QStyleOptionHeader::SortDown;
            // A heading is drawn bold while its column holds the selection.
            QFont font = header.font();
            if (header.highlightSections())
                font.setBold(true);
            const QFontMetrics fm(font);
            const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
            const QRect port = header.viewport()->rect();
            // A section out of sight is reached by scrolling.
            const QRect seen = option.rect.intersected(port);
            if (seen.isEmpty())
                continue;
            // Where the header elides, a text wider than its label is cut even though the
            // rectangle measured below knows nothing of the ellipsis.
            const bool elided =
                header.textElideMode() != Qt::ElideNone && fm.horizontalAdvance(text) > label.width();
            const QRect drawn = fm.boundingRect(label, int(option.textAlignment), text);
            // The size is compared with the label and the edges with the viewport: a heading that
            // fits its section can still be cut where the section is partly scrolled out of sight.
            const bool whole = !elided && drawn.width() <= label.width() &&
                               drawn.height() <= label.height() && drawn.left() >= 0 &&
                               drawn.right() <= port.right();
            if (whole)
                continue;
            // Asked at the middle of the visible part, as the section's own middle may be out of
            // sight: a section from -80 with a width of 100 has its middle near -30, its visible
            // part near 10.
            const QString tip = TooltipShownAt(*header.viewport(), seen.center());
            if (!tip.contains(text))
                FFaults << QStringLiteral("cuts its heading %1 (%2 pixels where it needs %3) and its tooltip "
                                          "reads %4")
                               .arg(Quoted(text))
                               .arg(label.width())
                               .arg(fm.horizontalAdvance(text))
                               .arg(Quoted(tip));
        }
    }

    QAbstractItemView &FView;
    QTableView *FTable;
    QTreeView *FTree;
    QStringList FFaults;
};

// A chart's texts (title, axis labels) are drawn whole, never ended by an
// ellipsis.
QStringList ChartFaults(QGraphicsView &chart)
{
    // The text items hold what is drawn, so a shortened text is known by its ending, either three
    // dots or the single ellipsis character. A chart without a scene has no texts and no faults.
    QStringList faults;
    if (!chart.scene())
        return faults;
    for (QGraphicsItem *item : chart.scene()->items()) {
        auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible())
            continue;
        const QString shown = text->toPlainText();
        if (!shown.endsWith(QLatin1String("...")) && !shown.endsWith(QChar(0x2026)))
            continue;
        faults << QStringLiteral("draws %1 cut").arg(Quoted(shown));
    }
    return faults;
}

// A gauge draws its title whole within its bounds, on the lines it takes,
// or else gives it whole in its tooltip.
QStringList GaugeFaults(TGaugeChartWidget &gauge)
{
    const TChartSpec &spec = gauge.Spec();
    if (!spec.visible || !spec.titleVisible || spec.title.trimmed().isEmpty())
        return {};
    // The gauge is painted into a device that records each text with its box. The empty render
    // flags leave out child widgets and the window background, so the pieces come from the gauge's
    // own painting.
    TDrawnTexts drawn(gauge, gauge.size());
    gauge.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    // Half a pixel of tolerance on each side, for boxes with fractional coordinates: one starting
    // at -0.4 is inside, one at -0.6 is not.
    const QRectF room = QRectF(gauge.rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    QString all;
    bool inside = true;
    for (const TDrawnTexts::TPiece &piece : std::as_const(drawn.Pieces)) {
        all += piece.text;
        inside = inside && room.contains(piece.box);
    }
    // White space is taken out of both texts because a title broken over lines loses the blank at
    // the break: "Global warming" drawn as "Global" and "warming" joins to "Globalwarming". All
    // the pieces are joined, so any other text the gauge drew would also make the comparison fail.
    const auto plain = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    if (inside && plain(all) == plain(spec.title))
        return {};
    // The tooltip of what the pointer rests on, over the gauge.
    QWidget &window = *gauge.window();
    const QPoint at = gauge.mapTo(&window, gauge.rect().center());
    QWidget *under = window.childAt(at);
    // childAt answers null where no child lies at the point, for instance when the gauge is itself
    // the window; the window is then asked. The point is mapped again because the tooltip is asked
    // for in the coordinates of the widget found.
    if (!under)
        under = &window;
    const QString tip = TooltipShownAt(*under, under->mapFrom(&window, at));
    if (tip.contains(spec.title))
        return {};
    return {QStringLiteral("draws its title %1 as %2 in %3 pixels of width, and its tooltip reads %4")
                .arg(Quoted(spec.title), Quoted(all))
                .arg(gauge.width())
                .arg(Quoted(tip))};
}

// A list box shows its choice whole beside its arrow, or else whole in its
// tooltip.
QStringList ChoiceFaults(QComboBox &box)
{
    if (ChoiceWhole(box))
        return {};
    const QString text = box.currentText();
    const QString tip = TooltipShownAt(box, box.rect().center());
    // Compared without the blanks around the choice, so a tooltip that leaves them out still
    // counts as whole.
    if (tip.contains(text.trimmed()))
        return {};
    return {QStringLiteral("cuts its choice %1 (%2 pixels wide for a text of %3) and its tooltip reads %4")
                .arg(Quoted(text))
                .arg(box.width())
                .arg(box.fontMetrics().horizontalAdvance(text))
                .arg(Quoted(tip))};
}

} // namespace

// Looks at w itself and not at its children, so a container gives an empty list even when a widget
// inside it cuts a text. A widget of any other class also gives an empty list, which therefore
// does not prove that its texts were checked.
QStringList CutTexts(QWidget &w)
{
    if (auto *box = qobject_cast<QComboBox *>(&w))
        return ChoiceFaults(*box);
    if (auto *chart = qobject_cast<QGraphicsView *>(&w))
        return ChartFaults(*chart);
    if (auto *gauge = qobject_cast<TGaugeChartWidget *>(&w))
        return GaugeFaults(*gauge);
    if (auto *view = qobject_cast<QAbstractItemView *>(&w))
        return TViewCheck(*view).Faults();
    return {};
}
