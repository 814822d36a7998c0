/*
 * Gives each layer of a construction a cost-element code and looks up the lifespan stored for a
 * code. GetConsLayerECCC settles doors from the options alone; for other elements it has
 * FindStructureBounds locate the load-bearing zone, places the layer before, after or inside it,
 * and chooses by element type and by what lies on the other side. The lifespans come from a table
 * that LoadFromFile must fill first. ECCCCodeLifespan reaches that table through the global
 * dmECCCbat pointer.
 */
#include "meImpacts/dmECCCbat.h"

#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

TdmECCCbat *dmECCCbat = nullptr;

namespace
{

// Slopes that are not numbers count as flat.
bool FlatSlope(double slope)
{
    // The limit itself is flat: 30 is flat, 30.5 is not. NaN needs its own test because NaN <= 30
    // is false.
    return std::isnan(slope) || slope <= 30;
}

// Position of a layer's middle depth relative to the structure zone. All three flags can be false,
// for instance for a layer inside the zone made of another material, and each branch of the tree
// decides what that means.
struct TLayerPlace {
    bool before = false;
    bool after = false;
    bool isStructure = false;
};

// With layers of 2, 20 and 10 where the second is the structure, S is 2 and E is 22. The middle
// depths 1, 12 and 27 then give before, isStructure and after. Without structure S and E are both
// -1, so a layer at depth 0 or more counts as after.
TLayerPlace PlaceOfLayer(const IECCCConstruction &cons, const TECCCStructureBounds &b, int isec, int ilay)
{
    TLayerPlace p;
    // NaN depths compare as "not comparable" the way the tree expects.
    p.before = !(b.S <= b.M);
    p.after = b.M > b.E;
    // Both comparisons exclude the limits, and the material must match T, which holds a single
    // identifier even when several materials carry the load.
    p.isStructure = !(b.S >= b.M) && !(b.M >= b.E) && cons.LayerMaterialId(isec, ilay) == b.T;
    return p;
}

} // namespace

TECCCStructureBounds FindStructureBounds(const IECCCConstruction &cons, int isec, int ilay)
{
    TECCCStructureBounds b;
    const int nsec = cons.SectionCount();

    // 1. The heaviest layer: the first strictly largest weight wins.
    int heavySec = -1;
    int heavyLay = -1;
    double heaviest = 0;
    for (int s = 0; s < nsec; ++s) {
        for (int l = 0; l < cons.LayerCount(s); ++l) {
            // Thickness / 100 x density x share of the section: 20 of a material at 2400 filling
            // half the construction weighs 0.2 x 2400 x 0.5 = 240.
            const double w =
                cons.LayerThickness(s, l) / 100 * cons.LayerMaterialDensity(s, l) * cons.SectionProportion(s);
            if (w > heaviest) {
                heaviest = w;
                heavySec = s;
                heavyLay = l;
            }
        }
    }
    // When no layer weighs more than 0, for example because none has a material, heavySec stays -1
    // and only layers marked as supporting can form a structure.
    if (heavySec >= 0)
        b.T = cons.LayerMaterialId(heavySec, heavyLay);

    // 2. Middle depth of the layer.
    if (isec >= 0 && isec < nsec) {
        // Adds the full thickness of the layers in front and then half of the layer itself: for
        // the second of 2 and 20, M = 2 + 10 = 12.
        for (int l = 0; l < ilay && l < cons.LayerCount(isec); ++l)
            b.M += cons.LayerThickness(isec, l);
        if (ilay >= 0 && ilay < cons.LayerCount(isec))
            b.M += cons.LayerThickness(isec, ilay) / 2;
    }

    // 3. Structure zone of each section; T follows the structure layers met.
    bool any = false;
    for (int s = 0; s < nsec; ++s) {
        double depth = 0;
        bool started = false;
        double start = -1;
        double end = -1;
        for (int l = 0; l < cons.LayerCount(s); ++l) {
            const double layerStart = depth;
            depth += cons.LayerThickness(s, l);
            // The heaviest layer counts only while T still names its material. A supporting layer
            // of another material met earlier has already replaced T, and the heaviest layer is
            // then left out; one met later extends the zone instead.
            const bool structure = cons.LayerIsSupportingStructure(s, l) ||
                                   (s == heavySec && l == heavyLay && cons.LayerMaterialId(s, l) == b.T);
            if (!structure)
                continue;
            if (!started) {
                start = layerStart;
                started = true;
            }
            b.T = cons.LayerMaterialId(s, l);
            // The end moves with each structure layer while the start stays at the first, so
            // layers lying between two structure layers fall inside the zone.
            end = depth;
        }
        if (started) {
            // 4. The largest start and end over the sections.
            if (!any || start > b.S)
                b.S = start;
            // Start and end are maximised separately and may come from different sections: zones 2
            // to 22 and 5 to 15 give S = 5 and E = 22.
            if (!any || end > b.E)
                b.E = end;
            any = true;
        }
    }
    return b;
}

