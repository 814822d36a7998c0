// The LCAreport document of a calculated building: whole documents against
// stored references, then the rules that the sample buildings do not reach.

#include "ReportXmlFixture.h"

#include "common/XmlUtils.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/Luxembourg.h"
#include "results/ReportXmlFormats.h"

#include <QSet>

namespace
{

// Writes building reports and checks them in two ways: calculated buildings against stored
// reference documents, and single rules on a small building whose results are set by hand. Most
// rule tests call Connect first, since the writer needs the reference data, then change the
// records that a rule depends on, write, parse, and read values by path. Unit type, lifespan and
// floor area together decide the divisor of the figures, so many expected numbers follow from the
// values in SmallBuilding. The last tests use a writer that throws on demand, to show what then
// reaches the document and the messages.
class LCAReportXmlTest : public ReportXmlFixture
{
  protected:
    // The sample data of the demonstration project, for buildings made here.
    TLCACalcOptions SampleOptions()
    {
        TLCACalcOptions o;
        // The calculation version also decides which category names the report uses;
        // SmallBuildingCategoryNames changes it on a copy.
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        o.ct2032version = TLCA2032Version::ct2032_2020;
        return o;
    }

    // A calculated-looking building without calculation: one wall with the
    // given results; the writer reads records only.
    TLCABuilding SmallBuilding()
    {
        TLCABuilding b;
        // Many expected values rest on these numbers: building results per m² and year are divided
        // by 60 x 100 = 6000, layer results by the wall's 50 m² and 60 years, 3000 in all.
        b.input.lifeSpan = 60;
        b.input.catFloorArea[1] = 100;
        TLCAElement wall;
        wall.input.name = QStringLiteral("Mur");
        wall.input.area = 50;
        // Category 1 puts the wall into the envelope list and its construction under mod_envelope.
        wall.input.parentZoneCateg = 1;
        TLCASection s;
        s.input.areaPercent = 1;
        TLCAMaterial m;
        m.input.name = QStringLiteral("Béton");
        m.input.thickness = 0.2;
        // A layer that lasts as long as the building is not replaced.
        m.info.lifeSpan = 60;
        m.info.autoLifespan = 60;
        s.materials = {m};
        wall.sections = {s};
        b.elements = {wall};
        return b;
    }

    std::unique_ptr<XmlDocument> WriteSmall(const TLCABuilding &b, int unitType = 0, bool full = true)
    {
        // The options are always those of SampleOptions; a test with other options has to call
        // Write itself.
        return Parse(Write(b, TLCANorm::cnFreeCh, SampleOptions(), full, unitType));
    }

    QString Ind(TIndPos pos) const { return dm.GetIndicatorName(pos); }
};

QString Text(const XmlDocument &doc, const QString &path, const QString &attr = QString())
{
    // Without an attribute name the text of the element itself is read. A path that leads nowhere
    // gives a marker, which differs from an empty text and from a dash.
    return XmlGetAttr(doc.root(), path, attr, QStringLiteral("<missing>"));
}

QStringList ChildNames(const XmlElement *e)
{
    QStringList names;
    // A null parent gives an empty list, so a missing block fails a comparison and does not crash
    // the test.
    if (e)
        for (const XmlElement *c : e->children())
            names << c->name();
    return names;
}

// The renovation sample: every element of the demonstration house renovated
// except two kept walls of one construction, the first of which (in report
// order) lies in a renovation zone.
void MakeRenovation(TLCABuilding &b)
{
    b.input.workType = TLCAWorkType::wtRenov;
    // All layers are marked before the kept wall is copied. The copy then takes the mark back for
    // itself alone, and the original wall stays renovated.
    for (TLCAElement &e : b.elements)
        for (TLCASection &s : e.sections)
            for (TLCAMaterial &m : s.materials)
                m.input.renovated = true;
    TLCAElement kept = b.elements.at(0);
    for (TLCASection &s : kept.sections)
        for (TLCAMaterial &m : s.materials)
            m.input.renovated = false;
    kept.input.area = 40;
    kept.input.name = QStringLiteral("Façade conservée");
    kept.input.isRenoZone = true;
    // Copied after the layers were reset, so both kept walls have the same construction and differ
    // only in name, area and zone.
    TLCAElement outside = kept;
    outside.input.name = QStringLiteral("Façade conservée, annexe");
    outside.input.area = 25;
    outside.input.isRenoZone = false;
    // Appended last, so the elements of the sample keep their indexes.
    b.elements << kept << outside;
}

} // namespace

