// The element and window pages: opening, state, handlers and the commands
// of their buttons, over the sample program folder; the frame calculator.

#include "PagesFixture.h"

#include "ui/editing/ElementPage.h"
#include "ui/editing/FrameCalculator.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/WindowPage.h"

#include "common/Errors.h"
#include "common/widgets/NumericEdit.h"
#include "materials/Glazings.h"
#include "materials/WindowsDB.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The results of the element and window pages, recorded in call order.
class PageResults : public RecordingResults
{
  public:
    // Does more than note the call: the page's state is brought up to date through the host's
    // pages, so tests can look at the widgets after a command. PagesService has to point at living
    // pages for that.
    void RefreshElementPage(IPageHost &host, TPirdItem *item) override
    {
        Calls << QStringLiteral("RefreshElementPage");
        host.Pages().UpdateElementPageState(host, item);
    }
    // The entry records whether the window was marked as modified at the moment of the call, which
    // lets a test tell a refresh before the marking from one after it.
    void WindowChanged(IPageHost &host, TPirdWindow *win) override
    {
        Calls << QStringLiteral("WindowChanged:") +
                     (win->GetModified() ? QStringLiteral("marked") : QStringLiteral("unmarked"));
        host.Pages().UpdateWindowPageState(host, win);
    }
    void DelayReportUpdate(IPageHost &, TPirdItem *) override
    {
        Calls << QStringLiteral("DelayReportUpdate");
    }
};

// The pages with their dialogs scripted.
class ScriptedPages : public TEditingPages
{
  public:
    using TEditingPages::TEditingPages;
    // Each function stands in for one dialog and may change the values it is handed. One left
    // empty acts like a cancelled dialog: false, or no glazing.
    std::function<bool(TPirdCalcOptions &, QString &)> EditOptions;
    std::function<TGlazing *(TGlazing *)> Glazings;
    std::function<bool(std::array<double, 11> &)> Frame;

    bool EditPirdCalcOptions(TPirdCalcOptions &options, const QString &, QString &name) override
    {
        return EditOptions && EditOptions(options, name);
    }
    // The same script serves the dialog without a name; it gets an empty name, and what it writes
    // there is dropped.
    bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options) override
    {
        QString name;
        return EditOptions && EditOptions(options, name);
    }
    TGlazing *ShowGlazings(TGlazing *glz) override { return Glazings ? Glazings(glz) : nullptr; }
    // The script works on the eleven values in place. The flag and the title are ignored, so they
    // are not covered by tests that go through here.
    bool EditFrameDimensions(std::array<double, 11> &dims, bool, const QString &) override
    {
        return Frame && Frame(dims);
    }
};

// A glazing of that kind added to the list under id.
TGlazing *AddGlazing(TGlazingList &list, const QString &id, int kind)
{
    // The id serves as the key in the list and as the glazing's own FUqName, so that both agree.
    // Nothing here deletes the object; the caller gets a plain pointer for comparisons.
    auto *g = new TGlazing(&list);
    g->FData.Type_GLZ = kind;
    g->FData.Kie = 1.1;
    g->FData.Gp = 0.55;
    g->FData.TLum = 0.7;
    g->FUqName = id;
    // Every entry gets the same text, so it does not matter which of them is displayed. mid(1, 8)
    // skips the opening brace: "{5A3F0000-0000-..." gives "Verre 5A3F0000". Ids with the same
    // first group therefore share a name and are told apart by id.
    for (QString &name : g->FDisplayList)
        name = QStringLiteral("Verre ") + id.mid(1, 8);
    list.AddObject(id, g);
    return g;
}

class ElementWindowPagesTest : public PagesTest
{
  protected:
    // The base class has built pages over a host that lacks the element and window sheets. The
    // sheets and the month list are added first, then the pages are replaced by scripted ones that
    // are built with them in place.
    void SetUp() override
    {
        PagesTest::SetUp();
        for (const char *name : {"tsItem", "tsWindow"}) {
            auto sheet = std::make_unique<QWidget>(&Stack);
            sheet->setObjectName(QString::fromLatin1(name));
            Host.Sheets.insert(QString::fromLatin1(name), sheet.get());
            // Stack is already the parent and owns the sheet, so the unique pointer lets go here;
            // the host's map holds a plain pointer.
            Stack.addWidget(sheet.release());
        }
        // The month list the result pages put into the element's sheet.
        auto *months = new QComboBox(Host.Sheets.value(QStringLiteral("tsItem")));
        months->setObjectName(QStringLiteral("cbGlaserWantedMonth"));
        // Thirteen entries, 0 to 12, so the index of an entry equals its month: choosing index 3
        // stores month 3.
        for (int m = 0; m <= 12; ++m)
            months->addItem(QString::number(m));
        // Replaces the recorder inside the host. From here on calls arrive in this fixture's
        // Results, not in Host.Results, which is why both are emptied: Host.Results by Fill, this
        // one just after it.
        Host.ResultsService = &Results;
        // The old pages go before the new ones are made, so two sets never work on the same host
        // and sheets.
        Pages.reset();
        auto pages = std::make_unique<ScriptedPages>(Host);
        // Pages holds the base type; this pointer gives access to the scripts and is valid for as
        // long as Pages owns the object.
        Scripted = pages.get();
        Pages = std::move(pages);
        Host.PagesService = Pages.get();
        Fill();
        Results.Calls.clear();
        Stack.resize(1000, 700);
        // A shown window of known size gives the sheets real geometry, which layouts and the
        // height checks of the producer case depend on.
        Stack.show();
    }
    void TearDown() override
    {
        // Done before the base class destroys the pages and the project, so the host is not left
        // pointing at a destroyed page object or element.
        Host.PagesService = StandInUpperServices().Pages;
        Host.Focused = nullptr;
        PagesTest::TearDown();
    }

