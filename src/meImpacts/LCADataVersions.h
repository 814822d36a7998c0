#pragma once

// Data versions, the LCA codes a material carries per data version, the
// conversion of old entry identifiers, and the generic KBOB materials that
// stand for an ÖKOBAUDAT or Luxembourg entry depending on the element.

#include "meImpacts/LCATypes.h"

#include <QString>

// The value AdjustDataVersion gives when no version qualifies.
inline constexpr int LCANoDataVersion = 255;

TLCADataBase GetDataBaseOfVersion(TLCADataVersion version);
TLCANorm GetDefaultNormOfVersion(TLCADataVersion version);
bool IsDataVersionAllowed(TLCADataVersion version, TLCANorm norm, TLCACalcVersion calcVersion);
// The data version to connect for a norm and options: the options' version
// when allowed, else the newest allowed one. The ordinal LCANoDataVersion
// when none qualifies (the norm tables always give one).
int AdjustDataVersionOrd(TLCANorm norm, const TLCACalcOptions &options);
TLCADataVersion AdjustDataVersion(TLCANorm norm, const TLCACalcOptions &options);

// The folder code of a data version ("2022v62", "2016", ...).
QString DataVersionCode(TLCADataVersion version);

QString JoinLCACodes(const TLCADataVersionLCACode &codes);
// The code of a material for a data version (see the implementation).
void GetLCACodeForDataVersion(const TLCADataVersionLCACode &codes, TLCADataVersion version,
                              bool checkExistence, QString &code);
// Identifier mapping through the conversion table of the reference data.
void ConvertOldMaterialId(const QString &id, TLCADataVersion version, QString &result);
bool GetConvertedMaterialNames(const QString &id, TLCADataVersion version, TIMat &info);
void GetConvertedMaterialName(const QString &id, TLCADataVersion version, int lang, QString &text);

void MapGenericMaterialGuidOko(const QString &guid, TLCAElementType typ, bool first, bool second,
                               double slope, QString &result);
void MapGenericMaterialGuidLux(const QString &guid, TLCAElementType typ, bool first, bool second,
                               double slope, QString &result);
