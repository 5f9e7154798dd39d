// Which of the wider vector instructions the processor runs, asked once per program. The vector
// forms built for them are chosen with these at run time.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)

inline bool CpuHasAvx() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

inline bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif
