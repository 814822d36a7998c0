// The concrete calculator as the Tools menu opens it over the sample
// project: a number typed key by key is taken when its box is left, a value
// out of its range gives back the one from before with a message naming the
// range, and the report of a recipe with reinforcing steel prints the
// gravel's lorry transport as its mass over its distance in tonne-kilometres.
// Enter in any input takes what was typed and presses no button; Enter on a
// focused button presses that button, and only OK, Cancel or Close close the
// window, whether it browses or chooses a concrete.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConcreteRecipe.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "materials/MaterialListUser.h"

#include "common/HostSlot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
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

#include <algorithm>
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

namespace
{

// What Enter on a focused control of the calculator does.
enum class TEnterEffect {
    Nothing,    // the window stays open, nothing happens
    NewRecipe,  // a recipe is added
    AsksDelete, // the question before deleting the recipe
    Report,     // the recipe's report
    Material,   // a material is made of the recipe
    Colour,     // the colour of a component is asked
    Accepts,    // the window closes, accepted
    Rejects,    // the window closes, not accepted
};

const char *EffectName(TEnterEffect e)
{
    static const char *const names[] = {"nothing",  "a new recipe", "the delete question",
                                        "a report", "a material",   "a colour",
                                        "accepted", "rejected"};
    return names[int(e)];
}

// What Enter does on each control, while browsing and while choosing.
struct TEnterCase {
    const char *control; // a button's name; "col": the colour buttons; "radio": each radio button
    TEnterEffect browsing, choosing;
};
const TEnterCase kEnterCases[] = {
    {"bb__NewConcrete", TEnterEffect::NewRecipe, TEnterEffect::NewRecipe},
    {"bb__DeleteConcrete", TEnterEffect::AsksDelete, TEnterEffect::AsksDelete},
    {"bb__Report", TEnterEffect::Report, TEnterEffect::Report},
    {"bb__AddMaterial", TEnterEffect::Material, TEnterEffect::Nothing}, // hidden when choosing
    {"col", TEnterEffect::Colour, TEnterEffect::Colour},
    {"radio", TEnterEffect::Nothing, TEnterEffect::Nothing},
    {"bb__Close", TEnterEffect::Rejects, TEnterEffect::Nothing},  // hidden when choosing
    {"bb__OK", TEnterEffect::Nothing, TEnterEffect::Accepts},     // hidden when browsing
    {"bb__Cancel", TEnterEffect::Nothing, TEnterEffect::Rejects}, // hidden when browsing
};

const TEnterCase *EnterCaseOf(const QAbstractButton &b)
{
    const QString name = b.objectName();
    for (const TEnterCase &c : kEnterCases) {
        const QLatin1String control(c.control);
        if ((control == QLatin1String("radio") && qobject_cast<const QRadioButton *>(&b)) ||
            (control == QLatin1String("col") && name.startsWith(control)) || control == name)
            return &c;
    }
    return nullptr;
}

// What the window did after an Enter.
struct TEnterRun {
    int recipes = 0, questions = 0, reports = 0, materials = 0, colours = 0;
    bool closed = false;
    int result = -1; // the dialog's result when Enter closed it
    QList<TEnterEffect> Effects() const
    {
        QList<TEnterEffect> effects;
        const std::pair<bool, TEnterEffect> seen[] = {
            {recipes > 0, TEnterEffect::NewRecipe},
            {questions > 0, TEnterEffect::AsksDelete},
            {reports > 0, TEnterEffect::Report},
            {materials > 0, TEnterEffect::Material},
            {colours > 0, TEnterEffect::Colour},
            {closed && result == QDialog::Accepted, TEnterEffect::Accepts},
            {closed && result != QDialog::Accepted, TEnterEffect::Rejects}};
        for (const auto &[happened, effect] : seen)
            if (happened)
                effects << effect;
        return effects;
    }
};

// Opens the calculator as choosing a concrete: the LCA codes editor of a new
// material in the material browser (Tools), its concrete button. False when
// a window on the way did not open.
[[nodiscard]] bool InChoosingCalculator(TProgramEnvironment &env,
                                        const std::function<void(TfmConcrete &)> &act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!browser || browser->objectName() != QLatin1String("fmMaterialSearch"))
            return;
        QTimer::singleShot(0, [&] {
            auto *codes = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!codes || codes->objectName() != QLatin1String("fmLCACodes"))
                return;
            seen = InConcreteCalculator(
                [codes] {
                    codes->findChild<QPushButton *>(QStringLiteral("cd__ConcreteCalculator"))->click();
                },
                act);
            codes->reject();
        });
        browser->findChild<QPushButton *>(QStringLiteral("bbMat__Add"))->click();
        browser->findChild<QPushButton *>(QStringLiteral("bbMat__EditCodeLCA"))->click();
        browser->findChild<QPushButton *>(QStringLiteral("bbmat__cancel"))->click();
        browser->reject();
    });
    env.Form().ac__EditMaterials->trigger();
    return seen;
}

