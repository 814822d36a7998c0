// The shipped program dictionary: every row gives a text in each interface
// language, and no translation loses a placeholder the program fills in.

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The markers the program replaces in a text: %s, %1.., %name%-style words,
// and line breaks (which split message lines).
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%[A-Za-z0-9_]+%|%[0-9]|%s|\r\n"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(DicoShipped, EveryRowHasFourTextsWithTheFrenchPlaceholders)
{
    TMemTable dico;
    ASSERT_TRUE(LoadDicoKbm(dico, AppDataPath("dico.kbm"))) << dico.LastError().toStdString();
    ASSERT_GT(dico.RecordCount(), 100);
    QSet<QString> idents;
    for (int r = 0; r < dico.TotalRecordCount(); ++r) {
        const TMemRecordRef row = dico.PhysicalRecord(r);
        const QString ident = row.AsString(QStringLiteral("ident"));
        SCOPED_TRACE(ident.toStdString());
        // Looked up without regard to case: a second row would never be seen.
        EXPECT_FALSE(idents.contains(ident.toLower()));
        idents.insert(ident.toLower());
        const QString french = row.AsString(QStringLiteral("txt0"));
        EXPECT_FALSE(french.isEmpty());
        for (int lang = 1; lang <= 3; ++lang) {
            const QString text = row.AsString(QStringLiteral("txt%1").arg(lang));
            SCOPED_TRACE(lang);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_EQ(placeholders(text), placeholders(french));
        }
    }
}

// The shipped LCA dictionary: every row gives a text in each interface
// language, and no ident is there twice.
TEST(DicoShipped, EveryLCARowHasFourTexts)
{
    TMemTable dico;
    ASSERT_TRUE(LoadMeDico(dico, AppDataPath("LCA/meDico.dat"), {}));
    QSet<QString> idents;
    for (int r = 0; r < dico.TotalRecordCount(); ++r) {
        const TMemRecordRef row = dico.PhysicalRecord(r);
        const QString ident = row.AsString(QStringLiteral("ident"));
        SCOPED_TRACE(ident.toStdString());
        EXPECT_FALSE(idents.contains(ident.toLower()));
        idents.insert(ident.toLower());
        for (int lang = 0; lang <= 3; ++lang)
            EXPECT_FALSE(row.AsString(QStringLiteral("txt%1").arg(lang)).isEmpty()) << lang;
    }
}
