// The construction editor as the user meets it: entry and working copy, OK
// with its validation and the name's blinking, the close question, the tree
// with its columns, popups, commands, typing and drag and drop, and the
// drawing page with its U value, labels, clicks, shares and resistances.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/ConstructionDetails.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "EditorTestSupport.h"

#include "support/FakeMainFormHost.h"
#include "support/FakePageHost.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"
#include "support/TormeliTestModule.h"

#include "core/dmTormeli.h"
#include "core/ui/AppStorage.h"
#include "core/ui/UpperServices.h"

#include "common/widgets/NumericEdit.h"
#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "meImpacts/dmECCCbat.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDropEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

using Env = TParentEnveloppeType;
using Opt = TMatLayerOtherOption;
using Air = TMatLayerAirOption;

class FakeEditingPages : public IEditingPages
{
  public:
    int Calls = 0;
    bool Answer = true;
    Env NewType = Env::evtp_roof;
    bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options) override
    {
        ++Calls;
        if (Answer)
            options.OwnerEnvType = NewType;
        return Answer;
    }
};

class FakeResultsPages : public IResultsPages
{
  public:
    QStringList Calls;
    QString Name, Construction;
    int Count = -1, Month = -1;
    TPirdCalcOptions Options;
    unsigned char Flags = 0;
    void PrepareReportModels(IPageHost &) override { Calls << QStringLiteral("prepare"); }
    void PrintConstructionReport(IPageHost &, const QString &name, const QString &construction, int count,
                                 int month, const TPirdCalcOptions &options,
                                 unsigned char usageFlags) override
    {
        Calls << QStringLiteral("print");
        Name = name;
        Construction = construction;
        Count = count;
        Month = month;
        Options = options;
        Flags = usageFlags;
    }
};

TPirdCalcOptions WallOptions(bool userResistances = false)
{
    TPirdCalcOptions o;
    o.OwnerEnvType = Env::evtp_wall;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.isUserResistances = userResistances;
    o.userRsi = 0.13;
    o.userRse = 0.04;
    return o;
}

class EditMaterialsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host.PagesService = &pages;
        host.ResultsService = &results;
    }

    std::unique_ptr<TfmEditMaterials> Create()
    {
        TConstructionEditorServices s;
        s.Choices = &choices;
        s.Host = &host;
        s.Storage = &storage;
        s.Materials = &m.list;
        return std::make_unique<TfmEditMaterials>(s);
    }
    std::unique_ptr<TfmEditMaterials> Open(const TMatSections &sections,
                                           const QString &name = QStringLiteral("Mur"),
                                           const TPirdCalcOptions &opts = WallOptions(), bool kinds = false)
    {
        auto f = Create();
        info = TConstructionEditInfo();
        info.ConstructionName = name;
        info.Sections = CopySections(sections);
        info.KindUsages = KindUsagesOfFlags(1);
        info.DisplayKindsChoice = kinds;
        f->Prepare(QStringLiteral("Edit construction"), opts, info);
        f->resize(1000, 720);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    static QString Cell(TfmEditMaterials &f, TLayerPlace place, int column)
    {
        return f.SectionsModel->CellText(place, column);
    }
    static QVariant Data(TfmEditMaterials &f, TLayerPlace place, int column, int role)
    {
        return f.SectionsModel->data(f.SectionsModel->IndexOf(place, column), role);
    }

    ScopedLocale locale;
    FakeMaterialAppCore core;
    TScopedHost<IAppTexts> texts{core};
    FakeMainFormHost window;
    FakeUserPrompts prompts;
    EditorMaterials m;
    FakeEditorChoices choices;
    FakeEditingPages pages;
    FakeResultsPages results;
    FakePageHost host;
    TAppStorage storage{QString()};
    TConstructionEditInfo info;
};

// ---------------------------------------------------------------------------
// Entry, OK and closing

TEST_F(EditMaterialsTest, AnEmptyCallerGetsOneEmptySectionWhichOkRefuses)
{
    auto f = Open({});
    ASSERT_EQ(f->Sections().size(), 1);
    EXPECT_TRUE(f->Sections()[0].layers.isEmpty());
    EXPECT_FALSE(f->Loading());
    f->bb__Ok->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->balInvalidConstruction->ShownCount(), 1);
    EXPECT_EQ(f->balInvalidConstruction->Header(), QStringLiteral("Erreur dans la construction"));
    EXPECT_EQ(f->balInvalidConstruction->Text(), QStringLiteral("-section sans couche"));
    EXPECT_EQ(f->balInvalidConstruction->AnchorName(), QStringLiteral("bb__Ok"));
    EXPECT_EQ(f->balInvalidConstruction->TimeoutMs(), 5000);
    EXPECT_TRUE(f->balInvalidConstruction->IsVisible());
}

// A refusal's balloon under a button at the foot of the screen, near its
// right edge: it opens above the button, whole inside the screen's work
// area, its lines wrapped where the screen is narrower than they are. It
// stays past its least time until the user acts, and not beyond; a key
// pressed before that time is over closes it once the time is over; it
// goes with its window.
TEST(BalloonHint, AReasonStaysWholeOnTheScreenUntilTheUserHasActed)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(area.right() - 119, area.bottom() - 39, 120, 40);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &owner);
    ok->setObjectName(QStringLiteral("bb__Ok"));
    ok->setGeometry(60, 8, 50, 24);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TBalloonHint balloon(&owner, QStringLiteral("balInvalidConstruction"));
    QString wide = QStringLiteral("-");
    while (owner.fontMetrics().horizontalAdvance(wide) < 2 * area.width())
        wide += QStringLiteral("couche trop large ");
    for (const QString &text : {QStringLiteral("-section sans couche"), wide}) {
        SCOPED_TRACE(text.left(30).toStdString());
        balloon.ShowBalloon(ok, QStringLiteral("Erreur dans la construction"), text, 1);
        QWidget *popup = balloon.Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        EXPECT_TRUE(area.contains(popup->frameGeometry()));
        EXPECT_LE(popup->frameGeometry().bottom(), ok->mapToGlobal(QPoint(0, 0)).y());
        for (const QLabel *label : popup->findChildren<QLabel *>()) {
            SCOPED_TRACE(label->text().left(30).toStdString());
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            else
                EXPECT_GE(label->width(), label->sizeHint().width());
        }
        ASSERT_TRUE(WaitUntil([&] { return balloon.TimeIsUp(); }, 5000));
        EXPECT_TRUE(balloon.IsVisible()) << "gone before the user acted";
        QTest::keyClick(ok, Qt::Key_Tab);
        EXPECT_FALSE(balloon.IsVisible());
    }

    balloon.ShowBalloon(ok, QStringLiteral("Erreur dans la construction"), QStringLiteral("-x"), 500);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(balloon.IsVisible()) << "gone before its least time";
    EXPECT_TRUE(WaitUntil([&] { return !balloon.IsVisible(); }, 5000));

    balloon.ShowBalloon(ok, QStringLiteral("Erreur dans la construction"), QStringLiteral("-x"), 5000);
    owner.hide();
    EXPECT_FALSE(balloon.IsVisible());
}

