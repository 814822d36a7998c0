// The program on a small laptop screen: the main window takes 1024 x 700,
// and every page of the sample project (each node of the tree, each tab of
// its page) and every form of the program keeps its controls readable and
// reachable there, as at the default size. A control is cut when it lies
// outside what its parent shows (a scroll area's content is reachable by
// scrolling), squeezed when it got less room than it needs, a text is
// clipped when its label or button is narrower than the text, and a figure
// when its field shows only a part of it. Each fault names the page and the
// control.
//
// A page is checked once it has settled: on a busy machine a layout or a
// report preview may still be pending when the page is first looked at, so
// the check is repeated until the page shows no fault or a deadline passes.
//
// The forms open as the program opens them on a screen of 1024 x 700: the
// test runs again in a program of its own whose offscreen screen has that
// size when the screen it was started on has not.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"
#include "SmallScreenRun.h"
#include "WholeTexts.h"

#include "common/widgets/NumericEdit.h"
#include "common/widgets/SimplePageControl.h"
#include "common/widgets/WindowSize.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCAEnum.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/WindowPage.h"
#include "ui/materials/EditMaterials.h"

#include "support/LoopbackServers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetItem>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QSize SmallScreen(1024, 700);
const QSize DefaultSize(1504, 940);

// How long a page may take to settle on a busy machine.
const int SettleMs = 5000;

// Whether a report preview asked for is still to come.
bool PreviewPending(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer().Timer().isActive();
}

// The faults check finds once the page has settled: none, or those it
// still shows when the deadline passes. A page is looked at only once the
// layouts it asked for are done and no report preview of the main window
// is still to come: a look before would pass a page that changes yet.
QStringList SettledFaults(const std::function<QStringList()> &check)
{
    TScriptedMainForm &form = TProgramEnvironment::Instance().Form();
    QStringList faults{QStringLiteral("the page never settled: a report preview was still to come")};
    const bool settled = WaitUntil(
        [&] {
            QCoreApplication::sendPostedEvents();
            if (PreviewPending(form))
                return false;
            faults = check();
            return faults.isEmpty();
        },
        SettleMs);
    return settled ? QStringList() : faults;
}

// Faults gathered over a walk, each once.
struct TFaultList {
    QStringList List;
    QSet<QString> Seen;
    void Add(const QStringList &faults)
    {
        for (const QString &f : faults)
            if (!Seen.contains(f)) {
                Seen.insert(f);
                List << f;
            }
    }
};

// A control as a reader of the fault finds it: its name, else its class
// and text, and the named containers above it.
QString Describe(const QWidget *w, const QWidget *root)
{
    QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
        name = QString::fromLatin1(w->metaObject()->className());
        QString text;
        if (auto *l = qobject_cast<const QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            text = b->text();
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(text.left(40));
    }
    QStringList path;
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    return path.isEmpty() ? name : path.join(QLatin1Char('/')) + QLatin1Char('/') + name;
}

QString SizeText(const QSize &s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString RectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(SizeText(r.size()));
}

// Widgets drawn and laid out by themselves: their insides are not controls
// of the page.
bool IsComposite(const QWidget *w)
{
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QTabBar *>(w) || qobject_cast<const QToolBar *>(w) ||
           qobject_cast<const QMenuBar *>(w) || qobject_cast<const QStatusBar *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QProgressBar *>(w) ||
           qobject_cast<const QSplitterHandle *>(w);
}

