// The engine serves the translation table to its clients.
#include "common/translation.h"
#include "engine/functions/engine_functions.h"
#include "rpc/rpcargs.h"

// Answers with whatever the translation table gives for the text.
RpcArgs* EngineTranslate(const RpcArgs& args) {
    return RpcMakeReturnString(Translate(args.GetString("string")));
}

// Describes one language by number and adds the count and the current one, so a client can walk
// the list from any first query.
RpcArgs* EngineTranslationQuery(const RpcArgs& args) {
    const int nr = args.GetInt("languagenr");
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetInt("numlanguages", GetLanguageCount());
    answer->SetString("nativelanguagename", GetLanguageName(nr));
    answer->SetString("canonicallanguagename", GetLanguageCode(nr));
    answer->SetInt("current", GetCurrentLanguage());
    return answer;
}

RpcArgs* EngineTranslationSetLanguage(const RpcArgs& args) {
    const int nr = args.GetInt("nr");
    // A negative number means that the language is chosen by the text in "lang".
    if (nr >= 0)
        SetLanguage(nr);
    else
        InitLanguage(args.GetString("lang"));
    // Read back after the change, so the client learns which language is really in force.
    return RpcMakeReturnInt(GetCurrentLanguage());
}