// A new construction: the empty section the editor starts with is no
// change, Cancel closes without asking; a name typed is one.
TEST_F(EditMaterialsTest, ANewConstructionAsksOnCancelOnlyWhenSomethingWasTyped)
{
    auto f = Open({}, QString());
    f->bb__Cancel->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(prompts.Prompts.isEmpty());

    f = Open({}, QString());
    f->edConstructionName->setText(QStringLiteral("Mur"));
    prompts.Answers = {mrYes};
    f->bb__Cancel->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(prompts.Prompts.size(), 1);
}

TEST_F(EditMaterialsTest, TheFirstSectionIsTheUnshiftedReference)
{
    TMatSections s = m.TwoSectionWall();
    s[0].relativeProportion = 0.8;
    s[0].offset = 0.05;
    auto f = Open(s);
    EXPECT_EQ(f->Sections()[0].relativeProportion, 1);
    EXPECT_EQ(f->Sections()[0].offset, 0);
    // Every section keeps its share of the construction.
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.15 / 0.8);
    EXPECT_EQ(f->PercentLabelTexts(),
              (QStringList{QString::fromUtf8("Section n°1 84.2%"), QString::fromUtf8("Section n°2 15.8%")}));
    EXPECT_FALSE(SameSections(f->Sections(), info.Sections)) << "a working copy";
    // The first layer row is selected.
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 0}));
    EXPECT_FALSE(f->ck__ElemIsDoor->isVisible());
    EXPECT_FALSE(f->gb__KindUsage->isVisible());
    EXPECT_EQ(f->Title(), QStringLiteral("Edit construction"));
    // Nothing was edited: no question, and OK would hand nothing back.
    TPirdCalcOptions opts = WallOptions();
    TConstructionEditInfo caller = info;
    EXPECT_FALSE(f->UpdateEditInfo(opts, caller, false));
    f->bb__Cancel->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

TEST_F(EditMaterialsTest, AnEmptyNameBlinksAndFromTheSecondTryTheUserIsTold)
{
    auto f = Open(m.TwoSectionWall(), QStringLiteral(" \t "));
    const QColor normal = f->palette().color(QPalette::Base);
    const QColor pink(253, 178, 178);
    f->bb__Ok->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->BlinkedCount(), 1);
    EXPECT_EQ(f->BlinkColor(), 3);
    EXPECT_TRUE(f->tmBlinkColor->isActive());
    EXPECT_EQ(f->tmBlinkColor->interval(), 70);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    // Pink, normal, pink, normal, then the timer stops.
    QList<QColor> seen = {f->edConstructionName->palette().color(QPalette::Base)};
    for (int i = 0; i < 3; ++i) {
        f->tmBlinkColorTimer();
        seen << f->edConstructionName->palette().color(QPalette::Base);
    }
    EXPECT_EQ(seen, (QList<QColor>{pink, normal, pink, normal}));
    EXPECT_FALSE(f->tmBlinkColor->isActive());

    f->bb__Ok->click();
    EXPECT_EQ(f->BlinkedCount(), 2);
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts[0].Text, QStringLiteral("Vous devez nommer votre construction."));
    EXPECT_EQ(prompts.Prompts[0].DlgType, mtInformation);

    // A name with blanks around it is accepted and stored trimmed.
    f->edConstructionName->setText(QStringLiteral("  Mur bois\t"));
    f->bb__Ok->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    TPirdCalcOptions opts = WallOptions();
    EXPECT_TRUE(f->UpdateEditInfo(opts, info, true));
    EXPECT_EQ(info.ConstructionName, QStringLiteral("Mur bois"));
}

TEST_F(EditMaterialsTest, TheCloseQuestionOnlyForTheNameTheSectionsOrTheUsage)
{
    const QString question =
        QString::fromUtf8("Des modifications ont été faites, Voulez-vous fermer cet écran et les perdre ?");
    {
        SCOPED_TRACE("options and resistances alone");
        auto f = Open(m.TwoSectionWall());
        f->ckAutoResistances->click();
        f->enUSerRsi->setText(QStringLiteral("0.2"));
        f->bb__CalculusOptions->click();
        ASSERT_EQ(pages.Calls, 1);
        f->bb__Cancel->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(prompts.Prompts.isEmpty());
    }
    for (const char *what : {"name", "sections", "usage"}) {
        SCOPED_TRACE(what);
        prompts.Prompts.clear();
        auto f = Open(m.TwoSectionWall(), QStringLiteral("Mur"), WallOptions(), true);
        if (QByteArray(what) == "name")
            f->edConstructionName->setText(QStringLiteral("Mur 2"));
        else if (QByteArray(what) == "sections")
            f->Sections()[0].layers[1].Thickness = 0.24;
        else
            f->ck__KindUsageRoof->setChecked(true);
        // No keeps the dialog open with every edit.
        prompts.Answers = {mrNo};
        f->bb__Cancel->click();
        EXPECT_TRUE(f->isVisible());
        ASSERT_EQ(prompts.Prompts.size(), 1);
        EXPECT_EQ(prompts.Prompts[0].Text, question);
        EXPECT_EQ(prompts.Prompts[0].Buttons, mbYesNo);
        prompts.Answers = {mrYes};
        f->close();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(prompts.Prompts.size(), 2);
    }
}

TEST_F(EditMaterialsTest, EditConstructionHandsBackOnlyAChangedConstruction)
{
    TConstructionEditorServices s;
    s.Choices = &choices;
    s.Materials = &m.list;
    const auto run = [&](TPirdCalcOptions &opts, TConstructionEditInfo &edit,
                         std::function<void(TfmEditMaterials &)> script) {
        QTimer::singleShot(0, [script] {
            auto *f = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            script(*f);
        });
        return EditConstruction(QStringLiteral("Edit"), opts, edit, s);
    };
    const auto ok = [](TfmEditMaterials &f) { f.bb__Ok->click(); };
    TConstructionEditInfo edit;
    edit.ConstructionName = QStringLiteral("Mur");
    edit.Sections = m.TwoSectionWall();
    edit.Sections[0].FirstSectionDisplayArea = 1;

    // User resistances, nothing changed: OK pressed, nothing handed back.
    TPirdCalcOptions opts = WallOptions(true);
    opts.userRsi = 0.1;
    const TPirdCalcOptions before = opts;
    EXPECT_FALSE(run(opts, edit, ok));
    EXPECT_TRUE(SameCalcOptions(opts, before));
    EXPECT_EQ(opts.userRsi, 0.1);

    // Automatic: the computed resistances become the options' user values.
    opts = WallOptions(false);
    opts.userRsi = 0;
    opts.userRse = 0;
    EXPECT_TRUE(run(opts, edit, ok));
    EXPECT_FALSE(opts.isUserResistances);
    EXPECT_DOUBLE_EQ(opts.userRsi, 0.13);
    EXPECT_DOUBLE_EQ(opts.userRse, 0.04);
    // ... and once they hold them, OK hands nothing back.
    EXPECT_FALSE(run(opts, edit, ok));

    // Cancelled after an edit: the records are left alone.
    prompts.Answers = {mrYes};
    TConstructionEditInfo copy = edit;
    EXPECT_FALSE(run(opts, copy, [](TfmEditMaterials &f) {
        f.Sections()[0].layers[1].Thickness = 0.3;
        f.edConstructionName->setText(QStringLiteral("Autre"));
        f.bb__Cancel->click();
    }));
    EXPECT_TRUE(SameSections(copy.Sections, edit.Sections));
    EXPECT_EQ(copy.ConstructionName, QStringLiteral("Mur"));

    EXPECT_TRUE(run(opts, copy, [](TfmEditMaterials &f) {
        f.SetLayerThicknessFromEditor({0, 1}, 24);
        f.bb__Ok->click();
    }));
    EXPECT_DOUBLE_EQ(copy.Sections[0].layers[1].Thickness, 0.24);
}

