// Material library updates: the comparison, the two index documents, the
// fetching against the loopback server, the storing in the user's folders
// (never outside them, never in the program folder), the withdrawn
// producers' libraries and the shared-library links.

#include "CoreTestFolders.h"
#include "NetworkTestSupport.h"

#include "support/FakeSecretStore.h"

#include "core/MatAdverts.h"
#include "core/MatDBUpdate.h"
#include "core/NetworkSettings.h"
#include "core/OptionsFiles.h"
#include "core/ProxyParams.h"

#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace
{
// The two ids differ in their first four characters, which library() copies into the entry ids.
// Ids with the same start would give two libraries the same entries.
const QString AcmeId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString OtherId = QStringLiteral("7A1B2C3D-1111-2222-3333-444455556666");

// The fixture library as another producer's file.
QByteArray library(const QString &company, const QString &id, int version, double crd)
{
    QFile f(TestDataPath("lib/main/testvendor.cel"));
    // EXPECT is used because a function that returns a value cannot use ASSERT, which returns
    // without one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(f.readAll());
    // The header attributes are matched as one exact text. If the fixture file's company, id,
    // version or date changes, this text must change with it; otherwise nothing is replaced and
    // each library keeps the fixture's identity. The date is written with one decimal, so 45000
    // becomes "45000.0".
    t.replace(QStringLiteral("company=\"TestVendor\" companyid=\"G1\" ver=\"3\" crd=\"45000.5\""),
              QStringLiteral("company=\"%1\" companyid=\"%2\" ver=\"%3\" crd=\"%4\"")
                  .arg(company.toHtmlEscaped(), id)
                  .arg(version)
                  .arg(crd, 0, 'f', 1));
    // Entry ids of their own: two libraries never share an entry.
    t.replace(QStringLiteral("-0000-0000-0000-"), QStringLiteral("-0000-0000-%1-").arg(id.left(4)));
    return t.toUtf8();
}

// Creates the parent folders first, so tests can name any path. A failed ASSERT leaves this helper
// alone, not the calling test, though the test is still marked as failed.
void write(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray read(const QString &file)
{
    // A missing file gives the marker "<missing>", so it cannot be mistaken for an empty one when
    // contents are compared.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files are included so that a stray dot file shows up as well. The iterator promises
    // no order, hence the sort before lists are compared.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray producerIndex(const QString &companies)
{
    // verXML="1" is the version the parser accepts; an index without it or with "2" is refused
    // before its rows are read.
    return ("<MaterialsDBIndex verXML=\"1\">" + companies + "</MaterialsDBIndex>").toUtf8();
}

// Sets up temporary program and user folders, a loopback HTTPS server and a material list. A test
// writes its library files, calls Load(), then Updater(), and feeds the updater either through the
// server or directly with ProcessIndexes().
class MatDBUpdateTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TrustTestAuthority();
        ASSERT_TRUE(server.Listen());
        QDir().mkpath(Main());
    }

    QString Main() const { return folders.Program + QStringLiteral("MCT/"); }
    QString Download() const { return folders.User() + QStringLiteral("MCT/"); }
    // Plain files are placed relative to this folder, so a destination "MCT" ends up in the same
    // place as Download().
    QString Data() const { return folders.User(); }

    TMaterialList &Load()
    {
        // Replaces the earlier list. An updater is built on the list that exists at that moment,
        // so Load() comes first in each test, and library files must be on disk before it to be
        // seen as installed.
        list = std::make_unique<TMaterialList>(Main(), TMaterialList::TTranslateMatFunc{},
                                               folders.User() + QStringLiteral("cust/"));
        list->SetDownloadFolder(Download());
        list->LoadFromDirectories(nullptr);
        return *list;
    }

    std::unique_ptr<TMatDBUpdater> Updater()
    {
        // Dereferences the list, so Load() must have run.
        return std::make_unique<TMatDBUpdater>(*list, nullptr, Download(), Data());
    }

    void SetSite(const QString &host)
    {
        // Stores the host in the user's options, where the updater finds it. Without this entry
        // HasAddresses() is false, and a test has to call SetAddresses() instead.
        ASSERT_TRUE(
            WriteOptionString(optLocation_user, NetworkSection, NetworkKeyMaterialsDBSite, false, host));
    }

    // Both indexes fetched; no value when no answer came.
    [[nodiscard]] static std::optional<bool> FetchIndexes(TMatDBUpdater &u)
    {
        // Three outcomes are kept apart: true, false, and no value when the callback has not come
        // within 20 seconds. A plain bool would make a timeout look like a reported failure.
        std::optional<bool> answer;
        u.DownloadIndexes([&answer](bool ok) { answer = ok; });
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }, 20000));
        return answer;
    }

    static void RunDownloads(TMatDBUpdater &u)
    {
        bool finished = false;
        // Connected before the start, so that a run that ends at once, for instance with no rows,
        // is not missed.
        QObject::connect(&u, &TMatDBUpdater::Finished, [&finished] { finished = true; });
        u.StartDownloads();
        ASSERT_TRUE(WaitUntil([&] { return finished; }, 30000));
    }

    CoreTestFolders folders{false};
    FakeSecretStore store;
    TLoopbackHttpsServer server;
    std::unique_ptr<TMaterialList> list;
};
} // namespace

TEST(MatDBUpdate, FileNeedsUpdateComparesVersionsThenDates)
{
    struct Case {
        const char *what;
        bool active, notMatDB, enabled;
        int localVer, remoteVer;
        double localCRD, knownCRD;
        bool expected;
    };
    // The rule behind the rows: a file must be enabled, and either active or a plain file. Then a
    // higher version wins whatever the dates say, an equal version needs a later date, and a lower
    // version is never taken, even with date 500 against 100.
    const Case cases[] = {
        {"active, higher version", true, false, true, 1, 2, 500, 100, true},
        {"plain file of an inactive row", false, true, true, 1, 2, 0, 0, true},
        {"inactive library", false, false, true, 1, 2, 0, 0, false},
        {"disabled", true, false, false, 1, 2, 0, 0, false},
        {"lower offered version, later date", true, false, true, 3, 2, 100, 500, false},
        {"equal version, earlier date", true, false, true, 2, 2, 200, 100, false},
        {"equal version, equal date", true, false, true, 2, 2, 200, 200, false},
        {"equal version, later date", true, false, true, 2, 2, 200, 300, true},
    };
    for (const Case &c : cases) {
        TFileInfo f;
        f.active = c.active;
        f.notMatDB = c.notMatDB;
        f.enabled = c.enabled;
        f.LocalVer = c.localVer;
        f.RemoteVer = c.remoteVer;
        f.LocalCRD = c.localCRD;
        f.KnownCRD = c.knownCRD;
        EXPECT_EQ(FileNeedsUpdate(f), c.expected) << c.what;
    }
    // Dates are day counts in which 36526 is 1 January 2000. Anything below that, even 36525.9, is
    // shown as "---".
    EXPECT_EQ(FormatIndexDate(36526), QStringLiteral("2000.01.01"));
    EXPECT_EQ(FormatIndexDate(36525.9), QStringLiteral("---"));
}

