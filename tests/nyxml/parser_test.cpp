/*
 * Checks the XML node tree on its own, with no document parsed: nodes come from RpcNewNode, are
 * given names, text, attributes and children, and are read back through the getters. Tests hold
 * their root in a Tree guard or delete it themselves, and deleting a root takes the nodes attached
 * below it along, so an added child is never deleted separately. Misuse ends the process with an
 * assertion message, so it is checked in child processes by the death test at the end.
 */
#include "nyxml/parser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Frees a tree at the end of a test.
struct Tree {
    // The guard owns this node, so a Tree must not be copied: both copies would delete the same
    // root.
    XmlNode* root;
    explicit Tree(const char* name) : root(RpcNewNode(name)) {}
    ~Tree() { root->Delete(); }
};

} // namespace

TEST(XmlNodeTest, NewNodeHasOnlyItsName) {
    Tree t("arguments");
    EXPECT_STREQ(t.root->GetName(), "arguments");
    EXPECT_STREQ(t.root->GetText(), "");
    EXPECT_FALSE(t.root->HasText());
    EXPECT_EQ(t.root->GetChildCount(), 0);
    EXPECT_EQ(t.root->GetAttributeCount(), 0);
    EXPECT_EQ(t.root->GetParent(), nullptr);

    Tree unnamed(nullptr);
    EXPECT_STREQ(unnamed.root->GetName(), "");
}

// A length of 0 means up to the NUL, and a length past the end also stops there: "stroke" with 3
// gives "str", "ab" with 10 gives "ab".
TEST(XmlNodeTest, SetNameCopiesTheGivenLength) {
    struct Case {
        const char* text;
        int length;
        const char* expected;
    } cases[] = {
        {"stroke", 0, "stroke"}, {"stroke", 3, "str"}, {"stroke", 6, "stroke"}, {"ab", 10, "ab"}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        Tree t("old");
        t.root->SetName(c.text, c.length);
        EXPECT_STREQ(t.root->GetName(), c.expected) << c.text << " " << c.length;
    }
    // The node keeps its own copy.
    char buffer[] = "radius1";
    Tree t(buffer);
    buffer[0] = 'X';
    EXPECT_STREQ(t.root->GetName(), "radius1");
}

TEST(XmlNodeTest, TextIsSetAppendedAndCleared) {
    Tree t("x");
    t.root->AppendText("12", 0);
    EXPECT_STREQ(t.root->GetText(), "12");
    // Lengths work as in SetName: 0 above took the whole string, while 2 takes "34" out of "3456".
    t.root->AppendText("3456", 2);
    EXPECT_STREQ(t.root->GetText(), "1234");
    t.root->SetText("new");
    EXPECT_STREQ(t.root->GetText(), "new");
    // Longer and shorter values in turn, and a value taken from the node's own text.
    const char* values[] = {"a much longer value", "", "-2147483648", "7", "0x1.999999999999ap-4"};
    for (const char* v : values) {
        t.root->SetText(v);
        EXPECT_STREQ(t.root->GetText(), v);
    }
    // The source lies inside the text being replaced, so SetText must not free or overwrite it
    // before it is copied. Skipping the 4 characters "0x1." leaves the expected rest.
    t.root->SetText(t.root->GetText() + 4);
    EXPECT_STREQ(t.root->GetText(), "999999999999ap-4");
    t.root->SetText("new");
    t.root->ClearText();
    EXPECT_FALSE(t.root->HasText());
    EXPECT_STREQ(t.root->GetText(), "");
    // Empty text is not the same as no text: GetText gives "" for both, and HasText tells them
    // apart.
    t.root->AppendText("", 0);
    EXPECT_TRUE(t.root->HasText());
    EXPECT_STREQ(t.root->GetText(), "");
}

