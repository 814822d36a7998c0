/*
 * Runs an external library for one command and turns the program's option records into the plain C
 * records it takes. The module's ShowZEL gathers folder, language, norm and calculation options
 * into a context; TZelLink::ShowZEL loads the library, resolves both entry points, calls Init,
 * then ShowZEL, and unloads. Texts cross over as borrowed UTF-16 pointers, so the QString behind
 * each must live until the calls return.
 */
#include "core/ZelLink.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include "common/Translater.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstring>

// A field without a line here stays zero from the memset, so a new field whose default is not zero
// must be set here.
void InitZelOptionsDefaults(TZELoptions &options)
{
    // Padding bytes are part of a record passed by value: zero them too.
    std::memset(&options, 0, sizeof(options));
    options.meteoId = u"304";
    options.calcNorm = int32_t(TLCANorm::cn2000W);
    options.kappa = 0.9;
    options.enID = 1;
    options.enCover = 1.0;
    options.enEff = 1.0;
    options.ls = 30;
    options.elemType = 0;
    options.maxThickness = 60;

    TZELFinancialOptions &f = options.financial;
    f.energyDefault = 0;
    f.energyKwhPrice = 0.1;
    f.energyKwhYearlyIncrease = 0.02;
    f.energyYearlyMaintenance = 1986.0;
    f.energySysSubv = 0.0;
    f.energySysCost = 71262.0;
    f.energyIsLoan = 1;
    // Equal to energySysCost with a subsidy of 0, so by default the loan covers the whole 71262;
    // change these three together.
    f.energyLoan = 71262.0;
    f.energyLoanNbYears = 30;
    f.energyLoanRate = 0.0325;
    f.matDefaultPrices = 1;
    f.matPrices = nullptr;
    f.matPricesCount = 0;
    f.matIsLoan = 1;
    f.matEquitiesM2 = 0.0;
    f.matLoanNbYears = 30;
    f.matLoanRate = 0.0325;
    f.canton = u"VD";
    f.sre = 1360.0;
    f.factForm = 1.17;
    f.zoneCateg = 1;
}

// Copies field by field, because the two records need not share a layout. Enumerations are cast to
// int32_t to fix their size in the C record. A field added to TLCACalcOptions reaches the library
// only through a new line here.
TZELLCACalcOptions ZelCalcOptions(const TLCACalcOptions &o)
{
    TZELLCACalcOptions c;
    std::memset(&c, 0, sizeof(c));
    c.calcVersion = int32_t(o.calcVersion);
    c.dataVersion = int32_t(o.dataVersion);
    c.ct2032version = int32_t(o.ct2032version);
    c.threshold = int32_t(o.threshold);
    c.useQuickCalc = o.useQuickCalc;

    const TQuickParams &q = o.quickParams;
    TZELQuickParams &cq = c.quickParams;
    cq.intWallType = int32_t(q.intWallType);
    cq.intWallDegree = int32_t(q.intWallDegree);
    cq.intWallNoiseProtect = int32_t(q.intWallNoiseProtect);
    cq.intWallAvgHeight = q.intWallAvgHeight;
    cq.intFloorType = int32_t(q.intFloorType);
    cq.intFloorThickness = int32_t(q.intFloorThickness);
    cq.floorAreaAgainstNH = q.floorAreaAgainstNH;
    cq.nhFloorNb = q.nhFloorNb;
    cq.ugFloorArea = q.ugFloorArea;
    cq.ugFloorNb = q.ugFloorNb;
    cq.useBHE = q.useBHE;
    cq.pvArea = q.pvArea;
    cq.pvPower = q.pvPower;
    cq.stcArea = q.stcArea;
    cq.renovationType = int32_t(q.renovationType);
    cq.renovTechnical.renovHeatProd = q.renovTechnical.renovHeatProd;
    cq.renovTechnical.renovHeatDist = q.renovTechnical.renovHeatDist;
    cq.renovTechnical.renovHeatDiff = q.renovTechnical.renovHeatDiff;
    cq.renovTechnical.renovVentilEvac = q.renovTechnical.renovVentilEvac;
    cq.renovTechnical.renovVentilStd = q.renovTechnical.renovVentilStd;
    cq.renovTechnical.renovVentilCanadian = q.renovTechnical.renovVentilCanadian;
    cq.renovTechnical.renovSanitary = q.renovTechnical.renovSanitary;
    cq.renovTechnical.renovElectrical = q.renovTechnical.renovElectrical;

    c.year = o.year;
    c.useLoss = o.useLoss;
    c.useTransport = int32_t(o.useTransport);
    c.useFixedLifespans = o.useFixedLifespans;
    c.nbReplType = int32_t(o.nbReplType);
    c.useAllZones = o.useAllZones;
    c.useDataManuf = o.useDataManuf;
    c.useDataUser = o.useDataUser;
    c.LuxOpts.avgFloorHeight = o.LuxOpts.avgFloorHeight;
    c.LuxOpts.nbFloors = o.LuxOpts.nbFloors;
    c.LuxOpts.autoIntWall = o.LuxOpts.autoIntWall;
    c.LuxOpts.autoIntFloor = o.LuxOpts.autoIntFloor;
    c.LuxOpts.intWall = int32_t(o.LuxOpts.intWall);
    c.LuxOpts.intFloor = int32_t(o.LuxOpts.intFloor);
    c.LuxOpts.iEco12Method = int32_t(o.LuxOpts.iEco12Method);
    c.is2040OccupPrecrip = o.is2040OccupPrecrip;
    c.is2040FoodShop = o.is2040FoodShop;
    c.doUserData = o.doUserData;
    // Borrows the buffer without copying it: with a temporary as argument the pointer would dangle
    // once the calling expression ends.
    c.indStr = reinterpret_cast<const char16_t *>(o.indStr.utf16());
    c.coffrage = int32_t(o.coffrage);
    c.lifespanMode = int32_t(o.lifespanMode);
    c.smallBuilding = int32_t(o.smallBuilding);
    c.isCorrLimitRenov = o.isCorrLimitRenov;
    return c;
}

