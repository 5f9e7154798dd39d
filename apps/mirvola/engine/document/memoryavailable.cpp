/*
 * Combines two figures parsed from /proc with the address-space limit, in such a way that a figure
 * that cannot be read loosens the estimate instead of failing the call.
 */
#include "engine/document/memoryavailable.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

// A "Name: N kB" line of a /proc file, in bytes; 0 when it is not there.
u64 ReadProcKilobytes(const char* path, const char* name) {
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[256];
    unsigned long long kb = 0;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, length) == 0 && std::sscanf(line + length, " %llu", &kb) == 1) break;
    std::fclose(f);
    return u64(kb) * 1024;
}

} // namespace

u64 ProcessMemoryAvailable() {
    u64 available = ReadProcKilobytes("/proc/meminfo", "MemAvailable:");
    if (available == 0) available = ~u64(0);
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const u64 used = ReadProcKilobytes("/proc/self/status", "VmSize:");
        // Unsigned subtraction would wrap to a huge figure once used passes the limit, so that
        // case gives 0; a 4 GB limit with 3 GB mapped leaves 1 GB.
        const u64 left = u64(limit.rlim_cur) > used ? u64(limit.rlim_cur) - used : 0;
        if (left < available) available = left;
    }
    return available;
}
