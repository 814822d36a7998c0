#pragma once

// A construction as an XML fragment: a "sections" element with one
// "section" per section and its layers. While writing, each section tags
// the layer holding the construction's main insulation and main structure
// (1 = the main layer itself, 2 = the layer at its depth in another
// section), so that a reader can tell them without the material data.

#include "materials/MatSections.h"

class IMaterialList;
class XmlElement;

// General identifier of soil in front of a construction; never a main layer.
inline constexpr const char *GroundMaterialGbId = "earthMat";

bool IsGroundMaterial(const TMaterial *material);

// Adds the "sections" element to parent.
void SectionsToXml(const TMatSections &sections, XmlElement *parent);
// Adds one "section" element; sumProportions is the sum of the proportions
// of all sections (areaPercent is written as a fraction of it).
void SectionToXml(const TMatSection &section, XmlElement *sectionsElem, int structureLayer,
                  int insulationLayer, bool holdsMainStructure, bool holdsMainInsulation,
                  double sumProportions);
// Adds one "layer" element; tags 0 (none), 1 or 2.
void LayerToXml(const TMatLayer &layer, XmlElement *layersElem, int insulationTag, int structureTag);
// Index of the layer spanning depth (m from the section's first layer, the
// offset not counted); 0 beyond the last layer.
int LayerAtDepth(const TMatSection &section, double depth);

// Reads the sections of a "sections" element. The proportions come back
// relative to the first section; when its areaPercent is 0 or below (or
// missing) they are taken relative to the sum of all areaPercent values.
TMatSections XmlToSections(const XmlElement *sectionsElem, const IMaterialList *list);
// Reads one "section" element; its areaPercent is divided by areaDivisor
// (the first section's areaPercent), and taken as it stands when that is 0
// or below. Layers whose material is unknown are dropped: they would carry
// no physical values into the calculations.
void XmlToSection(const XmlElement *sectionElem, const IMaterialList *list, TMatSection &section,
                  double areaDivisor);
// Reads one "layer" element; an unknown material leaves the layer without one.
TMatLayer XmlToLayer(const XmlElement *layerElem, const IMaterialList *list);
