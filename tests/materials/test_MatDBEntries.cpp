/*
 * Exercises whole material entries: they are loaded from two fixture files, queried by country and
 * language, compared, and written out as XML, binary, normalized text and CSV. Most cases start
 * from LoadFixture, pick an entry by its position and cast it to its concrete kind, so the order
 * of entries inside the fixtures is part of what is tested. Information records and layers are
 * reached through their entry and are used only while the list that holds it is alive. The
 * round-trip cases feed written output back into the loaders and compare texts rather than
 * objects. Each case loads its own entries, so changes made to them do not reach another case.
 */
#include "MatDBTestUtils.h"

#include "common/GuidUtils.h"
#include "meImpacts/LCANorms.h"

#include <QDate>

#include <gtest/gtest.h>

namespace
{
// Turns a date into a day count from 30 December 1899, so 31 December 1899 gives 1 and 1 January
// 1900 gives 2. The sale limit passed to addcountry uses this scale.
double serialOf(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// The cast gives null when entry i is of another kind, and the index is not checked here. The
// pointer is borrowed from the list, so it must not outlive it.
template <class T> T *as(const TEntries &e, int i)
{
    return dynamic_cast<T *>(e[size_t(i)].get());
}
} // namespace

TEST(MatDBEntries, FixtureLoadsEveryKind)
{
    // The positions 0, 12 and 13 used below and in later cases depend on the order in this
    // fixture; inserting an entry before them shifts every one of those indices.
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    ASSERT_EQ(e.size(), 15u);
    EXPECT_EQ(e[0]->MaterialType(), TMDBMaterialType::mdbmatTypeSimple);
    EXPECT_EQ(e[12]->MaterialType(), TMDBMaterialType::mdbmatTypeBTK);
    EXPECT_EQ(e[13]->MaterialType(), TMDBMaterialType::mdbmatTypeConstruction);

    auto *ins = as<TSimpleMaterialDB>(e, 0);
    ASSERT_EQ(ins->LayerCount(), 2);
    EXPECT_EQ(ins->information()->groupkind(), TMaterialsDBGroupKind::mdbGrpInsulation);
    // CH has its own German name and gets it. FR has none in German, so the lookup falls back to
    // the name given for the language alone.
    EXPECT_EQ(ins->GetDisplayName(QStringLiteral("CH"), QStringLiteral("de")),
              QStringLiteral("INS Dämmplatte CH"));
    EXPECT_EQ(ins->GetDisplayName(QStringLiteral("FR"), QStringLiteral("de")), QStringLiteral("INS Dämmung"));
    // The country record without a name comes first.
    EXPECT_EQ(ins->information()->country(0)->name, QString());
    EXPECT_EQ(ins->information()->country(1)->name, QStringLiteral("CH"));

    TOMatdb_layer *l1 = ins->GetLayer(0);
    // Each country asks for its own value: CH gets 0.036 while DE gets 0.035 from the same layer,
    // so a lookup that ignored the country would fail one of the two lines.
    EXPECT_DOUBLE_EQ(l1->GetThermalInfo(QStringLiteral("CH"))->lambda_value, 0.036);
    EXPECT_DOUBLE_EQ(l1->GetThermalInfo(QStringLiteral("DE"))->lambda_value, 0.035);
    EXPECT_EQ(l1->GetSecurityInfo(QString())->FireComb, QStringLiteral("5"));
    EXPECT_EQ(l1->GetSecurityInfo(QString())->FireSmoke, QStringLiteral("2"));
    EXPECT_EQ(l1->GetSecurityInfo(QString())->FireResis, QStringLiteral("B"));
    EXPECT_EQ(l1->GetSecurityInfo(QString())->Baustoffklasse, QStringLiteral("B1"));
    // lca members have no country: they load in reverse document order.
    ASSERT_EQ(l1->lca.count(), 3);
    EXPECT_EQ(l1->lca.item<TOMatdb_lca>(0)->database, TLCADataBase::dbLux);
    EXPECT_EQ(l1->GetLuxInsulation(), QStringLiteral("I1"));
    // The code table tells three states apart: a code in braces for a usable version, "-" for a
    // version that is disabled, and an empty string where the layer has nothing for that version.
    const TLCADataVersionLCACode codes = l1->GetLCACodes();
    EXPECT_EQ(codes[TLCADataVersion::datKBOB2016], QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000016}"));
    EXPECT_EQ(codes[TLCADataVersion::datKBOB2022], QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000022}"));
    EXPECT_EQ(codes[TLCADataVersion::datKBOB2022v62], QStringLiteral("-"));
    EXPECT_EQ(codes[TLCADataVersion::datOko2016], QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000016}"));
    EXPECT_EQ(codes[TLCADataVersion::datLux2016], QString());

    auto *btk = as<TBTKMaterialDB>(e, 12);
    EXPECT_EQ(btk->subtypeCount(), 2);
    // The path names a member record and then its property. With the last argument false there is
    // no falling back to defaults, so the 42 must come from a record that applies to CH itself.
    EXPECT_EQ(btk->GetVariation(0)->GetValueOf(QStringLiteral("CH"), QStringLiteral("de"),
                                               QStringLiteral("acoustic.RwMesured"), false),
              QVariant(42.0));
    TA2String pairs;
    btk->GetVariation(0)->GetLangSpecificStrValuesOf(QStringLiteral("CH"),
                                                     QStringLiteral("acoustic.ExplainAcoustic"), pairs);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].second, QStringLiteral("Prüfbericht"));
    auto *wall = as<TConstructionMaterialDB>(e, 13);
    EXPECT_TRUE(wall->construction()->Construction.startsWith(QStringLiteral("002[name=Test:")));
    EXPECT_EQ(wall->construction()->source, QStringLiteral("fixture"));
}

