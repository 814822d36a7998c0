// Keys land where the user looks. Return in a dialog confirms the cell
// being typed and otherwise does what the dialog's OK does, or nothing: it
// never presses the add or delete button beside a grid, whichever button
// was made first. Tab goes through the fields in the order they are shown,
// so that values typed down a form land where the user sees them.

#include "ElementViews.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "TransportEditing.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/FrameCalculator.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/TransportEditor.h"
#include "ui/editing/WindowPage.h"

#include "common/MemTable.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// The rows of every grid of the form, to see that a key added or removed
// none.
QList<int> RowCounts(const QWidget &form)
{
    QList<int> rows;
    for (const QAbstractItemView *view : form.findChildren<QAbstractItemView *>())
        rows << (view->model() ? view->model()->rowCount() : -1);
    return rows;
}

// What a form needs before its grids have a row to type into, as the user
// does it.
const QMap<QString, std::function<void(QWidget &)>> &Preparations()
{
    static const QMap<QString, std::function<void(QWidget &)>> steps = {
        {QStringLiteral("fm__TransportEditor"),
         [](QWidget &f) {
             auto &editor = static_cast<Tfm__TransportEditor &>(f);
             if (editor.LegCount() == 0)
                 AddLeg(editor);
         }},
        {QStringLiteral("fmGlazings"),
         [](QWidget &f) {
             if (auto *add = f.findChild<QPushButton *>(QStringLiteral("bb__Add")); add && add->isVisible())
                 add->click();
         }},
        {QStringLiteral("fmEnergyVectors"),
         [](QWidget &f) {
             auto &dialog = static_cast<TfmEnergyVectors &>(f);
             if (dialog.RowCount() == 0)
                 dialog.bb__Add->click();
         }},
    };
    return steps;
}

// The first cell of the view the user can type into; invalid when none.
QModelIndex EditableCell(const QAbstractItemView &view)
{
    const QAbstractItemModel *model = view.model();
    if (!model || view.editTriggers() == QAbstractItemView::NoEditTriggers)
        return {};
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (const QModelIndex index = model->index(r, c); (model->flags(index) & Qt::ItemIsEditable) &&
                                                              !view.visualRect(index).isEmpty() &&
                                                              !view.indexWidget(index))
                return index;
    return {};
}

// What the form shows: each field's text, each box's state, each grid's
// cells, to see that a key changed none of them.
QStringList ShownValues(const QWidget &form)
{
    QStringList shown;
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        const QString name = w->objectName() + QLatin1Char('=');
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            shown << name + edit->text();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w))
            shown << name + combo->currentText();
        else if (const auto *box = qobject_cast<const QAbstractButton *>(w); box && box->isCheckable())
            shown << name + (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (const auto *view = qobject_cast<const QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel &model = *view->model();
            for (int r = 0; r < model.rowCount(); ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    shown << name + model.index(r, c).data().toString();
        }
    }
    return shown;
}

// The windows a key opened over the dialog, closed as they come (a button
// that opens one waits for it to close).
class TOpenedWindows
{
  public:
    explicit TOpenedWindows(QDialog &dialog)
    {
        FPoll.setInterval(20);
        QObject::connect(&FPoll, &QTimer::timeout, [this, &dialog] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == &dialog)
                return;
            Opened << modal->objectName();
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            else
                modal->close();
        });
        FPoll.start();
    }
    QStringList Opened;

  private:
    QTimer FPoll;
};

// Whether the dialog has an OK to confirm it by; a window that only shows
// (a Close, no OK) is closed by Return as by its Close.
bool OffersOk(const QDialog &dialog)
{
    static const QRegularExpression ok(QStringLiteral("^(bb_*|bt|cmd_*)?(ok|OK|Ok|Finish)$"));
    for (const QPushButton *b : dialog.findChildren<QPushButton *>()) {
        const auto *box = qobject_cast<const QDialogButtonBox *>(b->parentWidget());
        const bool accepts =
            box ? box->buttonRole(const_cast<QPushButton *>(b)) == QDialogButtonBox::AcceptRole
                : ok.match(b->objectName()).hasMatch();
        if (accepts && b->isVisible())
            return true;
    }
    return qobject_cast<const QWizard *>(&dialog) != nullptr;
}

