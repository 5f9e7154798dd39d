/*
 * Pure text helpers for version, title and platform, plus the in-place removal of one argument;
 * KernelRelease alone asks the system.
 */
#include "shell/apptexts.h"

#include <sys/utsname.h>

wxString ShortVersion(const wxString& version) {
    if (!version.EndsWith(".0")) return version;
    const size_t dot = version.rfind('.');
    // A text of just ".0" has its dot at 0 and gives an empty result, which TitleWithBuild takes
    // as no version.
    return dot == 0 || dot == wxString::npos ? wxString() : version.Left(dot);
}

wxString TitleWithBuild(const wxString& title, const wxString& shortVersion, bool showVersion) {
    if (shortVersion.empty()) return title;
    if (showVersion) return title + " " + shortVersion;
    if (shortVersion[0] == '1') return title;
    return title + " " + shortVersion.Left(1);
}

wxString PlatformStringForRelease(const wxString& kernelRelease) {
    size_t end = 0;
    while (end < kernelRelease.length() &&
           ((kernelRelease[end] >= '0' && kernelRelease[end] <= '9') || kernelRelease[end] == '.'))
        ++end;
    wxString version = kernelRelease.Left(end);
    while (version.EndsWith(".")) version.RemoveLast();
    while (version.StartsWith(".")) version.Remove(0, 1);
    return "linux" + (version.empty() ? wxString("0.0") : version);
}

wxString KernelRelease() {
    utsname name{};
    // The empty text returned on failure becomes "linux0.0" in PlatformStringForRelease.
    if (uname(&name) != 0) return {};
    return wxString::FromUTF8(name.release);
}

bool RemoveNoVersionArgument(int& argc, wxChar** argv) {
    if (argc < 2 || !argv || !argv[1] || wxString(argv[1]).CmpNoCase("--noversion") != 0) return false;
    // The last round copies argv[argc], so the array must have its terminating null there.
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return true;
}
