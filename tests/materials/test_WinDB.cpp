/*
 * Exercises window catalogues from file to object and back: loading .WDB files, linking windows to
 * their group, frame, spacer and glazing, caching logos, writing a new version and reading it
 * again. Each fixture test works on its own list and temporary user folder, so cached logos and
 * written files don't leak from one test into the next. Read-only sample catalogues supply the
 * input, while malformed files are either samples or written on the spot. The last test loads the
 * application's own tables instead and checks that catalogue and glazings fit together.
 */
#include "materials/WindowsDB.h"
#include "support/TestSupport.h"
#include "support/WinDBUserFolder.h"

#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/SimpleXml.h"
#include "common/Translater.h"
#include "materials/Glazings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace
{

// File names are appended directly to these prefixes, so the trailing slash in the argument
// matters.
const QString kWinDir = TestDataPath("windb/");
const QString kGlazingDir = TestDataPath("glazings/");

// A file that can't be opened gives an empty array, the same as an empty file. Callers therefore
// compare with expected content, which fails in both cases.
QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user folder object is created before the list, so it is in place by the time a test loads
// its first catalogue and the logo lands below FUser.
class WinDBTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an invalid
        // folder. TearDown still runs, and resetting the empty pointer does nothing.
        ASSERT_TRUE(FUser.isValid());
        FUserFolder = std::make_unique<TScopedWinDBUserFolder>(FUser.path());
        FList = std::make_unique<TWinDBList>(kWinDir, FUser.path(), nullptr);
    }
    void TearDown() override { FUserFolder.reset(); }

    QString LogoFolder() const { return FUser.path() + QStringLiteral("/WinDBPNG/"); }

    // Declared first and so destroyed last: the directory is removed only after the list and the
    // user folder object are gone.
    QTemporaryDir FUser;
    std::unique_ptr<TScopedWinDBUserFolder> FUserFolder;
    std::unique_ptr<TWinDBList> FList;
};

TEST_F(WinDBTest, ProducerCatalogueLoads)
{
    QStringList comments;
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("testprod.WDB"), &comments));
    EXPECT_TRUE(comments.isEmpty());
    ASSERT_EQ(FList->count(), 1);
    // The lookup ignores case: "g2" finds the producer here, and other tests find the same one
    // with "G2".
    const TWinProducer *p = FList->GetWinProducerById(QStringLiteral("g2"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, QStringLiteral("Fenêtres Exemple SA"));
    EXPECT_EQ(p->FVersion, 4);
    // Dates are day counts with the time of day as a fraction, so .5 stands for noon. The
    // round-trip test below rebuilds the same scale from its day zero.
    EXPECT_DOUBLE_EQ(p->FCreateDate, 46000.5);
    EXPECT_EQ(p->Address.City, QStringLiteral("Lausanne"));
    EXPECT_EQ(p->Address.CP, QStringLiteral("1003"));
    EXPECT_EQ(p->Address.AddressLines, QStringLiteral("Rue du Verre 12"));
    EXPECT_EQ(p->getInfoValue(QStringLiteral("DE")),
              QStringLiteral("Hersteller von Holz- und Holz-Metall-Fenstern."));
    // A language without a text yields an empty string, not the text of some other language. The
    // line above shows that the language code matches in upper case too.
    EXPECT_EQ(p->getInfoValue(QStringLiteral("it")), QString());
    ASSERT_NE(p->getWebInfoByLng(QStringLiteral("fr")), nullptr);
    EXPECT_EQ(p->getWebInfoByLng(QStringLiteral("fr"))->Size, 2048);
    ASSERT_EQ(p->WinRessellers.Count(), 1);
    EXPECT_EQ(p->WinRessellers.Objects(0)->Address.City, QStringLiteral("Yverdon-les-Bains"));

    // Frame materials are matched whatever their case.
    const TWinGroup *g1 = p->WinGroups.getObjectByStr(QStringLiteral("GR1"));
    const TWinGroup *g2 = p->WinGroups.getObjectByStr(QStringLiteral("GR2"));
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->Menuiserie, typMen_wood);
    EXPECT_EQ(g1->WinGroupesType, TWinGroupesTypeWin);
    EXPECT_EQ(g2->Menuiserie, typMen_Wood_met);
    EXPECT_EQ(g2->WinGroupesType, TWinGroupesTypeWinDoor);

    const TWinFrame *f1 = p->WinFrames.getObjectByStr(QStringLiteral("F1"));
    ASSERT_NE(f1, nullptr);
    EXPECT_DOUBLE_EQ(f1->Uf, 1.2);
    EXPECT_DOUBLE_EQ(f1->RfsV, 0.12);
    EXPECT_DOUBLE_EQ(f1->Rfsst2, 0.14);
    EXPECT_DOUBLE_EQ(f1->Rfkp0, 0);
    EXPECT_EQ(f1->getInfoValue(QStringLiteral("fr")), QStringLiteral("Profil bois de 78 mm"));

    struct ShapeCase {
        const char *id;
        TWinshapeSelection shapes;
        bool selfCleaning, secure;
    };
    // The flags are indexed by shape number: W1 has indexes 1, 3 and 6 set, the selection that is
    // written as "1 3 6". An empty initializer means no shape at all, which is valid for a window.
    const ShapeCase cases[] = {
        {"W1", {false, true, false, true, false, false, true}, true, false},
        {"W2", {}, false, false},
        {"W3", {}, false, true},
    };
    for (const ShapeCase &c : cases) {
        const TWinWindow *w = p->WinWindows.getObjectByStr(QString::fromLatin1(c.id));
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->Winshape, c.shapes) << c.id;
        EXPECT_EQ(w->SelfCleaning, c.selfCleaning) << c.id;
        EXPECT_EQ(w->Secure, c.secure) << c.id;
        // Compares pointers, not contents: windows must refer to the producer's own spacer object
        // instead of holding a copy. The group and frame of W2 are checked in the same way below.
        EXPECT_EQ(w->WinSpacebar, p->WinSpacebars.getObjectByStr(QStringLiteral("S1")));
    }
    const TWinWindow *w2 = p->WinWindows.getObjectByStr(QStringLiteral("W2"));
    EXPECT_EQ(w2->winGroup, g2);
    EXPECT_EQ(w2->winFrame, f1);
}

