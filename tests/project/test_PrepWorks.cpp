// The preparatory-work list texts, read and written the same way by the
// project page and the building calculation.

#include "project/PrepWorks.h"

#include <gtest/gtest.h>

namespace
{
struct ReadRow {
    const char *Text;
    QList<TPrepWorkEntry> Entries;
    int Errors;
};
} // namespace

TEST(PrepWorks, ReadingFollowsTheDelimitedListRules)
{
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    const ReadRow rows[] = {
        {"A=12.5|B=8", {{A, 12.5}, {B, 8}}, 0},
        {"", {}, 0},
        {"|", {}, 0},
        {"A=1|", {{A, 1}}, 0},
        {"A=1||B=2", {{A, 1}, {B, 2}}, 0},
        // Blanks separate like the delimiter.
        {"  A=1 | B=2  ", {{A, 1}, {B, 2}}, 0},
        {"A=1 B=2", {{A, 1}, {B, 2}}, 0},
        {"A = 1", {}, 3},
        // Double quotes group, a doubled one inside stands for one.
        {"\"A B=1\"|C=2", {{QStringLiteral("A B"), 1}, {QStringLiteral("C"), 2}}, 0},
        {"\"Q\"\"=3\"", {{QStringLiteral("Q\""), 3}}, 0},
        // Quantities in the invariant format only; an entry without one is
        // left out and named.
        {"A=1,5|B=2", {{B, 2}}, 1},
        {"A=x|B=|C", {}, 3},
        {"A=1E3", {{A, 1000}}, 0},
        {"=4", {{QString(), 4}}, 0},
    };
    for (const ReadRow &r : rows) {
        SCOPED_TRACE(r.Text);
        QStringList errors;
        EXPECT_EQ(ReadPrepWorkText(QString::fromLatin1(r.Text), &errors), r.Entries);
        EXPECT_EQ(errors.size(), r.Errors);
        EXPECT_EQ(ReadPrepWorkText(QString::fromLatin1(r.Text), nullptr), r.Entries);
    }
    QStringList errors;
    ReadPrepWorkText(QStringLiteral("P=abc"), &errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QLatin1String("P=abc"))) << errors[0].toStdString();
}

TEST(PrepWorks, WritingHasNoBlanksNorTrailingSeparator)
{
    EXPECT_EQ(PrepWorkText({{QStringLiteral("A"), 12.5}, {QStringLiteral("B"), 8}}),
              QStringLiteral("A=12.5|B=8"));
    EXPECT_EQ(PrepWorkText({}), QString());
    EXPECT_EQ(PrepWorkText({{QStringLiteral("X"), 0.1}}), QStringLiteral("X=0.1"));
    // What is written reads back the same.
    const QList<TPrepWorkEntry> entries{{QStringLiteral("{5A1E}"), 1e-5}, {QStringLiteral("C"), -3}};
    EXPECT_EQ(ReadPrepWorkText(PrepWorkText(entries), nullptr), entries);
}
