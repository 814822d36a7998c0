// Which elements the LCA report lists, in which order, and which of them
// share one construction model.

#include "results/ReportModels.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using T = TLCAElementType;
using A = TLCAAgainst;

// Two layers count as equal only if they are built from the same thickness and code. The code sets
// both the guid and the density: code 7 gives a guid ending in 000000000007, zero-padded to twelve
// decimal digits, and a density of 1007.
TLCAMaterial Layer(double thickness, int code)
{
    TLCAMaterial m;
    m.input.thickness = thickness;
    m.input.guid = TGUID(QStringLiteral("{5A1E0000-0000-4000-8000-%1}").arg(code, 12, 10, QLatin1Char('0')));
    m.input.density = 1000 + code;
    m.input.structure = TLCATypeStructure::structNotBearing;
    return m;
}

// Calls that differ only in name yield elements of identical build, so a case that alters one
// field afterwards tests that field alone. The zone category is non-zero because the quick
// calculation drops elements whose category is 0.
TLCAElement Element(const QString &name, T typ, A against = A::LCAagExt)
{
    TLCAElement e;
    e.input.name = name;
    e.input.typ = typ;
    e.input.against = against;
    e.input.area = 10;
    e.input.parentZoneCateg = 1;
    TLCASection s;
    s.input.areaPercent = 1;
    // The three layers differ in thickness, guid and density, so exchanging any two of them gives
    // a different sequence.
    s.materials = {Layer(0.01, 1), Layer(0.2, 2), Layer(0.015, 3)};
    e.sections = {s};
    return e;
}

// The names and ids run in parallel, one entry per listed element. The models hold pointers to
// elements of the building given to List, so that building must outlive the listing and keep its
// elements in place.
struct TListing {
    QStringList names;
    QStringList ids;
    std::array<TReportModels, ReportModelFamilyCount> models;
};

// Runs listing and grouping in sequence: the sorted element list comes first, because the models
// are built from it, then one pass per family fills that family's models.
TListing List(const TLCABuilding &building, const TLCACalcOptions &options = {})
{
    TListing out;
    TReportElementList list;
    ListReportElements(building, list, options);
    // Declared outside the loop on purpose: each pass writes only the entries of its own family,
    // so the ids are complete only after the last one.
    TTabModelIDs ids;
    for (int f = 0; f < ReportModelFamilyCount; ++f)
        BuildReportModels(list, ids, ReportModelFamilies[std::size_t(f)].types, true, false,
                          out.models[std::size_t(f)]);
    // Taken from the list rather than the building, so that sorting and left-out elements show up
    // in the names.
    for (const TLCAElement *e : list)
        out.names << e->input.name;
    out.ids = ids;
    return out;
}

struct TCase {
    const char *what;
    // Receives a default building and default options and changes them in place; a case that needs
    // no option leaves the second argument alone.
    std::function<void(TLCABuilding &, TLCACalcOptions &)> build;
    QStringList names; // the report list, in order
    QStringList ids;   // the model id of each entry
};

} // namespace

