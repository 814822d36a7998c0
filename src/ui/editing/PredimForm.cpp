/*
 * Estimates a building's yearly energy use for heating, hot water, cooling, lighting, ventilation
 * and equipment, from the surface of each category and the areas of its rooms. Prepare copies the
 * shared reference tables and parameters into the form, and everything until OK works on those
 * copies. Calculation hangs on posting: a Post on mtOuvrages runs CategoryBeforePost, which
 * refreshes the room sums and lets Calc write the row's results, so RecalculateAll simply posts
 * every row again and then sums them. FAreas, FRoomTotals and FPredimParams are the state these
 * steps share, and Prepare has to fill it before the form is shown. On OK the copies replace the
 * shared tables, and the totals can replace the project's consumptions.
 */
#include "ui/editing/PredimForm.h"

#include "ui/editing/PremisesDialog.h"

#include "core/dmTormeli.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/MemTableGrid.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/PredimXml.h"
#include "meImpacts/dmLCA.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{

// Columns of the result grid; the lighting column follows the norm basis.
enum TResultColumn {
    // The order must match the field list in BindNormColumns, because cells are addressed by these
    // numbers in the grid, its delegate and the totals line. A new column needs a place in both,
    // before rcCount, which sizes the totals line.
    rcId,
    rcName,
    rcSurface,
    rcHeating,
    rcDhw,
    rcCooling,
    rcLighting,
    rcVentilation,
    rcEquipment,
    rcCount,
};

// The position is the id of the matching radio button. These four values are exact in binary, so
// UpdatePredimParams can compare them with ==.
const double kFactForms[4] = {1.0, 1.25, 1.5, 1.75};

// A language number outside 0 to 3 falls back to the French field, so a column always gets a field
// name.
QString LangNameField(int lang)
{
    static const char *const names[] = {"name_fr", "name_de", "name_eng", "name_it"};
    return QString::fromLatin1(names[lang >= 0 && lang <= 3 ? lang : 0]);
}

// A missing field reads as 0, so Calc can ask for fields that a table may not have; the caller
// cannot tell a missing field from a zero.
double FieldFloat(const TMemTable &t, const char *name)
{
    const TMemField *f = t.FindField(QString::fromLatin1(name));
    return f ? f->AsFloat() : 0.0;
}

// A missing field is passed over silently. Calc uses this on a row that is being posted, so the
// value goes in with that same Post.
void SetFloat(TMemTable &t, const QString &name, double value)
{
    if (TMemField *f = t.FindField(name))
        f->SetAsFloat(value);
}

void SetText(TMemTable &t, const QString &name, const QString &value)
{
    if (TMemField *f = t.FindField(name))
        f->SetAsString(value);
}

// The result grid: the category rows with a mark in the name column that
// tells whether rooms of the category have an area.
class TPredimGridModel : public TMemTableModel
{
  public:
    TPredimGridModel(TMemTable *table, TMemTable *rooms, QObject *parent)
        : TMemTableModel(table, parent), FRooms(rooms)
    {
    }

    // The mark is worked out each time the cell is drawn and is stored nowhere, so it follows the
    // room areas without any update call.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == rcName && Table()) {
            const int id = int(Table()->RecordAt(index.row()).AsInteger(QStringLiteral("id")));
            const QStyle *style = QApplication::style();
            return style->standardIcon(HasRooms(id) ? QStyle::SP_FileDialogDetailedView
                                                    : QStyle::SP_FileDialogListView);
        }
        if (role == Qt::TextAlignmentRole && index.column() >= rcSurface)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return TMemTableModel::data(index, role);
    }

  private:
    // Walks the physical records, because the filter on the rooms table may be on or off at the
    // moment of drawing. A room with area 0 does not count, and a table without the two fields
    // gives false.
    bool HasRooms(int id) const
    {
        const int idField = FRooms->FieldIndex(QStringLiteral("id_ouvrage"));
        const int areaField = FRooms->FieldIndex(QStringLiteral("area"));
        if (idField < 0 || areaField < 0)
            return false;
        for (int i = 0; i < FRooms->TotalRecordCount(); ++i) {
            const TMemRecordRef r = FRooms->PhysicalRecord(i);
            if (r.Value(idField).toLongLong() == id && r.Value(areaField).toDouble() > 0)
                return true;
        }
        return false;
    }

    // Not owned: it belongs to the form and is only read here.
    TMemTable *FRooms;
};

// The rooms page (developer switch): the room results are worked out from
// the specific values and the areas as they are shown.
class TRoomsModel : public TMemTableModel
{
  public:
    using TMemTableModel::TMemTableModel;

    // A field named "r_" plus a name is shown as that specific value times the area times 0.9,
    // whatever text it holds. For r_cooling with cooling 50 and area 20 the cell shows 50 * 20 *
    // 0.9 = 900, with one decimal. The 0.9 must stay the same as in ComputeRoomTotals, or the
    // rooms would no longer add up to their category; the unit factor is not applied here.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && Table()) {
            const int f = FieldOfColumn(index.column());
            const QString name = f >= 0 ? Table()->Field(f)->FieldName() : QString();
            if (name.startsWith(QLatin1String("r_"))) {
                const TMemRecordRef r = Table()->RecordAt(index.row());
                return PredimValueText(r.AsFloat(name.mid(2)) * r.AsFloat(QStringLiteral("area")) * 0.9);
            }
        }
        return TMemTableModel::data(index, role);
    }
};

// Draws the name column's mark at the right end of the cell.
class TRightDecorationDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

QRadioButton *FactRadio(const QString &text, const char *name, QWidget *parent)
{
    auto *rb = new QRadioButton(text, parent);
    rb->setObjectName(QString::fromLatin1(name));
    return rb;
}

} // namespace

QString PredimValueText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}

