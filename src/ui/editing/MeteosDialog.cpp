/*
 * Shows the climate stations in a table that can be sorted and filtered, and lets the user add,
 * edit, delete or choose one. The stations are not owned here: the model's rows and the hidden
 * list hold plain pointers to them. ReloadStations takes the pointers from the station list;
 * ApplyFilter then moves them between shown and hidden. A change of the set or order of rows
 * resets the model, which loses the current row, so filtering and sorting remember the station by
 * pointer and look up its row again. Selection ends in ShowStationDetails, which fills the side
 * panel and sets the buttons.
 */
#include "ui/editing/MeteosDialog.h"

#include "common/widgets/ControlUtils.h"
#include "ui/editing/MeteoDetails.h"
#include "ui/editing/MeteoEditDialog.h"
#include "ui/editing/NewMeteoWizard.h"

#include "core/dmTormeli.h"
#include "project/Meteos.h"
#include "project/PirdProject.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/WindowSize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Column numbers of the table, running from 0 to 7, so scCount is 8. The titles in AfterTranslate
// and the widths in BuildForm are listed in this order and must change with it.
enum TStationColumn {
    scCountry,
    scState,
    scName,
    scReference,
    scHumReference,
    scHourlyReference,
    scLatitude,
    scLongitude,
    scCount,
};

// The colour of the sort column, and the reference of a library station.
const QColor kSortColumnColour(0xF7, 0xF7, 0xF7);
const QColor kLibraryReferenceColour(128, 0, 0);

} // namespace

// The stations shown, one row each (not owned).
class TStationsModel : public QAbstractTableModel
{
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // In display order: a row number of the model is an index into this vector. Change it between
    // BeginChange and EndChange, or the view keeps indexes to rows that have moved or gone.
    std::vector<TMeteo *> Rows;
    // -1 until a header is clicked: the rows then keep the order of the station list and no column
    // is coloured.
    int SortColumn = -1;
    Qt::SortOrder Order = Qt::AscendingOrder;

    // Makes the protected reset calls of the base class available to the dialog. A reset also
    // clears the view's current row, so a caller that wants to keep the selection must note the
    // station before it.
    void BeginChange() { beginResetModel(); }
    void EndChange() { endResetModel(); }
    void SetTitles(const QStringList &titles)
    {
        FTitles = titles;
        // The last section is inclusive, hence scCount - 1: sections 0 to 7.
        emit headerDataChanged(Qt::Horizontal, 0, scCount - 1);
    }
    // Repaints one row without a reset, so the selection survives. The -1 that RowOf gives for a
    // station not shown is ignored.
    void RowChanged(int row)
    {
        if (row >= 0 && row < int(Rows.size()))
            emit dataChanged(index(row, 0), index(row, scCount - 1));
    }
    // Compares pointers, not contents, so two stations of the same name stay distinct. Gives -1
    // when the station is not among the shown rows, for instance because a filter hides it.
    int RowOf(const TMeteo *meteo) const
    {
        const auto it = std::find(Rows.begin(), Rows.end(), meteo);
        return it == Rows.end() ? -1 : int(it - Rows.begin());
    }

