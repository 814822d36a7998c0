/*
 * Forwards climate queries to the stations of a list, so that the calculation side needs no
 * knowledge of how stations are stored. Callers first obtain a station from one of the two
 * lookups, which can return null, and then pass it back to the other methods, which dereference it
 * unchecked.
 */
#include "project/MeteoClimateAdapter.h"

#include "project/Meteos.h"

TMeteoPirdClimate::TMeteoPirdClimate(TMeteoList *List) : FList(List) {}

TMeteo *TMeteoPirdClimate::GetDefaultMeteo() const
{
    if (TMeteo *m = MeteoHost().GetDefaultMeteo())
        return m;
    // The host was asked first because it can name a station even without a list; the remaining
    // choices need one.
    if (!FList)
        return nullptr;
    if (TMeteo *m = FList->GetMeteoById(QString::fromLatin1(DefaultMeteoId)))
        return m;
    // An empty list yields null, so callers must be ready for no station.
    return FList->count() > 0 ? FList->GetMeteo(0) : nullptr;
}

TMeteo *TMeteoPirdClimate::GetMeteoById(const QString &Id) const
{
    return FList ? FList->GetMeteoById(Id) : nullptr;
}

QString TMeteoPirdClimate::MeteoId(const TMeteo *Station) const
{
    return Station->MeteoId();
}

QString TMeteoPirdClimate::DisplayNameWithCountry(const TMeteo *Station) const
{
    return Station->DisplayNameWithCountry();
}

QString TMeteoPirdClimate::HumReferenceText(const TMeteo *Station) const
{
    return Station->HumReference().reference;
}

void TMeteoPirdClimate::FillPirdOptions(TMeteo *Station, TPirdCalcOptions &Opts) const
{
    Station->FillPirdOptions(Opts);
}

double TMeteoPirdClimate::GetPirdTe(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month,
                                    bool ForceAgExt) const
{
    return Station->GetPirdTe(Opts, Month, ForceAgExt);
}

double TMeteoPirdClimate::GetPirdTi(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const
{
    return Station->GetPirdTi(Opts, Month);
}

double TMeteoPirdClimate::GetPirdHre(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const
{
    return Station->GetPirdHre(Opts, Month);
}

double TMeteoPirdClimate::GetPirdHri(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const
{
    return Station->GetPirdHri(Opts, Month);
}
