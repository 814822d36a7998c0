#pragma once

// An opaque element of a building project (wall, roof, floor, internal wall
// or floor, door): surface, library entry, where it stands, its layer
// lifespans, its readiness and its PIRDITEM block.

#include "materials/ConstructionDraw.h"
#include "materials/MatDBInformation.h"
#include "materials/Material.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QPainter;
class TPirdProject;
class TConstruction;
class TBasicMaterialDB;
class TMaterialList;
class TOMatdb_variation;

// Library entries by id, each entry once (the project's used-materials list).
using TUsedMatDBList = QList<QPair<QString, TBasicMaterialDB *>>;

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
// The lifespans as a text holds them, shaped by the text itself.
TPirdLifespans LifespansFromText(const QString &text);

// While one lives on a thread, GetConstruction there parses each
// construction text once and hands out copies of that parse: one refresh
// reads every element's construction several times (the calculation, then
// the thermal values of the tables), and most elements of a building share
// a few constructions, while nothing changes the material library
// meanwhile. Scopes nest; the parses live as long as the outermost one, so
// a library edited between two refreshes is read afresh. A changed
// construction text or another material list is parsed anew inside a scope
// too. The layers' materials find their LCA links once within it as well.
class TConstructionParseScope
{
  public:
    TConstructionParseScope();
    ~TConstructionParseScope();
    TConstructionParseScope(const TConstructionParseScope &) = delete;
    TConstructionParseScope &operator=(const TConstructionParseScope &) = delete;

