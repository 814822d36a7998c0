// The glazing search: which rows the kind boxes, the supplier choice and the
// name filter leave, and what the dialog answers.

#include "materials/widgets/SearchGlazingDialog.h"

#include "materials/Glazings.h"

#include "common/MemTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Six glazings cover the three kind bits alone and in two combinations, and two of them have no
// supplier. gtest builds a new fixture for each test, so a change to the list in one test does not
// reach the next.
class SearchGlazing : public ::testing::Test
{
  protected:
    SearchGlazing() : list(QString(), QString(), nullptr, {}, {})
    {
        // name, kind bits, supplier
        Add("Double 4/16/4", glzTypeGlazing, QStringLiteral("Vitro SA"));
        Add("Triple 4/12/4/12/4", glzTypeGlazing, QStringLiteral("Glas AG"));
        Add("Aérogel", glzTypeTranslucentInsulation, QStringLiteral("Lumira"));
        // With two kind bits set, this row stays visible as long as one of its two boxes is
        // checked; the kind tests below depend on that.
        Add("Nid d'abeille", glzTypeTranslucentInsulation | glzTypeGlazing, QStringLiteral("L'Atelier"));
        Add("Capteur plan", glzTypeCollector, QString());
        Add("Capillaire", glzTypeTranslucentInsulation | glzTypeCollector, QString());
    }

    // Builds a glazing owned by a fresh unique name, which has to be set before AddObject because
    // it is passed there as the key.
    TGlazing *Add(const char *name, int bits, const QString &supplier)
    {
        auto *g = new TGlazing(&list);
        g->FUqName = TGlazing::GetNewUqName();
        // The same text goes into every slot of the display list, so the name read does not depend
        // on the language slot asked for.
        for (QString &n : g->FDisplayList)
            n = QString::fromUtf8(name);
        g->FData.Type_GLZ = bits;
        g->FData.Kie = 1.1;
        g->FSupplier = supplier;
        list.AddObject(g->FUqName, g);
        return g;
    }

    // Returns the first glazing with that name in slot 0, or nullptr when none has it. Both sides
    // are decoded from UTF-8, so accented names compare correctly.
    TGlazing *ByName(const char *name) const
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Glazing(i)->GetTranslatedName(0) == QString::fromUtf8(name))
                return list.Glazing(i);
        return nullptr;
    }

    // The names of the rows shown, in their order.
    static QStringList Rows(const TfmSearchGlazing &dlg)
    {
        QStringList names;
        // The rows are read from the dialog's table rather than its view; the tests expect this
        // count and order to follow the current filter and the sorting by name.
        for (int r = 0; r < dlg.ta__Glazings->RecordCount(); ++r)
            names << dlg.ta__Glazings->RecordAt(r).AsString(QStringLiteral("Name"));
        return names;
    }

    static QStringList Items(const QComboBox *cb)
    {
        QStringList items;
        for (int i = 0; i < cb->count(); ++i)
            items << cb->itemText(i);
        return items;
    }

    TGlazingList list;
};

TEST_F(SearchGlazing, KindOfTheCallerShowsOnlyItsGlazingsWithLockedBoxes)
{
    TfmSearchGlazing dlg;
    // A kind passed by the caller checks its own box and locks all three. The other tests pass 0,
    // which leaves the boxes free and all checked.
    dlg.Fill(list, nullptr, glzTypeGlazing);
    EXPECT_EQ(Rows(dlg), (QStringList{"Double 4/16/4", "Nid d'abeille", "Triple 4/12/4/12/4"}));
    EXPECT_TRUE(dlg.ck__GlazingsTGLZ1->isChecked());
    EXPECT_FALSE(dlg.ck__GlazingsTGLZ2->isChecked());
    EXPECT_FALSE(dlg.ck__GlazingsTGLZ4->isChecked());
    for (const QCheckBox *ck : {dlg.ck__GlazingsTGLZ1, dlg.ck__GlazingsTGLZ2, dlg.ck__GlazingsTGLZ4})
        EXPECT_FALSE(ck->isEnabled());
}

TEST_F(SearchGlazing, KindBoxesFilterRows)
{
    TfmSearchGlazing dlg;
    dlg.Fill(list, nullptr, 0);
    // Every box and every supplier: no filter at all, rows sorted by name.
    EXPECT_FALSE(dlg.ta__Glazings->Filtered());
    EXPECT_EQ(Rows(dlg), (QStringList{"Aérogel", "Capillaire", "Capteur plan", "Double 4/16/4",
                                      "Nid d'abeille", "Triple 4/12/4/12/4"}));

    // Without translucent insulations only the pure ones go.
    dlg.ck__GlazingsTGLZ2->click();
    EXPECT_EQ(Rows(dlg), (QStringList{"Capillaire", "Capteur plan", "Double 4/16/4", "Nid d'abeille",
                                      "Triple 4/12/4/12/4"}));
    dlg.ck__GlazingsTGLZ1->click();
    // Only the collector box is still checked. "Capillaire" stays through its second bit, while
    // "Nid d'abeille" has lost both of its kinds.
    EXPECT_EQ(Rows(dlg), (QStringList{"Capillaire", "Capteur plan"}));
    dlg.ck__GlazingsTGLZ4->click();
    EXPECT_TRUE(Rows(dlg).isEmpty()); // no kind checked, no row
}

