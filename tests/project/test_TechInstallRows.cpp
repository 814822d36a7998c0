// Equipment rows emitted by each kind of technical system.

#include "project/TechSystemsLCA.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Compares the equipment rows that the Fill functions append for a technical system with an
// expected list, in order. A test sets up a system description, gives served areas per category
// through Areas and a data version through Ctx, calls one Fill function and hands the result to
// ExpectRows. The same output list is cleared between cases, so each comparison covers a single
// call. The expected rows show how the data version, the category and the system's own settings
// select a dataset, a factor and a lifespan.
struct Row {
    QString guid;
    double factor;
    TTecCateg categ;
    int lifespan;
};

// Rows are matched by position, so a change in the order of emission fails even when the set of
// rows is the same. The renovated and bUserData flags are not part of Row because they must have
// the same value in each row.
void ExpectRows(const TLCAEquipInputs &in, const std::vector<Row> &rows)
{
    // A fatal assertion, since the loop indexes both lists with the same i. It leaves only this
    // helper; the calling test continues with its next case.
    ASSERT_EQ(in.size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &r = in[qsizetype(i)];
        SCOPED_TRACE(i);
        // The expected text is parsed to a QUuid first, so the comparison is between identifiers
        // and not between spellings.
        EXPECT_EQ(r.guid, QUuid::fromString(rows[i].guid));
        EXPECT_NEAR(r.factor, rows[i].factor, 1e-9);
        EXPECT_EQ(r.categ, rows[i].categ);
        EXPECT_EQ(r.lifespan, rows[i].lifespan);
        EXPECT_TRUE(r.renovated);
        EXPECT_FALSE(r.bUserData);
    }
}

TTecAreas Areas(std::initializer_list<std::pair<int, double>> cats)
{
    // Value-initialised, so that categories not listed by the caller hold no area.
    TTecAreas a{};
    for (auto [c, v] : cats)
        SetTecArea(a, c, v);
    return a;
}

TTecLCAContext Ctx(TLCADataVersion dv)
{
    // Fields other than the data version keep their defaults; the photovoltaic and solar thermal
    // tests set further ones on the returned context.
    TTecLCAContext c;
    c.dataVersion = dv;
    return c;
}
} // namespace

TEST(TechInstallRows, DatasetTableIsCompleteAndUnique)
{
    std::set<QString> seen;
    // tdsCount serves as the end of the enumeration, so a dataset added before it is covered
    // without changing this test.
    for (int i = 0; i < int(TTecDataset::tdsCount); ++i) {
        const QString g = TecDatasetGUID(TTecDataset(i));
        EXPECT_TRUE(IsValidGUIDString(g, false)) << i;
        // insert reports false in second when the text is already in the set, which means two
        // datasets share one GUID.
        EXPECT_TRUE(seen.insert(g).second) << "duplicate " << g.toStdString();
    }
}

TEST(TechInstallRows, StandardProductionWithBorehole)
{
    TSysProdData d;
    d.Power = 10;
    TLCAEquipInputs in;
    FillProdRows(d, Areas({{1, 200}}), 20, 40, Ctx(TLCADataVersion::datKBOB2022v62), in);
    // The factor is power times area over 1000: 10 × 200 / 1000 = 2. Without a probe length no
    // borehole row is expected.
    ExpectRows(in, {{"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", 2, TTecCateg::tecProd, 20}});

    d.LenProbe = 100;
    in.clear();
    FillProdRows(d, Areas({{1, 200}}), 20, 40, Ctx(TLCADataVersion::datKBOB2022v62), in);
    // The borehole row takes the probe length as its factor and the second lifespan argument, 40,
    // where the production row takes the first, 20.
    ExpectRows(in, {{"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", 2, TTecCateg::tecProd, 20},
                    {"{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", 100, TTecCateg::tecBHE, 40}});
}

