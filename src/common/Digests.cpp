/*
 * Converts bytes to Base64 text and back, cuts text into CR LF lines, and computes MD5 and SHA-256
 * digests. For a digest, update() may run many times and finish() once: BlockHasher gathers
 * 64-byte blocks and hands each to the derived class's compress(), which folds it into the state
 * words. finish() pads the message, writes the state words out as bytes, and DigestToText then
 * gives them the requested form. finish() does not restore the starting state, so each digest
 * needs a new hasher object.
 */
#include "common/Digests.h"

#include "common/FileUtils.h"
#include "common/Win1252.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each Latin-1 code unit; anything outside the alphabet reads as 63,
// which is how the existing files were decoded (a stray "=" included).
constexpr std::array<uint8_t, 256> makeBase64Values()
{
    std::array<uint8_t, 256> values{};
    // This fill must come first. The second loop then overwrites the alphabet's own entries, so
    // "A" becomes 0 while "=" keeps 63.
    for (auto &v : values)
        v = 63;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<uint8_t>(i);
    return values;
}
constexpr std::array<uint8_t, 256> kBase64Values = makeBase64Values();

// Both rotations need n from 1 to 31, because shifting a 32-bit value by 32 is undefined. The
// amounts used by the digests run from 2 to 25.
inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}
inline uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

