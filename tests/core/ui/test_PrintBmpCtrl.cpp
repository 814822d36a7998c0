// Printing what a control shows: the capture with some controls hidden,
// the window colours turned white, handed to the bitmap report.

#include "support/TormeliTestModule.h"

#include "core/ReportServices.h"
#include "core/ui/PrintBmpCtrl.h"

#include "project/PirdProject.h"

#include <QPushButton>
#include <QWidget>

namespace
{

// Keeps a copy of each report row instead of showing it, so a test can look at the picture and the
// titles after the call has returned.
class RecordingEngine : public IReportEngine
{
  public:
    std::vector<TBitmapReportRow> Rows;
    void ShowBitmapReport(const TBitmapReportRow &row) override { Rows.push_back(row); }
};

class PrintBmpCtrlTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        MakeModule(false);
        // Installed once the module exists and taken out before the module goes, so the recorder
        // receives the reports for the whole test body.
        host = std::make_unique<TScopedHost<IReportEngine>>(engine);
    }
    void TearDown() override
    {
        host.reset();
        TormeliTestModule::TearDown();
    }
    RecordingEngine engine;
    std::unique_ptr<TScopedHost<IReportEngine>> host;
};

} // namespace

TEST_F(PrintBmpCtrlTest, HiddenControlsAreLeftOutAndTheWindowColourTurnsWhite)
{
    QWidget panel;
    panel.resize(120, 60);
    QPalette pal = panel.palette();
    // A light grey that is not white, so that a white pixel in the picture proves the replacement.
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    panel.setPalette(pal);
    panel.setAutoFillBackground(true);
    auto *button = new QPushButton(QStringLiteral("x"), &panel);
    button->setGeometry(10, 10, 40, 30);
    QPalette bp = button->palette();
    bp.setColor(QPalette::Button, Qt::blue);
    button->setPalette(bp);
    button->setAutoFillBackground(true);
    auto *other = new QWidget(&panel);
    // Covers x 70 to 109 and y 10 to 39, so the point (90, 25) checked below lies inside it; (30,
    // 25) lies in the button and (2, 2) on the bare panel.
    other->setGeometry(70, 10, 40, 30);
    QPalette op = other->palette();
    op.setColor(QPalette::Window, Qt::red);
    other->setPalette(op);
    other->setAutoFillBackground(true);
    panel.show();

    // No project: nothing.
    PrintBmpCtrl(&panel, QStringLiteral("t"), QStringLiteral("s"), other);
    EXPECT_TRUE(engine.Rows.empty());
    PrintBmpCtrl(nullptr, QStringLiteral("t"), QStringLiteral("s"));
    EXPECT_TRUE(engine.Rows.empty());

    // The same call now gives one row, so the missing project was what held it back above.
    dm->NewProject(0);
    PrintBmpCtrl(&panel, QStringLiteral("Titre"), QStringLiteral("Sous-titre"), other, nullptr, nullptr);
    ASSERT_EQ(engine.Rows.size(), 1u);
    const QImage img = engine.Rows[0].imBitmap.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(120, 60));
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 255, 255));   // the window colour
    EXPECT_EQ(img.pixel(90, 25), qRgb(255, 255, 255)); // the hidden control
    EXPECT_NE(img.pixel(30, 25), qRgb(255, 255, 255)); // the shown one
    // The control is hidden for the capture only and must be back on the screen afterwards.
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(engine.Rows[0].Title, QStringLiteral("Titre"));
    EXPECT_EQ(engine.Rows[0].subtitle, QStringLiteral("Sous-titre"));
}
