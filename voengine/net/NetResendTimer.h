#pragma once
#include "voengine/net/NetProtocol.h"

#include <cstdint>

// When an unacknowledged reliable message goes again, from the round trips
// measured on its link: the smoothed round trip and four times its
// deviation, never below kNetMinResendMs, doubled for every time the
// message already went again for want of its acknowledgement within the
// interval (up to twice; a resend that acknowledgements of later
// messages asked for doubles nothing), and never beyond kNetResendMs. A link that has not
// been measured yet waits the whole kNetResendMs. A fixed interval of a
// second would leave a stream standing still for most of each second
// behind every message a lossy line dropped twice, where the round trip on
// the same line is a few milliseconds.
//
// Only messages acknowledged after their first send are measured: the
// acknowledgement of a message sent again may answer either send.
class NetResendTimer {
public:
    // A message sent once was acknowledged this many milliseconds later.
    void Measure(int64_t roundTripMs);
    // The wait after the last send of a message that already went again
    // `timeouts` times because that wait had passed.
    int64_t Interval(uint32_t timeouts) const;
    bool Measured() const { return m_measured; }

private:
    bool m_measured = false;
    double m_smoothed = 0; // milliseconds
    double m_deviation = 0;
};
