// The whole standard-error text of a fatal error, as a regular expression for EXPECT_EXIT.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <string>

inline std::string FatalPattern(const std::string& message) {
    std::string escaped;
    for (char c : message) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
        escaped += c;
    }
    return "^Fatal: " + escaped + "\nProgram will be Aborted\\. \n$";
}

// Runs statement in a child process and expects it to die with exactly this fatal message.
#define EXPECT_FATAL(statement, message)                                                                     \
    EXPECT_EXIT(statement, testing::KilledBySignal(SIGABRT), FatalPattern(message))
