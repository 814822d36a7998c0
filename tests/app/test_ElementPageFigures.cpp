// The element page shows the figures of what is on it now: right after a
// situation is added or edited with the page's own buttons, or the element
// type changed, its U value, dynamic values, condensation verdict and the
// building-physics report beside them are those a fresh look at the
// element shows, as when another node was picked and this one again. And
// the construction report prints the U value the page shows: both round
// the exact value once.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"
#include "SampleFiles.h"

#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"

#include "common/HostSlot.h"
#include "common/StrUtils.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Construction.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

TResultsPages &Results(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results());
}

TPirdItem *ItemNamed(const QString &name)
{
    TPirdProject *p = dmTormeli->project();
    for (int i = 0; p && i < p->ElementsCount(); ++i)
        if (auto *item = dynamic_cast<TPirdItem *>(p->ElementsList().at(i)); item && item->caption() == name)
            return item;
    return nullptr;
}

// The number in front of the unit, as the page or the report writes it,
// read back with either decimal separator.
double Figure(const QString &text)
{
    QString number = text.section(QLatin1Char(' '), 0, 0);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : std::nan("");
}

// What the element page shows of an element's building physics: the
// figures beside the tabs and the U value and surface resistances of the
// report on "Physique du bâtiment".
struct TShownPhysics {
    QString U, UDyn, Capacity, Glaser, PrintedU, PrintedRsi, PrintedRse;
    bool operator==(const TShownPhysics &) const = default;
};

void PrintTo(const TShownPhysics &s, std::ostream *os)
{
    *os << "U " << s.U.toStdString() << ", dynamic " << s.UDyn.toStdString() << ", capacity "
        << s.Capacity.toStdString() << ", condensation " << s.Glaser.toStdString() << ", printed U "
        << s.PrintedU.toStdString() << ", " << s.PrintedRsi.toStdString() << ", "
        << s.PrintedRse.toStdString();
}

// The physics the page shows once the report preview it asked for is
// drawn; a failure of the test when the preview never comes.
TShownPhysics Shown(TScriptedMainForm &form)
{
    TElementReportPreviewer &previewer = Results(form).ElementReportPreviewer();
    EXPECT_TRUE(WaitUntil([&] { return !previewer.Timer().isActive(); }, 5000)) << "the preview never came";
    const TElementLCAPage &page = Results(form).ElementPage();
    const TReportDocument &report = previewer.Composite();
    const auto first = [&report](const char *view) {
        const QStringList texts = ViewTexts(report, QString::fromLatin1(view));
        return texts.isEmpty() ? QString() : texts.first();
    };
    return {page.laValUStatic->text(),
            page.laValUDynamic->text(),
            page.laCapTherm->text(),
            page.laGlaserEval->text(),
            first("meUValue"),
            first("meRsi"),
            first("meRse")};
}

// What a fresh look at the element shows: its page filled again, the
// report preview built again at once.
TShownPhysics Fresh(TScriptedMainForm &form, TPirdItem *item)
{
    form.Results().RefreshElementPage(form, item);
    Results(form).ElementReportPreviewer().UpdateElementReportPreview(item);
    return Shown(form);
}

// Runs command, which opens the situation dialog; act sets the dialog as
// the user does before its OK. False when the dialog did not come.
bool InSituationDialog(const std::function<void()> &command, const std::function<void(QDialog &)> &act)
{
    bool seen = false;
    QTimer::singleShot(0, [&seen, &act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("fmPirdOptions"))
            return;
        seen = true;
        act(*dialog);
        dialog->accept();
    });
    command();
    return seen;
}

void Click(QDialog &dialog, const char *radio)
{
    auto *button = dialog.findChild<QRadioButton *>(QString::fromLatin1(radio));
    ASSERT_NE(button, nullptr) << radio;
    button->click();
}

} // namespace

