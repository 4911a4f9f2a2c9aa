#include "platform/sys/ProcessMemory.h"

#include <sys/resource.h>

namespace pl {

uint64_t PeakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
        return 0;
    // Linux counts it in kibibytes.
    return uint64_t(usage.ru_maxrss) * 1024u;
}

} // namespace pl