namespace
{
// The 4 is the format version handed to the loader, so none of the conversions for old forms is
// wanted here. The document is destroyed on return, which means the entries must own everything
// they took from it.
TEntries reload(const QString &xml)
{
    XmlDocument doc;
    doc.loadFromString(xml);
    return LoadEntries(doc.root(), 4);
}
} // namespace

// Members without a key load in reverse document order (lca records,
// country records without a name), and stored signatures depend on that:
// such siblings swap on every load, so the text comes back after two
// round trips. Everything else comes back after one.
TEST(MatDBEntries, FixtureRoundTrips)
{
    for (const char *file : {"testvendor.cel", "legacy_v1.cel"}) {
        SCOPED_TRACE(file);
        int ver = 0;
        TEntries first = LoadFixture(QLatin1String(file), &ver);
        // The first text is already in loaded order. If two lca records stand as A, B in it, the
        // second load holds B, A and the third A, B again, which is why the third is compared with
        // the first.
        const QString xml1 = EntriesToXml(first);
        TEntries second = reload(xml1);
        TEntries third = reload(EntriesToXml(second));
        EXPECT_EQ(EntriesToXml(third), xml1);
        EXPECT_EQ(EntriesNormalized(third), EntriesNormalized(first));
        // The entries without swapping siblings come back after one trip.
        for (size_t i = 1; i < first.size(); ++i) {
            if (file == QLatin1String("legacy_v1.cel") && i == 1)
                continue; // two lca records
            EXPECT_EQ(second[i]->GetNormalizedText(), first[i]->GetNormalizedText()) << i;
        }

        // The binary form keeps the order of siblings, so a single trip must already give the same
        // XML and the same normalized text, unlike the XML path above.
        TEntries fromBinary = EntriesFromBinary(EntriesToBinary(first));
        EXPECT_EQ(EntriesToXml(fromBinary), xml1);
        EXPECT_EQ(EntriesNormalized(fromBinary), EntriesNormalized(first));
    }
}