// ---------------------------------------------------------------------------
// Whole documents

TEST_F(LCAReportXmlTest, SampleProjectFull)
{
    const TLCABuilding &b = CalculatedSample();
    const QString xml = Write(b, project->LCACalcNorm, project->LCACalcOpts);
    EXPECT_GOLDEN("results/lcareport_sample_full.xml", xml.toUtf8());
    // A failure in one part of the document is reported here while writing goes on, so an empty
    // list means that no part failed.
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
}

TEST_F(LCAReportXmlTest, SampleProjectShort)
{
    const TLCABuilding &b = CalculatedSample();
    // The false asks for the short document.
    const QString xml = Write(b, project->LCACalcNorm, project->LCACalcOpts, false);
    EXPECT_GOLDEN("results/lcareport_sample_short.xml", xml.toUtf8());

    // Only the first indicator, no detail blocks.
    const auto doc = Parse(xml);
    const XmlElement *root = doc->root();
    EXPECT_EQ(ChildNames(root), (QStringList{"building", "meta", "params", "results", "elements", "technical",
                                             "prepwork", "models", "elemTotalRes", "elemTotalImp"}));
    EXPECT_EQ(XmlFindChild(root, "params/calcNorm"), nullptr);
    EXPECT_EQ(XmlFindChild(root, "params/catFloorArea"), nullptr);
    // The second indicator loses its result but keeps its limits in the short form.
    EXPECT_EQ(XmlFindChild(root, "results/" + Ind(2)), nullptr);
    EXPECT_NE(XmlFindChild(root, "results/limit1_" + Ind(2)), nullptr);
    // The block stays as an empty shell with one attribute, so a reader of the document still
    // finds it.
    EXPECT_EQ(XmlFindChild(root, "prepwork")->childCount(), 0);
    EXPECT_EQ(XmlFindChild(root, "prepwork")->attributeCount(), 1);
    const XmlElement *row = XmlFindChild(root, "elements/envelopes/element");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->attributeCount(), 4);
    const XmlElement *layer = XmlFindChild(root, "models/mod_envelope/model/section/material");
    ASSERT_NE(layer, nullptr);
    // Layers are still listed, but without figures, not even for the first indicator.
    EXPECT_FALSE(layer->hasAttribute(Ind(1)));
}

TEST_F(LCAReportXmlTest, QuickCalculationBuilding)
{
    TPirdProject &p = OpenSample();
    p.LCACalcNorm = TLCANorm::cnMinergieEco;
    // A reference into the project: CalcLCA below works with the values set here, and Connect is
    // called once they are complete.
    TLCACalcOptions &o = p.LCACalcOpts;
    o.threshold = TLCAThreshold::limMinergieEco;
    o.useQuickCalc = true;
    o.smallBuilding = TLCASmallBuilding::small1000;
    o.quickParams.intWallType = TLCAIntWallType::iwMassivbau;
    o.quickParams.intWallDegree = TLCAIntWallDegree::degAvg;
    o.quickParams.intWallAvgHeight = 2.6;
    o.quickParams.intFloorType = TLCAIntFloorType::ifBetondecke;
    o.quickParams.intFloorThickness = TLCAIntFloorThickness::ifT4;
    o.quickParams.floorAreaAgainstNH = 80;
    o.quickParams.nhFloorNb = 2;
    o.quickParams.useBHE = true;
    o.quickParams.pvArea = 20;
    o.quickParams.pvPower = 3.5;
    Connect(p.LCACalcNorm, o);
    // The calculation must succeed before writing, since the writer only reads the results stored
    // in the building.
    ASSERT_TRUE(p.CalcLCA(-1)) << qPrintable(p.LCABuilding.output.lcaError);
    const QString xml = Write(p.LCABuilding, p.LCACalcNorm, p.LCACalcOpts);
    EXPECT_GOLDEN("results/lcareport_quick.xml", xml.toUtf8());

    const auto doc = Parse(xml);
    // Compared with the other documents, quickParams, quickCalcResults and energy are present,
    // while technical and prepwork are left out.
    EXPECT_EQ(ChildNames(doc->root()),
              (QStringList{"building", "meta", "params", "quickParams", "results", "elements",
                           "quickCalcResults", "models", "energy", "elemTotalRes", "elemTotalImp"}));
    // Only the envelope keeps an element list in the quick calculation.
    EXPECT_EQ(ChildNames(XmlFindChild(doc->root(), "elements")), QStringList{"envelopes"});
}

