/*
 * Runs a modal dialog in which the user edits, material by material, the transport legs of
 * building materials. Prepare copies the user transports of dmLCA into the working table mt__Utr.
 * Choosing a category then lists its materials, and choosing a material filters the table to that
 * material's legs, so grid row r is record r of the filtered table. Leg edits go straight into the
 * working table, opening a file or restoring the defaults replaces its content, and OK alone
 * copies it back to dmLCA. FFilling mutes the grids' signals while code fills them, and Fsaved
 * decides whether closing asks first.
 */
#include "ui/editing/TransportEditor.h"

#include "common/widgets/ControlUtils.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/MemTableCsv.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
// Shared by opening and saving, so that both dialogs offer the same file type.
QString TspFilter()
{
    return FileTypeFilter(QStringLiteral("OstrelTransportFiles"),
                          QStringLiteral("Fichiers de transport Ostrel"), QStringLiteral("*.tsp"));
}

// Makes an empty grid with one column per title; the parent owns it. Rows are selected whole and
// one at a time, since the handlers work on a single current row.
QTableWidget *Grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
} // namespace

// Builds the controls with their French texts and connects them, but reads no data: the lists and
// legs stay empty until Prepare runs.
Tfm__TransportEditor::Tfm__TransportEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fm__TransportEditor"));
    setWindowTitle(QStringLiteral("Editeur de transports"));
    resize(900, 520);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    tbOpen = new QToolButton(this);
    tbOpen->setObjectName(QStringLiteral("tbOpen"));
    tbOpen->setText(QStringLiteral("Ouvrir"));
    tbSave = new QToolButton(this);
    tbSave->setObjectName(QStringLiteral("tbSave"));
    tbSave->setText(QStringLiteral("Sauvegarder"));
    tools->addWidget(tbOpen);
    tools->addWidget(tbSave);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcTransports"));
    auto *materials = new QWidget;
    materials->setObjectName(QStringLiteral("ts__Materials"));
    auto *ml = new QHBoxLayout(materials);
    auto *left = new QVBoxLayout;
    cbCategs = new QComboBox(materials);
    cbCategs->setObjectName(QStringLiteral("cbCategs"));
    left->addWidget(cbCategs);
    gdMaterials = Grid(materials, "gdMaterials", {QStringLiteral("Matériau")});
    gdMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(gdMaterials, 1);
    ml->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    auto *nav = new QHBoxLayout;
    bbAddLeg = new QPushButton(QStringLiteral("+"), materials);
    bbAddLeg->setObjectName(QStringLiteral("bbAddLeg"));
    bbDeleteLeg = new QPushButton(QStringLiteral("-"), materials);
    bbDeleteLeg->setObjectName(QStringLiteral("bbDeleteLeg"));
    nav->addWidget(bbAddLeg);
    nav->addWidget(bbDeleteLeg);
    nav->addStretch(1);
    right->addLayout(nav);
    gdTransports =
        Grid(materials, "gdTransports",
             {QStringLiteral("Véhicule"), QStringLiteral("Distance [km]"), QStringLiteral("Perte")});
    EditAsGrid(*gdTransports);
    // Legs keep whole kilometres and per cents.
    gdTransports->setItemDelegateForColumn(1,
                                           new TNumberCellDelegate(TFieldKind::Distance, true, gdTransports));
    gdTransports->setItemDelegateForColumn(2, new TNumberCellDelegate(TFieldKind::Loss, true, gdTransports));
    // The vehicles' lists take the width the distance and the loss leave.
    KeepFiguresWhole(gdTransports, 0);
    right->addWidget(gdTransports, 1);
    ml->addLayout(right, 1);
    tabs->addTab(materials, QStringLiteral("Matériaux"));
    auto *technical = new QWidget;
    technical->setObjectName(QStringLiteral("ts__Technical"));
    tabs->addTab(technical, QStringLiteral("Technique"));
    // The technical page has no content, so its tab stays hidden.
    SetTabShown(tabs, 1, false);
    layout->addWidget(tabs, 1);

    auto *bottom = new QHBoxLayout;
    cd__Defaut = new QPushButton(QStringLiteral("Par défaut"), this);
    cd__Defaut->setObjectName(QStringLiteral("cd__Defaut"));
    bottom->addWidget(cd__Defaut);
    bottom->addStretch(1);
    bb__ok = new QPushButton(QStringLiteral("OK"), this);
    bb__ok->setObjectName(QStringLiteral("bb__ok"));
    bb__Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    // Return confirms the legs typed, as OK does: left to Qt, the first
    // button made ("+") would take it and add a leg unseen.
    bb__ok->setDefault(true);
    bottom->addWidget(bb__ok);
    bottom->addWidget(bb__Cancel);
    layout->addLayout(bottom);

    // Both file commands ask for their name through this member, so another way of choosing can be
    // put in its place. An empty answer means the user gave up.
    AskFileName = [this](bool save, const QString &caption, const QString &filter) {
        return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
                    : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };

    // Every command runs inside Guarded, because the handlers may throw EAppError and an exception
    // must not travel through Qt's signal dispatch.
    connect(tbOpen, &QToolButton::clicked, this, [this] { Guarded(this, [this] { tbOpenClick(); }); });
    connect(tbSave, &QToolButton::clicked, this, [this] { Guarded(this, [this] { tbSaveClick(); }); });
    connect(cd__Defaut, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { cd__DefautClick(); }); });
    connect(bb__ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__okClick(); }); });
    // Goes through the overridden reject, as Escape does, so each of these ways out asks the same
    // question about unsaved legs.
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(bbAddLeg, &QPushButton::clicked, this, [this] { Guarded(this, [this] { AddLeg(); }); });
    connect(bbDeleteLeg, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { DeleteLeg(gdTransports->currentRow()); }); });
    // The activated signal comes from the user's choice alone; a setCurrentIndex made by code does
    // not bring the call back here.
    connect(cbCategs, &QComboBox::activated, this,
            [this](int index) { Guarded(this, [this, index] { ChooseCategory(index); }); });
    // Filling the grid also moves its current cell. Without the FFilling test the legs would be
    // reloaded for rows that are still being built; a row of -1 means that no cell is current.
    connect(gdMaterials, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!FFilling && row >= 0)
            Guarded(this, [this, row] { ChooseMaterial(row); });
    });
    // Fires for each item set by code too, hence the FFilling test: ShowLegs and LegCellEdited
    // write cells without meaning an edit.
    connect(gdTransports, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FFilling || !item)
            return;
        Guarded(this, [this, item] { LegCellEdited(item->row(), item->column()); });
    });
}