TEST_F(MatDBUpdateTest, TheProducerIndexIsCheckedAndReadWithItsDefaults)
{
    TMaterialList &l = Load();
    struct Bad {
        QByteArray text;
        QString message;
    };
    // A missing verXML is answered like one that is too high. Below the root, each tag and each
    // company id is checked, and the message quotes the offending text.
    const Bad bad[] = {
        {"<Foreign verXML=\"1\"/>", QStringLiteral("invalid index file (unknown tag \"Foreign\")")},
        {"<MaterialsDBIndex/>",
         QStringLiteral("Version of index file too recent, please update your application")},
        {"<MaterialsDBIndex verXML=\"2\"/>",
         QStringLiteral("Version of index file too recent, please update your application")},
        {"<MaterialsDBIndex verXML=\"1\"><producer id=\"" + AcmeId.toLatin1() + "\"/></MaterialsDBIndex>",
         QStringLiteral("invalid index file (unknown tag \"producer\")")},
        {"<MaterialsDBIndex verXML=\"1\"><company id=\"not-a-guid\"/></MaterialsDBIndex>",
         QStringLiteral("invalid index file (company id \"not-a-guid\")")},
    };
    for (const Bad &b : bad) {
        try {
            // A try block instead of EXPECT_THROW, because the message is compared too. The next
            // line is reached only if the parser accepted the text.
            ParseProducerIndex(b.text, l);
            ADD_FAILURE() << b.text.constData();
        } catch (const EMatDBUpdateError &e) {
            EXPECT_EQ(e.Message(), b.message) << b.text.constData();
        }
    }

    // A company with nothing but an id and a text. It has no installed library, so version 0 and
    // date 0 meet version 0 and date 0; nothing is newer and the row stays unchecked, though it is
    // active and enabled.
    const QList<TFileInfo> rows =
        ParseProducerIndex(producerIndex("<company id=\"" + AcmeId + "\">sig text</company>"), l);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("???"));
    EXPECT_EQ(rows[0].KnownCRD, 0);
    EXPECT_EQ(rows[0].RemoteVer, 0);
    EXPECT_TRUE(rows[0].active);
    EXPECT_TRUE(rows[0].enabled);
    EXPECT_TRUE(rows[0].isWeb);
    EXPECT_FALSE(rows[0].notMatDB);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_EQ(rows[0].sig, QStringLiteral("sig text"));
}

TEST_F(MatDBUpdateTest, ProducerRowsAreComparedWithTheInstalledLibraries)
{
    write(Main() + QStringLiteral("acme.cel"), library(QStringLiteral("Acme"), AcmeId, 2, 45000));
    TMaterialList &l = Load();
    // Five rows against an installed Acme of version 2, date 45000. The first has the same version
    // but date 45001.5, so it is checked; the second is identical and is not. The third offers
    // version 9 but is withdrawn, which disables it. The fourth has no library yet, so version 1
    // beats 0.
    const QList<TFileInfo> rows = ParseProducerIndex(
        producerIndex(
            QStringLiteral("<company id=\"%1\" name=\"Acme\" KnownCRD=\"45001.5\" KnownVersion=\"2\" "
                           "href=\"https://x/acme.cel\"/>"
                           "<company id=\"%1\" name=\"Acme same\" KnownCRD=\"45000\" KnownVersion=\"2\"/>"
                           "<company id=\"%1\" name=\"Acme gone\" active=\"false\" KnownVersion=\"9\"/>"
                           "<company id=\"%2\" name=\"Newcomer\" KnownVersion=\"1\"/>"
                           "<company id=\"%2\" name=\"Data\" notMatDB=\"1\" destDir=\"lca\"/>")
                .arg(AcmeId, OtherId)),
        l);
    ASSERT_EQ(rows.size(), 5);
    ASSERT_NE(rows[0].matDB, nullptr);
    EXPECT_EQ(rows[0].LocalVer, 2);
    EXPECT_EQ(rows[0].LocalCRD, 45000);
    EXPECT_EQ(rows[0].KnownCRD, 45001.5);
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked) << "same version and date";
    EXPECT_FALSE(rows[2].enabled) << "withdrawn producer with a library";
    EXPECT_FALSE(rows[2].checked);
    EXPECT_EQ(rows[3].matDB, nullptr);
    EXPECT_TRUE(rows[3].checked);
    EXPECT_TRUE(rows[4].notMatDB);
    EXPECT_EQ(rows[4].destDir, QStringLiteral("lca"));
    // Nothing was deleted while the index was read.
    EXPECT_TRUE(QFile::exists(Main() + QStringLiteral("acme.cel")));
}

TEST_F(MatDBUpdateTest, TheOtherFilesIndexComparesTheAdvertsWithTheInstalledVersion)
{
    try {
        ParseOtherFilesIndex("<MaterialsDBIndex verXML=\"1\"/>", QString());
        ADD_FAILURE();
    } catch (const EMatDBUpdateError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("invalid index file (unknown tag \"MaterialsDBIndex\")"));
    }
    const QByteArray text =
        "<OtherFilesIndex>"
        "<f1 name=\"adverts\" KnownVersion=\"7\" href=\"https://x/quar.ads\" destDir=\"MCT\"/>"
        "<f2 name=\"ADVERTS\" KnownVersion=\"6\"/>"
        "<f3 name=\"climates\" KnownVersion=\"1\"/>"
        "<f4 name=\"other\"/>"
        "</OtherFilesIndex>";
    // The second argument is the installed advert version. It applies to rows named "adverts" in
    // any case, so 7 is checked against 6 and 6 is not. Other names compare with 0: "climates"
    // with version 1 is checked, "other" without a version is not. The element names f1 to f4 play
    // no part.
    const QList<TFileInfo> rows = ParseOtherFilesIndex(text, QStringLiteral("6"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].LocalVer, 6);
    EXPECT_TRUE(rows[0].checked);
    EXPECT_EQ(rows[1].LocalVer, 6);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_EQ(rows[2].LocalVer, 0);
    EXPECT_TRUE(rows[2].checked);
    EXPECT_FALSE(rows[3].checked);
    for (const TFileInfo &r : rows) {
        EXPECT_TRUE(r.notMatDB && r.isWeb && r.active);
        EXPECT_EQ(r.LocalCRD, 0);
    }
    EXPECT_EQ(rows[0].destDir, QStringLiteral("MCT"));
    // An empty document means no rows, not an error, so callers can pass an empty text when there
    // is no such index.
    EXPECT_TRUE(ParseOtherFilesIndex(QByteArray(), QString()).isEmpty());
}

