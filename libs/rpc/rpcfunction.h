// A reusable call of one function in the peer. Arguments stay set from one call to the next; the
// results of a call last until the next call or the next change of an argument.
#pragma once

#include "rpc/rpcargs.h"

class RpcConnectionBase;

class RpcFunction {
public:
    RpcFunction(const char* name, RpcConnectionBase* connection);
    ~RpcFunction();
    RpcFunction(const RpcFunction&) = delete;
    RpcFunction& operator=(const RpcFunction&) = delete;

    // Each setter also drops the results of the previous call.
    void SetBool(const char* argument, bool value);
    void SetInt(const char* argument, int value);
    void SetDouble(const char* argument, double value);
    void SetString(const char* argument, const char* value);
    void ClearResult();

    // Runs the function in the peer and keeps its results; fatal without a connection.
    void Call();

    // "_retval", and named results. Fatal when there are no results or the value has another type.
    bool GetReturnBool() const;
    int GetReturnInt() const;
    const char* GetReturnString() const;
    bool GetResultBool(const char* name) const;
    int GetResultInt(const char* name) const;
    const char* GetResultString(const char* name) const;

    const char* GetName() const { return name; }
    const RpcArgs& GetArguments() const { return *arguments; }
    // Null before the first call and after an argument was set.
    const RpcArgs* GetResults() const { return returns; }
    // The function's place in the peer's registry, -1 until a call has found it.
    int GetCachedIndex() const { return cachedIndex; }
    RpcConnectionBase* GetConnection() const { return connection; }

private:
    friend class RpcConnectionBase;
    void TakeResults(RpcArgs* results);
    const RpcArgs& CheckedResults(const char* name, RpcType type) const;

    int cachedIndex = -1;
    char* name;
    RpcArgs* arguments;
    RpcArgs* returns = nullptr;
    RpcConnectionBase* connection;
};
