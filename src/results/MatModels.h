#pragma once

// The models of the construction report: one record per printed
// construction or catalogue product, holding everything the report prints
// about it, already computed and formatted where the report prints text
// (U value, surface resistances, sections and layers with their notes,
// dynamic values, the month-by-month condensation table with its verdicts,
// product texts and picture, the drawing and the element's LCA document).
// The report engine walks them through four nested cursors: models,
// sections of the current model, layers of the current section and the
// condensation rows of the current section.
//
// Texts that carry our own "<b>" tags (OtherInfos, otherInfos2,
// otherInfoUDyn, otherInfoCMs) print as rich text: every value of the
// database or of the project is escaped where it is inserted. Every other
// text is plain.

#include "materials/ConstructionDraw.h"
#include "materials/Glaser.h"
#include "materials/MatDBEntries.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

class IMaterialList;
class TConstruction;
class TMaterial;
class TMaterialsReleaseWatch;
class TOMatdb_variation;

// One line of a condensation row: its caption and twelve month texts.
struct TMatModelGlaserInfo {
    QString display;
    std::array<QString, 12> Months; // January first
};

// One row of the condensation table.
struct TMatModelGlaser {
    QString display;
    QString sFirstMonth;
    double TotalGcP = 0; // sum of condensed amounts, kg/m2
    double TotalGcN = 0; // sum of dried amounts, kg/m2
    TMatModelGlaserInfo subInfo1;
    TMatModelGlaserInfo subInfo2;
};

struct TMatModelLayer {
    int SectionId = 0;  // 1-based
    int idxSection = 0; // 0-based
    int LayerId = 0;    // 1-based
    QString MatName;
    double Thickness = 0; // cm
    double MuMin = 0;
    double muMean13788 = 0;
    double Sd = 0;
    double lambda = 0;
    double lambda0 = 0;
    double R = 0;
    TMaterial *material = nullptr; // not owned
    double Rho = 0;
    double capa = 0;
    QString CompanyMatName;
    QString LayerOptionRef;
    bool LCAonly = false;
    double massLCA = 0;
    QString eBKPh;
};

struct TMatModelSection {
    QString SectionName;
    double SectionArea = 1;
    double RT = 0;
    QString sRT;
    double Rsi = 0, Rse = 0, RTCor = 0, dUmechFastner = 0, dUAirVoids = 0;
    QString LayersOptions;
    double frsiminMoist = 0, frsiminConde = 0, frsi = 0;
    double AirThickEq = 0;
    int GlaserFirstMonth = 0;
    TGlaserSection GlaserSection;
    QList<TMatModelGlaser> GlaserTable;
    QString ssFirstMonth, GlaserInfo, GlaserHint;
    // Where the condensation check cannot run on the section (a layer of
    // vapour resistance factor 0): the words that say so in the place of a
    // verdict, as the editor's condensation tab has them. Empty otherwise.
    QString GlaserImpossible;
    QString GlaserLayersTooMuchCondInWood, GlaserLayersTooMuchCondInInsulation;
    double U = 0, UDyn = 0, dUDyn = 0, dUDynCor = 0;
    double Z11 = 0, Z12 = 0, Z21 = 0, Z22 = 0, dZ11 = 0, dZ12 = 0, dZ21 = 0, dZ22 = 0;
    double k1 = 0, k2 = 0, f = 0, df = 0, Y11 = 0, Y22 = 0, dY11 = 0, dY22 = 0;
    double Z12x1 = 0, Z12x2 = 0;
    QList<TMatModelLayer> layers;
};

struct TMatModel {
    QString info;
    QString matname;
    QString ConstrName;
    TMDBMaterialType basicmattype = TMDBMaterialType::mdbmatTypeConstruction;
    QString reportname;
    bool IsDoor = false;
    bool IsInternal = false;
    bool showUDyn = false;
    TBasicMaterialDB *BTKmat = nullptr; // not owned
    QString country;
    TOMatdb_variation *variation = nullptr; // not owned
    double cm1 = 0, cm2 = 0;
    double k1Avg = 0;
    std::shared_ptr<TConstruction> cons; // shared by the copies GetItem hands out
    int GlaserWantedMonth = 0;
    TGlaserDrawOption GlaserDrawOpt = TGlaserDrawOption::gldwopt_AirThickAsX;
    double UValue = 0;
    double UValueWithoutThermal = 0;
    double UDynAvg = 0, dUDynAvg = 0, dUDynAvg24 = 0;
    TPirdCalcOptions calcOpts;
    QString calcOptsStr;
    QString Rsi, Rse;
    QString BTKExplanationInfo;
    QString OtherInfos;
    QString otherInfoUDyn, otherInfoCMs, otherInfos2;
    QString NormUsed;
    QImage bmp; // drawing or product picture; null when none
    QList<TMatModelSection> sections;
    QString LCAxml;
    TOri16 ori16{};
    // Why the building physics gives no U value, resistance, temperature
    // factor or condensation verdict for it: the element's own answer, or
    // for a construction on its own, its layers'. Its fields then say so in
    // their place; nothing when it computes.
    std::optional<TPirdNotComputed> notComputed;
};

