// A quantity the user types takes one range wherever it is typed, and that
// range is one a building can have: a situation's own temperature, the
// fasteners of a layer, a material's conductivity. A number outside it is
// refused with the range and the value from before the typing stays; a
// value a project file holds outside it is shown as it stands, marked with
// a word that names it as it is stored, and kept.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PhysicsOptionsTab.h"
#include "ui/editing/PirdOptionsDialog.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/LayerOptionsDialog.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "common/widgets/FieldRanges.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/ShownTooltip.h"
#include "support/TypedCell.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The messages shown, one a line, to compare and print.
std::string Said(const QStringList &messages)
{
    return messages.join(QLatin1Char('\n')).toStdString();
}

std::string Refused(const char *typed, const char *range)
{
    return Said({QStringLiteral("La valeur « %1 » est refusée.\n").arg(QLatin1String(typed)) +
                 QString::fromUtf8(range)});
}

// Types text over what the field shows and leaves it with Tab, the field's
// window made the active one first, as the user's click makes it.
[[nodiscard]] bool TypeAndLeave(TNumericEdit *edit, const QString &text)
{
    QWidget *window = edit->window();
    QApplication::setActiveWindow(window);
    edit->setFocus(Qt::MouseFocusReason);
    if (!WaitUntil([&] { return window->isActiveWindow() && edit->hasFocus(); }, 5000))
        return false;
    TypeOver(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    return true;
}

// The sample in the mode with the building physics, the given lines of its
// first situation ("Contre l'extérieur") replaced.
QByteArray SampleWithSituationLines(const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = SampleWithDoor(2);
    const qsizetype at = bytes.indexOf(from, bytes.indexOf("BEGIN PIRDGROUP"));
    EXPECT_GE(at, 0) << "the first situation's " << from.toStdString();
    if (at >= 0)
        bytes.replace(at, from.size(), to);
    return bytes;
}

TPirdGroup *FirstSituation()
{
    return dmTormeli->project()->getPirdGroups(0);
}

// The project's physics options on its page, the first situation chosen:
// "Modifier" opens its dialog, act works in it and closes it. Whether the
// dialog came.
[[nodiscard]] bool InFirstSituation(TScriptedMainForm &form, const std::function<void(TfmPirdOptions &)> &act)
{
    form.SelectTreeNode(dmTormeli->project(), pnkElement);
    TPhysicsOptionsTab &tab = *EditingPages(form).PhysicsTab;
    EditingPages(form).pcProject->setCurrentWidget(&tab);
    tab.dgGroups->setCurrentCell(0, 0);
    EXPECT_EQ(tab.CurrentGroup(), FirstSituation());
    bool seen = false;
    WhenShown<TfmPirdOptions>(
        [&form, act](TfmPirdOptions &dialog) {
            WaitUntilDrawn(dialog);
            form.Messages.clear();
            act(dialog);
        },
        &seen);
    tab.bbSitu__Edit->click();
    return seen;
}

// The first line of the note of a value stored outside its range, in the
// language given (0 French, 1 German, 2 English, 3 Italian), with the value
// quoted.
QString StoredNote(int lang, const char *quoted)
{
    const char *const notes[] = {
        "La valeur enregistrée « %1 » est hors de la plage de ce champ : elle est gardée telle quelle tant "
        "que vous n'en tapez pas une autre.",
        "Der gespeicherte Wert „%1“ liegt außerhalb des Bereichs dieses Felds: Er bleibt unverändert, bis "
        "Sie "
        "einen anderen eingeben.",
        "The stored value “%1” lies outside this field's range: it is kept as it is until you type another.",
        "Il valore registrato « %1 » è fuori dall'intervallo di questo campo: resta invariato finché non se "
        "ne digita un altro.",
    };
    return QString::fromUtf8(notes[lang]).arg(QString::fromUtf8(quoted));
}

QString FirstLine(const QString &note)
{
    return note.section(QLatin1Char('\n'), 0, 0);
}

// The tooltip shown with the pointer on a cell of a view.
QString CellTooltip(QAbstractItemView &view, const QModelIndex &cell)
{
    view.scrollTo(cell);
    return TooltipShownAt(*view.viewport(), view.visualRect(cell).center());
}

// The sample whose façade render is written 0.00005 m thick, of a
// conductivity of 0.0005 W/(m·K): neither is what the user may type.
QByteArray SampleWithThinRender()
{
    QByteArray bytes = SampleBytes();
    const QByteArray layer = "30$0.02@5A1E1000-0000-4000-8000-000000000004(";
    const QByteArray lambda =
        "<layer id=\"5A1E1000-0000-4000-8000-000000000004\"><thermal lambda_value=\"0.87\"";
    EXPECT_EQ(bytes.count(layer), 1) << "the façade's render";
    EXPECT_EQ(bytes.count(lambda), 1) << "the render's conductivity";
    bytes.replace(layer, "30$0.00005@5A1E1000-0000-4000-8000-000000000004(");
    bytes.replace(lambda, QByteArray(lambda).replace("\"0.87\"", "\"0.0005\""));
    return bytes;
}

} // namespace

