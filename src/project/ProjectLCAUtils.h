#pragma once

// Small conversions that the project file and the building calculation
// both need, so that the file and the calculation cannot disagree.

#include "meImpacts/LCAEnum.h"
#include "meImpacts/LCATypes.h"

#include <QString>

// The GUID text of a member; empty for a value outside the table, so that
// a file leaves the key out and the calculation gets no choice rather than
// a wrong one.
template <typename E> QString guidOf(const TEnumArray<E, QString> &table, E value)
{
    return IsValidOrd<E>(Ord(value)) ? table[value] : QString();
}

// The SIA 2032 version that a calculation version goes with.
inline TLCA2032Version Ct2032VersionOf(TLCACalcVersion version)
{
    return Ord(version) >= Ord(TLCACalcVersion::verMECO2021) ? TLCA2032Version::ct2032_2020
                                                             : TLCA2032Version::ct2032_Old;
}