TEST_F(EditMaterialsTest, ReadOnlyOptionsStillTakeTheSurfaceResistances)
{
    TPirdCalcOptions opts = WallOptions(true);
    opts.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    auto f = Open(m.TwoSectionWall(), QStringLiteral("Mur"), opts);
    EXPECT_FALSE(f->ck__ElemIsDoor->isEnabled());
    f->bb__CalculusOptions->click();
    f->enUSerRsi->setText(QStringLiteral("0.25"));
    TPirdCalcOptions out = opts;
    TConstructionEditInfo edit = info;
    EXPECT_TRUE(f->UpdateEditInfo(out, edit, true));
    EXPECT_EQ(out.OwnerEnvType, Env::evtp_wall) << "read-only options are never replaced";
    EXPECT_DOUBLE_EQ(out.userRsi, 0.25);
}

// ---------------------------------------------------------------------------
// Tree

TEST_F(EditMaterialsTest, ColumnsFollowTheOptionsInUseAndTheDisplayMenu)
{
    TMatSections s = m.TwoSectionWall();
    s[0].layers[1].OtherOptions.include(Opt::layOptIntegratedHeating);
    s[1].layers[1].OtherOptions.include(Opt::layOptSupStruct);
    auto f = Open(s);
    QTreeView *tree = f->vtSections;
    const QList<bool> shown = {true, true, false, false, false, true, false, false};
    for (int c = colMaterial; c <= colLCAOnly; ++c)
        EXPECT_EQ(!tree->isColumnHidden(c), shown[c]) << c;
    for (int c : {colThickness, colName, colConductivity, colMuMin, colMuMax, colResistance, colEcccBat})
        EXPECT_FALSE(tree->isColumnHidden(c)) << c;
    for (int c : {colDensity, colEmissivity, colThermalCapacity, colLCAOk})
        EXPECT_TRUE(tree->isColumnHidden(c)) << c;
    // The option's picture in its column; none where the option is not set.
    EXPECT_FALSE(Data(*f, {0, 1}, colHeating, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(Data(*f, {1, 1}, colStructure, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(Data(*f, {0, 0}, colHeating, Qt::DecorationRole).isValid());
    EXPECT_FALSE(Data(*f, {0, 1}, colLCAOk, Qt::DecorationRole).isValid()) << "no LCA code outside a project";
    // The life span column needs an LCA mode, ticked or not.
    EXPECT_TRUE(f->me__LifespanLayer->isChecked());
    EXPECT_FALSE(f->me__LifespanLayer->isEnabled());
    EXPECT_TRUE(tree->isColumnHidden(colLifespan));

    // An option removed: its column goes at the next recalculation.
    f->SelectPlace({0, 1});
    f->ac__LayerWithIntegratedHeating->setChecked(false);
    f->LayerOptionExecute(Opt::layOptIntegratedHeating, false);
    EXPECT_TRUE(tree->isColumnHidden(colHeating));

    // The ticks are kept from one opening to the next.
    f->me__Density->trigger();
    f->me__MuMin->trigger();
    EXPECT_FALSE(tree->isColumnHidden(colDensity));
    EXPECT_TRUE(tree->isColumnHidden(colMuMin));
    f.reset();
    auto g = Open(s);
    EXPECT_TRUE(g->me__Density->isChecked());
    EXPECT_FALSE(g->me__MuMin->isChecked());
    EXPECT_FALSE(g->vtSections->isColumnHidden(colDensity));
    EXPECT_TRUE(g->vtSections->isColumnHidden(colMuMin));
    EXPECT_EQ(storage.ReadString(QStringLiteral("forms\\TfmEditMaterials\\me__Density")),
              QStringLiteral("TRUE"));
}

TEST_F(EditMaterialsTest, CellValuesOfSectionAndLayerRows)
{
    TMatSections s = {EditorMaterials::Section(
        {EditorMaterials::Layer(m.air, 0.02), EditorMaterials::Layer(m.plaster, 0.0125),
         EditorMaterials::Layer(m.wool, 0.2), EditorMaterials::Layer(m.tile, 0.05),
         EditorMaterials::Layer(m.old, 0.1)},
        1, QStringLiteral("Isolation"))};
    s[0].layers[2].eBKPh = QStringLiteral("E2.1");
    auto f = Open(s);
    // The section row: its number, thickness without the border air layer,
    // caption with its resistances, total resistance in bold.
    EXPECT_EQ(Cell(*f, {0, -1}, colMaterial), QStringLiteral("Section n°1"));
    EXPECT_EQ(Cell(*f, {0, -1}, colThickness), QStringLiteral("36.25"));
    EXPECT_EQ(Cell(*f, {0, -1}, colName), QStringLiteral("Isolation ( Rsi = 0.13, Rse = 0.04)"));
    EXPECT_TRUE(Data(*f, {0, -1}, colResistance, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(Cell(*f, {0, -1}, colConductivity), QStringLiteral(" "));

    EXPECT_EQ(Cell(*f, {0, 2}, colThickness), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(*f, {0, 2}, colConductivity), QStringLiteral("0.035"));
    EXPECT_EQ(Cell(*f, {0, 2}, colResistance), QStringLiteral("5.714"));
    EXPECT_EQ(Cell(*f, {0, 2}, colDensity), QStringLiteral("30"));
    EXPECT_EQ(Cell(*f, {0, 2}, colMuMin), QStringLiteral("10.00"));
    // The border air layer is left out of the U value: no conductivity.
    EXPECT_EQ(Cell(*f, {0, 0}, colConductivity), QStringLiteral("---"));
    // Its own cost-element code in blue and bold.
    EXPECT_EQ(Cell(*f, {0, 2}, colEcccBat), QStringLiteral("E2.1"));
    EXPECT_TRUE(Data(*f, {0, 2}, colEcccBat, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(Data(*f, {0, 2}, colEcccBat, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(Data(*f, {0, 1}, colEcccBat, Qt::FontRole).value<QFont>().bold());

    // A fixed thickness: shown in italics.
    EXPECT_EQ(Cell(*f, {0, 3}, colThickness), QStringLiteral("1.20"));
    EXPECT_TRUE(Data(*f, {0, 3}, colThickness, Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(Data(*f, {0, 2}, colThickness, Qt::FontRole).value<QFont>().italic());
    // No longer sold: grey and italic, but for the life span and the code.
    for (int c : {colThickness, colName, colConductivity}) {
        EXPECT_EQ(Data(*f, {0, 4}, c, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray)) << c;
        EXPECT_TRUE(Data(*f, {0, 4}, c, Qt::FontRole).value<QFont>().italic()) << c;
    }
    EXPECT_EQ(Data(*f, {0, 4}, colEcccBat, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(Data(*f, {0, 4}, colLifespan, Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(Data(*f, {0, 2}, colName, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // An LCA-only layer with its own mass: "-" and not typed in.
    f->Sections()[0].layers[2].OtherOptions.include(Opt::layOptNotInUValue);
    f->Sections()[0].layers[2].massLCA = 4;
    EXPECT_EQ(Cell(*f, {0, 2}, colThickness), QStringLiteral("-"));
    const auto editable = [&](TLayerPlace place, int column) {
        return f->SectionsModel->flags(f->SectionsModel->IndexOf(place, column)).testFlag(Qt::ItemIsEditable);
    };
    EXPECT_FALSE(editable({0, 2}, colThickness));
    EXPECT_TRUE(editable({0, 1}, colThickness));
    EXPECT_FALSE(editable({0, 1}, colLifespan)) << "life spans are typed in an LCA mode only";
    EXPECT_FALSE(editable({0, -1}, colThickness));
}

TEST_F(EditMaterialsTest, ThicknessesInMillimetresWhenTheWindowSaysSo)
{
    window.MainFrmOptions = optThicknessMM;
    auto f = Open(m.TwoSectionWall());
    EXPECT_EQ(f->SectionsModel->headerData(colThickness, Qt::Horizontal).toString(),
              QStringLiteral("Epaisseur [mm]"));
    EXPECT_EQ(Cell(*f, {0, 1}, colThickness), QStringLiteral("200.0"));
    EXPECT_EQ(Cell(*f, {0, -1}, colThickness), QStringLiteral("272.5"));
    // Typed in millimetres, stored in metres.
    EXPECT_TRUE(f->SectionsModel->setData(f->SectionsModel->IndexOf({0, 1}, colThickness), 240.0));
    EXPECT_DOUBLE_EQ(f->Sections()[0].layers[1].Thickness, 0.24);
}

TEST_F(EditMaterialsTest, TypingAThicknessRecalculatesAndAFixedOneStays)
{
    TMatSections s = m.TwoSectionWall();
    s[0].layers << EditorMaterials::Layer(m.tile, 0.012);
    auto f = Open(s);
    EXPECT_EQ(f->SectionsModel->headerData(colThickness, Qt::Horizontal).toString(),
              QStringLiteral("Epaisseur [cm]"));
    const QString before = f->enUValue->text();
    TSectionsTreeModel &model = *f->SectionsModel;
    EXPECT_TRUE(model.setData(model.IndexOf({0, 1}, colThickness), 30.0));
    EXPECT_DOUBLE_EQ(f->Sections()[0].layers[1].Thickness, 0.3);
    EXPECT_NE(f->enUValue->text(), before);
    // A fixed thickness is not typed in; what reaches it anyway is refused
    // with its reason.
    const QString reason = FixedThicknessReason(m.tile, false);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(model.flags(model.IndexOf({0, 3}, colThickness)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(model.IndexOf({0, 3}, colThickness).data(Qt::ToolTipRole).toString(), reason);
    EXPECT_FALSE(model.setData(model.IndexOf({0, 3}, colThickness), 5.0));
    EXPECT_DOUBLE_EQ(f->Sections()[0].layers[3].Thickness, 0.012);
    EXPECT_EQ(Cell(*f, {0, 3}, colThickness), QStringLiteral("1.20"));
    EXPECT_EQ(prompts.Texts(mtError), QStringList{reason});

    // The editor starts at the shown thickness and takes 0.01 to 100000.
    TSectionsTreeDelegate delegate(*f, nullptr);
    QWidget *editor = delegate.createEditor(f->vtSections->viewport(), QStyleOptionViewItem(),
                                            model.IndexOf({0, 1}, colThickness));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("seThickness"));
    delegate.setEditorData(editor, model.IndexOf({0, 1}, colThickness));
    auto *number = qobject_cast<TNumericEdit *>(editor);
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->Value(), 30);
    EXPECT_DOUBLE_EQ(number->AcceptedLower(), 0.01);
    EXPECT_DOUBLE_EQ(number->AcceptedUpper(), 500);
    delete editor;

    // A typed life span equal to the computed one is automatic.
    EXPECT_TRUE(f->SetLayerLifespanFromEditor({0, 1}, 40));
    EXPECT_EQ(f->Sections()[0].layers[1].Lifespan, 40);
    EXPECT_TRUE(f->SetLayerLifespanFromEditor({0, 1}, 0));
    EXPECT_EQ(f->Sections()[0].layers[1].Lifespan, 0);
    EXPECT_FALSE(f->SetLayerLifespanFromEditor({0, 9}, 30));
    EXPECT_EQ(prompts.Texts(mtInformation),
              QStringList{QStringLiteral("error FSections[sectionId].layers[layerId]")});
}

TEST_F(EditMaterialsTest, ThePopupOffersAirChoicesForAirLayersOnly)
{
    TMatSections s = {
        EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.15), EditorMaterials::Layer(m.air, 0.04),
                                  EditorMaterials::Layer(m.board, 0.02)}),
        EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.15), EditorMaterials::Layer(m.air, 0.04),
                                  EditorMaterials::Layer(m.board, 0.02)},
                                 0.5)};
    s[1].layers[1].AirOption = Air::airLow1250VentilExt;
    auto f = Open(s);
    const QList<QAction *> air = f->agAirOptions->actions();

    f->SelectPlace({0, 1});
    f->pmPopup();
    for (QAction *a : air)
        EXPECT_TRUE(a->isVisible());
    // Another layer uses 1250: among the slight levels only that one.
    EXPECT_EQ((QList<bool>{air[0]->isEnabled(), air[1]->isEnabled(), air[2]->isEnabled(), air[3]->isEnabled(),
                           air[4]->isEnabled()}),
              (QList<bool>{true, false, false, true, true}));
    EXPECT_TRUE(air[0]->isChecked());
    EXPECT_FALSE(f->ac__LayerWithIntegratedHeating->isVisible());
    EXPECT_FALSE(f->ac__LayerAllOptions->isVisible());
    EXPECT_TRUE(f->ac__LayerNotInUValue->isVisible());
    EXPECT_TRUE(f->meOptSep->isVisible());
    air[3]->trigger();
    EXPECT_EQ(f->Sections()[0].layers[1].AirOption, Air::airLow1250VentilExt);
    EXPECT_FALSE(f->vtSections->isColumnHidden(colVentilatedAir));

    f->SelectPlace({0, 0});
    f->pmPopup();
    for (QAction *a : air)
        EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(f->ac__LayerWithIntegratedHeating->isVisible());
    EXPECT_TRUE(f->ac__LayerAllOptions->isVisible());
    // Outside an LCA mode the LCA options stay hidden.
    EXPECT_FALSE(f->ac__LayerNotrenewed->isVisible());
    EXPECT_FALSE(f->ac__LayerSuppStructNonP->isVisible());
    // An air choice does nothing to a brick.
    f->AirOptionExecute(Air::airStrongVentilExt);
    EXPECT_EQ(f->Sections()[0].layers[0].AirOption, Air::airStatic);
    f->ac__LayerWithIntegratedHeating->trigger();
    EXPECT_TRUE(f->Sections()[0].layers[0].OtherOptions.contains(Opt::layOptIntegratedHeating));
    f->pmPopup();
    EXPECT_TRUE(f->ac__LayerWithIntegratedHeating->isChecked());
    f->ac__LayerWithIntegratedHeating->trigger();
    EXPECT_FALSE(f->Sections()[0].layers[0].OtherOptions.contains(Opt::layOptIntegratedHeating));

    f->SelectPlace({1, -1});
    f->pmPopup();
    for (QAction *a : f->pmOptions->actions())
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_FALSE(f->tb__LayerProperties->isEnabled());
}

TEST_F(EditMaterialsTest, TheMaterialChoiceOfALayer)
{
    TMatSections s = {
        EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.15), EditorMaterials::Layer(m.air, 0.04),
                                  EditorMaterials::Layer(m.tile, 0.05)})};
    s[0].layers[1].AirOption = Air::airStrongVentilExt;
    s[0].layers[0].OtherOptions.include(Opt::layOptNotRenewed);
    auto f = Open(s);

    // A former air layer given a brick: static air again.
    f->SelectPlace({0, 1});
    choices.Choices = {{m.wool, 0.1, false}};
    f->acLayer__ModifyLayer->trigger();
    ASSERT_EQ(choices.SelectCalls.size(), 1);
    EXPECT_EQ(choices.SelectCalls[0].Material, m.air);
    EXPECT_DOUBLE_EQ(choices.SelectCalls[0].Thickness, 0.04);
    EXPECT_FALSE(choices.SelectCalls[0].NoThickness);
    for (TMaterial *held : {m.brick, m.air, m.tile})
        EXPECT_TRUE(choices.SelectCalls[0].Held.contains(held));
    EXPECT_EQ(f->Sections()[0].layers[1].material, m.wool);
    EXPECT_DOUBLE_EQ(f->Sections()[0].layers[1].Thickness, 0.1);
    EXPECT_EQ(f->Sections()[0].layers[1].AirOption, Air::airStatic);

    // An air material for the brick drops its options.
    f->SelectPlace({0, 0});
    choices.Choices = {{m.air, 0.03, false}};
    f->acLayer__ModifyLayer->trigger();
    EXPECT_TRUE(f->Sections()[0].layers[0].OtherOptions.isEmpty());

    // The fixed thickness is offered for a tile; a cancel changes nothing.
    f->SelectPlace({0, 2});
    choices.Choices = {{nullptr, 0, true}};
    const TMatSections before = CopySections(f->Sections());
    f->acLayer__ModifyLayer->trigger();
    EXPECT_DOUBLE_EQ(choices.SelectCalls.last().Thickness, 0.012);
    EXPECT_TRUE(SameSections(before, f->Sections()));

    // Add a layer, insert one before, add a section.
    f->SelectPlace({0, 1});
    choices.Choices = {{m.board, 0.02, false}};
    f->acLayer__AddLayer->trigger();
    EXPECT_EQ(f->Sections()[0].layers.size(), 4);
    EXPECT_EQ(f->Sections()[0].layers.last().material, m.board);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 3}));
    choices.Choices = {{m.plaster, 0.01, false}};
    f->acLayer__InsertLayerBefore->trigger();
    EXPECT_EQ(f->Sections()[0].layers[3].material, m.plaster);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 3}));
    f->SelectPlace({0, -1});
    choices.Choices = {{m.timber, 0.2, false}};
    f->acSection__AddSection->trigger();
    ASSERT_EQ(f->Sections().size(), 2);
    EXPECT_EQ(f->Sections()[1].layers.size(), 1);
    EXPECT_EQ(f->Sections()[1].layers[0].material, m.timber);
    EXPECT_EQ(f->Sections()[1].layers[0].Lifespan, 0);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{1, 0}));
}

TEST_F(EditMaterialsTest, CommandsOnSectionsAndLayers)
{
    auto f = Open(m.TwoSectionWall());
    f->SelectPlace({1, -1});
    EXPECT_TRUE(f->acSection__DuplicateSection->isEnabled());
    EXPECT_FALSE(f->acLayer__ModifyLayer->isEnabled());
    EXPECT_TRUE(f->enProportion->isEnabled());
    f->acSection__DuplicateSection->trigger();
    ASSERT_EQ(f->Sections().size(), 3);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{2, -1}));
    EXPECT_FALSE(f->bb__IFCgen->isEnabled()) << "IFC for one or two sections";

    // Delete asks first; No keeps the section.
    prompts.Answers = {mrNo};
    f->vtSections->setFocus();
    QTest::keyClick(f->vtSections, Qt::Key_Delete);
    EXPECT_EQ(f->Sections().size(), 3);
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts[0].Text, QString::fromUtf8("Voulez-vous vraiment effacer la section n°3"));
    prompts.Answers = {mrYes};
    f->acSection__DeleteSection->trigger();
    EXPECT_EQ(f->Sections().size(), 2);
    EXPECT_TRUE(f->bb__IFCgen->isEnabled());

    // Moving the first section up puts it last, its place keeps 100 %.
    f->SelectPlace({0, -1});
    f->acLayer__MoveInter->trigger();
    EXPECT_EQ(f->Sections()[1].caption, QStringLiteral("Isolation"));
    EXPECT_EQ(f->Sections()[0].relativeProportion, 1);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{1, -1}));
    // A collapsed section stays collapsed where it goes.
    f->vtSections->collapse(f->SectionsModel->IndexOf({1, -1}));
    f->acLayer__MoveExter->trigger();
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, -1}));
    EXPECT_FALSE(f->vtSections->isExpanded(f->SectionsModel->IndexOf({0, -1})));
    EXPECT_TRUE(f->vtSections->isExpanded(f->SectionsModel->IndexOf({1, -1})));

    // The last layer down becomes the first.
    f->SelectPlace({0, 2});
    f->acLayer__MoveExter->trigger();
    EXPECT_EQ(f->Sections()[0].layers[0].material, m.board);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 0}));

    f->SelectPlace({0, -1});
    f->acSection__InvertLayers->trigger();
    EXPECT_EQ(f->Sections()[0].layers[0].material, m.wool);

    // Delete a layer: the next one is selected, else the previous one.
    f->SelectPlace({0, 1});
    f->acLayer__DeleteLayer->trigger();
    EXPECT_EQ(f->Sections()[0].layers.size(), 2);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 1}));
    QTest::keyClick(f->vtSections, Qt::Key_Delete);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 0}));

    f->ac__AllLayersNotInLCA->trigger();
    for (const TMatSection &sec : f->Sections())
        for (const TMatLayer &l : sec.layers)
            EXPECT_TRUE(l.OtherOptions.contains(Opt::layOptNotRenewed));
    EXPECT_FALSE(f->vtSections->isColumnHidden(colNotRenewed));
}

