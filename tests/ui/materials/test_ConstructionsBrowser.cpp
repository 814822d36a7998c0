// The constructions browser as a window: modes, enabling, the library
// commands with a scripted editor and answers, and the catalogue pages.

#include "ConsBrowserFixture.h"
#include "LibraryFixture.h"

#include "ui/materials/ConstructionExchange.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsBrowserHost.h"

#include "materials/MatDBEntries.h"
#include "materials/MaterialsDB.h"
#include "support/OpenedUrls.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace ConsIds;

namespace
{

class FakeConsHost : public IConstructionsBrowserHost
{
  public:
    QString stored;
    TPirdCalcOptions defaults;
    QList<TPirdCalcOptions> defaultsStored;
    std::function<bool(TPirdCalcOptions &, TConstructionEditInfo &)> edit;
    int edits = 0;
    std::function<bool(TPirdCalcOptions &)> calcOptions;
    struct Print {
        TBasicMaterialDB *entry;
        QString country;
        int varId;
    };
    QList<Print> prints;
    bool updateAnswer = false;
    std::function<void()> reload;
    int reloads = 0;
    int proxies = 0;
    QString cacheFolder;
    std::function<void(const QString &, const QString &, std::function<void(bool)>)> download;
    int waiting = 0;

    QString GetConfString(const QString &, const QString &, const QString &) const override { return stored; }
    TPirdCalcOptions DefaultCalcOptions() const override { return defaults; }
    void UpdateDefaultCalcOptions(const TPirdCalcOptions &o) override { defaultsStored << o; }
    bool EditConstruction(QWidget *, const QString &, TPirdCalcOptions &o,
                          TConstructionEditInfo &info) override
    {
        ++edits;
        return edit ? edit(o, info) : false;
    }
    void ShowMaterialsDatabase(QWidget *) override {}
    bool EditPirdCalcOptionsNoName(TPirdCalcOptions &o) override
    {
        return calcOptions ? calcOptions(o) : false;
    }
    void PrintMaterialDBReport(TBasicMaterialDB *entry, const QString &country, int varId,
                               const TPirdCalcOptions &) override
    {
        prints << Print{entry, country, varId};
    }
    void EditProxyParams(QWidget *) override { ++proxies; }
    bool RunMatDBUpdate(QWidget *) override { return updateAnswer; }
    void ReloadMaterials() override
    {
        ++reloads;
        if (reload)
            reload();
    }
    QString CatalogueCacheFolder() const override { return cacheFolder; }
    void DownloadCatalogueImage(QObject *, const QString &address, const QString &file,
                                std::function<void(bool)> done) override
    {
        if (download)
            download(address, file, done);
    }
    void DownloadAllCatalogueImages(QWidget *) override {}
    void ShowWaiting(QWidget *) override { ++waiting; }
    void HideWaiting() override { --waiting; }
};

// A construction of one layer of plaster.
TMatSections OneLayer(TMaterialList &list, double thickness)
{
    TMatSections sections;
    TMatSection s;
    TMatLayer layer;
    layer.material = list.FindMaterial(QStringLiteral("61000000-0000-0000-0000-000000000001"), QString());
    layer.Thickness = thickness;
    s.layers << layer;
    sections << s;
    return sections;
}

} // namespace

class ConstructionsBrowserTest : public ConsBrowserFixture
{
  protected:
    void SetUp() override
    {
        ConsBrowserFixture::SetUp();
        cons.cacheFolder = root.path() + QStringLiteral("/cache");
    }

    std::unique_ptr<TfmMaterialsDBSearch> Open(TMatDBFormMode mode = TMatDBFormMode::fmEditMode,
                                               const QString &id = QString())
    {
        auto form = std::make_unique<TfmMaterialsDBSearch>();
        form->Prepare(mode, TPirdCalcOptions(), id);
        form->FormShow();
        return form;
    }

    int Row(TfmMaterialsDBSearch &form, const QString &id, const QString &country = QString())
    {
        return form.RowOfEntry(Entry(id), country);
    }

