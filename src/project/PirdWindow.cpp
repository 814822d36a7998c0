/*
 * Models a window: its frame, glazing and glass edge values, the U-value they give, and its
 * storage in a project file. Sizes come from typed values, from detailed dimensions or from a
 * catalogue product, and the last two write their results into the same fields as the typed ones,
 * so a single calculation serves all three. Changing mode through SetDimType or SetWinDBProduct
 * saves the typed values and may bring them back on return. CalcUValue first refreshes the sizes
 * from the dimensions, then reads area, frame share and edge length. Loading overwrites the stored
 * fields and forgets the saved values.
 */
#include "project/PirdWindow.h"

#include "common/StrUtils.h"
#include "materials/Mathematique.h"
#include "materials/WinDBFrame.h"
#include "materials/WindowsDB.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <array>

namespace
{

// What a standard frame type supplies when the user types no frame values of their own.
struct TFrameRow {
    double U;
    double Depth;
    TTypeMenuiserie Material;
};

// In the order of TWinFrameType; the identifiers live with the glazings.
const std::array<TFrameRow, WinFrameTypeCount> FrameRows = {{
    {1.9, 0.06, typMen_Wood_met}, // FrmWoodMetal
    {2.5, 0.06, typMen_PVC},      // FrmPVC
    {3.3, 0.05, typMen_MET},      // FrmMetIso
    {2.6, 0.02, typMen_wood},     // FrmWood0
    {2.2, 0.03, typMen_wood},     // FrmWood1
    {2.0, 0.04, typMen_wood},     // FrmWood2
    {1.9, 0.05, typMen_wood},     // FrmWood3
    {1.65, 0.07, typMen_wood},    // FrmWood4
    {1.42, 0.10, typMen_wood},    // FrmWood5
    {1.22, 0.13, typMen_wood},    // FrmWood6
    {1.1, 0.16, typMen_wood},     // FrmWood7
    {2.6, 0.05, typMen_MET},      // FrmPVCMetal
    {2.0, 0.05, typMen_PVC},      // FrmPVCEmpty0
    {1.8, 0.05, typMen_PVC},      // FrmPVCEmpty1
    {1.4, 0.12, typMen_PVC},      // FrmPVCAluins
    {1.2, 0.12, typMen_Wood_alu}, // FrmWoodAluXL
    {1.0, 0.12, typMen_PVC},      // FrmPVCXL
    {4.2, 0.05, typMen_MET},      // FrmMetal0
    {3.7, 0.05, typMen_MET},      // FrmMetal1
    {3.5, 0.06, typMen_MET},      // FrmMetal2
    {3.3, 0.06, typMen_MET},      // FrmMetal3
    {3.2, 0.08, typMen_MET},      // FrmMetal4
    {3.1, 0.08, typMen_MET},      // FrmMetal5
    {3.0, 0.10, typMen_MET},      // FrmMetal6
}};

// A number outside the table reads the first row, so a bad type gives the values of FrmWoodMetal,
// such as U 1.9, and no access past the end.
const TFrameRow &Row(TWinFrameType type)
{
    const int i = int(type);
    return FrameRows[size_t(i >= 0 && i < WinFrameTypeCount ? i : 0)];
}

// Translation keys indexed by the number of TTypeMenuiserie. The order must match that enumeration
// and MenuiserieFrench below, because nothing but the position links them.
const char *const MenuiserieNames[TypeMenuiserieCount] = {
    "typMen_wood",
    "typMen_PVC",
    "typMen_ALU",
    "typMen_MET",
    "typMen_Wood_met",
    "typMen_Wood_alu",
    "typMen_FacAluGlas",
    "typMen_ALU_Wicline75Evo",
    "typMen_wood_SaphirIntegral",
    "typMen_wood_met_SaphirIntegral",
};

// French texts for the same positions as MenuiserieNames; add or move entries in both tables
// together.
const char *const MenuiserieFrench[TypeMenuiserieCount] = {
    "Bois",
    "PVC",
    "Aluminium",
    "Métal",
    "Bois-métal",
    "Bois-aluminium",
    "Façade alu-verre",
    "Alu Wicline 75 evo",
    "Bois Saphir Integral",
    "Bois-métal Saphir Integral",
};

// Removes the braces only when both are there: "{abc}" becomes "abc", while "{abc" is returned as
// it is.
QString StripBraces(QString id)
{
    if (id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}')))
        id = id.mid(1, id.size() - 2);
    return id;
}

// Default producer for a new window or for a file that names none. Without a catalogue, or with an
// empty one, it is an empty string, which WindowNotComputed reports as a producer still to choose
// once the window is set to a product.
QString FirstProducerId()
{
    const TWinDBList *db = AppWinDBList();
    if (db && db->count() > 0 && db->GetWinProducer(0))
        return db->GetWinProducer(0)->idWinProducer;
    return QString();
}

} // namespace