// Options PHB › the situation › Modifier: with "Utiliser des valeurs
// spécifiques" ticked, a constant indoor temperature below absolute zero or
// of a furnace is refused with the range, the field keeps 20; one of a
// building is taken and OK stores it.
TEST(PhysicalRanges, ASituationsOwnTemperatureIsOneOfABuildingsClimate)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenProject(QStringLiteral("ranges.pird"), SampleWithDoor(2));
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    ASSERT_NE(FirstSituation(), nullptr);
    ASSERT_EQ(FirstSituation()->calcoptions().TiConst, 20);
    ASSERT_TRUE(InFirstSituation(form, [&](TfmPirdOptions &d) {
        ASSERT_TRUE(d.gbMInt->isCheckable());
        d.gbMInt->setChecked(true);
        d.rgpirdOptTiConst->click();
        ASSERT_TRUE(d.enTIConst->isEnabled());
        for (const char *typed : {"-300", "99999"}) {
            SCOPED_TRACE(typed);
            form.Messages.clear();
            ASSERT_TRUE(TypeAndLeave(d.enTIConst, QString::fromLatin1(typed)));
            EXPECT_EQ(d.enTIConst->text(), QStringLiteral("20.0"));
            EXPECT_EQ(Said(form.Messages), Refused(typed, "Entrez un nombre de -60 à 60."));
        }
        form.Messages.clear();
        ASSERT_TRUE(TypeAndLeave(d.enTIConst, QStringLiteral("21")));
        EXPECT_EQ(Said(form.Messages), "");
        d.bbOk->click();
    }));
    EXPECT_EQ(FirstSituation()->calcoptions().TiConst, 21);
    env.OpenSample();
}

