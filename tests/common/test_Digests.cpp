/*
 * Checks Base64, line splitting, MD5 and SHA-256 against published vectors, against Qt and against
 * each other. The digest functions take a form number: 0 is the raw bytes, 3 the same bytes in
 * hex, and 2 and 1 are the raw and hex forms with every 4-byte group reversed. The usual hex text
 * is form 3 for MD5 but form 1 for SHA-256, as if the raw SHA-256 digest held its words low byte
 * first. Generated data comes from fixed seeds, so a failure repeats on every run.
 */
#include "common/Digests.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    // The same seed gives the same bytes each time, so the length printed by a failing check is
    // enough to rebuild its data.
    QRandomGenerator gen(seed);
    QByteArray out(n, '\0');
    for (auto &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Reverses the bytes of every 4-byte group of a hex text (8 digits each).
QByteArray reverseHexGroups(const QByteArray &hex)
{
    QByteArray out;
    // Takes the digit pairs of each group from last to first: "ba7816bf" gives "bf", "16", "78",
    // "ba", so "bf1678ba". The length should be a multiple of 8.
    for (qsizetype g = 0; g < hex.size(); g += 8)
        for (int b = 3; b >= 0; --b)
            out += hex.mid(g + 2 * b, 2);
    return out;
}

} // namespace

