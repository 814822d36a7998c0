// The material browser window: its three entries, the filter controls, the
// editing of the own materials on a throw-away user library, the delete
// rules and the codes editor it reaches.

#include "BrowserFixture.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/LCACodesEditor.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "common/Errors.h"
#include "common/widgets/NumericEdit.h"
#include "materials/MatDBEntries.h"
#include "support/TypedCell.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace BrowserIds;

namespace
{

// Exercises the material browser window through its entry functions and as a plain window:
// choosing a layer's material and thickness, filtering, editing, deleting and following links.
// Modal entries block, so their tests queue a script with WhenShown before the call; the others
// build the form through Browser() and call its commands directly. Fixture objects stand in for
// the program's options, the open project and the message boxes, and the tests read the answers
// and recorded prompts from them. Project materials come in only after WithProjectLibrary, which
// has to run before the browser opens.
const QString PrjSingle = QStringLiteral("31000000-0000-0000-0000-000000000001");
// These two layers belong to one library entry, so deleting one must leave the other.
const QString PrjDouble1 = QStringLiteral("32000000-0000-0000-0000-000000000001");
const QString PrjDouble2 = QStringLiteral("32000000-0000-0000-0000-000000000002");
// A single layer sold in CH and DE: two materials in the list that share this layer id.
const QString PrjCountry1 = QStringLiteral("33000000-0000-0000-0000-000000000001");

// Runs act on the browser once its modal loop runs.
void WhenShown(std::function<void(TfmMaterialSearch &)> act)
{
    // Must be called before the modal entry, since the timer fires only once that entry's event
    // loop runs. The script has to close the browser, or the entry never returns.
    QTimer::singleShot(0, [act] {
        // The entry functions create the browser themselves and hand out no pointer, so it is
        // looked for among the visible top-level windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfmMaterialSearch *>(w); form && form->isVisible()) {
                act(*form);
                return;
            }
        ADD_FAILURE() << "no browser shown";
    });
}

template <class T> T *Child(const QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(QLatin1String(name));
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. A wrong
    // object name is reported here, and the result is then null.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Plays the user of the LCA codes editor: it counts calls, keeps a copy of the manufacturer lines
// it was given, then either throws before changing anything or fills in a code, a lux text and a
// new GWP value.
class ScriptedCodesEditor : public ILCACodesEditor
{
  public:
    bool raise = false;
    int calls = 0;
    QStringList seenManuf;
    bool EditLCACodes(TLCADataVersionLCACode &codes, QString &lux, QStringList &manuf, QWidget *) override
    {
        ++calls;
        seenManuf = manuf;
        if (raise)
            throw EAppError(QStringLiteral("editor failed"));
        codes[TLCADataVersion::datKBOB2022v62] = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
        lux = QStringLiteral("lux");
        // The lines are edited in place, and only an existing GWP line changes; the rest pass
        // through as received.
        for (QString &line : manuf)
            if (line.startsWith(QLatin1String("GWP=")))
                line = QStringLiteral("GWP=2.5");
        return true;
    }
};

class MaterialSearchTest : public BrowserFixture
{
  protected:
    // The browser of the materials database, shown.
    std::unique_ptr<TfmMaterialSearch> Browser()
    {
        // The prepare call sets the window up for browsing the database and comes before show().
        // This form is not modal, so the test keeps control and may call its commands directly.
        auto form = std::make_unique<TfmMaterialSearch>();
        form->PrepareShowMaterialsDatabase();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    void WithProjectLibrary()
    {
        // The file must lie in the custom folder before Reload, which is what brings the project
        // materials into the list.
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("matbrowser/cust/ProjectsDBCustom.cel")),
                                Cust() + QStringLiteral("/ProjectsDBCustom.cel")));
        Reload();
    }
    static bool SetRow(TfmMaterialSearch &form, const char *dataName, const QString &text)
    {
        // Writes through the inspector's model, the way a row editor commits its text, so the
        // form's reactions to a change run too. The result is false when the row refuses the text.
        TInspectorModel &m = form.Inspector()->Model();
        return m.setData(m.IndexOfDataName(QLatin1String(dataName)), text);
    }
    static void FillNew(TfmMaterialSearch &form, const QString &name)
    {
        // Enters the name, conductivity and both mu values, enough for ConfirmEdit to accept a new
        // material. The numbers contain a decimal point, so the default locale matters.
        SetRow(form, "display", name);
        SetRow(form, "Conductivity", QStringLiteral("0.05"));
        SetRow(form, "Mu_Min", QStringLiteral("2"));
        SetRow(form, "Mu_Max", QStringLiteral("3"));
    }
    bool Listed(TfmMaterialSearch &form, const TMaterial *mat)
    {
        // A material hidden by the filter has no valid index in the list model.
        return form.ListModel().IndexOfMaterial(mat).isValid();
    }
    QString TmpCsv() const { return root.path() + QStringLiteral("/export.csv"); }
};

} // namespace

// ---- entries ----------------------------------------------------------------------------------

