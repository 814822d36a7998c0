/*
 * Compares the impacts of several buildings, held in two places: a table with one row per
 * building, and the list FProjects with their full results. A row's ID is its building's index in
 * that list, so rows can be moved or deleted while the list stays as it is. Start comes first and
 * gives the current building index 0; AddFile then adds others. UpdateValues derives the displayed
 * figures from the stored totals, while the chart methods divide the buildings' results afresh.
 * Those methods take their checked flags by row position.
 */
#include "results/BuildingsComparison.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCAZones.h"

#include <algorithm>

namespace
{

const QString kName = QStringLiteral("name"), kID = QStringLiteral("ID"),
              kChecked = QStringLiteral("Checked"), kSre = QStringLiteral("sre"),
              kLifespan = QStringLiteral("lifespan"), kIncomplete = QStringLiteral("incomplete");

// What an incomplete building's name and column caption carry.
QString IncompleteMark()
{
    return AppTexts().Translate(QStringLiteral("CompareIncompleteMark"),
                                QStringLiteral("(fichier incomplet)"));
}

// What the name of a building whose totals leave elements out carries:
// their names; its column caption a shorter mark.
QString NotComputedMark(const QStringList &elements)
{
    // The names are put in after translation, so a translated text must keep the %s or the names
    // are lost.
    return AppTexts()
        .Translate(QStringLiteral("CompareNotComputedMark"),
                   QStringLiteral("(sans les éléments non calculés : %s)"))
        .replace(QLatin1String("%s"), elements.join(QStringLiteral(", ")));
}

QString NotComputedShortMark()
{
    return AppTexts().Translate(QStringLiteral("CompareNotComputedShort"),
                                QStringLiteral("(éléments non calculés)"));
}

// Field holding the undivided total of indicator k, from 1 to 4.
QString Imp(int k)
{
    return QStringLiteral("imp") + QString::number(k);
}

// Field holding the figure that UpdateValues derives from the total of indicator k.
QString Val(int k)
{
    return QStringLiteral("val") + QString::number(k);
}

} // namespace

TBuildingsComparison::TBuildingsComparison()
{
    kbmBuildings.AddField(kName, TFieldType::ftString, 255);
    kbmBuildings.AddField(kID, TFieldType::ftInteger);
    kbmBuildings.AddField(kChecked, TFieldType::ftBoolean);
    kbmBuildings.AddField(kSre, TFieldType::ftFloat);
    kbmBuildings.AddField(kLifespan, TFieldType::ftFloat);
    for (int k = 1; k <= 4; ++k)
        kbmBuildings.AddField(Imp(k), TFieldType::ftFloat);
    for (int k = 1; k <= 4; ++k)
        kbmBuildings.AddField(Val(k), TFieldType::ftFloat);
    kbmBuildings.AddField(kIncomplete, TFieldType::ftBoolean);
    kbmBuildings.Open();
}

// Replaces the whole list, so any ID given out earlier no longer refers to the same building.
void TBuildingsComparison::Start(const TLCABuilding &current, const QString &name)
{
    FProjects = {current};
    AddBuilding(name, 0, current);
}

// The reference area is worked out with Norm as it stands now and then stored; a later change of
// Norm does not reach rows already added. The val fields stay unset until UpdateValues runs.
void TBuildingsComparison::AddBuilding(const QString &name, int id, const TLCABuilding &building)
{
    kbmBuildings.Append();
    kbmBuildings.FieldByName(kName)->SetAsString(name);
    kbmBuildings.FieldByName(kID)->SetAsInteger(id);
    kbmBuildings.FieldByName(kChecked)->SetAsBoolean(true);
    kbmBuildings.FieldByName(kIncomplete)->SetAsBoolean(false);
    kbmBuildings.FieldByName(kSre)->SetAsFloat(GetReferenceArea(building, Norm));
    kbmBuildings.FieldByName(kLifespan)->SetAsFloat(building.input.lifeSpan);
    for (int k = 1; k <= 4; ++k)
        kbmBuildings.FieldByName(Imp(k))->SetAsFloat(building.output.impTotal[TIndPos(k)]);
    kbmBuildings.Post();
}

