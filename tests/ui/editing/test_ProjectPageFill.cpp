// The fill of the project page: the description of the mode and norm, the
// target and version lists with their silent fallbacks, the climate, and the
// texts the page writes itself after a translation.

#include "PagesFixture.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PhysicsOptionsTab.h"

#include "common/StrUtils.h"
#include "common/Translater.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "project/Meteos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

namespace
{
class ProjectPageFillTest : public PagesTest
{
  protected:
    // The texts in the order shown, so tests can compare content and sorting together.
    QStringList Items(const QComboBox *c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
};
} // namespace

TEST_F(ProjectPageFillTest, ModeDescriptions)
{
    // This mode has no life cycle assessment, so the norm passed along must leave no trace: the
    // text holds no table.
    const QString phb =
        ModeDescriptionHtml(TPirdMode::modPHB, TLCANorm::cnMinergieEco, false, QStringLiteral("x"));
    EXPECT_GOLDEN(QStringLiteral("editing/modeDescriptionPHB.html"), phb.toUtf8());
    EXPECT_FALSE(phb.contains(QLatin1String("<table")));

    // Here the norm does count. The golden file fixes the whole page, and the two checks after it
    // name the parts that must survive when that file is renewed.
    const QString meco = ModeDescriptionHtml(TPirdMode::modPHBECO, TLCANorm::cnMinergieEco, true,
                                             QStringLiteral("Minergie-ECO"));
    EXPECT_GOLDEN(QStringLiteral("editing/modeDescriptionMinergieEco.html"), meco.toUtf8());
    EXPECT_TRUE(meco.contains(QLatin1String(">NRE, GWP</td>")));
    EXPECT_TRUE(meco.contains(QLatin1String(">60</td>")));

    // The page shows the project's own.
    Project().Mode = TPirdMode::modECO;
    Project().LCACalcNorm = TLCANorm::cnDGNB;
    // From here on the text comes from the project and not from direct arguments. DGNB lists CED
    // beside the two indicators of Minergie-ECO, which tells the two norms apart.
    Fill();
    QString dgnb;
    GetNormDisplayName(TLCANorm::cnDGNB, dgnb);
    EXPECT_EQ(Pages->HomeTab->sbNorm->text(), dgnb);
    EXPECT_EQ(Pages->HomeTab->sbMode->text(), QStringLiteral("Ecobilan"));
    EXPECT_EQ(Pages->HomeTab->imMode->property("imageIndex").toInt(), 4);
    EXPECT_TRUE(Pages->HomeTab->htmlMode->toPlainText().contains(QLatin1String("CED, NRE, GWP")));
}

TEST_F(ProjectPageFillTest, ChoicesTheNormDoesNotOfferAreReplacedWithoutMarking)
{
    TPirdProject &p = Project();
    p.Mode = TPirdMode::modECO;
    p.LCACalcNorm = TLCANorm::cnFreeCh;
    p.LCACalcOpts.threshold = TLCAThreshold::limMinergieEco;
    // Clears the mark left by the set-up. Any mark found after the fill would then come from the
    // fill itself.
    p.ResetModified(false);
    Pages->UpdateFormData(Host);
    // The free norm has no targets, so the stored one falls back to none. The fallback is written
    // into the project, not only shown, and both target lists must follow it.
    EXPECT_EQ(p.LCACalcOpts.threshold, TLCAThreshold::limNone);
    EXPECT_EQ(Pages->LCATab->cbLimits__1->currentText(), QStringLiteral("Aucune limite"));
    EXPECT_EQ(Host.Limits->currentText(), QStringLiteral("Aucune limite"));
    EXPECT_FALSE(p.GetModified());

    p.LCACalcNorm = TLCANorm::cnDGNB;
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2011;
    Pages->UpdateFormData(Host);
    // 2011 is not among the five versions this norm offers. The project moves to the newest one,
    // again without being marked.
    EXPECT_EQ(p.LCACalcOpts.calcVersion, TLCACalcVersion::verMECO2023);
    EXPECT_EQ(Pages->LCATab->cbCalcVersion->currentText(), LCACalcVersionNames[TLCACalcVersion::verMECO2023]);
    EXPECT_EQ(Pages->LCATab->cbCalcVersion->count(), 5) << "2016 to 2023";
    EXPECT_FALSE(p.GetModified());

    // ÖKOBAUDAT, offered by the free norm, in the list sorted by name.
    p.LCACalcNorm = TLCANorm::cnFreeCh;
    p.LCACalcOpts.dataVersion = TLCADataVersion::datOko2016;
    Pages->UpdateFormData(Host);
    QComboBox *data = Pages->LCATab->cbDataVersion;
    EXPECT_EQ(data->currentText(), QStringLiteral("ÖkobauDat 2016"));
    QStringList sorted = Items(data);
    // The comparison goes by character code and ignores case; it does not follow the rules of a
    // language. That puts "ÖkobauDat" after the names in plain letters, and the list has to agree.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(Items(data), sorted);
    // The free norm leaves no data version out, so the list is as long as the enumeration.
    EXPECT_EQ(data->count(), EnumCount<TLCADataVersion>());
    EXPECT_FALSE(p.GetModified());

    // A data version the engine version does not allow: the list shows the
    // one in force, which the project's stored version yields to.
    p.LCACalcNorm = TLCANorm::cnMinergieEco;
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2021;
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    Pages->UpdateFormData(Host);
    EXPECT_EQ(Items(data), (QStringList{LCADataVersionNames[TLCADataVersion::datKBOB2016],
                                        LCADataVersionNames[TLCADataVersion::datKBOB2022]}));
    EXPECT_EQ(data->currentText(), LCADataVersionNames[TLCADataVersion::datKBOB2022]);
    // The version is asked of dm, which works out the one in force. The project still had v62
    // assigned before the fill, and the two may differ.
    EXPECT_EQ(dm->LCAGetDataVersion(), TLCADataVersion::datKBOB2022);
    EXPECT_FALSE(p.GetModified());
}

TEST_F(ProjectPageFillTest, FillingMarksNothingAndEndsTheGuard)
{
    TPirdProject &p = Project();
    p.CommentTitle0 = QStringLiteral("Titre");
    p.ProjectAddr.city = QStringLiteral("Yverdon");
    p.ExcavLength = 7;
    p.ResetModified(false);
    // Set beforehand to show that a full fill leaves the guard off whatever state it found. The
    // partial fills further down behave differently and restore what they found.
    Host.Updating = true;
    Pages->UpdateFormData(Host);
    EXPECT_FALSE(Host.Updating);
    EXPECT_FALSE(p.GetModified());
    EXPECT_EQ(Pages->CommentTab->edCommentTitle0->text(), QStringLiteral("Titre"));
    EXPECT_EQ(Pages->AddressTab->edProjectCity->text(), QStringLiteral("Yverdon"));
    // The recalculation is the last thing asked of the results, once the controls hold their
    // values.
    EXPECT_EQ(Host.Results.Calls.last(), QStringLiteral("RefreshProjectLCA(recalc)"));

    // The partial fills give back the guard they found.
    Host.Updating = true;
    Pages->UpdateLCAOptionsPage(Host);
    Pages->UpdateModeDescription(Host);
    Pages->AddressTab->ShowAuthorAddress();
    EXPECT_TRUE(Host.Updating);
    Host.Updating = false;
    // The same partial fill with the guard off. Together with the check above, this rules out a
    // fill that simply forces one state.
    Pages->UpdateLCAOptionsPage(Host);
    EXPECT_FALSE(Host.Updating);

    // Without a project nothing is written and the guard stays.
    Host.Project = nullptr;
    // The guard is raised first so that an early return can be seen: a fill that went ahead would
    // have lowered it.
    Host.Updating = true;
    Pages->UpdateFormData(Host);
    EXPECT_TRUE(Host.Updating);
}

TEST_F(ProjectPageFillTest, AProjectWithoutStationShowsTheFirstOneWithoutStoringIt)
{
    TPirdProject &p = Project();
    // The options are handed out as a copy, so a change takes effect only once it is set back.
    TPirdCalcOptions o = p.calcoptions();
    o.meteo = nullptr;
    p.setCalcoptions(o);
    Fill();
    TMeteo *first = dm->MeteoList()->GetMeteo(0);
    TPhysicsOptionsTab &phb = *Pages->PhysicsTab;
    EXPECT_EQ(phb.cbMeteoCountry->currentText(), first->Country());
    EXPECT_EQ(phb.StationAt(phb.cbStation->currentIndex()), first);
    // Showing a station must not choose it. The project keeps none until the user picks one.
    EXPECT_EQ(p.calcoptions().meteo, nullptr);
    // Swiss stations carry their humidity reference.
    EXPECT_EQ(phb.cbStation->currentText(), first->station() + QStringLiteral(" (Varnok sample)"));
}

TEST_F(ProjectPageFillTest, TheProjectsStationAndItsCountryAreSelected)
{
    TPirdProject &p = Project();
    TMeteo *paris = nullptr;
    for (int i = 0; i < dm->MeteoList()->count(); ++i)
        if (dm->MeteoList()->GetMeteo(i)->station() == QLatin1String("Paris"))
            paris = dm->MeteoList()->GetMeteo(i);
    // Stops here if the station list has no Paris, before the pointer is used.
    ASSERT_NE(paris, nullptr);
    TPirdCalcOptions o = p.calcoptions();
    // The station fills the options itself, so that everything depending on it is set together
    // with it.
    paris->FillPirdOptions(o);
    p.setCalcoptions(o);
    Fill();
    TPhysicsOptionsTab &phb = *Pages->PhysicsTab;
    EXPECT_EQ(phb.cbMeteoCountry->currentText(), QStringLiteral("FR"));
    EXPECT_EQ(phb.cbStation->currentText(), QStringLiteral("Paris")) << "no reference outside Switzerland";
    EXPECT_EQ(phb.cbMeteoCountry->count(), dm->MeteoList()->countries().size());
}

TEST_F(ProjectPageFillTest, TextsOfThePageFollowTheLanguage)
{
    Fill();
    TLCAOptionsTab &lca = *Pages->LCATab;
    // Row 0 is the heading, so category n stands in row n + 1: the unheated area in row 1 and
    // category 1 in row 2.
    EXPECT_EQ(lca.gdAffectations->item(1, 1)->text(), QStringLiteral("Surface non chauffée"));
    EXPECT_EQ(lca.gdAffectations->item(2, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(lca.gdAffectations->item(2, 1)->text(), QStringLiteral("Habitat collectif"));
    EXPECT_EQ(lca.cbLCACoffrage->itemText(0), QStringLiteral("Aucun coffrage"));

    dm->dico()->SetActiveLang(1);
    // Noted before the texts are replaced, because rewriting the entries of a list can lose its
    // selection.
    const int coffrage = lca.cbLCACoffrage->currentIndex();
    Pages->AfterTranslate(Host);
    EXPECT_EQ(lca.gdAffectations->item(0, 1)->text(), QStringLiteral("Nutzung"));
    EXPECT_EQ(lca.gdAffectations->item(13, 1)->text(), QStringLiteral("Hallenbäder"));
    EXPECT_EQ(lca.cbLCACoffrage->itemText(0), QStringLiteral("Keine Schalung"));
    EXPECT_EQ(lca.cbLCASmallBuilding->itemText(2), QStringLiteral("max. 500 m² EBF Wohnen"));
    EXPECT_EQ(lca.cbLCACoffrage->currentIndex(), coffrage);
    EXPECT_EQ(Pages->pcProject->tabText(Pages->pcProject->indexOf(Pages->LCATab)),
              QStringLiteral("Optionen Ökobilanz"));
    // The language belongs to the shared dictionary and not to this page, so it is put back to the
    // first one.
    dm->dico()->SetActiveLang(0);
}

TEST_F(ProjectPageFillTest, FloorAreasAndReferenceAreaInTheInvariantFormat)
{
    TPirdProject &p = Project();
    p.Mode = TPirdMode::modECO;
    p.LCACalcNorm = TLCANorm::cnFreeCh;
    // Three categories are enough for the shift of one row: 0, 1 and 12 appear in rows 1, 2 and
    // 13. The texts use a decimal point and no padding, so 3 reads "3".
    p.setCatFloorArea(0, 12.5);
    p.setCatFloorArea(1, 100.25);
    p.setCatFloorArea(12, 3);
    Fill();
    TLCAOptionsTab &lca = *Pages->LCATab;
    EXPECT_EQ(lca.gdAffectations->item(1, 2)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(lca.gdAffectations->item(2, 2)->text(), QStringLiteral("100.25"));
    EXPECT_EQ(lca.gdAffectations->item(13, 2)->text(), QStringLiteral("3"));
    // Compared with the project's own figure, so this checks the display and not how the reference
    // area is worked out.
    EXPECT_EQ(lca.laSRECalc->text(), FloatToStrInv(p.sre()));
}
