#pragma once

// Materials of project files written by older program versions: blocks of
// key=value lines describing a plain material (numeric or GUID identifier,
// names, group, physical values, colour and hatch codes) or a composite
// (its layer materials and thicknesses). They are converted here into
// materials-database entries and added to the libraries of the material
// list.

#include "materials/MatDBShared.h"
#include "materials/MatSections.h"
#include "materials/MaterialsOrigin.h"
#include "meImpacts/LCATypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TMaterialList;

struct TOldMaterialRec {
    QString id; // GUID text without braces
    // The old number or name, kept as the layer's alias.
    QString OldName;
    QString NameFr;
    QString NameDe;
    QString NameIt;
    QString NameEn;
    TMaterialsDBGroupKind GroupKind = TMaterialsDBGroupKind::mdbGrpOthers;
    QString Reference;
    double Density = 0;
    double Conductivity = 0;
    double Therm_capa = 0; // Wh/(kg.K)
    double Mu_Min = 0;
    double Mu_Max = 0;
    double Emissivity = 0;
    double En_Content = 0;
    double Porosity = 0;
    double Allwd_Moisture = 0;
    int Color = 0; // Windows colour value (red in the low byte)
    int BrushStyle = 0;
    double FixedThickness = 0; // m; 0 = none
    QDateTime date;
    TMaterialsOrigin Origin = TMaterialsOrigin::matorgProjects;
    QString LCACode;
    TLCADataVersionLCACode LCACodes{};
    bool Readonly = false;
};

// The value of the first "key=value" line of an old block whose key
// (trimmed) is key, case ignored; false, with value unchanged, when there is
// none.
bool OldBlockValue(const QStringList &values, const QString &key, QString &value);

// Fills rec from an old block: aId is the word after "BEGIN", values its
// "key=value" lines. An identifier of up to 5 characters is an old number
// (read-only up to 1550) or, when it is not an integer, an old name.
void ConvertOldMaterial(const QString &aId, const QStringList &values, TOldMaterialRec &rec);
// Adds the material as a simple entry; the index of its library in the
// list, or -1 when the material is already known or was not added.
int ImportOldMaterial(TMaterialList &list, const TOldMaterialRec &rec);
// Adds an old composite ("isComposite=1") as a construction entry; -1 when
// the block is not a composite or nothing was added.
int ImportOldComposite(TMaterialList &list, const QString &aId, const QStringList &values);
// names: "language=name" lines. The entry's index in its library, or -1.
int ImportOldConstruction(TMaterialList &list, const QString &aId, const QString &aOldName, bool aUser,
                          bool aReadOnly, const TMatLayers &layers, const QStringList &names,
                          const QString &consref);

// 1 January of the year; 1111111 stands for 2003, and a year above 9999 or
// below 999 for 1998.
QDateTime OldCodeYearToDate(int year);
// The group of an old group name (case ignored); mdbGrpOthers for others.
TMaterialsDBGroupKind OldGroupNameToGroupKind(const QString &name);
// The Windows colour value of an old colour code 0..15; grey (code 0) for
// a code outside the table.
int OldColorCodeToColor(int code);
// The hatch style of an old fill code 0..6 (code + 1); 1 (clear) outside.
int OldFillCodeToBrushStyle(int code);
