/*
 * Checks the translator that keeps its texts in a dictionary table, one row per ident with a text
 * field per language. Asking for a text looks up the ident, adds a missing row with the French
 * default, and returns the text of the active language or a marker built from ident and language
 * code. Most tests use a fixture whose table has been emptied, then inspect the rows left by the
 * calls. The later ones walk the children of a module object, first with tables and then with an
 * extension that handles an object itself.
 */
#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"

#include <QObject>

#include <gtest/gtest.h>

namespace
{

// A fixed time, so the date stored in a new row can be compared exactly.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// An empty program dictionary with a translator over it; the standard
// dialog rows are removed so each test sees only its own rows.
struct Fixture {
    // Declared before the translator, which holds a pointer to it; members are destroyed in
    // reverse order, so the table outlives its user.
    TMemTable Dico;
    std::unique_ptr<TTranslater> Tr;

    explicit Fixture(int lang, bool overrideValues = false)
    {
        // The fields must exist before the translator is built, because its constructor already
        // writes the standard dialog rows. For the same reason the table is emptied at the end and
        // not at the start.
        DefineDicoFields(Dico);
        Tr = std::make_unique<TTranslater>(&Dico, lang, overrideValues);
        Tr->Langsdef() = MainLangsdef();
        Tr->SetClock([] { return kNow; });
        Dico.EmptyTable();
    }

    // Moves the table to the row it finds, and Get then reads from that current row. Tests
    // therefore call this first and stop if it fails.
    bool Find(const QString &ident) { return Dico.Locate(QStringLiteral("ident"), ident, loCaseInsensitive); }
    QString Get(const char *field) { return Dico.FieldByName(QLatin1String(field))->AsString(); }
    // Returns void because ASSERT_TRUE needs that. A failed lookup leaves only this helper, and
    // the test goes on.
    void SetText(const QString &ident, int lang, const QString &text)
    {
        ASSERT_TRUE(Find(ident));
        Dico.Edit();
        Dico.FieldByName(QStringLiteral("txt%1").arg(lang))->SetAsString(text);
        Dico.Post();
    }
};

} // namespace

TEST(Translater, ExtractTranslateIdent)
{
    // The ident is the part between the first double underscore and the next one, so x__a__b__c
    // gives a. A part that reads as a number gives none, including the negative, hexadecimal and
    // blank-led forms; 12a is no number and is kept.
    const struct {
        const char *Name;
        const char *Ident;
    } cases[] = {
        {"la__Altitude", "Altitude"}, {"bb__Ok__2", "Ok"}, {"Label__12", ""},
        {"Label__-12", ""},           {"Label__$1F", ""},  {"Label__ 7", ""},
        {"Label__12a", "12a"},        {"laAltitude", ""},  {"la__", ""},
        {"x__a__b__c", "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExtractTranslateIdent(QLatin1String(c.Name)), QLatin1String(c.Ident)) << c.Name;
}

TEST(Translater, NewIdentIsAddedWithItsFrenchDefaultAndCreationInfo)
{
    // Language 0 is French, the language of the default texts, so the caller gets the default back
    // at once. Translate puts manual_ before the ident, and rows are found under that longer name.
    Fixture f(0);
    EXPECT_EQ(f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("x")),
              QStringLiteral("Enregistrer"));
    ASSERT_TRUE(f.Find(QStringLiteral("manual_Save")));
    EXPECT_EQ(f.Get("txt0"), QStringLiteral("Enregistrer"));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("Manual call from x"));
    EXPECT_EQ(f.Dico.FieldByName(QStringLiteral("maj"))->AsDateTime(), kNow);
    EXPECT_TRUE(f.Dico.FieldByName(QStringLiteral("txt1"))->IsNull());
    EXPECT_FALSE(f.Dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean());

    // Not manual: the ident and the caller's text as given.
    bool rtf = true;
    // The ident gets no prefix here, and the value of rtf at the time of the call ends up in the
    // new row's isRTF field.
    f.Tr->TranslateNotManual(QStringLiteral("fld_Name"), QStringLiteral("Nom"), QStringLiteral("fmX.ta"),
                             rtf);
    ASSERT_TRUE(f.Find(QStringLiteral("fld_Name")));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("fmX.ta"));
    EXPECT_TRUE(f.Dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean());
    EXPECT_EQ(f.Dico.RecordCount(), 2);
}

