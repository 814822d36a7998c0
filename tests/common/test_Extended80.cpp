#include "common/Extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{

QByteArray ext(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

// Mantissa (with its integer bit) and sign/exponent word.
QByteArray ext(uint64_t mant, unsigned se)
{
    QByteArray b(10, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((mant >> (8 * i)) & 0xFF);
    b[8] = char(se & 0xFF);
    b[9] = char(se >> 8);
    return b;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(Extended80, KnownEncodings)
{
    struct Row {
        double value;
        QByteArray bytes;
    };
    const Row rows[] = {
        {0.0, ext({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0, ext({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {1.0, ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-2.0, ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {0.5, ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
        {100.0, ext({0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0x40})},
        {std::numeric_limits<double>::infinity(), ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {-std::numeric_limits<double>::infinity(), ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
        // The smallest double subnormal is a normal extended: 2^-1074.
        {std::numeric_limits<double>::denorm_min(), ext(uint64_t(1) << 63, 16383 - 1074)},
        {DBL_MAX, ext(~uint64_t(0) << 11, 16383 + 1023)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(Extended80::FromDouble(r.value).toHex(), r.bytes.toHex());
        EXPECT_TRUE(sameBits(Extended80::ToDouble(r.bytes, 0), r.value));
    }
}

TEST(Extended80, NaNStaysNaN)
{
    const QByteArray b = Extended80::FromDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(uchar(b[9]) & 0x7F, 0x7F);
    EXPECT_TRUE(std::isnan(Extended80::ToDouble(b, 0)));
    // Pseudo-NaN (integer bit clear, fraction set) is still a NaN.
    EXPECT_TRUE(std::isnan(Extended80::ToDouble(ext(1, 0x7FFF), 0)));
}

TEST(Extended80, RoundsToNearestEven)
{
    const uint64_t one = uint64_t(1) << 63;
    // 1 + 2^-53 is half-way between 1 and the next double: ties to even (1).
    EXPECT_EQ(Extended80::ToDouble(ext(one | (uint64_t(1) << 10), 16383), 0), 1.0);
    // Just above half-way rounds up.
    EXPECT_EQ(Extended80::ToDouble(ext(one | (uint64_t(1) << 10) | 1, 16383), 0), 1.0 + DBL_EPSILON);
    // 1 + 3 * 2^-53: half-way with an odd lower neighbour rounds up.
    EXPECT_EQ(Extended80::ToDouble(ext(one | (uint64_t(3) << 10), 16383), 0), 1.0 + 2 * DBL_EPSILON);
    // All mantissa bits set rounds up to the next power of two.
    EXPECT_EQ(Extended80::ToDouble(ext(~uint64_t(0), 16383), 0), 2.0);
}

TEST(Extended80, OutOfDoubleRange)
{
    const uint64_t one = uint64_t(1) << 63;
    // Largest extended exponent that is not special: far beyond DBL_MAX.
    EXPECT_EQ(Extended80::ToDouble(ext(one, 0x7FFE), 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Extended80::ToDouble(ext(one, 0xFFFE), 0), -std::numeric_limits<double>::infinity());
    // DBL_MAX rounded up by a hair overflows.
    EXPECT_EQ(Extended80::ToDouble(ext(~uint64_t(0), 16383 + 1023), 0),
              std::numeric_limits<double>::infinity());
    // Tiny values: extended denormals and normals far below 2^-1074.
    EXPECT_TRUE(sameBits(Extended80::ToDouble(ext(1, 0x0000), 0), 0.0));
    EXPECT_TRUE(sameBits(Extended80::ToDouble(ext(one, 0x8001), 0), -0.0));
    // 2^-1075 is half of the smallest subnormal: ties to even gives 0; a hair more gives it.
    EXPECT_EQ(Extended80::ToDouble(ext(one, 16383 - 1075), 0), 0.0);
    EXPECT_EQ(Extended80::ToDouble(ext(one | 1, 16383 - 1075), 0), std::numeric_limits<double>::denorm_min());
    // 2^-1030 is a subnormal double, exact.
    EXPECT_EQ(Extended80::ToDouble(ext(one, 16383 - 1030), 0), std::ldexp(1.0, -1030));
    // An unnormal (integer bit clear, exponent set) reads by its value.
    EXPECT_EQ(Extended80::ToDouble(ext(uint64_t(1) << 62, 16383), 0), 0.5);
}

TEST(Extended80, ShortBufferReadsZero)
{
    const QByteArray b = Extended80::FromDouble(3.5);
    EXPECT_EQ(Extended80::ToDouble(b, 0), 3.5);
    EXPECT_EQ(Extended80::ToDouble(b, 1), 0.0);
    EXPECT_EQ(Extended80::ToDouble(b.left(9), 0), 0.0);
    EXPECT_EQ(Extended80::ToDouble(b, -1), 0.0);
}

TEST(Extended80, RoundTripOfRandomDoubles)
{
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(rng());
        const double back = Extended80::ToDouble(Extended80::FromDouble(d), 0);
        if (std::isnan(d))
            EXPECT_TRUE(std::isnan(back));
        else
            ASSERT_TRUE(sameBits(d, back)) << d;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Where the compiler's long double is the x87 format, it is the reference.
TEST(Extended80, AgreesWithNativeLongDouble)
{
    static_assert(LDBL_MANT_DIG == 64);
    std::mt19937_64 rng(777);
    for (int i = 0; i < 20000; ++i) {
        unsigned char raw[16] = {};
        const uint64_t m = rng();
        const unsigned se = unsigned(rng() & 0xFFFF);
        std::memcpy(raw, &m, 8);
        raw[8] = uchar(se & 0xFF);
        raw[9] = uchar(se >> 8);
        // Keep to encodings the FPU accepts: integer bit set unless exponent 0.
        if ((se & 0x7FFF) != 0)
            raw[7] |= 0x80;
        long double ld;
        std::memcpy(&ld, raw, 10);
        const double expected = double(ld);
        const double got = Extended80::ToDouble(raw);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            ASSERT_TRUE(sameBits(expected, got))
                << QByteArray(reinterpret_cast<char *>(raw), 10).toHex().constData();

        const double d = std::bit_cast<double>(rng());
        if (std::isnan(d))
            continue;
        long double native = d;
        unsigned char mine[10];
        Extended80::FromDouble(d, mine);
        ASSERT_EQ(std::memcmp(&native, mine, 10), 0);
    }
}
#endif
