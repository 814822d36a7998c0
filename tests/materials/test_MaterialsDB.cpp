// The library file: loading, result codes with their texts, saving with its
// backups, the normalized text and the signature.

#include "MaterialsDBTestUtils.h"
#include "support/TestSupport.h"

#include "materials/MaterialsDB.h"
#include "materials/RsaSign.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

// The key pair in the text form that PublicKey and PrivateKey of a library take.
struct TTestKeys {
    QString pub, priv;
};

// Picks the lines starting with "public=" and "private=" and cuts off those 7 and 8 characters;
// trimming also drops a carriage return. A missing line leaves its key empty, so callers should
// check before relying on it.
TTestKeys TestKeys()
{
    TTestKeys k;
    QFile f(TestDataPath("keys/test_only_rsa_key.txt"));
    // An ASSERT macro needs a function returning void, so a file that cannot be opened is reported
    // here and the function still returns, with empty keys.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("public="))
            k.pub = QString::fromLatin1(l.mid(7)).trimmed();
        else if (l.startsWith("private="))
            k.priv = QString::fromLatin1(l.mid(8)).trimmed();
    }
    return k;
}

// Saves into memory, so that two libraries can be compared as text. A failing save is reported,
// but whatever was written is still returned.
QString SaveToText(TMaterialsDB &db)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_EQ(db.SaveToStream(b, QStringLiteral("mem")), 0) << db.LastError().toStdString();
    return QString::fromUtf8(b.data());
}

// A valid opening tag with the four required attributes. It is left open, so each use appends its
// own content and the closing tag.
const QString kHead =
    QStringLiteral("<materials company=\"C\" companyid=\"X\" ver=\"2\" crd=\"1.5\" verXML=\"4\">");

} // namespace

TEST(MaterialsDBFile, LoadsFixtureLibrary)
{
    TMaterialsDB db;
    ASSERT_EQ(db.LoadFromFile(FixturePath(QStringLiteral("testvendor.cel"))), 0)
        << db.LastError().toStdString();
    EXPECT_TRUE(db.LastError().isEmpty());
    EXPECT_EQ(db.Company, QStringLiteral("TestVendor"));
    EXPECT_EQ(db.CompanyId, QStringLiteral("G1"));
    EXPECT_EQ(db.Version, 3);
    EXPECT_DOUBLE_EQ(db.CreationDate, 45000.5);
    // Fifteen entries make 0 to 14 the valid indexes; 15 is the first one that throws below.
    ASSERT_EQ(db.Count(), 15);
    EXPECT_EQ(db.GetMaterials(12)->MaterialType(), TMDBMaterialType::mdbmatTypeBTK);
    EXPECT_EQ(db.GetMaterials(13)->MaterialType(), TMDBMaterialType::mdbmatTypeConstruction);
    EXPECT_EQ(db.GetMaterials(0)->company(), QStringLiteral("TestVendor"));
    // Adding an entry by hand sets Modified, but loading a file must leave it clear, otherwise
    // each library just opened would look unsaved.
    EXPECT_FALSE(db.Modified);
    EXPECT_THROW(db.GetMaterials(15), std::out_of_range);

    // The legacy file has no companyid and an upper-case, blank-padded kind.
    TMaterialsDB legacy;
    ASSERT_EQ(legacy.LoadFromFile(FixturePath(QStringLiteral("legacy_v1.cel"))), 0);
    EXPECT_TRUE(legacy.CompanyId.isEmpty());
    ASSERT_EQ(legacy.Count(), 3);
    EXPECT_EQ(legacy.GetMaterials(2)->MaterialType(), TMDBMaterialType::mdbmatTypeBTK);
}

