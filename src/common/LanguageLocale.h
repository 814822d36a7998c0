#pragma once

// What the program prints (its reports) takes the forms of the interface
// language it is printed in, as they are written in Switzerland, whatever the
// machine's locale: dates and times in the short forms of the language's
// Swiss locale, numbers with "." before the decimals and "'" between the
// thousands ("," in English), the form of the LCA figures. Stored files keep
// their invariant forms.

#include <QChar>
#include <QLocale>
#include <QString>

struct TNumberSeparators {
    QChar Decimal;
    QChar Thousands;
};

// Languages as the translator numbers them: 0 French, 1 German, 2 English,
// 3 Italian; any other number reads as French, the source language.
QLocale LanguageLocale(int lang);
TNumberSeparators LanguageNumberSeparators(int lang);

// A number as the C locale writes it ("." before the decimals, "," between
// the thousands) with these separators in their places: how text formatted
// before it reaches a report takes the report's forms.
QString WithNumberSeparators(QString cLocaleText, const TNumberSeparators &separators);
// The value as QLocale::toString(value, format, precision) writes it in the C
// locale, grouped or not, with these separators.
QString NumberText(double value, char format, int precision, const TNumberSeparators &separators,
                   bool grouped = false);

// The same for the active interface language (AppTexts().ActiveLang()).
QLocale ProgramLocale();
TNumberSeparators ProgramNumberSeparators();
