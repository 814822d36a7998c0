#include "common/widgets/FigureColumns.h"

#include "support/LoopbackServers.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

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

    // Too narrow for its figures, the table scrolls sideways.
    view.resize(150, 160);
    EXPECT_TRUE(
        WaitUntil([&] { return FiguresWhole(INT_MAX) && view.horizontalScrollBar()->maximum() > 0; }));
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

} // namespace
