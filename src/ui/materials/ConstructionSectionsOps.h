#pragma once

// What the construction editor does to its working copy, as plain routines
// over the sections: adding, duplicating, deleting and moving sections and
// layers, drag and drop, replacing a material, the layer options of the
// popup, the values of the tree's columns, the drawing page's section
// shares and percentage labels, the click on the drawing, the validation at
// OK and the comparison with the caller's records. The editor window calls
// these and keeps its tree and drawing in step; tests call them without a
// window.

#include "materials/MatDBInformation.h"
#include "materials/MatSections.h"
#include "materials/UValue.h"
#include "meImpacts/BaseDatatypes.h"

#include <QList>
#include <QString>

#include <cstdint>

struct TConstructionEditInfo;
struct TFieldRange;
struct TLCAElement;

// A row of the editor's tree: a section row (Layer -1) or a layer row.
struct TLayerPlace {
    int Section = -1;
    int Layer = -1;
    bool operator==(const TLayerPlace &) const = default;
    bool IsSection() const { return Section >= 0 && Layer < 0; }
    bool IsLayer() const { return Section >= 0 && Layer >= 0; }
};

// ---------------------------------------------------------------------------
// Usage flags of a constructions-database entry, as one byte: wall 1, roof 2,
// floor 4, door 8.

std::uint8_t KindUsageFlags(const TMaterialsDBKindUsages &usages);
TMaterialsDBKindUsages KindUsagesOfFlags(std::uint8_t flags);

// ---------------------------------------------------------------------------
// Sections and layers

// A layer of a material just chosen: automatic life span, no cost-element
// code, static air, no options, no air voids, an empty fastener and
// inverted-roof record.
TMatLayer NewLayerOfMaterial(TMaterial *material, double thickness);
// The material choice applied to an existing layer: thickness and material
// taken; an air material drops the other options, any other material gets
// static air. Another material makes it a layer of this edit, no longer the
// stored one (TMatLayer::StoredLayer).
void ApplyMaterialChoice(TMatLayer &layer, TMaterial *material, double thickness);
// Marks every layer of the editor's working copy with its place among the
// stored layers (TMatLayer::StoredLayer), as ValidateSections knows them.
void MarkStoredLayers(TMatSections &sections);

// Appends an empty section (ClearSection); its index.
int AppendEmptySection(TMatSections &sections);
// Appends a section with the same proportion and offset and a copy of every
// layer of section index; the new index, -1 when index is out of range.
int DuplicateSection(TMatSections &sections, int index);
// Deletes section index: its layers are emptied and the following sections
// move down one place. With a single section the emptied section stays.
// Deleting the first section re-bases the proportions on the new first one
// (which takes 1; the others are divided by its former proportion, at most
// 1), unless that former proportion is not above 0: then the others keep
// theirs. Answers the section to select afterwards (the next one), -1 for
// none.
int DeleteSection(TMatSections &sections, int index);
// Makes the first section the 100 % reference the editor works with (and
// unshifted): the other proportions are divided by its proportion, so that
// every section keeps its share of the construction; with a first section
// of no proportion the others are left as they are.
void RebaseOnFirstSection(TMatSections &sections);
// The sections as the construction editor starts to work on them: one
// empty section when there is none, then rebased on the first.
void StartEditorSections(TMatSections &sections);

// Moves section index by step (-1 up, +1 down), wrapping around at both
// ends; the proportions stay with the places, so the first place keeps its
// 100 % reference. Answers the target index.
int MoveSection(TMatSections &sections, int index, int step);
// Moves a layer within its section by step, wrapping around; the target.
int MoveLayer(TMatSection &section, int index, int step);
void InvertLayers(TMatSection &section);
// Inserts a copy of layer at index (-1: at the end); its position.
int InsertLayer(TMatSection &section, int index, const TMatLayer &layer);

