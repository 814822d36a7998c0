/*
 * Pins the fixed lifespan given to a layer of a building element, which follows from the element
 * type, what the element borders, where the layer lies relative to the structural layers, the
 * categories of the outer layers and the rule set chosen by the calculation version. MakeElement
 * builds a one-section element with its structure bounds filled, Opts picks the version, and
 * GetFixedLayerLifespan answers for one layer. Categories are found by GUID through the global
 * dmLCA, so a test that needs them keeps a FakeCategories alive across its calls. The last test
 * holds answers given with a shared memo against answers given without one.
 */
#include "meImpacts/LCAFixedLifespans.h"

#include "common/MemTable.h"
#include "meImpacts/dmLCA.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <limits>

namespace
{

// A reference data module whose materials table holds the given
// categories, installed as the program's module for its lifetime.
class FakeCategories
{
  public:
    explicit FakeCategories(const QHash<QString, QString> &categories)
    {
        // The old pointer is saved before it is overwritten, because the destructor puts it back.
        // Nested instances must therefore end in reverse order, as locals do.
        previous = dmLCA;
        dmLCA = &dm;
        TMemTable *t = dm.mtMaterials();
        if (!t->Active())
            t->Open();
        // QHash has no fixed iteration order, so the rows may land in the table in a different
        // order from run to run and no test may rely on it.
        for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
            t->Append();
            t->FieldByName("uqid")->SetAsString(it.key());
            t->FieldByName("category")->SetAsString(it.value());
            t->Post();
        }
    }
    // The body runs before the members are destroyed, so dmLCA stops pointing at dm while dm still
    // exists.
    ~FakeCategories() { dmLCA = previous; }
    // A default copy would carry over previous without installing its own dm, and the pointer
    // would be restored twice.
    FakeCategories(const FakeCategories &) = delete;
    FakeCategories &operator=(const FakeCategories &) = delete;

  private:
    TdmLCA dm;
    TdmLCA *previous = nullptr;
};

// Pads n with zeros to 12 decimal digits, so Guid(15) ends in 000000000015. The same text serves
// as the table key and, once parsed, as the material's GUID, which is what ties a layer to its
// category.
QString Guid(int n)
{
    return QStringLiteral("{11111111-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// One layer in a brace list: {N} has an unknown GUID, while {N, 15} takes Guid(15) and so the
// category stored for it, if a FakeCategories holds one.
struct L {
    TLCATypeStructure structure;
    int guid = 0; // 0: a GUID no table holds
};

constexpr auto N = TLCATypeStructure::structNone;
constexpr auto NB = TLCATypeStructure::structNotBearing;
constexpr auto B = TLCATypeStructure::structBearing;

// Layers are listed from the inside out, and their positions count up from 0 in that order. The
// result has a single section at index 0, so another section index is out of range.
TLCAElement MakeElement(TLCAElementType typ, TLCAAgainst against, std::initializer_list<L> layers,
                        double slope = 0)
{
    TLCAElement el;
    el.input.typ = typ;
    el.input.against = against;
    el.input.slope = slope;
    TLCASection sec;
    int pos = 0;
    for (const L &l : layers) {
        TLCAMaterial m;
        m.input.structure = l.structure;
        m.input.position = pos++;
        m.input.guid = l.guid == 0 ? TGUID() : TGUID::fromString(Guid(l.guid));
        sec.materials.append(m);
    }
    el.sections.append(sec);
    // Must come after the append, since the section is found by its index in the element. The
    // lifespan rules need these bounds to tell inside, between and beyond apart.
    FillSectionStructureInfo(el.sections[0].info, el, 0);
    return el;
}

// The second argument matters for verMECO2020, where it decides between rule sets 1 and 2; the
// other options keep their defaults.
TLCACalcOptions Opts(TLCACalcVersion v, TLCA2032Version ct = TLCA2032Version::ct2032_Old)
{
    TLCACalcOptions o;
    o.calcVersion = v;
    o.ct2032version = ct;
    return o;
}

} // namespace

TEST(LCAFixedLifespans, RuleSetByCalcVersion)
{
    using V = TLCACalcVersion;
    const struct {
        V v;
        TLCA2032Version ct;
        int r;
    } rows[] = {
        {V::verMECO2011, TLCA2032Version::ct2032_2020, 0}, {V::verMECO2016, TLCA2032Version::ct2032_Old, 0},
        {V::verMECO2018, TLCA2032Version::ct2032_2020, 1}, {V::verMECO2020, TLCA2032Version::ct2032_Old, 1},
        {V::verMECO2020, TLCA2032Version::ct2032_2020, 2}, {V::verMECO2021, TLCA2032Version::ct2032_Old, 2},
        {V::verMECO2023, TLCA2032Version::ct2032_Old, 2},
    };
    // Versions up to 2016 give rule set 0 and 2018 gives 1, even with ct2032_2020. From 2021 on it
    // is 2, even with ct2032_Old.
    for (const auto &row : rows)
        EXPECT_EQ(LCALifespanRuleSet(Opts(row.v, row.ct)), row.r) << Ord(row.v) << " " << Ord(row.ct);
}

TEST(LCAFixedLifespans, StructureBounds)
{
    // Indexes 1, 3 and 4 are structural, so the outer bounds are 1 and 4 although layer 2 between
    // them is not. Of these only 3 and 4 bear, which gives the narrower pair.
    TLCAElement el =
        MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{N}, {NB}, {N}, {B}, {B}, {N}});
    const TISec &s = el.sections[0].info;
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.min_struct, 1);
    EXPECT_EQ(s.max_Struct, 4);
    EXPECT_EQ(s.min_bearing_struct, 3);
    EXPECT_EQ(s.max_bearing_struct, 4);

    // Without structural layers the four bounds are -1, while the section index is still filled
    // in.
    TLCAElement none = MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{N}, {N}});
    EXPECT_EQ(none.sections[0].info, (TISec{0, -1, -1, -1, -1}));
    // The element has only section 0, so asking for index 1 must report failure.
    TISec untouched;
    EXPECT_FALSE(FillSectionStructureInfo(untouched, none, 1));
}

