/*
 * Builds three result pages for technical installations and energy: the switches, legends, tables
 * and chart rows, with their starting states. The helpers at the top create named widgets, and
 * each constructor arranges them from top to bottom and keeps the pointers in members. No signal
 * is connected here and the tables start with empty cells; the figures have to be put into the
 * models, after which TPlainCharts::Render draws a set of charts. StoredSwitches hands out the
 * buttons of a page as one list.
 */
#include "results/ui/ServicesPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultTabs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Returns the same pointer with its own type, so that a widget can be created, named and assigned
// in one expression.
template <class W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QCheckBox *Box(QWidget *parent, const char *name, const char *caption, bool checked)
{
    auto *b = Named(new QCheckBox(QString::fromUtf8(caption), parent), QString::fromLatin1(name));
    b->setChecked(checked);
    return b;
}

// Hands the new model back through the reference, since the view does not own it; the parent does,
// and both go with it. Both headers are hidden, so titles have to be written into cells and count
// among the rows and columns given here.
QTableView *Grid(QWidget *parent, const char *name, QStandardItemModel *&model, int rows, int columns)
{
    model = new QStandardItemModel(rows, columns, parent);
    auto *view = Named(new QTableView(parent), QString::fromLatin1(name));
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return view;
}

// Fills slots 0 to 3 of the set and numbers the names the same way: the prefix "tcTec" gives
// "tcTec0" to "tcTec3". The charts belong to the parent, but the returned layout has no owner
// until the caller adds it to another one.
QLayout *Charts(QWidget *parent, const char *prefix, TPlainCharts &set)
{
    auto *l = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        set.charts[std::size_t(i)] =
            new TLCAChartWidget(QString::fromLatin1(prefix) + QString::number(i), parent);
        l->addWidget(set.charts[std::size_t(i)]);
    }
    return l;
}

} // namespace

void TPlainCharts::Render()
{
    for (TLCAChartWidget *c : charts)
        c->Render();
}

TTechnicalFolderPage::TTechnicalFolderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paTechnicalFolderLCA"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ckTecFolder__ImpactsByM2SRE = Box(this, "ckTecFolder__ImpactsByM2SRE", "Par m² SRE", true);
    ckTecFolder__ImpactsByYear = Box(this, "ckTecFolder__ImpactsByYear", "Par année", true);
    ckTecFolder__ShowValues = Box(this, "ckTecFolder__ShowValues", "Valeurs numériques", false);
    bbAddTec = Named(new QPushButton(QStringLiteral("Ajouter"), this), QStringLiteral("bbAddTec"));
    SetRetranslatedCaption(*bbAddTec, QStringLiteral("AddInstallation"), QStringLiteral("Ajouter"));
    pmAddTec = Named(new QMenu(this), QStringLiteral("pmAddTec"));
    // One index stands for one installation kind across entries, captions, boxes and images, and
    // so across addEntries, legend and swatches. Index 3 is me__tecElectrical in the menu,
    // ckTecElec and imgTecElec in the legend, with one caption for both. A kind inserted or moved
    // in one array must be changed alike in the others, and in the loop bounds of 7.
    const char *entries[] = {"me__tecProduction", "me__tecDistribDiff", "me__tecSanitary",
                             "me__tecElectrical", "me__TecVentilation", "me__TecPV",
                             "me__TecSTC"};
    const char *captions[] = {"Production",          "Distrib. & diffusion", "Install.santaires",
                              "Install.électriques", "Ventilation",          "Solaire PV",
                              "Solaire thermique"};
    for (int i = 0; i < 7; ++i) {
        addEntries[std::size_t(i)] = pmAddTec->addAction(QString::fromUtf8(captions[i]));
        addEntries[std::size_t(i)]->setObjectName(QString::fromLatin1(entries[i]));
    }
    // With a menu set, pressing the button opens it. The button does not take ownership, hence the
    // page as the menu's parent.
    bbAddTec->setMenu(pmAddTec);
    // The list type is spelled out because the loop needs a common pointer type, QWidget, to which
    // the different widgets convert.
    for (QWidget *w : std::initializer_list<QWidget *>{ckTecFolder__ImpactsByM2SRE,
                                                       ckTecFolder__ImpactsByYear, ckTecFolder__ShowValues})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(bbAddTec);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    auto *legendBox =
        Named(new QGroupBox(QStringLiteral("Installations"), this), QStringLiteral("gbTecFolder__Legend"));
    auto *ll = new QGridLayout(legendBox);
    const char *boxes[] = {"ckTecProd",   "ckTecDistrib", "ckTecSanitary", "ckTecElec",
                           "ckTecVentil", "ckTecPV",      "ckTecSTC"};
    const char *images[] = {"imgTecProd",   "imgTecDistrib", "imgTecSanitary", "imgTecElec",
                            "imgTecVentil", "imgTecPV",      "imgTecSTC"};
    for (int i = 0; i < 7; ++i) {
        legend[std::size_t(i)] = Box(legendBox, boxes[i], captions[i], true);
        swatches[std::size_t(i)] = Named(new QLabel(legendBox), QString::fromLatin1(images[i]));
        swatches[std::size_t(i)]->setFixedSize(14, 14);
        ll->addWidget(swatches[std::size_t(i)], i, 0);
        ll->addWidget(legend[std::size_t(i)], i, 1);
    }
    middle->addWidget(legendBox);
    gdImpactsTecFolder = Grid(this, "gdImpactsTecFolder", gdImpactsTecFolderModel, 9, 6);
    // Column 5 stays in the model and can hold data; the user sees columns 0 to 4 only.
    gdImpactsTecFolder->setColumnHidden(5, true);
    middle->addWidget(gdImpactsTecFolder, 1);
    layout->addLayout(middle);
    // The stretch of 1 gives the charts the spare height, while the switches and the table row
    // keep what they need.
    layout->addLayout(Charts(this, "tcTecFolder", charts), 1);
}

