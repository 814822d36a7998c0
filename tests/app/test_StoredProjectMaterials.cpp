// What a project file holds of its own library is kept as it stands. The
// sample opened with one of its roof's materials stored with a conductivity
// of 0, or with a value of its own library outside what a field takes: the
// project opens without a word, every element keeps its construction, the
// roof of λ 0 is named not computed with its material on the readiness panel
// and its page, in each language, and the first save writes back every entry
// the file held, as it held it.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace
{

// The sample's roof and the wood fibre board that only it uses.
const QByteArray kRoofConstruction = "5A1EC000-0000-4000-8000-000000000002";
const QByteArray kWoodFibre = "5A1E0000-0000-4000-8000-000000000007";
const QByteArray &kWoodFibreLayer = SampleWoodFibreLayer;
const QByteArray &kWoodFibreValues = SampleWoodFibreValues;

// The entries of a project file's MATERIALS block, in file order: each
// one's id and its entry line.
QList<QPair<QByteArray, QByteArray>> MaterialEntries(const QByteArray &file)
{
    QList<QPair<QByteArray, QByteArray>> entries;
    const QList<QByteArray> lines = file.split('\n');
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!inside) {
            inside = line == "BEGIN MATERIALS";
            continue;
        }
        // The block's own END stands at the line's start, its entries' are
        // indented.
        if (line == "END" && lines[i].startsWith("END"))
            break;
        if (line.startsWith("BEGIN ") && i + 1 < lines.size())
            entries.append({line.mid(6), lines[i + 1].trimmed()});
    }
    return entries;
}

QByteArray EntryLine(const QList<QPair<QByteArray, QByteArray>> &entries, const QByteArray &id)
{
    for (const auto &[entryId, line] : entries)
        if (entryId == id)
            return line;
    return QByteArray();
}

// The entries' ids, one a line.
std::string Ids(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray ids;
    for (const auto &entry : entries)
        ids += entry.first + '\n';
    return ids.toStdString();
}

QString Plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Opens the file and checks it twice, as written and as saved: the project
// opens without a word, the roof keeps its construction and alone is named
// not computed, for the kind of reason given; `shown` checks what the
// program shows of it; the first save writes back every entry the file
// held, the roof's construction still naming the layer given.
void ExpectTheRoofKeptThroughASave(const QString &fileName, const QByteArray &bytes, TLCANotComputed kind,
                                   const QByteArray &roofLayer, const std::function<void(TPirdItem &)> &shown,
                                   TPirdCalc calc = TPirdCalc::pcLCA)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QList<QPair<QByteArray, QByteArray>> read = MaterialEntries(bytes);
    form.Messages.clear();
    env.OpenProject(fileName, bytes);
    const QString file = dmTormeli->GetCurrentFileName();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "as written" : "as saved");
        EXPECT_TRUE(form.Messages.isEmpty()) << qPrintable(form.Messages.join(QLatin1Char('\n')));
        TPirdProject &prj = *dmTormeli->project();
        TPirdItem *roof = ItemNamed(prj, QStringLiteral("Toiture"));
        ASSERT_NE(roof, nullptr);
        EXPECT_EQ(roof->ConsOrVariationId().toLatin1(), kRoofConstruction);
        for (TPirdElem *e : prj.ElementsList()) {
            SCOPED_TRACE(qPrintable(e->caption()));
            const std::optional<TPirdNotComputed> why = e->NotComputedFor(calc);
            EXPECT_EQ(why.has_value(), e == roof);
            if (why) {
                EXPECT_EQ(why->kind, kind);
            }
        }
        shown(*roof);

        const QByteArray saved = SavedProjectBytes(form);
        ASSERT_FALSE(saved.isEmpty());
        const QList<QPair<QByteArray, QByteArray>> written = MaterialEntries(saved);
        EXPECT_EQ(Ids(written), Ids(read));
        EXPECT_TRUE(EntryLine(written, kRoofConstruction).contains(roofLayer))
            << EntryLine(written, kRoofConstruction).toStdString();

        form.Messages.clear();
        env.OpenFile(file);
    }
    env.OpenSample();
}

} // namespace

