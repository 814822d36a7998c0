// The concrete calculator hands its report the recipe's figures it rounds
// itself in the forms of the interface language the report prints in, not
// in the machine's: on a German machine the steel's share reads "1.27".

#include "ConcreteFixture.h"
#include "support/LanguageTexts.h"
#include "support/ScopedLocale.h"

#include "core/ui/AppStorage.h"
#include "core/ui/UpperServices.h"
#include "ui/materials/ConcreteRecipe.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

class ReportVariablesKept : public IResultsPages
{
  public:
    void ShowConcreteReport(const TLCAInventory &, const TLCAImpact &,
                            const QList<QPair<QString, QString>> &vars) override
    {
        Vars = vars;
    }
    QString Var(const char *name) const
    {
        for (const auto &v : Vars)
            if (v.first == QLatin1String(name))
                return v.second;
        return QStringLiteral("(none)");
    }
    QList<QPair<QString, QString>> Vars;
};

} // namespace

using ConcreteReportNumbers = ConcreteCalculatorTest;

TEST_F(ConcreteReportNumbers, TheRecipesRoundedFiguresTakeThePrintingLanguagesForms)
{
    TAppStorage storage{QString()};
    ReportVariablesKept results;
    LanguageTexts texts;
    TScopedHost<IAppTexts> textsInstall{texts};
    env.storage = &storage;
    env.results = &results;
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    {
        TfmConcrete form(nullptr, env);
        form.NewRecipe();
        const struct {
            int unit;
            double kg, percent;
            const char *name, *printed;
        } cases[] = {
            // 100 kg/m³ of steel is 1.27 % of the volume; 2.5 % is 196.3 kg.
            {0, 100, 0, "reinforcingSteelPercent", "1.27"},
            {1, 0, 2.5, "reinforcingSteel", "196.3"},
        };
        for (const int lang : {0, 1, 2, 3})
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << " in " << lang);
                texts.lang = lang;
                form.User().Edit();
                form.User().FieldByName(QStringLiteral("steelunit"))->SetAsInteger(c.unit);
                form.User().FieldByName(QStringLiteral("steelKgM3"))->SetAsFloat(c.kg);
                form.User().FieldByName(QStringLiteral("steelPercentVol"))->SetAsFloat(c.percent);
                form.User().Post();
                form.UseGeneric(false);
                form.Report();
                EXPECT_EQ(results.Var(c.name), QLatin1String(c.printed));
            }
    }
}
