#pragma once

#include <QByteArray>
#include <QString>

// The "ANSI" code page of the program's text files, keys and tables.
// Qt 6 core ships no Windows-1252 codec, and these files must round-trip
// byte for byte, so the mapping lives here.
namespace Win1252
{

// Every byte maps to one UTF-16 code unit. The five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, as the platform's conversion does, so no byte is lost.
QString toUnicode(const QByteArray &bytes);
QString toUnicode(const char *data, qsizetype size);

// Characters outside the code page become '?', as the platform's best-fit
// conversion of a text without a mapping does.
QByteArray fromUnicode(const QString &text);

// The code unit of one byte, and the byte of one code unit (or -1 when the
// code unit has no byte in the code page).
char16_t byteToUnicode(unsigned char b);
int unicodeToByte(char16_t c);

} // namespace Win1252
