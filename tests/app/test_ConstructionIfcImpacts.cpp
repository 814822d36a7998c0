// The IFC the construction editor writes carries the construction's
// impacts per square metre, the figures its "Ecobilan" tab shows, its
// primary energy in the file's MJ where the tab reckons in kWh: the
// sample's roof opened through its element, and the slab's library entry
// as the constructions browser's "Modifier" opens it. The file is read
// back with a reader of the file grammar and the IFC schema: the set hangs
// on the construction's type, which its element takes. A construction
// without any layer has no IFC: "Générer IFC" says why, and "Exporter"
// has nothing to write.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/StepReader.h"

#include <QCheckBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

const QString kRoof = QStringLiteral("Toiture");

// An indicator of the tab's life-cycle table: its total per m², the unit
// its title names and the decimals the reference data give it.
struct TTabFigure {
    double value = 0;
    QString unit;
    int digits = 0;
};

// The pages that hold w brought to the front, as the user clicks their
// tabs.
void ShowPageOf(QWidget *w)
{
    for (QWidget *page = w; page && page->parentWidget(); page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
}

// The "Ecobilan" tab's life-cycle table, per m² (not per year): the total
// row by indicator abbreviation.
std::map<QString, TTabFigure> TabTotals(TfmEditMaterials &f)
{
    if (f.ckItem__ImpactsByYear->isChecked())
        f.ckItem__ImpactsByYear->click();
    EXPECT_FALSE(f.ckItem__ImpactsByYear->isChecked());
    ShowPageOf(f.gdItemLCANum);
    std::map<QString, TTabFigure> totals;
    const int total = 5;
    for (int c = 1; c < f.gdItemLCANum->columnCount(); ++c) {
        const QString title = f.gdItemLCANum->item(0, c)->text();
        const QString abr = title.section(QLatin1Char(' '), 0, 0);
        TTabFigure figure;
        bool ok = false;
        figure.value = QLocale().toDouble(f.gdItemLCANum->item(total, c)->text(), &ok);
        EXPECT_TRUE(ok) << qPrintable(title) << ": " << qPrintable(f.gdItemLCANum->item(total, c)->text());
        figure.unit = title.section(QLatin1Char('['), 1).section(QLatin1Char('/'), 0, 0);
        figure.digits = dmLCA->GetIndicatorDigits(c);
        totals[abr] = figure;
    }
    return totals;
}

// The IFC text of the editor's "Générer IFC".
QString GeneratedIfc(TfmEditMaterials &f)
{
    f.pcInfo->setCurrentWidget(f.tsIFC);
    f.bb__IFCgen->click();
    EXPECT_TRUE(f.bb__IFCexport->isEnabled());
    return f.meIFC->toPlainText();
}

// The values of the environmental impacts set, by property name, when the
// file holds it on the construction's type (the type of its element);
// empty when it holds none. Problems of the file's structure are reported.
std::map<QString, double> ImpactsOnTheType(const QString &text, const QString &typeName,
                                           const QString &elementName)
{
    const TStepFile file = ReadStepFile(text);
    EXPECT_TRUE(file.error.isEmpty()) << qPrintable(file.error);
    EXPECT_TRUE(file.Dangling().isEmpty());
    const QList<int> types = file.OfType(typeName);
    EXPECT_EQ(types.size(), 1) << qPrintable(typeName);
    // The element takes the type.
    const QList<int> elements = file.OfType(elementName);
    EXPECT_EQ(elements.size(), 1) << qPrintable(elementName);
    bool typed = false;
    for (int rel : file.OfType(QStringLiteral("IFCRELDEFINESBYTYPE"))) {
        const TStepEntity &r = file.entities[rel];
        if (r.args.size() == 6 && r.args[5].ref == types.value(0))
            for (const TStepValue &o : r.args[4].items)
                typed = typed || o.ref == elements.value(0);
    }
    EXPECT_TRUE(typed) << "the element does not take the type";

    std::map<QString, double> values;
    if (types.size() != 1)
        return values;
    // The type's property sets (HasPropertySets, its sixth attribute).
    const TStepEntity &type = file.entities[types[0]];
    if (type.args.size() < 6 || type.args[5].kind != TStepValue::List) {
        ADD_FAILURE() << "the type has no list of property sets";
        return values;
    }
    for (const TStepValue &set : type.args[5].items) {
        const TStepEntity &pset = file.entities.value(set.ref);
        if (pset.type != QLatin1String("IFCPROPERTYSET") || pset.args.size() != 5 ||
            pset.args[2].text != QLatin1String("Pset_EnvironmentalImpactIndicators"))
            continue;
        for (const TStepValue &p : pset.args[4].items) {
            const TStepEntity &prop = file.entities.value(p.ref);
            EXPECT_EQ(prop.type, QStringLiteral("IFCPROPERTYSINGLEVALUE"));
            if (prop.args.size() != 4 || prop.args[2].kind != TStepValue::Typed ||
                prop.args[2].items.size() != 1)
                continue;
            const TStepValue &measure = prop.args[2];
            if (measure.text == QLatin1String("IFCLABEL")) {
                EXPECT_EQ(measure.items[0].text, QStringLiteral("m2"));
                continue;
            }
            EXPECT_EQ(measure.text, prop.args[0].text == QLatin1String("ClimateChangePerUnit")
                                        ? QStringLiteral("IFCMASSMEASURE")
                                        : QStringLiteral("IFCENERGYMEASURE"))
                << qPrintable(prop.args[0].text);
            values[prop.args[0].text] = measure.items[0].AsNumber();
        }
    }
    // The file's energy is in MJ.
    bool megajoule = false;
    for (int unit : file.OfType(QStringLiteral("IFCSIUNIT"))) {
        const TStepEntity &u = file.entities[unit];
        megajoule = megajoule ||
                    (u.args.size() == 4 && u.args[1].text == QLatin1String("ENERGYUNIT") &&
                     u.args[2].text == QLatin1String("MEGA") && u.args[3].text == QLatin1String("JOULE"));
    }
    EXPECT_TRUE(megajoule);
    return values;
}

// The IFC's impacts against the tab's: the same figures, energy in MJ
// where the tab shows kWh, within what each of them rounds away. The unit
// the tab's primary energy takes.
QString ExpectSameImpacts(const std::map<QString, double> &ifc, const std::map<QString, TTabFigure> &tab)
{
    const struct {
        const char *property;
        const char *indicator;
        int decimals; // in the file
    } rows[] = {{"ClimateChangePerUnit", "GWP", 3},
                {"NonRenewableEnergyConsumptionPerUnit", "NRE", 2},
                {"TotalPrimaryEnergyConsumptionPerUnit", "CED", 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.property);
        const auto written = ifc.find(QString::fromLatin1(row.property));
        const auto shown = tab.find(QString::fromLatin1(row.indicator));
        if (written == ifc.end() || shown == tab.end()) {
            ADD_FAILURE() << (written == ifc.end() ? "not in the file" : "not on the tab");
            continue;
        }
        const TTabFigure &t = shown->second;
        const double perUnit = t.unit.compare(QLatin1String("kWh"), Qt::CaseInsensitive) == 0 ? 3.6 : 1;
        EXPECT_NEAR(written->second / perUnit, t.value,
                    0.5 * std::pow(10, -t.digits) + 0.5 * std::pow(10, -row.decimals) / perUnit + 1e-9)
            << qPrintable(t.unit);
        EXPECT_NE(t.value, 0);
    }
    // The renewable share is what the total has beyond the non-renewable.
    const auto renewable = ifc.find(QStringLiteral("RenewableEnergyConsumptionPerUnit"));
    if (renewable != ifc.end() && ifc.count(QStringLiteral("TotalPrimaryEnergyConsumptionPerUnit")) &&
        ifc.count(QStringLiteral("NonRenewableEnergyConsumptionPerUnit")))
        EXPECT_NEAR(renewable->second,
                    ifc.at(QStringLiteral("TotalPrimaryEnergyConsumptionPerUnit")) -
                        ifc.at(QStringLiteral("NonRenewableEnergyConsumptionPerUnit")),
                    0.011);
    else
        ADD_FAILURE() << "no renewable energy in the file";
    const auto nre = tab.find(QStringLiteral("NRE"));
    return nre == tab.end() ? QString() : nre->second.unit;
}

} // namespace

