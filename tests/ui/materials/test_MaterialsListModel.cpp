// The rows of the material list: group rows for entries with several
// layers, rows set aside by the filter and brought back, sorting, and the
// texts and colours of the cells.

#include "BrowserFixture.h"

#include "ui/materials/MaterialsListModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QPersistentModelIndex>

using namespace BrowserIds;

namespace
{

// Every test starts with an empty model and fills it from the list that the base fixture supplies,
// so the row counts expected below depend on the entries of that list.
class MaterialsListModelTest : public BrowserFixture
{
  protected:
    // Hands the entries over one by one in list order. The model does the grouping itself while
    // rows are added, and no filter or sort call comes before it.
    void Fill()
    {
        for (int i = 0; i < list->mctCount(); ++i)
            model.AddMaterialNode(list->GetMct(i));
    }
    // The widest filter the tests use: with materials no longer sold let through and no country or
    // text set, it leaves nothing set aside. Tests narrow a copy of it.
    TMaterialFilter Filter() const
    {
        TMaterialFilter f;
        f.ShowNotForSale = true;
        return f;
    }
    // Reads the top level only: rowCount() without a parent does not count the children of a group
    // row.
    QStringList TopNames() const
    {
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r)
            names << model.index(r, mcName).data().toString();
        return names;
    }
    TMaterialsListModel model;
    // Declared after the model because it takes its address, and so it is also destroyed first. In
    // Warning mode a breach of the item model rules is logged and does not by itself fail the
    // test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

} // namespace

TEST_F(MaterialsListModelTest, EntriesWithSeveralLayersBecomeGroupRows)
{
    Fill();
    // Nine single-layer entries and the brick's group row.
    EXPECT_EQ(model.TopLevelCount(), 10);
    const QModelIndex group = model.FindEntryNode(Mat(BrickLayer1, QStringLiteral("CH"))->ParentMaterial());
    ASSERT_TRUE(group.isValid());
    // A null material is what tells a group row from a material row.
    EXPECT_EQ(model.RecOf(group).mat, nullptr);
    EXPECT_EQ(model.rowCount(group), 4); // two layers in two countries
    EXPECT_EQ(group.data().toString(), QStringLiteral("Brique"));
    EXPECT_EQ(group.siblingAtColumn(mcConductivity).data().toString(), QStringLiteral("0.440"));
    EXPECT_EQ(group.siblingAtColumn(mcReference).data().toString(), QStringLiteral("Fixture & Co"));
    // The second layer in the other country has the same parent row as the first Swiss layer, so
    // neither layer nor country splits the group.
    EXPECT_EQ(model.IndexOfMaterial(Mat(BrickLayer2, QStringLiteral("DE"))).parent(), group);
}

TEST_F(MaterialsListModelTest, GroupRowsVanishAndComeBackWithTheirPassingChildren)
{
    Fill();
    const TSimpleMaterialDB *brick = Mat(BrickLayer1)->ParentMaterial();
    // Persistent indexes follow their rows when the model moves them and turn invalid when the row
    // is removed. Plain indexes must be looked up again after each filter or sort.
    const QPersistentModelIndex wool = model.IndexOfMaterial(Mat(Wool));
    const QPersistentModelIndex brickDE = model.IndexOfMaterial(Mat(BrickLayer1, QStringLiteral("DE")));

    TMaterialFilter f = Filter();
    f.Country = QStringLiteral("CH");
    // The result tells whether the material passed in has lost its row: false here as the wool
    // stays, true below when the Swiss brick layer goes.
    EXPECT_FALSE(model.ApplyFilter(f, Mat(Wool)));
    ASSERT_TRUE(model.FindEntryNode(brick).isValid());
    EXPECT_EQ(model.rowCount(model.FindEntryNode(brick)), 2);
    EXPECT_FALSE(brickDE.isValid());
    EXPECT_EQ(model.MaterialOf(wool), Mat(Wool));
    // Four brick layers less the two Swiss ones leave two set aside, and nothing else fails the
    // country test.
    EXPECT_EQ(model.HiddenNodes().size(), 2);

    // Nothing of the brick passes: its group row goes and is not set aside.
    f.Text = QStringLiteral("LAINE");
    // The country is still set in f, so a row must now meet both conditions.
    EXPECT_TRUE(model.ApplyFilter(f, Mat(BrickLayer1, QStringLiteral("CH"))));
    EXPECT_FALSE(model.FindEntryNode(brick).isValid());
    EXPECT_EQ(model.TopLevelCount(), 1);
    for (const TMatRec &rec : model.HiddenNodes())
        EXPECT_NE(rec.mat, nullptr);
    // Every single-layer material but the wool, and the four brick layers.
    EXPECT_EQ(model.HiddenNodes().size(), 8 + 4);

    // A wider filter brings the group row back with the children that pass.
    f.Text.clear();
    // Without a material to watch the result is false. The country still applies, which is why the
    // group row returns with two children and not four.
    EXPECT_FALSE(model.ApplyFilter(f, nullptr));
    ASSERT_TRUE(model.FindEntryNode(brick).isValid());
    EXPECT_EQ(model.rowCount(model.FindEntryNode(brick)), 2);
    EXPECT_EQ(model.TopLevelCount(), 10);
    EXPECT_EQ(model.HiddenNodes().size(), 2);

    model.ApplyFilter(Filter(), nullptr);
    EXPECT_EQ(model.rowCount(model.FindEntryNode(brick)), 4);
    EXPECT_TRUE(model.HiddenNodes().isEmpty());
    // The wool passed every filter above, so its row was never removed and the persistent index
    // taken at the start still leads to it.
    EXPECT_EQ(model.MaterialOf(wool), Mat(Wool));
}