TEST_F(LCAReportXmlTest, LuxembourgQuickBuilding)
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2021;
    o.dataVersion = TLCADataVersion::datLux2016;
    // With both switches on, the interior walls and floors come from the options, so the building
    // below needs only a façade and a roof.
    o.LuxOpts.autoIntWall = true;
    o.LuxOpts.autoIntFloor = true;
    o.LuxOpts.avgFloorHeight = 2.7;
    o.LuxOpts.nbFloors = 3;
    o.LuxOpts.intWall = TLuxIntWall::LuxMurIntBriqueEnduitPlatre;
    o.LuxOpts.intFloor = TLuxIntFloor::luxDalleIntBetonCouleeSurPlaceIsolationAcoustiqueChapeCiment;
    Connect(TLCANorm::cnLux, o);

    TLCABuilding b;
    b.input.meta.project = QStringLiteral("Résidence Lux");
    b.input.meta.softwareName = QStringLiteral("Varnok");
    b.input.meta.softwareVersion = QStringLiteral("1.0");
    b.input.lifeSpan = 50;
    b.input.catFloorArea[1] = 240;
    const auto layer = [](const char *guid, const char *name, double thickness, double density,
                          bool insulation) {
        TLCAMaterial m;
        m.input.name = QString::fromUtf8(name);
        m.input.guid = TGUID(QString::fromLatin1(guid));
        m.input.thickness = thickness;
        m.input.density = density;
        // Mass per m² is thickness times density: 0.2 x 2365 = 473 for the first layer.
        m.input.mass = thickness * density;
        m.input.isInsulation = insulation;
        m.input.renovated = true;
        m.input.structure =
            insulation ? TLCATypeStructure::structNotBearing : TLCATypeStructure::structBearing;
        return m;
    };
    const auto element = [](const char *name, TLCAElementType typ, double area, TLCAMaterials layers) {
        TLCAElement e;
        e.input.name = QString::fromUtf8(name);
        e.input.typ = typ;
        e.input.area = area;
        e.input.parentZoneCateg = 1;
        TLCASection s;
        // A single section covers the whole element.
        s.input.areaPercent = 1;
        // The list is passed by value, so the positions are numbered on this element's own copy,
        // from 0 in the order given.
        for (int i = 0; i < layers.size(); ++i)
            layers[i].input.position = i;
        s.materials = layers;
        e.sections = {s};
        return e;
    };
    b.elements = {
        element("Façade", TLCAElementType::LCAWall, 210,
                {layer("{F1C5398E-5780-AE35-ADAC-8B87D677BFF7}", "Béton", 0.2, 2365, false),
                 layer("{904BB35D-B323-4090-A16A-70F5C694ED62}", "Isolant", 0.18, 30, true)}),
        element("Toiture", TLCAElementType::LCARoof, 95,
                {layer("{0182CD44-8CDF-5833-EA5D-61D083A08FB9}", "Bois massif", 0.2, 450, false),
                 layer("{91A76FF9-3789-4FDF-8AA5-08A8BB482822}", "Isolant", 0.24, 50, true)}),
    };
    QString errors;
    // Results are written into b, so this has to run before the report is written; the error text
    // must stay empty.
    CalcBuildingLCA(b, TLCANorm::cnLux, o, errors);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors);
    const QString xml = Write(b, TLCANorm::cnLux, o);
    EXPECT_GOLDEN("results/lcareport_lux_quick.xml", xml.toUtf8());

    const auto doc = Parse(xml);
    EXPECT_EQ(ChildNames(XmlFindChild(doc->root(), "quickCalcResults")),
              (QStringList{"quickInternalWalls", "quickInternalFloors"}));
    // The expected text is looked up in the table by the chosen enum value, so a changed wording
    // there does not break this check.
    EXPECT_EQ(Text(*doc, "quickParams/intWallType"), LuxIntWallNames[o.LuxOpts.intWall]);
}