// The room a line edit gives its text, as the edit lays it out: inside its
// frame, its text margins and the two pixels it keeps on each side.
int LineEditTextRoom(const QLineEdit *e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = e->rect();
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    const QMargins margins = e->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// The edit of a field that holds a number, else null.
const QLineEdit *NumberField(const QWidget *w)
{
    if (auto *number = qobject_cast<const TNumericEdit *>(w))
        return number;
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return w->findChild<const QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

class TLayoutCheck
{
  public:
    QStringList Faults;

    // Checks every visible control below root; where names the page.
    void Check(QWidget *root, const QString &where)
    {
        FRoot = root->window();
        FWhere = where;
        CheckChildren(root);
    }

  private:
    void Add(const QWidget *w, const QString &what)
    {
        const QString fault = FWhere + QStringLiteral(": ") + Describe(w, FRoot) + QLatin1Char(' ') + what;
        if (!FSeen.contains(fault)) {
            FSeen.insert(fault);
            Faults << fault;
        }
    }

    void CheckChildren(QWidget *container)
    {
        if (IsComposite(container))
            return;
        if (auto *scroll = qobject_cast<QScrollArea *>(container)) {
            if (QWidget *content = scroll->widget(); content && content->isVisible())
                CheckScrolled(scroll, content);
            return;
        }
        QList<QWidget *> shown;
        for (QObject *o : container->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            if (qobject_cast<QSplitterHandle *>(w))
                continue;
            shown << w;
        }
        for (QWidget *w : shown) {
            if (!container->rect().contains(w->geometry()))
                Add(w, QStringLiteral("is cut: %1 outside its parent's %2")
                           .arg(RectText(w->geometry()), SizeText(container->size())));
            // A tab bar narrower than its tabs scrolls them.
            if (auto *bar = qobject_cast<QTabBar *>(w))
                CheckTabs(bar);
            else
                CheckSize(w);
            CheckText(w);
            CheckRows(w);
            for (const QString &cut : CutTexts(*w))
                Add(w, cut);
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    Add(shown[i], QStringLiteral("overlaps %1: %2 and %3")
                                      .arg(Describe(shown[j], FRoot), RectText(shown[i]->geometry()),
                                           RectText(shown[j]->geometry())));
        for (QWidget *w : shown)
            CheckChildren(w);
    }

    // The content of a scroll area is reachable where its scroll bar is.
    void CheckScrolled(QScrollArea *scroll, QWidget *content)
    {
        const QSize view = scroll->viewport()->size();
        if (content->width() > view.width() && scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            Add(content, QStringLiteral("is cut: %1 wide in a view of %2 without a scroll bar")
                             .arg(content->width())
                             .arg(view.width()));
        if (content->height() > view.height() && scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            Add(content, QStringLiteral("is cut: %1 high in a view of %2 without a scroll bar")
                             .arg(content->height())
                             .arg(view.height()));
        CheckSize(content);
        CheckChildren(content);
    }

    // A control never gets less than the room its layout would give it.
    void CheckSize(QWidget *w)
    {
        QWidgetItem item(w);
        const QSize min = item.minimumSize();
        // A control whose height follows its width needs that height.
        const int minHeight = item.hasHeightForWidth() ? item.heightForWidth(w->width()) : min.height();
        if (w->width() < min.width() || w->height() < minHeight)
            Add(w, QStringLiteral("is squeezed: %1 where it needs %2")
                       .arg(SizeText(w->size()), SizeText(QSize(min.width(), minHeight))));
    }

    // Each tab is as wide as its caption: a tab laid out for the caption of
    // another language cuts it.
    void CheckTabs(QTabBar *bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = DrawnText(bar->tabText(i));
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            int need = bar->fontMetrics().horizontalAdvance(text) +
                       bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
            if (!bar->tabIcon(i).isNull())
                need += bar->iconSize().width() + 4;
            if (bar->tabRect(i).width() < need)
                Add(bar,
                    QStringLiteral("cuts its tab \"%1\": %2 pixels where it needs %3 (the bar %4 wide for "
                                   "tabs %5 wide)")
                        .arg(text)
                        .arg(bar->tabRect(i).width())
                        .arg(need)
                        .arg(bar->width())
                        .arg(bar->sizeHint().width()));
        }
    }

    // A list or a table shows a few of its rows, not a slit.
    void CheckRows(QWidget *w)
    {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view || !view->model() || view->model()->rowCount() == 0)
            return;
        const int need = std::min(view->model()->rowCount(), 3);
        if (auto *table = qobject_cast<QTableView *>(view)) {
            // Its rows as tall as they are: a first row of headings may
            // take more lines.
            int shownRows = 0;
            for (int r = 0, y = 0; r < table->model()->rowCount() && shownRows < need; ++r) {
                if (table->isRowHidden(r))
                    continue;
                y += table->rowHeight(r);
                if (y > table->viewport()->height())
                    break;
                ++shownRows;
            }
            if (shownRows < need)
                Add(w, QStringLiteral("shows %1 of its first %2 rows in %3 pixels of height")
                           .arg(shownRows)
                           .arg(need)
                           .arg(table->viewport()->height()));
            return;
        }
        const int drawn = view->visualRect(view->model()->index(0, 0, view->rootIndex())).height();
        const int rowHeight = std::max(1, drawn > 0 ? drawn : view->sizeHintForRow(0));
        if (view->viewport()->height() / rowHeight < need)
            Add(w, QStringLiteral("shows less than %1 rows: %2 pixels high where a row takes %3")
                       .arg(need)
                       .arg(view->viewport()->height())
                       .arg(rowHeight));
    }

    // A label or a button shows its whole text.
    void CheckText(QWidget *w)
    {
        QSize need;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().isEmpty() || (l->pixmap().isNull() == false))
                return;
            if (l->wordWrap())
                need = QSize(0, l->heightForWidth(l->width()));
            else
                need = l->minimumSizeHint();
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            if (static_cast<QAbstractButton *>(w)->text().isEmpty())
                return;
            // A caption that wraps needs the height of its lines.
            if (w->hasHeightForWidth())
                need = QSize(w->minimumSizeHint().width(), w->heightForWidth(w->width()));
            else
                need = w->sizeHint();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString text = DrawnText(b->text());
            if (text.isEmpty())
                return;
            if (auto *tb = qobject_cast<QToolButton *>(b);
                tb && tb->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            int width = b->fontMetrics().horizontalAdvance(text) + 6;
            if (!b->icon().isNull())
                width += b->iconSize().width() + 4;
            need = QSize(width, b->fontMetrics().height());
        } else if (const QLineEdit *e = NumberField(w)) {
            // A figure is shown whole, never its end alone (".00" for
            // "1.00"); a name may scroll in its box.
            const int text = e->fontMetrics().horizontalAdvance(e->text());
            if (!e->text().isEmpty() && LineEditTextRoom(e) < text)
                Add(w, QStringLiteral("cuts its figure \"%1\": %2 pixels for a text of %3")
                           .arg(e->text())
                           .arg(LineEditTextRoom(e))
                           .arg(text));
            return;
        } else {
            return;
        }
        if (w->width() < need.width() || w->height() < need.height())
            Add(w, QStringLiteral("clips its text: %1 where the text needs %2")
                       .arg(SizeText(w->size()), SizeText(need)));
    }

    QWidget *FRoot = nullptr;
    QString FWhere;
    QSet<QString> FSeen;
};

// What a shown page or form keeps right of a scroll area's view, out of
// the reader's sight: its content scrolls up and down, never sideways.
QStringList SidewaysFaults(QWidget *root, const QString &where)
{
    QStringList faults;
    for (QScrollArea *scroll : root->findChildren<QScrollArea *>()) {
        const QWidget *content = scroll->widget();
        if (scroll->isVisible() && content && content->width() > scroll->viewport()->width())
            faults << QStringLiteral("%1: %2 scrolls sideways: %3 wide in a view of %4")
                          .arg(where, Describe(content, root->window()))
                          .arg(content->width())
                          .arg(scroll->viewport()->width());
    }
    return faults;
}

// The faults of the controls below root once the page has settled.
QStringList PageFaults(QWidget *root, const QString &where)
{
    return SettledFaults([&] {
        TLayoutCheck check;
        check.Check(root, where);
        return check.Faults + SidewaysFaults(root, where);
    });
}

// The page below root on each tab the user can choose, nested tabs too.
void WalkTabs(QWidget *root, const QString &where, TFaultList &faults)
{
    ForEachTab(*root, where, [&](QWidget &page, const QString &at) { faults.Add(PageFaults(&page, at)); });
}

// The width a cell's icon and text take, as the view's style draws them.
class TCellWidth : public QStyledItemDelegate
{
  public:
    int Of(QStyleOptionViewItem option, const QModelIndex &index) const
    {
        initStyleOption(&option, index);
        const QWidget *view = option.widget;
        return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width();
    }
};

// The tree shows every name whole, beside the U values.
QStringList TreeNameFaults(TProjectTree &tree, const QString &where)
{
    QStringList faults;
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.widget = &tree;
    option.font = tree.font();
    option.decorationSize = tree.iconSize().isValid()
                                ? tree.iconSize()
                                : QSize(tree.style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        tree.style()->pixelMetric(QStyle::PM_SmallIconSize));
    const int uValues = tree.header()->sectionSize(1);
    for (const QModelIndex &node : TreeNodes(tree)) {
        const QRect cell = tree.visualRect(node);
        const int need =
            cell.left() + tree.horizontalScrollBar()->value() + TCellWidth().Of(option, node) + uValues;
        if (tree.viewport()->width() < need)
            faults << QStringLiteral("%1: the project tree is %2 wide where \"%3\" and its U value need %4")
                          .arg(where)
                          .arg(tree.viewport()->width())
                          .arg(node.data().toString())
                          .arg(need);
    }
    return faults;
}

// A page fits the window's width: it scrolls up and down where it must,
// never sideways.
QStringList WidthFaults(TScriptedMainForm &form, const QString &where)
{
    auto *scroll = qobject_cast<QScrollArea *>(form.pcInfo->currentWidget());
    if (!scroll || !scroll->widget())
        return {};
    const int need = scroll->widget()->width();
    const int room = scroll->viewport()->width();
    if (need > room)
        return {QStringLiteral("%1: the page needs %2 pixels of width where the window gives %3")
                    .arg(where)
                    .arg(need)
                    .arg(room)};
    return {};
}

// How many report documents the element page's previews have shown.
int PreviewsShown(TScriptedMainForm &form)
{
    auto *preview = form.findChild<TElementReportPreview *>(QStringLiteral("pnItemReport"));
    return preview ? preview->frxPreviewItem->ShownCount() + preview->frxPrevItem->ShownCount() : 0;
}

// Which pages a walk of the main window looks at.
enum class TPages { All, DataEntry };

// The main window at one size over every page of the sample project, or
// over the pages where the user enters the project's data (the pages of
// results alone, the folders' and the building's, left out).
QStringList WalkMainWindow(TProgramEnvironment &env, const QSize &size, const QString &mode,
                           TPages pages = TPages::All)
{
    TScriptedMainForm &form = env.Form();
    TFaultList faults;
    if (!ResizedTo(form, size))
        faults.Add(
            {QStringLiteral("the window asked for %1 is %2").arg(SizeText(size), SizeText(form.size()))});
    const QString at = SizeText(size) + mode;

    TProjectTree &tree = *form.vtProject;
    tree.expandAll();
    faults.Add(SettledFaults([&] { return TreeNameFaults(tree, at); }));
    for (const QModelIndex &node : TreeNodes(tree)) {
        const int shown = PreviewsShown(form);
        tree.FocusNode(node);
        form.Results().RefreshFocusedResults(form);
        // An element's page is looked at once its report preview shows
        // the element: the preview follows the focus after a delay.
        const bool element = form.ActiveInfoSheet() == form.tsItem;
        if (pages == TPages::DataEntry && (form.ActiveInfoSheet() == form.tsElementsFolder ||
                                           form.ActiveInfoSheet() == form.tsTechnicalFolder))
            continue;
        const QString where = at + QStringLiteral(" ") + node.data().toString();
        if (!WaitUntil([&] { return (!element || PreviewsShown(form) > shown) && !PreviewPending(form); },
                       SettleMs))
            faults.Add({where + QStringLiteral(": the report preview never came")});
        faults.Add(PageFaults(form.paLeft, where));
        WalkTabs(form.pcInfo->currentWidget(), where, faults);
        faults.Add(SettledFaults([&] { return WidthFaults(form, where); }));
    }
    if (pages == TPages::All) {
        form.EnableActions();
        form.ac__PirdProjectLCA->trigger();
        WalkTabs(form.pcInfo->currentWidget(), at + QStringLiteral(" building LCA"), faults);
        faults.Add(SettledFaults([&] { return WidthFaults(form, at + QStringLiteral(" building LCA")); }));
    }
    return faults.List;
}

// The sample as it stands (an LCA of the whole building), then in the mode
// that shows building physics and LCA together, at one size; lang names the
// language the program speaks, when not French.
QStringList WalkBothModes(const QSize &size, const QString &lang = QString(), TPages pages = TPages::All)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QSize keep = form.size();
    QStringList faults = WalkMainWindow(env, size, lang, pages);
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    form.UpdateFormData();
    faults += WalkMainWindow(env, size, lang + QStringLiteral(" PHB+LCA"), pages);
    env.OpenSample();
    if (!ResizedTo(form, keep))
        faults << QStringLiteral("the window did not come back to %1").arg(SizeText(keep));
    return faults;
}

// The sample with an entrance door, in the mode that shows building
// physics and LCA, one of its windows a product of the sample catalogue:
// the door's page and the window page's sheet of the product, at one size.
QStringList WalkDoorAndProduct(const QSize &size, const QString &lang)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    env.OpenProject(QStringLiteral("smalldoor.pird"), SampleWithDoor(2));
    TWindowPage &page = *EditingPages(form).WindowPage;
    for (const QModelIndex &n : TreeNodes(*form.vtProject))
        if (n.data().toString() == QStringLiteral("Fenêtres du séjour"))
            form.vtProject->FocusNode(n);
    if (form.ActiveInfoSheet() != form.tsWindow || page.ck__SwisswindowsProducts->isChecked())
        return {lang + QStringLiteral(": the window page of \"Fenêtres du séjour\" is not shown")};
    page.ck__SwisswindowsProducts->click();
    QStringList faults = WalkMainWindow(env, size, lang + QStringLiteral(" door+product"), TPages::DataEntry);
    env.OpenSample();
    return faults;
}

