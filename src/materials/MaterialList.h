#pragma once

// The application's material list: every materials library the program
// knows (delivered, user, project and BIM libraries) and, over them, the
// index of usable materials with its alias and gbXML indexes.
//
// Ownership rule: the list owns the libraries and the materials. A reload
// (clear) frees them all, so holders of TMaterial pointers (construction
// layers) must keep the material id and re-resolve it with FindMaterial
// after a reload.

#include "materials/MaterialsDB.h"

#include "materials/MaterialServices.h"
// matlookup: lookups, construction questions and element LCA fill
#include "materials/MatSections.h"
#include "materials/Mathematique.h"
#include "meImpacts/BaseDatatypes.h"

#include <QVariant>

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMaterial;
class TSimpleMaterialDB;
class TBasicMaterialDB;
struct TSimpleMatEditRec; // MaterialListUser.h
class TOMatdb_layer;      // matlookup
class TOMatdb_variation;  // matlookup
class TBTKMaterialDB;     // matlookup
class XmlElement;         // matlookup

// The company of a library the program keeps itself ("Custom" for the
// user's, "Project" for the projects', "BIM") as the user reads it, in the
// program's language; a maker's name as it stands. The company itself stays
// what files and filters keep.
QString CompanyCaption(const QString &company);

// Whether a layer of λ 0 is computed as it stands: a membrane, a film or a
// covering, whose resistance is nothing, or a material of the BIM library,
// whose model need not give one. Any other layer of λ 0 is not.
bool ZeroConductivityComputes(TMaterialsDBGroupKind group, TMaterialsOrigin origin);

class TMaterialList : public IMaterialList, public TMaterialsDBOwner
{
  public:
    // Translation callback: (ident, default text) -> text.
    using TTranslateMatFunc = std::function<QString(const QString &, const QString &)>;

    // aLanguageKeys: the dictionary's languages in order (fr, de, en, it when empty).
    TMaterialList(const QString &aMainFolder, TTranslateMatFunc aTranslate, const QString &aCustFolder,
                  const QStringList &aLanguageKeys = {});
    ~TMaterialList() override;
    TMaterialList(const TMaterialList &) = delete;
    TMaterialList &operator=(const TMaterialList &) = delete;

    static const QString CustomDBName;   // "MaterialsDBCustom"
    static const QString ProjectsDBName; // "ProjectsDBCustom"
    static const QString GbXmlDBName;    // "gbXMLDBCustom"

    void clear();
    // Never raises; problems become lines of aMessages (may be null). The
    // names of constructions removed for missing materials go to
    // aRemovedConstructions when given.
    bool LoadFromDirectories(QStringList *aMessages, QStringList *aRemovedConstructions = nullptr);
    static bool isCustomFilename(const QString &aFileName);
    int AddMaterialsDB(const QString &aFileName, TMaterialsOrigin anOrigin, bool aCanModify, bool aReadOnly,
                       QStringList *aMessages, int anInsertAt = -1);

    TMaterialsDB *GetCustMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *GetProjMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *GetGbXmlMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *MaterialsDBFromOrigin(TMaterialsOrigin origin);
    TMaterialsDB *MaterialsDBFromIndex(int idx) const;
    int MaterialsDBCount() const { return int(FMaterialsDBList.size()); }
    int IndexOfMaterialsDB(const TMaterialsDB *aLibrary) const;
    int IndexOfMaterialsDBFilename(const QString &aFileName) const;
    int IndexOfMaterialsDBCompany(const QString &aCompany) const;
    TMaterialsDB *GetMaterialsDBOfSupplierID(const QString &aCompanyId) const;
    QString GetMaterialsDBFileName(const TMaterialsDB *aLibrary) const;
    QString FileNameOf(const TMaterialsDB *aDB) const override { return GetMaterialsDBFileName(aDB); }
    QList<QPair<QString, TMaterialsDB *>>
    GetMaterialListFromOrigins(const QList<TMaterialsOrigin> &origins) const;
    // Saves every modified library that may be modified. Every library is
    // tried; the failures are raised together afterwards (EMaterialsDBError).
    void SaveMaterialsDBList();
    QString MatDBProjFileName() const;

