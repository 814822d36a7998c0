/*
 * Loads an external climate generator at run time, calls it for a place and turns its raw buffer
 * into the monthly values of a station. One process-wide binding holds the library, its folder,
 * the resolved entries and the last error text; loading fills it and later calls read it. The two
 * TMeteo operations at the end share one path: check the coordinates, load, call, look for an
 * error code in the first real of the buffer, then convert.
 */
#include "project/MeteoNorm.h"

#include "common/Extended80.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"

#include <QDate>
#include <QFileInfo>
#include <QLibrary>

#include <climits>
#include <cmath>
#include <memory>

namespace
{

using TGetProductVersion = double (*)();
using TCalc_QuarDv3 = void (*)(void *, float, float, float, float, int32_t, int32_t, const char *);

// The two entries point into Library, so they are valid only while it stays loaded and are cleared
// before an unload. A loaded Library together with a set Calc_QuarDv3 is what LoadMeteonormDll
// takes as ready.
struct TBinding {
    std::unique_ptr<QLibrary> Library;
    QString Folder;
    TGetProductVersion GetProductVersion = nullptr;
    TCalc_QuarDv3 Calc_QuarDv3 = nullptr;
    QString LastError;
};

TBinding &binding()
{
    static TBinding b;
    return b;
}

bool writableByAnyone(const QFileInfo &Info)
{
    return Info.permission(QFileDevice::WriteOther);
}

// Records the failure and aborts when a required export is missing.
QFunctionPointer GetMeteonormProc(const char *Name, bool Required)
{
    TBinding &b = binding();
    const QFunctionPointer p = b.Library->resolve(Name);
    // The text is kept in LastError before the throw, because LoadMeteonormDll catches EAbort and
    // then drops the library object that errorString belongs to.
    if (!p && Required) {
        b.LastError = QStringLiteral("Error while loading function \"%1\" : %2")
                          .arg(QString::fromLatin1(Name), b.Library->errorString());
        throw EAbort();
    }
    return p;
}

double readReal(const QByteArray &Buffer, int Offset)
{
    return Extended80::ToDouble(Buffer, Offset);
}

} // namespace

QString MeteonormDefaultLibraryPath()
{
    return GetExeFolder() + QStringLiteral("meteonorm/libMND_QUAR.so");
}

// Once a binding is ready, Path is ignored: another file is taken only after FreeMeteonormDll or
// ClearMeteonormProcs. A missing file or entry is reported by false with its text in LastError,
// not by an exception.
bool LoadMeteonormDll(const QString &Path)
{
    TBinding &b = binding();
    if (b.Library && b.Library->isLoaded() && b.Calc_QuarDv3)
        return true;
    const QString path = Path.isEmpty() ? MeteonormDefaultLibraryPath() : Path;
    const auto moduleError = [&](const QString &Message) {
        b.LastError = QStringLiteral("Error while loading module \"%1\" : %2").arg(path, Message);
        b.Library.reset();
        return false;
    };

    const QFileInfo file(path);
    if (file.isRelative())
        return moduleError(QStringLiteral("not an absolute path"));
    if (!file.exists())
        return moduleError(QStringLiteral("No such file or directory"));
    // The folder is tested as well as the file, since whoever may write to the folder can replace
    // the file without write access to it.
    if (writableByAnyone(file) || writableByAnyone(QFileInfo(file.absolutePath())))
        return moduleError(QStringLiteral("the library or its folder may be written by other users"));

    b.Library = std::make_unique<QLibrary>(file.absoluteFilePath());
    if (!b.Library->load())
        return moduleError(b.Library->errorString());

    b.LastError.clear();
    b.Folder = file.absolutePath() + u'/';
    try {
        b.GetProductVersion =
            reinterpret_cast<TGetProductVersion>(GetMeteonormProc("GetProductVersion", true));
        b.Calc_QuarDv3 = reinterpret_cast<TCalc_QuarDv3>(GetMeteonormProc("Calc_QuarDv3", true));
    } catch (const EAbort &) {
        // The entries and the folder are cleared before the unload, so no pointer into the
        // unloaded library remains; LastError is left for the caller. The explicit unload is
        // needed because destroying a QLibrary does not unload it.
        ClearMeteonormProcs();
        b.Library->unload();
        b.Library.reset();
        return false;
    }
    return true;
}

