/*
 * Checks how stations travel between the list and its files: station files of versions 1 and 2,
 * the user's custom.CLM, the block in a project file and the CSV import. Each fixture test works
 * in a temporary folder with one directory for supplied stations and one for the user's. Files are
 * written as text, loaded through the list, then checked both in memory and on disk, since adding,
 * updating and deleting can rewrite the user's file. The last test loads the shipped stations
 * instead.
 */
#include "MeteoTestUtils.h"
#include "support/TestSupport.h"

#include "common/FileUtils.h"
#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "materials/Mathematique.h"
#include "project/PathCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Gives each test its own empty directories and a fake host that supplies the default station and
// collects warnings. The host is a member, so it is there before a list is created.
class MeteoFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath(QStringLiteral("main"));
        QDir(tmp.path()).mkpath(QStringLiteral("cust"));
    }
    // Ends with a slash, as the callers append file names directly.
    QString mainDir() const { return tmp.path() + QStringLiteral("/main/"); }
    QString custDir() const { return tmp.path() + QStringLiteral("/cust/"); }
    // Returns the full path, so a call can stand as an argument of loadFromIniFile.
    QString write(const QString &name, const QString &text) const
    {
        const QString path = mainDir() + name;
        SaveTextToFile(path, text);
        return path;
    }
    std::unique_ptr<TMeteoList> newList() const
    {
        // The third argument translates messages. One id gets a text that shows the translation
        // was used; the others keep their default wording. The %s takes the file path.
        return std::make_unique<TMeteoList>(mainDir(), custDir(), [](const QString &id, const QString &def) {
            return id == QLatin1String("MeteoReadEmpty") ? QStringLiteral("EMPTY %s") : def;
        });
    }

    QTemporaryDir tmp;
    FakeMeteoHost host;
};

// In version 2 the section name is the station's id and the name is a key. The empty country, the
// absent coordinates and the absent humidity temperatures are deliberate: the reading test checks
// what replaces them.
const QString v2Station =
    QStringLiteral("[*version*]\r\nversion=2\r\n\r\n"
                   "[11111111-2222-3333-4444-555555555555]\r\n"
                   "Name=Genève\r\n"
                   "Référence=SIA 2028\r\n"
                   "Pays=\r\n"
                   "Altitude=420\r\n"
                   "Region climatique=C\r\n"
                   "Te min=-6\r\n"
                   "Te Mth=0.5,1.5,5,9,13,17,19,18.5,15,10,5,1.5\r\n"
                   "GH Mth=30,50,90,130,160,170,180,150,110,60,30,25\r\n"
                   "HumRelHum=0.8,0.78,0.72,0.7,0.71,0.7,0.68,0.7,0.75,0.8,0.82,0.84\r\n\r\n");

} // namespace

TEST_F(MeteoFiles, VersionSectionOnlyAndEmptyFile)
{
    auto list = newList();
    QStringList comments;
    // Starts as true to show that the call resets it.
    bool added = true;
    EXPECT_TRUE(list->loadFromIniFile(
        write(QStringLiteral("v.CLM"), QStringLiteral("[*version*]\r\nversion=2\r\n")), &comments, added));
    EXPECT_FALSE(added);
    EXPECT_TRUE(comments.isEmpty());

    const QString empty = write(QStringLiteral("e.CLM"), QStringLiteral("; nothing here\r\n"));
    // A file without any section is an error, whereas one with just the version section loads fine
    // and adds nothing.
    EXPECT_FALSE(list->loadFromIniFile(empty, &comments, added));
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0], QStringLiteral("EMPTY ") + empty); // through the translation
    EXPECT_EQ(list->count(), 0);
}

