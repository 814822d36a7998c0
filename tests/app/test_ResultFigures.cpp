// The tables of the pages on a small laptop's screen, in each language: a
// figure is drawn as its table gives it, never elided, totals and footers
// included, and each heading shows whole, wrapped onto more lines, or in
// its tooltip. The figures are read with the page's divisors as the sample
// opens (per m² and year where the page starts so) and for the whole
// building and lifespan, where they are longest.

#include "DrawnTexts.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAResults.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ServicesPages.h"

#include "support/LoopbackServers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QSize SmallScreen(1024, 700);
const int SettleMs = 5000;

// A figure as the pages write it: digits with their grouping and decimal
// marks, maybe a sign, an exponent, a per cent sign.
bool IsFigure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[-+\\x{2212}]?[0-9][0-9'\\x{2019} \\x{00A0}\\x{202F}.,]*(E[-+]?[0-9]+)?\\s*%?$"),
        QRegularExpression::CaseInsensitiveOption);
    return figure.match(text.trimmed()).hasMatch();
}

int TextMargin(const QWidget &view)
{
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

QFont CellFont(const QTableView &view, const QModelIndex &index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.canConvert<QFont>() ? font.value<QFont>().resolve(view.font()) : view.font();
}

// The room a cell's text has on its line.
QRect TextRoom(const QTableView &view, const QModelIndex &index)
{
    const int margin = TextMargin(view);
    return view.visualRect(index).adjusted(margin, 0, -margin, 0);
}

// Whether a text broken into lines where it may break (between words,
// after a slash or a hyphen) fits a rectangle.
bool WrapsInto(const QFontMetrics &fm, const QString &text, const QRect &room)
{
    const QRect wrapped = fm.boundingRect(room, Qt::TextWordWrap, text);
    return wrapped.width() <= room.width() && wrapped.height() <= room.height();
}

QString Cell(const QTableView &view, int row, int column)
{
    return QStringLiteral("%1 (row %2, column %3)").arg(view.objectName()).arg(row).arg(column);
}

// What the header shows in its tooltip over a section.
QString HeadingTip(QHeaderView &header, int section)
{
    QToolTip::hideText();
    const QPoint at(header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
                    header.height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, header.viewport()->mapToGlobal(at));
    QApplication::sendEvent(header.viewport(), &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

// The header's headings: each drawn whole on its lines or given whole by
// its tooltip.
QStringList HeaderFaults(QTableView &view, const QString &where)
{
    QHeaderView &header = *view.horizontalHeader();
    if (header.isHidden())
        return {};
    // The heading of the column that holds the selection is drawn bold.
    QFont bold = header.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const bool wraps = (header.defaultAlignment() & Qt::Alignment(Qt::TextWordWrap)) &&
                       header.textElideMode() == Qt::ElideNone;
    QStringList faults;
    for (int c = 0; c < header.count(); ++c) {
        const QString heading = view.model()->headerData(c, Qt::Horizontal).toString();
        if (heading.isEmpty() || header.isSectionHidden(c) || header.sectionSize(c) == 0)
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(&header);
        opt.state |= QStyle::State_Horizontal;
        opt.rect = QRect(0, 0, header.sectionSize(c), header.height());
        opt.text = heading;
        if (header.isSortIndicatorShown())
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &header);
        const bool oneLine = fm.horizontalAdvance(heading) <= label.width() && fm.height() <= label.height();
        if (oneLine || (wraps && WrapsInto(fm, heading, label)))
            continue;
        const QString tip = HeadingTip(header, c);
        if (tip != heading)
            faults << QStringLiteral(
                          "%1: %2 cuts its heading \"%3\" (%4x%5 for it) and its tooltip gives \"%6\"")
                          .arg(where, Cell(view, -1, c), heading)
                          .arg(label.width())
                          .arg(label.height())
                          .arg(tip);
    }
    return faults;
}

// What of a cell's text its table's delegate draws outside the cell, or
// leaves out; empty when it draws the whole text within the cell.
QString DrawnOutside(QTableView &view, const QModelIndex &index)
{
    const QSize cell = view.visualRect(index).size();
    TDrawnTexts drawn(view, cell);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = QRect(QPoint(0, 0), cell);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view.textElideMode();
    if (view.wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    {
        QPainter painter(&drawn);
        view.itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    const QRectF room = QRectF(QPoint(0, 0), cell).adjusted(-0.5, -0.5, 0.5, 0.5);
    QString all;
    QStringList outside;
    for (const TDrawnTexts::TPiece &piece : std::as_const(drawn.Pieces)) {
        all += piece.text;
        if (!room.contains(piece.box))
            outside << QStringLiteral("\"%1\" at %2,%3 %4x%5")
                           .arg(piece.text)
                           .arg(piece.box.x())
                           .arg(piece.box.y())
                           .arg(piece.box.width())
                           .arg(piece.box.height());
    }
    const auto plain = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    if (plain(all) != plain(index.data().toString()))
        outside << QStringLiteral("drawn \"%1\"").arg(all);
    return outside.join(QStringLiteral(", "));
}

// Every figure of the table drawn as the table gives it on its line; in a
// table without header, the headings of its first row drawn whole within
// their cells, wrapped where they are wider.
QStringList CellFaults(QTableView &view, const QString &where)
{
    QAbstractItemModel &model = *view.model();
    const bool headingRow = view.horizontalHeader()->isHidden();
    QStringList faults;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        for (int c = 0; c < model.columnCount(); ++c) {
            if (view.isColumnHidden(c) || view.columnWidth(c) == 0)
                continue;
            const QModelIndex index = model.index(r, c);
            const QString text = index.data().toString();
            const QFontMetrics fm(CellFont(view, index));
            const QRect room = TextRoom(view, index);
            if (r == 0 && headingRow && !text.isEmpty()) {
                if (const QString cut = DrawnOutside(view, index); !cut.isEmpty())
                    faults << QStringLiteral("%1: %2 cuts its heading \"%3\" (%4x%5 for it): %6")
                                  .arg(where, Cell(view, r, c), text)
                                  .arg(room.width())
                                  .arg(room.height())
                                  .arg(cut);
                continue;
            }
            if (!IsFigure(text))
                continue;
            const QString drawn = fm.elidedText(text, Qt::ElideRight, room.width());
            if (drawn != text)
                faults << QStringLiteral("%1: %2 shows \"%3\" for \"%4\"")
                              .arg(where, Cell(view, r, c), drawn, text);
        }
    }
    return faults;
}

bool ShowsFigures(const QTableView &view)
{
    const QAbstractItemModel &model = *view.model();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (IsFigure(model.index(r, c).data().toString()))
                return true;
    return false;
}

// The faults of the tables and table footers below root: tables with a
// header or with figures (a list of names without header is no table of
// figures).
QStringList TableFaults(QWidget &root, const QString &where)
{
    QStringList faults;
    for (QTableView *view : root.findChildren<QTableView *>()) {
        if (!view->isVisible() || !view->model())
            continue;
        if (view->horizontalHeader()->isHidden() && !ShowsFigures(*view))
            continue;
        faults += HeaderFaults(*view, where);
        faults += CellFaults(*view, where);
    }
    for (QLabel *footer : root.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^grdFooter")))) {
        if (!footer->isVisible() || footer->text().isEmpty())
            continue;
        const QFontMetrics fm(footer->font());
        const QString drawn = fm.elidedText(footer->text(), Qt::ElideRight, footer->contentsRect().width());
        if (drawn != footer->text())
            faults << QStringLiteral("%1: the footer %2 shows \"%3\" for \"%4\"")
                          .arg(where, footer->objectName(), drawn, footer->text());
    }
    return faults;
}

// The faults once the tables have settled (their layout follows their
// texts), or those still there when the deadline passes.
QStringList SettledTableFaults(QWidget &root, const QString &where)
{
    QStringList faults;
    if (WaitUntil(
            [&] {
                faults = TableFaults(root, where);
                return faults.isEmpty();
            },
            SettleMs))
        return {};
    return faults;
}

// Every page of the sample: each node of the tree, then the building's
// LCA.
QStringList WalkPages(TScriptedMainForm &form, const QString &at)
{
    QStringList faults;
    const auto check = [&](QWidget &page, const QString &where) {
        faults += SettledTableFaults(page, where);
    };
    TProjectTree &tree = *form.vtProject;
    tree.expandAll();
    for (const QModelIndex &node : TreeNodes(tree)) {
        tree.FocusNode(node);
        form.Results().RefreshFocusedResults(form);
        ForEachTab(*form.pcInfo->currentWidget(), at + QLatin1Char(' ') + node.data().toString(), check);
    }
    form.EnableActions();
    form.ac__PirdProjectLCA->trigger();
    ForEachTab(*form.pcInfo->currentWidget(), at + QStringLiteral(" building LCA"), check);
    return faults;
}

// The boxes that divide the figures by m² or by year, ticked at the start:
// unticked for a while as the user does (the whole figures, the longest),
// or those unticked ticked (the longest headings).
class TWholeFigures
{
  public:
    explicit TWholeFigures(QWidget &form, bool whole = true)
    {
        for (QCheckBox *box :
             form.findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("ImpactsBy(M2|Year)"))))
            if (box->isChecked() == whole && box->isEnabled()) {
                box->click();
                FClicked << box;
            }
    }
    ~TWholeFigures()
    {
        for (QCheckBox *box : FClicked)
            box->click();
    }
    TWholeFigures(const TWholeFigures &) = delete;
    TWholeFigures &operator=(const TWholeFigures &) = delete;

  private:
    QList<QCheckBox *> FClicked;
};

class ResultFigures : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        keep = form.size();
        ASSERT_TRUE(ResizedTo(form, SmallScreen));
    }
    void TearDown() override
    {
        // The tabs as the next test expects them.
        for (auto it = shownTabs.rbegin(); it != shownTabs.rend(); ++it)
            if (it->first)
                it->first->setCurrentIndex(it->second);
        EXPECT_TRUE(SwitchProgramLanguage(form, 0));
        EXPECT_TRUE(ResizedTo(form, keep));
    }

    // Brings the tabs that hold w to the front, as the user picks them.
    void ShowTabsOf(QWidget &w)
    {
        for (QWidget *page = &w; page && page->parentWidget(); page = page->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
                tabs && tabs->indexOf(page) >= 0) {
                shownTabs.append({tabs, tabs->currentIndex()});
                tabs->setCurrentWidget(page);
            }
    }

    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    QSize keep;
    QList<std::pair<QPointer<QTabWidget>, int>> shownTabs;
};

