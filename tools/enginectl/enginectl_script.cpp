// The script form: one call per line, answers as name=value lines, callbacks as they come.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/rpcsignatures.h"
#include "enginectl.h"
#include "nyxml/parser.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"

// Reads calls from standard input line by line, splits each into a function name and name=value
// pairs, types the values by the function's signature, makes the call and prints the results.
// Callbacks registered before the first line print their arguments in the same notation, and one
// of them answers from a cancel flag that "set" lines change. Escaping here and reading quoted
// values are counterparts: quote, backslash, line feed and tab are written as two characters, so a
// string never breaks the line it is printed on.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

bool ReadValue(const std::string& text, size_t& pos, std::string& value) {
    value.clear();
    // A value without an opening quote runs to the next blank and its backslashes stay as they
    // are; at the end of the text it is empty, so "name=" is valid.
    if (pos >= text.size() || text[pos] != '"') {
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') value += text[pos++];
        return true;
    }
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, which makes the quote
        // unfinished.
        if (++pos >= text.size()) return false;
        switch (text[pos]) {
        case '"':
            value += '"';
            break;
        case '\\':
            value += '\\';
            break;
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        default:
            return false;
        }
    }
    return false;
}

// More lenient than ReadValue: an unknown escape or a final backslash is kept as written, so "\d"
// stays two characters while "\n" becomes a line feed.
std::string UnescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : 0;
        // The test for zero is needed because strchr also finds the terminating null, which would
        // make a final backslash look like an escape.
        if (text[i] != '\\' || !next || !std::strchr("\"\\nt", next)) {
            out += text[i];
            continue;
        }
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        // Skips the escaped character, so that an escaped backslash followed by n gives a
        // backslash and an n, not a line feed.
        ++i;
    }
    return out;
}

std::string FormatArguments(const RpcArgs& args, const char* separator) {
    std::string out;
    const XmlNode* root = args.GetRoot();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const XmlNode* arg = root->GetChild(i);
        const char* typeName = arg->GetAttribute("type");
        // An argument without a type gets -1 and is printed as its plain text.
        const int type = typeName ? RpcFindType(typeName) : -1;
        if (i) out += separator;
        out += arg->GetName();
        out += '=';
        if (type == RPC_STRING) {
            out += '"';
            out += EscapeText(arg->GetText());
            out += '"';
        } else if (type == RPC_DOUBLE) {
            char number[40];
            // Six significant digits: 0.123456789 prints as 0.123457 and 1234567 as 1.23457e+06.
            std::snprintf(number, sizeof number, "%.6g", RpcReadDouble(arg->GetText()));
            out += number;
        } else {
            out += arg->GetText();
        }
    }
    return out;
}