TEST(ReportModels, GroupsElementsBuiltTheSameWay)
{
    const TCase cases[] = {
        {"names, counts and areas do not count",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement a = Element("Nord", T::LCAWall);
             TLCAElement s = Element("Sud", T::LCAWall);
             s.input.nb = 3;
             s.input.area = 42;
             s.input.parentZoneCateg = 2;
             // Added in reverse, so the expected names also prove the sorting. Both walls get
             // Env_0 despite the different count, area and zone category.
             b.elements = {s, a};
         },
         {"Nord", "Sud"},
         {"Env_0", "Env_0"}},
        {"lifespans and results do not count",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement a = Element("A", T::LCAWall);
             TLCAElement c = Element("B", T::LCAWall);
             c.sections[0].materials[1].info.lifeSpan = 80;
             c.sections[0].materials[1].input.lifespan = 80;
             c.output.impTotal[1] = 123;
             c.sections[0].materials[0].output.impTotal[2] = 4;
             b.elements = {a, c};
         },
         {"A", "B"},
         {"Env_0", "Env_0"}},
        {"a wall and a roof of the same layers are two models",
         [](TLCABuilding &b, TLCACalcOptions &) {
             // The layers are the same and both types belong to the envelope family, so only the
             // type can separate Env_0 from Env_1.
             b.elements = {Element("Toit", T::LCARoof), Element("Mur", T::LCAWall)};
         },
         {"Mur", "Toit"},
         {"Env_0", "Env_1"}},
        {"the slope and against count",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement sloped = Element("B", T::LCARoof);
             sloped.input.slope = 30;
             // B differs from A only by its slope and C only by what it lies against, and either
             // difference is enough for a new model.
             b.elements = {Element("A", T::LCARoof), sloped, Element("C", T::LCARoof, A::LCAagZnh)};
         },
         {"A", "B", "C"},
         {"Env_0", "Env_1", "Env_2"}},
        {"layers in another order",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement c = Element("B", T::LCAWall);
             // The set of layers and the total thickness of 0.225 stay the same; only the
             // positions change. Layers are therefore compared position by position.
             std::swap(c.sections[0].materials[0], c.sections[0].materials[2]);
             b.elements = {Element("A", T::LCAWall), c};
         },
         {"A", "B"},
         {"Env_0", "Env_1"}},
        {"sections in another order",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement a = Element("A", T::LCAWall);
             a.sections[0].input.areaPercent = 0.8;
             TLCASection frame;
             frame.input.areaPercent = 0.2;
             frame.materials = {Layer(0.1, 7)};
             a.sections.append(frame);
             // Copied after the second section is appended, so both elements own the same 0.8 and
             // 0.2 sections and differ only in their order.
             TLCAElement c = a;
             c.input.name = "B";
             std::swap(c.sections[0], c.sections[1]);
             b.elements = {a, c};
         },
         {"A", "B"},
         {"Env_0", "Env_1"}},
        {"a layer with manufacturer data and one without",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement c = Element("B", T::LCAWall);
             c.sections[0].materials[1].input.isMatDBManuf = true;
             b.elements = {Element("A", T::LCAWall), c};
         },
         {"A", "B"},
         {"Env_0", "Env_1"}},
        {"manufacturer impacts count when the first layer has manufacturer data",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement a = Element("A", T::LCAWall);
             a.sections[0].materials[1].input.isMatDBUser = true;
             a.sections[0].materials[1].input.impMatDB.impTotal[1] = 5;
             TLCAElement c = a;
             c.input.name = "B";
             c.sections[0].materials[1].input.impMatDB.impTotal[1] = 6;
             // Copied from A, so it carries the value 5 again and returns to Env_0 although B,
             // with 6, opened Env_1 in between. An element is matched against all earlier models,
             // not just the latest one.
             TLCAElement d = a;
             d.input.name = "C";
             b.elements = {a, c, d};
         },
         {"A", "B", "C"},
         {"Env_0", "Env_1", "Env_0"}},
        {"manufacturer impacts without manufacturer data do not count",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement c = Element("B", T::LCAWall);
             // Neither manufacturer flag is set on this layer, so the differing value is ignored
             // and both walls share Env_0.
             c.sections[0].materials[1].input.impMatDB.impTotal[1] = 6;
             b.elements = {Element("A", T::LCAWall), c};
         },
         {"A", "B"},
         {"Env_0", "Env_0"}},
        {"a NaN equals nothing, not even itself",
         [](TLCABuilding &b, TLCACalcOptions &) {
             TLCAElement a = Element("A", T::LCAWall);
             a.sections[0].materials[0].input.density = std::numeric_limits<double>::quiet_NaN();
             // An exact copy, NaN included, still gets its own model. A bytewise comparison, or a
             // shortcut that treats copies as equal, would merge the two and break this case.
             TLCAElement c = a;
             c.input.name = "B";
             b.elements = {a, c};
         },
         {"A", "B"},
         {"Env_0", "Env_1"}},
        {"internal walls: against a non-heated zone a model, against the inside none",
         [](TLCABuilding &b, TLCACalcOptions &) {
             // The wall against the inside stays in the list with an empty id and uses up no
             // number, so the next one starts at Int_0.
             b.elements = {Element("Cloison", T::LCAIntWall, A::LCAagInt),
                           Element("Mur cave", T::LCAIntWall, A::LCAagZnh)};
         },
         {"Cloison", "Mur cave"},
         {"", "Int_0"}},
        {"given-whole elements have no model",
         [](TLCABuilding &b, TLCACalcOptions &) { b.elements = {Element("BTK", T::LCABTK)}; },
         {"BTK"},
         {""}},
        {"every family counts from 0",
         [](TLCABuilding &b, TLCACalcOptions &) {
             // Type outranks name in the sorting: Dalle would come first alphabetically but is
             // listed last. Walls and roofs share one counter, hence Env_1 for the roof, while
             // windows, doors and internal elements each start again at 0.
             b.elements = {Element("Porte", T::LCADoor), Element("Mur", T::LCAWall),
                           Element("Fenêtre", T::LCAWindow), Element("Toit", T::LCARoof),
                           Element("Dalle", T::LCAIntFloor, A::LCAagZnh)};
         },
         {"Mur", "Toit", "Fenêtre", "Porte", "Dalle"},
         {"Env_0", "Env_1", "Window_0", "Door_0", "Int_0"}},
        {"the quick calculation leaves out elements without zone category",
         [](TLCABuilding &b, TLCACalcOptions &o) {
             TLCAElement cellar = Element("Cave", T::LCAWall, A::LCAagGrd);
             // Category 0 together with the quick calculation removes the element before models
             // are built, so it takes no number and the remaining wall is Env_0.
             cellar.input.parentZoneCateg = 0;
             b.elements = {cellar, Element("Mur", T::LCAWall)};
             o.useQuickCalc = true;
         },
         {"Mur"},
         {"Env_0"}},
        {"names sort by code unit, upper case first",
         [](TLCABuilding &b, TLCACalcOptions &) {
             // In UTF-16 this character is the pair D83C DFE0. Its first unit is below FFFD, so it
             // sorts before U+FFFD although its code point is higher; a comparison by code point
             // would reverse the two.
             TLCAElement surrogate = Element(QString::fromUtf16(u"\U0001F3E0"), T::LCAWall);
             TLCAElement last = Element(QString::fromUtf16(u"\uFFFD"), T::LCAWall);
             b.elements = {Element("b", T::LCAWall), last, Element("a", T::LCAWall), surrogate,
                           Element("B", T::LCAWall)};
         },
         {"B", "a", "b", QString::fromUtf16(u"\U0001F3E0"), QString::fromUtf16(u"\uFFFD")},
         {"Env_0", "Env_0", "Env_0", "Env_0", "Env_0"}},
        {"an empty building", [](TLCABuilding &, TLCACalcOptions &) {}, {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Building and options are created anew for each case, so a setting such as the quick
        // calculation cannot leak into the next one.
        TLCABuilding building;
        TLCACalcOptions options;
        c.build(building, options);
        const TListing got = List(building, options);
        EXPECT_EQ(got.names, c.names);
        EXPECT_EQ(got.ids, c.ids);
    }
}

