// What is printed of an element asks the one answer whether it is computed.
// The element report ("Imprimer" › "Avec LCA") of an element its page calls
// not computed says so and why, with dashes for its figures and no layer
// counted at 0; a computed element prints the figures its page shows, and
// the construction report of the whole project prints each element so. The
// LCA report's global results leave an element not computed out of every
// class, its area too, and its detailed row shows dashes as the other views
// do. Each reason names the part the user can act on, in each language,
// never an identifier alone.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/WindowPage.h"

#include "common/AppTexts.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/dmReportLCA.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace
{

// The sample's internal partition.
const QByteArray kPartition = "5A1EC000-0000-4000-8000-000000000005";

// A figure read back whatever its grouping; the decimal point given.
double Figure(const QString &text, QChar point)
{
    bool ok = false;
    const double v = PlainNumber(text, point).toDouble(&ok);
    return ok ? v : std::nan("");
}

// The figure a text begins with, before its unit.
double LeadingFigure(const QString &text, QChar point)
{
    qsizetype end = 0;
    while (end < text.size() &&
           (text[end].isDigit() || text[end] == point || text[end] == QLatin1Char('-') ||
            text[end] == QLatin1Char('\'') || text[end] == QChar(0x2019) || text[end].isSpace()))
        ++end;
    return Figure(text.left(end), point);
}

QStringList Texts(const std::map<QString, QStringList> &texts, const QString &view)
{
    const auto it = texts.find(view);
    return it == texts.end() ? QStringList() : it->second;
}

// The report's figures: whole building, the first indicator first.
class TWholeFigures
{
  public:
    TWholeFigures()
    {
        TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
        opts.unitType = 3;
        opts.indicator1 = IndPosFirst;
        dmTormeli->ReportServices().SetReportOpts(opts);
    }

  private:
    const TKeptReportOptions FKept;
};

} // namespace

// The element report of an element its page calls not computed says why,
// with dashes, and prints none of its layers at a lifespan or figure of 0;
// that of a computed element prints what its page shows.
TEST(ElementComputed, TheElementReportPrintsWhatItsPageShows)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TElementPage &page = *EditingPages(form).ElementPage;
    const QLabel &headline = *Results(form).ElementPage().laItem[0];
    QByteArray doorWithoutArea = SampleWithDoor(1);
    ASSERT_EQ(doorWithoutArea.count("      area               = 2.2\r\n"), 1);
    doorWithoutArea.replace("      area               = 2.2\r\n", "      area               = 0\r\n");

    const struct {
        const char *name;
        QByteArray bytes;
        QString element;
        QString mark; // empty for an element computed
    } cases[] = {
        {"computed", SampleBytes(), QStringLiteral("Façades"), QString()},
        {"a layer without LCA link", WithRoofMembraneUnlinked(), QStringLiteral("Toiture"),
         QStringLiteral("non calculé (matériau sans lien LCA : Lé bitumineux)")},
        {"a door of area 0", doorWithoutArea, QStringLiteral("Porte d'entrée"),
         QStringLiteral("non calculé (surface nulle)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool computed = c.mark.isEmpty();
        env.OpenProject(QStringLiteral("maison-rapport-element.pird"), c.bytes);
        TPirdItem *item = ItemNamed(*dmTormeli->project(), c.element);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->NotComputed().has_value(), !computed);
        ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
        // Opening a project connects the LCA data anew: its indicators are
        // the ones of this project.
        const TLCAIndicator *first = LCAIndicatorSource().indicatorAtPos(IndPosFirst);
        ASSERT_NE(first, nullptr);
        // Its page: dashes, or the figure per m² and year.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return !headline.text().isEmpty() &&
                       headline.text().startsWith(QStringLiteral("- ")) != computed;
            },
            5000))
            << qPrintable(headline.text());

        const std::map<QString, QStringList> texts = PrintedTexts(PrintElementReport(page));
        const QChar point = dmReportLCA->frLCAMinergieECO().Locale.decimalPoint().at(0);
        const QStringList figure = Texts(texts, QStringLiteral("meLCAkbob1"));
        ASSERT_EQ(figure.size(), 1) << "the element's LCA head";
        // Where a layer's lifespan prints, it is one: never 0 beside figures of 0.
        const QStringList lifespans = Texts(texts, QStringLiteral("meLifespan"));
        for (const QString &years : lifespans)
            EXPECT_GT(years.toInt(), 0) << qPrintable(lifespans.join(QLatin1Char('|')));
        if (computed) {
            EXPECT_TRUE(Texts(texts, QStringLiteral("meLCANotComputed")).isEmpty());
            EXPECT_FALSE(lifespans.isEmpty());
            EXPECT_NEAR(Figure(figure[0], point),
                        LeadingFigure(headline.text(), QLocale().decimalPoint().at(0)),
                        std::pow(10.0, -first->digits))
                << qPrintable(figure[0] + QStringLiteral(" / ") + headline.text());
            continue;
        }
        EXPECT_EQ(Texts(texts, QStringLiteral("meLCANotComputed")), QStringList{c.mark});
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(Texts(texts, QStringLiteral("meLCAkbob%1").arg(k)), QStringList{QStringLiteral("-")})
                << k;
            EXPECT_TRUE(Texts(texts, QStringLiteral("meLCAmanuf%1").arg(k)).isEmpty()) << k;
        }
        EXPECT_TRUE(lifespans.isEmpty()) << qPrintable(lifespans.join(QLatin1Char('|')));
        EXPECT_TRUE(Texts(texts, QStringLiteral("meLCAlayKBOB1")).isEmpty());
        // Its construction itself is reported as ever.
        EXPECT_FALSE(Texts(texts, QStringLiteral("meCompanyMatName")).isEmpty());
    }
    env.OpenSample();
}