double WinFrameTypeU(TWinFrameType type)
{
    return Row(type).U;
}
double WinFrameTypeDepth(TWinFrameType type)
{
    return Row(type).Depth;
}
TTypeMenuiserie WinFrameTypeMaterial(TWinFrameType type)
{
    return Row(type).Material;
}

// Numbers outside the table give the first entry, typMen_wood.
QString TypeMenuiserieIdent(int type)
{
    return QString::fromLatin1(MenuiserieNames[type >= 0 && type < TypeMenuiserieCount ? type : 0]);
}

// The texts contain accents, so they must be decoded as UTF-8; the identifiers above are plain
// ASCII, for which Latin-1 is enough.
QString TypeMenuiserieFrench(int type)
{
    return QString::fromUtf8(MenuiserieFrench[type >= 0 && type < TypeMenuiserieCount ? type : 0]);
}

QString LCAShutterName(TLCAShutter shutter)
{
    // Pairs of translation key and French text, looked up by the enumeration value. The order must
    // therefore follow TLCAShutter.
    static const TEnumArray<TLCAShutter, std::pair<const char *, const char *>> names = {{
        {"lcaShutterNone", "Aucun store"},
        {"lcaShutterAustellStorenMotor", "Store à projection motorisé"},
        {"lcaShutterLamellenStorenMotor", "Store à lamelles motorisé"},
        {"lcaRolladenStorenMotor", "Volet roulant motorisé"},
    }};
    const auto &[ident, french] = names[shutter];
    return TranslateNM(QString::fromLatin1(ident), QString::fromUtf8(french));
}

// Estimates the glass edge length per unit of window area from the frame ratio step: up to 2 gives
// 1.5, 3 to 5 give 2.5, 6 gives 4 and anything higher 6. Used when no length is typed or derived.
double SpacerLengthPerArea(int ratioFrameBar)
{
    if (ratioFrameBar <= 2)
        return 1.5;
    if (ratioFrameBar <= 5)
        return 2.5;
    if (ratioFrameBar == 6)
        return 4;
    return 6;
}

// Clear sets neither the glazing nor the producer, so both are chosen after it. The glazing lookup
// may find nothing; uGlazCalc and WindowNotComputed allow for a null pointer.
TPirdWindow::TPirdWindow(TPirdElem *aParent) : TPirdElem(aParent)
{
    Clear();
    WinGlazing = FindGlazingByName(DefaultWinGlazingId);
    WinDBProducer = FirstProducerId();
    Area = 1;
}

// The glazing is not deleted, since the window only refers to an entry it looked up by name.
TPirdWindow::~TPirdWindow()
{
    WinGlazing = nullptr;
}

// Copies field by field into a new window under the same parent, which the caller receives as a
// raw pointer. A field added to the class must be added here too, or copies will silently have its
// constructor default. The glazing pointer is shared with the source.
TPirdWindow *TPirdWindow::CreateCopyOf(const TPirdWindow &s)
{
    auto *w = new TPirdWindow(s.Parent());
    w->name = s.name;
    w->ParentZone = s.ParentZone;
    w->PresentInReport = s.PresentInReport;
    w->NbObjects = s.NbObjects;
    w->Area = s.Area;
    w->Renovated = s.Renovated;
    w->WinFrameCheck = s.WinFrameCheck;
    w->WinFrame = s.WinFrame;
    w->WinGlazingCheck = s.WinGlazingCheck;
    w->WinGlazing = s.WinGlazing;
    w->isLCAGlazing = s.isLCAGlazing;
    w->LCAGlazing = s.LCAGlazing;
    w->Menuiserie = s.Menuiserie;
    w->UFrame = s.UFrame;
    w->RatioFrameCheck = s.RatioFrameCheck;
    w->RatioFrame = s.RatioFrame;
    w->RatioFrameBar = s.RatioFrameBar;
    w->Kie = s.Kie;
    w->Gp = s.Gp;
    w->TLum = s.TLum;
    w->GlzNb = s.GlzNb;
    w->InterLength = s.InterLength;
    w->InterLengthCheck = s.InterLengthCheck;
    w->InterPSI = s.InterPSI;
    w->DimType = s.DimType;
    w->Dims = s.Dims;
    w->IsWinDBProduct = s.IsWinDBProduct;
    w->WinDBProducer = s.WinDBProducer;
    w->WinDBGroupProd = s.WinDBGroupProd;
    w->WinDBWinSpaceBar = s.WinDBWinSpaceBar;
    w->WinDBShape = s.WinDBShape;
    w->WinDBFrame = s.WinDBFrame;
    w->WinDBFixNumber = s.WinDBFixNumber;
    w->WinDBHautTraverse = s.WinDBHautTraverse;
    w->WinDBPoteauCheck = s.WinDBPoteauCheck;
    w->WinDBSecure = s.WinDBSecure;
    w->WinDBSelfCleaning = s.WinDBSelfCleaning;
    w->Shd_WinHeight = s.Shd_WinHeight;
    w->Shd_WinWidth = s.Shd_WinWidth;
    w->LCAShutter = s.LCAShutter;
    w->Lifespan = s.Lifespan;
    w->LifespanAuto = s.LifespanAuto;
    w->UserLCAFrame = s.UserLCAFrame;
    w->UserLCAGlazing = s.UserLCAGlazing;
    w->UserLCAShutter = s.UserLCAShutter;
    // The saved typed values go along, so the copy can also leave product or dimension mode and
    // get them back.
    w->FHandValues = s.FHandValues;
    w->FTypedSizes = s.FTypedSizes;
    return w;
}

