/*
 * Holds the limit values as constants indexed by set, and builds the large renovation tables from
 * a few shared rows. The tables for new buildings, supplements and SIA 2040 are written out. For
 * renovated buildings, PlaceRows and PlaceTech copy a row to the zones that share it, and the Make
 * functions run during compilation to give the finished tables; the second variant of the
 * technical systems is the first with some figures replaced. New and renovated buildings number
 * their rows differently, so each has its own offset. A combination without a value holds 0.
 */
#pragma once

// The target-value tables of new and renovated buildings, written down once.
// Every value is per m² of reference area and per year. Sets 0..7 follow from
// the calculation version and data version (GetSNBSLimitSet); set 0 is all
// zeros. These are constants of the Minergie-ECO / SNBS / SIA 2040 methods:
// edit a value only against the published table it comes from.

#include <array>

namespace LCALimitTablesDetail
{
template <std::size_t N> using Row = std::array<double, N>;
} // namespace LCALimitTablesDetail

// First dimension of the tables that are indexed by set. Raising it still compiles without new
// data, because std::array fills the missing set with zeros, so each table needs its values added
// by hand. NRE changes scale between sets: zone 1 of the new buildings starts at 90 in set 5 and
// at 25 in set 6, which is 90 / 3.6. Values from different sets must therefore not be mixed.
inline constexpr int LimitSetCount = 8;

// ---------------------------------------------------------------------------
// New buildings

// Columns of a zone row: NRE L1, NRE L2, GWP L1, GWP L2, Minergie value, and
// a sixth column that no calculation reads.
using TLimitNewRow = std::array<double, 6>;
// Rows: 0 museum area (set 7 only), 1 small building in zone 4, 2 small
// building in zones 1 and 2, 3 + z zone z (0..12).
inline constexpr int LimitNewRowCount = 16;
inline constexpr int LimitNewMuseumRow = 0;
// Replaces the ordinary row of zone 4 for a small building. In set 4 the NRE pair is 100 and 145
// here, against 90 and 130 for the zone itself.
inline constexpr int LimitNewSmallZone4Row = 1;
// Zones 1 and 2 share this row for small buildings. In sets 1 and 2 it equals their ordinary rows;
// from set 3 on it differs, with 100 and 145 for NRE there instead of 90 and 130.
inline constexpr int LimitNewSmallZone12Row = 2;
// Added to the zone number to get the row. Zone 4 is row 7, which in set 5 holds NRE 90 and 130
// and GWP 9 and 13. Zone 12 gives 15, the last row, so a larger zone would read past the set.
inline constexpr int LimitNewFirstZoneRow = 3;