// The user prints at once after picking an element: the page's preview
// falls due while the print's selection dialog is open. The print shows the
// element's own answer, not the models the preview makes for itself, and
// the preview is made once the print has ended.
TEST(ElementComputed, APreviewFallingDueWhileThePrintIsOpenLeavesThePrintAlone)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TElementPage &page = *EditingPages(form).ElementPage;
    env.OpenProject(QStringLiteral("maison-rapport-element.pird"), WithRoofMembraneUnlinked());
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputed().has_value());
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    // The tab whose preview is the legend, whichever an earlier test left.
    TElementReportPreview &preview = Results(form).ElementReportPage();
    preview.pcItem->setCurrentWidget(preview.tsItem__Summary);

    bool fell = false;
    const std::map<QString, QStringList> texts = PrintedTexts(PrintElementReport(page, [&] {
        // The preview's delay runs out now.
        previewer.DelayReportUpdate(roof);
        fell = QMetaObject::invokeMethod(&previewer.Timer(), "timeout");
    }));
    ASSERT_TRUE(fell);
    EXPECT_EQ(Texts(texts, QStringLiteral("meLCANotComputed")),
              QStringList{QStringLiteral("non calculé (matériau sans lien LCA : Lé bitumineux)")});
    EXPECT_EQ(Texts(texts, QStringLiteral("meLCAkbob1")), QStringList{QStringLiteral("-")});
    EXPECT_TRUE(Texts(texts, QStringLiteral("meLCAlayKBOB1")).isEmpty());

    WaitUntilDrawn(form);
    EXPECT_GT(preview.frxPreviewItem->PageCount(), 0) << "the preview put off by the print";
    env.OpenSample();
}

// The construction report of the whole project, with its LCA, prints each
// element's LCA as the element's own report does: the roof its page calls
// not computed says why, with dashes; the others have their figures.
TEST(ElementComputed, TheProjectsConstructionReportPrintsEachElementAsItsPage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    // Building physics and LCA: the print command offers the construction
    // report.
    QByteArray bytes = WithRoofMembraneUnlinked();
    ASSERT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
    env.OpenProject(QStringLiteral("maison-rapport-constructions.pird"), bytes);
    TPirdItem *roof = ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputed().has_value());
    const TKeptReportOptions kept;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    ASSERT_TRUE(PrintChoosing(env, kConstructionReportType, [](QWidget &dialog) {
        if (auto *lca = dialog.findChild<QCheckBox *>(QStringLiteral("ck__JustLCA")))
            lca->setChecked(true);
    }));
    ASSERT_EQ(shown.Documents.size(), 1u);
    const std::map<QString, QStringList> texts = PrintedTexts(shown.Documents.back());
    EXPECT_EQ(Texts(texts, QStringLiteral("meLCANotComputed")),
              QStringList{QStringLiteral("non calculé (matériau sans lien LCA : Lé bitumineux)")});
    // One model per element: only the roof's figures are dashes.
    const QStringList figures = Texts(texts, QStringLiteral("meLCAkbob1"));
    EXPECT_GT(figures.size(), 1);
    EXPECT_EQ(figures.count(QStringLiteral("-")), 1) << qPrintable(figures.join(QLatin1Char('|')));
    for (const QString &years : Texts(texts, QStringLiteral("meLifespan")))
        EXPECT_GT(years.toInt(), 0);
    env.OpenSample();
}

