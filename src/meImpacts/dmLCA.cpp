/*
 * Loads the life-cycle assessment tables of one database and answers lookups on them. Init reads
 * the shared tables; Connect then picks a data version, builds the indicator list, fills a
 * separate set of tables through the loader of that database and, on success, copies them into the
 * module. The lookup and list methods read those tables through their cursors, so a lookup moves
 * the current row and the field reads after it depend on that. The indicator list and its four
 * positions link both halves: loaders add columns named after each indicator, readers rebuild the
 * same names.
 */
#include "meImpacts/dmLCA.h"

#include "common/DicoFiles.h"
#include "common/Errors.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/ModelRevision.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/PredimXml.h"
#include "meImpacts/dmECCCbat.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <cmath>
#include <limits>
#include <stdexcept>

// Starts null and is not assigned by the constructor, so whoever creates the module has to set it
// before code relies on this pointer.
TdmLCA *dmLCA = nullptr;

namespace
{
const QString kNullGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// Decodes Latin-1, which suits plain ASCII names. Literals with accents or signs such as "m²" go
// through QStringLiteral instead, because their UTF-8 bytes read as Latin-1 would turn into two
// characters each.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// QUuid writes its text in lower case, while LocateEntry and the transport legs compare exact
// text. The upper-casing here is what makes a GUID typed in either case match a stored row.
QString GuidKey(const TGUID &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

TMemFieldDef Def(const QString &name, TFieldType type, int size = 0)
{
    TMemFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

void AddString(QList<TMemFieldDef> &defs, const char *name, int size = 255)
{
    defs << Def(S(name), TFieldType::ftString, size);
}
void AddInt(QList<TMemFieldDef> &defs, const char *name)
{
    defs << Def(S(name), TFieldType::ftInteger);
}
void AddFloat(QList<TMemFieldDef> &defs, const char *name)
{
    defs << Def(S(name), TFieldType::ftFloat);
}
void AddBool(QList<TMemFieldDef> &defs, const char *name)
{
    defs << Def(S(name), TFieldType::ftBoolean);
}

// Bit flags, combined with "or" and tested one by one in EntryDefs; a new flag needs the next free
// power of two, 8.
enum TEntryExtra { eeNone = 0, eeKBOBID = 1, eeShortNames = 2, eeIntCategory = 4 };

// Gives the shared columns of the materials, energy, equipment, vehicle and component tables.
// Impact columns are absent because their names depend on the indicators chosen at connection
// time; the loaders add them with AddFieldDefIfMissing.
QList<TMemFieldDef> EntryDefs(int extra)
{
    QList<TMemFieldDef> d;
    AddString(d, "uqid", 50);
    AddInt(d, "ref");
    AddString(d, "coffrage", 1);
    AddBool(d, "eval");
    AddString(d, "hide", 1);
    AddString(d, "obsolete", 1);
    AddString(d, "isManufData", 1);
    AddString(d, "type", 20);
    // The category is a whole number for components and text of up to 20 characters otherwise.
    // Code that reads it through FieldText gets a string in both cases and need not know which.
    if (extra & eeIntCategory)
        AddInt(d, "category");
    else
        AddString(d, "category", 20);
    AddString(d, "elim_id");
    AddInt(d, "lifespan");
    AddFloat(d, "density");
    AddFloat(d, "areaDensity");
    AddFloat(d, "assloss");
    for (const char *n :
         {"name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_de", "desc_it"})
        AddString(d, n);
    if (extra & eeKBOBID)
        AddString(d, "KBOB_ID", 20);
    if (extra & eeShortNames)
        for (const char *n : {"short_fr", "short_eng", "short_de", "short_it"})
            AddString(d, n);
    return d;
}

// The level and parentId columns carry the tree: level 0 rows stand at the top and rows of levels
// 1 and 2 name their parent by its id, which GetCategoriesXML uses to rebuild the nesting.
QList<TMemFieldDef> CategDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "id", 20);
    AddInt(d, "order");
    AddString(d, "type", 20);
    for (const char *n :
         {"name_fr", "name_eng", "name_it", "name_de", "abr_de", "abr_it", "abr_eng", "abr_fr"})
        AddString(d, n, 50);
    AddInt(d, "level");
    AddString(d, "parentId", 20);
    AddString(d, "kbob_id", 20);
    return d;
}

QList<TMemFieldDef> IndicatorDefs()
{
    QList<TMemFieldDef> d;
    AddInt(d, "id");
    for (const char *n : {"dbcolumn", "abr", "class", "name_fr", "name_de", "name_eng", "name_it", "desc",
                          "fullname", "unity"})
        AddString(d, n);
    AddInt(d, "digits");
    for (const char *n : {"short_fr", "short_de", "short_eng", "short_it", "test"})
        AddString(d, n);
    return d;
}

QList<TMemFieldDef> ConvertDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "newId");
    AddString(d, "oldId");
    AddInt(d, "fromDataVersion");
    AddInt(d, "toDataVersion");
    for (const char *n : {"name_fr", "name_de", "name_eng", "name_it"})
        AddString(d, n);
    AddInt(d, "doTranslate");
    return d;
}

// Distance and Loss are whole numbers, which is why LegInteger has to round what the user's file
// holds. Loss is a percentage: GetInfos divides it by 100.
QList<TMemFieldDef> TransportDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "id_mat", 50);
    AddString(d, "name_fr");
    AddString(d, "id_vehicle");
    AddInt(d, "No");
    AddInt(d, "Distance");
    AddInt(d, "Loss");
    return d;
}

const char *const kOkoStems[] = {"pert", "penrt", "gwp", "ap", "pocp", "ep", "odp", "adpe", "adpf"};
const char *const kDerived[] = {"Ienv", "Iprim", "Ieco", "Ieco12"};
const char *const kOkoSuffixes[] = {"_manuf", "_elim", "_recycl"};

// Each stem is crossed with each suffix, so "gwp" gives gwp_manuf, gwp_elim and gwp_recycl: 9
// stems and 3 suffixes make 27 columns. The kDerived columns, 4 times 3, are computed by
// LoadOkoTables once the rows are read.
QList<TMemFieldDef> OkoDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "id", 50);
    AddString(d, "name");
    AddInt(d, "ref");
    AddString(d, "uni", 20);
    AddFloat(d, "density");
    AddFloat(d, "factor");
    AddFloat(d, "surfDensity");
    for (const char *s : kOkoStems)
        for (const char *x : kOkoSuffixes)
            d << Def(S(s) + S(x), TFieldType::ftFloat);
    AddString(d, "c1", 20);
    AddString(d, "c2", 20);
    AddString(d, "c3", 20);
    for (const char *s : kDerived)
        for (const char *x : kOkoSuffixes)
            d << Def(S(s) + S(x), TFieldType::ftFloat);
    return d;
}

// Values here have no phase suffix: a row holds one figure per indicator, for the quantity
// described by unitref and unitval. LoadLuxTables turns that into a figure per kg or per m2.
QList<TMemFieldDef> LuxDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "id", 50);
    AddString(d, "name");
    AddString(d, "c1", 20);
    AddString(d, "c2", 20);
    AddString(d, "c3", 20);
    for (const char *n : {"penrt", "ep", "odp", "pocp", "gwp", "ap", "density", "surfaceDensity", "unitval"})
        AddFloat(d, n);
    AddString(d, "unitref", 10);
    for (const char *n : kDerived)
        AddFloat(d, n);
    AddString(d, "okoid", 50);
    return d;
}

QList<TMemFieldDef> UVEKDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "guid", 50);
    AddString(d, "cementID");
    AddString(d, "name");
    AddString(d, "kind", 20);
    for (const char *n : {"CEDnre", "CEDtot", "CEDre", "GWP", "UBP"})
        AddFloat(d, n);
    AddString(d, "unit", 20);
    return d;
}

QList<TMemFieldDef> DicoDefs()
{
    QList<TMemFieldDef> d;
    AddString(d, "ident", 80);
    for (const char *n : {"txt0", "txt1", "txt2", "txt3"})
        AddString(d, n, 600);
    AddBool(d, "isRTF");
    AddString(d, "maj", 80);
    AddString(d, "createInfo", 100);
    return d;
}

QList<TMemFieldDef> MeteoDefs()
{
    QList<TMemFieldDef> d;
    AddInt(d, "id");
    AddString(d, "station");
    AddFloat(d, "oea");
    AddFloat(d, "ponderation");
    AddFloat(d, "suppl_clim");
    return d;
}

QList<TMemFieldDef> LocalDefs()
{
    QList<TMemFieldDef> d;
    AddInt(d, "id");
    for (const char *n : {"name_fr", "name_eng", "name_it", "name_de"})
        AddString(d, n);
    for (const char *n : {"cooling", "lighting_0", "lighting_1", "lighting_2", "ventilation"})
        AddFloat(d, n);
    return d;
}

QList<TMemFieldDef> LocalEquipDefs()
{
    QList<TMemFieldDef> d;
    // Keys such as "log3", "buroStd10" or "frigo7".
    AddString(d, "id", 40);
    AddString(d, "name");
    AddFloat(d, "equip");
    return d;
}

QList<TMemFieldDef> OuvrageDefs()
{
    QList<TMemFieldDef> d;
    AddInt(d, "id");
    for (const char *n :
         {"name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_it", "desc_de"})
        AddString(d, n);
    for (const char *n :
         {"Qhli0", "Qhli", "Qww", "pond_minergie", "pond_minergiep", "Percent", "surface", "heating", "dhw",
          "cooling", "ventilation", "lighting_0", "lighting_1", "lighting_2", "equipment"})
        AddFloat(d, n);
    AddBool(d, "no_minergiep");
    AddString(d, "equip_unity", 20);
    // The results as the calculator shows them ("12.3", "-").
    for (const char *n : {"r_heating", "r_dhw", "r_cooling", "r_lighting_0", "r_lighting_1", "r_lighting_2",
                          "r_ventilation", "r_equipment"})
        AddString(d, n, 20);
    for (const char *n : {"adm_nb20", "adm_nb15", "adm_nb10", "adm_typeApp", "log_nbrooms", "typ"})
        AddInt(d, n);
    // The index runs from 1, giving frigo1 to frigo12; a loop over these columns elsewhere must
    // not start at 0.
    for (int i = 1; i <= 12; ++i)
        d << Def(QStringLiteral("frigo%1").arg(i), TFieldType::ftFloat);
    AddBool(d, "heated");
    return d;
}

// Links a row of the ouvrages table to a row of the local table. The names and the cooling,
// ventilation and lighting columns without the r_ prefix are copies, filled from the local table
// by LoadPredimFromFiles.
QList<TMemFieldDef> PremiseDefs()
{
    QList<TMemFieldDef> d;
    AddInt(d, "id");
    AddInt(d, "id_ouvrage");
    AddInt(d, "id_local");
    AddBool(d, "notheated");
    AddFloat(d, "area");
    AddFloat(d, "ouvrage_surface");
    for (const char *n : {"r_cooling", "r_lighting_0", "r_lighting_1", "r_lighting_2", "r_ventilation"})
        AddFloat(d, n);
    for (const char *n : {"name_fr", "name_eng", "name_it", "name_de"})
        AddString(d, n);
    for (const char *n : {"cooling", "ventilation", "lighting_0", "lighting_1", "lighting_2"})
        AddFloat(d, n);
    return d;
}

