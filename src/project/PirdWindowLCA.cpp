/*
 * Turns a window into the record from which its life-cycle impacts are computed, and runs that
 * calculation. Fixed tables map frame, glazing and data version to dataset GUIDs; the functions
 * over them are pure lookups. FillLCARecord reads the project settings, uses those lookups to fill
 * one section per window part, and FillLCA then decides whether the record is marked as not
 * computed. That decision is kept, so a repeated call rebuilds the record but skips the checks.
 * CalcLCA fills the record first and computes the output from it.
 */
#include "project/PirdWindowLCA.h"

#include <cmath>

namespace
{

const QString ZeroGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

enum class TDb { KBOB, Oko, Lux };

// Every version other than the two tested counts as KBOB, so a newly added version lands there
// unless it gets its own test.
TDb DbOf(TLCADataVersion v)
{
    if (v == TLCADataVersion::datOko2016)
        return TDb::Oko;
    if (v == TLCADataVersion::datLux2016)
        return TDb::Lux;
    return TDb::KBOB;
}

// Relies on the enum numbers of the KBOB versions rising with their age. The family test keeps the
// other databases out, whatever their numbers are.
bool KBOBFrom2016(TLCADataVersion v)
{
    return DbOf(v) == TDb::KBOB && int(v) >= int(TLCADataVersion::datKBOB2016);
}

bool KBOBFrom2022(TLCADataVersion v)
{
    return DbOf(v) == TDb::KBOB && int(v) >= int(TLCADataVersion::datKBOB2022);
}

// One dataset per database family. A null cell means the family has none and makes Pick answer
// ZeroGuid.
struct TRow {
    const char *kbob, *oko, *lux;
};

QString Pick(const TRow &r, TLCADataVersion v)
{
    const char *s = DbOf(v) == TDb::KBOB ? r.kbob : DbOf(v) == TDb::Oko ? r.oko : r.lux;
    return s ? QString::fromLatin1(s) : ZeroGuid;
}

const TRow FrmWoodRow{"{E65D5066-3C25-440A-A67B-44AACF067AD5}", "{77565B0D-27F5-4678-9408-A9723FF50570}",
                      "{306D0267-DA19-4D81-AAA8-ED1B62670E44}"};
const TRow FrmPVCRow{"{84E9C627-DD03-4A9F-AB74-C19202145195}", "{B9842226-3DB1-43FB-9AEF-68BD57D83221}",
                     "{F4C76E41-20DC-4B02-BDD5-F009EA45A3A6}"};
const TRow FrmMetRow{"{9F6858EE-648D-43AA-A72E-46D8A0B25E11}", "{9068273E-0099-4F30-B1F2-AC098B21D77F}",
                     "{4C589A32-F5E1-4F9A-AB5F-D7B050691951}"};
const TRow FrmWoodMetRow{"{5D3F1239-2A50-4539-8DEF-341218D0F70A}", "{9068273E-0099-4F30-B1F2-AC098B21D77F}",
                         "{2958861C-5F96-497E-8F50-EDB6E6B56A64}"};
const TRow FrmFacadeRow{"{297C8AF9-6B6F-47A2-9F51-A0D37EFCB892}", "{1D2945E3-856E-4C5F-9894-E75BAFAD3A76}",
                        "{4C589A32-F5E1-4F9A-AB5F-D7B050691951}"};
// Differs from FrmMetRow in the Oko cell only. FrmMetal0 to FrmMetal6 use this row, while
// FrmMetIso, FrmPVCMetal and the metal materials use FrmMetRow.
const TRow FrmMetalTypeRow{"{9F6858EE-648D-43AA-A72E-46D8A0B25E11}", "{32DB8432-578E-4055-858F-D2FD3F23A3BB}",
                           "{4C589A32-F5E1-4F9A-AB5F-D7B050691951}"};

const char *const LuxMetalOverride = "{32DB8432-578E-4055-858F-D2FD3F23A3BB}";

const char *const Glz1 = "{8A03A7D4-FB51-48D0-BA86-9D13EE70A0D9}";
// The same dataset as DefaultLCAGlazing, which is written without braces; a change to one probably
// concerns the other.
const char *const Glz2 = "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}";
const char *const Glz2S = "{7D185B01-5484-4A8B-A8F5-73CB990EE890}";
const char *const Glz3 = "{43101D99-1D7B-4082-B62D-BF509227B57E}";
const char *const Oko1 = "{1490B480-2C36-43F2-BA8B-4EA49948F7C3}";
const char *const Oko2 = "{D941F45E-1244-419C-A083-E4A49FB5498E}";
const char *const Oko3 = "{FA9F6670-3170-4597-92AB-A2FDEC7F1451}";

} // namespace

