// The shipped sample as a first-time user meets it in the window: files that
// are no project or are cut short, the electricity vectors of the sample
// tables, windows without shutter, the sample's situations once the
// building physics is switched on, and the sample saved without a change
// before and after the program starts again.

#include "OwnProgramRun.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "ui/editing/EnergyVectorsDialog.h"

#include "materials/PirdClimate.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

bool AllZero(const TLCAImpacts &impacts)
{
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        if (impacts[p] != 0)
            return false;
    return true;
}

} // namespace

// Dropped on the window: a file that is not a project is refused and the
// sample stays open; a cut copy opens with a warning that names it.
TEST(SampleDataInProgram, AFileThatIsNoProjectIsRefusedAndACutOneOpensWithAWarning)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *sample = dmTormeli->project();
    ASSERT_NE(sample, nullptr);

    const QString notes = env.UserFile(QStringLiteral("notes.pird"));
    WriteFile(notes, "Liste des courses\r\npain\r\nlait\r\n");
    form.Messages.clear();
    form.DragDropDrop({notes});
    ASSERT_EQ(form.Messages.size(), 1);
    EXPECT_EQ(form.Messages[0],
              QStringLiteral("Le fichier \"") + notes +
                  QStringLiteral("\" n'est pas un fichier de projet : il n'a pas été ouvert."));
    EXPECT_EQ(dmTormeli->project(), sample);
    EXPECT_EQ(dmTormeli->GetCurrentFileName(), env.UserFile(QStringLiteral("maison.pird")));

    const QByteArray whole = SampleBytes();
    const QString cut = env.UserFile(QStringLiteral("maison-coupee.pird"));
    WriteFile(cut, whole.left(whole.indexOf("  BEGIN PIRDTECHNICAL")));
    form.Messages.clear();
    form.DragDropDrop({cut});
    ASSERT_EQ(form.Messages.size(), 1);
    EXPECT_TRUE(form.Messages[0].startsWith(QStringLiteral("Le fichier \"") + cut +
                                            QStringLiteral("\" est incomplet")))
        << qPrintable(form.Messages[0]);
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_EQ(dmTormeli->GetCurrentFileName(), cut);
    EXPECT_TRUE(dmTormeli->project()->FileIncomplete);
    EXPECT_EQ(dmTormeli->project()->ElementsList().size(), 7) << "every element before the cut is there";
    env.OpenSample();
}

// The electricity button of the energy page offers the sample's grid and
// renewable electricity; the vector chosen there reaches lighting,
// ventilation and equipment.
TEST(SampleDataInProgram, TheElectricityVectorsOfferTheSampleElectricity)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    form.SelectTreeNode(prj->energy(), pnkElement);
    auto *button = form.findChild<QPushButton *>(QStringLiteral("cmdAddVectorElectricity"));
    ASSERT_TRUE(WaitUntil([&] { return button && button->isVisible(); }, 5000));
    ASSERT_NE(button, nullptr);

    const QString pv = QStringLiteral("{DD603993-2843-0D0F-B94B-79DCAC62A628}");
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmEnergyVectors *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no vectors dialog";
            return;
        }
        auto *combo = qobject_cast<QComboBox *>(dialog->dgVectors->cellWidget(0, 1));
        if (!combo) {
            ADD_FAILURE() << "the sample's lighting vector is not in the table";
            dialog->reject();
            return;
        }
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i).trimmed();
        // The user picks the photovoltaic electricity for the first row.
        for (int i = 0; i < dialog->Choices().size(); ++i)
            if (dialog->Choices()[i].guid.compare(pv, Qt::CaseInsensitive) == 0) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
            }
        dialog->bb__Ok->click();
    });
    button->click();
    EXPECT_TRUE(
        WaitUntil([&] { return !offered.isEmpty() && QApplication::activeModalWidget() == nullptr; }, 5000));

    EXPECT_EQ(offered, (QStringList{QStringLiteral("Électricité CH"), QStringLiteral("PV")}));
    const TLCAEnergies &uses = prj->energy()->input;
    ASSERT_EQ(uses.lighting.vectors.size(), 1);
    EXPECT_EQ(LCAGuidKeyText(uses.lighting.vectors[0].input.guid), pv);
    EXPECT_EQ(LCAGuidKeyText(uses.ventilation.vectors[0].input.guid), pv);
    auto *label = form.findChild<QLabel *>(QStringLiteral("laCategElectricity"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Électricité photovoltaïque"));
    env.OpenSample();
}

// "Aucun store" counts nothing: the shutter section of every sample window
// is empty, the frame and the glazing count, and the building computes
// without a missing dataset.
TEST(SampleDataInProgram, AWindowWithoutShutterHasNoShutterImpact)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    int windows = 0;
    for (TPirdElem *e : prj->ElementsList()) {
        auto *window = dynamic_cast<TPirdWindow *>(e);
        if (!window)
            continue;
        ++windows;
        SCOPED_TRACE(window->caption().toStdString());
        ASSERT_EQ(window->LCAShutter, TLCAShutter::lcaShutterNone);
        TLCAElement element;
        EXPECT_TRUE(window->CalcLCA(element));
        ASSERT_EQ(element.sections.size(), 3);
        EXPECT_FALSE(AllZero(element.sections[0].materials[0].output.impTotal)) << "frame";
        EXPECT_FALSE(AllZero(element.sections[1].materials[0].output.impTotal)) << "glazing";
        EXPECT_TRUE(AllZero(element.sections[2].materials[0].output.impTotal)) << "shutter";
        FreeLCAElement(element);
    }
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(prj->CalcLCA(-1));
    EXPECT_TRUE(prj->LCABuilding.output.lcaError.isEmpty()) << qPrintable(prj->LCABuilding.output.lcaError);
}