TEST(Translater, OtherLanguagesShowIdentAndCodeUntilTranslated)
{
    Fixture f(1);
    // Counts the filter calls: the one that adds the row passes its marker text through the
    // filter, while the second call finds the row and must leave the count at 1.
    int filtered = 0;
    f.Tr->SetOnAfterTranslation([&](const QString &s) {
        ++filtered;
        return s;
    });
    EXPECT_EQ(f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("x")),
              QStringLiteral("manual_Save[de]"));
    EXPECT_EQ(filtered, 1);
    // The row now exists with an empty German text: no filter on that path.
    EXPECT_EQ(f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("x")),
              QStringLiteral("manual_Save[de]"));
    EXPECT_EQ(filtered, 1);

    f.SetText(QStringLiteral("manual_Save"), 1, QStringLiteral("Speichern"));
    // Upper case makes it visible that a stored translation goes through the filter too. The
    // filter is removed afterwards so that the next check sees the plain text.
    f.Tr->SetOnAfterTranslation([](const QString &s) { return s.toUpper(); });
    EXPECT_EQ(f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("x")),
              QStringLiteral("SPEICHERN"));
    f.Tr->SetOnAfterTranslation({});

    // Lookup ignores case.
    bool rtf = false;
    EXPECT_EQ(f.Tr->TranslateNotManual(QStringLiteral("MANUAL_save"), QStringLiteral("x"), QString(), rtf),
              QStringLiteral("Speichern"));
    EXPECT_EQ(f.Dico.RecordCount(), 1);

    // Brackets of an extension and an explicit language.
    EXPECT_EQ(f.Tr->GetTranslation(QStringLiteral("RPT_Title"), QStringLiteral("Titre"), QStringLiteral("c"),
                                   2, rtf, QLatin1Char('"'), QLatin1Char('"')),
              QStringLiteral("RPT_Title\"en\""));
}

TEST(Translater, EmptyDefaultAddsNothingAndEmptyIdentGivesNothing)
{
    // Even in French an empty default creates no row. An empty ident gives an empty result
    // although a default was passed, and adds nothing either.
    Fixture f(0);
    bool rtf = false;
    EXPECT_EQ(f.Tr->GetTranslation(QStringLiteral("Nothing"), QString(), QStringLiteral("c"), rtf),
              QString());
    EXPECT_EQ(f.Dico.RecordCount(), 0);
    EXPECT_EQ(f.Tr->Translate(QString(), QStringLiteral("Texte"), QStringLiteral("c")), QString());
    EXPECT_EQ(f.Dico.RecordCount(), 0);
}

TEST(Translater, OverrideRecreatesTheRowWithTheCurrentDefault)
{
    // With the override flag, an existing row is replaced by a new one on a call. The German text
    // is entered in between to show the price: translations already stored in that row are lost.
    Fixture f(0, true);
    f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer"), QStringLiteral("a"));
    f.SetText(QStringLiteral("manual_Save"), 1, QStringLiteral("Speichern"));
    EXPECT_EQ(f.Tr->Translate(QStringLiteral("Save"), QStringLiteral("Sauver"), QStringLiteral("b")),
              QStringLiteral("Sauver"));
    EXPECT_EQ(f.Dico.RecordCount(), 1);
    ASSERT_TRUE(f.Find(QStringLiteral("manual_Save")));
    EXPECT_EQ(f.Get("txt0"), QStringLiteral("Sauver"));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("Manual call from b"));
    EXPECT_TRUE(f.Dico.FieldByName(QStringLiteral("txt1"))->IsNull());
}

TEST(Translater, StandardDialogTextsAreRegisteredAtCreation)
{
    // Uses its own table, because the fixture would have removed the very rows that are checked
    // here.
    TMemTable dico;
    DefineDicoFields(dico);
    TTranslater tr(&dico, 0, false);
    EXPECT_TRUE(TranslaterList().contains(&tr));
    // 27 registrations, 19 distinct names; a later pair finds the first row.
    EXPECT_EQ(dico.RecordCount(), 19);
    // First and Last rely on the rows standing in the order in which they were registered.
    dico.First();
    EXPECT_EQ(dico.FieldByName(QStringLiteral("ident"))->AsString(), QStringLiteral("rscOK"));
    dico.Last();
    EXPECT_EQ(dico.FieldByName(QStringLiteral("ident"))->AsString(), QStringLiteral("rscOpen"));
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("rscAbort")));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), QStringLiteral("&Abort"));
    ASSERT_TRUE(dico.Locate(QStringLiteral("ident"), QStringLiteral("rscNoToAll")));
    EXPECT_EQ(dico.FieldByName(QStringLiteral("txt0"))->AsString(), QStringLiteral("N&o to All"));
}

