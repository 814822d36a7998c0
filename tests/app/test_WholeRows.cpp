// A dialog's OK stores only whole rows. The energy vectors dialog refuses a
// row added without its energy vector, naming the row; a project file that
// holds such a row opens as it stands, its energy page names the row, an
// edit of another vector is stored and the first save writes the row back
// as the file held it.

#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{

// The sample's heating: wood pellets for the whole use.
const QByteArray kHeating = "= 9500;2;{B6EAB89A-FC73-6D33-4E58-18205243B5A7} 1 0.85 0;";
// A vector row without its energy vector, as the dialog once stored it.
const QByteArray kWithoutVector = "{00000000-0000-0000-0000-000000000000} 0 1 0;";

// The energy node selected, in the language given; the heating's line of
// its page.
QLabel *HeatingLine(TScriptedMainForm &form, int lang)
{
    EXPECT_TRUE(SwitchProgramLanguage(form, lang));
    EXPECT_TRUE(form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement));
    return form.findChild<QLabel *>(QStringLiteral("laCategHeating"));
}

// "Vecteurs..." of the heating: act in the dialog once it is the active
// window, then OK; whether OK closed it, and what the user was told. Cancel
// closes what OK left open.
bool HeatingVectorsOk(TScriptedMainForm &form, const std::function<void(TfmEnergyVectors &)> &act,
                      QStringList &said)
{
    bool closed = false;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmEnergyVectors *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no vectors dialog";
        seen = true;
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(WaitUntil([dialog] { return dialog->isActiveWindow(); }, 5000));
        act(*dialog);
        form.Messages.clear();
        dialog->bb__Ok->click();
        said = form.Messages;
        form.Messages.clear();
        closed = !dialog->isVisible();
        if (!closed)
            dialog->bb__Cancel->click();
    });
    EditingPages(form).EnergyPage->cmdAddVector[0]->click();
    EXPECT_TRUE(seen);
    QApplication::setActiveWindow(&form);
    return closed;
}

} // namespace

// "Ajouter", 100 typed into the new row's efficiency, OK: refused with a
// message naming the row; the energy, its page and the project stay as
// they were.
TEST(WholeRows, TheEnergyVectorsRefuseARowAddedWithoutItsVector)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    QLabel *line = HeatingLine(form, 0);
    ASSERT_NE(line, nullptr);
    TPirdEnergy *energy = dmTormeli->project()->energy();
    const TLCAEnergies uses = energy->input;
    const QString shown = line->text();
    const QByteArray file = ProjectBytes();
    ASSERT_FALSE(dmTormeli->project()->GetModified());

    QStringList said;
    EXPECT_FALSE(HeatingVectorsOk(
        form,
        [](TfmEnergyVectors &dialog) {
            dialog.bb__Add->click();
            ASSERT_EQ(dialog.RowCount(), 2);
            EXPECT_TRUE(TypeIntoNumberCell(*dialog.dgVectors, dialog.dgVectors->model()->index(1, 3),
                                           QStringLiteral("100")));
        },
        said));
    EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(), "Ligne 2 : aucun vecteur énergétique n'est choisi");
    EXPECT_TRUE(energy->input == uses);
    EXPECT_EQ(line->text(), shown);
    EXPECT_FALSE(dmTormeli->project()->GetModified());
    EXPECT_EQ(ProjectBytes(), file);
}

// The heating stored with a second row without its vector: the project
// opens without a word; the heating's line names the row in each language;
// the pellets' efficiency typed from 85 to 90 %, OK: stored, the row kept;
// the save writes it back as the file held it.
TEST(WholeRows, AStoredRowWithoutItsVectorIsKeptAndNamed)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    QByteArray bytes = SampleBytes();
    ASSERT_EQ(bytes.count(kHeating), 1) << "the sample's heating";
    bytes.replace(kHeating, kHeating + kWithoutVector);
    form.Messages.clear();
    env.OpenProject(QStringLiteral("maison-vecteur-manquant.pird"), bytes);
    EXPECT_EQ(form.Messages.join(QLatin1Char('\n')).toStdString(), "");
    const QByteArray first = SavedProjectBytes(form);
    EXPECT_TRUE(first.contains(kHeating + kWithoutVector))
        << first.mid(first.indexOf("heating "), 120).toStdString();

    const std::array<const char *, 4> named = {
        "Ligne 2 : aucun vecteur énergétique n'est choisi", "Zeile 2: kein Energieträger gewählt",
        "Row 2: no energy carrier is chosen", "Riga 2: nessun vettore energetico scelto"};
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        QLabel *line = HeatingLine(form, lang);
        ASSERT_NE(line, nullptr);
        const QStringList lines = line->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << line->text().toStdString();
        EXPECT_FALSE(lines[0].isEmpty());
        EXPECT_FALSE(lines[0].contains(QLatin1Char('+'))) << lines[0].toStdString();
        EXPECT_EQ(lines[1].toStdString(), named[std::size_t(lang)]);
        auto *status = form.findChild<QLabel *>(QStringLiteral("imStatusHeating"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->property("imageIndex").toInt(), 6);
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));

    QStringList said;
    EXPECT_TRUE(HeatingVectorsOk(
        form,
        [](TfmEnergyVectors &dialog) {
            ASSERT_EQ(dialog.RowCount(), 2);
            EXPECT_TRUE(TypeIntoNumberCell(*dialog.dgVectors, dialog.dgVectors->model()->index(0, 3),
                                           QStringLiteral("90")));
        },
        said));
    EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(), "");
    const TLCAEnergy &heating = dmTormeli->project()->energy()->input.heating;
    ASSERT_EQ(heating.vectors.size(), 2);
    EXPECT_DOUBLE_EQ(heating.vectors[0].input.efficiency, 0.9);
    EXPECT_FALSE(VectorChosen(heating.vectors[1]));
    const QByteArray saved = SavedProjectBytes(form);
    EXPECT_TRUE(saved.contains("= 9500;2;{B6EAB89A-FC73-6D33-4E58-18205243B5A7} 1 0.9 0;" + kWithoutVector))
        << saved.mid(saved.indexOf("heating "), 120).toStdString();
    env.OpenSample();
}
