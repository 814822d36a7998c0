#pragma once

// The LCA report data module: the project LCA report (frLCAMinergieECO),
// the composite it is shown from (frComposite), the LCA report of one
// element (frLCAPird), the tables and sources that feed them and the three
// gauge descriptions painted into the report's chart pictures.
//
// FillLCAReport turns an LCAreport document into report variables, the rows
// of the eight project tables and the gauges; the model pages walk the
// document through the report datasets. The layout of the reports and the
// rules that switch their blocks on and off live in LCAReportLayout.cpp.
//
// Exceptions are not caught here: a malformed number of the document ends
// the fill, and the print command reports the print as failed.

#include "results/ChartSpec.h"
#include "results/ReportDatasets.h"
#include "results/ReportEngine.h"
#include "results/ReportTableSource.h"

#include "common/MemTable.h"
#include "meImpacts/LCAInventory.h"
#include "meImpacts/LCATypes.h"
#include "meImpacts/Luxembourg.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class XmlElement;
class TPirdProject;

// What the fill reads of the open project: its effective data version, its
// effective calculation version and the calculation version of its
// effective calculation options. From the central data module when there
// is one, else from the LCA reference data and the options passed.
struct TLCAReportProjectVersions {
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62;
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2023;
    TLCACalcVersion optionsCalcVersion = TLCACalcVersion::verMECO2023;
};

class TdmReportLCA : public QObject
{
    Q_OBJECT
  public:
    explicit TdmReportLCA(QObject *parent = nullptr);
    ~TdmReportLCA() override;

    // Fills the project report and previews it from the composite; the
    // document goes to the clipboard. The pages are filled from
    // `printedXml`, the same document written with its printed figures
    // (TLCAReportXmlContext::printedFigures), or from the document itself
    // when that is empty.
    void ShowReport(const QString &xmlString, bool full, TIndPos indpos1, TIndPos indpos2, int unitType,
                    bool showAllTotals, bool showLimits, TLCANorm norm, const TLCACalcOptions &opts,
                    const QString &printedXml = QString());
    // Fills and prepares frLCAMinergieECO into Prepared() without showing it.
    void PrepareReport(const QString &xmlString, bool full, TIndPos indpos1, TIndPos indpos2, int unitType,
                       bool showAllTotals, bool showLimits, TLCANorm norm, const TLCACalcOptions &opts);
    // Fills the element report from an LCAreportElement document and
    // previews it.
    void ShowPirdReport(const QString &xmlString);
    // The element report's variables only (what ShowPirdReport sets).
    void FillPirdReport(const QString &xmlString);

    // The Luxembourg material rating of a building: fills frLuxEco and
    // taLuxElems, copies the report into the composite and previews it.
    // Without an open project the rating dates and the expert are empty.
    void ShowLenozReport(const TLuxEcoResult &res, double An, double surfEnv, bool isReno,
                         const TLCALuxOpts &luxOpts);
    // The concrete calculator's report: the recipe and the inventory of
    // 1 m³ (calculated), the elimination of 1 kg and the recipe variables as
    // name and value pairs (none when sl is null). Fills frConcrete and
    // kbmReportInventory, copies the report into the composite and previews
    // it.
    void ShowConcreteReport(const TLCAInventory &inv, const TLCAImpact &impElim,
                            const QList<QPair<QString, QString>> *sl);
    // One row of kbmReportInventory: the entry's name, the quantity given,
    // its unit and unit impacts as texts.
    void FillInventoryReportTable(const TLCAEntry &entry, double quantity);
    // A unit impact: "0.###" from 0.01 up, a two-decimal mantissa and a power
    // of ten below (0 included); the user's decimal separator.
    static QString FormatInventoryValue(double x);
    // Three significant digits in exponent form, the shortest exponent.
    static QString FormatCbioValue(double x);

    // Empties the information texts of the norm sheet; the norm is not read.
    void SetReportNorm(TLCANorm aNorm);

    static bool UseTwoIndicators(TLCANorm norm, TLCACalcVersion calcVersion, TIndPos indpos1,
                                 TIndPos indpos2);
    static QString CoffrageName(TLCACoffrage value);

