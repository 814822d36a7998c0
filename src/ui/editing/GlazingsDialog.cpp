/*
 * Edits the glazing library through the central glazings table, which other parts of the program
 * use too. The grid shows that table and the edits below show its current row; while a row is in
 * edit or insert state, their changes go into it through WriteField. The translated names stay in
 * the names grid until the post. Posting runs GlazingsBeforePost, which copies the row into its
 * TGlazing and saves the library, then GlazingsAfterPost, which updates the filtered tables. The
 * table handlers are attached in the constructor and must be removed when the form goes.
 */
#include "ui/editing/GlazingsDialog.h"

#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/AppStorage.h"
#include "materials/Glazings.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/MemTableGrid.h"
#include "common/widgets/NumericEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

namespace
{

const QString kStoragePath = QStringLiteral("forms\\TfmGlazings\\");

// The light red of a locked glazing's "locked" cell.
const QColor kLockedColour(255, 208, 208);

// Rows carry the address of their glazing as an integer in ObjRef; 0 gives back null, the mark of
// a row with no glazing yet. The number must come from RefOfGlazing, and its object must still
// exist.
TGlazing *GlazingOfRef(qint64 ref)
{
    return reinterpret_cast<TGlazing *>(static_cast<quintptr>(ref));
}

qint64 RefOfGlazing(const TGlazing *glz)
{
    return qint64(reinterpret_cast<quintptr>(glz));
}

// The grid: a locked glazing's "locked" cell is light red.
class TGlazingsModel : public TMemTableModel
{
  public:
    using TMemTableModel::TMemTableModel;

    // The column is resolved to its field by name, so the colour follows the field if the column
    // list changes. Other cells and roles get the base model's answer, as does an unlocked row.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && Table()) {
            const int f = FieldOfColumn(index.column());
            if (f >= 0 &&
                Table()->Field(f)->FieldName().compare(QLatin1String("Locked"), Qt::CaseInsensitive) == 0 &&
                Table()->RecordAt(index.row()).Value(f).toBool())
                return kLockedColour;
        }
        return TMemTableModel::data(index, role);
    }
};

// The general format and the 4 decimals apply only to the fractional edits; a piece count needs
// the integer type alone.
TNumericEdit *NumberEdit(const char *name, bool integer, QWidget *parent)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetValueType(integer ? TNumericEdit::vtInteger : TNumericEdit::vtFloat);
    if (!integer) {
        e->SetFloatFormat(TNumericEdit::ffGeneral);
        e->SetDecimal(4);
    }
    return e;
}

