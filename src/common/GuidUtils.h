#pragma once

#include <QString>
#include <QUuid>

// A GUID as the program handles it: 16 bytes in the layout of the Windows
// GUID structure (a 32-bit part, two 16-bit parts, eight bytes).
using TGUID = QUuid;

// A new random GUID as 36 upper-case hexadecimal characters with hyphens,
// without braces: the form stored in the program's files.
QString NewGUIDString();

// The trimmed text with "{" in front and "}" at the end where missing. With
// Only36 set, a trimmed text that is not exactly 36 characters long is
// returned as it is, so only a bare GUID gets its braces.
QString AddGUIDBraces(const QString &S, bool Only36 = true);

// The trimmed text without a leading "{" and without a trailing "}".
QString RemoveGUIDBraces(const QString &S);

// Whether S is a GUID in its 38-character braced form, or, when
// AcceptWithoutBraces is set, also in its bare 36-character form.
bool IsValidGUIDString(const QString &S, bool AcceptWithoutBraces);

// The GUID of a braced or bare GUID text; the null GUID for anything else.
TGUID StrToGUIDLoose(const QString &S);

// The same, telling whether the text was a GUID; false for an empty text.
// On false, GUID is the null GUID.
bool TryStrToGUIDLoose(const QString &S, TGUID &GUID);

// Equality of all 16 bytes.
bool SameGUID(const TGUID &A, const TGUID &B);

// The 16 bytes of the GUID (32-bit part and 16-bit parts most significant
// byte first, then the last eight bytes) in standard Base64: 24 characters
// ending in "==", or 22 with DropPadding.
QString GUIDToBase64(const TGUID &GUID, bool DropPadding = false);
