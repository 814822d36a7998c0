#include "common/widgets/ControlUtils.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "support/FakeUserPrompts.h"
#include "support/TypedCell.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Every test runs under a known locale; the user's own must not decide.
class NumericEditTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(saved); }

    static void UseFrench() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    QLocale saved;
};

// A shown, active window holding the edit and a second control to move
// the focus to.
struct FocusHost {
    QWidget window;
    TNumericEdit *edit;
    QPushButton *other;

    FocusHost()
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new TNumericEdit(&window);
        edit->setObjectName(QStringLiteral("edValue"));
        other = new QPushButton(QStringLiteral("Autre"), &window);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Enter() { edit->setFocus(Qt::TabFocusReason); }
    void Leave() { other->setFocus(Qt::TabFocusReason); }
    // Every value the field reports, in order.
    void RecordReports(QList<double> &reported)
    {
        QObject::connect(edit, &TNumericEdit::OnChange, edit,
                         [&reported, this] { reported << edit->Value(); });
    }
    // Enters the field and types text over what it shows, with no Enter.
    void TypeOver(const QString &text)
    {
        Enter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }, 5000));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(NumericEditTest, NewControlShowsZeroAsAnInteger)
{
    TNumericEdit e;
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    EXPECT_EQ(e.ValueType(), TNumericEdit::vtInteger);
    EXPECT_EQ(e.Value(), 0.0);
    // Room for the text and the borders, whatever the style.
    EXPECT_GE(e.minimumHeight(), 4 + e.fontMetrics().height() + 1);
}

TEST_F(NumericEditTest, ScaleMultipliesTheShownNumber)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetScaleValue(100);
    e.setText(QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(e.Value(), 0.5);
    e.SetDecimal(1);
    e.SetValue(0.125);
    EXPECT_EQ(e.text(), QStringLiteral("12.5"));
    // Without scale the value is the unscaled text.
    EXPECT_EQ(e.asString(), QStringLiteral("0.1"));
}

TEST_F(NumericEditTest, ChangingTheScaleKeepsTheShownText)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.setText(QStringLiteral("0.50"));
    e.SetScaleValue(100);
    EXPECT_EQ(e.text(), QStringLiteral("0.50"));
    EXPECT_DOUBLE_EQ(e.Value(), 0.005);
}

TEST_F(NumericEditTest, LimitsActOnlyWhenMinIsBelowMax)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetValue(12);
    EXPECT_EQ(e.text(), QStringLiteral("12.00"));
    e.SetMaxValue(10);
    e.SetValue(12);
    EXPECT_EQ(e.text(), QStringLiteral("10.00"));
    e.SetValue(-3);
    EXPECT_EQ(e.text(), QStringLiteral("0.00"));
}

TEST_F(NumericEditTest, ValueRangeTurnsForbiddenSignsIntoTheNearestAllowedValue)
{
    struct Row {
        TNumericEdit::TValueRange range;
        double in;
        double out;
    };
    // Scale 4: the smallest shown step of 1 is 1/4 of a value.
    const Row rows[] = {
        {TNumericEdit::vrPositive, 0, 0.25},    {TNumericEdit::vrPositive, -3, 0.25},
        {TNumericEdit::vrPositive, 2, 2},       {TNumericEdit::vrNegative, 0, -0.25},
        {TNumericEdit::vrNegative, -2, -2},     {TNumericEdit::vrPositiveOrNull, -3, 0},
        {TNumericEdit::vrNegativeOrNull, 3, 0}, {TNumericEdit::vrAll, -3, -3},
    };
    for (const Row &r : rows) {
        TNumericEdit e;
        e.SetValueType(TNumericEdit::vtFloat);
        e.SetScaleValue(4);
        e.SetValueRange(r.range);
        EXPECT_DOUBLE_EQ(e.ClampValue(r.in), r.out) << int(r.range) << " " << r.in;
    }
}

