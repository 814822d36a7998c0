/*
 * Checks how TMaterialList fills an LCA element from a construction string, a construction entry
 * or a catalogue variation, how failures are reported, and how the result becomes XML. Each
 * fixture test starts from a freshly loaded list and builds its elements with one helper; most
 * compare whole elements, so unwanted side effects show up too. Error text is passed by reference
 * and grows over calls. The last test needs no library: it orders the children of a hand-built XML
 * node.
 */
#include "support/FakeLCAIndicators.h"
#include "support/MaterialFakes.h"

#include "LibraryFolders.h"
#include "common/SimpleXml.h"

#include "materials/Construction.h"
#include "materials/ElementLayerXml.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"

#include <gtest/gtest.h>

namespace
{

const QString Var1 = QStringLiteral("24000000-0000-0000-0000-000000000001");
const QString Var2 = QStringLiteral("24000000-0000-0000-0000-000000000002");
const QString BtkEntry = QStringLiteral("20000000-0000-0000-0000-000000000004");
const QString ConsEntry = QStringLiteral("20000000-0000-0000-0000-000000000005");
const QString SimpleEntry = QStringLiteral("20000000-0000-0000-0000-000000000001");

// Members are destroyed in reverse order, so the list goes before the hosts, and the hosts before
// the fakes they were built from. Keep that order when adding members.
class MaterialListLCATest : public ::testing::Test
{
  protected:
    LibraryFolders folders;
    FakeMaterialAppCore core;
    FakeLCAIndicators indicators;
    TScopedHost<IMaterialAppCore> g1{core};
    TScopedHost<IAppTexts> g1Texts{core};
    TScopedHost<ILCAIndicatorSource> g2{indicators};
    std::unique_ptr<TMaterialList> list;
    TPirdCalcOptions opts;

    void SetUp() override
    {
        folders.addToMain("matlookup/main/lookup.cel", QStringLiteral("lookup.cel"));
        list = folders.load();
        opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    }

    // Id and category are fixed, so two calls with the same name and area give equal elements,
    // which the tests use to compare whole elements. The default area of 1 matters, as an area of
    // zero or less makes the fill do nothing.
    static TLCAElement element(const QString &name, double area = 1)
    {
        TLCAElement el;
        el.id = QStringLiteral("E1");
        el.input.name = name;
        el.input.category = QStringLiteral("cat");
        el.input.area = area;
        return el;
    }

    // Takes the string from the library's own entry, so that the string route and the id route
    // start from the same data. The static_cast is unchecked: ConsEntry has to stay a construction
    // entry of lookup.cel.
    QString consString() const
    {
        int listId = -1;
        auto *cons = static_cast<TConstructionMaterialDB *>(list->FindMaterialDB(ConsEntry, listId, false));
        return cons->construction()->Construction;
    }

    // In these tests calcType 1 reads the string in cons, and 2 looks up matDB, where cons picks
    // the variation if that entry is a catalogue. Errors are appended to err, so a reused variable
    // keeps its earlier lines.
    bool fill(TLCAElement &el, int calcType, QString &err, const QString &matDB, const QString &cons)
    {
        return list->FillLCAFromElem(el, calcType, err, TLCACalcVersion::verMECO2016, opts, matDB, cons);
    }
};

} // namespace

TEST_F(MaterialListLCATest, ConstructionEntryFillsLikeItsString)
{
    TLCAElement byString = element(QStringLiteral("Mur"));
    QString err1;
    EXPECT_TRUE(fill(byString, 1, err1, QString(), consString()));
    ASSERT_EQ(byString.sections.size(), 2);
    EXPECT_DOUBLE_EQ(byString.sections[0].input.areaPercent, 0.25);
    EXPECT_DOUBLE_EQ(byString.sections[1].input.areaPercent, 0.75);
    EXPECT_EQ(byString.sections[0].materials.size(), 3);
    EXPECT_EQ(byString.sections[1].materials.size(), 2);
    EXPECT_DOUBLE_EQ(byString.sections[0].materials[2].input.thickness, 0.175);

    TLCAElement byId = element(QStringLiteral("Mur"));
    QString err2;
    // The id may carry a country suffix; the string argument is ignored.
    EXPECT_TRUE(
        fill(byId, 2, err2, QStringLiteral(" ") + ConsEntry + QStringLiteral(".CH"), QStringLiteral("junk")));
    EXPECT_EQ(byId, byString);
    EXPECT_EQ(err2, err1);
}

