// enginectl: the engine's functions driven by name, without any window.
#pragma once

#include <cstddef>
#include <string>

class RpcArgs;
class RpcConnectionDirect;

// C escapes: \" \\ \n \t.
std::string EscapeText(const std::string& text);
// Reads a value written bare or in double quotes with C escapes from text at pos, moving pos past
// it. False for an unfinished quote or an unknown escape.
bool ReadValue(const std::string& text, size_t& pos, std::string& value);
std::string UnescapeText(const std::string& text);

// One "name=value" line per argument of the set, strings quoted and escaped.
std::string FormatArguments(const RpcArgs& args, const char* separator);

// Runs "functionname name=value ..." lines from standard input; answers and callbacks go to
// standard output. Returns the exit status.
int RunScript(RpcConnectionDirect& front);