TEST_F(NumericEditTest, PointAndCommaBothReadInACommaLocale)
{
    UseFrench();
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.setText(QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(e.Value(), 1.5);
    e.setText(QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(e.Value(), 1.5);
    e.SetValue(2.25);
    EXPECT_EQ(e.text(), QStringLiteral("2,25"));
}

TEST_F(NumericEditTest, TypedPointBecomesTheUserSeparatorAndASecondOneIsRefused)
{
    UseFrench();
    FocusHost host;
    host.edit->SetValueType(TNumericEdit::vtFloat);
    host.Enter();
    host.edit->clear();
    QTest::keyClicks(host.edit, QStringLiteral("12"));
    QTest::keyClick(host.edit, Qt::Key_Period, Qt::NoModifier);
    QTest::keyClicks(host.edit, QStringLiteral("5"));
    EXPECT_EQ(host.edit->text(), QStringLiteral("12,5"));
    // A second separator is typed as it is: the text is no number then, and
    // leaving the field refuses it instead of taking another number.
    FakeUserPrompts prompts;
    QTest::keyClick(host.edit, Qt::Key_Period, Qt::NoModifier);
    QTest::keyClicks(host.edit, QStringLiteral("0"));
    EXPECT_EQ(host.edit->text(), QStringLiteral("12,5,0"));
    host.Leave();
    EXPECT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(host.edit->text(), QStringLiteral("0,00"));
}

TEST_F(NumericEditTest, AddressesKeepTheirDotsInACommaLocale)
{
    UseFrench();
    FocusHost host;
    host.edit->SetValueType(TNumericEdit::vtIP);
    host.Enter();
    host.edit->clear();
    QTest::keyClicks(host.edit, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(host.edit->text(), QStringLiteral("10.0.0.1"));
}

TEST_F(NumericEditTest, UnreadableTextGivesTheLowerLimit)
{
    TNumericEdit f;
    f.SetValueType(TNumericEdit::vtFloat);
    f.SetMinValue(2);
    f.SetMaxValue(10);
    f.setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(f.Value(), 2.0);

    TNumericEdit i;
    i.SetMinValue(3);
    i.SetMaxValue(10);
    i.setText(QStringLiteral("2.7"));
    EXPECT_DOUBLE_EQ(i.Value(), 3.0);
    i.setText(QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(i.Value(), 7.0);
    // Beyond 32 bits is no integer text.
    i.setText(QStringLiteral("4294967296"));
    EXPECT_DOUBLE_EQ(i.Value(), 3.0);
}

TEST_F(NumericEditTest, ReadsEitherSeparator)
{
    struct Row {
        const char *text;
        bool ok;
        double value;
    };
    const Row rows[] = {
        {"1.5", true, 1.5}, {"1,5", true, 1.5},  {"-2,5E2", true, -250}, {",5", true, 0.5},
        {"+3,", true, 3},   {"12E", true, 12},   {"1,5e-1", true, 0.15}, {"abc", false, 0},
        {",", false, 0},    {"1,2,3", false, 0}, {"1,5E+", true, 1.5},   {"1a,5", false, 0},
    };
    for (const Row &r : rows) {
        double v = -99;
        EXPECT_EQ(TNumericEdit::TryStrToFloatAnySep(QString::fromLatin1(r.text), v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
    }
}

TEST_F(NumericEditTest, FloatFormats)
{
    struct Row {
        TNumericEdit::TFloatFormat format;
        int precision;
        int decimals;
        double value;
        const char *text;
    };
    const Row rows[] = {
        {TNumericEdit::ffFixed, 15, 2, 0.125, "0.13"},    // halves away from zero
        {TNumericEdit::ffFixed, 15, -2, 3.14159, "3.14"}, // a negative count of decimals is its size
        {TNumericEdit::ffFixed, 15, 2, -0.001, "0.00"},
        {TNumericEdit::ffFixed, 15, 0, 2.5, "3"},
        {TNumericEdit::ffFixed, 3, 2, 12345, "1.23E4"}, // more integer digits than the precision
        {TNumericEdit::ffGeneral, 15, 0, 1234.5, "1234.5"},
        {TNumericEdit::ffGeneral, 15, 0, 0.000001, "1E-6"},
        {TNumericEdit::ffExponent, 4, 2, 1234.56, "1.235E+03"},
        {TNumericEdit::ffNumber, 15, 2, 1234567.891, "1,234,567.89"},
    };
    for (const Row &r : rows) {
        TNumericEdit e;
        e.SetValueType(TNumericEdit::vtFloat);
        e.SetFloatFormat(r.format);
        e.SetPrecision(r.precision);
        e.SetDecimal(r.decimals);
        e.SetValue(r.value);
        EXPECT_EQ(e.text(), QString::fromLatin1(r.text)) << r.text;
    }
}

TEST_F(NumericEditTest, NumbersWithThousandsSeparatorsReadBack)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetFloatFormat(TNumericEdit::ffNumber);
    e.SetValue(1234567.891);
    EXPECT_DOUBLE_EQ(e.Value(), 1234567.89);
    EXPECT_DOUBLE_EQ(e.asFloat(), 1234567.89);
}

TEST_F(NumericEditTest, HexAndAddressTexts)
{
    TNumericEdit hex;
    hex.SetValueType(TNumericEdit::vtHex);
    hex.setText(QStringLiteral("FF"));
    EXPECT_DOUBLE_EQ(hex.Value(), 255.0);
    hex.SetValue(255);
    EXPECT_EQ(hex.text(), QStringLiteral("FF"));
    EXPECT_DOUBLE_EQ(hex.asFloat(), 255.0);

    TNumericEdit ip;
    ip.SetValueType(TNumericEdit::vtIP);
    ip.setText(QStringLiteral("1.2.3.4."));
    // The first octet is the least significant byte.
    EXPECT_DOUBLE_EQ(ip.Value(), double(0x04030201));
    ip.SetValue(double(0x04030201));
    EXPECT_EQ(ip.text(), QStringLiteral("1.2.3.4"));
    ip.setText(QStringLiteral("1.2.3.400"));
    EXPECT_DOUBLE_EQ(ip.Value(), -1.0);
    ip.setText(QStringLiteral("192.168.1.10"));
    EXPECT_EQ(ip.ValueToText(ip.Value(), true), QStringLiteral("192.168.1.10"));
}

TEST_F(NumericEditTest, FormulaIsShownWhileEditingAndItsValueAfter)
{
    FocusHost host;
    TNumericEdit *e = host.edit;
    e->SetValueType(TNumericEdit::vtFloat);
    e->SetAcceptFormula(true);
    host.Enter();
    e->clear();
    QTest::keyClicks(e, QStringLiteral("=2*(3+1)"));
    EXPECT_DOUBLE_EQ(e->Value(), 8.0);
    host.Leave();
    EXPECT_EQ(e->text(), QStringLiteral("8.00"));
    EXPECT_EQ(e->Formula(), QStringLiteral("2*(3+1)"));
    host.Enter();
    EXPECT_EQ(e->text(), QStringLiteral("=2*(3+1)"));

    e->setText(QStringLiteral("=2*"));
    EXPECT_DOUBLE_EQ(e->Value(), 0.0);
    // Typing a plain number over the formula forgets it.
    e->setText(QStringLiteral("5"));
    host.Leave();
    EXPECT_TRUE(e->Formula().isEmpty());
    host.Enter();
    EXPECT_EQ(e->text(), QStringLiteral("5.00"));
}

TEST_F(NumericEditTest, FormulaPropertySetsTheValue)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetAcceptFormula(true);
    e.SetFormula(QStringLiteral("10/4"));
    EXPECT_EQ(e.text(), QStringLiteral("2.50"));
    EXPECT_TRUE(e.HasFormula());
}

TEST_F(NumericEditTest, ChangeIsReportedOnlyForANewValue)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetValue(5);
    QSignalSpy spy(&e, &TNumericEdit::OnChange);
    e.setText(QStringLiteral("5.0"));
    EXPECT_EQ(spy.count(), 0);
    e.setText(QStringLiteral("6"));
    EXPECT_EQ(spy.count(), 1);
    // A value set by code is reported too.
    e.SetValue(7);
    EXPECT_EQ(spy.count(), 2);
    e.ImmediateSetValue(false, 8);
    EXPECT_EQ(spy.count(), 2);
    e.setText(QStringLiteral("8"));
    EXPECT_EQ(spy.count(), 2);
}

namespace
{
// The delay before a typed change is reported is running.
bool ChangePending(const TNumericEdit &e)
{
    for (const QTimer *t : e.findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        if (t->isActive())
            return true;
    return false;
}
} // namespace

TEST_F(NumericEditTest, DeferredChangeFiresOnceAfterTheDelay)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    e.SetdeferredChangeTimeMs(60);
    e.SetdeferredChange(true);
    QSignalSpy spy(&e, &TNumericEdit::OnChange);
    e.setText(QStringLiteral("1"));
    e.setText(QStringLiteral("2"));
    e.setText(QStringLiteral("3"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0 && !ChangePending(e); }, 10000));
    EXPECT_EQ(spy.count(), 1);
    // Back to the reported value before the delay: nothing to report.
    e.setText(QStringLiteral("4"));
    e.setText(QStringLiteral("3"));
    EXPECT_TRUE(ChangePending(e));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ChangePending(e); }, 10000));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(NumericEditTest, PendingChangeIsReportedEarly)
{
    FocusHost host;
    TNumericEdit *e = host.edit;
    e->SetValueType(TNumericEdit::vtFloat);
    e->SetdeferredChangeTimeMs(5000);
    e->SetdeferredChange(true);
    host.Enter();
    QSignalSpy spy(e, &TNumericEdit::OnChange);
    e->setText(QStringLiteral("1"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
    e->setText(QStringLiteral("2"));
    host.Leave();
    EXPECT_EQ(spy.count(), 2);
    e->setText(QStringLiteral("3"));
    e->SetdeferredChange(false);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(NumericEditTest, WarningLimitsOnValidation)
{
    TNumericEdit e;
    e.SetValueType(TNumericEdit::vtFloat);
    QSignalSpy spy(&e, &TNumericEdit::onValueWarning);
    e.setText(QStringLiteral("7"));
    e.ValidateValue();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(e.warningInfo(), 0);

    e.SetMinWarningValue(1);
    e.SetMaxWarningValue(5);
    e.ValidateValue();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 7.0);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    e.SetValue(0);
    e.ValidateValue();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(1).toBool());
    EXPECT_EQ(e.warningInfo(), -1);
}

TEST_F(NumericEditTest, LeavingRewritesTheTextInTheShownFormat)
{
    FocusHost host;
    host.edit->SetValueType(TNumericEdit::vtFloat);
    host.edit->SetMaxValue(10);
    host.Enter();
    host.edit->setText(QStringLiteral("7,5"));
    host.Leave();
    EXPECT_EQ(host.edit->text(), QStringLiteral("7.50"));
    EXPECT_DOUBLE_EQ(host.edit->Value(), 7.5);
}

// A field without a range of its own takes the numbers its limits and its
// sign range leave as typed: a text that is no number, or a number they
// would turn into another, is refused with the range and the value from
// before the typing comes back; none becomes the lower limit.
TEST_F(NumericEditTest, AFieldWithoutARangeOfItsOwnRefusesWhatItsSettingsWouldChange)
{
    const std::function<void(TNumericEdit &)> settings[] = {
        [](TNumericEdit &e) { e.SetValueType(TNumericEdit::vtFloat); },
        [](TNumericEdit &e) {
            e.SetValueType(TNumericEdit::vtFloat);
            e.SetValueRange(TNumericEdit::vrPositiveOrNull);
        },
        [](TNumericEdit &e) {
            e.SetValueType(TNumericEdit::vtFloat);
            e.SetMaxValue(10);
        },
        [](TNumericEdit &e) { e.SetValueRange(TNumericEdit::vrPositiveOrNull); },
        [](TNumericEdit &e) {
            e.SetValueType(TNumericEdit::vtFloat);
            e.SetValueRange(TNumericEdit::vrNegativeOrNull);
        },
        [](TNumericEdit &) {},
    };
    enum { Any, FromZero, Limits, Whole, UpToZero, WholeAny };
    const struct {
        int setting;
        const char *typed;
        const char *shown; // after leaving
        const char *range; // said when refused
    } cases[] = {
        {Any, "12x", "-3.00", "Entrez un nombre."},
        {Any, "", "-3.00", "Entrez un nombre."},
        {Any, "-12,5", "-12.50", nullptr},
        {FromZero, "-1", "3.00", "Entrez un nombre d'au moins 0."},
        {FromZero, "abc", "3.00", "Entrez un nombre d'au moins 0."},
        {FromZero, "0", "0.00", nullptr},
        {Limits, "11", "3.00", "Entrez un nombre de 0 à 10."},
        {Limits, "", "3.00", "Entrez un nombre de 0 à 10."},
        {Limits, "10", "10.00", nullptr},
        {Whole, "2.5", "3", "Entrez un nombre entier d'au moins 0."},
        {Whole, "-2", "3", "Entrez un nombre entier d'au moins 0."},
        {Whole, "12", "12", nullptr},
        {UpToZero, "1", "-3.00", "Entrez un nombre d'au plus 0."},
        {UpToZero, "-1", "-1.00", nullptr},
        {WholeAny, "x", "-3", "Entrez un nombre entier."},
        {WholeAny, "-4", "-4", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.typed);
        FakeUserPrompts prompts;
        FocusHost host;
        settings[c.setting](*host.edit);
        host.edit->SetValue(c.setting == FromZero || c.setting == Limits || c.setting == Whole ? 3 : -3);
        const double before = host.edit->Value();
        QList<double> reported;
        QObject::connect(host.edit, &TNumericEdit::OnChange, host.edit,
                         [&reported, &host] { reported << host.edit->Value(); });
        host.Enter();
        host.edit->selectAll();
        if (*c.typed)
            QTest::keyClicks(host.edit, QString::fromUtf8(c.typed));
        else
            QTest::keyClick(host.edit, Qt::Key_Delete);
        host.Leave();
        EXPECT_EQ(host.edit->text(), QString::fromUtf8(c.shown));
        if (c.range) {
            EXPECT_DOUBLE_EQ(host.edit->Value(), before);
            ASSERT_EQ(prompts.Prompts.size(), 1);
            EXPECT_EQ(prompts.Prompts[0].Text,
                      QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromUtf8(c.typed)) +
                          QString::fromUtf8(c.range));
            // Nothing of the typing reached the owner, not even the
            // numbers on the way.
            EXPECT_TRUE(reported.isEmpty()) << reported.size();
        } else {
            EXPECT_TRUE(prompts.Prompts.isEmpty());
            // Once, when the field was left.
            EXPECT_EQ(reported, QList<double>{host.edit->Value()});
        }
    }
}

