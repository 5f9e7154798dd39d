#include "window/windowids.h"

#include "image/messages.h"

#include <cstring>

namespace {

struct IdRow {
    const char* name;
    int count;
    int firstId;
};

constexpr int kFirstId = 5999;

// Rows in numbering order; the runs of 50 hold the entries of the language and Examples menus
// ("shortcutapps" is reserved). Kept function-local so that no static initialiser of another file
// can reach it before it exists.
struct IdTable {
    IdRow rows[55] = {
        {"recent_images", 1, 0},
        {"undo", 1, 0},
        {"redo", 1, 0},
        {"show_tooltips", 1, 0},
        {"languages", 50, 0},
        {"shortcutapps", 50, 0},
        {"examples", 50, 0},
        {"view_result", 1, 0},
        {"view_original", 1, 0},
        {"shortcutappdialog", 1, 0},
        {"zoom_in", 1, 0},
        {"zoom_out", 1, 0},
        {"zoom_original", 1, 0},
        {"zoom_fit", 1, 0},
        {"check_for_update", 1, 0},
        {"support", 1, 0},
        {"help", 1, 0},
        {"about", 1, 0},
        {"navigator", 1, 0},
        {"scalechoice", 1, 0},
        {"brushsizeeditbox", 1, 0},
        {"brushsizeslider", 1, 0},
        {"brushsize", 1, 0},
        {"opacitychoice", 1, 0},
        {"presets", 1, 0},
        {"filterchoice", 1, 0},
        {"hidesidebar", 1, 0},
        {"selectbrush", 1, 0},
        {"selecteraser", 1, 0},
        {"fillall", 1, 0},
        {"clearall", 1, 0},
        {"openwithname", 1, 0},
        {"openwithoutname", 1, 0},
        {"saveas", 1, 0},
        {"blendmodechoice", 1, 0},
        {"filtersettingsnotebook", 1, 0},
        {"restartcurpreset", 1, 0},
        {"filterok", 1, 0},
        {"quitapp", 1, 0},
        {"filtercancel", 1, 0},
        {"resetneedsave", 1, 0},
        {"stroke", 1, 0},
        {"tablet_opacity", 1, 0},
        {"tablet_radius", 1, 0},
        {"updatedialogs", 1, 0},
        {"updatethumbnails", 1, 0},
        {"pressurechoice", 1, 0},
        {"canvasdraw", 1, 0},
        {"delayedstart", 1, 0},
        {"savecpppreset", 1, 0},
        {"filtersourcechoice", 1, 0},
        {"selectpreview", 1, 0},
        {"filteringdone", 1, 0},
        {"clearcanvas", 1, 0},
        {"allowpainting", 1, 0},
    };
    int nextFree = 0;

    IdTable() {
        int id = kFirstId;
        for (IdRow& row : rows) {
            row.firstId = id;
            id += row.count;
        }
        nextFree = id;
    }
};

IdTable& Table() {
    static IdTable table;
    return table;
}

} // namespace

int WindowIdRegistry::GetId(const char* name, int count) {
    IdTable& table = Table();
    if (std::strcmp(name, "dummy") == 0) return table.nextFree++;
    for (const IdRow& row : table.rows) {
        if (std::strcmp(row.name, name) != 0) continue;
        if (row.count < count)
            FatalError("range of Id too small, check range for id %s (%d requested, %d assigned)", name,
                       count, row.count);
        return row.firstId;
    }
    FatalError("unknown id %s", name);
}

std::string WindowIdRegistry::GetName(int id) {
    const IdTable& table = Table();
    for (const IdRow& row : table.rows)
        if (row.firstId <= id && id < row.firstId + row.count) return row.name;
    return id >= table.nextFree ? "<unknown id>" : "dummy";
}