// The column that holds names in the active language. The index is clamped to the four suffixes,
// so a language number of 7 gives name_it and -1 gives name_fr.
QString Tfm__TransportEditor::NameField() const
{
    const char *suffixes[] = {"name_fr", "name_de", "name_eng", "name_it"};
    return QString::fromLatin1(suffixes[std::clamp(AppTexts().ActiveLang(), 0, 3)]);
}

// Makes the dialog ready for a new session and must run before it is shown. The order counts:
// AfterTranslate fills the category list that ChooseCategory(0) picks from, and that choice in
// turn shows the first material and its legs.
void Tfm__TransportEditor::Prepare()
{
    Fsaved = true;
    if (!dmLCA)
        throw EAppError(QStringLiteral("The LCA reference data are not loaded"));
    // The session works on its own table, so leaving with Cancel needs no undo in the reference
    // data.
    mt__Utr.Close();
    mt__Utr.LoadFromDataSet(*dmLCA->mtUTransports(), true);
    mt__Utr.Open();
    AfterTranslate();
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    TranslateFixedTexts();
    ChooseCategory(0);
}

// Sets the texts of the buttons and grid headings, each with its French wording as the default.
// Prepare calls it after TranslateForm, so what is set here stands.
void Tfm__TransportEditor::TranslateFixedTexts()
{
    tbOpen->setText(Tr(QStringLiteral("DlgOuvrir"), QStringLiteral("Ouvrir")));
    tbSave->setText(Tr(QStringLiteral("TransportsSave"), QStringLiteral("Sauvegarder")));
    // The grids' titles are the labels of the tables' fields.
    gdMaterials->horizontalHeaderItem(0)->setText(
        TranslateNM(QStringLiteral("fld_name"), QStringLiteral("Matériau")));
    // The second strings hold accented letters and are read as UTF-8 below; the first are plain
    // ASCII identifiers.
    const std::pair<const char *, const char *> legs[] = {
        {"fld_id_vehicle", "Véhicule"}, {"fld_Distance", "Distance [km]"}, {"fld_Loss", "Perte"}};
    for (int c = 0; c < 3; ++c)
        gdTransports->horizontalHeaderItem(c)->setText(
            TranslateNM(QString::fromLatin1(legs[c].first), QString::fromUtf8(legs[c].second)));
}

