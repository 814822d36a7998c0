// What the concrete calculator takes from its number boxes, typed key by key
// into the shown window and taken when the box is left: the range of each
// kind of field, named in the message, letters, and the value from before
// the edit given back when the typed one is refused. Then the transport of
// a component with reinforcing steel: its tonne-kilometres are its mass over
// its distance, counted once, and its impacts follow.

#include "ConcreteFixture.h"

#include "materials/MaterialListUser.h"
#include "ui/materials/ConcreteRecipe.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

class ConcreteInputsTest : public ConcreteCalculatorTest
{
  protected:
    // Sets a field of the form's own recipe and shows the recipe again.
    static void Store(TfmConcrete &form, const char *field, double value)
    {
        form.User().Edit();
        form.User().FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
        form.User().Post();
        form.UseGeneric(false);
    }
};

} // namespace

TEST_F(ConcreteInputsTest, ValuesTypedKeyByKeyAreTakenOnLeavingWithinTheirRange)
{
    TfmConcrete form(nullptr, env);
    form.NewRecipe();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct {
        const char *box;
        const char *field;
        int unit; // the steel unit the box needs
        double before;
        const char *typed;
        double taken;        // < 0: refused, the value before is kept
        const char *message; // a part of the refusal
    } cases[] = {
        // Over a steel value of 5000, 99999 passes through 9999 as it is
        // typed: nothing may be taken before the box is left.
        {"edSteelKgM3", "steelKgM3", 0, 5000, "99999", -1, "n'est pas un nombre entre 0 et 7850 kg/m³"},
        {"edSteelKgM3", "steelKgM3", 0, 5000, "7850", 7850, ""},
        {"edSteelKgM3", "steelKgM3", 0, 5000, "7850,01", -1, "« 7850,01 »"},
        {"edSteelPercent", "steelPercentVol", 1, 2, "100", 100, ""},
        {"edSteelPercent", "steelPercentVol", 1, 2, "100.5", -1, "entre 0 et 100%"},
        {"edQ_gravelRound", "gravelRound", 0, 1100, "1E300", -1, "entre 0 et 10000 kg/m³"},
        {"edQ_gravelRound", "gravelRound", 0, 1100, "10000", 10000, ""},
        {"edQ_gravelRound", "gravelRound", 0, 1100, "10000,5", -1, "entre 0 et 10000 kg/m³"},
        {"edQ_gravelRound", "gravelRound", 0, 1100, "12a", -1, "« 12a »"},
        {"edQ_gravelRound", "gravelRound", 0, 1100, "1088,79", 1088.79, ""},
        {"edQ_cement", "cement", 0, 300, "-1", -1, "« -1 »"},
        {"edQ_water", "water", 0, 180, "", 0, ""},
        {"ed_lorry_gravelRound", "lorry_gravelRound", 0, 20, "20001", -1, "entre 0 et 20000 km"},
        {"ed_lorry_gravelRound", "lorry_gravelRound", 0, 20, "12,5", 12.5, ""},
        {"ed_train_sand", "train_sand", 0, 0, "20000", 20000, ""},
        {"ed_train_sand", "train_sand", 0, 0, "inf", -1, "entre 0 et 20000 km"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        form.SetSteelUnit(c.unit);
        Store(form, c.field, c.before);
        auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        const QString density = form.ResultText("density");
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        ASSERT_EQ(edit->text(), QString::fromUtf8(c.typed));
        // Nothing is taken while typing.
        EXPECT_DOUBLE_EQ(form.User().FieldByName(c.field)->AsFloat(), c.before);
        EXPECT_EQ(form.ResultText("density"), density);

        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return !edit->hasFocus(); }, 10000));
        const bool refused = c.taken < 0;
        const double kept = refused ? c.before : c.taken;
        EXPECT_DOUBLE_EQ(form.User().FieldByName(c.field)->AsFloat(), kept);
        EXPECT_DOUBLE_EQ(edit->text().toDouble(), kept) << edit->text().toStdString();
        EXPECT_EQ(form.InputMessage()->isHidden(), !refused);
        if (refused) {
            const QString said = form.InputMessage()->text();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.message))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("La valeur %1 est gardée").arg(c.before)))
                << said.toStdString();
        }
    }
    form.hide();
}

