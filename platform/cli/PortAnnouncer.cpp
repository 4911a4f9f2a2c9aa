/*
 * Remembers the last port so repeats stay silent; port 0 resets it without printing.
 */
#include "platform/cli/PortAnnouncer.h"

#include <cstdio>

namespace cli {

void PortAnnouncer::Hosting(int port)
{
    if (port == m_announced)
        return;
    m_announced = port;
    if (port != 0) {
        std::printf("hosting on UDP port %d\n", port);
        std::fflush(stdout);
    }
}

} // namespace cli
