// Every exception class of the libraries above common has the one root
// (common's own, and EListError of its widgets, are listed in their tests;
// the two classes private to a source file, ELoadError and EPredimRead,
// beside their definitions).

#include "core/dmTormeli.h"

#include "common/Errors.h"
#include "materials/MatDBBase.h"
#include "materials/MaterialsDB.h"
#include "project/PirdElem.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_base_of_v<EAppError, EMatDBStreamError>);
static_assert(std::is_base_of_v<EAppError, EMaterialsDBError>);
static_assert(std::is_base_of_v<EAppError, EAbstractError>);
static_assert(std::is_base_of_v<EAppError, EDicoNotLoaded>);

namespace
{
// The texts the callers show stay what they were.
TEST(ErrorRoot, TheUpperClassesKeepTheirTexts)
{
    EXPECT_STREQ(EMatDBStreamError("cache value of another type").what(), "cache value of another type");
    EXPECT_EQ(EMaterialsDBError(QStringLiteral("« b » existe déjà")).message(),
              QStringLiteral("« b » existe déjà"));
    EXPECT_STREQ(EAbstractError().what(), "Abstract Error");
    EXPECT_EQ(ExceptionText(EAbstractError()), QStringLiteral("Abstract Error"));
}
} // namespace
