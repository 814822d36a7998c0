#include "materials/MaterialList.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/MatSections.h"
#include "materials/Material.h"
#include "materials/MaterialProjectHost.h"
#include "materials/OldProjectMaterials.h"

#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// The first word of a trimmed line (cut at a blank or tab) and the rest.
QString firstWord(const QString &line, QString *rest = nullptr)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t')
        ++i;
    if (rest)
        *rest = TrimBlanks(line.mid(i));
    return line.left(i);
}

// The key lines ("name=value", both trimmed) of an inner block, up to its
// "END" or the end of the file.
QStringList readIniBlock(const std::function<bool(QString &line)> &readLine)
{
    QStringList values;
    QString line;
    while (readLine(line)) {
        const QString t = TrimBlanks(line);
        if (firstWord(t).compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0)
            break;
        QString name, value;
        if (SplitNameValue(t, name, value))
            values.append(name + QLatin1Char('=') + value);
    }
    return values;
}

} // namespace

namespace
{

// The index as a construction's reading asks it, a stand-in answering for
// each material it lacks, so that the reading goes on and names them.
class TStandInLookup : public IMaterialList
{
  public:
    TStandInLookup(const TMaterialList &list, QStringList &unknown)
        : FList(list), FUnknown(unknown),
          FStandIn(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers, {}, 0, 0,
                   QDateTime(), {}, QString(), MaterialEmissionUnknown, MaterialEmissionUnknown, false, 0, 0,
                   0, 0, 0, 0, 0, QString(), QString())
    {
    }
    TMaterial *FindMaterial(const QString &aMatId, const QString &aPreferedCountry) const override
    {
        if (TMaterial *m = FList.FindMaterial(aMatId, aPreferedCountry))
            return m;
        const QString id = TrimBlanks(aMatId);
        if (!FUnknown.contains(id))
            FUnknown.append(id);
        return &FStandIn;
    }
    int FindMaterialDBOrigin(const QString &aUniqName, bool SearchAlsoOldNames) const override
    {
        return FList.FindMaterialDBOrigin(aUniqName, SearchAlsoOldNames);
    }
    QStringList LanguageKeys() const override { return FList.LanguageKeys(); }
    const TMaterial *StandIn() const { return &FStandIn; }

  private:
    const TMaterialList &FList;
    QStringList &FUnknown;
    mutable TMaterial FStandIn;
};

} // namespace

bool TMaterialList::ReadConstructionKeepingUnknown(const QString &aConstruction, TMatSections &sections,
                                                   QStringList &aUnknown) const
{
    const TStandInLookup lookup(*this, aUnknown);
    if (!StrToConstruction(&lookup, aConstruction, sections))
        return false;
    for (TMatSection &section : sections)
        for (TMatLayer &layer : section.layers)
            if (layer.material == lookup.StandIn())
                layer.material = nullptr;
    return true;
}

QStringList TMaterialList::UnknownMaterialsOf(const QString &aConstruction) const
{
    TMatSections sections;
    QStringList unknown;
    if (!ReadConstructionKeepingUnknown(aConstruction, sections, unknown))
        return {};
    for (QString &id : unknown)
        id = IdAsTheFileNamedIt(id);
    return unknown;
}

QString TMaterialList::IdAsTheFileNamedIt(const QString &aId) const
{
    if (FUnreadableIds.isEmpty())
        return aId;
    const QString id = TrimBlanks(aId);
    if (const auto it = FUnreadableIds.constFind(id.toCaseFolded()); it != FUnreadableIds.cend())
        return it.value();
    // A GUID named with a country suffix.
    if (const auto it = FUnreadableIds.constFind(id.left(36).toCaseFolded());
        id.size() > 36 && it != FUnreadableIds.cend())
        return it.value() + id.mid(36);
    return aId;
}

void TMaterialList::CheckConstructionsOf(TMaterialsDB *aLibrary, QStringList &aRemoved,
                                         bool aKeepUnknownMaterials, const QSet<QString> *aOnlyIds)
{
    if (!aLibrary)
        return;
    for (int i = aLibrary->Count() - 1; i >= 0; --i) {
        auto *cons = dynamic_cast<TConstructionMaterialDB *>(aLibrary->GetMaterials(i));
        if (!cons || !cons->construction() || (aOnlyIds && !aOnlyIds->contains(cons->id.toCaseFolded())))
            continue;
        TMatSections sections;
        if (StrToConstruction(this, cons->construction()->Construction, sections)) {
            const QString text = ConstructionToStr(sections);
            if (text != cons->construction()->Construction) {
                cons->construction()->Construction = text;
                aLibrary->Modified = true;
            }
        } else if (aKeepUnknownMaterials &&
                   !UnknownMaterialsOf(cons->construction()->Construction).isEmpty()) {
            // Kept as the file holds it: its element is named not computed
            // for the material, and the project writes it back.
            continue;
        } else {
            QString country, bare = cons->id;
            SplitMaterialIdSuffix(bare, country);
            const int lang = AppTexts().ActiveLang();
            aRemoved.append(QStringLiteral(" -") + cons->GetDisplayName(country, FLanguageKeys.value(lang)));
            aLibrary->Delete(cons, true);
            aLibrary->Modified = true;
        }
    }
}

int TMaterialList::RegisterMaterialsDB(TMaterialsDB *aLibrary, const QString &aFileName)
{
    if (!aLibrary)
        return -1;
    FMaterialsDBList.append({aFileName, aLibrary});
    return int(FMaterialsDBList.size()) - 1;
}

namespace
{

// A construction with every layer id of the "old=new" lines replaced.
QString withNewLayerIds(QString text, const QStringList &newIds)
{
    for (const QString &line : newIds) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            text.replace(line.left(eq), line.mid(eq + 1), Qt::CaseInsensitive);
    }
    return text;
}