TEST(MatDBEntries, TruncatedBinaryRaises)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    QByteArray bytes = EntriesToBinary(e);
    // Cutting 7 bytes off the end leaves a valid start, so the reader gets going and has to notice
    // the missing tail while reading. It must raise instead of returning a shortened list.
    bytes.chop(7);
    EXPECT_THROW(EntriesFromBinary(bytes), EMatDBStreamError);
}

// Old files are converted while loading, so callers see just the current structure: flags on the
// information record, resistivity on the acoustic record, dated versions under an lca record and
// impact values on the lcia record.
TEST(MatDBEntries, LegacyFormsConvertOnLoad)
{
    TEntries e = LoadFixture(QStringLiteral("legacy_v1.cel"));
    ASSERT_EQ(e.size(), 3u);
    auto *oldTherm = as<TSimpleMaterialDB>(e, 0);
    // kinds/kind replaces every published property of the information record.
    EXPECT_EQ(oldTherm->information()->group, QStringLiteral("Masonry"));
    EXPECT_TRUE(oldTherm->information()->wall);
    EXPECT_FALSE(oldTherm->information()->floor); // "true" is not 1
    TOMatdb_layer *l = oldTherm->GetLayer(0);
    ASSERT_EQ(l->acoustic.count(), 1);
    // The country is checked as well as the value because a lookup can also answer with a fallback
    // record; this proves that the record really belongs to FR.
    EXPECT_EQ(l->GetAcousticInfo(QStringLiteral("FR"))->country, QStringLiteral("FR"));
    EXPECT_DOUBLE_EQ(l->GetAcousticInfo(QStringLiteral("FR"))->air_flow_resistivity, 15.5);
    ASSERT_EQ(l->lca.count(), 1);
    const TOMatdb_lca *kbob = l->GetLCAInfo(TLCADataBase::dbKBOB);
    ASSERT_NE(kbob, nullptr);
    // The single old code becomes two versions, 2011 and 2014, in that order. The order matters
    // because version(i) is read by position.
    ASSERT_EQ(kbob->versions.count(), 2);
    EXPECT_EQ(kbob->version(0)->id, QStringLiteral("2011"));
    EXPECT_EQ(kbob->version(1)->id, QStringLiteral("2014"));
    EXPECT_EQ(kbob->version(1)->code, QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000001}"));

    auto *oldLca = as<TSimpleMaterialDB>(e, 1);
    TOMatdb_layer *l2 = oldLca->GetLayer(0);
    ASSERT_EQ(l2->lca.count(), 2);
    // A database text that is not recognised becomes dbKBOB instead of failing the load, whereas
    // "DBLUX" shows that known names match regardless of case.
    EXPECT_EQ(l2->lca.item<TOMatdb_lca>(0)->database, TLCADataBase::dbKBOB); // unknown text
    EXPECT_EQ(l2->lca.item<TOMatdb_lca>(1)->database, TLCADataBase::dbLux);  // "DBLUX"
    const TOMatdb_lcia *lcia = l2->GetLCIAInfo();
    EXPECT_DOUBLE_EQ(lcia->NRE, 10);
    EXPECT_DOUBLE_EQ(lcia->GWP, 4.5); // given as CO2_Eq on the lca record
    EXPECT_DOUBLE_EQ(lcia->UBP, 300);
    // The value was moved, not copied: after the lcia record has received its 10, the lca record
    // must read 0, otherwise the same impact would be stored twice.
    EXPECT_DOUBLE_EQ(l2->GetLCAInfo(TLCADataBase::dbLux)->NRE, 0);

    auto *oldBtk = as<TBTKMaterialDB>(e, 2);
    ASSERT_NE(oldBtk, nullptr);
    EXPECT_FALSE(oldBtk->readonly);
    EXPECT_DOUBLE_EQ(oldBtk->GetVariation(0)->GetLCIAInfo()->NRE, 12.5);
    EXPECT_DOUBLE_EQ(oldBtk->GetVariation(0)->GetLCIAInfo()->GWP, 1.5);
}

