// An RPC argument set or return set: a node tree whose root "arguments" holds one child per argument,
// named after it, with its type name in the attribute "type" and its value as the text.
#pragma once

#include "rpc/rpctypes.h"

class XmlNode;

class RpcArgs {
public:
    RpcArgs();
    ~RpcArgs();
    RpcArgs(const RpcArgs&) = delete;
    RpcArgs& operator=(const RpcArgs&) = delete;

    // The argument's type; fatal when the set has no such argument or its type name is unknown.
    RpcType GetType(const char* name) const;

    // The value read from the text, or the default when the argument is absent (false, 0, 0.0,
    // "_unknown"). The type is not checked. A string stays valid until the argument is set again.
    bool GetBool(const char* name) const;
    int GetInt(const char* name) const;
    double GetDouble(const char* name) const;
    const char* GetString(const char* name) const;

    // Creates the argument at its first setting, which fixes its type; setting it later with another
    // type is fatal.
    void SetBool(const char* name, bool value);
    void SetInt(const char* name, int value);
    void SetString(const char* name, const char* value);

    // The first argument with exactly that name, or null.
    XmlNode* Find(const char* name) const;
    XmlNode* GetRoot() const { return root; }

private:
    XmlNode* root;
};

// The writers under the setters. A null string is written as "". A void argument has no text.
void RpcWriteBool(RpcArgs& args, const char* name, bool value);
void RpcWriteInt(RpcArgs& args, const char* name, int value);
void RpcWriteDouble(RpcArgs& args, const char* name, double value);
void RpcWriteString(RpcArgs& args, const char* name, const char* value);
void RpcWriteVoid(RpcArgs& args, const char* name);

// New return sets holding "_retval"; the caller owns them. A function answering with named values
// makes the void set and sets them on it.
RpcArgs* RpcMakeReturnBool(bool value);
RpcArgs* RpcMakeReturnInt(int value);
RpcArgs* RpcMakeReturnString(const char* value);
RpcArgs* RpcMakeReturnVoid();

// The name of the principal value of a return set.
inline constexpr const char* kRpcReturnValue = "_retval";
