// "Importer une construction..." in the construction editor as the program
// shows it over the sample project: a construction is chosen in the
// constructions browser, and the one question asks whether to replace the
// whole construction; No leaves every section as it was, Yes replaces them.

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"
#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "project/PirdElem.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace
{

TMaterialList &Materials()
{
    return *dmTormeli->MaterialList();
}

// Two sections of a construction of the sample, for an editor to start on.
TConstructionEditInfo TwoSections()
{
    TConstructionEditInfo info;
    info.ConstructionName = QStringLiteral("Mur");
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *i = dynamic_cast<TPirdItem *>(e); i && i->LoadMatDB(true)) {
            auto *c = dynamic_cast<TConstructionMaterialDB *>(i->GetMatDB());
            TMatSections s;
            if (c && c->construction() &&
                StrToConstruction(&Materials(), c->construction()->Construction, s) && !s.isEmpty() &&
                !s[0].layers.isEmpty()) {
                s[0].relativeProportion = 0.8;
                TMatSection second = s[0];
                second.relativeProportion = 0.2;
                s << second;
                info.Sections = s;
                break;
            }
        }
    return info;
}

// Picks the first construction of the browser once it runs, and confirms.
void ChooseFirstConstruction(bool *chosen)
{
    QTimer::singleShot(0, [chosen] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount(); ++r)
            if (model.RecAt(r)->IsConstruction() && !model.RecAt(r)->IsCatalogue()) {
                browser->FocusRow(r);
                *chosen = true;
                break;
            }
        if (*chosen)
            browser->findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
        if (browser->isVisible())
            browser->reject();
    });
}

} // namespace

TEST(ConstructionImport, TheQuestionIsAboutReplacingTheWholeConstruction)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    env.Form().Messages.clear();
    const TConstructionEditInfo info = TwoSections();
    ASSERT_EQ(info.Sections.size(), 2);
    TProgramEditorChoices choices;
    TfmEditMaterials editor(ProgramEditorServices(choices, nullptr));
    editor.Prepare(QStringLiteral("Edit construction"), dmTormeli->DefaultPIRDopts(), info);
    editor.resize(1000, 700);
    editor.show();
    const QString before = ConstructionToStr(editor.Sections());

    bool chosen = false;
    ChooseFirstConstruction(&chosen);
    env.Form().Answers = {mrNo};
    editor.ac__ImportConstruction->trigger();
    ASSERT_TRUE(chosen);
    ASSERT_EQ(env.Form().Messages.size(), 1);
    EXPECT_EQ(
        env.Form().Messages[0],
        QStringLiteral("Voulez-vous vraiment remplacer toute la construction (toutes ses sections) par la "
                       "construction importée ?"));
    EXPECT_EQ(ConstructionToStr(editor.Sections()), before);

    chosen = false;
    ChooseFirstConstruction(&chosen);
    env.Form().Answers = {mrYes};
    editor.ac__ImportConstruction->trigger();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(env.Form().Messages.size(), 2);
    EXPECT_NE(ConstructionToStr(editor.Sections()), before);
    editor.hide();
    env.Form().Answers.clear();
}