// The new table is handed its parent and no smart pointer holds it, so the parent is what owns it.
// MakeOwnedTable is the counterpart for tables that live only as long as a connection attempt.
TMemTable *MakeTable(QObject *parent, const QList<TMemFieldDef> &defs)
{
    auto *t = new TMemTable(parent);
    t->SetFieldDefs(defs);
    t->Open();
    return t;
}

std::unique_ptr<TMemTable> MakeOwnedTable(const QList<TMemFieldDef> &defs)
{
    auto t = std::make_unique<TMemTable>();
    t->SetFieldDefs(defs);
    t->Open();
    return t;
}

// Adding is skipped when the column is there already, so the loaders can call this for each
// indicator even where the base definitions, or another indicator, already supplied the same name.
void AddFieldDefIfMissing(TMemTable &table, const QString &name, TFieldType type)
{
    if (table.FindField(name) == nullptr)
        table.AddField(name, type);
}

// A missing column reads as empty text instead of raising an error, so tables with differing
// columns can share the same reading code. The row read is the current one; callers must have
// positioned the cursor.
QString FieldText(const TMemTable &t, const char *name)
{
    const TMemField *f = t.FindField(S(name));
    return f ? f->AsString() : QString();
}

// The language index is 0 French, 1 German, 2 English, 3 Italian, the order in which Init lists
// the dictionary languages. For example ("name_", 2) gives "name_eng". Another index gives an
// empty name, which LangText turns into empty text.
QString LangColumn(const char *prefix, int lang)
{
    static const char *const suffixes[] = {"fr", "de", "eng", "it"};
    if (lang < 0 || lang > 3)
        return QString();
    return S(prefix) + S(suffixes[lang]);
}

QString LangText(const TMemTable &t, const char *prefix, int lang)
{
    const QString col = LangColumn(prefix, lang);
    if (col.isEmpty())
        return QString();
    const TMemField *f = t.FindField(col);
    return f ? f->AsString() : QString();
}

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The comparison includes datLux2016 and relies on the declaration order of the versions. It
// decides whether totals are added up from the phases or read from the "_tot" columns.
bool IsBeforeKBOB2022(TLCADataVersion v)
{
    return Ord(v) <= Ord(TLCADataVersion::datLux2016);
}

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// std::round would give 3 and 4, so swapping it in changes stored distances and losses.
double RoundHalfEven(double v)
{
    return std::nearbyint(v);
}

// A count, distance or loss of the user's transports file, read as a number
// and then cut (rounded with round) to a whole one. A value no int can hold
// is an error of the file, as a text that is no number.
int LegInteger(const QString &text, bool round)
{
    const double v = StrToFloatInv(text);
    // Without rounding the fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2.
    const double r = round ? RoundHalfEven(v) : std::trunc(v);
    // Written as a negated "in range" test so that NaN, for which both comparisons are false, is
    // rejected as well. The check has to come before the cast, since converting a double that does
    // not fit an int is undefined behaviour.
    if (!(r >= double(std::numeric_limits<int>::min()) && r <= double(std::numeric_limits<int>::max())))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(r);
}

// A file or folder inside an LCA folder, found ignoring letter case when the
// exact name is missing.
QString LCAFile(const QString &folder, const QString &name)
{
    return ResolveLCAFileName(QDir(folder).filePath(name));
}

TMemTableCsvFormat RefFormat()
{
    return TMemTableCsvFormat::ReferenceFormat();
}

// An exception that ends the loading of a database.
class ELoadError : public EAppError
{
  public:
    explicit ELoadError(const QString &message) : EAppError(message) {}
};
static_assert(std::is_base_of_v<EAppError, ELoadError>);
} // namespace

// The tables one connection loads. They are filled apart from the module's
// own and only replace them once the whole connection succeeded, so a
// failed connection keeps the previous one intact and a new database never
// leaves rows of an earlier one behind.
struct TdmLCA::TConnectTables {
    // Each member starts from the same definitions the constructor gives the module's table of
    // that role. A column added to one side should be added to the other, and a new table also
    // needs its pair in CommitTables.
    std::unique_ptr<TMemTable> materials = MakeOwnedTable(EntryDefs(eeKBOBID));
    std::unique_ptr<TMemTable> udata = MakeOwnedTable(EntryDefs(eeKBOBID));
    std::unique_ptr<TMemTable> energy = MakeOwnedTable(EntryDefs(eeShortNames));
    std::unique_ptr<TMemTable> technical = MakeOwnedTable(EntryDefs(eeNone));
    std::unique_ptr<TMemTable> vehicle = MakeOwnedTable(EntryDefs(eeNone));
    std::unique_ptr<TMemTable> components = MakeOwnedTable(EntryDefs(eeIntCategory));
    std::unique_ptr<TMemTable> categ = MakeOwnedTable(CategDefs());
    std::unique_ptr<TMemTable> uvek = MakeOwnedTable(UVEKDefs());
    std::unique_ptr<TMemTable> transports = MakeOwnedTable(TransportDefs());
    std::unique_ptr<TMemTable> oko = MakeOwnedTable(OkoDefs());
    std::unique_ptr<TMemTable> lux = MakeOwnedTable(LuxDefs());
};

// ---------------------------------------------------------------------------
// Creation, Init

TdmLCA::TdmLCA(QObject *parent) : QObject(parent), FformatSettings(QLocale::system())
{
    FMaterials = MakeTable(this, EntryDefs(eeKBOBID));
    FUData = MakeTable(this, EntryDefs(eeKBOBID));
    FTechnical = MakeTable(this, EntryDefs(eeNone));
    FEnergy = MakeTable(this, EntryDefs(eeShortNames));
    FVehicle = MakeTable(this, EntryDefs(eeNone));
    FComponents = MakeTable(this, EntryDefs(eeIntCategory));
    FCateg = MakeTable(this, CategDefs());
    FIndicatorsTable = MakeTable(this, IndicatorDefs());
    FConvert = MakeTable(this, ConvertDefs());
    FTransports = MakeTable(this, TransportDefs());
    FUTransports = MakeTable(this, TransportDefs());
    FOko = MakeTable(this, OkoDefs());
    FLux = MakeTable(this, LuxDefs());
    FUVEK = MakeTable(this, UVEKDefs());
    FDicoTable = MakeTable(this, DicoDefs());
    FOuvrages = MakeTable(this, OuvrageDefs());
    FPremises = MakeTable(this, PremiseDefs());
    FMeteo = MakeTable(this, MeteoDefs());
    FLocal = MakeTable(this, LocalDefs());
    FLocalEquip = MakeTable(this, LocalEquipDefs());
    // Rows with id 0 stay out of normal walks over this table. The filter belongs to FOuvrages
    // alone and is not touched by a connection, since CommitTables does not list that table.
    FOuvrages->SetFilter([](const TMemRecordRef &r) { return r.AsInteger(QStringLiteral("id")) != 0; });
    FOuvrages->SetFiltered(true);
    // The translator works on FDicoTable itself, so the table must exist first and stay alive as
    // long as the translator does.
    FDico = std::make_unique<TTranslater>(FDicoTable, 0, false);
    FUserPath.clear();
}

// The two installed hosts are released before the indicators are deleted, so that nobody can ask
// this object for an indicator through them while the list is being torn down.
TdmLCA::~TdmLCA()
{
    FIndicatorSourceInstall.reset();
    FTranslatorInstall.reset();
    ClearIndicators(Findicators);
}

// Kept apart from the constructor: a module can be built and used directly without becoming the
// provider of indicators and translations. The registrations last until the destructor resets
// them.
void TdmLCA::Install()
{
    FIndicatorSourceInstall = std::make_unique<TScopedHost<ILCAIndicatorSource>>(*this);
    FTranslatorInstall = std::make_unique<TScopedHost<ILCATranslator>>(*this);
}

void TdmLCA::ErrorBox(const QString &text) const
{
    ShowUserError(text);
}

// Has to run before Connect: it sets the pass phrase that LoadDatTable needs for each file, and
// the paths. A second call replaces the indicators and reloads the shared tables, but keeps a pass
// phrase already obtained.
void TdmLCA::Init(const QString &aPathLCA, const QString &aPathPredim)
{
    FPathLCA = aPathLCA;
    FPathPredim = aPathPredim;
    // The options file, looked up in the parent folder of the LCA folder, must be announced before
    // the phrase is fetched, and both must happen before the first table is loaded.
    if (FPassPhrase.isEmpty()) {
        const QString appOptions = ResolveLCAFileName(
            QDir::cleanPath(QDir(aPathLCA).absoluteFilePath(QStringLiteral("../Varnok.opt"))));
        if (QFileInfo(appOptions).isFile())
            SetDatPassPhraseOptionsFile(appOptions);
        GetDatPassPhrase(FPassPhrase);
    }

    // Four blank indicators stand in until Connect supplies real ones, so GetIndicatorAtPos
    // returns an object with empty texts for a valid position instead of null. Clearing first
    // frees those of an earlier call.
    ClearIndicators(Findicators);
    for (int i = 0; i < 4; ++i)
        Findicators << new TLCAIndicator;

    // The order of this list fixes the language index that SetDicoLang, LangColumn and the
    // switches on DicoLang use. Reordering it without changing them would show one language under
    // another's number.
    FDico->Langsdef() = QStringList{QStringLiteral("fr=Français"), QStringLiteral("ger=German"),
                                    QStringLiteral("eng=English"), QStringLiteral("it=Italiano")};

    LoadMeDico(*FDicoTable, LCAFile(FPathLCA, QStringLiteral("meDico.dat")),
               [this](const QString &message) { ErrorBox(message); });

    LoadDatTable(LCAFile(FPathLCA, QStringLiteral("kbob_convert.dat")), FConvert, true, false);
    LoadDatTable(LCAFile(FPathLCA, QStringLiteral("indicators.dat")), FIndicatorsTable, true, false);
    LoadPredimFromInitFiles();
    FPrefs = LCAPrefsDefault();
}

// Deciphers the file completely before touching the table, so when that step fails the old rows
// and columns remain. With empty set to false the rows are appended to those present, which is how
// LoadOkoTables adds its second file. The cursor ends on the first row.
bool TdmLCA::LoadDatTable(const QString &fileName, TMemTable *table, bool empty, bool resetColumns) const
{
    QByteArray plain;
    if (!LoadCipheredFile(FPassPhrase, fileName, plain))
        return false;
    // The order matters: columns are reset before the table is opened, and the rows are cleared
    // only once it is open and before the new ones are read.
    if (resetColumns)
        table->ResetFields();
    if (!table->Active())
        table->Open();
    if (empty)
        table->EmptyTable();
    const bool ok = table->LoadFromBytes(plain, RefFormat(), !empty);
    table->First();
    return ok;
}

// ---------------------------------------------------------------------------
// Connect

