// The LCA fields of the construction report models, read from the element
// document each model keeps.

#include "ReportXmlFixture.h"

#include "support/MaterialFakes.h"

#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBLayers.h"
#include "materials/MatDBRecords.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "results/MatModels.h"

#include <cmath>

namespace
{

// Both helpers start from an empty QVariant and compare as text, so a field the models leave unset
// would read as an empty string, which differs from "undefined".
class MatModelsLCATest : public ReportXmlFixture
{
  protected:
    QString Field(TMatModels &models, const QString &name)
    {
        QVariant v;
        models.GetFieldValue(name, v);
        return v.toString();
    }
    // Reads at the section and layer cursors, so the caller has to place both with Sections_First
    // and Layers_First beforehand.
    QString LayerField(TMatModels &models, const QString &name)
    {
        QVariant v;
        models.Layers_GetFieldValue(name, v);
        return v.toString();
    }
};

} // namespace

TEST_F(MatModelsLCATest, RootAndLayerAttributesOfTheElementDocument)
{
    TPirdProject &p = OpenSample();
    FakeMaterialList list;
    TMaterial *concrete = list.add(QStringLiteral("concrete"), 2.0, 2400, 1000.0 / 3600.0);
    TMatSection section;
    TMatLayer layer;
    layer.material = concrete;
    layer.Thickness = 0.2;
    section.layers << layer;
    // The construction goes in as text, as AddConstruction takes it; the same string serves all
    // three records, which therefore differ only by their settings and options.
    const QString text = ConstructionToStr({section});

    TMatModels models(1, 1, 1, 1, 1, 1, 1, 1);
    models.SetMaterialList(&list);
    models.TranslateModelCaptions();
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TPirdCalcOptions internal = o;
    internal.IsInternal = true;
    // Settings are set before each AddConstruction because a record is computed with those in
    // force when it is added. The first record gets wtNew and the second wtRenov, hence "0" and
    // "1" in LCA_renovation below.
    for (TLCAWorkType work : {TLCAWorkType::wtNew, TLCAWorkType::wtRenov}) {
        TMatModelsLCASettings s;
        s.workType = work;
        s.norm = p.LCACalcNorm;
        s.options = p.LCACalcOpts;
        s.calcVersion = p.LCACalcOpts.calcVersion;
        models.SetLCASettings(s);
        models.AddConstruction(QStringLiteral("wall"), text, {}, o, 0,
                               TGlaserDrawOption::gldwopt_AirThickAsX);
    }
    // Added after the loop, so it still runs under the wtRenov settings; only IsInternal sets it
    // apart from the second record.
    models.AddConstruction(QStringLiteral("inner"), text, {}, internal, 0,
                           TGlaserDrawOption::gldwopt_AirThickAsX);
    ASSERT_EQ(models.RecordCount(), 3);

    models.First();
    EXPECT_EQ(Field(models, QStringLiteral("LCA_renovation")), QStringLiteral("0"));
    EXPECT_NE(Field(models, QStringLiteral("LCA_gwp_KBOB")), QStringLiteral("undefined"));
    EXPECT_NE(Field(models, QStringLiteral("LCA_against")), QStringLiteral("undefined"));
    models.Sections_First();
    models.Layers_First();
    // The layer of the document at the section and layer cursors.
    const QString renovated = LayerField(models, QStringLiteral("LCA_renovated"));
    EXPECT_TRUE(renovated == QStringLiteral("0") || renovated == QStringLiteral("1"))
        << renovated.toStdString();
    EXPECT_NE(LayerField(models, QStringLiteral("LCA_gwp_KBOB")), QStringLiteral("undefined"));
    // The construction has a single section, so this step reaches the end. The layer read
    // afterwards must still be the concrete: passing the last section does not lose the current
    // record.
    models.Sections_Next();
    EXPECT_TRUE(models.Sections_eof());
    EXPECT_EQ(LayerField(models, QStringLiteral("MatName")), concrete->GetTranslatedName(0));
    models.Next();
    EXPECT_EQ(Field(models, QStringLiteral("LCA_renovation")), QStringLiteral("1"));
    models.Next();
    // An internal element has no situation in its document: it stands
    // against the interior, and the report never prints "undefined".
    EXPECT_EQ(Field(models, QStringLiteral("LCA_against")), QStringLiteral("Intérieur"));
}

