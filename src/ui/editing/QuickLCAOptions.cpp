/*
 * Builds the sheets on which a project's excavation, preparatory works and quick life-cycle
 * calculation are entered, and carries the values both ways between their controls and the
 * project. ShowExcavation and ShowQuickParams fill the controls, while ApplyState sets what is
 * visible and enabled from the project's state. In the other direction a control's signal asks the
 * editing pages for EditTarget, does nothing when that is null, and otherwise writes the field and
 * reports the change. A preparatory-work table holds its rows in its own cells, with FPending
 * marking a row still being inserted; its AfterPost signal makes the sheet rewrite the project's
 * text from the posted rows. Enumerations pass through the controls as ordinals, so item orders
 * and tags have to match the enum declarations.
 */
#include "ui/editing/QuickLCAOptions.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "common/UserPrompts.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WrappingCheckBox.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <type_traits>

// Pairs the text shown with the enumerator stored, for the thicknesses a floor type is offered in.
// The same thickness has the same enumerator in each list (18cm is ifT3 in all three), so a stored
// value can survive a change of type. ifT7, 26cm, exists for ifBetondecke and
// ifHolzhohlkastendecke but not for ifBrettstapeldecke; FillIntFloorThicknesses then falls back to
// the first entry, so the order of the list matters too.
QList<QPair<QString, TLCAIntFloorThickness>> IntFloorThicknesses(TLCAIntFloorType type)
{
    using T = TLCAIntFloorThickness;
    switch (type) {
    case TLCAIntFloorType::ifBetondecke:
        return {{QStringLiteral("18cm"), T::ifT3}, {QStringLiteral("20cm"), T::ifT4},
                {QStringLiteral("22cm"), T::ifT5}, {QStringLiteral("26cm"), T::ifT7},
                {QStringLiteral("28cm"), T::ifT8}, {QStringLiteral("30cm"), T::ifT9},
                {QStringLiteral("40cm"), T::ifT10}};
    case TLCAIntFloorType::ifBrettstapeldecke:
        return {{QStringLiteral("14cm"), T::ifT1},
                {QStringLiteral("18cm"), T::ifT3},
                {QStringLiteral("20cm"), T::ifT4},
                {QStringLiteral("22cm"), T::ifT5},
                {QStringLiteral("24cm"), T::ifT6}};
    case TLCAIntFloorType::ifHolzhohlkastendecke:
        return {{QStringLiteral("18cm"), T::ifT3},
                {QStringLiteral("20cm"), T::ifT4},
                {QStringLiteral("22cm"), T::ifT5},
                {QStringLiteral("24cm"), T::ifT6},
                {QStringLiteral("26cm"), T::ifT7}};
    }
    // Reached for a value outside the three enumerators, for instance one cast from a bad ordinal.
    // The caller then gets no entries, and its list stays empty.
    return {};
}

// ---- preparatory-work grid ---------------------------------------------------------------------

namespace
{
constexpr int ColType = 0;
constexpr int ColQuantity = 1;
// The id and the quantity share one role number without clashing, because they are kept in
// different columns. Code that reads IdRole from the quantity column would get the number instead.
constexpr int IdRole = Qt::UserRole;
constexpr int QuantityRole = Qt::UserRole;

// The machines and lorries of the excavation in the interface language; the
// idents are the kinds' names.
QString ExcavMachineText(int kind)
{
    static const char *const idents[] = {"lcaExcavMachineAvg", "lcaExcavMachineFAP", "lcaExcavMachinenoFAP"};
    // The position in the array is the enumerator's ordinal. A new machine kind without an ident
    // here stops the build instead of reading past the end of the array at run time.
    static_assert(int(std::size(idents)) == EnumCount<TLCAExcavMachine>());
    // The kind comes from combo item data as a plain int, so it is checked before it is used as an
    // index and cast to the enum.
    if (kind < 0 || kind >= EnumCount<TLCAExcavMachine>())
        return QString();
    return TrNM(QString::fromLatin1(idents[kind]), LCAExcavMachineNames[TLCAExcavMachine(kind)]);
}

QString ExcavVehicleText(int kind)
{
    static const char *const idents[] = {"lcaExcavVehicle75", "lcaExcavVehicle160", "lcaExcavVehicle320",
                                         "lcaExcavVehicle400"};
    // Same tie between array and enum as for the machines: one ident per lorry, in the order of
    // the enumerators.
    static_assert(int(std::size(idents)) == EnumCount<TLCAExcavVehicle>());
    if (kind < 0 || kind >= EnumCount<TLCAExcavVehicle>())
        return QString();
    return TrNM(QString::fromLatin1(idents[kind]), LCAExcavVehicleNames[TLCAExcavVehicle(kind)]);
}

// The type cell is chosen from the type list; the cell keeps the id.
class TTypeDelegate : public QStyledItemDelegate
{
  public:
    explicit TTypeDelegate(TPrepWorkGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    // Fills the list with the grid's types as they are at the moment of opening, names as texts
    // and ids as item data, so a later SetTypes needs no change here. Returning null makes the
    // view open no editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // A list with nothing to choose is never opened: the grid says why.
        if (FGrid->Types().isEmpty())
            return nullptr;
        auto *combo = new QComboBox(parent);
        for (const auto &[id, name] : FGrid->Types())
            combo->addItem(name, id);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast relies on createEditor making nothing but a QComboBox for this column.
        auto *combo = static_cast<QComboBox *>(editor);
        // The entry is found by the stored id and not by the cell's text, since that text follows
        // the language and may be a bare id.
        combo->setCurrentIndex(ComboIndexOfData(combo, index.data(IdRole)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // With no entry selected the cell keeps its former id and text, so closing the list
        // unanswered does not wipe a row.
        if (combo->currentIndex() < 0)
            return;
        // Both read before either is stored: the view puts a changed cell's
        // value back into its open editor.
        const QString name = combo->currentText();
        const QVariant id = combo->currentData();
        // The id goes in before the text because a change of either raises cellChanged. On a new
        // row CellEdited then finds a type at once and posts the row; the change of text reports a
        // second time with the same entries, as Entries() reads ids and not texts.
        model->setData(index, id, IdRole);
        model->setData(index, name, Qt::DisplayRole);
    }

  private:
    // Not owned here. The grid is this delegate's QObject parent and deletes it.
    TPrepWorkGrid *FGrid;
};

// The quantity cell keeps its number beside the text it shows.
class TQuantityDelegate : public TNumberCellDelegate
{
  public:
    TQuantityDelegate(TFieldKind quantity, QObject *parent) : TNumberCellDelegate(quantity, false, parent) {}

  protected:
    // Reads the number itself and not the displayed text, which is formatted for the locale and
    // cut to 15 digits. A cell without a number gives 0.
    double StoredNumber(const QModelIndex &index) const override
    {
        return index.data(QuantityRole).toDouble();
    }
    void StoreNumber(QAbstractItemModel &model, const QModelIndex &index, double value) const override
    {
        // The number is stored before its text, so a listener called by the first cellChanged
        // already gets the new quantity from Entries(). In a French locale 12.5 is kept as the
        // double and shown as 12,5.
        model.setData(index, value, QuantityRole);
        model.setData(index, QLocale().toString(value, 'g', 15), Qt::DisplayRole);
    }
};
} // namespace

// Stacks the table, the line saying that there is nothing to choose, and the buttons. The titles
// are kept as ident and text pairs, so that TranslateTitles can build the headers anew. The
// signals are connected last, after the widgets their handlers use exist.
TPrepWorkGrid::TPrepWorkGrid(const QString &name, const QString &caption, const QString &grid,
                             const QString &typeIdent, const QString &typeTitle, const QString &quantityIdent,
                             const QString &quantityTitle, TFieldKind quantity, QWidget *parent)
    : QGroupBox(caption, parent), FTypeIdent(typeIdent), FTypeTitle(typeTitle), FQuantityIdent(quantityIdent),
      FQuantityTitle(quantityTitle)
{
    setObjectName(name);
    auto *v = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(grid);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(ColType, QHeaderView::Stretch);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    EditAsGrid(*Grid);
    // QTableWidget does not take ownership of a column's delegate. Both delegates have this group
    // as parent and are deleted with it.
    Grid->setItemDelegateForColumn(ColType, new TTypeDelegate(this));
    Grid->setItemDelegateForColumn(ColQuantity, new TQuantityDelegate(quantity, this));
    Grid->setMinimumHeight(90);
    KeepFiguresWhole(Grid, ColType);
    v->addWidget(Grid, 1);
    laNoTypes = new QLabel(this);
    laNoTypes->setObjectName(grid + QStringLiteral("NoTypes"));
    laNoTypes->setWordWrap(true);
    v->addWidget(laNoTypes);
    auto *nav = new QHBoxLayout;
    // The buttons carry the group's prefix and a shared ident each.
    const QString prefix = QStringLiteral("bb") + name.mid(name.indexOf(QLatin1String("__")) + 2);
    // Tool buttons: as wide as their texts, so that the three tables
    // stand side by side on the page.
    const auto button = [this, nav, &prefix](const char *ident, const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(prefix + QStringLiteral("__") + QString::fromLatin1(ident));
        nav->addWidget(b);
        return b;
    };
    bbInsert = button("NavInsert", QStringLiteral("Insérer"));
    bbDelete = button("NavDelete", QStringLiteral("Supprimer"));
    bbPost = button("NavPost", QStringLiteral("Confirmer"));
    nav->addStretch(1);
    v->addLayout(nav);
    // Has to come after the label and the buttons are made, because it goes on to
    // ShowWhetherRowsCanBeAdded, which sets both laNoTypes and bbInsert.
    TranslateTitles();

    connect(bbInsert, &QToolButton::clicked, this, &TPrepWorkGrid::Insert);
    connect(bbDelete, &QToolButton::clicked, this, &TPrepWorkGrid::DeleteCurrent);
    connect(bbPost, &QToolButton::clicked, this, &TPrepWorkGrid::Post);
    connect(Grid, &QTableWidget::cellChanged, this, &TPrepWorkGrid::CellEdited);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Leaving a row being inserted without entering anything drops it.
        if (FPending >= 0 && previous == FPending && row != previous)
            CancelPending();
    });
}