QLabel *Label(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The steps depend on each other: the table and the list are fetched first because BuildForm binds
// the grid's model to the table, translation needs the finished widgets, and the name cells must
// exist before DataChange, which expects an item in each row.
TfmGlazings::TfmGlazings(QWidget *parent, TAppStorage *storage) : QDialog(parent), FStorage(storage)
{
    setObjectName(QStringLiteral("fmGlazings"));
    setWindowTitle(QStringLiteral("Vitrages, isolations translucides, capteurs"));
    resize(900, 620);
    if (dmTormeli) {
        FTable = dmTormeli->taGlazings();
        FList = dmTormeli->GlazingList();
    }
    BuildForm();
    LoadPlacement();
    if (dmTormeli && dmTormeli->dico()) {
        dmTormeli->dico()->TranslateForm(this);
        // The grid's titles are the labels of the central glazings table.
        if (FTable)
            dmTormeli->dico()->TranslateFields(FTable);
    }

    // One row per interface language: its code, then the glazing's name.
    const QStringList codes = FList ? FList->LangCodes() : QStringList();
    sgNames->setRowCount(int(codes.size()));
    // Row i stands for language i of the list wherever this grid is used later: when names are
    // shown, cleared and posted.
    for (int i = 0; i < codes.size(); ++i) {
        auto *code = new QTableWidgetItem(codes[i]);
        // Enabled alone, without the editable flag, keeps the code read-only while the name beside
        // it can be typed.
        code->setFlags(Qt::ItemIsEnabled);
        sgNames->setItem(i, 0, code);
        sgNames->setItem(i, 1, new QTableWidgetItem);
    }
    AttachTableEvents();
    DataChange();
}

TfmGlazings::~TfmGlazings()
{
    // Deleted without being closed, the form still gives the shared table
    // back as it found it: a row left half edited is dropped.
    DropUnfinishedEdit();
    // After a normal close, done has already detached the handlers, and FEventsAttached makes this
    // second call do nothing.
    DetachTableEvents();
}

void TfmGlazings::BuildForm()
{
    auto *lay = new QVBoxLayout(this);
    grGlazings = new QTableView(this);
    grGlazings->setObjectName(QStringLiteral("grGlazings"));
    grGlazings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGlazings->verticalHeader()->hide();
    FModel = new TGlazingsModel(FTable, this);
    // The first field named here becomes column 0, the one stretched below.
    FModel->SetColumnFields({QStringLiteral("Name"), QStringLiteral("U"), QStringLiteral("Gg"),
                             QStringLiteral("Gp"), QStringLiteral("TLum"), QStringLiteral("Rlum"),
                             QStringLiteral("Qi"), QStringLiteral("thick"), QStringLiteral("NbGlz"),
                             QStringLiteral("Gas"), QStringLiteral("Supplier"), QStringLiteral("Norme"),
                             QStringLiteral("ref"), QStringLiteral("TGLZ1"), QStringLiteral("TGLZ2"),
                             QStringLiteral("TGLZ4"), QStringLiteral("SrcType"), QStringLiteral("Locked")});
    LinkMemTableCursor(grGlazings, FModel);
    EnableMemTableUserSort(grGlazings, FModel);
    grGlazings->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lay->addWidget(grGlazings, 1);

    auto *paBot = new QWidget(this);
    paBot->setObjectName(QStringLiteral("paBot"));
    auto *bot = new QHBoxLayout(paBot);
    bot->setContentsMargins(0, 0, 0, 0);

    auto *values = new QGridLayout;
    deU = NumberEdit("deU", false, paBot);
    degp = NumberEdit("degp", false, paBot);
    deTLum = NumberEdit("deTLum", false, paBot);
    deRLum = NumberEdit("deRLum", false, paBot);
    deQi = NumberEdit("deQi", false, paBot);
    deNbGlz = NumberEdit("deNbGlz", true, paBot);
    // Made in the order they are shown, which Tab follows.
    deGas = new QLineEdit(paBot);
    deGas->setObjectName(QStringLiteral("deGas"));
    deThick = NumberEdit("deThick", false, paBot);
    // Coefficients and factors of a glazing are shares of 1.
    SetFieldKind(deU, TFieldKind::UValue);
    for (TNumericEdit *e : {degp, deTLum, deRLum, deQi})
        SetFieldKind(e, TFieldKind::Fraction);
    SetFieldKind(deNbGlz, TFieldKind::Pieces);
    // In mm.
    SetFieldKind(deThick, TFieldKind::OptionalThickness, 1000);
    deSupplier = new QLineEdit(paBot);
    deSupplier->setObjectName(QStringLiteral("deSupplier"));
    reRef = new QLineEdit(paBot);
    reRef->setObjectName(QStringLiteral("reRef"));
    struct TRow {
        QWidget *edit;
        QLabel *label;
        const char *unit;
    };
    const TRow rows[] = {
        {deU, Label("la__DescKie", "U : Coeff. de transmission thermique", paBot), "[W/m²K]"},
        {degp, Label("la__descGP", "Gp : Transmission énergétique perpendiculaire", paBot), ""},
        {deTLum, Label("la__descTLum", "TLum : Coeff. de transmission lumineuse", paBot), ""},
        {deRLum, Label("la__descTref", "TRef : Coeff. de reflexion lumineuse", paBot), ""},
        {deQi, Label("la__descQi", "Qi :  transmission secondaire de chaleur vers l’intérieur", paBot), ""},
        {deNbGlz, Label("la__descNbGlz", "Nombre de verres", paBot), ""},
        {deGas, Label("la__descGas", "Gaz entre les verres", paBot), ""},
        {deThick, Label("la__GlzThickness", "Epaisseur totale", paBot), "[mm]"},
        {deSupplier, Label("la__producteur", "Producteur", paBot), ""},
        {reRef, Label("la__Reference", "Référence", paBot), ""},
    };
    int r = 0;
    for (const TRow &row : rows) {
        row.edit->setMaximumWidth(160);
        values->addWidget(row.label, r, 0);
        values->addWidget(row.edit, r, 1);
        if (row.unit[0])
            values->addWidget(new QLabel(QString::fromUtf8(row.unit), paBot), r, 2);
        ++r;
    }
    bot->addLayout(values);

    auto *kinds = new QVBoxLayout;
    gb__Type_GLZ = new QGroupBox(QStringLiteral("Types de vitrage"), paBot);
    gb__Type_GLZ->setObjectName(QStringLiteral("gb__Type_GLZ"));
    auto *kindLay = new QVBoxLayout(gb__Type_GLZ);
    dk__Vitrage = new QCheckBox(QStringLiteral("Vitrages"), gb__Type_GLZ);
    dk__Vitrage->setObjectName(QStringLiteral("dk__Vitrage"));
    dk__IsolTrans = new QCheckBox(QStringLiteral("Isolations translucides"), gb__Type_GLZ);
    dk__IsolTrans->setObjectName(QStringLiteral("dk__IsolTrans"));
    dk__Captor = new QCheckBox(QStringLiteral("Capteurs"), gb__Type_GLZ);
    dk__Captor->setObjectName(QStringLiteral("dk__Captor"));
    for (QCheckBox *ck : {dk__Vitrage, dk__IsolTrans, dk__Captor})
        kindLay->addWidget(ck);
    kinds->addWidget(gb__Type_GLZ);
    rg__Glz_Norme = new QGroupBox(QStringLiteral("Normes de vitrage"), paBot);
    rg__Glz_Norme->setObjectName(QStringLiteral("rg__Glz_Norme"));
    auto *normLay = new QVBoxLayout(rg__Glz_Norme);
    // The index is the value stored in idNorme and the one LoadControls compares with, so the
    // order of these texts is part of the data.
    const char *const norms[3] = {"Autre normes", "EN673/EN410", "EN673/DIN67507"};
    for (int i = 0; i < 3; ++i) {
        // Named as the radio group's items, so they translate as such.
        rbNorme[size_t(i)] = new QRadioButton(QString::fromLatin1(norms[i]), rg__Glz_Norme);
        rbNorme[size_t(i)]->setObjectName(QStringLiteral("rb__Glz_Norme_items_%1").arg(i));
        normLay->addWidget(rbNorme[size_t(i)]);
    }
    kinds->addWidget(rg__Glz_Norme);
    kinds->addStretch(1);
    bot->addLayout(kinds);

    auto *names = new QVBoxLayout;
    la__Traductions = Label("la__Traductions", "Traductions", paBot);
    sgNames = new QTableWidget(0, 2, paBot);
    sgNames->setObjectName(QStringLiteral("sgNames"));
    sgNames->horizontalHeader()->hide();
    sgNames->verticalHeader()->hide();
    sgNames->setColumnWidth(0, 48);
    // The name column takes what the code column leaves.
    sgNames->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    EditAsGrid(*sgNames);
    names->addWidget(la__Traductions);
    names->addWidget(sgNames, 1);
    bot->addLayout(names, 1);
    lay->addWidget(paBot);

    auto *buttons = new QHBoxLayout;
    bb__Modify = new QPushButton(QStringLiteral("&Modifier"), this);
    bb__Modify->setObjectName(QStringLiteral("bb__Modify"));
    bb__Add = new QPushButton(QStringLiteral("&Ajouter"), this);
    bb__Add->setObjectName(QStringLiteral("bb__Add"));
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    // An auto-default button would be pressed by Enter typed in one of the edits.
    for (QPushButton *b : {bb__Modify, bb__Add, bb__Ok, bb__Cancel, bb__close})
        b->setAutoDefault(false);
    buttons->addWidget(bb__Modify);
    buttons->addWidget(bb__Add);
    buttons->addStretch(1);
    buttons->addWidget(bb__Ok);
    buttons->addWidget(bb__Cancel);
    buttons->addWidget(bb__close);
    lay->addLayout(buttons);

    connect(bb__Add, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__AddClick(); }); });
    connect(bb__Modify, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bb__ModifyClick(); }); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__OkClick(); }); });
    connect(bb__Cancel, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bb__CancelClick(); }); });
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);
    // Goes through the button's state, so a double click starts no edit on a locked row or in an
    // empty table.
    connect(grGlazings, &QAbstractItemView::doubleClicked, this, [this] {
        if (bb__Modify->isEnabled())
            bb__Modify->click();
    });
    connect(sgNames, &QTableWidget::itemChanged, this, [this] { CheckNames(); });

    const std::pair<TNumericEdit *, const char *> numbers[] = {
        {deU, "U"},   {degp, "gp"},       {deTLum, "TLum"},   {deRLum, "RLum"},
        {deQi, "Qi"}, {deNbGlz, "NbGlz"}, {deThick, "thick"},
    };
    // The bindings are captured by copy under their own names. The field names are string
    // literals, so the pointers stay valid after this array is gone.
    for (const auto &[edit, field] : numbers)
        connect(edit, &TNumericEdit::OnChange, this, [this, edit = edit, field = field] {
            Guarded(this, [&] { WriteField(QString::fromLatin1(field), edit->Value()); });
        });
    const std::pair<QLineEdit *, const char *> texts[] = {
        {deSupplier, "Supplier"}, {deGas, "Gas"}, {reRef, "ref"}};
    for (const auto &[edit, field] : texts)
        connect(edit, &QLineEdit::textChanged, this, [this, field = field](const QString &text) {
            Guarded(this, [&] { WriteField(QString::fromLatin1(field), text); });
        });
    // Each box stores its own bit or 0 in its own field, and GlazingsBeforePost joins them.
    // Ticking the first and the third gives 1 | 0 | 4 = 5.
    const std::tuple<QCheckBox *, const char *, int> checks[] = {
        {dk__Vitrage, "type_glz1", 1}, {dk__IsolTrans, "type_glz2", 2}, {dk__Captor, "type_glz4", 4}};
    for (const auto &[box, field, bit] : checks)
        connect(box, &QCheckBox::toggled, this, [this, field = field, bit = bit](bool on) {
            Guarded(this, [&] { WriteField(QString::fromLatin1(field), on ? bit : 0); });
        });
    for (int i = 0; i < 3; ++i)
        connect(rbNorme[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing the norm toggles two buttons, one off and one on; only the new choice
            // writes.
            if (on)
                Guarded(this, [&] { WriteField(QStringLiteral("idNorme"), i); });
        });
    // With this form as context the connection ends when the form is destroyed, unlike the
    // handlers of AttachTableEvents, which have to be cleared by hand.
    if (FTable)
        connect(FTable, &TMemTable::currentChanged, this, [this] { DataChange(); });
}

