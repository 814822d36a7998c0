/*
 * Shows a material's properties as a two-column tree of categories and value rows, and edits them
 * in place. The model holds rows, not values: its items point at data owned elsewhere, which
 * DisplayText reads and SetItemText writes directly, so that data must outlive the rows. An edit
 * goes from the delegate's editor to setData, which refuses locked rows and unusable input and
 * signals what it accepted. Rows are added in display order with AddCategory and AddItem, then
 * ExpandAll opens and fits the tree. When the data changes by another way, Refresh makes the view
 * read it again.
 */
#include "ui/materials/MaterialInspector.h"

#include "ui/materials/MaterialFilter.h"

#include "common/widgets/FieldRanges.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <cmath>

// ---- model -----------------------------------------------------------------------------------
// A category row has the internal id 0; a value row the number of its
// category plus one.

TInspectorModel::TInspectorModel(QObject *parent) : QAbstractItemModel(parent) {}

// Item pointers from ItemOf and plain indexes obtained earlier are invalid afterwards.
void TInspectorModel::Clear()
{
    beginResetModel();
    FCategories.clear();
    endResetModel();
}

void TInspectorModel::AddCategory(const QString &caption)
{
    const int at = int(FCategories.size());
    // Views must hear of the new row before and after the list changes, so the push has to stay
    // between the two calls.
    beginInsertRows(QModelIndex(), at, at);
    FCategories.push_back({caption, {}});
    endInsertRows();
}

void TInspectorModel::AddItem(const TInspItem &item)
{
    // An item needs a category to hang under; without one, a category with an empty caption is
    // made first.
    if (FCategories.empty())
        AddCategory(QString());
    const int cat = int(FCategories.size()) - 1;
    const int at = int(FCategories.back().Items.size());
    // The parent is the last category's index in column 0, the only column that has children.
    beginInsertRows(index(cat, 0), at, at);
    FCategories.back().Items.push_back(item);
    endInsertRows();
}

void TInspectorModel::SetCategoryCaption(int category, const QString &caption)
{
    if (category < 0 || category >= int(FCategories.size()))
        return;
    FCategories[std::size_t(category)].Caption = caption;
    emit dataChanged(index(category, 0), index(category, 1));
}

void TInspectorModel::Refresh()
{
    // Announces every value row in both columns as changed. An empty category is skipped, since
    // index(n - 1, ...) would be invalid for it.
    for (int c = 0; c < int(FCategories.size()); ++c) {
        const int n = int(FCategories[std::size_t(c)].Items.size());
        if (n > 0)
            emit dataChanged(index(0, 0, index(c, 0)), index(n - 1, 1, index(c, 0)));
    }
}

void TInspectorModel::SetWritable(bool writable)
{
    if (FWritable == writable)
        return;
    FWritable = writable;
    // The rows keep their values, but their text colour depends on the flag, so they have to be
    // painted again.
    Refresh();
}

void TInspectorModel::SetYesNo(const QString &yes, const QString &no)
{
    // These words are more than captions: SetItemText compares the chosen text with FYes to decide
    // what is stored.
    FYes = yes;
    FNo = no;
    Refresh();
}

// Returns null for category rows and for indexes of another model, so callers use it to tell value
// rows apart. The pointer leads into the category's list and must not be kept across AddItem or
// Clear.
const TInspItem *TInspectorModel::ItemOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    // Undoes the offset of the internal id: id 3 belongs to category 2.
    const std::size_t cat = std::size_t(index.internalId() - 1);
    if (cat >= FCategories.size() || index.row() >= int(FCategories[cat].Items.size()))
        return nullptr;
    return &FCategories[cat].Items[std::size_t(index.row())];
}

// Gives the index of the value column, ready for editing, of the first row with that name; an
// invalid index when there is none.
QModelIndex TInspectorModel::IndexOfDataName(const QString &dataName) const
{
    for (int c = 0; c < int(FCategories.size()); ++c)
        for (int i = 0; i < int(FCategories[std::size_t(c)].Items.size()); ++i)
            if (FCategories[std::size_t(c)].Items[std::size_t(i)].DataName == dataName)
                return index(i, 1, index(c, 0));
    return QModelIndex();
}

