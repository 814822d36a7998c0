// The construction editor and the material browser as a user meets them in
// the program over the sample project: the edit of a library construction
// as a copy (confirmed or cancelled), the editor's menus after a click, the
// browser opened on a layer's material, the developers' test form, a shipped
// material in the browser and the windows list.

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/ReportWindowsDB.h"
#include "ui/materials/TestForm.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"
#include "materials/ConsString.h"
#include "materials/IfcUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "materials/WindowsDB.h"
#include "project/PirdElem.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace
{

TMaterialList &Materials()
{
    return *dmTormeli->MaterialList();
}

QString ActiveLanguageKey()
{
    // The active language is a number; value() turns it into the key the names are stored under,
    // and gives a default key instead of failing for a number that has none.
    return Materials().LanguageKeys().value(AppTexts().ActiveLang());
}

// The first element of the sample whose construction is a read-only entry
// of the libraries with at least one layer.
TPirdItem *ElementOfLibraryConstruction()
{
    // Elements that are no TPirdItem, or whose LoadMatDB fails, are passed over before GetMatDB is
    // asked for anything. With no match left the result is null, which callers have to check
    // before they use the item.
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *i = dynamic_cast<TPirdItem *>(e); i && i->LoadMatDB(true)) {
            auto *c = dynamic_cast<TConstructionMaterialDB *>(i->GetMatDB());
            TMatSections s;
            // The order of the conditions matters: s is filled by StrToConstruction and s[0] may
            // be read only once s is known not to be empty. Only the first section is looked at,
            // because the tests select {0, 0} and need a layer there.
            if (c && c->readonly && c->construction() &&
                StrToConstruction(&Materials(), c->construction()->Construction, s) && !s.isEmpty() &&
                !s[0].layers.isEmpty())
                return i;
        }
    return nullptr;
}

// The edit of that element's construction as the element's editor gets it.
TConstructionEditInfo EditInfoOf(TPirdItem &item)
{
    // The item has to come from ElementOfLibraryConstruction: that search has already proved the
    // entry's type and that its text can be read, which is why the cast here is static and the
    // result of StrToConstruction is not looked at.
    TConstructionEditInfo info;
    StrToConstruction(&Materials(),
                      static_cast<TConstructionMaterialDB *>(item.GetMatDB())->construction()->Construction,
                      info.Sections);
    info.ConstructionName = QStringLiteral("Mur");
    return info;
}

// The ids of the user's library, in order.
QStringList UserLibraryIds()
{
    // Without a user's library the list is simply empty, so lists taken before and after an action
    // can be compared whether or not the library exists yet.
    QStringList ids;
    if (TMaterialsDB *db = Materials().GetCustMaterialsDB(false))
        for (int i = 0; i < db->Count(); ++i)
            ids << db->GetMaterials(i)->id;
    return ids;
}

// Runs act on the construction editor once its modal loop runs.
void InEditor(std::function<void(TfmEditMaterials &)> act, bool *seen)
{
    // The call that opens the dialog blocks until the dialog closes, so this has to be called
    // before it: the zero timer waits in the event queue and fires inside the dialog's own loop.
    // The lambda keeps a copy of act, but seen and whatever act captures by reference must live
    // until then. Act has to close the editor itself, or the blocked call does not return.
    QTimer::singleShot(0, [act, seen] {
        auto *f = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        *seen = true;
        // Set before act runs, so seen tells that the editor came up even when act ends early. An
        // ASSERT in here leaves only the lambda, which is why each test asserts seen again after
        // the dialog.
        act(*f);
    });
}

// Runs act on the material browser once its modal loop runs; cancels it
// when act leaves it open.
void InBrowser(std::function<void(TfmMaterialSearch &)> act, bool *seen)
{
    // Works like InEditor and can be nested in it: with the browser open above the editor, the
    // active modal widget is the browser, so the cast finds the right window.
    QTimer::singleShot(0, [act, seen] {
        auto *f = qobject_cast<TfmMaterialSearch *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        *seen = true;
        act(*f);
        // An act that only looks at the browser may leave it open. Without this reject the modal
        // loop would go on and the action that opened the browser would never return to the test.
        if (f->isVisible())
            f->reject();
    });
}

