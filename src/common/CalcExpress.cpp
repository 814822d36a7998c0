/*
 * Parses a formula into a tree once and then computes its value from that tree for any set of
 * variable values. SetFormula resets the reading state and starts Expression, which descends
 * through Term to Factor; all of them share the current lexeme that Lex leaves in Curlex and
 * LexText. Parentheses lead from Factor back into Expression. Once Err is set, each level returns
 * empty and no tree is kept, so calc throws. Arithmetic errors appear only later, as exceptions
 * from Eval.
 */
#include "common/CalcExpress.h"

#include "common/StrUtils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{

const char *const kErrorInFormula = "Error in formula.";

// The parser and the evaluator recurse; a pasted text with thousands of
// parentheses or terms must not exhaust the stack, so deeper formulas are
// rejected like any other malformed one.
constexpr int kMaxNesting = 1000;

struct FunctionName {
    const char *name;
    int kind;
};

// Several spellings may share one kind. The names must be lowercase, because SetFormula lowercases
// the text before they are compared.
const FunctionName kFunctions[] = {
    {"cos", TCalcExpress::lxCos},       {"sin", TCalcExpress::lxSin},
    {"tg", TCalcExpress::lxTg},         {"ctg", TCalcExpress::lxCtg},
    {"abs", TCalcExpress::lxAbs},       {"sgn", TCalcExpress::lxSgn},
    {"sign", TCalcExpress::lxSgn},      {"sqrt", TCalcExpress::lxSqrt},
    {"ln", TCalcExpress::lxLn},         {"exp", TCalcExpress::lxExp},
    {"arcsin", TCalcExpress::lxArcsin}, {"arccos", TCalcExpress::lxArccos},
    {"arctg", TCalcExpress::lxArctg},   {"arctan", TCalcExpress::lxArctg},
    {"arcctg", TCalcExpress::lxArcctg}, {"sh", TCalcExpress::lxSh},
    {"sinh", TCalcExpress::lxSh},       {"ch", TCalcExpress::lxCh},
    {"cosh", TCalcExpress::lxCh},       {"th", TCalcExpress::lxTh},
    {"tanh", TCalcExpress::lxTh},       {"cth", TCalcExpress::lxCth},
    {"coth", TCalcExpress::lxCth},      {"heaviside", TCalcExpress::lxHeaviside},
    {"h", TCalcExpress::lxHeaviside},
};

int FunctionKind(const QString &name)
{
    for (const auto &f : kFunctions)
        if (name == QLatin1String(f.name))
            return f.kind;
    return -1;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || IsDigit(c);
}

bool IsOperand(int kind)
{
    return kind == TCalcExpress::lxNumber || kind == TCalcExpress::lxVariable;
}

// Relies on the order of the kinds: a new function has to be placed between lxCos and lxHeaviside,
// or Factor will not accept it.
bool IsFunction(int kind)
{
    return kind >= TCalcExpress::lxCos && kind <= TCalcExpress::lxHeaviside;
}

// An arithmetic result that is not a finite number is what the floating-point
// unit would have trapped on.
double Checked(double r)
{
    // sqrt(-1) gives NaN and stops here; 1e308 * 10 gives infinity and stops at the next test.
    if (std::isnan(r))
        throw EMathError("Invalid floating point operation");
    if (std::isinf(r))
        throw EMathError("Floating point overflow");
    return r;
}

} // namespace

TCalcExpress::TCalcExpress()
{
    // A new object holds the formula "0", so calc works before any other formula is set.
    SetFormula(QStringLiteral("0"));
}

TCalcExpress::~TCalcExpress() = default;

void TCalcExpress::SetFormula(const QString &value)
{
    Tree.reset();
    Err = false;
    FLastError.clear();
    FFormula = value.toLower();
    // Zero means that nothing has been read yet. The tests for "<= lxOpen" in Lex and Term treat
    // it like an opening parenthesis, which is what allows a sign at the start.
    PrevLex = 0;
    Curlex = 0;
    Bc = 0;
    // Positions count from 1; the helper in Lex subtracts one when it reads the text.
    Pos = 1;
    // The separator is fixed at parse time and used again by Eval. A later change of locale takes
    // effect with the next SetFormula.
    const QString sep = QLocale().decimalPoint();
    DecimalSep = sep.isEmpty() ? QChar(u'.') : sep.at(0);

    auto root = Expression();
    // Bc counts open parentheses. "(1" ends with 1 and "1)" stops at the parenthesis with -1, so
    // both are rejected although neither level saw an error.
    if (Bc != 0 || Err) {
        FLastError = QString::fromLatin1(kErrorInFormula);
        return;
    }
    Tree = std::move(root);
}

