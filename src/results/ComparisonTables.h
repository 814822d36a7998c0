#pragma once

// The three memory tables of the elements folder's comparisons, filled
// from a calculated building record: the listed elements (kbmElements),
// every material layer of them (kbmMaterials) and the materials grouped by
// their GUID with summed mass and impacts (kbmMaterialsG). The user's check
// marks live in the tables only and are carried over each refill by
// pird_id; a new row comes in checked.
//
// The comparison drawings and the grids belong to the elements folder's
// page; the tables call back after each refill so that it redraws.

#include "common/MemTable.h"
#include "meImpacts/LCATypes.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class TPirdElem;
class TPirdProject;

// At most three decimals, no trailing zeros, the user's separator (the
// dynamic values of the elements table).
QString ThreeDecimalsText(double value);

class TComparisonTables
{
  public:
    TComparisonTables();
    TComparisonTables(const TComparisonTables &) = delete;
    TComparisonTables &operator=(const TComparisonTables &) = delete;

    // What a refill needs of the program around it.
    struct TContext {
        TPirdProject *project = nullptr; // the model elements by id (U values); no project: no fill
        bool isLCA = true;               // an LCA mode: internal elements are listed
        bool quickCalc = false;          // quick calculation: detailed internal elements are not
        double divisor = 1;              // the elements folder's divisor
        // The chart colour of a row number (the preferences' palette).
        std::function<int(int)> color;
    };

    TMemTable kbmElements;
    TMemTable kbmMaterials;
    TMemTable kbmMaterialsG;

    // Set while the tables are refilled: their change handlers do nothing.
    bool Updating() const { return FUpdating; }

    // The drawings after a refill (the elements comparison, and both
    // materials comparisons); nothing until the page sets them.
    std::function<void()> OnElementsRefilled;
    std::function<void()> OnMaterialsRefilled;

    // Whether the comparisons list an element record.
    static bool IsListedElement(const TLCAElement &element, bool isLCA, bool quickCalc);

    void RefreshElementsTable(const TLCABuilding &building, const TContext &context);
    // With rebuild both tables are refilled from the layers; without, they
    // keep their rows and checks. Both comparisons are redrawn either way.
    void RefreshMaterialsTables(const TLCABuilding &building, bool rebuild, const TContext &context);

    // The current (appended or edited) row of an elements table; model is
    // the project element of the record (nullptr: no U value).
    void FillElementsTable(TMemTable &table, const TLCAElement &element, int index, bool checked,
                           const TContext &context, TPirdElem *model);
    // The current row of a materials table: mass and impacts are added to
    // what the row holds, so the grouped rows sum every layer.
    void FillMaterialsTable(TMemTable &table, const TLCAMaterial &material, int row, bool checked,
                            int sectionIndex, const QString &elementName, const TContext &context);

  private:
    // The pird_id of a table's unticked rows.
    static QSet<QString> UncheckedOf(TMemTable &table);
    static void DefineElementsTable(TMemTable &table);
    static void DefineMaterialsTable(TMemTable &table);

    bool FUpdating = false;
};
