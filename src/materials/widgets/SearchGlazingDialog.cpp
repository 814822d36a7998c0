/*
 * Fills an in-memory table with one row per candidate glazing and lets the user narrow the rows by
 * kind, supplier and name before picking one. Search drives it all: it builds the dialog,
 * translates it, calls Fill, runs it and returns the selection. Fill loads the rows and the
 * supplier choice, then hands over to ApplyFilter, which the filter controls call again on each
 * change. Each row carries its glazing's address in the hidden ObjRef column, which is how the
 * current row leads back to the object. FInitialized keeps ApplyFilter idle until Fill has
 * prepared the supplier list.
 */
#include "materials/widgets/SearchGlazingDialog.h"

#include "materials/Glazings.h"

#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/Translater.h"
#include "common/widgets/MemTableGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Reverses RefOfGlazing. The result is a plain pointer into the glazing list, so it may only be
// used while that list still holds the glazing.
TGlazing *GlazingOfRef(qint64 ref)
{
    return reinterpret_cast<TGlazing *>(static_cast<quintptr>(ref));
}

// Going through quintptr keeps the address exact whether pointers have 32 or 64 bits, since both
// fit the 64-bit field. A null pointer becomes 0.
qint64 RefOfGlazing(const TGlazing *glz)
{
    return qint64(reinterpret_cast<quintptr>(glz));
}

TMemFieldDef FieldDef(const char *name, TFieldType type, const char *label = nullptr, int size = 0)
{
    TMemFieldDef d;
    d.Name = QString::fromLatin1(name);
    d.DataType = type;
    d.Size = size;
    // Without a label DisplayLabel stays unset, as for U and Gg. Labels are read as UTF-8, names
    // as Latin-1.
    if (label)
        d.DisplayLabel = QString::fromUtf8(label);
    return d;
}

// A whole-text pattern where "*" stands for any text and "?" for one
// character; every other character, "/" included, is itself.
QString WildcardPattern(const QString &wildcard)
{
    QString re;
    for (const QChar ch : wildcard) {
        if (ch == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (ch == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(ch));
    }
    // Anchoring makes the pattern cover the whole text, so a search inside a name needs a star at
    // both ends. The wildcard "*4?12*" becomes ".*4.12.*" and accepts "Float 4/12".
    return QRegularExpression::anchoredPattern(re);
}

} // namespace

TfmSearchGlazing::TfmSearchGlazing(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSearchGlazing"));
    setWindowTitle(QStringLiteral("Recherche d'un vitrage ou capteur"));
    resize(760, 480);

    ta__Glazings = new TMemTable(this);
    ta__Glazings->setObjectName(QStringLiteral("ta__Glazings"));
    TMemFieldDef objRef = FieldDef("ObjRef", TFieldType::ftLargeint);
    objRef.Visible = false;
    // The order here is a contract with AppendRecord in Fill, which passes its values by position.
    // Name must stay first as well, because header section 0 is stretched and carries the sort
    // indicator.
    ta__Glazings->SetFieldDefs({
        FieldDef("Name", TFieldType::ftString, "Nom", 255),
        FieldDef("U", TFieldType::ftFloat),
        FieldDef("Gg", TFieldType::ftFloat),
        FieldDef("Gp", TFieldType::ftFloat),
        FieldDef("TLum", TFieldType::ftFloat),
        FieldDef("Norme", TFieldType::ftString, nullptr, 255),
        FieldDef("Supplier", TFieldType::ftString, nullptr, 255),
        objRef,
        FieldDef("TGLZ1", TFieldType::ftBoolean, "Vitrage"),
        FieldDef("TGLZ2", TFieldType::ftBoolean, "Isol. Trans."),
        FieldDef("TGLZ4", TFieldType::ftBoolean, "Capteur"),
    });
    ta__Glazings->Open();

    auto *lay = new QVBoxLayout(this);
    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    auto *top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    la__Filter = new QLabel(QStringLiteral("Filtre"), paTop);
    la__Filter->setObjectName(QStringLiteral("la__Filter"));
    edFilter = new QLineEdit(paTop);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    la__Supplier = new QLabel(QStringLiteral("Fournisseur"), paTop);
    la__Supplier->setObjectName(QStringLiteral("la__Supplier"));
    cbFilter = new QComboBox(paTop);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setMinimumWidth(160);
    la__AllSupplier = new QLabel(QStringLiteral("Tous les fournisseurs"), paTop);
    la__AllSupplier->setObjectName(QStringLiteral("la__AllSupplier"));
    // This label and la__unknownSupplier are never seen. They only hold texts that form
    // translation can reach and that Fill then copies into the supplier choice.
    la__AllSupplier->hide();
    la__unknownSupplier = new QLabel(QStringLiteral("Fournisseur inconnu"), paTop);
    la__unknownSupplier->setObjectName(QStringLiteral("la__unknownSupplier"));
    la__unknownSupplier->hide();
    ck__GlazingsTGLZ1 = new QCheckBox(QStringLiteral("Vitrage"), paTop);
    ck__GlazingsTGLZ1->setObjectName(QStringLiteral("ck__GlazingsTGLZ1"));
    ck__GlazingsTGLZ2 = new QCheckBox(QStringLiteral("Isol. Trans."), paTop);
    ck__GlazingsTGLZ2->setObjectName(QStringLiteral("ck__GlazingsTGLZ2"));
    ck__GlazingsTGLZ4 = new QCheckBox(QStringLiteral("Capteur"), paTop);
    ck__GlazingsTGLZ4->setObjectName(QStringLiteral("ck__GlazingsTGLZ4"));
    for (QCheckBox *ck : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4})
        ck->setChecked(true);
    top->addWidget(la__Filter);
    top->addWidget(edFilter, 1);
    top->addWidget(la__Supplier);
    top->addWidget(cbFilter);
    top->addWidget(ck__GlazingsTGLZ1);
    top->addWidget(ck__GlazingsTGLZ2);
    top->addWidget(ck__GlazingsTGLZ4);
    lay->addWidget(paTop);

    grInfo = new QTableView(this);
    grInfo->setObjectName(QStringLiteral("grInfo"));
    grInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grInfo->verticalHeader()->hide();
    FModel = new TMemTableModel(ta__Glazings, this);
    LinkMemTableCursor(grInfo, FModel);
    EnableMemTableUserSort(grInfo, FModel);
    grInfo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lay->addWidget(grInfo, 1);

    paBottom = new QWidget(this);
    paBottom->setObjectName(QStringLiteral("paBottom"));
    auto *bottom = new QHBoxLayout(paBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), paBottom);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), paBottom);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    lay->addWidget(paBottom);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lay->addWidget(StatusBar1);

    connect(edFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // The activated signal comes from user choices only, so Fill can clear and refill the box
    // without filtering half-built contents. The clicked signal of the kind boxes likewise ignores
    // setChecked.
    connect(cbFilter, &QComboBox::activated, this, [this] { ApplyFilter(); });
    for (QCheckBox *ck : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4})
        connect(ck, &QCheckBox::clicked, this, [this] { ApplyFilter(); });
    // A double click goes through the OK button, so both ways of accepting record the selection in
    // the same manner.
    connect(grInfo, &QAbstractItemView::doubleClicked, this, [this] { bb__Ok->click(); });
    connect(bb__Ok, &QPushButton::clicked, this, [this] {
        // The selection must be stored before accept ends exec, because Search reads it right
        // afterwards.
        bb__OkClick();
        accept();
    });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    edFilter->setFocus();
}

