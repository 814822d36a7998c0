// A language switch changes the page on display at once: every page of the
// sample's tree (and the building's results) reads, right after the switch,
// what it reads when its node is picked afresh in that language: headings,
// lists, grids, charts, the element's drawing and report preview, its advert
// and the readiness message below the tree.

#include "ProgramEnvironment.h"

#include "results/ReportEngine.h"
#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ResultsPages.h"

#include "core/MatAdverts.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"

#include "materials/CalcOptions.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using TTexts = QMap<QString, QString>;

QString PathOf(const QObject *o, const QObject *root)
{
    QStringList parts;
    for (; o && o != root; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(QLatin1Char('/'));
}

QString ChartTexts(const TChartSpec &spec)
{
    QStringList t{spec.title, spec.bottom.title, spec.left.title};
    for (const TChartAxis *axis : {&spec.bottom, &spec.left})
        for (const TAxisItem &item : axis->items)
            t << item.text;
    for (const TChartSeries &s : spec.series) {
        t << s.title;
        for (const TChartPoint &p : s.points)
            t << p.label;
    }
    return t.join(QLatin1Char('|'));
}

// What a page shows as text (its hidden parts included: they show again
// with a switch of the page), keyed by the place of each control.
TTexts TextsOf(QWidget *root)
{
    TTexts out;
    QMap<QString, int> seen;
    const auto add = [&](const QObject *o, const QString &suffix, const QString &text) {
        QString key = PathOf(o, root) + suffix;
        // Unnamed siblings of a kind are told apart by their order.
        const int n = seen[key]++;
        if (n > 0)
            key += QStringLiteral("#%1").arg(n);
        out[key] = text;
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->pixmap().isNull()) {
                const QImage image = label->pixmap().toImage();
                add(w, QStringLiteral(".picture"),
                    QString::number(qHashBits(image.constBits(), size_t(image.sizeInBytes()))));
            } else
                add(w, QString(), label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, QString(), button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, QString(), group->title());
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            add(w, QString(), items.join(QLatin1Char('|')));
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            QStringList items;
            for (int i = 0; i < tabs->count(); ++i)
                items << tabs->tabText(i);
            add(w, QStringLiteral(".tabs"), items.join(QLatin1Char('|')));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            QAbstractItemModel *m = view->model();
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < qMin(m->rowCount(), 200); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString();
            add(w, QString(), cells.join(QLatin1Char('|')));
        } else if (auto *chart = qobject_cast<TLCAChartWidget *>(w))
            add(w, QString(), ChartTexts(chart->Spec()));
        else if (auto *gauge = qobject_cast<TGaugeChartWidget *>(w))
            add(w, QString(), ChartTexts(gauge->Spec()));
        else if (auto *preview = qobject_cast<TReportPagesView *>(w)) {
            QStringList texts;
            for (int p = 0; p < preview->PageCount(); ++p)
                texts << PageTexts(preview->Document(), p);
            add(w, QString(), texts.join(QLatin1Char('|')));
        } else if (auto *browser = qobject_cast<QTextBrowser *>(w))
            add(w, QString(), browser->toPlainText());
    }
    return out;
}

// The differences of two readings, for the failure message.
QString Differences(const TTexts &got, const TTexts &want)
{
    QStringList lines;
    for (auto it = want.begin(); it != want.end(); ++it)
        if (got.value(it.key()) != it.value())
            lines << it.key() + QStringLiteral(":\n  shown:    ") + got.value(it.key()) +
                         QStringLiteral("\n  expected: ") + it.value();
    for (auto it = got.begin(); it != got.end(); ++it)
        if (!want.contains(it.key()))
            lines << it.key() + QStringLiteral(": not expected");
    return lines.join(QLatin1Char('\n'));
}

// The key of the control of that name (the last part of the key).
QString KeyOf(const TTexts &texts, const QString &name)
{
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (it.key() == name || it.key().endsWith(QLatin1Char('/') + name))
            return it.key();
    return {};
}

// A page of the window as the user reaches it, and another node to leave
// it for.
struct TPageCase {
    QString name;
    std::function<void()> show;
};

