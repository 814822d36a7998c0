#pragma once

// The value forms and texts the two LCA report documents share (the
// LCAreport of a building and the LCAreportElement of one element).

#include "meImpacts/LCATypes.h"

#include <QString>

class TdmLCA;

namespace ReportXml
{

// Norm flag 14: manufacturer data is accepted without a warning.
inline constexpr int NormFlagManufDataAccepted = 14;

// The connected LCA reference data; raises EAppError when there is none.
TdmLCA &RequireLCAData();

// "1" or "0".
QString Flag(bool value);
// What stands for a value that cannot be given.
QString Dash();
// The value rounded to n decimals in general form with ".".
QString Rounded(int n, double value);
// The manufacturer-data warning of a layer or system that takes its impacts
// from the materials database: "1", or "2" where the norm accepts the data.
QString ManufWarning(bool acceptedByNorm);

// "Extérieur", "Zone non chauffée", "Terre" or "Intérieur", translated.
QString AgainstText(TLCAAgainst against);
// Empty for structNone, else the translated "bearing" / "notBearing"; with
// `french` the French texts stand when the dictionary has none.
QString StructureText(TLCATypeStructure structure, bool french);

// How often a layer of `lifeSpan` years is replaced over `bls` years: the
// quotient (lifespans below 1 count as 1) rounded half to even, minus the
// first installation, never below 0.
int ReplacementCount(int bls, int lifeSpan);

} // namespace ReportXml