void TCalcExpress::SetVariables(const QStringList &names)
{
    FVariables = names;
    // The tree stores variables as positions in the name list, so new names need a new parse. A
    // formula that failed for an unknown name can succeed now.
    SetFormula(FFormula);
}

// Reads one lexeme from Pos on and leaves Pos behind it. The kind before it moves to PrevLex,
// which Term uses to recognise the start of an expression.
void TCalcExpress::Lex()
{
    PrevLex = Curlex;
    LexText.clear();
    const int n = int(FFormula.size());
    // Gives a null character outside the text, so that looking ahead needs no test for the end.
    auto at = [&](int p) { return p >= 1 && p <= n ? FFormula.at(p - 1) : QChar(); };

    // Skips spaces only; a tab or a line break reaches the end of this method and makes the
    // formula wrong.
    while (Pos <= n && at(Pos) == u' ')
        ++Pos;
    if (Pos > n) {
        Curlex = lxEnd;
        return;
    }

    const QChar c = at(Pos);
    auto single = [&](int kind) {
        Curlex = kind;
        ++Pos;
    };
    switch (c.unicode()) {
    case u'(':
        return single(lxOpen);
    case u')':
        return single(lxClose);
    case u'+':
        return single(lxPlus);
    case u'*':
        return single(lxMul);
    case u'/':
        return single(lxDiv);
    case u'^':
        return single(lxPower);
    default:
        break;
    }

    // A minus right at the start or after "(" belongs to the number behind
    // it, so "-2^2" squares -2.
    const bool negativeNumber = c == u'-' && Curlex <= lxOpen && IsDigit(at(Pos + 1));
    // Any other minus is an operator. "-2^2" gives 4, but "- 2^2" gives -4, because the space
    // keeps the sign apart and Term then negates the finished power.
    if (c == u'-' && !negativeNumber)
        return single(lxMinus);

    if (negativeNumber || IsDigit(c)) {
        const int start = Pos;
        if (negativeNumber)
            ++Pos;
        auto digits = [&]() {
            if (!IsDigit(at(Pos)))
                return false;
            while (IsDigit(at(Pos)))
                ++Pos;
            return true;
        };
        digits();
        bool ok = true;
        if (at(Pos) == DecimalSep) {
            ++Pos;
            ok = digits();
        }
        // An "e" right behind a number starts an exponent: "1e3" is 1000, while "2exp(1)" fails
        // because no digit follows the "e".
        if (ok && (at(Pos) == u'e' || at(Pos) == u'E')) {
            ++Pos;
            if (at(Pos) == u'+' || at(Pos) == u'-')
                ++Pos;
            ok = digits();
        }
        if (!ok) {
            // A malformed number ("1." or "1e") makes the whole formula wrong.
            SyntaxError();
            Curlex = lxEnd;
            return;
        }
        Curlex = lxNumber;
        LexText = FFormula.mid(start - 1, Pos - start);
        return;
    }

    if (IsNameStart(c)) {
        const int start = Pos;
        while (IsNameChar(at(Pos)))
            ++Pos;
        const QString name = FFormula.mid(start - 1, Pos - start);
        // Functions are looked up first, so a variable called "h" can never be reached: the name
        // means Heaviside and needs a parenthesis.
        const int kind = FunctionKind(name);
        if (kind >= 0) {
            Curlex = kind;
            LexText = name;
            return;
        }
        qsizetype index = -1;
        // Case is ignored because the formula was lowercased and the names were not. Of names that
        // differ only in case, the first one wins.
        for (qsizetype i = 0; i < FVariables.size() && index < 0; ++i)
            if (FVariables.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0) {
            // A name that is neither a function nor a known variable has no
            // value to evaluate to.
            SyntaxError();
            Curlex = lxEnd;
            return;
        }
        Curlex = lxVariable;
        // Carries the position in the name list, not the name; Eval turns it back into an index
        // into the values.
        LexText = QString::number(index);
        return;
    }

    // No formula holds any other character.
    ++Pos;
    SyntaxError();
    Curlex = lxEnd;
}