TEST(ConstructionIfcImpacts, TheRoofsIfcCarriesTheImpactsItsEcobilanTabShows)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenSample();
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), kRoof);
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const std::map<QString, TTabFigure> tab = TabTotals(f);
        const QString text = GeneratedIfc(f);
        const std::map<QString, double> ifc =
            ImpactsOnTheType(text, QStringLiteral("IFCROOFTYPE"), QStringLiteral("IFCROOF"));
        // The sample reckons primary energy in kWh, the file in MJ.
        EXPECT_EQ(ExpectSameImpacts(ifc, tab).toStdString(), "kWh");
    }));
    form.Answers.clear();
}

// The slab's library entry in the editor the constructions browser's
// "Modifier" opens, under the browser's calculation options: its usage
// boxes give its LCA the floor's type (its formwork counted once, not on
// both faces as a wall's), and the IFC's impacts are the tab's.
TEST(ConstructionIfcImpacts, ALibraryEntrysIfcCarriesTheImpactsItsEcobilanTabShows)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TPirdItem *slab = ItemNamed(*dmTormeli->project(), QStringLiteral("Dalle sur sous-sol"));
    ASSERT_NE(slab, nullptr);
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(slab->GetMatDB());
    ASSERT_NE(entry, nullptr);
    TConstructionEditInfo info;
    info.ConstructionName = entry->GetDisplayName(QString(), QStringLiteral("fr"));
    ASSERT_TRUE(
        StrToConstruction(dmTormeli->MaterialList(), entry->construction()->Construction, info.Sections));
    info.KindUsages = entry->information()->kindUsages();
    ASSERT_TRUE(info.KindUsages.floor && !info.KindUsages.wall);
    info.DisplayKindsChoice = true;
    const TPirdCalcOptions options = dmTormeli->DefaultPIRDopts();
    ASSERT_NE(options.OwnerEnvType, TParentEnveloppeType::evtp_floor);
    ASSERT_NE(options.OwnerEnvType, TParentEnveloppeType::evtp_roof);
    TProgramEditorChoices choices;
    TfmEditMaterials f(ProgramEditorServices(choices, nullptr));
    f.Prepare(QStringLiteral("Modifier"), options, info);
    f.resize(1100, 760);
    f.show();
    WaitUntilDrawn(f);
    const std::map<QString, TTabFigure> tab = TabTotals(f);
    // The IFC's element kind is the options'.
    const std::map<QString, double> ifc =
        ImpactsOnTheType(GeneratedIfc(f), QStringLiteral("IFCWALLTYPE"), QStringLiteral("IFCWALL"));
    EXPECT_EQ(ExpectSameImpacts(ifc, tab).toStdString(), "kWh");
    env.Form().Answers = {mrYes};
    f.reject();
    env.Form().Answers.clear();
}

