// The glazing catalogue over the sample glazing library: locked glazings,
// adding a custom glazing in every language, what a post writes, and that
// the table's events end with the dialog.

#include "EditingTestModule.h"

#include "ui/editing/GlazingsDialog.h"

#include "materials/Glazings.h"

#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/widgets/NumericEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace
{

// Each test puts a dialog on the stack, clicks its buttons and fills its fields, then checks the
// places that have to agree: the widgets, the shared in-memory table and the glazing list behind
// it. Table and list belong to the data module, so they outlive the dialog, which the last test
// relies on. The dialog has to exist before a row is appended, since its handlers give the new row
// its defaults, and Ok posts the row that becomes a TGlazing.
class GlazingsDialogTest : public EditingTestModule
{
  protected:
    TMemTable &Table() const { return *dm->taGlazings(); }
    TGlazingList &List() const { return *dm->GlazingList(); }

    // A row is a language, in the order fr, de, en, it, and column 1 holds the text. The cells
    // must exist already, so names may have no more entries than the grid has rows; a shorter list
    // leaves the remaining rows as they are.
    static void SetNames(TfmGlazings &dlg, const QStringList &names)
    {
        for (int i = 0; i < names.size(); ++i)
            dlg.sgNames->item(i, 1)->setText(names[i]);
    }
    static QStringList Names(const TfmGlazings &dlg)
    {
        QStringList names;
        for (int i = 0; i < dlg.sgNames->rowCount(); ++i)
            names << dlg.sgNames->item(i, 1)->text();
        return names;
    }
    // Linear scan comparing uqId exactly, case included; an empty view gives false.
    static bool HasRow(TMemTable *view, const QString &uqId)
    {
        for (int r = 0; r < view->RecordCount(); ++r)
            if (view->RecordAt(r).AsString(QStringLiteral("uqId")) == uqId)
                return true;
        return false;
    }

    // Adds a custom glazing through the dialog; its glazing.
    TGlazing *AddGlazing(TfmGlazings &dlg, const QString &name, int nbGlz)
    {
        // Add comes first because it opens the row the fields write to. All four names must be in
        // before Ok, since click() on a disabled button does nothing.
        dlg.bb__Add->click();
        SetNames(dlg, {name + QStringLiteral(" fr"), name + QStringLiteral(" de"),
                       name + QStringLiteral(" en"), name + QStringLiteral(" it")});
        dlg.deU->SetValue(1.1);
        dlg.deNbGlz->SetValue(nbGlz);
        dlg.deSupplier->setText(QStringLiteral("Vitro SA"));
        // Add has already ticked dk__Vitrage, so this makes a glazing of both kinds at once.
        dlg.dk__IsolTrans->setChecked(true);
        dlg.bb__Ok->click();
        return dlg.SelectedGlazing();
    }
};

TEST_F(GlazingsDialogTest, LockedGlazingCannotBeModified)
{
    TfmGlazings dlg;
    ASSERT_FALSE(Table().IsEmpty());
    Table().First();
    ASSERT_TRUE(Table().FieldByName(QStringLiteral("Locked"))->AsBoolean());
    // Called by hand so that the buttons below reflect the row just moved to.
    dlg.UpdateControls();
    EXPECT_FALSE(dlg.bb__Modify->isEnabled());
    EXPECT_TRUE(dlg.bb__Add->isEnabled());
    // The dialog is not shown, so isVisible() would be false for any button; isVisibleTo tells
    // whether Ok would show along with it.
    EXPECT_FALSE(dlg.bb__Ok->isVisibleTo(&dlg));
    emit dlg.grGlazings->doubleClicked(dlg.grGlazings->model()->index(0, 0));
    EXPECT_FALSE(dlg.Editing());
    // The names of the row in every language are shown.
    EXPECT_EQ(Names(dlg).first(), dlg.SelectedGlazing()->GetTranslatedName(0));

    // Its "locked" cell is light red.
    const auto *model = static_cast<const TMemTableModel *>(dlg.grGlazings->model());
    // The column is looked up by field name, as the model maps columns to fields itself. Without a
    // match locked stays -1 and the assert stops the test before a bad index is used.
    int locked = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (Table().Field(model->FieldOfColumn(c))->FieldName() == QStringLiteral("Locked"))
            locked = c;
    ASSERT_GE(locked, 0);
    EXPECT_EQ(model->data(model->index(0, locked), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 208, 208));
    // An invalid value means no colour from the model: the red marks the cell, not the whole row.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
}

TEST_F(GlazingsDialogTest, NewRowStartsEmptyAndNeedsEveryName)
{
    TfmGlazings dlg;
    dlg.bb__Add->click();
    ASSERT_TRUE(dlg.Editing());
    // Four empty strings, so this checks the number of languages as well as the empty cells.
    EXPECT_EQ(Names(dlg), QStringList(4));
    TMemTable &t = Table();
    for (const char *name : {"U", "Gg", "Gp", "TLum", "Qi", "RLum", "thick"})
        EXPECT_EQ(t.FieldByName(QString::fromLatin1(name))->AsFloat(), 0) << name;
    EXPECT_EQ(t.FieldByName(QStringLiteral("Type_Glz1"))->AsInteger(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Type_Glz2"))->AsInteger(), 0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("SrcType"))->AsInteger(), 8);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("uqId"))->AsString().startsWith(QLatin1Char('{')));
    EXPECT_EQ(t.FieldByName(QStringLiteral("ObjRef"))->AsLargeInt(), 0);
    EXPECT_FALSE(t.FieldByName(QStringLiteral("Locked"))->AsBoolean());
    EXPECT_EQ(t.FieldByName(QStringLiteral("idNorme"))->AsInteger(), 0);
    EXPECT_TRUE(dlg.dk__Vitrage->isChecked());
    EXPECT_TRUE(dlg.deU->isEnabled());
    EXPECT_TRUE(dlg.bb__Ok->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.bb__close->isVisibleTo(&dlg));

    EXPECT_FALSE(dlg.bb__Ok->isEnabled());
    SetNames(dlg, {"Verre", "Glas", "Glass", QStringLiteral(" \t ")});
    EXPECT_FALSE(dlg.bb__Ok->isEnabled()); // blanks and tabs are no name
    SetNames(dlg, {"Verre", "Glas", "Glass", "Vetro"});
    EXPECT_TRUE(dlg.bb__Ok->isEnabled());
    const int before = List().Count();
    dlg.bb__Cancel->click();
    EXPECT_FALSE(dlg.Editing());
    EXPECT_EQ(List().Count(), before);
}

TEST_F(GlazingsDialogTest, PostMakesACustomGlazingEverywhere)
{
    TfmGlazings dlg;
    const int before = List().Count();
    TGlazing *glz = AddGlazing(dlg, QStringLiteral("Triple"), 3);
    ASSERT_NE(glz, nullptr);
    EXPECT_FALSE(dlg.Editing());
    EXPECT_EQ(List().Count(), before + 1);
    EXPECT_GE(List().IndexOfObject(glz), 0);
    EXPECT_EQ(glz->FsrcType, 8);
    EXPECT_EQ(glz->FNbGlz, 3);
    // Compared exactly: 1.1 must come through the edit and the table without rounding.
    EXPECT_EQ(glz->FData.Kie, 1.1);
    EXPECT_EQ(glz->FData.Type_GLZ, glzTypeGlazing | glzTypeTranslucentInsulation);
    EXPECT_EQ(glz->FSupplier, QStringLiteral("Vitro SA"));
    EXPECT_EQ(glz->FDisplayList, (QStringList{"Triple fr", "Triple de", "Triple en", "Triple it"}));
    // The table stays on it, now an unlocked custom glazing.
    EXPECT_EQ(Table().FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Triple fr"));
    EXPECT_FALSE(Table().FieldByName(QStringLiteral("Locked"))->AsBoolean());
    EXPECT_TRUE(dlg.bb__Modify->isEnabled());

    // Written at once into the user's custom library.
    const QString custom = List().GetCustomFilename();
    EXPECT_TRUE(custom.startsWith(tmp.filePath(QStringLiteral("user"))));
    const QByteArray written = ReadAll(custom);
    // FUqName is an id in braces; mid(1, 36) takes the 36 characters between them, so the check
    // holds whether or not the file writes the braces.
    EXPECT_TRUE(written.contains(glz->FUqName.mid(1, 36).toUtf8())) << custom.toStdString();
    EXPECT_TRUE(written.contains("Triple it"));

    // And into the tables of glazings and translucent insulations.
    EXPECT_TRUE(HasRow(dm->taGlazingsWindow(), glz->FUqName));
    EXPECT_TRUE(HasRow(dm->taGlazingsIsolTrans(), glz->FUqName));
    EXPECT_FALSE(HasRow(dm->taGlazingsCaptor(), glz->FUqName));

    // Modified into a collector cover alone: it leaves the other views.
    dlg.bb__Modify->click();
    ASSERT_TRUE(dlg.Editing());
    dlg.dk__Vitrage->setChecked(false);
    dlg.dk__IsolTrans->setChecked(false);
    dlg.dk__Captor->setChecked(true);
    dlg.deNbGlz->SetValue(2);
    dlg.bb__Ok->click();
    // Modifying keeps the same object: the pointer is unchanged and the list stays at before + 1.
    EXPECT_EQ(dlg.SelectedGlazing(), glz);
    EXPECT_EQ(glz->FData.Type_GLZ, glzTypeCollector);
    EXPECT_EQ(glz->FNbGlz, 2);
    EXPECT_FALSE(HasRow(dm->taGlazingsWindow(), glz->FUqName));
    EXPECT_FALSE(HasRow(dm->taGlazingsIsolTrans(), glz->FUqName));
    EXPECT_TRUE(HasRow(dm->taGlazingsCaptor(), glz->FUqName));
    EXPECT_EQ(List().Count(), before + 1);
}

TEST_F(GlazingsDialogTest, SelectionAndNoHandlersOnceTheDialogIsGone)
{
    TGlazing *second = List().Glazing(1);
    {
        // The inner scope destroys the dialog before the post below, and that is what must detach
        // its handlers from the table.
        TfmGlazings dlg;
        dlg.SetSelectedGlazing(second);
        EXPECT_EQ(dlg.SelectedGlazing(), second);
        dlg.bb__Add->click();
        // Closed half edited: the row is dropped.
        dlg.done(QDialog::Accepted);
        // Accepted does not post an unfinished row. The table lives on, so it must be back in
        // browse state for its next user.
        EXPECT_EQ(Table().State(), TDataSetState::dsBrowse);
    }
    // A post after the dialog: none of its handlers runs.
    const int rows = Table().RecordCount();
    const int glazings = List().Count();
    Table().Append();
    // With a dialog alive, Append would have set SrcType to 8.
    EXPECT_TRUE(Table().FieldByName(QStringLiteral("SrcType"))->IsNull());
    Table().FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("zz"));
    Table().Post();
    EXPECT_EQ(Table().RecordCount(), rows + 1);
    // Still 0, and the list has not grown: without the handlers a post makes no glazing.
    EXPECT_EQ(Table().FieldByName(QStringLiteral("ObjRef"))->AsLargeInt(), 0);
    EXPECT_EQ(List().Count(), glazings);
    // The table still stands on the appended row, so this removes that one and restores the old
    // count.
    Table().Delete();
}

} // namespace