// Also refreshes the line about missing types, since its text contains the translated title of the
// type column.
void TPrepWorkGrid::TranslateTitles()
{
    Grid->setHorizontalHeaderLabels({Tr(FTypeIdent, FTypeTitle), Tr(FQuantityIdent, FQuantityTitle)});
    ShowWhetherRowsCanBeAdded();
}

void TPrepWorkGrid::ShowWhetherRowsCanBeAdded()
{
    // Without a type to choose a new row could not be filled: the command
    // is off and the grid says why. Rows already there (read from the file)
    // stay as they are, their quantities editable.
    // (The button's tooltip is the dictionary's, by the button's name.)
    const bool any = !FTypes.isEmpty();
    bbInsert->setEnabled(any);
    laNoTypes->setText(any ? QString() : NoChoiceInLCAData(Tr(FTypeIdent, FTypeTitle)));
    laNoTypes->setVisible(!any);
}

// Compares ids without regard to case, so an id written differently in the project still finds its
// name; the first match wins. The empty id of a new row comes back as empty text unless a type has
// an empty id.
QString TPrepWorkGrid::NameOf(const QString &id) const
{
    for (const auto &[typeId, name] : FTypes)
        if (typeId.compare(id, Qt::CaseInsensitive) == 0)
            return name;
    // A type the reference data does not know shows its id.
    return id;
}

void TPrepWorkGrid::SetTypes(const QList<QPair<QString, QString>> &types)
{
    // The types are replaced first, because both the hint and NameOf below read FTypes.
    FTypes = types;
    ShowWhetherRowsCanBeAdded();
    // Giving the rows their new names is no edit. Without the block each changed text would raise
    // cellChanged, and CellEdited would emit AfterPost, which rewrites the project's text and
    // marks it modified. The ids in the cells are not touched.
    const QSignalBlocker block(Grid);
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (QTableWidgetItem *item = Grid->item(r, ColType))
            item->setText(NameOf(item->data(IdRole).toString()));
}

// Puts fresh items into both cells of a row that must already exist, as the callers ensure with
// setRowCount. The table owns the items and deletes those they replace. Signals are blocked so
// that filling by code is not taken for an edit by the user.
void TPrepWorkGrid::SetRow(int row, const TPrepWorkEntry &entry)
{
    const QSignalBlocker block(Grid);
    auto *type = new QTableWidgetItem(NameOf(entry.id));
    // The id is kept exactly as given, even when NameOf knows no name for it, so an entry of
    // unknown type goes back to the project unchanged.
    type->setData(IdRole, entry.id);
    Grid->setItem(row, ColType, type);
    auto *quantity = new QTableWidgetItem(QLocale().toString(entry.quantity, 'g', 15));
    quantity->setData(QuantityRole, entry.quantity);
    quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Grid->setItem(row, ColQuantity, quantity);
}

void TPrepWorkGrid::SetEntries(const QList<TPrepWorkEntry> &entries)
{
    // Forgets a row being inserted before the table is emptied; a stale index would make Entries()
    // leave out one of the newly loaded rows.
    FPending = -1;
    {
        const QSignalBlocker block(Grid);
        Grid->setRowCount(0);
    }
    for (const TPrepWorkEntry &e : entries) {
        const int row = Grid->rowCount();
        Grid->setRowCount(row + 1);
        SetRow(row, e);
        // Sent after each loaded row, when Entries() holds just the rows so far: three entries
        // give three signals, with one, two and three rows. A listener must not take the first of
        // them for the complete table. An empty list sends no signal.
        emit AfterPost();
    }
}

// Collects the posted rows in the order shown. A row still being inserted is skipped, so an
// unfinished entry cannot reach the project when another row is changed. A missing cell counts as
// an empty id or a quantity of 0.
QList<TPrepWorkEntry> TPrepWorkGrid::Entries() const
{
    QList<TPrepWorkEntry> entries;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        if (r == FPending)
            continue;
        const QTableWidgetItem *type = Grid->item(r, ColType);
        const QTableWidgetItem *quantity = Grid->item(r, ColQuantity);
        entries.append({type ? type->data(IdRole).toString() : QString(),
                        quantity ? quantity->data(QuantityRole).toDouble() : 0.0});
    }
    return entries;
}

// Appends an empty row, marks it as pending and opens its type list. AfterPost is not sent here:
// the row counts once CellEdited or Post finds a type in it.
void TPrepWorkGrid::Insert()
{
    if (FTypes.isEmpty())
        return;
    // At most one row is pending at a time, as FPending can hold a single index. The count is read
    // after this call: with three posted rows and a pending one at index 3, the pending row goes
    // and the new one gets index 3 again.
    CancelPending();
    const int row = Grid->rowCount();
    Grid->setRowCount(row + 1);
    SetRow(row, {});
    FPending = row;
    Grid->setCurrentCell(row, ColType);
    Grid->editItem(Grid->item(row, ColType));
}

// Removes the row being inserted, or does nothing when there is none. No AfterPost follows,
// because Entries() never contained the row and the project's text is unaffected.
void TPrepWorkGrid::CancelPending()
{
    if (FPending < 0)
        return;
    const int row = FPending;
    // Cleared before the removal, so that the index never points at a row that is gone or at
    // another that has moved into its place.
    FPending = -1;
    const QSignalBlocker block(Grid);
    Grid->removeRow(row);
}

void TPrepWorkGrid::DeleteCurrent()
{
    const int row = Grid->currentRow();
    if (row < 0)
        return;
    // A row that was never posted is simply withdrawn, without reporting a change.
    if (row == FPending) {
        CancelPending();
        return;
    }
    {
        // Removing the current row moves the current cell. Blocked, this does not run the
        // currentCellChanged handler, which would compare FPending with row numbers that are just
        // shifting.
        const QSignalBlocker block(Grid);
        Grid->removeRow(row);
    }
    // Rows below the removed one move up by one: a pending row at 4 is at 3 after row 2 is
    // deleted. Without the correction Entries() would skip the wrong row.
    if (FPending > row)
        --FPending;
    emit AfterPost();
}