bool TdmLCA::Connect(const QString &path, TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                     const QString &userPath, int lang)
{
    // Set before any table is read, because LoadKBOBTables may call LoadUserTransports, which
    // takes its folder from this field and not from a parameter.
    FUserPath = userPath;
    // The adjusted version names both what is reported and what is loaded:
    // a project whose stored version its norm does not allow connects to the
    // tables of the version it reports.
    const TLCADataVersion version = AdjustDataVersion(calcNorm, calcOpts);
    const TLCADataBase database = GetDataBaseOfVersion(version);

    bool result = false;
    FLastError.clear();
    // The indicator table comes first since LoadIndicators looks its ids up there, and the loaders
    // in turn need the indicators to know which columns to add.
    const QString indicatorsFile = LCAFile(path, QStringLiteral("indicators.dat"));
    if (!LoadDatTable(indicatorsFile, FIndicatorsTable, true, false)) {
        FLastError =
            QStringLiteral("Table missing or unreadable: %1").arg(QDir::toNativeSeparators(indicatorsFile));
    } else {
        QList<TLCAIndicator *> inds;
        TIndPositions positions{};
        LoadIndicators(calcNorm, calcOpts, version, database, inds, positions);
        TConnectTables t;
        // A malformed user transports file raises to the caller; the new
        // indicators are not kept then.
        struct TIndicatorGuard {
            // Owns the new indicators until they are handed to the module. It deletes them when a
            // loader returns false and also when an exception leaves Connect. Being declared after
            // the list, it is destroyed before it, so the reference is still valid.
            QList<TLCAIndicator *> &list;
            bool keep = false;
            ~TIndicatorGuard()
            {
                if (!keep)
                    qDeleteAll(list);
            }
        } guard{inds};
        switch (database) {
        case TLCADataBase::dbKBOB:
            result = LoadKBOBTables(t, path, userPath, version, inds);
            break;
        case TLCADataBase::dbOkobauDat:
            result = LoadOkoTables(t, LCAFile(path, QStringLiteral("Oko")), version, inds);
            break;
        case TLCADataBase::dbLux:
            result = LoadLuxTables(t, LCAFile(path, QStringLiteral("Lux")), version, inds);
            break;
        }
        // The state changes only from here on. The list is copied pointer by pointer, so keep must
        // be set as soon as Findicators holds them; otherwise the guard would delete indicators
        // the module still uses.
        if (result) {
            ClearIndicators(Findicators);
            Findicators = inds;
            guard.keep = true;
            FIndPos = positions;
            FDataVersion = version;
            FDatabase = database;
            FNorm = calcNorm;
            CommitTables(t);
            // CommitTables clears the sorting of the tables it fills, so the order set on the
            // temporary tables by the loader has to be set again here.
            if (database == TLCADataBase::dbKBOB) {
                FCateg->SortOn(QStringLiteral("order"));
                FMaterials->SortOn(QStringLiteral("KBOB_ID"));
            }
        }
    }
    // Runs whether or not the connection succeeded, so the interface language follows the request
    // even when the former tables stay in use.
    SetDicoLang(lang);
    // Other tables, another version: every answer drawn from them is asked
    // again.
    NoteModelChange();
    return result;
}

// Copies the rows of a finished connection into the module's own tables instead of swapping
// pointers, so a TMemTable pointer handed out by GetKBM stays valid across connections. Its rows
// and cursor do not.
void TdmLCA::CommitTables(TConnectTables &t)
{
    const std::pair<TMemTable *, TMemTable *> pairs[] = {
        {FMaterials, t.materials.get()},
        {FUData, t.udata.get()},
        {FEnergy, t.energy.get()},
        {FTechnical, t.technical.get()},
        {FVehicle, t.vehicle.get()},
        {FComponents, t.components.get()},
        {FCateg, t.categ.get()},
        {FUVEK, t.uvek.get()},
        {FTransports, t.transports.get()},
        {FOko, t.oko.get()},
        {FLux, t.lux.get()},
    };
    // Filters and sorting left over from earlier use are removed first, so they cannot hide or
    // reorder rows of the new database. The source is unfiltered too, so that its full content is
    // copied.
    for (const auto &[dst, src] : pairs) {
        dst->SetFiltered(false);
        dst->SetFilter(nullptr);
        dst->ClearSort();
        src->SetFiltered(false);
        dst->LoadFromDataSet(*src, true);
        dst->First();
    }
}

// Deletes the objects as well as emptying the list. Pointers obtained from GetIndicator,
// GetIndicatorAtPos or currentIndicators must therefore not be kept across Init or a successful
// Connect.
void TdmLCA::ClearIndicators(QList<TLCAIndicator *> &list)
{
    qDeleteAll(list);
    list.clear();
}

// Fills the indicator from the row with this id. When there is none, the indicator keeps its blank
// fields and so has an empty dbcolumn, which LoadKBOBTables takes as the sign to skip it.
void TdmLCA::ReadIndicator(TLCAIndicator &ind, const QString &id) const
{
    if (!FIndicatorsTable->Locate(QStringLiteral("id"), QVariant(id.toLongLong())))
        return;
    const TMemTable &t = *FIndicatorsTable;
    ind.id = FieldText(t, "id");
    ind.dbcolumn = FieldText(t, "dbcolumn");
    ind.abr = FieldText(t, "abr");
    ind.classe = FieldText(t, "class");
    ind.desc = FieldText(t, "desc");
    ind.short_fr = FieldText(t, "short_fr");
    ind.short_de = FieldText(t, "short_de");
    ind.short_eng = FieldText(t, "short_eng");
    ind.short_it = FieldText(t, "short_it");
    ind.name_fr = FieldText(t, "name_fr");
    ind.name_de = FieldText(t, "name_de");
    ind.name_eng = FieldText(t, "name_eng");
    ind.name_it = FieldText(t, "name_it");
    ind.fullname = FieldText(t, "fullname");
    ind.unity = FieldText(t, "unity");
    const TMemField *d = t.FindField(QStringLiteral("digits"));
    ind.digits = d ? d->AsInteger() : 0;
}

