#include "common/widgets/FieldRanges.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPalette>
#include <QString>
#include <QToolTip>

#include <cmath>
#include <limits>

TFieldRange FieldRange(TFieldKind kind)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (kind) {
    case TFieldKind::Area:
        return {0, 1e7};
    case TFieldKind::Length:
        return {0, 1e4};
    case TFieldKind::Volume:
        return {0, 1e9};
    case TFieldKind::Distance:
        // Once round the earth.
        return {0, 40000};
    case TFieldKind::Density:
        return {0, 25000};
    case TFieldKind::Lifespan:
        return {1, 1000};
    case TFieldKind::Count:
        return {1, 100000};
    case TFieldKind::Floors:
        return {0, 500};
    case TFieldKind::Percent:
        return {0, 100};
    case TFieldKind::Efficiency:
        // A hundredth of a per cent, the least a typed efficiency shows.
        return {0.01, 100000};
    case TFieldKind::Loss:
        // A loss of a whole leg would leave nothing to carry on.
        return {0, 99};
    case TFieldKind::Fraction:
        return {0, 1};
    case TFieldKind::UValue:
        return {0, 100};
    case TFieldKind::Energy:
        return {0, 1e12};
    case TFieldKind::Power:
        return {0, 1e6};
    case TFieldKind::Quantity:
        return {0, 1e9};
    case TFieldKind::Pieces:
        return {0, 100000};
    case TFieldKind::Altitude:
        return {-500, 9000};
    case TFieldKind::Latitude:
        return {-90, 90};
    case TFieldKind::Longitude:
        return {-180, 180};
    case TFieldKind::Temperature:
        // Beyond the coldest and hottest air a building stands in.
        return {-60, 60};
    case TFieldKind::TemperatureDifference:
        return {-60, 60};
    case TFieldKind::GroundDepth:
        return {0, 100};
    case TFieldKind::Thickness:
        // A tenth of a millimetre (a foil) to five metres of wall or
        // earth.
        return {0.0001, 5};
    case TFieldKind::OptionalThickness:
        return {0, FieldRange(TFieldKind::Thickness).Upper};
    case TFieldKind::Conductivity:
        return {0.001, 500};
    case TFieldKind::VapourResistance:
        return {1, 1e8};
    case TFieldKind::HeatCapacity:
        // Water holds 1.16.
        return {0, 5};
    case TFieldKind::FastenerConductivity:
        return {0, 500};
    case TFieldKind::FastenersPerArea:
        return {0, 1000};
    case TFieldKind::FastenerSection:
        // 100 mm square.
        return {0, 0.01};
    case TFieldKind::FastenerDepth:
        return {0, 5};
    case TFieldKind::PointTransmittance:
        return {0, 10};
    case TFieldKind::LinearTransmittance:
        return {0, 10};
    case TFieldKind::LengthPerArea:
        return {0, 100};
    case TFieldKind::MassPerArea:
        return {0, 20000};
    case TFieldKind::Rainfall:
        return {0, 100};
    case TFieldKind::RainLossFactor:
        return {0, 1};
    case TFieldKind::Number:
        break;
    }
    return {-inf, inf};
}

namespace
{
// A bound in another unit, without the last digits of the product (a
// tenth of a millimetre is 0.01 cm, not 0.010000000000000002).
double Scaled(double bound, double factor)
{
    if (!std::isfinite(bound) || factor == 1)
        return bound;
    return QString::number(bound * factor, 'g', 12).toDouble();
}

// The mark of a field showing a number the program put there outside its
// range: red figures and a tooltip that says why, before the field's own.
const char *const kMarkName = "fieldRangeMark";

class TRangeMark : public QObject
{
  public:
    explicit TRangeMark(TNumericEdit *edit) : QObject(edit), FEdit(edit)
    {
        setObjectName(QString::fromLatin1(kMarkName));
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { Update(); });
    }
    QString Note() const { return FNote; }
    void Update()
    {
        // What the user types is the refusal's matter; what the program
        // shows stands as it is, also typed again as it stands.
        const QString text = FEdit->text();
        const bool outside = (!FEdit->isModified() || text == FMarked) && !text.trimmed().isEmpty() &&
                             !FEdit->IsAccepted(text);
        if (!outside) {
            if (!FNote.isEmpty())
                FEdit->setPalette(FPalette);
            FNote.clear();
            FMarked.clear();
            return;
        }
        if (FNote.isEmpty()) {
            FPalette = FEdit->palette();
            QPalette marked = FPalette;
            marked.setColor(QPalette::Text, OutOfRangeColour());
            FEdit->setPalette(marked);
        }
        FMarked = text;
        FNote = OutOfRangeNote(text, {FEdit->AcceptedLower(), FEdit->AcceptedUpper()},
                               FEdit->ValueType() == TNumericEdit::vtInteger);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || FNote.isEmpty())
            return false;
        const QString own = FEdit->toolTip();
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           own.isEmpty() ? FNote : FNote + QStringLiteral("\n\n") + own, FEdit);
        return true;
    }

  private:
    TNumericEdit *FEdit;
    QString FNote, FMarked;
    QPalette FPalette;
};

// No meta-object of its own: found by its name.
TRangeMark *MarkOf(const QWidget *field)
{
    return field ? static_cast<TRangeMark *>(field->findChild<QObject *>(QString::fromLatin1(kMarkName),
                                                                         Qt::FindDirectChildrenOnly))
                 : nullptr;
}
} // namespace

TFieldRange FieldRange(TFieldKind kind, double shownPerUnit)
{
    const TFieldRange range = FieldRange(kind);
    return {Scaled(range.Lower, shownPerUnit), Scaled(range.Upper, shownPerUnit)};
}

bool InFieldRange(double value, const TFieldRange &range)
{
    return std::isfinite(value) && value >= range.Lower && value <= range.Upper;
}

void SetFieldKind(TNumericEdit *edit, TFieldKind kind, double shownPerUnit)
{
    const TFieldRange range = FieldRange(kind, shownPerUnit);
    edit->SetAcceptedRange(range.Lower, range.Upper);
    TRangeMark *mark = MarkOf(edit);
    if (!mark)
        mark = new TRangeMark(edit);
    mark->Update();
}

bool ReadTypedNumber(const QString &text, const TFieldRange &range, double &number)
{
    return TNumericEdit::TryStrToFloatAnySep(text.trimmed(), number) && InFieldRange(number, range);
}

QString OutOfRangeNote(const QString &shown, const TFieldRange &range, bool whole)
{
    // The range as a refusal words it, on its second line.
    const QString rangeText =
        TNumericEdit::RefusalMessage(shown, range.Lower, range.Upper, whole).section(QLatin1Char('\n'), 1);
    return AppTexts()
               .Translate(QStringLiteral("FieldStoredOutOfRange"),
                          QString::fromUtf8("La valeur enregistrée « %1 » est hors de la plage de ce champ : "
                                            "elle est gardée telle quelle tant que vous n'en tapez pas "
                                            "une autre."))
               .arg(shown.trimmed()) +
           QLatin1Char('\n') + rangeText;
}

QColor OutOfRangeColour()
{
    return QColor(0xC0, 0, 0);
}

QString FieldOutOfRangeNote(const QWidget *field)
{
    const TRangeMark *mark = MarkOf(field);
    return mark ? mark->Note() : QString();
}
