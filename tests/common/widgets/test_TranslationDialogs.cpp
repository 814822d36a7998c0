/*
 * Operates the dictionary editor and its row editor as a user would, over a small in-memory table,
 * and then checks the table. The fixture fills three dated rows and answers questions from a
 * script, so no message box waits for input. A call that opens a modal dialog blocks until it
 * closes; the tests therefore call WhenModal first, and its timer works the dialog from inside.
 * Most steps depend on the current row, which after opening is the newest one.
 */
#include "support/FakeUserPrompts.h"

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/TranslationDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

struct CollectedMessages {
    QStringList Texts;
};

// Runs Action on the next modal dialog of class T once it is open.
template <class T> void WhenModal(std::function<void(T *)> Action)
{
    // The timer fires in the event loop of the modal dialog, so this must be called before the
    // blocking call. It looks every 10 ms and gives up on the 201st miss, after about two seconds,
    // without running Action; a test that relies on Action should record that it ran.
    auto *timer = new QTimer;
    // Shared because the function returns at once while the counter must live on with the
    // connected lambda, whose own copies are const.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, Action] {
        // A modal window of another class counts as a miss and is left alone.
        if (auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before Action runs, which may start an event loop of its own; a live timer
            // could then fire again and repeat Action. deleteLater is needed because the timer is
            // still emitting its signal.
            timer->stop();
            timer->deleteLater();
            Action(dlg);
        } else if (++*tries > 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// A dictionary of known rows, the translator over it, scripted answers
// and collected messages.
class TranslationDialogsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DefineDicoFields(Dico);
        Tr = std::make_unique<TTranslater>(&Dico, 0, false);
        Tr->Langsdef() = MainLangsdef();
        // Empties the table once the translator exists, so that the counts in the tests start from
        // exactly the three rows below.
        Dico.EmptyTable();
        // The dates rise row by row, so newest first means manual_Rec, la__Open, la__Save.
        const QDateTime t0(QDate(2024, 1, 1), QTime(8, 0));
        Row(QStringLiteral("la__Save"), t0.addDays(1), QStringLiteral("fmMain"),
            QStringLiteral("Enregistrer"), QStringLiteral("Speichern"));
        Row(QStringLiteral("la__Open"), t0.addDays(2), QStringLiteral("fmMain"), QStringLiteral("Ouvrir"),
            QStringLiteral("Öffnen"));
        Row(QStringLiteral("manual_Rec"), t0.addDays(3), QStringLiteral("fmData"), QStringLiteral("Données"),
            QStringLiteral("ENREGISTRUNG"));
        // Information notices are collected and confirmed. Any other prompt is recorded in Asked
        // and uses up one entry of Answers.
        Prompts.Answer = [this](const FakeUserPrompts::TPrompt &prompt) -> int {
            if (prompt.DlgType == mtInformation) {
                Messages.Texts << prompt.Text;
                return mrOk;
            }
            Asked << prompt.Text;
            // When the script has run out the answer is No, so an unplanned question cannot
            // confirm a deletion.
            switch (Answers.isEmpty() ? QMessageBox::No : Answers.takeFirst()) {
            case QMessageBox::Yes:
                return mrYes;
            case QMessageBox::Cancel:
                return mrCancel;
            default:
                return mrNo;
            }
        };
    }

    void Row(const QString &ident, const QVariant &maj, const QString &info, const QString &fr,
             const QString &de = QString(), bool rtf = false)
    {
        // The values follow the order of the table's fields: fr goes to txt0, de to txt1, and the
        // last two languages stay empty.
        Dico.AppendRecord({ident, maj, info, rtf, fr, de, QString(), QString()});
    }
    QString Text(const QString &ident, const QString &field)
    {
        // A QVariant without a value turns into an empty string here; a test that must tell the
        // two apart calls Lookup itself, as the maj check does.
        const QVariant v = Dico.Lookup(QStringLiteral("ident"), ident, field);
        return v.toString();
    }
    // Finds the button by object name at any depth. A missing button ends only this helper, not
    // the test. click() does nothing on a disabled button.
    static void Click(QWidget *parent, const char *name)
    {
        auto *b = parent->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    TMemTable Dico;
    std::unique_ptr<TTranslater> Tr;
    QList<QMessageBox::StandardButton> Answers;
    QStringList Asked;
    CollectedMessages Messages;
    // Declared last and so destroyed first, before the lists that its answer callback fills.
    FakeUserPrompts Prompts;
};

TEST_F(TranslationDialogsTest, OpensSortedNewestFirstAndStampsEveryPost)
{
    {
        TfmTranslate dlg;
        dlg.SetTranslater(Tr.get());
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Translation form"));
        ASSERT_EQ(dlg.Grid()->model()->rowCount(), 3);
        EXPECT_EQ(dlg.Grid()->model()->index(0, 0).data().toString(), QStringLiteral("manual_Rec"));
        // Italian is field 7 of the record as Row() fills it but section 6 of the grid, so grid
        // columns and table fields must not share numbers.
        EXPECT_EQ(dlg.Grid()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Italien"));
        EXPECT_EQ(Dico.RecNo(), 1);

        // One second of slack allows for a stamp stored without milliseconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ASSERT_TRUE(Dico.Locate(QStringLiteral("ident"), QStringLiteral("la__Save")));
        // The edit goes straight to the table, past the dialog's buttons. The row was dated
        // January 2024, so the check passes only if the post itself renewed maj.
        Dico.Edit();
        Dico.FieldByName(QStringLiteral("txt2"))->SetAsString(QStringLiteral("Save"));
        Dico.Post();
        EXPECT_GE(Dico.Lookup(QStringLiteral("ident"), QStringLiteral("la__Save"), QStringLiteral("maj"))
                      .toDateTime(),
                  before);
        dlg.CloseAndUpdate();
    }
    // Closed, the dialog leaves the dictionary's own post handling.
    EXPECT_FALSE(bool(Dico.BeforePost()));
}

TEST_F(TranslationDialogsTest, FilterAppliesAfterTheDelayOverIdentAndTexts)
{
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    EXPECT_EQ(dlg.FilterDelayMs(), 350);
    dlg.FilterBox()->setText(QStringLiteral("  Enreg "));
    // No event loop has run since setText, so the delay cannot have ended and the count is
    // unchanged.
    EXPECT_EQ(Dico.RecordCount(), 3);
    // The blanks are trimmed and case is ignored: "Enreg" is found in the French "Enregistrer" and
    // in the German "ENREGISTRUNG", which makes two rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dico.RecordCount() == 2; }, 2000));
    EXPECT_EQ(dlg.Grid()->model()->rowCount(), 2);
    dlg.FilterBox()->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dico.RecordCount() == 3; }, 2000));
    // Pattern characters in the box are plain text.
    dlg.FilterBox()->setText(QStringLiteral("O'*"));
    // Filters at once instead of waiting for the delay.
    dlg.ApplyFilter();
    EXPECT_EQ(Dico.RecordCount(), 0);
    dlg.CloseAndUpdate();
    EXPECT_FALSE(Dico.Filtered());
}