QString MeteonormLastError()
{
    return binding().LastError;
}

QString MeteonormLibraryFolder()
{
    return binding().Folder;
}

void ClearMeteonormProcs()
{
    TBinding &b = binding();
    b.GetProductVersion = nullptr;
    b.Calc_QuarDv3 = nullptr;
    b.Folder.clear();
}

void FreeMeteonormDll()
{
    TBinding &b = binding();
    ClearMeteonormProcs();
    if (b.Library) {
        b.Library->unload();
        b.Library.reset();
    }
    b.LastError.clear();
}

TMETReferences GeneratorReference()
{
    const TBinding &b = binding();
    const QDate today = QDate::currentDate();
    const double product = b.GetProductVersion ? b.GetProductVersion() : 0.0;
    // A hair above the product so that 7.3 x 100 gives 730, not 729.
    const double scaled = std::trunc(product * 100 + 1e-7);
    // Converting a value outside the int range is undefined, so NaN, infinity and magnitudes from
    // INT_MAX up give version 0, as does a missing entry.
    const int version = std::isfinite(scaled) && std::fabs(scaled) < INT_MAX ? int(scaled) : 0;
    return MakeMetReference(QStringLiteral("MeteoNorm"), QString::number(today.year() * 100 + today.month()),
                            version, 1);
}

TMonthlyCli ConvertGeneratorOutput(const QByteArray &Buffer, bool HumidityOnly, int Digits)
{
    const auto value = [&](int Offset) { return RoundToSignificant(Digits, readReal(Buffer, Offset)); };
    // Month 1 sits at the start of its group, so with 10-byte reals the temperature of July is
    // read at 32 + 6 x 10 = 92.
    const auto month = [&](int Group, int m) { return value(Group + (m - 1) * Extended80::Size); };
    TMonthlyCli d;
    if (!HumidityOnly) {
        d.Te_min = value(mnOffsetTeMin);
        d.Te_avr = value(mnOffsetTeAvr);
        for (int m = 1; m <= 12; ++m) {
            d.Te_Mth[size_t(m)] = month(mnOffsetTeMth, m);
            d.GH_Mth[size_t(m)] = month(mnOffsetGH, m);
            d.GS_Mth[size_t(m)] = month(mnOffsetGS, m);
            d.GE_Mth[size_t(m)] = month(mnOffsetGE, m);
            d.GN_Mth[size_t(m)] = month(mnOffsetGN, m);
            d.GW_Mth[size_t(m)] = month(mnOffsetGW, m);
        }
    }
    d.HumTeMin = value(mnOffsetTeMin);
    d.HumTeMin2 = d.HumTeMin;
    for (int m = 1; m <= 12; ++m) {
        // The generator gives percent and the station keeps a fraction. Dividing first lets the
        // rounding act on the stored value: 76.543 becomes 0.7654 with 4 digits.
        d.HumRelHum[size_t(m)] =
            RoundToSignificant(Digits, readReal(Buffer, mnOffsetHumidity + (m - 1) * 10) / 100);
        d.HumTeMth[size_t(m)] = month(mnOffsetTeMth, m);
    }
    return d;
}

QByteArray CallMeteonormGenerator(double Latitude, double Longitude, double Altitude, float TimeZone,
                                  TMeteoSiteDef Site)
{
    const TBinding &b = binding();
    QByteArray buffer(MeteonormBufferSize, '\0');
    // Without the entry the result is all zeros, which generatorError reads as no error, so
    // callers must load first and stop if that fails.
    if (!b.Calc_QuarDv3)
        return buffer.left(MeteonormBufferRead);
    const QByteArray folder = Win1252::fromUnicode(b.Folder);
    b.Calc_QuarDv3(buffer.data(), float(Latitude), float(Longitude), float(Altitude), TimeZone,
                   MeteonormFixedArgument, int32_t(Site), folder.constData());
    buffer.truncate(MeteonormBufferRead);
    return buffer;
}

