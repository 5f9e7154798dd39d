/*
 * Checks how messages are formatted, cut to length and routed. ShowMessage hands its finished text
 * to a replaceable sink, with standard error as the default; FatalError writes its reason to
 * standard error, calls a sink if one is set, then aborts. The MessageTest fixture installs a
 * capturing sink before each test and puts the earlier one back afterwards, so tests do not affect
 * each other. The FatalError cases run in a child process, whose exit signal and error output are
 * matched.
 */
#include "image/messages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

std::string g_captured;
int g_calls = 0;

// A sink is a plain function with no context argument, so the results have to go into globals.
void CaptureSink(const char* text) {
    g_captured = text;
    g_calls++;
}

// For the death tests: proves the sink runs, and runs after the standard-error line.
void StderrSink(const char* text) {
    std::fprintf(stderr, "sink: %s\n", text);
}

class MessageTest : public testing::Test {
protected:
    void SetUp() override {
        g_captured.clear();
        g_calls = 0;
        previous_ = SetMessageSink(CaptureSink);
    }
    void TearDown() override { SetMessageSink(previous_); }

private:
    MessageSink previous_ = nullptr;
};

} // namespace

TEST_F(MessageTest, SinkReceivesFormattedText) {
    ShowMessage("%d files in %s, %.1f%%", 3, "photos", 12.5);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_captured, "3 files in photos, 12.5%");
}

TEST_F(MessageTest, LongTextIsCutToTheBuffer) {
    struct Case {
        size_t length;
        size_t shown;
    } cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {1100, 1023}, {5000, 1023}};
    // The limit is 1023 characters: a text of 1023 arrives whole, one of 1024 loses its last.
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        for (size_t i = 0; i < c.length; i += 7) text[i] = char('a' + i % 26);
        ShowMessage("%s", text.c_str());
        EXPECT_EQ(g_captured, text.substr(0, c.shown)) << "length " << c.length;
    }
}

TEST_F(MessageTest, SetSinkReturnsThePreviousAndNullRestoresTheDefault) {
    EXPECT_EQ(SetMessageSink(nullptr), &CaptureSink);
    testing::internal::CaptureStderr();
    ShowMessage("plain %s", "default");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "plain default\n");
    EXPECT_EQ(g_calls, 0);
    // The default sink is reported as null, not as a function address.
    EXPECT_EQ(SetMessageSink(CaptureSink), nullptr);
}

TEST(FatalErrorDeathTest, WritesTheReasonThenAborts) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string longText(1100, 'y');
    struct Case {
        MessageSink sink;
        std::string text;
        std::string expected; // a regular expression over all of standard error
    } cases[] = {
        {nullptr, "unknown id foo", "^Fatal: unknown id foo\nProgram will be Aborted\\. \n$"},
        {StderrSink, "unknown window",
         "^Fatal: unknown window\nProgram will be Aborted\\. \nsink: unknown window\n$"},
        {nullptr, longText, "^Fatal: " + std::string(1023, 'y') + "\nProgram will be Aborted\\. \n$"},
    };
    // The sink is set inside the child process, so the parent's sink stays as it was.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                SetMessageSink(c.sink);
                FatalError("%s", c.text.c_str());
            },
            testing::KilledBySignal(SIGABRT), c.expected);
    }
}

TEST(FatalErrorDeathTest, FormatsItsArguments) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(FatalError("event %d of %s", 42, "engine"), testing::KilledBySignal(SIGABRT),
                "^Fatal: event 42 of engine\nProgram will be Aborted\\. \n$");
}
