/*
 * Turns flags, figures and enum values into the strings that stand in the LCA report documents.
 * The two enum translators take their texts from the connected reference data through
 * RequireLCAData, so they throw when none is connected. ReplacementCount is plain arithmetic on
 * its two arguments.
 */
#include "results/ReportXmlFormats.h"

#include "common/Errors.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/dmLCA.h"

#include <algorithm>
#include <cmath>

namespace ReportXml
{

TdmLCA &RequireLCAData()
{
    if (!dmLCA)
        throw EAppError(QStringLiteral("The LCA reference data is not loaded."));
    return *dmLCA;
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString Dash()
{
    return QStringLiteral("-");
}

QString Rounded(int n, double value)
{
    QString text;
    FloatToStrRoundedDot(n, text, value);
    return text;
}

QString ManufWarning(bool acceptedByNorm)
{
    return acceptedByNorm ? QStringLiteral("2") : QStringLiteral("1");
}

QString AgainstText(TLCAAgainst against)
{
    const TdmLCA &lca = RequireLCAData();
    switch (against) {
    case TLCAAgainst::LCAagExt:
        return lca.Translate(QStringLiteral("exterior"), QStringLiteral("Extérieur"));
    case TLCAAgainst::LCAagZnh:
        return lca.Translate(QStringLiteral("znh"), QStringLiteral("Zone non chauffée"));
    case TLCAAgainst::LCAagGrd:
        return lca.Translate(QStringLiteral("ground"), QStringLiteral("Terre"));
    case TLCAAgainst::LCAagInt:
        return lca.Translate(QStringLiteral("interior"), QStringLiteral("Intérieur"));
    }
    return QString();
}

QString StructureText(TLCATypeStructure structure, bool french)
{
    // Fetched before the switch, so even structNone, whose text is empty, needs the reference
    // data.
    const TdmLCA &lca = RequireLCAData();
    switch (structure) {
    case TLCATypeStructure::structNone:
        break;
    case TLCATypeStructure::structNotBearing:
        return lca.Translate(QStringLiteral("notBearing"),
                             french ? QStringLiteral("Structure non porteuse") : QString());
    case TLCATypeStructure::structBearing:
        return lca.Translate(QStringLiteral("bearing"),
                             french ? QStringLiteral("Structure porteuse") : QString());
    }
    return QString();
}

// For 60 years and a lifespan of 25 the quotient 2.4 rounds to 2, which leaves 1 replacement. A
// lifespan of 24 gives 2.5, which also rounds to 2 (the even neighbour) and leaves 1.
int ReplacementCount(int bls, int lifeSpan)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double quotient = double(bls) / std::max(lifeSpan, 1);
    // A layer that outlasts the building would come out negative: 60 / 200 = 0.3 rounds to 0,
    // minus 1 is -1, raised to 0.
    return std::max(0, int(std::nearbyint(quotient)) - 1);
}

} // namespace ReportXml