// A layer id as a construction names it, in the form that finds it
// whatever its case, blanks or braces.
QString layerKey(const QString &id)
{
    QString key = RemoveGUIDBraces(TrimBlanks(id));
    // Ids are ASCII as a rule: folded in place, without the general case
    // folding, which costs more than the rest of the index.
    for (QChar &c : key) {
        if (c.unicode() >= 0x80)
            return key.toCaseFolded();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

// The layer ids a construction names (each as layerKey gives it; a GUID
// with a suffix both with it and without it).
QStringList namedLayers(const QString &construction)
{
    QStringList layers;
    for (qsizetype at = construction.indexOf(QLatin1Char('@')); at >= 0;
         at = construction.indexOf(QLatin1Char('@'), at + 1)) {
        qsizetype end = at + 1;
        while (end < construction.size() && construction[end] != QLatin1Char('(') &&
               construction[end] != QLatin1Char(';') && construction[end] != QLatin1Char(']'))
            ++end;
        const QString layer = layerKey(construction.mid(at + 1, end - at - 1));
        if (layer.isEmpty())
            continue;
        if (layer.size() > 36)
            layers.append(layer.left(36));
        layers.append(layer);
    }
    return layers;
}

// A construction in the form the libraries keep, so that two writings of
// the same layers compare equal; as it stands when a material is unknown.
QString comparableConstruction(const TMaterialList &list, const QString &text)
{
    TMatSections sections;
    return StrToConstruction(&list, text, sections) ? ConstructionToStr(sections) : text;
}

// The simple entries of the projects library, but one.
QList<const TSimpleMaterialDB *> projectSimpleEntries(TMaterialList &list, const TSimpleMaterialDB *except)
{
    QList<const TSimpleMaterialDB *> entries;
    if (TMaterialsDB *proj = list.GetProjMaterialsDB(false))
        for (int i = 0; i < proj->Count(); ++i)
            if (auto *s = dynamic_cast<const TSimpleMaterialDB *>(proj->GetMaterials(i)); s && s != except)
                entries.append(s);
    return entries;
}

// A layer of those entries that is the same as layer in what a project
// computes with; nullptr when none.
const TOMatdb_layer *sameLayerIn(const QList<const TSimpleMaterialDB *> &entries, const TOMatdb_layer &layer)
{
    const TCheckOptions same = TCheckOptions::of({TCheckOption::chkOptAllProps, TCheckOption::chkOptLCA});
    for (const TSimpleMaterialDB *s : entries)
        for (int k = 0; k < s->LayerCount(); ++k)
            if (s->GetLayer(k)->SameAs(&layer, same))
                return s->GetLayer(k);
    return nullptr;
}

// A copy of layer added to copy, made at the first call as an entry like
// from without layers (under a new id when asked); with a new layer id when
// asked. The layer as added.
TOMatdb_layer *addLayerCopy(std::unique_ptr<TSimpleMaterialDB> &copy, const TSimpleMaterialDB &from,
                            const TOMatdb_layer &layer, bool newEntryId, bool newLayerId)
{
    if (!copy) {
        std::unique_ptr<TBasicMaterialDB> c = CreateCopy(from);
        copy.reset(static_cast<TSimpleMaterialDB *>(c.release()));
        copy->ClearLayers();
        if (newEntryId)
            copy->id = NewGUIDString();
    }
    std::unique_ptr<TOMatDBBase> dup = layer.duplicate();
    std::unique_ptr<TOMatdb_layer> newLayer(static_cast<TOMatdb_layer *>(dup.release()));
    newLayer->setOwner(copy.get());
    if (newLayerId)
        newLayer->id.clear(); // AddLayer gives it a new id
    return copy->AddLayer(std::move(newLayer));
}

// Reconciling one MATERIALS block with the libraries.
class TProjectBlockReader
{
  public:
    // fileIds: the ids of the block's entries it can read, case-folded.
    TProjectBlockReader(TMaterialList &list, QStringList &newIds, int &added, QStringList *newEntryIds,
                        bool forced, TMaterialList::TProjectReading reading, QSet<QString> fileIds)
        : FList(list), FNewIds(newIds), FAdded(added), FNewEntryIds(newEntryIds), FFirstNewId(newIds.size()),
          FForced(forced), FOpening(reading == TMaterialList::TProjectReading::prOpening),
          FFileIds(std::move(fileIds))
    {
    }

    // stored: the entry as read from text.
    void readEntry(const QString &id, const QString &text, std::unique_ptr<TBasicMaterialDB> stored);
    // An entry of the file that cannot be read (texts: its versions): the
    // file's constructions naming one of its layers (namedByFile, as
    // layerKey gives them) and the elements naming it or one of its
    // variations go on with ids of their own that nothing holds, whatever a
    // library holds under the file's. Layers one of the file's readable
    // entries holds (heldByFile) are the file's own.
    void setAsideUnreadable(const QString &id, const QStringList &texts, const QSet<QString> &namedByFile,
                            const QSet<QString> &heldByFile);
    // The ids given in place of the file's, with the file's.
    const QList<QPair<QString, QString>> &unreadableIds() const { return FUnreadableIds; }
    void readOldMaterial(const QString &id, const QStringList &values);
    // Old composites wait until every plain material of the block exists.
    void rememberComposite(const QString &id, const QStringList &values);
    void importComposites();
    void replaceNewIdsInConstructions();
    void keepTheFilesConstructions();
    // The constructions the file holds without a section, each named as
    // the file gives it, with its id (" -name (id)").
    const QStringList &withoutSections() const { return FWithoutSections; }
    // The constructions this reading added or changed, which alone can
    // lack a material now; every one of a library when an old composite
    // went into it.
    void checkWhatWasRead(QStringList &removed);

  private:
    TMaterialsDB *projectDB() { return FList.GetProjMaterialsDB(true); }
    // Whether the elements of the open project compute with the entry.
    bool usedByOpenProject(const QString &id);
    // Whether the projects library's construction of the file's id takes the
    // file's version in place: the project opened takes its own; an import
    // updates what no element of the open project computes with.
    bool followsTheFile(const TConstructionMaterialDB &found);
    void addToProject(std::unique_ptr<TBasicMaterialDB> entry);
    void mergeLayers(const TSimpleMaterialDB &stored, const TSimpleMaterialDB *reference);
    // The constructions that compute with a layer of the entry, but those
    // this reading gives the file's versions: whether one stands outside
    // the projects library, and those of the projects library.
    struct TNamers {
        bool outside = false;
        QList<TConstructionMaterialDB *> inProject;
    };
    TNamers namersOf(const TSimpleMaterialDB &entry);
    // The entry's version moves to an id of its own (to an identical version
    // kept already, where there is one), and the constructions follow it.
    void moveAside(const TSimpleMaterialDB &entry, const QList<TConstructionMaterialDB *> &namers);
    void setConstruction(TConstructionMaterialDB &cons, const QString &text);
    const TBasicMaterialDB *sameConstructionInProject(const TConstructionMaterialDB &cons);
    // The projects library's construction of the file's id follows the
    // file (nothing but projects names a construction), with its layers as
    // this reading gives them when construction is not empty.
    void updateInProject(TConstructionMaterialDB &found, const QString &fileText,
                         const QString &construction = QString());

    TMaterialList &FList;
    QStringList &FNewIds;
    int &FAdded;
    QStringList *FNewEntryIds;
    // The lines before it come from earlier reads: they say nothing of
    // this file's materials.
    const qsizetype FFirstNewId;
    const bool FForced;
    const bool FOpening;
    const QSet<QString> FFileIds;
    // What this reading added: the file's own.
    QSet<const TBasicMaterialDB *> FAddedHere;
    // The layer ids the constructions of the libraries name (as layerKey
    // gives them), with those constructions and whether each is of the
    // projects library: made at the first question of a reading, so that
    // a large library is read once, not once for each material.
    struct TNamer {
        TConstructionMaterialDB *cons;
        bool inProject;
        bool operator==(const TNamer &) const = default;
    };
    QMultiHash<QString, TNamer> FNamedLayers;
    bool FNamedLayersIndexed = false;
    QList<QPair<QString, QStringList>> FComposites;
    QList<QPair<QString, QString>> FUnreadableIds;
    // The layer ids of the entries the file cannot give, as "old=new" lines:
    // this file's alone, kept out of the project's list that later readings
    // apply.
    QStringList FUnreadableLayers;
    std::optional<QStringList> FUsedByOpenProject;
    QStringList FConstructionIds;
    QStringList FWithoutSections;
    // Constructions as the file holds them, with the entry of the same id
    // found in a library (none: new to the libraries): settled once every
    // material of the block is known, since their layer ids may change on
    // the way.
    struct TFileConstruction {
        std::unique_ptr<TBasicMaterialDB> stored;
        TConstructionMaterialDB *found = nullptr;
        bool inProject = false;
        QString text; // as the file holds it
    };
    std::vector<TFileConstruction> FFileConstructions;
    // The constructions of the projects library by their text as the
    // libraries keep it, made at the first question of a reading: a
    // version is found again without reading every construction again.
    QMultiHash<size_t, const TConstructionMaterialDB *> FProjectConstructions;

    bool FProjectConstructionsIndexed = false;
};

// A construction's length, beginning and end hashed with their ASCII
// letters in one case (its ids are what may differ in case): hashing or
// folding every whole text of a large projects library costs more than the
// rest of a reading. Texts of one key are compared whole.
size_t constructionKey(const QString &text)
{
    constexpr qsizetype span = 48;
    size_t hash = 1469598103934665603ULL ^ size_t(text.size());
    const auto add = [&hash](QChar c) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + (u'a' - u'A'));
        hash = (hash ^ u) * 1099511628211ULL;
    };
    if (text.size() <= 2 * span) {
        for (const QChar c : text)
            add(c);
        return hash;
    }
    for (qsizetype i = 0; i < span; ++i)
        add(text[i]);
    for (qsizetype i = text.size() - span; i < text.size(); ++i)
        add(text[i]);
    return hash;
}