// Puts back the default input values. The glazing pointer and the product choice are not among
// them.
void TPirdWindow::Clear()
{
    name.clear();
    PresentInReport = true;
    NbObjects = 1;
    // Step 5 corresponds to a frame share of 0.25 in ratFrameCalc and an edge length of 2.5 per
    // unit of area.
    RatioFrameBar = 5;
    Area = 1;
    Kie = 1.1;
    Gp = 0.6;
    TLum = 0.7;
    GlzNb = 1;
    UFrame = 1.9;
    InterLengthCheck = false;
    InterLength = 0;
    InterPSI = 0.07;
    WinGlazingCheck = false;
    WinFrameCheck = false;
    Renovated = true;
    LifespanAuto = true;
    Lifespan = 30;
    SetIdxList(0);
    isLCAGlazing = false;
    LCAGlazing = DefaultLCAGlazing;
}

// Derived or typed shares are used as stored. Otherwise the step is converted, 5 giving 5 / 10 / 2
// = 0.25 and 10 giving 0.5; dividing by 10.0 keeps the fraction that an integer division would
// lose.
double TPirdWindow::ratFrameCalc() const
{
    if (SizedByDimensions() || RatioFrameCheck)
        return RatioFrame;
    return RatioFrameBar / 10.0 / 2.0;
}

double TPirdWindow::interLengthCalc() const
{
    // Detailed mode without an outer size yet: a glass edge of 0 would make
    // the window look better than typed.
    if (IsWinDBProduct || SizedByDimensions() || InterLengthCheck)
        return InterLength;
    // With step 5 and an area of 2 the estimate is 2.5 * 2 = 5.
    return SpacerLengthPerArea(RatioFrameBar) * Area;
}

double TPirdWindow::uFrmCalc() const
{
    return WinFrameCheck ? UFrame : WinFrameTypeU(WinFrame);
}

// Typed value first, then the catalogue glazing. The final 0 stands for no glazing at all, a case
// that WindowNotComputed refuses so that it does not pass for a perfect glazing.
double TPirdWindow::uGlazCalc() const
{
    if (WinGlazingCheck)
        return Kie;
    if (WinGlazing)
        return WinGlazing->FData.Kie;
    return 0;
}

// Weights frame and glazing U by their share of the area and adds the loss along the glass edge.
// For an area of 1, one object, frame U 1.9 at share 0.25, glazing U 1.1, edge length 2.5 and PSI
// 0.07: 0.475 + 0.825 + 0.175 = 1.475. Without a positive area the result is 0, but both output
// arguments are still set.
double TPirdWindow::CalcUValue(double &ratFrm, double &interLen)
{
    // Must come before the reads below, since it may rewrite area, frame share and edge length.
    // This is also why the method is not const.
    if (DimType == 1)
        UpdSizes();
    const double A = areaCalc();
    ratFrm = ratFrameCalc();
    interLen = interLengthCalc();
    if (A > 0)
        return (A * (uFrmCalc() * ratFrm + uGlazCalc() * (1 - ratFrm)) + NbObjects * interLen * InterPSI) / A;
    return 0;
}

// For callers that need only the U-value; the share and the length are thrown away. Sizes may
// still be refreshed on the way.
double TPirdWindow::uValueCalc()
{
    double r = 0, l = 0;
    return CalcUValue(r, l);
}

