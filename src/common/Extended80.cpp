#include "common/Extended80.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Extended80
{

namespace
{

constexpr int ExtBias = 16383;
constexpr uint64_t IntegerBit = uint64_t(1) << 63;

} // namespace

double ToDouble(const unsigned char *Bytes)
{
    uint64_t mant = 0;
    for (int i = 7; i >= 0; --i)
        mant = (mant << 8) | Bytes[i];
    const unsigned se = unsigned(Bytes[8]) | (unsigned(Bytes[9]) << 8);
    const bool negative = (se & 0x8000u) != 0;
    const int exp = int(se & 0x7FFFu);

    if (exp == 0x7FFF) {
        // Only the fraction tells an infinity from a NaN; the integer bit is
        // ignored so that the pseudo forms read as their nearest kin.
        if ((mant & ~IntegerBit) == 0)
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (mant == 0)
        return negative ? -0.0 : 0.0;

    // value = mant * 2^e2; denormals use the exponent of the smallest normal.
    int e2 = (exp == 0 ? 1 : exp) - ExtBias - 63;
    // Normalise (denormals and unnormals alike) so that bit 63 is set.
    const int lead = std::countl_zero(mant);
    mant <<= lead;
    e2 -= lead;
    // Unbiased exponent of the leading bit.
    const int E = e2 + 63;

    // Bits dropped to keep 53 (or fewer for a subnormal result).
    int shift = 11;
    if (E < -1022)
        shift += -1022 - E;
    double result;
    if (shift > 64) {
        result = 0.0;
    } else {
        uint64_t q = shift == 64 ? 0 : mant >> shift;
        const uint64_t rest = shift == 64 ? mant : mant & ((uint64_t(1) << shift) - 1);
        const uint64_t half = uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
        // q has at most 54 significant bits, all exact in a double (2^53
        // after a carry is a power of two); ldexp then scales exactly or
        // overflows to infinity.
        result = std::ldexp(double(q), e2 + shift);
    }
    return negative ? -result : result;
}

double ToDouble(const QByteArray &Data, qsizetype Offset)
{
    if (Offset < 0 || Offset > Data.size() - Size)
        return 0.0;
    return ToDouble(reinterpret_cast<const unsigned char *>(Data.constData()) + Offset);
}

void FromDouble(double Value, unsigned char *Bytes)
{
    const uint64_t bits = std::bit_cast<uint64_t>(Value);
    const bool negative = (bits >> 63) != 0;
    const int exp11 = int((bits >> 52) & 0x7FF);
    const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);

    uint64_t mant = 0;
    int exp = 0;
    if (exp11 == 0x7FF) {
        exp = 0x7FFF;
        mant = frac == 0 ? IntegerBit : (IntegerBit | (uint64_t(1) << 62) | (frac << 11));
    } else if (exp11 == 0) {
        if (frac != 0) {
            // A double subnormal is a normal extended.
            const int p = 63 - std::countl_zero(frac); // position of the leading bit
            mant = frac << (63 - p);
            exp = p - 1074 + ExtBias;
        }
    } else {
        mant = IntegerBit | (frac << 11);
        exp = exp11 - 1023 + ExtBias;
    }
    for (int i = 0; i < 8; ++i) {
        Bytes[i] = static_cast<unsigned char>(mant & 0xFF);
        mant >>= 8;
    }
    const unsigned se = unsigned(exp) | (negative ? 0x8000u : 0u);
    Bytes[8] = static_cast<unsigned char>(se & 0xFF);
    Bytes[9] = static_cast<unsigned char>(se >> 8);
}

QByteArray FromDouble(double Value)
{
    QByteArray out(Size, '\0');
    FromDouble(Value, reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

} // namespace Extended80
