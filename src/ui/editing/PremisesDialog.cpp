/*
 * Builds and runs the dialog that edits the rooms of one building category and its
 * electric-equipment inputs. Prepare copies the caller's rooms into the dialog's own table,
 * filters that copy to the category and keeps a pointer to the caller's category table. Data then
 * goes back by two routes. Equipment inputs are posted to the category row as soon as they change,
 * while room areas stay in the copy until OK checks their sum and hands the table to the MajLocaux
 * callback. Prepare has to run before the dialog is shown, because the constructor leaves the grid
 * without fields and the equipment panels hidden.
 */
#include "ui/editing/PremisesDialog.h"

#include "common/AppTexts.h"
#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/MemTableGrid.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// The position in this array ties a caption to its input: entry i labels edtFrigo[i], which reads
// and writes the category field "frigo" followed by i + 1. Reordering the entries would attach
// captions to the wrong stored values. The first ten are entered in m², the last two, the cold
// rooms, in m³.
const char *const kFrigoCaptions[12] = {
    "Réfrigérateur (de 0 à 6 °C) horizontal, prod. de froid centralisée",
    "Réfrigérateur (de 0 à 6 °C) vertical, prod. de froid centralisée",
    "Congélateur (de -18 à -24 °C) horizontal, prod. de froid centralisée",
    "Congélateur (de -18 à -24 °C) vertical, prod. de froid centralisée",
    "Congélateur (de -18 à -24 °C) combiné, prod. de froid centralisée",
    "Réfrigérateur (de 0 à 6 °C) horizontal, prod. de froid intégrée",
    "Réfrigérateur (de 0 à 6 °C) vertical, prod. de froid intégrée",
    "Congélateur (de -18 à -24 °C) horizontal, prod. de froid intégrée",
    "Congélateur (de -18 à -24 °C) vertical, prod. de froid intégrée",
    "Congélateur (de -18 à -24 °C) combiné, prod. de froid intégrée",
    "Chambre froide",
    "Chambre de congélation",
};

// A language index outside 0 to 3 falls back to the French name field, so the result is a usable
// field name for whatever language index comes in.
QString LangNameField(int lang)
{
    static const char *const names[] = {"name_fr", "name_de", "name_eng", "name_it"};
    return QString::fromLatin1(names[lang >= 0 && lang <= 3 ? lang : 0]);
}

// Sums of room areas that the user typed to add up exactly to the surface
// may carry a rounding error in the last bit; such a sum is not above it.
bool AboveSurface(double sum, double surface)
{
    // The tolerance is relative for large surfaces and never drops below 1e-9 for small or zero
    // ones. For a surface of 500 the limit is 500.0000005, so a sum of 500.0000001 passes and
    // 500.01 is above.
    return sum > surface + 1e-9 * std::max(1.0, std::abs(surface));
}

// Makes an input that accepts zero or positive numbers: whole numbers for workplace counts, two
// decimals for refrigeration sizes. The object name is copied into a QString, so the caller's
// character buffer need not outlive the call.
TNumericEdit *NumberEdit(const char *name, bool integer, QWidget *parent)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetValueType(integer ? TNumericEdit::vtInteger : TNumericEdit::vtFloat);
    e->SetValueRange(TNumericEdit::vrPositiveOrNull);
    if (!integer) {
        e->SetFloatFormat(TNumericEdit::ffGeneral);
        e->SetDecimal(2);
    }
    e->setMaximumWidth(90);
    return e;
}

} // namespace

