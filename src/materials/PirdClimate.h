#pragma once

// The climate stations as the hygrothermal calculation options see them.
//
// The stations (TMeteo) and their list live in the project layer, above this
// library; the options only hold an opaque pointer to one. The project layer
// installs an implementation of IPirdClimate at start-up (see
// project/MeteoClimateAdapter.h); tests install a fake with monthly arrays.
// While nothing is installed there are no stations and no climate data:
// nothing is found, every value is 0, and what needs a climate is left out.

#include "common/HostSlot.h"

#include <QString>

class TMeteo;
struct TPirdCalcOptions;

class IPirdClimate
{
  public:
    virtual ~IPirdClimate() = default;
    static THostSlot<IPirdClimate> &Slot();

    // False only for the neutral climate, which has no station: a station's
    // name and the checks and keys that need its climate are then left out.
    virtual bool HasClimateData() const { return true; }

    // The application's default station; nullptr when there is no station.
    virtual TMeteo *GetDefaultMeteo() const = 0;
    // The station of the application's list with that identifier; nullptr
    // when unknown.
    virtual TMeteo *GetMeteoById(const QString &Id) const = 0;

    // Station data. Station is never nullptr.
    virtual QString MeteoId(const TMeteo *Station) const = 0;
    // The station name followed by its country in parentheses.
    virtual QString DisplayNameWithCountry(const TMeteo *Station) const = 0;
    // The reference text of the station's humidity reference.
    virtual QString HumReferenceText(const TMeteo *Station) const = 0;

    // Copies the station into the options: station pointer, design minimum
    // temperature, monthly exterior temperatures and humidities, station
    // altitude (and the building's when it lies at the station's altitude),
    // humidity reference.
    virtual void FillPirdOptions(TMeteo *Station, TPirdCalcOptions &Opts) const = 0;

    // Conditions of month 1..12 for the options (month 0: design value).
    // Relative humidities are fractions.
    virtual double GetPirdTe(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month,
                             bool ForceAgExt) const = 0;
    virtual double GetPirdTi(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const = 0;
    virtual double GetPirdHre(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const = 0;
    virtual double GetPirdHri(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const = 0;
};

// The installed climate, else the neutral one. Never null.
IPirdClimate &PirdClimate();