TfmSearchGlazing::~TfmSearchGlazing() = default;

TGlazing *TfmSearchGlazing::Search(TGlazingList &glzList, TGlazing *srcGlz, int srcType)
{
    TfmSearchGlazing dlg(QApplication::activeWindow());
    // Translation has to come before Fill, which copies the label texts into the supplier choice;
    // done later, those items would stay in French.
    if (glzList.Dico())
        glzList.Dico()->TranslateForm(&dlg);
    dlg.Fill(glzList, srcGlz, srcType);
    return dlg.exec() == QDialog::Accepted ? dlg.Glazing() : nullptr;
}

void TfmSearchGlazing::Fill(TGlazingList &glzList, TGlazing *srcGlz, int srcType)
{
    // A kind mask given by the caller fixes the boxes. With 0 they keep the state from the
    // constructor, all checked and free to change.
    if (srcType != 0) {
        ck__GlazingsTGLZ1->setChecked((srcType & glzTypeGlazing) != 0);
        ck__GlazingsTGLZ2->setChecked((srcType & glzTypeTranslucentInsulation) != 0);
        ck__GlazingsTGLZ4->setChecked((srcType & glzTypeCollector) != 0);
        for (QCheckBox *ck : {ck__GlazingsTGLZ1, ck__GlazingsTGLZ2, ck__GlazingsTGLZ4})
            ck->setEnabled(false);
    }

    QStringList suppliers;
    FHasUnknownSupplier = false;
    const int lang = glzList.ActiveLang();
    ta__Glazings->DisableControls();
    ta__Glazings->EmptyTable();
    for (int i = 0; i < glzList.Count(); ++i) {
        const TGlazing *glz = glzList.Glazing(i);
        const int bits = glz->FData.Type_GLZ;
        // One shared bit is enough: a mask of glazing and collector lists a glazing that has
        // either kind.
        if (srcType != 0 && (bits & srcType) == 0)
            continue;
        QString norme;
        // Each line has the form "id=text". The first line with the glazing's id wins, and
        // everything after the first "=" is kept, so "3=A=B" gives "A=B" for id 3. Without a match
        // the norm stays empty.
        for (const QString &line : glzList.Normes())
            if (line.section(QLatin1Char('='), 0, 0) == QString::number(glz->FIdNorme)) {
                norme = line.section(QLatin1Char('='), 1);
                break;
            }
        ta__Glazings->AppendRecord({glz->GetTranslatedName(lang), glz->FData.Kie, glz->FData.Gg,
                                    glz->FData.Gp, glz->FData.TLum, norme, glz->FSupplier, RefOfGlazing(glz),
                                    (bits & glzTypeGlazing) != 0, (bits & glzTypeTranslucentInsulation) != 0,
                                    (bits & glzTypeCollector) != 0});
        // Glazings without a supplier only set the flag, as an empty entry in the choice could not
        // be told apart by its text. Other suppliers are collected once each, compared exactly, so
        // spellings differing in case give two items.
        if (glz->FSupplier.isEmpty())
            FHasUnknownSupplier = true;
        else if (!suppliers.contains(glz->FSupplier))
            suppliers << glz->FSupplier;
    }
    ta__Glazings->EnableControls();

    std::sort(suppliers.begin(), suppliers.end());
    cbFilter->clear();
    // ApplyFilter relies on these positions: 0 is every supplier, 1 is the unknown supplier if the
    // flag is set, and the sorted names follow.
    cbFilter->addItem(la__AllSupplier->text());
    if (FHasUnknownSupplier)
        cbFilter->addItem(la__unknownSupplier->text());
    cbFilter->addItems(suppliers);
    cbFilter->setCurrentIndex(0);

    FSelectedGlazing = srcGlz;
    // Must be set before the ApplyFilter call below, which otherwise returns at once.
    FInitialized = true;
    ta__Glazings->SetSortFieldNames(QStringLiteral("Name"));
    ta__Glazings->SetSortOptions({});
    ta__Glazings->SortOn(QStringLiteral("Name"));
    grInfo->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    ApplyFilter();
    // Done last, so that the cursor is placed once sorting and filtering have settled the rows. If
    // srcGlz is not among them, it still remains the stored selection until OK is pressed.
    if (FSelectedGlazing)
        ta__Glazings->Locate(QStringLiteral("ObjRef"), RefOfGlazing(FSelectedGlazing));
}

