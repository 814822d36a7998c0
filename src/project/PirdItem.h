#pragma once

// An opaque element of a building project (wall, roof, floor, internal wall
// or floor, door): surface, library entry, where it stands, its layer
// lifespans, its readiness and its PIRDITEM block.

#include "materials/MatDBInformation.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QList>
#include <QString>

class TPirdProject;
class TConstruction;

enum class TGlaserDrawOption {
    gldwopt_ThickAsX = 0,
    gldwopt_AirThickAsX = 1,
    gldwopt_ResistAsX = 2,
};

enum class TPirdRoofType {
    roofFlat = 0,
    roofSlanted = 1,
};

using TPirdLifespans = QList<QList<int>>;

// The envelope type an entry's usages give: wall, roof, floor, door in that
// order, the first that holds wins; a door is a wall. None → evpt_none.
void EnvTypeFromUsages(const TMaterialsDBKindUsages &usages, TParentEnveloppeType &envType, bool &isDoor);

// The LCA element type of an opaque element (door first; no envelope type
// gives an element with given impacts; the internal flag only changes
// floors and walls).
TLCAElementType PirdItemLCAElementType(bool isDoor, TParentEnveloppeType envType, bool isInternal);

// "60 30 ;40 ;": each layer lifespan followed by a blank, each section
// closed by ';'.
QString LifespansToText(const TPirdLifespans &lifespans);
// Stores the values of text into lifespans (already sized to the
// construction); a value that is no number stores -1, surplus values are
// dropped, missing ones keep their value.
void ApplyLifespansText(const QString &text, TPirdLifespans &lifespans);

class TPirdItem : public TPirdElem
{
  public:
    explicit TPirdItem(TPirdElem *aParent);
    // The copy takes the source's effective against value, a deep copy of
    // the lifespans and a new GUId.
    static TPirdItem *CreateCopyOf(const TPirdItem &source);
    ~TPirdItem() override = default;

    void Clear();

    QString Name;
    bool PresentInReport = true;
    TParentEnveloppeType OwnerEnvType = TParentEnveloppeType::evtp_wall;
    bool IsInternal = false;
    int GlaserWantedMonth = 0;
    TGlaserDrawOption GlaserDrawOpt = TGlaserDrawOption::gldwopt_AirThickAsX;
    bool IsDoor = false;
    double area = 1;
    TPirdRoofType RoofType = TPirdRoofType::roofFlat;
    int ParentZone = 0;
    bool IsUserResistances = false;
    double USerRsi = 0;
    double UserRse = 0;
    TPirdLifespans Lifespans;
    TLCAMatOutput Impacts;

    const QString &ConsOrVariationId() const { return FConsOrVariationId; }

    // Binds the element to an entry id. usages: the usages of the entry's
    // information record when it has one; entryName empty when no entry
    // was found.
    void SetInfos(const QString &id, bool forceUpdateEnvType, bool forceUpdateName, const QString &entryName = QString(),
                  const TMaterialsDBKindUsages *usages = nullptr);

    TPirdCalcOptions Getcalcoptions() const;
    TLCAAgainst GetAgainst() const;
    void SetAgainst(TLCAAgainst value) { FAgainst = value; }
    TLCAElementType LCAElementType() const { return PirdItemLCAElementType(IsDoor, OwnerEnvType, IsInternal); }

    // The element as an LCA record: the head from the element, sections and
    // layers from its construction. Without a construction (no entry, or a
    // catalogue entry) the record stays as initialised.
    void FillLCA(TLCAElement &element, TConstruction *construction) const;
    // FillLCA, then the record alone; the result goes to Impacts. False
    // (Impacts unchanged) when that raised.
    bool CalcLCA(TLCAElement &element, TConstruction *construction);
    // The record as the XML text the element-replacement library reads.
    QString GetZELstring(TConstruction *construction) const;

    int GetLifespan(int section, int layer) const;
    void SetLifespan(int section, int layer, int value);
    void SetLifespansLength(int count);
    void SetLifespansLength(int section, int count);

    // -- tree node
    QString Getcaption() const override { return Name; }
    void Setcaption(const QString &value) override { Name = value; }
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdItem; }
    bool IsReadyForCalculus(QString &message) override;
    TPirdElemSortKey SortKey() const override { return {IsDoor, IsInternal, OwnerEnvType}; }
    TPirdGroup *GetSelectedGroup() const override { return FSelectedGroup; }
    void SetSelectedGroup(TPirdGroup *group) override { FSelectedGroup = group; }

  private:
    void Apply(const QStringList &list);

    QString FConsOrVariationId;
    TLCAAgainst FAgainst = TLCAAgainst::LCAagExt;
    TPirdGroup *FSelectedGroup = nullptr;
    // The "lifespans" text of the last block read, for the caller that
    // sizes the lifespans to the construction.
  public:
    QString ReadLifespansText;
};

// Lets TPirdProject::AddItem create opaque elements; harmless when repeated.
void RegisterPirdItemFactory();
