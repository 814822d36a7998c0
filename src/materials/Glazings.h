#pragma once

// The glazing library: glazings, translucent insulations and solar
// collectors with their solar and light transmittances and U value, loaded
// from the glazing tables (GL3, GL4, GL5 and the user's customs.GL4), shown in
// the central glazings table, searched by identifier or name, extended with
// the glazings that windows bring along and written back to the custom table.
// Also the fixed identifiers of the window frame types and of the frame
// materials.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QTextStream;
class TMemTable;
class TTranslater;
struct TMemTableCsvFormat;

// ---------------------------------------------------------------------------
// Window frame types: windows store their frame type under these fixed
// identifiers (GUID texts without braces).

enum TWinFrameType {
    FrmWoodMetal = 0,
    FrmPVC,
    FrmMetIso,
    FrmWood0,
    FrmWood1,
    FrmWood2,
    FrmWood3,
    FrmWood4,
    FrmWood5,
    FrmWood6,
    FrmWood7,
    FrmPVCMetal,
    FrmPVCEmpty0,
    FrmPVCEmpty1,
    FrmPVCAluins,
    FrmWoodAluXL,
    FrmPVCXL,
    FrmMetal0,
    FrmMetal1,
    FrmMetal2,
    FrmMetal3,
    FrmMetal4,
    FrmMetal5,
    FrmMetal6,
};
inline constexpr int WinFrameTypeCount = 24;

// The identifier of a frame type.
QString WinFrameTypeGuid(TWinFrameType type);
// The frame type whose identifier equals the text exactly (case-sensitive);
// FrmWoodMetal when none does.
TWinFrameType WinFrameTypeFromGuid(const QString &text);

// Frame materials of window products, stored under fixed identifiers too.
enum TTypeMenuiserie {
    typMen_wood = 0,
    typMen_PVC,
    typMen_ALU,
    typMen_MET,
    typMen_Wood_met,
    typMen_Wood_alu,
    typMen_FacAluGlas,
    typMen_ALU_Wicline75Evo,
    typMen_wood_SaphirIntegral,
    typMen_wood_met_SaphirIntegral,
};
inline constexpr int TypeMenuiserieCount = 10;

// The identifiers of the frame materials, by member order.
const QStringList &TypeMenuiserieGuids();
// The material of an identifier (case ignored); false when none.
bool TypeMenuiserieFromGuid(const QString &text, TTypeMenuiserie &value);

// ---------------------------------------------------------------------------
// Glazings

// Kind bits of a glazing.
enum : int {
    glzTypeGlazing = 1,
    glzTypeTranslucentInsulation = 2,
    glzTypeCollector = 4,
    glzTypeAll = 255,
};

// The values of one glazing.
struct TDLLGlz {
    double Gg = 0;    // total solar energy transmittance g
    double Gp = 0;    // the same at perpendicular incidence
    double Kie = 0;   // U value, W/(m²·K) (column "U" of the tables)
    QString Name;     // not used by the library
    double TLum = 0;  // light transmission
    double RLum = 0;  // light reflection
    int Type_GLZ = 0; // kind bits (glzType...)
    double Qi = 0;    // secondary heat transfer factor towards the inside
    double Thick = 0; // total thickness in mm, 0 when unknown
};

// Translation callback of the owner (ident, French default) -> text, and
// the trace callback.
using TTranslateBaseFunc = std::function<QString(const QString &, const QString &)>;
using TTraceGLZProc = std::function<void(const QString &)>;

class TGlazingList;

class TGlazing
{
  public:
    // A glazing with one empty display name per dictionary language.
    explicit TGlazing(TGlazingList *aList);
    // Reads the glazing block of a project whose "BEGIN" line named aName
    // (the lines up to its "END"); see TGlazingList::loadFromProjectFile.
    // aName is emptied when the library keeps its own glazing.
    TGlazing(TGlazingList *aList, QTextStream &file, QString &aName);

    TGlazing(const TGlazing &) = delete;
    TGlazing &operator=(const TGlazing &) = delete;

    // Fills the glazing from the current row of a glazing table.
    void ReadFromDataset(TMemTable &ta);
    // A new unique identifier: a GUID text in braces.
    static QString GetNewUqName();
    // The display name of a language index; empty when out of range.
    QString GetTranslatedName(int aLang) const;
    // The project-file block of the glazing.
    void SaveToProjectFile(QTextStream &file) const;

    const QString &UqName() const { return FUqName; }
    const QString &Supplier() const { return FSupplier; }
    void SetSupplier(const QString &value) { FSupplier = value; }
    TGlazingList *Parent() const { return FParent; }

    // Every value of other except the owning list.
    void AssignValues(const TGlazing &other);

    TDLLGlz FData;
    QString FUqName;
    TGlazingList *FParent = nullptr;
    QStringList FDisplayList;
    int FsrcType = 0;
    int FIdNorme = 0;
    QString FSupplier;
    QString FGas;
    int FNbGlz = 0;
};

class TGlazingList
{
  public:
    TGlazingList(const QString &aMainFolder, const QString &aCustFolder, TTranslater *aDico,
                 TTranslateBaseFunc aTrnFunc, TTraceGLZProc aTraceFunc);
    virtual ~TGlazingList();