TEST_F(MaterialListLCATest, CatalogueVariationGivesTheWholeImpacts)
{
    TLCAElement el = element(QStringLiteral("Système"));
    QString err;
    EXPECT_TRUE(fill(el, 2, err, BtkEntry, Var1 + QStringLiteral(".CH")));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(el.input.typ, TLCAElementType::LCABTK);
    const TLCAPhasesOutput &b = el.input.impactsBTK;
    // Positions count from 1 and the array from 0: position 1 is checked against expected[0] =
    // 5000. With nothing for replacement, the total equals the manufacturing value.
    const double expected[] = {5000, 120, 8, 0};
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        EXPECT_DOUBLE_EQ(b.impManufacturing[p], expected[p - 1]);
        EXPECT_DOUBLE_EQ(b.impTotal[p], expected[p - 1]);
        EXPECT_DOUBLE_EQ(b.impReplacement[p], 0);
    }
    EXPECT_TRUE(el.sections.isEmpty());

    // Earlier BTK impacts are cleared, not added to.
    el.input.impactsBTK.impElimination[1] = 7;
    EXPECT_TRUE(fill(el, 2, err, BtkEntry, Var1));
    EXPECT_DOUBLE_EQ(el.input.impactsBTK.impElimination[1], 0);
    // Still 5000 after the second fill; adding to the first result would give 10000.
    EXPECT_DOUBLE_EQ(el.input.impactsBTK.impTotal[1], 5000);
}

TEST_F(MaterialListLCATest, FailuresAddOneLineEach)
{
    const QString notFound = QStringLiteral("Donnée de bibliothèque introuvable : ");
    // Each row must return false, append one line after the earlier text and leave the element
    // unchanged. The quoted id tells which lookup failed: an entry of the wrong kind is reported
    // like a missing one, while a missing variation is reported by its own id. An element without
    // a name appears as "construction".
    const struct {
        const char *what;
        int calcType;
        QString matDB;
        QString cons;
        QString name;
        QString error;
    } rows[] = {
        {"variation without manufacturer data", 2, BtkEntry, Var2, QStringLiteral("Système"),
         QStringLiteral("Système: La construction ne contient pas de données LCA\n")},
        {"unnamed element", 2, BtkEntry, Var2, QString(),
         QStringLiteral("construction: La construction ne contient pas de données LCA\n")},
        {"missing entry", 2, QStringLiteral("unknown-id"), Var1, QStringLiteral("Système"),
         QStringLiteral("Système: ") + notFound + QStringLiteral("\"unknown-id\"\n")},
        {"simple entry", 2, SimpleEntry, Var1, QStringLiteral("Système"),
         QStringLiteral("Système: ") + notFound + QLatin1Char('"') + SimpleEntry + QStringLiteral("\"\n")},
        {"missing variation", 2, BtkEntry, QStringLiteral("nope"), QStringLiteral("Système"),
         QStringLiteral("Système: ") + notFound + QStringLiteral("\"nope\"\n")},
        {"no materials", 0, QString(), QString(), QStringLiteral("Mur"),
         QStringLiteral("L'élément ne contient pas de matériauxMur; \n")},
        {"no materials, unnamed", 3, ConsEntry, QString(), QString(),
         QStringLiteral("L'élément ne contient pas de matériauxconstruction; \n")},
    };
    for (const auto &r : rows) {
        TLCAElement el = element(r.name);
        const TLCAElement before = el;
        QString err = QStringLiteral("earlier\n");
        EXPECT_FALSE(fill(el, r.calcType, err, r.matDB, r.cons)) << r.what;
        EXPECT_EQ(err, QStringLiteral("earlier\n") + r.error) << r.what;
        EXPECT_EQ(el, before) << r.what;
    }
}

TEST_F(MaterialListLCATest, ErrorTextsGoThroughTheTranslation)
{
    // Replaces the list from SetUp by one whose translation returns the identifier in angle
    // brackets, so the expected text shows which message was chosen, not its wording.
    list = folders.load([](const QString &ident, const QString &) {
        return QStringLiteral("<") + ident + QStringLiteral(">");
    });
    TLCAElement el = element(QStringLiteral("E"));
    QString err;
    fill(el, 2, err, QStringLiteral("x"), QString());
    fill(el, 2, err, BtkEntry, Var2);
    fill(el, 0, err, QString(), QString());
    EXPECT_EQ(err, QStringLiteral(
                       "E: <LCAWallMatDBNotFound>\"x\"\nE: <LCAWallSineBTKData>\n<LCAWallSineData>E; \n"));
}