// Builds the full indicator list of a database, then chooses which four of them the positions 1 to
// 4 show. The order of the ids is significant, because positions are indexes into this list.
bool TdmLCA::LoadIndicators(TLCANorm norm, const TLCACalcOptions &options, TLCADataVersion version,
                            TLCADataBase database, QList<TLCAIndicator *> &indicators,
                            TIndPositions &positions) const
{
    QStringList ids;
    switch (database) {
    case TLCADataBase::dbKBOB: {
        // Picks between the 681/682 and the 781/782 rows. For norms other than cnFreeCh the
        // calculation version decides; for cnFreeCh, which has no say from that option, the data
        // version does, from datKBOB2016 on.
        const bool newIds =
            (norm != TLCANorm::cnFreeCh && (options.calcVersion == TLCACalcVersion::verMECO2021 ||
                                            options.calcVersion == TLCACalcVersion::verMECO2023)) ||
            (norm == TLCANorm::cnFreeCh && Ord(version) >= Ord(TLCADataVersion::datKBOB2016));
        ids = {S("680"), newIds ? S("781") : S("681"), newIds ? S("782") : S("682"), S("683"), S("783")};
        break;
    }
    case TLCADataBase::dbOkobauDat:
        ids = {S("99990"), S("99991"), S("99992"), S("99993"), S("99994"), S("99995"), S("99996"),
               S("99997"), S("99998"), S("99988"), S("99989"), S("99987"), S("99986")};
        break;
    case TLCADataBase::dbLux:
        ids = {S("99991"), S("99994"), S("99995"), S("99996"), S("99992"),
               S("99993"), S("99988"), S("99989"), S("99987"), S("99986")};
        break;
    }
    for (const QString &id : ids) {
        auto *ind = new TLCAIndicator;
        ReadIndicator(*ind, id);
        indicators << ind;
    }

    // Indexed by database, then by whether the norm is cnLux, then by position less one. In the
    // KBOB row {2, 1, 3, 0}, position 1 shows list entry 2, id 682 or 782. The Luxembourg choices
    // 9 to 12 of the ÖKOBAUDAT list and 6 to 9 of the Lux list lead to the same ids, 99988, 99989,
    // 99987 and 99986, so changing an id list means checking these numbers.
    static const int defaults[3][2][4] = {
        {{2, 1, 3, 0}, {2, 1, 3, 0}},
        {{1, 0, 2, 3}, {9, 10, 11, 12}},
        {{6, 7, 8, 9}, {6, 7, 8, 9}},
    };
    const int(&def)[4] = defaults[Ord(database)][norm == TLCANorm::cnLux ? 1 : 0];
    const QStringList parts = options.indStr.split(QLatin1Char(','));
    // The option counts only with exactly four comma-separated parts. A part that is no number
    // keeps the default of its position: with "3,x,0,1" and KBOB defaults the positions become 3,
    // 1, 0 and 1. The range is not checked here; GetIndicator falls back to the first indicator
    // for an index outside the list.
    const bool useStr = !options.indStr.isEmpty() && parts.size() == 4;
    for (int p = 1; p <= 4; ++p) {
        positions[p] = def[p - 1];
        if (useStr) {
            bool ok = false;
            const int v = parts[p - 1].trimmed().toInt(&ok);
            if (ok)
                positions[p] = v;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// KBOB

bool TdmLCA::LoadKBOBTables(TConnectTables &t, const QString &path, const QString &userPath,
                            TLCADataVersion version, const QList<TLCAIndicator *> &inds)
{
    // Columns must exist before the files are read and before the user rows are copied by column
    // name. Energy uses the bare column name, the building tables split it by phase and vehicles
    // by operation, vehicle and infrastructure, the suffixes GetInfos reads back.
    for (const TLCAIndicator *ind : inds) {
        const QString d = ind->dbcolumn;
        if (d.isEmpty())
            continue;
        AddFieldDefIfMissing(*t.energy, d, TFieldType::ftFloat);
        for (TMemTable *tab : {t.materials.get(), t.udata.get(), t.technical.get(), t.components.get()})
            for (const char *x : {"_tot", "_manuf", "_elim"})
                AddFieldDefIfMissing(*tab, d + S(x), TFieldType::ftFloat);
        for (const char *x : {"_tot", "_exploit", "_vehicle", "_infra"})
            AddFieldDefIfMissing(*t.vehicle, d + S(x), TFieldType::ftFloat);
    }

    const QString folder = LCAFile(path, QStringLiteral("KBOB") + DataVersionCode(version));
    const std::pair<const char *, TMemTable *> chain[] = {
        {"meData.dat", t.materials.get()},      {"uData.dat", t.udata.get()},
        {"energy.dat", t.energy.get()},         {"equipment.dat", t.technical.get()},
        {"vehicle.dat", t.vehicle.get()},       {"meCategs.dat", t.categ.get()},
        {"components.dat", t.components.get()},
    };
    // Each of these files is required. The first one that fails stops the chain and names itself
    // in FLastError; Connect then drops the whole set of temporary tables.
    bool result = true;
    for (const auto &[name, table] : chain) {
        const QString file = QDir(folder).filePath(S(name));
        if (!LoadDatTable(file, table, true, true)) {
            FLastError =
                QStringLiteral("Table missing or unreadable: %1").arg(QDir::toNativeSeparators(file));
            result = false;
            break;
        }
    }

    // This table is optional: the result of the load is ignored, so a folder without the file
    // still connects, with an empty table.
    LoadDatTable(QDir(folder).filePath(QStringLiteral("UVEK.dat")), t.uvek.get(), true, true);
    t.categ->SortOn(QStringLiteral("order"));
    t.materials->SortOn(QStringLiteral("KBOB_ID"));

    // Rows of the user data replace the material of the same id or come in
    // as new materials.
    TMemTable &ud = *t.udata;
    TMemTable &mat = *t.materials;
    // The column index is looked up once, outside the loop, since the columns of the material
    // table do not change while rows are merged.
    const int uqidIndex = mat.FieldIndex(QStringLiteral("uqid"));
    for (int i = 0; i < ud.TotalRecordCount(); ++i) {
        const TMemRecordRef row = ud.PhysicalRecord(i);
        // Locate both tests for the id and places the cursor on the row that Edit then changes. If
        // two user rows share an id, the second finds the row just written by the first and
        // overwrites it.
        if (mat.Locate(uqidIndex, row.Value(QStringLiteral("uqid"))))
            mat.Edit();
        else
            mat.Append();
        // Copies by column name, not by index, because the two files need not have the same
        // columns in the same order. Columns unknown to the materials are left out, and an empty
        // user value replaces the material's own.
        for (int f = 0; f < ud.FieldCount(); ++f) {
            TMemField *dst = mat.FindField(ud.Field(f)->FieldName());
            if (dst)
                dst->SetValue(row.Value(f));
        }
        mat.Post();
    }

    const QString transportsFile = LCAFile(path, QStringLiteral("transports.dat"));
    // A missing reference file simply leaves this table empty and does not fail the connection.
    t.transports->EmptyTable();
    if (QFileInfo::exists(transportsFile))
        t.transports->LoadFromFile(transportsFile, RefFormat());

    // Filled only while empty, because these are the user's own legs, possibly edited since, and a
    // change of database must not discard them. The user's file has precedence; the reference legs
    // serve as the starting point when there is none.
    if (FUTransports->TotalRecordCount() == 0) {
        FUTransports->EmptyTable();
        const QString userFile = QDir(userPath).filePath(QStringLiteral("transportsUser.dat"));
        if (!userPath.isEmpty() && QFileInfo::exists(userFile))
            LoadUserTransports();
        else if (QFileInfo::exists(transportsFile))
            FUTransports->LoadFromFile(transportsFile, RefFormat());
    }
    return result;
}

// ---------------------------------------------------------------------------
// ÖKOBAUDAT and Luxembourg

double TdmLCA::ComputeIenv(double gwp, double odp, double pocp, double ap, double ep)
{
    // Each effect is multiplied by its weight, divided by its reference value, and the sum is
    // scaled by 1000. With gwp 11209 and the others zero the result is 0.54 * 1000 = 540. The five
    // weights add up to 1.
    return (gwp * 0.54 / 11209 + odp * 0.09 / 0.0146 + pocp * 0.12 / 60 + ap * 0.09 / 51 + ep * 0.16 / 0.75) *
           1000;
}

double TdmLCA::ComputeIeco(double iprim, double ienv)
{
    // The mean of ten times ienv and iprim: an iprim of 100 and an ienv of 20 give (200 + 100) / 2
    // = 150.
    return (10 * ienv + iprim) / 2;
}

// Decides which table a row of ÖKOBAUDAT goes to. Groups 8 and 9 mix several kinds, so their
// subgroup settles it: "8.6" and "9.2" are energy, "9.3" and "9.4" transport. LCAundefined, as for
// "8.7" or an unlisted "9.x", makes LoadOkoTables skip the row.
TLCAObjectType TdmLCA::OkoCategoryToObjectType(int c1, const QString &c2)
{
    const auto is = [&c2](const char *t) { return SameText(c2, S(t)); };
    // The value -1 is what LoadOkoTables passes when the group is no whole number; such rows are
    // kept as materials.
    if (c1 == -1 || (c1 >= 1 && c1 <= 7) || c1 == 14)
        return TLCAObjectType::LCAmat;
    if (c1 == 8) {
        if (is("8.6"))
            return TLCAObjectType::LCAenergy;
        if (is("8.7"))
            return TLCAObjectType::LCAundefined;
        return TLCAObjectType::LCAmat;
    }
    if (c1 == 9) {
        if (is("9.2"))
            return TLCAObjectType::LCAenergy;
        if (is("9.3") || is("9.4"))
            return TLCAObjectType::LCATransport;
        if (is("9.0"))
            return TLCAObjectType::LCAmat;
    }
    return TLCAObjectType::LCAundefined;
}

// Reads the three-level category tree into flat rows, each with its level and its parent's id. A
// missing file or root raises ELoadError, while a document without a "categories" element just
// leaves the table empty.
void TdmLCA::LoadCategoriesXML(TMemTable *categ, const QString &fileName) const
{
    categ->EmptyTable();
    if (!QFileInfo::exists(fileName))
        throw ELoadError(QStringLiteral("File missing: %1").arg(fileName));
    XmlDocument doc;
    doc.loadFromFile(fileName);
    if (!doc.root())
        throw ELoadError(QStringLiteral("No document element: %1").arg(fileName));
    const XmlElement *cats = doc.root()->findChild(u"categories");
    if (!cats)
        return;
    const auto append = [categ](const XmlElement *e, const QString &parent, int level) {
        categ->Append();
        const QString name = e->attributeValue(u"name");
        categ->FieldByName(QStringLiteral("id"))->SetAsString(e->attributeValue(u"id"));
        categ->FieldByName(QStringLiteral("parentId"))->SetAsString(parent);
        categ->FieldByName(QStringLiteral("level"))->SetAsInteger(level);
        categ->FieldByName(QStringLiteral("type"))->SetAsString(QStringLiteral("materials"));
        // The XML has one name per category, so it is written to each language column; otherwise
        // LangText would return nothing for languages other than the one of the file.
        for (const char *n : {"name_fr", "name_de", "name_eng", "name_it"})
            categ->FieldByName(S(n))->SetAsString(name);
        categ->Post();
    };
    // A parent is appended before its children, and elements below the third level are not read.
    for (const XmlElement *c0 : cats->children()) {
        append(c0, QString(), 0);
        for (const XmlElement *c1 : c0->children()) {
            append(c1, c0->attributeValue(u"id"), 1);
            for (const XmlElement *c2 : c1->children())
                append(c2, c1->attributeValue(u"id"), 2);
        }
    }
}

namespace
{
// The most detailed code that is filled wins: with c1 "1", c2 "1.4" and c3 empty the row is filed
// under "1.4".
QString CategoryOf(const TMemTable &raw)
{
    const QString c3 = FieldText(raw, "c3");
    if (!c3.isEmpty())
        return c3;
    const QString c2 = FieldText(raw, "c2");
    if (!c2.isEmpty())
        return c2;
    return FieldText(raw, "c1");
}

void SetNames(TMemTable &t, const QString &name)
{
    for (const char *n : {"name_fr", "name_de", "name_eng", "name_it"})
        t.FieldByName(S(n))->SetAsString(name);
}
} // namespace

// Reads the raw table, computes the derived columns in it and distributes its rows over the
// material, energy and vehicle tables. Errors raised on the way end up in FLastError and a false
// result, so Connect needs no handling of its own for them.
bool TdmLCA::LoadOkoTables(TConnectTables &t, const QString &folder, TLCADataVersion version,
                           const QList<TLCAIndicator *> &inds) const
{
    try {
        for (const TLCAIndicator *ind : inds)
            for (TMemTable *tab : {t.materials.get(), t.energy.get(), t.vehicle.get(), t.technical.get()})
                for (const char *x : {"_manuf", "_elim", "_tot"})
                    AddFieldDefIfMissing(*tab, ind->dbcolumn + S(x), TFieldType::ftFloat);
        LoadCategoriesXML(t.categ.get(), LCAFile(folder, QStringLiteral("okoCateg.xml")));

        const QString code = DataVersionCode(version);
        TMemTable &oko = *t.oko;
        if (!LoadDatTable(QDir(folder).filePath(QStringLiteral("okobaudat") + code + QStringLiteral(".dat")),
                          &oko, true, true))
            throw ELoadError(QStringLiteral("Table missing or unreadable: okobaudat%1.dat").arg(code));
        // The second file is optional and is appended to the first, hence false for both emptying
        // and resetting the columns. It has to be loaded before the loop below so that its rows
        // are converted too.
        LoadDatTable(QDir(folder).filePath(QStringLiteral("okobaunew") + code + QStringLiteral(".dat")), &oko,
                     false, false);

        // Checked once before any row is converted. GetFloatFieldValue returns 0 for an unknown
        // column, so without this test a wrong column name would load silently as zero impacts.
        for (const TLCAIndicator *ind : inds)
            for (const char *x : {"_manuf", "_elim"})
                if (!oko.FindField(ind->dbcolumn + S(x)))
                    throw ELoadError(QStringLiteral("Unknown indicator column %1").arg(ind->dbcolumn));

        for (oko.First(); !oko.Eof(); oko.Next()) {
            // The derived values are posted before the row is copied below, because an indicator's
            // dbcolumn may name one of them, such as Ienv, and is then read from this same row.
            oko.Edit();
            for (const char *x : kOkoSuffixes) {
                const auto v = [&oko, x](const char *stem) {
                    return GetFloatFieldValue(oko, S(stem) + S(x));
                };
                const double ienv = ComputeIenv(v("gwp"), v("odp"), v("pocp"), v("ap"), v("ep"));
                // A penrt of 36 becomes an Iprim of 10; LoadLuxTables uses the same divisor, so
                // the two databases stay comparable.
                const double iprim = v("penrt") / 3.6;
                oko.FieldByName(S("Ienv") + S(x))->SetAsFloat(ienv);
                oko.FieldByName(S("Iprim") + S(x))->SetAsFloat(iprim);
                oko.FieldByName(S("Ieco") + S(x))->SetAsFloat(ComputeIeco(iprim, ienv));
                oko.FieldByName(S("Ieco12") + S(x))->SetAsFloat(0);
            }
            oko.Post();

            bool ok = false;
            int c1 = FieldText(oko, "c1").trimmed().toInt(&ok);
            if (!ok)
                c1 = -1;
            TMemTable *target = nullptr;
            switch (OkoCategoryToObjectType(c1, FieldText(oko, "c2"))) {
            case TLCAObjectType::LCAmat:
                target = t.materials.get();
                break;
            case TLCAObjectType::LCAenergy:
                target = t.energy.get();
                break;
            case TLCAObjectType::LCATransport:
                target = t.vehicle.get();
                break;
            default:
                break;
            }
            // Rows of an undefined kind remain in the raw table but enter no lookup table.
            if (!target)
                continue;
            target->Append();
            target->FieldByName(S("uqid"))->SetAsString(FieldText(oko, "id"));
            SetNames(*target, FieldText(oko, "name"));
            target->FieldByName(S("ref"))->SetValue(oko.FieldByName(S("ref"))->Value());
            target->FieldByName(S("density"))->SetValue(oko.FieldByName(S("density"))->Value());
            target->FieldByName(S("areaDensity"))->SetValue(oko.FieldByName(S("surfDensity"))->Value());
            target->FieldByName(S("category"))->SetAsString(CategoryOf(oko));
            // The total is computed, not read: manufacture 5 and elimination 2 give 7. The
            // "_recycl" figures take no part in it.
            for (const TLCAIndicator *ind : inds) {
                const double m = GetFloatFieldValue(oko, ind->dbcolumn + S("_manuf"));
                const double e = GetFloatFieldValue(oko, ind->dbcolumn + S("_elim"));
                target->FieldByName(ind->dbcolumn + S("_manuf"))->SetAsFloat(m);
                target->FieldByName(ind->dbcolumn + S("_elim"))->SetAsFloat(e);
                target->FieldByName(ind->dbcolumn + S("_tot"))->SetAsFloat(m + e);
            }
            target->Post();
        }
        return true;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
        return false;
    }
}

// Turns each Luxembourg row into a material whose impacts are given per reference unit. Only the
// material table is filled, and failures are reported through FLastError as in LoadOkoTables.
bool TdmLCA::LoadLuxTables(TConnectTables &t, const QString &folder, TLCADataVersion version,
                           const QList<TLCAIndicator *> &inds) const
{
    try {
        for (const TLCAIndicator *ind : inds)
            for (const char *x : {"_manuf", "_elim", "_tot"})
                AddFieldDefIfMissing(*t.materials, ind->dbcolumn + S(x), TFieldType::ftFloat);
        // The Lux folder has no category file of its own here: the tree is taken from the
        // neighbouring Oko folder, reached through the parent. Both folders must therefore be
        // installed.
        const QString lcaFolder = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("..")));
        LoadCategoriesXML(t.categ.get(),
                          LCAFile(LCAFile(lcaFolder, QStringLiteral("Oko")), QStringLiteral("okoCateg.xml")));

        TMemTable &lux = *t.lux;
        if (!LoadDatTable(QDir(folder).filePath(QStringLiteral("lux") + DataVersionCode(version) +
                                                QStringLiteral(".dat")),
                          &lux, true, true))
            throw ELoadError(
                QStringLiteral("Table missing or unreadable: lux%1.dat").arg(DataVersionCode(version)));
        for (const TLCAIndicator *ind : inds)
            if (!lux.FindField(ind->dbcolumn))
                throw ELoadError(QStringLiteral("Unknown indicator column %1").arg(ind->dbcolumn));

        TMemTable &mat = *t.materials;
        for (lux.First(); !lux.Eof(); lux.Next()) {
            const auto v = [&lux](const char *col) { return GetFloatFieldValue(lux, S(col)); };
            lux.Edit();
            // A value given in the file is kept and only a zero, missing or empty one is computed.
            // Ienv and Iprim must be settled before Ieco, which reads both back from the row being
            // edited.
            if (v("Ienv") == 0)
                lux.FieldByName(S("Ienv"))->SetAsFloat(
                    ComputeIenv(v("gwp"), v("odp"), v("pocp"), v("ap"), v("ep")));
            if (v("Iprim") == 0)
                lux.FieldByName(S("Iprim"))->SetAsFloat(v("penrt") / 3.6);
            if (v("Ieco") == 0)
                lux.FieldByName(S("Ieco"))->SetAsFloat(ComputeIeco(v("Iprim"), v("Ienv")));
            lux.FieldByName(S("Ieco12"))->SetAsFloat(0);
            lux.Post();

            mat.Append();
            mat.FieldByName(S("uqid"))->SetAsString(FieldText(lux, "id"));
            SetNames(mat, FieldText(lux, "name"));
            // Kilogram is the default unit; the m2 branch below overrides it, and an unrecognised
            // unitref leaves it with a divisor of 1.
            mat.FieldByName(S("ref"))->SetAsInteger(Ord(TLCARef::kg));
            mat.FieldByName(S("category"))->SetAsString(CategoryOf(lux));
            const QString unit = FieldText(lux, "unitref").trimmed();
            // The number of reference units the row's figures stand for. With unitref "m3",
            // unitval 1 and density 2000, q is 2000, so a gwp of 400 becomes 0.2 per kg. "qm" is
            // likewise converted to mass through the surface density, whereas "m2" stays per
            // square metre.
            double q = 1;
            if (SameText(unit, S("kg")))
                q = v("unitval");
            else if (SameText(unit, S("m3")))
                q = v("unitval") * v("density");
            else if (SameText(unit, S("qm")))
                q = v("unitval") * v("surfaceDensity");
            else if (SameText(unit, S("m2")))
                mat.FieldByName(S("ref"))->SetAsInteger(Ord(TLCARef::m2));
            for (const TLCAIndicator *ind : inds) {
                // A row without its unit quantity gives no values rather
                // than infinite ones.
                const double val = q != 0 ? GetFloatFieldValue(lux, ind->dbcolumn) / q : 0;
                mat.FieldByName(ind->dbcolumn + S("_manuf"))->SetAsFloat(val);
                // The source has a single figure per indicator, so it all counts as manufacture
                // and equals the total.
                mat.FieldByName(ind->dbcolumn + S("_elim"))->SetAsFloat(0);
                mat.FieldByName(ind->dbcolumn + S("_tot"))->SetAsFloat(val);
            }
            mat.Post();
        }
        return true;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Dictionary and indicators

QString TdmLCA::Translate(const QString &id, const QString &val) const
{
    return FDico->Translate(id, val, QString());
}

QString TdmLCA::TranslateNM(const QString &id, const QString &val) const
{
    return FDico->TranslateNotManual(id, val);
}

// Also sets the thousands separator, a comma for English (2) and an apostrophe otherwise, so
// changing the language directly on the dictionary would leave the two out of step.
void TdmLCA::SetDicoLang(int lang)
{
    FDico->SetActiveLang(lang);
    FThousandSeparator = lang == 2 ? QLatin1Char(',') : QLatin1Char('\'');
}

int TdmLCA::DicoLang() const
{
    return FDico->ActiveLang();
}

// An index outside the list falls back to the first indicator, and only an empty list gives null.
// This covers positions typed into the options that do not suit the database.
TLCAIndicator *TdmLCA::GetIndicator(int index) const
{
    if (Findicators.isEmpty())
        return nullptr;
    if (index < 0 || index >= Findicators.size())
        return Findicators.first();
    return Findicators[index];
}

// Positions are counted from IndPosFirst, list indexes from 0; FIndPos translates between them.
// Null is returned for a position outside the range, which is why the getters built on this method
// test for it.
TLCAIndicator *TdmLCA::GetIndicatorAtPos(TIndPos aPos) const
{
    if (aPos < IndPosFirst || aPos > IndPosLast)
        return nullptr;
    return GetIndicator(FIndPos[aPos]);
}

QString TdmLCA::GetIndicatorName(TIndPos aPos) const
{
    const TLCAIndicator *i = GetIndicatorAtPos(aPos);
    return i ? i->abr : QString();
}

QString TdmLCA::GetIndicatorShortName(TIndPos aPos) const
{
    const TLCAIndicator *i = GetIndicatorAtPos(aPos);
    if (!i)
        return QString();
    // Follows the dictionary's language rather than a parameter, with French for index 0 and for
    // unknown ones. The cases must match the language order set in Init.
    switch (DicoLang()) {
    case 1:
        return i->short_de;
    case 2:
        return i->short_eng;
    case 3:
        return i->short_it;
    default:
        return i->short_fr;
    }
}

QString TdmLCA::GetIndicatorFullName(TIndPos aPos) const
{
    const TLCAIndicator *i = GetIndicatorAtPos(aPos);
    if (!i)
        return QString();
    switch (DicoLang()) {
    case 1:
        return i->name_de;
    case 2:
        return i->name_eng;
    case 3:
        return i->name_it;
    default:
        return i->name_fr;
    }
}

QString TdmLCA::GetIndicatorDescription(TIndPos aPos) const
{
    return GetIndicatorFullName(aPos);
}

int TdmLCA::GetIndicatorDigits(TIndPos aPos) const
{
    const TLCAIndicator *i = GetIndicatorAtPos(aPos);
    return i ? i->digits : 0;
}

// Returns the part after the slash, without the slash itself. Empty text means no divisor, and
// GetIndicatorUnit then adds nothing.
QString TdmLCA::GetUnitDivisor(bool aM2, bool aYear, bool aShortYear) const
{
    if (!FDico)
        return QString();
    if (aM2 && aYear)
        return aShortYear ? Translate(S("byM2y"), QStringLiteral("m²a"))
                          : Translate(S("byM2year"), QStringLiteral("m²an"));
    if (aM2)
        return Translate(S("byM2"), QStringLiteral("m²"));
    if (aYear)
        return aShortYear ? Translate(S("byY"), S("an")) : Translate(S("byYear"), S("a"));
    return QString();
}

// Builds the unit from the indicator's own text and the divisor: "kg" per area and year, with
// "m²a" as the divisor, becomes "[kg/m²a]". Without an indicator or divisor the brackets remain,
// giving "[]", unless they are switched off.
QString TdmLCA::GetIndicatorUnit(TIndPos aPos, bool aM2, bool aYear, bool aSkipBrakets, bool aShortYear) const
{
    const TLCAIndicator *i = GetIndicatorAtPos(aPos);
    QString text = i ? i->unity : QString();
    const QString div = GetUnitDivisor(aM2, aYear, aShortYear);
    if (!div.isEmpty())
        text += QLatin1Char('/') + div;
    if (!aSkipBrakets)
        text = QLatin1Char('[') + text + QLatin1Char(']');
    return text;
}

QString TdmLCA::GetIndicatorNameAndUnit(TIndPos aPos, bool aM2, bool aYear, bool aShortYear) const
{
    return GetIndicatorName(aPos) + QLatin1Char(' ') + GetIndicatorUnit(aPos, aM2, aYear, false, aShortYear);
}

void TdmLCA::GetIndicatorsNameAndUnits(QString &ind1, QString &ind2, QString &ind3, QString &ind4, bool isM2,
                                       bool isY, bool aShortYear) const
{
    ind1 = GetIndicatorNameAndUnit(1, isM2, isY, aShortYear);
    ind2 = GetIndicatorNameAndUnit(2, isM2, isY, aShortYear);
    ind3 = GetIndicatorNameAndUnit(3, isM2, isY, aShortYear);
    ind4 = GetIndicatorNameAndUnit(4, isM2, isY, aShortYear);
}

// Letter case is ignored and the lowest position wins if an abbreviation appears twice. On false,
// position keeps the caller's value.
bool TdmLCA::GetPosOfInd(const QString &abr, TIndPos &position) const
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *i = GetIndicatorAtPos(p);
        if (i && SameText(i->abr, abr)) {
            position = p;
            return true;
        }
    }
    return false;
}

namespace
{
// Scans the physical rows, so neither a filter nor the cursor of the table has an effect or is
// disturbed. It covers the whole indicator table and thus also finds indicators that are not among
// the four shown.
int FindIndicatorRowByAbr(const TMemTable &t, const QString &abr)
{
    for (int r = 0; r < t.TotalRecordCount(); ++r)
        if (SameText(t.PhysicalRecord(r).AsString(QStringLiteral("abr")), abr))
            return r;
    return -1;
}
} // namespace

QString TdmLCA::GetIndicatorUnitFromAbr(const QString &aAbr) const
{
    const int r = FindIndicatorRowByAbr(*FIndicatorsTable, aAbr);
    return r < 0 ? QString() : FIndicatorsTable->PhysicalRecord(r).AsString(QStringLiteral("unity"));
}

QString TdmLCA::GetIndicatorClassFromAbr(const QString &aAbr) const
{
    const int r = FindIndicatorRowByAbr(*FIndicatorsTable, aAbr);
    return r < 0 ? QString() : FIndicatorsTable->PhysicalRecord(r).AsString(QStringLiteral("class"));
}

int TdmLCA::GetIndicatorDigitsFromAbr(const QString &aAbr) const
{
    const int r = FindIndicatorRowByAbr(*FIndicatorsTable, aAbr);
    // An unknown abbreviation gives 2 digits here, whereas GetIndicatorDigits gives 0 for a
    // position without an indicator.
    return r < 0 ? 2 : int(FIndicatorsTable->PhysicalRecord(r).AsInteger(QStringLiteral("digits")));
}

// The list has four entries in position order; they can be null when no indicators are loaded. The
// module keeps ownership.
QList<TLCAIndicator *> TdmLCA::currentIndicators() const
{
    return {GetIndicatorAtPos(1), GetIndicatorAtPos(2), GetIndicatorAtPos(3), GetIndicatorAtPos(4)};
}

// A missing column, one that is not of a float type and an empty value all read as 0. NaN stored
// in a field is passed on, and GetInfos tests for it.
double TdmLCA::GetFloatFieldValue(const TMemTable &ds, const QString &column)
{
    const TMemField *f = ds.FindField(column);
    if (!f || !IsFloatFieldType(f->DataType()) || f->IsNull())
        return 0;
    return f->AsFloat();
}

// Reads the four shown indicators from the current row by joining column and suffix: "gwp" and
// "_manuf" read gwp_manuf. An empty suffix reads the bare column, as for energy.
TLCAImpacts TdmLCA::ReadIndicatorColumns(const TMemTable &ds, const QString &suffix) const
{
    TLCAImpacts r;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *i = GetIndicatorAtPos(p);
        r[p] = i ? GetFloatFieldValue(ds, i->dbcolumn + suffix) : 0;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Pre-dimensioning tables

void TdmLCA::LoadPredimFromInitFiles()
{
    LoadPredimFromFiles(FOuvrages, FPremises);
}

// Loads the five pre-dimensioning tables and then joins the local data into the link rows. An
// exception is only logged, so a problem here does not stop Init.
void TdmLCA::LoadPredimFromFiles(TMemTable *mtOuv, TMemTable *mtLoc)
{
    try {
        const auto load = [this](const char *name, TMemTable *t) {
            LoadDatTable(QDir(FPathPredim).filePath(S(name)), t, true, false);
        };
        load("meteo.dat", FMeteo);
        load("local.dat", FLocal);
        load("equip.dat", FLocalEquip);
        load("ouvrages.dat", mtOuv);
        load("link.dat", mtLoc);
        // Filtering is switched off so that the join reaches hidden rows too. The sort columns are
        // ids that the loop does not change, so editing a row does not move it during the walk.
        const bool wasFiltered = mtLoc->Filtered();
        mtLoc->SetFiltered(false);
        mtLoc->SortOn(QStringLiteral("id_ouvrage;id_local"));
        const int localId = FLocal->FieldIndex(QStringLiteral("id"));
        for (mtLoc->First(); !mtLoc->Eof(); mtLoc->Next()) {
            const bool found = FLocal->Locate(localId, mtLoc->FieldByName(S("id_local"))->Value());
            mtLoc->Edit();
            for (const char *n : {"name_fr", "name_eng", "name_it", "name_de", "cooling", "ventilation",
                                  "lighting_0", "lighting_1", "lighting_2"}) {
                TMemField *dst = mtLoc->FindField(S(n));
                // When the local id is unknown the copied columns are emptied, so that a row never
                // shows the data of another one. Both the search and the copy rely on the cursor
                // of FLocal.
                if (dst)
                    dst->SetValue(found ? FLocal->FieldByName(S(n))->Value() : QVariant());
            }
            mtLoc->Post();
        }
        mtLoc->First();
        // Filtering comes back on if it was on before, and also whenever the table has a filter at
        // all.
        mtLoc->SetFiltered(wasFiltered || mtLoc->HasFilter());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Pre-dimensioning tables:" << e.what();
    }
}

QString TdmLCA::SavePredim() const
{
    QString text;
    SavePredimToXML(FpredimParams, FOuvrages, FPremises, text);
    return text;
}

bool TdmLCA::LoadPredim(const QString &str)
{
    return LoadPredimFromXML(str, FpredimParams, FOuvrages, FPremises);
}

// ---------------------------------------------------------------------------
// User transports

QString TdmLCA::SaveUserTransportsToStr() const
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("userTransports"));
    const TMemTable &t = *FUTransports;
    // Walks the physical rows, so legs hidden by a filter are saved too. The name_fr column is not
    // written and is therefore empty after reloading.
    for (int r = 0; r < t.TotalRecordCount(); ++r) {
        const TMemRecordRef row = t.PhysicalRecord(r);
        XmlElement *e = root->addChild(QStringLiteral("transport"));
        e->addAttribute(QStringLiteral("id_mat"), row.AsString(QStringLiteral("id_mat")));
        e->addAttribute(QStringLiteral("id_vehicle"), row.AsString(QStringLiteral("id_vehicle")));
        e->addAttribute(QStringLiteral("no"), QString::number(row.AsInteger(QStringLiteral("No"))));
        e->addAttribute(QStringLiteral("distance"),
                        FloatToStrInv(double(row.AsInteger(QStringLiteral("Distance")))));
        e->addAttribute(QStringLiteral("loss"), FloatToStrInv(double(row.AsInteger(QStringLiteral("Loss")))));
    }
    return doc.saveToString();
}

