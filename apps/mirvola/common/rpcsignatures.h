// The argument list of every function the engine registers, in the engine's order: the one list the
// engine's tests check its function table against, and the one the front end's calls and enginectl
// type their arguments by.
#pragma once

#include "rpc/rpctypes.h"

#include <span>
#include <string>
#include <vector>

struct ArgumentSignature {
    const char* name;
    RpcType type;
};

struct FunctionSignature {
    const char* function;
    std::vector<ArgumentSignature> arguments;
};

// Every function, in the order the engine registers them.
std::span<const FunctionSignature> RpcSignatures();

// The arguments a function of the engine takes, in its own order; null for a name the engine does
// not register.
const std::vector<ArgumentSignature>* FindSignature(const std::string& function);
