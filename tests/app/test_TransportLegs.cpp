// The transport editor as the Tools menu opens it over the sample project:
// a leg's distance typed with decimals into its cell is refused as a whole
// number field refuses it, with the range of whole kilometres, and the leg
// keeps its distance; a whole number is taken.

#include "ProgramEnvironment.h"
#include "TransportEditing.h"

#include "ui/editing/TransportEditor.h"

#include "common/widgets/FieldRanges.h"
#include "common/widgets/NumericEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

struct TTyped {
    QString Shown;
    qint64 Stored = -1;
};

// Types text into the distance cell of a leg as a user does: the cell's
// editor opened, the keys typed, Enter pressed.
TTyped TypeDistance(Tfm__TransportEditor &editor, int row, const QString &text)
{
    QTableWidget *grid = editor.gdTransports;
    QTableWidgetItem *cell = grid->item(row, 1);
    if (!cell)
        return {};
    grid->setCurrentItem(cell);
    grid->editItem(cell);
    QLineEdit *box = nullptr;
    if (!QTest::qWaitFor(
            [&box, grid] {
                box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                return box != nullptr && box->parentWidget() == grid->viewport();
            },
            10000))
        return {};
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    // The view deletes its editor once the value is committed.
    const QPointer<QLineEdit> editorBox(box);
    EXPECT_TRUE(QTest::qWaitFor([editorBox] { return !editorBox || !editorBox->isVisible(); }, 10000))
        << "the cell's editor stays open after Enter";
    return {grid->item(row, 1)->text(), editor.mt__Utr.RecordAt(row).AsInteger(QStringLiteral("Distance"))};
}

} // namespace

TEST(TransportLegs, ADecimalDistanceIsRefusedInWholeKilometres)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    ASSERT_TRUE(OpenSampleForTransports(env));
    TScriptedMainForm &form = env.Form();
    form.Messages.clear();

    bool seen = false;
    TTyped decimal, whole;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<Tfm__TransportEditor *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = true;
        QApplication::setActiveWindow(editor);
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        const int row = AddLeg(*editor);
        decimal = TypeDistance(*editor, row, QStringLiteral("12,5"));
        whole = TypeDistance(*editor, row, QStringLiteral("12"));
        // Cancel, and yes, close without keeping the legs.
        form.Answers = {mrYes};
        editor->bb__Cancel->click();
        if (editor->isVisible())
            editor->done(QDialog::Rejected);
    });
    form.ac__TransportEditor->trigger();
    form.Answers.clear();
    ASSERT_TRUE(seen);

    // The new leg's 30 km stay, and the user is told why.
    EXPECT_EQ(decimal.Stored, 30);
    EXPECT_EQ(decimal.Shown, QStringLiteral("30"));
    ASSERT_FALSE(form.Messages.isEmpty());
    const TFieldRange km = FieldRange(TFieldKind::Distance);
    EXPECT_EQ(form.Messages[0],
              TNumericEdit::RefusalMessage(QStringLiteral("12,5"), km.Lower, km.Upper, true));
    EXPECT_EQ(whole.Stored, 12);
    EXPECT_EQ(whole.Shown, QStringLiteral("12"));
}