// Confirms the current row if it is the one being inserted; on a row already posted it changes
// nothing further. A click on a tool button does not normally take the keyboard focus, so a cell
// editor may still be open at this point. Moving the focus to the table closes it, and its value
// passes through CellEdited.
void TPrepWorkGrid::Post()
{
    // An open editor gives its value first (which posts its row).
    if (QWidget *editor = Grid->focusWidget(); editor && editor != Grid)
        Grid->setFocus();
    // Read after the editor has closed. If that already posted the row, FPending is now -1, the
    // test below fails and AfterPost is not sent a second time.
    const int row = Grid->currentRow();
    if (row >= 0 && row == FPending) {
        // Only a whole row is posted: without its type it stays being
        // inserted, and the user is told what it lacks.
        if (!HasType(row)) {
            ShowUserError(Tr(QStringLiteral("PrepWorkRowWithoutType"),
                             QString::fromUtf8("Ligne %1 : choisissez « %type% »"))
                              .replace(QLatin1String("%1"), QString::number(row + 1))
                              .replace(QLatin1String("%type%"), Tr(FTypeIdent, FTypeTitle)));
            return;
        }
        FPending = -1;
        emit AfterPost();
    }
}

// Goes by the stored id and not by the text, so a row whose type is missing from the list, and
// which therefore shows its id, still has a type.
bool TPrepWorkGrid::HasType(int row) const
{
    const QTableWidgetItem *type = Grid->item(row, ColType);
    return type && !type->data(IdRole).toString().isEmpty();
}

// Receives the changes made in the cells by the user, as the code that fills the table blocks the
// signals. Rows already posted report at once. On a new row, typing 12 as quantity only stores it;
// choosing the type then clears FPending and sends AfterPost, and Entries() delivers the id
// together with the 12.
void TPrepWorkGrid::CellEdited(int row, int)
{
    if (row == FPending) {
        // A quantity typed before the type: the row waits for its type.
        if (!HasType(row))
            return;
        FPending = -1;
    }
    emit AfterPost();
}

// ---- excavation and preparatory works ----------------------------------------------------------

TLCAStdSheet::TLCAStdSheet(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("tsLCAStd"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    gbProj__Excavations = new QGroupBox(QStringLiteral("Excavations"), this);
    gbProj__Excavations->setObjectName(QStringLiteral("gbProj__Excavations"));
    auto *eg = new QGridLayout(gbProj__Excavations);
    rb__LCAExcavIntep = new QRadioButton(QStringLiteral("Volumes calculés"), gbProj__Excavations);
    rb__LCAExcavIntep->setObjectName(QStringLiteral("rb__LCAExcavIntep"));
    // The tag is the excavation mode itself: 0 for calculated volumes, 1 for specified ones. It is
    // handed to setExcavMode, and ShowExcavation and ApplyState test for the same numbers.
    rb__LCAExcavIntep->setProperty("Tag", 0);
    rb__LCAExcavSpec = new QRadioButton(QStringLiteral("Volumes spécifiés"), gbProj__Excavations);
    rb__LCAExcavSpec->setObjectName(QStringLiteral("rb__LCAExcavSpec"));
    rb__LCAExcavSpec->setProperty("Tag", 1);
    eg->addWidget(rb__LCAExcavIntep, 0, 0);
    eg->addWidget(rb__LCAExcavSpec, 0, 1);
    la__LCAexcavMachine = MakeLabel(gbProj__Excavations, QStringLiteral("la__LCAexcavMachine"),
                                    QStringLiteral("Type de machine"));
    eg->addWidget(la__LCAexcavMachine, 0, 2);
    cbLCAexcavMachine = new QComboBox(gbProj__Excavations);
    cbLCAexcavMachine->setObjectName(QStringLiteral("cbLCAexcavMachine"));
    eg->addWidget(cbLCAexcavMachine, 0, 3);

    // The order in which pages are added counts: the dimensions become page 0 and the specified
    // volumes page 1, the indexes ApplyState selects by mode.
    pcExcav = new QStackedWidget(gbProj__Excavations);
    pcExcav->setObjectName(QStringLiteral("pcExcav"));
    tsExcavIntep = new QWidget(pcExcav);
    tsExcavIntep->setObjectName(QStringLiteral("tsExcavIntep"));
    auto *ig = new QHBoxLayout(tsExcavIntep);
    ig->addWidget(MakeLabel(tsExcavIntep, QStringLiteral("la__ExcavDimensions"),
                            QStringLiteral("Longueur x largeur x hauteur")));
    enLCAexcavLength = MakeNumEdit(tsExcavIntep, QStringLiteral("enLCAexcavLength"), true);
    enLCAexcavWidth = MakeNumEdit(tsExcavIntep, QStringLiteral("enLCAexcavWidth"), true);
    enLCAexcavHeight = MakeNumEdit(tsExcavIntep, QStringLiteral("enLCAexcavHeight"), true);
    for (TNumericEdit *e : {enLCAexcavLength, enLCAexcavWidth, enLCAexcavHeight})
        SetFieldKind(e, TFieldKind::Length);
    ig->addWidget(enLCAexcavLength);
    ig->addWidget(new QLabel(QStringLiteral("x"), tsExcavIntep));
    ig->addWidget(enLCAexcavWidth);
    ig->addWidget(new QLabel(QStringLiteral("x"), tsExcavIntep));
    ig->addWidget(enLCAexcavHeight);
    ig->addWidget(new QLabel(QStringLiteral("[m]"), tsExcavIntep));
    ig->addStretch(1);
    pcExcav->addWidget(tsExcavIntep);

    tsExcavSpec = new QWidget(pcExcav);
    tsExcavSpec->setObjectName(QStringLiteral("tsExcavSpec"));
    auto *sg = new QGridLayout(tsExcavSpec);
    // Lays out one line of a form as label, field and unit in columns 0 to 2. It serves both the
    // volumes and the evacuation group, hence the layout and the owner as parameters.
    const auto row = [](QGridLayout *g, int r, QWidget *owner, const QString &label, const QString &caption,
                        QWidget *edit, const QString &unit) {
        g->addWidget(MakeLabel(owner, label, caption), r, 0);
        g->addWidget(edit, r, 1);
        g->addWidget(new QLabel(unit, owner), r, 2);
    };
    enLCAexcavVolume = MakeNumEdit(tsExcavSpec, QStringLiteral("enLCAexcavVolume"), true);
    enLCAExcavBackfill = MakeNumEdit(tsExcavSpec, QStringLiteral("enLCAExcavBackfill"), true);
    SetFieldKind(enLCAexcavVolume, TFieldKind::Volume);
    SetFieldKind(enLCAExcavBackfill, TFieldKind::Volume);
    row(sg, 0, tsExcavSpec, QStringLiteral("la__LCAexcavVolume"), QStringLiteral("Volume excavé"),
        enLCAexcavVolume, QStringLiteral("[m³]"));
    row(sg, 1, tsExcavSpec, QStringLiteral("la__LCAExcavBackfill"), QStringLiteral("Volume remblayé"),
        enLCAExcavBackfill, QStringLiteral("[m³]"));
    auto *evac = new QGroupBox(QStringLiteral("Evacuation de la terre"), tsExcavSpec);
    evac->setObjectName(QStringLiteral("gb__ExcavEvacuation"));
    auto *vg = new QGridLayout(evac);
    cbLCAexcavVehicle = new QComboBox(evac);
    cbLCAexcavVehicle->setObjectName(QStringLiteral("cbLCAexcavVehicle"));
    vg->addWidget(cbLCAexcavVehicle, 0, 0, 1, 3);
    enLCAexcavDistance = MakeNumEdit(evac, QStringLiteral("enLCAexcavDistance"), true);
    enLCAexcavDensity = MakeNumEdit(evac, QStringLiteral("enLCAexcavDensity"), true, 0);
    SetFieldKind(enLCAexcavDistance, TFieldKind::Distance);
    SetFieldKind(enLCAexcavDensity, TFieldKind::Density);
    row(vg, 1, evac, QStringLiteral("la__LCAexcavDistance"), QStringLiteral("Distance"), enLCAexcavDistance,
        QStringLiteral("[km]"));
    row(vg, 2, evac, QStringLiteral("la__LCAexcavDensity"), QStringLiteral("Masse vol."), enLCAexcavDensity,
        QStringLiteral("[kg/m³]"));
    // Stands in column 3, to the right of the label, field and unit columns, and spans three rows.
    // Column 4 is left empty and takes the spare width.
    sg->addWidget(evac, 0, 3, 3, 1);
    sg->setColumnStretch(4, 1);
    pcExcav->addWidget(tsExcavSpec);
    eg->addWidget(pcExcav, 1, 0, 1, 5);
    eg->setColumnStretch(4, 1);
    v->addWidget(gbProj__Excavations);

    grShoring = new TPrepWorkGrid(QStringLiteral("gb__LCAShoring"), QStringLiteral("Blindage de fouillles"),
                                  QStringLiteral("grLCAShoring"), QStringLiteral("ShoringType"),
                                  QStringLiteral("Type de blindage"), QStringLiteral("ShoringArea"),
                                  QStringLiteral("Surface [m²]"), TFieldKind::Area, this);
    grPiles = new TPrepWorkGrid(QStringLiteral("gb__LCAPiles"), QStringLiteral("Fondations profondes"),
                                QStringLiteral("grLCAPiles"), QStringLiteral("PileType"),
                                QStringLiteral("Type de pieu"), QStringLiteral("PileLength"),
                                QStringLiteral("Longueur [m]"), TFieldKind::Length, this);
    grWaterPumping =
        new TPrepWorkGrid(QStringLiteral("gb__LCAWaterpumping"), QStringLiteral("Epuisement des eaux"),
                          QStringLiteral("grLCAWaterpumping"), QStringLiteral("PumpingHeight"),
                          QStringLiteral("Hauteur de pompage"), QStringLiteral("PumpingVolume"),
                          QStringLiteral("Volume [m³]"), TFieldKind::Volume, this);
    // Side by side where the page is wide enough, one below the other on a
    // small screen.
    v->addWidget(new TAdaptiveRow({{grShoring, 1}, {grPiles, 1}, {grWaterPumping, 1}}, this), 1);

    // Edits are read as shown.
    const auto excav = [this](TNumericEdit *edit, double TPirdProject::*field) {
        // One handler serves the seven numeric fields by way of a pointer to member. The edit and
        // the pointer are captured by value because this helper's parameters are gone when the
        // signal comes.
        connect(edit, &TNumericEdit::OnChange, this, [this, edit, field] {
            Guarded(this, [this, edit, field] {
                if (TPirdProject *p = FPages.EditTarget()) {
                    p->*field = edit->asFloat();
                    FPages.ProjectOptionChanged(*p);
                }
            });
        });
    };
    excav(enLCAexcavLength, &TPirdProject::ExcavLength);
    excav(enLCAexcavWidth, &TPirdProject::ExcavWidth);
    excav(enLCAexcavHeight, &TPirdProject::ExcavHeight);
    excav(enLCAexcavVolume, &TPirdProject::ExcavVolume);
    excav(enLCAExcavBackfill, &TPirdProject::ExcavBackfill);
    excav(enLCAexcavDistance, &TPirdProject::Excavdistance);
    excav(enLCAexcavDensity, &TPirdProject::ExcavDensity);
    for (QRadioButton *rb : {rb__LCAExcavIntep, rb__LCAExcavSpec}) {
        // A switch toggles both buttons, one off and one on. Reacting only to the one turned on
        // sets the mode once: going from calculated to specified calls setExcavMode(1) and nothing
        // for the button released.
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool checked) {
            if (!checked)
                return;
            Guarded(this, [this, rb] {
                if (TPirdProject *p = FPages.EditTarget()) {
                    // The sheet follows at the next page state.
                    p->setExcavMode(rb->property("Tag").toInt());
                    FPages.ProjectOptionChanged(*p);
                }
            });
        });
    }
    // QComboBox sends activated for a choice by the user and not when the code clears, fills or
    // selects. ShowExcavation can therefore rebuild the lists without writing to the project. The
    // radio buttons' toggled differs in this: it also comes from setChecked.
    connect(cbLCAexcavMachine, &QComboBox::activated, this, [this] {
        Guarded(this, [this] {
            TPirdProject *p = FPages.EditTarget();
            if (!p || cbLCAexcavMachine->currentIndex() < 0)
                return;
            p->setExcavMachine(TLCAExcavMachine(cbLCAexcavMachine->currentData().toInt()));
            FPages.ProjectOptionChanged(*p);
        });
    });
    connect(cbLCAexcavVehicle, &QComboBox::activated, this, [this] {
        Guarded(this, [this] {
            TPirdProject *p = FPages.EditTarget();
            if (!p || cbLCAexcavVehicle->currentIndex() < 0)
                return;
            p->ExcavVehicle = TLCAExcavVehicle(cbLCAexcavVehicle->currentData().toInt());
            FPages.ProjectOptionChanged(*p);
        });
    });
    // Each table feeds its own text field of the project, through the same method.
    connect(grShoring, &TPrepWorkGrid::AfterPost, this,
            [this] { PrepWorkPosted(grShoring, &TPirdProject::PrepWorkShoring); });
    connect(grPiles, &TPrepWorkGrid::AfterPost, this,
            [this] { PrepWorkPosted(grPiles, &TPirdProject::PrepWorkPiles); });
    connect(grWaterPumping, &TPrepWorkGrid::AfterPost, this,
            [this] { PrepWorkPosted(grWaterPumping, &TPirdProject::PrepWorkWaterPumping); });
}

