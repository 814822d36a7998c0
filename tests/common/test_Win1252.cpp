/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, for whole
 * strings and single characters.
 */
#include "common/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, EveryByteRoundTrips)
{
    QByteArray all;
    // The counter is an int because an unsigned char could never reach 256 to end the loop.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Win1252::toUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Win1252::fromUnicode(text), all);
}

TEST(Win1252, MapsTheSpecialRange)
{
    // 0x81 has no character in the code page and maps to U+0081, so it survives a round trip.
    struct Row {
        unsigned char byte;
        char16_t unicode;
    } rows[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0x41, 'A'}, {0x81, 0x0081}};
    for (const auto &r : rows) {
        EXPECT_EQ(Win1252::byteToUnicode(r.byte), r.unicode) << int(r.byte);
        EXPECT_EQ(Win1252::unicodeToByte(r.unicode), int(r.byte)) << int(r.byte);
    }
}

TEST(Win1252, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Win1252::fromUnicode(QStringLiteral(u"a\u0101b")), QByteArray("a?b"));
    // A character beyond the BMP is one '?', not two.
    EXPECT_EQ(Win1252::fromUnicode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}
