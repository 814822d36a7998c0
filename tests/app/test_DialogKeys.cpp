// Keys land where the user looks. Return in a dialog confirms the cell
// being typed and otherwise does what the dialog's OK does, or nothing: it
// never presses the add or delete button beside a grid, whichever button
// was made first. Tab goes through the fields in the order they are shown,
// so that values typed down a form land where the user sees them.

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
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Whether the button closes its dialog as OK does, or takes a wizard to its
// next step (Qt's own wizard names its Next, Commit and Finish buttons by
// number).
bool ClosesAsOk(const QString &name)
{
    static const QRegularExpression ok(QStringLiteral(
        "^((bb_*|bt|cmd_*)?(ok|OK|Ok|close|Close|CloseBrowser|Next)|__qt__passive_wizardbutton[123])$"));
    return ok.match(name).hasMatch();
}

// Takes Return where the dialog would take it, and records which button it
// would press: its shown default button ("" for none). Nothing is pressed
// while the test walks the dialog.
class TReturnCatcher : public QObject
{
  public:
    explicit TReturnCatcher(QDialog &dialog) : FDialog(dialog) { FDialog.installEventFilter(this); }
    ~TReturnCatcher() override { FDialog.removeEventFilter(this); }
    TReturnCatcher(const TReturnCatcher &) = delete;
    TReturnCatcher &operator=(const TReturnCatcher &) = delete;

    QStringList Pressed;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &FDialog || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        QString pressed;
        for (QPushButton *b : FDialog.findChildren<QPushButton *>())
            if (b->isDefault() && b->isVisible()) {
                pressed = b->objectName();
                break;
            }
        Pressed << pressed;
        return true;
    }

  private:
    QDialog &FDialog;
};

// A control the user types into or moves in with the keys.
bool IsField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// Whether the user reaches w with Tab in the window in sight. A control
// held in a grid's cell belongs to the grid's own keys.
bool TabReachable(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return false;
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0;
}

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

// Presses Return twice on the focused control of the dialog, and says
// what went wrong: a button other than OK pressed, a row added or removed.
QStringList ReturnTwice(QDialog &dialog, TReturnCatcher &catcher, const QString &at,
                        const QList<int> &rowsBefore)
{
    QStringList wrong;
    for (int n = 0; n < 2; ++n)
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Return);
    for (const QString &pressed : std::as_const(catcher.Pressed))
        if (!pressed.isEmpty() && !ClosesAsOk(pressed))
            wrong << at + QStringLiteral(": Return presses ") + pressed;
    catcher.Pressed.clear();
    if (RowCounts(dialog) != rowsBefore)
        wrong << at + QStringLiteral(": Return added or removed a row");
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &dialog) {
        wrong << at + QStringLiteral(": Return opened ") + modal->objectName();
        if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
    }
    return wrong;
}

// The fields of root the user reaches with Tab, in the order Tab visits
// them from the window's start.
QList<QWidget *> TabChain(QWidget &root)
{
    QList<QWidget *> chain;
    QWidget *window = root.window();
    QSet<QWidget *> seen;
    for (QWidget *w = window->nextInFocusChain(); w && w != window && !seen.contains(w);
         w = w->nextInFocusChain()) {
        seen.insert(w);
        if (IsField(w) && TabReachable(w) && (w == &root || root.isAncestorOf(w)))
            chain << w;
    }
    return chain;
}

