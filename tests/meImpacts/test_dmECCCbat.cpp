/*
 * Checks how the layers of a construction get their cost-element codes and how a code gets its
 * lifespan. The lookup tests load the shipped table through DataModuleCreate and ask for lifespans
 * by code. The code tests describe a construction in memory, pass it through the IECCCConstruction
 * interface with options from Opts, and compare what GetConsLayerECCC returns for each layer. They
 * use a module that has loaded no table, so the expected codes depend on the layers and options
 * alone.
 */
#include "meImpacts/dmECCCbat.h"
#include "support/TestSupport.h"

#include "common/FileUtils.h"
#include "common/MemTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace
{

using G = TECCCGroupKind;

// The rows below fill this positionally, so the field order is part of their meaning: {"eps", 16,
// 20, group} is 16 cm at density 20. The trailing defaults let an ordinary layer stop after its
// density.
struct FakeLayer {
    const char *id;
    double thickness; // cm
    double density;
    G group = G::ecccGrpOther;
    bool supStruct = false;
    bool strongAir = false;
};

// The proportion comes first so that a section reads {1, {layers}}; 1 stands for the whole
// surface.
struct FakeSection {
    double proportion = 1;
    std::vector<FakeLayer> layers;
};

// Answers the interface straight from nested vectors. The counts are the sole guard on the
// indices: a caller has to compare with SectionCount and LayerCount before it asks for a layer.
class FakeConstruction : public IECCCConstruction
{
  public:
    explicit FakeConstruction(std::vector<FakeSection> sections) : m_sections(std::move(sections)) {}
    int SectionCount() const override { return int(m_sections.size()); }
    double SectionProportion(int s) const override { return m_sections[size_t(s)].proportion; }
    int LayerCount(int s) const override { return int(m_sections[size_t(s)].layers.size()); }
    double LayerThickness(int s, int l) const override { return at(s, l).thickness; }
    QString LayerMaterialId(int s, int l) const override { return QString::fromLatin1(at(s, l).id); }
    double LayerMaterialDensity(int s, int l) const override { return at(s, l).density; }
    TECCCGroupKind LayerGroupKind(int s, int l) const override { return at(s, l).group; }
    bool LayerIsSupportingStructure(int s, int l) const override { return at(s, l).supStruct; }
    bool LayerIsStronglyVentilatedAir(int s, int l) const override { return at(s, l).strongAir; }

  private:
    // Unchecked indexing: an index past the end is undefined behaviour, not an exception.
    const FakeLayer &at(int s, int l) const { return m_sections[size_t(s)].layers[size_t(l)]; }
    std::vector<FakeSection> m_sections;
};

// The defaults describe a flat element that is neither a door nor internal, so a row names just
// what sets it apart.
TPirdCalcOptions Opts(TParentEnveloppeType type, TPirdAgainst against, double slope = 0, bool door = false,
                      bool internal = false)
{
    TPirdCalcOptions o;
    o.OwnerEnvType = type;
    o.OwnerEnvAgainst = against;
    o.Slope = slope;
    o.IsDoor = door;
    o.IsInternal = internal;
    return o;
}

// Collects the codes of section 0 in layer order, which lets a whole build-up be compared as one
// list.
QStringList Codes(const TdmECCCbat &dm, const FakeConstruction &cons, const TPirdCalcOptions &o)
{
    QStringList out;
    for (int l = 0; l < cons.LayerCount(0); ++l)
        out << dm.GetConsLayerECCC(cons, o, 0, l);
    return out;
}

// Thickness times density decides which of these weighs most: plaster 0.01 m x 1200 = 12 kg/m²,
// brick 210, insulation 3.2, render 24. Brick is therefore the heaviest layer wherever the four
// meet.
const FakeLayer Plaster{"plaster", 1, 1200, G::ecccGrpPlaster};
const FakeLayer Brick{"brick", 15, 1400};
const FakeLayer Insulation{"eps", 16, 20, G::ecccGrpInsulation};
const FakeLayer Render{"render", 1.5, 1600, G::ecccGrpRender};

} // namespace

