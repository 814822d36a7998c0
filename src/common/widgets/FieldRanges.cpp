#include "common/widgets/FieldRanges.h"

#include "common/widgets/NumericEdit.h"

#include <QString>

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
        return {0, 100000};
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
    case TFieldKind::Number:
        break;
    }
    return {-inf, inf};
}

void SetFieldKind(TNumericEdit *edit, TFieldKind kind)
{
    const TFieldRange range = FieldRange(kind);
    edit->SetAcceptedRange(range.Lower, range.Upper);
}

bool ReadTypedNumber(const QString &text, const TFieldRange &range, double &number)
{
    return TNumericEdit::TryStrToFloatAnySep(text.trimmed(), number) && std::isfinite(number) &&
           number >= range.Lower && number <= range.Upper;
}