// The tables must exist before BuildForm, which hands them to the grid models. The Post hook is
// set last, once the widgets that the calculation reads, such as the unit list, are there.
Tfm__Predim::Tfm__Predim(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fm__Predim"));
    setWindowTitle(QStringLiteral("Prédimensionnement"));
    resize(980, 600);
    mtOuvrages = new TMemTable(this);
    mtOuvrages->setObjectName(QStringLiteral("mtOuvrages"));
    mtLocaux = new TMemTable(this);
    mtLocaux->setObjectName(QStringLiteral("mtLocaux"));
    BuildForm();
    // Kept in a member, like RunPremises, so that the file question can be replaced without
    // touching the commands. It gives an empty string when the user cancels, and starts in the
    // current file's folder if there is one.
    AskFileName = [this](bool save, const QString &caption, const QString &filter) {
        const QString folder = QFileInfo(FPredimFile).absolutePath();
        if (!save)
            return QFileDialog::getOpenFileName(this, caption, FPredimFile.isEmpty() ? QString() : folder,
                                                filter);
        // A dialog object is used for saving because the static call has no way to set a default
        // suffix.
        QFileDialog dlg(this, caption, FPredimFile.isEmpty() ? QString() : folder, filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("nrj"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
    RunPremises = [](QDialog &dlg) { dlg.exec(); };
    mtOuvrages->SetBeforePost([this](TMemTable &ds) { CategoryBeforePost(ds); });
}

// The tables are children of the form, so they are deleted only after the form's own members are
// gone. The hook captures this, so it is taken off first and cannot run on a half-destroyed form.
Tfm__Predim::~Tfm__Predim()
{
    mtOuvrages->SetBeforePost({});
}

void Tfm__Predim::BuildForm()
{
    auto *lay = new QVBoxLayout(this);

    auto *params = new QGridLayout;
    la__PredimNorm = new QLabel(QStringLiteral("Base de calcul"), this);
    la__PredimNorm->setObjectName(QStringLiteral("la__PredimNorm"));
    cmbNorm = new QComboBox(this);
    cmbNorm->setObjectName(QStringLiteral("cmbNorm"));
    // The position is the norm number: it picks the lighting_0 to lighting_2 field and the heating
    // weight in Calc, so items must not be reordered.
    cmbNorm->addItems({QStringLiteral("SIA 380/1 et 380/4"), QStringLiteral("Minergie et 380/4"),
                       QStringLiteral("Minergie-P et 380/4")});
    la__PredimMeteo = new QLabel(QStringLiteral("Lieu"), this);
    la__PredimMeteo->setObjectName(QStringLiteral("la__PredimMeteo"));
    cbMeteo = new QComboBox(this);
    cbMeteo->setObjectName(QStringLiteral("cbMeteo"));
    cbMeteo->setMinimumWidth(180);
    la__PredimUnit = new QLabel(QStringLiteral("Unité"), this);
    la__PredimUnit->setObjectName(QStringLiteral("la__PredimUnit"));
    cb__ConsoUnit = new QComboBox(this);
    cb__ConsoUnit->setObjectName(QStringLiteral("cb__ConsoUnit"));
    // The position is the unit number that Calc switches on and that bb__okClick casts to
    // TLCAEnergyUnity; the order has to agree with both.
    cb__ConsoUnit->addItems({QStringLiteral("[MJ/an]"), QStringLiteral("[MJ/(m²*an)]"),
                             QStringLiteral("[kWh/an]"), QStringLiteral("[kWh/(m²*an)]")});
    params->addWidget(la__PredimNorm, 0, 0);
    params->addWidget(cmbNorm, 0, 1);
    params->addWidget(la__PredimMeteo, 1, 0);
    params->addWidget(cbMeteo, 1, 1);
    params->addWidget(la__PredimUnit, 2, 0);
    params->addWidget(cb__ConsoUnit, 2, 1);

    auto *factBox = new QGroupBox(QStringLiteral("Facteur de forme"), this);
    factBox->setObjectName(QStringLiteral("gb__FactForme"));
    gb__FactForme = factBox;
    auto *factLay = new QHBoxLayout(factBox);
    rbFactForme1 = FactRadio(QStringLiteral("1"), "rbFactForme1", factBox);
    rbFactForme125 = FactRadio(QStringLiteral("1.25"), "rbFactForme125", factBox);
    rbFactForme15 = FactRadio(QStringLiteral("1.5"), "rbFactForme15", factBox);
    rbFactForme175 = FactRadio(QStringLiteral("1.75"), "rbFactForme175", factBox);
    rb__FactFormeOther = FactRadio(QStringLiteral("Autre"), "rb__FactFormeOther", factBox);
    enFactForme = new TNumericEdit(factBox);
    enFactForme->setObjectName(QStringLiteral("enFactForme"));
    // The free shape factor stays hidden until the "Autre" button is chosen.
    enFactForme->SetValueType(TNumericEdit::vtFloat);
    enFactForme->SetValueRange(TNumericEdit::vrPositiveOrNull);
    enFactForme->SetFloatFormat(TNumericEdit::ffGeneral);
    enFactForme->SetDecimal(3);
    enFactForme->ImmediateSetValue(false, 1.0);
    enFactForme->setMaximumWidth(80);
    enFactForme->hide();
    FFactFormeGroup = new QButtonGroup(this);
    // Buttons get ids 0 to 4 in list order: 0 to 3 index kFactForms and 4 means the free value, so
    // the list has to keep the order of that array.
    int id = 0;
    for (QRadioButton *rb :
         {rbFactForme1, rbFactForme125, rbFactForme15, rbFactForme175, rb__FactFormeOther}) {
        FFactFormeGroup->addButton(rb, id++);
        factLay->addWidget(rb);
    }
    factLay->addWidget(enFactForme);
    factLay->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(params);
    top->addWidget(factBox, 1);
    lay->addLayout(top);

    pcResults = new QStackedWidget(this);
    pcResults->setObjectName(QStringLiteral("pcResults"));
    auto *resultsPage = new QWidget(pcResults);
    auto *resultsLay = new QVBoxLayout(resultsPage);
    resultsLay->setContentsMargins(0, 0, 0, 0);
    resultsLay->setSpacing(0);
    grdResults = new QTableView(resultsPage);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->verticalHeader()->hide();
    // A view does not take ownership of a delegate, so the grid is given as its parent to have it
    // deleted.
    grdResults->setItemDelegateForColumn(rcName, new TRightDecorationDelegate(grdResults));
    FResultsModel = new TPredimGridModel(mtOuvrages, mtLocaux, this);
    LinkMemTableCursor(grdResults, FResultsModel);
    resultsLay->addWidget(grdResults, 1);
    // The totals are a separate one-row table, so they stay in sight while the categories scroll.
    // It takes no focus, selection or edits.
    grdTotals = new QTableWidget(1, rcCount, resultsPage);
    grdTotals->setObjectName(QStringLiteral("grdTotals"));
    grdTotals->horizontalHeader()->hide();
    grdTotals->verticalHeader()->hide();
    grdTotals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTotals->setSelectionMode(QAbstractItemView::NoSelection);
    grdTotals->setFocusPolicy(Qt::NoFocus);
    grdTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly one row plus the frame above and below: a row of 30 and a frame of 1 give 32.
    grdTotals->setFixedHeight(grdTotals->verticalHeader()->defaultSectionSize() +
                              2 * grdTotals->frameWidth());
    QFont bold = grdTotals->font();
    bold.setBold(true);
    grdTotals->setFont(bold);
    // Every cell needs its item now, since ShowTotals and AfterTranslate call setText on them
    // without testing for null.
    for (int c = 0; c < rcCount; ++c) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(c >= rcSurface ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                              : Qt::Alignment(Qt::AlignCenter));
        grdTotals->setItem(0, c, item);
    }
    // The totals line keeps the columns of the grid above it.
    connect(grdResults->horizontalHeader(), &QHeaderView::sectionResized, grdTotals,
            [this](int section, int, int size) { grdTotals->setColumnWidth(section, size); });
    // The totals' own scroll bar is hidden but still moves its contents, so it is driven by the
    // one of the grid above.
    connect(grdResults->horizontalScrollBar(), &QScrollBar::valueChanged, grdTotals->horizontalScrollBar(),
            &QScrollBar::setValue);
    resultsLay->addWidget(grdTotals);
    pcResults->addWidget(resultsPage);
    grdLocaux = new QTableView(pcResults);
    grdLocaux->setObjectName(QStringLiteral("grdLocaux"));
    grdLocaux->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLocauxModel = new TRoomsModel(mtLocaux, this);
    grdLocaux->setModel(FLocauxModel);
    pcResults->addWidget(grdLocaux);
    lay->addWidget(pcResults, 1);

    auto *bottom = new QHBoxLayout;
    bbNew = new QPushButton(QStringLiteral("Nouveau"), this);
    bbNew->setObjectName(QStringLiteral("bbNew"));
    bbOpen = new QPushButton(QStringLiteral("Ouvrir"), this);
    bbOpen->setObjectName(QStringLiteral("bbOpen"));
    bbSave = new QPushButton(QStringLiteral("Enregistrer"), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    cdSwitchResults = new QPushButton(QStringLiteral("Locaux"), this);
    cdSwitchResults->setObjectName(QStringLiteral("cdSwitchResults"));
    bb__ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__ok->setObjectName(QStringLiteral("bb__ok"));
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    // In a dialog an auto-default button is pressed by Enter, so confirming a typed shape factor
    // could otherwise set off a command.
    for (QPushButton *b : {bbNew, bbOpen, bbSave, cdSwitchResults, bb__ok, bb__Cancel})
        b->setAutoDefault(false);
    bottom->addWidget(bbNew);
    bottom->addWidget(bbOpen);
    bottom->addWidget(bbSave);
    bottom->addWidget(cdSwitchResults);
    bottom->addStretch(1);
    bottom->addWidget(bb__ok);
    bottom->addWidget(bb__Cancel);
    lay->addLayout(bottom);

    // The activated signal comes only from a choice by the user, so UpdatePredimParams can set the
    // lists without marking the estimate as changed. The columns are bound first because the
    // lighting column shows another field for each norm.
    connect(cmbNorm, &QComboBox::activated, this, [this](int index) {
        Guarded(this, [this, index] {
            FPredimParams.norm = index;
            BindNormColumns();
            ControlChanged(true);
        });
    });
    // The station's id is kept, not its place in the list, because OutdoorMeanTemperature looks
    // the record up by id.
    connect(cbMeteo, &QComboBox::activated, this, [this](int index) {
        Guarded(this, [this, index] {
            FPredimParams.meteo = cbMeteo->itemData(index).toInt();
            ControlChanged(true);
        });
    });
    // The unit is read from the list when needed and only rescales the results, so changing it
    // does not mark the estimate as unsaved.
    connect(cb__ConsoUnit, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { ControlChanged(false); }); });
    // The idClicked signal is not sent by setChecked, so filling the form does not come through
    // here. Choosing "Autre" takes over at once the value already in the field.
    connect(FFactFormeGroup, &QButtonGroup::idClicked, this, [this](int id) {
        Guarded(this, [this, id] {
            if (id < 4) {
                FPredimParams.factForm = kFactForms[id];
                enFactForme->hide();
            } else {
                enFactForme->show();
                FPredimParams.factForm = enFactForme->Value();
            }
            ControlChanged(true);
        });
    });
    // Ignored while a fixed factor is chosen; otherwise the value of the hidden field would
    // replace it.
    connect(enFactForme, &TNumericEdit::OnChange, this, [this] {
        Guarded(this, [this] {
            if (!rb__FactFormeOther->isChecked())
                return;
            FPredimParams.factForm = enFactForme->Value();
            ControlChanged(false);
        });
    });
    // A click on any cell recalculates, but only the name column opens the rooms first. The
    // recalculation comes after, so that it takes in the areas changed there.
    connect(grdResults, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Guarded(this, [this, &index] {
            mtOuvrages->CheckBrowseMode();
            if (index.column() == rcName)
                EditPremises();
            RecalculateAll();
        });
    });
    connect(cdSwitchResults, &QPushButton::clicked, this,
            [this] { pcResults->setCurrentIndex(pcResults->currentIndex() == 0 ? 1 : 0); });
    connect(bbSave, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bbSaveClick(); }); });
    connect(bbOpen, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bbOpenClick(); }); });
    connect(bbNew, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bbNewClick(); }); });
    connect(bb__ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__okClick(); }); });
    // Nothing has to be undone on cancel, since edits live only in the form's own tables and
    // parameters.
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// May be null, when there is no main module or it has no project; callers test for it.
TPirdProject *Tfm__Predim::Project() const
{
    return dmTormeli ? dmTormeli->project() : nullptr;
}