TEST_F(MeteoFiles, ReadsVersion2AndKeySetRules)
{
    auto list = newList();
    bool added = false;
    ASSERT_TRUE(list->loadFromIniFile(write(QStringLiteral("a.CLM"), v2Station), nullptr, added));
    EXPECT_TRUE(added);
    ASSERT_EQ(list->count(), 1);
    const TMeteo *m = list->GetMeteoById(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->station(), QStringLiteral("Genève"));
    EXPECT_EQ(m->Country(), QStringLiteral("CH")); // empty country in a station file
    EXPECT_EQ(m->ClimRegion(), QStringLiteral("C"));
    EXPECT_EQ(m->Altitude(), 420);
    EXPECT_EQ(m->Latitude(), 1e6);
    EXPECT_EQ(m->Data().Te_Mth[8], 18.5);
    // Files of this kind hold twelve values for months 1 to 12, so place 0 stays at 0.
    EXPECT_EQ(m->Data().Te_Mth[0], 0);
    EXPECT_EQ(m->Data().HumTeMin, -6);  // from the design minimum
    EXPECT_EQ(m->Data().HumTeMin2, -6); // from HumTeMin
    // With no humidity temperatures in the file, the monthly air temperatures are used for them.
    EXPECT_EQ(m->Data().HumTeMth, m->Data().Te_Mth);
    EXPECT_EQ(m->Data().HumRelHum[12], 0.84);
    EXPECT_EQ(m->Filename(), mainDir() + QStringLiteral("a.CLM"));
    EXPECT_EQ(list->countries(), QStringList{QStringLiteral("CH")});

    // Same file again: same data, nothing added, still fine.
    EXPECT_TRUE(list->loadFromIniFile(mainDir() + QStringLiteral("a.CLM"), nullptr, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(list->count(), 1);

    // Same id with other temperatures: refused, the first one stays.
    QString other = v2Station;
    // A single differing value is enough to make it another climate under the same id.
    other.replace(QStringLiteral("Te min=-6"), QStringLiteral("Te min=-7"));
    EXPECT_FALSE(list->loadFromIniFile(write(QStringLiteral("b.CLM"), other), nullptr, added));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->GetMeteo(0)->Data().Te_min, -6);
}

TEST_F(MeteoFiles, BadSeriesAndBadHumidity)
{
    // A1 has eleven temperatures and an unreadable radiation value; A2 and A3 have unreadable
    // humidity entries. The first kind of error costs the series, the second the whole station.
    const QString text = QStringLiteral(
        "[*version*]\r\nversion=2\r\n"
        "[A1]\r\nName=Eleven\r\nTe min=-5\r\nTe Mth=1,2,3,4,5,6,7,8,9,10,11\r\nGS "
        "Mth=1,2,3,4,5,6,7,8,9,x,11,12\r\n"
        "[A2]\r\nName=BadHum\r\nTe Mth=1,2,3,4,5,6,7,8,9,10,11,12\r\nHumTeMin=cold\r\n"
        "[A3]\r\nName=BadHumList\r\nTe Mth=1,2,3,4,5,6,7,8,9,10,11,12\r\nHumRelHum=0.5,abc\r\n");
    auto list = newList();
    QStringList comments;
    bool added = false;
    const QString file = write(QStringLiteral("bad.CLM"), text);
    // False although a station was listed: the result reports that something in the file was
    // refused, not that nothing was read.
    EXPECT_FALSE(list->loadFromIniFile(file, &comments, added));
    ASSERT_EQ(list->count(), 1);
    const TMeteo *m = list->GetMeteo(0);
    for (int i = 0; i <= 12; ++i) {
        // A faulty series is dropped as a whole. Its readable values are not kept, since they
        // could end up in the wrong months.
        EXPECT_EQ(m->Data().Te_Mth[size_t(i)], 0);
        EXPECT_EQ(m->Data().GS_Mth[size_t(i)], 0);
        EXPECT_EQ(m->Data().HumRelHum[size_t(i)], -1); // missing: unknown
    }
    // One comment each for A2 and A3; the dropped series of A1 are not reported.
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments[0], QStringLiteral("Erreur de donnée sur le fichier \"") + file +
                               QStringLiteral("\" pour l'élément A2"));

    // Unknown humidities are not written back.
    QStringList pairs;
    m->WriteValues(pairs, TMeteoKeySet::CLM);
    EXPECT_FALSE(pairs.join(u'\n').contains(QStringLiteral("HumRelHum")));
    // A radiation series of zeros is left out as well, so the file does not claim measured zeros.
    EXPECT_FALSE(pairs.join(u'\n').contains(QStringLiteral("GS Mth")));
}