// Looks at all sections, not just the one being coded, so the answer belongs to the whole
// construction. With E = -1, meaning no structure, layers from depth 0 on are included.
int ExteriorFinishKind(const IECCCConstruction &cons, double E)
{
    bool finish = false;
    bool insulation = false;
    for (int s = 0; s < cons.SectionCount(); ++s) {
        double depth = 0;
        for (int l = 0; l < cons.LayerCount(s); ++l) {
            const double layerStart = depth;
            depth += cons.LayerThickness(s, l);
            // A layer starting exactly at E is included. Depths are summed in the same order as in
            // FindStructureBounds, so the layer right behind the structure matches E exactly.
            if (!(layerStart >= E))
                continue;
            // Ventilated air decides at once, whatever finish or insulation was met before it.
            if (cons.LayerIsStronglyVentilatedAir(s, l))
                return 2;
            switch (cons.LayerGroupKind(s, l)) {
            case TECCCGroupKind::ecccGrpMortar:
            case TECCCGroupKind::ecccGrpRender:
            case TECCCGroupKind::ecccGrpPlaster:
                finish = true;
                break;
            case TECCCGroupKind::ecccGrpInsulation:
                insulation = true;
                break;
            default:
                break;
            }
        }
    }
    // Insulation outranks a finish, so rendered insulation gives 1 and not 0.
    if (insulation)
        return 1;
    return finish ? 0 : 3;
}

// The columns are defined before the table is opened. It starts empty, and until a file is loaded
// GetLifespanECCC finds no row.
TdmECCCbat::TdmECCCbat(QObject *parent) : QObject(parent), FTable(new TMemTable(this))
{
    FTable->AddField(QStringLiteral("code"), TFieldType::ftString, 10);
    FTable->AddField(QStringLiteral("L1"), TFieldType::ftString, 20);
    FTable->AddField(QStringLiteral("L2"), TFieldType::ftString, 5);
    for (const char *n : {"name_fr", "name_de", "name_en", "name_it"})
        FTable->AddField(QString::fromLatin1(n), TFieldType::ftString, 255);
    for (const char *n : {"code_0", "code_1", "code_2"})
        FTable->AddField(QString::fromLatin1(n), TFieldType::ftString, 10);
    FTable->AddField(QStringLiteral("type"), TFieldType::ftString, 20);
    FTable->AddField(QStringLiteral("lifespan2020"), TFieldType::ftInteger);
    for (const char *n : {"mass", "volume", "area", "ind1", "ind2", "ind3", "ind4"})
        FTable->AddField(QString::fromLatin1(n), TFieldType::ftFloat);
    FTable->Open();
}

TdmECCCbat::~TdmECCCbat()
{
    // The global pointer is cleared only if it refers to this instance, so destroying another one
    // does not disconnect it.
    if (dmECCCbat == this)
        dmECCCbat = nullptr;
}

void TdmECCCbat::DataModuleCreate(const QString &programFolder)
{
    LoadFromFile(QDir(programFolder).filePath(QStringLiteral("eccc/ecccbat2020.ecc")));
}

void TdmECCCbat::LoadFromFile(const QString &fileName)
{
    if (!FTable->Active())
        FTable->Open();
    // Emptied before the file is checked, so a missing file leaves no rows of an earlier load
    // behind.
    FTable->EmptyTable();
    if (!QFileInfo(fileName).isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(fileName));
    if (!FTable->LoadFromFile(fileName, TMemTableCsvFormat::ReferenceFormat())) {
        // The reason is copied before the table is emptied again, which drops any rows read before
        // the failure.
        const QString why = FTable->LastError();
        FTable->EmptyTable();
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, why));
    }
    FTable->First();
}

int TdmECCCbat::GetLifespanECCC(const QString &code) const
{
    const QVariant v = FTable->Lookup(QStringLiteral("code"), code, QStringLiteral("lifespan2020"));
    return v.isValid() ? v.toInt() : 0;
}

std::optional<int> ECCCCodeLifespan(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    return dmECCCbat ? dmECCCbat->GetLifespanECCC(code) : 0;
}

