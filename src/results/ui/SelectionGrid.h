#pragma once

// The grids over the memory tables of the result pages: one column per
// listed field, a check-box column over the table's "checked" field and a
// swatch column painted in the row's "color" while the row is checked.
// Ticking a box posts the row through the table, then calls back (the
// page redraws its charts unless it is refilling the table).
// A column's header answers its field's name under Qt::UserRole, so
// that other pages find a column by its field.

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <functional>

class TMemTable;

class TSelectionGridModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum class TColumnKind { Field, Check, Swatch };
    struct TColumn {
        TColumnKind kind = TColumnKind::Field;
        QString field; // the shown field; "checked" and "color" for the other kinds
        QString title;
    };
    TSelectionGridModel(TMemTable *table, QList<TColumn> columns, QObject *parent = nullptr);

    TMemTable *Table() const { return FTable; }
    // The field a column shows.
    QString FieldOfColumn(int column) const;
    // Called after the user ticked or unticked a row.
    std::function<void()> OnCheckedChanged;
    // Extra roles of a cell (fonts, colours): an invalid value for none.
    std::function<QVariant(int row, int column, int role)> CellRole;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void SetTitle(int column, const QString &title);

  private:
    QPointer<TMemTable> FTable;
    QList<TColumn> FColumns;
};