    // The project keeps the element; callers must not delete it. The element is also made the
    // focused one of the host. The check is not fatal because a fatal assertion cannot be used in
    // a function that returns a value.
    TPirdItem *NewItem()
    {
        auto *item = dynamic_cast<TPirdItem *>(Project().AddItem(false));
        EXPECT_NE(item, nullptr);
        Host.Focused = item;
        return item;
    }
    TPirdWindow *NewWindow()
    {
        auto *win = dynamic_cast<TPirdWindow *>(Project().AddWindow(false));
        EXPECT_NE(win, nullptr);
        Host.Focused = win;
        return win;
    }
    TElementPage &Item() { return *Pages->ElementPage; }
    TWindowPage &Win() { return *Pages->WindowPage; }
    // The page opened, then the records emptied and the project unmarked.
    void OpenItem(TPirdItem *item)
    {
        // The tests rely on this reset to clear the element's own mark as well, so that a mark or
        // a call seen later comes from the action under test and not from opening the page.
        Pages->ShowElementPage(Host, item);
        Project().ResetModified(false);
        Results.Calls.clear();
    }
    void OpenWindow(TPirdWindow *win)
    {
        Pages->ShowWindowPage(Host, win);
        Project().ResetModified(false);
        Results.Calls.clear();
    }
    // Qt emits activated when the user picks an entry, not when code sets the index, so the signal
    // is sent by hand. It is sent even if the entry was current before, as when the user picks the
    // same one again.
    static void Choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    QStackedWidget Stack;
    PageResults Results;
    ScriptedPages *Scripted = nullptr;
};

} // namespace

// ---- the frame calculator --------------------------------------------------------------------

TEST(FrameCalculator, SharesAreasSpacerAndPanes)
{
    // The expected texts use a decimal point.
    QLocale::setDefault(QLocale::c());
    struct Row {
        const char *name;
        TFrameDimensions d;
        const char *frmPour, *frmM2, *glzPour, *glzM2, *spacer, *panes, *height, *width;
    };
    // First row: a window of 100 x 150 cm with a border of 10 leaves a pane of 80 x 130. That is
    // 1.04 of 1.5 m2, or 69.3 %, and the spacer runs 2 * (80 + 130) cm = 4.2 m. Second row: a
    // mullion of 8 leaves (100 - 20 - 8) / 2 = 36 for each of two panes, so 2 * 36 * 130 cm2 is
    // 62.4 % and the spacer 2 * 2 * (36 + 130) cm = 6.64 m, shown as 6.6.
    const Row rows[] = {
        {"plain",
         {0, 0, 100, 150, 0, 10, 0, 10, 10, 0, 10},
         "30.7",
         "0.5",
         "69.3",
         "1.0",
         "4.2",
         "1",
         "130.00",
         "80.00"},
        {"one mullion",
         {1, 0, 100, 150, 0, 10, 0, 10, 10, 8, 10},
         "37.6",
         "0.6",
         "62.4",
         "0.9",
         "6.6",
         "2",
         "130.00",
         "36.00"},
    };
    for (const Row &r : rows) {
        TfmFrameCalculator form;
        form.SetDimensions(r.d);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(form.laFrmPour->text(), QString::fromLatin1(r.frmPour));
        EXPECT_EQ(form.laFrmm2->text(), QString::fromLatin1(r.frmM2));
        EXPECT_EQ(form.laGlzPour->text(), QString::fromLatin1(r.glzPour));
        EXPECT_EQ(form.laGlzm2->text(), QString::fromLatin1(r.glzM2));
        EXPECT_EQ(form.laGlzmInterc->text(), QString::fromLatin1(r.spacer));
        EXPECT_EQ(form.laGlz1->text(), QString::fromLatin1(r.panes));
        EXPECT_EQ(form.laGlz2->text(), QString::fromLatin1(r.height));
        EXPECT_EQ(form.laGlz3->text(), QString::fromLatin1(r.width));
    }
    // A zero width: no window, "0" in the five result labels.
    TfmFrameCalculator form;
    // Valid dimensions come first, so the labels hold other texts and the zeros below have to come
    // from the change of C1, which recalculates without a further call.
    form.SetDimensions({0, 0, 100, 150, 0, 10, 0, 10, 10, 0, 10});
    form.C1->SetValue(0);
    for (QLabel *l : {form.laFrmPour, form.laFrmm2, form.laGlzPour, form.laGlzm2, form.laGlzmInterc})
        EXPECT_EQ(l->text(), QStringLiteral("0")) << l->objectName().toStdString();
}

