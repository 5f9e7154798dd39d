#include "common/rpcsignatures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A call names its function and its arguments by name, so a name given twice would leave the
// second one unreachable.
TEST(RpcSignatures, NamesAreUniqueAndFoundByName) {
    std::set<std::string> functions;
    for (const FunctionSignature& f : RpcSignatures()) {
        EXPECT_TRUE(functions.insert(f.function).second) << f.function;
        std::set<std::string> arguments;
        for (const ArgumentSignature& a : f.arguments)
            EXPECT_TRUE(arguments.insert(a.name).second) << f.function << " " << a.name;
        EXPECT_EQ(FindSignature(f.function), &f.arguments) << f.function;
    }
    EXPECT_EQ(FindSignature("nosuch"), nullptr);
    EXPECT_EQ(FindSignature(""), nullptr);
}

} // namespace
