#pragma once

// A construction in memory: sections side by side, each a list of layers
// from the inside out, with the layer options; and the plain routines over
// them shared by the construction class and the construction editor (deep
// copy, equality, the sections matrix and pixel layouts).

#include <QList>
#include <QString>

#include <array>
#include <vector>

class TMaterial;

enum class TMatLayerAirOption {
    airStatic = 0,
    airLow750VentilExt,
    airLow1000VentilExt,
    airLow1250VentilExt,
    airStrongVentilExt,
};
inline constexpr int MatLayerAirOptionCount = 5;

enum class TMatLayerOtherOption {
    layOptIntegratedHeating = 0,
    layOptNotRenewed,
    layOptSupStruct,
    layOptSupStructNonBearing,
    layOptNotInUValue,
};
inline constexpr int MatLayerOtherOptionCount = 5;

// A set of TMatLayerOtherOption (bit n = member n).
struct TMatLayerOtherOptions {
    unsigned bits = 0;
    bool contains(TMatLayerOtherOption o) const { return bits & (1u << int(o)); }
    void include(TMatLayerOtherOption o) { bits |= (1u << int(o)); }
    void exclude(TMatLayerOtherOption o) { bits &= ~(1u << int(o)); }
    bool isEmpty() const { return bits == 0; }
    bool operator==(const TMatLayerOtherOptions &) const = default;
};

enum class TMatLayerAirVoidsLevel {
    airVo_none = 0,
    airVo_noCirculation,
    airVo_Circulation,
};
inline constexpr int MatLayerAirVoidsLevelCount = 3;

// The codes of the air options and air-void levels, shared by the
// construction string and the construction XML (index = ordinal; the first
// member has no code).
inline constexpr std::array<const char *, MatLayerAirOptionCount> MatLayerAirCodes = {"", "SLE750", "SLE1000",
                                                                                      "SLE1250", "SVE"};
inline constexpr std::array<const char *, MatLayerAirVoidsLevelCount> MatLayerAirVoidsCodes = {"", "L1",
                                                                                               "L2"};

enum class TMechFastType { mfCalc = 0, mfChi, mfPSI };

struct TMatLayerMechFastener {
    QString MeFaProduct;
    TMechFastType MeFaType = TMechFastType::mfCalc;
    double MeFaChi = 0;       // W/K per fastener
    double MeFaPsi = 0;       // W/(m.K)
    double meFaPsiLength = 0; // m/m2
    double MeFaLambda = 0;    // W/(m.K)
    double MeFaNumPerM2 = 0;
    double MeFaArea = 0; // m2
    double MeFad1 = 0;   // m
    bool MeFaTotalypenetrate = true;
};

struct TMatLayerInvertedRoof {
    bool IvRfIsCorrection = false;
    double IvRfAvgRain = 0; // mm/day
    bool IvRfCalcfx = false;
    double IvRfDrainage = 0;
    double IvRfThermalLosses = 0;
};

struct TMatLayer {
    TMaterial *material = nullptr; // owned by the material list
    double Thickness = 0;          // m
    int Lifespan = 0;              // years; 0 = the LCA default
    QString eBKPh;
    TMatLayerAirOption AirOption = TMatLayerAirOption::airStatic;
    TMatLayerOtherOptions OtherOptions;
    TMatLayerAirVoidsLevel AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_none;
    TMatLayerMechFastener MechFastener;
    TMatLayerInvertedRoof InvertedRoof;
    // Source section: index of the computational copy (-1 none);
    // computational section: index of the source layer.
    int LRef = 0;
    double FileThickness = 0; // thickness as read, before a fixed thickness replaced it
    double massLCA = 0;       // LCA mass of a layer kept out of the U value; 0 = none
    // The construction editor's mark of a layer its working copy was read
    // from: the place (from 1) of that layer among the stored ones, carried
    // with the layer wherever it is moved or copied; 0 for a layer made or
    // given another material in the editor. Never written.
    int StoredLayer = 0;
};
using TMatLayers = QList<TMatLayer>;

struct TMatSection {
    TMatLayers layers; // inside first
    double relativeProportion = 1;
    double FirstSectionDisplayArea = 1; // first section only; <= 0 counts as 1
    double offset = 0;                  // m from the inner face
    QString caption;
    int ref = 0;
    double Rse = 0;
    double Rsi = 0;
};
using TMatSections = QList<TMatSection>;

void ClearMechFastener(TMatLayerMechFastener &f);
void ClearInvertedRoof(TMatLayerInvertedRoof &r);
// Leaves eBKPh and FileThickness as they are.
void ClearLayer(TMatLayer &layer);
void ClearSection(TMatSection &section);
void ClearSections(TMatSections &sections);

// ---------------------------------------------------------------------------
// Section operations

using TAExtended = std::vector<double>;
using TAInteger = std::vector<int>;

struct TMatCell {
    TMaterial *mat = nullptr; // nullptr for a gap
    int LayerId = -1;         // -1 for a gap
};

struct TMatSectionsMatrix {
    TAExtended XPositions;                    // layer boundaries, ascending, unique within 1e-12
    TAExtended YPositions;                    // cumulative proportions, one more than sections
    std::vector<std::vector<TMatCell>> Cells; // [section][depth interval]
};

struct TGraphicsXPos {
    int y = 0;
    TAInteger x;
    std::vector<TMatCell> layers;
};
using TGraphicPositions = std::vector<TGraphicsXPos>;

TMatSections CopySections(const TMatSections &source);
bool SameSections(const TMatSections &a, const TMatSections &b);
bool SameLayer(const TMatLayer &a, const TMatLayer &b);

// Result codes of BuildSectionsMatrix; the last problem met wins.
inline constexpr int SectionsMatrixOk = 0;
inline constexpr int SectionsMatrixNoSection = 1;
inline constexpr int SectionsMatrixProportionNotPositive = 2;
inline constexpr int SectionsMatrixNoLayers = 3;
inline constexpr int SectionsMatrixAllAir = 4;

int BuildSectionsMatrix(const TMatSections &sections, TMatSectionsMatrix &matrix);
// -1 inserted in front, 1 appended, 0 otherwise (also when already present).
int InsertDepth(TAExtended &depths, double depth);
void ClearSectionsMatrix(TMatSectionsMatrix &matrix);
// Distributes totalPixels over the proportions with at least minPixels
// each; normalises the caller's proportions in place.
void ProportionsToPixels(TAExtended &proportions, int totalPixels, int minPixels, TAInteger &widths);
TAExtended PositionsToWidths(const TAExtended &positions);
void ClearGraphicPositions(TGraphicPositions &positions);
bool SectionHasStronglyVentilatedAir(const TMatSection &section);