TEST(SmallScreen, EveryPageOfTheMainWindowFitsASmallLaptop)
{
    const QStringList faults = WalkBothModes(SmallScreen);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SmallScreen, EveryPageOfTheMainWindowFitsTheDefaultSize)
{
    const QStringList faults = WalkBothModes(DefaultSize);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// Whether the test goes on in this program, whose screen has the small
// laptop's size; else it runs in a program of its own on such a screen.
[[nodiscard]] bool OnSmallScreen(const char *test)
{
    if (OnScreenOfSize(SmallScreen))
        return true;
    if (InScreenRun())
        ADD_FAILURE() << "the platform gave a screen of "
                      << SizeText(QGuiApplication::primaryScreen()->geometry().size()).toStdString();
    else
        RunOnScreenOfSize(SmallScreen, test);
    return false;
}

// The main window where the program places it on the screen it is on, its
// frame included.
[[nodiscard]] bool PlacedOnWorkArea(TScriptedMainForm &form)
{
    const QRect wanted = TfmMain::PlacementOnWorkArea(form.screen()->availableGeometry());
    form.PlaceOnWorkArea();
    return WaitUntil([&] { return QRect(form.pos(), form.size() + FrameAllowance(&form)) == wanted; },
                     SettleMs);
}

// The buttons of the form that close it or carry out its command, as far
// as the form shows them itself (a scroll area's content scrolls to them).
QList<QPushButton *> CommandButtons(QWidget *form)
{
    QList<QPushButton *> buttons;
    for (QPushButton *b : form->findChildren<QPushButton *>()) {
        if (!b->isVisible())
            continue;
        bool scrolled = false;
        for (QWidget *p = b->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p))
                scrolled = true;
        if (!scrolled)
            buttons << b;
    }
    return buttons;
}