QString TInspectorModel::DisplayText(const TInspItem &item) const
{
    switch (item.Kind) {
    case TInspItemKind::Text:
        // A text comes either from one entry of a list or from a single string. value() gives an
        // empty string for an index outside the list, so a list that is too short does no harm
        // here.
        if (item.TextList)
            return item.TextList->value(item.TextIndex);
        if (!item.Text)
            return QString();
        return item.Shown ? item.Shown(*item.Text) : *item.Text;
    case TInspItemKind::Group:
        if (item.Group)
            for (int i = 1; i < FGroupNames.size(); ++i)
                if (FGroupNames[i].second == int(*item.Group))
                    return FGroupNames[i].first;
        return QString();
    case TInspItemKind::YesNo:
        // Everything except a stored 1 reads as no, a missing pointer included.
        return item.YesNo && *item.YesNo == 1 ? FYes : FNo;
    case TInspItemKind::Number:
        return item.Number ? FloatToStrLocale(*item.Number) : QString();
    case TInspItemKind::Calc:
        return FCalc ? FCalc(item.CalcRow) : QString();
    }
    return QString();
}

QStringList TInspectorModel::ValueList(const TInspItem &item) const
{
    QStringList list;
    if (item.Kind == TInspItemKind::Group) {
        for (int i = 1; i < FGroupNames.size(); ++i)
            list << FGroupNames[i].first;
    } else if (item.Kind == TInspItemKind::YesNo) {
        list << FNo << FYes;
    }
    return list;
}

// The item is const, yet the value changes, because the item only points to it. A return of false
// means that nothing was written.
bool TInspectorModel::SetItemText(const TInspItem &item, const QString &text)
{
    switch (item.Kind) {
    case TInspItemKind::Text:
        if (item.TextList && item.TextIndex >= 0) {
            // Grows the list until the index exists: with one entry and TextIndex 3, three empty
            // strings are added and the text goes into the fourth place.
            while (item.TextList->size() <= item.TextIndex)
                item.TextList->append(QString());
            (*item.TextList)[item.TextIndex] = text;
            return true;
        }
        if (!item.Text)
            return false;
        *item.Text = text;
        return true;
    case TInspItemKind::Group:
        // The combo box hands back a name, which is translated to the group's ordinal here. If two
        // groups had the same name, the first would be taken.
        for (int i = 1; i < FGroupNames.size(); ++i)
            if (FGroupNames[i].first == text && item.Group) {
                *item.Group = TMaterialsDBGroupKind(FGroupNames[i].second);
                return true;
            }
        return false;
    case TInspItemKind::YesNo:
        if (!item.YesNo)
            return false;
        *item.YesNo = text == FYes ? 1 : 0;
        return true;
    case TInspItemKind::Number: {
        double v = 0;
        const QString t = text.trimmed();
        if (!item.Number)
            return false;
        // Read as the number fields read it: a group separator of the
        // user's format is no decimal comma ("0,036" is never 36).
        if (!TNumericEdit::TryStrToFloatAnySep(t, v))
            return false;
        // Checked before the assignment, so a number outside the row's limits leaves the old value
        // in place.
        if (!InFieldRange(v, {item.Lower, item.Upper}))
            return false;
        *item.Number = v;
        return true;
    }
    case TInspItemKind::Calc:
        return false;
    }
    return false;
}

QModelIndex TInspectorModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column > 1)
        return QModelIndex();
    // Without a valid parent the row is a category; its id 0 is what ItemOf and parent() test for.
    if (!parent.isValid())
        return row < int(FCategories.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Value rows have no children, so the tree ends at the second level.
    if (parent.internalId() != 0 || parent.row() >= int(FCategories.size()))
        return QModelIndex();
    if (row >= int(FCategories[std::size_t(parent.row())].Items.size()))
        return QModelIndex();
    // Adding one keeps the rows of category 0 distinct from the categories themselves, whose id is
    // 0.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TInspectorModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    // The category row follows from the id alone. Column 0 is used because a parent index has to
    // be the one the children were created under.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TInspectorModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FCategories.size());
    // Only column 0 of a category reports children; a view that asked column 1 would otherwise
    // find the same rows twice.
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= int(FCategories.size()))
        return 0;
    return int(FCategories[std::size_t(parent.row())].Items.size());
}

int TInspectorModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant TInspectorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.internalId() == 0) {
        if (index.row() >= int(FCategories.size()))
            return QVariant();
        if (role == Qt::DisplayRole && index.column() == 0)
            return FCategories[std::size_t(index.row())].Caption;
        // Not limited to a column, so the whole category row is bold; the same holds for its
        // background.
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(0xE5, 0xEA, 0xEF));
        return QVariant();
    }
    const TInspItem *item = ItemOf(index);
    if (!item)
        return QVariant();
    // Display and edit role give the same text, which lets setEditorData find the current entry of
    // a combo box by its shown name.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == 0 ? item->Label : DisplayText(*item);
    // A number stored outside the row's range is shown as it is, marked.
    const bool outside = item->Kind == TInspItemKind::Number && item->Number &&
                         !InFieldRange(*item->Number, {item->Lower, item->Upper});
    // Must come before the grey of locked rows, so that a number outside its range stays marked
    // even when it cannot be edited.
    if (role == Qt::ForegroundRole && index.column() == 1 && outside)
        return QBrush(OutOfRangeColour());
    if (role == Qt::ForegroundRole && index.column() == 1 && (!FWritable || item->ReadOnly))
        return QBrush(QColor(0x40, 0x40, 0x40));
    // A value within range repeats its text as a tooltip, which helps where the column is too
    // narrow to show it whole.
    if (role == Qt::ToolTipRole && index.column() == 1)
        return outside ? OutOfRangeNote(*item->Number, item->Unit, {item->Lower, item->Upper})
                       : DisplayText(*item);
    return QVariant();
}

bool TInspectorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checks the lock again although flags() already withholds editing, because setData can be
    // called without an editor.
    if (role != Qt::EditRole || index.column() != 1 || !FWritable)
        return false;
    const TInspItem *item = ItemOf(index);
    if (!item || item->ReadOnly || item->Kind == TInspItemKind::Calc)
        return false;
    if (!SetItemText(*item, value.toString()))
        return false;
    // The view is told first, then the owner of the data. Neither signal is sent for a refused
    // text, but an accepted text equal to the old one does send both.
    emit dataChanged(index, index);
    emit ItemValueChanged();
    return true;
}

Qt::ItemFlags TInspectorModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TInspItem *item = ItemOf(index);
    // Must agree with the refusals in setData; otherwise an editor would open whose input is then
    // dropped.
    if (item && index.column() == 1 && FWritable && !item->ReadOnly && item->Kind != TInspItemKind::Calc)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- delegate --------------------------------------------------------------------------------

QWidget *TInspectorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // An index from another model, such as a proxy, gives null here and falls back to the standard
    // editor.
    const auto *model = qobject_cast<const TInspectorModel *>(index.model());
    const TInspItem *item = model ? model->ItemOf(index) : nullptr;
    if (!item)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (item->Kind == TInspItemKind::Group || item->Kind == TInspItemKind::YesNo) {
        auto *combo = new QComboBox(parent);
        combo->addItems(model->ValueList(*item));
        combo->setObjectName(QStringLiteral("InspValueList"));
        return combo;
    }
    if (item->Kind == TInspItemKind::Number) {
        // A number field as every other: what it cannot take is refused
        // with its range, and the value from before the typing stays.
        TNumericEdit *number = NewNumberCellEditor(parent, {{item->Lower, item->Upper}});
        number->setObjectName(QStringLiteral("InspValueEdit"));
        // Lets key presses in the field reach eventFilter below. The cast is needed because
        // createEditor is const while an event filter has to be a non-const object.
        number->installEventFilter(const_cast<TInspectorDelegate *>(this));
        return number;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("InspValueEdit"));
    // A frame would take height away from the text in the low rows.
    edit->setFrame(false);
    return edit;
}

void TInspectorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // A number field gets the stored value itself, not the shown text, which is cut to 15
    // significant digits. This test comes before the one for QLineEdit so that number fields take
    // this path.
    if (auto *number = qobject_cast<TNumericEdit *>(editor)) {
        const auto *model = qobject_cast<const TInspectorModel *>(index.model());
        const TInspItem *item = model ? model->ItemOf(index) : nullptr;
        if (item && item->Number)
            number->SetValue(*item->Number);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void TInspectorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *number = qobject_cast<TNumericEdit *>(editor)) {
        // A refused text has been put back and the user told why; an
        // untouched one leaves the value as it is, unrounded.
        if (TakeTypedNumber(*number))
            model->setData(index, number->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The shown name goes to the model, and SetItemText turns it back into a group or a yes/no
        // value.
        model->setData(index, combo->currentText());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, edit->text());
    }
}

QSize TInspectorDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // FRowHeight is a minimum: a font that needs more room still gets it.
    s.setHeight(std::max(s.height(), FRowHeight));
    return s;
}

bool TInspectorDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            if (HandleKeypadDecimal(edit, static_cast<QKeyEvent *>(event)))
                return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