    QString UserLibraryText() const
    {
        QFile f(Cust() + QStringLiteral("/MaterialsDBCustom.cel"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    FakeConsHost cons;
    TScopedHost<IConstructionsBrowserHost> consInstall{cons};
};

TEST_F(ConstructionsBrowserTest, VisibilityOfTheThreeModes)
{
    struct Case {
        TMatDBFormMode mode;
        bool okCancel, close, menus, types, rows8;
    };
    const Case cases[] = {{TMatDBFormMode::fmEditMode, false, true, true, true, true},
                          {TMatDBFormMode::fmFullSearchMode, true, false, true, true, true},
                          {TMatDBFormMode::fmSearchConstructionMode, true, false, false, false, false}};
    for (const Case &c : cases) {
        auto form = Open(c.mode);
        const int mode = int(c.mode);
        EXPECT_EQ(!form->Button("bb__Ok")->isHidden(), c.okCancel) << mode;
        EXPECT_EQ(!form->Button("bb__Cancel")->isHidden(), c.okCancel) << mode;
        EXPECT_EQ(!form->Button("bb__close")->isHidden(), c.close) << mode;
        EXPECT_EQ(form->Action("ac__UpdateMaterials")->isVisible(), c.close) << mode;
        EXPECT_EQ(form->findChild<QMenu *>("mm__Constructions")->menuAction()->isVisible(), c.menus) << mode;
        EXPECT_EQ(form->findChild<QMenu *>("mm__Options")->menuAction()->isVisible(), c.menus) << mode;
        EXPECT_EQ(!form->findChild<QComboBox *>("cb__MatDBTypesList")->isHidden(), c.types) << mode;
        EXPECT_FALSE(form->Action("meDelConsgbXML")->isVisible()) << mode;
        EXPECT_FALSE(form->Action("me__DeleteAllMatGbXML")->isVisible()) << mode;
        EXPECT_FALSE(form->Action("me__ImportLignumConstruction")->isVisible()) << mode;
        EXPECT_EQ(form->ListModel().RowCount(), c.rows8 ? 8 : 3) << mode;
    }
}

TEST_F(ConstructionsBrowserTest, EnablingFollowsTheFocusedRow)
{
    struct Case {
        const char *what;
        QString id;
        QString country;
        bool dev;
        bool edit, copy, del, exportCons, print;
    };
    const Case cases[] = {
        {"read-only construction", WallA, "", false, false, true, false, true, true},
        {"read-only construction, developer", WallA, "", true, true, true, false, true, true},
        {"user construction", FloorD, "", false, true, true, true, true, true},
        {"catalogue variation", Catalogue, "CH", false, false, false, false, false, true},
    };
    for (const Case &c : cases) {
        host.dev = c.dev;
        auto form = Open();
        form->FocusRow(Row(*form, c.id, c.country));
        EXPECT_EQ(form->Action("ac__ConstructionEdit")->isEnabled(), c.edit) << c.what;
        EXPECT_EQ(form->Button("bb__EditConstruction")->isEnabled(), c.edit) << c.what;
        EXPECT_EQ(form->Action("ac__ConstructionCopy")->isEnabled(), c.copy) << c.what;
        EXPECT_EQ(form->Action("ac__ConstructionDelete")->isEnabled(), c.del) << c.what;
        EXPECT_EQ(form->ConstructionExportAction()->isEnabled(), c.exportCons) << c.what;
        EXPECT_EQ(form->Action("acFile__print")->isEnabled(), c.print) << c.what;
        EXPECT_TRUE(form->ConstructionImportAction()->isEnabled()) << c.what;
    }
    auto form = Open();
    form->FocusRow(-1);
    EXPECT_FALSE(form->Action("acFile__print")->isEnabled());
    EXPECT_FALSE(form->ConstructionExportAction()->isEnabled());
}

TEST_F(ConstructionsBrowserTest, PreselectionSurvivesTheStoredFilterAndOkGivesTheId)
{
    // The stored filter admits constructions only and a name nothing has.
    cons.stored = QStringLiteral("Na=zzz,Ty=1");
    auto form = Open(TMatDBFormMode::fmFullSearchMode, Var1 + QStringLiteral(".CH"));
    ASSERT_TRUE(form->FocusedRec());
    EXPECT_EQ(form->FocusedRec()->mat, Entry(Catalogue));
    EXPECT_EQ(form->FocusedRec()->country, "CH");
    // Every variation of the preselected entry stays listed, nothing else.
    EXPECT_EQ(form->ListModel().RowCount(), 5);
    EXPECT_EQ(form->StatusText(), "5Elements");
    form->OkClick();
    EXPECT_EQ(form->ConsOrVariationId(), Var1 + ".CH");
    EXPECT_TRUE(form->MetalCladding());
    ASSERT_FALSE(host.conf.isEmpty());
    EXPECT_EQ(std::get<0>(host.conf.last()), "MaterialsDBSearch");
    EXPECT_EQ(std::get<1>(host.conf.last()), "Na=zzz,Ty=1");

    // An unknown id leaves the first row focused.
    cons.stored.clear();
    form = Open(TMatDBFormMode::fmFullSearchMode, QStringLiteral("99999999-0000-0000-0000-000000000000"));
    EXPECT_EQ(form->FocusedRow(), 0);
}

TEST_F(ConstructionsBrowserTest, AddStoresOnlyAConstructionWithLayers)
{
    auto form = Open();
    cons.edit = [](TPirdCalcOptions &, TConstructionEditInfo &info) {
        info.ConstructionName = QStringLiteral("Vide");
        info.Sections << TMatSection();
        return true;
    };
    form->ConstructionAdd();
    EXPECT_EQ(cons.edits, 1);
    EXPECT_EQ(cons.defaultsStored.size(), 1);
    EXPECT_EQ(form->ListModel().RowCount(), 8);
    EXPECT_FALSE(form->AtLeastOneChange());

    cons.edit = [this](TPirdCalcOptions &, TConstructionEditInfo &info) {
        EXPECT_TRUE(info.ConstructionName.isEmpty());
        EXPECT_TRUE(info.Sections.isEmpty());
        info.ConstructionName = QStringLiteral("Nouveau mur");
        info.Sections = OneLayer(*list, 0.2);
        info.KindUsages = {true, false, false, false};
        return true;
    };
    form->ConstructionAdd();
    ASSERT_TRUE(form->FocusedRec());
    TBasicMaterialDB *added = form->FocusedRec()->mat;
    EXPECT_EQ(added->GetDisplayName(QString(), "fr"), "Nouveau mur");
    EXPECT_EQ(added->id.size(), 36);
    EXPECT_FALSE(added->readonly);
    EXPECT_EQ(static_cast<TConstructionMaterialDB *>(added)->construction()->consref, "Custom");
    EXPECT_EQ(list->FindMaterialDBOrigin(added->id, false), int(TMaterialsOrigin::matorgUser));
    EXPECT_EQ(form->SelMatDB(), added);
    EXPECT_DOUBLE_EQ(form->FocusedRec()->thick, 200);
    EXPECT_TRUE(form->AtLeastOneChange());

    // Closing saves the libraries.
    const QString id = added->id;
    form->done(QDialog::Accepted);
    EXPECT_TRUE(UserLibraryText().contains(id));
}

TEST_F(ConstructionsBrowserTest, DuplicateGivesAnEditableCopyInTheUserLibrary)
{
    for (const bool dev : {false, true}) {
        host.dev = dev;
        auto form = Open();
        form->FocusRow(Row(*form, WallA));
        form->ConstructionCopy();
        ASSERT_TRUE(form->FocusedRec()) << dev;
        auto *copy = static_cast<TConstructionMaterialDB *>(form->FocusedRec()->mat);
        EXPECT_NE(copy, Entry(WallA));
        EXPECT_EQ(copy->GetDisplayName(QString(), "fr"), "Mur A (1)");
        EXPECT_FALSE(copy->readonly);
        EXPECT_EQ(copy->construction()->consref, "Custom");
        EXPECT_EQ(list->FindMaterialDBOrigin(copy->id, false), int(TMaterialsOrigin::matorgUser));
        EXPECT_TRUE(form->Action("ac__ConstructionEdit")->isEnabled());
        // The half internal construction in developer mode is thinner.
        if (dev)
            EXPECT_LT(form->FocusedRec()->thick, 120) << dev;
        else
            EXPECT_DOUBLE_EQ(form->FocusedRec()->thick, 120);
        Reload();
        host.list = list.get();
    }
}

TEST_F(ConstructionsBrowserTest, DeleteRefusesAConstructionTheProjectUses)
{
    auto form = Open();
    project.open = true;
    project.used = QStringList({FloorD});
    form->FocusRow(Row(*form, FloorD));
    form->ConstructionDelete();
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts[0].DlgType, mtError);
    EXPECT_EQ(prompts.Prompts[0].Text,
              "La construction \"Plancher D\" est utilisée par un élément de votre projet");
    EXPECT_TRUE(Entry(FloorD));
    EXPECT_FALSE(form->AtLeastOneChange());

    project.used.clear();
    prompts.Answers = {mrNo};
    form->ConstructionDelete();
    EXPECT_TRUE(Entry(FloorD));
    prompts.Answers = {mrYes};
    form->ConstructionDelete();
    EXPECT_EQ(prompts.Prompts.last().Text, "Voulez-vous vraiment effacer la construction \"Plancher D\" ");
    EXPECT_FALSE(Entry(FloorD));
    EXPECT_EQ(form->RowOfEntry(nullptr), -1);
    EXPECT_EQ(form->ListModel().RowCount(), 7);
    EXPECT_TRUE(form->AtLeastOneChange());
}

TEST_F(ConstructionsBrowserTest, BulkDeleteByTag)
{
    auto form = Open();
    // No: nothing deleted, nothing told.
    prompts.Answers = {mrNo};
    form->DeleteAllMatOrCons(5);
    ASSERT_EQ(prompts.Prompts.size(), 1);
    // The user's library named as the user reads it.
    const QString company = CompanyCaption(list->GetCustMaterialsDB(false)->Company);
    EXPECT_EQ(company, QStringLiteral("Personnel"));
    EXPECT_EQ(prompts.Prompts[0].Text,
              "Voulez-vous vraiment supprimer toutes les constructions " + company + " ?");
    EXPECT_TRUE(Entry(FloorD));

    // The user's materials: the one a construction uses is kept and counted.
    prompts.Prompts.clear();
    prompts.Answers = {mrYes};
    form->DeleteAllMatOrCons(2);
    ASSERT_EQ(prompts.Prompts.size(), 2);
    EXPECT_EQ(prompts.Prompts[0].Text, "Voulez-vous vraiment supprimer tous les matériaux " + company + " ?");
    EXPECT_EQ(
        prompts.Prompts[1].Text,
        "1 matériaux ont été supprimés. 1 matériaux n'ont pas pu être effacés car ils sont utilisés dans "
        "le projet actuel ou dans la base de données de constructions");
    EXPECT_EQ(list->FindMaterial(QStringLiteral("68100000-0000-0000-0000-000000000001"), QString()), nullptr);
    EXPECT_NE(list->FindMaterial(QStringLiteral("67100000-0000-0000-0000-000000000001"), QString()), nullptr);

    // The user's constructions, with the focused row among them.
    form->FocusRow(Row(*form, FloorD));
    prompts.Answers = {mrYes};
    form->DeleteAllMatOrCons(5);
    EXPECT_EQ(prompts.Prompts.last().Text, "1 constructions ont été supprimées");
    EXPECT_FALSE(Entry(FloorD));
    EXPECT_EQ(form->ListModel().RowCount(), 7);
    EXPECT_EQ(form->FocusedRec(), nullptr);
    EXPECT_EQ(form->SectionsTree()->topLevelItemCount(), 0);
}

TEST_F(ConstructionsBrowserTest, CalcOptionsRecomputeConstructionRowsOnly)
{
    auto form = Open();
    const double wallU = form->ListModel().RecAt(Row(*form, WallA))->UValueWThBridge;
    const double catU = form->ListModel().RecAt(Row(*form, Catalogue, "CH"))->UValueWThBridge;
    cons.calcOptions = [](TPirdCalcOptions &o) {
        o.isUserResistances = true;
        o.userRsi = 1;
        o.userRse = 1;
        return true;
    };
    form->CalcOptionsExecute();
    EXPECT_LT(form->ListModel().RecAt(Row(*form, WallA))->UValueWThBridge, wallU);
    EXPECT_EQ(form->ListModel().RecAt(Row(*form, Catalogue, "CH"))->UValueWThBridge, catU);
    EXPECT_TRUE(form->CalcOptions().isUserResistances);
    ASSERT_EQ(cons.defaultsStored.size(), 1);
    EXPECT_TRUE(cons.defaultsStored[0].isUserResistances);
}

TEST_F(ConstructionsBrowserTest, MaterialsUpdateSavesPendingChangesFirst)
{
    auto form = Open();
    form->FocusRow(Row(*form, WallA));
    form->ConstructionCopy();
    const QString copyId = form->FocusedRec()->mat->id;
    cons.updateAnswer = false;
    form->UpdateMaterials();
    EXPECT_EQ(cons.reloads, 0);

    cons.updateAnswer = true;
    bool savedBeforeReload = false;
    cons.reload = [&] {
        savedBeforeReload = UserLibraryText().contains(copyId);
        Reload();
    };
    form->UpdateMaterials();
    EXPECT_EQ(cons.reloads, 1);
    EXPECT_TRUE(savedBeforeReload);
    EXPECT_EQ(cons.waiting, 0);
    // The rows point into the libraries read again.
    ASSERT_TRUE(form->FocusedRec());
    EXPECT_EQ(form->ListModel().RowCount(), 9);
    EXPECT_TRUE(form->RowOfEntry(Entry(copyId)) >= 0);
}

TEST_F(ConstructionsBrowserTest, PrintPassesEntryCountryAndVariation)
{
    auto form = Open();
    form->FocusRow(Row(*form, Catalogue, "DE"));
    const TMatDBRec rec = *form->FocusedRec();
    form->Print();
    ASSERT_EQ(cons.prints.size(), 1);
    EXPECT_EQ(cons.prints[0].entry, Entry(Catalogue));
    EXPECT_EQ(cons.prints[0].country, "DE");
    EXPECT_EQ(cons.prints[0].varId, rec.varId);
}

TEST_F(ConstructionsBrowserTest, SectionTreeOfAConstruction)
{
    auto form = Open();
    form->FocusRow(Row(*form, WallA));
    form->FillConstructionTree();
    QTreeWidget *tree = form->SectionsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "section 1 (100.0 %)");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "Laine");
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(1), "10.00");
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(2), "0.035");
}

