/*
 * Checks the export of constructions to IFC text. The tests build small walls from fake materials,
 * export them with fixed services, and read the result back in three ways: line by line and
 * through an independent STEP reader, against golden files, and by rebuilding the boxes of the
 * body from their references. Others check when a U value is written and what happens when there
 * is nothing to export. Helpers for identifiers, strings, numbers and file names are tested on
 * their own. The last part runs the life cycle calculation on a small data set and compares the
 * impacts in the file with figures worked out by hand.
 */
#include "support/ConnectedMaterialHosts.h"
#include "support/LCACalcFixture.h"
#include "support/MaterialFakes.h"
#include "support/StepReader.h"
#include "support/TestSupport.h"

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "materials/Construction.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/IfcExport.h"
#include "materials/IfcUtils.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace
{

// Shortens the tables below: parses the text form with braces into an identifier.
TGUID G(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// Inverse of the compression, to show that no bit is lost.
QByteArray Expand(const QString &id)
{
    // The position of a character is its value: "0" is 0, "A" is 10, "a" is 36 and "$" is 63. The
    // order differs from that of ordinary base 64.
    static const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$");
    QByteArray out;
    // Reads count characters as one number in base 64, the highest digit first: "10" gives 1 * 64
    // + 0 = 64.
    auto digits = [&](int from, int count) {
        quint32 v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 64 + quint32(alphabet.indexOf(id[i]));
        return v;
    };
    // 22 characters carry 132 bits and an identifier has 128, so the first two characters stand
    // for a single byte and the first of them stays within 0 to 3.
    out.append(char(digits(0, 2)));
    // The other 20 characters form 5 groups of 4, each 24 bits or 3 bytes: 1 + 15 gives the 16
    // bytes of the identifier.
    for (int i = 2; i < 22; i += 4) {
        const quint32 v = digits(i, 4);
        out.append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    return out;
}

// The file as an IFC program reads it: the frame, one entity per line,
// strings without raw characters outside 32..126, and a data section the
// independent reader takes whole (IFC4 entities with their attributes and
// the members their aggregates need), every referenced #id defined.
QStringList CheckStep(const QString &text)
{
    // Problems are gathered rather than asserted, so that a test compares with an empty list and a
    // failure prints them all together.
    QStringList problems;
    // The text ends right after its closing line: one more line break would leave an empty last
    // element and be reported as a frame problem. A lone line feed stays inside a line and is
    // caught as a raw character.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.value(0) != "ISO-10303-21;" || lines.last() != "END-ISO-10303-21;" ||
        !lines.contains("DATA;") || !lines.contains("FILE_SCHEMA(('IFC4'));"))
        problems << "frame";
    const QRegularExpression entity(QStringLiteral("^#(\\d+)=([A-Z0-9]+)\\((.*)\\);$"));
    for (const QString &line : lines) {
        for (const QChar ch : line)
            if (ch.unicode() < 32 || ch.unicode() > 126)
                problems << "raw character in: " + line;
        // Only lines that start with "#" must have the form of an entity; the header and section
        // lines are covered by the frame check.
        if (line.startsWith('#') && !entity.match(line).hasMatch())
            problems << "syntax: " + line;
    }
    const TStepFile file = ReadStepFile(text);
    if (!file.error.isEmpty())
        problems << file.error;
    for (int id : file.Dangling())
        problems << "undefined #" + QString::number(id);
    return problems;
}

// Thickness is in metres here, while the lengths read back from the file are in centimetres.
TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

// Supplies materials, host services and sample walls for the export tests. GoogleTest builds a new
// object for each test, so the identifier counter starts again from 0 every time.
struct IfcExportTest : ::testing::Test {
    // Has to come before the materials: their initialisers below call named, which hands each new
    // material to this list.
    FakeMaterialList list;
    FakeMaterialAppCore appCore;
    // One fake serves both host interfaces. It is declared before the two guards, so they are
    // destroyed while it still exists.
    TScopedHost<IMaterialAppCore> guard{appCore};
    TScopedHost<IAppTexts> guardTexts{appCore};
    TMaterial *concrete =
        named("concrete", "fr=Béton armé", 2.0, 2400, TMaterialsDBGroupKind::mdbGrpConcrete);
    TMaterial *eps = named("eps", "fr=EPS λ 0.035", 0.035, 20, TMaterialsDBGroupKind::mdbGrpInsulation);
    // Names carry a language prefix, as in "fr=EPS". The list takes over the material, and the
    // pointer returned is good for as long as the list.
    TMaterial *named(const char *id, const char *name, double lambda, double density,
                     TMaterialsDBGroupKind group)
    {
        return list.adopt(std::make_unique<TMaterial>(
            &list, nullptr, nullptr, QString(), QStringList{QString::fromUtf8(name)}, group,
            TMaterialsDBKindUsages(), 0, 0, QDateTime(), TLCADataVersionLCACode(), QString(), 0, 0, false, 0,
            lambda, 0.9, 10, 10, density, 0.28, QString(), QString::fromLatin1(id)));
    }
    int counter = 0;
    TIfcExportServices services()
    {
        TIfcExportServices s;
        // Identifiers are counted 1, 2, 3 and so on, so that a golden file can hold them. Anything
        // that changes how many are asked for, or in what order, changes the golden files too.
        s.newGuid = [this] { return QUuid(uint(++counter), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); };
        // A fixed moment, for the same reason: the current time would make every export differ.
        s.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
        // The author details hold an apostrophe, an accent and a Greek letter, which take three
        // different ways through the string encoding of the header.
        s.authorName = QStringLiteral("Zoé O'Neil");
        s.authorEmail = QStringLiteral("zoe@example.org");
        s.authorCompany = QStringLiteral("Bureau Ω");
        s.applicationFullName = QStringLiteral("MaterialsDB 1.0");
        return s;
    }
    TMatSections TwoLayerWall()
    {
        TMatSection s;
        s.layers = {Layer(concrete, 0.2), Layer(eps, 0.16)};
        return {s};
    }
    // Concrete and EPS over 80 % of a 1.2 m display area, EPS alone on the
    // rest.
    TMatSections TwoSectionWall()
    {
        TMatSections secs = TwoLayerWall();
        secs[0].relativeProportion = 0.8;
        secs[0].FirstSectionDisplayArea = 1.2;
        TMatSection second;
        // 0.36 m equals the 0.2 + 0.16 m of the first section, so both sections are equally thick.
        second.layers = {Layer(eps, 0.36)};
        second.relativeProportion = 0.2;
        secs.append(second);
        return secs;
    }
    // Exports as a wall and returns the text. The construction lives only for this call, so
    // nothing of it may be needed afterwards.
    QString Export(const TMatSections &secs, const QString &name)
    {
        TConstruction c(&list, secs);
        TPirdCalcOptions o;
        o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        QString text;
        ExportConstructionToIfc(&c, name, o, text, IfcSafeFileName(name), services());
        return text;
    }
};

// A box of the body: its x span and its extrusion depth, in cm.
struct TBox {
    // Taken from the centre and width of the rectangle: a width of 250 around 125 gives 0 to 250.
    double x0, x1, depth;
};

// Follows the references from each extruded solid to its profile, the placement of the profile and
// the point of that placement, which holds the centre. The patterns match the exact attribute
// order of these entities.
QList<TBox> Boxes(const QString &text)
{
    // All entities are collected first, so a reference may point either way in the file. The map
    // is sorted by id, so the boxes come out in the order they were written, which the grouping
    // into spans below relies on.
    QMap<int, QString> lines;
    const QRegularExpression entity(QStringLiteral("^#(\\d+)=(.*);$"));
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const auto m = entity.match(line);
        if (m.hasMatch())
            lines.insert(m.captured(1).toInt(), m.captured(2));
    }
    const QRegularExpression solid(QStringLiteral("^IFCEXTRUDEDAREASOLID\\(#(\\d+),#\\d+,#\\d+,([^)]+)\\)$"));
    const QRegularExpression profile(
        QStringLiteral("^IFCRECTANGLEPROFILEDEF\\(\\.AREA\\.,\\$,#(\\d+),([^,]+),[^,]+\\)$"));
    const QRegularExpression placement(QStringLiteral("^IFCAXIS2PLACEMENT2D\\(#(\\d+),"));
    const QRegularExpression point(QStringLiteral("^IFCCARTESIANPOINT\\(\\(([^,]+),"));
    QList<TBox> boxes;
    for (const QString &body : std::as_const(lines)) {
        const auto s = solid.match(body);
        if (!s.hasMatch())
            continue;
        // An unknown id gives an empty text, which matches no pattern, so a broken chain ends in
        // the failure below and not in a wrong box.
        const auto p = profile.match(lines.value(s.captured(1).toInt()));
        const auto a = placement.match(lines.value(p.captured(1).toInt()));
        const auto c = point.match(lines.value(a.captured(1).toInt()));
        if (!p.hasMatch() || !a.hasMatch() || !c.hasMatch()) {
            // The fatal ASSERT macros need a function that returns nothing, so the failure is
            // recorded here and the box left out.
            ADD_FAILURE() << body.toStdString();
            continue;
        }
        const double width = p.captured(2).toDouble(), centre = c.captured(1).toDouble();
        boxes.append({centre - width / 2, centre + width / 2, s.captured(2).toDouble()});
    }
    return boxes;
}

} // namespace