// Returns false, with no row added, when the loader throws an EAppError; other exceptions pass
// through to the caller.
bool TBuildingsComparison::AddFile(const QString &fileName, const TLoader &loader)
{
    TLCABuilding building;
    bool read = false;
    try {
        // The callback marks the moment the file has been read. If the calculation fails after it,
        // the blank entry stays in FProjects without a row: with the current building at 0, such a
        // file takes index 1 and the next one gets ID 2. The callback refers to a local variable,
        // so the loader must call it before returning.
        loader(fileName, building, [this, &read] {
            // Read: the entry is the file's, whether its calculation works
            // or not.
            FProjects.append(TLCABuilding());
            read = true;
        });
    } catch (const EAppError &) {
        return false;
    }
    // A loader that returns without having called back still needs an entry, or the next line
    // would overwrite the building added before.
    if (!read)
        FProjects.append(TLCABuilding());
    FProjects.last() = building;
    AddBuilding(fileName, int(FProjects.size()) - 1, building);
    return true;
}

// Acts on the table's current record, and does nothing when there is none.
void TBuildingsComparison::MarkCurrentIncomplete()
{
    if (kbmBuildings.RecNo() < 1)
        return;
    kbmBuildings.Edit();
    kbmBuildings.FieldByName(kIncomplete)->SetAsBoolean(true);
    kbmBuildings.Post();
}

// Rows are counted from 0 here and in the other methods taking a row, whereas the table's RecNo
// counts from 1. A row out of range counts as complete.
bool TBuildingsComparison::IsIncomplete(int row) const
{
    return row >= 0 && row < kbmBuildings.RecordCount() && kbmBuildings.RecordAt(row).AsBoolean(kIncomplete);
}

// Joins the elements flagged as having no impact data with the parts the building itself lists as
// not computed. The result is empty for a row out of range or one whose ID has no building.
QStringList TBuildingsComparison::NotComputedElements(int row) const
{
    QStringList names;
    if (row < 0 || row >= kbmBuildings.RecordCount())
        return names;
    if (const TLCABuilding *building = BuildingOfRow(kbmBuildings.RecordAt(row))) {
        for (const TLCAElement &element : building->elements)
            if (element.input.noImpactData)
                names << element.input.name;
        names << building->notComputedParts;
    }
    return names;
}

// The row must exist, as the name is read without a range check. Both marks can appear, the
// incomplete one first.
QString TBuildingsComparison::ShownName(int row) const
{
    QString name = kbmBuildings.RecordAt(row).AsString(kName);
    if (IsIncomplete(row))
        name += QLatin1Char(' ') + IncompleteMark();
    if (const QStringList left = NotComputedElements(row); !left.isEmpty())
        name += QLatin1Char(' ') + NotComputedMark(left);
    return name;
}

// Numbers count the checked rows only: flags true, false, true give "1" and "2". NodeTexts numbers
// in the same way, so a column can be matched to its building there; the two must change together.
TTabLabels TBuildingsComparison::ColumnLabels(const QList<bool> &checked) const
{
    TTabLabels labels;
    for (int r = 0; r < kbmBuildings.RecordCount() && r < checked.size(); ++r) {
        if (!checked[r])
            continue;
        QString label = QString::number(labels.size() + 1);
        if (IsIncomplete(r))
            label += QLatin1Char(' ') + IncompleteMark();
        if (!NotComputedElements(r).isEmpty())
            label += QLatin1Char(' ') + NotComputedShortMark();
        labels << label;
    }
    return labels;
}