  private:
    TMaterialLinkScope FLinks;
    bool FOutermost = false;
};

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

    // Binds the element to a library entry: a construction entry's id or a
    // catalogue variation's id with its country suffix. The entry may give
    // the name and, when forceUpdateEnvType, the envelope type and door flag
    // (by its usages); a construction entry gives the layer lifespans.
    void SetInfos(const QString &id, bool forceUpdateEnvType, bool forceUpdateName);

    // -- the library entry
    // The entry is cached as a pointer into the material list, and looked up
    // again once the libraries freed anything since (a reload, an entry
    // replaced or deleted).
    void ClearMatDBCache();
    // Looks the entry up in the material list (construction entry first,
    // then catalogue variation); nullptr when none.
    TBasicMaterialDB *getBasicMaterialDB(QString &country, QString &entryName, int &variationIndex);
    // True when an entry is cached afterwards.
    bool LoadMatDB(bool useCacheIfPossible);
    TBasicMaterialDB *GetMatDB();
    TBasicMaterialDB *getMatDBInfos(QString &country, QString &entryName, int &variationIndex);
    int MatDBListId() const { return FMatDBListId; }
    // The variation of a catalogue entry; nullptr for other entries.
    TOMatdb_variation *GetVariation();
    // A new construction from the entry (owned by the caller); nullptr when
    // the entry is missing or is not a construction entry.
    std::unique_ptr<TConstruction> GetConstruction();
    // Layers that a renovation renews, over all sections; 0 without a
    // construction.
    int GetNbRenovatedLayers();
    static int GetNbRenovatedLayers(const TConstruction &construction);
    // Adds the entries the element uses: a construction's material entries,
    // then the construction entry; a variation's catalogue entry.
    void FillUsedMaterialsDB(TUsedMatDBList &list);

    // -- physics
    // U value, W/(m²·K); 0 without entry.
    double GetUValue();
    double UValue() { return GetUValue(); }
    void CalcDynamicValues(double &uDyn, double &heatCapacity);
    double GetUValueDyn();
    double UValueDyn() { return GetUValueDyn(); }
    // GetUValue and CalcDynamicValues together, the layers read once: what
    // a caller wanting both (the comparison tables) asks.
    void CalcThermalValues(double &u, double &uDyn, double &heatCapacity);
    // The cross-section of the construction into width × height pixels; a
    // roof or a floor is drawn rotated. Nothing without a construction.
    void DrawTo(QPainter *canvas, int width, int height);

    TPirdCalcOptions Getcalcoptions() const;
    TPirdCalcOptions calcoptions() const { return Getcalcoptions(); }
    TLCAAgainst GetAgainst() const;
    void SetAgainst(TLCAAgainst value) { FAgainst = value; }
    TLCAElementType LCAElementType() const
    {
        return PirdItemLCAElementType(IsDoor, OwnerEnvType, IsInternal);
    }

    // The element as an LCA record: the head from the element, sections and
    // layers from its construction, or the impacts its catalogue product
    // declares (FillProductLCA); an element that is not computed gives a
    // record marked with the reason (FillNotComputedLCA).
    void FillLCA(TLCAElement &element);
    // The same, answering what the building's LCA makes of the element: the
    // reasons it is not computed, the first one first (the record marked with
    // it), or none; and whether a renovation renews nothing of it, which the
    // building then leaves out by design. The record is filled once for both;
    // the answer is the element's NotComputedReasons, which it keeps (and
    // takes when kept: the layers are then not checked again).
    QList<TPirdNotComputed> FillCheckedLCA(TLCAElement &element, bool &nothingRenewed);
    // The same from the entry's construction built by the caller, who needs
    // it too: building one parses the whole construction text.
    void FillLCA(TLCAElement &element, TConstruction &construction);
    // An element bound to a catalogue product: an LCABTK record whose
    // impacts are the manufacturer's per m² times the area. A product
    // without manufacturer data gives a record marked noImpactData; the
    // result is then false.
    bool FillProductLCA(TLCAElement &element);
    // The record of an element that is not computed: the element's head,
    // its own type included, marked with the reason, so that the results
    // say that it is not computed and why.
    void FillNotComputedLCA(TLCAElement &element, const TPirdNotComputed &reason);
    // FillLCA, then the record alone; the result goes to Impacts. False
    // (Impacts unchanged) when that raised or without a project.
    bool CalcLCA(TLCAElement &element);
    // The record as the XML text the element-replacement library reads.
    QString GetZELstring();
    QString ZELstring() { return GetZELstring(); }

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

    // The reasons that the library entry gives (see NotComputedReasons): the
    // element has no construction or product of its own.
    std::optional<TPirdNotComputed> EntryNotComputed();

  protected:
    // Not computed by either calculation, for its library entry (the first
    // that holds): no library id (no construction chosen); an id that no
    // entry answers to (a file made with other libraries, no library loaded)
    // or a catalogue entry without the variation named; an entry that is
    // neither a construction nor a catalogue product (a simple material),
    // named; a construction with a layer whose material no library holds,
    // the layer's id named. By the LCA also: a catalogue variation that declares no
    // impacts (in the entry's place); an area of 0 or less; else a layer of
    // the construction that the engine cannot compute, named. By both, a
    // layer whose material is stored with a conductivity of 0 where it
    // needs one, named (for the LCA, where the construction renews a layer).
    // By the building physics, with it on: an external element other than
    // a door without situation.
    QList<TPirdNotComputed> ComputeNotComputedReasons(TPirdCalc calc) override;

  private:
    void Apply(const QStringList &list);
    // InitLCAElement, then the record's head from the element.
    void FillLCAHead(TLCAElement &element) const;
    // The entry as a reason names it: its name, else the id the element
    // gives.
    QString ShownEntryName() const;

    QString FConsOrVariationId;
    TLCAAgainst FAgainst = TLCAAgainst::LCAagExt;
    TPirdGroup *FSelectedGroup = nullptr;
    // The entry cache: filled and cleared together.
    TBasicMaterialDB *FMatDB = nullptr;
    int FMatDBListId = 0;
    int FVariationIndex = 0;
    QString FCountry;
    QString FEntryName;
    quint64 FMatDBReleases = 0; // the libraries' frees counted when it was looked up
};