// A roof, a partition and a window not computed: the LCA report's global
// results count none of them in any class, neither their figures nor their
// areas, and list them in their own tables with dashes, as the elements
// comparison does; the classes and the other rows add up to the building's
// total, which is the one the calculation gives.
TEST(ElementComputed, TheLCAReportsGlobalResultsLeaveOutWhatIsNotComputed)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QString roof = QStringLiteral("Toiture");
    const QString partition = QStringLiteral("Cloisons intérieures");
    const QString window = QStringLiteral("Fenêtres du séjour");
    env.OpenProject(QStringLiteral("maison-trois-non-calcules.pird"),
                    WithRoofMembraneUnlinked(WithElementId(
                        kPartition, "0BADC0DE",
                        WithWindowKeys(window, {{"isLCAGlazing", "1"},
                                                {"LCAGlazing", QString::fromLatin1(kUnknownGlazing)}}))));
    TPirdProject &prj = *dmTormeli->project();
    for (const QString &caption : {roof, partition, window}) {
        TPirdElem *e = ElementNamed(prj, caption);
        ASSERT_NE(e, nullptr) << qPrintable(caption);
        ASSERT_TRUE(e->NotComputed().has_value()) << qPrintable(caption);
    }

    // The classes of the global results, for the sample's elements.
    const std::map<QString, int> classOf = {
        {QStringLiteral("Façades"), 0},
        {roof, 1},
        {QStringLiteral("Dalle sur sous-sol"), 2},
        {window, 3},
        {QStringLiteral("Fenêtres des chambres"), 3},
        {partition, 4},
        {QStringLiteral("Murs du sous-sol"), 6},
    };
    ASSERT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    const TLCABuilding &building = prj.LCABuilding;
    std::array<double, 7> area{}, impact{};
    for (const TLCAElement &record : building.elements) {
        ASSERT_EQ(classOf.count(record.input.name), 1u) << qPrintable(record.input.name);
        if (record.input.noImpactData)
            continue;
        const auto c = std::size_t(classOf.at(record.input.name));
        area[c] += record.input.nb * record.input.area;
        impact[c] += record.output.impTotal[IndPosFirst];
    }

    const TWholeFigures whole;
    const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
    const QChar point = dmReportLCA->frLCAMinergieECO().Locale.decimalPoint().at(0);
    const TLCAIndicator *first = LCAIndicatorSource().indicatorAtPos(IndPosFirst);
    ASSERT_NE(first, nullptr);
    const double rounding = std::pow(10.0, -first->digits);
    const QStringList names = Texts(texts, QStringLiteral("meGlobName"));
    const QStringList areas = Texts(texts, QStringLiteral("meGlobArea"));
    const QStringList impacts = Texts(texts, QStringLiteral("meGlobImp1"));
    ASSERT_GE(names.size(), 7) << qPrintable(names.join(QLatin1Char('|')));
    ASSERT_EQ(areas.size(), names.size());
    ASSERT_EQ(impacts.size(), names.size());
    // The class rows, by their names in the report's language.
    const char *const classes[] = {"ElemenvWalls", "ElemenvRoofs",  "ElemenvFloors", "ElemenvWinDoors",
                                   "ElemintWalls", "ElemintFloors", "ElemZNH"};
    for (std::size_t c = 0; c < area.size(); ++c) {
        const QString name = dmLCA->Translate(QString::fromLatin1(classes[c]), QString());
        SCOPED_TRACE(qPrintable(name));
        const qsizetype row = names.indexOf(name);
        ASSERT_GE(row, 0) << qPrintable(names.join(QLatin1Char('|')));
        EXPECT_NEAR(Figure(areas[row], point), area[c], 0.05);
        EXPECT_NEAR(Figure(impacts[row], point), impact[c], rounding);
    }
    // Every row of the global results adds up to their total, the
    // building's.
    const QStringList total = Texts(texts, QStringLiteral("meGlobTot1"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_NEAR(Figure(total[0], point), building.output.impTotal[IndPosFirst], rounding);
    double rows = 0;
    for (const QString &row : impacts)
        if (row != QLatin1String("-"))
            rows += Figure(row, point);
    EXPECT_NEAR(rows, building.output.impTotal[IndPosFirst], rounding * double(impacts.size()));

    // Their rows in the detailed tables: the mark, dashes for the figures;
    // the elements comparison shows them the same.
    for (const auto &[caption, table] :
         {std::pair{roof, QStringLiteral("baEnvs")}, std::pair{window, QStringLiteral("baEnvs")},
          std::pair{partition, QStringLiteral("baInternal")}}) {
        SCOPED_TRACE(qPrintable(caption));
        const QStringList rowNames = Texts(texts, table + QStringLiteral("_name"));
        const QStringList values = Texts(texts, table + QStringLiteral("_v1"));
        qsizetype row = -1;
        for (qsizetype i = 0; i < rowNames.size() && row < 0; ++i)
            if (rowNames[i].simplified().startsWith(caption + QStringLiteral(" – non calculé (")))
                row = i;
        ASSERT_GE(row, 0) << qPrintable(rowNames.join(QLatin1Char('|')));
        ASSERT_LT(row, values.size());
        EXPECT_EQ(values[row].toStdString(), "-");
        const QStringList compared = ComparisonRow(form, caption);
        ASSERT_EQ(compared.size(), 7) << qPrintable(compared.join(QLatin1Char('|')));
        EXPECT_EQ(compared.mid(3), (QStringList{"-", "-", "-", "-"}));
    }
    env.OpenSample();
}

namespace
{

// One way of not being computed, and what is said of it in each language
// (French, German, English, Italian): the reason on the readiness panel and
// the mark beside the element's name in the results.
struct TReasonCase {
    const char *name;
    QString element;
    std::function<void(TProgramEnvironment &, const QString &element)> make;
    std::array<QString, 4> reason;
    std::array<QString, 4> mark;
};

void OpenWith(TProgramEnvironment &env, const QByteArray &bytes)
{
    env.OpenProject(QStringLiteral("maison-raison.pird"), bytes);
}

// The window's page, its box clicked as the user does.
void ClickOnWindowPage(TProgramEnvironment &env, const QString &caption, QCheckBox *TWindowPage::*box)
{
    TScriptedMainForm &form = env.Form();
    TPirdElem *window = ElementNamed(*dmTormeli->project(), caption);
    ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
    ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
    (EditingPages(form).WindowPage->*box)->click();
}

} // namespace

// Through the window, in the four languages: the panel names the element and
// gives the reason, which names the part to act on (the construction or
// product, the window's LCA glazing, the layer's material) and says which
// kind of entry an identifier is; the results' mark does as much, in the
// program's dictionary and the LCA data's alike.
TEST(ElementComputed, EveryReasonNamesThePartToActOnInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QByteArray facades = "5A1EC000-0000-4000-8000-000000000001";
    const QString glazing = QLatin1Char('{') + QString::fromLatin1(kUnknownGlazing) + QLatin1Char('}');
    const TReasonCase cases[] = {
        {"a construction found nowhere",
         QStringLiteral("Cloisons intérieures"),
         [](TProgramEnvironment &e, const QString &) { OpenWith(e, WithElementId(kPartition, "0BADC0DE")); },
         {QStringLiteral("La construction ou le produit de l'élément est introuvable (entrée de bibliothèque "
                         "\"0BADC0DE\")"),
          QStringLiteral(
              "Die Konstruktion oder das Produkt des Bauteils ist nicht auffindbar (Bibliothekseintrag "
              "\"0BADC0DE\")"),
          QStringLiteral(
              "The element's construction or product cannot be found (library entry \"0BADC0DE\")"),
          QStringLiteral("La costruzione o il prodotto dell'elemento è introvabile (voce di biblioteca "
                         "\"0BADC0DE\")")},
         {QStringLiteral(
              "non calculé (construction ou produit introuvable, entrée de bibliothèque 0BADC0DE)"),
          QStringLiteral(
              "nicht berechnet (Konstruktion oder Produkt nicht auffindbar, Bibliothekseintrag 0BADC0DE)"),
          QStringLiteral("not computed (construction or product not found, library entry 0BADC0DE)"),
          QStringLiteral("non calcolato (costruzione o prodotto introvabile, voce di biblioteca 0BADC0DE)")}},
        {"no construction chosen",
         QStringLiteral("Façades"),
         [facades](TProgramEnvironment &e, const QString &) {
             OpenWith(e, WithElementId(facades, QByteArray()));
         },
         {QStringLiteral("Aucune construction n'est choisie"), QStringLiteral("Keine Konstruktion gewählt"),
          QStringLiteral("No construction is chosen"), QStringLiteral("Nessuna costruzione scelta")},
         {QStringLiteral("non calculé (aucune construction choisie)"),
          QStringLiteral("nicht berechnet (keine Konstruktion gewählt)"),
          QStringLiteral("not computed (no construction chosen)"),
          QStringLiteral("non calcolato (nessuna costruzione scelta)")}},
        {"a simple material",
         QStringLiteral("Façades"),
         [facades](TProgramEnvironment &e, const QString &) { OpenWith(e, WithElementId(facades, kBrick)); },
         {QStringLiteral(
              "L'entrée de bibliothèque \"Brique en terre cuite\" n'est ni une construction ni un produit"),
          QStringLiteral(
              "Der Bibliothekseintrag \"Brique en terre cuite\" ist weder eine Konstruktion noch ein "
              "Produkt"),
          QStringLiteral(
              "The library entry \"Brique en terre cuite\" is neither a construction nor a product"),
          QStringLiteral(
              "La voce di biblioteca \"Brique en terre cuite\" non è né una costruzione né un prodotto")},
         {QStringLiteral("non calculé (ni construction ni produit : Brique en terre cuite)"),
          QStringLiteral("nicht berechnet (weder Konstruktion noch Produkt: Brique en terre cuite)"),
          QStringLiteral("not computed (neither a construction nor a product: Brique en terre cuite)"),
          QStringLiteral("non calcolato (né costruzione né prodotto: Brique en terre cuite)")}},
        {"a product without LCA data",
         QStringLiteral("Façades"),
         [facades](TProgramEnvironment &e, const QString &) {
             OpenWith(e, WithElementId(facades, UndeclaredVariationId()));
         },
         {QStringLiteral(
              "Le produit de fabricant \"Mur à ossature bois préfabriqué Varnok\" ne déclare pas de "
              "données LCA"),
          QStringLiteral(
              "Das Herstellerprodukt \"Vorgefertigte Holzrahmenwand Varnok\" gibt keine Ökobilanzdaten an"),
          QStringLiteral(
              "The manufacturer's product \"Varnok prefabricated timber frame wall\" declares no LCA data"),
          QStringLiteral(
              "Il prodotto del fabbricante \"Parete prefabbricata a telaio in legno Varnok\" non dichiara "
              "dati LCA")},
         {QStringLiteral("non calculé (pas de données LCA)"),
          QStringLiteral("nicht berechnet (keine Ökobilanzdaten)"),
          QStringLiteral("not computed (no LCA data)"), QStringLiteral("non calcolato (nessun dato LCA)")}},
        {"a layer without LCA link",
         QStringLiteral("Toiture"),
         [](TProgramEnvironment &e, const QString &) { OpenWith(e, WithRoofMembraneUnlinked()); },
         {QStringLiteral("Le matériau \"Lé bitumineux\" n'est pas lié à \"KBOB\""),
          QStringLiteral("Das Material \"Lé bitumineux\" ist nicht mit \"KBOB\" verknüpft"),
          QStringLiteral("The material \"Lé bitumineux\" is not linked to \"KBOB\""),
          QStringLiteral("Il materiale \"Lé bitumineux\" non è collegato a \"KBOB\"")},
         {QStringLiteral("non calculé (matériau sans lien LCA : Lé bitumineux)"),
          QStringLiteral("nicht berechnet (Material ohne Ökobilanzverknüpfung: Lé bitumineux)"),
          QStringLiteral("not computed (material without LCA link: Lé bitumineux)"),
          QStringLiteral("non calcolato (materiale senza collegamento LCA: Lé bitumineux)")}},
        {"a material of its construction found nowhere",
         QStringLiteral("Toiture"),
         [](TProgramEnvironment &e, const QString &) {
             QByteArray bytes = SampleBytes();
             const QByteArray layer = "@5A1E1000-0000-4000-8000-000000000007(";
             EXPECT_EQ(bytes.count(layer), 1) << "the roof's wood fibre layer";
             OpenWith(e, bytes.replace(layer, "@5A1E1000-0000-4000-8000-0000000FFFFF("));
         },
         {QStringLiteral(
              "Le matériau \"5A1E1000-0000-4000-8000-0000000FFFFF\" de la construction est introuvable"),
          QStringLiteral(
              "Das Material \"5A1E1000-0000-4000-8000-0000000FFFFF\" der Konstruktion ist nicht auffindbar"),
          QStringLiteral(
              "The construction's material \"5A1E1000-0000-4000-8000-0000000FFFFF\" cannot be found"),
          QStringLiteral(
              "Il materiale \"5A1E1000-0000-4000-8000-0000000FFFFF\" della costruzione è introvabile")},
         {QStringLiteral("non calculé (matériau introuvable : 5A1E1000-0000-4000-8000-0000000FFFFF)"),
          QStringLiteral("nicht berechnet (Material nicht auffindbar: 5A1E1000-0000-4000-8000-0000000FFFFF)"),
          QStringLiteral("not computed (material not found: 5A1E1000-0000-4000-8000-0000000FFFFF)"),
          QStringLiteral("non calcolato (materiale introvabile: 5A1E1000-0000-4000-8000-0000000FFFFF)")}},
        {"a maker's product not finished",
         QStringLiteral("Fenêtres du séjour"),
         [](TProgramEnvironment &e, const QString &element) {
             e.OpenSample();
             ClickOnWindowPage(e, element, &TWindowPage::ck__SwisswindowsProducts);
         },
         {QStringLiteral("Aucun intercalaire n'est choisi"), QStringLiteral("Kein Abstandhalter gewählt"),
          QStringLiteral("No spacer is chosen"), QStringLiteral("Nessun distanziatore scelto")},
         {QStringLiteral("non calculé (produit du fabricant incomplet)"),
          QStringLiteral("nicht berechnet (Herstellerprodukt unvollständig)"),
          QStringLiteral("not computed (manufacturer's product incomplete)"),
          QStringLiteral("non calcolato (prodotto del fabbricante incompleto)")}},
        {"no glazing",
         QStringLiteral("Fenêtres du séjour"),
         [](TProgramEnvironment &e, const QString &element) {
             e.OpenSample();
             ClickOnWindowPage(e, element, &TWindowPage::ckglz_check);
         },
         {QStringLiteral("Aucun vitrage n'est choisi"), QStringLiteral("Keine Verglasung gewählt"),
          QStringLiteral("No glazing is chosen"), QStringLiteral("Nessuna vetrata scelta")},
         {QStringLiteral("non calculé (aucun vitrage choisi)"),
          QStringLiteral("nicht berechnet (keine Verglasung gewählt)"),
          QStringLiteral("not computed (no glazing chosen)"),
          QStringLiteral("non calcolato (nessuna vetrata scelta)")}},
        {"no area",
         QStringLiteral("Fenêtres du séjour"),
         [](TProgramEnvironment &e, const QString &element) {
             OpenWith(e, WithWindowKeys(element, {{"area", QStringLiteral("0")}}));
         },
         {QStringLiteral("La surface doit être supérieure à 0"),
          QStringLiteral("Die Fläche muss grösser als 0 sein"),
          QStringLiteral("The area must be greater than 0"),
          QStringLiteral("La superficie deve essere maggiore di 0")},
         {QStringLiteral("non calculé (surface nulle)"), QStringLiteral("nicht berechnet (Fläche null)"),
          QStringLiteral("not computed (area zero)"), QStringLiteral("non calcolato (superficie nulla)")}},
        {"an LCA glazing the data do not know",
         QStringLiteral("Fenêtres du séjour"),
         [](TProgramEnvironment &e, const QString &element) {
             OpenWith(e, WithWindowKeys(element, {{"isLCAGlazing", QStringLiteral("1")},
                                                  {"LCAGlazing", QString::fromLatin1(kUnknownGlazing)}}));
         },
         {QStringLiteral("Les données LCA choisies ne connaissent pas le vitrage LCA de la fenêtre (\"%1\")")
              .arg(glazing),
          QStringLiteral(
              "Die gewählten Ökobilanzdaten kennen die Ökobilanz-Verglasung des Fensters nicht (\"%1\")")
              .arg(glazing),
          QStringLiteral("The chosen LCA data do not know the window's LCA glazing (\"%1\")").arg(glazing),
          QStringLiteral("I dati LCA scelti non conoscono la vetrata LCA della finestra (\"%1\")")
              .arg(glazing)},
         {QStringLiteral("non calculé (vitrage LCA de la fenêtre inconnu : %1)").arg(glazing),
          QStringLiteral("nicht berechnet (unbekannte Ökobilanz-Verglasung des Fensters: %1)").arg(glazing),
          QStringLiteral("not computed (unknown LCA glazing of the window: %1)").arg(glazing),
          QStringLiteral("non calcolato (vetrata LCA della finestra sconosciuta: %1)").arg(glazing)}},
    };
    for (const TReasonCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(env, c.element);
        if (HasFatalFailure())
            return;
        TPirdElem *element = ElementNamed(*dmTormeli->project(), c.element);
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(element->NotComputed().has_value());
        for (int lang = 0; lang < 4; ++lang) {
            SCOPED_TRACE(lang);
            ASSERT_TRUE(SwitchProgramLanguage(form, lang));
            PickNode(form, element);
            EXPECT_EQ(form.htmlError->toPlainText().toStdString(),
                      (c.element + QLatin1Char('\n') + c.reason[std::size_t(lang)]).toStdString());
            const QStringList row = ComparisonRow(form, c.element);
            ASSERT_FALSE(row.isEmpty());
            EXPECT_EQ(row[0].toStdString(),
                      (c.element + QStringLiteral(" – ") + c.mark[std::size_t(lang)]).toStdString());
            // The LCA report writes the mark from the LCA data's dictionary.
            ASSERT_TRUE(dmTormeli->project()->CalcLCA(-1));
            const TLCAElement *record = RecordOf(dmTormeli->project()->LCABuilding, element->GUId());
            ASSERT_NE(record, nullptr);
            dmLCA->SetDicoLang(lang);
            EXPECT_EQ(LCANotComputedMark(record->input,
                                         [](const QString &ident, const QString &french) {
                                             return dmLCA->Translate(ident, french);
                                         })
                          .toStdString(),
                      c.mark[std::size_t(lang)].toStdString());
        }
        ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    }
    dmLCA->SetDicoLang(0);
    env.OpenSample();
}

// The reason a layer's eCCC-Bât code gives no lifespan names the method as
// the program's other texts do in each language.
TEST(ElementComputed, TheLifespanReasonNamesTheMethodAsElsewhere)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TPirdNotComputed reason{TLCANotComputed::lncNoLifespan, QStringLiteral("Laine de verre")};
    const struct {
        int lang;
        const char *method;
    } languages[] = {{1, "eBKP-H"}, {2, "eCCC-Bât"}, {3, "eCCC-Edi"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, l.lang));
        const QString text = NotComputedReasonText(reason);
        const QString method = QString::fromUtf8(l.method);
        EXPECT_TRUE(text.contains(method + QLatin1Char(' ')) || text.contains(method + QLatin1Char('-')))
            << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("ECCC-Bat"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("\"Laine de verre\""))) << qPrintable(text);
        // And as the lifespans' choice names it on the LCA options.
        EXPECT_TRUE(AppTexts().TranslateNM(QStringLiteral("lifespanModeECCC"), QString()).contains(method));
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
}