// "Créer matériau" pressed while a box still holds what was typed: the text
// is judged first; refused, it is said and nothing is made, and the next
// press makes the material of the values kept, all of them finite.
TEST_F(ConcreteInputsTest, AMaterialIsMadeOnlyOfValuesTakenAndFinite)
{
    TfmConcrete form(nullptr, env);
    form.NewRecipe();
    Store(form, "gravelRound", 1000);
    QList<TSimpleMatEditRec> made;
    form.EditMaterial = [&](const TSimpleMatEditRec &rec) { made << rec; };
    QLineEdit *gravel = form.QuantityEdit(0);
    gravel->setText(QStringLiteral("1E300"));
    form.AddMaterial();
    EXPECT_TRUE(made.isEmpty());
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtError)[0].contains(QStringLiteral("10000 kg/m³")));
    EXPECT_EQ(gravel->text(), QStringLiteral("1000"));
    form.AddMaterial();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(std::isfinite(made[0].Density));
    EXPECT_LT(made[0].Density, 20000);
    ASSERT_EQ(made[0].LCAManufData.size(), 5);
    for (const QString &line : made[0].LCAManufData) {
        bool ok = false;
        const double v = line.section(QLatin1Char('='), 1).toDouble(&ok);
        EXPECT_TRUE(ok && std::isfinite(v)) << line.toStdString();
    }

    // Values that would not be finite are never handed on.
    TLCAInventory inv;
    inv.density = 2400;
    inv.impact.GWP = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(Concrete::ManufValuesForMaterial(inv, TLCAImpact()).isEmpty());
    inv.impact.GWP = 300;
    inv.impact.UBP = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Concrete::ManufValuesForMaterial(inv, TLCAImpact()).isEmpty());
    inv.impact.UBP = 1e5;
    EXPECT_EQ(Concrete::ManufValuesForMaterial(inv, TLCAImpact()).size(), 5);
}

// Choosing a concrete for the LCA codes editor: Enter in an input takes
// what was typed and does not close the window (OK is its only default
// button, and the inputs keep Enter to themselves); Enter elsewhere is OK.
TEST_F(ConcreteInputsTest, WhenChoosingEnterInAnInputDoesNotClose)
{
    TfmConcrete form(nullptr, env);
    form.NewRecipe();
    QStringList closedBy;
    bool okAnswersEnter = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *input : form.findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(input) && !qobject_cast<QComboBox *>(input))
                continue;
            if (!input->isVisible() || !input->isEnabled())
                continue;
            if (auto *box = qobject_cast<QLineEdit *>(input);
                box && box != form.findChild<QLineEdit *>(QStringLiteral("edName")))
                box->setText(QStringLiteral("7"));
            QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
            if (!form.isVisible()) {
                closedBy << input->objectName();
                form.show();
            }
        }
        EXPECT_DOUBLE_EQ(form.User().FieldByName("sand")->AsFloat(), 7);
        EXPECT_EQ(form.User().RecordCount(), 1);
        // The list of recipes is no input: Enter there chooses.
        QTest::keyClick(form.findChild<QWidget *>(QStringLiteral("lbUser")), Qt::Key_Return);
        okAnswersEnter = !form.isVisible();
        if (form.isVisible())
            form.findChild<QPushButton *>(QStringLiteral("bb__Cancel"))->click();
    });
    TLCAInventory inv;
    EXPECT_EQ(form.SelectConcrete(inv), QDialog::Accepted);
    EXPECT_TRUE(closedBy.isEmpty()) << qPrintable(closedBy.join(QLatin1Char(' ')));
    EXPECT_TRUE(okAnswersEnter);
    EXPECT_EQ(form.User().RecordCount(), 1);
    // The sand typed is the choice's (7 kg/m³ of steel take their share).
    ASSERT_GT(inv.entries.size(), 2);
    EXPECT_NEAR(inv.entries[2].quantity, 7 * (1 - 7 / Concrete::kSteelDensity), 1e-9);
}

// Gravel with reinforcing steel: the steel takes f of the volume, the gravel
// is 1 − f of its recipe quantity, and its lorry carries that mass over the
// recipe's distance: tkm = mass × km / 1000, once. The sample data give the
// gravel 0.0025 kg CO2-eq per kg and the lorry 0.2 per tkm.
TEST_F(ConcreteInputsTest, TransportTonneKilometresAreTheMassOverTheDistance)
{
    TMemTable recipes;
    Concrete::SetupRecipeTable(recipes);
    const struct {
        double gravel, km, steelKg;
    } cases[] = {{1100, 20, 80}, {1100, 20, 0}, {1850, 150, 250}, {500, 1, 7850}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravel << " kg, " << c.km << " km, steel " << c.steelKg);
        recipes.EmptyTable();
        recipes.Append();
        for (const QString &f : Concrete::InputFields())
            recipes.FieldByName(f)->SetAsFloat(0);
        recipes.FieldByName("steelunit")->SetAsInteger(0);
        recipes.FieldByName("gravelRound")->SetAsFloat(c.gravel);
        recipes.FieldByName("lorry_gravelRound")->SetAsFloat(c.km);
        recipes.FieldByName("steelKgM3")->SetAsFloat(c.steelKg);
        recipes.Post();
        TLCAInventory inv = Concrete::BuildConcreteInventory(recipes, dm.mtUVEK(), 0);
        inv.Calc();
        const double f = c.steelKg / Concrete::kSteelDensity;
        const double mass = c.gravel * (1 - f);
        const TLCAEntry &gravel = inv.entries[0];
        ASSERT_EQ(gravel.subdata.size(), 1);
        EXPECT_NEAR(gravel.quantity, mass, 1e-9);
        EXPECT_DOUBLE_EQ(gravel.subdata[0].quantity, c.km);
        const double tkm = gravel.quantity * gravel.subdata[0].quantity / 1000;
        EXPECT_NEAR(tkm, mass * c.km / 1000, 1e-9);
        EXPECT_NEAR(gravel.impact.GWP, mass * 0.0025 + mass * c.km / 1000 * 0.2, 1e-9);
    }
}