bool MeteonormCoordinatesKnown(double Latitude, double Longitude, double Altitude)
{
    return Latitude <= 100000 && Longitude <= 100000 && Altitude <= 100000;
}

// ---------------------------------------------------------------------------
// Station operations

namespace
{

// The error code in the design minimum, 0 when there is none.
int generatorError(const QByteArray &Buffer)
{
    const double v = Extended80::ToDouble(Buffer, mnOffsetTeMin);
    if (std::isnan(v))
        return INT_MIN;
    // A design minimum from -100 up is a real temperature: -12.5 gives 0, while -203 gives the
    // code -203.
    if (v >= -100)
        return 0;
    const double r = std::round(v);
    return r < double(INT_MIN) ? INT_MIN : int(r);
}

} // namespace

bool TMeteo::MeteonormCreate(double aLatitude, double aLongitude, double aAltitude,
                             TMeteoSiteDef aSiteDefinition, int &errM, int &errH,
                             TMeteonormCreate MeteoCreation, float aTimeZone)
{
    errM = 0;
    errH = 0;
    if (MeteoClass() == TMeteoClass::metClass_SIA2028 ||
        !MeteonormCoordinatesKnown(aLatitude, aLongitude, aAltitude))
        return false;
    // Stored before the load, so the station keeps the new coordinates even when the library
    // cannot be loaded or the generator fails.
    FLatitude = aLatitude;
    FLongitude = aLongitude;
    FAltitude = aAltitude;
    if (!LoadMeteonormDll())
        return false;
    // Without MeteoNormM in the set, success means only that the library is loaded; the climate
    // data stay as they were.
    if (!MeteoCreation.contains(TMeteonormCreateInfo::MeteoNormM))
        return true;
    try {
        const QByteArray buffer =
            CallMeteonormGenerator(FLatitude, FLongitude, FAltitude, aTimeZone, aSiteDefinition);
        // A false result with errM still 0 means that the class, the coordinates, the load or an
        // exception stopped the work; a non-zero errM comes from the generator.
        errM = generatorError(buffer);
        if (errM == 0) {
            FReference = GeneratorReference();
            FHumRef = FReference;
            FData = ConvertGeneratorOutput(buffer, false, 4);
        }
        return errM == 0;
    } catch (const std::exception &) {
        // A generator that fails, or answers what does not read, gives no
        // climate.
        return false;
    }
}

bool TMeteo::UpdateHumidityWithMeteonorm(THourlyMeteoType aMeteoType, TMeteoSiteDef aSiteDefinition,
                                         float aTimeZone)
{
    Q_UNUSED(aMeteoType);
    if (!MeteonormCoordinatesKnown(FLatitude, FLongitude, FAltitude) || !LoadMeteonormDll())
        return false;
    try {
        const QByteArray buffer =
            CallMeteonormGenerator(FLatitude, FLongitude, FAltitude, aTimeZone, aSiteDefinition);
        if (generatorError(buffer) != 0)
            return false;
        FHumRef = GeneratorReference();
        const TMonthlyCli hum = ConvertGeneratorOutput(buffer, true, 4);
        // Copied field by field so that the station's own temperatures and radiation survive.
        FData.HumTeMin = hum.HumTeMin;
        FData.HumTeMin2 = hum.HumTeMin2;
        FData.HumTeMth = hum.HumTeMth;
        FData.HumRelHum = hum.HumRelHum;
        return true;
    } catch (const std::exception &) {
        // A generator that fails, or answers what does not read, leaves the
        // humidity as it was.
        return false;
    }
}
