#include "common/widgets/FigureColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <climits>

namespace
{

// The width a text takes broken into lines no wider than width where its
// lines may break (between words, after a slash or a hyphen): a width of 1
// gives its widest piece that cannot break, a wide one its one line.
int WrappedWidth(const QFontMetrics &fm, const QString &text, int width)
{
    return text.isEmpty() ? 0
                          : fm.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).width();
}

// The widths a heading needs: at least (wrapped at every break), and on
// one line.
struct THeadingWidths {
    int least = 0, oneLine = 0;
};

class TFigureColumns : public QObject
{
  public:
    TFigureColumns(QTableView *view, int giveWay, int headingRows, TWishedColumnWidths wished,
                   TInSight inSight)
        : QObject(view), FView(view), FOwnMinimum(view->minimumHeight()), FOwnMaximum(view->maximumHeight()),
          FOwnMinimumWidth(view->minimumWidth()), FGiveWay(giveWay), FHeadingRows(headingRows),
          FWished(std::move(wished)), FInSight(inSight)
    {
        QHeaderView *header = view->horizontalHeader();
        // Wrapped, a heading is drawn whole: an ellipsis would be put on
        // its one line before the wrapping.
        header->setTextElideMode(Qt::ElideNone);
        header->setDefaultAlignment(header->defaultAlignment() | Qt::Alignment(Qt::TextWordWrap));
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        Schedule();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            Schedule();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    // One layout for a burst of changes (a table refilled row by row).
    void Schedule()
    {
        if (FPending)
            return;
        FPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FPending = false;
                Apply();
            },
            Qt::QueuedConnection);
    }

    void Watch()
    {
        QAbstractItemModel *model = FView->model();
        if (model == FModel)
            return;
        for (const QMetaObject::Connection &c : FConnections)
            disconnect(c);
        FConnections.clear();
        FModel = model;
        if (!model)
            return;
        const auto later = [this] { Schedule(); };
        FConnections << connect(model, &QAbstractItemModel::dataChanged, this, later)
                     << connect(model, &QAbstractItemModel::headerDataChanged, this, later)
                     << connect(model, &QAbstractItemModel::modelReset, this, later)
                     << connect(model, &QAbstractItemModel::layoutChanged, this, later)
                     << connect(model, &QAbstractItemModel::rowsInserted, this, later)
                     << connect(model, &QAbstractItemModel::rowsRemoved, this, later)
                     << connect(model, &QAbstractItemModel::columnsInserted, this, later)
                     << connect(model, &QAbstractItemModel::columnsRemoved, this, later);
    }

    QString Heading(int column) const
    {
        if (FView->horizontalHeader()->isHidden() || !FView->model())
            return {};
        return FView->model()->headerData(column, Qt::Horizontal).toString();
    }

    // A heading is drawn bold while its column holds the selection: it is
    // measured so.
    QFont HeadingFont() const
    {
        QFont font = FView->horizontalHeader()->font();
        font.setBold(true);
        return font;
    }

    int HeadingFlags(int column) const
    {
        const QVariant align = FView->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        const int alignment =
            align.isValid() ? align.toInt() : int(FView->horizontalHeader()->defaultAlignment());
        return alignment | Qt::TextWordWrap;
    }

    QStyleOptionHeader HeadingOption(int column, const QString &text, const QSize &size) const
    {
        QHeaderView *header = FView->horizontalHeader();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.state |= QStyle::State_Horizontal | QStyle::State_On;
        opt.orientation = Qt::Horizontal;
        opt.section = column;
        opt.rect = QRect(QPoint(0, 0), size);
        opt.text = text;
        opt.fontMetrics = QFontMetrics(HeadingFont());
        opt.textAlignment = Qt::Alignment(HeadingFlags(column));
        if (header->isSortIndicatorShown())
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        return opt;
    }

    THeadingWidths HeadingWidths(int column) const
    {
        const QString heading = Heading(column);
        if (heading.isEmpty())
            return {};
        QHeaderView *header = FView->horizontalHeader();
        const QStyleOptionHeader opt = HeadingOption(column, heading, QSize());
        const int oneLine =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
        const QFontMetrics fm(HeadingFont());
        return {oneLine - fm.size(0, heading).width() + WrappedWidth(fm, heading, 1), oneLine};
    }

    // The rectangle the heading's text gets in a section of that size.
    QRect HeadingLabel(int column, const QSize &size) const
    {
        QHeaderView *header = FView->horizontalHeader();
        const QStyleOptionHeader opt = HeadingOption(column, Heading(column), size);
        return header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
    }

    // The height a section of that width needs for its wrapped heading.
    int HeadingHeight(int column, int width, int height) const
    {
        const QString heading = Heading(column);
        if (heading.isEmpty())
            return height;
        const QFontMetrics fm(HeadingFont());
        // The room beside a sort mark grows with the section's height.
        for (int pass = 0; pass < 4; ++pass) {
            const QRect label = HeadingLabel(column, QSize(width, height));
            const int text = fm.boundingRect(QRect(0, 0, std::max(1, label.width()), INT_MAX / 2),
                                             HeadingFlags(column), heading)
                                 .height();
            const int wanted = height - label.height() + text;
            if (wanted <= height)
                break;
            height = wanted;
        }
        return height;
    }

    int TextMargin() const
    {
        return FView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FView) + 1;
    }

    int GridWidth() const { return FView->showGrid() ? 1 : 0; }

    QFont CellFont(const QModelIndex &index) const
    {
        const QVariant font = index.data(Qt::FontRole);
        return font.canConvert<QFont>() ? font.value<QFont>().resolve(FView->font()) : FView->font();
    }

    // The cells measured as the view draws them, on one line.
    QStyleOptionViewItem ItemOption() const
    {
        QStyleOptionViewItem option;
        option.initFrom(FView);
        option.widget = FView;
        option.font = FView->font();
        option.fontMetrics = QFontMetrics(option.font);
        const int icon = FView->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, FView);
        option.decorationSize = FView->iconSize().isValid() ? FView->iconSize() : QSize(icon, icon);
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = FView->textElideMode();
        option.showDecorationSelected =
            FView->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, FView);
        return option;
    }

    THeadingWidths HeadingCellWidths(const QModelIndex &index) const
    {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return {};
        const QFontMetrics fm(CellFont(index));
        const int margins = 2 * TextMargin() + GridWidth();
        return {WrappedWidth(fm, text, 1) + margins, WrappedWidth(fm, text, INT_MAX / 2) + margins};
    }

    // The height a heading cell needs, wrapped in a column of that width.
    int WrappedHeight(const QModelIndex &index, int width) const
    {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return 0;
        const QFontMetrics fm(CellFont(index));
        const int room = std::max(1, width - GridWidth() - 2 * TextMargin());
        const int lines = fm.boundingRect(QRect(0, 0, room, INT_MAX / 2), Qt::TextWordWrap, text).height();
        // A row of the default height holds one line.
        return FView->verticalHeader()->defaultSectionSize() + std::max(0, lines - fm.height());
    }

    // The columns' widths: need, the least a column takes (its cells
    // whole, its headings wrapped); roomy, with its headings on one line.
    struct TColumns {
        QList<int> least, need, roomy, width;
        QList<bool> shown;
        int giveWay = -1;
        // The narrowest the columns go, the names down to what they keep.
        int narrowest = 0;
    };

    TColumns Measure(int room, int headingRows) const
    {
        const QAbstractItemModel &model = *FView->model();
        const int count = model.columnCount();
        const QList<int> wished = FWished ? FWished(room) : QList<int>();
        const QStyleOptionViewItem option = ItemOption();
        TColumns t{QList<int>(count, 0), QList<int>(count, 0), QList<int>(count, 0), QList<int>(count, 0),
                   QList<bool>(count, false)};
        for (int c = 0; c < count; ++c) {
            if (FView->isColumnHidden(c) || (c < wished.size() && wished[c] == 0))
                continue;
            t.shown[c] = true;
            THeadingWidths headings = HeadingWidths(c);
            int cells = 0;
            // Every row, scrolled out of sight or not.
            for (int r = 0; r < model.rowCount(); ++r) {
                if (FView->isRowHidden(r))
                    continue;
                const QModelIndex index = model.index(r, c);
                if (r < headingRows) {
                    const THeadingWidths cell = HeadingCellWidths(index);
                    headings.least = std::max(headings.least, cell.least);
                    headings.oneLine = std::max(headings.oneLine, cell.oneLine);
                } else {
                    cells =
                        std::max(cells, FView->itemDelegateForIndex(index)->sizeHint(option, index).width() +
                                            GridWidth());
                }
            }
            // A header keeps its sections to a least size of its own.
            t.least[c] = std::max(headings.least, FView->horizontalHeader()->minimumSectionSize());
            t.need[c] = std::max(cells, t.least[c]);
            t.roomy[c] = std::max(t.need[c], headings.oneLine);
            t.width[c] = std::max(c < wished.size() ? wished[c] : 0, t.need[c]);
        }
        if (FGiveWay >= 0 && FGiveWay < count && t.shown[FGiveWay])
            t.giveWay = FGiveWay;
        return t;
    }

    // The room the table has, shared between the columns.
    static void Share(TColumns &t, int room, int nameRoom)
    {
        const int g = t.giveWay;
        int others = 0, slack = 0, wanting = 0;
        for (int c = 0; c < t.width.size(); ++c)
            if (c != g) {
                others += t.width[c];
                slack += t.width[c] - t.need[c];
                wanting += std::max(0, t.roomy[c] - t.width[c]);
            }
        const int spare = room - others - (g >= 0 ? t.need[g] : 0);
        if (spare < 0 && slack > 0) {
            // The others give back what they have beyond their texts before
            // the names are elided.
            const int take = std::min(slack, -spare);
            for (int c = 0; c < t.width.size(); ++c)
                if (c != g) {
                    const int back = int(qint64(t.width[c] - t.need[c]) * take / slack);
                    t.width[c] -= back;
                    others -= back;
                }
        } else if (spare > 0 && wanting > 0) {
            // Room to spare puts headings on one line.
            const int give = std::min(spare, wanting);
            for (int c = 0; c < t.width.size(); ++c)
                if (c != g) {
                    const int more = int(qint64(std::max(0, t.roomy[c] - t.width[c])) * give / wanting);
                    t.width[c] += more;
                    others += more;
                }
        }
        t.narrowest = others;
        if (g >= 0) {
            const int kept = std::max(std::min(t.need[g], nameRoom), t.least[g]);
            t.width[g] = std::max(room - others, kept);
            t.narrowest += kept;
        }
    }

    // The first rows as high as their wrapped headings; how much higher
    // than rows of one line they are.
    int FitHeadingRows(const TColumns &t, int headingRows)
    {
        QHeaderView *rows = FView->verticalHeader();
        int extra = 0;
        for (int r = 0; r < headingRows; ++r) {
            int height = rows->defaultSectionSize();
            for (int c = 0; c < t.width.size(); ++c)
                if (t.shown[c])
                    height = std::max(height, WrappedHeight(FView->model()->index(r, c), t.width[c]));
            if (rows->sectionSize(r) != height)
                rows->resizeSection(r, height);
            extra += height - rows->defaultSectionSize();
        }
        return extra;
    }

    // The header as high as its wrapped headings; its height.
    int FitHeader(const TColumns &t)
    {
        QHeaderView *header = FView->horizontalHeader();
        if (header->isHidden())
            return 0;
        int height = 0;
        for (int c = 0; c < t.width.size(); ++c)
            if (t.shown[c])
                height = std::max(height, HeadingHeight(c, t.width[c], header->sizeHint().height()));
        if (header->minimumHeight() != height) {
            header->setMinimumHeight(height);
            QMetaObject::invokeMethod(FView, "updateGeometries");
        }
        return height;
    }

    // The table keeps its rows in sight: the lines its headings take beyond
    // one and a scroll bar below columns too wide for it come on top of the
    // height its own layout gave it; without a height of its own, it keeps
    // its headings and its first rows; asked to, every row.
    void KeepRowsInSight(const TColumns &t, int room, int headerHeight, int rowsExtra)
    {
        // The scroll bar below is counted when the columns are too wide with
        // a scroll bar beside them: the one beside comes and goes with the
        // height given.
        const int extent = FView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FView);
        const QScrollBar *beside = FView->verticalScrollBar();
        const int inner = room + (beside->isVisible() ? beside->width() : 0);
        const int scrollBar =
            t.narrowest > inner - extent && FView->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                ? extent
                : 0;
        const int headerExtra =
            headerHeight > 0 ? std::max(0, headerHeight - FView->horizontalHeader()->sizeHint().height()) : 0;
        const int extra = headerExtra + rowsExtra + scrollBar;
        int lowest = FOwnMinimum + extra;
        if (FOwnMinimum <= 0 || FInSight == TInSight::EveryRow) {
            const int kept = FInSight == TInSight::EveryRow ? INT_MAX : 3;
            int rows = 2 * FView->frameWidth() + headerHeight + scrollBar;
            for (int r = 0, n = 0; r < FView->model()->rowCount() && n < kept; ++r)
                if (!FView->isRowHidden(r)) {
                    rows += FView->rowHeight(r);
                    ++n;
                }
            lowest = std::max(FOwnMinimum > 0 ? lowest : 0, rows);
        }
        if (FView->minimumHeight() != lowest)
            FView->setMinimumHeight(lowest);
        const int highest =
            FOwnMaximum < QWIDGETSIZE_MAX ? std::max(FOwnMaximum + extra, lowest) : QWIDGETSIZE_MAX;
        if (FView->maximumHeight() != highest)
            FView->setMaximumHeight(highest);
    }

    // The table is at least as wide as its columns of figures and its
    // wrapped headings, with some room for its names, so that its layout
    // gives it that width (or puts it where it has it) rather than hide
    // figures beyond its right edge.
    void KeepColumnsInSight(const TColumns &t)
    {
        int columns = 0;
        for (int c = 0; c < t.need.size(); ++c)
            if (t.shown[c])
                columns += c == t.giveWay ? std::max(t.least[c], std::min(t.need[c], NameRoom())) : t.need[c];
        // Its frame, the row headings and a scroll bar beside take the rest.
        const int around = FView->width() - FView->viewport()->width();
        const int widest = std::max(FOwnMinimumWidth, around + columns);
        if (FView->minimumWidth() != widest)
            FView->setMinimumWidth(widest);
    }

    // The width a column of names keeps at least: a name of a few words.
    int NameRoom() const { return 16 * FView->fontMetrics().averageCharWidth(); }

    void Apply()
    {
        Watch();
        if (!FView->model() || !FView->isVisible())
            return;
        const int room = FView->viewport()->width();
        const int headingRows = std::clamp(FHeadingRows, 0, FView->model()->rowCount());
        TColumns t = Measure(room, headingRows);
        Share(t, room, NameRoom());
        QHeaderView *header = FView->horizontalHeader();
        for (int c = 0; c < t.width.size(); ++c)
            if (t.shown[c] && header->sectionSize(c) != t.width[c])
                header->resizeSection(c, t.width[c]);
        const int rowsExtra = FitHeadingRows(t, headingRows);
        KeepRowsInSight(t, room, FitHeader(t), rowsExtra);
        if (FInSight != TInSight::ScrollSideways)
            KeepColumnsInSight(t);
    }

    QTableView *FView;
    // The height limits the table's own layout gave it.
    const int FOwnMinimum, FOwnMaximum;
    // The width its own layout asked for.
    const int FOwnMinimumWidth;
    int FGiveWay;
    int FHeadingRows;
    TWishedColumnWidths FWished;
    TInSight FInSight;
    QPointer<QAbstractItemModel> FModel;
    QList<QMetaObject::Connection> FConnections;
    bool FPending = false;
};

} // namespace

void KeepFiguresWhole(QTableView *view, int giveWay, int headingRows, TWishedColumnWidths wished,
                      TInSight inSight)
{
    if (view)
        new TFigureColumns(view, giveWay, headingRows, std::move(wished), inSight);
}
