// Prints the resources folder that the program running from this file's place would find. The
// installed-tree test copies it into an installed bin/ folder, so the search is checked from the
// real executable path of a real install rather than from a path handed in.
#include <wx/init.h>

#include <cstdio>

#include "shell/resourcesfolder.h"

int main(int argc, char** argv) {
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "resourcesprobe: the toolkit did not start\n");
        return 1;
    }
    std::printf("%s\n", OwnResourcesFolder().utf8_string().c_str());
    return 0;
}