TEST_F(EditMaterialsTest, ReplacingAndAllOptionsGoThroughTheirDialogs)
{
    auto f = Open(m.TwoSectionWall());
    f->SelectPlace({0, 0});
    choices.Replacement = m.board;
    choices.ReplaceEverywhere = true;
    f->acLayer__ReplaceMaterial->trigger();
    ASSERT_EQ(choices.ReplaceCalls.size(), 1);
    EXPECT_EQ(choices.ReplaceCalls[0], m.plaster);
    EXPECT_TRUE(choices.ReplaceHeld[0].contains(m.wool));
    EXPECT_EQ(f->Sections()[0].layers[0].material, m.board);
    EXPECT_EQ(f->Sections()[1].layers[0].material, m.board);

    // The same material back changes nothing.
    choices.Replacement = m.board;
    const TMatSections before = CopySections(f->Sections());
    f->acLayer__ReplaceMaterial->trigger();
    EXPECT_TRUE(SameSections(before, f->Sections()));

    f->SelectPlace({0, 1});
    choices.EditOptions = [](TMatLayer &layer) {
        layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation;
    };
    const QString U = f->enUValue->text();
    f->ac__LayerAllOptions->trigger();
    ASSERT_EQ(choices.OptionsCalls.size(), 1);
    EXPECT_EQ(choices.OptionsCalls[0], Env::evtp_wall);
    EXPECT_EQ(f->Sections()[0].layers[1].AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_Circulation);
    EXPECT_NE(f->enUValue->text(), U) << "recalculated with the air-void correction";
    EXPECT_FALSE(f->vtSections->isColumnHidden(colAirVoids));
}