// ---- catalogue pages ----------------------------------------------------------------------------

TEST_F(ConstructionsBrowserTest, CatalogueDetailsTree)
{
    auto form = Open();
    form->FocusRow(Row(*form, Catalogue, "CH"));
    ASSERT_EQ(form->FocusedRec()->varId, 0);
    QTreeWidget *tree = form->DetailsTree();
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0) + QStringLiteral(" = ") + item->text(1);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    EXPECT_EQ(lines, QStringList({"_Information = ",
                                  "  _name = Catalogue C",
                                  "  _reference = ConsLib",
                                  "    _matdbdate = 2023.03.15 00:00",
                                  "  _usage = ,",
                                  "  Labels = ",
                                  "    Minergie = ECO",
                                  "    natureplus = oui",
                                  "  _Selling = depuis 2009 jusqu'à 2028",
                                  "  _explanation = Paroi de catalogue.",
                                  "    de = Katalogwand.",
                                  "Géometrie = ",
                                  "  _Thick = 250",
                                  "Thermique = ",
                                  "  _U_value_without = 0.28",
                                  "  _value_with = 0.3",
                                  "  _CM1 = 40",
                                  "  _CM2 = 12",
                                  "  _MetalCaldding = oui",
                                  "Acoustique = ",
                                  "  _RwCalc = 52",
                                  "Autres = ",
                                  "  _ProductCode = 1234",
                                  "  _Rademissivity = 0.9"}))
        << lines.join(u'\n').toStdString();
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), "_name");

    // A variation without values shows only the metal-cladding line.
    form->FocusRow(Row(*form, Catalogue, "CH") + 1);
    ASSERT_EQ(form->FocusedRec()->varId, 1);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Thermique");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(1), "non");
}