TfrmPredimPremises::TfrmPredimPremises(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPredimPremises"));
    setWindowTitle(QStringLiteral("Locaux"));
    // Taken here so that Prepare can choose the name column even when AfterTranslate has not yet
    // run.
    FLang = AppTexts().ActiveLang();
    resize(560, 520);

    mtLocaux = new TMemTable(this);
    mtLocaux->setObjectName(QStringLiteral("mtLocaux"));

    auto *lay = new QVBoxLayout(this);
    laHeader = new QLabel(this);
    laHeader->setObjectName(QStringLiteral("laHeader"));
    QFont bold = laHeader->font();
    bold.setBold(true);
    laHeader->setFont(bold);
    lay->addWidget(laHeader);

    gdLocaux = new QTableView(this);
    gdLocaux->setObjectName(QStringLiteral("gdLocaux"));
    gdLocaux->verticalHeader()->hide();
    gdLocaux->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gdLocaux->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditAsGrid(*gdLocaux);
    FModel = new TMemTableModel(mtLocaux, this);
    LinkMemTableCursor(gdLocaux, FModel);
    // Column 1 is the room's area (the names are read-only).
    gdLocaux->setItemDelegateForColumn(1, new TNumberCellDelegate(TFieldKind::Area, false, gdLocaux));
    lay->addWidget(gdLocaux, 1);

    // Dwellings.
    plLogement__EquipEl = new QGroupBox(QStringLiteral("Equipements électriques"), this);
    plLogement__EquipEl->setObjectName(QStringLiteral("plLogement__EquipEl"));
    auto *logLay = new QHBoxLayout(plLogement__EquipEl);
    la__NbRooms = new QLabel(QStringLiteral("Taille du logement"), plLogement__EquipEl);
    la__NbRooms->setObjectName(QStringLiteral("la__NbRooms"));
    db__NbRooms = new QComboBox(plLogement__EquipEl);
    db__NbRooms->setObjectName(QStringLiteral("db__NbRooms"));
    // The order matters: the category row stores the item's index plus one, so the first item is
    // saved as 1 and the last as 6. LoadEquipment reverses the same shift.
    db__NbRooms->addItems({QStringLiteral("1.5 pièces"), QStringLiteral("2.5 pièces"),
                           QStringLiteral("3.5 pièces"), QStringLiteral("4.4 pièces"),
                           QStringLiteral("5.5 pièces"), QStringLiteral("6.5 pièces")});
    logLay->addWidget(la__NbRooms);
    logLay->addWidget(db__NbRooms);
    logLay->addStretch(1);
    lay->addWidget(plLogement__EquipEl);

    // Offices.
    plBureau__EquipEl = new QGroupBox(QStringLiteral("Equipements électriques"), this);
    plBureau__EquipEl->setObjectName(QStringLiteral("plBureau__EquipEl"));
    auto *buroLay = new QGridLayout(plBureau__EquipEl);
    la__Buro10 = new QLabel(QStringLiteral("places de travail de 10 m²"), plBureau__EquipEl);
    la__Buro10->setObjectName(QStringLiteral("la__Buro10"));
    la__Buro15 = new QLabel(QStringLiteral("places de travail de 15 m²"), plBureau__EquipEl);
    la__Buro15->setObjectName(QStringLiteral("la__Buro15"));
    la__Buro20 = new QLabel(QStringLiteral("places de travail de 20 m²"), plBureau__EquipEl);
    la__Buro20->setObjectName(QStringLiteral("la__Buro20"));
    edtBuro10 = NumberEdit("edtBuro10", true, plBureau__EquipEl);
    edtBuro15 = NumberEdit("edtBuro15", true, plBureau__EquipEl);
    edtBuro20 = NumberEdit("edtBuro20", true, plBureau__EquipEl);
    la__deviceType = new QLabel(QStringLiteral("Type d'appareils"), plBureau__EquipEl);
    la__deviceType->setObjectName(QStringLiteral("la__deviceType"));
    db__deviceType = new QComboBox(plBureau__EquipEl);
    db__deviceType->setObjectName(QStringLiteral("db__deviceType"));
    // Stored in adm_typeApp as index plus one, like the dwelling size: 1 for the standard devices,
    // 2 for the economical ones.
    db__deviceType->addItems(
        {QStringLiteral("Appareils standards"), QStringLiteral("Appareils économiques")});
    buroLay->addWidget(edtBuro10, 0, 0);
    buroLay->addWidget(la__Buro10, 0, 1);
    buroLay->addWidget(edtBuro15, 1, 0);
    buroLay->addWidget(la__Buro15, 1, 1);
    buroLay->addWidget(edtBuro20, 2, 0);
    buroLay->addWidget(la__Buro20, 2, 1);
    buroLay->addWidget(la__deviceType, 3, 1);
    buroLay->addWidget(db__deviceType, 3, 0);
    buroLay->setColumnStretch(1, 1);
    lay->addWidget(plBureau__EquipEl);

    // Catering: refrigerated and freezer cabinets (m²), cold rooms (m³).
    plResto__EquipEl = new QGroupBox(QStringLiteral("Equipements électriques"), this);
    plResto__EquipEl->setObjectName(QStringLiteral("plResto__EquipEl"));
    auto *restoLay = new QGridLayout(plResto__EquipEl);
    // One row per refrigeration input, with the edit, its unit and its caption. Row i shows field
    // frigo(i + 1), so row 0 is frigo1 and row 11 is frigo12.
    for (int i = 0; i < 12; ++i) {
        edtFrigo[size_t(i)] = NumberEdit(QStringLiteral("edtFrigo%1").arg(i + 1).toLatin1().constData(),
                                         false, plResto__EquipEl);
        auto *label = new QLabel(QString::fromUtf8(kFrigoCaptions[i]), plResto__EquipEl);
        label->setObjectName(QStringLiteral("la__Frigo%1").arg(i + 1));
        laFrigo[size_t(i)] = label;
        // Rows 0 to 9 are cabinets measured by area; rows 10 and 11 are the cold rooms, measured
        // by volume.
        auto *unit = new QLabel(i < 10 ? QStringLiteral("m²") : QStringLiteral("m³"), plResto__EquipEl);
        restoLay->addWidget(edtFrigo[size_t(i)], i, 0);
        restoLay->addWidget(unit, i, 1);
        restoLay->addWidget(label, i, 2);
    }
    restoLay->setColumnStretch(2, 1);
    lay->addWidget(plResto__EquipEl);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bb__ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__ok->setObjectName(QStringLiteral("bb__ok"));
    bb__ok->setDefault(true);
    bottom->addWidget(bb__ok);
    lay->addLayout(bottom);

    connect(bb__ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__okClick(); }); });
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex, so
    // filling the combo in LoadEquipment does not write to the category row.
    connect(db__NbRooms, &QComboBox::activated, this, [this](int index) {
        Guarded(this, [this, index] { WriteCategoryField(QStringLiteral("log_nbrooms"), index + 1); });
    });
    connect(db__deviceType, &QComboBox::activated, this, [this](int index) {
        Guarded(this, [this, index] { WriteCategoryField(QStringLiteral("adm_typeApp"), index + 1); });
    });
    const std::pair<TNumericEdit *, const char *> offices[] = {
        {edtBuro10, "adm_nb10"}, {edtBuro15, "adm_nb15"}, {edtBuro20, "adm_nb20"}};
    // The init-captures copy the pointer and the field name into each handler; a structured
    // binding cannot be captured directly in C++17, and the loop variables are gone by the time
    // the signal fires.
    for (const auto &[edit, field] : offices)
        connect(edit, &TNumericEdit::OnChange, this, [this, edit = edit, field = field] {
            Guarded(this, [&] { WriteCategoryField(QString::fromLatin1(field), edit->AsInteger()); });
        });
    for (int i = 0; i < 12; ++i) {
        TNumericEdit *edit = edtFrigo[size_t(i)];
        connect(edit, &TNumericEdit::OnChange, this, [this, edit, i] {
            Guarded(this, [&] { WriteCategoryField(QStringLiteral("frigo%1").arg(i + 1), edit->Value()); });
        });
    }
    // The hotel panel of the older tool has no effect and is not built.
    plLogement__EquipEl->hide();
    plBureau__EquipEl->hide();
    plResto__EquipEl->hide();
}

