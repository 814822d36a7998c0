/*
 * Converts text between Windows-1252 bytes and UTF-16 with one 32-entry table; outside its range a
 * byte and its code unit have the same number. The whole-text functions loop over the single-unit
 * ones, so a change to the table affects both directions.
 */
#include "Win1252.h"

#include <array>

namespace Win1252
{

namespace
{

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t byteToUnicode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80];
    return char16_t(b);
}

int unicodeToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // The index of the match is the offset from 0x80: U+0178 sits at index 31 and gives 0x9F.
    // U+0080 is not in the table and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QString toUnicode(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = byteToUnicode(static_cast<unsigned char>(data[i]));
    return out;
}

QString toUnicode(const QByteArray &bytes)
{
    return toUnicode(bytes.constData(), bytes.size());
}

QByteArray fromUnicode(const QString &text)
{
    // Each code unit yields at most one byte, so this size suffices; truncate drops the rest.
    QByteArray out(text.size(), Qt::Uninitialized);
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = src[i];
        // A surrogate pair is one character that the code page cannot hold.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF)
            ++i;
        // For a pair, c is still the high surrogate, which has no byte, so the pair becomes a
        // single '?'.
        int b = unicodeToByte(c);
        out[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
    return out;
}

} // namespace Win1252
