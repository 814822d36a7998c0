// Every text the construction editor and its two dialogs show is in the
// shipped dictionary: the forms translated with it, and the messages, labels
// and headers looked up through it, leave no ident behind that the
// dictionary did not know.

#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/LayerOptionsDialog.h"
#include "ui/materials/MaterialReplace.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "EditorTestSupport.h"

#include "support/FakeMainFormHost.h"
#include "support/FakeUserPrompts.h"
#include "support/TestSupport.h"

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "common/widgets/NumericEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// The program's texts over one translator.
class DicoTexts : public IAppTexts
{
  public:
    // Keeps a reference to the translator, not a copy, so the translator must outlive this object.
    // The test declares it first, and locals are destroyed in reverse order.
    explicit DicoTexts(TTranslater &translater) : FTranslater(translater) {}
    QString Translate(const QString &ident, const QString &def) const override
    {
        return FTranslater.Translate(ident, def, QStringLiteral("test"));
    }
    QString TranslateNM(const QString &ident, const QString &def) const override
    {
        return FTranslater.TranslateNotManual(ident, def);
    }
    int ActiveLang() const override { return FTranslater.ActiveLang(); }

  private:
    TTranslater &FTranslater;
};

// Collects the idents as a set, so the test can take one snapshot before the forms run and
// subtract it from a second one afterwards. Several records with the same ident count once.
QSet<QString> Idents(const TMemTable &dico)
{
    QSet<QString> idents;
    for (int r = 0; r < dico.TotalRecordCount(); ++r)
        idents.insert(dico.PhysicalRecord(r).AsString(QStringLiteral("ident")));
    return idents;
}

// Translates the form first, then the captions of the tab widgets below it at any depth, because
// findChildren searches recursively. Both steps look texts up through the same dictionary table,
// so both feed the final comparison.
void Translate(TTranslater &translater, QWidget *form)
{
    translater.TranslateForm(form);
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        TranslateMaterialsTabCaptions(tabs);
}

} // namespace