TEST(MatDBEntries, InitNewAndValidity)
{
    TSimpleMaterialDB s;
    // initNew leaves a complete entry behind: a 36-character id without braces, one name without a
    // language, and one layer with an id of its own. That is why the validity check further down
    // has nothing to repair.
    s.initNew(QStringLiteral("Neu"), QStringLiteral("ACME"));
    EXPECT_EQ(s.id.size(), 36);
    EXPECT_EQ(s.company(), QStringLiteral("ACME"));
    ASSERT_EQ(s.information()->Names.count(), 1);
    EXPECT_EQ(s.information()->name(0)->text, QStringLiteral("Neu"));
    EXPECT_TRUE(s.information()->name(0)->lang.isEmpty());
    ASSERT_EQ(s.LayerCount(), 1);
    EXPECT_EQ(s.GetLayer(0)->id.size(), 36);
    EXPECT_NE(s.GetLayer(0)->id, s.id);
    EXPECT_EQ(s.subtypeCount(), 0);
    EXPECT_FALSE(s.CheckAndUpdateValidity());

    TBTKMaterialDB b;
    // An empty name adds no name record at all, rather than one with empty text, while the first
    // variation is still created.
    b.initNew(QString(), QString());
    EXPECT_EQ(b.subtypeCount(), 1);
    EXPECT_EQ(b.information()->Names.count(), 0);

    TSimpleMaterialDB bare;
    // The result tells whether something had to be changed, not whether the entry is valid. A bare
    // entry lacks an id and a layer, so the first call adds both and returns true; the second
    // finds them in place and returns false.
    EXPECT_TRUE(bare.CheckAndUpdateValidity());
    EXPECT_EQ(bare.LayerCount(), 1);
    EXPECT_EQ(bare.id.size(), 36);
    EXPECT_FALSE(bare.CheckAndUpdateValidity());
}

TEST(MatDBEntries, FindLayer)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    auto *ins = as<TSimpleMaterialDB>(e, 0);
    // Surrounding blanks and braces are dropped before ids are compared, so this finds the second
    // layer, index 1. An id that matches no layer gives -1.
    EXPECT_EQ(ins->FindLayerIndex(QStringLiteral(" {11000000-0000-0000-0000-000000000002} "), false), 1);
    EXPECT_EQ(ins->FindLayerIndex(QStringLiteral("11000000-0000-0000-0000-00000000000a"), false), -1);
    // The last argument decides whether aliases count. The same text is unknown as an id and finds
    // layer 1 once aliases are allowed.
    EXPECT_EQ(ins->FindLayerIndex(QStringLiteral("old123"), false), -1);
    EXPECT_EQ(ins->FindLayerIndex(QStringLiteral("old123"), true), 1);
    EXPECT_EQ(ins->FindLayer(QStringLiteral("ins-160"), true), nullptr); // aliases compare upper-cased
    // Thickness is looked up per country: 160 is found without a country, while 120 is known for
    // CH only and gives null when no country is passed.
    EXPECT_EQ(ins->FindLayerByThickness(160, QString()), ins->GetLayer(1));
    EXPECT_EQ(ins->FindLayerByThickness(120, QStringLiteral("CH")), ins->GetLayer(0));
    EXPECT_EQ(ins->FindLayerByThickness(120, QString()), nullptr);

    TSimpleMaterialDB upper;
    // Ids compare without regard to case, here a lower-case search against a stored upper-case id.
    // Deleting accepts braces too and reports whether a layer was removed, so the repeated call
    // returns false.
    upper.AddLayer()->id = QStringLiteral("ABCDEF00-0000-0000-0000-000000000001");
    EXPECT_NE(upper.FindLayer(QStringLiteral("abcdef00-0000-0000-0000-000000000001"), false), nullptr);
    EXPECT_TRUE(upper.DeleteLayer(QStringLiteral("{ABCDEF00-0000-0000-0000-000000000001}")));
    EXPECT_FALSE(upper.DeleteLayer(QStringLiteral("ABCDEF00-0000-0000-0000-000000000001")));
}

