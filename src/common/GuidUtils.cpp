/*
 * Creates GUID texts, adds or strips their braces, and parses them strictly. Checking and parsing
 * share one path: AddGUIDBraces trims the text and wraps a bare 36-character one, then
 * parseBracedGUID accepts the 38-character braced form alone. Callers differ in how they report a
 * refusal: a false result, the null GUID, or both.
 */
#include "common/GuidUtils.h"

#include "common/Digests.h"
#include "common/StrUtils.h"

#include <QByteArray>

namespace
{

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The strict braced form only, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, as the
// Windows GUID parser reads it; QUuid alone would also take bare texts.
bool parseBracedGUID(const QString &s, TGUID &guid)
{
    // The size test comes first, so front() and back() are never called on an empty text.
    if (s.size() != 38 || s.front() != u'{' || s.back() != u'}')
        return false;
    for (qsizetype i = 1; i < 37; ++i) {
        // With the brace at 0, groups of 8, 4, 4, 4 and 12 digits put the hyphens here.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (s[i] != u'-')
                return false;
        } else if (!isHexDigit(s[i])) {
            return false;
        }
    }
    guid = QUuid::fromString(s);
    return true;
}

} // namespace

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString AddGUIDBraces(const QString &S, bool Only36)
{
    QString t = TrimBlanks(S);
    if (Only36 && t.size() != 36)
        return t;
    const bool close = !t.endsWith(u'}');
    if (!t.startsWith(u'{'))
        t.prepend(u'{');
    if (close)
        t.append(u'}');
    return t;
}

QString RemoveGUIDBraces(const QString &S)
{
    QString t = TrimBlanks(S);
    if (t.startsWith(u'{'))
        t.remove(0, 1);
    if (t.endsWith(u'}'))
        t.chop(1);
    return t;
}

bool IsValidGUIDString(const QString &S, bool AcceptWithoutBraces)
{
    const QString b = AddGUIDBraces(S, true);
    // Trimming also makes b differ, so a braced GUID with blanks around it is refused unless
    // AcceptWithoutBraces is set.
    if (b != S && !AcceptWithoutBraces)
        return false;
    TGUID g;
    return parseBracedGUID(b, g);
}

TGUID StrToGUIDLoose(const QString &S)
{
    TGUID g;
    if (!parseBracedGUID(AddGUIDBraces(S, true), g))
        return TGUID();
    return g;
}

bool TryStrToGUIDLoose(const QString &S, TGUID &GUID)
{
    GUID = TGUID();
    if (S.isEmpty())
        return false;
    TGUID g;
    if (!parseBracedGUID(AddGUIDBraces(S, true), g))
        return false;
    GUID = g;
    return true;
}

bool SameGUID(const TGUID &A, const TGUID &B)
{
    return A == B;
}

QString GUIDToBase64(const TGUID &GUID, bool DropPadding)
{
    // QUuid's RFC 4122 bytes are already the big-endian layout wanted here.
    const QByteArray bytes = GUID.toRfc4122();
    QString s = EncodeBase64(bytes);
    // 16 bytes are five groups of three plus one byte: 20 characters, then two more and "==".
    if (DropPadding && s.endsWith(QLatin1String("==")))
        s.chop(2);
    return s;
}