    // ---- index ----
    int mctCount() const { return int(FMaterialsList.size()); }
    TMaterial *GetMct(int i) const { return FMaterialsList.at(i).second.get(); }
    void AddSimpleMaterialInIndex(TSimpleMaterialDB *matDB, TMaterialsOrigin anOrigin);
    int RemoveMatDBLayerFromIndex(TSimpleMaterialDB *matDB, const QString &aLayerID);
    void RemoveSimpleMaterialFromIndex(TSimpleMaterialDB *matDB);
    TMaterial *FindMaterial(const QString &aMatId, const QString &aPreferedCountry) const override;
    TMaterial *FindGbXmlMaterial(const QString &aGbId) const;
    TBasicMaterialDB *FindMaterialDB(const QString &aUniqName, int &ListId, bool SearchAlsoOldNames) const;
    int FindMaterialDBOrigin(const QString &aUniqName, bool SearchAlsoOldNames) const override;
    QStringList LanguageKeys() const override { return FLanguageKeys; }
    const QStringList &GroupList() const { return FGroupList; }
    const QString &MainFolder() const { return FMainFolder; }
    const QString &CustFolder() const { return FCustFolder; }
    // The folder of the libraries downloaded by the update wizard, registered
    // after the main folder's files in the main pass (empty: none). A
    // download and a shipped library of the same company id compete as two
    // files of the main folder do, except that a shipped file that loses to
    // a download is neither archived nor reported: it stands in the
    // read-only program folder and the download is its update.
    void SetDownloadFolder(const QString &aFolder);
    const QString &DownloadFolder() const { return FDownloadFolder; }

    // ---- lookups of entries, layers and variations; questions about a
    //      construction or catalogue-product entry (MaterialListLookup.cpp) ----
    // The first entry (libraries in list order) whose gbXML id is aGbId.
    TBasicMaterialDB *FindMaterialDBWithGbId(const QString &aGbId, int &ListId) const;
    // The first layer of a simple entry with that id (a country suffix is
    // cut first), or with that alias when asked; nullptr, nullptr, -1 when none.
    TOMatdb_layer *FindLayerFromMatDB(const QString &aUniqName, int &ListId, bool SearchAlsoAliases,
                                      TSimpleMaterialDB *&aMatDB) const;
    // The same over the variations of catalogue-product entries; varId is the
    // variation's position in its entry (-1 when none).
    TOMatdb_variation *FindVariationFromMatDB(const QString &aUniqName, int &ListId, bool SearchAlsoAliases,
                                              TBTKMaterialDB *&aMatDB, int &varId) const;
    // A construction entry (variation null) or the catalogue entry holding
    // the variation of that id; country is the id's suffix.
    TBasicMaterialDB *GetBTKMaterialMatInfo(const QString &aConsOrVariationId, QString &country,
                                            TOMatdb_variation *&variation) const;
    // Display name (active language, the id's suffix as country) of the
    // construction entry or of the variation's catalogue entry; empty when none.
    QString GetBTKName(const QString &aConsOrVariationId) const;
    // U value of a construction entry (with its heat capacities up to 0.1 m
    // and 0.03 m) or of a variation (its declared values); 0 for anything else.
    double GetMaterialUValue(const QString &aConsOrVariationId, TAgainst_p ExternalType,
                             TParentEnveloppeType anEnvType, double userRse, double userRsi,
                             bool isUserResistances, TCalcNorm aNorm, bool isDoor, QString &name, double &CM1,
                             double &CM2) const;
    // Heat transfer matrices of a construction entry; empty for anything else.
    void GetMaterialUDyn(const QString &aConsOrVariationId, TAgainst_p ExternalType,
                         TCplxNumberArrays &values, double userRse, double userRsi, bool isUserResistances,
                         TPirdNorm aNorm, TParentEnveloppeType anEnvType) const;
    // One section from parallel arrays of material ids and thicknesses (m)
    // (QVariantList or QStringList); unknown ids are skipped, a fixed
    // thickness of the material wins. Empty when either is not an array.
    TMatSections ElemTypeThicknessToMatSections(const QVariant &aMaterials,
                                                const QVariant &aThicknesses) const;
    // The translated group names with the group ordinal, in group order.
    void FillTranslatedGroups(QList<QPair<QString, int>> &aList) const;
    // Adds (id, entry) once each: the simple entries a construction string uses.
    void FillUsedMaterialsDBConstruction(QList<QPair<QString, TBasicMaterialDB *>> &aList,
                                         const QString &aConstruction) const;
    // For a construction entry the entries its construction uses, then the
    // entry; for a variation its catalogue entry. Each once.
    void FillUsedMaterialsDBBTK(QList<QPair<QString, TBasicMaterialDB *>> &aList,
                                const QString &aConsOrVariationId) const;
    // Room emissions are not known here: both -1000, code and name empty;
    // with a positive area, mode 1 names U_Element_Construction and mode 2
    // the construction string of the construction entry. Always true.
    bool GetRoomEmissionInfo(int U_Element_calculated, const QString &U_Element_Construction,
                             double &Formaldehide, double &TVOC, QString &LCACode, QString &name,
                             const QString &aConsOrVarId, double anArea) const;