// The order of the calls is the test. Without a glazing list the first call finds nothing, the
// call with a list resolves the glazing, and the later call without a list must return that same
// pointer because the result was kept.
TEST_F(WinDBTest, SpacerFindsAndKeepsItsGlazing)
{
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("testprod.WDB"), nullptr));
    TWinWindow *w = FList->GetWinProducer(0)->WinWindows.getObjectByStr(QStringLiteral("W1"));
    EXPECT_EQ(w->getGlazing(nullptr), nullptr);

    TTranslater dico(nullptr, 0, false);
    dico.Langsdef() = MainLangsdef();
    TGlazingList glazings(kGlazingDir, QString(), &dico, nullptr, nullptr);
    ASSERT_TRUE(glazings.loadFromGL4(kGlazingDir + QStringLiteral("glazings.GL4"), false));
    const TGlazing *g = w->getGlazing(&glazings);
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->FData.Kie, 1.1);
    EXPECT_EQ(w->getGlazing(nullptr), g);
    // A default-built window has not been linked to a spacer by any load, so even a filled glazing
    // list gives null.
    TWinWindow none;
    EXPECT_EQ(none.getGlazing(&glazings), nullptr);
}

TEST_F(WinDBTest, ShapeTexts)
{
    struct Case {
        const char *text;
        TWinshapeSelection shapes;
    };
    // Any run of blanks, tabs, CR or LF separates numbers. A number is taken whole, so "12" is not
    // read as shapes 1 and 2, and values outside 1 to 6, such as 7 and 0, are dropped without an
    // error.
    const Case cases[] = {
        {"1 3 6", {false, true, false, true, false, false, true}},
        {"1  3\t\n6", {false, true, false, true, false, false, true}},
        {"6\r\n2\r4", {false, false, true, false, true, false, true}},
        {"12", {}},
        {"7 0", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinshapeFromText(QString::fromLatin1(c.text)), c.shapes) << c.text;
    // The reverse direction writes ascending numbers with single blanks, so irregular input comes
    // back normalised.
    EXPECT_EQ(WinshapeToText({false, true, false, true, false, false, true}), QStringLiteral("1 3 6"));
    EXPECT_EQ(WinshapeToText({}), QString());
}

// With a comments list, a failed load returns false, adds exactly one message and leaves the
// producer list as it was. Without one, the same failure reaches the caller as an exception.
TEST_F(WinDBTest, BrokenFilesReportTheirFixedTexts)
{
    const QString noAddress = FUser.path() + QStringLiteral("/noaddr.WDB");
    SaveTextToFile(
        noAddress,
        QStringLiteral("<windb company=\"A\" companyid=\"X\" ver=\"1\" crd=\"1\"><winproducer/></windb>"),
        TTextEncoding::UTF8);
    const QString badRoot = FUser.path() + QStringLiteral("/badroot.WDB");
    SaveTextToFile(badRoot, QStringLiteral("<windows company=\"A\"/>"), TTextEncoding::UTF8);
    // The address is present here, so the unreadable version "x1" is what sets this file apart
    // from a loadable one.
    const QString badVer = FUser.path() + QStringLiteral("/badver.WDB");
    SaveTextToFile(badVer,
                   QStringLiteral("<windb company=\"A\" companyid=\"X\" ver=\"x1\" crd=\"1\"><winproducer>"
                                  "<address/></winproducer></windb>"),
                   TTextEncoding::UTF8);

    struct Case {
        QString file;
        QString text; // empty: any message
    };
    const Case cases[] = {
        {kWinDir + QStringLiteral("bad_ref.WDB"),
         QStringLiteral("unable to find spacebar with id of value \"S404\"")},
        {kWinDir + QStringLiteral("bad_type.WDB"),
         QStringLiteral("invalid WinGroupesType of value \"00000000-0000-0000-0000-000000000000\"")},
        {noAddress, QString()},
        {badRoot, QString()},
        {badVer, QString()},
    };
    for (const Case &c : cases) {
        QStringList comments;
        EXPECT_FALSE(FList->LoadFromWDBFile(c.file, &comments)) << c.file.toStdString();
        // Must be fatal, since comments[0] is read next and would be out of range on an empty
        // list.
        ASSERT_EQ(comments.size(), 1) << c.file.toStdString();
        if (!c.text.isEmpty())
            EXPECT_EQ(comments[0], c.text);
        else
            EXPECT_FALSE(comments[0].isEmpty());
    }
    EXPECT_EQ(FList->count(), 0);
    EXPECT_THROW(FList->LoadFromWDBFile(kWinDir + QStringLiteral("bad_ref.WDB"), nullptr), EXmlError);
    EXPECT_EQ(FList->count(), 0);
}

TEST_F(WinDBTest, GroupAndFrameErrors)
{
    // Builds a group element in memory, so that type and material can be varied without a file.
    // The caller owns the element; the temporary lives until the end of the full expression, which
    // keeps the raw pointer from get() valid during LoadFromXML.
    const auto group = [](const QString &type, const QString &material) {
        auto e = std::make_unique<XmlElement>(QStringLiteral("wingroup"));
        e->addAttribute(QStringLiteral("idgroup"), QStringLiteral("G"));
        e->addAttribute(QStringLiteral("name"), QStringLiteral("n"));
        e->addAttribute(QStringLiteral("wingroupestype"), type);
        e->addAttribute(QStringLiteral("lcaframetype"), material);
        return e;
    };
    TWinGroup g;
    // The material is checked first.
    try {
        // Both values are invalid on purpose. Only the order of the checks decides which one the
        // message names, so swapping them in the loader would fail this test.
        g.LoadFromXML(group(QStringLiteral("bad"), QStringLiteral("wood")).get(), nullptr);
        // Reached only if nothing was thrown; it records a failure and leaves the test.
        FAIL();
    } catch (const EXmlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("invalid lcaframetype of value \"wood\""));
    }
    // The type identifier is in lower case and the material in upper case. The same object is used
    // again, so a failed load must not prevent a later good one.
    g.LoadFromXML(group(QStringLiteral("5c2d0512-eb84-4974-88f0-c2388620c463"),
                        QStringLiteral("06C2402A-66C3-48FB-A9A2-ABF4A50B02DA"))
                      .get(),
                  nullptr);
    EXPECT_EQ(g.WinGroupesType, TWinGroupesTypeDoor);
    EXPECT_EQ(g.Menuiserie, typMen_ALU);
}