    TGlazingList(const TGlazingList &) = delete;
    TGlazingList &operator=(const TGlazingList &) = delete;

    // --- The list: identifiers with their owned glazings.
    int Count() const { return int(FItems.size()); }
    QString Strings(int index) const { return FItems.at(index).first; }
    TGlazing *Objects(int index) const { return FItems.at(index).second; }
    TGlazing *Glazing(int index) const { return Objects(index); }
    // Takes ownership; answers the index.
    int AddObject(const QString &uqName, TGlazing *glz);
    // Case-insensitive; -1 when absent.
    int IndexOf(const QString &uqName) const;
    int IndexOfObject(const TGlazing *glz) const;
    virtual void Clear();
    virtual void Delete(int Index);
    // By identifier, case ignored.
    void Sort();

    // --- Loading tables. Missing files load as true; duplicates are
    // skipped and answer false; a file that cannot be read raises.
    bool loadFromGL3(const QString &aFilename, bool ReadComments);
    bool loadFromGL4(const QString &aFilename, bool ReadComments);
    bool loadFromGL5(const QString &aFilename, bool ReadComments);
    bool loadFromGLx(const QString &aFilename, bool ReadComments, const TMemTableCsvFormat *Format);

    // The stream settings of GL4/GL5 tables and of the GL3 tables.
    static TMemTableCsvFormat GL4Format();
    static TMemTableCsvFormat GL3Format();

    QString GetCustomFilename() const;
    static bool isCustomFilename(const QString &aFilename);

    TGlazing *FindByName(const QString &aName, bool searchAlsoDisplayNames) const;
    TGlazing *FindOrCreate(const QString &aName, const QString &aSupplier, double U, double gg, double TLum,
                           TMemTable *ta);
    // Writes the glazing into the custom table (the srcType argument is not
    // used: the glazing's own origin code is written). Raises on a failure.
    void SaveToGlazingLibrary(const TGlazing *glz, int srcType);

    // --- The central glazings table.
    void fillDataSet(TMemTable &ta, int filter);
    void translateGlazingDataset(TMemTable *ta);
    void AppendGlazingRow(TMemTable &ta, const TGlazing *glz, int filter);
    void UpdateGlazingRow(TMemTable &ta, const TGlazing *glz);

    QString Norme(int id) const;

    // The glazing chosen in the glazing search dialog, or nullptr; nullptr
    // while the user interface has installed no dialog.
    TGlazing *SearchGlazingDlg(TGlazing *srcGlz, int srcType);
    using TSearchGlazingFunc = std::function<TGlazing *(TGlazingList &, TGlazing *, int)>;
    static void SetSearchGlazingFunc(TSearchGlazingFunc func);

    // Reads a project's block of glazings (the lines after its opening
    // line, up to the "END" that closes it). Answers 0.
    int loadFromProjectFile(QTextStream &file, TMemTable *ta);

    // --- Properties.
    TTranslater *Dico() const { return FDico; }
    const QStringList &Normes() const { return FNormes; }
    QString GlazingErrorinProject() const { return FGlazingErrorinProject; }
    void SetGlazingErrorinProject(const QString &value) { FGlazingErrorinProject = value; }
    const QString &MainFolder() const { return FMainFolder; }
    const QString &CustFolder() const { return FCustFolder; }
    // The dictionary's language codes in order (French, German, English,
    // Italian when there is no dictionary) and the active language index.
    QStringList LangCodes() const;
    int ActiveLang() const;

    TTranslateBaseFunc Translate;
    TTraceGLZProc Trace;

  private:
    void AddNormeIfMissing(int id, const QString &text);

    TTranslater *FDico = nullptr;
    QString FMainFolder;
    QString FCustFolder;
    QString FGlazingErrorinProject;
    QStringList FNormes;
    QList<std::pair<QString, TGlazing *>> FItems;

    friend class TGlazing;
};

// The columns of the central glazings table, in order (Name, U, Gg, Gp,
// TLum, Type_GLZ1, Type_GLZ2, Type_GLZ4, SrcType, uqId, ObjRef, Locked,
// idNorme, TGLZ1, TGLZ2, TGLZ4, Supplier, Norme, NbGlz, Gas, Qi, thick, ref,
// Rlum). The table is made by its owner; this gives the definition.
void DefineGlazingsTableFields(TMemTable &ta);

// The start-up load of the library: clears the list, loads "glazings.GL4"
// of the main folder, then every other "*.GL4" file there (name order)
// except the custom table, then the custom table "customs.GL4" (or, when
// it is missing, "customs.GL3"); sorts the list and, when a table is given,
// fills it with every glazing. True when every load answered true.
bool LoadGlazingTables(TGlazingList &list, TMemTable *ta);

// The application's glazing list, installed by its owner (nullptr before
// and after); FindGlazingByName answers nullptr while none is installed.
void SetAppGlazingList(TGlazingList *list);
TGlazingList *AppGlazingList();
TGlazing *FindGlazingByName(const QString &name);
