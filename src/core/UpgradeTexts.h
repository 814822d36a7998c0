#pragma once

// The upgrade wizard's own texts: each ident with its French and English
// text. With a translation routine the routine is asked (French text as the
// default); SelfTranslate("en") answers the English column instead, "fr"
// goes back to the French one.

#include <QString>

#include <functional>

using TUpgradeTranslate = std::function<QString(const QString &ident, const QString &french)>;

class TUpgradeTexts
{
  public:
    // The text of ident; the ident itself when the table lacks it.
    QString Text(const QString &ident) const;
    // "%s" of the text replaced by arg.
    QString Text(const QString &ident, const QString &arg) const;
    void SetTranslate(TUpgradeTranslate translate) { FTranslate = std::move(translate); }
    // "fr" or "en"; other values change nothing.
    void SelfTranslate(const QString &lang);
    // "fr" or "en" after SelfTranslate, else empty.
    const QString &LangText() const { return FLangText; }

    // The French text of ident in the table, empty when unknown.
    static QString French(const QString &ident);

  private:
    TUpgradeTranslate FTranslate;
    bool FEnglish = false;
    QString FLangText;
};