namespace {

// Written by "set" lines and read by the mustcancel callback; a value holds for all later calls
// until another "set" line changes it.
bool gMustCancel = false;

void PrintCallback(const char* name, const RpcArgs& args) {
    std::string line = std::string("callback ") + name;
    const std::string values = FormatArguments(args, " ");
    if (!values.empty()) line += " " + values;
    std::cout << line << "\n";
}

void RegisterScriptCallbacks(RpcConnectionDirect& front) {
    // Static so that the lambda below can use it without a capture. It is set on the first call
    // only and must not be used after that connection is gone.
    static RpcConnectionDirect* connection = &front;
    front.RegisterFunction("log", [](const RpcArgs& a) {
        PrintCallback("log", a);
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("progress", [](const RpcArgs& a) {
        PrintCallback("progress", a);
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("setundoredostatus", [](const RpcArgs& a) {
        PrintCallback("setundoredostatus", a);
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("unmapthumbnails", [](const RpcArgs& a) {
        PrintCallback("unmapthumbnails", a);
        // Either segment may be unmapped already, so each is checked before it is released.
        for (const char* name : {"scaled", "scaled_filtered"})
            if (connection->IsDataSegmentMapped(name)) connection->UnmapDataSegment(name);
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("mustcancel", [](const RpcArgs& a) {
        PrintCallback("mustcancel", a);
        return RpcMakeReturnBool(gMustCancel);
    });
}

// Sets one argument typed by the signature; false with a message for anything else.
bool SetArgument(RpcFunction& call, const std::vector<ArgumentSignature>& signature, const std::string& name,
                 const std::string& value, std::string& error) {
    // The signature decides how the text is read, so the script never has to state types.
    for (const ArgumentSignature& s : signature) {
        if (name != s.name) continue;
        if (s.type == RPC_BOOL) {
            if (value != "true" && value != "false" && value != "1" && value != "0") {
                error = "'" + name + "' takes true or false, not '" + value + "'";
                return false;
            }
            call.SetBool(s.name, value == "true" || value == "1");
        } else if (s.type == RPC_INT) {
            char* end = nullptr;
            // Base 0 takes C notation: "0x10" is 16 and "010" is 8.
            const long number = std::strtol(value.c_str(), &end, 0);
            if (value.empty() || *end || number < INT32_MIN || number > INT32_MAX) {
                error = "'" + name + "' takes a whole number, not '" + value + "'";
                return false;
            }
            call.SetInt(s.name, int(number));
        } else {
            // Every type other than bool and int, doubles included, is handed over as the text
            // given.
            call.SetString(s.name, value.c_str());
        }
        return true;
    }
    error = std::string("'") + call.GetName() + "' has no argument '" + name + "'";
    return false;
}

// Runs one line; false with a message when it could not be understood.
bool RunLine(RpcConnectionDirect& front, const std::string& line, std::string& error) {
    size_t pos = line.find_first_not_of(" \t");
    // Blank lines and lines starting with # succeed without printing an answer; a # further on is
    // ordinary text.
    if (pos == std::string::npos || line[pos] == '#') return true;
    size_t end = line.find_first_of(" \t", pos);
    const std::string function = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end;
    std::vector<std::pair<std::string, std::string>> args;
    // pos is npos when the function name ends the line, so it is tested before the search for the
    // next argument.
    while (pos != std::string::npos && (pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
        const size_t equals = line.find('=', pos);
        const size_t blank = line.find_first_of(" \t", pos);
        // A blank before the equals sign means a word without a value: in "a b=1" the blank after
        // a comes first, and the line is refused.
        if (equals == std::string::npos || (blank != std::string::npos && blank < equals)) {
            error = "expected name=value at '" + line.substr(pos) + "'";
            return false;
        }
        const std::string name = line.substr(pos, equals - pos);
        pos = equals + 1;
        std::string value;
        if (!ReadValue(line, pos, value)) {
            error = "unfinished quoted value or unknown escape for '" + name + "'";
            return false;
        }
        args.emplace_back(name, value);
    }
    // Handled before the signature lookup, so "set" never reaches the engine and prints no answer
    // when it succeeds.
    if (function == "set") {
        for (auto& [name, value] : args) {
            if (name != "mustcancel" || (value != "true" && value != "false")) {
                error = "'set' knows only mustcancel=true or mustcancel=false";
                return false;
            }
            gMustCancel = value == "true";
        }
        return true;
    }
    const std::vector<ArgumentSignature>* signature = FindSignature(function);
    if (!signature) {
        error = "the engine has no function '" + function + "'";
        return false;
    }
    RpcFunction call(function.c_str(), &front);
    // One bad argument ends the line before the call is made, so the engine never runs with only
    // some of them.
    for (auto& [name, value] : args)
        if (!SetArgument(call, *signature, name, value, error)) return false;
    call.Call();
    // The empty line marks the end of an answer, even one with no results. The flush after it lets
    // a program at the other end of a pipe read the answer before sending its next line.
    std::cout << FormatArguments(*call.GetResults(), "\n") << "\n\n";
    std::cout.flush();
    return true;
}

} // namespace

// A bad line does not stop the script: later lines still run, and the status stays 1 once any line
// has failed.
int RunScript(RpcConnectionDirect& front) {
    RegisterScriptCallbacks(front);
    std::string line;
    int status = 0;
    int number = 0;
    while (std::getline(std::cin, line)) {
        // Counts blank and comment lines too, so the number in a message matches the script's own
        // line.
        ++number;
        // A script saved on Windows ends its lines in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        if (!RunLine(front, line, error)) {
            std::cerr << "enginectl: line " << number << ": " << error << "\n";
            // The error also goes to standard output in the form of an answer, so a reader waiting
            // for one gets it; escaping keeps quotes in the message from ending the value early.
            std::cout << "error=\"" << EscapeText(error) << "\"\n\n";
            status = 1;
        }
    }
    return status;
}
