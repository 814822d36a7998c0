// The technical folder, technical installation and energy results of
// TResultsPages.

#include "results/ui/ResultsPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"

#include "results/ChartUnits.h"

#include "results/ElementResults.h"
#include "results/LCACharts.h"
#include "results/ResultGrids.h"

#include "core/ui/PageHost.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCATableViews.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/ProjectHost.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>

namespace
{

// Builds the parameters for every chart of the technical folder, technical and energy pages. The
// divisor stays 1 because the callers divide the impacts by area and years before adding them to
// the entries. perM2 and perYear therefore only tell the charts which basis the figures are
// already on. The dictionary is null as long as dmTormeli doesn't exist.
TChartParams ServiceParams(bool showValues, bool perM2, bool perYear)
{
    TChartParams params;
    params.chartType = TChartTypes::side;
    params.showValues = showValues ? 1 : 0;
    params.axis = false;
    params.bym2 = perM2;
    params.byYear = perYear;
    params.divisor = 1;
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    return params;
}

// Draws one set of four charts from the same entries. LCACharts first fills the four specs, then
// Render shows them, so a change to a spec has to come before the Render call. The set must
// already hold its four charts, as they are dereferenced unchecked.
void DrawPlain(TPlainCharts &set, const TTabImpactGraphique &entries, const TChartParams &params)
{
    DrawLCACharts(&set.charts[0]->Spec(), &set.charts[1]->Spec(), &set.charts[2]->Spec(),
                  &set.charts[3]->Spec(), CurrentIndicators(), entries, params);
    set.Render();
}

// The chart colour of a number (the preferences' palette).
int LCAColor(int i)
{
    if (dmTormeli)
        return dmTormeli->GetLCAColor(i);
    // Without dmTormeli the colour comes straight from the preferences. The double modulo keeps
    // the index within 0 to 23 even for a negative number, where C++ % gives a negative remainder:
    // 25 gives 1, and -1 gives (-1 + 24) % 24 = 23.
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    return prefs.colors[std::size_t(((i % 24) + 24) % 24)];
}

// The identifier is plain Latin-1, but the French text is read as UTF-8, since the literals passed
// here hold accented letters ("Elément", "m²") that Latin-1 decoding would garble.
QString Tr(const char *ident, const char *french)
{
    return AppTexts().Translate(QString::fromLatin1(ident), QString::fromUtf8(french));
}

// Fixed texts of a grid's first column, from row 0 down.
void ColumnTexts(QStandardItemModel &grid, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    // The rows must exist beforehand: beyond the row count QStandardItemModel returns an invalid
    // index, and setData on it changes nothing, so surplus texts would silently vanish.
    int row = 0;
    for (const auto &[ident, french] : texts)
        grid.setData(grid.index(row++, 0), Tr(ident, french));
}

// Sets the column titles from column 0 rightwards, so the order of the pairs must follow the
// column order of the model.
void Titles(TSelectionGridModel &grid, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    int column = 0;
    for (const auto &[ident, french] : texts)
        grid.SetTitle(column++, Tr(ident, french));
}

// The names of the use's vectors; a row of the vectors dialog without its
// vector (as a file may hold it) is named on a line of its own.
QString EnergyVectorsText(const TLCAEnergy &use)
{
    // Kept apart so that the named vectors share one line while each row lacking its vector gets
    // its own line below, whatever the order in the dialog. The number shown is i + 1, counting
    // rows from 1.
    QStringList names, withoutVector;
    for (int i = 0; i < use.vectors.size(); ++i) {
        const TLCAEnergyVector &v = use.vectors[i];
        if (!VectorChosen(v))
            withoutVector << RowWithoutVectorText(i + 1);
        else
            names << (dmLCA ? dmLCA->GetName(LCAGuidKeyText(v.input.guid), TLCAObjectType::LCAenergy,
                                             AppTexts().ActiveLang(), false, false)
                            : QString());
    }
    const QString text = names.join(QStringLiteral(" + "));
    if (withoutVector.isEmpty())
        return text;
    // For rows A, none, B the result is "A + B", a line break, then the text for row 2. When no
    // vector is named at all, the line break is left out so the text doesn't start with an empty
    // line.
    return (text.isEmpty() ? QString() : text + QLatin1Char('\n')) + withoutVector.join(QLatin1Char('\n'));
}

} // namespace

