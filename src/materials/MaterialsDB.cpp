/*
 * Holds one materials library in memory and converts it to and from XML and a binary cache form,
 * with a signature over a normalized text. The XML loaders meet in loadFromDocument, and
 * SaveToFile wraps SaveToStream with a backup of the old file. These report failure through a
 * nonzero code, whereas the binary functions let stream exceptions through to the caller. The
 * library owns the entries in FMatList; the header fields and those entries, in list order, feed
 * NormalizedText, which both Sign and verify use. SaveToStream adds a signature only when both
 * keys are set beforehand.
 */
#include "materials/MaterialsDB.h"

#include "materials/RsaSign.h"

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/ModelRevision.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "common/XmlUtils.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

// ---------------------------------------------------------------------------
// Settings

const QString TMaterialsDBSettings::DefaultPublicExponent = QStringLiteral("aiaA");
const QString TMaterialsDBSettings::DefaultNamedProducer = QStringLiteral("materialsdb.org");
const QString TMaterialsDBSettings::DefaultNamedProducerCompanyId =
    QStringLiteral("6D8E5E1C-3C0F-4B7A-9F3E-2A1B0C4D5E6F");

namespace
{
// Builds the full key from the group and the short name, for example "MaterialsDB/DeveloperMode".
// The settings are read again on each call, so a changed value takes effect without a restart. The
// default QSettings constructor relies on the organization and application names having been set
// on the application object.
QVariant setting(const char *key, const QVariant &def)
{
    QSettings s;
    return s.value(QStringLiteral("MaterialsDB/") + QLatin1String(key), def);
}
} // namespace

QString TMaterialsDBSettings::PublicExponent()
{
    return setting("PublicExponent", DefaultPublicExponent).toString();
}
QString TMaterialsDBSettings::NamedProducer()
{
    return setting("NamedProducer", DefaultNamedProducer).toString();
}
QString TMaterialsDBSettings::NamedProducerCompanyId()
{
    return setting("NamedProducerCompanyId", DefaultNamedProducerCompanyId).toString();
}
bool TMaterialsDBSettings::DeveloperMode()
{
    return setting("DeveloperMode", false).toBool();
}
QString TMaterialsDBSettings::SigningKeyFile()
{
    return setting("SigningKeyFile", QString()).toString();
}

// ---------------------------------------------------------------------------
// Life cycle and list

TMaterialsDB::TMaterialsDB(TMaterialsDBOwner *aOwner, TMaterialsOrigin anOrigin, bool aCanModify)
    : FOwner(aOwner), FOrigin(anOrigin), FCanModify(aCanModify)
{
    clear(TMDBClearStage::MSDbCSInit);
    FLastError.clear();
}

TMaterialsDB::~TMaterialsDB()
{
    clear(TMDBClearStage::MSDbCSFree);
}

void TMaterialsDB::FreeAllMaterials()
{
    // Destructors never throw, so every material goes.
    for (TBasicMaterialDB *m : FMatList)
        delete m;
    FMatList.clear();
}

// Resets the header, the loaded signature and the error text, then empties the list in the way the
// stage asks for. PublicKey and PrivateKey are left alone, so they survive a reload. Because
// FLastError is wiped here, callers that report a failure must clear first and set the message
// afterwards.
void TMaterialsDB::clear(TMDBClearStage stage)
{
    FLastError.clear();
    Company.clear();
    CompanyId.clear();
    FLoadedSig.clear();
    CreationDate = 0;
    Version = 0;
    FLoadedSigVer = 0;
    Modified = false;
    switch (stage) {
    case TMDBClearStage::MSDbCSInit:
        FMatList.clear();
        break;
    case TMDBClearStage::MSDbCSClear:
    case TMDBClearStage::MSDbCSFree:
        FreeAllMaterials();
        break;
    // The entries are only forgotten, not deleted: whoever asks for this stage must already hold
    // the pointers and takes over freeing them.
    case TMDBClearStage::MSDbCSClearButDoNotFree:
        FMatList.clear();
        break;
    }
}

TBasicMaterialDB *TMaterialsDB::GetMaterials(int idx) const
{
    // QList::at checks its index by assertion only, which release builds normally drop, so the
    // range is tested explicitly here.
    if (idx < 0 || idx >= FMatList.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(idx) + ")");
    return FMatList.at(idx);
}

