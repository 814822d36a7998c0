/*
 * Keeps the glazing catalogue in memory as a list of owned objects, each stored beside its
 * identifier, a GUID in braces. Table files, project blocks and requests by name and values feed
 * that list. Duplicates are settled by identifier, and in part by display name, with the first one
 * loaded winning in the table files. Glazings that a project or a request brings in are also
 * written to the user's custom table on disk. A separate grid table mirrors the list and points
 * back to the objects through their addresses, so it has to be filled again once the list is
 * cleared. Lookup tables for window frame identifiers stand beside this, together with one
 * application-wide list pointer.
 */
#include "materials/Glazings.h"

#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/MemTableUtils.h"
#include "common/StrUtils.h"
#include "common/Translater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace
{

// Indexed by the value of TWinFrameType, so the order here must follow the enum. Moving an entry
// would change the frame type that stored windows are read back as.
const char *const kWinFrameTypeGuids[WinFrameTypeCount] = {
    "F557C1F9-C009-4531-A4B9-73665D8EFBD0", "40E93A4E-E526-4F6F-871F-2424149DF759",
    "9F6858EE-648D-43AA-A72E-46D8A0B25E11", "FCE16218-AB11-4DCE-8565-DBA822F79391",
    "CF4DD0B7-A7CF-457F-AC33-957C52E191D7", "B14CBAA5-9D2A-4596-9ACA-D481281DB99B",
    "DD907760-5B2C-442F-ACD4-454E027DE6AB", "9768DDCA-516C-440B-A692-DFB7A7622A9C",
    "E254A9D4-948D-4A96-854A-CE0E69E1D2A0", "4FEE22EB-194B-4872-B1B8-2FC589B3463D",
    "215E580E-5A9D-413F-9612-36F8EAA03DCF", "394411F4-191B-4ED2-9181-B177437E1749",
    "12B8B71A-0B9A-4523-9882-C69DD1910562", "97672542-01F5-49A3-83F3-9316F468894E",
    "3F74B7C0-B42A-49D2-A091-49BA664E558A", "EDB321FE-E01A-4741-AC5F-77D28B90CE35",
    "A4935C3D-147F-4E2C-8920-C948063F27A7", "99E0223D-C756-41F4-8DD4-35BFDB6F60B3",
    "2A2B8D7F-EAD5-4F97-B4E5-1DD352EBF6E0", "EA4F6378-94EB-49A1-86BD-3F02776BE8CD",
    "DD7C1EFB-16D5-4B0D-8783-96AF8A70B9B7", "6EEA66FB-DD8D-4981-BD29-6886D95082BE",
    "9E755FA1-9F8D-4BAC-8E81-0580B5471963", "EABDD4DF-F9CF-427B-8EEE-9FDC6F2FA400",
};

const QString kCustomBaseName = QStringLiteral("customs");
// Other code relies on this exact extension: SaveToGlazingLibrary searches the file name for
// "GL4", and LoadGlazingTables cuts the last three characters to reach the GL3 name.
const QString kCustomExt = QStringLiteral("GL4");
const QString kMainTableName = QStringLiteral("glazings.GL4");

// A missing column reads as empty text, and as zero in the two functions below, so tables with
// fewer columns still load.
QString FieldText(const TMemTable &ta, const QString &name)
{
    const TMemField *f = ta.FindField(name);
    return f ? f->AsString() : QString();
}

double FieldFloat(const TMemTable &ta, const QString &name)
{
    const TMemField *f = ta.FindField(name);
    return f ? f->AsFloat() : 0.0;
}

int FieldInt(const TMemTable &ta, const QString &name)
{
    const TMemField *f = ta.FindField(name);
    return f ? f->AsInteger() : 0;
}

// A column the table lacks is skipped silently, so a misspelt name shows up as an unfilled column
// and not as an error.
void SetField(TMemTable &ta, const QString &name, const QVariant &value)
{
    if (TMemField *f = ta.FindField(name))
        f->SetValue(value);
}

// FindOrCreate rounds both sides of its comparisons with this, which is what makes testing doubles
// with == workable there.
double Round3(double value)
{
    return RoundDigits(value, 3);
}

// Not owned. The list's destructor resets it if it still points at that list.
TGlazingList *gAppGlazingList = nullptr;
TGlazingList::TSearchGlazingFunc gSearchGlazingFunc;

} // namespace

// ---------------------------------------------------------------------------
// Frame types and materials

QString WinFrameTypeGuid(TWinFrameType type)
{
    // An enum variable can hold a number outside its named members, so the range is checked before
    // the array is indexed.
    const int i = int(type);
    if (i < 0 || i >= WinFrameTypeCount)
        return QString();
    return QString::fromLatin1(kWinFrameTypeGuids[i]);
}

TWinFrameType WinFrameTypeFromGuid(const QString &text)
{
    for (int i = 0; i < WinFrameTypeCount; ++i)
        if (text == QLatin1String(kWinFrameTypeGuids[i]))
            return TWinFrameType(i);
    // An unknown text gives the same answer as the real identifier of this type, so callers cannot
    // tell the two apart.
    return FrmWoodMetal;
}

