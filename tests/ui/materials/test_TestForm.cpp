// The developers' test form: the construction string through the matrix,
// the Glaser check with its fixed climate, the editor, and the merge of an
// old LCA reference table.

#include "ui/materials/TestForm.h"

#include "EditorTestSupport.h"

#include "support/FakeUserPrompts.h"
#include "support/TestSupport.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"

#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "materials/ConsString.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Runs the developers' form without real dialogs: the fixture supplies the material list, an empty
// open LCA table and a prompt recorder, and each test builds its own form on them. Three tests put
// a construction string into the form, click a button and read the result from the memo or from
// the string itself. The fourth drives the import, which changes the fixture's table directly, so
// the assertions look at that table as well as at the saved file. Dialogs are replaced by
// assigning the form's callbacks, which has to happen before the click.
class TestFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        foil = m.list.add(QStringLiteral("FOIL-1"), 0.2, 1000, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0,
                          0.9, 2000);
        // The order of the fields is part of the fixture: the import test appends its record by
        // position, and the saved file's header is expected to begin with these three names.
        lca.AddField(QStringLiteral("uqId"), TFieldType::ftString, 38);
        lca.AddField(QStringLiteral("Unit"), TFieldType::ftString, 10);
        lca.AddField(QStringLiteral("Category"), TFieldType::ftInteger);
        for (const char *n : {"Name_Fr", "Name_En", "Name_De", "Name_It"})
            lca.AddField(QString::fromLatin1(n), TFieldType::ftString, 255);
        // Gives twelve columns, phase varying fastest: ubp_total, ubp_manuf, ubp_elim, then
        // ced_total and so on.
        for (const char *ind : {"ubp", "ced", "nre", "gwp"})
            for (const char *phase : {"_total", "_manuf", "_elim"})
                lca.AddField(QString::fromLatin1(ind) + QString::fromLatin1(phase), TFieldType::ftFloat);
        lca.Open();
    }
    // The form gets the addresses of the fixture's list and table, so a test sees the form's
    // changes in lca at once. Each test holds the form in a local, which is destroyed before those
    // members.
    std::unique_ptr<TfmTest> Form()
    {
        auto f = std::make_unique<TfmTest>(&m.list, &lca, TPirdCalcOptions());
        return f;
    }

    ScopedLocale locale;
    FakeMaterialAppCore core;
    // Must stay below core, which it takes in its initializer; members are constructed in the
    // order of declaration.
    TScopedHost<IAppTexts> texts{core};
    FakeUserPrompts prompts;
    EditorMaterials m;
    TMaterial *foil = nullptr;
    TMemTable lca;
};

TEST_F(TestFormTest, TheDefaultStringAndTheMatrixOfOneSection)
{
    auto f = Form();
    EXPECT_EQ(
        f->edConstruction->text(),
        QStringLiteral("001[1;0:0.013@170;0.14@11;0.01@145;0.045@279;][0.1;0:0.013@170;0.003@{F9520D13-4D47-"
                       "47BB-9989-C8B080D04FF8};0.137@11;0.01@145;0.045@279;]"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("fmTest"));

    f->edConstruction->setText(QStringLiteral("001[1;0:0.5@BRICK-1;0.25@WOOL-1;]"));
    f->bbMatSectionMatrix->click();
    const QStringList lines = f->Memo1->toPlainText().split(QLatin1Char('\n'));
    // Positions are the running sum of the thicknesses: 0, then 0.5, then 0.5 + 0.25 = 0.75. The
    // only section accounts for the whole 100%.
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"construction thicknesses:", "Layer 0\t0\t0.5\t0.25",
                                            "construction materials:", "Layer 0\t100%\tBRICK-1\tWOOL-1",
                                            "construction positions:", "Layer 0\t0\t0.5\t0.75"}));
    EXPECT_EQ(lines.value(6), QStringLiteral("matrix positions"));
    // The X edges repeat the layer positions. Two X intervals and one Y interval leave a single
    // matrix row with two entries.
    EXPECT_EQ(lines.value(7), QStringLiteral("X:\t0\t0.5\t0.75"));
    EXPECT_EQ(lines.value(8), QStringLiteral("Y:\t0\t1"));
    EXPECT_EQ(lines.value(9), QStringLiteral("1:\t0\t1"));
    // The memo text ends with a newline, so the split yields an empty eleventh element after the
    // ten lines of output.
    EXPECT_EQ(lines.value(10), QString());
    EXPECT_EQ(lines.size(), 11);

    // A string that does not parse: the error is shown, the memo stays.
    f->edConstruction->setText(QStringLiteral("001[1;0:0.5@NOPE;]"));
    f->bbMatSectionMatrix->click();
    EXPECT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_EQ(f->Memo1->toPlainText().split(QLatin1Char('\n')).value(0), lines.value(0));
}

