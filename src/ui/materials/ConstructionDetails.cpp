/*
 * Writes two plain-text reports on a construction, with tabs between columns and CR LF line ends:
 * one on its geometry and materials, one on its thermal calculation. Both first send the sections
 * through their string form and back, so they show the figures that survive this round trip with
 * the given material list. The two entry points do not depend on each other and share no state,
 * only the helpers for numbers, material keys and the round trip.
 */
#include "ui/materials/ConstructionDetails.h"

#include "common/StrUtils.h"
#include "materials/ConsString.h"
#include "materials/Material.h"
#include "materials/UValue.h"

#include <QStringList>

#include <cmath>

namespace
{

// Both reports pass their floating-point figures through here, so a change of rounding shows in
// all of them.
QString Num(double value)
{
    return RoundDigitsToStr(value, 3);
}

// A string that cannot be parsed gives cleared sections, so a half-read construction is not
// reported.
TMatSections ReadBack(const TMatSections &sections, const IMaterialList *list)
{
    TMatSections parsed;
    if (!StrToConstruction(list, ConstructionToStr(sections), parsed))
        ClearSections(parsed);
    return parsed;
}

// The same material with another air option or other options gets another key, and so its own line
// in the index. Layers with neither material nor options share the empty key.
QString MaterialKey(const TMatLayer &layer)
{
    QString key = layer.material ? layer.material->id() : QString();
    if (layer.material && layer.material->IsAir())
        key += QLatin1Char('-') + QLatin1String(MatLayerAirCodes[size_t(layer.AirOption)]);
    if (!layer.OtherOptions.isEmpty())
        key += QLatin1Char('-') + LayerOtherOptionsToStr(layer.OtherOptions, QStringLiteral("-"));
    return key;
}

} // namespace

QString GraphicsDetailsText(const TMatSections &sections, const IMaterialList *list)
{
    const TMatSections parsed = ReadBack(sections, list);
    const QString tab = QStringLiteral("\t");

    QStringList keys;
    QString text = QStringLiteral("Materials Index: \r\n");
    for (const TMatSection &s : parsed)
        for (const TMatLayer &layer : s.layers) {
            const QString key = MaterialKey(layer);
            if (keys.contains(key))
                continue;
            keys << key;
            // Numbers follow first appearance and start at 0; the key has just been appended,
            // hence size() - 1.
            text += tab + QString::number(keys.size() - 1) + tab + key + tab +
                    (layer.material ? layer.material->TranslatedName() : QString()) + QStringLiteral("\r\n");
        }

    text += QStringLiteral("\r\nconstruction thicknesses:");
    for (int i = 0; i < parsed.size(); ++i) {
        text += QStringLiteral("\r\nLayer ") + QString::number(i) + tab + Num(parsed[i].offset);
        for (const TMatLayer &layer : parsed[i].layers)
            text += tab + Num(layer.Thickness);
    }
    text += QStringLiteral("\r\n\r\nconstruction materials:");
    for (int i = 0; i < parsed.size(); ++i) {
        text += QStringLiteral("\r\nLayer ") + QString::number(i) + tab +
                Num(parsed[i].relativeProportion * 100) + QLatin1Char('%');
        // The key is built again and looked up. The first loop listed the keys of these same
        // parsed layers, so indexOf finds it.
        for (const TMatLayer &layer : parsed[i].layers)
            text += tab + QString::number(keys.indexOf(MaterialKey(layer)));
    }
    text += QStringLiteral("\r\n\r\nconstruction positions:");
    for (int i = 0; i < parsed.size(); ++i) {
        // A running sum from the section's offset: offset 0 with layers of 0.02 and 0.2 prints 0,
        // 0.02 and 0.22.
        double position = parsed[i].offset;
        text += QStringLiteral("\r\nLayer ") + QString::number(i) + tab + Num(position);
        for (const TMatLayer &layer : parsed[i].layers) {
            position += layer.Thickness;
            text += tab + Num(position);
        }
    }

    TMatSectionsMatrix matrix;
    BuildSectionsMatrix(parsed, matrix);
    text += QStringLiteral("\r\n\r\nmatrix positions");
    text += QStringLiteral("\r\nX:");
    for (double x : matrix.XPositions)
        text += tab + Num(x);
    text += QStringLiteral("\r\nY:");
    for (double y : matrix.YPositions)
        text += tab + Num(y);
    // N positions bound N - 1 rows, so row 1 lies between the first two and reads Cells[0]. Sizes
    // are unsigned: starting at 1 and testing c + 1 avoids the wrap that size() - 1 would give on
    // an empty list.
    for (size_t row = 1; row < matrix.YPositions.size(); ++row) {
        text += QStringLiteral("\r\n") + QString::number(row) + QLatin1Char(':');
        if (row - 1 >= matrix.Cells.size())
            continue;
        const std::vector<TMatCell> &cells = matrix.Cells[row - 1];
        for (size_t c = 0; c + 1 < matrix.XPositions.size() && c < cells.size(); ++c)
            text += tab + QString::number(cells[c].LayerId);
    }
    return text;
}

