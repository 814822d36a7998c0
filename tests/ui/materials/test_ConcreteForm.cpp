// The concrete calculator's window over the packed sample folder: generic
// recipes read-only, own recipes made, edited box by box, deleted and kept
// in the user file, the results with and without elimination, the colours,
// "Créer matériau" and the report's hand-over.

#include "ConcreteFixture.h"

#include "core/ui/AppStorage.h"
#include "core/ui/UpperServices.h"
#include "materials/MaterialListUser.h"
#include "ui/materials/ConcreteRecipe.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class FakeResults : public IResultsPages
{
  public:
    void DrawChartEntries(const QList<QWidget *> &, const QList<TChartEntry> &entries,
                          const TChartEntriesParams &params) override
    {
        Drawn = entries;
        Type = params.Type;
        Title = params.Title;
        ShowValues = params.ShowValues;
    }
    void ShowConcreteReport(const TLCAInventory &inv, const TLCAImpact &elim,
                            const QList<QPair<QString, QString>> &vars) override
    {
        ReportInv = inv;
        ReportElim = elim;
        Vars = vars;
    }
    QList<TChartEntry> Drawn;
    int Type = -1;
    bool ShowValues = false;
    QString Title;
    TLCAInventory ReportInv;
    TLCAImpact ReportElim;
    QList<QPair<QString, QString>> Vars;
};

class ConcreteFormTest : public ConcreteCalculatorTest
{
  protected:
    void SetUp() override
    {
        ConcreteCalculatorTest::SetUp();
        env.storage = &storage;
        env.results = &results;
    }

    TAppStorage storage{QString()};
    FakeResults results;
};

} // namespace

TEST_F(ConcreteFormTest, GenericRecipesAreReadOnlyAndEliminationLeavesThePie)
{
    TfmConcrete form(nullptr, env);
    EXPECT_GE(form.Generic().RecordCount(), 5);
    EXPECT_TRUE(form.User().IsEmpty());
    EXPECT_FALSE(form.QuantityEdit(0)->isEnabled());
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    EXPECT_EQ(results.Type, 2);
    ASSERT_FALSE(results.Drawn.isEmpty());

    const QString withElim = form.ResultText("GWP");
    const QList<TChartEntry> pie = results.Drawn;
    form.SetWithElimination(false);
    EXPECT_NE(form.ResultText("GWP"), withElim);
    ASSERT_EQ(results.Drawn.size(), pie.size());
    for (int i = 0; i < pie.size(); ++i)
        EXPECT_EQ(results.Drawn[i].Impacts, pie[i].Impacts);
    // The pie's indicator picks the values and the title.
    EXPECT_EQ(results.Title, QStringLiteral("GWP [kg CO2-eq/m³]"));
    form.SetPieIndicator("UBP");
    EXPECT_GT(results.Drawn[0].Impacts[0], pie[0].Impacts[0]);
    EXPECT_EQ(results.Title, QStringLiteral("UBP [UBP/m³]"));
    form.SetPieIndicator("NRE");
    EXPECT_EQ(results.Title, QStringLiteral("NRE [kWh/m³]"));
}

TEST_F(ConcreteFormTest, OwnRecipesPostedOnLeavingDeleteAndUserFile)
{
    {
        TfmConcrete form(nullptr, env);
        form.NewRecipe();
        ASSERT_EQ(form.User().RecordCount(), 1);
        EXPECT_EQ(form.User().FieldByName("name_fr")->AsString(), "nouveau");
        EXPECT_EQ(form.User().FieldByName("name_it")->AsString(), "nuovo");
        EXPECT_FALSE(form.User().FieldByName("readonly")->AsBoolean());
        EXPECT_DOUBLE_EQ(form.User().FieldByName("cement")->AsFloat(),
                         form.Generic().FieldByName("cement")->AsFloat());
        QLineEdit *gravel = form.QuantityEdit(0);
        ASSERT_TRUE(gravel->isEnabled());
        // What is typed is taken when the box is left, in one post.
        int posts = 0;
        form.User().SetAfterPost([&](TMemTable &) { ++posts; });
        gravel->selectAll();
        QTest::keyClicks(gravel, "2,5");
        EXPECT_EQ(posts, 0);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(),
                         form.Generic().FieldByName("gravelRound")->AsFloat());
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(gravel, &out);
        EXPECT_EQ(posts, 1);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 2.5);
        EXPECT_EQ(gravel->text(), QStringLiteral("2.5"));
        // Leaving it again without a change posts nothing.
        QApplication::sendEvent(gravel, &out);
        EXPECT_EQ(posts, 1);

        // A second recipe, deleted after confirming; the first refused.
        form.NewRecipe();
        ASSERT_EQ(form.User().RecordCount(), 2);
        prompts.Answers = {mrCancel, mrOk};
        form.DeleteRecipe();
        EXPECT_EQ(form.User().RecordCount(), 2);
        form.DeleteRecipe();
        EXPECT_EQ(form.User().RecordCount(), 1);
        EXPECT_EQ(prompts.Prompts.size(), 2);
        EXPECT_EQ(prompts.Prompts[0].Text, QString::fromUtf8("Voulez-vous vraiement supprimer ce béton?"));
        EXPECT_EQ(prompts.Prompts[0].DlgType, mtWarning);

        form.SetComponentColour(2, QColor(1, 2, 3));
        form.SetComponentColour(13, QColor(4, 5, 6));
        form.SaveOnClose();
    }
    // Read back: own recipes are chosen, colours restored.
    TfmConcrete again(nullptr, env);
    ASSERT_EQ(again.User().RecordCount(), 1);
    EXPECT_DOUBLE_EQ(again.User().FieldByName("gravelRound")->AsFloat(), 2.5);
    EXPECT_TRUE(again.QuantityEdit(0)->isEnabled());
    EXPECT_EQ(again.ComponentColour(2), QColor(1, 2, 3));
    EXPECT_EQ(again.ComponentColour(13), QColor(4, 5, 6));
    EXPECT_EQ(again.ComponentColour(11), QColor(Qt::white));
}

