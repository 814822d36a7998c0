/*
 * Edits the sections and layers of a construction, formats them for display and checks them before
 * they are stored. The functions keep no state and work on the lists handed in, where the first
 * section is the reference: its share is 1 and the other shares are relative to it.
 * StartEditorSections sets this up, the operations that delete or move sections keep it up, and
 * ValidateSections and UpdateEditInfo compare the result with what the construction came with.
 * MarkStoredLayers gives each layer a mark that travels with moves and copies and is dropped when
 * the material changes, so the validation can recognise it. Thicknesses are held in metres and
 * converted for display only.
 */
#include "ui/materials/ConstructionSectionsOps.h"

#include "core/ui/ElementCommands.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/widgets/FieldRanges.h"
#include "materials/Material.h"
#include "meImpacts/LCATypes.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace
{

bool IsAirLayer(const TMatLayer &layer)
{
    return layer.material && layer.material->IsAir();
}

bool ValidSection(const TMatSections &sections, int index)
{
    return index >= 0 && index < sections.size();
}

// Wraps a single step past either end, not a modulo: with 5 entries, -1 gives 4 and 5 gives 0, but
// -3 also gives 4. Callers check their index first, so count is at least 1.
int Wrapped(int target, int count)
{
    if (target < 0)
        return count - 1;
    if (target >= count)
        return 0;
    return target;
}

// These three values exclude one another within a construction; see AirOptionsEnabled.
bool IsSlightVentilation(TMatLayerAirOption option)
{
    return option == TMatLayerAirOption::airLow750VentilExt ||
           option == TMatLayerAirOption::airLow1000VentilExt ||
           option == TMatLayerAirOption::airLow1250VentilExt;
}

} // namespace

// ---------------------------------------------------------------------------
// Usage flags

std::uint8_t KindUsageFlags(const TMaterialsDBKindUsages &usages)
{
    // One bit per usage, which KindUsagesOfFlags must mirror: wall and floor together give 1 + 4 =
    // 5.
    return std::uint8_t((usages.wall ? 1 : 0) | (usages.roof ? 2 : 0) | (usages.floor ? 4 : 0) |
                        (usages.door ? 8 : 0));
}

TMaterialsDBKindUsages KindUsagesOfFlags(std::uint8_t flags)
{
    TMaterialsDBKindUsages u;
    u.wall = flags & 1;
    u.roof = flags & 2;
    u.floor = flags & 4;
    u.door = flags & 8;
    return u;
}

// ---------------------------------------------------------------------------
// Sections and layers

TMatLayer NewLayerOfMaterial(TMaterial *material, double thickness)
{
    // Cleared first, since the assignments below set only part of the fields.
    TMatLayer layer;
    ClearLayer(layer);
    layer.eBKPh.clear();
    layer.FileThickness = 0;
    layer.material = material;
    layer.Thickness = thickness;
    return layer;
}

// Sets material and thickness together and keeps the options consistent with the kind of layer: an
// air layer loses its other options, while a solid layer, or one without material, goes back to
// static air. No solid layer can thus keep a slight ventilation that would block the choice
// elsewhere.
void ApplyMaterialChoice(TMatLayer &layer, TMaterial *material, double thickness)
{
    // Must run before the material is overwritten. Mark 0 means the layer no longer counts as one
    // the construction came with, so ValidateSections stops excusing a missing conductivity;
    // choosing the same material again keeps the mark.
    if (material != layer.material)
        layer.StoredLayer = 0;
    layer.Thickness = thickness;
    layer.material = material;
    if (material && material->IsAir())
        layer.OtherOptions = TMatLayerOtherOptions();
    else
        layer.AirOption = TMatLayerAirOption::airStatic;
}

// Numbers the layers from 1 through all sections: with sections of 2 and 3 layers, the first layer
// of the second section gets 3. ValidateSections lists its stored layers in the same order and
// looks up mark n at position n - 1, so both must see the same sections in the same order.
void MarkStoredLayers(TMatSections &sections)
{
    int place = 0;
    for (TMatSection &section : sections)
        for (TMatLayer &layer : section.layers)
            layer.StoredLayer = ++place;
}