bool HandleKeypadDecimal(QLineEdit *edit, const QKeyEvent *event)
{
    if (!edit || !event)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Only the bare keypad key is meant. With Shift, Alt or Ctrl held, or from the main keyboard,
    // the key keeps its usual effect.
    if (!(mods & Qt::KeypadModifier) || (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)))
        return false;
    // The pad's decimal key reports "." or "," as the keyboard layout has it.
    if (event->key() != Qt::Key_Period && event->key() != Qt::Key_Comma)
        return false;
    // insert() replaces a selection as typing would. On a locale with a decimal comma, a pad that
    // sends "." still produces ",".
    edit->insert(QLocale().decimalPoint());
    return true;
}

// ---- view ------------------------------------------------------------------------------------

TMaterialInspector::TMaterialInspector(QWidget *parent)
    : QTreeView(parent), FModel(new TInspectorModel(this)), FDelegate(new TInspectorDelegate(this))
{
    setModel(FModel);
    setItemDelegate(FDelegate);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(false);
    // Lets the tree measure one row for all, which is valid only while every row has the same
    // height.
    setUniformRowHeights(true);
    EditAsGrid(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(true);
    // An invalid parent means that the new rows are categories. Their caption spans both columns,
    // because column 1 is empty for them.
    connect(FModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    for (int r = first; r <= last; ++r)
                        setFirstColumnSpanned(r, QModelIndex(), true);
            });
}

void TMaterialInspector::ScaleInspector(int dpi)
{
    // 16 pixel rows and a 12 pixel font at 96 dpi; 144 dpi gives 24 and 18.
    const int height = int(std::lround(16.0 * dpi / 96));
    FDelegate->SetRowHeight(height);
    QFont f = font();
    f.setPixelSize(int(std::lround(12.0 * dpi / 96)));
    setFont(f);
    // The tree has already laid out its rows with the old height, so a new layout has to be asked
    // for; updateGeometry then makes the parent layout read the new minimum width.
    doItemsLayout();
    updateGeometry();
}

void TMaterialInspector::ExpandAll()
{
    expandAll();
    // Applies the spans again to every category before the label column is measured.
    for (int r = 0; r < FModel->rowCount(); ++r)
        setFirstColumnSpanned(r, QModelIndex(), true);
    FitLabelColumn();
    // The names may be others (another language).
    updateGeometry();
}

int TMaterialInspector::LabelColumnWidth() const
{
    QStyleOptionViewItem option;
    // Takes over the view's current font and style, so the measured widths follow ScaleInspector.
    initViewItemOption(&option);
    int widest = 0;
    for (int c = 0; c < FModel->rowCount(); ++c) {
        const QModelIndex category = FModel->index(c, 0);
        // Only value rows are measured; a category caption has both columns to itself and need not
        // fit the first.
        for (int r = 0; r < FModel->rowCount(category); ++r)
            widest = std::max(widest, FDelegate->sizeHint(option, FModel->index(r, 0, category)).width());
    }
    // A row under its category stands one step in, and one more where the
    // categories have their branch marks.
    return indentation() * (rootIsDecorated() ? 2 : 1) + widest;
}

int TMaterialInspector::ValueRoom() const
{
    // A number of any length the rows hold, or a short name.
    return fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000"));
}

QSize TMaterialInspector::minimumSizeHint() const
{
    QSize size = QTreeView::minimumSizeHint();
    // Labels, room for a value, the frame on both sides and a vertical scroll bar, which is
    // counted even while it is hidden.
    size.setWidth(LabelColumnWidth() + ValueRoom() + 2 * frameWidth() +
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    return size;
}

// The names fit; in a view too narrow for them, a value keeps its room.
void TMaterialInspector::FitLabelColumn()
{
    const int names = LabelColumnWidth();
    // With a viewport of 300 pixels and 110 for the value, the labels may take 190: names needing
    // 230 are cut to 190, names needing 150 get 150. If nothing is left for them, the full label
    // width is used.
    const int most = viewport()->width() - ValueRoom();
    setColumnWidth(0, most > 0 ? std::min(names, most) : names);
}

void TMaterialInspector::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The share of the label column depends on the viewport's width, so it is worked out again
    // after every resize.
    FitLabelColumn();
}

// For callers that need the record up to date while the user may still be typing. It does nothing
// unless an editor is open.
void TMaterialInspector::CommitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Committing has to come first: it sends the text through setModelData into the model, and
        // closing the editor alone would drop it. NoHint keeps the view from opening the next
        // row's editor.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