// A list without a selection gives -1, which is read as the first unit.
int Tfm__Predim::UnitIndex() const
{
    return std::max(0, cb__ConsoUnit->currentIndex());
}

// Totals are kept under lower-case names, so the request is lowered to match. An unknown name
// gives 0.
double Tfm__Predim::Total(const QString &field) const
{
    const auto it = FTotals.find(field.toLower());
    return it == FTotals.end() ? 0.0 : it->second;
}

// ---------------------------------------------------------------------------
// Filling

void Tfm__Predim::ShowPredim()
{
    // Prepare goes first because translation also sets the labels of the table fields, which exist
    // only once the tables are loaded. Without a dictionary AfterTranslate is called directly, so
    // that titles and lists still get their texts.
    Prepare();
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    else
        AfterTranslate(AppTexts().ActiveLang());
    exec();
}

// Loads a fresh estimate into the form. It raises before changing anything when the reference data
// are absent. Floading stays true until the last line, so that ControlChanged does not recalculate
// from half-filled state.
void Tfm__Predim::Prepare()
{
    if (!dmLCA)
        throw EAppError(QStringLiteral("The LCA reference data are not loaded"));
    Floading = true;
    FAreas.fill(0);

    // Every category, "none" included, and every room.
    TMemTable *ouvrages = dmLCA->mtOuvrages();
    TMemTable *rooms = dmLCA->mtPremises();
    // The shared tables may be filtered for other users, so the filters are lifted for the copy
    // and then put back as found. Hidden records matter: bb__okClick empties these tables and
    // refills them from the copies, so a record not copied here would be lost there.
    const bool ouvragesFiltered = ouvrages->Filtered();
    const bool roomsFiltered = rooms->Filtered();
    ouvrages->SetFiltered(false);
    rooms->SetFiltered(false);
    mtLocaux->SetFiltered(false);
    mtLocaux->LoadFromDataSet(*rooms, true);
    mtOuvrages->LoadFromDataSet(*ouvrages, true);
    ouvrages->SetFiltered(ouvragesFiltered);
    rooms->SetFiltered(roomsFiltered);
    mtOuvrages->SortOn(QStringLiteral("id"));
    // The totals of each category count its rooms with an area.
    const int areaField = mtLocaux->FieldIndex(QStringLiteral("area"));
    // The field's index is captured, so the filter holds only while the table keeps this field
    // layout. Code that must reach rooms without an area has to switch the filter off or read the
    // physical records.
    mtLocaux->SetFilter([areaField](const TMemRecordRef &r) { return r.Value(areaField).toDouble() > 0; });
    mtLocaux->SetFiltered(true);

    // With a project, its floor areas replace the loaded surfaces; without one, the loaded
    // surfaces stand. Each Post here already calculates, but with parameters and areas that are
    // not complete yet, so these results are provisional until RecalculateAll below.
    if (TPirdProject *project = Project()) {
        TMemField *surface = mtOuvrages->FieldByName(QStringLiteral("surface"));
        TMemField *idField = mtOuvrages->FieldByName(QStringLiteral("id"));
        mtOuvrages->DisableControls();
        for (mtOuvrages->First(); !mtOuvrages->Eof(); mtOuvrages->Next()) {
            mtOuvrages->Edit();
            surface->SetAsFloat(project->getCatFloorArea(idField->AsInteger()));
            mtOuvrages->Post();
        }
        mtOuvrages->EnableControls();
    }

    FPredimParams = dmLCA->predimParams();
    // A building has a shape: before any calculation was kept, the first
    // shape factor stands.
    if (!(FPredimParams.factForm > 0))
        FPredimParams.factForm = kFactForms[0];
    // With no current file, the first save asks for a name.
    FPredimFile.clear();
    cb__ConsoUnit->setCurrentIndex(0);
    FillMeteoList();
    FLocauxModel->SetColumnFields({});

    UpdatePredimParams();
    RecalculateAll();
    // Set after the recalculation: a newly opened estimate holds no change worth asking about.
    Fsaved = true;
    cdSwitchResults->setVisible(dmTormeli && dmTormeli->devVersion());
    pcResults->setCurrentIndex(0);
    mtOuvrages->First();
    Floading = false;
}

