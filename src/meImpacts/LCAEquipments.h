#pragma once

// The building's technical installations in seven groups (heat production,
// solar thermal collectors, photovoltaics, distribution, ventilation,
// sanitary, electrical): how one input is filled, the text in which the user
// attaches his own impacts to it, the quick estimate of all groups from the
// floor areas, and their embodied impacts over the calculation period.

#include "meImpacts/LCATypes.h"

// ---------------------------------------------------------------------------
// Inputs

// "1#ABR=v ABR=v ...": a first field "1" says the text carries user
// impacts; each item stores its value (0 when it does not parse) at the
// position of the current indicator with that abbreviation (letter case
// ignored). NRE and CED values are in kWh under the 2021 and 2023
// calculation versions and become MJ here (÷ 3.6). Indicators no item names
// keep what `impacts` held; without user data `impacts` becomes 0.
void ParseUserImpacts(const QString &text, TLCACalcVersion calcVersion, bool &hasUserData,
                      TLCAImpacts &impacts);

void FillEquipInput(TLCAEquipInput &input, const QString &guid, bool renovated, double factor, int lifespan,
                    const QString &userImpacts, TTecCateg categ, TLCACalcVersion calcVersion,
                    bool useUserData);
void AddEquipInput(TLCAEquipInputs &list, const QString &guid, bool renovated, double factor, int lifespan,
                   const QString &userImpacts, TTecCateg categ, TLCACalcVersion calcVersion,
                   bool useUserData);

// Replaces every group of `equipments` by the installations the quick
// calculation assumes for the building.
void EstimateQuickEquipments(const TLCABuilding &building, const TLCACalcOptions &options,
                             TLCAEquipments &equipments);

// ---------------------------------------------------------------------------
// Impacts

// Fills output.impEquipment (from the quick estimate when the norm offers it
// and the options use it) and or-s output.hasManufData with the use of user
// impacts.
void CalcTechnicalLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options);
void CalcEquipmentsLCA(TLCAEquipments &equipments, int lifeSpan, TLCAWorkType workType,
                       TLCAEquipmentOutput &result, bool &usesUserData, const TLCACalcOptions &options,
                       TLCANorm norm);
void CalcEquipLCA(TLCAEquip &equip, int lifeSpan, TLCAWorkType workType, TLCAImpacts &total,
                  bool &usesUserData, const TLCACalcOptions &options, TLCANorm norm);
// User impacts replace the manufacturing of the entry and drop its
// elimination; replacements multiply either.
void CalcEquipInputLCA(TLCAEquipInput &input, int lifeSpan, TLCAWorkType workType, TLCAPhasesOutput &result,
                       bool &usesUserData, const TLCACalcOptions &options, TLCANorm norm);