// Every opaque element's construction of the sample: its IFC is read whole
// by a reader of the IFC schema, and its element is of the kind the
// element's type gives.
TEST(ConstructionIfcImpacts, TheIfcOfEveryConstructionOfTheSampleIsReadWhole)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenSample();
    QStringList names;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (dynamic_cast<TPirdItem *>(e))
            names << e->caption();
    ASSERT_GE(names.size(), 4);
    for (const QString &name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        TPirdItem *item = ItemNamed(*dmTormeli->project(), name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            ASSERT_LE(f.Sections().size(), 2) << "the editor exports constructions of two sections at most";
            const TStepFile file = ReadStepFile(GeneratedIfc(f));
            EXPECT_TRUE(file.error.isEmpty()) << qPrintable(file.error);
            EXPECT_TRUE(file.Dangling().isEmpty());
            const QString kind = f.PirdCalcOpts().OwnerEnvType == TParentEnveloppeType::evtp_roof ? "IFCROOF"
                                 : f.PirdCalcOpts().OwnerEnvType == TParentEnveloppeType::evtp_floor
                                     ? "IFCSLAB"
                                     : "IFCWALL";
            EXPECT_EQ(file.OfType(kind).size(), 1) << qPrintable(kind);
            EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), "");
        }));
        form.Answers.clear();
    }
}

// The roof stored without sections (a section without layers is not
// stored: the editor gives it one, empty), and the sample's roof whose
// layers the user deletes after a first IFC: "Générer IFC" says in words
// that the construction has no layer, shows no text and leaves "Exporter"
// disabled, so that no file is written, not even the text generated
// before.
TEST(ConstructionIfcImpacts, AConstructionWithoutLayersHasNoIfcAndTheEditorSaysWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QString why =
        QStringLiteral("La construction n'a aucune couche : aucun fichier IFC ne peut en être écrit.");
    const auto expectRefused = [&](TfmEditMaterials &f) {
        form.Messages.clear();
        f.bb__IFCgen->click();
        EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), why.toStdString());
        EXPECT_EQ(f.meIFC->toPlainText().toStdString(), "");
        EXPECT_FALSE(f.bb__IFCexport->isEnabled());
    };
    {
        SCOPED_TRACE("the roof stored without sections");
        ASSERT_NE(
            OpenAndPick(env, QStringLiteral("maison-toiture.pird"), SampleWithRoofWithoutSections(), kRoof),
            nullptr);
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            for (const TMatSection &s : f.Sections())
                ASSERT_TRUE(s.layers.isEmpty());
            f.pcInfo->setCurrentWidget(f.tsIFC);
            ASSERT_TRUE(f.bb__IFCgen->isEnabled());
            expectRefused(f);
        }));
        form.Answers.clear();
    }
    {
        SCOPED_TRACE("the sample's roof, its layers deleted after a first IFC");
        env.OpenSample();
        TPirdItem *roof = ItemNamed(*dmTormeli->project(), kRoof);
        ASSERT_NE(roof, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            const TStepFile first = ReadStepFile(GeneratedIfc(f));
            EXPECT_TRUE(first.error.isEmpty()) << qPrintable(first.error);
            while (!f.Sections()[0].layers.isEmpty()) {
                f.SelectPlace({0, 0});
                f.acLayer__DeleteLayer->trigger();
            }
            expectRefused(f);
        }));
        form.Answers.clear();
    }
    env.OpenSample();
}
