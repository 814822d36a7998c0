#pragma once

// The construction report: the models of the constructions and products to
// print (TMatModels), the window list, the project's addresses, and the two
// report definitions frModels (the report) and frMaterialsLegend (the layer
// legend of the element page). Every caller runs the same sequence:
// PrepareReportModels, then models added (MatModels().AddMatDB,
// AddConstruction, AddWindowsModel), then one of ShowMaterialReport,
// getMaterialReport2 or ShowPirdMaterialReport. A print prepares them
// through TPrintReportModels, which keeps them its own until it ends.
//
// One module exists at a time (ReportModelsModule()); it lives until the
// program ends or ReleaseReportModels.

#include "results/MatModelSources.h"
#include "results/MatModels.h"
#include "results/ReportDataSource.h"
#include "results/ReportDefinition.h"
#include "results/ReportTableSource.h"

#include "common/MemTable.h"
#include "meImpacts/BaseDatatypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TPirdItem;
class TPirdProject;
class TPirdWindow;
class TdmReportModels;

// Which report parts a material report shows.
enum class TMatReportOption {
    matrptO_dialog,  // asked in the report-part dialog
    matrptO_Current, // the stored choice
    matrptO_AllExceptFirstAndComments,
    matrptO_AllExceptFirstAndCommentsAndLCA,
    matrptO_All,
};

// One window of the window list.
struct TWindowsModel {
    QString ConstrName;
    double Crtn_Fraction = 0;
    double Frm_U_Value1 = 0;
    double UValueLin1 = 0;
    QString GlzName;
    double glzGg = 0;
    double glzGp = 0;
    double GlzU = 0;
    QString norme;
    QString producteur;
    QString TypeFrame;
    double UGlobal = 0;
};
using TAWindowsModel = QList<TWindowsModel>;

// The address, then ", " when both parts are there, then postal code and
// city.
QString FormatFullAddress(const TAdresseBlock &address);

// "dfModelsProject": one row of the open project's addresses and comments.
class TModelsProjectSource : public IReportDataSource
{
  public:
    explicit TModelsProjectSource(const TdmReportModels &module) : FModule(module) {}
    QString Name() const override { return QStringLiteral("dfModelsProject"); }
    QStringList FieldNames() const override;
    void First() override { FPos = 0; }
    void Next() override { ++FPos; }
    void Prior() override { FPos = std::max(0, FPos - 1); }
    bool Eof() const override { return FPos > 0; }
    QVariant Value(const QString &fieldName) const override;

  private:
    const TdmReportModels &FModule;
    int FPos = 0;
};

// "dfModelsWindow": the window models in the order they were added.
class TModelsWindowSource : public IReportDataSource
{
  public:
    explicit TModelsWindowSource(const TAWindowsModel &windows) : FWindows(windows) {}
    QString Name() const override { return QStringLiteral("dfModelsWindow"); }
    QStringList FieldNames() const override;
    void First() override { FPos = 0; }
    void Next() override { ++FPos; }
    void Prior() override { FPos = std::max(0, FPos - 1); }
    bool Eof() const override { return FPos >= int(FWindows.size()); }
    // Off a model, or for an unknown field, the value is left invalid.
    QVariant Value(const QString &fieldName) const override;

  private:
    const TAWindowsModel &FWindows;
    int FPos = 0;
};

// The element tables of a building for the element index page. No command
// of the program gives them; a set of the four kinds enables the index.
struct TReportElementTables {
    TMemTable *EnveloppeElements = nullptr;
    TMemTable *LinearBridges = nullptr;
    TMemTable *PonctualBridges = nullptr;
    TMemTable *Windows = nullptr;
    TMemTable *WindowsFrameCalc = nullptr; // optional
    bool Complete() const { return EnveloppeElements && LinearBridges && PonctualBridges && Windows; }
};

class TdmReportModels : public QObject
{
    Q_OBJECT
  public:
    explicit TdmReportModels(QObject *parent = nullptr);
    ~TdmReportModels() override;

    TMatModels &MatModels() { return *FMatModels; }
    const TAWindowsModel &E1Windows() const { return FE1Windows; }
    TReport &frModels() { return *FfrModels; }
    TReport &frMaterialsLegend() { return *FfrMaterialsLegend; }

