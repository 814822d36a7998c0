// The other forms of a library: CSV exchange, the binary cache form, the
// one-line serialised entry with its project-file block, and robustness of
// the readers against damaged input.

#include "MaterialsDBTestUtils.h"

#include "materials/MatDBCsv.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialsDB.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{

// The saved XML serves as the yardstick when two libraries are compared. A failing save is
// reported, and the text written so far is returned.
QString SaveToText(TMaterialsDB &db)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_EQ(db.SaveToStream(b, QStringLiteral("mem")), 0) << db.LastError().toStdString();
    return QString::fromUtf8(b.data());
}

// A failing ASSERT leaves only this helper, not the calling test, which then goes on with whatever
// was loaded.
void LoadFixtureDB(TMaterialsDB &db)
{
    ASSERT_EQ(db.LoadFromString(StableFixtureText(), QStringLiteral("fixture")), 0)
        << db.LastError().toStdString();
}

// The bytes stay in memory, so tests can cut, change and search them.
QByteArray ToBinary(const TMaterialsDB &db)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    TMatDBWriter w(s);
    EXPECT_EQ(db.BinaryWrite(w, QStringLiteral("b")), 0);
    return bytes;
}

// There is no result code to check: damaged data shows up as an EMatDBStreamError, which passes
// through to the caller.
void FromBinary(TMaterialsDB &db, const QByteArray &bytes)
{
    QBuffer buf;
    // The data must be set before the buffer is opened; QBuffer ignores setData while it is open.
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QDataStream s(&buf);
    TMatDBReader r(s);
    db.BinaryRead(r, QStringLiteral("b"));
}

// The file is closed when f goes out of scope, so a reader opened afterwards sees all bytes. An
// existing file is overwritten, which lets a loop use one name for its cases.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// ---------------------------------------------------------------------------
// CSV

namespace
{
// Saves src as CSV and loads that into dst. The CSV does not carry the library's header values, so
// company and company id are copied beforehand, and version and creation date afterwards;
// otherwise the XML of both libraries would differ in the header alone.
void CsvCycle(TMaterialsDB &src, TMaterialsDB &dst, const QString &file)
{
    ASSERT_EQ(src.SaveToCSVFile(file), 0) << src.LastError().toStdString();
    dst.Company = src.Company;
    dst.CompanyId = src.CompanyId;
    ASSERT_EQ(dst.LoadFromCSVFile(file), 0) << dst.LastError().toStdString();
    EXPECT_EQ(dst.Version, 1);
    // A new library starts with 0 here, so a large value shows that the CSV load has set a date of
    // its own.
    EXPECT_GT(dst.CreationDate, 40000.0);
    dst.Version = src.Version;
    dst.CreationDate = src.CreationDate;
}
} // namespace

// The CSV columns carry what the record classes put in them (no layer
// identifiers, for instance), so the first pass settles the library; from
// then on library -> CSV -> library gives the same XML.
TEST(MaterialsDBCsv, LibraryRoundTripGivesSameXml)
{
    TMaterialsDB db;
    LoadFixtureDB(db);
    // An explanation with the list separator, a quote, a backslash and a
    // line break travels escaped and quoted.
    const QString special = QStringLiteral("a;b,c \"q\" \\ x\r\ny");
    // Set before the first pass, so the text has to survive writing and reading to pass the check
    // further down.
    db.GetMaterials(0)->information()->explanation(0)->text = special;
    QTemporaryDir tmp;
    TMaterialsDB first, second;
    CsvCycle(db, first, tmp.filePath(QStringLiteral("a.csv")));
    CsvCycle(first, second, tmp.filePath(QStringLiteral("b.csv")));
    ASSERT_EQ(first.Count(), db.Count());
    // A layer or variation made for the entry by initNew gets a fresh id.
    const QRegularExpression freshId(QStringLiteral("(<layer|<variation) id=\"[^\"]*\""));
    const QString x1 = SaveToText(first).replace(freshId, QStringLiteral("\\1"));
    const QString x2 = SaveToText(second).replace(freshId, QStringLiteral("\\1"));
    EXPECT_EQ(x2, x1);
    // The XML comparison covers only the first and second pass. This loop ties the first pass to
    // the original library, so that a loss in the settling pass is noticed too.
    for (int i = 0; i < db.Count(); ++i) {
        EXPECT_EQ(first.GetMaterials(i)->id, db.GetMaterials(i)->id);
        EXPECT_EQ(first.GetMaterials(i)->MaterialType(), db.GetMaterials(i)->MaterialType());
        EXPECT_EQ(first.GetMaterials(i)->GetDisplayName(QString(), QStringLiteral("fr")),
                  db.GetMaterials(i)->GetDisplayName(QString(), QStringLiteral("fr")));
    }
    EXPECT_EQ(first.GetMaterials(0)->GetExplanationInfo(QStringLiteral("fr"))->text, special);
    auto *a = static_cast<TSimpleMaterialDB *>(db.GetMaterials(0));
    auto *b = static_cast<TSimpleMaterialDB *>(first.GetMaterials(0));
    ASSERT_EQ(b->LayerCount(), a->LayerCount());
    // The value for a single country must come back as well, not just the general one.
    EXPECT_EQ(b->GetLayer(0)->GetThermalInfo(QStringLiteral("CH"))->lambda_value,
              a->GetLayer(0)->GetThermalInfo(QStringLiteral("CH"))->lambda_value);
}