void TProjectBlockReader::addToProject(std::unique_ptr<TBasicMaterialDB> entry)
{
    TBasicMaterialDB *raw = entry.get();
    FList.AddMaterialDBInDB(raw, projectDB()); // raises with the entry still ours
    entry.release();
    FAddedHere.insert(raw);
    ++FAdded;
    if (raw->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction) {
        FConstructionIds.append(raw->id);
        const auto *cons = static_cast<const TConstructionMaterialDB *>(raw);
        if (FProjectConstructionsIndexed && cons->construction())
            FProjectConstructions.insert(constructionKey(cons->construction()->Construction), cons);
    }
}

TProjectBlockReader::TNamers TProjectBlockReader::namersOf(const TSimpleMaterialDB &entry)
{
    if (!FNamedLayersIndexed) {
        FNamedLayersIndexed = true;
        const TMaterialsDB *proj = FList.GetProjMaterialsDB(false);
        for (int i = 0; i < FList.MaterialsDBCount(); ++i) {
            const TMaterialsDB *db = FList.MaterialsDBFromIndex(i);
            for (int k = 0; db && k < db->Count(); ++k) {
                TBasicMaterialDB *e = db->GetMaterials(k);
                if (e->MaterialType() != TMDBMaterialType::mdbmatTypeConstruction)
                    continue;
                auto *cons = static_cast<TConstructionMaterialDB *>(e);
                if (cons->construction())
                    for (const QString &layer : namedLayers(cons->construction()->Construction))
                        FNamedLayers.insert(layer, {cons, db == proj});
            }
        }
    }
    TNamers namers;
    QSet<const TConstructionMaterialDB *> seen;
    for (int l = 0; l < entry.LayerCount(); ++l) {
        const QString layer = layerKey(entry.GetLayer(l)->id);
        if (layer.isEmpty())
            continue;
        const auto [first, last] = FNamedLayers.equal_range(layer);
        for (auto it = first; it != last; ++it) {
            const TNamer &namer = it.value();
            // What this reading adds is the file's own; the file's
            // constructions that take its version take it on its file's
            // materials.
            if (seen.contains(namer.cons) || FAddedHere.contains(namer.cons) ||
                (namer.inProject && FFileIds.contains(namer.cons->id.toCaseFolded()) &&
                 followsTheFile(*namer.cons)))
                continue;
            seen.insert(namer.cons);
            if (namer.inProject)
                namers.inProject.append(namer.cons);
            else
                namers.outside = true;
        }
    }
    return namers;
}