TEST(MatDBEntries, CountriesAndSelling)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    auto *ins = as<TSimpleMaterialDB>(e, 0);
    // The information record holds three country records, but the one without a name is not
    // counted. An index past the end gives an empty string instead of failing.
    EXPECT_EQ(ins->GetCountryCount(), 2);
    EXPECT_EQ(ins->GetCountry(0), QStringLiteral("CH"));
    EXPECT_EQ(ins->GetCountry(1), QStringLiteral("FR"));
    EXPECT_EQ(ins->GetCountry(2), QString());
    EXPECT_TRUE(ins->IsStillForSale(QStringLiteral("CH")));
    EXPECT_FALSE(ins->IsStillForSale(QStringLiteral("FR")));
    // A country without a record of its own has no end date and therefore counts as still for
    // sale.
    EXPECT_TRUE(ins->IsStillForSale(QStringLiteral("DE")));

    TSimpleMaterialDB none;
    // With no country records the entry reports one country with an empty name, so a loop over the
    // count still runs once.
    EXPECT_EQ(none.GetCountryCount(), 1);
    EXPECT_EQ(none.GetCountry(0), QString());
    EXPECT_TRUE(none.IsStillForSale(QStringLiteral("CH")));

    const QDate today = QDate::currentDate();
    const struct {
        // The limit is inclusive: yesterday ends the sale, today does not, and 0 means that no end
        // was given.
        double until;
        bool forSale;
    } rows[] = {{serialOf(today.addDays(-1)), false}, {serialOf(today), true}, {0, true}};
    for (const auto &r : rows) {
        TSimpleMaterialDB s;
        s.information()->addcountry(QStringLiteral("CH"), 0, r.until);
        EXPECT_EQ(s.IsStillForSale(QStringLiteral("CH")), r.forSale) << r.until;
    }
}

TEST(MatDBEntries, ImageLinkAndUrls)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    QString url, hash;
    // The outcome depends on the language: the image belongs to French, so asking for German
    // fails. A failed search also empties the url left over from the earlier call, so callers
    // cannot pick up a stale one.
    EXPECT_TRUE(e[0]->FindFirstImageURLAndHash(QStringLiteral("fr"), url, hash));
    EXPECT_EQ(url, QStringLiteral("http://example.invalid/ins.png"));
    EXPECT_TRUE(hash.endsWith(QStringLiteral(".png")));
    // The hash is 32 characters followed by the file extension, here ".png" with 4, so the result
    // can serve as a file name of 36 characters.
    EXPECT_EQ(hash.size(), 32 + 4);
    EXPECT_FALSE(e[0]->FindFirstImageURLAndHash(QStringLiteral("de"), url, hash));
    EXPECT_TRUE(url.isEmpty());

    auto *btk = as<TBTKMaterialDB>(e, 12);
    EXPECT_TRUE(btk->FindFirstImageURLAndHash(QStringLiteral("de"), url, hash));
    EXPECT_TRUE(hash.endsWith(QStringLiteral(".jpg")));
    QStringList urls;
    // Each hit is written as extension, equals sign and address in one string, so the extension
    // can be read without parsing the address. "*" accepts links of every language.
    btk->FindURLS(2, QStringLiteral("*"), &urls);
    EXPECT_EQ(urls, QStringList{QStringLiteral(".jpg=http://example.invalid/windowsys.jpg")});
}

