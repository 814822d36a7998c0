/*
 * Assigns a number of years to the layers of walls, roofs, floors and other elements from
 * hard-coded rules. A section is first reduced to the lowest and highest positions of its
 * structural and bearing layers, kept in its info; a layer is then placed inside, before or beyond
 * that core, and the element type picks the branch. Code that asks about a single layer has to
 * fill the info first, while the minimum over a whole element does so itself. Some wall and floor
 * branches also depend on the category of the outer layers, looked up in the shared materials
 * table.
 */
#include "meImpacts/LCAFixedLifespans.h"

#include "common/MemTable.h"
#include "meImpacts/dmLCA.h"

#include <algorithm>
#include <cmath>

namespace
{

// The four materials whose bearing wall layers keep 40 years under the
// oldest rules.
const QString kFixedLifespanGuids[] = {
    QStringLiteral("{406B9ED4-C9C0-41E2-B945-7844C7313250}"),
    QStringLiteral("{2DEEC4B0-D3FE-4124-A08A-0DD398A65220}"),
    QStringLiteral("{27B5089E-6003-4920-991A-0BCC005B9434}"),
    QStringLiteral("{45766F6B-BC17-4725-B939-23AA76838736}"),
};

// The same four as values, so that a layer's GUID is compared without
// first being turned into text.
const QUuid kFixedLifespanUuids[] = {
    QUuid(kFixedLifespanGuids[0]),
    QUuid(kFixedLifespanGuids[1]),
    QUuid(kFixedLifespanGuids[2]),
    QUuid(kFixedLifespanGuids[3]),
};

// An answer stays false when the table is absent, inactive or has no row for a layer, so an
// unknown category counts as neither. has15 is complete only while has11 is false, because the
// search ends at the first "11".
struct OuterCategories {
    bool has11 = false;
    bool has15 = false;
};

// Both category answers in one pass over the layers beyond the structure;
// once an "11" is seen neither answer can change any more.
OuterCategories SectionOuterCategories(const TLCASection &section)
{
    OuterCategories found;
    TMemTable *materials = dmLCA != nullptr ? dmLCA->mtMaterials() : nullptr;
    if (materials == nullptr || !materials->Active())
        return found;
    const QString keyField = QStringLiteral("uqid");
    const QString resultField = QStringLiteral("category");
    // The direction of the walk cannot change what is asked later: one "11" settles both
    // questions, and without one every layer beyond the structure has been seen.
    for (qsizetype j = section.materials.size() - 1; j >= 0; --j) {
        const TLCAMaterial &layer = section.materials.at(j);
        if (!IsLayerBeyondStructure(layer, section.info))
            continue;
        // Lookup leaves the table's cursor where the caller has it.
        const QVariant category = materials->Lookup(keyField, LCAGuidKeyText(layer.input.guid), resultField);
        if (!category.isValid())
            continue;
        const QString text = category.toString();
        if (text == u"11") {
            found.has11 = true;
            break;
        }
        if (text == u"15")
            found.has15 = true;
    }
    return found;
}

} // namespace