    // Sorts by the sort column; a column without order keeps the rows.
    void Sort()
    {
        // -1 means that no header has been clicked yet. The hourly reference has no comparison
        // below and would otherwise fall into the default case and be sorted by longitude.
        if (SortColumn < 0 || SortColumn == scHourlyReference)
            return;
        const int column = SortColumn;
        // Compares by one column alone. As the sorts below are stable, rows that are equal here
        // keep their former order: sorting by name and then by country leaves the names in order
        // within a country.
        const auto less = [column](const TMeteo *a, const TMeteo *b) {
            switch (column) {
            case scCountry:
                return QString::localeAwareCompare(a->Country().toLower(), b->Country().toLower()) < 0;
            case scState:
                return a->State().compare(b->State(), Qt::CaseInsensitive) < 0;
            case scName:
                return a->station().compare(b->station(), Qt::CaseInsensitive) < 0;
            case scReference:
                return a->MReference().reference.compare(b->MReference().reference, Qt::CaseInsensitive) < 0;
            case scHumReference:
                return a->HumReference().reference.compare(b->HumReference().reference, Qt::CaseInsensitive) <
                       0;
            case scLatitude:
                return a->Latitude() < b->Latitude();
            default:
                return a->Longitude() < b->Longitude();
            }
        };
        beginResetModel();
        // Descending order swaps the arguments instead of negating the result. A negated
        // comparison would be true both ways for equal rows, which std::stable_sort does not
        // allow.
        if (Order == Qt::AscendingOrder)
            std::stable_sort(Rows.begin(), Rows.end(), less);
        else
            std::stable_sort(Rows.begin(), Rows.end(),
                             [&less](const TMeteo *a, const TMeteo *b) { return less(b, a); });
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The rows have no children. Without the test on the parent the tree view would be told
        // that a station has as many rows below it as the whole table.
        return parent.isValid() ? 0 : int(Rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : scCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(Rows.size()))
            return QVariant();
        const TMeteo *m = Rows[size_t(index.row())];
        if (role == Qt::BackgroundRole && index.column() == SortColumn)
            return kSortColumnColour;
        // A level of 0 or less marks a library station. ShowStationDetails uses the same limit to
        // disable Edit and Delete.
        if (role == Qt::ForegroundRole && index.column() == scReference && m->Level() <= 0)
            return kLibraryReferenceColour;
        if (role == Qt::TextAlignmentRole && index.column() >= scLatitude)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        case scCountry:
            return m->Country();
        case scState:
            return m->State();
        case scName:
            return m->station();
        case scReference:
            return m->MReference().reference;
        case scHumReference:
            return m->HumReference().reference;
        case scLatitude:
            return MeteoDetailText(m->Latitude());
        case scLongitude:
            return MeteoDetailText(m->Longitude());
        // The hourly reference column has a title, but its cells stay empty.
        default:
            return QString();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return FTitles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    QStringList FTitles;
};

// The models must exist before BuildForm, which hands them to the views, and the widgets before
// the translation, which sets their texts. Without a dictionary AfterTranslate is called directly,
// so the column titles are set all the same. No station is loaded yet: that waits for the first
// show.
TfmMeteos::TfmMeteos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMeteos"));
    setWindowTitle(QStringLiteral("Climats"));
    ResizeWithinScreen(this, QSize(1040, 680));
    FModel = new TStationsModel(this);
    FMonthly = new TMeteoMonthlyModel(false, this);
    FHourly = new TMeteoHourlyModel(this);
    BuildForm();
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    else
        AfterTranslate(AppTexts().ActiveLang());
    laOriginalFile->clear();
}

TfmMeteos::~TfmMeteos() = default;