// What the element's LCA document is written with. By default it comes
// from the central data module; without the LCA reference data connected
// no document is written (the LCA fields then print "invalid xml").
struct TMatModelsLCASettings {
    int bls = 60;
    TLCAWorkType workType = TLCAWorkType::wtNew;
    TLCANorm norm = TLCANorm::cnMinergieEco;
    TLCACalcVersion calcVersion{};
    TLCACalcOptions options;
    int lang = 0;
};

// The picture views of the construction report, in report units (1 mm =
// 3.7795 units); a view's pixel size is its size in units.
namespace MatModelViews
{
inline constexpr double DisplayPictureW = 389.13, DisplayPictureH = 204.09;
inline constexpr double imMatW = 34.02, imMatH = 11.34;
inline constexpr double BTKPictureW = 275.75, BTKPictureH = 158.19;
inline constexpr double GlaserPictureW = 615.91, GlaserPictureH = 245.67;
} // namespace MatModelViews

class TMatModels
{
  public:
    // Widths and heights of the picture views "DisplayPicture", "imMat",
    // "BTKPicture" and "GlaserPicture".
    TMatModels(double wDisplay, double hDisplay, double wMat, double hMat, double wBTK, double hBTK,
               double wGlaser, double hGlaser);
    ~TMatModels();
    TMatModels(const TMatModels &) = delete;
    TMatModels &operator=(const TMatModels &) = delete;

    // Captions from the dictionary in the active language; call again when
    // the language changes.
    void TranslateModelCaptions();

    // The models also go, all together, as soon as the libraries free an
    // entry, a variation or a material one of them points to: nothing reads
    // it afterwards.
    void Clear();
    int RecordCount() const { return int(FItems.size()); }
    // Moves with each model added and each emptying, never back and never to
    // a value another list had: who made the models can tell whether these
    // are still the ones.
    quint64 Generation() const { return FGeneration; }
    // A copy of the model; raises for an index outside the list.
    TMatModel GetItem(int index) const;

    // With `element`, the model is of an element of the project: its LCA
    // document is written from the element's own record, so that it says
    // what the element's page says (its area, its lifespans, whether it is
    // computed and why not); without, from the entry alone per m².
    // `notComputed` is an element's answer for the building physics
    // (TPirdElem::NotComputedFor); a construction without it is asked
    // itself (ConstructionNotComputed).
    void AddMatDB(TBasicMaterialDB *entry, const QString &country, int variationIndex,
                  const TPirdCalcOptions &options, const QString &newName, int glaserMonth,
                  TGlaserDrawOption drawOpt, const TLCAElement *element = nullptr,
                  const std::optional<TPirdNotComputed> &notComputed = std::nullopt);
    void AddConstruction(const QString &constrName, const QString &constructionString,
                         const TMaterialsDBKindUsages &kindUsages, const TPirdCalcOptions &options,
                         int glaserMonth, TGlaserDrawOption drawOpt);

    bool Find(const QString &aReportName);
    // Stable: with a first key other than orName the order stays.
    void Sort(const TOrderParamArray &order);
    QString getDebugInfo() const;

    // The model number prefix of "Display".
    bool ShowModelPrefix() const { return FShowModelPrefix; }
    void SetShowModelPrefix(bool on) { FShowModelPrefix = on; }
    void SetShowUDyn(bool on);

    // Where construction strings find their materials; the central data
    // module's list unless set.
    void SetMaterialList(const IMaterialList *list) { FMaterialList = list; }
    // Replaces the central data module's LCA settings (tests, previews).
    void SetLCASettings(const TMatModelsLCASettings &settings);
    // Developer mode names unknown fields; from the central data module
    // unless set.
    void SetDeveloperMode(bool on) { FDevMode = on; }

    // --- cursors (the report engine moves them)
    void First();
    void Next();
    void Prior();
    bool eof() const;
    void GetFieldValue(const QString &name, QVariant &value) const;
    // The current model's picture; null off a model.
    QImage GetCurrentBitmap() const;

