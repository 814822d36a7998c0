/*
 * Turns the calculator parameters and the rows of two in-memory tables into XML text and back.
 * Saving walks both tables and copies fields into attributes. Loading runs in two passes: the
 * first parses numbers and looks up rows, collecting pending updates in vectors, and the second
 * writes them to the tables. A value that does not convert throws EPredimRead during the first
 * pass, which the loader turns into false. The file functions are wrappers that go through the
 * same text form.
 */
#include "meImpacts/PredimXml.h"

#include "common/Errors.h"
#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/XmlUtils.h"

#include <QFileInfo>

#include <exception>
#include <vector>

namespace
{

const char *const kEquipmentTexts[] = {"typ",      "log_nbrooms", "adm_typeApp",
                                       "adm_nb10", "adm_nb15",    "adm_nb20"};
// Paired by index with kEquipmentTexts; the loader runs both arrays with the size of the first, so
// a name added there needs its default at the same position here. For example, a missing
// log_nbrooms is read as 3.
const char *const kEquipmentDefaults[] = {"0", "3", "0", "0", "0", "0"};

// The result serves both as table field name and as XML attribute name, for i from 1 to 12, so
// saving and loading must keep using the same form.
QString FrigoName(int i)
{
    return QStringLiteral("frigo%1").arg(i);
}

QString FieldText(const TMemTable &t, const QString &name)
{
    const TMemField *f = t.FindField(name);
    return f ? f->AsString() : QString();
}

double FieldFloat(const TMemTable &t, const QString &name)
{
    const TMemField *f = t.FindField(name);
    // An absent field and a null value both come out as 0, so the attribute is still written with
    // a number.
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// A parse failure of the document; never leaves this file.
class EPredimRead : public EAppError
{
  public:
    EPredimRead() : EAppError(QStringLiteral("The pre-dimensioning document does not read")) {}
};
static_assert(std::is_base_of_v<EAppError, EPredimRead>);

int ParseInt(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are accepted, but "3.5", an empty text or a number too large for an int
    // clears ok and so rejects the whole document.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EPredimRead();
    return v;
}

double ParseFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloatInv(text.trimmed(), v))
        throw EPredimRead();
    return v;
}

// The value of `text` in the type of field `name`; raises when it does not
// convert. An absent field gives an invalid value, which is not written.
QVariant FieldValueFor(const TMemTable &t, const QString &name, const QString &text)
{
    const TMemField *f = t.FindField(name);
    if (f == nullptr)
        return QVariant();
    bool ok = false;
    QVariant v = FieldValueFromText(f->DataType(), text, ok);
    if (!ok)
        throw EPredimRead();
    return v;
}

// Visible row number (1-based) of the row whose id field equals the text; 0
// when there is none.
int FindRowById(TMemTable &t, const QString &idText)
{
    // The text is converted to the type of the id field first, so that Locate compares like with
    // like. An invalid key means the table has no id field, which fails the load instead of
    // looking like an unknown row.
    const QVariant key = FieldValueFor(t, QStringLiteral("id"), idText);
    if (!key.isValid())
        throw EPredimRead();
    if (!t.Locate(QStringLiteral("id"), key))
        return 0;
    return t.RecNo();
}

// The pending change of one row, held until the whole document has been parsed. values pairs field
// names with converted values and stays empty when the element has no Equipment child, so that row
// keeps its present equipment.
struct TWorksUpdate {
    QVariant id;
    bool hasEquipment = false;
    std::vector<std::pair<QString, QVariant>> values;
};

struct TPremiseUpdate {
    QVariant id;
    double area = 0;
};

void SetField(TMemTable &t, const QString &name, const QVariant &value)
{
    // A field the table does not have is passed over, which is also where the invalid values from
    // FieldValueFor end up.
    if (TMemField *f = t.FindField(name))
        f->SetValue(value);
}

} // namespace