// The roof's wood fibre board stored with λ 0, the project with building
// physics: no message, no entry lost; the roof's physics is named not
// computed for it on the panel and its page, in each language, with no U in
// the tree; the other elements are computed. Saved and opened again, the
// file holds every entry it held, the board still with its λ 0, and the
// roof says the same.
TEST(StoredProjectMaterials, AMaterialOfConductivityZeroIsKeptAndItsElementNamedNotComputed)
{
    TScriptedMainForm &form = TProgramEnvironment::Instance().Form();
    QByteArray bytes = SampleWithWoodFibreOfLambdaZero();
    ASSERT_EQ(bytes.count("  mode             = 1\r\n"), 1);
    bytes.replace("  mode             = 1\r\n", "  mode             = 2\r\n");
    ASSERT_EQ(MaterialEntries(bytes).size(), 16);
    const QString roofName = QStringLiteral("Toiture");
    const std::array<QString, 4> reasons = {
        QStringLiteral("Physique du bâtiment : Le matériau \"Panneau de fibres de bois isolant\" a une "
                       "conductivité de 0"),
        QStringLiteral("Bauphysik: Das Material \"Panneau de fibres de bois isolant\" hat eine "
                       "Wärmeleitfähigkeit von 0"),
        QStringLiteral(
            "Building physics: The material \"Panneau de fibres de bois isolant\" has a conductivity of 0"),
        QStringLiteral("Fisica della costruzione: Il materiale \"Panneau de fibres de bois isolant\" ha una "
                       "conduttività di 0")};

    ExpectTheRoofKeptThroughASave(
        QStringLiteral("maison-lambda-0.pird"), bytes, TLCANotComputed::lncZeroConductivity, kWoodFibreLayer,
        [&](TPirdItem &roof) {
            EXPECT_EQ(form.vtProject->Model()
                          ->data(form.vtProject->FindTreeNode(&roof, pnkElement).siblingAtColumn(1),
                                 Qt::DisplayRole)
                          .toString()
                          .toStdString(),
                      "---");
            for (int lang = 0; lang < 4; ++lang) {
                SCOPED_TRACE(lang);
                ASSERT_TRUE(SwitchProgramLanguage(form, lang));
                const QString &reason = reasons[std::size_t(lang)];
                PickNode(form, &roof);
                EXPECT_TRUE(form.htmlError->isVisibleTo(&form));
                EXPECT_EQ(form.htmlError->toPlainText().toStdString(),
                          (roofName + QLatin1Char('\n') + reason).toStdString());
                ASSERT_TRUE(form.SelectTreeNode(&roof, pnkElement));
                const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
                EXPECT_TRUE(
                    WaitUntil([&] { return message.isVisible() && Plain(message.text()) == reason; }, 5000))
                    << qPrintable(Plain(message.text()));
            }
            ASSERT_TRUE(SwitchProgramLanguage(form, 0));
        },
        TPirdCalc::pcPhysics);
}

// The roof's wood fibre board missing from the file and from every
// library, its layer left in the roof's construction: the project opens
// without a word, the roof keeps its construction and is named not
// computed for the layer, and the first save writes back every entry the
// file held, the roof's construction with it. So again from the saved file.
TEST(StoredProjectMaterials, AConstructionWhoseMaterialIsFoundNowhereIsKeptAndWrittenBack)
{
    const QByteArray nowhere = "5A1E1000-0000-4000-8000-0000000FFFFF";
    QByteArray bytes = SampleBytes();
    const qsizetype block = bytes.indexOf("  BEGIN " + kWoodFibre);
    ASSERT_GE(block, 0);
    bytes.remove(block, bytes.indexOf("  END\r\n", block) + 7 - block);
    ASSERT_EQ(bytes.count("@" + kWoodFibreLayer + "("), 1);
    bytes.replace("@" + kWoodFibreLayer + "(", "@" + nowhere + "(");
    ASSERT_EQ(MaterialEntries(bytes).size(), 15);

    ExpectTheRoofKeptThroughASave(QStringLiteral("maison-materiau-introuvable.pird"), bytes,
                                  TLCANotComputed::lncMissingMaterial, nowhere, [&](TPirdItem &roof) {
                                      const std::optional<TPirdNotComputed> why = roof.NotComputed();
                                      ASSERT_TRUE(why.has_value());
                                      EXPECT_EQ(why->detail.toLatin1(), nowhere);
                                  });
}