void TPirdWindow::Calc(double &uFrm, double &uGlaz, double &interLen, double &ratFrm, double &uGlob)
{
    uFrm = uFrmCalc();
    uGlaz = uGlazCalc();
    uGlob = CalcUValue(ratFrm, interLen);
}

// The stored material counts only with typed frame values; otherwise the standard frame type
// decides. UpdateFromWinDB turns WinFrameCheck on, so the material of the product's group is the
// one shown.
QString TPirdWindow::GetTypeofFrame() const
{
    const TTypeMenuiserie m = WinFrameCheck ? Menuiserie : WinFrameTypeMaterial(WinFrame);
    const int i = int(m) >= 0 && int(m) < TypeMenuiserieCount ? int(m) : 0;
    return TranslateNM(QString::fromLatin1(MenuiserieNames[i]), QString::fromUtf8(MenuiserieFrench[i]));
}

// Reads the eleven dimensions by position from the text separated by semicolons. Missing trailing
// fields read 0, so a short or empty text is accepted. The order here must match the one written
// in UpdSizesFromConstruction.
TPirdWindow::TFrameDims TPirdWindow::ExtractConstruction() const
{
    const QStringList parts = Dims.split(QLatin1Char(';'));
    auto v = [&](int i) { return i < parts.size() ? StrToFloatDefInv(parts.at(i).trimmed(), 0) : 0.0; };
    TFrameDims d;
    d.N1 = v(0);
    d.N2 = v(1);
    d.C1 = v(2);
    d.D1 = v(3);
    d.B1 = v(4);
    d.B2 = v(5);
    d.B3 = v(6);
    d.B4 = v(7);
    d.A1 = v(8);
    d.A2 = v(9);
    d.A3 = v(10);
    return d;
}

// Tests the least that sizes can be derived from: C1 above 0 and a positive sum of D1 and B1. One
// of the two may be 0, so C1 = 120, D1 = 0 and B1 = 140 pass.
bool TPirdWindow::DescribesWindow(const TFrameDims &d)
{
    return d.C1 > 0 && d.D1 + d.B1 > 0;
}

// Stores the dimensions, switches to detailed mode and, when they describe a window, derives area,
// edge length and frame share from them. Dimensions that are still incomplete are stored too, so
// input can go on later.
void TPirdWindow::UpdSizesFromConstruction(const TFrameDims &d)
{
    // The same dimensions keep the form they were stored in: applying them
    // again leaves the file as it was.
    if (!(ExtractConstruction() == d)) {
        QStringList parts;
        // Same order as ExtractConstruction; a change in one needs the same change in the other.
        for (double x : {d.N1, d.N2, d.C1, d.D1, d.B1, d.B2, d.B3, d.B4, d.A1, d.A2, d.A3})
            parts << FloatToStrInv(x);
        Dims = parts.join(QLatin1Char(';'));
    }
    DimType = 1;
    // Without an outer size the window keeps the sizes typed: an area of 0
    // would drop it from every total.
    if (!DescribesWindow(d))
        return;
    // The first two values are cut to whole numbers, so 2.9 counts as 2.
    const TWindowFrameFraction f =
        CalcWindowFrameFraction(int(d.N1), int(d.N2), d.C1, d.D1, d.B1, d.B2, d.B3, d.B4, d.A1, d.A2, d.A3);
    // The divisors fit a change from centimetres to metres: an area of 16800 is stored as 1.68 and
    // an edge of 545 as 5.45. Rounding is to 2 decimals, for the frame share to 3.
    Area = RoundDigits(f.Area / 10000, 2);
    InterLength = RoundDigits(f.GlassEdgeLength / 100, 2);
    RatioFrame = RoundDigits(f.FrameFraction, 3);
}

void TPirdWindow::UpdSizes()
{
    // Looking at the detailed mode before any dimension is given changes
    // nothing stored.
    const TFrameDims d = ExtractConstruction();
    // The test is needed here as well, because UpdSizesFromConstruction sets DimType to 1 before
    // making its own.
    if (DescribesWindow(d))
        UpdSizesFromConstruction(d);
}

// True only when the mode is on and the dimensions suffice. Until then ratFrameCalc and
// interLengthCalc go on with typed or estimated values.
bool TPirdWindow::SizedByDimensions() const
{
    return DimType != 0 && DescribesWindow(ExtractConstruction());
}

