// The concrete calculator as the Tools menu opens it over the sample
// project: a number typed key by key is taken when its box is left, a value
// out of its range gives back the one from before with a message naming the
// range, and the report of a recipe with reinforcing steel prints the
// gravel's lorry transport as its mass over its distance in tonne-kilometres.
// Enter in any input takes what was typed and presses no button.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConcreteRecipe.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include "common/HostSlot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A number as the report prints it, whatever the user's separators.
double PrintedNumber(QString text)
{
    text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F)).remove(QLatin1Char('\''));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : -1;
}

// Types into a box key by key, as a user does.
void Type(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Leaves a box with the Tab key and waits until it has lost the focus;
// whether it did.
[[nodiscard]] bool Leave(QLineEdit *box)
{
    QTest::keyClick(box, Qt::Key_Tab);
    return QTest::qWaitFor([box] { return !box->hasFocus(); }, 10000);
}

class ConcreteCalculatorApp : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        env.Form().Answers.clear();
        env.Form().Messages.clear();
    }
    void TearDown() override
    {
        // The own recipes made here do not reach the other tests.
        QFile::remove(Concrete::UserRecipesFile(TdmTormeli::GetOptionsFolder(optLocation_user, false)));
    }
    // Opens the calculator from the Tools menu and runs act on it; the
    // window is closed afterwards whatever act did.
    [[nodiscard]] bool InCalculator(const std::function<void(TfmConcrete &)> &act)
    {
        return InConcreteCalculator(env, act);
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
};

void TypeAndReport(TfmConcrete &form, TRecordingPreview &report, QStringList &steps)
{
    form.findChild<QPushButton *>(QStringLiteral("bb__NewConcrete"))->click();
    if (form.User().IsEmpty())
        return;
    steps << QStringLiteral("new");
    if (auto *kg = form.findChild<QRadioButton *>(QStringLiteral("rbSteelKgM3")))
        kg->click();
    auto *steel = form.findChild<QLineEdit *>(QStringLiteral("edSteelKgM3"));
    auto *gravel = form.findChild<QLineEdit *>(QStringLiteral("edQ_gravelRound"));
    auto *lorry = form.findChild<QLineEdit *>(QStringLiteral("ed_lorry_gravelRound"));
    if (!steel || !gravel || !lorry || !steel->isEnabled())
        return;

    // 5000 kg/m³ of steel, then 99999 typed over it: the keys pass through
    // 9999, but nothing is taken before the box is left, and then the whole
    // number is refused and 5000 comes back.
    Type(steel, QStringLiteral("5000"));
    ASSERT_TRUE(Leave(steel));
    EXPECT_DOUBLE_EQ(form.User().FieldByName("steelKgM3")->AsFloat(), 5000);
    Type(steel, QStringLiteral("99999"));
    EXPECT_DOUBLE_EQ(form.User().FieldByName("steelKgM3")->AsFloat(), 5000);
    ASSERT_TRUE(Leave(steel));
    EXPECT_DOUBLE_EQ(form.User().FieldByName("steelKgM3")->AsFloat(), 5000);
    EXPECT_EQ(steel->text(), QStringLiteral("5000"));
    EXPECT_FALSE(form.InputMessage()->isHidden());
    EXPECT_TRUE(form.InputMessage()->text().contains(QStringLiteral("7850 kg/m³")))
        << form.InputMessage()->text().toStdString();
    steps << QStringLiteral("refused");

    // 1100 kg of round gravel by lorry over 20 km, 80 kg/m³ of steel.
    Type(gravel, QStringLiteral("1100"));
    ASSERT_TRUE(Leave(gravel));
    Type(lorry, QStringLiteral("20"));
    ASSERT_TRUE(Leave(lorry));
    Type(steel, QStringLiteral("80"));
    ASSERT_TRUE(Leave(steel));
    EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 1100);
    EXPECT_DOUBLE_EQ(form.User().FieldByName("lorry_gravelRound")->AsFloat(), 20);
    EXPECT_DOUBLE_EQ(form.User().FieldByName("steelKgM3")->AsFloat(), 80);
    EXPECT_TRUE(form.InputMessage()->isHidden());
    form.findChild<QPushButton *>(QStringLiteral("bb__Report"))->click();
    if (report.Documents.size() == 1)
        steps << QStringLiteral("report");
}

} // namespace

