// Every control, menu item and front-end event is known by a lower-case name; the registry turns a
// name into a window id (or a run of ids) from one fixed table, numbered once per run.
#pragma once

#include <string>

class WindowIdRegistry {
public:
    // The first id of the row named name; count is how many consecutive ids the caller will use.
    // "dummy" hands out a fresh id on each call. An unknown name or a run too short is fatal.
    static int GetId(const char* name, int count = 1);
    // The name of the row whose run holds id; "dummy" for other ids below the next free one,
    // "<unknown id>" at or above it.
    static std::string GetName(int id);
};
