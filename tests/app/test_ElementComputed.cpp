// Whether an element of the building is computed has one answer. Each
// element of the sample made not computable in each way that applies to it
// (its library entry deleted, its id emptied, the id of a simple material,
// a catalogue product without LCA data, a window whose maker's product is
// not chosen whole): the element's own answer, the project tree, the
// readiness panel, the building's records, the elements comparison, the
// LCA report and the comparison of buildings all say so, with the same
// reason, and the building's total only loses what the element counted,
// never without a mark. And the windows that show the open project show it
// as it is now; a command that cannot act on such an element says why.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/WindowPage.h"
#include "ui/materials/ConstructionRows.h"

#include "common/AppTexts.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCAFormat.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{

// A simple material of the sample's own library.
const QByteArray kBrick = "5A1E0000-0000-4000-8000-000000000002";
// The sample library's catalogue product: its variation 0 declares nothing.
const QString kProduct = QStringLiteral("7C3A1E52-5B0D-4F6A-9E21-3D8B6C4F1A01");

class TComparedBuildings : public TfmBuildingsCompare
{
  public:
    using TfmBuildingsCompare::TfmBuildingsCompare;
    QStringList Files;

  protected:
    QStringList ChooseFiles() override { return Files; }
};

// The id of the sample product's variation without LCA data, as an element
// bound to its Swiss row names it.
QByteArray UndeclaredVariationId()
{
    int listId = -1;
    auto *product =
        dynamic_cast<TBTKMaterialDB *>(dmTormeli->MaterialList()->FindMaterialDB(kProduct, listId, false));
    if (!product || product->VariationCount() < 1 || product->GetVariation(0)->GetLCIAInfo()) {
        ADD_FAILURE() << "the sample product's variation 0 declares nothing";
        return QByteArray();
    }
    return (product->GetVariation(0)->id + QStringLiteral(".CH")).toLatin1();
}

// The sample's bytes with the id the element names replaced by `id` (the
// key line gone for an empty one).
QByteArray WithElementId(const QByteArray &own, const QByteArray &id)
{
    const QString sample = QString::fromLatin1(SampleBytes());
    const QRegularExpression line(QStringLiteral("(BTKId *= )") + QString::fromLatin1(own) +
                                  QStringLiteral("\r\n"));
    EXPECT_EQ(sample.count(line), 1) << own.constData();
    QString bytes = sample;
    bytes.replace(line, id.isEmpty()
                            ? QString()
                            : QStringLiteral("\\1") + QString::fromLatin1(id) + QStringLiteral("\r\n"));
    return bytes.toLatin1();
}

// The sample's bytes without the project library's entry `own`.
QByteArray WithoutEntry(const QByteArray &own)
{
    const QString sample = QString::fromLatin1(SampleBytes());
    const QRegularExpression entry(QStringLiteral("\r\n  BEGIN ") + QString::fromLatin1(own) +
                                       QStringLiteral("\r\n.*?\r\n  END"),
                                   QRegularExpression::DotMatchesEverythingOption);
    EXPECT_EQ(sample.count(entry), 1) << own.constData();
    QString bytes = sample;
    bytes.remove(entry);
    return bytes.toLatin1();
}

// What the results say beside the name of an element not computed, in
// French, for the id the element named before.
using TMark = std::function<QString(const QByteArray &own)>;

struct TWay {
    const char *name;
    bool window; // the way applies to windows, else to the other elements
    TLCANotComputed kind;
    // Makes the element with that caption not computable; the open project
    // is the sample.
    std::function<void(TProgramEnvironment &, const QString &caption, const QByteArray &own)> make;
    TMark mark;
};