TEST_F(TranslationDialogsTest, DeletesAdjacentFullDuplicatesOnly)
{
    // These two differ only in the info column and still count as duplicates, so that column takes
    // no part in the comparison.
    Row(QStringLiteral("a"), {}, QStringLiteral("one"), QStringLiteral("x"));
    Row(QStringLiteral("a"), {}, QStringLiteral("two"), QStringLiteral("x"));
    // Joined into one text these two rows would look the same.
    Row(QStringLiteral("b"), {}, QString(), QStringLiteral("cd"));
    Row(QStringLiteral("bc"), {}, QString(), QStringLiteral("d"));
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    // Only neighbours are compared, so sorting by ident has to bring equal rows together first.
    dlg.SortOnColumn(0);

    // A refusal must leave the seven rows, three from the fixture and four from here, and show no
    // result message.
    Answers = {QMessageBox::No};
    dlg.DeleteDuplicates();
    EXPECT_EQ(Dico.RecordCount(), 7);
    EXPECT_TRUE(Messages.Texts.isEmpty());

    Answers = {QMessageBox::Yes};
    Click(&dlg, "tbDelDuplicates");
    EXPECT_EQ(Asked.last(), QStringLiteral("Are you sure that you want to delete all duplicates ?"));
    EXPECT_EQ(Messages.Texts, QStringList{QStringLiteral("deleted : 1")});
    EXPECT_EQ(Dico.RecordCount(), 6);
    EXPECT_EQ(Dico.RecNo(), 1);
    EXPECT_TRUE(Dico.Locate(QStringLiteral("ident"), QStringLiteral("a")));
    EXPECT_TRUE(Dico.Locate(QStringLiteral("ident"), QStringLiteral("bc")));
}