// A project written with an indoor temperature of -70 °C: the situation's
// dialog shows it as it stands, in red, its field and each month of the
// temperatures the calculation takes (greyed) naming it as it is stored, in
// each language; the exterior's months, from the climate, are not marked.
// OK keeps it while the user types no other.
TEST(PhysicalRanges, ATemperatureStoredOutsideTheRangeIsNamedAsStoredAndKept)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenProject(QStringLiteral("stored range.pird"),
                    SampleWithSituationLines("      TiConst            = 20\r\n",
                                             "      InternalOverriden  = 1\r\n"
                                             "      TiConst            = -70\r\n"));
    TScriptedMainForm &form = env.Form();
    ASSERT_EQ(FirstSituation()->calcoptions().TiConst, -70);
    for (int lang = 3; lang >= 0; --lang) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        ASSERT_TRUE(InFirstSituation(form, [&](TfmPirdOptions &d) {
            EXPECT_TRUE(d.gbMInt->isChecked());
            ASSERT_TRUE(d.rgpirdOptTiConst->isChecked());
            EXPECT_EQ(d.enTIConst->text(), QStringLiteral("-70.0"));
            const QString note = TooltipShownAt(*d.enTIConst, d.enTIConst->rect().center());
            EXPECT_EQ(FirstLine(note), StoredNote(lang, "-70 °C")) << note.toStdString();
            EXPECT_EQ(d.enTIConst->palette().color(QPalette::Text), OutOfRangeColour());
            QTableWidget &months = *d.ta__Interior;
            ASSERT_FALSE(months.isColumnHidden(TfmPirdOptions::colTempCalc));
            for (int row : {0, 6}) {
                const QModelIndex month = months.model()->index(row, TfmPirdOptions::colTempCalc);
                EXPECT_FALSE(month.flags() & Qt::ItemIsEditable);
                EXPECT_EQ(month.data().toString(), QStringLiteral("-70.0"));
                EXPECT_EQ(months.item(row, TfmPirdOptions::colTempCalc)->foreground().color(),
                          OutOfRangeColour());
                EXPECT_EQ(FirstLine(CellTooltip(months, month)), StoredNote(lang, "-70 °C"));
                const QModelIndex outside = d.ta__Exterior->model()->index(row, TfmPirdOptions::colTempCalc);
                EXPECT_EQ(CellTooltip(*d.ta__Exterior, outside), QString());
            }
            if (lang > 0) {
                d.bbCancel->click();
                return;
            }
            EXPECT_EQ(FieldOutOfRangeNote(d.enTIConst),
                      StoredNote(0, "-70 °C") + QStringLiteral("\nEntrez un nombre de -60 à 60."));
            // Into the field and out of it, nothing typed.
            QApplication::setActiveWindow(&d);
            d.enTIConst->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(WaitUntil([&] { return d.enTIConst->hasFocus(); }, 5000));
            QTest::keyClick(d.enTIConst, Qt::Key_Tab);
            EXPECT_EQ(Said(form.Messages), "");
            EXPECT_EQ(FirstLine(FieldOutOfRangeNote(d.enTIConst)), StoredNote(0, "-70 °C"));
            d.bbOk->click();
        }));
    }
    EXPECT_EQ(FirstSituation()->calcoptions().TiConst, -70);
    env.OpenSample();
}

// "Toutes les options..." of the facade's insulation: -5 fasteners per m²
// are refused with the range, 4 are taken and stored in the layer.
TEST(PhysicalRanges, ALayerHasNoNegativeNumberOfFasteners)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    TPirdItem *facade = SampleFacade();
    ASSERT_NE(facade, nullptr);
    form.vtProject->SelectElementNode(facade, true);
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const TLayerPlace layer{0, 1};
        ASSERT_LT(layer.Layer, f.Sections()[0].layers.size());
        f.SelectPlace(layer);
        bool shown = false;
        WhenShown<TfmEditConstructionLayerOptions>(
            [&](TfmEditConstructionLayerOptions &d) {
                WaitUntilDrawn(d);
                d.pcInfo->setCurrentWidget(d.ts__MechFasteners);
                d.rb__FastCalc->click();
                form.Messages.clear();
                ASSERT_TRUE(TypeAndLeave(d.enFastNumCalc, QStringLiteral("-5")));
                EXPECT_EQ(d.enFastNumCalc->Value(), 0);
                EXPECT_EQ(Said(form.Messages), Refused("-5", "Entrez un nombre de 0 à 1000."));
                form.Messages.clear();
                ASSERT_TRUE(TypeAndLeave(d.enFastNumCalc, QStringLiteral("4")));
                EXPECT_EQ(Said(form.Messages), "");
                d.bb__Ok->click();
            },
            &shown);
        f.ac__LayerAllOptions->trigger();
        ASSERT_TRUE(shown);
        EXPECT_EQ(f.Sections()[0].layers[layer.Layer].MechFastener.MeFaNumPerM2, 4);
    }));
    env.OpenSample();
}

