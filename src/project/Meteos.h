#pragma once

// Climate stations and the list that holds them.
//
// A station (TMeteo) gives the monthly climate the building-physics code
// needs and turns it into the exterior and interior conditions of one
// envelope situation (TPirdCalcOptions). The list (TMeteoList) reads and
// writes the station files: the INI dialect (.CLM), the binary .MET files,
// the project file's climate block and the user's custom.CLM.
//
// Monthly arrays are indexed 0..12; months are 1..12 and index 0 holds 0 in
// all stored data. Relative humidities are fractions 0..1 (-1 = unknown).
// A coordinate or altitude of 1e6 means "not given".

#include "common/HostSlot.h"
#include "meImpacts/BaseDatatypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TMeteoList;
class TCustomIniFile;
class TMemIniFileEx;

// The application's default station.
inline constexpr const char *DefaultMeteoId = "26349B37-FEE1-47A4-8C62-FEC7DEE360A9";

// "Not given" for latitude, longitude and altitude.
inline constexpr double MeteoUnknownCoordinate = 1000000.0;

// Monthly values 0..12.
using TMeteoMonthly = std::array<double, 13>;

// What a station holds.
enum class TMetDataDesc {
    met_haveHum = 0,
    met_havegeo = 1,
    met_haveTherm = 2,
};
VARNOK_LCA_ENUM_COUNT(TMetDataDesc, 3);
using TMetDataDescs = TEnumSet<TMetDataDesc>;

enum class TMeteoClass {
    metClass_other = 0,
    metClass_RT2005 = 1,
    metClass_SIA2028 = 2,
};

// Site situations of the climate generator.
enum class TMeteoSiteDef {
    hoMetSite_Auto = 0,
    hoMetSite_VeryFlat,
    hoMetSite_ExtensiveColdHollows,
    hoMetSite_ShoreOfSea,
    hoMetSite_LargerCity,
    hoMetSite_SEWIncl10hi200,
    hoMetSite_SWNIncl10hi200,
    hoMetSite_FlatValley,
    hoMetSite_FloorLargeValley,
    hoMetSite_WarmDescAir,
    hoMetSite_ValleyFloor,
    hoMetSite_SEWIncl10Lt200,
    hoMetSite_SWNIncl10Lt200,
    hoMetSite_SummitAbove500,
};

enum class THourlyMeteoType {
    hoMetTy_auto = 0,
    hoMetTy_cold,
    hoMetTy_Mean,
    hoMetTy_Hot,
    hoMetTy_2035_RCP85_Dry,
    hoMetTy_2035_RCP85_Warm,
    hoMetTy_2060_RCP26_Dry,
    hoMetTy_2060_RCP26_Warm,
    hoMetTy_2060_RCP85_Dry,
    hoMetTy_2060_RCP85_Warm,
};

enum class TMeteonormCreateInfo {
    MeteoNormM = 0, // monthly
    MeteoNormH = 1, // hourly
};
VARNOK_LCA_ENUM_COUNT(TMeteonormCreateInfo, 2);
using TMeteonormCreate = TEnumSet<TMeteonormCreateInfo>;

// The climate data of a station.
struct TMonthlyCli {
    double Te_min = 0;      // design minimum exterior temperature, degC
    double Te_avr = 0;      // annual mean as stored (0 = not given)
    TMeteoMonthly Te_Mth{}; // monthly mean exterior temperature
    TMeteoMonthly GH_Mth{}; // global radiation: horizontal, south, east, north, west
    TMeteoMonthly GS_Mth{};
    TMeteoMonthly GE_Mth{};
    TMeteoMonthly GN_Mth{};
    TMeteoMonthly GW_Mth{};
    double HumTeMin = 0;       // design minimum of the humidity series
    double HumTeMin2 = 0;      // second design minimum of the humidity series
    TMeteoMonthly HumTeMth{};  // monthly temperature of the humidity series
    TMeteoMonthly HumRelHum{}; // monthly exterior relative humidity, fraction; -1 unknown
    bool operator==(const TMonthlyCli &) const = default;
};