TEST(dmECCCbat, ShippedTableLoadsAndLookupIsExact)
{
    TdmECCCbat dm;
    dm.DataModuleCreate(AppDataPath());
    // A lower bound, so rows can be added to the shipped table without touching the test.
    EXPECT_GT(dm.kbmECCCbat()->RecordCount(), 20);
    EXPECT_EQ(dm.GetLifespanECCC("C02.01"), 60);
    EXPECT_EQ(dm.GetLifespanECCC("E02.02"), 30);
    EXPECT_EQ(dm.GetLifespanECCC("G03.02"), 30);
    // The code is matched with its case, and a code that is not found gives 0 rather than an
    // error.
    EXPECT_EQ(dm.GetLifespanECCC("c02.01"), 0);
    EXPECT_EQ(dm.GetLifespanECCC(""), 0);
    // Locate moves the cursor and the field is read from the current row, so a failed search has
    // to stop the test here.
    ASSERT_TRUE(dm.kbmECCCbat()->Locate("code", QStringLiteral("C")));
    EXPECT_EQ(dm.kbmECCCbat()->FieldByName("name_fr")->AsString(),
              QStringLiteral("Construction du bâtiment"));
}

// The first load fills the table, so the zero count afterwards shows that the failed second load
// emptied it.
TEST(dmECCCbat, MissingFileRaisesAndLeavesTableEmpty)
{
    QTemporaryDir dir;
    TdmECCCbat dm;
    dm.DataModuleCreate(AppDataPath());
    EXPECT_THROW(dm.DataModuleCreate(dir.path()), EFileError);
    EXPECT_EQ(dm.kbmECCCbat()->RecordCount(), 0);
    EXPECT_EQ(dm.GetLifespanECCC("C02.01"), 0);
}

TEST(dmECCCbat, StructureBounds)
{
    FakeConstruction wall({{1, {Plaster, Brick, Insulation, Render}}});
    // Layer 2 is the insulation. The expected numbers add up in centimetres from the first layer:
    // 1 is the plaster, 1 + 15 = 16 the far side of the brick, and 16 + 16 / 2 = 24 the middle of
    // the insulation.
    const TECCCStructureBounds b = FindStructureBounds(wall, 0, 2);
    EXPECT_DOUBLE_EQ(b.S, 1);
    EXPECT_DOUBLE_EQ(b.E, 16);
    EXPECT_DOUBLE_EQ(b.M, 24);
    EXPECT_EQ(b.T, "brick");

    // With both densities 0 no layer outweighs another, so no structure is found and -1 and an
    // empty text come back.
    FakeConstruction weightless({{1, {{"a", 1, 0}, {"b", 2, 0}}}});
    const TECCCStructureBounds n = FindStructureBounds(weightless, 0, 1);
    EXPECT_EQ(n.S, -1);
    EXPECT_EQ(n.E, -1);
    EXPECT_TRUE(n.T.isEmpty());

    // A supporting layer marked by the user wins over the heaviest.
    FakeLayer timber{"timber", 20, 450, G::ecccGrpOther, true};
    // Timber weighs 0.20 x 450 = 90 kg/m² against 210 for the brick, so weight alone would pick
    // the brick. The bounds 1 and 21 enclose the timber.
    FakeConstruction marked({{1, {Plaster, timber, Brick}}});
    const TECCCStructureBounds m = FindStructureBounds(marked, 0, 0);
    EXPECT_EQ(m.T, "timber");
    EXPECT_DOUBLE_EQ(m.S, 1);
    EXPECT_DOUBLE_EQ(m.E, 21);
}