void TProjectBlockReader::setConstruction(TConstructionMaterialDB &cons, const QString &text)
{
    QString &construction = cons.construction()->Construction;
    if (construction == text)
        return;
    if (FProjectConstructionsIndexed) {
        FProjectConstructions.remove(constructionKey(construction), &cons);
        FProjectConstructions.insert(constructionKey(text), &cons);
    }
    construction = text;
    projectDB()->Modified = true;
}

void TProjectBlockReader::moveAside(const TSimpleMaterialDB &entry,
                                    const QList<TConstructionMaterialDB *> &namers)
{
    const QList<const TSimpleMaterialDB *> kept = projectSimpleEntries(FList, &entry);
    QStringList moved;
    std::unique_ptr<TSimpleMaterialDB> copy;
    for (int l = 0; l < entry.LayerCount(); ++l) {
        const TOMatdb_layer *layer = entry.GetLayer(l);
        const TOMatdb_layer *same = sameLayerIn(kept, *layer);
        if (!same)
            same = addLayerCopy(copy, entry, *layer, true, true);
        moved.append(layer->id + QLatin1Char('=') + same->id);
    }
    if (copy) {
        copy->readonly = true;
        FList.AddMaterialDBInDB(copy.get(), projectDB()); // raises with the entry still ours
        copy.release();
    }
    for (TConstructionMaterialDB *cons : namers) {
        setConstruction(*cons, withNewLayerIds(cons->construction()->Construction, moved));
        for (const QString &line : std::as_const(moved)) {
            const TNamer namer{cons, true};
            FNamedLayers.remove(layerKey(line.section(QLatin1Char('='), 0, 0)), namer);
            FNamedLayers.insert(layerKey(line.section(QLatin1Char('='), 1)), namer);
        }
    }
}

void TProjectBlockReader::mergeLayers(const TSimpleMaterialDB &stored, const TSimpleMaterialDB *reference)
{
    // The simple entries of the project library as they are before this
    // merge adds anything.
    const QList<const TSimpleMaterialDB *> projectEntries = projectSimpleEntries(FList, nullptr);

    std::unique_ptr<TSimpleMaterialDB> copy;
    for (int l = 0; l < stored.LayerCount(); ++l) {
        const TOMatdb_layer *layer = stored.GetLayer(l);
        if (reference) {
            const TOMatdb_layer *r = reference->FindLayer(layer->id, false);
            if (r && r->SameAs(layer, TCheckOptions()))
                continue;
        }
        if (const TOMatdb_layer *inProject = sameLayerIn(projectEntries, *layer)) {
            FNewIds.append(layer->id + QLatin1Char('=') + inProject->id);
            continue;
        }
        int listId = -1;
        TSimpleMaterialDB *holder = nullptr;
        const TOMatdb_layer *existing = FList.FindLayerFromMatDB(layer->id, listId, false, holder);
        if (existing && existing->SameAs(layer, TCheckOptions()))
            continue;
        TOMatdb_layer *added = addLayerCopy(copy, stored, *layer, reference != nullptr, existing != nullptr);
        if (existing)
            FNewIds.append(layer->id + QLatin1Char('=') + added->id);
    }
    if (copy) {
        copy->readonly = true;
        addToProject(std::move(copy));
    }
}

bool TProjectBlockReader::usedByOpenProject(const QString &id)
{
    if (!FUsedByOpenProject) {
        const IMaterialProjectHost &host = MaterialProjectHost();
        FUsedByOpenProject = host.HasCurrentProject() ? host.UsedMaterialDBIds() : QStringList();
    }
    return DidCurrentProjectUseMatDB(id, &*FUsedByOpenProject);
}

bool TProjectBlockReader::followsTheFile(const TConstructionMaterialDB &found)
{
    return FOpening || (FForced && !usedByOpenProject(found.id));
}

