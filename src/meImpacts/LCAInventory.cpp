/*
 * Computes the impacts and density of an inventory tree and converts the tree to and from XML.
 * TLCAInventory::Calc walks the entries; TLCAEntry::Calc first fetches unit data through the
 * shared pointer dmLCA, multiplies them by the quantity and then adds the sub-entries recursively.
 * Loading and saving recurse over the same tree. Results are stored as well as returned, so after
 * a change of quantity or entries they are out of date until Calc runs again.
 */
#include "meImpacts/LCAInventory.h"

#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "meImpacts/dmLCA.h"

namespace
{

// A missing child and an empty one both give an empty string, so callers cannot tell them apart.
// The element itself must not be null.
QString ChildText(const XmlElement *it, QStringView name)
{
    const XmlElement *c = it->findChild(name);
    return c ? c->value() : QString();
}

// LCAundefined, the kind of an entry whose kind text was not recognised, has no table;
// ReadUnitData then leaves the entry as it is.
TMemTable *TableOfKind(const TdmLCA &dm, TLCAObjectType kind)
{
    switch (kind) {
    case TLCAObjectType::LCAmat:
        return dm.mtMaterials();
    case TLCAObjectType::LCAequip:
        return dm.mtTechnical();
    case TLCAObjectType::LCAenergy:
        return dm.mtEnergy();
    case TLCAObjectType::LCATransport:
        return dm.mtVehicle();
    case TLCAObjectType::LCAcomp:
        return dm.mtComponents();
    case TLCAObjectType::LCAundefined:
        break;
    }
    return nullptr;
}

// Unit data of the entry from the connected reference data; kept as they are
// when the item is not found.
void ReadUnitData(TLCAEntry &e)
{
    const TdmLCA *dm = dmLCA;
    if (dm == nullptr)
        return;
    // Cement-data rows are looked up by guid in a single table, and this branch refreshes the unit
    // and the name too. The branch for reference-table entries replaces the unit impacts alone.
    if (!e.isKBOB) {
        TMemTable *uvek = dm->mtUVEK();
        // The order of the tests matters: Locate is reached only on an existing, open table, and
        // it moves that table to the row from which the fields below are read.
        if (uvek == nullptr || !uvek->Active() ||
            !uvek->Locate(QStringLiteral("guid"), e.id, loCaseInsensitive))
            return;
        e.kbob_data.CEDtot = TdmLCA::GetFloatFieldValue(*uvek, QStringLiteral("CEDtot"));
        e.kbob_data.CEDnre = TdmLCA::GetFloatFieldValue(*uvek, QStringLiteral("CEDnre"));
        e.kbob_data.CEDre = TdmLCA::GetFloatFieldValue(*uvek, QStringLiteral("CEDre"));
        e.kbob_data.GWP = TdmLCA::GetFloatFieldValue(*uvek, QStringLiteral("GWP"));
        e.kbob_data.UBP = TdmLCA::GetFloatFieldValue(*uvek, QStringLiteral("UBP"));
        e.kbob_unit = uvek->FieldByName(QStringLiteral("unit"))->AsString();
        e.name = uvek->FieldByName(QStringLiteral("name"))->AsString();
        return;
    }
    TMemTable *t = TableOfKind(*dm, e.kind);
    if (t == nullptr || !t->Active() || !t->Locate(QStringLiteral("uqid"), e.id, loCaseInsensitive))
        return;
    // The column names the surrounding code has always read.
    e.kbob_data.CEDtot = TdmLCA::GetFloatFieldValue(*t, QStringLiteral("ced'_tot"));
    e.kbob_data.CEDnre = TdmLCA::GetFloatFieldValue(*t, QStringLiteral("nre'_tot"));
    e.kbob_data.CEDre = TdmLCA::GetFloatFieldValue(*t, QStringLiteral("re'_tot"));
    e.kbob_data.GWP = TdmLCA::GetFloatFieldValue(*t, QStringLiteral("gwp_tot"));
    e.kbob_data.UBP = TdmLCA::GetFloatFieldValue(*t, QStringLiteral("ubp_tot"));
}

} // namespace

// ---------------------------------------------------------------------------

void TLCAImpact::Init()
{
    *this = TLCAImpact();
}

TLCAImpact TLCAImpact::Mult(double fact) const
{
    // The values are positional and must follow the member order of TLCAImpact; a new member
    // forgotten here would silently become 0.
    return TLCAImpact{CEDtot * fact, CEDnre * fact, CEDre * fact, GWP * fact, UBP * fact, Cbio * fact};
}

TLCAImpact operator+(const TLCAImpact &a, const TLCAImpact &b)
{
    return TLCAImpact{a.CEDtot + b.CEDtot, a.CEDnre + b.CEDnre, a.CEDre + b.CEDre,
                      a.GWP + b.GWP,       a.UBP + b.UBP,       a.Cbio + b.Cbio};
}

// ---------------------------------------------------------------------------

void TLCAEntry::Init()
{
    id.clear();
    isKBOB = false;
    kind = TLCAObjectType::LCAmat;
    quantity = 0;
    subdata.clear();
    impact.Init();
}

