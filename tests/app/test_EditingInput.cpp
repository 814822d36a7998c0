// What the user types and clicks on the element, window and project pages
// and in the transport editor, over the sample project: numbers the fields
// refuse, the frame share in per cent, the construction's name restored by
// a double click, one row of element tabs, and a vehicle chosen.

#include "ProgramEnvironment.h"
#include "TransportEditing.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/TransportEditor.h"
#include "ui/editing/WindowPage.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

template <class T> T *FirstOf(TPirdProject &project)
{
    for (TPirdElem *e : project.ElementsList())
        if (auto *t = dynamic_cast<T *>(e))
            return t;
    return nullptr;
}

// The first external wall of the sample.
TPirdItem *Facade(TPirdProject &project)
{
    for (TPirdElem *e : project.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            if (!item->IsInternal && item->OwnerEnvType == TParentEnveloppeType::evtp_wall)
                return item;
    return FirstOf<TPirdItem>(project);
}

// How many documents the element page's report previews have shown.
int PreviewsShown(TScriptedMainForm &form)
{
    auto *page = form.findChild<TElementReportPreview *>(QStringLiteral("pnItemReport"));
    return page ? page->frxPreviewItem->ShownCount() + page->frxPrevItem->ShownCount() : 0;
}

// Whether a report preview asked for is still to come.
bool PreviewPending(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer().Timer().isActive();
}

// Focuses the element (the elements folder without one) and waits past the
// report preview's delay: an opaque element newly focused has its page
// ready once its preview, which follows the focus after a delay, shows it;
// the element focused already keeps the preview it has.
void Focus(TScriptedMainForm &form, TPirdElem *elem)
{
    const int shown = PreviewsShown(form);
    const bool opaque = dynamic_cast<TPirdItem *>(elem) != nullptr && form.GetFocusedElement(false) != elem;
    form.SelectTreeNode(elem, elem ? pnkElement : pnkElementsFolder);
    EXPECT_TRUE(
        WaitUntil([&] { return (!opaque || PreviewsShown(form) > shown) && !PreviewPending(form); }, 5000))
        << "the focused element's page never settled";
}

// Types the text over what the field shows and presses Enter.
void TypeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Each field refuses what is not a number of its range, keeps the value
// from before the typing and says the range; numbers of the range are
// stored as typed, with either decimal separator.
TEST(EditingInput, NumberFieldsOfThePagesRefuseWhatTheyCannotHold)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TPirdProject *p = dmTormeli->project();
    TPirdItem *facade = Facade(*p);
    TPirdWindow *win = FirstOf<TPirdWindow>(*p);
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(win, nullptr);

    struct TField {
        TPirdElem *focus; // none: the project node
        TNumericEdit *edit;
        std::function<double()> stored;
    };
    const QMap<QString, TField> fields = {
        {"area", {facade, pages.ElementPage->edItemArea, [facade] { return facade->area; }}},
        {"windows", {win, pages.WindowPage->enNbObjects, [win] { return double(win->NbObjects); }}},
        {"window lifespan", {win, pages.WindowPage->enWinLifespan, [win] { return double(win->Lifespan); }}},
        {"building lifespan", {nullptr, pages.LCATab->edBLS, [p] { return double(p->storedBls()); }}},
    };
    const struct {
        const char *field, *typed;
        double stored;     // -1: what it held before
        const char *range; // the range said, none when taken
    } cases[] = {
        {"area", "12.5", 12.5, nullptr},
        {"area", "12,5", 12.5, nullptr},
        {"area", "abc", -1, "Entrez un nombre de 0 à 10000000."},
        {"area", "-50", -1, "Entrez un nombre de 0 à 10000000."},
        {"area", "1E300", -1, "Entrez un nombre de 0 à 10000000."},
        {"area", "", -1, "Entrez un nombre de 0 à 10000000."},
        {"windows", "0", -1, "Entrez un nombre entier de 1 à 100000."},
        {"windows", "3", 3, nullptr},
        {"window lifespan", "0", -1, "Entrez un nombre entier de 1 à 1000."},
        {"window lifespan", "25", 25, nullptr},
        {"building lifespan", "0", -1, "Entrez un nombre entier de 1 à 1000."},
        {"building lifespan", "x", -1, "Entrez un nombre entier de 1 à 1000."},
        {"building lifespan", "50", 50, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        const TField &f = fields[QString::fromLatin1(c.field)];
        Focus(form, f.focus ? f.focus : static_cast<TPirdElem *>(p));
        const double before = f.stored();
        const double shown = f.edit->Value();
        form.Messages.clear();
        TypeAndEnter(f.edit, QString::fromUtf8(c.typed));
        if (c.range) {
            EXPECT_DOUBLE_EQ(f.stored(), before);
            EXPECT_DOUBLE_EQ(f.edit->Value(), shown);
            ASSERT_EQ(form.Messages.size(), 1);
            EXPECT_EQ(form.Messages[0],
                      QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromUtf8(c.typed)) +
                          QString::fromUtf8(c.range));
        } else {
            EXPECT_DOUBLE_EQ(f.stored(), c.stored);
            EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The element keeps its name while its field is empty; leaving it empty is
// refused, as the construction editor refuses a construction without name.
TEST(EditingInput, AnEmptyElementNameIsRefused)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TElementPage &page = *EditingPages(form).ElementPage;
    TPirdItem *facade = Facade(*dmTormeli->project());
    Focus(form, facade);
    const QString name = facade->caption();
    ASSERT_FALSE(name.isEmpty());
    form.Messages.clear();
    page.edItemName->selectAll();
    QTest::keyClick(page.edItemName, Qt::Key_Delete);
    QTest::keyClicks(page.edItemName, QStringLiteral("  "));
    EXPECT_EQ(facade->caption(), name);
    QTest::keyClick(page.edItemName, Qt::Key_Return);
    EXPECT_EQ(facade->caption(), name);
    EXPECT_EQ(page.edItemName->text(), name);
    EXPECT_EQ(form.Messages, QStringList{QStringLiteral("Vous devez nommer l'élément.")});
}

// The label under the name shows the linked construction's name; a double
// click on it gives the element that name again.
TEST(EditingInput, DoubleClickOnTheConstructionNameRestoresIt)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdItem *facade = Facade(*dmTormeli->project());
    Focus(form, facade);
    const QList<QLabel *> labels = form.tsItem->findChildren<QLabel *>(QStringLiteral("laOriginalName"));
    ASSERT_EQ(labels.size(), 1);
    QLabel *original = labels.first();
    const QString construction = original->text();
    ASSERT_FALSE(construction.isEmpty());
    EXPECT_TRUE(original->isVisibleTo(form.tsItem));

    QLineEdit *name = EditingPages(form).ElementPage->edItemName;
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Mur du nord"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(facade->caption(), QStringLiteral("Mur du nord"));
    QTest::mouseDClick(original, Qt::LeftButton);
    EXPECT_EQ(facade->caption(), construction);
    EXPECT_EQ(name->text(), construction);
    EXPECT_TRUE(facade->GetModified());
}

// The program looks controls of the element sheet up by name: each name is
// there once.
TEST(EditingInput, EveryNameOnTheElementSheetIsUnique)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    Focus(form, Facade(*dmTormeli->project()));
    QMap<QString, int> counts;
    for (const QWidget *w : form.tsItem->findChildren<QWidget *>()) {
        // Qt names the parts of its own controls.
        const bool qtPart = w->objectName().startsWith(QLatin1String("qt_")) ||
                            qobject_cast<const QTabBar *>(w->parentWidget()) != nullptr;
        if (!w->objectName().isEmpty() && !qtPart)
            ++counts[w->objectName()];
    }
    QStringList twice;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 1)
            twice << it.key();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1String(", ")).toStdString();
}