const TWay kWays[] = {
    {"its library entry deleted", false, TLCANotComputed::lncMissingEntry,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         // The entry deleted from the project library, as the libraries'
         // window lets it be while no element of the open project uses it;
         // then the project that names it, which does not carry it.
         env.OpenProject(QStringLiteral("maison-autre.pird"), WithElementId(own, QByteArray()));
         ASSERT_TRUE(env.Form().SelectTreeNode(dmTormeli->project(), pnkElement));
         TMaterialList *list = dmTormeli->MaterialList();
         int listId = -1;
         TBasicMaterialDB *entry = list->FindMaterialDB(QString::fromLatin1(own), listId, false);
         ASSERT_NE(entry, nullptr);
         list->RemoveMaterialDB(entry);
         delete entry;
         env.OpenProject(QStringLiteral("maison-sans-entree.pird"), WithoutEntry(own));
     },
     [](const QByteArray &own) {
         return QStringLiteral("non calculé (donnée de bibliothèque introuvable : ") +
                QString::fromLatin1(own) + QLatin1Char(')');
     }},
    {"its id emptied", false, TLCANotComputed::lncNoEntry,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-sans-construction.pird"), WithElementId(own, QByteArray()));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (aucune construction choisie)"); }},
    {"the id of a simple material", false, TLCANotComputed::lncOtherKind,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-materiau.pird"), WithElementId(own, kBrick));
     },
     [](const QByteArray &) {
         return QStringLiteral("non calculé (ni construction ni produit : Brique en terre cuite)");
     }},
    {"a product without LCA data", false, TLCANotComputed::lncNoData,
     [](TProgramEnvironment &env, const QString &, const QByteArray &own) {
         env.OpenProject(QStringLiteral("maison-produit.pird"), WithElementId(own, UndeclaredVariationId()));
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (pas de données LCA)"); }},
    {"a maker's product not finished", true, TLCANotComputed::lncProductUnfinished,
     [](TProgramEnvironment &env, const QString &caption, const QByteArray &) {
         // As the user does it: "Produits de fabricants" ticked on the
         // window's page, no product chosen.
         TScriptedMainForm &form = env.Form();
         TPirdElem *window = ElementNamed(*dmTormeli->project(), caption);
         ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
         ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
         EditingPages(form).WindowPage->ck__SwisswindowsProducts->click();
         ASSERT_TRUE(static_cast<TPirdWindow *>(window)->IsWinDBProduct);
     },
     [](const QByteArray &) { return QStringLiteral("non calculé (produit du fabricant incomplet)"); }},
};

// What the building computed of the sample as it is, by element caption.
struct TBaseline {
    TLCAImpacts total;
    std::map<QString, TLCAImpacts> elements;
    std::map<QString, QByteArray> ids; // the library id each element names
};

TBaseline SampleBaseline(TPirdProject &prj)
{
    TBaseline b;
    EXPECT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    b.total = prj.LCABuilding.output.impTotal;
    for (TPirdElem *e : prj.ElementsList()) {
        const TLCAElement *record = RecordOf(prj.LCABuilding, e->GUId());
        EXPECT_NE(record, nullptr) << qPrintable(e->caption());
        if (record)
            b.elements[e->caption()] = record->output.impTotal;
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            b.ids[e->caption()] = item->ConsOrVariationId().toLatin1();
    }
    return b;
}

// The comparison of buildings opened on the open project, with the file
// added: the rows as the table shows them and as its export writes them.
struct TComparedRow {
    QString name;
    TLCAImpacts impacts;
    QString exported; // the name's cell of the exported table
};

QList<TComparedRow> CompareWith(TProgramEnvironment &env, const QString &file)
{
    TComparedBuildings window(&env.Form());
    window.Files = {file};
    window.bb__Add->click();
    const QString csv = env.UserFile(QStringLiteral("comparaison.csv"));
    QFile::remove(csv);
    window.SaveChooser = [&csv](const QString &, QString &name, int &kind) {
        name = csv;
        kind = 1;
        return true;
    };
    window.bbItemMat__ExportTable->click();
    QFile exported(csv);
    EXPECT_TRUE(exported.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(exported.readAll())
                                  .remove(QChar(0xFEFF))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QList<TComparedRow> rows;
    TBuildingsComparison &data = window.Data();
    for (int r = 0; r < data.kbmBuildings.RecordCount(); ++r) {
        TComparedRow row{data.ShownName(r), {}, lines.value(r + 1).section(QLatin1Char(';'), 0, 0)};
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            row.impacts[p] =
                data.kbmBuildings.RecordAt(r).AsFloat(QStringLiteral("imp") + QString::number(p));
        rows << row;
    }
    return rows;
}

double Tolerance(double v)
{
    return 1e-6 * std::max(1.0, std::abs(v));
}

QString NoteNaming(const QString &caption)
{
    return QStringLiteral("Sans les éléments non calculés : ") + caption;
}

} // namespace

// The sample as shipped: every element computed, nothing marked.
TEST(ElementComputed, TheSampleIsWholeEverywhere)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject &prj = *dmTormeli->project();
    const TBaseline base = SampleBaseline(prj);
    ASSERT_EQ(prj.LCABuilding.elements.size(), prj.ElementsCount());
    for (TPirdElem *e : prj.ElementsList()) {
        SCOPED_TRACE(qPrintable(e->caption()));
        EXPECT_FALSE(e->NotComputed().has_value());
        EXPECT_EQ(
            form.vtProject->Model()
                ->data(form.vtProject->FindTreeNode(e, pnkElement), TProjectTreeModel::StateImageIndexRole)
                .toInt(),
            -1);
        EXPECT_FALSE(RecordOf(prj.LCABuilding, e->GUId())->input.noImpactData);
    }
    const QList<TComparedRow> rows = CompareWith(env, env.UserFile(QStringLiteral("maison.pird")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name.toStdString(), "Projet courant");
    EXPECT_EQ(rows[1].name, env.UserFile(QStringLiteral("maison.pird"))) << qPrintable(rows[1].name);
    for (const TComparedRow &row : rows)
        EXPECT_EQ(row.exported.toStdString(), row.name.toStdString());
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        for (const TComparedRow &row : rows)
            EXPECT_NEAR(row.impacts[p], base.total[p], Tolerance(base.total[p]));
}

// Each element of the sample, each way: one answer everywhere.
TEST(ElementComputed, EveryViewOfTheProjectAgreesWithTheElementsAnswer)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenSample();
    const TBaseline base = SampleBaseline(*dmTormeli->project());
    QStringList captions;
    QList<bool> windows;
    for (TPirdElem *e : dmTormeli->project()->ElementsList()) {
        captions << e->caption();
        windows << (e->elemtype() == TPirdElemType::eltPirdWindow);
    }
    ASSERT_EQ(captions.size(), 7) << "the sample's five elements and two windows";
    const TKeptReportOptions kept;
    int cases = 0;

    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString &caption = captions[i];
        for (const TWay &way : kWays) {
            if (way.window != windows[i])
                continue;
            SCOPED_TRACE(qPrintable(caption + QStringLiteral(", ") + QString::fromLatin1(way.name)));
            ++cases;
            env.OpenSample();
            const QByteArray own = way.window ? QByteArray() : base.ids.at(caption);
            way.make(env, caption, own);
            if (HasFatalFailure())
                return;
            TPirdProject &prj = *dmTormeli->project();
            TPirdElem *lost = ElementNamed(prj, caption);
            ASSERT_NE(lost, nullptr);

            // The element's own answer, and every other element's.
            const std::optional<TPirdNotComputed> why = lost->NotComputed();
            ASSERT_TRUE(why.has_value());
            EXPECT_EQ(why->kind, way.kind);
            const QString reason = NotComputedReasonText(*why);
            for (TPirdElem *e : prj.ElementsList()) {
                if (e != lost) {
                    EXPECT_FALSE(e->NotComputed().has_value()) << qPrintable(e->caption());
                }
            }

            // The tree marks that element alone; the readiness panel says
            // why.
            TProjectTreeModel &tree = *form.vtProject->Model();
            for (TPirdElem *e : prj.ElementsList())
                EXPECT_EQ(tree.data(form.vtProject->FindTreeNode(e, pnkElement),
                                    TProjectTreeModel::StateImageIndexRole)
                              .toInt(),
                          e == lost ? 1 : -1)
                    << qPrintable(e->caption());
            Hover(form, lost);
            EXPECT_FALSE(form.htmlError->isHidden());
            EXPECT_EQ(form.htmlError->toPlainText().toStdString(),
                      (caption + QLatin1Char('\n') + reason).toStdString());

            // Its own page: the reason in red for an element, no figure in
            // its LCA tab.
            ASSERT_TRUE(form.SelectTreeNode(lost, pnkElement));
            if (way.window) {
                const QStandardItemModel &phases = *Results(form).WindowPage().gdWinLCANumModel;
                EXPECT_TRUE(WaitUntil([&] { return phases.index(5, 1).data().toString() == "-"; }, 5000))
                    << qPrintable(phases.index(5, 1).data().toString());
            } else {
                const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
                EXPECT_TRUE(WaitUntil([&] { return message.isVisible(); }, 5000));
                QTextDocument shown;
                shown.setHtml(message.text());
                EXPECT_EQ(shown.toPlainText().toStdString(), reason.toStdString());
                const QLabel &headline = *Results(form).ElementPage().laItem[0];
                EXPECT_TRUE(WaitUntil([&] { return headline.text().startsWith(QStringLiteral("- ")); }, 5000))
                    << qPrintable(headline.text());
            }

            // The building's records: the element with its reason, every
            // other one with its figures; the total less what the element
            // counted, and the calculation names it.
            ASSERT_TRUE(prj.CalcLCA(-1));
            const TLCABuilding &building = prj.LCABuilding;
            ASSERT_EQ(building.elements.size(), prj.ElementsCount());
            for (const TLCAElement &record : building.elements)
                EXPECT_EQ(record.input.noImpactData, record.id == lost->GUId())
                    << qPrintable(record.input.name);
            const TLCAElement *record = RecordOf(building, lost->GUId());
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->input.notComputed, way.kind);
            EXPECT_EQ(record->output.impTotal, TLCAImpacts());
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                EXPECT_NEAR(building.output.impTotal[p], base.total[p] - base.elements.at(caption)[p],
                            Tolerance(base.total[p]))
                    << p;
            EXPECT_TRUE(building.output.lcaError.contains(caption + QStringLiteral(": ") + reason))
                << qPrintable(building.output.lcaError);

            // The elements comparison: marked, no figure; its total says
            // it leaves the element out.
            const QString listed = caption + QStringLiteral(" – ") + way.mark(own);
            const QStringList row = ComparisonRow(form, caption);
            ASSERT_EQ(row.size(), 7) << qPrintable(row.join(QLatin1Char('|')));
            EXPECT_EQ(row[0].toStdString(), listed.toStdString());
            EXPECT_EQ(row.mid(3), (QStringList{"-", "-", "-", "-"}));
            const QLabel &footer = *Results(form).ElementsFolderPage().grdFooterElemsCalculate;
            EXPECT_EQ(footer.text().section(QLatin1Char('\n'), 1).toStdString(),
                      NoteNaming(caption).toStdString());

            // The LCA report: listed with its mark, named under the totals.
            const std::map<QString, QStringList> texts = PrintedTexts(PrintLCAReport(env));
            const QStringList notes = texts.count(QStringLiteral("meGlobNotComputed"))
                                          ? texts.at(QStringLiteral("meGlobNotComputed"))
                                          : QStringList();
            EXPECT_EQ(notes.join(QLatin1Char('|')).toStdString(), NoteNaming(caption).toStdString());
            bool rowPrinted = false;
            for (const auto &[view, printed] : texts)
                for (const QString &text : printed)
                    rowPrinted = rowPrinted || text.simplified() == listed;
            EXPECT_TRUE(rowPrinted) << "the report lists " << qPrintable(listed);

            // The comparison of buildings: the open project and the project
            // saved, each marked with the element, each with the totals of
            // the records.
            ASSERT_FALSE(SavedProjectBytes(form).isEmpty());
            const QString file = dmTormeli->GetCurrentFileName();
            const QList<TComparedRow> rows = CompareWith(env, file);
            ASSERT_EQ(rows.size(), 2);
            const QString mark =
                QStringLiteral(" (sans les éléments non calculés : ") + caption + QLatin1Char(')');
            EXPECT_EQ(rows[0].name.toStdString(), (QStringLiteral("Projet courant") + mark).toStdString());
            EXPECT_EQ(rows[1].name.toStdString(), (file + mark).toStdString());
            for (const TComparedRow &compared : rows)
                EXPECT_EQ(compared.exported.toStdString(), compared.name.toStdString());
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                for (const TComparedRow &compared : rows)
                    EXPECT_NEAR(compared.impacts[p], building.output.impTotal[p],
                                Tolerance(building.output.impTotal[p]))
                        << p;
        }
    }
    EXPECT_EQ(cases, 5 * 4 + 2);
    env.OpenSample();
}

