#pragma once

// The page of one technical installation (sheet tsTechnical): its systems in
// the form of the installation's kind, the floor areas the current system
// serves per zone category and, for detailed sanitary and electrical
// installations, its components. The systems, areas and components are kept
// in three in-memory tables bound to the controls; every posted row is
// written into the model at once, numbers once their typing is confirmed.

#include "common/MemTable.h"
#include "project/PirdElem.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>

class IPageHost;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TEditingPages;
class TPirdSys;
class TPirdTechnical;
class TMemField;
class TNumericEdit;

// The affectation results grid: a swatch of the row's colour (column 5)
// before the affectation name, header row on the button face, its headings
// wrapped within textMargin of the cell's sides.
void DrawAffectationCell(QPainter &painter, const QRect &cell, int row, int column, const QString &text,
                         const QString &colourText, const QFont &font, const QColor &buttonFace,
                         int textMargin = 0);

class TAffectationCellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // A name is as wide as its swatch and its text.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The component results grid: a 10 x 10 swatch of the row's colour in the
// first column.
class TComponentCellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The control of a systems-table field on a kind's form.
struct TSysBinding {
    QString Field;
    QWidget *Control = nullptr;
};

class TTechnicalEditPage : public QWidget
{
    Q_OBJECT

  public:
    TTechnicalEditPage(TEditingPages &pages, QWidget *parent = nullptr);

    // ---- opening and state
    void ShowTechnicalPage(TPirdTechnical *tec);
    void AppendSysRow(TPirdSys *sys, TPirdTecType kind);
    void UpdateTechnicalPageState(TPirdTechnical *tec);
    // The installation shown, when it is still the focused element.
    TPirdTechnical *FocusedTechnical() const;

    // The result page's per-m² and per-year switches changed: the impacts
    // of the systems and components grids follow them.
    void ImpactsDivisorChanged();

    // ---- the handlers
    // The system's name typed into: the row posted.
    void ebTecDistribPowerChange(QLineEdit *edit);
    // A number field of the systems forms confirmed (Enter, leaving it):
    // the row posted.
    void ebSysNumberChange(TNumericEdit *edit);
    // Leaving the name: the row posted.
    void ebSysFieldExit(QLineEdit *edit);
    // A combo or check box of the systems forms changed.
    void cb__SysVentilTypeChange(QWidget *control);
    void dsSysDataChange(const QString &field);
    void dsSysAreasDataChange(int row, double surf);
    void ck__TecIsDetailedClick();
    void dsTecDataChange(int row, const QString &field, const QString &value);
    void bbTecAddClick();
    void bbTecDeleteClick();
    void bbSys__AddClick();
    void bbSys__DeleteClick();
    // Moves to the system of that row (1-based).
    void GoToSystem(int recNo);

    // ---- the calculated fields of the systems table's current row
    int SysNo() const;
    QString SysImpact(int position) const;
    double SysPvKwp() const;
    // The automatic peak power per m² of a technology for the calculation
    // version in force.
    static double AutoWpM2(int techno);

    // ---- the components table's calculated fields of a row (1-based)
    QString TecComponent(int recNo) const;
    QString TecUnit(int recNo) const;
    QString TecImpact(int recNo, int position) const;

    TMemTable mtSys;
    TMemTable mt__SysAreas;
    TMemTable mt__Tec;

    QLabel *laTecName;
    QCheckBox *ck__TecIsDetailed;
    QStackedWidget *pcTecInput;
    QWidget *tsTecStandard, *tsTecDetailed;
    QTableWidget *dgImpactsSysInstall;
    QPushButton *bbSys__Add, *bbSys__Delete;
    QStackedWidget *pcSys;
    // production, distribution, sanitary, electrical, ventilation, PV, STC
    std::array<QWidget *, 7> sysForms{};
    QWidget *paSysRight;
    QLabel *laAreasTitle;
    QTableWidget *dgSysAreas;
    QComboBox *dbListAllTecs;
    QPushButton *bbTecAdd, *bbTecDelete;
    QTableWidget *gdTecs;
    QTableWidget *dgImpactsTecComponent;

    bool UpdatingFromTec() const { return FUpdatingFromTec; }
    // The list of all components of the installation's kind, names in the
    // active language.
    void FillAllTecsList();
    // The captions whose names carry no ident (names, units, grid titles).
    void AfterTranslate();

  private:
    void BuildForms();
    QWidget *Form(TPirdTecType kind) const { return sysForms[std::size_t(Ord(kind))]; }
    template <class W> W *Find(TPirdTecType kind, const char *name) const;
    void ShowRowInForm();
    void FillSystemsGrid();
    void FillAreasGrid();
    void FillTecsGrid();
    void RowToSystem(TPirdSys &sys);
    void PostSys(const QString &field);
    void Refresh();
    TPirdSys *CurrentSys() const;
    void ApplyKindState(TPirdTechnical &tec, TPirdSys &sys);
    void WriteField(const QString &field, const QVariant &value);

    TEditingPages &FPages;
    IPageHost &FHost;
    TPirdTechnical *FTec = nullptr;
    bool FUpdatingFromTec = false;
    bool FFillingControls = false;
    QList<TSysBinding> FBindings;
};