QString CalcDetailsText(const TMatSections &sections, const TPirdCalcOptions &options, bool isDoor,
                        const IMaterialList *list)
{
    // The door flag is set on a copy, before the surface resistances are requested from these same
    // options.
    TPirdCalcOptions opts = options;
    opts.IsDoor = isDoor;
    double Rsi = 0, Rse = 0;
    GetCalcOptionsSurfaceResistances(opts, SurfResPurposeTransmission, Rsi, Rse);
    TMatSections parsed = ReadBack(sections, list);
    TLambdaConstruction lc;
    GetLambdaSections(parsed, opts.isUserResistances, opts.OwnerEnvType, lc, Rse, Rsi);

    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("  for one section:\r\n"
                                  "      Us = 1/( Rsi + SUMonlayers(thick/Lamda) + Rse )\r\n"
                                  "      R1 = totalArea / SUMonSections( Us * Area)\r\n\r\n");
    text += QStringLiteral("R1\t") + Num(lc.R1) + crlf;
    text += QStringLiteral("R2\t") + Num(lc.R2) + crlf;
    text += QStringLiteral("U\t") + Num(lc.U) + crlf + crlf;
    text += QStringLiteral("LamdaSections\r\n");
    for (size_t n = 0; n < lc.ls.size(); ++n) {
        const TLambdaSection &ls = lc.ls[n];
        // Each section takes two lines. The tab after the area leaves a column free above RSi, so
        // each lambda stands right under its layer's thickness.
        text += QString::number(n + 1) + QLatin1Char(':') + Num(ls.area) + tab;
        for (const TLambdaLayer &l : ls.layers)
            text += tab + Num(l.Thickness);
        text += crlf + tab + Num(ls.RSi);
        for (const TLambdaLayer &l : ls.layers)
            text += tab + Num(l.lambda);
        text += tab + Num(ls.RSe) + crlf;
    }
    text += QStringLiteral("\r\nSection eq\r\n");
    text += QStringLiteral("Rsi\t\t\t") + Num(lc.eqRsi) + crlf;
    for (size_t i = 0; i < lc.eqSect.size(); ++i) {
        const TLambdaLayer &l = lc.eqSect[i];
        // A lambda of practically 0 would make the quotient infinite or meaningless, so 0 is
        // shown. Otherwise 0.2 / 0.04 prints 5.
        const double r = std::fabs(l.lambda) < 1e-12 ? 0 : l.Thickness / l.lambda;
        text += QString::number(i) + QStringLiteral(":\t") + Num(l.Thickness) + tab + Num(l.lambda) +
                QStringLiteral("\t->\t") + Num(r) + crlf;
    }
    text += QStringLiteral("Rse\t\t\t") + Num(lc.eqRse);
    return text;
}