// Presses Return twice on the focused control of the dialog, for real, and
// says what it did that OK would not: the dialog closed other than as
// accepted, a wizard's page other than the next, a row added or removed, a
// value changed, another window opened. Whether the dialog is still open.
bool ReturnTwice(QDialog &dialog, const QString &at, QStringList &wrong)
{
    const QList<int> rows = RowCounts(dialog);
    const QStringList values = ShownValues(dialog);
    auto *wizard = qobject_cast<QWizard *>(&dialog);
    const int page = wizard ? wizard->currentId() : -1;
    const int next = wizard ? wizard->nextId() : -1;
    int result = -1;
    const QMetaObject::Connection finished =
        QObject::connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
    TOpenedWindows opened(dialog);
    for (int n = 0; n < 2 && dialog.isVisible() && (!wizard || wizard->currentId() == page); ++n)
        if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == &dialog)
            QTest::keyClick(focus, Qt::Key_Return);
    QObject::disconnect(finished);
    if (result >= 0 && result != QDialog::Accepted && OffersOk(dialog))
        wrong << at + QStringLiteral(": Return closed the dialog as cancelled");
    else if (result < 0 && !dialog.isVisible())
        wrong << at + QStringLiteral(": Return hid the dialog");
    if (wizard && wizard->currentId() != page && wizard->currentId() != next)
        wrong << at + QStringLiteral(": Return took the wizard to another page than the next");
    if (RowCounts(dialog) != rows)
        wrong << at + QStringLiteral(": Return added or removed a row");
    if (dialog.isVisible() && result < 0 && (!wizard || wizard->currentId() == page) &&
        ShownValues(dialog) != values)
        wrong << at + QStringLiteral(": Return changed what the dialog shows");
    for (const QString &name : std::as_const(opened.Opened))
        wrong << at + QStringLiteral(": Return opened ") + name;
    return dialog.isVisible() && result < 0 && (!wizard || wizard->currentId() == page);
}

// The user copy of the custom transports, given back to the LCA data when
// the scope ends, whatever ends it.
class TUserTransportsKept
{
  public:
    TUserTransportsKept() { FSaved.LoadFromDataSet(*dmLCA->mtUTransports(), true); }
    ~TUserTransportsKept()
    {
        TMemTable *user = dmLCA->mtUTransports();
        user->EmptyTable();
        user->LoadFromDataSet(FSaved, false);
    }
    TUserTransportsKept(const TUserTransportsKept &) = delete;
    TUserTransportsKept &operator=(const TUserTransportsKept &) = delete;

  private:
    TMemTable FSaved;
};

} // namespace

// Tools › transport editor: a leg's distance typed and confirmed with
// Return, then Return again: the editor closes as by OK with the one leg
// typed; no leg is added.
TEST(DialogKeys, ReturnAfterATypedLegDistanceClosesTheTransportEditorAsOk)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    ASSERT_TRUE(OpenSampleForTransports(env));
    TScriptedMainForm &form = env.Form();
    const TUserTransportsKept kept;
    QString material;
    int legsBefore = -1, legsAfter = -1;
    QList<qint64> typed;
    bool closed = false;
    ASSERT_TRUE(InModal<Tfm__TransportEditor>(
        [&form] {
            // Keep the project's transports as they are.
            form.Answers = {mrNo, mrYes};
            form.ac__TransportEditor->trigger();
            form.Answers.clear();
        },
        [&](Tfm__TransportEditor &editor) {
            const int row = AddLeg(editor);
            material = editor.mt__Utr.RecordAt(row).AsString(QStringLiteral("id_mat"));
            legsBefore = editor.LegCount();
            const QModelIndex cell = editor.gdTransports->model()->index(row, 1);
            ASSERT_TRUE(TypeIntoNumberCell(*editor.gdTransports, cell, QStringLiteral("45")));
            for (int r = 0; r < editor.LegCount(); ++r)
                typed << editor.mt__Utr.RecordAt(r).AsInteger(QStringLiteral("Distance"));
            ASSERT_TRUE(WaitUntil([&editor] { return editor.gdTransports->hasFocus(); }, 5000));
            QTest::keyClick(editor.gdTransports, Qt::Key_Return);
            closed = WaitUntil([&editor] { return !editor.isVisible(); }, 5000);
            if (!closed) {
                QTest::keyClick(editor.gdTransports, Qt::Key_Return);
                legsAfter = editor.LegCount();
            }
            if (editor.isVisible()) {
                form.Answers = {mrYes};
                editor.done(QDialog::Rejected);
                form.Answers.clear();
            }
        }));
    EXPECT_TRUE(closed) << "Return did not close the editor as OK does";
    if (!closed) {
        EXPECT_EQ(legsAfter, legsBefore);
    }
    // OK wrote the legs as typed to the custom transports, no other.
    QList<qint64> stored;
    const TMemTable &user = *dmLCA->mtUTransports();
    for (int r = 0; r < user.RecordCount(); ++r)
        if (user.RecordAt(r).AsString(QStringLiteral("id_mat")) == material)
            stored << user.RecordAt(r).AsInteger(QStringLiteral("Distance"));
    EXPECT_EQ(stored, typed);
    EXPECT_TRUE(typed.contains(45));
}

