#include "common/widgets/WrappingCheckBox.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
const QString Sentence = QStringLiteral(
    "Corriger les données climatiques en fonction de la différence d'altitude entre la station et l'ouvrage");
} // namespace

// In a window narrower than its caption the box takes the lines its
// caption needs, never more width than the window gives; a click on its
// last line ticks it as a click on its first one does.
TEST(WrappingCheckBox, WrapsItsCaptionWhereTheWindowIsNarrowAndTicksOnAnyLine)
{
    QWidget window;
    auto *v = new QVBoxLayout(&window);
    auto *box = new TWrappingCheckBox(Sentence, &window);
    v->addWidget(box);
    v->addStretch(1);
    const int oneLine = box->sizeHint().height();
    ASSERT_LT(box->minimumSizeHint().width(), box->sizeHint().width() / 3);
    window.resize(box->sizeHint().width() / 3, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return box->width() <= window.width() && box->height() >= box->heightForWidth(box->width()); },
        5000));
    EXPECT_GT(box->height(), 2 * oneLine);

    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() - 3));
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, oneLine / 2));
    EXPECT_FALSE(box->isChecked());

    // Given the room, the caption stands on one line.
    window.resize(box->sizeHint().width() + 40, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->height() == oneLine; }, 5000)) << box->height();
}