TEST(MaterialsDBCsv, HeaderDelimitersGroupingAndErrors)
{
    QTemporaryDir tmp;
    // The count is checked for failing cases too, because entries read before the error stay in
    // the library.
    struct Case {
        const char *name;
        QByteArray text;
        int code;
        QString error;
        int count;
    };
    const QByteArray rows = "";
    // In the tab case a row without an id continues the entry above it. Its rows name the layers
    // 1, 2 and again 1, which must give two layers, not three. The unknown column and the surplus
    // field are ignored, and a type may be a number or a name. In the bad type case A is kept and
    // B fails, so the count is 1; a missing column fails before the first row.
    const std::vector<Case> cases = {
        {"tab header, layers 1/2/1, unknown column, extra field",
         "id\treflayerorvar\ttype\tlang\tcountry\tname\tfoo\tthick\n"
         "A1\t\t0\tfr\t\tIsolant\tx\t\n"
         "\t1\t\t\t\t\t\t100\n"
         "\t2\t\t\t\t\t\t200\n"
         "\t1\t\t\t\t\t\t\t\textra\n"
         "B1\t\tconstruction\tfr\t\tMur\t\t\n",
         0, QString(), 2},
        {"semicolon header with quoted names",
         "\"id\";\"reflayerorvar\";\"type\";lang;country;name\nX;;btk;de;;Ziegel\n", 0, QString(), 1},
        {"bad type", "id,reflayerorvar,type,lang,country,name\nA,,0,fr,,a\nB,,7,fr,,b\n", 11,
         QStringLiteral("Invalid value in column \"type\" expected btk|simple"), 1},
        {"missing name", "id,reflayerorvar,type,lang,country\nA,,0,fr,\n", 11,
         QStringLiteral("missing required column: name"), 0},
        {"missing id", "ID2,reflayerorvar,type,lang,country,name\n", 11,
         QStringLiteral("missing required column: id"), 0},
    };
    for (const Case &c : cases) {
        const QString file = tmp.filePath(QStringLiteral("c.csv"));
        WriteFile(file, c.text);
        TMaterialsDB db;
        EXPECT_EQ(db.LoadFromCSVFile(file), c.code) << c.name;
        EXPECT_EQ(db.LastError(), c.error) << c.name;
        EXPECT_EQ(db.Count(), c.count) << c.name;
        // This form of rfind asks whether the name starts with "tab", so only the first case is
        // looked at more closely. The count check protects the two accesses by index.
        if (std::string(c.name).rfind("tab", 0) == 0 && db.Count() == 2) {
            auto *s = static_cast<TSimpleMaterialDB *>(db.GetMaterials(0));
            EXPECT_EQ(s->id, QStringLiteral("A1"));
            ASSERT_EQ(s->LayerCount(), 2);
            EXPECT_EQ(db.GetMaterials(1)->MaterialType(), TMDBMaterialType::mdbmatTypeConstruction);
            EXPECT_EQ(s->GetDisplayName(QString(), QStringLiteral("fr")), QStringLiteral("Isolant"));
        }
    }
    const QString nofile = tmp.filePath(QStringLiteral("none.csv"));
    TMaterialsDB db;
    // A missing CSV file gives 11, the same code as bad content, whereas LoadFromFile has 10 for
    // it.
    EXPECT_EQ(db.LoadFromCSVFile(nofile), 11);
    EXPECT_FALSE(db.LastError().isEmpty());
}