// Writes the complete table into the project's text field instead of changing a single entry, so
// additions, edits and deletions need no separate handling. It marks the project with SetModified
// and does not go through ProjectOptionChanged, which the other controls of this sheet call.
void TLCAStdSheet::PrepWorkPosted(TPrepWorkGrid *grid, QString TPirdProject::*field)
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    p->*field = PrepWorkText(grid->Entries());
    // The results follow at the next refresh.
    p->SetModified();
}

// Rewrites the texts in place, taking each kind from its item data. The items and the selection
// stay, so nothing has to be read from the project. Before the lists are first filled the loops
// have nothing to do.
void TLCAStdSheet::TranslateExcavationLists()
{
    for (int i = 0; i < cbLCAexcavMachine->count(); ++i)
        cbLCAexcavMachine->setItemText(i, ExcavMachineText(cbLCAexcavMachine->itemData(i).toInt()));
    for (int i = 0; i < cbLCAexcavVehicle->count(); ++i)
        cbLCAexcavVehicle->setItemText(i, ExcavVehicleText(cbLCAexcavVehicle->itemData(i).toInt()));
}

// Puts the project's values into the controls and reads the three tables from their texts. All
// three readings are given the same errors list, so one call gathers what they report.
void TLCAStdSheet::ShowExcavation(const TPirdProject &p, QStringList &errors)
{
    enLCAexcavLength->SetValue(p.ExcavLength);
    enLCAexcavWidth->SetValue(p.ExcavWidth);
    enLCAexcavHeight->SetValue(p.ExcavHeight);
    cbLCAexcavMachine->clear();
    // The loop index is both the argument for the text and the item data, so the data is the
    // enumerator's ordinal, which the selection below and the activated handler rely on.
    for (int i = 0; i < EnumCount<TLCAExcavMachine>(); ++i)
        cbLCAexcavMachine->addItem(ExcavMachineText(i), i);
    SelectComboData(cbLCAexcavMachine, int(p.ExcavMachine()));
    // Qt does not let the checked button of an exclusive group be unchecked directly; checking the
    // other one releases it. For mode 1 the first line may thus do nothing and the second makes
    // the switch. A mode other than 0 or 1 leaves the buttons as they were.
    rb__LCAExcavIntep->setChecked(p.ExcavMode() == 0);
    rb__LCAExcavSpec->setChecked(p.ExcavMode() == 1);
    enLCAexcavVolume->SetValue(p.ExcavVolume);
    enLCAExcavBackfill->SetValue(p.ExcavBackfill);
    enLCAexcavDistance->SetValue(p.Excavdistance);
    enLCAexcavDensity->SetValue(p.ExcavDensity);
    cbLCAexcavVehicle->clear();
    for (int i = 0; i < EnumCount<TLCAExcavVehicle>(); ++i)
        cbLCAexcavVehicle->addItem(ExcavVehicleText(i), i);
    SelectComboData(cbLCAexcavVehicle, int(p.ExcavVehicle));
    // A quantity that is no number leaves its entry out; the project keeps
    // its text until the table is posted.
    grShoring->SetEntries(ReadPrepWorkText(p.PrepWorkShoring, &errors));
    grPiles->SetEntries(ReadPrepWorkText(p.PrepWorkPiles, &errors));
    grWaterPumping->SetEntries(ReadPrepWorkText(p.PrepWorkWaterPumping, &errors));
}

