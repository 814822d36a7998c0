/*
 * Presents the form's sections and layers as a two-level tree that can be edited and rearranged by
 * dragging, and shows the drawing of the construction beside it. The model keeps no copy of the
 * data: it reads the form's sections at each call, and an index holds only row numbers, so adding,
 * removing or moving rows must be followed by Rebuild. A typed number goes from the delegate's
 * editor through setData to the form, which then recalculates. The view and the drawing box turn
 * keys, clicks, drops and menu requests into calls of the form. They change no section themselves.
 */
#include "ui/materials/EditMaterialsWidgets.h"

#include "ui/materials/EditMaterials.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"
#include "common/widgets/FieldRanges.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

// Written by mimeData and looked for by DraggedPlace; a drag without this format counts as
// carrying no layer.
const char *const TSectionsTreeModel::LayerMimeType = "application/x-varnok-construction-layer";

namespace
{

// The internal id of an index tells the two levels apart: 0 for a section row, and the section
// number plus 1 for a layer row. The shift keeps the layers of section 0, with id 1, distinct from
// section rows.
constexpr quintptr SectionRowId = 0;

// Gives null for a section row and for numbers past the end of the lists. The pointer goes into
// the form's own list, so it must not be kept across a change of the layers.
const TMatLayer *LayerAt(const TMatSections &sections, TLayerPlace place)
{
    if (!place.IsLayer() || place.Section >= sections.size() ||
        place.Layer >= sections[place.Section].layers.size())
        return nullptr;
    return &sections[place.Section].layers[place.Layer];
}

bool StillForSale(const TMaterial *material)
{
    // No material, or one without a parent entry, counts as still for sale, so it is not greyed or
    // set in italics for that reason.
    if (!material || !material->ParentMaterial())
        return true;
    return material->ParentMaterial()->IsStillForSale(material->CountryCode());
}

// The numbers are those returned by IconOf and must be changed in both places together. An unknown
// number gives a fully transparent picture.
QPixmap DrawIcon(int index)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it has to be cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // supporting structure: a filled pillar on a base
        p.setBrush(QColor(90, 90, 90));
        p.setPen(Qt::black);
        p.drawRect(5, 2, 6, 10);
        p.drawRect(2, 12, 12, 3);
        break;
    case 1: // non-bearing structure: the same, hollow
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.drawRect(5, 2, 6, 10);
        p.drawRect(2, 12, 12, 3);
        break;
    case 2: // not renewed: a crossed circle
        p.setPen(QPen(QColor(160, 40, 40), 2));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
        break;
    case 3: { // integrated heating: a red coil
        QPainterPath path;
        path.moveTo(2, 12);
        // Each turn goes up and down again, 3 pixels further right: (3.5, 3), (5, 12), (6.5, 3),
        // (8, 12) and so on, ending at (14, 12), inside the 16 pixel picture.
        for (int i = 0; i < 4; ++i) {
            path.lineTo(3.5 + 3 * i, 3);
            path.lineTo(5 + 3 * i, 12);
        }
        p.setPen(QPen(QColor(210, 30, 30), 1.6));
        p.drawPath(path);
        break;
    }
    case 4: // ventilated air layer: blue waves
        p.setPen(QPen(QColor(30, 90, 200), 1.6));
        for (int y : {4, 8, 12}) {
            QPainterPath path;
            path.moveTo(1, y);
            // The control points lie 3 pixels above and then 3 below the line, which gives a
            // single wave that ends at its starting height.
            path.cubicTo(5, y - 3, 9, y + 3, 15, y);
            p.drawPath(path);
        }
        break;
    case 5: // air voids: dotted gaps
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 200));
        for (int x : {3, 8, 13})
            for (int y : {4, 9, 14})
                p.drawEllipse(QPointF(x, y - 1), 1.5, 1.5);
        break;
    case 6: // mechanical fastener: a screw
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawLine(2, 3, 14, 3);
        p.drawLine(8, 3, 8, 15);
        for (int y : {6, 9, 12})
            p.drawLine(6, y, 10, y + 1);
        break;
    case 7:   // in the LCA only: a green leaf
    case 8: { // the same with its own mass: a filled leaf
        QPainterPath leaf;
        leaf.moveTo(3, 13);
        leaf.cubicTo(3, 4, 8, 2, 14, 2);
        leaf.cubicTo(14, 9, 10, 13, 3, 13);
        p.setPen(QPen(QColor(30, 130, 40), 1.4));
        // The outline is common to both leaves; only the brush differs.
        p.setBrush(index == 8 ? QColor(60, 170, 60) : Qt::transparent);
        p.drawPath(leaf);
        break;
    }
    case 9: // LCA data complete: a tick
        p.setPen(QPen(QColor(20, 140, 40), 2.2));
        p.drawLine(QPointF(2.5, 8.5), QPointF(6.5, 12.5));
        p.drawLine(QPointF(6.5, 12.5), QPointF(13.5, 3.5));
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

