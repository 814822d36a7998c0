#pragma once

// What reading a project file asks of the application beyond the model's
// host: the question before a file of a newer program is read, and the
// station list that takes the climate blocks of the file.
//
// The core installs an implementation at start-up; tests install a fake.
// Until then a neutral one answers: no user to ask (a newer file is not
// read) and no station list (climate blocks are skipped).

#include "project/Meteos.h"

#include <QString>

class IProjectFileHost
{
  public:
    virtual ~IProjectFileHost() = default;

    // A warning with the buttons Yes and No; true for Yes.
    virtual bool AskYesNoWarning(const QString &text) = 0;

    // Hands one climate block of a project file (the lines after its BEGIN
    // line, up to and with its END line) to the application's station list;
    // the station the block stands for, or nullptr.
    virtual TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) = 0;
};

// The installed host, or the neutral one. Never nullptr.
IProjectFileHost &ProjectFileHost();
// Installs host (not owned); nullptr goes back to the neutral one.
void SetProjectFileHost(IProjectFileHost *host);
