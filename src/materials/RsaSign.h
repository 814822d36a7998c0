#pragma once

// Textbook RSA signatures of materials libraries over OpenSSL's big integers.
// The scheme (no padding, S = M^d mod n) is fixed by the library files that
// producers have already signed; it is kept exactly and nothing more is
// offered. Keys and signatures travel in the big-integer text form: the
// number's bytes, most significant first without leading zeros, taken as a
// bit string padded with zero bits at its end to a multiple of 6, one
// character of RsaKeyAlphabet per 6 bits.

#include <QByteArray>
#include <QString>

extern const QString RsaKeyAlphabet;

// The key text of big-endian bytes (leading zero bytes are dropped).
QString RsaBytesToKeyText(const QByteArray &bytes);
// The big-endian bytes of a key text: characters outside the alphabet are
// ignored, a last incomplete byte is dropped.
QByteArray RsaKeyTextToBytes(const QString &text);

// The message of a text: the SHA-256 digest of its Windows-1252 bytes as 64
// lower-case hex characters with the bytes of each 4-byte group reversed,
// those 64 characters read as one big-endian number (returned as its bytes).
QByteArray RsaMessageOfText(const QString &text);

// Sets aSignature to M^d mod n in the key text form (emptied first; left
// empty when a key is unusable). aExponent is not needed to sign.
void SignText(const QString &aPublicKey, const QString &aPrivateKey, const QString &aExponent,
              QString &aSignature, const QString &aText);
// Whether S^e mod n equals M mod n. False for empty or unusable keys.
bool VerifyTextSignature(const QString &aPublicKey, const QString &aExponent, const QString &aSignature,
                         const QString &aText);
