/*
 * Builds the whole text of one IFC file in memory for a single construction. A writer object holds
 * entity lines keyed by their number; the functions fill it in a fixed sequence: project and
 * units, then the type with its property sets, then layers and materials, then the sample element
 * with its boxes. The order matters, because the first two use fixed numbers up to 46 and the
 * later ones continue from the highest number present. At the end the lines are written out in
 * ascending order behind a STEP header.
 */
#include "materials/IfcExport.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "materials/Construction.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/IfcUtils.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCALimits.h"

#include <QMap>
#include <QStringList>

namespace
{

// Holds the entity lines by number. Putting a number twice replaces the earlier text, which
// writeElement relies on, and the sorted map makes both the highest number and the ascending
// output order available without extra work.
class TIfcWriter
{
  public:
    // Keeps a reference to the services and no copy, so they must outlive the writer.
    explicit TIfcWriter(const TIfcExportServices &s) : svc(s) {}
    // Gives 0 when nothing is written yet, so that the next free number is then 1.
    int maxId() const { return lines.isEmpty() ? 0 : lines.lastKey(); }
    void put(int id, const QString &entity) { lines.insert(id, entity); }
    QString g() const
    {
        // Each call takes a fresh GUID. With no generator supplied it is random, so two exports of
        // the same construction differ in their identifiers.
        return QLatin1Char('\'') + IfcCompressGuid(svc.newGuid ? svc.newGuid() : QUuid::createUuid()) +
               QLatin1Char('\'');
    }
    static QString q(const QString &s) { return QLatin1Char('\'') + IfcEncodeString(s) + QLatin1Char('\''); }
    static QString r(double v, int dec = -1) { return IfcFormatReal(v, dec); }
    static QString ref(int id) { return QLatin1Char('#') + QString::number(id); }

