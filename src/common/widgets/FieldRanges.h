#pragma once

// The one range of typed values of each quantity, wherever it is typed: a
// field of a page or dialog, a cell of a grid.

class QString;
class TNumericEdit;

// What a number field or cell holds; each kind takes its own range of
// typed values (in shown units, the upper bounds beyond any real building),
// and the field refuses the rest.
enum class TFieldKind {
    Area,       // m², from 0
    Length,     // m, from 0
    Volume,     // m³, from 0
    Distance,   // km, from 0
    Density,    // kg/m³, from 0
    Lifespan,   // whole years, from 1
    Count,      // whole pieces, from 1
    Floors,     // whole storeys, from 0
    Percent,    // %, 0 to 100
    Efficiency, // %, from 0 (a heat pump passes 100)
    Loss,       // % of a transport leg lost, 0 to 99
    Fraction,   // 0 to 1
    UValue,     // W/m²K, from 0
    Energy,     // consumption per year, from 0
    Power,      // W/m², Wp/m² or kWp, from 0
    Quantity,   // kg or pieces of a component, from 0
    Pieces,     // pieces, from 0
    Altitude,   // m above sea level
    Number,     // any number
};
struct TFieldRange {
    double Lower, Upper;
};
TFieldRange FieldRange(TFieldKind kind);
void SetFieldKind(TNumericEdit *edit, TFieldKind kind);
// The number typed into a field or cell that is no numeric edit (either
// decimal separator); false when the text is no number of the range.
bool ReadTypedNumber(const QString &text, const TFieldRange &range, double &number);