void TfmMeteos::BuildForm()
{
    auto *lay = new QVBoxLayout(this);

    gb__Filter = new QGroupBox(QStringLiteral("Filtres"), this);
    gb__Filter->setObjectName(QStringLiteral("gb__Filter"));
    auto *filters = new QHBoxLayout(gb__Filter);
    const auto caption = [](const char *name, const char *text, QWidget *parent) {
        auto *l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    cbCountries = new QComboBox(gb__Filter);
    cbCountries->setObjectName(QStringLiteral("cbCountries"));
    cbCountries->setMinimumWidth(140);
    cbReferences = new QComboBox(gb__Filter);
    cbReferences->setObjectName(QStringLiteral("cbReferences"));
    cbReferences->setMinimumWidth(180);
    edFind = new QLineEdit(gb__Filter);
    edFind->setObjectName(QStringLiteral("edFind"));
    filters->addWidget(caption("la__MeteoFltCountry", "Pays", gb__Filter));
    filters->addWidget(cbCountries);
    filters->addWidget(caption("la__MeteoFltReference", "Reférence", gb__Filter));
    filters->addWidget(cbReferences);
    filters->addWidget(caption("la__MeteoFind", "Recherche sur le nom", gb__Filter));
    filters->addWidget(edFind, 1);
    lay->addWidget(gb__Filter);

    auto *middle = new QHBoxLayout;
    auto *tree = new TIncrementalSearchTree(this);
    // Searches the shown rows from the top and gives the first match, or -1 for none. Stations
    // hidden by a filter are not found. The result is used as a row number, so it must index the
    // model's current Rows.
    tree->FindRow = [this](const QString &typed) {
        for (size_t i = 0; i < FModel->Rows.size(); ++i)
            if (IncrementalMatch(FModel->Rows[i]->station(), typed))
                return int(i);
        return -1;
    };
    vtMeteos = tree;
    vtMeteos->setObjectName(QStringLiteral("vtMeteos"));
    vtMeteos->setRootIsDecorated(false);
    vtMeteos->setUniformRowHeights(true);
    vtMeteos->setModel(FModel);
    vtMeteos->header()->setSectionsClickable(true);
    vtMeteos->header()->setSortIndicatorShown(true);
    // Section -1 shows no arrow, in step with the model's SortColumn of -1.
    vtMeteos->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const int widths[scCount] = {90, 60, 150, 150, 110, 80, 70, 70};
    for (int c = 0; c < scCount; ++c)
        vtMeteos->setColumnWidth(c, widths[c]);
    middle->addWidget(vtMeteos, 3);

    auto *side = new QVBoxLayout;
    paDetails = new TMeteoDetailsPanel(this);
    side->addWidget(paDetails);
    laOriginalFile = new QLabel(this);
    laOriginalFile->setObjectName(QStringLiteral("laOriginalFile"));
    side->addWidget(laOriginalFile);
    auto *commands = new QHBoxLayout;
    bb__add = new QPushButton(QStringLiteral("Ajouter"), this);
    bb__add->setObjectName(QStringLiteral("bb__add"));
    bb__edit = new QPushButton(QStringLiteral("Modifier"), this);
    bb__edit->setObjectName(QStringLiteral("bb__edit"));
    bb__delete = new QPushButton(QStringLiteral("Supprimer"), this);
    bb__delete->setObjectName(QStringLiteral("bb__delete"));
    commands->addWidget(bb__add);
    commands->addWidget(bb__edit);
    commands->addWidget(bb__delete);
    side->addLayout(commands);
    bbSaveAsCSV = new QPushButton(QStringLiteral("Export to CSV"), this);
    bbSaveAsCSV->setObjectName(QStringLiteral("bbSaveAsCSV"));
    bbLoadFromCSV = new QPushButton(QStringLiteral("Load from CSV"), this);
    bbLoadFromCSV->setObjectName(QStringLiteral("bbLoadFromCSV"));
    bbSaveAsCSV->hide();
    bbLoadFromCSV->hide();
    side->addWidget(bbSaveAsCSV);
    side->addWidget(bbLoadFromCSV);
    side->addStretch(1);
    middle->addLayout(side, 1);
    lay->addLayout(middle, 3);

    pcMeteo = new QTabWidget(this);
    pcMeteo->setObjectName(QStringLiteral("pcMeteo"));
    vtMonthly = new QTableView(pcMeteo);
    vtMonthly->setObjectName(QStringLiteral("vtMonthly"));
    vtMonthly->setModel(FMonthly);
    vtMonthly->verticalHeader()->hide();
    vtMonthly->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtMonthly->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    vtHourly = new QTableView(pcMeteo);
    vtHourly->setObjectName(QStringLiteral("vtHourly"));
    vtHourly->setModel(FHourly);
    pcMeteo->addTab(vtMonthly, QStringLiteral("Météo mensuelle"));
    pcMeteo->addTab(vtHourly, QStringLiteral("Météo horaire"));
    SetTabShown(pcMeteo, 1, false);
    pcMeteo->setCurrentIndex(0);
    lay->addWidget(pcMeteo, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    paBotOkCancel = new QWidget(this);
    paBotOkCancel->setObjectName(QStringLiteral("paBotOkCancel"));
    auto *okCancel = new QHBoxLayout(paBotOkCancel);
    okCancel->setContentsMargins(0, 0, 0, 0);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), paBotOkCancel);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), paBotOkCancel);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    okCancel->addWidget(bb__Ok);
    okCancel->addWidget(bb__Cancel);
    paBotClose = new QWidget(this);
    paBotClose->setObjectName(QStringLiteral("paBotClose"));
    auto *close = new QHBoxLayout(paBotClose);
    close->setContentsMargins(0, 0, 0, 0);
    bb__close = new QPushButton(QStringLiteral("&Fermer"), paBotClose);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    close->addWidget(bb__close);
    // The two button bars share the bottom line: OK and Cancel are shown by default, and
    // ShowMeteosDialog swaps them for Close.
    paBotClose->hide();
    bottom->addWidget(paBotOkCancel);
    bottom->addWidget(paBotClose);
    lay->addLayout(bottom);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter typed in the search
    // box would then click one of them.
    for (QPushButton *b :
         {bb__add, bb__edit, bb__delete, bb__Ok, bb__Cancel, bb__close, bbSaveAsCSV, bbLoadFromCSV})
        b->setAutoDefault(false);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    laCount = new QLabel(StatusBar);
    laCount->setObjectName(QStringLiteral("laCount"));
    StatusBar->addWidget(laCount);
    lay->addWidget(StatusBar);

    // activated comes from the user's choice alone, not from setCurrentIndex or from filling the
    // box, so FillStationTree can rebuild both boxes without starting the filter.
    connect(cbCountries, &QComboBox::activated, this, [this] { Guarded(this, [this] { ApplyFilter(); }); });
    connect(cbReferences, &QComboBox::activated, this, [this] { Guarded(this, [this] { ApplyFilter(); }); });
    // textChanged also fires when code changes the text, which is why bb__addClick raises FLoading
    // around its call of edFind->clear().
    connect(edFind, &QLineEdit::textChanged, this, [this] { Guarded(this, [this] { ApplyFilter(); }); });
    // The selection model is created by setModel, so this connection must come after it and would
    // have to be made again if the view were given another model.
    connect(vtMeteos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Guarded(this, [this] { ShowStationDetails(); }); });
    connect(vtMeteos->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    // A double click means OK when the dialog is used to choose a station. With the Close bar
    // shown instead there is nothing to choose, and it does nothing.
    connect(vtMeteos, &QAbstractItemView::doubleClicked, this, [this] {
        if (!paBotOkCancel->isHidden())
            bb__Ok->click();
    });
    connect(bb__add, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__addClick(); }); });
    connect(bb__delete, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bb__deleteClick(); }); });
    connect(bb__edit, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__editClick(); }); });
    // The choice is stored before accept(), because accept() leads to done(), where the listeners
    // of StationsNotifier are called; by then Meteo() already gives the chosen station.
    connect(bb__Ok, &QPushButton::clicked, this, [this] {
        bb__OkClick();
        accept();
    });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__close, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the texts that belong to models and tabs rather than to named widgets. The titles are given