    void EmptyReportTables();
    void LoadCustomerPictures();
    void TranslateIfLanguageChanged();

    TReport &frLCAMinergieECO() { return *FLCAMinergieECO; }
    TReport &frLCAPird() { return *FLCAPird; }
    TReport &frLuxEco() { return *FLuxEco; }
    TReport &frLCAnorm() { return *FLCAnorm; }
    TReport &frConcrete() { return *FConcrete; }
    // The composite of the last ShowReport.
    const TReportDocument &frComposite() const { return FComposite; }
    // The pages of the last PrepareReport.
    const TReportDocument &Prepared() const { return FPrepared; }

    TMemTable &kbmAffectations() { return *FTables[0]; }
    TMemTable &kbmEnvs() { return *FTables[1]; }
    TMemTable &kbmInternalWalls() { return *FTables[2]; }
    TMemTable &kbmNhElements() { return *FTables[3]; }
    TMemTable &kbmTechnical() { return *FTables[4]; }
    TMemTable &kbmEnergy() { return *FTables[5]; }
    TMemTable &kbmElemRes() { return *FTables[6]; }
    TMemTable &kbmPrepWork() { return *FTables[7]; }
    TMemTable &taLuxElems() { return FLuxElems; }
    TMemTable &kbmReportInventory() { return FReportInventory; }

    const TChartSpec &Chart1() const { return FChart1; }
    const TChartSpec &Chart2() const { return FChart2; }
    const TChartSpec &ChartMinergie() const { return FChartMinergie; }
    // Whether the last fill drew the Minergie gauge.
    bool ChartMinergieDrawn() const { return FChartMinergieDrawn; }

    // Where the project's versions come from (tests replace it).
    std::function<TLCAReportProjectVersions(const TLCACalcOptions &)> ProjectVersions;
    // The project whose rating date and expert the Luxembourg report shows:
    // the central data module's open project by default (tests replace it).
    std::function<const TPirdProject *()> LenozProject;

    int Lang() const { return FLang; }

  private:
    void FillLCAReport(TReport &report, const QString &xmlString, bool full, TIndPos indpos1, TIndPos indpos2,
                       int unitType, bool showAllTotals, bool showLimits, TLCANorm norm,
                       const TLCACalcOptions &opts);
    void BuildLCAMinergieECO();
    void BuildLCAPird();
    void BuildLuxEco();
    void BuildLCAnorm();
    void BuildConcrete();
    void PutLogos();
    void AddElementRow(TMemTable &table, const XmlElement &element);
    void AddTechnicalRow(TMemTable &table, const XmlElement &element);
    void AddPrepWorkRow(TMemTable &table, const XmlElement &element);
    void AddEnergyRow(TMemTable &table, const XmlElement &element);
    void AddTotalRow(TMemTable &table, const XmlElement &element);
    XmlElement *FindModelById(const QString &id) const;

    TReport *FLCAMinergieECO;
    TReport *FLCAPird;
    TReport *FLuxEco;
    TReport *FLCAnorm;
    TReport *FConcrete;
    TReportDocument FComposite;
    TReportDocument FPrepared;
    std::vector<std::unique_ptr<TMemTable>> FTables;
    std::vector<std::unique_ptr<TMemTableSource>> FTableSources;
    TMemTable FLuxElems;
    std::unique_ptr<TMemTableSource> FLuxElemsSource;
    // The rounded totals of the last Luxembourg report by variable name,
    // and what its point rules divide by.
    QHash<QString, double> FLuxTotals;
    double FLuxSurfEnv = 0;
    double FLuxMaxIeco12Pts = 0;
    TMemTable FReportInventory;
    std::unique_ptr<TMemTableSource> FReportInventorySource;
    TLCAReportDatasets FDatasets;
    TChartSpec FChart1, FChart2, FChartMinergie;
    bool FChartMinergieDrawn = false;
    QStringList FIndAbr; // N1..N4 of the last fill
    int FLang = -1;
};

// The program's instance, created after the LCA reference data; null until
// then.
extern TdmReportLCA *dmReportLCA;