// The energy page's vectors of the heating: an efficiency typed and
// confirmed with Return, then Return again: the dialog closes as by OK with
// the vector as typed, and no row added.
TEST(DialogKeys, ReturnAfterATypedEfficiencyClosesTheEnergyVectorsAsOk)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(form.vtProject->SelectEnergyNode(false).isValid());
    TEnergyEditPage &energy = *EditingPages(form).EnergyPage;
    ASSERT_TRUE(WaitUntil([&energy] { return energy.cmdAddVector[0]->isVisible(); }, 5000));
    const QList<TLCAEnergyVector> &vectors = dmTormeli->project()->energy()->input.heating.vectors;
    ASSERT_FALSE(vectors.isEmpty());
    const qsizetype before = vectors.size();
    int rowsBefore = -1, rowsAfter = -1;
    bool closed = false;
    form.Messages.clear();
    ASSERT_TRUE(InModal<TfmEnergyVectors>(
        [&energy] { energy.cmdAddVector[0]->click(); },
        [&](TfmEnergyVectors &dialog) {
            rowsBefore = dialog.RowCount();
            const QModelIndex cell = dialog.dgVectors->model()->index(0, 3);
            ASSERT_TRUE(TypeIntoNumberCell(*dialog.dgVectors, cell, QStringLiteral("85")));
            ASSERT_TRUE(WaitUntil([&dialog] { return dialog.dgVectors->hasFocus(); }, 5000));
            QTest::keyClick(dialog.dgVectors, Qt::Key_Return);
            closed = WaitUntil([&dialog] { return !dialog.isVisible(); }, 5000);
            if (!closed)
                QTest::keyClick(dialog.dgVectors, Qt::Key_Return);
            rowsAfter = dialog.RowCount();
            if (dialog.isVisible())
                dialog.reject();
        }));
    EXPECT_TRUE(closed) << "Return did not close the dialog as OK does\n"
                        << form.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowsAfter, rowsBefore);
    ASSERT_EQ(vectors.size(), before);
    EXPECT_NEAR(vectors.first().input.efficiency, 0.85, 1e-12);
    env.OpenSample();
}

