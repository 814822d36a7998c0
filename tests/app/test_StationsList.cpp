// The project page's list of climate stations follows the stations dialog:
// a station added there shows once the dialog closes, a station deleted
// there is gone from the list, and every entry left can be picked. Without
// the climate generator, the new station wizard says it is not installed.

#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/editing/NewMeteoWizard.h"
#include "ui/editing/PhysicsOptionsTab.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/MeteoNorm.h"
#include "project/Meteos.h"
#include "project/PirdProject.h"

#include "common/UserPrompts.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// Opens the stations dialog from the window's menu, runs the script on it
// once it shows and closes it with its Close button. False when it never
// showed.
[[nodiscard]] bool WithStationsDialog(TScriptedMainForm &form, const std::function<void(TfmMeteos &)> &script)
{
    bool ran = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<TfmMeteos *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            if (waited.elapsed() > 30000)
                poll.stop();
            return;
        }
        poll.stop();
        script(*dlg);
        ran = true;
        dlg->bb__close->click();
    });
    poll.start();
    form.ac__ShowMeteos->trigger();
    return ran;
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A user station with the climate of model, added to the list as the new
// station wizard adds one.
TMeteo *AddStationLike(const TMeteo &model, const QString &name)
{
    TMeteoList *list = dmTormeli->MeteoList();
    QDir().mkpath(QFileInfo(list->GetFileName(-1)).absolutePath());
    auto *m = new TMeteo(list, -1);
    m->SetInfos(name, model.Country(), QString(), QString(), QString(), 1, true);
    m->SetData(model.Data());
    m->SetMReference(model.MReference());
    m->SetHumReference(model.HumReference());
    if (dmTormeli->AddCustomMeteo(m))
        return m;
    delete m;
    return nullptr;
}

bool Listed(const TMeteo *station)
{
    const TMeteoList &list = *dmTormeli->MeteoList();
    for (int i = 0; i < list.count(); ++i)
        if (list.GetMeteo(i) == station)
            return true;
    return false;
}

// Selects the station's row in the dialog's list; false when it has none.
bool SelectInDialog(TfmMeteos &dlg, const TMeteo *station)
{
    const auto &rows = dlg.ShownStations();
    const auto row = std::find(rows.begin(), rows.end(), station);
    if (row == rows.end())
        return false;
    dlg.SelectStationNode(int(row - rows.begin()));
    return true;
}

// The sample opened, its project's physics options tab shown with the
// sample's station.
class StationsList : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        p = dmTormeli->project();
        ASSERT_NE(p, nullptr);
        sampleStation = p->calcoptions().meteo;
        ASSERT_NE(sampleStation, nullptr);
        form.SelectTreeNode(p, pnkElement);
        EditingPages(form).pcProject->setCurrentWidget(&tab);
    }

    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPhysicsOptionsTab &tab = *EditingPages(form).PhysicsTab;
    TPirdProject *p = nullptr;
    TMeteo *sampleStation = nullptr;
};
} // namespace

TEST_F(StationsList, TheProjectPageFollowsTheStationsDialog)
{
    TMeteo *used = sampleStation;
    ASSERT_EQ(tab.cbMeteoCountry->currentText(), used->Country());
    const QStringList before = Items(tab.cbStation);
    const QString name = QStringLiteral("Varnok Testhausen");
    ASSERT_FALSE(before.join(QLatin1Char('|')).contains(name));

    // A station of the project's country added in the dialog, as its wizard
    // adds one.
    TMeteo *added = nullptr;
    ASSERT_TRUE(WithStationsDialog(form, [&](TfmMeteos &dlg) {
        added = AddStationLike(*used, name);
        dlg.SetMeteo(added);
        dlg.SelectStationNode(dlg.ReloadStations());
    }));
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return tab.cbStation->count() == before.size() + 1; }))
        << Items(tab.cbStation).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Items(tab.cbStation).join(QLatin1Char('|')).contains(name));
    EXPECT_EQ(tab.StationAt(tab.cbStation->currentIndex()), used) << "the project's station stays chosen";
    EXPECT_EQ(p->calcoptions().meteo, used);

    // Deleted in the dialog while the page lists it.
    form.Messages.clear();
    ASSERT_TRUE(WithStationsDialog(form, [&](TfmMeteos &dlg) {
        ASSERT_TRUE(SelectInDialog(dlg, added)) << "the dialog does not list the station";
        ASSERT_TRUE(dlg.bb__delete->isEnabled());
        form.Answers = {mrYes};
        dlg.bb__delete->click();
        EXPECT_FALSE(Listed(added)) << "the dialog deletes an unused station";
    }));
    EXPECT_EQ(form.Messages.size(), 1) << form.Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Items(tab.cbStation) == before; }))
        << Items(tab.cbStation).join(QLatin1Char('|')).toStdString();

    // Every entry left is a station of the list, and picking it makes it
    // the project's station.
    for (int i = 0; i < tab.cbStation->count(); ++i) {
        SCOPED_TRACE(tab.cbStation->itemText(i).toStdString());
        TMeteo *station = tab.StationAt(i);
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(Listed(station));
        tab.cbStation->setCurrentIndex(i);
        emit tab.cbStation->activated(i);
        EXPECT_EQ(p->calcoptions().meteo, station);
        EXPECT_EQ(tab.laReference->text(), station->HumReference().reference);
    }
    env.OpenSample();
}

