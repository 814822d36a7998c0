/*
 * Turns an XML project of the older tool into the elements, energy uses and calculation options of
 * a TPirdProject. LoadFromOstrel repairs the tag names, parses the document, sets the general data
 * and then walks the elements: type 3 becomes a window, the others opaque elements. For an opaque
 * element the sections are rewritten as a construction text, wrapped in a library entry and stored
 * in the project library, and the element is then bound to that entry by id. The entry has to be
 * in the library before the binding, and the envelope type has to be set after it.
 */
#include "project/PirdImport.h"

#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/XmlUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <memory>

namespace
{

// The children of the element found under path, in document order; an empty list when there is
// none, so callers can loop without a test.
QList<XmlElement *> Children(const XmlElement *e, const char *path)
{
    const XmlElement *parent = XmlFindChild(e, QString::fromLatin1(path));
    return parent ? parent->children() : QList<XmlElement *>();
}

// The section of an element whose "id" is the given text.
const XmlElement *SectionById(const XmlElement *element, const QString &id)
{
    for (const XmlElement *s : Children(element, "sections"))
        if (s->attributeValue(u"id") == id)
            return s;
    return nullptr;
}

// The first child of "materials", or null when the section has no layer.
const XmlElement *FirstLayer(const XmlElement *section)
{
    const QList<XmlElement *> layers = Children(section, "materials");
    return layers.isEmpty() ? nullptr : layers.first();
}

// The one-line text of an element (no declaration).
QString ElementText(const XmlElement &element)
{
    XmlDocument doc;
    // Without indentation the saved element is meant to stay on one line, as the entry text needs.
    doc.setIndent(0);
    doc.setRoot(element.clone());
    QString text = doc.saveToString();
    // The declaration is cut off up to and including "?>". A declaration without an end gives an
    // empty text rather than a half-cut one.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        text = end < 0 ? QString() : text.mid(end + 2);
    }
    return text.trimmed();
}

// Ownership of the entry passes to the project library, which an import
// may already hold from an earlier import of the same file: that copy is
// replaced, so that importing a file twice does not fail.
void AddToProjectLibrary(TMaterialList &list, std::unique_ptr<TBasicMaterialDB> entry)
{
    // Without a project library the entry is destroyed on return, since the unique_ptr still owns
    // it.
    TMaterialsDB *library = list.GetProjMaterialsDB(true);
    if (!library)
        return;
    const int old = library->IndexOfMaterialId(entry->id);
    if (old >= 0) {
        TBasicMaterialDB *previous = library->GetMaterials(old);
        list.RemoveMaterialDB(previous);
        // Deleted only once the library no longer finds the id; as long as it still does, the old
        // entry may be in use there.
        if (library->IndexOfMaterialId(entry->id) < 0)
            delete previous;
    }
    // Ownership is given up only after the list accepted the entry. If it refuses, the unique_ptr
    // frees it here.
    if (list.AddMaterialDBInDB(entry.get(), library) >= 0)
        entry.release();
}