// ---------------------------------------------------------------------------
// Model

TSectionsTreeModel::TSectionsTreeModel(TfmEditMaterials &form) : QAbstractItemModel(&form), FForm(form) {}

QIcon TSectionsTreeModel::TreeIcon(int index) const
{
    // IconOf gives numbers up to 9, so FIcons must have room for them; a number beyond it gives an
    // empty icon.
    if (index < 0 || index >= int(std::size(FIcons)))
        return {};
    // Each icon is drawn at its first use and then kept, since data asks for it again at every
    // repaint.
    if (FIcons[index].isNull())
        FIcons[index] = QIcon(DrawIcon(index));
    return FIcons[index];
}

// Inverse of IndexOf. A layer index with row 2 and internal id 4 gives section 3, layer 2. Only
// the index is decoded, without a look at the sections, so the result can lie outside them if they
// have changed since.
TLayerPlace TSectionsTreeModel::PlaceOf(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    if (index.internalId() == SectionRowId)
        return {index.row(), -1};
    return {int(index.internalId()) - 1, index.row()};
}

QModelIndex TSectionsTreeModel::IndexOf(TLayerPlace place, int column) const
{
    const TMatSections &s = FForm.Sections();
    // Unlike PlaceOf, this checks against the present sections, so a valid result names an
    // existing row. The layer number is ignored when negative, which gives the section row.
    if (place.Section < 0 || place.Section >= s.size())
        return {};
    if (place.Layer < 0)
        return createIndex(place.Section, column, SectionRowId);
    if (place.Layer >= s[place.Section].layers.size())
        return {};
    return createIndex(place.Layer, column, quintptr(place.Section) + 1);
}

QModelIndex TSectionsTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // The column is checked here because IndexOf does not check it.
    if (column < 0 || column >= SectionsColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return IndexOf({row, -1}, column);
    const TLayerPlace p = PlaceOf(parent);
    // Layers have no children, so an index below one is invalid.
    if (!p.IsSection())
        return {};
    return IndexOf({p.Section, row}, column);
}

QModelIndex TSectionsTreeModel::parent(const QModelIndex &child) const
{
    const TLayerPlace p = PlaceOf(child);
    if (!p.IsLayer())
        return {};
    // The parent is given in column 0, the one column under which rowCount reports children. The
    // top level gives an invalid parent.
    return createIndex(p.Section, 0, SectionRowId);
}

int TSectionsTreeModel::rowCount(const QModelIndex &parent) const
{
    const TMatSections &s = FForm.Sections();
    if (!parent.isValid())
        return int(s.size());
    const TLayerPlace p = PlaceOf(parent);
    // Only the first cell of a section row has children, as Qt's tree models do by convention;
    // otherwise the layers would appear under each column.
    if (!p.IsSection() || parent.column() != 0 || p.Section >= s.size())
        return 0;
    return int(s[p.Section].layers.size());
}

int TSectionsTreeModel::columnCount(const QModelIndex &) const
{
    return SectionsColumnCount;
}

