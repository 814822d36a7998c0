#pragma once

// The LCA report prints every distinct construction once, as a "model" with
// its sections and layers, and lets each element row point to its model by
// an id such as Env_0. Here the elements of a calculated building become the
// report element list (selected and sorted), elements built the same way are
// grouped into models of four families, and each listed element gets the id
// of its model.
//
// Nothing here owns an element: the list and the models point into the
// building record, which must stay alive and unchanged while they are used
// (the writing of one report).

#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct TReportModel {
    QString id;                      // family prefix, "_" and the model's number in its family
    QString display;                 // the same text as id
    const TLCAElement *el = nullptr; // the element that stands for the model
};
using TReportModels = QList<TReportModel>;

// One entry per entry of the report element list: the id of its model, empty
// when the element belongs to none.
using TTabModelIDs = QStringList;

// The report element list, in report order.
using TReportElementList = QList<const TLCAElement *>;

using TLCAElementTypes = TEnumSet<TLCAElementType>;

// The four model families, in the order BuildReportModels is called for them.
struct TReportModelFamily {
    TLCAElementTypes types;
    const char *groupName; // the element of the LCAreport document that holds the family's models
};
inline constexpr int ReportModelFamilyCount = 4;
inline constexpr std::array<TReportModelFamily, ReportModelFamilyCount> ReportModelFamilies = {{
    {{TLCAElementType::LCAWall, TLCAElementType::LCARoof, TLCAElementType::LCAFloor}, "mod_envelope"},
    {{TLCAElementType::LCADoor}, "mod_Door"},
    {{TLCAElementType::LCAIntWall, TLCAElementType::LCAIntFloor}, "mod_internal"},
    {{TLCAElementType::LCAWindow}, "mod_Window"},
}};
// Family indexes in ReportModelFamilies.
inline constexpr int ReportFamilyEnvelope = 0;
inline constexpr int ReportFamilyDoors = 1;
inline constexpr int ReportFamilyInternal = 2;
inline constexpr int ReportFamilyWindows = 3;

// Clears `list` and fills it with the elements of the building in report
// order: by type ordinal, then by name (UTF-16 code units, case-sensitive).
// Elements of equal type and name keep their order in the building. With the
// quick calculation, elements of zone category 0 are left out.
void ListReportElements(const TLCABuilding &building, TReportElementList &list,
                        const TLCACalcOptions &options);

// Groups the entries of `list` whose type is in `types` (and whose `against`
// is not LCAagInt with `withOuter`, or is with `withInterior`) into `models`,
// which is emptied first, and writes the model id of each grouped entry into
// `ids`. `ids` is resized to the list, keeping what it held: one array is
// filled family by family over the four calls. An element not computed
// belongs to no model.
void BuildReportModels(const TReportElementList &list, TTabModelIDs &ids, TLCAElementTypes types,
                       bool withOuter, bool withInterior, TReportModels &models);

// The id of the first model whose element is built like `element`.
bool FindReportModel(const TLCAElement &element, const TReportModels &models, QString &id);

// Whether two elements are built the same way: type, slope, against and the
// sections in order. Names, counts, areas, zones and results do not count.
// Numbers are compared exactly; a NaN equals nothing.
bool SameLCAElement(const TLCAElement &a, const TLCAElement &b);
// Area share and the layers in order.
bool SameLCASection(const TLCASection &a, const TLCASection &b);
// Thickness, GUID, density, structure, renovation and the sources of the
// impacts; the manufacturer impacts too when `a` carries manufacturer or
// user data. Lifespans and results do not count.
bool SameLCAMaterial(const TLCAMaterial &a, const TLCAMaterial &b);

// -1, 0 or 1: the order of the report element list.
int CompareReportElements(const TLCAElement &a, const TLCAElement &b);

// "Env", "Window", "Door" or "Int"; empty for LCABTK.
QString ReportModelPrefix(TLCAElementType typ);

// The type of an element as the report documents print it, through the LCA
// dictionary; empty for LCABTK.
QString ReportElementTypeCaption(TLCAElementType typ);
