/*
 * Checks the codec message log: one last message, plus separate hooks for errors and warnings. The
 * hooks append to global lists, and the fixture clears lists and message before each test and
 * removes the hooks afterwards, so tests do not see each other's reports.
 */
#include "imagecodec/codeclog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakecodecs.h"

namespace {

// The hooks are plain function pointers with no context argument, so what they receive has to be
// kept in globals.
std::vector<std::string> gErrors, gWarnings;
void OnError(const char* t) {
    gErrors.push_back(t);
}
void OnWarning(const char* t) {
    gWarnings.push_back(t);
}

class CodecLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        gErrors.clear();
        gWarnings.clear();
        ClearLastCodecMessage();
    }
    void TearDown() override {
        SetCodecErrorHook(nullptr);
        SetCodecWarningHook(nullptr);
    }
};

TEST_F(CodecLogTest, KeepsOnlyTheLastMessageAndCallsTheHookOfItsKind) {
    SetCodecErrorHook(OnError);
    EXPECT_FALSE(ReportCodecError("broken"));
    EXPECT_TRUE(ReportCodecWarning("odd"));
    EXPECT_TRUE(ReportCodecMessage(0, "plain"));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "plain");
    EXPECT_EQ(gErrors, std::vector<std::string>{"broken"});
    EXPECT_TRUE(gWarnings.empty());

    SetCodecWarningHook(OnWarning);
    ReportCodecWarning("second");
    EXPECT_EQ(gWarnings, std::vector<std::string>{"second"});
    EXPECT_EQ(gErrors.size(), 1u);
}

// The result still follows the sign of the kind, -2 giving false and 1 giving true, but neither
// the stored message nor the hook is touched.
TEST_F(CodecLogTest, NullTextChangesNothing) {
    SetCodecErrorHook(OnError);
    ReportCodecWarning("kept");
    EXPECT_FALSE(ReportCodecMessage(-2, nullptr));
    EXPECT_TRUE(ReportCodecMessage(1, nullptr));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "kept");
    EXPECT_TRUE(gErrors.empty());
}

TEST_F(CodecLogTest, SetHookReturnsThePreviousOne) {
    EXPECT_EQ(SetCodecErrorHook(OnError), nullptr);
    EXPECT_EQ(SetCodecErrorHook(OnWarning), OnError);
}

// SetReportErrors returns the previous setting, hence true first and false later. Silencing leaves
// Report's result unchanged, so callers can still return it directly.
TEST_F(CodecLogTest, ReportOfASilencedDecoderLogsNothing) {
    SetCodecErrorHook(OnError);
    FakeDecoder decoder('X');
    EXPECT_TRUE(decoder.SetReportErrors(false));
    EXPECT_FALSE(decoder.Report(-2, "hidden"));
    EXPECT_TRUE(decoder.Report(1, "hidden"));
    EXPECT_FALSE(decoder.SetReportErrors(true));
    EXPECT_STREQ(GetLastCodecMessage().Text(), "");
    EXPECT_TRUE(gErrors.empty());
    EXPECT_FALSE(decoder.Report(-2, "shown"));
    EXPECT_EQ(gErrors, std::vector<std::string>{"shown"});
}

} // namespace
