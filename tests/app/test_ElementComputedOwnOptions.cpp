// Whether an element is computed is answered for the building it belongs
// to: a file compared beside the open project is filled and checked with
// its own lifespans, options and modes, and leaves the open project's own
// tables as they were. The readiness panel below the tree is about the node
// selected, by the keyboard as by the mouse, and never moves the tree under
// the pointer; the answer it and the tree give follows each change at once.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"

#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace
{

const QByteArray kRoofId = "5A1EC000-0000-4000-8000-000000000002";
const QByteArray kCodedRoofId = "5A1EC000-0000-4000-8000-0000000000F2";

// The sample with the roof built of a copy of its construction whose glass
// wool carries the code of the whole roof group ("F"), a code that exists
// and names no lifespan, and no lifespan of its own. Under the lifespans of
// the codes the roof is not computed; under the other method it is.
QByteArray WithCodedRoof(QByteArray bytes)
{
    const QByteArray begin = "  BEGIN " + kRoofId + "\r\n";
    const qsizetype at = bytes.indexOf(begin);
    const qsizetype end = bytes.indexOf("  END\r\n", at) + 7;
    EXPECT_GT(at, 0) << "the sample's roof construction";
    QByteArray entry = bytes.mid(at, end - at);
    entry.replace(kRoofId, kCodedRoofId);
    const QByteArray glassWool = "5A1E1000-0000-4000-8000-000000000006(I0r0f0d0t0|M0);";
    EXPECT_EQ(entry.count(glassWool), 1);
    const QByteArray ownLifespan = "40$0.24@" + glassWool;
    EXPECT_EQ(entry.count(ownLifespan), 1);
    entry.replace(ownLifespan, "0$0.24@5A1E1000-0000-4000-8000-000000000006(I0r0f0d0t0|M0)F;");
    bytes.insert(end, entry);
    const QByteArray bound = "BTKId              = " + kRoofId + "\r\n";
    EXPECT_EQ(bytes.count(bound), 1);
    bytes.replace(bound, "BTKId              = " + kCodedRoofId + "\r\n");
    return bytes;
}

// A key line added to the project's keys.
QByteArray WithProjectKey(QByteArray bytes, const QByteArray &line)
{
    const QByteArray after = "  dataVersion      = 11\r\n";
    EXPECT_EQ(bytes.count(after), 1);
    bytes.replace(after, after + line + "\r\n");
    return bytes;
}

QByteArray UnderCodesLifespans(const QByteArray &bytes)
{
    return WithProjectKey(bytes, "  lifespanmode     = " +
                                     LCALifespanModeGUIDs[TLCALifespanMode::lcaLifespanModeEccc].toLatin1());
}

QByteArray InMode(QByteArray bytes, int mode)
{
    const QByteArray line = "  mode             = 1\r\n";
    EXPECT_EQ(bytes.count(line), 1);
    bytes.replace(line, "  mode             = " + QByteArray::number(mode) + "\r\n");
    return bytes;
}

// What a file gives opened on its own: its total and the elements it
// leaves out.
struct TAlone {
    TLCAImpacts total;
    QStringList left;
};

TAlone OpenedAlone(TProgramEnvironment &env, const QString &name, const QByteArray &bytes)
{
    env.OpenProject(name, bytes);
    TPirdProject &prj = *dmTormeli->project();
    EXPECT_TRUE(prj.CalcLCA(-1)) << qPrintable(prj.LCABuilding.output.lcaError);
    TAlone alone{prj.LCABuilding.output.impTotal, {}};
    for (const TLCAElement &record : prj.LCABuilding.elements)
        if (record.input.noImpactData)
            alone.left << record.input.name;
    return alone;
}

QString Mark(const QStringList &left)
{
    return left.isEmpty() ? QString()
                          : QStringLiteral(" (sans les éléments non calculés : ") +
                                left.join(QStringLiteral(", ")) + QLatin1Char(')');
}

TPirdElem *LastElementNode(TScriptedMainForm &form)
{
    TProjectTree &tree = *form.vtProject;
    const QModelIndex folder = tree.FindTreeNode(nullptr, pnkElementsFolder);
    const int count = tree.Model()->rowCount(folder);
    return count > 0 ? tree.Model()->NodeData(tree.Model()->index(count - 1, 0, folder)).Element : nullptr;
}

} // namespace

