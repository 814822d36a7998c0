#pragma once

// A chart control of the result pages: it keeps its chart description
// (results/ChartSpec.h), which the chart routines change, and shows it with
// Qt Charts: title, axes, grid, legend, pies and lines come from Qt Charts;
// bars (each with its own colour, brush and width, stacked by group or
// side by side) and value marks are painted by one item laid over the plot
// area, mapped through the chart's axes, so that a thousand bars cost a
// thousand rectangles and not a series each.
//
// Qt Charts has no 3-D view: the description keeps its 3-D flags and the
// chart is drawn flat. Axis start and end positions are turned into axis
// ranges that put the values where those positions would.
//
// This is the only code of the program that includes Qt Charts.

#include "results/ChartSpec.h"

#include <QImage>
#include <QWidget>

#include <memory>

class TLCAChartWidget : public QWidget
{
    Q_OBJECT
  public:
    explicit TLCAChartWidget(const QString &name, QWidget *parent = nullptr);
    ~TLCAChartWidget() override;

    // The chart control's state: the routines draw into it, Render shows it.
    TChartSpec &Spec() { return FSpec; }
    const TChartSpec &Spec() const { return FSpec; }
    void Render();
    // The chart as shown, at a size of its own (prints, tests, benchmarks).
    QImage RenderToImage(const QSize &size);

    QSize sizeHint() const override { return QSize(300, 220); }
    // Below this a chart shows no more than its title, or cuts the values
    // of its left axis even at their fewest: the pages scroll rather than
    // squash it.
    QSize minimumSizeHint() const override;

  signals:
    // The chart was drawn anew from its description (Render).
    void rendered();

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void RepaintWhole();
    // The title on one line, or wrapped between its words where the chart
    // is narrower than its line.
    void ShowTitle();
    struct TImpl;
    TChartSpec FSpec;
    std::unique_ptr<TImpl> FImpl;
};
