#include <gtest/gtest.h>
#include "TestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new lumivale::test::TemporaryHome());
    return RUN_ALL_TESTS();
}