TEST(Translater, LanguageListsAndFields)
{
    // An index outside the list gives the number itself as text, so a bad language shows up in the
    // output instead of failing. The field lookup returns a null pointer instead, which callers
    // must check.
    Fixture f(1);
    EXPECT_EQ(f.Tr->GetLangName(1), QStringLiteral("de"));
    EXPECT_EQ(f.Tr->GetLangDesc(0), QStringLiteral("Français"));
    EXPECT_EQ(f.Tr->GetLangName(4), QStringLiteral("4"));
    EXPECT_EQ(f.Tr->GetLangDesc(-1), QStringLiteral("-1"));
    EXPECT_EQ(f.Tr->ActiveLangName(), QStringLiteral("de"));
    EXPECT_EQ(f.Tr->GetFieldOfLang(3), f.Dico.FindField(QStringLiteral("txt3")));
    EXPECT_EQ(f.Tr->GetFieldOfLang(4), nullptr);
    EXPECT_EQ(LCALangsdef(), (QStringList{QStringLiteral("fr=Français"), QStringLiteral("ger=German"),
                                          QStringLiteral("eng=English"), QStringLiteral("it=Italiano")}));

    // The LCA translator's codes show in untranslated texts.
    TMemTable lcaDico;
    DefineLCADicoFields(lcaDico);
    TTranslater lca(&lcaDico, 1, false);
    lca.Langsdef() = LCALangsdef();
    EXPECT_EQ(lca.Translate(QStringLiteral("LCACalcError"), QStringLiteral("Erreur"), QStringLiteral("calc")),
              QStringLiteral("manual_LCACalcError[ger]"));
}

TEST(Translater, DataModuleTablesGetTheirFieldLabels)
{
    Fixture f(1);
    // A plain QObject serves as the module; the tables are found as its children, and its object
    // name becomes the first part of CreateInfo.
    QObject module;
    module.setObjectName(QStringLiteral("dmLCA"));
    auto *table = new TMemTable(&module);
    table->setObjectName(QStringLiteral("mtMaterials"));
    // The label is the default text: it goes into txt0 of the new row, while the label itself is
    // replaced by the German marker.
    table->AddField(QStringLiteral("Name"), TFieldType::ftString, 50)->SetDisplayLabel(QStringLiteral("Nom"));
    auto *hidden = new TMemTable(&module);
    hidden->setObjectName(QStringLiteral("mtOther"));
    hidden->AddField(QStringLiteral("Qty"), TFieldType::ftFloat);

    // Neither table name contains a double underscore, so with this option off they are skipped.
    // The same call with the option on then translates both.
    f.Tr->SetTranslateDatasetWithoutIdent(false);
    f.Tr->TranslateDatamodule(&module, true);
    EXPECT_EQ(f.Dico.RecordCount(), 0); // no ident in the names: not translated

    f.Tr->SetTranslateDatasetWithoutIdent(true);
    f.Tr->TranslateDatamodule(&module, true);
    EXPECT_EQ(table->Field(0)->DisplayLabel(), QStringLiteral("fld_Name[de]"));
    ASSERT_TRUE(f.Find(QStringLiteral("fld_Name")));
    EXPECT_EQ(f.Get("txt0"), QStringLiteral("Nom"));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("dmLCA.mtMaterials"));
    ASSERT_TRUE(f.Find(QStringLiteral("fld_Qty")));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("dmLCA.mtOther"));
}

namespace
{

// Takes over objects whose class name says they are reports.
class TReportExt : public TTranslaterExtension
{
  public:
    using TTranslaterExtension::TTranslaterExtension;
    QString ClassName() const override { return QStringLiteral("TReportExt"); }
    // Returning true tells the translator that the object has been dealt with; false declines it.
    // The choice is made by the object's name.
    bool TranslateThisObject(QObject *obj, const QString &ident) override
    {
        if (obj->objectName() != QLatin1String("rp__Main"))
            return false;
        QString result;
        bool rtf = false;
        // The prefix given to the constructor is put before the ident, so Title is stored as
        // RPT_Title. The last argument, the ident taken from the object's name, appears at the end
        // of CreateInfo.
        TranslateIdent(QStringLiteral("Title"), QStringLiteral("Titre"), result, rtf, ident);
        obj->setProperty("title", result);
        return true;
    }
};

} // namespace

TEST(Translater, ExtensionsTakeOverTheirObjects)
{
    Fixture f(0);
    QObject module;
    module.setObjectName(QStringLiteral("dmReports"));
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. In
    // the other order the parent would try to delete an object on the stack.
    QObject report(&module);
    report.setObjectName(QStringLiteral("rp__Main"));
    // The extension has to be added before the module is walked, as the walk is what offers it the
    // objects.
    f.Tr->AddTranslaterExtension(new TReportExt(f.Tr.get(), QStringLiteral("RPT_")));
    f.Tr->TranslateDatamodule(&module, true);
    EXPECT_EQ(report.property("title").toString(), QStringLiteral("Titre"));
    ASSERT_TRUE(f.Find(QStringLiteral("RPT_Title")));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("TReportExt : dmReports.rp__Main Main"));
}
