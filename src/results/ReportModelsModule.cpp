/*
 * Fills and shows the construction report and the layer legend from one module object, gModule.
 * PrepareReportModels creates it on first use, empties the old models if asked, binds the element
 * tables and refreshes the translation; callers then add elements and windows, and last ask for
 * the report. The two TReport objects read live sources over the model set, the window list and
 * the project, so the models have to stay until the report has been shown. FillReportVariables
 * turns the chosen report parts into the flags and texts of frModels and runs before each showing.
 */
#include "results/ReportModelsModule.h"

#include "results/ReportEngine.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "materials/Glazings.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QScopeGuard>

namespace
{

// The position of a name here is the case number in TModelsProjectSource::Value: proj_company is 0
// and rem_comment1 is 17, which the default branch answers. A name inserted or moved needs the
// same change in that switch.
const QStringList kProjectFields =
    QStringLiteral("proj_company,proj_FullAdresse,owner_company,owner_firstlastname,"
                   "owner_tel,owner_fax,owner_EMail,owner_FullAdresse,auth_company,"
                   "auth_firstlastname,auth_tel,auth_fax,auth_EMail,auth_FullAdresse,"
                   "rem_title0,rem_comment0,rem_title1,rem_comment1")
        .split(QLatin1Char(','));

// Positions 0 (idModel) to 13 (UGlobal) are the case numbers of TModelsWindowSource::Value, so
// list and switch change together.
const QStringList kWindowFields = {
    QStringLiteral("idModel"),    QStringLiteral("GlzName"),       QStringLiteral("glzGg"),
    QStringLiteral("glzGp"),      QStringLiteral("GlzU"),          QStringLiteral("norme"),
    QStringLiteral("producteur"), QStringLiteral("Crtn_Fraction"), QStringLiteral("Frm_U_Value1"),
    QStringLiteral("UValueLin1"), QStringLiteral("TypeFrame"),     QStringLiteral("ConstrName"),
    QStringLiteral("F"),          QStringLiteral("UGlobal")};

// Gives the position of the first match, or -1 when the name is not in the list; both Value
// methods build their switch on this number.
int IndexOfNoCase(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Set by PrepareReportModels; cleared by the module's own destructor as well as by
// ReleaseReportModels, so it does not point at a deleted module.
TdmReportModels *gModule = nullptr;

// The short name of the LCA database the data version belongs to.
QString ConnectedLCADatabase()
{
    if (!dmTormeli)
        return LCADataBaseShortNames[TLCADataBase::dbKBOB];
    const TLCADataVersion version = dmTormeli->LCAGetDataVersion();
    // Databases are tried in enum order and the first whose version set holds the current version
    // wins; a version found in none falls back to dbKBOB, as does a missing dmTormeli.
    for (int i = 0; i < EnumCount<TLCADataBase>(); ++i) {
        const auto db = FromOrd<TLCADataBase>(i);
        if (LCADataBaseDataVersions[db].contains(version))
            return LCADataBaseShortNames[db];
    }
    return LCADataBaseShortNames[TLCADataBase::dbKBOB];
}

} // namespace

QString FormatFullAddress(const TAdresseBlock &address)
{
    const QString a = TrimBlanks(address.anAdresse);
    // The outer trim removes the joining blank when one part is missing: "1000" and "Bern" give
    // "1000 Bern", an empty postal code gives just "Bern", and two empty parts give an empty text,
    // so no comma follows the address.
    const QString b = TrimBlanks(TrimBlanks(address.PostalCode) + QLatin1Char(' ') + address.city);
    QString result = a;
    if (!a.isEmpty() && !b.isEmpty())
        result += QStringLiteral(", ");
    return result + b;
}

// ---------------------------------------------------------------------------
// Sources

QStringList TModelsProjectSource::FieldNames() const
{
    return kProjectFields;
}

QVariant TModelsProjectSource::Value(const QString &fieldName) const
{
    // The source has a single row, at position 0; once Next has moved past it there is no value at
    // all, unlike the empty text of the cases below.
    if (FPos != 0)
        return {};
    const int i = IndexOfNoCase(kProjectFields, fieldName);
    // In developer mode an unknown field shows itself in the print, for example "UNK:
    // project.foo"; otherwise it prints as nothing.
    if (i < 0)
        return FModule.DevMode() ? QStringLiteral("UNK: project.") + fieldName : QString();
    const TPirdProject *p = FModule.Project();
    if (!p)
        return QString();
    const TAdresseBlock &proj = p->ProjectAddr;
    const TAdresseBlock &owner = p->OwnerAddr;
    const TAdresseBlock &auth = p->AuthorAddr;
    switch (i) {
    case 0:
        return proj.company;
    case 1:
        return FormatFullAddress(proj);
    case 2:
        return owner.company;
    case 3:
        return owner.firstlastname;
    case 4:
        return owner.tel;
    case 5:
        return owner.fax;
    case 6:
        return owner.EMail;
    case 7:
        return FormatFullAddress(owner);
    case 8:
        return auth.company;
    case 9:
        return auth.firstlastname;
    case 10:
        return auth.tel;
    case 11:
        return auth.fax;
    case 12:
        return auth.EMail;
    case 13:
        return FormatFullAddress(auth);
    case 14:
        return p->CommentTitle0;
    case 15:
        return p->CommentContain0;
    case 16:
        return p->CommentTitle1;
    // Only index 17, rem_comment1, gets here, because unknown names have already returned above.
    default:
        return p->CommentContain1;
    }
}

QStringList TModelsWindowSource::FieldNames() const
{
    return kWindowFields;
}

QVariant TModelsWindowSource::Value(const QString &fieldName) const
{
    // Next moves on without a limit and the list can be emptied under the source, so the position
    // is checked at each read.
    if (FPos < 0 || FPos >= int(FWindows.size()))
        return {};
    const TWindowsModel &w = FWindows[FPos];
    // Windows are numbered from 1 in the order they were added: position 0 gives "(F1)" in F, and
    // idModel ends in the same mark, as in "Door - (F1)".
    const QString k = QString::number(FPos + 1);
    switch (IndexOfNoCase(kWindowFields, fieldName)) {
    case 0:
        return w.ConstrName + QStringLiteral(" - (F") + k + QLatin1Char(')');
    case 1:
        return w.GlzName;
    case 2:
        return w.glzGg;
    case 3:
        return w.glzGp;
    case 4:
        return w.GlzU;
    case 5:
        return w.norme;
    case 6:
        return w.producteur;
    case 7:
        return w.Crtn_Fraction;
    case 8:
        return w.Frm_U_Value1;
    case 9:
        return w.UValueLin1;
    case 10:
        return w.TypeFrame;
    case 11:
        return w.ConstrName;
    case 12:
        return QStringLiteral("(F") + k + QLatin1Char(')');
    case 13:
        // Rounded only for the print; the record keeps the full value.
        return TdmTormeli::RoundDecimals(w.UGlobal, 2);
    // IndexOfNoCase gives -1 for an unknown name, which ends here as an invalid value.
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------
// The module

TdmReportModels::TdmReportModels(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmReportModels"));
    // The models have to exist before FModelSources, which is built over them. The member order in
    // the class also matters: FModelSources is declared later and so is destroyed first.
    FMatModels = std::make_unique<TMatModels>(MatModelViews::DisplayPictureW, MatModelViews::DisplayPictureH,
                                              MatModelViews::imMatW, MatModelViews::imMatH,
                                              MatModelViews::BTKPictureW, MatModelViews::BTKPictureH,
                                              MatModelViews::GlaserPictureW, MatModelViews::GlaserPictureH);
    FModelSources = std::make_unique<TMatModelsSources>(*FMatModels);
    FEmptyTable.setObjectName(QStringLiteral("taFakeEnv"));
    FEmptyTable.Open();

    // Both reports are children of this QObject, so the base class deletes them, after the
    // module's own members and with them the sources have gone.
    FfrModels = new TReport(this);
    FfrModels->setObjectName(QStringLiteral("frModels"));
    FfrMaterialsLegend = new TReport(this);
    FfrMaterialsLegend->setObjectName(QStringLiteral("frMaterialsLegend"));
    // Both reports get the same source objects, so they share the row positions: walking a source
    // for one report moves it for the other too.
    for (TReport *r : {FfrModels, FfrMaterialsLegend}) {
        r->SetDataSource(QStringLiteral("dfModelsWall"), &FModelSources->dfModelsWall);
        r->SetDataSource(QStringLiteral("dfModelsSections"), &FModelSources->dfModelsSections);
        r->SetDataSource(QStringLiteral("dfModelsLayers"), &FModelSources->dfModelsLayers);
        r->SetDataSource(QStringLiteral("dfModelsGlaser"), &FModelSources->dfModelsGlaser);
        r->SetDataSource(FProjectSource.Name(), &FProjectSource);
        r->SetDataSource(FWindowSource.Name(), &FWindowSource);
    }
    // Needs both reports to exist, because it registers the five element sources on each; without
    // tables they all stand on FEmptyTable.
    AssignElementsDS(nullptr);
    BuildModelsReport(*FfrModels, *this);
    BuildMaterialsLegendReport(*FfrMaterialsLegend, *this);
    // The program logo in every logo view of the report.
    const QImage logo = TReportServices::GetLogo();
    // Looks for imLogo0 to imLogo10; numbers without a view are skipped.
    for (int i = 0; i <= 10; ++i)
        if (TReportView *v = FfrModels->FindView(QStringLiteral("imLogo%1").arg(i)))
            v->Picture = logo;
    // Keeps the caption of the definition until UpdateReportTranslation reads the translated one.
    if (TReportView *v = FfrModels->FindView(QStringLiteral("me__LCArep_MaterialGUIKBob")))
        FLCAGuiCaption = v->Text;
}

TdmReportModels::~TdmReportModels()
{
    // The check keeps the destruction of some other instance from clearing the pointer to the
    // shared one.
    if (gModule == this)
        gModule = nullptr;
}

TPirdProject *TdmReportModels::Project() const
{
    // FProjectSet tells "set to null" from "not set": after SetProject(nullptr) the answer is null
    // even while dmTormeli has a project open.
    if (FProjectSet)
        return FProject;
    return dmTormeli ? dmTormeli->project() : nullptr;
}

bool TdmReportModels::DevMode() const
{
    return dmTormeli && dmTormeli->devVersion();
}

void TdmReportModels::AssignElementsDS(const TReportElementTables *tables)
{
    // Only a full set of element tables prints the index; otherwise every
    // element source stands by on an empty table and models carry no
    // number prefix.
    static const char *const names[5] = {"dfEnveloppeElementsForMod", "dfThermaLinearbridge",
                                         "dfThermalPonctuelBridge", "dfWindows", "dfWindowsFrameCalc"};
    FElementIndex = tables && tables->Complete();
    // This frees the old sources while both reports still hold pointers to them. The loop below
    // binds the same five names again, so no report may run between here and its end.
    FElementSources.clear();
    TMemTable *given[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    if (FElementIndex) {
        given[0] = tables->EnveloppeElements;
        given[1] = tables->LinearBridges;
        given[2] = tables->PonctualBridges;
        given[3] = tables->Windows;
        given[4] = tables->WindowsFrameCalc;
    }
    for (int i = 0; i < 5; ++i) {
        // A table not given is replaced by the empty one. With the four required tables but no
        // WindowsFrameCalc, the index is enabled and dfWindowsFrameCalc simply has no rows.
        TMemTable &table = given[i] ? *given[i] : FEmptyTable;
        FElementSources.push_back(std::make_unique<TMemTableSource>(QString::fromLatin1(names[i]), table));
        // The raw pointer stays good when the vector grows, since only the unique_ptr moves and
        // not the source it owns.
        FfrModels->SetDataSource(QString::fromLatin1(names[i]), FElementSources.back().get());
        FfrMaterialsLegend->SetDataSource(QString::fromLatin1(names[i]), FElementSources.back().get());
    }
    FMatModels->SetShowModelPrefix(FElementIndex);
}

void TdmReportModels::Prepare(bool emptyFirst, const TReportElementTables *tables)
{
    // With emptyFirst false the models and windows already added stay, and new ones are appended
    // to them.
    if (emptyFirst)
        EmptyTables();
    // Runs on each Prepare, so a call without tables switches off an element index that an earlier
    // call had enabled.
    AssignElementsDS(tables);
    UpdateReportTranslation();
}

void TdmReportModels::EmptyTables()
{
    FMatModels->Clear();
    // Emptied in place: FWindowSource refers to this very list and sees the change at once.
    FE1Windows.clear();
}

void TdmReportModels::UpdateReportTranslation()
{
    const int lang = AppTexts().ActiveLang();
    // Prepare comes here before each report, so an unchanged language has to cost nothing. FLang
    // starts at -1, which stands for "not translated yet".
    if (FLang == lang)
        return;
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateDatamodule(this, true);
    FLang = lang;
    ++FTranslations;
    // Has to follow TranslateDatamodule, or the caption would still be in the previous language.
    if (TReportView *v = FfrModels->FindView(QStringLiteral("me__LCArep_MaterialGUIKBob")))
        FLCAGuiCaption = v->Text;
    // These two views get computed texts in place of their translated ones, so this step comes
    // after the translation, which would otherwise overwrite them.
    if (dmTormeli) {
        TReportServices &services = dmTormeli->ReportServices();
        if (TReportView *v = FfrModels->FindView(QStringLiteral("meApplicationTitle")))
            v->Text = services.FormatRPTApplicationTitle(-1);
        if (TReportView *v = FfrModels->FindView(QStringLiteral("MeReportfrom")))
            v->Text = services.FormatRPTApplicationOwner(-1);
    }
    FMatModels->TranslateModelCaptions();
}

QString TdmReportModels::AddWindowsModel(TPirdWindow &win)
{
    TWindowsModel record;
    FillWindowReportRecord(win, record);
    // The place in the list becomes the window's printed number, so the order of the calls decides
    // which window is F1, F2 and so on.
    FE1Windows.append(record);
    return QString();
}

void TdmReportModels::FillWindowReportRecord(TPirdWindow &win, TWindowsModel &record)
{
    // Starts from the defaults, so nothing of an earlier window survives in a reused record. A
    // window with neither WinGlazingCheck nor WinGlazing keeps empty glazing texts and zeros.
    record = TWindowsModel();
    record.ConstrName = win.name;
    record.Crtn_Fraction = 0;
    record.Frm_U_Value1 = win.uFrmCalc();
    record.UValueLin1 = win.InterPSI;
    // With this check set no table is searched: the texts are "-", Gg is 0, and Gp and the U value
    // come from the window itself, even if WinGlazing is there too.
    if (win.WinGlazingCheck) {
        record.GlzName = QStringLiteral("-");
        record.glzGg = 0;
        record.glzGp = win.Gp;
        record.GlzU = win.uGlazCalc();
        record.norme = QStringLiteral("-");
        record.producteur = QStringLiteral("-");
    } else if (win.WinGlazing) {
        TMemTable *table = dmTormeli ? dmTormeli->taGlazings() : nullptr;
        // A closed table or an id that is not found leaves the name, norm and supplier empty; the
        // numbers below are filled all the same. A successful Locate leaves the shared glazing
        // table standing on this row.
        if (table && table->Active() &&
            table->Locate(QStringLiteral("uqId"), win.WinGlazing->UqName(), loCaseInsensitive)) {
            record.GlzName = table->FieldByName(QStringLiteral("name"))->AsString();
            record.norme = table->FieldByName(QStringLiteral("Norme"))->AsString();
            record.producteur = table->FieldByName(QStringLiteral("Supplier"))->AsString();
        }
        // The table names the glazing; its numbers come from the glazing
        // and the window.
        record.glzGg = win.WinGlazing->FData.Gg;
        record.glzGp = win.WinGlazing->FData.Gp;
        record.GlzU = win.uGlazCalc();
    }
    record.TypeFrame = win.GetTypeofFrame();
    record.UGlobal = win.uValueCalc();
}

// Works on frModels only; the legend gets no variables here. Variables stay on the report from one
// run to the next, so each flag is written when it is off as well, or a part shown last time would
// show again.
void TdmReportModels::FillReportVariables(TReportChecks checks)
{
    TReportVariables &v = FfrModels->Variables;
    const TPirdProject *project = Project();
    // What the preview's title bar and the PDF call the report.
    FfrModels->ReportName =
        AppTexts().Translate(QStringLiteral("ModelsReportName"), QStringLiteral("Rapport des constructions"));
    auto flag = [&v](const char *name, bool on) {
        v.Set(QString::fromLatin1(name), TReportValue::FromFlag(on));
    };
    v.Set(QStringLiteral("showElemOpts"), TReportValue::FromNumber(1));
    flag("showWindowGlobalUVal", true);
    // The remarks page needs the check and a project with at least one of its two comments, so
    // that it does not print empty.
    flag("showRemPage", checks.contains(TReportCheck::RepPIRDComments) && project &&
                            (project->hasComment0() || project->hasComment1()));
    flag("isOri", checks.contains(TReportCheck::RepModOri));
    v.Set(QStringLiteral("isOri16"), TReportValue::FromNumber(0));
    v.Set(QStringLiteral("showShadings"), TReportValue::FromNumber(0));
    flag("showFirstPage", checks.contains(TReportCheck::RepPIRDFirst));
    v.SetText(QStringLiteral("ApplicationName"), TdmTormeli::ApplicationName());
    v.SetText(QStringLiteral("ProjectName"), project ? project->ProjectAddr.company : QString());
    // Indicators 1 to 4 get four texts each, LCAind1 to LCAname4, sixteen in all. Without dmLCA
    // they are set to empty texts and so still exist for the report.
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        v.SetText(QStringLiteral("LCAind") + n,
                  dmLCA ? dmLCA->GetIndicatorNameAndUnit(k, true, true, false) : QString());
        v.SetText(QStringLiteral("LCAabr") + n, dmLCA ? dmLCA->GetIndicatorName(k) : QString());
        v.SetText(QStringLiteral("LCAunit") + n,
                  dmLCA ? dmLCA->GetIndicatorUnit(k, true, true, false, false) : QString());
        v.SetText(QStringLiteral("LCAname") + n, dmLCA ? dmLCA->GetIndicatorFullName(k) : QString());
    }
    v.SetText(QStringLiteral("LCADB"), ConnectedLCADatabase());
    // Kept in a member too, for HasLCA, which callers can ask after the fill.
    FhasLCA = checks.contains(TReportCheck::RepModLCA);
    flag("showLCA", FhasLCA);
    flag("showUDyn", checks.contains(TReportCheck::RepModUDyn));
    flag("showUDeph", checks.contains(TReportCheck::RepModDeph));
    flag("showGlaser", checks.contains(TReportCheck::RepHum));
    if (checks.contains(TReportCheck::RepModUDyn))
        FMatModels->SetShowUDyn(true);
    if (dmTormeli)
        if (TReportView *m = FfrModels->FindView(QStringLiteral("meFilenameIs")))
            m->Text = dmTormeli->ReportServices().FormatRPTProjectFilename(QStringLiteral("."), -1);
    // The footer texts, empty until the program's services answer them.
    for (const char *name :
         {"ApplicationNameVersion", "ApplicationOwner", "projectfilename", "GlobalJustification"})
        if (!v.Contains(QString::fromLatin1(name)))
            v.SetText(QString::fromLatin1(name), QString());
    AddFastReportVariables(FfrModels,
                           {TCommonReportVariable::vfrAppTitle, TCommonReportVariable::vfrAppOwner,
                            TCommonReportVariable::vfrProjfilename, TCommonReportVariable::vfrGlobalJust});
}

TReport *TdmReportModels::getMaterialReport2(TMatReportOption option, bool emptyTableAfter)
{
    // Only the models count: a list of windows alone gives no report. The test stands before the
    // switch so that the dialog does not open for nothing.
    if (FMatModels->RecordCount() == 0)
        return nullptr;
    // The fixed options start from all parts and take some away; the dialog and the stored choice
    // replace the whole set. matrptO_AllExceptFirstAndCommentsAndLCA, for instance, ends with
    // showFirstPage, showRemPage and showLCA off.
    TReportChecks checks = TReportChecks::All();
    switch (option) {
    case TMatReportOption::matrptO_dialog:
        // Without dmTormeli there is no dialog to ask, which counts as a cancelled one.
        if (!dmTormeli || !dmTormeli->ReportServices().SelectPirdReportOptions(false, false))
            return nullptr;
        checks = dmTormeli->ReportServices().GetReportChecks();
        break;
    case TMatReportOption::matrptO_Current:
        checks = dmTormeli ? dmTormeli->ReportServices().GetReportChecks() : TReportChecks();
        break;
    case TMatReportOption::matrptO_AllExceptFirstAndComments:
        checks.remove(TReportCheck::RepPIRDFirst);
        checks.remove(TReportCheck::RepPIRDComments);
        break;
    case TMatReportOption::matrptO_AllExceptFirstAndCommentsAndLCA:
        checks.remove(TReportCheck::RepPIRDFirst);
        checks.remove(TReportCheck::RepPIRDComments);
        checks.remove(TReportCheck::RepModLCA);
        break;
    case TMatReportOption::matrptO_All:
        break;
    }
    // Done after the switch, so that it holds for the stored and the dialog choice as well: isOri
    // is off in every report made here.
    checks.remove(TReportCheck::RepModOri);
    FillReportVariables(checks);
    if (emptyTableAfter)
        EmptyTables();
    return FfrModels;
}

void TdmReportModels::ShowMaterialReport(TMatReportOption option, bool emptyTableAfter)
{
    // Passes false because the report reads the models while it is being shown; they are emptied
    // only afterwards, and also when no report came.
    if (TReport *report = getMaterialReport2(option, false))
        ShowReport(*report);
    if (emptyTableAfter)
        EmptyTables();
}

bool TdmReportModels::AddElementModel(TPirdItem &item)
{
    // The database has to be loaded before getMatDBInfos can look up the entry. Both failures
    // return before anything has been added.
    if (!item.LoadMatDB(true))
        return false;
    QString country, entryName;
    int variation = 0;
    TBasicMaterialDB *entry = item.getMatDBInfos(country, entryName, variation);
    if (!entry)
        return false;
    // Its LCA is the element's own, as its page and the building count it.
    TLCAElement record;
    // The record is filled here, lent to AddMatDB by address and released right after. A return
    // put in between would skip FreeLCAElement.
    item.FillLCA(record);
    FMatModels->AddMatDB(entry, country, variation, item.Getcalcoptions(), item.caption(),
                         item.GlaserWantedMonth, item.GlaserDrawOpt, &record,
                         item.NotComputedFor(TPirdCalc::pcPhysics));
    FreeLCAElement(record);
    return true;
}

// Does not ask whether there are models, unlike getMaterialReport2, so the report is shown without
// any as well.
void TdmReportModels::ShowPirdMaterialReport(TReportChecks checks)
{
    // The models go, whether the report came or failed.
    const auto emptied = qScopeGuard([this] { EmptyTables(); });
    FillReportVariables(checks);
    ShowReport(*FfrModels);
}

// This and the next two methods read the current record of FMatModels, so the picture depends on
// where the sources stand when they are called.
QImage TdmReportModels::ModelUpdateConstructionPict() const
{
    return FMatModels->GetCurrentBitmap();
}

QImage TdmReportModels::ModelUpdateLayerPict() const
{
    QImage picture;
    FMatModels->Layers_AssignCurrentBitmap(&picture);
    return picture;
}

QImage TdmReportModels::ModelUpdateGlaserPict() const
{
    QImage picture;
    FMatModels->Glaser_AssignCurrentBitmap(&picture);
    return picture;
}

// Null before the first PrepareReportModels and again after ReleaseReportModels, so callers have
// to check it.
TdmReportModels *ReportModelsModule()
{
    return gModule;
}

TdmReportModels &PrepareReportModels(bool emptyFirst, const TReportElementTables *tables)
{
    // Created without a parent, so no QObject owns it and ReleaseReportModels has to delete it.
    if (!gModule)
        gModule = new TdmReportModels();
    gModule->Prepare(emptyFirst, tables);
    return *gModule;
}

void ReleaseReportModels()
{
    // References handed out by PrepareReportModels end here, so no TPrintReportModels may still be
    // alive: its destructor writes to the module.
    delete gModule;
    gModule = nullptr;
}

// Prepares without element tables, so a print started this way has no element index and no number
// prefix on its models.
TPrintReportModels::TPrintReportModels() : FModule(PrepareReportModels(true))
{
    ++FModule.FShowingModels;
}

// A count and not a flag, because prints nest: when an inner one ends the count goes from 2 to 1,
// and ShowingModels stays true for the outer one.
TPrintReportModels::~TPrintReportModels()
{
    --FModule.FShowingModels;
}
