/*
 * Presents a parsed report document as a set of named record sources. No record is copied: each
 * source combines its cursor with those of its masters and finds the XML element anew at every
 * call. The sources share one state, so moving a model source changes at once what the section and
 * layer sources of its family see, but leaves their cursors where they were. Load fills the
 * document and the group pointers without touching the cursors, so a walk has to begin with First.
 * Positions without an element are answered with "unknown".
 */
#include "results/ReportDatasets.h"

#include "common/SimpleXml.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"

#include <array>

namespace
{

// The values index groups and cursors in the state and the element names in Load, so all three
// depend on this order.
enum TFamily { famEnv = 0, famInt = 1, famDoor = 2, famWin = 3 };
inline constexpr int FamilyCount = 4;

const QString &Unknown()
{
    static const QString text = QStringLiteral("unknown");
    return text;
}

// Accepts a null parent and an index out of range on either side, so lookups can be chained from
// group to layer without checks between them.
XmlElement *ChildAt(const XmlElement *parent, int index)
{
    if (!parent || index < 0 || index >= parent->childCount())
        return nullptr;
    return parent->child(index);
}

// A missing parent counts as empty, which puts a source over it at its end straight away.
int ChildCount(const XmlElement *parent)
{
    return parent ? int(parent->childCount()) : 0;
}

// The replacement is used only when the attribute is absent; one that is present is answered as it
// stands, even if empty.
QVariant AttrText(const XmlElement &node, const QString &name, const QString &missing)
{
    const XmlAttribute *a = node.attribute(name);
    return a ? a->value : missing;
}

// A missing attribute means not renovated, and a non-zero number means renovated, so " 1 " and "2"
// both give true. Text that is no integer, such as "yes", raises an error instead of passing for
// false.
QVariant RenovatedFlag(const XmlElement &node)
{
    const QString text = node.attributeValue(u"renovated", QStringLiteral("0"));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EXmlError(
            QStringLiteral("The report document holds \"%1\" where \"renovated\" must be a number.")
                .arg(text));
    return value != 0;
}

// "imp1" ... "imp4": the position of the indicator whose value the field
// reads, else 0.
TIndPos ImpactPosition(const QString &field)
{
    // The length test comes first because character 3 is read below. "IMP3" gives 3, while "impx"
    // gives 0, as digitValue answers -1 for a character that is no digit. Callers use 0 as "not an
    // impact field".
    if (field.size() != 4 || !field.startsWith(QLatin1String("imp"), Qt::CaseInsensitive))
        return 0;
    const int pos = field.at(3).digitValue();
    return pos >= IndPosFirst && pos <= IndPosLast ? pos : 0;
}

// The XML attribute is named by the indicator's abbreviation, so "imp2" reads whichever indicator
// currently holds position 2. A missing value is answered as "0", not as "unknown" like other
// fields.
QVariant ImpactValue(const XmlElement &node, TIndPos pos)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(pos);
    return AttrText(node, ind ? ind->abr : QString(), QStringLiteral("0"));
}

