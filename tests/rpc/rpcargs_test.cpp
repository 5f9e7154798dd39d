/*
 * Tests the argument sets of remote calls. Writers store an argument as a child node of the root,
 * with a type attribute and its value as text; getters find the node by name and parse that text.
 * The tests fill a set through the Set methods and the RpcWrite functions, or through AddRaw where
 * a node is needed that those would not make. Getters are lenient, with defaults for absent names
 * and odd text read as far as it goes, while asking for a missing or unknown type, or changing a
 * type, is fatal and is checked in child processes.
 */
#include "fatal_test_support.h"
#include "nyxml/parser.h"
#include "rpc/rpcargs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Puts an argument with any type name and text straight into the tree, as a peer might send it.
void AddRaw(RpcArgs& args, const char* name, const char* type, const char* text) {
    // A null type leaves the attribute out and a null text leaves the node without text, which is
    // not the same as passing "". Nothing here looks for an existing argument, so a name can be
    // added twice. The node belongs to the tree once it is added.
    XmlNode* node = RpcNewNode(name);
    if (type) node->AddAttribute("type", type);
    if (text) node->SetText(text);
    args.GetRoot()->AddChild(node);
}

// Gives the stored text as it stands, before any getter parses it. Null means the argument is
// absent, which EXPECT_STREQ tells apart from an empty text.
const char* TextOf(const RpcArgs& args, const char* name) {
    const XmlNode* node = args.Find(name);
    return node ? node->GetText() : nullptr;
}

} // namespace

