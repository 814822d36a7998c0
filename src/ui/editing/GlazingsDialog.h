#pragma once

// The glazing catalogue: the glazing library (glazings, translucent
// insulations, collector covers) as a grid over the central glazing table,
// from which the user picks one, adds a custom glazing or modifies one of
// his own, with its name in every interface language. A posted row is
// written into its glazing, the user's custom glazing library and the
// filtered glazing tables at once.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class TAppStorage;
class TGlazing;
class TGlazingList;
class TMemTable;
class TMemTableModel;
class TNumericEdit;

class TfmGlazings : public QDialog
{
    Q_OBJECT
  public:
    // Works on the central data module's glazing table; its placement is
    // kept in storage (under forms\TfmGlazings\) when one is given.
    explicit TfmGlazings(QWidget *parent = nullptr, TAppStorage *storage = nullptr);
    ~TfmGlazings() override;

    // The glazing of the current row; nullptr when none.
    TGlazing *SelectedGlazing() const;
    // Moves to the row of aGlazing; a glazing not in the table leaves the
    // current row.
    void SetSelectedGlazing(TGlazing *aGlazing);

    // Whether a row is being added or modified.
    bool Editing() const;
    void UpdateControls();
    // OK is enabled only while every language has a name.
    void CheckNames();

    void bb__AddClick();
    void bb__ModifyClick();
    void bb__OkClick();
    void bb__CancelClick();

    QTableView *grGlazings;
    TNumericEdit *deU;
    TNumericEdit *degp;
    TNumericEdit *deTLum;
    TNumericEdit *deRLum;
    QLineEdit *deSupplier;
    TNumericEdit *deNbGlz;
    QLineEdit *deGas;
    TNumericEdit *deQi;
    QLineEdit *reRef;
    TNumericEdit *deThick;
    QGroupBox *gb__Type_GLZ;
    QCheckBox *dk__Vitrage;
    QCheckBox *dk__IsolTrans;
    QCheckBox *dk__Captor;
    QGroupBox *rg__Glz_Norme;
    std::array<QRadioButton *, 3> rbNorme{};
    QLabel *la__Traductions;
    QTableWidget *sgNames;
    QPushButton *bb__Modify;
    QPushButton *bb__Add;
    QPushButton *bb__Ok;
    QPushButton *bb__Cancel;
    QPushButton *bb__close;

    // Closing drops a row left half edited and detaches the table's
    // events.
    void done(int result) override;

  private:
    void BuildForm();
    void GlazingsBeforePost(TMemTable &ta);
    void GlazingsAfterPost(TMemTable &ta);
    void GlazingsAfterInsert(TMemTable &ta);
    // The table's events point to this dialog only while it is open.
    void AttachTableEvents();
    void DetachTableEvents();
    // Cancels the row being added or changed, if any.
    void DropUnfinishedEdit();
    void StateChange();
    void DataChange();
    void LoadControls();
    void WriteField(const QString &name, const QVariant &value);
    void UpdateFilteredTables(const TGlazing *glz);
    void LoadPlacement();
    void SavePlacement();

    TMemTable *FTable = nullptr;
    TGlazingList *FList = nullptr;
    TAppStorage *FStorage = nullptr;
    TMemTableModel *FModel = nullptr;
    TGlazing *FLastPostedGlz = nullptr;
    bool FLoadingControls = false;
    bool FEventsAttached = false;
};

// Shows the catalogue modally with aGlazing selected; the glazing of the
// row the user left it on (nullptr when none).
TGlazing *ShowGlazingsDialog(TGlazing *aGlazing, QWidget *parent = nullptr, TAppStorage *storage = nullptr);
