/*
 * Ties a table view to an in-memory table in two independent ways: row following and sorting by
 * title click. In the row following, a shared flag makes each direction ignore the moves the other
 * one causes. The table's cursor counts records from 1 and the view counts rows from 0, so a
 * crossing adds or subtracts one.
 */
#include "common/widgets/MemTableGrid.h"

#include "common/MemTable.h"
#include "common/MemTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace
{

// Shows the table's current row in the view.
void ShowCurrentRow(QTableView *view, TMemTableModel *model)
{
    TMemTable *table = model->Table();
    if (!table || model->columnCount() == 0)
        return;
    const int row = table->RecNo() - 1;
    if (row < 0 || row >= model->rowCount()) {
        // A RecNo of 0 gives row -1: no index stays current in the view.
        view->selectionModel()->clearCurrentIndex();
        return;
    }
    // Keeps the user's column while the row changes; without a current index column() is -1, which
    // becomes 0.
    const int column = qMax(0, view->currentIndex().column());
    const QModelIndex index = model->index(row, column);
    view->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

} // namespace

void LinkMemTableCursor(QTableView *view, TMemTableModel *model)
{
    // setModel gives the view a new selection model, so the connection to currentRowChanged must
    // come after it.
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Set while one side follows the other, so the follower does not move
    // the leader back.
    auto syncing = std::make_shared<bool>(false);
    QPointer<QTableView> guardView(view);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [model, syncing](const QModelIndex &current) {
                         TMemTable *table = model->Table();
                         if (*syncing || !table || !table->Active() || !current.isValid())
                             return;
                         if (table->RecNo() == current.row() + 1)
                             return;
                         *syncing = true;
                         table->SetRecNo(current.row() + 1);
                         *syncing = false;
                     });
    // The model needs its table before this call, or the view does not follow the cursor.
    if (TMemTable *table = model->Table()) {
        const auto follow = [guardView, model, syncing] {
            if (*syncing || !guardView)
                return;
            *syncing = true;
            ShowCurrentRow(guardView, model);
            *syncing = false;
        };
        QObject::connect(table, &TMemTable::currentChanged, view, follow);
        // A reset drops the view's current index, so it is set again from the cursor.
        QObject::connect(model, &QAbstractItemModel::modelReset, view, follow);
    }
}

void EnableMemTableUserSort(QTableView *view, TMemTableModel *model)
{
    QHeaderView *header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    QObject::connect(header, &QHeaderView::sectionClicked, view, [header, model](int section) {
        TMemTable *table = model->Table();
        const int field = model->FieldOfColumn(section);
        if (!table || field < 0)
            return;
        const QString name = table->Field(field)->FieldName();
        const bool sameColumn = table->SortFieldNames().compare(name, Qt::CaseInsensitive) == 0;
        // A first click on a column sorts ascending, a second descending, a third ascending again;
        // another column starts ascending.
        const bool descending = sameColumn && !table->SortOptions().testFlag(mtcoDescending);
        const TMemCompareOptions options =
            descending ? TMemCompareOptions(mtcoDescending) : TMemCompareOptions();
        // The next click reads this name and these options back to choose its direction.
        table->SetSortFieldNames(name);
        table->SetSortOptions(options);
        table->SortOn(name, options);
        header->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}