// A recipe is known by its id: a new one never takes the id of the recipe
// it copies, and a file where several recipes share one (as a file written
// while they did) is read with an id for each, kept when saved.
TEST_F(ConcreteFormTest, EveryRecipeHasAnIdOfItsOwn)
{
    TMemTable generic;
    ASSERT_TRUE(Concrete::LoadRecipes(generic, Concrete::GenericRecipesFile(env.programFolder)));
    const QString genericId = generic.RecordAt(0).AsString(QStringLiteral("id"));
    TMemTable shared;
    Concrete::SetupRecipeTable(shared);
    for (const char *name : {"nouveau", "nouveau", "mon béton"}) {
        shared.Append();
        shared.FieldByName("id")->SetAsString(genericId);
        shared.FieldByName("readonly")->SetAsBoolean(false);
        shared.FieldByName("name_fr")->SetAsString(QString::fromUtf8(name));
        shared.Post();
    }
    const QString file = Concrete::UserRecipesFile(env.userFolder);
    Concrete::SaveRecipes(shared, file);

    const auto ids = [](const TMemTable &t) {
        QStringList list;
        for (int r = 0; r < t.RecordCount(); ++r)
            list << t.RecordAt(r).AsString(QStringLiteral("id"));
        return list;
    };
    const auto distinct = [](const QStringList &list) {
        return QSet<QString>(list.begin(), list.end()).size() == list.size() && !list.contains(QString());
    };
    {
        TfmConcrete form(nullptr, env);
        form.NewRecipe(); // a copy of an own recipe
        form.UseGeneric(true);
        form.NewRecipe(); // a copy of a generic one
        form.NewRecipe();
        ASSERT_EQ(form.User().RecordCount(), 6);
        const QStringList all = ids(form.Generic()) + ids(form.User());
        EXPECT_TRUE(distinct(all)) << qPrintable(all.join(QLatin1Char(' ')));
        form.SaveOnClose();
    }
    TMemTable saved;
    ASSERT_TRUE(Concrete::LoadRecipes(saved, file));
    const QStringList all = ids(generic) + ids(saved);
    EXPECT_EQ(saved.RecordCount(), 6);
    EXPECT_TRUE(distinct(all)) << qPrintable(all.join(QLatin1Char(' ')));
}

TEST_F(ConcreteFormTest, CreateMaterialAndReport)
{
    TfmConcrete form(nullptr, env);
    TSimpleMatEditRec got;
    form.EditMaterial = [&](const TSimpleMatEditRec &rec) { got = rec; };
    form.AddMaterial();
    TLCAInventory inv = form.BuildConcreteInventory();
    inv.Calc();
    EXPECT_DOUBLE_EQ(got.Density, std::round(inv.density));
    EXPECT_EQ(got.display.size(), 4);
    EXPECT_EQ(got.display[0], form.Generic().FieldByName("name_fr")->AsString());
    EXPECT_EQ(got.LCAManufData,
              Concrete::ManufValuesForMaterial(inv, Concrete::CalcEliminationEntry(1).impact));

    form.Report();
    EXPECT_EQ(results.ReportInv.entries.size(), inv.entries.size());
    EXPECT_DOUBLE_EQ(results.ReportElim.GWP, Concrete::CalcEliminationEntry(1).impact.GWP);
    ASSERT_GE(results.Vars.size(), 3);
    EXPECT_EQ(results.Vars[0].first, "cementType");
    EXPECT_EQ(results.Vars[0].second, form.Generic().FieldByName("cementType")->AsString());
}