void TProjectBlockReader::setAsideUnreadable(const QString &id, const QStringList &texts,
                                             const QSet<QString> &namedByFile,
                                             const QSet<QString> &heldByFile)
{
    // The ids of its layers and variations: as far as its text goes, and
    // those of what a library holds under its id.
    QStringList layers{id}, variations{id};
    static const QRegularExpression layerId(QStringLiteral("<layer\\b[^>]*\\bid=\"([^\"]+)\""));
    static const QRegularExpression variationId(QStringLiteral("<variation\\b[^>]*\\bid=\"([^\"]+)\""));
    for (const QString &text : texts) {
        const QString plain = UnescapeString(text, QLatin1Char('\\'));
        for (auto it = layerId.globalMatch(plain); it.hasNext();)
            layers << it.next().captured(1);
        for (auto it = variationId.globalMatch(plain); it.hasNext();)
            variations << it.next().captured(1);
    }
    for (int i = 0; i < FList.MaterialsDBCount(); ++i) {
        const TMaterialsDB *db = FList.MaterialsDBFromIndex(i);
        const int k = db ? db->IndexOfMaterialId(id) : -1;
        if (k < 0)
            continue;
        const TBasicMaterialDB *held = db->GetMaterials(k);
        if (const auto *simple = dynamic_cast<const TSimpleMaterialDB *>(held))
            for (int l = 0; l < simple->LayerCount(); ++l)
                layers << simple->GetLayer(l)->id;
        if (const auto *product = dynamic_cast<const TBTKMaterialDB *>(held))
            for (int v = 0; v < product->VariationCount(); ++v)
                variations << product->GetVariation(v)->id;
    }
    QSet<QString> done;
    for (const QString &layer : std::as_const(layers)) {
        const QString key = layerKey(layer);
        if (key.isEmpty() || done.contains(key) || !namedByFile.contains(key) || heldByFile.contains(key))
            continue;
        done.insert(key);
        const QString given = NewGUIDString();
        FUnreadableLayers.append(layer + QLatin1Char('=') + given);
        FUnreadableIds.append({given, layer});
    }
    if (!FNewEntryIds)
        return;
    done.clear();
    for (const QString &named : std::as_const(variations)) {
        const QString key = layerKey(named);
        if (key.isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        const QString given = NewGUIDString();
        FNewEntryIds->append(TrimBlanks(named) + QLatin1Char('=') + given);
        FUnreadableIds.append({given, TrimBlanks(named)});
    }
}

void TProjectBlockReader::readEntry(const QString &id, const QString &text,
                                    std::unique_ptr<TBasicMaterialDB> stored)
{
    int listId = -1;
    TBasicMaterialDB *found = FList.FindMaterialDB(id, listId, false);
    stored->readonly = true;
    const TMDBMaterialType kind = stored->MaterialType();
    if (kind == TMDBMaterialType::mdbmatTypeConstruction) {
        // Such a construction is kept as it stands, and said to be so under
        // the name and id the file gives it, before the reading renames it.
        const TOMatdb_construction *c =
            static_cast<const TConstructionMaterialDB *>(stored.get())->construction();
        TMatSections sections;
        if (c && StrToConstruction(&FList, c->Construction, sections) && sections.isEmpty()) {
            const QStringList keys = FList.LanguageKeys();
            const int lang = AppTexts().ActiveLang();
            FWithoutSections << QStringLiteral(" -") + stored->GetDisplayName(QString(), keys.value(lang)) +
                                    QStringLiteral(" (") + id + QLatin1Char(')');
        }
    }

    if (!found) {
        if (kind == TMDBMaterialType::mdbmatTypeSimple) {
            mergeLayers(static_cast<const TSimpleMaterialDB &>(*stored), nullptr);
            return;
        }
        if (!FForced && kind == TMDBMaterialType::mdbmatTypeConstruction) {
            FFileConstructions.push_back({std::move(stored), nullptr, false, text});
            return;
        }
        if (kind == TMDBMaterialType::mdbmatTypeConstruction)
            static_cast<TConstructionMaterialDB *>(stored.get())->construction()->consref.clear();
        addToProject(std::move(stored));
        return;
    }

    TMaterialsDB *foundDB = FList.MaterialsDBFromIndex(listId);
    const bool inProject = foundDB == FList.GetProjMaterialsDB(false);
    // Read alongside, even a forced reading leaves a construction of the
    // projects library as it is: another project may compute with it.
    if ((!FForced || (inProject && !FOpening)) && kind == TMDBMaterialType::mdbmatTypeConstruction &&
        found->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction) {
        FFileConstructions.push_back(
            {std::move(stored), static_cast<TConstructionMaterialDB *>(found), inProject, text});
        return;
    }

    bool differs = false;
    if (kind == TMDBMaterialType::mdbmatTypeSimple)
        differs = !static_cast<const TSimpleMaterialDB *>(stored.get())
                       ->SameAs(dynamic_cast<const TSimpleMaterialDB *>(found),
                                TCheckOptions::of({TCheckOption::chkOptID}));
    else if (kind == TMDBMaterialType::mdbmatTypeConstruction)
        differs = !static_cast<const TConstructionMaterialDB *>(stored.get())
                       ->SameAs(dynamic_cast<const TConstructionMaterialDB *>(found), TCheckOptions());
    // The same as the library's: nothing to take, whatever the reading.
    if (!differs) {
        if (kind == TMDBMaterialType::mdbmatTypeConstruction)
            FConstructionIds.append(found->id);
        return;
    }

    if (!inProject) {
        if (kind == TMDBMaterialType::mdbmatTypeSimple) {
            mergeLayers(static_cast<const TSimpleMaterialDB &>(*stored),
                        dynamic_cast<TSimpleMaterialDB *>(found));
            return;
        }
        stored->id = NewGUIDString();
        addToProject(std::move(stored));
        return;
    }

    // Found in the project library: its copy follows the file, but never
    // under a construction that computes with the library's version. Where
    // a construction of the user's or the BIM library does, or reading
    // alongside any does, the file's version becomes an entry of its own,
    // as a version of another library's. The project opened keeps its ids:
    // the library's version moves aside under the projects library's
    // constructions that compute with it.
    if (kind == TMDBMaterialType::mdbmatTypeSimple) {
        if (found->MaterialType() != TMDBMaterialType::mdbmatTypeSimple)
            return;
        const auto &present = static_cast<const TSimpleMaterialDB &>(*found);
        if (differs) {
            const TNamers namers = namersOf(present);
            if (namers.outside || (!FOpening && !namers.inProject.isEmpty())) {
                mergeLayers(static_cast<const TSimpleMaterialDB &>(*stored), &present);
                return;
            }
            if (!namers.inProject.isEmpty())
                moveAside(present, namers.inProject);
        }
        FList.RemoveMaterialDB(found);
        delete found;
        addToProject(std::move(stored));
    } else if (kind == TMDBMaterialType::mdbmatTypeConstruction &&
               found->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction) {
        updateInProject(*static_cast<TConstructionMaterialDB *>(found), text);
    }
}

void TProjectBlockReader::readOldMaterial(const QString &id, const QStringList &values)
{
    if (FList.FindMaterial(id, QString()))
        return;
    TOldMaterialRec rec;
    ConvertOldMaterial(id, values, rec);
    rec.Origin = TMaterialsOrigin::matorgProjects;
    if (ImportOldMaterial(FList, rec) >= 0)
        ++FAdded;
}

void TProjectBlockReader::rememberComposite(const QString &id, const QStringList &values)
{
    int listId = -1;
    if (!FList.FindMaterialDB(id, listId, true))
        FComposites.append({id, values});
}

void TProjectBlockReader::importComposites()
{
    for (const auto &c : FComposites)
        if (ImportOldComposite(FList, c.first, c.second) >= 0)
            ++FAdded;
}

void TProjectBlockReader::replaceNewIdsInConstructions()
{
    TMaterialsDB *proj = FList.GetProjMaterialsDB(false);
    const QStringList newIds = FNewIds + FUnreadableLayers;
    if (!proj || newIds.isEmpty())
        return;
    for (const QString &id : std::as_const(FConstructionIds)) {
        const int k = proj->IndexOfMaterialId(id);
        auto *cons = k >= 0 ? dynamic_cast<TConstructionMaterialDB *>(proj->GetMaterials(k)) : nullptr;
        if (!cons || !cons->construction())
            continue;
        const QString text = withNewLayerIds(cons->construction()->Construction, newIds);
        if (text != cons->construction()->Construction) {
            cons->construction()->Construction = text;
            proj->Modified = true;
        }
    }
}

const TBasicMaterialDB *TProjectBlockReader::sameConstructionInProject(const TConstructionMaterialDB &cons)
{
    if (!FProjectConstructionsIndexed) {
        FProjectConstructionsIndexed = true;
        if (const TMaterialsDB *proj = FList.GetProjMaterialsDB(false))
            for (int i = 0; i < proj->Count(); ++i) {
                const TBasicMaterialDB *entry = proj->GetMaterials(i);
                if (entry->MaterialType() != TMDBMaterialType::mdbmatTypeConstruction)
                    continue;
                const auto *c = static_cast<const TConstructionMaterialDB *>(entry);
                if (c->construction())
                    FProjectConstructions.insert(constructionKey(c->construction()->Construction), c);
            }
    }
    const QString &text = cons.construction()->Construction;
    const auto candidates = FProjectConstructions.values(constructionKey(text));
    if (candidates.isEmpty())
        return nullptr;
    const QString information = cons.information() ? cons.information()->GetNormalizedText() : QString();
    for (const TConstructionMaterialDB *c : candidates)
        if (c->construction()->Construction.compare(text, Qt::CaseInsensitive) == 0 &&
            (c->information() ? c->information()->GetNormalizedText() : QString()) == information)
            return c;
    return nullptr;
}

void TProjectBlockReader::keepTheFilesConstructions()
{
    const QStringList thisFilesIds = FNewIds.mid(FFirstNewId) + FUnreadableLayers;
    for (TFileConstruction &file : FFileConstructions) {
        auto *cons = static_cast<TConstructionMaterialDB *>(file.stored.get());
        TOMatdb_construction *c = cons->construction();
        if (!c)
            continue;
        const QString text = comparableConstruction(FList, withNewLayerIds(c->Construction, thisFilesIds));
        if (file.found) {
            const TOMatdb_construction *library = file.found->construction();
            if (library &&
                text.compare(comparableConstruction(FList, library->Construction), Qt::CaseInsensitive) == 0)
                continue; // the library's is the file's
        }
        c->Construction = text;
        c->consref.clear();
        // The project opened takes its ids, and an import updates what the
        // open project does not compute with; otherwise the projects
        // library's construction stays for whoever computes with it.
        if (file.inProject && followsTheFile(*file.found)) {
            updateInProject(*file.found, file.text, text);
            continue;
        }
        const QString fileId = cons->id;
        // Read again (the same file, a file saved since, or after the
        // library's entry was deleted), the version is found where the
        // first reading put it.
        // A construction new to the libraries takes another's id only where
        // the elements are told.
        const TBasicMaterialDB *kept =
            file.found || FNewEntryIds ? sameConstructionInProject(*cons) : nullptr;
        if (!kept) {
            // New to the libraries, it keeps its id.
            if (file.found)
                cons->id = NewGUIDString();
            addToProject(std::move(file.stored));
            kept = cons;
        }
        if (FNewEntryIds && kept->id.compare(fileId, Qt::CaseInsensitive) != 0)
            FNewEntryIds->append(fileId + QLatin1Char('=') + kept->id);
    }
}

void TProjectBlockReader::updateInProject(TConstructionMaterialDB &found, const QString &fileText,
                                          const QString &construction)
{
    const QString before = found.construction() ? found.construction()->Construction : QString();
    bool ok = false;
    try {
        ok = updateFromString(found, fileText, true);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok || !found.construction())
        return;
    if (!construction.isEmpty())
        found.construction()->Construction = construction;
    found.readonly = true;
    TMaterialsDB *proj = FList.GetProjMaterialsDB(false);
    FList.AddMaterialDBInDB(&found, proj); // keeps its place
    found.construction()->consref.clear();
    ++FAdded;
    FConstructionIds.append(found.id);
    if (FProjectConstructionsIndexed) {
        FProjectConstructions.remove(constructionKey(before), &found);
        FProjectConstructions.insert(constructionKey(found.construction()->Construction), &found);
    }
}

void TProjectBlockReader::checkWhatWasRead(QStringList &removed)
{
    if (!FComposites.isEmpty())
        FList.CheckConstructionsOf(FList.GetCustMaterialsDB(true), removed);
    QSet<QString> read;
    for (const QString &id : std::as_const(FConstructionIds))
        read.insert(id.toCaseFolded());
    // What a project's file carries is not lost for a material that no
    // library holds.
    if (!read.isEmpty())
        FList.CheckConstructionsOf(FList.GetProjMaterialsDB(true), removed, true, &read);
    // Created when absent, as before.
    FList.GetCustMaterialsDB(true);
    FList.GetProjMaterialsDB(true);
    FList.GetGbXmlMaterialsDB(true);
}

// An inner block of a file, its entry read once.
struct TFileBlock {
    TFileBlock(QString aId, QStringList aValues) : id(std::move(aId)), values(std::move(aValues))
    {
        isEntry = OldBlockValue(values, QStringLiteral("MaterialDB"), text);
        if (isEntry)
            try {
                entry = createFromString(text, true);
            } catch (const std::exception &) {
                entry.reset();
            }
    }
    bool readable() const { return !isEntry || entry; }

    QString id;
    QStringList values;
    bool isEntry = false;
    QString text;
    std::unique_ptr<TBasicMaterialDB> entry;
    // Read: of the blocks of one id, the last that can be read.
    bool taken = true;
};

// An entry as a warning names it: " -name (id)", or " -id" without a name.
QString namedInWarning(const QString &name, const QString &id)
{
    return name.isEmpty() ? QStringLiteral(" -") + id
                          : QStringLiteral(" -") + name + QStringLiteral(" (") + id + u')';
}

// The name an entry text gives, in that language where it has one, as far
// as the text can be read.
QString nameInText(const QString &text, const QString &language)
{
    static const QRegularExpression name(QStringLiteral("<name\\b([^>]*)>([^<]+)</name>"));
    const QString plain = UnescapeString(text, QLatin1Char('\\'));
    QString first;
    for (auto it = name.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!language.isEmpty() && m.captured(1).contains(QStringLiteral("\"%1\"").arg(language)))
            return m.captured(2).trimmed();
        if (first.isEmpty())
            first = m.captured(2).trimmed();
    }
    return first;
}