bool Is(const QString &field, QLatin1String name)
{
    return field.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

// The state shared by the sources, which hold references to it; it lives on the heap behind FState
// and must outlive them.
struct TLCAReportDatasets::TState {
    struct TCursor {
        int model = 0;
        int section = 0;
        int layer = 0;
    };

    XmlDocument doc;
    // Borrowed pointers into doc, null for a family the document lacks. They are valid only for
    // the tree now loaded, so Load sets them again.
    std::array<XmlElement *, FamilyCount> groups{};
    std::array<TCursor, FamilyCount> cursors{};
    // Each part has one record at most, so 0 stands on it and anything above 0 is past it.
    std::array<int, 3> windowParts{}; // frame, glazing, shutter
    int pirdSection = 0;
    int pirdLayer = 0;
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62;

    // Model, Section and Layer each start again from the group, so a moved master cursor takes
    // effect at the next call with nothing to refresh.
    XmlElement *Model(int family) const
    {
        return ChildAt(groups[std::size_t(family)], cursors[std::size_t(family)].model);
    }
    XmlElement *Section(int family) const
    {
        return ChildAt(Model(family), cursors[std::size_t(family)].section);
    }
    XmlElement *Layer(int family) const
    {
        return ChildAt(Section(family), cursors[std::size_t(family)].layer);
    }
    // Looked up under the root at each call instead of being kept by Load like the groups.
    XmlElement *PirdSections() const { return doc.root()->findChild(u"sections"); }
    XmlElement *PirdSection() const { return ChildAt(PirdSections(), pirdSection); }
    // Layers here sit in a "materials" child of the section, whereas those of the model families
    // are direct children of it.
    XmlElement *PirdLayers() const
    {
        const XmlElement *section = PirdSection();
        return section ? section->findChild(u"materials") : nullptr;
    }
};

namespace
{

using TState = TLCAReportDatasets::TState;

// What every source shares: a name, the declared fields and a cursor held in
// the common state.
class TSource : public IReportDataSource
{
  public:
    TSource(TState &state, QString name, QStringList fields)
        : s(state), FName(std::move(name)), FFields(std::move(fields))
    {
    }
    QString Name() const override { return FName; }
    QStringList FieldNames() const override { return FFields; }
    void First() override { Cursor() = 0; }
    // Moves are not limited to the existing records. With 3 records, Next from the last gives
    // cursor 3, where Eof is true and Value answers "unknown", and Prior leads back to record 2.
    void Next() override { ++Cursor(); }
    void Prior() override { --Cursor(); }

  protected:
    // Returns a writable reference from a const method, which works because the cursor lives in
    // the shared state. Eof and the moves can thus use the same accessor.
    virtual int &Cursor() const = 0;
    TState &s;

  private:
    QString FName;
    QStringList FFields;
};

const QStringList ModelFields = {"id", "name", "typ", "against", "display"};
const QStringList SectionFields = {"id", "name", "areaPercent"};
const QStringList LayerFields = {
    "id",        "name", "thickness",        "structure",       "lifespan", "density", "nameGui",
    "renovated", "mLS",  "manufDataWarning", "manufDataNotice", "massCalc", "imp1",    "imp2",
    "imp3",      "imp4"};

class TModelSource : public TSource
{
  public:
    TModelSource(TState &state, const QString &name, QStringList fields, int family)
        : TSource(state, name, std::move(fields)), FFamily(family)
    {
    }
    bool Eof() const override { return Cursor() >= ChildCount(s.groups[std::size_t(FFamily)]); }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *model = s.Model(FFamily);
        if (!model)
            return Unknown();
        // Handled apart from the other attributes so that the report gets a boolean instead of
        // text.
        if (Is(field, QLatin1String("renovated")))
            return RenovatedFlag(*model);
        return AttrText(*model, field, Unknown());
    }

  protected:
    int &Cursor() const override { return s.cursors[std::size_t(FFamily)].model; }

  private:
    int FFamily;
};

// The sections of the family's current model. The cursor survives a change of model: left at 3 by
// one model, it starts the next at its fourth section, or at the end if there are fewer, unless
// First is called.
class TModelSectionSource : public TSource
{
  public:
    TModelSectionSource(TState &state, const QString &name, int family)
        : TSource(state, name, SectionFields), FFamily(family)
    {
    }
    bool Eof() const override { return Cursor() >= ChildCount(s.Model(FFamily)); }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *section = s.Section(FFamily);
        return section ? AttrText(*section, field, Unknown()) : QVariant(Unknown());
    }

  protected:
    int &Cursor() const override { return s.cursors[std::size_t(FFamily)].section; }

  private:
    int FFamily;
};

// The layers of the current section, so the element depends on three cursors: model, section and
// layer. First must be called after a move of either master.
class TModelLayerSource : public TSource
{
  public:
    TModelLayerSource(TState &state, const QString &name, QStringList fields, int family)
        : TSource(state, name, std::move(fields)), FFamily(family)
    {
    }
    bool Eof() const override { return Cursor() >= ChildCount(s.Section(FFamily)); }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *layer = s.Layer(FFamily);
        if (!layer)
            return Unknown();
        if (Is(field, QLatin1String("renovated")))
            return RenovatedFlag(*layer);
        // Comes before the plain lookup, because "imp1" to "imp4" are positions that have to be
        // translated into an attribute name first.
        if (const TIndPos pos = ImpactPosition(field))
            return ImpactValue(*layer, pos);
        return AttrText(*layer, field, Unknown());
    }

  protected:
    int &Cursor() const override { return s.cursors[std::size_t(FFamily)].layer; }

  private:
    int FFamily;
};