// The whole group is shown when s.F[5] is set and can be used when s.lca is set as well. The page
// follows the project's mode even while the mode buttons are disabled, and a mode other than 1
// shows the dimensions.
void TLCAStdSheet::ApplyState(const TProjectState &s)
{
    const bool f5 = s.F[5];
    gbProj__Excavations->setVisible(f5);
    gbProj__Excavations->setEnabled(s.lca && f5);
    pcExcav->setCurrentIndex(s.Project->ExcavMode() == 1 ? 1 : 0);
    // The mode and the machine can be chosen only with both a calculation version and a data
    // version that are recent enough. The comparison is by ordinal, so the enumerators of both
    // version types have to stay in ascending order.
    const bool machine = s.lca && f5 && Ord(s.calcV) >= Ord(TLCACalcVersion::verMECO2020) &&
                         Ord(s.dataV) >= Ord(TLCADataVersion::datKBOB2016);
    // The element type is spelled out because the list mixes radio buttons, a combo box and a
    // label, from which no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{rb__LCAExcavIntep, rb__LCAExcavSpec, cbLCAexcavMachine,
                                                       la__LCAexcavMachine})
        w->setEnabled(machine);
}

// ---- quick calculation ---------------------------------------------------------------------------

namespace
{
// Makes a radio button without text; its caption is a separate label beside it. The tag serves as
// property and as id in the button group, and it is the id that idClicked delivers to the handler.
QRadioButton *TaggedRadio(QWidget *parent, const QString &name, int tag, QButtonGroup *group)
{
    auto *rb = new QRadioButton(parent);
    rb->setObjectName(name);
    rb->setProperty("Tag", tag);
    group->addButton(rb, tag);
    return rb;
}

// Its caption, often a sentence, wraps where the page is narrow.
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new TWrappingCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}
} // namespace

// The common way for the controls of this sheet to change a value: it fetches the project, lets
// the given function change the project or its quick parameters, and reports the change
// afterwards. Without an edit target the function is not called. It is captured by reference, so
// Guarded has to run it before this method returns.
template <class F> void TLCAQuickSheet::Write(F &&write)
{
    Guarded(this, [this, &write] {
        TPirdProject *p = FPages.EditTarget();
        if (!p)
            return;
        write(*p, p->LCACalcOpts.quickParams);
        FPages.ProjectOptionChanged(*p);
    });
}