void TdmLCA::LoadUserTransportsFromStr(const QString &str)
{
    XmlDocument doc;
    doc.loadFromString(str);
    // Parse every leg before touching the table, so a bad number leaves the
    // user's legs as they were.
    struct TLeg {
        QString mat, vehicle;
        int no, distance, loss;
    };
    QList<TLeg> legs;
    // A document without a root yields no legs and so empties the table. Missing attributes take
    // defaults: the null GUID, number 1, distance 0 and loss 0.
    if (doc.root()) {
        for (const XmlElement *e : doc.root()->children()) {
            TLeg l;
            l.mat = e->attributeValue(u"id_mat", kNullGuid);
            l.vehicle = e->attributeValue(u"id_vehicle", kNullGuid);
            // The leg number is cut while distance and loss are rounded: "2.9" as a number gives
            // 2, "13.5" as a distance gives 14.
            l.no = LegInteger(e->attributeValue(u"no", QStringLiteral("1")), false);
            l.distance = LegInteger(e->attributeValue(u"distance", QStringLiteral("0")), true);
            l.loss = LegInteger(e->attributeValue(u"loss", QStringLiteral("0")), true);
            legs << l;
        }
    }
    TMemTable &t = *FUTransports;
    // The filter is removed before the rows are replaced, and the columns are addressed by name,
    // so column order does not matter.
    t.SetFiltered(false);
    t.EmptyTable();
    for (const TLeg &l : legs) {
        t.Append();
        t.FieldByName(S("id_mat"))->SetAsString(l.mat);
        t.FieldByName(S("id_vehicle"))->SetAsString(l.vehicle);
        t.FieldByName(S("No"))->SetAsInteger(l.no);
        t.FieldByName(S("Distance"))->SetAsInteger(l.distance);
        t.FieldByName(S("Loss"))->SetAsInteger(l.loss);
        t.Post();
    }
    t.First();
}