TEST(XmlNodeTest, ChildrenKeepInsertionOrderPastEachGrowth) {
    Tree t("arguments");
    std::vector<XmlNode*> added;
    for (int i = 0; i < 35; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        XmlNode* child = RpcNewNode(name.c_str());
        t.root->AddChild(child);
        added.push_back(child);
        ASSERT_EQ(t.root->GetChildCount(), i + 1);
    }
    // Read back after the last addition, so growing the child list must neither reorder the nodes
    // nor move them: the pointers kept in added still have to match.
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(t.root->GetChild(i), added[size_t(i)]);
        EXPECT_EQ(t.root->GetChild(i)->GetParent(), t.root);
        std::string name = "c";
        name += std::to_string(i);
        EXPECT_EQ(t.root->GetChild(i)->GetName(), name);
    }
}

TEST(XmlNodeTest, AttributesAreFoundReplacedAndAdded) {
    Tree t("x");
    EXPECT_EQ(t.root->FindAttribute("type"), nullptr);
    EXPECT_EQ(t.root->GetAttribute("type"), nullptr);
    t.root->AddAttribute("type", "int");
    // A null value is stored as an empty string, so a null from GetAttribute still means that the
    // name is absent.
    t.root->AddAttribute("empty", nullptr);
    EXPECT_STREQ(t.root->GetAttribute("type"), "int");
    EXPECT_STREQ(t.root->GetAttribute("empty"), "");
    EXPECT_EQ(t.root->GetAttribute("Type"), nullptr) << "names compare case-sensitively";

    // SetAttribute replaces the value of a name that exists and adds one that does not: the count
    // stays at 2 here, and the 25 new names below bring it to 27.
    t.root->SetAttribute("type", "bool");
    EXPECT_STREQ(t.root->GetAttribute("type"), "bool");
    EXPECT_EQ(t.root->GetAttributeCount(), 2);
    for (int i = 0; i < 25; ++i) {
        std::string name = "a";
        name += std::to_string(i);
        t.root->SetAttribute(name.c_str(), "v");
    }
    EXPECT_EQ(t.root->GetAttributeCount(), 27);
    EXPECT_STREQ(t.root->GetAttribute("a24"), "v");
    EXPECT_STREQ(t.root->FindAttribute("type")->GetName(), "type");
    // Attributes are not children.
    EXPECT_EQ(t.root->GetChildCount(), 0);
}

TEST(XmlNodeTest, DeleteFreesAWholeTree) {
    // Run under the address sanitizer this shows every level is freed; here it must simply not fail.
    XmlNode* root = RpcNewNode("arguments");
    for (int i = 0; i < 12; ++i) {
        XmlNode* child = RpcNewNode("arg");
        child->SetText("value");
        child->AddAttribute("type", "string");
        XmlNode* grandchild = RpcNewNode("inner");
        grandchild->AddAttribute("k", "v");
        child->AddChild(grandchild);
        root->AddChild(child);
    }
    EXPECT_EQ(root->GetChild(11)->GetChild(0)->GetParent(), root->GetChild(11));
    root->Delete();
}

TEST(XmlNodeDeathTest, BrokenInvariantsNameTheConditionAndAbort) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The directory before libs and the line number are left open, so the place of the build and
    // edits to parser.cpp do not matter, but the text of the condition does.
    const std::string prefix = "^[^\n]*libs/nyxml/parser\\.cpp:[0-9]+: failed assertion `";
    EXPECT_EXIT(
        {
            XmlNode* a = RpcNewNode("a");
            XmlNode* b = RpcNewNode("b");
            XmlNode* child = RpcNewNode("child");
            a->AddChild(child);
            b->AddChild(child);
        },
        testing::KilledBySignal(SIGABRT), prefix + "child->parent == NULL'\n$");
    // An index equal to the count is already out of range, and -1 has to fail on the same
    // condition as an index that is too large.
    struct Case {
        int children;
        int index;
    } cases[] = {{0, 0}, {3, 3}, {3, 10}, {3, -1}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                XmlNode* root = RpcNewNode("root");
                for (int i = 0; i < c.children; ++i) root->AddChild(RpcNewNode("c"));
                root->GetChild(c.index);
            },
            testing::KilledBySignal(SIGABRT), prefix + "i < numChildren'\n$")
            << c.children << " children, index " << c.index;
    }
}
