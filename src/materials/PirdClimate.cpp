/*
 * Gives access to the current climate through one shared slot, with a fallback that answers every
 * query with null, empty text or 0.
 */
#include "materials/PirdClimate.h"

namespace
{

class TNeutralPirdClimate final : public IPirdClimate
{
  public:
    // Callers need this flag to tell the zeros below from real temperatures and humidities.
    bool HasClimateData() const override { return false; }
    TMeteo *GetDefaultMeteo() const override { return nullptr; }
    TMeteo *GetMeteoById(const QString &) const override { return nullptr; }
    QString MeteoId(const TMeteo *) const override { return {}; }
    QString DisplayNameWithCountry(const TMeteo *) const override { return {}; }
    QString HumReferenceText(const TMeteo *) const override { return {}; }
    // Leaves the options as they are, so earlier values in them survive.
    void FillPirdOptions(TMeteo *, TPirdCalcOptions &) const override {}
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &, int, bool) const override { return 0; }
    double GetPirdTi(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0; }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0; }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &, int) const override { return 0; }
};

} // namespace

THostSlot<IPirdClimate> &IPirdClimate::Slot()
{
    return StaticHostSlot<IPirdClimate, TNeutralPirdClimate>();
}

// Asks the slot on every call, so callers need no reference of their own to keep.
IPirdClimate &PirdClimate()
{
    return IPirdClimate::Slot().Get();
}