    const TIfcExportServices &svc;
    QMap<int, QString> lines;
};

// Uses the fixed numbers 1 to 36. Other functions refer to some of them literally: #3 as the
// context of the body, #36 as the storey holding the element. Renumbering here means changing
// those references too.
void writeProjectAndUnits(TIfcWriter &w)
{
    w.put(1, "IFCPROJECT(" + w.g() + ",$,'MaterialsDB-Project','no description',$,$,$,(#2,#3),#10)");
    w.put(2, "IFCGEOMETRICREPRESENTATIONCONTEXT('2D','Plan',2,1.0E-05,#4,#5)");
    w.put(3, "IFCGEOMETRICREPRESENTATIONCONTEXT('3D','Model',3,1.0E-05,#6,#7)");
    w.put(4, "IFCAXIS2PLACEMENT2D(#8,$)");
    w.put(5, "IFCDIRECTION((0.,1.))");
    w.put(6, "IFCAXIS2PLACEMENT3D(#9,$,$)");
    w.put(7, "IFCDIRECTION((0.,1.))");
    w.put(8, "IFCCARTESIANPOINT((0.,0.))");
    w.put(9, "IFCCARTESIANPOINT((0.,0.,0.))");
    // Lengths are in centimetres in this file, which is why thicknesses, widths and depths held in
    // metres are multiplied by 100 wherever they are written.
    w.put(10, "IFCUNITASSIGNMENT((#11,#12,#13,#14,#21,#26))");
    w.put(11, "IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)");
    w.put(12, "IFCSIUNIT(*,.ENERGYUNIT.,.MEGA.,.JOULE.)");
    w.put(13, "IFCSIUNIT(*,.MASSUNIT.,.KILO.,.GRAM.)");
    w.put(14, "IFCDERIVEDUNIT((#15,#16,#17),.THERMALTRANSMITTANCEUNIT.,$)");
    w.put(15, "IFCDERIVEDUNITELEMENT(#18,1)");
    w.put(16, "IFCDERIVEDUNITELEMENT(#19,-1)");
    w.put(17, "IFCDERIVEDUNITELEMENT(#20,-1)");
    w.put(18, "IFCSIUNIT(*,.POWERUNIT.,$,.WATT.)");
    w.put(19, "IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)");
    w.put(20, "IFCSIUNIT(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.KELVIN.)");
    // Watt times metre to the power -1 times kelvin to the power -1, that is W/(m·K), the unit the
    // conductivities of the materials are read in.
    w.put(21, "IFCDERIVEDUNIT((#22,#23,#24),.THERMALCONDUCTANCEUNIT.,$)");
    w.put(22, "IFCDERIVEDUNITELEMENT(#18,1)");
    w.put(23, "IFCDERIVEDUNITELEMENT(#25,-1)");
    w.put(24, "IFCDERIVEDUNITELEMENT(#20,-1)");
    // A plain metre beside the centimetre of #11, because conductivity is counted per metre and
    // not per centimetre.
    w.put(25, "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
    w.put(26, "IFCDERIVEDUNIT((#27,#28),.MASSDENSITYUNIT.,$)");
    w.put(27, "IFCDERIVEDUNITELEMENT(#13,1)");
    w.put(28, "IFCDERIVEDUNITELEMENT(#29,-1)");
    w.put(29, "IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.)");
    // The three aggregations chain project, site, building and storey; without one of them the
    // element placed in #36 would not be reachable from the project.
    w.put(30, "IFCRELAGGREGATES(" + w.g() + ",$,$,$,#1,(#34))");
    w.put(31, "IFCRELAGGREGATES(" + w.g() + ",$,$,$,#34,(#35))");
    w.put(32, "IFCRELAGGREGATES(" + w.g() + ",$,$,$,#35,(#36))");
    // Points ahead to #37, the type entity, which writeTypeAndPsets must therefore write under
    // exactly that number.
    w.put(33, "IFCRELDECLARES(" + w.g() + ",$,$,$,#1,(#37))");
    w.put(34, "IFCSITE(" + w.g() + ",$,$,$,$,$,$,$,.ELEMENT.,$,$,$,$,$)");
    w.put(35, "IFCBUILDING(" + w.g() + ",$,$,$,$,$,$,$,$,$,$,$)");
    w.put(36, "IFCBUILDINGSTOREY(" + w.g() + ",$,$,$,$,$,$,$,$,$)");
}

enum class TKind { wall, roof, slab };

// The file reckons energy in MJ (its energy unit, #12); reference data that
// reckon primary energy in kWh give a figure 3.6 times smaller.
constexpr double MJPerKWh = 3.6;

// The total of the indicator of that abbreviation among those the
// reference data show, in the file's unit; false when none of them is it.
bool IndicatorTotal(const TLCAImpacts &total, const QString &abr, double &value)
{
    TIndPos p = IndPosFirst;
    // The value is left untouched when the indicator is absent, so the caller has to start it at
    // 0.
    if (!GetPosOfIndicator(abr, p))
        return false;
    value = total[p];
    // Only a unit reading kWh, in whatever case and with blanks around it, is converted: 10 kWh
    // become 36 MJ. An indicator without a description keeps its figure.
    if (const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
        ind && ind->unity.trimmed().compare(QLatin1String("kWh"), Qt::CaseInsensitive) == 0)
        value *= MJPerKWh;
    return true;
}

// Writes the type as #37 and its property sets as #38 to #46. #39 is left out without a U value
// and #41 to #46 without an LCA, so the highest number afterwards is 40 or 46 and the layer set
// starts at 41 or 47.
void writeTypeAndPsets(TIfcWriter &w, TConstruction &c, const QString &name, const TPirdCalcOptions &o,
                       TKind kind)
{
    QString err;
    // The LCA options of the services take precedence over those of the export, whereas the U
    // value further down is computed with the export's own.
    TLCAElement el = c.FillAndCalcLCA(w.svc.lcaOptions.value_or(o), w.svc.lcaNorm, w.svc.lcaCalcVersion, err);
    // The totals are taken out before the element is freed, since they are still needed
    // afterwards.
    const TLCAImpacts total = el.output.impTotal;
    FreeLCAElement(el);
    double gwp = 0, nre = 0, ced = 0;
    // A construction with a layer of conductivity 0 the U value takes, or
    // without a layer for it in a section, gets no U value; its LCA, which
    // no conductivity takes part in, is written all the same.
    const bool computed =
        !c.ConductivityMissingMaterial(o.isUserResistances) && !c.UValueLayersMissing(o.isUserResistances);
    // Without an open project nothing is computed, and reference data
    // without any of the three indicators give none of them: writing zeros
    // would claim a construction without impacts.
    bool lca = err.isEmpty() && LCAConstructionCore().IsProjectOpen();
    if (lca) {
        // The three lookups go into separate variables instead of one chain of ors: a chain would
        // stop at the first indicator found and leave the others at 0.
        const bool a = IndicatorTotal(total, QStringLiteral("GWP"), gwp);
        const bool b = IndicatorTotal(total, QStringLiteral("NRE"), nre);
        const bool d = IndicatorTotal(total, QStringLiteral("CED"), ced);
        lca = a || b || d;
    }
    const QString typeName = kind == TKind::roof   ? "IFCROOFTYPE"
                             : kind == TKind::slab ? "IFCSLABTYPE"
                                                   : "IFCWALLTYPE";
    // The list of property sets must name #41 only when it is written below, otherwise the file
    // would refer to an entity that does not exist.
    w.put(37, typeName + "(" + w.g() + ",$," + w.q(name) + ",$,$," + (lca ? "(#38,#41)" : "(#38)") +
                  ",$,$,$,.NOTDEFINED.)");
    // Rounded once, to the 3 decimals written.
    const double u = c.CalcExactUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                       o.isUserResistances, o.userRsi, o.userRse);
    const QString pset = kind == TKind::roof   ? "Pset_RoofCommon"
                         : kind == TKind::slab ? "Pset_SlabCommon"
                                               : "Pset_WallCommon";
    // Here too #39 is named only if the U value follows, under the same condition as the line that
    // writes it.
    w.put(38, "IFCPROPERTYSET(" + w.g() + ",$,'" + pset + "',$," + (computed ? "(#39,#40)" : "(#40)") + ")");
    if (computed)
        w.put(39, "IFCPROPERTYSINGLEVALUE('ThermalTransmittance',$,IFCTHERMALTRANSMITTANCEMEASURE(" +
                      w.r(u, 3) + "),$)");
    w.put(40, "IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('undefined'),$)");
    // Stopping here leaves the environmental numbers unused, in keeping with the shorter list
    // given to #37.
    if (!lca)
        return;
    // The renewable part is the difference of total and non-renewable energy: 500 and 420 give 80.
    // If either of them is 0 or missing, the difference would mean nothing and 0 is written.
    const double renewable = ced > 0 && nre > 0 ? ced - nre : 0;
    w.put(41, "IFCPROPERTYSET(" + w.g() + ",$,'Pset_EnvironmentalImpactIndicators',$,(#42,#43,#44,#45,#46))");
    w.put(42, "IFCPROPERTYSINGLEVALUE('Unit',$,IFCLABEL('m2'),$)");
    w.put(43, "IFCPROPERTYSINGLEVALUE('ClimateChangePerUnit',$,IFCMASSMEASURE(" + w.r(gwp, 3) + "),$)");
    w.put(44, "IFCPROPERTYSINGLEVALUE('TotalPrimaryEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(" +
                  w.r(ced, 2) + "),$)");
    w.put(45, "IFCPROPERTYSINGLEVALUE('NonRenewableEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(" +
                  w.r(nre, 2) + "),$)");
    w.put(46, "IFCPROPERTYSINGLEVALUE('RenewableEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(" +
                  w.r(renewable, 3) + "),$)");
}

// Reserves a block of numbers: a for the association with the type, a + 1 for the layer set, then
// one per layer, then four per distinct material. With a = 47, three layers and two materials, the
// layers take 49 to 51 and the materials start at 52 and 56. Returns a, from which writeElement
// finds the layer set at a + 1.
int writeMaterialLayerSet(TIfcWriter &w, const TConstruction &c)
{
    const int a = w.maxId() + 1;
    int L = 0;
    // The layers of all sections are counted first, because the numbers of the materials begin
    // only after the last layer.
    for (const TMatSection &s : c.MatSections())
        L += int(s.layers.size());
    QStringList layerRefs;
    for (int k = 0; k < L; ++k)
        layerRefs << w.ref(a + 2 + k);
    w.put(a, "IFCRELASSOCIATESMATERIAL(" + w.g() + ",$,'Material layers',$,(#37)," + w.ref(a + 1) + ")");
    w.put(a + 1, "IFCMATERIALLAYERSET((" + layerRefs.join(',') + "),$,$)");
    QMap<QString, int> matIds;
    QList<const TMaterial *> distinct;
    int k = 0;
    for (const TMatSection &s : c.MatSections())
        for (const TMatLayer &l : s.layers) {
            // Entity numbers start at 1, so 0 can stand for a layer without material, which is
            // written as "$".
            int m = 0;
            if (l.material) {
                // A material used in several layers is written once. Its number comes from the
                // count of distinct materials before it is appended, so the first gets offset 0
                // and the second offset 4.
                if (!matIds.contains(l.material->id())) {
                    matIds.insert(l.material->id(), a + 2 + L + 4 * int(distinct.size()));
                    distinct << l.material;
                }
                m = matIds.value(l.material->id());
            }
            // Only an air layer strongly ventilated to the outside is marked as ventilated; other
            // air layers and solid ones get false.
            const bool vent =
                l.material && l.material->IsAir() && l.AirOption == TMatLayerAirOption::airStrongVentilExt;
            w.put(a + 2 + k, "IFCMATERIALLAYER(" + (m ? w.ref(m) : QStringLiteral("$")) + "," +
                                 w.r(l.Thickness * 100) + "," + (vent ? ".T." : ".F.") + "," +
                                 (l.material ? w.q(l.material->TranslatedName()) : QStringLiteral("$")) +
                                 ",$,$,$)");
            ++k;
        }
    for (int j = 0; j < distinct.size(); ++j) {
        // Must repeat the formula that filled matIds, since the layers already written refer to
        // these numbers.
        const int m = a + 2 + L + 4 * j;
        const TMaterial *mat = distinct[j];
        w.put(m, "IFCMATERIAL(" + w.q(mat->TranslatedName()) + ",$,$)");
        // A conductivity of 0 stored where one is needed is none.
        const bool conductivity = !mat->ConductivityMissing();
        // Without a conductivity the list names the density alone and m + 2 stays unused; the
        // density keeps m + 3, so the spacing of four holds.
        w.put(m + 1, "IFCMATERIALPROPERTIES($,$,(" +
                         (conductivity ? w.ref(m + 2) + "," + w.ref(m + 3) : w.ref(m + 3)) + ")," + w.ref(m) +
                         ")");
        if (conductivity)
            w.put(m + 2, "IFCPROPERTYSINGLEVALUE('ThermalConductivity',$,IFCTHERMALCONDUCTIVITYMEASURE(" +
                             w.r(mat->Conductivity()) + "),$)");
        w.put(m + 3,
              "IFCPROPERTYSINGLEVALUE('Density',$,IFCMASSDENSITYMEASURE(" + w.r(mat->Density()) + "),$)");
    }
    return a;
}

// Writes one layer as an extruded rectangle and adds its number to items. It takes ten numbers, or
// fifteen when the layer has a material and so a colour.
void writeBox(TIfcWriter &w, QStringList &items, const TMatLayer &l, double x, double width, double start,
              double D)
{
    // Taken anew for each box, as the box before may have used ten or fifteen numbers.
    const int n = w.maxId() + 1;
    w.put(n, "IFCEXTRUDEDAREASOLID(" + w.ref(n + 1) + "," + w.ref(n + 5) + "," + w.ref(n + 9) + "," +
                 w.r(D * 100) + ")");
    w.put(n + 1, "IFCRECTANGLEPROFILEDEF(.AREA.,$," + w.ref(n + 2) + "," + w.r(width * 100) + "," +
                     w.r(l.Thickness * 100) + ")");
    w.put(n + 2, "IFCAXIS2PLACEMENT2D(" + w.ref(n + 3) + "," + w.ref(n + 4) + ")");
    // The rectangle is placed by its centre, so half the width and half the thickness are added.
    // With x = 0, width 2.5, start 0.1 and thickness 0.2 in metres, the centre lies at 125 and 20
    // centimetres.
    w.put(n + 3, "IFCCARTESIANPOINT((" + w.r((x + width / 2) * 100) + "," +
                     w.r((start + l.Thickness / 2) * 100) + "))");
    w.put(n + 4, "IFCDIRECTION((1.,0.))");
    // These axes turn the box so that its width runs along the element's y axis, its thickness
    // along z and the extrusion along x. The directions in writeElement build on this.
    w.put(n + 5, "IFCAXIS2PLACEMENT3D(" + w.ref(n + 6) + "," + w.ref(n + 7) + "," + w.ref(n + 8) + ")");
    w.put(n + 6, "IFCCARTESIANPOINT((0.,0.,0.))");
    w.put(n + 7, "IFCDIRECTION((1.,0.,0.))");
    w.put(n + 8, "IFCDIRECTION((0.,1.,0.))");
    w.put(n + 9, "IFCDIRECTION((0.,0.,1.))");
    items << w.ref(n);
    if (!l.material)
        return;
    // The group of the material indexes the colour table directly, so a new group needs an entry
    // there.
    const QRgb rgb = MaterialGroupColors[size_t(l.material->GroupKind())];
    w.put(n + 10, "IFCSTYLEDITEM(" + w.ref(n) + ",(" + w.ref(n + 11) + "),$)");
    w.put(n + 11, "IFCPRESENTATIONSTYLEASSIGNMENT((" + w.ref(n + 12) + "))");
    w.put(n + 12, "IFCSURFACESTYLE($,.BOTH.,(" + w.ref(n + 13) + "))");
    w.put(n + 13, "IFCSURFACESTYLERENDERING(" + w.ref(n + 14) + ",$,$,$,$,$,$,$,.NOTDEFINED.)");
    // Colour parts go from 0..255 to the 0..1 range of IFC: 51 becomes 0.2.
    w.put(n + 14, "IFCCOLOURRGB($," + w.r(qRed(rgb) / 255.0) + "," + w.r(qGreen(rgb) / 255.0) + "," +
                      w.r(qBlue(rgb) / 255.0) + ")");
}

// Takes eleven numbers after the highest one present and lets the boxes follow from cId + 12. The
// element is tied to the type #37, to the layer set a + 1 and to the storey #36, so it has to come
// after the functions that write them.
void writeElement(TIfcWriter &w, const TConstruction &c, const QString &name, TKind kind, int a)
{
    const int cId = w.maxId();
    const QString ent = kind == TKind::roof ? "IFCROOF" : kind == TKind::slab ? "IFCSLAB" : "IFCWALL";
    w.put(cId + 1, ent + "(" + w.g() + ",$," + w.q(name) + ",$,$," + w.ref(cId + 5) + "," + w.ref(cId + 10) +
                       ",$,.NOTDEFINED.)");
    w.put(cId + 2, "IFCRELDEFINESBYTYPE(" + w.g() + ",$,$,$,(" + w.ref(cId + 1) + "),#37)");
    w.put(cId + 3, "IFCRELASSOCIATESMATERIAL(" + w.g() + ",$,'Material layers',$,(" + w.ref(cId + 1) + ")," +
                       w.ref(a + 1) + ")");
    w.put(cId + 4, "IFCRELCONTAINEDINSPATIALSTRUCTURE(" + w.g() + ",$,$,$,(" + w.ref(cId + 1) + "),#36)");
    w.put(cId + 5, "IFCLOCALPLACEMENT($," + w.ref(cId + 6) + ")");
    w.put(cId + 6,
          "IFCAXIS2PLACEMENT3D(" + w.ref(cId + 7) + "," + w.ref(cId + 8) + "," + w.ref(cId + 9) + ")");
    w.put(cId + 7, "IFCCARTESIANPOINT((0.,0.,0.))");
    // Together with the axes of the boxes these directions stack the layers horizontally for an
    // upright wall, upwards for a roof and downwards for a slab.
    const char *d1 = kind == TKind::roof ? "(0.,0.,1.)" : kind == TKind::slab ? "(0.,0.,-1.)" : "(0.,1.,0.)";
    const char *d2 = kind == TKind::wall ? "(0.,0.,1.)" : "(0.,1.,0.)";
    w.put(cId + 8, QStringLiteral("IFCDIRECTION(") + d1 + ")");
    w.put(cId + 9, QStringLiteral("IFCDIRECTION(") + d2 + ")");
    w.put(cId + 10, "IFCPRODUCTDEFINITIONSHAPE($,$,(" + w.ref(cId + 11) + "))");
    // The empty entry also holds the number: without it writeBox would take cId + 11 for the first
    // box.
    w.put(cId + 11, QString()); // filled once the boxes are known

    const TMatSections &secs = c.MatSections();
    const int ns = int(secs.size());
    // One section: a sample 2.5 m wide and deep. Several: the first section's
    // display area sets the width unit B, the extrusion covers twice the
    // sections' total and the sections repeat along x (a third of the first
    // one, the others, the first in full, the others, a third of the first).
    double B = 2.5;
    double D = 2.5;
    if (ns > 1) {
        const double area = secs.first().FirstSectionDisplayArea;
        // A missing display area falls back to 1, so that the sections keep a width.
        B = area > 0 ? area : 1;
        double t = 0;
        for (const TMatSection &s : secs)
            t += B * s.relativeProportion;
        // With B = 0.6 and proportions 1 and 0.2 the total is 0.72 and the depth 1.44.
        D = 2 * t;
    }
    QStringList items;
    double x = 0;
    // x moves on by the width of what was placed, so that the boxes of
    // neighbouring sections meet without gap or overlap.
    auto place = [&](int si, double f) {
        const TMatSection &s = secs[si];
        const double width = f * B * s.relativeProportion;
        // The stack begins at the section's own offset, so sections of different build-up stay in
        // their relative position.
        double start = s.offset;
        for (const TMatLayer &l : s.layers) {
            writeBox(w, items, l, x, width, start, D);
            start += l.Thickness;
        }
        x += width;
    };
    auto others = [&]() {
        for (int i = 1; i < ns; ++i)
            place(i, 1);
    };
    // With one section only the full placement in the middle draws anything, as others() then has
    // nothing to go through. With two sections five strips result: a third of the first, the
    // second, the first, the second, a third of the first.
    if (ns > 0) {
        if (ns > 1)
            place(0, 1.0 / 3);
        others();
        place(0, 1);
        others();
        if (ns > 1)
            place(0, 1.0 / 3);
    }
    // Replaces the empty entry now that items names each box.
    w.put(cId + 11, "IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(" + items.join(',') + "))");
}

// A material layer set and a body each hold at least one member in IFC: a
// construction without a layer in any section has neither.
bool HasLayer(const TConstruction &c)
{
    for (const TMatSection &s : c.MatSections())
        if (!s.layers.isEmpty())
            return true;
    return false;
}

} // namespace

