#pragma once

// The places a new climate station can be made for: the countries of
// "countries.dat" and the cities of "cities.dat" in the climate library
// folder, Windows-1252 text files whose first line is a header.
//
// countries.dat: "code;name" and one closing character, which is dropped.
// cities.dat: "name;country code;(unused);latitude;longitude;altitude;site
// code", numbers with a point as decimal separator (0 when not a number),
// site code 0..13 (0 otherwise).

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One city of the list.
struct TVTCity {
    QString cityname;
    int idcountry = 0; // position of its country in the sorted country list
    double lat = 0;    // degrees
    double lon = 0;    // degrees
    double alt = 0;    // metres
    int siteDef = 0;   // TMeteoSiteDef ordinal
};

// Country codes with their names; empty when the file is missing.
QHash<QString, QString> ReadMeteoCountries(const QString &fileName);

struct TMeteoCityList {
    // The countries of the cities (a code without a name stands for
    // itself), sorted.
    QStringList Countries;
    std::vector<TVTCity> Cities;
};

// The cities of the file in file order, their countries named through
// countries. Reading stops at the first line that does not hold the seven
// fields, keeping the cities read before it; a missing file gives none.
TMeteoCityList ReadMeteoCities(const QString &fileName, const QHash<QString, QString> &countries);

// Both files of a folder (with a trailing separator).
TMeteoCityList ReadMeteoCityFiles(const QString &folder);