class LanguageSwitchPages : public ::testing::Test
{
  protected:
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdWindow *notReady = nullptr;

    void SetUp() override
    {
        env.OpenSample();
        form.show();
        // A window without glazing: the readiness message below the tree.
        for (TPirdElem *e : dmTormeli->project()->ElementsList())
            if (auto *w = dynamic_cast<TPirdWindow *>(e); w && !notReady)
                notReady = w;
        ASSERT_NE(notReady, nullptr);
        notReady->WinGlazing = nullptr;
        notReady->WinGlazingCheck = false;
        notReady->SetModified();
    }
    void TearDown() override
    {
        form.meOptionsLangFr->trigger();
        env.OpenSample();
    }

    TElementReportPreviewer &Previewer()
    {
        return dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer();
    }

    // The readiness panel about the window without glazing, whatever page
    // of an element is on display (as after the window was added); a
    // folder's panel says nothing, nor the building's results', which are
    // no node's.
    void ShowNotReady()
    {
        TProjectTree &tree = *form.vtProject;
        tree.ShowReadinessOf(notReady);
        const QModelIndex node = tree.FocusedOrSelected();
        ASSERT_EQ(form.htmlError->isHidden(),
                  form.ActiveInfoSheet() == form.tsProjectLCA ||
                      (node.isValid() && tree.Model()->NodeData(node).Kind != pnkElement));
    }

    // The page on display with the readiness message, once the delayed
    // drawing of the element's preview is done and the message, if any, is
    // written.
    TTexts Settled()
    {
        EXPECT_TRUE(WaitUntil(
            [this] {
                return !Previewer().Timer().isActive() &&
                       (form.htmlError->isHidden() || !form.htmlError->toPlainText().isEmpty());
            },
            15000));
        TTexts texts = TextsOf(form.ActiveInfoSheet());
        texts[QStringLiteral("htmlError")] =
            form.htmlError->isHidden() ? QString() : form.htmlError->toPlainText();
        return texts;
    }

    // The page read after switching to lang while it is on display equals
    // the page shown afresh in lang; French before, to be sure the texts
    // change.
    void Check(const TPageCase &page, QAction *lang, const QStringList &mustChange)
    {
        SCOPED_TRACE(page.name.toStdString());
        lang->trigger();
        page.show();
        ShowNotReady();
        const TTexts fresh = Settled();

        form.meOptionsLangFr->trigger();
        page.show();
        ShowNotReady();
        const TTexts french = Settled();
        for (const QString &name : mustChange) {
            const QString key = KeyOf(fresh, name);
            ASSERT_FALSE(key.isEmpty()) << name.toStdString();
            EXPECT_NE(french.value(key), fresh.value(key)) << key.toStdString();
        }

        // The switch while the page is on display.
        lang->trigger();
        TTexts shown;
        const bool same = WaitUntil(
            [&] {
                shown = Settled();
                return shown == fresh;
            },
            15000);
        EXPECT_TRUE(same) << Differences(shown, fresh).toStdString();
    }
};

// Picks a node: leaves the page for the elements folder first, so that
// the page is filled afresh.
std::function<void()> Pick(TScriptedMainForm &form, TPirdElem *elem, int kind = pnkElement)
{
    return [&form, elem, kind] {
        form.SelectTreeNode(nullptr, kind == pnkElementsFolder ? pnkTechnicalFolder : pnkElementsFolder);
        form.SelectTreeNode(dmTormeli->project(), pnkElement);
        ASSERT_TRUE(form.SelectTreeNode(elem, kind));
    };
}

TPirdItem *ElementWithAdvert()
{
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e);
            item && dmTormeli->MatAdverts().IsAdvert(item, QString()))
            return item;
    return nullptr;
}

} // namespace

