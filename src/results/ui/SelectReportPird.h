#pragma once

// The report selection dialog of the print command: the building-physics
// report of the constructions with its parts, or the LCA report with one or
// two indicators and the unit of its impacts.

#include "meImpacts/BaseDatatypes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TfmSelectReportPird : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmSelectReportPird(QWidget *parent = nullptr);

    // Opens the dialog modally on the choices; on OK they are replaced by
    // the new ones and the answer is true. With showType false the type is
    // fixed to defaultType and not shown.
    static bool SelectReportOptions(TReportChecks &checks, TReportOpts &opts, bool showType, int defaultType);

    // Fills the controls from the choices (what the opening does before the
    // dialog shows) and writes them back (what OK does).
    void Prepare(const TReportChecks &checks, const TReportOpts &opts, bool showType, int defaultType);
    void Confirm(TReportChecks &checks, TReportOpts &opts) const;

    Q_INVOKABLE void AfterTranslate(int ActiveLang = 0);
    void rg__ReportTypeClick();
    void lbIndicatorsClickCheck();
    void UpdateOkButton();
    int ReportType() const;

    QGroupBox *rg__ReportType;
    QRadioButton *rgReportType__ReportType_items_0;
    QRadioButton *rgReportType__ReportType_items_1;
    QStackedWidget *pcOptions;
    QWidget *tsOptionsUValue;
    QWidget *tsOptionsLCA;
    QGroupBox *gb__Options;
    QCheckBox *ck__PIRDFirstPage;
    QCheckBox *ck__PIRDCommentsPage;
    QCheckBox *ck__JustHumid;
    QCheckBox *ck__JustUDyn;
    QCheckBox *ck__JustLCA;
    QCheckBox *ck__JustDeph;
    QLabel *la__Indicators;
    QListWidget *lbIndicators;
    // Says why "Ok" is off while the ticks are not one or two.
    QLabel *la__IndicatorsOneOrTwo;
    QGroupBox *rg__ImpactsUnit;
    QRadioButton *rgImpactsUnit[4];
    QLabel *laWarningZones;
    QPushButton *bb__Cancel;
    QPushButton *bb__ok;
};
