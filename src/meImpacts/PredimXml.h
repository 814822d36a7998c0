#pragma once

// The saved inputs of the energy pre-dimensioning calculator: the parameter
// record, the works table (one row per works type, with its equipment) and
// the premises table (one row per room, with its area), as one XML document
// "predim" with "Ouvrages" and "Locaux". Numbers are invariant ("." as the
// decimal separator).

#include "meImpacts/LCATypes.h"

#include <QString>

class TMemTable;

// The document as text: the root element only, no XML declaration. Opens a
// closed table and walks its visible rows from the first.
void SavePredimToXML(const TPredimParams &params, TMemTable *works, TMemTable *premises, QString &text);

// Reads a document written by SavePredimToXML into params and the rows of
// the two tables that have the ids it names (other ids are skipped; surface,
// id_Ouvrage and id_Local are not read back; every premise not named gets
// area 0). Everything is parsed and checked first and applied only when the
// whole document reads: false, with nothing changed, for a missing table,
// text that is not XML, or a number that does not parse.
bool LoadPredimFromXML(const QString &text, TPredimParams &params, TMemTable *works, TMemTable *premises);

// SavePredimToXML written to a file; false when anything failed.
bool SavePredimToFile(const QString &fileName, const TPredimParams &params, TMemTable *works,
                      TMemTable *premises);

// False when the file does not exist or cannot be read; otherwise the result
// of LoadPredimFromXML on its document (which changes nothing on failure).
bool LoadPredimFromFile(const QString &fileName, TPredimParams &params, TMemTable *works,
                        TMemTable *premises);