    // ---- element LCA fill and layer XML (MaterialListLCA.cpp) ----
    // calcType 1: consStr is the construction string. calcType 2: matDBStr
    // is a library entry id; a construction entry's string is used as with
    // calcType 1, a catalogue entry gives the element's impacts from the
    // manufacturer data of its variation consStr. Nothing is done for an
    // element without area. False, with an error line, when nothing usable
    // was found.
    bool FillLCAFromElem(TLCAElement &LCAelement, int calcType, QString &LCAError,
                         TLCACalcVersion aLCACalcVersion, const TPirdCalcOptions &aOpts,
                         const QString &matDBStr, const QString &consStr) const;
    // Fills a copy of el and writes its sections and layers under aParent.
    bool FillDFXML(XmlElement *aParent, const TLCAElement &el, QString &LCAError,
                   TLCACalcVersion aLCACalcVersion, const TPirdCalcOptions &aOpts, const QString &matDBStr,
                   const QString &consStr, int calcType) const;
    // Orders two children of Elems: names (case ignored), then whole texts.
    static int CompareNodes(const XmlElement *Elems, int Index1, int Index2);

    // ---- user materials and constructions (MaterialListUser.cpp) ----
    // Fills the editor's record from a material (rec.mat becomes it), else
    // from a template, else with the defaults of a new material of
    // aGroupKind (rec.mat null in both cases).
    void FillSimpleMatEditRec(TSimpleMatEditRec &rec, TMaterial *aMaterial, const TMaterial *aTemplate,
                              TMaterialsDBGroupKind aGroupKind) const;
    // A new simple entry from the record in the library of the origin (user,
    // project or gbXML); EditData.mat is the new material, or null when the
    // origin has no such library.
    void CreateNewMaterial(TSimpleMatEditRec &EditData, TMaterialsOrigin origin);
    // Writes the record back into EditData.mat, its entry and its layer. The
    // material object is updated in place, so pointers to it stay valid.
    void UpdateMaterial(TSimpleMatEditRec &EditData);
    // Adds an entry (ownership passes to the library) to the library of the
    // origin; -1 for another origin.
    int AddMaterialDB(TBasicMaterialDB *aMatDB, TMaterialsOrigin origin);
    // Raises EMaterialsDBError for a library that may not be modified and for
    // another entry with the same id. The entry's position in the library.
    int AddMaterialDBInDB(TBasicMaterialDB *aMatDB, TMaterialsDB *aLibrary);
    // Takes the entry out of its library without freeing it and drops all
    // its materials from the indexes; always 0.
    int RemoveMaterialDB(TBasicMaterialDB *aMatDB);
    // Empties a library of its materials or of its constructions, except
    // those still in use (counted in nUnable); the number deleted.
    int DeleteMatOrCons(TMaterialsDB *aLibrary, int &nUnable, bool aDeleteConstructions,
                        bool aDeleteMaterials);
    // Whether a construction entry of a loaded library names the layer id.
    bool DidConstructionDBUseMatDBLayer(const QString &aLayerId) const;