// A field with an accepted range reports what lies in it; any other text is
// never reported, and leaving the field puts back the value reported last
// and tells the range.
TEST_F(NumericEditTest, TextOutsideTheAcceptedRangeIsRefused)
{
    const char *const range = "\nEntrez un nombre de 0 à 1000.";
    const struct {
        const char *typed;
        bool taken;
        double value;
        const char *shown;
    } cases[] = {
        {"12.5", true, 12.5, "12.50"},   {"12,5", true, 12.5, "12.50"}, {"0", true, 0, "0.00"},
        {"1000", true, 1000, "1000.00"}, {"abc", false, 7, "7.00"},     {"-50", false, 7, "7.00"},
        {"1000.5", false, 7, "7.00"},    {"1E300", false, 7, "7.00"},   {"", false, 7, "7.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        FakeUserPrompts prompts;
        FocusHost host;
        host.edit->SetValueType(TNumericEdit::vtFloat);
        host.edit->SetAcceptedRange(0, 1000);
        host.edit->SetValue(7);
        QList<double> reported;
        QObject::connect(host.edit, &TNumericEdit::OnChange, host.edit,
                         [&reported, &host] { reported << host.edit->Value(); });
        host.Enter();
        // As pasted: the whole text at once.
        host.edit->setText(QString::fromUtf8(c.typed));
        host.Leave();
        EXPECT_EQ(reported, c.taken ? QList<double>{c.value} : QList<double>{});
        EXPECT_EQ(host.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(host.edit->Value(), c.value);
        if (c.taken) {
            EXPECT_TRUE(prompts.Prompts.isEmpty());
        } else {
            ASSERT_EQ(prompts.Prompts.size(), 1);
            EXPECT_EQ(prompts.Prompts[0].DlgType, mtError);
            EXPECT_EQ(prompts.Prompts[0].Text,
                      QStringLiteral("La valeur « %1 » est refusée.").arg(QString::fromUtf8(c.typed)) +
                          QString::fromUtf8(range));
        }
    }
}

// Typed key by key, a whole-number field reports nothing on the way: Enter
// reports a number of the range once, and refuses the rest, bringing back
// the value from before the typing unreported.
TEST_F(NumericEditTest, EnterRefusesWhatTheRangeDoesNotTake)
{
    FakeUserPrompts prompts;
    QWidget parent;
    TNumericEdit edit(&parent);
    edit.SetAcceptedRange(1, 1000);
    edit.SetValue(60);
    QList<double> reported;
    QObject::connect(&edit, &TNumericEdit::OnChange, &edit, [&reported, &edit] { reported << edit.Value(); });
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_TRUE(reported.isEmpty());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("60"));
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts[0].Text,
              QStringLiteral("La valeur « 0 » est refusée.\nEntrez un nombre entier de 1 à 1000."));

    // "12x" passes through 1 and 12, which the owner never hears of.
    for (const char *typed : {"45,5", "12x"}) {
        SCOPED_TRACE(typed);
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(typed));
        EXPECT_TRUE(reported.isEmpty());
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), QStringLiteral("60"));
        EXPECT_TRUE(reported.isEmpty());
    }
    EXPECT_EQ(prompts.Prompts.size(), 3);

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("45"));
    EXPECT_TRUE(reported.isEmpty());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("45"));
    EXPECT_EQ(reported, QList<double>{45});
    EXPECT_EQ(prompts.Prompts.size(), 3);

    // What the program shows is reported at once, never refused, nor is
    // leaving it as it is.
    edit.SetValue(0);
    EXPECT_EQ(reported, (QList<double>{45, 0}));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    EXPECT_EQ(reported, (QList<double>{45, 0}));
    EXPECT_EQ(prompts.Prompts.size(), 3);
}