TEST_F(MaterialSearchTest, SelectWithoutMaterialStartsAtThicknessZeroInTheSearchBox)
{
    TMaterial *material = nullptr;
    // An arbitrary start value that cancelling must leave exactly as it is.
    double thickness = 0.3;
    bool checked = false;
    // Capturing locals by reference works because the entry below does not return until the
    // browser has closed.
    WhenShown([&](TfmMaterialSearch &form) {
        checked = true;
        EXPECT_EQ(form.focusWidget(), Child<QLineEdit>(form, "edSearch"));
        EXPECT_TRUE(Child<QPushButton>(form, "bb__Ok")->isVisible());
        EXPECT_FALSE(Child<QPushButton>(form, "bb__CloseBrowser")->isVisible());
        Child<QPushButton>(form, "bb__Cancel")->click();
    });
    EXPECT_FALSE(SelectLayerMaterial(material, thickness, false));
    // Proves that the script ran; without it, an entry returning false at once would pass
    // unnoticed.
    EXPECT_TRUE(checked);
    // Cancel writes nothing back.
    EXPECT_EQ(material, nullptr);
    EXPECT_EQ(thickness, 0.3);

    // A material without fixed thickness then comes with thickness 0, which
    // OK refuses with the range: the layer takes a thickness of the range.
    WhenShown([&](TfmMaterialSearch &form) {
        form.FocusMaterial(Mat(Wool));
        auto *box = Child<TNumericEdit>(form, "seThickness");
        EXPECT_EQ(box->Value(), 0);
        Child<QPushButton>(form, "bb__Ok")->click();
        // A refused OK reports the error and leaves the window open, so the same script can
        // correct the value and try again.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(prompts.Texts(mtError),
                  QStringList{
                      QString::fromUtf8("La valeur « 0.00 » est refusée.\nEntrez un nombre de 0.01 à 500.")});
        // The box starts in centimetres here: 12 comes back as 0.12 m, and the range of 0.01 to
        // 500 in the message is in centimetres as well.
        box->SetValue(12);
        Child<QPushButton>(form, "bb__Ok")->click();
        // A refused OK would leave the browser waiting.
        if (form.isVisible())
            form.reject();
    });
    EXPECT_TRUE(SelectLayerMaterial(material, thickness, false));
    EXPECT_EQ(material, Mat(Wool));
    EXPECT_DOUBLE_EQ(thickness, 0.12);
}

TEST_F(MaterialSearchTest, TheConstructionEditorChoosesALayersMaterialInTheBrowser)
{
    // The same browser reached through the construction editor's interface, which must hand
    // material and thickness back just as the direct entry does.
    TProgramEditorChoices choices;
    TMaterial *material = nullptr;
    double thickness = 0.3;
    WhenShown([&](TfmMaterialSearch &form) {
        form.FocusMaterial(Mat(Wool));
        Child<TNumericEdit>(form, "seThickness")->SetValue(12);
        Child<QPushButton>(form, "bb__Ok")->click();
        // If OK was refused, closing the window here turns an endless wait into a failed
        // expectation.
        if (form.isVisible())
            form.reject();
    });
    EXPECT_TRUE(choices.SelectLayerMaterial(nullptr, material, thickness, false, {}));
    EXPECT_EQ(material, Mat(Wool));
    EXPECT_DOUBLE_EQ(thickness, 0.12);
}

TEST_F(MaterialSearchTest, SelectKeepsTheCallersMaterialWhateverTheFilter)
{
    // A material no longer sold is hidden by the starting filter.
    TMaterial *material = Mat(OldRender);
    double thickness = 0.05;
    WhenShown([&](TfmMaterialSearch &form) {
        // The caller's material is listed and current although the filter would drop it.
        EXPECT_EQ(form.ListModel().MaterialOf(form.MaterialsView()->currentIndex()), Mat(OldRender));
        // With a material given, the focus starts in the list rather than in the search box.
        EXPECT_EQ(form.focusWidget(), form.MaterialsView());
        form.FocusMaterial(Mat(Wool));
        Child<QPushButton>(form, "bb__Ok")->click();
    });
    EXPECT_TRUE(SelectLayerMaterial(material, thickness, false));
    EXPECT_EQ(material, Mat(Wool));
    // Switching to another material without fixed thickness keeps the thickness the caller passed
    // in.
    EXPECT_DOUBLE_EQ(thickness, 0.05);
}

TEST_F(MaterialSearchTest, FixedThicknessIsLockedAndReturned)
{
    TMaterial *material = Mat(Panel12);
    double thickness = 0.05;
    WhenShown([&](TfmMaterialSearch &form) {
        auto *box = Child<TNumericEdit>(form, "seThickness");
        EXPECT_FALSE(box->isEnabled());
        // The material's fixed 0.012 m replaces the caller's 0.05 m, and the box shows it as 1.2
        // cm.
        EXPECT_DOUBLE_EQ(box->Value(), 1.2);
        // Setting the value from code gets past the disabled box, so this checks that OK still
        // returns the fixed thickness and not 7 cm.
        box->SetValue(7);
        Child<QPushButton>(form, "bb__Ok")->click();
    });
    EXPECT_TRUE(SelectLayerMaterial(material, thickness, false));
    EXPECT_EQ(material, Mat(Panel12));
    EXPECT_DOUBLE_EQ(thickness, 0.012);
}

TEST_F(MaterialSearchTest, ThicknessInMillimetresIsDividedByAThousand)
{
    TMaterial *material = Mat(Wool);
    double thickness = 0.1;
    WhenShown([&](TfmMaterialSearch &form) {
        auto *box = Child<TNumericEdit>(form, "seThickness");
        EXPECT_TRUE(box->isEnabled());
        EXPECT_DOUBLE_EQ(box->Value(), 10);
        // The second unit is millimetres. The unit is changed before the value is entered, so 80
        // is read as millimetres and gives 0.08 m, where centimetres would give 0.8 m.
        Child<QComboBox>(form, "cbThicknessUnit")->setCurrentIndex(1);
        box->SetValue(80);
        Child<QPushButton>(form, "bb__Ok")->click();
    });
    EXPECT_TRUE(SelectLayerMaterial(material, thickness, false));
    EXPECT_DOUBLE_EQ(thickness, 0.08);
}

TEST_F(MaterialSearchTest, ThicknessBoxHiddenOnRequestAndMillimetresByOption)
{
    // The option is set before the browser is built and prepared, so that it opens in millimetres.
    host.mm = true;
    TfmMaterialSearch form;
    form.PrepareSelectLayerMaterial(Mat(Wool), 0.1, true, {});
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The hidden box still holds the layer's thickness in the current unit, 0.1 m as 100 mm.
    EXPECT_FALSE(Child<TNumericEdit>(form, "seThickness")->isVisible());
    EXPECT_EQ(Child<QComboBox>(form, "cbThicknessUnit")->currentText(), QStringLiteral("[mm]"));
    EXPECT_DOUBLE_EQ(Child<TNumericEdit>(form, "seThickness")->Value(), 100);
}

