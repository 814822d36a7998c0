// The stored filter text: comma text written and read back, name=value
// items, the value of a check list, and the material browser's state text.

#include "ui/materials/FilterStateText.h"
#include "ui/materials/MaterialFilter.h"

#include <gtest/gtest.h>

// Runs each row in both directions, so writer and reader have to agree. A blank, tab, comma or
// quote inside an item puts the whole item in quotes, and an inner quote is doubled: say "hi"
// becomes say ""hi"" within the outer pair.
TEST(FilterStateText, CommaTextQuotesWhatTheReaderWouldSplit)
{
    // The last two rows keep two similar cases apart: a list holding one empty item is written as
    // a pair of quotes, while a list without items is written as empty text.
    const struct {
        QStringList items;
        QString text;
    } rows[] = {
        {{QStringLiteral("Na=abc"), QStringLiteral("nfs=0")}, QStringLiteral("Na=abc,nfs=0")},
        {{QStringLiteral("Na=two words")}, QStringLiteral("\"Na=two words\"")},
        {{QStringLiteral("cy=a,b")}, QStringLiteral("\"cy=a,b\"")},
        {{QStringLiteral("Na=say \"hi\"")}, QStringLiteral("\"Na=say \"\"hi\"\"\"")},
        {{QStringLiteral("Na=tab\there")}, QStringLiteral("\"Na=tab\there\"")},
        {{QString()}, QStringLiteral("\"\"")},
        {{}, QString()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(CommaTextOf(r.items), r.text);
        EXPECT_EQ(CommaTextItems(r.text), r.items.isEmpty() ? QStringList() : r.items);
    }
}

TEST(FilterStateText, ReaderSplitsAtBlanksOutsideQuotesAndKeepsATrailingEmptyItem)
{
    EXPECT_EQ(CommaTextItems(QStringLiteral("a b,c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Blanks around an item are dropped, but the comma at the end still opens one more item. The
    // result has three entries, the last of them empty.
    EXPECT_EQ(CommaTextItems(QStringLiteral(" a , \"b c\" ,")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b c"), QString()}));

    // Names are matched without regard to case, so Tmi and tmi both find TMI. Na occurs twice and
    // the first value, x, wins over second. The quotes enclose name and value together and are
    // gone before the item is split at the equals sign.
    const TFilterStateReader reader(QStringLiteral("Na=x,\"ref=a b\",TMI=3,Na=second"));
    EXPECT_TRUE(reader.Has(QStringLiteral("Tmi")));
    EXPECT_EQ(reader.Value(QStringLiteral("tmi")), QStringLiteral("3"));
    EXPECT_EQ(reader.Value(QStringLiteral("Na")), QStringLiteral("x"));
    EXPECT_EQ(reader.Value(QStringLiteral("ref")), QStringLiteral("a b"));
    EXPECT_FALSE(reader.Has(QStringLiteral("cy")));
    // A missing name reads as empty text, so Has is what tells a missing item from one with an
    // empty value.
    EXPECT_EQ(reader.Value(QStringLiteral("cy")), QString());
}

TEST(FilterStateText, CheckListValueOnlyForSomeButNotAllAndEscaped)
{
    const QList<TCheckEntry> some = {{QStringLiteral("Fixture & Co"), true},
                                     {QStringLiteral("A,B|C"), true},
                                     {QStringLiteral("Other"), false}};
    const QString value = CheckedItemsText(some);
    // The bar joins the checked items, so a bar inside a name must be escaped, as are blanks and
    // commas, at which comma text splits. "A,B|C" becomes A%x2CB%x7CC, while the ampersand stays
    // as it is.
    EXPECT_EQ(value, QStringLiteral("Fixture%x20&%x20Co|A%x2CB%x7CC"));
    EXPECT_EQ(CheckedItemsFromText(value),
              (QStringList{QStringLiteral("Fixture & Co"), QStringLiteral("A,B|C")}));

    // All checked and none checked both give empty text, since neither narrows the choice. The
    // text alone therefore cannot tell which of the two it came from.
    QList<TCheckEntry> all = some;
    all[2].Checked = true;
    EXPECT_EQ(CheckedItemsText(all), QString());
    QList<TCheckEntry> none = some;
    none[0].Checked = none[1].Checked = false;
    EXPECT_EQ(CheckedItemsText(none), QString());
    EXPECT_TRUE(CheckedItemsFromText(QString()).isEmpty());
}

namespace
{

// Entry 0 is the undefined one, with an empty code; the codes follow from index 1, so index n
// stands for Codes[n - 1]. The numbers in checked must lie within the list, as they are used as
// indexes directly.
QList<TFireCheckEntry> FireList(TFireList which, std::initializer_list<int> checked)
{
    QList<TFireCheckEntry> list;
    list << TFireCheckEntry{QStringLiteral("indéfini"), false, true, QString()};
    for (const QString &code : FireListDef(which).Codes)
        list << TFireCheckEntry{QStringLiteral("Classe ") + code, false, false, code};
    for (int i : checked)
        list[i].Checked = true;
    return list;
}

} // namespace

TEST(FilterStateText, MaterialStateTextInItsOrder)
{
    // With nothing checked or entered, only the two flags are written, as nfs=0,lca=0.
    TMaterialFilterState defaults;
    defaults.FireRes = FireList(TFireList::Res, {});
    defaults.FireComb = FireList(TFireList::Comb, {});
    defaults.FireSmoke = FireList(TFireList::Smoke, {});
    defaults.FireReact = FireList(TFireList::React, {});
    defaults.References = {{QStringLiteral("Fixture & Co"), false}, {QStringLiteral("Custom"), false}};

    TMaterialFilterState full = defaults;
    // The blanks on both sides survive into the text, which is why the Na item is expected in
    // quotes.
    full.SearchText = QStringLiteral(" laine ");
    full.ThickMinMM = 20;
    full.ThickMaxMM = 100.5;
    full.LambdaBelow = 0.04;
    full.MuAbove = 2;
    full.UsageIndex = 3;
    full.References[0].Checked = true;
    // Checks the undefined entry and the fourth code. The undefined entry has no code, yet it is
    // written by its caption, ahead of the bar.
    full.FireComb = FireList(TFireList::Comb, {0, 4});
    full.FireSmoke = FireList(TFireList::Smoke, {0, 1, 2, 3});
    full.FireRes = FireList(TFireList::Res, {1});
    full.FireReact = FireList(TFireList::React, {2});
    full.GroupKind = 5;
    full.Country = QStringLiteral("CH");
    full.ShowNotForSale = true;
    full.LCAOnly = true;

    const struct {
        const char *name;
        TMaterialFilterState state;
        QString text;
    } rows[] = {
        {"defaults", defaults, QStringLiteral("nfs=0,lca=0")},
        {"everything", full,
         QStringLiteral("\"Na= laine \",Tmi=20,Tma=100.5,la=0.04,mu=2,Ki=3,ref=Fixture%x20&%x20Co,"
                        "fireComb=indéfini|Classe%x205_200C,fireRes=Classe%x20A1,grp=5,cy=CH,nfs=1,lca=1")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MaterialFilterStateText(r.state), r.text);
    }
    // Every smoke entry checked is no filter, and is not written either.
    EXPECT_FALSE(MaterialFilterStateText(full).contains(QLatin1String("fireSmoke")));
}