TEST_F(SearchGlazing, SupplierChoiceAndItsFilter)
{
    TfmSearchGlazing dlg;
    dlg.Fill(list, nullptr, 0);
    // Item 0 stands for every supplier and item 1 for the glazings without one; the named
    // suppliers follow in alphabetical order.
    EXPECT_EQ(Items(dlg.cbFilter), (QStringList{"Tous les fournisseurs", "Fournisseur inconnu", "Glas AG",
                                                "L'Atelier", "Lumira", "Vitro SA"}));
    EXPECT_EQ(dlg.cbFilter->currentIndex(), 0);
    dlg.cbFilter->setCurrentIndex(1);
    dlg.ApplyFilter();
    EXPECT_EQ(Rows(dlg), (QStringList{"Capillaire", "Capteur plan"}));
    // A supplier with an apostrophe is plain text.
    dlg.cbFilter->setCurrentIndex(3);
    dlg.ApplyFilter();
    EXPECT_EQ(Rows(dlg), (QStringList{"Nid d'abeille"}));

    // Without glazings lacking a supplier the second item is the first
    // supplier, and it filters on that supplier.
    TfmSearchGlazing only;
    only.Fill(list, nullptr, glzTypeGlazing);
    EXPECT_EQ(Items(only.cbFilter),
              (QStringList{"Tous les fournisseurs", "Glas AG", "L'Atelier", "Vitro SA"}));
    // Index 1 is "Glas AG" here, whereas in the dialog above it meant the unknown supplier. The
    // meaning of an index thus depends on which rows were filled in.
    only.cbFilter->setCurrentIndex(1);
    only.ApplyFilter();
    EXPECT_EQ(Rows(only), (QStringList{"Triple 4/12/4/12/4"}));
}

TEST_F(SearchGlazing, NameFilterIsAWildcardPatternIgnoringCase)
{
    TfmSearchGlazing dlg;
    dlg.Fill(list, nullptr, 0);
    struct Case {
        const char *filter;
        QStringList rows;
    } cases[] = {
        {"d'a", {"Nid d'abeille"}},
        {"CAP", {"Capillaire", "Capteur plan"}},
        {"4/1", {"Double 4/16/4", "Triple 4/12/4/12/4"}},
        {"c*e", {"Capillaire", "Capteur plan"}},
        {"?4/1", {"Double 4/16/4", "Triple 4/12/4/12/4"}},
        {"zz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // Setting the text is enough to refilter, with no call of ApplyFilter. The pattern may
        // match anywhere in the name: "c*e" finds "Capteur plan" through its first word.
        dlg.edFilter->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(Rows(dlg), c.rows);
    }
    // The three parts together.
    dlg.edFilter->setText(QStringLiteral("a"));
    // The letter leaves "Aérogel", "Capillaire", "Capteur plan" and "Nid d'abeille"; unchecking
    // collectors drops "Capteur plan", and supplier 3, "L'Atelier", leaves one row.
    dlg.ck__GlazingsTGLZ4->click();
    dlg.cbFilter->setCurrentIndex(3);
    dlg.ApplyFilter();
    EXPECT_EQ(Rows(dlg), (QStringList{"Nid d'abeille"}));
}

// Runs the static search and acts on the dialog once it shows.
TGlazing *SearchWith(TGlazingList &list, TGlazing *src, const std::function<void(TfmSearchGlazing &)> &act)
{
    // The timer has to be queued before Search, which blocks in its modal loop; that loop then
    // runs the callback. The action is captured by reference, so it must run before Search
    // returns.
    QTimer::singleShot(0, [&act] {
        auto *dlg = qobject_cast<TfmSearchGlazing *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
    });
    return TfmSearchGlazing::Search(list, src, 0);
}

TEST_F(SearchGlazing, DoubleClickAnswersTheRowAndCancelAnswersNothing)
{
    TGlazing *triple = ByName("Triple 4/12/4/12/4");
    TGlazing *picked = SearchWith(list, triple, [](TfmSearchGlazing &dlg) {
        // The caller's glazing is the current row.
        EXPECT_EQ(dlg.CurrentGlazing()->GetTranslatedName(0), QStringLiteral("Triple 4/12/4/12/4"));
        // Row 1 in the order by name, after "Aérogel". The cell is made current first, then the
        // signal is emitted directly in place of a real mouse event.
        const QModelIndex cell = dlg.grInfo->model()->index(1, 0); // "Capillaire"
        dlg.grInfo->setCurrentIndex(cell);
        emit dlg.grInfo->doubleClicked(cell);
    });
    EXPECT_EQ(picked, ByName("Capillaire"));

    picked = SearchWith(list, triple, [](TfmSearchGlazing &dlg) {
        // A row is current when Cancel is clicked, so the null answer comes from cancelling and
        // not from an empty selection.
        dlg.grInfo->setCurrentIndex(dlg.grInfo->model()->index(0, 0));
        dlg.bb__Cancel->click();
    });
    EXPECT_EQ(picked, nullptr);
}

} // namespace
