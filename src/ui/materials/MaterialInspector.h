#pragma once

// The property inspector of the material browser: categories of rows, each
// row bound to a field of the browser's edit record (a text, a material
// group, a yes/no usage, a number) or showing a calculated text. The rows
// can be changed only while the inspector is writable.

#include "materials/MatDBShared.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <limits>
#include <vector>

class QKeyEvent;
class QLineEdit;

enum class TInspItemKind { Text, Group, YesNo, Number, Calc };

// One row of the inspector.
struct TInspItem {
    QString Label;
    // The name of the bound field; its hint is the text of the ident
    // DataName + "_hint".
    QString DataName;
    TInspItemKind Kind = TInspItemKind::Text;
    bool ReadOnly = false;
    QString *Text = nullptr;
    // What a read-only text row shows of its field (a maker's caption for
    // the company the program stores under a fixed name).
    QString (*Shown)(const QString &field) = nullptr;
    // A text kept in a list (the names per language) by its place.
    QStringList *TextList = nullptr;
    int TextIndex = -1;
    TMaterialsDBGroupKind *Group = nullptr;
    int *YesNo = nullptr;
    double *Number = nullptr;
    // The numbers a number row takes; the rest is refused with the range.
    double Lower = -std::numeric_limits<double>::infinity();
    double Upper = std::numeric_limits<double>::infinity();
    // The unit its label names, which names a stored number outside the
    // range; empty for none.
    QString Unit;
    int CalcRow = 0;
};

class TInspectorModel : public QAbstractItemModel
{
    Q_OBJECT
  public:
    explicit TInspectorModel(QObject *parent = nullptr);

    void Clear();
    void AddCategory(const QString &caption);
    // Appends a row to the last category.
    void AddItem(const TInspItem &item);
    void SetCategoryCaption(int category, const QString &caption);
    // The rows show the bound fields again.
    void Refresh();

    bool Writable() const { return FWritable; }
    void SetWritable(bool writable);

    // The texts the group, yes/no and calculated rows show; entry 0 of the
    // group names (the no-filter entry) is never offered.
    void SetGroupNames(const QList<QPair<QString, int>> &names) { FGroupNames = names; }
    void SetYesNo(const QString &yes, const QString &no);
    void SetCalcText(std::function<QString(int row)> calc) { FCalc = std::move(calc); }

    const TInspItem *ItemOf(const QModelIndex &index) const;
    // The index of a value row by its data name (column 1), else invalid.
    QModelIndex IndexOfDataName(const QString &dataName) const;
    // The text a row shows.
    QString DisplayText(const TInspItem &item) const;
    // The texts a group or yes/no row offers.
    QStringList ValueList(const TInspItem &item) const;
    // Stores a text into the bound field; false when it does not fit.
    bool SetItemText(const TInspItem &item, const QString &text);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  signals:
    // A row's value was changed through the inspector.
    void ItemValueChanged();

  private:
    struct TCategory {
        QString Caption;
        std::vector<TInspItem> Items;
    };
    std::vector<TCategory> FCategories;
    bool FWritable = false;
    QList<QPair<QString, int>> FGroupNames;
    QString FYes = QStringLiteral("Y");
    QString FNo = QStringLiteral("N");
    std::function<QString(int)> FCalc;
};

// The editors of the inspector's rows: a list for the group and yes/no
// rows, a line for texts and numbers.
class TInspectorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
  public:
    explicit TInspectorDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    void SetRowHeight(int height) { FRowHeight = height; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  protected:
    bool eventFilter(QObject *object, QEvent *event) override;

  private:
    int FRowHeight = 16;
};

class TMaterialInspector : public QTreeView
{
    Q_OBJECT
  public:
    explicit TMaterialInspector(QWidget *parent = nullptr);
    TInspectorModel &Model() { return *FModel; }
    // Rows round(16 x dpi / 96) pixels high, texts round(12 x dpi / 96)
    // pixels.
    void ScaleInspector(int dpi);
    // Expands every category and lets the label column fit.
    void ExpandAll();
    // A row being typed into takes its text now.
    void CommitOpenEditor();
    // Room for every row's name whole and a value beside it, whatever the
    // material shown: the panel holding the inspector keeps its width from
    // one material to the next.
    QSize minimumSizeHint() const override;
    // The width the names need, their indentation included.
    int LabelColumnWidth() const;
    // The width left to a value at the least.
    int ValueRoom() const;

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void FitLabelColumn();

    TInspectorModel *FModel;
    TInspectorDelegate *FDelegate;
};

// The decimal key of the numeric pad, pressed without shift, alt or
// control, types the decimal separator of the user's locale into the line
// instead of its own character. True when the key was taken.
bool HandleKeypadDecimal(QLineEdit *edit, const QKeyEvent *event);