// The position in the list is the TTypeMenuiserie value, so new entries go at the end of both. The
// list is built on the first call and then shared.
const QStringList &TypeMenuiserieGuids()
{
    static const QStringList guids{
        QStringLiteral("DCC011F2-34D8-4D09-AC57-44333DB95DC0"),
        QStringLiteral("22726F07-4469-4A44-8F37-60139E3693B7"),
        QStringLiteral("06C2402A-66C3-48FB-A9A2-ABF4A50B02DA"),
        QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21744"),
        QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21745"),
        QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21746"),
        QStringLiteral("F40F37E7-4544-45D5-9795-E3E3B4AF4040"),
        QStringLiteral("E6852A68-4B25-47E1-8849-0AB664276A59"),
        QStringLiteral("C2A79479-5A14-498C-BD11-750F848B70AF"),
        QStringLiteral("40916E5A-3DCF-42F3-89C2-F8F73B3B74F7"),
    };
    return guids;
}

// The output is left as it was when nothing matches, so the caller must test the result or set a
// default first.
bool TypeMenuiserieFromGuid(const QString &text, TTypeMenuiserie &value)
{
    const QStringList &guids = TypeMenuiserieGuids();
    for (int i = 0; i < guids.size(); ++i) {
        if (guids[i].compare(text, Qt::CaseInsensitive) == 0) {
            value = TTypeMenuiserie(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// TGlazing

TGlazing::TGlazing(TGlazingList *aList) : FParent(aList)
{
    // One slot per language code keeps FDisplayList aligned with LangCodes(), so the same index
    // works in both. Without a list there are no slots.
    const int n = aList ? int(aList->LangCodes().size()) : 0;
    for (int i = 0; i < n; ++i)
        FDisplayList << QString();
}

// Expects the stream just after the "BEGIN" line and consumes it through "END", even when the
// glazing is then dropped, so the caller can go on with the next block. The result is reported
// through aName: kept means the caller should use this object, emptied means it should discard it.
TGlazing::TGlazing(TGlazingList *aList, QTextStream &file, QString &aName) : TGlazing(aList)
{
    QHash<QString, QString> values;
    while (!file.atEnd()) {
        const QString line = file.readLine();
        // Trimming and upper-casing let an indented "  END" or "end" close the block. Any line
        // whose first word is END does so too.
        const QString first = line.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (first == QLatin1String("END"))
            break;
        QString key, value;
        // Keys are stored in lower case and looked up the same way, so "TLum" and "tlum" are one
        // key. If a key comes twice, the last value stands.
        if (SplitNameValue(line, key, value))
            values.insert(key.toLower(), value);
    }
    const auto text = [&values](const char *key) { return values.value(QString::fromLatin1(key).toLower()); };
    const auto flt = [&text](const char *key) { return StrToFloatDefInv(text(key), 0); };
    // Text that is not a whole number gives 0, as does a missing key.
    const auto integer = [&text](const char *key) { return text(key).trimmed().toInt(); };

    const QStringList codes = aList ? aList->LangCodes() : QStringList();
    QString firstName;
    for (int i = 0; i < codes.size(); ++i) {
        FDisplayList[i] = values.value(QStringLiteral("display-") + codes[i].toLower());
        if (firstName.isEmpty())
            firstName = FDisplayList[i];
    }
    // Languages the block left empty take the first name found, in language order. With "",
    // "Glas", "" all three become "Glas"; if no name is given, all stay empty.
    for (QString &name : FDisplayList)
        if (name.isEmpty())
            name = firstName;
    FData.Gg = flt("Gg");
    FData.Gp = flt("Gp");
    FData.Kie = flt("Kie");
    FData.TLum = flt("TLum");
    FData.RLum = flt("RLum");
    FData.Qi = flt("Qi");
    FData.Thick = flt("Thick");
    FData.Type_GLZ = integer("Type");
    FIdNorme = integer("idNorme");
    FNbGlz = integer("NbGlz");
    FSupplier = text("Supplier");
    FGas = text("Gas");
    // The block's own SrcType line is not used: a glazing read from a project gets origin code 4,
    // which the grid shows as locked.
    FsrcType = 4;

    // The name may be an identifier or a display name in any language, so a library glazing can be
    // found either way.
    const TGlazing *existing = aList ? aList->FindByName(aName, true) : nullptr;
    // The block wins in two cases: the library does not know the glazing, or knows it without a
    // thickness that the block supplies. With 0 stored and 24 in the block, the block is taken;
    // with 20 stored, the library's own is kept.
    if (!existing || (existing->FData.Thick == 0 && FData.Thick > 0)) {
        // Identifiers live in braces in memory, whatever the block wrote.
        FUqName = AddGUIDBraces(aName);
        // FUqName must be set by now, since it is the key of the row being written. A failed write
        // throws out of the constructor, so no glazing comes into being.
        if (aList)
            aList->SaveToGlazingLibrary(this, FsrcType);
    } else {
        aName.clear();
    }
}

// The identifier is copied, but the key that the list stores beside the object is not. That holds
// together because loadFromProjectFile calls this only when both are equal apart from case.
void TGlazing::AssignValues(const TGlazing &other)
{
    FData = other.FData;
    FUqName = other.FUqName;
    FDisplayList = other.FDisplayList;
    FsrcType = other.FsrcType;
    FIdNorme = other.FIdNorme;
    FSupplier = other.FSupplier;
    FGas = other.FGas;
    FNbGlz = other.FNbGlz;
}

void TGlazing::ReadFromDataset(TMemTable &ta)
{
    // Tables store the identifier bare while memory holds it in braces. loadFromGLx builds its
    // duplicate key in the same way, and the two must stay alike.
    FUqName = QLatin1Char('{') + TrimBlanks(FieldText(ta, QStringLiteral("uqid"))) + QLatin1Char('}');
    const QStringList codes = FParent ? FParent->LangCodes() : QStringList();
    FDisplayList.clear();
    for (const QString &code : codes)
        FDisplayList << FieldText(ta, QStringLiteral("display-") + code);
    FData.Gg = FieldFloat(ta, QStringLiteral("Gg"));
    FData.Gp = FieldFloat(ta, QStringLiteral("Gp"));
    // The U value is in column "U" in the tables but under the key "Kie" in project files.
    FData.Kie = FieldFloat(ta, QStringLiteral("U"));
    FData.TLum = FieldFloat(ta, QStringLiteral("TLum"));
    FData.RLum = FieldFloat(ta, QStringLiteral("RLum"));
    FData.Qi = FieldFloat(ta, QStringLiteral("Qi"));
    FData.Thick = FieldFloat(ta, QStringLiteral("thick"));
    FData.Type_GLZ = FieldInt(ta, QStringLiteral("GlzType"));
    FsrcType = FieldInt(ta, QStringLiteral("srcType"));
    FIdNorme = FieldInt(ta, QStringLiteral("idNorme"));
    FNbGlz = FieldInt(ta, QStringLiteral("NbGlz"));
    FSupplier = FieldText(ta, QStringLiteral("Supplier"));
    FGas = FieldText(ta, QStringLiteral("gas"));
    // Registers the standard's text under its number, so Norme() can give it back when the glazing
    // is shown or saved. The first text seen for a number stays.
    if (FParent)
        FParent->AddNormeIfMissing(FIdNorme, FieldText(ta, QStringLiteral("Norme")));
}

QString TGlazing::GetNewUqName()
{
    return QLatin1Char('{') + NewGUIDString() + QLatin1Char('}');
}

QString TGlazing::GetTranslatedName(int aLang) const
{
    if (aLang < 0 || aLang >= FDisplayList.size())
        return QString();
    return FDisplayList[aLang];
}

// The keys must match those the block-reading constructor looks up. That constructor skips
// SrcType, so the code written here does not come back on loading.
void TGlazing::SaveToProjectFile(QTextStream &file) const
{
    const QString eol = QStringLiteral("\r\n");
    const QString ind = QStringLiteral("    ");
    file << QStringLiteral("  BEGIN ") << FUqName << eol;
    const QStringList codes = FParent ? FParent->LangCodes() : QStringList();
    for (int i = 0; i < codes.size(); ++i)
        file << ind << QStringLiteral("display-") << codes[i] << QLatin1Char('=') << GetTranslatedName(i)
             << eol;
    file << ind << "Gg=" << FloatToStrInv(FData.Gg) << eol;
    file << ind << "Gp=" << FloatToStrInv(FData.Gp) << eol;
    file << ind << "Kie=" << FloatToStrInv(FData.Kie) << eol;
    file << ind << "TLum=" << FloatToStrInv(FData.TLum) << eol;
    file << ind << "Type=" << QString::number(FData.Type_GLZ) << eol;
    file << ind << "SrcType=" << QString::number(FsrcType) << eol;
    file << ind << "idNorme=" << QString::number(FIdNorme) << eol;
    file << ind << "Supplier=" << FSupplier << eol;
    file << ind << "NbGlz=" << QString::number(FNbGlz) << eol;
    file << ind << "Gas=" << FGas << eol;
    file << ind << "Qi=" << FloatToStrInv(FData.Qi) << eol;
    file << ind << "Thick=" << FloatToStrInv(FData.Thick) << eol;
    file << ind << "RLum=" << FloatToStrInv(FData.RLum) << eol;
    file << QStringLiteral("  END") << eol;
}

// ---------------------------------------------------------------------------
// TGlazingList

TGlazingList::TGlazingList(const QString &aMainFolder, const QString &aCustFolder, TTranslater *aDico,
                           TTranslateBaseFunc aTrnFunc, TTraceGLZProc aTraceFunc)
    : Translate(std::move(aTrnFunc)), Trace(std::move(aTraceFunc)), FDico(aDico),
      FMainFolder(IncludeTrailingPathDelimiter(aMainFolder)),
      FCustFolder(IncludeTrailingPathDelimiter(aCustFolder))
{
    // Entries have the form "number=text". These two are present from the start; table rows add
    // others through AddNormeIfMissing.
    FNormes << QStringLiteral("1=EN673/EN410") << QStringLiteral("2=EN673/DIN67507");
}

TGlazingList::~TGlazingList()
{
    // Keeps AppGlazingList() and FindGlazingByName() from using a destroyed list.
    if (gAppGlazingList == this)
        gAppGlazingList = nullptr;
    TGlazingList::Clear();
}

QStringList TGlazingList::LangCodes() const
{
    // Each definition line has its code before the "=". The codes form the "display-" column names
    // and project keys, and their order fixes the index of each display name. A dictionary without
    // languages is treated like no dictionary.
    const QStringList defs = (FDico && !FDico->Langsdef().isEmpty()) ? FDico->Langsdef() : MainLangsdef();
    QStringList codes;
    for (const QString &line : defs)
        codes << line.section(QLatin1Char('='), 0, 0);
    return codes;
}

int TGlazingList::ActiveLang() const
{
    return FDico ? FDico->ActiveLang() : 0;
}

// Appends without looking for duplicates, so callers check first. The index holds only until the
// next Sort or Delete.
int TGlazingList::AddObject(const QString &uqName, TGlazing *glz)
{
    FItems.append({uqName, glz});
    return int(FItems.size()) - 1;
}

int TGlazingList::IndexOf(const QString &uqName) const
{
    // Compares the text as given, without adding braces as FindByName does, so a bare GUID does
    // not match a braced key.
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].first.compare(uqName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TGlazingList::IndexOfObject(const TGlazing *glz) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].second == glz)
            return i;
    return -1;
}

// Frees the glazings, so pointers kept elsewhere and the ObjRef values in the grid table are stale
// afterwards.
void TGlazingList::Clear()
{
    for (auto &item : FItems) {
        TGlazing *glz = item.second;
        item.second = nullptr;
        delete glz;
    }
    FItems.clear();
}

void TGlazingList::Delete(int Index)
{
    if (Index < 0 || Index >= FItems.size())
        return;
    TGlazing *glz = FItems[Index].second;
    // The entry leaves the list before the object is freed, so the list does not hold a dangling
    // pointer.
    FItems.removeAt(Index);
    delete glz;
}

void TGlazingList::Sort()
{
    // Stable, so entries whose identifiers differ only in case keep the order in which they were
    // added.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
}

TMemTableCsvFormat TGlazingList::GL4Format()
{
    return TMemTableCsvFormat::GlazingFormat();
}

TMemTableCsvFormat TGlazingList::GL3Format()
{
    // The older tables have the same layout, in the ANSI code page.
    TMemTableCsvFormat f = TMemTableCsvFormat::GlazingFormat();
    f.Ansi = true;
    return f;
}

bool TGlazingList::loadFromGL3(const QString &aFilename, bool ReadComments)
{
    const TMemTableCsvFormat f = GL3Format();
    return loadFromGLx(aFilename, ReadComments, &f);
}

bool TGlazingList::loadFromGL4(const QString &aFilename, bool ReadComments)
{
    const TMemTableCsvFormat f = GL4Format();
    return loadFromGLx(aFilename, ReadComments, &f);
}

bool TGlazingList::loadFromGL5(const QString &aFilename, bool ReadComments)
{
    const TMemTableCsvFormat f = GL4Format();
    return loadFromGLx(aFilename, ReadComments, &f);
}

bool TGlazingList::loadFromGLx(const QString &aFilename, bool /*ReadComments*/,
                               const TMemTableCsvFormat *Format)
{
    if (!Format)
        return false;
    if (!QFileInfo::exists(aFilename))
        return true;
    TMemTable ta;
    if (!ta.LoadFromFile(aFilename, *Format))
        throw EMemTableError(ta.LastError());
    bool result = true;
    // A row that does not read fails the whole table: the glazings it had
    // brought so far go again, those of the tables read before stay.
    const int before = Count();
    // New glazings are appended, so deleting from the end back to the old count removes exactly
    // this file's share. With 100 before and 7 added when a row throws, the count goes from 107
    // back to 100.
    auto dropPartial = qScopeGuard([this, before] {
        while (Count() > before)
            Delete(Count() - 1);
    });
    for (ta.First(); !ta.Eof(); ta.Next()) {
        const QString id =
            QLatin1Char('{') + TrimBlanks(FieldText(ta, QStringLiteral("uqid"))) + QLatin1Char('}');
        // The glazing already in the list wins, whether it came from an earlier file or an earlier
        // row of this one. The order in which files are loaded therefore decides between
        // duplicates.
        if (FindByName(id, true)) {
            result = false;
            continue;
        }
        auto glz = std::make_unique<TGlazing>(this);
        glz->ReadFromDataset(ta);
        // Copied before the call below, because C++ does not fix the order of arguments: release()
        // could run before glz->FUqName was read.
        const QString uq = glz->FUqName;
        AddObject(uq, glz.release());
    }
    // Reached only when all rows were read. Without it the guard would delete the glazings just
    // loaded.
    dropPartial.dismiss();
    return result;
}

QString TGlazingList::GetCustomFilename() const
{
    // An empty name switches the custom table off: SaveToGlazingLibrary returns without writing
    // and LoadGlazingTables skips that step.
    if (FCustFolder.isEmpty())
        return QString();
    return FCustFolder + kCustomBaseName + QLatin1Char('.') + kCustomExt;
}

// Looks at the file name alone, so a file called customs.GL4 counts in any folder.
bool TGlazingList::isCustomFilename(const QString &aFilename)
{
    return QFileInfo(aFilename).fileName().compare(kCustomBaseName + QLatin1Char('.') + kCustomExt,
                                                   Qt::CaseInsensitive) == 0;
}

TGlazing *TGlazingList::FindByName(const QString &aName, bool searchAlsoDisplayNames) const
{
    // The whole list is searched by identifier before any display name is tried, so an identifier
    // match wins even if it stands later. The identifier may be given with or without braces.
    // Among equal display names the first in list order is returned.
    const QString name = aName.trimmed();
    const QString id = AddGUIDBraces(name);
    for (const auto &item : FItems)
        if (item.first.compare(id, Qt::CaseInsensitive) == 0)
            return item.second;
    if (searchAlsoDisplayNames) {
        for (const auto &item : FItems)
            for (const QString &display : item.second->FDisplayList)
                if (display.compare(name, Qt::CaseInsensitive) == 0)
                    return item.second;
    }
    return nullptr;
}

// Returns a glazing whose display name begins with aName and whose U, g and light transmission
// agree to three decimals. Failing that, it creates one, writes it to the custom table, adds it to
// the list and, if a grid table is given, to that too. The list keeps ownership of the result,
// which is null only for a blank name.
TGlazing *TGlazingList::FindOrCreate(const QString &aName, const QString &aSupplier, double U, double gg,
                                     double TLum, TMemTable *ta)
{
    QString name = aName.trimmed();
    if (name.isEmpty())
        return nullptr;
    // Rounded once here and then both compared and stored. Values of 0.6304 and 0.6296 both become
    // 0.63 and count as equal.
    gg = Round3(gg);
    TLum = Round3(TLum);
    U = Round3(U);

    bool candidate = false;
    for (const auto &item : FItems) {
        const TGlazing *glz = item.second;
        // A prefix match, so that the numbered variants made below are found again: a request for
        // "Double" also looks at "Double 1" and compares its values.
        const bool named =
            std::any_of(glz->FDisplayList.cbegin(), glz->FDisplayList.cend(),
                        [&name](const QString &d) { return d.startsWith(name, Qt::CaseInsensitive); });
        if (!named)
            continue;
        candidate = true;
        if (Round3(glz->FData.Kie) == U && Round3(glz->FData.Gg) == gg && Round3(glz->FData.TLum) == TLum)
            return item.second;
    }
    // The name is in use with other values, so the first free number is added. If "Double" has U
    // 1.1, a request with 1.4 creates "Double 1" and one with 1.6 then creates "Double 2". Asking
    // for 1.4 again returns "Double 1" from the loop above.
    if (candidate) {
        for (int n = 1;; ++n) {
            const QString numbered = name + QLatin1Char(' ') + QString::number(n);
            if (!FindByName(numbered, true)) {
                name = numbered;
                break;
            }
        }
    }

    auto glz = std::make_unique<TGlazing>(this);
    glz->FsrcType = 4;
    glz->FUqName = TGlazing::GetNewUqName();
    glz->FData.Gg = gg;
    // The value at perpendicular incidence is derived from g by a fixed ratio: 0.63 gives 0.63 /
    // 0.9 = 0.7.
    glz->FData.Gp = Round3(gg / 0.9);
    glz->FData.Kie = U;
    glz->FData.TLum = TLum;
    glz->FData.Type_GLZ = glzTypeGlazing;
    glz->FIdNorme = 0;
    glz->FNbGlz = 0;
    glz->FGas.clear();
    glz->FSupplier = aSupplier;
    glz->FData.Thick = 0;
    for (QString &d : glz->FDisplayList)
        d = name;
    // Saved while the unique_ptr still owns the glazing. If writing throws, the object is freed
    // and the list stays unchanged.
    SaveToGlazingLibrary(glz.get(), glz->FsrcType);
    TGlazing *result = glz.release();
    AddObject(result->FUqName, result);
    if (ta) {
        AppendGlazingRow(*ta, result, glzTypeAll);
        ta->SortOn(QStringLiteral("Name"));
    }
    return result;
}

// Loads the whole custom table, adds the columns it lacks, updates or appends the one row, and
// writes everything back. The rows already there are thus carried along, and saving the same
// identifier twice gives one row.
void TGlazingList::SaveToGlazingLibrary(const TGlazing *glz, int /*srcType*/)
{
    if (!glz)
        return;
    const QString fileName = GetCustomFilename();
    if (fileName.isEmpty())
        return;

    TMemTable ta;
    const auto load = [&ta](const QString &name, const TMemTableCsvFormat &format) {
        if (!ta.LoadFromFile(name, format))
            throw EMemTableError(ta.LastError());
    };
    // Remembered for the end of the method, where it decides between making a backup and creating
    // the folder.
    const bool customExists = QFileInfo::exists(fileName);
    if (customExists) {
        load(fileName, GL4Format());
    } else {
        // The older custom table, when there is one: only the name part is
        // changed, so a folder whose name holds "GL4" is left alone.
        const QFileInfo fi(fileName);
        QString base = fi.fileName();
        base.replace(base.indexOf(QLatin1String("GL4")), 3, QStringLiteral("GL3"));
        const QString gl3Name = fi.path() + QLatin1Char('/') + base;
        if (QFileInfo::exists(gl3Name)) {
            load(gl3Name, GL3Format());
        } else if (QFileInfo::exists(FMainFolder + kMainTableName)) {
            // The main table is loaded only for its columns. Its rows are dropped at once, or they
            // would be copied into the custom table.
            load(FMainFolder + kMainTableName, GL4Format());
            ta.EmptyTable();
        }
    }
    // Still closed if none of the files above exists; the table then starts without rows and gets
    // its columns from the steps below.
    if (!ta.Active())
        ta.Open();

    const QStringList codes = LangCodes();
    // Adds a column only if it is absent. The FieldByName calls further down count on this, above
    // all for the display columns of languages that an older file does not have.
    const auto ensure = [&ta](const QString &name, TFieldType type) {
        if (!ta.FindField(name))
            MemTableAddField(ta, name, type, type == TFieldType::ftString ? 255 : 0);
    };
    ensure(QStringLiteral("uqid"), TFieldType::ftString);
    for (const QString &code : codes)
        ensure(QStringLiteral("display-") + code, TFieldType::ftString);
    for (const char *name : {"Gg", "Gp", "U", "TLum", "RLum"})
        ensure(QString::fromLatin1(name), TFieldType::ftFloat);
    for (const char *name : {"GlzType", "srcType", "idNorme"})
        ensure(QString::fromLatin1(name), TFieldType::ftInteger);
    ensure(QStringLiteral("Supplier"), TFieldType::ftString);
    ensure(QStringLiteral("Norme"), TFieldType::ftString);
    ensure(QStringLiteral("NbGlz"), TFieldType::ftInteger);
    ensure(QStringLiteral("Gas"), TFieldType::ftString);
    ensure(QStringLiteral("Qi"), TFieldType::ftFloat);
    ensure(QStringLiteral("thick"), TFieldType::ftFloat);

    // The file holds identifiers without braces, so they are removed both for the search and for a
    // new row.
    const QString uqid = RemoveGUIDBraces(glz->FUqName);
    if (ta.Locate(QStringLiteral("uqid"), uqid, loCaseInsensitive)) {
        ta.Edit();
    } else {
        ta.Append();
        ta.FieldByName(QStringLiteral("uqid"))->SetAsString(uqid);
    }
    for (int i = 0; i < codes.size(); ++i)
        ta.FieldByName(QStringLiteral("display-") + codes[i])->SetAsString(glz->GetTranslatedName(i));
    ta.FieldByName(QStringLiteral("Gg"))->SetAsFloat(glz->FData.Gg);
    ta.FieldByName(QStringLiteral("Gp"))->SetAsFloat(glz->FData.Gp);
    ta.FieldByName(QStringLiteral("U"))->SetAsFloat(glz->FData.Kie);
    ta.FieldByName(QStringLiteral("TLum"))->SetAsFloat(glz->FData.TLum);
    ta.FieldByName(QStringLiteral("RLum"))->SetAsFloat(glz->FData.RLum);
    ta.FieldByName(QStringLiteral("GlzType"))->SetAsInteger(glz->FData.Type_GLZ);
    ta.FieldByName(QStringLiteral("srcType"))->SetAsInteger(glz->FsrcType);
    ta.FieldByName(QStringLiteral("idNorme"))->SetAsInteger(glz->FIdNorme);
    ta.FieldByName(QStringLiteral("Supplier"))->SetAsString(glz->FSupplier);
    // The text is stored beside the number so that a later load can register both again.
    ta.FieldByName(QStringLiteral("Norme"))->SetAsString(Norme(glz->FIdNorme));
    ta.FieldByName(QStringLiteral("NbGlz"))->SetAsInteger(glz->FNbGlz);
    ta.FieldByName(QStringLiteral("Gas"))->SetAsString(glz->FGas);
    ta.FieldByName(QStringLiteral("Qi"))->SetAsFloat(glz->FData.Qi);
    ta.FieldByName(QStringLiteral("thick"))->SetAsFloat(glz->FData.Thick);
    ta.Post();

    if (customExists) {
        const QString bak = fileName + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so the previous backup has to go first. The copy is made
        // before the table is written, and a failure here leaves the custom table untouched.
        QFile::remove(bak);
        if (!QFile::copy(fileName, bak))
            throw EFileError(QStringLiteral("Cannot copy file \"%1\" to \"%2\"").arg(fileName, bak));
    } else if (!QDir().mkpath(QFileInfo(fileName).path())) {
        throw EFileError(QStringLiteral("Cannot create folder \"%1\"").arg(QFileInfo(fileName).path()));
    }
    // Written as GL4 even when the rows came from a GL3 file. From then on customs.GL4 exists, and
    // customs.GL3 is no longer read.
    if (!ta.SaveToFile(fileName, GL4Format()))
        throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(fileName));
}

// A number already listed keeps its text, so the two entries set in the constructor are not
// replaced by what a table says.
void TGlazingList::AddNormeIfMissing(int id, const QString &text)
{
    const QString key = QString::number(id);
    for (const QString &line : FNormes)
        if (line.section(QLatin1Char('='), 0, 0) == key)
            return;
    FNormes << key + QLatin1Char('=') + text;
}

QString TGlazingList::Norme(int id) const
{
    const QString key = QString::number(id);
    for (const QString &line : FNormes) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Cuts at the first "=", so the text itself may contain more of them. Norme(1) gives
        // "EN673/EN410".
        if (eq >= 0 && line.left(eq) == key)
            return line.mid(eq + 1);
    }
    return QStringLiteral("unk");
}

