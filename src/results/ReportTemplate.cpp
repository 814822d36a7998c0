/*
 * Fills the references in a report text with values and formats numbers for print.
 * FillReportTemplate runs a TFiller, which reads the text once from left to right, asks the
 * context's callbacks for fields and variables, and puts each value through Number, Markup or
 * Escaped according to its kind. Inserted values are not read again, so a bracket inside a value
 * prints as it stands. FormatReportNumber also works alone, with either a locale or explicit
 * separators.
 */
#include "results/ReportTemplate.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace
{

// Matches a whole reference such as dfModelsWindow."GlzU" and captures the source and the field
// name; the anchors refuse any text around it.
const QRegularExpression &FieldPattern()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"]*)\"$"));
    return re;
}

QLocale Grouped(const QLocale &locale, bool grouped)
{
    QLocale l = locale;
    l.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return l;
}

// A value that is a number: numbers, and texts that read as one (the
// invariant form of the report documents first).
std::optional<double> AsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString EscapeHtml(const QString &text)
{
    // Escaping comes first, or the <br> tags added below would be escaped too; "\r\n" is replaced
    // before "\n" so that no "\r" is left behind.
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return s;
}

// Page reference characters never come from a value.
QString StripRefs(QString s)
{
    s.remove(kReportPageRef);
    s.remove(kReportTotalPagesRef);
    return s;
}

// Markup values break their lines as plain texts do.
QString MarkupHtml(const QString &html)
{
    QString s = StripRefs(html);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return s;
}

// The text of markup, for a memo that prints plain text.
QString MarkupText(const QString &html)
{
    // Line breaks go in as <br>, since HTML would otherwise fold them into blanks.
    QString s = QTextDocumentFragment::fromHtml(MarkupHtml(html)).toPlainText();
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::Nbsp, QLatin1Char(' '));
    return s;
}

class TFiller
{
  public:
    TFiller(const TReportTemplateOptions &o, const TReportTemplateContext &c) : Opt(o), Ctx(c) {}

    QString Run(const QString &text)
    {
        const QChar open = Opt.Braces ? QLatin1Char('{') : QLatin1Char('[');
        const QChar close = Opt.Braces ? QLatin1Char('}') : QLatin1Char(']');
        QString out;
        int i = 0;
        const int n = int(text.size());
        while (i < n) {
            const QChar c = text[i];
            if (c == open) {
                const int end = int(text.indexOf(close, i + 1));
                // Without a closing character indexOf gives -1, and the opening one is copied like
                // any other character.
                if (end > i) {
                    out += Reference(text.mid(i + 1, end - i - 1), QString(open) + text.mid(i + 1, end - i));
                    i = end + 1;
                    continue;
                }
            } else if (c == QLatin1Char('<')) {
                // An angle bracket may also be plain markup such as <b>, so it is replaced only
                // for a field reference or a variable that Ctx.Variable knows.
                const int end = int(text.indexOf(QLatin1Char('>'), i + 1));
                if (end > i) {
                    const QString inner = text.mid(i + 1, end - i - 1).trimmed();
                    std::optional<QString> value;
                    if (FieldPattern().match(inner).hasMatch())
                        value = Reference(inner, text.mid(i, end - i + 1));
                    else if (!inner.isEmpty() && Ctx.Variable)
                        if (auto v = Ctx.Variable(inner))
                            value = Value(*v, Opt.DisplayFormat);
                    // With no value only the "<" is copied and reading goes on inside the tag, so
                    // a bracketed reference within it is still filled.
                    if (value) {
                        out += *value;
                        i = end + 1;
                        continue;
                    }
                }
            }
            out += c;
            ++i;
        }
        return out;
    }

  private:
    QString Reference(const QString &content, const QString &whole)
    {
        QString name = content.trimmed();
        QString format = Opt.DisplayFormat;
        // The format follows a blank and "#": [Total #n%2.1f] gives the name Total and, without
        // its "n", the format "%2.1f". The blank is needed to keep PAGE# whole.
        const int hash = int(name.indexOf(QStringLiteral(" #")));
        if (hash >= 0) {
            format = name.mid(hash + 2).trimmed();
            if (format.size() > 1 && (format[0] == QLatin1Char('n') || format[0] == QLatin1Char('N')))
                format = format.mid(1);
            name = name.left(hash).trimmed();
        }
        // These four names are tested before the variables, so a variable called DATE, in any
        // case, is not reached.
        const QString upper = name.toUpper();
        if (upper == QLatin1String("PAGE#"))
            return QString(kReportPageRef);
        if (upper == QLatin1String("TOTALPAGES#"))
            return QString(kReportTotalPagesRef);
        if (upper == QLatin1String("DATE"))
            return Escaped(Ctx.Locale.toString(Ctx.Now.date(), QLocale::ShortFormat));
        if (upper == QLatin1String("TIME"))
            return Escaped(Ctx.Locale.toString(Ctx.Now.time(), QLocale::ShortFormat));
        const auto m = FieldPattern().match(name);
        if (m.hasMatch()) {
            std::optional<QVariant> v;
            if (Ctx.Field)
                v = Ctx.Field(m.captured(1), m.captured(2));
            // No value at all means an unknown field: it is reported with its brackets and prints
            // nothing. An invalid QVariant is a known field without content and prints as empty
            // unreported.
            if (!v) {
                Unknown(whole);
                return {};
            }
            return FieldValue(*v, format);
        }
        std::optional<TReportValue> v;
        if (Ctx.Variable)
            v = Ctx.Variable(name);
        if (!v) {
            Unknown(whole);
            return {};
        }
        return Value(*v, format);
    }

    void Unknown(const QString &ref)
    {
        if (Ctx.Unknown)
            Ctx.Unknown(ref);
    }