// Where a shown form lies beyond the screen's work area: its frame, then
// each of its command buttons.
QStringList ScreenFaults(QWidget *form, const QString &name)
{
    QStringList faults;
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    if (!area.contains(frame))
        faults << QStringLiteral("%1 opens at %2 with its frame, beyond the screen's work area %3")
                      .arg(name, RectText(frame), RectText(area));
    for (QPushButton *b : CommandButtons(form)) {
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!area.contains(onScreen))
            faults << QStringLiteral("%1: the button %2 lies at %3, beyond the screen's work area %4")
                          .arg(name, Describe(b, form), RectText(onScreen), RectText(area));
    }
    return faults;
}

// Every form opens as the program opens it on a small laptop's screen, in
// each of the four languages: within the screen's work area, its frame
// included, with its buttons in reach, nothing kept right of a scroll
// area's view, and what it shows readable at the size it opens at.
TEST(SmallScreen, EveryFormOpensWithinASmallLaptopScreen)
{
    if (!OnSmallScreen("SmallScreen.EveryFormOpensWithinASmallLaptopScreen"))
        return;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    env.Form().Messages.clear();
    // The main window where the program places it on this screen: the forms
    // it owns open over it.
    const TWindowSizeKept sizeKept(env.Form());
    EXPECT_TRUE(PlacedOnWorkArea(env.Form()));
    TFaultList faults;
    faults.Add(SettledFaults([&] { return ScreenFaults(&env.Form(), env.Form().objectName()); }));
    // The other languages' words are longer or shorter than the French ones.
    for (const auto &[lang, code] :
         {std::pair{0, "fr"}, std::pair{1, "de"}, std::pair{2, "en"}, std::pair{3, "it"}}) {
        if (!SwitchProgramLanguage(env.Form(), lang))
            faults.Add({QStringLiteral("the program does not switch to %1").arg(QLatin1String(code))});
        for (const TFormCase &c : RegisteredForms()) {
            const QString name = c.Name + QLatin1Char(' ') + QLatin1String(code);
            std::unique_ptr<QWidget> form = c.Create(env);
            form->show();
            if (!WaitUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); },
                           SettleMs))
                faults.Add({name + QStringLiteral(" is not shown")});
            faults.Add(SettledFaults([&] { return ScreenFaults(form.get(), name); }));
            WalkTabs(form.get(), name, faults);
            form->close();
        }
    }
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    EXPECT_TRUE(faults.List.isEmpty()) << faults.List.size() << " faults:\n"
                                       << faults.List.join(QLatin1Char('\n')).toStdString();
}