TGlazing *TGlazingList::SearchGlazingDlg(TGlazing *srcGlz, int srcType)
{
    return gSearchGlazingFunc ? gSearchGlazingFunc(*this, srcGlz, srcType) : nullptr;
}

void TGlazingList::SetSearchGlazingFunc(TSearchGlazingFunc func)
{
    // One function serves all lists. Passing an empty one removes the dialog, and searches answer
    // nullptr again.
    gSearchGlazingFunc = std::move(func);
}

// ---------------------------------------------------------------------------
// The central glazings table

namespace
{

// Shared by appending and updating, so both fill the same columns. The caller must have put the
// table into append or edit mode, and posts the row afterwards.
void SetGlazingRowFields(TMemTable &ta, const TGlazingList &list, const TGlazing *glz)
{
    const int bits = glz->FData.Type_GLZ;
    SetField(ta, QStringLiteral("Name"), glz->GetTranslatedName(list.ActiveLang()));
    SetField(ta, QStringLiteral("U"), glz->FData.Kie);
    SetField(ta, QStringLiteral("Gg"), glz->FData.Gg);
    SetField(ta, QStringLiteral("Gp"), glz->FData.Gp);
    SetField(ta, QStringLiteral("TLum"), glz->FData.TLum);
    // These three keep the bit's own value, while the TGLZ columns below hold plain booleans. A
    // type of 5 gives 1, 0, 4 here and true, false, true there.
    SetField(ta, QStringLiteral("Type_GLZ1"), bits & 1);
    SetField(ta, QStringLiteral("Type_GLZ2"), bits & 2);
    SetField(ta, QStringLiteral("Type_GLZ4"), bits & 4);
    SetField(ta, QStringLiteral("SrcType"), glz->FsrcType);
    // Stored with braces, unlike in the table files; UpdateGlazingRow searches for it in this
    // form.
    SetField(ta, QStringLiteral("uqId"), glz->FUqName);
    // The object's address as a number, by which translateGlazingDataset finds the glazing of a
    // row. It is valid only as long as the glazing lives.
    SetField(ta, QStringLiteral("ObjRef"), qint64(reinterpret_cast<quintptr>(glz)));
    // Only origin code 8 leaves a row unlocked.
    SetField(ta, QStringLiteral("Locked"), glz->FsrcType != 8);
    SetField(ta, QStringLiteral("idNorme"), glz->FIdNorme);
    SetField(ta, QStringLiteral("TGLZ1"), (bits & 1) != 0);
    SetField(ta, QStringLiteral("TGLZ2"), (bits & 2) != 0);
    SetField(ta, QStringLiteral("TGLZ4"), (bits & 4) != 0);
    SetField(ta, QStringLiteral("Supplier"), glz->FSupplier);
    SetField(ta, QStringLiteral("Norme"), list.Norme(glz->FIdNorme));
    SetField(ta, QStringLiteral("NbGlz"), glz->FNbGlz);
    SetField(ta, QStringLiteral("Gas"), glz->FGas);
    SetField(ta, QStringLiteral("Qi"), glz->FData.Qi);
    SetField(ta, QStringLiteral("thick"), glz->FData.Thick);
    SetField(ta, QStringLiteral("ref"), QString());
    SetField(ta, QStringLiteral("Rlum"), glz->FData.RLum);
}

} // namespace