// What the blocks of a file say of themselves before any is reconciled: of
// the blocks of one id, the last that can be read is taken; the ids none of
// whose versions can be read, and those given in versions that differ, are
// named; and which layers the file's readable entries hold and its
// constructions name.
struct TFileBlocks {
    TFileBlocks(std::vector<TFileBlock> &blocks, const QString &language)
    {
        QHash<QString, QList<size_t>> byId;
        QStringList order;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const QString key = TrimBlanks(blocks[i].id).toCaseFolded();
            if (!byId.contains(key))
                order << key;
            byId[key] << i;
        }
        for (const QString &key : std::as_const(order)) {
            const QList<size_t> &versions = byId[key];
            std::optional<size_t> kept;
            for (qsizetype v = versions.size() - 1; v >= 0 && !kept; --v)
                if (blocks[versions[v]].readable())
                    kept = versions[v];
            for (const size_t i : versions)
                blocks[i].taken = i == kept;
            const TFileBlock &first = blocks[versions.first()];
            if (!kept) {
                QStringList texts;
                for (const size_t i : versions)
                    texts << blocks[i].text;
                unreadable.append({first.id, texts});
                unreadableNames << namedInWarning(nameInText(texts.join(QString()), language), first.id);
                continue;
            }
            const TFileBlock &read = blocks[*kept];
            const bool differ = std::any_of(versions.cbegin(), versions.cend(), [&](size_t i) {
                return blocks[i].isEntry != read.isEntry ||
                       (read.isEntry ? blocks[i].text != read.text : blocks[i].values != read.values);
            });
            if (differ)
                givenTwiceNames << namedInWarning(
                    read.entry ? read.entry->GetDisplayName(QString(), language) : QString(), read.id);
        }
        for (const TFileBlock &block : std::as_const(blocks)) {
            if (!block.taken || !block.entry)
                continue;
            if (const auto *simple = dynamic_cast<const TSimpleMaterialDB *>(block.entry.get()))
                for (int l = 0; l < simple->LayerCount(); ++l)
                    heldLayers.insert(layerKey(simple->GetLayer(l)->id));
            if (const auto *cons = dynamic_cast<const TConstructionMaterialDB *>(block.entry.get());
                cons && cons->construction())
                for (const QString &layer : namedLayers(cons->construction()->Construction))
                    namedByFile.insert(layer);
        }
    }

    QList<QPair<QString, QStringList>> unreadable; // id, its versions' texts
    QStringList unreadableNames, givenTwiceNames;
    QSet<QString> namedByFile, heldLayers;
};

} // namespace

