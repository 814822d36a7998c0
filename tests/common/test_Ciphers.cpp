/*
 * Checks the DES string functions and the AES stream functions against known vectors, round trips
 * and failing devices. DES works on whole byte arrays, pads with zeros to 8 bytes, and takes flags
 * for folding long keys and for stripping zeros. AES works between two devices: enciphering writes
 * a 4-byte size and then the zero-padded 16-byte blocks, and deciphering reads that size first but
 * returns whole blocks. The helpers wrap the stream calls in memory buffers, so that most tests
 * can compare plain byte arrays. Both ciphers treat each block on its own and accept keys as bytes
 * or as text.
 */
#include "common/Ciphers.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped vector yields fewer
// bytes, not an error.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(n, '\0');
    for (auto &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Returns the whole stream, size prefix included. The source is copied because QBuffer needs a
// non-const array, and both arrays are declared before the buffers that point to them.
QByteArray aesEncrypt(const QByteArray &plain, const QByteArray &key)
{
    QByteArray src = plain;
    QByteArray dst;
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    AESEncryptStreamSized(in, out, key);
    return dst;
}

// Expects a stream that starts with the size prefix. The result still carries the zero padding, so
// callers compare its first bytes or whole blocks.
QByteArray aesDecrypt(const QByteArray &stream, const QByteArray &key)
{
    QByteArray src = stream;
    QByteArray dst;
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    AESDecryptStreamSized(in, out, key);
    return dst;
}

// The size as the stream stores it, lowest byte first: 200003 is 0x30D43 and becomes 43 0D 03 00.
QByteArray prefix(quint32 n)
{
    const char bytes[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    return QByteArray(bytes, 4);
}

// A buffer whose reads stop at a fixed offset while its size tells the
// whole content, as a truncated or failing file would.
class ShortReadBuffer : public QBuffer
{
  public:
    // The limit is an offset from the start of the data, not a count per read. The array is not
    // owned and must outlive the buffer.
    ShortReadBuffer(QByteArray *data, qint64 limit) : QBuffer(data), m_limit(limit) {}

  protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        // Allows only the bytes left before the limit: with a limit of 20, a read of 16 at
        // position 4 gets all 16, and one at 20 gets none. The outer max keeps the length from
        // going negative once the position is past the limit.
        return QBuffer::readData(data, std::max<qint64>(0, std::min(maxlen, m_limit - pos())));
    }

  private:
    qint64 m_limit;
};

} // namespace