void TSectionsTreeModel::SetHeader(int column, const QString &text)
{
    if (column < 0 || column >= SectionsColumnCount)
        return;
    FHeaders[column] = text;
    // Views keep showing the old title until they are told of the change.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant TSectionsTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= SectionsColumnCount)
        return {};
    return FHeaders[section];
}

void TSectionsTreeModel::Rebuild()
{
    // Nothing stands between the two calls because the form has already changed its sections. The
    // reset makes views drop their indexes, selection and open rows, which the form then restores.
    beginResetModel();
    endResetModel();
}

void TSectionsTreeModel::Repaint()
{
    // For changed contents only. The number and order of rows must be the same as at the last
    // Rebuild, because no row is announced as added or removed.
    const int n = rowCount();
    if (n == 0)
        return;
    // One signal covers only rows with the same parent, so the sections are announced together
    // here and the layers of each section separately below. Empty sections are skipped, having no
    // first or last layer to name.
    emit dataChanged(index(0, 0), index(n - 1, SectionsColumnCount - 1));
    for (int s = 0; s < n; ++s) {
        const int layers = rowCount(index(s, 0));
        if (layers > 0)
            emit dataChanged(IndexOf({s, 0}, 0), IndexOf({s, layers - 1}, SectionsColumnCount - 1));
    }
}

// Returns the number of the picture that DrawIcon draws, or -1 for none. Section rows have no
// icon, because LayerAt gives null for them.
int TSectionsTreeModel::IconOf(TLayerPlace place, int column) const
{
    using O = TMatLayerOtherOption;
    const TMatLayer *layer = LayerAt(FForm.Sections(), place);
    if (!layer)
        return -1;
    const TMatLayerOtherOptions &o = layer->OtherOptions;
    // An air option counts only if the material is air; on another material a stored value has no
    // effect here.
    const bool ventilated =
        layer->material && layer->material->IsAir() && layer->AirOption != TMatLayerAirOption::airStatic;
    switch (column) {
    case colHeating:
        return o.contains(O::layOptIntegratedHeating) ? 3 : -1;
    case colVentilatedAir:
        return ventilated ? 4 : -1;
    case colAirVoids:
        // A ventilated air layer shows its own icon and suppresses this one, even when a level of
        // air voids is stored.
        return layer->AirVoidsLevel != TMatLayerAirVoidsLevel::airVo_none && !ventilated ? 5 : -1;
    case colFastener:
        return MechFastenerToStr(layer->MechFastener).isEmpty() ? -1 : 6;
    case colStructure:
        // The bearing structure takes precedence: if both options were set, icon 0 would be shown.
        if (o.contains(O::layOptSupStruct))
            return 0;
        return o.contains(O::layOptSupStructNonBearing) ? 1 : -1;
    case colNotRenewed:
        return o.contains(O::layOptNotRenewed) ? 2 : -1;
    case colLCAOnly:
        if (!o.contains(O::layOptNotInUValue))
            return -1;
        // A layer outside the U value shows the filled leaf when it has a mass of its own,
        // otherwise the outline.
        return layer->massLCA > 0 ? 8 : 7;
    case colLCAOk:
        return layer->material && layer->material->IsLCAOk() ? 9 : -1;
    default:
        return -1;
    }
}