void ExportConstructionToIfc(TConstruction *aConstruction, const QString &aName,
                             const TPirdCalcOptions &aOptions, QString &aText, const QString &aFileName,
                             const TIfcExportServices &services)
{
    // Cleared before anything can return or throw, so that a previous text never passes for the
    // result of this call.
    aText.clear();
    if (!aConstruction)
        return;
    if (!HasLayer(*aConstruction))
        throw EAppError(AppTexts().Translate(
            QStringLiteral("IfcNoLayer"),
            QStringLiteral("La construction n'a aucune couche : aucun fichier IFC ne peut en être écrit.")));
    // Anything that is neither roof nor floor is exported as a wall.
    const TKind kind = aOptions.OwnerEnvType == TParentEnveloppeType::evtp_roof    ? TKind::roof
                       : aOptions.OwnerEnvType == TParentEnveloppeType::evtp_floor ? TKind::slab
                                                                                   : TKind::wall;
    // From here on the calls must keep this order, since each later one starts from the highest
    // number or refers to entities of the earlier ones.
    TIfcWriter w(services);
    writeProjectAndUnits(w);
    writeTypeAndPsets(w, *aConstruction, aName, aOptions, kind);
    const int a = writeMaterialLayerSet(w, *aConstruction);
    writeElement(w, *aConstruction, aName, kind, a);

    const QDateTime now = services.now ? services.now() : Clock().Now();
    QStringList out;
    out << "ISO-10303-21;"
        << "HEADER;"
        << "FILE_DESCRIPTION(('ViewDefinition [DesignTransferView_V1.0]'),'2;1');"
        << "FILE_NAME(" + w.q(aFileName) + "," + w.q(now.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))) +
               ",(" + w.q(services.authorName) + "," + w.q(services.authorEmail) + "),(" +
               w.q(services.authorCompany) + "),'MaterialsDB'," + w.q(services.applicationFullName) + ",'');"
        << "FILE_SCHEMA(('IFC4'));"
        << "ENDSEC;"
        << ""
        << "DATA;";
    // The map yields ascending numbers; gaps left by omitted properties are simply passed over.
    for (auto it = w.lines.cbegin(); it != w.lines.cend(); ++it)
        out << w.ref(it.key()) + "=" + it.value() + ";";
    out << "ENDSEC;"
        << ""
        << "END-ISO-10303-21;";
    aText = out.join(QStringLiteral("\r\n"));
}