// ---------------------------------------------------------------------------
// Table events

void TfmGlazings::AttachTableEvents()
{
    if (!FTable || FEventsAttached)
        return;
    // The lambdas hold this form's address, so they must not outlast it.
    FTable->SetBeforePost([this](TMemTable &ta) { GlazingsBeforePost(ta); });
    FTable->SetAfterPost([this](TMemTable &ta) { GlazingsAfterPost(ta); });
    FTable->SetAfterInsert([this](TMemTable &ta) { GlazingsAfterInsert(ta); });
    FEventsAttached = true;
}

// Once the handlers are empty, posts by other users of the table no longer reach this form. The
// flag limits this to one run, so a later call cannot clear handlers somebody else has set since.
void TfmGlazings::DetachTableEvents()
{
    if (!FTable || !FEventsAttached)
        return;
    FTable->SetBeforePost({});
    FTable->SetAfterPost({});
    FTable->SetAfterInsert({});
    FEventsAttached = false;
}

void TfmGlazings::DropUnfinishedEdit()
{
    // The table must not stay in the edit state once nobody handles its
    // posts: every other user of it would find it there.
    if (FTable && Editing())
        FTable->Cancel();
}

// Ok-style closing, rejecting and the close box of a dialog all end here. Cancelling the edit
// comes first, while the form is still attached to the table.
void TfmGlazings::done(int result)
{
    // A row left half edited is dropped.
    DropUnfinishedEdit();
    SavePlacement();
    DetachTableEvents();
    QDialog::done(result);
}