void Tfm__TransportEditor::ShowEditor()
{
    Prepare();
    exec();
}

// Rereads the category and vehicle lists in the active language and refills the category combo,
// keeping the chosen category. The materials already listed are not renamed here; they get their
// names when ChooseCategory runs.
void Tfm__TransportEditor::AfterTranslate()
{
    const QString nameField = NameField();
    // Collects id and name of the records that pass keep. A missing table gives an empty list, and
    // a table without the active language's column gives the French names.
    auto read = [&nameField](TMemTable *t, const std::function<bool(const TMemRecordRef &)> &keep,
                             const char *key) {
        QList<TEntry> list;
        if (!t)
            return list;
        const bool hasName = t->FindField(nameField);
        // The rows in the table's own order, filter aside.
        const bool wasFiltered = t->Filtered();
        // The table belongs to dmLCA, so its filter state is put back after the reading.
        t->SetFiltered(false);
        for (int r = 0; r < t->RecordCount(); ++r) {
            const TMemRecordRef rec = t->RecordAt(r);
            if (keep(rec))
                list.append({rec.AsString(QString::fromLatin1(key)),
                             hasName ? rec.AsString(nameField) : rec.AsString(QStringLiteral("name_fr"))});
        }
        t->SetFiltered(wasFiltered);
        return list;
    };
    if (!dmLCA)
        return;
    // The id must be taken before FCategs is replaced. It is the id and not the index that is
    // kept, since the reread list need not have the same positions.
    const QString current =
        cbCategs->currentIndex() >= 0 ? FCategs.value(cbCategs->currentIndex()).uqid : QString();
    FCategs = read(
        dmLCA->mtCateg(),
        [](const TMemRecordRef &r) {
            return r.AsString(QStringLiteral("type")) == QLatin1String("materials");
        },
        "id");
    FVehicles = read(
        dmLCA->mtVehicle(),
        [](const TMemRecordRef &r) {
            return r.AsString(QStringLiteral("hide")) != QLatin1String("1") &&
                   r.AsString(QStringLiteral("category")) == QLatin1String("1");
        },
        "uqid");
    FFilling = true;
    cbCategs->clear();
    for (const TEntry &c : FCategs)
        cbCategs->addItem(c.name, c.uqid);
    cbCategs->setPlaceholderText(
        Tr(QStringLiteral("CategChoice"), QStringLiteral("Choisissez une catégorie...")));
    // With no earlier choice the index is -1, which makes the combo show its placeholder.
    cbCategs->setCurrentIndex(current.isEmpty() ? -1 : ComboIndexOfData(cbCategs, current));
    FFilling = false;
}

// Lists the visible materials of a category in name order and moves to the first one. An index
// outside the list, such as 0 when there are no categories, leaves the material list empty.
void Tfm__TransportEditor::ChooseCategory(int index)
{
    // Settles a leg edit still in progress before the filter moves to other records; the other
    // methods that move or refill the table do the same.
    mt__Utr.CheckBrowseMode();
    if (index < 0 || index >= FCategs.size()) {
        FMaterials.clear();
        FillMaterials();
        return;
    }
    {
        FFilling = true;
        cbCategs->setCurrentIndex(index);
        FFilling = false;
    }
    const QString categ = FCategs[index].uqid;
    FMaterials.clear();
    if (TMemTable *t = dmLCA ? dmLCA->mtMaterials() : nullptr) {
        const QString nameField = NameField();
        const bool wasFiltered = t->Filtered();
        t->SetFiltered(false);
        // Each pair holds the name to sort by and the entry to keep. The comparison follows the
        // user's locale, so accented names fall where a reader expects them, and materials of
        // equal name keep the table's order.
        QList<std::pair<QString, TEntry>> sorted;
        for (int r = 0; r < t->RecordCount(); ++r) {
            const TMemRecordRef rec = t->RecordAt(r);
            if (rec.AsString(QStringLiteral("category")) != categ ||
                rec.AsString(QStringLiteral("hide")) == QLatin1String("1"))
                continue;
            sorted.append({rec.AsString(nameField),
                           TEntry{rec.AsString(QStringLiteral("uqid")), rec.AsString(nameField)}});
        }
        t->SetFiltered(wasFiltered);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
            return QString::localeAwareCompare(a.first, b.first) < 0;
        });
        for (const auto &s : sorted)
            FMaterials.append(s.second);
    }
    FillMaterials();
    // FMaterial still names a material of the former category until this call. For an empty
    // category it returns at once, FillMaterials having cleared FMaterial already.
    ChooseMaterial(0);
}