int AppendEmptySection(TMatSections &sections)
{
    TMatSection section;
    ClearSection(section);
    sections.append(section);
    return int(sections.size()) - 1;
}

// Copies share, offset and layers only; the other fields, such as the caption, stay as
// ClearSection leaves them. The copied layers keep their StoredLayer marks. Returns the index of
// the copy, which goes to the end, or -1 for an invalid index.
int DuplicateSection(TMatSections &sections, int index)
{
    if (!ValidSection(sections, index))
        return -1;
    TMatSection copy;
    ClearSection(copy);
    copy.relativeProportion = sections[index].relativeProportion;
    copy.offset = sections[index].offset;
    copy.layers = sections[index].layers;
    sections.append(copy);
    return int(sections.size()) - 1;
}

// Returns the index to select next: the section that moved into the gap, or -1 when the last one
// was removed, the index was invalid or the only section was merely emptied.
int DeleteSection(TMatSections &sections, int index)
{
    if (!ValidSection(sections, index))
        return -1;
    // The only section is never removed, just emptied, so the list keeps a first section and
    // first() below stays valid.
    sections[index].layers.clear();
    int select = -1;
    if (sections.size() >= 2) {
        sections.removeAt(index);
        select = index < sections.size() ? index : -1;
    }
    // The next section has become the reference, so the shares are divided by its former one: 1,
    // 0.5, 0.25 becomes 1, 0.5. The cap keeps the others from exceeding the first: 1, 0.25, 0.5
    // would give 1, 2 and ends as 1, 1.
    if (index == 0) {
        TMatSection &first = sections.first();
        const double former = first.relativeProportion;
        first.relativeProportion = 1;
        // A new first section of no proportion gives nothing to divide by:
        // the others keep what they had.
        if (former > 0)
            for (int i = 1; i < sections.size(); ++i)
                sections[i].relativeProportion = std::min(1.0, sections[i].relativeProportion / former);
    }
    return select;
}

// Scales the shares so that the first is 1: 0.5, 0.25 becomes 1, 0.5. Unlike DeleteSection it does
// not cap, so a section larger than the first stays larger and ValidateSections can report it.
// With a first share of 0 or below the others are left as they are.
void RebaseOnFirstSection(TMatSections &sections)
{
    if (sections.isEmpty())
        return;
    TMatSection &first = sections.first();
    const double former = first.relativeProportion;
    if (former > 0 && former != 1)
        for (int i = 1; i < sections.size(); ++i)
            sections[i].relativeProportion /= former;
    first.relativeProportion = 1;
    first.offset = 0;
}

// Afterwards there is at least one section, and the first has share 1 and offset 0. UpdateEditInfo
// repeats this on a copy when it compares, so a change here affects both sides alike.
void StartEditorSections(TMatSections &sections)
{
    if (sections.isEmpty())
        AppendEmptySection(sections);
    RebaseOnFirstSection(sections);
}

// Moves a section by one step with wrap-around and returns its new index, or the given index if
// that is invalid.
int MoveSection(TMatSections &sections, int index, int step)
{
    if (!ValidSection(sections, index))
        return index;
    const int target = Wrapped(index + step, int(sections.size()));
    if (target == index)
        return target;
    // The shares belong to the places, not to the sections, so the first place keeps its 1. With
    // shares 1, 0.4, 0.2, moving the last section one step on wraps it to the front, where it
    // takes 1; the two others get 0.4 and 0.2.
    QList<double> proportions;
    for (const TMatSection &s : sections)
        proportions << s.relativeProportion;
    sections.move(index, target);
    for (int i = 0; i < sections.size(); ++i)
        sections[i].relativeProportion = proportions[i];
    return target;
}

int MoveLayer(TMatSection &section, int index, int step)
{
    if (index < 0 || index >= section.layers.size())
        return index;
    const int target = Wrapped(index + step, int(section.layers.size()));
    if (target != index)
        section.layers.move(index, target);
    return target;
}

// Swaps outer pairs towards the middle; with an odd count the middle layer stays where it is.
void InvertLayers(TMatSection &section)
{
    const qsizetype n = section.layers.size();
    for (qsizetype k = 0; k < n / 2; ++k)
        section.layers.swapItemsAt(k, n - 1 - k);
}

