/*
 * Holds the constant display texts, short codes and identifiers that belong to the enumerations of
 * the life cycle calculation. Each table is indexed by an enumeration value and filled by
 * position, so its entries must follow the declaration order of that enumeration. Tables over the
 * same enumeration run in parallel, and adding, removing or moving a value means changing all of
 * them together.
 */
#include "meImpacts/LCANorms.h"

const TEnumArray<TLCADataBase, QString> LCADataBaseNames = {{
    QStringLiteral("KBOB"),
    QStringLiteral("ÖkobauDat"),
    QStringLiteral("Materialdatenbank für LENOZ"),
}};

// Same order as the full names; only the third entry is actually shortened.
const TEnumArray<TLCADataBase, QString> LCADataBaseShortNames = {{
    QStringLiteral("KBOB"),
    QStringLiteral("ÖkobauDat"),
    QStringLiteral("LENOZ"),
}};

// The position carries meaning beyond the text: the limit calculation compares ordinals of data
// versions, so a new version has to be inserted at its place in that order.
const TEnumArray<TLCADataVersion, QString> LCADataVersionNames = {{
    QStringLiteral("KBOB 2009/1:2011"),
    QStringLiteral("KBOB 2009/1:2012"),
    QStringLiteral("KBOB 2009/1:2014"),
    QStringLiteral("ÖkobauDat 2016"),
    QStringLiteral("KBOB 2009/1:2016"),
    QStringLiteral("Materialdatenbank Lenoz 2016"),
    QStringLiteral("KBOB 2009/1:2022 (old version)"),
    QStringLiteral("KBOB 2009/1:2022 ver 3.0"),
    QStringLiteral("KBOB 2009/1:2022 ver 4.0"),
    QStringLiteral("KBOB 2009/1:2022 ver 5.0"),
    QStringLiteral("KBOB 2009/1:2022 ver 6.0"),
    QStringLiteral("KBOB 2009/1:2022 ver 6.2"),
}};

// Compact form without blanks or dots. The code does not identify a data version by itself,
// because 2016 stands for three entries from different databases.
const TEnumArray<TLCADataVersion, QString> LCADataVersionCodes = {{
    QStringLiteral("2011"),
    QStringLiteral("2012"),
    QStringLiteral("2014"),
    QStringLiteral("2016"),
    QStringLiteral("2016"),
    QStringLiteral("2016"),
    QStringLiteral("2022"),
    QStringLiteral("2022v3"),
    QStringLiteral("2022v4"),
    QStringLiteral("2022v5"),
    QStringLiteral("2022v6"),
    QStringLiteral("2022v62"),
}};

// Readable counterpart of the codes, differing only in the later 2022 versions: 2022v62 becomes
// 2022 v6.2. Here too, 2016 occurs three times.
const TEnumArray<TLCADataVersion, QString> LCADataVersionTexts = {{
    QStringLiteral("2011"),
    QStringLiteral("2012"),
    QStringLiteral("2014"),
    QStringLiteral("2016"),
    QStringLiteral("2016"),
    QStringLiteral("2016"),
    QStringLiteral("2022"),
    QStringLiteral("2022 v3"),
    QStringLiteral("2022 v4"),
    QStringLiteral("2022 v5"),
    QStringLiteral("2022 v6"),
    QStringLiteral("2022 v6.2"),
}};

const TEnumArray<TLCACalcVersion, QString> LCACalcVersionNames = {{
    QStringLiteral("Minergie ECO 2011"),
    QStringLiteral("Minergie ECO 2013"),
    QStringLiteral("Minergie ECO 2016"),
    QStringLiteral("Minergie ECO 2018"),
    QStringLiteral("Minergie ECO 2020"),
    QStringLiteral("Minergie ECO 2021"),
    QStringLiteral("Minergie ECO 2023"),
}};

// The bare years of the names above. Unlike the data version texts, each occurs once.
const TEnumArray<TLCACalcVersion, QString> LCACalcVersionTexts = {{
    QStringLiteral("2011"),
    QStringLiteral("2013"),
    QStringLiteral("2016"),
    QStringLiteral("2018"),
    QStringLiteral("2020"),
    QStringLiteral("2021"),
    QStringLiteral("2023"),
}};

// Written without braces, whereas the limit calculation writes its guids with them. Parsing to
// QUuid accepts both forms, but comparing the plain texts would not match.
const TEnumArray<TLCACalcVersion, QString> LCACalcVersionGUIDs = {{
    QStringLiteral("07F1BA2D-6FC2-478A-B440-20A31795AC2E"),
    QStringLiteral("DB1AC798-BFDC-4399-BBBF-EB91C403E5EC"),
    QStringLiteral("9D140E26-D859-4504-9EC4-8AB75F183892"),
    QStringLiteral("CB64ED2D-D062-480E-B898-859D56A7DB54"),
    QStringLiteral("C158C83D-7123-4740-A264-BEA00EAFFF25"),
    QStringLiteral("D8A6244F-F9EC-4674-922D-F92C1A38C460"),
    QStringLiteral("7364DC41-E707-47CC-A442-D2D56BDDEC0E"),
}};

const TEnumArray<TLCA2032Version, QString> LCA2032VersionTexts = {{
    QStringLiteral("2013"),
    QStringLiteral("2020"),
}};