TEST(LCAFixedLifespans, LayerLifespanTable)
{
    FakeCategories cats(
        {{Guid(11), QStringLiteral("11")}, {Guid(15), QStringLiteral("15")}, {Guid(5), QStringLiteral("5")}});
    using T = TLCAElementType;
    using A = TLCAAgainst;
    const auto v2023 = Opts(TLCACalcVersion::verMECO2023);
    const auto v2016 = Opts(TLCACalcVersion::verMECO2016);
    const auto v2020old = Opts(TLCACalcVersion::verMECO2020, TLCA2032Version::ct2032_Old);
    const auto v2020new = Opts(TLCACalcVersion::verMECO2020, TLCA2032Version::ct2032_2020);
    const QString named = QStringLiteral("{406B9ED4-C9C0-41E2-B945-7844C7313250}");

    struct Row {
        const char *what;
        TLCAElement el;
        int layer;
        TLCACalcOptions opts;
        int expected;
    };
    // Only the GUID of the bearing layer changes here, so the two rows using this wall show its
    // effect: 40 under rule set 0, but the full 60 under rule set 2.
    TLCAElement namedWall = MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N}});
    namedWall.sections[0].materials[1].input.guid = TGUID::fromString(named);

    // Labels r0 and r2 name the rule set that the row's version selects. Rows often differ in one
    // input to isolate one rule: a category 15 layer beyond the structure lowers an outer finish
    // from 40 to 30, a category 11 layer beside it brings back 40, and a 15 on the inner side has
    // no effect. For roofs, slopes 5 and 10 give 30 while 20 gives 40; NaN, for which ordered
    // comparisons are false, lands with the steep roof.
    const Row rows[] = {
        // The one-wall example: plaster inside, bearing concrete, EPS outside.
        {"plaster", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N, 5}}), 0, v2023, 30},
        {"concrete", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N, 5}}), 1, v2023, 60},
        {"EPS", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N, 5}}), 2, v2023, 40},
        {"between two structural layers", MakeElement(T::LCAWall, A::LCAagExt, {{NB}, {N}, {NB}, {N}}), 1,
         v2023, 40},
        {"beyond, category 15", MakeElement(T::LCAWall, A::LCAagExt, {{B}, {N, 15}, {N}}), 2, v2023, 30},
        {"beyond, 15 and 11", MakeElement(T::LCAWall, A::LCAagExt, {{B}, {N, 15}, {N, 11}}), 2, v2023, 40},
        {"category 15 inside only", MakeElement(T::LCAWall, A::LCAagExt, {{N, 15}, {B}, {N}}), 2, v2023, 40},
        {"wall on ground beyond, r0", MakeElement(T::LCAWall, A::LCAagGrd, {{B}, {N}}), 1, v2016, 40},
        {"wall on ground beyond, r2", MakeElement(T::LCAWall, A::LCAagGrd, {{B}, {N}}), 1, v2023, 60},
        {"named bearing, r0", namedWall, 1, v2016, 40},
        {"named bearing, r2", namedWall, 1, v2023, 60},
        {"flat roof finish", MakeElement(T::LCARoof, A::LCAagExt, {{B}, {N}}, 5), 1, v2023, 30},
        {"roof slope 10", MakeElement(T::LCARoof, A::LCAagExt, {{B}, {N}}, 10), 1, v2023, 30},
        {"steep roof finish", MakeElement(T::LCARoof, A::LCAagExt, {{B}, {N}}, 20), 1, v2023, 40},
        {"roof slope NaN", MakeElement(T::LCARoof, A::LCAagExt, {{B}, {N}}, std::nan("")), 1, v2023, 40},
        {"roof inside, 2020 old", MakeElement(T::LCARoof, A::LCAagExt, {{N}, {B}}), 0, v2020old, 40},
        {"roof inside, 2020 2020", MakeElement(T::LCARoof, A::LCAagExt, {{N}, {B}}), 0, v2020new, 30},
        {"roof non-bearing structure r2", MakeElement(T::LCARoof, A::LCAagExt, {{NB}, {N}}), 0, v2023, 40},
        {"roof non-bearing structure r0", MakeElement(T::LCARoof, A::LCAagExt, {{NB}, {N}}), 0, v2016, 60},
        {"floor without structure vs znh", MakeElement(T::LCAFloor, A::LCAagZnh, {{N}, {N}}), 0, v2023, 30},
        {"floor without structure vs ground", MakeElement(T::LCAFloor, A::LCAagGrd, {{N}, {N}}), 1, v2023,
         60},
        {"floor vs ext beyond, r0", MakeElement(T::LCAFloor, A::LCAagExt, {{B}, {N, 15}}), 1, v2016, 40},
        {"floor vs ext beyond, 15", MakeElement(T::LCAFloor, A::LCAagExt, {{B}, {N, 15}}), 1, v2023, 30},
        {"window", MakeElement(T::LCAWindow, A::LCAagExt, {{B}}), 0, v2023, 30},
        {"internal wall bearing", MakeElement(T::LCAIntWall, A::LCAagInt, {{B}, {N}}), 0, v2023, 60},
        {"internal wall finish", MakeElement(T::LCAIntWall, A::LCAagInt, {{B}, {N}}), 1, v2023, 30},
        {"internal floor structure", MakeElement(T::LCAIntFloor, A::LCAagInt, {{NB}, {N}}), 0, v2023, 40},
        {"internal floor finish", MakeElement(T::LCAIntFloor, A::LCAagInt, {{NB}, {N}}), 1, v2023, 30},
        {"BTK", MakeElement(T::LCABTK, A::LCAagExt, {{N}}), 0, v2023, 60},
        {"layer index beyond", MakeElement(T::LCAWall, A::LCAagExt, {{N}}), 5, v2023, 60},
    };
    // The 60 is the lifespan handed in, and a bearing layer gets it back. Layer index 5 in a
    // one-layer section also yields 60 instead of reading past the list.
    for (const Row &row : rows)
        EXPECT_EQ(GetFixedLayerLifespan(row.el, 0, row.layer, 60, row.opts), row.expected) << row.what;
    EXPECT_EQ(GetFixedLayerLifespan(rows[0].el, 3, 0, 60, v2023), 60) << "section index beyond";
}

