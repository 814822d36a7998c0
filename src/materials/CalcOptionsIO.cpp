/*
 * Moves a TPirdCalcOptions record to and from two text forms: single keys in the options store and
 * the lines of a project-file block. Both readers lay what they find over DefaultCalcOptions and
 * work in the same order: enumerations, station, scalar values, then FillPirdOptions for the
 * chosen station, and last the altitude and the monthly values. That order gives stored altitude
 * and months the last word over what the station fills in. Writers and readers meet only through
 * the key names, so a changed key or a new field has to be handled on both sides.
 */
#include "materials/CalcOptionsIO.h"

#include "common/StrUtils.h"
#include "materials/AppOptions.h"
#include "materials/CalcOptions.h"
#include "materials/PirdClimate.h"

#include <QHash>

#include <array>

namespace
{

const QString Section = QString::fromLatin1(PirdCalcOptionsName);

// Texts in the block escape '%' and control or quote characters; the
// separators of the month lists stay as they are.
QString EscapeValue(const QString &Text)
{
    return EscapeString(Text, QLatin1Char('%'), TCharSet(",;"), TCharSet());
}

QString UnescapeValue(const QString &Text)
{
    return UnescapeString(Text, QLatin1Char('%'));
}

// Sets an enumeration from its ordinal when it lies in the range.
template <typename E> void SetEnumInRange(E &Field, int Value, int Max)
{
    // Max is the last valid ordinal, not a count. With Max 2 a stored 3 or -1 leaves the field as
    // it was, so the cast cannot produce a value beyond the limit the caller gave. An enumeration
    // that grows needs its limit raised in both readers.
    if (Value >= 0 && Value <= Max)
        Field = static_cast<E>(Value);
}

// Ties a stored name to a member pointer, so that one table drives the month loops of both writers
// and both readers.
struct TMonthKey {
    const char *Key;
    TAExtended12 TPirdCalcOptions::*Field;
};

// The names are part of the stored format: after renaming one, month lists saved under the old
// name are no longer found.
const std::array<TMonthKey, 4> MonthKeys = {{
    {"TeCustMth", &TPirdCalcOptions::TeCustMth},
    {"TiCustMth", &TPirdCalcOptions::TiCustMth},
    {"HreCust", &TPirdCalcOptions::HreCust},
    {"HriCust", &TPirdCalcOptions::HriCust},
}};

// Exactly twelve numbers fill months 1 to 12; anything else leaves the
// whole array at 0.
void ReadMonths(const QString &Text, TAExtended12 &Months)
{
    StrToFloatArrayDef(Text, 1, Months, 0, true);
}

QString MonthsText(const TAExtended12 &Months)
{
    return FloatArrayToStr(Months, 1, QStringLiteral(","));
}

// Both bits of an override set, or neither.
void ApplyOverride(TPirdCalcOptions &Options, int Value, TPirdcalcOptOpt Overridable,
                   TPirdcalcOptOpt Overriden)
{
    // Only 1 switches the override on; 0, 2 or a negative number all take the other branch.
    if (Value == 1) {
        Options.options.insert(Overridable);
        Options.options.insert(Overriden);
    } else {
        // Only the Overriden bit is removed and Overridable stays as the defaults left it.
        // HasOverride asks for both bits, so the override reads as off all the same.
        Options.options.remove(Overriden);
    }
}

bool HasOverride(const TPirdCalcOptions &Options, TPirdcalcOptOpt Overridable, TPirdcalcOptOpt Overriden)
{
    return Options.options.contains(Overridable) && Options.options.contains(Overriden);
}

// The block's name=value lines, names folded to lower case.
class TBlockValues
{
  public:
    explicit TBlockValues(const QStringList &List)
    {
        for (const QString &line : List) {
            QString name;
            QString value;
            // A line that does not split into name and value is skipped without failing the block.
            if (!SplitNameValue(line, name, value))
                continue;
            const QString key = name.toLower();
            // The first line of a name wins: after "TeConst=1" a later "teconst=2" is ignored.
            if (!FValues.contains(key))
                FValues.insert(key, value);
        }
    }
    // Tells a missing entry from an empty one, which value() cannot do because it returns an empty
    // string for both.
    bool has(const char *Name) const { return FValues.contains(QString::fromLatin1(Name).toLower()); }
    QString value(const char *Name) const { return FValues.value(QString::fromLatin1(Name).toLower()); }
    // Missing or not a number counts as 0.
    int intValue(const char *Name) const
    {
        bool ok = false;
        // Strictly a decimal integer once blanks are trimmed: " 2 " gives 2, while "2.0" does not
        // convert and gives 0.
        const int v = value(Name).trimmed().toInt(&ok, 10);
        return ok ? v : 0;
    }
    // Differs from intValue in keeping the caller's value when the entry is missing or unreadable.
    // The choice between the two must match how the writer treats a 0.
    int intValueDef(const char *Name, int Default) const
    {
        bool ok = false;
        const int v = value(Name).trimmed().toInt(&ok, 10);
        return ok ? v : Default;
    }
    // A number other than 0 is true; a missing or unreadable entry keeps Current, which is the
    // default at the time of the call.
    bool boolValue(const char *Name, bool Current) const { return intValueDef(Name, Current ? 1 : 0) != 0; }
    double floatValue(const char *Name, double Current) const
    {
        return StrToFloatDefInv(value(Name).trimmed(), Current);
    }

