/*
 * Writes a construction, its sections and their layers as one compact text and parses that text
 * back. ConstructionToStr picks format 1 or 2 and nests the section, layer, fastener and roof
 * writers; StrToConstruction descends the same way. The section and layer parsers cut what they
 * have consumed off the front of a shared string, so their cuts must follow the order in which the
 * writers put the delimiters. Materials are written as ids and looked up in the IMaterialList on
 * reading. A failure in a layer or section passes upward and leaves the construction empty.
 */
#include "materials/ConsString.h"

#include "common/StrUtils.h"
#include "materials/Material.h"
#include "materials/MaterialServices.h"

#include <array>

namespace
{

constexpr const auto &AirCodes = MatLayerAirCodes;
// The order must match TMatLayerOtherOption: the writer uses the ordinal as index and the parser
// casts the index found back to the enumeration.
const std::array<const char *, MatLayerOtherOptionCount> OtherCodes = {"IH", "NR", "SP", "SN", "NU"};
constexpr const auto &AirVoidsCodes = MatLayerAirVoidsCodes;

// The part before the first c, removed from text with c; false (text
// untouched, part empty) when c is absent.
bool cutBefore(QString &text, QChar c, QString &part)
{
    // The delimiter itself is dropped: cutting "30$0.2@M1;" at "$" gives the part "30" and leaves
    // "0.2@M1;".
    const qsizetype p = text.indexOf(c);
    if (p < 0) {
        part.clear();
        return false;
    }
    part = text.left(p);
    text.remove(0, p + 1);
    return true;
}

// Like cutBefore, but takes the whole text when c is absent.
QString cutBeforeOrAll(QString &text, QChar c)
{
    // Each call shortens a text that is not empty or empties it, which is what ends the loops that
    // cut until nothing is left.
    QString part;
    if (!cutBefore(text, c, part)) {
        part = text;
        text.clear();
    }
    return part;
}

bool parseFloat(const QString &text, double &value)
{
    return TryStrToFloatInv(TrimBlanks(text), value);
}

QString boolDigit(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

template <size_t N> int codeIndex(const std::array<const char *, N> &codes, const QString &value)
{
    // The index doubles as the enumeration's ordinal. Empty codes are passed over, so an empty
    // value matches none of them and gives -1.
    for (size_t i = 0; i < N; ++i)
        if (*codes[i] && value.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Format 1 has room for proportion and offset only, so a caption in one of the sections, or a
// display area that has to be kept, calls for format 2.
bool isVersion1(const TMatSections &sections)
{
    for (const TMatSection &s : sections)
        if (!TrimBlanks(s.caption).isEmpty())
            return false;
    if (sections.isEmpty())
        return true;
    // Only the first section's area is looked at; 0, a negative value and 1 all count as nothing
    // to keep.
    const double da = sections.first().FirstSectionDisplayArea;
    return da <= 0 || da == 1;
}

} // namespace

QString LayerOtherOptionsToStr(const TMatLayerOtherOptions &options, const QString &separator)
{
    QString result;
    for (int i = 0; i < MatLayerOtherOptionCount; ++i)
        if (options.contains(TMatLayerOtherOption(i)))
            result += separator + QLatin1String(OtherCodes[size_t(i)]);
    // Each code was added with the separator in front, so the first one is cut off. IH and SP with
    // "|O" build "|OIH|OSP" and return "IH|OSP"; LayerToStr puts the missing "O" before it.
    return result.mid(separator.size());
}

QString MechFastenerToStr(const TMatLayerMechFastener &f)
{
    switch (f.MeFaType) {
    case TMechFastType::mfChi:
        // The product is free text and comes last, behind a caret, so its letters cannot be taken
        // for field letters. Chi 0.02, 5 per m2 and product X give "c0.02n5^X".
        return QLatin1Char('c') + FloatToStrInv(f.MeFaChi) + QLatin1Char('n') +
               FloatToStrInv(f.MeFaNumPerM2) + QLatin1Char('^') + f.MeFaProduct;
    case TMechFastType::mfPSI:
        return QLatin1Char('p') + FloatToStrInv(f.MeFaPsi) + QLatin1Char('l') +
               FloatToStrInv(f.meFaPsiLength) + QLatin1Char('^') + f.MeFaProduct;
    case TMechFastType::mfCalc:
        // With none of the four numbers above 0 the result is empty and the layer gets no F item,
        // so it reads back with a cleared fastener. This form carries no product.
        if (f.MeFaLambda > 0 || f.MeFaNumPerM2 > 0 || f.MeFaArea > 0 || f.MeFad1 > 0)
            return QLatin1Char('l') + FloatToStrInv(f.MeFaLambda) + QLatin1Char('n') +
                   FloatToStrInv(f.MeFaNumPerM2) + QLatin1Char('A') + FloatToStrInv(f.MeFaArea) +
                   QLatin1Char('d') + FloatToStrInv(f.MeFad1) + QLatin1Char('p') +
                   boolDigit(f.MeFaTotalypenetrate);
        break;
    }
    return QString();
}

QString InvertedRoofToStr(const TMatLayerInvertedRoof &r)
{
    // Each letter closes the field before it. A correction with rain 2, no fx calculation,
    // drainage 0.5 and losses 3 becomes "1r2f0d0.5t3", which StrToInvertedRoof cuts in the same
    // order.
    return boolDigit(r.IvRfIsCorrection) + QLatin1Char('r') + FloatToStrInv(r.IvRfAvgRain) +
           QLatin1Char('f') + boolDigit(r.IvRfCalcfx) + QLatin1Char('d') + FloatToStrInv(r.IvRfDrainage) +
           QLatin1Char('t') + FloatToStrInv(r.IvRfThermalLosses);
}

QString LayerToStr(const TMatLayer &layer)
{
    QStringList opts;
    if (layer.AirOption != TMatLayerAirOption::airStatic)
        opts << QLatin1Char('A') + QLatin1String(AirCodes[size_t(layer.AirOption)]);
    if (!layer.OtherOptions.isEmpty())
        opts << QStringLiteral("O") + LayerOtherOptionsToStr(layer.OtherOptions, QStringLiteral("|O"));
    if (layer.AirVoidsLevel != TMatLayerAirVoidsLevel::airVo_none)
        opts << QLatin1Char('V') + QLatin1String(AirVoidsCodes[size_t(layer.AirVoidsLevel)]);
    const QString fastener = MechFastenerToStr(layer.MechFastener);
    if (!fastener.isEmpty())
        opts << QLatin1Char('F') + fastener;
    opts << QLatin1Char('I') + InvertedRoofToStr(layer.InvertedRoof);
    opts << QLatin1Char('M') + FloatToStrInv(layer.massLCA);
    // A layer of material M1 with lifespan 30, thickness 0.2 and otherwise plain values gives
    // "30$0.2@M1(I0r0f0d0t0|M0);". The closing semicolon is needed after the last layer too, since
    // StrToLayer fails without it.
    return QString::number(layer.Lifespan) + QLatin1Char('$') + FloatToStrInv(layer.Thickness) +
           QLatin1Char('@') + (layer.material ? layer.material->id() : QString()) + QLatin1Char('(') +
           opts.join(QLatin1Char('|')) + QLatin1Char(')') + layer.eBKPh + QLatin1Char(';');
}

QString SectionToStr(const TMatSection &section, int version)
{
    // A section without layers leaves no trace in the text; StrToSection would reject an empty
    // body and with it the whole construction.
    if (section.layers.isEmpty())
        return QString();
    QString attrs;
    if (version == 1) {
        attrs = FloatToStrInv(section.relativeProportion) + QLatin1Char(';') + FloatToStrInv(section.offset);
    } else {
        QStringList items;
        // Format 2 names its attributes and leaves out those at their usual value, so reading
        // relies on what ClearSection sets. For the display area 0 and 1 are both left out.
        if (section.FirstSectionDisplayArea != 0 && section.FirstSectionDisplayArea != 1)
            items << QStringLiteral("DA=") + FloatToStrInv(section.FirstSectionDisplayArea);
        if (section.relativeProportion != 1)
            items << QStringLiteral("RP=") + FloatToStrInv(section.relativeProportion);
        if (section.offset != 0)
            items << QStringLiteral("off=") + FloatToStrInv(section.offset);
        const QString caption = TrimBlanks(section.caption);
        // The characters that delimit sections, attributes and layers are escaped in the caption;
        // a bare "]" or ";" in it would end the section or the attribute early.
        if (!caption.isEmpty())
            items << QStringLiteral("name=") +
                         EscapeString(caption, QLatin1Char('&'), TCharSet(), TCharSet("\"':;[]"));
        attrs = items.join(QLatin1Char(';'));
    }
    QString result = QLatin1Char('[') + attrs + QLatin1Char(':');
    for (const TMatLayer &l : section.layers)
        result += LayerToStr(l);
    return result + QLatin1Char(']');
}

QString ConstructionToStr(const TMatSections &sections)
{
    // One version holds for the whole text: a single caption puts all sections into format 2.
    // Without sections the result is the prefix "001" alone.
    const int version = isVersion1(sections) ? 1 : 2;
    QString result = version == 1 ? QStringLiteral("001") : QStringLiteral("002");
    for (const TMatSection &s : sections)
        result += SectionToStr(s, version);
    return result;
}

TMatLayerMechFastener StrToMechFastener(const QString &aText)
{
    TMatLayerMechFastener f;
    QString text = aText;
    // The product is taken off before the text is changed to upper case, so it keeps its spelling.
    // Searching for the last caret leaves earlier ones in the numeric part.
    const qsizetype caret = text.lastIndexOf(QLatin1Char('^'));
    if (caret >= 0) {
        f.MeFaProduct = text.mid(caret + 1);
        text.truncate(caret);
    }
    text = TrimBlanks(text).toUpper();
    if (text.isEmpty())
        return f;
    // Each field is the part up to its closing letter; the first field
    // still carries the type letter.
    auto field = [&text](QChar closing, bool dropFirst, double &value) {
        QString part = cutBeforeOrAll(text, closing);
        if (dropFirst)
            part.remove(0, 1);
        return parseFloat(part, value);
    };
    const QChar kind = text.at(0);
    if (kind == QLatin1Char('C')) {
        f.MeFaType = TMechFastType::mfChi;
        // In "C0.02N5" the cut at N gives "C0.02", the type letter is dropped and 0.02 is read,
        // which leaves "5" as the number per m2. If the first number is malformed the second is
        // not tried, but the type stays set.
        if (field(QLatin1Char('N'), true, f.MeFaChi))
            parseFloat(text, f.MeFaNumPerM2);
    } else if (kind == QLatin1Char('P')) {
        f.MeFaType = TMechFastType::mfPSI;
        if (field(QLatin1Char('L'), true, f.MeFaPsi))
            parseFloat(text, f.meFaPsiLength);
    } else if (kind == QLatin1Char('L')) {
        f.MeFaType = TMechFastType::mfCalc;
        // The chain stops at the first malformed number, and the fields after it keep their
        // initial values. Once all four are read, only "0" means not penetrating; an empty rest
        // counts as penetrating.
        if (field(QLatin1Char('N'), true, f.MeFaLambda) && field(QLatin1Char('A'), false, f.MeFaNumPerM2) &&
            field(QLatin1Char('D'), false, f.MeFaArea) && field(QLatin1Char('P'), false, f.MeFad1))
            f.MeFaTotalypenetrate = TrimBlanks(text) != QLatin1String("0");
    }
    return f;
}

TMatLayerInvertedRoof StrToInvertedRoof(const QString &aText)
{
    TMatLayerInvertedRoof r;
    QString text = TrimBlanks(aText).toUpper();
    r.IvRfIsCorrection = TrimBlanks(cutBeforeOrAll(text, QLatin1Char('R'))) == QLatin1String("1");
    // A malformed number ends the reading without an error; the fields read so far are returned
    // and the others keep their initial values.
    if (!parseFloat(cutBeforeOrAll(text, QLatin1Char('F')), r.IvRfAvgRain))
        return r;
    r.IvRfCalcfx = TrimBlanks(cutBeforeOrAll(text, QLatin1Char('D'))) == QLatin1String("1");
    if (!parseFloat(cutBeforeOrAll(text, QLatin1Char('T')), r.IvRfDrainage))
        return r;
    parseFloat(text, r.IvRfThermalLosses);
    return r;
}

bool StrToLayerOptions(TMatLayer &layer, const QString &options)
{
    // Everything the items can set is reset first, because an item that is missing from the text
    // stands for the default.
    layer.AirOption = TMatLayerAirOption::airStatic;
    layer.OtherOptions = TMatLayerOtherOptions();
    layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_none;
    ClearMechFastener(layer.MechFastener);
    ClearInvertedRoof(layer.InvertedRoof);
    layer.massLCA = 0;
    QString text = options;
    while (!text.isEmpty()) {
        QString item = cutBeforeOrAll(text, QLatin1Char('|'));
        const qsizetype caret = item.lastIndexOf(QLatin1Char('^'));
        // Only the part before the caret is changed to upper case: "fc0.02n5^Abc" becomes
        // "FC0.02N5^Abc", with the product name as written.
        if (caret >= 0)
            item = TrimBlanks(item.left(caret)).toUpper() + item.mid(caret);
        else
            item = TrimBlanks(item).toUpper();
        if (item.isEmpty())
            continue;
        const QChar letter = item.at(0);
        const QString value = item.mid(1);
        if (letter == QLatin1Char('A')) {
            const int i = codeIndex(AirCodes, TrimBlanks(value));
            // An unknown air code falls back to the default, as an unknown V code does, while
            // unknown O codes and unknown item letters are ignored. None of them fails the layer.
            layer.AirOption = i < 0 ? TMatLayerAirOption::airStatic : TMatLayerAirOption(i);
        } else if (letter == QLatin1Char('O')) {
            const int i = codeIndex(OtherCodes, TrimBlanks(value));
            if (i >= 0)
                layer.OtherOptions.include(TMatLayerOtherOption(i));
        } else if (letter == QLatin1Char('V')) {
            const int i = codeIndex(AirVoidsCodes, TrimBlanks(value));
            layer.AirVoidsLevel = i < 0 ? TMatLayerAirVoidsLevel::airVo_none : TMatLayerAirVoidsLevel(i);
        } else if (letter == QLatin1Char('F')) {
            layer.MechFastener = StrToMechFastener(value);
        } else if (letter == QLatin1Char('I')) {
            layer.InvertedRoof = StrToInvertedRoof(value);
        } else if (letter == QLatin1Char('M')) {
            // A malformed mass fails the reading like every other malformed
            // number of the layer, instead of escaping as an exception.
            if (!parseFloat(value, layer.massLCA))
                return false;
        }
    }
    return true;
}

bool StrToLayer(const IMaterialList *list, QString &text, TMatLayer &layer)
{
    // Work happens on a local copy that reaches the caller's layer only at the end, so a failed
    // read leaves that layer untouched. The text may already be partly consumed by then.
    TMatLayer result;
    result.eBKPh = layer.eBKPh;
    result.FileThickness = layer.FileThickness;
    ClearLayer(result);
    // The lifespan counts only when its "$" belongs to this layer, i.e.
    // comes before the thickness's "@"; an older layer has neither.
    int lifespan = 0;
    const qsizetype dollar = text.indexOf(QLatin1Char('$'));
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // In "0.2@M1;30$0.1@M2;" the "@" is at 3 and the "$" at 9, so the 30 belongs to the second
    // layer and the first gets lifespan 0.
    if (dollar >= 0 && (at < 0 || dollar < at)) {
        QString part;
        cutBefore(text, QLatin1Char('$'), part);
        bool ok = false;
        const int v = TrimBlanks(part).toInt(&ok);
        // An unreadable lifespan becomes 0, whereas an unreadable thickness just below fails the
        // layer.
        lifespan = ok ? v : 0;
    }
    QString thickText;
    if (!cutBefore(text, QLatin1Char('@'), thickText))
        return false;
    double thickness = 0;
    if (!parseFloat(thickText, thickness))
        return false;
    QString rest;
    if (!cutBefore(text, QLatin1Char(';'), rest))
        return false;
    QString id, options, ebkp;
    const qsizetype open = rest.indexOf(QLatin1Char('('));
    if (open >= 0) {
        id = rest.left(open);
        const qsizetype close = rest.indexOf(QLatin1Char(')'), open + 1);
        if (close >= 0) {
            options = rest.mid(open + 1, close - open - 1);
            ebkp = rest.mid(close + 1);
        } else {
            // Without a closing bracket there are no options, and all that follows the opening one
            // is taken as the eBKPh text.
            ebkp = rest.mid(open + 1);
        }
        const qsizetype d = ebkp.indexOf(QLatin1Char('$'));
        if (d >= 0)
            ebkp.truncate(d);
        ebkp = TrimBlanks(ebkp);
    } else {
        id = rest;
    }
    // A null list fails the layer just like an id that is not found, so a construction is read
    // only if all its materials are known.
    TMaterial *mat = list ? list->FindMaterial(id, QString()) : nullptr;
    if (!mat)
        return false;
    if (!StrToLayerOptions(result, options))
        return false;
    // A fixed thickness of the material wins over the text, while FileThickness keeps the number
    // that was read. With 0.02 fixed and 0.05 in the text, Thickness is 0.02 and FileThickness
    // 0.05.
    result.Thickness = mat->FixedThickness() != 0 ? mat->FixedThickness() : thickness;
    result.FileThickness = thickness;
    result.Lifespan = lifespan;
    result.eBKPh = ebkp;
    result.material = mat;
    result.LRef = 0;
    layer = result;
    return true;
}

bool StrToSection(const IMaterialList *list, QString &text, int &version, TMatSection &section)
{
    auto fail = [&section]() {
        ClearSection(section);
        return false;
    };
    QString prefix;
    if (!cutBefore(text, QLatin1Char('['), prefix))
        return fail();
    text = TrimBlanks(text);
    // Only the first section carries the number. It is stored through the reference, and the later
    // sections are read with it, whatever stands before their bracket.
    if (version <= 0) {
        bool ok = false;
        const int v = TrimBlanks(prefix).toInt(&ok);
        if (!ok || v > 2)
            return fail();
        version = v;
    }
    QString body;
    if (!cutBefore(text, QLatin1Char(']'), body))
        return fail();
    ClearSection(section);
    QString attrs;
    if (!cutBefore(body, QLatin1Char(':'), attrs))
        return fail();
    if (version == 1) {
        QString prop;
        // Format 1 needs both numbers in fixed order, as in "1;0"; if either is missing or
        // malformed the section fails.
        if (!cutBefore(attrs, QLatin1Char(';'), prop))
            return fail();
        if (!parseFloat(prop, section.relativeProportion) || !parseFloat(attrs, section.offset))
            return fail();
    } else {
        while (!attrs.isEmpty()) {
            QString item = cutBeforeOrAll(attrs, QLatin1Char(';'));
            // Cutting at "=" leaves the value behind in item: "RP=0.8" gives the key RP and the
            // value 0.8. Unknown keys are skipped, and a repeated key overwrites the earlier one.
            const QString key = TrimBlanks(cutBeforeOrAll(item, QLatin1Char('=')));
            const QString value = item;
            if (key.compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0) {
                if (!parseFloat(value, section.FirstSectionDisplayArea))
                    return fail();
            } else if (key.compare(QLatin1String("RP"), Qt::CaseInsensitive) == 0) {
                if (!parseFloat(value, section.relativeProportion))
                    return fail();
            } else if (key.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
                if (!parseFloat(value, section.offset))
                    return fail();
            } else if (key.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
                // Unescaping has to wait until the text is split; done earlier, a delimiter inside
                // the caption would be cut at.
                section.caption = UnescapeString(TrimBlanks(value), QLatin1Char('&'));
            }
        }
    }
    body = TrimBlanks(body);
    if (body.isEmpty())
        return fail();
    // A successful StrToLayer has removed one layer from the front of body, so the loop ends when
    // all are read.
    while (!body.isEmpty()) {
        TMatLayer layer;
        if (!StrToLayer(list, body, layer))
            return fail();
        section.layers.append(layer);
        body = TrimBlanks(body);
    }
    return true;
}

bool StrToConstruction(const IMaterialList *list, const QString &aText, TMatSections &sections)
{
    ClearSections(sections);
    QString text = TrimBlanks(aText);
    // Starts at 0 for unknown and is shared by all sections, so the first one sets the format for
    // the rest.
    int version = 0;
    // A construction without sections is written as its prefix alone.
    if (!text.contains(QLatin1Char('['))) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // An empty text or a bare number up to 2 succeeds with no sections; other text without a
        // bracket fails.
        return text.isEmpty() || (ok && v <= 2);
    }
    while (!text.isEmpty()) {
        TMatSection section;
        // All or nothing: one bad section discards those already read. Text left after the last
        // bracket also fails, because StrToSection then finds no opening one.
        if (!StrToSection(list, text, version, section)) {
            ClearSections(sections);
            return false;
        }
        sections.append(section);
        text = TrimBlanks(text);
    }
    return true;
}
