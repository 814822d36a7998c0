// The translator extension of report definitions: memo texts looked up with
// "RPT_" idents and double-quote brackets.

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/TranslatableReport.h"
#include "common/TranslaterForFastReport.h"

#include <QObject>

#include <gtest/gtest.h>

namespace
{

// A report of a page, a band and views, as a definition offers them.
class FakeReport : public QObject, public ITranslatableReport
{
  public:
    struct Obj {
        QString Name;
        bool View, Memo, Rich;
        QString Text;
    };
    std::vector<Obj> Objects;

    int TranslatableObjectCount() const override { return int(Objects.size()); }
    TTranslatableObject TranslatableObject(int i) const override
    {
        const Obj &o = Objects[size_t(i)];
        return {o.Name, o.View, o.Memo, o.Rich, o.Text};
    }
    // Stores the rich flag along with the text, so a test can tell whether a view got plain or
    // rich text back.
    void SetTranslatedText(int i, const QString &text, bool rich) override
    {
        Objects[size_t(i)].Text = text;
        Objects[size_t(i)].Rich = rich;
    }
};

// Declaration order matters: members are destroyed in reverse, so Module first deletes its child
// Report, then Tr goes, and the Dico that Tr points to goes last. lang picks the text column, 0
// for txt0 and 1 for txt1.
struct Fixture {
    TMemTable Dico;
    std::unique_ptr<TTranslater> Tr;
    QObject Module;
    FakeReport *Report;

    explicit Fixture(int lang)
    {
        DefineDicoFields(Dico);
        Tr = std::make_unique<TTranslater>(&Dico, lang, false);
        Tr->Langsdef() = MainLangsdef();
        // Starts from no rows, so that the counts of 2 below cover just the rows a translation
        // adds.
        Dico.EmptyTable();
        Tr->AddTranslaterExtension(new TTranslaterForFastReport(Tr.get(), QStringLiteral("RPT_")));
        Module.setObjectName(QStringLiteral("dmReportLCA"));
        Report = new FakeReport;
        Report->setParent(&Module);
        Report->setObjectName(QStringLiteral("frLCA"));
        // The tests address these by index: 2 is the titled memo, 3 the memo without a double
        // underscore, 5 the rich view. What follows the double underscore becomes the ident, so
        // Memo__Title is looked up as RPT_Title.
        Report->Objects = {{QStringLiteral("Page1"), false, false, false, {}},
                           {QStringLiteral("Band__Title"), false, false, false, QStringLiteral("band")},
                           {QStringLiteral("Memo__Title"), true, true, false, QStringLiteral("Titre")},
                           {QStringLiteral("Memo12"), true, true, false, QStringLiteral("12")},
                           {QStringLiteral("Picture__Logo"), true, false, false, {}},
                           {QStringLiteral("Rich__Intro"), true, true, true, QStringLiteral("<b>Intro</b>")}};
    }
    // Moves the table to the matching row, which Get then reads.
    bool Find(const QString &ident) { return Dico.Locate(QStringLiteral("ident"), ident, loCaseInsensitive); }
    QString Get(const char *field) { return Dico.FieldByName(QLatin1String(field))->AsString(); }
};

} // namespace

TEST(TranslaterForFastReport, FrenchKeepsTheTextAndCreatesTheRows)
{
    Fixture f(0);
    f.Tr->TranslateDatamodule(&f.Module, true);
    EXPECT_EQ(f.Report->Objects[2].Text, QStringLiteral("Titre"));
    ASSERT_TRUE(f.Find(QStringLiteral("RPT_Title")));
    EXPECT_EQ(f.Get("txt0"), QStringLiteral("Titre"));
    EXPECT_EQ(f.Get("CreateInfo"), QStringLiteral("TTranslaterForFastReport : dmReportLCA.frLCA "));
    EXPECT_FALSE(f.Dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean());
    // The rich view's row is a rich-text row.
    ASSERT_TRUE(f.Find(QStringLiteral("RPT_Intro")));
    EXPECT_TRUE(f.Dico.FieldByName(QStringLiteral("isRTF"))->AsBoolean());
    EXPECT_TRUE(f.Report->Objects[5].Rich);
    // Neither the band, the nameless memo nor the picture has a row.
    EXPECT_EQ(f.Dico.RecordCount(), 2);
    EXPECT_EQ(f.Report->Objects[3].Text, QStringLiteral("12"));
}

TEST(TranslaterForFastReport, OtherLanguagesAndPlainRowsOfRichViews)
{
    Fixture f(1);
    f.Tr->TranslateDatamodule(&f.Module, true);
    // No row holds a German text, so the memo shows its ident followed by the language code.
    EXPECT_EQ(f.Report->Objects[2].Text, QStringLiteral("RPT_Title\"de\""));

    // A row that is not rich gives the rich view plain text.
    Fixture g(1);
    // The row exists before the translation runs, so the lookup finds its txt1. Its false isRTF
    // then overrides the Rich flag that view 5 started with.
    g.Dico.Append();
    g.Dico.FieldByName(QStringLiteral("ident"))->SetAsString(QStringLiteral("RPT_Intro"));
    g.Dico.FieldByName(QStringLiteral("txt1"))->SetAsString(QStringLiteral("Einleitung <b>"));
    g.Dico.FieldByName(QStringLiteral("isRTF"))->SetAsBoolean(false);
    g.Dico.Post();
    g.Tr->TranslateDatamodule(&g.Module, true);
    EXPECT_EQ(g.Report->Objects[5].Text, QStringLiteral("Einleitung <b>"));
    EXPECT_FALSE(g.Report->Objects[5].Rich);
}

TEST(TranslaterForFastReport, ObjectsThatAreNotReportsAreLeftToTheTranslator)
{
    Fixture f(0);
    // This second extension is called directly, past the one the fixture registered. Its result is
    // false even for the report, yet that call does the work: the two rows counted at the end are
    // RPT_Title and RPT_Intro.
    TTranslaterForFastReport ext(f.Tr.get(), QStringLiteral("RPT_"));
    QObject plain;
    plain.setObjectName(QStringLiteral("la__Altitude"));
    EXPECT_FALSE(ext.TranslateThisObject(&plain, QStringLiteral("Altitude")));
    EXPECT_FALSE(ext.TranslateThisObject(f.Report, QString()));
    EXPECT_EQ(f.Dico.RecordCount(), 2);
}