// A value of the project's own library outside the range its field takes,
// on the wood fibre board or on its layer of the roof: the project opens
// without a word, every element keeps its construction and is computed, and
// the first save writes back every entry, the value as the file held it.
TEST(StoredProjectMaterials, AValueOutsideItsRangeKeepsEveryEntryAndEveryElementsConstruction)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const QByteArray roofLayer = "$0.06@" + kWoodFibreLayer;
    const auto roofLayerOf = [&](const QByteArray &thickness) {
        QByteArray bytes = SampleBytes();
        EXPECT_EQ(bytes.count(roofLayer), 1) << "the roof's wood fibre layer";
        return bytes.replace(roofLayer, "$" + thickness + "@" + kWoodFibreLayer);
    };
    const QByteArray thermal =
        "<thermal lambda_value=\"0.045\" mu_min=\"5\" mu_max=\"5\" therm_capa=\"0.58\"/>";
    const struct {
        const char *name;
        QByteArray bytes;
        QByteArray entry, saved; // the saved entry and what it holds of the value
    } cases[] = {
        {"a conductivity beyond",
         SampleWithWoodFibre("<thermal lambda_value=\"600\" mu_min=\"5\" mu_max=\"5\" therm_capa=\"0.58\"/>"
                             "<physical density=\"160\"/>"),
         kWoodFibre, "lambda_value=\"600\""},
        {"a mu below 1",
         SampleWithWoodFibre(
             "<thermal lambda_value=\"0.045\" mu_min=\"0.5\" mu_max=\"0.5\" therm_capa=\"0.58\"/>"
             "<physical density=\"160\"/>"),
         kWoodFibre, "mu_min=\"0.5\" mu_max=\"0.5\""},
        {"a heat capacity beyond",
         SampleWithWoodFibre("<thermal lambda_value=\"0.045\" mu_min=\"5\" mu_max=\"5\" therm_capa=\"6\"/>"
                             "<physical density=\"160\"/>"),
         kWoodFibre, "therm_capa=\"6\""},
        {"a density beyond", SampleWithWoodFibre(thermal + "<physical density=\"30000\"/>"), kWoodFibre,
         "density=\"30000\""},
        {"an emissivity above 1", SampleWithWoodFibre(kWoodFibreValues + "<other Rademissivity=\"1.5\"/>"),
         kWoodFibre, "Rademissivity=\"1.5\""},
        {"a layer 0.05 mm thick", roofLayerOf("0.00005"), kRoofConstruction, "$5E-5@" + kWoodFibreLayer},
        {"a layer 6 m thick", roofLayerOf("6"), kRoofConstruction, "$6@" + kWoodFibreLayer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPair<QByteArray, QByteArray>> read = MaterialEntries(c.bytes);
        ASSERT_EQ(read.size(), 16);
        form.Messages.clear();
        env.OpenProject(QStringLiteral("maison-hors-plage.pird"), c.bytes);
        EXPECT_TRUE(form.Messages.isEmpty()) << qPrintable(form.Messages.join(QLatin1Char('\n')));
        for (TPirdElem *e : dmTormeli->project()->ElementsList()) {
            SCOPED_TRACE(qPrintable(e->caption()));
            const std::optional<TPirdNotComputed> why = e->NotComputed();
            EXPECT_FALSE(why.has_value()) << qPrintable(NotComputedReasonText(*why));
        }
        const QByteArray saved = SavedProjectBytes(form);
        ASSERT_FALSE(saved.isEmpty());
        const QList<QPair<QByteArray, QByteArray>> written = MaterialEntries(saved);
        EXPECT_EQ(Ids(written), Ids(read));
        EXPECT_TRUE(EntryLine(written, c.entry).contains(c.saved))
            << EntryLine(written, c.entry).toStdString();
    }
    env.OpenSample();
}