// "Comparaison de bâtiments" gives a file the total and the marks it has
// opened on its own, whatever the open project's lifespans or modes: a roof
// the file does not compute is marked and counts nothing, a roof it
// computes counts.
TEST(ElementComputed, AComparedFileIsComputedWithItsOwnLifespansAndModes)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const QByteArray coded = WithCodedRoof(SampleBytes());
    const QString byCodes = QStringLiteral("maison-toiture-codee-eccc.pird");
    const QString byOther = QStringLiteral("maison-toiture-codee.pird");

    // Each file on its own: under the codes' lifespans the roof is left
    // out, under the other method it counts.
    const TAlone aloneByCodes = OpenedAlone(env, byCodes, UnderCodesLifespans(coded));
    const std::optional<TPirdNotComputed> why =
        ElementNamed(*dmTormeli->project(), QStringLiteral("Toiture"))->NotComputed();
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncNoLifespan);
    ASSERT_EQ(aloneByCodes.left, QStringList{QStringLiteral("Toiture")});
    const TAlone aloneByOther = OpenedAlone(env, byOther, coded);
    ASSERT_TRUE(aloneByOther.left.isEmpty()) << qPrintable(aloneByOther.left.join(QLatin1Char(',')));
    ASSERT_GT(aloneByOther.total[IndPosFirst] - aloneByCodes.total[IndPosFirst],
              Tolerance(aloneByOther.total[IndPosFirst]))
        << "the roof counts under the other method only";

    const struct {
        const char *name;
        QString open;     // the file of the open project
        QByteArray bytes; // its bytes
        QString compared;
        const TAlone &alone;
    } cases[] = {
        {"the file under the codes' lifespans, the open project under the other method",
         QStringLiteral("maison.pird"), SampleBytes(), byCodes, aloneByCodes},
        {"the file under the other method, the open project under the codes' lifespans",
         QStringLiteral("maison-eccc.pird"), UnderCodesLifespans(SampleBytes()), byOther, aloneByOther},
        {"the open project without LCA (building physics only)", QStringLiteral("maison-physique.pird"),
         InMode(SampleBytes(), 0), byCodes, aloneByCodes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env.OpenProject(c.open, c.bytes);
        const QString file = env.UserFile(c.compared);
        const QList<TComparedRow> rows = CompareWith(env, file);
        ASSERT_EQ(rows.size(), 2);
        const TComparedRow &row = rows[1];
        EXPECT_EQ(row.name.toStdString(), (file + Mark(c.alone.left)).toStdString());
        EXPECT_EQ(row.exported.toStdString(), row.name.toStdString());
        EXPECT_EQ(row.left, c.alone.left);
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            EXPECT_NEAR(row.impacts[p], c.alone.total[p], Tolerance(c.alone.total[p])) << p;
    }
    env.OpenSample();
}

// The open project keeps its own transport legs through a comparison: the
// file compared brings its own for its calculation, and the open project's
// next save writes the open project's.
TEST(ElementComputed, AComparisonLeavesTheOpenProjectsTransportLegs)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const QByteArray own = "{3EAFD59E-8A41-7FA9-D777-C308926B129E};{B1};1;25;0|";
    const QByteArray other = "{A995CBA5-1D62-3C50-F6BB-CE3C521B0206};{B2};2;140;0|";
    const QString compared = QStringLiteral("maison-autres-transports.pird");
    WriteFile(env.UserFile(compared), WithProjectKey(SampleBytes(), "  transport        = " + other));
    env.OpenProject(QStringLiteral("maison-transports.pird"),
                    WithProjectKey(SampleBytes(), "  transport        = " + own));
    const QByteArray before = ProjectBytes();
    ASSERT_TRUE(before.contains(own)) << before.constData();

    ASSERT_EQ(CompareWith(env, env.UserFile(compared)).size(), 2);
    const QByteArray after = ProjectBytes();
    EXPECT_TRUE(after.contains(own));
    EXPECT_FALSE(after.contains(other));
    EXPECT_EQ(after, before);
    env.OpenSample();
}

