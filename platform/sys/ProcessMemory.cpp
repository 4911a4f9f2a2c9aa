#include "platform/sys/ProcessMemory.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace pl {

uint64_t PeakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
        return 0;
    // Linux counts it in kibibytes.
    return uint64_t(usage.ru_maxrss) * 1024u;
}

uint64_t ResidentBytes()
{
    // The second field of statm: resident pages.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? uint64_t(resident) * uint64_t(page) : 0;
}

} // namespace pl