std::unique_ptr<TCalcNode> TCalcExpress::Combine(int kind, std::unique_ptr<TCalcNode> left,
                                                 std::unique_ptr<TCalcNode> right)
{
    auto node = std::make_unique<TCalcNode>();
    node->kind = kind;
    // Tracks the height of the tree, which is how deep Eval will recurse. A long sum such as 1+1+1
    // grows by one level per operator, so the limit bounds its length too.
    node->depth = 1 + std::max(left ? left->depth : 0, right ? right->depth : 0);
    node->left = std::move(left);
    node->right = std::move(right);
    if (node->depth > kMaxNesting) {
        SyntaxError();
        return {};
    }
    return node;
}

// Copies the current lexeme, so it has to be called before the next Lex.
std::unique_ptr<TCalcNode> TCalcExpress::Leaf()
{
    auto node = std::make_unique<TCalcNode>();
    node->kind = Curlex;
    node->text = LexText;
    return node;
}

// Ends on the lexeme after the expression: the end of the text or ")".
std::unique_ptr<TCalcNode> TCalcExpress::Expression()
{
    auto node = Term();
    if (Err)
        return {};
    // Each result becomes the left side of the next operator, so 8-3-2 is (8-3)-2 = 3. Term reads
    // past the operator itself.
    while (Curlex == lxPlus || Curlex == lxMinus) {
        const int op = Curlex;
        auto right = Term();
        if (Err)
            return {};
        node = Combine(op, std::move(node), std::move(right));
        if (Err)
            return {};
    }
    if (Curlex == lxClose) {
        // Only closes the count. The parenthesis stays the current lexeme, and the Lex at the end
        // of the operand in Factor steps over it.
        --Bc;
        return node;
    }
    if (Curlex == lxEnd)
        return node;
    // Something that cannot follow a term, such as the second number in "2 3".
    SyntaxError();
    return {};
}

std::unique_ptr<TCalcNode> TCalcExpress::Term()
{
    Lex();
    bool negated = false;
    // True only for the first term of the text or of a parenthesis. After an operator no sign is
    // taken, so "2+-3" is wrong and "2+(-3)" is right.
    if (PrevLex <= lxOpen) {
        if (Curlex == lxMinus) {
            negated = true;
            Lex();
        }
        if (Curlex == lxPlus)
            Lex();
    }
    auto node = Factor();
    if (Err)
        return {};
    while (Curlex == lxMul || Curlex == lxDiv) {
        const int op = Curlex;
        Lex();
        auto right = Factor();
        if (Err)
            return {};
        node = Combine(op, std::move(node), std::move(right));
        if (Err)
            return {};
    }
    // -a*b is -(a*b)
    if (negated)
        node = Combine(lxNegate, std::move(node), nullptr);
    return node;
}

// Starts on the current lexeme and ends on the one after the factor.
std::unique_ptr<TCalcNode> TCalcExpress::Factor()
{
    std::unique_ptr<TCalcNode> node;
    if (Curlex == lxOpen) {
        // Nested parentheses recurse without adding nodes to the tree, so their depth needs this
        // limit of its own beside the one in Combine.
        if (++Bc > kMaxNesting) {
            SyntaxError();
            return {};
        }
        node = Expression();
        if (Err)
            return {};
    } else if (IsFunction(Curlex)) {
        const int kind = Curlex;
        const QString name = LexText;
        Lex();
        // A function name must be followed by its parenthesis: "sin 1" is rejected.
        if (Curlex != lxOpen || ++Bc > kMaxNesting) {
            SyntaxError();
            return {};
        }
        auto argument = Expression();
        if (Err)
            return {};
        node = Combine(kind, std::move(argument), nullptr);
        if (Err)
            return {};
        node->text = name;
    } else if (IsOperand(Curlex)) {
        node = Leaf();
    } else {
        // An operator or the end of the text where a value is due, as in "2*-3" or "2+".
        SyntaxError();
        return {};
    }
    // Steps over the operand, or over the parenthesis at which Expression stopped.
    Lex();

    // The exponent is a single number or variable, optionally in one pair of
    // parentheses; a^b^c is (a^b)^c.
    while (Curlex == lxPower) {
        Lex();
        std::unique_ptr<TCalcNode> exponent;
        if (Curlex == lxOpen) {
            Lex();
            // This pair of parentheses is matched on the spot and does not enter Bc. "2^(-1)" is
            // accepted, while "2^(1+1)" fails at the missing ")".
            if (!IsOperand(Curlex)) {
                SyntaxError();
                return {};
            }
            exponent = Leaf();
            Lex();
            if (Curlex != lxClose) {
                SyntaxError();
                return {};
            }
        } else if (IsOperand(Curlex)) {
            exponent = Leaf();
        } else {
            SyntaxError();
            return {};
        }
        // The power so far becomes the base of the next one: 2^3^2 is 8^2 = 64.
        node = Combine(lxPower, std::move(node), std::move(exponent));
        if (Err)
            return {};
        Lex();
    }
    return node;
}

