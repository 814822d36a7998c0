/*
 * Builds the reports and their in-memory tables once, then fills the LCA report and the element
 * report from an XML document on request. The constructor creates the tables from TableDefs,
 * registers them as named data sources and builds the layouts. For the LCA report, ShowReport and
 * PrepareReport first empty the tables, then load the document into FDatasets, then call
 * FillLCAReport, which sets variables, charts and rows. That order matters: rows are appended, and
 * the filling code reads the loaded document, not the XML string. The row helpers also rely on
 * FIndAbr, which FillLCAReport fills before it adds a row.
 */
#include "results/dmReportLCA.h"

#include "results/GaugeChart.h"
#include "results/GaugePainter.h"
#include "results/ReportXmlFormats.h"

#include "common/AppTexts.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAStatus.h"
#include "meImpacts/dmLCA.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>
#include <iterator>

TdmReportLCA *dmReportLCA = nullptr;

namespace
{

// One in-memory table: its object name, the name under which reports address its data source, and
// its fields with type and size.
struct TTableDef {
    const char *name;
    const char *source;
    QList<QPair<QString, QPair<TFieldType, int>>> fields;
};

QPair<QString, QPair<TFieldType, int>> Str(const char *name, int size = 20)
{
    return {QLatin1String(name), {TFieldType::ftString, size}};
}
QPair<QString, QPair<TFieldType, int>> Flt(const char *name)
{
    return {QLatin1String(name), {TFieldType::ftFloat, 0}};
}
QPair<QString, QPair<TFieldType, int>> Int(const char *name)
{
    return {QLatin1String(name), {TFieldType::ftInteger, 0}};
}
QPair<QString, QPair<TFieldType, int>> Bool(const char *name)
{
    return {QLatin1String(name), {TFieldType::ftBoolean, 0}};
}

const std::vector<TTableDef> &TableDefs()
{
    // FillLCAReport appends to kbmAffectations by position, so its fields must stay in the order
    // id, name, area. The rows of the other tables are filled by field name. The imp1 to imp4
    // fields follow the order of the indicator positions.
    static const std::vector<TTableDef> defs = {
        {"kbmAffectations", "dfLCAAffectations", {Str("id"), Str("name", 255), Flt("area")}},
        {"kbmEnvs",
         "dfLCAEnvs",
         {Str("id"), Str("name", 255), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4"), Str("typ"),
          Str("against"), Flt("area"), Str("idModel"), Str("Quarname")}},
        {"kbmInternalWalls",
         "dfLCAInternalWalls",
         {Str("id"), Str("name", 255), Str("typ"), Str("against"), Flt("area"), Str("idModel"),
          Str("Quarname"), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4")}},
        {"kbmNhElements",
         "dfLCANhElements",
         {Str("id"), Str("name", 255), Str("typ"), Str("against"), Flt("area"), Str("Quarname"),
          Str("idModel"), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4")}},
        {"kbmTechnical",
         "dfLCATechnical",
         {Str("id"), Str("name", 255), Str("factor", 255), Str("unity"), Int("lifespan"), Str("renovated"),
          Bool("mLs"), Int("hasManufDataWarning"), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4")}},
        {"kbmEnergy",
         "dfLCAEnergy",
         {Str("id"), Str("name", 255), Flt("conso"), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4")}},
        {"kbmElemRes",
         "dfLCAElemRes",
         {Str("name", 255), Str("area"), Flt("imp1"), Flt("imp2"), Flt("imp3"), Flt("imp4")}},
        {"kbmPrepWork",
         "dfLCAPrepWork",
         {Str("id"), Str("name", 255), Flt("factor"), Str("unity"), Flt("imp1"), Flt("imp2"), Flt("imp3"),
          Flt("imp4")}},
    };
    return defs;
}

void AddFields(TMemTable &table, const QList<QPair<QString, QPair<TFieldType, int>>> &fields)
{
    for (const auto &f : fields)
        table.AddField(f.first, f.second.first, f.second.second);
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A missing root, a missing element and an empty element all give an empty string, so callers
// cannot tell them apart.
QString PathText(const XmlElement *root, const QString &path)
{
    if (!root)
        return {};
    const XmlElement *e = root->findPath(path);
    return e ? e->value() : QString();
}

// Missing or unreadable text counts as 0. For limits, FillLCAReport then prints 0 as "not
// available".
double PathFloat(const XmlElement *root, const QString &path)
{
    return StrToFloatDefInv(PathText(root, path), 0);
}

QString Attr(const XmlElement *e, const QString &name)
{
    return e ? e->attributeValue(name, QString()) : QString();
}

// Gives 0 when the attribute is missing or is not a whole number, for example "25.5".
int AttrInt(const XmlElement &e, const QString &name)
{
    bool ok = false;
    const int v = e.attributeValue(name, QString()).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// std::round moves halves away from zero: 12.25 at one decimal becomes 122.5, then 123, then 12.3,
// and -12.25 becomes -12.3.
double RoundHalfAway(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// The result contains markup, so callers pass it on with TReportValue::FromMarkup instead of
// setting it as plain text.
QString SubCO2(const QString &text)
{
    QString s = text;
    return s.replace(QStringLiteral("CO2"), QStringLiteral("CO<sub>2</sub>"));
}

// Indexed by the numeric value of the data version, so the entries must follow the order of that
// enum, and a new version needs its entry at the matching place. Neighbouring versions may share a
// text.
const char *const kDataVersionYears[] = {"2011", "2012",   "2014",   "2016",   "2016",   "2016",
                                         "2022", "2022.3", "2022.4", "2022.5", "2022.6", "2022.62"};

// Indexed by the "ref" attribute of a preparatory work, so the order is part of the document
// format. The texts are UTF-8 and need fromUtf8 for characters such as "²".
const char *const kRefUnits[] = {"kg",  "m²",  "m³", "MJ",  "kWh", "tkm",  "pkm", "m²(SRE)", "m²(capteur)",
                                 "kWp", "m²a", "kW", "stk", "m",   "kgkm", "a",   "km"};

// An unknown number becomes cnMinergieEco, which keeps the later lookup in LCANormFlags within its
// range.
TLCANorm NormOf(int value)
{
    if (value < 0 || value >= LCAEnumInfo<TLCANorm>::count)
        return TLCANorm::cnMinergieEco;
    return TLCANorm(value);
}

// SNBS is coloured by rating class, from red for class 1 to dark green for class 6. For other
// norms a value up to the target t is green, one up to the limit l is yellow, and a higher one is
// red. With t = 5 and l = 8, the value 5 is green, 8 is yellow and 8.1 is red.
QColor GaugeColor(TLCANorm norm, double v, double t, double l)
{
    if (norm == TLCANorm::cnSNBS) {
        static const QColor kClass[6] = {QColor(255, 0, 0),   QColor(235, 105, 11), QColor(255, 237, 0),
                                         QColor(201, 210, 0), QColor(87, 171, 39),  QColor(0, 144, 54)};
        // The class is forced into 1 to 6 because it indexes the six colours.
        const int c = std::clamp(RatingClass(v, t, l), 1, 6);
        return kClass[c - 1];
    }
    // A value that cannot be compared counts as over.
    if (std::isnan(v) || v > l)
        return QColor(255, 0, 0);
    if (v > t)
        return QColor(255, 255, 0);
    return QColor(0, 128, 0);
}

// An open project supplies all three versions. Otherwise both calculation versions come from the
// options, and the data version comes from the connected reference data or, without it, from the
// options too.
TLCAReportProjectVersions DefaultProjectVersions(const TLCACalcOptions &opts)
{
    TLCAReportProjectVersions v;
    if (dmTormeli && dmTormeli->project()) {
        v.dataVersion = dmTormeli->LCAGetDataVersion();
        v.calcVersion = dmTormeli->LCAGetCalcVersion();
        v.optionsCalcVersion = dmTormeli->LCAGetCalcOptions().calcVersion;
        return v;
    }
    v.dataVersion = dmLCA ? dmLCA->dataVersion() : opts.dataVersion;
    v.calcVersion = opts.calcVersion;
    v.optionsCalcVersion = opts.calcVersion;
    return v;
}

} // namespace

TdmReportLCA::TdmReportLCA(QObject *parent)
    : QObject(parent), FLCAMinergieECO(new TReport(this)), FLCAPird(new TReport(this)),
      FLuxEco(new TReport(this)), FLCAnorm(new TReport(this)), FConcrete(new TReport(this))
{
    setObjectName(QStringLiteral("dmReportLCA"));
    // The default can be replaced through this member; FillLCAReport calls whatever is stored
    // here.
    ProjectVersions = DefaultProjectVersions;
    for (const TTableDef &def : TableDefs()) {
        // The table has both a QObject parent and a unique_ptr. The member is destroyed before the
        // QObject base class, and the table then removes itself from its parent, so it is deleted
        // once.
        auto table = std::make_unique<TMemTable>(this);
        table->setObjectName(QLatin1String(def.name));
        AddFields(*table, def.fields);
        table->Open();
        // The source refers to the table object itself. Moving the unique_ptr into FTables on the
        // next line does not move that object, so the reference stays valid.
        FTableSources.push_back(std::make_unique<TMemTableSource>(QLatin1String(def.source), *table));
        FTables.push_back(std::move(table));
    }
    FLuxElems.setObjectName(QStringLiteral("taLuxElems"));
    AddFields(FLuxElems, {Str("id"), Str("name", 255), Flt("area"), Flt("Ienv"), Flt("Iprim"),
                          Flt("Ienv_ref"), Flt("Iprim_ref"), Flt("Ieco_ref"), Flt("Ieco12"),
                          Flt("Ieco12_pts"), Flt("Ieco12_ref"), Int("color"), Bool("isWindow")});
    FReportInventory.setObjectName(QStringLiteral("kbmReportInventory"));
    AddFields(FReportInventory, {Str("name", 255), Flt("quantity"), Str("unit"), Str("ubp"), Str("ced"),
                                 Str("nre"), Str("gwp"), Str("cbio")});
    EmptyReportTables();

    FLCAMinergieECO->setObjectName(QStringLiteral("frLCAMinergieECO"));
    FLCAPird->setObjectName(QStringLiteral("frLCAPird"));
    for (const auto &s : FTableSources)
        FLCAMinergieECO->SetDataSource(s->Name(), s.get());
    // The datasets are shared: both reports read the document that was loaded last, so filling one
    // replaces the data behind the other.
    for (IReportDataSource *s : FDatasets.Sources()) {
        FLCAMinergieECO->SetDataSource(s->Name(), s);
        FLCAPird->SetDataSource(s->Name(), s);
    }
    FLuxElemsSource = std::make_unique<TMemTableSource>(QStringLiteral("dfLuxElems"), FLuxElems);
    FLuxEco->setObjectName(QStringLiteral("frLuxEco"));
    FLuxEco->SetDataSource(FLuxElemsSource->Name(), FLuxElemsSource.get());
    FLCAnorm->setObjectName(QStringLiteral("frLCAnorm"));
    FReportInventorySource =
        std::make_unique<TMemTableSource>(QStringLiteral("frxDBDataset1"), FReportInventory);
    FConcrete->setObjectName(QStringLiteral("frConcrete"));
    FConcrete->SetDataSource(FReportInventorySource->Name(), FReportInventorySource.get());
    // The project is looked up each time the function is called, not now, so it follows projects
    // opened or closed later.
    LenozProject = []() -> const TPirdProject * { return dmTormeli ? dmTormeli->project() : nullptr; };
    BuildLCAMinergieECO();
    BuildLCAPird();
    BuildLuxEco();
    BuildLCAnorm();
    BuildConcrete();
    // Names, translations and database texts of any length: the bands of
    // these reports grow with them.
    for (TReport *report : {FLCAMinergieECO, FLCAPird, FConcrete, FLuxEco})
        report->StretchAllBands();
    // Comes after the Build calls. Once FLang is recorded, views added later would stay
    // untranslated until the language changes.
    TranslateIfLanguageChanged();
    // Needs the views to exist, since the logos are placed by view name.
    PutLogos();
}

TdmReportLCA::~TdmReportLCA()
{
    EmptyReportTables();
    // The global is cleared only if it points to this object, so destroying another instance
    // leaves it in place.
    if (dmReportLCA == this)
        dmReportLCA = nullptr;
}

void TdmReportLCA::PutLogos()
{
    const QImage logo = TReportServices::GetLogo();
    // The loop covers a range of possible names, and those without a view are skipped.
    for (int i = 0; i <= 10; ++i)
        if (TReportView *v = FLCAMinergieECO->FindView(QStringLiteral("appLogo%1").arg(i)))
            v->Picture = logo;
    if (TReportView *v = FLuxEco->FindView(QStringLiteral("bmpLogo")))
        v->Picture = logo;
    if (TReportView *v = FConcrete->FindView(QStringLiteral("appLogo1")))
        v->Picture = logo;
}

// Covers the tables made from TableDefs. FLuxElems, FReportInventory and the datasets of the
// loaded document are not touched.
void TdmReportLCA::EmptyReportTables()
{
    for (const auto &t : FTables)
        t->EmptyTable();
}

void TdmReportLCA::LoadCustomerPictures()
{
    // Only views that exist take the customer logo; the project report has
    // none, so nothing is read and a missing file never stops a report.
    QList<TReportView *> views;
    for (int i = 0; i <= 10; ++i)
        if (TReportView *v = FLCAMinergieECO->FindView(QStringLiteral("imCustomer%1").arg(i)))
            views << v;
    if (views.isEmpty())
        return;
    // The image stays null when no loader is set or when loading fails with an EAppError. Other
    // exceptions pass through to the caller.
    QImage image;
    try {
        if (CustomerPictureLoader())
            image = CustomerPictureLoader()();
    } catch (const EAppError &) {
        image = QImage();
    }
    // Assigned even when the image is null, so a picture from an earlier report does not stay in
    // the views.
    for (TReportView *v : views)
        v->Picture = image;
}

// Does the work once per language. Without a dictionary it returns before recording the language,
// so a later call tries again.
void TdmReportLCA::TranslateIfLanguageChanged()
{
    if (!dmTormeli || !dmTormeli->dico())
        return;
    const int lang = dmTormeli->ActiveLang();
    if (lang == FLang)
        return;
    dmTormeli->dico()->TranslateForm(this);
    FLang = lang;
}

// The result serves as a translation key in FillLCAReport, so these strings must match the
// dictionary, and renaming an enumerator must not change them.
QString TdmReportLCA::CoffrageName(TLCACoffrage value)
{
    switch (value) {
    case TLCACoffrage::cofNone:
        return QStringLiteral("cofNone");
    case TLCACoffrage::cofReinforcedConcrete:
        return QStringLiteral("cofReinforcedConcrete");
    case TLCACoffrage::cofAllConcrete:
        return QStringLiteral("cofAllConcrete");
    }
    return QStringLiteral("cofNone");
}

// Two indicators are shown only if they differ. Minergie-Eco also needs one of the listed
// calculation versions: with verMECO2011 it shows one indicator even when two different ones are
// chosen, whereas another norm would show both.
bool TdmReportLCA::UseTwoIndicators(TLCANorm norm, TLCACalcVersion calcVersion, TIndPos indpos1,
                                    TIndPos indpos2)
{
    const bool versionOk = calcVersion == TLCACalcVersion::verMECO2020 ||
                           calcVersion == TLCACalcVersion::verMECO2021 ||
                           calcVersion == TLCACalcVersion::verMECO2023;
    return (norm != TLCANorm::cnMinergieEco || versionOk) && indpos1 != indpos2;
}

// The clipboard receives xmlString, while the report is filled from printedXml when that is given.
// The report goes through FComposite, which is cleared first so that it holds this report alone.
void TdmReportLCA::ShowReport(const QString &xmlString, bool full, TIndPos indpos1, TIndPos indpos2,
                              int unitType, bool showAllTotals, bool showLimits, TLCANorm norm,
                              const TLCACalcOptions &opts, const QString &printedXml)
{
    EmptyReportTables();
    FComposite.Clear();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(xmlString);
    const QString &printed = printedXml.isEmpty() ? xmlString : printedXml;
    try {
        FDatasets.Load(printed);
        FillLCAReport(*FLCAMinergieECO, printed, full, indpos1, indpos2, unitType, showAllTotals, showLimits,
                      norm, opts);
        AddToCompositeReport(FComposite, *FLCAMinergieECO, false);
        // FillLCAReport sets the translated ReportName, so it can be copied only after the
        // filling.
        FComposite.Name = FLCAMinergieECO->ReportName;
        ::ShowReport(FComposite);
    } catch (const std::exception &) {
        // Nothing of a report that failed stays for the next one.
        EmptyReportTables();
        FComposite.Clear();
        // Rethrown after the cleanup, so the caller still learns why the report failed.
        throw;
    }
}

// Takes the same path as ShowReport up to the filling, but leaves the clipboard and the composite
// report alone and puts the result in FPrepared. Emptying the tables first also removes rows that
// an interrupted earlier call may have left.
void TdmReportLCA::PrepareReport(const QString &xmlString, bool full, TIndPos indpos1, TIndPos indpos2,
                                 int unitType, bool showAllTotals, bool showLimits, TLCANorm norm,
                                 const TLCACalcOptions &opts)
{
    EmptyReportTables();
    FDatasets.Load(xmlString);
    FillLCAReport(*FLCAMinergieECO, xmlString, full, indpos1, indpos2, unitType, showAllTotals, showLimits,
                  norm, opts);
    ::PrepareReport(*FLCAMinergieECO, FPrepared, true);
}

// Loads the document of one element and copies the attributes of its root into variables of the
// same names. It adds no table rows itself; the layers of the element reach the report through the
// datasets.
void TdmReportLCA::FillPirdReport(const QString &xmlString)
{
    FDatasets.Load(xmlString);
    const XmlElement *root = FDatasets.Document().root();
    // Each name is both the attribute read from the root and the report variable that is set, so
    // the layout and the document must agree on it.
    static const char *const kNames[] = {"renovation", "projectType", "bls",       "name",
                                         "typ",        "slope",       "against",   "lifespan",
                                         "nre_kbob",   "ced_kbob",    "gwp_kbob",  "ubp_kbob",
                                         "nre_manuf",  "ced_manuf",   "gwp_manuf", "ubp_manuf"};
    // A missing value prints nothing; an element without a situation is
    // one against the interior.
    for (const char *name : kNames) {
        const QString n = QLatin1String(name);
        const XmlAttribute *a = root ? root->attribute(n) : nullptr;
        QString value = a ? a->value : QString();
        // Applies only when the attribute is absent. One that is present but empty stays empty.
        if (!a && root && n == QLatin1String("against"))
            value = dmLCA ? dmLCA->Translate(QStringLiteral("interior"), QStringLiteral("Intérieur"))
                          : QStringLiteral("Intérieur");
        FLCAPird->Variables.SetText(n, value);
    }
    // The columns' abbreviations and units, per m² and year, as the
    // connected data has them.
    for (const char *abr : {"NRE", "CED", "GWP", "UBP"}) {
        // The lower-case form is part of the names below: "NRE" gives the variables abr_nre and
        // unit_nre and views such as me_nre_kbob.
        const QString key = QString::fromLatin1(abr).toLower();
        TIndPos pos = 0;
        // When the indicator is not among the current ones, its abbreviation stays as given, and
        // its unit and display format are empty.
        const bool known = dmLCA && dmLCA->GetPosOfInd(QLatin1String(abr), pos);
        FLCAPird->Variables.SetText(QStringLiteral("abr_") + key,
                                    known ? dmLCA->GetIndicatorName(pos) : QLatin1String(abr));
        FLCAPird->Variables.SetText(QStringLiteral("unit_") + key,
                                    known ? dmLCA->GetIndicatorUnit(pos, true, true, false, true)
                                          : QString());
        // The figures at the digits of their indicator.
        for (const char *suffix : {"_kbob", "_manuf", "_k", "_m"})
            if (TReportView *v = FLCAPird->FindView(QStringLiteral("me_") + key + QLatin1String(suffix)))
                v->DisplayFormat = known ? IndicatorReportFormat(pos) : QString();
    }
}

// The document is loaded again on each call, so the variables and datasets belong to this element
// even if another report was shown before.
void TdmReportLCA::ShowPirdReport(const QString &xmlString)
{
    FillPirdReport(xmlString);
    ::ShowReport(*FLCAPird);
}

// Searches two levels below "models": the groups, then the models in each. The search does not
// stop at a match, so with duplicate ids the last one in the document wins. The result points into
// the loaded document and must not be kept across another load.
XmlElement *TdmReportLCA::FindModelById(const QString &id) const
{
    const XmlElement *root = FDatasets.Document().root();
    const XmlElement *models = root ? root->findChild(u"models") : nullptr;
    if (!models)
        return nullptr;
    XmlElement *found = nullptr;
    for (const XmlElement *group : models->children())
        for (XmlElement *model : group->children())
            if (model->attributeValue(u"id", QString()) == id)
                found = model;
    return found;
}

// Joins two places of the document: name, area and impacts come from the element itself, type and
// situation from the model its idModel refers to. When no such model exists, both of those fields
// become empty strings.
void TdmReportLCA::AddElementRow(TMemTable &table, const XmlElement &element)
{
    table.Append();
    table.FieldByName(QStringLiteral("name"))->SetAsString(element.attributeValue(u"name"));
    table.FieldByName(QStringLiteral("area"))->SetAsFloat(StrToFloatInv(element.attributeValue(u"area")));
    const QString idModel = element.attributeValue(u"idModel");
    table.FieldByName(QStringLiteral("idModel"))->SetAsString(idModel);
    const XmlElement *model = FindModelById(idModel);
    table.FieldByName(QStringLiteral("typ"))->SetAsString(Attr(model, QStringLiteral("typ")));
    table.FieldByName(QStringLiteral("against"))->SetAsString(Attr(model, QStringLiteral("against")));
    // FIndAbr counts from 0 and the fields from 1: the attribute named by FIndAbr[0] goes into
    // imp1, the one named by FIndAbr[3] into imp4.
    for (int i = 0; i < 4; ++i) {
        // A dash is a figure that is missing: the field stays empty and the
        // report prints the dash again.
        const QString value = element.attributeValue(FIndAbr.value(i));
        if (value != ReportXml::Dash())
            table.FieldByName(QStringLiteral("imp%1").arg(i + 1))->SetAsFloat(StrToFloatInv(value));
    }
    table.Post();
}

// Serves the technical entries of both the quick and the detailed calculation. The factor is kept
// as text here, unlike in AddPrepWorkRow, because the field in this table is a string.
void TdmReportLCA::AddTechnicalRow(TMemTable &table, const XmlElement &element)
{
    table.Append();
    table.FieldByName(QStringLiteral("name"))->SetAsString(element.attributeValue(u"name"));
    table.FieldByName(QStringLiteral("factor"))->SetAsString(element.attributeValue(u"factor"));
    table.FieldByName(QStringLiteral("lifespan"))->SetAsInteger(AttrInt(element, QStringLiteral("lifespan")));
    // Only the exact text "1" counts as true; a missing attribute gives false.
    table.FieldByName(QStringLiteral("mLs"))
        ->SetAsBoolean(element.attributeValue(u"mLs") == QLatin1String("1"));
    table.FieldByName(QStringLiteral("unity"))->SetAsString(element.attributeValue(u"unity"));
    // A missing attribute is stored as "0", so the report can compare the field without handling
    // an empty case.
    table.FieldByName(QStringLiteral("renovated"))
        ->SetAsString(element.attributeValue(u"renovated", QStringLiteral("0")));
    for (int i = 0; i < 4; ++i)
        table.FieldByName(QStringLiteral("imp%1").arg(i + 1))
            ->SetAsFloat(StrToFloatInv(element.attributeValue(FIndAbr.value(i))));
    table.FieldByName(QStringLiteral("hasManufDataWarning"))
        ->SetAsInteger(AttrInt(element, QStringLiteral("hasManufDataWarning")));
    table.Post();
}

// Translates the numeric "ref" attribute into a unit text: 2 gives "m³", 16 gives "km", and 17 or
// a negative number gives an empty unit. A missing attribute is read as 0 and therefore gives
// "kg".
void TdmReportLCA::AddPrepWorkRow(TMemTable &table, const XmlElement &element)
{
    table.Append();
    table.FieldByName(QStringLiteral("name"))->SetAsString(element.attributeValue(u"name"));
    table.FieldByName(QStringLiteral("factor"))->SetAsFloat(StrToFloatInv(element.attributeValue(u"factor")));
    const int ref = AttrInt(element, QStringLiteral("ref"));
    table.FieldByName(QStringLiteral("unity"))
        ->SetAsString(ref >= 0 && ref < int(std::size(kRefUnits)) ? QString::fromUtf8(kRefUnits[ref])
                                                                  : QString());
    for (int i = 0; i < 4; ++i)
        table.FieldByName(QStringLiteral("imp%1").arg(i + 1))
            ->SetAsFloat(StrToFloatInv(element.attributeValue(FIndAbr.value(i))));
    table.Post();
}

// The impact attributes carry the names of the current indicators, so FIndAbr must come from the
// same indicator set the document was written with.
void TdmReportLCA::AddEnergyRow(TMemTable &table, const XmlElement &element)
{
    table.Append();
    table.FieldByName(QStringLiteral("name"))->SetAsString(element.attributeValue(u"name"));
    table.FieldByName(QStringLiteral("conso"))->SetAsFloat(StrToFloatInv(element.attributeValue(u"conso")));
    for (int i = 0; i < 4; ++i)
        table.FieldByName(QStringLiteral("imp%1").arg(i + 1))
            ->SetAsFloat(StrToFloatInv(element.attributeValue(FIndAbr.value(i))));
    table.Post();
}

// The area is a string field here, so a group without an area can show "-" where a number would
// otherwise stand.
void TdmReportLCA::AddTotalRow(TMemTable &table, const XmlElement &element)
{
    table.Append();
    table.FieldByName(QStringLiteral("name"))->SetAsString(element.attributeValue(u"name"));
    table.FieldByName(QStringLiteral("area"))
        ->SetAsString(element.attributeValue(u"area", QStringLiteral("-")));
    for (int i = 0; i < 4; ++i)
        table.FieldByName(QStringLiteral("imp%1").arg(i + 1))
            ->SetAsFloat(StrToFloatInv(element.attributeValue(FIndAbr.value(i))));
    table.Post();
}

// Expects emptied tables and a document already loaded into FDatasets. Two norms are in play: the
// argument decides on the second indicator and the gauge colours, while the norm stored in the
// document (N) decides which sections, titles and limits appear. The report object is reused, so
// variables keep their last value until they are set again.
void TdmReportLCA::FillLCAReport(TReport &report, const QString &xmlString, bool full, TIndPos indpos1,
                                 TIndPos indpos2, int unitType, bool showAllTotals, bool showLimits,
                                 TLCANorm norm, const TLCACalcOptions &opts)
{
    // The content comes from the parsed document in FDatasets, so the string itself is not needed.
    Q_UNUSED(xmlString);
    TReportVariables &vars = report.Variables;
    const auto set = [&vars](const QString &name, const QString &value) { vars.SetText(name, value); };
    // A limit of 0 means that none is known, and a text is printed in place of the number.
    const auto setLimit = [&set](const QString &name, double value) {
        if (value != 0)
            set(name, FloatToStrInv(value));
        else
            set(name,
                AppTexts().TranslateNM(QStringLiteral("notAvailable"), QStringLiteral("Non disponible")));
    };

    // 1, 2
    LoadCustomerPictures();
    // Rebuilt on each call, because the indicators depend on the connected data. Without reference
    // data the lists hold empty strings but keep their length, so the indexed access below stays
    // within range.
    FIndAbr.clear();
    QStringList full4;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        FIndAbr << (dmLCA ? dmLCA->GetIndicatorName(p) : QString());
        full4 << (dmLCA ? dmLCA->GetIndicatorFullName(p) : QString());
    }
    // Positions count from 1 and the list from 0. value() gives an empty string for a position
    // outside the list.
    const QString A1 = FIndAbr.value(indpos1 - 1);
    const QString A2 = FIndAbr.value(indpos2 - 1);
    const QString F1 = full4.value(indpos1 - 1);
    const QString F2 = full4.value(indpos2 - 1);
    const XmlElement *root = FDatasets.Document().root();
    // Checked before the first variable is set, since root is used without a test from here on.
    if (!root)
        throw EReportError(QStringLiteral("The LCA report document has no root element."));
    // The function member may be empty, in which case the default-constructed versions are used.
    const TLCAReportProjectVersions versions =
        ProjectVersions ? ProjectVersions(opts) : TLCAReportProjectVersions();
    // Unit type 0 means per m² and per year, 1 per year only, 2 per m² only, and another value
    // means neither.
    const bool perM2 = unitType == 0 || unitType == 2;
    const bool perYear = unitType == 0 || unitType == 1;

    bool normOk = false;
    const int normValue = PathText(root, QStringLiteral("params/calcNorm")).trimmed().toInt(&normOk);
    // A missing or unreadable norm is read as 0, and a number outside the enum becomes
    // cnMinergieEco, so the flags below can be looked up without a further check.
    const TLCANorm N = NormOf(normOk ? normValue : 0);
    const TLCANormFlags &flags = LCANormFlags[N];
    // Quick calculation. It decides below whether internal elements come from summary values or
    // from individual rows, and whether excavation and preparatory works are read.
    const bool Q = PathText(root, QStringLiteral("params/quickCalc")) == QLatin1String("1");
    const bool two = UseTwoIndicators(norm, opts.calcVersion, indpos1, indpos2);

    // 3
    set(QStringLiteral("isFull"), Flag(full));
    set(QStringLiteral("showAllTotals"), Flag(showAllTotals));
    set(QStringLiteral("indicator"), QString::number(indpos1));
    const TLCADataBase db = dmLCA ? dmLCA->database() : TLCADataBase::dbKBOB;
    set(QStringLiteral("MaterialFromLCADB"),
        AppTexts().Translate(QStringLiteral("Material"), QStringLiteral("Matériau")) + QLatin1Char(' ') +
            LCADataBaseShortNames[db]);
    for (int i = 0; i < 4; ++i) {
        set(QStringLiteral("ind%1").arg(i + 1), FIndAbr[i]);
        set(QStringLiteral("indname_%1").arg(i + 1), full4[i]);
        // Set as markup because SubCO2 adds a subscript tag, which plain text would show
        // literally.
        vars.Set(QStringLiteral("INDunit_%1").arg(i + 1),
                 TReportValue::FromMarkup(SubCO2(
                     dmLCA ? dmLCA->GetIndicatorUnit(i + 1, perM2, perYear, false, true) : QString())));
    }
    set(QStringLiteral("nbIndicators"), two ? QStringLiteral("2") : QStringLiteral("1"));
    // With two indicators both names go into one variable, separated by a line break.
    if (two)
        set(QStringLiteral("indname"), F1 + QStringLiteral(" (") + A1 + QStringLiteral(")\r\n") + F2 +
                                           QStringLiteral(" (") + A2 + QLatin1Char(')'));
    else
        set(QStringLiteral("indname"), F1 + QStringLiteral(" (") + A1 + QLatin1Char(')'));
    set(QStringLiteral("INDfield1"), QStringLiteral("imp%1").arg(indpos1));
    set(QStringLiteral("INDfield2"), QStringLiteral("imp%1").arg(indpos2));
    set(QStringLiteral("indname1"), F1 + QStringLiteral(" (") + A1 + QLatin1Char(')'));
    set(QStringLiteral("indname2"), F2 + QStringLiteral(" (") + A2 + QLatin1Char(')'));
    const auto nameAndUnit = [&](TIndPos p) {
        return TReportValue::FromMarkup(
            SubCO2(dmLCA ? dmLCA->GetIndicatorNameAndUnit(p, perM2, perYear, true) : QString()));
    };
    vars.Set(QStringLiteral("INDunit1"), nameAndUnit(indpos1));
    vars.Set(QStringLiteral("INDunit2"), nameAndUnit(indpos2));
    set(QStringLiteral("projectname"), PathText(root, QStringLiteral("meta/project")));
    set(QStringLiteral("ApplicationName"), TdmTormeli::ApplicationName());
    // The other branch sets the same variables, so values from an earlier run cannot remain when
    // there is no main module.
    if (dmTormeli) {
        TReportServices &services = dmTormeli->ReportServices();
        set(QStringLiteral("ApplicationNameVersion"), services.FormatRPTApplicationTitle(-1));
        set(QStringLiteral("ApplicationOwner"), services.FormatRPTApplicationOwner(-1));
        set(QStringLiteral("projectFileName"), services.FormatRPTProjectFilename(QString(), -1));
    } else {
        set(QStringLiteral("ApplicationNameVersion"), TdmTormeli::ApplicationName());
        set(QStringLiteral("ApplicationOwner"), QString());
        set(QStringLiteral("projectFileName"), QString());
    }
    set(QStringLiteral("variantName"), QString());
    set(QStringLiteral("author"), PathText(root, QStringLiteral("meta/author")));
    set(QStringLiteral("collab"), PathText(root, QStringLiteral("meta/collab")));
    set(QStringLiteral("ct2032Version"), PathText(root, QStringLiteral("params/ct2032Version")));
    set(QStringLiteral("kbobVersion"), QLatin1String(kDataVersionYears[int(versions.dataVersion)]));
    {
        // "armed" and "all" are recognised in any letter case. Other text, or none, counts as no
        // shuttering. The enumerator's name is then the key of the printed translation.
        const QString sh = PathText(root, QStringLiteral("params/shuttering"));
        TLCACoffrage cof = TLCACoffrage::cofNone;
        if (sh.compare(QLatin1String("armed"), Qt::CaseInsensitive) == 0)
            cof = TLCACoffrage::cofReinforcedConcrete;
        else if (sh.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
            cof = TLCACoffrage::cofAllConcrete;
        set(QStringLiteral("shuttering"),
            AppTexts().TranslateNM(CoffrageName(cof), QStringLiteral("coffrage")));
    }
    set(QStringLiteral("hasManufDataWarning"), PathText(root, QStringLiteral("params/hasManufDataWarning")));
    // Minergie-Eco and 2000-watt reports show "calculation version / data version", the other
    // norms the data version alone. The same text is used further down for limitsUnknown.
    const QString dataVersionText = PathText(root, QStringLiteral("params/dataVersion"));
    if (N != TLCANorm::cnMinergieEco && N != TLCANorm::cn2000W)
        set(QStringLiteral("version"), dataVersionText);
    else
        set(QStringLiteral("version"),
            PathText(root, QStringLiteral("params/calcVersion")) + QStringLiteral(" / ") + dataVersionText);
    set(QStringLiteral("quickCalc"), PathText(root, QStringLiteral("params/quickCalc")));
    // Only the exact text "0" gives renovation = 0. A missing element reads as empty and so gives
    // 1.
    const QString workType = PathText(root, QStringLiteral("params/workType"));
    set(QStringLiteral("renovation"), Flag(workType != QLatin1String("0")));
    set(QStringLiteral("buildingLifespan"), PathText(root, QStringLiteral("params/buildingLifeSpan")));
    set(QStringLiteral("refFloorArea"),
        FloatToStrInv(PathFloat(root, QStringLiteral("params/refFloorArea"))));
    set(QStringLiteral("isLux"), Flag(N == TLCANorm::cnLux));
    set(QStringLiteral("isMECOSNBS"), Flag(N == TLCANorm::cnMinergieEco || N == TLCANorm::cnSNBS));
    // For Minergie-Eco the document carries its own text for the norm; the other norms print the
    // display name of the enum value.
    if (N == TLCANorm::cnMinergieEco) {
        set(QStringLiteral("norm"), PathText(root, QStringLiteral("params/norm")));
    } else {
        QString display;
        GetNormDisplayName(N, display);
        set(QStringLiteral("norm"), display);
    }
    // Under DGNB the area has a different meaning and therefore another label: gross floor area in
    // place of energy reference area.
    if (N == TLCANorm::cnDGNB)
        set(QStringLiteral("surfRefTxt"),
            AppTexts().TranslateNM(QStringLiteral("Area_B_Zone"),
                                   QStringLiteral("Surface brute de plancher")));
    else
        set(QStringLiteral("surfRefTxt"),
            AppTexts().TranslateNM(QStringLiteral("RPT_LCArep_Sre"),
                                   QStringLiteral("Surface de référence énergétique")));
    set(QStringLiteral("showTechnical"), Flag(flags[3]));
    set(QStringLiteral("showExcav"), Flag(flags[5]));
    set(QStringLiteral("showEnergy"), Flag(flags[2]));
    set(QStringLiteral("limitsUnknown"),
        Flag(dataVersionText.compare(QLatin1String("KBOB 2009/1:2022 (old version)"), Qt::CaseInsensitive) ==
             0));

    // 4
    const auto isAbr = [](const QString &a, const char *b) {
        // Letter case is ignored, and an empty abbreviation, as when no reference data is
        // connected, matches nothing.
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    QString limMinergie = QStringLiteral("0"), lim1 = QStringLiteral("0"), lim2 = QStringLiteral("0");
    if (showLimits) {
        const bool limitsFlag = flags[6];
        lim1 = lim2 = QStringLiteral("0");
        // The separate Minergie limit needs all of these at once: the Minergie-Eco norm, work type
        // "0", calculation version verMECO2023 or later, and GWP as one of the two indicators.
        limMinergie = Flag(N == TLCANorm::cnMinergieEco && workType == QLatin1String("0") &&
                           versions.calcVersion >= TLCACalcVersion::verMECO2023 &&
                           (isAbr(A1, "GWP") || isAbr(A2, "GWP")));
        // With two indicators each is judged by itself. If NRE and UBP are shown and flags[6] is
        // set, lim1 becomes "1" and lim2 stays "0".
        if (two) {
            lim1 = Flag(limitsFlag && (isAbr(A1, "NRE") || isAbr(A1, "GWP")));
            lim2 = Flag(limitsFlag && (isAbr(A2, "NRE") || isAbr(A2, "GWP")));
        } else if (N == TLCANorm::cnMinergieEco) {
            // Uses the version from the calculation options, not versions.calcVersion as in the
            // Minergie test above; the two can differ when a project is open.
            const TLCACalcVersion v = versions.optionsCalcVersion;
            // In the listed versions NRE and GWP both have limits, subject to flags[6]. In the
            // others only NRE has, whatever the flag says. For another norm with a single
            // indicator, lim1 stays "0".
            if (v == TLCACalcVersion::verMECO2020 || v == TLCACalcVersion::verMECO2021 ||
                v == TLCACalcVersion::verMECO2023)
                lim1 = Flag(limitsFlag && (isAbr(A1, "NRE") || isAbr(A1, "GWP")));
            else
                lim1 = Flag(isAbr(A1, "NRE"));
        }
    }
    set(QStringLiteral("showLimitsMinergie"), limMinergie);
    set(QStringLiteral("showLimits1"), lim1);
    set(QStringLiteral("showLimits2"), lim2);
    set(QStringLiteral("projectType"), PathText(root, QStringLiteral("params/projectType")));
    if (!Q) {
        set(QStringLiteral("excArea"), FloatToStrInv(PathFloat(root, QStringLiteral("params/excArea"))));
        set(QStringLiteral("excHeight"), FloatToStrInv(PathFloat(root, QStringLiteral("params/excHeight"))));
    }

    // 5
    if (const XmlElement *cats = root->findPath(u"params/catFloorArea")) {
        int p = 0;
        for (const XmlElement *c : cats->children()) {
            // Counted before the test for an empty area, so the printed number is the category's
            // place in the list: if the second category has area "0", the third still gets 3. From
            // the thirteenth on a dash is printed.
            ++p;
            const QString area = c->attributeValue(u"area");
            // Compares the text, so only an area written exactly as "0" is left out.
            if (area == QLatin1String("0"))
                continue;
            kbmAffectations().AppendRecord({p <= 12 ? QString::number(p) : QStringLiteral("-"),
                                            c->attributeValue(u"name"), StrToFloatInv(area)});
        }
    }

    // 6
    set(QStringLiteral("notComputedNote"), PathText(root, QStringLiteral("results/notComputed")));
    for (int i = 0; i < 4; ++i)
        set(QStringLiteral("imptotal_%1").arg(i + 1),
            PathText(root, QStringLiteral("results/") + FIndAbr[i]));
    // The result elements are named after the indicator: for NRE these are results/NRE,
    // results/NRE_mat and results/NRE_expl. The suffix affects only the names of the report
    // variables.
    const auto setResults = [&](const QString &A, const QString &suffix) {
        set(QStringLiteral("imp_total") + suffix, PathText(root, QStringLiteral("results/") + A));
        set(QStringLiteral("imp_mat") + suffix,
            PathText(root, QStringLiteral("results/") + A + QStringLiteral("_mat")));
        set(QStringLiteral("imp_expl") + suffix,
            PathText(root, QStringLiteral("results/") + A + QStringLiteral("_expl")));
    };
    setResults(A1, QString());
    // Filled even when one indicator is shown; the layout can tell from nbIndicators whether to
    // use these values.
    setResults(A2, QStringLiteral("_ind2"));
    // Reads the limits by indicator and stores them by place: for GWP as second indicator,
    // results/limitMat1_GWP goes into the variable limitMat1_ind2. The number of decimals is
    // passed in because the two places are rounded differently.
    const auto setLimits = [&](TIndPos pos, const QString &A, const QString &suffix, int decimals) {
        // The unit of the values of the table: results and limits follow
        // the unit chosen for the report.
        set(QStringLiteral("unitLimit") + suffix,
            dmLCA ? dmLCA->GetIndicatorUnit(pos, perM2, perYear, false, false) : QString());
        for (const char *l : {"limit1", "limit2", "limitMat1", "limitMat2", "limitExpl1", "limitExpl2"}) {
            const QString name = QLatin1String(l);
            setLimit(name + suffix,
                     RoundHalfAway(PathFloat(root, QStringLiteral("results/") + name + QLatin1Char('_') + A),
                                   decimals));
        }
    };
    setLimits(indpos1, A1, QString(), 1);
    if (two)
        setLimits(indpos2, A2, QStringLiteral("_ind2"), 2);

    // 7
    const auto drawGauge = [&](TChartSpec &chart, TIndPos pos, const QString &A) {
        const QString v = PathText(root, QStringLiteral("results/") + A);
        double V = 0;
        // An empty result counts as 0. Text that is not a number, such as a dash, becomes NaN, so
        // that GaugeColor can treat it as over the limit.
        if (!v.isEmpty() && !TryStrToFloatInv(v, V))
            V = std::nan("");
        const double T = PathFloat(root, QStringLiteral("results/limitMat1_") + A);
        const double L = PathFloat(root, QStringLiteral("results/limitMat2_") + A);
        // Starts from an empty chart, so nothing drawn for an earlier report remains in it.
        chart = TChartSpec();
        // NaN has served its purpose in the colour, so the value itself is drawn as 0. Note the
        // argument order: the limit comes before the target.
        DrawTargetLimitChart(&chart, pos, GaugeColor(norm, V, T, L), perM2, perYear, opts.threshold, false,
                             true, QColor(), L, T, std::isnan(V) ? 0 : V);
    };
    drawGauge(FChart1, indpos1, A1);
    drawGauge(FChart2, indpos2, A2);

    // 8
    const auto drawMinergie = [&](TIndPos pos, const QString &A) {
        // There is one Minergie limit for the whole report, so its element name carries no
        // indicator. A value equal to the limit is still green; a higher one, or text that is not
        // a number, is red.
        const QString v = PathText(root, QStringLiteral("results/") + A);
        double V = 0;
        const bool comparable = v.isEmpty() || TryStrToFloatInv(v, V);
        const double M = PathFloat(root, QStringLiteral("results/limitMinergie"));
        const QColor color = (!comparable || V > M) ? QColor(255, 0, 0) : QColor(0, 128, 0);
        FChartMinergie = TChartSpec();
        DrawTargetLimitChart(&FChartMinergie, pos, color, perM2, perYear, opts.threshold, false, true,
                             QColor(), M, 0, V);
        FChartMinergieDrawn = true;
    };
    // Cleared first, so the flag stays false when neither indicator is GWP and no chart of an
    // earlier report counts as drawn.
    FChartMinergieDrawn = false;
    // The first indicator takes precedence, so the chart is drawn once even if both are GWP.
    if (isAbr(A1, "GWP"))
        drawMinergie(indpos1, A1);
    else if (isAbr(A2, "GWP"))
        drawMinergie(indpos2, A2);

    // 9
    if (!Q)
        if (const XmlElement *prep = root->findChild(u"prepwork"))
            for (const XmlElement *group : prep->children())
                for (const XmlElement *e : group->children())
                    AddPrepWorkRow(kbmPrepWork(), *e);
    // 10
    if (const XmlElement *env = root->findPath(u"elements/envelopes"))
        for (const XmlElement *e : env->children())
            AddElementRow(kbmEnvs(), *e);
    // 11
    if (Q) {
        // May be missing; qpText then gives empty texts, and the variables are still set, which
        // clears what an earlier report left.
        const XmlElement *qp = root->findChild(u"quickParams");
        const auto qpText = [qp](const char *name) {
            const XmlElement *e = qp ? qp->findChild(QString::fromLatin1(name)) : nullptr;
            return e ? e->value() : QString();
        };
        // Lux reports use their own variable names for a smaller set of inputs; the other norms go
        // through the table below.
        if (N == TLCANorm::cnLux) {
            set(QStringLiteral("LuxQuickIntWallAuto"), qpText("intWallAuto"));
            set(QStringLiteral("LuxQuickIntFloorAuto"), qpText("intFloorAuto"));
            set(QStringLiteral("LuxQuickIntWall"), qpText("intWallType"));
            set(QStringLiteral("LuxQuickIntFloor"), qpText("intFloorType"));
            set(QStringLiteral("LuxAvgFloorHeight"), qpText("avgFloorHeight"));
            set(QStringLiteral("LuxNbFloors"), qpText("nbFloors"));
        } else {
            // Each pair holds the report variable and the element under "quickParams" it is read
            // from. A new quick input needs one more pair here and a reference in the layout.
            static const char *const kQuick[][2] = {
                {"quickIntWallType", "intWallType"},
                {"quickIntWallDegree", "intWallDegree"},
                {"quickIntWallNoiseProtect", "intWallNoiseProtect"},
                {"quickIntFloorType", "intFloorType"},
                {"quickIntFloorThickness", "intFloorThickness"},
                {"quickNhFloorNb", "nhFloorNb"},
                {"quickUseBHE", "useBHE"},
                {"quickPvPower", "pvPower"},
                {"quickPvArea", "pvArea"},
                {"quickStcArea", "stcArea"},
                {"quickRenovationType", "renovationType"},
                {"quickIntWallAvgHeight", "intWallAvgHeight"},
                {"quickUgFloorNb", "ugFloorNb"},
                {"quickUgFloorArea", "ugFloorArea"},
                {"quickFloorAreaAgainstNH", "floorAreaAgainstNH"},
                {"quickRenovHeatProd", "renovHeatProd"},
                {"quickRenovHeatDist", "renovHeatDist"},
                {"quickRenovHeatDiff", "renovHeatDiff"},
                {"quickRenovVentilEvac", "renovVentilEvac"},
                {"quickRenovVentilStd", "renovVentilStd"},
                {"quickRenovVentilCanadian", "renovVentilCanadian"},
                {"quickRenovSanitary", "renovSanitary"},
                {"quickRenovElectrical", "renovElectrical"},
            };
            for (const auto &q : kQuick)
                set(QLatin1String(q[0]), qpText(q[1]));
        }
        // The quick calculation stores one summary per kind of element, with the impacts in
        // attributes named after the indicators. A missing summary leads to a null pointer, which
        // Attr turns into an empty text.
        const XmlElement *qr = root->findChild(u"quickCalcResults");
        const XmlElement *qWalls = qr ? qr->findChild(u"quickInternalWalls") : nullptr;
        const XmlElement *qFloors = qr ? qr->findChild(u"quickInternalFloors") : nullptr;
        set(QStringLiteral("quickIntWallArea"), Attr(qWalls, QStringLiteral("area")));
        set(QStringLiteral("quickIntWall1"), Attr(qWalls, A1));
        set(QStringLiteral("quickIntWall2"), Attr(qWalls, A2));
        set(QStringLiteral("quickIntFloorArea"), Attr(qFloors, QStringLiteral("area")));
        set(QStringLiteral("quickIntFloor1"), Attr(qFloors, A1));
        set(QStringLiteral("quickIntFloor2"), Attr(qFloors, A2));
        // Unheated zones, excavation and technical systems are read from the quick results for
        // norms other than Lux.
        if (N != TLCANorm::cnLux) {
            const XmlElement *znh = qr ? qr->findChild(u"quickZNhElements") : nullptr;
            set(QStringLiteral("quickZNhAreaFloor"), Attr(znh, QStringLiteral("areaFloor")));
            set(QStringLiteral("quickZNhAreaWall"), Attr(znh, QStringLiteral("areaWall")));
            set(QStringLiteral("quickZNH1"), Attr(znh, A1));
            set(QStringLiteral("quickZNH2"), Attr(znh, A2));
            const XmlElement *exc = qr ? qr->findChild(u"quickExcavation") : nullptr;
            set(QStringLiteral("excVa"), Attr(exc, QStringLiteral("va")));
            set(QStringLiteral("excVf"), Attr(exc, QStringLiteral("vf")));
            set(QStringLiteral("imp_exc"), Attr(exc, A1));
            // These rows go into the same table as those of the detailed calculation, so the
            // report needs one band for both. Only one of the two branches runs, so the rows do
            // not mix.
            if (const XmlElement *qt = qr ? qr->findChild(u"quickTechnical") : nullptr)
                for (const XmlElement *e : qt->children())
                    AddTechnicalRow(kbmTechnical(), *e);
        }
    } else {
        // 12
        for (const char *path : {"elements/internalWalls", "elements/internalFloors"})
            if (const XmlElement *g = root->findPath(QString::fromLatin1(path)))
                for (const XmlElement *e : g->children())
                    AddElementRow(kbmInternalWalls(), *e);
        // Elements of unheated zones have a table of their own, but their rows are built in the
        // same way, including the lookup of the model.
        if (const XmlElement *g = root->findPath(u"elements/nhElements"))
            for (const XmlElement *e : g->children())
                AddElementRow(kbmNhElements(), *e);
        if (const XmlElement *g = root->findChild(u"technical"))
            for (const XmlElement *e : g->children())
                AddTechnicalRow(kbmTechnical(), *e);
    }
    // 13
    if (const XmlElement *g = root->findChild(u"energy"))
        for (const XmlElement *e : g->children())
            AddEnergyRow(kbmEnergy(), *e);
    // 14: the datasets took the model groups when the document was loaded.
    FDatasets.SetDataVersion(versions.dataVersion);
    // 15
    if (const XmlElement *g = root->findChild(u"elemTotalRes"))
        for (const char *name : {"prepwork", "envWalls", "envRoofs", "envFloors", "envWinDoors", "intWalls",
                                 "intFloors", "elZnh", "technical", "energy"})
            if (const XmlElement *e = g->findChild(QString::fromLatin1(name)))
                AddTotalRow(kbmElemRes(), *e);
    // 16
    const XmlElement *tot = root->findChild(u"elemTotalImp");
    const auto totAttr = [tot](const char *name, const QString &A) {
        const XmlElement *e = tot ? tot->findChild(QString::fromLatin1(name)) : nullptr;
        return Attr(e, A);
    };
    // Pairs of report variable and element name. Each yields two variables, for example tot_env
    // for the first indicator and tot_env_ind2 for the second.
    static const char *const kTotals[][2] = {{"tot_prepwork", "prepwork"},
                                             {"tot_env", "envelope"},
                                             {"tot_internal", "internal"},
                                             {"tot_nhelems", "nhelems"},
                                             {"tot_technical", "technical"}};
    for (const auto &t : kTotals) {
        set(QLatin1String(t[0]), totAttr(t[1], A1));
        set(QLatin1String(t[0]) + QStringLiteral("_ind2"), totAttr(t[1], A2));
    }
    // Set last, but needed by ShowReport, which copies it as the name of the composite report.
    report.ReportName =
        AppTexts().TranslateNM(QStringLiteral("RPT_LCArep_Title"), QStringLiteral("Rapport écobilan"));
}
