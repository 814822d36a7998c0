#pragma once

// The climate stations of a station list as the calculation options of the
// materials side see them (IPirdClimate). The application installs one over
// its station list at start-up with TScopedHost.

#include "materials/PirdClimate.h"

class TMeteoList;

class TMeteoPirdClimate : public IPirdClimate
{
  public:
    // The list is not owned and must outlive the adapter.
    explicit TMeteoPirdClimate(TMeteoList *List);

    // The installed IMeteoHost's default station; when the host names none
    // the station with the fixed default identifier, else the list's first.
    TMeteo *GetDefaultMeteo() const override;
    TMeteo *GetMeteoById(const QString &Id) const override;
    QString MeteoId(const TMeteo *Station) const override;
    QString DisplayNameWithCountry(const TMeteo *Station) const override;
    QString HumReferenceText(const TMeteo *Station) const override;
    void FillPirdOptions(TMeteo *Station, TPirdCalcOptions &Opts) const override;
    double GetPirdTe(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month,
                     bool ForceAgExt) const override;
    double GetPirdTi(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override;
    double GetPirdHre(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override;
    double GetPirdHri(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override;

  private:
    TMeteoList *FList;
};