TEST_F(MaterialSearchTest, DatabaseBrowserHasCloseOnlyAndExportInDeveloperMode)
{
    auto form = Browser();
    EXPECT_FALSE(Child<QPushButton>(*form, "bb__Ok")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*form, "bb__Cancel")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(*form, "bb__CloseBrowser")->isVisible());
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("me__MatExportCSV"))->isVisible());
    // Opening the browser loads the LCA list exactly once.
    EXPECT_EQ(host.lcaListLoads, 1);
    // Ten top-level rows; the material no longer sold is filtered out.
    EXPECT_EQ(form->StatusCount(), QStringLiteral("9"));
    EXPECT_FALSE(Listed(*form, Mat(OldRender)));

    // A second browser is opened for developer mode, since the option is set before the window is
    // built.
    host.dev = true;
    auto dev = Browser();
    EXPECT_TRUE(dev->findChild<QAction *>(QStringLiteral("me__MatExportCSV"))->isVisible());
    QString file = TmpCsv();
    // Replaces the file dialog, which would otherwise wait for a user. An empty name stands for a
    // cancelled dialog.
    dev->AskCsvFileName = [&file] { return file; };
    dev->ExportToCsv();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("\"LayerID\"")));
    EXPECT_TRUE(text.contains(Wool));
    dev->AskCsvFileName = [] { return QString(); };
    // The earlier export is removed first, so that a file present afterwards could only come from
    // the cancelled run.
    QFile::remove(file);
    dev->ExportToCsv();
    EXPECT_FALSE(QFile::exists(file));
}

// ---- filter ------------------------------------------------------------------------------------

TEST_F(MaterialSearchTest, FilterRunsStoreTheStateAndCountTheRows)
{
    auto form = Browser();
    // Drops whatever was stored while opening, so that the last entry belongs to the search text
    // set next.
    host.conf.clear();
    Child<QLineEdit>(*form, "edSearch")->setText(QStringLiteral("panneau"));
    ASSERT_FALSE(host.conf.isEmpty());
    EXPECT_EQ(std::get<0>(host.conf.last()), QStringLiteral("MaterialSearch"));
    // The text is stored as typed, followed by the two switches as 0 or 1; the upper-casing
    // happens only on the way to the filter.
    EXPECT_EQ(std::get<1>(host.conf.last()), QStringLiteral("Na=panneau,nfs=0,lca=0"));
    EXPECT_EQ(std::get<2>(host.conf.last()), QStringLiteral("config"));
    // The 9 mm, 12 mm and 400 mm panels all have "Panneau" in their names, whatever the case.
    EXPECT_EQ(form->StatusCount(), QStringLiteral("3"));

    // The preset works together with the search text, leaving one of the three panels; preset 0
    // lifts the thickness limits and brings the other two back.
    form->ApplyThicknessPreset(6); // 400 mm and above
    EXPECT_EQ(form->StatusCount(), QStringLiteral("1"));
    EXPECT_TRUE(Listed(*form, Mat(Thick400)));
    form->ApplyThicknessPreset(0);
    EXPECT_EQ(form->StatusCount(), QStringLiteral("3"));
}