// The element page keeps its report preview on a small screen: in sight
// beside the construction's drawing, wide and high enough to read a page,
// inside the page that scrolls to it.
TEST(SmallScreen, TheElementPageKeepsItsReportPreviewOnASmallLaptop)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QSize keep = form.size();
    ASSERT_TRUE(ResizedTo(form, SmallScreen));
    const int shown = PreviewsShown(form);
    for (const QModelIndex &n : TreeNodes(*form.vtProject))
        if (n.data().toString() == QStringLiteral("Façades"))
            form.vtProject->FocusNode(n);
    auto *preview = form.findChild<TElementReportPreview *>(QStringLiteral("pnItemReport"));
    ASSERT_NE(preview, nullptr);
    preview->pcItem->setCurrentWidget(preview->tsItem__Summary);
    QWidget *sheet = form.ActiveInfoSheet();
    ASSERT_EQ(sheet, form.tsItem);
    TReportPagesView *view = preview->frxPreviewItem;
    auto *scroll = qobject_cast<QScrollArea *>(form.pcInfo->currentWidget());
    ASSERT_NE(scroll, nullptr);
    const auto onSheet = [&] { return QRect(view->mapTo(sheet, QPoint(0, 0)), view->size()); };
    // The preview follows the focus after a delay, then the page lays it out.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return PreviewsShown(form) > shown && view->isVisible() && view->PageCount() > 0 &&
                   view->width() >= 300 && view->height() >= 300 && sheet->rect().contains(onSheet()) &&
                   sheet->width() <= scroll->viewport()->width();
        },
        SettleMs));

    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->PageCount(), 0);
    EXPECT_GE(view->width(), 300);
    EXPECT_GE(view->height(), 300);
    EXPECT_TRUE(sheet->rect().contains(onSheet())) << RectText(onSheet()).toStdString();
    EXPECT_LE(sheet->width(), scroll->viewport()->width());
    // The page scrolls to the preview's lower edge.
    scroll->ensureWidgetVisible(view, 0, 0);
    const auto inView = [&] { return QRect(view->mapTo(scroll->viewport(), QPoint(0, 0)), view->size()); };
    EXPECT_TRUE(WaitUntil(
        [&] { return inView().top() >= 0 && inView().bottom() <= scroll->viewport()->height(); }, SettleMs));
    EXPECT_GE(inView().top(), 0);
    EXPECT_LE(inView().bottom(), scroll->viewport()->height());
    EXPECT_TRUE(ResizedTo(form, keep));
}

