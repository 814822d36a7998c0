#pragma once

// The options files "Varnok.opt" of the three places (Folders.h).
//
// Reading looks in the user's file, then the common one, then the program
// folder's, and takes the first file holding the key, even with an empty
// value. Only the user's file is written. A value with a line break is
// stored %-escaped, flagged by a companion key "<key>_enc=1". Files are
// read and written on every call: nothing is cached, so a value written is
// seen at once by every reader.

#include "core/Folders.h"

#include <QString>
#include <QStringList>

// The companion key that flags an escaped value.
QString EncodedFlagKey(const QString &Key);
// The stored form of a value with line breaks, and back.
QString EncodeOptionValue(const QString &Value);
QString DecodeOptionValue(const QString &Stored);

QString ReadOptionString(const QString &Section, const QString &Key, const QString &Default, int Mask);
// The value trimmed of blanks and tabs as an integer; Default when not one.
int ReadOptionInt(const QString &Section, const QString &Key, int Default, int Mask);
int ReadUserOptionInt(const QString &Section, const QString &Key, int Default);
// The "name=value" lines of the section of the first file (in precedence
// order) that has the section; List is emptied first.
void ReadOptionSection(const QString &Section, QStringList &List, int Mask);

// False when the place cannot be written (only the user's file can) or the
// file cannot be written.
bool WriteOptionString(TOptLocation OptLoc, const QString &Section, const QString &Key, bool AlwaysEncode,
                       const QString &Value);
bool WriteOptionInt(TOptLocation OptLoc, const QString &Section, const QString &Key, int Value);
void WriteUserOptionInt(const QString &Section, const QString &Key, int Value);
// The key's (decoded) value in that one file, then the key is deleted there
// (only in a writable place); empty when the file or the key is missing.
QString TakeOption(TOptLocation OptLoc, const QString &Section, const QString &Key);

// 0..3 for "0".."3" or "fr", "de", "en", "it" (any case); else Default.
int LangIdFromText(const QString &Text, int Default);
