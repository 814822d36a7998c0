// Elements bound to a catalogue product in the building's LCA: the impacts
// the manufacturer declares count per m² of the element; a product without
// them stays in the building record, marked, and the project says why it
// is not ready.

#include "PirdLCAFixture.h"
#include "support/FakeLCAIndicators.h"

#include "project/PirdItem.h"
#include "project/PirdWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{

const QString kWallEntry = QStringLiteral("3A000000-0000-0000-0000-000000000001");
const QString kDeclaredVariation = QStringLiteral("3B100000-0000-0000-0000-000000000001.CH");
const QString kUndeclaredVariation = QStringLiteral("3B100000-0000-0000-0000-000000000002.CH");
const QString kNoData =
    QStringLiteral("Le produit de fabricant \"Paroi préfabriquée essai\" ne déclare pas de données LCA");

// The manufacturer's values of the fixture product, per m², at positions 1..4.
constexpr std::array<double, 4> kDeclared = {5000, 120, 8, 150};

TLCABuilding g_handed;

bool KeepingEngine(TLCABuilding &building, TLCANorm, TLCACalcOptions, QString &errorText)
{
    g_handed = building;
    errorText.clear();
    return true;
}

class PirdProjectProductLCATest : public PirdLCAProjectTest
{
  protected:
    PirdProjectProductLCATest() : PirdLCAProjectTest(&KeepingEngine)
    {
        OpenProject({"pirdlca/walls.cel", "pirdlca/products.cel"});
    }

    TPirdItem *AddItem(const QString &name, const QString &entry, double area, int zone = 1)
    {
        auto *item = new TPirdItem(project.get());
        project->AddElem(item, false);
        item->Name = name;
        item->area = area;
        item->ParentZone = zone;
        item->SetInfos(entry, false, false);
        return item;
    }

    FakeLCAIndicators indicators;
    TScopedHost<ILCAIndicatorSource> indicatorHost{indicators};
};

} // namespace

TEST_F(PirdProjectProductLCATest, ProductsStayInTheBuildingRecord)
{
    AddItem(QStringLiteral("Mur sud"), kWallEntry, 10);
    AddItem(QStringLiteral("Façade déclarée"), kDeclaredVariation, 20);
    AddItem(QStringLiteral("Façade sans données"), kUndeclaredVariation, 30, 0);

    TLCAElements elements;
    project->FillLCAElems(elements, false);
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0].input.typ, TLCAElementType::LCAWall);
    EXPECT_FALSE(elements[0].input.noImpactData);

    // The declared values per m², times the area, as manufacturing and
    // total; nothing in the other phases.
    const TLCAElement &declared = elements[1];
    EXPECT_EQ(declared.input.name, QStringLiteral("Façade déclarée"));
    EXPECT_EQ(declared.input.typ, TLCAElementType::LCABTK);
    EXPECT_DOUBLE_EQ(declared.input.area, 20);
    EXPECT_EQ(declared.input.parentZoneCateg, 1);
    EXPECT_FALSE(declared.input.noImpactData);
    EXPECT_TRUE(declared.sections.isEmpty());
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        SCOPED_TRACE(p);
        EXPECT_DOUBLE_EQ(declared.input.impactsBTK.impTotal[p], 20 * kDeclared[std::size_t(p - 1)]);
        EXPECT_DOUBLE_EQ(declared.input.impactsBTK.impManufacturing[p], 20 * kDeclared[std::size_t(p - 1)]);
        EXPECT_DOUBLE_EQ(declared.input.impactsBTK.impReplacement[p], 0);
    }

    // Without data: in the record with its area, zone and own type, marked,
    // no impacts.
    const TLCAElement &undeclared = elements[2];
    EXPECT_EQ(undeclared.input.name, QStringLiteral("Façade sans données"));
    EXPECT_EQ(undeclared.input.typ, TLCAElementType::LCAWall);
    EXPECT_DOUBLE_EQ(undeclared.input.area, 30);
    EXPECT_EQ(undeclared.input.parentZoneCateg, 0);
    EXPECT_TRUE(undeclared.input.noImpactData);
    EXPECT_EQ(undeclared.input.impactsBTK, TLCAPhasesOutput());

    // The calculation gets the same record and names the element it cannot
    // compute in its fill errors.
    ASSERT_TRUE(project->CalcLCA(-1));
    ASSERT_EQ(g_handed.elements.size(), 3);
    EXPECT_EQ(g_handed.elements[1].input.impactsBTK, declared.input.impactsBTK);
    EXPECT_TRUE(g_handed.elements[2].input.noImpactData);
    EXPECT_EQ(project->LCAFillErrors, QStringLiteral("Façade sans données: ") + kNoData);
    EXPECT_EQ(project->LCABuilding.output.lcaError, project->LCAFillErrors);
}