void TdmLCA::SaveUserTransports() const
{
    // Before the first connection there is no user folder: never write
    // beside whatever the current folder happens to be.
    if (FUserPath.isEmpty())
        return;
    // The text is parsed again before saving, so the file is written from the same format that
    // LoadUserTransportsFromStr reads.
    XmlDocument doc;
    doc.loadFromString(SaveUserTransportsToStr());
    doc.saveToFile(QDir(FUserPath).filePath(QStringLiteral("transportsUser.dat")));
}

// Raises nothing itself when no user folder is set: it just returns and keeps the current legs.
// Errors in the file go to the caller, which is how they leave Connect.
void TdmLCA::LoadUserTransports()
{
    if (FUserPath.isEmpty())
        return;
    XmlDocument doc;
    doc.loadFromFile(QDir(FUserPath).filePath(QStringLiteral("transportsUser.dat")));
    LoadUserTransportsFromStr(doc.saveToString());
}

// ---------------------------------------------------------------------------
// Lookups

TMemTable *TdmLCA::GetKBM(TLCAObjectType obj) const
{
    switch (obj) {
    case TLCAObjectType::LCAmat:
        return FMaterials;
    case TLCAObjectType::LCAequip:
        return FTechnical;
    case TLCAObjectType::LCAenergy:
        return FEnergy;
    case TLCAObjectType::LCATransport:
        return FVehicle;
    case TLCAObjectType::LCAcomp:
        return FComponents;
    default:
        return nullptr;
    }
}

// On success the cursor stands on the entry, and callers read its fields straight afterwards; no
// other lookup in the same table may come between. The text must be in the form GuidKey produces.
bool TdmLCA::LocateEntry(TMemTable *table, const QString &guidText) const
{
    if (!table)
        return false;
    const int f = table->FieldIndex(QStringLiteral("uqid"));
    if (f < 0)
        return false;
    // Exact, case-sensitive text: the tables store braced upper-case GUIDs.
    return table->Locate(f, guidText);
}

