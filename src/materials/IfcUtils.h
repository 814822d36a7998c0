#pragma once

// Text pieces of an IFC file in the ISO 10303-21 (STEP) clear-text form:
// entity GlobalIds, strings, reals, and the file name a construction is
// saved under.

#include "common/GuidUtils.h"

#include <QString>

// The 22-character IFC compression of a GUID: the 16 bytes in their text
// order as one 128-bit number written in base 64 with the alphabet
// 0-9, A-Z, a-z, "_", "$" (first character 2 bits, then 6 bits each).
QString IfcCompressGuid(const TGUID &guid);

// A STEP string body (without the enclosing quotes): "'" and "\" doubled,
// 128..255 as "\S\" + (code - 128), other characters outside 32..126 as
// "\X2\" + 4 hex digits per UTF-16 unit + "\X0\" so that any text stays a
// valid string.
QString IfcEncodeString(const QString &text);

// "." as decimal separator, rounded half away from zero to `decimals` when
// decimals >= 0, and a trailing "." when the value is integral ("100.").
QString IfcFormatReal(double value, int decimals = -1);

// A bare file name for a construction name: no folder part, reserved and
// control characters replaced by "_", no leading dots or blanks; with the
// ".ifc" extension. "construction.ifc" when nothing usable is left.
QString IfcSafeFileName(const QString &constructionName);
