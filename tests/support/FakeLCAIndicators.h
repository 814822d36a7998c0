#pragma once

// The four LCA indicators at positions 1..4 as the material and project
// tests know them: UBP, NRE, GWP and CED, by their abbreviation only.

#include "meImpacts/LCAIndicatorSource.h"

#include <array>

class FakeLCAIndicators : public ILCAIndicatorSource
{
  public:
    FakeLCAIndicators()
    {
        const char *abr[] = {"UBP", "NRE", "GWP", "CED"};
        for (std::size_t i = 0; i < ind.size(); ++i)
            ind[i].abr = QString::fromLatin1(abr[i]);
    }
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &ind[std::size_t(pos - 1)]; }

    std::array<TLCAIndicator, 4> ind;
};
