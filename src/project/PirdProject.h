#pragma once

// The root of the building model: descriptive data, calculation options,
// LCA settings, and every node below it (situations, elements, the seven
// technical installation kinds, the operating energy).

#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TPirdGroup;
class TPirdEnergy;
class TPirdTechnical;
class TPirdItem;
class TPirdWindow;

class TPirdProject : public TPirdElem
{
  public:
    TPirdProject();
    ~TPirdProject() override;

    // Resets the project to a new one; bls, excavation, preparatory works,
    // ProjectType and LCACalcOpts keep their values.
    void Clear();

    // -- tree node
    QString Getcaption() const override;
    bool GetModified() const override;
    void ResetModified(bool doUpdateMenu) override;
    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdProject; }
    bool IsReadyForCalculus(QString &message) override;

    // -- file data
    QString Filename;
    QDateTime LastWriteDate; // invalid when the file system gave none
    TPirdProjectFileHeader FileHeader;
    bool ForceReplaceExistingMatDBinProjectsDB = false;
    // Read to be the program's open project: the entries of its file take
    // the ids it gives them in the projects library. Read for anything else
    // (a comparison, an import), it changes nothing that another project or
    // entry computes with.
    bool ReadAsOpenProject = false;
    int AddedMatCount = 0;
    int RedMatCount = 0;
    QStringList newIds;
    // The library entries whose version in the file the project keeps under
    // an id of its own, the libraries holding another version: "old=new"
    // lines of the last reading.
    QStringList newEntryIds;
    // The id under which the project keeps the entry an element of its file
    // names: aId itself unless the project keeps the file's version apart.
    QString KeptEntryId(const QString &aId) const;
    QString CreatedProgVersion;
    QString CreatedDate; // "yyyy.mm.dd hh:nn:ss"

    // -- description
    TAdresseBlock AuthorAddr;
    TAdresseBlock OwnerAddr;
    TAdresseBlock ProjectAddr;
    QString CommentTitle0, CommentContain0, CommentTitle1, CommentContain1;
    bool hasComment0() const;
    bool hasComment1() const;
    QDateTime LenozDate;
    QString LenozExpertNr;

    // -- building-physics options; the setter pushes norm, station and
    // altitudes into every situation
    const TPirdCalcOptions &calcoptions() const { return Fcalcoptions; }
    void setCalcoptions(const TPirdCalcOptions &value);
    // Whether the project's options or one of its situations name the
    // climate station.
    bool UsesMeteo(const TMeteo *station) const;

    // -- modes
    bool IsPHB() const; // building physics
    bool IsLCA() const;
    bool IsBLD() const; // LCA of the whole building

    // -- LCA settings
    // The norm, versions and options a calculation of the project goes by:
    // stored values the norm does not allow are corrected (a norm this
    // program does not know is Minergie-ECO; a version the norm does not
    // take, the norm's own).
    TLCANorm EffectiveCalcNorm() const;
    TLCACalcVersion EffectiveCalcVersion() const;
    TLCADataVersion EffectiveDataVersion() const;
    TLCACalcOptions EffectiveCalcOptions() const;
    int bls() const; // the norm's lifespan when the norm does not let the user set it
    void setBls(int value) { Fbls = value; }
    int storedBls() const { return Fbls; }

    double ExcavHeight = 0, ExcavLength = 0, ExcavWidth = 0;
    int ExcavMode() const;
    void setExcavMode(int value) { FExcavMode = value; }
    TLCAExcavMachine ExcavMachine() const;
    void setExcavMachine(TLCAExcavMachine value) { FExcavMachine = value; }
    double Excavdistance = 0, ExcavDensity = 0;
    TLCAExcavVehicle ExcavVehicle = TLCAExcavVehicle(0);
    double ExcavVolume = 0, ExcavBackfill = 0;
    QString PrepWorkShoring, PrepWorkPiles, PrepWorkWaterPumping;
    double PVAutoConso = 1.0;
    int PVAutoConsoMode = 0;
    int PVEfficiencyData = 1;
    TPirdMode Mode = TPirdMode::modPHBECO;
    TPirdContent Content = TPirdContent::contBuilding;
    TLCANorm LCACalcNorm = TLCANorm::cnMinergieEco;
    TLCACalcOptions LCACalcOpts;
    TPirdProjectType ProjectType = TPirdProjectType::prjNew;
    TLCABuilding LCABuilding;

    // -- zone categories 0..12
    static constexpr int catFloorAreaCount = LCAZoneCount;
    double getCatFloorArea(int i) const;
    void setCatFloorArea(int i, double value);
    const TCatFloorArea &catFloorAreaTab() const { return FcatFloorArea; }
    double sre() const;  // categories 1..12 that count
    double sRef() const; // sre, plus category 0 under cnDGNB

    // -- situations
    TPirdGroup *AddGroup(bool updModified);
    void AddDefaultGroups() {}
    int GroupsCount() const { return int(FGroups.size()); }
    int IndexOfGroup(const TPirdGroup *group) const;
    TPirdGroup *getPirdGroups(int i) const;
    TPirdGroup *GetGroupById(const QString &id) const;
    bool DeleteGroup(TPirdGroup *group, bool updModified);

    // -- elements (opaque elements and windows); the project owns them
    void AddElem(TPirdElem *element, bool updModified);
    const QList<TPirdElem *> &ElementsList() const { return FElements; }
    int ElementsCount() const { return int(FElements.size()); }
    int ItemsCount() const;
    int WindowsCount() const;
    int IndexOf(const TPirdElem *element) const;
    TPirdElem *GetElementById(const QString &id) const;
    TPirdElem *GetPirdItems(int n) const;
    TPirdElem *GetPirdWindows(int n) const;
    // Removes and frees the element; the elements after it get their new
    // positions as IdxList. The variable is set to nullptr.
    bool DeleteItem(TPirdElem *&element, bool updModified);
    bool DeleteWindow(TPirdElem *window, bool updModified);
    void AutoSort();
    void ManualSort();

    // A new opaque element / window of this project, appended.
    TPirdItem *AddItem(bool updModified);
    TPirdWindow *AddWindow(bool updModified);

    // -- technical installations, one per kind, always present
    TPirdTechnical *Technical(TPirdTecType kind) const;
    TPirdTechnical *TecProd() const { return Technical(TPirdTecType::itProd); }
    TPirdTechnical *TecDistrib() const { return Technical(TPirdTecType::itDistrib); }
    TPirdTechnical *TecSanitary() const { return Technical(TPirdTecType::itSanitary); }
    TPirdTechnical *TecElectrical() const { return Technical(TPirdTecType::itElectrical); }
    TPirdTechnical *TecVentil() const { return Technical(TPirdTecType::itVentil); }
    TPirdTechnical *TecPV() const { return Technical(TPirdTecType::itPV); }
    TPirdTechnical *TecSTC() const { return Technical(TPirdTecType::itSTC); }
    // Frees the installation of tec's kind and keeps tec (read from a file)
    // in its place; tec is freed when its kind is outside the seven.
    void ReplaceTechnical(TPirdTechnical *tec);
    bool GetIsTechnical(TPirdTecType kind) const;
    int NbTechnicalValid() const;
    TPirdTecType GetTecAtPos(int pos, bool &found) const;

    // -- operating energy, always present
    TPirdEnergy *energy() const { return FEnergy.get(); }

    // -- author address in the options
    void LoadAuthorAddress();
    void SaveAuthorAddress();
    void clearAuthorAddress() { AuthorAddr = TAdresseBlock(); }

    // After Clear and after the options block of a file: the default
    // station when none is set, condensation on, the project's flags.
    void ApplyProjectOptionRule();
    static void ApplyProjectOptionRule(TPirdCalcOptions &options);

    // ---- project file (PirdProjectFile.cpp) ----
    // Writes the whole project through a temporary file that replaces the
    // target only once complete. Raises on failure; the project then keeps
    // its file name, header, write date and modified state. Answers the
    // texts that lost characters the file's code page lacks.
    QStringList SaveProject(const QString &filename);
    // Reads a file into this new project. Raises on a file that cannot be
    // read, ENotProjectFile on a file without the project header, and
    // EAbort when the user declines a file of a newer program; the
    // half-read project is then the caller's to drop.
    void LoadProject(const QString &filename);
    // Raises ENotProjectFile when the start of the file holds no project
    // header, and the error LoadProject raises for a name that cannot be
    // read (gone, a folder, access denied): a caller checks this before it
    // lets go of anything.
    static void RefuseNonProjectFile(const QString &filename);
    // The same on the file's lines (tests, import).
    void SaveProjectTo(TPirdFileWriter &file);
    void LoadProjectFrom(TPirdFileReader &file);
    // The PIRDGROUPS content: project keys, options, children.
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
    // The MATERIALS block (nothing when no element uses a library entry).
    void WriteProjectMaterials(TPirdFileWriter &file);
    // Applies the project keys of the PIRDGROUPS block, name=value each.
    void ApplyProjectKeys(const QStringList &keys);
    // Problems the last load replaced by defaults, one line each.
    QStringList LoadWarnings;
    // The last file read ends inside a block or lacks the project's block:
    // only what it holds was read, and a save writes only that.
    bool FileIncomplete = false;

  private:
    // The station the options block named but nobody knows, for the one
    // warning after the PIRDGROUPS block.
    QString FMissingStationId;

  public:
    // ---- LCA of the whole project (PirdProjectLCA.cpp) ----
    // Fills a building record from the model; without argument LCABuilding.
    // Preparatory-work entries whose factor is no number are left out and
    // named in LCAFillErrors, as is every element that the LCA does not
    // compute (its NotComputed answer): it stays in the record, marked
    // noImpactData with the reason.
    void FillLCA(TLCABuilding &building);
    void FillLCA() { FillLCA(LCABuilding); }
    // Empties the list and appends one record per calculable element.
    void FillLCAElems(TLCAElements &elements, bool renovationMode);
    // The first layer of a filled element record that the engine cannot
    // compute with this project's norm and options, as the element's reason,
    // the layer named (by its dataset when it has no name); nothing when
    // every layer computes.
    std::optional<TPirdNotComputed> LayersNotComputed(const TLCAElement &element) const;
    // The seven groups, each filled by its installation kind.
    void FillLCATec(TLCAEquipments &equipments, bool full);
    // Every element's answer to whether it is computed (NotComputedReasons),
    // computed in one pass that parses each construction and looks each
    // data entry up once, and kept until the next change: what the first
    // question after a change asks, for the views that ask every element.
    void KeepElementAnswers();
    // Refills LCABuilding and computes it for year (-1: the whole lifespan).
    // False when some material layer failed; LCAFillErrors then ends up in
    // LCABuilding.output.lcaError too.
    bool CalcLCA(int year);
    // The installations alone, for year (-1: the building lifespan).
    void CalcLCATec(TLCAEquipments &equipments, int year, TLCAEquipmentOutput &result);
    // Zones with floor area that the norm does not count, with and without
    // the "all zones" option.
    bool HasZoneNotValidForLCA() const;
    bool DoesNotIncludeAllZonesForLCA() const;
    // Status of the opaque elements of each family (project tree icons).
    TPirdStatus StatusElemsEnv() const;
    TPirdStatus StatusElemsZNH() const;
    TPirdStatus StatusElemsInt() const;
    // One line per preparatory-work entry the last FillLCA left out and per
    // element it could not compute.
    QString LCAFillErrors;

    // The engine that computes a filled building record; tests put a
    // recording one in its place. nullptr restores the real engine.
    using TBuildingLCAEngine = bool (*)(TLCABuilding &building, TLCANorm norm, TLCACalcOptions options,
                                        QString &errorText);
    static void SetBuildingLCAEngine(TBuildingLCAEngine engine);

    // ---- import of the older tool's projects (PirdImport.cpp) ----
    // False, the project untouched, when the file does not exist; XML errors
    // raise.
    bool LoadFromOstrel(const QString &fileName);

  private:
    void setCalcOptionsDefaults();

    TPirdCalcOptions Fcalcoptions;
    int Fbls = 60;
    int FExcavMode = 0;
    TLCAExcavMachine FExcavMachine = TLCAExcavMachine(0);
    TCatFloorArea FcatFloorArea{};
    QList<TPirdGroup *> FGroups;
    QList<TPirdElem *> FElements;
    bool FKeepingAnswers = false;
    std::array<TPirdTechnical *, 7> FTechnical{};
    std::unique_ptr<TPirdEnergy> FEnergy;
};