// The program environment is one instance shared by the tests, so each test starts by opening the
// sample again and emptying the scripted answers and recorded messages. Changes a test makes to
// the project in memory are thus not carried to the next one. The editor's choices belong to the
// fixture object and start new with each test.
class MaterialsInterface : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        ASSERT_NE(dmTormeli->project(), nullptr);
        env.Form().Answers.clear();
        env.Form().Messages.clear();
    }
    // An answer a test queued but did not use up would otherwise reply to a question asked later
    // by another test.
    void TearDown() override { env.Form().Answers.clear(); }
    // The construction editor with the program's services on the
    // construction of a sample element, shown.
    std::unique_ptr<TfmEditMaterials> SampleEditor()
    {
        // This editor is opened with show() and not as a modal dialog, so the test goes on at once
        // and drives it directly, without InEditor. The caller owns it and has to check for null,
        // the result when the sample has no suitable element.
        TPirdItem *item = ElementOfLibraryConstruction();
        if (!item)
            return nullptr;
        auto editor = std::make_unique<TfmEditMaterials>(ProgramEditorServices(choices, nullptr));
        editor->Prepare(QStringLiteral("Edit construction"), item->calcoptions(), EditInfoOf(*item));
        editor->resize(1000, 700);
        editor->show();
        // Clicks and visualRect need a window that is laid out and on screen. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(
            WaitUntil([&] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }, 5000));
        return editor;
    }
    TPirdItem *FocusLibraryElement()
    {
        // The edit command the tests call takes no element as argument, so the element is first
        // made the selected node of the project tree. It may be null, which the tests assert
        // against.
        TPirdItem *item = ElementOfLibraryConstruction();
        if (item)
            env.Form().vtProject->SelectElementNode(item, true);
        return item;
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TProgramEditorChoices choices;
};

} // namespace

// The state is taken before the edit in four forms (the entry's id, the project's bytes, its
// modified flag and the ids of the user's library), since a copy left behind could show in one of
// them and not in the others.
TEST_F(MaterialsInterface, CancellingTheEditOfALibraryConstructionChangesNothing)
{
    TPirdItem *item = FocusLibraryElement();
    ASSERT_NE(item, nullptr) << "an element of the sample on a library construction";
    const QString id = item->GetMatDB()->id;
    const QByteArray before = ProjectBytes();
    const bool modified = dmTormeli->project()->GetModified();
    const QStringList library = UserLibraryIds();

    // Twice: a second cancel must not add what the first did not.
    for (int round = 0; round < 2; ++round) {
        // Yes to the copy; Yes to closing and losing the typed name.
        env.Form().Answers = {mrYes, mrYes};
        // Declared inside the loop so that the first round's true cannot stand in for an editor
        // that fails to open in the second.
        bool seen = false;
        InEditor(
            [](TfmEditMaterials &f) {
                EXPECT_TRUE(f.edConstructionName->text().isEmpty()) << "a copy starts without a name";
                f.edConstructionName->setText(QStringLiteral("Copie annulée"));
                f.bb__Cancel->click();
            },
            &seen);
        env.Form().ElementCommands->acPird__ItemEditExecute();
        ASSERT_TRUE(seen);
    }
    EXPECT_EQ(item->GetMatDB()->id, id);
    EXPECT_EQ(dmTormeli->project()->GetModified(), modified);
    EXPECT_EQ(UserLibraryIds(), library);
    EXPECT_EQ(ProjectBytes(), before);
}

