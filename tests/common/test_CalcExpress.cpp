/*
 * Checks the formula parser and evaluator through two entry points. EvaluateFormula takes a text
 * and reports success or failure in one call, while TCalcExpress keeps the formula, its variables,
 * the parsed tree and the last error between calls. Most grammar rules sit in tables that
 * CheckCases runs through EvaluateFormula. The tests with TCalcExpress separate two kinds of
 * failure: a formula that does not parse leaves no tree, and one that parses may still raise when
 * calculated. The default locale is shared by the whole process, so tests that use decimal
 * fractions fix it with a LocaleGuard first.
 */
#include "common/CalcExpress.h"

#include "common/StrUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace
{

// Formulas are read with the user's decimal separator; each test that
// depends on it chooses one and puts the previous default back.
class LocaleGuard
{
  public:
    // The member initialiser runs before the body, so the old default is saved before it is
    // replaced.
    explicit LocaleGuard(const QLocale &locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    // Runs on early returns too, so a failed ASSERT does not leak the locale into later tests.
    ~LocaleGuard() { QLocale::setDefault(m_previous); }

  private:
    QLocale m_previous;
};

struct Case {
    const char *formula;
    std::optional<double> value; // nullopt: the formula is rejected
};

// Takes a half-open range. A failed ASSERT_TRUE leaves only this function: the remaining rows go
// unchecked, but the calling test continues.
void CheckCases(const Case *begin, const Case *end)
{
    for (auto c = begin; c != end; ++c) {
        const QString formula = QString::fromUtf8(c->formula);
        // A marker that no table expects as a result, so any write by a failed evaluation shows up
        // below.
        double v = -12345;
        const bool ok = EvaluateFormula(formula, v);
        if (c->value) {
            ASSERT_TRUE(ok) << c->formula;
            EXPECT_NEAR(v, *c->value, 1e-12) << c->formula;
        } else {
            EXPECT_FALSE(ok) << c->formula;
            EXPECT_EQ(v, -12345) << c->formula << ": the value must stay untouched";
        }
    }
}

} // namespace

TEST(CalcExpress, PrecedenceAndAssociativity)
{
    LocaleGuard c(QLocale::c());
    // Operators of equal rank group from the left, the power included: 2^3^2 is (2^3)^2 = 64, not
    // 2^9 = 512. 2^x fails because EvaluateFormula is given no variables.
    const Case cases[] = {
        {"2+3*4", 14}, {"(2+3)*4", 20}, {"10-4-3", 3},  {"24/4/3", 2},         {"2*3/4", 1.5}, {"2^3^2", 64},
        {"2^(3)", 8},  {"2*3^2", 18},   {"2^3*2", 16},  {"((7))", 7},          {" 1 + 2 ", 3}, {"1.5e2", 150},
        {"2e-1", 0.2}, {"2E+1", 20},    {"0.25", 0.25}, {"2^x", std::nullopt},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

TEST(CalcExpress, UnaryMinusAndPlus)
{
    LocaleGuard c(QLocale::c());
    // A sign that is its own token negates the whole term, so "- 2^2" with a space gives -4 while
    // "-2^2" gives 4. After a number or ")" the minus subtracts, as in 3-2. A sign straight after
    // another operator is rejected.
    const Case cases[] = {
        // The lexer reads -2 as one number at the start and after "(".
        {"-2^2", 4},    {"(-2)^2", 4},          {"-(2)^2", -4},   {"- 2^2", -4},  {"2*-3", std::nullopt},
        {"2*(-3)", -6}, {"2+-3", std::nullopt}, {"+5", 5},        {"-+5", -5},    {"-2-3", -5},
        {"3-2", 1},     {"(1)-2", -1},          {"-(3+1)*2", -8}, {"sin(-0)", 0}, {"--2", std::nullopt},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

TEST(CalcExpress, NegationWrapsTheWholeTerm)
{
    LocaleGuard c(QLocale::c());
    TCalcExpress e;
    // Set once before the loop; the names stay in force across the SetFormula calls.
    e.SetVariables({QStringLiteral("x"), QStringLiteral("Y")});
    // Values match the names by position: x = 2, Y = 3. So y^x^x is (3^2)^2 = 81.
    const double values[] = {2, 3};

    const struct {
        const char *formula;
        double value;
    } cases[] = {
        {"-x^2", -4},                                                           // -(x^2), unlike -2^2
        {"-x*y", -6},                                                           // -(x*y)
        {"x^y", 8},   {"x^(y)", 8}, {"2^(-1)", 0.5}, {"y^x^x", 81}, {"X+y", 5}, // names ignore case
        {"-x+y", 1},
    };
    // The last row shows where negation stops: -x+y is (-2) + 3 = 1, not -(2 + 3) = -5.
    for (const auto &c : cases) {
        e.SetFormula(QString::fromUtf8(c.formula));
        ASSERT_TRUE(e.HasTree()) << c.formula;
        EXPECT_TRUE(e.LastError().isEmpty());
        EXPECT_DOUBLE_EQ(e.calc(values), c.value) << c.formula;
    }
}

TEST(CalcExpress, ExponentIsASingleOperand)
{
    LocaleGuard c(QLocale::c());
    // After ^ comes a number, or a single value in brackets, which is the only way to write a
    // negative exponent. A sum or a function call there is rejected, while the base may be any
    // bracketed expression, as in (1+1)^3.
    const Case cases[] = {
        {"2^(1+1)", std::nullopt},
        {"2^-1", std::nullopt},
        {"2^(-1)", 0.5},
        {"2^", std::nullopt},
        {"2^(3", std::nullopt},
        {"2^sin(0)", std::nullopt},
        {"4^0.5", 2},
        {"(1+1)^3", 8},
        {"(-8)^(0.5)", std::nullopt}, // negative base, fractional exponent
        {"(-2)^3", -8},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

TEST(CalcExpress, Functions)
{
    LocaleGuard c(QLocale::c());
    // Lets the hyperbolic rows be worked out from their definitions, for example sh(1) = (e - 1/e)
    // / 2, rather than by calling the same library functions.
    const double e1 = std::exp(1.0);
    // Several names are aliases and must agree, such as sh and sinh or h and heaviside. The step
    // function is 1 at zero itself, while the sign function is 0 there. An argument needs its
    // brackets even when it is a lone number.
    const Case cases[] = {
        {"SIN(0)", 0}, // the formula is lower-cased
        {"cos(0)", 1},
        {"tg(1)", std::tan(1.0)},
        {"ctg(1)", 1 / std::tan(1.0)},
        {"abs(-3)", 3},
        {"sgn(-0.5)", -1},
        {"sign(0)", 0},
        {"sgn(7)", 1},
        {"sqrt(16)", 4},
        {"ln(exp(2))", 2},
        {"arcsin(1)", std::numbers::pi / 2},
        {"arccos(1)", 0},
        {"arctg(1)", std::numbers::pi / 4},
        {"arctan(1)", std::numbers::pi / 4},
        {"arcctg(0)", std::numbers::pi / 2},
        {"sh(1)", (e1 - 1 / e1) / 2},
        {"sinh(1)", (e1 - 1 / e1) / 2},
        {"ch(1)", (e1 + 1 / e1) / 2},
        {"cosh(0)", 1},
        {"th(1)", (e1 - 1 / e1) / (e1 + 1 / e1)},
        {"tanh(0)", 0},
        {"cth(1)", (e1 + 1 / e1) / (e1 - 1 / e1)},
        {"coth(1)", (e1 + 1 / e1) / (e1 - 1 / e1)},
        {"heaviside(0)", 1},
        {"h(0)", 1},
        {"h(-0.1)", 0},
        {"sqrt(abs(-4))*2", 4},
        {"sin 0", std::nullopt},
        {"sin", std::nullopt},
        {"sin()", std::nullopt},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

TEST(CalcExpress, SyntaxErrors)
{
    LocaleGuard c(QLocale::c());
    // Covers unbalanced brackets, missing operands, missing operators, unfinished numbers and
    // unknown names. "1,5" fails only because the C locale is set, where the separator is a point.
    const Case cases[] = {
        {"(2+3", std::nullopt},  {"2+3)", std::nullopt}, {"", std::nullopt},    {"   ", std::nullopt},
        {"2 % 3", std::nullopt}, {"2+", std::nullopt},   {"*2", std::nullopt},  {"(1)(2)", std::nullopt},
        {"1.", std::nullopt},    {"1e", std::nullopt},   {"1e+", std::nullopt}, {"1,5", std::nullopt},
        {"2 3", std::nullopt},   {"()", std::nullopt},   {"foo", std::nullopt}, {"x+1", std::nullopt},
    };
    CheckCases(std::begin(cases), std::end(cases));

    TCalcExpress e;
    e.SetFormula(QStringLiteral("(2+3"));
    EXPECT_FALSE(e.HasTree());
    EXPECT_EQ(e.LastError(), QStringLiteral("Error in formula."));
    // A malformed number reports the same text.
    e.SetFormula(QStringLiteral("1e"));
    EXPECT_EQ(e.LastError(), QStringLiteral("Error in formula."));
    // A good formula clears the error.
    e.SetFormula(QStringLiteral("1+1"));
    EXPECT_TRUE(e.LastError().isEmpty());
    EXPECT_EQ(e.calc(), 2);
}

TEST(CalcExpress, UnknownNameIsAnErrorUntilItBecomesAVariable)
{
    TCalcExpress e;
    e.SetFormula(QStringLiteral("Width*2"));
    // The text is kept, in lower case, even though it did not parse; the later SetVariables call
    // depends on that.
    EXPECT_EQ(e.Formula(), QStringLiteral("width*2"));
    EXPECT_FALSE(e.HasTree());
    EXPECT_EQ(e.LastError(), QStringLiteral("Error in formula."));
    // Without a tree there is nothing to calculate, so calc raises EAbort instead of returning a
    // number.
    EXPECT_THROW(e.calc(), EAbort);

    // Setting the variables parses the stored formula again.
    e.SetVariables({QStringLiteral("WIDTH")});
    ASSERT_TRUE(e.HasTree());
    const double values[] = {1.25};
    EXPECT_EQ(e.calc(values), 2.5);
    // Too few values is an error, not a read past the end.
    EXPECT_THROW(e.calc(), std::out_of_range);
}

TEST(CalcExpress, ArithmeticErrorsRaiseAndMakeEvaluateFormulaFail)
{
    LocaleGuard c(QLocale::c());
    TCalcExpress e;
    // All of these are well-formed, so the error must come from calc and not from the parser.
    // exp(1000) and 1e999 are beyond the range of a double; the literal too is reported only on
    // calculation.
    for (const char *f : {"1/0", "ln(0)", "ln(-1)", "sqrt(-1)", "ctg(0)", "cth(0)", "arcsin(2)", "exp(1000)",
                          "0^(-1)", "1e999"}) {
        e.SetFormula(QString::fromUtf8(f));
        ASSERT_TRUE(e.HasTree()) << f;
        EXPECT_THROW(e.calc(), EMathError) << f;
        double v = 3;
        // EvaluateFormula turns the exception into false and leaves v alone.
        EXPECT_FALSE(EvaluateFormula(QString::fromUtf8(f), v)) << f;
        EXPECT_EQ(v, 3) << f;
    }
}

TEST(CalcExpress, StartsWithZeroAndParsesFreshAfterAFailure)
{
    TCalcExpress e;
    // A new object already holds a formula that can be calculated.
    EXPECT_EQ(e.Formula(), QStringLiteral("0"));
    EXPECT_EQ(e.calc(), 0);
    e.SetFormula(QStringLiteral("2*"));
    EXPECT_THROW(e.calc(), EAbort);
    e.SetFormula(QStringLiteral("2*4"));
    EXPECT_EQ(e.calc(), 8);
}

TEST(CalcExpress, UsesTheUsersDecimalSeparator)
{
    {
        // The inner scope ends this guard before the next one starts, so each saves and restores
        // the same default.
        LocaleGuard fr(QLocale(QLocale::French, QLocale::France));
        // With a comma as separator the point is no longer accepted, so "1.5" fails instead of
        // being read as 15 or 1.5.
        const Case cases[] = {
            {"1,5e2", 150}, {"2*1,25", 2.5}, {"-0,5", -0.5}, {"1.5", std::nullopt}, {"1,", std::nullopt},
        };
        CheckCases(std::begin(cases), std::end(cases));
    }
    {
        LocaleGuard c(QLocale::c());
        double v = 0;
        ASSERT_TRUE(EvaluateFormula(QStringLiteral("1.5e2"), v));
        EXPECT_EQ(v, 150);
    }
}

TEST(CalcExpress, DeepNestingIsRejectedNotACrash)
{
    // Each bracket is a nesting level, which would cost a recursive parser stack space. Only whole
    // numbers appear in this test, so it needs no LocaleGuard.
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    double v = 0;
    EXPECT_FALSE(EvaluateFormula(deep, v));

    // No brackets here, but sums group from the left, so a chain of 50000 additions can build a
    // tree just as deep.
    QString longSum = QStringLiteral("1");
    for (int i = 0; i < 50000; ++i)
        longSum += QStringLiteral("+1");
    EXPECT_FALSE(EvaluateFormula(longSum, v));

    // Ordinary nesting is fine.
    ASSERT_TRUE(EvaluateFormula(QString(50, u'(') + u'2' + QString(50, u')') + QStringLiteral("*3"), v));
    EXPECT_EQ(v, 6);
}