TEST_F(ConcreteCalculatorApp, TypedValuesAreTakenOnLeavingAndTheReportCountsTheTransportOnce)
{
    TRecordingPreview report;
    const TScopedHost<IReportPreview> installed(report);
    QStringList steps;
    ASSERT_TRUE(InCalculator([&](TfmConcrete &form) { TypeAndReport(form, report, steps); }));
    ASSERT_EQ(steps, (QStringList{"new", "refused", "report"}));
    const TReportDocument &printed = report.Documents.back();

    // The inventory's first rows: the gravel, then its lorry in tkm.
    const QStringList names = ViewTexts(printed, QStringLiteral("meInvName"));
    const QStringList quantities = ViewTexts(printed, QStringLiteral("meInvQuantity"));
    const QStringList units = ViewTexts(printed, QStringLiteral("meInvUnit"));
    ASSERT_GE(quantities.size(), 2) << names.join(" | ").toStdString();
    EXPECT_EQ(units.value(1), QStringLiteral("tkm")) << names.join(" | ").toStdString();
    const double mass = 1100 * (1 - 80 / Concrete::kSteelDensity); // 1088.79 kg
    EXPECT_NEAR(PrintedNumber(quantities[0]), mass, 0.01) << quantities[0].toStdString();
    // 1088.79 kg over 20 km: 21.776 tkm (21.554 when the steel was taken off twice).
    EXPECT_NEAR(PrintedNumber(quantities[1]), mass * 20 / 1000, 0.001) << quantities[1].toStdString();
}

// Enter in each input of an own recipe: the number or the name typed is
// taken, and nothing else happens: no recipe is added (the window has no
// default button, so Enter on the recipes adds none either), the window
// stays open. The one recipe is saved with an
// id of its own.
TEST_F(ConcreteCalculatorApp, EnterInAnInputTakesWhatWasTypedAndPressesNoButton)
{
    QStringList entered;
    ASSERT_TRUE(InCalculator([&](TfmConcrete &form) {
        form.findChild<QPushButton *>(QStringLiteral("bb__NewConcrete"))->click();
        ASSERT_EQ(form.User().RecordCount(), 1);
        const auto afterEnter = [&](QWidget *input) {
            QTest::keyClick(input, Qt::Key_Return);
            EXPECT_EQ(form.User().RecordCount(), 1) << input->objectName().toStdString();
            EXPECT_TRUE(form.isVisible()) << input->objectName().toStdString();
            entered << input->objectName();
        };
        for (QLineEdit *box : form.findChildren<QLineEdit *>()) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            const bool name = box->objectName() == QStringLiteral("edName");
            Type(box, name ? QStringLiteral("Mon beton") : QStringLiteral("12"));
            afterEnter(box);
            EXPECT_EQ(box->text(), name ? QStringLiteral("Mon beton") : QStringLiteral("12"));
        }
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 12);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("train_FlyAsh")->AsFloat(), 12);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("steelKgM3")->AsFloat(), 12);
        EXPECT_EQ(form.User().FieldByName("name_fr")->AsString(), QStringLiteral("Mon beton"));
        for (QComboBox *list : form.findChildren<QComboBox *>()) {
            list->setFocus(Qt::TabFocusReason);
            afterEnter(list);
        }
        // Nor does Enter on the list of own recipes make a new one.
        auto *recipes = form.findChild<QListWidget *>(QStringLiteral("lbUser"));
        ASSERT_NE(recipes, nullptr);
        recipes->setFocus(Qt::TabFocusReason);
        afterEnter(recipes);
    }));
    // The quantities and distances, the steel in kg/m³, the name, the four
    // lists and the recipes.
    EXPECT_EQ(entered.size(), 28 + 1 + 1 + 4 + 1) << qPrintable(entered.join(QLatin1Char(' ')));

    TMemTable saved;
    ASSERT_TRUE(Concrete::LoadRecipes(
        saved, Concrete::UserRecipesFile(TdmTormeli::GetOptionsFolder(optLocation_user, false))));
    ASSERT_EQ(saved.RecordCount(), 1);
    EXPECT_EQ(saved.FieldByName("name_fr")->AsString(), QStringLiteral("Mon beton"));
    TMemTable generic;
    ASSERT_TRUE(Concrete::LoadRecipes(generic, Concrete::GenericRecipesFile(AppFolder())));
    const QString id = saved.FieldByName("id")->AsString();
    EXPECT_FALSE(id.isEmpty());
    for (int r = 0; r < generic.RecordCount(); ++r)
        EXPECT_NE(generic.RecordAt(r).AsString(QStringLiteral("id")), id);
}