TEST_F(MaterialsInterface, TheNameOfAnEditedCopyIsStoredInTheActiveLanguageAndShown)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TPirdItem *item = FocusLibraryElement();
    ASSERT_NE(item, nullptr);
    // Read before the edit, because afterwards the element points to the copy and the library's
    // own name could no longer be asked from it.
    const QString source = item->GetMatDB()->GetDisplayName(QString(), ActiveLanguageKey());
    const QString name = QStringLiteral("Mur de l'essai é");
    env.Form().Answers = {mrYes};
    bool seen = false;
    QString ifc;
    InEditor(
        [&ifc, name](TfmEditMaterials &f) {
            // The IFC of the unnamed copy is named after its construction.
            f.bb__IFCgen->click();
            ifc = f.meIFC->toPlainText();
            // The name is typed only after the IFC has been made and read. Typed earlier, it would
            // not show what the IFC of an unnamed copy is called.
            f.edConstructionName->setText(name);
            f.bb__Ok->click();
        },
        &seen);
    env.Form().ElementCommands->acPird__ItemEditExecute();
    ASSERT_TRUE(seen);
    // The expected text goes through the same encoding as the file, extension included, and ends
    // with the closing quote: a longer file name that merely begins with the source's name does
    // not match.
    EXPECT_TRUE(ifc.contains(QStringLiteral("FILE_NAME('") +
                             IfcEncodeString(source + QStringLiteral(".ifc")) + QLatin1Char('\'')))
        << ifc.left(400).toStdString();

    // The element's entry is the user's copy, named in the active language,
    // whatever country the element takes it for.
    auto *copy = dynamic_cast<TConstructionMaterialDB *>(item->GetMatDB());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->readonly);
    EXPECT_TRUE(UserLibraryIds().contains(copy->id));
    QString country, shown;
    int variation = -1;
    // The call fills country, shown and variation. The name is read here the way the element
    // itself resolves it, and below from the entry for the fixed country CH; both must give the
    // typed name.
    ASSERT_NE(item->getBasicMaterialDB(country, shown, variation), nullptr);
    EXPECT_EQ(shown, name);
    EXPECT_EQ(copy->GetDisplayName(QStringLiteral("CH"), ActiveLanguageKey()), name);
    // The constructions list shows the copy under its name, once.
    int named = 0;
    const TConstructionRows rows = BuildConstructionRows(Materials(), TMatDBFormMode::fmEditMode, QString(),
                                                         dmTormeli->DefaultPIRDopts(), ActiveLanguageKey());
    // The else belongs to the check on row.mat. A row of the copy must carry the typed name, while
    // named counts only rows of other entries with that same name, so the expected count is 0 and
    // not 1.
    for (const TMatDBRec &row : rows.Rows)
        if (row.mat == copy)
            EXPECT_EQ(row.name, name);
        else
            named += row.name == name ? 1 : 0;
    EXPECT_EQ(named, 0);

    // Edited again, the editor shows that name.
    seen = false;
    // The editor is gone once the command returns, so its text is copied out while it is open. The
    // flag was set back to false because it still held true from the first edit.
    QString reopened;
    InEditor(
        [&reopened](TfmEditMaterials &f) {
            reopened = f.edConstructionName->text();
            f.bb__Cancel->click();
        },
        &seen);
    env.Form().ElementCommands->acPird__ItemEditExecute();
    ASSERT_TRUE(seen);
    EXPECT_EQ(reopened, name);
}

