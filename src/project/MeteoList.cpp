/*
 * Keeps a list of climate stations and moves them between memory and INI station files, binary MET
 * files, project files and CSV tables. A reader builds a TMeteo, checks it against the stations
 * already listed, and then adds it, replaces the listed one or drops it. The list owns its
 * stations through unique pointers, so sorting or growing it leaves pointers to them valid while
 * their indices change. A station refers to its source file by an index into a table of file
 * names. The MET reader and writer share the record offsets and helpers below.
 */
#include "project/Meteos.h"

#include "common/Ciphers.h"
#include "common/Digests.h"
#include "common/Extended80.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/Win1252.h"
#include "materials/Mathematique.h"
#include "project/PathCase.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace
{

// This section holds the format version of a station file and is skipped when its sections are
// read as stations.
const QString kVersionSection = QStringLiteral("*version*");

// Successive "%s" of a message replaced by the arguments.
QString formatS(QString Text, const QStringList &Args)
{
    // The search resumes behind the inserted text, so a "%s" inside a file name is not taken for
    // the next placeholder. With a match at 12 and an argument of 5 characters it goes on at 17.
    qsizetype from = 0;
    for (const QString &a : Args) {
        const qsizetype at = Text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        Text.replace(at, 2, a);
        from = at + a.size();
    }
    return Text;
}

QString exceptionText(const std::exception &E)
{
    // These error classes carry their message as a QString, which is taken directly; other
    // exceptions offer only the bytes of what(), read as UTF-8.
    if (const auto *e = dynamic_cast<const EIniFileError *>(&E))
        return e->message();
    if (const auto *e = dynamic_cast<const EConvertError *>(&E))
        return e->message();
    if (const auto *e = dynamic_cast<const EFileError *>(&E))
        return e->message();
    return QString::fromUtf8(E.what());
}

// --- MET records -----------------------------------------------------------

// Offsets inside one record.
enum : int {
    // The offsets are running sums of packed field sizes: the id takes 37 bytes, the station name
    // 81 (37 + 81 = 118), the short name 6 (118 + 6 = 124). A real takes 10 bytes and twelve
    // months 120, as in 199 + 120 = 319. Changing one size shifts what follows and breaks existing
    // files.
    recId = 0,
    recStation = 37,
    recAbv = 118,
    recDataPresent = 124,
    recIRef = 125,
    recIHumRef = 129,
    recICountry = 133,
    recIState = 137,
    recIClimRegion = 141,
    recISituation = 145,
    recLatitude = 149,
    recLongitude = 159,
    recAltitude = 169,
    recTeMin = 179,
    recTeAvr = 189,
    recTeMth = 199,
    recGHMth = 319,
    recGSMth = 439,
    recGEMth = 559,
    recGNMth = 679,
    recGWMth = 799,
    recHumTeMin = 919,
    recHumTeMin2 = 929,
    recHumTeMth = 939,
    recHumRelHum = 1059,
};
// Guards the layout at compile time: the last block of twelve reals must end exactly at the record
// size, 1059 + 120 = 1179.
static_assert(recHumRelHum + 120 == MetRecordSize);

// Assembles the bytes from the highest down, lowest byte first in the file, so the result does not
// depend on the machine's byte order or on alignment; fields start at odd offsets such as 125. The
// bytes 01 02 00 00 give 513.
int32_t readInt32(const char *P)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(P[i]);
    return int32_t(v);
}

// The counterpart of readInt32. Shifting an unsigned copy keeps negative values well defined, so
// -1, the index of an absent text, becomes four FF bytes.
void writeInt32(char *P, int32_t Value)
{
    const uint32_t v = uint32_t(Value);
    for (int i = 0; i < 4; ++i)
        P[i] = char((v >> (8 * i)) & 0xFF);
}