// Fills imat from the entry's row: general data, names, impacts by phase and, if asked for, the
// transport legs. On false imat is reset to its defaults, not left as it was. Masses, area and
// lifespans in use are added later by GetMoreInfos.
bool TdmLCA::GetInfos(const TGUID &guid, TLCAObjectType obj, TIMat &imat, TLCATransportType useTransport)
{
    imat = TIMat();
    TMemTable *t = GetKBM(obj);
    const QString key = GuidKey(guid);
    if (!LocateEntry(t, key))
        return false;

    imat.ref = FromOrdOr<TLCARef>(FieldText(*t, "ref").toInt(), TLCARef::kg);
    imat.coff = FieldText(*t, "coffrage") == QLatin1String("1");
    imat.category = FieldText(*t, "category");
    imat.densityDef = GetFloatFieldValue(*t, S("density"));
    imat.areaDensity = GetFloatFieldValue(*t, S("areaDensity"));
    imat.assLoss = GetFloatFieldValue(*t, S("assloss"));
    imat.isManufData = FieldText(*t, "isManufData") == QLatin1String("1");
    imat.lifeSpan = t->FieldByName(S("lifespan"))->AsInteger();
    // Names from the conversion table take precedence over those of the entry, which serve only
    // when there is no conversion for this id and data version.
    if (!GetConvertedMaterialNames(key, FDataVersion, imat)) {
        imat.name_fr = FieldText(*t, "name_fr");
        imat.name_de = FieldText(*t, "name_de");
        imat.name_en = FieldText(*t, "name_eng");
        imat.name_it = FieldText(*t, "name_it");
    }
    imat.desc_fr = FieldText(*t, "desc_fr");
    imat.desc_de = FieldText(*t, "desc_de");
    imat.desc_en = FieldText(*t, "desc_eng");
    imat.desc_it = FieldText(*t, "desc_it");

    const bool before2022 = IsBeforeKBOB2022(FDataVersion);
    switch (obj) {
    case TLCAObjectType::LCAmat:
    case TLCAObjectType::LCAequip:
    case TLCAObjectType::LCAcomp:
        // In the older tables the total is the sum of the two phases; from 2022 on it is a
        // published figure of its own, and the phases are rescaled instead.
        if (before2022) {
            imat.me_manuf = ReadIndicatorColumns(*t, S("_manuf"));
            imat.me_elim = ReadIndicatorColumns(*t, S("_elim"));
            for (TIndPos p = 1; p <= 4; ++p)
                imat.me_total[p] = imat.me_manuf[p] + imat.me_elim[p];
        } else {
            const TLCAImpacts m = ReadIndicatorColumns(*t, S("_manuf"));
            const TLCAImpacts e = ReadIndicatorColumns(*t, S("_elim"));
            const TLCAImpacts tot = ReadIndicatorColumns(*t, S("_tot"));
            imat.me_total = tot;
            for (TIndPos p = 1; p <= 4; ++p) {
                // With m 3, e 1 and a total of 5, s is 4. datKBOB2022 uses 4/5 = 0.8 and gives 2.4
                // and 0.8; later versions use 5/4 = 1.25 and give 3.75 and 1.25, which add up to
                // 5. A zero divisor makes the factor 0.
                const double s = m[p] + e[p];
                double f = 0;
                // Kept as the data of that version were published: the first
                // 2022 tables scale by s/t, the revisions by t/s.
                if (FDataVersion == TLCADataVersion::datKBOB2022)
                    f = tot[p] > 0 ? s / tot[p] : 0;
                else
                    f = s > 0 ? tot[p] / s : 0;
                imat.me_manuf[p] = m[p] * f;
                imat.me_elim[p] = e[p] * f;
                // Where only the total is known, it is booked as manufacture: m 0, e 0 and total 5
                // give 5 and 0. The NaN test is needed because NaN > 0 is false, and without it an
                // undefined total would show up as a plain zero.
                if (imat.me_manuf[p] + imat.me_elim[p] == 0 && (tot[p] > 0 || std::isnan(tot[p])))
                    imat.me_manuf[p] = tot[p];
            }
        }
        break;
    case TLCAObjectType::LCAenergy:
        // Energy has no phases: its bare columns fill both manufacture and total.
        imat.me_manuf = ReadIndicatorColumns(*t, QString());
        imat.me_total = imat.me_manuf;
        break;
    case TLCAObjectType::LCATransport: {
        imat.me_exploit = ReadIndicatorColumns(*t, S("_exploit"));
        imat.me_vehicle = ReadIndicatorColumns(*t, S("_vehicle"));
        imat.me_infra = ReadIndicatorColumns(*t, S("_infra"));
        if (before2022) {
            for (TIndPos p = 1; p <= 4; ++p)
                imat.me_total[p] = imat.me_exploit[p] + imat.me_vehicle[p] + imat.me_infra[p];
        } else {
            const TLCAImpacts tot = ReadIndicatorColumns(*t, S("_tot"));
            imat.me_total = tot;
            for (TIndPos p = 1; p <= 4; ++p) {
                const double s = imat.me_exploit[p] + imat.me_vehicle[p] + imat.me_infra[p];
                const double f = tot[p] > 0 ? s / tot[p] : 0;
                imat.me_exploit[p] *= f;
                imat.me_vehicle[p] *= f;
                imat.me_infra[p] *= f;
            }
        }
        break;
    }
    default:
        break;
    }

    // Only things that are carried have legs; energy and the vehicles themselves do not.
    const bool legKind =
        obj == TLCAObjectType::LCAmat || obj == TLCAObjectType::LCAequip || obj == TLCAObjectType::LCAcomp;
    if (legKind && useTransport != TLCATransportType::LCATransportNone) {
        TMemTable *legs = useTransport == TLCATransportType::LCATransportUser ? FUTransports : FTransports;
        // Legs are collected from the physical rows in stored order, and the material id is
        // compared as exact text with the upper-case key.
        legs->SetFiltered(false);
        legs->ClearSort();
        struct TRaw {
            int no, distance, loss;
            QString vehicle;
        };
        QList<TRaw> raw;
        for (int r = 0; r < legs->TotalRecordCount(); ++r) {
            const TMemRecordRef row = legs->PhysicalRecord(r);
            if (row.AsString(QStringLiteral("id_mat")) != key)
                continue;
            raw << TRaw{
                int(row.AsInteger(QStringLiteral("No"))), int(row.AsInteger(QStringLiteral("Distance"))),
                int(row.AsInteger(QStringLiteral("Loss"))), row.AsString(QStringLiteral("id_vehicle"))};
        }
        for (const TRaw &r : raw) {
            TITr leg;
            leg.no = r.no;
            leg.distance = r.distance;
            // Stored in percent, used as a fraction: 5 becomes 0.05.
            leg.loss = r.loss / 100.0;
            TIMat vehicle;
            // The vehicle is read by a nested call of this same method, with no transport asked
            // for, so the nesting ends after one level. A leg whose vehicle is unknown is still
            // listed, with its distance and loss but without impacts taken over.
            if (GetInfos(StrToGUIDLoose(r.vehicle), TLCAObjectType::LCATransport, vehicle,
                         TLCATransportType::LCATransportNone))
                leg.imp = vehicle.me_total;
            imat.tr << leg;
        }
    }
    return true;
}

// Transport is left out of the lookup, so only the entry's own phases are reported. The total is
// summed from the two phases rather than taken from me_total.
TLCAPhasesOutput TdmLCA::GetImpacts(const QString &guid, TLCAObjectType obj)
{
    TLCAPhasesOutput out;
    TIMat imat;
    if (GetInfos(StrToGUIDLoose(guid), obj, imat, TLCATransportType::LCATransportNone)) {
        out.impManufacturing = imat.me_manuf;
        out.impElimination = imat.me_elim;
        for (TIndPos p = 1; p <= 4; ++p)
            out.impTotal[p] = imat.me_manuf[p] + imat.me_elim[p];
    }
    return out;
}

bool TdmLCA::Exists(const QString &guid, TLCAObjectType obj)
{
    // Asked for every layer of every calculation: the entry is looked up
    // only, not read.
    return LocateEntry(GetKBM(obj), GuidKey(StrToGUIDLoose(guid)));
}

// Kilogram is returned for an unknown entry as well as for an unreadable unit; a caller who must
// tell these apart can ask Exists.
TLCARef TdmLCA::GetRef(const QString &guid, TLCAObjectType obj)
{
    TMemTable *t = GetKBM(obj);
    if (!LocateEntry(t, GuidKey(StrToGUIDLoose(guid))))
        return TLCARef::kg;
    return FromOrdOr<TLCARef>(FieldText(*t, "ref").toInt(), TLCARef::kg);
}

QString TdmLCA::ConvertedName(const QString &guidText, int lang) const
{
    QString text;
    GetConvertedMaterialName(guidText, FDataVersion, lang, text);
    return text;
}

// A converted name is returned before the table is even searched, so it also serves ids that the
// current database no longer holds; the short form and the id suffix do not apply to it.
QString TdmLCA::GetName(const QString &guid, TLCAObjectType obj, int lang, bool doShort, bool doID)
{
    const QString key = GuidKey(StrToGUIDLoose(guid));
    const QString converted = ConvertedName(key, lang);
    if (!converted.isEmpty())
        return converted;
    TMemTable *t = GetKBM(obj);
    if (!LocateEntry(t, key))
        return QString();
    // The base definitions have short names for the energy table only, so asking for them
    // elsewhere normally gives empty text. With doID, "Béton" and the id "1.2" become "Béton
    // (1.2)".
    QString result = LangText(*t, doShort ? "short_" : "name_", lang);
    if (doID) {
        const QString id = FieldText(*t, "KBOB_ID");
        if (!id.isEmpty())
            result += QStringLiteral(" (") + id + QLatin1Char(')');
    }
    return result;
}

QString TdmLCA::GetID(const QString &guid, TLCAObjectType obj)
{
    TMemTable *t = GetKBM(obj);
    if (!LocateEntry(t, GuidKey(StrToGUIDLoose(guid))))
        return QString();
    return FieldText(*t, "KBOB_ID");
}

// Takes two lookups, the entry and then its category, and leaves the cursor of FCateg on the
// category found. Either one failing gives empty text.
QString TdmLCA::GetCategory(const QString &guid, TLCAObjectType obj, int lang)
{
    TMemTable *t = GetKBM(obj);
    if (!LocateEntry(t, GuidKey(StrToGUIDLoose(guid))))
        return QString();
    const QString cat = FieldText(*t, "category");
    if (!FCateg->Locate(QStringLiteral("id"), cat))
        return QString();
    return LangText(*FCateg, "name_", lang);
}

// Sets autoLifespan, the lifespan the method gives, and lifeSpan, the one to use. A norm without a
// replacement phase ends early with its own period, so the user's lifespan has no effect there.
void TdmLCA::GetMatLifespan(TLCAMaterial &mat, const TLCAElement &el, int indexSec, int indexMat, int BLS,
                            TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                            TOuterCategoryMemo *outerMemo) const
{
    mat.info.otherMethodLifespan = false;
    if ((LCANormPhases[calcNorm] & LCAPhaseReplacement) == 0) {
        mat.info.autoLifespan = LCANormDefaults[calcNorm].period;
        mat.info.lifeSpan = mat.info.autoLifespan;
        return;
    }
    std::optional<int> byCode;
    // A window's frame, glazing and shutter have no eCCC-Bât code: they keep
    // the lifespans of the other method, which the results say.
    if (calcOpts.lifespanMode == TLCALifespanMode::lcaLifespanModeEccc &&
        el.input.typ != TLCAElementType::LCAWindow) {
        // The layer inside the element supplies the code when both indexes are valid; the material
        // passed in is used only when they are not.
        const bool inRange = indexSec >= 0 && indexSec < el.sections.size() && indexMat >= 0 &&
                             indexMat < el.sections[indexSec].materials.size();
        byCode = ECCCCodeLifespan(inRange ? el.sections[indexSec].materials[indexMat].input.ecccbat
                                          : mat.input.ecccbat);
        // A layer the rules leave without a code takes the other method's.
        mat.info.otherMethodLifespan = !byCode.has_value();
    }
    mat.info.autoLifespan =
        byCode ? *byCode : GetFixedLayerLifespan(el, indexSec, indexMat, BLS, calcOpts, outerMemo);
    // The user's lifespan counts only if the norm allows it and it is not 0, which stands for "not
    // set". With 30 from the method and 45 from the user, lifeSpan is 45 while autoLifespan stays
    // 30.
    const bool own = LCANormFlags[calcNorm][10] && mat.input.lifespan != 0;
    mat.info.lifeSpan = own ? mat.input.lifespan : mat.info.autoLifespan;
    // The user's own lifespan is no method's.
    mat.info.otherMethodLifespan = mat.info.otherMethodLifespan && !own;
}

// Completes mat.info with area, replacements and masses. GetInfos must have filled it first, since
// ref, areaDensity, densityDef, assLoss and the legs are read here and not set.
void TdmLCA::GetMoreInfos(TLCAMaterial &mat, const TLCAElement &el, int indexSec, int indexMat, int BLS,
                          int ELS, bool renov, TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                          TOuterCategoryMemo *outerMemo) const
{
    TIMat &info = mat.info;
    const double percent =
        (indexSec >= 0 && indexSec < el.sections.size()) ? el.sections[indexSec].input.areaPercent : 0;
    // With 2 elements of 10 and a section share of 0.5 the area is 10. A section index outside the
    // element gives a share of 0, hence no area.
    info.area = el.input.nb * el.input.area * percent;
    GetMatLifespan(mat, el, indexSec, indexMat, BLS, calcNorm, calcOpts, outerMemo);
    // Needs lifeSpan, so it comes after GetMatLifespan. A lifespan of 0 counts as no replacement.
    info.nbRepl =
        info.lifeSpan != 0 ? GetReplacementCount(info.lifeSpan, BLS, ELS, calcOpts, calcNorm, renov) : 0;
    const bool massUnit = info.ref == TLCARef::kg || info.ref == TLCARef::m3;
    info.density = massUnit ? (mat.input.density != 0 ? mat.input.density : info.densityDef) : 0;
    // Per m2 the mass follows from the surface density. For kg and m3 a mass entered by the user
    // comes first, multiplied by the number of elements; otherwise area 10, thickness 0.2 and
    // density 2000 give 4000. For other units massFinish is left as it was.
    if (info.ref == TLCARef::m2)
        info.massFinish = info.areaDensity * info.area;
    else if (massUnit)
        info.massFinish = mat.input.mass != 0 ? mat.input.mass * el.input.nb
                                              : info.area * mat.input.thickness * info.density;
    const bool transport =
        LCANormFlags[calcNorm][0] && calcOpts.useTransport != TLCATransportType::LCATransportNone;
    // With losses, more material has to leave the factory than ends up in the building, and each
    // leg carries its own mass. Without them all masses equal massFinish and the factor is 1.
    if (LCANormFlags[calcNorm][1] && calcOpts.useLoss) {
        if (transport)
            for (int i = 0; i < info.tr.size(); ++i)
                info.tr[i].mass = GetMassBeforeLosses(i, info).value_or(0);
        const std::optional<double> start = GetInitialMass(info);
        info.massStart = start.value_or(0);
        info.trLoss = GetTransportLossFactor(info, 0);
        // The share that survives assembly and transport: an assembly loss of 0.05 and a transport
        // factor of 0.9 leave 0.855, so totalLoss is about 1.17.
        const double keep = (1 - info.assLoss) * info.trLoss;
        // A loss of 100 % or more leaves nothing to start from; the engine
        // reports such a layer instead of using an infinite factor.
        info.totalLoss = (start && keep > 0) ? 1 / keep : 0;
    } else {
        info.massStart = info.massFinish;
        info.totalLoss = 1;
        if (transport)
            for (TITr &leg : info.tr)
                leg.mass = info.massFinish;
    }
    // The first installation counts along with the replacements: 2 replacements of 100 leave 300
    // to dispose of. The starting mass is used, so what is lost on the way is disposed of too.
    info.massElim = (info.nbRepl + 1) * info.massStart;
}