TEST_F(IfcExportTest, TwoLayerWallGolden)
{
    // The name holds quotes and an accent, so the golden file covers their encoding too.
    const QString text = Export(TwoLayerWall(), QStringLiteral("Mur béton 'EPS'"));
    EXPECT_EQ(CheckStep(text), QStringList());
    // The conversion to Latin-1 loses nothing, because the check above has found only characters
    // from 32 to 126 within the lines.
    EXPECT_GOLDEN("ifc/two_layer_wall.ifc", text.toLatin1());
    // No project is open: no environmental-impact set instead of zeros.
    EXPECT_FALSE(text.contains(QStringLiteral("Pset_EnvironmentalImpactIndicators")));
    EXPECT_TRUE(text.contains(QStringLiteral("'Pset_WallCommon'")));
    EXPECT_TRUE(text.contains(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body'")));
    // ISO 10303-21 wants a list of descriptions, and the plan context is 2D.
    EXPECT_TRUE(text.contains(
        QStringLiteral("\r\nFILE_DESCRIPTION(('ViewDefinition [DesignTransferView_V1.0]'),'2;1');\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("#2=IFCGEOMETRICREPRESENTATIONCONTEXT('2D','Plan',2,")));
    // One section: a 2.5 m sample, one box per layer.
    const QList<TBox> boxes = Boxes(text);
    ASSERT_EQ(boxes.size(), 2);
    // Both layers cover the whole sample of 250 cm by 250 cm; they differ only across the
    // thickness, which a box here does not record.
    for (const TBox &b : boxes) {
        EXPECT_DOUBLE_EQ(b.x0, 0);
        EXPECT_DOUBLE_EQ(b.x1, 250);
        EXPECT_DOUBLE_EQ(b.depth, 250);
    }
}

TEST_F(IfcExportTest, SectionBoxesTileTheSampleWidth)
{
    const QString text = Export(TwoSectionWall(), QStringLiteral("Mur à montants"));
    EXPECT_EQ(CheckStep(text), QStringList());
    EXPECT_GOLDEN("ifc/two_section_wall.ifc", text.toLatin1());

    // Third of the first section, the second, the first, the second, a third
    // of the first: two layers, one, two, one, two.
    const QList<TBox> boxes = Boxes(text);
    // 2 + 1 + 2 + 1 + 2 boxes, one for each layer in each of the five strips.
    ASSERT_EQ(boxes.size(), 8);
    QList<QPair<double, double>> spans;
    for (const TBox &b : boxes) {
        // The display area of 1.2 m is the unit; the extrusion twice the total.
        EXPECT_NEAR(b.depth, 2 * 120 * (0.8 + 0.2), 1e-9);
        // A box with a new start opens the next strip; one with the same start is another layer of
        // the current strip and must end where that one ends.
        if (spans.isEmpty() || std::abs(spans.last().first - b.x0) > 1e-9)
            spans.append({b.x0, b.x1});
        else
            EXPECT_NEAR(spans.last().second, b.x1, 1e-9); // layers of one section share the span
    }
    // 96 and 24 cm, so the strips measure 32, 24, 96, 24 and 32 cm and the sample is 208 cm wide.
    const double first = 120 * 0.8, second = 120 * 0.2;
    const double widths[] = {first / 3, second, first, second, first / 3};
    ASSERT_EQ(spans.size(), 5);
    double x = 0;
    for (int i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        // Each strip has to start at the sum of the widths before it, so the error cannot hide in
        // a shift that two neighbours share.
        EXPECT_NEAR(spans[i].first, x, 1e-9); // no gap, no overlap
        x += widths[i];
        EXPECT_NEAR(spans[i].second, x, 1e-9);
    }
}

TEST_F(IfcExportTest, KindsAndSeveralSectionsStayWellFormed)
{
    TMatSections secs = TwoLayerWall();
    TMatSection second;
    second.layers = {Layer(eps, 0.36)};
    second.relativeProportion = 0.2;
    secs.append(second);
    TConstruction c(&list, secs);
    // The property set and the entity must change together with the kind of envelope. A
    // construction of no kind is written as a wall.
    for (auto [type, pset, ent] :
         {std::tuple{TParentEnveloppeType::evtp_roof, "Pset_RoofCommon", "IFCROOF("},
          std::tuple{TParentEnveloppeType::evtp_floor, "Pset_SlabCommon", "IFCSLAB("},
          std::tuple{TParentEnveloppeType::evpt_none, "Pset_WallCommon", "IFCWALL("}}) {
        TPirdCalcOptions o;
        o.OwnerEnvType = type;
        QString text;
        ExportConstructionToIfc(&c, QStringLiteral("x"), o, text, QStringLiteral("x.ifc"), services());
        EXPECT_EQ(CheckStep(text), QStringList()) << pset;
        EXPECT_TRUE(text.contains(QLatin1String(pset)));
        EXPECT_TRUE(text.contains(QLatin1String(ent)));
    }
    // Starts with a text in it, to show that exporting no construction clears the output and does
    // not leave the old text for the caller to save.
    QString text = QStringLiteral("old");
    ExportConstructionToIfc(nullptr, QStringLiteral("x"), TPirdCalcOptions(), text, QStringLiteral("x.ifc"),
                            services());
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(IfcExportTest, TheUValueIsRoundedOnceToItsThreeDecimals)
{
    // 9.9 cm of EPS: a U value of 0.33349 W/m²K, 0.3335 to four decimals,
    // 0.333 to three.
    TMatSection s;
    s.layers = {Layer(eps, 0.099)};
    TConstruction c(&list, TMatSections{s});
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    // Asks for the U value with the same options the export receives, so the two differ only by
    // rounding.
    const double exact = c.CalcExactUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                           o.isUserResistances, o.userRsi, o.userRse);
    // Makes sure the example can tell the two ways apart: rounding to 0.3335 first would then give
    // 0.334, while rounding once gives 0.333.
    ASSERT_NE(IfcFormatReal(RoundDigits(exact, 4), 3), IfcFormatReal(exact, 3)) << exact;
    EXPECT_TRUE(Export(TMatSections{s}, QStringLiteral("EPS"))
                    .contains(QStringLiteral("IFCTHERMALTRANSMITTANCEMEASURE(") + IfcFormatReal(exact, 3) +
                              QLatin1Char(')')));
}

// The U value is written only where the physics gives one: not for a
// construction with a section without a layer for it; a layer of λ 0 it
// leaves out (of no thickness) changes nothing.
TEST_F(IfcExportTest, TheUValueIsWrittenOnlyWhereThePhysicsGivesOne)
{
    // With λ 0 a layer has no defined resistance, thickness divided by λ; the case below gives it
    // thickness 0.
    TMaterial *noLambda = named("board", "fr=Panneau", 0, 160, TMaterialsDBGroupKind::mdbGrpInsulation);
    const auto exportWith = [&](const TMatSections &secs) {
        TConstruction c(&list, secs);
        TPirdCalcOptions o;
        o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        QString text;
        ExportConstructionToIfc(&c, QStringLiteral("x"), o, text, QStringLiteral("x.ifc"), services());
        return text;
    };
    // Returns the number as written in the file, or an empty string when the file holds no U
    // value.
    const auto uValue = [](const QString &text) {
        const QRegularExpression u(QStringLiteral("IFCTHERMALTRANSMITTANCEMEASURE\\(([^)]*)\\)"));
        const QRegularExpressionMatch m = u.match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString reference = exportWith(TwoLayerWall());
    // Without this check the last case could pass with no U value on either side.
    ASSERT_FALSE(uValue(reference).isEmpty());
    TMatSections lcaOnly = TwoLayerWall();
    lcaOnly[0].relativeProportion = 0.9;
    TMatSection second;
    second.relativeProportion = 0.1;
    second.layers = {Layer(eps, 0.1)};
    // The only layer of the second section is left out of the U value, so a tenth of the area has
    // nothing to reckon with and no value may be written for the whole.
    second.layers[0].OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    lcaOnly << second;
    TMatSections thin = TwoLayerWall();
    thin[0].layers << Layer(noLambda, 0);
    const struct {
        const char *what;
        TMatSections sections;
        QString u;
    } cases[] = {
        {"a second section with only a layer for the LCA alone", lcaOnly, QString()},
        {"a layer of λ 0 of no thickness", thin, uValue(reference)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = exportWith(c.sections);
        EXPECT_EQ(CheckStep(text), QStringList());
        // Compared as text, so the digits must be the same as those of the reference and not just
        // close to them.
        EXPECT_EQ(uValue(text).toStdString(), c.u.toStdString());
    }
}

// IFC wants at least one layer in a material layer set and one item in a
// body: a construction without a layer in any section gets no text and an
// error that says why; one section without layers beside another that has
// some still makes a file an IFC program reads.
TEST_F(IfcExportTest, AConstructionWithoutLayersIsRefusedInWords)
{
    TMatSection empty;
    TMatSection emptySecond;
    emptySecond.relativeProportion = 0.2;
    TMatSections besideOne = TwoLayerWall();
    besideOne[0].relativeProportion = 0.8;
    // The sections add up to 0.8 + 0.2, so the one without layers still takes its share of the
    // width.
    besideOne << emptySecond;
    const struct {
        const char *what;
        TMatSections sections;
        bool written;
    } cases[] = {
        {"no section", {}, false},
        {"one section without layers", {empty}, false},
        {"two sections without layers", {empty, emptySecond}, false},
        {"a section without layers beside one with layers", besideOne, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Roofs and floors are written as other entities than walls, so the refusal is tried for
        // each of them.
        for (const TParentEnveloppeType type :
             {TParentEnveloppeType::evtp_wall, TParentEnveloppeType::evtp_roof,
              TParentEnveloppeType::evtp_floor}) {
            TConstruction construction(&list, c.sections);
            TPirdCalcOptions o;
            o.OwnerEnvType = type;
            // Holds a text beforehand: when the export throws, the output must be empty and not an
            // old file that looks valid.
            QString text = QStringLiteral("old");
            QString error;
            try {
                ExportConstructionToIfc(&construction, QStringLiteral("x"), o, text, QStringLiteral("x.ifc"),
                                        services());
            } catch (const EAppError &e) {
                // Only the application's own error is caught; another exception makes the test
                // fail.
                error = e.Message();
            }
            if (c.written) {
                EXPECT_EQ(error.toStdString(), "");
                EXPECT_EQ(CheckStep(text), QStringList());
            } else {
                EXPECT_EQ(error.toStdString(),
                          "La construction n'a aucune couche : aucun fichier IFC ne peut en être écrit.");
                EXPECT_TRUE(text.isEmpty());
            }
        }
    }
}

TEST(IfcUtils, GlobalIdCompression)
{
    EXPECT_EQ(IfcCompressGuid(G("{00000000-0000-0000-0000-000000000000}")),
              QStringLiteral("0000000000000000000000"));
    // The first byte 255 is 3 * 64 + 63, hence "3$". The first character cannot go beyond 3.
    EXPECT_EQ(IfcCompressGuid(G("{ffffffff-ffff-ffff-ffff-ffffffffffff}")),
              QStringLiteral("3$$$$$$$$$$$$$$$$$$$$$"));
    // The last byte 0x40 is 64, written "10" at the end; the next case has the same byte in front
    // and gives "10" at the start.
    EXPECT_EQ(IfcCompressGuid(G("{00000000-0000-0000-0000-000000000040}")),
              QStringLiteral("0000000000000000000010"));
    EXPECT_EQ(IfcCompressGuid(G("{40000000-0000-0000-0000-000000000000}")),
              QStringLiteral("1000000000000000000000"));
    // Random identifiers reach bit patterns that the fixed cases miss. A failure prints the
    // compressed text, from which the identifier can be rebuilt.
    for (int i = 0; i < 20; ++i) {
        const TGUID g = QUuid::createUuid();
        const QString id = IfcCompressGuid(g);
        ASSERT_EQ(id.size(), 22);
        // These three belong to ordinary base 64 and are not in the IFC alphabet; they would
        // appear if a standard encoder were used as it is.
        EXPECT_FALSE(id.contains(QLatin1Char('+')) || id.contains(QLatin1Char('/')) ||
                     id.contains(QLatin1Char('=')));
        EXPECT_EQ(Expand(id), g.toRfc4122()) << id.toStdString();
    }
}

TEST(IfcUtils, StringEncoding)
{
    const struct {
        QString in;
        QString out;
    } rows[] = {
        {QStringLiteral("Mur d'angle"), QStringLiteral("Mur d''angle")},
        {QStringLiteral("Béton"), QStringLiteral("B\\S\\iton")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("λ 0.04"), QStringLiteral("\\X2\\03BB\\X0\\ 0.04")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\\X2\\0009\\X0\\here")},
        {QString(), QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IfcEncodeString(row.in), row.out) << row.in.toStdString();
}

TEST(IfcUtils, Reals)
{
    // A real in a STEP file needs its decimal point even without decimals; "100" would be read as
    // an integer.
    EXPECT_EQ(IfcFormatReal(100), QStringLiteral("100."));
    EXPECT_EQ(IfcFormatReal(0), QStringLiteral("0."));
    EXPECT_EQ(IfcFormatReal(0.035), QStringLiteral("0.035"));
    EXPECT_EQ(IfcFormatReal(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(IfcFormatReal(0.12345, 3), QStringLiteral("0.123"));
    // Halves go away from zero on both sides; rounding to even would give 2 and -2.
    EXPECT_EQ(IfcFormatReal(2.5, 0), QStringLiteral("3."));
    EXPECT_EQ(IfcFormatReal(-2.5, 0), QStringLiteral("-3."));
    // Without a number of decimals, 15 significant digits are kept and no shorter form is chosen.
    EXPECT_EQ(IfcFormatReal(15.0000000000001), QStringLiteral("15.0000000000001"));
}

TEST(IfcUtils, SafeFileName)
{
    // Only the part after the last slash or backslash is kept, then leading dots go and characters
    // that Windows forbids become underscores. When nothing is left, the name is "construction".
    // The result is thus one plain file name that cannot lead to another folder.
    const struct {
        QString in;
        QString out;
    } rows[] = {
        {QStringLiteral("Mur extérieur"), QStringLiteral("Mur extérieur.ifc")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd.ifc")},
        {QStringLiteral("C:\\temp\\wall"), QStringLiteral("wall.ifc")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden.ifc")},
        {QStringLiteral("a<b>c:d\"e|f?g*h"), QStringLiteral("a_b_c_d_e_f_g_h.ifc")},
        {QStringLiteral(".."), QStringLiteral("construction.ifc")},
        {QString(), QStringLiteral("construction.ifc")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IfcSafeFileName(row.in), row.out) << row.in.toStdString();
}

namespace
{

using namespace LCACalcTest;

// The one-wall example of the engine's worked figures, per m²: 1 cm of
// plaster, 20 cm of concrete and 16 cm of EPS linked to the small KBOB
// 2022 data set (the 2016 data the same), whose primary energy is given in
// kWh and, in the columns of the versions that reckon in MJ, the same in MJ.
struct IfcExportImpactsTest : EngineTest {
    // Owns the materials that Linked creates, so it must outlive the constructions built from
    // them.
    FakeMaterialList list;
    FakeMaterialAppCore texts;
    FakeLCAConstructionCore core;
    std::unique_ptr<ConnectedMaterialHosts> hosts;
    // The connected hosts exist only after SetUp has written the data, so these two guards are
    // optional and filled there. Declared after hosts, they are destroyed before it.
    std::optional<TScopedHost<IMaterialAppCore>> appCore;
    std::optional<TScopedHost<ILCAMaterialReference>> reference;
    TScopedHost<IAppTexts> guardTexts{texts};
    TScopedHost<ILCAConstructionCore> guardCore{core};

    void SetUp() override
    {
        Prepare(false);
        // Stands for an open project; the export writes no impacts without one.
        core.open = true;
        // Per kg, manufacture, elimination and total: NRE, CED (half as
        // much again) and GWP, then NRE and CED in MJ.
        const QStringList mj = {"nremj_manuf", "nremj_elim", "nremj_tot",
                                "cedmj_manuf", "cedmj_elim", "cedmj_tot"};
        // Turns three NRE and three GWP figures into a full row. For plaster, a total NRE of 2.5
        // kWh gives a CED of 3.75 kWh, then 9 and 13.5 MJ at 3.6 MJ per kWh.
        const auto values = [](const char *code, QList<double> nre, QList<double> gwp) {
            QStringList v{QString::fromLatin1(code)};
            const auto add = [&v](const QList<double> &three, double factor) {
                for (double x : three)
                    v << QString::number(x * factor);
            };
            add(nre, 1);
            add(nre, 1.5);
            add(gwp, 1);
            add(nre, 3.6);
            add(nre, 1.5 * 3.6);
            return v;
        };
        WriteDat(
            lca + "/KBOB2022v62/meData.dat",
            EntryTable(
                QStringList{"KBOB_ID"} + kTriple + mj,
                {{kPlaster, "0", "2", "1000", "Plâtre", values("02.001", {2, 0.5, 2.5}, {0.1, 0.02, 0.12})},
                 {kConcrete, "0", "0", "2400", "Béton", values("01.001", {0.5, 0.1, 0.6}, {0.1, 0.01, 0.11})},
                 {kEPS, "0", "5", "20", "EPS", values("05.001", {25, 1, 26}, {4, 0.5, 4.5})}}));
        // The same tables as the 2016 data, which the versions that reckon
        // in MJ take.
        const QDir v62(lca + "/KBOB2022v62");
        QDir().mkpath(lca + "/KBOB2016");
        for (const QString &name : v62.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(v62.filePath(name), lca + "/KBOB2016/" + name));
        // Built on the data manager of the base class, which Connect later points to a norm and a
        // version.
        hosts = std::make_unique<ConnectedMaterialHosts>(dm);
        appCore.emplace(*hosts);
        reference.emplace(*hosts);
    }

    // Gives the material the same code in both data versions, so that a change of version alone
    // does not lose the link. An empty code leaves it without data.
    TMaterial *Linked(const char *id, const QString &code, double lambda, double density)
    {
        TLCADataVersionLCACode codes;
        codes[TLCADataVersion::datKBOB2022v62] = code;
        codes[TLCADataVersion::datKBOB2016] = code;
        return list.adopt(std::make_unique<TMaterial>(
            &list, nullptr, nullptr, QString(), QStringList{QString::fromLatin1(id)},
            TMaterialsDBGroupKind::mdbGrpOthers, TMaterialsDBKindUsages(), 0, 0, QDateTime(), codes,
            QString(), 0, 0, false, 0, lambda, 0.9, 10, 10, density, 0.28, QString(),
            QString::fromLatin1(id)));
    }
    // With linked false only the concrete loses its code; one such layer must be enough to leave
    // out the impacts of the whole wall.
    TMatSections Wall(bool linked)
    {
        TMatSection s;
        s.layers = {Layer(Linked("plaster", kPlaster, 0.7, 1000), 0.01),
                    Layer(Linked("concrete", linked ? kConcrete : QString(), 2.3, 2400), 0.2),
                    Layer(Linked("eps", kEPS, 0.035, 20), 0.16)};
        // The concrete bears.
        s.layers[1].OtherOptions.include(TMatLayerOtherOption::layOptSupStruct);
        return {s};
    }
    // The values of the file's impacts set by property name; empty when it
    // holds none, or when the wall's type does not list it.
    std::map<QString, double> Impacts(const TMatSections &secs, TLCANorm norm, TLCACalcVersion version)
    {
        TConstruction c(&list, secs);
        TPirdCalcOptions o;
        o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        // Only the norm and the version are set, as the values are read back one by one and no
        // golden file depends on the identifiers or the time.
        TIfcExportServices s;
        s.lcaNorm = norm;
        s.lcaCalcVersion = version;
        QString text;
        ExportConstructionToIfc(&c, QStringLiteral("Mur"), o, text, QStringLiteral("Mur.ifc"), s);
        const TStepFile file = ReadStepFile(text);
        EXPECT_TRUE(file.error.isEmpty()) << qPrintable(file.error);
        EXPECT_TRUE(file.Dangling().isEmpty());
        std::map<QString, double> values;
        const QList<int> types = file.OfType(QStringLiteral("IFCWALLTYPE"));
        // Returning no values for a missing wall type makes the comparison of sizes in the test
        // fail where impacts are expected.
        if (types.size() != 1)
            return values;
        // The file is const: its map hands out copies, which the loop must
        // outlive.
        const TStepEntity type = file.entities.value(types[0]);
        if (type.args.size() < 6)
            return values;
        // The sixth attribute of a wall type lists its property sets. Going through it, and not
        // searching the file, shows that the set really is attached to the type.
        for (const TStepValue &set : type.args[5].items) {
            const TStepEntity &pset = file.entities.value(set.ref);
            if (pset.args.size() != 5 ||
                pset.args[2].text != QLatin1String("Pset_EnvironmentalImpactIndicators"))
                continue;
            for (const TStepValue &p : pset.args[4].items) {
                const TStepEntity &prop = file.entities.value(p.ref);
                // A single value has a name, a description, a typed value and a unit. The third
                // one wraps its number in a measure type, so the number is its only item.
                if (prop.args.size() == 4 && prop.args[2].items.size() == 1 &&
                    prop.args[2].items[0].kind == TStepValue::Number)
                    values[prop.args[0].text] = prop.args[2].items[0].AsNumber();
            }
        }
        return values;
    }
    bool Connect(TLCANorm norm, TLCACalcVersion version)
    {
        // A reference, so the options also change in the core that the export asks; the data
        // connection and the calculation then work with the same ones.
        TLCACalcOptions &o = core.options;
        o.calcVersion = version;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        o.year = 60;
        o.coffrage = TLCACoffrage::cofNone;
        o.lifespanMode = TLCALifespanMode::lcaLifespanModeOld;
        // Without transport and formwork the results come from the layers alone and can be worked
        // out by hand.
        o.useTransport = TLCATransportType::LCATransportNone;
        // The class name is needed because this method hides the one of the base class.
        return EngineTest::Connect(norm, o);
    }
};

} // namespace

// Per m² of the wall, by hand from the data set: NRE 462.8 kWh (plaster
// 50, concrete 288, EPS 124.8), CED half as much again (694.2 kWh), GWP
// 76.8 kg. The file's energy is in MJ whatever the reference data
// reckon in; where the LCA cannot run or nothing is computed, no set.
TEST_F(IfcExportImpactsTest, TheWallsImpactsPerSquareMetreInTheFilesUnits)
{
    // 462.8 * 3.6 gives 1666.08 MJ, 694.2 * 3.6 gives 2499.12, and the renewable part is their
    // difference, 833.04. The concrete counts once, 480 kg * 0.6 = 288 kWh; the plaster twice, 2 *
    // 10 kg * 2.5 = 50; the EPS one and a half times, 1.5 * 3.2 kg * 26 = 124.8.
    const std::map<QString, double> inMJ = {{"ClimateChangePerUnit", 76.8},
                                            {"NonRenewableEnergyConsumptionPerUnit", 1666.08},
                                            {"TotalPrimaryEnergyConsumptionPerUnit", 2499.12},
                                            {"RenewableEnergyConsumptionPerUnit", 2499.12 - 1666.08}};
    const struct {
        const char *what;
        TLCACalcVersion version;
        const char *energyUnit; // of the reference data
        bool open, linked;
        std::map<QString, double> expected;
    } cases[] = {
        {"reckoned in kWh", TLCACalcVersion::verMECO2023, "kWh", true, true, inMJ},
        {"reckoned in MJ", TLCACalcVersion::verMECO2020, "MJ", true, true, inMJ},
        {"no project open", TLCACalcVersion::verMECO2023, "kWh", false, true, {}},
        {"a layer linked to no data", TLCACalcVersion::verMECO2023, "kWh", true, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, c.version));
        // Confirms that the data in use really has the unit of the case. Otherwise both versions
        // might reckon in kWh and the conversion would be tested only once.
        TIndPos nre = 0;
        ASSERT_TRUE(dm.GetPosOfInd(QStringLiteral("NRE"), nre));
        ASSERT_EQ(dm.GetIndicatorAtPos(nre)->unity, QString::fromLatin1(c.energyUnit));
        // Set for each case, because the core keeps the value of the one before.
        core.open = c.open;
        const std::map<QString, double> got = Impacts(Wall(c.linked), TLCANorm::cnMinergieEco, c.version);
        // Compared first, so a property too many fails as well; for the cases without impacts it
        // is the whole check, as the loop below then has nothing to go through.
        ASSERT_EQ(got.size(), c.expected.size());
        for (const auto &[name, value] : c.expected) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(got.count(name));
            EXPECT_NEAR(got.at(name), value, 0.006);
        }
    }
}