TEST(MaterialsDBFile, XmlRoundTripKeepsEverything)
{
    TMaterialsDB db;
    ASSERT_EQ(db.LoadFromString(StableFixtureText(), QStringLiteral("fixture")), 0);
    const QString text = SaveToText(db);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<materials company=\"TestVendor\" companyid=\"G1\" ver=\"3\" crd=\"45000.5\" verXML=\"4\" "
        "xmlns=\"http://www.materialsdb.org\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:SchemaLocation=\"http://www.materialsdb.org/schemas/materialsdb103.xsd\">")));
    // Without keys in the library, neither the signature nor the public key element is written.
    EXPECT_FALSE(text.contains(QStringLiteral("<sig")));
    EXPECT_FALSE(text.contains(QStringLiteral("publickey")));

    TMaterialsDB again;
    ASSERT_EQ(again.LoadFromString(text, QStringLiteral("again")), 0) << again.LastError().toStdString();
    // Comparing with the source library catches a value lost in the first save; comparing the two
    // saved texts alone would miss it, since both would lack it.
    EXPECT_EQ(again.NormalizedText(), db.NormalizedText());
    EXPECT_EQ(SaveToText(again), text);
}

TEST(MaterialsDBFile, ResultCodesAndTexts)
{
    struct Case {
        const char *name;
        QString xml;
        int code;
        QString error; // a prefix of LastError
    };
    // Code 11 with "loading" stands for text that is not XML at all, code 12 with "parsing" for
    // well-formed XML whose content is not accepted.
    const QString pfx = QStringLiteral("Error while parsing stream \"s\": ");
    const std::vector<Case> cases = {
        {"not xml", QStringLiteral("<materials"), 11, QStringLiteral("Error while loading stream \"s\": ")},
        {"bad root", QStringLiteral("<material company=\"C\" ver=\"1\" crd=\"1\" verXML=\"4\"/>"), 12, pfx},
        {"no ver", QStringLiteral("<materials company=\"C\" crd=\"1\" verXML=\"4\"/>"), 12, pfx},
        {"no company", QStringLiteral("<materials ver=\"1\" crd=\"1\" verXML=\"4\"/>"), 12, pfx},
        {"no crd", QStringLiteral("<materials company=\"C\" ver=\"1\" verXML=\"4\"/>"), 12, pfx},
        {"no verXML", QStringLiteral("<materials company=\"C\" ver=\"1\" crd=\"1\"/>"), 12, pfx},
        {"bad kind", kHead + QStringLiteral("<material id=\"a\" type=\"brick\"/></materials>"), 12, pfx},
        {"sig without ver", kHead + QStringLiteral("<sig>41</sig></materials>"), 12, pfx},
    };
    for (const Case &c : cases) {
        // A new library for each case, so that no error text or entry of the previous case can
        // satisfy the checks.
        TMaterialsDB db;
        EXPECT_EQ(db.LoadFromString(c.xml, QStringLiteral("s")), c.code) << c.name;
        EXPECT_TRUE(db.LastError().startsWith(c.error)) << c.name << ": " << db.LastError().toStdString();
        if (c.code != 0) {
            EXPECT_GT(db.LastError().size(), c.error.size()) << c.name << ": the reason follows the prefix";
        }
    }

    TMaterialsDB db;
    const QString missing = QDir::tempPath() + QStringLiteral("/m_no_such_library.cel");
    EXPECT_EQ(db.LoadFromFile(missing), 10);
    EXPECT_EQ(db.LastError(), QStringLiteral("File \"") + missing + QStringLiteral("\" not found"));
    // An empty name gives code 10 as well, but without a text: the message of the failed load just
    // before must be gone.
    EXPECT_EQ(db.SaveToFile(QString()), 10);
    EXPECT_TRUE(db.LastError().isEmpty());

    // A library that fails half-way keeps what it read.
    EXPECT_EQ(db.LoadFromString(kHead + QStringLiteral("<material id=\"a\" type=\"simple\"/>"
                                                       "<material id=\"b\" type=\"brick\"/></materials>"),
                                QStringLiteral("s")),
              12);
    // A failed load can leave entries behind, so callers have to look at the result code and not
    // at the count.
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Company, QStringLiteral("C"));
}

