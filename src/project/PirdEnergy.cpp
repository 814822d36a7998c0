/*
 * Holds the energy consumption of a project as six uses, judges whether each one can be
 * calculated, and converts them to and from key lines of the project file. One table of uses
 * drives the checks, the filtered copy for a calculation, the writing and the reading, so all four
 * walk the uses in the same order. EnergyUseStatus makes the decision for a single use; the node's
 * status, its readiness and the list of uses left out all rest on it. Reading and writing both
 * reset the modified flag.
 */
#include "project/PirdEnergy.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "meImpacts/LCAEnergy.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

namespace
{

// The member pointer lets one loop reach each use inside any TLCAEnergies, be it the node's own
// input or a copy of it.
struct EnergyUse {
    const char16_t *key;   // key in the project file
    const char16_t *ident; // translation ident of the use's name
    TLCAEnergy TLCAEnergies::*use;
    // Selects the stricter rule in EnergyUseStatus: a vector entered without consumption is then
    // an error instead of counting as not entered.
    bool heatLike;
};

// Key order of the file.
const EnergyUse kFileUses[] = {
    {u"heating", u"energyHeating", &TLCAEnergies::heating, true},
    {u"dhw", u"energyDHW", &TLCAEnergies::dhw, true},
    {u"cooling", u"energyCooling", &TLCAEnergies::cooling, true},
    {u"lighting", u"energyLighting", &TLCAEnergies::lighting, false},
    {u"ventilation", u"energyVentilation", &TLCAEnergies::ventilation, false},
    {u"equipment", u"energyEquipment", &TLCAEnergies::equipment, false},
};

} // namespace

TPirdEnergy::TPirdEnergy(TPirdElem *aParent) : TPirdElem(aParent)
{
    Clear();
}

TPirdEnergy::~TPirdEnergy()
{
    Clear();
}

void TPirdEnergy::Clear()
{
    FModified = false;
    name.clear();
}

QString TPirdEnergy::Getcaption() const
{
    return TranslateNM(QStringLiteral("PirdEnergy"), QStringLiteral("Consommation d'énergie"));
}

// With consumption 0 and one vector of efficiency 1, a heat-like use gives staKO and another use
// staNOT. Consumption 100 without a vector gives staKO for both. The message is only appended to,
// and only for staKO, so one string can gather several uses.
TPirdStatus EnergyUseStatus(const TLCAEnergy &energy, bool heatLike, const QString &useIdent,
                            QString &message)
{
    const bool hasVector = !energy.vectors.isEmpty();
    TPirdStatus status;
    if (heatLike) {
        if (!hasVector && energy.consumption == 0)
            status = TPirdStatus::staNOT;
        else if (energy.consumption > 0 && hasVector)
            status = TPirdStatus::staOk;
        else
            status = TPirdStatus::staKO;
    } else {
        if (energy.consumption > 0 && !hasVector)
            status = TPirdStatus::staKO;
        else if (energy.consumption == 0)
            status = TPirdStatus::staNOT;
        else
            status = TPirdStatus::staOk;
    }
    // A zero efficiency on any vector overrides the status found above, even staNOT.
    bool zeroEfficiency = false;
    for (const TLCAEnergyVector &v : energy.vectors)
        if (v.input.efficiency == 0)
            zeroEfficiency = true;
    if (zeroEfficiency)
        status = TPirdStatus::staKO;

    // The use's name comes first in bold, then one line for each failed condition;
    // AddCalcErrorText adds nothing when its condition holds.
    if (status == TPirdStatus::staKO) {
        if (!message.isEmpty())
            message += QStringLiteral("<br>");
        message += QStringLiteral("<b>") + TranslateNM(useIdent, QString()) + QStringLiteral("</b>");
        AddCalcErrorText(energy.consumption > 0, QStringLiteral("Consumption"), message);
        AddCalcErrorText(hasVector, QStringLiteral("Vectors"), message);
        AddCalcErrorText(!zeroEfficiency, QStringLiteral("Efficacité"), message);
    }
    return status;
}

// Goes through all uses without stopping at the first error, so that the message names every
// faulty one. staKO outranks staNOT, and staOk needs every use to be complete.
TPirdStatus TPirdEnergy::checkUses(QString &message)
{
    bool anyKO = false;
    bool anyNOT = false;
    for (const EnergyUse &u : kFileUses) {
        const TPirdStatus s = EnergyUseStatus(input.*u.use, u.heatLike, QString::fromUtf16(u.ident), message);
        anyKO = anyKO || s == TPirdStatus::staKO;
        anyNOT = anyNOT || s == TPirdStatus::staNOT;
    }
    if (anyKO)
        return TPirdStatus::staKO;
    return anyNOT ? TPirdStatus::staNOT : TPirdStatus::staOk;
}

TPirdStatus TPirdEnergy::status()
{
    QString message;
    return checkUses(message);
}