// The count fixes which section indexes exist: 0 frame, 1 glazing, 2 shutter. With 1, section 0
// stands for the whole window; Oko and KBOB before 2016 have no shutter section.
int WindowLCASectionCount(TLCADataVersion version)
{
    if (version == TLCADataVersion::datLux2016)
        return 1;
    return KBOBFrom2016(version) ? 3 : 2;
}

TLCANotComputedPart WindowSectionPart(int section)
{
    switch (section) {
    case 1:
        return TLCANotComputedPart::lnpWindowGlazing;
    case 2:
        return TLCANotComputedPart::lnpWindowShutter;
    default:
        return TLCANotComputedPart::lnpWindowFrame;
    }
}

QString WindowFrameDatasetByMaterial(TTypeMenuiserie material, TLCADataVersion v)
{
    switch (material) {
    case typMen_wood:
        return Pick(FrmWoodRow, v);
    case typMen_PVC:
        return Pick(FrmPVCRow, v);
    case typMen_ALU:
    case typMen_MET:
        return Pick(FrmMetRow, v);
    case typMen_Wood_met:
    case typMen_Wood_alu:
        return Pick(FrmWoodMetRow, v);
    case typMen_FacAluGlas:
        return Pick(FrmFacadeRow, v);
    // The product datasets exist for part of the versions only. For the others the product falls
    // back to the row of its generic material: metal here, wood and wood-metal for the two below.
    case typMen_ALU_Wicline75Evo:
        if (KBOBFrom2016(v) || DbOf(v) == TDb::Oko)
            return QStringLiteral("{A4A06F21-D291-4225-99D1-EAEAAD11A2A3}");
        return Pick(FrmMetRow, v);
    case typMen_wood_SaphirIntegral:
        if (KBOBFrom2022(v))
            return QStringLiteral("{7FC677AB-2FC6-41F9-A1A0-7524D56EA307}");
        return Pick(FrmWoodRow, v);
    case typMen_wood_met_SaphirIntegral:
        if (KBOBFrom2022(v))
            return QStringLiteral("{11D36A08-6653-4405-BB9E-2DBBD8E71D8E}");
        return Pick(FrmWoodMetRow, v);
    }
    return ZeroGuid;
}

QString WindowFrameDatasetByType(TWinFrameType type, TLCADataVersion v)
{
    switch (type) {
    case FrmWoodMetal:
    case FrmWoodAluXL:
        return Pick(FrmWoodMetRow, v);
    case FrmPVC:
    case FrmPVCEmpty0:
    case FrmPVCEmpty1:
    case FrmPVCAluins:
    case FrmPVCXL:
        return Pick(FrmPVCRow, v);
    case FrmMetIso:
    case FrmPVCMetal:
        return Pick(FrmMetRow, v);
    case FrmWood0:
    case FrmWood1:
    case FrmWood2:
    case FrmWood3:
    case FrmWood4:
    case FrmWood5:
    case FrmWood6:
    case FrmWood7:
        return Pick(FrmWoodRow, v);
    case FrmMetal0:
    case FrmMetal1:
    case FrmMetal2:
    case FrmMetal3:
    case FrmMetal4:
    case FrmMetal5:
    case FrmMetal6:
        return Pick(FrmMetalTypeRow, v);
    }
    return ZeroGuid;
}