// Creates the three pages, places each in its sheet, registers their stored switches, then
// connects their controls. The handlers reach the host through FHost, not through the parameter,
// so FHost must be set before a control can fire. Passing this as the context object ends the
// connections when this object is destroyed.
void TResultsPages::CreateServicesPages(IPageHost &host)
{
    FTecFolderPage = new TTechnicalFolderPage;
    PlaceInSheet(host, QStringLiteral("tsTechnicalFolder"), FTecFolderPage);
    FTecPage = new TTechnicalPage;
    PlaceInSheet(host, QStringLiteral("tsTechnical"), FTecPage);
    FEnergyPage = new TEnergyPage;
    PlaceInSheet(host, QStringLiteral("tsEnergy"), FEnergyPage);
    for (QAbstractButton *b : FTecFolderPage->StoredSwitches())
        AddStoredSwitch(b);
    for (QAbstractButton *b : FTecPage->StoredSwitches())
        AddStoredSwitch(b);
    for (QAbstractButton *b : FEnergyPage->StoredSwitches())
        AddStoredSwitch(b);

    // The legend boxes and the three display options share one handler, since each of them changes
    // what the charts or the grid show.
    TTechnicalFolderPage &folder = *FTecFolderPage;
    QList<QAbstractButton *> folderSwitches(folder.legend.begin(), folder.legend.end());
    folderSwitches << folder.ckTecFolder__ShowValues << folder.ckTecFolder__ImpactsByM2SRE
                   << folder.ckTecFolder__ImpactsByYear;
    // QAbstractButton emits clicked for user action but not for setChecked, so setting these
    // switches from code refreshes nothing; whoever does so must refresh the page itself.
    for (QAbstractButton *b : folderSwitches)
        connect(b, &QAbstractButton::clicked, this, [this] {
            Guarded(FTecFolderPage, [this] {
                UpdateTechnicalFolderIndicatorLabels(*FHost);
                RefreshTechnicalFolder(*FHost);
            });
        });
    // The index is captured by value, as the loop variable is gone by the time an action fires. It
    // is the same 0 to 6 number that RefreshTechnicalFolder casts to TPirdTecType to enable or
    // disable the entry.
    for (int i = 0; i < 7; ++i)
        connect(folder.addEntries[std::size_t(i)], &QAction::triggered, this,
                [this, i] { Guarded(FTecFolderPage, [this, i] { FHost->AddTechnical(i); }); });
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{FTecPage->ckTec__ImpactsByM2SRE,
                                                                       FTecPage->ckTec__ImpactsByYear})
        connect(b, &QAbstractButton::clicked, this, [this] {
            Guarded(FTecPage, [this] {
                UpdateTechnicalIndicatorLabels(*FHost);
                // The page shows the focused element. If that is not a technical installation the
                // cast gives null, and only the labels change.
                if (auto *tec = dynamic_cast<TPirdTechnical *>(FHost->GetFocusedElement(false)))
                    RefreshTechnicalLCA(*FHost, tec);
            });
        });
    // The show-values box needs no new labels but goes through the same path, because the charts
    // take its state from RefreshEnergyLCA.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{FEnergyPage->ckEnergy__ImpactsByM2SRE,
                                                                       FEnergyPage->ckEnergy__ImpactsByYear,
                                                                       FEnergyPage->ckEnergy__ShowValues})
        connect(b, &QAbstractButton::clicked, this, [this] {
            Guarded(FEnergyPage, [this] {
                UpdateEnergyIndicatorLabels(*FHost);
                if (TPirdProject *prj = FHost->CurrentProject())
                    RefreshEnergyLCA(*FHost, prj->energy());
            });
        });
    // Unlike clicked, currentIndexChanged also fires when code changes the selection, possibly
    // before a project is open. The labels are then still updated and only the refresh is skipped.
    connect(FEnergyPage->cb__ConsoUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        Guarded(FEnergyPage, [this] {
            UpdateEnergyIndicatorLabels(*FHost);
            if (TPirdProject *prj = FHost->CurrentProject())
                RefreshEnergyLCA(*FHost, prj->energy());
        });
    });
}

