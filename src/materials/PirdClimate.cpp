#include "materials/PirdClimate.h"

namespace
{
IPirdClimate *g_climate = nullptr;
}

IPirdClimate *PirdClimate()
{
    return g_climate;
}

void SetPirdClimate(IPirdClimate *Climate)
{
    g_climate = Climate;
}