TEST(FrameCalculator, CopyTakesTheLeftWidthAndCancelKeepsTheValues)
{
    TfmFrameCalculator form;
    // The border widths 4, 5, 12 and 3 all differ, so the checks below show which of them was
    // copied. B1 is not part of the copy and reads 0.
    form.SetDimensions({0, 0, 100, 150, 0, 4, 0, 5, 12, 0, 3});
    QTest::mouseClick(form.bu__copy, Qt::LeftButton);
    const TFrameDimensions d = form.Dimensions();
    EXPECT_EQ(d.A3, 12);
    EXPECT_EQ(d.B2, 12);
    EXPECT_EQ(d.B4, 12);
    EXPECT_EQ(d.B1, 0);

    // The dialog run scripted: an edit then Cancel, an edit then OK.
    static bool accept = false;
    // Takes the place of running the dialog, so nothing waits for a user. The flag is static
    // because the lambda, having no captures, could not read an ordinary local variable.
    SetFrameCalculatorRun([](TfmFrameCalculator &f) {
        // Cancel is offered in the run that cancels, not in the other.
        EXPECT_EQ(f.bb__Cancel->isVisibleTo(&f), !accept);
        f.C1->SetValue(222);
        return accept;
    });
    // The same variable goes through both runs. The script sets 222 each time; after Cancel the
    // caller's C1 is still 100, after OK it is 222. The second argument is the cancel flag, so the
    // script sees the button in the first run and not in the second.
    TFrameDimensions dims{0, 0, 100, 150, 0, 10, 0, 10, 10, 0, 10};
    accept = false;
    EXPECT_FALSE(EditFrameDimensions(dims, true, QStringLiteral("F1")));
    EXPECT_EQ(dims.C1, 100);
    accept = true;
    EXPECT_TRUE(EditFrameDimensions(dims, false, QStringLiteral("F1")));
    EXPECT_EQ(dims.C1, 222);
    // The function is kept outside the form, so it has to be taken out again or later calls would
    // still run this script.
    SetFrameCalculatorRun(nullptr);

    // Without the cancel flag there is neither Cancel nor close box.
    TfmFrameCalculator noCancel;
    noCancel.SetCancelAllowed(false);
    // The form is not shown in this test, so isVisible would be false whatever the flag.
    // isVisibleTo tells whether the button would appear together with the form.
    EXPECT_FALSE(noCancel.bb__Cancel->isVisibleTo(&noCancel));
    EXPECT_FALSE(noCancel.windowFlags() & Qt::WindowCloseButtonHint);
}

// ---- small rules of the window page -----------------------------------------------------------