// A kept construction in a renovation zone has no row of its own; a kept
// wall of the same construction outside the zone still names its model,
// which is therefore written.
TEST_F(LCAReportXmlTest, RenovationProjectKeepsTheModelsItsRowsName)
{
    TPirdProject &p = OpenSample();
    TLCABuilding b;
    // Fills a local building, so the renovation marks do not reach the one held by the project.
    p.FillLCA(b);
    MakeRenovation(b);
    TLCACalcOptions o = p.LCACalcOpts;
    // The calculation is called directly here, so its year is set by hand to the building's
    // lifespan. MakeRenovation comes earlier because the marks must be in place before
    // calculating.
    o.year = b.input.lifeSpan;
    QString errors;
    CalcBuildingLCA(b, p.LCACalcNorm, o, errors);
    const QString xml = Write(b, p.LCACalcNorm, o);
    EXPECT_GOLDEN("results/lcareport_renovation.xml", xml.toUtf8());

    const auto doc = Parse(xml);
    QStringList rows;
    QString keptModel;
    for (const XmlElement *row : XmlFindChild(doc->root(), "elements/envelopes")->children()) {
        rows << row->attributeValue(u"name");
        if (row->attributeValue(u"name") == QStringLiteral("Façade conservée, annexe"))
            keptModel = row->attributeValue(u"idModel");
    }
    // Every layer of this wall is kept and it lies in the zone, so it has no row. The annex has
    // the same layers but lies outside, and its row provides the model id checked next.
    EXPECT_FALSE(rows.contains(QStringLiteral("Façade conservée")));
    // An empty id would make the search for the model meaningless, so the test stops here.
    ASSERT_FALSE(keptModel.isEmpty());
    EXPECT_NE(XmlFindChildByAttr(doc->root(), "models/mod_envelope/model", "id", keptModel), nullptr)
        << qPrintable(keptModel);
    // Every model that a row names is in the document.
    QSet<QString> models;
    // The ids of all groups are collected first, because a row is checked against the whole set
    // and not against a group of its own kind.
    for (const XmlElement *group : XmlFindChild(doc->root(), "models")->children())
        for (const XmlElement *model : group->children())
            models << model->attributeValue(u"id");
    for (const XmlElement *group : XmlFindChild(doc->root(), "elements")->children()) {
        for (const XmlElement *row : group->children()) {
            const QString id = row->attributeValue(u"idModel");
            // A row may have no model id; one that has an id must find it among the models.
            EXPECT_TRUE(id.isEmpty() || models.contains(id)) << qPrintable(row->attributeValue(u"name"));
        }
    }
}

// A model whose element lies in a renovation zone without renovated layers,
// and that no row names, is left out.
TEST_F(LCAReportXmlTest, RenovationZoneModelWithoutRowsIsLeftOut)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    // Three things meet here: a renovation project, a wall inside the zone, and no layer marked as
    // renovated.
    b.input.workType = TLCAWorkType::wtRenov;
    b.elements[0].input.isRenoZone = true;
    const auto doc = WriteSmall(b);
    EXPECT_EQ(XmlFindChild(doc->root(), "elements/envelopes")->childCount(), 0);
    EXPECT_EQ(XmlFindChild(doc->root(), "models/mod_envelope")->childCount(), 0);

    // One renovated layer is enough to bring back both the row and the model.
    b.elements[0].sections[0].materials[0].input.renovated = true;
    const auto renovated = WriteSmall(b);
    EXPECT_EQ(XmlFindChild(renovated->root(), "elements/envelopes")->childCount(), 1);
    EXPECT_EQ(XmlFindChild(renovated->root(), "models/mod_envelope")->childCount(), 1);
}

// ---------------------------------------------------------------------------
// Units, limits and values

TEST(LCAReportUnits, DivisorAndLimitFactor)
{
    // Unit 0 divides by lifespan and area, 1 by lifespan, 2 by area; 3, like the unknown 7,
    // divides by nothing. Limits are per m² and year, so they are multiplied by whatever the unit
    // does not divide by: for 60 years and 200 m², unit 1 divides results by 60 and multiplies
    // limits by 200. The last three rows show a divisor held at 1 when the lifespan is zero or the
    // area small.
    const struct {
        int unitType;
        int lifeSpan;
        double area;
        double divisor;
        double factor;
    } rows[] = {
        {0, 60, 200, 12000, 1}, {1, 60, 200, 60, 200}, {2, 60, 200, 200, 60}, {3, 60, 200, 1, 12000},
        {7, 60, 200, 1, 12000}, {0, 1, 0.5, 1, 1},     {0, 0, 200, 1, 1},     {2, 60, 0.25, 1, 60},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.unitType << " " << r.lifeSpan << " " << r.area);
        EXPECT_DOUBLE_EQ(TLCAReportXmlWriter::ReportDivisor(r.unitType, r.lifeSpan, r.area), r.divisor);
        EXPECT_DOUBLE_EQ(TLCAReportXmlWriter::LimitFactor(r.unitType, r.lifeSpan, r.area), r.factor);
    }
}

