// A number field of a quantity marks a number the program shows there
// outside the quantity's range, and its note names that number as it was
// given, with its digits and in the unit the field shows, not as the field
// rounds it.

#include "common/widgets/FieldRanges.h"
#include "common/widgets/NumericEdit.h"
#include "support/FakeUserPrompts.h"

#include <QLocale>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class FieldRangesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(saved); }

    QLocale saved;
};

QString Note(const char *quoted, const char *range)
{
    return QString::fromUtf8(
               "La valeur enregistrée « %1 » est hors de la plage de ce champ : elle est gardée "
               "telle quelle tant que vous n'en tapez pas une autre.\n%2")
        .arg(QString::fromUtf8(quoted), QString::fromUtf8(range));
}

} // namespace

TEST_F(FieldRangesTest, AStoredNumberOutsideItsRangeIsNamedAsGivenInTheUnitShown)
{
    const struct {
        const char *name;
        TFieldKind kind;
        double shownPerUnit; // the field's unit times the kind's
        double scale;        // the field's own scale
        int decimals;
        double given;
        const char *shown;
        const char *quoted; // none: in the range, no note
        const char *range;
    } cases[] = {
        {"a thin layer in cm", TFieldKind::Thickness, 100, 1, 2, 0.00005 * 100, "0.01", "0.005 cm",
         "Entrez un nombre de 0.01 à 500."},
        {"a thick layer in mm", TFieldKind::Thickness, 1000, 1, 1, 6.0001 * 1000, "6000.1", "6000.1 mm",
         "Entrez un nombre de 0.1 à 5000."},
        {"the thinnest layer in cm", TFieldKind::Thickness, 100, 1, 2, 0.0001 * 100, "0.01", nullptr, ""},
        {"a frozen room", TFieldKind::Temperature, 1, 1, 1, -70, "-70.0", "-70 °C",
         "Entrez un nombre de -60 à 60."},
        {"the coldest room", TFieldKind::Temperature, 1, 1, 1, -59.96, "-60.0", nullptr, ""},
        {"a conductivity below a vacuum panel's", TFieldKind::Conductivity, 1, 1, 3, 0.0005, "0.001",
         "0.0005 W/(m·K)", "Entrez un nombre de 0.001 à 500."},
        {"a humidity kept as a fraction", TFieldKind::Percent, 1, 100, 2, 1.2345, "123.45", "123.45 %",
         "Entrez un nombre de 0 à 100."},
        {"an area beyond any building", TFieldKind::Area, 1, 1, 2, 1e20, "1E20", "1E+20 m²",
         "Entrez un nombre de 0 à 10000000."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TNumericEdit edit;
        edit.SetValueType(TNumericEdit::vtFloat);
        edit.SetDecimal(c.decimals);
        edit.SetScaleValue(c.scale);
        SetFieldKind(&edit, c.kind, c.shownPerUnit);
        edit.SetValue(c.given);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(FieldOutOfRangeNote(&edit), c.quoted ? Note(c.quoted, c.range) : QString());
        EXPECT_EQ(edit.palette().color(QPalette::Text) == OutOfRangeColour(), c.quoted != nullptr);
    }
}

// What the user does in the field leaves the stored number as it was given:
// a refused typing brings it back and the note still names it; the shown
// text typed again as it stands keeps the mark; a number of the range typed
// takes it away for good.
TEST_F(FieldRangesTest, TheNoteNamesTheStoredNumberUntilAnotherIsTyped)
{
    FakeUserPrompts prompts;
    TNumericEdit edit;
    edit.SetValueType(TNumericEdit::vtFloat);
    SetFieldKind(&edit, TFieldKind::Thickness, 100);
    edit.SetValue(0.00005 * 100);
    const QString stored = Note("0.005 cm", "Entrez un nombre de 0.01 à 500.");
    ASSERT_EQ(FieldOutOfRangeNote(&edit), stored);
    const auto type = [&edit](const QString &text) {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        return edit.ConfirmTyped();
    };
    EXPECT_FALSE(type(QStringLiteral("abc")));
    EXPECT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("0.01"));
    EXPECT_EQ(FieldOutOfRangeNote(&edit), stored);
    EXPECT_TRUE(type(QStringLiteral("0.01")));
    EXPECT_EQ(FieldOutOfRangeNote(&edit), stored);
    EXPECT_TRUE(type(QStringLiteral("2")));
    EXPECT_EQ(FieldOutOfRangeNote(&edit), QString());
    // The shown text typed again after another is the user's number.
    EXPECT_TRUE(type(QStringLiteral("0.01")));
    EXPECT_EQ(FieldOutOfRangeNote(&edit), QString());
    EXPECT_EQ(prompts.Prompts.size(), 1);
}