// The older tool names the zone categories' elements by their number
// ("<0 area=.../>"), which no XML reader accepts as a tag name: such tags
// are read as "_0" and so on. A '<' followed by a digit cannot occur
// otherwise in a well-formed document (UTF-16 files are read as they are).
QByteArray NumericTagsReadable(const QByteArray &bytes)
{
    QByteArray out;
    // Room for 64 inserted underscores without a new allocation; more of them just make the array
    // grow.
    out.reserve(bytes.size() + 64);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        out.append(c);
        if (c != '<')
            continue;
        qsizetype j = i + 1;
        if (j < bytes.size() && bytes.at(j) == '/') {
            out.append('/');
            ++j;
        }
        // "<0 area" becomes "<_0 area" and "</0>" becomes "</_0>". Opening and closing tags must
        // change alike, or the document would no longer be well formed.
        if (j < bytes.size() && bytes.at(j) >= '0' && bytes.at(j) <= '9')
            out.append('_');
        // Continues at j after the loop's increment, so a slash already copied above is not copied
        // twice.
        i = j - 1;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Window

void LoadWindowFromOstrel(TPirdWindow &w, const XmlElement *element)
{
    w.IsWinDBProduct = false;
    w.name = XmlAttrStrDef(element, QStringLiteral("name"), QString());
    w.Area = XmlAttrFloatDef(element, QStringLiteral("factor"), 0);
    w.NbObjects = XmlAttrIntDef(element, QStringLiteral("nb"), 0);
    // In the heated zone, as the imported walls, roofs and floors: the
    // older tool knows no zone behind a window.
    w.ParentZone = -1;
    w.WinFrameCheck = true;
    w.WinGlazingCheck = true;
    w.RatioFrameCheck = true;

    const XmlElement *frame = SectionById(element, QStringLiteral("0"));
    // The frame share falls back to 0.3 both when section "0" is missing and when it has no
    // areaPercent.
    w.RatioFrame = frame ? XmlAttrFloatDef(frame, QStringLiteral("areaPercent"), 0.3) : 0.3;
    if (const XmlElement *layer = FirstLayer(frame)) {
        // Taken from the first frame layer alone; without a layer the window keeps the value it
        // had.
        w.Renovated = XmlAttrIntDef(layer, QStringLiteral("renovated"), 0) == 1;
        static const struct {
            const char *guid;
            TTypeMenuiserie material;
        } frames[] = {
            {"{E65D5066-3C25-440A-A67B-44AACF067AD5}", typMen_wood},
            {"{84E9C627-DD03-4A9F-AB74-C19202145195}", typMen_PVC},
            {"{9F6858EE-648D-43AA-A72E-46D8A0B25E11}", typMen_ALU},
            {"{5D3F1239-2A50-4539-8DEF-341218D0F70A}", typMen_Wood_met},
        };
        const QString guid = XmlAttrStrDef(layer, QStringLiteral("guid"), QString());
        // The frame material follows the layer's guid by exact, case-sensitive comparison. An
        // unknown guid leaves the window's present frame material.
        for (const auto &f : frames)
            if (guid == QLatin1String(f.guid))
                w.Menuiserie = f.material;
    }

    if (const XmlElement *layer = FirstLayer(SectionById(element, QStringLiteral("1")))) {
        static const char *const glazings[] = {
            "{57D7840D-4507-4171-BBF1-E2D1C93EC486}", "{5A12FCDC-491E-4DB4-894D-9E87258BD9A8}",
            "{D2974040-983B-41B1-9BD6-C4D196DDFFD4}", "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}",
            "{8370F8D9-757B-4076-A35F-EA39CFF6064E}", "{7D185B01-5484-4A8B-A8F5-73CB990EE890}",
            "{43101D99-1D7B-4082-B62D-BF509227B57E}",
        };
        const QString guid = XmlAttrStrDef(layer, QStringLiteral("guid"), QString());
        for (const char *g : glazings)
            if (guid == QLatin1String(g))
                w.LCAGlazing.clear();
    }
}

// ---------------------------------------------------------------------------
// Opaque element

QString OstrelComposition(const XmlElement *element)
{
    // A section with areaPercent 0.3 and one layer of thickness 0.2 and structure 1 gives
    // "002[DA=0.3;RP=0.3:0$0.2@", the material id, then "(OSN);]". Share and thickness are copied
    // as text, so no digits are lost in a conversion.
    QString text = QStringLiteral("002");
    for (const XmlElement *section : Children(element, "sections")) {
        // The older tool's share of a section is its proportion; it goes to
        // the display factor as well, as older imports wrote it there.
        const QString share = XmlAttrStrDef(section, QStringLiteral("areaPercent"), QStringLiteral("0"));
        text += QStringLiteral("[DA=") + share + QStringLiteral(";RP=") + share + QLatin1Char(':');
        for (const XmlElement *layer : Children(section, "materials")) {
            text += QStringLiteral("0$") +
                    XmlAttrStrDef(layer, QStringLiteral("thickness"), QStringLiteral("0.1")) +
                    QLatin1Char('@') + OstrelLayerMaterialId;
            // Structure 1 and 2 add a mark to the layer; another value or a missing attribute adds
            // none.
            const int structure = XmlAttrIntDef(layer, QStringLiteral("structure"), 0);
            if (structure == 1)
                text += QStringLiteral("(OSN)");
            else if (structure == 2)
                text += QStringLiteral("(OSP)");
            text += QLatin1Char(';');
        }
        text += QLatin1Char(']');
    }
    return text;
}

QString OstrelConstructionEntryText(const QString &id, const QString &name, const QString &composition)
{
    XmlElement root(QStringLiteral("material"));
    root.addAttribute(QStringLiteral("id"), id);
    root.addAttribute(QStringLiteral("type"), QStringLiteral("construction"));
    XmlElement *info = root.addChild(QStringLiteral("information"));
    // Marked for the four usages alike, so the entry says nothing about the element's real kind.
    // LoadItemFromOstrel therefore binds without taking the envelope type from the usages.
    for (const char *usage : {"floor", "roof", "wall", "door"})
        info->addAttribute(QString::fromLatin1(usage), QStringLiteral("1"));
    info->addChild(QStringLiteral("names"))->addChild(QStringLiteral("name"))->setValue(name);
    XmlElement *cons = root.addChild(QStringLiteral("construction"));
    cons->addAttribute(QStringLiteral("consRef"), QStringLiteral("Custom"));
    cons->addAttribute(QStringLiteral("DesignUsage"), QStringLiteral("consDesignForWall"));
    cons->setValue(composition);
    return QStringLiteral("V2;construction;") + ElementText(root);
}

void LoadItemFromOstrel(TPirdItem &item, const XmlElement *element)
{
    item.Name = XmlAttrStrDef(element, QStringLiteral("name"), QString());
    // The element holds the whole area: a factor of 12.5 with nb 2 gives 25. If either attribute
    // is missing the area is 0, and the LCA then reports the element as having no area.
    item.area = XmlAttrFloatDef(element, QStringLiteral("factor"), 0) *
                XmlAttrFloatDef(element, QStringLiteral("nb"), 0);
    // A slope of exactly 10 still counts as flat. The angle itself is not kept, only flat or
    // slanted.
    item.RoofType = XmlAttrFloatDef(element, QStringLiteral("slope"), 0) > 10 ? TPirdRoofType::roofSlanted
                                                                              : TPirdRoofType::roofFlat;
    item.ParentZone = -1;
    item.PresentInReport = true;
    // Used for the library entry as well as for the binding below, so the two have to stay the
    // same text.
    const QString id = RemoveGUIDBraces(XmlAttrStrDef(element, QStringLiteral("id"), QString()));

    std::unique_ptr<TBasicMaterialDB> entry;
    try {
        entry =
            createFromString(OstrelConstructionEntryText(id, item.Name, OstrelComposition(element)), true);
    } catch (const std::exception &) {
        entry.reset(); // the element keeps its id without entry
    }
    TMaterialList *list = ProjectHost().MaterialList();
    if (entry && list) {
        // The entry is prepared before it is handed over, because the move below leaves this
        // pointer empty.
        entry->readonly = true;
        if (auto *cons = dynamic_cast<TConstructionMaterialDB *>(entry.get()))
            if (cons->construction())
                cons->construction()->consref.clear();
        AddToProjectLibrary(*list, std::move(entry));
    }
    // Binding looks the new entry up; the envelope data come after, since
    // binding turns "no envelope type" into a wall.
    item.SetInfos(id, false, false);

    // A missing type counts as 0, a wall. Types 4 and 5 are walls too, made a door and an internal
    // wall below; 6 is an internal floor; 3 and 7 have no envelope type, which the LCA treats as
    // LCABTK. An unknown number keeps the type the binding left.
    const int typ = XmlAttrIntDef(element, QStringLiteral("typ"), 0);
    switch (typ) {
    case 0:
    case 4:
    case 5:
        item.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        break;
    case 1:
        item.OwnerEnvType = TParentEnveloppeType::evtp_roof;
        break;
    case 2:
    case 6:
        item.OwnerEnvType = TParentEnveloppeType::evtp_floor;
        break;
    case 3:
    case 7:
        item.OwnerEnvType = TParentEnveloppeType::evpt_none;
        break;
    default:
        break;
    }
    if (typ == 5 || typ == 6)
        item.IsInternal = true;
    if (typ == 4)
        item.IsDoor = true;
}

// ---------------------------------------------------------------------------
// Energy

void LoadEnergyFromOstrel(TPirdEnergy &energy, const XmlElement *energies)
{
    // Pairs each XML tag with the use it fills, so the loop below treats the six alike.
    struct Use {
        const char *name;
        TLCAEnergy *use;
    } uses[] = {
        {"heating", &energy.input.heating},   {"dhw", &energy.input.dhw},
        {"cooling", &energy.input.cooling},   {"ventilation", &energy.input.ventilation},
        {"lighting", &energy.input.lighting}, {"equipment", &energy.input.equipment},
    };
    for (const Use &u : uses) {
        // Emptied before the tag is looked for, so a use the file does not mention ends empty
        // instead of keeping older vectors.
        FreeLCAEnergy(*u.use);
        const XmlElement *e = energies ? XmlFindChild(energies, QString::fromLatin1(u.name)) : nullptr;
        if (!e)
            continue;
        u.use->consumption = XmlAttrFloatDef(e, QStringLiteral("consumption"), 0);
        // A number outside the enumeration falls back to MJ per year, as a missing one falls back
        // to ordinal 0.
        u.use->unity =
            FromOrdOr<TLCAEnergyUnity>(XmlAttrIntDef(e, QStringLiteral("unity"), 0), TLCAEnergyUnity::enMJ_y);
        for (const XmlElement *v : e->children()) {
            TLCAEnergyVector vector;
            const QString guid = XmlAttrStrDef(v, QStringLiteral("guid"), QString()).trimmed();
            // Braces are added where the file leaves them out, so both spellings give the same id.
            // An empty or unreadable guid gives a null id, which VectorChosen treats as no energy
            // carrier; the vector is still appended.
            vector.input.guid = QUuid::fromString(
                guid.startsWith(QLatin1Char('{')) ? guid : QLatin1Char('{') + guid + QLatin1Char('}'));
            vector.input.efficiency = XmlAttrFloatDef(v, QStringLiteral("efficiency"), 0);
            vector.input.cover = XmlAttrFloatDef(v, QStringLiteral("cover"), 0);
            vector.input.renovated = false;
            u.use->vectors.append(vector);
        }
    }
}

// ---------------------------------------------------------------------------
// Project

bool TPirdProject::LoadFromOstrel(const QString &fileName)
{
    // A path that is not a file answers false, while a file that cannot be opened throws
    // EXmlError, so a caller has to expect both.
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Cannot open file %1").arg(fileName));
    XmlDocument doc;
    // The tag names must be repaired before parsing, since the parser would refuse a name that
    // starts with a digit.
    doc.loadFromBytes(NumericTagsReadable(file.readAll()));
    const XmlElement *root = doc.root();

    Mode = TPirdMode::modECO;
    Content = TPirdContent::contBuilding;
    // Set before the options below, which use it to pick the default calculation version.
    LCACalcNorm = TLCANorm::cnFreeCh;
    ProjectType = XmlAttrIntDef(root, QStringLiteral("renovation"), 0) == 1 ? TPirdProjectType::prjRenov
                                                                            : TPirdProjectType::prjNew;
    setBls(XmlAttrIntDef(root, QStringLiteral("lifespan"), 60));
    ExcavHeight = XmlAttrFloatDef(root, QStringLiteral("excHeight"), 0);
    // A square pit of the given area; areas with decimals are areas too.
    const double excArea = XmlAttrFloatDef(root, QStringLiteral("excArea"), 0);
    // An area of 144 gives a pit of 12 by 12. Zero or a negative area gives 0, which also keeps a
    // negative number away from the square root.
    ExcavWidth = excArea > 0 ? std::sqrt(excArea) : 0;
    ExcavLength = ExcavWidth;

    const XmlElement *areas = XmlFindChild(root, QStringLiteral("CatFloorArea"));
    for (int i = 0; i < catFloorAreaCount; ++i)
        setCatFloorArea(
            i, XmlGetAttrFloat(areas, QLatin1Char('_') + QString::number(i), QStringLiteral("area"), 0));

    for (const XmlElement *e : Children(root, "elements")) {
        // An element without a type is not a window here, and LoadItemFromOstrel then reads the
        // missing type as a wall.
        if (XmlAttrIntDef(e, QStringLiteral("typ"), 1) == 3) {
            auto *window = new TPirdWindow(this);
            AddElem(window, false);
            LoadWindowFromOstrel(*window, e);
            window->ResetModified(false);
        } else {
            auto *item = new TPirdItem(this);
            AddElem(item, false);
            LoadItemFromOstrel(*item, e);
            // Binding marks the element as modified; a freshly imported one should not count as
            // changed by the user.
            item->ResetModified(false);
        }
    }

    TLCACalcOptions &o = LCACalcOpts;
    // A replacement type the calculation versions do not know takes the
    // norm's own version rather than a value outside the enumeration.
    o.calcVersion = FromOrdOr<TLCACalcVersion>(XmlAttrIntDef(root, QStringLiteral("nbReplType"), 0) + 1,
                                               LCANormDefaultCalcVersion[LCACalcNorm]);
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    o.threshold = TLCAThreshold::limMinergieEco;
    o.useQuickCalc = false;
    // Takes the lifespan set further up, so setBls has to run first.
    o.year = bls();
    o.useAllZones = true;
    o.useLoss = XmlAttrIntDef(root, QStringLiteral("useLoss"), 0) != 0;
    o.useTransport = FromOrdOr<TLCATransportType>(XmlAttrIntDef(root, QStringLiteral("useTransport"), 0),
                                                  TLCATransportType::LCATransportNone);
    o.useFixedLifespans = false;
    o.coffrage = TLCACoffrage::cofNone;

    // Without an "Energies" element the pointer is null and the six uses are emptied.
    LoadEnergyFromOstrel(*energy(), XmlFindChild(root, QStringLiteral("Energies")));
    return true;
}