// Works on a copy, so the entered input stays as it is. A use in error is emptied there, while
// uses that are complete or not entered pass unchanged. Both lists are appended to, one entry each
// per emptied use, and are not cleared first.
TLCAEnergies TPirdEnergy::ComputedInput(QStringList &names, QStringList &leftOut) const
{
    TLCAEnergies computed = input;
    for (const EnergyUse &u : kFileUses) {
        QString message;
        const QString ident = QString::fromUtf16(u.ident);
        if (EnergyUseStatus(input.*u.use, u.heatLike, ident, message) != TPirdStatus::staKO)
            continue;
        TLCAEnergy &use = computed.*u.use;
        use.vectors.clear();
        use.consumption = 0;
        const QString name =
            Getcaption() + QStringLiteral(" (") + TranslateNM(ident, QString()) + QLatin1Char(')');
        names << name;
        leftOut << name + QStringLiteral(": ") + PlainReadinessText(message);
    }
    return computed;
}

// A use that is not entered does not block: only staKO makes the node unready.
bool TPirdEnergy::IsReadyForCalculus(QString &message)
{
    message.clear();
    return checkUses(message) != TPirdStatus::staKO;
}

bool VectorChosen(const TLCAEnergyVector &vector)
{
    return !vector.input.guid.isNull();
}

// The translated text has to keep the %1 mark, since the row number replaces it.
QString RowWithoutVectorText(int row)
{
    return AppTexts()
        .Translate(QStringLiteral("EnergyRowWithoutVector"),
                   QString::fromUtf8("Ligne %1 : aucun vecteur énergétique n'est choisi"))
        .replace(QLatin1String("%1"), QString::number(row));
}

// Gives "consumption;unit;" and then "{GUID} cover efficiency renovated;" for each vector. The
// order is the file format, and EnergyFromText reads it by position. A use without data still
// gives a non-empty text, so its key is written too.
QString EnergyToText(const TLCAEnergy &energy)
{
    QString text = FloatToStrInv(energy.consumption) + QLatin1Char(';') + QString::number(Ord(energy.unity)) +
                   QLatin1Char(';');
    for (const TLCAEnergyVector &v : energy.vectors) {
        text += v.input.guid.toString(QUuid::WithBraces).toUpper() + QLatin1Char(' ') +
                FloatToStrInv(v.input.cover) + QLatin1Char(' ') + FloatToStrInv(v.input.efficiency) +
                QLatin1Char(' ') + (v.input.renovated ? QLatin1Char('1') : QLatin1Char('0')) +
                QLatin1Char(';');
    }
    return text;
}

// Tolerant inverse of EnergyToText: an unreadable number becomes 0, and an unknown unit leaves the
// default one.
TLCAEnergy EnergyFromText(const QString &text)
{
    TLCAEnergy energy;
    const QStringList fields = text.split(u';');
    if (fields.size() > 0)
        energy.consumption = StrToFloatDefInv(fields[0].trimmed(), 0);
    if (fields.size() > 1) {
        bool ok = false;
        const int unit = fields[1].trimmed().toInt(&ok);
        if (ok && IsValidOrd<TLCAEnergyUnity>(unit))
            energy.unity = FromOrd<TLCAEnergyUnity>(unit);
    }
    for (qsizetype i = 2; i < fields.size(); ++i) {
        // The semicolon that ends the text leaves an empty last field, which is skipped here
        // rather than read as a vector.
        const QStringList parts = fields[i].split(u' ', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        TLCAEnergyVector v;
        v.input.guid = StrToGUIDLoose(parts[0]);
        v.input.cover = parts.size() > 1 ? StrToFloatDefInv(parts[1], 0) : 0;
        // A missing efficiency reads as 0, which EnergyUseStatus then reports as an error.
        v.input.efficiency = parts.size() > 2 ? StrToFloatDefInv(parts[2], 0) : 0;
        v.input.renovated = parts.size() > 3 && parts[3] == u"1";
        energy.vectors.append(v);
    }
    return energy;
}

void TPirdEnergy::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    WriteBlockBegin(file, QStringLiteral("PIRDENERGY"), indent);
    const QString inner = indent + QStringLiteral("  ");
    for (const EnergyUse &u : kFileUses)
        WriteProjectKey(file, QString::fromUtf16(u.key), EnergyToText(input.*u.use), inner);
    WriteBlockEnd(file, indent);
    FModified = false;
}

// Expects the BEGIN line to be consumed already, as ReadProjectBlock does. Every use is assigned,
// so earlier values do not survive a load.
void TPirdEnergy::ReadFromProjectFile(TPirdFileReader &file)
{
    QStringList list;
    ReadProjectBlock(file, list);
    for (const EnergyUse &u : kFileUses)
        input.*u.use = EnergyFromText(ProjectListValue(list, QString::fromUtf16(u.key)));
    FModified = false;
}

// Tells only whether the calculation ran through: the result is local and dropped. Without an open
// project the answer is false.
bool TPirdEnergy::CalcLCA()
{
    TPirdProject *project = ProjectHost().CurrentProject();
    if (!project)
        return false;
    try {
        TLCAEnergyOutput result;
        CalcEnergyLCA(input, project->bls(), project->LCACalcOpts.year, result, project->sre());
        return true;
    } catch (const std::exception &) {
        // The caller reports a calculation that fails.
        return false;
    }
}
