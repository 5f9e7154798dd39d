/*
 * Stores typed arguments as text in a node tree and reads them back. Every setter formats its
 * value and goes through Prepare, which finds or creates the argument's node and holds it to its
 * first type; the getters find the node and parse its text without looking at the type. The
 * RpcMakeReturn functions use the same writers to build a function's answer.
 */
#include "rpc/rpcargs.h"

#include "image/messages.h"
#include "nyxml/parser.h"

#include <cstring>

namespace {

constexpr const char* kTypeAttribute = "type";

// The argument's node, made at the first setting; its type must stay the one it was made with.
XmlNode* Prepare(RpcArgs& args, const char* name, RpcType type) {
    const char* typeName = RpcTypeName(type);
    if (XmlNode* node = args.Find(name)) {
        const char* current = node->GetAttribute(kTypeAttribute);
        // Types are compared by name, as the node stores nothing else; a node without the
        // attribute counts as a mismatch too.
        if (!current || std::strcmp(current, typeName) != 0)
            FatalError("Type mismatch in RPC argument assignment");
        return node;
    }
    XmlNode* node = RpcNewNode(name);
    node->AddAttribute(kTypeAttribute, typeName);
    args.GetRoot()->AddChild(node);
    return node;
}

} // namespace

RpcArgs::RpcArgs() : root(RpcNewNode("arguments")) {}

RpcArgs::~RpcArgs() {
    // Frees all argument nodes as well, so nodes from Find and strings from GetString end with the
    // set.
    root->Delete();
}

XmlNode* RpcArgs::Find(const char* name) const {
    const int count = root->GetChildCount();
    for (int i = 0; i < count; ++i) {
        XmlNode* child = root->GetChild(i);
        // The name is read here without a null check, so callers must pass a string; an empty one
        // matches only a child whose name is empty or unset.
        const char* childName = child->GetName();
        // Most names differ in their first byte; skip the call for those.
        if (childName[0] == name[0] && std::strcmp(childName, name) == 0) return child;
    }
    return nullptr;
}

RpcType RpcArgs::GetType(const char* name) const {
    const XmlNode* node = Find(name);
    // The lines below use the node at once, so they rely on FatalError not returning.
    if (!node) FatalError("Could not find argument named %s in RPC argument set!", name);
    const char* typeName = node->GetAttribute(kTypeAttribute);
    const int type = RpcFindType(typeName);
    if (type < 0) FatalError("RPC type '%s' unknown (RPC lib error)", typeName ? typeName : "");
    return RpcType(type);
}

bool RpcArgs::GetBool(const char* name) const {
    const XmlNode* node = Find(name);
    return node ? RpcReadBool(node->GetText()) : false;
}

int RpcArgs::GetInt(const char* name) const {
    const XmlNode* node = Find(name);
    return node ? RpcReadInt(node->GetText()) : 0;
}

double RpcArgs::GetDouble(const char* name) const {
    const XmlNode* node = Find(name);
    return node ? RpcReadDouble(node->GetText()) : 0.0;
}

const char* RpcArgs::GetString(const char* name) const {
    const XmlNode* node = Find(name);
    // The pointer leads into the node's own text. Setting the argument again may overwrite that
    // buffer in place or free it, so copy the string to keep it. An argument that is present
    // without text gives "", not "_unknown".
    return node ? node->GetText() : "_unknown";
}

void RpcArgs::SetBool(const char* name, bool value) {
    RpcWriteBool(*this, name, value);
}

void RpcArgs::SetInt(const char* name, int value) {
    RpcWriteInt(*this, name, value);
}

void RpcArgs::SetString(const char* name, const char* value) {
    RpcWriteString(*this, name, value);
}

void RpcWriteBool(RpcArgs& args, const char* name, bool value) {
    Prepare(args, name, RPC_BOOL)->SetText(value ? "true" : "false");
}

void RpcWriteInt(RpcArgs& args, const char* name, int value) {
    char text[kRpcIntTextSize];
    RpcFormatInt(value, text);
    // SetText copies, so the local buffer may go out of scope.
    Prepare(args, name, RPC_INT)->SetText(text);
}

void RpcWriteDouble(RpcArgs& args, const char* name, double value) {
    char text[kRpcDoubleTextSize];
    RpcFormatDouble(value, text);
    Prepare(args, name, RPC_DOUBLE)->SetText(text);
}

void RpcWriteString(RpcArgs& args, const char* name, const char* value) {
    // A null passed on to SetText would remove the text and leave the argument looking like a void
    // one.
    Prepare(args, name, RPC_STRING)->SetText(value ? value : "");
}

void RpcWriteVoid(RpcArgs& args, const char* name) {
    // An existing void argument is left as it is: it has no value to replace.
    Prepare(args, name, RPC_VOID);
}

RpcArgs* RpcMakeReturnBool(bool value) {
    RpcArgs* set = new RpcArgs;
    RpcWriteBool(*set, kRpcReturnValue, value);
    return set;
}

RpcArgs* RpcMakeReturnInt(int value) {
    RpcArgs* set = new RpcArgs;
    RpcWriteInt(*set, kRpcReturnValue, value);
    return set;
}

RpcArgs* RpcMakeReturnString(const char* value) {
    RpcArgs* set = new RpcArgs;
    RpcWriteString(*set, kRpcReturnValue, value);
    return set;
}

RpcArgs* RpcMakeReturnVoid() {
    RpcArgs* set = new RpcArgs;
    // This fixes the type of "_retval" as void: further values need other names, and writing an
    // int to "_retval" afterwards is fatal.
    RpcWriteVoid(*set, kRpcReturnValue);
    return set;
}