// Prepares a fresh row before the controls load it: the figures at 0, the first kind ticked and an
// identifier of its own. ObjRef 0 is what tells GlazingsBeforePost to create the glazing.
void TfmGlazings::GlazingsAfterInsert(TMemTable &ta)
{
    for (const char *name : {"U", "Gg", "Gp", "TLum", "Qi", "RLum", "thick"})
        ta.FieldByName(QString::fromLatin1(name))->SetAsFloat(0);
    ta.FieldByName(QStringLiteral("Type_Glz1"))->SetAsInteger(1);
    ta.FieldByName(QStringLiteral("Type_Glz2"))->SetAsInteger(0);
    ta.FieldByName(QStringLiteral("Type_Glz4"))->SetAsInteger(0);
    // The post derives Locked from SrcType being other than 8, so this value keeps the new row
    // open to later changes.
    ta.FieldByName(QStringLiteral("SrcType"))->SetAsInteger(8);
    ta.FieldByName(QStringLiteral("uqId"))->SetAsString(TGlazing::GetNewUqName());
    ta.FieldByName(QStringLiteral("ObjRef"))->SetAsLargeInt(0);
    ta.FieldByName(QStringLiteral("Locked"))->SetAsBoolean(false);
    ta.FieldByName(QStringLiteral("idNorme"))->SetAsInteger(0);
    ta.FieldByName(QStringLiteral("gas"))->SetAsString(QString());
    // Blocked because each cleared cell would run CheckNames; on the way through bb__AddClick,
    // StateChange checks the names once afterwards.
    const QSignalBlocker block(sgNames);
    for (int i = 0; i < sgNames->rowCount(); ++i)
        sgNames->item(i, 1)->setText(QString());
}