// Of the blocks of one id the last that can be read is taken, and where they
// differ the warning names the entry. An entry none of whose blocks can be
// read is named too, and what the file names it by goes on with ids nothing
// holds (IdAsTheFileNamedIt gives the file's back): it is not computed
// rather than computed with what another file left. Forced (an import), a
// construction of the projects library that no element of the open project
// uses takes the file's version in place, its materials with it. An entry
// the same as the library's counts nothing in aAddedCount.
int TMaterialList::loadFromProjectFile(const std::function<bool(QString &line)> &readLine, bool aForceReplace,
                                       QStringList &aNewIds, int &aAddedCount, QStringList *aNewEntryIds,
                                       TProjectReading aReading)
{
    aAddedCount = 0;
    int blocks = 0;
    const bool forced = aForceReplace && GetProjMaterialsDB(false);

    std::vector<TFileBlock> inner;
    QString line;
    while (readLine(line)) {
        QString id;
        const QString word = firstWord(TrimBlanks(line), &id).toUpper();
        if (word == QLatin1String("END"))
            break;
        if (word != QLatin1String("BEGIN"))
            continue;
        inner.emplace_back(id, readIniBlock(readLine));
    }
    const TFileBlocks file(inner, FLanguageKeys.value(AppTexts().ActiveLang()));
    // An entry the file cannot give is not the file's: a version another
    // file left under its id stays that file's.
    QSet<QString> fileIds;
    for (const TFileBlock &block : inner)
        if (block.taken)
            fileIds.insert(block.id.toCaseFolded());
    TProjectBlockReader reader(*this, aNewIds, aAddedCount, aNewEntryIds, forced, aReading,
                               std::move(fileIds));
    for (const auto &[id, texts] : file.unreadable)
        reader.setAsideUnreadable(id, texts, file.namedByFile, file.heldLayers);
    for (TFileBlock &block : inner) {
        ++blocks;
        if (!block.taken)
            continue;
        if (block.isEntry) {
            reader.readEntry(block.id, block.text, std::move(block.entry));
            continue;
        }
        QString composite;
        if (OldBlockValue(block.values, QStringLiteral("isComposite"), composite) &&
            composite.trimmed() == QLatin1String("1"))
            reader.rememberComposite(block.id, block.values);
        else
            reader.readOldMaterial(block.id, block.values);
    }
    for (const auto &[given, named] : reader.unreadableIds())
        FUnreadableIds.insert(given.toCaseFolded(), named);
    reader.importComposites();
    reader.replaceNewIdsInConstructions();
    reader.keepTheFilesConstructions();

    QStringList removed;
    reader.checkWhatWasRead(removed);
    const auto warnNaming = [this](const char *ident, const char *french, const QStringList &names) {
        if (names.isEmpty() || !OnWarning)
            return;
        const QString def = QString::fromUtf8(french);
        QString text = FTranslate ? FTranslate(QLatin1String(ident), def) : def;
        for (const QString &name : names)
            text += QLatin1Char('\n') + name;
        OnWarning(text);
    };
    // What the file holds but does not give the project is said first.
    warnNaming("WarningUnreadableEntries",
               "Les entrées suivantes du fichier n'ont pas pu être lues. Ce qui les utilise n'est pas "
               "calculé :",
               file.unreadableNames);
    warnNaming("WarningEntriesGivenTwice",
               "Les entrées suivantes figurent plusieurs fois dans le fichier, en versions différentes. "
               "Seule la dernière version lisible de chacune est prise :",
               file.givenTwiceNames);
    warnNaming("WarningLoadedConstructions",
               "Les constructions suivantrs n'ont pas pu être chargées. Certains matériaux sont manquants :",
               removed);
    warnNaming("WarningConstructionsWithoutSection",
               "Les constructions suivantes n'ont aucune section :", reader.withoutSections());
    SaveMaterialsDBList();
    return blocks;
}