TEST(ReportModels, ModelsPointIntoTheBuildingAndNumberPerFamily)
{
    TLCABuilding b;
    // Sorted, this becomes Mur, Mur 2, Toit, Porte. Mur 2 joins the model of Mur, which leaves two
    // envelope models and one door model.
    b.elements = {Element("Mur", T::LCAWall), Element("Toit", T::LCARoof), Element("Porte", T::LCADoor),
                  Element("Mur 2", T::LCAWall)};
    const TListing got = List(b);
    // Stops the test on a wrong size, since the lines below index into the models.
    ASSERT_EQ(got.models[ReportFamilyEnvelope].size(), 2);
    EXPECT_EQ(got.models[ReportFamilyEnvelope][0].id, "Env_0");
    EXPECT_EQ(got.models[ReportFamilyEnvelope][0].display, "Env_0");
    // Compares addresses, not contents: a model must refer to the building's own element, and to
    // the first one listed in its group.
    EXPECT_EQ(got.models[ReportFamilyEnvelope][0].el, &b.elements[0]);
    EXPECT_EQ(got.models[ReportFamilyEnvelope][1].el, &b.elements[1]);
    ASSERT_EQ(got.models[ReportFamilyDoors].size(), 1);
    EXPECT_EQ(got.models[ReportFamilyDoors][0].id, "Door_0");
    EXPECT_TRUE(got.models[ReportFamilyInternal].isEmpty());
    EXPECT_TRUE(got.models[ReportFamilyWindows].isEmpty());
}

