// The expression evaluator of user formulas: any text parses or reports a
// syntax error, and a parsed formula evaluates or raises EMathError.

#include "FuzzSupport.h"

#include "common/CalcExpress.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString text = fuzz::Utf8(data, size);
    double value = 0;
    EvaluateFormula(text, value);

    TCalcExpress e;
    e.SetVariables({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("a1")});
    e.SetFormula(text);
    if (!e.HasTree())
        return 0;
    const std::array<double, 3> values = {1.5, -2, 0};
    fuzz::Expected([&] { e.calc(values); });
    return 0;
}