// in the order of TStationColumn.
void TfmMeteos::AfterTranslate(int ActiveLang)
{
    Q_UNUSED(ActiveLang);
    IAppTexts &texts = AppTexts();
    FModel->SetTitles({
        texts.TranslateNM(QStringLiteral("fld_Country"), QStringLiteral("Pays")),
        texts.TranslateNM(QStringLiteral("fld_state"), QStringLiteral("Etat")),
        texts.TranslateNM(QStringLiteral("City"), QStringLiteral("Ville")),
        texts.TranslateNM(QStringLiteral("fld_Reference"), QStringLiteral("Référence")),
        texts.TranslateNM(QStringLiteral("fld_ReferenceHum"), QStringLiteral("Réf. humidité")),
        texts.TranslateNM(QStringLiteral("fld_ReferenceH"), QStringLiteral("Réf. horaire")),
        texts.TranslateNM(QStringLiteral("Latitude"), QStringLiteral("Latitude")),
        texts.TranslateNM(QStringLiteral("Longitude"), QStringLiteral("Longitude")),
    });
    FMonthly->Translate();
    pcMeteo->setTabText(0,
                        texts.TranslateNM(QStringLiteral("MonthlyMeteo"), QStringLiteral("Météo mensuelle")));
    pcMeteo->setTabText(1, texts.TranslateNM(QStringLiteral("HourlyMeteo"), QStringLiteral("Météo horaire")));
    const QString noFilter = texts.Translate(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)"));
    // Item 0 is the "no filter" entry. The boxes are still empty when this runs from the
    // constructor, hence the test on the count; FillStationTree adds the entry later, already
    // translated.
    for (QComboBox *box : {cbCountries, cbReferences})
        if (box->count() > 0)
            box->setItemText(0, noFilter);
}

