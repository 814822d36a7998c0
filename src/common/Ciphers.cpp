/*
 * Enciphers and deciphers byte arrays with DES and device streams with AES-128, both built here
 * from tables and integer arithmetic. Each block is processed on its own, with no chaining, so the
 * order and size of the pieces do not affect the result. The DES path turns a key into 8 bytes,
 * expands it into 16 subkeys and runs every 8-byte block through one routine for both directions.
 * The AES path builds a cipher object with both key schedules, then moves data from source to
 * destination in chunks of whole 16-byte blocks, with a 4-byte size in front of the enciphered
 * data. Failures on the streams are raised as exceptions, and output already written stays in the
 * destination.
 */
#include "common/Ciphers.h"

#include "common/Win1252.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace
{

const char kStreamReadError[] = "Stream read error";
const char kStreamWriteError[] = "Stream write error";
const char kInvalidBufferSize[] = "Invalid buffer size for decryption";

// ---------------------------------------------------------------------------
// DES (FIPS 46-3). Bits are numbered 1..n from the most significant bit, as
// in the standard's tables; blocks are held in the low bits of a uint64_t.

constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of kIP: kIP sends input bit 58 to output bit 1, and the 58th entry here is 1, which
// sends it back. Changing one table alone would break deciphering.
constexpr uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                             38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                             36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                             34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48 by using the bits at the edges of each group of four twice, so that the
// half block can be combined with a 48-bit subkey.
constexpr uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Picks 56 of the 64 key bits. Bits 8, 16 and so on up to 64 do not appear, so the lowest bit of
// each key byte has no effect on the subkeys.
constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, the width of each key half, so after the last round both halves are
// back where they started.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each box is four rows of 16 values stored end to end. The line breaks in the source do not mark
// the rows; desF finds a value at row * 16 + column.
constexpr uint8_t kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Output bit i (1-based, from the most significant) is input bit table[i-1].
template <size_t N> uint64_t permute(uint64_t in, int inBits, const uint8_t (&table)[N])
{
    // Table entries must lie in 1..inBits, as entry n is read by shifting right by inBits - n:
    // with 32 input bits, entry 1 shifts by 31 and gives the top bit. The result lands in the low
    // N bits.
    uint64_t out = 0;
    for (size_t i = 0; i < N; ++i)
        out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    return out;
}

using DesSubkeys = std::array<uint64_t, 16>;

// Derives the 16 round subkeys, each in the low 48 bits of its element. They are stored in
// enciphering order; desBlock reads them backwards to decipher.
DesSubkeys desKeySchedule(const unsigned char key[8])
{
    uint64_t k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 8) | key[i];
    const uint64_t cd = permute(k, 64, kPC1);
    // The 56 selected bits are split into two 28-bit halves that rotate separately. The masks keep
    // the unused top four bits of each 32-bit variable clear, otherwise they would leak into the
    // joined value passed to permute.
    uint32_t c = uint32_t(cd >> 28) & 0x0FFFFFFF;
    uint32_t d = uint32_t(cd) & 0x0FFFFFFF;
    DesSubkeys subkeys{};
    for (int r = 0; r < 16; ++r) {
        for (int s = 0; s < kShifts[r]; ++s) {
            // A one-step rotation within 28 bits: the shift by 27 brings the top bit round to the
            // bottom, and the mask drops the copy that moved up to bit 28.
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        subkeys[r] = permute((uint64_t(c) << 28) | d, 56, kPC2);
    }
    return subkeys;
}

// The round function: expands the half block, mixes in the subkey, replaces each 6-bit group by a
// 4-bit box value and permutes the resulting 32 bits. It need not be invertible, because desBlock
// only XORs its result into the other half.
uint32_t desF(uint32_t r, uint64_t subkey)
{
    const uint64_t x = permute(r, 32, kE) ^ subkey;
    uint32_t s = 0;
    for (int i = 0; i < 8; ++i) {
        // Groups are taken from the top of the 48 bits, so i = 0 shifts by 42 and i = 7 by 0.
        const unsigned six = unsigned(x >> (42 - 6 * i)) & 0x3F;
        // The outer two bits choose the row and the middle four the column. For six = 101101 in
        // binary, the row is 3 and the column 6, so the value is read at index 54.
        const unsigned row = ((six >> 4) & 2) | (six & 1);
        const unsigned col = (six >> 1) & 0xF;
        s = (s << 4) | kSBox[i][row * 16 + col];
    }
    return uint32_t(permute(s, 32, kP));
}

// Transforms 8 bytes in place. Enciphering and deciphering differ only in the order in which the
// subkeys are used.
void desBlock(const DesSubkeys &subkeys, bool decipher, unsigned char *block)
{
    uint64_t b = 0;
    for (int i = 0; i < 8; ++i)
        b = (b << 8) | block[i];
    b = permute(b, 64, kIP);
    uint32_t l = uint32_t(b >> 32), r = uint32_t(b);
    for (int i = 0; i < 16; ++i) {
        // The new right half must be computed before l is overwritten, since it needs the old
        // values of both halves.
        const uint32_t next = l ^ desF(r, subkeys[decipher ? 15 - i : i]);
        l = r;
        r = next;
    }
    // The halves are joined in swapped order, r first. This undoes the exchange of the last round
    // and is what lets the same loop decipher with reversed subkeys.
    b = permute((uint64_t(r) << 32) | l, 64, kFP);
    for (int i = 7; i >= 0; --i) {
        block[i] = static_cast<unsigned char>(b);
        b >>= 8;
    }
}

// The 8 key bytes the files were enciphered with: longer keys are folded
// into the first 8 when asked (modulo 255, not 256, as the stored files
// rely on), otherwise cut; shorter keys get zero bytes.
std::array<unsigned char, 8> desKeyBytes(const QByteArray &key, bool foldKey)
{
    // A working copy, so folding never alters the caller's key.
    QByteArray k = key;
    if (foldKey && k.size() > 8) {
        // Folding accumulates: with a 24-byte key, byte 0 takes in byte 8 and then byte 16. Bytes
        // of 200 and 100 give 300 % 255 = 45, where modulo 256 would give 44; a sum of exactly 255
        // becomes 0.
        for (qsizetype j = 8; j < k.size(); ++j) {
            const unsigned sum =
                unsigned(static_cast<unsigned char>(k[j % 8])) + unsigned(static_cast<unsigned char>(k[j]));
            k[j % 8] = static_cast<char>(sum % 255);
        }
    }
    std::array<unsigned char, 8> out{};
    std::memcpy(out.data(), k.constData(), size_t(std::min<qsizetype>(8, k.size())));
    return out;
}

// Shared by both directions. Empty input gives empty output; otherwise the result is the input
// length rounded up to a multiple of 8.
QByteArray desEcb(const QByteArray &data, const QByteArray &key, bool foldKey, bool decipher)
{
    if (data.isEmpty())
        return {};
    const auto keyBytes = desKeyBytes(key, foldKey);
    const DesSubkeys subkeys = desKeySchedule(keyBytes.data());
    QByteArray out = data;
    // The outer modulo avoids adding a whole extra block to data that already fits: 13 bytes get 3
    // zeros, 16 bytes get none. The original length is not recorded anywhere in the result.
    out.append((8 - data.size() % 8) % 8, '\0');
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    for (qsizetype i = 0; i < out.size(); i += 8)
        desBlock(subkeys, decipher, p + i);
    return out;
}

// ---------------------------------------------------------------------------
// AES-128 (FIPS 197) with 32-bit round tables; the inverse uses the
// equivalent inverse cipher so both directions share one table layout.

constexpr uint8_t xtime(uint8_t x)
{
    // Doubles a value in the AES field. When the top bit is shifted out, XOR with 0x1B reduces the
    // result, so 0x80 becomes 0x1B.
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Multiplies in the AES field by adding, with XOR, the doublings of a that match the set bits of
// b. For example 0x57 times 3 is 0x57 ^ 0xAE = 0xF9.
constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t p = 0;
    for (int i = 0; i < 8; ++i) {
        if (b & 1)
            p ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return p;
}

constexpr uint8_t rotl8(uint8_t x, int n)
{
    return uint8_t((x << n) | (x >> (8 - n)));
}

// The S-box and its inverse, plus round tables for enciphering (te) and deciphering (td). Entry k
// of a round table is entry 0 rotated right by k bytes, matching the byte position it is looked up
// with.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inv[256];
    uint32_t te[4][256];
    uint32_t td[4][256];
};

constexpr uint32_t rotr32(uint32_t x, int n)
{
    // Zero is handled apart because shifting a 32-bit value by 32 is undefined, and makeAesTables
    // calls this with n = 0.
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

constexpr AesTables makeAesTables()
{
    AesTables t{};
    // p walks the multiplicative group by powers of 3, q by powers of 3^-1,
    // so q is the inverse of p at every step.
    uint8_t p = 1, q = 1;
    // The walk visits all 255 non-zero values and ends on returning to 1, so the test has to come
    // after the body. The first step gives p = 3 and q = 0xF6, which sets sbox[3] to 0x7B.
    do {
        p = uint8_t(p ^ xtime(p));
        q = uint8_t(q ^ (q << 1));
        q = uint8_t(q ^ (q << 2));
        q = uint8_t(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        const uint8_t x = uint8_t(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4));
        t.sbox[p] = uint8_t(x ^ 0x63);
    } while (p != 1);
    // Zero has no inverse and is never reached by the walk, so its entry is set by hand.
    t.sbox[0] = 0x63;
    // Needs the finished S-box. As that is a permutation, every entry of inv gets filled.
    for (int i = 0; i < 256; ++i)
        t.inv[t.sbox[i]] = uint8_t(i);
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = t.sbox[i];
        // Combines the S-box value with one column of the MixColumns matrix, so a round needs only
        // lookups and XORs. For i = 0, s is 0x63 and e is 0xC66363A5; te[1][0] is then 0xA5C66363.
        const uint32_t e =
            (uint32_t(gmul(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | gmul(s, 3);
        const uint8_t si = t.inv[i];
        const uint32_t d = (uint32_t(gmul(si, 14)) << 24) | (uint32_t(gmul(si, 9)) << 16) |
                           (uint32_t(gmul(si, 13)) << 8) | gmul(si, 11);
        for (int k = 0; k < 4; ++k) {
            t.te[k][i] = rotr32(e, 8 * k);
            t.td[k][i] = rotr32(d, 8 * k);
        }
    }
    return t;
}

// Built at compile time, so there is no start-up cost or initialisation order to mind; whatever
// makeAesTables calls must stay constexpr.
constexpr AesTables kAes = makeAesTables();

inline uint32_t loadBE(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void storeBE(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

inline uint32_t subWord(uint32_t w)
{
    return (uint32_t(kAes.sbox[w >> 24]) << 24) | (uint32_t(kAes.sbox[(w >> 16) & 0xFF]) << 16) |
           (uint32_t(kAes.sbox[(w >> 8) & 0xFF]) << 8) | kAes.sbox[w & 0xFF];
}

// Holds the expanded key for both directions and does not change after construction. Input and
// output may be the same buffer, which the stream functions rely on: a block is read completely
// before any of it is written.
class Aes128
{
  public:
    explicit Aes128(const unsigned char key[16])
    {
        static constexpr uint32_t rcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                              0x20000000, 0x40000000, 0x80000000, 0x1B000000, 0x36000000};
        for (int i = 0; i < 4; ++i)
            m_enc[i] = loadBE(key + 4 * i);
        // Each word is the one four places back XORed with the previous word. At every fourth
        // word, the previous one is first rotated by a byte, put through the S-box and given a
        // round constant; i = 4 uses rcon[0] and i = 40 uses rcon[9].
        for (int i = 4; i < 44; ++i) {
            uint32_t t = m_enc[i - 1];
            if (i % 4 == 0)
                t = subWord((t << 8) | (t >> 24)) ^ rcon[i / 4 - 1];
            m_enc[i] = m_enc[i - 4] ^ t;
        }
        // Equivalent inverse cipher: round keys in reverse order, the inner
        // ones passed through InvMixColumns.
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c < 4; ++c)
                m_dec[4 * r + c] = m_enc[4 * (10 - r) + c];
        // The td tables undo the S-box before mixing, so looking up sbox[b] cancels that and
        // leaves only InvMixColumns of b. Words 0 to 3 and 40 to 43 stay as they are, since the
        // first and last key additions have no mixing step next to them.
        for (int i = 4; i < 40; ++i) {
            const uint32_t w = m_dec[i];
            m_dec[i] = kAes.td[0][kAes.sbox[w >> 24]] ^ kAes.td[1][kAes.sbox[(w >> 16) & 0xFF]] ^
                       kAes.td[2][kAes.sbox[(w >> 8) & 0xFF]] ^ kAes.td[3][kAes.sbox[w & 0xFF]];
        }
    }

    void encryptBlock(const unsigned char *in, unsigned char *out) const
    {
        const uint32_t *rk = m_enc;
        uint32_t s0 = loadBE(in) ^ rk[0], s1 = loadBE(in + 4) ^ rk[1];
        uint32_t s2 = loadBE(in + 8) ^ rk[2], s3 = loadBE(in + 12) ^ rk[3];
        const auto &T = kAes.te;
        // Nine full rounds. Taking each byte from the next word along performs ShiftRows, and the
        // results go to t0..t3 first because every one of them needs the old values of all four
        // words.
        for (int r = 1; r < 10; ++r) {
            rk += 4;
            const uint32_t t0 =
                T[0][s0 >> 24] ^ T[1][(s1 >> 16) & 0xFF] ^ T[2][(s2 >> 8) & 0xFF] ^ T[3][s3 & 0xFF] ^ rk[0];
            const uint32_t t1 =
                T[0][s1 >> 24] ^ T[1][(s2 >> 16) & 0xFF] ^ T[2][(s3 >> 8) & 0xFF] ^ T[3][s0 & 0xFF] ^ rk[1];
            const uint32_t t2 =
                T[0][s2 >> 24] ^ T[1][(s3 >> 16) & 0xFF] ^ T[2][(s0 >> 8) & 0xFF] ^ T[3][s1 & 0xFF] ^ rk[2];
            const uint32_t t3 =
                T[0][s3 >> 24] ^ T[1][(s0 >> 16) & 0xFF] ^ T[2][(s1 >> 8) & 0xFF] ^ T[3][s2 & 0xFF] ^ rk[3];
            s0 = t0;
            s1 = t1;
            s2 = t2;
            s3 = t3;
        }
        rk += 4;
        const uint8_t *S = kAes.sbox;
        // The tenth round has no MixColumns, so it uses the plain S-box instead of the round
        // tables.
        auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            return (uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
                   (uint32_t(S[(c >> 8) & 0xFF]) << 8) | S[d & 0xFF];
        };
        storeBE(out, last(s0, s1, s2, s3) ^ rk[0]);
        storeBE(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
        storeBE(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
        storeBE(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
    }

    void decryptBlock(const unsigned char *in, unsigned char *out) const
    {
        const uint32_t *rk = m_dec;
        uint32_t s0 = loadBE(in) ^ rk[0], s1 = loadBE(in + 4) ^ rk[1];
        uint32_t s2 = loadBE(in + 8) ^ rk[2], s3 = loadBE(in + 12) ^ rk[3];
        const auto &T = kAes.td;
        // Mirrors encryptBlock, but takes the bytes from the preceding words (s0, s3, s2, s1) to
        // undo ShiftRows. It works only with m_dec, whose inner keys were adapted to these tables.
        for (int r = 1; r < 10; ++r) {
            rk += 4;
            const uint32_t t0 =
                T[0][s0 >> 24] ^ T[1][(s3 >> 16) & 0xFF] ^ T[2][(s2 >> 8) & 0xFF] ^ T[3][s1 & 0xFF] ^ rk[0];
            const uint32_t t1 =
                T[0][s1 >> 24] ^ T[1][(s0 >> 16) & 0xFF] ^ T[2][(s3 >> 8) & 0xFF] ^ T[3][s2 & 0xFF] ^ rk[1];
            const uint32_t t2 =
                T[0][s2 >> 24] ^ T[1][(s1 >> 16) & 0xFF] ^ T[2][(s0 >> 8) & 0xFF] ^ T[3][s3 & 0xFF] ^ rk[2];
            const uint32_t t3 =
                T[0][s3 >> 24] ^ T[1][(s2 >> 16) & 0xFF] ^ T[2][(s1 >> 8) & 0xFF] ^ T[3][s0 & 0xFF] ^ rk[3];
            s0 = t0;
            s1 = t1;
            s2 = t2;
            s3 = t3;
        }
        rk += 4;
        const uint8_t *S = kAes.inv;
        auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            return (uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
                   (uint32_t(S[(c >> 8) & 0xFF]) << 8) | S[d & 0xFF];
        };
        storeBE(out, last(s0, s3, s2, s1) ^ rk[0]);
        storeBE(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
        storeBE(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
        storeBE(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
    }

  private:
    uint32_t m_enc[44];
    uint32_t m_dec[44];
};

// Uses the first 16 bytes of the key and fills a shorter one up with zeros; an empty key therefore
// gives 16 zero bytes.
Aes128 aesFromKeyText(const QByteArray &keyText)
{
    unsigned char key[16] = {};
    std::memcpy(key, keyText.constData(), size_t(std::min<qsizetype>(16, keyText.size())));
    return Aes128(key);
}

// Treats a partial write as a failure. A length of zero makes no device call, which covers a
// failed read that left no whole block.
void writeAll(QIODevice &dest, const char *data, qint64 len)
{
    if (len > 0 && dest.write(data, len) != len)
        throw EStreamError(QString::fromLatin1(kStreamWriteError));
}

// Both directions move the data in chunks of whole blocks so that a large
// table costs a few device calls rather than one per block.
constexpr qint64 kChunk = 64 * 1024;

} // namespace

QByteArray DESEncryptString(const QByteArray &data, const QByteArray &key, bool foldKey)
{
    return desEcb(data, key, foldKey, false);
}

// The key text is turned into bytes by Win1252::fromUnicode. Stored data depends on those bytes,
// so another conversion could make it undecipherable with the same text.
QByteArray DESEncryptString(const QByteArray &data, const QString &keyText, bool foldKey)
{
    return DESEncryptString(data, Win1252::fromUnicode(keyText), foldKey);
}

QByteArray DESDecryptString(const QByteArray &data, const QByteArray &key, bool stripZeros, bool foldKey)
{
    QByteArray out = desEcb(data, key, foldKey, true);
    if (stripZeros) {
        qsizetype n = out.size();
        // Removes every trailing zero, not just the padding: data that itself ended in zeros comes
        // back shorter, and data made only of zeros comes back empty. Pass false for stripZeros
        // where the length matters.
        while (n > 0 && out.at(n - 1) == '\0')
            --n;
        out.truncate(n);
    }
    return out;
}

QByteArray DESDecryptString(const QByteArray &data, const QString &keyText, bool stripZeros, bool foldKey)
{
    return DESDecryptString(data, Win1252::fromUnicode(keyText), stripZeros, foldKey);
}

// Enciphers the whole source from its start, whatever its current position, so the source must be
// seekable. The destination is written from where it stands. An empty source yields just the four
// prefix bytes.
void AESEncryptStreamSized(QIODevice &source, QIODevice &dest, const QByteArray &key)
{
    const qint64 size = source.size();
    // Only the low 32 bits of the size fit the prefix; the files are far
    // smaller than that.
    const auto prefix = static_cast<uint32_t>(size);
    // The prefix is the size before padding, lowest byte first: 300 bytes give 2C 01 00 00 in
    // hexadecimal. It is written before the source is read, so it is present even if reading
    // fails.
    const char head[4] = {char(prefix), char(prefix >> 8), char(prefix >> 16), char(prefix >> 24)};
    writeAll(dest, head, 4);

    const Aes128 aes = aesFromKeyText(key);
    if (!source.seek(0))
        throw EStreamError(QString::fromLatin1(kStreamReadError));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    auto *p = reinterpret_cast<unsigned char *>(buffer.data());
    qint64 remaining = size;
    while (remaining > 0) {
        // As kChunk is a multiple of 16, only the last chunk can end in a partial block, and
        // padding never falls in the middle of the data.
        const qint64 want = std::min(remaining, kChunk);
        const qint64 got = source.read(buffer.data(), want);
        if (got != want) {
            // Encipher and write the whole blocks that did arrive, so the
            // destination holds what a block-by-block run would have.
            const qint64 whole = got > 0 ? got / 16 * 16 : 0;
            for (qint64 i = 0; i < whole; i += 16)
                aes.encryptBlock(p + i, p + i);
            writeAll(dest, buffer.constData(), whole);
            throw EStreamError(QString::fromLatin1(kStreamReadError));
        }
        // Rounds up to whole blocks, so 20 bytes become 32. This cannot exceed the buffer, whose
        // size is itself a multiple of 16.
        const qint64 padded = (got + 15) / 16 * 16;
        // The buffer starts uninitialised and later holds the previous chunk, so the tail must be
        // cleared or leftover bytes would be enciphered as padding.
        std::memset(p + got, 0, size_t(padded - got));
        for (qint64 i = 0; i < padded; i += 16)
            aes.encryptBlock(p + i, p + i);
        writeAll(dest, buffer.constData(), padded);
        remaining -= got;
    }
}

void AESEncryptStreamSized(QIODevice &source, QIODevice &dest, const QString &keyText)
{
    AESEncryptStreamSized(source, dest, Win1252::fromUnicode(keyText));
}

// Reads from the source's current position, which must be at the prefix; unlike enciphering, it
// does not seek to the start.
void AESDecryptStreamSized(QIODevice &source, QIODevice &dest, const QByteArray &key)
{
    unsigned char head[4];
    if (source.read(reinterpret_cast<char *>(head), 4) != 4)
        throw EStreamError(QString::fromLatin1(kStreamReadError));
    // Only the sign of the prefix is used from here on. The output consists of whole blocks, so a
    // 20-byte original comes back as 32 bytes, the last 12 of them zero.
    const auto prefix = static_cast<int32_t>(uint32_t(head[0]) | (uint32_t(head[1]) << 8) |
                                             (uint32_t(head[2]) << 16) | (uint32_t(head[3]) << 24));
    if (prefix <= 0)
        return;

    qint64 remaining = source.size() - source.pos();
    if (remaining <= 0)
        return;
    // Checked before anything is written, so a wrong length leaves the destination untouched. It
    // also makes every chunk requested below a multiple of 16.
    if (remaining % 16 != 0)
        throw EAESError(QString::fromLatin1(kInvalidBufferSize));

    const Aes128 aes = aesFromKeyText(key);
    QByteArray buffer(std::min(remaining, kChunk), Qt::Uninitialized);
    auto *p = reinterpret_cast<unsigned char *>(buffer.data());
    while (remaining > 0) {
        const qint64 want = std::min(remaining, kChunk);
        const qint64 got = source.read(buffer.data(), want);
        // On a short read the complete blocks are still deciphered and written before the
        // exception is raised. A failed read returns -1 and counts as no blocks.
        const qint64 whole = got > 0 ? got / 16 * 16 : 0;
        for (qint64 i = 0; i < whole; i += 16)
            aes.decryptBlock(p + i, p + i);
        writeAll(dest, buffer.constData(), whole);
        if (got != want)
            throw EStreamError(QString::fromLatin1(kStreamReadError));
        remaining -= got;
    }
}

void AESDecryptStreamSized(QIODevice &source, QIODevice &dest, const QString &keyText)
{
    AESDecryptStreamSized(source, dest, Win1252::fromUnicode(keyText));
}