// A second catalogue with the same company identifier is added, not rejected or merged. Lookup
// goes by list order: the first entry hides the second until Delete(0) removes it.
TEST_F(WinDBTest, SameCompanyTwiceFirstWins)
{
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("testprod.WDB"), nullptr));
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("dup.WDB"), nullptr));
    EXPECT_EQ(FList->count(), 2);
    EXPECT_EQ(FList->GetWinProducerById(QStringLiteral("G2"))->name, QStringLiteral("Fenêtres Exemple SA"));
    EXPECT_EQ(FList->GetWinProducerById(QStringLiteral("G9")), nullptr);
    FList->Delete(0);
    EXPECT_EQ(FList->GetWinProducerById(QStringLiteral("G2"))->name, QStringLiteral("Fenêtres Doublon SA"));
}

TEST_F(WinDBTest, LogoIsCachedOnceAndNeverRewritten)
{
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("testprod.WDB"), nullptr));
    const QString path = FList->GetWinProducer(0)->imLogo;
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(LogoFolder()));
    const QByteArray png = ReadFile(path);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // The cache name is the MD5 of the image bytes, so equal logos from different catalogues lead
    // to one file.
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(MD5OfString(png, 1)) + QStringLiteral(".png"));

    // Another file with the same logo meets the cached file and keeps it.
    QFile f(path);
    // Replaces the cached image with a marker. Had the second load written the logo again, the
    // marker would be gone; the file must be closed first so that its content is on disk.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
    f.close();
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("dup.WDB"), nullptr));
    EXPECT_EQ(FList->GetWinProducer(1)->imLogo, path);
    EXPECT_EQ(ReadFile(path), QByteArray("kept"));
    EXPECT_EQ(QDir(LogoFolder()).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(CacheWinDBLogo(nullptr), QString());
}

