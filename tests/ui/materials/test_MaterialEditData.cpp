// The edit record of the material browser without its window: when it may
// be stored, the calculated LCA rows, the manufacturer units and the two
// forms of the manufacturer values.

#include "BrowserFixture.h"

#include "ui/materials/MaterialEditData.h"

namespace
{

// Needs neither window nor material library, so it derives from the plain test class rather than
// BrowserFixture. Each fake is declared before the scoped host built on it: members are destroyed
// in reverse order, so a host never outlives the object it refers to.
class MaterialEditDataTest : public ::testing::Test
{
  protected:
    FakeMaterialAppCore core;
    TScopedHost<IAppTexts> texts{core};
    FakeIndicators indicators;
    TScopedHost<ILCAIndicatorSource> indicatorsInstall{indicators};
};

// The smallest record that lacks nothing, from which the rows of the table below depart. One name
// out of four is enough, here in the second place, and Density stays at its default because it is
// not required.
TSimpleMatEditRec ValidRecord()
{
    TSimpleMatEditRec rec;
    rec.display = QStringList{QString(), QStringLiteral("Name"), QString(), QString()};
    rec.GroupKind = TMaterialsDBGroupKind::mdbGrpDrywall;
    rec.Conductivity = 0.2;
    rec.Mu_Min = 1;
    rec.Mu_Max = 2;
    return rec;
}

} // namespace