// Carries the row and the typed names into the glazing and writes the library, all before the row
// counts as posted. When the save throws, the glazing gets its old values back and the exception
// goes on to the caller of the post.
void TfmGlazings::GlazingsBeforePost(TMemTable &ta)
{
    if (!FList)
        throw EAppError(QStringLiteral("The glazing library is not loaded"));
    const auto text = [&ta](const char *name) {
        return ta.FieldByName(QString::fromLatin1(name))->AsString();
    };
    const auto number = [&ta](const char *name) {
        return ta.FieldByName(QString::fromLatin1(name))->AsFloat();
    };
    const auto integer = [&ta](const char *name) {
        return ta.FieldByName(QString::fromLatin1(name))->AsInteger();
    };

    // The row's glazing, or a new one for the list.
    TGlazing *glz = GlazingOfRef(ta.FieldByName(QStringLiteral("ObjRef"))->AsLargeInt());
    // Owns a new glazing until the save has succeeded. If the save throws, the object is deleted
    // and never reaches the list; otherwise release hands it over below.
    std::unique_ptr<TGlazing> created;
    if (!glz) {
        created = std::make_unique<TGlazing>(FList);
        glz = created.get();
    }
    // What the glazing held, to put back when the library cannot be written.
    TGlazing before(FList);
    before.AssignValues(*glz);

    QStringList names;
    for (int i = 0; i < sgNames->rowCount(); ++i)
        names << sgNames->item(i, 1)->text();
    // The table's Name is the text in the active language: with ActiveLang at 1 the second row is
    // taken. An index outside the rows gives an empty name.
    const int lang = FList->ActiveLang();
    ta.FieldByName(QStringLiteral("Name"))
        ->SetAsString(lang >= 0 && lang < names.size() ? names[lang] : QString());

    glz->FUqName = text("uqId");
    glz->FsrcType = integer("SrcType");
    // Kept in row order, so a position here is the same language index that DataChange passes to
    // GetTranslatedName.
    glz->FDisplayList = names;
    glz->FGas = text("gas");
    glz->FSupplier = text("supplier");
    glz->FIdNorme = integer("idNorme");
    glz->FNbGlz = integer("NbGlz");
    glz->FData.Kie = number("U");
    glz->FData.Gg = number("Gg");
    glz->FData.Gp = number("Gp");
    glz->FData.TLum = number("TLum");
    glz->FData.RLum = number("RLum");
    glz->FData.Qi = number("Qi");
    glz->FData.Thick = number("Thick");
    // The controls write 1, 2 and 4 or 0 into these fields, so the OR packs them without overlap:
    // only the second and third ticked gives 0 | 2 | 4 = 6.
    glz->FData.Type_GLZ = integer("Type_Glz1") | integer("Type_Glz2") | integer("Type_Glz4");

    try {
        // Saved before a new glazing joins the list and before the row gets its reference, so a
        // failed write leaves neither behind.
        FList->SaveToGlazingLibrary(glz, 8);
    } catch (const std::exception &) {
        glz->AssignValues(before);
        throw;
    }
    // A new glazing joins the list under its new identifier.
    if (created)
        FList->AddObject(glz->FUqName, created.release());
    // From now on the row leads back to its glazing, so editing it again changes that object
    // instead of creating another.
    ta.FieldByName(QStringLiteral("ObjRef"))->SetAsLargeInt(RefOfGlazing(glz));
    ta.FieldByName(QStringLiteral("Norme"))->SetAsString(FList->Norme(glz->FIdNorme));
    // The row shows what the glazing now is.
    const int bits = glz->FData.Type_GLZ;
    // The grid shows these flags and not the Type_Glz fields the boxes write, so they have to be
    // worked out again from the joined bits at each post.
    ta.FieldByName(QStringLiteral("TGLZ1"))->SetAsBoolean((bits & glzTypeGlazing) != 0);
    ta.FieldByName(QStringLiteral("TGLZ2"))->SetAsBoolean((bits & glzTypeTranslucentInsulation) != 0);
    ta.FieldByName(QStringLiteral("TGLZ4"))->SetAsBoolean((bits & glzTypeCollector) != 0);
    ta.FieldByName(QStringLiteral("Locked"))->SetAsBoolean(glz->FsrcType != 8);
    // Remembered for GlazingsAfterPost, which needs the glazing both for the filtered tables and
    // to find its row again.
    FLastPostedGlz = glz;
}