TEST_F(TranslationDialogsTest, FindNextDuplicateComparesIdentsIgnoringCase)
{
    Row(QStringLiteral("LA__OPEN"), {}, QStringLiteral("copie"), QStringLiteral("Ouvrir"));
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    // Sorted by ident the rows are the two spellings of la__open, then la__Save and manual_Rec.
    dlg.SortOnColumn(0);
    Dico.First();
    dlg.FindNextDuplicate();
    // The walk stops on the second row of the pair. Which spelling that is does not matter, so the
    // next check lowers the case.
    EXPECT_EQ(Dico.RecNo(), 2);
    EXPECT_EQ(Dico.FieldByName(QStringLiteral("ident"))->AsString().toLower(), QStringLiteral("la__open"));
    // From there on no other pair: the walk ends on the last row.
    Dico.SetRecNo(3);
    dlg.FindNextDuplicate();
    EXPECT_EQ(Dico.RecNo(), Dico.RecordCount());
}

TEST_F(TranslationDialogsTest, AddThenCancelLeavesNoRow)
{
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    bool opened = false;
    // The draft typed here must vanish with Cancel, and the table must be back in browse state
    // with no insert pending.
    WhenModal<TfmTransEditText>([&](TfmTransEditText *ed) {
        opened = true;
        ed->Editor(0)->setPlainText(QStringLiteral("brouillon"));
        Click(ed, "btCancel");
    });
    Click(&dlg, "tbAdd");
    EXPECT_TRUE(opened);
    EXPECT_EQ(Dico.TotalRecordCount(), 3);
    EXPECT_EQ(Dico.State(), TDataSetState::dsBrowse);
}

TEST_F(TranslationDialogsTest, AddThenOkPostsAStampedRow)
{
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    WhenModal<TfmTransEditText>([&](TfmTransEditText *ed) {
        // Four languages, so the numbered widgets run from 0 to 3 and paTxt3 is the last panel.
        EXPECT_EQ(ed->LangCount(), 4);
        EXPECT_NE(ed->findChild<QWidget *>(QStringLiteral("paTxt3")), nullptr);
        EXPECT_NE(ed->findChild<QPlainTextEdit *>(QStringLiteral("meTxt1")), nullptr);
        EXPECT_FALSE(ed->IdentEdit()->isEnabled());
        // The ident is locked until this box is ticked.
        ed->IdentCheck()->setChecked(true);
        EXPECT_TRUE(ed->IdentEdit()->isEnabled());
        ed->IdentEdit()->setText(QStringLiteral("la__New"));
        ed->Editor(0)->setPlainText(QStringLiteral("Nouveau"));
        ed->Editor(1)->setPlainText(QStringLiteral("Neu"));
        Click(ed, "btOk");
    });
    dlg.AddRow();
    EXPECT_EQ(Dico.TotalRecordCount(), 4);
    EXPECT_EQ(Text(QStringLiteral("la__New"), QStringLiteral("txt1")), QStringLiteral("Neu"));
    // Nobody typed a date in the editor, so a valid maj comes from the stamp made on posting.
    EXPECT_TRUE(
        Dico.Lookup(QStringLiteral("ident"), QStringLiteral("la__New"), QStringLiteral("maj")).isValid());
}