TEST(TechInstallRows, HeatPumpsByDataVersion)
{
    TSysProdData d;
    d.Power = 10;
    d.ProdType = TProdType::prodBHE;
    d.nb = 2;
    TLCAEquipInputs in;
    // new data: the borehole row comes even without a length
    FillProdRows(d, Areas({{1, 100}}), 20, 40, Ctx(TLCADataVersion::datKBOB2014), in);
    ExpectRows(in, {{"{E565BA02-C4B0-4524-A055-E4190B22270B}", 2, TTecCateg::tecProd, 20},
                    {"{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", 0, TTecCateg::tecBHE, 40}});
    in.clear();
    FillProdRows(d, Areas({{1, 100}}), 20, 40, Ctx(TLCADataVersion::datKBOB2012), in);
    // Here both rows carry 10 × 100 / 1000 = 1 and the production lifespan, and there is no tecBHE
    // row. The 2014 case above expects 2 instead, equal to nb.
    ExpectRows(in, {{"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", 1, TTecCateg::tecProd, 20},
                    {"{30D9A7E5-90AF-4402-81DB-671BAAF46E02}", 1, TTecCateg::tecProd, 20}});
    d.ProdType = TProdType::prodPAC;
    d.IsMass = true;
    d.mass = 150;
    in.clear();
    FillProdRows(d, Areas({{1, 100}}), 20, 40, Ctx(TLCADataVersion::datKBOB2016), in);
    // With IsMass set the factor is the mass itself, 150, whatever the power and area give.
    ExpectRows(in, {{"{2E1D8A40-9D72-4DC8-9437-9F8A09569BC0}", 150, TTecCateg::tecProd, 20}});
}

TEST(TechInstallRows, DistributionEmitterAlwaysPresent)
{
    TSysDistribData d;
    d.Distrib = TDistribType::distribFloor;
    TLCAEquipInputs in;
    FillDistribRows(d, TTecAreas{}, 30, Ctx(TLCADataVersion::datKBOB2022), in);
    // No area is served, so the emitter row remains with factor 0 and no distribution row
    // accompanies it.
    ExpectRows(in, {{"{B8A571D3-7BCD-428D-8C4F-EA60F95907C1}", 0, TTecCateg::tecDiffusion, 30}});

    d.Distrib = TDistribType::distribRadiator;
    d.Power = 20;
    in.clear();
    FillDistribRows(d, Areas({{1, 100}, {3, 50}}), 30, Ctx(TLCADataVersion::datKBOB2011), in);
    // The first factor is the total area, 100 + 50 = 150; the second is the power, 20 × 150 / 1000
    // = 3.
    ExpectRows(in, {{"{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}", 150, TTecCateg::tecDiffusion, 30},
                    {"{046AC952-114A-4369-91FB-DF95A904C675}", 3, TTecCateg::tecDiffusion, 30}});
    in.clear();
    FillDistribRows(d, Areas({{1, 100}, {3, 50}}), 30, Ctx(TLCADataVersion::datKBOB2014), in);
    // This data version splits distribution by category, 100 and 50 with different datasets, while
    // the emitter stays one row over the total of 150.
    ExpectRows(in, {{"{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}", 100, TTecCateg::tecDistrib, 30},
                    {"{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}", 50, TTecCateg::tecDistrib, 30},
                    {"{519A3C49-EFBE-4804-8336-7FBC318064EE}", 150, TTecCateg::tecDiffusion, 30}});
}

