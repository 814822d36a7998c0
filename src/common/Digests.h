#pragma once

#include <QByteArray>
#include <QString>

// Byte-string encodings and digests of the program's files and keys.
//
// Everything here works on 8-bit strings. A caller holding a 16-bit text
// converts it to the "ANSI" code page first (Win1252::fromUnicode); the
// QString overloads below do exactly that, so that digests of texts match
// those the files were made with.
//
// The digest texts are 8-bit strings too: forms 1 and 3 are plain ASCII
// hexadecimal (they convert to QString implicitly), forms 0 and 2 are raw
// bytes, typically handed on as a cipher key.

// Raw digest bytes: 16 for MD5, 32 for SHA-256.
using TDigest = QByteArray;

// Standard Base64 alphabet with "=" padding. An empty input gives "===",
// which is what the existing files and caches hold for "no data".
QString EncodeBase64(const QByteArray &data);

// Strips every trailing "=", reads the rest in groups of four; a character
// outside the alphabet counts as "/" (63). Callers remove white space first.
QByteArray DecodeBase64(const QString &text);

// The text cut into pieces of `width` characters, each followed by CR LF
// (the last one too). A width below 1 is taken as 1.
QString SplitLines(const QString &text, int width);

// Text forms of a digest:
//   0  the digest bytes themselves
//   1  per 4-byte group, its bytes 4, 3, 2, 1 as lower-case hex (also the
//      form used for any number other than 0, 2 and 3)
//   2  the digest bytes with each 4-byte group reversed
//   3  each byte in order as lower-case hex
QByteArray DigestToText(const TDigest &digest, int form);

// MD5 in the byte order of RFC 1321 (state words A..D, least significant
// byte first): form 3 is the usual published hex, form 1 the state words.
TDigest MD5Digest(const QByteArray &data);

// SHA-256 as the state words H0..H7, each least significant byte first:
// form 1 is the usual published hex, form 3 has every 8-digit group
// reversed by bytes.
TDigest SHA256Digest(const QByteArray &data);

QByteArray MD5OfString(const QByteArray &data, int form);
QByteArray MD5OfString(const QString &ansiText, int form);

// Reads the file in blocks of 8192 bytes. A file that is missing or cannot
// be opened gives the digest of no data.
QByteArray MD5OfFile(const QString &fileName, int form);

QByteArray SHA256OfString(const QByteArray &data, int form);
QByteArray SHA256OfString(const QString &ansiText, int form);

// Reads the file in blocks. Unlike MD5OfFile, a file that is missing or
// cannot be read raises EFileError: a digest that checks a download must
// never stand for no data.
QByteArray SHA256OfFile(const QString &fileName, int form);
