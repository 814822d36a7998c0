/*
 * Turns the elements of a calculated building into a sorted list of pointers and groups those
 * built alike into numbered models. ListReportElements comes first, since the ids
 * BuildReportModels writes follow the positions of that list. For each entry FindReportModel looks
 * for an equal model, comparing element, sections and materials level by level, and a new model is
 * opened only when none is found. The functions keep no state; what carries over from one family
 * to the next is the caller's id array.
 */
#include "results/ReportModels.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAResults.h"

#include <algorithm>

void ListReportElements(const TLCABuilding &building, TReportElementList &list,
                        const TLCACalcOptions &options)
{
    list.clear();
    list.reserve(building.elements.size());
    for (const TLCAElement &element : building.elements) {
        if (options.useQuickCalc && element.input.parentZoneCateg == 0)
            continue;
        list.append(&element);
    }
    // Stable, so that elements of equal type and name come in building order
    // and the model numbers never change from one run to the next.
    std::stable_sort(list.begin(), list.end(), [](const TLCAElement *a, const TLCAElement *b) {
        return CompareReportElements(*a, *b) < 0;
    });
}

void BuildReportModels(const TReportElementList &list, TTabModelIDs &ids, TLCAElementTypes types,
                       bool withOuter, bool withInterior, TReportModels &models)
{
    models.clear();
    ids.resize(list.size());
    // Walls A, B and a copy of A get Env_0, Env_1 and Env_0: the first of its kind stands for the
    // model, so the list order decides the numbers.
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TLCAElement &element = *list.at(i);
        // An element not computed (a window whose product is not chosen) has
        // no layers to show as a model.
        if (element.input.noImpactData)
            continue;
        QString id;
        // An element only ever equals a model of its own type and `against`,
        // so this finds models of the family being built only.
        if (FindReportModel(element, models, id)) {
            ids[i] = id;
            continue;
        }
        const bool interior = element.input.against == TLCAAgainst::LCAagInt;
        // An entry of another family is passed over with its id untouched, so what an earlier call
        // wrote survives.
        if (!types.contains(element.input.typ) || !((withOuter && !interior) || (withInterior && interior)))
            continue;
        TReportModel model;
        // The size before the append is the next number, counted from 0 in each family.
        model.id = ReportModelPrefix(element.input.typ) + QLatin1Char('_') + QString::number(models.size());
        model.display = model.id;
        model.el = &element;
        models.append(model);
        ids[i] = model.id;
    }
}

bool FindReportModel(const TLCAElement &element, const TReportModels &models, QString &id)
{
    // The first match wins; `id` is left as it was when nothing matches.
    for (const TReportModel &model : models) {
        if (model.el && SameLCAElement(element, *model.el)) {
            id = model.id;
            return true;
        }
    }
    return false;
}

bool SameLCAElement(const TLCAElement &a, const TLCAElement &b)
{
    // The section counts must agree before the loop, which indexes both lists with one counter.
    if (a.input.typ != b.input.typ || !(a.input.slope == b.input.slope) ||
        a.input.against != b.input.against || a.sections.size() != b.sections.size())
        return false;
    for (qsizetype i = 0; i < a.sections.size(); ++i)
        if (!SameLCASection(a.sections.at(i), b.sections.at(i)))
            return false;
    return true;
}

bool SameLCASection(const TLCASection &a, const TLCASection &b)
{
    if (!(a.input.areaPercent == b.input.areaPercent) || a.materials.size() != b.materials.size())
        return false;
    for (qsizetype i = 0; i < a.materials.size(); ++i)
        if (!SameLCAMaterial(a.materials.at(i), b.materials.at(i)))
            return false;
    return true;
}

bool SameLCAMaterial(const TLCAMaterial &a, const TLCAMaterial &b)
{
    const TLCAMaterialInput &x = a.input;
    const TLCAMaterialInput &y = b.input;
    if (!(x.thickness == y.thickness) || x.guid != y.guid || !(x.density == y.density) ||
        x.structure != y.structure || x.renovated != y.renovated || x.isMatDBManuf != y.isMatDBManuf ||
        x.isMatDBUser != y.isMatDBUser)
        return false;
    // The flags of both sides were found equal above, so testing those of x covers y too.
    if (x.isMatDBManuf || x.isMatDBUser)
        return SameManufacturerImpacts(x.impMatDB, y.impMatDB);
    return true;
}

int CompareReportElements(const TLCAElement &a, const TLCAElement &b)
{
    // Types rank by their ordinal, so reordering the enumeration would reorder the report.
    const int ta = Ord(a.input.typ);
    const int tb = Ord(b.input.typ);
    if (ta != tb)
        return ta < tb ? -1 : 1;
    const int c = QString::compare(a.input.name, b.input.name, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString ReportModelPrefix(TLCAElementType typ)
{
    // One prefix per family. Each family counts from 0, so two families with the same prefix would
    // hand out the same ids.
    switch (typ) {
    case TLCAElementType::LCAWall:
    case TLCAElementType::LCARoof:
    case TLCAElementType::LCAFloor:
        return QStringLiteral("Env");
    case TLCAElementType::LCAWindow:
        return QStringLiteral("Window");
    case TLCAElementType::LCADoor:
        return QStringLiteral("Door");
    case TLCAElementType::LCAIntWall:
    case TLCAElementType::LCAIntFloor:
        return QStringLiteral("Int");
    case TLCAElementType::LCABTK:
        break;
    }
    return QString();
}

QString ReportElementTypeCaption(TLCAElementType typ)
{
    // Inner walls and floors share the texts of the outer ones.
    const ILCATranslator &t = LCATranslator();
    switch (typ) {
    case TLCAElementType::LCAWall:
    case TLCAElementType::LCAIntWall:
        return t.translate(QStringLiteral("repElementTypeWall"), QStringLiteral("Mur"));
    case TLCAElementType::LCARoof:
        return t.translate(QStringLiteral("repElementTypeRoof"), QStringLiteral("Plafond"));
    case TLCAElementType::LCAFloor:
    case TLCAElementType::LCAIntFloor:
        return t.translate(QStringLiteral("repElementTypeFloor"), QStringLiteral("Plancher"));
    case TLCAElementType::LCAWindow:
        return t.translate(QStringLiteral("repElementTypeWindow"), QStringLiteral("Fenêtre"));
    case TLCAElementType::LCADoor:
        return t.translate(QStringLiteral("repElementTypeDoor"), QStringLiteral("Porte"));
    case TLCAElementType::LCABTK:
        break;
    }
    return QString();
}
