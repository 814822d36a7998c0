#pragma once

// What the materials side needs of the application core besides
// IMaterialAppCore (materials/MaterialServices.h): the user options store.
//
// The core installs its implementation at start-up; tests install an
// in-memory fake with TScopedHost. While none is installed the options are
// empty: every read gives its default and writes are dropped.

#include "common/HostSlot.h"

#include <QString>

class IMaterialAppOptions
{
  public:
    virtual ~IMaterialAppOptions() = default;
    static THostSlot<IMaterialAppOptions> &Slot();

    // The user options store: reads look in the user, common and program
    // options files in that order, writes go to the user file.
    virtual QString GetConfString(const QString &Name, const QString &Section,
                                  const QString &Default) const = 0;
    virtual void SetConfString(const QString &Name, const QString &Section, const QString &Value) = 0;
    virtual void DelConf(const QString &Name, const QString &Section) = 0;

    // Typed forms over the texts; the default when missing or not a number.
    // Floats use the invariant form; Booleans are written "0" or "1".
    virtual int GetConfInt(const QString &Name, const QString &Section, int Default) const;
    virtual double GetConfFloat(const QString &Name, const QString &Section, double Default) const;
    virtual void SetConfInt(const QString &Name, const QString &Section, int Value);
    virtual void setConfFloat(const QString &Name, const QString &Section, double Value);
    virtual void SetConfBool(const QString &Name, const QString &Section, bool Value);
};

// The installed options, else the neutral ones. Never null.
IMaterialAppOptions &MaterialAppOptions();