// Enter on the control, focused as Tab focuses it; what the window did.
TEnterRun PressEnterOn(TfmConcrete &form, QAbstractButton &control, TProgramEnvironment &env,
                       const TRecordingPreview &report)
{
    TEnterRun run;
    form.EditMaterial = [&run](const TSimpleMatEditRec &) { ++run.materials; };
    QTimer colourDialogs;
    colourDialogs.setInterval(10);
    QObject::connect(&colourDialogs, &QTimer::timeout, [&run] {
        if (auto *colour = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
            ++run.colours;
            colour->reject();
        }
    });
    colourDialogs.start();
    const int recipes = form.User().RecordCount();
    const qsizetype questions = env.Form().Messages.size();
    const size_t reports = report.Documents.size();
    control.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&control, Qt::Key_Return);
    colourDialogs.stop();
    run.recipes = form.User().RecordCount() - recipes;
    run.questions = int(env.Form().Messages.size() - questions);
    run.reports = int(report.Documents.size() - reports);
    run.closed = !form.isVisible();
    run.result = form.result();
    return run;
}

} // namespace

// Enter on each button and radio button of the calculator, focused as Tab
// focuses it, while browsing (Tools menu) and while choosing a concrete for
// a material (LCA codes editor): a button does what its click does, a radio
// button nothing, and only OK, Cancel or Close close the window.
TEST_F(ConcreteCalculatorApp, EnterOnAFocusedButtonPressesThatButtonOnly)
{
    TRecordingPreview report;
    const TScopedHost<IReportPreview> installed(report);
    for (const bool choosing : {false, true}) {
        SCOPED_TRACE(choosing ? "choosing a concrete" : "browsing");
        const auto open = [&](const std::function<void(TfmConcrete &)> &act) {
            return choosing ? InChoosingCalculator(env, act) : InCalculator(act);
        };
        // The buttons and radio buttons the keyboard reaches (Tab, and the
        // arrows among radio buttons), with an own recipe (which enables its
        // delete button).
        QStringList controls;
        ASSERT_TRUE(open([&](TfmConcrete &form) {
            form.NewRecipe();
            for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
                if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus)
                    controls << b->objectName();
        }));
        // Every command of the window is among them.
        for (const TEnterCase &c : kEnterCases) {
            if ((choosing ? c.choosing : c.browsing) == TEnterEffect::Nothing)
                continue;
            EXPECT_TRUE(
                std::any_of(controls.cbegin(), controls.cend(),
                            [&c](const QString &name) { return name.startsWith(QLatin1String(c.control)); }))
                << c.control << " in " << controls.join(' ').toStdString();
        }
        EXPECT_EQ(controls.filter(QStringLiteral("rb")).size(), 6) << controls.join(' ').toStdString();
        for (const QString &name : std::as_const(controls)) {
            SCOPED_TRACE(name.toStdString());
            TEnterEffect expected = TEnterEffect::Nothing;
            TEnterRun run;
            ASSERT_TRUE(open([&](TfmConcrete &form) {
                form.NewRecipe();
                auto *control = form.findChild<QAbstractButton *>(name);
                ASSERT_TRUE(control && control->isEnabled());
                const TEnterCase *c = EnterCaseOf(*control);
                ASSERT_NE(c, nullptr) << "a control of the window without its case";
                expected = choosing ? c->choosing : c->browsing;
                run = PressEnterOn(form, *control, env, report);
            }));
            const QList<TEnterEffect> effects = run.Effects();
            QStringList seen;
            for (TEnterEffect e : effects)
                seen << QString::fromLatin1(EffectName(e));
            EXPECT_EQ(effects, expected == TEnterEffect::Nothing ? QList<TEnterEffect>{}
                                                                 : QList<TEnterEffect>{expected})
                << "expected " << EffectName(expected) << ", got: " << seen.join(", ").toStdString();
            env.Form().Messages.clear();
        }
    }
}