// A length byte, then at most Size - 1 characters.
QString readShortString(const char *P, int Size)
{
    // Going through uint8_t keeps lengths above 127 positive, and the cap keeps a damaged length
    // byte from reading into the next field: with Size 6, a stored 200 yields 5 characters.
    const int len = std::min(int(uint8_t(P[0])), Size - 1);
    return Win1252::toUnicode(P + 1, len);
}

void writeShortString(char *P, int Size, const QString &Text)
{
    // Cuts after the conversion, because the field limit counts bytes; the length byte takes the
    // remaining place. The unused tail keeps what the caller put there, zeros in saveToMETFile.
    const QByteArray b = Win1252::fromUnicode(Text).left(Size - 1);
    P[0] = char(b.size());
    std::memcpy(P + 1, b.constData(), size_t(b.size()));
}

double readReal(const char *P)
{
    return Extended80::ToDouble(reinterpret_cast<const unsigned char *>(P));
}

void writeReal(char *P, double Value)
{
    Extended80::FromDouble(Value, reinterpret_cast<unsigned char *>(P));
}

void readMonths(const char *P, TMeteoMonthly &A)
{
    // Months are counted from 1, so element 0 has no counterpart in the file and is set to 0.
    // March, m = 3, is read 20 bytes into the block.
    A.fill(0);
    for (int m = 1; m <= 12; ++m)
        A[size_t(m)] = readReal(P + (m - 1) * Extended80::Size);
}

void writeMonths(char *P, const TMeteoMonthly &A)
{
    for (int m = 1; m <= 12; ++m)
        writeReal(P + (m - 1) * Extended80::Size, A[size_t(m)]);
}

// The string table of a MET file being written.
class TStringTable
{
  public:
    // Returns the index under which a record refers to the text, storing equal texts once: adding
    // "CH", "FR" and "CH" again gives 0, 1 and 0. Blank texts give -1 and take no place, since an
    // empty entry would read as the end of the table.
    int add(const QString &Text)
    {
        const QString t = TrimBlanks(Text);
        if (t.isEmpty())
            return -1;
        const qsizetype i = FTexts.indexOf(t);
        if (i >= 0)
            return int(i);
        FTexts.append(t);
        return int(FTexts.size() - 1);
    }
    QByteArray bytes() const
    {
        QByteArray out;
        for (const QString &t : FTexts) {
            // A zero byte inside a text would end the table early on reading.
            QByteArray b = Win1252::fromUnicode(t);
            b.replace('\0', '?');
            out.append(b);
            out.append('\0');
        }
        // The extra zero forms an empty text, which ParseMetBody takes as the end of the table.
        out.append('\0');
        return out;
    }

  private:
    QStringList FTexts;
};

} // namespace

// Both directions of the MET format derive their key here, so a change would make existing
// enciphered files unreadable.
QByteArray MetCipherKey(const QString &CipherText)
{
    return MD5OfString(CipherText, 0);
}

// ---------------------------------------------------------------------------

TMeteoList::TMeteoList(const QString &MainFolder, const QString &CustFolder, TTranslateCLMFunc Translate)
    : Translate(std::move(Translate)), FMainFolder(IncludeTrailingPathDelimiter(MainFolder)),
      FCustFolder(IncludeTrailingPathDelimiter(CustFolder))
{
}

TMeteoList::~TMeteoList() = default;

QString TMeteoList::Tr(const QString &Ident, const QString &Default) const
{
    // Without a translation function the built-in text is used, so messages work in a list created
    // without one.
    return Translate ? Translate(Ident, Default) : Default;
}

TMeteo *TMeteoList::GetMeteo(int Index) const
{
    // Accepts the -1 of a failed index search, which lets GetMeteoById pass its result straight on
    // and return null for an unknown id.
    if (Index < 0 || Index >= count())
        return nullptr;
    return FList[size_t(Index)].Meteo.get();
}