TEST_F(EditMaterialsTest, DraggingLayersInTheTree)
{
    auto f = Open(m.TwoSectionWall());
    TSectionsTreeView *tree = f->vtSections;
    const auto drop = [&](TLayerPlace source, TLayerPlace target, bool ctrl) {
        std::unique_ptr<QMimeData> data(f->SectionsModel->mimeData({f->SectionsModel->IndexOf(source)}));
        const QRect r = tree->visualRect(f->SectionsModel->IndexOf(target, colName));
        QDropEvent event(QPointF(r.center()), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                         ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return event.isAccepted();
    };
    // Events built here have no drag source: the tree refuses them.
    EXPECT_FALSE(drop({0, 0}, {1, 1}, false));
    EXPECT_EQ(f->Sections()[0].layers.size(), 3);

    // The drop itself: with Ctrl a copy, without a move, also into another
    // section and onto a section row.
    f->DropLayer({0, 0}, {1, 1}, TLayerDropMode::On, true);
    EXPECT_EQ(f->Sections()[0].layers.size(), 3);
    EXPECT_EQ(f->Sections()[1].layers[1].material, m.plaster);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{1, 1}));
    f->DropLayer({1, 1}, {0, -1}, TLayerDropMode::On, false);
    EXPECT_EQ(f->Sections()[1].layers.size(), 3);
    EXPECT_EQ(f->Sections()[0].layers.size(), 4);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{0, 0}));

    // Where a drop lands on a row.
    const QRect r = tree->visualRect(f->SectionsModel->IndexOf({0, 2}, colName));
    TLayerDropMode mode = TLayerDropMode::On;
    EXPECT_EQ(tree->DropTarget(QPoint(r.center().x(), r.top() + 1), mode), (TLayerPlace{0, 2}));
    EXPECT_EQ(mode, TLayerDropMode::Above);
    tree->DropTarget(r.center(), mode);
    EXPECT_EQ(mode, TLayerDropMode::On);
    tree->DropTarget(QPoint(r.center().x(), r.bottom()), mode);
    EXPECT_EQ(mode, TLayerDropMode::Below);
    EXPECT_EQ(tree->DropTarget(QPoint(5, tree->viewport()->height() - 2), mode).Section, -1);
}