TEST(dmECCCbat, LayerCodesTable)
{
    using P = TParentEnveloppeType;
    using A = TPirdAgainst;
    TdmECCCbat dm;
    FakeLayer air{"air", 3, 1.2, G::ecccGrpOther, false, true};
    FakeLayer cladding{"wood", 2, 500};
    FakeLayer membrane{"bitumen", 0.5, 1100, G::ecccGrpWater_Proof};
    FakeLayer slab{"concrete", 25, 2400};
    FakeLayer screed{"screed", 6, 2000, G::ecccGrpMortar};
    FakeLayer parquet{"parquet", 1, 700};

    // Neighbouring rows differ in one respect that changes the codes. Render directly on brick
    // gives E02.01 but E02.02 over insulation; a strongly ventilated gap turns the insulation and
    // what follows it into E02.03. A NaN slope yields the same structure and insulation codes as
    // the flat roof.
    const struct {
        const char *what;
        FakeConstruction cons;
        TPirdCalcOptions opts;
        QStringList codes;
    } rows[] = {
        {"external wall, rendered insulation",
         FakeConstruction({{1, {Plaster, Brick, Insulation, Render}}}),
         Opts(P::evtp_wall, A::pag_ext),
         {"G03.02", "C02.01", "E02.02", "E02.02"}},
        {"external wall, ventilated",
         FakeConstruction({{1, {Plaster, Brick, Insulation, air, cladding}}}),
         Opts(P::evtp_wall, A::pag_ext),
         {"G03.02", "C02.01", "E02.03", "E02.03", "E02.03"}},
        {"external wall, bare render",
         FakeConstruction({{1, {Plaster, Brick, Render}}}),
         Opts(P::evtp_wall, A::pag_ext),
         {"G03.02", "C02.01", "E02.01"}},
        {"wall on ground",
         FakeConstruction({{1, {Plaster, Brick, membrane, Insulation}}}),
         Opts(P::evtp_wall, A::pag_Earth),
         {"G03.02", "C02.01", "E01.01", "E01.02"}},
        {"internal wall without structure",
         FakeConstruction({{1, {{"a", 1, 0}, {"b", 5, 0}, {"c", 1, 0}}}}),
         Opts(P::evtp_wall, A::pag_ext, 0, false, true),
         {"G03.02", "G01.01", "G03.02"}},
        {"internal wall with structure",
         FakeConstruction({{1, {Plaster, Brick, Plaster}}}),
         Opts(P::evtp_wall, A::pag_others),
         {"G03.02", "C02.02", "G03.02"}},
        {"floor on ground",
         FakeConstruction({{1, {parquet, screed, Insulation, slab}}}),
         Opts(P::evtp_floor, A::pag_Earth),
         {"G02.02", "G02.01", "G02.01", "C01.03"}},
        {"floor over outside",
         FakeConstruction({{1, {parquet, slab, Insulation, Render}}}),
         Opts(P::evtp_floor, A::pag_ext),
         {"G02.02", "C04.01", "E02.05", "E02.05"}},
        {"floor over others",
         FakeConstruction({{1, {parquet, slab, Insulation, Plaster}}}),
         Opts(P::evtp_floor, A::pag_others),
         {"G02.02", "C04.01", "G04.01", "G04.02"}},
        {"flat roof",
         FakeConstruction({{1, {Plaster, slab, Insulation, membrane}}}),
         Opts(P::evtp_roof, A::pag_ext, 2),
         {"G04.02", "C04.04", "F01.02", "F01.02"}},
        {"pitched roof",
         FakeConstruction({{1, {Plaster, slab, Insulation}}}),
         Opts(P::evtp_roof, A::pag_ext, 35),
         {"G04.02", "C04.05", "F01.03"}},
        {"roof slope NaN",
         FakeConstruction({{1, {Plaster, slab, Insulation}}}),
         Opts(P::evtp_roof, A::pag_ext, std::nan("")),
         {"G04.02", "C04.04", "F01.02"}},
        {"roof under others",
         FakeConstruction({{1, {Plaster, slab, Insulation, Plaster}}}),
         Opts(P::evtp_roof, A::pag_others),
         {"G04.02", "C04.01", "G02.01", "G02.02"}},
        {"no envelope type",
         FakeConstruction({{1, {Plaster, slab}}}),
         Opts(P::evpt_none, A::pag_ext),
         {"", ""}},
    };
    // The row's text is printed on a mismatch, and the remaining rows still run.
    for (const auto &row : rows)
        EXPECT_EQ(Codes(dm, row.cons, row.opts), row.codes) << row.what;
}

// A door is coded as a whole from its position: envelope type, slope, and whether it is internal
// or against other rooms. Slopes 30 and 45 fall on different sides of the roof limit.
TEST(dmECCCbat, DoorsAndOutOfRange)
{
    using P = TParentEnveloppeType;
    using A = TPirdAgainst;
    TdmECCCbat dm;
    FakeConstruction door({{1, {{"door", 4, 600}}}});
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_roof, A::pag_ext, 45, true), 0, 0), "F02.02");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_roof, A::pag_ext, 30, true), 0, 0), "F02.01");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_wall, A::pag_ext, 0, true, true), 0, 0), "G01.05");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_wall, A::pag_ext, 0, true), 0, 0), "E03.02");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_floor, A::pag_others, 0, true), 0, 0), "G01.05");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evpt_none, A::pag_ext, 0, true), 0, 0), "");
    // The door has one section with one layer, so layer 1 and section 1 do not exist. The fake
    // does not check indices, hence the empty code has to come from the module's own test of the
    // counts.
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_wall, A::pag_ext), 0, 1), "");
    EXPECT_EQ(dm.GetConsLayerECCC(door, Opts(P::evtp_wall, A::pag_ext), 1, 0), "");
}
