#pragma once

// The unit and divisor texts of the indicators as charts, gauges and grid
// titles show them, from the installed indicator source and LCA translator
// (meImpacts/LCAIndicatorSource.h), so that they read the same as the
// reference data module's own texts and tests can install fakes.

#include "meImpacts/LCATypes.h"

#include <QString>

// Both: "byM2y" ("m²a") in the short form, else "byM2year" ("m²an"); per m²
// only: "byM2" ("m²"); per year only: "byY" ("an") short, else "byYear"
// ("a"); neither: empty.
QString UnitDivisorText(bool perM2, bool perYear, bool shortYear);

// The indicator's unit, followed by "/" and the divisor text when there is
// one; in square brackets unless skipBrackets. Empty unit for a position
// that holds no indicator.
QString IndicatorUnitText(TIndPos position, bool perM2, bool perYear, bool skipBrackets, bool shortYear);

// The indicator's abbreviation, a blank and its bracketed unit.
QString IndicatorNameAndUnit(TIndPos position, bool perM2, bool perYear, bool shortYear);

// The position 1..4 of the current indicator with that abbreviation (case
// ignored); false when none of the four has it.
bool IndicatorPosOf(const QString &abbreviation, TIndPos &position);
