// Translation, messages, the open project's modes and the LCA facade: the
// one place where the stored LCA settings of the project become the norm,
// versions and options the reference data and the engine work with.

#include "core/dmTormeli.h"
#include "core/dmTormeliServices.h"

#include "common/LanguageLocale.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include <QLocale>

#include <cmath>

namespace
{

// Flags of the norm table that the mode tests read.
constexpr int NormFlagEnergy = 2;
// These numbers are positions in a row of LCANormFlags and must follow any change in the layout of
// that table.
constexpr int NormFlagTechnical = 3;
// Says whether the norm admits the quick calculation; whether the project has chosen it is the
// separate option useQuickCalc, and the tests below need both.
constexpr int NormFlagQuickCalc = 12;

} // namespace

// ---------------------------------------------------------------------------
// Texts and messages

QString TdmTormeli::Translate(const QString &identifier, const QString &def) const
{
    // Without a dictionary the default text is the answer, so callers should pass a readable one.
    if (!FDico)
        return def;
    return FDico->Translate(identifier, def, QStringLiteral("TdmTormeli"));
}

QString TdmTormeli::TranslateNM(const QString &identifier, const QString &def) const
{
    if (!FDico)
        return def;
    return FDico->TranslateNotManual(identifier, def);
}

QString TdmTormeli::TranslateSetValue(const QStringList &MemberNames, const QStringList &DefaultValues,
                                      int aValue) const
{
    // The two lists are read in parallel, so the value must lie within both. With three names and
    // two defaults, value 2 gives an empty text.
    if (aValue < 0 || aValue >= DefaultValues.size() || aValue >= MemberNames.size())
        return QString();
    return TranslateNM(MemberNames.at(aValue), DefaultValues.at(aValue));
}

QList<QPair<QString, int>> TdmTormeli::TranslateSetList(const QStringList &MemberNames,
                                                        const QStringList &DefaultValues,
                                                        const QList<int> &FilterValues) const
{
    // Each text is paired with its position in the full list, not in the filtered one: a filter of
    // 0 and 2 over three entries yields the numbers 0 and 2. An empty filter lets everything
    // through.
    QList<QPair<QString, int>> list;
    for (int i = 0; i < DefaultValues.size() && i < MemberNames.size(); ++i)
        if (FilterValues.isEmpty() || FilterValues.contains(i))
            list.append({TranslateNM(MemberNames.at(i), DefaultValues.at(i)), i});
    return list;
}

// The last parameter has no effect; the others go unchanged to the main window, whose answer is
// returned.
int TdmTormeli::ShowBigMessage(const QString &aCaption, const QString &aMessage,
                               const QStringList &aButtonsList, int Default, int cancel, bool /*normalClose*/)
{
    return MainForm().ShowBigMessage(aCaption, aMessage, aButtonsList, Default, cancel);
}

QString TdmTormeli::InttoMonths(int nbMonth) const
{
    static const char *const names[12] = {"Janvier",   "Février", "Mars",     "Avril",
                                          "Mai",       "Juin",    "Juillet",  "Août",
                                          "Septembre", "Octobre", "Novembre", "Décembre"};
    // Months count from 1 while the array counts from 0: month 1 asks for "Month1" with names[0],
    // "Janvier", as default. Numbers such as 0 or 13 give an empty text.
    if (nbMonth < 1 || nbMonth > 12)
        return QString();
    return Translate(QStringLiteral("Month%1").arg(nbMonth), QString::fromUtf8(names[nbMonth - 1]));
}

// ---------------------------------------------------------------------------
// Modes of the open project

bool TdmTormeli::IsPHB() const
{
    return Fproject && Fproject->IsPHB();
}

bool TdmTormeli::IsLCA() const
{
    return Fproject && Fproject->IsLCA();
}

bool TdmTormeli::IsBLD() const
{
    return Fproject && Fproject->IsBLD();
}

bool TdmTormeli::IsTransformation() const
{
    return Fproject && Fproject->ProjectType == TPirdProjectType::prjRenov;
}

