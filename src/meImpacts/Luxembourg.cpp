/*
 * Holds fixed tables of internal walls, internal floors and insulation materials, and turns a
 * chosen wall or floor into impacts for a whole building. CalcLuxIntWalls and CalcLuxIntFloors
 * take the same path: reset the result, stop if their option is off, estimate an area from the
 * reference area, pick a table row by enumerator, and let setLuxImpacts multiply the two. The
 * insulation arrays are separate from this path; LuxFindInsulation yields the index that is valid
 * in all of them. The tables are constant, so results depend on the arguments alone.
 */
#include "meImpacts/Luxembourg.h"

#include "meImpacts/LCAFormat.h"

// Position is the only link to LuxIntWallValues: both follow the order of TLuxIntWall, so an entry
// added or moved here needs the same change there.
const TEnumArray<TLuxIntWall, QString> LuxIntWallNames = {{
    QStringLiteral(u"Mur en bloc de pierre ponce avec enduit plâtre"),
    QStringLiteral(u"Mur en ossature bois avec laine minérale et plaque en carton plâtre"),
    QStringLiteral(u"Mur en brique d'argile avec enduit à l'argile"),
    QStringLiteral(u"Mur en bloc de béton avec enduit plâtre"),
    QStringLiteral(u"Mur en brique de grès calcaire avec enduit plâtre"),
    QStringLiteral(u"Mur en bloc à l'argile expansée avec enduit plâtre"),
    QStringLiteral(u"Mur en brique avec enduit plâtre"),
    QStringLiteral(u"Mur en bois massif avec plaque en carton plâtre"),
    QStringLiteral(u"Mur en ossature métallique avec laine minérale et plaque en carton plâtre"),
}};

// Seven slabs appear twice in the same order, first with a cement screed, then with one of
// cellular concrete granules. Neighbouring literals without a comma form one name; a comma between
// them would split it and shift every later entry against LuxIntFloorValues.
const TEnumArray<TLuxIntFloor, QString> LuxIntFloorNames = {{
    QStringLiteral(u"Dalle en poutres de bois massif avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle en poutres bois lamellés collés avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle en poutres TJI avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle massive en bois avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle massive en bois lamellé-collé avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle en éléments de béton préfabriqués avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle en béton coulée sur place avec isolation acoustique et chape en ciment"),
    QStringLiteral(u"Dalle en poutres de bois massif avec isolation acoustique et chape en granulés de béton "
                   u"cellulaire"),
    QStringLiteral(u"Dalle en poutres bois lamellés collés avec isolation acoustique et chape en granulés de "
                   u"béton cellulaire"),
    QStringLiteral(
        u"Dalle en poutres TJI avec isolation acoustique et chape en granulés de béton cellulaire"),
    QStringLiteral(
        u"Dalle massive en bois avec isolation acoustique et chape en granulés de béton cellulaire"),
    QStringLiteral(u"Dalle massive en bois lamellé-collé avec isolation acoustique et chape en granulés de "
                   u"béton cellulaire"),
    QStringLiteral(u"Dalle en éléments de béton préfabriqués avec isolation acoustique et chape en granulés "
                   u"de béton cellulaire"),
    QStringLiteral(u"Dalle en béton coulée sur place avec isolation acoustique et chape en granulés de béton "
                   u"cellulaire"),
}};

// Figures per unit of wall area, which setLuxImpacts multiplies by the estimated area. A negative
// figure is valid and lowers the building's result.
const TEnumArray<TLuxIntWall, TLuxI> LuxIntWallValues = {{
    {1.5, 38, 0},
    {1.9, 61, 0},
    {2.3, 95, 0},
    {4.3, 71, 0},
    {4.3, 112, 0},
    {5.3, 135, 0},
    {3.7, 137, 0},
    {-0.4, 163, 0},
    {9.7, 341, 0},
}};

// In the order of LuxIntFloorNames, so a slab's two screed variants stand seven rows apart: the
// first row, 3.1 and 164, pairs with the eighth, -0.1 and 100.
const TEnumArray<TLuxIntFloor, TLuxI> LuxIntFloorValues = {{
    {3.1, 164, 0},
    {3.2, 170, 0},
    {4.3, 211, 0},
    {0.3, 334, 0},
    {2.1, 291, 0},
    {14.8, 354, 0},
    {10, 399, 0},
    {-0.1, 100, 0},
    {0.1, 106, 0},
    {1.2, 146, 0},
    {-2.8, 270, 0},
    {-1.1, 226, 0},
    {11.7, 290, 0},
    {6.9, 335, 0},
}};