// Without winFrameCheck the frame type alone decides, and material, U value and norm have no
// effect. With it the material decides, apart from the metal case under the Lux norm.
QString WindowFrameDataset(bool winFrameCheck, TTypeMenuiserie material, double uFrame, TWinFrameType type,
                           TLCADataVersion version, TLCANorm norm)
{
    if (!winFrameCheck)
        return WindowFrameDatasetByType(type, version);
    const bool metal = material == typMen_ALU || material == typMen_MET || material == typMen_Wood_met ||
                       material == typMen_Wood_alu;
    // Applies when the Lux norm is combined with data that split the window into parts. The limit
    // is strict: an aluminium frame of 1.4 keeps its material's dataset, one of 1.5 takes the
    // override.
    if (norm == TLCANorm::cnLux && WindowLCASectionCount(version) > 1 && metal && uFrame > 1.4)
        return QString::fromLatin1(LuxMetalOverride);
    return WindowFrameDatasetByMaterial(material, version);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A value of 0.5 or less gives no
// panes, which sends FillLCARecord to the choice by U value.
int WindowPaneCount(double glzNb)
{
    return int(std::nearbyint(glzNb)); // default rounding mode: half to even
}

// Class 1 is the poorest insulation, 5 the best, and each lower bound belongs to its class: 1.0 is
// class 3, 0.99 class 4. The tests must stay in falling order.
int WindowUClass(double u)
{
    if (u >= 3.5)
        return 1;
    if (u >= 1.7)
        return 2;
    if (u >= 1.0)
        return 3;
    if (u >= 0.7)
        return 4;
    return 5;
}

// Counts below 1 are treated as single glazing and counts above 3 as triple. Safety glass matters
// for two panes outside Oko only. Lux gets no dataset, though the thickness is still set.
TWindowGlazingDataset WindowGlazingByPanes(int panes, bool safety, TLCADataVersion v)
{
    TWindowGlazingDataset d;
    const bool oko = DbOf(v) == TDb::Oko;
    const bool lux = DbOf(v) == TDb::Lux;
    const char *g = nullptr;
    if (panes <= 1) {
        g = oko ? Oko1 : Glz1;
        d.thickness = 0.006;
    } else if (panes == 2) {
        g = oko ? Oko2 : (safety ? Glz2S : Glz2);
        d.thickness = 0.01;
    } else {
        g = oko ? Oko3 : Glz3;
        d.thickness = 0.012;
    }
    d.guid = lux || !g ? ZeroGuid : QString::fromLatin1(g);
    return d;
}

// Stands in for the pane count when that is unknown: class 1 is taken as single glazing, 2 and 3
// as double, 4 and 5 as triple.
TWindowGlazingDataset WindowGlazingByUClass(int uClass, bool safety, TLCADataVersion v)
{
    TWindowGlazingDataset d;
    const bool oko = DbOf(v) == TDb::Oko;
    const char *g = nullptr;
    switch (uClass) {
    case 1:
        g = oko ? Oko1 : Glz1;
        d.thickness = 0.006;
        break;
    case 2:
        g = oko ? Oko2 : (KBOBFrom2016(v) && safety ? Glz2S : Glz2);
        d.thickness = 0.01;
        break;
    case 3:
        // KBOB before 2016 takes Glz2S here with or without safety glass, whereas class 2 takes
        // Glz2 in both cases. From 2016 on, the safety flag decides in both classes.
        g = oko ? Oko2 : (KBOBFrom2016(v) ? (safety ? Glz2S : Glz2) : Glz2S);
        d.thickness = 0.01;
        break;
    default:
        g = oko ? Oko3 : Glz3;
        d.thickness = 0.012;
        break;
    }
    d.guid = DbOf(v) == TDb::Lux || !g ? ZeroGuid : QString::fromLatin1(g);
    return d;
}

// ---------------------------------------------------------------------------
// The window record

#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

namespace
{

// Flag and impacts are both overwritten, so nothing set earlier in the material's user impacts
// survives the call.
void AddUserImpacts(TLCAMaterial &m, const QString &text, TLCACalcVersion calcVersion)
{
    bool has = false;
    TLCAImpacts imp;
    ParseUserImpacts(text, calcVersion, has, imp);
    m.input.isMatDBUser = has;
    m.input.impMatDB.impTotal = imp;
}

} // namespace

std::optional<TPirdNotComputed> TPirdWindow::FillLCA(TLCAElement &element)
{
    // Has to run before anything else: the marks are set on the filled record, and the checks
    // below read its sections.
    FillLCARecord(element);
    // The answer kept since the last change spares the check of the parts.
    if (const TKeptAnswer *kept = KeptAnswer(TPirdCalc::pcLCA)) {
        if (kept->reasons.isEmpty())
            return std::nullopt;
        MarkNotComputed(element, kept->reasons.first());
        return kept->reasons.first();
    }
    std::optional<TPirdNotComputed> why = WindowNotComputed();
    // A glazing chosen by a dataset text that is no GUID names nothing.
    const QString glazingId = GUId() + QStringLiteral("_glz");
    // The size test leaves out the single-section record. The id test leaves out a façade, whose
    // section 1 carries a frame dataset and gets no glazing id, so LCAGlazing plays no part in it.
    if (!why && isLCAGlazing && element.sections.size() > 1 && !element.sections[1].materials.isEmpty() &&
        element.sections[1].materials[0].id == glazingId &&
        element.sections[1].materials[0].input.guid.isNull())
        why = TPirdNotComputed{TLCANotComputed::lncUnknownDataset, LCAGlazing,
                               TLCANotComputedPart::lnpWindowGlazing};
    // Asked only when no earlier reason was found, so the window's own reasons take precedence
    // over a dataset missing from the data.
    if (!why)
        if (TPirdProject *project = OwnerProject())
            why = project->LayersNotComputed(element);
    if (why)
        MarkNotComputed(element, *why);
    // A computed window is kept too, as an empty list; that is what the early return above
    // recognises.
    KeepAnswer(TPirdCalc::pcLCA,
               TKeptAnswer{why ? QList<TPirdNotComputed>{*why} : QList<TPirdNotComputed>(), false});
    return why;
}

void TPirdWindow::FillLCARecord(TLCAElement &element)
{
    const TProjectSettings settings = TProjectSettings::Of(this);
    const TLCADataVersion version = settings.options.dataVersion;
    const TLCACalcVersion calcVersion = settings.options.calcVersion;
    const TLCANorm norm = settings.norm;
    TPirdProject *project = settings.project;
    // A window outside any project is handled as new construction, which makes all its materials
    // count as renovated in common.
    const bool isNew = !project || project->ProjectType == TPirdProjectType::prjNew;

    InitLCAElement(element);
    element.id = GUId();
    element.input.name = name;
    // The area below is that of one window, so the number of windows travels separately. Without a
    // building the record describes a single window.
    element.input.nb = settings.bld ? NbObjects : 1;
    element.input.typ = TLCAElementType::LCAWindow;
    element.input.area = Area;
    element.input.parentZoneCateg = ParentZone;
    element.input.isRenoZone = project && project->ProjectType == TPirdProjectType::prjRenov;

    auto common = [&](TLCAMaterial &m) {
        m.input.renovated = Renovated || isNew;
        // 0 stands for the automatic lifespan; the stored Lifespan is then ignored.
        m.input.lifespan = LifespanAuto ? 0 : Lifespan;
    };

    const int count = WindowLCASectionCount(version);
    // The fixed indexes used below depend on this size and on each section holding one material.
    element.sections.resize(count);
    for (TLCASection &s : element.sections)
        s.materials.resize(1);

    if (count == 3) {
        TLCASection &s = element.sections[2];
        s.input.areaPercent = 1;
        TLCAMaterial &m = s.materials[0];
        m.input.guid = TGUID(QLatin1Char('{') + LCAShutterGUIDs[LCAShutter] + QLatin1Char('}'));
        // Named by the choice: a window without shutter reads "none", not a
        // shutter counted.
        m.input.name = LCAShutterName(LCAShutter);
        common(m);
        // Impacts typed for a shutter stay stored but are not used while no shutter is chosen.
        if (LCAShutter != TLCAShutter::lcaShutterNone)
            AddUserImpacts(m, UserLCAShutter, calcVersion);
    }

    {
        TLCASection &s = element.sections[0];
        // Shares are fractions of the window area. With a frame share of 0.25 the frame gets 0.25,
        // the glazing 0.75 and the shutter 1, since it covers the whole window in addition to the
        // other two.
        s.input.areaPercent = count == 1 ? 1 : ratFrameCalc();
        TLCAMaterial &m = s.materials[0];
        InitLCAMaterial(m);
        const TGUID g(WindowFrameDataset(WinFrameCheck, Menuiserie, UFrame, WinFrame, version, norm));
        m.input.guid = g.isNull() ? TGUID() : g;
        m.id = GUId() + QStringLiteral("_frm");
        m.input.name = count == 1
                           ? TranslateNM(QStringLiteral("FullWindow"), QStringLiteral("Fenêtre complète"))
                           : GetTypeofFrame();
        m.input.thickness = WinFrameTypeDepth(WinFrame);
        common(m);
        AddUserImpacts(m, UserLCAFrame, calcVersion);
    }
    // Section 1 does not exist in this case, so the glazing code must not be reached.
    if (count == 1)
        return;

    TLCASection &s = element.sections[1];
    s.input.areaPercent = 1 - ratFrameCalc();
    TLCAMaterial &m = s.materials[0];
    // The façade dataset is given to both sections, so the two shares together count it over the
    // full window area. Under the Lux norm a façade goes through the ordinary glazing choice
    // instead.
    if (norm != TLCANorm::cnLux && WinFrameCheck && Menuiserie == typMen_FacAluGlas) {
        m.input.guid = TGUID(WindowFrameDatasetByMaterial(typMen_FacAluGlas, version));
    } else {
        m.id = GUId() + QStringLiteral("_glz");
        if (isLCAGlazing) {
            // The dataset text is accepted with or without braces; the default value has none.
            m.input.guid = TGUID(LCAGlazing.startsWith(QLatin1Char('{'))
                                     ? LCAGlazing
                                     : QLatin1Char('{') + LCAGlazing + QLatin1Char('}'));
            if (TdmLCA *lca = ProjectHost().LCAData())
                m.input.name =
                    lca->GetName(LCAGlazing, TLCAObjectType::LCAmat, AppTexts().ActiveLang(), false, false);
        } else {
            int panes = 0;
            if (WinGlazingCheck) {
                m.input.name =
                    TranslateNM(QStringLiteral("custom_glz"), QStringLiteral("Vitrage particulier"));
                panes = WindowPaneCount(GlzNb);
            } else if (WinGlazing) {
                m.input.name = WinGlazing->Parent()
                                   ? WinGlazing->GetTranslatedName(WinGlazing->Parent()->ActiveLang())
                                   : WinGlazing->UqName();
                panes = WinGlazing->FNbGlz;
            }
            // A known pane count wins over the U value. Typed glazing with 2.5 panes rounds to 2
            // and gets thickness 0.01; with no count, a U value of 1.1 is class 3 and gives 0.01
            // as well. The fallback uses uValueCalc(), not the glazing's uGlazCalc().
            const TWindowGlazingDataset d =
                panes > 0 ? WindowGlazingByPanes(panes, WinDBSecure, version)
                          : WindowGlazingByUClass(WindowUClass(uValueCalc()), WinDBSecure, version);
            m.input.guid = TGUID(d.guid);
            m.input.thickness = d.thickness;
        }
    }
    common(m);
    AddUserImpacts(m, UserLCAGlazing, calcVersion);
}

// Also answers False when there is no current project; the record is filled by then, but its
// output is not computed.
bool TPirdWindow::CalcLCA(TLCAElement &element)
{
    try {
        FillLCA(element);
        TPirdProject *project = ProjectHost().CurrentProject();
        if (!project)
            return false;
        // A record without impact data skips the calculation yet counts as a success, so the
        // caller does not report it as failed.
        if (element.input.noImpactData) {
            // Nothing to count, as in the building's calculation.
            element.output = DeclaredImpactsOutput(element.input.impactsBTK);
            return true;
        }
        const TLCAWorkType work =
            project->ProjectType == TPirdProjectType::prjRenov ? TLCAWorkType::wtRenov : TLCAWorkType::wtNew;
        CalcElementLCA(element, project->bls(), work, element.output, project->LCACalcOpts,
                       project->LCACalcNorm);
        return true;
    } catch (const std::exception &) {
        // The caller reports an element whose calculation fails.
        return false;
    }
}
