#include "common/widgets/FieldRanges.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QToolTip>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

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

// A number as a field or cell shows it, without the last digits that a
// change of unit or the sums of a calculation leave behind (0.005 cm, not
// 0.005000000000000001).
double WithoutNoise(double number)
{
    return std::isfinite(number) ? QString::number(number, 'g', 15).toDouble() : number;
}

// The note of a number outside its range, the number already quoted.
QString NoteOf(const QString &quoted, const TFieldRange &range, bool whole)
{
    // The range as a refusal words it, on its second line.
    const QString rangeText =
        TNumericEdit::RefusalMessage(quoted, range.Lower, range.Upper, whole).section(QLatin1Char('\n'), 1);
    return AppTexts()
               .Translate(QStringLiteral("FieldStoredOutOfRange"),
                          QString::fromUtf8("La valeur enregistrée « %1 » est hors de la plage de ce champ : "
                                            "elle est gardée telle quelle tant que vous n'en tapez pas "
                                            "une autre."))
               .arg(quoted) +
           QLatin1Char('\n') + rangeText;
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
    void SetUnit(const QString &unit) { FUnit = unit; }
    void Update()
    {
        // What the user types is the refusal's matter; what the program
        // shows stands as it is, also typed again as it stands. The number
        // is judged as the program gave it, not as the field rounds it.
        const QString text = FEdit->text();
        const TFieldRange range{FEdit->AcceptedLower(), FEdit->AcceptedUpper()};
        const bool whole = FEdit->ValueType() == TNumericEdit::vtInteger;
        double given = 0;
        const bool known = FEdit->ShownByProgram(given);
        const bool shown = (known || !FEdit->isModified() || text == FMarked) && !text.trimmed().isEmpty();
        const double stored = WithoutNoise(given * (FEdit->ScaleValue() == 0 ? 1 : FEdit->ScaleValue()));
        const bool outside = known ? !InFieldRange(stored, range) : shown && !FEdit->IsAccepted(text);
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
        FNote = known ? OutOfRangeNote(stored, FUnit, range, whole) : NoteOf(text.trimmed(), range, whole);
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
    QString FNote, FMarked, FUnit;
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

QString FieldUnit(TFieldKind kind, double shownPerUnit)
{
    const auto scaled = [shownPerUnit](std::initializer_list<std::pair<double, const char *>> units) {
        for (const auto &[factor, unit] : units)
            if (shownPerUnit == factor)
                return QString::fromUtf8(unit);
        return QString();
    };
    switch (kind) {
    case TFieldKind::Length:
    case TFieldKind::Altitude:
    case TFieldKind::GroundDepth:
    case TFieldKind::Thickness:
    case TFieldKind::OptionalThickness:
    case TFieldKind::FastenerDepth:
        return scaled({{1, "m"}, {100, "cm"}, {1000, "mm"}});
    case TFieldKind::Area:
    case TFieldKind::FastenerSection:
        return scaled({{1, "m²"}, {10000, "cm²"}, {1000000, "mm²"}});
    case TFieldKind::Fraction:
        return scaled({{100, "%"}});
    case TFieldKind::Volume:
        return scaled({{1, "m³"}});
    case TFieldKind::Distance:
        return scaled({{1, "km"}});
    case TFieldKind::Density:
        return scaled({{1, "kg/m³"}});
    case TFieldKind::Percent:
    case TFieldKind::Efficiency:
    case TFieldKind::Loss:
        return scaled({{1, "%"}});
    case TFieldKind::UValue:
        return scaled({{1, "W/(m²·K)"}});
    case TFieldKind::Latitude:
    case TFieldKind::Longitude:
        return scaled({{1, "°"}});
    case TFieldKind::Temperature:
        return scaled({{1, "°C"}});
    case TFieldKind::TemperatureDifference:
        return scaled({{1, "K"}});
    case TFieldKind::Conductivity:
    case TFieldKind::FastenerConductivity:
    case TFieldKind::LinearTransmittance:
        return scaled({{1, "W/(m·K)"}});
    case TFieldKind::HeatCapacity:
        return scaled({{1, "Wh/(kg·K)"}});
    case TFieldKind::PointTransmittance:
        return scaled({{1, "W/K"}});
    case TFieldKind::LengthPerArea:
        return scaled({{1, "m/m²"}});
    case TFieldKind::MassPerArea:
        return scaled({{1, "kg/m²"}});
    case TFieldKind::Lifespan:
    case TFieldKind::Count:
    case TFieldKind::Floors:
    case TFieldKind::Energy:
    case TFieldKind::Power:
    case TFieldKind::Quantity:
    case TFieldKind::Pieces:
    case TFieldKind::VapourResistance:
    case TFieldKind::FastenersPerArea:
    case TFieldKind::Rainfall:
    case TFieldKind::RainLossFactor:
    case TFieldKind::Number:
        break;
    }
    return {};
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
    mark->SetUnit(FieldUnit(kind, shownPerUnit));
    mark->Update();
}

bool ReadTypedNumber(const QString &text, const TFieldRange &range, double &number)
{
    return TNumericEdit::TryStrToFloatAnySep(text.trimmed(), number) && InFieldRange(number, range);
}

QString OutOfRangeNote(double stored, const QString &unit, const TFieldRange &range, bool whole)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double number = WithoutNoise(stored);
    // Digits after the point as many as it has; a number too large or too
    // small for them in powers of ten.
    const double size = std::fabs(number);
    const bool powers = std::isfinite(number) && (size >= 1e15 || (size > 0 && size < 1e-9));
    QString quoted = locale.toString(number, powers ? 'g' : 'f', QLocale::FloatingPointShortest);
    if (!unit.isEmpty())
        quoted += QLatin1Char(' ') + unit;
    return NoteOf(quoted, range, whole);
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