TEST_F(MatDBUpdateTest, BothIndexesAreFetchedWithTheUserAgent)
{
    Load();
    SetSite(server.Host());
    server.Answer(QStringLiteral("/download/ProducerIndex.xml"), 200, producerIndex(QString()));
    server.Answer(QStringLiteral("/download/OtherFilesIndex.xml"), 200, "<OtherFilesIndex/>");
    auto u = Updater();
    // The address is built from the stored host alone: https, the fixed folder "download" and the
    // index name.
    EXPECT_EQ(u->IndexURL(), server.Url(QStringLiteral("/download/ProducerIndex.xml")));
    EXPECT_EQ(FetchIndexes(*u), true);
    EXPECT_EQ(u->OtherText(), QByteArray("<OtherFilesIndex/>"));
    // Exactly one request for each index; the loop then checks that both carry the update's own
    // agent name.
    ASSERT_EQ(server.Requests().size(), 2);
    for (const TRecordedRequest &r : server.Requests())
        EXPECT_EQ(QString::fromLatin1(r.Header("user-agent")), MatDBUpdateUserAgent());
}

TEST_F(MatDBUpdateTest, FailuresGiveTheServersOrTheNetworksExplanation)
{
    Load();
    // The server answers 404 for the other-files index.
    server.Answer(QStringLiteral("/p.xml"), 200, producerIndex(QString()));
    auto u = Updater();
    u->SetAddresses(server.Url(QStringLiteral("/p.xml")), server.Url(QStringLiteral("/o.xml")));
    EXPECT_EQ(FetchIndexes(*u), false);
    // A positive result is the server's status and a negative one a network error.
    // NetworkErrorText() chooses its explanation accordingly, as the second half of this test
    // shows.
    EXPECT_EQ(u->LastHttpResult(), 404);
    EXPECT_EQ(u->NetworkErrorText(),
              QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à jour\n\n"
                             "Le serveur de mise à jour a répondue avec l'erreur: Not Found"));

    // Nobody listens on the port any more.
    QString gone;
    {
        // The server takes a free port and gives it up at the end of the block. Its address stays
        // behind in "gone", so the connection is refused without a fixed port number.
        TLoopbackHttpsServer closed;
        ASSERT_TRUE(closed.Listen());
        gone = closed.Url(QStringLiteral("/p.xml"));
    }
    auto v = Updater();
    v->SetAddresses(gone, gone);
    EXPECT_EQ(FetchIndexes(*v), false);
    EXPECT_LT(v->LastHttpResult(), 0);
    const QString text = v->NetworkErrorText();
    // Only the start and the end of the text are compared. Between them stands the error as the
    // network layer words it, which may differ between systems.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à "
                                       "jour\n\nvotre système a raporté l'erreur réseau: ")));
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\n\nContactez votre gestionaire du réseau informatique.\n- Le "
                                     "protocole utilisé par cette connexion est le protocole HTTPS sur le "
                                     "port 443.")));
}