bool TdmTormeli::IsLCAEnergy() const
{
    // IsBLD is false without a project, so it must stay in front: it guards the access through
    // Fproject. The norm read here is the stored one, not the effective one of LCAGetCalcNorm.
    return IsBLD() && LCANormFlags[Fproject->LCACalcNorm][NormFlagEnergy];
}

bool TdmTormeli::IsLCATechnical() const
{
    if (!IsBLD())
        return false;
    const TLCANormFlags &flags = LCANormFlags[Fproject->LCACalcNorm];
    // The quick calculation switches the technical part off only when the norm admits it and the
    // project has chosen it. If useQuickCalc is set but the norm lacks flag 12, the answer stays
    // with flag 3.
    return flags[NormFlagTechnical] && !(flags[NormFlagQuickCalc] && Fproject->LCACalcOpts.useQuickCalc);
}

bool TdmTormeli::LCAIsQuickCalc() const
{
    if (!IsLCA())
        return false;
    // Unlike IsLCATechnical, this test uses the effective norm and options. cnLux answers false
    // whatever its flag says.
    const TLCANorm norm = LCAGetCalcNorm();
    return LCAGetCalcOptions().useQuickCalc && LCANormFlags[norm][NormFlagQuickCalc] &&
           norm != TLCANorm::cnLux;
}

bool TdmTormeli::LCAIsMinergieA() const
{
    // Thresholds are looked at for this norm alone. With no project open the norm test passes
    // through the fallback, and the threshold of default-constructed options decides.
    if (LCAGetCalcNorm() != TLCANorm::cnMinergieEco)
        return false;
    const TLCAThreshold threshold = LCAGetCalcOptions().threshold;
    return threshold == TLCAThreshold::limMinergieA || threshold == TLCAThreshold::limMinergieAEco;
}

bool TdmTormeli::getLCACalcOptions() const
{
    // Not to be confused with LCAGetCalcOptions: this is a yes or no from the main window, not the
    // options of the project.
    return MainForm().getLCACalcOptions();
}

TMainFrmOptionSet TdmTormeli::GetMainFrmOptions() const
{
    return MainForm().GetMainFrmOptions();
}

// ---------------------------------------------------------------------------
// LCA facade

// The rules are the project's own, which a project read beside the open one
// (a compared file) follows as well.
TLCANorm TdmTormeli::LCAGetCalcNorm() const
{
    // The fallback norm also determines the default versions and period below when no project is
    // open.
    return Fproject ? Fproject->EffectiveCalcNorm() : TLCANorm::cnMinergieEco;
}

TLCACalcVersion TdmTormeli::LCAGetCalcVersion() const
{
    return Fproject ? Fproject->EffectiveCalcVersion() : LCANormDefaultCalcVersion[LCAGetCalcNorm()];
}

TLCADataVersion TdmTormeli::LCAGetDataVersion() const
{
    return Fproject ? Fproject->EffectiveDataVersion() : LCANormDefaultDataVersion[LCAGetCalcNorm()];
}

void TdmTormeli::LCAGetCalcOptions(TLCACalcOptions &opts) const
{
    // Without a project opts keeps what the caller put in, so it has to be initialised beforehand.
    if (Fproject)
        opts = Fproject->EffectiveCalcOptions();
}

TLCACalcOptions TdmTormeli::LCAGetCalcOptions() const
{
    // Default values, which are the result when no project is open.
    TLCACalcOptions opts;
    LCAGetCalcOptions(opts);
    return opts;
}

int TdmTormeli::LCAGetLifespan() const
{
    if (Fproject)
        return Fproject->bls();
    return GetNormDefaultPeriod(LCAGetCalcNorm());
}

double TdmTormeli::LCAGetSurfRef() const
{
    // Zero stands for no project; a division by it must be caught by the caller, as MainImpactText
    // does.
    return Fproject ? Fproject->sRef() : 0.0;
}

TLCAWorkType TdmTormeli::LCAWorkType() const
{
    return IsTransformation() ? TLCAWorkType::wtRenov : TLCAWorkType::wtNew;
}

