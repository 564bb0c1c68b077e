#include <gtest/gtest.h>
#include "foundation/UiImageTable.h"

TEST (UiImageTable, UnknownNamesGiveNothing)
{
    int size = -1;
    EXPECT_EQ (getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (getNamedResource ("", size), nullptr);
    EXPECT_EQ (UiImageTable::find ("no such image"), nullptr);
    EXPECT_TRUE (UiImageTable::getImage ("no such image").isNull());
}