QString TSectionsTreeModel::CellText(TLayerPlace place, int column) const
{
    const TMatSections &sections = FForm.Sections();
    if (place.IsSection()) {
        if (place.Section >= sections.size())
            return {};
        const TMatSection &section = sections[place.Section];
        switch (column) {
        case colMaterial:
            return SectionNumberText(place.Section + 1);
        case colThickness:
            // The unit follows the form's setting, here as for the layers below.
            return FormatThickness(GetSectionThickness(section), FForm.ThicknessInMM());
        case colName: {
            double Rsi = 0, Rse = 0;
            GetSectionSurfaceResistances(FForm.LambdaConstruction(), place.Section, Rsi, Rse);
            return SectionRowCaption(section, Rsi, Rse);
        }
        case colResistance:
            // A section's resistance takes part in the U value: none where
            // the editor's U line says why it is not computed.
            return FormatOrDashes(
                FForm.UValueComputed() ? GetSectionRT(FForm.LambdaConstruction(), place.Section) : 0, 3);
        default:
            // Columns with no meaning for a section hold a blank rather than an empty text.
            return QStringLiteral(" ");
        }
    }
    const TMatLayer *layer = LayerAt(sections, place);
    // A layer without material shows no text in any column, not even its thickness.
    if (!layer || !layer->material)
        return {};
    const TMaterial &m = *layer->material;
    switch (column) {
    case colMaterial:
        // Blank on purpose: the delegate paints the material's swatch in this cell.
        return QStringLiteral("      ");
    case colThickness:
        // A layer counted by its own mass has no meaningful thickness, hence the dash. flags uses
        // the same condition to keep the cell from being edited.
        if (layer->OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue) && layer->massLCA > 0)
            return QStringLiteral("-");
        return FormatThickness(LayerDisplayThickness(*layer), FForm.ThicknessInMM());
    case colName:
        return m.TranslatedName();
    case colLifespan: {
        int used = 0, computed = 0;
        // Only the lifespan in use is shown; the computed one is fetched because the call returns
        // both.
        FForm.LayerLifespans(place.Section, place.Layer, used, computed);
        return QString::number(used);
    }
    case colEcccBat:
        return FForm.LayerEcccCode(place.Section, place.Layer);
    case colConductivity: {
        double lambda = 0, R = 0;
        // One call gives conductivity and resistance; this column uses the first and colResistance
        // the second.
        GetLayerLambdaAndR(FForm.LambdaConstruction(), place.Section, place.Layer, lambda, R);
        return FormatOrDashes(lambda, 3);
    }
    case colDensity:
        return FormatOrDashes(m.Density(), 0);
    case colEmissivity:
        return FormatGrouped(m.Emissivity(), 2);
    case colMuMin:
        return FormatGrouped(m.Mu_Min(), 2);
    case colMuMax:
        return FormatGrouped(m.Mu_Max(), 2);
    case colThermalCapacity:
        return FormatOrDashes(m.Therm_capa(), 3);
    case colResistance: {
        double lambda = 0, R = 0;
        GetLayerLambdaAndR(FForm.LambdaConstruction(), place.Section, place.Layer, lambda, R);
        return FormatOrDashes(R, 3);
    }
    default:
        return {};
    }
}