const char *const Languages[] = {"fr", "de", "en", "it"};

} // namespace

TEST_F(ResultFigures, EveryTableOfTheSampleShowsItsFiguresWholeOnASmallLaptopInEachLanguage)
{
    QStringList faults;
    for (int lang = 0; lang < 4; ++lang) {
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        faults += WalkPages(form, QString::fromLatin1(Languages[lang]));
        const TWholeFigures whole(form);
        faults += WalkPages(form, QString::fromLatin1(Languages[lang]) + QStringLiteral(" whole"));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// The tree given more of the window, as the user drags its splitter: the
// tables get less room and wrap their headings (the building's table and
// the installations' by destination draw their own cells).
TEST_F(ResultFigures, TablesWrapTheirHeadingsWhenTheTreeTakesHalfTheWindow)
{
    QSplitter *split = form.findChild<QSplitter *>(QStringLiteral("SplitterLeft"));
    ASSERT_NE(split, nullptr);
    const QList<int> keep = split->sizes();
    const int whole = keep.value(0) + keep.value(1);
    split->setSizes({whole / 2, whole - whole / 2});
    QStringList faults;
    for (int lang = 0; lang < 4; ++lang) {
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        const TWholeFigures divided(form, false);
        faults += WalkPages(form, QString::fromLatin1(Languages[lang]) + QStringLiteral(" half"));
    }
    split->setSizes(keep);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// The total rows of the building's table and of its operating energy show
// the engine's totals whole, for the whole building and lifespan, where
// they are longest.
TEST_F(ResultFigures, TheTotalRowsShowTheEnginesTotalsWhole)
{
    const TWholeFigures whole(form);
    TPirdProject &project = *dmTormeli->project();
    QTableView &building = *form.findChild<TProjectLCAPage *>()->gdProjLCANum;
    auto &energyPage = *form.findChild<TEnergyPage *>();
    QTableView &energy = *energyPage.gdImpactsEnergy;
    // The whole's text and the room its cell gives it on its line.
    const auto shown = [](QTableView &grid, const QModelIndex &cell, const QString &engine) {
        const QFontMetrics fm(CellFont(grid, cell));
        return cell.data().toString() == engine &&
               fm.elidedText(engine, Qt::ElideRight, TextRoom(grid, cell).width()) == engine;
    };
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(Languages[lang]);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        form.EnableActions();
        form.ac__PirdProjectLCA->trigger();
        ShowTabsOf(building);
        const int total = building.model()->rowCount() - 1;
        for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
            QString engine;
            FormatImpact(project.LCABuilding.output.impTotal, k, false, engine, 1);
            const QModelIndex cell = building.model()->index(total, k);
            EXPECT_TRUE(WaitUntil([&] { return shown(building, cell, engine); }, SettleMs))
                << "building, indicator " << k << ": " << cell.data().toString().toStdString() << " in "
                << TextRoom(building, cell).width() << " pixels for the engine's " << engine.toStdString();
        }

        form.SelectTreeNode(project.energy(), pnkElement);
        form.Results().RefreshFocusedResults(form);
        ASSERT_TRUE(WaitUntil([&] { return energy.isVisible(); }, SettleMs));
        const TLCAImpacts energies = GetEnergiesTotal(project.energy()->input);
        for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
            QString engine;
            FormatImpact(energies, k, false, engine, 1);
            const QModelIndex cell = energy.model()->index(7, k + 1);
            EXPECT_TRUE(WaitUntil([&] { return shown(energy, cell, engine); }, SettleMs))
                << "energy, indicator " << k << ": " << cell.data().toString().toStdString() << " in "
                << TextRoom(energy, cell).width() << " pixels for the engine's " << engine.toStdString();
        }
    }
}

