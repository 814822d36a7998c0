#pragma once

// One construction as an IFC4 file (ISO 10303-21 clear text): a wall, roof
// or slab type with its material layer set, a sample element with one
// extruded box per layer, its U value and, when its LCA can be computed,
// its environmental indicators per square metre (energy in MJ, the file's
// energy unit).

#include "common/GuidUtils.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class TConstruction;

// What the export needs from around it; every member may be left empty.
struct TIfcExportServices {
    std::function<TGUID()> newGuid;                 // default: a random GUID
    std::function<QDateTime()> now;                 // default: the program clock
    QString authorName, authorEmail, authorCompany; // of the current project
    QString applicationFullName;
    TLCANorm lcaNorm = TLCANorm::cnFreeCh;
    TLCACalcVersion lcaCalcVersion = TLCACalcVersion::verMECO2016;
    // The options the construction's LCA is computed with, when they are not
    // the export's own (an editor that computes a library entry's LCA with
    // the type its usage gives).
    std::optional<TPirdCalcOptions> lcaOptions;
};

// aText stays empty for a null construction. A construction without a
// layer in any section raises EAppError saying so, aText left empty: IFC
// has no layer set nor body without a member. aFileName is written into the
// header only; use IfcSafeFileName to name the file on disk.
void ExportConstructionToIfc(TConstruction *aConstruction, const QString &aName,
                             const TPirdCalcOptions &aOptions, QString &aText, const QString &aFileName,
                             const TIfcExportServices &services);