TEST(MaterialsDBCsv, FieldCuttingAndShortList)
{
    // Each call cuts the first field off the line and leaves the rest for the next one. In the
    // first field the quotes protect the semicolon, and a doubled quote becomes one. The second
    // loses its outer blanks, and its backslash with n becomes a line break. After the last
    // separator nothing is left.
    QString line = QStringLiteral("\"a \"\"b\"\" ;c\" ;  d\\nx ;");
    QString f;
    CutCSVField(line, u';', f);
    EXPECT_EQ(f, QStringLiteral("a \"b\" ;c"));
    CutCSVField(line, u';', f);
    EXPECT_EQ(f, QStringLiteral("d\nx"));
    EXPECT_TRUE(line.isEmpty());
    // The semicolon comes first in the text and is chosen, although the comma stands first in the
    // list of candidates. Without a candidate in the text, the last argument is returned.
    EXPECT_EQ(DetectCSVDelimiter(QStringLiteral("a;b,c"), QStringLiteral(",;\t"), u'|'), QChar(u';'));
    EXPECT_EQ(DetectCSVDelimiter(QStringLiteral("abc"), QStringLiteral(",;\t"), u'|'), QChar(u'|'));

    TMaterialsDB db;
    LoadFixtureDB(db);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("short.csv"));
    ASSERT_EQ(db.SaveToSimpleCSVFile(file), 0);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Trimming removes the final line break, which would otherwise add an empty line to the count.
    // The short list has no header, so there is one line per entry, and the first begins with an
    // id.
    const QList<QByteArray> lines = in.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.size(), db.Count());
    EXPECT_TRUE(lines.at(0).startsWith("10000000-0000-0000-0000-000000000001"));
    // Each name is written as country, language and text, with a star where none is given, and
    // names are joined by the broken bar. An entry without names still gives one empty item.
    EXPECT_TRUE(GetNamesText(*db.GetMaterials(0)).startsWith(QStringLiteral("*-fr:INS isolant\u00A6*-de:")));
    TSimpleMaterialDB empty;
    EXPECT_EQ(GetNamesText(empty), QStringLiteral("*-*:"));
}

// ---------------------------------------------------------------------------
// Binary form

TEST(MaterialsDBBinary, RoundTripKeepsLibraryButNotPrivateKey)
{
    TMaterialsDB db;
    // A signature is put in before the closing tag, so that there is a loaded one to carry through
    // the binary form.
    ASSERT_EQ(db.LoadFromString(
                  StableFixtureText().replace(QStringLiteral("</materials>"),
                                              QStringLiteral("<sig ver=\"1\">4142</sig></materials>")),
                  QStringLiteral("s")),
              0);
    db.PublicKey = QStringLiteral("pubKEY");
    db.PrivateKey = QStringLiteral("secretKEY");
    const QByteArray bytes = ToBinary(db);
    // The key is searched as UTF-8 and then as UTF-16 in both byte orders. The lengths are given
    // because the zeros inside the literals would otherwise end them after the first byte or
    // before it.
    EXPECT_FALSE(bytes.contains(QStringLiteral("secretKEY").toUtf8()));
    EXPECT_FALSE(bytes.contains(QByteArray("s\0e\0c\0r\0e\0t", 11)));
    EXPECT_FALSE(bytes.contains(QByteArray("\0s\0e\0c\0r\0e\0t", 12)));

    TMaterialsDB back;
    FromBinary(back, bytes);
    EXPECT_EQ(back.Company, db.Company);
    EXPECT_EQ(back.CompanyId, db.CompanyId);
    EXPECT_EQ(back.Version, db.Version);
    // Compared exactly: the binary form must not round a number.
    EXPECT_EQ(back.CreationDate, db.CreationDate);
    EXPECT_EQ(back.PublicKey, db.PublicKey);
    EXPECT_TRUE(back.PrivateKey.isEmpty());
    EXPECT_EQ(back.LoadedSig(), QStringLiteral("4142"));
    EXPECT_EQ(back.LoadedSigVer(), 1);
    ASSERT_EQ(back.Count(), db.Count());
    for (int i = 0; i < db.Count(); ++i)
        EXPECT_EQ(back.GetMaterials(i)->MaterialType(), db.GetMaterials(i)->MaterialType());
    EXPECT_EQ(back.NormalizedText(), db.NormalizedText());
    // The keys have to go on both sides before the XML is compared. The private key was not
    // carried over, so db could sign its text while back could not.
    back.PublicKey.clear();
    db.PublicKey.clear();
    db.PrivateKey.clear();
    EXPECT_EQ(SaveToText(back), SaveToText(db));

    TMaterialsDB emptyDb, emptyBack;
    FromBinary(emptyBack, ToBinary(emptyDb));
    EXPECT_EQ(emptyBack.Count(), 0);
}