TEST_F(LCAReportXmlTest, ValuesFollowTheUnitAndNeverDivideByLessThanOne)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    b.output.impTotal[1] = 1200;
    b.output.limits[1].mat.L1 = 2;
    EXPECT_EQ(Text(*WriteSmall(b, 3), "results/" + Ind(1)), "1200");
    EXPECT_EQ(Text(*WriteSmall(b, 3), "results/limitMat1_" + Ind(1)), "12000"); // 2 x 60 x 100
    EXPECT_EQ(Text(*WriteSmall(b, 1), "results/" + Ind(1)), "20");
    EXPECT_EQ(Text(*WriteSmall(b, 0), "results/" + Ind(1)), "0.2");

    // 1 x 0.5 would give a divisor of 0.5 and a doubled result of 2400; it is raised to 1, so the
    // figure stays 1200.
    b.input.lifeSpan = 1;
    b.input.catFloorArea[1] = 0.5;
    EXPECT_EQ(Text(*WriteSmall(b, 0), "results/" + Ind(1)), "1200");
}

TEST_F(LCAReportXmlTest, LimitsAndZeroValues)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    TLCAIndLimit &l = b.output.limits[1];
    // Both parts of the first limit are zero, and a limit of zero is shown as a dash, for the part
    // and for the sum.
    l.mat.L1 = 0;
    l.expl.L1 = 0;
    // A negative limit is a value and is written. The total limit is the sum of both parts: -2.5 +
    // 4 = 1.5. Unit 0 leaves limits unscaled.
    l.mat.L2 = -2.5;
    l.expl.L2 = 4;
    const auto doc = WriteSmall(b);
    const QString ind = Ind(1);
    EXPECT_EQ(Text(*doc, "results/limit1_" + ind), "-");
    EXPECT_EQ(Text(*doc, "results/limitMat1_" + ind), "-");
    EXPECT_EQ(Text(*doc, "results/limitMat2_" + ind), "-2.5");
    EXPECT_EQ(Text(*doc, "results/limit2_" + ind), "1.5");
    EXPECT_EQ(Text(*doc, "results/limitMinergie"), "-");
    // A result of 0 is a value; only the operating part shows a dash at 0.
    EXPECT_EQ(Text(*doc, "results/" + ind), "0");
    EXPECT_EQ(Text(*doc, "results/" + ind + "_mat"), "0");
    EXPECT_EQ(Text(*doc, "results/" + ind + "_expl"), "-");

    // 6000 / (60 x 100) = 1, so the operating part now has a figure in place of its dash.
    b.output.impEnergy.impTotal[1] = 6000;
    b.output.limitMinergie = 2.25;
    const auto withEnergy = WriteSmall(b);
    EXPECT_EQ(Text(*withEnergy, "results/" + ind + "_expl"), "1");
    EXPECT_EQ(Text(*withEnergy, "results/limitMinergie"), "2.25");
}

TEST_F(LCAReportXmlTest, SmallBuildingCategoryNames)
{
    TLCACalcOptions o = SampleOptions();
    // This choice sets the bound of 500 m² that the names below are tested against.
    o.smallBuilding = TLCASmallBuilding::small500;
    Connect(TLCANorm::cnFreeCh, o);
    TLCABuilding b = SmallBuilding();
    // Each call changes the floor area of the captured b and writes the document again, so the
    // area of the last call stays in b.
    const auto name = [&](double area) {
        b.input.catFloorArea[1] = area;
        return Text(*Parse(Write(b, TLCANorm::cnFreeCh, o)), "params/catFloorArea/cat_1", "name");
    };
    // The expected names are read from the dictionary, so what is tested is the choice between
    // them and the added bound.
    const QString small = dm.Translate("catAffectationSmall_1", QString());
    const QString normal = dm.Translate("catAffectationNormal_1", QString());
    EXPECT_EQ(name(400), small + QStringLiteral(" (SRE <= 500m²)"));
    // The bound itself still counts as small; the larger name starts above it.
    EXPECT_EQ(name(500), small + QStringLiteral(" (SRE <= 500m²)"));
    EXPECT_EQ(name(600), normal + QStringLiteral(" (SRE > 500m²)"));

    // Before 2023 the categories have their plain names.
    o.calcVersion = TLCACalcVersion::verMECO2021;
    // 400 m² lies below the bound, so an older version that still made the distinction would show
    // here.
    b.input.catFloorArea[1] = 400;
    EXPECT_EQ(Text(*Parse(Write(b, TLCANorm::cnFreeCh, o)), "params/catFloorArea/cat_1", "name"),
              dm.Translate("catAffectation_1", QString()));
}