// Every dialog of the program: in each field and box, and in each grid
// after a cell confirmed with Return, Return pressed twice for real closes
// the dialog as OK does (a wizard goes to its next page) or does nothing:
// no row added or removed, no value changed, no other window opened. A
// dialog Return closed is opened anew for the next field.
TEST(DialogKeys, ReturnInAFieldOrAGridOfEveryDialogPressesOnlyItsOk)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    const TUserTransportsKept kept;
    QStringList wrong, walked, closedByReturn;
    for (const TFormCase &c : RegisteredForms()) {
        SCOPED_TRACE(c.Name.toStdString());
        // The fields walked already; the walk goes on in a new dialog while
        // Return closes the one before.
        qsizetype done = 0;
        for (bool closed = true; closed;) {
            closed = false;
            std::unique_ptr<QWidget> form = c.Create(env);
            auto *dialog = qobject_cast<QDialog *>(form.get());
            if (!dialog)
                break;
            ASSERT_TRUE(ShowActive(*dialog));
            if (const auto prepare = Preparations().value(c.Name))
                prepare(*dialog);
            qsizetype index = 0;
            QSet<QWidget *> seen;
            ForEachTab(*dialog, c.Name, [&](QWidget &page, const QString &where) {
                // A key may delete widgets of the dialog (a cell's editor).
                QList<QPointer<QWidget>> widgets;
                for (QWidget *w : page.findChildren<QWidget *>())
                    widgets << w;
                for (QWidget *w : std::as_const(widgets)) {
                    if (!w)
                        continue;
                    const bool box = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
                    if (closed || seen.contains(w) || !(IsField(w) || box) || !TabReachable(w) ||
                        w->window() != dialog)
                        continue;
                    seen.insert(w);
                    if (index++ < done)
                        continue;
                    ++done;
                    const QString at = where + QLatin1Char('/') + w->objectName();
                    auto *view = qobject_cast<QAbstractItemView *>(w);
                    if (const QModelIndex cell = view ? EditableCell(*view) : QModelIndex(); cell.isValid()) {
                        // A cell confirmed as it stands.
                        if (!OpenCellEditor(*view, cell) || !CloseCellEditor(*view, cell, Qt::Key_Return)) {
                            wrong << at + QStringLiteral(": the cell's editor did not close on Return");
                            continue;
                        }
                    } else {
                        w->setFocus(Qt::TabFocusReason);
                    }
                    walked << c.Name + QLatin1Char('/') + w->objectName();
                    if (!ReturnTwice(*dialog, at, wrong)) {
                        closed = true;
                        closedByReturn << c.Name;
                    }
                }
            });
            if (dialog->isVisible())
                dialog->hide();
        }
    }
    QApplication::setActiveWindow(&main);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // The dialogs of the faults users met: Return confirmed them as OK.
    for (const char *field : {"fm__TransportEditor/gdTransports", "fmEnergyVectors/dgVectors",
                              "fmFrameCalculator/C1", "fmGlazings/deU"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(field)))
            << field << "\n"
            << walked.join(QLatin1Char(' ')).toStdString();
    for (const char *dialog : {"fm__TransportEditor", "fmEnergyVectors", "fmFrameCalculator"})
        EXPECT_TRUE(closedByReturn.contains(QString::fromLatin1(dialog))) << dialog;
    env.OpenSample();
}

// Every form of the program and every page of the main window, as they
// open and with every box ticked, in French and in German: Tab goes
// through the fields, boxes and tabs in the order they are shown, group by
// group, top to bottom, left to right.
TEST(DialogKeys, TabGoesThroughTheFieldsInTheOrderTheyAreShown)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    QStringList wrong;
    // The page as it is, then with its boxes ticked.
    const auto walk = [&wrong](QWidget &page, const QString &where) {
        WaitUntilDrawn(page);
        wrong << StepsOutOfOrder(page, where);
        const QList<QPointer<QCheckBox>> ticked = TickEveryBox(page);
        WaitUntilDrawn(page);
        wrong << StepsOutOfOrder(page, where + QStringLiteral(" (boxes ticked)"));
        Untick(ticked);
    };
    for (const int lang : {0, 1}) {
        ASSERT_TRUE(SwitchProgramLanguage(main, lang));
        const QString language = lang == 0 ? QStringLiteral("fr ") : QStringLiteral("de ");
        for (const TFormCase &c : RegisteredForms()) {
            std::unique_ptr<QWidget> form = c.Create(env);
            SCOPED_TRACE(c.Name.toStdString());
            ASSERT_TRUE(ShowActive(*form));
            if (const auto prepare = Preparations().value(c.Name))
                prepare(*form);
            ForEachTab(*form, language + c.Name, walk);
            form->hide();
        }
        ASSERT_TRUE(ShowActive(main));
        TProjectTree &tree = *main.vtProject;
        tree.expandAll();
        for (const QModelIndex &node : TreeNodes(tree)) {
            tree.FocusNode(node);
            ForEachTab(*main.pcInfo->currentWidget(), language + node.data().toString(), walk);
        }
        // The sample as it was: the boxes ticked changed it.
        env.OpenSample();
    }
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    wrong.removeDuplicates();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Tabs to the next number field of the page from the focused control,
// over the boxes, lists and buttons between; the field reached, or null.
TNumericEdit *TabToNextNumber()
{
    for (int n = 0; n < 20; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return nullptr;
        QTest::keyClick(focus, Qt::Key_Tab);
        if (auto *edit = qobject_cast<TNumericEdit *>(QApplication::focusWidget()))
            return edit;
    }
    return nullptr;
}