// The order of the tests carries the rules: the innermost layer is decided before its place in the
// structure is considered, so a single-layer wall gets G03.02 even when that layer is the
// structure.
QString TdmECCCbat::GetConsLayerECCC(const IECCCConstruction &cons, const TPirdCalcOptions &opts, int isec,
                                     int ilay) const
{
    using A = TPirdAgainst;
    using P = TParentEnveloppeType;
    if (isec < 0 || isec >= cons.SectionCount())
        return QString();
    const int n = cons.LayerCount(isec);
    if (ilay < 0 || ilay >= n)
        return QString();
    const A against = opts.OwnerEnvAgainst;

    if (opts.IsDoor) {
        if (opts.IsInternal)
            return QStringLiteral("G01.05");
        switch (opts.OwnerEnvType) {
        case P::evtp_roof:
            if (against == A::pag_ext)
                return FlatSlope(opts.Slope) ? QStringLiteral("F02.01") : QStringLiteral("F02.02");
            return QStringLiteral("G01.05");
        case P::evtp_floor:
        case P::evtp_wall:
            return against == A::pag_others ? QStringLiteral("G01.05") : QStringLiteral("E03.02");
        case P::evpt_none:
            return QString();
        }
        return QString();
    }

    const TECCCStructureBounds b = FindStructureBounds(cons, isec, ilay);
    const TLayerPlace p = PlaceOfLayer(cons, b, isec, ilay);
    // Layers run from the inside out, so this marks the outermost layer of the section.
    const bool last = ilay >= n - 1;

    switch (opts.OwnerEnvType) {
    case P::evtp_roof:
        if (ilay == 0)
            return QStringLiteral("G04.02");
        if (p.before)
            return QStringLiteral("G04.01");
        // Also reached by a roof without any structure, where the layers behind the first then
        // take these codes.
        if (p.after) {
            switch (against) {
            case A::pag_ext:
                return FlatSlope(opts.Slope) ? QStringLiteral("F01.02") : QStringLiteral("F01.03");
            case A::pag_Earth:
                return QStringLiteral("F01.01");
            case A::pag_others:
                return last ? QStringLiteral("G02.02") : QStringLiteral("G02.01");
            }
            return QString();
        }
        // A layer within the structure zone but of another material gets no code in a roof; floors
        // and walls do give one.
        if (!p.isStructure)
            return QString();
        switch (against) {
        case A::pag_ext:
            return FlatSlope(opts.Slope) ? QStringLiteral("C04.04") : QStringLiteral("C04.05");
        case A::pag_Earth:
            return QStringLiteral("C04.04");
        case A::pag_others:
            return QStringLiteral("C04.01");
        }
        return QString();

    case P::evtp_floor: {
        // Worked out ahead of the tests because it serves twice: for layers beyond the structure
        // and for those inside the zone that are not the structure material.
        QString side;
        switch (against) {
        case A::pag_ext:
            side = QStringLiteral("E02.05");
            break;
        case A::pag_Earth:
            side = QStringLiteral("C01.01");
            break;
        case A::pag_others:
            side = last ? QStringLiteral("G04.02") : QStringLiteral("G04.01");
            break;
        }
        if (ilay == 0)
            return QStringLiteral("G02.02");
        if (p.before)
            return QStringLiteral("G02.01");
        if (p.after)
            return side;
        if (p.isStructure)
            return against == A::pag_Earth ? QStringLiteral("C01.03") : QStringLiteral("C04.01");
        return side;
    }

    case P::evtp_wall:
        if (opts.IsInternal || against == A::pag_others) {
            // S stays -1 only when no structure layer was found. Layers of 2, 20 and 10 around a
            // structure give G03.02, C02.02 and G03.02.
            if (b.S != -1) {
                if (ilay == 0)
                    return QStringLiteral("G03.02");
                if (p.before)
                    return QStringLiteral("G03.01");
                if (p.after)
                    return last ? QStringLiteral("G03.02") : QStringLiteral("G03.01");
                return p.isStructure ? QStringLiteral("C02.02") : QStringLiteral("G03.01");
            }
            // Without structure the two faces get G03.02 and the layers between them G01.01.
            return (ilay != 0 && !last) ? QStringLiteral("G01.01") : QStringLiteral("G03.02");
        }
        if (against == A::pag_Earth) {
            if (ilay == 0)
                return QStringLiteral("G03.02");
            if (p.before)
                return QStringLiteral("G03.01");
            // The group matters in two places with different results: mortar beyond the structure
            // gives E01.01, but inside the zone, when it is not the structure material, E01.02.
            const TECCCGroupKind g = cons.LayerGroupKind(isec, ilay);
            if (p.after)
                return g == TECCCGroupKind::ecccGrpInsulation ? QStringLiteral("E01.02")
                                                              : QStringLiteral("E01.01");
            if (p.isStructure)
                return QStringLiteral("C02.01");
            switch (g) {
            case TECCCGroupKind::ecccGrpWater_Proof:
            case TECCCGroupKind::ecccGrpVapour_Proof:
                return QStringLiteral("E01.01");
            case TECCCGroupKind::ecccGrpInsulation:
            case TECCCGroupKind::ecccGrpMortar:
            case TECCCGroupKind::ecccGrpRender:
            case TECCCGroupKind::ecccGrpPlaster:
                return QStringLiteral("E01.02");
            case TECCCGroupKind::ecccGrpOther:
                return QStringLiteral("E01.03");
            }
            return QStringLiteral("E01.03");
        }
        {
            // Indexed by the result of ExteriorFinishKind, which is 0 to 3; a new kind there needs
            // an entry here. Kinds 2 and 3 share a code.
            static const char *const sideCodes[] = {"E02.01", "E02.02", "E02.03", "E02.03"};
            const QString side = QString::fromLatin1(sideCodes[ExteriorFinishKind(cons, b.E)]);
            if (ilay == 0)
                return QStringLiteral("G03.02");
            if (p.before)
                return QStringLiteral("G03.01");
            if (p.after)
                return side;
            return p.isStructure ? QStringLiteral("C02.01") : side;
        }

    case P::evpt_none:
        return QString();
    }
    // Reached only for a type value outside the enumeration, since the cases above all return.
    return QString();
}
