/*
 * Provides the fallbacks and the access points of the two reference-data interfaces. Each Slot()
 * pairs its interface with the neutral class that answers while nothing is installed, and the free
 * functions ask the slot at every call, keeping no pointer of their own.
 */
#include "meImpacts/LCAIndicatorSource.h"

namespace
{

class TNeutralIndicatorSource final : public ILCAIndicatorSource
{
  public:
    const TLCAIndicator *indicatorAtPos(TIndPos) const override { return nullptr; }
};

class TNeutralLCATranslator final : public ILCATranslator
{
  public:
    QString translate(const QString &, const QString &frenchDefault) const override { return frenchDefault; }
    int language() const override { return 0; }
};

} // namespace

THostSlot<ILCAIndicatorSource> &ILCAIndicatorSource::Slot()
{
    return StaticHostSlot<ILCAIndicatorSource, TNeutralIndicatorSource>();
}

THostSlot<ILCATranslator> &ILCATranslator::Slot()
{
    return StaticHostSlot<ILCATranslator, TNeutralLCATranslator>();
}

ILCAIndicatorSource &LCAIndicatorSource()
{
    return ILCAIndicatorSource::Slot().Get();
}

ILCATranslator &LCATranslator()
{
    return ILCATranslator::Slot().Get();
}
