#pragma once

// Binding to the external climate generator: a shared library
// "meteonorm/libMND_QUAR.so" beside the program, loaded on first use.
//
// Exports (C linkage):
//   double GetProductVersion(void);
//   void Calc_QuarDv3(void *buffer, float latitude, float longitude,
//                     float altitude, float timeZone, int32_t fixed,
//                     int32_t siteCode, const char *libraryFolder);
// The buffer (MeteonormBufferSize bytes) receives 10-byte extended reals at
// the offsets below; each monthly group holds January..December in its
// first 120 bytes.

#include "project/Meteos.h"

#include <QByteArray>
#include <QString>

inline constexpr int MeteonormBufferSize = 1264;
// Bytes of the buffer the program reads.
inline constexpr int MeteonormBufferRead = 1256;
// The fixed integer passed on every call.
inline constexpr int MeteonormFixedArgument = 1;

enum : int {
    mnOffsetTeMin = 0, // below -100: an error code instead
    mnOffsetTeAvr = 16,
    mnOffsetTeMth = 32,
    mnOffsetHumidity = 168, // percent
    mnOffsetGH = 304,
    mnOffsetGS = 440,
    mnOffsetGE = 576,
    mnOffsetGN = 712,
    mnOffsetGW = 848,
};

// The library file the program loads: the program folder + "meteonorm/" +
// "libMND_QUAR.so".
QString MeteonormDefaultLibraryPath();

// True when the library is loaded and both entries are resolved. An empty
// Path means the default file. Only absolute paths are accepted, and a
// library or folder that every user may write is refused, so no code is
// taken from the working folder or a shared writable place.
bool LoadMeteonormDll(const QString &Path = QString());
// Text of the last load failure; empty after a successful load.
QString MeteonormLastError();
// Folder of the loaded library with a trailing '/'; passed to every call.
QString MeteonormLibraryFolder();
// Forgets both entries and the library folder.
void ClearMeteonormProcs();
// Frees the library and clears the texts (at program end).
void FreeMeteonormDll();

// The reference stamped on generated data: "MeteoNorm", the current
// yyyymm, the product version x 100, sub-version 1.
TMETReferences GeneratorReference();

// The station climate of a generator buffer, each value rounded to Digits
// significant digits; with HumidityOnly only the humidity part.
TMonthlyCli ConvertGeneratorOutput(const QByteArray &Buffer, bool HumidityOnly, int Digits);

// Whether the generator is given a place: a latitude, longitude or altitude
// above 100000 is unknown (1e6 stands for that).
bool MeteonormCoordinatesKnown(double Latitude, double Longitude, double Altitude);

// Calls the generator (which must be loaded) into a fresh buffer.
QByteArray CallMeteonormGenerator(double Latitude, double Longitude, double Altitude, float TimeZone,
                                  TMeteoSiteDef Site);