TEST_F(MaterialsListModelTest, SortingByNameAndGroupRowsThroughTheirFirstChild)
{
    Fill();
    model.sort(mcName, Qt::AscendingOrder);
    const QStringList names = TopNames();
    EXPECT_LT(names.indexOf(QStringLiteral("Ancien enduit")), names.indexOf(QStringLiteral("Brique")));
    const int panel9 = model.IndexOfMaterial(Mat(Panel9)).row();
    const int panel12 = model.IndexOfMaterial(Mat(Panel12)).row();
    EXPECT_EQ(panel12, panel9 + 1);

    model.sort(mcConductivity, Qt::AscendingOrder);
    // Looked up after the sort, since a plain index does not follow a row that moves.
    const QModelIndex group = model.FindEntryNode(Mat(BrickLayer1)->ParentMaterial());
    // The group row sorts by its first child, the lowest conductivity of
    // its children once they are sorted.
    EXPECT_EQ(model.MaterialOf(model.index(0, 0, group))->Conductivity(), 0.40);
    // The neighbours enclose the group's sort value: 0.25 < 0.40 < 0.87. Both must be material
    // rows, because their material is used without a null check; the brick's is the sole group
    // row.
    EXPECT_EQ(model.MaterialOf(model.index(group.row() - 1, 0))->Conductivity(), 0.25);
    EXPECT_EQ(model.MaterialOf(model.index(group.row() + 1, 0))->Conductivity(), 0.87);
    EXPECT_EQ(model.MaterialOf(model.index(0, 0)), Mat(Wool));

    model.sort(mcConductivity, Qt::DescendingOrder);
    EXPECT_EQ(model.MaterialOf(model.index(0, 0)), Mat(ZeroConcrete));
}

TEST_F(MaterialsListModelTest, HeaderClicksSortAscendingThenToggle)
{
    Fill();
    // The model starts out sorted by name, so the first click on that header already counts as a
    // repeat and turns the order round. A click on another column starts ascending again.
    EXPECT_EQ(model.SortColumn(), mcName);
    EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
    model.HeaderClicked(mcName);
    EXPECT_EQ(model.SortOrder(), Qt::DescendingOrder);
    model.HeaderClicked(mcThickness);
    EXPECT_EQ(model.SortColumn(), mcThickness);
    EXPECT_EQ(model.SortOrder(), Qt::AscendingOrder);
    model.HeaderClicked(mcThickness);
    EXPECT_EQ(model.SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model.MaterialOf(model.index(0, 0)), Mat(Thick400));
    // The sort column is painted light grey, the others keep their colour.
    EXPECT_EQ(model.index(0, mcThickness).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xF7, 0xF7, 0xF7));
    EXPECT_FALSE(model.index(0, mcName).data(Qt::BackgroundRole).isValid());

    // The LCA column puts the rows without LCA code first.
    model.HeaderClicked(mcLCA);
    // The first row may be a group row, which has no material, hence the null check. The last row
    // has to be a material with an LCA code.
    EXPECT_FALSE(model.MaterialOf(model.index(0, 0)) && model.MaterialOf(model.index(0, 0))->IsLCAOk());
    EXPECT_TRUE(model.MaterialOf(model.index(model.rowCount() - 1, 0))->IsLCAOk());
}

TEST_F(MaterialsListModelTest, CellTextsAndColours)
{
    Fill();
    const QModelIndex panel = model.IndexOfMaterial(Mat(Panel12));
    // Numbers are compared as shown, with their fixed decimals: three for the conductivity, two
    // for the mean mu value.
    EXPECT_EQ(panel.siblingAtColumn(mcThickness).data().toString(), QStringLiteral("1.2"));
    EXPECT_EQ(panel.siblingAtColumn(mcConductivity).data().toString(), QStringLiteral("0.130"));
    EXPECT_EQ(panel.siblingAtColumn(mcMuMean).data().toString(), QStringLiteral("50.00"));
    EXPECT_EQ(panel.siblingAtColumn(mcMaterialID).data().toString(),
              QStringLiteral("20000000-0000-0000-0000-000000000004"));
    EXPECT_EQ(panel.siblingAtColumn(mcLayerID).data().toString(), Panel12);
    EXPECT_EQ(panel.siblingAtColumn(mcThickness).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    const QModelIndex wool = model.IndexOfMaterial(Mat(Wool));
    // The wool's thickness cell is blank and does not show a zero.
    EXPECT_EQ(wool.siblingAtColumn(mcThickness).data().toString(), QString());
    EXPECT_FALSE(wool.siblingAtColumn(mcLCA).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(wool.siblingAtColumn(mcKBOBID).data().toString(), QStringLiteral("01.002"));
    EXPECT_TRUE(panel.siblingAtColumn(mcLCA).data(Qt::DecorationRole).isNull());
    // The display column carries the kind of material group under a role of its own, as a plain
    // integer.
    EXPECT_EQ(wool.siblingAtColumn(mcDisplay).data(TMaterialsListModel::GroupKindRole).toInt(),
              int(TMaterialsDBGroupKind::mdbGrpInsulation));

    // Library materials are locked: maroon; no longer sold: grey italic.
    EXPECT_EQ(wool.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x80, 0, 0));
    const QModelIndex old = model.IndexOfMaterial(Mat(OldRender));
    EXPECT_EQ(old.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(old.data(Qt::FontRole).value<QFont>().italic());
    const QModelIndex group = model.FindEntryNode(Mat(BrickLayer1)->ParentMaterial());
    EXPECT_EQ(group.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(160, 82, 45));
}