// Reads both rows in full before writing either. All fields are exchanged, the ID included, so
// each row keeps pointing at its own building and FProjects needs no change. The current record
// ends up on row b, so callers must set it again.
void TBuildingsComparison::SwapRows(int a, int b)
{
    QVariantList va, vb;
    for (int f = 0; f < kbmBuildings.FieldCount(); ++f) {
        va << kbmBuildings.RecordAt(a).Value(f);
        vb << kbmBuildings.RecordAt(b).Value(f);
    }
    auto write = [this](int row, const QVariantList &values) {
        kbmBuildings.SetRecNo(row + 1);
        kbmBuildings.Edit();
        for (int f = 0; f < kbmBuildings.FieldCount(); ++f)
            kbmBuildings.Field(f)->SetValue(values[f]);
        kbmBuildings.Post();
    };
    write(a, vb);
    write(b, va);
}

// With RecNo 3, `row` is 2: rows 2 and 1 are swapped and RecNo becomes 2, so the selection follows
// the moved building. Returns false on the first row or without a current record.
bool TBuildingsComparison::MoveUp()
{
    const int row = kbmBuildings.RecNo() - 1;
    if (row < 1)
        return false;
    SwapRows(row, row - 1);
    kbmBuildings.SetRecNo(row);
    return true;
}

bool TBuildingsComparison::MoveDown()
{
    const int row = kbmBuildings.RecNo() - 1;
    if (row < 0 || row + 1 >= kbmBuildings.RecordCount())
        return false;
    SwapRows(row, row + 1);
    // `row` counts from 0, so the next row has RecNo row + 2: from RecNo 2 the building goes to 3.
    kbmBuildings.SetRecNo(row + 2);
    return true;
}

bool TBuildingsComparison::DeleteCurrent()
{
    if (kbmBuildings.RecNo() < 1)
        return false;
    // The building stays in FProjects, since removing it would shift the indices that the other
    // rows hold as IDs.
    kbmBuildings.Delete();
    return true;
}

// An area of 200 over 60 years gives 12000 with both options on. The floor of 1 avoids dividing by
// zero: an area of 0 leaves the total undivided. It applies to the product, so an area of 0.5 over
// 60 years still gives 30.
double TBuildingsComparison::Divisor(const TMemRecordRef &row) const
{
    double d = 1;
    if (ByM2)
        d = row.AsFloat(kSre);
    if (ByYear)
        d *= row.AsFloat(kLifespan);
    return std::max(1.0, d);
}

// Must run again after rows are added or ByM2 or ByYear changes, as the val fields do not follow
// by themselves. Writing moves the current record, so it is noted first and restored at the end.
void TBuildingsComparison::UpdateValues()
{
    const int current = kbmBuildings.RecNo();
    for (int r = 0; r < kbmBuildings.RecordCount(); ++r) {
        const TMemRecordRef row = kbmBuildings.RecordAt(r);
        const double divisor = Divisor(row);
        QList<double> values;
        for (int k = 1; k <= 4; ++k) {
            // Without an indicator at this position the figure is rounded to 0 digits.
            const TLCAIndicator *indicator = LCAIndicatorSource().indicatorAtPos(TIndPos(k));
            values << RoundToDigits(indicator ? indicator->digits : 0, row.AsFloat(Imp(k)) / divisor);
        }
        kbmBuildings.SetRecNo(r + 1);
        kbmBuildings.Edit();
        for (int k = 1; k <= 4; ++k)
            kbmBuildings.FieldByName(Val(k))->SetAsFloat(values[k - 1]);
        kbmBuildings.Post();
    }
    if (current > 0)
        kbmBuildings.SetRecNo(current);
}

// Null when the ID is not an index of the list. The pointer leads into FProjects, so it must not
// be kept across Start or AddFile, which change the list.
const TLCABuilding *TBuildingsComparison::BuildingOfRow(const TMemRecordRef &row) const
{
    const qint64 id = row.AsInteger(kID);
    return id >= 0 && id < FProjects.size() ? &FProjects[int(id)] : nullptr;
}

