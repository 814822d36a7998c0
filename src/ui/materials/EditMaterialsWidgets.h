#pragma once

// The widgets of the construction editor that are more than a standard
// control: the two-level model of the sections and layers tree, its cell
// painter and in-place editor, the tree view with its drag and drop and
// keys, and the box the construction is drawn in.

#include "ui/materials/ConstructionSectionsOps.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

class TfmEditMaterials;

// One root row per section, under it one row per layer from the interior to
// the exterior; a layer row's position is its index in the section. The
// model reads the editor's working copy as it stands: after a change of the
// structure the editor resets it.
class TSectionsTreeModel : public QAbstractItemModel
{
    Q_OBJECT

  public:
    explicit TSectionsTreeModel(TfmEditMaterials &form);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    void SetHeader(int column, const QString &text);
    // The working copy changed shape: every row again.
    void Rebuild();
    // The values changed: every cell repainted.
    void Repaint();

    static TLayerPlace PlaceOf(const QModelIndex &index);
    QModelIndex IndexOf(TLayerPlace place, int column = 0) const;
    // The icons of the option columns, by index: 0 supporting structure,
    // 1 non-bearing structure, 2 not renewed, 3 integrated heating,
    // 4 ventilated air layer, 5 air voids, 6 mechanical fastener, 7 in the
    // LCA only, 8 in the LCA only with its own mass, 9 LCA data complete.
    QIcon TreeIcon(int index) const;
    // The layer dragged in a drag's data; invalid when none.
    static TLayerPlace DraggedPlace(const QMimeData *data);
    static const char *const LayerMimeType;

    // The cell's text as shown (tests read the columns through it).
    QString CellText(TLayerPlace place, int column) const;
    // Why the layer's thickness cannot be typed; empty when it can.
    QString FixedThicknessReason(TLayerPlace place) const;

  private:
    int IconOf(TLayerPlace place, int column) const;
    TfmEditMaterials &FForm;
    QString FHeaders[20];
    // Drawn on first use; they go with the model, before the application.
    mutable QIcon FIcons[10];
};

// Paints the material's group swatch in column 0 of a layer row and edits
// the thickness and life span columns with a number field (the editor's
// seThickness).
class TSectionsTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    TSectionsTreeDelegate(TfmEditMaterials &form, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

  private:
    TfmEditMaterials &FForm;
};

// The tree: layers are dragged (Ctrl copies), rows dropped above, on or
// below another row; Delete deletes the selected row.
class TSectionsTreeView : public QTreeView
{
    Q_OBJECT

  public:
    TSectionsTreeView(TfmEditMaterials &form, QWidget *parent);
    // Where a drop at pos lands: the row and the drop mode; invalid when
    // outside any row.
    TLayerPlace DropTarget(const QPoint &pos, TLayerDropMode &mode) const;

  protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

  private:
    bool AcceptsDrop(QDropEvent *event, TLayerPlace &target, TLayerDropMode &mode) const;
    TfmEditMaterials &FForm;
};

// The box the construction is drawn in: it shows the editor's last drawing
// and reports clicks and double clicks; a new size draws again.
class TConstructionPaintBox : public QWidget
{
    Q_OBJECT

  public:
    TConstructionPaintBox(TfmEditMaterials &form, QWidget *parent);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    TfmEditMaterials &FForm;
};