// "Outils › Comparaison de bâtiments" right after the façades' construction
// was replaced shows the project as it is now, not as it was last computed.
TEST(ElementComputed, TheComparisonOfBuildingsShowsTheProjectAsItIsNow)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject &prj = *dmTormeli->project();
    TPirdItem *facade = ItemNamed(prj, QStringLiteral("Façades"));
    ASSERT_NE(facade, nullptr);
    // The building's page computes the project as it is.
    form.ac__PirdProjectLCA->trigger();
    const TLCAImpacts before = prj.LCABuilding.output.impTotal;

    // The basement walls' construction for the façades, through the
    // element page and the constructions browser.
    const QString basement = ItemNamed(prj, QStringLiteral("Murs du sous-sol"))->ConsOrVariationId();
    ASSERT_TRUE(ReplaceThroughBrowser(form, facade, [&basement](const TMatDBRec &rec) {
        return !rec.IsCatalogue() && rec.mat->id.compare(basement, Qt::CaseInsensitive) == 0;
    })) << "the browser did not offer the basement walls' construction";
    ASSERT_EQ(facade->ConsOrVariationId(), basement);

    // Opened at once from the menu.
    QList<TLCAImpacts> shown;
    QStringList names;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<TfmBuildingsCompare *>(QApplication::activeModalWidget());
        if (!window || !shown.isEmpty())
            return;
        TBuildingsComparison &data = window->Data();
        for (int r = 0; r < data.kbmBuildings.RecordCount(); ++r) {
            TLCAImpacts impacts;
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                impacts[p] =
                    data.kbmBuildings.RecordAt(r).AsFloat(QStringLiteral("imp") + QString::number(p));
            shown << impacts;
            names << data.ShownName(r);
        }
        window->close();
    });
    poll.start();
    form.ac__BuildingsCompare->trigger();
    poll.stop();
    ASSERT_EQ(shown.size(), 1) << "the comparison did not come";
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), "Projet courant");

    ASSERT_TRUE(prj.CalcLCA(-1));
    const TLCAImpacts now = prj.LCABuilding.output.impTotal;
    EXPECT_GT(std::abs(now[IndPosFirst] - before[IndPosFirst]), Tolerance(before[IndPosFirst]))
        << "the replacement changes the building's figures";
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_NEAR(shown[0][p], now[p], Tolerance(now[p])) << p;
    env.OpenSample();
}

