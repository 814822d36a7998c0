#pragma once

// The building cost elements of the Swiss eCCC-Bât classification (2020
// edition) with a lifespan per element code, and the fixed decision tree that
// gives one layer of a construction its cost-element code. When the LCA
// options ask for lifespans by cost element, a layer's lifespan is the
// lifespan of its code.
//
// Constructions belong to the materials side, which this library may not
// include: the decision tree reads them through IECCCConstruction, which the
// construction class implements.

#include "meImpacts/BaseDatatypes.h"

#include <QObject>
#include <QString>

#include <optional>

class TMemTable;

// The material groups the decision tree tells apart; every other group is
// ecccGrpOther.
enum class TECCCGroupKind {
    ecccGrpOther = 0,
    ecccGrpMortar = 1,
    ecccGrpRender = 2,
    ecccGrpPlaster = 3,
    ecccGrpInsulation = 4,
    ecccGrpWater_Proof = 5,
    ecccGrpVapour_Proof = 6,
};

// Read-only view of a construction: sections side by side, each a list of
// layers from the inside out. Indexes are 0-based; callers stay in range.
class IECCCConstruction
{
  public:
    virtual ~IECCCConstruction() = default;
    virtual int SectionCount() const = 0;
    // The section's share of the construction (relativeProportion).
    virtual double SectionProportion(int isec) const = 0;
    virtual int LayerCount(int isec) const = 0;
    // Thickness of the layer in the construction's own unit; depths are sums
    // of it.
    virtual double LayerThickness(int isec, int ilay) const = 0;
    // The layer's material: identifier (FId), density (kg/m³) and group;
    // empty, 0 and ecccGrpOther for a layer without material.
    virtual QString LayerMaterialId(int isec, int ilay) const = 0;
    virtual double LayerMaterialDensity(int isec, int ilay) const = 0;
    virtual TECCCGroupKind LayerGroupKind(int isec, int ilay) const = 0;
    // The layer carries the supporting-structure option (layOptSupStruct).
    virtual bool LayerIsSupportingStructure(int isec, int ilay) const = 0;
    // The layer is a strongly ventilated air layer (airStrongVentilExt).
    virtual bool LayerIsStronglyVentilatedAir(int isec, int ilay) const = 0;
};

// Where the structure of a construction lies, seen from one layer.
struct TECCCStructureBounds {
    double S = -1; // depth where the structure starts (largest over sections); -1 without structure
    double E = -1; // depth where it ends (largest over sections); -1 without structure
    double M = 0;  // middle depth of the layer
    QString T;     // material identifier of the structure
};

// Structure start and end, the layer's middle depth and the structure's
// material identifier (the heaviest layer, or the supporting layers).
TECCCStructureBounds FindStructureBounds(const IECCCConstruction &cons, int isec, int ilay);

// The finish beyond depth E: 2 a strongly ventilated air layer, 0 mortar,
// render or plaster without insulation, 1 insulation, 3 neither.
int ExteriorFinishKind(const IECCCConstruction &cons, double E);

class TdmECCCbat : public QObject
{
    Q_OBJECT
  public:
    explicit TdmECCCbat(QObject *parent = nullptr);
    ~TdmECCCbat() override;

    // Empties the table and loads programFolder + "eccc/ecccbat2020.ecc"
    // (plain reference CSV). Raises EFileError when the file is missing or
    // cannot be read completely; the table then stays empty.
    void DataModuleCreate(const QString &programFolder);
    // The same from a named file.
    void LoadFromFile(const QString &fileName);

    // lifespan2020 of the row whose code equals code exactly; 0 when none.
    int GetLifespanECCC(const QString &code) const;

    // The cost-element code of layer ilay of section isec; empty when no
    // rule gives one (or the layer does not exist).
    QString GetConsLayerECCC(const IECCCConstruction &cons, const TPirdCalcOptions &opts, int isec,
                             int ilay) const;

    TMemTable *kbmECCCbat() const { return FTable; }

  private:
    TMemTable *FTable;
};

// The one instance of the program, created at start-up before the LCA
// reference data module; nullptr until then.
extern TdmECCCbat *dmECCCbat;

// The lifespan of a layer under the lifespans of the eCCC-Bât codes, from
// its code: that of the code (0 for a code the table does not know or
// without the table, so that its element is named as not computed), or
// nothing for a layer the rules leave without a code, which then takes the
// lifespan of the other method. Every place that gives a layer its lifespan
// under the codes asks this.
std::optional<int> ECCCCodeLifespan(const QString &code);