// A reason the program gives where it shows no figure or verdict is read
// whole on a small laptop's screen, in each language: the sample's roof
// with its wood-fibre board of conductivity 0 (no U value) and of vapour
// resistance factor 0 (no condensation verdict), on the roof's page in the
// main window of 1024 x 700 and in the construction editor at that size and
// at the default one, in the mode that shows building physics and LCA.
// Nothing is clipped or squeezed, and no page scrolls sideways.
TEST(SmallScreen, EveryReasonIsReadWholeOnASmallLaptopInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TWindowSizeKept sizeKept(form);
    const struct {
        const char *name;
        QByteArray bytes;
    } roofs[] = {
        {"λ 0", SampleWithWoodFibreOfLambdaZero()},
        {"μ 0", SampleWithWoodFibre("<thermal lambda_value=\"0.045\" mu_min=\"0\" mu_max=\"0\" "
                                    "therm_capa=\"0.58\"/><physical density=\"160\"/>")},
    };
    TFaultList faults;
    for (const auto &roof : roofs) {
        for (const auto &[lang, code] :
             {std::pair{0, "fr"}, std::pair{1, "de"}, std::pair{2, "en"}, std::pair{3, "it"}}) {
            const QString at = QStringLiteral("%1 %2").arg(QString::fromUtf8(roof.name), QLatin1String(code));
            env.OpenProject(
                QStringLiteral("maison-toiture.pird"),
                QByteArray(roof.bytes).replace("  mode             = 1\r\n", "  mode             = 2\r\n"));
            EXPECT_TRUE(SwitchProgramLanguage(form, lang)) << code;
            EXPECT_TRUE(ResizedTo(form, SmallScreen));
            TPirdItem *item = ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
            ASSERT_NE(item, nullptr);
            const int shown = PreviewsShown(form);
            ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
            if (!WaitUntil([&] { return PreviewsShown(form) > shown && !PreviewPending(form); }, SettleMs))
                faults.Add({at + QStringLiteral(": the report preview never came")});
            faults.Add(PageFaults(form.paLeft, at));
            WalkTabs(form.pcInfo->currentWidget(), at, faults);
            faults.Add(SettledFaults([&] { return WidthFaults(form, at); }));
            EXPECT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &editor) {
                for (const QSize size : {SmallScreen, DefaultSize}) {
                    editor.resize(size);
                    WaitUntilDrawn(editor);
                    faults.Add(
                        PageFaults(editor.paButtonBottom, at + QStringLiteral(" editor ") + SizeText(size)));
                }
            })) << at.toStdString();
            // Nothing was changed in the editor to ask about as it closed.
            form.Answers.clear();
        }
    }
    env.OpenSample();
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
    EXPECT_TRUE(faults.List.isEmpty()) << faults.List.size() << " faults:\n"
                                       << faults.List.join(QLatin1Char('\n')).toStdString();
}

// ---- the main pages drawn at the small screen's size ------------------------------------------

// The main window at 1024 x 700 on the first node whose text starts with
// node (the tree's own texts), on the tab of that caption when given.
QImage SmallShot(TProgramEnvironment &env, const QString &node, const QString &tab = QString(),
                 const QString &subTab = QString())
{
    TScriptedMainForm &form = env.Form();
    const QSize keep = form.size();
    EXPECT_TRUE(ResizedTo(form, SmallScreen));
    if (node == QLatin1String("building LCA")) {
        form.EnableActions();
        form.ac__PirdProjectLCA->trigger();
    } else {
        for (const QModelIndex &n : TreeNodes(*form.vtProject))
            if (n.data().toString().startsWith(node)) {
                form.vtProject->FocusNode(n);
                form.Results().RefreshFocusedResults(form);
                break;
            }
    }
    for (const QString &caption : {tab, subTab}) {
        if (caption.isEmpty())
            continue;
        for (QTabWidget *tabs : form.pcInfo->currentWidget()->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i)
                if (DrawnText(tabs->tabText(i)) == caption)
                    tabs->setCurrentIndex(i);
        }
    }
    // Drawn once the page has settled.
    const QStringList unsettled = PageFaults(form.pcInfo->currentWidget(), QString());
    EXPECT_TRUE(unsettled.isEmpty()) << unsettled.join(QLatin1Char('\n')).toStdString();
    QImage shot = form.grab().toImage();
    EXPECT_TRUE(ResizedTo(form, keep));
    return shot;
}