TEST_F(MeteoFiles, UnreadableVersionIsReported)
{
    auto list = newList();
    QStringList comments;
    bool added = false;
    const QString file =
        write(QStringLiteral("v.CLM"), QStringLiteral("[*version*]\r\nversion=two\r\n[x]\r\nid=1\r\n"));
    EXPECT_FALSE(list->loadFromIniFile(file, &comments, added));
    ASSERT_EQ(comments.size(), 1);
    // Compares the beginning only, as the text after the colon depends on the conversion error.
    EXPECT_TRUE(comments[0].startsWith(QStringLiteral("Erreur grave de lecture sur le fichier \"") + file +
                                       QStringLiteral("\" : ")));
}

TEST_F(MeteoFiles, Version1IsRewrittenWithEveryStation)
{
    auto list = newList();
    bool added = false;
    // A station already listed from another file...
    ASSERT_TRUE(list->loadFromIniFile(write(QStringLiteral("a.CLM"), v2Station), nullptr, added));

    // In version 1 the section name is the station's name. The three cases are a station without
    // id whose climate is already listed, one with its own id, and one with neither.
    const QString v1 =
        QStringLiteral("[Genève]\r\nTe min=-6\r\nTe Mth=0.5,1.5,5,9,13,17,19,18.5,15,10,5,1.5\r\n"
                       "GH Mth=30,50,90,130,160,170,180,150,110,60,30,25\r\n"
                       "HumRelHum=0.8,0.78,0.72,0.7,0.71,0.7,0.68,0.7,0.75,0.8,0.82,0.84\r\n"
                       "[Zürich]\r\nid=99999999-2222-3333-4444-555555555555\r\nPays=CH\r\nTe min=-8\r\n"
                       "Te Mth=-1,0.5,4,8,12,16,18,17.5,14,9,4,0\r\n"
                       "[Bern]\r\nTe min=-9\r\nTe Mth=-1.5,0,3.5,7.5,11.5,15,17.5,17,13.5,8.5,3.5,-0.5\r\n");
    const QString file = write(QStringLiteral("old.CLM"), v1);
    EXPECT_TRUE(list->loadFromIniFile(file, nullptr, added));
    EXPECT_TRUE(added);
    // One listed before plus three read, less the duplicate. It matches although the old file
    // gives no reference, region or altitude.
    EXPECT_EQ(list->count(), 3); // Genève duplicates the listed one
    // The user's original is kept beside the file before it is rewritten.
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".old")));

    TMemIniFileEx ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("*version*"), QStringLiteral("version"), {}),
              QStringLiteral("2"));
    const QStringList sections = ini.Sections();
    // The version section and three stations. The duplicate is written too, though it was not
    // added to the list.
    EXPECT_EQ(sections.size(), 4);
    // The duplicate keeps its place in the user's file, under the listed id.
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("11111111-2222-3333-4444-555555555555"), QStringLiteral("Name"), {}),
        QStringLiteral("Genève"));
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("99999999-2222-3333-4444-555555555555"), QStringLiteral("Name"), {}),
        QStringLiteral("Zürich"));
    const TMeteo *bern = list->GetMeteo(list->IndexOfStationName(QStringLiteral("bern")));
    ASSERT_NE(bern, nullptr);
    // Bern had no id and got a new one, which is also its section name in the rewritten file.
    EXPECT_EQ(bern->MeteoId().size(), 36);
    EXPECT_EQ(ini.ReadString(bern->MeteoId(), QStringLiteral("Te min"), {}), QStringLiteral("-9"));

    // Reading the rewritten file again changes nothing.
    const QString before = ReadTextFile(file);
    EXPECT_TRUE(list->loadFromIniFile(file, nullptr, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(list->count(), 3);
    // Compares the whole text: a file already at version 2 must not be rewritten, or ids and
    // backups would change at each start.
    EXPECT_EQ(ReadTextFile(file), before);

    // A fresh start reads the same three stations.
    auto fresh = newList();
    // a.CLM comes first again, so Genève is met a second time under the same id and counted once.
    EXPECT_TRUE(fresh->loadFromIniFile(mainDir() + QStringLiteral("a.CLM"), nullptr, added));
    EXPECT_TRUE(fresh->loadFromIniFile(file, nullptr, added));
    EXPECT_EQ(fresh->count(), 3);
}

TEST_F(MeteoFiles, WriteValuesOfBothKeySets)
{
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("ID-1"), QStringLiteral("Lausanne")));
    QStringList clm, project;
    m->WriteValues(clm, TMeteoKeySet::CLM);
    m->WriteValues(project, TMeteoKeySet::Project);
    const QChar bar(0x00A6);
    EXPECT_EQ(clm.first(), QStringLiteral("Name=Lausanne"));
    // The same field has the key "Region" in station files and "Région" in project files. Mixing
    // them up would lose the value on reading.
    EXPECT_TRUE(clm.contains(QStringLiteral("Région climatique=C")) == false);
    EXPECT_TRUE(clm.contains(QStringLiteral("Region climatique=C")));
    EXPECT_TRUE(clm.contains(QStringLiteral("Référence=SIA 2028") + bar + QStringLiteral("2010") + bar +
                             QStringLiteral("2") + bar + QStringLiteral("1")));
    // Twelve values here, but thirteen in the project form, which also writes place 0.
    EXPECT_TRUE(clm.contains(QStringLiteral("Te Mth=0.75,2.5,4.25,6,7.75,9.5,11.25,13,14.75,16.5,18.25,20")));
    EXPECT_TRUE(
        project.contains(QStringLiteral("Te_Mth=0,0.75,2.5,4.25,6,7.75,9.5,11.25,13,14.75,16.5,18.25,20")));
    // This series has twelve values even in the project form, so the length depends on the key and
    // not just on the key set.
    EXPECT_TRUE(project.contains(QStringLiteral("HumTeMth=1,2.5,4,5.5,7,8.5,10,11.5,13,14.5,16,17.5")));
    EXPECT_EQ(project[0], QStringLiteral("Station=Lausanne"));
    EXPECT_EQ(project[1], QStringLiteral("id=ID-1"));
    EXPECT_TRUE(project.contains(QStringLiteral("Région climatique=C")));
    EXPECT_TRUE(project.contains(QStringLiteral("HumTeMin2=-11")));
    EXPECT_FALSE(project.join(u'\n').contains(QStringLiteral("Level")));

    // Each set reads back what it wrote.
    for (TMeteoKeySet set : {TMeteoKeySet::CLM, TMeteoKeySet::Project}) {
        QStringList pairs;
        m->WriteValues(pairs, set);
        TMeteo back;
        back.ReadValues(pairs, set);
        EXPECT_EQ(back.Data(), m->Data());
        EXPECT_EQ(back.MReference(), m->MReference());
        EXPECT_EQ(back.HumReference(), m->HumReference());
        EXPECT_EQ(back.Altitude(), 455);
        EXPECT_EQ(back.ClimRegion(), QStringLiteral("C"));
    }
}

