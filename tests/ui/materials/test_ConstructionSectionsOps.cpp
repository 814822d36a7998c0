// The construction editor's operations on its working copy, without a
// window: sections and layers, drag and drop, replacing a material, the
// popup's layer options, the tree's column values, the validation at OK, the
// comparison with the caller's records, and the drawing page's shares,
// clicks and percentage labels.

#include "ui/materials/ConstructionSectionsOps.h"

#include "core/ui/ElementCommands.h"

#include "support/MaterialFakes.h"

#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "meImpacts/LCATypes.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

using Air = TMatLayerAirOption;
using Opt = TMatLayerOtherOption;
using Grp = TMaterialsDBGroupKind;
using Env = TParentEnveloppeType;

// Runs the construction editor's operations directly on lists of sections, with fake materials and
// no window. The first section is the reference: its proportion is 1 and the others are given
// relative to it, a rule that deleting, moving, rebasing and the drawing page's shares all have to
// respect. Operations change the sections in place and return the place to select, a count or
// whether they applied. Validation and the writing back to the caller then compare the edited copy
// with the sections it came from. Layers point to materials owned by the fixture's list, and the
// number texts depend on the default locale the fixture sets.
class SectionsOpsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process; it is saved before the change so that
        // TearDown can restore it, also after a test that switches to German.
        FOldLocale = QLocale();
        // The expected texts use a decimal point and a comma between thousands, so the machine's
        // own locale must not reach them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(FOldLocale); }

    FakeMaterialAppCore core;
    // Installs the core as the source of texts, so the core must be declared before it and outlive
    // it.
    TScopedHost<IAppTexts> texts{core};
    // Has to stay ahead of the materials below: their initialisers call it, and members are
    // initialised in the order of declaration.
    FakeMaterialList list;
    TMaterial *wool = list.add(QStringLiteral("wool"), 0.04, 30, 0.28, Grp::mdbGrpInsulation);
    TMaterial *brick = list.add(QStringLiteral("brick"), 0.44, 1100, 0.25, Grp::mdbGrpMasonry);
    TMaterial *board = list.add(QStringLiteral("board"), 0.25, 900, 0.29, Grp::mdbGrpDrywall);
    // The last argument is a thickness the material fixes, 12 mm; the tests on imposed thicknesses
    // rely on this one.
    TMaterial *tile = list.add(QStringLiteral("tile"), 1.0, 2000, 0.2, Grp::mdbGrpOthers, 0.012);
    TMaterial *air = list.addAir(QStringLiteral("air"));

    static TMatLayer layer(TMaterial *m, double thickness) { return NewLayerOfMaterial(m, thickness); }
    static TMatSection section(std::initializer_list<TMatLayer> layers, double proportion = 1,
                               const QString &caption = {})
    {
        TMatSection s;
        // Sets every field to its empty value first, so that those not assigned below, such as the
        // offset, have known contents.
        ClearSection(s);
        s.layers = TMatLayers(layers);
        s.relativeProportion = proportion;
        s.caption = caption;
        return s;
    }
    static QList<double> proportions(const TMatSections &s)
    {
        QList<double> p;
        for (const TMatSection &x : s)
            p << x.relativeProportion;
        return p;
    }
    static QStringList captions(const TMatSections &s)
    {
        QStringList c;
        for (const TMatSection &x : s)
            c << x.caption;
        return c;
    }
    // Lists the layers by their material ids, "-" standing for a layer without a material, so that
    // the order of a section can be compared in one step.
    static QStringList ids(const TMatSection &s)
    {
        QStringList c;
        for (const TMatLayer &l : s.layers)
            c << (l.material ? l.material->id() : QStringLiteral("-"));
        return c;
    }

    // The validation of a construction as the editor ends with it, against
    // the construction it came with: the warnings, none when accepted.
    struct TValidationRow {
        const char *name;
        // References, not copies: the sections named in a row must live until ExpectValidation
        // returns.
        const TMatSections &sections;
        const TMatSections &stored;
        QString warnings;
    };
    // Validates each row against its stored sections and requires the result and the text to
    // agree: accepted exactly when no warning is expected.
    static void ExpectValidation(std::initializer_list<TValidationRow> rows)
    {
        for (const TValidationRow &row : rows) {
            SCOPED_TRACE(row.name);
            QString warnings;
            EXPECT_EQ(ValidateSections(row.sections, warnings, false, &row.stored), row.warnings.isEmpty());
            EXPECT_EQ(warnings.toStdString(), row.warnings.toStdString());
        }
    }

  private:
    QLocale FOldLocale;
};

// ---------------------------------------------------------------------------
// Sections