void TdmTormeli::LCAGetOptions(int &BLS, TLCAWorkType &worktype) const
{
    BLS = LCAGetLifespan();
    worktype = LCAWorkType();
}

int TdmTormeli::GetLCAColor(int idx) const
{
    constexpr int paletteUsed = 24;
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes -1,
    // then 23, while 24 becomes 0. The result stays within 0 to 23 for any index.
    const int i = ((idx % paletteUsed) + paletteUsed) % paletteUsed;
    return FLCAPrefs.colors[std::size_t(i)];
}

// The element kinds of the project model here differ on purpose from the
// construction's own table: an internal roof counts as an internal floor, and
// an element without envelope type as a wall.
TLCAElementType TdmTormeli::GetLCAElementType(TParentEnveloppeType aEnvType, bool aIsInternal, bool aIsDoor)
{
    // Tested first, so a door stays a door whether it is internal or not and whatever envelope it
    // belongs to.
    if (aIsDoor)
        return TLCAElementType::LCADoor;
    switch (aEnvType) {
    case TParentEnveloppeType::evtp_roof:
        return aIsInternal ? TLCAElementType::LCAIntFloor : TLCAElementType::LCARoof;
    case TParentEnveloppeType::evtp_floor:
        return aIsInternal ? TLCAElementType::LCAIntFloor : TLCAElementType::LCAFloor;
    case TParentEnveloppeType::evtp_wall:
    case TParentEnveloppeType::evpt_none:
        break;
    }
    return aIsInternal ? TLCAElementType::LCAIntWall : TLCAElementType::LCAWall;
}

TLCAAgainst TdmTormeli::GetLCAElementAgainst(TPirdAgainst aAgainst, bool aIsInternal)
{
    // Internal wins over the stored surroundings: an internal element marked pag_Earth still gives
    // LCAagInt.
    if (aIsInternal)
        return TLCAAgainst::LCAagInt;
    switch (aAgainst) {
    case TPirdAgainst::pag_Earth:
        return TLCAAgainst::LCAagGrd;
    case TPirdAgainst::pag_others:
        return TLCAAgainst::LCAagZnh;
    case TPirdAgainst::pag_ext:
        break;
    }
    return TLCAAgainst::LCAagExt;
}

namespace
{
// Builds "name : value unit" for the main indicator. The two flags affect just the unit; the
// divisor must already match them, or number and unit disagree.
QString MainImpactText(const TLCAImpacts &imp, double divisor, bool bym2, bool byYear)
{
    // The indicator's name and unit come from the LCA module, so without it there is no text; a
    // zero divisor gives none either.
    if (!dmLCA || divisor == 0)
        return QString();
    const TIndPos pos = dmLCA->mainIndicatorPos();
    QString value;
    FormatImpact(imp, pos, false, value, divisor);
    return dmLCA->GetIndicatorShortName(pos) + QStringLiteral(" : ") + value + QLatin1Char(' ') +
           dmLCA->GetIndicatorUnit(pos, bym2, byYear, false, false);
}
} // namespace

QString TdmTormeli::LCAMainImpactStr(const TLCAImpacts &imp, bool bym2, bool byYear, bool /*isHtml*/) const
{
    // The divisor follows the flags: with 200 of reference area and a lifespan of 60, both flags
    // give 12000. With bym2 and no project the area is 0, the product stays 0 and the text is
    // empty.
    double divisor = 1;
    if (bym2)
        divisor = LCAGetSurfRef();
    if (byYear)
        divisor *= LCAGetLifespan();
    return MainImpactText(imp, divisor, bym2, byYear);
}

QString TdmTormeli::LCAMainConstructionImpactStr(const TLCAImpacts &imp, double divisor, bool byYear) const
{
    // The unit is per area in every case, so the caller's divisor must contain the area, and the
    // years too when byYear is set.
    return MainImpactText(imp, divisor, true, byYear);
}