void TGlazingList::AppendGlazingRow(TMemTable &ta, const TGlazing *glz, int filter)
{
    // One shared kind bit is enough to pass: type 5 passes filter 4, type 2 does not. A glazing of
    // type 0 is left out even with glzTypeAll.
    if (!glz || (glz->FData.Type_GLZ & filter) == 0)
        return;
    if (!ta.Active())
        ta.Open();
    ta.Append();
    SetGlazingRowFields(ta, *this, glz);
    ta.Post();
}

void TGlazingList::UpdateGlazingRow(TMemTable &ta, const TGlazing *glz)
{
    if (!glz || !ta.Active())
        return;
    // A glazing without a row, for instance one left out by the filter when the table was filled,
    // is passed over and not added.
    if (!ta.Locate(QStringLiteral("uqId"), glz->FUqName, loCaseInsensitive))
        return;
    ta.Edit();
    SetGlazingRowFields(ta, *this, glz);
    ta.Post();
}

void TGlazingList::fillDataSet(TMemTable &ta, int filter)
{
    if (!ta.Active())
        ta.Open();
    ta.EmptyTable();
    // Controls stay off while rows are added, and sorting is done once at the end, since
    // AppendGlazingRow does not sort.
    ta.DisableControls();
    for (const auto &item : FItems)
        AppendGlazingRow(ta, item.second, filter);
    ta.EnableControls();
    ta.SortOn(QStringLiteral("Name"));
}

