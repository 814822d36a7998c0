#pragma once

// The material browser's edit record without its window: whether it may be
// stored, the calculated LCA rows of the inspector, the units of the
// manufacturer rows, and the two forms of the manufacturer values (four
// numbers shown, "name=value" lines stored).

#include "materials/MaterialListUser.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>

// What a record lacks before it may be stored, in the order the inspector
// shows its rows: a name that is not blank in at least one language, one
// of the 20 groups, a conductivity, a mu min and a mu max above zero.
enum class TMatEditLack { Name, Group, Conductivity, MuMin, MuMax };
QList<TMatEditLack> MissingToStore(const TSimpleMatEditRec &rec);
// Nothing lacks.
bool EditDataIsValid(const TSimpleMatEditRec &rec);
// The hint of the greyed Ok: each lacking item named, in that order; empty
// when nothing lacks.
QString MissingToStoreText(const QList<TMatEditLack> &missing);

// A calculated row of the reference material of an LCA code: 1 name and id,
// 2 reference unit, 3 to 6 the impacts of the indicators 1 to 4. Empty for
// another row or when the list holds no material of that code (case
// ignored).
QString LCAMatInfoText(const QString &code, int row, const QList<TLCAMatInfo *> &list);
// The same for the record's LCA code of a data version.
QString CalcValueText(int row, const TSimpleMatEditRec &rec, TLCADataVersion dataVersion,
                      const QList<TLCAMatInfo *> &list);

// The unit of a manufacturer row: "[MJ/kg]" for NRE and CED under the
// calculation versions 2021 and 2023, else the indicator's unit per kg.
QString ManufacturerUnitText(TIndPos position, TLCACalcVersion calcVersion);

// The shown manufacturer values into the stored lines named by the
// indicators (invariant numbers), and back (0 for a missing or unreadable
// line).
void ManufViewToData(TSimpleMatEditRec &rec);
void ManufDataToView(TSimpleMatEditRec &rec);

// The record the browser edits for a new material made from computed LCA
// data: the names (one per language), the density and the manufacturer
// lines of `source`, the shown values read from those lines; everything
// else as for a new material of `languageCount` names.
void CopyLCADataRecord(const TSimpleMatEditRec &source, TSimpleMatEditRec &target, int languageCount);
