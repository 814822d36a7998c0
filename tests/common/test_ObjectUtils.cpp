/*
 * Checks with a counter of live objects that freeing a list of pointers destroys what it points
 * to.
 */
#include "common/ObjectUtils.h"

#include <gtest/gtest.h>

namespace
{

struct Counted {
    explicit Counted(int *alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() { --*m_alive; }
    int *m_alive;
};

} // namespace

TEST(ObjectUtils, FreeObjectsAndClearFreesEveryObjectAndEmptiesTheList)
{
    int alive = 0;
    // The null entry must be passed over: two objects are alive, not three.
    QList<Counted *> list{new Counted(&alive), nullptr, new Counted(&alive)};
    ASSERT_EQ(alive, 2);
    FreeObjectsAndClear(&list);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(list.isEmpty());

    FreeObjectsAndClear<Counted>(nullptr); // an absent list is no error
}