TEST_F(ConstructionsBrowserTest, CatalogueLinksAndWhichOpen)
{
    auto form = Open();
    form->FocusRow(Row(*form, Catalogue, "CH"));
    QTreeWidget *links = form->LinksList();
    QStringList rows;
    for (int i = 0; i < links->topLevelItemCount(); ++i)
        rows << links->topLevelItem(i)->text(0) + "|" + links->topLevelItem(i)->text(1);
    // The German link is not listed; 2560 bytes round half to even.
    EXPECT_EQ(rows, QStringList({"Photo|2", "Fiche|2", "Coupe| ", "Archive| ", "Contact| ", "Local| "}));
    // Only the first picture of the language (or without one) is the picture.
    EXPECT_EQ(form->ImageUrl(), "https://example.org/c.jpg");
    EXPECT_TRUE(form->ImageFileName().startsWith(cons.cacheFolder + "/"));
    EXPECT_FALSE(form->ImageShown());

    // The link text, trimmed, below the list.
    links->topLevelItem(1)->setSelected(true);
    auto *text = form->findChild<QPlainTextEdit *>("meLinkText");
    EXPECT_EQ(text->toPlainText(), "Fiche technique");
    EXPECT_FALSE(text->isHidden());

    TOpenedUrls opened({"http", "https", "mailto", "ftp", "file"});
    struct Case {
        int row;
        bool opens;
    };
    const Case cases[] = {{0, true}, {1, true}, {3, false}, {4, true}, {5, false}};
    for (const Case &c : cases) {
        opened.urls.clear();
        links->clearSelection();
        links->topLevelItem(c.row)->setSelected(true);
        form->LinkDoubleClicked();
        EXPECT_EQ(opened.urls.size(), c.opens ? 1 : 0) << links->topLevelItem(c.row)->text(2).toStdString();
    }
}