// Source of climate data.
struct TMETReferences {
    QString reference; // at most 80 characters
    QString subref;    // at most 40 characters
    int Version = 0;
    int subver = 0;
    bool operator==(const TMETReferences &) const = default;
};

// "reference" alone when there is nothing else, otherwise the four fields
// joined by the broken bar U+00A6.
QString MetReferenceToText(const TMETReferences &Ref);
TMETReferences TextToMetReference(const QString &Text);
TMETReferences MakeMetReference(const QString &Reference, const QString &SubRef, int Version, int SubVer);
void ClearMetReference(TMETReferences &Ref);

// Reads the next line of an open text file; false at its end.
using TMeteoReadLine = std::function<bool(QString &Line)>;

// Key sets of the name=value form of a station.
enum class TMeteoKeySet {
    CLM = 0,     // station files
    Project = 1, // project file
};

class TMeteo
{
  public:
    // Owner list (not owned, may be null) and index of the source file in
    // the owner's file list (-1: the custom file).
    explicit TMeteo(TMeteoList *ParentList = nullptr, int ParentFileIndex = -1);
    ~TMeteo();

    TMeteo(const TMeteo &) = default;
    TMeteo &operator=(const TMeteo &) = default;

    // Identity and description
    const QString &MeteoId() const { return FMeteoId; }
    void SetMeteoId(const QString &Id) { FMeteoId = Id; }
    const QString &station() const { return FStation; }
    const QString &StationAbv() const { return FStationAbv; }
    const QString &Country() const { return FCountry; }
    double Latitude() const { return FLatitude; }
    double Longitude() const { return FLongitude; }
    double Altitude() const { return FAltitude; }
    const QString &State() const { return FState; }
    const QString &ClimRegion() const { return FClimRegion; }
    const QString &Situation() const { return FSituation; }
    int Level() const { return FLevel; }
    int ParentFileIndex() const { return FParentFileIndex; }
    TMeteoList *ParentList() const { return FParentList; }
    TMetDataDescs DataPresent() const { return FDataPresent; }
    bool CanSaveInProject() const { return FCanSaveInProject; }
    const QString &Wind_Speed() const { return FWind_Speed; }
    const QString &Rel_Hum() const { return FRel_Hum; }

    const TMonthlyCli &Data() const { return FData; }
    TMonthlyCli &Data() { return FData; }
    void SetData(const TMonthlyCli &Data) { FData = Data; }
    const TMETReferences &MReference() const { return FReference; }
    void SetMReference(const TMETReferences &Ref) { FReference = Ref; }
    const TMETReferences &HumReference() const { return FHumRef; }
    void SetHumReference(const TMETReferences &Ref) { FHumRef = Ref; }

    TMeteoClass MeteoClass() const;
    // The owner's file name at the station's file index; empty without owner.
    QString Filename() const;
    // Name, " (", country, ")".
    QString DisplayNameWithCountry() const;

    // Texts stored trimmed of blanks and tabs; with ResetId a new GUID id.
    void SetInfos(const QString &Station, const QString &Country, const QString &State,
                  const QString &ClimRegion, const QString &Situation, int Level, bool ResetId);
    // Replaces identity, description, coordinates, level, save flag, the
    // data-present set and the reference; the climate data stay. The
    // humidity reference is not taken (see the source).
    void UpdateWithNewData(const QString &Id, const QString &Abv, const QString &Name, const QString &State,
                           const QString &Country, const QString &ClimRegion, const QString &Situation,
                           double Altitude, double Longitude, double Latitude, int Level,
                           bool CanSaveInProject, TMetDataDescs DataPresent, const TMETReferences &Reference,
                           const TMETReferences &HumReference);
    void SetVersion(int Version) { FReference.Version = Version; }