// Exactly "true" or "True" is true; other texts count as integers and are true when not zero. So
// "TRUE", "yes" and "true " read as 0 and are false, while " 7" and "2abc" read as 7 and 2 and are
// true.
TEST(RpcArgsTest, BoolTextsRead) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"true", true}, {"True", true}, {"TRUE", false}, {"false", false}, {"1", true},
        {"0", false},   {"yes", false}, {"", false},     {"-1", true},     {"0x10", true},
        {"0x0", false}, {" 7", true},   {"2abc", true},  {"00", false},    {"true ", false},
    };
    for (const Case& c : cases) {
        RpcArgs args;
        AddRaw(args, "flag", "bool", c.text);
        EXPECT_EQ(args.GetBool("flag"), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(RpcReadBool(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The prefix picks the base: 0x is hexadecimal and a leading 0 octal, so "010" is 8, and "09"
// stops at the 9 and gives 0. Values outside the range of int stop at its nearest limit and do not
// wrap: "2147483648" gives INT_MAX, not INT_MIN.
TEST(RpcArgsTest, IntTextsReadWithBaseZero) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"0x10", 16},
        {"0X1f", 31},
        {"010", 8},
        {"-42", -42},
        {"+5", 5},
        {"  12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"09", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        RpcArgs args;
        AddRaw(args, "n", "int", c.text);
        EXPECT_EQ(args.GetInt("n"), c.expected) << '"' << c.text << '"';
    }
}

// The writer must never add leading zeros, because the reader would take them for octal.
TEST(RpcArgsTest, IntsAreWrittenInDecimalAndReadBack) {
    const int values[] = {0, 1, -1, 7, 255, 1000000, INT_MAX, INT_MIN, 0x789ABCDE};
    for (int v : values) {
        RpcArgs args;
        args.SetInt("n", v);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", v);
        EXPECT_STREQ(TextOf(args, "n"), expected);
        EXPECT_EQ(args.GetInt("n"), v);
        // The type comes from the setter used, not from the look of the text.
        EXPECT_EQ(args.GetType("n"), RPC_INT);
    }
}

TEST(RpcArgsTest, BoolsAreWrittenAsWords) {
    RpcArgs args;
    args.SetBool("on", true);
    args.SetBool("off", false);
    EXPECT_STREQ(TextOf(args, "on"), "true");
    EXPECT_STREQ(TextOf(args, "off"), "false");
    EXPECT_TRUE(args.GetBool("on"));
    EXPECT_FALSE(args.GetBool("off"));
    EXPECT_EQ(args.GetType("on"), RPC_BOOL);
}

// Doubles travel as hexadecimal floating-point text, which holds the binary value exactly, so no
// rounding can creep in. The values include both zeros, the extremes of the range, numbers below
// DBL_MIN and the infinities.
TEST(RpcArgsTest, DoublesRoundTripBitForBit) {
    const double values[] = {
        0.1,
        -0.1,
        0.0,
        -0.0,
        1.0,
        1.0 / 3.0,
        M_PI,
        -2.5,
        0.005,
        123456789.125,
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        1e-310,
        std::nextafter(1.0, 2.0),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (double v : values) {
        RpcArgs args;
        RpcWriteDouble(args, "d", v);
        const double back = args.GetDouble("d");
        // Bits are compared because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<unsigned long long>(back), std::bit_cast<unsigned long long>(v))
            << TextOf(args, "d");
        EXPECT_EQ(args.GetType("d"), RPC_DOUBLE);
        // Normal numbers are written exactly as the C library's "%a" writes them.
        if (std::isnormal(v)) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%a", v);
            EXPECT_STREQ(TextOf(args, "d"), expected);
        }
    }
    RpcArgs args;
    RpcWriteDouble(args, "d", 0.1);
    EXPECT_STREQ(TextOf(args, "d"), "0x1.999999999999ap-4");
    // A NaN is unequal even to itself, so it is kept out of the table and checked with isnan; its
    // exact bits are not compared.
    RpcWriteDouble(args, "d", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(args.GetDouble("d")));
}

// The longest valid beginning counts. An exponent without digits is not part of it, so "0x1p" and
// "1e+" are 1, and "0x" is just the 0 before the x. Too large a number gives an infinity. "2e-324"
// is less than half the smallest double, about 4.9e-324, and so rounds to 0.
TEST(RpcArgsTest, DoubleTextsReadLikeStrtod) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"0.5", 0.5},
        {"12", 12.0}, // decimal, not hexadecimal
        {"-0x1p+1", -2.0},
        {"0x10", 16.0},
        {"0X1.8P1", 3.0},
        {"0x.8p0", 0.5},
        {"  1.5e3", 1500.0},
        {"+2.25", 2.25},
        {"7.5xyz", 7.5},
        {"abc", 0.0},
        {"", 0.0},
        {"0x", 0.0},
        {"0xg", 0.0},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},
        {"0x1p99999", HUGE_VAL},
        {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"0x1p", 1.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {".5", 0.5},
        {"-.5e1", -5.0},
        {"0x1.8p-1", 0.75},
        {"4.9e-324", 4.9e-324},
        {"2e-324", 0.0},
        {"\t\n 3", 3.0},
    };
    for (const Case& c : cases) {
        RpcArgs args;
        AddRaw(args, "d", "double", c.text);
        EXPECT_EQ(args.GetDouble("d"), c.expected) << '"' << c.text << '"';
        // Checks the table against the C library as well, so a wrong expected value would show up
        // too.
        EXPECT_EQ(args.GetDouble("d"), std::strtod(c.text, nullptr)) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isnan(RpcReadDouble("nan")));
    // The sign of a zero has to survive; == could not show it.
    EXPECT_TRUE(std::signbit(RpcReadDouble("-0x0p+0")));
}

// Values are C strings, so a NUL would end them and byte 0 is left out. "_unknown" is among the
// cases because it is also what GetString gives for an absent argument: as a stored value it must
// come back with type string.
TEST(RpcArgsTest, StringsCarryEveryByteButNul) {
    std::string all;
    for (int b = 1; b <= 255; ++b) all += char(b);
    const std::string cases[] = {all, "", "_unknown", "with \"quotes\" & <tags>", "Canvas 1.jpg"};
    for (const std::string& s : cases) {
        RpcArgs args;
        args.SetString("s", s.c_str());
        EXPECT_EQ(std::string(args.GetString("s")), s);
        EXPECT_EQ(args.GetType("s"), RPC_STRING);
    }
    RpcArgs args;
    args.SetString("s", nullptr);
    EXPECT_STREQ(args.GetString("s"), "");
}

TEST(RpcArgsTest, AbsentArgumentsGiveTheDefaults) {
    RpcArgs args;
    args.SetInt("present", 5);
    EXPECT_FALSE(args.GetBool("x"));
    EXPECT_EQ(args.GetInt("x"), 0);
    EXPECT_EQ(args.GetDouble("x"), 0.0);
    // The string default is a word and not an empty string. A caller who must tell it from a
    // stored "_unknown" can use Find, which gives null for an absent name.
    EXPECT_STREQ(args.GetString("x"), "_unknown");
    EXPECT_EQ(args.Find("x"), nullptr);
}