// ---------------------------------------------------------------------------
// Technical systems and preparatory works

TEST_F(LCAReportXmlTest, CarriedEquipmentGoesToTheNextItemOfItsCategory)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    const QString carried = QStringLiteral("{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}");
    const QString system = QStringLiteral("{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}");
    const auto item = [](const QString &guid, double factor) {
        TLCAEquipInput in;
        in.guid = TGUID(guid);
        in.factor = factor;
        in.categ = TTecCateg::tecProd;
        return in;
    };
    TLCABuilding b = SmallBuilding();
    // Unit type 3 leaves the results undivided, so rows of different factors compare directly.
    // Each row is given as its id and its first figure.
    const auto production = [&](const TLCAEquipInputs &items) {
        b.equipment.production.input = items;
        const auto doc = Parse(Write(b, TLCANorm::cnFreeCh, SampleOptions(), true, 3));
        QStringList out;
        for (const XmlElement *e : XmlFindChild(doc->root(), "technical")->children())
            out << e->attributeValue(u"id") + QLatin1Char(' ') + e->attributeValue(Ind(1));
        return out;
    };
    // The row of the plain system serves as the reference, so no figure of the reference data is
    // written into the test.
    const QStringList alone = production({item(system, 1)});
    ASSERT_EQ(alone.size(), 1);
    // The carried item comes last and has no item after it: it gets no row and does not change the
    // one before.
    EXPECT_EQ(production({item(system, 1), item(carried, 1)}), alone);
    const QStringList two = production({item(system, 2)});
    // In front of the system it gets no row either, but its amount moves on: 1 carried + 1 own
    // equals the system at factor 2.
    EXPECT_EQ(production({item(carried, 1), item(system, 1)}), two);
}

TEST_F(LCAReportXmlTest, RenovationListsRenovatedSystemsOnly)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    TLCAEquipInput kept;
    kept.guid = TGUID(QStringLiteral("{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}"));
    kept.factor = 1;
    // The copy differs in its renovated flag and id, so the id tells which of the two was listed.
    TLCAEquipInput renewed = kept;
    renewed.renovated = true;
    renewed.guid = TGUID(QStringLiteral("{046AC952-114A-4369-91FB-DF95A904C675}"));
    b.equipment.ventilation.input = {kept, renewed};
    // In a new building the flag plays no part and both systems are listed.
    EXPECT_EQ(XmlFindChild(WriteSmall(b)->root(), "technical")->childCount(), 2);
    // A mixed project lists like a renovation: only the renovated system remains.
    b.input.workType = TLCAWorkType::wtMixed;
    const auto doc = WriteSmall(b);
    const XmlElement *technical = XmlFindChild(doc->root(), "technical");
    ASSERT_EQ(technical->childCount(), 1);
    EXPECT_EQ(technical->child(0)->name(), "ventilation");
    EXPECT_EQ(technical->child(0)->attributeValue(u"id"), "{046AC952-114A-4369-91FB-DF95A904C675}");
    EXPECT_EQ(technical->child(0)->attributeValue(u"renovated"), "1");
    EXPECT_EQ(Text(*doc, "params/projectType"), QStringLiteral("Nouverau / Rénovation"));
}