// Leaving mode 0 saves the typed sizes together with the dimensions of that moment; coming back to
// 0 uses them up. A change between two other modes leaves the saved values alone.
void TPirdWindow::SetDimType(int type)
{
    if (type == DimType)
        return;
    if (DimType == 0) {
        FTypedSizes = TTypedSizes{Area, RatioFrame, InterLength, ExtractConstruction()};
    } else if (type == 0 && FTypedSizes) {
        // Typed sizes return only if the dimensions were not edited in between. With a typed area
        // of 2, a look at the detailed mode and back gives 2 again; after an edit, the sizes
        // derived from the new dimensions stay.
        if (FTypedSizes->Dims == ExtractConstruction()) {
            Area = FTypedSizes->Area;
            RatioFrame = FTypedSizes->RatioFrame;
            InterLength = FTypedSizes->InterLength;
        }
        FTypedSizes.reset();
    }
    DimType = type;
}

// Group, spacer bar and frame must all match within one product of the producer; finding each of
// them in different products is not enough. Shape, fixed number and the other options are not
// compared.
bool TPirdWindow::WinDBProductChosen() const
{
    if (!(Shd_WinHeight > 0 && Shd_WinWidth > 0) || WinDBWinSpaceBar.isEmpty() || WinDBFrame.isEmpty())
        return false;
    const TWinDBList *db = AppWinDBList();
    const TWinProducer *producer =
        db && !WinDBProducer.isEmpty() ? db->GetWinProducerById(WinDBProducer) : nullptr;
    if (!producer)
        return false;
    // Ids left from another producer, or from a catalogue that changed,
    // name no product.
    for (int i = 0; i < producer->WinWindows.Count(); ++i)
        if (const TWinWindow *product = producer->WinWindows.Objects(i);
            product && product->idGroup == WinDBGroupProd && product->idSpacebar == WinDBWinSpaceBar &&
            product->idFrame == WinDBFrame)
            return true;
    return false;
}

// Switching on saves the values that a product will overwrite, and switching off restores them. It
// does not apply the product itself; UpdateFromWinDB does that. Setting the same state again
// changes nothing, so the saved values cannot be replaced by product values.
void TPirdWindow::SetWinDBProduct(bool product)
{
    if (product == IsWinDBProduct)
        return;
    IsWinDBProduct = product;
    if (product) {
        // Filled by position, so this list must follow the member order of THandValues.
        FHandValues = THandValues{Area,       DimType,          WinFrameCheck, UFrame,   RatioFrameCheck,
                                  RatioFrame, InterLengthCheck, InterLength,   InterPSI, WinGlazingCheck,
                                  Menuiserie, WinGlazing};
        return;
    }
    // Nothing is saved when the window was loaded as a product, since ApplyProjectList drops the
    // saved values; the present ones are then kept.
    if (!FHandValues)
        return;
    const THandValues &v = *FHandValues;
    Area = v.Area;
    DimType = v.DimType;
    WinFrameCheck = v.WinFrameCheck;
    UFrame = v.UFrame;
    RatioFrameCheck = v.RatioFrameCheck;
    RatioFrame = v.RatioFrame;
    InterLengthCheck = v.InterLengthCheck;
    InterLength = v.InterLength;
    InterPSI = v.InterPSI;
    WinGlazingCheck = v.WinGlazingCheck;
    Menuiserie = v.Menuiserie;
    WinGlazing = v.WinGlazing;
    // Comes last because v refers to the object being destroyed here.
    FHandValues.reset();
}

// Writes the product's results into the fields for typed values, so that the normal calculation
// picks them up. An incomplete choice changes nothing. Call SetWinDBProduct first, as it saves
// what gets overwritten here.
void TPirdWindow::UpdateFromWinDB()
{
    if (!WinDBProductChosen())
        return;
    // Width times height of the product: 1.2 by 1.4 gives 1.68.
    Area = Shd_WinWidth * Shd_WinHeight;
    double frameU = UFrame, share = RatioFrame, edge = InterLength, psi = InterPSI;
    CalcWinDBWindowFrame(frameU, share, edge, psi, Shd_WinWidth, Shd_WinHeight, WinDBProducer,
                         WinDBWinSpaceBar, WinDBShape, WinDBFrame, WinDBFixNumber, WinDBPoteauCheck,
                         WinDBHautTraverse);
    // Turning detailed mode off keeps CalcUValue from replacing these sizes with ones from Dims.
    // The check flags set below make uFrmCalc and ratFrameCalc return the stored product values
    // instead of those of the standard type and the step.
    DimType = 0;
    WinFrameCheck = true;
    UFrame = frameU;
    RatioFrameCheck = true;
    RatioFrame = share;
    InterLengthCheck = true;
    InterLength = edge;
    InterPSI = psi;
    // Off, so that uGlazCalc reads the catalogue glazing and not the typed Kie.
    WinGlazingCheck = false;

    const TWinDBList *db = AppWinDBList();
    TWinProducer *producer = db ? db->GetWinProducerById(WinDBProducer) : nullptr;
    if (!producer)
        return;
    // The search runs through the whole list, so if two groups have the same id the last one is
    // used. From here on a missing entry ends the method, with the sizes above already applied.
    TWinGroup *group = nullptr;
    for (int i = 0; i < producer->WinGroups.Count(); ++i)
        if (producer->WinGroups.Objects(i) && producer->WinGroups.Objects(i)->idGroup == WinDBGroupProd)
            group = producer->WinGroups.Objects(i);
    if (!group)
        return;
    Menuiserie = group->Menuiserie;
    TWinSpacebar *spacer = nullptr;
    // Unlike the group search, this one stops at the first match.
    for (int i = 0; i < producer->WinSpacebars.Count() && !spacer; ++i)
        if (producer->WinSpacebars.Objects(i) &&
            producer->WinSpacebars.Objects(i)->idSpacebar == WinDBWinSpaceBar)
            spacer = producer->WinSpacebars.Objects(i);
    if (!spacer)
        return;
    // When the spacer bar yields no glazing, the window keeps the one it had.
    if (TGlazing *g = spacer->getGlazing(AppGlazingList()))
        WinGlazing = g;
}