// A value shown with fewer decimals than it has is the owner's still after
// a refused typing: nothing is reported, so the owner keeps 185.123 where
// the field shows 185.12; confirming the field untouched reports nothing
// either.
TEST_F(NumericEditTest, ARefusedTypingLeavesTheOwnersUnroundedValue)
{
    const struct {
        const char *typed; // none: the field only entered and left
        bool refused;
    } cases[] = {{"abc", true}, {"", true}, {"-1", true}, {"12x", true}, {nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(untouched)");
        FakeUserPrompts prompts;
        FocusHost host;
        host.edit->SetValueType(TNumericEdit::vtFloat);
        host.edit->SetAcceptedRange(0, 1000);
        host.edit->SetValue(185.123);
        ASSERT_EQ(host.edit->text(), QStringLiteral("185.12"));
        double owner = 185.123;
        int reports = 0;
        QObject::connect(host.edit, &TNumericEdit::OnChange, host.edit, [&] {
            ++reports;
            owner = host.edit->Value();
        });
        host.Enter();
        if (c.typed) {
            host.edit->selectAll();
            if (*c.typed)
                QTest::keyClicks(host.edit, QString::fromLatin1(c.typed));
            else
                QTest::keyClick(host.edit, Qt::Key_Delete);
        }
        host.Leave();
        EXPECT_EQ(reports, 0);
        EXPECT_DOUBLE_EQ(owner, 185.123);
        EXPECT_EQ(host.edit->text(), QStringLiteral("185.12"));
        EXPECT_EQ(prompts.Prompts.size(), c.refused ? 1 : 0);
    }
}

// A command that works on what the fields hold ends the typing of the
// focused field first, as leaving it would: a number of its range is
// reported, any other text refused. So does a click on a control that takes
// no focus, as a tool button, and a shortcut; a click into the field itself
// goes on with the typing. A refused typing keeps the focus in the field,
// its former value selected, and the click or shortcut runs no command.
TEST_F(NumericEditTest, TheFocusedFieldConfirmsItsTypingForACommand)
{
    enum TCommand { Asked, ToolButton, Shortcut };
    const struct {
        const char *typed;
        bool taken;
        TCommand command;
    } cases[] = {{"42", true, Asked},       {"4x", false, Asked},   {"42", true, ToolButton},
                 {"4x", false, ToolButton}, {"42", true, Shortcut}, {"4x", false, Shortcut}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.command);
        FakeUserPrompts prompts;
        FocusHost host;
        auto *tool = new QToolButton(&host.window);
        tool->setFocusPolicy(Qt::NoFocus);
        tool->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        int commands = 0;
        QObject::connect(tool, &QToolButton::clicked, tool, [&commands] { ++commands; });
        host.window.layout()->addWidget(tool);
        tool->show();
        host.edit->SetAcceptedRange(0, 100);
        host.edit->SetValue(7);
        QList<double> reported;
        host.RecordReports(reported);
        host.TypeOver(QString::fromLatin1(c.typed));
        QTest::mouseClick(host.edit, Qt::LeftButton);
        EXPECT_TRUE(reported.isEmpty());
        switch (c.command) {
        case Asked:
            EXPECT_EQ(ConfirmFocusedNumber(), c.taken);
            break;
        case ToolButton:
            QTest::mouseClick(tool, Qt::LeftButton);
            EXPECT_EQ(commands, c.taken ? 1 : 0);
            break;
        case Shortcut:
            QTest::keyClick(&host.window, Qt::Key_K, Qt::ControlModifier);
            if (c.taken) {
                ASSERT_TRUE(QTest::qWaitFor([&commands] { return commands == 1; }, 5000));
            } else {
                EXPECT_EQ(commands, 0);
            }
            break;
        }
        EXPECT_TRUE(host.edit->hasFocus());
        EXPECT_EQ(reported, c.taken ? QList<double>{42} : QList<double>{});
        EXPECT_EQ(host.edit->text(), c.taken ? QStringLiteral("42") : QStringLiteral("7"));
        if (!c.taken) {
            EXPECT_EQ(host.edit->selectedText(), QStringLiteral("7")) << "the former value is not selected";
        }
        EXPECT_EQ(prompts.Prompts.size(), c.taken ? 0 : 1);
    }
}