TEST_F(MatDBUpdateTest, WithoutTheSiteNothingIsSent)
{
    Load();
    auto u = Updater();
    EXPECT_FALSE(u->HasAddresses());
    std::optional<bool> answer;
    u->DownloadIndexes([&answer](bool ok) { answer = ok; });
    // There is no waiting here: with no address the callback comes before DownloadIndexes()
    // returns, so a caller must be ready for an immediate answer.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(MatDBUpdateTest, LibrariesAreStoredWhenNewerAndPlainFilesInTheUsersFolder)
{
    // Installed: Acme v2 shipped, Beta v3 downloaded earlier, Gamma v5 shipped.
    const QString betaId = QStringLiteral("8B1B2C3D-1111-2222-3333-444455556666");
    const QString gammaId = QStringLiteral("9C1B2C3D-1111-2222-3333-444455556666");
    write(Main() + QStringLiteral("acme.cel"), library(QStringLiteral("Acme"), AcmeId, 2, 45000));
    write(Download() + QStringLiteral("Beta.cel"), library(QStringLiteral("Beta"), betaId, 3, 45000));
    write(Main() + QStringLiteral("gamma.cel"), library(QStringLiteral("Gamma"), gammaId, 5, 45000));
    // The exact bytes are kept so that the shipped file can be compared after the run.
    const QByteArray shippedAcme = read(Main() + QStringLiteral("acme.cel"));
    Load();

    server.Answer(QStringLiteral("/acme.cel"), 200, library(QStringLiteral("Acme"), AcmeId, 3, 45000));
    server.Answer(QStringLiteral("/beta.cel"), 200, library(QStringLiteral("Beta"), betaId, 3, 45100));
    // The index below promises Gamma version 6, but the file holds version 4 and version 5 is
    // installed. The row is therefore fetched on the index's word and then judged by the file's
    // own version.
    server.Answer(QStringLiteral("/gamma.cel"), 200, library(QStringLiteral("Gamma"), gammaId, 4, 46000));
    server.Answer(QStringLiteral("/new.cel"), 200, library(QStringLiteral("Newco"), OtherId, 1, 45000));
    server.Answer(QStringLiteral("/files/quar.ads"), 200, "id;name_fr;7\n");
    auto u = Updater();
    u->ProcessIndexes(
        producerIndex(QStringLiteral("<company id=\"%1\" name=\"Acme\" KnownVersion=\"3\" href=\"%2\"/>"
                                     "<company id=\"%3\" name=\"Beta\" KnownVersion=\"3\" KnownCRD=\"45100\" "
                                     "href=\"%4\"/>"
                                     "<company id=\"%5\" name=\"Gamma\" KnownVersion=\"6\" href=\"%6\"/>"
                                     "<company id=\"%7\" name=\"Newco\" KnownVersion=\"1\" href=\"%8\"/>")
                          .arg(AcmeId, server.Url(QStringLiteral("/acme.cel")), betaId,
                               server.Url(QStringLiteral("/beta.cel")), gammaId,
                               server.Url(QStringLiteral("/gamma.cel")), OtherId,
                               server.Url(QStringLiteral("/new.cel")))),
        QStringLiteral("<OtherFilesIndex><ads name=\"ADVERTS\" KnownVersion=\"7\" destDir=\"MCT\" "
                       "href=\"%1\"/></OtherFilesIndex>")
            .arg(server.Url(QStringLiteral("/files/quar.ads")))
            .toUtf8());
    EXPECT_TRUE(u->CanDownload());
    // The states each row passes through, by row number. The list grows as signals arrive, because
    // a signal may name a row that has no entry yet.
    std::vector<QStringList> states;
    QObject::connect(u.get(), &TMatDBUpdater::RowChanged, [&](int row) {
        if (states.size() <= size_t(row))
            states.resize(size_t(row) + 1);
        states[size_t(row)] << u->Downloads()[row].state;
    });
    RunDownloads(*u);

    // The four producer rows come first and the advert row last. Gamma also ends as "Fait":
    // finding that an offered file is not newer is no error.
    ASSERT_EQ(u->Downloads().size(), 5);
    for (const TFileInfo &r : u->Downloads())
        EXPECT_EQ(r.state, QStringLiteral("Fait")) << r.name.toStdString();
    EXPECT_EQ(states[0], (QStringList{QStringLiteral("En cours"), QStringLiteral("Chargement"),
                                      QStringLiteral("Fait")}));
    EXPECT_TRUE(u->Updated());
    // Acme: a download beside the shipped file, which is untouched.
    EXPECT_EQ(read(Main() + QStringLiteral("acme.cel")), shippedAcme);
    // The stored file is named after the company, not after the address: "/acme.cel" is saved as
    // "Acme.cel".
    EXPECT_TRUE(read(Download() + QStringLiteral("Acme.cel")).contains("ver=\"3\""));
    // Beta: same version, later date; the earlier download kept as ".old".
    EXPECT_TRUE(read(Download() + QStringLiteral("Beta.cel")).contains("crd=\"45100"));
    EXPECT_TRUE(read(Download() + QStringLiteral("Beta.cel.old")).contains("crd=\"45000"));
    // Gamma: the offered file turned out older; fetched, not stored.
    EXPECT_FALSE(QFile::exists(Download() + QStringLiteral("Gamma.cel")));
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/gamma.cel")).size(), 1);
    // The advert file went to the user's folder.
    EXPECT_EQ(read(Data() + QStringLiteral("MCT/quar.ads")), QByteArray("id;name_fr;7\n"));
    // Complete listings of both folders, so an extra file, such as a leftover temporary one or a
    // Gamma copy, would fail here. Capital letters sort before small ones, which puts "quar.ads"
    // last.
    EXPECT_EQ(filesBelow(Main()), (QStringList{QStringLiteral("acme.cel"), QStringLiteral("gamma.cel")}));
    EXPECT_EQ(filesBelow(Download()), (QStringList{QStringLiteral("Acme.cel"), QStringLiteral("Beta.cel"),
                                                   QStringLiteral("Beta.cel.old"),
                                                   QStringLiteral("Newco.cel"), QStringLiteral("quar.ads")}));
}

TEST_F(MatDBUpdateTest, AFailedSavePutsThePreviousFileBack)
{
    write(Download() + QStringLiteral("Acme.cel"), library(QStringLiteral("Acme"), AcmeId, 1, 45000));
    const QByteArray before = read(Download() + QStringLiteral("Acme.cel"));
    TMaterialList &l = Load();
    TFileInfo row;
    row.companyId = AcmeId;
    row.isWeb = true;
    row.href = QStringLiteral("https://x/acme.cel");
    const QByteArray offered = library(QStringLiteral("Acme"), AcmeId, 2, 45000);
    // Stands in for the saving step and returns 20 without writing; a result other than zero
    // counts as failure. The installed version 1 must then be back under its own name, with no
    // ".old" file left over.
    auto failingSave = [](TMaterialsDB &, const QString &) { return 20; };
    EXPECT_THROW(StoreDownloadedLibrary(l, Download(), row, offered, nullptr, failingSave),
                 EMatDBUpdateError);
    EXPECT_EQ(read(Download() + QStringLiteral("Acme.cel")), before);
    EXPECT_FALSE(QFile::exists(Download() + QStringLiteral("Acme.cel.old")));

    // The same through the file system, for an account that permissions bind.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the root account";
    // Without write permission on the folder no file in it can be created or renamed, so the store
    // fails in the real file system. The permission is given back before the last check, which
    // also lets the temporary folder be removed.
    QFile::setPermissions(Download(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(StoreDownloadedLibrary(l, Download(), row, offered), EMatDBUpdateError);
    QFile::setPermissions(Download(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read(Download() + QStringLiteral("Acme.cel")), before);
}

TEST_F(MatDBUpdateTest, ALibraryThatDoesNotLoadEndsItsRowInError)
{
    Load();
    // One answer arrives whole but is not a complete document, the other is a 404. Both rows must
    // end with "Erreur: ", and the failure of the first must not keep the second from being tried.
    server.Answer(QStringLiteral("/broken.cel"), 200, "<materials");
    server.Answer(QStringLiteral("/missing.cel"), 404);
    auto u = Updater();
    u->ProcessIndexes(producerIndex(QStringLiteral("<company id=\"%1\" name=\"Broken\" KnownVersion=\"1\" "
                                                   "href=\"%2\"/><company id=\"%3\" name=\"Missing\" "
                                                   "KnownVersion=\"1\" href=\"%4\"/>")
                                        .arg(AcmeId, server.Url(QStringLiteral("/broken.cel")), OtherId,
                                             server.Url(QStringLiteral("/missing.cel")))),
                      QByteArray());
    RunDownloads(*u);
    ASSERT_EQ(u->Downloads().size(), 2);
    for (const TFileInfo &r : u->Downloads())
        EXPECT_TRUE(r.state.startsWith(QStringLiteral("Erreur: "))) << r.state.toStdString();
    // Updated() reports stored libraries, not finished runs, so it stays false when each row has
    // failed.
    EXPECT_FALSE(u->Updated());
    EXPECT_TRUE(filesBelow(Download()).isEmpty());
}

TEST_F(MatDBUpdateTest, ACancelStopsAfterTheCurrentRow)
{
    Load();
    TScriptedAnswer slow;
    slow.Body = library(QStringLiteral("Acme"), AcmeId, 1, 45000);
    // The delay keeps the first row in progress long enough for the cancel to arrive between its
    // request and its answer.
    slow.DelayMs = 300;
    server.Answer(QStringLiteral("/a.cel"), slow);
    server.Answer(QStringLiteral("/b.cel"), 200, library(QStringLiteral("Other"), OtherId, 1, 45000));
    auto u = Updater();
    u->ProcessIndexes(
        producerIndex(QStringLiteral("<company id=\"%1\" name=\"A\" KnownVersion=\"1\" href=\"%2\"/>"
                                     "<company id=\"%3\" name=\"B\" KnownVersion=\"1\" href=\"%4\"/>")
                          .arg(AcmeId, server.Url(QStringLiteral("/a.cel")), OtherId,
                               server.Url(QStringLiteral("/b.cel")))),
        QByteArray());
    // RunDownloads() would wait until the end, so the signal is connected by hand and the cancel
    // given in the middle of the run.
    bool finished = false;
    QObject::connect(u.get(), &TMatDBUpdater::Finished, [&finished] { finished = true; });
    u->StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return !server.RequestsOf(QStringLiteral("/a.cel")).isEmpty(); }, 20000));
    // Called once the server has seen the first request. The running row is broken off and ends in
    // error, the next keeps its waiting state and is never requested, and Finished is still sent,
    // so a caller can wait for it after a cancel.
    u->Abort();
    ASSERT_TRUE(WaitUntil([&] { return finished; }, 20000));
    EXPECT_TRUE(u->Downloads()[0].state.startsWith(QStringLiteral("Erreur: ")));
    EXPECT_EQ(u->Downloads()[1].state, QStringLiteral("en attente"));
    EXPECT_TRUE(server.RequestsOf(QStringLiteral("/b.cel")).isEmpty());
}

TEST_F(MatDBUpdateTest, TheProxySettingsApplyToTheseRequests)
{
    Load();
    TLoopbackProxyStub proxy;
    ASSERT_TRUE(proxy.Listen());
    TProxyParams p;
    // The proxy is a local stub that records the connections it is asked for. The settings are
    // saved before ApplyProxy() reads them, and that call returns the address in use as host and
    // port.
    p.server = QStringLiteral("127.0.0.1");
    p.port = proxy.Port();
    SaveProxyParams(p);
    server.Answer(QStringLiteral("/p.xml"), 200, producerIndex(QString()));
    server.Answer(QStringLiteral("/o.xml"), 200, "<OtherFilesIndex/>");
    auto u = Updater();
    EXPECT_EQ(u->ApplyProxy(), QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    u->SetAddresses(server.Url(QStringLiteral("/p.xml")), server.Url(QStringLiteral("/o.xml")));
    EXPECT_EQ(FetchIndexes(*u), true);
    ASSERT_FALSE(proxy.Connects().isEmpty());
    // For HTTPS a client asks the proxy for a tunnel, so the recorded target is the server's host.
    // That shows the requests went through the proxy and not straight to the server.
    EXPECT_EQ(proxy.Connects().first().Target, server.Host().toLatin1());
}

TEST_F(MatDBUpdateTest, NamesFromTheIndexNeverLeaveTheUsersFolders)
{
    Load();
    const QStringList programBefore = filesBelow(folders.Program);
    server.Answer(QStringLiteral("/f/data.dat"), 200, "data");
    // The company name becomes the file name, so "../evil" tries to climb out of the folder. The
    // slash is encoded instead and the file stays inside as "..%2Fevil.cel".
    server.Answer(QStringLiteral("/f/evil.cel"), 200, library(QStringLiteral("../evil"), AcmeId, 1, 45000));
    // Far longer than a stored name may be; the base name is cut to at most 64 characters further
    // down.
    const QString longName(300, u'x');
    server.Answer(QStringLiteral("/f/long.cel"), 200, library(longName, OtherId, 1, 45000));
    struct Case {
        QString destDir;
        QString path;
        bool refused;
    };
    // Destinations that climb at the start or in the middle, an absolute one, and one that climbs
    // with backslashes, then an address whose last part is "..". The final case shows that a
    // backslash is a separator rather than a forbidden character: "lca\sub" is stored as lca/sub.
    const Case cases[] = {
        {QStringLiteral("../../x"), QStringLiteral("/f/data.dat"), true},
        {QStringLiteral("/etc"), QStringLiteral("/f/data.dat"), true},
        {QStringLiteral("a/../../b"), QStringLiteral("/f/data.dat"), true},
        {QStringLiteral("a\\..\\..\\b"), QStringLiteral("/f/data.dat"), true},
        {QStringLiteral("lca"), QStringLiteral("/f/.."), true},
        {QStringLiteral("lca\\sub"), QStringLiteral("/f/data.dat"), false},
    };
    QString others;
    for (const Case &c : cases)
        others += QStringLiteral("<f name=\"x\" destDir=\"%1\" href=\"%2\"/>")
                      .arg(c.destDir.toHtmlEscaped(), server.Url(c.path));
    auto u = Updater();
    u->ProcessIndexes(
        producerIndex(QStringLiteral("<company id=\"%1\" name=\"e\" KnownVersion=\"1\" href=\"%2\"/>"
                                     "<company id=\"%3\" name=\"l\" KnownVersion=\"1\" href=\"%4\"/>")
                          .arg(AcmeId, server.Url(QStringLiteral("/f/evil.cel")), OtherId,
                               server.Url(QStringLiteral("/f/long.cel")))),
        (QStringLiteral("<OtherFilesIndex>") + others + QStringLiteral("</OtherFilesIndex>")).toUtf8());
    RunDownloads(*u);
    const QList<TFileInfo> &rows = u->Downloads();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0].state, QStringLiteral("Fait"));
    EXPECT_EQ(rows[1].state, QStringLiteral("Fait"));
    // The two producer rows stand before the plain files, so case i is row 2 + i.
    for (int i = 0; i < 6; ++i) {
        const TFileInfo &r = rows[2 + i];
        if (cases[i].refused)
            EXPECT_TRUE(r.state.startsWith(QStringLiteral("Erreur: Nom refusé dans l'index : « ")))
                << r.state.toStdString();
        else
            EXPECT_EQ(r.state, QStringLiteral("Fait"));
    }
    // Only the one sound data file was asked for.
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/f/data.dat")).size(), 1);
    EXPECT_EQ(filesBelow(folders.Program), programBefore);
    const QStringList stored = filesBelow(Download());
    ASSERT_EQ(stored.size(), 2) << stored.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("..%2Fevil.cel")));
    for (const QString &s : stored)
        EXPECT_LE(QFileInfo(s).completeBaseName().size(), 64) << s.toStdString();
    EXPECT_EQ(read(Data() + QStringLiteral("downloads/lca/sub/data.dat")), QByteArray("data"));
    // Nothing but these landed anywhere (the options and the libraries of
    // the user's own folder aside).
    QStringList everything = filesBelow(folders.Tmp.path());
    // Takes out the program folder, the user's custom library folder and the options files,
    // leaving what the run has stored: two libraries and one data file.
    everything.removeIf([](const QString &f) {
        return f.startsWith(QStringLiteral("program/")) ||
               f.startsWith(QStringLiteral("user/Varnok/4/cust/")) || f.endsWith(QStringLiteral(".opt"));
    });
    EXPECT_EQ(everything.size(), 3) << everything.join(QLatin1Char(' ')).toStdString();
}