// Shows FMaterials row for row, so a grid row is also an index into the list; ChooseMaterial
// relies on that.
void Tfm__TransportEditor::FillMaterials()
{
    FFilling = true;
    gdMaterials->setRowCount(int(FMaterials.size()));
    for (int r = 0; r < FMaterials.size(); ++r) {
        auto *item = new QTableWidgetItem(FMaterials[r].name);
        item->setTextAlignment(Qt::AlignCenter);
        gdMaterials->setItem(r, 0, item);
    }
    FFilling = false;
    // Clearing the id disables the add button through ShowLegs, as a new leg would have no
    // material to belong to.
    if (FMaterials.isEmpty()) {
        FMaterial.clear();
        ShowLegs();
    }
}

// Makes a material current and shows its legs. A row outside the list changes nothing.
void Tfm__TransportEditor::ChooseMaterial(int row)
{
    mt__Utr.CheckBrowseMode();
    if (row < 0 || row >= FMaterials.size())
        return;
    FMaterial = FMaterials[row].uqid;
    // Moving the current cell emits currentCellChanged, which would call this method again from
    // within.
    FFilling = true;
    gdMaterials->setCurrentCell(row, 0);
    FFilling = false;
    ShowLegs();
}

// Narrows the working table to the current material's legs. From then on its record count and
// positions refer to those legs alone.
void Tfm__TransportEditor::FilterOnMaterial()
{
    // The filter outlives this call, so it holds its own copy of the id; a change of FMaterial
    // takes effect only when the filter is set anew.
    const QString material = FMaterial;
    mt__Utr.SetFilter(
        [material](const TMemRecordRef &r) { return r.AsString(QStringLiteral("id_mat")) == material; });
    mt__Utr.SetFiltered(true);
}

// The ids of the listed materials, in the order of the grid's rows.
QStringList Tfm__TransportEditor::Materials() const
{
    QStringList list;
    for (const TEntry &m : FMaterials)
        list << m.uqid;
    return list;
}

// Counts the legs the filter lets through, not those of the whole table, and gives 0 while the
// table is closed. The leg methods check their row against it.
int Tfm__TransportEditor::LegCount() const
{
    return mt__Utr.Active() ? mt__Utr.RecordCount() : 0;
}

// The vehicle of the current leg, or the first in the list when no leg is current; empty when
// there are no vehicles either.
QString Tfm__TransportEditor::CurrentVehicle() const
{
    const int row = gdTransports->currentRow();
    if (row >= 0 && row < mt__Utr.RecordCount())
        return mt__Utr.RecordAt(row).AsString(QStringLiteral("id_vehicle"));
    return FVehicles.isEmpty() ? QString() : FVehicles.first().uqid;
}

// Rebuilds the legs grid from the working table. It is called after each change of material or of
// the set of legs, so that rows and records keep matching; a changed value in an existing leg does
// not need it.
void Tfm__TransportEditor::ShowLegs()
{
    mt__Utr.CheckBrowseMode();
    if (!FMaterials.isEmpty())
        FilterOnMaterial();
    const int count = mt__Utr.Active() ? mt__Utr.RecordCount() : 0;
    FFilling = true;
    gdTransports->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        const TMemRecordRef rec = mt__Utr.RecordAt(r);
        auto *combo = new QComboBox(gdTransports);
        combo->setObjectName(QStringLiteral("cbVehicles"));
        for (const TEntry &v : FVehicles)
            combo->addItem(v.name, v.uqid);
        combo->setCurrentIndex(ComboIndexOfData(combo, rec.AsString(QStringLiteral("id_vehicle"))));
        // The combo looks up its own row when a choice is made, so it need not carry a row number.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            Guarded(this, [this, combo] {
                for (int row = 0; row < gdTransports->rowCount(); ++row)
                    if (gdTransports->cellWidget(row, 0) == combo)
                        SetLegVehicle(row, combo->currentData().toString());
            });
        });
        gdTransports->setCellWidget(r, 0, combo);
        gdTransports->setItem(r, 1, new QTableWidgetItem(rec.AsString(QStringLiteral("Distance"))));
        gdTransports->setItem(r, 2, new QTableWidgetItem(rec.AsString(QStringLiteral("Loss"))));
    }
    FFilling = false;
    // Without a vehicle to choose a new leg could not be whole.
    EnableAddWhileChoices(bbAddLeg, !FVehicles.isEmpty(), gdTransports->horizontalHeaderItem(0)->text());
    // Must follow the call above, which sets the button by the vehicles alone; this adds the
    // second condition, a current material.
    bbAddLeg->setEnabled(bbAddLeg->isEnabled() && !FMaterial.isEmpty());
    bbDeleteLeg->setEnabled(count > 0);
}

