/*
 * Draws a gauge from a chart description, places the coloured rating panels that go under it and
 * renders the thumb pictures of the verdicts. Data come in through SetSpec, Apply and SetState;
 * the widgets calculate no results themselves. On a resize the gauge writes its new width and plot
 * width into its description and then raises geometryChanged, so that a listener can work out new
 * panel widths and hand them to Apply. The panels take those pixel widths as given, without a
 * layout of their own.
 */
#include "results/ui/GaugeWidgets.h"

#include "results/GaugePainter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>

// ---- gauge --------------------------------------------------------------------------------

TGaugeChartWidget::TGaugeChartWidget(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // Only shown, never clicked: a click goes on to the page. The pointer
    // resting on it shows the title a narrow gauge cuts.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FSpec.left.visible = false;
    FSpec.bottom.visible = false;
    FSpec.title.clear();
}

void TGaugeChartWidget::UpdateGeometryFields()
{
    FSpec.width = width();
    FSpec.plotWidth = int(GaugePlotRect(QRectF(rect()), FSpec, font()).width());
    const bool cut = FSpec.visible && !GaugeTitleLines(FSpec, font(), width()).whole;
    setToolTip(cut ? FSpec.title : QString());
}

void TGaugeChartWidget::SetSpec(const TChartSpec &spec)
{
    // The assignment also brings in the caller's width and plotWidth, so both are replaced at once
    // by this widget's own. SetSpec itself does not raise geometryChanged.
    FSpec = spec;
    UpdateGeometryFields();
    // isVisibleTo ignores whether the parent is shown; isVisible would report false on a hidden
    // page and make every gauge there look hidden.
    if (isVisibleTo(parentWidget()) != spec.visible)
        setVisible(spec.visible);
    update();
}

void TGaugeChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintGauge(painter, QRectF(rect()), FSpec, font());
}

void TGaugeChartWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fields come before the signal, so that a slot reading Spec() finds the new width.
    UpdateGeometryFields();
    emit geometryChanged();
}

// ---- rating panels ----------------------------------------------------------------------------

TRatingPanelsWidget::TRatingPanelsWidget(const QString &name, QWidget *parent)
    : QWidget(parent), FContainer(MakeRatingContainer(name)), FLayout(nullptr)
{
    setObjectName(name);
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (const TRatingPanel &p : FContainer.panels) {
        auto *label = new QLabel(p.caption, this);
        label->setObjectName(p.name);
        label->setAlignment(Qt::AlignCenter);
        // Without this the background colour that Apply puts into the palette would not be
        // painted.
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Box);
        FPanels.append(label);
    }
    // The panels are placed when a value is rated: none stands before.
    hide();
}

TRatingContainer TRatingPanelsWidget::Description() const
{
    TRatingContainer c = FContainer;
    c.width = width();
    return c;
}

void TRatingPanelsWidget::Apply(const TRatingContainer &container)
{
    FContainer = container;
    setVisible(container.visible);
    // Placed left to right by hand: the widths add up to the container's
    // width whatever its margins, as the panels always did.
    int x = container.leftMargin;
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (int i = 0; i < FPanels.size() && i < container.panels.size(); ++i) {
        QLabel *label = FPanels[i];
        const TRatingPanel &p = container.panels[i];
        label->setObjectName(p.name);
        label->setText(p.caption);
        // With a left margin of 10 and widths 40, 0 and 60 the panels start at 10, 50 and 50, and
        // the last ends at 110. A negative width counts as 0 here and in the step of x.
        label->setGeometry(x, 0, std::max(0, p.width), height());
        x += std::max(0, p.width);
        QPalette pal = label->palette();
        if (p.color.isValid())
            pal.setColor(QPalette::Window, p.color);
        // Lightness runs from 0 to 255: a dark red (128, 0, 0) has 64 and gets white text, a pure
        // yellow has 127 and gets black.
        pal.setColor(QPalette::WindowText,
                     p.color.isValid() && p.color.lightness() < 100 ? Qt::white : Qt::black);
        label->setPalette(pal);
        // Starting from the widget's font keeps a size set by an earlier Apply from carrying over.
        QFont f = font();
        if (p.fontSize > 0)
            f.setPointSize(p.fontSize);
        f.setBold(p.bold);
        f.setUnderline(p.underline);
        label->setFont(f);
    }
}

// ---- thumbs ---------------------------------------------------------------------------------

TThumbImage::TThumbImage(const QString &name, int size, QWidget *parent) : QLabel(parent), FSize(size)
{
    setObjectName(name);
    setFixedSize(size, size);
    setScaledContents(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TThumbImage::SetState(int state)
{
    FState = state;
    setPixmap(QPixmap::fromImage(Picture(state, FSize)));
}

QImage TThumbImage::Picture(int state, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The fill also makes the picture for a state without a
    // verdict fully transparent, so the thumb keeps its place but shows nothing.
    image.fill(Qt::transparent);
    QColor back;
    bool up = true;
    switch (state) {
    case 2:
        back = QColor(0, 150, 0);
        break;
    case 3:
        back = QColor(255, 140, 0);
        break;
    case 4:
        back = QColor(210, 0, 0);
        up = false;
        break;
    default:
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    // Turns the painter about the centre of the picture, so the hand, cuff and finger lines drawn
    // after this come out upside down; the disc is already painted.
    if (!up) {
        p.translate(s / 2, s / 2);
        p.rotate(180);
        p.translate(-s / 2, -s / 2);
    }
    // A fist with its thumb raised, and the cuff of the sleeve.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(0.36 * s, 0.44 * s, 0.34 * s, 0.32 * s), 0.06 * s, 0.06 * s);
    hand.addRoundedRect(QRectF(0.40 * s, 0.18 * s, 0.13 * s, 0.34 * s), 0.06 * s, 0.06 * s);
    p.setBrush(Qt::white);
    // The thumb overlaps the fist, and the path's default odd-even filling would leave that
    // overlap empty; simplified() merges both into one outline.
    p.drawPath(hand.simplified());
    p.drawRect(QRectF(0.24 * s, 0.46 * s, 0.09 * s, 0.30 * s));
    // The finger lines take the colour of the disc. At size 100 they are 2 pixels wide and lie at
    // y = 52, 60 and 68; below size 50 the width stays at 1.
    p.setPen(QPen(back, std::max(1.0, s / 50)));
    for (int i = 1; i < 4; ++i) {
        const double y = 0.44 * s + i * 0.08 * s;
        p.drawLine(QPointF(0.55 * s, y), QPointF(0.70 * s, y));
    }
    return image;
}