// A hostile index naming the user's own files: the options (whose servers
// would then be the index's choice), the user's libraries and what the
// program writes. Each row is refused with "Nom refusé" and never asked
// for; the adverts still go where their reader looks, any other plain file
// into the downloads' own folder, and a library only through the library
// path.
TEST_F(MatDBUpdateTest, TheUsersOwnFilesAreNeverTakenFromAnIndex)
{
    // These bytes name a server of their own, so the comparison after the run would show if the
    // answer offered under "/evil/" had replaced them.
    const QByteArray options = "[Network]\r\nWebSite=www.example.org\r\n";
    write(Data() + QStringLiteral("Varnok.opt"), options);
    write(folders.User() + QStringLiteral("cust/MaterialsDBCustom.cel"),
          library(QStringLiteral("Mine"), OtherId, 1, 45000));
    Load();
    const QByteArray ownLibrary = read(folders.User() + QStringLiteral("cust/MaterialsDBCustom.cel"));
    server.Answer(QStringLiteral("/ads/quar.ads"), 200, "id;name_fr;9\n");
    server.Answer(QStringLiteral("/data/table.dat"), 200, "table");
    // Pairs of destination and file name that must be refused: options and settings, the user's
    // libraries and projects, and library files offered as plain files. "MCT" itself is allowed,
    // as the adverts show, so in those two rows the file name decides.
    const struct {
        const char *destDir;
        const char *file;
    } refused[] = {
        {"", "Varnok.opt"},
        {"", "Varnok.auto.opt"},
        {"", "ads.opt"},
        {"", "Varnok.lca"},
        {"", "proxy.dat"},
        {"", "customer.bmp"},
        {"", "update.bin"},
        {"cust", "MaterialsDBCustom.cel"},
        {"customdata", "MaterialsDBCustom.cel"},
        {"MCT", "unchecked.cel"},
        {"MCT", "Acme.cel.old"},
        {"", "ProjectsDBCustom.xml"},
        {"projects", "house.pird"},
    };
    QString others;
    for (const auto &r : refused) {
        const QString address = server.Url(QStringLiteral("/evil/") + QString::fromLatin1(r.file));
        // The server would answer each refused address with 200, so a row that fails does so
        // because of the name check and not because the file is missing.
        server.Answer(QStringLiteral("/evil/") + QString::fromLatin1(r.file), 200,
                      "[Network]\r\nWebSite=evil\r\n");
        others += QStringLiteral("<f name=\"x\" destDir=\"%1\" href=\"%2\"/>")
                      .arg(QString::fromLatin1(r.destDir), address);
    }
    others +=
        QStringLiteral("<ads name=\"ADVERTS\" KnownVersion=\"9\" destDir=\"mct\" href=\"%1\"/>"
                       "<t name=\"table\" destDir=\"lca\" href=\"%2\"/>")
            .arg(server.Url(QStringLiteral("/ads/quar.ads")), server.Url(QStringLiteral("/data/table.dat")));
    auto u = Updater();
    // A producer row of a plain file, and a library of the application's
    // own id named after the user's library.
    server.Answer(
        QStringLiteral("/lib/MaterialsDBCustom.cel"), 200,
        library(QStringLiteral("Custom"), QStringLiteral("00000000-0000-0000-0000-000000000000"), 1, 45000));
    u->ProcessIndexes(
        producerIndex(QStringLiteral("<company id=\"%1\" name=\"opt\" notMatDB=\"1\" href=\"%2\"/>"
                                     "<company id=\"00000000-0000-0000-0000-000000000000\" name=\"c\" "
                                     "KnownVersion=\"1\" href=\"%3\"/>")
                          .arg(AcmeId, server.Url(QStringLiteral("/evil/Varnok.opt")),
                               server.Url(QStringLiteral("/lib/MaterialsDBCustom.cel")))),
        (QStringLiteral("<OtherFilesIndex>") + others + QStringLiteral("</OtherFilesIndex>")).toUtf8());
    EXPECT_TRUE(u->CanDownload());
    // Taken just before the run; whatever the later listing has beyond it was created by the
    // downloads.
    const QStringList before = filesBelow(folders.Tmp.path());
    RunDownloads(*u);

    const QList<TFileInfo> &rows = u->Downloads();
    // Two producer rows, one for each refused name, then the adverts and the table. The checks
    // below use the same offsets.
    ASSERT_EQ(rows.size(), 2 + int(std::size(refused)) + 2);
    const auto isRefused = [](const TFileInfo &r) {
        return r.state.startsWith(QStringLiteral("Erreur: Nom refusé dans l'index : « "));
    };
    EXPECT_TRUE(isRefused(rows[0])) << rows[0].state.toStdString();
    EXPECT_TRUE(isRefused(rows[1])) << rows[1].state.toStdString();
    for (int i = 0; i < int(std::size(refused)); ++i)
        EXPECT_TRUE(isRefused(rows[2 + i])) << refused[i].file << ": " << rows[2 + i].state.toStdString();
    EXPECT_EQ(rows[rows.size() - 2].state, QStringLiteral("Fait"));
    EXPECT_EQ(rows.last().state, QStringLiteral("Fait"));
    // Nothing refused was even asked for; the library was, and not kept.
    for (const TRecordedRequest &r : server.Requests())
        EXPECT_FALSE(r.Path.startsWith("/evil/")) << r.Path.constData();
    // Names alone would not reveal an overwritten file, so the contents of the user's options and
    // library are compared as well.
    EXPECT_EQ(read(Data() + QStringLiteral("Varnok.opt")), options);
    EXPECT_EQ(read(folders.User() + QStringLiteral("cust/MaterialsDBCustom.cel")), ownLibrary);
    EXPECT_FALSE(u->Updated());
    // The plain files that may come did, each in its place.
    EXPECT_EQ(read(Download() + QStringLiteral("quar.ads")), QByteArray("id;name_fr;9\n"));
    EXPECT_EQ(read(Data() + QStringLiteral("downloads/lca/table.dat")), QByteArray("table"));
    QStringList after = filesBelow(folders.Tmp.path());
    // Removes the names known before the run. The rest keeps its sorted order and must be exactly
    // the two permitted files.
    for (const QString &f : before)
        after.removeOne(f);
    EXPECT_EQ(after, (QStringList{QStringLiteral("user/Varnok/4/MCT/quar.ads"),
                                  QStringLiteral("user/Varnok/4/downloads/lca/table.dat")}));

    // The names themselves, as the rule answers them.
    for (const char *name : {"VARNOK.OPT", "x.Cel", "materialsdbcustom.txt", "update"})
        EXPECT_TRUE(IsProgramOwnFileName(QString::fromLatin1(name))) << name;
    for (const char *name : {"quar.ads", "table.dat", "option.txt", "updates.txt"})
        EXPECT_FALSE(IsProgramOwnFileName(QString::fromLatin1(name))) << name;
}

