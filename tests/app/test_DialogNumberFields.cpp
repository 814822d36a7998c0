// Every number the user types into the program, found by walking its
// dialogs, the pages of the main window and every grid on them: a field or a
// grid cell refuses, the one way, a text that is no number, an empty one and
// a number below or above its range. It says so with the range, keeps what
// it held, and the project is neither changed nor marked modified; a number
// of its range is taken. No cell that holds a number is typed into with a
// plain text editor. The material editing rows of the material browser do
// the same.

#include "PageWalk.h"
#include "ProgramEnvironment.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PirdOptionsDialog.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"
#include "ui/editing/QuickLCAOptions.h"
#include "ui/editing/TransportEditor.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"

#include "common/MemTable.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// Brings the tab or page holding w forward, as the user does by choosing
// its tab.
void Reveal(QWidget *w, const QWidget *form)
{
    for (QWidget *child = w, *p = w->parentWidget(); p && child != form; child = p, p = p->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(p);
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
}

// Types text over what the field shows and leaves it with Tab.
[[nodiscard]] bool TypeAndLeave(TNumericEdit *edit, const QString &text)
{
    edit->setFocus(Qt::TabFocusReason);
    if (!WaitUntil([edit] { return edit->hasFocus(); }, 5000))
        return false;
    TypeOver(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    // The last field of its window keeps the focus and the typing on Tab:
    // it is left as a click elsewhere leaves it.
    if (edit->hasFocus() && edit->TypingPending())
        edit->clearFocus();
    return true;
}

// A number of the field's range other than the one it shows, whole in a
// whole-number field.
double ValidNumber(const TNumericEdit &edit, double shown)
{
    for (double n : {1.0, 2.0, 0.5, edit.AcceptedLower(), edit.AcceptedUpper()})
        if (std::isfinite(n) && n >= edit.AcceptedLower() && n <= edit.AcceptedUpper() && n != shown &&
            (edit.ValueType() != TNumericEdit::vtInteger || n == std::trunc(n)))
            return n;
    return shown;
}

// What the user types that the field or cell must refuse: a text that is
// no number, none, and the numbers just below and above its range where it
// has bounds.
QStringList Refused(const TNumericEdit &edit)
{
    QStringList refused = {QStringLiteral("12x"), QString()};
    if (const double lower = edit.AcceptedLower(); std::isfinite(lower))
        refused << QString::number(lower - std::max(1.0, std::fabs(lower)), 'g', 17);
    if (const double upper = edit.AcceptedUpper(); std::isfinite(upper))
        refused << QString::number(upper + std::max(1.0, std::fabs(upper)), 'g', 17);
    return refused;
}

// The project as a file would hold it, and whether it is marked modified.
struct TProjectState {
    QByteArray File;
    bool Modified = false;
    bool operator==(const TProjectState &) const = default;
};

TProjectState ProjectState()
{
    // Asked before the file is written: writing it clears the marks.
    const bool modified = dmTormeli->project()->GetModified();
    return {ProjectBytes(), modified};
}

// The user is told that typed was refused, with the range.
void ExpectRefusal(const QStringList &messages, const QString &typed)
{
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    const QStringList lines = messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << messages[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("La valeur « %1 » est refusée.").arg(typed));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Entrez un nombre"))) << lines[1].toStdString();
}

bool SaysRefused(const QStringList &messages)
{
    for (const QString &m : messages)
        if (m.startsWith(QStringLiteral("La valeur « ")))
            return true;
    return false;
}

// Types into a field the texts it must refuse, then a number of its range.
void TypeIntoField(TScriptedMainForm &main, TNumericEdit *edit)
{
    const double scale = edit->ScaleValue() == 0 ? 1 : edit->ScaleValue();
    for (const QString &typed : Refused(*edit)) {
        SCOPED_TRACE(typed.toStdString());
        const QString before = edit->text();
        const double value = edit->Value();
        dmTormeli->project()->ResetModified(false);
        const TProjectState state = ProjectState();
        main.Messages.clear();
        ASSERT_TRUE(TypeAndLeave(edit, typed));
        // The user retypes where the refusal was.
        EXPECT_TRUE(WaitUntil([edit] { return QApplication::focusWidget() == edit; }, 5000))
            << "the focus left the refused field";
        EXPECT_EQ(edit->selectedText(), before) << "the former value is not selected";
        EXPECT_EQ(edit->text(), before);
        EXPECT_DOUBLE_EQ(edit->Value(), value);
        ExpectRefusal(main.Messages, typed);
        EXPECT_TRUE(ProjectState() == state) << "the project changed or is marked modified";
    }
    const double valid = ValidNumber(*edit, edit->Value() * scale);
    main.Messages.clear();
    ASSERT_TRUE(TypeAndLeave(edit, QString::number(valid, 'g', 17)));
    EXPECT_DOUBLE_EQ(edit->Value() * scale, valid);
    EXPECT_FALSE(SaysRefused(main.Messages)) << main.Messages.join(QLatin1Char('\n')).toStdString();
}

// A cell of a grid, found again by its place after the grid was refilled.
struct TCellPlace {
    QAbstractItemView *View;
    int ParentRow; // -1: a row of the top level
    int Row, Column;
    QModelIndex Index() const
    {
        QAbstractItemModel *model = View->model();
        const QModelIndex parent = ParentRow < 0 ? QModelIndex() : model->index(ParentRow, 0);
        return model->index(Row, Column, parent);
    }
};

// Types into a number cell the texts it must refuse, then a number of its
// range; range: the cell's editor, as it opened.
void TypeIntoCell(TScriptedMainForm &main, const TCellPlace &cell, const TNumericEdit &range)
{
    QAbstractItemView &view = *cell.View;
    for (const QString &typed : Refused(range)) {
        SCOPED_TRACE(typed.toStdString());
        const QVariant shown = cell.Index().data(Qt::DisplayRole);
        const double number = CellNumber(view, cell.Index());
        dmTormeli->project()->ResetModified(false);
        const TProjectState state = ProjectState();
        main.Messages.clear();
        ASSERT_TRUE(TypeIntoNumberCell(view, cell.Index(), typed));
        EXPECT_EQ(cell.Index().data(Qt::DisplayRole), shown);
        EXPECT_DOUBLE_EQ(CellNumber(view, cell.Index()), number);
        ExpectRefusal(main.Messages, typed);
        EXPECT_TRUE(ProjectState() == state) << "the project changed or is marked modified";
    }
    const double valid = ValidNumber(range, CellNumber(view, cell.Index()));
    main.Messages.clear();
    ASSERT_TRUE(TypeIntoNumberCell(view, cell.Index(), QString::number(valid, 'g', 17)));
    EXPECT_DOUBLE_EQ(CellNumber(view, cell.Index()), valid);
    EXPECT_FALSE(SaysRefused(main.Messages)) << main.Messages.join(QLatin1Char('\n')).toStdString();
}

// Every cell of the view that the user can type into: of each column the
// first one that takes a number is typed into; none that shows a number
// may open a plain text editor.
void TypeIntoEveryCell(TScriptedMainForm &main, const QString &where, QAbstractItemView &view,
                       QStringList &typedInto)
{
    QAbstractItemModel *model = view.model();
    if (!model || view.editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    QList<TCellPlace> cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append({&view, -1, r, c});
        const QModelIndex parent = model->index(r, 0);
        for (int child = 0; child < model->rowCount(parent); ++child)
            for (int c = 0; c < model->columnCount(parent); ++c)
                cells.append({&view, r, child, c});
    }
    QSet<int> columnsTyped;
    for (const TCellPlace &cell : cells) {
        const QModelIndex index = cell.Index();
        // A cell that holds a control of its own (a list) is not typed into.
        if (!(model->flags(index) & Qt::ItemIsEditable) || columnsTyped.contains(cell.Column) ||
            view.visualRect(index).isEmpty() || view.indexWidget(index))
            continue;
        const QString at =
            QStringLiteral("%1/%2[%3,%4]").arg(where, view.objectName()).arg(cell.Row).arg(cell.Column);
        SCOPED_TRACE(at.toStdString());
        QWidget *editor = OpenCellEditor(view, index);
        if (!editor)
            continue;
        if (auto *number = qobject_cast<TNumericEdit *>(editor)) {
            TNumericEdit range;
            range.SetValueType(number->ValueType());
            range.SetAcceptedRange(number->AcceptedLower(), number->AcceptedUpper());
            ASSERT_TRUE(CloseCellEditor(view, index, Qt::Key_Escape));
            columnsTyped.insert(cell.Column);
            typedInto << at;
            TypeIntoCell(main, cell, range);
            continue;
        }
        double shown = 0;
        const bool holdsNumber =
            qobject_cast<QComboBox *>(editor) == nullptr &&
            TNumericEdit::TryStrToFloatAnySep(index.data(Qt::DisplayRole).toString(), shown);
        ASSERT_TRUE(CloseCellEditor(view, index, Qt::Key_Escape));
        EXPECT_FALSE(holdsNumber) << "a cell holding a number opens a plain text editor";
    }
}

// What a form needs before its numbers can be typed into, as the user does
// it, and what puts it back.
struct TFormSteps {
    std::function<void(QWidget &)> Before, After;
    // Before the grids are typed into.
    std::function<void(QWidget &)> BeforeGrids;
};

void Click(QWidget &form, const char *name)
{
    auto *button = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

const QMap<QString, TFormSteps> &FormSteps()
{
    static const QMap<QString, TFormSteps> steps = {
        // A glazing is typed in once "Ajouter" opened a new row; the row is
        // dropped at the end.
        {QStringLiteral("fmGlazings"),
         {[](QWidget &f) { Click(f, "bb__Add"); }, [](QWidget &f) { Click(f, "bb__Cancel"); }, {}}},
        // The shape factor is typed in after "Autre".
        {QStringLiteral("fm__Predim"), {[](QWidget &f) { Click(f, "rb__FactFormeOther"); }, {}, {}}},
        // A constant indoor temperature and humidity are typed in once
        // chosen, the element's own climate ticked first where the project
        // gives one; the monthly values once chosen in their turn.
        {QStringLiteral("fmPirdOptions"),
         {[](QWidget &f) {
              auto *own = f.findChild<QGroupBox *>(QStringLiteral("gbMInt"));
              if (own && own->isCheckable() && !own->isChecked())
                  own->setChecked(true);
              Click(f, "rgpirdOptTiConst");
              Click(f, "rgpirdOptHriConst");
          },
          {},
          [](QWidget &f) {
              Click(f, "rgpirdOptTiCust__CustomValues");
              Click(f, "rgpirdOptHriCust__CustomValues");
          }}},
        // The legs of a material are typed once it has one.
        {QStringLiteral("fm__TransportEditor"),
         {[](QWidget &f) {
              auto &editor = static_cast<Tfm__TransportEditor &>(f);
              for (int i = 0; i < editor.cbCategs->count() && editor.Materials().isEmpty(); ++i)
                  editor.ChooseCategory(i);
              if (editor.LegCount() == 0)
                  editor.bbAddLeg->click();
          },
          {},
          {}}},
        // A vector is there to be typed into.
        {QStringLiteral("fmEnergyVectors"),
         {[](QWidget &f) {
              auto *grid = f.findChild<QAbstractItemView *>(QStringLiteral("dgVectors"));
              if (grid && grid->model()->rowCount() == 0)
                  Click(f, "bb__Add");
          },
          {},
          {}}},
    };
    return steps;
}

// Types into every number field and every cell of every grid of form that
// the user can reach (its tab chosen). Adds what was typed into to
// typedInto.
void TypeIntoEveryNumber(TScriptedMainForm &main, const QString &name, QWidget &form, QStringList &typedInto)
{
    ASSERT_TRUE(ShowActive(form));
    const TFormSteps steps = FormSteps().value(name);
    if (steps.Before)
        steps.Before(form);
    for (TNumericEdit *edit : form.findChildren<TNumericEdit *>()) {
        Reveal(edit, &form);
        // A cell's editor is typed into as its cell.
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !edit->EditorEnabled() ||
            qobject_cast<QAbstractItemView *>(edit->parentWidget() ? edit->parentWidget()->parentWidget()
                                                                   : nullptr))
            continue;
        const QString field = name + QLatin1Char('/') + edit->objectName();
        SCOPED_TRACE(field.toStdString());
        typedInto << field;
        TypeIntoField(main, edit);
    }
    if (steps.BeforeGrids)
        steps.BeforeGrids(form);
    for (QAbstractItemView *view : form.findChildren<QAbstractItemView *>()) {
        Reveal(view, &form);
        if (view->isVisible() && view->isEnabled())
            TypeIntoEveryCell(main, name, *view, typedInto);
    }
    if (steps.After)
        steps.After(form);
    form.close();
}

// How many report documents the element page's previews have shown.
int PreviewsShown(TScriptedMainForm &form)
{
    auto *preview = form.findChild<TElementReportPreview *>(QStringLiteral("pnItemReport"));
    return preview ? preview->frxPreviewItem->ShownCount() + preview->frxPrevItem->ShownCount() : 0;
}

// Whether a report preview asked for is still to come.
bool PreviewPending(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer().Timer().isActive();
}

} // namespace

TEST(DialogNumberFields, EveryNumberOfTheDialogsRefusesWhatItCannotHoldAndTakesANumberOfItsRange)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    QStringList typedInto;
    for (const TFormCase &c : RegisteredForms()) {
        SCOPED_TRACE(c.Name.toStdString());
        std::unique_ptr<QWidget> form = c.Create(env);
        ASSERT_NE(form, nullptr);
        TypeIntoEveryNumber(main, c.Name, *form, typedInto);
    }
    {
        // The premises of offices, as the pre-dimensioning calculator opens
        // them.
        Tfm__Predim predim;
        predim.Prepare();
        ASSERT_TRUE(predim.mtOuvrages->Locate(QStringLiteral("id"), 3));
        TfrmPredimPremises premises;
        premises.Prepare(*predim.mtLocaux, *predim.mtOuvrages, 3, 100, QStringLiteral("Bureaux"));
        TypeIntoEveryNumber(main, QStringLiteral("frmPredimPremises"), premises, typedInto);
    }
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            // The calculation options of an element, as its page opens them.
            TfmPirdOptions options(&main);
            options.SetOptions(item->calcoptions());
            TypeIntoEveryNumber(main, QStringLiteral("fmPirdOptions"), options, typedInto);
            break;
        }
    // The numbers of the dialogs each kind of user meets first.
    for (const char *field : {"fmMaterialSearch/seMu",
                              "fmMaterialSearch/seLambda",
                              "fmMaterialSearch/seThickMin",
                              "fmEditMaterials/enSectArea",
                              "fmEditConstructionLayerOptions/enFastLambda",
                              "fmLCACodes/enManufValue_GWP",
                              "frmPredimPremises/edtBuro10",
                              "fmGlazings/deU",
                              "fmGlazings/deNbGlz",
                              "fm__Predim/enFactForme",
                              "fmMeteoNew/enLatitude",
                              "fmMeteoNew/enAltitude",
                              "fmPirdOptions/enTIConst",
                              "fmPirdOptions/enHRiConst",
                              "fmFrameCalculator/C1",
                              "frmPredimPremises/gdLocaux[0,1]",
                              "fmPirdOptions/ta__Interior[0,2]",
                              "fmPirdOptions/ta__Interior[0,3]",
                              "fmEnergyVectors/dgVectors[0,2]",
                              "fmEnergyVectors/dgVectors[0,3]",
                              "fm__TransportEditor/gdTransports[0,1]",
                              "fm__TransportEditor/gdTransports[0,2]"})
        EXPECT_TRUE(typedInto.contains(QString::fromLatin1(field)))
            << field << "\n"
            << typedInto.join(QLatin1Char(' ')).toStdString();
    QApplication::setActiveWindow(&main);
}