QVariant TSectionsTreeModel::data(const QModelIndex &index, int role) const
{
    const TLayerPlace place = PlaceOf(index);
    // An invalid index decodes to an empty place, which has nothing to show.
    if (place.Section < 0)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(place, column);
    case Qt::EditRole:
        // The same rounded text as displayed. The delegate does not fill its editor from it but
        // reads the layer's own value.
        return CellText(place, column);
    case Qt::DecorationRole: {
        const int icon = IconOf(place, column);
        return icon >= 0 ? QVariant(TreeIcon(icon)) : QVariant();
    }
    case Qt::FontRole: {
        QFont font = FForm.font();
        if (place.IsSection()) {
            // The section's total resistance stands out from those of its layers.
            if (column == colResistance)
                font.setBold(true);
            return font;
        }
        const TMatLayer *layer = LayerAt(FForm.Sections(), place);
        if (!layer || !layer->material)
            return {};
        // Bold marks a lifespan or an eBKPh code stored in the layer itself; the foreground colour
        // below marks the same cells in blue. These two columns do not show whether the material
        // is still for sale.
        if (column == colLifespan)
            font.setBold(layer->Lifespan != 0);
        else if (column == colEcccBat)
            font.setBold(!layer->eBKPh.isEmpty());
        else {
            // Italics have two causes: a material no longer for sale, in all remaining columns,
            // and a thickness fixed by the material, in the thickness column alone.
            font.setItalic(!StillForSale(layer->material) ||
                           (column == colThickness && layer->material->FixedThickness() > 0));
        }
        return font;
    }
    case Qt::ForegroundRole: {
        const TMatLayer *layer = LayerAt(FForm.Sections(), place);
        if (!layer || !layer->material)
            return {};
        if (column == colLifespan)
            return layer->Lifespan != 0 ? QColor(Qt::blue) : QColor(Qt::black);
        if (column == colEcccBat)
            return !layer->eBKPh.isEmpty() ? QColor(Qt::blue) : QColor(Qt::black);
        // Tested before the sale state, so a thickness with a note keeps the warning colour even
        // when the rest of the row is grey.
        if (column == colThickness && !LayerThicknessNote(*layer, FForm.ThicknessInMM()).isEmpty())
            return OutOfRangeColour();
        return StillForSale(layer->material) ? QColor(Qt::black) : QColor(Qt::gray);
    }
    case Qt::ToolTipRole:
        if (column == colThickness) {
            // The reason for a fixed thickness goes before the range note, so only one text is
            // shown when both apply.
            if (const QString reason = FixedThicknessReason(place); !reason.isEmpty())
                return reason;
            if (const TMatLayer *layer = LayerAt(FForm.Sections(), place))
                if (const QString note = LayerThicknessNote(*layer, FForm.ThicknessInMM()); !note.isEmpty())
                    return note;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Depends on the order of the column constants: everything from colLifespan on is
        // right-aligned, so a text column placed after it would be too.
        if (column == colThickness || column >= colLifespan)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TSectionsTreeModel::flags(const QModelIndex &index) const
{
    // The area without rows has the drop flag as well, but DropTarget finds no row there and the
    // view refuses the drop.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    const TLayerPlace place = PlaceOf(index);
    const TMatLayer *layer = LayerAt(FForm.Sections(), place);
    // Section rows accept drops but cannot be dragged or edited. A layer without material can
    // still be dragged, though not edited.
    if (!layer)
        return f;
    f |= Qt::ItemIsDragEnabled;
    if (!layer->material)
        return f;
    // The same condition under which CellText shows a dash instead of the thickness.
    const bool lcaMass =
        layer->OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue) && layer->massLCA > 0;
    // A thickness the material fixes is shown, never typed.
    if (index.column() == colThickness && !lcaMass && FixedThicknessReason(place).isEmpty())
        f |= Qt::ItemIsEditable;
    if (index.column() == colLifespan && FForm.CanEditLifespan())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TSectionsTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const TLayerPlace place = PlaceOf(index);
    // Declared outside because the work runs inside a lambda; it stays false unless one of the two
    // calls reports success.
    bool stored = false;
    Guarded(&FForm, [&] {
        // The value is in the unit shown in the cell and is passed on unconverted, since
        // setEditorData filled the editor in that same unit.
        if (index.column() == colThickness)
            stored = FForm.SetLayerThicknessFromEditor(place, value.toDouble());
        else if (index.column() == colLifespan)
            stored = FForm.SetLayerLifespanFromEditor(place, value.toDouble());
        // After an edit the construction is recalculated.
        FForm.DrawConstruction(false);
    });
    return stored;
}

QString TSectionsTreeModel::FixedThicknessReason(TLayerPlace place) const
{
    const TMatLayer *layer = LayerAt(FForm.Sections(), place);
    // An empty text means that the thickness is not fixed. This one answer governs the editable
    // flag, the tooltip and the message in the view's edit.
    return layer ? ::FixedThicknessReason(layer->material, FForm.ThicknessInMM()) : QString();
}

Qt::DropActions TSectionsTreeModel::supportedDropActions() const
{
    // Both actions are offered because the Ctrl key chooses between them during the drag.
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions TSectionsTreeModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList TSectionsTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(LayerMimeType)};
}

QMimeData *TSectionsTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // The first layer index is enough: a selected row supplies one index per column, all for the
    // same place, and section rows are passed over.
    for (const QModelIndex &i : indexes) {
        const TLayerPlace place = PlaceOf(i);
        if (!place.IsLayer())
            continue;
        // The caller becomes the owner; startDrag hands the object to its QDrag.
        auto *data = new QMimeData;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Two fixed 32-bit numbers, section then layer, which DraggedPlace reads back in the same
        // order and types.
        out << qint32(place.Section) << qint32(place.Layer);
        data->setData(QString::fromLatin1(LayerMimeType), bytes);
        return data;
    }
    // Without a layer there is nothing to drag, and startDrag stops on this null.
    return nullptr;
}

