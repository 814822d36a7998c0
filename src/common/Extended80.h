#pragma once

// The 80-bit extended real of the x87 (10 bytes, little-endian: a 64-bit
// mantissa with an explicit integer bit, then sign and 15-bit exponent),
// as it is stored inside some binary files, converted to and from double.
//
// double -> extended is exact. extended -> double rounds to nearest, ties to
// even; values beyond the double range become infinities, values below it
// become subnormals or a signed zero. Infinities and NaNs keep their kind.
// Encodings the x87 itself rejects (pseudo-NaNs, pseudo-infinities,
// unnormals) are read by their mathematical value where they have one and as
// a NaN otherwise, so no input byte pattern can fail.

#include <QByteArray>

#include <cstdint>

namespace Extended80
{

inline constexpr int Size = 10;

// Reads the 10 bytes at Bytes.
double ToDouble(const unsigned char *Bytes);
// Reads 10 bytes at Offset of Data; 0 when they are not all there.
double ToDouble(const QByteArray &Data, qsizetype Offset);

// Writes 10 bytes at Bytes.
void FromDouble(double Value, unsigned char *Bytes);
// The 10 bytes of Value.
QByteArray FromDouble(double Value);

} // namespace Extended80