// "Modifier la construction associée à cet élément" on an element that has
// no construction of its own, and "Imprimer" on one that has nothing to
// report, say why instead of doing nothing.
TEST(ElementComputed, CommandsThatCannotActOnTheElementSayWhy)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QByteArray own =
        ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"))->ConsOrVariationId().toLatin1();
    const QString noEdit =
        QStringLiteral("La construction de l'élément \"Façades\" ne peut pas être modifiée.\n");
    const QString noPrint = QStringLiteral("Le rapport de l'élément \"Façades\" ne peut pas être imprimé.\n");
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
        bool printed; // the element has a report of its own
    } cases[] = {
        {"no construction chosen", WithElementId(own, QByteArray()),
         QStringLiteral("Aucune construction n'est choisie"), false},
        {"an entry found nowhere", WithElementId(own, "0BADC0DE"),
         QStringLiteral("Donnée de bibliothèque introuvable : \"0BADC0DE\""), false},
        {"a simple material", WithElementId(own, kBrick),
         QStringLiteral(
             "L'entrée de bibliothèque \"Brique en terre cuite\" n'est ni une construction ni un produit"),
         false},
        {"a catalogue product", WithElementId(own, UndeclaredVariationId()),
         QStringLiteral("Il contient un produit de fabricant, qui n'a pas de construction à modifier."),
         true},
    };
    TElementPage &page = *EditingPages(form).ElementPage;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env.OpenProject(QStringLiteral("maison-facades.pird"), c.bytes);
        TPirdItem *facade = ItemNamed(*dmTormeli->project(), QStringLiteral("Façades"));
        ASSERT_NE(facade, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(facade, pnkElement));
        ASSERT_TRUE(WaitUntil([&] { return page.bb__EditLinkedConstruction->isVisible(); }, 5000));
        form.Messages.clear();
        page.bb__EditLinkedConstruction->click();
        EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), (noEdit + c.reason).toStdString());
        if (!c.printed) {
            form.Messages.clear();
            page.bbItemPrint->click();
            EXPECT_EQ(form.Messages.join(QLatin1Char('|')).toStdString(), (noPrint + c.reason).toStdString());
        }
    }
    env.OpenSample();
}
