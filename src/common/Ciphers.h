#pragma once

#include "common/Errors.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QIODevice;

// DES and AES-128 in electronic-codebook mode with the framing that the
// program's enciphered files (proxy settings, climate files, LCA reference
// tables) were written with. No key lives here: callers pass theirs.
//
// Keys are 8-bit strings. The QString overloads take a key text and convert
// it to the "ANSI" code page (Windows-1252) first, as the files expect.

// A stream that delivered or accepted fewer bytes than asked.
class EStreamError : public EAppError
{
  public:
    explicit EStreamError(const QString &message) : EAppError(message) {}
    QString message() const { return Message(); }
};

// Cipher text whose length is not a whole number of AES blocks.
class EAESError : public EAppError
{
  public:
    explicit EAESError(const QString &message) : EAppError(message) {}
    QString message() const { return Message(); }
};

// DES-ECB over the data zero-padded to whole 8-byte blocks; empty data gives
// an empty result. With foldKey a key longer than 8 bytes is folded into its
// first 8 (byte j added to byte j mod 8, modulo 255); otherwise only the first
// 8 bytes count. A key shorter than 8 bytes is padded with zero bytes.
QByteArray DESEncryptString(const QByteArray &data, const QByteArray &key, bool foldKey);
QByteArray DESEncryptString(const QByteArray &data, const QString &keyText, bool foldKey);

// The inverse; with stripZeros every trailing zero byte of the result goes
// (plain data that itself ended in zeros loses them too).
QByteArray DESDecryptString(const QByteArray &data, const QByteArray &key, bool stripZeros, bool foldKey);
QByteArray DESDecryptString(const QByteArray &data, const QString &keyText, bool stripZeros, bool foldKey);

// Writes, at the destination's position, the source's size as a 32-bit
// little-endian integer, then the whole source (from position 0) enciphered
// with AES-128-ECB in 16-byte blocks, the last one zero-padded. The key is
// the first 16 bytes of the key text, zero-padded when shorter.
// Raises EStreamError "Stream read error" / "Stream write error".
void AESEncryptStreamSized(QIODevice &source, QIODevice &dest, const QByteArray &key);
void AESEncryptStreamSized(QIODevice &source, QIODevice &dest, const QString &keyText);

// Reads that format back from the source's current position. A size prefix
// of 0 or less, or no cipher text, writes nothing; cipher text that is not a
// whole number of blocks raises EAESError "Invalid buffer size for
// decryption" before anything is written. The output keeps the zero bytes
// of the last block: readers that need the exact length cut it themselves.
// Stream errors leave what was already written in the destination.
void AESDecryptStreamSized(QIODevice &source, QIODevice &dest, const QByteArray &key);
void AESDecryptStreamSized(QIODevice &source, QIODevice &dest, const QString &keyText);