TEST_F(MaterialsInterface, TheEditorsCommandsFollowTheRowJustClicked)
{
    auto owned = SampleEditor();
    ASSERT_NE(owned, nullptr);
    TfmEditMaterials &editor = *owned;
    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates, so the click goes there. The wait is for section and layer together, as two
    // rows of one section differ only in the layer.
    const auto click = [&editor](TLayerPlace place) {
        const QModelIndex index = editor.SectionsModel->IndexOf(place, colName);
        const QRect rect = editor.vtSections->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(editor.vtSections->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_TRUE(WaitUntil(
            [&] {
                return editor.SelectedPlace().Section == place.Section &&
                       editor.SelectedPlace().Layer == place.Layer;
            },
            5000));
    };
    struct Step {
        TLayerPlace place;
        bool sectionCommands, layerCommands;
    };
    // Layer -1 stands for the section's own row. Going layer, section, layer tests the change in
    // both directions: after {0, -1} the four section commands must be on and the four layer
    // commands off, and the last step must turn that round again.
    const Step steps[] = {{{0, 0}, false, true}, {{0, -1}, true, false}, {{0, 0}, false, true}};
    for (const Step &step : steps) {
        click(step.place);
        // The wait in click only says that the selection did not arrive; these two show which
        // section and layer are selected instead.
        EXPECT_EQ(editor.SelectedPlace().Section, step.place.Section);
        EXPECT_EQ(editor.SelectedPlace().Layer, step.place.Layer);
        for (QAction *a : {editor.acSection__AddSection, editor.acSection__DuplicateSection,
                           editor.acSection__DeleteSection, editor.acSection__InvertLayers})
            EXPECT_EQ(a->isEnabled(), step.sectionCommands) << a->objectName().toStdString();
        for (QAction *a : {editor.acLayer__InsertLayerBefore, editor.acLayer__ModifyLayer,
                           editor.acLayer__DeleteLayer, editor.acLayer__ReplaceMaterial})
            EXPECT_EQ(a->isEnabled(), step.layerCommands) << a->objectName().toStdString();
    }

    editor.reject();
}

TEST_F(MaterialsInterface, ChangingALayerOpensTheBrowserOnItsMaterialsRow)
{
    auto owned = SampleEditor();
    ASSERT_NE(owned, nullptr);
    TfmEditMaterials &editor = *owned;
    // Every layer of the first section in turn.
    for (int l = 0; l < editor.Sections()[0].layers.size(); ++l) {
        // The browser is cancelled by InBrowser in each round, so no layer is changed and the next
        // round still finds the materials it expects.
        editor.SelectPlace({0, l});
        const TMaterial *material = editor.Sections()[0].layers[l].material;
        bool seen = false;
        InBrowser(
            [material](TfmMaterialSearch &f) {
                // The current cell may be in any column, and two indexes are equal only when their
                // columns are too. Column 0 is taken so that the comparison with IndexOfMaterial
                // is about the row.
                const QModelIndex current = f.MaterialsView()->currentIndex().siblingAtColumn(0);
                EXPECT_EQ(f.ListModel().MaterialOf(current), material);
                EXPECT_EQ(f.ListModel().IndexOfMaterial(material), current);
                EXPECT_EQ(f.EditData().mat, material);
            },
            &seen);
        editor.acLayer__ModifyLayer->trigger();
        ASSERT_TRUE(seen);
    }
    editor.reject();
}

TEST_F(MaterialsInterface, TheTestFormsEditorHasTheProgramsServices)
{
    // As the developer menu opens it, on a construction of the sample.
    TfmTest form(&Materials(), dmTormeli->taLCA(), dmTormeli->DefaultPIRDopts(), &env.Form());
    TPirdItem *item = ElementOfLibraryConstruction();
    ASSERT_NE(item, nullptr);
    form.edConstruction->setText(
        static_cast<TConstructionMaterialDB *>(item->GetMatDB())->construction()->Construction);
    // Read back from the field, so that the comparison at the end is between two texts of the same
    // widget.
    const QString before = form.edConstruction->text();
    TMaterial *chosen = nullptr;
    bool editorSeen = false, browserSeen = false;
    // Two modal loops are nested here: the editor's act arms the browser's act, and triggering the
    // add command then blocks until the browser has closed. Only after that are the name typed and
    // Ok clicked. The locals captured by reference outlive both loops, as the click that opens the
    // editor returns last.
    InEditor(
        [&](TfmEditMaterials &f) {
            EXPECT_NE(f.vtSections, nullptr);
            f.SelectPlace({0, 0});
            InBrowser(
                [&chosen](TfmMaterialSearch &b) {
                    TMaterialsListModel &model = b.ListModel();
                    // Not every row need have a material: MaterialOf may give null, and the loop
                    // goes on to the first row that has one.
                    for (int r = 0; r < model.rowCount() && !chosen; ++r)
                        chosen = model.MaterialOf(model.index(r, 0));
                    ASSERT_NE(chosen, nullptr);
                    b.FocusMaterial(chosen);
                    // A material of free thickness takes the one typed.
                    auto *thickness = b.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
                    ASSERT_NE(thickness, nullptr);
                    if (thickness->isEnabled()) {
                        thickness->selectAll();
                        QTest::keyClicks(thickness, QStringLiteral("10"));
                    }
                    b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
                },
                &browserSeen);
            f.acLayer__AddLayer->trigger();
            f.edConstructionName->setText(QStringLiteral("Essai"));
            f.bb__Ok->click();
            // If Ok did not close the editor, it is cancelled here so that the test fails at its
            // checks instead of hanging in the modal loop.
            if (f.isVisible())
                f.reject();
        },
        &editorSeen);
    form.bbEditConstruction->click();
    ASSERT_TRUE(editorSeen);
    ASSERT_TRUE(browserSeen) << "the editor reaches the material browser";
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(form.edConstruction->text(), before);
    TMatSections back;
    ASSERT_TRUE(StrToConstruction(&Materials(), form.edConstruction->text(), back));
    // The text is read back through the same material list the browser showed, so the added layer
    // can be recognised by its pointer. It is expected at the end of the first section.
    EXPECT_EQ(back[0].layers.last().material, chosen);
}

TEST_F(MaterialsInterface, AShippedMaterialCannotBeModifiedAndItsButtonSaysSo)
{
    TfmMaterialSearch form(&env.Form());
    form.PrepareShowMaterialsDatabase();
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 5000));
    TMaterial *shipped = nullptr;
    for (int i = 0; i < Materials().mctCount() && !shipped; ++i)
        if (Materials().GetMct(i)->Locked())
            shipped = Materials().GetMct(i);
    ASSERT_NE(shipped, nullptr);
    form.FocusMaterial(shipped);
    auto *modify = form.findChild<QPushButton *>(QStringLiteral("bbMat__Edit"));
    ASSERT_NE(modify, nullptr);
    EXPECT_TRUE(modify->isVisible());
    EXPECT_FALSE(modify->isEnabled());
    // Drawn as the style draws any disabled button.
    EXPECT_EQ(modify->palette().color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette(modify).color(QPalette::Disabled, QPalette::ButtonText));
    // Qt gives a disabled widget no mouse events, so the click must leave the form out of editing.
    QTest::mouseClick(modify, Qt::LeftButton);
    EXPECT_FALSE(form.Editing());
    form.reject();
}

