#include "common/widgets/CutTextTips.h"

#include "support/LoopbackServers.h"
#include "support/ShownTooltip.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

namespace
{

QString CellTip(QAbstractItemView &view, const QModelIndex &index)
{
    return TooltipShownAt(*view.viewport(), view.visualRect(index).center());
}

const QString LongName = QStringLiteral("Panneau de fibres de bois isolant");

} // namespace

// In a tree and in a table, a name its column cuts shows whole in its
// tooltip; a name shown whole, a figure and a cell with a tooltip of its
// own keep what they had.
TEST(CutTextTips, ACutCellShowsItsWholeText)
{
    InstallCutTextTips();
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("Matériau"), QStringLiteral("λ")});
    model.appendRow({new QStandardItem(LongName), new QStandardItem(QStringLiteral("0.040"))});
    model.appendRow({new QStandardItem(QStringLiteral("Laine")), new QStandardItem(QStringLiteral("0.035"))});
    model.appendRow({new QStandardItem(LongName), new QStandardItem(QStringLiteral("0.2"))});
    model.item(2, 0)->setToolTip(QStringLiteral("Fibre de bois, 160 kg/m³"));
    QTreeView tree;
    QTableView table;
    table.setWordWrap(false);
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{&tree, &table}) {
        SCOPED_TRACE(view->metaObject()->className());
        view->setModel(&model);
        view->resize(300, 200);
        view->show();
        if (view == &tree)
            tree.setColumnWidth(0, 80);
        else
            table.setColumnWidth(0, 80);
        ASSERT_TRUE(WaitUntil([&] { return view->visualRect(model.index(1, 1)).isValid(); }));
        EXPECT_EQ(CellTip(*view, model.index(0, 0)), LongName);
        EXPECT_EQ(CellTip(*view, model.index(1, 0)), QString());
        EXPECT_EQ(CellTip(*view, model.index(0, 1)), QString());
        EXPECT_EQ(CellTip(*view, model.index(2, 0)), QStringLiteral("Fibre de bois, 160 kg/m³"));
        view->hide();
    }
}

// A cell that wraps its text onto the lines its row holds shows it whole:
// no tooltip; a row too low for its lines cuts it.
TEST(CutTextTips, AWrappedCellIsCutOnlyWhenItsRowIsTooLow)
{
    InstallCutTextTips();
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(LongName));
    QTableView table;
    table.setModel(&model);
    table.horizontalHeader()->hide();
    table.setColumnWidth(0, 110);
    table.resize(300, 200);
    table.show();
    table.setRowHeight(0, 4 * table.fontMetrics().height());
    ASSERT_TRUE(WaitUntil([&] { return table.visualRect(model.index(0, 0)).height() > 40; }));
    EXPECT_TRUE(CellTextWhole(table, model.index(0, 0)));
    EXPECT_EQ(CellTip(table, model.index(0, 0)), QString());
    table.setRowHeight(0, table.fontMetrics().height() + 4);
    EXPECT_FALSE(CellTextWhole(table, model.index(0, 0)));
    EXPECT_EQ(CellTip(table, model.index(0, 0)), LongName);
}

// A heading narrower than its section's text, or a section scrolled half
// out of sight, shows its heading in its tooltip.
TEST(CutTextTips, ACutHeadingShowsInItsTooltip)
{
    InstallCutTextTips();
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Umweltbelastungspunkte [UBP]"), QStringLiteral("GWP"),
                                     QStringLiteral("Graue Energie [kWh]")});
    QTreeView tree;
    tree.setModel(&model);
    tree.header()->setStretchLastSection(false);
    tree.setColumnWidth(0, 60);
    tree.setColumnWidth(1, 200);
    tree.setColumnWidth(2, 300);
    tree.resize(300, 150);
    tree.show();
    QHeaderView &header = *tree.header();
    ASSERT_TRUE(WaitUntil([&] { return header.isVisible() && header.sectionSize(2) == 300; }));
    const auto tip = [&](int section) {
        const QRect seen =
            QRect(header.sectionViewportPosition(section), 0, header.sectionSize(section), header.height())
                .intersected(header.viewport()->rect());
        return TooltipShownAt(*header.viewport(), seen.center());
    };
    EXPECT_EQ(tip(0), QStringLiteral("Umweltbelastungspunkte [UBP]"));
    EXPECT_EQ(tip(1), QString());
    EXPECT_TRUE(HeadingWhole(header, 1));
    // Wide enough, the third section starts right of what the tree shows of
    // it.
    EXPECT_FALSE(HeadingWhole(header, 2));
    EXPECT_EQ(tip(2), QStringLiteral("Graue Energie [kWh]"));
}
