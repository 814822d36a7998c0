/*
 * Checks the text format of project files and the behaviour that project elements share. Values
 * are escaped, written as key lines inside nested BEGIN and END blocks, converted to the
 * Windows-1252 code page, and then read back into a flat list of keys that lookups search. The
 * header is read first and hands on the BEGIN line that ended it, because the reader has already
 * passed it. The later tests cover element identity, the modified flag, the texts for missing
 * input, and the automatic and manual order of elements.
 */
#include "PirdTestElems.h"
#include "support/FakeProjectHost.h"
#include "support/TestSupport.h"

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

QStringList lines(const TPirdFileWriter &w)
{
    return w.Lines();
}

// What a reader of the written bytes sees.
TPirdFileReader reread(const TPirdFileWriter &w)
{
    return TPirdFileReader::FromBytes(w.ToBytes());
}

} // namespace

// ---------------------------------------------------------------------------
// Escaping and key lines

TEST(PirdFileKeys, EscapesValuesWithPercent)
{
    // Each row is checked in both directions. The percent sign is doubled, line and tab controls
    // have letters of their own, and markup signs, quotes and other control characters become %x
    // with two hexadecimal digits. Accented letters pass unchanged.
    struct Row {
        QString value;
        QString escaped;
    } rows[] = {
        {QStringLiteral("a,b;c"), QStringLiteral("a,b;c")},
        {QStringLiteral("50%"), QStringLiteral("50%%")},
        {QStringLiteral("l1\r\nl2"), QStringLiteral("l1%r%nl2")},
        {QStringLiteral("<a/b>"), QStringLiteral("%x3Ca%x2Fb%x3E")},
        {QStringLiteral("\"it's\""), QStringLiteral("%x22it%x27s%x22")},
        {QStringLiteral("a\tb\bc\fd"), QStringLiteral("a%tb%bc%fd")},
        {QString(QChar(1)) + QChar(127) + QChar(27), QStringLiteral("%x01%x7F%x1B")},
        {QStringLiteral("Genève äöü"), QStringLiteral("Genève äöü")},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(EscapeProjectValue(r.value), r.escaped) << r.value.toStdString();
        EXPECT_EQ(UnescapeProjectValue(r.escaped), r.value) << r.value.toStdString();
    }
    // The reader also takes %uXXXX and octal, and drops an unknown escape.
    EXPECT_EQ(UnescapeProjectValue(QStringLiteral("%u0151%101%q")),
              QString(QChar(0x151)) + QStringLiteral("Aq"));
}

TEST(PirdFileKeys, KeyLineLayout)
{
    // Six writes give five lines, because an empty text writes none. Short names are padded so
    // that the equal signs line up within one indent; a name longer than the padding is not cut,
    // and its equal sign follows at once. Booleans are written as 1 and 0.
    TPirdFileWriter w;
    WriteProjectKey(w, QStringLiteral("name"), QStringLiteral("Mur"), QStringLiteral("  "));
    WriteProjectKey(w, QStringLiteral("EnableCondensationCalc"), true, QString());
    WriteProjectKey(w, QStringLiteral("empty"), QString(), QString());
    WriteProjectKey(w, QStringLiteral("area"), 12.5, QStringLiteral("    "));
    WriteProjectKey(w, QStringLiteral("count"), 3, QString());
    WriteProjectKey(w, QStringLiteral("flag"), false, QString());
    EXPECT_EQ(lines(w), (QStringList{
                            QStringLiteral("  name               = Mur"),
                            QStringLiteral("EnableCondensationCalc= 1"),
                            QStringLiteral("    area                 = 12.5"),
                            QStringLiteral("count            = 3"),
                            QStringLiteral("flag             = 0"),
                        }));
    EXPECT_TRUE(w.LostTexts().isEmpty());
}