// The legend boxes come first, in the order of their kinds, and the values switch last. The
// switches per m² and per year are not in the list.
QList<QAbstractButton *> TTechnicalFolderPage::StoredSwitches() const
{
    QList<QAbstractButton *> list(legend.begin(), legend.end());
    list << ckTecFolder__ShowValues;
    return list;
}

// Two switches stand above three tabs, outside them, so they stay in view whichever tab is open.
// Each tab has its own set of four charts: systems, affectations and components. Only the middle
// tab also has a table.
TTechnicalPage::TTechnicalPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paTechnicalLCA"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ckTec__ImpactsByM2SRE = Box(this, "ckTec__ImpactsByM2SRE", "Par m² SRE", true);
    ckTec__ImpactsByYear = Box(this, "ckTec__ImpactsByYear", "Par année", true);
    top->addWidget(ckTec__ImpactsByM2SRE);
    top->addWidget(ckTec__ImpactsByYear);
    top->addStretch(1);
    layout->addLayout(top);
    auto *tabs = Named(new QTabWidget(this), QStringLiteral("pcTecLCA"));
    auto *sys = Named(new QWidget, QStringLiteral("tsTec__BySystem"));
    auto *sl = new QVBoxLayout(sys);
    sl->addLayout(Charts(sys, "tcTec", systems));
    AddResultTab(tabs, sys, QStringLiteral("Impacts par installation"));
    auto *aff = Named(new QWidget, QStringLiteral("tsTec__ByAffectation"));
    auto *al = new QVBoxLayout(aff);
    // Starts with a single row, so further rows have to be added to the model as needed. The
    // height limit below keeps a long table from squeezing the charts; beyond it the view scrolls.
    gdImpactsSysAffect = Grid(aff, "gdImpactsSysAffect", gdImpactsSysAffectModel, 1, 6);
    gdImpactsSysAffect->setColumnHidden(5, true);
    gdImpactsSysAffect->setMaximumHeight(180);
    al->addWidget(gdImpactsSysAffect);
    al->addLayout(Charts(aff, "tcTecAff", affectations), 1);
    AddResultTab(tabs, aff, QStringLiteral("impacts par affectation"));
    auto *comp = Named(new QWidget, QStringLiteral("tsTec__ByComponent"));
    auto *cl = new QVBoxLayout(comp);
    cl->addLayout(Charts(comp, "tcTecComp", components));
    AddResultTab(tabs, comp, QStringLiteral("Impacts par composant"));
    layout->addWidget(tabs, 1);
}