TEST(MatDBEntries, SameAs)
{
    TSimpleMaterialDB empty;
    // An entry with nothing to identify it does not even equal itself, so two blank entries are
    // never taken for the same material.
    EXPECT_FALSE(empty.SameAs(&empty, {}));

    TEntries a = LoadFixture(QStringLiteral("testvendor.cel"));
    TEntries b = LoadFixture(QStringLiteral("testvendor.cel"));
    // Layers with security and emission records compare by value, so a
    // project's copy of a library entry is recognised as the same entry.
    const TCheckOptions all =
        TCheckOptions::of({TCheckOption::chkOptID, TCheckOption::chkOptAllProps, TCheckOption::chkOptLCA});
    EXPECT_TRUE(as<TSimpleMaterialDB>(a, 0)->SameAs(as<TSimpleMaterialDB>(b, 0), all));
    // One changed emission value breaks equality under the full set of options, yet with no
    // options the entries still match, because such properties are then left out of the
    // comparison.
    as<TSimpleMaterialDB>(b, 0)->GetLayer(0)->GetEmissionInfo(QString())->TVOC = 11;
    EXPECT_FALSE(as<TSimpleMaterialDB>(a, 0)->SameAs(as<TSimpleMaterialDB>(b, 0), all));
    EXPECT_TRUE(as<TSimpleMaterialDB>(a, 0)->SameAs(as<TSimpleMaterialDB>(b, 0), {}));

    auto *w1 = as<TConstructionMaterialDB>(a, 13);
    auto *w2 = as<TConstructionMaterialDB>(b, 13);
    EXPECT_TRUE(w1->SameAs(w2, all));
    w2->construction()->source = QStringLiteral("other");
    EXPECT_FALSE(w1->SameAs(w2, all));
    // With chkOptID alone the changed source is ignored, since the ids still agree. A null
    // argument is a plain mismatch and must not be dereferenced.
    EXPECT_TRUE(w1->SameAs(w2, TCheckOptions::of({TCheckOption::chkOptID})));
    EXPECT_FALSE(w1->SameAs(nullptr, {}));
}

TEST(MatDBEntries, NormalizedTextOfConstructionEntry)
{
    TConstructionMaterialDB c;
    c.id = QStringLiteral("X");
    c.readonly = false;
    c.construction()->Construction = QStringLiteral("002[:60$0.1@L(I0r0f0d0t0|M0);]");
    c.construction()->DesignUsage = TMaterialsDBConsDesignUsage::consDesignForRoof;
    // Pins the exact property order, the empty wrapper for each member list and booleans written
    // as 0. DesignUsage stays empty in the text although it is set above. Any change here alters
    // the text for stored entries as well.
    const QString expected = QStringLiteral(
        "<material|+id=X|+readonly=0|+gbId=|+type=construction|"
        "<information|+group=|+wall=0|+roof=0|+floor=0|+door=0|+color=0|+BrushStyle=0|"
        "<names|>names|<labels|>labels|<countries|>countries|<explanations|>explanations|<webinfos|>webinfos|"
        "<companyrefs|>companyrefs|>information|"
        "<construction|+Construction=002[:60$0.1@L(I0r0f0d0t0|M0);]|+source=|+consref=|+DesignUsage=|>"
        "construction|"
        ">material|");
    EXPECT_EQ(Visible(c.GetNormalizedText()), expected);
}

TEST(MatDBEntries, GetValueOfPaths)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    EXPECT_EQ(e[0]->GetValueOf(QString(), QString(), QStringLiteral("id"), false).toString(),
              QStringLiteral("10000000-0000-0000-0000-000000000001"));
    // There is no Italian name for CH, so with defaults allowed the lookup settles for the name
    // that CH does have, even though its language is German.
    EXPECT_EQ(e[0]->GetValueOf(QStringLiteral("CH"), QStringLiteral("it"),
                               QStringLiteral("information.Name.text"), true)
                  .toString(),
              QStringLiteral("INS Dämmplatte CH"));
    EXPECT_EQ(e[0]->GetValueOf(QString(), QString(), QStringLiteral("information.group"), true).toString(),
              QStringLiteral("Insulation"));
    // Layers cannot be reached by a path from the entry. The answer is an invalid QVariant, which
    // callers can tell from an empty value.
    EXPECT_FALSE(e[0]->GetValueOf(QString(), QString(), QStringLiteral("layers.x"), true).isValid());
}