// The watch tells when the focused field comes to hold typing not yet
// confirmed and when it no longer does: typing, Enter, typing back to the
// text it started from, a value the program sets, leaving the field.
TEST_F(NumericEditTest, TheWatchTellsWhileTheFocusedFieldHoldsTyping)
{
    FakeUserPrompts prompts;
    FocusHost host;
    host.edit->SetAcceptedRange(0, 100);
    host.edit->SetValue(7);
    QList<bool> told;
    QObject::connect(&TTypingWatch::Instance(), &TTypingWatch::PendingChanged, host.edit,
                     [&told](bool pending) { told << pending; });
    host.Enter();
    ASSERT_TRUE(QTest::qWaitFor([&host] { return host.edit->hasFocus(); }, 5000));
    EXPECT_FALSE(HoldsUnconfirmedTyping(host.edit));

    const struct {
        std::function<void()> step;
        const char *what;
        bool pending;
    } steps[] = {
        {[&host] {
             host.edit->selectAll();
             QTest::keyClicks(host.edit, QStringLiteral("42"));
         },
         "42 typed", true},
        {[&host] { QTest::keyClick(host.edit, Qt::Key_Return); }, "Enter", false},
        {[&host] { QTest::keyClick(host.edit, Qt::Key_Backspace); }, "4 left", true},
        {[&host] { QTest::keyClick(host.edit, Qt::Key_2); }, "42 again", false},
        {[&host] { QTest::keyClick(host.edit, Qt::Key_X); }, "42x", true},
        {[&host] { host.edit->SetValue(5); }, "5 set by the program", false},
        {[&host] { QTest::keyClick(host.edit, Qt::Key_9); }, "59", true},
        {[&host] { host.Leave(); }, "left", false},
    };
    QList<bool> expected;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(HoldsUnconfirmedTyping(QApplication::focusWidget()), s.pending);
        expected << s.pending;
    }
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