void TfmSearchGlazing::ApplyFilter()
{
    if (!ta__Glazings->Active() || !FInitialized)
        return;
    const bool k1 = ck__GlazingsTGLZ1->isChecked();
    const bool k2 = ck__GlazingsTGLZ2->isChecked();
    const bool k4 = ck__GlazingsTGLZ4->isChecked();
    // With all three boxes checked the kind test is dropped altogether, so a glazing with none of
    // the three bits is shown too. With no box checked the test stays on and rejects every row.
    const bool kinds = !(k1 && k2 && k4);

    // The first item is every supplier; the second, when glazings without
    // supplier exist, is theirs.
    const int item = cbFilter->currentIndex();
    const bool bySupplier = item > 0;
    // Decided by position, not text, so a real supplier named like the translated label is not
    // confused with it. The empty string used below then matches the rows without a supplier.
    const bool unknownSupplier = FHasUnknownSupplier && item == 1;
    const QString supplier = unknownSupplier ? QString() : cbFilter->currentText();

    // The name matches the pattern "*" + filter + "*", case ignored: the
    // filter's own "*" and "?" are wildcards, everything else (an
    // apostrophe too) plain text.
    const QString filter = edFilter->text();
    const bool byName = !filter.isEmpty();
    const QRegularExpression name(WildcardPattern(QStringLiteral("*") + filter + QStringLiteral("*")),
                                  QRegularExpression::CaseInsensitiveOption);

    if (!kinds && !bySupplier && !byName) {
        ta__Glazings->SetFiltered(false);
        return;
    }
    // The column indexes are looked up once here, not for each row the filter tests.
    const int fName = ta__Glazings->FieldIndex(QStringLiteral("Name"));
    const int fSupplier = ta__Glazings->FieldIndex(QStringLiteral("Supplier"));
    const int f1 = ta__Glazings->FieldIndex(QStringLiteral("TGLZ1"));
    const int f2 = ta__Glazings->FieldIndex(QStringLiteral("TGLZ2"));
    const int f4 = ta__Glazings->FieldIndex(QStringLiteral("TGLZ4"));
    // Captured by value, since the table goes on calling the filter after this method has
    // returned. Box states, supplier and pattern are thus a snapshot, and each change needs a new
    // call. A row must pass all active tests.
    ta__Glazings->SetFilter([=](const TMemRecordRef &r) {
        if (kinds &&
            !((k1 && r.Value(f1).toBool()) || (k2 && r.Value(f2).toBool()) || (k4 && r.Value(f4).toBool())))
            return false;
        if (bySupplier && r.Value(fSupplier).toString() != supplier)
            return false;
        if (byName) {
            const QString text = r.Value(fName).toString();
            if (!name.match(text).hasMatch())
                return false;
        }
        return true;
    });
    ta__Glazings->SetFiltered(true);
}

TGlazing *TfmSearchGlazing::CurrentGlazing() const
{
    if (!ta__Glazings->Active() || ta__Glazings->IsEmpty())
        return nullptr;
    return GlazingOfRef(ta__Glazings->FieldByName(QStringLiteral("ObjRef"))->AsLargeInt());
}

void TfmSearchGlazing::bb__OkClick()
{
    // Replaces the initial srcGlz even when there is no current row. Search then returns nullptr,
    // which its caller cannot tell from a cancel.
    FSelectedGlazing = CurrentGlazing();
}
