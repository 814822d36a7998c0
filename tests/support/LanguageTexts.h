#pragma once

// The program's texts as their French defaults, in a language the test
// chooses: what depends on the active language follows it, without a
// dictionary.

#include "common/AppTexts.h"

class LanguageTexts : public IAppTexts
{
  public:
    int lang = 0;
    QString Translate(const QString &, const QString &defaultText) const override { return defaultText; }
    QString TranslateNM(const QString &, const QString &defaultText) const override { return defaultText; }
    int ActiveLang() const override { return lang; }
};