const TRegisterScreenshot smallHome("Small_ProjectHome", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Projet"));
});
const TRegisterScreenshot smallLCAOptions("Small_ProjectLCAOptions", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Projet"), QStringLiteral("Options LCA"));
});
const TRegisterScreenshot smallAddress("Small_ProjectAddress", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Projet"), QStringLiteral("Adresse"));
});
const TRegisterScreenshot smallElement("Small_Element", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Façades"), QStringLiteral("Résumé"));
});
const TRegisterScreenshot smallElementLCA("Small_ElementLCA", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Façades"), QStringLiteral("Ecobilan"));
});
const TRegisterScreenshot smallElementMaterials("Small_ElementLCAMaterials", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Façades"), QStringLiteral("Ecobilan"), QStringLiteral("Matériaux"));
});
const TRegisterScreenshot smallWindow("Small_Window", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Fenêtres des chambres"));
});
const TRegisterScreenshot smallWindowLCA("Small_WindowLCA", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Fenêtres des chambres"), QStringLiteral("Ecobilan"));
});
const TRegisterScreenshot smallTechnical("Small_Technical", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Production de chaleur"));
});
const TRegisterScreenshot smallTechnicalFolder("Small_TechnicalFolder", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Installations techniques"));
});
const TRegisterScreenshot smallEnergy("Small_Energy", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Energie"));
});
const TRegisterScreenshot smallElementsFolder("Small_ElementsFolder", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("Eléments de construction"));
});
const TRegisterScreenshot smallBuildingLCA("Small_BuildingLCA", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("building LCA"));
});
const TRegisterScreenshot smallBuildingLCACharts("Small_BuildingLCACharts", [](TProgramEnvironment &env) {
    return SmallShot(env, QStringLiteral("building LCA"), QStringLiteral("Graphiques"));
});

} // namespace

