// The shell's tests that need no display: the application object exists, as the program's does,
// but the toolkit's GUI is never started.
#include "shelltestapp.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnWxAssert);
    auto* app = new TestApp;
    const int result = RUN_ALL_TESTS();
    delete app;
    return result;
}
