#pragma once

// Fixed lifespans of the layers of a building element when they are not
// taken from the cost-element classification: 30 years, 40 years, or the
// default the caller gives (the building's lifespan, so that the layer is
// never replaced). The rule looks at the element type, where the layer lies
// relative to the structural and bearing layers of its section, what the
// element stands against, the roof slope, the reference category of the
// layers beyond the structure, a few named materials and the calculation
// version.

#include "meImpacts/LCATypes.h"

#include <QString>

#include <climits>

// Result of GetElementMinFixedLifespan for an element without layers.
inline constexpr int LCANoLayerLifespan = INT_MAX;

// The rule set of a calculation version: 0 up to 2016, 1 for 2018 (and 2020
// with the old SIA 2032), 2 for 2020 with SIA 2032 2020 and later versions.
int LCALifespanRuleSet(const TLCACalcOptions &options);

// Lowest and highest position of a structural layer (structure not
// structNone) and of a bearing layer; -1 when none.
void GetSectionStructureBounds(const TLCASection &section, int &minStruct, int &maxStruct, int &minBearing,
                               int &maxBearing);

// Fills index and the four bounds of section sectionIndex of element into
// info. False, info untouched, when there is no such section.
bool FillSectionStructureInfo(TISec &info, const TLCAElement &element, int sectionIndex);

// The layer is structural, or lies strictly between the structure bounds.
bool IsLayerWithinStructure(const TLCAMaterial &layer, int minStruct, int maxStruct);
// The layer is bearing, or lies strictly between the bearing bounds.
bool IsLayerWithinBearing(const TLCAMaterial &layer, int minBearing, int maxBearing);
// Its position is above the highest structural position (every position is
// when the section has no structural layer).
bool IsLayerBeyondStructure(const TLCAMaterial &layer, const TISec &info);

// A layer beyond the structure is a reference material of category "11":
// its GUID is looked up in the materials table of the connected reference
// data module (dmLCA; exact text, category compared exactly). The section's
// info must have been filled; layers not found are skipped, and without a
// module none is found.
bool SectionHasOuterCategory11(const TLCASection &section);
// A layer beyond the structure is of category "15", and none of "11".
bool SectionHasOuterCategory15(const TLCASection &section);

// The answer of SectionHasOuterCategory15 for one section, found when the
// first of its layers asks and kept for the others: the question walks the
// layers beyond the structure and looks each up in the reference table, so
// asking it afresh for every layer costs the square of the layers. It
// holds while the section's info, its layers' GUIDs and the reference table
// stay as they are: a loop that rewrites a GUID calls Reset.
class TOuterCategoryMemo
{
  public:
    bool Has15(const TLCASection &section)
    {
        if (FHas15 < 0)
            FHas15 = SectionHasOuterCategory15(section) ? 1 : 0;
        return FHas15 == 1;
    }
    void Reset() { FHas15 = -1; }

  private:
    int FHas15 = -1; // not asked yet
};

// One of the four materials whose bearing wall layers last 40 years under
// rule set 0 (GUID texts as stored: braced, upper case).
bool IsFixedLifespanGuid(const QString &guidText);
bool IsFixedLifespanGuid(const TGUID &guid);

// The lifespan of layer layerIndex of section sectionIndex; the default when
// either index is outside the element. The section's info must have been
// filled (FillSectionStructureInfo).
int GetFixedLayerLifespan(const TLCAElement &element, int sectionIndex, int layerIndex, int defaultLifespan,
                          const TLCACalcOptions &options);
// The same, the section's category answer kept in outerMemo (that of
// section sectionIndex; nullptr asks afresh).
int GetFixedLayerLifespan(const TLCAElement &element, int sectionIndex, int layerIndex, int defaultLifespan,
                          const TLCACalcOptions &options, TOuterCategoryMemo *outerMemo);

// Fills the info of every section of the element, then the smallest
// GetFixedLayerLifespan over all layers; LCANoLayerLifespan without layers.
int GetElementMinFixedLifespan(TLCAElement &element, int defaultLifespan, const TLCACalcOptions &options);

// The braced, upper-case text of a layer's GUID, as the reference tables
// key their rows.
QString LCAGuidKeyText(const TGUID &guid);
