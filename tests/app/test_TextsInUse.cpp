// What the program writes says what is in use: a window without shutter
// prints "none" on its model's shutter line and is listed so among the
// materials, a window with one its kind; a construction left as it came in
// the editor closes without asking whether to lose modifications.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/WindowPage.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/EditMaterials.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MatDBEntries.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const char *const kLangCodes[] = {"fr", "de", "en", "it"};

QStringList CellsOf(const QAbstractItemView &view, int column)
{
    QStringList cells;
    const QAbstractItemModel &model = *view.model();
    for (int r = 0; r < model.rowCount(); ++r)
        cells << model.index(r, column).data().toString();
    return cells;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The sample's two windows have no shutter; the second is given a motorised
// roller shutter on its page. The LCA report's window models name on their
// shutter line what each window has, and the materials comparison of the
// elements folder lists it so, in the four languages.
TEST(TextsInUse, AWindowModelNamesTheShutterInUse)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const char *const none[] = {"Aucun store", "Keine Storen", "No shutter", "Nessuna tenda"};
    const char *const roller[] = {"Volet roulant motorisé", "Rollladen mit Motor", "Motorised roller shutter",
                                  "Tapparella motorizzata"};
    const TKeptReportOptions kept;
    TRecordingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(kLangCodes[lang]);
        ASSERT_TRUE(SwitchProgramLanguage(form, lang));
        env.OpenSample();
        QList<TPirdWindow *> windows;
        for (TPirdElem *e : dmTormeli->project()->ElementsList())
            if (auto *w = dynamic_cast<TPirdWindow *>(e))
                windows << w;
        ASSERT_EQ(windows.size(), 2);
        ASSERT_TRUE(form.SelectTreeNode(windows[1], pnkElement));
        ASSERT_EQ(form.ActiveInfoSheet(), form.tsWindow);
        QComboBox *shutters = EditingPages(form).WindowPage->cbLCAShutter;
        ASSERT_TRUE(shutters->isVisibleTo(form.tsWindow));
        const int rollerItem = shutters->findData(int(TLCAShutter::lcaRolladenStorenMotor));
        ASSERT_GE(rollerItem, 0);
        EXPECT_EQ(shutters->itemText(shutters->findData(int(TLCAShutter::lcaShutterNone))).toStdString(),
                  none[lang]);
        shutters->setCurrentIndex(rollerItem);
        emit shutters->activated(rollerItem);
        ASSERT_EQ(windows[1]->LCAShutter, TLCAShutter::lcaRolladenStorenMotor);
        const QStringList inUse = Sorted({QString::fromUtf8(none[lang]), QString::fromUtf8(roller[lang])});

        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
        ASSERT_FALSE(preview.Documents.empty());
        EXPECT_EQ(Sorted(ViewTexts(preview.Documents.back(), QStringLiteral("baModWindowShutter_gui")))
                      .join(" | ")
                      .toStdString(),
                  inUse.join(" | ").toStdString());

        ASSERT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
        auto *materials = form.findChild<QAbstractItemView *>(QStringLiteral("gdProjMaterialsSelect"));
        ASSERT_NE(materials, nullptr);
        const QStringList names = CellsOf(*materials, 3);
        for (const QString &shutter : inUse)
            EXPECT_TRUE(names.contains(shutter)) << names.join(" | ").toStdString();
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    env.OpenSample();
}

// Tools › constructions: "Nouvelle construction" then "Annuler" with nothing
// typed closes at once; a name typed asks, and "Non" keeps the editor open.
// The same on the element page: the copy of a library construction the
// element's "Modifier" opens, left as it came, closes without a question.
TEST(TextsInUse, ACancelledConstructionAsksOnlyWhenSomethingWasTyped)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    struct TCancel {
        bool Came = false;
        QStringList Asked;     // the questions of the Cancel
        bool KeptOpen = false; // after "Non"
    };
    // Cancels the editor the command opens, untouched or after a name typed.
    const auto cancelled = [&form](const std::function<void()> &command, bool typed) {
        TCancel seen;
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen.Came = true;
            if (typed)
                editor->edConstructionName->setText(QStringLiteral("Mur de la grange"));
            form.Messages.clear();
            form.Answers = {mrNo};
            editor->bb__Cancel->click();
            seen.Asked = form.Messages;
            seen.KeptOpen = editor->isVisible();
            form.Answers = {mrYes};
            if (editor->isVisible())
                editor->bb__Cancel->click();
        });
        command();
        form.Answers.clear();
        form.Messages.clear();
        return seen;
    };
    bool browsed = false;
    TCancel newUntouched, newTyped;
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        browsed = true;
        if (auto *add = browser->findChild<QPushButton *>(QStringLiteral("bb__AddNewConstruction"))) {
            newUntouched = cancelled([add] { add->click(); }, false);
            newTyped = cancelled([add] { add->click(); }, true);
        }
        browser->reject();
    });
    form.ac__EditConstructions->trigger();
    ASSERT_TRUE(browsed) << "the constructions browser never came";

    TPirdItem *item = nullptr;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *i = dynamic_cast<TPirdItem *>(e); i && i->LoadMatDB(true) && i->GetMatDB()->readonly)
            item = i;
    ASSERT_NE(item, nullptr) << "the sample has an element of a library construction";
    ASSERT_TRUE(form.SelectTreeNode(item, pnkElement));
    // "Edit a copy?" is answered Yes before the editor comes.
    const auto editCopy = [&form] {
        form.Answers = {mrYes};
        form.ElementCommands->acPird__ItemEditExecute();
    };
    const TCancel copyUntouched = cancelled(editCopy, false);
    const TCancel copyTyped = cancelled(editCopy, true);

    const struct {
        const char *what;
        const TCancel &seen;
        bool typed;
    } cases[] = {{"new, untouched", newUntouched, false},
                 {"new, a name typed", newTyped, true},
                 {"copy, untouched", copyUntouched, false},
                 {"copy, a name typed", copyTyped, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.seen.Came) << "the construction editor never came";
        EXPECT_EQ(c.seen.Asked.size(), c.typed ? 1 : 0) << c.seen.Asked.join('\n').toStdString();
        EXPECT_EQ(c.seen.KeptOpen, c.typed);
    }
    env.OpenSample();
}