// ---------------------------------------------------------------------------
// Lists

namespace
{
// Marked as a material so that it can be selected, with the null GUID meaning no choice. The
// object belongs to the list that receives it.
TLCAMatInfo *NoneItem(const QString &name)
{
    auto *i = new TLCAMatInfo;
    i->isMat = true;
    i->guid = kNullGuid;
    i->name = name;
    return i;
}

// A category title among the entries; isMat false is what tells it apart, since it shares the null
// GUID with the "none" item.
TLCAMatInfo *HeadingItem(const QString &name, const QString &categID)
{
    auto *i = new TLCAMatInfo;
    i->isMat = false;
    i->isOld = false;
    i->guid = kNullGuid;
    i->name = name;
    i->categID = categID;
    return i;
}
} // namespace

// Reads the current row of FMaterials, so the caller has to be walking that table. The category
// texts are passed in because obsolete entries are listed under a heading other than their own
// category.
void TdmLCA::FillMatInfoFromRow(TLCAMatInfo &info, int lang, const QString &categ, const QString &categID)
{
    const TMemTable &t = *FMaterials;
    info.isMat = true;
    info.isOld = FieldText(t, "obsolete") == QLatin1String("1");
    info.guid = FieldText(t, "uqid");
    info.kbob_id = FieldText(t, "KBOB_ID");
    info.categ = categ;
    info.categID = categID;
    GetRefUnitLabel(FromOrdOr<TLCARef>(FieldText(t, "ref").toInt(), TLCARef::kg), lang, info.unitRef);
    const QString converted = ConvertedName(info.guid, lang);
    info.name = converted.isEmpty() ? LangText(t, "name_", lang) : converted;
    info.desc = LangText(t, "desc_", lang);
    // A norm without elimination shows manufacture alone; otherwise the total is added up or read,
    // depending on the data version. The list thus depends on the norm of the last connection.
    if ((LCANormPhases[FNorm] & LCAPhaseElimination) == 0) {
        info.impacts = ReadIndicatorColumns(t, S("_manuf"));
    } else if (IsBeforeKBOB2022(FDataVersion)) {
        const TLCAImpacts m = ReadIndicatorColumns(t, S("_manuf"));
        const TLCAImpacts e = ReadIndicatorColumns(t, S("_elim"));
        for (TIndPos p = 1; p <= 4; ++p)
            info.impacts[p] = m[p] + e[p];
    } else {
        info.impacts = ReadIndicatorColumns(t, S("_tot"));
    }
}

// Rebuilds the list, with the "none" item in front. The former items are not deleted by clear, and
// the new ones are allocated here, so the caller owns them. With addCategs the materials are
// grouped under headings and onecateg is not used.
void TdmLCA::FillListofMaterials(QList<TLCAMatInfo *> &list, int lang, bool addObsolete, bool addCategs,
                                 const QString &onecateg)
{
    list.clear();
    list << NoneItem(Translate(S("None"), S("Aucun")));
    TMemTable &mat = *FMaterials;
    mat.SetFiltered(false);
    if (addCategs) {
        FCateg->SetFiltered(false);
        FCateg->SortOn(QStringLiteral("order"));
        QString lastCategID;
        for (FCateg->First(); !FCateg->Eof(); FCateg->Next()) {
            if (FieldText(*FCateg, "type") != QLatin1String("materials"))
                continue;
            const QString id = FieldText(*FCateg, "id");
            const QString name = LangText(*FCateg, "name_", lang);
            list << HeadingItem(name, id);
            lastCategID = id;
            // This category gets its heading but no entries; it still becomes lastCategID if it
            // comes last.
            if (id == QLatin1String("99"))
                continue;
            // The whole material table is walked once per category, which keeps its own order
            // inside each group. Obsolete rows are skipped even if they are wanted, because they
            // get a section of their own below.
            for (mat.First(); !mat.Eof(); mat.Next()) {
                if (FieldText(mat, "category") != id || FieldText(mat, "hide") == QLatin1String("1") ||
                    FieldText(mat, "obsolete") == QLatin1String("1"))
                    continue;
                auto *item = new TLCAMatInfo;
                FillMatInfoFromRow(*item, lang, name, id);
                list << item;
            }
        }
        // Obsolete entries of all categories are gathered under one heading that borrows the id of
        // the last material category, as it has none of its own.
        if (addObsolete) {
            const QString heading =
                Translate(S("ObsoleteMaterials"), QStringLiteral("Matériaux obsolètes (à ne plus utiliser)"));
            list << HeadingItem(heading, lastCategID);
            for (mat.First(); !mat.Eof(); mat.Next()) {
                if (FieldText(mat, "hide") == QLatin1String("1") ||
                    FieldText(mat, "obsolete") != QLatin1String("1"))
                    continue;
                auto *item = new TLCAMatInfo;
                FillMatInfoFromRow(*item, lang, heading, lastCategID);
                list << item;
            }
        }
    } else {
        for (mat.First(); !mat.Eof(); mat.Next()) {
            const QString cat = FieldText(mat, "category");
            // An empty onecateg means no restriction. Without headings, obsolete entries stay in
            // place among the others when they are asked for.
            if (!onecateg.isEmpty() && cat != onecateg)
                continue;
            if (FieldText(mat, "hide") == QLatin1String("1"))
                continue;
            if (!addObsolete && FieldText(mat, "obsolete") == QLatin1String("1"))
                continue;
            auto *item = new TLCAMatInfo;
            FillMatInfoFromRow(*item, lang, cat, cat);
            list << item;
        }
    }
    mat.First();
}

// Groups the energy entries by category in the order of the category table; an entry whose
// category is not listed with the type "energy" does not appear. Obsolete ones are kept and only
// marked by isOld. The caller owns the items, as in FillListofMaterials.
void TdmLCA::FillListOfEnergyVectors(QList<TLCAMatInfo *> &list, int lang, bool isCateg, bool isNone)
{
    list.clear();
    if (isNone)
        list << NoneItem(Translate(S("None"), S("Aucun")));
    TMemTable &en = *FEnergy;
    en.SetFiltered(false);
    FCateg->SetFiltered(false);
    FCateg->SortOn(QStringLiteral("order"));
    const bool before2022 = IsBeforeKBOB2022(FDataVersion);
    for (FCateg->First(); !FCateg->Eof(); FCateg->Next()) {
        if (FieldText(*FCateg, "type") != QLatin1String("energy"))
            continue;
        const QString id = FieldText(*FCateg, "id");
        const QString name = LangText(*FCateg, "name_", lang);
        if (isCateg)
            list << HeadingItem(name, id);
        for (en.First(); !en.Eof(); en.Next()) {
            if (FieldText(en, "category") != id || FieldText(en, "hide") == QLatin1String("1"))
                continue;
            auto *item = new TLCAMatInfo;
            item->isMat = true;
            item->isOld = FieldText(en, "obsolete") == QLatin1String("1");
            item->guid = FieldText(en, "uqid");
            item->categ = name;
            item->categID = id;
            item->name = LangText(en, "short_", lang);
            item->desc = LangText(en, "desc_", lang);
            if (before2022) {
                const TLCAImpacts m = ReadIndicatorColumns(en, S("_manuf"));
                const TLCAImpacts e = ReadIndicatorColumns(en, S("_elim"));
                for (TIndPos p = 1; p <= 4; ++p)
                    item->impacts[p] = m[p] + e[p];
            } else {
                item->impacts = ReadIndicatorColumns(en, S("_tot"));
            }
            list << item;
        }
    }
    en.First();
}

// The target needs the columns "id" and "name". Hidden and obsolete materials are copied as well,
// unlike in the lists, and the names come from the table without conversion.
void TdmLCA::FillMaterialDataset(TMemTable *ds, const QString &categ, int lang)
{
    if (!ds)
        return;
    if (!ds->Active())
        ds->Open();
    ds->EmptyTable();
    TMemTable &mat = *FMaterials;
    mat.SetFiltered(false);
    for (mat.First(); !mat.Eof(); mat.Next()) {
        if (FieldText(mat, "category") != categ)
            continue;
        ds->Append();
        ds->FieldByName(S("id"))->SetAsString(FieldText(mat, "uqid"));
        ds->FieldByName(S("name"))->SetAsString(LangText(mat, "name_", lang));
        ds->Post();
    }
    mat.First();
}

// Rebuilds the category tree as nested XML. Names follow the dictionary's current language, and
// siblings keep the present order of FCateg.
QString TdmLCA::GetCategoriesXML(const QString &typ)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("categories"));
    TMemTable &c = *FCateg;
    const int lang = DicoLang();
    // One pass per level, so that parents are already in the document when their children look for
    // them, whatever the order of the rows.
    for (int level = 0; level <= 2; ++level) {
        for (c.First(); !c.Eof(); c.Next()) {
            if (!SameText(FieldText(c, "type"), typ) || c.FieldByName(S("level"))->AsInteger() != level)
                continue;
            XmlElement *parent = nullptr;
            const QString parentId = FieldText(c, "parentId");
            if (level == 0) {
                parent = root;
            } else if (level == 1) {
                for (XmlElement *e : root->children(u"category"))
                    if (SameText(e->attributeValue(u"id"), parentId)) {
                        parent = e;
                        break;
                    }
            } else {
                // A level 2 category is attached below level 1, so the search goes through the
                // children of each top category and stops at the first match.
                for (XmlElement *e : root->children(u"category")) {
                    for (XmlElement *g : e->children(u"category"))
                        if (SameText(g->attributeValue(u"id"), parentId)) {
                            parent = g;
                            break;
                        }
                    if (parent)
                        break;
                }
            }
            // A category whose parent is missing is left out.
            if (!parent)
                continue;
            XmlElement *e = parent->addChild(QStringLiteral("category"));
            e->addAttribute(QStringLiteral("id"), FieldText(c, "id"));
            e->addAttribute(QStringLiteral("level"), QString::number(level));
            e->addAttribute(QStringLiteral("kbob_id"), FieldText(c, "kbob_id"));
            e->addAttribute(QStringLiteral("name"), LangText(c, "name_", lang));
        }
    }
    return doc.saveToString();
}