// Appends a leg to the current material and makes its distance cell current. Without a material or
// a vehicle it does nothing.
void Tfm__TransportEditor::AddLeg()
{
    if (FMaterial.isEmpty() || FVehicles.isEmpty())
        return;
    // A new leg is whole: it takes the current leg's vehicle when the list
    // offers it (a leg read from a file may have none), else the first one.
    QString vehicle = CurrentVehicle();
    if (std::none_of(FVehicles.cbegin(), FVehicles.cend(),
                     [&vehicle](const TEntry &v) { return v.uqid == vehicle; }))
        vehicle = FVehicles.first().uqid;
    mt__Utr.CheckBrowseMode();
    mt__Utr.Append();
    // The filter tests this field: a leg without the current id would vanish from the grid as soon
    // as it is posted.
    mt__Utr.FieldByName(QStringLiteral("id_mat"))->SetAsString(FMaterial);
    for (const TEntry &m : FMaterials)
        if (m.uqid == FMaterial)
            mt__Utr.FieldByName(QStringLiteral("name_fr"))->SetAsString(m.name);
    mt__Utr.FieldByName(QStringLiteral("id_vehicle"))->SetAsString(vehicle);
    mt__Utr.FieldByName(QStringLiteral("No"))->SetAsInteger(mt__Utr.RecordCount());
    // Starting values, a distance of 30 km and a loss of 1 per cent, which the user then changes
    // in the cells.
    mt__Utr.FieldByName(QStringLiteral("Distance"))->SetAsInteger(30);
    mt__Utr.FieldByName(QStringLiteral("Loss"))->SetAsInteger(1);
    mt__Utr.Post();
    Fsaved = false;
    ShowLegs();
    gdTransports->setCurrentCell(gdTransports->rowCount() - 1, 1);
}

void Tfm__TransportEditor::DeleteLeg(int row)
{
    if (row < 0 || row >= LegCount())
        return;
    mt__Utr.CheckBrowseMode();
    // Records count from 1 and grid rows from 0: the leg in row 2 is record 3 of the filtered
    // table.
    mt__Utr.SetRecNo(row + 1);
    mt__Utr.Delete();
    Fsaved = false;
    ShowLegs();
}

// Takes a typed distance or loss into the leg. If 45 is typed over a distance of 30, the leg is
// posted with 45; a text that is no number leaves the leg at 30, and the cell goes back to 30.
void Tfm__TransportEditor::LegCellEdited(int row, int column)
{
    QTableWidgetItem *item = gdTransports->item(row, column);
    if (!item || (column != 1 && column != 2) || row >= LegCount())
        return;
    // The cell's editor let through only a whole number of the leg's range.
    double number = 0;
    if (TNumericEdit::TryStrToFloatAnySep(item->text(), number)) {
        if (column == 1)
            SetLegDistance(row, int(number));
        else
            SetLegLoss(row, int(number));
    }
    // The cell shows what the leg keeps.
    FFilling = true;
    item->setText(
        mt__Utr.RecordAt(row).AsString(column == 1 ? QStringLiteral("Distance") : QStringLiteral("Loss")));
    FFilling = false;
}

// Posts the vehicle without rebuilding the grid: the combo already shows the choice, and ShowLegs
// would replace that combo while its own signal is being handled.
void Tfm__TransportEditor::SetLegVehicle(int row, const QString &vehicle)
{
    if (row < 0 || row >= LegCount())
        return;
    mt__Utr.SetRecNo(row + 1);
    mt__Utr.Edit();
    mt__Utr.FieldByName(QStringLiteral("id_vehicle"))->SetAsString(vehicle);
    mt__Utr.Post();
    Fsaved = false;
}

void Tfm__TransportEditor::SetLegDistance(int row, int km)
{
    if (row < 0 || row >= LegCount())
        return;
    mt__Utr.SetRecNo(row + 1);
    mt__Utr.Edit();
    mt__Utr.FieldByName(QStringLiteral("Distance"))->SetAsInteger(km);
    mt__Utr.Post();
    Fsaved = false;
}

