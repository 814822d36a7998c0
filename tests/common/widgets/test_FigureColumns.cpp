#include "common/widgets/FigureColumns.h"

#include "common/widgets/CutTextTips.h"

#include "support/LoopbackServers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// What a cell draws of its text on its line.
QString Drawn(const QTableView &view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return view.fontMetrics().elidedText(index.data().toString(), Qt::ElideRight,
                                         view.visualRect(index).width() - 2 * margin);
}

// A table of names and two columns of figures, the longest figure in its
// last row, far below what the table shows.
class FigureColumnsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Matériau"), QStringLiteral("NRE [kWh]"),
                                         QStringLiteral("Umweltbelastungspunkte [UBP]")});
        for (int r = 0; r < 60; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("Panneau de fibres de bois isolant %1").arg(r)),
                             new QStandardItem(QString::number(r)), new QStandardItem(QStringLiteral("7"))});
        model.item(59, 2)->setText(QStringLiteral("123456789.25"));
        view.setModel(&model);
        view.resize(420, 160);
        // As in the program: what the table cuts shows in its tooltip.
        InstallCutTextTips();
    }

    bool FiguresWhole(int width)
    {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 1; c < model.columnCount(); ++c)
                if (Drawn(view, r, c) != model.item(r, c)->text() || view.columnWidth(c) > width)
                    return false;
        return true;
    }

    QStandardItemModel model;
    QTableView view;
};

TEST_F(FigureColumnsTest, EveryFigureShowsWholeAndTheNamesGiveWay)
{
    KeepFiguresWhole(&view, 0);
    view.show();
    ASSERT_TRUE(WaitUntil([&] { return FiguresWhole(INT_MAX); }))
        << "a figure of a row out of sight: " << Drawn(view, 59, 2).toStdString();
    EXPECT_NE(Drawn(view, 0, 0), model.item(0, 0)->text()) << "the names give way";
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    // A longer figure written later widens its column.
    model.item(30, 1)->setText(QStringLiteral("98765432109.5"));
    EXPECT_TRUE(WaitUntil([&] { return FiguresWhole(INT_MAX); })) << Drawn(view, 30, 1).toStdString();
}

// Beside a neighbour in a narrow window, the table asks its layout for the
// width of its figures: the neighbour gives way, the names down to a few
// words, and no figure hides beyond the table's right edge.
TEST_F(FigureColumnsTest, ATableKeepsTheWidthOfItsFigures)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *neighbour = new QWidget;
    neighbour->setMinimumWidth(40);
    neighbour->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(neighbour, 3);
    layout->addWidget(&view, 1);
    KeepFiguresWhole(&view, 0);
    window.resize(700, 200);
    window.show();
    const auto inSight = [&] {
        const int last = model.columnCount() - 1;
        return FiguresWhole(INT_MAX) && view.horizontalScrollBar()->maximum() == 0 &&
               view.columnViewportPosition(last) + view.columnWidth(last) <= view.viewport()->width();
    };
    EXPECT_TRUE(WaitUntil(inSight)) << view.width() << " " << view.minimumWidth();
    window.resize(300, 200);
    EXPECT_TRUE(WaitUntil([&] { return inSight() && neighbour->width() < 100; }))
        << view.width() << " " << neighbour->width();
    EXPECT_GE(view.columnWidth(0), view.fontMetrics().averageCharWidth() * 10) << "a name of a few words";
    layout->removeWidget(&view);
    view.setParent(nullptr);
}

// A heading wraps onto more lines; narrowed by the user, it shows whole in
// its tooltip.
TEST_F(FigureColumnsTest, AHeadingWrapsAndShowsWholeInItsTooltip)
{
    KeepFiguresWhole(&view, 0);
    view.show();
    QHeaderView &header = *view.horizontalHeader();
    const int line = header.sizeHint().height();
    ASSERT_TRUE(WaitUntil([&] { return FiguresWhole(INT_MAX) && header.height() > line; }))
        << "the header is " << header.height() << " high, a line " << line;
    const QString heading = model.horizontalHeaderItem(2)->text();
    const auto tip = [&] {
        QToolTip::hideText();
        const QPoint at(header.sectionViewportPosition(2) + header.sectionSize(2) / 2, header.height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, header.viewport()->mapToGlobal(at));
        QApplication::sendEvent(header.viewport(), &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    };
    EXPECT_EQ(tip(), QString()) << "shown whole, the heading needs no tooltip";
    header.resizeSection(2, 30);
    EXPECT_EQ(tip(), heading);
}

// A table without header has its headings in its first row: they wrap, the
// row as high as their lines.
TEST_F(FigureColumnsTest, TheHeadingsOfAFirstRowWrap)
{
    model.insertRow(0, {new QStandardItem(QStringLiteral("Phases")),
                        new QStandardItem(QStringLiteral("NRE [kWh]")),
                        new QStandardItem(QStringLiteral("GWP [kg CO2-eq/m²a] par année"))});
    view.horizontalHeader()->hide();
    model.item(60, 2)->setText(QStringLiteral("7"));
    KeepFiguresWhole(&view, 0, 1);
    view.show();
    const int line = view.verticalHeader()->defaultSectionSize();
    ASSERT_TRUE(WaitUntil([&] { return view.rowHeight(0) > line && view.rowHeight(1) == line; }));
    const QModelIndex heading = model.index(0, 2);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QRect room = view.visualRect(heading).adjusted(margin, 0, -margin, 0);
    const QRect wrapped = view.fontMetrics().boundingRect(room, Qt::TextWordWrap, heading.data().toString());
    EXPECT_LE(wrapped.width(), room.width());
    EXPECT_LE(wrapped.height(), room.height());
}

// A short table of figures whose last row holds the totals keeps every row
// in sight below its wrapped headings, whatever height its layout gives it
// (its own height included), also when its headings take more lines later.
TEST(FigureColumns, EveryRowStaysInSightBelowWrappedHeadings)
{
    QStandardItemModel model;
    model.appendRow({new QStandardItem(QStringLiteral("Installations")),
                     new QStandardItem(QStringLiteral("GWP [kg CO2-eq/m²a]"))});
    for (int r = 1; r < 8; ++r)
        model.appendRow({new QStandardItem(QStringLiteral("Production %1").arg(r)),
                         new QStandardItem(QString::number(r * 1000))});
    model.appendRow(
        {new QStandardItem(QStringLiteral("Totale")), new QStandardItem(QStringLiteral("10335"))});
    for (const int own : {0, 8 * 22 + 4}) {
        SCOPED_TRACE(own);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        QTableView view;
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.verticalHeader()->setDefaultSectionSize(22);
        if (own > 0)
            view.setFixedHeight(own);
        layout->addWidget(&view);
        // A neighbour that takes whatever height it is given.
        auto *rest = new QWidget;
        rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(rest, 1);
        KeepFiguresWhole(&view, 0, 1, {}, TInSight::EveryRow);
        page.resize(260, 300);
        page.show();
        const auto totalsInSight = [&] {
            const int last = model.rowCount() - 1;
            return view.rowViewportPosition(last) + view.rowHeight(last) <= view.viewport()->height();
        };
        ASSERT_TRUE(WaitUntil(totalsInSight)) << view.viewport()->height();
        // Narrower, the headings take more lines: the rows stay in sight.
        const int heading = view.rowHeight(0);
        page.resize(100, 300);
        EXPECT_TRUE(WaitUntil([&] { return view.rowHeight(0) > heading && totalsInSight(); }))
            << view.rowHeight(0) << " " << view.viewport()->height();
        layout->removeWidget(&view);
        view.setParent(nullptr);
    }
}

} // namespace
