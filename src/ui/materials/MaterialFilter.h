#pragma once

// The material browser's filter without its window: the state of the filter
// controls, the filter read from it, the test of one material, the stored
// filter text, the captions and sort keys of a material and the comparison
// of two list rows by a column.

#include "ui/materials/FilterStateText.h"

#include "materials/MatDBShared.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class TMaterial;

// ---- fire lists -------------------------------------------------------------------------

// The four fire check lists of the safety page.
enum class TFireList { Res, React, Smoke, Comb };

struct TFireListDef {
    // Object name of the check list.
    QString ListName;
    // Dictionary prefix of an entry: prefix + code.
    QString Prefix;
    // The safety record's property the list tests.
    QString Property;
    QStringList Codes;
};
const TFireListDef &FireListDef(TFireList list);

// One entry of a fire check list: the first one stands for "no value"
// (undefined), the others carry their code.
struct TFireCheckEntry {
    QString Text;
    bool Checked = false;
    bool Undefined = false;
    QString Code;
};

// What a fire list lets through: nothing checked lets everything through.
struct TFireFilter {
    bool Undefined = false;
    QStringList Codes;
    bool Active() const { return Undefined || !Codes.isEmpty(); }
};

// ---- the filter -------------------------------------------------------------------------

// The usage box ("Tous", "Murs", "Plafonds", "Planchers", "Portes").
enum class TUsageChoice { All = 0, Wall, Roof, Floor, Door };

// The state of the filter controls as the user set them.
struct TMaterialFilterState {
    // The search box as typed.
    QString SearchText;
    // Thickness limits in mm; conductivity and mu limits; 0 = none.
    double ThickMinMM = 0;
    double ThickMaxMM = 0;
    double LambdaBelow = 0;
    double MuAbove = 0;
    int UsageIndex = 0;
    QList<TCheckEntry> References;
    QList<TFireCheckEntry> FireRes, FireReact, FireSmoke, FireComb;
    // The chosen group kind ordinal; -1 for no group filter.
    int GroupKind = -1;
    // The chosen country; empty for no country filter.
    QString Country;
    bool ShowNotForSale = false;
    bool LCAOnly = false;

    QList<TFireCheckEntry> &Fire(TFireList list);
    const QList<TFireCheckEntry> &Fire(TFireList list) const;
};

// The filter one run applies to every material.
struct TMaterialFilter {
    // Always shown, whatever the rest says (the caller's material).
    const TMaterial *Keep = nullptr;
    QStringList References;
    TFireFilter FireRes, FireComb, FireSmoke, FireReact;
    // In metres; 0 = no limit.
    double MinThickness = 0;
    double MaxThickness = 0;
    std::optional<TMaterialsDBGroupKind> Group;
    QString Country;
    std::optional<TUsageChoice> Usage;
    // Trimmed of blanks and tabs, upper case.
    QString Text;
    double MuAbove = 0;
    double LambdaBelow = 0;
    bool ShowNotForSale = false;
    bool LCAOnly = false;
    // The total impacts of the LCA reference material of a code; asked only
    // with LCAOnly.
    std::function<TLCAImpacts(const QString &code)> LCAImpacts;
};

// The filter of a control state (thickness boxes in mm, materials in m).
TMaterialFilter MaterialFilterOf(const TMaterialFilterState &state);

// Whether a material passes the filter; the tests run in a fixed order and
// the first that fails ends it.
bool MaterialPassesFilter(const TMaterial &mat, const TMaterialFilter &filter);

// The stored form of the filter state (option "MaterialSearch", section
// "config"); the fire reaction list is not part of it.
QString MaterialFilterStateText(const TMaterialFilterState &state);

// The entries of the thickness menu: tag, minimum and maximum in mm.
struct TThicknessPreset {
    int Tag;
    double MinMM;
    double MaxMM;
};
const std::array<TThicknessPreset, 7> &ThicknessPresets();

// ---- captions, sort keys and row comparison ------------------------------------------

// A number as the user reads it: up to 15 significant digits, the locale's
// decimal separator, no thousands separator.
QString FloatToStrLocale(double value);

// The translated name, followed by " (" + the fixed thickness in mm
// ("#,##0.00") + " mm)" when the material has one.
QString MaterialCaptionWithThickness(const TMaterial &mat);
// The same with the thickness as "000,000.00", so that texts sort in the
// order of the thicknesses.
QString MaterialSortKey(const TMaterial &mat);

// The columns of the materials list.
enum TMaterialColumn : int {
    mcName = 0,
    mcThickness,
    mcConductivity,
    mcMuMean,
    mcDate,
    mcReference,
    mcCountry,
    mcLCA,
    mcDisplay,
    mcKBOBID,
    mcKBOBName,
    mcMaterialID,
    mcLayerID,
    mcColumnCount
};

// The order of two materials by a column: negative, 0 or positive. Either
// side missing gives 0 (equal).
int CompareMaterials(const TMaterial *a, const TMaterial *b, int column);