// The layer's window opened from the element's materials table, and the
// comparison of buildings with the sample in it.
TEST_F(ResultFigures, TheLayerAndComparisonWindowsShowTheirFiguresWholeInEachLanguage)
{
    QStringList faults;
    TPirdProject &project = *dmTormeli->project();
    auto *item = dynamic_cast<TPirdItem *>(project.GetPirdItems(0));
    ASSERT_NE(item, nullptr);
    auto &elementPage = *form.findChild<TElementLCAPage *>();
    for (int lang = 0; lang < 4; ++lang) {
        const QString at = QString::fromLatin1(Languages[lang]);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));

        form.SelectTreeNode(item, pnkElement);
        form.Results().RefreshFocusedResults(form);
        QTableView &layers = *elementPage.dgItemMaterials;
        ShowTabsOf(layers);
        ASSERT_TRUE(
            WaitUntil([&] { return layers.isVisible() && layers.model()->rowCount() > 0; }, SettleMs));
        // The window is modal: it is looked at from its own event loop.
        bool seen = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != QLatin1String("fmLayerLCA"))
                return;
            look.stop();
            seen = true;
            faults += SettledTableFaults(*window, at + QStringLiteral(" fmLayerLCA"));
            window->close();
        });
        look.start();
        const QPoint row = layers.visualRect(layers.model()->index(0, 2)).center();
        QTest::mouseClick(layers.viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(layers.viewport(), Qt::LeftButton, {}, row);
        look.stop();
        EXPECT_TRUE(seen) << at.toStdString();

        TfmBuildingsCompare compare(&form);
        compare.show();
        faults += SettledTableFaults(compare, at + QStringLiteral(" fmBuildingsCompare"));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}
