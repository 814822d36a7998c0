#pragma once

// The one range of typed values of each quantity, wherever it is typed: a
// field of a page or dialog, a cell of a grid.

class QColor;
class QString;
class QWidget;
class TNumericEdit;

// What a number field or cell holds; each kind takes its own range of
// typed values, in the unit named (the upper bounds beyond any real
// building, the lower ones at what the quantity can physically be), and
// the field refuses the rest.
enum class TFieldKind {
    Area,     // m², from 0
    Length,   // m, from 0
    Volume,   // m³, from 0
    Distance, // km, from 0
    Density,  // kg/m³, from 0 (not given)
    Lifespan, // whole years, from 1
    Count,    // whole pieces, from 1
    Floors,   // whole storeys, from 0
    Percent,  // %, 0 to 100
    // %, above 0: a vector that converts nothing delivers nothing (a heat
    // pump passes 100).
    Efficiency,
    // % of a transport leg lost, 0 to 99.
    Loss,
    Fraction,  // 0 to 1
    UValue,    // W/m²K, from 0
    Energy,    // consumption per year, from 0
    Power,     // W/m², Wp/m² or kWp, from 0
    Quantity,  // kg or pieces of a component, from 0
    Pieces,    // pieces, from 0
    Altitude,  // m above sea level
    Latitude,  // degrees
    Longitude, // degrees
    // The air of a building's climate, indoors or out, °C.
    Temperature,
    // A temperature added to the climate's, K.
    TemperatureDifference,
    // How deep an element lies in the ground, m.
    GroundDepth,
    // A layer of a construction, m: from a foil to a massive wall.
    Thickness,
    // A thickness that may be left out (0): a material sold in any
    // thickness, a glazing of unknown thickness.
    OptionalThickness,
    // λ of a material, W/(m·K): from vacuum insulation to copper.
    Conductivity,
    // μ of a material: from still air to a metal foil.
    VapourResistance,
    // Wh/(kg·K), from 0 (not given).
    HeatCapacity,
    // Mechanical fasteners of a layer, each 0 while none is described:
    // their λ in W/(m·K), their number per m², their cross-section in m²
    // and how deep they reach into the insulation in m.
    FastenerConductivity,
    FastenersPerArea,
    FastenerSection,
    FastenerDepth,
    // Losses of a thermal bridge, from 0: one point in W/K, per metre in
    // W/(m·K), and the metres of it per m² of element.
    PointTransmittance,
    LinearTransmittance,
    LengthPerArea,
    // The own mass of a layer, kg/m², from 0 (none).
    MassPerArea,
    // Mean rainfall, mm per day.
    Rainfall,
    // The losses rain flowing under an inverted roof's insulation adds,
    // (W·day)/(m²·K·mm).
    RainLossFactor,
    Number, // any number
};
struct TFieldRange {
    double Lower, Upper;
};
TFieldRange FieldRange(TFieldKind kind);
// The range in a unit shown times the kind's own (a thickness in metres
// shown in cm: 100).
TFieldRange FieldRange(TFieldKind kind, double shownPerUnit);
// The unit a field of the kind shows its numbers in, shown times its own
// (a thickness in metres shown in cm: "cm"); empty for a count, a ratio,
// and a quantity whose unit changes with what it measures.
QString FieldUnit(TFieldKind kind, double shownPerUnit = 1);
bool InFieldRange(double value, const TFieldRange &range);
// The field takes typed numbers of the kind's range, shown times its unit.
// A number the program shows there outside the range (a value stored
// before the range held) is shown as it is and marked, with a tooltip
// saying so, until the user types another.
void SetFieldKind(TNumericEdit *edit, TFieldKind kind, double shownPerUnit = 1);
// The number typed into a field or cell that is no numeric edit (either
// decimal separator); false when the text is no number of the range.
bool ReadTypedNumber(const QString &text, const TFieldRange &range, double &number);
// What a field or cell showing a stored number outside its range says:
// the number as it is stored, with the digits it has rather than those
// shown, in the unit shown; then the range a typed number takes (whole:
// the field takes whole numbers).
QString OutOfRangeNote(double stored, const QString &unit, const TFieldRange &range, bool whole = false);
// The colour of a stored number outside its range, in a field or a cell.
QColor OutOfRangeColour();
// The note a field set by SetFieldKind shows for its value; empty while
// its value lies in its range.
QString FieldOutOfRangeNote(const QWidget *field);