// The modes and LCA settings that a calculation of a project's node goes by:
// those of the node's own project (TPirdElem::OwnerProject), be it the open
// one, which the program's LCA facade answers for, or one read beside it (a
// compared file), which answers for itself by the same rules. A node of no
// project takes what the program answers.
struct TProjectSettings {
    TPirdProject *project = nullptr;
    bool lca = false;
    bool phb = false;
    bool bld = false;
    TLCANorm norm = TLCANorm::cnMinergieEco;
    // calcVersion and dataVersion as the norm takes them
    TLCACalcOptions options;
    int lifespan = 60; // the building's

    static TProjectSettings Of(const TPirdElem *node);
};

class TdmLCA;

// The LCA reference data module holds the open project's transport legs and
// pre-dimensioning tables, which reading a project file puts there. While a
// project other than the open one is read and computed (a compared file,
// another project's materials taken in), the module holds that project's, so
// that it is computed with its own; once this ends, the open project's are
// there again, for its calculations and its next save.
class TOpenProjectTablesKept
{
  public:
    TOpenProjectTablesKept();
    ~TOpenProjectTablesKept();
    TOpenProjectTablesKept(const TOpenProjectTablesKept &) = delete;
    TOpenProjectTablesKept &operator=(const TOpenProjectTablesKept &) = delete;

  private:
    TdmLCA *FLCA;
    QString FTransports;
    QString FPredim;
};