TEST_F(MaterialSearchTest, ClearFilterUnchecksTheListsButTheReactionList)
{
    auto form = Browser();
    auto *refs = Child<QListWidget>(*form, "cklReferences");
    auto *react = Child<QListWidget>(*form, "cklFireReact");
    auto *res = Child<QListWidget>(*form, "cklFireRes");
    // The references of the listed materials: the empty one is not offered.
    ASSERT_EQ(refs->count(), 1);
    refs->item(0)->setCheckState(Qt::Checked);
    // Entry 0 is the undefined one, so this checks the first real code.
    res->item(1)->setCheckState(Qt::Checked);
    // Once a reference is checked, a material without one is dropped.
    EXPECT_FALSE(Listed(*form, Mat(NoReference)));

    form->ClearFilter();
    for (QListWidget *list :
         {refs, res, Child<QListWidget>(*form, "cklFireComb"), Child<QListWidget>(*form, "cklFireSmoke")})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << list->objectName().toStdString() << i;
    // Unchecked lists hide nothing: the material without reference is back,
    // and the stored state is that of no filter.
    EXPECT_TRUE(Listed(*form, Mat(NoReference)));
    EXPECT_EQ(std::get<1>(host.conf.last()), QStringLiteral("nfs=0,lca=0"));

    // The reaction list keeps its checks, and keeps filtering.
    react->item(1)->setCheckState(Qt::Checked);
    form->ClearFilter();
    EXPECT_EQ(react->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(Listed(*form, Mat(Film)));
    EXPECT_FALSE(Listed(*form, Mat(NoReference)));
    // The stored state reads the same as for an empty filter, although the reaction list is still
    // checked and still hides materials.
    EXPECT_EQ(std::get<1>(host.conf.last()), QStringLiteral("nfs=0,lca=0"));
}

TEST_F(MaterialSearchTest, FireListsStartWithUndefinedAndCarryTheirCodes)
{
    auto form = Browser();
    auto *comb = Child<QListWidget>(*form, "cklFireComb");
    // The undefined entry and six codes.
    ASSERT_EQ(comb->count(), 7);
    EXPECT_EQ(comb->item(0)->text(), QStringLiteral("trad"));
    // The undefined entry carries no code at all, which sets it apart from the entries whose code
    // lies in this role.
    EXPECT_FALSE(comb->item(0)->data(Qt::UserRole + 1).isValid());
    EXPECT_EQ(comb->item(4)->data(Qt::UserRole + 1).toString(), QStringLiteral("5_200C"));
    comb->item(4)->setCheckState(Qt::Checked);
    EXPECT_EQ(form->StatusCount(), QStringLiteral("1"));
    EXPECT_TRUE(Listed(*form, Mat(Thick400)));
}

// ---- editing -----------------------------------------------------------------------------------

TEST_F(MaterialSearchTest, AddTakesTheGroupOfTheFilter)
{
    auto form = Browser();
    auto *groups = Child<QComboBox>(*form, "cbGroups");
    // With no group chosen in the filter, a new material falls into the "others" group.
    form->AddMaterial();
    EXPECT_EQ(form->EditData().GroupKind, TMaterialsDBGroupKind::mdbGrpOthers);
    form->CancelEdit();
    int insulation = -1;
    // The group's position depends on its translated name, so it is found by kind. The search
    // starts at 1 because entry 0 means "no group filter", and the same positions serve for the
    // combo box.
    for (int i = 1; i < form->GroupNames().size(); ++i)
        if (form->GroupNames()[i].second == int(TMaterialsDBGroupKind::mdbGrpInsulation))
            insulation = i;
    ASSERT_GT(insulation, 0);
    groups->setCurrentIndex(insulation);
    form->AddMaterial();
    EXPECT_TRUE(form->Editing());
    EXPECT_EQ(form->EditData().GroupKind, TMaterialsDBGroupKind::mdbGrpInsulation);
    EXPECT_EQ(form->EditData().Reference, QStringLiteral("Custom"));
    // The filter is locked during an edit, so the list cannot change under it.
    EXPECT_FALSE(groups->isEnabled());
    // The group row offers every group but the no-filter entry; the first
    // group of the sorted list sets its kind.
    TInspectorModel &m = form->Inspector()->Model();
    const QModelIndex group = m.IndexOfDataName(QStringLiteral("GroupKind"));
    const TInspItem *item = m.ItemOf(group);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(m.ValueList(*item).size(), 20);
    EXPECT_EQ(group.data().toString(), form->GroupNames()[insulation].first);
    int othersAt = 0;
    for (int i = 1; i < form->GroupNames().size(); ++i)
        if (form->GroupNames()[i].second == int(TMaterialsDBGroupKind::mdbGrpOthers))
            othersAt = i;
    ASSERT_GT(othersAt, 0);
    const QString others = form->GroupNames()[othersAt].first;
    // The row is set by the group's displayed name, which the form must translate back into the
    // kind.
    EXPECT_TRUE(m.setData(group, others));
    EXPECT_EQ(form->EditData().GroupKind, TMaterialsDBGroupKind::mdbGrpOthers);
}

TEST_F(MaterialSearchTest, DuplicateHasNoNamesAndWaitsForOne)
{
    auto form = Browser();
    form->FocusMaterial(Mat(Wool));
    form->DuplicateMaterial();
    // A null material marks the record as a new one; confirming it would not write into Wool.
    EXPECT_EQ(form->EditData().mat, nullptr);
    // Four empty names, one per language, while the physical values are copied from the source.
    EXPECT_EQ(form->EditData().display, QStringList(4));
    EXPECT_EQ(form->EditData().Conductivity, 0.035);
    auto *ok = Child<QPushButton>(*form, "bbMat__Ok");
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(SetRow(*form, "display", QStringLiteral("Ma laine")));
    EXPECT_TRUE(ok->isEnabled());
    // Blanks alone do not count as a name, so OK is disabled again.
    SetRow(*form, "display", QStringLiteral("  "));
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(MaterialSearchTest, ModifyOfALockedMaterialOnlyInDeveloperMode)
{
    auto form = Browser();
    form->FocusMaterial(Mat(Wool));
    auto *edit = Child<QPushButton>(*form, "bbMat__Edit");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(edit->isEnabled());
    // Calling the command directly shows that the form enforces the lock itself and does not rely
    // on the disabled button.
    form->ModifyMaterial();
    EXPECT_FALSE(form->Editing());

    host.dev = true;
    auto dev = Browser();
    dev->FocusMaterial(Mat(Wool));
    auto *devEdit = Child<QPushButton>(*dev, "bbMat__Edit");
    EXPECT_TRUE(devEdit->isEnabled());
    // In developer mode a locked material can be edited, and the red caption marks that.
    EXPECT_EQ(devEdit->palette().color(QPalette::ButtonText), QColor(Qt::red));
    dev->ModifyMaterial();
    EXPECT_TRUE(dev->Editing());
    EXPECT_TRUE(dev->Inspector()->Model().Writable());
    EXPECT_FALSE(dev->MaterialsView()->isEnabled());
    // No closing while editing.
    dev->done(QDialog::Rejected);
    EXPECT_TRUE(dev->isVisible());
    dev->CancelEdit();
    dev->done(QDialog::Rejected);
    EXPECT_FALSE(dev->isVisible());
}

TEST_F(MaterialSearchTest, EditOkCreatesAndUpdatesAndTheLibraryIsSavedOnClose)
{
    {
        // The block closes and destroys the browser before the libraries are read again, and it
        // confines the pointer to the created material, which must not be used after Reload.
        auto form = Browser();
        form->AddMaterial();
        FillNew(*form, QStringLiteral("Isolant maison"));
        TInspectorModel &m = form->Inspector()->Model();
        EXPECT_TRUE(m.setData(m.IndexOfDataName(QStringLiteral("LCAManufView")), QStringLiteral("1.5")));
        form->ConfirmEdit();
        EXPECT_FALSE(form->Editing());
        // Confirming makes the new material the current row, which is how the test gets hold of
        // it.
        TMaterial *created = form->ListModel().MaterialOf(form->MaterialsView()->currentIndex());
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->TranslatedName(), QStringLiteral("Isolant maison"));
        EXPECT_EQ(list->FindMaterialDBOrigin(created->ParentMaterial()->id, false),
                  int(TMaterialsOrigin::matorgUser));
        // The number typed into the row ends up as a "name=value" line, the form in which the
        // manufacturer data are kept.
        EXPECT_TRUE(form->EditData().LCAManufData.contains(QStringLiteral("NRE=1.5")));
        EXPECT_TRUE(Child<QPushButton>(*form, "bbMat__Delete")->isVisible());

        // The user's own material is changed in place.
        form->ModifyMaterial();
        EXPECT_TRUE(form->Editing());
        SetRow(*form, "Conductivity", QStringLiteral("0.045"));
        form->ConfirmEdit();
        // The pointer obtained before the edit shows the new value, so the material was changed in
        // place and not replaced by a copy.
        EXPECT_EQ(created->Conductivity(), 0.045);
        EXPECT_TRUE(form->AtLeastOneMatModified());
        form->done(QDialog::Accepted);
    }
    Reload();
    const TMaterial *saved = nullptr;
    // Looks the material up by name in the newly read list, since only what was written to the
    // library file can be found there.
    for (int i = 0; i < list->mctCount(); ++i)
        if (list->GetMct(i)->TranslatedName() == QLatin1String("Isolant maison"))
            saved = list->GetMct(i);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Conductivity(), 0.045);
    EXPECT_EQ(saved->Mu_Max(), 3);
    ASSERT_NE(saved->ParentMatLayer()->GetLCIAInfo(), nullptr);
    EXPECT_EQ(saved->ParentMatLayer()->GetLCIAInfo()->GetManufacturerData(QStringLiteral("NRE")), 1.5);
}