QString LCAGuidKeyText(const TGUID &guid)
{
    // Written directly in upper case: one allocation instead of the two of
    // toString().toUpper() on a path taken for every layer.
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    // The 38 characters are 2 braces, 4 hyphens and 32 hex digits. The text starts uninitialised,
    // so the writes below must fill exactly that many; a changed layout needs a changed length.
    QString text(38, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    auto put = [&out](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = hex[(value >> shift) & 0xF];
    };
    *out++ = u'{';
    put(guid.data1, 8);
    *out++ = u'-';
    put(guid.data2, 4);
    *out++ = u'-';
    put(guid.data3, 4);
    *out++ = u'-';
    put(guid.data4[0], 2);
    put(guid.data4[1], 2);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(guid.data4[i], 2);
    *out++ = u'}';
    return text;
}

int LCALifespanRuleSet(const TLCACalcOptions &options)
{
    switch (options.calcVersion) {
    case TLCACalcVersion::verMECO2011:
    case TLCACalcVersion::verMECO2013:
    case TLCACalcVersion::verMECO2016:
        return 0;
    case TLCACalcVersion::verMECO2018:
        return 1;
    case TLCACalcVersion::verMECO2020:
        return options.ct2032version == TLCA2032Version::ct2032_2020 ? 2 : 1;
    case TLCACalcVersion::verMECO2021:
    case TLCACalcVersion::verMECO2023:
        return 2;
    }
    return 2;
}

// With layers at positions 0 to 4, a structural one at 3 and a bearing one at 1, the structure
// bounds are 1 and 3 and the bearing bounds 1 and 1. Position 2 then lies within the structure, 0
// before it and 4 beyond it. Positions come from the input, so the order of the list does not
// matter.
void GetSectionStructureBounds(const TLCASection &section, int &minStruct, int &maxStruct, int &minBearing,
                               int &maxBearing)
{
    minStruct = INT_MAX;
    maxStruct = -1;
    minBearing = INT_MAX;
    maxBearing = -1;
    for (const TLCAMaterial &layer : section.materials) {
        const int pos = layer.input.position;
        if (layer.input.structure != TLCATypeStructure::structNone) {
            minStruct = std::min(minStruct, pos);
            maxStruct = std::max(maxStruct, pos);
        }
        if (layer.input.structure == TLCATypeStructure::structBearing) {
            minBearing = std::min(minBearing, pos);
            maxBearing = std::max(maxBearing, pos);
        }
    }
    // Turns the starting value of the search into -1, matching the maximum. With -1 on both sides
    // no position lies strictly between the bounds, and every position from 0 up is beyond the
    // structure.
    if (minStruct == INT_MAX)
        minStruct = -1;
    if (minBearing == INT_MAX)
        minBearing = -1;
}

bool FillSectionStructureInfo(TISec &info, const TLCAElement &element, int sectionIndex)
{
    if (sectionIndex < 0 || sectionIndex >= element.sections.size())
        return false;
    info.index = sectionIndex;
    GetSectionStructureBounds(element.sections.at(sectionIndex), info.min_struct, info.max_Struct,
                              info.min_bearing_struct, info.max_bearing_struct);
    return true;
}

bool IsLayerWithinStructure(const TLCAMaterial &layer, int minStruct, int maxStruct)
{
    const int pos = layer.input.position;
    return layer.input.structure != TLCATypeStructure::structNone || (pos > minStruct && pos < maxStruct);
}

bool IsLayerWithinBearing(const TLCAMaterial &layer, int minBearing, int maxBearing)
{
    const int pos = layer.input.position;
    return layer.input.structure == TLCATypeStructure::structBearing ||
           (pos > minBearing && pos < maxBearing);
}

bool IsLayerBeyondStructure(const TLCAMaterial &layer, const TISec &info)
{
    return layer.input.position > info.max_Struct;
}

bool SectionHasOuterCategory11(const TLCASection &section)
{
    return SectionOuterCategories(section).has11;
}

bool SectionHasOuterCategory15(const TLCASection &section)
{
    const OuterCategories found = SectionOuterCategories(section);
    return found.has15 && !found.has11;
}

bool IsFixedLifespanGuid(const QString &guidText)
{
    return std::find(std::begin(kFixedLifespanGuids), std::end(kFixedLifespanGuids), guidText) !=
           std::end(kFixedLifespanGuids);
}

bool IsFixedLifespanGuid(const TGUID &guid)
{
    return std::find(std::begin(kFixedLifespanUuids), std::end(kFixedLifespanUuids), guid) !=
           std::end(kFixedLifespanUuids);
}

int GetFixedLayerLifespan(const TLCAElement &element, int sectionIndex, int layerIndex, int defaultLifespan,
                          const TLCACalcOptions &options)
{
    return GetFixedLayerLifespan(element, sectionIndex, layerIndex, defaultLifespan, options, nullptr);
}

int GetFixedLayerLifespan(const TLCAElement &element, int sectionIndex, int layerIndex, int defaultLifespan,
                          const TLCACalcOptions &options, TOuterCategoryMemo *outerMemo)
{
    if (sectionIndex < 0 || sectionIndex >= element.sections.size())
        return defaultLifespan;
    const TLCASection &section = element.sections.at(sectionIndex);
    if (layerIndex < 0 || layerIndex >= section.materials.size())
        return defaultLifespan;
    const TISec &s = section.info;
    const TLCAMaterial &layer = section.materials.at(layerIndex);
    const int r = LCALifespanRuleSet(options);
    const bool inBearing = IsLayerWithinBearing(layer, s.min_bearing_struct, s.max_bearing_struct);
    const bool inStructure = IsLayerWithinStructure(layer, s.min_struct, s.max_Struct);
    const bool beyond = IsLayerBeyondStructure(layer, s);
    const TLCAAgainst against = element.input.against;
    // Called only in the wall and floor branches that need it, so other layers cause no table
    // lookup. Without a memo each call searches the section again.
    auto hasOuter15 = [&section, outerMemo] {
        return outerMemo ? outerMemo->Has15(section) : SectionHasOuterCategory15(section);
    };

    switch (element.input.typ) {
    case TLCAElementType::LCAWall:
        // Bearing is tested first because every such layer also counts as within the structure; in
        // the other order the 40 years below would catch it too.
        if (inBearing) {
            if (r == 0)
                return IsFixedLifespanGuid(layer.input.guid) ? 40 : defaultLifespan;
            return defaultLifespan;
        }
        if (inStructure)
            return 40;
        if (against == TLCAAgainst::LCAagGrd) {
            if (!beyond)
                return 30;
            return r == 0 ? 40 : defaultLifespan;
        }
        // For a wall not against the ground with its structure at positions 1 to 3, the layer at 0
        // gets 30 years. The one at 4 gets 40, or 30 when the outer layers include category "15"
        // and no "11".
        if (!beyond)
            return 30;
        return hasOuter15() ? 30 : 40;
    // Under rule set 0 the whole structure of a roof keeps the default; the later sets keep it for
    // the bearing part and give the rest of the structure 40 years. Floors and interior floors use
    // the same test.
    case TLCAElementType::LCARoof:
        if (inStructure)
            return (r == 0 || inBearing) ? defaultLifespan : 40;
        if (!beyond)
            return r == 2 ? 30 : 40;
        if (against == TLCAAgainst::LCAagGrd)
            return 40;
        // A slope that is not a number counts as a steep roof.
        return element.input.slope <= 10 ? 30 : 40;
    case TLCAElementType::LCAFloor:
        if (inStructure)
            return (r == 0 || inBearing) ? defaultLifespan : 40;
        if (!beyond)
            return 30;
        switch (against) {
        case TLCAAgainst::LCAagExt:
            if (r == 0)
                return 40;
            return hasOuter15() ? 30 : 40;
        case TLCAAgainst::LCAagZnh:
            return 30;
        case TLCAAgainst::LCAagGrd:
        case TLCAAgainst::LCAagInt:
            return defaultLifespan;
        }
        return defaultLifespan;
    case TLCAElementType::LCAWindow:
    case TLCAElementType::LCADoor:
        return 30;
    case TLCAElementType::LCAIntWall:
        // A structural layer outside the bearing part gets 30 years here, not the 40 it would get
        // in an outer wall.
        return inBearing ? defaultLifespan : 30;
    case TLCAElementType::LCAIntFloor:
        if (inStructure)
            return (r == 0 || inBearing) ? defaultLifespan : 40;
        return 30;
    case TLCAElementType::LCABTK:
        return defaultLifespan;
    }
    return defaultLifespan;
}

int GetElementMinFixedLifespan(TLCAElement &element, int defaultLifespan, const TLCACalcOptions &options)
{
    // Starting from the largest int lets any layer lower the result. Callers have to test for this
    // value before using it as years, since an element without layers returns it unchanged.
    int result = LCANoLayerLifespan;
    for (int i = 0; i < element.sections.size(); ++i) {
        // The rules read the bounds from the section's info, so it is filled before the first
        // layer of that section is asked.
        FillSectionStructureInfo(element.sections[i].info, element, i);
        TOuterCategoryMemo outer;
        for (int j = 0; j < element.sections.at(i).materials.size(); ++j)
            result = std::min(result, GetFixedLayerLifespan(element, i, j, defaultLifespan, options, &outer));
    }
    return result;
}
