#include "meImpacts/LCAIndicatorSource.h"

namespace
{
ILCAIndicatorSource *g_indicatorSource = nullptr;
ILCATranslator *g_translator = nullptr;
} // namespace

ILCAIndicatorSource *LCAIndicatorSource()
{
    return g_indicatorSource;
}

void SetLCAIndicatorSource(ILCAIndicatorSource *source)
{
    g_indicatorSource = source;
}

ILCATranslator *LCATranslator()
{
    return g_translator;
}

void SetLCATranslator(ILCATranslator *translator)
{
    g_translator = translator;
}