TEST(WindowPageRules, ShapeClickCountsAndMaximum)
{
    // count is what a click on the shape sets for that type of window group; maximum depends on
    // the shape alone.
    struct Row {
        int type, shape, count, maximum;
    };
    // The rows of plain windows start without a fixed leaf, while doors and window-doors start
    // with one or two. Shape 0 stands for no shape chosen and allows none: both numbers are 0.
    const Row rows[] = {
        {TWinGroupesTypeWin, 1, 0, 1},     {TWinGroupesTypeWin, 3, 0, 3},
        {TWinGroupesTypeWin, 6, 0, 2},     {TWinGroupesTypeDoor, 1, 1, 1},
        {TWinGroupesTypeWinDoor, 2, 1, 2}, {TWinGroupesTypeWinDoor, 3, 2, 3},
        {TWinGroupesTypeWinDoor, 4, 2, 4}, {TWinGroupesTypeDoor, 5, 1, 2},
        {TWinGroupesTypeWin, 0, 0, 0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(FixedLeavesOfShapeClick(r.type, r.shape), r.count) << r.type << " " << r.shape;
        EXPECT_EQ(MaxFixedLeaves(r.shape), r.maximum) << r.shape;
    }
    EXPECT_EQ(WinGroupTypeOf(QStringLiteral("5c2d0512-eb84-4974-88f0-c2388620c463")), TWinGroupesTypeDoor);
    // An id that is not known falls back to the window type.
    EXPECT_EQ(WinGroupTypeOf(QStringLiteral("nothing")), TWinGroupesTypeWin);
}

TEST_F(ElementWindowPagesTest, UserLCATextIsReadBackByTheEngine)
{
    const QString text = UserLCAText(true, {12.5, 3, 0.25, 7});
    EXPECT_TRUE(text.startsWith(QStringLiteral("1#")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("  ")));
    std::array<double, 4> values{};
    EXPECT_TRUE(ParseUserLCAText(text, values));
    EXPECT_EQ(values, (std::array<double, 4>{12.5, 3, 0.25, 7}));
    bool has = false;
    // The engine numbers its impacts differently from the four entry fields: the first value,
    // 12.5, arrives at index 1 and the third, 0.25, at index 3.
    TLCAImpacts impacts;
    ParseUserImpacts(text, TLCACalcVersion::verMECO2016, has, impacts);
    EXPECT_TRUE(has);
    EXPECT_DOUBLE_EQ(impacts[1], 12.5);
    EXPECT_DOUBLE_EQ(impacts[3], 0.25);

    // Not used, missing and unreadable values read 0.
    struct Row {
        QString text;
        bool used;
    };
    // The key in front of the first equals sign, without the leading "1#". Taking it from the
    // generated text saves spelling the key out, and the row with an unreadable number still uses
    // a key the parser knows.
    const QString first = text.section(QLatin1Char('='), 0, 0).mid(2);
    const Row rows[] = {{QStringLiteral("0#"), false},
                        {QString(), false},
                        {QStringLiteral("1#") + first + QStringLiteral("=abc "), true}};
    // When the first row runs, values still holds 12.5, 3, 0.25 and 7, so the zeros show that the
    // parser clears its output even when it returns false. The last row keeps its used flag
    // although its number cannot be read.
    for (const Row &r : rows) {
        EXPECT_EQ(ParseUserLCAText(r.text, values), r.used) << r.text.toStdString();
        EXPECT_EQ(values, (std::array<double, 4>{0, 0, 0, 0})) << r.text.toStdString();
    }
}

// ---- the element page --------------------------------------------------------------------------

TEST_F(ElementWindowPagesTest, ElementPageByKindAndMode)
{
    TPirdItem *item = NewItem();
    item->IsDoor = true;
    // The mode and the kind are set before the page is opened, as the page is arranged at that
    // moment; the second half opens it again for the same reason.
    Project().Mode = TPirdMode::modPHB;
    OpenItem(item);
    EXPECT_EQ(Item().laElement->text(), QStringLiteral("Porte"));
    // isHidden asks for the widget's own state. It does not depend on whether the sheet or the tab
    // around it is on display.
    EXPECT_TRUE(Item().rgItem__ElemType->isHidden());
    EXPECT_FALSE(Item().cbItemGroup->isHidden());
    EXPECT_TRUE(Item().cb__LCASituation->isHidden());
    // A situation that no longer exists: "Aucune", nothing to edit.
    EXPECT_EQ(Item().cbItemGroup->currentText(), QStringLiteral("Aucune"));
    EXPECT_FALSE(Item().bbEditGroup->isEnabled());

    item->IsDoor = false;
    Project().Mode = TPirdMode::modECO;
    item->SetAgainst(TLCAAgainst::LCAagGrd);
    OpenItem(item);
    EXPECT_EQ(Item().laElement->text(), QStringLiteral("Element de construction"));
    EXPECT_FALSE(Item().rgItem__ElemType->isHidden());
    EXPECT_TRUE(Item().cbItemGroup->isHidden());
    EXPECT_FALSE(Item().cb__LCASituation->isHidden());
    EXPECT_EQ(Item().cb__LCASituation->currentText(), QStringLiteral("Contre terre"));
    // No construction behind it: its area and zone stay to be entered and
    // its summary says that it is not computed; no layers to show.
    EXPECT_FALSE(Item().edItemArea->isHidden());
    EXPECT_FALSE(Item().cbParentZoneCateg->isHidden());
    // The tab is looked up by its sheet, so the check does not depend on the order of the tabs. A
    // hidden tab keeps its index.
    EXPECT_FALSE(Item().pcItem->isTabVisible(Item().pcItem->indexOf(Item().tsItem__Ecobilan)));
    EXPECT_TRUE(Item().pcItem->isTabVisible(Item().pcItem->indexOf(Item().tsItem__Summary)));
}

TEST_F(ElementWindowPagesTest, ElementHandlersWriteMarkAndRefresh)
{
    TPirdItem *item = NewItem();
    Project().Mode = TPirdMode::modECO;
    // Starts as an internal wall, so the flat roof row has to change the envelope type, the
    // internal flag and the roof type together.
    item->OwnerEnvType = TParentEnveloppeType::evtp_wall;
    item->IsInternal = true;
    OpenItem(item);
    EXPECT_TRUE(Item().sbIntWall->isChecked());

    struct Row {
        // act does what the user would do, written looks at the element behind the page, and calls
        // is the complete list of refreshes expected, in order.
        const char *name;
        std::function<void()> act;
        std::function<bool()> written;
        QStringList calls;
    };
    const QStringList focused = {QStringLiteral("RefreshFocusedResults")};
    const QStringList focusedReport = {QStringLiteral("RefreshFocusedResults"),
                                       QStringLiteral("DelayReportUpdate")};
    const QStringList report = {QStringLiteral("DelayReportUpdate")};
    // The type gives the surface resistances: the U value and condensation
    // follow as well as the LCA.
    const QStringList wholePage = {QStringLiteral("RefreshElementPage"), QStringLiteral("DelayReportUpdate")};
    // The zone list is one ahead of the stored value: entry 2 stores 1. The month list is not,
    // entry 3 stores 3. The report box starts ticked, so a click clears it; that change marks the
    // element but asks for no refresh.
    const Row rows[] = {
        {"flat roof", [this] { QTest::mouseClick(Item().sbEnvRoofFlat, Qt::LeftButton); },
         [item] {
             return item->OwnerEnvType == TParentEnveloppeType::evtp_roof && !item->IsInternal &&
                    item->RoofType == TPirdRoofType::roofFlat;
         },
         wholePage},
        {"against unheated", [this] { Choose(Item().cb__LCASituation, 2); },
         [item] { return item->GetAgainst() == TLCAAgainst::LCAagZnh; }, focusedReport},
        {"area", [this] { Item().edItemArea->SetValue(12.5); }, [item] { return item->area == 12.5; },
         focused},
        {"zone", [this] { Choose(Item().cbParentZoneCateg, 2); }, [item] { return item->ParentZone == 1; },
         focused},
        {"month", [this] { Choose(Item().cbGlaserWantedMonth, 3); },
         [item] { return item->GlaserWantedMonth == 3; }, report},
        {"draw option", [this] { Item().ckItem__GlaserDrawOpt->click(); },
         [item] { return item->GlaserDrawOpt == TGlaserDrawOption::gldwopt_ThickAsX; }, report},
        {"in report",
         [this] { Item().ckItem__PresentInReport->click(); },
         [item] { return !item->PresentInReport; },
         {}},
    };
    // The rows touch this box only when their act is run, so a missing one is still caught here
    // before it is used.
    ASSERT_NE(Item().cbGlaserWantedMonth, nullptr);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared for each row, or the mark left by the row before would satisfy the check. The
        // element itself is not reset: its changes add up from row to row.
        Project().ResetModified(false);
        Results.Calls.clear();
        r.act();
        EXPECT_TRUE(r.written());
        EXPECT_TRUE(item->GetModified());
        // The whole list is compared, so a refresh too many or in another order fails as well.
        EXPECT_EQ(Results.Calls, r.calls);
    }
    // While the page is filled nothing is written.
    Host.Updating = true;
    // Relies on the zone row above having stored 1. The list moves to entry 0, but the handler
    // must leave the element alone while Updating is set.
    Choose(Item().cbParentZoneCateg, 0);
    Host.Updating = false;
    EXPECT_EQ(item->ParentZone, 1);
}

