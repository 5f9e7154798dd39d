/*
 * Keeps one named call whose arguments persist while its results are dropped whenever they could
 * be out of date. Setters write into the argument set and clear the results, Call hands the whole
 * object to the connection, and the getters read the set that TakeResults stored. The object owns
 * its name copy and both sets, but only borrows the connection.
 */
#include "rpc/rpcfunction.h"

#include "image/messages.h"
#include "rpc/rpcconnection.h"

RpcFunction::RpcFunction(const char* functionName, RpcConnectionBase* connection_)
    : name(RpcCopyName(functionName)), arguments(new RpcArgs), connection(connection_) {}

RpcFunction::~RpcFunction() {
    delete arguments;
    delete returns;
    delete[] name;
}

void RpcFunction::SetBool(const char* argument, bool value) {
    RpcWriteBool(*arguments, argument, value);
    ClearResult();
}

void RpcFunction::SetInt(const char* argument, int value) {
    RpcWriteInt(*arguments, argument, value);
    ClearResult();
}

void RpcFunction::SetDouble(const char* argument, double value) {
    RpcWriteDouble(*arguments, argument, value);
    ClearResult();
}

void RpcFunction::SetString(const char* argument, const char* value) {
    RpcWriteString(*arguments, argument, value);
    ClearResult();
}

void RpcFunction::ClearResult() {
    delete returns;
    returns = nullptr;
}

void RpcFunction::TakeResults(RpcArgs* results) {
    // A set that is already held must not be freed, or returns would point at deleted memory. Any
    // other set becomes owned here.
    if (results != returns) delete returns;
    returns = results;
}

void RpcFunction::Call() {
    if (!connection) FatalError("Rpcfunction called without connection");
    // Clearing first means a call that delivers nothing leaves the getters fatal instead of
    // answering with old values.
    ClearResult();
    cachedIndex = connection->Call(this);
}

const RpcArgs& RpcFunction::CheckedResults(const char* resultName, RpcType type) const {
    // No conversion is made: an int result read through GetResultBool is fatal.
    if (!returns || returns->GetType(resultName) != type) FatalError("Type Mismatch in RPC returnvalue");
    return *returns;
}

bool RpcFunction::GetReturnBool() const {
    return CheckedResults(kRpcReturnValue, RPC_BOOL).GetBool(kRpcReturnValue);
}

int RpcFunction::GetReturnInt() const {
    return CheckedResults(kRpcReturnValue, RPC_INT).GetInt(kRpcReturnValue);
}

const char* RpcFunction::GetReturnString() const {
    return CheckedResults(kRpcReturnValue, RPC_STRING).GetString(kRpcReturnValue);
}

bool RpcFunction::GetResultBool(const char* resultName) const {
    return CheckedResults(resultName, RPC_BOOL).GetBool(resultName);
}

int RpcFunction::GetResultInt(const char* resultName) const {
    return CheckedResults(resultName, RPC_INT).GetInt(resultName);
}

const char* RpcFunction::GetResultString(const char* resultName) const {
    return CheckedResults(resultName, RPC_STRING).GetString(resultName);
}
