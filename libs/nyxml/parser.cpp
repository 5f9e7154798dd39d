/*
 * Builds, changes and frees a tree of named text nodes. Each node owns malloc'ed strings and two
 * pointer arrays that grow through Reserve, so whatever replaces them must stay within malloc,
 * realloc and free. Attributes are made by the same RpcNewNode as other nodes but kept in their
 * own array, where lookups by name scan from the front. A broken tree rule or a failed allocation
 * of text or array slots aborts the process, so callers get no error to handle.
 */
#include "nyxml/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Broken invariants of the tree are programming errors: say where and stop, in every build.
#define NYXML_ASSERT_TEXT(cond, text)                                                                        \
    do {                                                                                                     \
        if (!(cond)) AssertionFailed(__FILE__, __LINE__, text);                                              \
    } while (0)
#define NYXML_ASSERT(cond) NYXML_ASSERT_TEXT(cond, #cond)

namespace {

// Arrays grow by this many slots at a time; argument sets rarely hold more than a dozen.
constexpr int kGrowBy = 10;

[[noreturn]] void AssertionFailed(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: failed assertion `%s'\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

// A positive length is an upper bound: "abc" with length 2 gives 2, with length 9 gives 3. Zero
// and negative lengths take the whole string.
size_t CopyLength(const char* text, int length) {
    return length > 0 ? strnlen(text, size_t(length)) : std::strlen(text);
}

char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    NYXML_ASSERT(copy);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Makes room for one more entry in a grown-by-ten array; false when the memory is not there.
bool Reserve(XmlNode**& array, int count, int& capacity) {
    if (count < capacity) return true;
    void* grown = std::realloc(array, sizeof(XmlNode*) * size_t(capacity + kGrowBy));
    // A failed realloc leaves the old block valid, so the array and its capacity are changed only
    // once the new block is there.
    if (!grown) return false;
    array = static_cast<XmlNode**>(grown);
    capacity += kGrowBy;
    return true;
}

} // namespace

XmlNode* RpcNewNode(const char* name) {
    XmlNode* node = new XmlNode;
    if (name) node->SetName(name);
    return node;
}

XmlNode::~XmlNode() {
    for (int i = 0; i < numChildren; ++i) children[i]->Delete();
    for (int i = 0; i < numAttributes; ++i) attributes[i]->Delete();
    std::free(children);
    std::free(attributes);
    std::free(name);
    std::free(text);
}

// The parent's array is not updated here, so from outside only a node without a parent may be
// deleted; children go through their parent's destructor.
void XmlNode::Delete() {
    delete this;
}

void XmlNode::SetName(const char* newName, int length) {
    // Copied before the old name is freed, so the new name may point into the old one.
    char* copy = newName ? CopyText(newName, CopyLength(newName, length)) : nullptr;
    std::free(name);
    name = copy;
}

void XmlNode::SetText(const char* newText) {
    // A value replaced by one no longer than itself, as numbers usually are, reuses the buffer.
    if (newText && text) {
        // Only the current text's length is known, not the buffer's size: "1000" to "7" reuses the
        // buffer, but "7" to "42" then allocates anew. The memmove allows a new text that lies
        // inside the old one.
        const size_t length = std::strlen(newText);
        if (length <= std::strlen(text)) {
            std::memmove(text, newText, length + 1);
            return;
        }
    }
    char* copy = newText ? CopyText(newText, std::strlen(newText)) : nullptr;
    std::free(text);
    text = copy;
}

void XmlNode::AppendText(const char* more, int length) {
    if (!more) more = "";
    const size_t add = CopyLength(more, length);
    const size_t old = text ? std::strlen(text) : 0;
    // With no text yet, realloc allocates a fresh block, so even appending null or "" leaves the
    // node with an empty text and HasText() true.
    char* grown = static_cast<char*>(std::realloc(text, old + add + 1));
    NYXML_ASSERT(grown);
    std::memcpy(grown + old, more, add);
    grown[old + add] = '\0';
    text = grown;
}

void XmlNode::ClearText() {
    std::free(text);
    text = nullptr;
}

void XmlNode::AddChild(XmlNode* child) {
    // A node has one owner; in two arrays it would be deleted twice.
    NYXML_ASSERT(child->parent == NULL);
    const bool grown = Reserve(children, numChildren, maxChildren);
    NYXML_ASSERT_TEXT(grown, "children");
    children[numChildren++] = child;
    child->parent = this;
}

XmlNode* XmlNode::GetChild(int i) const {
    // Compared unsigned so that a negative index fails the same way as one past the end.
    NYXML_ASSERT_TEXT(unsigned(i) < unsigned(numChildren), "i < numChildren");
    return children[i];
}

XmlNode* XmlNode::FindAttribute(const char* attributeName) const {
    for (int i = 0; i < numAttributes; ++i) {
        if (std::strcmp(attributes[i]->GetName(), attributeName) == 0) return attributes[i];
    }
    return nullptr;
}

const char* XmlNode::GetAttribute(const char* attributeName) const {
    const XmlNode* attribute = FindAttribute(attributeName);
    return attribute ? attribute->GetText() : nullptr;
}

// Adds without looking for the same name. FindAttribute returns the first match, so a second entry
// would stay hidden; SetAttribute is the one that replaces.
void XmlNode::AddAttribute(const char* attributeName, const char* value) {
    const bool grown = Reserve(attributes, numAttributes, maxAttributes);
    NYXML_ASSERT_TEXT(grown, "attributes");
    XmlNode* attribute = RpcNewNode(attributeName);
    attribute->SetText(value);
    attribute->parent = this;
    attributes[numAttributes++] = attribute;
}

void XmlNode::SetAttribute(const char* attributeName, const char* value) {
    if (XmlNode* attribute = FindAttribute(attributeName)) {
        attribute->SetText(value);
    } else {
        AddAttribute(attributeName, value);
    }
}