TEST_F(LanguageSwitchPages, TheElementPageFollowsAtOnce)
{
    TPirdItem *item = ElementWithAdvert();
    ASSERT_NE(item, nullptr);
    // One of the shipped adverts on display.
    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    form.findChild<QAbstractButton *>(QStringLiteral("bbNextAdvert"))->click();
    // The page on its summary, where the drawing and the report preview are.
    const std::function<void()> pick = Pick(form, item);
    const auto show = [this, &pick] {
        pick();
        QWidget *page = form.ActiveInfoSheet();
        auto *tabs = page ? page->findChild<QTabWidget *>(QStringLiteral("pcItem")) : nullptr;
        QWidget *summary = tabs ? tabs->findChild<QWidget *>(QStringLiteral("tsItem__Summary")) : nullptr;
        ASSERT_NE(summary, nullptr);
        tabs->setCurrentWidget(summary);
    };
    // Named: what the element page composes itself; they must read German.
    Check({QStringLiteral("element"), show}, form.meOptionsLangDe,
          {QStringLiteral("laElement"), QStringLiteral("laGlaserEval"), QStringLiteral("cbItemGroup"),
           QStringLiteral("cb__LCASituation"), QStringLiteral("laItem1"), QStringLiteral("laConsTopLeft"),
           QStringLiteral("frxPreviewItem"), QStringLiteral("laAdvertName"), QStringLiteral("htmlError")});
    // In German words: the heading, the condensation verdict, the advert.
    QWidget *page = form.ActiveInfoSheet();
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("laElement"))->text(), QStringLiteral("Bauteil"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("laGlaserEval"))->text(), QStringLiteral("nie"));
    TAdvertTexts advert;
    ASSERT_TRUE(dmTormeli->MatAdverts().AdvertTexts(dmTormeli->MatAdverts().ShownAdvertID(), 1, advert));
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("laAdvertName"))->text(), advert.name);
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("laAdvertDesc"))->text(), advert.desc);
}

TEST_F(LanguageSwitchPages, EveryOtherPageFollowsAtOnce)
{
    TPirdProject *prj = dmTormeli->project();
    const QList<TPageCase> pages = {
        {QStringLiteral("project"), Pick(form, prj)},
        {QStringLiteral("energy"), Pick(form, prj->energy())},
        {QStringLiteral("window"), Pick(form, notReady)},
        {QStringLiteral("elements folder"), Pick(form, nullptr, pnkElementsFolder)},
        {QStringLiteral("technical folder"), Pick(form, nullptr, pnkTechnicalFolder)},
        {QStringLiteral("building results"), [this] { form.ac__PirdProjectLCA->trigger(); }},
    };
    QAction *const languages[] = {form.meOptionsLangEn, form.meOptionsLangIt};
    for (int i = 0; i < pages.size(); ++i) {
        // A folder's readiness panel and the building's results' say
        // nothing in any language.
        const bool silent = pages[i].name.endsWith(QStringLiteral("folder")) ||
                            pages[i].name == QStringLiteral("building results");
        Check(pages[i], languages[i % 2], silent ? QStringList() : QStringList{QStringLiteral("htmlError")});
    }
}

namespace
{
// The building-physics options of the sample, shown as its command shows
// them: the project in the mode with building physics, the page on the
// tab "Options PHB".
QWidget *ShowPhysicsOptions(TScriptedMainForm &form)
{
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    form.UpdateFormData();
    form.EnableActions();
    form.ac__PirdOptionsPHB->trigger();
    auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("pcProject"));
    EXPECT_TRUE(WaitUntil([&] {
        return form.ActiveInfoSheet() == form.tsProject && tabs && tabs->currentWidget() &&
               tabs->currentWidget()->objectName() == QLatin1String("ts__PirdOptionsPHB");
    }));
    return tabs ? tabs->currentWidget() : nullptr;
}
} // namespace

