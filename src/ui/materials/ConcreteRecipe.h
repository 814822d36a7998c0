#pragma once

// Concrete recipes without widgets: the recipe table and its files, the
// inventory of 1 m³ of a recipe, the values per kg the calculator hands to
// a material, the pie's slices and the report's variables. The calculator
// window and the LCA codes editor are thin layers over this.

#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "meImpacts/LCAInventory.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Concrete
{

// Steel density used to turn kg/m³ into a volume fraction and back.
inline constexpr double kSteelDensity = 7850;

// Reference rows (mtUVEK) the inventory names.
inline const QString kTransportLorry = QStringLiteral("{48FD4E0A-F084-4A2B-A82C-177DF295A17E}");
inline const QString kTransportTrain = QStringLiteral("{D89F4DF4-76C7-4CB9-AF7F-1CE6635B86DF}");
inline const QString kElimination = QStringLiteral("{60F1562D-2A31-49E2-ADB2-937A0A37500C}");
inline const QString kSteel = QStringLiteral("{30CD7D71-F9CB-413A-9232-A2EF9EBA02EA}");
inline const QString kCorrectionGravel = QStringLiteral("{101AD540-961C-4B9A-84C5-DD611860E6B5}");
inline const QString kCorrectionSand = QStringLiteral("{BD96F1E0-15E8-417B-874F-482A08855117}");

// The ten components in inventory order: the field holding the quantity
// (also the entry's name and the suffix of the transport fields) and the
// reference row; the cement's row comes from the recipe's cement type.
struct TComponent {
    const char *field;
    const char *guid;
    bool hasTransport;
};
inline constexpr TComponent kComponents[10] = {
    {"gravelRound", "{4D8DF218-5B0E-4FF1-BFAB-4D5508D4C6C0}", true},
    {"gravelCrushed", "{9374C788-3163-4D76-BEF8-5CA80B761097}", true},
    {"sand", "{09E54AF8-CA55-4767-A5B8-5805F62BC314}", true},
    {"recC", "{D395B249-A8AF-42C1-94A4-7781B4A653AE}", true},
    {"recM", "{C73F6C1E-22E9-4CE1-B75D-85AA59ED95B2}", true},
    {"cement", "", true},
    {"flyash", "{7689E4A8-F209-460E-B172-2B28035DFA2E}", true},
    {"water", "{C4C060D3-0B39-440B-855F-DDD80452384C}", false},
    {"reduce", "{B6F513C2-31D2-448A-87E0-A1E81DE6D161}", true},
    {"otheradd", "{AB3CF4B3-8BDE-449A-ACA5-CEE19D059A2C}", true},
};

// The base entry (plant infrastructure, supplies, wastes) of a use.
QString BaseGuidOfUse(const QString &use);

// --- Recipe table and files.
QList<TMemFieldDef> RecipeFieldDefs();
// Reference stream with "1"/"0" Booleans and filtered rows saved.
TMemTableCsvFormat RecipeFileFormat();
// Gives the table the recipe fields and opens it empty.
void SetupRecipeTable(TMemTable &table);
// Replaces the rows by the file's; a missing or unreadable file leaves the
// table empty and answers false.
bool LoadRecipes(TMemTable &table, const QString &fileName);
// Writes atomically, creating the folder; raises EAppError on failure.
void SaveRecipes(const TMemTable &table, const QString &fileName);
QString GenericRecipesFile(const QString &programFolder);
QString UserRecipesFile(const QString &userOptionsFolder);
// "name_fr", "name_de", "name_en", "name_it" for languages 0..3.
QString NameFieldOfLang(int lang);
// An id that no recipe of the tables holds: "user_" and the lowest free
// number. A recipe is known by its id, so a new one never takes another's.
QString NewRecipeId(const QList<const TMemTable *> &tables);
// Every recipe of own whose id is empty or already held by a recipe of
// taken or by an earlier one of own gets a new id; the current row stays.
// True when an id changed.
bool GiveRecipesOwnIds(TMemTable &own, const TMemTable &taken);

// --- Inventory of the current recipe of a table, for 1 m³. uvek gives the
// cement row by cementID (may be null: no cement row).
TLCAInventory BuildConcreteInventory(const TMemTable &recipes, TMemTable *uvek, int lang);
// The elimination of the given mass, calculated.
TLCAEntry CalcEliminationEntry(double quantityKg);

// --- Values handed on per kg.
// The codes editor's calculator button: manufacture only, NRE and CED in
// MJ. No value at density 0.
std::optional<TLCAImpact> PerKgForCodesEditor(const TLCAInventory &calculated);
// "Créer matériau": manufacture plus the elimination of 1 kg (e), rounded;
// "NRE=", "CED=", "GWP=", "UBP=", "CBIO=" lines with invariant numbers.
// Empty at density 0, and when a value would not be a finite number.
QStringList ManufValuesForMaterial(const TLCAInventory &calculated, const TLCAImpact &elimPerKg);

// --- Pie slices (plain data the chart layer draws).
struct TPieSlice {
    QString label;
    double value = 0;
    QColor colour;
    // The inventory position of the entry (see InventoryPosition).
    int position = -1;
    bool operator==(const TPieSlice &) const = default;
};
// colourOf answers the colour of an inventory position (0..9 components,
// 10 base, 13 steel); entries of quantity not above 0 and the two resource
// corrections are left out. indicator: "GWP", "NRE", "CED" or "UBP".
QList<TPieSlice> PieSlices(const TLCAInventory &calculated, const QString &indicator,
                           const std::function<QColor(int)> &colourOf);
// The inventory position of an entry (by its role, not its place): 0..9
// components, 10 base, 11 and 12 corrections, 13 steel; -1 otherwise.
int InventoryPosition(const TLCAEntry &entry);
double IndicatorValue(const TLCAImpact &impact, const QString &indicator);
// The pie's title: the indicator with the unit of its values per m³.
QString PieTitle(const QString &indicator);

// --- Report variables of the current recipe, in the report's order.
// cementText is the cement list's text; round(value, digits) writes a
// rounded number as the report prints it.
QList<QPair<QString, QString>> ReportVariables(const TMemTable &recipes, const QString &cementText,
                                               const std::function<QString(double, int)> &round);

// --- What the user types.
// A number typed into the calculator: "12.5" and "12,5" read alike, an
// empty box reads 0. Refused (no value): a text that is not a finite
// number, a number below 0 or above the maximum.
std::optional<double> ReadInput(const QString &text, double maximum);
// The highest value a recipe field takes, far beyond any real concrete:
// reinforcing steel fills at most the whole volume (7850 kg/m³, 100 %); a
// component weighs at most kMaxQuantity kg in 1 m³ (the heaviest concretes
// weigh some 6000 kg/m³), and travels at most kMaxDistance km by lorry or
// by train (half the Earth's circumference).
inline constexpr double kMaxQuantity = 10000;
inline constexpr double kMaxDistance = 20000;
double InputMaximum(const QString &field);
// The unit of a recipe field: "kg/m³", "km" or "%".
QString InputUnit(const QString &field);
// The quantity, distance and steel fields of a recipe, in the window's order.
QStringList InputFields();
// The first of those fields whose value in the current recipe is refused
// (a recipe file may hold anything); empty when every value is taken.
QString FirstRefusedField(const TMemTable &recipes);

} // namespace Concrete