// Indexes and libraries cut after "200 OK", or larger than their cap, are
// network failures: the index page explains the network's error (not a
// server's "OK"), and a library row ends in error with nothing stored.
TEST_F(MatDBUpdateTest, CutAndOversizedAnswersAreNetworkFailures)
{
    Load();
    const QByteArray index = producerIndex(
        QStringLiteral("<company id=\"%1\" name=\"Acme\" KnownVersion=\"1\" href=\"x\"/>").arg(AcmeId));
    TScriptedAnswer cutIndex;
    cutIndex.Body = index;
    // The server announces the whole index but stops after 30 bytes, although its status was 200.
    cutIndex.CutAfter = 30;
    server.Answer(QStringLiteral("/p.xml"), cutIndex);
    server.Answer(QStringLiteral("/o.xml"), 200, "<OtherFilesIndex/>");
    auto u = Updater();
    u->SetAddresses(server.Url(QStringLiteral("/p.xml")), server.Url(QStringLiteral("/o.xml")));
    EXPECT_EQ(FetchIndexes(*u), false);
    EXPECT_LT(u->LastHttpResult(), 0);
    // The part that did arrive is thrown away, so an incomplete index can never be processed as if
    // it were a short one.
    EXPECT_TRUE(u->ProducerText().isEmpty());
    EXPECT_TRUE(u->NetworkErrorText().contains(
        QStringLiteral("votre système a raporté l'erreur réseau: La connexion a été coupée")))
        << u->NetworkErrorText().toStdString();

    const QByteArray offered = library(QStringLiteral("Acme"), AcmeId, 1, 45000);
    TScriptedAnswer cutLibrary;
    cutLibrary.Body = offered;
    cutLibrary.CutAfter = offered.size() / 2;
    server.Answer(QStringLiteral("/cut.cel"), cutLibrary);
    // The cap lies 100 bytes above the library's size. The large answer adds 200 spaces and is 100
    // bytes over, while the cut one stays well below and fails for its missing half alone.
    u->Client().SetLimits(THttpKind::Library, {offered.size() + 100, 60000});
    server.Answer(QStringLiteral("/large.cel"), 200, offered + QByteArray(200, ' '));
    // The same updater goes on with an index passed in directly, so the failed fetch above does
    // not block later work.
    u->ProcessIndexes(
        producerIndex(QStringLiteral("<company id=\"%1\" name=\"A\" KnownVersion=\"1\" href=\"%2\"/>"
                                     "<company id=\"%3\" name=\"B\" KnownVersion=\"1\" href=\"%4\"/>")
                          .arg(AcmeId, server.Url(QStringLiteral("/cut.cel")), OtherId,
                               server.Url(QStringLiteral("/large.cel")))),
        QByteArray());
    RunDownloads(*u);
    ASSERT_EQ(u->Downloads().size(), 2);
    EXPECT_TRUE(u->Downloads()[0].state.startsWith(QStringLiteral("Erreur: La connexion a été coupée")))
        << u->Downloads()[0].state.toStdString();
    EXPECT_TRUE(u->Downloads()[1].state.startsWith(QStringLiteral("Erreur: La réponse du serveur dépasse")))
        << u->Downloads()[1].state.toStdString();
    EXPECT_FALSE(u->Updated());
    EXPECT_TRUE(filesBelow(Download()).isEmpty());
}