// clang-format off
inline constexpr std::array<std::array<TLimitNewRow, LimitNewRowCount>, LimitSetCount> LimitNewZoneTable = {{
    // set 0
    {},
    // set 1
    {{
        {0, 0, 0, 0, 0, 0},             // museum
        {90, 130, 7, 11, 0, 0},         // small, zone 4
        {90, 130, 6.6, 10.4, 0, 0},     // small, zones 1 and 2
        {30, 50, 2.3, 3.9, 0, 0},       // zone 0
        {90, 130, 6.6, 10.4, 0, 0},     // zone 1
        {90, 130, 6.6, 10.4, 0, 0},     // zone 2
        {110, 150, 8.2, 11.8, 0, 0},    // zone 3
        {90, 130, 7, 11, 0, 0},         // zone 4
        {0, 0, 0, 0, 0, 0},             // zone 5
        {0, 0, 0, 0, 0, 0},             // zone 6
        {0, 0, 0, 0, 0, 0},             // zone 7
        {0, 0, 0, 0, 0, 0},             // zone 8
        {0, 0, 0, 0, 0, 0},             // zone 9
        {0, 0, 0, 0, 0, 0},             // zone 10
        {0, 0, 0, 0, 0, 0},             // zone 11
        {0, 0, 0, 0, 0, 0},             // zone 12
    }},
    // set 2
    {{
        {0, 0, 0, 0, 0, 0},
        {90, 130, 7, 11, 0, 0},
        {90, 130, 6.6, 10.4, 0, 0},
        {30, 50, 2.3, 3.9, 0, 0},
        {90, 130, 6.6, 10.4, 0, 0},
        {90, 130, 6.6, 10.4, 0, 0},
        {110, 150, 8.2, 11.8, 0, 0},
        {90, 130, 7, 11, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    // set 3
    {{
        {0, 0, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {100, 145, 0, 0, 0, 0},
        {30, 50, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {110, 150, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {170, 210, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {140, 180, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    // set 4
    {{
        {140, 180, 0, 0, 0, 0},
        {100, 145, 0, 0, 0, 0},
        {100, 145, 0, 0, 0, 0},
        {30, 50, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {110, 150, 0, 0, 0, 0},
        {90, 130, 0, 0, 0, 0},
        {170, 210, 0, 0, 0, 0},
        {120, 160, 0, 0, 0, 0},
        {140, 180, 0, 0, 0, 0},
        {160, 200, 0, 0, 0, 0},
        {140, 180, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {140, 180, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    // set 5
    {{
        {140, 180, 12, 18, 0, 0},
        {100, 145, 9, 14.5, 0, 0},
        {100, 145, 9, 14.5, 0, 0},
        {30, 50, 3, 5, 0, 0},
        {90, 130, 9, 13, 0, 0},
        {90, 130, 9, 13, 0, 0},
        {110, 150, 9, 15, 0, 0},
        {90, 130, 9, 13, 0, 0},
        {170, 210, 9, 21, 0, 0},
        {120, 160, 9, 16, 0, 0},
        {140, 180, 12, 18, 0, 0},
        {160, 200, 12, 20, 0, 0},
        {140, 180, 12, 18, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {140, 180, 12, 18, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    // set 6
    {{
        {38.9, 50, 11, 14, 0, 0},
        {27.8, 40.3, 8, 11.5, 0, 0},
        {27.8, 40.3, 8, 10.5, 0, 0},
        {8.3, 13.9, 2.8, 4.7, 0, 0},
        {25, 36.1, 8, 10, 0, 0},
        {25, 36.1, 8, 10, 0, 0},
        {30.6, 41.7, 8, 11, 0, 0},
        {25, 36.1, 8, 11, 0, 0},
        {47.2, 58.3, 11, 16, 0, 0},
        {33.3, 44.4, 8, 13, 0, 0},
        {38.9, 50, 11, 14, 0, 0},
        {44.4, 55.6, 11, 16, 0, 0},
        {38.9, 50, 11, 14, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {38.9, 50, 11, 14, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    // set 7
    {{
        {39, 50, 11, 14, 13.6, 0},
        {28, 40, 8, 11.5, 12.4, 0},
        {28, 37, 8, 10.5, 13.6, 0},
        {8.3, 13.3, 2.8, 4.5, 5.5, 0},
        {28, 35, 8, 10, 12.4, 0},
        {28, 35, 8, 10, 12.4, 0},
        {28, 39, 8, 11, 13.6, 0},
        {28, 39, 8, 11, 12.4, 0},
        {39, 57, 11, 16, 19.9, 0},
        {28, 44, 8, 13, 16.1, 0},
        {0, 0, 0, 0, 17.4, 0},
        {39, 56, 11, 16, 19.9, 0},
        {39, 50, 11, 14, 17.4, 0},
        {0, 0, 0, 0, 0, 0},
        {39, 50, 11, 14, 17.4, 0},
        {0, 0, 0, 0, 0, 0},
    }},
}};

// Per m² of installation: NRE, GWP, Minergie value.
using TLimitSupplementRow = std::array<double, 3>;

// Indexed by set alone, with no zone. The figures grow with the installed area: in set 5, 20 m²
// stand for 20 × 159.6 = 3192 in NRE and 20 × 12.5 = 250 in GWP. The third column has a value in
// set 7 only.
inline constexpr std::array<TLimitSupplementRow, LimitSetCount> LimitSolarTable = {{
    {0, 0, 0},
    {141, 0, 0},
    {132.857, 9.667, 0},
    {126, 0, 0},
    {126, 0, 0},
    {159.6, 12.5, 0},
    {47.2, 13.3, 0},
    {25.5, 7.1, 7.1},
}};

inline constexpr std::array<TLimitSupplementRow, LimitSetCount> LimitSTCTable = {{
    {0, 0, 0},
    {178, 0, 0},
    {178, 11.439, 0},
    {177, 0, 0},
    {177, 0, 0},
    {83.4, 5.2, 0},
    {23.2, 5.2, 0},
    {22.2, 5.6, 5.6},
}};

// [set][variant]: variant 1 for the Minergie-P-ECO, Minergie-A and
// Minergie-A-ECO thresholds. NRE, GWP, Minergie value per m².
inline constexpr std::array<std::array<TLimitSupplementRow, 2>, LimitSetCount> LimitProductionSupplementNew = {{
    {{{0, 0, 0}, {0, 0, 0}}},
    {{{7, 0, 0}, {7, 0, 0}}},
    {{{11.732, 0.675, 0}, {7.867, 0.455, 0}}},
    {{{5, 0, 0}, {3, 0, 0}}},
    {{{5, 0, 0}, {3, 0, 0}}},
    {{{5, 0.5, 0}, {3, 0.3, 0}}},
    {{{1.4, 0.3, 0}, {0.84, 0.18, 0}}},
    {{{1.4, 0.3, 0.3}, {1.4, 0.3, 0.3}}},
}};

// For new buildings; renovated ones have their own smaller factor, LimitSNBSGwpFactorRenov, and
// the two are not interchangeable.
inline constexpr double LimitSNBSGwpFactorNew = 0.0815;

// SIA 2040: variant 0 is the 2011 edition, 1 the 2017 edition (NRE in kWh,
// hence the factor 3.6 to MJ).
inline constexpr std::array<double, 2> Limit2040Factor = {1, 3.6};
// MJ in a kWh: the calculation versions that reckon NRE in kWh take the
// SIA 2040 NRE values in kWh, the factor divided by it.
inline constexpr double Limit2040MJPerKWh = 3.6;
// Columns: construction new, construction renovated, operation new,
// operation renovated, mobility new, mobility renovated.
using TLimit2040Row = std::array<double, 6>;
// Indexed by [edition][row][column]. The eight rows are a literal size, not tied to LimitSetCount.
// Row 0 is all zeros; the 2011 edition fills rows 1..4 and the 2017 edition rows 1..7, the latter
// without mobility values. Row 3 of the 2017 edition gives 40 for new construction, which
// Limit2040Factor turns into 40 × 3.6 = 144 MJ; the same row of the 2011 edition is already in MJ,
// with 130.
inline constexpr std::array<std::array<TLimit2040Row, 8>, 2> Limit2040NRE = {{
    {{
        {0, 0, 0, 0, 0, 0},
        {110, 60, 200, 250, 130, 130},
        {110, 60, 200, 250, 130, 130},
        {130, 80, 300, 350, 230, 230},
        {110, 60, 180, 230, 60, 60},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    {{
        {0, 0, 0, 0, 0, 0},
        {30, 20, 60, 70, 0, 0},
        {30, 20, 90, 100, 0, 0},
        {40, 20, 80, 100, 0, 0},
        {30, 20, 50, 60, 0, 0},
        {40, 20, 130, 150, 0, 0},
        {40, 20, 520, 540, 0, 0},
        {40, 20, 200, 220, 0, 0},
    }},
}};
// Rows and columns match Limit2040NRE, so one pair of indices serves both tables. The factor from
// kWh to MJ concerns NRE and has no place here. Row 3 of the 2011 edition reads 10 for new
// construction and 4 for new operation.
inline constexpr std::array<std::array<TLimit2040Row, 8>, 2> Limit2040GWP = {{
    {{
        {0, 0, 0, 0, 0, 0},
        {8.5, 5, 2.5, 5, 5.5, 5.5},
        {8.5, 5, 2.5, 5, 5.5, 5.5},
        {10, 6, 4, 7, 11.5, 11.5},
        {9, 5.5, 2.5, 5, 3, 3},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    }},
    {{
        {0, 0, 0, 0, 0, 0},
        {9, 5, 3, 5, 0, 0},
        {9, 5, 6, 8, 0, 0},
        {9, 6, 4, 6, 0, 0},
        {9, 6, 2, 4, 0, 0},
        {9, 6, 6, 7, 0, 0},
        {9, 5, 29, 31, 0, 0},
        {9, 5, 10, 12, 0, 0},
    }},
}};
// clang-format on

// ---------------------------------------------------------------------------
// Renovated buildings

// Rows -2..12 are stored at index row + 2: -2 the small building in zone 4,
// -1 the small building in zones 1 and 2, 0..12 the zones.
inline constexpr int LimitRenovRowCount = 15;
// Turns a row number into an index: -2 gives 0 and zone 12 gives 14, the last of the 15 rows.
// There is no museum row here, so zone 4 sits at index 6, while the table of new buildings has it
// at 7.
inline constexpr int LimitRenovRowOffset = 2;
inline constexpr int LimitRenovSmallZone4Row = -2;
inline constexpr int LimitRenovSmallZone12Row = -1;

// Element groups: 0 walls, 1 roofs, 2 floors, 3 windows and doors,
// 4 internal elements. A row: NRE (L1, L2) of the five groups, then GWP
// (L1, L2) of the five groups.
inline constexpr int LimitRenovGroupCount = 5;
using TLimitRenovElementRow = std::array<double, 20>;

namespace LCALimitTablesDetail
{
// clang-format off
inline constexpr TLimitRenovElementRow E1 = {10, 20, 15, 25, 15, 25, 45, 65, 5, 10,
                                             0.5, 1, 0.75, 1.25, 0.75, 1.25, 2.25, 3.25, 0.25, 0.5};
// The NRE values of E1 without GWP, for sets 3 and 4.
inline constexpr TLimitRenovElementRow E2 = {10, 20, 15, 25, 15, 25, 45, 65, 5, 10,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// E2 with walls and roofs raised by 5 at both levels.
inline constexpr TLimitRenovElementRow E3 = {15, 25, 20, 30, 15, 25, 45, 65, 5, 10,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// E3 with the internal elements raised from 5 and 10 to 15 and 25.
inline constexpr TLimitRenovElementRow E4 = {15, 25, 20, 30, 15, 25, 45, 65, 15, 25,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// NRE as in E1, with GWP at 0.07 times NRE where E1 has 0.05: walls 10 × 0.07 = 0.7. Group g has
// its NRE pair at 2g and its GWP pair at 10 + 2g, so the L2 GWP of windows and doors (g = 3) is at
// index 17, here 65 × 0.07 = 4.55.
inline constexpr TLimitRenovElementRow E5 = {10, 20, 15, 25, 15, 25, 45, 65, 5, 10,
                                             0.7, 1.4, 1.05, 1.75, 1.05, 1.75, 3.15, 4.55, 0.35, 0.7};
// NRE as in E3, GWP again 0.07 times NRE: roofs 20 × 0.07 = 1.4.
inline constexpr TLimitRenovElementRow E6 = {15, 25, 20, 30, 15, 25, 45, 65, 5, 10,
                                             1.05, 1.75, 1.4, 2.1, 1.05, 1.75, 3.15, 4.55, 0.35, 0.7};
// NRE as in E4, with the same ratio of 0.07; the internal elements come to 15 × 0.07 = 1.05.
inline constexpr TLimitRenovElementRow E7 = {15, 25, 20, 30, 15, 25, 45, 65, 15, 25,
                                             1.05, 1.75, 1.4, 2.1, 1.05, 1.75, 3.15, 4.55, 1.05, 1.75};
// NRE is that of E5 divided by 3.6 and rounded to one decimal: 10 becomes 2.8 and 65 becomes 18.1.
// GWP no longer follows a fixed ratio: roofs and floors share 4.2 in NRE but have 1.18 and 1.43,
// so it cannot be worked out from the NRE half.
inline constexpr TLimitRenovElementRow E8 = {2.8, 5.6, 4.2, 6.9, 4.2, 6.9, 12.5, 18.1, 1.4, 2.8,
                                             0.78, 1.57, 1.18, 1.93, 1.43, 2.35, 3, 4.34, 0.39, 0.78};
// The counterpart of E6 after the change of unit: walls 15 / 3.6 = 4.2.
inline constexpr TLimitRenovElementRow E9 = {4.2, 6.9, 5.6, 8.3, 4.2, 6.9, 12.5, 18.1, 1.4, 2.8,
                                             1.18, 1.93, 1.57, 2.32, 1.43, 2.35, 3, 4.34, 0.39, 0.78};
// The counterpart of E7. It differs from E9 in the internal elements, which carry the same values
// as the walls.
inline constexpr TLimitRenovElementRow E10 = {4.2, 6.9, 5.6, 8.3, 4.2, 6.9, 12.5, 18.1, 4.2, 6.9,
                                              1.18, 1.93, 1.57, 2.32, 1.43, 2.35, 3, 4.34, 1.18, 1.93};
// clang-format on

using RenovElementSet = std::array<TLimitRenovElementRow, LimitRenovRowCount>;

// Copies one complete row to every listed row and leaves the others alone; a later call for the
// same row replaces the earlier one. Rows must lie in -2..12. Since the table is a constexpr
// variable, a row outside this range stops the build instead of writing past the array.
constexpr void PlaceRows(RenovElementSet &set, std::initializer_list<int> rows,
                         const TLimitRenovElementRow &value)
{
    for (int r : rows)
        set[static_cast<std::size_t>(r + LimitRenovRowOffset)] = value;
}

// Assigns the rows E1 to E10 to the sets and zones. Zones 0, 10 and 12 are listed in no set and
// set 0 is not touched at all, so these stay zero.
constexpr std::array<RenovElementSet, LimitSetCount> MakeRenovElementTable()
{
    // The empty braces matter: every row that is not placed below has to be zero.
    std::array<RenovElementSet, LimitSetCount> t{};
    for (int s : {1, 2})
        PlaceRows(t[static_cast<std::size_t>(s)], {-2, -1, 1, 2, 3, 4}, E1);
    // From set 3 on, zone 3 leaves the common group and joins zones 5 and 11 with higher values
    // for walls and roofs.
    PlaceRows(t[3], {-2, -1, 1, 2, 4}, E2);
    PlaceRows(t[3], {3, 5, 11}, E3);
    PlaceRows(t[4], {-2, -1, 1, 2, 4}, E2);
    PlaceRows(t[4], {3, 5, 11}, E3);
    // Set 4 keeps the rows of set 3 and adds zones 6 to 9.
    PlaceRows(t[4], {6, 7, 8, 9}, E4);
    // Same grouping as set 4; E5 to E7 have the NRE of E2 to E4 and add GWP.
    PlaceRows(t[5], {-2, -1, 1, 2, 4}, E5);
    PlaceRows(t[5], {3, 5, 11}, E6);
    PlaceRows(t[5], {6, 7, 8, 9}, E7);
    // Both sets take identical rows. The grouping is still that of set 4, so a zone moved to
    // another group has to be moved in each of these blocks.
    for (int s : {6, 7}) {
        PlaceRows(t[static_cast<std::size_t>(s)], {-2, -1, 1, 2, 4}, E8);
        PlaceRows(t[static_cast<std::size_t>(s)], {3, 5, 11}, E9);
        PlaceRows(t[static_cast<std::size_t>(s)], {6, 7, 8, 9}, E10);
    }
    return t;
}
} // namespace LCALimitTablesDetail

// [set][row + 2]
inline constexpr std::array<LCALimitTablesDetail::RenovElementSet, LimitSetCount> LimitRenovElementTable =
    LCALimitTablesDetail::MakeRenovElementTable();

// In the order of the element groups: 1.2 for walls, roofs, floors and windows and doors, and 1,
// which changes nothing, for the internal elements.
inline constexpr std::array<double, LimitRenovGroupCount> LimitRenovGroupFactor = {1.2, 1.2, 1.2, 1.2, 1};

// Technical systems: heat production, heat distribution, heat diffusion,
// sanitary, electrical, standard ventilation, canadian well, exhaust-only
// ventilation. A row: the NRE of the eight, then their GWP.
inline constexpr int LimitRenovTechSystemCount = 8;
using TLimitRenovTechRow = std::array<double, 16>;

namespace LCALimitTablesDetail
{
using RenovTechSet = std::array<TLimitRenovTechRow, LimitRenovRowCount>;

// Joins two lists of eight into one row, so that system i has NRE at i and GWP at i + 8:
// electrical is system 4 and lands at 4 and 12. Both lists must keep the order of the systems. A
// list with too few numbers compiles and is filled with zeros at its end, which moves no value but
// loses the last ones.
constexpr TLimitRenovTechRow TechRow(std::array<double, 8> nre, std::array<double, 8> gwp)
{
    TLimitRenovTechRow r{};
    for (std::size_t i = 0; i < 8; ++i) {
        r[i] = nre[i];
        r[i + 8] = gwp[i];
    }
    return r;
}

// Does for the technical systems what PlaceRows does for the elements, with the same row range and
// the same rule that the last call wins.
constexpr void PlaceTech(RenovTechSet &set, std::initializer_list<int> rows, const TLimitRenovTechRow &value)
{
    for (int r : rows)
        set[static_cast<std::size_t>(r + LimitRenovRowOffset)] = value;
}

// Fills the GWP half for sets 1, 3 and 4. Set 1 does have GWP values for its building elements, so
// the zeros concern the technical systems alone.
inline constexpr std::array<double, 8> NoGwp = {0, 0, 0, 0, 0, 0, 0, 0};

// The base variant.
constexpr std::array<RenovTechSet, LimitSetCount> MakeRenovTechVariant0()
{
    // Starts from zeros, and MakeRenovTechVariant1 depends on it: it recognises an unused row by
    // its sixteen zeros.
    std::array<RenovTechSet, LimitSetCount> t{};
    // clang-format off
    // set 1
    PlaceTech(t[1], {-2, 3, 4}, TechRow({0.9, 0, 4, 5.3, 8.4, 8.4, 3.4, 0}, NoGwp));
    PlaceTech(t[1], {-1, 1, 2}, TechRow({0.9, 0, 4, 7.7, 8.4, 7.1, 2, 1.9}, NoGwp));
    // set 2
    PlaceTech(t[2], {-2, 4}, TechRow({0.878, 0, 3.998, 6, 6.644, 8.44, 5.98, 0},
                                     {0.054, 0, 0.241, 0.41, 0.423, 0.516, 0.461, 0}));
    PlaceTech(t[2], {-1, 1, 2}, TechRow({0.878, 0, 3.998, 4.667, 6.633, 7.099, 1.971, 1.918},
                                        {0.054, 0, 0.241, 0.297, 0.423, 0.442, 0.152, 0.12}));
    // Zone 3 shared the row of zone 4 in set 1 but has its own here, with less sanitary (2.533
    // against 6) and more electrical (16.7 against 6.644).
    PlaceTech(t[2], {3}, TechRow({0.878, 0, 3.998, 2.533, 16.7, 8.44, 5.98, 0},
                                 {0.054, 0, 0.241, 0.157, 1.043, 0.516, 0.461, 0}));
    // set 3
    PlaceTech(t[3], {-2, 4}, TechRow({0.8, 4.1, 2.9, 5.6, 6.7, 13.9, 0, 0}, NoGwp));
    // In set 3 heat distribution has a value, 4.1, for the first time, and the last two systems
    // drop to 0. This row differs from that of zone 4 in sanitary and standard ventilation.
    PlaceTech(t[3], {-1, 1, 2}, TechRow({0.8, 4.1, 2.9, 5.8, 6.7, 6.5, 0, 0}, NoGwp));
    PlaceTech(t[3], {3}, TechRow({0.8, 4.1, 2.9, 2.4, 13.9, 13.9, 0, 0}, NoGwp));
    PlaceTech(t[3], {5, 11}, TechRow({0.8, 4.1, 2.9, 5.6, 10.3, 23.4, 0, 0}, NoGwp));
    // sets 4 and 5: same NRE, GWP only in set 5
    for (std::size_t s : {std::size_t(4), std::size_t(5)}) {
        // Chooses the GWP half for both sets in one loop. The set 5 figures are 0.07 times the NRE
        // beside them, for example 0.8 × 0.07 = 0.056 and 10.4 × 0.07 = 0.728, so a changed NRE
        // value calls for a new GWP value too.
        const bool g = s == 5;
        // Separate from zone 4, unlike in set 3, because the small building has 10.4 for standard
        // ventilation and the zone 13.9.
        PlaceTech(t[s], {-2}, TechRow({0.8, 4.1, 2.9, 5.6, 6.7, 10.4, 0, 0},
                                      g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.392, 0.469, 0.728, 0, 0} : NoGwp));
        PlaceTech(t[s], {-1, 1, 2}, TechRow({0.8, 4.1, 2.9, 5.8, 6.7, 6.5, 0, 0},
                                            g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.406, 0.469, 0.455, 0, 0} : NoGwp));
        PlaceTech(t[s], {3, 7}, TechRow({0.8, 4.1, 2.9, 2.4, 13.9, 13.9, 0, 0},
                                        g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.168, 0.973, 0.973, 0, 0} : NoGwp));
        PlaceTech(t[s], {4}, TechRow({0.8, 4.1, 2.9, 5.6, 6.7, 13.9, 0, 0},
                                     g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.392, 0.469, 0.973, 0, 0} : NoGwp));
        PlaceTech(t[s], {5, 11}, TechRow({0.8, 4.1, 2.9, 5.6, 10.3, 23.4, 0, 0},
                                         g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.392, 0.721, 1.638, 0, 0} : NoGwp));
        // The row of zones 3 and 7 with standard ventilation raised from 13.9 to 31.
        PlaceTech(t[s], {6}, TechRow({0.8, 4.1, 2.9, 2.4, 13.9, 31, 0, 0},
                                     g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.168, 0.973, 2.17, 0, 0} : NoGwp));
        PlaceTech(t[s], {8}, TechRow({0.8, 4.1, 2.9, 5.6, 13.9, 18.7, 0, 0},
                                     g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.392, 0.973, 1.309, 0, 0} : NoGwp));
        // Differs from zone 8 in standard ventilation alone, 23.4 against 18.7.
        PlaceTech(t[s], {9}, TechRow({0.8, 4.1, 2.9, 5.6, 13.9, 23.4, 0, 0},
                                     g ? std::array<double, 8>{0.056, 0.287, 0.203, 0.392, 0.973, 1.638, 0, 0} : NoGwp));
    }
    // sets 6 and 7
    for (std::size_t s : {std::size_t(6), std::size_t(7)}) {
        // NRE in these two sets is that of set 5 divided by 3.6 and rounded to one decimal: 10.4
        // becomes 2.9. Going back does not return the old figure, since 0.2 × 3.6 is 0.72 and not
        // 0.8. GWP has its own values, no longer 0.07 times the old NRE.
        PlaceTech(t[s], {-2}, TechRow({0.2, 1.1, 0.8, 1.6, 1.9, 2.9, 0, 0},
                                      {0.04, 0.25, 0.18, 0.38, 0.42, 0.67, 0, 0}));
        // The old sanitary values 5.6 and 5.8 both round to 1.6, so only standard ventilation now
        // sets this row apart from the one above.
        PlaceTech(t[s], {-1, 1, 2}, TechRow({0.2, 1.1, 0.8, 1.6, 1.9, 1.8, 0, 0},
                                            {0.04, 0.25, 0.18, 0.38, 0.42, 0.41, 0, 0}));
        PlaceTech(t[s], {3, 7}, TechRow({0.2, 1.1, 0.8, 0.7, 3.9, 3.9, 0, 0},
                                        {0.04, 0.25, 0.18, 0.17, 0.86, 0.9, 0, 0}));
        PlaceTech(t[s], {4}, TechRow({0.2, 1.1, 0.8, 1.6, 1.9, 3.9, 0, 0},
                                     {0.04, 0.25, 0.18, 0.38, 0.42, 0.9, 0, 0}));
        PlaceTech(t[s], {5, 11}, TechRow({0.2, 1.1, 0.8, 1.6, 2.9, 6.5, 0, 0},
                                         {0.04, 0.25, 0.18, 0.38, 0.64, 1.5, 0, 0}));
        PlaceTech(t[s], {6}, TechRow({0.2, 1.1, 0.8, 0.7, 3.9, 8.6, 0, 0},
                                     {0.04, 0.25, 0.18, 0.17, 0.86, 1.98, 0, 0}));
        PlaceTech(t[s], {8}, TechRow({0.2, 1.1, 0.8, 1.6, 3.9, 5.2, 0, 0},
                                     {0.04, 0.25, 0.18, 0.38, 0.86, 1.2, 0, 0}));
        PlaceTech(t[s], {9}, TechRow({0.2, 1.1, 0.8, 1.6, 3.9, 6.5, 0, 0},
                                     {0.04, 0.25, 0.18, 0.38, 0.86, 1.5, 0, 0}));
    }
    // clang-format on
    return t;
}

// Minergie-P-ECO / Minergie-A-ECO: the base values with a smaller heat
// production (and, in set 2, heat diffusion) wherever a row has values.
constexpr std::array<RenovTechSet, LimitSetCount> MakeRenovTechVariant1()
{
    // Works on a copy of the base variant, so a correction there reaches this one too, except in
    // the columns overwritten below.
    std::array<RenovTechSet, LimitSetCount> t = MakeRenovTechVariant0();
    for (std::size_t s = 0; s < LimitSetCount; ++s) {
        for (TLimitRenovTechRow &row : t[s]) {
            bool any = false;
            for (double v : row)
                any = any || v != 0;
            // Skips rows without values. Otherwise zones 0, 10 and 12 would get a heat production
            // figure in sets that define nothing for them.
            if (!any)
                continue;
            switch (s) {
            case 2:
                // Indices 0 and 8 are NRE and GWP of heat production, 2 and 10 those of heat
                // diffusion. Heat production falls from 0.878 to 0.527 and diffusion from 3.998 to
                // 3.226.
                row[0] = 0.527;
                row[8] = 0.032;
                row[2] = 3.226;
                row[10] = 0.195;
                break;
            case 3:
            case 4:
            case 5:
                // Down from 0.8, the same base value in every filled row of these three sets.
                row[0] = 0.5;
                break;
            case 6:
                row[0] = 0.12;
                break;
            // Sets 1 and 7 come here and keep the base values, so their two variants are equal.
            // Set 0 has no filled row and does not reach the switch.
            default:
                break;
            }
        }
    }
    return t;
}
} // namespace LCALimitTablesDetail

// [set][variant][row + 2]: variant 1 for Minergie-P-ECO and Minergie-A-ECO.
inline constexpr std::array<std::array<LCALimitTablesDetail::RenovTechSet, 2>, LimitSetCount>
    LimitRenovTechTable = [] {
        // The Make functions return [set][row], and this step puts the variant between the two.
        // Heat production NRE for zone 3 in set 2 is then [2][0][5][0] = 0.878 in the base variant
        // and [2][1][5][0] = 0.527 in the other.
        std::array<std::array<LCALimitTablesDetail::RenovTechSet, 2>, LimitSetCount> t{};
        const auto v0 = LCALimitTablesDetail::MakeRenovTechVariant0();
        const auto v1 = LCALimitTablesDetail::MakeRenovTechVariant1();
        for (std::size_t s = 0; s < LimitSetCount; ++s) {
            t[s][0] = v0[s];
            t[s][1] = v1[s];
        }
        return t;
    }();

// [set][variant]: NRE, GWP and a third value that no calculation reads.
inline constexpr std::array<std::array<TLimitSupplementRow, 2>, LimitSetCount>
    LimitProductionSupplementRenov = {{
        {{{0, 0, 0}, {0, 0, 0}}},
        {{{6.856, 0, 0}, {7, 0, 0}}},
        {{{6.856, 0.38, 0}, {4.114, 0.228, 0}}},
        {{{5, 0, 0}, {3, 0, 0}}},
        {{{5, 0, 0}, {3, 0, 0}}},
        {{{5, 0.5, 0}, {3, 0.3, 0}}},
        {{{1.4, 0.3, 0}, {0.84, 0.18, 0}}},
        {{{1.4, 0.3, 0}, {1.4, 0.3, 0}}},
    }};

// The counterpart of LimitSNBSGwpFactorNew for renovated buildings.
inline constexpr double LimitSNBSGwpFactorRenov = 0.0682;