// The user's station the project uses cannot be deleted from the dialog,
// and the page still lists and shows it afterwards.
TEST_F(StationsList, TheProjectsStationStays)
{
    const QString name = QStringLiteral("Varnok Gebrauchtdorf");
    TMeteo *mine = nullptr;
    ASSERT_TRUE(WithStationsDialog(form, [&](TfmMeteos &) { mine = AddStationLike(*sampleStation, name); }));
    ASSERT_NE(mine, nullptr);
    int item = -1;
    ASSERT_TRUE(WaitUntil([&] { return (item = tab.cbStation->findText(name, Qt::MatchStartsWith)) >= 0; }))
        << Items(tab.cbStation).join(QLatin1Char('|')).toStdString();
    tab.cbStation->setCurrentIndex(item);
    emit tab.cbStation->activated(item);
    ASSERT_EQ(p->calcoptions().meteo, mine);
    const QStringList before = Items(tab.cbStation);

    form.Messages.clear();
    ASSERT_TRUE(WithStationsDialog(form, [&](TfmMeteos &dlg) {
        ASSERT_TRUE(SelectInDialog(dlg, mine)) << "the dialog does not list the station";
        form.Answers = {mrYes};
        dlg.bb__delete->click();
    }));
    ASSERT_EQ(form.Messages.size(), 1);
    EXPECT_TRUE(form.Messages[0].contains(name)) << form.Messages[0].toStdString();
    EXPECT_TRUE(Listed(mine));
    EXPECT_EQ(p->calcoptions().meteo, mine);
    EXPECT_TRUE(WaitUntil([&] { return Items(tab.cbStation) == before; }))
        << Items(tab.cbStation).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tab.StationAt(tab.cbStation->currentIndex()), mine);
    EXPECT_EQ(tab.cbStation->currentText(), before.at(item));

    // Nor can anyone else take it from the list while the project uses it.
    EXPECT_FALSE(dmTormeli->MeteoList()->DeleteMeteo(mine));
    EXPECT_TRUE(Listed(mine));
    env.OpenSample();
    EXPECT_TRUE(dmTormeli->MeteoList()->DeleteMeteo(mine)) << "the sample uses its own station";
}

// "Ajouter" in the stations dialog without the climate generator (it is not
// shipped): a city picked, Next stays on the first page and says in words
// that the generator is not installed, naming the library it looks for.
TEST_F(StationsList, WithoutTheGeneratorTheWizardSaysItIsNotInstalled)
{
    const QString library = MeteonormDefaultLibraryPath();
    ASSERT_FALSE(QFileInfo::exists(library)) << library.toStdString();
    const int stations = dmTormeli->MeteoList()->count();
    QString said;
    bool stayed = false;
    ASSERT_TRUE(WithStationsDialog(form, [&](TfmMeteos &dlg) {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *wizard = qobject_cast<TfmMeteoNew *>(QApplication::activeModalWidget());
            if (!wizard || !wizard->isVisible())
                return;
            poll.stop();
            const QAbstractItemModel *cities = wizard->vtCities->model();
            if (cities->rowCount() > 0)
                wizard->vtCities->setCurrentIndex(cities->index(0, 0));
            wizard->button(QWizard::NextButton)->click();
            stayed = wizard->currentPage() == wizard->pa__NewMeteopage;
            if (!wizard->laErrM->isHidden())
                said = wizard->laErrM->text();
            wizard->button(QWizard::CancelButton)->click();
        });
        poll.start();
        dlg.bb__add->click();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(said.toStdString(),
              QStringLiteral("Le générateur de climat n'est pas installé : la bibliothèque \"%1\" est "
                             "introuvable. Aucun climat ne peut être généré sans elle.")
                  .arg(library)
                  .toStdString());
    EXPECT_EQ(dmTormeli->MeteoList()->count(), stations);
}