TEST_F(ElementWindowPagesTest, OriginalNameAndTypedName)
{
    TPirdItem *item = NewItem();
    item->Setcaption(QStringLiteral("Mur nord"));
    OpenItem(item);
    // The double click takes whatever the label shows, so its text is set directly here. Caption,
    // name field and report have to follow.
    Item().laOriginalName->setText(QStringLiteral("Mur béton 20 cm"));
    QTest::mouseDClick(Item().laOriginalName, Qt::LeftButton);
    EXPECT_EQ(item->caption(), QStringLiteral("Mur béton 20 cm"));
    EXPECT_EQ(Item().edItemName->text(), QStringLiteral("Mur béton 20 cm"));
    EXPECT_TRUE(Results.Calls.contains(QStringLiteral("DelayReportUpdate")));
    // Typed in the name field.
    QTest::keyClicks(Item().edItemName, QStringLiteral("!"));
    // The typed character lands at the end, because setting the text of a line edit puts the
    // cursor behind it. The caption follows without Enter or a change of focus.
    EXPECT_EQ(item->caption(), QStringLiteral("Mur béton 20 cm!"));
}

TEST_F(ElementWindowPagesTest, SituationCommands)
{
    Project().Mode = TPirdMode::modPHB;
    TPirdItem *item = NewItem();
    // New situations are appended, so the old count is the index of the next one.
    const int before = Project().GroupsCount();
    OpenItem(item);

    // Added and confirmed: the element takes it.
    Scripted->EditOptions = [](TPirdCalcOptions &o, QString &name) {
        // The script sees the new situation as the dialog would open it, with the condensation
        // calculation on and a proposed name. The name it writes back becomes the name of the
        // group.
        EXPECT_TRUE(o.EnableCondensationCalc);
        EXPECT_EQ(name, QStringLiteral("Nouvelle situation"));
        name = QStringLiteral("Cave");
        return true;
    };
    Results.Calls.clear();
    QTest::mouseClick(Item().bbAddGroup, Qt::LeftButton);
    // Fatal, because the group at this index is fetched next.
    ASSERT_EQ(Project().GroupsCount(), before + 1);
    TPirdGroup *group = Project().getPirdGroups(before);
    EXPECT_EQ(group->name, QStringLiteral("Cave"));
    EXPECT_EQ(item->GetSelectedGroup(), group);
    // The page shows the element under its new situation.
    EXPECT_TRUE(Results.Calls.contains(QStringLiteral("RefreshElementPage")));
    EXPECT_EQ(Item().cbItemGroup->currentText(), QStringLiteral("Cave"));
    EXPECT_TRUE(Item().bbEditGroup->isEnabled());
    EXPECT_TRUE(Project().GetModified());

    // Cancelled, or the dialog failing: the new situation goes again, the
    // failure is shown.
    Scripted->EditOptions = [](TPirdCalcOptions &, QString &) { return false; };
    QTest::mouseClick(Item().bbAddGroup, Qt::LeftButton);
    // The count includes the situation confirmed above; the cancelled one must not add to it.
    EXPECT_EQ(Project().GroupsCount(), before + 1);
    Scripted->EditOptions = [](TPirdCalcOptions &, QString &) -> bool {
        // Thrown inside the handler of a button click. Qt does not support exceptions that pass
        // through its event handling, so the page has to catch it, drop the new situation and
        // report through the prompts.
        throw EAppError(QStringLiteral("Unable to find a climate file"));
    };
    QTest::mouseClick(Item().bbAddGroup, Qt::LeftButton);
    EXPECT_EQ(Project().GroupsCount(), before + 1);
    EXPECT_FALSE(Prompts->Prompts.isEmpty());

    // Edited: the options replaced, the list filled again.
    Project().ResetModified(false);
    // Changes one option and leaves the name alone, so the list has to show "Cave" again
    // afterwards.
    Scripted->EditOptions = [](TPirdCalcOptions &o, QString &) {
        o.TiConst = 17.5;
        return true;
    };
    Results.Calls.clear();
    QTest::mouseClick(Item().bbEditGroup, Qt::LeftButton);
    // Read through the pointer obtained when the group was added: editing replaces the options
    // inside the same group and makes no new one.
    EXPECT_EQ(group->storedCalcoptions().TiConst, 17.5);
    EXPECT_TRUE(Project().GetModified());
    EXPECT_TRUE(Results.Calls.contains(QStringLiteral("RefreshElementPage")));
    EXPECT_EQ(Item().cbItemGroup->currentText(), QStringLiteral("Cave"));
}

// ---- the window page ----------------------------------------------------------------------------