TEST_F(PirdProjectProductLCATest, ElementAloneCountsWhatTheProductDeclares)
{
    TPirdItem *declared = AddItem(QStringLiteral("Façade déclarée"), kDeclaredVariation, 185);
    TPirdItem *undeclared = AddItem(QStringLiteral("Façade sans données"), kUndeclaredVariation, 185);

    TLCAElement element;
    ASSERT_TRUE(declared->CalcLCA(element));
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_DOUBLE_EQ(declared->Impacts.impTotal[p], 185 * kDeclared[std::size_t(p - 1)]) << p;
    EXPECT_EQ(declared->Impacts.impManufacturing, declared->Impacts.impTotal);
    EXPECT_EQ(declared->Impacts.returnCode, TLCAReturn::lca_ok);

    ASSERT_TRUE(undeclared->CalcLCA(element));
    EXPECT_TRUE(element.input.noImpactData);
    EXPECT_EQ(undeclared->Impacts.impTotal, TLCAImpacts());
}

TEST_F(PirdProjectProductLCATest, ProductWithoutDataIsNotReady)
{
    TPirdItem *declared = AddItem(QStringLiteral("Façade déclarée"), kDeclaredVariation, 20);
    TPirdItem *undeclared = AddItem(QStringLiteral("Façade sans données"), kUndeclaredVariation, 30);

    // The messages are markup: the product's name is text in them.
    const QString noData = kNoData.toHtmlEscaped();
    QString message;
    EXPECT_TRUE(declared->IsReadyForCalculus(message)) << qPrintable(message);
    EXPECT_FALSE(undeclared->IsReadyForCalculus(message));
    EXPECT_EQ(message, noData);
    // Each reason on its own line. Each edit reports itself, as the pages
    // do.
    undeclared->area = 0;
    undeclared->SetModified();
    EXPECT_FALSE(undeclared->IsReadyForCalculus(message));
    EXPECT_EQ(message, noData + QStringLiteral("<br>La surface doit être supérieure à 0"));
    undeclared->area = 30;
    undeclared->SetModified();

    EXPECT_FALSE(project->IsReadyForCalculus(message));
    EXPECT_EQ(message, QStringLiteral("Façade sans données: ") + noData);
    EXPECT_EQ(project->StatusElemsEnv(), TPirdStatus::staKO);

    // Outside the LCA the product's data do not matter.
    project->Mode = TPirdMode::modPHB;
    undeclared->SetSelectedGroup(nullptr);
    undeclared->IsInternal = true; // no situation needed
    undeclared->SetModified();
    EXPECT_TRUE(undeclared->IsReadyForCalculus(message)) << qPrintable(message);
}

