// The LCA fields of the construction report models, read from the element
// document each model keeps.

#include "ReportXmlFixture.h"

#include "support/MaterialFakes.h"

#include "materials/ConsString.h"
#include "results/MatModels.h"

namespace
{

class MatModelsLCATest : public ReportXmlFixture
{
  protected:
    QString Field(TMatModels &models, const QString &name)
    {
        QVariant v;
        models.GetFieldValue(name, v);
        return v.toString();
    }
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
    const QString text = ConstructionToStr({section});

    TMatModels models(1, 1, 1, 1, 1, 1, 1, 1);
    models.SetMaterialList(&list);
    models.TranslateModelCaptions();
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TPirdCalcOptions internal = o;
    internal.IsInternal = true;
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