void TGlazingList::translateGlazingDataset(TMemTable *ta)
{
    if (!ta || !ta->Active())
        return;
    const TMemField *objField = ta->FieldByName(QStringLiteral("objref"));
    TMemField *nameField = ta->FieldByName(QStringLiteral("name"));
    const int objIndex = objField->Index();
    const bool filtered = ta->Filtered();
    // Rows hidden by the filter need their new name too. The former state is put back at the end.
    ta->SetFiltered(false);
    // Renaming moves rows in a table sorted on names: collect first.
    QList<qint64> refs;
    for (int i = 0; i < ta->TotalRecordCount(); ++i)
        refs << ta->PhysicalRecord(i).Value(objIndex).toLongLong();
    const int lang = ActiveLang();
    for (const qint64 ref : refs) {
        // Only references to glazings of this list are followed.
        const int idx = [this, ref] {
            for (int i = 0; i < FItems.size(); ++i)
                if (qint64(reinterpret_cast<quintptr>(FItems[i].second)) == ref)
                    return i;
            return -1;
        }();
        // Searched anew for each reference, because posting the previous name may have moved the
        // rows.
        if (idx < 0 || !ta->Locate(objIndex, ref))
            continue;
        const QString name = FItems[idx].second->GetTranslatedName(lang);
        if (nameField->AsString() != name) {
            ta->Edit();
            nameField->SetAsString(name);
            ta->Post();
        }
    }
    ta->SetFiltered(filtered);
}