// Where a dragged layer lands, relative to the row under the cursor.
enum class TLayerDropMode { Above, On, Below };
// Drops a copy of the layer at source onto target: onto a layer row it is
// inserted at that row's place (above or on) or just after it (below), onto
// a section row as that section's first layer. A move removes the source
// afterwards. The place of the dropped layer; an invalid place when nothing
// was done (a missing source or target, or a move onto the source itself).
TLayerPlace DropLayer(TMatSections &sections, TLayerPlace source, TLayerPlace target, TLayerDropMode mode,
                      bool copy);

// Every layer of section index (of all sections when everywhere) whose
// material is oldMaterial takes newMaterial, and its fixed thickness when it
// has one above 0; air drops the other options, other materials get static
// air. The number of layers replaced.
int ReplaceMaterial(TMatSections &sections, int index, const TMaterial *oldMaterial, TMaterial *newMaterial,
                    bool everywhere);
// "Hors LCA" on every layer of every section.
void SetAllLayersNotRenewed(TMatSections &sections);

// The typed thickness in metres; refused (false) for a material with a
// fixed thickness.
bool SetLayerThickness(TMatLayer &layer, double metres);
// Why no thickness can be typed for a layer of material: it comes in one
// thickness only, named with that thickness in centimetres (millimetres
// with inMM). Empty when the thickness is free.
QString FixedThicknessReason(const TMaterial *material, bool inMM);
// The typed life span: automatic (0) when it equals the computed one.
void SetLayerLifespan(TMatLayer &layer, int typed, int computed);

// A layer's thickness is shown in cm, or in mm with inMM: the shown units
// of a metre.
double ThicknessShownPerMetre(bool inMM);
// The one range of a layer's thickness, in cm or in mm.
TFieldRange LayerThicknessRange(bool inMM);
// What the layer's thickness cell says of a thickness stored outside the
// range the user may type; empty for a thickness in the range, one the
// material fixes and one the cell does not show.
QString LayerThicknessNote(const TMatLayer &layer, bool inMM);

// ---------------------------------------------------------------------------
// Layer options of the popup

// The slight-ventilation level (750, 1000 or 1250) another layer already
// uses: in each section the first such layer other than except, a later
// section's overriding an earlier one's; airStatic when none.
TMatLayerAirOption SlightVentilationInUse(const TMatSections &sections, TLayerPlace except);
// Which of the five air choices may be chosen for the layer at place.
QList<bool> AirOptionsEnabled(const TMatSections &sections, TLayerPlace place);
// The air option, only for a layer of an air material; false otherwise.
bool SetLayerAirOption(TMatLayer &layer, TMatLayerAirOption option);
// Supporting (bearing) or non-bearing structure on or off; the other one is
// removed.
void SetLayerStructure(TMatLayer &layer, bool bearing, bool on);
void SetLayerOption(TMatLayer &layer, TMatLayerOtherOption option, bool on);

// ---------------------------------------------------------------------------
// Values of the tree's columns

// The layer's thickness as the construction uses it: a fixed thickness of
// its material above 0, else its own.
double LayerDisplayThickness(const TMatLayer &layer);
// Sum of the layers' thicknesses from the first to the last layer that is
// not air (leading and trailing air layers do not count).
double GetSectionThickness(const TMatSection &section);
// The lambda section computed for section index; nullptr when none.
const TLambdaSection *FindLambdaSection(const TLambdaConstruction &lc, int section);
// Conductivity and thermal resistance of a layer: R sums, over the lambda
// layers of the layer, (1.5 - Z) RStat + (Z - 0.5) RVent with Z the
// ventilation weight of the section's first air layer. Both 0 when the
// layer has no lambda layer.
void GetLayerLambdaAndR(const TLambdaConstruction &lc, int section, int layer, double &lambda, double &R);
double GetSectionRT(const TLambdaConstruction &lc, int section);
void GetSectionSurfaceResistances(const TLambdaConstruction &lc, int section, double &Rsi, double &Rse);
// The value with the given decimals and thousands separators of the
// user's locale; "---" for exactly 0.
QString FormatOrDashes(double value, int decimals);
QString FormatGrouped(double value, int decimals);
// A thickness in metres in cm ("#,##0.00") or mm ("#,##0.0").
QString FormatThickness(double metres, bool inMM);
// The section row's caption column: caption, " ( Rsi = ", Rsi, ", Rse = ",
// Rse, ")", trimmed of blanks.
QString SectionRowCaption(const TMatSection &section, double Rsi, double Rse);
// The text of a manual ident in the active language with its "%1" replaced
// by the number: the number's place differs from one language to the next.
QString NumberedText(const QString &ident, const QString &french, int number);
// A section named by its number from 1, as the editor's tree and drawing
// name it ("Section n°2").
QString SectionNumberText(int number);
// The life span the LCA element used for a layer and the one the rules
// give; false (both 0) when the element has no material for it.
bool LayerLCALifespans(const TLCAElement &element, int section, int layer, int &used, int &computed);