// One part of the current window model: the section at the part's position
// and its first layer, one record at most.
class TWindowPartSource : public TSource
{
  public:
    // The value is both the part's place in windowParts and the position of its section in the
    // window model, so the numbers must follow the order of the sections in the document.
    enum TPart { partFrame = 0, partGlazing = 1, partShutter = 2 };

    TWindowPartSource(TState &state, const QString &name, QStringList fields, TPart part)
        : TSource(state, name, std::move(fields)), FPart(part)
    {
    }
    bool Eof() const override
    {
        if (Cursor() > 0)
            return true;
        using DV = TLCADataVersion;
        switch (FPart) {
        // Reports one record without looking at the document; if there is no window model, its
        // fields read as "unknown".
        case partFrame:
            return false;
        case partGlazing:
            return s.dataVersion == DV::datLux2016;
        case partShutter: {
            // Both conditions must hold: a version with shutters, and a third section to read,
            // since the shutter is at index 2. A datKBOB2016 model with two sections therefore has
            // no shutter record. The Ord comparison also admits the versions ordered after
            // datKBOB2022.
            const bool shutterVersion =
                s.dataVersion == DV::datKBOB2016 || Ord(s.dataVersion) >= Ord(DV::datKBOB2022);
            return !(shutterVersion && ChildCount(s.Model(famWin)) >= 3);
        }
        }
        // Reached only for a part value outside the enumeration, which is treated as having no
        // record.
        return true;
    }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *section = ChildAt(s.Model(famWin), FPart);
        const XmlElement *layer = ChildAt(section, 0);
        if (!layer)
            return Unknown();
        // The area share belongs to the section, while the other fields, "id" and "name" included,
        // come from its first layer. The section cannot be null here, because a layer was found in
        // it.
        if (Is(field, QLatin1String("areaPercent")))
            return AttrText(*section, field, Unknown());
        if (const TIndPos pos = ImpactPosition(field))
            return ImpactValue(*layer, pos);
        return AttrText(*layer, field, Unknown());
    }

  protected:
    int &Cursor() const override { return s.windowParts[std::size_t(FPart)]; }

  private:
    TPart FPart;
};

// Moves the cursor that PirdLayers also reads, and so acts as master of TPirdLayerSource.
class TPirdSectionSource : public TSource
{
  public:
    explicit TPirdSectionSource(TState &state)
        : TSource(state, QStringLiteral("dfLCAPirdSections"), SectionFields)
    {
    }
    bool Eof() const override { return Cursor() >= ChildCount(s.PirdSections()); }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *section = s.PirdSection();
        return section ? AttrText(*section, field, Unknown()) : QVariant(Unknown());
    }

  protected:
    int &Cursor() const override { return s.pirdSection; }
};

class TPirdLayerSource : public TSource
{
  public:
    explicit TPirdLayerSource(TState &state)
        : TSource(state, QStringLiteral("dfLCAPirdLayers"),
                  {"id", "name", "thickness", "structure", "density", "nameGui", "renovated", "nre_kbob",
                   "gwp_kbob", "ced_kbob", "ubp_kbob", "nre_manuf", "gwp_manuf", "ced_manuf", "ubp_manuf",
                   "lifespan", "mLS"})
    {
    }
    bool Eof() const override { return Cursor() >= ChildCount(s.PirdLayers()); }
    QVariant Value(const QString &field) const override
    {
        const XmlElement *layer = ChildAt(s.PirdLayers(), Cursor());
        if (!layer)
            return Unknown();
        // The element document names a layer by its reference-data name.
        if (Is(field, QLatin1String("name")))
            return AttrText(*layer, QStringLiteral("nameKBOB"), Unknown());
        // The impacts are plain attributes such as "nre_kbob" here, so no indicator position is
        // translated, and "renovated" is answered as text, not as a boolean.
        return AttrText(*layer, field, Unknown());
    }

  protected:
    int &Cursor() const override { return s.pirdLayer; }
};

} // namespace

