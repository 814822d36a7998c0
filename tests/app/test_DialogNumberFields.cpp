// The number fields of the program's dialogs as the user types into them:
// each refuses, as the pages' fields do, a text that is no number, an empty
// one and a number outside its range, says the range and keeps the value
// from before the typing; a number of its range is taken. The material
// editing rows of the material browser do the same.

#include "ProgramEnvironment.h"

#include "ui/editing/PirdOptionsDialog.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "core/dmTormeli.h"

#include "common/MemTable.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QMap>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// Shows the form and makes it the active window, as opening it does.
[[nodiscard]] bool ShowActive(QWidget &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return WaitUntil([&form] { return form.isActiveWindow(); }, 5000);
}

// Brings the tab or page holding w forward, as the user does by choosing
// its tab.
void Reveal(QWidget *w, const QWidget *form)
{
    for (QWidget *child = w, *p = w->parentWidget(); p && child != form; child = p, p = p->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(p);
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

// Types text over what the field shows and leaves it with Tab.
[[nodiscard]] bool TypeAndLeave(TNumericEdit *edit, const QString &text)
{
    edit->setFocus(Qt::TabFocusReason);
    if (!WaitUntil([edit] { return edit->hasFocus(); }, 5000))
        return false;
    TypeOver(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    // The last field of its window keeps the focus on Tab.
    if (edit->hasFocus())
        edit->clearFocus();
    return true;
}

// A number of the field's range other than the one it shows, whole in a
// whole-number field.
double ValidNumber(const TNumericEdit &edit, double shown)
{
    for (double n : {1.0, 2.0, 0.5, edit.AcceptedLower(), edit.AcceptedUpper()})
        if (std::isfinite(n) && n >= edit.AcceptedLower() && n <= edit.AcceptedUpper() && n != shown &&
            (edit.ValueType() != TNumericEdit::vtInteger || n == std::trunc(n)))
            return n;
    return shown;
}

// A number just outside the field's range; NaN when it takes any.
double OutOfRange(const TNumericEdit &edit)
{
    if (std::isfinite(edit.AcceptedUpper()))
        return edit.AcceptedUpper() + std::max(1.0, std::fabs(edit.AcceptedUpper()));
    if (std::isfinite(edit.AcceptedLower()))
        return edit.AcceptedLower() - 1;
    return std::nan("");
}

// What a form needs before its number fields can be typed into, as the
// user does it, and what puts it back.
struct TFormSteps {
    std::function<void(QWidget &)> Before, After;
};

void Click(QWidget &form, const char *name)
{
    auto *button = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

const QMap<QString, TFormSteps> &FormSteps()
{
    static const QMap<QString, TFormSteps> steps = {
        // A glazing is typed in once "Ajouter" opened a new row; the row is
        // dropped at the end.
        {QStringLiteral("fmGlazings"),
         {[](QWidget &f) { Click(f, "bb__Add"); }, [](QWidget &f) { Click(f, "bb__Cancel"); }}},
        // The shape factor is typed in after "Autre".
        {QStringLiteral("fm__Predim"), {[](QWidget &f) { Click(f, "rb__FactFormeOther"); }, {}}},
        // A constant indoor temperature and humidity are typed in once
        // chosen, the element's own climate ticked first where the project
        // gives one.
        {QStringLiteral("fmPirdOptions"),
         {[](QWidget &f) {
              auto *own = f.findChild<QGroupBox *>(QStringLiteral("gbMInt"));
              if (own && own->isCheckable() && !own->isChecked())
                  own->setChecked(true);
              Click(f, "rgpirdOptTiConst");
              Click(f, "rgpirdOptHriConst");
          },
          {}}},
    };
    return steps;
}

// Types into every number field of form that the user can reach (its tab
// chosen): a text that is no number, none, a number outside the field's
// range, then one of its range. Adds the fields typed into to typedInto.
void TypeIntoEveryField(TScriptedMainForm &main, const QString &name, QWidget &form, QStringList &typedInto)
{
    ASSERT_TRUE(ShowActive(form));
    const TFormSteps steps = FormSteps().value(name);
    if (steps.Before)
        steps.Before(form);
    for (TNumericEdit *edit : form.findChildren<TNumericEdit *>()) {
        Reveal(edit, &form);
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !edit->EditorEnabled())
            continue;
        const QString field = name + QLatin1Char('/') + edit->objectName();
        SCOPED_TRACE(field.toStdString());
        typedInto << field;
        const double scale = edit->ScaleValue() == 0 ? 1 : edit->ScaleValue();
        QStringList refused = {QStringLiteral("12x"), QString()};
        if (const double out = OutOfRange(*edit); !std::isnan(out))
            refused << QString::number(out, 'g', 17);
        for (const QString &typed : refused) {
            SCOPED_TRACE(typed.toStdString());
            const QString before = edit->text();
            const double value = edit->Value();
            main.Messages.clear();
            ASSERT_TRUE(TypeAndLeave(edit, typed));
            EXPECT_EQ(edit->text(), before);
            EXPECT_DOUBLE_EQ(edit->Value(), value);
            ASSERT_EQ(main.Messages.size(), 1) << main.Messages.join(QLatin1Char('\n')).toStdString();
            const QStringList lines = main.Messages[0].split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], QStringLiteral("La valeur « %1 » est refusée.").arg(typed));
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Entrez un nombre"))) << lines[1].toStdString();
        }
        const double valid = ValidNumber(*edit, edit->Value() * scale);
        main.Messages.clear();
        ASSERT_TRUE(TypeAndLeave(edit, QString::number(valid, 'g', 17)));
        EXPECT_DOUBLE_EQ(edit->Value() * scale, valid);
        EXPECT_TRUE(main.Messages.isEmpty()) << main.Messages.join(QLatin1Char('\n')).toStdString();
    }
    if (steps.After)
        steps.After(form);
    form.close();
}

} // namespace

