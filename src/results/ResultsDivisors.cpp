/*
 * Works out the number that impacts are divided by. The project and element variants handle a
 * missing project, choose the area and leave the lifespan to PerM2YearDivisor.
 */
#include "results/ResultsDivisors.h"

#include "project/PirdProject.h"

#include <algorithm>

double PerM2YearDivisor(bool perM2, double area, bool perYear, int lifespan)
{
    double divisor = 1;
    if (perM2)
        divisor = std::max(area, 1.0);
    if (perYear)
        divisor *= std::max(1, lifespan);
    return divisor;
}

double ProjectDivisor(const TPirdProject *project, bool perM2, bool perYear)
{
    if (!project)
        return 1;
    return PerM2YearDivisor(perM2, project->sRef(), perYear, project->bls());
}

double ElementDivisor(const TPirdProject *project, double area, bool perM2Element, bool wholeBuilding,
                      bool perM2SRE, bool perYear)
{
    if (!project)
        return 1;
    double divisor = 1;
    if (perM2Element)
        divisor = std::max(area, 1.0);
    else if (wholeBuilding && perM2SRE)
        divisor = std::max(project->sRef(), 1.0);
    // The area is already in divisor, so this call adds the lifespan only: 20 m² over 60 years
    // gives 60 * 20 = 1200.
    return PerM2YearDivisor(false, 0, perYear, project->bls()) * divisor;
}