// Returns the first reason against calculating, or nothing when the window can be calculated. An
// unfinished product is reported before area and glazing, as it is the choice the user has to
// complete.
std::optional<TPirdNotComputed> TPirdWindow::WindowNotComputed() const
{
    if (IsWinDBProduct) {
        // The first part of the product still to choose, by its readiness
        // name.
        const std::pair<bool, const char *> parts[] = {
            {!WinDBProducer.isEmpty(), "WinDBProducer"}, {!WinDBWinSpaceBar.isEmpty(), "WinDBWinSpaceBar"},
            {!WinDBFrame.isEmpty(), "WinDBFrame"},       {Shd_WinHeight > 0, "Shd_WinHeight"},
            {Shd_WinWidth > 0, "Shd_WinWidth"},
        };
        // Follows the order of the table: with a producer chosen and both spacer bar and frame
        // open, the answer names WinDBWinSpaceBar.
        for (const auto &[chosen, name] : parts)
            if (!chosen)
                return TPirdNotComputed{TLCANotComputed::lncProductUnfinished, QString::fromLatin1(name)};
    }
    // Written as a negated comparison so that an area that is not a number is refused along with 0
    // and negative ones.
    if (!(Area > 0))
        return TPirdNotComputed{TLCANotComputed::lncNoArea, QString()};
    // Without glazing its U would count a glazing of U 0, and the LCA
    // would take its glazing from that U.
    if (!WinGlazing && !WinGlazingCheck)
        return TPirdNotComputed{TLCANotComputed::lncNoGlazing, QString()};
    return std::nullopt;
}

// Gives at most one reason. For the LCA a temporary element is filled just to learn whether
// FillLCA objects, and is then dropped.
QList<TPirdNotComputed> TPirdWindow::ComputeNotComputedReasons(TPirdCalc calc)
{
    TLCAElement element;
    const std::optional<TPirdNotComputed> why =
        calc == TPirdCalc::pcPhysics ? WindowNotComputed() : FillLCA(element);
    return why ? QList<TPirdNotComputed>{*why} : QList<TPirdNotComputed>();
}

bool TPirdWindow::IsReadyForCalculus(QString &message)
{
    return ElementReadiness(message);
}

