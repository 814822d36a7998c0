/*
 * Decides whether an edited material record may be stored, and converts its LCA values between the
 * stored and the shown form. MissingToStore is the single test: EditDataIsValid asks whether its
 * list is empty, and MissingToStoreText turns such a list into a sentence. The manufacturer
 * numbers exist twice in a record, as values by indicator position and as "name=value" lines;
 * ManufViewToData and ManufDataToView carry them across by indicator name. After one form changes,
 * the matching function has to run or the two differ.
 */
#include "ui/materials/MaterialEditData.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"

#include <algorithm>
#include <utility>

namespace
{

// Gives an empty name when no indicator stands at the position; both conversions below rely on
// that to pass over the position.
QString IndicatorName(TIndPos k)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
    return ind ? ind->abr : QString();
}

// Only the text before the first "=" counts as the name, so a line without "=" is no match. With
// duplicate names the first line wins.
int LineOf(const QStringList &lines, const QString &name)
{
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && lines[i].left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QList<TMatEditLack> MissingToStore(const TSimpleMatEditRec &rec)
{
    QList<TMatEditLack> missing;
    // all_of is true for an empty list, so a record without any name entry lacks its name too.
    if (std::all_of(rec.display.cbegin(), rec.display.cend(),
                    [](const QString &name) { return TrimBlanks(name).isEmpty(); }))
        missing << TMatEditLack::Name;
    if (int(rec.GroupKind) < 0 || int(rec.GroupKind) >= MaterialsDBGroupKindCount)
        missing << TMatEditLack::Group;
    // Written as "not above zero" rather than "<= 0" so that a NaN also counts as lacking; the two
    // mu tests do the same.
    if (!(rec.Conductivity > 0))
        missing << TMatEditLack::Conductivity;
    if (!(rec.Mu_Min > 0))
        missing << TMatEditLack::MuMin;
    if (!(rec.Mu_Max > 0))
        missing << TMatEditLack::MuMax;
    return missing;
}

bool EditDataIsValid(const TSimpleMatEditRec &rec)
{
    return MissingToStore(rec).isEmpty();
}

QString MissingToStoreText(const QList<TMatEditLack> &missing)
{
    if (missing.isEmpty())
        return QString();
    // By TMatEditLack: the ident and the French text of each item.
    static const std::pair<const char *, const char *> names[] = {
        {"MaterialMissingName", "un nom"},
        {"MaterialMissingGroup", "un groupe"},
        {"MaterialMissingConductivity", "une conductivité"},
        {"MaterialMissingMuMin", "un Mu min"},
        {"MaterialMissingMuMax", "un Mu max"},
    };
    QStringList items;
    for (TMatEditLack lack : missing) {
        // The enum value is the index into the table, so the table must keep the order of
        // TMatEditLack and gain a row with each new value.
        const auto &[ident, french] = names[int(lack)];
        items << AppTexts().Translate(QLatin1String(ident), QString::fromUtf8(french));
    }
    return AppTexts()
        .Translate(QStringLiteral("MaterialEditMissing"),
                   QStringLiteral("Pour enregistrer ce matériau, il lui manque : %1."))
        .arg(items.join(QStringLiteral(", ")));
}

QString LCAMatInfoText(const QString &code, int row, const QList<TLCAMatInfo *> &list)
{
    if (row < 1 || row > 6 || code.isEmpty())
        return QString();
    // Codes are stored with or without braces.
    const QString wanted = RemoveGUIDBraces(code);
    const TLCAMatInfo *info = nullptr;
    for (const TLCAMatInfo *m : list)
        if (m && RemoveGUIDBraces(m->guid).compare(wanted, Qt::CaseInsensitive) == 0) {
            info = m;
            break;
        }
    if (!info)
        return QString();
    switch (row) {
    case 1:
        return info->name + QStringLiteral(" (") + info->kbob_id + QLatin1Char(')');
    case 2:
        return info->unitRef;
    // The check at the top leaves only rows 3 to 6 here; row - 2 makes them the indicator numbers
    // 1 to 4.
    default: {
        QString text;
        FormatImpact(info->impacts, row - 2, false, text, 1);
        return text;
    }
    }
}

QString CalcValueText(int row, const TSimpleMatEditRec &rec, TLCADataVersion dataVersion,
                      const QList<TLCAMatInfo *> &list)
{
    QString code;
    GetLCACodeForDataVersion(rec.LCACodes, dataVersion, false, code);
    return LCAMatInfoText(code, row, list);
}

QString ManufacturerUnitText(TIndPos position, TLCACalcVersion calcVersion)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position);
    const QString name = ind ? ind->abr : QString();
    const bool mj =
        calcVersion == TLCACalcVersion::verMECO2021 || calcVersion == TLCACalcVersion::verMECO2023;
    if (mj && (name.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
               name.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0))
        return QStringLiteral("[MJ/kg]");
    // With the unit "MJ" this builds "[MJ]", and the replacement below makes it "[MJ/kg]". The
    // bracket just appended guarantees that the search finds one.
    QString unit = QLatin1Char('[') + (ind ? ind->unity : QString()) + QLatin1Char(']');
    const qsizetype close = unit.indexOf(QLatin1Char(']'));
    unit.replace(close, 1, QStringLiteral("/kg]"));
    return unit;
}

void ManufViewToData(TSimpleMatEditRec &rec)
{
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const QString name = IndicatorName(k);
        if (name.isEmpty())
            continue;
        const QString line = name + QLatin1Char('=') + FloatToStrInv(rec.LCAManufView[k]);
        // Replacing the line in place keeps the order of the list and leaves lines of other names
        // untouched.
        const int i = LineOf(rec.LCAManufData, name);
        if (i >= 0)
            rec.LCAManufData[i] = line;
        else
            rec.LCAManufData << line;
    }
}

void ManufDataToView(TSimpleMatEditRec &rec)
{
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const QString name = IndicatorName(k);
        const int i = name.isEmpty() ? -1 : LineOf(rec.LCAManufData, name);
        rec.LCAManufView[k] =
            i < 0 ? 0
                  : StrToFloatDefInv(
                        rec.LCAManufData[i].mid(rec.LCAManufData[i].indexOf(QLatin1Char('=')) + 1), 0);
    }
}

void CopyLCADataRecord(const TSimpleMatEditRec &source, TSimpleMatEditRec &target, int languageCount)
{
    target.Density = source.Density;
    target.display = source.display.mid(0, languageCount);
    // Together with mid() above this forces exactly languageCount names: surplus ones are cut,
    // absent ones become empty strings.
    while (target.display.size() < languageCount)
        target.display << QString();
    target.LCAManufData = source.LCAManufData;
    // Must follow the copy of the lines, since the shown values are read from them.
    ManufDataToView(target);
}
