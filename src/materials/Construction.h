#pragma once

// The calculation object of one construction: sections side by side, each a
// stack of layers from the inside out. Everything that needs a figure about a
// construction (U value, heat capacities, dynamic values, temperature
// factors, Glaser condensation) builds one, asks it and frees it.

#include "materials/ConstructionDraw.h"
#include "materials/Glaser.h"
#include "materials/MatSections.h"
#include "materials/Mathematique.h"
#include "materials/UValue.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"
#include "meImpacts/dmECCCbat.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class IMaterialList;
class TMaterial;
class TBasicMaterialDB;
class XmlElement;
class QColor;
class QPainter;

// The energy-calculation side of the situation and the norm, mapped onto
// the physics side.
TPirdAgainst AgainstToPirdAgainst(TAgainst_p against);
TPirdNorm CalcNormToPirdNorm(TCalcNorm norm);

class TConstruction : public IECCCConstruction
{
  public:
    // aMaterialList is not used: the sections already point to their materials.
    TConstruction(const IMaterialList *aMaterialList, const TMatSections &aMatSections);
    // A text that does not parse leaves the construction without sections.
    TConstruction(const IMaterialList *aMaterialList, const QString &aConstructionAsString);
    ~TConstruction() override;
    TConstruction(const TConstruction &) = delete;
    TConstruction &operator=(const TConstruction &) = delete;

    void clear();
    TMatSections &MatSections() { return FMatSections; }
    const TMatSections &MatSections() const { return FMatSections; }