TEST(PirdFileKeys, CharactersOutsideTheCodePage)
{
    // The accented o and the euro sign exist in Windows-1252 and stay readable. The other two
    // Polish letters and the emoji do not, and the emoji takes two UTF-16 units, D83D and DE00.
    const QString text = QStringLiteral("Łódź € \U0001F600");
    TPirdFileWriter w;
    WriteBlockBegin(w, QStringLiteral("PIRDPROJECT"), QString());
    WriteProjectKey(w, QStringLiteral("name"), text, QStringLiteral("  "), TPirdKeyRead::pkrUnescaped);
    WriteProjectKey(w, QStringLiteral("lenozExpertNr_"), QStringLiteral("Nº ő1"), QStringLiteral("  "));
    // The same key is written twice with a lost character, so that the check below can show it is
    // reported only once.
    WriteProjectKey(w, QStringLiteral("lenozExpertNr_"), QStringLiteral("ő2"), QStringLiteral("  "));
    WriteBlockEnd(w, QString());

    // Escaped keys keep every character, surrogate pairs included.
    EXPECT_TRUE(w.Lines()[1].endsWith(QStringLiteral("%u0141ód%u017A € %uD83D%uDE00")));
    // A raw key cannot: the save names it once.
    EXPECT_EQ(w.LostTexts(), QStringList{QStringLiteral("lenozExpertNr_")});

    TPirdFileReader r = reread(w);
    // ReadProjectBlock expects the reader to stand after the BEGIN line, so that line is taken
    // here first.
    ASSERT_TRUE(IsBlockBegin(TrimWhite(r.ReadLine())));
    QStringList list;
    ReadProjectBlock(r, list);
    // ProjectListText undoes the escapes, whereas ProjectListValue returns the raw text. The raw
    // key has lost its character for good and shows a question mark.
    EXPECT_EQ(ProjectListText(list, QStringLiteral("NAME")), text);
    EXPECT_EQ(ProjectListValue(list, QStringLiteral("lenozExpertNr_")), QStringLiteral("Nº ?1"));
}

TEST(PirdFileKeys, BytesAreEachLineInTheCodePageEndedByCrLf)
{
    // Lines ending or starting in half a surrogate pair, whole pairs, signs
    // outside the code page, empty lines: the text converted at once must
    // give the bytes of the lines converted one by one.
    const QChar high(0xD83D), low(0xDE00);
    // The third and fourth entries hold the two halves of one pair in neighbouring lines. They
    // must not join across the line end: each half becomes its own question mark, while a whole
    // pair inside a line gives just one.
    const QStringList text{QStringLiteral("é € Ł"),
                           QString(),
                           QStringLiteral("a") + high,
                           QString(low) + u'b',
                           QStringLiteral("\U0001F600x"),
                           QString(high),
                           QString(low),
                           QStringLiteral("END")};
    TPirdFileWriter w;
    for (const QString &l : text)
        w.WriteLine(l);
    // Converting line by line is the simple reference against which the writer's result is
    // measured.
    QByteArray expected;
    for (const QString &l : text)
        expected += Win1252::fromUnicode(l) + "\r\n";
    EXPECT_EQ(w.ToBytes(), expected);
    // The literal bytes guard against an error shared by both conversions: E9 is the accented e
    // and 80 the euro sign in this code page.
    EXPECT_EQ(w.ToBytes(), QByteArray("\xE9 \x80 ?\r\n\r\na?\r\n?b\r\n?x\r\n?\r\n?\r\nEND\r\n"));
    // Without lines there are no bytes at all, not even a line end.
    EXPECT_EQ(TPirdFileWriter().ToBytes(), QByteArray());
}

// ---------------------------------------------------------------------------
// Header

TEST(PirdFileHeader, WritesFourLinesAndReadsThemBack)
{
    // Supplies the program version and the clock, so the header lines come out the same on every
    // run.
    FakeProjectHost host;
    TPirdFileWriter w;
    WriteProjectFileHeader(w);
    WriteBlockBegin(w, QStringLiteral("PIRDPROJECT"), QString());
    EXPECT_EQ(lines(w).mid(0, 4), (QStringList{
                                      QStringLiteral("# HEADING varnok 4.2 (build 17)"),
                                      QStringLiteral("PRG_VERSION=4.2 (build 17)"),
                                      QStringLiteral("WRITEN_DATE=2024.03.05 14:07"),
                                      QStringLiteral("FILE_VERSION=8"),
                                  }));
    EXPECT_TRUE(w.ToBytes().contains("FILE_VERSION=8\r\nBEGIN PIRDPROJECT\r\n"));

    TPirdFileReader r = reread(w);
    TPirdProjectFileHeader h;
    QString pending;
    ReadProjectFileHeader(r, h, pending);
    EXPECT_EQ(h.FileVersion, 8);
    EXPECT_EQ(h.ProgVersion, QStringLiteral("4.2 (build 17)"));
    EXPECT_EQ(h.Writen_date.date(), QDate(2024, 3, 5));
    // The header has no end mark, so the reader notices its end only by taking the BEGIN line. The
    // caller has to continue from pending, since the reader will not return that line again.
    EXPECT_EQ(pending, QStringLiteral("BEGIN PIRDPROJECT"));
    EXPECT_TRUE(r.Eof());
}

