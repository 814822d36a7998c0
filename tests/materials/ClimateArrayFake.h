/*
 * Answers every monthly query straight from four public arrays, whatever station or options are
 * passed. A test calls fill for a uniform climate and then setMonth for the exceptions, in that
 * order, since fill overwrites all slots. The class does not install itself; a ClimateGuard has to
 * do that.
 */
#pragma once

// A climate with plain monthly arrays (index 0 = the design values), for
// the tests of the hygrothermal checks of a construction.

#include "materials/PirdClimate.h"
#include "meImpacts/BaseDatatypes.h"

#include <array>

class ClimateArrayFake : public IPirdClimate
{
  public:
    // Thirteen slots allow the month number to be the index without a shift. The index is not
    // checked, so it must lie between 0 and 12.
    std::array<double, 13> te{}, ti{}, hre{}, hri{};

    void fill(double aTi, double aTe, double aHri, double aHre)
    {
        te.fill(aTe);
        ti.fill(aTi);
        hre.fill(aHre);
        hri.fill(aHri);
    }
    void setMonth(int m, double aTi, double aTe, double aHri, double aHre)
    {
        // Month 0 is accepted and changes the design values.
        ti[m] = aTi;
        te[m] = aTe;
        hri[m] = aHri;
        hre[m] = aHre;
    }

    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return {}; }
    QString DisplayNameWithCountry(const TMeteo *) const override { return {}; }
    QString HumReferenceText(const TMeteo *) const override { return {}; }
    // The options are left untouched, as there is no station to copy from.
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int M, bool) const override { return te[M]; }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int M) const override { return ti[M]; }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int M) const override { return hre[M]; }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int M) const override { return hri[M]; }
};

// Installs the fake for the lifetime of the guard.
using ClimateGuard = TScopedHost<IPirdClimate>;