bool TLCAEntry::LoadFromXML(const XmlElement *it)
{
    if (it == nullptr || it->name() != QLatin1String("entry"))
        return false;
    // Fields are filled as they are read, so an entry whose sub-entry fails is left partly loaded;
    // the caller has to discard it.
    id = ChildText(it, u"id");
    name = ChildText(it, u"name");
    isKBOB = ChildText(it, u"isKBOB").trimmed() == QLatin1String("1");
    const QString kindText = ChildText(it, u"kind");
    // Text that matches no known kind leaves LCAundefined, and the load still succeeds.
    kind = TLCAObjectType::LCAundefined;
    for (TLCAObjectType k : EnumRange<TLCAObjectType>()) {
        if (LCAObjectTypeTexts[k].compare(kindText, Qt::CaseInsensitive) == 0) {
            kind = k;
            break;
        }
    }
    quantity = StrToFloatDefInv(ChildText(it, u"quantity").trimmed(), 0);
    subdata.clear();
    if (const XmlElement *sub = it->findChild(u"subdata")) {
        // A child of subdata that is not an entry makes the recursive call fail, and with it the
        // whole load. TLCAInventory::LoadFromXML skips such elements at its own level.
        for (qsizetype i = 0; i < sub->childCount(); ++i) {
            TLCAEntry e;
            if (!e.LoadFromXML(sub->child(i)))
                return false;
            subdata.append(e);
        }
    }
    return true;
}

void TLCAEntry::SaveToXML(XmlElement *itParent) const
{
    if (itParent == nullptr)
        return;
    XmlElement *e = itParent->addChild(QStringLiteral("entry"));
    e->addChild(QStringLiteral("id"))->setValue(id);
    e->addChild(QStringLiteral("name"))->setValue(name);
    e->addChild(QStringLiteral("isKBOB"))->setValue(isKBOB ? QStringLiteral("1") : QStringLiteral("0"));
    e->addChild(QStringLiteral("kind"))->setValue(LCAObjectTypeTexts[kind]);
    e->addChild(QStringLiteral("quantity"))->setValue(FloatToStrInv(quantity));
    // No empty subdata element is written; loading reads its absence as no sub-entries.
    if (!subdata.isEmpty()) {
        XmlElement *sub = e->addChild(QStringLiteral("subdata"));
        for (const TLCAEntry &s : subdata)
            s.SaveToXML(sub);
    }
}

TLCAImpact TLCAEntry::Calc()
{
    ReadUnitData(*this);
    TLCAImpact result = kbob_data.Mult(quantity);
    // A sub-entry's result already contains its own quantity; the factor takes it from 1000 units
    // to this entry's quantity. With 2500 here and 40 in a transport, the transport's unit impact
    // counts 40 × 2.5 = 100 times.
    for (TLCAEntry &s : subdata)
        result = result + s.Calc().Mult(quantity / 1000);
    impact = result;
    return result;
}

void TLCAEntry::MultQuantity(double factor)
{
    // Sub-entries count per 1000 units of this entry (a transport's km on a
    // mass in kg gives tkm): they follow the entry's quantity by themselves.
    // Scaling them too would count the factor twice.
    quantity *= factor;
}

// ---------------------------------------------------------------------------

void TLCAInventory::Init()
{
    id = NewGUIDString();
    name.clear();
    entries.clear();
    density = 0;
    impact.Init();
}

bool TLCAInventory::LoadFromXML(const XmlDocument &xml)
{
    // Starting from Init clears any earlier content, and a document without an id keeps the newly
    // made one.
    Init();
    const XmlElement *root = xml.root();
    // Another document is not an inventory: report it rather than read it
    // as an empty one.
    if (root == nullptr || root->name().compare(QLatin1String("inventory"), Qt::CaseInsensitive) != 0)
        return false;
    if (const XmlElement *c = root->findChild(u"id"))
        id = c->value();
    if (const XmlElement *c = root->findChild(u"name"))
        name = c->value();
    for (qsizetype i = 0; i < root->childCount(); ++i) {
        const XmlElement *c = root->child(i);
        if (c->name() != QLatin1String("entry"))
            continue;
        TLCAEntry e;
        if (!e.LoadFromXML(c)) {
            // Drops the entries read so far, so that a failure does not leave half an inventory.
            Init();
            return false;
        }
        entries.append(e);
    }
    return true;
}

std::unique_ptr<XmlElement> TLCAInventory::SaveToXML() const
{
    auto root = std::make_unique<XmlElement>(QStringLiteral("inventory"));
    root->addChild(QStringLiteral("id"))->setValue(id);
    root->addChild(QStringLiteral("name"))->setValue(name);
    for (const TLCAEntry &e : entries)
        e.SaveToXML(root.get());
    return root;
}

void TLCAInventory::AddEntry(const TLCAEntry &entry)
{
    entries.append(entry);
}

TLCAImpact TLCAInventory::Calc()
{
    impact.Init();
    // Reset together with the impact, otherwise a second Calc would add to the first.
    density = 0;
    for (TLCAEntry &e : entries) {
        impact = impact + e.Calc();
        // The flag is looked at on top-level entries alone; quantities of sub-entries do not enter
        // the density.
        if (e.forDensity)
            density += e.quantity;
    }
    return impact;
}

void TLCAInventory::MultQuantity(double factor)
{
    for (TLCAEntry &e : entries)
        e.MultQuantity(factor);
}