  private:
    QHash<QString, QString> FValues;
};

} // namespace

// ---------------------------------------------------------------------------
// Options store

void SaveCalcOptionsToConfig(const TPirdCalcOptions &Options)
{
    try {
        // Both services are fetched inside the try, so an exception from either accessor is
        // swallowed like a failed write.
        IMaterialAppOptions &store = MaterialAppOptions();
        const IPirdClimate &climate = PirdClimate();
        const auto setInt = [&](const char *key, int v) {
            store.SetConfInt(QString::fromLatin1(key), Section, v);
        };
        const auto setFloat = [&](const char *key, double v) {
            store.setConfFloat(QString::fromLatin1(key), Section, v);
        };

        setInt("norm", int(Options.NormForCalc));
        setInt("envag", int(Options.OwnerEnvAgainst));
        setInt("envtype", int(Options.OwnerEnvType));
        // Without a usable station the key is deleted rather than left alone, since an id from an
        // earlier save would otherwise come back. Loading then falls back to the station that the
        // defaults chose.
        if (Options.meteo && climate.HasClimateData())
            store.SetConfString(QStringLiteral("meteo"), Section, climate.MeteoId(Options.meteo));
        else
            store.DelConf(QStringLiteral("meteo"), Section);
        store.SetConfBool(QStringLiteral("EnableCondensationCalc"), Section, Options.EnableCondensationCalc);
        setInt("defAlt", Options.DefaultAltitude ? 1 : 0);
        setInt("corAlt", Options.CorrectMeteoWithAlt ? 1 : 0);
        // Written even when the altitude follows the station; the loader looks at it only when
        // defAlt is 0.
        setFloat("alt", Options.BldAltitude);
        setFloat("DepthEnv", Options.DepthEnv);
        // A cleared override is written as 0 so that it does not come back
        // from an earlier save.
        setInt("InternalOverriden", HasOverride(Options, TPirdcalcOptOpt::pirdOOpt_InternalOverridable,
                                                TPirdcalcOptOpt::pirdOOpt_InternalOverriden)
                                        ? 1
                                        : 0);
        setInt("ExternalOverriden", HasOverride(Options, TPirdcalcOptOpt::pirdOOpt_ExternalOverridable,
                                                TPirdcalcOptOpt::pirdOOpt_ExternalOverriden)
                                        ? 1
                                        : 0);
        setInt("TeType", int(Options.TeType));
        setInt("TiType", int(Options.TiType));
        setInt("HreType", int(Options.HreType));
        setInt("HriType", int(Options.HriType));
        setFloat("TiConst", Options.TiConst);
        setFloat("TeConst", Options.TeConst);
        setFloat("TiVarDelta", Options.TiVarDelta);
        setFloat("TeVarDelta", Options.TeVarDelta);
        setFloat("HriConst", Options.HriConst);
        setFloat("HreConst", Options.HreConst);
        // The month lists go into the store unescaped, and the loader reads them unescaped too;
        // only the project-file block passes them through EscapeValue.
        for (const TMonthKey &m : MonthKeys)
            store.SetConfString(QString::fromLatin1(m.Key), Section, MonthsText(Options.*(m.Field)));
        // The user resistances are kept in the store only; the project-file block has no entries
        // for them.
        store.SetConfBool(QStringLiteral("isUserResistances"), Section, Options.isUserResistances);
        setFloat("userRsi", Options.userRsi);
        setFloat("userRse", Options.userRse);
    } catch (const std::exception &) {
        // Options that cannot be stored keep the stored ones: not worth an
        // error where the user changed nothing.
    }
}