TEST_F(WinDBTest, LogoIsWrittenInLinesOf76)
{
    const QString file = FUser.path() + QStringLiteral("/logo.png");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Base64 turns each started group of 3 bytes into 4 characters: 100 bytes make 34 groups,
    // hence 136 characters, split into lines of 76 and 60.
    f.write(QByteArray(100, 'x'));
    f.close();
    XmlElement parent(QStringLiteral("p"));
    WriteWinDBLogo(&parent, file);
    // Neither a missing image nor a null parent may add an element or fail. The count of 1 below
    // comes from the first call alone.
    WriteWinDBLogo(&parent, FUser.path() + QStringLiteral("/missing.png"));
    WriteWinDBLogo(nullptr, file);
    ASSERT_EQ(parent.childCount(), 1);
    const QString text = parent.child(0)->value();
    EXPECT_EQ(parent.child(0)->name(), QStringLiteral("imlogo"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // CR LF first, two lines (76 + 60 characters), each ending with CR LF.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1].size(), 76);
    EXPECT_EQ(lines[2].size(), 136 - 76);
    EXPECT_EQ(lines[3], QString());
}

TEST_F(WinDBTest, WriteReadRoundTripRaisesTheVersion)
{
    ASSERT_TRUE(FList->LoadFromWDBFile(kWinDir + QStringLiteral("testprod.WDB"), nullptr));
    TWinProducer *p = FList->GetWinProducer(0);
    const QString out = FUser.path() + QStringLiteral("/out/testprod.WDB");
    // A folder of its own lets the end of the test count the catalogue and its backups without
    // meeting logos or other files.
    QDir().mkpath(QFileInfo(out).path());

    p->getWebInfoByLng(QStringLiteral("fr"))->Size = 5000000000LL; // beyond 32 bits
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Writing also changes the object: the version goes from 4 to 5 and the creation date becomes
    // the current time. The comparisons with p further down therefore use the updated values.
    p->WriteToWDBFile(out);
    EXPECT_EQ(p->FVersion, 5);
    // Milliseconds since day zero divided by 86400000 give days with a fraction. The tolerance of
    // 1/24 is one hour, enough for a slow run but too tight for most time zone mistakes.
    const double now = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(before) / 86400000.0;
    EXPECT_NEAR(p->FCreateDate, now, 1.0 / 24);

    // Root attributes in their written order.
    XmlDocument doc;
    // Parsed as plain XML, because loading it as a catalogue would not reveal attribute order or
    // which attributes were left out.
    doc.loadFromFile(out);
    const QStringList names{
        "xmlns:xsi", "xsi:noNamespaceSchemaLocation", "company", "companyid", "ver", "verXML", "crd"};
    ASSERT_EQ(doc.root()->attributeCount(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(doc.root()->attributes()[i].name, names[i]);
    EXPECT_TRUE(
        doc.root()->attributeValue(u"xsi:noNamespaceSchemaLocation").endsWith("/schemas/windb-schema.xsd"));
    EXPECT_EQ(doc.root()->attributeValue(u"ver"), QStringLiteral("5"));
    // A frame of zeros keeps only its name and identifier; an empty shape
    // list is still written.
    const XmlElement *frames = doc.root()->findChild(u"winframes");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->child(1)->attributeCount(), 2);
    const XmlElement *windows = doc.root()->findChild(u"winwindows");
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(windows->child(2)->hasAttribute(u"winshapeids"));
    EXPECT_EQ(windows->child(0)->attributeValue(u"winshapeids"), QStringLiteral("1 3 6"));

    TWinDBList back(kWinDir, QString(), nullptr);
    QStringList comments;
    ASSERT_TRUE(back.LoadFromWDBFile(out, &comments)) << comments.join('\n').toStdString();
    const TWinProducer *q = back.GetWinProducer(0);
    EXPECT_EQ(q->FVersion, 5);
    EXPECT_EQ(q->name, p->name);
    EXPECT_EQ(q->idWinProducer, p->idWinProducer);
    // The path only matches if the image survives encoding and decoding byte for byte, since the
    // file name depends on its content.
    EXPECT_EQ(q->imLogo, p->imLogo);
    EXPECT_EQ(q->Address.AddressLines, p->Address.AddressLines);
    EXPECT_EQ(q->getInfoValue(QStringLiteral("fr")), p->getInfoValue(QStringLiteral("fr")));
    EXPECT_EQ(q->getInfoByLng(QStringLiteral("fr"))->Title, QStringLiteral("Présentation"));
    EXPECT_EQ(q->getWebInfoByLng(QStringLiteral("fr"))->href, p->getWebInfoByLng(QStringLiteral("fr"))->href);
    EXPECT_EQ(q->getWebInfoByLng(QStringLiteral("fr"))->Size, 5000000000LL);
    EXPECT_EQ(q->WinRessellers.Objects(0)->Address.CP, QStringLiteral("1400"));
    ASSERT_EQ(q->WinGroups.Count(), 2);
    EXPECT_EQ(q->WinGroups.Objects(1)->Menuiserie, typMen_Wood_met);
    ASSERT_EQ(q->WinFrames.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TWinFrame *a = p->WinFrames.Objects(i), *b = q->WinFrames.Objects(i);
        EXPECT_EQ(a->idFrame, b->idFrame);
        // Walks the frame figures through member pointers. A new figure in TWinFrame is compared
        // only once it is added to this list.
        for (double TWinFrame::*m : {&TWinFrame::Rfo, &TWinFrame::Rfs, &TWinFrame::Rfu, &TWinFrame::RfoV,
                                     &TWinFrame::RfsV, &TWinFrame::RfuV, &TWinFrame::Rfst, &TWinFrame::Rfsst0,
                                     &TWinFrame::Rfsst1, &TWinFrame::Rfsst2, &TWinFrame::Uf})
            EXPECT_DOUBLE_EQ(a->*m, b->*m);
    }
    EXPECT_DOUBLE_EQ(q->WinSpacebars.Objects(0)->PhiSpaceBar, 0.04);
    EXPECT_EQ(q->WinSpacebars.Objects(0)->idGlazing, p->WinSpacebars.Objects(0)->idGlazing);
    ASSERT_EQ(q->WinWindows.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q->WinWindows.Objects(i)->Winshape, p->WinWindows.Objects(i)->Winshape);
        EXPECT_EQ(q->WinWindows.Objects(i)->SelfCleaning, p->WinWindows.Objects(i)->SelfCleaning);
        EXPECT_EQ(q->WinWindows.Objects(i)->Secure, p->WinWindows.Objects(i)->Secure);
    }

    // Earlier files go to "<file>.old", three generations.
    for (int i = 0; i < 4; ++i)
        p->WriteToWDBFile(out);
    EXPECT_EQ(p->FVersion, 9);
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral(".old")));
    const QStringList files = QDir(QFileInfo(out).path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 4) << files.join(' ').toStdString();
}

