// The material browser's Ok of an edit stays grey while the material
// cannot be stored, and its hint names what the material still lacks, in
// the order of the properties, and nothing it already has: a new material
// lacks everything, filled in step by step the hint shrinks to the name
// alone, and once named the Ok is there without a hint. In each language.

#include "ProgramEnvironment.h"

#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "support/TypedCell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Types text into the inspector's row of that data name and goes on to the
// next row, which stores what the row took.
[[nodiscard]] bool TypeIntoRow(TfmMaterialSearch &form, const QString &dataName, const QString &text)
{
    TMaterialInspector &inspector = *form.Inspector();
    const QModelIndex row = inspector.Model().IndexOfDataName(dataName);
    if (!row.isValid())
        return false;
    auto *edit = qobject_cast<QLineEdit *>(OpenCellEditor(inspector, row));
    if (!edit)
        return false;
    TypeOver(edit, text);
    inspector.setCurrentIndex(inspector.Model().IndexOfDataName(QStringLiteral("Density")));
    return true;
}

} // namespace

TEST(MaterialEditOk, TheGreyedOkNamesWhatTheMaterialStillLacksAndOnlyThat)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    const struct {
        int Lang;
        const char *Everything;
        const char *NameOnly;
    } cases[] = {
        {0, "Pour enregistrer ce matériau, il lui manque : un nom, une conductivité, un Mu min, un Mu max.",
         "Pour enregistrer ce matériau, il lui manque : un nom."},
        {1,
         "Um dieses Material zu speichern, fehlt ihm noch: ein Name, eine Wärmeleitfähigkeit, ein Mu min, "
         "ein Mu max.",
         "Um dieses Material zu speichern, fehlt ihm noch: ein Name."},
        {2, "To store this material, it still needs: a name, a conductivity, a Mu min, a Mu max.",
         "To store this material, it still needs: a name."},
        {3, "Per salvare questo materiale manca ancora: un nome, una conduttività, un Mu min, un Mu max.",
         "Per salvare questo materiale manca ancora: un nome."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Lang);
        ASSERT_TRUE(SwitchProgramLanguage(main, c.Lang));
        TfmMaterialSearch form(&main);
        form.PrepareShowMaterialsDatabase();
        form.show();
        WaitUntilDrawn(form);
        QApplication::setActiveWindow(&form);
        auto *add = form.findChild<QPushButton *>(QStringLiteral("bbMat__Add"));
        auto *ok = form.findChild<QPushButton *>(QStringLiteral("bbMat__Ok"));
        ASSERT_TRUE(add && ok);
        add->click();
        ASSERT_TRUE(form.Editing());
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(ok->toolTip().toStdString(), c.Everything);

        // Filled in the order of the properties: each value typed leaves
        // the hint, the name alone stays.
        EXPECT_TRUE(TypeIntoRow(form, QStringLiteral("Conductivity"), QStringLiteral("2")));
        EXPECT_TRUE(TypeIntoRow(form, QStringLiteral("Mu_Min"), QStringLiteral("1")));
        EXPECT_TRUE(TypeIntoRow(form, QStringLiteral("Mu_Max"), QStringLiteral("2")));
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(ok->toolTip().toStdString(), c.NameOnly);

        EXPECT_TRUE(TypeIntoRow(form, QStringLiteral("display"), QStringLiteral("Laine de test")));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(ok->toolTip().toStdString(), "");
        form.CancelEdit();
        form.reject();
    }
    EXPECT_TRUE(SwitchProgramLanguage(main, 0));
    QApplication::setActiveWindow(&main);
}