// Adding a pointer that is already listed is allowed: it keeps its index and only its company is
// set again. A different entry with the same identifier raises before anything is changed, so the
// caller still owns mat in that case. A null mat gives -1 and leaves Modified as it was.
int TMaterialsDB::add(TBasicMaterialDB *mat, const QString &aCompany)
{
    if (!mat)
        return -1;
    int result = IndexOfMaterialId(mat->id);
    if (result >= 0 && FMatList.at(result) != mat)
        throw EMaterialsDBError(QStringLiteral("Material ") + mat->id + QStringLiteral(" already exists"));
    // An empty aCompany means the library's own Company, so an entry doesn't end up without a
    // company when the library has one.
    mat->setCompany(aCompany.isEmpty() ? Company : aCompany);
    if (result < 0) {
        FMatList.append(mat);
        result = int(FMatList.size()) - 1;
    }
    Modified = true;
    NoteModelChange();
    return result;
}

void TMaterialsDB::Delete(TBasicMaterialDB *mat, bool FreeMat)
{
    if (!mat)
        return;
    FMatList.removeAll(mat);
    if (FreeMat)
        delete mat;
    Modified = true;
    NoteModelChange();
}

int TMaterialsDB::IndexOfMaterialId(const QString &anId) const
{
    for (int i = 0; i < FMatList.size(); ++i)
        if (FMatList.at(i)->id.compare(anId, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the first match. An empty aGbId compares equal to an empty gbId, so it finds the first
// entry that has none; callers should test for empty before searching.
int TMaterialsDB::IndexOfMaterialGbId(const QString &aGbId) const
{
    for (int i = 0; i < FMatList.size(); ++i)
        if (FMatList.at(i)->gbId.compare(aGbId, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMaterialsDB::IndexOfMaterialCompanyRef(const QString &aCompanyRef, const QString &aName) const
{
    for (int i = 0; i < FMatList.size(); ++i) {
        const TOMatdb_information *info = FMatList.at(i)->information();
        if (info && info->IndexOfCompanyRef(aCompanyRef, aName) >= 0)
            return i;
    }
    return -1;
}

// Copies the entries of src into this library; src keeps its own objects. An identifier already
// present here is skipped or replaced, depending on the flag. A replaced entry is freed, so
// pointers to it held elsewhere become invalid, and its successor goes to the end of the list.
void TMaterialsDB::importMaterials(const TMaterialsDB *src, bool overideDuplicateMaterial)
{
    if (!src)
        return;
    for (TBasicMaterialDB *m : src->FMatList) {
        const int i = IndexOfMaterialId(m->id);
        if (i >= 0) {
            if (!overideDuplicateMaterial)
                continue;
            // The old entry has to go before add runs, since add raises on a second entry with the
            // same identifier.
            Delete(FMatList.at(i), true);
        }
        std::unique_ptr<TOMatDBBase> copy = m->duplicate();
        auto *entry = static_cast<TBasicMaterialDB *>(copy.release());
        // The copy takes this library's Company, not the one it had in src.
        add(entry, Company);
    }
}

bool TMaterialsDB::CheckAndUpdateMaterialsValidity()
{
    bool changed = false;
    // The call stands to the left of || on purpose: with the operands swapped, short-circuiting
    // would skip the remaining entries after the first change. SimplifyAllMaterials uses the same
    // form.
    for (TBasicMaterialDB *m : FMatList)
        changed = m->CheckAndUpdateValidity() || changed;
    return changed;
}

bool TMaterialsDB::SimplifyAllMaterials()
{
    bool changed = false;
    for (TBasicMaterialDB *m : FMatList)
        changed = m->SimplifyPropertiesArray() || changed;
    return changed;
}

void TMaterialsDB::UpdateCompanyAndConsRef(const QString &aCompany)
{
    Company = aCompany;
    for (TBasicMaterialDB *m : FMatList) {
        m->setCompany(aCompany);
        // The type test is what makes the static_cast below valid, and a construction entry may
        // still return a null construction part.
        if (m->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction) {
            if (TOMatdb_construction *c = static_cast<TConstructionMaterialDB *>(m)->construction())
                c->consref = aCompany;
        }
    }
}

QString TMaterialsDB::GetFilename() const
{
    return FOwner ? FOwner->FileNameOf(this) : QString();
}

// ---------------------------------------------------------------------------
// XML file

namespace
{
const QString kNamespace = QStringLiteral("http://www.materialsdb.org");
const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kSchemaFile = QStringLiteral("/schemas/materialsdb103.xsd");

QString quoted(const QString &s)
{
    return QStringLiteral("\"") + s + QStringLiteral("\"");
}
} // namespace

// Returns 0 on success, 10 when the file doesn't exist and 11 when it can't be opened; otherwise
// the code comes from loadFromDocument. The early failures also clear the library, so a failed
// load doesn't leave the previous content looking current.
int TMaterialsDB::LoadFromFile(const QString &aFilename)
{
    if (!QFileInfo(aFilename).isFile()) {
        clear(TMDBClearStage::MSDbCSClear);
        FLastError = QStringLiteral("File ") + quoted(aFilename) + QStringLiteral(" not found");
        return 10;
    }
    QFile f(aFilename);
    if (!f.open(QIODevice::ReadOnly)) {
        clear(TMDBClearStage::MSDbCSClear);
        FLastError = QStringLiteral("Error while loading stream ") + quoted(aFilename) +
                     QStringLiteral(": ") + f.errorString();
        return 11;
    }
    return LoadFromStream(f, aFilename);
}

int TMaterialsDB::LoadFromString(const QString &src, const QString &StreamName)
{
    return loadFromDocument([&src](XmlDocument &doc) { doc.loadFromString(src); }, StreamName);
}

int TMaterialsDB::LoadFromStream(QIODevice &stream, const QString &displayStreamName)
{
    // The stream is read inside the callback so that an exception from reading or parsing is
    // caught in loadFromDocument and becomes code 11.
    return loadFromDocument(
        [&stream](XmlDocument &doc) {
            const QByteArray bytes = stream.readAll();
            doc.loadFromBytes(bytes);
        },
        displayStreamName);
}

int TMaterialsDB::loadFromDocument(const std::function<void(XmlDocument &)> &parse,
                                   const QString &displayStreamName)
{
    // The result code and the message prefix are set before each stage, and the handler only
    // appends the exception text. Code 11 therefore means the XML could not be parsed, and 12 that
    // its content was not accepted. After a 12, the header fields and entries read so far remain
    // in the library.
    clear(TMDBClearStage::MSDbCSClear);
    int result = 11;
    FLastError =
        QStringLiteral("Error while loading stream ") + quoted(displayStreamName) + QStringLiteral(": ");
    try {
        XmlDocument doc;
        parse(doc);
        result = 12;
        FLastError =
            QStringLiteral("Error while parsing stream ") + quoted(displayStreamName) + QStringLiteral(": ");
        const XmlElement *root = doc.root();
        XmlCheckTag(root, QStringLiteral("materials"));
        const int verXML = XmlRequiredAttrInt(root, QStringLiteral("verXML"));
        Company = XmlRequiredAttrStr(root, QStringLiteral("company"));
        CompanyId = XmlAttrStrDef(root, QStringLiteral("companyid"), QString());
        CreationDate = XmlRequiredAttrFloat(root, QStringLiteral("crd"));
        Version = XmlRequiredAttrInt(root, QStringLiteral("ver"));
        // The substitute identifier applies only if the date and version are present and zero and
        // the company matches the configured producer. It also becomes part of NormalizedText, so
        // it influences verify.
        if (CompanyId.isEmpty() && CreationDate == 0 && Version == 0 &&
            Company == TMaterialsDBSettings::NamedProducer())
            CompanyId = TMaterialsDBSettings::NamedProducerCompanyId();

        QList<XmlElement *> items;
        GetChildElements(root, QStringLiteral("material"), items);
        for (const XmlElement *item : items) {
            const int kind = XmlRequiredAttrEnum(item, QStringLiteral("type"), MaterialTypeNames());
            TBasicMaterialDB *entry = MaterialsDBClassOfType(kind)().release();
            // The entry joins the list before it is read, so if LoadFromXML throws, the list
            // already owns it and a later clear frees it. Appending directly also bypasses add: no
            // duplicate check takes place and Modified stays false.
            FMatList.append(entry);
            entry->LoadFromXML(item, verXML);
            entry->setCompany(Company);
        }
        // The signature is optional. Its hex text is kept as found, line breaks included, and
        // verify decodes it.
        if (const XmlElement *sig = root->findChild(u"sig")) {
            FLoadedSig = sig->value();
            FLoadedSigVer = XmlRequiredAttrInt(sig, QStringLiteral("ver"));
        }
        FLastError.clear();
        return 0;
    } catch (const std::exception &e) {
        FLastError += ExceptionText(e);
    }
    return result;
}

// Encodes each Windows-1252 byte as two uppercase hex digits, enclosed in line breaks: "AB"
// becomes CRLF, 4142, CRLF. A further break follows every 40 bytes, that is 80 digits, so exactly
// 40 bytes end with two breaks. verify removes this white space again.
QString TMaterialsDB::HexEncodeLines(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = Win1252::fromUnicode(text);
    QString out = QStringLiteral("\r\n");
    for (int i = 0; i < bytes.size(); ++i) {
        const quint8 c = quint8(bytes.at(i));
        out += QLatin1Char(hex[c >> 4]);
        out += QLatin1Char(hex[c & 0xF]);
        if ((i + 1) % 40 == 0)
            out += QStringLiteral("\r\n");
    }
    out += QStringLiteral("\r\n");
    return out;
}

// Returns 22 when composing the document fails and 21 when writing it fails. The whole document is
// built in memory first, so a composing error leaves the stream untouched. Modified isn't reset
// here; SaveToFile does that once the file is closed.
int TMaterialsDB::SaveToStream(QIODevice &stream, const QString &displayStreamName)
{
    int result = 22;
    FLastError =
        QStringLiteral("Error while compsing xml ") + quoted(displayStreamName) + QStringLiteral(": ");
    try {
        XmlDocument doc;
        XmlElement *root = doc.resetRoot(QStringLiteral("materials"));
        XmlSetAttr(root, QStringLiteral("company"), Company);
        XmlSetAttr(root, QStringLiteral("companyid"), CompanyId);
        XmlSetAttrInt(root, QStringLiteral("ver"), Version);
        XmlSetAttr(root, QStringLiteral("crd"), FloatToStrInv(CreationDate));
        XmlSetAttr(root, QStringLiteral("verXML"), QStringLiteral("4"));
        XmlSetAttr(root, QStringLiteral("xmlns"), kNamespace);
        XmlSetAttr(root, QStringLiteral("xmlns:xsi"), kXsiNamespace);
        XmlSetAttr(root, QStringLiteral("xmlns:SchemaLocation"), kNamespace + kSchemaFile);
        for (const TBasicMaterialDB *m : FMatList)
            m->SaveToXML(root);
        const QString sig = Sign();
        if (!sig.isEmpty()) {
            XmlElement *s = root->addChild(QStringLiteral("sig"));
            s->setValue(HexEncodeLines(sig));
            XmlSetAttrInt(s, QStringLiteral("ver"), 1);
            XmlElement *p = root->addChild(QStringLiteral("publickey"));
            p->setValue(HexEncodeLines(PublicKey));
            XmlSetAttrInt(p, QStringLiteral("ver"), 1);
        }
        const QByteArray bytes = doc.saveToBytes();
        result = 21;
        FLastError =
            QStringLiteral("Error while saving stream ") + quoted(displayStreamName) + QStringLiteral(": ");
        if (stream.write(bytes) != bytes.size())
            throw EFileError(stream.errorString());
        FLastError.clear();
        return 0;
    } catch (const std::exception &e) {
        FLastError += ExceptionText(e);
    }
    return result;
}

int TMaterialsDB::SaveToFile(const QString &aFilename)
{
    FLastError.clear();
    if (aFilename.isEmpty())
        return 10;
    static const QString kOld = QStringLiteral(".old");
    bool backedUp = false;
    try {
        if (QFileInfo::exists(aFilename)) {
            // The existing file is moved aside first because the NewOnly open below refuses a name
            // that is still in use.
            MoveFileToBackup(aFilename, kOld, 0, 10);
            backedUp = true;
        }
        const QString folder = QFileInfo(aFilename).absolutePath();
        if (!QDir().mkpath(folder))
            throw EFileError(QStringLiteral("Cannot create folder ") + quoted(folder));
        QFile f(aFilename);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EFileError(QStringLiteral("Cannot create file ") + quoted(aFilename) +
                             QStringLiteral(": ") + f.errorString());
        const int result = SaveToStream(f, aFilename);
        f.close();
        // The error state is checked after close() because buffered data may reach the disk only
        // then: every write can succeed and the final flush still fail, for instance on a full
        // disk.
        if (result != 0 || f.error() != QFileDevice::NoError) {
            // A half-written library must not replace the previous one, and
            // the changes are still unsaved.
            const QString err = FLastError.isEmpty() ? f.errorString() : FLastError;
            QFile::remove(aFilename);
            if (backedUp)
                RestoreFileFromBackup(aFilename, kOld, bkSwallowErrors);
            FLastError = err;
            return result != 0 ? result : 21;
        }
        Modified = false;
        return 0;
    } catch (const std::exception &e) {
        FLastError = ExceptionText(e);
        if (backedUp)
            RestoreFileFromBackup(aFilename, kOld, bkSwallowErrors);
    }
    return 20;
}

// ---------------------------------------------------------------------------
// Signature

QString TMaterialsDB::NormalizedText() const
{
    // Nul characters separate the fields, which is why they are stripped from Company and
    // CompanyId: a value can't then be mistaken for a field boundary. The order of fields and
    // entries is part of the signed content, so changing it, or the number format, makes existing
    // signatures fail to verify.
    const QChar nul(0);
    QString s = QStringLiteral("<materials") + nul + QStringLiteral("+company=") + RemoveNulChars(Company) +
                nul + QStringLiteral("+companyid=") + RemoveNulChars(CompanyId) + nul +
                QStringLiteral("+crd=") + FloatToStrInv(CreationDate) + nul + QStringLiteral("+ver=") +
                QString::number(Version) + nul;
    for (const TBasicMaterialDB *m : FMatList)
        s += m->GetNormalizedText();
    s += QStringLiteral(">materials") + nul;
    // Only the letters a to z are raised, independent of locale: "a" (97) becomes "A" (65), while
    // an accented letter stays as it is.
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

QString TMaterialsDB::Sign() const
{
    if (PublicKey.isEmpty() || PrivateKey.isEmpty())
        return QString();
    QString sig;
    SignText(PublicKey, PrivateKey, TMaterialsDBSettings::PublicExponent(), sig, NormalizedText());
    return sig;
}

// Checks the signature read from the file against text rebuilt from the current fields, so edits
// made after loading count too. Returns false at once when the hex text is empty or has an odd
// number of digits.
bool TMaterialsDB::verify(const QString &aPublicKey) const
{
    QString hex = FLoadedSig.trimmed();
    hex.remove(QChar(u'\r')).remove(QChar(u'\n')).remove(QChar(u' ')).remove(QChar(u'\t'));
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    QString sig;
    sig.reserve(hex.size() / 2);
    for (int i = 0; i < hex.size(); i += 2) {
        // Each pair of digits gives one character: "4A" is 4 * 16 + 10 = 74. A negative digit
        // value is taken as 0.
        const int hi = std::max(0, HexDigitValue(hex.at(i)));
        const int lo = std::max(0, HexDigitValue(hex.at(i + 1)));
        sig += QChar(char16_t(hi * 16 + lo));
    }
    return VerifyTextSignature(aPublicKey, TMaterialsDBSettings::PublicExponent(), sig, NormalizedText());
}

// The keys are assigned only after every check has passed, so a failed call leaves the earlier
// ones in place. A public key is optional in the file; without one, the current PublicKey stays
// and must belong to the private key just read.
bool TMaterialsDB::LoadSigningKey()
{
    FLastError.clear();
    if (!TMaterialsDBSettings::DeveloperMode()) {
        FLastError = QStringLiteral("Signing is available in developer mode only");
        return false;
    }
    const QString name = TMaterialsDBSettings::SigningKeyFile();
    QFile f(name);
    if (name.isEmpty() || !f.exists()) {
        FLastError = QStringLiteral("Signing key file not found");
        return false;
    }
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The permissions are tested before the file is opened, so a key file that group or others can
    // read or write is refused without its content being read.
    if (f.permissions() & others) {
        FLastError = QStringLiteral("Signing key file must be readable by its owner only");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        FLastError = QStringLiteral("Cannot read the signing key file");
        return false;
    }
    QString pub, priv;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Trimming also drops the carriage return of files with Windows line ends. If a key is
        // given more than once, the last line wins.
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'#'))
            continue;
        if (line.startsWith(QStringLiteral("private="), Qt::CaseInsensitive))
            priv = line.mid(8).trimmed();
        else if (line.startsWith(QStringLiteral("public="), Qt::CaseInsensitive))
            pub = line.mid(7).trimmed();
    }
    if (priv.isEmpty()) {
        FLastError = QStringLiteral("The signing key file holds no private key");
        return false;
    }
    PrivateKey = priv;
    if (!pub.isEmpty())
        PublicKey = pub;
    return true;
}

// ---------------------------------------------------------------------------
// Binary form

namespace
{
// A string value is a type tag, a 32-bit byte count (all ones for a null
// string) and the UTF-16 data: the count is checked against what remains
// before the reader allocates anything.
void checkStringFits(TMatDBReader &reader)
{
    // A negative count means the reader can't tell how much is left, and the check is skipped.
    const qint64 avail = reader.bytesAvailable();
    if (avail < 0)
        return;
    // Peeking leaves the position unchanged, so ReadString still sees the tag and count. With
    // length bytes 06 00 00 00 in little-endian order, len is 6, or three UTF-16 units, and at
    // least 11 bytes must remain.
    const QByteArray head = reader.peek(5);
    if (head.size() < 5)
        throw EMatDBStreamError("materials cache: stream ended early");
    quint32 len = 0;
    for (int i = 1; i < 5; ++i) {
        const quint32 b = quint8(head.at(i));
        if (reader.isBigEndian())
            len = (len << 8) | b;
        else
            len |= b << (8 * (i - 1));
    }
    if (len != 0xFFFFFFFFu && qint64(len) > avail - 5)
        throw EMatDBStreamError("materials cache: string longer than the stream");
}

QString readString(TMatDBReader &reader)
{
    checkStringFits(reader);
    return reader.ReadString();
}
} // namespace

// The order of values must match BinaryRead exactly, as the fields carry no names. The empty
// string in the private key's place keeps that layout intact.
int TMaterialsDB::BinaryWrite(TMatDBWriter &writer, const QString &displayStreamName) const
{
    (void)displayStreamName;
    writer.WriteString(Company);
    writer.WriteString(CompanyId);
    writer.WriteDate(CreationDate);
    writer.WriteInteger(Version);
    // The private key stays in memory: the cache is a plain file.
    writer.WriteString(QString());
    writer.WriteString(PublicKey);
    writer.WriteString(FLoadedSig);
    writer.WriteInteger(FLoadedSigVer);
    writer.WriteInteger(qint32(FMatList.size()));
    for (const TBasicMaterialDB *m : FMatList) {
        // The kind goes ahead of the entry's data because the reader needs it to choose the class
        // to create.
        writer.WriteInteger(m->getMaterialType());
        m->BinaryWrite(writer);
    }
    return 0;
}

// Only FLastError is cleared at the start: entries are appended to those already listed, so call
// this on an empty library. Exceptions reach the caller, with the header and the entries completed
// so far left in place.
int TMaterialsDB::BinaryRead(TMatDBReader &reader, const QString &displayStreamName)
{
    (void)displayStreamName;
    FLastError.clear();
    Company = readString(reader);
    CompanyId = readString(reader);
    CreationDate = reader.ReadDate();
    Version = reader.ReadInteger();
    // A private key found in a cache is not taken: signing keys come from
    // the developer's key file only.
    (void)readString(reader);
    PublicKey = readString(reader);
    FLoadedSig = readString(reader);
    FLoadedSigVer = reader.ReadInteger();
    const qint32 n = reader.ReadInteger();
    // Every entry takes at least its kind value (tag and 32-bit integer).
    const qint64 avail = reader.bytesAvailable();
    // Three entries, for example, need at least 15 bytes. Widening to 64 bits before multiplying
    // keeps a huge count from overflowing and slipping past the test.
    if (n < 0 || (avail >= 0 && qint64(n) * 5 > avail))
        throw EMatDBStreamError("materials cache: entry count larger than the stream");
    for (qint32 i = 0; i < n; ++i) {
        const qint32 kind = reader.ReadInteger();
        // The unique_ptr frees a half-read entry if BinaryRead throws; the list takes ownership
        // only once the entry is complete.
        std::unique_ptr<TBasicMaterialDB> entry = MaterialsDBClassOfType(kind)();
        entry->BinaryRead(reader);
        entry->setCompany(Company);
        FMatList.append(entry.release());
    }
    return 0;
}