void LoadCalcOptionsFromConfig(TPirdCalcOptions &Options)
{
    try {
        // The defaults must come first: the scalar getters below pass the field's current value as
        // their fallback, so a key that is absent keeps the default.
        DefaultCalcOptions(Options);
        const IMaterialAppOptions &store = MaterialAppOptions();
        const IPirdClimate &climate = PirdClimate();
        const auto getInt = [&](const char *key, int current) {
            return store.GetConfInt(QString::fromLatin1(key), Section, current);
        };
        // Reads through the integer getter, also for the keys saved with SetConfBool, so the store
        // has to present such a boolean as 0 or another integer.
        const auto getBool = [&](const char *key, bool current) { return getInt(key, current ? 1 : 0) != 0; };
        const auto getFloat = [&](const char *key, double current) {
            return store.GetConfFloat(QString::fromLatin1(key), Section, current);
        };

        SetEnumInRange(Options.NormForCalc, getInt("norm", int(Options.NormForCalc)), 1);
        SetEnumInRange(Options.OwnerEnvAgainst, getInt("envag", int(Options.OwnerEnvAgainst)), 2);
        SetEnumInRange(Options.OwnerEnvType, getInt("envtype", int(Options.OwnerEnvType)), 3);

        // The default station's id is the fallback, so with no stored id the lookup below is made
        // for that same station.
        const QString currentId = Options.meteo ? climate.MeteoId(Options.meteo) : QString();
        const QString meteoId = store.GetConfString(QStringLiteral("meteo"), Section, currentId);
        if (!meteoId.isEmpty()) {
            // An id the climate data does not know leaves the default station and its Humref in
            // place. Nothing reports this here, whereas the block reader has StationMissing for
            // it.
            if (TMeteo *station = climate.GetMeteoById(meteoId)) {
                Options.meteo = station;
                Options.Humref = climate.HumReferenceText(station);
            }
        } else {
            Options.Humref = store.GetConfString(QStringLiteral("humref"), Section, QString());
        }

        Options.DefaultAltitude = getBool("defAlt", Options.DefaultAltitude);
        Options.CorrectMeteoWithAlt = getBool("corAlt", Options.CorrectMeteoWithAlt);
        Options.DepthEnv = getFloat("DepthEnv", Options.DepthEnv);
        Options.EnableCondensationCalc = getBool("EnableCondensationCalc", Options.EnableCondensationCalc);
        // The fallback is 0 rather than the current state, so an absent key clears the Overriden
        // bit.
        ApplyOverride(Options, getInt("InternalOverriden", 0), TPirdcalcOptOpt::pirdOOpt_InternalOverridable,
                      TPirdcalcOptOpt::pirdOOpt_InternalOverriden);
        ApplyOverride(Options, getInt("ExternalOverriden", 0), TPirdcalcOptOpt::pirdOOpt_ExternalOverridable,
                      TPirdcalcOptOpt::pirdOOpt_ExternalOverriden);
        SetEnumInRange(Options.TeType, getInt("TeType", int(Options.TeType)), 2);
        SetEnumInRange(Options.TiType, getInt("TiType", int(Options.TiType)), 2);
        SetEnumInRange(Options.HreType, getInt("HreType", int(Options.HreType)), 2);
        SetEnumInRange(Options.HriType, getInt("HriType", int(Options.HriType)), 2);
        Options.TiConst = getFloat("TiConst", Options.TiConst);
        Options.TeConst = getFloat("TeConst", Options.TeConst);
        Options.TiVarDelta = getFloat("TiVarDelta", Options.TiVarDelta);
        Options.TeVarDelta = getFloat("TeVarDelta", Options.TeVarDelta);
        Options.HriConst = getFloat("HriConst", Options.HriConst);
        Options.HreConst = getFloat("HreConst", Options.HreConst);
        Options.isUserResistances = getBool("isUserResistances", Options.isUserResistances);
        Options.userRsi = getFloat("userRsi", Options.userRsi);
        Options.userRse = getFloat("userRse", Options.userRse);

        // Has to run after the station is settled and before the altitude and months are read.
        // Moved below them, it could replace stored values with those of the station.
        if (Options.meteo)
            climate.FillPirdOptions(Options.meteo, Options);
        if (!Options.DefaultAltitude)
            Options.BldAltitude = getFloat("alt", Options.BldAltitude);
        for (const TMonthKey &m : MonthKeys) {
            const QString text = store.GetConfString(QString::fromLatin1(m.Key), Section, QString());
            // An empty text must not reach ReadMonths, which would set all twelve months to 0
            // instead of keeping the present values.
            if (!text.isEmpty())
                ReadMonths(text, Options.*(m.Field));
        }
    } catch (const std::exception &) {
        // Stored options that do not read keep the values they had.
    }
}

