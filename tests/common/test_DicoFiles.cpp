/*
 * Checks that dictionaries load from .kbm and .dat files, that a saved .kbm matches its source,
 * and that TTranslater picks the right text from the loaded rows. Each test loads into its own
 * TMemTable, then reads its fields, moves to a row by ident with Locate, or passes the table to a
 * translator. A .kbm file brings its own field definitions, while LoadMeDico sets up a fixed list
 * and reports problems through a callback. The translator takes a pointer to the table, so the
 * table is declared first and outlives it.
 */
#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QString Fixture(const char *name)
{
    return TestDataPath(QStringLiteral("dico/") + QLatin1String(name));
}

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    // An unreadable file gives the same empty result as an empty one, so the round-trip test
    // asserts the load and the save before it compares contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DicoFiles, DicoKbmRoundTripsByteForByte)
{
    // The shipped dictionary and a fixture with an index definition, null
    // and empty texts, escapes, quotes and a rich-text row.
    const QString files[] = {Fixture("dico.kbm"), AppDataPath("dico.kbm")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TMemTable dico;
        ASSERT_TRUE(LoadDicoKbm(dico, file)) << dico.LastError().toStdString();
        // Both passes write to this one path, so the second save must fully replace the first;
        // leftover bytes would show in the comparison.
        const QString out = dir.filePath(QStringLiteral("dico.kbm"));
        ASSERT_TRUE(SaveDicoKbm(dico, out));
        EXPECT_EQ(ReadAll(out), ReadAll(file));
    }
}

TEST(DicoFiles, DicoKbmFieldsAndValuesComeFromTheFile)
{
    TMemTable dico;
    DefineLCADicoFields(dico); // replaced by the file's definition
    ASSERT_TRUE(LoadDicoKbm(dico, Fixture("dico.kbm")));
    ASSERT_EQ(dico.FieldCount(), 8);
    EXPECT_EQ(dico.Field(1)->FieldName(), QStringLiteral("maj"));
    EXPECT_EQ(dico.Field(1)->DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(dico.Field(3)->DataType(), TFieldType::ftBoolean);
    // Must be an ASSERT: first() on an empty list is invalid, so the test has to stop here if the
    // index definition was not read.
    ASSERT_EQ(dico.IndexDefs().size(), 1);
    EXPECT_TRUE(dico.IndexDefs().first().CaseInsensitive);
    EXPECT_EQ(dico.RecordCount(), 5);

    // Locate makes the found row current and the FieldByName reads below take their values from
    // it, so each group of checks must stay behind its own Locate.
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("manual_multi"), loCaseInsensitive));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), QStringLiteral("Ligne 1\r\nLigne 2"));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt2"))->AsString(), QStringLiteral("100% sûr, \"vraiment\""));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("maj"))->AsDateTime(),
              QDateTime(QDate(2023, 6, 5), QTime(8, 0, 1), Qt::UTC));
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("Altitude")));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt1"))->AsString(), QStringLiteral("Höhe"));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("maj"))->AsDateTime().time(), QTime(0, 0));
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("manual_Rich")));
    EXPECT_TRUE(dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean());
}

TEST(DicoFiles, IncompleteOrMissingDicoKbmDoesNotLoad)
{
    TMemTable dico;
    // The failed loads share one table and only their return values are checked; what a failed
    // load leaves in the table is not fixed here.
    EXPECT_FALSE(LoadDicoKbm(dico, Fixture("dico_truncated.kbm")));
    EXPECT_FALSE(LoadDicoKbm(dico, Fixture("no_such_dico.kbm")));
    EXPECT_FALSE(LoadDicoKbm(dico, Fixture("meDico.dat"))); // no definition section
    EXPECT_EQ(rsDicoNotLoaded, QStringLiteral("dico not loaded"));
}

TEST(DicoFiles, DicoWithoutRichTextFieldTranslatesAsPlainText)
{
    TMemTable dico;
    ASSERT_TRUE(LoadDicoKbm(dico, Fixture("dico_noRTF.kbm")));
    EXPECT_EQ(dico.FindField(QStringLiteral("isRTF")), nullptr);
    // Language 1 reads txt1, the German text here.
    TTranslater tr(&dico, 1, false);
    tr.Langsdef() = MainLangsdef();
    // Starts as true so that the false expected below can only come from Translate writing to it.
    bool isRTF = true;
    EXPECT_EQ(tr.Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("x"), isRTF),
              QStringLiteral("Speichern"));
    EXPECT_FALSE(isRTF);
    EXPECT_FALSE(tr.IsCurrentRecordIsRTF());
}

TEST(DicoFiles, MeDicoLoadsAsAnsiWithFixedFields)
{
    TMemTable dico;
    QStringList errors;
    ASSERT_TRUE(LoadMeDico(dico, Fixture("meDico.dat"), [&](const QString &e) { errors << e; }));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(dico.FieldCount(), 8);
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt2"))->Size(), 600);
    // In this format maj stays text, whereas the .kbm fixture defines it as a date and time.
    EXPECT_EQ(dico.FieldByName(QStringLiteral("maj"))->DataType(), TFieldType::ftString);
    EXPECT_EQ(dico.RecordCount(), 3);

    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("LCAUnit")));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), QStringLiteral("Unité fonctionnelle"));
    EXPECT_FALSE(dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean()); // "true" is not "True"
    EXPECT_TRUE(dico.FieldByName(QStringLiteral("txt1"))->IsNull());
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("LCAPercent")));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), QStringLiteral("100% énergie\r\ngrise"));

    TTranslater lca(&dico, 1, false);
    lca.Langsdef() = LCALangsdef();
    EXPECT_EQ(lca.TranslateNotManual(QStringLiteral("LCACalcError"), QStringLiteral("Erreur")),
              QStringLiteral("Berechnungsfehler"));
    // The row exists but its txt1 is null, as checked above, so the answer is the ident with a
    // language tag and not the default text passed in.
    EXPECT_EQ(lca.TranslateNotManual(QStringLiteral("LCAUnit"), QStringLiteral("Unité")),
              QStringLiteral("LCAUnit[ger]"));
}

TEST(DicoFiles, MissingMeDicoIsReportedAndLeavesTheDictionaryEmpty)
{
    TMemTable dico;
    QStringList errors;
    EXPECT_FALSE(LoadMeDico(dico, Fixture("missing.dat"), [&](const QString &e) { errors << e; }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("File missing")});
    // The fields are defined even when the file is missing, so a translator can still search the
    // empty table.
    EXPECT_EQ(dico.FieldCount(), 8);
    EXPECT_EQ(dico.RecordCount(), 0);
    // Every translation then gives its default text.
    TTranslater lca(&dico, 0, false);
    EXPECT_EQ(lca.Translate(QStringLiteral("LCACalcError"), QStringLiteral("Erreur de calcul"),
                            QStringLiteral("x")),
              QStringLiteral("Erreur de calcul"));
}