void SaveUsedMaterialsToProjectFile(const QList<TBasicMaterialDB *> &entries, QStringList &lines,
                                    const TMaterialsDB *projects)
{
    QList<TBasicMaterialDB *> sorted;
    for (TBasicMaterialDB *e : entries) {
        if (!e)
            continue;
        const bool dup = std::any_of(sorted.cbegin(), sorted.cend(), [e](const TBasicMaterialDB *s) {
            return s == e || s->id.compare(e->id, Qt::CaseInsensitive) == 0;
        });
        if (!dup)
            sorted.append(e);
    }
    if (sorted.isEmpty())
        return;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TBasicMaterialDB *a, const TBasicMaterialDB *b) {
        return a->id.compare(b->id, Qt::CaseInsensitive) < 0;
    });
    lines.append(QStringLiteral("BEGIN MATERIALS"));
    for (const TBasicMaterialDB *e : std::as_const(sorted)) {
        // A construction of the projects library is reread without a company
        // reference and given that library's own at the next start: the file
        // carries neither, so that it reads the same whichever was current.
        std::unique_ptr<TBasicMaterialDB> withoutReference;
        if (projects && e->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction &&
            projects->IndexOfMaterialId(e->id) >= 0) {
            const TOMatdb_construction *c = static_cast<const TConstructionMaterialDB *>(e)->construction();
            if (c && !c->consref.isEmpty() && c->consref == projects->Company) {
                withoutReference = CreateCopy(*e);
                static_cast<TConstructionMaterialDB *>(withoutReference.get())
                    ->construction()
                    ->consref.clear();
            }
        }
        QString block;
        {
            QTextStream out(&block);
            SaveToProjectFile(withoutReference ? *withoutReference : *e, out);
        }
        lines.append(block.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    lines.append(QStringLiteral("END"));
}