// What lacks, in the order of the inspector's rows; nothing lacking is
// what may be stored.
TEST_F(MaterialEditDataTest, WhatARecordLacksBeforeItMayBeStored)
{
    using L = TMatEditLack;
    // Each row changes a fresh valid record, so the expected items come from that change alone.
    // The expected list is compared element by element, which makes its order part of the check.
    const struct {
        const char *name;
        std::function<void(TSimpleMatEditRec &)> change;
        QList<TMatEditLack> missing;
    } rows[] = {
        {"valid", [](TSimpleMatEditRec &) {}, {}},
        {"group out of range",
         [](TSimpleMatEditRec &r) { r.GroupKind = TMaterialsDBGroupKind(20); },
         {L::Group}},
        {"no conductivity", [](TSimpleMatEditRec &r) { r.Conductivity = 0; }, {L::Conductivity}},
        {"negative conductivity", [](TSimpleMatEditRec &r) { r.Conductivity = -1; }, {L::Conductivity}},
        {"no mu min", [](TSimpleMatEditRec &r) { r.Mu_Min = 0; }, {L::MuMin}},
        {"no mu max", [](TSimpleMatEditRec &r) { r.Mu_Max = 0; }, {L::MuMax}},
        {"blank names",
         [](TSimpleMatEditRec &r) {
             // Space and tab alone do not count as a name, and a list of two names instead of four
             // must be accepted as input.
             r.display = {QStringLiteral(" \t "), QString()};
         },
         {L::Name}},
        {"no names", [](TSimpleMatEditRec &r) { r.display.clear(); }, {L::Name}},
        {"one name in the last language",
         [](TSimpleMatEditRec &r) {
             r.display = {QString(), QString(), QString(), QStringLiteral("x")};
         },
         {}},
        {"density may be zero", [](TSimpleMatEditRec &r) { r.Density = 0; }, {}},
        {"a new material lacks all but its group",
         [](TSimpleMatEditRec &r) {
             // The group is not among the lacking items here, so a default record's GroupKind
             // already passes, whereas its conductivity and both Mu values do not.
             r = TSimpleMatEditRec();
             r.display = QStringList(4);
         },
         {L::Name, L::Conductivity, L::MuMin, L::MuMax}},
        {"everything, in the order of the rows",
         [](TSimpleMatEditRec &r) {
             r.display.clear();
             // Below the range of groups; the value 20 in the second row tests the upper side.
             r.GroupKind = TMaterialsDBGroupKind(-1);
             r.Conductivity = r.Mu_Min = r.Mu_Max = 0;
         },
         {L::Name, L::Group, L::Conductivity, L::MuMin, L::MuMax}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TSimpleMatEditRec rec = ValidRecord();
        r.change(rec);
        EXPECT_EQ(MissingToStore(rec), r.missing);
        // Both functions must agree on the same record: valid exactly when the list of lacking
        // items is empty.
        EXPECT_EQ(EditDataIsValid(rec), r.missing.isEmpty());
    }
}

TEST_F(MaterialEditDataTest, TheHintNamesEachLackingItemAndOnlyThose)
{
    using L = TMatEditLack;
    // With nothing lacking the text is empty, without even the introductory words.
    EXPECT_EQ(MissingToStoreText({}), QString());
    EXPECT_EQ(MissingToStoreText({L::Name}),
              QStringLiteral("Pour enregistrer ce matériau, il lui manque : un nom."));
    EXPECT_EQ(MissingToStoreText({L::Group, L::MuMax}),
              QStringLiteral("Pour enregistrer ce matériau, il lui manque : un groupe, un Mu max."));
    EXPECT_EQ(
        MissingToStoreText({L::Name, L::Conductivity, L::MuMin}),
        QStringLiteral("Pour enregistrer ce matériau, il lui manque : un nom, une conductivité, un Mu min."));
}

TEST_F(MaterialEditDataTest, ManufacturerUnitsInMJPerKgOnlyFor2021And2023)
{
    // The indicator list counts from 0 and the rows from 1, so inds[0] and inds[3] are rows 1 and
    // 4. Giving them kWh shows that the MJ expected below comes from the calculation version and
    // not from the indicator.
    indicators.inds[0].unity = QStringLiteral("kWh");
    indicators.inds[3].unity = QStringLiteral("kWh");
    for (TLCACalcVersion v : {TLCACalcVersion::verMECO2021, TLCACalcVersion::verMECO2023}) {
        EXPECT_EQ(ManufacturerUnitText(1, v), QStringLiteral("[MJ/kg]"));
        EXPECT_EQ(ManufacturerUnitText(4, v), QStringLiteral("[MJ/kg]"));
        EXPECT_EQ(ManufacturerUnitText(2, v), QStringLiteral("[kg CO2-eq/kg]"));
    }
    // For these versions the same rows show the indicator's own unit.
    for (TLCACalcVersion v : {TLCACalcVersion::verMECO2016, TLCACalcVersion::verMECO2020}) {
        EXPECT_EQ(ManufacturerUnitText(1, v), QStringLiteral("[kWh/kg]"));
        EXPECT_EQ(ManufacturerUnitText(4, v), QStringLiteral("[kWh/kg]"));
        EXPECT_EQ(ManufacturerUnitText(3, v), QStringLiteral("[UBP/kg]"));
    }
}

TEST_F(MaterialEditDataTest, ManufacturerValuesBetweenViewAndLines)
{
    TSimpleMatEditRec rec;
    // The view is indexed from 1: NRE, GWP, UBP, CED. CBIO has no value checked there, but its
    // line must survive the way back.
    rec.LCAManufData = {QStringLiteral("gwp=9"), QStringLiteral("CBIO=0.25"), QStringLiteral("UBP=abc")};
    ManufDataToView(rec);
    EXPECT_EQ(rec.LCAManufView[1], 0); // NRE: no line
    EXPECT_EQ(rec.LCAManufView[2], 9); // name found ignoring case
    EXPECT_EQ(rec.LCAManufView[3], 0); // unreadable
    rec.LCAManufView[1] = 1.5;
    rec.LCAManufView[3] = 1200;
    rec.LCAManufView[4] = 0.125;
    ManufViewToData(rec);
    // Existing lines keep their place and take the indicator's spelling, so "gwp=9" becomes
    // "GWP=9", and the unreadable UBP value is replaced by 1200. Values that had no line are
    // appended in view order, NRE before CED.
    EXPECT_EQ(rec.LCAManufData,
              (QStringList{QStringLiteral("GWP=9"), QStringLiteral("CBIO=0.25"), QStringLiteral("UBP=1200"),
                           QStringLiteral("NRE=1.5"), QStringLiteral("CED=0.125")}));
}

TEST_F(MaterialEditDataTest, CalculatedRowsOfTheReferenceMaterial)
{
    TLCAMatInfo info;
    info.guid = QStringLiteral("{A0000000-0000-0000-0000-00000000000B}");
    info.name = QStringLiteral("Laine de verre");
    info.kbob_id = QStringLiteral("10.001");
    info.unitRef = QStringLiteral("kg");
    info.impacts[1] = 45.678;
    info.impacts[2] = 1.2345;
    info.impacts[3] = 2500;
    info.impacts[4] = 50;
    // The list holds a pointer to the local info, which must therefore live as long as the list is
    // used.
    const QList<TLCAMatInfo *> list{&info};
    // Same identifier as info.guid but in lower case: the lookup ignores case.
    const QString code = QStringLiteral("{a0000000-0000-0000-0000-00000000000b}");
    EXPECT_EQ(LCAMatInfoText(code, 1, list), QStringLiteral("Laine de verre (10.001)"));
    EXPECT_EQ(LCAMatInfoText(code, 2, list), QStringLiteral("kg"));
    // From row 3 on, the row shows impacts[row - 2]: row 3 gives impacts[1], 45.678 rounded to
    // 45.68, and row 5 gives impacts[3], 2500. Rows 0 and 7 fall outside and give an empty text.
    EXPECT_EQ(LCAMatInfoText(code, 3, list), QStringLiteral("45.68"));
    EXPECT_EQ(LCAMatInfoText(code, 5, list), QStringLiteral("2500"));
    EXPECT_EQ(LCAMatInfoText(code, 0, list), QString());
    EXPECT_EQ(LCAMatInfoText(code, 7, list), QString());
    EXPECT_EQ(LCAMatInfoText(QStringLiteral("{B0000000-0000-0000-0000-00000000000B}"), 1, list), QString());

    TSimpleMatEditRec rec;
    // The code is stored under v6 only, yet asking for v62 finds it. For 2016 no code is found, so
    // the text is empty.
    rec.LCACodes[TLCADataVersion::datKBOB2022v6] = info.guid;
    EXPECT_EQ(CalcValueText(1, rec, TLCADataVersion::datKBOB2022v62, list),
              QStringLiteral("Laine de verre (10.001)"));
    EXPECT_EQ(CalcValueText(1, rec, TLCADataVersion::datKBOB2016, list), QString());
}

TEST_F(MaterialEditDataTest, RecordOfComputedLCAData)
{
    TSimpleMatEditRec source;
    source.display = {QStringLiteral("Béton C25"), QStringLiteral("Beton C25"),
                      QStringLiteral("Concrete C25"), QStringLiteral("Calcestruzzo C25"),
                      QStringLiteral("extra")};
    source.Density = 2350;
    source.Conductivity = 9; // not taken over
    source.LCAManufData = {QStringLiteral("NRE=1.25"), QStringLiteral("CED=1.5"), QStringLiteral("GWP=0.1"),
                           QStringLiteral("UBP=150"), QStringLiteral("CBIO=0.002")};
    TSimpleMatEditRec target;
    // The last argument limits the names copied: of five, the first four arrive and "extra" is
    // dropped.
    CopyLCADataRecord(source, target, 4);
    EXPECT_EQ(target.display, source.display.mid(0, 4));
    EXPECT_EQ(target.Density, 2350);
    EXPECT_EQ(target.Conductivity, 0);
    EXPECT_EQ(target.LCAManufData, source.LCAManufData);
    // The copy also fills the view from the lines, by name and not by position: CED is the second
    // line but lands in slot 4, GWP the third line in slot 2.
    EXPECT_EQ(target.LCAManufView[1], 1.25);
    EXPECT_EQ(target.LCAManufView[2], 0.1);
    EXPECT_EQ(target.LCAManufView[3], 150);
    EXPECT_EQ(target.LCAManufView[4], 1.5);
}