TEST_F(MaterialSearchTest, ManufacturerRowsReadMegajoulesPerKgUnder2021And2023)
{
    for (TLCACalcVersion v : {TLCACalcVersion::verMECO2020, TLCACalcVersion::verMECO2023}) {
        // Set before the browser opens, as the inspector's rows take their labels while it is
        // built.
        host.calcVersion = v;
        auto form = Browser();
        TInspectorModel &m = form->Inspector()->Model();
        // The lookup returns the value cell; the label sits in column 0 of the same row and the
        // category name in the parent.
        const QString label =
            m.IndexOfDataName(QStringLiteral("LCAManufView")).siblingAtColumn(0).data().toString();
        EXPECT_EQ(label, QStringLiteral("NRE [MJ/kg]"));
        const QModelIndex prod = m.IndexOfDataName(QStringLiteral("LCAManufView"));
        EXPECT_EQ(prod.parent().data().toString(), QStringLiteral("LCIA Producteurs"));
    }
    // The label follows the indicator's own unit: with kWh in the list, NRE changes from [MJ/kg]
    // to [kWh/kg].
    indicators.inds[0].unity = QStringLiteral("kWh");
    host.calcVersion = TLCACalcVersion::verMECO2020;
    auto form = Browser();
    TInspectorModel &m = form->Inspector()->Model();
    EXPECT_EQ(m.IndexOfDataName(QStringLiteral("LCAManufView")).siblingAtColumn(0).data().toString(),
              QStringLiteral("NRE [kWh/kg]"));
    // The LCIA category names the loaded database and its data version.
    EXPECT_EQ(m.IndexOfDataName(QStringLiteral("LCACode")).parent().data().toString(),
              QStringLiteral("LCIA KBOB - KBOB 2022v62"));
}

TEST_F(MaterialSearchTest, KeypadDecimalKeyTypesTheLocalesSeparator)
{
    const struct {
        QLocale locale;
        const char *typed;
    } rows[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1,5"},
        {QLocale(QLocale::French, QLocale::France), "1,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.5"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        // The default locale is set before the browser is created, so that both the typed
        // separator and the reading of the number follow it.
        QLocale::setDefault(r.locale);
        auto form = Browser();
        form->AddMaterial();
        TInspectorModel &m = form->Inspector()->Model();
        const QModelIndex row = m.IndexOfDataName(QStringLiteral("Conductivity"));
        // The row's editor opened, as F2 or a click on the selected row opens it.
        OpenCellEditor(*form->Inspector(), row);
        auto *editor = form->Inspector()->findChild<QLineEdit *>(QStringLiteral("InspValueEdit"));
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_1);
        // The pad's decimal key, whatever character the layout gives it.
        QTest::keyClick(editor, Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClick(editor, Qt::Key_5);
        EXPECT_EQ(editor->text(), QLatin1String(r.typed));
        // Moving to another row commits the open editor. The stored value is 1.5 in every locale,
        // whether the text was "1,5" or "1.5".
        form->Inspector()->setCurrentIndex(m.IndexOfDataName(QStringLiteral("Density")));
        EXPECT_DOUBLE_EQ(form->EditData().Conductivity, 1.5);
    }
}

// A browser destroyed while a property of the material being edited is
// typed into (its window going with the program's): the typing goes
// nowhere, neither into the material, gone first, nor into the form.
TEST_F(MaterialSearchTest, DestroyedWhileAPropertyIsTypedIntoStoresNothing)
{
    // The window that becomes the active one as the browser goes.
    QWidget main;
    main.show();
    auto form = Browser();
    form->AddMaterial();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TMaterialInspector &inspector = *form->Inspector();
    auto *editor = qobject_cast<QLineEdit *>(
        OpenCellEditor(inspector, inspector.Model().IndexOfDataName(QStringLiteral("display"))));
    ASSERT_NE(editor, nullptr);
    // The editor must really own the focus: it is the loss of focus during destruction that could
    // make it commit its text.
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000));
    // The text is typed but not committed, so it is still pending when the form is destroyed.
    QTest::keyClicks(editor, QStringLiteral("Laine"));
    // Under the sanitizers, a write into the material's freed record.
    form.reset();
}

TEST(MaterialInspectorKeys, DecimalKeyWithModifiersOrOffThePadIsLeftAlone)
{
    QLineEdit edit;
    // Only the pad's key without Ctrl or Shift is handled. For the other three events the function
    // returns false and leaves the text empty, so the normal key handling can go on.
    const QKeyEvent control(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier | Qt::ControlModifier,
                            QStringLiteral("."));
    const QKeyEvent shift(QEvent::KeyPress, Qt::Key_Comma, Qt::KeypadModifier | Qt::ShiftModifier,
                          QStringLiteral(","));
    const QKeyEvent mainKeyboard(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    const QKeyEvent pad(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
    EXPECT_FALSE(HandleKeypadDecimal(&edit, &control));
    EXPECT_FALSE(HandleKeypadDecimal(&edit, &shift));
    EXPECT_FALSE(HandleKeypadDecimal(&edit, &mainKeyboard));
    EXPECT_TRUE(edit.text().isEmpty());
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Switzerland));
    EXPECT_TRUE(HandleKeypadDecimal(&edit, &pad));
    // Compared with the locale's own separator instead of a fixed character, as that depends on
    // Qt's locale data.
    EXPECT_EQ(edit.text(), QLocale().decimalPoint());
    // The default locale is shared by the whole process and has to be put back for later tests.
    QLocale::setDefault(QLocale::system());
}

