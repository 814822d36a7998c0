#pragma once

// What the formatting and result routines need from the LCA reference data:
// the indicator shown at each of the four display positions, and the LCA
// dictionary's translations. The reference data module implements both and
// installs itself at start-up; tests install fakes. Nothing is owned here:
// the installer keeps the object alive while it is installed and installs
// nullptr before destroying it.

#include "meImpacts/LCATypes.h"

#include <QString>

class ILCAIndicatorSource
{
  public:
    virtual ~ILCAIndicatorSource() = default;
    // The indicator at a display position 1..4; nullptr when the position
    // holds none.
    virtual const TLCAIndicator *indicatorAtPos(TIndPos pos) const = 0;
};

class ILCATranslator
{
  public:
    virtual ~ILCATranslator() = default;
    // The text of `ident` in the active language, `frenchDefault` when the
    // dictionary has none.
    virtual QString translate(const QString &ident, const QString &frenchDefault) const = 0;
    // The active language: 0 French, 1 German, 2 English, 3 Italian.
    virtual int language() const = 0;
};

// nullptr until the reference data module (or a test) installs one.
ILCAIndicatorSource *LCAIndicatorSource();
void SetLCAIndicatorSource(ILCAIndicatorSource *source);

ILCATranslator *LCATranslator();
void SetLCATranslator(ILCATranslator *translator);
