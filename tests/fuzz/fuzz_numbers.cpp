// Invariant numbers and number lists: whatever the text, a reader answers a
// number or its documented failure, and every number it reads writes back
// into a text that reads again.

#include "FuzzSupport.h"

#include "common/StrUtils.h"

#include <array>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString text = fuzz::Utf8(data, size);

    double value = 0;
    if (TryStrToFloatInv(text, value)) {
        double again = 0;
        if (!TryStrToFloatInv(FloatToStrInv(value), again))
            std::abort();
        if (StrToFloatInv(text) != value && !std::isnan(value))
            std::abort();
    } else {
        try {
            StrToFloatInv(text);
            std::abort(); // one reader accepts what the other refuses
        } catch (const EConvertError &) {
        }
    }
    StrToFloatDefInv(text, 0);

    std::array<double, 8> numbers{};
    for (int start : {0, 3, 8}) {
        StrToFloatArray(text, start, numbers, false, false);
        StrToFloatArray(text, start, numbers, false, true);
        try {
            StrToFloatArray(text, start, numbers, true, true);
        } catch (const EAbort &) {
        }
        StrToFloatArrayDef(text, start, numbers, -1, false);
        StrToFloatArrayDef(text, start, numbers, -1, true);
        FloatArrayToStr(numbers, start);
    }
    CommaTextToFloatVarArray(text);
    CommaTextToStrVarArray(text);
    return 0;
}