TEST_F(WinDBTest, UnnamedRecordsReadBack)
{
    // Names are written only when not empty; such a file must load again.
    TWinProducer p;
    p.idWinProducer = QStringLiteral("U1");
    auto r = std::make_unique<TWinResseller>();
    // The identifier comes from the freshly built record and is copied before the move, as the
    // pointer must not be used afterwards. The other record types follow the same pattern.
    const QString rid = r->idWinResseller;
    p.WinRessellers.AddObject(rid, std::move(r));
    auto g = std::make_unique<TWinGroup>();
    const QString gid = g->idGroup;
    p.WinGroups.AddObject(gid, std::move(g));
    auto f = std::make_unique<TWinFrame>();
    const QString fid = f->idFrame;
    p.WinFrames.AddObject(fid, std::move(f));
    auto sp = std::make_unique<TWinSpacebar>();
    const QString sid = sp->idSpacebar;
    p.WinSpacebars.AddObject(sid, std::move(sp));
    const QString file = FUser.path() + QStringLiteral("/unnamed.WDB");
    p.WriteToWDBFile(file);

    QStringList comments;
    ASSERT_TRUE(FList->LoadFromWDBFile(file, &comments)) << comments.join('\n').toStdString();
    const TWinProducer *q = FList->GetWinProducerById(QStringLiteral("u1"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->WinRessellers.Strings(0), rid);
    EXPECT_EQ(q->WinGroups.Strings(0), gid);
    EXPECT_EQ(q->WinFrames.Strings(0), fid);
    EXPECT_EQ(q->WinSpacebars.Strings(0), sid);
    EXPECT_EQ(q->WinFrames.Objects(0)->name, QString());
}

// One bad file makes the result false but doesn't stop the others from loading. The counts and the
// order of problems depend on the content of the sample folder, so adding a catalogue there, good
// or broken, means adapting this test.
TEST_F(WinDBTest, FolderLoadCollectsProblemsAndGoesOn)
{
    QStringList problems;
    EXPECT_FALSE(FList->LoadWinDBs(problems));
    EXPECT_EQ(FList->count(), 2);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("bad_ref.WDB: unable to find spacebar")));
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("bad_type.WDB: invalid WinGroupesType")));
    // Loading again starts from an empty list.
    problems.clear();
    FList->LoadWinDBs(problems);
    EXPECT_EQ(FList->count(), 2);
}

