#pragma once

// The two developer texts of the construction editor's "Tests" menu: the
// geometry of the working construction as the drawing sees it, and its U
// value worked out step by step. Numbers are rounded to 3 decimals.

#include "materials/MatSections.h"

#include <QString>

class IMaterialList;
struct TPirdCalcOptions;

// The sections written as a construction string and read back through list
// first, as the program stores them.
QString GraphicsDetailsText(const TMatSections &sections, const IMaterialList *list);
// The surface resistances of the options (with the door flag given) and
// the lambda construction of the sections read back.
QString CalcDetailsText(const TMatSections &sections, const TPirdCalcOptions &options, bool isDoor,
                        const IMaterialList *list);
