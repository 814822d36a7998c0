#pragma once

// What the formatting and result routines need from the LCA reference data:
// the indicator shown at each of the four display positions, and the LCA
// dictionary's translations (the texts of the reference data, apart from the
// program's own texts). The reference data module implements both and
// installs itself (TdmLCA::Install); tests install fakes with TScopedHost.
// While nothing is installed no position holds an indicator, the French
// default texts stand and the language is French.

#include "common/HostSlot.h"
#include "meImpacts/LCATypes.h"

#include <QString>

class ILCAIndicatorSource
{
  public:
    virtual ~ILCAIndicatorSource() = default;
    static THostSlot<ILCAIndicatorSource> &Slot();
    // The indicator at a display position 1..4; nullptr when the position
    // holds none.
    virtual const TLCAIndicator *indicatorAtPos(TIndPos pos) const = 0;
};

class ILCATranslator
{
  public:
    virtual ~ILCATranslator() = default;
    static THostSlot<ILCATranslator> &Slot();
    // The text of `ident` in the active language, `frenchDefault` when the
    // dictionary has none.
    virtual QString translate(const QString &ident, const QString &frenchDefault) const = 0;
    // The active language: 0 French, 1 German, 2 English, 3 Italian.
    virtual int language() const = 0;
};

// The installed ones, else the neutral ones. Never null.
ILCAIndicatorSource &LCAIndicatorSource();
ILCATranslator &LCATranslator();
