// An element's LCA record filled from its construction or from the
// manufacturer data of a catalogue product, and its layer XML fragment.

#include "materials/MaterialList.h"

#include "common/SimpleXml.h"
#include "materials/Construction.h"
#include "materials/ElementLayerXml.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBShared.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAIndicatorSource.h"

namespace
{

// Substitutes a fixed word for an empty name, so that a message starting with the result still has
// a subject before its colon.
QString elementName(const TLCAElement &el)
{
    return el.input.name.isEmpty() ? QStringLiteral("construction") : el.input.name;
}

} // namespace

// With calcType 1, consStr is the construction itself. With calcType 2, matDBStr names a library
// entry and consStr is read only if that entry is a product, as the id of one of its variations.
// Messages are appended to LCAError and earlier text is kept, so one string can serve several
// elements.
bool TMaterialList::FillLCAFromElem(TLCAElement &LCAelement, int calcType, QString &LCAError,
                                    TLCACalcVersion aLCACalcVersion, const TPirdCalcOptions &aOpts,
                                    const QString &matDBStr, const QString &consStr) const
{
    // Written as a negation so that a NaN area is caught along with zero and negative ones. Such
    // an element counts as a success and its record stays as it was.
    if (!(LCAelement.input.area > 0))
        return true;
    auto tr = [this](const QString &ident, const QString &def) {
        return FTranslate ? FTranslate(ident, def) : def;
    };
    const QString name = elementName(LCAelement);

    QString construction = consStr;
    if (calcType == 2) {
        QString id = matDBStr.trimmed(), suffix;
        SplitMaterialIdSuffix(id, suffix);
        int listId = -1;
        TBasicMaterialDB *entry = FindMaterialDB(id, listId, false);
        if (const auto *cons = dynamic_cast<const TConstructionMaterialDB *>(entry)) {
            // Changing the local calcType sends a library construction through the calcType 1
            // block below. An entry without a construction goes there too, with an empty string.
            construction = cons->construction() ? cons->construction()->Construction : QString();
            calcType = 1;
        } else {
            // The manufacturer gives the impacts of the whole element.
            const auto *btk = dynamic_cast<const TBTKMaterialDB *>(entry);
            QString varIdText = consStr.trimmed(), varSuffix;
            SplitMaterialIdSuffix(varIdText, varSuffix);
            int varId = -1;
            const TOMatdb_variation *variation = btk ? btk->FindVariation(varIdText, false, varId) : nullptr;
            if (!variation) {
                // Without a line the caller could not tell why the element
                // has no impacts.
                const QString shownId = btk ? consStr : matDBStr;
                LCAError += name + QStringLiteral(": ") +
                            tr(QStringLiteral("LCAWallMatDBNotFound"),
                               QStringLiteral("Donnée de bibliothèque introuvable : ")) +
                            QLatin1Char('"') + shownId + QLatin1Char('"') + QLatin1Char('\n');
                return false;
            }
            if (!VariationDeclaredImpacts(*variation, LCAelement.input.impactsBTK)) {
                LCAError += name + QStringLiteral(": ") +
                            tr(QStringLiteral("LCAWallSineBTKData"),
                               QStringLiteral("La construction ne contient pas de données LCA")) +
                            QLatin1Char('\n');
                return false;
            }
            // The type is switched only after the impacts were read, so a failed lookup leaves it
            // unchanged.
            LCAelement.input.typ = TLCAElementType::LCABTK;
            return true;
        }
    }
    // The result here is true whatever FillLCA does with LCAError.
    if (calcType == 1) {
        TConstruction cons(this, construction);
        cons.FillLCA(LCAelement, aOpts, aLCACalcVersion, LCAError);
        return true;
    }
    LCAError +=
        tr(QStringLiteral("LCAWallSineData"), QStringLiteral("L'élément ne contient pas de matériaux")) +
        name + QStringLiteral("; ") + QLatin1Char('\n');
    return false;
}

// On false, impacts is left untouched; on true, it has been replaced entirely.
bool VariationDeclaredImpacts(const TOMatdb_variation &variation, TLCAPhasesOutput &impacts)
{
    const TOMatdb_lcia *lcia = variation.GetLCIAInfo();
    if (!lcia)
        return false;
    // Starting from a fresh record keeps values of an earlier fill from surviving at positions the
    // loop skips.
    impacts = TLCAPhasesOutput();
    const ILCAIndicatorSource &src = LCAIndicatorSource();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = src.indicatorAtPos(p);
        if (!ind)
            continue;
        const double v = lcia->GetManufacturerData(ind->abr);
        // The declared figure is booked as manufacturing and as the total: a value of 12.5 gives
        // 12.5 in both, and the other phases keep their initial state.
        impacts.impManufacturing[p] = v;
        impacts.impTotal[p] = v;
    }
    return true;
}

// Works on a copy, so the caller's element keeps its own input and type. The sections are written
// even when the fill fails, and a null parent still yields the result and the messages.
bool TMaterialList::FillDFXML(XmlElement *aParent, const TLCAElement &el, QString &LCAError,
                              TLCACalcVersion aLCACalcVersion, const TPirdCalcOptions &aOpts,
                              const QString &matDBStr, const QString &consStr, int calcType) const
{
    TLCAElement copy = el;
    const bool result = FillLCAFromElem(copy, calcType, LCAError, aLCACalcVersion, aOpts, matDBStr, consStr);
    if (aParent)
        WriteLCASectionsXml(aParent, copy);
    // Must follow the XML writing, which still reads the copy.
    FreeLCAElement(copy);
    return result;
}

// Three-way comparison for sorting: negative, zero or positive. Names differing only in case tie
// and are then ordered by text, where case does count: "B" comes before "a". An index out of range
// compares as equal.
int TMaterialList::CompareNodes(const XmlElement *Elems, int Index1, int Index2)
{
    if (!Elems || Index1 < 0 || Index2 < 0 || Index1 >= Elems->childCount() || Index2 >= Elems->childCount())
        return 0;
    const XmlElement *a = Elems->child(Index1);
    const XmlElement *b = Elems->child(Index2);
    const int byName = a->name().compare(b->name(), Qt::CaseInsensitive);
    if (byName != 0)
        return byName;
    return XmlElementText(*a).compare(XmlElementText(*b));
}
