#pragma once

// The translator extension of report definitions: when the translator meets
// a report (a QObject that is an ITranslatableReport), the texts of its memo
// views are looked up with the extension's prefix ("RPT_" for the program).
// A missing text reads as the prefixed ident followed by the language code
// in double quotes (RPT_Title"de").

#include "common/Translater.h"

class TTranslaterForFastReport : public TTranslaterExtension
{
  public:
    TTranslaterForFastReport(TTranslater *aTranslater, const QString &anIdentPrefix);

    // Translates a report; always false, so that the translator applies its
    // own rules to the object as well.
    bool TranslateThisObject(QObject *aComponent, const QString &anIdent) override;
    QString ClassName() const override { return QStringLiteral("TTranslaterForFastReport"); }
};