TEST(MaterialsDBFile, SaveErrorCodes)
{
    QTemporaryDir tmp;
    TMaterialsDB db;
    db.Company = QStringLiteral("C");
    // The folder path is an existing file: creating the folder fails.
    const QString blocker = tmp.filePath(QStringLiteral("blocker"));
    // The temporary QFile creates the empty file and closes it again at the end of the statement.
    QFile(blocker).open(QIODevice::WriteOnly);
    db.Modified = true;
    EXPECT_EQ(db.SaveToFile(blocker + QStringLiteral("/lib.cel")), 20);
    EXPECT_FALSE(db.LastError().isEmpty());
    // A failed save keeps the flag, so the changes still count as unsaved.
    EXPECT_TRUE(db.Modified);

    // Writing to a buffer opened for reading fails with 21, which keeps a write error apart from
    // 20 for the folder.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_EQ(db.SaveToStream(readOnly, QStringLiteral("ro")), 21);
    EXPECT_TRUE(db.LastError().startsWith(QStringLiteral("Error while saving stream \"ro\": ")));
}

TEST(MaterialsDBFile, SaveKeepsOldGenerations)
{
    QTemporaryDir tmp;
    // The folder "sub" does not exist yet, so the first save has to create it.
    const QString file = tmp.filePath(QStringLiteral("sub/lib.cel"));
    TMaterialsDB db;
    db.Company = QStringLiteral("C");
    auto *m = new TSimpleMaterialDB();
    m->initNew(QStringLiteral("m"), db.Company);
    db.add(m);
    // Each save writes version v and moves the previous file to ".old". After the twelfth, lib.cel
    // holds 12 and ".old" holds 11; the old files span 11 down to 2, and version 1 has dropped
    // out. Modified is set again each time because a good save clears it.
    for (int v = 1; v <= 12; ++v) {
        db.Version = v;
        db.Modified = true;
        ASSERT_EQ(db.SaveToFile(file), 0) << db.LastError().toStdString();
        EXPECT_FALSE(db.Modified);
    }
    TMaterialsDB back;
    ASSERT_EQ(back.LoadFromFile(file), 0) << back.LastError().toStdString();
    EXPECT_EQ(back.Version, 12);
    ASSERT_EQ(back.LoadFromFile(file + QStringLiteral(".old")), 0);
    EXPECT_EQ(back.Version, 11);
    // Ten generations in all, the oldest kept is version 2.
    const QStringList olds = QDir(tmp.filePath(QStringLiteral("sub"))).entryList({QStringLiteral("*old")});
    EXPECT_EQ(olds.size(), 10) << olds.join(u' ').toStdString();
}

TEST(MaterialsDBFile, AddDeleteAndDuplicates)
{
    TMaterialsDB db;
    db.Company = QStringLiteral("Lib");
    auto *a = new TSimpleMaterialDB();
    a->id = QStringLiteral("abc");
    EXPECT_EQ(db.add(a), 0);
    // Added without a company, the entry takes the one of the library.
    EXPECT_EQ(a->company(), QStringLiteral("Lib"));
    EXPECT_TRUE(db.Modified);
    // Adding the same object again is no duplicate: it returns the same place, and the count stays
    // 1.
    EXPECT_EQ(db.add(a, QStringLiteral("Other")), 0);
    EXPECT_EQ(db.Count(), 1);
    // Ids are compared without regard to case, so "ABC" collides with "abc". The unique_ptr keeps
    // the refused entry, and the message shows the id as the new entry spells it.
    auto b = std::make_unique<TSimpleMaterialDB>();
    b->id = QStringLiteral("ABC");
    try {
        db.add(b.get());
        FAIL() << "duplicate accepted";
    } catch (const EMaterialsDBError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Material ABC already exists"));
    }
    // A null pointer is answered with -1, not with an exception.
    EXPECT_EQ(db.add(nullptr), -1);
    db.Delete(a, true);
    EXPECT_EQ(db.Count(), 0);
}