// The values must stand in the order of the names given to SetVariables. Without a valid tree it
// throws EAbort.
double TCalcExpress::calc(std::span<const double> values) const
{
    if (!Tree)
        throw EAbort();
    return Eval(Tree.get(), values);
}

double TCalcExpress::Eval(const TCalcNode *node, std::span<const double> values) const
{
    switch (node->kind) {
    case lxNumber: {
        QString text = node->text;
        if (DecimalSep != u'.')
            text.replace(DecimalSep, u'.');
        bool ok = false;
        const double v = text.toDouble(&ok);
        // The text was already checked by Lex, so what fails here is a number too large for a
        // double, such as 1e999.
        if (!ok)
            throw EMathError("Floating point overflow");
        return Checked(v);
    }
    case lxVariable: {
        const int index = node->text.toInt();
        if (index < 0 || size_t(index) >= values.size())
            throw std::out_of_range("No value given for a formula variable");
        return values[size_t(index)];
    }
    default:
        break;
    }

    // Every remaining kind has a left operand; functions and negation have no right one, so the
    // right side is evaluated only in the cases that use it.
    const double a = Eval(node->left.get(), values);
    switch (node->kind) {
    case lxPlus:
        return Checked(a + Eval(node->right.get(), values));
    case lxMinus:
        return Checked(a - Eval(node->right.get(), values));
    case lxMul:
        return Checked(a * Eval(node->right.get(), values));
    case lxDiv: {
        const double b = Eval(node->right.get(), values);
        // Tested before dividing, so that 0/0 is reported as a division by zero too and not as an
        // invalid operation.
        if (b == 0)
            throw EMathError("Floating point division by zero");
        return Checked(a / b);
    }
    case lxPower:
        // A negative base with a fractional exponent has no real value: NaN.
        return Checked(std::pow(a, Eval(node->right.get(), values)));
    case lxNegate:
        return -a;
    case lxCos:
        return Checked(std::cos(a));
    case lxSin:
        return Checked(std::sin(a));
    case lxTg:
        return Checked(std::tan(a));
    case lxCtg: {
        const double t = std::tan(a);
        if (t == 0)
            throw EMathError("Floating point division by zero");
        return Checked(1 / t);
    }
    case lxAbs:
        return std::fabs(a);
    case lxSgn:
        return a < 0 ? -1.0 : (a > 0 ? 1.0 : 0.0);
    case lxSqrt:
        return Checked(std::sqrt(a));
    case lxLn:
        // The logarithm of zero is minus infinity, which Checked would report as an overflow.
        if (a == 0)
            throw EMathError("Floating point division by zero");
        return Checked(std::log(a));
    case lxExp:
        return Checked(std::exp(a));
    case lxArcsin:
        return Checked(std::asin(a));
    case lxArccos:
        return Checked(std::acos(a));
    case lxArctg:
        return Checked(std::atan(a));
    case lxArcctg:
        // Gives angles between 0 and pi, with arcctg(0) = pi/2.
        return Checked(std::numbers::pi / 2 - std::atan(a));
    case lxSh:
        return Checked((std::exp(a) - std::exp(-a)) / 2);
    case lxCh:
        return Checked((std::exp(a) + std::exp(-a)) / 2);
    case lxTh:
        return Checked((std::exp(a) - std::exp(-a)) / (std::exp(a) + std::exp(-a)));
    case lxCth: {
        const double d = std::exp(a) - std::exp(-a);
        if (d == 0)
            throw EMathError("Floating point division by zero");
        return Checked((std::exp(a) + std::exp(-a)) / d);
    }
    case lxHeaviside:
        return a >= 0 ? 1.0 : 0.0;
    default:
        throw EMathError("Invalid floating point operation");
    }
}

// Returns false for an empty text or any failure, and Value then keeps what it held before.
bool EvaluateFormula(const QString &text, double &Value)
{
    if (text.isEmpty())
        return false;
    try {
        // No variable names are set, so a formula with any name other than a function fails to
        // parse.
        TCalcExpress expression;
        expression.SetFormula(text);
        const double v = expression.calc();
        Value = v;
        return true;
    } catch (const std::exception &) {
        // No parse, an arithmetic error or a missing variable: no value.
        return false;
    }
}
