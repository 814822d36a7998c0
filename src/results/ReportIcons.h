#pragma once

// The small pictures the construction report prints beside its texts: the
// five samples of its drawing legend, the condensation warning and
// all-clear icons, the mark of incomplete dynamic data, the "Compatible"
// mark of the cover, and the colour swatch of an element row. Painted
// here, at a fixed pixel size, so the report needs no picture files.

#include <QColor>
#include <QImage>

// The legend sample `index` (1 to 5): a heating element, a layer outside
// the renovation, air voids, a ventilated air layer, mechanical fixings.
// Empty for any other index.
QImage ReportLegendPicture(int index);
QImage ReportWarningIcon();
QImage ReportOkIcon();
QImage ReportIncompleteIcon();
QImage ReportCompatiblePicture();
// A swatch of the colour framed in grey; white when the colour is not
// valid.
QImage ReportColorSwatch(const QColor &color);
