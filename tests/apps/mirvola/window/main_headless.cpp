// The window's tests that need no display: the registries, the event queue, the navigator model and
// the tablet logic. The toolkit's base is there, its GUI never started.
#include "../shell/shelltestapp.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    wxSetAssertHandler(FailOnWxAssert);
    return RUN_ALL_TESTS();
}
