#include "image/hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(HashBytes, KnownValues) {
    // Worked by hand: one byte b hashes to rotl(b ^ 1, ((b ^ 1) + 19) mod 32); "abcd" is one word,
    // "abcde" a word then a single byte; "abcdefg" takes its last three bytes one at a time.
    struct Case {
        std::string bytes;
        u32 hash;
    } cases[] = {
        {std::string(), 0},      {std::string(1, '\0'), 0x00100000},
        {"a", 0x03000000},       {"\xff", 0x01FC0000},
        {"abcd", 0x65646362},    {"abcde", 0xAEAFB5A9},
        {"abcdefg", 0xBBFDEF5C}, {"abcdefgh", 0x44524846},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashBytes(reinterpret_cast<const u8*>(c.bytes.data()), c.bytes.size()), c.hash)
            << "length " << c.bytes.size();
    }
}

TEST(HashBytes, StringHashStopsAtTheNul) {
    EXPECT_EQ(HashString(""), 0u);
    EXPECT_EQ(HashString("abcde"), 0xAEAFB5A9u);
    EXPECT_EQ(HashString("abcd\0e"), 0x65646362u);
}

TEST(Base64Decode, GroupsAndStops) {
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ", "A"},
        {"QQ==QUJD", "A"},  // stops at the first '=' even though letters follow
        {"Q", ""},          // a single letter completes no byte
        {"QUJDRA", "ABCD"}, // a whole group, then a two-letter tail
        {"QUJDREU", "ABCDE"},
        {"QUJD\nRA", "ABC"}, // a line break is outside the alphabet too
        {"+/+/", "\xfb\xff\xbf"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const Case& c : cases) {
        u8 out[16];
        std::memset(out, 0xEE, sizeof out);
        const size_t n = Base64Decode(c.text, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), n), c.bytes) << c.text;
        EXPECT_EQ(out[n], 0xEE) << c.text << ": wrote past the decoded bytes";
    }
}
