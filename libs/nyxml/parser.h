// A small tree of named nodes with text and attributes. The RPC layer keeps each argument set in one:
// a root with one child per argument, the argument's type as an attribute and its value as the text.
#pragma once

// One node. Attributes are nodes too, of which only the name and the text are used. A node owns its
// name, text, children and attributes; deleting it deletes them all, depth first.
class XmlNode {
public:
    XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    // A length of 0 means up to the terminating NUL; a copy stops early at a NUL in any case.
    void SetName(const char* text, int length = 0);
    void SetText(const char* text);
    void AppendText(const char* text, int length = 0);
    void ClearText();

    // "" when the field is unset.
    const char* GetName() const { return name ? name : ""; }
    const char* GetText() const { return text ? text : ""; }
    bool HasText() const { return text != nullptr; }

    // The child must not belong to another node yet; this node takes ownership.
    void AddChild(XmlNode* child);
    int GetChildCount() const { return numChildren; }
    XmlNode* GetChild(int i) const;
    XmlNode* GetParent() const { return parent; }

    XmlNode* FindAttribute(const char* attributeName) const;
    // The attribute's text ("" when it has none), or null when there is no such attribute.
    const char* GetAttribute(const char* attributeName) const;
    void AddAttribute(const char* attributeName, const char* value);
    void SetAttribute(const char* attributeName, const char* value);
    int GetAttributeCount() const { return numAttributes; }

    // Frees this node with everything it owns.
    void Delete();

private:
    ~XmlNode();

    int maxChildren = 0;
    int numChildren = 0;
    int maxAttributes = 0;
    int numAttributes = 0;
    char* name = nullptr;
    char* text = nullptr;
    XmlNode** children = nullptr;
    XmlNode* parent = nullptr;
    XmlNode** attributes = nullptr;
};

// A new root node with the given name (null leaves the name unset).
XmlNode* RpcNewNode(const char* name);
