#pragma once

// Saving a chosen part of the loaded materials and constructions as a new
// read-only library: the rows the user may choose from, their texts and
// order, the selection a library saved earlier gives back, the library
// written (widget-free), and the dialog over them.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAppStorage;
class TConstructionMaterialDB;
class TMaterial;
class TMaterialList;
class TMaterialsDB;

// A row of both lists: a material of the index or a construction entry of
// a library. Rows do not own their items.
struct TExportRowRec {
    enum TKind : quint8 { rkMaterial = 0, rkConstruction = 1 };
    TKind kind = rkMaterial;
    TMaterial *material = nullptr;
    TConstructionMaterialDB *construction = nullptr;
    bool operator==(const TExportRowRec &) const = default;
};
using TExportRows = QList<TExportRowRec>;

// The rows the user may choose from: materials first (not a locked one
// unless its library was saved from a project, is the user's or another
// one), then the constructions of libraries that may be modified or have
// one of those origins (those that are not read-only, or all of such a
// library's).
TExportRows ExportableRows(const TMaterialList &list);

// Texts of a row; lang is the language key of construction names.
QString MaterialDisplayText(const TMaterial &material);
QString MaterialSortText(const TMaterial &material);
QString RowDisplayText(const TExportRowRec &row, const QString &lang);
QString RowSortText(const TExportRowRec &row, const QString &lang);
// The id a saved library knows the row by: the parent simple entry's id of a
// material, the entry id of a construction.
QString RowEntryId(const TExportRowRec &row);
// Negative, 0 or positive. Column 0 puts materials before constructions,
// then sorts by key; column 1 by key. Keys ignore case.
int CompareExportRows(const TExportRowRec &a, const TExportRowRec &b, int column, const QString &lang);

// The entry ids of a library file in order and its version; an unreadable
// file gives no ids and version 0.
QStringList LibraryEntryIds(const QString &fileName, int &version);
// For each id in order, the first row of rows that has it (each row once).
QList<int> RowsOfEntryIds(const TExportRows &rows, const QStringList &ids);

// The new library of the chosen rows: the materials (the chosen ones, and
// every simple entry a chosen construction uses, each once) before the
// constructions, all read-only copies. Not modifiable; company id all F,
// company the owner text, constructions' consref the company.
std::unique_ptr<TMaterialsDB> BuildExportLibrary(const TMaterialList &list, const TExportRows &chosen,
                                                 const QString &owner, const QDateTime &now);
// The version a library saved as fileName gets: the loaded one's + 1 when
// both have the same name (folder left out, case ignored), else current.
int ExportLibraryVersion(const QString &fileName, const QString &loadedFileName, int loadedVersion,
                         bool loaded, int current);

class TfmMatDBExport : public QDialog
{
    Q_OBJECT
  public:
    // storage (may be null) keeps the window size; owner is the company
    // written in the new library.
    TfmMatDBExport(TMaterialList &list, const QString &owner, TAppStorage *storage,
                   QWidget *parent = nullptr);
    ~TfmMatDBExport() override;

    QTreeWidget *Source() const { return vtMaterialsSrc; }
    QTreeWidget *Destination() const { return vtMaterialsDst; }
    QLineEdit *SourceLibrary() const { return edSourceLibrary; }
    QPushButton *LoadButton() const { return bb__Load; }
    QPushButton *OkButton() const { return bb__Ok; }
    QToolButton *AddButton() const { return bbAdd; }
    QToolButton *RemoveButton() const { return bbRemove; }
    QStatusBar *StatusBar() const { return FStatus; }
    int SourceLibraryVersion() const { return FSourceLibraryVersion; }
    // The rows of a list in their shown order.
    TExportRows Rows(QTreeWidget *tree) const;

    void FillSourceList();
    // Moves the selected rows of from (in their shown order) to the other list.
    void MoveSelected(QTreeWidget *from);
    void MoveAllToSource();
    void bb__LoadClick();
    void bb__OkClick();

  private:
    void MoveRows(const QList<QTreeWidgetItem *> &items, QTreeWidget *from, QTreeWidget *to);
    QTreeWidgetItem *NewItem(const TExportRowRec &row) const;
    QTreeWidget *NewList(const QString &name);
    void UpdateButtonsAndCounts();
    void ChooseSourceLibrary();
    void HeaderClicked(QTreeWidget *tree, int column);
    void PaintSortColumn(QTreeWidget *tree);
    QString Filter() const;

    TMaterialList &FList;
    QString FOwner;
    TAppStorage *FStorage;
    QString FLang;
    bool FLoading = false;
    bool FSourceLibraryLoaded = false;
    QString FSourceLibraryFN;
    int FSourceLibraryVersion = 0;
    QString FSaveName;

    QLabel *la__SelectFromSourceLibrary;
    QLineEdit *edSourceLibrary;
    QPushButton *bb__Load;
    QTreeWidget *vtMaterialsSrc;
    QTreeWidget *vtMaterialsDst;
    QToolButton *bbAdd;
    QToolButton *bbRemove;
    QPushButton *bb__Cancel;
    QPushButton *bb__Ok;
    QStatusBar *FStatus;
    QLabel *FLeftCount;
    QLabel *FRightCount;
};