// Reads by record number and leaves the shared table's cursor alone. Each item carries the station
// id as its data, which is what the parameters store.
void Tfm__Predim::FillMeteoList()
{
    cbMeteo->clear();
    TMemTable *meteo = dmLCA ? dmLCA->mtMeteo() : nullptr;
    if (!meteo || !meteo->Active())
        return;
    const int idField = meteo->FieldIndex(QStringLiteral("id"));
    const int nameField = meteo->FieldIndex(QStringLiteral("station"));
    for (int r = 0; r < meteo->RecordCount(); ++r) {
        const TMemRecordRef row = meteo->RecordAt(r);
        cbMeteo->addItem(row.Value(nameField).toString(), row.Value(idField));
    }
}

// Carries FPredimParams to the controls, the opposite way to the handlers in BuildForm; used after
// loading, opening or starting anew.
void Tfm__Predim::UpdatePredimParams()
{
    // An out-of-range norm is shown as the nearest valid one, 5 as 2 for example, while the stored
    // parameter is left as it is.
    cmbNorm->setCurrentIndex(std::clamp(FPredimParams.norm, 0, 2));
    BindNormColumns();
    // An unknown station gives index -1, so the list shows none; the calculation then uses the
    // first station.
    cbMeteo->setCurrentIndex(cbMeteo->findData(FPredimParams.meteo));
    // Starts from "Autre" and moves to a fixed button only on an exact match: 1.25 checks button
    // 1, while 1.3 stays on 4 and is shown in the free field.
    int radio = 4;
    for (int i = 0; i < 4; ++i)
        if (FPredimParams.factForm == kFactForms[i])
            radio = i;
    FFactFormeGroup->button(radio)->setChecked(true);
    enFactForme->setVisible(radio == 4);
    if (radio == 4)
        enFactForme->ImmediateSetValue(false, FPredimParams.factForm);
}

// Chooses the fields of the result grid, in the order of TResultColumn. Both the name field, by
// language, and the lighting field, by norm, depend on current choices, so this has to run again
// whenever either changes.
void Tfm__Predim::BindNormColumns()
{
    const int norm = std::clamp(FPredimParams.norm, 0, 2);
    FResultsModel->SetColumnFields({QStringLiteral("id"), LangNameField(AppTexts().ActiveLang()),
                                    QStringLiteral("surface"), QStringLiteral("r_heating"),
                                    QStringLiteral("r_dhw"), QStringLiteral("r_cooling"),
                                    QStringLiteral("r_lighting_%1").arg(norm),
                                    QStringLiteral("r_ventilation"), QStringLiteral("r_equipment")});
    grdResults->horizontalHeader()->setSectionResizeMode(rcName, QHeaderView::Stretch);
    grdResults->setColumnWidth(rcId, 36);
    // Widths are copied here as well, so that the totals line up even if no resize signal came.
    // The totals are then shown again because the lighting total also changes with the norm.
    for (int c = 0; c < rcCount; ++c)
        grdTotals->setColumnWidth(c, grdResults->columnWidth(c));
    ShowTotals();
}

