#pragma once

// A window (or a group of identical windows) of a building project: frame,
// glazing, frame share, glass edge, shutter and windows-database product
// data, its U value, its readiness and its PIRDWindow block.

#include "materials/Glazings.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QString>

#include <optional>

class TPirdProject;

// Default U value, W/(m²·K), of a standard frame type.
double WinFrameTypeU(TWinFrameType type);
// Frame depth given to the LCA, m.
double WinFrameTypeDepth(TWinFrameType type);
// Frame material, used for the frame's name.
TTypeMenuiserie WinFrameTypeMaterial(TWinFrameType type);

// The glass-edge length per m² of window that goes with a frame-share scale
// value (0..10).
double SpacerLengthPerArea(int ratioFrameBar);

// The dictionary ident and the French name of a joinery type (the first
// type outside the range).
QString TypeMenuiserieIdent(int type);
QString TypeMenuiserieFrench(int type);

// The name of an exterior shutter choice in the active language ("Aucun
// store" for none), as the window page offers it.
QString LCAShutterName(TLCAShutter shutter);

inline const QString DefaultWinGlazingId = QStringLiteral("{073E76B1-7CD6-42E5-AC83-AA86929338DA}");
inline const QString DefaultLCAGlazing = QStringLiteral("F9C5864D-7143-472A-A4CB-7ED4DC0B447F");

class TPirdWindow : public TPirdElem
{
  public:
    explicit TPirdWindow(TPirdElem *aParent);
    // Every field of source (the glazing reference, not the glazing); the
    // copy has a new GUId and IdxList 0.
    static TPirdWindow *CreateCopyOf(const TPirdWindow &source);
    ~TPirdWindow() override;

    void Clear();

    QString name;
    int ParentZone = 0;
    bool PresentInReport = true;
    int NbObjects = 1;
    double Area = 1;
    bool Renovated = true;
    bool WinFrameCheck = false;
    TWinFrameType WinFrame = FrmWoodMetal;
    bool WinGlazingCheck = false;
    TGlazing *WinGlazing = nullptr; // not owned
    bool isLCAGlazing = false;
    QString LCAGlazing = DefaultLCAGlazing;
    TTypeMenuiserie Menuiserie = typMen_wood;
    double UFrame = 1.9;
    bool RatioFrameCheck = false;
    double RatioFrame = 0;
    int RatioFrameBar = 5;
    double Kie = 1.1;
    double Gp = 0.6;
    double TLum = 0.7;
    double GlzNb = 1;
    double InterLength = 0;
    bool InterLengthCheck = false;
    double InterPSI = 0.07;
    int DimType = 0;
    QString Dims;
    bool IsWinDBProduct = false;
    QString WinDBProducer;
    QString WinDBGroupProd;
    QString WinDBWinSpaceBar;
    int WinDBShape = 0;
    QString WinDBFrame;
    int WinDBFixNumber = 0;
    double WinDBHautTraverse = 0;
    bool WinDBPoteauCheck = false;
    bool WinDBSecure = false;
    bool WinDBSelfCleaning = false;
    double Shd_WinHeight = 0;
    double Shd_WinWidth = 0;
    TLCAShutter LCAShutter = TLCAShutter::lcaShutterNone;
    int Lifespan = 30;
    bool LifespanAuto = true;
    QString UserLCAFrame, UserLCAGlazing, UserLCAShutter;

    // -- derived values
    double areaCalc() const { return NbObjects * Area; }
    double ratFrameCalc() const;
    double interLengthCalc() const;
    double uFrmCalc() const;
    double uGlazCalc() const;
    double uValueCalc();

    // The window U value; also hands back frame share and edge length of
    // one window. Stored dimensions (DimType 1) are re-applied first.
    double CalcUValue(double &ratFrm, double &interLen);
    void Calc(double &uFrm, double &uGlaz, double &interLen, double &ratFrm, double &uGlob);

    QString GetTypeofFrame() const;