TEST_F(ConstructionsBrowserTest, FailedDownloadKeepsThePicture)
{
    auto form = Open();
    form->FocusRow(Row(*form, Catalogue, "CH"));
    QDir().mkpath(cons.cacheFolder);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(form->ImageFileName(), "JPG"));
    form->LoadCatalogueImage();
    EXPECT_TRUE(form->ImageShown());

    QString asked;
    cons.download = [&](const QString &address, const QString &, std::function<void(bool)> done) {
        asked = address;
        done(false);
    };
    form->ImageDoubleClicked();
    EXPECT_EQ(asked, "https://example.org/c.jpg");
    EXPECT_TRUE(QFile::exists(form->ImageFileName()));
    EXPECT_TRUE(form->ImageShown());
    EXPECT_TRUE(form->findChild<QPushButton *>("bb__DownloadImage")->isHidden());
}

TEST_F(ConstructionsBrowserTest, ExchangeActionsReachTheirHandlers)
{
    int created = 0;
    TfmMaterialsDBSearch::OnCreated() = [&](TfmMaterialsDBSearch &f) {
        ++created;
        f.OnConstructionImport = [&](TfmMaterialsDBSearch &) { ++created; };
    };
    auto form = Open();
    TfmMaterialsDBSearch::OnCreated() = nullptr;
    EXPECT_EQ(created, 1);
    form->ConstructionImportAction()->trigger();
    EXPECT_EQ(created, 2);
    // No handler: nothing happens.
    form->FocusRow(Row(*form, WallA));
    form->ConstructionExportAction()->trigger();
    EXPECT_EQ(form->ConstructionExportAction()->text(), "&Exporter...");
}

TEST_F(ConstructionsBrowserTest, ExchangeCommandsWriteTheFocusedConstructionAndReadItBack)
{
    FakeFileChooser chooser;
    TScopedHost<IMatFileChooser> chooserInstall{chooser};
    auto form = Open();
    ConnectConstructionExchange(*form);
    form->FocusRow(Row(*form, WallA));
    chooser.saveName = root.path() + QStringLiteral("/wall.pird");
    form->ConstructionExportAction()->trigger();
    QFile f(chooser.saveName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.startsWith("BEGIN MATERIALS\r\n"));
    EXPECT_TRUE(bytes.contains("  BEGIN " + WallA.toLatin1() + "\r\n"));

    // Read back into this installation: the rows are built again over the
    // entries the import left, and the count is told.
    chooser.openName = chooser.saveName;
    form->ConstructionImportAction()->trigger();
    EXPECT_EQ(prompts.Texts(mtInformation).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtError).isEmpty());
    EXPECT_GE(Row(*form, WallA), 0);
}