// The order is that of the enumeration, not of the labels: SIA2040:2017 stands last, after SNBS,
// apart from the 2011 edition. The 2000-watt limits rely on this, since they choose the newer
// table by comparing ordinals.
const TEnumArray<TLCAThreshold, QString> LCAThresholdNames = {{
    QStringLiteral("Aucune limite"),
    QStringLiteral("Minergie-ECO"),
    QStringLiteral("Minergie-P ECO"),
    QStringLiteral("Minergie-A"),
    QStringLiteral("Minergie-A ECO"),
    QStringLiteral("SIA2040:2011"),
    QStringLiteral("SNBS"),
    QStringLiteral("SIA2040:2017"),
}};

// Parallel to the names. An identifier stays with its threshold, so reordering one table without
// the other would link it to the wrong label.
const TEnumArray<TLCAThreshold, QString> LCAThresholdGUIDs = {{
    QStringLiteral("CCE66E23-02C1-469B-A310-01032DF4BCB1"),
    QStringLiteral("5B622791-752F-44E7-9035-42A164821FC9"),
    QStringLiteral("72127FAC-50F9-4A47-A7B7-7CC00923895C"),
    QStringLiteral("D68E2FFE-9227-4639-B001-597AC736DB6D"),
    QStringLiteral("4F2181B9-2428-468F-B3AC-7EF90B2DD8CD"),
    QStringLiteral("40717892-D173-4FC4-9861-277738A6E3A5"),
    QStringLiteral("48FC3096-307E-4250-96D1-4983C9E65AF7"),
    QStringLiteral("88763673-C31D-45D4-AECC-CA293C4F93CB"),
}};

// Indexed by norm, with the indicator abbreviations joined by commas into a single text; code that
// needs them singly has to split it.
const TEnumArray<TLCANorm, QString> LCANormIndicatorsText = {{
    QStringLiteral("NRE, GWP"),
    QStringLiteral("CED, NRE, GWP, UBP"),
    QStringLiteral("NRE, GWP"),
    QStringLiteral("CED, NRE, GWP"),
    QStringLiteral("NRE, GWP"),
    QStringLiteral("Ienv, Iprim, Ieco12"),
}};

const TEnumArray<TLCAExcavMachine, QString> LCAExcavMachineNames = {{
    QStringLiteral("Moyenne"),
    QStringLiteral("Avec filtre à particuleFAP"),
    QStringLiteral("Sans filtre à particule"),
}};

// Parallel to the machine names, so the all-nines identifier belongs to the average entry rather
// than to one of the two filter variants.
const TEnumArray<TLCAExcavMachine, QString> LCAExcavMachineGUIDs = {{
    QStringLiteral("99999999-9999-9999-9999-999999999999"),
    QStringLiteral("31C68BD2-24F8-44BD-A763-2DE09AB86940"),
    QStringLiteral("ED15BCC8-D5D3-4BB1-A1D0-2874A3D25168"),
}};

// Weight classes in tonnes that adjoin without gaps: each upper bound is the lower bound of the
// next, so a bound such as 16 t appears in two labels.
const TEnumArray<TLCAExcavVehicle, QString> LCAExcavVehicleNames = {{
    QStringLiteral("Camion 3.5-7.5t"),
    QStringLiteral("Camion 7.5-16t"),
    QStringLiteral("Camion 16-32t"),
    QStringLiteral("Camion 32-40t"),
}};

const TEnumArray<TLCAExcavVehicle, QString> LCAExcavVehicleGUIDs = {{
    QStringLiteral("A0E4FC19-6E03-4778-A8EF-CA0AEFEF522E"),
    QStringLiteral("36072CC1-2920-4D0D-95AD-7D34993A70DB"),
    QStringLiteral("42556BE8-5D22-49AB-9A2E-E73BA9A4BE89"),
    QStringLiteral("15348E73-20A4-475D-96A0-63C44D761A66"),
}};

const TEnumArray<TLCAShutter, QString> LCAShutterGUIDs = {{
    QStringLiteral("00000000-0000-0000-0000-000000000000"),
    QStringLiteral("E236578E-CD94-4A5B-8102-258340AD9D3E"),
    QStringLiteral("9E4B8BDA-989A-484D-BFB1-E6CB90491CC4"),
    QStringLiteral("D69BFDA2-373D-4794-BF31-42FAD621E4FB"),
}};

const TEnumArray<TLCACoffrage, QString> LCACoffrageGUIDs = {{
    QStringLiteral("0C0429D4-D4AB-4BE9-BBEB-6538A6FF8C2F"),
    QStringLiteral("DDC48B95-3377-4491-B66C-DF12F42B5B8A"),
    QStringLiteral("49FDE5E2-1AA6-4AF4-8D4B-93D7FA0DB07C"),
}};

// One identifier for each small-building rule. The rule decides which floor area is compared with
// the bound and, under verMECO2023, whether the bound is 500 or 1000.
const TEnumArray<TLCASmallBuilding, QString> LCASmallBuildingGUIDs = {{
    QStringLiteral("EFFF14FE-D0A5-43BA-896A-10629FA714CC"),
    QStringLiteral("5B44590F-45F2-41DB-ADBD-7B9504029B5D"),
    QStringLiteral("B44484B3-08D7-4CA2-B752-C1C8971DFD61"),
}};

const TEnumArray<TLCALifespanMode, QString> LCALifespanModeGUIDs = {{
    QStringLiteral("8DAEFF19-EE83-4A03-B9BD-DE2D69B7B561"),
    QStringLiteral("8BCDD0CF-3FDB-4C24-961E-B4072FE5C87D"),
}};