void Tfm__TransportEditor::SetLegLoss(int row, int loss)
{
    if (row < 0 || row >= LegCount())
        return;
    mt__Utr.SetRecNo(row + 1);
    mt__Utr.Edit();
    mt__Utr.FieldByName(QStringLiteral("Loss"))->SetAsInteger(loss);
    mt__Utr.Post();
    Fsaved = false;
}

void Tfm__TransportEditor::tbSaveClick()
{
    QString file =
        AskFileName(true, Tr(QStringLiteral("DlgSauvegarder"), QStringLiteral("Sauvergarder")), TspFilter());
    if (file.isEmpty())
        return;
    // A name without a suffix gets one: "legs" becomes "legs.tsp", while "legs.csv" is kept as
    // typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".tsp");
    mt__Utr.CheckBrowseMode();
    Fsaved = true;
    // The file must receive the legs of all materials, not just those shown. The filter goes back
    // on before a failure is reported, since the grid's rows stand for filtered records.
    mt__Utr.SetFiltered(false);
    const bool ok = mt__Utr.SaveToFile(file, TMemTableCsvFormat{});
    mt__Utr.SetFiltered(true);
    if (!ok)
        throw EAppError(mt__Utr.LastError().isEmpty() ? file : mt__Utr.LastError());
}

void Tfm__TransportEditor::tbOpenClick()
{
    const QString file =
        AskFileName(false, Tr(QStringLiteral("DlgOuvrir"), QStringLiteral("Ouvrir")), TspFilter());
    if (file.isEmpty())
        return;
    mt__Utr.CheckBrowseMode();
    // With the filter off, emptying concerns the legs of every material, and the file replaces the
    // whole set.
    mt__Utr.SetFiltered(false);
    mt__Utr.EmptyTable();
    const bool ok = mt__Utr.LoadFromFile(file, TMemTableCsvFormat{});
    // Runs before the error is thrown, so the grid shows what the table really holds even after a
    // failed load.
    ShowLegs();
    if (!ok)
        throw EAppError(mt__Utr.LastError().isEmpty() ? file : mt__Utr.LastError());
}

// After a confirmation, replaces the legs of all materials in the working table by those of
// mtTransports. The user transports in dmLCA stay as they are until OK.
void Tfm__TransportEditor::cd__DefautClick()
{
    if (AskUser(Tr(QStringLiteral("msgDefaultTransports"),
                   QStringLiteral("Restaurer les transports par défaut?")),
                mtConfirmation, mbYesNo) != mrYes)
        return;
    mt__Utr.CheckBrowseMode();
    mt__Utr.SetFiltered(false);
    mt__Utr.EmptyTable();
    if (dmLCA)
        mt__Utr.LoadFromDataSet(*dmLCA->mtTransports(), false);
    ShowLegs();
}

// Puts the edited legs in place of the user transports in dmLCA, then offers to have the project
// calculate with them.
void Tfm__TransportEditor::bb__okClick()
{
    mt__Utr.CheckBrowseMode();
    // Taken off so that the copy covers every material; with the filter on, only the current one's
    // legs would be left after the user table is emptied.
    mt__Utr.SetFiltered(false);
    if (dmLCA) {
        TMemTable *user = dmLCA->mtUTransports();
        user->EmptyTable();
        user->LoadFromDataSet(mt__Utr, false);
    }
    TPirdProject *project = dmTormeli ? dmTormeli->project() : nullptr;
    // A project set to LCATransportNone is not asked. Answering No leaves the project's choice
    // alone, but the legs have been stored all the same.
    if (project && project->LCACalcOpts.useTransport != TLCATransportType::LCATransportNone &&
        AskUser(Tr(QStringLiteral("changeTransport"),
                   QStringLiteral("Voulez-vous utiliser les transports personalisés?")),
                mtConfirmation, mbYesNo) == mrYes) {
        project->LCACalcOpts.useTransport = TLCATransportType::LCATransportUser;
        project->SetModified();
    }
    accept();
}

// Tells whether the dialog may close; it does not close it. The question is asked only while
// Fsaved is false.
bool Tfm__TransportEditor::bb__CancelClick()
{
    if (Fsaved)
        return true;
    return AskUser(Tr(QStringLiteral("msgConfirmCancelTransports"),
                      QStringLiteral("Fermer sans sauver les transports?")),
                   mtConfirmation, mbYesNo) == mrYes;
}

void Tfm__TransportEditor::reject()
{
    // Stays false if the question fails with an exception, so the dialog remains open and the legs
    // typed are not lost.
    bool close = false;
    Guarded(this, [this, &close] { close = bb__CancelClick(); });
    if (close)
        QDialog::reject();
}