TEST_F(MaterialSearchTest, NewMaterialFromComputedLCAData)
{
    // With a comma as decimal separator, typed values such as "2,3" must be understood while
    // stored lines keep the point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TSimpleMatEditRec rec;
    // One name per language in a fixed order: the third, index 2, is the English one checked
    // below.
    rec.display = {QStringLiteral("Béton C25/30"), QStringLiteral("Beton C25/30"),
                   QStringLiteral("Concrete C25/30"), QStringLiteral("Calcestruzzo C25/30")};
    rec.Density = 2350;
    rec.LCAManufData = {QStringLiteral("NRE=1.25"), QStringLiteral("CED=1.5"), QStringLiteral("GWP=0.1"),
                        QStringLiteral("UBP=150"), QStringLiteral("CBIO=0.002")};
    TMaterial *created = nullptr;
    WhenShown([&](TfmMaterialSearch &form) {
        EXPECT_TRUE(form.Editing());
        EXPECT_EQ(form.EditData().mat, nullptr);
        EXPECT_EQ(form.EditData().display, rec.display);
        // The incoming lines are parsed into the view fields; NRE has index 1 there.
        EXPECT_EQ(form.EditData().LCAManufView[1], 1.25);
        // The record brings name, density and LCA data, but no conductivity or mu, so it cannot be
        // confirmed yet.
        EXPECT_FALSE(Child<QPushButton>(form, "bbMat__Ok")->isEnabled());
        SetRow(form, "Conductivity", QStringLiteral("2,3"));
        SetRow(form, "Mu_Min", QStringLiteral("80"));
        SetRow(form, "Mu_Max", QStringLiteral("130"));
        // Overwrites the computed 1.25, so the saved 1.75 shows that the user's correction wins,
        // while the untouched CBIO line survives as it came.
        SetRow(form, "LCAManufView", QStringLiteral("1,75"));
        form.ConfirmEdit();
        created = form.ListModel().MaterialOf(form.MaterialsView()->currentIndex());
        // The stored lines are invariant numbers whatever the locale.
        EXPECT_TRUE(form.EditData().LCAManufData.contains(QStringLiteral("NRE=1.75")));
        EXPECT_TRUE(form.EditData().LCAManufData.contains(QStringLiteral("CBIO=0.002")));
        Child<QPushButton>(form, "bb__Ok")->click();
    });
    EXPECT_TRUE(EditMaterialLCAData(rec));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->TranslatedName(), QStringLiteral("Béton C25/30"));
    EXPECT_EQ(created->GetTranslatedName(2), QStringLiteral("Concrete C25/30"));
    EXPECT_EQ(created->Density(), 2350);
    EXPECT_EQ(list->FindMaterialDBOrigin(created->ParentMaterial()->id, false),
              int(TMaterialsOrigin::matorgUser));
    const TOMatdb_lcia *lcia = created->ParentMatLayer()->GetLCIAInfo();
    ASSERT_NE(lcia, nullptr);
    EXPECT_EQ(lcia->GetManufacturerData(QStringLiteral("NRE")), 1.75);
    EXPECT_EQ(lcia->GetManufacturerData(QStringLiteral("CBIO")), 0.002);
    // Closing with OK writes the user library without a separate save.
    EXPECT_TRUE(QFile::exists(Cust() + QStringLiteral("/MaterialsDBCustom.cel")));
}

TEST_F(MaterialSearchTest, EditLCAGoesThroughTheCodesEditor)
{
    ScriptedCodesEditor editor;
    // Puts the scripted editor in place for this scope only; the previous one returns when the
    // scope ends.
    TScopedHost<ILCACodesEditor> install(editor);
    host.lcaMats << new TLCAMatInfo;
    // The same id that the scripted editor assigns, so the code row can find this entry and show
    // its name and number instead of the id.
    host.lcaMats.last()->guid = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
    host.lcaMats.last()->name = QStringLiteral("Laine minérale");
    host.lcaMats.last()->kbob_id = QStringLiteral("10.012");
    auto form = Browser();
    form->AddMaterial();
    auto *button = Child<QPushButton>(*form, "bbMat__EditCodeLCA");
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    SetRow(*form, "LCAManufView", QStringLiteral("4"));
    form->EditLCACodes();
    EXPECT_EQ(editor.calls, 1);
    // The value typed into the row is written into the lines before the editor sees them.
    EXPECT_TRUE(editor.seenManuf.contains(QStringLiteral("NRE=4")));
    // On return the lines are read back: the editor's "GWP=2.5" appears in the GWP field, index 2.
    EXPECT_EQ(form->EditData().LCAManufView[2], 2.5);
    EXPECT_EQ(form->EditData().LuxInsulation, QStringLiteral("lux"));
    TInspectorModel &m = form->Inspector()->Model();
    EXPECT_EQ(m.IndexOfDataName(QStringLiteral("LCACode")).data().toString(),
              QStringLiteral("Laine minérale (10.012)"));

    // A failing editor still leaves the rows in step with the record.
    editor.raise = true;
    form->EditData().LCAManufView[3] = 7;
    // The exception passes on to the caller, but the value set in the view, index 3 for UBP, must
    // already be in the lines and remain in the view.
    EXPECT_THROW(form->EditLCACodes(), EAppError);
    EXPECT_EQ(form->EditData().LCAManufView[3], 7);
    EXPECT_TRUE(form->EditData().LCAManufData.contains(QStringLiteral("UBP=7")));

    // The stand-in changes nothing.
    TScopedHost<ILCACodesEditor> standIn(ILCACodesEditor::Slot().Neutral());
    const TLCADataVersionLCACode before = form->EditData().LCACodes;
    form->EditLCACodes();
    EXPECT_EQ(form->EditData().LCACodes, before);
}