// A command run while a grid cell's editor is open (here from its shortcut,
// which also confirms the focused field first) stores what the editor
// holds into the cell and closes it, as leaving the cell does: a number of
// the cell's range, a text. A number the cell refuses is named once, the
// cell keeps its value and the focus, its editor closed, also when the
// refusal is told in a message box, which closes the editor as it takes the
// focus; the shortcut then runs no command.
TEST_F(NumericEditTest, ACommandStoresWhatACellsOpenEditorHolds)
{
    const struct {
        int column;
        const char *typed;
        bool taken;
        const char *stored;
        bool boxed = false;
    } cases[] = {
        {0, "42", true, "42"}, {0, "4x", false, "7"}, {1, "Sud", true, "Sud"}, {0, "4x", false, "7", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.boxed ? ", told in a message box" : ""));
        FakeUserPrompts prompts;
        if (c.boxed)
            prompts.Answer = [](const FakeUserPrompts::TPrompt &prompt) {
                QMessageBox box(QApplication::activeWindow());
                box.setText(prompt.Text);
                QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
                box.exec();
                return int(mrOk);
            };
        QTableWidget grid(1, 2);
        grid.setItemDelegateForColumn(0, new TNumberCellDelegate(TFieldKind::Area, false, &grid));
        grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("7")));
        grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("Nord")));
        QAction command(&grid);
        command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        grid.addAction(&command);
        int commands = 0;
        QObject::connect(&command, &QAction::triggered, &grid, [&commands] {
            ++commands;
            ConfirmFocusedTyping();
        });
        grid.show();
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        const QModelIndex cell = grid.model()->index(0, c.column);
        const QString before = cell.data().toString();
        auto *editor = qobject_cast<QLineEdit *>(OpenCellEditor(grid, cell));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000));
        EXPECT_FALSE(HoldsUnconfirmedTyping(editor));
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_TRUE(HoldsUnconfirmedTyping(editor));
        EXPECT_EQ(cell.data().toString(), before);

        const QPointer<QLineEdit> open(editor);
        if (c.boxed) {
            // Given from the menu: the message box ends the editor before a
            // key would be released. The grid hears of no editor it has
            // closed already.
            static QStringList misused;
            misused.clear();
            const QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                    if (text.startsWith(QLatin1String("QAbstractItemView::")))
                        misused << text;
                });
            command.trigger();
            qInstallMessageHandler(previous);
            EXPECT_TRUE(misused.isEmpty()) << misused.join(u'\n').toStdString();
        } else {
            QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
        }
        if (c.taken || c.boxed) {
            ASSERT_TRUE(QTest::qWaitFor([&commands] { return commands == 1; }, 5000));
        } else {
            EXPECT_EQ(commands, 0) << "the shortcut ran its command after the refusal";
        }
        EXPECT_EQ(cell.data().toString(), QString::fromLatin1(c.stored));
        if (c.boxed) {
            EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 5000)) << "the editor stayed open";
        }
        EXPECT_FALSE(HoldsUnconfirmedTyping(QApplication::focusWidget()));
        EXPECT_EQ(prompts.Prompts.size(), c.taken ? 0 : 1);
        EXPECT_TRUE(QTest::qWaitFor([&grid, &cell] { return !grid.indexWidget(cell); }, 5000))
            << "the editor stayed open";
        // The window a message box left.
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        EXPECT_TRUE(grid.hasFocus());
        EXPECT_EQ(grid.currentIndex(), cell);
    }
}

