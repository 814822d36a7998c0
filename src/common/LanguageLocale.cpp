/*
 * Maps a language number to a Swiss locale and number separators. NumberText formats in the C
 * locale, then WithNumberSeparators swaps in the wanted characters. The Program functions use the
 * active language of AppTexts().
 */
#include "common/LanguageLocale.h"

#include "common/AppTexts.h"

QLocale LanguageLocale(int lang)
{
    switch (lang) {
    case 1:
        return QLocale(QLocale::German, QLocale::Switzerland);
    case 2:
        return QLocale(QLocale::English, QLocale::Switzerland);
    case 3:
        return QLocale(QLocale::Italian, QLocale::Switzerland);
    default:
        return QLocale(QLocale::French, QLocale::Switzerland);
    }
}

TNumberSeparators LanguageNumberSeparators(int lang)
{
    return {QLatin1Char('.'), lang == 2 ? QLatin1Char(',') : QLatin1Char('\'')};
}

QString WithNumberSeparators(QString cLocaleText, const TNumberSeparators &separators)
{
    // Each character is replaced at most once, so even exchanging point and comma works; 1,234.5
    // becomes 1'234.5 with the apostrophe as Thousands.
    for (QChar &c : cLocaleText)
        if (c == QLatin1Char('.'))
            c = separators.Decimal;
        else if (c == QLatin1Char(','))
            c = separators.Thousands;
    return cLocaleText;
}

QString NumberText(double value, char format, int precision, const TNumberSeparators &separators,
                   bool grouped)
{
    QLocale c = QLocale::c();
    // The C locale omits group separators by default, so grouping needs the options cleared
    // explicitly.
    c.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return WithNumberSeparators(c.toString(value, format, precision), separators);
}

QLocale ProgramLocale()
{
    return LanguageLocale(AppTexts().ActiveLang());
}

TNumberSeparators ProgramNumberSeparators()
{
    return LanguageNumberSeparators(AppTexts().ActiveLang());
}
