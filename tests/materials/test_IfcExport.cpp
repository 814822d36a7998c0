#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "common/FileUtils.h"
#include "materials/Construction.h"
#include "materials/IfcExport.h"
#include "materials/IfcUtils.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

TGUID G(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// Inverse of the compression, to show that no bit is lost.
QByteArray Expand(const QString &id)
{
    static const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$");
    QByteArray out;
    auto digits = [&](int from, int count) {
        quint32 v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 64 + quint32(alphabet.indexOf(id[i]));
        return v;
    };
    out.append(char(digits(0, 2)));
    for (int i = 2; i < 22; i += 4) {
        const quint32 v = digits(i, 4);
        out.append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    return out;
}

// A small ISO 10303-21 structural check: the frame, one entity per line,
// known IFC4 entity names, every referenced #id defined, strings without
// raw characters outside 32..126 and with their quotes paired.
QStringList CheckStep(const QString &text)
{
    static const QSet<QString> ifc4 = {"IFCPROJECT",
                                       "IFCGEOMETRICREPRESENTATIONCONTEXT",
                                       "IFCAXIS2PLACEMENT2D",
                                       "IFCAXIS2PLACEMENT3D",
                                       "IFCDIRECTION",
                                       "IFCCARTESIANPOINT",
                                       "IFCUNITASSIGNMENT",
                                       "IFCSIUNIT",
                                       "IFCDERIVEDUNIT",
                                       "IFCDERIVEDUNITELEMENT",
                                       "IFCRELAGGREGATES",
                                       "IFCRELDECLARES",
                                       "IFCSITE",
                                       "IFCBUILDING",
                                       "IFCBUILDINGSTOREY",
                                       "IFCWALLTYPE",
                                       "IFCROOFTYPE",
                                       "IFCSLABTYPE",
                                       "IFCWALL",
                                       "IFCROOF",
                                       "IFCSLAB",
                                       "IFCPROPERTYSET",
                                       "IFCPROPERTYSINGLEVALUE",
                                       "IFCRELASSOCIATESMATERIAL",
                                       "IFCMATERIALLAYERSET",
                                       "IFCMATERIALLAYER",
                                       "IFCMATERIAL",
                                       "IFCMATERIALPROPERTIES",
                                       "IFCRELDEFINESBYTYPE",
                                       "IFCRELCONTAINEDINSPATIALSTRUCTURE",
                                       "IFCLOCALPLACEMENT",
                                       "IFCPRODUCTDEFINITIONSHAPE",
                                       "IFCSHAPEREPRESENTATION",
                                       "IFCEXTRUDEDAREASOLID",
                                       "IFCRECTANGLEPROFILEDEF",
                                       "IFCSTYLEDITEM",
                                       "IFCPRESENTATIONSTYLEASSIGNMENT",
                                       "IFCSURFACESTYLE",
                                       "IFCSURFACESTYLERENDERING",
                                       "IFCCOLOURRGB"};
    QStringList problems;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.value(0) != "ISO-10303-21;" || lines.last() != "END-ISO-10303-21;" ||
        !lines.contains("DATA;") || !lines.contains("FILE_SCHEMA(('IFC4'));"))
        problems << "frame";
    const QRegularExpression entity(QStringLiteral("^#(\\d+)=([A-Z0-9]+)\\((.*)\\);$"));
    QSet<int> defined;
    QList<int> referenced;
    for (const QString &line : lines) {
        for (const QChar ch : line)
            if (ch.unicode() < 32 || ch.unicode() > 126)
                problems << "raw character in: " + line;
        if (!line.startsWith('#'))
            continue;
        const auto m = entity.match(line);
        if (!m.hasMatch()) {
            problems << "syntax: " + line;
            continue;
        }
        defined.insert(m.captured(1).toInt());
        if (!ifc4.contains(m.captured(2)))
            problems << "entity: " + m.captured(2);
        // Outside strings: collect references; quotes must pair up.
        bool inString = false;
        const QString args = m.captured(3);
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == '\'') {
                inString = !inString;
            } else if (!inString && args[i] == '#') {
                int j = i + 1;
                while (j < args.size() && args[j].isDigit())
                    ++j;
                referenced << args.mid(i + 1, j - i - 1).toInt();
                i = j - 1;
            }
        }
        if (inString)
            problems << "unterminated string: " + line;
    }
    for (int id : referenced)
        if (!defined.contains(id))
            problems << "undefined #" + QString::number(id);
    return problems;
}

TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

struct IfcExportTest : ::testing::Test {
    FakeMaterialList list;
    FakeMaterialAppCore appCore;
    TScopedHost<IMaterialAppCore> guard{appCore};
    TScopedHost<IAppTexts> guardTexts{appCore};
    TMaterial *concrete =
        named("concrete", "fr=Béton armé", 2.0, 2400, TMaterialsDBGroupKind::mdbGrpConcrete);
    TMaterial *eps = named("eps", "fr=EPS λ 0.035", 0.035, 20, TMaterialsDBGroupKind::mdbGrpInsulation);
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
        s.newGuid = [this] { return QUuid(uint(++counter), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); };
        s.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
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
};

} // namespace

TEST_F(IfcExportTest, TwoLayerWallGolden)
{
    TConstruction c(&list, TwoLayerWall());
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    QString text;
    ExportConstructionToIfc(&c, QStringLiteral("Mur béton 'EPS'"), o, text,
                            IfcSafeFileName(QStringLiteral("Mur béton 'EPS'")), services());
    EXPECT_EQ(CheckStep(text), QStringList());
    EXPECT_GOLDEN("ifc/two_layer_wall.ifc", text.toLatin1());
    // No project is open: no environmental-impact set instead of zeros.
    EXPECT_FALSE(text.contains(QStringLiteral("Pset_EnvironmentalImpactIndicators")));
    EXPECT_TRUE(text.contains(QStringLiteral("'Pset_WallCommon'")));
    EXPECT_TRUE(text.contains(QStringLiteral("IFCSHAPEREPRESENTATION(#3,'Body'")));
}

TEST_F(IfcExportTest, KindsAndSeveralSectionsStayWellFormed)
{
    TMatSections secs = TwoLayerWall();
    TMatSection second;
    second.layers = {Layer(eps, 0.36)};
    second.relativeProportion = 0.2;
    secs.append(second);
    TConstruction c(&list, secs);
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
    QString text = QStringLiteral("old");
    ExportConstructionToIfc(nullptr, QStringLiteral("x"), TPirdCalcOptions(), text, QStringLiteral("x.ifc"),
                            services());
    EXPECT_TRUE(text.isEmpty());
}

TEST(IfcUtils, GlobalIdCompression)
{
    EXPECT_EQ(IfcCompressGuid(G("{00000000-0000-0000-0000-000000000000}")),
              QStringLiteral("0000000000000000000000"));
    EXPECT_EQ(IfcCompressGuid(G("{ffffffff-ffff-ffff-ffff-ffffffffffff}")),
              QStringLiteral("3$$$$$$$$$$$$$$$$$$$$$"));
    EXPECT_EQ(IfcCompressGuid(G("{00000000-0000-0000-0000-000000000040}")),
              QStringLiteral("0000000000000000000010"));
    EXPECT_EQ(IfcCompressGuid(G("{40000000-0000-0000-0000-000000000000}")),
              QStringLiteral("1000000000000000000000"));
    for (int i = 0; i < 20; ++i) {
        const TGUID g = QUuid::createUuid();
        const QString id = IfcCompressGuid(g);
        ASSERT_EQ(id.size(), 22);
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
    EXPECT_EQ(IfcFormatReal(100), QStringLiteral("100."));
    EXPECT_EQ(IfcFormatReal(0), QStringLiteral("0."));
    EXPECT_EQ(IfcFormatReal(0.035), QStringLiteral("0.035"));
    EXPECT_EQ(IfcFormatReal(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(IfcFormatReal(0.12345, 3), QStringLiteral("0.123"));
    EXPECT_EQ(IfcFormatReal(2.5, 0), QStringLiteral("3."));
    EXPECT_EQ(IfcFormatReal(-2.5, 0), QStringLiteral("-3."));
    EXPECT_EQ(IfcFormatReal(15.0000000000001), QStringLiteral("15.0000000000001"));
}

TEST(IfcUtils, SafeFileName)
{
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
