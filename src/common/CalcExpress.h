#pragma once

// The arithmetic formulas that users type into numeric fields after "=".
//
// A formula is parsed once into a tree and evaluated on demand. The grammar:
// sums of products of factors; a factor is a number, a variable, a
// parenthesised expression or a one-argument function call, optionally
// raised with "^" to a single number or variable (which may stand in one
// pair of parentheses). Numbers use the user's decimal separator.

#include "common/Errors.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <stdexcept>

// Raised by TCalcExpress::calc for an arithmetic error (division by zero,
// logarithm of 0, square root of a negative number, overflow).
class EMathError : public EAppError
{
  public:
    explicit EMathError(const char *message) : EAppError(QString::fromUtf8(message)) {}
};

// One node of a parsed formula; frees its subtree with it.
struct TCalcNode {
    int kind = 0;
    // A number's text; a variable's index in the variable list as decimal
    // text; a function's name.
    QString text;
    std::unique_ptr<TCalcNode> left;  // first operand, function argument, power base
    std::unique_ptr<TCalcNode> right; // second operand, exponent
    int depth = 1;                    // height of the subtree
};

class TCalcExpress
{
  public:
    // Lexeme and node kinds.
    enum : int {
        lxEnd = 0,
        lxOpen = 1,
        lxClose = 2,
        lxPlus = 3,
        lxMinus = 4,
        lxMul = 5,
        lxDiv = 6,
        lxNumber = 7,
        lxVariable = 8,
        lxNegate = 9, // node only
        lxCos = 10,
        lxSin = 11,
        lxTg = 12,
        lxCtg = 13,
        lxAbs = 14,
        lxSgn = 15,
        lxSqrt = 16,
        lxLn = 17,
        lxExp = 18,
        lxArcsin = 19,
        lxArccos = 20,
        lxArctg = 21,
        lxArcctg = 22,
        lxSh = 23,
        lxCh = 24,
        lxTh = 25,
        lxCth = 26,
        lxHeaviside = 27,
        lxPower = 31,
    };

    // Starts with no variables and the formula "0".
    TCalcExpress();
    ~TCalcExpress();
    TCalcExpress(const TCalcExpress &) = delete;
    TCalcExpress &operator=(const TCalcExpress &) = delete;

    // Empty, or "Error in formula." after a failed parse.
    QString LastError() const { return FLastError; }

    // The formula, lower-cased.
    QString Formula() const { return FFormula; }
    // Parses the formula; on failure there is no tree and LastError is set.
    // Never raises.
    void SetFormula(const QString &value);

    QStringList Variables() const { return FVariables; }
    // Replaces the variable names (matched without regard to case) and parses
    // the formula again, since variables are resolved while parsing.
    void SetVariables(const QStringList &names);

    // Whether the last parse gave a tree.
    bool HasTree() const { return Tree != nullptr; }

    // The formula's value, a variable taking the value at its index in
    // Variables. Raises EAbort when the formula did not parse, EMathError on
    // an arithmetic error.
    double calc(std::span<const double> values = {}) const;

  private:
    void Lex();
    std::unique_ptr<TCalcNode> Expression();
    std::unique_ptr<TCalcNode> Term();
    std::unique_ptr<TCalcNode> Factor();
    std::unique_ptr<TCalcNode> Leaf();
    std::unique_ptr<TCalcNode> Combine(int kind, std::unique_ptr<TCalcNode> left,
                                       std::unique_ptr<TCalcNode> right);
    void SyntaxError() { Err = true; }
    double Eval(const TCalcNode *node, std::span<const double> values) const;

    QString FLastError;
    bool Err = false;
    int Bc = 0;      // parentheses opened minus closed
    int PrevLex = 0; // kind of the lexeme before the current one
    int Curlex = 0;  // kind of the current lexeme
    int Pos = 1;     // 1-based position of the lexer in the formula
    QString FFormula;
    std::unique_ptr<TCalcNode> Tree;
    QStringList FVariables;

    QString LexText;  // text of the current lexeme
    QChar DecimalSep; // the user's decimal separator when parsing began
};

// The value of a formula without variables. False, with Value untouched, for
// an empty text, a formula that does not parse and an arithmetic error.
bool EvaluateFormula(const QString &text, double &Value);