// An index outside 0 to size appends instead of failing, so the returned place is the one really
// used.
int InsertLayer(TMatSection &section, int index, const TMatLayer &layer)
{
    if (index < 0 || index > section.layers.size()) {
        section.layers.append(layer);
        return int(section.layers.size()) - 1;
    }
    section.layers.insert(index, layer);
    return index;
}

// Moves or copies a layer and returns where it ended up, or an empty place if nothing was done. A
// target that names only a section puts the layer at its top. Dropping a layer on itself is
// refused for a move but makes a duplicate for a copy.
TLayerPlace DropLayer(TMatSections &sections, TLayerPlace source, TLayerPlace target, TLayerDropMode mode,
                      bool copy)
{
    if (!source.IsLayer() || !ValidSection(sections, source.Section) ||
        source.Layer >= sections[source.Section].layers.size())
        return {};
    if (!ValidSection(sections, target.Section) || target.Layer >= sections[target.Section].layers.size())
        return {};
    if (!copy && target == source)
        return {};
    // Taken by value, because the insertion shifts the list the source sits in.
    const TMatLayer dragged = sections[source.Section].layers[source.Layer];
    int at = 0;
    if (target.IsLayer())
        at = mode == TLayerDropMode::Below ? target.Layer + 1 : target.Layer;
    TLayerPlace dropped{target.Section, InsertLayer(sections[target.Section], at, dragged)};
    if (!copy) {
        // The source row may have moved down by the insertion before it.
        int from = source.Layer;
        // Moving C before A in A, B, C first gives C, A, B, C: the source is now at 3 instead of
        // 2, and that one must go.
        if (source.Section == target.Section && dropped.Layer <= from)
            ++from;
        sections[source.Section].layers.removeAt(from);
        // Moving A below C in A, B, C first gives A, B, C, A with the new layer at 3; removing the
        // source at 0 pulls it back to 2.
        if (source.Section == target.Section && from < dropped.Layer)
            --dropped.Layer;
    }
    return dropped;
}

// Returns the number of layers changed. A null oldMaterial matches the layers without material.
// Unless everywhere is set, only section index is searched, and an index that does not exist gives
// 0.
int ReplaceMaterial(TMatSections &sections, int index, const TMaterial *oldMaterial, TMaterial *newMaterial,
                    bool everywhere)
{
    int count = 0;
    for (int s = 0; s < sections.size(); ++s) {
        if (!everywhere && s != index)
            continue;
        for (TMatLayer &layer : sections[s].layers) {
            if (layer.material != oldMaterial)
                continue;
            // A new material of fixed thickness imposes it; otherwise the layer keeps its own.
            const double thickness = newMaterial && newMaterial->FixedThickness() > 0
                                         ? newMaterial->FixedThickness()
                                         : layer.Thickness;
            ApplyMaterialChoice(layer, newMaterial, thickness);
            ++count;
        }
    }
    return count;
}

void SetAllLayersNotRenewed(TMatSections &sections)
{
    for (TMatSection &s : sections)
        for (TMatLayer &layer : s.layers)
            layer.OtherOptions.include(TMatLayerOtherOption::layOptNotRenewed);
}

// Returns false and leaves the layer unchanged when its material fixes the thickness. The range is
// not tested here; ValidateSections does that.
bool SetLayerThickness(TMatLayer &layer, double metres)
{
    if (layer.material && layer.material->FixedThickness() != 0)
        return false;
    layer.Thickness = metres;
    return true;
}

QString FixedThicknessReason(const TMaterial *material, bool inMM)
{
    if (!material || material->FixedThickness() == 0)
        return {};
    const QString thickness = FormatThickness(material->FixedThickness(), inMM) +
                              (inMM ? QStringLiteral(" mm") : QStringLiteral(" cm"));
    // Both values go into one arg call, so a percent sign and digit inside the material name is
    // not taken for a placeholder.
    return AppTexts()
        .Translate(QStringLiteral("LayerThicknessFixed"),
                   QStringLiteral("L'épaisseur de « %1 » est fixe (%2) : ce matériau n'existe qu'en cette "
                                  "épaisseur. Choisissez un autre matériau pour une autre épaisseur."))
        .arg(material->TranslatedName(), thickness);
}