// Names with control characters refuse the index that carries them.
TEST_F(MatDBUpdateTest, IndexNamesWithControlCharactersAreRefused)
{
    const TMaterialList &l = Load();
    // The characters are written as references because an XML parser turns a literal line break in
    // an attribute into a space, while a reference such as &#10; reaches the program as the real
    // character. &#x85; is a control character outside ASCII.
    for (const char *attribute :
         {"name=\"a&#10;b\"", "href=\"https://x/a&#13;&#10;b.cel\"", "destDir=\"a&#x85;b\" notMatDB=\"1\""}) {
        SCOPED_TRACE(attribute);
        const QByteArray company = "<company id=\"" + AcmeId.toLatin1() + "\" " + attribute + "/>";
        try {
            ParseProducerIndex(producerIndex(QString::fromLatin1(company)), l);
            ADD_FAILURE() << "accepted";
        } catch (const EMatDBUpdateError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nom refusé dans l'index : « ")));
            // The message quotes the refused name, so it must not carry the control characters on
            // to the screen or a log.
            for (const QChar c : e.Message())
                EXPECT_NE(c.category(), QChar::Other_Control);
        }
        // The other index follows the same rule, although its rows are read by a different
        // function.
        EXPECT_THROW(ParseOtherFilesIndex(
                         "<OtherFilesIndex><f " + QByteArray(attribute) + "/></OtherFilesIndex>", QString()),
                     EMatDBUpdateError);
    }
}

