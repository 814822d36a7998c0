#pragma once

// Chart pictures of reports: a gauge of the chart layer painted at the
// picture view's size, its size in report units (96 per inch) taken as the
// gauge's pixels, with the report font.

#include "results/ChartSpec.h"
#include "results/ReportDefinition.h"

#include <memory>

class TGaugeReportChart : public IReportChart
{
  public:
    explicit TGaugeReportChart(const TChartSpec &spec) : FSpec(spec) {}
    void PaintChart(QPainter &painter, const QRectF &rect, const QFont &font) const override;
    const TChartSpec &Spec() const { return FSpec; }

  private:
    TChartSpec FSpec;
};

inline std::shared_ptr<const IReportChart> MakeGaugeReportChart(const TChartSpec &spec)
{
    return std::make_shared<TGaugeReportChart>(spec);
}
