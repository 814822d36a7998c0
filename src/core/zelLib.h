/*
 * The interface of the element-replacement library: a shared library
 * "zelLib.so" in the program folder that proposes replacements for the
 * construction of one opaque element. It is a separate product; this C
 * header is the whole contract between it and the program.
 *
 * Both entry points have C linkage. Texts are NUL-terminated UTF-16 strings
 * owned by the caller and valid for the duration of the call only; the
 * library copies what it keeps. Booleans are bytes holding 0 or 1.
 */
#ifndef VARNOK_ZELLIB_H
#define VARNOK_ZELLIB_H

#include <stdint.h>

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Financial parameters of a replacement. */
typedef struct TZELFinancialOptions {
    uint8_t energyDefault;
    double energyKwhPrice;
    double energyKwhYearlyIncrease;
    double energyYearlyMaintenance;
    double energySysSubv;
    double energySysCost;
    uint8_t energyIsLoan;
    double energyLoan;
    int32_t energyLoanNbYears;
    double energyLoanRate;
    uint8_t matDefaultPrices;
    /* matPricesCount prices; null when there are none. */
    const double *matPrices;
    int32_t matPricesCount;
    uint8_t matIsLoan;
    double matEquitiesM2;
    int32_t matLoanNbYears;
    double matLoanRate;
    const char16_t *canton;
    double sre;
    double factForm;
    int32_t zoneCateg;
} TZELFinancialOptions;

/* Energy parameters of a replacement. */
typedef struct TZELoptions {
    const char16_t *meteoId;
    int32_t calcNorm; /* the LCA norm, 0 Minergie-ECO .. 5 Luxembourg */
    double kappa;
    int32_t enID;
    double enCover;
    double enEff;
    int32_t ls;
    int32_t elemType;
    int32_t maxThickness;
    TZELFinancialOptions financial;
} TZELoptions;

/* The LCA calculation options of the program, member for member;
 * enumerations as their ordinal values. */
typedef struct TZELQuickRenovTechnical {
    uint8_t renovHeatProd;
    uint8_t renovHeatDist;
    uint8_t renovHeatDiff;
    uint8_t renovVentilEvac;
    uint8_t renovVentilStd;
    uint8_t renovVentilCanadian;
    uint8_t renovSanitary;
    uint8_t renovElectrical;
} TZELQuickRenovTechnical;

typedef struct TZELQuickParams {
    int32_t intWallType;
    int32_t intWallDegree;
    int32_t intWallNoiseProtect;
    double intWallAvgHeight;
    int32_t intFloorType;
    int32_t intFloorThickness;
    double floorAreaAgainstNH;
    int32_t nhFloorNb;
    double ugFloorArea;
    int32_t ugFloorNb;
    uint8_t useBHE;
    double pvArea;
    double pvPower;
    double stcArea;
    int32_t renovationType;
    TZELQuickRenovTechnical renovTechnical;
} TZELQuickParams;

typedef struct TZELLuxOpts {
    double avgFloorHeight;
    int32_t nbFloors;
    uint8_t autoIntWall;
    uint8_t autoIntFloor;
    int32_t intWall;
    int32_t intFloor;
    int32_t iEco12Method;
} TZELLuxOpts;

typedef struct TZELLCACalcOptions {
    int32_t calcVersion;
    int32_t dataVersion;
    int32_t ct2032version;
    int32_t threshold;
    uint8_t useQuickCalc;
    TZELQuickParams quickParams;
    int32_t year;
    uint8_t useLoss;
    int32_t useTransport;
    uint8_t useFixedLifespans;
    int32_t nbReplType;
    uint8_t useAllZones;
    uint8_t useDataManuf;
    uint8_t useDataUser;
    TZELLuxOpts LuxOpts;
    uint8_t is2040OccupPrecrip;
    uint8_t is2040FoodShop;
    uint8_t doUserData;
    const char16_t *indStr;
    int32_t coffrage;
    int32_t lifespanMode;
    int32_t smallBuilding;
    uint8_t isCorrLimitRenov;
} TZELLCACalcOptions;

/* "Init": the program folder (with its trailing '/') and the active user
 * interface language (0 French, 1 German, 2 English, 3 Italian). */
typedef void (*TZELInitProc)(const char16_t *folder, uint8_t language);

/* "ShowZEL": the element as XML text, the options, the LCA norm and the LCA
 * calculation options. The library shows its own window and returns when
 * the user closes it. */
typedef void (*TZELShowProc)(const char16_t *xml, TZELoptions options, int32_t norm,
                             TZELLCACalcOptions calcOptions);

#ifdef __cplusplus
}
#endif

#endif /* VARNOK_ZELLIB_H */