// The steps of the chain that go back against the order the fields are
// shown in: up within a column, or left within a row.
QStringList StepsBack(const QList<QWidget *> &chain, const QString &where)
{
    QStringList back;
    const auto rect = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (int i = 1; i < chain.size(); ++i) {
        const QRect a = rect(chain[i - 1]), b = rect(chain[i]);
        const bool sameColumn = a.left() < b.right() && b.left() < a.right();
        const bool sameRow = a.top() < b.bottom() && b.top() < a.bottom();
        if ((sameColumn && b.bottom() <= a.top()) || (sameRow && b.right() <= a.left()))
            back << QStringLiteral("%1: %2 (%3,%4) -> %5 (%6,%7)")
                        .arg(where, chain[i - 1]->objectName())
                        .arg(a.left())
                        .arg(a.top())
                        .arg(chain[i]->objectName())
                        .arg(b.left())
                        .arg(b.top());
    }
    return back;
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
// after a cell confirmed with Return, Return pressed twice presses OK or nothing,
// and adds or removes no row.
TEST(DialogKeys, ReturnInAFieldOrAGridOfEveryDialogPressesOnlyItsOk)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    QStringList wrong, walked;
    for (const TFormCase &c : RegisteredForms()) {
        std::unique_ptr<QWidget> form = c.Create(env);
        auto *dialog = qobject_cast<QDialog *>(form.get());
        if (!dialog)
            continue;
        SCOPED_TRACE(c.Name.toStdString());
        ASSERT_TRUE(ShowActive(*dialog));
        if (const auto prepare = Preparations().value(c.Name))
            prepare(*dialog);
        TReturnCatcher catcher(*dialog);
        QSet<QWidget *> done;
        ForEachTab(*dialog, c.Name, [&](QWidget &page, const QString &where) {
            for (QWidget *w : page.findChildren<QWidget *>()) {
                const bool box = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
                if (done.contains(w) || !(IsField(w) || box) || !TabReachable(w) || w->window() != dialog)
                    continue;
                done.insert(w);
                const QString at = where + QLatin1Char('/') + w->objectName();
                const QList<int> rows = RowCounts(*dialog);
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
                wrong << ReturnTwice(*dialog, catcher, at, rows);
            }
        });
        dialog->hide();
    }
    QApplication::setActiveWindow(&main);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // The dialogs of the faults users met.
    for (const char *field : {"fm__TransportEditor/gdTransports", "fmEnergyVectors/dgVectors",
                              "fmFrameCalculator/C1", "fmGlazings/deU"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(field)))
            << field << "\n"
            << walked.join(QLatin1Char(' ')).toStdString();
}

// Every form of the program and every page of the main window: Tab goes
// through the fields in the order they are shown, column by column and
// group by group, never back up a column or left along a row.
TEST(DialogKeys, TabGoesThroughTheFieldsInTheOrderTheyAreShown)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    QStringList back;
    for (const TFormCase &c : RegisteredForms()) {
        std::unique_ptr<QWidget> form = c.Create(env);
        SCOPED_TRACE(c.Name.toStdString());
        ASSERT_TRUE(ShowActive(*form));
        if (const auto prepare = Preparations().value(c.Name))
            prepare(*form);
        ForEachTab(*form, c.Name, [&](QWidget &page, const QString &where) {
            WaitUntilDrawn(page);
            back << StepsBack(TabChain(page), where);
        });
        form->hide();
    }
    ASSERT_TRUE(ShowActive(main));
    TProjectTree &tree = *main.vtProject;
    tree.expandAll();
    QSet<QString> pagesSeen;
    for (const QModelIndex &node : TreeNodes(tree)) {
        tree.FocusNode(node);
        QWidget &sheet = *main.pcInfo->currentWidget();
        // One node of each page is enough: the order is the page's own.
        if (pagesSeen.contains(sheet.objectName()) && node.parent().isValid())
            continue;
        pagesSeen.insert(sheet.objectName());
        ForEachTab(sheet, node.data().toString(), [&](QWidget &page, const QString &where) {
            WaitUntilDrawn(page);
            back << StepsBack(TabChain(page), where);
        });
    }
    back.removeDuplicates();
    EXPECT_TRUE(back.isEmpty()) << back.join(QLatin1Char('\n')).toStdString();
    env.OpenSample();
}

// The window page's frame calculator filled down the form with Tab, as it
// shows its fields: the window gets the frame typed.
TEST(DialogKeys, TheFrameCalculatorFilledWithTabGivesTheFrameTyped)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdWindow *win = nullptr;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if ((win = dynamic_cast<TPirdWindow *>(e)))
            break;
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
