#pragma once

#include "common/MemTableCsv.h"

#include <QString>

#include <functional>

class TMemTable;

// The two dictionary files of the translator.
//
// dico.kbm, the program dictionary in the program folder: UTF-8, ","
// delimited, every value quoted, with the table definition section; the
// file decides the fields (ident, maj, CreateInfo, isRTF, txt0..txt3).
//
// meDico.dat, the LCA dictionary in the LCA data folder: ";" delimited, no
// quotes, a header of field names, read as ANSI; its fields are fixed here,
// not by the file. The program never writes it.

// Messages of the dictionary owners: the central data module stops start-up
// with the first when the program dictionary does not load; the LCA module
// reports a missing LCA dictionary with the second.
inline const QString rsDicoNotLoaded = QStringLiteral("dico not loaded");
inline const QString rsFileMissing = QStringLiteral("File missing");

TMemTableCsvFormat DicoKbmFormat();
TMemTableCsvFormat MeDicoFormat();

// The fields of a new, empty program dictionary.
void DefineDicoFields(TMemTable &dico);
// The fixed fields of the LCA dictionary.
void DefineLCADicoFields(TMemTable &dico);

// Loads dico.kbm into dico (fields from the file). False when the file is
// missing or its load is incomplete; the table then holds what was read.
bool LoadDicoKbm(TMemTable &dico, const QString &fileName);
bool SaveDicoKbm(const TMemTable &dico, const QString &fileName);

// Gives dico the LCA dictionary's fields and loads fileName into it. A
// missing file is reported through showError with "File missing" and
// leaves the dictionary empty. False when nothing was loaded.
bool LoadMeDico(TMemTable &dico, const QString &fileName,
                const std::function<void(const QString &)> &showError = {});