TEST_F(MeteoFiles, AddUpdateDeleteThroughCustomFile)
{
    auto list = newList();
    // Made for this list and with -1 as the last argument, unlike the stations built elsewhere;
    // these are the ones saved in custom.CLM.
    TMeteo *a = makeStation(QStringLiteral("A-ID"), QStringLiteral("Zermatt"), 0, list.get(), -1);
    TMeteo *b = makeStation(QStringLiteral("B-ID"), QStringLiteral("aarau"), 1, list.get(), -1);
    ASSERT_TRUE(list->AddMeteo(a));
    ASSERT_TRUE(list->AddMeteo(b));
    EXPECT_FALSE(list->AddMeteo(a)); // already in
    EXPECT_FALSE(list->AddMeteo(nullptr));
    // Held by a unique_ptr because a refused station stays with the caller. One that is accepted
    // belongs to the list.
    std::unique_ptr<TMeteo> dup(makeStation(QStringLiteral("a-id"), QStringLiteral("Other")));
    EXPECT_FALSE(list->AddMeteo(dup.get())); // id listed, case ignored
    EXPECT_EQ(list->GetMeteo(0), b);         // sorted by name, case ignored

    const QString custom = custDir() + QStringLiteral("custom.CLM");
    ASSERT_TRUE(QFile::exists(custom));
    {
        TMemIniFileEx ini(custom);
        EXPECT_EQ(ini.ReadString(QStringLiteral("*version*"), QStringLiteral("version"), {}),
                  QStringLiteral("2"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("A-ID"), QStringLiteral("Name"), {}),
                  QStringLiteral("Zermatt"));
    }

    // The id is kept (last argument false), so the update finds the section A-ID and changes its
    // name in place.
    a->SetInfos(QStringLiteral("Zermatt-Dorf"), QStringLiteral("CH"), {}, {}, {}, 1, false);
    EXPECT_TRUE(list->UpdateMeteo(a));
    // Not in the list itself; sharing an id with a listed station is not enough.
    EXPECT_FALSE(list->UpdateMeteo(dup.get()));
    {
        TMemIniFileEx ini(custom);
        EXPECT_EQ(ini.ReadString(QStringLiteral("A-ID"), QStringLiteral("Name"), {}),
                  QStringLiteral("Zermatt-Dorf"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("A-ID"), QStringLiteral("Level"), {}), QStringLiteral("1"));
    }

    // A fresh list reads the user's stations back.
    auto fresh = newList();
    bool added = false;
    ASSERT_TRUE(fresh->loadFromIniFile(custom, nullptr, added));
    ASSERT_EQ(fresh->count(), 2);
    // Puts aarau at 0 and Zermatt-Dorf at 1, which the next checks rely on.
    fresh->sort();
    EXPECT_EQ(fresh->GetMeteo(1)->station(), QStringLiteral("Zermatt-Dorf"));
    EXPECT_EQ(fresh->GetMeteo(1)->Data(), a->Data());

    EXPECT_TRUE(list->DeleteMeteo(a));
    EXPECT_FALSE(list->DeleteMeteo(dup.get()));
    EXPECT_EQ(list->count(), 1);
    // The file is backed up before a station is taken out of it.
    EXPECT_TRUE(QFile::exists(custom + QStringLiteral(".old")));
    EXPECT_TRUE(list->DeleteMeteo(b));
    EXPECT_FALSE(QFile::exists(custom)); // only the version section was left
}