TEST(ElementPageFigures, ANewOrEditedSituationAndAnotherTypeShowAtOnce)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("figures.pird"), SampleWithDoor(2));
    TElementPage &page = *EditingPages(form).ElementPage;

    // The façades and the door (the same page, without type buttons), both
    // against the exterior.
    for (const char *name : {"Façades", "Porte d'entrée"}) {
        SCOPED_TRACE(name);
        TPirdItem *item = ItemNamed(QString::fromUtf8(name));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
        ASSERT_EQ(form.ActiveInfoSheet(), form.tsItem);
        ASSERT_TRUE(page.bbAddGroup->isVisible());
        page.pcItem->setCurrentWidget(page.tsItem__PHB);
        const TShownPhysics before = Shown(form);

        // "+": a situation against a non-heated zone, chosen for the element.
        const int groups = dmTormeli->project()->GroupsCount();
        ASSERT_TRUE(InSituationDialog([&page] { page.bbAddGroup->click(); },
                                      [](QDialog &d) { Click(d, "rg__against_others"); }));
        ASSERT_EQ(dmTormeli->project()->GroupsCount(), groups + 1);
        ASSERT_NE(item->GetSelectedGroup(), nullptr);
        const TShownPhysics added = Shown(form);
        EXPECT_NE(added.U.toStdString(), before.U.toStdString()) << "the new situation changes the U value";
        EXPECT_NE(added.PrintedRse.toStdString(), before.PrintedRse.toStdString());
        EXPECT_EQ(added, Fresh(form, item));

        // "...": the situation edited back to the exterior.
        ASSERT_TRUE(InSituationDialog([&page] { page.bbEditGroup->click(); },
                                      [](QDialog &d) { Click(d, "rg__against_0_Enveloppe"); }));
        const TShownPhysics edited = Shown(form);
        EXPECT_NE(edited.U.toStdString(), added.U.toStdString());
        EXPECT_EQ(edited, Fresh(form, item));

        // Print and screen agree on the U value.
        EXPECT_EQ(Figure(edited.PrintedU), Figure(edited.U));
    }

    // Another element type: an inner floor has other surface resistances.
    TPirdItem *facades = ItemNamed(QStringLiteral("Façades"));
    ASSERT_TRUE(form.SelectTreeNode(facades, pnkElement));
    page.pcItem->setCurrentWidget(page.tsItem__PHB);
    const TShownPhysics wall = Shown(form);
    ASSERT_TRUE(page.sbIntFloor->isEnabled());
    page.sbIntFloor->click();
    ASSERT_TRUE(facades->IsInternal);
    const TShownPhysics floor = Shown(form);
    EXPECT_NE(floor.U.toStdString(), wall.U.toStdString());
    EXPECT_EQ(floor, Fresh(form, facades));
    env.OpenSample();
}

TEST(ConstructionReportU, ThePrintedUIsTheOneOnScreenWhenItsFourthDecimalIsAFive)
{
    // The façades with surface resistances of their own, 0.13 and 0.15
    // m²K/W: a U value of 0.17951..., 0.1795 to four decimals, 0.180 on
    // screen.
    QByteArray bytes = SampleWithDoor(2);
    const QByteArray facades = "      name               = Fa\xe7"
                               "ades\r\n";
    const qsizetype at = bytes.indexOf(facades);
    ASSERT_GE(at, 0);
    bytes.insert(at + facades.size(), "      isUserResistances  = 1\r\n"
                                      "      userRsi            = 0.13\r\n"
                                      "      userRse            = 0.15\r\n");
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("fifth.pird"), bytes);
    TPirdItem *item = ItemNamed(QStringLiteral("Façades"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsUserResistances);
    const TPirdCalcOptions o = item->Getcalcoptions();
    const double exact =
        item->GetConstruction()->CalcExactUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                                 o.isUserResistances, o.userRsi, o.userRse);
    // The fixture shows the fault: rounded to four decimals first, it would
    // print another figure.
    ASSERT_NE(QString::number(RoundDigits(exact, 4), 'f', 3), QString::number(RoundDigits(exact, 3), 'f', 3))
        << exact;

    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    TElementPage &page = *EditingPages(form).ElementPage;
    const QString screen = Results(form).ElementPage().laValUStatic->text();
    EXPECT_EQ(Figure(screen), RoundDigits(exact, 3)) << screen.toStdString();

    // The element's report, through its print button, and the project's
    // construction report through the print command.
    const TKeptReportOptions kept;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    ASSERT_TRUE(PrintChoosing([&page] { page.bbItemPrint->click(); }, kConstructionReportType));
    ASSERT_TRUE(PrintChoosing(env, kConstructionReportType));
    ASSERT_EQ(shown.Documents.size(), 2u);
    for (const TReportDocument &report : shown.Documents) {
        const QStringList printed = ViewTexts(report, QStringLiteral("meUValue"));
        ASSERT_FALSE(printed.isEmpty());
        // The façades are the project's first element.
        EXPECT_EQ(Figure(printed.first()), Figure(screen)) << printed.first().toStdString();
    }
    env.OpenSample();
}