// The other languages' captions are longer or shorter than the French ones:
// the pages fit the small screen in each of the four, after a start of the
// program in it as after a switch to it from each other language (the
// tables and tabs laid out in the former one). Each start is a run of its
// own; the run that starts in language L switches to L+1, L+3 and L+2 in
// turn, so that the four runs switch from each language to each other once.
TEST(SmallScreen, EveryPageFitsASmallLaptopInEachLanguage)
{
    const char *const test = "SmallScreen.EveryPageFitsASmallLaptopInEachLanguage";
    const int start = StartLanguageOfRun();
    if (start < 0) {
        for (int lang = 0; lang < 4; ++lang)
            RunOnScreenOfSize(SmallScreen, test, lang);
        return;
    }
    static const char *const codes[] = {"fr", "de", "en", "it"};
    const auto code = [](int lang) { return QLatin1String(codes[lang]); };
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    // The program starts here, in the language the user left it in.
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    EXPECT_TRUE(WaitForLanguage(form, start)) << codes[start];
    QStringList faults = WalkMainWindow(env, SmallScreen, QStringLiteral(" %1 at start").arg(code(start)));
    int from = start;
    for (const int step : {1, 3, 2}) {
        const int lang = (start + step) % 4;
        EXPECT_TRUE(SwitchProgramLanguage(form, lang)) << codes[lang];
        faults += WalkMainWindow(env, SmallScreen, QStringLiteral(" %1 from %2").arg(code(lang), code(from)));
        from = lang;
    }
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
    EXPECT_TRUE(ResizedTo(form, env.StartedSize()));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// On a small laptop's screen, the main window placed there as the program
// places it (its frame takes a part of the screen), every page and tab
// where the user enters the project's data shows its fields in each of the
// four languages, in both modes, with the quick estimates of the
// Minergie-ECO norm (the LCA options then show the estimates' inputs), with
// a door and with a window of the manufacturers' catalogue: nothing kept
// right of a scroll area's view, no figure cut, nothing
// squeezed. The pages of results alone are walked at the screen's full
// size above.
TEST(SmallScreen, EveryDataPageShowsItsFieldsInThePlacedWindowInEachLanguage)
{
    if (!OnSmallScreen("SmallScreen.EveryDataPageShowsItsFieldsInThePlacedWindowInEachLanguage"))
        return;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const TWindowSizeKept sizeKept(form);
    ASSERT_TRUE(PlacedOnWorkArea(form)) << RectText(form.frameGeometry()).toStdString();
    const QSize placed = form.size();
    QStringList faults;
    for (const auto &[lang, name] :
         {std::pair{0, "fr"}, std::pair{1, "de"}, std::pair{2, "en"}, std::pair{3, "it"}}) {
        EXPECT_TRUE(SwitchProgramLanguage(form, lang)) << name;
        const QString code = QStringLiteral(" ") + QLatin1String(name);
        faults += WalkBothModes(placed, code, TPages::DataEntry);
        dmTormeli->project()->LCACalcNorm = TLCANorm::cnMinergieEco;
        dmTormeli->project()->LCACalcOpts.useQuickCalc = true;
        form.UpdateFormData();
        faults += WalkMainWindow(env, placed, code + QStringLiteral(" quick"), TPages::DataEntry);
        faults += WalkDoorAndProduct(placed, code);
    }
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// ---- the target sheets ----------------------------------------------------------------------

// The building's LCA page on its targets at 1024 x 700 in each language,
// under the 2000-watt norm (six gauges titled with their figure and unit),
// Minergie-ECO (two gauges) and SNBS (rating panels), for the whole
// building and per m² and year (the longest units): every label shows its
// figure and unit whole, and every gauge draws its title whole, on the
// lines it takes, or else gives it whole in its tooltip.
TEST(SmallScreen, TheTargetSheetsShowTheirFiguresWholeOnASmallLaptopInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TWindowSizeKept sizeKept(form);
    TProjectLCAPage &page = dynamic_cast<TResultsPages &>(form.Results()).ProjectLCAPage();
    // The page's switches are the user's: put back as they were.
    const bool perM2 = page.ckProj__ImpactsByM2SRE->isChecked();
    const bool perYear = page.ckProj__ImpactsByYear->isChecked();
    const auto switchTo = [&](bool on) {
        for (QCheckBox *box : {page.ckProj__ImpactsByM2SRE, page.ckProj__ImpactsByYear})
            if (box->isChecked() != on)
                box->click();
    };
    const struct {
        const char *name;
        TLCANorm norm;
        TLCAThreshold threshold;
        TSimpleSheet *sheet;
        int gauges; // titled gauges shown
    } norms[] = {
        {"2000 watts", TLCANorm::cn2000W, TLCAThreshold::limSIA2040_2011, page.tsProjectLimitsSIA2040, 6},
        {"Minergie-ECO", TLCANorm::cnMinergieEco, TLCAThreshold::limMinergieEco, page.tsProjectLimitsMECO, 2},
        {"SNBS", TLCANorm::cnSNBS, TLCAThreshold::limSNBS, page.tsProjectLimitsMECO, 0},
    };
    TFaultList faults;
    for (const auto &n : norms) {
        SCOPED_TRACE(n.name);
        env.OpenSample();
        form.me__NormChangeClick(int(n.norm));
        ASSERT_EQ(dmTormeli->project()->LCACalcNorm, n.norm);
        TEditingPages &pages = EditingPages(form);
        ASSERT_TRUE(form.SelectTreeNode(dmTormeli->project(), pnkElement));
        pages.pcProject->setCurrentWidget(pages.LCATab);
        QComboBox &limits = *pages.LCATab->cbLimits__1;
        const int choice = limits.findData(Ord(n.threshold));
        ASSERT_GE(choice, 0);
        limits.setCurrentIndex(choice);
        emit limits.activated(choice);
        ASSERT_EQ(dmTormeli->project()->LCACalcOpts.threshold, n.threshold);
        for (const auto &[lang, code] :
             {std::pair{0, "fr"}, std::pair{1, "de"}, std::pair{2, "en"}, std::pair{3, "it"}}) {
            EXPECT_TRUE(SwitchProgramLanguage(form, lang)) << code;
            EXPECT_TRUE(ResizedTo(form, SmallScreen));
            form.EnableActions();
            form.ac__PirdProjectLCA->trigger();
            page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCAHome);
            for (const bool perM2Year : {false, true}) {
                switchTo(perM2Year);
                const QString where =
                    QStringLiteral("%1 %2%3").arg(QLatin1String(n.name), QLatin1String(code),
                                                  perM2Year ? QStringLiteral(" per m² and year") : QString());
                faults.Add(PageFaults(page.tsProjLCAHome, where));
                EXPECT_EQ(page.pcProjectLimits->ActivePage(), n.sheet) << qPrintable(where);
                int titled = 0;
                for (TGaugeChartWidget *gauge : n.sheet->findChildren<TGaugeChartWidget *>())
                    titled += gauge->isVisible() && !gauge->Spec().title.isEmpty();
                EXPECT_EQ(titled, n.gauges) << qPrintable(where);
            }
        }
    }
    switchTo(perM2);
    if (page.ckProj__ImpactsByYear->isChecked() != perYear)
        page.ckProj__ImpactsByYear->click();
    EXPECT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
    EXPECT_TRUE(faults.List.isEmpty()) << faults.List.size() << " faults:\n"
                                       << faults.List.join(QLatin1Char('\n')).toStdString();
}