// Creates the tabs one after the other, each in its own block with its controls and most of its
// connections. Values are not read here; ShowQuickParams does that later, and ApplyState chooses
// which tabs are visible.
TLCAQuickSheet::TLCAQuickSheet(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("tsLCAQuick"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pcEcoQuick = new QTabWidget(this);
    pcEcoQuick->setObjectName(QStringLiteral("pcEcoQuick"));
    v->addWidget(pcEcoQuick);
    // An empty unit leaves the third column free, as for the numbers of floors.
    const auto numRow = [](QGridLayout *g, int r, QWidget *owner, const QString &label,
                           const QString &caption, TNumericEdit *edit, const QString &unit) {
        g->addWidget(MakeLabel(owner, label, caption), r, 0);
        g->addWidget(edit, r, 1);
        if (!unit.isEmpty())
            g->addWidget(new QLabel(unit, owner), r, 2);
    };

    // Renovation.
    ts__ECORenovation = AddTab(pcEcoQuick, QStringLiteral("ts__ECORenovation"), QStringLiteral("Rénovation"));
    {
        auto *h = new QHBoxLayout(ts__ECORenovation);
        // The order of the entries is that of TLCATypeRenovation: the handler casts the clicked
        // index to that type, and ShowQuickParams selects by its ordinal.
        rg__ECORenDeg = new TRadioGroup(
            QStringLiteral("rg__ECORenDeg"), QStringLiteral("Dégré de rénovation"),
            {QStringLiteral("Légère"), QStringLiteral("Moyen"), QStringLiteral("Grande")}, ts__ECORenovation);
        h->addWidget(rg__ECORenDeg);
        meCommECO = new QPlainTextEdit(ts__ECORenovation);
        meCommECO->setObjectName(QStringLiteral("meCommECO"));
        // Holds no input of its own. ApplyState writes the text belonging to the chosen degree of
        // renovation.
        meCommECO->setReadOnly(true);
        h->addWidget(meCommECO, 1);
    }

    // Internal walls: the radio buttons carry pictures in spirit; their
    // texts are the labels beside them.
    tsECO__IntWalls =
        AddTab(pcEcoQuick, QStringLiteral("tsECO__IntWalls"), QStringLiteral("Murs intérieurs"));
    {
        auto *g = new QGridLayout(tsECO__IntWalls);
        enLCAQuickintWallAvgHeight =
            MakeNumEdit(tsECO__IntWalls, QStringLiteral("enLCAQuickintWallAvgHeight"), true);
        SetFieldKind(enLCAQuickintWallAvgHeight, TFieldKind::Length);
        numRow(g, 0, tsECO__IntWalls, QStringLiteral("la__LCAQuickintWallAvgHeight"),
               QStringLiteral("Hauteur moyenne des murs intérieurs"), enLCAQuickintWallAvgHeight,
               QStringLiteral("[m]"));
        const auto box = [](QWidget *owner, const char *name, const QString &caption) {
            auto *b = new QGroupBox(caption, owner);
            b->setObjectName(QString::fromLatin1(name));
            return b;
        };
        QGroupBox *kind = box(tsECO__IntWalls, "gb__IntWallConstruction", QStringLiteral("Construction"));
        auto *kg = new QGridLayout(kind);
        auto *kinds = new QButtonGroup(kind);
        // The digits in these names are not the tags: rgEnv2 carries 0, rgEnv0 carries 1 and
        // rgEnv1 carries 2. The tag is what is cast to TLCAIntWallType, so the array in
        // ShowQuickParams lists the buttons in this same order.
        rgEnv2__ConstKindInt = TaggedRadio(kind, QStringLiteral("rgEnv2__ConstKindInt"), 0, kinds);
        rgEnv0__ConstKindInt = TaggedRadio(kind, QStringLiteral("rgEnv0__ConstKindInt"), 1, kinds);
        rgEnv1__ConstKindInt = TaggedRadio(kind, QStringLiteral("rgEnv1__ConstKindInt"), 2, kinds);
        kg->addWidget(rgEnv2__ConstKindInt, 0, 0);
        kg->addWidget(MakeLabel(kind, QStringLiteral("la__IntWallLight"), QStringLiteral("Légère")), 0, 1);
        kg->addWidget(rgEnv0__ConstKindInt, 1, 0);
        kg->addWidget(MakeLabel(kind, QStringLiteral("la__IntWallHeavy"), QStringLiteral("Lourde")), 1, 1);
        kg->addWidget(rgEnv1__ConstKindInt, 2, 0);
        kg->addWidget(MakeLabel(kind, QStringLiteral("la__IntWallGlass"), QStringLiteral("Vitre")), 2, 1);
        kg->setColumnStretch(1, 1);

        QGroupBox *degree = box(tsECO__IntWalls, "gb__IntWallDegree", QStringLiteral("Cloisonnement"));
        auto *dg = new QGridLayout(degree);
        auto *degrees = new QButtonGroup(degree);
        rg0__IntWall = TaggedRadio(degree, QStringLiteral("rg0__IntWall"), 0, degrees);
        rg1__IntWall = TaggedRadio(degree, QStringLiteral("rg1__IntWall"), 1, degrees);
        rg2__IntWall = TaggedRadio(degree, QStringLiteral("rg2__IntWall"), 2, degrees);
        const struct {
            QRadioButton *Radio;
            const char *Label, *Text, *Rooms, *RoomsText;
        } levels[] = {
            {rg0__IntWall, "la__IntWallDegLow", "Dissipé (1 m' / 4 m²)", "la__IntWallRoomsLow",
             "Locaux (moy 48 m²) "},
            {rg1__IntWall, "la__IntWallDegAvg", "Moyen  (1 m' / 2.5 m²)", "la__IntWallRoomsAvg",
             "Locaux (moy 20 m²)"},
            {rg2__IntWall, "la__IntWallDegHigh", "Important  (1 m' / 2 m²)", "la__IntWallRoomsHigh",
             "Locaux (moy 12 m²)"},
        };
        int r = 0;
        for (const auto &l : levels) {
            dg->addWidget(l.Radio, r, 0);
            // The texts contain the character ² and are therefore decoded as UTF-8; read as
            // Latin-1 it would turn into two characters. The object names are plain ASCII, for
            // which Latin-1 is enough.
            dg->addWidget(MakeLabel(degree, QString::fromLatin1(l.Label), QString::fromUtf8(l.Text)), r, 1);
            dg->addWidget(MakeLabel(degree, QString::fromLatin1(l.Rooms), QString::fromUtf8(l.RoomsText)), r,
                          2);
            ++r;
        }
        dg->setColumnStretch(2, 1);

        QGroupBox *noise = box(tsECO__IntWalls, "gb__IntWallNoise", QStringLiteral("Protection phonique"));
        auto *ng = new QGridLayout(noise);
        auto *noises = new QButtonGroup(noise);
        rgNoise0__ConstKindIntNoise =
            TaggedRadio(noise, QStringLiteral("rgNoise0__ConstKindIntNoise"), 0, noises);
        rgNoise1__ConstKindIntNoise =
            TaggedRadio(noise, QStringLiteral("rgNoise1__ConstKindIntNoise"), 1, noises);
        ng->addWidget(rgNoise0__ConstKindIntNoise, 0, 0);
        ng->addWidget(MakeLabel(noise, QStringLiteral("la__IntWallNoiseAvg"), QStringLiteral("Moyenne")), 0,
                      1);
        ng->addWidget(rgNoise1__ConstKindIntNoise, 1, 0);
        ng->addWidget(MakeLabel(noise, QStringLiteral("la__IntWallNoiseHigh"), QStringLiteral("Haute")), 1,
                      1);
        ng->setColumnStretch(1, 1);
        // The three choices side by side where the page is wide enough, one
        // below the other on a small screen.
        g->addWidget(new TAdaptiveRow({{kind, 0}, {degree, 0}, {noise, 1}}, tsECO__IntWalls,
                                      Qt::AlignLeft | Qt::AlignTop),
                     1, 0, 1, 4);
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);

        // Connects one group with one enum field. The target type is deduced from the field, and
        // the reference has to be stripped because q.*field is an lvalue. A click on rgEnv1, tag
        // 2, stores TLCAIntWallType(2). idClicked comes from clicks and not from setChecked, so
        // showing a project does not pass through here.
        const auto radios = [this](QButtonGroup *group, auto field) {
            connect(group, &QButtonGroup::idClicked, this, [this, field](int tag) {
                Write([tag, field](TPirdProject &, TQuickParams &q) {
                    q.*field = std::remove_reference_t<decltype(q.*field)>(tag);
                });
            });
        };
        radios(kinds, &TQuickParams::intWallType);
        radios(degrees, &TQuickParams::intWallDegree);
        radios(noises, &TQuickParams::intWallNoiseProtect);
    }

    // Internal floors.
    tsECO__IntFloors =
        AddTab(pcEcoQuick, QStringLiteral("tsECO__IntFloors"), QStringLiteral("Planchers intérieurs"));
    {
        auto *v = new QVBoxLayout(tsECO__IntFloors);
        // The entries stand in the order of TLCAIntFloorType, to which
        // rg__LCAQuickintFloorTypeClick casts the index.
        rg__LCAQuickintFloorType =
            new TRadioGroup(QStringLiteral("rg__LCAQuickintFloorType"), QStringLiteral("Type de plancher"),
                            {QStringLiteral("Béton"), QStringLiteral("Brettstapeldecke"),
                             QStringLiteral("Holzholkastendecke")},
                            tsECO__IntFloors);
        auto *fields = new QWidget(tsECO__IntFloors);
        auto *g = new QGridLayout(fields);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(MakeLabel(fields, QStringLiteral("la__IntFloorThickness"),
                               QStringLiteral("Epaisseur du béton ou du bois")),
                     0, 0);
        cbIntFloorThickness = new QComboBox(fields);
        cbIntFloorThickness->setObjectName(QStringLiteral("cbIntFloorThickness"));
        g->addWidget(cbIntFloorThickness, 0, 1);
        enLCAQuickIntFloorAreaAgNH = MakeNumEdit(fields, QStringLiteral("enLCAQuickIntFloorAreaAgNH"), true);
        SetFieldKind(enLCAQuickIntFloorAreaAgNH, TFieldKind::Area);
        // The long captions wrap rather than widen the page.
        QLabel *againstNH =
            MakeLabel(fields, QStringLiteral("la__LCAQuickIntFloorAreaAgNH"),
                      QStringLiteral("Surface de plancher en zone chauffée contre non chauffé"));
        againstNH->setWordWrap(true);
        g->addWidget(againstNH, 1, 0);
        g->addWidget(enLCAQuickIntFloorAreaAgNH, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("[m²]"), fields), 1, 2);
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        // The floor's type beside its figures where the page is wide enough,
        // above them on a small screen.
        v->addWidget(
            new TAdaptivePair(rg__LCAQuickintFloorType, 0, fields, 1, tsECO__IntFloors, Qt::AlignTop));
        v->addStretch(1);
        // Does not use Write as the other controls here do, because a new floor type also changes
        // which thicknesses can be chosen; the method updates both before the change is reported.
        connect(rg__LCAQuickintFloorType, &TRadioGroup::Clicked, this,
                [this](int i) { Guarded(this, [this, i] { rg__LCAQuickintFloorTypeClick(i); }); });
        // Comes only from a choice by the user. When the list is refilled by code,
        // FillIntFloorThicknesses stores the resulting thickness itself.
        connect(cbIntFloorThickness, &QComboBox::activated, this, [this] {
            if (cbIntFloorThickness->currentIndex() < 0)
                return;
            const auto t = TLCAIntFloorThickness(cbIntFloorThickness->currentData().toInt());
            Write([t](TPirdProject &, TQuickParams &q) { q.intFloorThickness = t; });
        });
        connect(enLCAQuickIntFloorAreaAgNH, &TNumericEdit::OnChange, this, [this] {
            Write([this](TPirdProject &, TQuickParams &q) {
                q.floorAreaAgainstNH = enLCAQuickIntFloorAreaAgNH->Value();
            });
        });
    }

    // Elements of the unheated zone.
    ts__ZNHElements =
        AddTab(pcEcoQuick, QStringLiteral("ts__ZNHElements"), QStringLiteral("Elements zone non chauffée"));
    {
        auto *g = new QGridLayout(ts__ZNHElements);
        enLCAQuickNHFloorArea = MakeNumEdit(ts__ZNHElements, QStringLiteral("enLCAQuickNHFloorArea"), true);
        enLCAQuickNhFloorNb = MakeNumEdit(ts__ZNHElements, QStringLiteral("enLCAQuickNhFloorNb"), false);
        SetFieldKind(enLCAQuickNHFloorArea, TFieldKind::Area);
        SetFieldKind(enLCAQuickNhFloorNb, TFieldKind::Floors);
        numRow(g, 0, ts__ZNHElements, QStringLiteral("la__LCAQuickNHFloorArea"),
               QStringLiteral("Surface totale de plancher non chauffée"), enLCAQuickNHFloorArea,
               QStringLiteral("[m²]"));
        numRow(g, 1, ts__ZNHElements, QStringLiteral("la__LCAQuickNhFloorNb"),
               QStringLiteral("Nombre d'étages non chauffés"), enLCAQuickNhFloorNb, QString());
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        connect(enLCAQuickNHFloorArea, &TNumericEdit::OnChange, this, [this] {
            // This area is kept in the project, as floor area of category 0, and not among the
            // quick parameters. That is why Write hands over both objects. ShowQuickParams reads
            // it back from the same category.
            Write([this](TPirdProject &p, TQuickParams &) {
                p.setCatFloorArea(0, enLCAQuickNHFloorArea->Value());
            });
        });
        connect(enLCAQuickNhFloorNb, &TNumericEdit::OnChange, this, [this] {
            Write([this](TPirdProject &, TQuickParams &q) {
                q.nhFloorNb = RoundHalfEven(enLCAQuickNhFloorNb->Value());
            });
        });
    }

    // Technical installations.
    tab__Technical =
        AddTab(pcEcoQuick, QStringLiteral("tab__Technical"), QStringLiteral("Installations techniques"));
    {
        auto *g = new QGridLayout(tab__Technical);
        enLCAQuickSTCarea = MakeNumEdit(tab__Technical, QStringLiteral("enLCAQuickSTCarea"), true);
        enLCAQuickPVArea = MakeNumEdit(tab__Technical, QStringLiteral("enLCAQuickPVArea"), true);
        SetFieldKind(enLCAQuickSTCarea, TFieldKind::Area);
        SetFieldKind(enLCAQuickPVArea, TFieldKind::Area);
        numRow(g, 0, tab__Technical, QStringLiteral("la__LCAQuickSTCarea"),
               QStringLiteral("Surface de capteurs solaires thermiques"), enLCAQuickSTCarea,
               QStringLiteral("[m²]"));
        numRow(g, 1, tab__Technical, QStringLiteral("la__LCAQuickPVArea"),
               QStringLiteral("Surface de capteurs PV"), enLCAQuickPVArea, QStringLiteral("[m²]"));
        ck__LCAquickUseBHE = Check(tab__Technical, QStringLiteral("ck__LCAquickUseBHE"),
                                   QStringLiteral("Utilisation de sondes géothermiques"));
        g->addWidget(ck__LCAquickUseBHE, 2, 0, 1, 3);
        ck__LCAquickRenovProd = Check(tab__Technical, QStringLiteral("ck__LCAquickRenovProd"),
                                      QStringLiteral("Installations de chauffage nouvelles ou rénovées"));
        ck__LCAquickRenovDist =
            Check(tab__Technical, QStringLiteral("ck__LCAquickRenovDist"),
                  QStringLiteral("Installations de distribution de chaleur nouvelles ou rénovées"));
        ck__LCARenDiffusion =
            Check(tab__Technical, QStringLiteral("ck__LCARenDiffusion"),
                  QStringLiteral("Les diffuseurs de chaleurs (radiateur, etc.) sont nouveaux ou rénovés"));
        ck__LCAquickRenovVentilEvac =
            Check(tab__Technical, QStringLiteral("ck__LCAquickRenovVentilEvac"),
                  QStringLiteral("Evacuation d'air pour cuisine/salle de bains nouvelle ou rénovée"));
        ck__LCAquickRenovVentilStd =
            Check(tab__Technical, QStringLiteral("ck__LCAquickRenovVentilStd"),
                  QStringLiteral("Installations de ventilation nouvelles ou rénovées"));
        ck__LCAquickRenovVentilCanadian =
            Check(tab__Technical, QStringLiteral("ck__LCAquickRenovVentilCanadian"),
                  QStringLiteral("Puits canadiens nouveaux ou rénovés"));
        ck__LCAquickRenovSanitary = Check(tab__Technical, QStringLiteral("ck__LCAquickRenovSanitary"),
                                          QStringLiteral("Installations sanitaires nouvelles ou rénovées"));
        ck__LCARenElect = Check(tab__Technical, QStringLiteral("ck__LCARenElect"),
                                QStringLiteral("Installation électrique nouvelle ou renovée"));
        // Ties each renovation box to its flag, so that a single loop can place and connect them.
        // A further flag needs a line here, one in ShowQuickParams and one in ApplyState.
        const struct {
            QCheckBox *Box;
            bool TLCAQuickRenovTechnical::*Field;
        } renov[] = {
            {ck__LCAquickRenovProd, &TLCAQuickRenovTechnical::renovHeatProd},
            {ck__LCAquickRenovDist, &TLCAQuickRenovTechnical::renovHeatDist},
            {ck__LCARenDiffusion, &TLCAQuickRenovTechnical::renovHeatDiff},
            {ck__LCAquickRenovVentilEvac, &TLCAQuickRenovTechnical::renovVentilEvac},
            {ck__LCAquickRenovVentilStd, &TLCAQuickRenovTechnical::renovVentilStd},
            {ck__LCAquickRenovVentilCanadian, &TLCAQuickRenovTechnical::renovVentilCanadian},
            {ck__LCAquickRenovSanitary, &TLCAQuickRenovTechnical::renovSanitary},
            {ck__LCARenElect, &TLCAQuickRenovTechnical::renovElectrical},
        };
        // Rows 0 and 1 hold the two areas and row 2 the box for useBHE. The eight boxes below take
        // rows 3 to 10, which leaves r at 11 for the stretching row after the loop.
        int r = 3;
        for (const auto &c : renov) {
            g->addWidget(c.Box, r++, 0, 1, 3);
            // The table entry is captured by value, as the table is local to this block and the
            // handler outlives it. toggled is also sent when ShowQuickParams changes a box by
            // setChecked, so Write is reached then too, and it is EditTarget that decides whether
            // anything is stored.
            connect(c.Box, &QCheckBox::toggled, this, [this, c](bool on) {
                // The member access binds before the pointer to member, so this reads as
                // (q.renovTechnical).*(c.Field).
                Write([on, c](TPirdProject &, TQuickParams &q) { q.renovTechnical.*c.Field = on; });
            });
        }
        g->setColumnStretch(3, 1);
        g->setRowStretch(r, 1);
        connect(enLCAQuickSTCarea, &TNumericEdit::OnChange, this, [this] {
            Write([this](TPirdProject &, TQuickParams &q) { q.stcArea = enLCAQuickSTCarea->Value(); });
        });
        connect(enLCAQuickPVArea, &TNumericEdit::OnChange, this, [this] {
            Write([this](TPirdProject &, TQuickParams &q) { q.pvArea = enLCAQuickPVArea->Value(); });
        });
        connect(ck__LCAquickUseBHE, &QCheckBox::toggled, this,
                [this](bool on) { Write([on](TPirdProject &, TQuickParams &q) { q.useBHE = on; }); });
    }

    // Underground floors.
    ts__Excavation = AddTab(pcEcoQuick, QStringLiteral("ts__Excavation"), QStringLiteral("Excavations"));
    {
        auto *g = new QGridLayout(ts__Excavation);
        enLCAQuickUgFloorArea = MakeNumEdit(ts__Excavation, QStringLiteral("enLCAQuickUgFloorArea"), true);
        enLCAQuickUgFloorNb = MakeNumEdit(ts__Excavation, QStringLiteral("enLCAQuickUgFloorNb"), false);
        SetFieldKind(enLCAQuickUgFloorArea, TFieldKind::Area);
        SetFieldKind(enLCAQuickUgFloorNb, TFieldKind::Floors);
        numRow(g, 0, ts__Excavation, QStringLiteral("la__LCAQuickUgFloorArea"),
               QStringLiteral("Surface totale de plancher sous-terre"), enLCAQuickUgFloorArea,
               QStringLiteral("[m²]"));
        numRow(g, 1, ts__Excavation, QStringLiteral("la__LCAQuickUgFloorNb"),
               QStringLiteral("Nombre d'étages sous-terre"), enLCAQuickUgFloorNb, QString());
        g->setColumnStretch(3, 1);
        g->setRowStretch(2, 1);
        connect(enLCAQuickUgFloorArea, &TNumericEdit::OnChange, this, [this] {
            Write(
                [this](TPirdProject &, TQuickParams &q) { q.ugFloorArea = enLCAQuickUgFloorArea->Value(); });
        });
        connect(enLCAQuickUgFloorNb, &TNumericEdit::OnChange, this, [this] {
            Write([this](TPirdProject &, TQuickParams &q) {
                q.ugFloorNb = RoundHalfEven(enLCAQuickUgFloorNb->Value());
            });
        });
    }

    connect(rg__ECORenDeg, &TRadioGroup::Clicked, this, [this](int i) {
        // A negative index means that no entry is selected and has no counterpart in the enum, so
        // it is not stored.
        if (i >= 0)
            Write([i](TPirdProject &, TQuickParams &q) { q.renovationType = TLCATypeRenovation(i); });
    });
    connect(enLCAQuickintWallAvgHeight, &TNumericEdit::OnChange, this, [this] {
        Write([this](TPirdProject &, TQuickParams &q) {
            q.intWallAvgHeight = enLCAQuickintWallAvgHeight->Value();
        });
    });
}