    // Climate of an envelope situation. Months 1..12; 0 asks for the design
    // value where supported; other months give 0.
    void FillPirdOptions(TPirdCalcOptions &Opts);
    double GetPirdTCorrection(const TPirdCalcOptions &Opts) const;
    double GetPirdTe(const TPirdCalcOptions &Opts, int Month, bool ForceAgExt) const;
    double GetPirdTi(const TPirdCalcOptions &Opts, int Month) const;
    double GetPirdHre(const TPirdCalcOptions &Opts, int Month) const;
    double GetPirdHri(const TPirdCalcOptions &Opts, int Month) const;

    // Day-weighted annual mean of the monthly temperatures.
    double Tem() const;
    double GetMonthAirChange(int Month, double Minimum, double Mean) const;
    double GetGTot() const;
    // Radiation of a month; a missing side is estimated from the horizontal.
    void GetAllG_Mth(int Month, double &Horizontal, double &East, double &South, double &West,
                     double &North) const;
    double GetRay_mth(int Month, double Orientation, double Incline) const;
    // 0..5 for a climate region "A".."F", else DefaultZone.
    int GetItalianRegion(QString &Region, int DefaultZone) const;

    // Climate generator (see MeteoNorm.h).
    bool MeteonormCreate(double aLatitude, double aLongitude, double aAltitude, TMeteoSiteDef aSiteDefinition,
                         int &errM, int &errH, TMeteonormCreate MeteoCreation, float aTimeZone);
    bool UpdateHumidityWithMeteonorm(THourlyMeteoType aMeteoType, TMeteoSiteDef aSiteDefinition,
                                     float aTimeZone);

    // Name=value form. ReadValues raises EAbort on a bad humidity number.
    void ReadValues(const QStringList &Pairs, TMeteoKeySet KeySet);
    void WriteValues(QStringList &Pairs, TMeteoKeySet KeySet) const;

    // Station files. ReadFromIniFile tells whether a missing id was made.
    bool ReadFromIniFile(TCustomIniFile &Ini, const QString &Section, int FileVersion, bool &IdCreated);
    void WriteToIniFile(TCustomIniFile &Ini) const;
    // Writes the station into its file when that is a .CLM file; raises
    // EIniFileError when the file cannot be written.
    void SaveToIniFile() const;
    void DeleteFromIniFile() const;

    // Project file climate block: the lines after its BEGIN up to its END.
    void ReadFromProjectFile(const TMeteoReadLine &ReadLine, bool &IdWasMissing, QString &StationName,
                             bool &Protected);
    // The block's body lines (not BEGIN/END), appended to Lines.
    void SaveToProjectFile(QStringList &Lines, const QString &Indent) const;

    // All values the station files compare (minima, means, series 1..12).
    bool SameMonthlyData(const TMeteo &Other) const;

  private:
    friend class TMeteoList;

    TMeteoList *FParentList = nullptr;
    int FParentFileIndex = -1;
    QString FMeteoId;
    QString FStation;
    QString FStationAbv;
    TMetDataDescs FDataPresent;
    bool FCanSaveInProject = true;
    TMonthlyCli FData;
    TMETReferences FReference;
    TMETReferences FHumRef;
    QString FCountry;
    double FLatitude = MeteoUnknownCoordinate;
    double FLongitude = MeteoUnknownCoordinate;
    double FAltitude = MeteoUnknownCoordinate;
    QString FState;
    QString FClimRegion;
    QString FSituation;
    int FLevel = 0;
    QString FWind_Speed;
    QString FRel_Hum;
};

// Translation of a load message: (identifier, French default) -> text.
using TTranslateCLMFunc = std::function<QString(const QString &Ident, const QString &Default)>;