    // ---- project materials (MaterialListProject.cpp) ----
    // What a reading of a project's MATERIALS block is for.
    enum class TProjectReading {
        // The project it opens: the file's entries take the ids the file
        // gives them in the projects library, so that the project writes
        // them back so. A version there that a construction kept for another
        // file computes with moves to an id of its own first, and that
        // construction follows it.
        prOpening,
        // Any other reading (a comparison, an import): nothing that another
        // project or entry computes with changes. The file's version of such
        // an entry becomes an entry of its own, which the file's
        // constructions and elements follow.
        prAlongside,
    };
    // Reads the MATERIALS block of a project file (the caller has consumed
    // its "BEGIN MATERIALS" line; this reads up to and including its "END")
    // and reconciles every copy with the libraries. readLine answers false at
    // the end of the file. Changed layer ids are appended to aNewIds as
    // "old=new" lines; aAddedCount counts the entries added to or replaced in
    // the project library. Answers the number of inner blocks read. Raises
    // EMaterialsDBError when the project library refuses an entry (the
    // reading stops there) or when a modified library cannot be saved.
    // A construction of another library (or, reading alongside, of the
    // projects library) that the file holds in another version (its own
    // layers, or layers of materials the file holds otherwise) is kept in
    // the project library as the file has it: the project goes on with what
    // it was made with. Its id there is another one, given to aNewEntryIds
    // as an "old=new" line for the project's elements to follow. A material
    // of the projects library that a construction names is never replaced
    // under that construction (see TProjectReading).
    int loadFromProjectFile(const std::function<bool(QString &line)> &readLine, bool aForceReplace,
                            QStringList &aNewIds, int &aAddedCount, QStringList *aNewEntryIds = nullptr,
                            TProjectReading aReading = TProjectReading::prOpening);
    // Receives the warning about constructions removed for missing
    // materials after a project's block was read (the core shows it).
    std::function<void(const QString &)> OnWarning;
    // Re-writes the construction strings of the library's construction
    // entries against the index; entries whose materials are missing are
    // removed and their names (" -" + display name) appended to aRemoved.
    // With aKeepUnknownMaterials, an entry whose only fault is a material
    // the index lacks stays as it is (its element names the material).
    // With aOnlyIds (ids case-folded), only those entries are checked.
    void CheckConstructionsOf(TMaterialsDB *aLibrary, QStringList &aRemoved,
                              bool aKeepUnknownMaterials = false, const QSet<QString> *aOnlyIds = nullptr);
    // The ids of a construction's layers whose material the index lacks, in
    // layer order, each as the file that was read named it (see
    // IdAsTheFileNamedIt); empty when it knows them all, and when the text
    // fails for another reason.
    QStringList UnknownMaterialsOf(const QString &aConstruction) const;
    // An entry of a project's file that could not be read leaves the file's
    // constructions and elements naming it on an id of their own, which no
    // library holds: they are not computed, whatever another file left under
    // the id the file gave. That id, for one such; else aId as it is.
    QString IdAsTheFileNamedIt(const QString &aId) const;
    // Reads a construction as StrToConstruction does, a layer whose
    // material the index lacks read without one and its id appended to
    // aUnknown; false (sections empty) when the text fails for another
    // reason.
    bool ReadConstructionKeepingUnknown(const QString &aConstruction, TMatSections &sections,
                                        QStringList &aUnknown) const;
    // Appends a library (ownership passes to the list) under a file name;
    // its library index.
    int RegisterMaterialsDB(TMaterialsDB *aLibrary, const QString &aFileName);

