// Data versions: database of a version, the version a norm connects to,
// the joined code list and the generic materials of other databases.

#include "meImpacts/LCADataVersions.h"

#include <gtest/gtest.h>

#include <limits>

using DV = TLCADataVersion;
using CV = TLCACalcVersion;

// Spot checks of the lookups by data version. The default norm is a separate answer from the
// database: datOko2016 belongs to dbOkobauDat, yet its default norm is cnLux.
TEST(LCADataVersions, DatabaseOfVersion)
{
    EXPECT_EQ(GetDataBaseOfVersion(DV::datOko2016), TLCADataBase::dbOkobauDat);
    EXPECT_EQ(GetDataBaseOfVersion(DV::datLux2016), TLCADataBase::dbLux);
    EXPECT_EQ(GetDataBaseOfVersion(DV::datKBOB2016), TLCADataBase::dbKBOB);
    EXPECT_EQ(GetDefaultNormOfVersion(DV::datOko2016), TLCANorm::cnLux);
    EXPECT_EQ(DataVersionCode(DV::datKBOB2022v62), "2022v62");
}

// AdjustDataVersion keeps a version that suits the norm and calculation version, and otherwise
// returns a replacement. With cnMinergieEco and verMECO2023, datKBOB2022v4 stays, while
// datKBOB2016 becomes datKBOB2022v62. The same norm with verMECO2011 turns datKBOB2022v62 back
// into datKBOB2012.
TEST(LCADataVersions, AdjustAndAllow)
{
    struct Case {
        TLCANorm norm;
        CV cv;
        DV in, out;
    } cases[] = {
        {TLCANorm::cnMinergieEco, CV::verMECO2023, DV::datKBOB2016, DV::datKBOB2022v62},
        {TLCANorm::cnMinergieEco, CV::verMECO2023, DV::datKBOB2022v4, DV::datKBOB2022v4},
        {TLCANorm::cnLux, CV::verMECO2021, DV::datKBOB2022v62, DV::datLux2016},
        {TLCANorm::cnFreeCh, CV::verMECO2021, DV::datOko2016, DV::datOko2016},
        {TLCANorm::cnMinergieEco, CV::verMECO2011, DV::datKBOB2022v62, DV::datKBOB2012},
        {TLCANorm::cnDGNB, CV::verMECO2023, DV::datOko2016, DV::datKBOB2022v62},
    };
    for (const Case &c : cases) {
        // Fresh options for each row, so nothing set for one case reaches the next.
        TLCACalcOptions o;
        o.calcVersion = c.cv;
        o.dataVersion = c.in;
        EXPECT_EQ(AdjustDataVersion(c.norm, o), c.out) << Ord(c.norm) << " " << Ord(c.in);
    }
    // Agrees with the last row above, where the same norm and calculation version replace
    // datOko2016.
    EXPECT_FALSE(IsDataVersionAllowed(DV::datOko2016, TLCANorm::cnDGNB, CV::verMECO2023));
    EXPECT_TRUE(IsDataVersionAllowed(DV::datOko2016, TLCANorm::cnFreeCh, CV::verMECO2011));
    EXPECT_FALSE(IsDataVersionAllowed(DV::datLux2016, TLCANorm::cnMinergieEco, CV::verMECO2023));
}

TEST(LCADataVersions, JoinCodes)
{
    TLCADataVersionLCACode codes;
    // An empty map still gives 11 separators, that is 12 slots, so a code's position tells its
    // version.
    EXPECT_EQ(JoinLCACodes(codes), QString(11, QLatin1Char(';')));
    codes[DV::datKBOB2011] = "a";
    codes[DV::datKBOB2022v62] = "b";
    // The first and last slots are filled, and the ten between them stay as empty fields instead
    // of being dropped.
    EXPECT_EQ(JoinLCACodes(codes), "a;;;;;;;;;;;b");
}

// The material chosen depends on the element type and slope as well as the GUID: one source GUID
// gives four results for a sloped roof, a roof with NaN slope, a wall and an inner wall. Input may
// be lower case or lack braces; results have both capitals and braces. The last row expects its
// GUID back unchanged.
TEST(LCADataVersions, GenericMaterials)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *guid;
        TLCAElementType typ;
        bool first, second;
        double slope;
        const char *expected;
        bool lux;
    } cases[] = {
        {"{40774b0b-2fb1-4b7a-8081-8a6f0eee4e45}", TLCAElementType::LCARoof, true, false, 10,
         "{4477C6CA-B728-41FB-A231-366E159A73DF}", false},
        {"40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", TLCAElementType::LCARoof, true, false, nan,
         "{86380DB6-3062-4D40-826D-732C24ED3CAD}", false},
        {"40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", TLCAElementType::LCAWall, true, false, 0,
         "{F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF}", false},
        {"40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", TLCAElementType::LCAIntWall, true, false, 0,
         "{FAFD5743-0B42-4614-8E3D-5C4EACDFBA98}", false},
        {"3B8A9C0B-7915-489A-833F-2CED0EBEA828", TLCAElementType::LCAWall, true, false, 0,
         "{EE10B277-07B5-4C0A-8A48-E0412A9630FF}", false},
        {"4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E", TLCAElementType::LCADoor, true, false, 0,
         "{64564161-A587-47DE-B195-B6B13B3BFB07}", false},
        {"FE4D0F26-A1EC-46E8-8095-869111B1F09F", TLCAElementType::LCAFloor, true, false, 0,
         "{60067582-49A7-4741-B144-6609FCBD2552}", true},
        {"E702F562-C32C-4C91-97B0-75F956C631F4", TLCAElementType::LCAWall, false, false, 0,
         "{9187840A-3C3E-48A7-AD29-C30249CFCFD4}", true},
        {"{12345678-0000-0000-0000-000000000000}", TLCAElementType::LCAWall, true, false, 0,
         "{12345678-0000-0000-0000-000000000000}", true},
    };
    for (const Case &c : cases) {
        // Starts empty, so even the unchanged GUID of the last row must be written by the mapping.
        QString r;
        if (c.lux)
            MapGenericMaterialGuidLux(c.guid, c.typ, c.first, c.second, c.slope, r);
        else
            MapGenericMaterialGuidOko(c.guid, c.typ, c.first, c.second, c.slope, r);
        EXPECT_EQ(r, c.expected) << c.guid << " " << Ord(c.typ);
    }
}