// One row of tabs on the element page, which the mode rules: an LCA-only
// project shows no building-physics tab, and no tab twice.
TEST(EditingInput, TheElementPageShowsOneRowOfTabs)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *p = dmTormeli->project();
    const auto shownTabs = [&form] {
        QStringList shown;
        for (const QTabWidget *tabs : form.tsItem->findChildren<QTabWidget *>())
            if (tabs->isVisibleTo(form.tsItem) && tabs->objectName().startsWith(QLatin1String("pcItem")) &&
                tabs->objectName() != QLatin1String("pcItemLCA"))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i))
                        shown << tabs->tabText(i);
        return shown;
    };
    const struct {
        TPirdMode mode;
        QStringList tabs;
    } cases[] = {
        {TPirdMode::modECO, {QStringLiteral("Résumé"), QStringLiteral("Ecobilan")}},
        {TPirdMode::modPHBECO,
         {QStringLiteral("Résumé"), QStringLiteral("Physique du bâtiment"), QStringLiteral("Ecobilan")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        p->Mode = c.mode;
        Focus(form, nullptr);
        Focus(form, Facade(*p));
        EXPECT_EQ(shownTabs(), c.tabs);
    }
}

// The frame share is typed in per cent, as its caption says, and kept as
// the share of the window's area that stored files hold.
TEST(EditingInput, TheFrameShareIsTypedInPerCent)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TWindowPage &page = *EditingPages(form).WindowPage;
    TPirdWindow *win = FirstOf<TPirdWindow>(*dmTormeli->project());
    ASSERT_NE(win, nullptr);
    win->DimType = 0;
    Focus(form, win);
    if (!page.ckFrm_FractionCheck->isChecked())
        page.ckFrm_FractionCheck->click();
    ASSERT_TRUE(win->RatioFrameCheck);
    ASSERT_TRUE(page.enFrm_Fraction->isVisibleTo(&page));

    form.Messages.clear();
    TypeAndEnter(page.enFrm_Fraction, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(win->RatioFrame, 0.3);
    EXPECT_DOUBLE_EQ(win->ratFrameCalc(), 0.3);
    EXPECT_TRUE(form.Messages.isEmpty());
    TypeAndEnter(page.enFrm_Fraction, QStringLiteral("130"));
    EXPECT_DOUBLE_EQ(win->RatioFrame, 0.3);
    EXPECT_EQ(form.Messages,
              QStringList{QStringLiteral("La valeur « 130 » est refusée.\nEntrez un nombre de 0 à 100.")});

    // A stored share shows in per cent.
    win->RatioFrame = 0.25;
    Focus(form, nullptr);
    Focus(form, win);
    EXPECT_EQ(page.enFrm_Fraction->text(), QStringLiteral("25.0"));
}

// With the shipped vehicle tables the transport editor offers vehicles; the
// one chosen for a leg is kept with OK.
TEST(EditingInput, AVehicleIsChosenInTheTransportEditor)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    ASSERT_TRUE(OpenSampleForTransports(env));
    TScriptedMainForm &form = env.Form();
    QString chosen;
    int offered = 0;
    QTimer::singleShot(0, [&chosen, &offered] {
        auto *editor = qobject_cast<Tfm__TransportEditor *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        const int row = AddLeg(*editor);
        auto *vehicles = qobject_cast<QComboBox *>(editor->gdTransports->cellWidget(row, 0));
        if (vehicles) {
            offered = vehicles->count();
            const int last = vehicles->count() - 1;
            vehicles->setCurrentIndex(last);
            emit vehicles->activated(last);
            chosen = vehicles->currentData().toString();
        }
        editor->bb__ok->click();
    });
    // "No" to using the legs in the project, asked only of a project that
    // counts its transports: no answer is left for a later question.
    form.Answers = {mrNo};
    form.ac__TransportEditor->trigger();
    form.Answers.clear();
    EXPECT_GT(offered, 1);
    ASSERT_FALSE(chosen.isEmpty());
    TMemTable *legs = dmLCA->mtUTransports();
    bool kept = false;
    for (int r = 0; r < legs->TotalRecordCount(); ++r)
        kept = kept || legs->PhysicalRecord(r).AsString(QStringLiteral("id_vehicle")) == chosen;
    EXPECT_TRUE(kept);
}