TEST(TechInstallRows, PhotovoltaicFromArea)
{
    // The weight depends on the norm, the calculation version and the 0.5 passed in. The same
    // arguments with verMECO2021 give 1, so the version alone switches the reduction on.
    const double w = PVSelfConsumptionWeight(TLCANorm::cnMinergieEco, 0, 0.5, TLCACalcVersion::verMECO2023);
    EXPECT_NEAR(w, 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(PVSelfConsumptionWeight(TLCANorm::cnMinergieEco, 0, 0.5, TLCACalcVersion::verMECO2021),
                     1);
    EXPECT_DOUBLE_EQ(PVSelfConsumptionWeight(TLCANorm::cnDGNB, 1, 0.5, TLCACalcVersion::verMECO2011), 1);
    EXPECT_DOUBLE_EQ(PVSelfConsumptionWeight(TLCANorm::cnFreeCh, 2, 0.3, TLCACalcVersion::verMECO2011), 0.3);

    TSysPVData d;
    d.area = 20;
    d.powerAuto = true;
    d.FactorWpM2Auto = true;
    d.techno = TPVTechno::pvTechnoMono;
    TTecLCAContext ctx = Ctx(TLCADataVersion::datKBOB2022v62);
    ctx.calcVersion = TLCACalcVersion::verMECO2023;
    // FillPVRows takes the weight from the context, so it has to be set there before the call.
    ctx.pvWeight = w;
    TLCAEquipInputs in;
    FillPVRows(d, 30, ctx, in);
    // The power is derived from the area: 20 m² at 215 Wp/m² is 4.3 kWp, and the weight 0.7 brings
    // it to 3.01.
    ExpectRows(in, {{"{DEDC14E8-51BD-4312-A1AB-390A712C5BDB}", 3.01, TTecCateg::tecPV, 30}});

    // a dataset by technology, and the older Wp/m²
    d.dataType = 1;
    d.techno = TPVTechno::pvTechnoMulti;
    ctx.calcVersion = TLCACalcVersion::verMECO2021;
    ctx.pvWeight = 1;
    in.clear();
    FillPVRows(d, 30, ctx, in);
    // With weight 1 the factor is the plain power: 20 m² at 90 Wp/m² is 1.8 kWp.
    ExpectRows(in, {{"{B833386B-D841-47FA-A201-773218827017}", 1.8, TTecCateg::tecPV, 30}});
}

TEST(TechInstallRows, SanitaryByCategories)
{
    const QString dwelling = "{C306397A-A612-4458-A912-5548B7494864}";
    TSysSanitaryData d; // estimate on, simple offices
    TLCAEquipInputs in;
    FillSanitaryRows(d, Areas({{1, 300}, {3, 200}}), 30, Ctx(TLCADataVersion::datKBOB2022), in);
    ExpectRows(in, {{dwelling, 300, TTecCateg::tecSanitary, 30},
                    {"{B6F3B94C-2068-4E49-9C23-65794897978A}", 200, TTecCateg::tecSanitary, 30}});

    in.clear();
    FillSanitaryRows(d, Areas({{1, 300}, {8, 120}}), 30, Ctx(TLCADataVersion::datKBOB2022), in);
    // Categories 1 and 8 use the same dataset but stay separate rows, 300 and 120, and are not
    // summed to 420.
    ExpectRows(in,
               {{dwelling, 300, TTecCateg::tecSanitary, 30}, {dwelling, 120, TTecCateg::tecSanitary, 30}});

    // KBOB 2012 counts the bathrooms unless the dwellings are estimated by area
    d.nbBathroom = {2, 0, 1, 0, 0, 0};
    d.Degree = TSanitaryDegree::sanOfficeHigh;
    in.clear();
    FillSanitaryRows(d, Areas({{1, 300}, {3, 200}}), 30, Ctx(TLCADataVersion::datKBOB2012), in);
    // The nonzero bathroom counts, 2 and 1, become rows with the count as factor, and the zeros
    // give none. The 300 of category 1 gets no area row, while category 3 is still taken by area,
    // with the dataset chosen by Degree.
    ExpectRows(in, {{"{A2322635-AD9F-4610-BA27-56A019308CE5}", 2, TTecCateg::tecSanitary, 30},
                    {"{82703BC6-9E9D-4D29-9E04-FB3222FA941D}", 1, TTecCateg::tecSanitary, 30},
                    {"{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", 200, TTecCateg::tecSanitary, 30}});

    d.sanitaryAuto = false;
    d.sanitaryTyp = TLCASanitary::lcaSanitaryOfficeComplex;
    in.clear();
    FillSanitaryRows(d, Areas({{1, 300}, {3, 200}}), 30, Ctx(TLCADataVersion::datKBOB2022), in);
    // With the estimate off, one dataset covers the whole area, 300 + 200 = 500, without a split
    // by category.
    ExpectRows(in, {{"{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", 500, TTecCateg::tecSanitary, 30}});
    d.sanitaryTyp = TLCASanitary::lcaSanitaryAverageDwellingOfficeComplex;
    in.clear();
    FillSanitaryRows(d, Areas({{1, 300}, {3, 200}}), 30, Ctx(TLCADataVersion::datKBOB2022), in);
    // For this manual type the expected result with this data version is an empty list, not a row
    // with factor 0.
    EXPECT_TRUE(in.isEmpty());
}

TEST(TechInstallRows, ElectricalOldAndNewData)
{
    const QString dwelling = "{16BABE8F-EE52-4E18-918F-992878383063}";
    const QString office = "{B7571CF6-B5C8-4201-9197-A5B84AD9C693}";
    const QString average = "{E2C09054-629C-427A-AD03-783CD0B4B0ED}";
    TSysElectricalData d;
    TLCAEquipInputs in;
    FillElectricalRows(d, Areas({{4, 80}}), 30, Ctx(TLCADataVersion::datKBOB2014), in);
    ExpectRows(in, {{dwelling, 80, TTecCateg::tecElec, 30}});
    in.clear();
    FillElectricalRows(d, Areas({{4, 80}}), 30, Ctx(TLCADataVersion::datKBOB2011), in);
    // Category 4 changes from the dwelling to the office dataset with the older data; the factor
    // stays its area.
    ExpectRows(in, {{office, 80, TTecCateg::tecElec, 30}});

    const TTecAreas mix = Areas({{1, 100}, {3, 40}, {5, 10}, {11, 5}, {9, 7}});
    in.clear();
    FillElectricalRows(d, mix, 30, Ctx(TLCADataVersion::datKBOB2022v62), in);
    // Categories 5 and 11 are summed, 10 + 5 = 15, into one average row. Category 9 keeps its own
    // row of 7 although it shares the office dataset with category 3.
    ExpectRows(in, {{dwelling, 100, TTecCateg::tecElec, 30},
                    {office, 40, TTecCateg::tecElec, 30},
                    {average, 15, TTecCateg::tecElec, 30},
                    {office, 7, TTecCateg::tecElec, 30}});
    in.clear();
    FillElectricalRows(d, mix, 30, Ctx(TLCADataVersion::datKBOB2012), in);
    // Same grouping as above, but the combined row of 15 uses the office dataset in place of the
    // average one.
    ExpectRows(in, {{dwelling, 100, TTecCateg::tecElec, 30},
                    {office, 40, TTecCateg::tecElec, 30},
                    {office, 15, TTecCateg::tecElec, 30},
                    {office, 7, TTecCateg::tecElec, 30}});

    d.elecAuto = false;
    d.elecTyp = TLCAElectrical::lcaElecAverage;
    in.clear();
    FillElectricalRows(d, mix, 30, Ctx(TLCADataVersion::datKBOB2012), in);
    // The manual choice takes the average dataset even with KBOB 2012, over the sum of all areas:
    // 100 + 40 + 10 + 5 + 7 = 162.
    ExpectRows(in, {{average, 162, TTecCateg::tecElec, 30}});
}

TEST(TechInstallRows, VentilationAndSolarThermal)
{
    TSysVentilData v;
    v.IsEvac = true;
    v.IsVMC = true;
    v.IsCanadian = true;
    v.Channels = TVentilChannels::chanHDPE;
    v.AirNeeds = TVentilAirNeeds::an4;
    v.CanadianLength = TVentilCanadianLength::clLong;
    v.IndivRoom = 3;
    TLCAEquipInputs in;
    FillVentilRows(v, Areas({{1, 100}, {3, 60}}), 30, Ctx(TLCADataVersion::datKBOB2014), in);
    // Extraction is one row over both categories, 100 + 60 = 160. The other two systems follow
    // category by category, each with its own dataset, and the last row counts the 3 individual
    // rooms instead of an area.
    ExpectRows(in, {{"{7221E345-E541-44DA-ACFA-0AFFF51078C8}", 160, TTecCateg::tecEvac, 30},
                    {"{7614691A-66F0-4BB5-8888-52420564BA01}", 100, TTecCateg::tecVMC, 30},
                    {"{CCDED6DA-49E0-40C7-97BA-98CCE039469E}", 100, TTecCateg::tecCanadian, 30},
                    {"{C9406643-7F3B-446F-9437-78992E19B823}", 60, TTecCateg::tecVMC, 30},
                    {"{50831A85-CFFD-43B4-8553-A191028BF590}", 60, TTecCateg::tecCanadian, 30},
                    {"{9B5AA59A-BFAC-4650-A16B-025B72CD5C81}", 3, TTecCateg::tecVPI, 30}});

    TSysSTCData s;
    s.area = 8;
    TTecLCAContext ctx = Ctx(TLCADataVersion::datKBOB2022);
    ctx.projectSre = 500;
    ctx.projectArea1 = 100;
    ctx.projectArea2 = 300;
    in.clear();
    // serving all of categories 1 and 2: category 2 (300) above the rest (200)
    FillSTCRows(s, Areas({{1, 100}, {2, 300}}), 20, ctx, in);
    ExpectRows(in, {{"{EFE61E1A-A75F-4C93-855C-5C975CC48644}", 8, TTecCateg::tecSTC, 20}});
    in.clear();
    ctx.projectArea2 = 150;
    ctx.projectSre = 500;
    FillSTCRows(s, Areas({{1, 100}, {2, 150}}), 20, ctx, in);
    // The system still serves all of categories 1 and 2, but 150 is now below the rest, 500 − 150
    // = 350, so another dataset is chosen. The factor remains the collector area, 8.
    ExpectRows(in, {{"{85F44327-A5BD-4EA0-BC4B-F57B22F422B2}", 8, TTecCateg::tecSTC, 20}});
    s.usage = TSTCUsage::stcEcsHeat;
    s.techno = TSTCTechno::stcTechnoTube;
    in.clear();
    FillSTCRows(s, TTecAreas{}, 20, ctx, in);
    // For this usage and technology a row is expected even with no served area, since the factor
    // comes from the collector area.
    ExpectRows(in, {{"{0B85CB5F-94AB-4DEB-8502-5DD5A1D0A778}", 8, TTecCateg::tecSTC, 20}});
}