// A copy of a library material in the material browser: a conductivity of
// 0 is refused with the range and the copy keeps the conductivity of its
// model; its greyed Ok says what the material still lacks.
TEST(PhysicalRanges, AMaterialsConductivityIsNeverZero)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    TfmMaterialSearch form(&main);
    form.PrepareShowMaterialsDatabase();
    form.show();
    WaitUntilDrawn(form);
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }, 5000));
    TMaterial *wool = ShippedMaterial(QStringLiteral("Laine de pierre"));
    ASSERT_NE(wool, nullptr);
    form.FocusMaterial(wool);
    auto *duplicate = form.findChild<QPushButton *>(QStringLiteral("bb__Duplicate"));
    ASSERT_NE(duplicate, nullptr);
    ASSERT_TRUE(duplicate->isVisible()) << "no material is selected";
    duplicate->click();
    ASSERT_TRUE(form.Editing());
    const double model = form.EditData().Conductivity;
    ASSERT_GT(model, 0);

    TMaterialInspector &inspector = *form.Inspector();
    const QModelIndex row = inspector.Model().IndexOfDataName(QStringLiteral("Conductivity"));
    auto *edit = qobject_cast<TNumericEdit *>(OpenCellEditor(inspector, row));
    ASSERT_NE(edit, nullptr);
    main.Messages.clear();
    TypeOver(edit, QStringLiteral("0"));
    // On to the name row, which stores what the row took.
    inspector.setCurrentIndex(inspector.Model().IndexOfDataName(QStringLiteral("display")));
    EXPECT_EQ(Said(main.Messages), Refused("0", "Entrez un nombre de 0.001 à 500."));
    EXPECT_EQ(form.EditData().Conductivity, model);

    auto *ok = form.findChild<QPushButton *>(QStringLiteral("bbMat__Ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled()) << "a copy has no name yet";
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Pour enregistrer ce matériau, il lui manque : un nom."));
    form.CancelEdit();
    form.reject();
    QApplication::setActiveWindow(&main);
}

// The façade's render, written 0.00005 m thick, shows 0.01 cm in its cell:
// the cell's note names 0.005 cm, as it is stored, in each language.
TEST(PhysicalRanges, AThicknessStoredOutsideTheRangeIsNamedAsStored)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenProject(QStringLiteral("enduit mince.pird"), SampleWithThinRender());
    TScriptedMainForm &form = env.Form();
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        form.vtProject->SelectElementNode(SampleFacade(), true);
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            ASSERT_FALSE(f.Sections().isEmpty());
            const TLayerPlace render{0, int(f.Sections()[0].layers.size()) - 1};
            ASSERT_DOUBLE_EQ(f.Sections()[0].layers[render.Layer].Thickness, 0.00005);
            const QString note = CellTooltip(*f.vtSections, f.SectionsModel->IndexOf(render, colThickness));
            EXPECT_EQ(FirstLine(note), StoredNote(lang, "0.005 cm")) << note.toStdString();
            if (lang == 0) {
                EXPECT_EQ(note.section(QLatin1Char('\n'), 1),
                          QStringLiteral("Entrez un nombre de 0.01 à 500."));
            }
        }));
    }
    form.Answers.clear();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
}

// The same render's conductivity, 0.0005 W/(m·K), in the material browser:
// the row's note names it as its label gives the unit, in each language.
TEST(PhysicalRanges, AConductivityStoredOutsideTheRangeIsNamedAsStored)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenProject(QStringLiteral("enduit mince.pird"), SampleWithThinRender());
    TScriptedMainForm &main = env.Form();
    TMaterialList &materials = *dmTormeli->MaterialList();
    TMaterial *render = nullptr;
    for (int i = 0; i < materials.mctCount() && !render; ++i)
        if (materials.GetMct(i)->Conductivity() == 0.0005)
            render = materials.GetMct(i);
    ASSERT_NE(render, nullptr);
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(SwitchProgramLanguage(main, lang));
        TfmMaterialSearch form(&main);
        form.PrepareShowMaterialsDatabase();
        form.show();
        WaitUntilDrawn(form);
        form.FocusMaterial(render);
        TMaterialInspector &inspector = *form.Inspector();
        const QString note =
            CellTooltip(inspector, inspector.Model().IndexOfDataName(QStringLiteral("Conductivity")));
        EXPECT_EQ(FirstLine(note), StoredNote(lang, "0.0005 W/m K")) << note.toStdString();
        form.reject();
    }
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    QApplication::setActiveWindow(&main);
    env.OpenSample();
}
