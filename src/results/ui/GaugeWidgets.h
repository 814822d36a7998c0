#pragma once

// The widgets of the target charts: a gauge painted from its description
// (results/GaugePainter.h), the container of the six rating panels shown as
// its description says, and the thumb pictures of the verdicts.

#include "results/ChartSpec.h"
#include "results/GaugeChart.h"

#include <QLabel>
#include <QList>
#include <QWidget>

class QHBoxLayout;

// A gauge. Its description keeps the geometry as laid out: when its size
// changes, the width and plot width are written into it and geometryChanged
// is raised, so that the page can size the rating panels again. It is never
// redrawn from within its own painting.
class TGaugeChartWidget : public QWidget
{
    Q_OBJECT
  public:
    explicit TGaugeChartWidget(const QString &name, QWidget *parent = nullptr);

    const TChartSpec &Spec() const { return FSpec; }
    // Takes the drawing (its geometry fields are kept as laid out) and
    // shows it; the widget follows the description's visibility.
    void SetSpec(const TChartSpec &spec);

    QSize sizeHint() const override { return QSize(320, 90); }
    QSize minimumSizeHint() const override { return QSize(120, 60); }

  signals:
    void geometryChanged();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void UpdateGeometryFields();
    TChartSpec FSpec;
};

// A container of rating panels under a gauge: one label per panel, in the
// description's order, named as the description names them.
class TRatingPanelsWidget : public QWidget
{
    Q_OBJECT
  public:
    explicit TRatingPanelsWidget(const QString &name, QWidget *parent = nullptr);

    // The description of the panels as shown, its width the widget's.
    TRatingContainer Description() const;
    void Apply(const TRatingContainer &container);
    QLabel *Panel(int index) const { return FPanels.value(index); }

  private:
    TRatingContainer FContainer;
    QHBoxLayout *FLayout;
    QList<QLabel *> FPanels;
};

// A picture with one image per state: 2 a thumb up on green, 3 a thumb up
// on orange, 4 a thumb down on red (the verdicts of the targets), drawn at
// the widget's size.
class TThumbImage : public QLabel
{
    Q_OBJECT
  public:
    TThumbImage(const QString &name, int size, QWidget *parent = nullptr);
    int State() const { return FState; }
    void SetState(int state);

    // The picture of a state at a size (tests look at them).
    static QImage Picture(int state, int size);

  private:
    int FState = 0;
    int FSize;
};