TEST(DES, MatchesPublishedVectors)
{
    const struct {
        const char *key;
        const char *plain;
        const char *cipher;
    } rows[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        // "Now is the time for all " in ECB.
        {"0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",
         "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    };
    for (const auto &r : rows) {
        // The last argument turns key folding on. The 24-byte row shows that blocks are
        // independent: its first 8 bytes are the previous row's plain text and give the same
        // cipher text.
        EXPECT_EQ(DESEncryptString(hex(r.plain), hex(r.key), false), hex(r.cipher)) << r.plain;
        // The third argument strips trailing zeros, the fourth folds the key.
        EXPECT_EQ(DESDecryptString(hex(r.cipher), hex(r.key), false, false), hex(r.plain)) << r.cipher;
    }
}

TEST(DES, PadsWithZerosAndStripsThemOnRequest)
{
    const QByteArray key = hex("133457799BBCDFF1");
    EXPECT_TRUE(DESEncryptString(QByteArray(), key, false).isEmpty());
    EXPECT_TRUE(DESDecryptString(QByteArray(), key, true, false).isEmpty());
    // A full block gets no extra padding block, so the length alone cannot tell whether zeros were
    // added.
    EXPECT_EQ(DESEncryptString(QByteArray(8, 'x'), key, false).size(), 8);

    const QByteArray nine("123456789");
    // Nine bytes fill one block and start a second, hence 16.
    const QByteArray cipher = DESEncryptString(nine, key, false);
    ASSERT_EQ(cipher.size(), 16);
    EXPECT_EQ(cipher, DESEncryptString(nine + QByteArray(7, '\0'), key, false));
    EXPECT_EQ(DESDecryptString(cipher, key, true, false), nine);
    EXPECT_EQ(DESDecryptString(cipher, key, false, false), nine + QByteArray(7, '\0'));

    // Plain data that itself ends in zeros loses them with stripping.
    const QByteArray zeros = QByteArray("ab") + QByteArray(3, '\0');
    EXPECT_EQ(DESDecryptString(DESEncryptString(zeros, key, false), key, true, false), QByteArray("ab"));

    // Cipher text of an odd length is zero-padded before deciphering.
    const QByteArray odd = cipher.left(9);
    EXPECT_EQ(DESDecryptString(odd, key, false, false),
              DESDecryptString(odd + QByteArray(7, '\0'), key, false, false));
}

TEST(DES, FoldsLongKeysModulo255)
{
    // k0 + k8 = 0xF0 + 0x0F = 255 -> 0; k1 + k9 = 0xF0 + 0x11 = 257 -> 2
    // (modulo 256 it would be 1, which DES tells apart: bit 0 alone is parity).
    const QByteArray tenBytes = hex("F0F0030405060708"
                                    "0F11");
    const QByteArray folded = hex("0002030405060708");
    const QByteArray plain("plain text 1234");
    // Folding the ten bytes must equal using the folded key directly, which checks the arithmetic
    // without a separate folding function.
    EXPECT_EQ(DESEncryptString(plain, tenBytes, true), DESEncryptString(plain, folded, false));
    // The 15-byte text gains one zero and loses it again by stripping; the key must be folded on
    // both sides.
    EXPECT_EQ(DESDecryptString(DESEncryptString(plain, tenBytes, true), tenBytes, true, true), plain);

    // Folding walks on in order: byte 16 adds to the already folded byte 0.
    const QByteArray seventeen = hex("0100000000000000"
                                     "0200000000000000"
                                     "03");
    EXPECT_EQ(DESEncryptString(plain, seventeen, true),
              DESEncryptString(plain, hex("0600000000000000"), false));

    // Without folding only the first 8 bytes matter; short keys are not folded.
    const QByteArray sixteen = randomBytes(16, 7);
    EXPECT_EQ(DESEncryptString(plain, sixteen, false), DESEncryptString(plain, sixteen.left(8), false));
    // Shows that the flag has an effect for this key; the fixed seed keeps the outcome stable.
    EXPECT_NE(DESEncryptString(plain, sixteen, true), DESEncryptString(plain, sixteen.left(8), false));
    EXPECT_EQ(DESEncryptString(plain, sixteen.left(8), true),
              DESEncryptString(plain, sixteen.left(8), false));
}

TEST(DES, ShortKeysArePaddedAndTextKeysAreAnsi)
{
    const QByteArray plain("secret");
    EXPECT_EQ(DESEncryptString(plain, QByteArray("abc"), false),
              DESEncryptString(plain, QByteArray("abc") + QByteArray(5, '\0'), false));
    // In the ANSI code page the euro sign is the single byte 0x80, so the text makes exactly 8 key
    // bytes. The literal below is split because a hex escape takes in every hex digit that
    // follows, and "abcdef" would join it.
    EXPECT_EQ(DESEncryptString(plain, QStringLiteral(u"\u20ACabcdefg"), false),
              DESEncryptString(plain,
                               QByteArray("\x80"
                                          "abcdefg"),
                               false));
    // Enciphers with the text key and deciphers with its ANSI bytes, so both overloads must arrive
    // at the same key.
    EXPECT_EQ(DESDecryptString(DESEncryptString(plain, QStringLiteral(u"cl\u00E9"), true),
                               QByteArray("cl\xe9"), true, true),
              plain);
}

TEST(AES, MatchesFips197)
{
    const struct {
        const char *key;
        const char *plain;
        const char *cipher;
    } rows[] = {
        // Appendix C.1 (AES-128) and the worked example of appendix B.
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const auto &r : rows) {
        // The plain text is exactly one block, so the stream is the size 16 followed by the bare
        // vector, with no padding.
        EXPECT_EQ(aesEncrypt(hex(r.plain), hex(r.key)), prefix(16) + hex(r.cipher)) << r.plain;
        EXPECT_EQ(aesDecrypt(prefix(16) + hex(r.cipher), hex(r.key)), hex(r.plain)) << r.cipher;
    }
}

TEST(AES, StreamKeepsTheZeroPadding)
{
    const QByteArray key("0123456789abcdef");
    const QByteArray plain = randomBytes(20, 3);
    const QByteArray stream = aesEncrypt(plain, key);
    // 4 bytes of size plus 20 rounded up to two blocks: 4 + 32 = 36.
    ASSERT_EQ(stream.size(), 36);
    EXPECT_EQ(stream.left(4), prefix(20));
    const QByteArray back = aesDecrypt(stream, key);
    // The stored 20 does not shorten the output; a caller who wants the exact data has to cut it.
    ASSERT_EQ(back.size(), 32);
    EXPECT_EQ(back.left(20), plain);
    EXPECT_EQ(back.mid(20), QByteArray(12, '\0'));

    // Nothing to encipher: only the prefix, and nothing comes back.
    EXPECT_EQ(aesEncrypt(QByteArray(), key), prefix(0));
    EXPECT_TRUE(aesDecrypt(prefix(0), key).isEmpty());
}

TEST(AES, StreamRoundTripsLargeDataBlockByBlock)
{
    const QByteArray key = randomBytes(16, 11);
    // Longer than the internal chunk, not a whole number of blocks, and with
    // equal plain blocks far apart that must encipher alike (ECB).
    QByteArray plain = randomBytes(200003, 5);
    // 65520 and 131088 are multiples of 16, so each copy fills one whole block. Replacing 16 bytes
    // with 16 also keeps the total at 200003.
    plain.replace(65520, 16, plain.mid(0, 16));
    plain.replace(131088, 16, plain.mid(0, 16));
    const QByteArray stream = aesEncrypt(plain, key);
    // 200003 bytes need 12501 blocks, which is 200016 bytes with 13 zeros of padding.
    ASSERT_EQ(stream.size(), 4 + 200016);
    EXPECT_EQ(stream.left(4), prefix(200003));
    // The 4 skips the size prefix. If chunk edges shifted the block boundaries, these equal blocks
    // would no longer match.
    EXPECT_EQ(stream.mid(4 + 65520, 16), stream.mid(4, 16));
    EXPECT_EQ(stream.mid(4 + 131088, 16), stream.mid(4, 16));
    const QByteArray back = aesDecrypt(stream, key);
    EXPECT_EQ(back, plain + QByteArray(13, '\0'));
}

TEST(AES, KeyTextIsCutOrPaddedTo16Bytes)
{
    const QByteArray plain("some table content");
    const QByteArray twenty("abcdefghijklmnopqrst");
    EXPECT_EQ(aesEncrypt(plain, twenty), aesEncrypt(plain, twenty.left(16)));
    EXPECT_EQ(aesEncrypt(plain, QByteArray("abcde")),
              aesEncrypt(plain, QByteArray("abcde") + QByteArray(11, '\0')));
    // Guards the comparisons above: they would also hold if the key were ignored.
    EXPECT_NE(aesEncrypt(plain, QByteArray("abcde")), aesEncrypt(plain, QByteArray("abcdf")));

    // A text key goes through the ANSI code page.
    QByteArray src = plain, dst;
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    // The accented letter becomes E9 and the euro sign 80, one byte each, before the padding to
    // 16.
    AESEncryptStreamSized(in, out, QStringLiteral(u"cl\u00E9\u20AC"));
    EXPECT_EQ(dst, aesEncrypt(plain, QByteArray("cl\xe9\x80")));
}

TEST(AES, EncipherWritesAtTheDestinationPositionAndReadsTheWholeSource)
{
    const QByteArray key("k");
    QByteArray src("0123456789"), dst("HEAD");
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    in.seek(7); // the source is always read from its start
    out.open(QIODevice::ReadWrite);
    out.seek(4);
    AESEncryptStreamSized(in, out, key);
    // The result must contain all ten source bytes despite the seek to 7, and the four bytes
    // already in the destination must survive.
    EXPECT_EQ(dst, QByteArray("HEAD") + aesEncrypt(src, key));
}

TEST(AES, DecipherReadsFromTheCurrentPosition)
{
    const QByteArray key("key text");
    const QByteArray plain = randomBytes(32, 9);
    QByteArray src = QByteArray("junk") + aesEncrypt(plain, key);
    QByteArray dst;
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    // Unlike enciphering, deciphering does not rewind, so a stream can sit inside a larger one.
    // From position 0 the four bytes of "junk" would be taken as the size.
    in.seek(4);
    out.open(QIODevice::WriteOnly);
    AESDecryptStreamSized(in, out, key);
    EXPECT_EQ(dst, plain);
}

TEST(AES, DecipherWritesNothingForAnEmptyOrNegativeSize)
{
    const QByteArray key("key");
    // One block of cipher text without its size, so that different sizes can be put in front of
    // the same data.
    const QByteArray body = aesEncrypt(QByteArray(16, 'a'), key).mid(4);
    EXPECT_TRUE(aesDecrypt(prefix(0) + body, key).isEmpty());
    // The size is read as a signed 32-bit number: 0xFFFFFFFF is -1, and 0x80000000 below is the
    // lowest negative value.
    EXPECT_TRUE(aesDecrypt(prefix(0xFFFFFFFFu) + body, key).isEmpty());
    EXPECT_TRUE(aesDecrypt(prefix(0x80000000u) + body, key).isEmpty());
    // A positive size without cipher text.
    EXPECT_TRUE(aesDecrypt(prefix(16), key).isEmpty());
    // The size only gates the output: a small one does not cut it.
    EXPECT_EQ(aesDecrypt(prefix(1) + body, key), QByteArray(16, 'a'));
}

TEST(AES, DecipherRejectsPartialBlocksBeforeWriting)
{
    const QByteArray key("key");
    const QByteArray stream = aesEncrypt(randomBytes(32, 1), key);
    // 20 bytes of cipher text after the prefix.
    QByteArray src = stream.left(4 + 20), dst;
    QBuffer in(&src), out(&dst);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    try {
        // 20 bytes are one block and 4 left over. The length is checked up front, so even the
        // complete first block is not written.
        AESDecryptStreamSized(in, out, key);
        FAIL() << "no EAESError";
    } catch (const EAESError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid buffer size for decryption"));
    }
    EXPECT_TRUE(dst.isEmpty());
}

TEST(AES, ShortReadsAndWritesRaiseStreamErrors)
{
    const QByteArray key("key");
    const QByteArray plain = randomBytes(48, 2);
    const QByteArray stream = aesEncrypt(plain, key);

    // Runs one call and checks both the exception type and its text. ADD_FAILURE does not end the
    // test, so the later blocks still run.
    auto expectStreamError = [](auto &&call, const char *message) {
        try {
            call();
            ADD_FAILURE() << "no EStreamError";
        } catch (const EStreamError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(message));
        }
    };

    { // Fewer than 4 bytes for the size.
        // The explicit length keeps the zero byte, which would otherwise end the literal after one
        // byte.
        QByteArray src("\x10\0", 2), dst;
        QBuffer in(&src), out(&dst);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        expectStreamError([&] { AESDecryptStreamSized(in, out, key); }, "Stream read error");
    }
    { // The source fails after one block: that block stays written.
        QByteArray src = stream, dst;
        // Lets the prefix and one block through, while size() still reports all 52 bytes. The
        // length check therefore passes and the error comes from the second block's read.
        ShortReadBuffer in(&src, 4 + 16);
        QBuffer out(&dst);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        expectStreamError([&] { AESDecryptStreamSized(in, out, key); }, "Stream read error");
        EXPECT_EQ(dst, plain.left(16));
    }
    { // The same while enciphering: prefix and the first block are kept.
        QByteArray src = plain, dst;
        // No prefix on this side, so the limit is just one block.
        ShortReadBuffer in(&src, 16);
        QBuffer out(&dst);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        expectStreamError([&] { AESEncryptStreamSized(in, out, key); }, "Stream read error");
        // The prefix holds the full 48, although only 16 bytes were enciphered: it is written
        // before the data and not corrected after a failure.
        EXPECT_EQ(dst, stream.left(4 + 16));
    }
    { // A destination that takes nothing.
        QByteArray src = plain, dst;
        QBuffer in(&src), out(&dst);
        in.open(QIODevice::ReadOnly);
        // Opened for reading only, so QBuffer refuses every write.
        out.open(QIODevice::ReadOnly);
        expectStreamError([&] { AESEncryptStreamSized(in, out, key); }, "Stream write error");
    }
    {
        QByteArray src = stream, dst;
        QBuffer in(&src), out(&dst);
        in.open(QIODevice::ReadOnly);
        // The source is complete here, so only the refused write can raise the error.
        out.open(QIODevice::ReadOnly);
        expectStreamError([&] { AESDecryptStreamSized(in, out, key); }, "Stream write error");
    }
}