// The pages of the main window, node by node of the project tree and tab by
// tab, with building physics and LCA shown together: every number field and
// every grid cell that takes a number.
TEST(DialogNumberFields, EveryNumberOfTheMainWindowsPagesRefusesWhatItCannotHold)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    // Typed into as the user types: in the main window in front, whichever
    // window an earlier test left active.
    ASSERT_TRUE(ShowActive(main));
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    main.UpdateFormData();
    QStringList typedInto;
    QSet<QObject *> done;
    // Every number field and grid of a page in sight, once.
    const auto typeIntoPage = [&](QWidget &page, const QString &at) {
        for (TNumericEdit *edit : page.findChildren<TNumericEdit *>()) {
            if (done.contains(edit) || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
                !edit->EditorEnabled())
                continue;
            done.insert(edit);
            const QString field = at + QLatin1Char('/') + edit->objectName();
            SCOPED_TRACE(field.toStdString());
            typedInto << edit->objectName();
            TypeIntoField(main, edit);
        }
        for (QAbstractItemView *view : page.findChildren<QAbstractItemView *>())
            if (!done.contains(view) && view->isVisible() && view->isEnabled()) {
                done.insert(view);
                QStringList cells;
                TypeIntoEveryCell(main, at, *view, cells);
                for (const QString &cell : cells)
                    typedInto << view->objectName() + cell.mid(cell.lastIndexOf(QLatin1Char('[')));
            }
    };
    TProjectTree &tree = *main.vtProject;
    tree.expandAll();
    for (const QModelIndex &node : TreeNodes(tree)) {
        const QString where = node.data().toString();
        SCOPED_TRACE(where.toStdString());
        const int shown = PreviewsShown(main);
        tree.FocusNode(node);
        const bool element = main.ActiveInfoSheet() == main.tsItem;
        ASSERT_TRUE(WaitUntil(
            [&] { return (!element || PreviewsShown(main) > shown) && !PreviewPending(main); }, 10000));
        ForEachTab(*main.pcInfo->currentWidget(), where, typeIntoPage);
    }
    // The quick calculation's numbers, once it is chosen under a norm that
    // offers it.
    main.me__NormChangeClick(int(TLCANorm::cnMinergieEco));
    main.ac__PirdOptionsLCA->trigger();
    TLCAOptionsTab &options = *EditingPages(main).LCATab;
    ASSERT_TRUE(options.rg__QuickCalc->isVisible());
    options.rg__QuickCalc->Button(1)->click();
    ASSERT_TRUE(dmTormeli->project()->LCACalcOpts.useQuickCalc);
    main.ac__PirdOptionsLCA->trigger();
    ASSERT_TRUE(WaitUntil([&options] { return options.tsLCAQuick->isVisible(); }, 5000));
    ForEachTab(*main.pcInfo->currentWidget(), QStringLiteral("quick"), typeIntoPage);
    // The numbers each kind of user meets first.
    for (const char *field :
         {"edItemArea", "edBLS", "edConsoHeating", "gdAffectations[1,2]", "enLCAQuickintWallAvgHeight"})
        EXPECT_TRUE(typedInto.contains(QString::fromLatin1(field)))
            << field << "\n"
            << typedInto.join(QLatin1Char(' ')).toStdString();
    env.OpenSample();
}

