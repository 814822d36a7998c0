#pragma once

// The numbers the result pages divide the impacts by: 1, or the reference
// area (the element's or window's own area) when the page shows values per
// m², times the building lifespan when it shows values per year. Areas and
// lifespans below 1 count as 1, so no divisor is ever below 1.

class TPirdProject;

// 1, times max(area, 1) when perM2, times max(1, lifespan) when perYear.
double PerM2YearDivisor(bool perM2, double area, bool perYear, int lifespan);

// The project, elements-folder, technical-folder and technical pages: per m²
// of the project's reference area, per year of its lifespan; 1 without
// project.
double ProjectDivisor(const TPirdProject *project, bool perM2, bool perYear);

// The element and window pages. The switches are given as "checked and
// enabled" for the two per-m² boxes and as "checked" for the per-year box:
// per m² of the element's own area first; else, in whole-building mode, per
// m² of the reference area. 1 without project.
double ElementDivisor(const TPirdProject *project, double area, bool perM2Element, bool wholeBuilding,
                      bool perM2SRE, bool perYear);