// ---------------------------------------------------------------------------
// Validation and the comparison with the caller's records

// True when the construction can be accepted; otherwise warnings holds one
// line ("-" and the text) per kind of problem. A typed thickness outside the
// range is named with the range, in mm with inMM. With stored (the
// construction as the editor received it), a thickness outside the range
// that stored holds is no typing: it is kept as it stands and refuses
// nothing, unless it is null or negative. So is a layer of conductivity 0
// (or of no material) marked as one of stored's (MarkStoredLayers) that
// stored holds with that material, whatever its thickness or options now:
// such a material in any other layer is refused.
bool ValidateSections(const TMatSections &sections, QString &warnings, bool inMM = false,
                      const TMatSections *stored = nullptr);

// SameSections, and the same own LCA mass of every layer: the layer
// options dialog edits that mass, which SameSections leaves out, and an edit
// of it alone must still reach the caller.
bool SameSectionsForEditor(const TMatSections &a, const TMatSections &b);

// The editor's entries UpdateEditInfo compares with the caller's records.
struct TEditorEntries {
    QString NameText;
    const TMatSections *Sections = nullptr;
    // The caller's sections are compared as the editor started on them
    // (StartEditorSections): the empty section it gives a caller's empty
    // construction is no change.
    bool RebasedCallerSections = false;
    bool KindUsageShown = false;
    std::uint8_t KindFlags = 0;
    const TPirdCalcOptions *Options = nullptr; // the working options
    bool AutoResistances = true;
    double Rsi = 0; // the surface-resistance edits
    double Rse = 0;
};
// Compares the entries with the records and, with write, writes the
// differences into them; the surface resistances are written whether asked
// or not, also into read-only options. True when anything differs.
bool UpdateEditInfo(const TEditorEntries &entries, TPirdCalcOptions &options, TConstructionEditInfo &info,
                    bool write);

// ---------------------------------------------------------------------------
// Drawing page

// The first section's display area, 1 when it is not above 0.
double SectionsDisplayArea(const TMatSections &sections);
// The area shown for a section: the display area for the first one, its
// share of it for the others.
double SectionDisplayArea(const TMatSections &sections, int section);
// A typed proportion (a fraction) of a section after the first; false, and
// nothing changed, when it is above 1.
bool ApplySectionProportion(TMatSections &sections, int section, double value);
// A typed area: the first section's display area, or the share of the
// display area for another section; a share above 1 or below 0 becomes 1
// and the answer is false.
bool ApplySectionArea(TMatSections &sections, int section, double value);

// The section and layer under a click on a drawing of width w and height h
// oriented by the envelope type; an invalid place outside every band.
TLayerPlace LayerAtPoint(const TGraphicPositions &positions, TParentEnveloppeType envType, int w, int h,
                         int x, int y);

// One percentage label of the drawing.
struct TPercentLabel {
    QString Text;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
inline constexpr int PercentLabelHeight = 32; // the labels right of a wall
inline constexpr int PercentLabelWidth = 73;  // the labels below a roof or floor
// The labels, one per section: walls (and no type) down the right panel
// starting at topOffset, roofs from the left, floors from the right, each
// centred on its section's share.
QList<TPercentLabel> PercentLabels(const TMatSections &sections, TParentEnveloppeType envType, int drawWidth,
                                   int drawHeight, int topOffset, int panelWidth);