// Rewrites the fixed texts in the active language. Pages not created yet are skipped, and the
// three label updates at the end make their own check for a page.
void TResultsPages::AfterTranslateFolderAndServices()
{
    if (FFolderPage) {
        TElementsFolderPage &f = *FFolderPage;
        Titles(*f.dgElementsFolderPHBModel, {{"GridElement", "Elément"},
                                             {"ElemType", "Type d'élément"},
                                             {"Nombre", "Nb"},
                                             {"SurfaceM2", "Surface [m²]"},
                                             {"ValUStatic", "U [W/m²K]"},
                                             {"ValUDyn", "Udyn [W/m²K]"},
                                             {"CapaTherm_KJM2Y", "Cap.thermique [KJ/m²K]"}});
        Titles(*f.elements.numModel,
               {{"GridElement", "Elément"}, {"SurfaceM2", "Surface [m²]"}, {"Nombre", "Nb"}});
        Titles(*f.materials.numModel, {{"GridElement", "Elément"},
                                       {"section", "Section"},
                                       {"GridMaterial", "Matériau"},
                                       {"mass", "Masse[kg]"}});
        Titles(*f.grouped.numModel, {{"GridMaterial", "Matériau"}, {"mass", "Masse[kg]"}});
        TranslateResultTabs(FFolderPage);
    }
    if (FTecFolderPage) {
        // Row 0 is the header, rows 1 to 7 the installations and row 8 the total.
        // RefreshTechnicalFolder writes its figures to these same row numbers, so a row added or
        // moved here must be changed there too.
        QStandardItemModel &grid = *FTecFolderPage->gdImpactsTecFolderModel;
        ColumnTexts(grid, {{"technical", "Installation"},
                           {"tecProduction", "Production"},
                           {"tecDistribDiff", "Distrib. & diffusion"},
                           {"tecSanitary", "Install.santaires"},
                           {"tecElectrical", "Install.électriques"},
                           {"tecVentilation", "Ventilation"},
                           {"tecPV", "Solaire PV"},
                           {"tecSTC", "Solaire thermique"},
                           {"RPT_total", "Total"}});
        // The legend names the installations as the grid's rows do.
        for (std::size_t i = 0; i < FTecFolderPage->legend.size(); ++i)
            FTecFolderPage->legend[i]->setText(DataCaption(grid.index(int(i) + 1, 0).data().toString()));
    }
    // Only the header cell is fixed here; the rows beneath depend on the affectations in use and
    // are written by RefreshTechnicalLCA.
    if (FTecPage) {
        ColumnTexts(*FTecPage->gdImpactsSysAffectModel, {{"affectation", "Affectation"}});
        TranslateResultTabs(FTecPage);
    }
    // Row 0 is the header, rows 1 to 6 the uses and row 7 the total, in the order in which
    // RefreshEnergyLCA lists the uses.
    if (FEnergyPage)
        ColumnTexts(*FEnergyPage->gdImpactsEnergyModel, {{"consumption", "Consommation"},
                                                         {"energyHeating", "Heating"},
                                                         {"energyDHW", "DHW"},
                                                         {"energyCooling", "Climatisation"},
                                                         {"energyLighting", "Eclairage"},
                                                         {"energyVentilation", "Ventilation"},
                                                         {"energyEquipment", "Installations électriques"},
                                                         {"total", "Total"}});
    // These fill the remaining header cells, whose texts depend on the per-m² and per-year boxes
    // as well as on the language.
    UpdateTechnicalFolderIndicatorLabels(*FHost);
    UpdateTechnicalIndicatorLabels(*FHost);
    UpdateEnergyIndicatorLabels(*FHost);
}

