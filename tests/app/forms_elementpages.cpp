// The element and window pages and the frame calculator in the walk over
// every form, with the pages users look at.

#include "ProgramEnvironment.h"

#include "ui/editing/FrameCalculator.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include "materials/WindowsDB.h"

#include <QApplication>

namespace
{
const TRegisterForm frameCalculator("fmFrameCalculator", [](TProgramEnvironment &) {
    auto form = std::make_unique<TfmFrameCalculator>();
    form->SetWindowName(QStringLiteral("Fenêtre"));
    form->SetDimensions({1, 0, 100, 150, 0, 10, 0, 10, 10, 8, 10});
    return std::unique_ptr<QWidget>(std::move(form));
});

// The first element of that kind in the sample.
template <class T> T *FirstOf(TPirdProject &project)
{
    for (int i = 0; i < project.ElementsCount(); ++i)
        if (auto *e = dynamic_cast<T *>(project.ElementsList().at(i)))
            return e;
    return nullptr;
}

QImage Focused(TProgramEnvironment &env, TPirdElem *elem)
{
    TScriptedMainForm &form = env.Form();
    if (elem)
        form.SelectTreeNode(elem, pnkElement);
    WaitUntilDrawn(form);
    return form.grab().toImage();
}

const TRegisterScreenshot element("ElementPage", [](TProgramEnvironment &env) {
    return Focused(env, FirstOf<TPirdItem>(*dmTormeli->project()));
});
const TRegisterScreenshot window("WindowPage", [](TProgramEnvironment &env) {
    return Focused(env, FirstOf<TPirdWindow>(*dmTormeli->project()));
});
// A window of the sample turned into a product of the sample catalogue,
// then the sample opened again as it stands.
const TRegisterScreenshot producer("WindowPageProducer", [](TProgramEnvironment &env) {
    auto *win = FirstOf<TPirdWindow>(*dmTormeli->project());
    const TWinDBList *db = dmTormeli->WinDBList();
    if (win && db && db->count() > 0) {
        win->IsWinDBProduct = true;
        win->WinDBProducer = db->GetWinProducer(0)->idWinProducer;
        win->Shd_WinWidth = 1.2;
        win->Shd_WinHeight = 1.4;
    }
    QImage shot = Focused(env, win);
    env.OpenSample();
    return shot;
});
} // namespace