TEST(WinDBHelpers, IndexOfTextDef)
{
    const QStringList texts{"Alpha", "beta"};
    EXPECT_EQ(IndexOfTextDef(texts, QStringLiteral("BETA"), -1), 1);
    // Text that is not in the list returns the caller's default, here 7, which need not be a valid
    // index.
    EXPECT_EQ(IndexOfTextDef(texts, QStringLiteral("gamma"), 7), 7);
}

} // namespace

namespace
{

// Checks the data delivered with the application, not the samples: it must load without a single
// problem and hold exactly one producer. Editing those tables can fail this test with no change to
// the code.
TEST_F(WinDBTest, ShippedTablesLoadTogether)
{
    const QString app = AppDataPath();
    TTranslater dico(nullptr, 0, false);
    TGlazingList glazings(app + QStringLiteral("/GLZ"), FUser.path(), &dico, nullptr, nullptr);
    // The glazings are loaded first because the spacers are resolved against this list further
    // down.
    EXPECT_TRUE(LoadGlazingTables(glazings, nullptr));
    EXPECT_GT(glazings.Count(), 0);

    TWinDBList db(app + QStringLiteral("/winDB"), FUser.path(), nullptr);
    QStringList problems;
    EXPECT_TRUE(db.LoadWinDBs(problems)) << problems.join('\n').toStdString();
    ASSERT_EQ(db.count(), 1);
    TWinProducer *p = db.GetWinProducer(0);
    EXPECT_FALSE(p->imLogo.isEmpty());
    // Every spacer's glazing is in the shipped glazing table, every window
    // offers at least one shape.
    for (int i = 0; i < p->WinSpacebars.Count(); ++i)
        EXPECT_NE(p->WinSpacebars.Objects(i)->getGlazing(&glazings), nullptr) << i;
    for (int i = 0; i < p->WinWindows.Count(); ++i)
        EXPECT_NE(WinshapeToText(p->WinWindows.Objects(i)->Winshape), QString()) << i;
}

} // namespace