TEST(LCAFixedLifespans, CategoryTestsSkipUnknownAndNeedASource)
{
    TLCAElement el = MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{B}, {N, 15}, {N, 99}});
    // Has to run before a FakeCategories exists: with no module to ask, the answer is false even
    // though the layer carries Guid(15).
    EXPECT_FALSE(SectionHasOuterCategory15(el.sections[0])) << "no module";
    // Guid(99) gets no row, so that layer is passed over without hiding the 15 before it. The
    // trailing space in the second category keeps it from being equal to "11".
    FakeCategories cats({{Guid(15), QStringLiteral("15")}, {Guid(16), QStringLiteral("11 ")}});
    EXPECT_TRUE(SectionHasOuterCategory15(el.sections[0]));
    EXPECT_FALSE(SectionHasOuterCategory11(el.sections[0]));
    // Categories compare exactly.
    TLCAElement spaced =
        MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{B}, {N, 15}, {N, 16}});
    EXPECT_TRUE(SectionHasOuterCategory15(spaced.sections[0]));
}

TEST(LCAFixedLifespans, ElementMinimum)
{
    TLCACalcOptions o = Opts(TLCACalcVersion::verMECO2023);
    TLCAElement empty;
    // With no layer to lower it, the minimum keeps its starting value, the largest int. A caller
    // has to expect this for an empty element.
    EXPECT_EQ(GetElementMinFixedLifespan(empty, 60, o), std::numeric_limits<int>::max());

    TLCAElement el = MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{N}, {B}, {N}});
    // The three layers give 30, 60 and 40, so the minimum is 30. That needs max_Struct to be 1
    // again, which the next check reads back from the element itself.
    el.sections[0].info = TISec(); // filled again by the routine
    EXPECT_EQ(GetElementMinFixedLifespan(el, 60, o), 30);
    EXPECT_EQ(el.sections[0].info.max_Struct, 1);

    // Passing 80 instead of 60 shows that a bearing layer takes the lifespan handed in, not a
    // constant.
    TLCAElement bearingOnly = MakeElement(TLCAElementType::LCAWall, TLCAAgainst::LCAagExt, {{B}});
    EXPECT_EQ(GetElementMinFixedLifespan(bearingOnly, 80, o), 80);
}