// Compares the ids copied into the entries, not those inside the stations. A station whose id was
// edited is therefore found under its new id only after UpdateMeteo has refreshed the entry.
int TMeteoList::IndexOfStationId(const QString &Id) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].Id.compare(Id, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TMeteoList::IndexOfStationName(const QString &Name) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].Meteo->station().compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TMeteo *TMeteoList::GetMeteoById(const QString &Id) const
{
    return GetMeteo(IndexOfStationId(Id));
}

// Needs both the name and the reference to match, so stations of the same name from different
// sources can be told apart. The first match in list order wins.
TMeteo *TMeteoList::GetMeteoByName(const QString &Name, const QString &Reference) const
{
    for (const TEntry &e : FList)
        if (e.Meteo->station().compare(Name, Qt::CaseInsensitive) == 0 &&
            e.Meteo->MReference().reference.compare(Reference, Qt::CaseInsensitive) == 0)
            return e.Meteo.get();
    return nullptr;
}

// Registers a country once and returns its index, or -1 for a blank name. The comparison is
// case-sensitive, so two spellings become two entries.
int TMeteoList::AddCountry(const QString &Country)
{
    const QString c = TrimBlanks(Country);
    if (c.isEmpty())
        return -1;
    const qsizetype i = FCountries.indexOf(c);
    if (i >= 0)
        return int(i);
    FCountries.append(c);
    return int(FCountries.size() - 1);
}

// Returns the existing index for a known name, which then keeps the kind it was first registered
// with. Names are appended without reordering, so indices held by stations stay valid until clear.
int TMeteoList::AddFileName(const QString &FileName, int Kind)
{
    for (size_t i = 0; i < FFileNames.size(); ++i)
        if (FFileNames[i].Name == FileName)
            return int(i);
    FFileNames.push_back({FileName, Kind});
    return int(FFileNames.size() - 1);
}

QString TMeteoList::GetFileName(int Index) const
{
    if (Index >= 0 && Index < int(FFileNames.size()))
        return FFileNames[size_t(Index)].Name;
    // Index -1, given to stations taken from a project, ends up here, as does one out of range:
    // their file is the user's own in the custom folder.
    return FCustFolder + QStringLiteral("custom.CLM");
}

// Takes ownership of the station. It neither looks for a duplicate id nor sorts, so callers must
// have checked the id beforehand.
void TMeteoList::Append(TMeteo *Meteo)
{
    Meteo->FParentList = this;
    FList.push_back({Meteo->MeteoId(), std::unique_ptr<TMeteo>(Meteo)});
    AddCountry(Meteo->Country());
}

// Takes ownership only on success; after false the station still belongs to the caller. Null, a
// station already in the list and an id already in use are refused. The station is listed before
// it is saved, so if saving throws, the list already owns it and the caller must not delete it.
bool TMeteoList::AddMeteo(TMeteo *Meteo)
{
    if (!Meteo)
        return false;
    Meteo->FParentList = this;
    for (const TEntry &e : FList)
        if (e.Meteo.get() == Meteo)
            return false;
    if (IndexOfStationId(Meteo->MeteoId()) >= 0)
        return false;
    Append(Meteo);
    sort();
    Meteo->SaveToIniFile();
    return true;
}

// For a station edited in place: it must already be in the list, else nothing is saved and false
// comes back.
bool TMeteoList::UpdateMeteo(TMeteo *Meteo)
{
    if (!Meteo)
        return false;
    auto it =
        std::find_if(FList.begin(), FList.end(), [&](const TEntry &e) { return e.Meteo.get() == Meteo; });
    if (it == FList.end())
        return false;
    Meteo->FParentList = this;
    // An edit may have changed the id the entry is kept under.
    it->Id = Meteo->MeteoId();
    // The entry is updated before sorting, because sorting moves entries and the iterator would
    // then point at another station.
    AddCountry(Meteo->Country());
    sort();
    Meteo->SaveToIniFile();
    return true;
}

// Removes the station from memory only, leaving its file alone, unlike DeleteMeteo. An index out
// of range or a station in use is silently ignored.
void TMeteoList::Delete(int Index)
{
    if (Index < 0 || Index >= count() || MeteoHost().MeteoInUse(GetMeteo(Index)))
        return;
    FList.erase(FList.begin() + Index);
}