// The write date is informative only: one that is not a date reads as none
// and the header goes on, its FILE_VERSION and the pending BEGIN line kept.
TEST(PirdFileHeader, MalformedDateReadsAsNoneAndTheHeaderGoesOn)
{
    // The cases cover a single-digit month, letters, a month 13, a 30 February, no text at all,
    // and a fourth part after a complete date.
    for (const char *date :
         {"2024.3.5 10:00", "2024.ab.05 10:00", "2024.13.05", "2024.02.30", "", "x", "2024.03.05.1"}) {
        SCOPED_TRACE(date);
        TPirdFileReader r(QStringList{QStringLiteral("PRG_VERSION=1.0"),
                                      QStringLiteral("WRITEN_DATE=") + QString::fromLatin1(date),
                                      QStringLiteral("FILE_VERSION=8"),
                                      QStringLiteral("  begin PIRDPROJECT  "), QStringLiteral("name = P")});
        TPirdProjectFileHeader h;
        // A valid old date, and an old text in pending, make sure that the reader overwrites both
        // instead of leaving them untouched.
        h.Writen_date = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        QString pending = QStringLiteral("x");
        EXPECT_NO_THROW(ReadProjectFileHeader(r, h, pending));
        EXPECT_FALSE(h.Writen_date.isValid());
        EXPECT_EQ(h.FileVersion, 8);
        EXPECT_EQ(h.ProgVersion, QStringLiteral("1.0"));
        // The line is trimmed but keeps its lower case, and BEGIN is recognised in either case.
        EXPECT_EQ(pending, QStringLiteral("begin PIRDPROJECT"));
        EXPECT_EQ(r.ReadLine(), QStringLiteral("name = P"));
    }
}

TEST(PirdFileHeader, BadVersionReadsAsNone)
{
    // A version that is not a number gives -1, and reading still reaches the BEGIN line.
    TPirdFileReader r1(QStringList{QStringLiteral("FILE_VERSION= x8"), QStringLiteral("BEGIN P")});
    TPirdProjectFileHeader h;
    QString pending;
    ReadProjectFileHeader(r1, h, pending);
    EXPECT_EQ(h.FileVersion, -1);
    EXPECT_EQ(pending, QStringLiteral("BEGIN P"));
}

// ---------------------------------------------------------------------------
// Blocks

TEST(PirdFileBlocks, ReadFlattensNestedBlocksAndSkipCountsThem)
{
    const QStringList text{
        QStringLiteral("BEGIN PIRDPROJECT"),
        QStringLiteral("  name = P1"),
        QStringLiteral("  no equal sign"),
        QStringLiteral("  BEGIN meteo"),
        QStringLiteral("\tstation\t=\tGenève"),
        QStringLiteral("    BEGIN inner"),
        QStringLiteral("      k = v"),
        QStringLiteral("    END"),
        QStringLiteral("  END"),
        QStringLiteral("  Name = second"),
        QStringLiteral("END"),
        QStringLiteral("after=1"),
    };
    TPirdFileReader r(text);
    // Takes the opening BEGIN, so that block reading starts inside the block at depth one.
    r.ReadLine();
    QStringList list;
    ReadProjectBlock(r, list);
    // Nested names are put in front with a dot, so k within inner within meteo becomes
    // meteo.inner.k. White space around key and value goes, and a line without an equal sign is
    // dropped. Both name entries stay in the list; it is the lookup that picks the first.
    EXPECT_EQ(list, (QStringList{QStringLiteral("name=P1"), QStringLiteral("meteo.station=Genève"),
                                 QStringLiteral("meteo.inner.k=v"), QStringLiteral("Name=second")}));
    EXPECT_EQ(ProjectListValue(list, QStringLiteral("NAME")), QStringLiteral("P1")); // first wins
    EXPECT_EQ(ProjectListValue(list, QStringLiteral("METEO.Station")), QStringLiteral("Genève"));
    EXPECT_EQ(r.ReadLine(), QStringLiteral("after=1"));

    TPirdFileReader s(text);
    s.ReadLine();
    // Skipping has to count every BEGIN it passes. Stopping at the first END would leave the
    // reader inside meteo, and the next line would not be after=1.
    SkipProjectBlock(s);
    EXPECT_EQ(s.ReadLine(), QStringLiteral("after=1"));
}