TEST(MatDBEntries, MaterialKinds)
{
    EXPECT_EQ(MaterialTypeFromName(QStringLiteral("BTK")), 1);
    // 255 stands for an unknown kind name. Going from number to class behaves differently: an
    // unknown number such as 7 gives the class of type 0 instead of an error.
    EXPECT_EQ(MaterialTypeFromName(QStringLiteral("brick")), 255);
    EXPECT_EQ(MaterialsDBClassOfType(2)()->getMaterialType(), 2);
    EXPECT_EQ(MaterialsDBClassOfType(7)()->getMaterialType(), 0);
}

TEST(MatDBEntries, MissingInformationRaises)
{
    XmlDocument doc;
    // The element is well formed and has an id but no information child, so the error comes from
    // loading the entry and not from parsing the text.
    doc.loadFromString(QStringLiteral("<material id=\"A\"/>"));
    TSimpleMaterialDB s;
    EXPECT_THROW(s.LoadFromXML(doc.root(), 4), EXmlError);
}

// The rows an entry writes, read back the way a CSV import groups them,
// give the same layers.
TEST(MatDBEntries, CSVRowsReadBack)
{
    TAStrings header = {QStringLiteral("id"),   QStringLiteral("reflayerorvar"), QStringLiteral("type"),
                        QStringLiteral("lang"), QStringLiteral("country"),       QStringLiteral("name")};
    // Each kind appends its own columns to the six shared ones, so a single header serves all
    // three. Cells are located by name through IndexOfColumn, because the positions depend on this
    // order of calls.
    TSimpleMaterialDB().AddCSVColumns(header);
    TBTKMaterialDB().AddCSVColumns(header);
    TConstructionMaterialDB().AddCSVColumns(header);
    EXPECT_EQ(IndexOfColumn(QStringLiteral("Construction"), header) >= 0, true);

    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    auto *ins = as<TSimpleMaterialDB>(e, 0);
    TAAStrings rows;
    ins->AddToCSV(header, rows, QString());
    // The rows start with the entry itself, whose type is written as a number, and end with those
    // of the second layer, numbered 2.
    EXPECT_EQ(rows[0][IndexOfColumn(QStringLiteral("type"), header)], QStringLiteral("0"));
    EXPECT_EQ(rows.last()[IndexOfColumn(QStringLiteral("reflayerorvar"), header)], QStringLiteral("2"));

    TSimpleMaterialDB back;
    // initNew creates an id, a layer and no name. Reading must replace that id and reuse that
    // layer, otherwise the checks below would find a foreign id or three layers.
    back.initNew(QString(), QStringLiteral("TestVendor"));
    for (const TAStrings &r : rows)
        back.ReadFromCSV(header, r, {});
    // Rows that carry a country also add a country record, so repeated records pile up while
    // reading and are removed once after the last row.
    back.RemoveDuplicates();
    EXPECT_EQ(back.id, ins->id);
    ASSERT_EQ(back.LayerCount(), 2);
    EXPECT_EQ(back.GetLayer(1)->GetGeometryInfo(QString())->thick, 160);
    EXPECT_EQ(back.GetLayer(0)->thermal.count(), 2);
    EXPECT_EQ(back.GetLayer(0)->GetThermalInfo(QStringLiteral("CH"))->GetNormalizedText(),
              ins->GetLayer(0)->GetThermalInfo(QStringLiteral("CH"))->GetNormalizedText());
    EXPECT_EQ(back.information()->Names.count(), 5);

    auto *wall = as<TConstructionMaterialDB>(e, 13);
    TAAStrings crows;
    wall->AddToCSV(header, crows, QString());
    TConstructionMaterialDB cback;
    for (const TAStrings &r : crows)
        cback.ReadFromCSV(header, r, {});
    EXPECT_EQ(cback.construction()->Construction, wall->construction()->Construction);
}