// Runs after the tables are loaded and may run again on a language change: it sets texts only and
// touches no values.
void Tfm__Predim::AfterTranslate(int ActiveLang)
{
    Q_UNUSED(ActiveLang);
    struct TTitle {
        const char *field;
        const char *ident;
        const char *french;
    };
    // The three lighting fields share one title, since the grid shows only one of them at a time.
    const TTitle titles[] = {
        {"id", "id", ""},
        {"surface", "surfaceM2", "Surface [m2]"},
        {"r_heating", "heating", "Chauffage"},
        {"r_dhw", "dhw", "ECS"},
        {"r_cooling", "cooling", "Clim"},
        {"r_lighting_0", "lighting", "Eclairage"},
        {"r_lighting_1", "lighting", "Eclairage"},
        {"r_lighting_2", "lighting", "Eclairage"},
        {"r_ventilation", "ventilation", "Ventilation"},
        {"r_equipment", "equipment", "Electr. divers"},
    };
    if (mtOuvrages->FieldCount() > 0) {
        for (const TTitle &t : titles)
            if (TMemField *f = mtOuvrages->FindField(QString::fromLatin1(t.field)))
                f->SetDisplayLabel(
                    AppTexts().Translate(QString::fromLatin1(t.ident), QString::fromUtf8(t.french)));
        const QString affectation =
            AppTexts().Translate(QStringLiteral("affectation"), QStringLiteral("Affectation"));
        // All four name fields get the title, so whichever language's field is bound has it.
        for (int lang = 0; lang <= 3; ++lang)
            if (TMemField *f = mtOuvrages->FindField(LangNameField(lang)))
                f->SetDisplayLabel(affectation);
    }
    bbSave->setText(AppTexts().Translate(QStringLiteral("DlgSave"), QStringLiteral("Enregistrer")));
    bbOpen->setText(AppTexts().Translate(QStringLiteral("DlgOpen"), QStringLiteral("Ouvrir")));
    bbNew->setText(AppTexts().Translate(QStringLiteral("PredimNew"), QStringLiteral("Nouveau")));
    cdSwitchResults->setText(AppTexts().Translate(QStringLiteral("Rooms"), QStringLiteral("Locaux")));
    grdTotals->item(0, rcName)->setText(
        AppTexts().Translate(QStringLiteral("PredimTotal"), QStringLiteral("Total")));
    const std::pair<const char *, const char *> norms[] = {{"PredimNormSIA", "SIA 380/1 et 380/4"},
                                                           {"PredimNormMinergie", "Minergie et 380/4"},
                                                           {"PredimNormMinergieP", "Minergie-P et 380/4"}};
    // The texts are replaced in place rather than the list refilled, which keeps the chosen norm
    // and its number.
    for (int i = 0; i < cmbNorm->count() && i < int(std::size(norms)); ++i)
        cmbNorm->setItemText(
            i, AppTexts().Translate(QString::fromLatin1(norms[i].first), QString::fromUtf8(norms[i].second)));
    // The unit keeps its place in the translated list.
    if (cb__ConsoUnit->currentIndex() < 0)
        cb__ConsoUnit->setCurrentIndex(0);
    // Last, so that the grid is bound with the new labels and the name field of the active
    // language.
    BindNormColumns();
}

// ---------------------------------------------------------------------------
// Calculation

void Tfm__Predim::RecalculateAll()
{
    // Works in two passes: the first gathers the surfaces into FAreas, the second edits and posts
    // each row unchanged, just to make CategoryBeforePost calculate it. Any change of norm,
    // station, shape, unit or area has to end here to show in the results.
    mtOuvrages->CheckBrowseMode();
    // The total area is the sum of every category's current surface, known
    // before the first category is calculated, so that every category is
    // divided by the same area.
    const int idField = mtOuvrages->FieldIndex(QStringLiteral("id"));
    const int surfaceField = mtOuvrages->FieldIndex(QStringLiteral("surface"));
    for (int r = 0; r < mtOuvrages->RecordCount(); ++r) {
        const TMemRecordRef row = mtOuvrages->RecordAt(r);
        const qint64 id = row.Value(idField).toLongLong();
        // An id that has no place in FAreas is left out rather than written past its end.
        if (id >= 0 && id < qint64(FAreas.size()))
            FAreas[size_t(id)] = row.Value(surfaceField).toDouble();
    }
    // RecNo counts from 1, so 0 or less means there is no row to return to. The position is
    // restored because EditPremises works on the current row.
    const int current = mtOuvrages->RecNo();
    mtOuvrages->DisableControls();
    for (mtOuvrages->First(); !mtOuvrages->Eof(); mtOuvrages->Next()) {
        mtOuvrages->Edit();
        mtOuvrages->Post();
    }
    if (current > 0)
        mtOuvrages->SetRecNo(current);
    mtOuvrages->EnableControls();
    ComputeTotals();
    ShowTotals();
}

// Runs just before a category row is stored, so what Calc writes becomes part of the same Post.
// The order matters: room sums and the category's area must be current before Calc reads them.
void Tfm__Predim::CategoryBeforePost(TMemTable &ds)
{
    const int c = ds.FieldByName(QStringLiteral("id"))->AsInteger();
    const double surface = FieldFloat(ds, "surface");
    // The rooms of the category carry its surface.
    if (TMemField *roomSurface = mtLocaux->FindField(QStringLiteral("ouvrage_surface"))) {
        const TMemField *roomCategory = mtLocaux->FieldByName(QStringLiteral("id_ouvrage"));
        const int current = mtLocaux->RecNo();
        // A file being read may have switched the filter off: it stays as
        // it is found.
        const bool filtered = mtLocaux->Filtered();
        mtLocaux->DisableControls();
        // Rooms without an area need the surface too, and the filter would hide them.
        mtLocaux->SetFiltered(false);
        for (mtLocaux->First(); !mtLocaux->Eof(); mtLocaux->Next()) {
            // Rooms of other categories and those already holding this surface are skipped, so
            // repeated recalculations do not post rooms for nothing.
            if (roomCategory->AsInteger() != c || roomSurface->AsFloat() == surface)
                continue;
            mtLocaux->Edit();
            roomSurface->SetAsFloat(surface);
            mtLocaux->Post();
        }
        mtLocaux->SetFiltered(filtered);
        if (current > 0)
            mtLocaux->SetRecNo(current);
        mtLocaux->EnableControls();
    }
    ComputeRoomTotals();
    if (c >= 0 && c < int(FAreas.size()))
        FAreas[size_t(c)] = surface;
    Calc(ds);
}

// Sums specific value times 0.9 of the area for each category. Two rooms of one category, with
// area 20 and cooling 50, then area 10 and cooling 30, give 900 + 270 = 1170. The sums carry no
// unit yet; Calc applies the factor. A category without such rooms gets no entry in the map.
void Tfm__Predim::ComputeRoomTotals()
{
    FRoomTotals.clear();
    const int idField = mtLocaux->FieldIndex(QStringLiteral("id_ouvrage"));
    const int areaField = mtLocaux->FieldIndex(QStringLiteral("area"));
    if (idField < 0 || areaField < 0)
        return;
    const int cooling = mtLocaux->FieldIndex(QStringLiteral("cooling"));
    const int ventilation = mtLocaux->FieldIndex(QStringLiteral("ventilation"));
    const int lighting[3] = {mtLocaux->FieldIndex(QStringLiteral("lighting_0")),
                             mtLocaux->FieldIndex(QStringLiteral("lighting_1")),
                             mtLocaux->FieldIndex(QStringLiteral("lighting_2"))};
    // Empty values count as 0.
    const auto value = [](const TMemRecordRef &r, int field) {
        return field < 0 ? 0.0 : r.Value(field).toDouble();
    };
    // The rooms with an area, whatever the filter stands on.
    for (int i = 0; i < mtLocaux->TotalRecordCount(); ++i) {
        const TMemRecordRef r = mtLocaux->PhysicalRecord(i);
        if (value(r, areaField) <= 0)
            continue;
        const double area = value(r, areaField) * 0.9;
        TRoomSums &sums = FRoomTotals[int(r.Value(idField).toLongLong())];
        sums.cooling += value(r, cooling) * area;
        sums.ventilation += value(r, ventilation) * area;
        for (int k = 0; k < 3; ++k)
            sums.lighting[k] += value(r, lighting[k]) * area;
    }
}