bool TMeteoList::DeleteMeteo(TMeteo *Meteo)
{
    if (!Meteo || MeteoHost().MeteoInUse(Meteo))
        return false;
    auto it =
        std::find_if(FList.begin(), FList.end(), [&](const TEntry &e) { return e.Meteo.get() == Meteo; });
    if (it == FList.end())
        return false;
    // The file comes first because erasing the entry destroys the station. If this throws, the
    // station remains in the list.
    Meteo->DeleteFromIniFile();
    FList.erase(it);
    return true;
}

// Dropping the file names together with the stations is consistent, since the stations holding
// indices into them go too. The countries are kept.
void TMeteoList::clear()
{
    FList.clear();
    FFileNames.clear();
}

void TMeteoList::sort()
{
    // Orders by station name regardless of case, following the locale's rules. Being stable, it
    // leaves stations of equal name in their previous order.
    std::stable_sort(FList.begin(), FList.end(), [](const TEntry &a, const TEntry &b) {
        return QString::localeAwareCompare(a.Meteo->station().toLower(), b.Meteo->station().toLower()) < 0;
    });
}

// ---------------------------------------------------------------------------
// Station files (INI)

bool TMeteoList::loadFromIniFile(const QString &FileName, QStringList *Comments, bool &AtLeastOneAdded)
{
    // Set before anything can fail, so the caller gets a defined answer on each exit. It is
    // separate from the result: a file can add stations and still return false because another
    // section was unreadable or differed.
    AtLeastOneAdded = false;
    bool result = true;
    const auto comment = [&](const QString &Text) {
        if (Comments)
            Comments->append(Text);
    };
    try {
        const int fileIndex = AddFileName(FileName, MeteoFileKindCLM);
        TMemIniFileEx ini(FileName);
        const QStringList sections = ini.Sections();
        const QString versionText =
            TrimBlanks(ini.ReadString(kVersionSection, QStringLiteral("version"), QString()));
        // A file without a version entry counts as version 1 and is rewritten below. An entry that
        // is no integer throws to the outer handler, which abandons the file.
        int version = 1;
        if (!versionText.isEmpty()) {
            bool ok = false;
            version = versionText.toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(versionText));
        }
        if (sections.isEmpty()) {
            comment(formatS(Tr(QStringLiteral("MeteoReadEmpty"),
                               QStringLiteral("Le fichier \"%s\" est vide ou incompréhensible")),
                            {FileName}));
            return false;
        }

        // Every station read from a version-1 file, for its rewrite.
        std::vector<const TMeteo *> rewrite;
        // Keeps stations that were not listed alive until the rewrite, since the rewrite list
        // holds plain pointers to them.
        std::vector<std::unique_ptr<TMeteo>> notKept;
        for (const QString &section : sections) {
            if (section.compare(kVersionSection, Qt::CaseInsensitive) == 0)
                continue;
            auto meteo = std::make_unique<TMeteo>(this, fileIndex);
            try {
                bool idCreated = false;
                meteo->ReadFromIniFile(ini, section, version, idCreated);
                // An id made up during reading cannot match anything listed, so such a station is
                // looked up by name instead.
                const int listed =
                    idCreated ? IndexOfStationName(meteo->station()) : IndexOfStationId(meteo->MeteoId());
                if (listed >= 0) {
                    const TMeteo *other = GetMeteo(listed);
                    // The listed station wins; differing monthly data is only reported through the
                    // result.
                    if (!other->SameMonthlyData(*meteo))
                        result = false;
                    else if (idCreated)
                        // Same station under its listed id, so that the
                        // rewritten file matches it again next time.
                        meteo->SetMeteoId(other->MeteoId());
                    if (version < 2)
                        rewrite.push_back(meteo.get());
                    notKept.push_back(std::move(meteo));
                } else {
                    TMeteo *m = meteo.release();
                    Append(m);
                    AtLeastOneAdded = true;
                    if (version < 2)
                        rewrite.push_back(m);
                }
            } catch (const std::exception &) {
                result = false;
                comment(
                    formatS(Tr(QStringLiteral("MeteoDataError"),
                               QStringLiteral("Erreur de donnée sur le fichier \"%s\" pour l'élément %s")),
                            {FileName, section}));
            }
        }

        const QString backup = FileName + QStringLiteral(".old");
        // The conditions run left to right, so the rename comes last. Remove returns false when
        // there was no earlier backup, hence the second test; a backup that exists but cannot be
        // removed stops the rewrite and leaves the file as it was.
        if (version < 2 && (QFile::remove(backup) || !QFile::exists(backup)) &&
            QFile::rename(FileName, backup)) {
            // Only once the user's file is safe as a backup: a section that
            // did not read is not rewritten.
            ini.Clear();
            ini.WriteInteger(kVersionSection, QStringLiteral("version"), 2);
            for (const TMeteo *m : rewrite)
                m->WriteToIniFile(ini);
            ini.UpdateFile();
        }
    } catch (const std::exception &e) {
        result = false;
        comment(Tr(QStringLiteral("MeteoReadException"),
                   QStringLiteral("Erreur grave de lecture sur le fichier \"")) +
                FileName + QStringLiteral("\" : ") + exceptionText(e));
    }
    return result;
}