// Each BEGIN line hands the stream to the TGlazing constructor, which reads through that block's
// own END. An END seen by this loop is therefore the one that closes the whole section.
int TGlazingList::loadFromProjectFile(QTextStream &file, TMemTable *ta)
{
    FGlazingErrorinProject.clear();
    while (!file.atEnd()) {
        const QString line = file.readLine().trimmed();
        const QString first = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
        if (first == QLatin1String("END"))
            break;
        if (first != QLatin1String("BEGIN"))
            continue;
        // Everything after the first word, with repeated blanks skipped: "BEGIN  {id}" gives
        // "{id}". It is cut from the original line, so its case is kept.
        QString name = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
        auto glz = std::make_unique<TGlazing>(this, file, name);
        if (name.isEmpty())
            continue; // the library keeps its own (or the block named nothing)
        // Reaching this with a known identifier means that the block supplied a thickness the
        // library glazing did not have.
        const int idx = IndexOf(glz->FUqName);
        if (idx >= 0) {
            // Replaced in place: spacers and table rows keep pointing at the
            // same object.
            TGlazing *existing = FItems[idx].second;
            existing->AssignValues(*glz);
            existing->FParent = this;
            if (ta)
                UpdateGlazingRow(*ta, existing);
        } else {
            TGlazing *added = glz.release();
            AddObject(added->FUqName, added);
            if (ta)
                AppendGlazingRow(*ta, added, glzTypeAll);
        }
    }
    if (ta && ta->Active())
        ta->SortOn(QStringLiteral("Name"));
    return 0;
}