void TfmGlazings::GlazingsAfterPost(TMemTable &ta)
{
    if (!FLastPostedGlz)
        return;
    UpdateFilteredTables(FLastPostedGlz);
    // Finds the row by its glazing and not by its position, so the selection holds even if the
    // posted row has moved.
    ta.Locate(QStringLiteral("ObjRef"), RefOfGlazing(FLastPostedGlz));
}

// Brings the tables for windows, translucent insulation and collectors in line with a posted
// glazing. A row found by its identifier is refreshed, or deleted when the glazing is no longer of
// that kind, so a glazing changed from window to collector leaves the first table.
void TfmGlazings::UpdateFilteredTables(const TGlazing *glz)
{
    if (!dmTormeli || !FList)
        return;
    const std::pair<TMemTable *, int> views[] = {
        {dmTormeli->taGlazingsWindow(), glzTypeGlazing},
        {dmTormeli->taGlazingsIsolTrans(), glzTypeTranslucentInsulation},
        {dmTormeli->taGlazingsCaptor(), glzTypeCollector},
    };
    for (const auto &[view, filter] : views) {
        // A table that is not open is passed over, since only an open one has rows to bring up to
        // date.
        if (!view || !view->Active())
            continue;
        const bool shown = (glz->FData.Type_GLZ & filter) != 0;
        if (view->Locate(QStringLiteral("uqId"), glz->FUqName, loCaseInsensitive)) {
            if (shown)
                FList->UpdateGlazingRow(*view, glz);
            else
                view->Delete();
        } else {
            // There is no row to refresh or delete here. The kind is not tested on this path; the
            // filter is handed on with the glazing instead.
            FList->AppendGlazingRow(*view, glz, filter);
        }
    }
}

// ---------------------------------------------------------------------------
// Controls

bool TfmGlazings::Editing() const
{
    // Counts both a row being changed and a new one; a missing or closed table is never being
    // edited.
    return FTable && FTable->Active() &&
           (FTable->State() == TDataSetState::dsEdit || FTable->State() == TDataSetState::dsInsert);
}

// Null for a missing, closed or empty table, and also for a new row not yet posted, whose ObjRef
// is still 0.
TGlazing *TfmGlazings::SelectedGlazing() const
{
    if (!FTable || !FTable->Active() || FTable->IsEmpty())
        return nullptr;
    return GlazingOfRef(FTable->FieldByName(QStringLiteral("ObjRef"))->AsLargeInt());
}

