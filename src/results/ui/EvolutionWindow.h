#pragma once

// The window "Evolution des impacts dans le temps": the building calculated
// for each year of its lifespan (results/Evolution.h) under the progress
// window, then four line charts of the materials, technical installations,
// energy and total impacts against the year. The caller creates it, calls
// ShowEvolution and frees it.

#include "meImpacts/LCATypes.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TLCAChartWidget;
class TfmIncertProgress;
struct TChartParams;

class TfmEvolution : public QDialog
{
    Q_OBJECT
  public:
    // mainWindow: the window whose actions wait while the years are
    // calculated; may be nullptr.
    explicit TfmEvolution(QWidget *mainWindow = nullptr);
    ~TfmEvolution() override;

    // Calculates the years, then shows the window modally; nothing is shown
    // without a project or after a cancel.
    void ShowEvolution();
    // The years calculated and drawn, the window translated, without the
    // modal loop; false when nothing is to be shown.
    bool CalculateYears();
    void DrawEvolution();
    TChartParams GetCP() const;
    const QList<TLCAOutput> &Years() const { return Ftab; }

    QWidget *paForPrint, *paLengend, *paOptions, *paTop, *paBottom;
    TLCAChartWidget *chart0, *Chart1, *Chart2, *Chart3;
    QCheckBox *ck__Materials, *ck__Technical, *ck__EnergyConso, *ck__Total2;
    QLabel *imgMaterials, *imgTechnical, *imgEnergyConso, *imgTotal2;
    QCheckBox *chk__3d;
    QRadioButton *rbLine, *rbPoints, *rb__Separated;
    QCheckBox *ck__ImpactsByM2SRE, *ck__ImpactsByYear;
    QPushButton *bb__Close, *bb__Print;
    // The elements left out because they are not computed; hidden when
    // every element counts.
    QLabel *laNotComputed;

  protected:
    // The modal loop; tests look at the window instead.
    virtual void ExecWindow();
    void closeEvent(QCloseEvent *event) override;

  private:
    void SeriesSwitchClicked(QCheckBox *box);
    QList<TLCAChartWidget *> Charts() const;
    QWidget *FMainWindow;
    QList<TLCAOutput> Ftab;
};