// An element whose library entry cannot be found (a file made with other
// libraries, a product without the variation named) stays in the building
// record as not computed, names the entry in its message and is not ready,
// whatever the mode.
TEST_F(PirdProjectProductLCATest, ElementWhoseEntryCannotBeFoundIsNotComputedAndSaysWhich)
{
    const struct {
        const char *what;
        QString id;
    } cases[] = {
        {"unknown id", QStringLiteral("0BADC0DE-0000-4000-8000-00000000F00D")},
        {"variation of another library", QStringLiteral("3B100000-0000-0000-0000-0000000000FF.CH")},
        {"product without variation", QStringLiteral("3B000000-0000-0000-0000-000000000002")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        project->Mode = TPirdMode::modECO;
        AddItem(QStringLiteral("Mur sud"), kWallEntry, 10);
        TPirdItem *lost = AddItem(QStringLiteral("Façades"), c.id, 185);
        const QString reason =
            QStringLiteral("La construction ou le produit de l'élément est introuvable (entrée "
                           "de bibliothèque \"") +
            c.id + QStringLiteral("\")");

        TLCAElements elements;
        project->FillLCAElems(elements, false);
        ASSERT_EQ(elements.size(), 2) << "the element stays in the building record";
        const TLCAElement &record = elements[1];
        EXPECT_EQ(record.id, lost->GUId());
        EXPECT_EQ(record.input.typ, TLCAElementType::LCAWall);
        EXPECT_DOUBLE_EQ(record.input.area, 185);
        EXPECT_EQ(record.input.parentZoneCateg, 1);
        EXPECT_TRUE(record.input.noImpactData);
        EXPECT_EQ(record.input.notComputed, TLCANotComputed::lncMissingEntry);
        EXPECT_EQ(record.input.notComputedDetail, c.id);
        EXPECT_EQ(record.input.impactsBTK, TLCAPhasesOutput());

        ASSERT_TRUE(project->CalcLCA(-1));
        EXPECT_EQ(project->LCAFillErrors, QStringLiteral("Façades: ") + reason);

        // The element alone, as its page asks it.
        TLCAElement alone;
        ASSERT_TRUE(lost->CalcLCA(alone));
        EXPECT_EQ(alone.input.notComputedDetail, c.id);
        EXPECT_EQ(lost->Impacts.impTotal, TLCAImpacts());

        // The readiness messages are markup: the id is text in them.
        const QString shown = reason.toHtmlEscaped();
        QString message;
        EXPECT_FALSE(lost->IsReadyForCalculus(message));
        EXPECT_EQ(message, shown);
        EXPECT_FALSE(project->IsReadyForCalculus(message));
        EXPECT_EQ(message, QStringLiteral("Façades: ") + shown);
        EXPECT_EQ(project->StatusElemsEnv(), TPirdStatus::staKO);
        // Without its entry the element has no physics either.
        project->Mode = TPirdMode::modPHB;
        lost->IsInternal = true; // no situation needed
        EXPECT_FALSE(lost->IsReadyForCalculus(message));
        EXPECT_EQ(message, shown);
    }
}

// Every way an element is not computed gives one answer, which the
// readiness, the building's record and the calculation's errors follow:
// the element stays in the record with its head and the reason, counts as
// nothing, is named in the errors and is not ready with the same reason.
TEST_F(PirdProjectProductLCATest, EveryElementNotComputedIsInTheRecordWithItsReason)
{
    const QString kSimpleEntry = QStringLiteral("30000000-0000-0000-0000-000000000001");
    const QString kUnknown = QStringLiteral("0BADC0DE-0000-4000-8000-00000000F00D");
    const struct {
        const char *what;
        std::function<TPirdElem *()> make;
        TPirdNotComputed reason;
        QString text;
        TLCAElementType typ;
    } cases[] = {
        {"no construction chosen",
         [this] { return AddItem(QStringLiteral("Façades"), QString(), 185); },
         {TLCANotComputed::lncNoEntry, QString()},
         QStringLiteral("Aucune construction n'est choisie"),
         TLCAElementType::LCAWall},
        {"a simple material",
         [&] { return AddItem(QStringLiteral("Façades"), kSimpleEntry, 185); },
         {TLCANotComputed::lncOtherKind, QStringLiteral("Béton essai")},
         QStringLiteral("L'entrée de bibliothèque \"Béton essai\" n'est ni une construction ni un produit"),
         TLCAElementType::LCAWall},
        {"an entry found nowhere",
         [&] { return AddItem(QStringLiteral("Façades"), kUnknown, 185); },
         {TLCANotComputed::lncMissingEntry, kUnknown},
         QStringLiteral(
             "La construction ou le produit de l'élément est introuvable (entrée de bibliothèque \"") +
             kUnknown + QStringLiteral("\")"),
         TLCAElementType::LCAWall},
        {"a product without data",
         [this] { return AddItem(QStringLiteral("Façades"), kUndeclaredVariation, 185); },
         {TLCANotComputed::lncNoData, QStringLiteral("Paroi préfabriquée essai")},
         kNoData,
         TLCAElementType::LCAWall},
        {"a window whose product is not chosen whole",
         [this] {
             auto *win = new TPirdWindow(project.get());
             project->AddElem(win, false);
             win->name = QStringLiteral("Façades");
             win->NbObjects = 4;
             win->Area = 2.4;
             win->ParentZone = 1;
             win->SetWinDBProduct(true);
             win->WinDBProducer = QStringLiteral("P1");
             return win;
         },
         {TLCANotComputed::lncProductUnfinished, QStringLiteral("WinDBWinSpaceBar")},
         QStringLiteral("Aucun intercalaire n'est choisi"),
         TLCAElementType::LCAWindow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        project->Mode = TPirdMode::modECO;
        project->Content = TPirdContent::contBuilding;
        AddItem(QStringLiteral("Mur sud"), kWallEntry, 10);
        TPirdElem *lost = c.make();

        const std::optional<TPirdNotComputed> why = lost->NotComputed();
        ASSERT_TRUE(why.has_value());
        EXPECT_EQ(*why, c.reason);
        EXPECT_EQ(NotComputedReasonText(*why), c.text);

        ASSERT_TRUE(project->CalcLCA(-1));
        const TLCAElements &records = g_handed.elements;
        ASSERT_EQ(records.size(), 2) << "the element stays in the building record";
        EXPECT_FALSE(records[0].input.noImpactData);
        const TLCAElement &record = records[1];
        EXPECT_EQ(record.id, lost->GUId());
        EXPECT_EQ(record.input.name, QStringLiteral("Façades"));
        EXPECT_EQ(record.input.typ, c.typ);
        EXPECT_EQ(record.input.parentZoneCateg, 1);
        EXPECT_TRUE(record.input.noImpactData);
        EXPECT_EQ(record.input.notComputed, c.reason.kind);
        EXPECT_EQ(record.input.notComputedDetail, c.reason.detail);
        EXPECT_TRUE(record.sections.isEmpty());
        EXPECT_EQ(record.input.impactsBTK, TLCAPhasesOutput());
        EXPECT_EQ(project->LCAFillErrors, QStringLiteral("Façades: ") + c.text);

        QString message;
        EXPECT_FALSE(lost->IsReadyForCalculus(message));
        EXPECT_EQ(message, c.text.toHtmlEscaped());
        EXPECT_FALSE(project->IsReadyForCalculus(message));
    }
}