TEST(MaterialsDBBinary, UnknownKindReadsAsSimple)
{
    // The kind value follows the entry count, so it starts where the bytes
    // of an empty library end: a type tag, then a big-endian 32-bit integer.
    const qsizetype kindPos = ToBinary(TMaterialsDB()).size();
    TMaterialsDB sdb;
    auto *s = new TSimpleMaterialDB();
    s->id = QStringLiteral("y");
    sdb.add(s);
    QByteArray sbytes = ToBinary(sdb);
    // The tag takes one byte and the integer the next four, so its lowest byte is at offset 4,
    // where 0 means simple. The ASSERT catches a changed layout before the wrong byte is
    // overwritten.
    ASSERT_EQ(quint8(sbytes.at(kindPos + 4)), 0u);
    sbytes[kindPos + 4] = char(9);
    TMaterialsDB sback;
    FromBinary(sback, sbytes);
    // The entry is kept in spite of its unknown kind.
    ASSERT_EQ(sback.Count(), 1);
    EXPECT_EQ(sback.GetMaterials(0)->MaterialType(), TMDBMaterialType::mdbmatTypeSimple);
}

// ---------------------------------------------------------------------------
// Damaged input never crashes

TEST(MaterialsDBRobustness, TruncatedAndBitFlippedInputs)
{
    TMaterialsDB db;
    LoadFixtureDB(db);
    const QByteArray bin = ToBinary(db);
    const QByteArray xml = SaveToText(db).toUtf8();
    // The fixed seed makes each run damage the same places, so a failure can be repeated. Adding
    // or moving a call to rng changes all later rounds.
    QRandomGenerator rng(12345);

    // Only EMatDBStreamError is accepted; another exception leaves the lambda and fails the test.
    auto tryBinary = [](const QByteArray &data) {
        TMaterialsDB d;
        try {
            FromBinary(d, data);
        } catch (const EMatDBStreamError &) {
        }
    };
    // No exception is caught here, because the XML reader has to answer with a code. Zero is
    // allowed too, since damage inside a text can leave a valid file.
    auto tryXml = [](const QByteArray &data) {
        TMaterialsDB d;
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        const int code = d.LoadFromStream(b, QStringLiteral("f"));
        EXPECT_TRUE(code == 0 || code == 11 || code == 12);
    };
    // The step grows with the position: each length is tried up to 50, and later ones lie about
    // two percent apart. The start of the data is covered closely without trying thousands of
    // cuts.
    for (int cut = 0; cut < bin.size(); cut += 1 + cut / 50)
        tryBinary(bin.left(cut));
    for (int cut = 0; cut < xml.size(); cut += 7 + cut / 20)
        tryXml(xml.left(cut));
    for (int round = 0; round < 300; ++round) {
        // Each round starts from undamaged copies, so the damage is limited to the four flipped
        // bits in each form.
        QByteArray b = bin, x = xml;
        for (int k = 0; k < 4; ++k) {
            b[rng.bounded(int(b.size()))] ^= char(1 << rng.bounded(8));
            x[rng.bounded(int(x.size()))] ^= char(1 << rng.bounded(8));
        }
        tryBinary(b);
        tryXml(x);
    }
    // A string or count claiming far more than the stream holds is refused
    // before anything is allocated.
    QByteArray huge = bin;
    // Byte 1 comes right after a type tag and is the highest byte of a big-endian length, so 0x7F
    // there claims more than two billion.
    huge[1] = char(0x7F);
    EXPECT_THROW(FromBinary(db, huge), EMatDBStreamError);
}

// ---------------------------------------------------------------------------
// Serialised entry and project block

