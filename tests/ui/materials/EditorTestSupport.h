#pragma once

// What the tests of the construction editor and its dialogs share: a small
// material list, scripted editor choices, and the locale numbers are shown
// in.

#include "ui/materials/ConstructionEditorChoices.h"
#include "ui/materials/ConstructionSectionsOps.h"

#include "support/MaterialFakes.h"
#include "support/ScopedLocale.h"

#include "materials/MatDBEntries.h"
#include "materials/Material.h"

#include <QDate>
#include <QList>
#include <QLocale>

#include <functional>
#include <memory>

// The browser, replacement and options dialogs answered from a script; every
// call is recorded.
class FakeEditorChoices : public IConstructionEditorChoices
{
  public:
    struct TSelectCall {
        TMaterial *Material;
        double Thickness;
        bool NoThickness;
        QList<TMaterial *> Held;
    };
    // The browser's answers in order: the material and thickness chosen, or
    // a cancel (nullptr material with Cancel set).
    struct TChoice {
        TMaterial *Material = nullptr;
        double Thickness = 0;
        bool Cancel = false;
    };
    QList<TChoice> Choices;
    QList<TSelectCall> SelectCalls;

    TMaterial *Replacement = nullptr;
    bool ReplaceEverywhere = false;
    QList<TMaterial *> ReplaceCalls;
    QList<QList<TMaterial *>> ReplaceHeld;

    // What the options dialog does to the layer; nullptr cancels.
    std::function<void(TMatLayer &)> EditOptions;
    QList<TParentEnveloppeType> OptionsCalls;

    bool SelectLayerMaterial(QWidget *, TMaterial *&material, double &thickness, bool noThickness,
                             const QList<TMaterial *> &held) override
    {
        SelectCalls << TSelectCall{material, thickness, noThickness, held};
        if (Choices.isEmpty())
            return false;
        const TChoice c = Choices.takeFirst();
        if (c.Cancel)
            return false;
        material = c.Material;
        thickness = c.Thickness;
        return true;
    }
    TMaterial *ReplaceMaterialDialog(QWidget *, TMaterial *replaced, bool &everywhere,
                                     const QList<TMaterial *> &held) override
    {
        ReplaceCalls << replaced;
        ReplaceHeld << held;
        if (Replacement)
            everywhere = ReplaceEverywhere;
        return Replacement;
    }
    bool EditLayerOptions(QWidget *, TMatLayer &layer, TParentEnveloppeType envType) override
    {
        OptionsCalls << envType;
        if (!EditOptions)
            return false;
        EditOptions(layer);
        return true;
    }
};

// A material list with the layers of a timber-frame wall, an air gap, a
// tile of fixed thickness and a product no longer sold.
class EditorMaterials
{
  public:
    EditorMaterials()
    {
        using G = TMaterialsDBGroupKind;
        plaster = list.add(QStringLiteral("PLASTER-1"), 0.25, 900, 0.29, G::mdbGrpDrywall);
        wool = list.add(QStringLiteral("WOOL-1"), 0.035, 30, 0.28, G::mdbGrpInsulation);
        timber = list.add(QStringLiteral("TIMBER-1"), 0.13, 500, 0.45, G::mdbGrpWood_Timberproducts);
        board = list.add(QStringLiteral("BOARD-1"), 0.05, 250, 0.58, G::mdbGrpWood_Timberproducts);
        brick = list.add(QStringLiteral("BRICK-1"), 0.44, 1100, 0.25, G::mdbGrpMasonry);
        tile = list.add(QStringLiteral("TILE-1"), 1.0, 2000, 0.2, G::mdbGrpOthers, 0.012);
        air = list.addAir(QStringLiteral("AIR-1"));
        // A product whose selling date has passed.
        const double yesterday = double(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-1)));
        oldEntry.information()->addcountry(QStringLiteral("CH"), 0, yesterday);
        old = list.adopt(std::make_unique<TMaterial>(
            &list, &oldEntry, nullptr, QStringLiteral("CH"), QStringList(), G::mdbGrpMasonry,
            TMaterialsDBKindUsages(), 0, 0, QDateTime(), TLCADataVersionLCACode(), QString(), 0, 0, false, 0,
            0.5, 0.9, 10, 10, 1200, 0.25, QString(), QStringLiteral("OLD-1")));
    }

    static TMatSection Section(std::initializer_list<TMatLayer> layers, double proportion = 1,
                               const QString &caption = {})
    {
        TMatSection s;
        ClearSection(s);
        s.layers = TMatLayers(layers);
        s.relativeProportion = proportion;
        s.caption = caption;
        return s;
    }
    static TMatLayer Layer(TMaterial *m, double thickness) { return NewLayerOfMaterial(m, thickness); }

    // Insulation between studs: 87 % insulation, 13 % timber.
    TMatSections TwoSectionWall() const
    {
        return {Section({Layer(plaster, 0.0125), Layer(wool, 0.2), Layer(board, 0.06)}, 1,
                        QStringLiteral("Isolation")),
                Section({Layer(plaster, 0.0125), Layer(timber, 0.2), Layer(board, 0.06)}, 0.15,
                        QStringLiteral("Montants"))};
    }

    FakeMaterialList list;
    TSimpleMaterialDB oldEntry;
    TMaterial *plaster, *wool, *timber, *board, *brick, *tile, *air, *old;
};