TEST(PirdFileBlocks, AddressBlockRoundTrip)
{
    TAdresseBlock a;
    a.company = QStringLiteral("Bureau; \"Nord\"");
    a.firstlastname = QStringLiteral("Zoë Ωmega");
    a.EMail = QStringLiteral("z@example.org");
    a.anAdresse = QStringLiteral("Rue 1\r\nCase 2");
    a.PostalCode = QStringLiteral("1200");
    // Filled on purpose although it is never written, so that the comparison at the end can show
    // that it is left out.
    a.LuxPassNummer = QStringLiteral("not stored");
    TPirdFileWriter w;
    WriteAddressBlock(w, QStringLiteral("author"), a, QStringLiteral("  "));
    // Six fields were set and one of them is not stored, which leaves five lines.
    EXPECT_EQ(w.Lines().size(), 5); // empty fields write nothing
    EXPECT_EQ(w.Lines()[0], QStringLiteral("  authorcompany      = Bureau; %x22Nord%x22"));

    TPirdFileReader r = reread(w);
    // The address lines have no BEGIN or END of their own, so block reading here ends with the end
    // of the text.
    QStringList list;
    ReadProjectBlock(r, list);
    // Changing the case of one key shows that reading the address ignores case.
    list.replaceInStrings(QStringLiteral("authorcompany"), QStringLiteral("AuthorCompany"));
    TAdresseBlock b;
    // The file has no telephone key, so the old value must be cleared. If it were kept, a reused
    // block would mix two addresses.
    b.tel = QStringLiteral("old");
    ReadAddressBlock(QStringLiteral("author"), list, b);
    TAdresseBlock expected = a;
    expected.LuxPassNummer.clear();
    EXPECT_EQ(b, expected);
}

// ---------------------------------------------------------------------------
// Element base

TEST(PirdElemBase, IdentityModifiedAndAbstractReadiness)
{
    FakeProjectHost host;
    TPirdElem a(nullptr);
    TPirdElem b(&a);
    EXPECT_EQ(a.GUId().size(), 36);
    EXPECT_EQ(a.GUId(), a.GUId().toUpper());
    EXPECT_NE(a.GUId(), b.GUId());
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.elemtype(), TPirdElemType::eltPirdElem);
    EXPECT_TRUE(a.caption().isEmpty());

    QString message;
    // The base class has no answer of its own and throws, so a derived element that can be
    // calculated must supply one.
    EXPECT_THROW(a.IsReadyForCalculus(message), EAbstractError);
    EXPECT_THROW((void)a.Ready(), EAbstractError);

    a.SetModified();
    EXPECT_TRUE(a.GetModified());
    EXPECT_EQ(host.inspectorUpdates, 1);
    EXPECT_EQ(host.actionUpdates, 1);
    // With false the flag is cleared without telling the host, so the count of action updates
    // stays at 1.
    a.ResetModified(false);
    EXPECT_FALSE(a.GetModified());
    EXPECT_EQ(host.actionUpdates, 1);
    a.SetModified();
    TPirdFileWriter w;
    // Writing an element clears its modified flag, even though the base class adds no line to the
    // file.
    a.WriteToProjectFile(w, QString());
    EXPECT_FALSE(a.GetModified());
    EXPECT_TRUE(w.Lines().isEmpty());
}

TEST(PirdElemBase, AddCalcErrorText)
{
    FakeProjectHost host;
    host.texts.insert(QStringLiteral("errMsgVarnok_Factor"), QStringLiteral("Facteur manquant"));
    QString message;
    // A condition that holds returns true and leaves the message alone, so checks can be chained
    // on one message.
    EXPECT_TRUE(AddCalcErrorText(true, QStringLiteral("Factor"), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(AddCalcErrorText(false, QStringLiteral("Factor"), message));
    EXPECT_EQ(message, QStringLiteral("Facteur manquant"));
    // Without a row the French text stands, never the ident.
    EXPECT_FALSE(AddCalcErrorText(false, QStringLiteral("area"), message));
    // Later errors are appended after a line break tag, so the user sees all missing inputs
    // together.
    EXPECT_EQ(message, QStringLiteral("Facteur manquant<br>La surface doit être supérieure à 0"));
}

// Every readiness text has its row in the shipped dictionary, in the four
// languages, whose French is the program's own.
TEST(PirdElemBase, EveryReadinessTextIsInTheDictionary)
{
    TMemTable dico;
    ASSERT_TRUE(LoadDicoKbm(dico, AppDataPath(QStringLiteral("dico.kbm"))));
    for (const auto &[name, french] : CalcErrorTexts()) {
        SCOPED_TRACE(name.toStdString());
        // Locate moves the table to the found row, and the field reads below depend on it. The
        // ASSERT ends the test if there is no such row, since they would otherwise read a row that
        // belongs to another text.
        ASSERT_TRUE(
            dico.Locate(QStringLiteral("ident"), QStringLiteral("errMsgVarnok_") + name, loCaseInsensitive));
        // txt0 holds the French and must equal the built-in text, so the user reads the same words
        // with or without the dictionary. For the other three languages it is enough that a text
        // exists.
        EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), french);
        for (int lang = 1; lang <= 3; ++lang)
            EXPECT_FALSE(dico.FieldByName(QStringLiteral("txt%1").arg(lang))->AsString().isEmpty()) << lang;
    }
}

