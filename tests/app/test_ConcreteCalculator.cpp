// The concrete calculator as the Tools menu opens it over the sample
// project: a number typed key by key is taken when its box is left, a value
// out of its range gives back the one from before with a message naming the
// range, and the report of a recipe with reinforcing steel prints the
// gravel's lorry transport as its mass over its distance in tonne-kilometres.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConcreteRecipe.h"

#include "core/dmTormeli.h"

#include "common/HostSlot.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
        bool seen = false;
        QTimer::singleShot(0, [&seen, act] {
            auto *form = qobject_cast<TfmConcrete *>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen = true;
            QApplication::setActiveWindow(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            act(*form);
            form->findChild<QPushButton *>(QStringLiteral("bb__Close"))->click();
        });
        QAction *action = env.Form().ac__ConcreteCalculator;
        if (!action->isEnabled())
            return false;
        action->trigger();
        return seen;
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