// The window page's own LCA values: "Cadre" and "Vitrage" ticked, eight
// distinct values typed from the frame's first with Tab: the frame gets the
// first four, the glazing (shown below it) the next four.
TEST(DialogKeys, TheWindowsOwnLCAValuesTypedWithTabLandWhereTheyAreShown)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(ShowActive(form));
    TPirdWindow *win = FirstWindow(*dmTormeli->project());
    ASSERT_NE(win, nullptr);
    form.SelectTreeNode(win, pnkElement);
    TWindowPage &page = *EditingPages(form).WindowPage;
    constexpr std::size_t glazing = 0, frame = 1;
    ASSERT_TRUE(WaitUntil([&page] { return page.ckWinUserLCA[frame]->isVisible(); }, 5000));
    // Top to bottom as shown: the frame's row, then the glazing's.
    ASSERT_LT(page.ckWinUserLCA[frame]->y(), page.ckWinUserLCA[glazing]->y());
    for (const std::size_t part : {frame, glazing})
        if (!page.ckWinUserLCA[part]->isChecked())
            page.ckWinUserLCA[part]->click();
    ASSERT_TRUE(WaitUntil([&page] { return page.enWinUserLCA[glazing][3]->isEnabled(); }, 5000));
    page.enWinUserLCA[frame][0]->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([&page] { return page.enWinUserLCA[frame][0]->hasFocus(); }, 5000));
    const QStringList typed = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                               QStringLiteral("14"), QStringLiteral("21"), QStringLiteral("22"),
                               QStringLiteral("23"), QStringLiteral("24")};
    // Each value typed, then Tab on to the next number field (over the
    // glazing's box at its row's start).
    QStringList reached;
    TNumericEdit *edit = page.enWinUserLCA[frame][0];
    for (const QString &value : typed) {
        ASSERT_NE(edit, nullptr) << "after " << qPrintable(reached.join(QLatin1Char(' ')));
        reached << edit->objectName();
        TypeOver(edit, value);
        edit = TabToNextNumber();
    }
    std::array<double, 4> frameValues{}, glazingValues{};
    EXPECT_TRUE(ParseUserLCAText(win->UserLCAFrame, frameValues));
    EXPECT_TRUE(ParseUserLCAText(win->UserLCAGlazing, glazingValues));
    EXPECT_EQ(frameValues, (std::array<double, 4>{11, 12, 13, 14}))
        << qPrintable(reached.join(QLatin1Char(' ')));
    EXPECT_EQ(glazingValues, (std::array<double, 4>{21, 22, 23, 24}))
        << qPrintable(reached.join(QLatin1Char(' ')));
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(page.enWinUserLCA[frame][k]->Value(), 11.0 + double(k));
        EXPECT_EQ(page.enWinUserLCA[glazing][k]->Value(), 21.0 + double(k));
    }
    env.OpenSample();
}

