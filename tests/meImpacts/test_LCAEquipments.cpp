/*
 * Pins down how user impact strings are parsed, how equipment rows are appended to a list, how a
 * building's floor areas become default equipment rows, and how one indicator of a material layer
 * is derived from another. Inputs are small in-memory values, and the expected factors are mostly
 * written as the arithmetic that produces them. The estimate tests reuse one result object across
 * calls, so they also check that a new estimate leaves no rows from the previous one. Equipment
 * rows are compared by position, so the order in which groups are filled is part of the contract.
 */
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAEquipments.h"

#include "FakeLCAServices.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace
{
// Fills slots 1 to 4 and leaves slot 0 at its default. In the parsing tests the slots stand for
// GWP, NRE, CED and UBP in that order; the layer test uses slots 3 and 4 as source and target.
TLCAImpacts Imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

// QUuid::fromString accepts text with or without braces and returns a null id for malformed text,
// so a typo in an expected id shows up as a mismatch against a real one.
TGUID G(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

struct Item {
    const char *guid;
    double factor;
    bool renovated;
};

// Compares a whole group, order included. It must return void because ASSERT_EQ leaves the
// function with a bare return; the calling test then carries on with its next check.
void ExpectGroup(const TLCAEquip &group, std::initializer_list<Item> items)
{
    // Stops here on a size mismatch, since the loop indexes the group by the expected items and
    // could run past its end.
    ASSERT_EQ(group.input.size(), qsizetype(items.size()));
    int i = 0;
    for (const Item &it : items) {
        EXPECT_EQ(group.input[i].guid, G(it.guid)) << i;
        EXPECT_NEAR(group.input[i].factor, it.factor, 1e-12) << i;
        EXPECT_EQ(group.input[i].renovated, it.renovated) << i;
        ++i;
    }
}

// Each pair is a zone number and its floor area. Zones not listed keep their default area.
TLCABuilding Building(TLCAWorkType wt, std::initializer_list<std::pair<int, double>> zones)
{
    TLCABuilding b;
    b.input.lifeSpan = 60;
    b.input.workType = wt;
    for (const auto &[z, a] : zones) {
        b.input.catFloorArea[size_t(z)] = a;
        // The split area holds the new part first and the existing part second: 100 becomes {100,
        // 0} for wtNew and {0, 100} for any other work type.
        b.input.catFloorAreaE[size_t(z)] = {wt == TLCAWorkType::wtNew ? a : 0,
                                            wt == TLCAWorkType::wtNew ? 0 : a};
    }
    return b;
}

TLCACalcOptions Options(TLCACalcVersion cv, TLCAThreshold th = TLCAThreshold::limMinergieEco)
{
    TLCACalcOptions o;
    o.calcVersion = cv;
    o.threshold = th;
    return o;
}
} // namespace

TEST(LCAEquipments, ParseUserImpacts)
{
    FakeIndicatorSource ind{{{{"GWP", 2}, {"NRE", 1}, {"CED", 1}, {"UBP", 0}}}};
    bool has = false;
    TLCAImpacts imp = Imp(1, 2, 3, 4);
    // Keys missing from the text keep the caller's value, so CED and UBP stay 3 and 4. NRE is
    // divided by 3.6 under 2023: 360 / 3.6 = 100.
    ParseUserImpacts("1#GWP=12.5 NRE=360", TLCACalcVersion::verMECO2023, has, imp);
    EXPECT_TRUE(has);
    EXPECT_EQ(imp, Imp(12.5, 100, 3, 4)); // NRE in kWh becomes MJ

    imp = Imp(1, 2, 3, 4);
    // Under 2016 NRE is taken as written, so 36 stays 36.
    ParseUserImpacts("1#nre=36 ced=x XYZ=5", TLCACalcVersion::verMECO2016, has, imp);
    EXPECT_TRUE(has);
    EXPECT_EQ(imp, Imp(1, 36, 0, 4)); // letter case ignored, bad number 0, unknown ignored

    // None of these begins with exactly "1#". The flag must then turn false and the impacts be
    // cleared, not left at 1 to 4; the first pass starts with the flag still true from above.
    for (const char *text : {"0#GWP=1", "", "GWP=1", "1 #GWP=1"}) {
        imp = Imp(1, 2, 3, 4);
        ParseUserImpacts(text, TLCACalcVersion::verMECO2023, has, imp);
        EXPECT_FALSE(has) << text;
        EXPECT_EQ(imp, TLCAImpacts{}) << text;
    }
}

TEST(LCAEquipments, FillEquipInput)
{
    FakeIndicatorSource ind{{{{"GWP", 2}, {"NRE", 1}, {"CED", 1}, {"UBP", 0}}}};
    TLCAEquipInputs list;
    AddEquipInput(list, "C7C556D8-F489-4D45-9C63-127453A26ECC", true, 3, 25, "1#GWP=10 NRE=20 CED=30 UBP=40",
                  TTecCateg::tecPV, TLCACalcVersion::verMECO2016, true);
    ASSERT_EQ(list.size(), 1);
    // This refers into the list, so it is read before the next append, which may move the
    // elements.
    const TLCAEquipInput &pv = list[0];
    EXPECT_EQ(pv.guid, G("{C7C556D8-F489-4D45-9C63-127453A26ECC}"));
    EXPECT_TRUE(pv.bUserData);
    // The quantity 3 multiplies every impact, for example 10 x 3 = 30.
    EXPECT_EQ(pv.UserData, Imp(30, 60, 90, 120)); // per kWp for photovoltaics
    EXPECT_EQ(pv.lifespan, 25);
    EXPECT_EQ(pv.categ, TTecCateg::tecPV);

    // Same quantity 3, but outside photovoltaics the impacts are not multiplied, so GWP stays 10.
    AddEquipInput(list, "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", false, 3, 0, "1#GWP=10", TTecCateg::tecProd,
                  TLCACalcVersion::verMECO2016, true);
    EXPECT_EQ(list[1].UserData, Imp(10, 0, 0, 0));
    // With the last argument false the impact text is ignored, although it starts with "1#".
    AddEquipInput(list, "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", false, 3, 0, "1#GWP=10", TTecCateg::tecProd,
                  TLCACalcVersion::verMECO2016, false);
    EXPECT_FALSE(list[2].bUserData);
    EXPECT_EQ(list[2].UserData, TLCAImpacts{});
}

TEST(LCAEquipments, QuickEstimateOfANewBuilding)
{
    // No area in zones 1 to 4 under 2023: one row per group, factor A.
    TLCABuilding b = Building(TLCAWorkType::wtNew, {{5, 200}});
    TLCAEquipments e;
    e.sanitary.input.append(TLCAEquipInput{}); // replaced
    EstimateQuickEquipments(b, Options(TLCACalcVersion::verMECO2023), e);
    // 20 x 200 / 1000 = 4. The expectations use 20 with limMinergieEco and 12 with limMinergieA.
    ExpectGroup(e.production, {{"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", 20 * 200 / 1000.0, true}});
    ExpectGroup(e.distribution, {{"{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}", 200, true},
                                 {"{519A3C49-EFBE-4804-8336-7FBC318064EE}", 200, true}});
    ExpectGroup(e.sanitary, {{"{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", 200, true}});
    ExpectGroup(e.electrical, {{"{E2C09054-629C-427A-AD03-783CD0B4B0ED}", 200, true}});
    ExpectGroup(e.ventilation, {{"{C9406643-7F3B-446F-9437-78992E19B823}", 200, true}});
    EXPECT_TRUE(e.pv.input.isEmpty());
    EXPECT_TRUE(e.stc.input.isEmpty());

    // Housing and offices, Minergie-A, borehole heat exchanger, solar.
    b = Building(TLCAWorkType::wtNew, {{1, 100}, {3, 50}, {4, 30}});
    TLCACalcOptions o = Options(TLCACalcVersion::verMECO2023, TLCAThreshold::limMinergieA);
    o.quickParams.useBHE = true;
    o.quickParams.pvPower = 5;
    o.quickParams.pvArea = 40;
    o.quickParams.stcArea = 6;
    EstimateQuickEquipments(b, o, e);
    ExpectGroup(e.production, {{"{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", 12 * 180 / 1000.0, true},
                               {"{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", 12 * 180 / 35.0, true}});
    // A given power wins over the area: the 40 of area would have given 40 x 0.2 = 8.
    ExpectGroup(e.pv, {{"{C7C556D8-F489-4D45-9C63-127453A26ECC}", 5, true}});
    ExpectGroup(e.stc, {{"{ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907}", 6, true}});
    ExpectGroup(e.sanitary, {{"{C306397A-A612-4458-A912-5548B7494864}", 100, true},
                             {"{B6F3B94C-2068-4E49-9C23-65794897978A}", 50, true},
                             {"{AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA}", 30, true}});
    // Zones that share an equipment id are summed into one row: zones 1 and 4 give 100 + 30 = 130,
    // while zone 3 keeps its own 50. Ventilation below groups differently, with zones 3 and 4
    // giving 80.
    ExpectGroup(e.electrical, {{"{16BABE8F-EE52-4E18-918F-992878383063}", 130, true},
                               {"{B7571CF6-B5C8-4201-9197-A5B84AD9C693}", 50, true}});
    ExpectGroup(e.ventilation, {{"{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}", 100, true},
                                {"{C9406643-7F3B-446F-9437-78992E19B823}", 80, true}});

    // Photovoltaics by area: / 7 before 2023, x 0.2 under 2023.
    o.quickParams.pvPower = 0;
    // The area counts only because the power is now 0: 35 x 0.2 = 7, then 35 / 7 = 5 under 2021.
    o.quickParams.pvArea = 35;
    EstimateQuickEquipments(b, o, e);
    ExpectGroup(e.pv, {{"{C7C556D8-F489-4D45-9C63-127453A26ECC}", 7, true}});
    o.calcVersion = TLCACalcVersion::verMECO2021;
    EstimateQuickEquipments(b, o, e);
    ExpectGroup(e.pv, {{"{C7C556D8-F489-4D45-9C63-127453A26ECC}", 5, true}});

    // Before 2016: diffusion rows and one row per group over the whole area.
    EstimateQuickEquipments(b, Options(TLCACalcVersion::verMECO2013), e);
    ExpectGroup(e.distribution, {{"{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}", 180, true},
                                 {"{046AC952-114A-4369-91FB-DF95A904C675}", 20 * 180 / 1000.0, true}});
    ExpectGroup(e.ventilation, {{"{C6CACBDE-F441-4C37-9592-4B60332735C7}", 180, true}});
    ExpectGroup(e.sanitary, {{"{9C1E6F26-EEA5-4F7B-ADAF-E914D93E5030}", 180, true}});
    ExpectGroup(e.electrical, {{"{316F4B0B-B7EB-4F15-A62F-20E790C58FF0}", 180, true}});
}

TEST(LCAEquipments, QuickEstimateOfARenovation)
{
    TLCABuilding b = Building(TLCAWorkType::wtRenov, {{3, 100}});
    TLCAEquipments e;
    // With no renovation option set, only distribution gets rows, and they are marked as not
    // renovated.
    EstimateQuickEquipments(b, Options(TLCACalcVersion::verMECO2023), e);
    EXPECT_TRUE(e.production.input.isEmpty());
    ExpectGroup(e.distribution, {{"{04124388-7B7A-4884-99D8-FEA4F4B8B9D2}", 100, false},
                                 {"{519A3C49-EFBE-4804-8336-7FBC318064EE}", 100, false}});
    EXPECT_TRUE(e.ventilation.input.isEmpty());
    EXPECT_TRUE(e.sanitary.input.isEmpty());
    EXPECT_TRUE(e.electrical.input.isEmpty());

    TLCACalcOptions o = Options(TLCACalcVersion::verMECO2011);
    o.quickParams.renovTechnical.renovVentilEvac = true;
    o.quickParams.renovTechnical.renovVentilCanadian = true;
    o.quickParams.renovTechnical.renovSanitary = true;
    o.quickParams.renovTechnical.renovHeatDiff = true;
    EstimateQuickEquipments(b, o, e);
    // The 100 of floor area is split into two rows of 50, and a row with factor 0 is still kept in
    // first place.
    ExpectGroup(e.ventilation, {{"{7221E345-E541-44DA-ACFA-0AFFF51078C8}", 0, true},
                                {"{D573C0C6-81B6-4DB2-84B1-5360BBDD954A}", 50, true},
                                {"{50831A85-CFFD-43B4-8553-A191028BF590}", 50, true}});
    ExpectGroup(e.sanitary, {{"{B6F3B94C-2068-4E49-9C23-65794897978A}", 100, true}});
    ExpectGroup(e.distribution, {{"{20B64073-D43C-4EF4-8BAB-EBE0C52E72D3}", 100, true},
                                 {"{046AC952-114A-4369-91FB-DF95A904C675}", 2, true}});
}

TEST(LCALuxembourg, Ieco12FromIeco)
{
    TLCAMaterial layer;
    layer.info.densityDef = 100;
    layer.info.area = 10;
    layer.input.lambda = 0.07;
    layer.input.density = 50;
    const TIndPos ieco12 = 4, ieco = 3;
    // Captures the layer by reference, so later changes to its fields affect the next run. Both
    // outputs are reset each time because the calculation writes into them; the 99 in the target
    // slot shows whether it was overwritten.
    auto run = [&](double q, TLuxIEco12Method m) {
        layer.output.impManufacturing = Imp(0, 0, 2, 99);
        layer.output.impTotal = Imp(0, 0, 3, 99);
        CalcIeco12FromIeco(q, layer, ieco12, ieco, m);
        return std::pair{layer.output.impManufacturing[ieco12], layer.output.impTotal[ieco12]};
    };
    // v = 100 / 20 x 10 x 0.12 = 6
    EXPECT_EQ(run(20, TLuxIEco12Method::luxIEco12MethodTab12Only), (std::pair{12.0, 18.0}));
    // x lambda / 0.035 = x 2
    auto r = run(20, TLuxIEco12Method::luxIEco12MethodCalcLambda);
    EXPECT_NEAR(r.first, 24, 1e-12);
    // ... and x density / densityDef = x 0.5
    r = run(20, TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity);
    // The factors 2 and 0.5 cancel out, giving the same 12 and 18 as the table method.
    EXPECT_NEAR(r.first, 12, 1e-12);
    EXPECT_NEAR(r.second, 18, 1e-12);
    r = run(20, TLuxIEco12Method::luxIEco12MethodTab12orCalc2);
    EXPECT_NEAR(r.first, 12, 1e-12);
    // A zero divisor gives 0 for both outputs, not infinity or the old 99.
    EXPECT_EQ(run(0, TLuxIEco12Method::luxIEco12MethodCalcLambda), (std::pair{0.0, 0.0}));
    // Without a reference density the layer's own density is used.
    layer.info.densityDef = 0;
    r = run(25, TLuxIEco12Method::luxIEco12MethodCalcLambda);
    // The volume is 50 / 25 x 10 x 0.12 = 2.4, doubled by lambda to 4.8, then multiplied by the
    // source impact 2 to give 9.6.
    EXPECT_NEAR(r.first, 2 * (50.0 / 25 * 10 * 0.12 * 2), 1e-12);
}