// Elements of equal type and name keep their building order, so the element
// that stands for a model, and with it the model's numbers, never change
// from one run to the next.
TEST(ReportModels, EqualTypeAndNameKeepTheirBuildingOrder)
{
    TLCABuilding b;
    // Forty equal sort keys, because an unstable sort may happen to leave a short list in order.
    for (int i = 0; i < 40; ++i) {
        TLCAElement e = Element("Mur", T::LCAWall);
        e.input.area = i + 1; // tells them apart
        // Thickness cycles through 0.01, 0.02 and 0.03, so elements 0, 3, 6 and so on share one
        // model, and three models result.
        e.sections[0].materials[0].input.thickness = 0.01 * (i % 3 + 1);
        b.elements.append(e);
    }
    TReportElementList list;
    ListReportElements(b, list, {});
    ASSERT_EQ(list.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(list[i], &b.elements[i]) << i;
    TTabModelIDs ids;
    TReportModels models;
    BuildReportModels(list, ids, ReportModelFamilies[ReportFamilyEnvelope].types, true, false, models);
    ASSERT_EQ(models.size(), 3);
    // Elements 1, 4, 7 and so on all fit this model; the earliest in building order must stand for
    // it.
    EXPECT_EQ(models[1].el, &b.elements[1]);
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"Env_0", "Env_1", "Env_2", "Env_0"}));
}

// One id array serves the four families; an entry outside a family keeps
// what an earlier family wrote.
TEST(ReportModels, OneIdArrayAcrossTheFamilies)
{
    TReportElementList list;
    TLCAElement wall = Element("Mur", T::LCAWall);
    TLCAElement inside = Element("Cloison", T::LCAIntWall, A::LCAagInt);
    // Filled by hand, without ListReportElements, so the order is fixed here and the pointers
    // refer to locals that live until the end of the test.
    list = {&wall, &inside};
    TTabModelIDs ids;
    TReportModels env, internal;
    BuildReportModels(list, ids, ReportModelFamilies[ReportFamilyEnvelope].types, true, false, env);
    BuildReportModels(list, ids, ReportModelFamilies[ReportFamilyInternal].types, true, false, internal);
    EXPECT_EQ(ids, (QStringList{"Env_0", ""}));
    // Asked for, elements against the inside get models too.
    BuildReportModels(list, ids, ReportModelFamilies[ReportFamilyInternal].types, false, true, internal);
    // The wall is outside the internal family, so its Env_0 survives both internal passes, while
    // the empty entry is now replaced.
    EXPECT_EQ(ids, (QStringList{"Env_0", "Int_0"}));
}

// Types with the same prefix share a numbering. Captions are not unique: an outer and an internal
// wall are both "Mur", and only the prefix tells them apart.
TEST(ReportModels, PrefixesAndCaptions)
{
    const struct {
        T typ;
        const char *prefix;
        const char *caption;
    } rows[] = {
        {T::LCAWall, "Env", "Mur"},          {T::LCARoof, "Env", "Plafond"},
        {T::LCAFloor, "Env", "Plancher"},    {T::LCAWindow, "Window", "Fenêtre"},
        {T::LCADoor, "Door", "Porte"},       {T::LCAIntWall, "Int", "Mur"},
        {T::LCAIntFloor, "Int", "Plancher"}, {T::LCABTK, "", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(Ord(r.typ));
        // Both sides are compared as decoded text, which matters for the accented caption
        // "Fenêtre".
        EXPECT_EQ(ReportModelPrefix(r.typ), QString::fromUtf8(r.prefix));
        EXPECT_EQ(ReportElementTypeCaption(r.typ), QString::fromUtf8(r.caption));
    }
}