TEST_F(ConcreteFormTest, TypedValuesOutsideTheirRangeAreRefusedWithAMessage)
{
    TfmConcrete form(nullptr, env);
    form.NewRecipe();
    TSimpleMatEditRec got;
    int made = 0;
    form.EditMaterial = [&](const TSimpleMatEditRec &rec) {
        got = rec;
        ++made;
    };
    const auto box = [&form](const char *name) {
        return form.findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    const double cement = form.User().FieldByName("cement")->AsFloat();
    ASSERT_GT(cement, 0);
    const struct {
        const char *box;
        const char *field;
        const char *typed;
        double stored;       // < 0: the value before is kept
        const char *message; // a part of the message; empty: none
    } cases[] = {
        {"edQ_cement", "cement", "310.5", 310.5, ""},
        {"edQ_cement", "cement", "320,5", 320.5, ""},
        {"edQ_cement", "cement", "", 0, ""},
        {"edQ_cement", "cement", "abc", -1, "n'est pas un nombre entre 0 et 10000 kg/m³"},
        {"edQ_cement", "cement", "-500", -1, "« -500 »"},
        {"edQ_cement", "cement", "1e400", -1, "n'est pas un nombre"},
        {"ed_lorry_cement", "lorry_cement", "-20", -1, "Transport en camion"},
        {"ed_lorry_cement", "lorry_cement", "20", 20, ""},
        {"edSteelKgM3", "steelKgM3", "8000", -1, "entre 0 et 7850 kg/m³"},
        {"edSteelKgM3", "steelKgM3", "120", 120, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *edit = box(c.box);
        ASSERT_NE(edit, nullptr) << c.box;
        ASSERT_TRUE(edit->isEnabled()) << c.box;
        const double before = form.User().FieldByName(c.field)->AsFloat();
        edit->setText(QString::fromUtf8(c.typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
        EXPECT_DOUBLE_EQ(form.User().FieldByName(c.field)->AsFloat(), c.stored < 0 ? before : c.stored);
        const bool refused = *c.message != 0;
        EXPECT_EQ(!form.InputMessage()->isHidden(), refused);
        if (refused) {
            const QString said = form.InputMessage()->text();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.message))) << said.toStdString();
            // The box shows the value from before the edit again.
            EXPECT_DOUBLE_EQ(edit->text().toDouble(), before);
            // The recipe holds only values it took: "Créer matériau" makes
            // its material at once, and the refusal said on leaving the box
            // is not said again.
            const qsizetype errors = prompts.Texts(mtError).size();
            const int madeBefore = made;
            form.AddMaterial();
            EXPECT_EQ(made, madeBefore + 1);
            EXPECT_EQ(prompts.Texts(mtError).size(), errors);
        }
    }
    const int madeBefore = made;
    form.AddMaterial();
    EXPECT_EQ(made, madeBefore + 1);
    EXPECT_EQ(got.display[0], QStringLiteral("nouveau"));

    // A recipe file may hold a negative quantity: it is said, and no
    // material is made of it.
    form.User().Edit();
    form.User().FieldByName("water")->SetAsFloat(-10);
    form.User().Post();
    form.UseGeneric(false);
    EXPECT_FALSE(form.InputMessage()->isHidden());
    EXPECT_TRUE(form.InputMessage()->text().contains(QStringLiteral("Eau")))
        << form.InputMessage()->text().toStdString();
    form.AddMaterial();
    EXPECT_EQ(made, madeBefore + 1);
    EXPECT_TRUE(prompts.Texts(mtError).last().contains(QStringLiteral("Eau")));
}

TEST_F(ConcreteFormTest, ThePieNamesEverySliceAndWhatItLeavesOut)
{
    TfmConcrete form(nullptr, env);
    // The percentages are drawn; the legend names every slice, the white
    // one of the plant too.
    EXPECT_TRUE(results.ShowValues);
    QStringList drawn;
    for (const TChartEntry &e : results.Drawn)
        drawn << e.Name;
    const QString plant = QStringLiteral("Infrastructure, fournitures et déchets");
    EXPECT_TRUE(drawn.contains(plant)) << drawn.join(" | ").toStdString();
    for (const QString &name : drawn) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(form.PieLegend()->text().contains(name.toHtmlEscaped())) << name.toStdString();
    }
    EXPECT_TRUE(form.PieLeftOut().isEmpty());

    // A component with a negative impact cannot be a slice: it is named
    // under the pie instead.
    TMemTable &uvek = *dm.mtUVEK();
    ASSERT_TRUE(uvek.Locate("guid", "{C4C060D3-0B39-440B-855F-DDD80452384C}", loCaseInsensitive));
    uvek.Edit();
    uvek.FieldByName("GWP")->SetAsFloat(-0.5);
    uvek.Post();
    form.SetPieIndicator("GWP");
    ASSERT_EQ(form.PieLeftOut().size(), 1);
    EXPECT_EQ(form.PieLeftOut()[0].first, QStringLiteral("Eau"));
    EXPECT_LT(form.PieLeftOut()[0].second, 0);
    for (const TChartEntry &e : results.Drawn) {
        EXPECT_NE(e.Name, QStringLiteral("Eau"));
        EXPECT_GE(e.Impacts[0], 0);
    }
    EXPECT_TRUE(form.PieLegend()->text().contains(QStringLiteral("Non représentés (valeur négative) :")));
    EXPECT_TRUE(form.PieLegend()->text().contains(QStringLiteral("Eau")));
}