// What the station list needs from the application: the key text of the
// enciphered MET files (the options' [Meteo] MetCipherText) and the
// application's default station. Installed with TScopedHost; while none is
// installed there is no key text (enciphered files are neither read nor
// written) and no default station. Warnings go through common/UserPrompts.h.
class IMeteoHost
{
  public:
    virtual ~IMeteoHost() = default;
    static THostSlot<IMeteoHost> &Slot();
    virtual QString MetCipherText() const = 0;
    // Nullptr when there is none.
    virtual TMeteo *GetDefaultMeteo() = 0;
    // Whether the open project uses the station: its options and
    // situations hold it by pointer, so the list keeps it.
    virtual bool MeteoInUse(const TMeteo * /*Station*/) const { return false; }
};

// The installed host, else the neutral one. Never null.
IMeteoHost &MeteoHost();

// Kinds of registered source files.
enum : int {
    MeteoFileKindMET = 0,
    MeteoFileKindCLM = 1,
};

// Size of one station record of a MET file.
inline constexpr int MetRecordSize = 1179;
// Size of the MET header.
inline constexpr int MetHeaderSize = 128;

class TMeteoList
{
  public:
    // Folders with or without trailing separator.
    TMeteoList(const QString &MainFolder, const QString &CustFolder, TTranslateCLMFunc Translate = {});
    ~TMeteoList();

    TMeteoList(const TMeteoList &) = delete;
    TMeteoList &operator=(const TMeteoList &) = delete;

    TTranslateCLMFunc Translate;

    int count() const { return int(FList.size()); }
    TMeteo *GetMeteo(int Index) const;
    const QStringList &countries() const { return FCountries; }
    const QString &MainFolder() const { return FMainFolder; }
    const QString &CustFolder() const { return FCustFolder; }

    int IndexOfStationId(const QString &Id) const;
    int IndexOfStationName(const QString &Name) const;
    TMeteo *GetMeteoById(const QString &Id) const;
    TMeteo *GetMeteoByName(const QString &Name, const QString &Reference) const;

    int AddCountry(const QString &Country);
    int AddFileName(const QString &FileName, int Kind);
    // The file at Index, else custom.CLM of the custom folder.
    QString GetFileName(int Index) const;
    int FileNameCount() const { return int(FFileNames.size()); }

    // Takes ownership when it returns true; on false the caller keeps it,
    // unless the station was already in this list.
    bool AddMeteo(TMeteo *Meteo);
    bool UpdateMeteo(TMeteo *Meteo);
    // Frees the station at Index, unless the open project uses it.
    void Delete(int Index);
    // Takes the station out of its file and the list and frees it; false
    // (and nothing done) for a station the open project uses.
    bool DeleteMeteo(TMeteo *Meteo);
    void clear();
    void sort();

    bool loadFromIniFile(const QString &FileName, QStringList *Comments, bool &AtLeastOneAdded);
    bool LoadFromMETFile(const QString &FileName);
    // Called after the line that opens the climate block. The station is
    // owned by the list (or is the application's default station).
    TMeteo *loadFromProjectFile(const TMeteoReadLine &ReadLine);
    void LoadFromCSV(const QString &FileName);
    // Errors are swallowed; the result tells whether the file was written.
    bool saveToMETFile(const QString &FileName, bool Enciphered) const;

  private:
    struct TEntry {
        QString Id;
        std::unique_ptr<TMeteo> Meteo;
    };
    struct TFileEntry {
        QString Name;
        int Kind = 0;
    };

    QString Tr(const QString &Ident, const QString &Default) const;
    void Append(TMeteo *Meteo);
    bool ParseMetBody(const QByteArray &Body, int TableLength, bool Enciphered, const QString &FileName);

    std::vector<TEntry> FList;
    QStringList FCountries;
    std::vector<TFileEntry> FFileNames;
    QString FMainFolder;
    QString FCustFolder;
};

// The key of enciphered MET bodies: the 16 raw bytes of the MD5 of the text.
QByteArray MetCipherKey(const QString &CipherText);