// The number rows of a material being edited take a number of their range
// and refuse the rest with the range, the value from before the typing
// kept.
TEST(DialogNumberFields, TheNumberRowsOfAMaterialBeingEditedRefuseWhatTheyCannotHold)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(main, 0));
    TfmMaterialSearch form(&main);
    form.PrepareShowMaterialsDatabase();
    ASSERT_TRUE(ShowActive(form));
    Click(form, "bbMat__Add");
    ASSERT_TRUE(form.Editing());
    TMaterialInspector &inspector = *form.Inspector();
    TInspectorModel &rows = inspector.Model();
    // Types text into a row's editor, then moves on to the name row, which
    // stores what the row took.
    const auto type = [&](const char *row, const QString &text) {
        const QModelIndex index = rows.IndexOfDataName(QString::fromLatin1(row));
        auto *edit = qobject_cast<TNumericEdit *>(OpenCellEditor(inspector, index));
        ASSERT_NE(edit, nullptr) << row;
        TypeOver(edit, text);
        inspector.setCurrentIndex(rows.IndexOfDataName(QStringLiteral("display")));
    };
    const struct {
        const char *row, *typed;
        double stored;     // -1: what it held before
        const char *range; // said when refused
    } cases[] = {
        {"Conductivity", "0,036", 0.036, nullptr},
        {"Conductivity", "12x", -1, "Entrez un nombre de 0.001 à 500."},
        {"Conductivity", "", -1, "Entrez un nombre de 0.001 à 500."},
        {"Conductivity", "-1", -1, "Entrez un nombre de 0.001 à 500."},
        {"Density", "30", 30, nullptr},
        {"Density", "abc", -1, "Entrez un nombre de 0 à 25000."},
        {"Emissivity", "0.9", 0.9, nullptr},
        {"Emissivity", "2", -1, "Entrez un nombre de 0 à 1."},
        {"FixedThicknessMM", "", -1, "Entrez un nombre de 0 à 5000."},
        {"FixedThicknessMM", "120", 120, nullptr},
        {"LCAManufView", "-0.5", -0.5, nullptr},
        {"LCAManufView", "x", -1, "Entrez un nombre."},
    };
    const QMap<QString, double *> fields = {
        {QStringLiteral("Conductivity"), &form.EditData().Conductivity},
        {QStringLiteral("Density"), &form.EditData().Density},
        {QStringLiteral("Emissivity"), &form.EditData().Emissivity},
        {QStringLiteral("FixedThicknessMM"), &form.EditData().FixedThicknessMM},
        {QStringLiteral("LCAManufView"), &form.EditData().LCAManufView[IndPosFirst]},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.typed);
        double *stored = fields.value(QString::fromLatin1(c.row));
        const double before = *stored;
        main.Messages.clear();
        type(c.row, QString::fromUtf8(c.typed));
        if (c.range) {
            EXPECT_DOUBLE_EQ(*stored, before);
            ASSERT_EQ(main.Messages.size(), 1);
            EXPECT_EQ(main.Messages[0],
                      QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromUtf8(c.typed)) +
                          QString::fromUtf8(c.range));
        } else {
            EXPECT_DOUBLE_EQ(*stored, c.stored);
            EXPECT_TRUE(main.Messages.isEmpty()) << main.Messages.join(QLatin1Char('\n')).toStdString();
        }
    }
    form.CancelEdit();
    form.reject();
    QApplication::setActiveWindow(&main);
}