// ---------------------------------------------------------------------------
// MET files

bool TMeteoList::LoadFromMETFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(MetHeaderSize);
    if (header.size() < MetHeaderSize)
        return false;
    // The version digits first, then the magic.
    const QByteArray versionDigits = header.mid(3, 3);
    bool versionOk = false;
    const int version = versionDigits.toInt(&versionOk);
    if (!versionOk || version != 1 || header.left(3) != "MET")
        return false;
    // The header holds "MET" in bytes 0 to 2, the version digits in 3 to 5, the table length in 6
    // to 9 and the cipher flag in 10. The length refers to the plain body, so it is checked after
    // deciphering.
    const int32_t tableLength = readInt32(header.constData() + 6);
    const bool enciphered = header[10] != 0;

    QByteArray body = f.readAll();
    f.close();
    if (enciphered) {
        const QString keyText = MeteoHost().MetCipherText();
        if (keyText.isEmpty() || body.size() < 4)
            return false;
        // An enciphered body starts with its plain length. Whatever deciphering yields beyond it
        // is cut off, so that surplus bytes are not counted towards a record.
        const int32_t plainLength = readInt32(body.constData());
        QBuffer source(&body);
        QByteArray plain;
        QBuffer dest(&plain);
        try {
            source.open(QIODevice::ReadOnly);
            dest.open(QIODevice::WriteOnly);
            AESDecryptStreamSized(source, dest, MetCipherKey(keyText));
        } catch (const std::exception &) {
            return false;
        }
        if (plainLength < 0 || plainLength > plain.size())
            return false;
        plain.truncate(plainLength);
        body = plain;
    }
    return ParseMetBody(body, tableLength, enciphered, FileName);
}