void SavePredimToXML(const TPredimParams &params, TMemTable *works, TMemTable *premises, QString &text)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("predim"));
    XmlSetAttrInt(root, QStringLiteral("meteo_id"), params.meteo);
    XmlSetAttrInt(root, QStringLiteral("norm_id"), params.norm);
    XmlSetAttrFloat(root, QStringLiteral("fact_forme"), params.factForm);

    // The Ouvrages element is added even for a null table, and Locaux likewise below, so the
    // document keeps the same outline.
    XmlElement *ouvrages = root->addChild(QStringLiteral("Ouvrages"));
    if (works != nullptr) {
        if (!works->Active())
            works->Open();
        for (works->First(); !works->Eof(); works->Next()) {
            XmlElement *o = ouvrages->addChild(QStringLiteral("Ouvrage"));
            XmlSetAttr(o, QStringLiteral("id"), FieldText(*works, QStringLiteral("id")));
            XmlSetAttrFloat(o, QStringLiteral("surface"), FieldFloat(*works, QStringLiteral("surface")));
            XmlElement *eq = o->addChild(QStringLiteral("Equipment"));
            for (const char *n : kEquipmentTexts)
                XmlSetAttr(eq, QString::fromLatin1(n), FieldText(*works, QString::fromLatin1(n)));
            for (int i = 1; i <= 12; ++i)
                XmlSetAttrFloat(eq, FrigoName(i), FieldFloat(*works, FrigoName(i)));
        }
    }

    XmlElement *locaux = root->addChild(QStringLiteral("Locaux"));
    if (premises != nullptr) {
        if (!premises->Active())
            premises->Open();
        for (premises->First(); !premises->Eof(); premises->Next()) {
            XmlElement *l = locaux->addChild(QStringLiteral("Local"));
            XmlSetAttr(l, QStringLiteral("id"), FieldText(*premises, QStringLiteral("id")));
            XmlSetAttr(l, QStringLiteral("id_Ouvrage"), FieldText(*premises, QStringLiteral("id_Ouvrage")));
            XmlSetAttr(l, QStringLiteral("id_Local"), FieldText(*premises, QStringLiteral("id_Local")));
            XmlSetAttrFloat(l, QStringLiteral("area"), FieldFloat(*premises, QStringLiteral("area")));
        }
    }

    // The root element alone: drop the declaration the writer puts first.
    doc.setIndent(0);
    text = doc.saveToString();
    // The text is cut just after "?>", two characters past where it is found, and trimmed so that
    // it starts at the root element.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        text = text.mid(end + 2).trimmed();
    }
}