TEST_F(TranslationDialogsTest, RichTextRowIsEditedAsItsSource)
{
    const QString fr = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bonjour\\par}");
    Row(QStringLiteral("rtf_Hello"), {}, QString(), fr, QStringLiteral("{\\rtf1\\ansi\\f0 Hallo\\par}"),
        true);
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    // Makes the new row current, since tbEdit opens whichever row that is.
    ASSERT_TRUE(Dico.Locate(QStringLiteral("ident"), QStringLiteral("rtf_Hello")));
    WhenModal<TfmTransEditText>([&](TfmTransEditText *ed) {
        EXPECT_TRUE(ed->IsRTF);
        // A rich text row uses editors named reTxt, a plain one meTxt, as in the test above.
        EXPECT_EQ(ed->Editor(0)->objectName(), QStringLiteral("reTxt0"));
        EXPECT_EQ(ed->Editor(0)->toPlainText(), fr);
        // The German text emptied, its document shell left in place.
        ed->Editor(1)->setPlainText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\par }"));
        Click(ed, "btOk");
    });
    Click(&dlg, "tbEdit");
    EXPECT_EQ(Text(QStringLiteral("rtf_Hello"), QStringLiteral("txt0")), fr);
    EXPECT_TRUE(Text(QStringLiteral("rtf_Hello"), QStringLiteral("txt1")).isEmpty());
}

TEST_F(TranslationDialogsTest, DeleteAsksFirst)
{
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    dlg.show();
    Answers = {QMessageBox::No};
    // No row was chosen, so this concerns the first one, manual_Rec, the newest.
    Click(&dlg, "tbDelete");
    EXPECT_EQ(Asked.last(), QStringLiteral("Do you really want to delete this translation ?"));
    EXPECT_EQ(Dico.RecordCount(), 3);
    Answers = {QMessageBox::Yes};
    Click(&dlg, "tbDelete");
    EXPECT_EQ(Dico.RecordCount(), 2);
    EXPECT_FALSE(Dico.Locate(QStringLiteral("ident"), QStringLiteral("manual_Rec")));
}

TEST_F(TranslationDialogsTest, PostitSurvivesReopeningAndReachesTheRowEditor)
{
    {
        TfmTranslate dlg;
        dlg.SetTranslater(Tr.get());
        dlg.show();
        Click(&dlg, "tbPostit");
        EXPECT_TRUE(dlg.Postit()->isVisible());
        EXPECT_TRUE(dlg.Postit()->toPlainText().startsWith(QStringLiteral("manual_Rec:\nfr:\nDonnées")));
        dlg.CloseAndUpdate();
    }
    // A new dialog object over the same translator: the note must have outlived the first one.
    TfmTranslate again;
    again.SetTranslater(Tr.get());
    again.show();
    EXPECT_TRUE(again.Postit()->toPlainText().contains(QStringLiteral("manual_Rec:")));
    QString inEditor;
    WhenModal<TfmTransEditText>([&](TfmTransEditText *ed) {
        // If the note is missing, inEditor stays empty and the check after the call fails.
        if (auto *p = ed->findChild<QTextEdit *>(QStringLiteral("rePostit")))
            inEditor = p->toPlainText();
        Click(ed, "btCancel");
    });
    again.EditCurrentRow();
    EXPECT_TRUE(inEditor.contains(QStringLiteral("Données")));
    // Empties the note before closing so that its text is not kept for a later dialog.
    again.Postit()->clear();
    again.CloseAndUpdate();
}

TEST_F(TranslationDialogsTest, ClosingAsksToSaveWhenItCan)
{
    int saved = 0;
    TfmTranslate dlg;
    dlg.SetTranslater(Tr.get());
    // Given before show(), so that the save button is visible and closing asks its question.
    dlg.SetSaveDico([&] { ++saved; });
    dlg.show();
    EXPECT_TRUE(dlg.findChild<QToolButton *>(QStringLiteral("tbSave"))->isVisible());
    Answers = {QMessageBox::Cancel};
    // Cancel must keep the dialog open and save nothing; the final count of 1 belongs to the Yes
    // that follows.
    dlg.CloseAndUpdate();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Asked.last(), QStringLiteral("Would you like to save the dico ?"));
    Answers = {QMessageBox::Yes};
    dlg.CloseAndUpdate();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(saved, 1);
}

TEST_F(TranslationDialogsTest, TranslatorOpensTheDialogThroughItsHook)
{
    // Must come before EditTranslations, which opens the dialog through what is installed here.
    InstallTranslationEditor();
    bool opened = false;
    WhenModal<TfmTranslate>([&](TfmTranslate *dlg) {
        // Compares pointers: the dialog must work on this very translator, not just on an equal
        // one.
        opened = dlg->Translater() == Tr.get();
        dlg->CloseAndUpdate();
    });
    Tr->EditTranslations();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(bool(Dico.BeforePost()));
}

} // namespace
