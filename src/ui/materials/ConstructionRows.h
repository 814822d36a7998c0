#pragma once

// The constructions browser without its window: the rows of the list (one
// per construction entry, one per catalogue variation and country), the
// preselected and confirmed ids, the filter read from the state of its
// controls, the test of one row and the stored filter text.

#include "ui/materials/FilterStateText.h"

#include "materials/MatDBInformation.h"
#include "meImpacts/BaseDatatypes.h"
#include "project/PirdElem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TBasicMaterialDB;
class TMaterialList;

// What the browser was opened for: managing the libraries, choosing an
// element's construction or catalogue variation, or taking a construction
// over into the editor (constructions only).
enum class TMatDBFormMode { fmEditMode = 0, fmFullSearchMode = 1, fmSearchConstructionMode = 2 };

// One row of the list. The entry belongs to its library.
struct TMatDBRec {
    // Index of the row's library in the material list.
    int listId = -1;
    // Country of a catalogue row (two characters); empty for a construction.
    QString country;
    QString reference;
    TBasicMaterialDB *mat = nullptr;
    double UValueWThBridge = 0;
    double UValueWOThBridge = 0;
    double cm1 = 0;
    double cm2 = 0;
    // Total thickness in mm.
    double thick = 0;
    TMaterialsDBKindUsages kinds;
    // Variation index of a catalogue row; 0 for a construction.
    int varId = 0;
    bool locked = false;
    bool LCIAOk = false;
    // A layer of the construction uses a material no longer sold in its
    // country (the list shows a sign).
    bool notForSale = false;
    // The display name for the row's country in the language of the last
    // fill (the name column, its sort and the name filter read it).
    QString name;
    // Why the building physics gives no U value for the row's construction
    // (a layer of conductivity 0, a section without a layer for it): the
    // list says so in the U column, and shows no heat capacity either.
    // Nothing when it computes, and for a catalogue row.
    std::optional<TPirdNotComputed> notComputed;

    bool IsConstruction() const;
    bool IsCatalogue() const;
    // Same entry, library, country and variation.
    bool SameRow(const TMatDBRec &other) const
    {
        return mat == other.mat && listId == other.listId && varId == other.varId &&
               country.compare(other.country, Qt::CaseInsensitive) == 0;
    }
};

// Fills a row for an entry (variation and country for a catalogue entry);
// construction rows are computed with the options. lang: the language of
// the shown name.
void FillRow(TMatDBRec &rec, TBasicMaterialDB *entry, int varId, const QString &country, int listId,
             const TPirdCalcOptions &options, const TMaterialList *list, const QString &lang);

// Every row of the loaded libraries in library and entry order; simple
// materials are not listed, catalogue entries not in
// fmSearchConstructionMode.
struct TConstructionRows {
    std::vector<TMatDBRec> Rows;
    // The countries and references met, each once, sorted.
    QStringList Countries;
    QStringList References;
    // The last row matching the preselection id; -1 for none.
    int Preselected = -1;
    // The entry of the first row matching it.
    TBasicMaterialDB *SelMatDB = nullptr;
};
TConstructionRows BuildConstructionRows(const TMaterialList &list, TMatDBFormMode mode,
                                        const QString &preselId, const TPirdCalcOptions &options,
                                        const QString &lang);

// The id a confirmed row gives back: a catalogue variation's id followed by
// "." and the country when the row has one, a construction entry's id; with
// metalCladding the catalogue variation's flag for the country (false for
// a construction).
QString ConfirmedId(const TMatDBRec &rec, bool &metalCladding);

// ---- the filter --------------------------------------------------------------------------

// The state of the filter controls.
struct TConstructionFilterState {
    // The name box as typed.
    QString Name;
    // Thickness bounds in mm; 0 = none.
    double ThickMin = 0;
    double ThickMax = 0;
    // The checks of the types box.
    bool TypeConstructions = true;
    bool TypeCatalogues = true;
    // The usage box: 0 all, 1 roofs, 2 walls, 3 floors, 4 doors.
    int KindIndex = 0;
    QList<TCheckEntry> References;
    // The countries box: entry 0 stands for no country filter.
    QStringList Countries;
    int CountryIndex = 0;
};

// The filter one run applies.
struct TConstructionFilter {
    // Always passes (the preselected entry).
    const TBasicMaterialDB *Keep = nullptr;
    QString Country;
    // Tested only while some but not all references are checked.
    QStringList References;
    double Min = 0;
    double Max = 0;
    // Trimmed, upper case.
    QString Name;
    bool TestTypes = false;
    bool AdmitConstructions = true;
    bool AdmitCatalogues = true;
    bool TestKinds = false;
    TMaterialsDBKindUsages Kinds;
};

// The filter of a control state; testTypes is false where the types box is
// not offered.
TConstructionFilter ConstructionFilterOf(const TConstructionFilterState &state, const TBasicMaterialDB *keep,
                                         bool testTypes);
bool RowPassesFilter(const TMatDBRec &rec, const TConstructionFilter &filter);
// The caption of the types box: the names of the types the filter lets
// through (names: constructions, then catalogues), joined by ", "; both
// while none is checked, since that filters nothing.
QString TypesCaption(const TConstructionFilterState &state, const QStringList &names);

// The stored form of the filter state (option "MaterialsDBSearch").
QString FilterToText(const TConstructionFilterState &state);
// Sets the state from a stored text; the lists of references and countries
// are kept and only their checks and choice change.
void FilterFromText(const QString &text, TConstructionFilterState &state);

// The thickness presets: tag, minimum and maximum in mm.
struct TConsThicknessPreset {
    int Tag;
    double Min;
    double Max;
};
const QList<TConsThicknessPreset> &ConsThicknessPresets();

// ---- texts ---------------------------------------------------------------------------------

// The list's cell texts (columns 0 to 6; column 7 shows an icon).
QString ConstructionCellText(const TMatDBRec &rec, int column);
enum TConsColumn : int {
    ccName = 0,
    ccThick,
    ccUValue,
    ccCM1,
    ccCM2,
    ccCountry,
    ccReference,
    ccLCA,
    ccColumnCount
};
// The order of two rows by a column: negative, 0 or positive.
int CompareConstructionRows(const TMatDBRec &a, const TMatDBRec &b, int column);
// A number in a pattern such as "#,##0.0" in the user's locale.
QString ConsPattern(const QString &pattern, double value);