TLayerPlace TSectionsTreeModel::DraggedPlace(const QMimeData *data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(LayerMimeType)))
        return {};
    // The numbers name the layer's row as it was when the drag began, so they are only meaningful
    // while the sections keep that order.
    QDataStream in(data->data(QString::fromLatin1(LayerMimeType)));
    qint32 s = -1, l = -1;
    in >> s >> l;
    return {s, l};
}

// ---------------------------------------------------------------------------
// Delegate

TSectionsTreeDelegate::TSectionsTreeDelegate(TfmEditMaterials &form, QObject *parent)
    : QStyledItemDelegate(parent), FForm(form)
{
}

void TSectionsTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The standard painting comes first, with background and selection; the swatch is then laid
    // over the blanks of the cell.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != colMaterial)
        return;
    const TLayerPlace place = TSectionsTreeModel::PlaceOf(index);
    const TMatLayer *layer = LayerAt(FForm.Sections(), place);
    if (!layer || !layer->material)
        return;
    // The cell shrunk by 8 pixels left and right and 3 top and bottom, then
    // moved 6 pixels to the right.
    const QRect r = option.rect.adjusted(8, 3, -8, -3).translated(6, 0);
    // A narrow column leaves no room: 8 pixels are taken from each side, so a cell 16 pixels wide
    // has width 0 and gets no swatch.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The painter is shared with the cells that follow, so its pen and other settings are put back
    // afterwards.
    painter->save();
    painter->setPen(Qt::black);
    DrawMaterialGroupSwatch(*layer->material, *painter, r);
    painter->restore();
}

QWidget *TSectionsTreeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    // A number field as every other: a text it cannot take is refused with
    // the range, and the value from before the typing stays.
    auto *editor = new TNumericEdit(parent);
    editor->setObjectName(QStringLiteral("seThickness"));
    // flags makes only the lifespan and thickness columns editable, so the other branch always
    // stands for a thickness.
    if (index.column() == colLifespan) {
        SetFieldKind(editor, TFieldKind::Lifespan);
    } else {
        editor->SetValueType(TNumericEdit::vtFloat);
        editor->SetDecimal(2);
        // The factor brings the allowed range into the unit in which the user types.
        SetFieldKind(editor, TFieldKind::Thickness, ThicknessShownPerMetre(FForm.ThicknessInMM()));
    }
    editor->setFrame(false);
    return editor;
}

void TSectionsTreeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast relies on createEditor, which makes no other kind of editor.
    auto *edit = static_cast<TNumericEdit *>(editor);
    const TLayerPlace place = TSectionsTreeModel::PlaceOf(index);
    const TMatLayer *layer = LayerAt(FForm.Sections(), place);
    if (!layer)
        return;
    if (index.column() == colLifespan) {
        int used = 0, computed = 0;
        // The editor starts with the lifespan in use, the same number as in the cell.
        FForm.LayerLifespans(place.Section, place.Layer, used, computed);
        edit->SetValue(used);
    } else {
        // Taken from the layer and not from the rounded cell text. With a factor of 1000, a
        // thickness of 0.2 starts as 200.
        edit->SetValue(LayerDisplayThickness(*layer) * ThicknessShownPerMetre(FForm.ThicknessInMM()));
    }
}

void TSectionsTreeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *edit = static_cast<TNumericEdit *>(editor);
    // A refused text has been put back and the user told why; an untouched
    // one leaves the layer as it is, unrounded.
    if (!TakeTypedNumber(*edit))
        return;
    // The model passes the number to the form, which stores it and recalculates.
    model->setData(index, edit->Value(), Qt::EditRole);
}

// ---------------------------------------------------------------------------
// View