TEST_F(MeteoFiles, CustomFileFoundWhateverItsCase)
{
    // The user's file exists under another spelling. The station must go into it and not into a
    // second file beside it.
    SaveTextToFile(custDir() + QStringLiteral("CUSTOM.clm"), QStringLiteral("[*version*]\r\nversion=2\r\n"));
    auto list = newList();
    ASSERT_TRUE(
        list->AddMeteo(makeStation(QStringLiteral("A-ID"), QStringLiteral("Sion"), 0, list.get(), -1)));
    // Holds only on a file system that tells upper from lower case; elsewhere both names mean the
    // same file.
    EXPECT_FALSE(QFile::exists(custDir() + QStringLiteral("custom.CLM")));
    TMemIniFileEx ini(custDir() + QStringLiteral("CUSTOM.clm"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A-ID"), QStringLiteral("Name"), {}), QStringLiteral("Sion"));

    // Each directory is matched without regard to case, and the ".." step is resolved.
    EXPECT_EQ(ResolvePathIgnoringCase(tmp.path() + QStringLiteral("/MAIN/../Cust/custom.CLM")),
              QDir::cleanPath(tmp.path() + QStringLiteral("/cust/CUSTOM.clm")));
    // The last part does not exist, so it keeps the spelling given while the directories are
    // corrected.
    EXPECT_EQ(ResolvePathIgnoringCase(tmp.path() + QStringLiteral("/Main/new.CLM")),
              tmp.path() + QStringLiteral("/main/new.CLM"));
}

// ---------------------------------------------------------------------------
// Project file block

namespace
{

// Turns a list of lines into the reader the project loader expects: each call hands out the next
// line, and false means the end.
TMeteoReadLine linesOf(QStringList lines)
{
    // Shared, because the reader may be copied. The copies must go on from the same line and not
    // each start again.
    auto remaining = std::make_shared<QStringList>(std::move(lines));
    return [remaining](QString &line) {
        if (remaining->isEmpty())
            return false;
        line = remaining->takeFirst();
        return true;
    };
}

} // namespace

TEST_F(MeteoFiles, ProjectBlockRoundTripAndCustomFile)
{
    auto list = newList();
    std::unique_ptr<TMeteo> m(
        makeStation(QStringLiteral("ABCDEF00-2222-3333-4444-555555555555"), QStringLiteral("Fribourg")));
    QStringList lines;
    m->SaveToProjectFile(lines, QStringLiteral("  "));
    // Four blanks: the indent of two passed in plus two of the block's own.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("    Station=Fribourg")));
    // SaveToProjectFile does not write the closing line, so it is added here. Its indent and case
    // do not matter.
    lines.append(QStringLiteral("  END"));
    lines.append(QStringLiteral("after"));

    TMeteo *read = list->loadFromProjectFile(linesOf(lines));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MeteoId(), m->MeteoId());
    EXPECT_EQ(read->Data(), m->Data());
    EXPECT_EQ(list->count(), 1);
    // Neither listed nor protected: kept in the user's file with its id.
    TMemIniFileEx ini(custDir() + QStringLiteral("custom.CLM"));
    EXPECT_EQ(ini.ReadString(m->MeteoId(), QStringLiteral("Name"), {}), QStringLiteral("Fribourg"));

    // Read again: the listed station is returned.
    EXPECT_EQ(list->loadFromProjectFile(linesOf(lines)), read);
    EXPECT_EQ(list->count(), 1);
}

TEST_F(MeteoFiles, ProtectedUnknownStationFallsBackToDefault)
{
    auto list = newList();
    TMeteo def;
    host.defaultMeteo = &def;
    std::unique_ptr<TMeteo> m(makeStation(QStringLiteral("ID-X"), QStringLiteral("Basel")));
    // Same id and name, but with the RT2005 reference, which makes the station protected when it
    // is saved.
    TMeteo locked = *m;
    locked.UpdateWithNewData(m->MeteoId(), {}, m->station(), {}, {}, {}, {}, 1e6, 1e6, 1e6, 0, false, {},
                             MakeMetReference(QStringLiteral("RT2005"), {}, 0, 0), {});
    QStringList lines;
    locked.SaveToProjectFile(lines, QString());
    // A protected station is saved by id, name and reference, without its climate. It cannot be
    // rebuilt from the project and has to be found in the list.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("  id=ID-X"), QStringLiteral("  Station=Basel"),
                                  QStringLiteral("  Référence=RT2005"), QStringLiteral("  protected=1")}));
    lines.append(QStringLiteral("end"));
    // With no match in the list the host's default is returned, and the user is warned once.
    EXPECT_EQ(list->loadFromProjectFile(linesOf(lines)), &def);
    ASSERT_EQ(host.warnings.size(), 1);
    EXPECT_EQ(host.warnings[0], QStringLiteral("Le climat \"Basel (RT2005)\"\r\nn'a pas pu être retrouvé."));
    EXPECT_EQ(list->count(), 0);

    // No station name: nothing.
    EXPECT_EQ(list->loadFromProjectFile(linesOf({QStringLiteral("id=1"), QStringLiteral("END")})), nullptr);
    // No id: looked up by name.
    ASSERT_TRUE(list->AddMeteo(m.release()));
    EXPECT_EQ(
        list->loadFromProjectFile(linesOf({QStringLiteral("  station = basel "), QStringLiteral("END")})),
        list->GetMeteo(0));
}

