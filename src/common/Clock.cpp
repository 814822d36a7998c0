/*
 * Routes Clock() through the IClock host slot, with TSystemClock as the type that answers by
 * default.
 */
#include "common/Clock.h"

namespace
{

class TSystemClock final : public IClock
{
  public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

THostSlot<IClock> &IClock::Slot()
{
    return StaticHostSlot<IClock, TSystemClock>();
}

IClock &Clock()
{
    return IClock::Slot().Get();
}