    // --- steady state
    TNormalizeMatWarnings GetLambdaConstruction(TPirdAgainst aOwnerEnvAg, TParentEnveloppeType anEnvType,
                                                bool isDoor, TPirdNorm aNormForUCalc, bool isUserResistances,
                                                double userRsi, double userRse,
                                                TLambdaConstruction &LambdaConstruction);
    // As GetLambdaConstruction, but a section without a layer for the U
    // value leaves the others computed (GetLayerLambdaSections): what a view
    // shows of the layers and the thickness, whether or not the U value
    // computes. Its U value is GetLambdaConstruction's.
    TNormalizeMatWarnings GetLayerLambdaConstruction(TPirdAgainst aOwnerEnvAg, TParentEnveloppeType anEnvType,
                                                     bool isDoor, TPirdNorm aNormForUCalc,
                                                     bool isUserResistances, double userRsi, double userRse,
                                                     TLambdaConstruction &LambdaConstruction);
    // U as computed, unrounded, for what shows or prints it rounded once;
    // 0 on any failure.
    double CalcExactUValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                           TPirdNorm aNormForUCalc, bool isUserResistances, double userRsi, double userRse);
    // U rounded to 4 decimals; 0 on any failure.
    double CalcUValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                      TPirdNorm aNormForUCalc, bool isUserResistances, double userRsi, double userRse);
    // U rounded to 3 decimals (0 on failure) and the total thickness, which
    // needs no U value (GetLayerLambdaConstruction).
    double CalcUValueAndThickness(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                                  TPirdNorm aNormForUCalc, bool isUserResistances, double userRsi,
                                  double userRse, double &aTotalThickness);
    double CalcUValueAndCM(TAgainst_p ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                           TCalcNorm aNorm, bool isUserResistances, double userRsi, double userRse,
                           double aMaxCM1Thick, double aMaxCM2Thick, double &cm1, double &cm2);
    // kJ/(m2.K) of the interior side up to maxThick; 0 when a layer within
    // the depth has no capacity (that material is named in InvalidMat).
    double calcCM(double maxThick, TMaterial *&InvalidMat) const;
    double CalcInsulationThick(double &res) const;
    double TotalProportion() const;
    bool CheckIfVentilated() const;
    bool IsMonolithic() const;
    // The material of the first layer the U value takes that is stored with
    // a conductivity of 0 where it needs one (TMaterial::ConductivityMissing):
    // the construction is not computed, and its U value, resistances and
    // temperature factors are none. nullptr when every layer computes. With
    // user resistances the U value takes the layers below an integrated
    // heating too.
    const TMaterial *ConductivityMissingMaterial(bool userResistances = false) const;
    // No section, or a section of a share without any layer the U value
    // takes (none but layers kept for the LCA alone, of no thickness, of air
    // at its borders or below an integrated heating): the U value has
    // nothing to compute from.
    bool UValueLayersMissing(bool userResistances = false) const;
    // The first such section (from 0); -1 when every section has a layer,
    // or when there is no section at all.
    int SectionWithoutUValueLayer(bool userResistances = false) const;
    // No section of a share, or a section of a share without any layer:
    // the LCA has nothing to count there, and counting the rest alone would
    // give a figure for a construction that is not there.
    bool LayersMissing() const;
    // The first section of a share without any layer (from 0); -1 when
    // every such section has one, or when there is none.
    int SectionWithoutLayer() const;
    // Whether the condensation check can run on every section: false when
    // a section has no layer it takes, or one whose conductivity or vapour
    // resistance factor is 0 (CalcGlaser then draws no verdict from it).
    bool GlaserCheckable() const;
    double ThermCapa() const;
    void GetOptions(bool &air, bool &airVoid, bool &fix, TMatLayerOtherOptions &opts) const;
    // -1: every section.
    void InvertLayersOrder(int aSectionID);
    // The interior half; owned by the caller; nullptr without sections.
    TConstruction *CreateHalfIntConstruction(bool aInvert) const;

    // --- dynamic values and temperature factors
    TCplxNumberArrays CalcUDynValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                                    TPirdNorm aNormForUCalc, bool WithRsi, bool WithRse,
                                    bool isUSerResistances, double userRsi, double userRse) const;
    void GetDynamicValues(TLambdaConstruction &lc, const TPirdCalcOptions &calcOpts, QString &normused);
    void GetUandK(bool bInvert, const TPirdCalcOptions &opts, double &Uval, double &UdynAvg, double &ki,
                  double &km, double &ke, double &Rsi, double &Rse);
    static double calcFRsi(const TPirdCalcOptions &opts, bool isDoor, double U, double dUCor);
    static double calcFRsiMinN(const TPirdCalcOptions &opts, int aMonth);
    static double calcFRsiMin(const TPirdCalcOptions &opts, double &frsiMinConde, double &frsiminMoist);

    // --- Glaser condensation
    // The worst verdict of the sections (ko > ok > never); problems of all sections.
    TGlaserRisk CalcGlaser(const TPirdCalcOptions &opts, TGlaserProblems &problems);
    void CalcGlaserSection(const TPirdCalcOptions &opts, int sectionId, TGlaserSection &section,
                           TGlaserProblems &problems);

    // --- read-only view for the cost-element decision tree
    int SectionCount() const override;
    double SectionProportion(int isec) const override;
    int LayerCount(int isec) const override;
    double LayerThickness(int isec, int ilay) const override;
    QString LayerMaterialId(int isec, int ilay) const override;
    double LayerMaterialDensity(int isec, int ilay) const override;
    TECCCGroupKind LayerGroupKind(int isec, int ilay) const override;
    bool LayerIsSupportingStructure(int isec, int ilay) const override;
    bool LayerIsStronglyVentilatedAir(int isec, int ilay) const override;

    // --- life-cycle assessment
    // Fills the element's sections and materials; error lines go to LCAError.
    void FillLCA(TLCAElement &LCAelement, const TPirdCalcOptions &aOpts, TLCACalcVersion aLCACalcVersion,
                 QString &LCAError);
    // One square metre of the construction, computed when a project is open.
    TLCAElement FillAndCalcLCA(const TPirdCalcOptions &opts, TLCANorm calcNorm, TLCACalcVersion calcVersion,
                               QString &ErrMsg);
    TLCAMatOutput CalcLCA(const TPirdCalcOptions &opts, TLCANorm calcNorm, TLCACalcVersion calcVersion,
                          QString &ErrMsg);
    // 0 for indexes outside the construction.
    int GetLayerLifespan(int isec, int ilay, TLCACalcVersion ver, TLCALifespanMode mode,
                         const TPirdCalcOptions &opts);
    void FillLifespans(TLCACalcVersion ver, TLCALifespanMode mode, const TPirdCalcOptions &opts,
                       bool bAllLayers);
    void FillECCCbat(const TPirdCalcOptions &opts, bool bAllLayers);
    int GetNbNonRenovatedLayers() const;
    bool isLCAOk() const;
    // MD5 of the construction string as a 8-4-4-4-12 hexadecimal text.
    QString GetHashGUID() const;
    // Adds (entry id, entry) for the library entry of every layer's
    // material, each entry once.
    void FillUsedMaterialsDB(QList<QPair<QString, TBasicMaterialDB *>> &str) const;
    // Puts a user copy of the layer's material, with the given values where
    // they are above 0, in the layer, and sets the layer's thickness (m).
    void ReplaceMaterial(int idSec, int idLay, double thick, double lambda, double density, double mu);

    // --- XML form (ConstructionXml.cpp)
    // A "construction" element with the id GetHashGUID, an empty name and the sections.
    std::unique_ptr<XmlElement> SaveToXML() const;
    QString SaveToXMLStr() const;
    // Replaces the sections by those of the "sections" child of it.
    void LoadFromXML(const XmlElement *it, const IMaterialList *materialList);

    // --- drawings (ConstructionDraw.cpp)
    // Paints (-1, -1) to (w + 2, h + 2) in color, then leaves a black pen of width 1.
    static void ClearCanvas(QPainter &canvas, int w, int h, const QColor &color);
    // Pixel cells of the cross-section in w x h; empty without sections.
    void GetGraphicPositions(int w, int h, TGraphicPositions &positions, int minCellSize, int vMargin,
                             int hMargin) const;
    // The cross-section, interior on the left; its cells (empty with noGraphicPositions).
    TGraphicPositions DrawTo(QPainter &canvas, int w, int h, bool noGraphicPositions) const;
    // As DrawTo, turned for roofs (interior below) and floors (interior above);
    // the turn stays on the painter, on top of its own transform.
    TGraphicPositions Draw2(QPainter &canvas, int w, int h, TParentEnveloppeType envType,
                            bool noGraphicPositions) const;
    // The Glaser diagram of month m (1..12); writes the draw fields of glsect's layers.
    static void DrawGlaserTo(TGlaserSection &glsect, int m, QPainter &canvas, int w, int h, int minPix,
                             TGlaserDrawOption drawOption, int fontSize, bool dottedLines);

  private:
    // The cost-element code of a layer: its own, else the decision tree's.
    QString LayerECCC(int isec, int ilay, const TPirdCalcOptions &opts) const;
    TMatSections FMatSections;
};
