#pragma once

// The two sheets of the LCA options tab that hold the building-wide inputs
// that are no elements: the excavation with the three preparatory-work
// tables (shoring, deep piles, water pumping), and the parameters of the
// quick calculation, which estimates internal walls and floors, unheated
// and underground floors and the installations from a few numbers.

#include "common/widgets/FieldRanges.h"
#include "meImpacts/LCATypes.h"
#include "project/PrepWorks.h"

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TEditingPages;
class TNumericEdit;
class TPirdProject;
class TRadioGroup;
struct TProjectState;

// The floor thicknesses offered for a floor type: item text and value.
QList<QPair<QString, TLCAIntFloorThickness>> IntFloorThicknesses(TLCAIntFloorType type);

// One preparatory-work table in its group: a grid of type and quantity with
// the buttons insert, delete and post. A row is posted when one of its cells
// is edited, by the post button, or when it is filled in; a deleted row is
// reported the same way, so that the list text can be written again.
class TPrepWorkGrid : public QGroupBox
{
    Q_OBJECT

  public:
    // name: the group's object name; grid: the grid's; the group caption
    // and the two column titles with their idents; what the quantities are.
    TPrepWorkGrid(const QString &name, const QString &caption, const QString &grid, const QString &typeIdent,
                  const QString &typeTitle, const QString &quantityIdent, const QString &quantityTitle,
                  TFieldKind quantity, QWidget *parent);

    // The types offered (id, name); the shown names follow.
    void SetTypes(const QList<QPair<QString, QString>> &types);
    const QList<QPair<QString, QString>> &Types() const { return FTypes; }
    // Replaces the rows; each row is posted in turn.
    void SetEntries(const QList<TPrepWorkEntry> &entries);
    // The posted rows, first to last (a row being inserted is not one).
    QList<TPrepWorkEntry> Entries() const;
    void TranslateTitles();

    // The navigator.
    void Insert();
    void DeleteCurrent();
    void Post();

    QTableWidget *Grid;
    QToolButton *bbInsert, *bbDelete, *bbPost;
    // Says that the reference data offer no type, so that no row can be
    // added; hidden while they offer one.
    QLabel *laNoTypes;

  signals:
    // After a row was posted or deleted.
    void AfterPost();

  private:
    QString NameOf(const QString &id) const;
    // Insert on, or off with the reason shown, as the type list holds types.
    void ShowWhetherRowsCanBeAdded();
    void SetRow(int row, const TPrepWorkEntry &entry);
    void CellEdited(int row, int column);
    // Whether the row names its type.
    bool HasType(int row) const;
    void CancelPending();

    QList<QPair<QString, QString>> FTypes;
    QString FTypeIdent, FTypeTitle, FQuantityIdent, FQuantityTitle;
    // The row being inserted and not posted yet; -1 when none.
    int FPending = -1;
    bool FFilling = false;
};

// The excavation and preparatory works (sheet tsLCAStd).
class TLCAStdSheet : public QWidget
{
    Q_OBJECT

  public:
    TLCAStdSheet(TEditingPages &pages, QWidget *parent);

    // The excavation controls and the three tables from the project (the
    // caller holds the guard); entries whose quantity is no number are left
    // out and named in errors.
    void ShowExcavation(const TPirdProject &project, QStringList &errors);
    // The machine and lorry lists in the interface language.
    void TranslateExcavationLists();
    void ApplyState(const TProjectState &s);

    QGroupBox *gbProj__Excavations;
    QRadioButton *rb__LCAExcavIntep, *rb__LCAExcavSpec;
    QWidget *la__LCAexcavMachine;
    QComboBox *cbLCAexcavMachine, *cbLCAexcavVehicle;
    QStackedWidget *pcExcav;
    QWidget *tsExcavIntep, *tsExcavSpec;
    TNumericEdit *enLCAexcavLength, *enLCAexcavWidth, *enLCAexcavHeight, *enLCAexcavVolume,
        *enLCAExcavBackfill, *enLCAexcavDistance, *enLCAexcavDensity;
    TPrepWorkGrid *grShoring, *grPiles, *grWaterPumping;

  private:
    void PrepWorkPosted(TPrepWorkGrid *grid, QString TPirdProject::*field);

    TEditingPages &FPages;
};

// The quick-calculation parameters (sheet tsLCAQuick).
class TLCAQuickSheet : public QWidget
{
    Q_OBJECT

  public:
    TLCAQuickSheet(TEditingPages &pages, QWidget *parent);

    // The controls from the project (the caller holds the guard).
    void ShowQuickParams(TPirdProject &project);
    void ApplyState(const TProjectState &s);
    // The thickness list of the project's floor type, its thickness
    // selected (the first when it is not offered, which then becomes the
    // project's without marking it).
    void FillIntFloorThicknesses();
    void rg__LCAQuickintFloorTypeClick(int index);

    QTabWidget *pcEcoQuick;
    QWidget *ts__ECORenovation, *tsECO__IntWalls, *tsECO__IntFloors, *ts__ZNHElements, *tab__Technical,
        *ts__Excavation;
    TRadioGroup *rg__ECORenDeg, *rg__LCAQuickintFloorType;
    QPlainTextEdit *meCommECO;
    TNumericEdit *enLCAQuickintWallAvgHeight, *enLCAQuickIntFloorAreaAgNH, *enLCAQuickNHFloorArea,
        *enLCAQuickNhFloorNb, *enLCAQuickSTCarea, *enLCAQuickPVArea, *enLCAQuickUgFloorArea,
        *enLCAQuickUgFloorNb;
    QRadioButton *rgEnv2__ConstKindInt, *rgEnv0__ConstKindInt, *rgEnv1__ConstKindInt;
    QRadioButton *rg0__IntWall, *rg1__IntWall, *rg2__IntWall;
    QRadioButton *rgNoise0__ConstKindIntNoise, *rgNoise1__ConstKindIntNoise;
    QComboBox *cbIntFloorThickness;
    QCheckBox *ck__LCAquickUseBHE, *ck__LCAquickRenovProd, *ck__LCAquickRenovDist, *ck__LCARenDiffusion,
        *ck__LCAquickRenovVentilEvac, *ck__LCAquickRenovVentilStd, *ck__LCAquickRenovVentilCanadian,
        *ck__LCAquickRenovSanitary, *ck__LCARenElect;

  private:
    // Runs write on the project's quick parameters outside a fill, then
    // marks the project and refreshes the results.
    template <class F> void Write(F &&write);

    TEditingPages &FPages;
};