// The situations table and the summary of the chosen situation read, right
// after a switch of language, as they read when the project is opened in
// that language; from French to each language and from each to the next.
TEST_F(LanguageSwitchPages, TheSituationsFollowAtOnce)
{
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
    QWidget *tab = ShowPhysicsOptions(form);
    ASSERT_NE(tab, nullptr);
    ASSERT_GT(dmTormeli->project()->GroupsCount(), 0);
    const struct {
        QAction *action;
        int lang;
    } cases[] = {{form.meOptionsLangDe, 1},
                 {form.meOptionsLangEn, 2},
                 {form.meOptionsLangIt, 3},
                 {form.meOptionsLangFr, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        const TTexts before = TextsOf(tab);
        c.action->trigger();
        ASSERT_TRUE(WaitForLanguage(form, c.lang));
        const TTexts shown = TextsOf(tab);

        env.OpenSample();
        tab = ShowPhysicsOptions(form);
        ASSERT_NE(tab, nullptr);
        const TTexts fresh = TextsOf(tab);
        for (const char *name : {"dgGroups", "htmlGroup"}) {
            const QString key = KeyOf(fresh, QLatin1String(name));
            ASSERT_FALSE(key.isEmpty()) << name;
            EXPECT_NE(before.value(key), fresh.value(key)) << key.toStdString();
        }
        EXPECT_TRUE(shown == fresh) << Differences(shown, fresh).toStdString();
    }
}

// Three situations give each temperature choice (constant, the climate with
// a difference, values of its own) and each humidity choice (constant,
// automatic, values of its own) once inside and once outside; the table
// reads each of them in the four languages.
TEST_F(LanguageSwitchPages, TheSituationsNameEachChoiceInEachLanguage)
{
    const struct {
        const char *temp, *humid, *constant, *climate, *own, *automatic;
    } words[] = {{"temp:", "humid:", "const.", "var.", "Valeurs spécifiques", "auto"},
                 {"Temp.:", "Feuchte:", "konst.", "var.", "Spezifische Werte", "auto"},
                 {"temp:", "humid:", "const.", "var.", "Specific values", "auto"},
                 {"temp.:", "umid.:", "cost.", "var.", "Valori specifici", "auto"}};
    using T = TPirdTempType;
    using H = TPirdHrType;
    const struct {
        T ti;
        H hri;
        T te;
        H hre;
    } situations[] = {{T::pirdTT_Constant, H::pirdHT_Ext, T::pirdTT_varDelta, H::pirdHT_Constant},
                      {T::pirdTT_varDelta, H::pirdHT_varCustom, T::pirdTT_varCustom, H::pirdHT_Ext},
                      {T::pirdTT_varCustom, H::pirdHT_Constant, T::pirdTT_Constant, H::pirdHT_varCustom}};
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        env.OpenSample();
        TPirdProject *p = dmTormeli->project();
        while (p->GroupsCount() < 3)
            p->AddGroup(false);
        for (int g = 0; g < 3; ++g) {
            TPirdCalcOptions o = p->getPirdGroups(g)->storedCalcoptions();
            o.TiType = situations[g].ti;
            o.HriType = situations[g].hri;
            o.TeType = situations[g].te;
            o.HreType = situations[g].hre;
            o.TiConst = 20;
            o.TiVarDelta = 2;
            o.TeConst = -10;
            o.TeVarDelta = 0;
            o.HriConst = 50;
            o.HreConst = 80;
            p->getPirdGroups(g)->setCalcoptions(o);
        }
        QWidget *tab = ShowPhysicsOptions(form);
        ASSERT_NE(tab, nullptr);
        auto *table = tab->findChild<QTableWidget *>(QStringLiteral("dgGroups"));
        ASSERT_NE(table, nullptr);
        ASSERT_GE(table->rowCount(), 3);

        const auto &w = words[lang];
        const auto u = [](const char *s) { return QString::fromUtf8(s); };
        const auto text = [&](const QString &temp, const QString &humid) {
            return u(w.temp) + ' ' + temp + "  / " + u(w.humid) + ' ' + humid;
        };
        const QString constant = u(w.constant) + ' ', climate = u(w.climate) + ' ';
        const QString expected[3][2] = {
            {text(constant + "20", u(w.automatic)), text(climate + "0", constant + "80")},
            {text(climate + "2", u(w.own)), text(u(w.own), u(w.automatic))},
            {text(u(w.own), constant + "50"), text(constant + "-10", u(w.own))}};
        for (int g = 0; g < 3; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(table->item(g, 4)->text().toStdString(), expected[g][0].toStdString());
            EXPECT_EQ(table->item(g, 5)->text().toStdString(), expected[g][1].toStdString());
        }
    }
}