// Takes the chosen station, or the first one if its id is not found, and gives 0 when there are no
// climate data. Locate and First move the cursor of the shared climate table.
double Tfm__Predim::OutdoorMeanTemperature()
{
    TMemTable *meteo = dmLCA ? dmLCA->mtMeteo() : nullptr;
    if (!meteo || !meteo->Active() || meteo->IsEmpty())
        return 0;
    if (!meteo->Locate(QStringLiteral("id"), FPredimParams.meteo))
        meteo->First();
    return FieldFloat(*meteo, "oea");
}

// The specific equipment value stored under a key. An unknown key gives 0, so it adds nothing to
// the sum instead of stopping the calculation.
double Tfm__Predim::Equip(const QString &key)
{
    TMemTable *equip = dmLCA ? dmLCA->mtLocalEquip() : nullptr;
    if (!equip || !equip->Active())
        return 0;
    const QVariant v = equip->Lookup(QStringLiteral("id"), key, QStringLiteral("equip"));
    return v.isValid() ? v.toDouble() : 0.0;
}

// Fills one category row, which must be in edit state: the numbers go in the plain fields and
// their display texts in the "r_" fields. The numbers are what ComputeTotals adds up, so both have
// to be written together.
void Tfm__Predim::Calc(TMemTable &dataset)
{
    const int c = dataset.FieldByName(QStringLiteral("id"))->AsInteger();
    const double S = FieldFloat(dataset, "surface");
    const int norm = std::clamp(FPredimParams.norm, 0, 2);

    // 1. The unit factor.
    double A = 0;
    // Only categories 1 to 12 count in the divisor; the area of category 0 is left out.
    for (int i = 1; i <= 12; ++i)
        A += FAreas[size_t(i)];
    // Results are in MJ per year, and F turns them into the chosen unit. With A = 500 the last
    // unit gives 1 / (500 * 3.6), about 0.00056. The lower bound of 1 keeps an empty building from
    // dividing by zero.
    double F = 1;
    switch (UnitIndex()) {
    case 1:
        F = 1 / std::max(A, 1.0);
        break;
    case 2:
        F = 1 / 3.6;
        break;
    case 3:
        F = 1 / (std::max(A, 1.0) * 3.6);
        break;
    default:
        break;
    }
    // U includes the category's surface, for values given per square metre. Quantities that are
    // already absolute must take F alone.
    const double U = S * F;
    const QString dash = QStringLiteral("-");
    const auto setResult = [&dataset](const char *name, double value, const QString &text) {
        SetFloat(dataset, QString::fromLatin1(name), value);
        SetText(dataset, QStringLiteral("r_") + QString::fromLatin1(name), text);
    };

    TMemField *noMinergieP = dataset.FindField(QStringLiteral("no_minergiep"));
    if (norm == 2 && noMinergieP && noMinergieP->AsBoolean()) {
        // 2. Outside the Minergie-P basis.
        for (const char *name : {"heating", "dhw", "cooling", "ventilation", "lighting_2", "equipment"})
            setResult(name, 0, dash);
    } else if (U != 0) {
        // 3. Heating and hot water.
        if (c != 0) {
            // The climate correction is 1 at a mean of 9.4 and grows by 0.06 for each degree
            // colder: a mean of 4.4 gives 1.3.
            const double corr = (9.4 - OutdoorMeanTemperature()) * 0.06 + 1;
            // A fixed part plus a part that grows with the shape factor: 40 + 20 * 1.25 = 65, and
            // times 1.3 gives 84.5. With weight 1 and a surface of 200, heating is then 84.5 * 200
            // * 3.6 = 60840 in MJ, or 16900 in kWh.
            const double Qh =
                (FieldFloat(dataset, "Qhli0") + FieldFloat(dataset, "Qhli") * FPredimParams.factForm) * corr;
            // The first norm is unweighted. The others read their own weight from the row, and a
            // missing weight field counts as 0, which makes heating 0 too.
            const double w =
                norm == 0 ? 1.0 : FieldFloat(dataset, norm == 1 ? "pond_minergie" : "pond_minergiep");
            const double heating = Qh * w * U * 3.6;
            const double dhw = FieldFloat(dataset, "Qww") * U * 3.6;
            setResult("heating", heating, PredimValueText(heating));
            setResult("dhw", dhw, PredimValueText(dhw));
        } else {
            setResult("heating", 0, dash);
            setResult("dhw", 0, dash);
        }
    } else {
        // 4. No surface.
        setResult("heating", 0, c != 0 ? PredimValueText(0) : dash);
        // With no surface a real category shows a zero, while category 0 shows a dash, as it does
        // when it has a surface.
        setResult("dhw", 0, c != 0 ? PredimValueText(0) : dash);
    }

    // 5. Rooms.
    const auto rooms = FRoomTotals.find(c);
    const TRoomSums sums = rooms == FRoomTotals.end() ? TRoomSums() : rooms->second;
    // F and not U: the sums already contain the room areas, and U would multiply by the surface a
    // second time.
    SetFloat(dataset, QStringLiteral("cooling"), F * sums.cooling);
    SetFloat(dataset, QStringLiteral("ventilation"), F * sums.ventilation);
    // All three lighting variants are kept up to date, because the totals are summed for each of
    // them and the norm only picks which one is shown.
    for (int k = 0; k < 3; ++k)
        SetFloat(dataset, QStringLiteral("lighting_%1").arg(k), F * sums.lighting[k]);

    // 6. Equipment.
    if (c == 1 || c == 2) {
        // The room count is cut to a whole number to form the key: 3 gives "log3". The value found
        // is per square metre, hence U.
        const int rooms = int(FieldFloat(dataset, "log_nbrooms"));
        SetFloat(dataset, QStringLiteral("equipment"), U * 0.9 * Equip(QStringLiteral("log%1").arg(rooms)));
    } else if (c == 3) {
        const QString kind =
            int(FieldFloat(dataset, "adm_typeApp")) == 2 ? QStringLiteral("Eco") : QStringLiteral("Std");
        // Each count is multiplied by its size and by the value for that size: two of size 10 give
        // 20 times the value of "buroStd10", or "buroEco10" when the type is 2. The counts are
        // absolute, so F is used without the surface.
        const double places =
            FieldFloat(dataset, "adm_nb10") * 10 * Equip(QStringLiteral("buro") + kind + "10") +
            FieldFloat(dataset, "adm_nb15") * 15 * Equip(QStringLiteral("buro") + kind + "15") +
            FieldFloat(dataset, "adm_nb20") * 20 * Equip(QStringLiteral("buro") + kind + "20");
        SetFloat(dataset, QStringLiteral("equipment"), places * F * 0.9);
    } else if (c == 5 || c == 6) {
        double cold = 0;
        // The same name, frigo1 to frigo12, is both the quantity field in the row and the key of
        // its specific value.
        for (int k = 1; k <= 12; ++k)
            cold += FieldFloat(dataset, QStringLiteral("frigo%1").arg(k).toLatin1().constData()) *
                    Equip(QStringLiteral("frigo%1").arg(k));
        SetFloat(dataset, QStringLiteral("equipment"), F * 0.9 * cold);
    }

    // 7. The texts of the room and equipment results.
    for (const char *name : {"cooling", "ventilation", "lighting_0", "lighting_1", "lighting_2", "equipment"})
        SetText(dataset, QStringLiteral("r_") + QString::fromLatin1(name),
                PredimValueText(FieldFloat(dataset, name)));
}