TSectionsTreeView::TSectionsTreeView(TfmEditMaterials &form, QWidget *parent) : QTreeView(parent), FForm(form)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // One row at a time: SelectedPlace takes the first selected row and relies on there being no
    // others.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click on a layer changes its material.
    EditAsGrid(*this, false);
    // Lets the view measure one row for all, which requires every row to have the same height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The names take what the other columns leave, as those change.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
        // Fitting resizes the name column itself; without this test that resize would start the
        // fitting again.
        if (column != colName)
            FForm.FitNameColumn();
    });
}

bool TSectionsTreeView::viewportEvent(QEvent *event)
{
    // A wider or narrower view changes the space left for the names. The event still goes on to
    // the base class.
    if (event->type() == QEvent::Resize)
        FForm.FitNameColumn();
    return QTreeView::viewportEvent(event);
}

TLayerPlace TSectionsTreeView::DropTarget(const QPoint &pos, TLayerDropMode &mode) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const QRect rect = visualRect(index);
    // The upper and lower quarter of a row mean above and below, the middle means on it. In a row
    // 20 pixels high the margin is 5: offsets 0 to 4 are above, 15 to 19 below and 5 to 14 on.
    // Very low rows keep a margin of 2.
    const int margin = std::max(2, rect.height() / 4);
    if (pos.y() - rect.top() < margin)
        mode = TLayerDropMode::Above;
    else if (rect.bottom() - pos.y() < margin)
        mode = TLayerDropMode::Below;
    else
        mode = TLayerDropMode::On;
    // Over empty space the method has already returned an empty place, with mode left as the
    // caller set it.
    return TSectionsTreeModel::PlaceOf(index);
}

void TSectionsTreeView::startDrag(Qt::DropActions supportedActions)
{
    // Only a layer row is dragged; the drop does the whole work.
    const TLayerPlace source = TSectionsTreeModel::PlaceOf(currentIndex());
    if (!source.IsLayer())
        return;
    QMimeData *data = model()->mimeData({currentIndex()});
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(data);
    // The result is not used. The base class would remove the selected rows after a move, but here
    // dropEvent has already had the form rearrange the sections.
    drag->exec(supportedActions, Qt::MoveAction);
}

bool TSectionsTreeView::AcceptsDrop(QDropEvent *event, TLayerPlace &target, TLayerDropMode &mode) const
{
    const TLayerPlace source = TSectionsTreeModel::DraggedPlace(event->mimeData());
    // The numbers in the data refer to this form's sections, so a drag from any other view is
    // refused, even one with the same format.
    if (!source.IsLayer() || event->source() != this)
        return false;
    target = DropTarget(event->position().toPoint(), mode);
    if (target.Section < 0)
        return false;
    const bool copy = event->modifiers() & Qt::ControlModifier;
    // Moving a layer onto itself would change nothing and is refused; with Ctrl held, the same
    // target is accepted and gives a copy.
    return copy || target != source;
}

void TSectionsTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the origin is checked on entry. The row under the pointer is judged anew at each move.
    if (TSectionsTreeModel::DraggedPlace(event->mimeData()).IsLayer() && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSectionsTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class provides the automatic scrolling and the drop indicator. Its decision to
    // accept or not is then replaced by the one below.
    QTreeView::dragMoveEvent(event);
    TLayerPlace target;
    TLayerDropMode mode = TLayerDropMode::On;
    if (!AcceptsDrop(event, target, mode)) {
        event->ignore();
        return;
    }
    // Read at each move, so pressing or releasing Ctrl during the drag switches between copy and
    // move.
    event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void TSectionsTreeView::dropEvent(QDropEvent *event)
{
    TLayerPlace target;
    TLayerDropMode mode = TLayerDropMode::On;
    // Checked again at the drop itself, which also supplies the target and mode for the position
    // where the button was released.
    if (!AcceptsDrop(event, target, mode)) {
        event->ignore();
        return;
    }
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const TLayerPlace source = TSectionsTreeModel::DraggedPlace(event->mimeData());
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    // The form changes the sections and refills the tree, so indexes obtained before this call are
    // no longer usable after it.
    Guarded(&FForm, [&] { FForm.DropLayer(source, target, mode, copy); });
    // The base class is not called, as it would offer the data to the model as well. These three
    // lines do the tidying it would have done: end the scrolling, leave the dragging state and
    // erase the indicator.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void TSectionsTreeView::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited, the key belongs to the editor and must not delete the layer.
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        Guarded(&FForm, [this] { FForm.vtSectionsKeyDelete(); });
        event->accept();
        return;
    }
    // The form is asked first whether it uses the key for the clipboard; only the keys it leaves
    // go on to the tree's own navigation and editing.
    if (state() != EditingState) {
        bool used = false;
        Guarded(&FForm, [this, event, &used] {
            used = FForm.vtSectionsClipboardKey(event->key(), event->modifiers());
        });
        if (used) {
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

bool TSectionsTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A thickness the material fixes says so when the user sets out to type
    // one.
    if (index.column() == colThickness &&
        (trigger == EditKeyPressed || trigger == SelectedClicked || trigger == AnyKeyPressed)) {
        // The cast gives null for an index of another model, which then counts as having no
        // reason.
        const auto *model = qobject_cast<const TSectionsTreeModel *>(index.model());
        if (const QString reason =
                model ? model->FixedThicknessReason(TSectionsTreeModel::PlaceOf(index)) : QString();
            !reason.isEmpty()) {
            // The edit key gets a message box; a click or a typed character gets only a tooltip
            // below the cell. In both cases no editor opens.
            if (trigger == EditKeyPressed)
                InformUser(reason);
            else
                QToolTip::showText(viewport()->mapToGlobal(visualRect(index).bottomLeft()), reason,
                                   viewport());
            return false;
        }
    }
    return QTreeView::edit(index, trigger, event);
}

void TSectionsTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click changes the layer's material; the typed columns open
    // their editor on a click.
    if (TSectionsTreeModel::PlaceOf(indexAt(event->position().toPoint())).IsLayer()) {
        // The command works on the current row, which the press belonging to this double click has
        // already set.
        Guarded(&FForm, [this] { FForm.acLayer__ModifyLayerExecute(); });
        event->accept();
        return;
    }
    // Section rows keep the tree's own behaviour of opening and closing.
    QTreeView::mouseDoubleClickEvent(event);
}

void TSectionsTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The row under the pointer becomes current first, since the menu's commands act on the
    // selected row. Over empty space the selection stays as it is.
    if (index.isValid())
        setCurrentIndex(index);
    // Outside the rows, the menu of the material column is used.
    QMenu *menu = FForm.vtSectionsGetPopupMenu(index.isValid() ? index.column() : colMaterial);
    if (menu)
        menu->exec(event->globalPos());
}

// ---------------------------------------------------------------------------
// Drawing box

TConstructionPaintBox::TConstructionPaintBox(TfmEditMaterials &form, QWidget *parent)
    : QWidget(parent), FForm(form)
{
    setMinimumSize(120, 80);
    // Promises Qt that paintEvent covers the whole widget, so Qt does not erase the background
    // beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TConstructionPaintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Needed to keep that promise: the image may be smaller than the widget, for instance before
    // it has been redrawn at a new size.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, FForm.Drawing());
}

void TConstructionPaintBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    Guarded(&FForm, [&] { FForm.pbDrawMouseDown(pos.x(), pos.y()); });
    // The base class gets the event only after the form has handled the position.
    QWidget::mousePressEvent(event);
}

void TConstructionPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Changes the layer that is current in the tree, as a double click on its row would.
    Guarded(&FForm, [this] { FForm.acLayer__ModifyLayerExecute(); });
    event->accept();
}

void TConstructionPaintBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Drawn again only if the image does not already have the new size, which spares the work when
    // both agree.
    if (FForm.Drawing().size() != size())
        Guarded(&FForm, [this] { FForm.DrawConstruction(true); });
    // Requested in either case, so that the current image is shown at the new size.
    update();
}

void TConstructionPaintBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The press before it selected the layer under the pointer.
    if (QMenu *menu = FForm.vtSectionsGetPopupMenu(colMaterial))
        menu->exec(event->globalPos());
}
