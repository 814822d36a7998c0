#pragma once

// The user transports of the LCA materials: for each material a list of legs
// (vehicle, distance in km, loss), edited on a working copy that replaces
// the reference data's user transports on OK. The working copy can be
// saved to and read from transport files (*.tsp) or reset to the default
// transports.

#include "common/MemTable.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;

class Tfm__TransportEditor : public QDialog
{
    Q_OBJECT

  public:
    explicit Tfm__TransportEditor(QWidget *parent = nullptr);

    // Prepares the tables and shows the editor modally.
    void ShowEditor();
    // The preparation of ShowEditor without showing it.
    void Prepare();
    void AfterTranslate();
    // The texts that are no component captions: tool buttons, grid titles.
    void TranslateFixedTexts();
    // The category of that index in the category list chosen.
    void ChooseCategory(int index);
    // The material of that row (0-based) of the materials grid chosen.
    void ChooseMaterial(int row);
    // The legs of the current material in the transports grid.
    void ShowLegs();
    void AddLeg();
    void DeleteLeg(int row);
    void SetLegVehicle(int row, const QString &vehicle);
    void SetLegDistance(int row, int km);
    void SetLegLoss(int row, int loss);
    // A distance (column 1) or loss (column 2) typed in the legs grid:
    // stored when it is a whole number within its range, else refused with
    // a message (a distance's says whole kilometres) and the stored value
    // shown again.
    void LegCellEdited(int row, int column);

    void tbSaveClick();
    void tbOpenClick();
    void cd__DefautClick();
    void bb__okClick();
    // True when the editor may close.
    bool bb__CancelClick();

    // The file dialogs: the chosen file, empty when cancelled. Tests
    // replace it.
    using TAskFileName = std::function<QString(bool save, const QString &caption, const QString &filter)>;
    TAskFileName AskFileName;

    bool Saved() const { return Fsaved; }
    QString CurrentMaterial() const { return FMaterial; }
    QString CurrentVehicle() const;
    // The materials listed (uqids) and the legs of the current material.
    QStringList Materials() const;
    int LegCount() const;

    TMemTable mt__Utr;
    QComboBox *cbCategs;
    QTableWidget *gdMaterials;
    QTableWidget *gdTransports;
    QToolButton *tbOpen, *tbSave;
    QPushButton *bbAddLeg, *bbDeleteLeg;
    QPushButton *cd__Defaut, *bb__ok, *bb__Cancel;

  protected:
    void reject() override;

  private:
    struct TEntry {
        QString uqid, name;
    };
    void FillMaterials();
    void FilterOnMaterial();
    QString NameField() const;

    bool Fsaved = true;
    bool FFilling = false;
    QString FMaterial;
    QList<TEntry> FCategs;
    QList<TEntry> FMaterials;
    QList<TEntry> FVehicles;
};
