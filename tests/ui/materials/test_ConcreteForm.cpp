// The concrete calculator's window over the packed sample folder: generic
// recipes read-only, own recipes made, edited key by key, deleted and kept
// in the user file, the results with and without elimination, the colours,
// "Créer matériau" and the report's hand-over.

#include "support/FakeUserPrompts.h"
#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "core/ui/AppStorage.h"
#include "core/ui/UpperServices.h"
#include "materials/MaterialListUser.h"
#include "meImpacts/dmLCA.h"
#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConcreteRecipe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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
    QString Title;
    TLCAInventory ReportInv;
    TLCAImpact ReportElim;
    QList<QPair<QString, QString>> Vars;
};

class ConcreteFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        LCATest::PackAppFolder(AppDataPath(), tmp.path());
        dm.Init(tmp.filePath("LCA") + "/", tmp.filePath("predim") + "/");
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0));
        dmLCA = &dm;
        env.programFolder = tmp.path();
        env.userFolder = tmp.filePath("user");
        env.storage = &storage;
        env.results = &results;
    }
    void TearDown() override { dmLCA = nullptr; }

    QTemporaryDir tmp;
    TdmLCA dm;
    TAppStorage storage{QString()};
    FakeResults results;
    FakeUserPrompts prompts;
    TScopedHost<IUserPrompts> promptsInstall{prompts};
    TConcreteEnvironment env;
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

TEST_F(ConcreteFormTest, OwnRecipesKeyPostingDeleteAndUserFile)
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
        int posts = 0;
        form.User().SetAfterPost([&](TMemTable &) { ++posts; });
        gravel->setFocus();
        gravel->clear();
        QTest::keyClick(gravel, Qt::Key_2);
        EXPECT_EQ(posts, 1);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 2);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            bool posts;
        } keys[] = {
            {Qt::Key_Comma, Qt::NoModifier, false},    // "2," waits
            {Qt::Key_5, Qt::NoModifier, true},         // "2,5"
            {Qt::Key_Backspace, Qt::NoModifier, true}, // "2,"
            {Qt::Key_Backspace, Qt::NoModifier, true}, // "2"
            {Qt::Key_Period, Qt::KeypadModifier, false}, {Qt::Key_Backspace, Qt::NoModifier, true},
            {Qt::Key_Period, Qt::NoModifier, true}, // the main period posts at once
        };
        for (const auto &k : keys) {
            const int before = posts;
            QTest::keyClick(gravel, k.key, k.mods);
            EXPECT_EQ(posts > before, k.posts) << gravel->text().toStdString();
        }
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 2);
        gravel->setText("2,5");
        QTest::keyClick(gravel, Qt::Key_Shift);
        EXPECT_DOUBLE_EQ(form.User().FieldByName("gravelRound")->AsFloat(), 2.5);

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