TEST(PirdElemBase, SumTecAreas)
{
    TTecAreas areas{};
    for (int i = 0; i < 12; ++i)
        areas[std::size_t(i)] = i + 1;
    // The twelve entries hold 1 to 12, so the sum is 12 * 13 / 2 = 78. A skipped or doubled entry
    // would change it.
    EXPECT_DOUBLE_EQ(SumTecAreas(areas), 78);
}

// ---------------------------------------------------------------------------
// Element order

TEST(PirdElemOrder, AutomaticOrder)
{
    using E = TParentEnveloppeType;
    TPirdElem owner(nullptr);
    std::vector<std::unique_ptr<TestPirdElem>> expected;
    // Takes ownership of each new element, so the plain pointers in order and shuffled stay valid
    // until the test ends.
    const auto add = [&](TestPirdElem *e) { expected.emplace_back(e); };
    // The elements are listed in the order the comparison must give. Outer ones come first by
    // type: wall, floor, roof, none. Internal ones follow in the same type order, then doors, then
    // windows. Type outranks the name, and names are compared without case, so "a wall" stands
    // before "B wall".
    add(MakeItem(&owner, QStringLiteral("a wall"), E::evtp_wall));
    add(MakeItem(&owner, QStringLiteral("B wall"), E::evtp_wall));
    add(MakeItem(&owner, QStringLiteral("floor"), E::evtp_floor));
    add(MakeItem(&owner, QStringLiteral("A roof"), E::evtp_roof));
    add(MakeItem(&owner, QStringLiteral("Z roof"), E::evtp_roof));
    add(MakeItem(&owner, QStringLiteral("none"), E::evpt_none));
    add(MakeItem(&owner, QStringLiteral("z internal wall"), E::evtp_wall, true));
    add(MakeItem(&owner, QStringLiteral("internal floor"), E::evtp_floor, true));
    add(MakeItem(&owner, QStringLiteral("internal none"), E::evpt_none, true));
    // The two doors differ in type and in being internal, yet the name alone decides between them:
    // were those compared first, the outer wall door would lead.
    add(MakeItem(&owner, QStringLiteral("a door"), E::evpt_none, true, true));
    add(MakeItem(&owner, QStringLiteral("B door"), E::evtp_wall, false, true));
    add(MakeWindow(&owner, QStringLiteral("a window")));
    add(MakeWindow(&owner, QStringLiteral("W2")));

    std::vector<const TPirdElem *> order;
    for (const auto &e : expected)
        order.push_back(e.get());
    std::vector<const TPirdElem *> shuffled = order;
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        // std::sort may swap elements that compare equal, so the fixed result below holds only
        // because no two of these elements tie.
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const TPirdElem *a, const TPirdElem *b) { return CompareProjectElements(a, b) < 0; });
        EXPECT_EQ(shuffled, order);
    }
    // A null on either side compares as equal and is not dereferenced.
    EXPECT_EQ(CompareProjectElements(nullptr, order[0]), 0);
    EXPECT_EQ(CompareProjectElements(order[0], nullptr), 0);
    EXPECT_EQ(CompareProjectElementsByIndex(order[0], nullptr), 0);
}

TEST(PirdElemOrder, ProjectSortsAutomaticallyAndBack)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    // The order of adding sets the manual positions: window 0, roof 1, wall 2. It is the reverse
    // of the automatic order, so both sorts have something to move.
    project.AddElem(MakeWindow(&project, QStringLiteral("win")), false);
    project.AddElem(MakeItem(&project, QStringLiteral("roof"), TParentEnveloppeType::evtp_roof), false);
    project.AddElem(MakeItem(&project, QStringLiteral("wall"), TParentEnveloppeType::evtp_wall), false);
    // Reads the list anew at each call, so it shows the order after the latest sort.
    const auto captions = [&] {
        QStringList c;
        for (const TPirdElem *e : project.ElementsList())
            c << e->caption();
        return c;
    };
    project.AutoSort();
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("wall"), QStringLiteral("roof"), QStringLiteral("win")}));
    EXPECT_EQ(project.ElementsList()[0]->IdxList(), 2); // sorting keeps the manual positions
    // Restores the order from the stored positions, which is why the automatic sort must not
    // renumber them.
    project.ManualSort();
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("win"), QStringLiteral("roof"), QStringLiteral("wall")}));
}
