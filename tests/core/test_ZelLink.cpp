// The link to the element-replacement library, run against the stand-in
// library of tests/core/stub_zel, which writes down what it receives.

#include "support/TormeliTestModule.h"

#include "core/ZelLink.h"

#include "common/Translater.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QCoreApplication>
#include <QMap>
#include <QStandardPaths>

#include <cstring>

namespace
{

QString StubLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zel/zelLib.so");
}

class ZelLinkTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        MakeModule(false);
        record = TmpFile(QStringLiteral("zel-record.txt"));
        qputenv("VARNOK_STUB_ZEL_RECORD", QFile::encodeName(record));
    }
    void TearDown() override
    {
        // Removed again so that no later test in the same process writes to this test's record.
        qunsetenv("VARNOK_STUB_ZEL_RECORD");
        TormeliTestModule::TearDown();
    }

    void InstallStub()
    {
        // The copy takes the name ShowZEL looks for. QFile::copy does not overwrite, so this may
        // run only once per application folder.
        ASSERT_TRUE(QFile::copy(StubLibrary(), AppFolder() + ZelLibraryName)) << StubLibrary().toStdString();
    }

    // The stand-in's lines as name → values (in call order).
    QMap<QString, QStringList> Received() const
    {
        QMap<QString, QStringList> map;
        const QString text = QString::fromUtf8(ReadAll(record));
        // Splitting at line breaks is possible because those inside a value arrive escaped and are
        // only restored below.
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Only the first equals sign separates name and value; the XML that is passed contains
            // more of them.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            QString value;
            const QString raw = line.mid(eq + 1);
            for (qsizetype i = 0; i < raw.size(); ++i) {
                // Escapes are undone in a single pass from the left, so an escaped backslash
                // followed by the letter n stays a backslash and an n and does not become a line
                // break. A backslash at the very end has nothing to escape and is kept.
                if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                    const QChar c = raw[++i];
                    value += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('r') ? QChar(u'\r') : c;
                } else {
                    value += raw[i];
                }
            }
            // Appending keeps repeated names apart, so a comparison with a list of one value also
            // proves that the value was written exactly once.
            map[line.left(eq)] << value;
        }
        return map;
    }

    QString record;
};

} // namespace

TEST(ZelOptions, DefaultsOfTheReplacementOptions)
{
    TZELoptions o;
    // Fills the structure with a non-zero pattern first, so that a field the defaults leave
    // untouched shows up as a wrong value. With zeroed memory, the checks for 0 and for the null
    // pointer would pass by accident.
    std::memset(&o, 0xAB, sizeof o);
    InitZelOptionsDefaults(o);
    // The text is read up to its terminating zero, so this also checks that one was written.
    EXPECT_EQ(QString::fromUtf16(o.meteoId), QStringLiteral("304"));
    EXPECT_EQ(o.calcNorm, int32_t(TLCANorm::cn2000W));
    EXPECT_EQ(o.kappa, 0.9);
    EXPECT_EQ(o.enID, 1);
    EXPECT_EQ(o.ls, 30);
    EXPECT_EQ(o.maxThickness, 60);
    EXPECT_EQ(o.financial.energyDefault, 0);
    EXPECT_EQ(o.financial.energyIsLoan, 1);
    EXPECT_EQ(o.financial.matPrices, nullptr);
    EXPECT_EQ(o.financial.matPricesCount, 0);
    EXPECT_EQ(QString::fromUtf16(o.financial.canton), QStringLiteral("VD"));
    EXPECT_EQ(o.financial.sre, 1360.0);
    EXPECT_EQ(o.financial.zoneCateg, 1);
}

