#pragma once

// Import of the projects of the older building LCA tool (Ostrel): one XML
// document per project. TPirdProject::LoadFromOstrel reads the whole file;
// the routines here read one element, window or the operating energy of it.

#include <QString>

class XmlElement;
class TPirdEnergy;
class TPirdItem;
class TPirdWindow;

// The material every imported layer refers to: the older tool's own layer
// materials are not in our libraries.
inline const QString OstrelLayerMaterialId = QStringLiteral("540D84E8-298A-46A3-ADE9-2A3E426B3ECE");

// A window from an element of type 3.
void LoadWindowFromOstrel(TPirdWindow &window, const XmlElement *element);

// An opaque element; its layers become a read-only construction entry of
// the project library of the host's material list (none without a list).
void LoadItemFromOstrel(TPirdItem &item, const XmlElement *element);

// The construction text of an element's sections: "002", then per section
// "[DA=<areaPercent>;RP=<areaPercent>:" with one "0$<thickness>@<material>"
// layer per material and "]".
QString OstrelComposition(const XmlElement *element);

// The construction entry of an imported element, as the one-line entry text
// ("V2;construction;" and the material element).
QString OstrelConstructionEntryText(const QString &id, const QString &name, const QString &composition);

// The six uses from the "Energies" element (nullptr empties them all).
void LoadEnergyFromOstrel(TPirdEnergy &energy, const XmlElement *energies);
