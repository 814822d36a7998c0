#pragma once

// The compact one-line text form of a construction ("001"/"002" followed by
// the sections), as kept by construction entries and project files.

#include "materials/MatSections.h"

#include <QString>

class IMaterialList;

QString ConstructionToStr(const TMatSections &sections);
// One section's text; empty for a section without layers.
QString SectionToStr(const TMatSection &section, int version);
// The layer must have a material.
QString LayerToStr(const TMatLayer &layer);
// The codes of the members, each preceded by separator, the first one dropped.
QString LayerOtherOptionsToStr(const TMatLayerOtherOptions &options, const QString &separator);
QString MechFastenerToStr(const TMatLayerMechFastener &fastener);
QString InvertedRoofToStr(const TMatLayerInvertedRoof &roof);

// All or nothing: on failure the sections are empty and the answer false.
bool StrToConstruction(const IMaterialList *list, const QString &text, TMatSections &sections);
// Consumes one section from the front of text; version is 0 before the
// first section and is set from its prefix.
bool StrToSection(const IMaterialList *list, QString &text, int &version, TMatSection &section);
// Consumes one layer from the front of a section's layer text.
bool StrToLayer(const IMaterialList *list, QString &text, TMatLayer &layer);
// False when an option value is malformed (the "M" mass).
bool StrToLayerOptions(TMatLayer &layer, const QString &options);
TMatLayerMechFastener StrToMechFastener(const QString &text);
TMatLayerInvertedRoof StrToInvertedRoof(const QString &text);
