// The processor time this process has used so far, every thread, user and system, in seconds: what
// the idle-screen programs divide by the wall time to give a share of one core.
#pragma once

#include <sys/resource.h>

inline double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}