// ---------------------------------------------------------------------------
// Project-file block

void WriteCalcOptionsBlock(QStringList &Lines, const TPirdCalcOptions &Options, const QString &Indent)
{
    // Nothing is caught in this function, so an exception goes to the caller, unlike in
    // SaveCalcOptionsToConfig.
    const IPirdClimate &climate = PirdClimate();
    const QString indent2 = Indent + QStringLiteral("  ");
    // The padding includes the indent's length on top of the indent itself. With an Indent of two
    // blanks indent2 has 4 characters, keys are padded to 21 and the "=" follows after 25.
    const int keyWidth = int(indent2.size()) + 17;
    const auto entry = [&](const char *key, const QString &value) {
        Lines.append(indent2 + PadRight(QString::fromLatin1(key), keyWidth) + QStringLiteral("= ") + value);
    };
    // A 0 can be left out because the reader takes these entries with intValue, where missing
    // means 0 whatever the default is.
    const auto ordinal = [&](const char *key, int value) {
        if (value != 0)
            entry(key, QString::number(value));
    };
    // Written for false as well: the reader keeps the default for a missing flag, so a dropped 0
    // could come back as true.
    const auto flag = [&](const char *key, bool value) {
        entry(key, value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    // A value left out reads back as the default, so this suits only fields that are 0 by default;
    // others go through entry.
    const auto nonZero = [&](const char *key, double value) {
        if (value != 0)
            entry(key, FloatToStrInv(value));
    };

    Lines.append(Indent + QStringLiteral("BEGIN ") + QString::fromLatin1(PirdCalcOptionsName));
    ordinal("norm", int(Options.NormForCalc));
    ordinal("version", int(Options.NormVersion));
    ordinal("envag", int(Options.OwnerEnvAgainst));
    ordinal("envtype", int(Options.OwnerEnvType));
    const QString meteoId = Options.meteo ? climate.MeteoId(Options.meteo) : QString();
    if (!meteoId.isEmpty())
        entry("meteo", EscapeValue(meteoId));
    // Written beside a station too, but the reader uses it only when the block names no station,
    // and otherwise takes the text from the station found.
    if (!Options.Humref.isEmpty())
        entry("Humref", EscapeValue(Options.Humref));
    flag("defAlt", Options.DefaultAltitude);
    flag("corAlt", Options.CorrectMeteoWithAlt);
    flag("EnableCondensationCalc", Options.EnableCondensationCalc);
    nonZero("alt", Options.BldAltitude);
    nonZero("DepthEnv", Options.DepthEnv);
    if (HasOverride(Options, TPirdcalcOptOpt::pirdOOpt_InternalOverridable,
                    TPirdcalcOptOpt::pirdOOpt_InternalOverriden))
        entry("InternalOverriden", QStringLiteral("1"));
    if (HasOverride(Options, TPirdcalcOptOpt::pirdOOpt_ExternalOverridable,
                    TPirdcalcOptOpt::pirdOOpt_ExternalOverriden))
        entry("ExternalOverriden", QStringLiteral("1"));
    ordinal("TeType", int(Options.TeType));
    ordinal("TiType", int(Options.TiType));
    ordinal("HreType", int(Options.HreType));
    ordinal("HriType", int(Options.HriType));
    // The defaults of these four are not 0, so a 0 must be written to read
    // back as 0.
    entry("TiConst", FloatToStrInv(Options.TiConst));
    nonZero("TeConst", Options.TeConst);
    entry("TiVarDelta", FloatToStrInv(Options.TiVarDelta));
    nonZero("TeVarDelta", Options.TeVarDelta);
    entry("HriConst", FloatToStrInv(Options.HriConst));
    entry("HreConst", FloatToStrInv(Options.HreConst));
    for (const TMonthKey &m : MonthKeys)
        entry(m.Key, EscapeValue(MonthsText(Options.*(m.Field))));
    Lines.append(Indent + QStringLiteral("END"));
}

void ReadCalcOptionsBlock(const QStringList *List, bool &StationMissing, TPirdCalcOptions &Options)
{
    // Turns false only when a named station is found. A null List, a block without a meteo entry
    // and an exception before the lookup therefore also report true.
    StationMissing = true;
    try {
        DefaultCalcOptions(Options);
        if (!List)
            return;
        const TBlockValues values(*List);
        const IPirdClimate &climate = PirdClimate();

        // A missing ordinal overwrites the default with 0. Keeping the default instead would
        // change a saved 0, which the writer leaves out.
        SetEnumInRange(Options.NormForCalc, values.intValue("norm"), 1);
        SetEnumInRange(Options.NormVersion, values.intValue("version"), 1);
        SetEnumInRange(Options.OwnerEnvAgainst, values.intValue("envag"), 2);
        SetEnumInRange(Options.OwnerEnvType, values.intValue("envtype"), 3);

        const QString meteoId = UnescapeValue(values.value("meteo"));
        if (!meteoId.isEmpty()) {
            TMeteo *station = climate.GetMeteoById(meteoId);
            StationMissing = station == nullptr;
            // With an unknown id the record keeps the default station and Humref, and the caller
            // learns of it through StationMissing.
            if (station) {
                Options.meteo = station;
                Options.Humref = climate.HumReferenceText(station);
            }
        } else {
            Options.Humref = UnescapeValue(values.value("humref"));
        }

        Options.DefaultAltitude = values.boolValue("defAlt", Options.DefaultAltitude);
        Options.CorrectMeteoWithAlt = values.boolValue("corAlt", Options.CorrectMeteoWithAlt);
        Options.EnableCondensationCalc =
            values.boolValue("EnableCondensationCalc", Options.EnableCondensationCalc);
        Options.DepthEnv = values.floatValue("DepthEnv", Options.DepthEnv);
        ApplyOverride(Options, values.intValue("InternalOverriden"),
                      TPirdcalcOptOpt::pirdOOpt_InternalOverridable,
                      TPirdcalcOptOpt::pirdOOpt_InternalOverriden);
        ApplyOverride(Options, values.intValue("ExternalOverriden"),
                      TPirdcalcOptOpt::pirdOOpt_ExternalOverridable,
                      TPirdcalcOptOpt::pirdOOpt_ExternalOverriden);
        SetEnumInRange(Options.TeType, values.intValue("TeType"), 2);
        SetEnumInRange(Options.TiType, values.intValue("TiType"), 2);
        SetEnumInRange(Options.HreType, values.intValue("HreType"), 2);
        SetEnumInRange(Options.HriType, values.intValue("HriType"), 2);
        Options.TiConst = values.floatValue("TiConst", Options.TiConst);
        Options.TeConst = values.floatValue("TeConst", Options.TeConst);
        Options.TiVarDelta = values.floatValue("TiVarDelta", Options.TiVarDelta);
        Options.TeVarDelta = values.floatValue("TeVarDelta", Options.TeVarDelta);
        Options.HriConst = values.floatValue("HriConst", Options.HriConst);
        Options.HreConst = values.floatValue("HreConst", Options.HreConst);

        // As in LoadCalcOptionsFromConfig, the station's values go in before the altitude and
        // months, so that the block's own entries replace them.
        if (Options.meteo)
            climate.FillPirdOptions(Options.meteo, Options);
        if (!Options.DefaultAltitude)
            Options.BldAltitude = values.floatValue("alt", Options.BldAltitude);
        for (const TMonthKey &m : MonthKeys) {
            // Tests for presence, not content: an entry that is there but empty sets its twelve
            // months to 0, while a missing one keeps them.
            if (values.has(m.Key))
                ReadMonths(UnescapeValue(values.value(m.Key)), Options.*(m.Field));
        }
    } catch (const std::exception &) {
        // A block that does not read keeps the values the options had.
    }
}
