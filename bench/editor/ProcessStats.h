#pragma once

// The whole process's CPU time and resident memory, as the probes report them.

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace brisko::bench
{

/** User plus system CPU seconds of this process so far. */
inline double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6
           + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1e-6;
}

/** Resident memory of this process in MB. */
inline double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) getpagesize() / (1024.0 * 1024.0);
}

} // namespace brisko::bench