// First of four arrays tied together by index, along with LuxInsulGUIDs, LuxInsulIeco12 and
// LuxInsulLambda. Index 4, for example, is mineral wool for pitched roofs, with 15.9 and 0.035.
// Too few initialisers in one of them still compile and leave empty or zero entries at its end, so
// all four must be extended together with LuxInsulCount.
const std::array<QString, LuxInsulCount> LuxInsulNames = {
    QStringLiteral(u"Granulés de béton cellulaire (en vrac)"),
    QStringLiteral(u"Fibres de cellulose injectées (en vrac)"),
    QStringLiteral(u"Cotton écologique (en vrac)"),
    QStringLiteral(u"Liège expansé (plaque)"),
    QStringLiteral(u"Laine minérale (isolation toiture en pente)"),
    QStringLiteral(u"Panneau d'isolation en fibres de bois (procédé sec)"),
    QStringLiteral(u"Laine minérale (isolation façade)"),
    QStringLiteral(u"Laine de verre (natte)"),
    QStringLiteral(u"PSE 040"),
    QStringLiteral(u"PSE 035"),
    QStringLiteral(u"Panneaux en laine de bois multicouches avec un noyau en EPS"),
    QStringLiteral(u"Perlites (en vrac)"),
    QStringLiteral(u"Verre cellulaire"),
    QStringLiteral(u"Chanvre non tissé"),
    QStringLiteral(u"Lin non tissé"),
    QStringLiteral(u"Laine minérale (isolation sol)"),
    QStringLiteral(u"Cotton conventionnel"),
    QStringLiteral(u"Panneau d'isolation en fibres de bois (procédé humide)"),
    QStringLiteral(u"Plaque d'isolation en PU"),
    QStringLiteral(u"Panneaux en laine de bois multicouches avec un noyau en laine de roche"),
    QStringLiteral(u"Laine de roche (à masse volumique élevée)"),
    QStringLiteral(u"PSX 035"),
    QStringLiteral(u"Plaques en fibres de cellulose"),
    QStringLiteral(u"Plaque d'isolation en calcium silicate"),
    QStringLiteral(u"Laine minérale (façade, dalle ou toiture - traité par Tormeli)"),
};

// Stored without braces, and LuxFindInsulation compares the whole text, so a code passed in with
// braces finds no entry.
const std::array<QString, LuxInsulCount> LuxInsulGUIDs = {
    QStringLiteral("904BB35D-B323-4090-A16A-70F5C694ED62"),
    QStringLiteral("91A76FF9-3789-4FDF-8AA5-08A8BB482822"),
    QStringLiteral("884415FA-2885-41BE-90A6-134923580DAC"),
    QStringLiteral("3D54303C-874B-4AEC-A885-CA44DC716D39"),
    QStringLiteral("93BD5139-9299-4DCB-B8ED-70636D19CA04"),
    QStringLiteral("A7512011-1103-4A39-8DEC-E7FB43582330"),
    QStringLiteral("547DD8B9-BE60-4F62-ABAF-B8994D2F997C"),
    QStringLiteral("62F971D8-AA0F-4F34-8DC3-2D086DEDFB0C"),
    QStringLiteral("886AFB5A-8831-40A5-95C8-314854B40A56"),
    QStringLiteral("EBF5E3F5-8FBC-4445-BD1F-F4C57337B75B"),
    QStringLiteral("DADF017D-75C8-4745-8D3B-5F4146A03190"),
    QStringLiteral("FA67CEDE-1A7B-4A0C-9470-442B54FA6411"),
    QStringLiteral("2BDBB907-40A7-4756-8394-7FF20775E1D5"),
    QStringLiteral("9C136420-E876-4F97-B960-6076C1CCB2B0"),
    QStringLiteral("B340C085-89F2-4356-A7C4-95E68BC001DB"),
    QStringLiteral("5013CCD8-5A86-4760-9C63-54406C19DEFA"),
    QStringLiteral("7C9E0DA9-CC37-44B0-983E-3E190CBFD672"),
    QStringLiteral("DF6FCB0E-9F1E-454C-885D-9E402103D680"),
    QStringLiteral("E02FAD2D-656B-46C5-AE45-61668DCA5093"),
    QStringLiteral("D0DE4B26-60B2-4802-B5B8-927CA165EC7A"),
    QStringLiteral("5DCD17D9-9CA2-48EE-B4A8-207B2F3F5177"),
    QStringLiteral("47C89F14-CE7F-49C8-B8E9-61410C77AAFA"),
    QStringLiteral("D375B380-706B-4532-9C2D-B6F12ACE6D36"),
    QStringLiteral("8449A4BF-B254-49D6-A189-A7F56EEE5C41"),
    QStringLiteral("D0B4B992-1716-460F-BD7D-5584E3B509A2"),
};

