#pragma once

// The hygrothermal calculation options as text: the defaults of a fresh
// record, the short translated texts of its parts, the HTML summary of the
// options pages, the key that tells whether two records give the same
// climate, and the design usage of an envelope type.
//
// Texts come from the application's dictionary (AppTexts().Translate for
// manual idents, TranslateNM for idents used as given). Station data come
// through IPirdClimate.

#include "materials/MatDBRecords.h"
#include "meImpacts/BaseDatatypes.h"

#include <QString>

// Section of the options store and name of the project-file block.
inline constexpr const char *PirdCalcOptionsName = "PirdCalcOptions";

// Fresh defaults, applied in place; then the default station is copied in
// and the custom monthly values are seeded from it. Fields the defaults do
// not cover (door, internal, slope, LCA flags, renovation, user surface
// resistances, building altitude unless it follows the station) keep their
// values. Without any station the station's values are cleared.
void DefaultCalcOptions(TPirdCalcOptions &Options);

// Situation text; on the ground a depth >= 0 is added.
void AgainstToText(TPirdAgainst Situation, QString &Text, double Depth);
void EnvTypeToText(TParentEnveloppeType EnvType, QString &Text);
void TempModeText(TPirdTempType TempType, const QString &DefaultText, QString &Text, double Offset,
                  double Constant);
// Constant is a fraction, shown in percent.
void HumModeText(TPirdHrType HrType, const QString &DefaultText, QString &Text, double Constant);
// One line naming the norm, the envelope type and the situation.
QString CalcOptionsNormText(const TPirdCalcOptions &Options);

// <tag class="class">content</tag> CR LF; an empty tag is "div". With
// SkipIfEmpty and an empty content the result is empty. The content is
// inserted as it is: callers escape their texts.
void HtmlElement(const QString &Tag, const QString &Content, const QString &Class, QString &Html,
                 bool SkipIfEmpty);

// The inline style of the options pages.
QString CalcOptionsHtmlStyle();

// The summary of the options pages. Every text is HTML-escaped; only the
// summary's own tags are markup. Purpose as for the surface resistances
// (0 heat transmission, 1 condensation, 2 surface temperature factor).
void CalcOptionsToHtml(const QString &Title, const QString &SubTitle, const TPirdCalcOptions &Options,
                       QString &Html, bool ShowResistances, int Purpose);

// Equal keys mean the same climate for a construction; empty without a
// station. Only compared, never parsed.
QString CalcOptionsClimateKey(const TPirdCalcOptions &Options);

TMaterialsDBConsDesignUsage EnvTypeToDesignUsage(TParentEnveloppeType EnvType);