// ---------------------------------------------------------------------------
// Drawing page

TEST_F(EditMaterialsTest, TheDrawingShowsUValueThicknessAndShares)
{
    auto f = Open(m.TwoSectionWall());
    TConstruction cons(&m.list, f->Sections());
    double thickness = 0;
    const double U = cons.CalcUValueAndThickness(TPirdAgainst::pag_ext, Env::evtp_wall, false,
                                                 TPirdNorm::pirdnorm_ISO, false, 0, 0, thickness);
    EXPECT_GT(U, 0.1);
    EXPECT_NEAR(f->enUValue->Value(), U, 0.0005);
    EXPECT_DOUBLE_EQ(thickness, 0.2725);
    EXPECT_NEAR(f->enTotalThickness->Value(), thickness, 0.0006);
    EXPECT_FALSE(f->Drawing().isNull());
    EXPECT_EQ(f->Drawing().size(), f->pbDraw->size());
    EXPECT_EQ(f->PercentLabelTexts(),
              (QStringList{QStringLiteral("Section n°1 87%"), QStringLiteral("Section n°2 13%")}));
    EXPECT_TRUE(f->paPercentsRight->isVisibleTo(f.get()));
    EXPECT_FALSE(f->paPercentsBottom->isVisibleTo(f.get()));
    EXPECT_TRUE(f->laRsiValue->isVisibleTo(f.get()));
    EXPECT_FALSE(f->enUSerRsi->isVisibleTo(f.get()));

    // A click on a layer of the drawing selects its row.
    const TGraphicPositions &pos = f->GraphicPositions();
    ASSERT_GE(pos.size(), 3u);
    const int y = (pos[1].y + pos[2].y) / 2;
    const int x = (pos[1].x[1] + pos[1].x[2]) / 2;
    QTest::mouseClick(f->pbDraw, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{1, pos[1].layers[1].LayerId}));
    f->pbDrawMouseDown(x, 0);
    EXPECT_EQ(f->SelectedPlace(), (TLayerPlace{1, pos[1].layers[1].LayerId})) << "outside the bands nothing";
}

TEST_F(EditMaterialsTest, RoofsAndFloorsAreLabelledBelow)
{
    for (Env env : {Env::evtp_roof, Env::evtp_floor}) {
        SCOPED_TRACE(int(env));
        TPirdCalcOptions opts = WallOptions();
        opts.OwnerEnvType = env;
        auto f = Open(m.TwoSectionWall(), QStringLiteral("Toit"), opts);
        EXPECT_FALSE(f->paPercentsRight->isVisibleTo(f.get()));
        EXPECT_TRUE(f->paPercentsBottom->isVisibleTo(f.get()));
        EXPECT_TRUE(f->paConstructionBottom->isVisibleTo(f.get()));
        const QLabel *first = f->paPercentsBottom->findChild<QLabel *>(QStringLiteral("laSec0"));
        const QLabel *second = f->paPercentsBottom->findChild<QLabel *>(QStringLiteral("laSec1"));
        ASSERT_TRUE(first && second);
        // Floors are placed from the right.
        EXPECT_EQ(first->x() < second->x(), env == Env::evtp_roof);
        EXPECT_EQ(f->la__Exterior__2->isVisibleTo(f.get()), env == Env::evtp_roof);
        EXPECT_EQ(f->la__Exterior__3->isVisibleTo(f.get()), env == Env::evtp_floor);
    }
}