TEST(MaterialsDBFile, NormalizedTextOfEmptyLibrary)
{
    TMaterialsDB db;
    db.Company = QStringLiteral("Acme");
    const QString t = db.NormalizedText();
    // A zero character ends each item: the opening tag, four attributes and the closing tag make
    // the six counted below. The attributes stand in alphabetical order, and an empty one is still
    // written.
    const QChar z(0);
    EXPECT_EQ(t, QStringLiteral("<MATERIALS") + z + QStringLiteral("+COMPANY=ACME") + z +
                     QStringLiteral("+COMPANYID=") + z + QStringLiteral("+CRD=0") + z +
                     QStringLiteral("+VER=0") + z + QStringLiteral(">MATERIALS") + z);
    EXPECT_EQ(t.count(z), 6);
    // Acme became ACME, but é stays as it is. QString::toUpper would turn it into É and so change
    // the normalized text.
    db.Company = QStringLiteral("é");
    EXPECT_TRUE(db.NormalizedText().contains(QStringLiteral("=é")));
}

TEST(MaterialsDBFile, NamedProducerGetsItsCompanyId)
{
    const QString producer = TMaterialsDBSettings::NamedProducer();
    TMaterialsDB db;
    ASSERT_EQ(db.LoadFromString(QStringLiteral("<materials company=\"") + producer +
                                    QStringLiteral("\" ver=\"0\" crd=\"0\" verXML=\"4\"/>"),
                                QStringLiteral("p")),
              0);
    // The file carries no companyid; for this producer, version 0 gets the known one filled in.
    EXPECT_EQ(db.CompanyId, TMaterialsDBSettings::NamedProducerCompanyId());
    ASSERT_EQ(db.LoadFromString(QStringLiteral("<materials company=\"") + producer +
                                    QStringLiteral("\" ver=\"1\" crd=\"0\" verXML=\"4\"/>"),
                                QStringLiteral("p")),
              0);
    // With version 1 nothing is filled in. The same object is loaded again, so this also shows
    // that the id of the first load does not linger.
    EXPECT_TRUE(db.CompanyId.isEmpty());
}