TEST_F(MeteoFiles, CsvImport)
{
    // Seventeen fixed fields, then seven series of twelve values, 101 in all. The empty field is
    // the longitude.
    QStringList fields = {QStringLiteral("Bulle"), QStringLiteral("CH"),   QStringLiteral("FR"),
                          QStringLiteral("Own"),   QStringLiteral("sub"),  QStringLiteral("3"),
                          QStringLiteral("BUL"),   QStringLiteral("46.6"), QStringLiteral(""),
                          QStringLiteral("770"),   QStringLiteral("D"),    QStringLiteral("pré-alpes"),
                          QStringLiteral("-10"),   QStringLiteral("-12"),  QStringLiteral("0"),
                          QStringLiteral("0"),     QStringLiteral("7.5")};
    // Each value tells its place: 10 x series + month, so 52 is month 2 of series 5. The last
    // series is a vapour content, 5 + 0.25 x month.
    for (int series = 0; series < 7; ++series)
        for (int i = 1; i <= 12; ++i)
            fields.append(QString::number(series == 6 ? 5 + 0.25 * i : 10 * series + i));
    const QString good = fields.join(u';');
    const QString file =
        write(QStringLiteral("import.csv"),
              QStringLiteral("header\r\n") + good + QStringLiteral("\r\nbroken;line\r\n") + good);
    auto list = newList();
    list->LoadFromCSV(file);
    ASSERT_EQ(list->count(), 1); // stops at the line that does not read
    const TMeteo *m = list->GetMeteo(0);
    EXPECT_EQ(m->station(), QStringLiteral("Bulle"));
    EXPECT_EQ(m->MReference().Version, 3);
    // The file has one reference, which is used for the humidity data too.
    EXPECT_EQ(m->HumReference(), m->MReference());
    EXPECT_EQ(m->Longitude(), 1e6);
    EXPECT_EQ(m->Altitude(), 770);
    EXPECT_EQ(m->Data().Te_Mth[2], 2);
    EXPECT_EQ(m->Data().GH_Mth[2], 12);
    EXPECT_EQ(m->Data().GE_Mth[2], 22);
    EXPECT_EQ(m->Data().GN_Mth[2], 52);
    EXPECT_EQ(m->Data().HumTeMin, -10);
    EXPECT_EQ(m->Data().HumTeMin2, -12);
    // Vapour content 5.5 for month 2 is divided by 1000 and turned into a relative humidity at
    // that month's 2 °C.
    EXPECT_NEAR(m->Data().HumRelHum[2], RelativeHumidityFromVapourDensity(true, 2, 5.5 / 1000), 1e-12);
    // Imported stations are listed but not saved to the user's file.
    EXPECT_FALSE(QFile::exists(custDir() + QStringLiteral("custom.CLM")));
}