TEST_F(ElementWindowPagesTest, WindowPageStateCases)
{
    TPirdWindow *win = NewWindow();
    // set prepares the window before the page is opened and check looks at the page afterwards.
    // The rows share one window.
    struct Row {
        const char *name;
        TPirdMode mode;
        std::function<void(TPirdWindow &)> set;
        std::function<void(TWindowPage &)> check;
    };
    const Row rows[] = {
        {"auto lifespan", TPirdMode::modPHBECO, [](TPirdWindow &w) { w.LifespanAuto = true; },
         [](TWindowPage &p) {
             // With the automatic lifespan the entry field gives way to a label with the default
             // number of years; the LCA only row expects the field back.
             EXPECT_TRUE(p.enWinLifespan->isHidden());
             EXPECT_FALSE(p.laWinLifespanDefault->isHidden());
             EXPECT_EQ(p.laWinLifespanDefault->text(), QStringLiteral("30"));
             // 250 pixels, or more where the sheet's controls need it in
             // this mode.
             EXPECT_GE(p.pcWinType->maximumHeight(), 250);
             EXPECT_GE(p.pcWinType->maximumHeight(),
                       p.pcWinType->currentWidget()->minimumSizeHint().height());
             EXPECT_EQ(p.pcWinType->currentWidget(), p.tsWinStd);
         }},
        {"LCA only", TPirdMode::modECO,
         [](TPirdWindow &w) {
             w.WinFrameCheck = true;
             w.LifespanAuto = false;
         },
         [](TWindowPage &p) {
             EXPECT_TRUE(p.ckInterLengthCheck->isHidden());
             EXPECT_TRUE(p.enU_Value_Lin->isHidden());
             EXPECT_TRUE(p.cbWinFrameType->isHidden());
             EXPECT_FALSE(p.cb__TypeMenuiserie->isHidden());
             EXPECT_FALSE(p.enWinLifespan->isHidden());
         }},
        {"producer", TPirdMode::modPHBECO, [](TPirdWindow &w) { w.IsWinDBProduct = true; },
         [](TWindowPage &p) {
             EXPECT_EQ(p.pcWinType->currentWidget(), p.tsWinProducer);
             // 340 pixels where the product's choices stand beside the
             // catalogue; more where the page is too narrow for that and
             // they go below it.
             p.resize(1600, 700);
             // The height follows from layout events after the resize, so the check processes
             // events until it holds, for at most five seconds.
             EXPECT_TRUE(QTest::qWaitFor([&] { return p.pcWinType->maximumHeight() == 340; }, 5000))
                 << p.pcWinType->maximumHeight();
             p.resize(350, 700);
             // In the narrow page the sheet has to grow beyond 340 and be at least as high as its
             // layout needs at the width it now has. Both are read anew at each try, since width
             // and height settle over several events.
             const auto fits = [&] {
                 const QWidget *sheet = p.tsWinProducer;
                 return p.pcWinType->maximumHeight() > 340 &&
                        sheet->height() >= sheet->layout()->totalMinimumHeightForWidth(sheet->width());
             };
             EXPECT_TRUE(QTest::qWaitFor(fits, 5000)) << p.pcWinType->maximumHeight();
         }},
        {"calculator", TPirdMode::modPHBECO, [](TPirdWindow &w) { w.DimType = 1; },
         [](TWindowPage &p) {
             // With DimType 1 the area comes from the calculator, so it is shown as a label and
             // not offered for entry.
             EXPECT_TRUE(p.bbShowframeCalculator->isEnabled());
             EXPECT_TRUE(p.enWinArea->isHidden());
             EXPECT_FALSE(p.laArea_BItem->isHidden());
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Window and flag are put back before each row, then the row's own settings are applied,
        // and the page is opened last. In another order a row would see the state of the one
        // before or lose its own.
        win->Clear();
        win->IsWinDBProduct = false;
        Project().Mode = r.mode;
        r.set(*win);
        OpenWindow(win);
        r.check(Win());
    }
    // The data version in effect decides the LCA choices: shutters for
    // KBOB 2016 and 2022 only, the LCA glazing for KBOB data only. The
    // version a project asks for counts only where its norm allows it
    // (ÖKOBAUDAT and the Luxembourg data are no data of Minergie-ECO).
    struct VersionRow {
        TLCANorm norm;
        TLCADataVersion asked, effective;
        bool shutter, lcaGlazing;
    };
    using DV = TLCADataVersion;
    // The last row asks for KBOB 2016 under the Luxembourg norm and gets the Luxembourg data.
    // Neither choice is shown there, although the same request under the free Swiss norm shows
    // both, so the page must go by the version in effect.
    const VersionRow versions[] = {
        {TLCANorm::cnFreeCh, DV::datKBOB2011, DV::datKBOB2011, false, true},
        {TLCANorm::cnFreeCh, DV::datKBOB2016, DV::datKBOB2016, true, true},
        {TLCANorm::cnFreeCh, DV::datKBOB2022v62, DV::datKBOB2022v62, true, true},
        {TLCANorm::cnFreeCh, DV::datOko2016, DV::datOko2016, false, false},
        {TLCANorm::cnLux, DV::datLux2016, DV::datLux2016, false, false},
        {TLCANorm::cnLux, DV::datKBOB2016, DV::datLux2016, false, false},
    };
    Project().Mode = TPirdMode::modECO;
    for (const VersionRow &v : versions) {
        SCOPED_TRACE(DataVersionCode(v.asked).toStdString() + " under norm " + std::to_string(int(v.norm)));
        Project().LCACalcNorm = v.norm;
        Project().LCACalcOpts.dataVersion = v.asked;
        // Fatal, because the widget checks below say nothing about the page if another version is
        // in effect than the row assumes.
        ASSERT_EQ(dmTormeli->LCAGetDataVersion(), v.effective);
        win->Clear();
        win->IsWinDBProduct = false;
        OpenWindow(win);
        // A box and its label or tick box have to appear and disappear together, so both are
        // checked against the same flag.
        EXPECT_EQ(!Win().cbLCAShutter->isHidden(), v.shutter);
        EXPECT_EQ(!Win().la__LCAShutter->isHidden(), v.shutter);
        EXPECT_EQ(!Win().cbLCAGlazing->isHidden(), v.lcaGlazing);
        EXPECT_EQ(!Win().ckIsLCAGlazing->isHidden(), v.lcaGlazing);
    }
}

TEST_F(ElementWindowPagesTest, WindowUserValuesAndLCAGlazings)
{
    TPirdWindow *win = NewWindow();
    Project().Mode = TPirdMode::modPHBECO;
    // The first index of the page's user fields picks the part, 0 for the glazing and 1 for the
    // frame; the second picks one of four values. So [0][3] shows the 4 given here, and the fields
    // of the frame stay disabled because its text starts with 0.
    win->UserLCAGlazing = UserLCAText(true, {1, 2, 3, 4});
    win->UserLCAFrame = QStringLiteral("0#");
    win->LCAGlazing = QStringLiteral("00000000-0000-0000-0000-000000000000");
    OpenWindow(win);
    EXPECT_TRUE(Win().ckWinUserLCA[0]->isChecked());
    EXPECT_EQ(Win().enWinUserLCA[0][3]->Value(), 4);
    EXPECT_TRUE(Win().enWinUserLCA[0][0]->isEnabled());
    EXPECT_FALSE(Win().ckWinUserLCA[1]->isChecked());
    EXPECT_FALSE(Win().enWinUserLCA[1][0]->isEnabled());
    // A GUID without a name is no choice; only named GUIDs are offered.
    EXPECT_EQ(Win().cbLCAGlazing->currentIndex(), -1);
    for (int i = 0; i < Win().cbLCAGlazing->count(); ++i) {
        EXPECT_TRUE(LCAGlazingGuids().contains(Win().cbLCAGlazing->itemData(i).toString()));
        EXPECT_FALSE(Win().cbLCAGlazing->itemText(i).isEmpty());
    }

    // An edit: the window refreshed, then marked.
    Win().enWinUserLCA[1][2]->setEnabled(true);
    // The tick comes first, as the values count only with it. Then 9 goes into the third field,
    // and the stored text has to be marked as used with 9 at index 2.
    QTest::mouseClick(Win().ckWinUserLCA[1], Qt::LeftButton);
    Win().enWinUserLCA[1][2]->SetValue(9);
    std::array<double, 4> values{};
    EXPECT_TRUE(ParseUserLCAText(win->UserLCAFrame, values));
    EXPECT_EQ(values[2], 9);
    ASSERT_FALSE(Results.Calls.isEmpty());
    // Only the first entry is compared. The tick marks the window after its refresh, so the call
    // for the value typed next can already find it marked.
    EXPECT_EQ(Results.Calls.first(), QStringLiteral("WindowChanged:unmarked"));
    EXPECT_TRUE(win->GetModified());
}

TEST_F(ElementWindowPagesTest, GlazingSearchAndCatalogue)
{
    TPirdWindow *win = NewWindow();
    OpenWindow(win);
    TGlazingList &list = *dm->GlazingList();
    TGlazing *window = AddGlazing(list, TGlazing::GetNewUqName(), glzTypeGlazing);
    TGlazing *collector = AddGlazing(list, TGlazing::GetNewUqName(), glzTypeCollector);
    // Kept for the comparisons below; it may be null for a new window.
    TGlazing *start = win->WinGlazing;
    if (collector) {
        Scripted->Glazings = [collector](TGlazing *) { return collector; };
        QTest::mouseClick(Win().bbShowGlazing, Qt::LeftButton);
        // A collector is refused when picked from the catalogue, and the window keeps the glazing
        // it had.
        EXPECT_EQ(win->WinGlazing, start);
    }
    Scripted->Glazings = [window, start](TGlazing *from) {
        EXPECT_EQ(from, start);
        return window;
    };
    QTest::mouseClick(Win().bbShowGlazing, Qt::LeftButton);
    EXPECT_EQ(win->WinGlazing, window);
    // The list stores the glazing's address as a void pointer in its item data, so it has to be
    // read back with that exact type.
    EXPECT_EQ(Win().lcGlz_Type->currentData().value<void *>(), window);
    EXPECT_TRUE(win->GetModified());

    // The search starts from the window's glazing; its answer is taken.
    TGlazing *found = start && start != window ? start : collector;
    if (found) {
        TGlazingList::SetSearchGlazingFunc([window, found](TGlazingList &, TGlazing *from, int) {
            EXPECT_EQ(from, window);
            return found;
        });
        QTest::mouseClick(Win().bbSearchGlz, Qt::LeftButton);
        // The search function belongs to the class, not to this list, so it is removed before
        // another test can run into it; it also refers to glazings of this test.
        TGlazingList::SetSearchGlazingFunc(nullptr);
        EXPECT_EQ(win->WinGlazing, found);
    }
}

TEST_F(ElementWindowPagesTest, FrameCalculatorButton)
{
    TPirdWindow *win = NewWindow();
    win->DimType = 1;
    OpenWindow(win);
    ASSERT_TRUE(Win().bbShowframeCalculator->isEnabled());
    Scripted->Frame = [](std::array<double, 11> &d) {
        // The values of the one mullion row of the calculator test. The area is 1.00 x 1.50 = 1.5
        // m2 and the spacer two panes of 2 * (0.36 + 1.30) = 3.32 m, together 6.64. The window
        // keeps the numbers themselves as text, joined by semicolons in the order of the array.
        d = {1, 0, 100, 150, 0, 10, 0, 10, 10, 8, 10};
        return true;
    };
    QTest::mouseClick(Win().bbShowframeCalculator, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(win->Area, 1.5);
    EXPECT_DOUBLE_EQ(win->InterLength, 6.64);
    EXPECT_EQ(win->Dims, QStringLiteral("1;0;100;150;0;10;0;10;10;8;10"));
    EXPECT_TRUE(win->GetModified());
    // Here the window is already marked when the results are told, unlike the first edit of the
    // user values, where the refresh comes first.
    EXPECT_TRUE(Results.Calls.contains(QStringLiteral("WindowChanged:marked")));
}

TEST_F(ElementWindowPagesTest, ProducerCatalogue)
{
    ASSERT_NE(dm->WinDBList(), nullptr);
    // The sample catalogue and the glazings its spacers name.
    ASSERT_TRUE(dm->WinDBList()->LoadFromWDBFile(AppDataPath("winDB/MenuiserieExemple.WDB"), nullptr));
    // A glazing already in the list is left as it is, so no id is entered twice.
    for (const char *id :
         {"{5A3F0000-0000-4000-8000-000000000003}", "{5A3F0000-0000-4000-8000-000000000007}"})
        if (!dm->GlazingList()->FindByName(QString::fromLatin1(id), false))
            AddGlazing(*dm->GlazingList(), QString::fromLatin1(id), glzTypeGlazing);
    // The producer just loaded stands at the end of the list.
    TWinProducer *producer = dm->WinDBList()->GetWinProducer(dm->WinDBList()->count() - 1);
    ASSERT_NE(producer, nullptr);
    TPirdWindow *win = NewWindow();
    Project().Mode = TPirdMode::modPHBECO;
    win->IsWinDBProduct = true;
    win->WinDBProducer = producer->idWinProducer;
    win->WinDBGroupProd = QStringLiteral("3A0F6C1E-0001-4C3B-8E2A-7D1F00000001");
    OpenWindow(win);
    EXPECT_EQ(Win().dgWinDB->rowCount(), 3);
    // Two products of the group share no spacer: two entries.
    EXPECT_EQ(Win().cbWinDBSpacebar->count(), 2);

    // A spacer: shape and frame cleared, the frame list off.
    win->WinDBShape = 2;
    // Shape 2 was set by hand just before, so the 0 below shows that it was cleared. A frame can
    // be chosen once spacer and shape are known, hence the disabled list.
    Choose(Win().cbWinDBSpacebar, 1);
    EXPECT_EQ(win->WinDBWinSpaceBar, QStringLiteral("6C2F8E3A-0003-4B7D-A04C-9F3000000003"));
    EXPECT_EQ(win->WinDBShape, 0);
    EXPECT_FALSE(Win().cbWinDBFrame->isEnabled());
    // Shape 6 exists for that spacer: one frame; the window group counts no
    // fixed leaf.
    QTest::mouseClick(Win().imWinDBShape[6], Qt::LeftButton);
    // The same rule as in the table of shapes: shape 6 of a window starts with 0 fixed leaves and
    // allows 2.
    EXPECT_EQ(win->WinDBShape, 6);
    EXPECT_EQ(win->WinDBFixNumber, 0);
    EXPECT_EQ(Win().cbWinDBFrame->count(), 1);
    EXPECT_EQ(Win().enWinDBFixNumber->maximum(), 2);

    // Another group: spacer, shape and frame cleared, the window marked.
    Project().ResetModified(false);
    // Moving the current cell acts as a click on the second row. The choices build on each other,
    // from group to spacer to shape to frame, so a new group clears the three below it.
    Win().dgWinDB->setCurrentCell(1, 0);
    EXPECT_EQ(win->WinDBGroupProd, QStringLiteral("3A0F6C1E-0002-4C3B-8E2A-7D1F00000002"));
    EXPECT_TRUE(win->WinDBWinSpaceBar.isEmpty());
    EXPECT_EQ(win->WinDBShape, 0);
    EXPECT_TRUE(win->WinDBFrame.isEmpty());
    EXPECT_TRUE(win->GetModified());
    // A window-door group: the door shapes 2 to 4 only; a click on shape 3
    // counts two fixed leaves.
    Choose(Win().cbWinDBSpacebar, 0);
    // isVisibleTo also takes into account hidden parents between the widget and the page, which
    // matters where a whole group of shapes is switched off.
    EXPECT_TRUE(Win().imWinDBWDShape[3]->isVisibleTo(&Win()));
    EXPECT_FALSE(Win().ckWinDBShape[5]->isVisibleTo(&Win()));
    // For a window-door, shape 4 starts with 2 fixed leaves. The number has to reach the window
    // and the spin box alike.
    QTest::mouseClick(Win().imWinDBWDShape[4], Qt::LeftButton);
    EXPECT_EQ(win->WinDBFixNumber, 2);
    EXPECT_EQ(Win().enWinDBFixNumber->value(), 2);

    // The producer's logo: 42 pixels high, the button 12 pixels larger each
    // way; a logo file gone is no logo, the groups are listed all the same.
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // A picture of 200 x 100 scaled to a height of 42 is 84 wide, and 12 more each way make a
    // button of 96 x 54.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    const QString savedLogo = producer->imLogo;
    producer->imLogo = logo;
    // Called directly, since changing the producer's logo path does not go through the page.
    Win().FillWinDBGroups();
    EXPECT_EQ(Win().buProducerResseller->iconSize(), QSize(84, 42));
    EXPECT_EQ(Win().buProducerResseller->size(), QSize(96, 54));
    QFile::remove(logo);
    // The producer still names the file, which no longer exists. The icon has to be emptied, not
    // left from the fill before, and the three groups must still be listed.
    Win().FillWinDBGroups();
    EXPECT_TRUE(Win().buProducerResseller->icon().isNull());
    EXPECT_EQ(Win().dgWinDB->rowCount(), 3);
    // The producer belongs to the data module's list, so the path into the temporary folder is not
    // left in it.
    producer->imLogo = savedLogo;

    // The zone: "Zone non chauffée" stores 0.
    win->ParentZone = -1;
    // The zone was set to -1 beforehand so that the 0 is seen to be written. As on the element
    // page, the stored value is one less than the entry's index.
    Choose(Win().cbWinParentZoneCateg, 1);
    EXPECT_EQ(win->ParentZone, 0);
}
