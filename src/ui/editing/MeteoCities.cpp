/*
 * Turns two semicolon-separated text files into cities that point into a sorted list of country
 * names. ReadMeteoCityFiles reads the code-to-name map and hands it to ReadMeteoCities, which
 * resolves the country code of a city, collects the names in use and rewrites the positions once
 * the names are sorted. A file that can't be read gives an empty result, not an error, so without
 * country names the cities are still listed under their codes.
 */
#include "ui/editing/MeteoCities.h"

#include "project/Meteos.h"

#include "common/StrUtils.h"
#include "common/Win1252.h"

#include <QFile>

#include <algorithm>

namespace
{

// The lines of a Windows-1252 text file after its first line; false when
// the file cannot be read.
bool ReadLines(const QString &fileName, QStringList &lines)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = Win1252::toUnicode(f.readAll());
    lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line break ends the last line; it opens no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The header goes after the empty tail, so a file with just a header line leaves no lines.
    if (!lines.isEmpty())
        lines.removeFirst();
    return true;
}

double Number(const QString &text)
{
    return StrToFloatDefInv(text.trimmed(), 0);
}

constexpr int kSiteCount = int(TMeteoSiteDef::hoMetSite_SummitAbove500) + 1;

} // namespace

QHash<QString, QString> ReadMeteoCountries(const QString &fileName)
{
    QHash<QString, QString> countries;
    QStringList lines;
    if (!ReadLines(fileName, lines))
        return countries;
    for (const QString &line : lines) {
        const qsizetype sep = line.indexOf(QLatin1Char(';'));
        if (sep < 0)
            continue;
        // "CH;Suisse;" has sep 2, and mid gives "Suisse;", which loses its last character. "CH;"
        // has nothing after the separator, so nothing is cut. A repeated code keeps its last name.
        countries.insert(line.left(sep), line.mid(sep + 1).chopped(line.size() > sep + 1 ? 1 : 0));
    }
    return countries;
}

TMeteoCityList ReadMeteoCities(const QString &fileName, const QHash<QString, QString> &countries)
{
    TMeteoCityList list;
    QStringList lines;
    if (!ReadLines(fileName, lines))
        return list;
    // Countries in order of first use, then sorted below.
    QStringList used;
    for (const QString &line : lines) {
        // Blank lines are skipped before the field count, which would otherwise end the reading
        // there.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 7)
            break;
        TVTCity city;
        city.cityname = f[0];
        const QString country = countries.value(f[1], f[1]);
        qsizetype at = used.indexOf(country);
        if (at < 0) {
            used << country;
            at = used.size() - 1;
        }
        city.idcountry = int(at);
        city.lat = Number(f[3]);
        city.lon = Number(f[4]);
        city.alt = Number(f[5]);
        bool ok = false;
        const int site = f[6].trimmed().toInt(&ok);
        city.siteDef = ok && site >= 0 && site < kSiteCount ? site : 0;
        list.Cities.push_back(city);
    }
    list.Countries = used;
    std::sort(list.Countries.begin(), list.Countries.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    // Until here idcountry is a position in used, which keeps its first-use order. With used =
    // Suisse, France and the sorted list France, Suisse, a city holding 0 becomes 1.
    for (TVTCity &city : list.Cities)
        city.idcountry = int(list.Countries.indexOf(used[city.idcountry]));
    return list;
}

TMeteoCityList ReadMeteoCityFiles(const QString &folder)
{
    return ReadMeteoCities(folder + QStringLiteral("cities.dat"),
                           ReadMeteoCountries(folder + QStringLiteral("countries.dat")));
}