    // The eleven frame-calculator values kept in Dims.
    struct TFrameDims {
        double N1 = 0, N2 = 0, C1 = 0, D1 = 0, B1 = 0, B2 = 0, B3 = 0, B4 = 0, A1 = 0, A2 = 0, A3 = 0;
        bool operator==(const TFrameDims &) const = default;
    };
    TFrameDims ExtractConstruction() const;
    // Whether the dimensions describe a window: an outer width and height
    // above 0. Until they do, they give the window no sizes.
    static bool DescribesWindow(const TFrameDims &d);
    // Stores the dimensions (DimType 1) and, when they describe a window,
    // the area, frame share and glass-edge length they give.
    void UpdSizesFromConstruction(const TFrameDims &d);
    // The stored dimensions applied again; nothing changes while no
    // dimensions describing a window are stored.
    void UpdSizes();
    // Whether the window takes its sizes from stored dimensions: detailed
    // mode with dimensions that describe a window. Until then the window
    // computes as typed, its frame share and glass edge as in the
    // simplified mode.
    bool SizedByDimensions() const;
    // Switches between the sizes typed (0) and those of the dimensions (1).
    // The sizes typed are kept aside while the dimensions give the window
    // their own, and come back on the way back unless other dimensions were
    // given meanwhile; they live as long as the window does (the project
    // file holds the values in force only).
    void SetDimType(int type);

    // The window as an LCA element record of fixed datasets; the caller
    // owns the record. A window that is not computed gives its head alone,
    // marked with the reason, which the answer is: the window's
    // NotComputedReasons, which it keeps (and takes when kept).
    std::optional<TPirdNotComputed> FillLCA(TLCAElement &element);
    // FillLCA, then the record alone; False when that raised.
    bool CalcLCA(TLCAElement &element);

    // Whether a product of the windows database is chosen completely: a
    // product of the producer in the database whose group, glazing with
    // spacer and frame are the window's, and both outer sizes.
    bool WinDBProductChosen() const;
    // Frame values of a windows-database product. Until the product is
    // chosen the window keeps every value it holds, so that a window entered
    // by hand comes back unchanged when the producer switch is undone.
    void UpdateFromWinDB();
    // Makes the window a windows-database product or one described by hand.
    // The values typed by hand are kept aside while it is a product and come
    // back when it is one no more, also after a product gave it its own; they
    // live as long as the window does (the project file holds the values in
    // force only).
    void SetWinDBProduct(bool product);

    // -- tree node
    QString Getcaption() const override { return name; }
    void Setcaption(const QString &value) override { name = value; }
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdWindow; }
    bool IsReadyForCalculus(QString &message) override;

  protected:
    // Not computed by either calculation, in this order: a window of the
    // windows database whose product is not chosen whole (the first part
    // missing, as its readiness names it: the values it holds meanwhile are
    // the ones typed by hand, not the product's); an area of 0 or less; no
    // glazing chosen nor given. Then, by the LCA: a part whose dataset the
    // connected data do not know (a glazing chosen by its dataset), named.
    QList<TPirdNotComputed> ComputeNotComputedReasons(TPirdCalc calc) override;

  private:
    void ApplyProjectList(const QStringList &list);
    // The record as the window describes it, unmarked.
    void FillLCARecord(TLCAElement &element);
    // The reasons of both calculations (see NotComputedReasons).
    std::optional<TPirdNotComputed> WindowNotComputed() const;

    // What a windows-database product overwrites of a window typed by hand.
    struct THandValues {
        double Area;
        int DimType;
        bool WinFrameCheck;
        double UFrame;
        bool RatioFrameCheck;
        double RatioFrame;
        bool InterLengthCheck;
        double InterLength;
        double InterPSI;
        bool WinGlazingCheck;
        TTypeMenuiserie Menuiserie;
        TGlazing *WinGlazing;
    };
    std::optional<THandValues> FHandValues;

    // What the dimensions overwrite of the sizes typed, and the dimensions
    // stored when they were kept aside (their values: a file may write the
    // same dimensions in another form than the program does).
    struct TTypedSizes {
        double Area;
        double RatioFrame;
        double InterLength;
        TFrameDims Dims;
    };
    std::optional<TTypedSizes> FTypedSizes;
};