TEST(DialogNumberFields, EveryNumberFieldRefusesWhatItCannotHoldAndTakesANumberOfItsRange)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    QStringList typedInto;
    for (const TFormCase &c : RegisteredForms()) {
        SCOPED_TRACE(c.Name.toStdString());
        std::unique_ptr<QWidget> form = c.Create(env);
        ASSERT_NE(form, nullptr);
        TypeIntoEveryField(main, c.Name, *form, typedInto);
    }
    {
        // The premises of offices, as the pre-dimensioning calculator opens
        // them.
        Tfm__Predim predim;
        predim.Prepare();
        ASSERT_TRUE(predim.mtOuvrages->Locate(QStringLiteral("id"), 3));
        TfrmPredimPremises premises;
        premises.Prepare(*predim.mtLocaux, *predim.mtOuvrages, 3, 100, QStringLiteral("Bureaux"));
        TypeIntoEveryField(main, QStringLiteral("frmPredimPremises"), premises, typedInto);
    }
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            // The calculation options of an element, as its page opens them.
            TfmPirdOptions options(&main);
            options.SetOptions(item->calcoptions());
            TypeIntoEveryField(main, QStringLiteral("fmPirdOptions"), options, typedInto);
            break;
        }
    // The fields of the dialogs each kind of user meets first.
    for (const char *field :
         {"fmMaterialSearch/seMu", "fmMaterialSearch/seLambda", "fmMaterialSearch/seThickMin",
          "fmEditMaterials/enSectArea", "fmEditConstructionLayerOptions/enFastLambda",
          "fmLCACodes/enManufValue_GWP", "frmPredimPremises/edtBuro10", "fmGlazings/deU",
          "fmGlazings/deNbGlz", "fm__Predim/enFactForme", "fmMeteoNew/enLatitude", "fmMeteoNew/enAltitude",
          "fmPirdOptions/enTIConst", "fmPirdOptions/enHRiConst", "fmFrameCalculator/C1"})
        EXPECT_TRUE(typedInto.contains(QString::fromLatin1(field)))
            << field << "\n"
            << typedInto.join(QLatin1Char(' ')).toStdString();
    QApplication::setActiveWindow(&main);
}

// The number rows of a material being edited take a number of their range
// and refuse the rest with the range, the value from before the typing
// kept.
TEST(DialogNumberFields, TheNumberRowsOfAMaterialBeingEditedRefuseWhatTheyCannotHold)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    TfmMaterialSearch form(&main);
    form.PrepareShowMaterialsDatabase();
    ASSERT_TRUE(ShowActive(form));
    Click(form, "bbMat__Add");
    ASSERT_TRUE(form.Editing());
    TMaterialInspector &inspector = *form.Inspector();
    TInspectorModel &rows = inspector.Model();
    // Types text into a row's editor, then moves on to the name row, which
    // stores what the row took.
    const auto type = [&](const char *row, const QString &text) {
        const QModelIndex index = rows.IndexOfDataName(QString::fromLatin1(row));
        inspector.setCurrentIndex(index);
        auto *edit = qobject_cast<TNumericEdit *>(inspector.indexWidget(index));
        ASSERT_NE(edit, nullptr) << row;
        TypeOver(edit, text);
        inspector.setCurrentIndex(rows.IndexOfDataName(QStringLiteral("display")));
    };
    const struct {
        const char *row, *typed;
        double stored;     // -1: what it held before
        const char *range; // said when refused
    } cases[] = {
        {"Conductivity", "0,036", 0.036, nullptr},
        {"Conductivity", "12x", -1, "Entrez un nombre de 0.001 à 500."},
        {"Conductivity", "", -1, "Entrez un nombre de 0.001 à 500."},
        {"Conductivity", "-1", -1, "Entrez un nombre de 0.001 à 500."},
        {"Density", "30", 30, nullptr},
        {"Density", "abc", -1, "Entrez un nombre de 0 à 25000."},
        {"Emissivity", "0.9", 0.9, nullptr},
        {"Emissivity", "2", -1, "Entrez un nombre de 0 à 1."},
        {"FixedThicknessMM", "", -1, "Entrez un nombre de 0 à 5000."},
        {"FixedThicknessMM", "120", 120, nullptr},
        {"LCAManufView", "-0.5", -0.5, nullptr},
        {"LCAManufView", "x", -1, "Entrez un nombre."},
    };
    const QMap<QString, double *> fields = {
        {QStringLiteral("Conductivity"), &form.EditData().Conductivity},
        {QStringLiteral("Density"), &form.EditData().Density},
        {QStringLiteral("Emissivity"), &form.EditData().Emissivity},
        {QStringLiteral("FixedThicknessMM"), &form.EditData().FixedThicknessMM},
        {QStringLiteral("LCAManufView"), &form.EditData().LCAManufView[IndPosFirst]},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.typed);
        double *stored = fields.value(QString::fromLatin1(c.row));
        const double before = *stored;
        main.Messages.clear();
        type(c.row, QString::fromUtf8(c.typed));
        if (c.range) {
            EXPECT_DOUBLE_EQ(*stored, before);
            ASSERT_EQ(main.Messages.size(), 1);
            EXPECT_EQ(main.Messages[0],
                      QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromUtf8(c.typed)) +
                          QString::fromUtf8(c.range));
        } else {
            EXPECT_DOUBLE_EQ(*stored, c.stored);
            EXPECT_TRUE(main.Messages.isEmpty()) << main.Messages.join(QLatin1Char('\n')).toStdString();
        }
    }
    form.CancelEdit();
    form.reject();
    QApplication::setActiveWindow(&main);
}