    QString Escaped(const QString &s) const { return Opt.Html ? EscapeHtml(StripRefs(s)) : StripRefs(s); }

    QString Number(double d, const QString &format) const
    {
        // Tests the value before rounding: 0 disappears, while 0.004 with "%2.2f" still prints as
        // 0.00.
        if (Opt.HideZeros && d == 0)
            return {};
        return Ctx.Separators ? FormatReportNumber(d, format, *Ctx.Separators)
                              : FormatReportNumber(d, format, Ctx.Locale);
    }

    QString Markup(const QString &html) const { return Opt.Html ? MarkupHtml(html) : MarkupText(html); }

    QString FieldValue(const QVariant &v, const QString &format) const
    {
        if (v.metaType() == QMetaType::fromType<TReportMarkup>())
            return Markup(v.value<TReportMarkup>().Html);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        const bool numeric = v.typeId() != QMetaType::QString;
        // A text is read as a number only when there is a format or zeros are to be hidden: "007"
        // prints unchanged without a format and as 7 with "%2.0f".
        if (numeric || !format.isEmpty() || Opt.HideZeros)
            if (auto d = AsNumber(v))
                return Number(*d, numeric ? format : format);
        return Escaped(v.toString());
    }

    QString Value(const TReportValue &v, const QString &format) const
    {
        switch (v.Kind) {
        case TReportValue::TKind::Number:
            return Number(v.Number, format);
        case TReportValue::TKind::Flag:
            // Flags print as they are, past the format and HideZeros, so an off flag does not
            // vanish as a zero.
            return v.AsText();
        case TReportValue::TKind::Markup:
            return Markup(v.Text);
        case TReportValue::TKind::Text:
            break;
        }
        return FieldValue(QVariant(v.Text), format);
    }

    // References only, so a filler must not outlive the options and the context;
    // FillReportTemplate uses it as a temporary.
    const TReportTemplateOptions &Opt;
    const TReportTemplateContext &Ctx;
};

} // namespace

QString FillReportTemplate(const QString &text, const TReportTemplateOptions &options,
                           const TReportTemplateContext &context)
{
    return TFiller(options, context).Run(text);
}

QString GroupedReportFormat()
{
    // Groups the thousands and allows up to 15 decimals, of which only the value's own are
    // printed: 1234.5 gives 1,234.5 in the C locale.
    return QStringLiteral("#,##0.###############");
}

QString FormatReportNumber(double value, const QString &format, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (format.isEmpty())
        return Grouped(locale, false).toString(value, 'f', QLocale::FloatingPointShortest);
    if (format.startsWith(QLatin1Char('%'))) {
        // The width before the point is accepted but has no effect, and a format that does not
        // match prints as if there were none. Without a precision there are 2 decimals: "%2.1n"
        // turns 1234.56 into 1,234.6 in the C locale, "%f" into 1234.56.
        static const QRegularExpression re(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([nNfFdDeEgGmM])$"));
        const auto m = re.match(format);
        if (!m.hasMatch())
            return Grouped(locale, false).toString(value, 'f', QLocale::FloatingPointShortest);
        const int precision = m.captured(1).isEmpty() ? 2 : m.captured(1).toInt();
        switch (m.captured(2)[0].toLower().unicode()) {
        case 'n':
        case 'm':
            return Grouped(locale, true).toString(value, 'f', precision);
        case 'd':
            return Grouped(locale, false).toString(qint64(std::llround(value)));
        case 'e':
            return Grouped(locale, false).toString(value, 'e', precision);
        case 'g':
            return Grouped(locale, false).toString(value, 'g', precision);
        default:
            return Grouped(locale, false).toString(value, 'f', precision);
        }
    }
    // A picture such as "#,##0.###": grouped when it holds a comma, as many
    // decimals as it has places, trailing zeros dropped down to its zeros.
    const int dot = int(format.indexOf(QLatin1Char('.')));
    // For "#,##0.0##" these become 1 and 3: one decimal is always printed, two more only if
    // needed.
    int minDec = 0, maxDec = 0;
    if (dot >= 0)
        for (QChar c : format.mid(dot + 1)) {
            if (c == QLatin1Char('0'))
                ++minDec, ++maxDec;
            else if (c == QLatin1Char('#'))
                ++maxDec;
        }
    // Places past the value's own decimals would show the noise of its
    // binary form (1234567.1 is 1234567.0999999999767 in a double).
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    const int own = point < 0 ? 0 : int(shortest.size() - point - 1);
    // Never below the required zeros: with minimum 1 and maximum 3, the value 2 has no decimals of
    // its own and still prints as 2.0.
    maxDec = std::max(minDec, std::min(maxDec, own));
    const QLocale l = Grouped(locale, format.contains(QLatin1Char(',')));
    QString s = l.toString(value, 'f', maxDec);
    if (maxDec > minDec) {
        const QString point = l.decimalPoint();
        const int p = int(s.lastIndexOf(point));
        if (p >= 0) {
            int keep = int(s.size());
            // Drops zeros left by rounding, down to the required places. With "0.##", 3.001
            // becomes "3.00", then "3.", and the step after the loop takes the separator away too.
            while (keep > p + point.size() + minDec && s[keep - 1] == QLatin1Char('0'))
                --keep;
            if (keep == p + point.size())
                keep = p;
            s.truncate(keep);
        }
    }
    // A small negative value can round to nothing: -0.001 with "0.##" is cut down to "-0", which
    // prints as 0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatReportNumber(double value, const QString &format, const TNumberSeparators &separators)
{
    // The C locale writes "." before the decimals and "," between the
    // thousands, and nothing else of the kind.
    return WithNumberSeparators(FormatReportNumber(value, format, QLocale::c()), separators);
}
