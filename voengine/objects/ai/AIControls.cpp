/*
 * Keeps a demand and an output range for each control channel and works out the output; invalid
 * channels are ignored, or read as 0 and unchanged.
 */
#include "voengine/objects/ai/AIControls.h"

#include <cmath>

void AIControls::SetRange(int channel, float min, float max)
{
    if (!Valid(channel))
        return;
    m_min[channel] = min;
    m_max[channel] = max;
}

void AIControls::SetValue(int channel, float v)
{
    if (!Valid(channel))
        return;
    m_value[channel] = v > 100.0f ? 100.0f : (v < -100.0f ? -100.0f : v);
}

float AIControls::GetAbsolute(int channel) const { return Valid(channel) ? m_value[channel] : 0.0f; }

float AIControls::Output(int channel) const
{
    // A range of -1 to 1 with value 50 gives -1 + 2 x 150 / 200 = 0.5. Callers check the channel
    // first.
    return m_min[channel] + std::fabs(m_max[channel] - m_min[channel]) * (m_value[channel] + 100.0f) / 200.0f;
}

float AIControls::GetRelative(int channel)
{
    if (!Valid(channel))
        return 0.0f;
    m_lastRead[channel] = Output(channel);
    return m_lastRead[channel];
}

bool AIControls::HasChanged(int channel) const { return Valid(channel) && Output(channel) != m_lastRead[channel]; }
