#pragma once

// The user's choices for showing LCA results (colours of phases, technical
// groups, energy uses and totals, a chart palette, indicator positions per
// database) and their file; and the opening of the enciphered reference
// tables: the tables' pass phrase, the decipher-into-memory loader and the
// table loader built on both.

#include "meImpacts/LCATypes.h"

#include <QByteArray>
#include <QString>

#include <array>

class TMemTable;

// For each display position 1..4, the index of an indicator among the
// indicators of the connected database.
using TIndPositions = TIndArray<int>;

inline constexpr int LCAPrefsPaletteSize = 25;

// Colours are Windows colour values (0x00BBGGRR) kept as integers, as the
// preferences file stores them.
struct TLCAPrefs {
    int colManufacturing = 0;
    int colReplacement = 12632256;
    int colElimination = 16777215;
    int colTransport = 8421504;
    int colTecProd = 6711039;
    int colTecDistrib = 8434431;
    int colTecSanitary = 15112576;
    int colTecElectrical = 16761599;
    int colTecVentilation = 11715296;
    int colTecSTC = 12775618;
    int colTecPV = 11730943;
    int colEnergyHeating = 255;
    int colEnergyCooling = 16711680;
    int colEnergyDHW = 36095;
    int colEnergyLighting = 65535;
    int colEnergyVentilation = 32768;
    int colEnergyEquipment = 32896;
    int colTotalMaterials = 10789024;
    int colTotalTechnical = 15780518;
    int colTotalEnergy = 12639424;
    int colExcavations = 32896;
    int colTotal = 88888888; // the stored default is this number, not a colour
    // Chart colours; charts cycle through the first 24 (index mod 24).
    std::array<int, LCAPrefsPaletteSize> colors{
        255,      16711680, 773189,  65535,   15592427, 2535675, 16711935, 14089933, 16776960,
        16434686, 65280,    8388736, 128,     16705969, 5987163, 8618970,  12566463, 24064,
        8388672,  25318,    40863,   9276813, 16777215, 0,       16711808};
    int slope = 0;
    TEnumArray<TLCADataBase, TIndPositions> IndPos{{
        TIndPositions{{2, 1, 3, 0}},
        TIndPositions{{1, 0, 2, 3}},
        TIndPositions{{1, 0, 2, 3}},
    }};
    // Not stored in the file.
    TEnumArray<TLCADataBase, TIndPos> mainPos{{1, 1, 1}};
    TEnumArray<TLCADataBase, TIndPos> secondPos{{3, 2, 2}};

    bool operator==(const TLCAPrefs &) const = default;
};
using pTLCAPrefs = TLCAPrefs *;

// The default record.
const TLCAPrefs &LCAPrefsDefault();

// Writes the preferences file (root "LCAprefs"). Raises EXmlError when the
// file cannot be written.
void SaveLCAPrefs(const TLCAPrefs &prefs, const QString &fileName);

// False, prefs untouched, when the file does not exist; else reads every
// element present (a text that is not an integer reads 0) and keeps the
// current value of every element that is missing; true. A file that is not
// well-formed XML raises EXmlError.
bool LoadLCAPrefs(TLCAPrefs &prefs, const QString &fileName);

// ---------------------------------------------------------------------------
// Enciphered reference tables

// The pass phrase is a setting, never a literal of the program: key
// "TablesPassPhrase" of section "LCA" in the options file of the program
// folder. Start-up (or a test, or a tool) names that file; until then it is
// "Varnok.opt" beside the executable.
void SetDatPassPhraseOptionsFile(const QString &fileName);
QString DatPassPhraseOptionsFile();

// The reference-table pass phrase; empty when the options file or the key is
// missing.
void GetDatPassPhrase(QString &passPhrase);

// The plain bytes of an enciphered table file: a 32-bit little-endian count
// of plain bytes, then AES-128-ECB blocks keyed by the first 16 bytes of the
// pass phrase in Windows-1252. The result stops at the plain count, so the
// zero padding of the last block never reaches a reader. False (plain
// emptied) for an empty pass phrase, a missing or unreadable file, or a body
// that is not a whole number of blocks.
bool LoadCipheredFile(const QString &passPhrase, const QString &fileName, QByteArray &plain);

// The inverse, for packing tables: writes (replaces) fileName. False when it
// cannot be written or the pass phrase is empty.
bool SaveCipheredFile(const QString &passPhrase, const QString &fileName, const QByteArray &plain);

// Loads one enciphered reference table (reference CSV dialect: ";", no
// quotes, "%" escapes, header of column names, Windows-1252) with the
// tables' pass phrase. When the file cannot be deciphered the result is false
// and the table is left untouched. Otherwise: with resetColumns the table's
// fields are recreated from their definitions (which drops the rows); the
// table is opened; with empty its rows are deleted, else the file's rows are
// appended; the cursor goes to the first row. False also when the CSV text is
// not complete.
bool LoadDatTable(const QString &fileName, TMemTable &table, bool empty, bool resetColumns);

// The name of an existing file: fileName itself when it exists, else the
// first entry whose path matches it ignoring letter case (each missing
// folder and the file name are looked up once in their parent folder);
// fileName unchanged when there is none. The shipped trees use the casing of
// the program's file names; files copied in by hand may not.
QString ResolveLCAFileName(const QString &fileName);