// A typed value equal to the computed one is stored as 0, that is as no value of its own: with 30
// computed, typing 30 stores 0 and typing 40 stores 40.
void SetLayerLifespan(TMatLayer &layer, int typed, int computed)
{
    layer.Lifespan = typed == computed ? 0 : typed;
}

double ThicknessShownPerMetre(bool inMM)
{
    return inMM ? 1000.0 : 100.0;
}

TFieldRange LayerThicknessRange(bool inMM)
{
    return FieldRange(TFieldKind::Thickness, ThicknessShownPerMetre(inMM));
}

namespace
{
// A thickness the user types, that is one no material fixes, outside the
// range.
bool TypedThicknessOutside(const TMatLayer &layer)
{
    return !(layer.material && layer.material->FixedThickness() > 0) &&
           !InFieldRange(layer.Thickness, FieldRange(TFieldKind::Thickness));
}

// A layer the U value cannot be computed with, as the normalisation finds
// it: no material, or one of conductivity 0 or below.
bool LayerWithoutLambda(const TMatLayer &layer)
{
    return layer.material == nullptr || layer.material->Conductivity() <= 0;
}
} // namespace

QString LayerThicknessNote(const TMatLayer &layer, bool inMM)
{
    // A layer left out of the U value that carries an LCA mass gets no note about its thickness.
    const bool lcaMass =
        layer.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue) && layer.massLCA > 0;
    if (!layer.material || lcaMass || !TypedThicknessOutside(layer))
        return {};
    const double shownPerMetre = ThicknessShownPerMetre(inMM);
    return OutOfRangeNote(layer.Thickness * shownPerMetre, FieldUnit(TFieldKind::Thickness, shownPerMetre),
                          LayerThicknessRange(inMM));
}

// ---------------------------------------------------------------------------
// Layer options

TMatLayerAirOption SlightVentilationInUse(const TMatSections &sections, TLayerPlace except)
{
    // Returns airStatic when no other layer has a slight ventilation. The break leaves the inner
    // loop only, so the last section holding one decides, which matters only if sections hold
    // different values.
    TMatLayerAirOption found = TMatLayerAirOption::airStatic;
    for (int s = 0; s < sections.size(); ++s)
        for (int l = 0; l < sections[s].layers.size(); ++l) {
            if (TLayerPlace{s, l} == except)
                continue;
            const TMatLayerAirOption o = sections[s].layers[l].AirOption;
            if (IsSlightVentilation(o)) {
                found = o;
                break;
            }
        }
    return found;
}

// Once another layer uses one slight ventilation, only that one stays enabled among the three:
// with airLow1000VentilExt in use, the 750 and 1250 options are disabled and the rest stay open.
// The layer at place is not counted, so the only user of such an option can still change it.
QList<bool> AirOptionsEnabled(const TMatSections &sections, TLayerPlace place)
{
    QList<bool> enabled(MatLayerAirOptionCount, true);
    const TMatLayerAirOption inUse = SlightVentilationInUse(sections, place);
    if (inUse != TMatLayerAirOption::airStatic)
        for (int i = 0; i < MatLayerAirOptionCount; ++i)
            if (IsSlightVentilation(TMatLayerAirOption(i)))
                enabled[i] = TMatLayerAirOption(i) == inUse;
    return enabled;
}

bool SetLayerAirOption(TMatLayer &layer, TMatLayerAirOption option)
{
    if (!IsAirLayer(layer))
        return false;
    layer.AirOption = option;
    return true;
}

// Bearing and non-bearing exclude each other. The opposite option is removed even when on is
// false, so switching either off clears both.
void SetLayerStructure(TMatLayer &layer, bool bearing, bool on)
{
    const TMatLayerOtherOption mine =
        bearing ? TMatLayerOtherOption::layOptSupStruct : TMatLayerOtherOption::layOptSupStructNonBearing;
    const TMatLayerOtherOption other =
        bearing ? TMatLayerOtherOption::layOptSupStructNonBearing : TMatLayerOtherOption::layOptSupStruct;
    SetLayerOption(layer, mine, on);
    layer.OtherOptions.exclude(other);
}

