/*
 * Checks the conversion of a "label|pattern" filter string to the Qt form, and reads single pixels
 * to see what the swatch and the widget capture draw.
 */
#include "common/widgets/GridExportWidgets.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>

TEST(GridExportWidgets, NameFilters)
{
    EXPECT_EQ(FilterToNameFilters("CSV file|*.csv|HTML file|*.html|XML file|*.xml"),
              "CSV file (*.csv);;HTML file (*.html);;XML file (*.xml)");
    // A semicolon between patterns becomes a space inside the parentheses, and a last label with
    // no pattern after it is dropped.
    EXPECT_EQ(FilterToNameFilters("Pictures|*.png;*.jpg|Dangling"), "Pictures (*.png *.jpg)");
}

TEST(GridExportWidgets, SwatchAndCapture)
{
    QLabel label;
    label.resize(30, 20);
    DrawColorSwatch(&label, 0x0000FF, Qt::SolidPattern); // red in Windows order
    const QImage swatch = label.pixmap().toImage();
    EXPECT_EQ(swatch.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(swatch.pixelColor(20, 5), QColor(Qt::white));

    QWidget w;
    w.resize(40, 25);
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    w.setPalette(pal);
    QImage bmp;
    // The widget is never shown, so the capture has to render it at the 40 by 25 it was resized
    // to.
    CaptureControlBitmap(&w, bmp);
    EXPECT_EQ(bmp.format(), QImage::Format_RGB888);
    EXPECT_EQ(bmp.size(), QSize(40, 25));
    EXPECT_EQ(bmp.pixelColor(10, 10), QColor(240, 240, 240));
}
