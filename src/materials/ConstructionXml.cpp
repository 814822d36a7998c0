// The construction's list of used library entries, the replacement of a
// layer's material by an edited user copy, and the construction's XML form.

#include "materials/Construction.h"

#include "common/SimpleXml.h"
#include "common/XmlUtils.h"
#include "materials/ConsXml.h"
#include "materials/ElementLayerXml.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialListUser.h"

// Walks the layers of all sections and hands the parent entry of a layer's material to
// AddUsedEntry; layers without a material add nothing.
void TConstruction::FillUsedMaterialsDB(QList<QPair<QString, TBasicMaterialDB *>> &str) const
{
    for (const TMatSection &s : FMatSections)
        for (const TMatLayer &l : s.layers)
            if (l.material)
                AddUsedEntry(str, l.material->ParentMaterial());
}

// Gives one layer its new thickness and, when its material can be found in the list that owns it,
// a user copy carrying the edited values. Indices out of range change nothing. The thickness is
// set even where no copy is made, for instance on a layer without a material.
void TConstruction::ReplaceMaterial(int idSec, int idLay, double thick, double lambda, double density,
                                    double mu)
{
    if (idSec < 0 || idSec >= FMatSections.size() || idLay < 0 || idLay >= FMatSections[idSec].layers.size())
        return;
    TMatLayer &layer = FMatSections[idSec].layers[idLay];
    // The list that indexed the material is the program's material list.
    TMaterialList *list = layer.material ? dynamic_cast<TMaterialList *>(layer.material->Parent()) : nullptr;
    TMaterial *found = list ? list->FindMaterial(layer.material->id(), QString()) : nullptr;
    if (found) {
        TSimpleMatEditRec rec;
        list->FillSimpleMatEditRec(rec, found, nullptr, found->GroupKind());
        // A value of zero or below means no change here and in the tests that follow, so the copy
        // keeps the figure read from the found material.
        if (lambda > 0)
            rec.Conductivity = lambda;
        if (mu > 0) {
            rec.Mu_Min = mu;
            rec.Mu_Max = mu;
        }
        if (density > 0)
            rec.Density = density;
        // Cleared so that a non-null mat after CreateNewMaterial can only be the new copy;
        // otherwise the layer keeps its old material.
        rec.mat = nullptr;
        list->CreateNewMaterial(rec, TMaterialsOrigin::matorgUser);
        if (rec.mat)
            layer.material = rec.mat;
    }
    layer.Thickness = thick;
}

std::unique_ptr<XmlElement> TConstruction::SaveToXML() const
{
    auto e = std::make_unique<XmlElement>(QStringLiteral("construction"));
    e->setAttribute(QStringLiteral("id"), GetHashGUID());
    e->addChild(QStringLiteral("name"));
    SectionsToXml(FMatSections, e.get());
    return e;
}

QString TConstruction::SaveToXMLStr() const
{
    return XmlElementText(*SaveToXML());
}

void TConstruction::LoadFromXML(const XmlElement *it, const IMaterialList *materialList)
{
    // Clearing comes before the lookup, so an element without sections leaves the construction
    // empty rather than with its former layers.
    ClearSections(FMatSections);
    const XmlElement *sections = XmlFindChild(it, QStringLiteral("sections"));
    if (!sections)
        return;
    // Proportions come back relative to the first section.
    FMatSections = XmlToSections(sections, materialList);
}