// The energy page reached from the tree with Tab: the first stop is the
// heating's need; six distinct needs typed down the page with Tab (over
// each use's unit and vectors' button) go each to the use shown beside it.
TEST(DialogKeys, TheEnergyPageFilledWithTabFromTheTreeGivesEachUseItsNeed)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(ShowActive(form));
    TProjectTree &tree = *form.vtProject;
    ASSERT_TRUE(tree.SelectEnergyNode(false).isValid());
    TEnergyEditPage &energy = *EditingPages(form).EnergyPage;
    ASSERT_TRUE(WaitUntil([&energy] { return energy.edConso[0]->isVisible(); }, 5000));
    WaitUntilDrawn(energy);
    tree.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([&tree] { return tree.hasFocus(); }, 5000));
    QTest::keyClick(&tree, Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    EXPECT_EQ(first, energy.edConso[0])
        << "Tab from the tree goes to " << (first ? qPrintable(first->objectName()) : "nothing");
    energy.edConso[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&energy] { return energy.edConso[0]->hasFocus(); }, 5000));
    QStringList reached;
    TNumericEdit *edit = energy.edConso[0];
    for (int use = 0; use < 6; ++use) {
        ASSERT_NE(edit, nullptr) << "after " << qPrintable(reached.join(QLatin1Char(' ')));
        reached << edit->objectName();
        TypeOver(edit, QString::number(1000 + 111 * use));
        if (use < 5)
            edit = TabToNextNumber();
        else
            QTest::keyClick(edit, Qt::Key_Tab);
    }
    TPirdEnergy *data = energy.FocusedEnergy();
    ASSERT_NE(data, nullptr);
    for (int use = 0; use < 6; ++use) {
        SCOPED_TRACE(use);
        EXPECT_EQ(energy.edConso[std::size_t(use)]->Value(), 1000 + 111 * use)
            << qPrintable(reached.join(QLatin1Char(' ')));
        EXPECT_EQ(TEnergyEditPage::Use(data->input, use).consumption, 1000 + 111 * use);
    }
    env.OpenSample();
}

// The window page's frame calculator filled down the form with Tab, as it
// shows its fields: the window gets the frame typed.
TEST(DialogKeys, TheFrameCalculatorFilledWithTabGivesTheFrameTyped)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdWindow *win = FirstWindow(*dmTormeli->project());
    ASSERT_NE(win, nullptr);
    form.SelectTreeNode(win, pnkElement);
    TWindowPage &page = *EditingPages(form).WindowPage;
    // Sized by its frame, as the user chooses.
    page.rg__DimWinNew->Button(1)->click();
    ASSERT_TRUE(WaitUntil(
        [&page] {
            return page.bbShowframeCalculator->isVisible() && page.bbShowframeCalculator->isEnabled();
        },
        5000));
    // Down the form: N1, N2, C1, D1, B1, A1, A2, A3, B2, B3, B4.
    const QStringList typed = {QStringLiteral("1"),   QStringLiteral("0"), QStringLiteral("120"),
                               QStringLiteral("150"), QStringLiteral("5"), QStringLiteral("8"),
                               QStringLiteral("10"),  QStringLiteral("8"), QStringLiteral("10"),
                               QStringLiteral("0"),   QStringLiteral("12")};
    TFrameDimensions shown;
    ASSERT_TRUE(InModal<TfmFrameCalculator>(
        [&page] { page.bbShowframeCalculator->click(); },
        [&](TfmFrameCalculator &calculator) {
            calculator.N1->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(WaitUntil([&calculator] { return calculator.N1->hasFocus(); }, 5000));
            for (const QString &value : typed) {
                auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                ASSERT_NE(edit, nullptr);
                TypeOver(edit, value);
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            shown = calculator.Dimensions();
            calculator.bb__Ok->click();
        }));
    EXPECT_EQ(shown.N1, 1);
    EXPECT_EQ(shown.N2, 0);
    EXPECT_EQ(shown.C1, 120);
    EXPECT_EQ(shown.D1, 150);
    EXPECT_EQ(shown.B1, 5);
    EXPECT_EQ(shown.A1, 8);
    EXPECT_EQ(shown.A2, 10);
    EXPECT_EQ(shown.A3, 8);
    EXPECT_EQ(shown.B2, 10);
    EXPECT_EQ(shown.B3, 0);
    EXPECT_EQ(shown.B4, 12);
    const TPirdWindow::TFrameDims kept = win->ExtractConstruction();
    EXPECT_EQ(kept.A1, 8);
    EXPECT_EQ(kept.B2, 10);
    EXPECT_EQ(kept.B4, 12);
    env.OpenSample();
}
