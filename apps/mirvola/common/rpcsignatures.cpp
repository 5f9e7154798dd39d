/*
 * Holds one fixed table of function names with their typed argument lists and gives two ways to
 * read it: as a whole span in table order, or by looking up one name. Both go through Table(), so
 * they answer from the same rows. The table is built once and never changed, so the span and the
 * pointers handed out stay usable until static objects are destroyed at exit.
 */
#include "common/rpcsignatures.h"

namespace {

const std::vector<FunctionSignature>& Table() {
    // Being local to the function, the vector is built on the first call, so code running during
    // another file's static initialisation already finds it filled.
    static const std::vector<FunctionSignature> table = {
        {"resetneedsave", {}},
        {"getnrfilters", {}},
        {"getdefaultsaveformat", {}},
        {"getfilterinfo", {{"nr", RPC_INT}}},
        {"selectfilter",
         {{"nr", RPC_INT},
          {"scaled", RPC_BOOL},
          {"full", RPC_BOOL},
          {"workonresult", RPC_BOOL},
          {"paramvalues", RPC_STRING}}},
        {"updateguistatus", {{"paramvalues", RPC_STRING}, {"filter", RPC_INT}}},
        {"queryfilter", {{"filternr", RPC_INT}, {"presetnr", RPC_INT}}},
        {"needsave", {}},
        {"translate", {{"string", RPC_STRING}}},
        {"translationquery", {{"languagenr", RPC_INT}}},
        {"translationsetlanguage", {{"nr", RPC_INT}, {"lang", RPC_STRING}}},
        {"stroke",
         {{"startline", RPC_BOOL},
          {"invert", RPC_BOOL},
          {"x1", RPC_INT},
          {"y1", RPC_INT},
          {"x2", RPC_INT},
          {"y2", RPC_INT},
          {"opacity1", RPC_INT},
          {"opacity2", RPC_INT},
          {"radius1", RPC_INT},
          {"radius2", RPC_INT}}},
        {"fillall", {{"invert", RPC_BOOL}, {"supmakedirty", RPC_BOOL}, {"hard", RPC_BOOL}}},
        {"undo", {}},
        {"redo", {}},
        {"switchundostack", {{"stack", RPC_INT}, {"clear", RPC_BOOL}}},
        {"selectpreview", {{"preview", RPC_BOOL}}},
        {"clearcanvas", {}},
        {"getimageinfo", {{"name", RPC_STRING}, {"preferredwidth", RPC_INT}, {"preferredheight", RPC_INT}}},
        {"getimageguiinfo", {}},
        {"opendocument", {{"file", RPC_BOOL}, {"filename", RPC_STRING}}},
        {"closedocument", {}},
        {"savedocument", {{"name", RPC_STRING}, {"format", RPC_STRING}}},
        {"setopacity", {{"opacity", RPC_INT}}},
        {"setblendmode", {{"blendmode", RPC_INT}}},
        {"setbrushsize", {{"size", RPC_INT}}},
        {"setbrushtype", {{"type", RPC_INT}}},
        {"getblendmodeinfo", {{"blendmode", RPC_INT}}},
        {"getbrush", {}},
        {"addbrush",
         {{"segment", RPC_STRING},
          {"w", RPC_INT},
          {"h", RPC_INT},
          {"pitch", RPC_INT},
          {"colorformat", RPC_INT}}},
        {"consolidate", {}},
        {"matchpreset", {{"nr", RPC_INT}, {"paramvalues", RPC_STRING}}},
    };
    return table;
}

} // namespace

std::span<const FunctionSignature> RpcSignatures() {
    return Table();
}

const std::vector<ArgumentSignature>* FindSignature(const std::string& function) {
    // A linear search comparing whole names with case mattering: "undo" is found, "Undo" is not.
    // If a name were listed twice, the first row would answer.
    for (const FunctionSignature& f : Table())
        if (function == f.function) return &f.arguments;
    // Null means an unknown name. A function without arguments, such as "undo", gives a pointer to
    // an empty vector instead, so callers must test the pointer before the size.
    return nullptr;
}