// Adds up the numeric fields, not the rounded texts, so a total can differ in its last digit from
// the sum of the figures shown. A missing field has index -1, skips the loop and totals 0.
void Tfm__Predim::ComputeTotals()
{
    FTotals.clear();
    const char *const fields[] = {"surface",   "heating",    "dhw",        "cooling",   "ventilation",
                                  "equipment", "lighting_0", "lighting_1", "lighting_2"};
    for (const char *name : fields) {
        const int f = mtOuvrages->FieldIndex(QString::fromLatin1(name));
        double sum = 0;
        for (int r = 0; f >= 0 && r < mtOuvrages->RecordCount(); ++r)
            sum += mtOuvrages->RecordAt(r).Value(f).toDouble();
        FTotals[QString::fromLatin1(name)] = sum;
    }
}

// Only displays what ComputeTotals last stored and calculates nothing, so it can be called alone
// when just the norm's column changes.
void Tfm__Predim::ShowTotals()
{
    const int norm = std::clamp(FPredimParams.norm, 0, 2);
    const std::pair<int, QString> cells[] = {
        {rcSurface, QStringLiteral("surface")},
        {rcHeating, QStringLiteral("heating")},
        {rcDhw, QStringLiteral("dhw")},
        {rcCooling, QStringLiteral("cooling")},
        {rcLighting, QStringLiteral("lighting_%1").arg(norm)},
        {rcVentilation, QStringLiteral("ventilation")},
        {rcEquipment, QStringLiteral("equipment")},
    };
    for (const auto &[column, field] : cells)
        grdTotals->item(0, column)->setText(PredimValueText(Total(field)));
}

// The single way from a changed control to new results. While Floading is true the recalculation
// is left to the loading code, which does it once at its end.
void Tfm__Predim::ControlChanged(bool unsaved)
{
    if (unsaved)
        Fsaved = false;
    if (!Floading)
        RecalculateAll();
}

// ---------------------------------------------------------------------------
// Rooms

void Tfm__Predim::EditPremises()
{
    // Acts on the table's current row, so the grid and the table's cursor must agree when it is
    // called.
    if (mtOuvrages->IsEmpty())
        return;
    TfrmPredimPremises dlg(this);
    // The rooms dialog gives its areas back through this function. It captures the form, which
    // outlives the dialog, as that is local to this method.
    dlg.MajLocaux = [this](int aId, TMemTable &aLocaux) { MajLocaux(aId, aLocaux); };
    // The name is read through the model to get it in the language shown; RecNo counts from 1 and
    // model rows from 0.
    const QModelIndex nameIndex = FResultsModel->index(mtOuvrages->RecNo() - 1, rcName);
    dlg.Prepare(*mtLocaux, *mtOuvrages, mtOuvrages->FieldByName(QStringLiteral("id"))->AsInteger(),
                FieldFloat(*mtOuvrages, "surface"),
                FResultsModel->data(nameIndex, Qt::DisplayRole).toString());
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(&dlg);
    RunPremises(dlg);
}

// Takes the areas from the rooms dialog's table, matching rooms by id. A room not found here is
// skipped and none is added. Results are not refreshed here; the click handler recalculates once
// the dialog has closed.
void Tfm__Predim::MajLocaux(int aId, TMemTable &aLocaux)
{
    Q_UNUSED(aId);
    mtLocaux->DisableControls();
    // With the filter on, a room that had no area could not be found, so it could never receive
    // its first one.
    mtLocaux->SetFiltered(false);
    const int idField = aLocaux.FieldIndex(QStringLiteral("id"));
    const int areaField = aLocaux.FieldIndex(QStringLiteral("area"));
    const int surfaceField = aLocaux.FieldIndex(QStringLiteral("ouvrage_surface"));
    TMemField *area = mtLocaux->FieldByName(QStringLiteral("area"));
    TMemField *surface = mtLocaux->FindField(QStringLiteral("ouvrage_surface"));
    const int myId = mtLocaux->FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < aLocaux.RecordCount(); ++r) {
        const TMemRecordRef room = aLocaux.RecordAt(r);
        if (!mtLocaux->Locate(myId, room.Value(idField)))
            continue;
        mtLocaux->Edit();
        area->SetValue(room.Value(areaField));
        if (surface && surfaceField >= 0)
            surface->SetValue(room.Value(surfaceField));
        mtLocaux->Post();
    }
    mtLocaux->SetFiltered(true);
    mtLocaux->EnableControls();
}

// ---------------------------------------------------------------------------
// Files and commands

QString Tfm__Predim::ChooseFile(bool save, const QString &caption)
{
    // Returns an empty string when the user cancels, which callers take as "do nothing".
    return AskFileName(save, caption,
                       FileTypeFilter(QStringLiteral("OstrelEnergyFiles"),
                                      QStringLiteral("Fichiers d'énergie Ostrel"), QStringLiteral("*.nrj")));
}

// Raises an error when writing fails. The file name and the saved mark change only after success,
// so a failed save leaves the estimate unsaved and the earlier file current.
void Tfm__Predim::SaveToFile(const QString &fileName)
{
    mtOuvrages->CheckBrowseMode();
    const bool filtered = mtLocaux->Filtered();
    // Rooms without an area belong in the file too. The filter is put back before the result is
    // tested, so that an error does not leave it off.
    mtLocaux->SetFiltered(false);
    const bool ok = SavePredimToFile(fileName, FPredimParams, mtOuvrages, mtLocaux);
    mtLocaux->SetFiltered(filtered);
    if (!ok)
        throw EAppError(AppTexts().Translate(QStringLiteral("msgPredimFileNotSaved"),
                                             QStringLiteral("Le fichier n'a pas pu être enregistré : ")) +
                        fileName);
    FPredimFile = fileName;
    Fsaved = true;
}