TEST_F(LCAReportXmlTest, PreparatoryWorksByCategory)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    const auto work = [](const char *category, double factor) {
        TLCAPrepWork w;
        // The factor also becomes the last digit of the id and the result, so each work is
        // distinct and the factor alone identifies it below.
        w.input.guid = QStringLiteral("{11111111-0000-0000-0000-00000000000%1}").arg(factor);
        w.input.factor = factor;
        w.info.category = QString::fromLatin1(category);
        w.output[1] = factor;
        return w;
    };
    // Three of the categories have a block of their own. The other two and the empty one must not
    // get lost: they all go to excavation.
    b.input.prepworks = {work("37", 1), work("38", 2), work("39", 3),
                         work("40", 4), work("12", 5), work("", 6)};
    const auto doc = WriteSmall(b, 3);
    const auto factors = [&](const char *child) {
        QStringList out;
        for (const XmlElement *e : XmlFindChild(doc->root(), QStringLiteral("prepwork/") + child)->children())
            out << e->attributeValue(u"factor");
        return out;
    };
    EXPECT_EQ(factors("shoring"), QStringList{"1"});
    EXPECT_EQ(factors("piles"), QStringList{"2"});
    EXPECT_EQ(factors("waterpumping"), QStringList{"3"});
    // Within a block the works keep the order of the input.
    EXPECT_EQ(factors("excavation"), (QStringList{"4", "5", "6"}));
}

// ---------------------------------------------------------------------------
// Models

TEST(LCAReportReplacements, HalvesToEvenNeverBelowZero)
{
    // The count is the lifespan ratio rounded, less the first installation. 60 / 40 = 1.5 and 60 /
    // 24 = 2.5 both round to 2, which leaves 1. 60 / 121 rounds to 0 and would give -1, held at 0.
    // A layer lifespan of 0 counts as 1 year, hence 59.
    const struct {
        int bls;
        int lifeSpan;
        int count;
    } rows[] = {{60, 30, 1},  {60, 40, 1},  {60, 24, 1},  {60, 20, 2}, {60, 60, 0},
                {60, 100, 0}, {60, 121, 0}, {60, 200, 0}, {60, 0, 59}, {0, 30, 0}};
    for (const auto &r : rows)
        EXPECT_EQ(ReportXml::ReplacementCount(r.bls, r.lifeSpan), r.count) << r.bls << " / " << r.lifeSpan;
}

TEST_F(LCAReportXmlTest, ModelLayers)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    TLCAMaterial &m = b.elements[0].sections[0].materials[0];
    m.info.lifeSpan = 200; // outlives the building
    // The mass is shown per m² of element: 1000 / 50 = 20.
    m.info.massStart = 1000;
    m.output.impTotal[1] = 6000; // per element: 6000 / 50 m² / 60 a
    const auto doc = WriteSmall(b);
    const XmlElement *layer = XmlFindChild(doc->root(), "models/mod_envelope/model/section/material");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->attributeValue(u"nbRepl"), "0");
    EXPECT_EQ(layer->attributeValue(u"mLS"), "1");
    EXPECT_EQ(layer->attributeValue(u"massCalc"), "20");
    // Stored as 0.2 m and written in centimetres.
    EXPECT_EQ(layer->attributeValue(u"thickness"), "20");
    // The floor area of the building plays no part here. Over the whole lifespan only the wall's
    // area divides, which gives 6000 / 50 = 120.
    EXPECT_EQ(layer->attributeValue(Ind(1)), "2");
    EXPECT_EQ(layer->attributeValue(u"manufDataWarning"), "0");
    EXPECT_EQ(Text(*doc, "models/mod_envelope/model/section", "areaPercent"), "100 %");
    // Over the lifespan the layer values are per element only.
    EXPECT_EQ(XmlFindChild(WriteSmall(b, 3)->root(), "models/mod_envelope/model/section/material")
                  ->attributeValue(Ind(1)),
              "120");

    // An element of area 0 has no row but may stand for a model.
    b.elements[0].input.area = 0;
    const auto empty = WriteSmall(b);
    EXPECT_EQ(XmlFindChild(empty->root(), "elements/envelopes")->childCount(), 0);
    const XmlElement *emptyLayer = XmlFindChild(empty->root(), "models/mod_envelope/model/section/material");
    ASSERT_NE(emptyLayer, nullptr);
    // With no area to divide by, the mass becomes a dash, whereas the indicator figure on the next
    // line becomes 0.
    EXPECT_EQ(emptyLayer->attributeValue(u"massCalc"), "-");
    EXPECT_EQ(emptyLayer->attributeValue(Ind(1)), "0");
    // Without a lifespan the per-year values cannot be given.
    b.input.lifeSpan = 0;
    EXPECT_EQ(XmlFindChild(WriteSmall(b)->root(), "models/mod_envelope/model/section/material")
                  ->attributeValue(Ind(1)),
              "-");
}