namespace
{

// A cell's editor that chooses from a list, stored as the entry's text.
class TListDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *list = new QComboBox(parent);
        list->addItems({QStringLiteral("Nord"), QStringLiteral("Sud"), QStringLiteral("Est")});
        return list;
    }
};

// A cell's editor that is a tick, stored as "1" or "0".
class TTickDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new QCheckBox(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QCheckBox *>(editor)->setChecked(index.data().toString() == QLatin1String("1"));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QCheckBox *>(editor)->isChecked() ? QStringLiteral("1")
                                                                            : QStringLiteral("0"));
    }
};

} // namespace

// A click on a grid's selected cell opens its editor once a double click's
// time has passed; keys typed before go into the cell all the same, in a
// table that opens an editor on any key, in one that opens it on a move
// too, and in a tree that opens it on that click and F2 only, for a
// number cell and a plain one; the grid stays on the cell. Then the wait's
// end opens no second editor.
TEST_F(NumericEditTest, KeysTypedRightAfterAClickOnTheSelectedCellGoIntoIt)
{
    const struct {
        const char *grid;
        std::function<QAbstractItemView *()> make;
    } grids[] = {
        {"table, any key",
         [] {
             auto *table = new QTableWidget(3, 2);
             table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 2; ++c)
                     table->setItem(r, c, new QTableWidgetItem(QString::number(186 + 10 * r)));
             return table;
         }},
        {"table, every trigger",
         [] {
             auto *table = new QTableWidget(3, 2);
             table->setEditTriggers(QAbstractItemView::AllEditTriggers);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 2; ++c)
                     table->setItem(r, c, new QTableWidgetItem(QString::number(186 + 10 * r)));
             return table;
         }},
        {"tree, click and F2",
         [] {
             auto *tree = new QTreeWidget;
             tree->setColumnCount(2);
             tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
             for (int r = 0; r < 3; ++r) {
                 auto *item = new QTreeWidgetItem(
                     tree, {QString::number(186 + 10 * r), QString::number(186 + 10 * r)});
                 item->setFlags(item->flags() | Qt::ItemIsEditable);
             }
             return tree;
         }},
    };
    for (const auto &g : grids)
        for (const int column : {0, 1}) {
            SCOPED_TRACE(testing::Message() << g.grid << ", column " << column);
            FakeUserPrompts prompts;
            std::unique_ptr<QAbstractItemView> view(g.make());
            view->setItemDelegateForColumn(0, new TNumberCellDelegate(TFieldKind::Area, false, view.get()));
            view->resize(400, 300);
            view->show();
            QApplication::setActiveWindow(view.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
            const QModelIndex cell = view->model()->index(1, column);
            // The cell selected, its editor closed and gone, as after an
            // earlier typing (a click as the editor closes opens none).
            view->setCurrentIndex(cell);
            if (const QPointer<QWidget> opened = view->indexWidget(cell)) {
                ASSERT_TRUE(CloseCellEditor(*view, cell, Qt::Key_Escape));
                ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.isNull(); }, 5000));
            }
            view->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&view] { return view->hasFocus(); }, 5000));

            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            ASSERT_TRUE(TypeKeysAtOnce(QStringLiteral("190")));
            QWidget *editor = view->indexWidget(cell);
            ASSERT_NE(editor, nullptr) << "no editor took the keys";
            EXPECT_EQ(view->currentIndex(), cell);
            ASSERT_TRUE(CloseCellEditor(*view, cell, Qt::Key_Return));
            EXPECT_EQ(cell.data().toString(), QStringLiteral("190"));
            EXPECT_EQ(view->model()->index(0, column).data().toString(), QStringLiteral("186"));
            EXPECT_EQ(view->model()->index(2, column).data().toString(), QStringLiteral("206"));
            // The double click's time over, nothing opens again.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            EXPECT_EQ(view->indexWidget(cell), nullptr);
            EXPECT_TRUE(prompts.Prompts.isEmpty());
        }
}

