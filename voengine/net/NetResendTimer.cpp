#include "voengine/net/NetResendTimer.h"

#include <algorithm>
#include <cmath>

namespace {

// The weights of a new measurement in the smoothed round trip and in its
// deviation (the usual one eighth and one quarter).
constexpr double kSmoothGain = 0.125;
constexpr double kDeviationGain = 0.25;
constexpr double kDeviations = 4.0;
constexpr uint32_t kMaxDoublings = 2;

} // namespace

void NetResendTimer::Measure(int64_t roundTripMs)
{
    const double sample = double(std::max<int64_t>(roundTripMs, 0));
    if (!m_measured) {
        m_smoothed = sample;
        m_deviation = sample / 2;
        m_measured = true;
        return;
    }
    m_deviation += kDeviationGain * (std::fabs(sample - m_smoothed) - m_deviation);
    m_smoothed += kSmoothGain * (sample - m_smoothed);
}

int64_t NetResendTimer::Interval(uint32_t timeouts) const
{
    if (!m_measured)
        return kNetResendMs;
    int64_t interval = std::max(kNetMinResendMs, int64_t(std::ceil(m_smoothed + kDeviations * m_deviation)));
    // Each wait that passed in vain doubles the next, a few times: a line
    // that lost a burst (or a peer that stopped answering) is not flooded
    // with the same messages again, while a message that a lossy line lost
    // several times in a row (one in 32 at half the datagrams lost) does
    // not hold its stream up for seconds. A peer gone for good times out.
    for (uint32_t n = 0; n < timeouts && n < kMaxDoublings && interval < kNetResendMs; ++n)
        interval *= 2;
    return std::min(interval, kNetResendMs);
}