// The panel is about the node selected: picked with the keyboard as with
// the mouse, whatever node the pointer rests on.
TEST(ElementComputed, TheReadinessPanelIsAboutTheNodeSelectedWithTheKeyboard)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    env.OpenProject(QStringLiteral("maison-toiture-codee-eccc.pird"),
                    UnderCodesLifespans(WithCodedRoof(SampleBytes())));
    TPirdProject &prj = *dmTormeli->project();
    TPirdElem *roof = ElementNamed(prj, QStringLiteral("Toiture"));
    TPirdElem *facades = ElementNamed(prj, QStringLiteral("Façades"));
    ASSERT_TRUE(roof && facades);
    const std::optional<TPirdNotComputed> why = roof->NotComputed();
    ASSERT_TRUE(why.has_value());
    QTextBrowser &panel = *form.htmlError;
    TProjectTree &tree = *form.vtProject;

    // Opened: the project node is selected, the panel is about the project.
    ASSERT_EQ(form.GetFocusedElement(false), &prj);
    ASSERT_FALSE(panel.isHidden());
    const QString aboutProject = panel.toPlainText();
    EXPECT_TRUE(aboutProject.startsWith(prj.caption() + QLatin1Char('\n'))) << qPrintable(aboutProject);
    EXPECT_TRUE(aboutProject.contains(QStringLiteral("Toiture"))) << qPrintable(aboutProject);
    // The pointer resting on another node changes nothing.
    ASSERT_TRUE(Hover(form, roof));
    EXPECT_EQ(panel.toPlainText(), aboutProject);

    // Down the tree with the keyboard to the roof, then to the next node.
    tree.setFocus();
    for (int i = 0; i < 20 && form.GetFocusedElement(false) != roof; ++i)
        QTest::keyClick(&tree, Qt::Key_Down);
    ASSERT_EQ(form.GetFocusedElement(false), roof);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.toPlainText().toStdString(),
              (roof->caption() + QLatin1Char('\n') + NotComputedReasonText(*why)).toStdString());
    QTest::keyClick(&tree, Qt::Key_Down);
    TPirdElem *next = form.GetFocusedElement(false);
    ASSERT_TRUE(next && next != roof);
    ASSERT_FALSE(next->NotComputed().has_value()) << qPrintable(next->caption());
    EXPECT_TRUE(panel.isHidden()) << qPrintable(panel.toPlainText());

    // Back up to the roof.
    QTest::keyClick(&tree, Qt::Key_Up);
    ASSERT_EQ(form.GetFocusedElement(false), roof);
    EXPECT_TRUE(panel.toPlainText().startsWith(roof->caption() + QLatin1Char('\n')));
    env.OpenSample();
}

// A folder selected after an element that is not computed, clicked or
// reached with the keyboard, says nothing of that element, nor once that
// element changes while the folder is selected.
TEST(ElementComputed, AFolderSelectedAfterAnElementSaysNothingOfIt)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    env.OpenProject(QStringLiteral("maison-toiture-codee-eccc.pird"),
                    UnderCodesLifespans(WithCodedRoof(SampleBytes())));
    TPirdElem *roof = ElementNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputed().has_value());
    QTextBrowser &panel = *form.htmlError;
    TProjectTree &tree = *form.vtProject;
    const auto saysOfRoof = [&] {
        return !panel.isHidden() && panel.toPlainText().contains(roof->caption());
    };
    const struct {
        const char *name;
        int folder;
        bool mouse;
    } ways[] = {
        {"the elements folder clicked", pnkElementsFolder, true},
        {"the elements folder reached with the keyboard", pnkElementsFolder, false},
        {"the installations folder clicked", pnkTechnicalFolder, true},
        {"the installations folder reached with the keyboard", pnkTechnicalFolder, false},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        const QModelIndex folder = tree.FindTreeNode(nullptr, way.folder);
        if (!folder.isValid() && way.folder == pnkTechnicalFolder)
            continue;
        ASSERT_TRUE(folder.isValid());
        PickNode(form, roof);
        ASSERT_TRUE(saysOfRoof()) << qPrintable(panel.toPlainText());
        if (way.mouse) {
            tree.scrollTo(folder);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree.visualRect(folder).center());
        } else {
            tree.setFocus();
            for (int i = 0; i < 40 && tree.currentIndex() != folder; ++i)
                QTest::keyClick(&tree, Qt::Key_Up);
        }
        ASSERT_EQ(tree.currentIndex(), folder);
        EXPECT_EQ(form.GetFocusedNodeKind(), way.folder);
        EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());
        // The roof changes while the folder is selected, as a change of its
        // model reaches the tree.
        tree.UpdateInspectorNode(roof, false);
        EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());
    }
    env.OpenSample();
}