TfrmPredimPremises::~TfrmPredimPremises() = default;

QString TfrmPredimPremises::NameField() const
{
    return LangNameField(FLang);
}

// The room table is copied, but the category table is kept by pointer. The caller must therefore
// keep aOuvr alive, and standing on this category, for as long as the inputs can be edited.
void TfrmPredimPremises::Prepare(TMemTable &aLoc, TMemTable &aOuvr, int aId, double aArea,
                                 const QString &aName)
{
    Fid_ouvrage = aId;
    Fname_ouvrage = aName;
    Farea_ouvrage = aArea;
    laHeader->setText(aName + QStringLiteral("  ") + FloatToStrInv(aArea) + QStringLiteral(" [m²]"));

    // A copy of every room; the names cannot be edited here.
    QList<TMemFieldDef> defs = aLoc.FieldDefs();
    // Only the local list of definitions is changed, so the names become read-only in the dialog's
    // copy and not in the calculator's table.
    for (TMemFieldDef &d : defs)
        if (d.Name.startsWith(QLatin1String("name_"), Qt::CaseInsensitive))
            d.ReadOnly = true;
    // Switches off the filter that an earlier Prepare may have left on, before the fields and rows
    // it refers to are replaced.
    mtLocaux->SetFiltered(false);
    mtLocaux->SetFieldDefs(defs);
    mtLocaux->Open();
    // The caller's filter is lifted during the copy so that rooms it hides are copied too, then
    // put back as it was.
    const bool callerFiltered = aLoc.Filtered();
    aLoc.SetFiltered(false);
    mtLocaux->LoadFromDataSet(aLoc, false);
    aLoc.SetFiltered(callerFiltered);
    FmtOuvr = &aOuvr;

    // The three groups of ids do not overlap, so at most one panel is shown. Other categories,
    // such as 0 or 4, get none.
    plLogement__EquipEl->setVisible(aId == 1 || aId == 2);
    plBureau__EquipEl->setVisible(aId == 3);
    plResto__EquipEl->setVisible(aId == 5 || aId == 6);
    LoadEquipment();

    // The heated rooms of the category; for the category "none" every room
    // of it.
    const int idField = mtLocaux->FieldIndex(QStringLiteral("id_ouvrage"));
    const int heatField = mtLocaux->FieldIndex(QStringLiteral("notheated"));
    // aId and the field indexes are captured by value because the filter stays in use after
    // Prepare returns. With aId 3, a room of category 3 marked notheated is hidden; with aId 0, a
    // room of category 0 is kept whether heated or not.
    mtLocaux->SetFilter([aId, idField, heatField](const TMemRecordRef &r) {
        if (r.Value(idField).toLongLong() != aId)
            return false;
        return aId == 0 || !r.Value(heatField).toBool();
    });
    mtLocaux->SetFiltered(true);
    TMemField *surface = mtLocaux->FindField(QStringLiteral("ouvrage_surface"));
    if (surface) {
        // Runs once the filter is on, so the surface is written into the rooms of this category
        // and not into the whole copy.
        for (mtLocaux->First(); !mtLocaux->Eof(); mtLocaux->Next()) {
            mtLocaux->Edit();
            surface->SetAsFloat(aArea);
            mtLocaux->Post();
        }
    }
    mtLocaux->First();
    // The name goes in column 0 and the area in column 1, the column that carries the number
    // delegate. Changing this order would move the delegate onto the names.
    FModel->SetColumnFields({NameField(), QStringLiteral("area")});
    gdLocaux->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Can be called before Prepare: the language and title are then kept, and the column part is
// skipped because the table has no fields yet.
void TfrmPredimPremises::AfterTranslate(int ActiveLang)
{
    FLang = ActiveLang;
    const QString rooms = AppTexts().Translate(QStringLiteral("Rooms"), QStringLiteral("Locaux"));
    setWindowTitle(rooms);
    if (mtLocaux->FieldCount() == 0)
        return;
    // Labels the name fields of all four languages, not just the active one, so the heading stays
    // right whichever of them is shown.
    for (int lang = 0; lang <= 3; ++lang)
        if (TMemField *f = mtLocaux->FindField(LangNameField(lang)))
            f->SetDisplayLabel(rooms);
    if (TMemField *f = mtLocaux->FindField(QStringLiteral("area")))
        f->SetDisplayLabel(AppTexts().Translate(QStringLiteral("surfaceM2"), QStringLiteral("Surface[m2]")));
    // The columns are set again because the name field depends on the language just stored.
    FModel->SetColumnFields({NameField(), QStringLiteral("area")});
    gdLocaux->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

QWidget *TfrmPredimPremises::EquipmentPanel() const
{
    // isHidden reflects the panel's own flag, whereas isVisible would be false for every panel
    // until the dialog itself is shown. The answer is thus already right after Prepare.
    for (QWidget *w : {static_cast<QWidget *>(plLogement__EquipEl), static_cast<QWidget *>(plBureau__EquipEl),
                       static_cast<QWidget *>(plResto__EquipEl)})
        if (!w->isHidden())
            return w;
    return nullptr;
}

void TfrmPredimPremises::LoadEquipment()
{
    if (!FmtOuvr || !FmtOuvr->Active() || FmtOuvr->IsEmpty())
        return;
    // While this is set, WriteCategoryField returns at once, so change events raised by the
    // filling below do not post half-loaded values back to the row.
    FLoadingEquipment = true;
    // A field the category table lacks reads as 0, which leaves the combos unselected and the
    // edits at zero.
    const auto number = [this](const QString &name) {
        const TMemField *f = FmtOuvr->FindField(name);
        return f ? f->AsFloat() : 0.0;
    };
    const int rooms = int(number(QStringLiteral("log_nbrooms")));
    // Stored values count from 1: 3 selects index 2, the third size. Zero or anything above 6
    // clears the selection instead of showing a size that was never chosen.
    db__NbRooms->setCurrentIndex(rooms >= 1 && rooms <= 6 ? rooms - 1 : -1);
    const int devices = int(number(QStringLiteral("adm_typeApp")));
    db__deviceType->setCurrentIndex(devices == 1 || devices == 2 ? devices - 1 : -1);
    edtBuro10->ImmediateSetValue(false, number(QStringLiteral("adm_nb10")));
    edtBuro15->ImmediateSetValue(false, number(QStringLiteral("adm_nb15")));
    edtBuro20->ImmediateSetValue(false, number(QStringLiteral("adm_nb20")));
    for (int i = 0; i < 12; ++i)
        edtFrigo[size_t(i)]->ImmediateSetValue(false, number(QStringLiteral("frigo%1").arg(i + 1)));
    FLoadingEquipment = false;
}

// Each call edits and posts the row on which the category table currently stands. The change is
// therefore already in the calculator's table before OK, and closing the dialog another way does
// not undo it.
void TfrmPredimPremises::WriteCategoryField(const QString &field, const QVariant &value)
{
    if (FLoadingEquipment || !FmtOuvr || !FmtOuvr->Active() || FmtOuvr->IsEmpty())
        return;
    TMemField *f = FmtOuvr->FindField(field);
    if (!f)
        return;
    FmtOuvr->Edit();
    f->SetValue(value);
    FmtOuvr->Post();
}

bool TfrmPredimPremises::bb__okClick()
{
    // Ends a row edit still in progress before the areas are added up.
    mtLocaux->CheckBrowseMode();
    double sum = 0;
    const int areaField = mtLocaux->FieldIndex(QStringLiteral("area"));
    for (int r = 0; r < mtLocaux->RecordCount(); ++r)
        sum += mtLocaux->RecordAt(r).Value(areaField).toDouble();
    // Equality is allowed: rooms of 60 and 40 fit a surface of 100, while 60 and 41 are refused.
    // The return comes before hide, so the dialog stays open with its values for correction.
    if (AboveSurface(sum, Farea_ouvrage)) {
        ShowUserError(AppTexts().Translate(
            QStringLiteral("msgPremisesTotalArea"),
            QStringLiteral(
                "Attention, la somme des locaux est supérieure à la surface de ce type d'affectation")));
        return false;
    }
    // Hidden first, so the dialog is already off the screen while the callback takes the rooms
    // over.
    hide();
    // The callback is optional. The table it receives belongs to the dialog, so the receiver has
    // to take what it needs during the call.
    if (MajLocaux)
        MajLocaux(Fid_ouvrage, *mtLocaux);
    // Sets the dialog result to accepted, which also ends a modal exec.
    accept();
    return true;
}