TEST_F(LCAReportXmlTest, ModelLayersWithManufacturerData)
{
    TLCACalcOptions o = SampleOptions();
    o.useDataManuf = true;
    Connect(TLCANorm::cnFreeCh, o);
    TLCABuilding b = SmallBuilding();
    // The layer is only flagged; no manufacturer impacts are filled in. That is why isMaterialsDB
    // is still 1 below, although the warning and the name already treat the layer as manufacturer
    // data.
    b.elements[0].sections[0].materials[0].input.isMatDBManuf = true;
    const auto doc = Parse(Write(b, TLCANorm::cnFreeCh, o));
    const XmlElement *layer = XmlFindChild(doc->root(), "models/mod_envelope/model/section/material");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->attributeValue(u"manufDataWarning"), "2"); // every norm accepts the data
    // The general text replaces the layer's own name, Béton.
    EXPECT_EQ(layer->attributeValue(u"name"), QStringLiteral("Donnée fabricant ou utilisateur"));
    EXPECT_EQ(layer->attributeValue(u"isMaterialsDB"), "1");
}

// ---------------------------------------------------------------------------
// Failures

namespace
{

// Behaves as the real writer except at one chosen place, where it writes a little and then throws.
// The partial output lets the tests see that nothing already written is taken back.
class FailingWriter : public TLCAReportXmlWriter
{
  public:
    using TLCAReportXmlWriter::TLCAReportXmlWriter;
    // No element has the index -1, so by default every row is written normally.
    int failRow = -1;
    bool failParams = false;

  protected:
    void WriteBuildingParams(XmlElement &root) override
    {
        if (!failParams)
            return TLCAReportXmlWriter::WriteBuildingParams(root);
        // Added before the throw, so that the test can find it in the finished document.
        root.addChild(QStringLiteral("meta"));
        throw EAppError(QStringLiteral("broken"));
    }
    void WriteElementRow(XmlElement &row, int index, const TLCAElement &element) override
    {
        if (index != failRow)
            return TLCAReportXmlWriter::WriteElementRow(row, index, element);
        // Exactly one attribute is written before the failure, which the test counts.
        row.addAttribute(QStringLiteral("name"), element.input.name);
        throw EAppError(QStringLiteral("broken"));
    }
};

} // namespace

TEST_F(LCAReportXmlTest, AFailingRowShowsOneMessageAndTheNextRowFollows)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    TLCABuilding b = SmallBuilding();
    // The second wall has the same layers as the first, so both rows share one model.
    TLCAElement second = b.elements[0];
    second.input.name = QStringLiteral("Mur 2");
    b.elements << second;
    FailingWriter writer(b, TLCANorm::cnFreeCh, SampleOptions(), 0, true, 0, Context());
    writer.failRow = 0;
    const auto doc = Parse(writer.Write());
    // The message names the element by its index and does not carry the text of the exception.
    EXPECT_EQ(messages, QStringList{"problem in element 0"});
    const XmlElement *rows = XmlFindChild(doc->root(), "elements/envelopes");
    ASSERT_EQ(rows->childCount(), 2);
    EXPECT_EQ(rows->child(0)->attributeCount(), 1); // what was written stays
    EXPECT_EQ(rows->child(1)->attributeValue(u"name"), "Mur 2");
    // The model numbering is not disturbed by the failed row: the second wall still names the
    // first envelope model.
    EXPECT_EQ(rows->child(1)->attributeValue(u"idModel"), "Env_0");
}

TEST_F(LCAReportXmlTest, AFailureInTheParametersShowsItsMessageAndWritingGoesOn)
{
    Connect(TLCANorm::cnFreeCh, SampleOptions());
    const TLCABuilding b = SmallBuilding();
    FailingWriter writer(b, TLCANorm::cnFreeCh, SampleOptions(), 0, true, 0, Context());
    writer.failParams = true;
    const auto doc = Parse(writer.Write());
    EXPECT_EQ(messages, QStringList{"problem in bld parameters"});
    // The meta block written before the failure is kept and params is missing, yet results and
    // elements follow as usual.
    EXPECT_EQ(ChildNames(doc->root()).mid(0, 4), (QStringList{"building", "meta", "results", "elements"}));
}

TEST_F(LCAReportXmlTest, WithoutReferenceDataNothingIsWritten)
{
    // Missing reference data end the whole write with an exception, unlike a failing row or block,
    // which only leaves a message.
    dmLCA = nullptr;
    EXPECT_THROW(Write(SmallBuilding(), TLCANorm::cnFreeCh, SampleOptions()), EAppError);
}