// Needs the table to be open; a null glazing leaves the current row as it is.
void TfmGlazings::SetSelectedGlazing(TGlazing *aGlazing)
{
    if (FTable && FTable->Active() && aGlazing)
        FTable->Locate(QStringLiteral("ObjRef"), RefOfGlazing(aGlazing));
}

// Switches the form between browsing, with the grid, Modify, Add and Close, and editing, with the
// fields, Ok and Cancel. It reads the table's state afresh, so it has to run after each change of
// that state.
void TfmGlazings::UpdateControls()
{
    const bool editing = Editing();
    const bool open = FTable && FTable->Active();
    // The list's type is spelled out because the braces mix pointers to different widget classes.
    for (QWidget *w : std::initializer_list<QWidget *>{deU, degp, deTLum, deRLum, deSupplier, deNbGlz, deGas,
                                                       deQi, reRef, deThick, rg__Glz_Norme, dk__Vitrage,
                                                       dk__IsolTrans, dk__Captor, sgNames})
        w->setEnabled(editing);
    // The row being edited must stay the current row.
    grGlazings->setEnabled(!editing);
    // The names grid has the normal background only while it can be typed in; the bluish one marks
    // it as read-only.
    QPalette pal = sgNames->palette();
    pal.setColor(QPalette::Base, editing ? palette().color(QPalette::Base) : QColor(215, 228, 242));
    sgNames->setPalette(pal);
    bb__close->setVisible(!editing);
    bb__Ok->setVisible(editing);
    bb__Cancel->setVisible(editing);
    // The tests run from left to right, so the field is read only from an open table that has a
    // row.
    bb__Modify->setEnabled(!editing && open && !FTable->IsEmpty() &&
                           !FTable->FieldByName(QStringLiteral("locked"))->AsBoolean());
    bb__Add->setEnabled(!editing && open);
    // Ok was only made visible above; whether it can be pressed depends on the names.
    if (editing)
        CheckNames();
}

// Ok needs a name that is not blank in each language, and stays off when there are no language
// rows. A cell without an item counts as blank, which is the case while the constructor is still
// filling the rows.
void TfmGlazings::CheckNames()
{
    bool ok = sgNames->rowCount() > 0;
    for (int i = 0; i < sgNames->rowCount(); ++i) {
        const QTableWidgetItem *item = sgNames->item(i, 1);
        if (!item || TrimBlanks(item->text()).isEmpty())
            ok = false;
    }
    bb__Ok->setEnabled(ok);
}

// Called when an edit starts or ends. The focus comes last, because a disabled grid cannot take it
// and UpdateControls is what enables the grid.
void TfmGlazings::StateChange()
{
    LoadControls();
    UpdateControls();
    if (Editing())
        sgNames->setFocus();
}

// Follows the current row of the table. During an edit the names are left alone: the grid then
// holds the only copy of what the user typed, and reloading would lose it. Without a glazing the
// names are blanked.
void TfmGlazings::DataChange()
{
    if (FTable && FTable->Active() && !Editing()) {
        const TGlazing *glz = SelectedGlazing();
        const QSignalBlocker block(sgNames);
        for (int i = 0; i < sgNames->rowCount(); ++i)
            sgNames->item(i, 1)->setText(glz ? glz->GetTranslatedName(i) : QString());
    }
    LoadControls();
    UpdateControls();
}

// Shows the current row in the controls. Setting them can raise their change signals, and
// FLoadingControls makes WriteField ignore these, so that showing a row does not write to it.
void TfmGlazings::LoadControls()
{
    if (!FTable || !FTable->Active())
        return;
    FLoadingControls = true;
    // A row in edit or insert state is read even if the table reports itself empty. With no row at
    // all the numbers show 0 and the texts are blank.
    const bool row = !FTable->IsEmpty() || Editing();
    const auto number = [this, row](const char *name) {
        return row ? FTable->FieldByName(QString::fromLatin1(name))->AsFloat() : 0.0;
    };
    const auto text = [this, row](const char *name) {
        return row ? FTable->FieldByName(QString::fromLatin1(name))->AsString() : QString();
    };
    deU->ImmediateSetValue(false, number("U"));
    degp->ImmediateSetValue(false, number("gp"));
    deTLum->ImmediateSetValue(false, number("TLum"));
    deRLum->ImmediateSetValue(false, number("RLum"));
    deQi->ImmediateSetValue(false, number("Qi"));
    deNbGlz->ImmediateSetValue(false, number("NbGlz"));
    deThick->ImmediateSetValue(false, number("thick"));
    deSupplier->setText(text("Supplier"));
    deGas->setText(text("Gas"));
    reRef->setText(text("ref"));
    dk__Vitrage->setChecked(number("type_glz1") != 0);
    dk__IsolTrans->setChecked(number("type_glz2") != 0);
    dk__Captor->setChecked(number("type_glz4") != 0);
    const int norm = int(number("idNorme"));
    for (int i = 0; i < 3; ++i)
        rbNorme[size_t(i)]->setChecked(i == norm);
    FLoadingControls = false;
}