TEST_F(EditMaterialsTest, SectionSharesTypedOnTheDrawingPage)
{
    auto f = Open(m.TwoSectionWall());
    f->SelectPlace({0, -1});
    EXPECT_FALSE(f->enProportion->isEnabled());
    EXPECT_FALSE(f->enOffset->isEnabled());
    EXPECT_TRUE(f->enSectArea->isEnabled());
    EXPECT_EQ(f->enSectArea->MaxValue(), 10000);

    f->SelectPlace({1, -1});
    EXPECT_TRUE(f->enProportion->isEnabled());
    EXPECT_EQ(f->enProportion->text(), QStringLiteral("15.0"));
    EXPECT_EQ(f->edSectionCaption->text(), QStringLiteral("Montants"));
    // 120 % is refused with the balloon and the stored share comes back.
    f->enProportion->setText(QStringLiteral("120"));
    EXPECT_EQ(f->balInvalidSectionProportion->ShownCount(), 1);
    EXPECT_EQ(f->balInvalidSectionProportion->Header(), QStringLiteral("Erreur dans les proportions"));
    EXPECT_EQ(f->balInvalidSectionProportion->Text(),
              QString::fromUtf8("La première section doit être la plus grande"));
    EXPECT_EQ(f->balInvalidSectionProportion->AnchorName(), QStringLiteral("enProportion"));
    EXPECT_EQ(f->Sections()[1].relativeProportion, 0.15);
    EXPECT_EQ(f->enProportion->text(), QStringLiteral("15.0"));
    f->enProportion->setText(QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.4);
    EXPECT_EQ(f->enSectArea->text(), QStringLiteral("0.40"));
    EXPECT_EQ(f->PercentLabelTexts().value(1), QStringLiteral("Section n°2 28.6%"));

    // An area larger than the first section's is beyond the field's
    // limit: refused with the range, the share kept.
    f->enSectArea->setText(QStringLiteral("3"));
    EXPECT_FALSE(f->enSectArea->ConfirmTyped());
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.4);
    EXPECT_EQ(f->enSectArea->text(), QStringLiteral("0.40"));
    EXPECT_EQ(prompts.Texts(mtError),
              QStringList{QStringLiteral("La valeur « 3 » est refusée.\nEntrez un nombre de 0 à 1.")});
    f->enSectArea->setText(QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.5);

    // The first section's area moves the others' areas, not their shares.
    f->SelectPlace({0, -1});
    f->enSectArea->setText(QStringLiteral("8"));
    EXPECT_EQ(f->Sections()[0].FirstSectionDisplayArea, 8);
    f->SelectPlace({1, -1});
    EXPECT_DOUBLE_EQ(f->Sections()[1].relativeProportion, 0.5);
    EXPECT_EQ(f->enSectArea->text(), QStringLiteral("4.00"));
    EXPECT_EQ(f->enSectArea->MaxValue(), 8);

    f->enOffset->setText(QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(f->Sections()[1].offset, 0.02);
    f->edSectionCaption->setText(QStringLiteral("Studs"));
    EXPECT_EQ(f->Sections()[1].caption, QStringLiteral("Studs"));
    EXPECT_TRUE(Cell(*f, {1, -1}, colName).startsWith(QStringLiteral("Studs ( Rsi = ")));
}

TEST_F(EditMaterialsTest, AutomaticResistancesStayAsUserValuesWhenSwitchedOff)
{
    TPirdCalcOptions opts = WallOptions(false);
    opts.userRsi = 0.5;
    opts.userRse = 0.5;
    auto f = Open(m.TwoSectionWall(), QStringLiteral("Mur"), opts);
    EXPECT_TRUE(f->ckAutoResistances->isChecked());
    EXPECT_EQ(f->ckAutoResistances->text(), QStringLiteral("EN ISO 6946"));
    EXPECT_EQ(f->laRsiValue->text(), QStringLiteral("0.13"));
    EXPECT_DOUBLE_EQ(f->enUSerRsi->Value(), 0.13);
    EXPECT_DOUBLE_EQ(f->PirdCalcOpts().userRse, 0.04);
    f->ckAutoResistances->click();
    EXPECT_TRUE(f->PirdCalcOpts().isUserResistances);
    EXPECT_TRUE(f->enUSerRsi->isVisibleTo(f.get()));
    EXPECT_DOUBLE_EQ(f->PirdCalcOpts().userRsi, 0.13);
    const QString U = f->enUValue->text();
    f->enUSerRsi->setText(QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(f->PirdCalcOpts().userRsi, 0.5);
    EXPECT_NE(f->enUValue->text(), U);
    EXPECT_EQ(Cell(*f, {0, -1}, colName), QStringLiteral("Isolation ( Rsi = 0.50, Rse = 0.04)"));
}

TEST_F(EditMaterialsTest, CalculationOptionsAndTheDoorText)
{
    auto f = Open(m.TwoSectionWall());
    EXPECT_TRUE(f->laCalcOpts->text().startsWith(QString::fromUtf8("Façade\n")));
    const QString against = f->laCalcOpts->text().section(QLatin1Char('\n'), 1);
    EXPECT_FALSE(against.isEmpty());
    pages.Answer = false;
    f->bb__CalculusOptions->click();
    EXPECT_EQ(f->PirdCalcOpts().OwnerEnvType, Env::evtp_wall);
    pages.Answer = true;
    f->bb__CalculusOptions->click();
    EXPECT_EQ(pages.Calls, 2);
    EXPECT_EQ(f->PirdCalcOpts().OwnerEnvType, Env::evtp_roof);
    EXPECT_TRUE(f->laCalcOpts->text().startsWith(QStringLiteral("Plafond")));
    EXPECT_TRUE(f->paPercentsBottom->isVisibleTo(f.get()));

    f->ck__ElemIsDoor->setChecked(true);
    f->ck__ElemIsDoorClick();
    EXPECT_EQ(f->laCalcOpts->text(), QStringLiteral("Porte (Plafond)\n") + against);
}

TEST_F(EditMaterialsTest, PrintHandsTheWorkingCopyToTheConstructionReport)
{
    auto f = Open(m.TwoSectionWall(), QStringLiteral("  Mur bois "), WallOptions(), true);
    f->ck__KindUsageFloor->setChecked(true);
    f->bb__Print->click();
    EXPECT_EQ(results.Calls, (QStringList{QStringLiteral("prepare"), QStringLiteral("print")}));
    EXPECT_EQ(results.Name, QStringLiteral("Mur bois"));
    EXPECT_EQ(results.Construction, ConstructionToStr(f->Sections()));
    EXPECT_EQ(results.Count, 1);
    EXPECT_EQ(results.Month, 0);
    EXPECT_EQ(results.Flags, 1 + 4);
    EXPECT_TRUE(SameCalcOptions(results.Options, f->PirdCalcOpts()));
}

TEST_F(EditMaterialsTest, DeveloperTexts)
{
    const ScopedLocale c(QLocale::c());
    TMatSections s = m.TwoSectionWall();
    s[0].layers.prepend(EditorMaterials::Layer(m.air, 0.02));
    s[0].layers[2].OtherOptions.include(Opt::layOptSupStruct);
    s[1].offset = 0.01;
    EXPECT_GOLDEN(QStringLiteral("editmaterials/graphics_details.txt"),
                  GraphicsDetailsText(s, &m.list).toUtf8());
    EXPECT_GOLDEN(QStringLiteral("editmaterials/calc_details.txt"),
                  CalcDetailsText(s, WallOptions(), false, &m.list).toUtf8());

    auto f = Open(s);
    f->meDisplayGraphicsDetails->trigger();
    f->meDisplayCalcDetails->trigger();
    ASSERT_EQ(window.BigMessages.size(), 2);
    EXPECT_EQ(window.BigMessages[0], GraphicsDetailsText(f->Sections(), &m.list));
    EXPECT_EQ(window.BigMessages[1], CalcDetailsText(f->Sections(), f->PirdCalcOpts(), false, &m.list));
    EXPECT_FALSE(f->meTests->menuAction()->isVisible()) << "developer mode only";
}

// An entry of a constructions database has its LCA computed as its usage
// boxes say, with the codes its layers' column shows.
TEST_F(EditMaterialsTest, TheLCAOfALibraryEntryFollowsItsUsageBoxes)
{
    TdmECCCbat eccc;
    eccc.LoadFromFile(AppDataPath(QStringLiteral("eccc/ecccbat2020.ecc")));
    TdmECCCbat *const old = dmECCCbat;
    dmECCCbat = &eccc;
    auto f = Open(m.TwoSectionWall(), QStringLiteral("Toit"), WallOptions(), true);
    const auto codes = [&f] {
        QStringList computed, shown;
        for (int s = 0; s < f->LCAElement().sections.size(); ++s)
            for (const TLCAMaterial &layer : f->LCAElement().sections[s].materials) {
                computed << layer.input.ecccbat;
                shown << f->LayerEcccCode(s, layer.input.originalLayerID);
            }
        return std::pair{computed, shown};
    };
    // A wall, then a roof, as the user ticks them.
    const QStringList asWall = codes().first;
    f->ck__KindUsageWall->click();
    f->ck__KindUsageRoof->click();
    const auto [computed, shown] = codes();
    dmECCCbat = old;
    ASSERT_FALSE(computed.isEmpty());
    EXPECT_EQ(computed, shown);
    EXPECT_NE(computed, asWall);
}

TEST_F(EditMaterialsTest, TheDefaultCostElementCodeFollowsTheUsageBoxes)
{
    TdmECCCbat eccc;
    eccc.LoadFromFile(AppDataPath(QStringLiteral("eccc/ecccbat2020.ecc")));
    TdmECCCbat *const old = dmECCCbat;
    dmECCCbat = &eccc;
    const TMatSections s = m.TwoSectionWall();
    const TConstruction cons(&m.list, s);
    const auto expected = [&](Env env, int sec, int lay) {
        TPirdCalcOptions o;
        o.OwnerEnvType = env;
        o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
        return eccc.GetConsLayerECCC(cons, o, sec, lay);
    };
    {
        TPirdCalcOptions opts = WallOptions();
        opts.OwnerEnvType = Env::evtp_floor;
        opts.Slope = 30;
        auto f = Open(s, QStringLiteral("Mur"), opts, false);
        EXPECT_EQ(f->DefaultLayerEcccCode(0, 1), eccc.GetConsLayerECCC(cons, opts, 0, 1));
        EXPECT_EQ(f->LayerEcccCode(0, 1), f->DefaultLayerEcccCode(0, 1));
    }
    auto f = Open(s, QStringLiteral("Mur"), WallOptions(), true);
    struct Row {
        bool wall, roof, floor, door;
        Env env;
    };
    const Row rows[] = {{true, true, false, false, Env::evtp_wall},
                        {false, true, true, false, Env::evtp_roof},
                        {false, false, true, true, Env::evtp_floor},
                        {false, false, false, true, Env::evtp_wall},
                        {false, false, false, false, Env::evpt_none}};
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.env));
        f->ck__KindUsageWall->setChecked(row.wall);
        f->ck__KindUsageRoof->setChecked(row.roof);
        f->ck__KindUsageFloor->setChecked(row.floor);
        f->ck__KindUsageDoor->setChecked(row.door);
        for (int lay = 0; lay < 3; ++lay)
            EXPECT_EQ(f->DefaultLayerEcccCode(0, lay), expected(row.env, 0, lay)) << lay;
    }
    dmECCCbat = old;
    EXPECT_TRUE(f->DefaultLayerEcccCode(0, 1).isEmpty() || old) << "no table, no code";
}

} // namespace