// With the pointer resting on the last node of a long tree, the first click
// opens it, and the node stays under the pointer once its panel shows.
TEST(ElementComputed, TheFirstClickOnTheLastNodeOfALongTreeOpensIt)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    // Forty more roofs, and the windows (the last nodes) without area.
    QByteArray bytes = SampleBytes();
    const qsizetype roofAt = bytes.indexOf("    BEGIN PIRDITEM\r\n      name               = Toiture\r\n");
    const qsizetype roofEnd = bytes.indexOf("    END\r\n", roofAt) + 9;
    ASSERT_GT(roofAt, 0);
    const QByteArray roofBlock = bytes.mid(roofAt, roofEnd - roofAt);
    QByteArray roofs;
    for (int i = 1; i <= 40; ++i)
        roofs +=
            QByteArray(roofBlock).replace("= Toiture\r\n", "= Toiture " + QByteArray::number(i) + "\r\n");
    bytes.insert(roofEnd, roofs);
    int windows = 0;
    for (qsizetype w = bytes.indexOf("  BEGIN PIRDWindow\r\n"); w >= 0;
         w = bytes.indexOf("  BEGIN PIRDWindow\r\n", w + 1)) {
        const QByteArray key = "\r\n    area               = ";
        const qsizetype value = bytes.indexOf(key, w) + key.size();
        bytes.replace(value, bytes.indexOf("\r\n", value) - value, "0");
        ++windows;
    }
    ASSERT_EQ(windows, 2);
    env.OpenProject(QStringLiteral("maison-longue.pird"), bytes);
    TPirdElem *last = LastElementNode(form);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->elemtype(), TPirdElemType::eltPirdWindow);
    ASSERT_TRUE(last->NotComputed().has_value());
    TProjectTree &tree = *form.vtProject;
    QTextBrowser &panel = *form.htmlError;

    // The pointer on a ready node first, which is picked: nothing to say.
    PickNode(form, ElementNamed(*dmTormeli->project(), QStringLiteral("Façades")));
    ASSERT_TRUE(panel.isHidden());
    WaitUntilDrawn(form);
    // Then on the last node, scrolled to the foot of the tree, and left
    // there.
    const QModelIndex node = tree.FindTreeNode(last, pnkElement);
    tree.scrollTo(node);
    const QPoint at = tree.visualRect(node).center();
    const auto underPointer = [&] {
        return tree.viewport()->rect().contains(at) && tree.indexAt(at) == node;
    };
    ASSERT_TRUE(underPointer());
    ASSERT_GT(at.y(), tree.viewport()->height() - 60) << "the last node at the foot of the tree";
    QTest::mouseMove(tree.viewport(), at);
    WaitUntilDrawn(form);
    EXPECT_TRUE(underPointer()) << "the node moved away from under the pointer";

    // The first click opens it; it stays under the pointer.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(form.GetFocusedElement(false), last);
    EXPECT_EQ(form.ActiveInfoSheet(), form.tsWindow);
    WaitUntilDrawn(form);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_TRUE(panel.toPlainText().startsWith(last->caption() + QLatin1Char('\n')))
        << qPrintable(panel.toPlainText());
    EXPECT_TRUE(underPointer()) << "the node moved away from under the pointer";
    env.OpenSample();
}

// The answer the tree and the panel give follows each change at once: an
// element made not computed on its page and computed again, the lifespans'
// method switched and back.
TEST(ElementComputed, TheTreeAndThePanelFollowEachChangeAtOnce)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    env.OpenProject(QStringLiteral("maison-toiture-codee.pird"), WithCodedRoof(SampleBytes()));
    TPirdProject &prj = *dmTormeli->project();
    TPirdItem *facades = ItemNamed(prj, QStringLiteral("Façades"));
    TPirdElem *roof = ElementNamed(prj, QStringLiteral("Toiture"));
    ASSERT_TRUE(facades && roof);
    TProjectTreeModel &model = *form.vtProject->Model();
    const auto marked = [&](TPirdElem *e) {
        return model.data(form.vtProject->FindTreeNode(e, pnkElement), TProjectTreeModel::StateImageIndexRole)
                   .toInt() == 1;
    };
    QTextBrowser &panel = *form.htmlError;
    ASSERT_FALSE(marked(facades));
    ASSERT_FALSE(marked(roof));

    // The façades' area taken away on their page, then given back.
    PickNode(form, facades);
    ASSERT_TRUE(panel.isHidden());
    TNumericEdit *area = EditingPages(form).ElementPage->edItemArea;
    ASSERT_TRUE(WaitUntil([&] { return area->isVisible(); }, 5000));
    const QString given = area->text();
    area->setFocus();
    TypeOver(area, QStringLiteral("0"));
    QTest::keyClick(area, Qt::Key_Return);
    ASSERT_EQ(facades->area, 0);
    EXPECT_TRUE(marked(facades));
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.toPlainText().toStdString(),
              (facades->caption() + QStringLiteral("\nLa surface doit être supérieure à 0")).toStdString());
    TypeOver(area, given);
    QTest::keyClick(area, Qt::Key_Return);
    ASSERT_GT(facades->area, 0);
    EXPECT_FALSE(marked(facades));
    EXPECT_TRUE(panel.isHidden()) << qPrintable(panel.toPlainText());

    // The codes' lifespans: the roof's glass wool has none.
    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeEccc);
    EXPECT_TRUE(marked(roof));
    EXPECT_FALSE(marked(facades));
    EXPECT_TRUE(panel.toPlainText().contains(roof->caption())) << qPrintable(panel.toPlainText());
    PickNode(form, roof);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_TRUE(panel.toPlainText().startsWith(roof->caption() + QLatin1Char('\n')))
        << qPrintable(panel.toPlainText());
    // And back.
    ChooseLifespanMode(form, TLCALifespanMode::lcaLifespanModeOld);
    EXPECT_FALSE(marked(roof));
    PickNode(form, roof);
    EXPECT_TRUE(panel.isHidden()) << qPrintable(panel.toPlainText());
    env.OpenSample();
}
