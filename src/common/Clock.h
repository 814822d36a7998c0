#pragma once

// The program's clock: dates written into files and shown to the user come
// from here, so that tests can fix the time and compare written files.
//
// The core installs the system clock; tests install a fixed one. While
// nothing is installed the system clock answers too.

#include "common/HostSlot.h"

#include <QDateTime>

class IClock
{
  public:
    virtual ~IClock() = default;
    static THostSlot<IClock> &Slot();

    // The local date and time.
    virtual QDateTime Now() const = 0;
};

// The installed clock, else the system clock. Never null.
IClock &Clock();