TEST_F(EditMaterialsTest, TheResistanceCellsFollowTheLayerOptions)
{
    auto f = Open(m.TwoSectionWall());
    // Every R cell as painted in the window and as a fresh editor over the
    // same construction computes it.
    const auto cells = [](TfmEditMaterials &e) {
        QStringList out;
        for (int s = 0; s < e.Sections().size(); ++s)
            for (int l = -1; l < e.Sections()[s].layers.size(); ++l)
                out << e.SectionsModel->CellText({s, l}, colResistance);
        return out;
    };
    // The cell as the screen shows it, once the screen shows what the view
    // paints now.
    const auto painted = [&f](TLayerPlace place) {
        // The list may scroll sideways: the part of the cell in sight.
        const QRect r = f->vtSections->visualRect(f->SectionsModel->IndexOf(place, colResistance))
                            .intersected(f->vtSections->viewport()->rect());
        const QPoint p = f->vtSections->viewport()->mapTo(f.get(), r.topLeft());
        QImage shown;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                shown = f->screen()->grabWindow(f->winId(), p.x(), p.y(), r.width(), r.height()).toImage();
                const QImage now = f->vtSections->viewport()->grab(r).toImage();
                return shown.convertToFormat(QImage::Format_RGB32) ==
                       now.convertToFormat(QImage::Format_RGB32);
            },
            5000));
        return shown;
    };
    const std::function<void(TMatLayer &)> changes[] = {
        [](TMatLayer &l) { l.OtherOptions.include(Opt::layOptNotInUValue); },
        [](TMatLayer &l) { l.OtherOptions.exclude(Opt::layOptNotInUValue); },
        [](TMatLayer &l) { l.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation; },
        [](TMatLayer &l) { l.OtherOptions.include(Opt::layOptIntegratedHeating); },
    };
    for (const auto &change : changes) {
        f->SelectPlace({0, 1});
        const QImage before = painted({0, 1});
        const QString text = Cell(*f, {0, 1}, colResistance);
        choices.EditOptions = change;
        f->ac__LayerAllOptions->trigger();
        auto fresh = Open(f->Sections());
        EXPECT_EQ(cells(*f), cells(*fresh));
        if (Cell(*f, {0, 1}, colResistance) != text) {
            EXPECT_NE(painted({0, 1}), before) << "the cell is drawn again";
        }
    }
}

class EditMaterialsLCAModeTest : public TormeliTestModule
{
};

TEST_F(EditMaterialsLCAModeTest, TheLayersLCAIsOfferedInAnLCAModeForALayerThatIsNotAir)
{
    MakeModule(false);
    TPirdProject *project = dm->NewProject(0);
    ASSERT_NE(project, nullptr);
    EditorMaterials m;
    FakeEditorChoices choices;
    TConstructionEditorServices services;
    services.Choices = &choices;
    services.Materials = &m.list;
    TfmEditMaterials f(services);
    TConstructionEditInfo info;
    info.ConstructionName = QStringLiteral("Mur");
    info.Sections = {
        EditorMaterials::Section({EditorMaterials::Layer(m.brick, 0.15), EditorMaterials::Layer(m.air, 0.04),
                                  EditorMaterials::Layer(m.board, 0.02)})};
    f.Prepare(QStringLiteral("Edit construction"), WallOptions(), info);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    const struct {
        TPirdMode mode;
        TLayerPlace place;
        bool offered;
    } cases[] = {
        {TPirdMode::modECO, {0, 0}, true},   {TPirdMode::modPHBECO, {0, 2}, true},
        {TPirdMode::modECO, {0, 1}, false},  // air
        {TPirdMode::modECO, {0, -1}, false}, // a section
        {TPirdMode::modPHB, {0, 0}, false},  // building physics only
    };
    for (const auto &c : cases) {
        project->Mode = c.mode;
        f.SelectPlace(c.place);
        f.pmPopup();
        EXPECT_EQ(f.acLayer__MaterialLCA->isVisible(), c.offered)
            << int(c.mode) << " " << c.place.Section << "/" << c.place.Layer;
    }
    f.reject();
}