TEST_F(TestFormTest, GlaserWithTheFixedClimateKeepsTheLastSection)
{
    auto f = Form();
    // Only the bracketed section is kept here; the leading "001" occurs once per string and is put
    // in front when the rows are built, so sections can be chained.
    const QString wet = QStringLiteral("[1;0:0.0125@PLASTER-1;0.2@WOOL-1;0.01@FOIL-1;]");
    const QString dry = QStringLiteral("[0.5;0:0.3@BRICK-1;]");
    struct Row {
        QString text;
        const char *first;
    };
    // The last two rows hold the same sections in opposite order and expect opposite verdicts. The
    // result therefore follows the last section; reporting condensation as soon as one section has
    // it would fail the fourth row.
    for (const Row &r : {Row{QStringLiteral("001") + wet, "Le composant a de la condensation"},
                         Row{QStringLiteral("001") + dry, "Le composant est exempt de condensation"},
                         Row{QStringLiteral("001") + dry + wet, "Le composant a de la condensation"},
                         Row{QStringLiteral("001") + wet + dry, "Le composant est exempt de condensation"}}) {
        f->edConstruction->setText(r.text);
        f->bbGlaser->click();
        const QStringList lines = f->Memo1->toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QString::fromLatin1(r.first)) << r.text.toStdString();
        EXPECT_GT(lines.size(), 2);
    }
}

TEST_F(TestFormTest, EditConstructionWritesTheStringBackOnlyOnOk)
{
    auto f = Form();
    f->edConstruction->setText(QStringLiteral("001[1;0:0.5@BRICK-1;]"));
    QString title;
    bool accept = false;
    // The callback captures accept by reference, so the same function acts as Cancel on the first
    // click and as OK on the second.
    f->Edit = [&](const QString &t, TPirdCalcOptions &, TConstructionEditInfo &info) {
        title = t;
        EXPECT_FALSE(info.IsDoor);
        EXPECT_FALSE(info.DisplayKindsChoice);
        EXPECT_EQ(info.Sections.size(), 1);
        // The thickness is changed on both clicks. After the refused one the string must still say
        // 0.5, so edits may reach it only through a true result.
        info.Sections[0].layers[0].Thickness = 0.25;
        return accept;
    };
    f->bbEditConstruction->click();
    EXPECT_EQ(title, QStringLiteral("Test edit construction"));
    EXPECT_EQ(f->edConstruction->text(), QStringLiteral("001[1;0:0.5@BRICK-1;]"));
    accept = true;
    f->bbEditConstruction->click();
    TMatSections back;
    // Parsing the string back checks the thickness as a number, independent of how the form writes
    // it out.
    ASSERT_TRUE(StrToConstruction(&m.list, f->edConstruction->text(), back));
    EXPECT_DOUBLE_EQ(back[0].layers[0].Thickness, 0.25);
    ClearSections(back);
}

