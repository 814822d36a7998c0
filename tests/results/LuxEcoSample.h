#pragma once

// A Luxembourg rating to print: a building above its reference in the
// second indicator, its points, and its elements made to measure.

#include "meImpacts/LCATypes.h"
#include "meImpacts/Luxembourg.h"

// An element of the rating, of the same index in its three indicators.
inline TLuxElemResult LuxElem(const char *name, double area, bool window, double ienv, double ienvRef)
{
    TLuxElemResult e;
    e.Id = QString::fromUtf8(name).left(3);
    e.Name = QString::fromUtf8(name);
    e.Area = area;
    e.IsWindow = window;
    e.IBat = {ienv, ienv, ienv};
    e.IRef = {ienvRef, ienvRef, ienvRef};
    e.Ieco12Pts = 2.25;
    return e;
}

// The building's totals and points, without elements.
inline TLuxEcoResult LuxEcoSampleResult()
{
    TLuxEcoResult res;
    res.IBat_tot = {110, 120, 50};
    res.IRef_tot = {100, 100, 100};
    res.IElem_tot = {0, 120, 0};
    res.IElemRef_tot = {0, 100, 0};
    res.Qp = 130;
    res.QpRef = 100;
    res.IPts = {31.25, 12.5, 18.75};
    return res;
}

// Three floors of 2.625 m.
inline TLCALuxOpts LuxEcoSampleOptions()
{
    TLCALuxOpts opts;
    opts.nbFloors = 3;
    opts.avgFloorHeight = 2.625;
    return opts;
}