QList<QAbstractButton *> TTechnicalPage::StoredSwitches() const
{
    return {ckTec__ImpactsByM2SRE, ckTec__ImpactsByYear};
}

TEnergyPage::TEnergyPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paEnergyLCA"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ckEnergy__ImpactsByM2SRE = Box(this, "ckEnergy__ImpactsByM2SRE", "Par m² SRE", true);
    ckEnergy__ImpactsByYear = Box(this, "ckEnergy__ImpactsByYear", "Par année", true);
    ckEnergy__ShowValues = Box(this, "ckEnergy__ShowValues", "Valeurs numériques", true);
    cb__ConsoUnit = Named(new QComboBox(this), QStringLiteral("cb__ConsoUnit"));
    cb__ConsoUnit->addItems({QStringLiteral("[MJ/an]"), QStringLiteral("[MJ/(m² an)]"),
                             QStringLiteral("[kWh/an]"), QStringLiteral("[kWh/(m² an)]")});
    // Index 3 is "[kWh/(m² an)]". In this order 0 and 1 are MJ, 2 and 3 are kWh, and the odd
    // indexes are per m², so code that reads the index depends on the order of the items.
    cb__ConsoUnit->setCurrentIndex(3);
    for (QWidget *w : std::initializer_list<QWidget *>{ckEnergy__ImpactsByM2SRE, ckEnergy__ImpactsByYear,
                                                       ckEnergy__ShowValues, cb__ConsoUnit})
        top->addWidget(w);
    top->addStretch(1);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    auto *statusBox = new QGridLayout;
    const char *images[] = {"imStatusHeating",  "imStatusDHW",    "imStatusCooling",
                            "imStatusLighting", "imStatusVentil", "imStatusEquip"};
    for (int i = 0; i < 6; ++i) {
        status[std::size_t(i)] = Named(new QLabel(this), QString::fromLatin1(images[i]));
        status[std::size_t(i)]->setFixedSize(16, 16);
        statusBox->addWidget(status[std::size_t(i)], i, 0);
    }
    laCategHeating = Named(new QLabel(this), QStringLiteral("laCategHeating"));
    laCategDHW = Named(new QLabel(this), QStringLiteral("laCategDHW"));
    laCategCooling = Named(new QLabel(this), QStringLiteral("laCategCooling"));
    laCategElectricity = Named(new QLabel(this), QStringLiteral("laCategElectricity"));
    // These four labels go beside the first four of the six status icons, in rows 0 to 3. The last
    // label, laCategElectricity, thus shares row 3 with imStatusLighting, and the icons in rows 4
    // and 5 have no label.
    QLabel *vectors[] = {laCategHeating, laCategDHW, laCategCooling, laCategElectricity};
    for (int i = 0; i < 4; ++i) {
        // Long names of vectors go onto more lines: the table beside them
        // keeps the width of its figures.
        vectors[i]->setWordWrap(true);
        statusBox->addWidget(vectors[i], i, 1);
    }
    middle->addLayout(statusBox);
    gdImpactsEnergy = Grid(this, "gdImpactsEnergy", gdImpactsEnergyModel, 8, 6);
    // Eight rows of 22 pixels, the section size set in Grid, plus 4 to spare: 180 in all. A change
    // of the row count or of that size must be repeated here.
    gdImpactsEnergy->setFixedHeight(8 * 22 + 4);
    middle->addWidget(gdImpactsEnergy, 1);
    layout->addLayout(middle);
    layout->addLayout(Charts(this, "tcEnergy", charts), 1);
}

// Only the values switch is listed; the other two switches and the unit box are left out.
QList<QAbstractButton *> TEnergyPage::StoredSwitches() const
{
    return {ckEnergy__ShowValues};
}