// Switched to "Physique du bâtiment + Ecobilan" through the home tab's mode
// menu, the sample's elements stand in their situations (no "!" in the
// project tree) and their condensation sees the station's monthly outdoor
// temperatures.
TEST(SampleDataInProgram, TheSampleHasSituationsOnItsClimateStation)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    EXPECT_EQ(prj->GroupsCount(), 3);
    auto *mode = form.findChild<QAction *>(QStringLiteral("me__PHBEcobilan"));
    ASSERT_NE(mode, nullptr);
    mode->trigger();
    EXPECT_TRUE(WaitUntil([&] { return prj->Mode == TPirdMode::modPHBECO; }, 5000));
    ASSERT_EQ(prj->Mode, TPirdMode::modPHBECO);

    const TPirdCalcOptions station = prj->calcoptions();
    ASSERT_NE(station.meteo, nullptr);
    EXPECT_LT(station.TeMetoMth[1], station.TeMetoMth[7]) << "January is colder than July";
    const IPirdClimate &climate = PirdClimate();
    for (TPirdElem *e : prj->ElementsList()) {
        SCOPED_TRACE(e->caption().toStdString());
        const QModelIndex node = form.vtProject->SelectElementNode(e, false);
        ASSERT_TRUE(node.isValid());
        EXPECT_EQ(form.vtProject->Model()->data(node, TProjectTreeModel::StateImageIndexRole).toInt(), -1);
        auto *item = dynamic_cast<TPirdItem *>(e);
        if (!item || item->IsInternal)
            continue;
        ASSERT_NE(item->GetSelectedGroup(), nullptr);
        const TPirdCalcOptions o = item->Getcalcoptions();
        EXPECT_EQ(o.meteo, station.meteo);
        QList<double> outdoor;
        for (int month = 1; month <= 12; ++month)
            outdoor << climate.GetPirdTe(o.meteo, o, month, false);
        if (o.OwnerEnvAgainst == TPirdAgainst::pag_others) {
            // The unheated basement below the slab.
            EXPECT_EQ(outdoor, QList<double>(12, 10.0));
        } else {
            EXPECT_LT(outdoor[0], outdoor[6]);
            // In the open air, the station's months shifted by the
            // correction of the element's kind (a roof is colder).
            if (o.OwnerEnvAgainst == TPirdAgainst::pag_ext) {
                for (int month = 1; month <= 12; ++month)
                    EXPECT_NEAR(outdoor[month - 1] - station.TeMetoMth[size_t(month)],
                                outdoor[0] - station.TeMetoMth[1], 1e-9)
                        << month;
            }
        }
    }
    env.OpenSample();
}

// The sample opened and saved without a change, the program started again
// over the same home, the file opened and saved again: the same bytes but
// for the line of the date, though the projects' library the program keeps
// in the home took the sample's constructions in between.
TEST(SampleDataInProgram, TheSampleSavedUnchangedIsWrittenTheSameAfterTheNextStart)
{
    const char *const savedOnce = "VARNOK_SAVED_ONCE";
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    if (!qEnvironmentVariableIsSet(savedOnce)) {
        env.OpenSample();
        // Opened as the user opens it (with the elements sorted as the
        // user's option says), and saved.
        const QString file = dmTormeli->GetCurrentFileName();
        form.doFileOpen(file);
        ASSERT_FALSE(SavedProjectBytes(form).isEmpty());
        RunThisTestInProgramOfItsOwn({{QString::fromLatin1(TProgramEnvironment::HomeVariable), env.Home()},
                                      {QString::fromLatin1(savedOnce), file}});
        env.OpenSample();
        return;
    }
    // The program started again, on the file saved.
    const QString file = qEnvironmentVariable(savedOnce);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray first = WithoutWriteDate(saved.readAll());
    saved.close();
    ASSERT_FALSE(env.Started());
    ASSERT_TRUE(env.StartWith({file}));
    ASSERT_EQ(dmTormeli->GetCurrentFileName(), file);
    const QByteArray again = SavedProjectBytes(form);
    EXPECT_TRUE(again == first) << TestSupport::FirstDifference(first, again);
}