// Rebuilds the list for the current floor type and brings the stored thickness into line with it.
// With 26cm (ifT7) stored, a change to ifHolzhohlkastendecke keeps it, while a change to
// ifBrettstapeldecke finds no such entry, selects the first one, 14cm, and stores ifT1. It asks
// the host for the current project instead of using EditTarget, and it reports no change; that is
// left to the caller.
void TLCAQuickSheet::FillIntFloorThicknesses()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    // Held until the method returns, so it covers clearing, filling and selecting alike.
    TUpdatingScope guard(FPages.Host());
    TQuickParams &q = p->LCACalcOpts.quickParams;
    cbIntFloorThickness->clear();
    for (const auto &[text, thickness] : IntFloorThicknesses(q.intFloorType))
        cbIntFloorThickness->addItem(text, int(thickness));
    // The count is tested because a floor type without thicknesses leaves the list empty. The
    // index then stays negative, and the stored thickness is not overwritten below.
    if (!SelectComboData(cbIntFloorThickness, int(q.intFloorThickness)) && cbIntFloorThickness->count() > 0)
        cbIntFloorThickness->setCurrentIndex(0);
    // The thickness shown is the one calculated, without marking.
    if (cbIntFloorThickness->currentIndex() >= 0)
        q.intFloorThickness = TLCAIntFloorThickness(cbIntFloorThickness->currentData().toInt());
}