bool TdmTormeli::ConnectLCALibrary()
{
    if (!dmLCA)
        return false;
    TLCACalcOptions opts;
    LCAGetCalcOptions(opts);
    // A failed connection does not end the method: the table below is still rebuilt, and the
    // result is reported at the end.
    const bool connected = dmLCA->Connect(AppFolder() + QStringLiteral("LCA/"), LCAGetCalcNorm(), opts,
                                          GetOptionsFolder(optLocation_user, true), ActiveLang());

    // A reference to the owning pointer, so the table created below lands in the services. It is
    // created once and reused, which keeps the pointer from mtAllTecs() valid across
    // reconnections.
    auto &allTecs = FServices->mtAllTecs;
    if (!allTecs)
        allTecs = std::make_unique<TMemTable>();
    allTecs->Close();
    if (TMemTable *tec = dmLCA->mtTechnical())
        allTecs->LoadFromDataSet(*tec, true);
    // Covers the case where nothing was loaded: the filter and First() then work on an open, empty
    // table.
    if (!allTecs->Active())
        allTecs->Open();
    // Blanks around the category are ignored, and the rest must be exactly "1": " 1 " passes, "10"
    // does not.
    allTecs->SetFilter([](const TMemRecordRef &row) {
        return row.AsString(QStringLiteral("category")).trimmed() == QLatin1String("1");
    });
    allTecs->SetFiltered(true);
    allTecs->First();
    return connected;
}

void TdmTormeli::LCALoadMaterialsList()
{
    // The list owns its entries. Reloading frees them, so pointers taken from LCAMatList() earlier
    // must not be used afterwards. Without the LCA module the list stays empty.
    qDeleteAll(FServices->lcaMatList);
    FServices->lcaMatList.clear();
    if (dmLCA)
        dmLCA->FillListofMaterials(FServices->lcaMatList, ActiveLang(), false, false, QString());
}

void TdmTormeli::LCALoadVectorsList()
{
    // Same ownership as the materials list: entries obtained before a reload are gone after it.
    qDeleteAll(FServices->lcaVectorsList);
    FServices->lcaVectorsList.clear();
    if (dmLCA)
        dmLCA->FillListOfEnergyVectors(FServices->lcaVectorsList, ActiveLang(), false, false);
}

const QList<TLCAMatInfo *> &TdmTormeli::LCAMatList() const
{
    // A reference to the live list, not a copy; its content changes with the next load.
    return FServices->lcaMatList;
}

const QList<TLCAMatInfo *> &TdmTormeli::LCAVectorsList() const
{
    return FServices->lcaVectorsList;
}

TMemTable *TdmTormeli::mtAllTecs() const
{
    // Null until ConnectLCALibrary has run with an LCA module present; the services keep
    // ownership.
    return FServices->mtAllTecs.get();
}

// ---------------------------------------------------------------------------
// Rounding of displayed numbers

double TdmTormeli::RoundDecimals(double Value, int Digits)
{
    // Halves are rounded away from zero: 1.25 with one digit becomes 12.5, then 13, then 1.3, and
    // -1.25 becomes -1.3.
    const double scale = std::pow(10.0, Digits);
    if (Value > 0)
        return std::trunc(Value * scale + 0.5) / scale;
    // Zero comes this way too. For -0.04 with one digit, -0.4 - 0.5 is cut to a negative zero,
    // which the next line turns into 0.0.
    const double rounded = std::trunc(Value * scale - 0.5) / scale;
    return rounded == 0 ? 0.0 : rounded; // no "-0" on screen
}

QString TdmTormeli::RoundedFloatToStr(double Value, int Digits)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits without padding: 1.30 shows as 1.3, with the decimal sign of the
    // default locale.
    return locale.toString(RoundDecimals(Value, Digits), 'g', 15);
}

QString TdmTormeli::RoundedFloatToStr(double Value, int Digits, const TNumberSeparators &Separators)
{
    // Same rounding and format, but with the caller's separators instead of those of the locale.
    return NumberText(RoundDecimals(Value, Digits), 'g', 15, Separators);
}