// Every return of false comes before Init is called, so the library runs with both entry points
// present or not at all.
bool TZelLink::ShowZEL(const QString &str, const TZelLink::TContext &context)
{
    // Only this very file: no search path, no other names tried.
    const QString fileName = QFileInfo(context.Folder + ZelLibraryName).absoluteFilePath();
    // A folder or a missing file ends here without a message; QLibrary could otherwise go on to
    // try the name with other prefixes and suffixes.
    if (!QFileInfo(fileName).isFile())
        return false;
    QLibrary lib(fileName);
    if (!lib.load())
        return false;

    // Testing ShowError allows a context without one, as calling an empty std::function throws.
    // Callers still have to check for null.
    const auto entry = [&](const char *name) -> QFunctionPointer {
        const QFunctionPointer p = lib.resolve(name);
        if (!p && context.ShowError)
            context.ShowError(QStringLiteral("Error while loading function \"%1\" : %2")
                                  .arg(QLatin1String(name), lib.errorString()));
        return p;
    };
    // resolve gives an untyped address and nothing checks the signature, so TZELInitProc and
    // TZELShowProc must match what the library exports.
    const auto init = reinterpret_cast<TZELInitProc>(entry("Init"));
    if (!init)
        return false;
    const auto show = reinterpret_cast<TZELShowProc>(entry("ShowZEL"));
    if (!show)
        return false;

    // Both texts stay alive (and NUL-terminated) until the calls return.
    const QString folder = context.Folder;
    init(reinterpret_cast<const char16_t *>(folder.utf16()), uint8_t(context.Language));

    TZELoptions options;
    InitZelOptionsDefaults(options);
    // A named copy, since ZelCalcOptions stores a pointer into its indStr that has to hold until
    // show returns.
    const TLCACalcOptions calcOptions = context.CalcOptions;
    const QString xml = str;
    show(reinterpret_cast<const char16_t *>(xml.utf16()), options, int32_t(context.Norm),
         ZelCalcOptions(calcOptions));
    lib.unload();
    return true;
}

// ---- the data module's command ----------------------------------------------

void TdmTormeli::ShowZEL(const QString &str)
{
    // The result of the call is dropped: a missing or unloadable library stays silent, while a
    // missing entry point reaches the user through ShowError.
    TZelLink::TContext context;
    context.Folder = AppFolder();
    context.Language = ActiveLang();
    context.CalcOptions = LCAGetCalcOptions();
    context.Norm = LCAGetCalcNorm();
    context.ShowError = [](const QString &text) { ShowUserError(text); };
    TZelLink::ShowZEL(str, context);
}