// The grid's header is its ordinary row 0, so the names are written as cell data. Indicator p
// stands in column p, column 0 being the installation's name.
void TResultsPages::UpdateTechnicalFolderIndicatorLabels(IPageHost &)
{
    if (!FTecFolderPage)
        return;
    TTechnicalFolderPage &page = *FTecFolderPage;
    QStandardItemModel &grid = *page.gdImpactsTecFolderModel;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        grid.setData(grid.index(0, p),
                     IndicatorNameAndUnit(p, page.ckTecFolder__ImpactsByM2SRE->isChecked(),
                                          page.ckTecFolder__ImpactsByYear->isChecked(), false));
}

// Relabels this page's grid and also two grids that belong to the host's technical sheet, so that
// all of them name the basis chosen by the same two boxes.
void TResultsPages::UpdateTechnicalIndicatorLabels(IPageHost &host)
{
    if (!FTecPage)
        return;
    TTechnicalPage &page = *FTecPage;
    const bool perM2 = page.ckTec__ImpactsByM2SRE->isChecked();
    const bool perYear = page.ckTec__ImpactsByYear->isChecked();
    QStandardItemModel &grid = *page.gdImpactsSysAffectModel;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        grid.setData(grid.index(0, p), IndicatorNameAndUnit(p, perM2, perYear, false));
    // The systems and components grids of the editing page: their last four
    // columns.
    QWidget *sheet = host.InfoSheet(QStringLiteral("tsTechnical"));
    if (!sheet)
        return;
    // The grids are looked up by object name, so renaming one in the sheet would leave its headers
    // unchanged without an error. A grid without a model or with fewer than four columns is passed
    // over.
    for (const char *name : {"dgImpactsSysInstall", "dgImpactsTecComponent"}) {
        auto *view = sheet->findChild<QAbstractItemView *>(QString::fromLatin1(name));
        QAbstractItemModel *model = view ? view->model() : nullptr;
        if (!model || model->columnCount() < 4)
            continue;
        // Counting from the right keeps this valid when columns are added on the left. With 10
        // columns first is 6, and indicator 1 goes to column 6 + 1 - 1 = 6.
        const int first = model->columnCount() - 4;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            model->setHeaderData(first + p - 1, Qt::Horizontal,
                                 IndicatorNameAndUnit(p, perM2, perYear, false));
    }
}

void TResultsPages::UpdateEnergyIndicatorLabels(IPageHost &)
{
    if (!FEnergyPage)
        return;
    TEnergyPage &page = *FEnergyPage;
    QStandardItemModel &grid = *page.gdImpactsEnergyModel;
    // The unit list already writes its units in brackets.
    QString unit = page.cb__ConsoUnit->currentText();
    // Brackets are added only when the text lacks them: "MJ" becomes "[MJ]", while "[MJ]" stays as
    // it is.
    if (!unit.startsWith(QLatin1Char('[')))
        unit = QLatin1Char('[') + unit + QLatin1Char(']');
    // Column 1 holds the final energy, which pushes the indicators one column to the right, to p +
    // 1. RefreshEnergyLCA accordingly writes the impacts from column 2.
    grid.setData(grid.index(0, 1), Tr("enFinale", "Energie finale") + QLatin1Char(' ') + unit);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        grid.setData(grid.index(0, p + 1),
                     IndicatorNameAndUnit(p, page.ckEnergy__ImpactsByM2SRE->isChecked(),
                                          page.ckEnergy__ImpactsByYear->isChecked(), false));
}