bool TMeteoList::ParseMetBody(const QByteArray &Body, int TableLength, bool Enciphered,
                              const QString &FileName)
{
    // Rejects a length that would place the first record outside the body.
    if (TableLength < 0 || TableLength > Body.size())
        return false;

    QStringList table;
    for (qsizetype pos = 0; pos < TableLength;) {
        qsizetype end = Body.indexOf('\0', pos);
        // A text without its zero byte is ended at the table's limit, so the search cannot run on
        // into the records.
        if (end < 0 || end > TableLength)
            end = TableLength;
        if (end == pos)
            break;
        table.append(Win1252::toUnicode(Body.constData() + pos, end - pos));
        pos = end + 1;
    }
    const auto text = [&](const char *P) {
        const int32_t i = readInt32(P);
        // Index -1 stands for an absent text and, like an index past the table, gives an empty
        // string.
        return i >= 0 && i < table.size() ? table[i] : QString();
    };

    const int fileIndex = AddFileName(FileName, MeteoFileKindMET);
    // Records start at the stated table length, wherever the text loop stopped. An incomplete
    // record at the end is ignored.
    for (qsizetype pos = TableLength; Body.size() - pos >= MetRecordSize; pos += MetRecordSize) {
        const char *r = Body.constData() + pos;
        auto meteo = std::make_unique<TMeteo>(this, fileIndex);
        meteo->FMeteoId = readShortString(r + recId, 37);
        meteo->FStation = readShortString(r + recStation, 81);
        meteo->FStationAbv = readShortString(r + recAbv, 6);
        meteo->FReference = TextToMetReference(text(r + recIRef));

        const int listed = IndexOfStationId(meteo->FMeteoId);
        // Only a higher version replaces a listed station: with version 3 listed, a record of
        // version 3 or 2 is skipped and one of version 4 is taken.
        if (listed >= 0 && GetMeteo(listed)->MReference().Version >= meteo->FReference.Version)
            continue;

        // Stations from an enciphered file are marked as not to be saved in a project.
        meteo->FCanSaveInProject = !Enciphered;
        meteo->FDataPresent = TMetDataDescs::All();
        meteo->FHumRef = TextToMetReference(text(r + recIHumRef));
        meteo->FCountry = text(r + recICountry);
        meteo->FState = text(r + recIState);
        meteo->FClimRegion = text(r + recIClimRegion);
        meteo->FSituation = text(r + recISituation);
        meteo->FLatitude = readReal(r + recLatitude);
        meteo->FLongitude = readReal(r + recLongitude);
        meteo->FAltitude = readReal(r + recAltitude);
        TMonthlyCli &d = meteo->FData;
        d.Te_min = readReal(r + recTeMin);
        d.Te_avr = readReal(r + recTeAvr);
        readMonths(r + recTeMth, d.Te_Mth);
        readMonths(r + recGHMth, d.GH_Mth);
        readMonths(r + recGSMth, d.GS_Mth);
        readMonths(r + recGEMth, d.GE_Mth);
        readMonths(r + recGNMth, d.GN_Mth);
        readMonths(r + recGWMth, d.GW_Mth);
        d.HumTeMin = readReal(r + recHumTeMin);
        d.HumTeMin2 = readReal(r + recHumTeMin2);
        readMonths(r + recHumTeMth, d.HumTeMth);
        readMonths(r + recHumRelHum, d.HumRelHum);
        meteo->FLevel = 0;

        if (listed >= 0) {
            // A newer record of a listed station replaces it in place, so
            // that the id stays unique and pointers to it stay valid.
            TMeteo *old = GetMeteo(listed);
            *old = *meteo;
            AddCountry(old->Country());
        } else {
            Append(meteo.release());
        }
    }
    return true;
}