bool LoadPredimFromXML(const QString &text, TPredimParams &params, TMemTable *works, TMemTable *premises)
{
    if (works == nullptr || premises == nullptr)
        return false;
    try {
        if (!works->Active())
            works->Open();
        if (!premises->Active())
            premises->Open();

        XmlDocument doc;
        doc.loadFromString(text);
        const XmlElement *root = doc.root();

        // Parse and check everything before anything is changed.
        TPredimParams read = params;
        // Values go into the copy, not into params, so a later parse failure leaves the caller's
        // record as it was. Missing attributes read as 0, 0 and 1.
        read.norm = ParseInt(XmlAttrStrDef(root, QStringLiteral("norm_id"), QStringLiteral("0")));
        read.meteo = ParseInt(XmlAttrStrDef(root, QStringLiteral("meteo_id"), QStringLiteral("0")));
        read.factForm = ParseFloat(XmlAttrStrDef(root, QStringLiteral("fact_forme"), QStringLiteral("1")));

        std::vector<TWorksUpdate> worksUpdates;
        if (const XmlElement *ouvrages = root->findChild(u"Ouvrages")) {
            for (qsizetype i = 0; i < ouvrages->childCount(); ++i) {
                const XmlElement *o = ouvrages->child(i);
                const QString idText = XmlAttrStrDef(o, QStringLiteral("id"), QStringLiteral("0"));
                // An id without a row is skipped, while an id text that does not convert to the
                // field type throws and ends the load.
                if (FindRowById(*works, idText) == 0)
                    continue;
                TWorksUpdate u;
                u.id = FieldValueFor(*works, QStringLiteral("id"), idText);
                if (const XmlElement *eq = o->findChild(u"Equipment")) {
                    u.hasEquipment = true;
                    for (size_t k = 0; k < std::size(kEquipmentTexts); ++k) {
                        const QString name = QString::fromLatin1(kEquipmentTexts[k]);
                        const QString value =
                            XmlAttrStrDef(eq, name, QString::fromLatin1(kEquipmentDefaults[k]));
                        // A field missing from this table gives an invalid value here without
                        // failing; SetField later finds no such field and ignores the pair.
                        u.values.emplace_back(name, FieldValueFor(*works, name, value));
                    }
                    for (int f = 1; f <= 12; ++f) {
                        const double v = ParseFloat(XmlAttrStrDef(eq, FrigoName(f), QStringLiteral("0")));
                        u.values.emplace_back(FrigoName(f), QVariant(v));
                    }
                }
                worksUpdates.push_back(std::move(u));
            }
        }

        // The filter is lifted so that premises hidden by it can be found here and are reset in
        // the second pass as well.
        const bool wasFiltered = premises->Filtered();
        premises->SetFiltered(false);
        std::vector<TPremiseUpdate> premiseUpdates;
        try {
            if (const XmlElement *locaux = root->findChild(u"Locaux")) {
                for (qsizetype i = 0; i < locaux->childCount(); ++i) {
                    const XmlElement *l = locaux->child(i);
                    const QString idText = XmlAttrStrDef(l, QStringLiteral("id"), QStringLiteral("0"));
                    // The area is parsed before the row is looked up, so a malformed number fails
                    // the load even when the premise is unknown.
                    const double area =
                        ParseFloat(XmlAttrStrDef(l, QStringLiteral("area"), QStringLiteral("0")));
                    if (FindRowById(*premises, idText) == 0)
                        continue;
                    // The id is stored, not the record number, because the row is located again
                    // when the updates are applied.
                    premiseUpdates.push_back({FieldValueFor(*premises, QStringLiteral("id"), idText), area});
                }
            }
        } catch (const std::exception &) {
            // The filter state has to be put back before the exception leaves, since the outer
            // handlers only return false.
            premises->SetFiltered(wasFiltered);
            throw;
        }

        // Apply.
        params = read;
        for (const TWorksUpdate &u : worksUpdates) {
            if (!works->Locate(QStringLiteral("id"), u.id))
                continue;
            works->Edit();
            for (const auto &[name, value] : u.values)
                SetField(*works, name, value);
            works->Post();
        }
        if (TMemField *area = premises->FindField(QStringLiteral("area"))) {
            // Areas are cleared first and the named ones written afterwards; the reverse order
            // would wipe them. With premises 1, 2 and 3 and a document naming only 2 with area
            // 12.5, the areas become 0, 12.5 and 0.
            for (premises->First(); !premises->Eof(); premises->Next()) {
                premises->Edit();
                area->SetAsFloat(0);
                premises->Post();
            }
            // Updates run in document order, so if an id appears twice the last area stays.
            for (const TPremiseUpdate &u : premiseUpdates) {
                if (!premises->Locate(QStringLiteral("id"), u.id))
                    continue;
                premises->Edit();
                area->SetAsFloat(u.area);
                premises->Post();
            }
        }
        // The filter goes back on before First, so the cursor lands on the first row the caller
        // can see.
        premises->SetFiltered(wasFiltered);
        premises->First();
        return true;
    } catch (const EPredimRead &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

bool SavePredimToFile(const QString &fileName, const TPredimParams &params, TMemTable *works,
                      TMemTable *premises)
{
    try {
        QString text;
        SavePredimToXML(params, works, premises, text);
        XmlDocument doc;
        // The text is parsed into a fresh document, which does the writing itself; the indent of 0
        // set while building the text belonged to another document.
        doc.loadFromString(text);
        doc.saveToFile(fileName);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool LoadPredimFromFile(const QString &fileName, TPredimParams &params, TMemTable *works, TMemTable *premises)
{
    // This is false for a folder as well as for a missing path.
    if (!QFileInfo(fileName).isFile())
        return false;
    try {
        XmlDocument doc;
        doc.loadFromFile(fileName);
        // The document is turned back into text so that files and strings share one reader with
        // the same checks.
        return LoadPredimFromXML(doc.saveToString(), params, works, premises);
    } catch (const std::exception &) {
        return false;
    }
}