TEST_F(SectionsOpsTest, DeletingASectionRebasesOnTheNewFirstOne)
{
    // The index to select is that of the section which moved into the freed place, or -1 when none
    // follows.
    struct Row {
        const char *name;
        QList<double> before;
        int index;
        QList<double> after;
        int select;
    };
    // When the first section goes, the next one becomes 1 and the others are divided by its former
    // share: after 1, 0.8, 0.2 the last gives 0.2 / 0.8 = 0.25. A result above 1 is capped, as 0.5
    // / 0.2 = 2.5 is.
    const Row rows[] = {
        {"first of 1, .5, .25", {1, 0.5, 0.25}, 0, {1, 0.5}, 0},
        {"first, the next one larger is capped", {1, 0.2, 0.5}, 0, {1, 1}, 0},
        {"first, a share of the next one", {1, 0.8, 0.2}, 0, {1, 0.25}, 0},
        // The new first section has no proportion to divide by: the others
        // keep theirs.
        {"first, the next one of zero proportion", {1, 0, 0.3}, 0, {1, 0.3}, 0},
        {"first, the next one of negative proportion", {1, -0.5, 0.3}, 0, {1, 0.3}, 0},
        {"middle", {1, 0.5, 0.25}, 1, {1, 0.25}, 1},
        {"last: nothing after it to select", {1, 0.5, 0.25}, 2, {1, 0.5}, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TMatSections s;
        // The caption records the original index, so the check below can tell that the right
        // section went and not merely one of them.
        for (int i = 0; i < row.before.size(); ++i)
            s << section({layer(brick, 0.1 * (i + 1))}, row.before[i], QString::number(i));
        EXPECT_EQ(DeleteSection(s, row.index), row.select);
        EXPECT_EQ(proportions(s), row.after);
        EXPECT_FALSE(captions(s).contains(QString::number(row.index)));
    }
}

// A construction keeps at least one section: deleting the last one leaves an empty section of
// proportion 1, with nothing to select, which the validation then refuses for having no layer.
TEST_F(SectionsOpsTest, DeletingTheOnlySectionKeepsOneEmptySection)
{
    TMatSections s = {section({layer(brick, 0.2), layer(wool, 0.1)}, 1, QStringLiteral("only"))};
    EXPECT_EQ(DeleteSection(s, 0), -1);
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(s[0].layers.isEmpty());
    EXPECT_EQ(s[0].relativeProportion, 1);
    QString warnings;
    EXPECT_FALSE(ValidateSections(s, warnings));
    EXPECT_EQ(warnings, QStringLiteral("-section sans couche"));
}

TEST_F(SectionsOpsTest, TheFirstSectionBecomesTheReferenceAndSharesStay)
{
    struct Row {
        const char *name;
        QList<double> before, after;
    };
    // Every share is divided by the first one, so 0.8 and 0.2 become 1 and 0.25. A first share of
    // 0 cannot divide and is just set to 1. Unlike a deletion, this does not cap: 1 / 0.5 stays 2,
    // for the validation to report.
    const Row rows[] = {
        {"shares as fractions", {0.8, 0.2}, {1, 0.25}},
        {"already the reference", {1, 0.5, 0.25}, {1, 0.5, 0.25}},
        {"a first section of no proportion", {0, 0.5}, {1, 0.5}},
        {"a larger later section stays larger", {0.5, 1}, {1, 2}},
        {"a single section", {0.3}, {1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TMatSections s;
        for (double p : row.before)
            s << section({layer(brick, 0.2)}, p);
        // The reference section has no offset, so rebasing must clear the one set here.
        s[0].offset = 0.02;
        RebaseOnFirstSection(s);
        EXPECT_EQ(proportions(s), row.after);
        EXPECT_EQ(s[0].offset, 0);
    }
    // An empty list is accepted and left as it is, although there is no first section to rebase
    // on.
    TMatSections none;
    RebaseOnFirstSection(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(SectionsOpsTest, MovingSectionsWrapsAndProportionsStayWithThePlaces)
{
    // Three different proportions make it visible that each one belongs to a place in the list,
    // while caption and offset travel with the section.
    TMatSections s = {section({layer(brick, 0.1)}, 1, QStringLiteral("A")),
                      section({layer(wool, 0.1)}, 0.5, QStringLiteral("B")),
                      section({layer(board, 0.1)}, 0.25, QStringLiteral("C"))};
    s[0].offset = 0;
    s[1].offset = 0.02;
    // The first section up: it goes last; the first place keeps its 100 %.
    EXPECT_EQ(MoveSection(s, 0, -1), 2);
    EXPECT_EQ(captions(s), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(proportions(s), (QList<double>{1, 0.5, 0.25}));
    EXPECT_EQ(s[0].offset, 0.02) << "every other field moves with its section";
    // The last one down: it goes first.
    EXPECT_EQ(MoveSection(s, 2, 1), 0);
    EXPECT_EQ(captions(s), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(proportions(s), (QList<double>{1, 0.5, 0.25}));
    // A move without wrapping: B and C change places and the new index is returned.
    EXPECT_EQ(MoveSection(s, 1, 1), 2);
    EXPECT_EQ(captions(s), (QStringList{"A", "C", "B"}));
}

TEST_F(SectionsOpsTest, LayersMoveWithWrapInvertAndDuplicate)
{
    // Moving past either end wraps around and shifts the others: brick, wool, board with the last
    // one moved down gives board, brick, wool.
    TMatSection sec = section({layer(brick, 0.2), layer(wool, 0.1), layer(board, 0.0125)});
    // The last layer down becomes the first (interior) one.
    EXPECT_EQ(MoveLayer(sec, 2, 1), 0);
    EXPECT_EQ(ids(sec), (QStringList{"board", "brick", "wool"}));
    EXPECT_EQ(MoveLayer(sec, 0, -1), 2);
    EXPECT_EQ(ids(sec), (QStringList{"brick", "wool", "board"}));
    EXPECT_EQ(MoveLayer(sec, 0, 1), 1);
    EXPECT_EQ(ids(sec), (QStringList{"wool", "brick", "board"}));

    // An odd count keeps its middle layer.
    InvertLayers(sec);
    EXPECT_EQ(ids(sec), (QStringList{"board", "brick", "wool"}));
    // A fourth layer gives an even count, where no layer keeps its place: board, brick, wool, tile
    // turns into tile, wool, brick, board.
    sec.layers.append(layer(tile, 0.012));
    InvertLayers(sec);
    EXPECT_EQ(ids(sec), (QStringList{"tile", "wool", "brick", "board"}));

    TMatSections s = {section({layer(brick, 0.2)}), sec};
    // Values other than the defaults, so that a field the duplication forgot would show.
    s[1].relativeProportion = 0.4;
    s[1].offset = 0.03;
    s[1].caption = QStringLiteral("studs");
    s[1].layers[1].Lifespan = 40;
    s[1].layers[1].eBKPh = QStringLiteral("E2");
    // The copy goes right after its source and keeps the proportion and offset, but its caption is
    // cleared. An index outside the list gives -1 and copies nothing.
    EXPECT_EQ(DuplicateSection(s, 1), 2);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[2].relativeProportion, 0.4);
    EXPECT_EQ(s[2].offset, 0.03);
    EXPECT_TRUE(s[2].caption.isEmpty());
    EXPECT_EQ(ids(s[2]), ids(s[1]));
    EXPECT_TRUE(SameLayer(s[2].layers[1], s[1].layers[1])) << "every field of every layer";
    EXPECT_EQ(DuplicateSection(s, 5), -1);
}

TEST_F(SectionsOpsTest, DraggingALayerCopiesWithCtrlAndMovesWithout)
{
    using M = TLayerDropMode;
    // A place is a section and a layer; layer -1 stands for the section's own row. The dropped
    // place is where the layer ended up, or the default place when nothing was done.
    struct Row {
        const char *name;
        TLayerPlace source, target;
        M mode;
        bool copy;
        TLayerPlace dropped;
        QStringList first, second;
    };
    // Section 0: a b c; section 1: x y.
    const Row rows[] = {
        {"copy above", {0, 2}, {0, 0}, M::Above, true, {0, 0}, {"c", "a", "b", "c"}, {"x", "y"}},
        {"copy on", {0, 0}, {0, 1}, M::On, true, {0, 1}, {"a", "a", "b", "c"}, {"x", "y"}},
        {"copy below", {0, 0}, {0, 1}, M::Below, true, {0, 2}, {"a", "b", "a", "c"}, {"x", "y"}},
        {"copy onto itself", {0, 1}, {0, 1}, M::On, true, {0, 1}, {"a", "b", "b", "c"}, {"x", "y"}},
        {"move down", {0, 0}, {0, 2}, M::Below, false, {0, 2}, {"b", "c", "a"}, {"x", "y"}},
        {"move up", {0, 2}, {0, 0}, M::Above, false, {0, 0}, {"c", "a", "b"}, {"x", "y"}},
        {"move on the next row", {0, 0}, {0, 1}, M::On, false, {0, 0}, {"a", "b", "c"}, {"x", "y"}},
        {"move into another section", {0, 1}, {1, 1}, M::Above, false, {1, 1}, {"a", "c"}, {"x", "b", "y"}},
        {"copy into another section",
         {1, 0},
         {0, 2},
         M::Below,
         true,
         {0, 3},
         {"a", "b", "c", "x"},
         {"x", "y"}},
        {"move onto a section row", {0, 2}, {1, -1}, M::On, false, {1, 0}, {"a", "b"}, {"c", "x", "y"}},
        {"move onto its own section row",
         {0, 2},
         {0, -1},
         M::Below,
         false,
         {0, 0},
         {"c", "a", "b"},
         {"x", "y"}},
        {"move onto itself does nothing", {0, 1}, {0, 1}, M::On, false, {}, {"a", "b", "c"}, {"x", "y"}},
        {"no such target", {0, 1}, {3, 0}, M::On, false, {}, {"a", "b", "c"}, {"x", "y"}},
        {"no such source", {0, 7}, {1, 0}, M::On, true, {}, {"a", "b", "c"}, {"x", "y"}},
    };
    FakeMaterialList names;
    TMaterial *m[5];
    const char *letters[] = {"a", "b", "c", "x", "y"};
    for (int i = 0; i < 5; ++i)
        m[i] = names.add(QString::fromLatin1(letters[i]), 0.1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since the drop changes both sections in place.
        TMatSections s = {section({layer(m[0], 0.01), layer(m[1], 0.02), layer(m[2], 0.03)}),
                          section({layer(m[3], 0.04), layer(m[4], 0.05)}, 0.5)};
        EXPECT_EQ(DropLayer(s, row.source, row.target, row.mode, row.copy), row.dropped);
        EXPECT_EQ(ids(s[0]), row.first);
        EXPECT_EQ(ids(s[1]), row.second);
    }
}

TEST_F(SectionsOpsTest, ReplacingAMaterialInTheSectionOrEverywhere)
{
    // The brick occurs twice in the first section and once in the second, so the returned count
    // tells the two scopes apart: 2 for the section alone, 3 for all.
    TMatSections base = {section({layer(brick, 0.2), layer(wool, 0.1), layer(brick, 0.05)}),
                         section({layer(brick, 0.2), layer(board, 0.1)}, 0.5)};
    // An option and an air setting on the first brick show what a replacement keeps and what it
    // resets.
    base[0].layers[0].OtherOptions.include(Opt::layOptNotRenewed);
    base[0].layers[0].AirOption = Air::airLow750VentilExt;

    // Works on a copy, because the second replacement has to start from the same sections.
    TMatSections here = CopySections(base);
    EXPECT_EQ(ReplaceMaterial(here, 0, brick, tile, false), 2);
    EXPECT_EQ(ids(here[0]), (QStringList{"tile", "wool", "tile"}));
    EXPECT_EQ(ids(here[1]), (QStringList{"brick", "board"}));
    // The fixed thickness of the replacement is imposed, the air option reset.
    EXPECT_EQ(here[0].layers[0].Thickness, 0.012);
    EXPECT_EQ(here[0].layers[2].Thickness, 0.012);
    EXPECT_EQ(here[0].layers[0].AirOption, Air::airStatic);
    EXPECT_TRUE(here[0].layers[0].OtherOptions.contains(Opt::layOptNotRenewed));

    TMatSections everywhere = CopySections(base);
    EXPECT_EQ(ReplaceMaterial(everywhere, 0, brick, air, true), 3);
    EXPECT_EQ(ids(everywhere[1]), (QStringList{"air", "board"}));
    // An air material keeps the thickness and drops the other options.
    EXPECT_EQ(everywhere[1].layers[0].Thickness, 0.2);
    EXPECT_TRUE(everywhere[0].layers[0].OtherOptions.isEmpty());
}

TEST_F(SectionsOpsTest, AllLayersOutOfTheRenovation)
{
    TMatSections s = {section({layer(brick, 0.2), layer(wool, 0.1)}), section({layer(board, 0.1)}, 0.5)};
    // An option set beforehand must survive: the operation adds its flag to each layer and does
    // not overwrite the set.
    s[0].layers[1].OtherOptions.include(Opt::layOptIntegratedHeating);
    SetAllLayersNotRenewed(s);
    for (const TMatSection &sec : s)
        for (const TMatLayer &l : sec.layers)
            EXPECT_TRUE(l.OtherOptions.contains(Opt::layOptNotRenewed));
    EXPECT_TRUE(s[0].layers[1].OtherOptions.contains(Opt::layOptIntegratedHeating));
}

// ---------------------------------------------------------------------------
// Layer choices and options

TEST_F(SectionsOpsTest, ANewLayerAndAChosenMaterial)
{
    // Everything but material and thickness starts neutral. A lifespan of 0 means that the
    // computed one is used.
    const TMatLayer fresh = NewLayerOfMaterial(wool, 0.16);
    EXPECT_EQ(fresh.material, wool);
    EXPECT_EQ(fresh.Thickness, 0.16);
    EXPECT_EQ(fresh.Lifespan, 0);
    EXPECT_TRUE(fresh.eBKPh.isEmpty());
    EXPECT_EQ(fresh.AirOption, Air::airStatic);
    EXPECT_TRUE(fresh.OtherOptions.isEmpty());
    EXPECT_EQ(fresh.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_none);
    EXPECT_TRUE(MechFastenerToStr(fresh.MechFastener).isEmpty());
    EXPECT_FALSE(fresh.InvertedRoof.IvRfIsCorrection);

    // A former air layer given a material that is not air: static air again.
    TMatLayer gap = NewLayerOfMaterial(air, 0.04);
    gap.AirOption = Air::airStrongVentilExt;
    gap.OtherOptions.include(Opt::layOptNotInUValue);
    // Changing to a material that is not air resets the ventilation, which has no meaning there,
    // but keeps the other options; the change back to air further down drops those.
    ApplyMaterialChoice(gap, brick, 0.12);
    EXPECT_EQ(gap.material, brick);
    EXPECT_EQ(gap.Thickness, 0.12);
    EXPECT_EQ(gap.AirOption, Air::airStatic);
    EXPECT_TRUE(gap.OtherOptions.contains(Opt::layOptNotInUValue));
    // An air material drops the other options.
    ApplyMaterialChoice(gap, air, 0.03);
    EXPECT_TRUE(gap.OtherOptions.isEmpty());
}

TEST_F(SectionsOpsTest, AirOptionsOnlyForAirAndOneSlightLevelAtATime)
{
    TMatSections s = {section({layer(brick, 0.2), layer(air, 0.04), layer(board, 0.02)}),
                      section({layer(brick, 0.2), layer(air, 0.04), layer(board, 0.02)}, 0.5)};
    // The refusal is reported by the result, and the layer keeps its static setting.
    EXPECT_FALSE(SetLayerAirOption(s[0].layers[0], Air::airLow1000VentilExt)) << "not for a brick";
    EXPECT_EQ(s[0].layers[0].AirOption, Air::airStatic);

    // Nobody uses a slight level yet: every choice is open.
    EXPECT_EQ(AirOptionsEnabled(s, {0, 1}), (QList<bool>{true, true, true, true, true}));
    // The five answers follow the order static, three slight levels, strong. Once one layer takes
    // the middle level, the two other slight ones are closed to every other layer.
    ASSERT_TRUE(SetLayerAirOption(s[1].layers[1], Air::airLow1000VentilExt));
    // The other air layer may take only that slight level (and static or strong).
    EXPECT_EQ(AirOptionsEnabled(s, {0, 1}), (QList<bool>{true, false, true, false, true}));
    // The layer that holds it is free to change it.
    EXPECT_EQ(AirOptionsEnabled(s, {1, 1}), (QList<bool>{true, true, true, true, true}));
    // A later section's level wins over an earlier one's.
    s[0].layers[1].AirOption = Air::airLow750VentilExt;
    // The place given is left out of the search. An empty place leaves out nothing and finds the
    // later section's level; leaving out {1, 1} uncovers the one in the first section.
    EXPECT_EQ(SlightVentilationInUse(s, {}), Air::airLow1000VentilExt);
    EXPECT_EQ(SlightVentilationInUse(s, {1, 1}), Air::airLow750VentilExt);
}

TEST_F(SectionsOpsTest, StructureOptionsExcludeEachOther)
{
    TMatLayer l = NewLayerOfMaterial(brick, 0.2);
    // The first flag asks for the bearing structure, the second for the non-bearing one. Each call
    // replaces what the one before it set, and two false flags leave neither.
    SetLayerStructure(l, true, true);
    EXPECT_TRUE(l.OtherOptions.contains(Opt::layOptSupStruct));
    SetLayerStructure(l, false, true);
    EXPECT_FALSE(l.OtherOptions.contains(Opt::layOptSupStruct));
    EXPECT_TRUE(l.OtherOptions.contains(Opt::layOptSupStructNonBearing));
    SetLayerStructure(l, false, false);
    EXPECT_TRUE(l.OtherOptions.isEmpty());
}

// ---------------------------------------------------------------------------
// Column values

TEST_F(SectionsOpsTest, LayerResistanceInterpolatesBetweenStaticAndVentilated)
{
    struct Row {
        Air type;
        double R;
    };
    // RStat 2 and RVent 1 weighted by the opening area of the first air layer.
    const Row rows[] = {{Air::airStatic, 2},
                        {Air::airLow750VentilExt, 1.75},
                        {Air::airLow1000VentilExt, 1.5},
                        {Air::airLow1250VentilExt, 1.25},
                        {Air::airStrongVentilExt, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.type));
        TLambdaConstruction lc;
        TLambdaSection ls;
        // The section is first in the list but has reference 1, and its only layer has reference
        // 3: the lookup goes by these references and not by position.
        ls.ref = 1;
        ls.FirstAirLayerType = row.type;
        TLambdaLayer a;
        a.ref = 3;
        a.lambda = 0.05;
        a.RStat = 2;
        a.RVent = 1;
        ls.layers.push_back(a);
        lc.ls.push_back(ls);
        double lambda = 0, R = 0;
        GetLayerLambdaAndR(lc, 1, 3, lambda, R);
        EXPECT_DOUBLE_EQ(R, row.R);
        EXPECT_EQ(lambda, 0.05);
        // The lambda section of another section, or a layer left out, gives 0.
        GetLayerLambdaAndR(lc, 0, 3, lambda, R);
        EXPECT_EQ(R, 0);
        GetLayerLambdaAndR(lc, 1, 2, lambda, R);
        EXPECT_EQ(lambda, 0);
    }
}

TEST_F(SectionsOpsTest, SectionRowValuesFromTheLambdaConstruction)
{
    // Air lies on both borders and once between solid layers, and the caption begins with two
    // blanks, which the row's caption drops.
    TMatSections s = {section({layer(air, 0.03), layer(board, 0.0125), layer(air, 0.04), layer(wool, 0.2),
                               layer(brick, 0.15), layer(air, 0.02)},
                              1, QStringLiteral("  Isolation"))};
    // Border air layers do not count, the air between two other layers does.
    EXPECT_DOUBLE_EQ(GetSectionThickness(s[0]), 0.0125 + 0.04 + 0.2 + 0.15);
    // A section of air alone has no solid border to measure from, so its thickness is 0.
    EXPECT_EQ(GetSectionThickness(section({layer(air, 0.03)})), 0);

    TConstruction cons(&list, s);
    TLambdaConstruction lc;
    // An exterior wall calculated by the ISO norm, which is where the surface resistances 0.13 and
    // 0.04 below come from.
    cons.GetLambdaConstruction(TPirdAgainst::pag_ext, Env::evtp_wall, false, TPirdNorm::pirdnorm_ISO, false,
                               0, 0, lc);
    double Rsi = 0, Rse = 0;
    GetSectionSurfaceResistances(lc, 0, Rsi, Rse);
    EXPECT_DOUBLE_EQ(Rsi, 0.13);
    EXPECT_DOUBLE_EQ(Rse, 0.04);
    // The wool alone gives 0.2 / 0.04 = 5, so with the other layers the total has to be above
    // that.
    EXPECT_GT(GetSectionRT(lc, 0), 5);
    EXPECT_EQ(SectionRowCaption(s[0], Rsi, Rse), QStringLiteral("Isolation ( Rsi = 0.13, Rse = 0.04)"));
    // There is no section 4: the resistances come back as 0, which the caption shows as dashes and
    // not as a number.
    GetSectionSurfaceResistances(lc, 4, Rsi, Rse);
    EXPECT_EQ(SectionRowCaption(section({}), Rsi, Rse), QStringLiteral("( Rsi = ---, Rse = ---)"));
    EXPECT_EQ(GetSectionRT(lc, 4), 0);
}

TEST_F(SectionsOpsTest, NumbersAsTheColumnsShowThem)
{
    // A value of 0 is shown as dashes by this function only; FormatGrouped writes it as "0.00".
    EXPECT_EQ(FormatOrDashes(0, 3), QStringLiteral("---"));
    EXPECT_EQ(FormatOrDashes(0.0351, 3), QStringLiteral("0.035"));
    EXPECT_EQ(FormatOrDashes(1234.4, 0), QStringLiteral("1,234"));
    EXPECT_EQ(FormatGrouped(0, 2), QStringLiteral("0.00"));
    // cm "#,##0.00" and mm "#,##0.0".
    EXPECT_EQ(FormatThickness(0.175, false), QStringLiteral("17.50"));
    // Thicknesses are held in metres: 0.175 is 17.50 cm with two decimals or 175.0 mm with one, so
    // both show steps of a tenth of a millimetre.
    EXPECT_EQ(FormatThickness(0.175, true), QStringLiteral("175.0"));
    EXPECT_EQ(FormatThickness(12.5, true), QStringLiteral("12,500.0"));
    // 12.5 m are 1250 cm, with point and comma exchanged. The formatting must follow the default
    // locale at the time of the call; TearDown puts the former one back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatThickness(12.5, false), QStringLiteral("1.250,00"));
}

TEST_F(SectionsOpsTest, AFixedThicknessIsShownAndKeptWhateverIsTyped)
{
    // The stored 0.03 differs from the tile's own 0.012: the display takes the material's value,
    // while the stored one stays untouched, also when typing is refused.
    TMatLayer fixed = NewLayerOfMaterial(tile, 0.03);
    EXPECT_EQ(LayerDisplayThickness(fixed), 0.012);
    EXPECT_FALSE(SetLayerThickness(fixed, 0.05));
    EXPECT_EQ(fixed.Thickness, 0.03);
    EXPECT_EQ(LayerDisplayThickness(fixed), 0.012);

    TMatLayer free = NewLayerOfMaterial(wool, 0.1);
    EXPECT_TRUE(SetLayerThickness(free, 0.14));
    EXPECT_EQ(free.Thickness, 0.14);
}

TEST_F(SectionsOpsTest, ATypedLifespanEqualToTheComputedOneIsAutomatic)
{
    TMatLayer l = NewLayerOfMaterial(wool, 0.1);
    // The second value is the typed lifespan, the third the computed one. When they are equal 0 is
    // stored, so the layer goes on following the computed value if that changes.
    SetLayerLifespan(l, 40, 30);
    EXPECT_EQ(l.Lifespan, 40);
    SetLayerLifespan(l, 30, 30);
    EXPECT_EQ(l.Lifespan, 0);

    TLCAElement el;
    el.sections.resize(2);
    TLCAMaterial m;
    // The result is found by the layer's id within the section, not by its position: this material
    // is the first of its section but belongs to layer 2.
    m.input.originalLayerID = 2;
    m.info.lifeSpan = 40;
    m.info.autoLifespan = 30;
    el.sections[1].materials << m;
    // Starting from -1 shows that a search without result writes 0 and does not leave the
    // variables alone.
    int used = -1, computed = -1;
    EXPECT_TRUE(LayerLCALifespans(el, 1, 2, used, computed));
    EXPECT_EQ(used, 40);
    EXPECT_EQ(computed, 30);
    EXPECT_FALSE(LayerLCALifespans(el, 1, 0, used, computed));
    EXPECT_EQ(used, 0);
    // The element has two sections, so index 2 is outside and is answered with false.
    EXPECT_FALSE(LayerLCALifespans(el, 2, 2, used, computed));
}

// ---------------------------------------------------------------------------
// Validation and the caller's records

TEST_F(SectionsOpsTest, ValidationListsTheProblemsInTheirOrder)
{
    // Two materials that each lack one value: without a lambda the construction is refused,
    // without a mu it is not.
    TMaterial *noLambda = list.add(QStringLiteral("nolambda"), 0, 100);
    TMaterial *noMu = list.add(QStringLiteral("nomu"), 0.5, 100, 0.28, Grp::mdbGrpOthers, 0, 0.9, 0);
    struct Row {
        const char *name;
        TMatSections sections;
        const char *warnings;
    };
    // Each kind of problem is reported once, in a fixed order that does not depend on which
    // section has it. A section without a positive proportion is reported for that alone; its air
    // border, null thickness and null lambda are passed over. The range is in metres here: 20 is
    // 2000 cm, and 0.00005 is 0.005 cm, below the 0.01 allowed.
    const Row rows[] = {
        {"valid", {section({layer(brick, 0.2), layer(wool, 0.1)}), section({layer(brick, 0.2)}, 0.5)}, ""},
        {"a mu of zero does not invalidate", {section({layer(noMu, 0.2)})}, ""},
        {"second section larger",
         {section({layer(brick, 0.2)}, 0.5), section({layer(brick, 0.2)}, 0.8)},
         "-la première section doit être la plus grande"},
        {"zero proportion only reports its proportion",
         {section({layer(brick, 0.2)}), section({layer(air, 0.02), layer(noLambda, 0)}, 0)},
         "-section de proportion nulle ou négative"},
        {"every kind, in order",
         {section({layer(brick, 0.2)}, 0.5), section({}, 0.8), section({layer(brick, 0.1)}, -1),
          section({layer(air, 0.02), layer(brick, 0), layer(noLambda, 0.1)}, 0.3)},
         "-la première section doit être la plus grande\r\n-section de proportion nulle ou négative\r\n"
         "-section sans couche\r\n-épaisseur de couche hors de la plage de 0.01 à 500 cm\r\n-section avec "
         "couche extrême d'air\r\n-couche avec Lambda nulle"},
        {"a thickness no wall has",
         {section({layer(brick, 0.2), layer(wool, 20)})},
         "-épaisseur de couche hors de la plage de 0.01 à 500 cm"},
        {"a thickness below a foil's",
         {section({layer(brick, 0.2), layer(wool, 0.00005)})},
         "-épaisseur de couche hors de la plage de 0.01 à 500 cm"},
        {"the thickness a material fixes is not typed", {section({layer(brick, 0.2), layer(tile, 0)})}, ""},
        {"air on the exterior border",
         {section({layer(brick, 0.2), layer(air, 0.04)})},
         "-section avec couche extrême d'air"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TMatSections before = CopySections(row.sections);
        // Old text in the variable shows that validation replaces it and does not append, also
        // when there is nothing to report.
        QString warnings = QStringLiteral("stale");
        EXPECT_EQ(ValidateSections(row.sections, warnings), QString::fromUtf8(row.warnings).isEmpty());
        EXPECT_EQ(warnings, QString::fromUtf8(row.warnings));
        EXPECT_TRUE(SameSections(before, row.sections));
    }
    // The range in the unit the editor shows.
    QString warnings;
    // The last argument chooses millimetres for the message only; the thickness given stays in
    // metres.
    EXPECT_FALSE(ValidateSections({section({layer(brick, 20)})}, warnings, true));
    EXPECT_EQ(warnings, QString::fromUtf8("-épaisseur de couche hors de la plage de 0.1 à 5000 mm"));
}

// A render stored a twentieth of a millimetre or six metres thick refuses
// nothing the user does elsewhere in the construction, wherever its layer
// goes; a thickness outside the range that came from no stored layer (a
// layer pasted from elsewhere) is still refused, and so is a stored
// thickness of nothing.
TEST_F(SectionsOpsTest, ValidationRefusesOnlyAThicknessTheConstructionDidNotComeWith)
{
    const QString outside = QString::fromUtf8("-épaisseur de couche hors de la plage de 0.01 à 500 cm");
    // One value on each side of the range: 0.005 cm is below 0.01 cm, and 600 cm is above 500 cm.
    for (const double render : {0.00005, 6.0}) {
        SCOPED_TRACE(render);
        const TMatSections stored = {section({layer(brick, 0.175), layer(wool, 0.16), layer(board, render)})};
        // An edit that leaves the odd layer alone. The other variants start from it, so each also
        // holds a thickness that differs from the stored one.
        TMatSections insulated = CopySections(stored);
        insulated[0].layers[1].Thickness = 0.18;
        TMatSections moved = CopySections(insulated);
        MoveLayer(moved[0], 2, -1);
        TMatSections replaced = CopySections(insulated);
        // The brick fixes no thickness, so the replaced layer keeps the odd one it was stored with
        // and is accepted for that reason.
        ReplaceMaterial(replaced, 0, board, brick, false);
        TMatSections duplicated = CopySections(insulated);
        DuplicateSection(duplicated, 0);
        // A share below the first section's, so that the proportion cannot bring in a warning of
        // its own.
        duplicated[1].relativeProportion = 0.5;
        TMatSections pasted = CopySections(insulated);
        // 7 m is outside the range and matches neither stored value, so it can only count as new.
        InsertLayer(pasted[0], 0, layer(wool, 7));
        // Passed below both as the edit and as the stored construction: even unchanged, a
        // thickness of 0 stays refused.
        TMatSections nothing = {section({layer(brick, 0.175), layer(board, 0)})};
        ExpectValidation({
            {"another layer edited", insulated, stored, QString()},
            {"its layer moved", moved, stored, QString()},
            {"its material replaced", replaced, stored, QString()},
            {"its section duplicated", duplicated, stored, QString()},
            {"a layer pasted outside the range", pasted, stored, outside},
            {"a stored layer of no thickness", nothing, nothing, outside},
        });
        // Without the stored construction every thickness counts as typed.
        QString warnings;
        // With no stored sections to compare with, the odd thickness is refused although it is the
        // one the construction came with.
        EXPECT_FALSE(ValidateSections(insulated, warnings));
        EXPECT_EQ(warnings, outside);
    }
}

// A layer of conductivity 0 the construction came with (a project's own
// library holds it so) refuses nothing the user does elsewhere or to it:
// another layer edited, its layer moved, copied, made thicker, kept for the
// LCA alone, its section duplicated. A material of λ 0 brought into another
// layer, in place of another or as a new one, at any thickness, is refused,
// and so is every one without the stored construction.
TEST_F(SectionsOpsTest, ValidationRefusesOnlyANullLambdaTheConstructionDidNotComeWith)
{
    // Both have no conductivity, but only the first is in the stored construction; comparing them
    // shows that the exemption is not for λ 0 as such.
    TMaterial *fibre = list.add(QStringLiteral("fibre"), 0, 160);
    TMaterial *other = list.add(QStringLiteral("other"), 0, 100);
    const QString nullLambda = QString::fromUtf8("-couche avec Lambda nulle");
    const TMatSections stored = {section({layer(brick, 0.175), layer(wool, 0.24), layer(fibre, 0.06)})};
    // The editor's working copy, its layers marked as the stored ones.
    TMatSections insulated = CopySections(stored);
    // The marks must be set before any edit. They go along when sections are copied, moved or
    // duplicated, and a layer built from a material has none; this is how a layer that came with
    // the construction is told from one brought in.
    MarkStoredLayers(insulated);
    insulated[0].layers[1].Thickness = 0.26;
    TMatSections thicker = CopySections(insulated);
    thicker[0].layers[2].Thickness = 0.08;
    TMatSections thickerForLCA = CopySections(thicker);
    thickerForLCA[0].layers[2].OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    TMatSections chosenAtItsThickness = CopySections(insulated);
    // The result equals the stored layer in both material and thickness and is still refused, so
    // comparing these two values would not be enough.
    ApplyMaterialChoice(chosenAtItsThickness[0].layers[1], fibre, 0.06);
    TMatSections addedAtItsThickness = CopySections(insulated);
    InsertLayer(addedAtItsThickness[0], -1, layer(fibre, 0.06));
    TMatSections moved = CopySections(insulated);
    MoveLayer(moved[0], 2, -1);
    TMatSections copied = CopySections(insulated);
    // Copying the stored layer itself, unlike adding a new layer of the same material and
    // thickness, passes on its exemption.
    InsertLayer(copied[0], 0, copied[0].layers[2]);
    TMatSections duplicated = CopySections(insulated);
    DuplicateSection(duplicated, 0);
    duplicated[1].relativeProportion = 0.5;
    TMatSections added = CopySections(insulated);
    InsertLayer(added[0], -1, layer(other, 0.02));
    TMatSections replaced = CopySections(insulated);
    // The layer is a stored one but its material is not: the exemption ends once the material is
    // replaced by another of λ 0.
    ReplaceMaterial(replaced, 0, fibre, other, false);
    TMatSections chosen = CopySections(insulated);
    ApplyMaterialChoice(chosen[0].layers[1], other, 0.26);
    // The stored material itself chosen in place of another layer's: the
    // layer it was stored with is kept, not the material.
    TMatSections sameChosen = CopySections(insulated);
    ApplyMaterialChoice(sameChosen[0].layers[1], fibre, 0.26);
    TMatSections lcaOnly = CopySections(insulated);
    lcaOnly[0].layers[2].OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    // A construction with no layer of λ 0, so that nothing in it can excuse the one added next.
    const TMatSections without = {section({layer(brick, 0.175), layer(wool, 0.24)})};
    TMatSections brought = CopySections(without);
    InsertLayer(brought[0], -1, layer(fibre, 0.06));
    ExpectValidation({
        {"another layer edited", insulated, stored, QString()},
        {"its layer moved", moved, stored, QString()},
        {"its layer copied", copied, stored, QString()},
        {"its section duplicated", duplicated, stored, QString()},
        {"another material of λ 0 added", added, stored, nullLambda},
        {"its material replaced by another of λ 0", replaced, stored, nullLambda},
        {"another of λ 0 chosen for a layer", chosen, stored, nullLambda},
        {"the same material of λ 0 chosen for another layer", sameChosen, stored, nullLambda},
        {"its layer kept for the LCA alone", lcaOnly, stored, QString()},
        {"its layer made thicker", thicker, stored, QString()},
        {"its layer made thicker and kept for the LCA alone", thickerForLCA, stored, QString()},
        {"its material chosen for another layer at its thickness", chosenAtItsThickness, stored, nullLambda},
        {"its material added as a layer of its thickness", addedAtItsThickness, stored, nullLambda},
        {"a material of λ 0 brought into a construction without one", brought, without, nullLambda},
    });
    // Without the stored construction every layer of λ 0 counts as brought.
    QString warnings;
    EXPECT_FALSE(ValidateSections(insulated, warnings));
    EXPECT_EQ(warnings, nullLambda);
}

// A layer's cell names a thickness a file holds outside the range the user
// may type as it is stored, in the unit shown; a thickness of the range, one
// the material fixes and an LCA layer's own mass say nothing.
TEST_F(SectionsOpsTest, AThicknessStoredOutsideTheRangeIsNamedInItsCell)
{
    // The first placeholder takes the stored value with its unit, the second the sentence that
    // gives the range in that same unit.
    const QString kept =
        QString::fromUtf8("La valeur enregistrée « %1 » est hors de la plage de ce champ : elle est "
                          "gardée telle quelle tant que vous n'en tapez pas une autre.\n%2");
    // A layer that counts for the LCA alone and has its own mass needs no thickness, so its 0 is
    // not remarked on.
    TMatLayer massOnly = layer(wool, 0);
    massOnly.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    massOnly.massLCA = 12;
    const struct {
        const char *name;
        TMatLayer layer;
        bool inMM;
        QString note;
    } rows[] = {
        {"in the range", layer(brick, 0.2), false, QString()},
        {"20 m", layer(brick, 20), false,
         kept.arg(QStringLiteral("2000 cm"), "Entrez un nombre de 0.01 à 500.")},
        {"none", layer(brick, 0), false, kept.arg(QStringLiteral("0 cm"), "Entrez un nombre de 0.01 à 500.")},
        {"none in mm", layer(brick, 0), true,
         kept.arg(QStringLiteral("0 mm"), "Entrez un nombre de 0.1 à 5000.")},
        // Shown rounded to 0.01 cm, named with its digits.
        {"a twentieth of a millimetre", layer(brick, 0.00005), false,
         kept.arg(QStringLiteral("0.005 cm"), "Entrez un nombre de 0.01 à 500.")},
        {"six metres in mm", layer(brick, 6.0001), true,
         kept.arg(QStringLiteral("6000.1 mm"), "Entrez un nombre de 0.1 à 5000.")},
        {"fixed by the material", layer(tile, 0), false, QString()},
        {"an LCA mass", massOnly, false, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // An empty note means that the cell has nothing to say; the value is named with all its
        // digits, as 6.0001 m gives 6000.1 mm and not a rounded 6000.
        EXPECT_EQ(LayerThicknessNote(row.layer, row.inMM).toStdString(), row.note.toStdString());
    }
}

TEST_F(SectionsOpsTest, UpdateEditInfoComparesAndWritesTheEdit)
{
    const TMatSections original = {section({layer(brick, 0.2), layer(wool, 0.1)})};
    TMatSections edited = CopySections(original);
    // The one difference between the two lists, 0.1 against 0.16, is enough to count as an edit of
    // the sections.
    edited[0].layers[1].Thickness = 0.16;

    TPirdCalcOptions callerOpts;
    callerOpts.isUserResistances = true;
    callerOpts.userRsi = 0.13;
    callerOpts.userRse = 0.04;
    // The editor's own copy of the options starts equal to the caller's, so only the rows that ask
    // for it differ in them.
    TPirdCalcOptions working = callerOpts;

    struct Row {
        const char *name;
        QString nameText;
        bool editSections;
        bool usageShown;
        std::uint8_t flags;
        bool readOnly;
        bool optionsChanged;
        bool automatic;
        double Rsi;
        bool changed;
        // After a write:
        QString written;
        bool sectionsWritten;
        std::uint8_t flagsWritten;
        bool optionsWritten;
    };
    // Blanks and tabs around the name are no change, a line break is. Usage flags count only while
    // their boxes are shown. Read-only options are not written back, yet a change of the surface
    // resistances counts even then.
    const Row rows[] = {
        {"nothing", "Mur", false, true, 1, false, false, false, 0.13, false, "Mur", false, 1, false},
        {"name trimmed of blanks only", " \tMur\t ", false, false, 1, false, false, false, 0.13, false, "Mur",
         false, 1, false},
        {"name with a line break", "Mur\r\n", false, false, 1, false, false, false, 0.13, true, "Mur\r\n",
         false, 1, false},
        {"sections", "Mur", true, false, 1, false, false, false, 0.13, true, "Mur", true, 1, false},
        {"usage flags while shown", "Mur", false, true, 3, false, false, false, 0.13, true, "Mur", false, 3,
         false},
        {"usage flags while hidden", "Mur", false, false, 3, false, false, false, 0.13, false, "Mur", false,
         1, false},
        {"options", "Mur", false, false, 1, false, true, false, 0.13, true, "Mur", false, 1, true},
        {"options that are read-only", "Mur", false, false, 1, true, true, false, 0.13, false, "Mur", false,
         1, false},
        {"resistances", "Mur", false, false, 1, true, false, false, 0.2, true, "Mur", false, 1, false},
        {"automatic resistances", "Mur", false, false, 1, true, false, true, 0.13, true, "Mur", false, 1,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row runs twice, once only asking whether something changed and once writing as
        // well; the answer must be the same.
        for (bool write : {false, true}) {
            SCOPED_TRACE(write);
            TConstructionEditInfo info;
            // Built anew for each run, because the writing one changes it.
            info.ConstructionName = QStringLiteral("Mur");
            info.Sections = CopySections(original);
            info.KindUsages = KindUsagesOfFlags(1);
            TPirdCalcOptions opts = callerOpts;
            // The read-only mark is put on the caller's options; the working copy does not have
            // it.
            if (row.readOnly)
                opts.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
            TPirdCalcOptions work = working;
            if (row.optionsChanged)
                work.OwnerEnvType = Env::evtp_roof;

            TEditorEntries e;
            e.NameText = row.nameText;
            // The entries hold pointers to the sections and the options, which therefore have to
            // outlive the call.
            e.Sections = row.editSections ? &edited : &original;
            e.KindUsageShown = row.usageShown;
            e.KindFlags = row.flags;
            e.Options = &work;
            e.AutoResistances = row.automatic;
            e.Rsi = row.Rsi;
            e.Rse = 0.04;
            EXPECT_EQ(UpdateEditInfo(e, opts, info, write), row.changed);

            // Without writing, the name, sections, flags and options must be just as they were set
            // up, whatever the answer was.
            EXPECT_EQ(info.ConstructionName, write ? row.written : QStringLiteral("Mur"));
            EXPECT_EQ(SameSections(info.Sections, edited), write && row.sectionsWritten);
            EXPECT_EQ(KindUsageFlags(info.KindUsages), write ? row.flagsWritten : 1);
            EXPECT_EQ(opts.OwnerEnvType == Env::evtp_roof, write && row.optionsWritten);
            // The surface resistances are written whether asked or not.
            EXPECT_EQ(opts.userRsi, row.Rsi);
            EXPECT_EQ(opts.isUserResistances, !row.automatic);
        }
    }
}

TEST_F(SectionsOpsTest, AnEditOfTheOwnLCAMassAloneReachesTheCaller)
{
    const TMatSections original = {section({layer(brick, 0.2), layer(wool, 0.1)})};
    TMatSections edited = CopySections(original);
    // Only the mass differs. SameSections does not look at it, so the editor needs its own
    // comparison; with the plain one this edit would be lost at OK.
    edited[0].layers[1].massLCA = 4.5;
    EXPECT_TRUE(SameSections(original, edited)) << "the construction's own equality leaves the mass out";
    EXPECT_FALSE(SameSectionsForEditor(original, edited));

    TConstructionEditInfo info;
    info.ConstructionName = QStringLiteral("Mur");
    info.Sections = CopySections(original);
    TPirdCalcOptions opts;
    TEditorEntries e;
    e.NameText = QStringLiteral("Mur");
    e.Sections = &edited;
    e.Options = &opts;
    e.AutoResistances = true;
    // Goes through the whole path: the difference has to be noticed and the new mass has to arrive
    // in the caller's sections.
    EXPECT_TRUE(UpdateEditInfo(e, opts, info, true));
    EXPECT_EQ(info.Sections[0].layers[1].massLCA, 4.5);
}

TEST_F(SectionsOpsTest, UsageFlagsAsAByte)
{
    // One bit for each usage: wall 1, roof 2, floor 4, door 8. Roof and door together give 10.
    EXPECT_EQ(KindUsageFlags(TMaterialsDBKindUsages::of({TMaterialsDBKindUsage::matdbForWall})), 1);
    EXPECT_EQ(KindUsageFlags(TMaterialsDBKindUsages::of(
                  {TMaterialsDBKindUsage::matdbForRoof, TMaterialsDBKindUsage::matdbForDoor})),
              2 + 8);
    // All 16 combinations of the four bits go to the set and back unchanged.
    for (int flags = 0; flags < 16; ++flags)
        EXPECT_EQ(KindUsageFlags(KindUsagesOfFlags(std::uint8_t(flags))), flags);
    EXPECT_TRUE(KindUsagesOfFlags(4).floor);
}

// ---------------------------------------------------------------------------
// Drawing page

TEST_F(SectionsOpsTest, SectionSharesAndAreas)
{
    TMatSections s = {section({layer(brick, 0.2)}), section({layer(brick, 0.2)}, 0.5),
                      section({layer(brick, 0.2)}, 0.25)};
    // 120 % is refused and nothing changes.
    EXPECT_FALSE(ApplySectionProportion(s, 1, 1.2));
    EXPECT_EQ(s[1].relativeProportion, 0.5);
    // 100 % is the upper limit and still allowed: a section may be as large as the first one.
    EXPECT_TRUE(ApplySectionProportion(s, 1, 1.0));
    EXPECT_EQ(s[1].relativeProportion, 1.0);
    s[1].relativeProportion = 0.5;

    // A display area of 0 counts as 1.
    s[0].FirstSectionDisplayArea = 0;
    EXPECT_EQ(SectionDisplayArea(s, 1), 0.5);
    // The first section's area moves the other areas, not their proportions.
    EXPECT_TRUE(ApplySectionArea(s, 0, 8));
    EXPECT_EQ(SectionDisplayArea(s, 0), 8);
    EXPECT_EQ(SectionDisplayArea(s, 1), 4);
    EXPECT_EQ(SectionDisplayArea(s, 2), 2);
    EXPECT_EQ(proportions(s), (QList<double>{1, 0.5, 0.25}));
    // A later section's area is its share of the first one's.
    EXPECT_TRUE(ApplySectionArea(s, 2, 6));
    EXPECT_EQ(s[2].relativeProportion, 0.75);
    // Larger than the first section's area: 100 %, refused.
    EXPECT_FALSE(ApplySectionArea(s, 2, 10));
    EXPECT_EQ(s[2].relativeProportion, 1);
    EXPECT_FALSE(ApplySectionArea(s, 2, -1));
    EXPECT_EQ(s[2].relativeProportion, 1);
}

TEST_F(SectionsOpsTest, AClickOnTheDrawingFindsTheLayerForEveryOrientation)
{
    // Two bands: section 0 from 5 to 50, section 1 from 50 to 95; layers
    // between the boundaries 5, 30, 60, 95 (section 1: 5, 45, 95).
    TGraphicPositions pos(3);
    pos[0].y = 5;
    pos[0].x = {5, 30, 60, 95};
    // The number beside each material is the index of its layer, which the search returns as part
    // of the place.
    pos[0].layers = {{brick, 0}, {wool, 1}, {board, 2}};
    pos[1].y = 50;
    pos[1].x = {5, 45, 95};
    pos[1].layers = {{brick, 0}, {board, 1}};
    pos[2].y = 95;
    struct Row {
        Env env;
        int x, y;
        TLayerPlace place;
    };
    const int w = 100, h = 120;
    // On the wall, the point 40, 20 is between 5 and 50 and so in section 0, and between 30 and 60
    // and so on layer 1. On the roof, y = h - 70 counts as 70 from the bottom, which in section 1
    // is between 45 and 95. A point on a boundary belongs to no layer.
    const Row rows[] = {
        // Walls: s = Y, l = X.
        {Env::evtp_wall, 40, 20, {0, 1}},
        {Env::evpt_none, 70, 60, {1, 1}},
        {Env::evtp_wall, 30, 20, {}},  // on a boundary
        {Env::evtp_wall, 40, 100, {}}, // below the bands
        // Roofs: s = X, l = height - Y; near the bottom is the interior.
        {Env::evtp_roof, 20, h - 10, {0, 0}},
        {Env::evtp_roof, 60, h - 70, {1, 1}},
        // Floors: s = width - X, l = Y.
        {Env::evtp_floor, w - 20, 40, {0, 1}},
        {Env::evtp_floor, w - 60, 10, {1, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.env) << " " << row.x << "," << row.y);
        EXPECT_EQ(LayerAtPoint(pos, row.env, w, h, row.x, row.y), row.place);
    }
}

TEST_F(SectionsOpsTest, AClickNearTheBottomOfARoofDrawingSelectsTheInteriorLayer)
{
    TMatSections s = {section({layer(board, 0.02), layer(wool, 0.2), layer(brick, 0.05)})};
    TConstruction cons(&list, s);
    // The drawing needs something to paint on; only the positions it returns are used.
    QImage image(200, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    const TGraphicPositions pos = cons.Draw2(painter, 200, 300, Env::evtp_roof, false);
    // Uses positions from a real drawing, so that the drawing and the search must agree on the
    // direction. In a roof, 7 pixels from the bottom is the interior board, layer 0, and 7 from
    // the top is the outermost brick, layer 2.
    EXPECT_EQ(LayerAtPoint(pos, Env::evtp_roof, 200, 300, 100, 295 - 2), (TLayerPlace{0, 0}));
    EXPECT_EQ(LayerAtPoint(pos, Env::evtp_roof, 200, 300, 100, 7), (TLayerPlace{0, 2}));
    // A floor is drawn the other way up, with the interior layer at the top.
    const TGraphicPositions floor = cons.Draw2(painter, 200, 300, Env::evtp_floor, false);
    EXPECT_EQ(LayerAtPoint(floor, Env::evtp_floor, 200, 300, 100, 7), (TLayerPlace{0, 0}));
}

TEST_F(SectionsOpsTest, PercentageLabelsOfEachType)
{
    const TMatSections s = {section({layer(brick, 0.2)}), section({layer(brick, 0.2)}, 0.5)};
    // Shares of the whole and not of the first section: 1 / 1.5 is 66.7 % and 0.5 / 1.5 is 33.3 %.
    const QStringList texts = {QStringLiteral("Section n°1 66.7%"), QStringLiteral("Section n°2 33.3%")};
    struct Row {
        Env env;
        QList<int> left, top;
        int width;
    };
    // r = 2/3 and 1/3 of a 310 x 190 drawing; walls start below a 20-pixel top
    // panel, roofs run from the left, floors from the right.
    const Row rows[] = {
        {Env::evtp_wall, {0, 0}, {63 + 25 - 16, 32 + 25 + 120 - 16}, 90},
        {Env::evpt_none, {0, 0}, {63 + 25 - 16, 32 + 25 + 120 - 16}, 90},
        {Env::evtp_roof, {103 + 5 - 37, 52 + 5 + 200 - 37}, {0, 0}, 73},
        {Env::evtp_floor, {310 - 103 - 5 - 37, 310 - 52 - (5 + 200) - 37}, {0, 0}, 73},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.env));
        // The last argument, 90, is the width of the labels of walls only; those of roofs and
        // floors are 73 wide whatever is passed.
        const QList<TPercentLabel> labels = PercentLabels(s, row.env, 310, 190, 20, 90);
        ASSERT_EQ(labels.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(labels[i].Text, texts[i]);
            EXPECT_EQ(labels[i].Left, row.left[i]);
            EXPECT_EQ(labels[i].Top, row.top[i]);
            EXPECT_EQ(labels[i].Width, row.width);
            EXPECT_EQ(labels[i].Height, PercentLabelHeight);
        }
    }
    // A single section is the whole construction.
    EXPECT_EQ(PercentLabels({section({layer(brick, 0.2)})}, Env::evtp_wall, 100, 100, 20, 90).value(0).Text,
              QStringLiteral("Section n°1 100%"));
}

} // namespace