TEST_F(TestFormTest, TheCsvImportMergesByGuidAndSavesOnlyWhereTheDeveloperSays)
{
    // Thirteen values for nineteen fields: the three ubp columns get 1, the three ced columns 5,
    // and the nre and gwp columns are given nothing.
    lca.AppendRecord({QStringLiteral("GUID-A"), QStringLiteral("kg"), 3, QStringLiteral("ancien"),
                      QStringLiteral("old"), QStringLiteral("alt"), QStringLiteral("vecchio"), 1, 1, 1, 5, 5,
                      5});
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("old.csv"));
    {
        TMemTable org;
        // The old layout differs from lca: the key is called GUID, there are only French and
        // German names, one value per indicator and no ced.
        org.AddField(QStringLiteral("GUID"), TFieldType::ftString, 38);
        org.AddField(QStringLiteral("Unit"), TFieldType::ftString, 10);
        org.AddField(QStringLiteral("Category"), TFieldType::ftInteger);
        org.AddField(QStringLiteral("name_fr"), TFieldType::ftString, 80);
        org.AddField(QStringLiteral("name_de"), TFieldType::ftString, 80);
        for (const char *n : {"ubp", "nre", "gwp"})
            org.AddField(QString::fromLatin1(n), TFieldType::ftFloat);
        org.Open();
        // Same key as the record already in lca, so this row must update it. The comma and quotes
        // in the name test the CSV quoting on the way in and out.
        org.AppendRecord({QStringLiteral("GUID-A"), QStringLiteral("m2"), 7,
                          QStringLiteral("béton, \"armé\""), QStringLiteral("Beton"), 100.5, 2.5, 0.25});
        org.AppendRecord({QStringLiteral("GUID-B"), QStringLiteral("kg"), 8, QStringLiteral("bois"),
                          QStringLiteral("Holz"), 10, 20, 30});
        ASSERT_TRUE(org.SaveToFile(input, kbmFormatForOldLCA())) << org.LastError().toStdString();
    }
    QFile in(input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray inputBytes = in.readAll();
    // Closed so that the same QFile can be opened again after the import to compare the bytes.
    in.close();

    auto f = Form();
    QString saveCaption;
    QString target;
    f->ChooseOpenFile = [&](const QString &, const QString &, QString &name) {
        name = input;
        return true;
    };
    f->ChooseSaveFile = [&](const QString &filter, const QString &caption, QString &name) {
        EXPECT_EQ(filter, QStringLiteral("*.csv|*.csv"));
        saveCaption = caption;
        // An empty target plays the cancelled save dialog; the second import sets it and goes
        // through.
        if (target.isEmpty())
            return false;
        name = target;
        return true;
    };
    f->bbImportLCA->click();
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    EXPECT_EQ(saveCaption, QStringLiteral("Import LCA from csv"));
    // The merge stays in the table although the save was cancelled: GUID-A is updated in place and
    // GUID-B appended, giving two records instead of three.
    ASSERT_EQ(lca.RecordCount(), 2);
    const TMemRecordRef a = lca.RecordAt(0);
    EXPECT_EQ(a.AsString(QStringLiteral("uqId")), QStringLiteral("GUID-A"));
    EXPECT_EQ(a.AsString(QStringLiteral("Unit")), QStringLiteral("m2"));
    EXPECT_EQ(a.AsInteger(QStringLiteral("Category")), 7);
    EXPECT_EQ(a.AsString(QStringLiteral("Name_Fr")), QString::fromUtf8("béton, \"armé\""));
    EXPECT_EQ(a.AsString(QStringLiteral("Name_De")), QStringLiteral("Beton"));
    // These held "old" and "vecchio" before. Names in languages the old table lacks are emptied,
    // whereas the ced values further down survive.
    EXPECT_TRUE(a.AsString(QStringLiteral("Name_En")).isEmpty());
    EXPECT_TRUE(a.AsString(QStringLiteral("Name_It")).isEmpty());
    // The single old figure goes into both total and manuf, and elim becomes 0. For ubp that means
    // 100.5, 100.5 and 0 where each held 1.
    for (const char *ind : {"ubp", "nre", "gwp"}) {
        const QString n = QString::fromLatin1(ind);
        EXPECT_DOUBLE_EQ(a.AsFloat(n + QStringLiteral("_total")), a.AsFloat(n + QStringLiteral("_manuf")));
        EXPECT_DOUBLE_EQ(a.AsFloat(n + QStringLiteral("_elim")), 0);
    }
    EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("ubp_total")), 100.5);
    EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("gwp_manuf")), 0.25);
    // Fields the old table has no value for stay as they were.
    EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("ced_total")), 5);
    EXPECT_EQ(lca.RecordAt(1).AsString(QStringLiteral("uqId")), QStringLiteral("GUID-B"));

    // Cancelled: nothing written, the input as it was.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), inputBytes);
    in.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    target = dir.filePath(QStringLiteral("merged.csv"));
    // Importing the same file again finds both keys present, so the count stays at two.
    f->bbImportLCA->click();
    EXPECT_EQ(lca.RecordCount(), 2);
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readLine().startsWith("uqId;Unit;Category;"));
    TMemTable back;
    // The reading table copies lca's field definitions, so the saved file is loaded into the same
    // layout it was written from.
    for (int i = 0; i < lca.FieldCount(); ++i)
        back.AddField(lca.Field(i)->Def());
    back.Open();
    ASSERT_TRUE(back.LoadFromFile(target, TdmTormeli::fmtLCA()));
    EXPECT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.RecordAt(0).AsString(QStringLiteral("Name_Fr")), QString::fromUtf8("béton, \"armé\""));
}

} // namespace
