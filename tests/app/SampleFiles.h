#pragma once

// Files a program-level test hands the window: bytes written as they are,
// and the shipped sample project's own bytes to copy, cut short or add to.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

inline void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray SampleBytes()
{
    QFile f(AppDataPath(QStringLiteral("exemples/maison.pird")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The values of the sample's wood fibre board, which only its roof uses, as
// the sample's own library stores them.
inline const QByteArray SampleWoodFibreValues = "<thermal lambda_value=\"0.045\" mu_min=\"5\" mu_max=\"5\" "
                                                "therm_capa=\"0.58\"/><physical density=\"160\"/>";
// The board's layer, as the roof's construction names it.
inline const QByteArray SampleWoodFibreLayer = "5A1E1000-0000-4000-8000-000000000007";

// The sample with the wood fibre board's values stored as values.
inline QByteArray SampleWithWoodFibre(const QByteArray &values)
{
    QByteArray bytes = SampleBytes();
    EXPECT_EQ(bytes.count(SampleWoodFibreValues), 1) << "the wood fibre board's values";
    return bytes.replace(SampleWoodFibreValues, values);
}

// The sample with the wood fibre board stored with a conductivity of 0.
inline QByteArray SampleWithWoodFibreOfLambdaZero()
{
    return SampleWithWoodFibre("<thermal lambda_value=\"0\" mu_min=\"5\" mu_max=\"5\" "
                               "therm_capa=\"0.58\"/><physical density=\"160\"/>");
}

// Where the roof's construction text of the sample's bytes begins, after
// its sections' count, and where it ends; -1 for both when it is not found.
inline std::pair<qsizetype, qsizetype> SampleRoofConstruction(const QByteArray &bytes)
{
    const QByteArray head = "DesignUsage=\"consDesignForRoof\">002";
    const qsizetype at = bytes.indexOf(head);
    const qsizetype end = at < 0 ? -1 : bytes.indexOf("</construction>", at);
    EXPECT_GE(end, 0) << "the roof's construction";
    return end < 0 ? std::pair<qsizetype, qsizetype>(-1, -1) : std::pair(at + head.size(), end);
}

// The sample's bytes with the roof's construction stored without sections,
// as the program writes one.
inline QByteArray SampleWithRoofWithoutSections()
{
    QByteArray bytes = SampleBytes();
    const auto [begin, end] = SampleRoofConstruction(bytes);
    if (end >= 0)
        bytes.remove(begin, end - begin);
    return bytes;
}

// The sample's bytes with the roof's construction given a second section
// of a tenth of its area after its own.
inline QByteArray SampleWithRoofSection(const QByteArray &section)
{
    QByteArray bytes = SampleBytes();
    const auto [begin, end] = SampleRoofConstruction(bytes);
    if (end >= 0)
        bytes.insert(end, "[RP=0.1:" + section + "]");
    return bytes;
}

// The board's layer in a section of its own, kept for the LCA alone.
inline const QByteArray SampleWoodFibreLCAOnlyLayer =
    "40$0.06@5A1E1000-0000-4000-8000-000000000007(ONU|I0r0f0d0t0|M0);";

// The sample with an entrance door beside the façades, in the mode given
// (1 LCA, 2 building physics and LCA).
inline QByteArray SampleWithDoor(int mode)
{
    QByteArray bytes = SampleBytes();
    const QByteArray roofEnd = "      lifespans          = 30 40 40 30 ;\r\n    END\r\n";
    const QByteArray door = "    BEGIN PIRDITEM\r\n"
                            "      name               = Porte d'entr\xe9"
                            "e\r\n"
                            "      idxList            = 7\r\n"
                            "      BTKId              = 5A1EC000-0000-4000-8000-000000000001\r\n"
                            "      OwnerEnvType       = 3\r\n"
                            "      PresentInReport    = 1\r\n"
                            "      isDoor             = 1\r\n"
                            "      isInternal         = 0\r\n"
                            "      area               = 2.2\r\n"
                            "      roofType           = 0\r\n"
                            "      parentZone         = 1\r\n"
                            "      against            = 0\r\n"
                            "      GlaserDrawOpt      = 1\r\n"
                            "      lifespans          = 30 60 40 30 ;\r\n"
                            "    END\r\n";
    const qsizetype at = bytes.indexOf(roofEnd);
    EXPECT_GE(at, 0) << "the sample's roof block";
    if (at >= 0)
        bytes.insert(at + roofEnd.size(), door);
    bytes.replace("  mode             = 1\r\n", "  mode             = " + QByteArray::number(mode) + "\r\n");
    return bytes;
}

// The frame dimensions of a window 150 cm high and 120 cm wide with frames
// of 10 cm (1.8 m², 4.6 m of glass edge), as the frame calculator stores
// them.
inline const QByteArray WindowDimensions150x120 = "0;0;150;120;0;10;0;10;10;0;10";

// bytes with dims stored for the window whose name line is nameLine (in
// the file's encoding), the window left in the simplified mode with its
// sizes as typed: dimensions given once, then the window set back to
// "Simplifiées".
inline QByteArray WithWindowDimensions(QByteArray bytes, const QByteArray &nameLine, const QByteArray &dims)
{
    const qsizetype window = bytes.indexOf(nameLine);
    const qsizetype dimType = window < 0 ? -1 : bytes.indexOf("dimType", window);
    const qsizetype end = dimType < 0 ? -1 : bytes.indexOf("\r\n", dimType);
    EXPECT_GE(end, 0) << "the window's block";
    if (end >= 0)
        bytes.insert(end + 2, "    dims               = " + dims + "\r\n");
    return bytes;
}