// ---- deleting ----------------------------------------------------------------------------------

TEST_F(MaterialSearchTest, DeleteRulesByUseAndOrigin)
{
    WithProjectLibrary();
    auto form = Browser();
    auto *del = Child<QPushButton>(*form, "bbMat__Delete");

    // Library materials: no delete button, and the command does nothing.
    form->FocusMaterial(Mat(Wool));
    EXPECT_FALSE(del->isVisible());
    // Called without the button, the command must refuse too, and without any message.
    form->DeleteMaterial();
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    EXPECT_NE(Mat(Wool), nullptr);

    // Used by the open project.
    form->FocusMaterial(Mat(PrjSingle));
    EXPECT_TRUE(del->isVisible());
    project.open = true;
    // The project names the entry's id, not the id of its layer.
    project.used = {QStringLiteral("30000000-0000-0000-0000-000000000001")};
    form->DeleteMaterial();
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(
        prompts.Texts(mtError)[0].startsWith(QStringLiteral("Le matériau est utilisé par un élément")));
    EXPECT_NE(Mat(PrjSingle), nullptr);
    // The project check is taken out of play, so that the next refusal can only come from the
    // construction.
    project.open = false;

    // Used by a construction of the libraries.
    auto cons = std::make_unique<TConstructionMaterialDB>();
    cons->id = QStringLiteral("40000000-0000-0000-0000-000000000001");
    // The construction refers to the material by layer id, here with a thickness of 0.2.
    cons->construction()->Construction = QStringLiteral("[1:") + PrjSingle + QStringLiteral(",0.2]");
    // release() hands the entry over to the list, which owns it from here on.
    list->AddMaterialDB(cons.release(), TMaterialsOrigin::matorgUser);
    form->DeleteMaterial();
    // Prompts add up over the test, so the second refusal is the entry at index 1.
    ASSERT_EQ(prompts.Texts(mtError).size(), 2);
    EXPECT_TRUE(
        prompts.Texts(mtError)[1].startsWith(QStringLiteral("Le matériau est utilisé par une construction")));
    EXPECT_NE(Mat(PrjSingle), nullptr);
}

TEST_F(MaterialSearchTest, DeletingProjectMaterialsAtOnceAndOneLayerOfAnEntry)
{
    WithProjectLibrary();
    auto form = Browser();
    // A single-layer entry goes whole, without a question.
    form->FocusMaterial(Mat(PrjSingle));
    form->DeleteMaterial();
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    EXPECT_EQ(Mat(PrjSingle), nullptr);
    int listId = -1;
    // Not only the layer but the whole entry has to be gone from the libraries.
    EXPECT_EQ(list->FindMaterialDB(QStringLiteral("30000000-0000-0000-0000-000000000001"), listId, false),
              nullptr);
    EXPECT_TRUE(form->AtLeastOneMatModified());
    // The selection moves to a remaining row, so the commands still have a material to act on.
    EXPECT_TRUE(form->MaterialsView()->currentIndex().isValid());

    // One layer of a multi-layer entry: the entry keeps its other layer.
    form->FocusMaterial(Mat(PrjDouble1));
    // Layers of a multi-layer entry are child rows of that entry, unlike single-layer ones.
    const QModelIndex group = form->MaterialsView()->currentIndex().parent();
    ASSERT_TRUE(group.isValid());
    form->DeleteMaterial();
    EXPECT_EQ(Mat(PrjDouble1), nullptr);
    ASSERT_NE(Mat(PrjDouble2), nullptr);
    EXPECT_EQ(Mat(PrjDouble2)->ParentMaterial()->LayerCount(), 1);
    // The remaining layer keeps its place under the entry's row, even though it is now the only
    // one.
    EXPECT_EQ(form->ListModel().IndexOfMaterial(Mat(PrjDouble2)).parent().isValid(), true);
    EXPECT_EQ(form->ListModel().MaterialOf(form->MaterialsView()->currentIndex()), Mat(PrjDouble2));
    EXPECT_TRUE(list->GetProjMaterialsDB(false)->Modified);

    // A layer sold in two countries had two rows: the list is built again.
    form->FocusMaterial(Mat(PrjCountry1, QStringLiteral("DE")));
    form->DeleteMaterial();
    // Both countries belong to the one deleted layer, so deleting the DE material removes the CH
    // one too.
    EXPECT_EQ(Mat(PrjCountry1, QStringLiteral("CH")), nullptr);
    EXPECT_EQ(Mat(PrjCountry1, QStringLiteral("DE")), nullptr);
    EXPECT_TRUE(form->ListModel().MaterialOf(form->MaterialsView()->currentIndex()) != nullptr);
    // Goes through the materials known to the model, to be sure none of them still refers to the
    // deleted layer.
    for (TMaterial *m : form->ListModel().AllMaterials())
        EXPECT_NE(m->ParentMatLayer()->id, PrjCountry1);
}

TEST_F(MaterialSearchTest, UserMaterialsAskFirst)
{
    auto form = Browser();
    form->AddMaterial();
    FillNew(*form, QStringLiteral("A supprimer"));
    form->ConfirmEdit();
    TMaterial *mine = form->ListModel().MaterialOf(form->MaterialsView()->currentIndex());
    ASSERT_NE(mine, nullptr);
    // The id is copied, because the material is destroyed by the deletion and must not be read
    // afterwards.
    const QString id = mine->ParentMaterial()->id;
    prompts.Answers = {mrNo};
    form->DeleteMaterial();
    ASSERT_EQ(prompts.Texts(mtWarning).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtWarning)[0].contains(QLatin1String("\"project\"")));
    int listId = -1;
    // Answering no leaves the entry in place. The same command with yes then removes it.
    EXPECT_NE(list->FindMaterialDB(id, listId, false), nullptr);
    prompts.Answers = {mrYes};
    form->DeleteMaterial();
    EXPECT_EQ(list->FindMaterialDB(id, listId, false), nullptr);
}

