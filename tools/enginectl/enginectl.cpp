// enginectl: a plain client of the document engine. It binds its own connection to the engine's
// and drives it by function name, either for one whole job (open, filter, fill all, save) or from
// a script of calls on standard input.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/engine.h"
#include "enginectl.h"
#include "imagecodec/codecregistry.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"

namespace {

// Turns the command line into one job, or hands the connection to the script runner, and works the
// engine purely through named calls on a connection bound to the engine's own. A job goes one way:
// callbacks are registered first, then the document is opened, filter, parameters and blend row
// are settled, opacity and blend are set, the filter is run, the picture filled, saved and closed.
// A failed step prints a message and ends the job with status 1, while a bad command line gives 2
// before an engine exists.
const char kUsage[] = "usage: enginectl INPUT OUTPUT [--filter NAME|NUMBER] [--preset N | --params TEXT]\n"
                      "                 [--opacity P] [--blend NAME] [--format EXT]\n"
                      "       enginectl --rpc\n";

// The two flags record that an option was given, so an empty --params text still counts as given
// and still rules out --preset.
struct JobOptions {
    std::string input, output, filter, params, blend, format;
    int preset = -1;
    bool hasPreset = false, hasParams = false;
    int opacity = 100;
};

// Accepts a decimal number only if it takes up the whole text: "12" passes, while "", "12x" and
// values outside the 32-bit range fail and leave value as it was.
bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < INT32_MIN || v > INT32_MAX) return false;
    value = int(v);
    return true;
}

// On false, error holds the message and job may be partly filled. An option given twice keeps its
// last value.
bool ParseJob(int argc, char** argv, JobOptions& job, std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options with a value are recognised before the "--" check, and their value is taken
        // unseen, so --params can be given a text that itself begins with dashes.
        const bool takesValue = arg == "--filter" || arg == "--preset" || arg == "--params" ||
                                arg == "--opacity" || arg == "--blend" || arg == "--format";
        if (!takesValue) {
            if (arg.rfind("--", 0) == 0) {
                error = "unknown option " + arg;
                return false;
            }
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--filter") job.filter = value;
        if (arg == "--params") {
            // Unescaping lets a parameter text of several lines be typed as one argument with \n
            // in it.
            job.params = UnescapeText(value);
            job.hasParams = true;
        }
        if (arg == "--blend") job.blend = value;
        if (arg == "--format") job.format = value;
        // The assignment inside the condition stores whether the number parsed, so hasPreset is
        // true only with a usable preset.
        if (arg == "--preset" && !(job.hasPreset = ParseInt(value, job.preset))) {
            error = std::string("--preset takes a number, not '") + value + "'";
            return false;
        }
        if (arg == "--opacity" && (!ParseInt(value, job.opacity) || job.opacity < 0 || job.opacity > 100)) {
            error = std::string("--opacity takes a percentage from 0 to 100, not '") + value + "'";
            return false;
        }
    }
    if (positional.size() != 2) {
        error = "give one input and one output file";
        return false;
    }
    if (job.hasPreset && job.hasParams) {
        error = "give either --preset or --params, not both";
        return false;
    }
    job.input = positional[0];
    job.output = positional[1];
    return true;
}