// The one way from the fields, boxes and radio buttons into the table. Outside an edit the call
// does nothing, so a signal raised while browsing cannot change the shared table.
void TfmGlazings::WriteField(const QString &name, const QVariant &value)
{
    if (FLoadingControls || !Editing())
        return;
    FTable->FieldByName(name)->SetValue(value);
}

// ---------------------------------------------------------------------------
// Buttons

void TfmGlazings::bb__AddClick()
{
    if (!FTable)
        return;
    if (!FTable->Active())
        FTable->Open();
    // The handler GlazingsAfterInsert supplies the defaults, so StateChange must come after this
    // to load them into the controls.
    FTable->Append();
    StateChange();
}

void TfmGlazings::bb__ModifyClick()
{
    // Covers direct calls as well: the button is off for a locked row, an empty or closed table
    // and an edit under way.
    if (!bb__Modify->isEnabled())
        return;
    FTable->Edit();
    StateChange();
}

void TfmGlazings::bb__OkClick()
{
    if (!Editing())
        return;
    // The library is written inside this call, and if it throws, the refreshes below are skipped.
    // Otherwise StateChange returns the form to browsing and DataChange reloads the names from the
    // glazing.
    FTable->Post();
    StateChange();
    DataChange();
}

void TfmGlazings::bb__CancelClick()
{
    if (!Editing())
        return;
    // This takes back the row but not the names typed in the grid; DataChange puts the glazing's
    // own names back, which it does only once the edit state is over.
    FTable->Cancel();
    StateChange();
    DataChange();
}

// ---------------------------------------------------------------------------
// Placement

void TfmGlazings::LoadPlacement()
{
    if (!FStorage)
        return;
    const int w = FStorage->ReadInteger(kStoragePath + QStringLiteral("Width"), 0);
    const int h = FStorage->ReadInteger(kStoragePath + QStringLiteral("Height"), 0);
    // Both sizes must exceed 200. A missing value reads as 0 and a stored 150 by 600 is ignored
    // too, which leaves the 900 by 620 of the constructor.
    if (w > 200 && h > 200)
        resize(w, h);
    // The position is tested by its presence and not by its value, because 0 and, with several
    // screens, negative coordinates are valid.
    if (FStorage->ValueExists(kStoragePath + QStringLiteral("Left")))
        move(FStorage->ReadInteger(kStoragePath + QStringLiteral("Left"), x()),
             FStorage->ReadInteger(kStoragePath + QStringLiteral("Top"), y()));
}

// In Qt x and y include the window frame while width and height leave it out, which is what move
// and resize expect when LoadPlacement reads them back.
void TfmGlazings::SavePlacement()
{
    if (!FStorage)
        return;
    FStorage->WriteInteger(kStoragePath + QStringLiteral("Left"), x());
    FStorage->WriteInteger(kStoragePath + QStringLiteral("Top"), y());
    FStorage->WriteInteger(kStoragePath + QStringLiteral("Width"), width());
    FStorage->WriteInteger(kStoragePath + QStringLiteral("Height"), height());
}

// ---------------------------------------------------------------------------

TGlazing *ShowGlazingsDialog(TGlazing *aGlazing, QWidget *parent, TAppStorage *storage)
{
    TfmGlazings dlg(parent, storage);
    dlg.SetSelectedGlazing(aGlazing);
    dlg.exec();
    // Read from the table's current row after the dialog has closed, whichever way it was closed,
    // so the result does not tell a cancel from an acceptance. A row left half edited has been
    // dropped by then.
    return dlg.SelectedGlazing();
}