// The getter called decides how the text is parsed, whatever the type attribute says: the string
// "0x20" read as an int is 32.
TEST(RpcArgsTest, GettersDoNotCheckTheType) {
    RpcArgs args;
    args.SetString("s", "0x20");
    args.SetInt("i", 3);
    EXPECT_EQ(args.GetInt("s"), 32);
    EXPECT_TRUE(args.GetBool("i"));
    EXPECT_EQ(args.GetDouble("i"), 3.0);
    EXPECT_STREQ(args.GetString("i"), "3");
}

// Duplicates can arise when nodes are added straight to the tree. Reading and setting both use the
// first match, so after SetInt the second "x" still holds "2".
TEST(RpcArgsTest, LookupIsExactAndTakesTheFirstMatch) {
    RpcArgs args;
    AddRaw(args, "x", "int", "1");
    AddRaw(args, "x", "int", "2");
    AddRaw(args, "X", "int", "3");
    EXPECT_EQ(args.GetInt("x"), 1);
    EXPECT_EQ(args.GetInt("X"), 3);
    EXPECT_EQ(args.GetInt("x "), 0);
    args.SetInt("x", 9);
    EXPECT_EQ(args.GetInt("x"), 9);
    EXPECT_STREQ(args.GetRoot()->GetChild(1)->GetText(), "2");
}

// A repeated set changes the node already there: the three arguments keep their first positions,
// and the type attribute is not added a second time.
TEST(RpcArgsTest, SettingAgainReplacesTheValueInPlace) {
    RpcArgs args;
    args.SetInt("x1", 1);
    args.SetBool("startline", true);
    args.SetString("name", "a");
    args.SetInt("x1", 2);
    args.SetBool("startline", false);
    args.SetString("name", "bb");
    XmlNode* root = args.GetRoot();
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_STREQ(root->GetName(), "arguments");
    const char* names[] = {"x1", "startline", "name"};
    const char* types[] = {"int", "bool", "string"};
    const char* texts[] = {"2", "false", "bb"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(root->GetChild(i)->GetName(), names[i]);
        EXPECT_STREQ(root->GetChild(i)->GetAttribute("type"), types[i]);
        EXPECT_STREQ(root->GetChild(i)->GetText(), texts[i]);
        EXPECT_EQ(root->GetChild(i)->GetAttributeCount(), 1);
    }
}

// The names stand in the order of the RpcType values, since the index is used as the type. A new
// type therefore needs its name here at the matching place.
TEST(RpcArgsTest, EveryTypeNameIsRecognised) {
    const char* names[kRpcTypeCount] = {"unknown", "void",   "bool", "string", "double", "pos", "font",
                                        "pct",     "option", "seed", "angle",  "color",  "int"};
    for (int i = 0; i < kRpcTypeCount; ++i) {
        RpcArgs args;
        AddRaw(args, "a", names[i], "1");
        EXPECT_EQ(args.GetType("a"), RpcType(i)) << names[i];
        EXPECT_STREQ(RpcTypeName(RpcType(i)), names[i]);
        EXPECT_EQ(RpcFindType(names[i]), i);
    }
    // RpcFindType answers -1 for an unknown name and leaves the decision to its caller, whereas
    // GetType treats the same name as fatal.
    EXPECT_EQ(RpcFindType("Int"), -1);
    EXPECT_EQ(RpcFindType(""), -1);
}