TEST_F(MaterialSearchTest, DeleteAllCountsAndKeepsWhatIsUsed)
{
    WithProjectLibrary();
    auto form = Browser();
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("me__DeleteAllMatGbXML"))->isVisible());
    project.open = true;
    // Keeps one of the three project entries in use, so a single run must both delete and refuse.
    project.used = {QStringLiteral("30000000-0000-0000-0000-000000000001")};
    prompts.Answers = {mrYes};
    form->DeleteAllMaterials(1);
    ASSERT_EQ(prompts.Texts(mtWarning).size(), 1);
    EXPECT_EQ(prompts.Texts(mtWarning)[0],
              QStringLiteral("Voulez-vous vraiment supprimer tous les matériaux Projet ?"));
    ASSERT_EQ(prompts.Texts(mtInformation).size(), 1);
    // Entries are counted, not layers: the two-layer entry counts once and the two-country one
    // once, which makes 2 deleted, while the used one makes 1 kept.
    EXPECT_TRUE(prompts.Texts(mtInformation)[0].startsWith(
        QStringLiteral("2 matériaux ont été supprimés. 1 matériaux n'ont pas pu être effacés")));
    EXPECT_NE(Mat(PrjSingle), nullptr);
    EXPECT_EQ(Mat(PrjDouble1), nullptr);
    EXPECT_TRUE(Listed(*form, Mat(PrjSingle)));
    EXPECT_TRUE(form->AtLeastOneMatModified());

    project.open = false;
    prompts.Answers = {mrYes};
    form->DeleteAllMaterials(1);
    // With the project closed the last entry can go, and the message has no second part because
    // nothing was kept.
    EXPECT_EQ(prompts.Texts(mtInformation).last(), QStringLiteral("1 matériaux ont été supprimés"));
    EXPECT_EQ(Mat(PrjSingle), nullptr);

    // Answering no deletes nothing and says nothing more.
    prompts.Answers = {mrNo};
    const qsizetype before = prompts.Prompts.size();
    form->DeleteAllMaterials(2);
    // One more prompt is the question itself; no result message follows a no.
    EXPECT_EQ(prompts.Prompts.size(), before + 1);
}

TEST_F(MaterialSearchTest, MaterialsTheCallerHoldsCannotBeDeleted)
{
    WithProjectLibrary();
    TfmMaterialSearch form;
    // Materials are held in two ways here: as the layer's current material and through the list of
    // further ones. Both must be protected from deletion, since the caller still points to them.
    form.PrepareSelectLayerMaterial(Mat(PrjDouble1), 0.1, false, {Mat(PrjSingle)});
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const QString &layer : {PrjSingle, PrjDouble1}) {
        form.FocusMaterial(Mat(layer));
        form.DeleteMaterial();
        EXPECT_NE(Mat(layer), nullptr);
    }
    ASSERT_EQ(prompts.Texts(mtError).size(), 2);
    EXPECT_EQ(prompts.Texts(mtError)[0],
              QStringLiteral("Le matériau est utilisé par la construction en cours d'édition."));
    // The other layer of the entry is not held.
    form.FocusMaterial(Mat(PrjDouble2));
    // The hold applies to a layer, not to its entry, so the sibling of a held layer may be
    // deleted.
    form.DeleteMaterial();
    EXPECT_EQ(Mat(PrjDouble2), nullptr);
    EXPECT_NE(Mat(PrjDouble1), nullptr);

    prompts.Answers = {mrYes};
    form.DeleteAllMaterials(1);
    // Only the two-country entry is free. The single one and the rest of the two-layer one are
    // held, hence 1 deleted and 2 kept.
    EXPECT_TRUE(prompts.Texts(mtInformation)
                    .last()
                    .startsWith(QStringLiteral("1 matériaux ont été supprimés. 2 matériaux")));
    EXPECT_NE(Mat(PrjSingle), nullptr);
    EXPECT_NE(Mat(PrjDouble1), nullptr);
    // The caller's choice still points to a living material after the mass deletion.
    EXPECT_EQ(form.ChosenMaterial(), Mat(PrjDouble1));
}

TEST_F(MaterialSearchTest, NoDeletingWhileEditing)
{
    WithProjectLibrary();
    host.dev = true; // project materials are locked
    auto form = Browser();
    form->FocusMaterial(Mat(PrjSingle));
    form->ModifyMaterial();
    ASSERT_TRUE(form->Editing());
    auto *del = Child<QPushButton>(*form, "bbMat__Delete");
    EXPECT_TRUE(del->isVisible());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("me__DeleteAllMatProject"))->isEnabled());
    // Both commands are called past their disabled controls; during an edit they must return
    // without deleting or asking, since the edited record refers to the material.
    form->DeleteMaterial();
    form->DeleteAllMaterials(1);
    EXPECT_NE(Mat(PrjSingle), nullptr);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    // The edit still ends well.
    SetRow(*form, "Conductivity", QStringLiteral("3"));
    form->ConfirmEdit();
    // The edit reached its material, which it could not have done had the deletion gone through.
    EXPECT_EQ(Mat(PrjSingle)->Conductivity(), 3);
}

TEST_F(MaterialSearchTest, DetailsLinksOpenOnlyWebAndMailAddresses)
{
    host.dev = true;
    auto form = Browser();
    QList<QUrl> opened;
    // Catches the addresses the form would open, so no outside program is started.
    form->OpenLink = [&opened](const QUrl &url) { opened << url; };
    form->FocusMaterial(Mat(Plaster));
    EXPECT_TRUE(form->DetailsHtml().contains(QLatin1String("Material-Id")));
    form->LinkClicked(QUrl(QStringLiteral("www.example.org/info")));
    form->LinkClicked(QUrl(QStringLiteral("mailto:info@example.org")));
    form->LinkClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    form->LinkClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    // Comparing the whole list shows both that the first two links were opened in order and that
    // the file and script links were dropped.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/info")),
                                   QUrl(QStringLiteral("mailto:info@example.org"))}));
}
