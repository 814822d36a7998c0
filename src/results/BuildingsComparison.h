#pragma once

// The comparison of the open project with saved project files: the
// calculated building records, the table of buildings with their lifespan,
// reference area and four indicator values, and the chart entries of its two
// views. The window (results/ui) shows it; tests drive it without widgets.

#include "results/LCACharts.h"

#include "common/MemTable.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TLCAPrefs;

class TBuildingsComparison
{
  public:
    TBuildingsComparison();

    // The building records, by the rows' ID; entries are never removed while
    // the comparison lives (a deleted row leaves its entry).
    QList<TLCABuilding> FProjects;
    // One row per listed building: name, ID, Checked, sre, lifespan, imp1..4,
    // the shown values val1..4, and incomplete (read from a file cut short).
    TMemTable kbmBuildings;
    // The open project's norm, by which every building's reference area is
    // taken.
    TLCANorm Norm = TLCANorm::cnMinergieEco;
    // The divisor switches of the window.
    bool ByM2 = true, ByYear = true;

    // Starts with a copy of the open project's record under name (ID 0).
    void Start(const TLCABuilding &current, const QString &name);
    // A row for the record, appended and made current.
    void AddBuilding(const QString &name, int id, const TLCABuilding &building);

    // Reads one project file and calculates it for its lifespan into a new
    // entry; the loader does both into the record it is given and raises on
    // failure. The failed file gets no row (its entry stays when reading
    // succeeded). True when a row was added.
    using TLoader = std::function<void(const QString &fileName, TLCABuilding &building,
                                       const std::function<void()> &afterRead)>;
    bool AddFile(const QString &fileName, const TLoader &loader);
    // The current row's building was read from a file cut short: its
    // figures are only those of what could be read.
    void MarkCurrentIncomplete();
    bool IsIncomplete(int row) const;
    // The names of the elements that the row's building does not compute:
    // its totals leave them out.
    QStringList NotComputedElements(int row) const;
    // Whether the row's figures are short of the whole building: a file cut
    // short, or elements not computed.
    bool IsMarked(int row) const { return IsIncomplete(row) || !NotComputedElements(row).isEmpty(); }
    // The row's name as the table and the charts show it: an incomplete
    // building's carries the mark that says so, one whose totals leave
    // elements out the mark that names them.
    QString ShownName(int row) const;
    // The column captions of the charts, one per checked row: its running
    // number, with the marks for a building short of the whole.
    TTabLabels ColumnLabels(const QList<bool> &checked) const;

    // The current row moved one place up or down (false at the edge).
    bool MoveUp();
    bool MoveDown();
    // The current row deleted; false without one.
    bool DeleteCurrent();

    // The divisor of the grid: max(1, d) with d = sre (per m²) x lifespan
    // (per year); the charts divide by max(1, r) as well.
    double Divisor(const TMemRecordRef &row) const;
    // val1..4 of every row from the switches, rounded to the indicators'
    // digits; the current row is kept.
    void UpdateValues();

    // The "Totaux" entries of the checked rows in row order; rows beyond the
    // 25th take the colours again from the first.
    TTabImpactGraphique TotalsEntries(const QList<bool> &checked, const TLCAPrefs &prefs) const;
    // The "Matériaux & énergie" layers (elements, technical, excavations,
    // energy), one entry per checked row, with the column labels "1", "2"...
    struct TCategories {
        bool elements = true, technical = true, excavations = true, energy = true;
        QString elementsName, technicalName, excavationsName, energyName;
    };
    TTabTabImpactGraphique CategoryLayers(const QList<bool> &checked, const TCategories &categories,
                                          const TLCAPrefs &prefs, TTabLabels &labels) const;
    // The texts of the tree's nodes: "n) name" for the n-th checked row, the
    // name alone otherwise (shown names, with their mark).
    QStringList NodeTexts(const QList<bool> &checked) const;
    // The Checked field of each row in row order.
    QList<bool> CheckedRows() const;

  private:
    const TLCABuilding *BuildingOfRow(const TMemRecordRef &row) const;
    void SwapRows(int a, int b);
};