// ---------------------------------------------------------------------------

void DefineGlazingsTableFields(TMemTable &ta)
{
    // The names must match those used in SetGlazingRowFields, which skips unknown columns without
    // an error.
    const auto def = [](const char *name, TFieldType type, int size = 0, const QString &label = QString()) {
        TMemFieldDef d;
        d.Name = QString::fromLatin1(name);
        d.DataType = type;
        d.Size = size;
        d.DisplayLabel = label;
        return d;
    };
    const TFieldType F = TFieldType::ftFloat, I = TFieldType::ftInteger, S = TFieldType::ftString,
                     B = TFieldType::ftBoolean;
    // A width of 40 holds a GUID with braces, 36 + 2 = 38 characters. ObjRef is a large integer
    // because it has to hold a 64-bit address.
    ta.SetFieldDefs({
        def("Name", S, 255, QStringLiteral("Nom")),
        def("U", F),
        def("Gg", F),
        def("Gp", F),
        def("TLum", F),
        def("Type_GLZ1", I),
        def("Type_GLZ2", I),
        def("Type_GLZ4", I),
        def("SrcType", I),
        def("uqId", S, 40),
        def("ObjRef", TFieldType::ftLargeint),
        def("Locked", B, 0, QStringLiteral("Verrouillé")),
        def("idNorme", I),
        def("TGLZ1", B),
        def("TGLZ2", B),
        def("TGLZ4", B),
        def("Supplier", S, 255),
        def("Norme", S, 255),
        def("NbGlz", I),
        def("Gas", S, 255),
        def("Qi", F),
        def("thick", F),
        def("ref", S, 255),
        def("Rlum", F),
    });
}

