#pragma once

// What reading a project file asks of the application beyond the model's
// host: the station list that takes the climate blocks of the file. The
// question before a file of a newer program is read goes through
// common/UserPrompts.h.
//
// The core installs an implementation at start-up; tests install a fake with
// TScopedHost. Until then a neutral one answers: no station list (climate
// blocks are skipped).

#include "common/HostSlot.h"
#include "project/Meteos.h"

#include <QString>

class IProjectFileHost
{
  public:
    virtual ~IProjectFileHost() = default;
    static THostSlot<IProjectFileHost> &Slot();

    // Hands one climate block of a project file (the lines after its BEGIN
    // line, up to and with its END line) to the application's station list;
    // the station the block stands for, or nullptr.
    virtual TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) = 0;
};

// The installed host, or the neutral one. Never nullptr.
IProjectFileHost &ProjectFileHost();
