/*
 * Checks the command line tool at two levels. The text helpers and the signature lookup are called
 * directly, while the rest starts the built program through a shell and judges it by its output
 * and exit status. Those runs go either through Script, which feeds a file of calls to --rpc, or
 * through RunCommand with the arguments of a single job. Each fixture test has its own temporary
 * folder for the script and the pictures it saves.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "../../support/tempdir.h"
#include "common/rpcsignatures.h"
#include "engine/functions/engine_functions.h"
#include "enginectl.h"

namespace {

// Each pair is taken in both directions, then read back as a quoted value with more text behind
// it.
TEST(EnginectlValues, EscapesRoundTrip) {
    struct Case {
        std::string text, written;
    } cases[] = {
        {"plain", "plain"},
        {"two words", "two words"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"line\nnext\tcell", "line\\nnext\\tcell"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeText(c.text), c.written);
        EXPECT_EQ(UnescapeText(c.written), c.text);
        // The tail shows where reading stops: for "plain" the position must end at 7, just past
        // the closing quote, with the blank still unread.
        const std::string quoted = "\"" + c.written + "\" rest";
        size_t pos = 0;
        std::string value;
        ASSERT_TRUE(ReadValue(quoted, pos, value)) << quoted;
        EXPECT_EQ(value, c.text);
        EXPECT_EQ(quoted.substr(pos), " rest");
    }
}

// An unquoted value runs up to the blank, which is left for the caller: "123 x=4" gives "123" and
// position 3.
TEST(EnginectlValues, BareValuesEndAtABlankAndBadQuotesAreRefused) {
    size_t pos = 0;
    std::string value;
    ASSERT_TRUE(ReadValue("123 x=4", pos, value));
    EXPECT_EQ(value, "123");
    EXPECT_EQ(pos, 3u);
    // In turn: no closing quote, an escape that does not exist, and a backslash with nothing after
    // it.
    for (const char* bad : {"\"unfinished", "\"bad \\q escape\"", "\"ends in \\"}) {
        pos = 0;
        EXPECT_FALSE(ReadValue(bad, pos, value)) << bad;
    }
}

TEST(EnginectlSignatures, CoverExactlyTheEnginesFunctions) {
    // A function added to the engine without a signature fails here under its own name.
    for (const EngineFunction& f : EngineFunctions) EXPECT_NE(FindSignature(f.name), nullptr) << f.name;
    EXPECT_EQ(FindSignature("nosuch"), nullptr);
    // Spot checks on the argument lists; at(4) is the fifth argument, counted from zero.
    EXPECT_EQ(FindSignature("stroke")->size(), 10u);
    EXPECT_EQ(FindSignature("selectfilter")->at(4).type, RPC_STRING);
}

// Runs a shell command and answers its standard output and exit status.
std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The output has been read to its end by now, so the command cannot be stuck on a full pipe
    // while pclose waits for it. The result is a wait status, not an exit code, and has to be
    // unpacked; a command ended by a signal is reported as -1.
    const int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

class EnginectlRun : public testing::Test {
protected:
    // Runs the lines in one process of the tool and answers its standard output. A second call in
    // the same test overwrites the script file and starts a fresh process.
    std::string Script(const std::string& lines, int* status) {
        const std::string path = dir + "/script.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the shell opens it.
        std::ofstream(path) << lines;
        return RunCommand(std::string(ENGINECTL_PATH) + " --rpc < " + path + " 2>/dev/null", status);
    }
    TempDir temp;
    // Has to follow temp, since members are initialised in the order of their declaration.
    const std::string dir = temp.Root();
};

TEST_F(EnginectlRun, ScriptAnswersByName) {
    int status = 0;
    const std::string out = Script("setblendmode blendmode=7\n"
                                   "getblendmodeinfo blendmode=-1\n"
                                   "translate string=\"a \\\"b\\\"\\n\"\n",
                                   &status);
    EXPECT_EQ(status, 0);
    // Each call answers with a block of key=value lines closed by an empty line. The string comes
    // back in the escaped form in which it was sent, so a line break inside a value cannot split
    // the block.
    EXPECT_EQ(out, "_retval=\n\n"
                   "_retval=\nnr=14\nname=\"Screen\"\nid=6\n\n"
                   "_retval=\"a \\\"b\\\"\\n\"\n\n");
}

// A carriage return left on the line would become part of the last value, making "7" into "7\r".
// The answers must equal those for plain line ends.
TEST_F(EnginectlRun, ScriptLinesMayEndInCrLf) {
    int status = 0;
    const std::string out = Script("setblendmode blendmode=7\r\n"
                                   "getblendmodeinfo blendmode=-1\r\n"
                                   "translate string=\"x\"\r\n",
                                   &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "_retval=\n\n"
                   "_retval=\nnr=14\nname=\"Screen\"\nid=6\n\n"
                   "_retval=\"x\"\n\n");
}

TEST_F(EnginectlRun, ScriptPrintsCallbacksAndRefusesWhatItCannotType) {
    int status = 0;
    const std::string out = Script(std::string("opendocument file=true filename=\"") + EXAMPLE_IMAGE +
                                       "\"\n"
                                       "savedocument name=x.gif format=gif\n"
                                       "setopacity opacity=half\n"
                                       "setopacity colour=3\n"
                                       "set mustcancel=true\n",
                                   &status);
    // One refused line is enough for status 1, yet the lines after it still run: the errors for
    // 'half' and 'colour' are both expected below.
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("callback progress progress=0\n"), std::string::npos);
    EXPECT_NE(out.find("callback setundoredostatus canundo=false canredo=false\n"), std::string::npos);
    EXPECT_NE(out.find("success=true\n"), std::string::npos);
    // Searched as one piece, so the log callback must come directly before the result of the call
    // that caused it.
    EXPECT_NE(out.find("callback log string=\"Could not find a suitable encoder for format 'gif'.\"\n"
                       "_retval=false\n\n"),
              std::string::npos);
    EXPECT_NE(out.find("error=\"'opacity' takes a whole number, not 'half'\"\n\n"), std::string::npos);
    EXPECT_NE(out.find("error=\"'setopacity' has no argument 'colour'\"\n\n"), std::string::npos);
}

TEST_F(EnginectlRun, FailuresPrintTheEnginesReason) {
    const std::string locked = dir + "/locked.png";
    std::ofstream(locked) << "OLD";
    // Read-only for the owner too, so the save has to be refused although the test created the
    // file.
    std::filesystem::permissions(locked, std::filesystem::perms(0444));
    int status = 0;
    // Standard error is merged in here, whereas Script drops it.
    const std::string job =
        RunCommand(std::string(ENGINECTL_PATH) + " " + EXAMPLE_IMAGE + " " + locked + " 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(job.find("Could not save file '" + locked + "': '" + locked + "' is write-protected."),
              std::string::npos)
        << job;
    // This is a new process in which nothing was opened, so the save fails for want of a picture.
    // In a script the reason arrives as a log callback on standard output.
    const std::string script = Script("savedocument name=x.png format=png\n", &status);
    EXPECT_NE(script.find("callback log string=\"Could not save file 'x.png': no picture is open.\"\n"),
              std::string::npos)
        << script;
}

// Three outcomes are told apart: 0 for a saved picture, 1 when a file, format or filter cannot be
// used, and 2 for an option value out of range, such as opacity 150.
TEST_F(EnginectlRun, JobExitsZeroOnlyWhenTheSaveSucceeded) {
    struct Case {
        std::string args;
        int status;
        bool written;
    } cases[] = {
        {std::string(EXAMPLE_IMAGE) + " " + dir + "/out.png", 0, true},
        {std::string(EXAMPLE_IMAGE) + " " + dir + "/out.gif", 1, false},
        {std::string(EXAMPLE_IMAGE) + " " + dir + "/out.png --opacity 150", 2, false},
        {dir + "/missing.jpg " + dir + "/out.png", 1, false},
        {std::string(EXAMPLE_IMAGE) + " " + dir + "/out.png --filter nosuchfilter", 1, false},
    };
    for (const Case& c : cases) {
        // Without this the picture saved by the first case would still be there and make the later
        // ones look written.
        std::filesystem::remove(dir + "/out.png");
        int status = 0;
        RunCommand(std::string(ENGINECTL_PATH) + " " + c.args + " 2>/dev/null", &status);
        EXPECT_EQ(status, c.status) << c.args;
        EXPECT_EQ(std::filesystem::exists(dir + "/out.png"), c.written) << c.args;
    }
}

} // namespace