TEST_F(ZelLinkTest, StandInReceivesTheElementTheDefaultsAndTheProjectSettings)
{
    InstallStub();
    // The language is set before the call, because Init receives the one active at that moment. It
    // is put back to 0 afterwards.
    dm->dico()->SetActiveLang(2);
    TPirdProject *project = dm->NewProject(0);
    ASSERT_NE(project, nullptr);
    // The check mark, like the accents and quotation marks in the name below, is outside ASCII and
    // would expose a wrong conversion on the way to the library. The year 42 is set so that it can
    // be recognised in the record.
    project->LCACalcOpts.indStr = QStringLiteral("UBP;GWP ✓");
    project->LCACalcOpts.year = 42;
    TPirdItem item(project);
    item.Name = QStringLiteral("Façade sud «A»");
    const QString xml = item.GetZELstring();
    ASSERT_TRUE(xml.contains(QStringLiteral("element")));

    dm->ShowZEL(xml);
    dm->dico()->SetActiveLang(0);

    const auto got = Received();
    ASSERT_FALSE(got.isEmpty()) << "the stand-in was not called";
    EXPECT_TRUE(host.Dialogs.isEmpty());
    EXPECT_EQ(got.value(QStringLiteral("Init.folder")), QStringList{AppFolder()});
    EXPECT_EQ(got.value(QStringLiteral("Init.language")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(got.value(QStringLiteral("xml")), QStringList{xml});

    // Numbers compare exactly: the stand-in writes them with 17 digits.
    const auto number = [&got](const char *name) {
        return got.value(QString::fromLatin1(name)).value(0, QStringLiteral("nan")).toDouble();
    };
    EXPECT_EQ(got.value(QStringLiteral("meteoId")), QStringList{QStringLiteral("304")});
    EXPECT_EQ(got.value(QStringLiteral("canton")), QStringList{QStringLiteral("VD")});
    const struct {
        const char *name;
        double value;
    } defaults[] = {
        {"calcNorm", 2},
        {"kappa", 0.9},
        {"enID", 1},
        {"enCover", 1},
        {"enEff", 1},
        {"ls", 30},
        {"elemType", 0},
        {"maxThickness", 60},
        {"energyDefault", 0},
        {"energyKwhPrice", 0.1},
        {"energyKwhYearlyIncrease", 0.02},
        {"energyYearlyMaintenance", 1986},
        {"energySysSubv", 0},
        {"energySysCost", 71262},
        {"energyIsLoan", 1},
        {"energyLoan", 71262},
        {"energyLoanNbYears", 30},
        {"energyLoanRate", 0.0325},
        {"matDefaultPrices", 1},
        {"matPricesNull", 1},
        {"matPricesCount", 0},
        {"matIsLoan", 1},
        {"matEquitiesM2", 0},
        {"matLoanNbYears", 30},
        {"matLoanRate", 0.0325},
        {"sre", 1360},
        {"factForm", 1.17},
        {"zoneCateg", 1},
    };
    // EXPECT_EQ on doubles has no tolerance, so 0.0325 must arrive as the very same double.
    for (const auto &d : defaults)
        EXPECT_EQ(number(d.name), d.value) << d.name;

    // The LCA settings are the project's effective ones.
    const TLCACalcOptions effective = dm->LCAGetCalcOptions();
    EXPECT_EQ(got.value(QStringLiteral("norm")), QStringList{QString::number(int(dm->LCAGetCalcNorm()))});
    EXPECT_EQ(got.value(QStringLiteral("calc.dataVersion")),
              QStringList{QString::number(int(effective.dataVersion))});
    EXPECT_EQ(got.value(QStringLiteral("calc.calcVersion")),
              QStringList{QString::number(int(effective.calcVersion))});
    EXPECT_EQ(got.value(QStringLiteral("calc.year")), QStringList{QStringLiteral("42")});
    EXPECT_EQ(got.value(QStringLiteral("calc.indStr")), QStringList{QStringLiteral("UBP;GWP ✓")});
}

TEST_F(ZelLinkTest, WithoutProjectTheCallStillHappensWithEmptySettings)
{
    InstallStub();
    // A precondition: with a project present, the zeros below would prove nothing.
    ASSERT_EQ(dm->project(), nullptr);
    dm->ShowZEL(QStringLiteral("<element/>"));
    const auto got = Received();
    EXPECT_EQ(got.value(QStringLiteral("xml")), QStringList{QStringLiteral("<element/>")});
    EXPECT_EQ(got.value(QStringLiteral("norm")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(got.value(QStringLiteral("calc.year")), QStringList{QStringLiteral("0")});
    // A list holding one empty string: the line must be there with nothing after the equals sign.
    // A line that was never written would give an empty list and fail.
    EXPECT_EQ(got.value(QStringLiteral("calc.indStr")), QStringList{QString()});
    EXPECT_EQ(got.value(QStringLiteral("Init.language")), QStringList{QStringLiteral("0")});
}

TEST_F(ZelLinkTest, MissingOrBrokenLibraryDoesNothing)
{
    // In this first call the library file is absent altogether; the second finds a file that
    // cannot be loaded. Both have to end silently, with no dialog and no record.
    dm->ShowZEL(QStringLiteral("<element/>"));
    // A file of that name that is no library.
    WriteAll(AppFolder() + ZelLibraryName, "not a shared library");
    dm->ShowZEL(QStringLiteral("<element/>"));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_TRUE(host.Dialogs.isEmpty());
}

TEST_F(ZelLinkTest, LibraryWithoutTheEntryPointsShowsWhichIsMissing)
{
    // Any shared library without the two entry points will do.
    QString other;
    // The first path that exists is taken. If none does, the test is skipped and not failed, since
    // that says nothing about the link.
    for (const char *candidate : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                  "/lib64/libz.so.1", "/usr/lib/libz.so.1"})
        if (QFileInfo::exists(QString::fromLatin1(candidate))) {
            other = QString::fromLatin1(candidate);
            break;
        }
    if (other.isEmpty())
        GTEST_SKIP() << "no zlib shared library found";
    ASSERT_TRUE(QFile::copy(other, AppFolder() + ZelLibraryName));

    dm->ShowZEL(QStringLiteral("<element/>"));
    // One dialog, although both entry points are missing: the lookup ends at the first, Init.
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_TRUE(host.Dialogs[0].Text.startsWith(QStringLiteral("Error while loading function \"Init\" : ")))
        << host.Dialogs[0].Text.toStdString();
    // Some reason must follow the prefix. Its wording comes from the system's loader, so only its
    // presence is checked.
    EXPECT_GT(host.Dialogs[0].Text.size(), QStringLiteral("Error while loading function \"Init\" : ").size());
    EXPECT_EQ(host.Dialogs[0].DlgType, mtError);
    EXPECT_FALSE(QFileInfo::exists(record));
}