TEST(MaterialsDBSerial, RoundTripsOfEveryKind)
{
    TMaterialsDB db;
    LoadFixtureDB(db);
    for (int i = 0; i < db.Count(); ++i) {
        const TBasicMaterialDB *m = db.GetMaterials(i);
        const QString s = SaveToXMLString(*m);
        // The version and the kind name stand in front of the XML, so a reader can choose the
        // class before it parses the entry.
        const QString start = QStringLiteral("V4;") + MaterialTypeNames().value(m->getMaterialType()) +
                              QStringLiteral(";<material ");
        EXPECT_TRUE(s.startsWith(start)) << s.left(60).toStdString();
        // The project file keeps an entry on a single line, so no line break may appear.
        EXPECT_FALSE(s.contains(u'\n'));
        std::unique_ptr<TBasicMaterialDB> copy = createFromString(s, false);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getMaterialType(), m->getMaterialType());
        EXPECT_EQ(copy->GetNormalizedText(), m->GetNormalizedText()) << i;
    }
}

TEST(MaterialsDBSerial, CopyUpdateAndErrors)
{
    TMaterialsDB db;
    LoadFixtureDB(db);
    // The casts rely on the order of the fixture: entry 12 is a BTK, while 13 and 14 are
    // constructions.
    auto *btk = static_cast<TBTKMaterialDB *>(db.GetMaterials(12));
    std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(*btk);
    ASSERT_EQ(copy->getMaterialType(), 1);
    auto *bc = static_cast<TBTKMaterialDB *>(copy.get());
    EXPECT_EQ(bc->id, btk->id);
    EXPECT_EQ(bc->VariationCount(), btk->VariationCount());
    // Changing the copy must not show in the original, so the two may not share their information
    // record.
    bc->information()->name(0)->text = QStringLiteral("changed");
    EXPECT_NE(btk->information()->name(0)->text, QStringLiteral("changed"));

    // A construction does not take a simple entry's text.
    TBasicMaterialDB *cons = db.GetMaterials(13);
    // Taken before the refused update, to show that the target is left exactly as it was.
    const QString before = SaveToXMLString(*cons);
    EXPECT_FALSE(updateFromString(*cons, SaveToXMLString(*db.GetMaterials(0)), false));
    EXPECT_EQ(SaveToXMLString(*cons), before);
    // Within the same kind the whole entry is taken over, including its id, so entries 13 and 14
    // of this library now have the same one.
    EXPECT_TRUE(updateFromString(*cons, SaveToXMLString(*db.GetMaterials(14)), false));
    EXPECT_EQ(cons->id, db.GetMaterials(14)->id);

    // Two kinds of failure to handle: an unknown kind gives a null pointer, while broken XML
    // throws.
    EXPECT_EQ(createFromString(QStringLiteral("V4;brick;<material id=\"a\"/>"), false), nullptr);
    EXPECT_THROW(createFromString(QStringLiteral("V4;simple;<material id="), false), EXmlError);
    // An unreadable version loads as version 1; errors inside the entry are swallowed.
    std::unique_ptr<TBasicMaterialDB> partial =
        createFromString(QStringLiteral("Vx;simple;<material id=\"p1\"/>"), false);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->id, QStringLiteral("p1"));
}

TEST(MaterialsDBSerial, ProjectBlockRoundTrip)
{
    TMaterialsDB db;
    LoadFixtureDB(db);
    TBasicMaterialDB *m = db.GetMaterials(0);
    // The line break and the backslash both need escaping: unescaped, the break would split the
    // entry over two lines and upset the count of three below.
    m->information()->explanation(0)->text = QStringLiteral("ligne 1\r\nligne 2 \\ fin");
    QString out;
    QTextStream ts(&out);
    SaveToProjectFile(*m, ts);
    ts.flush();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("  BEGIN ") + m->id);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("    MaterialDB=V4;simple;<material ")));
    EXPECT_EQ(lines.at(2), QStringLiteral("  END"));
    // The 15 characters skipped are four blanks and "MaterialDB=". The argument is true for text
    // from a project block, where the text of SaveToXMLString is read with false.
    std::unique_ptr<TBasicMaterialDB> back = createFromString(lines.at(1).mid(15), true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetExplanationInfo(QStringLiteral("fr"))->text,
              QStringLiteral("ligne 1\r\nligne 2 \\ fin"));
    EXPECT_EQ(back->GetNormalizedText(), m->GetNormalizedText());

    const QString flixo = SaveToXMLFlixo(*m);
    // Unlike the one-line form, this one starts with the element itself, without version and kind,
    // and keeps line breaks and tab indents.
    EXPECT_TRUE(flixo.startsWith(QStringLiteral("<material ")));
    EXPECT_TRUE(flixo.contains(QStringLiteral("\n\t<information")));
}