TEST_F(MaterialListLCATest, ElementWithoutAreaIsLeftAlone)
{
    for (double area : {0.0, -2.0}) {
        TLCAElement el = element(QStringLiteral("Mur"), area);
        const TLCAElement before = el;
        QString err;
        // With calcType 2 the id "unknown" would add an error for an element that has an area. No
        // error here means that the area is tested before the lookup.
        for (int calcType : {0, 1, 2}) {
            EXPECT_TRUE(fill(el, calcType, err, QStringLiteral("unknown"), consString()));
            EXPECT_EQ(el, before);
        }
        EXPECT_TRUE(err.isEmpty());

        XmlElement parent(QStringLiteral("element"));
        EXPECT_TRUE(list->FillDFXML(&parent, el, err, TLCACalcVersion::verMECO2016, opts, QString(),
                                    consString(), 1));
        EXPECT_EQ(XmlElementText(parent), QStringLiteral("<element><sections/></element>"));
    }
}

TEST_F(MaterialListLCATest, LayerXmlOfACopy)
{
    const TLCAElement el = element(QStringLiteral("Mur"), 12);
    QString err;
    XmlElement parent(QStringLiteral("element"));
    EXPECT_TRUE(
        list->FillDFXML(&parent, el, err, TLCACalcVersion::verMECO2016, opts, ConsEntry, QString(), 2));
    // The caller's element is not touched.
    EXPECT_EQ(el, element(QStringLiteral("Mur"), 12));

    TLCAElement filled = element(QStringLiteral("Mur"), 12);
    QString err2;
    // The expected XML comes by the other route: a separate element is filled from the string with
    // calcType 1, then its sections are written. Both routes give equal elements, so the two texts
    // must agree.
    fill(filled, 1, err2, QString(), consString());
    XmlElement expected(QStringLiteral("element"));
    WriteLCASectionsXml(&expected, filled);
    EXPECT_EQ(XmlElementText(parent), XmlElementText(expected));
    EXPECT_EQ(err, err2);
    const XmlElement *sections = parent.findChild(u"sections");
    ASSERT_NE(sections, nullptr);
    ASSERT_EQ(sections->childCount(), 2);
    EXPECT_EQ(sections->child(1)->findChild(u"areaPercent")->value(), QStringLiteral("0.75"));
    EXPECT_EQ(sections->child(1)->findChild(u"materials")->childCount(), 2);

    // A failed fill still writes the (empty) fragment and answers false.
    XmlElement failed(QStringLiteral("element"));
    EXPECT_FALSE(list->FillDFXML(&failed, el, err, TLCACalcVersion::verMECO2016, opts, BtkEntry, Var2, 2));
    EXPECT_EQ(XmlElementText(failed), QStringLiteral("<element><sections/></element>"));
}

TEST(MaterialListCompareNodes, NamesFirstThenWholeText)
{
    XmlElement root(QStringLiteral("root"));
    auto add = [&](const char *name, const char *value) {
        XmlElement *e = root.addChild(QString::fromLatin1(name));
        e->setValue(QString::fromLatin1(value));
    };
    add("beta", "1");  // 0
    add("ALPHA", "2"); // 1
    add("alpha", "1"); // 2
    add("Beta", "1");  // 3
    // The sign is the wanted order of child a against child b. For 0 and 3 the names are equal
    // once case is ignored, so the full text decides, and there 'b' (98) comes after 'B' (66),
    // giving 1.
    const struct {
        int a, b, sign;
    } rows[] = {
        {0, 1, 1},              // beta > ALPHA by name, case ignored
        {1, 0, -1}, {1, 2, -1}, // same name: "<ALPHA>2..." < "<alpha>1..."
        {0, 0, 0},  {0, 3, 1},  // same name, texts differ only in case
        {0, 9, 0},              // out of range
    };
    for (const auto &r : rows) {
        const int c = TMaterialList::CompareNodes(&root, r.a, r.b);
        // Only the sign counts, not the size: a result of 5 gives 1 - 0 = 1, and -5 gives 0 - 1 =
        // -1.
        EXPECT_EQ((c > 0) - (c < 0), r.sign) << r.a << " " << r.b;
    }
    EXPECT_EQ(TMaterialList::CompareNodes(nullptr, 0, 0), 0);
}
