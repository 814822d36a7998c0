// Stand-in for the climate generator: fills the output buffer with a
// plausible, deterministic climate of the site so that the program's side of
// the link can be tested. Reals are written as 10-byte x87 extended values.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

void putExtended(unsigned char *p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    const bool negative = (bits >> 63) != 0;
    const int e11 = int((bits >> 52) & 0x7FF);
    const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mant = 0;
    int e = 0;
    if (e11 != 0) { // the stand-in never writes subnormals, infinities or NaNs
        mant = (uint64_t(1) << 63) | (frac << 11);
        e = e11 - 1023 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(mant >> (8 * i));
    const unsigned se = unsigned(e) | (negative ? 0x8000u : 0u);
    p[8] = static_cast<unsigned char>(se & 0xFF);
    p[9] = static_cast<unsigned char>(se >> 8);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) double GetProductVersion()
{
    return 7.3;
}

__attribute__((visibility("default"))) void Calc_QuarDv3(void *buffer, float latitude, float longitude,
                                                         float altitude, float timeZone, int32_t fixed,
                                                         int32_t siteCode, const char *folder)
{
    unsigned char *b = static_cast<unsigned char *>(buffer);
    // Error codes: a latitude off the globe, an unknown site, a missing folder.
    if (latitude < -90 || latitude > 90) {
        putExtended(b, -201);
        return;
    }
    if (siteCode < 0 || siteCode > 13 || folder == nullptr || folder[0] == '\0' || fixed != 1) {
        putExtended(b, -202);
        return;
    }
    const double pi = 3.14159265358979323846;
    const double mean =
        14.0 - 0.006543 * altitude - 0.35 * (latitude - 45.0) + 0.0123 * longitude + 0.01 * timeZone;
    putExtended(b + 0, mean - 19.87654321);
    putExtended(b + 16, mean);
    for (int m = 0; m < 12; ++m) {
        const double phase = std::cos(2 * pi * (m - 0.5) / 12.0); // coldest in January
        const double temp = mean - 9.876543 * phase;
        const double hum = 78.54321 + 8.7654 * phase;
        const double gh = 95.12345 - 70.4321 * phase + 0.5 * siteCode;
        putExtended(b + 32 + 10 * m, temp);
        putExtended(b + 168 + 10 * m, hum);
        putExtended(b + 304 + 10 * m, gh);
        putExtended(b + 440 + 10 * m, gh * (0.9 + 0.6 * phase)); // south
        putExtended(b + 576 + 10 * m, gh * 0.55);                // east
        putExtended(b + 712 + 10 * m, gh * 0.27);                // north
        putExtended(b + 848 + 10 * m, gh * 0.6);                 // west
    }
}

} // extern "C"
