// The progress window, the evolution over the lifespan, the comparison of
// buildings and the chart colours in the walk of the program's forms and in
// screenshots of the sample project and of a generated one.

#include "ProgramEnvironment.h"

#include "results/ui/BuildingsCompare.h"
#include "results/ui/EvolutionWindow.h"
#include "results/ui/IncertProgress.h"
#include "results/ui/PrefsLCA.h"

#include "core/ui/LongWork.h"

#include "core/dmTormeli.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

// The bar is caught in mid-run: position 12 of 60 fills a fifth of it.
const TRegisterForm progress("fmIncertProgress", [](TProgramEnvironment &) {
    auto window = std::make_unique<TfmIncertProgress>();
    window->SetMaximum(60, false);
    window->setPosition(12, QStringLiteral("Calcul année 13"));
    return std::unique_ptr<QWidget>(std::move(window));
});

// The years are calculated before the window is handed over, so the walk meets it with results.
const TRegisterForm evolution("fmEvolution", [](TProgramEnvironment &env) {
    auto window = std::make_unique<TfmEvolution>(&env.Form());
    window->CalculateYears();
    return std::unique_ptr<QWidget>(std::move(window));
});

const TRegisterForm compare("fmBuildingsCompare", [](TProgramEnvironment &env) {
    return std::unique_ptr<QWidget>(std::make_unique<TfmBuildingsCompare>(&env.Form()));
});

const TRegisterForm prefs("fm__PrefsLCA", [](TProgramEnvironment &) {
    auto dialog = std::make_unique<Tfm__PrefsLCA>();
    dialog->PrefsToControls();
    return std::unique_ptr<QWidget>(std::move(dialog));
});

// The size is set before the window is shown, so the layout waited for is the one that gets
// grabbed. The image doesn't depend on the window, which callers may destroy right afterwards.
QImage Shot(QWidget &window)
{
    window.resize(1000, 680);
    window.show();
    WaitUntilDrawn(window);
    QImage image = window.grab().toImage();
    window.hide();
    return image;
}

const TRegisterScreenshot evolutionShot("Evolution", [](TProgramEnvironment &env) {
    TfmEvolution window(&env.Form());
    window.CalculateYears();
    return Shot(window);
});

// The tab is chosen before showing and once more afterwards, so the shot has the second page in
// front even if showing the window changes the current one.
const TRegisterScreenshot compareShot("BuildingsCompare_Charts", [](TProgramEnvironment &env) {
    TfmBuildingsCompare window(&env.Form());
    window.pcCompare->setCurrentIndex(1);
    window.show();
    window.pcCompare->setCurrentIndex(1);
    return Shot(window);
});

const TRegisterScreenshot compareTotals("BuildingsCompare_Totals", [](TProgramEnvironment &env) {
    TfmBuildingsCompare window(&env.Form());
    // click() emits clicked() as a user's click does, whereas setChecked() would emit toggled()
    // alone and miss a handler connected to clicked().
    window.rb__Totals->click();
    window.show();
    window.pcCompare->setCurrentIndex(1);
    return Shot(window);
});

// No tab is chosen, so the shot has the page with which the window opens.
const TRegisterScreenshot compareTable("BuildingsCompare_Table", [](TProgramEnvironment &env) {
    TfmBuildingsCompare window(&env.Form());
    return Shot(window);
});

const TRegisterScreenshot prefsShot("PrefsLCA", [](TProgramEnvironment &) {
    Tfm__PrefsLCA dialog;
    // Carries the preferences into the controls before the shot; constructing the dialog is a
    // separate step.
    dialog.PrefsToControls();
    return Shot(dialog);
});

// While the evolution calculates the open project year by year, the main
// window keeps its project: its commands wait and it does not close.
TEST(Evolution, TheMainWindowWaitsForTheYearlyLoop)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TfmMain &form = env.Form();
    QAction *open = form.findChild<QAction *>(QStringLiteral("ac__Evolution"));
    ASSERT_TRUE(open);
    // Brings the actions up to date first, so that the state remembered below is the one that fits
    // the open sample.
    form.EnableActions();
    const bool wasEnabled = open->isEnabled();
    {
        // The inner block sets the guard's lifetime: the action must be disabled and close()
        // refused while it lives.
        TLongWorkGuard guard(&form);
        EXPECT_FALSE(open->isEnabled());
        EXPECT_FALSE(form.close());
    }
    // Compared with the remembered state instead of with true: an action that was disabled before
    // the guard must be disabled after it too.
    EXPECT_EQ(open->isEnabled(), wasEnabled);
}

} // namespace