void TResultsPages::PaintServicesSwatches(const TLCAPrefs &prefs)
{
    // Same order as the legend, the swatches and the groups in RefreshTechnicalFolder; the index
    // alone ties a colour to its installation.
    const int colours[] = {prefs.colTecProd,       prefs.colTecDistrib,     prefs.colTecSanitary,
                           prefs.colTecElectrical, prefs.colTecVentilation, prefs.colTecPV,
                           prefs.colTecSTC};
    for (int i = 0; i < 7; ++i)
        DrawColorSwatch(FTecFolderPage->swatches[std::size_t(i)], colours[i], Qt::SolidPattern);
}

// Computes the project's technical installations once, then fills the grid and the charts from
// that one result. The grid shows all seven installations and their total, while the charts take
// only those ticked in the legend, so the total doesn't change when a box is unticked.
void TResultsPages::RefreshTechnicalFolder(IPageHost &host)
{
    TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return;
    TTechnicalFolderPage &page = *FTecFolderPage;
    // An installation the project already has can't be added again, so its entry is disabled.
    for (int i = 0; i < 7; ++i)
        page.addEntries[std::size_t(i)]->setEnabled(!prj->GetIsTechnical(TPirdTecType(i)));
    const double divisor = GetTechnicalFolderDivisor(host);
    TLCAEquipments equipments;
    TLCAEquipmentOutput output;
    prj->CalcLCATec(equipments, -1, output);
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    // The pointers refer to the local equipments and are valid only within this call. Groups,
    // colours, legend boxes and swatches are matched by index, which is also the TPirdTecType
    // value.
    const TLCAEquip *groups[] = {&equipments.production, &equipments.distribution, &equipments.sanitary,
                                 &equipments.electrical, &equipments.ventilation,  &equipments.pv,
                                 &equipments.stc};
    const int colours[] = {prefs.colTecProd,       prefs.colTecDistrib,     prefs.colTecSanitary,
                           prefs.colTecElectrical, prefs.colTecVentilation, prefs.colTecPV,
                           prefs.colTecSTC};
    QStandardItemModel &grid = *page.gdImpactsTecFolderModel;
    for (int i = 0; i < 7; ++i) {
        FillResultGridRow(grid, groups[i]->output.impTotal, i + 1, 1, divisor);
        // Column 5, after the indicators, carries the row's colour as a number in text form.
        grid.setData(grid.index(i + 1, 5), QString::number(colours[i]));
    }
    FillResultGridRow(grid, GetEquipmentsTotal(equipments).impTotal, 8, 1, divisor);
    grid.setData(grid.index(8, 5), QString::number(prefs.colTotal));
    TTabImpactGraphique entries;
    for (int i = 0; i < 7; ++i) {
        QCheckBox *box = page.legend[std::size_t(i)];
        box->setEnabled(prj->GetIsTechnical(TPirdTecType(i)));
        // The swatch disappears both for an unticked box and for an installation the project
        // lacks, even if its box is still ticked.
        page.swatches[std::size_t(i)]->setVisible(box->isEnabled() && box->isChecked());
        // A missing installation ticked still takes its (empty) place.
        if (box->isChecked())
            AddImpactColour(entries, DivideImpacts(groups[i]->output.impTotal, divisor), colours[i]);
    }
    DrawPlain(page.charts, entries,
              ServiceParams(page.ckTecFolder__ShowValues->isChecked(),
                            page.ckTecFolder__ImpactsByM2SRE->isChecked(),
                            page.ckTecFolder__ImpactsByYear->isChecked()));
}