void TfmMeteos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first show alone fills the list. Showing the dialog again keeps the rows, filters and
    // selection as they were.
    if (!FShown) {
        FShown = true;
        Guarded(this, [this] { FormShow(); });
    }
}

// OK, Cancel, Close and the window's own close button all end here, so the other lists are told
// whatever the result. That is needed because additions, edits and deletions take effect at once
// and Cancel does not undo them.
void TfmMeteos::done(int result)
{
    QDialog::done(result);
    emit StationsNotifier().StationsDialogClosed();
}

void TfmMeteos::closeEvent(QCloseEvent *event)
{
    // A disabled Cancel button also blocks closing by the window frame. The test works with the
    // Close bar too, since a hidden button still counts as enabled.
    if (!bb__Cancel->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------
// The list

void TfmMeteos::FormShow()
{
    // Set here as well, so that a direct call before the first show is not followed by a second
    // fill from showEvent.
    FShown = true;
    SelectStationNode(ReloadStations());
}

const std::vector<TMeteo *> &TfmMeteos::ShownStations() const
{
    return FModel->Rows;
}

int TfmMeteos::ReloadStations()
{
    // Keeps ApplyFilter from running while rows and boxes are only partly rebuilt. The flag starts
    // out true, so no filter runs before the first load either.
    FLoading = true;
    FillStationTree();
    // The fresh rows hold the whole station list. Pointers left here would come back as
    // duplicates, or point to deleted stations, at the next filter change.
    FHiddenNodes.clear();
    FModel->Sort();
    ShowCount();
    FLoading = false;
    const int row = FModel->RowOf(FMeteo);
    // The row of FMeteo if it is in the list, otherwise the first row, or -1 for an empty list.
    // SelectStationNode accepts all three.
    return row >= 0 ? row : (FModel->Rows.empty() ? -1 : 0);
}

void TfmMeteos::FillStationTree()
{
    ++FFillCount;
    QStringList references;
    QStringList countries;
    FModel->BeginChange();
    FModel->Rows.clear();
    // Without the data module or its list the table stays empty, and the boxes get just their "no
    // filter" entry.
    if (TMeteoList *list = dmTormeli ? dmTormeli->MeteoList() : nullptr) {
        for (int i = 0; i < list->count(); ++i) {
            TMeteo *m = list->GetMeteo(i);
            FModel->Rows.push_back(m);
            if (!references.contains(m->MReference().reference))
                references << m->MReference().reference;
            if (!m->Country().isEmpty() && !countries.contains(m->Country()))
                countries << m->Country();
        }
    }
    FModel->EndChange();
    const QString noFilter =
        AppTexts().Translate(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)"));
    // The names are sorted before "no filter" is put in front of them, so that entry is at index 0
    // whatever the names are. ApplyFilter relies on this: an index above 0 means a real choice.
    for (auto [box, items] : {std::pair{cbReferences, references}, std::pair{cbCountries, countries}}) {
        std::sort(items.begin(), items.end());
        box->clear();
        box->addItem(noFilter);
        box->addItems(items);
        box->setCurrentIndex(0);
    }
}

void TfmMeteos::ApplyFilter()
{
    if (FLoading)
        return;
    const QString reference = cbReferences->currentIndex() > 0 ? cbReferences->currentText() : QString();
    const QString country = cbCountries->currentIndex() > 0 ? cbCountries->currentText() : QString();
    // Both sides are put in upper case and the text may stand anywhere in the name: " ber "
    // becomes "BER" and finds "Bern".
    const QString name = edFind->text().trimmed().toUpper();
    const auto passes = [&](const TMeteo *m) {
        if (!reference.isEmpty() && m->MReference().reference.compare(reference, Qt::CaseInsensitive) != 0)
            return false;
        // A station without country is never hidden by the country filter.
        if (!country.isEmpty() && !m->Country().isEmpty() &&
            m->Country().compare(country, Qt::CaseInsensitive) != 0)
            return false;
        return name.isEmpty() || m->station().toUpper().contains(name);
    };
    // Must be read before the reset, after which the view has no current row.
    TMeteo *current = SelectedStation();
    FModel->BeginChange();
    std::vector<TMeteo *> shown;
    std::vector<TMeteo *> hidden;
    // With rows A, B, C and D, E hidden, a filter that accepts A and D gives the rows A, D and the
    // hidden list E, B, C. Each station is in exactly one of the two lists afterwards.
    for (TMeteo *m : FModel->Rows)
        (passes(m) ? shown : hidden).push_back(m);
    // Hidden stations that pass come back at the end of the list.
    std::vector<TMeteo *> stillHidden;
    for (TMeteo *m : FHiddenNodes)
        (passes(m) ? shown : stillHidden).push_back(m);
    stillHidden.insert(stillHidden.end(), hidden.begin(), hidden.end());
    FHiddenNodes = std::move(stillHidden);
    FModel->Rows = std::move(shown);
    FModel->EndChange();
    ShowCount();
    const int row = FModel->RowOf(current);
    // The selected station is followed to its new row. If it is now hidden, or none was selected,
    // no row is current and the details are emptied.
    if (row >= 0)
        SelectStationNode(row);
    else
        ShowStationDetails();
}

void TfmMeteos::ShowCount()
{
    laCount->setText(QString::number(FModel->Rows.size()));
}

// A second click on the same column reverses the order; another column starts ascending. The
// selected station is noted before the sort resets the model, and selected again by its new row.
void TfmMeteos::SortByColumn(int column)
{
    if (column == FModel->SortColumn)
        FModel->Order = FModel->Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        FModel->SortColumn = column;
        FModel->Order = Qt::AscendingOrder;
    }
    TMeteo *current = SelectedStation();
    FModel->Sort();
    vtMeteos->header()->setSortIndicator(column, FModel->Order);
    const int row = FModel->RowOf(current);
    if (row >= 0)
        SelectStationNode(row);
}

// Makes the row current and shows its station. A row outside the list, such as the -1 for an empty
// one, empties the details instead.
void TfmMeteos::SelectStationNode(int row)
{
    if (row < 0 || row >= int(FModel->Rows.size())) {
        ShowStationDetails();
        return;
    }
    const QModelIndex index = FModel->index(row, 0);
    vtMeteos->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    // Called outright because currentRowChanged is not sent when the row was already current, for
    // instance after the station was given new data.
    ShowStationDetails();
    vtMeteos->scrollTo(index);
}

// The current index counts, not the highlighted selection. The check against the row count guards
// the access to Rows.
TMeteo *TfmMeteos::SelectedStation() const
{
    const QModelIndex current = vtMeteos->currentIndex();
    if (!current.isValid() || current.row() >= int(FModel->Rows.size()))
        return nullptr;
    return FModel->Rows[size_t(current.row())];
}

// Brings everything beside the list into line with the current row. The tables are emptied first,
// so that nothing of the former station remains when no row is current.
void TfmMeteos::ShowStationDetails()
{
    FMonthly->SetMeteo(nullptr);
    FHourly->SetRowCount(0);
    const TMeteo *m = SelectedStation();
    paDetails->ShowStation(m);
    const bool dev = dmTormeli && dmTormeli->devVersion();
    if (!m) {
        bb__delete->setEnabled(false);
        bb__edit->setEnabled(false);
        laOriginalFile->clear();
        laOriginalFile->setToolTip(QString());
        return;
    }
    // Only the user's own stations, with a level above 0, can be changed. bb__deleteClick and
    // bb__editClick test it again for themselves.
    bb__delete->setEnabled(m->Level() > 0);
    bb__edit->setEnabled(m->Level() > 0);
    FMonthly->SetMeteo(m);
    bbSaveAsCSV->setVisible(dev && FHourly->rowCount() > 0);
    bbLoadFromCSV->setVisible(dev);
    const QString file = m->Filename();
    // The label has room for the file name alone; the full path is in the tooltip.
    laOriginalFile->setText(QFileInfo(file).fileName());
    laOriginalFile->setToolTip(file);
}

// ---------------------------------------------------------------------------
// Commands

void TfmMeteos::bb__addClick()
{
    TfmMeteoNew wizard(this);
    wizard.exec();
    // Null after a cancelled wizard or a station the list refused. Otherwise the station belongs
    // to the station list and outlives the wizard, which is destroyed at the end of this method.
    TMeteo *added = wizard.GetSelectedMeteo();
    if (!added)
        return;
    // The filters are emptied so that the new station cannot be hidden by them. FLoading holds
    // back the filtering that clearing the text would start, as the list is rebuilt just below
    // anyway.
    FLoading = true;
    edFind->clear();
    cbCountries->setCurrentIndex(0);
    cbReferences->setCurrentIndex(0);
    FLoading = false;
    // ReloadStations looks for FMeteo and gives its row, so the new station becomes the selected
    // one.
    FMeteo = added;
    SelectStationNode(ReloadStations());
}

void TfmMeteos::bb__deleteClick()
{
    TMeteo *m = SelectedStation();
    if (!m || m->Level() <= 0 || !dmTormeli)
        return;
    const QString station = m->station() + QStringLiteral(" (") + m->Country() + QLatin1Char(')');
    // The open project holds its station by pointer: the station it uses
    // stays until the project names another.
    if (const TPirdProject *project = dmTormeli->project(); project && project->UsesMeteo(m)) {
        ShowUserError(
            AppTexts()
                .Translate(QStringLiteral("MeteoUsedByProject"),
                           QStringLiteral("Le projet ouvert utilise la météo %1: elle ne peut pas être "
                                          "effacée. Choisissez d'abord une autre météo pour le projet."))
                .arg(station));
        return;
    }
    const QString question = AppTexts().Translate(QStringLiteral("MeteoDelete"),
                                                  QStringLiteral("Voulez-vous vraiment effecer la météo:")) +
                             QLatin1Char('\n') + station;
    if (AskUser(question, mtWarning, mbYesNo) != mrYes)
        return;
    // Row and default flag are taken while the station still exists; both are needed after the
    // deletion.
    const int row = FModel->RowOf(m);
    const bool wasDefault = dmTormeli->DefaultPIRDopts().meteo == m;
    if (!dmTormeli->MeteoList()->DeleteMeteo(m))
        return;
    // The station is gone: no pointer to it may stay. New projects take
    // the default station instead.
    if (FMeteo == m)
        FMeteo = nullptr;
    if (wasDefault) {
        // Works on a copy that is stored back as a whole. The new default station also fills in
        // the options that depend on it; if there is none, the pointer becomes null and the other
        // options stay.
        TPirdCalcOptions defaults = dmTormeli->DefaultPIRDopts();
        defaults.meteo = dmTormeli->GetDefaultMeteo();
        if (defaults.meteo)
            defaults.meteo->FillPirdOptions(defaults);
        dmTormeli->SetDefaultPIRDopts(defaults);
    }
    FModel->BeginChange();
    FModel->Rows.erase(FModel->Rows.begin() + row);
    FModel->EndChange();
    ShowCount();
    // Selects the station that moved up into the gap, or the new last one: with 5 rows, deleting
    // row 4 leaves 4 and gives min(4, 3) = 3. Deleting the only row gives -1, which empties the
    // details.
    SelectStationNode(std::min(row, int(FModel->Rows.size()) - 1));
}

void TfmMeteos::bb__editClick()
{
    TMeteo *m = SelectedStation();
    if (!m || m->Level() <= 0)
        return;
    // True means OK was pressed. The station object is the same, so no pointer changes: the
    // details are read again and the row is repainted in its place.
    if (EditMeteo(m, this)) {
        ShowStationDetails();
        FModel->RowChanged(FModel->RowOf(m));
    }
}

void TfmMeteos::bb__OkClick()
{
    // Null when no row is current, for instance when the filters hide every station.
    FMeteo = SelectedStation();
}

// Made on first use. As a child of the application object it is destroyed with it; the QPointer
// then turns null by itself, so a later call makes a new notifier instead of using a deleted one.
TStationsNotifier &StationsNotifier()
{
    static QPointer<TStationsNotifier> notifier;
    if (!notifier)
        notifier = new TStationsNotifier(QCoreApplication::instance());
    return *notifier;
}

void ShowMeteosDialog(QWidget *parent)
{
    TfmMeteos dlg(parent ? parent : QApplication::activeWindow());
    dlg.paBotOkCancel->hide();
    dlg.paBotClose->show();
    // There is no station to start from, so the first row is selected on show.
    dlg.SetMeteo(nullptr);
    dlg.exec();
}