void SetLayerOption(TMatLayer &layer, TMatLayerOtherOption option, bool on)
{
    if (on)
        layer.OtherOptions.include(option);
    else
        layer.OtherOptions.exclude(option);
}

// ---------------------------------------------------------------------------
// Column values

double LayerDisplayThickness(const TMatLayer &layer)
{
    if (layer.material && layer.material->FixedThickness() > 0)
        return layer.material->FixedThickness();
    return layer.Thickness;
}

// Sums from the first to the last layer that is not air: air at the edges is left out, air between
// solids counts. Air 0.04, brick 0.2, air 0.05, plaster 0.01 gives 0.26. With no layer, or air
// only, first stays -1, the loop does not run and the sum is 0. A layer without material counts as
// solid.
double GetSectionThickness(const TMatSection &section)
{
    int first = -1, last = -1;
    for (int i = 0; i < section.layers.size(); ++i)
        if (!IsAirLayer(section.layers[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    double sum = 0;
    for (int i = first; i >= 0 && i <= last; ++i)
        sum += section.layers[i].Thickness;
    return sum;
}

// Searches by ref, not by position, since ref holds the section's index in the editor. The pointer
// points into lc and must not outlive it.
const TLambdaSection *FindLambdaSection(const TLambdaConstruction &lc, int section)
{
    for (const TLambdaSection &ls : lc.ls)
        if (ls.ref == section)
            return &ls;
    return nullptr;
}

void GetLayerLambdaAndR(const TLambdaConstruction &lc, int section, int layer, double &lambda, double &R)
{
    lambda = 0;
    R = 0;
    const TLambdaSection *ls = FindLambdaSection(lc, section);
    if (!ls)
        return;
    const double z = AirLayerVentilationWeight(ls->FirstAirLayerType);
    // A layer can match several entries: their resistances add up, while lambda is that of the
    // last one. The weight z blends the two resistances: 0.5 gives RStat, 1.5 gives RVent, and 1
    // their mean, so 0.18 and 0 give 0.09.
    for (const TLambdaLayer &l : ls->layers)
        if (l.ref == layer) {
            lambda = l.lambda;
            R += (1.5 - z) * l.RStat + (z - 0.5) * l.RVent;
        }
}

double GetSectionRT(const TLambdaConstruction &lc, int section)
{
    const TLambdaSection *ls = FindLambdaSection(lc, section);
    return ls ? ls->RT : 0;
}

// A section that was not computed gives 0 for both, which SectionRowCaption shows as dashes.
void GetSectionSurfaceResistances(const TLambdaConstruction &lc, int section, double &Rsi, double &Rse)
{
    const TLambdaSection *ls = FindLambdaSection(lc, section);
    Rsi = ls ? ls->RSi : 0;
    Rse = ls ? ls->RSe : 0;
}

// Turns group separators on even if the default locale omits them. The value is rounded by
// RoundDigits first, so its rule decides the last digit.
QString FormatGrouped(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(RoundDigits(value, decimals), 'f', decimals);
}

// Only an exact 0 becomes dashes; 0.001 with 2 decimals still shows as a zero with decimals.
QString FormatOrDashes(double value, int decimals)
{
    if (value == 0)
        return QStringLiteral("---");
    return FormatGrouped(value, decimals);
}

// Both units resolve a tenth of a millimetre: 0.1255 m shows as 125.5 mm or 12.55 cm.
QString FormatThickness(double metres, bool inMM)
{
    return inMM ? FormatGrouped(metres * 1000, 1) : FormatGrouped(metres * 100, 2);
}

QString SectionRowCaption(const TMatSection &section, double Rsi, double Rse)
{
    return TrimBlanks(section.caption + QStringLiteral(" ( Rsi = ") + FormatOrDashes(Rsi, 2) +
                      QStringLiteral(", Rse = ") + FormatOrDashes(Rse, 2) + QLatin1Char(')'));
}

QString NumberedText(const QString &ident, const QString &french, int number)
{
    return AppTexts().Translate(ident, french).replace(QLatin1String("%1"), QString::number(number));
}

QString SectionNumberText(int number)
{
    return NumberedText(QStringLiteral("SectionNumber"), QStringLiteral("Section n°%1"), number);
}

// Finds the LCA material by the layer index it was made from, not by its own position. The first
// match counts; without one, both values are 0 and the result is false.
bool LayerLCALifespans(const TLCAElement &element, int section, int layer, int &used, int &computed)
{
    used = computed = 0;
    if (section < 0 || section >= element.sections.size())
        return false;
    for (const TLCAMaterial &m : element.sections[section].materials)
        if (m.input.originalLayerID == layer) {
            used = m.info.lifeSpan;
            computed = m.info.autoLifespan;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Validation and comparison

bool ValidateSections(const TMatSections &sections, QString &warnings, bool inMM, const TMatSections *stored)
{
    using W = TNormalizeMatWarning;
    TNormalizeMatWarnings found;
    bool firstNotBiggest = false;
    // The thicknesses the construction came with: a file may hold one the
    // range no longer takes, and it stays what it is, wherever the user
    // moved, copied or re-assigned its layer, as long as nobody typed
    // another. A null or negative one is still refused by the
    // normalisation.
    QList<double> kept;
    // The same holds for a layer of conductivity 0 (or of a material no
    // library holds) the construction came with: its element stays not
    // computed and says why, but an edit of another layer, or of its own
    // thickness or options, is stored. The layer is known by the mark the
    // editor gave it, which stays with it wherever it is moved or copied;
    // that material chosen into any other layer in this edit is refused.
    QList<const TMatLayer *> storedLayers;
    if (stored)
        for (const TMatSection &s : *stored)
            for (const TMatLayer &layer : s.layers) {
                // Every layer is listed, including those with a valid conductivity, because the
                // marks count them all.
                kept << layer.Thickness;
                storedLayers << &layer;
            }
    const auto keptWithoutLambda = [&storedLayers](const TMatLayer &layer) {
        // An unmarked layer has 0, giving -1 and no exception. For a marked one, the stored layer
        // must itself have lacked a conductivity and still have the same material.
        const int place = layer.StoredLayer - 1;
        return place >= 0 && place < storedLayers.size() && LayerWithoutLambda(*storedLayers.at(place)) &&
               storedLayers.at(place)->material == layer.material;
    };
    // The normalisation marks the layers it keeps: it works on a copy.
    TMatSections work = CopySections(sections);
    bool thicknessOutside = false;
    bool nullLambda = false;
    for (int i = 0; i < work.size(); ++i) {
        TMatSection normalized;
        found = found + NormalizeSection(work[i], normalized, 0);
        // A section of no share reports its share alone, as the
        // normalisation does.
        if (work[i].relativeProportion > 0)
            for (const TMatLayer &layer : std::as_const(work[i].layers)) {
                // The exact comparison with kept is enough, since moving or copying a layer leaves
                // its thickness untouched.
                thicknessOutside =
                    thicknessOutside || (TypedThicknessOutside(layer) && !kept.contains(layer.Thickness));
                nullLambda = nullLambda || (LayerWithoutLambda(layer) && !keptWithoutLambda(layer));
            }
        // Strictly larger, so a section equal to the first is accepted.
        if (work[i].relativeProportion > work.first().relativeProportion)
            firstNotBiggest = true;
    }
    QString text;
    const auto add = [&text](const char *ident, const char *french) {
        text += QStringLiteral("\r\n-") + TranslateNM(QString::fromLatin1(ident), QString::fromUtf8(french));
    };
    if (firstNotBiggest)
        add("FirstSectionMustBeTheBigger", "la première section doit être la plus grande");
    if (found.contains(W::wnmatPropotionNegOrNul))
        add("wnmatPropotionNegOrNul", "section de proportion nulle ou négative");
    if (found.contains(W::wnmatEmptySec))
        add("wnmatEmptySec", "section sans couche");
    if (thicknessOutside || found.contains(W::wnmatThickNegOrNul)) {
        // The range the layer's cell and the layer dialog take.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const TFieldRange range = LayerThicknessRange(inMM);
        text += QStringLiteral("\r\n-") +
                TranslateNM(QStringLiteral("wnmatThickOutOfRange"),
                            QString::fromUtf8("épaisseur de couche hors de la plage de %1 à %2 %3"))
                    .arg(locale.toString(range.Lower, 'f', QLocale::FloatingPointShortest),
                         locale.toString(range.Upper, 'f', QLocale::FloatingPointShortest),
                         inMM ? QStringLiteral("mm") : QStringLiteral("cm"));
    }
    if (found.contains(W::wnmatBorderInAir))
        add("wnmatBorderInAir", "section avec couche extrême d'air");
    // Decided by the loop above rather than by the warnings found, so that the excused layers do
    // not raise it.
    if (nullLambda)
        add("wnmatLayerWithNullLambda", "couche avec Lambda nulle");
    // Drops the line break before the first message but keeps its dash; with no message the text
    // stays empty and the sections are valid.
    warnings = text.mid(2);
    return warnings.isEmpty();
}

bool SameSectionsForEditor(const TMatSections &a, const TMatSections &b)
{
    if (!SameSections(a, b))
        return false;
    // Adds the LCA mass to what SameSections compares. Indexing b with the sizes of a relies on
    // that call having succeeded.
    for (int s = 0; s < a.size(); ++s)
        for (int l = 0; l < a[s].layers.size(); ++l)
            if (a[s].layers[l].massLCA != b[s].layers[l].massLCA)
                return false;
    return true;
}

bool UpdateEditInfo(const TEditorEntries &entries, TPirdCalcOptions &options, TConstructionEditInfo &info,
                    bool write)
{
    // Each group is compared with what the caller holds, and any difference makes the result true.
    // With write false, the name, sections, usages and calculation options are compared only.
    bool changed = false;
    const QString name = TrimBlanks(entries.NameText);
    if (name != info.ConstructionName) {
        changed = true;
        if (write)
            info.ConstructionName = name;
    }
    const TMatSections &sections = *entries.Sections;
    // Compared on a copy brought into the editor's form, so that opening alone is no change:
    // caller shares 0.5, 0.25 become 1, 0.5 here just as they did in the editor.
    TMatSections caller = CopySections(info.Sections);
    if (entries.RebasedCallerSections)
        StartEditorSections(caller);
    if (!SameSectionsForEditor(caller, sections)) {
        changed = true;
        if (write) {
            ClearSections(info.Sections);
            info.Sections = CopySections(sections);
        }
    }
    if (entries.KindUsageShown && entries.KindFlags != KindUsageFlags(info.KindUsages)) {
        changed = true;
        if (write)
            info.KindUsages = KindUsagesOfFlags(entries.KindFlags);
    }
    if (!options.options.contains(TPirdcalcOptOpt::pirdOOpt_readonly) &&
        !SameCalcOptions(options, *entries.Options)) {
        changed = true;
        if (write)
            options = *entries.Options;
    }
    // The surface resistances are the user's to choose even for read-only
    // options, and in automatic mode the computed ones become the options'
    // user values.
    const bool user = !entries.AutoResistances;
    // Must come after the options are copied above, which would overwrite the resistances set
    // here. The tolerance ignores differences from rounding.
    if (user != options.isUserResistances || !FloatEqual(entries.Rsi, options.userRsi, 1e-12) ||
        !FloatEqual(entries.Rse, options.userRse, 1e-12)) {
        changed = true;
        options.isUserResistances = user;
        options.userRsi = entries.Rsi;
        options.userRse = entries.Rse;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Drawing page

double SectionsDisplayArea(const TMatSections &sections)
{
    // An unset or non-positive area counts as 1, so ApplySectionArea can divide by the result.
    if (sections.isEmpty())
        return 1;
    const double a = sections.first().FirstSectionDisplayArea;
    return a > 0 ? a : 1;
}

double SectionDisplayArea(const TMatSections &sections, int section)
{
    if (!ValidSection(sections, section))
        return 0;
    const double a = SectionsDisplayArea(sections);
    return section == 0 ? a : sections[section].relativeProportion * a;
}

// The first section's share is fixed, so a value for it is ignored and reported as accepted. A
// value above 1 is refused and the old share kept.
bool ApplySectionProportion(TMatSections &sections, int section, double value)
{
    if (section <= 0 || section >= sections.size())
        return true;
    if (value > 1)
        return false;
    sections[section].relativeProportion = value;
    return true;
}

// For the first section this sets the reference area: the other shares stay, so their areas scale
// along. For the others the share follows from the area: with a reference of 20, an area of 5
// gives 0.25, while 25 gives 1.25, which is stored as 1 and reported as false.
bool ApplySectionArea(TMatSections &sections, int section, double value)
{
    if (!ValidSection(sections, section))
        return true;
    if (section == 0) {
        sections.first().FirstSectionDisplayArea = value;
        return true;
    }
    double ratio = value / SectionsDisplayArea(sections);
    const bool accepted = !(ratio > 1 || ratio < 0);
    if (!accepted)
        ratio = 1;
    sections[section].relativeProportion = ratio;
    return accepted;
}

TLayerPlace LayerAtPoint(const TGraphicPositions &positions, TParentEnveloppeType envType, int w, int h,
                         int x, int y)
{
    // Turns the point into s across the sections and l across the layers, following the drawing's
    // orientation: a roof has its layers upwards from the bottom, a floor has its sections from
    // right to left.
    int s = y, l = x;
    if (envType == TParentEnveloppeType::evtp_roof) {
        s = x;
        l = h - y;
    } else if (envType == TParentEnveloppeType::evtp_floor) {
        s = w - x;
        l = y;
    }
    // The entries are borders, so n sections need n + 1 of them, and a list of none or one finds
    // nothing. Both tests are strict: a point exactly on a border hits no layer.
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        if (!(positions[i].y < s && s < positions[i + 1].y))
            continue;
        const TGraphicsXPos &row = positions[i];
        for (size_t j = 0; j + 1 < row.x.size() && j < row.layers.size(); ++j)
            if (row.x[j] < l && l < row.x[j + 1])
                return {int(i), row.layers[j].LayerId};
        return {};
    }
    return {};
}

QList<TPercentLabel> PercentLabels(const TMatSections &sections, TParentEnveloppeType envType, int drawWidth,
                                   int drawHeight, int topOffset, int panelWidth)
{
    QList<TPercentLabel> labels;
    double sum = 0;
    for (const TMatSection &s : sections)
        sum += s.relativeProportion;
    const bool bottom =
        envType == TParentEnveloppeType::evtp_roof || envType == TParentEnveloppeType::evtp_floor;
    int p = bottom ? 5 : topOffset + 5;
    for (int i = 0; i < sections.size(); ++i) {
        // The percentages refer to the sum of all shares: 1, 0.5, 0.5 shows 50, 25 and 25. A sum
        // of 0 gives 0 for each.
        const double r = sum != 0 ? sections[i].relativeProportion / sum : 0;
        TPercentLabel label;
        label.Text =
            SectionNumberText(i + 1) + QLatin1Char(' ') + RoundDigitsToStr(r * 100, 1) + QLatin1Char('%');
        if (!bottom) {
            label.Left = 0;
            label.Width = panelWidth;
            label.Height = PercentLabelHeight;
            // Centres the label on its section. With height 210, no offset and two equal sections,
            // half is 53 and p starts at 5, so the centres are 58 and, after p grows by 100, 158.
            label.Top = int(std::lround(r / 2 * drawHeight)) + p - int(std::lround(label.Height / 2.0));
            p += int(std::lround((drawHeight - 10) * r));
        } else {
            label.Top = 0;
            label.Width = PercentLabelWidth;
            label.Height = PercentLabelHeight;
            const int half = int(std::lround(r / 2 * drawWidth));
            const int halfLabel = int(std::lround(label.Width / 2.0));
            // A floor is counted from the right, as in LayerAtPoint: with width 210 and two equal
            // sections the centres are 152 and 52, against 58 and 158 for a roof.
            label.Left = envType == TParentEnveloppeType::evtp_floor ? drawWidth - half - p - halfLabel
                                                                     : half + p - halfLabel;
            p += int(std::lround((drawWidth - 10) * r));
        }
        labels << label;
    }
    return labels;
}