bool TMeteoList::saveToMETFile(const QString &FileName, bool Enciphered) const
{
    try {
        TStringTable table;
        QByteArray records;
        records.reserve(qsizetype(FList.size()) * MetRecordSize);
        for (const TEntry &e : FList) {
            const TMeteo &m = *e.Meteo;
            QByteArray rec(MetRecordSize, '\0');
            char *r = rec.data();
            writeShortString(r + recId, 37, m.FMeteoId);
            writeShortString(r + recStation, 81, m.FStation);
            writeShortString(r + recAbv, 6, m.FStationAbv);
            const QString humRef = MetReferenceToText(m.FHumRef);
            TMetDataDescs present = TMetDataDescs::All();
            if (TrimBlanks(humRef).isEmpty())
                present.remove(TMetDataDesc::met_haveHum);
            // One coordinate above 100000 is enough to clear the flag for the position; the values
            // themselves are still written.
            if (m.FLatitude > 100000 || m.FLongitude > 100000 || m.FAltitude > 100000)
                present.remove(TMetDataDesc::met_havegeo);
            r[recDataPresent] = char(present.bits());
            writeInt32(r + recIRef, table.add(MetReferenceToText(m.FReference)));
            writeInt32(r + recIHumRef, table.add(humRef));
            writeInt32(r + recICountry, table.add(m.FCountry));
            writeInt32(r + recIState, table.add(m.FState));
            writeInt32(r + recIClimRegion, table.add(m.FClimRegion));
            writeInt32(r + recISituation, table.add(m.FSituation));
            writeReal(r + recLatitude, m.FLatitude);
            writeReal(r + recLongitude, m.FLongitude);
            writeReal(r + recAltitude, m.FAltitude);
            const TMonthlyCli &d = m.FData;
            writeReal(r + recTeMin, d.Te_min);
            writeReal(r + recTeAvr, d.Te_avr);
            writeMonths(r + recTeMth, d.Te_Mth);
            writeMonths(r + recGHMth, d.GH_Mth);
            writeMonths(r + recGSMth, d.GS_Mth);
            writeMonths(r + recGEMth, d.GE_Mth);
            writeMonths(r + recGNMth, d.GN_Mth);
            writeMonths(r + recGWMth, d.GW_Mth);
            writeReal(r + recHumTeMin, d.HumTeMin);
            writeReal(r + recHumTeMin2, d.HumTeMin2);
            writeMonths(r + recHumTeMth, d.HumTeMth);
            writeMonths(r + recHumRelHum, d.HumRelHum);
            records.append(rec);
        }
        // The table is complete only after the last record has added its texts, so it is built
        // after the records although it precedes them in the file.
        const QByteArray tableBytes = table.bytes();
        QByteArray body = tableBytes + records;

        QByteArray header(MetHeaderSize, '\0');
        std::memcpy(header.data(), "MET001", 6);
        writeInt32(header.data() + 6, int32_t(tableBytes.size()));
        header[10] = Enciphered ? 1 : 0;

        if (Enciphered) {
            const QString keyText = MeteoHost().MetCipherText();
            // Without a key text nothing is written, rather than a plain file with the cipher flag
            // set.
            if (keyText.isEmpty())
                return false;
            QBuffer source(&body);
            QByteArray cipher;
            QBuffer dest(&cipher);
            source.open(QIODevice::ReadOnly);
            dest.open(QIODevice::WriteOnly);
            AESEncryptStreamSized(source, dest, MetCipherKey(keyText));
            body = cipher;
        }
        return WriteFileAtomically(FileName, header + body);
    } catch (const std::exception &) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Project file

TMeteo *TMeteoList::loadFromProjectFile(const TMeteoReadLine &ReadLine)
{
    auto meteo = std::make_unique<TMeteo>(this, -1);
    bool idWasMissing = false;
    bool isProtected = false;
    QString name;
    meteo->ReadFromProjectFile(ReadLine, idWasMissing, name, isProtected);
    // A blank name means the project holds no station here; null tells the caller so.
    if (TrimBlanks(name).isEmpty())
        return nullptr;

    const int listed =
        idWasMissing ? IndexOfStationName(meteo->station()) : IndexOfStationId(meteo->MeteoId());
    // A listed station takes precedence over the project's copy, which is dropped even if its data
    // differ.
    if (listed >= 0)
        return GetMeteo(listed);

    // A protected station missing from the list is not added; the user is warned and the host's
    // default station, possibly null, takes its place.
    if (isProtected) {
        QString text = Tr(QStringLiteral("MeteoInProjectNotFound"),
                          QStringLiteral("Le climat \"%1\"\r\nn'a pas pu être retrouvé."));
        text.replace(QLatin1String("%1"), meteo->station() + QStringLiteral(" (") +
                                              MetReferenceToText(meteo->MReference()) + u')');
        WarnUser(text);
        return MeteoHost().GetDefaultMeteo();
    }

    TMeteo *m = meteo.release();
    m->FParentFileIndex = -1;
    Append(m);
    try {
        m->SaveToIniFile();
    } catch (const std::exception &) {
        // The project still opens with the station; only the user's file
        // could not take it.
    }
    return m;
}

// ---------------------------------------------------------------------------
// CSV import

void TMeteoList::LoadFromCSV(const QString &FileName)
{
    QString content;
    try {
        content = ReadTextFile(FileName);
    } catch (const std::exception &) {
        return;
    }
    const int fileIndex = AddFileName(FileName, MeteoFileKindMET);
    QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QLocale locale;
    // Starts at 1 to skip the heading line. A short row, such as the empty one after a final line
    // break, ends the import; rows added before it stay.
    for (qsizetype li = 1; li < lines.size(); ++li) {
        const QStringList f = lines[li].split(u';');
        // 17 single columns and seven blocks of twelve months make 101, so the highest index used
        // is 100.
        constexpr int fieldCount = 17 + 7 * 12;
        if (f.size() < fieldCount)
            return;
        bool ok = true;
        // A failed number only clears ok, which is tested once the row is complete. Decimal signs
        // follow the program's default locale.
        const auto num = [&](int i) {
            bool k = false;
            const double v = locale.toDouble(TrimBlanks(f[i]), &k);
            if (!k)
                ok = false;
            return v;
        };
        // Used for coordinates, where an unreadable value means unknown and does not reject the
        // row.
        const auto numDef = [&](int i, double def) {
            bool k = false;
            const double v = locale.toDouble(TrimBlanks(f[i]), &k);
            return k ? v : def;
        };
        auto m = std::make_unique<TMeteo>(this, fileIndex);
        m->FMeteoId = NewGUIDString();
        m->FStation = TrimBlanks(f[0]);
        m->FCountry = TrimBlanks(f[1]);
        m->FState = TrimBlanks(f[2]);
        bool vOk = false;
        const int version = TrimBlanks(f[5]).toInt(&vOk);
        m->FReference = MakeMetReference(f[3], f[4], vOk ? version : 0, 0);
        m->FHumRef = m->FReference;
        m->FStationAbv = TrimBlanks(f[6]);
        m->FLatitude = numDef(7, MeteoUnknownCoordinate);
        m->FLongitude = numDef(8, MeteoUnknownCoordinate);
        m->FAltitude = numDef(9, MeteoUnknownCoordinate);
        m->FClimRegion = TrimBlanks(f[10]);
        m->FSituation = TrimBlanks(f[11]);
        TMonthlyCli &d = m->FData;
        d.Te_min = num(12);
        d.HumTeMin = d.Te_min;
        d.HumTeMin2 = num(13);
        d.Te_avr = num(16);
        // From here a running index passes through the monthly blocks, so their order must match
        // the columns: east comes before south here, unlike in a MET record. Temperature takes
        // columns 17 to 28, and the last block 89 to 100.
        int i = 17;
        const auto months = [&](TMeteoMonthly &A) {
            A.fill(0);
            for (int k = 1; k <= 12; ++k)
                A[size_t(k)] = num(i++);
        };
        months(d.Te_Mth);
        d.HumTeMth = d.Te_Mth;
        months(d.GH_Mth);
        months(d.GE_Mth);
        months(d.GS_Mth);
        months(d.GW_Mth);
        months(d.GN_Mth);
        d.HumRelHum.fill(0);
        // The last block holds vapour densities, scaled by 1/1000 and converted with the month's
        // temperature, so the temperatures must be read first.
        for (int k = 1; k <= 12; ++k)
            d.HumRelHum[size_t(k)] =
                RelativeHumidityFromVapourDensity(true, d.Te_Mth[size_t(k)], num(i++) / 1000.0);
        if (!ok)
            return;
        TMeteo *raw = m.release();
        // On refusal the list has not taken the station, so it is freed here and the import ends.
        if (!AddMeteo(raw)) {
            delete raw;
            return;
        }
    }
}