void TLCAQuickSheet::rg__LCAQuickintFloorTypeClick(int index)
{
    TPirdProject *p = FPages.EditTarget();
    if (!p || index < 0)
        return;
    // The type is stored first, because FillIntFloorThicknesses reads it from the quick parameters
    // to choose its list. The change is reported last, when type and thickness fit together.
    p->LCACalcOpts.quickParams.intFloorType = TLCAIntFloorType(index);
    FillIntFloorThicknesses();
    FPages.ProjectOptionChanged(*p);
}

// Fills the controls of all tabs, including those ApplyState hides. The thickness list is built
// from the host's current project and not from p, so p has to be that same project for the list to
// match.
void TLCAQuickSheet::ShowQuickParams(TPirdProject &p)
{
    const TQuickParams &q = p.LCACalcOpts.quickParams;
    // Indexed by the stored ordinal, so each array has to list its buttons by tag: 0, 1, 2 for
    // kinds and degrees, 0 and 1 for noises.
    const std::array<QRadioButton *, 3> kinds = {rgEnv2__ConstKindInt, rgEnv0__ConstKindInt,
                                                 rgEnv1__ConstKindInt};
    const std::array<QRadioButton *, 3> degrees = {rg0__IntWall, rg1__IntWall, rg2__IntWall};
    const std::array<QRadioButton *, 2> noises = {rgNoise0__ConstKindIntNoise, rgNoise1__ConstKindIntNoise};
    // A value outside the enum would index past the end of the array. It is skipped instead, and
    // the group keeps whatever selection it had. The same holds for the two tests below.
    if (IsValidOrd<TLCAIntWallType>(Ord(q.intWallType)))
        kinds[std::size_t(Ord(q.intWallType))]->setChecked(true);
    if (IsValidOrd<TLCANoiseProtect>(Ord(q.intWallNoiseProtect)))
        noises[std::size_t(Ord(q.intWallNoiseProtect))]->setChecked(true);
    if (IsValidOrd<TLCAIntWallDegree>(Ord(q.intWallDegree)))
        degrees[std::size_t(Ord(q.intWallDegree))]->setChecked(true);
    enLCAQuickintWallAvgHeight->SetValue(q.intWallAvgHeight);
    rg__LCAQuickintFloorType->SetItemIndex(Ord(q.intFloorType));
    enLCAQuickIntFloorAreaAgNH->SetValue(q.floorAreaAgainstNH);
    FillIntFloorThicknesses();
    enLCAQuickNHFloorArea->SetValue(p.getCatFloorArea(0));
    enLCAQuickNhFloorNb->SetValue(q.nhFloorNb);
    enLCAQuickSTCarea->SetValue(q.stcArea);
    enLCAQuickPVArea->SetValue(q.pvArea);
    ck__LCAquickUseBHE->setChecked(q.useBHE);
    const TLCAQuickRenovTechnical &r = q.renovTechnical;
    ck__LCAquickRenovProd->setChecked(r.renovHeatProd);
    ck__LCAquickRenovDist->setChecked(r.renovHeatDist);
    ck__LCARenDiffusion->setChecked(r.renovHeatDiff);
    ck__LCAquickRenovVentilEvac->setChecked(r.renovVentilEvac);
    ck__LCAquickRenovVentilStd->setChecked(r.renovVentilStd);
    ck__LCAquickRenovVentilCanadian->setChecked(r.renovVentilCanadian);
    ck__LCAquickRenovSanitary->setChecked(r.renovSanitary);
    ck__LCARenElect->setChecked(r.renovElectrical);
    enLCAQuickUgFloorArea->SetValue(q.ugFloorArea);
    enLCAQuickUgFloorNb->SetValue(q.ugFloorNb);
    rg__ECORenDeg->SetItemIndex(Ord(q.renovationType));
}

// A renovation shows the tab with its degree, and otherwise the tabs for excavation and the
// unheated zone appear instead. The renovation boxes on the technical tab follow the same switch,
// while the box for useBHE is left as it is. Hiding a box does not change its stored flag.
void TLCAQuickSheet::ApplyState(const TProjectState &s)
{
    SetTabVisible(ts__ECORenovation, s.renov);
    SetTabVisible(ts__Excavation, !s.renov);
    SetTabVisible(ts__ZNHElements, !s.renov);
    for (QCheckBox *c :
         {ck__LCAquickRenovProd, ck__LCARenDiffusion, ck__LCAquickRenovSanitary, ck__LCARenElect,
          ck__LCAquickRenovVentilEvac, ck__LCAquickRenovVentilStd, ck__LCAquickRenovVentilCanadian})
        c->setVisible(s.renov);
    // Kept out of the loop above because this box has a second condition: the effective data
    // version must be datKBOB2014 or later in the order of the enum.
    ck__LCAquickRenovDist->setVisible(s.renov && Ord(s.effDataV) >= Ord(TLCADataVersion::datKBOB2014));
    // Remains empty if the stored type is none of the three, which clears the text field below.
    QString memo;
    switch (s.Project->LCACalcOpts.quickParams.renovationType) {
    case TLCATypeRenovation::renov_a:
        memo = Tr(QStringLiteral("MemoEcoLight"), QStringLiteral("Légère"));
        break;
    case TLCATypeRenovation::renov_b:
        memo = Tr(QStringLiteral("MemoEcoMedium"), QStringLiteral("Moyen"));
        break;
    case TLCATypeRenovation::renov_c:
        memo = Tr(QStringLiteral("MemoEcoHight"), QStringLiteral("Lourde"));
        break;
    }
    // Setting the text again would reset the cursor, the selection and the scroll position, so an
    // unchanged text is left alone when the state is applied repeatedly.
    if (meCommECO->toPlainText() != memo)
        meCommECO->setPlainText(memo);
}
