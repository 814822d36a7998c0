#pragma once

// The record through which the material editors exchange one simple
// material with the material list (create, edit), and the conversions of
// its usage fields. The operations themselves are members of TMaterialList.

#include "materials/MatDBShared.h"
#include "materials/Material.h"
#include "meImpacts/LCATypes.h"

#include <QString>
#include <QStringList>

// The usage fields (KindUsageDoor, KindUsagewall, KindUsageRoof,
// KindUsageFloor) come from TSimpleMatEditRecKindUsages.
struct TSimpleMatEditRec : TSimpleMatEditRecKindUsages {
    TMaterial *mat = nullptr;
    // One name per language of the list's languages, in that order.
    QStringList display;
    TMaterialsDBGroupKind GroupKind = TMaterialsDBGroupKind::mdbGrpOthers;
    QString Reference;
    double Density = 0;
    double Conductivity = 0;
    double Therm_capa = 0;
    double Mu_Min = 0;
    double Mu_Max = 0;
    double Emissivity = 0;
    double FixedThicknessMM = 0;
    TLCADataVersionLCACode LCACodes;
    QString LuxInsulation;
    TLCAImpacts LCAManufView{};
    // "name=value" lines of the manufacturer's impact data.
    QStringList LCAManufData;
    double Formaldehide = 0;
    double TVOC = 0;
    QString gbId;
};