// A choice made in a cell's list, or a tick set, and not stored yet is
// typing to confirm as a line's text is: the watch tells it, a command
// stores it into the cell and closes the editor; the choice taken back is
// none. A list the grid keeps in a cell for good applies its choice itself:
// it holds nothing to confirm, and a command leaves its cell alone.
TEST_F(NumericEditTest, AChoiceLeftOpenInACellIsTypingToConfirm)
{
    const struct {
        const char *editor;
        QAbstractItemDelegate *(*delegate)(QObject *);
        const char *held;
        Qt::Key change, back;
        const char *stored;
    } editors[] = {
        {"list", [](QObject *p) -> QAbstractItemDelegate * { return new TListDelegate(p); }, "Nord",
         Qt::Key_Down, Qt::Key_Up, "Sud"},
        {"tick", [](QObject *p) -> QAbstractItemDelegate * { return new TTickDelegate(p); }, "0",
         Qt::Key_Space, Qt::Key_Space, "1"},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.editor);
        FakeUserPrompts prompts;
        QTableWidget grid(1, 2);
        grid.setItemDelegateForColumn(0, e.delegate(&grid));
        grid.setItem(0, 0, new QTableWidgetItem(QString::fromLatin1(e.held)));
        auto *kept = new QComboBox;
        kept->addItems({QStringLiteral("A"), QStringLiteral("B")});
        grid.setCellWidget(0, 1, kept);
        grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("cellule")));
        QList<bool> told;
        QObject::connect(&TTypingWatch::Instance(), &TTypingWatch::PendingChanged, &grid,
                         [&told](bool pending) { told << pending; });
        grid.show();
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));

        const QModelIndex cell = grid.model()->index(0, 0);
        QWidget *editor = OpenCellEditor(grid, cell);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000));
        EXPECT_FALSE(HoldsUnconfirmedTyping(editor));
        QTest::keyClick(editor, e.change);
        EXPECT_TRUE(HoldsUnconfirmedTyping(editor));
        QTest::keyClick(editor, e.back);
        EXPECT_FALSE(HoldsUnconfirmedTyping(editor));
        QTest::keyClick(editor, e.change);
        EXPECT_TRUE(HoldsUnconfirmedTyping(editor));
        EXPECT_EQ(cell.data().toString(), QString::fromLatin1(e.held));
        EXPECT_EQ(told, (QList<bool>{true, false, true}));

        EXPECT_TRUE(ConfirmFocusedTyping());
        EXPECT_EQ(cell.data().toString(), QString::fromLatin1(e.stored));
        EXPECT_TRUE(QTest::qWaitFor([&grid, &cell] { return !grid.indexWidget(cell); }, 5000))
            << "the editor stayed open";
        EXPECT_FALSE(HoldsUnconfirmedTyping(QApplication::focusWidget()));

        grid.setCurrentCell(0, 1);
        kept->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([kept] { return kept->hasFocus(); }, 5000));
        QTest::keyClick(kept, Qt::Key_Down);
        ASSERT_EQ(kept->currentText(), QStringLiteral("B"));
        EXPECT_FALSE(HoldsUnconfirmedTyping(kept));
        EXPECT_TRUE(ConfirmFocusedTyping());
        EXPECT_EQ(grid.cellWidget(0, 1), kept);
        EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("cellule"));
        EXPECT_TRUE(prompts.Prompts.isEmpty());
    }
}

// A look at another window or at the field's context menu is no leaving of
// the field: back in it, the typing goes on, still to be confirmed, and is
// reported once the field is left.
TEST_F(NumericEditTest, TypingGoesOnAfterALookElsewhere)
{
    const struct {
        const char *where;
        std::function<void(FocusHost &)> look;
    } looks[] = {
        {"another window",
         [](FocusHost &host) {
             QWidget other;
             other.show();
             QApplication::setActiveWindow(&other);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             QApplication::setActiveWindow(&host.window);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
         }},
        {"the context menu",
         [](FocusHost &host) {
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                     host.edit->mapToGlobal(QPoint(2, 2)));
             QApplication::sendEvent(host.edit, &event);
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
             QApplication::activePopupWidget()->close();
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
         }},
    };
    for (const auto &l : looks) {
        SCOPED_TRACE(l.where);
        FakeUserPrompts prompts;
        FocusHost host;
        host.edit->SetAcceptedRange(0, 100);
        host.edit->SetValue(7);
        QList<double> reported;
        host.RecordReports(reported);
        host.TypeOver(QStringLiteral("42"));

        l.look(host);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&host] { return host.edit->hasFocus(); }, 5000));
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_TRUE(HoldsUnconfirmedTyping(host.edit));
        host.Leave();
        EXPECT_EQ(reported, QList<double>{42});
        EXPECT_EQ(host.edit->text(), QStringLiteral("42"));
        EXPECT_TRUE(prompts.Prompts.isEmpty());
    }
}

TEST_F(NumericEditTest, DisabledEditorTakesNoTyping)
{
    FocusHost host;
    host.edit->SetEditorEnabled(false);
    host.Enter();
    QTest::keyClicks(host.edit, QStringLiteral("12"));
    QTest::keyClick(host.edit, Qt::Key_Backspace);
    EXPECT_EQ(host.edit->text(), QStringLiteral("0"));
}

TEST_F(NumericEditTest, CopiedControlReadsItsValueUnderItsSettings)
{
    QWidget parent;
    TNumericEdit source(&parent);
    source.setObjectName(QStringLiteral("edSource"));
    source.SetValueType(TNumericEdit::vtFloat);
    source.SetScaleValue(100);
    source.SetDecimal(1);
    source.SetValue(0.5);
    auto *copy = CloneControl<TNumericEdit>(&source, QStringLiteral("2"), 2, &parent);
    EXPECT_EQ(copy->text(), QStringLiteral("50.0"));
    EXPECT_DOUBLE_EQ(copy->Value(), 0.5);
}

} // namespace
