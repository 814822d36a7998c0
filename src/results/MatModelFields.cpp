// The cursors, field values and pictures the report engine reads from the
// construction report models. The numbers given as text are written in the
// forms of the language the report prints in, not the machine's.

#include "results/MatModels.h"

#include "results/ReportDefinition.h"

#include "common/AppTexts.h"
#include "common/LanguageLocale.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "core/dmTormeli.h"
#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/PirdClimate.h"
#include "meImpacts/dmLCA.h"

#include <QPainter>

// Serves the report engine from a tree of models, their sections, and the layers and condensation
// rows of a section. Four positions held by TMatModels pick the current item at each level, and
// moving a position resets those below it, so a loop starts with a First call, reads fields, then
// calls the matching Next until its eof. A field name is turned into its index in a list of names,
// and that index picks the value, either from the model data or from the LCA XML text, which is
// parsed again at each read. Figures that were not computed come out as a mark, dashes or nothing,
// depending on the field. The picture methods paint into a new image from the same current
// position.
QString MatModelMonthText(int month);

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// The index found here is the case number in the field switches, so the order of FFields,
// FSectionFields and FLayerFields must match those cases: a name inserted in the middle of a list
// shifts the ones after it. Case is ignored, the first match wins, and -1 sends an unknown name to
// the default branch.
int FieldIndex(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant D(double value, int digits)
{
    return TdmTormeli::RoundDecimals(value, digits);
}

// The attribute name of indicator position 1..4 with its suffix; empty
// without the LCA reference data.
QString IndicatorAttribute(int pos, const char *suffix)
{
    // An empty name is a valid answer: the XML readers take it as a missing attribute and return
    // Undefined, which Printable turns into an empty text.
    if (!dmLCA)
        return QString();
    return dmLCA->GetIndicatorName(pos) + QString::fromLatin1(suffix);
}

// These two values stand for an attribute that is absent and for XML that cannot be read. They are
// kept apart because the model field "against" treats them differently; Printable must drop both
// before a value reaches the report.
const QString Undefined = QStringLiteral("undefined");
const QString InvalidXml = QStringLiteral("invalid xml");

// Parses the whole text and looks at the root element alone. A parse error or a missing root gives
// InvalidXml instead of letting the exception reach the report engine; an empty or unknown
// attribute name gives Undefined.
QString ReadXmlRootAttribute(const QString &xml, const QString &attr)
{
    XmlDocument doc;
    try {
        doc.loadFromString(xml);
    } catch (const EXmlError &) {
        return InvalidXml;
    }
    if (!doc.root())
        return InvalidXml;
    const XmlAttribute *a = attr.isEmpty() ? nullptr : doc.root()->attribute(attr);
    return a ? a->value : Undefined;
}

// A report never prints "undefined" nor "invalid xml": a missing value
// prints nothing.
QString Printable(const QString &value)
{
    return value == Undefined || value == InvalidXml ? QString() : value;
}

// The situation of an element against the interior, which its LCA text
// does not name.
QString InteriorText()
{
    return dmLCA ? dmLCA->Translate(QStringLiteral("interior"), QStringLiteral("Intérieur"))
                 : QStringLiteral("Intérieur");
}

// Stands in for a figure in a text field, so a field that can return it may hold a text where a
// number is otherwise given.
const QString NoFigure = QStringLiteral("---");

// A construction whose U value computes has no dynamic values where a layer
// they take (below an integrated heating) has no conductivity.
bool NoDynamicValues(const TMatModel &m)
{
    // Written as !(x > 0) so that a NaN counts as missing too, which x <= 0 would let through.
    // Without a construction (cons is null) the average is not tested, and the stored values are
    // printed as they are.
    return m.notComputed || (m.cons && !(m.UDynAvg > 0));
}

// What the model prints in the place of a figure of its building physics:
// the mark that says why, where it stands alone; dashes elsewhere.
QString NotComputedMark(const TMatModel &m)
{
    return m.notComputed ? PhysicsNotComputedText(*m.notComputed) : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Cursors

const TMatModel *TMatModels::CurrentModel() const
{
    // The other Current methods build on this one, so an out of range record also leaves no
    // section, layer or condensation row. The pointer refers to an element inside FItems and must
    // not be kept across a change to that list.
    return (FRecordPos >= 0 && FRecordPos < FItems.size()) ? &FItems.at(FRecordPos) : nullptr;
}

const TMatModelSection *TMatModels::CurrentSection() const
{
    const TMatModel *m = CurrentModel();
    // The bounds are checked at each access because the Next methods do not stop at the end. A
    // position past the last item is the normal state after a finished loop.
    return (m && FSectionPos >= 0 && FSectionPos < m->sections.size()) ? &m->sections.at(FSectionPos)
                                                                       : nullptr;
}

const TMatModelLayer *TMatModels::CurrentLayer() const
{
    const TMatModelSection *s = CurrentSection();
    return (s && FLayerPos >= 0 && FLayerPos < s->layers.size()) ? &s->layers.at(FLayerPos) : nullptr;
}

const TMatModelGlaser *TMatModels::CurrentGlaserRow() const
{
    const TMatModelSection *s = CurrentSection();
    // Rows and layers are both children of the section and have separate positions, so stepping
    // through one does not disturb the other.
    return (s && FGlaserPos >= 0 && FGlaserPos < s->GlaserTable.size()) ? &s->GlaserTable.at(FGlaserPos)
                                                                        : nullptr;
}

void TMatModels::First()
{
    FRecordPos = FSectionPos = FLayerPos = FGlaserPos = 0;
}

void TMatModels::Next()
{
    // Not clamped: after the last of 3 records the position becomes 3, which is what eof reports.
    // A single Prior from there lands on index 2, the last record.
    ++FRecordPos;
    // The lower positions belong to the record just left. Without this reset the new model would
    // be read from the middle of its sections, or show none if it has fewer.
    FSectionPos = FLayerPos = FGlaserPos = 0;
}

void TMatModels::Prior()
{
    // Stays on the first record when already there, so a backward loop cannot use eof to find its
    // end.
    FRecordPos = std::max(FRecordPos - 1, 0);
    FSectionPos = FLayerPos = FGlaserPos = 0;
}

bool TMatModels::eof() const
{
    return FRecordPos >= FItems.size();
}

void TMatModels::Sections_First()
{
    // Restarts the sections of the current model and leaves the record position alone, so it can
    // be called inside a loop over the models.
    FSectionPos = FLayerPos = FGlaserPos = 0;
}

void TMatModels::Sections_Next()
{
    ++FSectionPos;
    FLayerPos = FGlaserPos = 0;
}

void TMatModels::Sections_Prior()
{
    FSectionPos = std::max(FSectionPos - 1, 0);
    FLayerPos = FGlaserPos = 0;
}

bool TMatModels::Sections_eof() const
{
    // True as well when there is no current model, so a nested loop ends at once instead of
    // reading through a null pointer. The layer and condensation row tests work the same way one
    // level down.
    return !CurrentSection();
}

void TMatModels::Layers_First()
{
    FLayerPos = 0;
}

void TMatModels::Layers_Next()
{
    ++FLayerPos;
}

void TMatModels::Layers_Prior()
{
    FLayerPos = std::max(FLayerPos - 1, 0);
}

bool TMatModels::Layers_eof() const
{
    return !CurrentLayer();
}

void TMatModels::Glaser_First()
{
    FGlaserPos = 0;
}

void TMatModels::Glaser_Next()
{
    ++FGlaserPos;
}

void TMatModels::Glaser_Prior()
{
    FGlaserPos = std::max(FGlaserPos - 1, 0);
}

bool TMatModels::Glaser_eof() const
{
    return !CurrentGlaserRow();
}

QString TMatModels::UnknownField(const char *level, const QString &name) const
{
    // In development mode an unknown name shows up in the report as, for example, "UNK:
    // layer.foo"; otherwise the field prints empty.
    return FDevMode ? QStringLiteral("UNK: ") + QString::fromLatin1(level) + QLatin1Char('.') + name
                    : QString();
}

// ---------------------------------------------------------------------------
// Model fields

QString TMatModels::MeteoText(const TPirdCalcOptions &o) const
{
    // Without a weather station there is nothing to name, so the field is empty.
    if (!o.meteo)
        return QString();
    double altitude = o.StationAltitude;
    double difference = 0;
    bool building = false;
    // RT2005 takes the building's altitude and leaves the difference at 0, so no correction is
    // printed. It is tested first and so wins over the altitude correction options.
    if (o.Humref.compare(QStringLiteral("RT2005"), Qt::CaseInsensitive) == 0) {
        altitude = o.BldAltitude;
        building = true;
    } else if (o.CorrectMeteoWithAlt && !o.DefaultAltitude) {
        // With a station at 400 m and a building at 650 m the text gives 650 m followed by (+250
        // m). If the altitude is a default one, the station's own altitude is printed with no
        // difference.
        altitude = o.BldAltitude;
        difference = o.BldAltitude - o.StationAltitude;
        building = true;
    }
    // The label names the altitude printed: the building's or the station's.
    const QString label =
        building ? AppTexts().TranslateNM(QStringLiteral("Altitude"), QStringLiteral("Altitude de l'ouvrage"))
                 : AppTexts().Translate(QStringLiteral("StationAltitude"),
                                        QStringLiteral("Altitude de la station"));
    QString text = PirdClimate().DisplayNameWithCountry(o.meteo) + QStringLiteral(", ") + label.trimmed() +
                   QStringLiteral(": ") +
                   TdmTormeli::RoundedFloatToStr(altitude, 3, ProgramNumberSeparators()) +
                   QStringLiteral(" m");
    // A negative difference brings its own minus sign, so only the plus has to be added here.
    if (difference != 0)
        text += QStringLiteral(" (") + (difference > 0 ? QStringLiteral("+") : QString()) +
                TdmTormeli::RoundedFloatToStr(difference, 3, ProgramNumberSeparators()) +
                QStringLiteral(" m)");
    return text;
}

void TMatModels::GetFieldValue(const QString &name, QVariant &value) const
{
    // With no current model the caller's value is left untouched, not cleared.
    const TMatModel *m = CurrentModel();
    if (!m)
        return;
    const int n = FRecordPos + 1;
    const int field = FieldIndex(FFields, name);
    static const char *const suffixes[2] = {"_kbob", "_manuf"};
    // Eight indicator fields in two runs of four, the first with "_kbob" and the second with
    // "_manuf". Field 22 gives 22 - 17 = 5, so position 5 % 4 + 1 = 2 and suffix 5 / 4 = 1,
    // "_manuf".
    if (field >= 17 && field <= 24) {
        value = Printable(ReadXmlRootAttribute(
            m->LCAxml, IndicatorAttribute((field - 17) % 4 + 1, suffixes[(field - 17) / 4])));
        return;
    }
    if (field >= 25 && field <= 30) {
        // The order of these names follows the field numbers 25 to 30; a change to one needs the
        // same change to the other.
        static const char *const attrs[6] = {"renovation", "bls", "projecttype", "against", "typ", "norm"};
        const QString text = ReadXmlRootAttribute(m->LCAxml, QString::fromLatin1(attrs[field - 25]));
        // Only an absent "against" attribute reads as interior. XML that could not be parsed says
        // nothing about the element's situation, so it prints empty.
        value = field == 28 && text == Undefined ? InteriorText() : Printable(text);
        return;
    }
    switch (field) {
    case 0:
        value = n;
        break;
    case 1:
        value = m->matname;
        break;
    case 2:
        // The field is a number when the physics was computed and a text when it was not; a report
        // that calculates with it has to allow for both.
        if (m->notComputed)
            value = NotComputedMark(*m);
        else
            value = m->UValue;
        break;
    case 3:
        value = int(m->basicmattype);
        break;
    case 4:
        value = m->Rsi;
        break;
    case 5:
        value = m->Rse;
        break;
    case 6:
        if (m->notComputed)
            value = NotComputedMark(*m);
        else
            value = m->UValueWithoutThermal;
        break;
    case 7:
        value = m->BTKExplanationInfo;
        break;
    case 8: {
        // Markup: its texts are escaped where the model wrote them.
        QString text = m->OtherInfos;
        // The optional parts bring their own line break, so a part left out leaves no blank line.
        // The break before otherInfos2 is added even if that text is empty.
        if (m->showUDyn)
            text += CRLF + m->otherInfoUDyn;
        if (!m->otherInfoCMs.isEmpty())
            text += CRLF + m->otherInfoCMs;
        value = QVariant::fromValue(TReportMarkup{text + CRLF + m->otherInfos2});
        break;
    }
    case 9:
        value = m->NormUsed;
        break;
    case 10:
        // For the second record, named Wall, this gives "House - (M2) - Wall" when the
        // construction is named House and "M2 - Wall" when it has no name. The number is put into
        // the literal before the names are joined, so a "%1" within a name is left as it is.
        if (!FShowModelPrefix)
            value = m->matname;
        else if (!m->ConstrName.isEmpty())
            value = m->ConstrName + QStringLiteral(" - (M%1) - ").arg(n) + m->matname;
        else
            value = QStringLiteral("M%1 - ").arg(n) + m->matname;
        break;
    case 11:
        value = NoDynamicValues(*m) ? QVariant(NoFigure) : D(m->UDynAvg, 3);
        break;
    case 12:
        value = NoDynamicValues(*m) ? QVariant(NoFigure) : D(m->dUDynAvg, 2);
        break;
    case 13:
        value = NoDynamicValues(*m) ? QVariant(NoFigure) : D(m->dUDynAvg24, 2);
        break;
    case 14:
        value = MeteoText(m->calcOpts);
        break;
    case 15:
        value = m->calcOpts.EnableCondensationCalc ? 1 : 0;
        break;
    case 16:
        value = int(m->calcOpts.OwnerEnvType);
        break;
    case 31:
        value = int(m->GlaserDrawOpt);
        break;
    case 32:
        value = m->IsDoor ? 1 : 0;
        break;
    case 33:
        value = m->IsInternal ? 1 : 0;
        break;
    case 34: {
        // The comma separates the values here, so the numbers do not take the report's separators:
        // a decimal comma inside a value would make the list ambiguous.
        QStringList parts;
        for (double v : m->ori16)
            parts << FloatToStrInv(TdmTormeli::RoundDecimals(v, 2));
        value = parts.join(QLatin1Char(','));
        break;
    }
    case 35:
        // Why the figures are missing; empty when they are there.
        value = Printable(ReadXmlRootAttribute(m->LCAxml, QStringLiteral("notComputed")));
        break;
    case 36:
        // Why the building physics gives no figure; empty when it does.
        value = NotComputedMark(*m);
        break;
    default:
        value = UnknownField("model", name);
        break;
    }
}

QImage TMatModels::GetCurrentBitmap() const
{
    const TMatModel *m = CurrentModel();
    return m ? m->bmp : QImage();
}

// ---------------------------------------------------------------------------
// Section fields

void TMatModels::Sections_GetFieldValue(const QString &name, QVariant &value) const
{
    const TMatModel *m = CurrentModel();
    const TMatModelSection *s = CurrentSection();
    if (!m || !s)
        return;
    switch (FieldIndex(FSectionFields, name)) {
    case 0:
        value = FSectionPos + 1;
        break;
    case 1:
        value = s->SectionName;
        break;
    case 2:
        value = s->sRT;
        break;
    case 3:
        value = s->Rsi;
        break;
    case 4:
        value = s->Rse;
        break;
    case 5:
        // The factors stored as text print dashes when the physics was not computed, while the
        // mark that gives the reason is left to fields such as the U value of the model.
        value = m->notComputed ? NoFigure : RoundDigitsToStr(s->RTCor, 3, ProgramNumberSeparators());
        break;
    case 6:
        value = m->notComputed
                    ? NoFigure
                    : FormatFloatG(3, QStringLiteral("0"), s->dUmechFastner, ProgramNumberSeparators());
        break;
    case 7:
        value = m->notComputed
                    ? NoFigure
                    : FormatFloatG(3, QStringLiteral("0"), s->dUAirVoids, ProgramNumberSeparators());
        break;
    case 8:
        value = s->U;
        break;
    case 9:
        value = s->UDyn;
        break;
    case 10:
        value = s->Z11;
        break;
    case 11:
        value = s->Z12;
        break;
    case 12:
        value = s->Z21;
        break;
    case 13:
        value = s->Z22;
        break;
    case 14:
        value = s->dZ11;
        break;
    case 15:
        value = s->dZ12;
        break;
    case 16:
        value = s->dZ21;
        break;
    case 17:
        value = s->dZ22;
        break;
    case 18:
        value = s->k1;
        break;
    case 19:
        value = s->k2;
        break;
    case 20:
        value = s->f;
        break;
    case 21:
        value = s->df;
        break;
    case 22:
        value = s->Y11;
        break;
    case 23:
        value = s->Y22;
        break;
    case 24:
        value = s->dY11;
        break;
    case 25:
        value = s->dY22;
        break;
    case 26:
        value = s->dUDyn;
        break;
    case 27:
        value = s->GlaserInfo;
        break;
    case 28: {
        // Asks for condensation in a layer or at an interface, whichever occurs. A section whose
        // risk is glarisk_never answers false without the second test being made.
        TCondensationLocs anywhere;
        anywhere.include(TCondensationLoc::condensationInLayer);
        anywhere.include(TCondensationLoc::condensationInInterface);
        value = s->GlaserSection.risk != TGlaserRisk::glarisk_never &&
                GlaserSectionHasCondensation(s->GlaserSection, anywhere);
        break;
    }
    case 29:
        // A wanted month of 0 means none was chosen, and the section's first month is used.
        // Glaser_AssignCurrentBitmap makes the same choice, and the two must stay alike or the
        // title would name another month than the one drawn.
        value = (m->GlaserDrawOpt == TGlaserDrawOption::gldwopt_AirThickAsX ? FstGlaserGraphTitle
                                                                            : FstGlaserGraphTitleRealThick) +
                QStringLiteral(": ") +
                MatModelMonthText(m->GlaserWantedMonth != 0 ? m->GlaserWantedMonth : s->GlaserFirstMonth);
        break;
    case 30:
        value = s->GlaserHint;
        break;
    case 31:
        value = s->AirThickEq;
        break;
    case 32:
        value = s->ssFirstMonth;
        break;
    case 33:
        value = s->LayersOptions;
        break;
    case 34:
        value = s->frsiminMoist;
        break;
    case 35:
        value = s->frsiminConde;
        break;
    case 36:
        if (m->notComputed)
            value = NotComputedMark(*m);
        else
            value = s->frsi;
        break;
    case 37: {
        // No verdict drawn from a temperature factor that is not computed.
        QString text;
        if (m->notComputed) {
            value = text;
            break;
        }
        // A required factor of 1e9 or more is not taken as a real limit and raises no warning.
        // With frsi 0.70, frsiminConde 0.75 and frsiminMoist 0.72 both warnings are printed; a
        // factor equal to its limit gives none. A warning is preceded by a line break, so the text
        // is meant to follow other text.
        if (s->frsiminConde > s->frsi && s->frsiminConde < 1e9)
            text += CRLF + FstFrsiWarnSupCondensation;
        if (s->frsiminMoist > s->frsi && s->frsiminMoist < 1e9)
            text += CRLF + FstFrsiWarnSupMoisture;
        value = text;
        break;
    }
    case 38:
        value = FstFrsiNADeltaTIs0;
        break;
    case 39:
        value = s->dUDynCor;
        break;
    case 40:
        value = s->GlaserImpossible;
        break;
    default:
        value = UnknownField("section", name);
        break;
    }
}

// ---------------------------------------------------------------------------
// Layer fields

QString TMatModels::ReadLayerXmlAttribute(const TMatModel &m, const QString &attr) const
{
    // Finds the layer by position, not by name or id: the children of "sections" and of
    // "materials" must stand in the same order as the model's sections and layers, or a layer
    // would show the values of another.
    XmlDocument doc;
    try {
        doc.loadFromString(m.LCAxml);
    } catch (const EXmlError &) {
        return InvalidXml;
    }
    const XmlElement *root = doc.root();
    const XmlElement *sections = root ? root->findChild(u"sections") : nullptr;
    // The XML may hold fewer sections or layers than the model, so both positions are checked
    // against it before a child is taken.
    if (!sections || FSectionPos < 0 || FSectionPos >= sections->childCount())
        return InvalidXml;
    const XmlElement *materials = sections->child(FSectionPos)->findChild(u"materials");
    if (!materials || FLayerPos < 0 || FLayerPos >= materials->childCount())
        return InvalidXml;
    const XmlAttribute *a = attr.isEmpty() ? nullptr : materials->child(FLayerPos)->attribute(attr);
    return a ? a->value : Undefined;
}

void TMatModels::Layers_GetFieldValue(const QString &name, QVariant &value) const
{
    const TMatModel *m = CurrentModel();
    const TMatModelLayer *l = CurrentLayer();
    if (!m || !l)
        return;
    const int field = FieldIndex(FLayerFields, name);
    static const char *const suffixes[2] = {"_kbob", "_manuf"};
    // Same arithmetic as for the model's indicators, starting from 12: field 17 gives 5, so
    // position 2 with "_manuf".
    if (field >= 12 && field <= 19) {
        value = Printable(
            ReadLayerXmlAttribute(*m, IndicatorAttribute((field - 12) % 4 + 1, suffixes[(field - 12) / 4])));
        return;
    }
    // Field 25 is left out because it comes from the layer itself, in the switch below. Its empty
    // slot in the table keeps field - 20 a correct index for the two after it: field 26 reads slot
    // 6, "mass".
    if ((field >= 20 && field <= 24) || field == 26 || field == 27) {
        static const char *const attrs[8] = {"nameKBOB", "renovated", "structure", "lifespan",
                                             "mLS",      "",          "mass",      "ecccbat"};
        value = Printable(ReadLayerXmlAttribute(*m, QString::fromLatin1(attrs[field - 20])));
        return;
    }
    switch (field) {
    case 0:
        value = l->SectionId;
        break;
    case 1:
        value = l->LayerId;
        break;
    case 2:
        value = l->MatName;
        break;
    case 3:
        // Rounded as its neighbours are: 7 cm, not 7.000000000000001.
        value = D(l->Thickness, 3);
        break;
    case 4:
        value = RoundDigitsToStr(l->lambda, 3, ProgramNumberSeparators());
        break;
    case 5:
        value = RoundDigitsToStr(l->lambda0, 3, ProgramNumberSeparators());
        break;
    case 6:
        value = RoundDigitsToStr(l->muMean13788, 0, ProgramNumberSeparators());
        break;
    case 7:
        value = RoundDigitsToStr(l->Sd, 2, ProgramNumberSeparators());
        break;
    case 8:
        // A layer of conductivity 0 has no resistance the calculation takes.
        value = l->material && l->material->ConductivityMissing()
                    ? NoFigure
                    : RoundDigitsToStr(l->R, 3, ProgramNumberSeparators());
        break;
    case 9:
        value = l->Rho;
        break;
    case 10:
        value = l->capa;
        break;
    case 11: {
        // The option reference and the LCA mark are appended to the company's material name, so
        // the field can be non-empty for a layer without such a name.
        QString text = l->CompanyMatName;
        if (!l->LayerOptionRef.isEmpty())
            text += QStringLiteral(" |") + l->LayerOptionRef;
        if (l->LCAonly)
            text += CRLF + QStringLiteral("!! ") +
                    AppTexts().Translate(QStringLiteral("LCAOnly"), QStringLiteral("LCA uniquement")) +
                    QStringLiteral(" !!");
        value = text;
        break;
    }
    case 25:
        // Given as the text "1" or "0", unlike the model's flags, which are integers.
        value = l->LCAonly ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        value = UnknownField("layer", name);
        break;
    }
}

void TMatModels::Layers_AssignCurrentBitmap(QImage *picture) const
{
    if (!picture)
        return;
    const TMatModelLayer *l = CurrentLayer();
    // The picture is cleared, not left alone, so that a layer without a material does not show the
    // swatch of the one before it.
    if (!l || !l->material) {
        *picture = QImage();
        return;
    }
    // At least 1 by 1 pixel: an image of size zero is null in Qt and cannot be painted on.
    QImage bmp(std::max(FWDisplayMat, 1), std::max(FHDisplayMat, 1), QImage::Format_ARGB32);
    bmp.fill(Qt::white);
    {
        // The inner block ends the painter before the image is assigned to the caller. Copying an
        // image that is still being painted on would force a deep copy.
        QPainter p(&bmp);
        DrawMaterialGroupSwatch(*l->material, p, bmp.rect());
    }
    *picture = bmp;
}

// ---------------------------------------------------------------------------
// Condensation rows

void TMatModels::Glaser_GetFieldValue(const QString &name, QVariant &value) const
{
    const TMatModelGlaser *g = CurrentModel() ? CurrentGlaserRow() : nullptr;
    if (!g)
        return;
    // These names are compared directly and not looked up in a field list. The three whole names
    // come first, then those made of a line letter and a rest.
    if (name.compare(QStringLiteral("SecureFactor"), Qt::CaseInsensitive) == 0) {
        // A total of 0 on either side gives a dash, which also keeps the division below from
        // dividing by zero. With TotalGcN 0.6 and TotalGcP 0.3 the factor is 2.
        value = (g->TotalGcP == 0 || g->TotalGcN == 0)
                    ? QStringLiteral("-")
                    : RoundDigitsToStrZeroText(QStringLiteral("-"), g->TotalGcN / g->TotalGcP, 3,
                                               ProgramNumberSeparators());
        return;
    }
    if (name.compare(QStringLiteral("display"), Qt::CaseInsensitive) == 0) {
        value = g->display;
        return;
    }
    if (name.compare(QStringLiteral("sFirstMonth"), Qt::CaseInsensitive) == 0) {
        value = g->sFirstMonth;
        return;
    }
    if (name.isEmpty())
        return;
    // The first letter picks one of the row's two lines and the rest names a month or the line's
    // label: "a3" reads subInfo1.Months[2], and "bdisplay" reads subInfo2.display.
    const QChar line = name.at(0).toLower();
    if (line != QLatin1Char('a') && line != QLatin1Char('b'))
        return;
    const TMatModelGlaserInfo &info = line == QLatin1Char('a') ? g->subInfo1 : g->subInfo2;
    const QString rest = name.mid(1);
    if (rest.compare(QStringLiteral("display"), Qt::CaseInsensitive) == 0) {
        value = info.display;
        return;
    }
    bool ok = false;
    const int month = rest.toInt(&ok);
    // Months are counted from 1 in the name and from 0 in the array. A name such as "a13" or "ax"
    // leaves the caller's value as it was, without the UNK text the other levels give in
    // development mode.
    if (ok && month >= 1 && month <= 12)
        value = info.Months[std::size_t(month - 1)];
}

void TMatModels::Glaser_AssignCurrentBitmap(QImage *picture) const
{
    if (!picture)
        return;
    const TMatModel *m = CurrentModel();
    const TMatModelSection *s = CurrentSection();
    // Needs a model and a section but no current row, since the diagram belongs to the section as
    // a whole; it can be drawn even when the row loop has ended.
    if (!m || !s) {
        *picture = QImage();
        return;
    }
    QImage bmp(std::max(FWDisplayGlaser, 1), std::max(FHDisplayGlaser, 1), QImage::Format_ARGB32);
    bmp.fill(Qt::white);
    {
        // The diagram writes its layout into the section: draw a copy.
        TGlaserSection section = s->GlaserSection;
        QPainter p(&bmp);
        TConstruction::DrawGlaserTo(section,
                                    m->GlaserWantedMonth != 0 ? m->GlaserWantedMonth : s->GlaserFirstMonth, p,
                                    bmp.width(), bmp.height(), 6, m->GlaserDrawOpt, 8, false);
    }
    *picture = bmp;
}