TEST_F(MaterialsInterface, TheWindowsListNamesFramesAndSaysWhenThereIsNoCatalogueWindow)
{
    TPirdProject *project = dmTormeli->project();
    // Only windows entered by hand: the user is told, no sheet is made.
    for (int i = 0; i < project->WindowsCount(); ++i)
        if (auto *w = dynamic_cast<TPirdWindow *>(project->GetPirdWindows(i)))
            w->IsWinDBProduct = false;
    env.Form().me__FileExportWindowsDB->trigger();
    ASSERT_FALSE(env.Form().Messages.isEmpty());
    // The message is compared in French, so the program has to be in that language when this test
    // runs.
    EXPECT_TRUE(env.Form().Messages.last().contains(QStringLiteral("aucune fenêtre")))
        << env.Form().Messages.last().toStdString();

    // A window of the shipped catalogue: its frame type and frame are named.
    const TWinDBList *db = dmTormeli->WinDBList();
    ASSERT_NE(db, nullptr);
    ASSERT_GT(db->count(), 0);
    const TWinProducer *producer = db->GetWinProducer(0);
    // The first group, frame and spacebar of this producer are read below, so empty lists have to
    // stop the test here.
    ASSERT_GT(producer->WinGroups.Count(), 0);
    ASSERT_GT(producer->WinFrames.Count(), 0);
    ASSERT_GT(producer->WinSpacebars.Count(), 0);
    auto *w = dynamic_cast<TPirdWindow *>(project->GetPirdWindows(0));
    ASSERT_NE(w, nullptr);
    // All windows lost this mark in the loop above, so window 0 is now the only catalogue window.
    // It holds just the ids of producer, group, frame and spacebar; the report has to find the
    // names in the catalogue.
    w->IsWinDBProduct = true;
    w->WinDBProducer = producer->idWinProducer;
    w->WinDBGroupProd = producer->WinGroups.Objects(0)->idGroup;
    w->WinDBFrame = producer->WinFrames.Objects(0)->idFrame;
    w->WinDBWinSpaceBar = producer->WinSpacebars.Objects(0)->idSpacebar;
    TdmReportWindowsDB report(project, db, dmTormeli->GlazingList(), ActiveLanguageKey(),
                              AppTexts().ActiveLang());
    const TSheetCells cells =
        report.WindowsSheetCells(QString(), WindowModelsOf(*project), QString(), QString(), QString());
    // A cell the sheet does not have gives an empty text and so fails against the catalogue's
    // name.
    EXPECT_EQ(cells.value({8, 2}).toString(), producer->WinGroups.Objects(0)->Name);
    EXPECT_EQ(cells.value({8, 7}).toString(), producer->WinFrames.Objects(0)->name);
}