// A catalogue product's model: the figures its maker declares, per m² and
// year of the building's life, as manufacturer data; without them, no
// figure and the reason in their place.
TEST_F(MatModelsLCATest, ACatalogueProductShowsWhatItsMakerDeclaresOrWhyNot)
{
    TPirdProject &p = OpenSample();
    TBTKMaterialDB declared, undeclared;
    declared.initNew(QStringLiteral("Paroi déclarée"), QStringLiteral("Fabrique"));
    undeclared.initNew(QStringLiteral("Paroi muette"), QStringLiteral("Fabrique"));
    // A new product must already have a variation at index 0, since the declared figures are
    // attached to it and AddMatDB is given index 0.
    TOMatdb_variation *v = declared.GetVariation(0);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(undeclared.GetVariation(0), nullptr);
    auto lcia = std::make_unique<TOMatdb_vlcia>(v);
    lcia->UBP = 96000;
    lcia->NRE = 310;
    lcia->GWP = 42;
    lcia->CED = 520;
    // The reference is taken before the unique_ptr is moved away. The object itself stays where it
    // is, now owned by the variation, so the expected values can still be read from it.
    const TOMatdb_lcia &data = *lcia;
    v->lcia.push_back(std::move(lcia));

    TMatModels models(1, 1, 1, 1, 1, 1, 1, 1);
    models.TranslateModelCaptions();
    TMatModelsLCASettings s;
    // The lifespan divides the declared totals, for instance 96000 / 60 = 1600 or 42 / 60 = 0.7.
    s.bls = 60;
    s.norm = p.LCACalcNorm;
    s.options = p.LCACalcOpts;
    s.calcVersion = p.LCACalcOpts.calcVersion;
    models.SetLCASettings(s);
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    models.AddMatDB(&declared, QString(), 0, o, QString(), 0, TGlaserDrawOption::gldwopt_AirThickAsX);
    models.AddMatDB(&undeclared, QString(), 0, o, QString(), 0, TGlaserDrawOption::gldwopt_AirThickAsX);
    ASSERT_EQ(models.RecordCount(), 2);

    // Field names by indicator position, the first at position 1. The four declared figures all
    // differ, so a wrong order here would give a wrong number below.
    static const char *const indicators[4] = {"nre", "ced", "gwp", "ubp"};
    models.First();
    EXPECT_EQ(Field(models, QStringLiteral("LCA_notComputed")), QString());
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        ASSERT_NE(ind, nullptr);
        SCOPED_TRACE(ind->abr.toStdString());
        const QString prefix = QStringLiteral("LCA_") + QLatin1String(indicators[k - 1]);
        // The reference data know no product.
        EXPECT_EQ(Field(models, prefix + QStringLiteral("_KBOB")), QStringLiteral("-"));
        const double expected = data.GetManufacturerData(ind->abr) / 60;
        ASSERT_GT(expected, 0);
        bool number = false;
        const double printed = Field(models, prefix + QStringLiteral("_manuf")).toDouble(&number);
        ASSERT_TRUE(number) << Field(models, prefix + QStringLiteral("_manuf")).toStdString();
        // The printed text is rounded to the indicator's digits, so it may be off by half a unit
        // of the last one: with 1 digit, 0.05.
        EXPECT_NEAR(printed, expected, 0.5 * std::pow(10.0, -ind->digits));
    }
    EXPECT_EQ(Field(models, QStringLiteral("LCA_bls")), QStringLiteral("60 ans"));

    models.Next();
    EXPECT_EQ(Field(models, QStringLiteral("LCA_notComputed")),
              QStringLiteral("non calculé (pas de données LCA)"));
    // The product without figures still answers all eight fields, with a dash and not with zero,
    // which would read as a real result.
    for (const char *ind : indicators)
        for (const char *source : {"_KBOB", "_manuf"})
            EXPECT_EQ(Field(models, QStringLiteral("LCA_") + QLatin1String(ind) + QLatin1String(source)),
                      QStringLiteral("-"))
                << ind << source;
}
