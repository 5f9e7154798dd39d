// The example photos as the program meets them: each opens in the engine, each but the start picture
// is named exactly after one of the engine's filters (the Examples menu selects the filter whose
// English name equals the file name), and each has its source recorded where it is shipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/tempdir.h"
#include "enginectl.h"

namespace {

// Feeds the lines to the tool's --rpc mode and answers what it printed. The script file is
// replaced on each call, so one folder serves a whole test.
std::string RunScript(const std::string& dir, const std::string& lines, int* status) {
    const std::string path = dir + "/script.txt";
    // The unnamed stream closes at the semicolon, which puts the text on disk before the tool
    // reads it.
    std::ofstream(path) << lines;
    std::string output;
    FILE* pipe = popen((std::string(ENGINECTL_PATH) + " --rpc < " + path + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // Gives a wait status; the exit code is taken out of it, or -1 if the tool did not exit
    // normally.
    const int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// Every value printed for the key, in order, quotes and escapes taken off.
std::vector<std::string> Values(const std::string& output, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The key must start the line and be followed by "=". A line such as "callback progress
        // progress=0" is therefore no value of "progress".
        if (line.rfind(key + "=", 0) != 0) continue;
        size_t pos = key.size() + 1;
        std::string value;
        // A value that cannot be read is left out, so the number of results may be smaller than
        // the number of lines; callers check the size before they index.
        if (ReadValue(line, pos, value)) values.push_back(value);
    }
    return values;
}

// A file that cannot be opened gives an empty string, which the caller has to tell apart from a
// real text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExamplePhotos : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
            if (entry.path().extension() == ".jpg") photos.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting makes the failures come in the same order on
        // each machine.
        std::sort(photos.begin(), photos.end());
    }
    // Asks in two runs: first for the number of filters, then for the details of them all in a
    // single script. With a count of 3 that script asks for nr 0, 1 and 2.
    std::set<std::string> FilterNames() {
        int status = 0;
        const std::vector<std::string> count = Values(RunScript(dir, "getnrfilters\n", &status), "_retval");
        EXPECT_EQ(status, 0);
        // Gives up with an empty set, since the count is needed below; the test notices because it
        // requires "Watercolor" in the set.
        if (count.size() != 1) return {};
        std::string script;
        for (int nr = 0; nr < std::stoi(count[0]); ++nr)
            script += "getfilterinfo nr=" + std::to_string(nr) + "\n";
        const std::vector<std::string> names = Values(RunScript(dir, script, &status), "englishname");
        EXPECT_EQ(status, 0);
        // Counted before the names go into the set, which would merge duplicates.
        EXPECT_EQ(names.size(), size_t(std::stoi(count[0])));
        return {names.begin(), names.end()};
    }

    // Declared before dir, which is initialised from it.
    TempDir temp;
    const std::string dir = temp.Root();
    std::vector<std::string> photos;
};

TEST_F(ExamplePhotos, EachOpensAtAModestSize) {
    // Also proves that the folder was found and read: with no photos the loop below would pass
    // without checking anything.
    ASSERT_NE(std::find(photos.begin(), photos.end(), "Coast.jpg"), photos.end());
    for (const std::string& photo : photos) {
        int status = 0;
        const std::string out =
            RunScript(dir,
                      "opendocument file=true filename=\"" +
                          EscapeText(std::string(EXAMPLES_DIR) + "/" + photo) + "\"\ngetimageguiinfo\n",
                      &status);
        EXPECT_EQ(status, 0) << photo << "\n" << out;
        // Comparing the whole list demands exactly one "success" line, with the value true.
        EXPECT_EQ(Values(out, "success"), std::vector<std::string>{"true"}) << photo;
        const std::vector<std::string> width = Values(out, "width"), height = Values(out, "height");
        // Stops the test here if a size is missing, because the [0] below would read past an empty
        // vector.
        ASSERT_EQ(width.size(), 1u) << photo << "\n" << out;
        ASSERT_EQ(height.size(), 1u) << photo;
        // The shorter side must be at least 200 and the longer at most 1600: 1600 x 200 passes,
        // 1700 x 1000 does not.
        EXPECT_GE(std::min(std::stoi(width[0]), std::stoi(height[0])), 200) << photo;
        EXPECT_LE(std::max(std::stoi(width[0]), std::stoi(height[0])), 1600) << photo;
    }
}

TEST_F(ExamplePhotos, AllButTheStartPictureAreNamedAfterAFilter) {
    const std::set<std::string> filters = FilterNames();
    ASSERT_TRUE(filters.count("Watercolor")) << "the engine's filter list was not read";
    int named = 0;
    for (const std::string& photo : photos) {
        // Cuts off ".jpg", the one extension SetUp lets in: "Watercolor.jpg" has 14 characters and
        // keeps 10.
        const std::string name = photo.substr(0, photo.size() - 4);
        if (name == "Coast") continue;
        EXPECT_TRUE(filters.count(name)) << photo << " names no filter (names are compared exactly)";
        ++named;
    }
    // If only the start picture were left, the loop would have compared nothing.
    EXPECT_GT(named, 0) << "no example names a filter";
}

TEST_F(ExamplePhotos, EachHasItsSourceRecorded) {
    const std::string readme = ReadText(std::string(EXAMPLES_DIR) + "/README.md");
    const std::string generator = ReadText(EXAMPLES_GENERATOR);
    // An unread file is reported once here, not as a missing entry for each photo.
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(generator.empty());
    for (const std::string& photo : photos) {
        // A source paragraph of the README starts with the file's name, and the generator has a row for it.
        EXPECT_NE(readme.find("- `" + photo + "`: "), std::string::npos) << photo;
        // The quote before and the bar after the name make it match as a whole, not as part of a
        // longer one.
        EXPECT_NE(generator.find("\"" + photo + "|"), std::string::npos) << photo;
    }
}

} // namespace