// Building the word byte by byte makes the result independent of the machine's byte order and lets
// the block start at any address. Bytes 01 02 03 04 give 0x04030201 here and 0x01020304 in loadBE.
inline uint32_t loadLE(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t loadBE(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void storeLE(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Shared buffering of the two Merkle-Damgard digests: 64-byte blocks and a
// 64-bit bit count; only the count's byte order differs between them.
template <typename Derived> class BlockHasher
{
  public:
    // Between calls m_used stays below 64, because a full buffer is compressed at once;
    // padAndFinish relies on this for room for its marker byte. With 60 bytes held and 10
    // arriving, 4 complete the block, which is compressed, and the other 6 start the next one.
    void update(const unsigned char *data, size_t len)
    {
        // Counted before len is reduced below, since the padding must record the length of the
        // whole message.
        m_total += len;
        if (m_used > 0) {
            const size_t take = std::min(len, size_t(64) - m_used);
            std::memcpy(m_buffer + m_used, data, take);
            m_used += take;
            data += take;
            len -= take;
            // The input ran out before the block was full, so nothing may be compressed yet.
            if (m_used < 64)
                return;
            static_cast<Derived *>(this)->compress(m_buffer);
            m_used = 0;
        }
        // Whole blocks are compressed straight from the caller's memory, without passing through
        // m_buffer.
        while (len >= 64) {
            static_cast<Derived *>(this)->compress(data);
            data += 64;
            len -= 64;
        }
        if (len > 0) {
            std::memcpy(m_buffer, data, len);
            m_used = len;
        }
    }
    void update(const QByteArray &data)
    {
        update(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    }

  protected:
    // Ends the message with a 0x80 byte, zeros up to offset 56 and the bit count in the last 8
    // bytes. A 3-byte message puts 0x80 at index 3, zeros at 4 to 55 and the count 24 at 56 to 63,
    // all in one block.
    void padAndFinish(bool bigEndianLength)
    {
        // The padding goes directly into the buffer, not through update(), so m_total holds
        // message bytes only.
        const uint64_t bits = uint64_t(m_total) * 8;
        m_buffer[m_used++] = 0x80;
        // The marker left no room for the 8-byte count, so this block is closed with zeros and the
        // count goes into another. With 55 bytes held m_used becomes 56 and one block is enough;
        // with 56 held it becomes 57 and two are needed.
        if (m_used > 56) {
            std::memset(m_buffer + m_used, 0, 64 - m_used);
            static_cast<Derived *>(this)->compress(m_buffer);
            m_used = 0;
        }
        std::memset(m_buffer + m_used, 0, 56 - m_used);
        for (int i = 0; i < 8; ++i) {
            // For a count of 24, the byte 0x18 lands at index 63 in big-endian order and at index
            // 56 in little-endian order.
            const int shift = bigEndianLength ? 56 - 8 * i : 8 * i;
            m_buffer[56 + i] = static_cast<unsigned char>(bits >> shift);
        }
        static_cast<Derived *>(this)->compress(m_buffer);
        m_used = 0;
    }

  private:
    unsigned char m_buffer[64] = {};
    size_t m_used = 0;
    uint64_t m_total = 0;
};

class Md5 : public BlockHasher<Md5>
{
  public:
    TDigest finish()
    {
        padAndFinish(false);
        TDigest out(16, '\0');
        auto *p = reinterpret_cast<unsigned char *>(out.data());
        for (int i = 0; i < 4; ++i)
            storeLE(p + 4 * i, m_state[i]);
        return out;
    }

    // Public because BlockHasher calls it through a cast to the derived type. It reads exactly 64
    // bytes and leaves the block unchanged.
    void compress(const unsigned char *block)
    {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = loadLE(block + 4 * i);
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        // Unrolled: the library cache digests every source file at each
        // start, and the rolled loop with its round tests costs twice as much.
        rounds(a, b, c, d, m, std::make_index_sequence<16>());
        // Adding the old state to the new registers chains the blocks: each result depends on
        // every block before it, so blocks must arrive in message order.
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
    }

  private:
    static constexpr uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

    // One MD5 step, with its round chosen at compile time from I. f mixes b, c and d, and g picks
    // the message word: step 16 reads word (5 * 16 + 1) & 15 = 1, and step 17 reads word 6. In the
    // first round f takes each bit from c where b has a 1, and from d elsewhere.
    template <int I> static void step(uint32_t &a, uint32_t b, uint32_t c, uint32_t d, const uint32_t *m)
    {
        uint32_t f;
        int g;
        if constexpr (I < 16) {
            f = d ^ (b & (c ^ d));
            g = I;
        } else if constexpr (I < 32) {
            f = c ^ (d & (b ^ c));
            g = (5 * I + 1) & 15;
        } else if constexpr (I < 48) {
            f = b ^ c ^ d;
            g = (3 * I + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * I) & 15;
        }
        // The sums are meant to wrap modulo 2^32, which uint32_t guarantees.
        a = b + rotl(a + f + K[I] + m[g], S[I]);
    }
    // Four steps, each updating the next register of a, d, c, b in turn.
    template <int I> static void quad(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d, const uint32_t *m)
    {
        step<I>(a, b, c, d, m);
        step<I + 1>(d, a, b, c, m);
        step<I + 2>(c, d, a, b, m);
        step<I + 3>(b, c, d, a, m);
    }
    // Expands to quad<0>, quad<4> and so on up to quad<60>. The comma fold runs them strictly left
    // to right, which matters because each quad continues from the registers the previous one
    // left.
    template <std::size_t... Q>
    static void rounds(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d, const uint32_t *m,
                       std::index_sequence<Q...>)
    {
        (quad<int(Q) * 4>(a, b, c, d, m), ...);
    }

    uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

class Sha256 : public BlockHasher<Sha256>
{
  public:
    TDigest finish()
    {
        padAndFinish(true);
        // The program's digest holds the state words least significant byte
        // first; stored signatures were computed over that form.
        TDigest out(32, '\0');
        auto *p = reinterpret_cast<unsigned char *>(out.data());
        for (int i = 0; i < 8; ++i)
            storeLE(p + 4 * i, m_state[i]);
        return out;
    }

    // Reads the block as big-endian words, although finish() writes the state little-endian; the
    // two orders are independent and both must stay.
    void compress(const unsigned char *block)
    {
        static constexpr uint32_t K[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = loadBE(block + 4 * i);
        // Stretches the 16 message words to 64, each built from earlier ones: w[16] uses w[0],
        // w[1], w[9] and w[14]. The loop must therefore run upwards.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t S1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            // ch takes each bit from f where e has a 1 and from g elsewhere; maj below takes the
            // value that at least two of a, b and c share.
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = h + S1 + ch + K[i] + w[i];
            const uint32_t S0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = S0 + maj;
            // The registers move down one place starting from the last, so each assignment still
            // reads a value from before this round. t1 and t2 are computed beforehand for the same
            // reason.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        m_state[5] += f;
        m_state[6] += g;
        m_state[7] += h;
    }

  private:
    uint32_t m_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

} // namespace

// Packs three bytes into 24 bits and emits them as four 6-bit indexes: "Man" gives "TWFu". The
// "===" for empty input decodes back to no data, because DecodeBase64 strips trailing "=".
QString EncodeBase64(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("===");
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    QString out;
    // Rounds up to whole groups, so 4 bytes reserve 8 characters.
    out.reserve((n + 2) / 3 * 4);
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
        out += QLatin1Char(kBase64Alphabet[(v >> 18) & 63]);
        out += QLatin1Char(kBase64Alphabet[(v >> 12) & 63]);
        out += QLatin1Char(kBase64Alphabet[(v >> 6) & 63]);
        out += QLatin1Char(kBase64Alphabet[v & 63]);
    }
    const qsizetype rest = n - i;
    // The absent bytes count as zero bits and their characters become "=": "Ma" gives "TWE=" and
    // "M" gives "TQ==".
    if (rest == 2) {
        const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
        out += QLatin1Char(kBase64Alphabet[(v >> 18) & 63]);
        out += QLatin1Char(kBase64Alphabet[(v >> 12) & 63]);
        out += QLatin1Char(kBase64Alphabet[(v >> 6) & 63]);
        out += QLatin1Char('=');
    } else if (rest == 1) {
        const uint32_t v = uint32_t(p[i]) << 16;
        out += QLatin1Char(kBase64Alphabet[(v >> 18) & 63]);
        out += QLatin1Char(kBase64Alphabet[(v >> 12) & 63]);
        out += QLatin1String("==");
    }
    return out;
}

QByteArray DecodeBase64(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char('='))
        --n;
    // Code units of 256 and above lie outside the table, so they get the same 63 as other foreign
    // characters without being used as an index.
    auto value = [&text](qsizetype i) -> uint32_t {
        const char16_t c = text.at(i).unicode();
        return c < 256 ? kBase64Values[c] : 63;
    };
    QByteArray out;
    out.reserve(n / 4 * 3 + 3);
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t v = (value(i) << 18) | (value(i + 1) << 12) | (value(i + 2) << 6) | value(i + 3);
        out += char(v >> 16);
        out += char(v >> 8);
        out += char(v);
    }
    // With the padding stripped, the leftover length alone tells how many bytes remain: three
    // characters hold two bytes and two hold one. The surplus low bits are dropped, so "TWE" gives
    // "Ma".
    const qsizetype rest = n - i;
    if (rest == 3) {
        const uint32_t v = (value(i) << 18) | (value(i + 1) << 12) | (value(i + 2) << 6);
        out += char(v >> 16);
        out += char(v >> 8);
    } else if (rest == 2) {
        const uint32_t v = (value(i) << 18) | (value(i + 1) << 12);
        out += char(v >> 16);
    } else if (rest == 1) {
        // A lone final character still yields its six bits, as the files
        // written by the earlier encoder expect.
        out += char(value(i) << 2);
    }
    return out;
}

QString SplitLines(const QString &text, int width)
{
    // A step of 0 or less would keep the loop below from ever ending.
    const qsizetype w = width < 1 ? 1 : width;
    QString out;
    out.reserve(text.size() + (text.size() / w + 1) * 2);
    // mid() shortens the last piece to what is left. "abcde" with width 2 gives "ab", "cd" and
    // "e", each followed by CR LF; empty text gives an empty result.
    for (qsizetype i = 0; i < text.size(); i += w) {
        out += QStringView(text).mid(i, w);
        out += QLatin1String("\r\n");
    }
    return out;
}

QByteArray DigestToText(const TDigest &digest, int form)
{
    static const char hex[] = "0123456789abcdef";
    const qsizetype n = digest.size();
    auto groupReversed = [&digest, n](qsizetype i) {
        // Index of the byte that stands at position i once each 4-byte group
        // is reversed; a short final group is reversed on its own length.
        const qsizetype start = i - i % 4;
        const qsizetype len = std::min<qsizetype>(4, n - start);
        // In a 16-byte digest, position 5 lies in the group starting at 4 and reads byte 4 + (3 -
        // 1) = 6. With 6 bytes in all, position 4 reads byte 5.
        return digest.at(start + (len - 1 - (i - start)));
    };
    QByteArray out;
    switch (form) {
    case 0:
        return digest;
    case 2:
        out.resize(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = groupReversed(i);
        return out;
    case 3:
        out.reserve(2 * n);
        for (qsizetype i = 0; i < n; ++i) {
            // The cast to unsigned matters: a byte of 0x80 or more could be negative as a char,
            // and its shifted value would index before the hex table.
            const auto b = static_cast<unsigned char>(digest.at(i));
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    // Covers form 1 and unknown numbers. State words are stored low byte first, so the reversal
    // brings back their normal reading order: 67 e6 09 6a becomes "6a09e667".
    default:
        out.reserve(2 * n);
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(groupReversed(i));
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    }
}

TDigest MD5Digest(const QByteArray &data)
{
    Md5 md5;
    md5.update(data);
    return md5.finish();
}

TDigest SHA256Digest(const QByteArray &data)
{
    Sha256 sha;
    sha.update(data);
    return sha.finish();
}

QByteArray MD5OfString(const QByteArray &data, int form)
{
    return DigestToText(MD5Digest(data), form);
}

QByteArray MD5OfString(const QString &ansiText, int form)
{
    return MD5OfString(Win1252::fromUnicode(ansiText), form);
}

// If the file does not open, the loop is skipped and finish() runs on an untouched hasher, giving
// the same result as MD5OfString on empty data.
QByteArray MD5OfFile(const QString &fileName, int form)
{
    Md5 md5;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        constexpr qint64 kBlock = 8192;
        unsigned char buffer[kBlock];
        for (;;) {
            const qint64 got = file.read(reinterpret_cast<char *>(buffer), kBlock);
            if (got <= 0)
                break;
            md5.update(buffer, size_t(got));
            // A short block is taken as the end of the file: 10000 bytes need reads of 8192 and
            // 1808. A file of exactly 8192 bytes needs a second read, which returns 0.
            if (got < kBlock)
                break;
        }
    }
    return DigestToText(md5.finish(), form);
}

QByteArray SHA256OfString(const QByteArray &data, int form)
{
    return DigestToText(SHA256Digest(data), form);
}

QByteArray SHA256OfString(const QString &ansiText, int form)
{
    return SHA256OfString(Win1252::fromUnicode(ansiText), form);
}

QByteArray SHA256OfFile(const QString &fileName, int form)
{
    Sha256 sha;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    constexpr qint64 kBlock = 65536;
    // The buffer may stay uninitialized because only the first got bytes of it are ever hashed.
    QByteArray buffer(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), kBlock);
        // A negative count is a read error and 0 is the end of the file. Keeping them apart
        // prevents a partly read file from yielding a digest.
        if (got < 0)
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
        if (got == 0)
            break;
        sha.update(reinterpret_cast<const unsigned char *>(buffer.constData()), size_t(got));
    }
    return DigestToText(sha.finish(), form);
}