TEST(EditorTexts, EveryTextOfTheEditorAndItsDialogsIsInTheDictionary)
{
    TMemTable dico;
    ASSERT_TRUE(LoadDicoKbm(dico, AppDataPath(QStringLiteral("dico.kbm"))));
    // Works on the table through a pointer. The idents read from dico at the end therefore include
    // whatever the lookups in between have added to it.
    TTranslater translater(&dico, 2, false);
    translater.Langsdef() = MainLangsdef();
    DicoTexts texts(translater);
    // Declared after texts, so it is destroyed before the object it refers to.
    TScopedHost<IAppTexts> installTexts(texts);
    FakeMainFormHost window;
    FakeUserPrompts prompts;
    EditorMaterials m;
    FakeEditorChoices choices;
    // Has to be taken before the first form is built. An ident added earlier would land in both
    // snapshots and cancel out of the difference.
    const QSet<QString> before = Idents(dico);

    // Runs the editor once without and once with the millimetre option. The second pass stops
    // after the translation: its lookups still count in the final comparison, but the checks on
    // wording and messages run for the first pass only.
    for (bool mm : {false, true}) {
        window.MainFrmOptions = mm ? optThicknessMM : 0;
        TConstructionEditorServices services;
        services.Choices = &choices;
        services.Materials = &m.list;
        TfmEditMaterials editor(services);
        TConstructionEditInfo info;
        info.Sections = m.TwoSectionWall();
        info.DisplayKindsChoice = true;
        TPirdCalcOptions opts;
        opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        editor.Prepare(QStringLiteral("Edit"), opts, info);
        editor.show();
        Translate(translater, &editor);
        if (mm)
            continue;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Construction editing"));
        EXPECT_EQ(editor.acSection__AddSection->text(), QStringLiteral("Add a section"));
        EXPECT_EQ(editor.tb__SectionAdd->toolTip(), QStringLiteral("Add a section"));
        EXPECT_EQ(editor.pcInfo->tabText(0), QStringLiteral("Construction"));
        EXPECT_EQ(editor.gb__KindUsage->title(), QStringLiteral("Used for"));

        // The messages: an empty name twice, a refused share, the questions.
        editor.bb__OkClick();
        // Both clicks happen while the name is empty. The delete question is later found at index
        // 1, so the two clicks together leave a single prompt, at index 0.
        editor.bb__OkClick();
        EXPECT_EQ(prompts.Prompts.value(0).Text, QStringLiteral("You must give your construction a name."));
        // The first number is the section counted from 0, and -1 addresses the section's own row
        // instead of a layer. {1, -1} is thus the row shown as "Section no. 2".
        editor.SelectPlace({1, -1});
        editor.enProportion->setText(QStringLiteral("120"));
        EXPECT_EQ(editor.balInvalidSectionProportion->Text(),
                  QStringLiteral("The first section must be the largest"));
        // After the refused 120 the first section's label reads 87%, so the entry has not taken
        // over its share.
        EXPECT_EQ(editor.PercentLabelTexts().value(0), QStringLiteral("Section no. 1 87%"));
        EXPECT_EQ(editor.SectionsModel->CellText({1, -1}, colMaterial), QStringLiteral("Section no. 2"));
        // Queued before the trigger, because the question is asked while the action runs. The
        // prompt is checked at index 1, after the one for the missing name.
        prompts.Answers = {mrNo};
        editor.acSection__DeleteSection->trigger();
        EXPECT_EQ(prompts.Prompts.value(1).Text,
                  QStringLiteral("Do you really want to delete section no. 2?"));
        editor.ck__ElemIsDoor->setChecked(true);
        editor.ShowCalcOptionsInfo();
        // Emptying the first section gives the next OK click a problem to report, which yields the
        // "-section without layer" line in the balloon.
        editor.Sections()[0].layers.clear();
        editor.bb__OkClick();
        EXPECT_EQ(editor.balInvalidConstruction->Header(), QStringLiteral("Error in the construction"));
        EXPECT_EQ(editor.balInvalidConstruction->Text(), QStringLiteral("-section without layer"));
        // Set before close(), so that a question raised on closing finds its answer waiting.
        prompts.Answers = {mrYes};
        editor.close();
    }

    TfmMaterialReplace replace(choices);
    replace.SetMaterials(m.brick, {});
    Translate(translater, &replace);
    EXPECT_EQ(replace.rgReplaceWhere__ReplaceWhere_items_1->text(),
              QStringLiteral("in the whole construction"));

    TfmEditConstructionLayerOptions options;
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    options.Fill(layer, TParentEnveloppeType::evtp_roof);
    options.show();
    Translate(translater, &options);
    EXPECT_EQ(options.gb__InvertedRoofCorrection->title(),
              QStringLiteral("U-value correction for inverted roofs (valid for XPS insulation)"));
    EXPECT_EQ(options.pcInfo->tabText(3), QStringLiteral("Inverted roof"));
    // findChild gives a null pointer when no label has this name. The fatal assertion ends the
    // test there, before the next check dereferences the result.
    ASSERT_NE(options.findChild<QLabel *>(QStringLiteral("la__FastLambda__2")), nullptr);
    EXPECT_EQ(options.findChild<QLabel *>(QStringLiteral("la__FastLambda__2"))->text(),
              QStringLiteral("Thermal conductivity of the fastener"));
    // Puts the dialog in another state before OK, so that the texts looked up on this path also
    // reach the final comparison.
    options.rbFastChi->setChecked(true);
    options.edFastProductChi->setText(QStringLiteral("A|B"));
    options.bb__OkClick();

    // Every kind of problem of the validation.
    TMaterial *noLambda = m.list.add(QStringLiteral("NOLAMBDA"), 0, 100);
    QString warnings;
    // Combines several problems in one call: a section without layers, a section given -1, a layer
    // of 0 and a layer of NOLAMBDA. The other three second arguments add up to 0.5 + 0.8 + 0.3 =
    // 1.6.
    ValidateSections(
        {EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.2)}, 0.5),
         EditorMaterials::Section({}, 0.8),
         EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.1)}, -1),
         EditorMaterials::Section({EditorMaterials::Layer(m.air, 0.02), EditorMaterials::Layer(m.brick, 0),
                                   EditorMaterials::Layer(noLambda, 0.1)},
                                  0.3)},
        warnings);
    // Counts line breaks, not wording, so a validation message added or dropped for this input
    // changes the 5.
    EXPECT_EQ(warnings.count(QStringLiteral("\r\n")), 5);

    // What remains are the idents that entered the table after the first snapshot. The failure
    // message prints them separated by blanks, which tells the maintainer which entries the
    // shipped dictionary needs.
    const QSet<QString> missing = Idents(dico) - before;
    EXPECT_TRUE(missing.isEmpty())
        << QStringList(missing.begin(), missing.end()).join(QLatin1Char(' ')).toStdString();
}