// The state is created before the sources because each of them binds a reference to it. The field
// lists only declare what is offered; Value does not check a name against them.
TLCAReportDatasets::TLCAReportDatasets() : FState(std::make_unique<TState>())
{
    TState &s = *FState;
    // Only the envelope layers offer "mass" in addition to the common layer fields.
    const QStringList withMass = LayerFields + QStringList{"mass"};
    QStringList doorLayers = LayerFields;
    doorLayers.replace(doorLayers.indexOf(QStringLiteral("mLS")), QStringLiteral("mSL"));
    const QStringList frameFields = {"id",
                                     "name",
                                     "areaPercent",
                                     "nameGui",
                                     "lifespan",
                                     "renovated",
                                     "mLs",
                                     "manufDataWarning",
                                     "manufDataNotice",
                                     "imp1",
                                     "imp2",
                                     "imp3",
                                     "imp4"};
    const QStringList partFields = {"id",
                                    "name",
                                    "areaPercent",
                                    "lifespan",
                                    "nameGui",
                                    "renovated",
                                    "mLs",
                                    "manufDataWarning",
                                    "manufDataNotice",
                                    "imp1",
                                    "imp2",
                                    "imp3",
                                    "imp4"};

    // Hands each new source over to FSources, which owns it from then on. The order of the calls
    // is the order in which Sources lists them.
    const auto add = [this](IReportDataSource *source) { FSources.emplace_back(source); };
    add(new TModelSource(s, QStringLiteral("dfLCAModEnv"), ModelFields, famEnv));
    add(new TModelSectionSource(s, QStringLiteral("dfLCAModEnvSections"), famEnv));
    add(new TModelLayerSource(s, QStringLiteral("dfLCAModEnvLayers"), withMass, famEnv));
    add(new TModelSource(s, QStringLiteral("dfLCAModInt"), {"id", "name", "typ", "against"}, famInt));
    add(new TModelSectionSource(s, QStringLiteral("dfLCAModIntSections"), famInt));
    add(new TModelLayerSource(s, QStringLiteral("dfLCAModIntLayers"), LayerFields, famInt));
    add(new TModelSource(s, QStringLiteral("dfLCAModDoor"), ModelFields, famDoor));
    add(new TModelSectionSource(s, QStringLiteral("dfLCAModDoorSections"), famDoor));
    add(new TModelLayerSource(s, QStringLiteral("dfLCAModDoorLayers"), doorLayers, famDoor));
    add(new TModelSource(s, QStringLiteral("dfLCAModWindow"),
                         {"id", "name", "typ", "against", "renovated", "display"}, famWin));
    add(new TWindowPartSource(s, QStringLiteral("dfLCAModWindowFrame"), frameFields,
                              TWindowPartSource::partFrame));
    add(new TWindowPartSource(s, QStringLiteral("dfLCAModWindowGlazing"), partFields,
                              TWindowPartSource::partGlazing));
    add(new TWindowPartSource(s, QStringLiteral("dfLCAModWindowShutter"), partFields,
                              TWindowPartSource::partShutter));
    add(new TPirdSectionSource(s));
    add(new TPirdLayerSource(s));
}

// Defined here, where TState is complete, as the unique_ptr needs the full type to delete it.
TLCAReportDatasets::~TLCAReportDatasets() = default;

void TLCAReportDatasets::Load(const QString &xml)
{
    TState &s = *FState;
    s.doc.loadFromString(xml);
    // Without a "models" element every group becomes null and the model sources are at their end
    // at once. The data version is kept from one document to the next.
    const XmlElement *models = s.doc.root()->findChild(u"models");
    // In the order of TFamily, since the position of a name is its family index.
    static const char16_t *const names[FamilyCount] = {u"mod_envelope", u"mod_internal", u"mod_Door",
                                                       u"mod_Window"};
    for (int f = 0; f < FamilyCount; ++f)
        s.groups[std::size_t(f)] = models ? models->findChild(QStringView(names[f])) : nullptr;
}

const XmlDocument &TLCAReportDatasets::Document() const
{
    return FState->doc;
}

// Affects only whether the glazing and shutter sources have a record; the values they read do not
// depend on it.
void TLCAReportDatasets::SetDataVersion(TLCADataVersion version)
{
    FState->dataVersion = version;
}

TLCADataVersion TLCAReportDatasets::DataVersion() const
{
    return FState->dataVersion;
}

// The pointers are borrowed and valid as long as this object lives; callers must not delete them.
QList<IReportDataSource *> TLCAReportDatasets::Sources() const
{
    QList<IReportDataSource *> list;
    for (const auto &source : FSources)
        list.append(source.get());
    return list;
}

// Compares names without regard to case and answers null when no source matches, so callers have
// to test the result.
IReportDataSource *TLCAReportDatasets::Source(const QString &name) const
{
    for (const auto &source : FSources)
        if (source->Name().compare(name, Qt::CaseInsensitive) == 0)
            return source.get();
    return nullptr;
}
