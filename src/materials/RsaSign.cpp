/*
 * Signs texts and checks signatures by modular exponentiation on OpenSSL big integers. SignText
 * and VerifyTextSignature both decode their key texts to bytes and then to numbers, and reduce the
 * text to the number given by RsaMessageOfText. Signing encodes M^d as key text; verifying
 * compares S^e with M, both modulo n. Numbers and contexts are held by unique_ptr, so the early
 * returns free them.
 */
#include "materials/RsaSign.h"

#include "common/Digests.h"
#include "common/Win1252.h"

#include <openssl/bn.h>

#include <memory>

const QString RsaKeyAlphabet =
    QStringLiteral("aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ0123456789+=");

namespace
{

// Clears the memory before freeing it, which matters for the private exponent.
struct BnFree {
    void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
struct CtxFree {
    void operator()(BN_CTX *c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Ctx = std::unique_ptr<BN_CTX, CtxFree>;

Bn bnOfBytes(const QByteArray &bytes)
{
    return Bn(
        BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), nullptr));
}

// Zero has no bytes, so it gives an empty array and, through RsaBytesToKeyText, an empty text.
QByteArray bytesOfBn(const BIGNUM *b)
{
    QByteArray out(BN_num_bytes(b), '\0');
    if (!out.isEmpty())
        BN_bn2bin(b, reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

// a^p mod m; null when m is zero or the arithmetic fails.
Bn modExp(const BIGNUM *a, const BIGNUM *p, const BIGNUM *m, BN_CTX *ctx)
{
    if (BN_is_zero(m))
        return nullptr;
    Bn r(BN_new());
    if (!r || !BN_mod_exp(r.get(), a, p, m, ctx))
        return nullptr;
    return r;
}

} // namespace

QString RsaBytesToKeyText(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && bytes.at(start) == '\0')
        ++start;
    QString out;
    out.reserve((bytes.size() - start) * 4 / 3 + 2);
    // acc collects bits and bits counts those not yet written. The byte 0x01 gives first its upper
    // six bits, 0 or 'a'; the remaining 01 is padded to 010000, 16 or 'i', so the text is "ai".
    quint32 acc = 0;
    int bits = 0;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        acc = (acc << 8) | quint8(bytes.at(i));
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += RsaKeyAlphabet.at((acc >> bits) & 0x3F);
        }
        acc &= (1u << bits) - 1;
    }
    if (bits > 0)
        out += RsaKeyAlphabet.at((acc << (6 - bits)) & 0x3F);
    return out;
}

QByteArray RsaKeyTextToBytes(const QString &text)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (QChar c : text) {
        const qsizetype v = RsaKeyAlphabet.indexOf(c);
        if (v < 0)
            continue;
        acc = (acc << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
        // Keeps just the unread bits. For "ai" the 12 bits give the byte 0x01, and the four
        // padding bits left over are dropped.
        acc &= (1u << bits) - 1;
    }
    return out;
}

QByteArray RsaMessageOfText(const QString &text)
{
    return SHA256OfString(Win1252::fromUnicode(text), 3);
}

void SignText(const QString &aPublicKey, const QString &aPrivateKey, const QString &aExponent,
              QString &aSignature, const QString &aText)
{
    (void)aExponent;
    // Emptied before the other arguments are read, so aSignature must not be the same string as
    // any of them.
    aSignature.clear();
    Ctx ctx(BN_CTX_new());
    Bn n = bnOfBytes(RsaKeyTextToBytes(aPublicKey));
    Bn d = bnOfBytes(RsaKeyTextToBytes(aPrivateKey));
    Bn m = bnOfBytes(RsaMessageOfText(aText));
    if (!ctx || !n || !d || !m)
        return;
    Bn s = modExp(m.get(), d.get(), n.get(), ctx.get());
    if (s)
        aSignature = RsaBytesToKeyText(bytesOfBn(s.get()));
}

bool VerifyTextSignature(const QString &aPublicKey, const QString &aExponent, const QString &aSignature,
                         const QString &aText)
{
    Ctx ctx(BN_CTX_new());
    Bn n = bnOfBytes(RsaKeyTextToBytes(aPublicKey));
    Bn e = bnOfBytes(RsaKeyTextToBytes(aExponent));
    Bn s = bnOfBytes(RsaKeyTextToBytes(aSignature));
    Bn m = bnOfBytes(RsaMessageOfText(aText));
    // An empty key text decodes to the number zero, not to null, hence the separate zero tests.
    if (!ctx || !n || !e || !s || !m || BN_is_zero(n.get()) || BN_is_zero(e.get()))
        return false;
    Bn se = modExp(s.get(), e.get(), n.get(), ctx.get());
    Bn mm(BN_new());
    // M has 512 bits and may exceed a shorter modulus, while S^e mod n is below n; without this
    // reduction the two could not match.
    if (!se || !mm || !BN_nnmod(mm.get(), m.get(), n.get(), ctx.get()))
        return false;
    return BN_cmp(se.get(), mm.get()) == 0;
}