TEST_F(MatDBUpdateTest, AWithdrawnProducersLibraryIsDeletedOnlyWhenTheUserAgrees)
{
    // Acme is a downloaded library and Other a shipped one, and both producers are withdrawn
    // below, written as "false" and as "0". The unrelated file lies beside Acme to show that the
    // folder is not cleared as a whole.
    write(Download() + QStringLiteral("Acme.cel"), library(QStringLiteral("Acme"), AcmeId, 1, 45000));
    write(Main() + QStringLiteral("other.cel"), library(QStringLiteral("Other"), OtherId, 1, 45000));
    write(Download() + QStringLiteral("unrelated.dat"), "keep");
    Load();
    const QByteArray index = producerIndex(
        QStringLiteral("<company id=\"%1\" name=\"Acme\" active=\"false\" href=\"x/../../etc/passwd\"/>"
                       "<company id=\"%2\" name=\"Other\" active=\"0\"/>")
            .arg(AcmeId, OtherId));
    auto u = Updater();
    u->ProcessIndexes(index, QByteArray());
    // Nothing deleted by reading the index; the shipped library is never listed.
    EXPECT_EQ(u->InactiveLibraries(), QStringList{Download() + QStringLiteral("Acme.cel")});
    EXPECT_TRUE(QFile::exists(Download() + QStringLiteral("Acme.cel")));
    EXPECT_FALSE(u->CanDownload());
    // "No": kept, and asked again next time.
    auto again = Updater();
    again->ProcessIndexes(index, QByteArray());
    EXPECT_EQ(again->InactiveLibraries().size(), 1);
    // "Yes": only that file goes.
    again->DeleteInactiveLibraries();
    EXPECT_EQ(filesBelow(Download()), QStringList{QStringLiteral("unrelated.dat")});
    EXPECT_TRUE(QFile::exists(Main() + QStringLiteral("other.cel")));
    // Nor does the download page delete anything.
    RunDownloads(*again);
    EXPECT_TRUE(again->Downloads().isEmpty());
    EXPECT_TRUE(QFile::exists(Main() + QStringLiteral("other.cel")));
}

TEST_F(MatDBUpdateTest, SharedLinksAreKeptOnceAndNeverTheUsersOwnLibraries)
{
    Load();
    // The shared library lies outside both the program's and the user's folders, as a file on a
    // network share would.
    const QString link = folders.Tmp.path() + QStringLiteral("/share/Shared.cel");
    write(link, library(QStringLiteral("Shared"), OtherId, 4, 45000));
    auto u = Updater();
    u->ProcessIndexes(producerIndex(QString()), QByteArray());
    EXPECT_TRUE(u->AddLink(QStringLiteral("  ") + link + QStringLiteral(" ")));
    // The first call trimmed the spaces; this one differs in case alone and is refused as a
    // duplicate.
    EXPECT_FALSE(u->AddLink(link.toUpper()));
    // Refused are the user's own library names in any case, with another extension or none, a path
    // with a "|", and a text that is blank after trimming.
    for (const QString &refused :
         {QStringLiteral("/x/MaterialsDBCustom.cel"), QStringLiteral("/x/materialsdbcustom.txt"),
          QStringLiteral("/x/ProjectsDBCustom"), QStringLiteral("/x/a|b.cel"), QStringLiteral("   ")})
        EXPECT_FALSE(u->AddLink(refused)) << refused.toStdString();
    ASSERT_EQ(u->Files().size(), 1);
    const TFileInfo &row = u->Files()[0];
    EXPECT_FALSE(row.isWeb);
    EXPECT_TRUE(row.enabled);
    // Name, id and version come from the library file the link points to, since no index describes
    // it. Version 4 against nothing installed makes the row checked.
    EXPECT_EQ(row.name, QStringLiteral("Shared"));
    EXPECT_EQ(row.companyId, OtherId);
    EXPECT_EQ(row.RemoteVer, 4);
    EXPECT_TRUE(row.checked);
    // The link is stored under its file name as the key, with the trimmed path as the value.
    EXPECT_EQ(ReadOptionString(MaterialsDBFilesSection, QStringLiteral("Shared.cel"), QString(), optMaskUser),
              link);

    // The next run lists the kept link; downloading it stores a copy.
    auto next = Updater();
    // Kept links join the list when the indexes are processed, even when the index has no
    // companies.
    next->ProcessIndexes(producerIndex(QString()), QByteArray());
    ASSERT_EQ(next->Files().size(), 1);
    RunDownloads(*next);
    EXPECT_EQ(next->Downloads()[0].state, QStringLiteral("Fait"));
    EXPECT_TRUE(QFile::exists(Download() + QStringLiteral("Shared.cel")));

    // A row number beyond the list is answered with false and changes nothing. Removing row 0
    // takes the link out of the list and out of the stored options.
    EXPECT_FALSE(next->RemoveLink(5));
    EXPECT_TRUE(next->RemoveLink(0));
    EXPECT_TRUE(next->Files().isEmpty());
    EXPECT_TRUE(ReadMaterialsDBLinks().isEmpty());
}

TEST_F(MatDBUpdateTest, TheUsersAdvertFileWins)
{
    write(folders.Program + QStringLiteral("MCT/quar.ads"), "id;name_fr;3\n");
    // The version is the last field of the header line and is read here without a call to
    // LoadAdverts(). With no file in the user's folder, the program's own is found.
    EXPECT_EQ(TMatAdverts(InstalledAdvertFile(), QString()).GetAdvertVersion(), QStringLiteral("3"));
    // The user's copy has folder and file in a different case and is still found, and from then on
    // it is taken instead of the program's file.
    write(folders.User() + QStringLiteral("mct/QUAR.ADS"), "id;name_fr;8\n");
    EXPECT_EQ(TMatAdverts(InstalledAdvertFile(), QString()).GetAdvertVersion(), QStringLiteral("8"));
}