// A file already known is written again without a question; otherwise a name is asked for. The
// suffix is added only if the name has none: "house" becomes "house.nrj", while "house.xml" stays.
void Tfm__Predim::bbSaveClick()
{
    QString fileName = FPredimFile;
    if (fileName.isEmpty()) {
        fileName =
            ChooseFile(true, AppTexts().Translate(QStringLiteral("DlgSave"), QStringLiteral("Enregistrer")));
        if (fileName.isEmpty())
            return;
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".nrj");
    }
    SaveToFile(fileName);
}

// Asks only when there are unsaved changes. A save that fails raises through here, so the open or
// new command that called it stops before replacing the estimate.
bool Tfm__Predim::AskSaveCurrent()
{
    if (Fsaved)
        return true;
    const int answer =
        AskUser(AppTexts().Translate(QStringLiteral("msgConfirmNewPredim"),
                                     QStringLiteral("Voulez-vous sauver le prédimensionnment actuel?")),
                mtConfirmation, mbYesNo);
    if (answer == mrYes)
        bbSaveClick();
    return true;
}

void Tfm__Predim::bbOpenClick()
{
    Floading = true;
    // Clears the flag on every way out, exceptions included; a flag left on would stop all later
    // recalculation from the controls.
    struct TLoadingEnd {
        bool &flag;
        ~TLoadingEnd() { flag = false; }
    } loadingEnd{Floading};
    AskSaveCurrent();
    const QString fileName =
        ChooseFile(false, AppTexts().Translate(QStringLiteral("DlgOpen"), QStringLiteral("Ouvrir")));
    if (!fileName.isEmpty()) {
        mtOuvrages->CheckBrowseMode();
        const bool filtered = mtLocaux->Filtered();
        // The filter is off while reading, so that rooms whose area is still 0 can be reached, and
        // is then restored as found.
        mtLocaux->SetFiltered(false);
        const bool ok = LoadPredimFromFile(fileName, FPredimParams, mtOuvrages, mtLocaux);
        mtLocaux->SetFiltered(filtered);
        if (ok) {
            FPredimFile = fileName;
            Fsaved = true;
        } else {
            // The current file stays current, so the next save does not
            // write over the file that could not be read.
            ShowUserError(AppTexts().Translate(QStringLiteral("msgPredimFileNotRead"),
                                               QStringLiteral("Le fichier n'a pas pu être lu : ")) +
                          fileName);
        }
    }
    // Done whether or not a file was read, so that controls and results agree with the parameters
    // and tables as they now stand.
    UpdatePredimParams();
    RecalculateAll();
}

// Clears quantities only: surfaces and room areas go to 0, while norm, station and shape factor
// are kept. Without a current file, the next save asks for a name.
void Tfm__Predim::bbNewClick()
{
    AskSaveCurrent();
    FPredimFile.clear();
    mtOuvrages->CheckBrowseMode();
    TMemField *surface = mtOuvrages->FieldByName(QStringLiteral("surface"));
    const int current = mtOuvrages->RecNo();
    mtOuvrages->DisableControls();
    // Each of these posts calculates while other rows still hold their old surfaces, so the valid
    // results come only from the recalculation at the end.
    for (mtOuvrages->First(); !mtOuvrages->Eof(); mtOuvrages->Next()) {
        mtOuvrages->Edit();
        surface->SetAsFloat(0);
        mtOuvrages->Post();
    }
    if (current > 0)
        mtOuvrages->SetRecNo(current);
    mtOuvrages->EnableControls();
    mtLocaux->DisableControls();
    // Under the filter, a room set to 0 would drop out of the table during the walk and disturb
    // it.
    mtLocaux->SetFiltered(false);
    TMemField *area = mtLocaux->FieldByName(QStringLiteral("area"));
    for (mtLocaux->First(); !mtLocaux->Eof(); mtLocaux->Next()) {
        mtLocaux->Edit();
        area->SetAsFloat(0);
        mtLocaux->Post();
    }
    mtLocaux->SetFiltered(true);
    mtLocaux->EnableControls();
    UpdatePredimParams();
    RecalculateAll();
}

// Copies the estimate to the data module first, where the next Prepare finds it, and only then
// asks about the project. The copy therefore stands whatever the answer is.
void Tfm__Predim::bb__okClick()
{
    mtOuvrages->CheckBrowseMode();
    // The data module keeps the last accepted estimate.
    TMemTable *ouvrages = dmLCA->mtOuvrages();
    TMemTable *rooms = dmLCA->mtPremises();
    ouvrages->EmptyTable();
    ouvrages->LoadFromDataSet(*mtOuvrages, false);
    const bool filtered = mtLocaux->Filtered();
    // All rooms must go back, because the shared table is emptied just below and refilled from
    // this one alone.
    mtLocaux->SetFiltered(false);
    rooms->EmptyTable();
    rooms->LoadFromDataSet(*mtLocaux, false);
    mtLocaux->SetFiltered(filtered);
    dmLCA->predimParams() = FPredimParams;

    const int answer = AskUser(
        AppTexts().Translate(
            QStringLiteral("msgUsePredim"),
            QStringLiteral("Voulez-vous remplacer les consommations par celle que vous venez de calculer?")),
        mtConfirmation, mbYesNoCancel);
    // Any answer but yes or no returns to the form, which stays open.
    if (answer != mrYes && answer != mrNo)
        return;
    if (answer == mrYes) {
        TPirdProject *project = Project();
        if (project && project->energy()) {
            TPirdEnergy *energy = project->energy();
            // The totals are in the unit chosen in the list, so its number has to be stored with
            // them; for the units per square metre they are values per square metre.
            const auto unit = static_cast<TLCAEnergyUnity>(UnitIndex());
            const std::pair<TLCAEnergy *, QString> uses[] = {
                {&energy->input.heating, QStringLiteral("heating")},
                {&energy->input.dhw, QStringLiteral("dhw")},
                {&energy->input.cooling, QStringLiteral("cooling")},
                {&energy->input.lighting,
                 QStringLiteral("lighting_%1").arg(std::clamp(FPredimParams.norm, 0, 2))},
                {&energy->input.ventilation, QStringLiteral("ventilation")},
                {&energy->input.equipment, QStringLiteral("equipment")},
            };
            // Each use receives the unrounded total, and lighting takes the variant of the current
            // norm. The project is marked as modified once all are set.
            for (const auto &[use, field] : uses) {
                use->consumption = Total(field);
                use->unity = unit;
            }
            energy->SetModified();
        }
    }
    accept();
}

// ---------------------------------------------------------------------------

void ShowPredim(QWidget *parent)
{
    // Errors raised while the form is prepared, such as absent reference data, end in Guarded. The
    // form is modal and local, so its tables are gone when this returns.
    Guarded(parent, [parent] {
        Tfm__Predim form(parent);
        form.ShowPredim();
    });
}