// The values mostly rise but are not strictly sorted (47.2 stands before 47.1, and the last is 0),
// so a search that assumes order would fail. Sorting this array alone would break its link to the
// names.
const std::array<double, LuxInsulCount> LuxInsulIeco12 = {
    2.7,  3.5, 12.5, 15.3, 15.9, 19.4, 23,   28,   29.9, 34.7, 34.9,  37.4, 37.4,
    37.9, 42,  47.2, 47.1, 48.4, 51,   53.4, 55.8, 57.1, 61.4, 239.3, 0,
};

// Thirteen values stand on the first line, so the second begins at index 13.
const std::array<double, LuxInsulCount> LuxInsulLambda = {
    0.045, 0.04, 0.04,  0.045, 0.035, 0.043, 0.035, 0.035, 0.04,  0.035, 0.04, 0.06,  0.041,
    0.04,  0.04, 0.035, 0.04,  0.043, 0.03,  0.035, 0.035, 0.035, 0.04,  0.06, 0.035,
};

const std::array<QColor, 6> LuxReportColors = {
    QColor(146, 96, 55),  QColor(189, 129, 79), QColor(215, 179, 149),
    QColor(120, 240, 30), QColor(10, 108, 228), QColor(0, 0, 192),
};

double LuxAutoIntWallsArea(double avgFloorHeight, double refArea)
{
    // Takes a quarter of the storey height as wall area per unit of reference area: height 2.8 and
    // reference area 200 give 200 x 0.7 = 140. ComputeElemsOutput calls this same function, so the
    // reported area matches the one behind the impacts as long as both get the same reference
    // area.
    return refArea * (avgFloorHeight * 0.25);
}

double LuxAutoIntFloorsArea(int nbFloors, double refArea)
{
    // A storey count below 1 (an option never filled in) would divide by zero
    // or give a negative area; without storeys there are no internal floors.
    if (nbFloors < 1)
        return 0;
    if (nbFloors == 1)
        return refArea;
    // Each storey gets an equal share of the area, and there is one slab fewer than storeys: 300
    // over 3 storeys gives 100 x 2 = 200. Dividing the double first avoids integer division.
    return refArea / nbFloors * (nbFloors - 1);
}

bool LuxFindInsulation(const QString &code, int &index)
{
    // Linear search that ignores case and stops at the first match.
    for (int i = 0; i < LuxInsulCount; ++i)
        if (LuxInsulGUIDs[size_t(i)].compare(code, Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    // index keeps its earlier value here, so callers must test the return value before using it.
    return false;
}

namespace
{

// Fills the manufacturing phase and the total from one table row and an area `a`; the other phases
// stay as InitLCAPhasesOutput leaves them.
void setLuxImpacts(TLCAPhasesOutput &result, double a, const TLuxI &v)
{
    InitLCAPhasesOutput(result);
    TLCAImpacts &m = result.impManufacturing;
    SetImpactByAbr(m, QStringLiteral("Ienv"), v.Ienv * a);
    SetImpactByAbr(m, QStringLiteral("Iprim"), a * v.Iprim);
    SetImpactByAbr(m, QStringLiteral("Ieco12"), a * v.Ieco12);
    // Ieco is not read from the table but derived as the mean of Iprim and ten times Ienv. With
    // Iprim 40 and Ienv 2 that is (40 + 20) x 0.5 = 30 per unit of area, or 4200 for an area of
    // 140.
    SetImpactByAbr(m, QStringLiteral("Ieco"), a * ((v.Iprim + v.Ienv * 10) * 0.5));
    // Must follow the four assignments: it copies the phase as it stands, and manufacturing is the
    // only phase that contributes.
    result.impTotal = result.impManufacturing;
}

} // namespace

void CalcLuxIntWalls(const TLCALuxOpts &LuxOpts, TLCAPhasesOutput &result, double refArea)
{
    // Done before the option is tested, so a result reused from an earlier run does not keep old
    // impacts once the option is off.
    InitLCAPhasesOutput(result);
    if (!LuxOpts.autoIntWall)
        return;
    // LuxOpts.intWall picks the row directly, so it has to hold a real enumerator of TLuxIntWall.
    setLuxImpacts(result, LuxAutoIntWallsArea(LuxOpts.avgFloorHeight, refArea),
                  LuxIntWallValues[LuxOpts.intWall]);
}

void CalcLuxIntFloors(const TLCALuxOpts &LuxOpts, TLCAPhasesOutput &result, double refArea)
{
    // Reset first for the same reason as in CalcLuxIntWalls.
    InitLCAPhasesOutput(result);
    if (!LuxOpts.autoIntFloor)
        return;
    // A storey count below 1 gives an area of 0 here, so the impacts come out as 0 even with the
    // option on.
    setLuxImpacts(result, LuxAutoIntFloorsArea(LuxOpts.nbFloors, refArea),
                  LuxIntFloorValues[LuxOpts.intFloor]);
}