bool LoadGlazingTables(TGlazingList &list, TMemTable *ta)
{
    list.Clear();
    const QString folder = list.MainFolder();
    // Loaded first so that its glazings win over the same identifiers in the other tables.
    bool result = list.loadFromGL4(folder + kMainTableName, false);
    // An empty path would make QDir list the current working directory.
    if (!folder.isEmpty()) {
        const QStringList others =
            QDir(folder).entryList({QStringLiteral("*.GL4")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        // In the loop the load stands left of &&, so each file is read even after an earlier one
        // answered false.
        for (const QString &name : others) {
            if (name.compare(kMainTableName, Qt::CaseInsensitive) == 0 ||
                TGlazingList::isCustomFilename(name))
                continue;
            // GL4 tables are in the glazing stream format whatever their
            // origin: reading them as ANSI would garble accented names.
            result = list.loadFromGL4(folder + name, false) && result;
        }
    }
    const QString custom = list.GetCustomFilename();
    if (!custom.isEmpty()) {
        // The fallback swaps the last three characters, turning customs.GL4 into customs.GL3. If
        // that file is missing as well, the load answers true and the result is unchanged.
        if (QFileInfo::exists(custom))
            result = list.loadFromGL4(custom, false) && result;
        else
            result =
                list.loadFromGL3(custom.left(custom.size() - 3) + QStringLiteral("GL3"), false) && result;
    }
    // Sorting waits until all files are in, since loadFromGLx relies on new glazings standing at
    // the end of the list.
    list.Sort();
    if (ta)
        list.fillDataSet(*ta, glzTypeAll);
    return result;
}

void SetAppGlazingList(TGlazingList *list)
{
    gAppGlazingList = list;
}

TGlazingList *AppGlazingList()
{
    return gAppGlazingList;
}

TGlazing *FindGlazingByName(const QString &name)
{
    // Searches identifiers only; display names are not considered here.
    return gAppGlazingList ? gAppGlazingList->FindByName(name, false) : nullptr;
}