  private:
    struct TRegLine {
        QString companyId;
        int version = 0;
        double creationDate = 0;
        QString fileName;
        QString text() const;
    };
    QString msg(const QString &ident, const QString &def, const QString &file) const;
    QList<TRegLine> RegisterMainFolder(QStringList *aMessages);
    TMaterialsOrigin OriginOfCustomFile(const QString &aFileName) const;
    // Library cache of a loading pass (0 main, 1 customs, 2 others) in the
    // custom folder; see the .cpp for the file layout.
    static QString CacheFileName(int aKind);
    QString CacheSourceText(const QList<TRegLine> &aLines, QStringList &aFileDigests) const;
    bool LoadFromCache(const QList<TRegLine> &aLines, int aKind, QStringList &aFileDigests);
    void SaveToCache(const QList<TRegLine> &aLines, int aKind, const QStringList &aFileDigests);
    void LoadPass(const QList<TRegLine> &aLines, int aKind, QStringList *aMessages);
    TMaterialsDB *fixedDB(int &idx, const QString &name, TMaterialsOrigin origin, bool create);
    void removeFromIndexes(const TMaterial *mat);
    // Appends a material to the id, gbXML and alias indexes.
    void insertInIndexes(std::shared_ptr<TMaterial> mat);
    // Appends the alias index lines of a material to lines, in index order:
    // its layer's aliases, then its display names.
    static void appendAliasLines(QList<QPair<QString, TMaterial *>> &lines, TMaterial *mat);
    // The index entries of a library's simple entries, stored in its cache
    // after its binary form so that a warm start need not derive them again.
    void writeCachedIndex(TMatDBWriter &writer, const TMaterialsDB *aLibrary,
                          const QHash<const TSimpleMaterialDB *, QList<TMaterial *>> &byEntry) const;
    void readCachedIndex(TMatDBReader &reader, TMaterialsDB *aLibrary);

    TTranslateMatFunc FTranslate;
    QStringList FLanguageKeys;
    QStringList FGroupList;
    QString FMainFolder;
    QString FCustFolder;
    QString FDownloadFolder;
    QList<QPair<QString, std::shared_ptr<TMaterial>>> FMaterialsList;
    QList<QPair<QString, TMaterial *>> FMaterialsAliases;
    QList<QPair<QString, TMaterialsDB *>> FMaterialsDBList;
    QList<QPair<QString, TMaterial *>> FMaterialsGbXml;
    int FUserDBIdx = -1;
    int FProjDBIdx = -1;
    int FGbxmlDBIdx = -1;
    // The ids given in place of those of entries that could not be read,
    // case-folded, with the id the file gave.
    QHash<QString, QString> FUnreadableIds;
};

// The impacts a catalogue variation's manufacturer declares per m² of
// element, put in the manufacturing phase and the total at the positions of
// the current indicators (MaterialListLCA.cpp); false, impacts untouched,
// when the variation declares none.
bool VariationDeclaredImpacts(const TOMatdb_variation &variation, TLCAPhasesOutput &impacts);

// ---- project materials (MaterialListProject.cpp) ----
// The lines of a project file's MATERIALS block ("BEGIN MATERIALS", one
// inner block per entry sorted by id without duplicates, "END"); nothing
// when entries is empty. The constructions of projects (the projects
// library) are written without the reference that names that library.
void SaveUsedMaterialsToProjectFile(const QList<TBasicMaterialDB *> &entries, QStringList &lines,
                                    const TMaterialsDB *projects = nullptr);