// Draws three chart sets for one installation: by system, by affectation and by component. The
// affectation part also rebuilds its grid. All impacts are divided by the same divisor, so the
// three sets can be compared.
void TResultsPages::RefreshTechnicalLCA(IPageHost &host, TPirdTechnical *tec)
{
    if (!tec || !host.CurrentProject())
        return;
    TTechnicalPage &page = *FTecPage;
    const double divisor = GetTechnicalDivisor(host);
    const TChartParams params =
        ServiceParams(false, page.ckTec__ImpactsByM2SRE->isChecked(), page.ckTec__ImpactsByYear->isChecked());
    TTabImpactGraphique systems;
    for (int i = 0; i < tec->sysCount(); ++i)
        AddImpactColour(systems, DivideImpacts(tec->GetPirdSys(i)->CalcLCA().impTotal, divisor), LCAColor(i));
    DrawPlain(page.systems, systems, params);

    QStandardItemModel &grid = *page.gdImpactsSysAffectModel;
    // Without systems there is nothing to split by affectation; the charts are cleared and
    // rendered so that those of the previously shown installation don't remain.
    if (tec->sysCount() == 0) {
        ClearCharts(&page.affectations.charts[0]->Spec(), &page.affectations.charts[1]->Spec(),
                    &page.affectations.charts[2]->Spec(), &page.affectations.charts[3]->Spec());
        page.affectations.Render();
        grid.setRowCount(1);
    } else {
        const TLCAPrefs &prefs = ResultsDisplayPrefs();
        TTabImpactGraphique entries;
        // Without any affectation the grid keeps its header row only.
        grid.setRowCount(1);
        int n = 0;
        // For each affectation, adds up the impacts of the systems that serve it. A system serving
        // several affectations contributes to each one through CalcLCAForAffect.
        for (int a = 1; a <= 12; ++a) {
            double area = 0;
            TLCAImpacts sum;
            for (int s = 0; s < tec->sysCount(); ++s) {
                TPirdSys *sys = tec->GetPirdSys(s);
                // The area only decides whether an affectation is used. With systems of 100 and 0
                // for an affectation, the second is skipped and the row shows the first one's
                // impacts alone.
                if (sys->GetArea(a) <= 0)
                    continue;
                area += sys->GetArea(a);
                TLCAPhasesOutput out;
                sys->CalcLCAForAffect(a, out);
                sum = AddImpacts(sum, DivideImpacts(out.impTotal, divisor));
            }
            if (area <= 0)
                continue;
            // n counts only the affectations in use, so the rows have no gaps: if only 2 and 5 are
            // served, they take rows 1 and 2. The row count grows before the cells are written,
            // since QStandardItemModel ignores writes to missing rows.
            ++n;
            AddImpactColour(entries, sum, prefs.colors[std::size_t(n % LCAPrefsPaletteSize)]);
            grid.setRowCount(n + 1);
            // The identifier is also the fallback text, so an affectation without a translation
            // shows as "Affectation5", for example.
            const QString ident = QStringLiteral("Affectation") + QString::number(a);
            grid.setData(grid.index(n, 0), AppTexts().Translate(ident, ident));
            for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
                QString text;
                FormatImpact(sum, k, false, text, 1);
                grid.setData(grid.index(n, k), text);
            }
            grid.setData(grid.index(n, 5), QString::number(LCAColor(n)));
        }
        DrawPlain(page.affectations, entries, params);
    }

    // Components are drawn whether or not there are systems, as they come from the installation
    // itself.
    TTabImpactGraphique components;
    for (int i = 0; i < tec->tecCount(); ++i)
        AddImpactColour(components, DivideImpacts(tec->GetPirdTec(i)->impacts().impTotal, divisor),
                        LCAColor(i));
    DrawPlain(page.components, components, params);
}