// The key names must stay equal to those in ApplyProjectList, because a key that is not found
// there silently reads as its default. The values saved for leaving product or dimension mode are
// not written.
void TPirdWindow::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString in = indent + QStringLiteral("  ");
    WriteBlockBegin(file, QStringLiteral("PIRDWindow"), indent);
    WriteProjectKey(file, QStringLiteral("name"), name, in, TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(file, QStringLiteral("parentZone"), ParentZone, in);
    WriteProjectKey(file, QStringLiteral("idxList"), IdxList(), in);
    WriteProjectKey(file, QStringLiteral("PresentInReport"), PresentInReport, in);
    WriteProjectKey(file, QStringLiteral("nbObjects"), NbObjects, in);
    WriteProjectKey(file, QStringLiteral("area"), Area, in);
    WriteProjectKey(file, QStringLiteral("renovated"), Renovated, in);
    WriteProjectKey(file, QStringLiteral("winFrameCheck"), WinFrameCheck, in);
    // Stored as an identifier, so the order of TWinFrameType may change without affecting files.
    // The material below is stored as a number, which ties files to the order of TTypeMenuiserie.
    WriteProjectKey(file, QStringLiteral("winFrame"), WinFrameTypeGuid(WinFrame), in);
    WriteProjectKey(file, QStringLiteral("winGlazingCheck"), WinGlazingCheck, in);
    // The key is left out when there is no glazing, and the reader takes its absence to mean none.
    if (WinGlazing)
        WriteProjectKey(file, QStringLiteral("winGlazing"), StripBraces(WinGlazing->UqName()), in);
    WriteProjectKey(file, QStringLiteral("isLCAGlazing"), isLCAGlazing, in);
    WriteProjectKey(file, QStringLiteral("LCAGlazing"), LCAGlazing, in);
    WriteProjectKey(file, QStringLiteral("menuiserie"), int(Menuiserie), in);
    WriteProjectKey(file, QStringLiteral("UFrame"), UFrame, in);
    WriteProjectKey(file, QStringLiteral("ratioFrameCheck"), RatioFrameCheck, in);
    WriteProjectKey(file, QStringLiteral("ratioFrame"), RatioFrame, in);
    WriteProjectKey(file, QStringLiteral("ratioFrameBar"), RatioFrameBar, in);
    WriteProjectKey(file, QStringLiteral("kie"), Kie, in);
    WriteProjectKey(file, QStringLiteral("gp"), Gp, in);
    WriteProjectKey(file, QStringLiteral("tLum"), TLum, in);
    WriteProjectKey(file, QStringLiteral("glzNb"), GlzNb, in);
    WriteProjectKey(file, QStringLiteral("interLength"), InterLength, in);
    WriteProjectKey(file, QStringLiteral("interLengthCheck"), InterLengthCheck, in);
    WriteProjectKey(file, QStringLiteral("interPSI"), InterPSI, in);
    WriteProjectKey(file, QStringLiteral("dimType"), DimType, in);
    WriteProjectKey(file, QStringLiteral("dims"), Dims, in);
    WriteProjectKey(file, QStringLiteral("isWinDBProduct"), IsWinDBProduct, in);
    WriteProjectKey(file, QStringLiteral("winDBProducer"), WinDBProducer, in);
    WriteProjectKey(file, QStringLiteral("winDBGroupProd"), WinDBGroupProd, in);
    WriteProjectKey(file, QStringLiteral("winDBWinSpaceBar"), WinDBWinSpaceBar, in);
    WriteProjectKey(file, QStringLiteral("winDBShape"), WinDBShape, in);
    WriteProjectKey(file, QStringLiteral("winDBFrame"), WinDBFrame, in);
    WriteProjectKey(file, QStringLiteral("winDBFixNumber"), WinDBFixNumber, in);
    WriteProjectKey(file, QStringLiteral("winDBHautTraverse"), WinDBHautTraverse, in);
    WriteProjectKey(file, QStringLiteral("winDBPoteauCheck"), WinDBPoteauCheck, in);
    WriteProjectKey(file, QStringLiteral("winDBSecure"), WinDBSecure, in);
    WriteProjectKey(file, QStringLiteral("winDBSelfCleaning"), WinDBSelfCleaning, in);
    WriteProjectKey(file, QStringLiteral("shd_WinHeight"), Shd_WinHeight, in);
    WriteProjectKey(file, QStringLiteral("shd_WinWidth"), Shd_WinWidth, in);
    WriteProjectKey(file, QStringLiteral("LCAShutter"), LCAShutterGUIDs[LCAShutter], in);
    WriteProjectKey(file, QStringLiteral("Lifespan"), Lifespan, in);
    WriteProjectKey(file, QStringLiteral("LifespanAuto"), LifespanAuto, in);
    WriteProjectKey(file, QStringLiteral("userLCAFrame"), UserLCAFrame, in);
    WriteProjectKey(file, QStringLiteral("userLCAGlazing"), UserLCAGlazing, in);
    WriteProjectKey(file, QStringLiteral("userLCAShutter"), UserLCAShutter, in);
    WriteBlockEnd(file, indent);
    FModified = false;
}

