#pragma once

// The LCAreportElement document: the LCA of one construction element as one
// XML text, for the element report and the construction reports. The
// element is calculated with the reference data only ("_kbob" values) and,
// when some layer takes manufacturer or user data, with those data too
// ("_manuf" values), per m² of element and per year of the building
// lifespan. Numbers use "."; texts come from the LCA dictionary in the
// language passed in. The LCA reference data module (dmLCA) must be
// connected for the norm and options.

#include "meImpacts/LCATypes.h"

#include <QString>

// The document as XML text. `bls` is the building lifespan in years; `lang`
// the dictionary language of the texts. The element itself is not changed:
// both calculations run on copies. A failure of the calculation or of the
// XML layer raises.
QString LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType, TLCANorm norm,
                        const TLCACalcOptions &options, int lang);