// Shows the state of each use's input, has the energy compute its impacts, then writes vectors,
// impacts, consumption and charts. Does nothing without both an energy object and a current
// project.
void TResultsPages::RefreshEnergyLCA(IPageHost &host, TPirdEnergy *energy)
{
    TPirdProject *prj = host.CurrentProject();
    if (!energy || !prj)
        return;
    TEnergyPage &page = *FEnergyPage;
    TLCAEnergies &uses = energy->input;
    // The list points into the energy's own input, not into a copy, so the outputs read through it
    // further down are those left by CalcLCA. Its order fixes the grid rows, status icons and
    // colours.
    const TLCAEnergy *list[] = {&uses.heating,  &uses.dhw,         &uses.cooling,
                                &uses.lighting, &uses.ventilation, &uses.equipment};
    for (int i = 0; i < 6; ++i) {
        // Status 4 gets the apply icon, 5 the question mark and any other value the warning. The
        // number itself is kept in the label's imageIndex property, as a pixmap can't be turned
        // back into a status.
        const int status = EnergyInputStatus(*list[i]);
        const QStyle::StandardPixmap icon = status == 4   ? QStyle::SP_DialogApplyButton
                                            : status == 5 ? QStyle::SP_MessageBoxQuestion
                                                          : QStyle::SP_MessageBoxWarning;
        page.status[std::size_t(i)]->setPixmap(QApplication::style()->standardIcon(icon).pixmap(16, 16));
        page.status[std::size_t(i)]->setProperty("imageIndex", status);
    }
    // Has to come before the grid and charts are filled, which read the outputs of the uses.
    energy->CalcLCA();
    page.laCategHeating->setText(EnergyVectorsText(uses.heating));
    page.laCategDHW->setText(EnergyVectorsText(uses.dhw));
    page.laCategCooling->setText(EnergyVectorsText(uses.cooling));
    page.laCategElectricity->setText(EnergyVectorsText(uses.lighting));
    const double sre = ProjectHost().LCAGetSurfRef();
    double divisor = 1;
    // Both boxes multiply into one divisor: 200 m² over 60 years gives 12000. The minimum of 1
    // prevents a division by zero when the area or lifespan is not set, and an area below 1 from
    // enlarging the impacts.
    if (page.ckEnergy__ImpactsByM2SRE->isChecked())
        divisor *= std::max(sre, 1.0);
    if (page.ckEnergy__ImpactsByYear->isChecked())
        divisor *= std::max(1, ProjectHost().LCAGetLifespan());
    QStandardItemModel &grid = *page.gdImpactsEnergyModel;
    for (int i = 0; i < 6; ++i)
        FillGridRowImpacts(grid, list[i]->output, i + 1, -1, 2, divisor);
    FillGridRowImpacts(grid, GetEnergiesTotal(uses), 7, -1, 2, divisor);
    // A combo box without a selection has index -1; clamping turns it into the first unit and
    // keeps the cast within 0 to 3.
    const TLCAEnergyUnity unit = TLCAEnergyUnity(std::clamp(page.cb__ConsoUnit->currentIndex(), 0, 3));
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        // The consumption is converted by unit, with the reference area passed along, and is not
        // divided by divisor; the per-m² and per-year boxes act on the impacts only.
        const double value = GetEnergyInUnit(*list[i], unit, sre);
        sum += value;
        QString text;
        FormatFloatLCA(QStringLiteral("0.#"), text, value);
        grid.setData(grid.index(i + 1, 1), text);
    }
    QString text;
    // The total adds the unrounded values, so it may differ slightly from the sum of the figures
    // displayed above it.
    FormatFloatLCA(QStringLiteral("0.#"), text, sum);
    grid.setData(grid.index(7, 1), text);
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    const int colours[] = {prefs.colEnergyHeating,  prefs.colEnergyDHW,         prefs.colEnergyCooling,
                           prefs.colEnergyLighting, prefs.colEnergyVentilation, prefs.colEnergyEquipment};
    // Only the six uses go into the charts; the total appears in the grid alone. The impacts are
    // divided here, as ServiceParams leaves the charts' own divisor at 1.
    TTabImpactGraphique entries;
    for (int i = 0; i < 6; ++i)
        AddImpactColour(entries, DivideImpacts(list[i]->output, divisor), colours[i]);
    DrawPlain(page.charts, entries,
              ServiceParams(page.ckEnergy__ShowValues->isChecked(),
                            page.ckEnergy__ImpactsByM2SRE->isChecked(),
                            page.ckEnergy__ImpactsByYear->isChecked()));
}