// The job's reports go to standard error.
void RegisterJobCallbacks(RpcConnectionDirect& front) {
    front.RegisterFunction("log", [](const RpcArgs& a) {
        std::fprintf(stderr, "%s\n", a.GetString("string"));
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("progress", [](const RpcArgs& a) {
        // Whole percents only, so a long run does not flood the terminal.
        static int shown = -1;
        // The cast cuts off rather than rounds, so 0.237 becomes 23 and 100 appears only once
        // progress reaches 1.
        const int percent = int(a.GetDouble("progress") * 100);
        if (percent != shown && (percent % 10 == 0 || percent == 100))
            std::fprintf(stderr, "%3d%%\r", percent);
        // The percentages end in a carriage return and overwrite one another; the line feed at 100
        // keeps the last one on screen.
        if (percent == 100) std::fprintf(stderr, "\n");
        shown = percent;
        return RpcMakeReturnVoid();
    });
    front.RegisterFunction("mustcancel", [](const RpcArgs&) { return RpcMakeReturnBool(false); });
    // The job maps no data segments of its own, so there is nothing to let go of here.
    front.RegisterFunction("unmapthumbnails", [](const RpcArgs&) { return RpcMakeReturnVoid(); });
    front.RegisterFunction("setundoredostatus", [](const RpcArgs&) { return RpcMakeReturnVoid(); });
}

// The filter's number from its number or its English name (case ignored); -1 when none.
int FindFilter(RpcConnectionDirect& front, const std::string& wanted, int count) {
    int nr = -1;
    // A text that parses as a number is never tried as a name: with 5 filters, "7" gives -1 at
    // once.
    if (ParseInt(wanted.c_str(), nr)) return nr >= 0 && nr < count ? nr : -1;
    RpcFunction info("getfilterinfo", &front);
    for (int i = 0; i < count; ++i) {
        info.SetInt("nr", i);
        info.Call();
        if (strcasecmp(info.GetResultString("englishname"), wanted.c_str()) == 0) return i;
    }
    return -1;
}

// The blend list's row of that name (case ignored); -1 when none.
int FindBlendRow(RpcConnectionDirect& front, const std::string& wanted) {
    RpcFunction info("getblendmodeinfo", &front);
    // Any row's answer carries the number of rows in "nr", so row 0 is asked first just to learn
    // how far to search.
    info.SetInt("blendmode", 0);
    info.Call();
    const int rows = info.GetResultInt("nr");
    for (int row = 0; row < rows; ++row) {
        info.SetInt("blendmode", row);
        info.Call();
        if (strcasecmp(info.GetResultString("name"), wanted.c_str()) == 0) return row;
    }
    return -1;
}

std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "x.tar.gz"
    // gives "gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

// Returns the exit status. The early returns leave the document as it is, because main sends
// closedocument whichever way the job ends.
int RunJob(RpcConnectionDirect& front, const JobOptions& job) {
    RegisterJobCallbacks(front);
    RpcFunction open("opendocument", &front);
    open.SetBool("file", true);
    open.SetString("filename", job.input.c_str());
    open.Call();
    if (!open.GetResultBool("success")) {
        std::fprintf(stderr, "enginectl: could not open %s\n", job.input.c_str());
        return 1;
    }

    RpcFunction count("getnrfilters", &front);
    count.Call();
    const int filters = count.GetReturnInt();
    int nr = -1;
    // Without --filter the first filter is used; if there is none, nr stays -1 and the job goes on
    // to the fill without running a filter.
    if (!job.filter.empty()) {
        nr = FindFilter(front, job.filter, filters);
        if (nr < 0) {
            std::fprintf(stderr, "enginectl: no filter '%s' among the %d built so far\n", job.filter.c_str(),
                         filters);
            return 1;
        }
    } else if (filters > 0) {
        nr = 0;
    }

    int blendRow = 0;
    bool workOnResult = false;
    std::string params = job.params;
    // The query supplies parameters, work-on-result and blend row together. With --params it is
    // skipped, so the last two keep false and row 0 unless --blend names another row.
    if (nr >= 0 && !job.hasParams) {
        RpcFunction query("queryfilter", &front);
        query.SetInt("filternr", nr);
        // A preset of -1 tells the engine that none was chosen.
        query.SetInt("presetnr", job.hasPreset ? job.preset : -1);
        query.Call();
        if (query.GetResultBool("hasparams")) {
            params = query.GetResultString("paramvalues");
            workOnResult = query.GetResultBool("workonresult");
            blendRow = query.GetResultInt("defaultblendmode");
        }
    }
    // Comes after the query so that a named blend mode replaces the filter's default; with no
    // --blend the first test fails and blendRow is left alone.
    if (!job.blend.empty() && (blendRow = FindBlendRow(front, job.blend)) < 0) {
        std::fprintf(stderr, "enginectl: no blend mode '%s'\n", job.blend.c_str());
        return 1;
    }

    RpcFunction opacity("setopacity", &front);
    opacity.SetInt("opacity", job.opacity);
    opacity.Call();
    RpcFunction blend("setblendmode", &front);
    blend.SetInt("blendmode", blendRow);
    blend.Call();

    if (nr >= 0) {
        RpcFunction select("selectfilter", &front);
        select.SetInt("nr", nr);
        select.SetBool("scaled", false);
        select.SetBool("full", true);
        select.SetBool("workonresult", workOnResult);
        select.SetString("paramvalues", params.c_str());
        select.Call();
        // A true return means failure here, the reverse of savedocument below.
        if (select.GetReturnBool()) {
            std::fprintf(stderr, "enginectl: the filter run did not finish\n");
            return 1;
        }
    } else {
        std::fprintf(stderr, "enginectl: no filter is built yet; the picture is filled with the original\n");
    }

    RpcFunction fill("fillall", &front);
    fill.SetBool("invert", false);
    fill.SetBool("supmakedirty", false);
    fill.SetBool("hard", true);
    fill.Call();

    // The format comes from --format, else from the output name's extension, else from the
    // engine's default.
    std::string format = job.format.empty() ? Extension(job.output) : job.format;
    if (format.empty()) {
        RpcFunction defaultFormat("getdefaultsaveformat", &front);
        defaultFormat.Call();
        format = defaultFormat.GetReturnString();
    }
    RpcFunction save("savedocument", &front);
    save.SetString("name", job.output.c_str());
    save.SetString("format", format.c_str());
    save.Call();
    // The result is read before the document is closed, and closing happens whether or not the
    // save worked.
    const bool saved = save.GetReturnBool();
    RpcFunction close("closedocument", &front);
    close.Call();
    if (!saved) {
        std::fprintf(stderr, "enginectl: could not save %s\n", job.output.c_str());
        return 1;
    }
    std::fprintf(stderr, "enginectl: saved %s\n", job.output.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --rpc counts only as the sole argument; beside others it reaches ParseJob and is refused as
    // an unknown option.
    const bool script = argc == 2 && std::strcmp(argv[1], "--rpc") == 0;
    JobOptions job;
    std::string error;
    if (!script && !ParseJob(argc, argv, job, error)) {
        std::fprintf(stderr, "enginectl: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The engine deletes the codecs when it goes.
    RegisterAllCodecs();
    int status;
    {
        Engine engine;
        // Declared after the engine so that it is destroyed first, since it is bound to the
        // engine's connection.
        RpcConnectionDirect front(engine.GetConnection());
        status = script ? RunScript(front) : RunJob(front, job);
        // Covers scripts that leave a document open and jobs that stopped early; after a completed
        // job it repeats the close.
        RpcFunction close("closedocument", &front);
        close.Call();
    }
    return status;
}
