// The material browser and the layer dialog (the browser choosing a layer's
// material and thickness) on a small laptop's screen, in each language: the
// user goes from a material of the program's own library, whose row of
// buttons lacks "Supprimer", to one of the projects' library and back. The
// buttons stay where they were, so that a click lands on the button the
// user aimed at, and the properties show their names whole beside their
// values.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"
#include "SmallScreenRun.h"
#include "WholeTexts.h"

#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "common/widgets/CutTextTips.h"
#include "core/dmTormeli.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsOrigin.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace
{

const QSize SmallScreen(1024, 700);

// A material of the projects' library, one the sample is built of: the
// browser offers to delete it.
TMaterial *ProjectMaterial()
{
    TMaterialList &list = *dmTormeli->MaterialList();
    for (int i = 0; i < list.mctCount(); ++i)
        if (TMaterial *m = list.GetMct(i);
            m->ParentMaterial() && list.FindMaterialDBOrigin(m->ParentMaterial()->id, false) ==
                                       int(TMaterialsOrigin::matorgProjects))
            return m;
    return nullptr;
}

// Where the browser's buttons are, by name, in the window.
std::map<QString, QPoint> ButtonPlaces(TfmMaterialSearch &form)
{
    std::map<QString, QPoint> places;
    for (const char *name : {"bbMat__Add", "bb__Duplicate", "bbMat__Edit"})
        if (auto *b = form.findChild<QPushButton *>(QLatin1String(name)))
            places[QLatin1String(name)] = b->mapTo(&form, QPoint(0, 0));
    return places;
}

// What the form shows cut or out of place for the material, described.
QStringList LookAt(TfmMaterialSearch &form, TMaterial *material, const std::map<QString, QPoint> &places,
                   const QString &where)
{
    form.FocusMaterial(material);
    WaitUntilDrawn(form);
    QStringList faults;
    const QString shown = where + QStringLiteral(", ") + material->TranslatedName();
    for (const auto &[name, at] : ButtonPlaces(form))
        if (places.count(name) && places.at(name) != at)
            faults << QStringLiteral("%1: %2 moved from (%3, %4) to (%5, %6)")
                          .arg(shown, name)
                          .arg(places.at(name).x())
                          .arg(places.at(name).y())
                          .arg(at.x())
                          .arg(at.y());
    TMaterialInspector &inspector = *form.Inspector();
    const QAbstractItemModel &rows = *inspector.model();
    for (int c = 0; c < rows.rowCount(); ++c)
        for (int r = 0; r < rows.rowCount(rows.index(c, 0)); ++r) {
            const QModelIndex name = rows.index(r, 0, rows.index(c, 0));
            if (!CellTextWhole(inspector, name))
                faults << QStringLiteral("%1: the name \"%2\" is cut").arg(shown, name.data().toString());
        }
    // Figures show whole; a long text shows whole in its tooltip.
    for (const QString &cut : CutTexts(inspector))
        faults << shown + QStringLiteral(": ") + cut;
    return faults;
}

} // namespace

TEST(MaterialBrowserLayout, TheButtonsStayAndThePropertiesShowWholeOnASmallLaptop)
{
    if (!OnScreenOfSize(SmallScreen)) {
        if (InScreenRun())
            ADD_FAILURE() << "the platform gave no screen of 1024 x 700";
        else
            RunOnScreenOfSize(SmallScreen,
                              "MaterialBrowserLayout.TheButtonsStayAndThePropertiesShowWholeOnASmallLaptop");
        return;
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    TMaterial *own = ProjectMaterial();
    TMaterial *shipped = ShippedMaterial(QStringLiteral("Laine de pierre"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(shipped, nullptr);
    QStringList faults;
    for (const auto &[lang, code] :
         {std::pair{0, "fr"}, std::pair{1, "de"}, std::pair{2, "en"}, std::pair{3, "it"}}) {
        ASSERT_TRUE(SwitchProgramLanguage(main, lang));
        for (const bool layerDialog : {false, true}) {
            const QString where = QStringLiteral("%1 %2").arg(
                layerDialog ? QStringLiteral("layer dialog") : QStringLiteral("material browser"),
                QLatin1String(code));
            TfmMaterialSearch form(&main);
            if (layerDialog)
                form.PrepareSelectLayerMaterial(own, 0.1, false, {});
            else
                form.PrepareShowMaterialsDatabase();
            form.show();
            form.FocusMaterial(shipped);
            WaitUntilDrawn(form);
            const std::map<QString, QPoint> places = ButtonPlaces(form);
            EXPECT_EQ(places.size(), 3u) << where.toStdString();
            for (TMaterial *material : {own, shipped, own})
                faults += LookAt(form, material, places, where);
            form.reject();
        }
    }
    EXPECT_TRUE(SwitchProgramLanguage(main, 0));
    QApplication::setActiveWindow(&main);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}