    void Sections_First();
    void Sections_Next();
    void Sections_Prior();
    bool Sections_eof() const;
    void Sections_GetFieldValue(const QString &name, QVariant &value) const;

    void Layers_First();
    void Layers_Next();
    void Layers_Prior();
    bool Layers_eof() const;
    void Layers_GetFieldValue(const QString &name, QVariant &value) const;
    // Nothing without a picture; cleared off a layer or without material.
    void Layers_AssignCurrentBitmap(QImage *picture) const;

    void Glaser_First();
    void Glaser_Next();
    void Glaser_Prior();
    bool Glaser_eof() const;
    void Glaser_GetFieldValue(const QString &name, QVariant &value) const;
    void Glaser_AssignCurrentBitmap(QImage *picture) const;

    const QStringList &ModelFieldNames() const { return FFields; }
    const QStringList &SectionFieldNames() const { return FSectionFields; }
    const QStringList &LayerFieldNames() const { return FLayerFields; }

    // Pixel sizes of the bitmaps.
    QSize DisplayPictureSize() const { return {FWDisplayPicture, FHDisplayPicture}; }
    QSize MatSwatchSize() const { return {FWDisplayMat, FHDisplayMat}; }
    QSize BTKPictureSize() const { return {FWBTKPicture, FHBTKPicture}; }
    QSize GlaserPictureSize() const { return {FWDisplayGlaser, FHDisplayGlaser}; }

    // The builders, public for the callers that rebuild one part.
    void BuildConstructionInfo(TMatModel &model, const TMaterialsDBKindUsages &kindUsages);
    QString DescribeLayerOptions(QStringList &notes, const TMatLayer &layer) const;
    bool BuildGlaserResultText(TMatModel &model, int s) const;
    void BuildProductInfo(TMatModel &model) const;

  private:
    const TMatModel *CurrentModel() const;
    const TMatModelSection *CurrentSection() const;
    const TMatModelLayer *CurrentLayer() const;
    const TMatModelGlaser *CurrentGlaserRow() const;
    QString UnknownField(const char *level, const QString &name) const;
    void BuildConstructionModel(TMatModel &model, const QString &consString,
                                const TMaterialsDBKindUsages &kindUsages);
    // The model's LCA document: from the record given, else from its
    // construction or catalogue variation per m².
    void BuildLCAXml(TMatModel &model, const TLCAElement *element = nullptr) const;
    QString MeteoText(const TPirdCalcOptions &o) const;
    QString ReadLayerXmlAttribute(const TMatModel &m, const QString &attr) const;
    // Appends a model, noting the library objects it points to.
    void Append(TMatModel &&m);

    QList<TMatModel> FItems;
    // The entries, variations and materials the models point to.
    QSet<const void *> FHeld;
    std::unique_ptr<TMaterialsReleaseWatch> FReleaseWatch;
    quint64 FGeneration = 0;
    int FRecordPos = 0, FSectionPos = 0, FLayerPos = 0, FGlaserPos = 0;
    QStringList FFields, FSectionFields, FLayerFields;
    bool FShowModelPrefix = false;
    bool FDevMode = false;
    const IMaterialList *FMaterialList = nullptr;
    std::unique_ptr<TMatModelsLCASettings> FLCASettings;

    QString FstGlaserGraphTitle, FstGlaserGraphTitleRealThick, FstFrsiWarnSupCondensation,
        FstFrsiWarnSupMoisture, FstFrsiNADeltaTIs0, FstSectionProportion, FstSection, FstOffset, Fstenvroof,
        Fstenvfloor, Fstenvwall, FstenvDoor, FstBTK_usage, FstKindUsage, FStBTK_thermal, FStBTK_thermalNew,
        FstBTK_reference, FStCountry, FStBTK_Thick, FstBTK_density, FStBTK_geometry, FstBTK_U24, FstBTK_ETA1,
        FstBTK_ETA2, FstBTK_MetalCaldding, FStBTK_acoustic, FstBTK_ExplainAcoustic, FstBTK_RwCalc,
        FstBTK_RwPrimeCalc, FstBTK_RwMesured, FstBTK_RwPrimeMesured, FstBTK_ProductCode, FstBTK_Rademissivity,
        FstBTK_Radabsorp, FstBTK_Other;
    std::array<QString, 3> FStAgainst;
    int FGlaserwantedMonth = 0;
    int FWDisplayPicture = 0, FHDisplayPicture = 0;
    int FWDisplayGlaser = 0, FHDisplayGlaser = 0;
    int FWDisplayMat = 0, FHDisplayMat = 0;
    int FWBTKPicture = 0, FHBTKPicture = 0;
};
