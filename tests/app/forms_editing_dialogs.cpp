// The pre-dimensioning calculator, the glazing dialogs and the climate
// station dialogs join the walk over every form, and the pages users look
// at are drawn.

#include "ProgramEnvironment.h"

#include "ui/editing/GlazingsDialog.h"
#include "ui/editing/MeteoEditDialog.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/editing/NewMeteoWizard.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"

#include "core/dmTormeli.h"
#include "materials/widgets/SearchGlazingDialog.h"
#include "project/Meteos.h"

#include "common/MemTable.h"
#include "common/Translater.h"
#include "core/ui/DialogLaunchers.h"
#include "materials/Glazings.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

template <class T> std::unique_ptr<QWidget> Translated(T *form)
{
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(form);
    return std::unique_ptr<QWidget>(form);
}

std::unique_ptr<QWidget> Predim()
{
    auto *form = new Tfm__Predim;
    form->Prepare();
    return Translated(form);
}

const TRegisterForm predim("fm__Predim", [](TProgramEnvironment &) { return Predim(); });
const TRegisterForm premises("frmPredimPremises",
                             [](TProgramEnvironment &) { return Translated(new TfrmPredimPremises); });
const TRegisterForm glazings("fmGlazings", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmGlazings(nullptr, nullptr));
});
const TRegisterForm searchGlazing("fmSearchGlazing", [](TProgramEnvironment &) {
    auto *form = new TfmSearchGlazing;
    form->Fill(*dmTormeli->GlazingList(), nullptr, 0);
    return Translated(form);
});
const TRegisterForm meteos("fmMeteos",
                           [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmMeteos); });
const TRegisterForm meteoNew("fmMeteoNew",
                             [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmMeteoNew); });
const TRegisterForm meteoEdit("fmMeteoEdit", [](TProgramEnvironment &) {
    return Translated(new TfmMeteoEdit(dmTormeli->MeteoList()->GetMeteo(0)));
});

QImage Shot(std::unique_ptr<QWidget> form)
{
    form->show();
    WaitUntilDrawn(*form);
    const QImage image = form->grab().toImage();
    form->close();
    return image;
}

const TRegisterScreenshot predimShot("PredimCalculator",
                                     [](TProgramEnvironment &) { return Shot(Predim()); });
const TRegisterScreenshot glazingsShot("GlazingCatalogue", [](TProgramEnvironment &) {
    return Shot(std::unique_ptr<QWidget>(new TfmGlazings(nullptr, nullptr)));
});
const TRegisterScreenshot meteosShot("ClimateStations", [](TProgramEnvironment &) {
    return Shot(std::make_unique<TfmMeteos>());
});
const TRegisterScreenshot meteoNewShot("NewClimateStation", [](TProgramEnvironment &) {
    return Shot(std::make_unique<TfmMeteoNew>());
});

// Runs action while a modal dialog is expected: the dialog's object name
// is recorded and the dialog rejected; empty when none opened.
QString ModalOpenedBy(const std::function<void()> &action)
{
    QString name;
    bool looked = false;
    QTimer::singleShot(0, [&name, &looked] {
        looked = true;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            name = modal->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    action();
    // Without a dialog the look comes after the action.
    EXPECT_TRUE(WaitUntil([&looked] { return looked; }, 10000));
    return name;
}

// The window's menus reach the climate stations and the glazing catalogue
// through the program's services.
TEST(EditingDialogs, TheWindowOpensTheStationsAndTheCatalogue)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    env.Form().Messages.clear();
    EXPECT_EQ(ModalOpenedBy([&env] { env.Form().ac__ShowMeteos->trigger(); }).toStdString(), "fmMeteos");
    EXPECT_EQ(ModalOpenedBy([&env] { env.Form().ac__EditGlazings->trigger(); }).toStdString(), "fmGlazings");

    // The catalogue opens on the glazing given and answers the row it is
    // left on.
    TGlazingList *list = dmTormeli->GlazingList();
    ASSERT_GT(list->Count(), 2);
    TGlazing *wanted = list->Glazing(list->Count() - 2);
    TGlazing *chosen = nullptr;
    EXPECT_EQ(ModalOpenedBy([&] { chosen = ShowGlazings(wanted); }).toStdString(), "fmGlazings");
    EXPECT_EQ(chosen, wanted);
    EXPECT_TRUE(env.Form().Messages.isEmpty()) << env.Form().Messages.join(QLatin1Char('\n')).toStdString();
}

// The catalogue works on the program's table of glazings: a glazing being
// added is dropped however the catalogue goes, closed or deleted while
// open, and the next catalogue finds the table as it was, its grid usable.
TEST(EditingDialogs, TheCatalogueLeavesTheGlazingsAsItFoundThem)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TMemTable &table = *dmTormeli->taGlazings();
    const int rows = table.RecordCount();
    const int glazings = dmTormeli->GlazingList()->Count();
    const struct {
        const char *name;
        std::function<void(std::unique_ptr<TfmGlazings> &)> go;
    } ways[] = {
        {"closed", [](std::unique_ptr<TfmGlazings> &form) { form->close(); }},
        {"deleted while open", [](std::unique_ptr<TfmGlazings> &form) { form.reset(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        auto form = std::make_unique<TfmGlazings>(nullptr, nullptr);
        ASSERT_TRUE(ShowActive(*form));
        form->findChild<QPushButton *>(QStringLiteral("bb__Add"))->click();
        ASSERT_EQ(table.State(), TDataSetState::dsInsert);
        way.go(form);
        form.reset();
        EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(table.RecordCount(), rows);
        EXPECT_EQ(dmTormeli->GlazingList()->Count(), glazings);
        TfmGlazings next(nullptr, nullptr);
        EXPECT_TRUE(next.grGlazings->isEnabled()) << "the next catalogue found a glazing being added";
    }
}

} // namespace
