#pragma once

// The glazing search: a modal dialog in which the user picks a glazing, a
// translucent insulation or a solar collector cover of the glazing library,
// filtering the candidates by kind, supplier and name.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TGlazing;
class TGlazingList;
class TMemTable;
class TMemTableModel;

class TfmSearchGlazing : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmSearchGlazing(QWidget *parent = nullptr);
    ~TfmSearchGlazing() override;

    // Shows the dialog over the candidates of the list: all glazings when
    // srcType is 0, else those sharing a kind bit with it (the kind boxes
    // then show srcType and cannot be changed). srcGlz is selected when it
    // is listed. The chosen glazing, nullptr when the user cancelled.
    static TGlazing *Search(TGlazingList &glzList, TGlazing *srcGlz, int srcType);

    // What Search does before showing the dialog: the candidates, the
    // supplier choice, the selection, the sort on names and the filter.
    void Fill(TGlazingList &glzList, TGlazing *srcGlz, int srcType);
    // Filters the rows by the checked kinds, the chosen supplier and the
    // name filter; nothing until the dialog is filled.
    void ApplyFilter();
    // The selection: srcGlz until OK takes the current row's glazing.
    TGlazing *Glazing() const { return FSelectedGlazing; }
    // The glazing of the current row, nullptr when there is none.
    TGlazing *CurrentGlazing() const;
    void bb__OkClick();

    QWidget *paTop;
    QLabel *la__Filter;
    QLineEdit *edFilter;
    QLabel *la__Supplier;
    QComboBox *cbFilter;
    QLabel *la__AllSupplier;
    QLabel *la__unknownSupplier;
    QCheckBox *ck__GlazingsTGLZ1;
    QCheckBox *ck__GlazingsTGLZ2;
    QCheckBox *ck__GlazingsTGLZ4;
    QTableView *grInfo;
    TMemTable *ta__Glazings;
    QWidget *paBottom;
    QPushButton *bb__Ok;
    QPushButton *bb__Cancel;
    QStatusBar *StatusBar1;

  private:
    TMemTableModel *FModel;
    TGlazing *FSelectedGlazing = nullptr;
    bool FInitialized = false;
    // Whether the supplier choice holds the item of glazings without one.
    bool FHasUnknownSupplier = false;
};