TEST(Base64, EncodesTheStandardVectors)
{
    // The plain texts end at their first zero byte, so no row may contain one. The lengths cover
    // two, one and no padding signs. The last row splits into the six-bit values 63, 63, 59 and
    // 61, which reach the end of the alphabet: "//79".
    const struct {
        const char *plain;
        const char *encoded;
    } rows[] = {
        {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},          {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(EncodeBase64(QByteArray(r.plain)), QString::fromLatin1(r.encoded)) << r.plain;
        EXPECT_EQ(DecodeBase64(QString::fromLatin1(r.encoded)), QByteArray(r.plain)) << r.encoded;
    }
}

TEST(Base64, EmptyInputIsThreeEqualSigns)
{
    EXPECT_EQ(EncodeBase64(QByteArray()), QStringLiteral("==="));
    EXPECT_TRUE(DecodeBase64(QStringLiteral("===")).isEmpty());
    EXPECT_TRUE(DecodeBase64(QString()).isEmpty());
}

TEST(Base64, MatchesQtOnEveryLengthAndRoundTrips)
{
    // Starts at 1 because empty input gives "===" here but an empty text in Qt.
    for (int n = 1; n < 70; ++n) {
        const QByteArray data = randomBytes(n, quint32(n));
        const QString text = EncodeBase64(data);
        EXPECT_EQ(text, QString::fromLatin1(data.toBase64())) << n;
        EXPECT_EQ(DecodeBase64(text), data) << n;
    }
}

TEST(Base64, DecodingIsLenient)
{
    const struct {
        const char16_t *text;
        // For the rows with a character outside the alphabet, the expected bytes come from
        // DecodeBase64 itself, so they only state that it reads like "/", not which bytes result.
        QByteArray bytes;
    } rows[] = {
        // Padding is optional and any number of trailing "=" goes.
        {u"Zg", "f"},
        {u"Zg=====", "f"},
        {u"Zm8", "fo"},
        // Characters outside the alphabet read as "/" (63), a middle "=" too.
        {u"Zm*v", DecodeBase64(QStringLiteral("Zm/v"))},
        {u"Zm=v", DecodeBase64(QStringLiteral("Zm/v"))},
        {u"Zm\u20ACv", DecodeBase64(QStringLiteral("Zm/v"))},
        // A lone final character still gives its six bits: "Z" is 25 -> 100.
        {u"Zm9vZ", QByteArray("foo") + char(100)},
    };
    for (const auto &r : rows)
        EXPECT_EQ(DecodeBase64(QString::fromUtf16(r.text)), r.bytes)
            << QString::fromUtf16(r.text).toStdString();
}

TEST(SplitLines, CutsIntoLinesEachEndedByCrLf)
{
    // The shorter last piece gets its line end too: ten characters at width 4 give pieces of 4, 4
    // and 2.
    EXPECT_EQ(SplitLines(QStringLiteral("abcdefghij"), 4), QStringLiteral("abcd\r\nefgh\r\nij\r\n"));
    // An exact multiple of the width adds no empty line at the end.
    EXPECT_EQ(SplitLines(QStringLiteral("abcdefgh"), 4), QStringLiteral("abcd\r\nefgh\r\n"));
    EXPECT_EQ(SplitLines(QString(), 76), QString());
    // A width of 0 acts as 1, so the cutting still moves forward.
    EXPECT_EQ(SplitLines(QStringLiteral("ab"), 0), QStringLiteral("a\r\nb\r\n"));
}

TEST(DigestToText, GivesTheFourForms)
{
    // Two groups of distinct bytes show that the reversal stays inside each group; reversing the
    // whole digest would start with 08, not 04.
    const TDigest digest = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(DigestToText(digest, 0), digest);
    EXPECT_EQ(DigestToText(digest, 1), QByteArray("0403020108070605"));
    EXPECT_EQ(DigestToText(digest, 2), QByteArray::fromHex("0403020108070605"));
    EXPECT_EQ(DigestToText(digest, 3), QByteArray("0102030405060708"));
    // Unknown form numbers fall back on form 1.
    EXPECT_EQ(DigestToText(digest, 7), DigestToText(digest, 1));
    EXPECT_EQ(DigestToText(digest, -1), DigestToText(digest, 1));
    // Hex is lower case.
    EXPECT_EQ(DigestToText(QByteArray::fromHex("abcdef10"), 3), QByteArray("abcdef10"));
}

TEST(MD5, MatchesTheRfc1321Suite)
{
    const struct {
        const char *text;
        const char *digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(MD5OfString(QByteArray(r.text), 3), QByteArray(r.digest)) << r.text;
        // Form 0 must be the very bytes that form 3 spells out in hex, so one table column serves
        // both checks.
        EXPECT_EQ(MD5OfString(QByteArray(r.text), 0), QByteArray::fromHex(r.digest)) << r.text;
    }
}

TEST(MD5, WordFormGivesTheStateWords)
{
    // MD5 writes its state words low byte first, so reversing each group gives the words as
    // numbers: the usual "d41d8cd9" becomes "d98c1dd4".
    EXPECT_EQ(MD5OfString(QByteArray(), 1), QByteArray("d98c1dd404b2008f980980e97e42f8ec"));
    EXPECT_EQ(MD5OfString(QByteArray("abc"), 1), QByteArray("98500190b04fd23c7d3f96d6727fe128"));
    EXPECT_EQ(MD5OfString(QByteArray("abc"), 2), QByteArray::fromHex("98500190b04fd23c7d3f96d6727fe128"));
}

TEST(SHA256, MatchesTheFips180Vectors)
{
    const struct {
        // A QByteArray, not a plain pointer, so that the million-letter row can be built in place.
        QByteArray text;
        const char *digest;
    } rows[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &r : rows) {
        // The published digest is form 1; form 3 reverses every group.
        EXPECT_EQ(SHA256OfString(r.text, 1), QByteArray(r.digest)) << r.text.left(20).constData();
        EXPECT_EQ(SHA256OfString(r.text, 3), reverseHexGroups(r.digest)) << r.text.left(20).constData();
    }
    // A literal check that does not depend on reverseHexGroups, in case the helper and the code
    // share a mistake.
    EXPECT_TRUE(SHA256OfString(QByteArray("abc"), 3).startsWith("bf1678baeacf018f"));
}

TEST(Digests, AgreeWithQtAcrossBlockBoundaries)
{
    // Lengths around the 55/56/64-byte padding edges and several blocks.
    for (int n = 0; n <= 200; ++n) {
        const QByteArray data = randomBytes(n, quint32(1000 + n));
        // Padding adds one marker byte and an 8-byte length, so 55 bytes just fill a 64-byte block
        // (55 + 1 + 8) and 56 need a second one. Going up to 200 meets this edge again at 119/120
        // and 183/184.
        EXPECT_EQ(MD5OfString(data, 3), QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex()) << n;
        EXPECT_EQ(SHA256OfString(data, 1), QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex())
            << n;
    }
}

TEST(Digests, TextOverloadsHashTheAnsiBytes)
{
    // In the Windows-1252 code page the euro sign is the single byte 80 and the accented e is E9;
    // hashing UTF-8 would use three and two bytes and give another digest. The letter t also ends
    // the hex escape before it.
    EXPECT_EQ(MD5OfString(QStringLiteral(u"\u20ACt\u00E9"), 3), MD5OfString(QByteArray("\x80t\xe9"), 3));
    EXPECT_EQ(SHA256OfString(QStringLiteral(u"\u00E9"), 1), SHA256OfString(QByteArray("\xe9"), 1));
}

TEST(MD5OfFile, EqualsTheDigestOfTheContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sizes on either side of the 8192-byte read blocks.
    for (const int n : {0, 1, 8191, 8192, 8193, 16384, 20000}) {
        const QByteArray data = randomBytes(n, quint32(n));
        const QString name = dir.filePath(QStringLiteral("f%1.bin").arg(n));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), n);
        // Closing flushes the buffered bytes to disk; MD5OfFile opens the file by name and could
        // otherwise miss the end of it.
        f.close();
        EXPECT_EQ(MD5OfFile(name, 1), MD5OfString(data, 1)) << n;
        // Comparing with Qt as well catches an error that MD5OfFile and MD5OfString might share.
        EXPECT_EQ(MD5OfFile(name, 3), QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex()) << n;
    }
}

TEST(MD5OfFile, MissingFileGivesTheDigestOfNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No error is raised for a missing file, and its digest equals that of an empty one, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(MD5OfFile(dir.filePath(QStringLiteral("missing.bin")), 1), MD5OfString(QByteArray(), 1));
    // A folder cannot be read as a file either.
    EXPECT_EQ(MD5OfFile(dir.path(), 3), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}