TEST(LCAFixedLifespans, NamedGuids)
{
    // The text overload compares letter case: the upper-case form matches and the same GUID in
    // lower case does not.
    EXPECT_TRUE(IsFixedLifespanGuid(QStringLiteral("{45766F6B-BC17-4725-B939-23AA76838736}")));
    EXPECT_FALSE(IsFixedLifespanGuid(QStringLiteral("{45766f6b-bc17-4725-b939-23aa76838736}")));
    // Parsing drops the letter case, so a TGUID made from lower-case text still matches.
    EXPECT_TRUE(
        IsFixedLifespanGuid(TGUID::fromString(QStringLiteral("{27b5089e-6003-4920-991a-0bcc005b9434}"))));
}

TEST(LCAFixedLifespans, OuterCategoryMemoAnswersAsEachLayerAsking)
{
    FakeCategories cats({{Guid(15), QStringLiteral("15")}, {Guid(11), QStringLiteral("11")}});
    using T = TLCAElementType;
    using A = TLCAAgainst;
    const TLCACalcOptions v2023 = Opts(TLCACalcVersion::verMECO2023);
    const TLCACalcOptions v2016 = Opts(TLCACalcVersion::verMECO2016);
    const struct {
        const char *what;
        TLCAElement el;
        TLCACalcOptions opts;
    } rows[] = {
        {"wall, 15 outside", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N, 15}, {N}, {N}}), v2023},
        {"wall, 11 beside 15", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N, 15}, {N, 11}, {N}}),
         v2023},
        {"wall, none known", MakeElement(T::LCAWall, A::LCAagExt, {{N}, {B}, {N}, {N, 99}}), v2023},
        {"wall, no structure", MakeElement(T::LCAWall, A::LCAagExt, {{N, 15}, {N}, {N}}), v2023},
        {"floor vs outside", MakeElement(T::LCAFloor, A::LCAagExt, {{N}, {NB}, {N, 15}, {N}}), v2023},
        {"floor vs outside r0", MakeElement(T::LCAFloor, A::LCAagExt, {{N}, {NB}, {N, 15}, {N}}), v2016},
    };
    for (const auto &row : rows) {
        // A new memo for each element, shared by its layers: what it remembers about the outer
        // categories belongs to one section and would be wrong for the next row.
        TOuterCategoryMemo memo;
        for (int j = 0; j < row.el.sections[0].materials.size(); ++j)
            EXPECT_EQ(GetFixedLayerLifespan(row.el, 0, j, 60, row.opts, &memo),
                      GetFixedLayerLifespan(row.el, 0, j, 60, row.opts))
                << row.what << ", layer " << j;
    }

    // A GUID rewritten between two layers counts once the memo is reset.
    TLCAElement el = MakeElement(T::LCAWall, A::LCAagExt, {{B}, {N, 15}, {N}});
    // Layer 1 is the category 15 layer itself and gets 30. Once its GUID is cleared no outer 15 is
    // left, so layer 2 gets 40; the Reset keeps the memo from answering with what it learned
    // before the change.
    TOuterCategoryMemo memo;
    EXPECT_EQ(GetFixedLayerLifespan(el, 0, 1, 60, v2023, &memo), 30);
    el.sections[0].materials[1].input.guid = TGUID();
    memo.Reset();
    EXPECT_EQ(GetFixedLayerLifespan(el, 0, 2, 60, v2023, &memo), 40);
    EXPECT_EQ(GetFixedLayerLifespan(el, 0, 2, 60, v2023), 40);
}