TEST_F(MaterialsInterface, TheEditorsLCAChartsKeepAReadableSizeAtTheDefaultSize)
{
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    TPirdItem *item = ElementOfLibraryConstruction();
    ASSERT_NE(item, nullptr);
    TConstructionEditInfo info = EditInfoOf(*item);
    TPirdCalcOptions opts = item->calcoptions();
    bool seen = false;
    InEditor(
        [](TfmEditMaterials &f) {
            f.pcInfo->setCurrentWidget(f.ts__Ecobilan);
            // Each entry leads to four charts, named by the prefix and 1 to 4, in a scroll area
            // named by the prefix and "Scroll". For instance tcLCAItemMat1 to tcLCAItemMat4 are on
            // page 0 of pcLCAElem, on the second tab of tsItem__Materials. The tabs are opened
            // first because the test needs the charts laid out and visible.
            const struct {
                const char *prefix;
                int page;
                const char *subPages;
            } pages[] = {{"tcLCAItemMat", 0, "tsItem__Materials"}, {"tcItemPhases", 1, "tsItem__LifeCycle"}};
            for (const auto &p : pages) {
                SCOPED_TRACE(p.prefix);
                const QString prefix = QLatin1String(p.prefix);
                f.findChild<QTabWidget *>(QStringLiteral("pcLCAElem"))->setCurrentIndex(p.page);
                f.findChild<QTabWidget *>(QLatin1String(p.subPages))->setCurrentIndex(1);
                auto *scroll = f.findChild<QScrollArea *>(prefix + QStringLiteral("Scroll"));
                ASSERT_NE(scroll, nullptr);
                // Waits until all four charts have their size at once: one chart 299 wide keeps it
                // waiting. The checks that follow measure again to name the chart and the figure
                // that fall short.
                EXPECT_TRUE(WaitUntil(
                    [&] {
                        for (int k = 1; k <= 4; ++k) {
                            auto *chart = f.findChild<QWidget *>(prefix + QString::number(k));
                            if (!chart || chart->width() < 300 || chart->height() < 210)
                                return false;
                        }
                        return scroll->isVisible();
                    },
                    5000));
                ASSERT_TRUE(scroll->isVisible());
                for (int k = 1; k <= 4; ++k) {
                    auto *chart = f.findChild<QWidget *>(prefix + QString::number(k));
                    ASSERT_NE(chart, nullptr);
                    EXPECT_GE(chart->width(), 300) << k;
                    EXPECT_GE(chart->height(), 210) << k;
                    // Each chart can be brought whole into view.
                    scroll->ensureWidgetVisible(chart, 0, 0);
                    // Computed anew at each call, since scrolling moves the chart within the
                    // viewport. The viewport can contain this rectangle only if it is at least as
                    // large as the chart.
                    const auto shown = [&] {
                        return QRect(chart->mapTo(scroll->viewport(), QPoint()), chart->size());
                    };
                    EXPECT_TRUE(
                        WaitUntil([&] { return scroll->viewport()->rect().contains(shown()); }, 5000));
                    EXPECT_TRUE(scroll->viewport()->rect().contains(shown())) << k;
                }
            }
            f.reject();
        },
        &seen);
    // Opened without a resize, unlike in SampleEditor, so the charts are measured at the size the
    // editor gives itself. The call returns once the act above has rejected the editor.
    EditConstruction(QStringLiteral("Edit construction"), opts, info,
                     ProgramEditorServices(choices, &env.Form()));
    ASSERT_TRUE(seen);
}
