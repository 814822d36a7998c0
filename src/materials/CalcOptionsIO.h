#pragma once

// The calculation options in the user options store (section
// "PirdCalcOptions": the application's default options) and as a
// "PirdCalcOptions" block of the project file inside the project and group
// blocks. A record is always read on top of the defaults (CalcOptions.h).

#include "meImpacts/BaseDatatypes.h"

#include <QString>
#include <QStringList>

// Store and load through the installed IMaterialAppOptions; failures are
// swallowed and what was set before them stays.
void SaveCalcOptionsToConfig(const TPirdCalcOptions &Options);
void LoadCalcOptionsFromConfig(TPirdCalcOptions &Options);

// Appends the block's lines, from its "BEGIN" line to its "END" line, each
// starting with Indent.
void WriteCalcOptionsBlock(QStringList &Lines, const TPirdCalcOptions &Options, const QString &Indent);

// Reads the block's name=value lines (names without regard to case). List
// nullptr gives the defaults. StationMissing tells whether the block named a
// station that the application does not know.
void ReadCalcOptionsBlock(const QStringList *List, bool &StationMissing, TPirdCalcOptions &Options);
