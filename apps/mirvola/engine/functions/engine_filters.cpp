// The engine's functions about filters and presets, and the filter runs.
#include "common/translation.h"
#include "engine/document/document.h"
#include "engine/filters/filtercatalog.h"
#include "engine/functions/engine.h"
#include "engine/functions/engine_functions.h"
#include "image/hash.h"
#include "rpc/rpcargs.h"

// Dereferences the instance and its catalog unchecked, so the handlers below may run only while an
// engine exists.
static FilterCatalog& Catalog() {
    return *Engine::Instance->GetCatalog();
}

RpcArgs* EngineGetNrFilters(const RpcArgs&) {
    return RpcMakeReturnInt(Catalog().GetFilterCount());
}

// Gives the name twice: translated for display, and in English as a name that does not change with
// the language.
RpcArgs* EngineGetFilterInfo(const RpcArgs& args) {
    const int nr = args.GetInt("nr");
    FilterCatalog& catalog = Catalog();
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetString("name", Translate(catalog.GetFilterName(nr)));
    answer->SetString("englishname", catalog.GetFilterName(nr));
    answer->SetInt("presets", catalog.GetPresetCount(nr));
    answer->SetBool("needsbrushing", catalog.NeedsBrushing(nr));
    answer->SetInt("id", catalog.GetFilterId(nr));
    return answer;
}

RpcArgs* EngineSelectFilter(const RpcArgs& args) {
    Document* doc = EngineDocument();
    // With nothing open there is nothing to filter, and that counts as success rather than as a
    // failed run.
    if (!doc) return RpcMakeReturnBool(true);
    // The front end counts filters by list position, but settings are keyed by filter id, so the
    // position is converted here. The constructor also hashes the parameter text, which the caches
    // compare.
    const FilterSetting setting(Catalog().GetFilterId(args.GetInt("nr")), args.GetString("paramvalues"));
    return RpcMakeReturnBool(doc->SelectFilter(setting, args.GetBool("scaled"), args.GetBool("full"),
                                               args.GetBool("workonresult")));
}

RpcArgs* EngineUpdateGuiStatus(const RpcArgs& args) {
    const String status = Catalog().GetGuiStatus(args.GetInt("filter"), args.GetString("paramvalues"));
    return RpcMakeReturnString(status.Text());
}

// Describes one preset of one filter, with the GUI status that its parameters lead to.
RpcArgs* EngineQueryFilter(const RpcArgs& args) {
    const int nr = args.GetInt("filternr");
    const int preset = args.GetInt("presetnr");
    FilterCatalog& catalog = Catalog();
    RpcArgs* answer = RpcMakeReturnVoid();
    const char* params = catalog.GetPresetParams(nr, preset);
    answer->SetBool("hasparams", params != nullptr);
    // With null parameters the answer holds "hasparams" false and nothing else, so a caller must
    // test that before reading the other fields.
    if (!params) return answer;
    answer->SetBool("workonresult", catalog.GetPresetWorkOnResult(nr, preset));
    answer->SetInt("defaultblendmode", catalog.GetPresetBlendMode(nr, preset));
    answer->SetString("paramvalues", params);
    answer->SetString("paramdescription", catalog.GetParamDescription(nr));
    const String status = catalog.GetGuiStatus(nr, params);
    answer->SetString("guistatus", status.Text());
    return answer;
}

// Only the hash of the text goes to the catalog, made by the same function that FilterSetting
// uses.
RpcArgs* EngineMatchPreset(const RpcArgs& args) {
    return RpcMakeReturnInt(
        Catalog().FindPreset(args.GetInt("nr"), HashString(args.GetString("paramvalues"))));
}
