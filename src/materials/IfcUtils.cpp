/*
 * Turns GUIDs, texts and numbers into the forms a STEP file accepts, and construction names into
 * file names. The functions are independent of each other and keep no state; the export combines
 * their results into entity lines.
 */
#include "materials/IfcUtils.h"

#include "common/StrUtils.h"

#include <cmath>

namespace
{

const char IfcAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Fills the digits from the right, padding with zeros on the left; bits beyond the requested
// digits are dropped.
void appendBase64Digits(QString &out, quint32 value, int digits)
{
    QString part(digits, QLatin1Char('0'));
    for (int i = digits - 1; i >= 0; --i) {
        part[i] = QLatin1Char(IfcAlphabet[value % 64]);
        value /= 64;
    }
    out += part;
}

} // namespace

QString IfcCompressGuid(const TGUID &guid)
{
    const QByteArray b = guid.toRfc4122(); // text order, 16 bytes
    QString out;
    out.reserve(22);
    appendBase64Digits(out, quint8(b[0]), 2);
    // The lone first byte took 2 digits; the other 15 go in groups of three bytes, 24 bits or 4
    // digits each, giving 2 + 5 × 4 = 22.
    for (int i = 1; i < 16; i += 3) {
        const quint32 v = (quint32(quint8(b[i])) << 16) | (quint32(quint8(b[i + 1])) << 8) | quint8(b[i + 2]);
        appendBase64Digits(out, v, 4);
    }
    return out;
}

QString IfcEncodeString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // For example é (233) becomes \S\i, and € becomes \X2\20AC\X0\.
        const ushort c = ch.unicode();
        if (c == '\'')
            out += QStringLiteral("''");
        else if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c >= 32 && c <= 126)
            out += ch;
        else if (c >= 128 && c <= 255)
            out += QStringLiteral("\\S\\") + QChar(ushort(c - 128));
        else
            out += QStringLiteral("\\X2\\") + QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0')).toUpper() +
                   QStringLiteral("\\X0\\");
    }
    return out;
}

QString IfcFormatReal(double value, int decimals)
{
    if (decimals >= 0) {
        // With 2 decimals 0.125 turns into 12.5, then 13, then 0.13.
        const double f = std::pow(10.0, decimals);
        value = std::round(value * f) / f; // std::round is half away from zero
    }
    QString s = FloatToStrInv(value);
    // A STEP real needs its point; text that already has a point or an exponent is left alone.
    if (std::fabs(value - std::round(value)) < 1e-12 && !s.contains(QLatin1Char('.')) &&
        !s.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        s += QLatin1Char('.');
    return s;
}

QString IfcSafeFileName(const QString &constructionName)
{
    QString name = constructionName;
    const int cut = int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    if (cut >= 0)
        name = name.mid(cut + 1);
    for (QChar &ch : name)
        if (ch.unicode() < 32 || QStringLiteral("<>:\"|?*").contains(ch))
            ch = QLatin1Char('_');
    // Dots and blanks may alternate at the start, so both are removed in one loop.
    while (!name.isEmpty() && (name[0] == QLatin1Char('.') || name[0].isSpace()))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("construction");
    return name + QStringLiteral(".ifc");
}