// Writing void again over a void argument is allowed and adds no second node.
TEST(RpcArgsTest, VoidHasNoTextAndStaysAsItIs) {
    RpcArgs args;
    RpcWriteVoid(args, "v");
    RpcWriteVoid(args, "v");
    ASSERT_EQ(args.GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(args.GetType("v"), RPC_VOID);
    EXPECT_FALSE(args.Find("v")->HasText());
}

// Each maker returns a new set with one argument, "_retval", and the caller has to delete it.
TEST(RpcArgsTest, ReturnMakersHoldRetval) {
    RpcArgs* b = RpcMakeReturnBool(true);
    RpcArgs* i = RpcMakeReturnInt(-7);
    RpcArgs* s = RpcMakeReturnString("Coast.jpg");
    RpcArgs* v = RpcMakeReturnVoid();
    EXPECT_EQ(b->GetType("_retval"), RPC_BOOL);
    EXPECT_TRUE(b->GetBool("_retval"));
    EXPECT_EQ(i->GetType("_retval"), RPC_INT);
    EXPECT_EQ(i->GetInt("_retval"), -7);
    EXPECT_EQ(s->GetType("_retval"), RPC_STRING);
    EXPECT_STREQ(s->GetString("_retval"), "Coast.jpg");
    EXPECT_EQ(v->GetType("_retval"), RPC_VOID);
    for (RpcArgs* set : {b, i, s, v}) {
        EXPECT_EQ(set->GetRoot()->GetChildCount(), 1);
        delete set;
    }
}

// A call with several results returns a void "_retval" first and its named values after it, in the
// order they were set.
TEST(RpcArgsTest, VoidReturnWithNamedResultsKeepsTheirOrder) {
    RpcArgs* set = RpcMakeReturnVoid();
    set->SetInt("x", 10);
    set->SetInt("y", 20);
    set->SetInt("w", 30);
    set->SetInt("h", 40);
    XmlNode* root = set->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 5);
    const char* names[] = {"_retval", "x", "y", "w", "h"};
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(root->GetChild(k)->GetName(), names[k]);
    EXPECT_FALSE(root->GetChild(0)->HasText());
    EXPECT_EQ(set->GetInt("h"), 40);
    delete set;
}

// GetType has no default to fall back on, unlike the value getters. An absent name and an unknown
// type name have separate messages, and a missing type attribute is reported like an empty one.
TEST(RpcArgsDeathTest, MisuseIsFatalWithItsMessage) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_FATAL(
        {
            RpcArgs args;
            args.GetType("nosuch");
        },
        "Could not find argument named nosuch in RPC argument set!");
    struct TypeCase {
        const char* type;
        const char* shown;
    } typeCases[] = {{"integer", "integer"}, {"INT", "INT"}, {"", ""}, {nullptr, ""}};
    for (const TypeCase& c : typeCases) {
        EXPECT_FATAL(
            {
                RpcArgs args;
                AddRaw(args, "a", c.type, "1");
                args.GetType("a");
            },
            std::string("RPC type '") + c.shown + "' unknown (RPC lib error)");
    }
}

// Goes through each ordered pair of different writers, 5 * 5 - 5 = 20 of them. Even a pair whose
// texts would look alike, such as the int 1 and the string "1", must be refused.
TEST(RpcArgsDeathTest, ATypeIsFixedByItsFirstSetting) {
    // In this style the child starts the test program again and runs this test up to the statement
    // in question, so the code before it must take the same path each time.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    using Writer = void (*)(RpcArgs&, const char*);
    // The lambdas capture nothing and so convert to plain function pointers, giving the writers
    // one signature although their values differ in type.
    const Writer writers[] = {
        [](RpcArgs& a, const char* n) { RpcWriteBool(a, n, true); },
        [](RpcArgs& a, const char* n) { RpcWriteInt(a, n, 1); },
        [](RpcArgs& a, const char* n) { RpcWriteDouble(a, n, 1.0); },
        [](RpcArgs& a, const char* n) { RpcWriteString(a, n, "1"); },
        [](RpcArgs& a, const char* n) { RpcWriteVoid(a, n); },
    };
    const int count = int(std::size(writers));
    for (int first = 0; first < count; ++first) {
        for (int second = 0; second < count; ++second) {
            if (first == second) continue;
            // The macro splits its arguments at commas that are not inside parentheses, and braces
            // do not protect them, so a declaration such as "int a, b" cannot stand in this block.
            EXPECT_FATAL(
                {
                    RpcArgs args;
                    writers[first](args, "size");
                    writers[second](args, "size");
                },
                "Type mismatch in RPC argument assignment")
                << first << " then " << second;
        }
    }
    // A peer's argument without a type attribute cannot be assigned either.
    EXPECT_FATAL(
        {
            RpcArgs args;
            AddRaw(args, "size", nullptr, "1");
            args.SetInt("size", 2);
        },
        "Type mismatch in RPC argument assignment");
}
