/*
 * Fills a 16-byte identifier from the kernel's random generator, falling back to /dev/urandom and
 * then to std::random_device.
 */
#include "platform/sys/Guid.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <sys/random.h>

namespace pl {

void NewGuid(uint8_t out[16])
{
    size_t have = 0;
    while (have < 16) {
        // May deliver fewer bytes or be interrupted by a signal, so the loop asks for the rest.
        ssize_t n = getrandom(out + have, 16 - have, 0);
        if (n > 0)
            have += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
    if (have == 16)
        return;
    if (FILE* f = fopen("/dev/urandom", "rb")) {
        have = fread(out, 1, 16, f);
        fclose(f);
        if (have == 16)
            return;
    }
    std::random_device device;
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<uint8_t>(device());
}

} // namespace pl