TEST(MeteoSampleStations, ShippedFileLoadsWithTheDefaultStation)
{
    TMeteoList list(AppDataPath("CLM"), AppDataPath("CLM"));
    // Finds the file whatever the case of its name on disk.
    const QString file = ResolvePathIgnoringCase(AppDataPath("CLM/stations.CLM"));
    QStringList comments;
    bool added = false;
    ASSERT_TRUE(list.loadFromIniFile(file, &comments, added)) << comments.join(u'\n').toStdString();
    EXPECT_TRUE(comments.isEmpty());
    EXPECT_GE(list.count(), 5);
    const TMeteo *def = list.GetMeteoById(QString::fromLatin1(DefaultMeteoId));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->station(), QStringLiteral("Zürich"));
    for (int i = 0; i < list.count(); ++i) {
        const TMeteo *m = list.GetMeteo(i);
        SCOPED_TRACE(m->station().toStdString());
        // Rules out 1e6, the mark of an altitude that was not given.
        EXPECT_LT(m->Altitude(), 100000);
        EXPECT_LT(m->Data().Te_min, m->Tem());
        EXPECT_GT(m->GetGTot(), 2000);
        for (int k = 1; k <= 12; ++k) {
            // The bounds catch both the -1 of an unknown humidity and values given in percent
            // instead of fractions.
            EXPECT_GT(m->Data().HumRelHum[size_t(k)], 0.5);
            EXPECT_LT(m->Data().HumRelHum[size_t(k)], 1);
        }
    }
}
