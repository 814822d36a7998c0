/*
 * Keeps one climate station and uses it for outdoor and indoor temperatures and humidities, for
 * monthly radiation by orientation, and for storage. FillPirdOptions copies station data into an
 * options record; the GetPird methods then work from that record and build on each other, humidity
 * on temperature and indoor on outdoor. Storage goes through ReadValues and WriteValues, which
 * handle Name=value pairs for station and project files, while their callers deal with name, id
 * and layout. Monthly arrays use slots 1 to 12; month 0 means the design month where a GetPird
 * method takes it.
 */
#include "project/Meteos.h"

#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"
#include "materials/Mathematique.h"
#include "project/PathCase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{

// Days of the year, then of each month.
constexpr std::array<double, 13> MonthWeights = {365, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Share of the horizontal radiation that falls on a vertical east, south,
// west and north face, by month; used when a station lacks that side.
constexpr std::array<std::array<double, 12>, 4> RadiationRatios = {{
    {0.61, 0.58, 0.57, 0.54, 0.53, 0.52, 0.51, 0.54, 0.55, 0.56, 0.59, 0.65}, // east
    {1.59, 1.31, 0.94, 0.70, 0.53, 0.47, 0.49, 0.64, 0.90, 1.20, 1.60, 1.87}, // south
    {0.71, 0.66, 0.57, 0.55, 0.52, 0.50, 0.51, 0.54, 0.59, 0.61, 0.67, 0.75}, // west
    {0.35, 0.29, 0.26, 0.24, 0.28, 0.28, 0.26, 0.22, 0.23, 0.27, 0.31, 0.37}, // north
}};

// Parts the four fields of a reference text; a field that itself held this character would be read
// back shifted.
constexpr QChar RefSeparator = QChar(0x00A6);

class TNeutralMeteoHost final : public IMeteoHost
{
  public:
    QString MetCipherText() const override { return {}; }
    TMeteo *GetDefaultMeteo() override { return nullptr; }
};

bool isRT2005(const QString &HumRef)
{
    return HumRef.compare(QLatin1String("RT2005"), Qt::CaseInsensitive) == 0;
}

double smallestOfMonths(const TAExtended12 &A)
{
    double m = A[1];
    for (int i = 2; i <= 12; ++i)
        m = std::min(m, A[size_t(i)]);
    return m;
}

// Name=value pairs looked up without case; the first occurrence wins.
class TPairs
{
  public:
    // A line is split at its first '=', so a value may contain more of them; lines without one are
    // dropped. Names are trimmed and lowercased, while values keep their blanks until get trims
    // them. An absent name gives an empty text, so callers cannot tell it from an empty value.
    explicit TPairs(const QStringList &Lines)
    {
        for (const QString &line : Lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            const QString name = TrimBlanks(line.left(eq)).toLower();
            if (!FValues.contains(name))
                FValues.insert(name, line.mid(eq + 1));
        }
    }
    QString raw(const QString &Name) const { return FValues.value(Name.toLower()); }
    QString get(const QString &Name) const { return TrimBlanks(raw(Name)); }

  private:
    QHash<QString, QString> FValues;
};

// Key spellings of the station file and of the project file, such as "Te Mth" against "Te_Mth".
// Reading and writing share them, so the two stay in step.
struct TKeyNames {
    const char16_t *clm;
    const char16_t *project;
};

QString keyOf(const TKeyNames &K, TMeteoKeySet Set)
{
    return QString::fromUtf16(Set == TMeteoKeySet::CLM ? K.clm : K.project);
}

constexpr TKeyNames kName{u"Name", u"Station"};
constexpr TKeyNames kRegion{u"Region climatique", u"Région climatique"};
constexpr TKeyNames kTeMin{u"Te min", u"Te_min"};
constexpr TKeyNames kTeAvr{u"Te avr", u"Te_avr"};
constexpr TKeyNames kTeMth{u"Te Mth", u"Te_Mth"};
constexpr TKeyNames kGH{u"GH Mth", u"GH_Mth"};
constexpr TKeyNames kGS{u"GS Mth", u"GS_Mth"};
constexpr TKeyNames kGE{u"GE Mth", u"GE_Mth"};
constexpr TKeyNames kGN{u"GN Mth", u"GN_Mth"};
constexpr TKeyNames kGW{u"GW Mth", u"GW_Mth"};

const QString kReference = QStringLiteral("Référence");

bool anyMonthNot(const TMeteoMonthly &A, double Value)
{
    for (int m = 1; m <= 12; ++m)
        if (A[size_t(m)] != Value)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// References

QString MetReferenceToText(const TMETReferences &Ref)
{
    // A bare name is written without separators, and TextToMetReference fills the rest with empty
    // or 0 again. Otherwise all four parts are written: "SIA 2028" with sub-reference "2009" and
    // two zeros becomes "SIA 2028¦2009¦0¦0".
    if (Ref.Version <= 0 && Ref.subref.isEmpty() && Ref.subver <= 0)
        return TrimBlanks(Ref.reference);
    return Ref.reference + RefSeparator + Ref.subref + RefSeparator + QString::number(Ref.Version) +
           RefSeparator + QString::number(Ref.subver);
}

TMETReferences MakeMetReference(const QString &Reference, const QString &SubRef, int Version, int SubVer)
{
    TMETReferences r;
    r.reference = TrimBlanks(Reference).left(80);
    r.subref = TrimBlanks(SubRef).left(40);
    r.Version = Version;
    r.subver = SubVer;
    return r;
}

TMETReferences TextToMetReference(const QString &Text)
{
    const QStringList parts = Text.split(RefSeparator);
    const auto part = [&](int i) { return i < parts.size() ? TrimBlanks(parts[i]) : QString(); };
    // A part that is absent or not a whole number counts as 0, so a plain name is a valid
    // reference.
    const auto number = [&](int i) {
        bool ok = false;
        const int v = part(i).toInt(&ok);
        return ok ? v : 0;
    };
    return MakeMetReference(part(0), part(1), number(2), number(3));
}

void ClearMetReference(TMETReferences &Ref)
{
    Ref = TMETReferences{};
}

THostSlot<IMeteoHost> &IMeteoHost::Slot()
{
    return StaticHostSlot<IMeteoHost, TNeutralMeteoHost>();
}

IMeteoHost &MeteoHost()
{
    return IMeteoHost::Slot().Get();
}

// ---------------------------------------------------------------------------
// Station

TMeteo::TMeteo(TMeteoList *ParentList, int ParentFileIndex)
    : FParentList(ParentList), FParentFileIndex(ParentFileIndex)
{
}

TMeteo::~TMeteo() = default;

// Worked out from the reference text on each call, so replacing FReference changes the class. SIA
// 2028 counts only with sub-reference 2009; with another one the station is metClass_other.
TMeteoClass TMeteo::MeteoClass() const
{
    if (FReference.reference.compare(QLatin1String("RT2005"), Qt::CaseInsensitive) == 0)
        return TMeteoClass::metClass_RT2005;
    if (FReference.reference.compare(QLatin1String("SIA 2028"), Qt::CaseInsensitive) == 0 &&
        FReference.subref.compare(QLatin1String("2009"), Qt::CaseInsensitive) == 0)
        return TMeteoClass::metClass_SIA2028;
    return TMeteoClass::metClass_other;
}

QString TMeteo::Filename() const
{
    return FParentList ? FParentList->GetFileName(FParentFileIndex) : QString();
}

QString TMeteo::DisplayNameWithCountry() const
{
    return FStation + QStringLiteral(" (") + FCountry + QStringLiteral(")");
}

void TMeteo::SetInfos(const QString &Station, const QString &Country, const QString &State,
                      const QString &ClimRegion, const QString &Situation, int Level, bool ResetId)
{
    // The id names the section in WriteToIniFile, so after a reset the station is written to a new
    // section and the old one is not touched.
    if (ResetId)
        FMeteoId = NewGUIDString();
    FStation = TrimBlanks(Station);
    FCountry = TrimBlanks(Country);
    FState = TrimBlanks(State);
    FClimRegion = TrimBlanks(ClimRegion);
    FSituation = TrimBlanks(Situation);
    FLevel = Level;
}

void TMeteo::UpdateWithNewData(const QString &Id, const QString &Abv, const QString &Name,
                               const QString &State, const QString &Country, const QString &ClimRegion,
                               const QString &Situation, double Altitude, double Longitude, double Latitude,
                               int Level, bool CanSaveInProject, TMetDataDescs DataPresent,
                               const TMETReferences &Reference, const TMETReferences &HumReference)
{
    // The humidity reference travels with the climate data, which this
    // call leaves alone, so it stays too.
    Q_UNUSED(HumReference);
    FMeteoId = Id;
    FStationAbv = Abv;
    FStation = Name;
    FState = State;
    FCountry = Country;
    FClimRegion = ClimRegion;
    FSituation = Situation;
    FAltitude = Altitude;
    FLongitude = Longitude;
    FLatitude = Latitude;
    FLevel = Level;
    FCanSaveInProject = CanSaveInProject;
    FDataPresent = DataPresent;
    FReference = Reference;
}

// Yearly mean of the monthly values weighted by days, not the stored Te_avr. With 0 in January and
// 10 in the other months it gives 3340 / 365 = 9.15, where a plain mean would give 9.17.
double TMeteo::Tem() const
{
    if (MonthWeights[0] == 0)
        return -99999;
    double sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += MonthWeights[size_t(m)] * FData.Te_Mth[size_t(m)];
    return sum / MonthWeights[0];
}

// Fills the options that the GetPird methods read. The temperatures come from the humidity part of
// the data, HumTeMin and HumTeMth, not from Te_Mth. The values are copies, so call this again
// after the station's data change.
void TMeteo::FillPirdOptions(TPirdCalcOptions &Opts)
{
    Opts.meteo = this;
    Opts.TeMin = FData.HumTeMin;
    Opts.StationAltitude = FAltitude;
    if (Opts.DefaultAltitude)
        Opts.BldAltitude = FAltitude;
    Opts.Humref = FHumRef.reference;
    // Zero fails the above-zero test in GetPirdHre, so for the design month the outdoor rule ends
    // in ExteriorHumidityOfMonth.
    Opts.HReMin = 0;
    double sum = 0;
    double days = 0;
    for (size_t i = 0; i <= 12; ++i) {
        Opts.TeMetoMth[i] = FData.HumTeMth[i];
        Opts.HreMth[i] = FData.HumRelHum[i];
        if (i >= 1) {
            sum += MonthWeights[i] * FData.HumTeMth[i];
            days += MonthWeights[i];
        }
    }
    Opts.TeAvr = sum / days;
}

// Degrees to add to an outdoor temperature. Either the slope of half a degree per 100 m or the
// RT2005 steps apply, never both; the deduction for a roof against outdoor air comes on top.
double TMeteo::GetPirdTCorrection(const TPirdCalcOptions &Opts) const
{
    const bool iso = Opts.NormForCalc == TPirdNorm::pirdnorm_ISO;
    const bool v2014 = Opts.NormVersion == TPirdNormVersion::unVer2014;
    double c = 0;
    // On the slope, a station at 400 m and a building at 800 m give (400 - 800) x 0.5 / 100 = -2.
    // The bounds of the RT2005 steps are exclusive: 800 m still gives -2 and 400 m gives 0.
    if (((!iso && !v2014) || (iso && v2014)) && Opts.CorrectMeteoWithAlt)
        c = (Opts.StationAltitude - Opts.BldAltitude) * 0.5 / 100;
    else if (isRT2005(Opts.Humref))
        c = Opts.BldAltitude > 800 ? -4 : (Opts.BldAltitude > 400 ? -2 : 0);
    if (iso && v2014 && Opts.OwnerEnvType == TParentEnveloppeType::evtp_roof &&
        Opts.OwnerEnvAgainst == TPirdAgainst::pag_ext)
        c -= 2;
    return c;
}

// Temperature on the outer side of an element. Ground is handled first, then outdoor air, then the
// TeType choice for pag_others. ForceAgExt gives outdoor air whatever the element faces; GetPirdTi
// and GetPirdHri rely on it.
double TMeteo::GetPirdTe(const TPirdCalcOptions &Opts, int Month, bool ForceAgExt) const
{
    if (Month < 0 || Month > 12)
        return 0;
    const double surface = Month == 0 ? Opts.TeMin : Opts.TeMetoMth[size_t(Month)];

    // An element against earth with a depth of 0 or less falls through to the outdoor air.
    if (Opts.OwnerEnvAgainst == TPirdAgainst::pag_Earth && Opts.DepthEnv > 0 && !ForceAgExt) {
        // The yearly mean holds for the ground unless a branch below changes it: SIA from 3 m down
        // keeps it, and so do the other norms outside the 2014 version.
        double t = Opts.TeAvr;
        if (Opts.NormForCalc == TPirdNorm::pirdnorm_SIA) {
            // Above 3 m the value runs in a straight line from the air to the yearly mean: at 1.5
            // m, with 0 outside and a mean of 10, it is 5.
            if (Opts.DepthEnv < 3)
                t = surface + Opts.DepthEnv / 3 * (Opts.TeAvr - surface);
        } else if (Opts.NormVersion == TPirdNormVersion::unVer2014) {
            // The ground lags a month behind the air; the design month has
            // no previous month and pairs with the design minimum instead.
            const double previous =
                Month == 0 ? Opts.TeMin : Opts.TeMetoMth[size_t(Month == 1 ? 12 : Month - 1)];
            // For January the previous month is December, slot 12. A yearly mean of 10 and a
            // previous month of 4 give 7.
            t = (Opts.TeAvr + previous) / 2;
        }
        return t + GetPirdTCorrection(Opts);
    }
    if (ForceAgExt || Opts.OwnerEnvAgainst != TPirdAgainst::pag_others)
        return surface + GetPirdTCorrection(Opts);

    // Constant and custom temperatures are returned as entered; only the delta form follows the
    // outdoor air and its correction.
    switch (Opts.TeType) {
    case TPirdTempType::pirdTT_Constant:
        return Opts.TeConst;
    case TPirdTempType::pirdTT_varDelta:
        return surface + GetPirdTCorrection(Opts) + Opts.TeVarDelta;
    case TPirdTempType::pirdTT_varCustom:
        return Month == 0 ? smallestOfMonths(Opts.TeCustMth) : Opts.TeCustMth[size_t(Month)];
    }
    return 0;
}

double TMeteo::GetPirdTi(const TPirdCalcOptions &Opts, int Month) const
{
    if (Month < 1 || Month > 12)
        return 0;
    switch (Opts.TiType) {
    case TPirdTempType::pirdTT_Constant:
        return Opts.TiConst;
    case TPirdTempType::pirdTT_varDelta:
        // Forcing outdoor air keeps the delta independent of what the element faces. With 5
        // outside after correction and a delta of 15 the result is 20.
        return GetPirdTe(Opts, Month, true) + Opts.TiVarDelta;
    case TPirdTempType::pirdTT_varCustom:
        return Opts.TiCustMth[size_t(Month)];
    }
    return 0;
}

double TMeteo::GetPirdHre(const TPirdCalcOptions &Opts, int Month) const
{
    if (Month < 0 || Month > 12)
        return 0;
    const double te = GetPirdTe(Opts, Month, false);
    const bool sia = Opts.NormForCalc == TPirdNorm::pirdnorm_SIA;
    const bool rt2005 = isRT2005(Opts.Humref);
    // SIA with altitude correction and RT2005 use the building's altitude, other cases the
    // station's. The same altitude feeds the outdoor rule and the fallback at the end.
    const double a = (sia && Opts.CorrectMeteoWithAlt) || rt2005 ? Opts.BldAltitude : Opts.StationAltitude;

    // SIA derives the humidity from month and altitude and does not look at HreMth. The other
    // norms start from the stored value and, for RT2005 above 400 m, take off an amount that
    // depends on te.
    const auto exteriorRule = [&]() {
        if (sia)
            return ExteriorHumidityOfMonth(Month, a);
        double h = Month == 0 ? Opts.HReMin : Opts.HreMth[size_t(Month)];
        if (rt2005 && a > 400) {
            const double ps = SaturationPressureWaterIce(te);
            if (ps > 0) {
                const double k = Opts.NormVersion == TPirdNormVersion::unVer2014 ? 0.597366 : 0.59690052;
                h -= k * (te + 273.15) / ps;
            }
        }
        return h;
    };

    double h = 0;
    if (Opts.OwnerEnvAgainst == TPirdAgainst::pag_Earth && Opts.DepthEnv >= 0)
        h = 1.0;
    else if (Opts.OwnerEnvAgainst == TPirdAgainst::pag_ext)
        h = exteriorRule();
    else {
        switch (Opts.HreType) {
        case TPirdHrType::pirdHT_Ext:
            h = exteriorRule();
            break;
        case TPirdHrType::pirdHT_Constant:
            h = Opts.HreConst;
            break;
        case TPirdHrType::pirdHT_varCustom:
            h = Month == 0 ? smallestOfMonths(Opts.HreCust) : Opts.HreCust[size_t(Month)];
            break;
        }
    }
    // Written as a negation so that NaN is caught as well. It also catches the -1 that ReadValues
    // puts in for missing humidity, the 0 of the design month and an RT2005 reduction that ends
    // below zero.
    if (!(h > 0))
        h = ExteriorHumidityOfMonth(Month, a);
    if (h > 1)
        h = 1;
    return h;
}

double TMeteo::GetPirdHri(const TPirdCalcOptions &Opts, int Month) const
{
    if (Month < 1 || Month > 12)
        return 0;
    double h = 0;
    switch (Opts.HriType) {
    // Derived from the three methods above: outdoor temperature, indoor temperature and outdoor
    // humidity. Dividing by 100 brings the result to the fraction scale that the cap at 1 works
    // on.
    case TPirdHrType::pirdHT_Ext:
        h = InteriorRelativeHumidity(Opts.NormVersion == TPirdNormVersion::unVer2014,
                                     GetPirdTe(Opts, Month, true), GetPirdTi(Opts, Month),
                                     GetPirdHre(Opts, Month)) /
            100;
        break;
    case TPirdHrType::pirdHT_Constant:
        h = Opts.HriConst;
        break;
    case TPirdHrType::pirdHT_varCustom:
        h = Opts.HriCust[size_t(Month)];
        break;
    }
    if (h > 1)
        h = 1;
    return h;
}

double TMeteo::GetMonthAirChange(int Month, double Minimum, double Mean) const
{
    if (Month < 0 || Month > 12 || Mean <= 0.00005)
        return 0;
    // A month colder than the yearly mean lowers the air change by the difference divided by the
    // days of the month, but not under Minimum. A Mean of 0.5, a yearly mean of 10 and 0 in
    // January give 0.5 - 10 / 31 = 0.18, so a Minimum of 0.3 wins.
    return std::max(Minimum, Mean - (Tem() - FData.Te_Mth[size_t(Month)]) / MonthWeights[size_t(Month)]);
}

double TMeteo::GetGTot() const
{
    double sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += FData.GH_Mth[size_t(m)];
    return sum;
}

void TMeteo::GetAllG_Mth(int Month, double &Horizontal, double &East, double &South, double &West,
                         double &North) const
{
    // Zeroed first so that an invalid month still leaves defined outputs, which GetRay_mth then
    // passes on as no radiation.
    Horizontal = East = South = West = North = 0;
    if (Month < 1 || Month > 12)
        return;
    const size_t m = size_t(Month);
    Horizontal = FData.GH_Mth[m];
    // A side of exactly 0 counts as lacking and is estimated from the horizontal value: 100 in
    // January gives 159 on the south face. The ratio table starts at 0 for January, hence m - 1.
    // The sides are rounded, Horizontal is not.
    const auto side = [&](double own, int row) {
        const double v = own == 0 ? Horizontal * RadiationRatios[size_t(row)][m - 1] : own;
        return RoundDigits(v, 0);
    };
    East = side(FData.GE_Mth[m], 0);
    South = side(FData.GS_Mth[m], 1);
    West = side(FData.GW_Mth[m], 2);
    North = side(FData.GN_Mth[m], 3);
}

double TMeteo::GetRay_mth(int Month, double Orientation, double Incline) const
{
    double h, e, s, w, n;
    GetAllG_Mth(Month, h, e, s, w, n);
    // The arguments go in as horizontal, west, south, north, east, unlike the order of
    // GetAllG_Mth. All are doubles, so the compiler would not notice a swap.
    return InterpolateOrientation(Orientation, Incline, h, w, s, n, e);
}

int TMeteo::GetItalianRegion(QString &Region, int DefaultZone) const
{
    // Region receives the trimmed text even when no zone is found. Only a single capital from A to
    // F counts: "C" gives 2, while "c" or "C1" gives DefaultZone.
    Region = TrimBlanks(FClimRegion);
    if (Region.size() == 1 && Region[0] >= u'A' && Region[0] <= u'F')
        return Region[0].unicode() - u'A';
    return DefaultZone;
}

// Compares climate values only, so stations with other names, coordinates or references can still
// be the same here. Slot 0 of the series does not count.
bool TMeteo::SameMonthlyData(const TMeteo &Other) const
{
    const TMonthlyCli &a = FData;
    const TMonthlyCli &b = Other.FData;
    if (a.Te_min != b.Te_min || a.Te_avr != b.Te_avr || a.HumTeMin != b.HumTeMin ||
        a.HumTeMin2 != b.HumTeMin2)
        return false;
    const auto same = [](const TMeteoMonthly &x, const TMeteoMonthly &y) {
        return EqualFloatArrays(x, y, 1, 12);
    };
    return same(a.Te_Mth, b.Te_Mth) && same(a.GH_Mth, b.GH_Mth) && same(a.GS_Mth, b.GS_Mth) &&
           same(a.GE_Mth, b.GE_Mth) && same(a.GN_Mth, b.GN_Mth) && same(a.GW_Mth, b.GW_Mth) &&
           same(a.HumTeMth, b.HumTeMth) && same(a.HumRelHum, b.HumRelHum);
}

// ---------------------------------------------------------------------------
// Name=value form

void TMeteo::ReadValues(const QStringList &Lines, TMeteoKeySet KeySet)
{
    // Station name and id are not read here; both readers set them before this call. Absent values
    // are replaced by defaults, not left as they were.
    const TPairs p(Lines);
    const bool clm = KeySet == TMeteoKeySet::CLM;

    FReference = TextToMetReference(p.get(kReference));
    FStationAbv = p.get(QStringLiteral("abv"));
    FCountry = p.get(QStringLiteral("Pays"));
    if (clm && FCountry.isEmpty())
        FCountry = QStringLiteral("CH");
    FLatitude = StrToFloatDefInv(p.get(QStringLiteral("Latitude")), MeteoUnknownCoordinate);
    FLongitude = StrToFloatDefInv(p.get(QStringLiteral("Longitude")), MeteoUnknownCoordinate);
    FAltitude = StrToFloatDefInv(p.get(QStringLiteral("Altitude")), MeteoUnknownCoordinate);
    FState = p.get(QStringLiteral("Canton"));
    FClimRegion = p.get(keyOf(kRegion, KeySet));
    FSituation = p.get(QStringLiteral("Situation"));
    {
        bool ok = false;
        const int level = p.get(QStringLiteral("Level")).toInt(&ok);
        FLevel = ok ? level : 0;
    }
    FCanSaveInProject = true;

    QString teMin = p.get(keyOf(kTeMin, KeySet));
    if (teMin.isEmpty())
        teMin = p.get(QStringLiteral("Ta min"));
    FData.Te_min = StrToFloatDefInv(teMin, 0);
    FData.Te_avr = StrToFloatDefInv(p.get(keyOf(kTeAvr, KeySet)), 0);

    // Station files hold months 1..12, the project file index 0 too.
    const int start = clm ? 1 : 0;
    const auto series = [&](const TKeyNames &k, TMeteoMonthly &A) {
        StrToFloatArrayDef(p.get(keyOf(k, KeySet)), start, A, 0, true);
    };
    series(kTeMth, FData.Te_Mth);
    series(kGS, FData.GS_Mth);
    series(kGE, FData.GE_Mth);
    series(kGN, FData.GN_Mth);
    series(kGW, FData.GW_Mth);
    series(kGH, FData.GH_Mth);

    FHumRef = TextToMetReference(p.get(QStringLiteral("HumRef")));
    const QString humMin = p.get(QStringLiteral("HumTeMin"));
    // Absent humidity values are taken from what was read above, so the order must stay: HumTeMin
    // from Te_min, HumTeMin2 from HumTeMin, HumTeMth from Te_Mth. A HumTeMin that is present but
    // unreadable ends the read with EAbort, when the fields above have already changed.
    if (humMin.isEmpty())
        FData.HumTeMin = FData.Te_min;
    else if (!TryStrToFloatInv(humMin, FData.HumTeMin))
        throw EAbort();
    const QString humMin2 = p.get(QStringLiteral("HumTeMin2"));
    if (humMin2.isEmpty())
        FData.HumTeMin2 = FData.HumTeMin;
    else if (!TryStrToFloatInv(humMin2, FData.HumTeMin2))
        throw EAbort();

    const QString humTe = p.get(QStringLiteral("HumTeMth"));
    if (humTe.isEmpty())
        FData.HumTeMth = FData.Te_Mth;
    else {
        FData.HumTeMth.fill(0);
        StrToFloatArray(humTe, 1, FData.HumTeMth, true, false);
    }
    const QString humRel = p.get(QStringLiteral("HumRelHum"));
    // -1 marks the humidity as missing: WriteValues leaves such a series out, and GetPirdHre turns
    // to ExteriorHumidityOfMonth.
    if (humRel.isEmpty())
        FData.HumRelHum.fill(-1);
    else {
        FData.HumRelHum.fill(0);
        StrToFloatArray(humRel, 1, FData.HumRelHum, true, false);
    }

    FWind_Speed = p.raw(QStringLiteral("Wind_Speed"));
    FRel_Hum = p.raw(QStringLiteral("Rel_Hum"));
}

// Radiation that is all zero, a Te_avr of 0, unknown coordinates and a HumTeMin2 equal to HumTeMin
// are left out, because ReadValues restores them by default. Change both sides together.
void TMeteo::WriteValues(QStringList &Pairs, TMeteoKeySet KeySet) const
{
    const bool clm = KeySet == TMeteoKeySet::CLM;
    const auto add = [&](const QString &Name, const QString &Value) { Pairs.append(Name + u'=' + Value); };
    const auto addText = [&](const QString &Name, const QString &Value) {
        if (!Value.isEmpty())
            add(Name, Value);
    };
    const auto addCoord = [&](const QString &Name, double Value) {
        if (Value != MeteoUnknownCoordinate)
            add(Name, FloatToStrInv(Value));
    };
    // Must match the first index that ReadValues uses for the same key set, or the months would
    // shift by one.
    const int start = clm ? 1 : 0;
    const auto addSeries = [&](const TKeyNames &k, const TMeteoMonthly &A) {
        add(keyOf(k, KeySet), FloatArrayToStr(A, start));
    };
    const auto addRadiation = [&](const TKeyNames &k, const TMeteoMonthly &A) {
        if (anyMonthNot(A, 0))
            addSeries(k, A);
    };

    addText(keyOf(kName, KeySet), FStation);
    // In a station file the id is the section name, so it is a key only in the project form.
    if (!clm)
        add(QStringLiteral("id"), FMeteoId);
    addText(QStringLiteral("abv"), FStationAbv);
    addText(kReference, MetReferenceToText(FReference));
    addText(QStringLiteral("Pays"), FCountry);
    addCoord(QStringLiteral("Latitude"), FLatitude);
    addCoord(QStringLiteral("Longitude"), FLongitude);
    addCoord(QStringLiteral("Altitude"), FAltitude);
    addText(QStringLiteral("Canton"), FState);
    addText(keyOf(kRegion, KeySet), FClimRegion);
    addText(QStringLiteral("Situation"), FSituation);
    if (FLevel > 0)
        add(QStringLiteral("Level"), QString::number(FLevel));
    add(keyOf(kTeMin, KeySet), FloatToStrInv(FData.Te_min));
    if (FData.Te_avr != 0)
        add(keyOf(kTeAvr, KeySet), FloatToStrInv(FData.Te_avr));
    addRadiation(kGH, FData.GH_Mth);
    addRadiation(kGS, FData.GS_Mth);
    addRadiation(kGE, FData.GE_Mth);
    addRadiation(kGN, FData.GN_Mth);
    addRadiation(kGW, FData.GW_Mth);
    addSeries(kTeMth, FData.Te_Mth);
    addText(QStringLiteral("Wind_Speed"), FWind_Speed);
    addText(QStringLiteral("Rel_Hum"), FRel_Hum);
    addText(QStringLiteral("HumRef"), MetReferenceToText(FHumRef));
    add(QStringLiteral("HumTeMin"), FloatToStrInv(FData.HumTeMin));
    if (FData.HumTeMin2 != FData.HumTeMin)
        add(QStringLiteral("HumTeMin2"), FloatToStrInv(FData.HumTeMin2));
    add(QStringLiteral("HumTeMth"), FloatArrayToStr(FData.HumTeMth, 1));
    if (anyMonthNot(FData.HumRelHum, -1))
        add(QStringLiteral("HumRelHum"), FloatArrayToStr(FData.HumRelHum, 1));
}

// ---------------------------------------------------------------------------
// Station files

bool TMeteo::ReadFromIniFile(TCustomIniFile &Ini, const QString &Section, int FileVersion, bool &IdCreated)
{
    IdCreated = false;
    // From version 2 on, the section name is the id and the station name is a key. Below that the
    // section name is the station name and the id is a key.
    if (FileVersion >= 2) {
        FMeteoId = Section;
        FStation = Ini.ReadString(Section, QStringLiteral("Name"), QString());
    } else {
        FStation = Section;
        FMeteoId = TrimBlanks(Ini.ReadString(Section, QStringLiteral("id"), QString()));
        if (FMeteoId.isEmpty()) {
            FMeteoId = NewGUIDString();
            IdCreated = true;
            Ini.WriteString(Section, QStringLiteral("id"), FMeteoId);
        }
    }
    QStringList lines;
    Ini.ReadSectionValues(Section, lines);
    ReadValues(lines, TMeteoKeySet::CLM);
    // Runs after ReadValues because it writes the fields just read. IdCreated tells the caller
    // that Ini was changed.
    if (IdCreated)
        WriteToIniFile(Ini);
    return IdCreated;
}

void TMeteo::WriteToIniFile(TCustomIniFile &Ini) const
{
    // Erased first, so that a key which WriteValues now leaves out does not survive with its old
    // value.
    Ini.EraseSection(FMeteoId);
    QStringList pairs;
    WriteValues(pairs, TMeteoKeySet::CLM);
    for (const QString &pair : std::as_const(pairs)) {
        const qsizetype eq = pair.indexOf(u'=');
        Ini.WriteString(FMeteoId, pair.left(eq), pair.mid(eq + 1));
    }
}

namespace
{

bool isClmFile(const QString &FileName)
{
    return !FileName.isEmpty() &&
           QFileInfo(FileName).suffix().compare(QLatin1String("CLM"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TMeteo::SaveToIniFile() const
{
    const QString file = ResolvePathIgnoringCase(Filename());
    if (!isClmFile(file))
        return;
    // Tested before anything is written, as only a new file gets the version mark. Version 2 is
    // the layout with sections named by id, which is how WriteToIniFile names them.
    const bool existed = QFileInfo::exists(file);
    TMemIniFileEx ini(file);
    if (!existed)
        ini.WriteInteger(QStringLiteral("*version*"), QStringLiteral("version"), 2);
    WriteToIniFile(ini);
    ini.UpdateFile();
}

void TMeteo::DeleteFromIniFile() const
{
    const QString file = ResolvePathIgnoringCase(Filename());
    if (!isClmFile(file) || !QFileInfo::exists(file))
        return;
    TMemIniFileEx ini(file);
    const QString backup = file + QStringLiteral(".old");
    // QFile::copy does not overwrite, so an earlier backup has to go first. The copy is made
    // before the section is erased and so still holds the station being deleted.
    QFile::remove(backup);
    QFile::copy(file, backup);
    ini.EraseSection(FMeteoId);
    const QStringList sections = ini.Sections();
    // When no station is left the file itself is removed, while the .old copy stays.
    const bool onlyVersion =
        sections.isEmpty() ||
        (sections.size() == 1 && sections[0].compare(QLatin1String("*version*"), Qt::CaseInsensitive) == 0);
    if (onlyVersion)
        QFile::remove(file);
    else
        ini.UpdateFile();
}

// ---------------------------------------------------------------------------
// Project file

void TMeteo::ReadFromProjectFile(const TMeteoReadLine &ReadLine, bool &IdWasMissing, QString &StationName,
                                 bool &Protected)
{
    QStringList pairs;
    QString line;
    // Takes lines up to and including the one whose first word is END in any case, or until
    // ReadLine gives no more. Only a blank or tab ends that word, so "ENDX" does not stop the
    // loop.
    while (ReadLine(line)) {
        const QString t = TrimWhite(line);
        qsizetype end = 0;
        while (end < t.size() && t[end] != u' ' && t[end] != u'\t')
            ++end;
        if (t.left(end).compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
            break;
        QString name, value;
        if (SplitNameValue(t, name, value))
            pairs.append(name + u'=' + value);
    }
    const TPairs p(pairs);
    StationName = p.get(QStringLiteral("station"));
    FStation = StationName;
    FMeteoId = p.get(QStringLiteral("id"));
    // Noted before a new id is put in, since afterwards the caller could not tell a made id from a
    // stored one.
    IdWasMissing = FMeteoId.isEmpty();
    if (IdWasMissing)
        FMeteoId = NewGUIDString();
    Protected = p.get(QStringLiteral("protected")) == QLatin1String("1");
    ReadValues(pairs, TMeteoKeySet::Project);
}

void TMeteo::SaveToProjectFile(QStringList &Lines, const QString &Indent) const
{
    const QString in = Indent + QStringLiteral("  ");
    // A station that may be saved is written with its values. Otherwise only id, name and
    // reference go out, marked as protected; reading that back gives zero temperatures and reports
    // Protected to the caller.
    if (FCanSaveInProject) {
        QStringList pairs;
        WriteValues(pairs, TMeteoKeySet::Project);
        for (const QString &pair : std::as_const(pairs))
            Lines.append(in + pair);
        return;
    }
    Lines.append(in + QStringLiteral("id=") + FMeteoId);
    Lines.append(in + QStringLiteral("Station=") + FStation);
    const QString ref = MetReferenceToText(FReference);
    if (!ref.isEmpty())
        Lines.append(in + kReference + u'=' + ref);
    Lines.append(in + QStringLiteral("protected=1"));
}