// A snapshot by row position: it no longer fits once rows have been moved, added or deleted.
QList<bool> TBuildingsComparison::CheckedRows() const
{
    QList<bool> list;
    for (int r = 0; r < kbmBuildings.RecordCount(); ++r)
        list << kbmBuildings.RecordAt(r).AsBoolean(kChecked);
    return list;
}

// One entry per checked row that has a building; a `checked` list shorter than the table leaves
// the remaining rows out.
TTabImpactGraphique TBuildingsComparison::TotalsEntries(const QList<bool> &checked,
                                                        const TLCAPrefs &prefs) const
{
    TTabImpactGraphique entries;
    for (int r = 0; r < kbmBuildings.RecordCount() && r < checked.size(); ++r) {
        if (!checked[r])
            continue;
        const TMemRecordRef row = kbmBuildings.RecordAt(r);
        const TLCABuilding *building = BuildingOfRow(row);
        if (!building)
            continue;
        // The colour goes by row position, not by rank among the checked rows, so unchecking one
        // building does not recolour the others. It wraps round: with 8 colours, row 9 takes
        // colour 1. The list of colours must not be empty.
        const int colour = prefs.colors[std::size_t(r) % prefs.colors.size()];
        AddImpactGraphique(entries, DivideImpacts(building->output.impTotal, Divisor(row)), colour,
                           ShownName(r), 0, false, TBrushStyle::bsSolid);
    }
    return entries;
}

// Returns four layers, one per category, each with one entry per checked row, and overwrites
// `labels` with the matching column captions.
TTabTabImpactGraphique TBuildingsComparison::CategoryLayers(const QList<bool> &checked,
                                                            const TCategories &categories,
                                                            const TLCAPrefs &prefs, TTabLabels &labels) const
{
    struct TLayer {
        bool on;
        const QString *name;
        TLCAImpacts (*value)(const TLCAOutput &);
        int colour;
    } const layers[] = {
        {categories.elements, &categories.elementsName,
         [](const TLCAOutput &o) { return o.impPhases.impTotal; }, prefs.colTotalMaterials},
        {categories.technical, &categories.technicalName,
         [](const TLCAOutput &o) { return o.impEquipment.impTotal; }, prefs.colTotalTechnical},
        {categories.excavations, &categories.excavationsName,
         [](const TLCAOutput &o) { return o.impPrepWork.impTotal; }, prefs.colExcavations},
        {categories.energy, &categories.energyName, [](const TLCAOutput &o) { return o.impEnergy.impTotal; },
         prefs.colTotalEnergy},
    };
    TTabTabImpactGraphique result(4);
    labels = ColumnLabels(checked);
    for (int r = 0; r < kbmBuildings.RecordCount() && r < checked.size(); ++r) {
        if (!checked[r])
            continue;
        const TMemRecordRef row = kbmBuildings.RecordAt(r);
        const TLCABuilding *building = BuildingOfRow(row);
        for (int l = 0; l < 4; ++l) {
            // A category switched off, or a row without a building, still adds a blank entry.
            // Otherwise the later entries of that layer would slip under the wrong column label.
            TImpactGraphique entry;
            if (layers[l].on && building) {
                entry.nom = *layers[l].name;
                entry.couleur = layers[l].colour;
                entry.impacts = DivideImpacts(layers[l].value(building->output), Divisor(row));
            }
            result[l].append(entry);
        }
    }
    return result;
}

// Gives a text for every row, with a number only for the checked ones: flags true, false, true
// give "1) A", "B", "2) C". Rows beyond the end of `checked` count as unchecked.
QStringList TBuildingsComparison::NodeTexts(const QList<bool> &checked) const
{
    QStringList texts;
    int n = 0;
    for (int r = 0; r < kbmBuildings.RecordCount(); ++r) {
        const QString name = ShownName(r);
        if (r < checked.size() && checked[r])
            texts << QString::number(++n) + QStringLiteral(") ") + name;
        else
            texts << name;
    }
    return texts;
}