    // Empties models and windows; the translation is refreshed when the
    // language changed since the last time.
    void Prepare(bool emptyFirst, const TReportElementTables *tables = nullptr);
    void EmptyTables();

    // The model of an element of a project, as the print commands add it:
    // false when its entry of the materials database is not found.
    bool AddElementModel(TPirdItem &item);
    // Always gives an empty text.
    QString AddWindowsModel(TPirdWindow &win);
    static void FillWindowReportRecord(TPirdWindow &win, TWindowsModel &record);

    // The report filled for the parts of the option, or null when there is
    // no model or the dialog was cancelled. RepModOri is always left out.
    TReport *getMaterialReport2(TMatReportOption option, bool emptyTableAfter);
    void ShowMaterialReport(TMatReportOption option, bool emptyTableAfter);
    // The project print: the parts as chosen, RepModOri kept.
    void ShowPirdMaterialReport(TReportChecks checks);
    // True while a print holds the models (TPrintReportModels).
    bool ShowingModels() const { return FShowingModels > 0; }

    void FillReportVariables(TReportChecks checks);
    void UpdateReportTranslation();
    bool HasLCA() const { return FhasLCA; }
    // The language the module was last translated into, -1 before.
    int TranslatedLanguage() const { return FLang; }
    // How often the module was translated (tests).
    int TranslationCount() const { return FTranslations; }
    bool ElementIndexEnabled() const { return FElementIndex; }
    // The translated caption of the LCA material column, before the report
    // adds the program's name to it.
    QString LCAGuiCaption() const { return FLCAGuiCaption; }

    // The open project (null without); tests may set another one.
    TPirdProject *Project() const;
    void SetProject(TPirdProject *project)
    {
        FProject = project;
        FProjectSet = true;
    }
    bool DevMode() const;

    // The picture rules of the report views.
    // The current model's drawing or product picture, the current layer's
    // material swatch, the current section's condensation diagram.
    QImage ModelUpdateConstructionPict() const;
    QImage ModelUpdateLayerPict() const;
    QImage ModelUpdateGlaserPict() const;

    static QString QuotedFlag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

  private:
    friend class TPrintReportModels;
    void AssignElementsDS(const TReportElementTables *tables);

    std::unique_ptr<TMatModels> FMatModels;
    std::unique_ptr<TMatModelsSources> FModelSources;
    TAWindowsModel FE1Windows;
    TModelsProjectSource FProjectSource{*this};
    TModelsWindowSource FWindowSource{FE1Windows};
    // Stand-by and bound sources of the element index.
    TMemTable FEmptyTable;
    std::vector<std::unique_ptr<TMemTableSource>> FElementSources;
    TReport *FfrModels = nullptr;
    TReport *FfrMaterialsLegend = nullptr;
    QString FLCAGuiCaption;
    int FLang = -1;
    int FTranslations = 0;
    bool FhasLCA = false;
    bool FElementIndex = false;
    TPirdProject *FProject = nullptr;
    bool FProjectSet = false;
    int FShowingModels = 0;
};

// The module, created by the first PrepareReportModels.
TdmReportModels *ReportModelsModule();
// Creates the module when needed and prepares it.
TdmReportModels &PrepareReportModels(bool emptyFirst, const TReportElementTables *tables = nullptr);
// Frees the module (program end, tests).
void ReleaseReportModels();

// The models of a print, prepared (emptied) for it and kept its own while
// this lives: from their preparing until the print's document closes. Its
// selection dialog and its preview run the event loop, and the element
// page's preview falling due then would put the focused element's models in
// their place; it waits instead (ShowingModels). Prints nest.
class TPrintReportModels
{
  public:
    TPrintReportModels();
    ~TPrintReportModels();
    TPrintReportModels(const TPrintReportModels &) = delete;
    TPrintReportModels &operator=(const TPrintReportModels &) = delete;

    TdmReportModels &Module() const { return FModule; }

  private:
    TdmReportModels &FModule;
};

// The two definitions, built over the module's sources.
void BuildModelsReport(TReport &report, TdmReportModels &module);
void BuildMaterialsLegendReport(TReport &report, TdmReportModels &module);