TEST(MaterialsDBSignature, KeyTextForm)
{
    // Each character holds six bits. The three bytes are 24 bits, cut into 000000 010000 000000
    // 000001, which gives the four characters a, i, a, A.
    EXPECT_EQ(RsaBytesToKeyText(QByteArray("\x01\x00\x01", 3)), TMaterialsDBSettings::DefaultPublicExponent);
    // Leading zero bytes are dropped, so this gives the same text as FF alone. Its 8 bits are
    // filled up with four zeros to make two characters.
    EXPECT_EQ(RsaBytesToKeyText(QByteArray("\x00\x00\xFF", 3)), QStringLiteral("=y")); // 111111 11(0000)
    EXPECT_EQ(RsaKeyTextToBytes(QStringLiteral("=y")), QByteArray("\xFF", 1));         // 4 spare bits dropped
    // Blanks and line breaks inside a key text are skipped.
    EXPECT_EQ(RsaKeyTextToBytes(QStringLiteral("a i a\nA")), QByteArray("\x01\x00\x01", 3));
    QByteArray all;
    // Starts at 1 because a leading zero byte would not survive the way back. The 255 bytes are
    // 2040 bits, exactly 340 characters with no spare bits.
    for (int i = 1; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(RsaKeyTextToBytes(RsaBytesToKeyText(all)), all);
    EXPECT_EQ(TMaterialsDB::HexEncodeLines(QStringLiteral("AB")), QStringLiteral("\r\n4142\r\n"));
    // A line holds 40 characters as 80 hex digits, so the 41st starts a second line. The expected
    // text is built from forty "6", each replaced by "61", the code of the letter a.
    const QString lines = TMaterialsDB::HexEncodeLines(QString(41, u'a'));
    EXPECT_EQ(lines, QStringLiteral("\r\n") +
                         QString(40, u'6').replace(QStringLiteral("6"), QStringLiteral("61")) +
                         QStringLiteral("\r\n61\r\n"));
}

TEST(MaterialsDBSignature, SignVerifyAndTamper)
{
    const TTestKeys keys = TestKeys();
    ASSERT_FALSE(keys.pub.isEmpty());
    TMaterialsDB db;
    ASSERT_EQ(db.LoadFromString(StableFixtureText(), QStringLiteral("fixture")), 0);
    EXPECT_FALSE(db.verify(keys.pub)); // not signed
    // With no private key set, Sign returns an empty text.
    EXPECT_TRUE(db.Sign().isEmpty());

    db.PublicKey = keys.pub;
    db.PrivateKey = keys.priv;
    const QString text = SaveToText(db);
    EXPECT_TRUE(text.contains(QStringLiteral("<sig ver=\"1\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<publickey ver=\"1\">")));
    // The signature follows the last entry, and the public key comes after it.
    EXPECT_LT(text.indexOf(QStringLiteral("</material>\n  <sig")),
              text.indexOf(QStringLiteral("<publickey")));
    // The private key is used for signing but must not reach the saved file.
    EXPECT_FALSE(text.contains(keys.priv));

    TMaterialsDB signedDb;
    ASSERT_EQ(signedDb.LoadFromString(text, QStringLiteral("signed")), 0);
    EXPECT_EQ(signedDb.LoadedSigVer(), 1);
    EXPECT_TRUE(signedDb.PublicKey.isEmpty()); // never taken from the file
    EXPECT_TRUE(signedDb.verify(keys.pub));
    // Another key does not verify it.
    EXPECT_FALSE(signedDb.verify(QStringLiteral("UjuvFGbK2MPCFRG2l6ayIR13rQvEx")));

    // A changed λ breaks the signature.
    QString changed = text;
    ASSERT_TRUE(changed.contains(QStringLiteral("lambda_value=\"0.035\"")));
    // The searched text is 20 characters long, the number replaced here; only its first occurrence
    // changes. The ASSERT above makes sure that there is one.
    changed.replace(changed.indexOf(QStringLiteral("lambda_value=\"0.035\"")), 20,
                    QStringLiteral("lambda_value=\"0.034\""));
    TMaterialsDB tampered;
    // A changed library still loads with code 0, so only verify reveals the change.
    ASSERT_EQ(tampered.LoadFromString(changed, QStringLiteral("t")), 0);
    EXPECT_FALSE(tampered.verify(keys.pub));

    // One extra hex digit in the signature: odd length, false.
    QString odd = text;
    odd.replace(QStringLiteral("<sig ver=\"1\">"), QStringLiteral("<sig ver=\"1\">A"));
    TMaterialsDB oddDb;
    ASSERT_EQ(oddDb.LoadFromString(odd, QStringLiteral("o")), 0);
    EXPECT_FALSE(oddDb.verify(keys.pub));
}

TEST(MaterialsDBSignature, SigningKeyOnlyInDeveloperModeFromPrivateFile)
{
    QTemporaryDir tmp;
    const QString keyFile = tmp.filePath(QStringLiteral("key.txt"));
    // The test works on its own copy because it changes the file permissions below.
    QFile::copy(TestDataPath("keys/test_only_rsa_key.txt"), keyFile);
    QSettings s;
    s.setValue(QStringLiteral("MaterialsDB/SigningKeyFile"), keyFile);
    s.setValue(QStringLiteral("MaterialsDB/DeveloperMode"), false);
    TMaterialsDB db;
    // The key file is already set, so the refusal comes from the developer mode being off.
    EXPECT_FALSE(db.LoadSigningKey());
    EXPECT_TRUE(db.PrivateKey.isEmpty());

    s.setValue(QStringLiteral("MaterialsDB/DeveloperMode"), true);
    // Developer mode is on now, but other users may read the file, so the key is refused. The
    // error text must not reveal it either.
    QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(db.LoadSigningKey());
    EXPECT_FALSE(db.LastError().contains(TestKeys().priv));

    // Readable by its owner only, the same file is accepted.
    QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(db.LoadSigningKey()) << db.LastError().toStdString();
    EXPECT_EQ(db.PrivateKey, TestKeys().priv);
    EXPECT_FALSE(db.Sign().isEmpty());
    // Removing the group removes both values below it, so later tests do not find developer mode
    // switched on.
    s.remove(QStringLiteral("MaterialsDB"));
}