// Sets the window from "key=value" entries. Missing keys get the defaults given here, some of
// which differ from those in Clear: UFrame, for instance, becomes 0 and not 1.9.
void TPirdWindow::ApplyProjectList(const QStringList &l)
{
    // Any integer other than 0 counts as true.
    auto flag = [&](const char *key, bool def) {
        return ProjectListInt(l, QString::fromLatin1(key), def ? 1 : 0) != 0;
    };
    auto num = [&](const char *key, double def) {
        return ProjectListFloat(l, QString::fromLatin1(key), def);
    };
    auto integer = [&](const char *key, int def) { return ProjectListInt(l, QString::fromLatin1(key), def); };
    auto raw = [&](const char *key) { return ProjectListValue(l, QString::fromLatin1(key)); };

    // The saved values belong to the window before loading; keeping them would let a later change
    // of mode restore foreign sizes.
    FHandValues.reset();
    FTypedSizes.reset();
    name = ProjectListText(l, QStringLiteral("name"));
    ParentZone = integer("parentZone", -1);
    SetIdxList(integer("idxList", 1));
    // Only an explicit 0 hides the window from the report; a missing key leaves it present.
    PresentInReport = raw("PresentInReport").trimmed() != QLatin1String("0");
    NbObjects = integer("nbObjects", 1);
    Area = num("area", 1);
    Renovated = flag("renovated", false);
    WinFrameCheck = flag("winFrameCheck", false);
    WinFrame = WinFrameTypeFromGuid(raw("winFrame").trimmed());
    WinGlazingCheck = flag("winGlazingCheck", false);
    // Reset first, so that a missing or unknown identifier ends in no glazing instead of the
    // previous one.
    WinGlazing = nullptr;
    const QString glz = raw("winGlazing").trimmed();
    if (!glz.isEmpty()) {
        // The writer strips the braces, so "abc" is first searched as "{abc}". Only if that fails
        // is the text tried exactly as it stands in the file.
        if (TGlazingList *list = AppGlazingList())
            WinGlazing = list->FindByName(QLatin1Char('{') + StripBraces(glz) + QLatin1Char('}'), false);
        if (!WinGlazing && AppGlazingList())
            WinGlazing = AppGlazingList()->FindByName(glz, false);
    }
    isLCAGlazing = flag("isLCAGlazing", false);
    LCAGlazing = raw("LCAGlazing");
    // A number outside the enumeration falls back to the first material before the cast, so later
    // table lookups stay in range.
    const int men = integer("menuiserie", 0);
    Menuiserie = TTypeMenuiserie(men >= 0 && men < TypeMenuiserieCount ? men : 0);
    UFrame = num("UFrame", 0);
    RatioFrameCheck = flag("ratioFrameCheck", false);
    RatioFrame = num("ratioFrame", 0.25);
    RatioFrameBar = integer("ratioFrameBar", 0);
    Kie = num("kie", 0);
    Gp = num("gp", 0);
    TLum = num("tLum", 0);
    GlzNb = num("glzNb", 1);
    InterLength = num("interLength", 0);
    InterLengthCheck = flag("interLengthCheck", false);
    InterPSI = num("interPSI", 0);
    DimType = integer("dimType", 0);
    Dims = raw("dims");
    IsWinDBProduct = flag("isWinDBProduct", false);
    WinDBProducer = raw("winDBProducer");
    // An empty producer is replaced by the first of the catalogue, as in a new window.
    if (WinDBProducer.isEmpty())
        WinDBProducer = FirstProducerId();
    WinDBGroupProd = raw("winDBGroupProd");
    WinDBWinSpaceBar = raw("winDBWinSpaceBar");
    WinDBShape = integer("winDBShape", 0);
    WinDBFrame = raw("winDBFrame");
    WinDBFixNumber = integer("winDBFixNumber", 0);
    WinDBHautTraverse = num("winDBHautTraverse", 0);
    WinDBPoteauCheck = flag("winDBPoteauCheck", false);
    WinDBSecure = flag("winDBSecure", false);
    WinDBSelfCleaning = flag("winDBSelfCleaning", false);
    Shd_WinHeight = num("shd_WinHeight", 0);
    Shd_WinWidth = num("shd_WinWidth", 0);
    // Stays at no shutter when the identifier is missing or matches none of the four; letter case
    // is ignored.
    LCAShutter = TLCAShutter::lcaShutterNone;
    const QString shutter = raw("LCAShutter").trimmed();
    for (TLCAShutter s : {TLCAShutter::lcaShutterNone, TLCAShutter::lcaShutterAustellStorenMotor,
                          TLCAShutter::lcaShutterLamellenStorenMotor, TLCAShutter::lcaRolladenStorenMotor})
        if (shutter.compare(LCAShutterGUIDs[s], Qt::CaseInsensitive) == 0)
            LCAShutter = s;
    Lifespan = integer("Lifespan", 30);
    LifespanAuto = flag("LifespanAuto", true);
    UserLCAFrame = raw("userLCAFrame");
    UserLCAGlazing = raw("userLCAGlazing");
    UserLCAShutter = raw("userLCAShutter");
}

// Reads the whole block first and applies it afterwards, so the order of the keys in the file does
// not matter.
void TPirdWindow::ReadFromProjectFile(TPirdFileReader &file)
{
    QStringList list;
    ReadProjectBlock(file, list);
    ApplyProjectList(list);
}
